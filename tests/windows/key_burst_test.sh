#!/usr/bin/env bash
# Keys from the X server, as a user's come, into the lower box of Kelvorn.exe under Wine: after a
# burst of the keys that box ignores or copies with, the next key must take effect at once, not
# when some other event happens to wake the program. A fresh program for each run; prints how
# long each run's last key took.
#   key_burst_test.sh KELVORN.EXE CARET_PROBE.EXE [RUNS] [DPI]
#   (inside wine-session.sh; needs DISPLAY and xdotool)
set -euo pipefail
kelvorn=$1
probe=$2
runs=${3:-20}
dpi=${4:-144}
source "$(dirname "$0")/../../scripts/wine-env.sh"
# A key takes about 10 ms here; the caret blinks every 500 ms, which wakes the program anyway.
bound_ms=2000

density_key='HKCU\Control Panel\Desktop'
previous_dpi=$(wine reg query "$density_key" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" { print $3 }' || true)
restore_density() {
  if [ -n "$previous_dpi" ]; then
    wine reg add "$density_key" /v LogPixels /t REG_DWORD /d "$((previous_dpi))" /f
  else
    wine reg delete "$density_key" /v LogPixels /f
  fi
}
wine reg add "$density_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1

coproc PROBE { wine "$probe" 2>/dev/null; }
ask() {
  echo "$1" >&"${PROBE[1]}"
  read -r -t 150 answer <&"${PROBE[0]}"
  echo "${answer%$'\r'}"
}
program=
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  exec {PROBE[1]}>&-
  restore_density >/dev/null 2>&1 || true
}
trap finish EXIT

failures=0
for run in $(seq "$runs"); do
  wine "$kelvorn" </dev/null >/dev/null 2>&1 &
  program=$!
  [ "$(ask window)" = window ] || { echo "FAILED: run $run: no window appeared"; exit 1; }
  xdotool key Tab
  [ "$(ask focus)" = lower ] || { echo "FAILED: run $run: Tab did not reach the lower box"; exit 1; }
  # The focus arrives with the caret, which is placed a moment later.
  start=$(ask start)
  [[ "$(ask "await $start $bound_ms")" != timeout* ]] ||
    { echo "FAILED: run $run: the caret did not come to the start of the text"; exit 1; }
  xdotool type --delay 12 "hello"
  # Shift+End selects what Copy then copies, and takes the caret to the end; Home is the key
  # that must take effect after the burst.
  xdotool key --delay 12 Return BackSpace ctrl+v ctrl+x ctrl+z shift+End ctrl+c
  [[ "$(ask "leave $start $bound_ms")" != timeout* ]] ||
    { echo "FAILED: run $run: the burst did not move the caret"; failures=$((failures + 1)); }
  end=$(ask caret)
  xdotool key Home
  took=$(ask "await $start $bound_ms")
  case "$took" in
    timeout*)
      echo "FAILED: run $run: Home not handled within $bound_ms ms (the caret stayed at ${took#timeout })"
      failures=$((failures + 1))
      ;;
    *) echo "run $run: Home handled after $took ms, the caret from $end back to $start" ;;
  esac
  xdotool key alt+F4
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program" 2>/dev/null || true
  wait "$program" || true
  program=
done
echo "$runs runs at $dpi dpi, $failures with the last key held up"
[ "$failures" -eq 0 ]
