#!/usr/bin/env bash
# Runs a Windows program of a Windows build in the tests' Wine prefix: the x86_64 build's on
# the host, the i686 build's in the 32-bit session of wine32-session.sh.
source "$(dirname "$0")/wine-env.sh"
wine "$@"
