#!/usr/bin/env bash
# What a screen reader asks of a text box, through AT-SPI, answered by Kelvorn's upper box and by
# GTK's own text view in a window of the same make: every unit at every offset, the points of the
# characters, the look of the text, the selection and the caret.
#   atspi_table_test.sh KELVORN STOCK-WINDOW    (needs DISPLAY, dbus-run-session, python3-pyatspi)
set -euo pipefail
kelvorn=$1
stock=$2
here=$(dirname "$0")
source "$here/../../check.sh"

with_accessibility_bus "$@"

"$kelvorn" 2> >(keep_errors) &
ours=$!
"$stock" &
theirs=$!
trap 'kill "$ours" "$theirs" 2>/dev/null || true' EXIT
kelvorn_window "$ours" >/dev/null || { echo "FAILED: no window appeared"; exit 1; }

# Debian's own Python has the AT-SPI bindings; another one earlier on PATH may not.
/usr/bin/python3 "$here/atspi_table.py" kelvorn "$(basename "$stock")"
