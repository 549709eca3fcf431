#!/usr/bin/env bash
# Kelvorn to a real screen reader: the same Orca session, key by key, on Kelvorn's window and on
# the same window built from GTK's own text views. Prints what Orca said for each key in both,
# side by side, and fails where they differ, apart from the window's title and the differences
# known below.
#   orca_session_test.sh KELVORN STOCK-WINDOW
#     (needs DISPLAY, dbus-run-session, xdotool, orca, speech-dispatcher, python3-pyatspi)
set -euo pipefail
kelvorn=$1
stock=$2
here=$(dirname "$0")

# What Orca says differently to the two windows today: step, key, Kelvorn, the stock view; a
# step marked ? differs in some sessions only, and agrees in the others.
# Kelvorn's window is activated, deactivated and activated again as it starts. When Orca hears
# the first activation (about one session in five), it holds both boxes as not showing for the
# whole session and passes over what they say was deleted: typing over a selection is "Text
# unselected." and Backspace names nothing.
known_differences=$(
  cat <<'EOF'
?29	type x	x | Text unselected.	x | Selection deleted.
?30	BackSpace	backspace	backspace | x
?31	BackSpace	backspace	backspace | 好
EOF
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each window on a session bus and accessibility bus of its own, with a fresh Orca.
session() {
  mkdir "$work/$2"
  env -u NO_AT_BRIDGE dbus-run-session -- /usr/bin/python3 "$here/orca_session.py" "$1" \
    "$work/$2" >"$work/$2.log" 2>&1 || {
    echo "FAILED: the session on $2 did not run:"
    grep -v '^dbus-daemon' "$work/$2.log" || true
    return 1
  }
  # Steps that waited out their bound are told, not hidden.
  grep '^orca_session:' "$work/$2.log" || true
  mv "$work/$2/said" "$work/$2.said"
}
session "$kelvorn" kelvorn
session "$stock" stock
# Orca speaks the window's title; the stock window has its own.
sed -i 's/Stock text view/Kelvorn/g' "$work/stock.said"

steps=$(wc -l <"$work/kelvorn.said")
if [ "$steps" -eq 0 ] || [ "$steps" -ne "$(wc -l <"$work/stock.said")" ]; then
  echo "FAILED: the sessions took $steps and $(wc -l <"$work/stock.said") steps"
  exit 1
fi

failures=0
printf '%-4s %-11s %-48s %s\n' step key Kelvorn 'stock text view'
step=0
while IFS=$'\t' read -r key kelvorn_said <&3 && IFS=$'\t' read -r _ stock_said <&4; do
  step=$((step + 1))
  known=$(awk -F '\t' -v step="$step" '$1 == step || $1 == "?" step' <<<"$known_differences")
  if [ "$kelvorn_said" == "$stock_said" ]; then
    mark=' '
    [ -z "$known" ] || [ "${known:0:1}" == '?' ] || { mark='!'; failures=$((failures + 1)); }
  elif [ "${known#\?}" == "$step	$key	$kelvorn_said	$stock_said" ]; then
    mark='~'
  else
    mark='!'
    failures=$((failures + 1))
  fi
  printf '%s%-3s %-11s %-48s %s\n' "$mark" "$step" "$key" "$kelvorn_said" "$stock_said"
done 3<"$work/kelvorn.said" 4<"$work/stock.said"

echo "~ a known difference (the table in this script); ! a new one, or a known one changed or gone: $failures"
[ "$failures" -eq 0 ]
