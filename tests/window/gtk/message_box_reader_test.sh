#!/usr/bin/env bash
# A screen reader, started while the program runs, reads the message box that says a paste was
# too large, as it reads any window that comes up, and the box is answered; reading the
# program afterwards, as a screen reader does at every turn, finds the window with its two
# boxes and no message, the same each time, and makes the program complain of nothing. The
# next message comes in the same way.
#   message_box_reader_test.sh KELVORN    (needs DISPLAY, dbus-run-session, xdotool, xclip,
#                                          prlimit, python3-pyatspi)
set -euo pipefail
kelvorn=$1
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

scratch=$(mktemp -d)
owner=
"$kelvorn" 2>"$scratch/stderr" &
pid=$!
trap 'kill $pid $owner 2>/dev/null || true; rm -rf "$scratch"' EXIT
window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared"; exit 1; }
# Room for a little more than it uses, as address_limit_test.sh gives: a paste of 8 MiB in
# one paragraph does not fit.
used=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
prlimit --pid "$pid" --as=$(((used + 400 * 1024) * 1024))
head -c $((8 << 20)) /dev/zero | tr '\0' 'a' >"$scratch/paste"
xclip -quiet -selection clipboard -t UTF8_STRING -i "$scratch/paste" 2>/dev/null &
owner=$!

windows() {
  xdotool search --all --onlyvisible --pid "$pid" --name '^Kelvorn$' 2>/dev/null || true
}
read_window() { /usr/bin/python3 "$here/read_message_box.py" window; }

for turn in first second; do
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+v
  check "$turn message read" $'text: Out of memory.\nbutton: OK' \
    "$(/usr/bin/python3 "$here/read_message_box.py" box)"
  box=$(windows | grep -v "^$window\$" | head -n 1)
  xdotool windowfocus --sync "$box" key --clearmodifiers Return
  for _ in $(seq 100); do
    [ "$(windows | wc -l)" -eq 1 ] && break
    sleep 0.1
  done
  seen=$(read_window)
  check "$turn message answered: one window, two text boxes, no message" "1 2 0" \
    "$(grep -c '^frame:' <<<"$seen") $(grep -c '^text:' <<<"$seen") $(grep -c '^alert:' <<<"$seen")"
  for reading in 2 3; do
    check "$turn message answered: reading $reading finds the same" "$seen" "$(read_window)"
  done
  check "$turn message answered: nothing on standard error" "" "$(cat "$scratch/stderr")"
done
report
