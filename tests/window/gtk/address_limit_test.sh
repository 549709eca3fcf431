#!/usr/bin/env bash
# Running out of address space for real, with another program's text pasted under a limit:
# a paste goes in whole with the lower box in step, or is refused with "Out of memory." and both
# boxes keep what they held; the program never ends. Text too large for the room is refused
# before GLib, which would end the process, allocates any of it.
#   address_limit_test.sh KELVORN HOSTILE_OWNER   (needs DISPLAY, xdotool, xclip and prlimit)
set -euo pipefail
kelvorn=$1
owner_program=$2
here=$(dirname "$0")
source "$here/../../check.sh"
source "$here/paste_outcome.sh"

scratch=$(mktemp -d)
errors=$scratch/errors
pid=
offer=
trap 'stop_kelvorn; [ -z "$offer" ] || kill "$offer" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# The paste: MiB of it, in one paragraph or in lines of 80.
make_paste() {
  if [ "$2" = paragraph ]; then
    head -c $(($1 << 20)) /dev/zero | tr '\0' 'a'
  else
    { yes 'a word a word a word a word a word a word a word a word a word a word a word a w' ||
      true; } | head -c $(($1 << 20))
  fi
}

# Offers the paste as UTF8_STRING, by the incremental protocol with its true size: by the test's
# owner, which says when it has sent the last piece, or by xclip, in the pieces it chooses.
offer_paste() {
  if [ "$1" = xclip ]; then
    xclip -quiet -selection clipboard -t UTF8_STRING -i "$scratch/paste" >"$scratch/owner" 2>&1 &
    offer=$!
    for _ in $(seq 100); do
      xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q UTF8_STRING && break
      sleep 0.1
    done
    return
  fi
  "$owner_program" honest "$scratch/paste" >"$scratch/owner" &
  offer=$!
  for _ in $(seq 100); do grep -q '^ready' "$scratch/owner" && break; sleep 0.1; done
}

# limit, MiB, shape, owner, outcome: "refused", or "either" (whole or refused, whichever the
# room left allows, the boxes agreeing).
cases=(
  "above 400|8|paragraph|owner|refused"
  "start 600|35|lines|owner|refused"
  "start 600|64|paragraph|owner|refused"
  "start 600|200|lines|owner|refused"
  "start 600|35|lines|xclip|refused"
  "start 600|200|lines|xclip|refused"
  "above 100|200|lines|owner|refused"
  "above 100|200|lines|xclip|refused"
)
for limit in 400 450 500 550 600 700 800; do
  cases+=("start $limit|1|lines|owner|either")
done
for entry in "${cases[@]}"; do
  IFS='|' read -r limit mebibytes shape owner outcome <<<"$entry"
  what="$mebibytes MiB in $shape from the $owner, limit $limit"
  make_paste "$mebibytes" "$shape" >"$scratch/paste"
  { printf '你好\r\n'; cat "$scratch/paste"; } >"$scratch/whole"
  # shellcheck disable=SC2086
  start_kelvorn "$kelvorn" $limit || { check "$what: window" shown none; continue; }
  offer_paste "$owner"
  xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+v
  if [ "$outcome" = refused ]; then
    message_shown && shown=yes || shown=no
    check "$what: the lack of memory is reported" yes "$shown"
    [ "$shown" = no ] || close_message
    check "$what: alive after the paste" alive "$(alive)"
    [ "$(alive)" = alive ] && check_boxes_kept "$what"
  else
    # Taken once the owner has sent the last piece, or the program has refused it before.
    for _ in $(seq 600); do
      grep -qx sent "$scratch/owner" && break
      [ "$(kelvorn_windows | wc -l)" -ge 2 ] && break
      sleep 0.1
    done
    kept=$(printf '你好\r\n' | digest)
    whole=$(digest <"$scratch/whole")
    upper=$(copied_digest "$whole" "$kept")
    if [ "$(kelvorn_windows | wc -l)" -ge 2 ]; then
      close_message
      check "$what: alive after the refusal" alive "$(alive)"
      [ "$(alive)" = alive ] && check_boxes_kept "$what"
    else
      check "$what: alive, the paste in whole" "alive $whole" "$(alive) $upper"
      xdotool key Tab
      lower=$(escapes <"$scratch/whole" | digest)
      check "$what: lower box in step" "$lower" "$(copied_digest "$lower")"
    fi
  fi
  kill "$offer" 2>/dev/null || true
  offer=
  stop_kelvorn
  check_quiet "$what"
done
report
