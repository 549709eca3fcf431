#!/usr/bin/env bash
# Kelvorn keeps nothing of its own: started and closed under strace, in a scratch folder and with
# an argument and a setting it could be tempted to read, it opens no file of its own and nothing
# in the folder it starts in, creates no file, and talks over no network socket; the executable
# asks for no environment variable and parses no arguments. The toolkit's own files (libraries,
# fonts, themes, locale, caches) and its X and D-Bus connections are the toolkit's business.
#   own_resources_test.sh KELVORN SEND-CLOSE    (needs DISPLAY, strace, xdotool)
set -euo pipefail
kelvorn=$(realpath "$1")
send_close=$(realpath "$2")
source "$(dirname "$0")/../../check.sh"

scratch=$(mktemp -d)
log="$scratch/../kelvorn-strace-$$.log"
trap 'rm -rf "$scratch" "$log"' EXIT
cd "$scratch"

# The errors are kept by this shell's child, not strace's, which would wait for it.
{
  KELVORN_SETTINGS="$scratch/settings" strace -f -qq -o "$log" \
    -e trace=open,openat,creat,socket,connect "$kelvorn" "$scratch/document.txt" &
} 2> >(keep_errors)
tracer=$!
window=$(kelvorn_window) || { echo "FAILED: no window appeared"; kill "$tracer"; exit 1; }
"$send_close" "$window"
wait "$tracer"

opened=$(grep -E '(open|openat|creat)\(' "$log" | grep -v ' = -1 ' || true)
check "nothing opened in the folder it starts in" "" \
  "$(grep -F "\"$scratch" <<<"$opened" | head -n 3 || true)"
check "no file of its own opened" "" \
  "$(grep -i 'kelvorn' <<<"$opened" | grep -v -F "$kelvorn" | head -n 3 || true)"
check "no relative path opened" "" \
  "$(grep -E 'openat\(AT_FDCWD, "[^/]' <<<"$opened" | head -n 3 || true)"
check "no network socket" "" \
  "$(grep -E 'socket\(AF_INET6?,' "$log" | grep -v ' = -1 ' | head -n 3 || true)"
check "no file created in the folder" "" "$(ls -A "$scratch")"
check "no environment variable or argument parser asked for" "" \
  "$(nm -D --undefined-only "$kelvorn" | grep -E -w 'getenv|secure_getenv|g_getenv|getopt|getopt_long|g_option_context_parse' || true)"
report
