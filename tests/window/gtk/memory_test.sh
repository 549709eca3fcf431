#!/usr/bin/env bash
# Memory given back, measured from outside as a user would see it: after a long paste is
# replaced by one letter, or deleted, the process holds what it held before, apart from what
# its undo history keeps to bring the paste back.
#   memory_test.sh KELVORN    (needs DISPLAY, dbus-run-session, xdotool, xclip, python3-pyatspi)
set -euo pipefail
kelvorn=$1
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

"$kelvorn" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared"; exit 1; }

# Debian's own Python has the AT-SPI bindings; another one earlier on PATH may not.
seen=$(/usr/bin/python3 "$here/memory_given_back.py" "$pid" "$window" 4000000)
echo "$seen"
fact() { sed -n "s/^$1: //p" <<<"$seen"; }

for step in replaced deleted; do
  check "$step: the paste arrived" "True" "$(fact "$step pasted")"
  check "$step: the lower box followed" "True" "$(fact "$step lower box")"
  check "$step: memory given back" "True" "$(fact "$step given back")"
done
report
