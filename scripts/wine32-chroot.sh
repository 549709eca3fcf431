#!/usr/bin/env bash
# Runs a command of the 32-bit Wine root in the current folder and environment; only inside
# wine32-session.sh, which mounts what the root needs and lets qemu run its 32-bit programs.
set -euo pipefail
root=${KELVORN_WINE32_ROOT:?runs inside scripts/wine32-session.sh}
exec chroot "$root" /bin/sh -c 'cd "$0" && exec "$@"' "$PWD" "$@"
