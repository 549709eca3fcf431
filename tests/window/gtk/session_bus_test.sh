#!/usr/bin/env bash
# The session bus as the program may find it: one that accepts connections and never answers
# (wedged), an address where nothing listens, and none at all. Each time the window comes up
# within a few seconds and works, and the program says one line about a bus that does not
# answer and nothing otherwise.
#   session_bus_test.sh KELVORN SEND-CLOSE    (needs DISPLAY, python3, xdotool and xclip)
set -euo pipefail
kelvorn=$1
send_close=$2
source "$(dirname "$0")/../../check.sh"

scratch=$(mktemp -d)
# A server that takes every connection and never reads from it or writes to it.
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
held = []
while True:
    held.append(server.accept()[0])
' "$scratch/wedged" &
server=$!
program=
trap 'kill $server $program 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
  [ -S "$scratch/wedged" ] && break
  sleep 0.1
done

# The upper box's whole text, copied, in hexadecimal, read until it is what is expected or for
# ten seconds.
copied() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local seen=
  for _ in $(seq 100); do
    seen=$(xclip -selection clipboard -o 2>/dev/null | od -An -tx1 | tr -d ' \n')
    [ "$seen" = "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$seen"
}

declare -A said=(
  [wedged]="kelvorn: the session bus does not answer; screen readers will not find the window"
  [refused]=""
  [none]=""
)
for bus in wedged refused none; do
  case "$bus" in
    wedged) environment=(DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/wedged") ;;
    refused) environment=(DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/nobody") ;;
    none) environment=(-u DBUS_SESSION_BUS_ADDRESS) ;;
  esac
  started=$(date +%s%N)
  env "${environment[@]}" "$kelvorn" 2>"$scratch/stderr" &
  program=$!
  # A few seconds for the bus, and more for a busy machine.
  window=$(kelvorn_window "$program" 200) || window=
  check "$bus: window shown" yes "$([ -n "$window" ] && echo yes || echo no)"
  [ -n "$window" ] || { kill "$program"; wait "$program" || true; continue; }
  echo "$bus: window after $((($(date +%s%N) - started) / 1000000)) ms"
  xdotool windowfocus --sync "$window"
  xdotool type x
  check "$bus: the upper box takes a key" "e4bda0e5a5bd0d0a78" "$(copied e4bda0e5a5bd0d0a78)"
  "$send_close" "$window"
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  wait "$program" || status=$?
  program=
  check "$bus: exit code after closing" 0 "$status"
  check "$bus: standard error" "${said[$bus]}" "$(cat "$scratch/stderr")"
done
report
