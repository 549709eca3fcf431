#!/usr/bin/env bash
# Kelvorn on a high-density screen: with the desktop's fonts at 192 dpi the window, its boxes
# and their margins grow with the font, also when the density changes while it runs, and with
# GTK's scale of 2 the whole window doubles.
# Runs its own X server, since the font density is set for the whole display.
#   density_test.sh KELVORN    (needs Xvfb, xsettingsd, dbus-run-session, xdotool, python3-pyatspi)
set -euo pipefail
kelvorn=$1
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 2400x1600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" ${settings:-} ${running:-} 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$work/display")

# Prints the window's size and each box's place in it, one line of four numbers per box.
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "screen $WIDTH $HEIGHT"
  /usr/bin/python3 "$here/box_extents.py" kelvorn
}
# The same of a new Kelvorn, started with these settings in its environment.
measure() {
  env "$@" "$kelvorn" 2> >(keep_errors) &
  local pid=$!
  local window
  window=$(kelvorn_window "$pid") || { echo "FAILED: no window appeared" >&2; kill "$pid"; return 1; }
  measure_window "$window"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
# The desktop's font density, served as XSETTINGS; a change reaches the running programs.
set_font_density() {
  printf 'Xft/DPI %d\n' $(($1 * 1024)) >"$work/xsettings"
  if [ -z "${settings:-}" ]; then
    xsettingsd -c "$work/xsettings" >/dev/null 2>&1 &
    settings=$!
  else
    kill -HUP "$settings"
  fi
}
# Top, left and right of the upper box, the gap between the boxes and the space below the lower.
margins() {
  awk '/^window/ { w = $2; h = $3 }
       /^box/ { n++; x[n] = $2; y[n] = $3; bw[n] = $4; bh[n] = $5 }
       END { print y[1], x[1], w - x[1] - bw[1], y[2] - y[1] - bh[1], h - y[2] - bh[2] }' <<<"$1"
}
field() { awk -v key="$2" '$1 == key { print $3 }' <<<"$1"; }
width_of() { awk -v key="$2" '$1 == key { print $2 }' <<<"$1"; }

normal=$(measure)
scaled=$(measure GDK_SCALE=2)
set_font_density 192
dense=$(measure)

# A running Kelvorn follows when the density changes back and forth.
set_font_density 96
"$kelvorn" 2> >(keep_errors) &
running=$!
window=$(kelvorn_window "$running") || { echo "FAILED: no window appeared"; exit 1; }
# Waits, 5 seconds at most, until the running window's width compares as OP (-gt, -eq) with
# the width it had at 96 dpi.
await_width() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')" "$1" \
      "$(width_of "$normal" screen)" ] && return
    sleep 0.1
  done
}
set_font_density 192
await_width -gt
check "192 dpi, changed while running: as if started so" "$dense" "$(measure_window "$window")"
set_font_density 96
await_width -eq
check "96 dpi again: as before" "$normal" "$(measure_window "$window")"
kill "$running" "$settings"

normal_width=$(width_of "$normal" window)
dense_width=$(width_of "$dense" window)
# The font doubles; the layout follows the height of its "0", which grows by about as much.
growth=$((100 * dense_width / normal_width))
check "192 dpi: the window grows with the font" "yes" \
  "$([ "$growth" -ge 180 ] && [ "$growth" -le 220 ] && echo yes || echo "no ($growth%)")"
# Within 2 pixels: each size is scaled from the stored layout and rounded on its own.
near() {
  [ $(($2 - $1)) -ge -2 ] && [ $(($2 - $1)) -le 2 ] && echo yes || echo "no ($2)"
}
check "192 dpi: the window's height follows" "yes" \
  "$(near $(($(field "$normal" window) * dense_width / normal_width)) "$(field "$dense" window)")"
read -ra normal_margins <<<"$(margins "$normal")"
read -ra dense_margins <<<"$(margins "$dense")"
names=("space above" "space left" "space right" "gap between the boxes" "space below")
for i in "${!names[@]}"; do
  expected=$((normal_margins[i] * dense_width / normal_width))
  check "192 dpi: ${names[i]} grows alike (${normal_margins[i]} to about $expected)" "yes" \
    "$(near "$expected" "${dense_margins[i]}")"
done

check "scale 2: the window doubles on the screen" \
  "$((2 * $(width_of "$normal" screen)))x$((2 * $(field "$normal" screen)))" \
  "$(width_of "$scaled" screen)x$(field "$scaled" screen)"
check "scale 2: the layout stays as at scale 1" "$(grep -v screen <<<"$normal")" \
  "$(grep -v screen <<<"$scaled")"
report
