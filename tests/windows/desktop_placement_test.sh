#!/usr/bin/env bash
# Kelvorn.exe under Wine on desktops of two monitors: its window stands at the centre of the
# whole desktop, the virtual screen that spans all monitors, never left of or above it, also
# where a panel leaves a work area smaller than its monitor.
# Each desktop has an X server and a Wine session of its own, in a prefix of the test's own in
# which Wine reads its monitors through Xinerama: Wine 8 otherwise counts RandR's CRTCs, and
# Xvfb has one, that of its first screen.
#   desktop_placement_test.sh KELVORN.EXE    (needs Xvfb, xrandr, xprop, xdotool)
set -euo pipefail
kelvorn=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
scripts=$here/../../scripts
source "$here/../check.sh"
source "$here/../monitors.sh"

# Inside a session: starts the program and prints its window's place and size, "X Y W H", once
# it stands where the desktop's centre is, or after half a minute where it stands then.
if [ "${2:-}" = --measure ]; then
  source "$scripts/wine-env.sh"
  wine "$kelvorn" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 600); do
    window=$(xdotool search --all --onlyvisible --name '^Kelvorn$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window"; exit 0; }
  for _ in $(seq 300); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X $Y" = "$(centred_on_desktop "$WIDTH" "$HEIGHT")" ] && break
    sleep 0.1
  done
  echo "$X $Y $WIDTH $HEIGHT"
  exit 0
fi
if [ "${2:-}" = --read-monitors-through-xinerama ]; then
  source "$scripts/wine-env.sh"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
  exit 0
fi

export KELVORN_WINEPREFIX
KELVORN_WINEPREFIX=$(realpath -m "$(dirname "$kelvorn")/../wine-desktops-prefix")
trap stop_desktop EXIT
if ! grep -qs '"UseXRandR"="N"' "$KELVORN_WINEPREFIX/user.reg"; then
  start_desktop "${desktops[0]}"
  "$scripts/wine-session.sh" "$0" "$kelvorn" --read-monitors-through-xinerama
  stop_desktop
fi
for desktop in "${desktops[@]}"; do
  start_desktop "$desktop"
  measured=$(desktop_rect=$desktop_rect "$scripts/wine-session.sh" "$0" "$kelvorn" --measure) || true
  read -r x y width height <<<"$measured"
  if [ "$x" = no ]; then
    check "$desktop_name: a window appeared" yes no
  else
    check "$desktop_name: centred on the desktop ($desktop_rect)" \
      "$(centred_on_desktop "$width" "$height")" "$x $y"
  fi
  stop_desktop
done
report
