#!/usr/bin/env bash
# Kelvorn through a screen reader's eyes: an AT-SPI client on a session bus of its own finds
# both boxes, reads the lower one, and is told when it changes; writing the upper one, as
# assistive technology does, changes the lower one.
#   accessibility_test.sh KELVORN    (needs DISPLAY, dbus-run-session, xdotool, python3-pyatspi)
set -euo pipefail
kelvorn=$1
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

"$kelvorn" 2> >(keep_errors) &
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
# As GTK's own view that cannot be edited, it says only that it is not editable.
check "lower box not said read-only" "False" "$(fact 'lower read-only')"
check "lower box not editable" "False" "$(fact 'lower editable')"
check "lower box multi-line" "True" "$(fact 'lower multi-line')"
# Typing "A" adds "\x41" after the 32 characters there were: only that is news.
check "lower box tells what changed" "object:text-changed:insert 32 4" "$(fact 'lower changes told')"
check "lower box read after the change" '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A\x41' \
  "$(fact 'lower text after typing')"

written=$(/usr/bin/python3 "$here/write_upper_box.py" kelvorn "$window")
step() { sed -n "s/^$1 $2: //p" <<<"$written"; }
check "upper box set" "'a\\r\\nb\\n😀'" "$(step set upper)"
check "lower box after the set" '\x61\x0D\x0A\x62\x0A\xF0\x9F\x98\x80' "$(step set lower)"
check "line breaks inserted" "'a\\r\\n你\\n\\r\\nb\\n😀'" "$(step inserted upper)"
check "lower box after the insertion" \
  '\x61\x0D\x0A\xE4\xBD\xA0\x0A\x0D\x0A\x62\x0A\xF0\x9F\x98\x80' "$(step inserted lower)"
check "appended after an emoji" "'a\\r\\n你\\n\\r\\nb\\n😀😀\\r\\n'" "$(step appended upper)"
check "lower box after the append" \
  '\x61\x0D\x0A\xE4\xBD\xA0\x0A\x0D\x0A\x62\x0A\xF0\x9F\x98\x80\xF0\x9F\x98\x80\x0D\x0A' \
  "$(step appended lower)"
# Takes 你, LF and the CR of a CR LF: the LF left behind stays bare.
check "deleted across line breaks" "'a\\r\\n\\nb\\n😀😀\\r\\n'" "$(step deleted upper)"
check "lower box after the deletion" \
  '\x61\x0D\x0A\x0A\x62\x0A\xF0\x9F\x98\x80\xF0\x9F\x98\x80\x0D\x0A' "$(step deleted lower)"
check "upper box emptied" "''" "$(step emptied upper)"
check "lower box emptied" "" "$(step emptied lower)"
# Undo may take back the write, the typed "A" or nothing; it must not take another character
# for the "A" because the write moved it.
undone=$(step undone upper)
case "$undone" in
  "'QQA'" | "'A'" | "'QQ'") whole=$undone ;;
  *) whole="'QQA', 'A' or 'QQ'" ;;
esac
check "undo after a write takes back a whole edit" "$whole" "$undone"
check "lower box after the undo" "$(step undone 'upper escaped')" "$(step undone lower)"
report
