# Desktops of two monitors for the placement tests, each on an X server of its own with no
# window manager; sourced by the tests of both backends.
#
# Debian 12's Xvfb gives two monitors either way:
# - `+xinerama` with two `-screen`s lays every screen at 0,0, one over the other. Its RandR
#   then reports the first screen alone.
# - One screen, split into monitors with `xrandr --setmonitor`, given the screen's one output
#   to the first (the primary) and none to the others. The server must not reset when its
#   last client leaves (`-noreset`), or the monitors go with the xrandr that set them. Its
#   Xinerama lists these monitors, those without an output too.
# A work area, as a panel leaves it, is the root window's _NET_WORKAREA.

# One desktop a line: what it is | Xvfb's screens | monitors, WxH+X+Y each, the primary
# first, or - | the work area as X,Y,W,H, or - | the rectangle that spans the monitors, X Y W H.
desktops=(
  "Xinerama, 800x600 over 1280x1024|+xinerama -screen 0 800x600x24 -screen 1 1280x1024x24|-|-|0 0 1280 1024"
  "800x600 left of 1280x1024|-screen 0 2080x1024x24|800x600+0+0 1280x1024+800+0|-|0 0 2080 1024"
  "the primary right of the other|-screen 0 2080x1024x24|1280x1024+800+0 800x600+0+0|-|0 0 2080 1024"
  "two 400x300 side by side|-screen 0 800x300x24|400x300+0+0 400x300+400+0|-|0 0 800 300"
  "800x600 left of 1280x1024, a panel across the top|-screen 0 2080x1024x24|800x600+0+0 1280x1024+800+0|0,40,2080,984|0 0 2080 1024"
  "the primary right of the other, a panel at its left|-screen 0 2080x1024x24|1280x1024+800+0 800x600+0+0|840,0,1240,1024|0 0 2080 1024"
  "a monitor below and left of the primary|-screen 0 1280x1624x24|640x480+640+0 1280x1024+0+480|-|0 0 1280 1504"
)

# Starts the X server of desktop LINE (one of the above) and points DISPLAY at it; its process
# is x_server. Sets desktop_name and desktop_rect (X Y W H).
start_desktop() {
  local screens monitors work_area ready
  IFS='|' read -r desktop_name screens monitors work_area desktop_rect <<<"$1"
  ready=$(mktemp)
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 $screens -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
  x_server=$!
  for _ in $(seq 300); do
    [ -s "$ready" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(cat "$ready")
  rm -f "$ready"
  local output=screen index=0 monitor
  for monitor in ${monitors/#-/}; do
    # xrandr wants the size in millimetres too: about 96 pixels per inch.
    local width=${monitor%%x*} rest=${monitor#*x}
    local height=${rest%%+*} origin=+${rest#*+}
    xrandr --setmonitor "monitor$index" \
      "$width/$((width * 254 / 960))x$height/$((height * 254 / 960))$origin" "$output" >/dev/null
    output=none
    index=$((index + 1))
  done
  if [ "$work_area" != - ]; then
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "${work_area//,/, }"
  fi
}

stop_desktop() {
  kill "$x_server" 2>/dev/null || true
  wait "$x_server" 2>/dev/null || true
}

# The place of a window of the given outer size centred on the desktop, never left of or above
# it: "X Y".
centred_on_desktop() {
  local x y width height
  read -r x y width height <<<"$desktop_rect"
  local left=$((x + width / 2 - $1 / 2)) top=$((y + height / 2 - $2 / 2))
  echo "$((left < x ? x : left)) $((top < y ? y : top))"
}
