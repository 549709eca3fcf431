#!/usr/bin/env bash
# The program as the desktop sees it: started as a process, its window's frame and place on
# the screen, and its exit code when the window is closed.
#   program_test.sh KELVORN SEND-CLOSE    (needs DISPLAY, xdotool and xprop)
set -euo pipefail
kelvorn=$1
send_close=$2
source "$(dirname "$0")/../../check.sh"

"$kelvorn" 2> >(keep_errors) &
pid=$!
window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared"; kill "$pid"; exit 1; }

check "title" '_NET_WM_NAME(UTF8_STRING) = "Kelvorn"' "$(xprop -id "$window" _NET_WM_NAME)"
# Motif hints: functions Move and Close (0x24), decorations border, title and menu (0x1a).
check "dialog frame" "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0" \
  "$(xprop -id "$window" _MOTIF_WM_HINTS)"
check "dialog type" "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG" \
  "$(xprop -id "$window" _NET_WM_WINDOW_TYPE)"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*program specified minimum size: //p' <<<"$hints")
maximum=$(sed -n 's/.*program specified maximum size: //p' <<<"$hints")
check "fixed size" "$minimum" "$maximum"
# The application's icon, which the window carries for the task bar and window switcher.
check "application icon" "Icon (48 x 48)" "$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon (48 x 48)')"

eval "$(xdotool getwindowgeometry --shell "$window")"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
check "centred horizontally" $((screen_width / 2 - WIDTH / 2)) "$X"
check "centred vertically" $((screen_height / 2 - HEIGHT / 2)) "$Y"

"$send_close" "$window"
status=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid" || status=$?
check "exit code after closing" 0 "$status"

report
