#!/usr/bin/env bash
# Running out of address space for real: the program is held to a little more than it uses,
# and another program offers one paragraph of text too large to lay out within that. The paste
# is refused and reported, both boxes keep what they held, and the program goes on.
#   address_limit_test.sh KELVORN    (needs DISPLAY, xdotool, xclip and prlimit)
set -euo pipefail
kelvorn=$1
source "$(dirname "$0")/../../check.sh"

"$kelvorn" 2> >(keep_errors) &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; pkill -x xclip || true' EXIT
window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared"; exit 1; }
used=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
prlimit --pid "$pid" --as=$(((used + 400 * 1024) * 1024))

head -c $((8 << 20)) /dev/zero | tr '\0' 'a' | xclip -selection clipboard -t UTF8_STRING -i
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+v

windows() { xdotool search --all --onlyvisible --pid "$pid" --name '^Kelvorn$' 2>/dev/null || true; }
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  [ "$(windows | wc -l)" -ge 2 ] && break
  sleep 0.1
done
check "alive after the paste" "alive" "$(kill -0 "$pid" 2>/dev/null && echo alive || echo ended)"
check "the lack of memory is reported" 2 "$(windows | wc -l)"
box=$(windows | grep -v "^$window\$" | head -n 1)
xdotool windowfocus --sync "$box" key --clearmodifiers Return
for _ in $(seq 100); do
  [ "$(windows | wc -l)" -eq 1 ] && break
  sleep 0.1
done

# The program goes on: a key still refreshes the lower box, and both boxes hold what they should.
xdotool windowfocus --sync "$window"
xdotool type x
# The focused box's whole text, copied, in hexadecimal: read until the clipboard holds what is
# expected (the copy reaches the X server a moment after the keys), or for ten seconds.
copied() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local seen=
  for _ in $(seq 100); do
    seen=$(xclip -selection clipboard -o 2>/dev/null | od -An -tx1 | tr -d ' \n')
    [ "$seen" = "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$seen"
}
check "upper box as it was, and the key" "e4bda0e5a5bd0d0a78" "$(copied e4bda0e5a5bd0d0a78)"
xdotool key Tab
lower=$(printf '%s' '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A\x78' | od -An -tx1 | tr -d ' \n')
check "lower box in step" "$lower" "$(copied "$lower")"
report
