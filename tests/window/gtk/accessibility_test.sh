#!/usr/bin/env bash
# Kelvorn through a screen reader's eyes: an AT-SPI client on a session bus of its own finds
# both boxes, reads the lower one, and is told when it changes.
#   accessibility_test.sh KELVORN    (needs DISPLAY, dbus-run-session, xdotool, python3-pyatspi)
set -euo pipefail
kelvorn=$1
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

"$kelvorn" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared"; exit 1; }
xdotool windowfocus --sync "$window"

# Debian's own Python has the AT-SPI bindings; another one earlier on PATH may not.
seen=$(/usr/bin/python3 "$here/read_text_boxes.py" kelvorn "$window")
fact() { sed -n "s/^$1: //p" <<<"$seen"; }

check "both boxes found" "2" "$(fact 'text boxes')"
check "upper box read" "'你好\\r\\n'" "$(fact 'upper text')"
check "lower box read" '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A' "$(fact 'lower text')"
check "lower box read-only" "True" "$(fact 'lower read-only')"
check "lower box not editable" "False" "$(fact 'lower editable')"
check "lower box multi-line" "True" "$(fact 'lower multi-line')"
# Typing "A" adds "\x41" after the 32 characters there were: only that is news.
check "lower box tells what changed" "object:text-changed:insert 32 4" "$(fact 'lower changes told')"
check "lower box read after the change" '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A\x41' \
  "$(fact 'lower text after typing')"
report
