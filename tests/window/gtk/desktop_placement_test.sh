#!/usr/bin/env bash
# Kelvorn's window on desktops of two monitors with no window manager: it stands at the centre
# of the whole desktop, the rectangle that spans all monitors, never left of or above it.
# Runs an X server of its own for each desktop.
#   desktop_placement_test.sh KELVORN    (needs Xvfb, xrandr, xprop, xdotool)
set -euo pipefail
kelvorn=$1
tests=$(dirname "$0")/../..
source "$tests/check.sh"
source "$tests/monitors.sh"

errors=$(mktemp)
trap 'stop_desktop; rm -f "$errors"' EXIT
for desktop in "${desktops[@]}"; do
  start_desktop "$desktop"
  "$kelvorn" 2>"$errors" &
  pid=$!
  if window=$(kelvorn_window "$pid"); then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    check "$desktop_name: centred on the desktop ($desktop_rect)" \
      "$(centred_on_desktop "$WIDTH" "$HEIGHT")" "$X $Y"
  else
    check "$desktop_name: a window appeared" yes no
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "$desktop_name: no complaint on standard error" "" "$(cat "$errors")"
  stop_desktop
done
report
