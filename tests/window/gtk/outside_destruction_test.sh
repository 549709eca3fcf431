#!/usr/bin/env bash
# Another X client destroys Kelvorn's window, as `xdotool windowclose` does: idle, while a paste
# waits for a clipboard owner that does not answer, and while a large paste is arriving. Each
# time the program ends as when its window is closed, with exit code 0 and not a word on
# standard error; with VALGRIND given it runs once more under it, which must find no error.
#   outside_destruction_test.sh KELVORN [VALGRIND]    (needs DISPLAY, xdotool, xclip and xprop)
set -euo pipefail
kelvorn=$1
valgrind=${2:-}
here=$(dirname "$0")
source "$here/../../check.sh"

scratch=$(mktemp -d)
owner=
program=
# An X server started without -noreset resets when its last client leaves, turning away those
# that come meanwhile: a client of the test's own stays connected between the cases.
xprop -root -spy >/dev/null &
keeper=$!
finish() {
  [ -z "$owner" ] || kill -CONT "$owner" 2>/dev/null || true
  kill $owner $program $keeper 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

# Another program takes the clipboard with SIZE bytes of text; with "silent" it then stops and
# answers no request.
offer() {
  head -c "$1" /dev/zero | tr '\0' 'a' >"$scratch/offered"
  xclip -quiet -selection clipboard -t UTF8_STRING -i "$scratch/offered" 2>/dev/null &
  owner=$!
  for _ in $(seq 100); do
    case "$(xclip -selection clipboard -o -t TARGETS 2>/dev/null || true)" in
      *UTF8_STRING*) break ;;
    esac
    sleep 0.1
  done
  [ "${2:-}" = silent ] && kill -STOP "$owner"
  return 0
}

# Starts the program (under the command given, if any), makes the case's world, destroys the
# window and prints the exit code; its standard error goes to $scratch/stderr. Run in this
# shell, not in a subshell, so that the exit trap knows what it started.
destroy_window() {
  local world=$1
  shift
  "$@" "$kelvorn" 2>"$scratch/stderr" &
  program=$!
  local window
  if ! window=$(kelvorn_window "$program" 600); then
    echo "no window"
    kill "$program" 2>/dev/null || true
    wait "$program" || true
    program=
    return
  fi
  case "$world" in
    idle) ;;
    waiting-paste) offer 16 silent ;;
    arriving-paste) offer $((64 << 20)) ;;
  esac
  if [ "$world" != idle ]; then
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+v
  fi
  xdotool windowclose "$window"
  local status=0
  for _ in $(seq 600); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program" 2>/dev/null && { echo "still running"; kill "$program"; }
  wait "$program" || status=$?
  program=
  if [ -n "$owner" ]; then
    kill -CONT "$owner" 2>/dev/null || true
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
    owner=
  fi
  echo "$status"
}

for world in idle waiting-paste arriving-paste; do
  destroy_window "$world" >"$scratch/outcome"
  check "$world: exit code" 0 "$(cat "$scratch/outcome")"
  check "$world: nothing on standard error" "" "$(cat "$scratch/stderr")"
  if [ -n "$valgrind" ]; then
    # The dynamic loader's own reads past its strings are no concern of the program's.
    destroy_window "$world" "$valgrind" -q --suppressions="$here/dynamic-loader.supp" \
      --log-file="$scratch/valgrind.%p" >"$scratch/outcome"
    check "$world under valgrind: exit code" 0 "$(cat "$scratch/outcome")"
    # Forked children that close the descriptors valgrind keeps are told so; that is no error.
    check "$world under valgrind: no error" "" \
      "$(cat "$scratch"/valgrind.* | grep -v -E 'Warning: invalid file descriptor|Use --log-fd' |
        head -n 30)"
    rm -f "$scratch"/valgrind.*
  fi
done
report
