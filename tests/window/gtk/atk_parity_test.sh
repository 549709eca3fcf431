#!/usr/bin/env bash
# Everything else a screen reader asks of a text box through AT-SPI, and what it hears as keys
# are pressed, answered by Kelvorn's boxes and by GTK's own text views in a window shaped like
# Kelvorn's (atk_parity.py).
#   atk_parity_test.sh KELVORN STOCK-WINDOW [GROUP...]
#     (needs DISPLAY, dbus-run-session, xdotool, xclip, python3-pyatspi)
set -euo pipefail
kelvorn=$1
stock=$2
shift 2
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$kelvorn" "$stock" "$@"

# GTK's view glides to where it scrolls while the desktop has animations on; the places
# compared are where each box comes to rest.
settings=$(mktemp -d)
mkdir "$settings/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=false\n' >"$settings/gtk-3.0/settings.ini"
export XDG_CONFIG_HOME=$settings

# What the programs say on their own, which must be nothing a toolkit complains of.
"$kelvorn" 2>"$settings/kelvorn.err" &
ours=$!
theirs=
trap 'kill "$ours" $theirs 2>/dev/null || true; rm -rf "$settings"' EXIT
our_window=$(kelvorn_window "$ours") || { echo "FAILED: no window appeared"; exit 1; }

# Debian's own Python has the AT-SPI bindings; another one earlier on PATH may not.
shape=$(/usr/bin/python3 "$here/atk_shape.py" kelvorn)
# shellcheck disable=SC2086
"$stock" $shape 2>"$settings/stock.err" &
theirs=$!
their_window=
for _ in $(seq 150); do
  their_window=$(xdotool search --all --onlyvisible --pid "$theirs" --name '^Stock text view$' \
    2>/dev/null | head -n 1) || true
  [ -n "$their_window" ] && break
  sleep 0.1
done
[ -n "$their_window" ] || { echo "FAILED: no stock window appeared"; exit 1; }

status=0
/usr/bin/python3 "$here/atk_parity.py" kelvorn "$(basename "$stock")" "$our_window" \
  "$their_window" "$@" || status=$?
# GTK's view itself complains when it is asked to keep a place in sight that is out of it (a
# scroll to a left or right edge), and scrolls nothing: that is its answer, not a fault here.
refused="_gtk_text_view_scroll_to_iter: assertion 'yalign >= 0.0 && yalign <= 1.0' failed"
for program in kelvorn stock; do
  if grep -E -- '-(CRITICAL|WARNING) \*\*' "$settings/$program.err" |
    { [ "$program" == stock ] && grep -vF "$refused" || cat; } | grep .; then
    echo "FAILED: the toolkit complained in $program"
    status=1
  fi
done
exit "$status"
