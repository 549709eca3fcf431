#!/usr/bin/env bash
# The program on a Wayland desktop, driven from outside as a user and other programs would:
# keys through a virtual keyboard, text in and out through wl-clipboard, the window closed by
# the compositor. Its two boxes are read by copying them.
#   wayland_program_test.sh KELVORN WAYLAND-KEYS    (inside wayland-session.sh; needs swaymsg)
set -euo pipefail
kelvorn=$1
wayland_keys=$2
source "$(dirname "$0")/../../check.sh"

# One keyboard for the whole test, with the characters typed below beyond the US layout.
coproc KEYS { "$wayland_keys" "中😀"; }
keys() {
  local answer
  for command in "$@"; do
    echo "$command" >&"${KEYS[1]}"
    read -r answer <&"${KEYS[0]}"
    [ "$answer" == ok ] || { echo "FAILED: wayland-keys: $command: $answer"; exit 1; }
  done
}

trap 'kill "${pid:-}" 2>/dev/null || true' EXIT

# The bytes as hex, one pair a byte, so that line breaks compare exactly.
hex() { od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
bytes_of() { printf '%s' "$1" | hex; }
# What another program pastes from the clipboard (or with --primary the primary selection).
pasted() { wl-paste --no-newline "$@" 2>/dev/null | hex; }
# Waits, 10 seconds at most, for what other programs paste to be EXPECTED, then checks it.
check_pasted() {
  local what=$1 expected=$2
  shift 2
  local got
  for _ in $(seq 100); do
    got=$(pasted "$@")
    [ "$got" == "$expected" ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$got"
}
# Each box's whole text, copied with the keys; the focus ends in the upper box.
check_boxes() {
  local what=$1 upper=$2 lower=$3
  keys "key ctrl+a" "key ctrl+c"
  check_pasted "$what: upper box" "$(bytes_of "$upper")"
  keys "key Tab" "key ctrl+a" "key ctrl+c"
  check_pasted "$what: lower box" "$(bytes_of "$lower")"
  keys "key Tab" "key ctrl+End"
}
# Hands the clipboard to another program first, so that a copy is seen only once it is made.
# wl-copy stays to serve the text: it must not hold the test's output open.
clear_clipboard() { printf 'not yet' | wl-copy >/dev/null 2>&1; }

# The window's size in the compositor's pixels, which do not change with the output's scale;
# nothing while there is no window.
window_size() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def find(node):
    if node.get("name") == "Kelvorn":
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
window = find(json.load(sys.stdin))
if window:
    rect = window["window_rect"]
    print("%dx%d" % (rect["width"], rect["height"]))'
}
start_kelvorn() {
  "$kelvorn" 2> >(keep_errors) &
  pid=$!
  local shown=no
  for _ in $(seq 150); do
    [ -n "$(window_size)" ] && { shown=yes; break; }
    sleep 0.1
  done
  check "$1: window shown" yes "$shown"
}
# The compositor closes the window, as its close button would; the program ends with 0.
close_kelvorn() {
  swaymsg '[title="^Kelvorn$"] kill' >/dev/null
  local status=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || status=$?
  check "$1: exit code after the compositor closes the window" 0 "$status"
}

start_kelvorn "scale 1"
size=$(window_size)

check_boxes "start" $'你好\r\n' '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A'

clear_clipboard
keys "type a中😀" "key Return"
check_boxes "typed ASCII, CJK, emoji and Enter" $'你好\r\na中😀\r\n' \
  '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A\x61\xE4\xB8\xAD\xF0\x9F\x98\x80\x0D\x0A'

# Another program's text arrives byte for byte, each kind of line break as it was. The paste
# comes from wl-copy a moment after the key: until then Ctrl+A selects the text before it.
printf 'x\r\ny\nz\r' | wl-copy >/dev/null 2>&1
keys "key ctrl+a" "key ctrl+v"
pasted_bytes=$(bytes_of $'x\r\ny\nz\r')
for _ in $(seq 100); do
  keys "key ctrl+a"
  [ "$(pasted --primary)" == "$pasted_bytes" ] && break
  sleep 0.1
done
# Other programs read the primary selection as it stands after each key.
check "primary selection after the paste and Ctrl+A" "$pasted_bytes" "$(pasted --primary)"
# Select all leaves the caret at the start, as in GTK's own view.
keys "key shift+Right" "key shift+Right"
check_pasted "primary selection after Shift+Right twice" "$(bytes_of $'y\nz\r')" --primary
clear_clipboard
check_boxes "pasted from wl-copy" $'x\r\ny\nz\r' '\x78\x0D\x0A\x79\x0A\x7A\x0D'

close_kelvorn "scale 1"

# On an output of scale 2 the window is drawn with twice the pixels and its layout stays.
swaymsg output HEADLESS-1 scale 2 >/dev/null
start_kelvorn "scale 2"
check "scale 2: the same size in the compositor's pixels" "$size" "$(window_size)"
clear_clipboard
check_boxes "scale 2: start" $'你好\r\n' '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A'
close_kelvorn "scale 2"
report
