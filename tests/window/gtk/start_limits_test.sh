#!/usr/bin/env bash
# Limits under which the toolkit itself may not start, with an accessibility bus as on a
# desktop: a dozen file descriptors, 300,000 KiB of address space, a display that cannot be
# opened. Each start either comes up with a window that closes with exit code 0, or
# ends by itself with a code of failure (no signal, no trap) and says why in one line, its last
# on standard error. Here both limits are measured to refuse the start; the display always does.
#   start_limits_test.sh KELVORN SEND-CLOSE [--sanitized]
#     (needs DISPLAY, dbus-run-session and xdotool; under the sanitizers only the display is
#     tried: their runtime reserves more address space than the limit leaves, and checks an
#     object it has not met before through a pipe of its own, which a dozen files leave no room
#     for, so that it reports a sound object as broken)
set -euo pipefail
kelvorn=$1
send_close=$2
source "$(dirname "$0")/../../check.sh"

with_accessibility_bus "$@"

scratch=$(mktemp -d)
program=
trap 'kill $program 2>/dev/null || true; rm -rf "$scratch"' EXIT

cases=()
[ "${3:-}" = --sanitized ] || cases+=("files:ulimit -n 12" "memory:ulimit -v 300000")

# What the program finds open as a desktop starts it: standard input, output and error alone.
only_standard_files() {
  local fd
  for fd in $(ls /proc/self/fd); do
    [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
  done
  return 0
}

# Starts the program in the case's world, closes its window if one comes, and prints its exit
# code, or the signal that ended it. Run in this shell, so that the exit trap knows what it
# started.
start() {
  (only_standard_files && eval "$1" && exec "$kelvorn") 2>"$scratch/stderr" &
  program=$!
  local window=
  for _ in $(seq 150); do
    kill -0 "$program" 2>/dev/null || break
    window=$(xdotool search --all --onlyvisible --pid "$program" --name '^Kelvorn$' 2>/dev/null |
      head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  # The window may be gone by then, with the program that showed it: its exit code tells.
  [ -z "$window" ] || "$send_close" "$window" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  local status=0
  wait "$program" || status=$?
  program=
  if [ "$status" -gt 128 ]; then echo "signal $(kill -l $((status - 128)))"; else echo "$status"; fi
}

for entry in ${cases[@]+"${cases[@]}"}; do
  name=${entry%%:*}
  for attempt in 1 2 3; do
    start "${entry#*:}" >"$scratch/outcome"
    outcome=$(cat "$scratch/outcome")
    case "$outcome" in
      # It may come up short of something, fonts for one, and say so.
      0) check "$name, start $attempt: shown and closed" 0 "$outcome" ;;
      [1-9] | [1-9][0-9] | 1[01][0-9] | 12[0-8])
        check "$name, start $attempt: refused, and said why" "kelvorn: cannot start: …" \
          "$(tail -n 1 "$scratch/stderr" | sed -E 's/^(kelvorn: cannot start: ).+$/\1…/')" ;;
      *) check "$name, start $attempt: ended by itself" "an exit code" \
        "$outcome; $(tail -n 1 "$scratch/stderr")" ;;
    esac
  done
done
start 'export DISPLAY=:none' >"$scratch/outcome"
check "display: refused" 1 "$(cat "$scratch/outcome")"
check "display: said why" "kelvorn: cannot start: the display cannot be opened" \
  "$(cat "$scratch/stderr")"
report
