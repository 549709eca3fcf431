#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build in the tests' Wine prefix.
source "$(dirname "$0")/wine-env.sh"
exec "$WINE" "$@"
