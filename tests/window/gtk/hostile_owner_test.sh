#!/usr/bin/env bash
# Clipboard owners whose sizes must not be believed, each a real X client (hostile-owner):
# one announces 2^31 bytes by the incremental protocol and sends them, one announces 4 KiB and
# sends 2^31, one changes the format and type of its pieces as it goes. Kelvorn never ends:
# the first two are refused with "Out of memory." (a paste past what a box holds, or what the
# address space left holds), the third pastes nothing; both boxes keep what they held.
#   hostile_owner_test.sh KELVORN HOSTILE_OWNER   (needs DISPLAY, xdotool, xclip and prlimit)
set -euo pipefail
kelvorn=$1
hostile_owner=$2
here=$(dirname "$0")
source "$here/../../check.sh"
source "$here/paste_outcome.sh"

scratch=$(mktemp -d)
errors=$scratch/errors
pid=
owner=
trap 'stop_kelvorn; [ -z "$owner" ] || kill "$owner" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# mode, limit, what Kelvorn must say: "memory" for the message, "nothing" when it pastes
# nothing (it has then asked for the last text form it knows, plain text/plain).
cases=(
  "huge|none|memory"
  "huge|above 400|memory"
  "overrun|none|memory"
  "overrun|above 400|memory"
  "formats|above 400|nothing"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r mode limit outcome <<<"$entry"
  what="$mode, limit $limit"
  # shellcheck disable=SC2086
  start_kelvorn "$kelvorn" $limit || { check "$what: window" shown none; continue; }
  "$hostile_owner" "$mode" >"$scratch/owner" &
  owner=$!
  for _ in $(seq 100); do grep -q '^ready' "$scratch/owner" && break; sleep 0.1; done
  xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+v
  if [ "$outcome" = memory ]; then
    message_shown && shown=yes || shown=no
    check "$what: the lack of memory is reported" yes "$shown"
    [ "$shown" = no ] || close_message
  else
    for _ in $(seq 600); do grep -qx 'asked text/plain' "$scratch/owner" && break; sleep 0.1; done
    check "$what: every form asked for" yes \
      "$(grep -qx 'asked text/plain' "$scratch/owner" && echo yes || echo no)"
    check "$what: nothing reported" 1 "$(kelvorn_windows | wc -l)"
  fi
  check "$what: alive after the paste" alive "$(alive)"
  # The owner goes before the boxes are read back by copying them: a read that reached the
  # server before Kelvorn's copy would be asked of the owner, and answered as it answers.
  kill "$owner" 2>/dev/null || true
  wait "$owner" 2>/dev/null || true
  owner=
  [ "$(alive)" = alive ] && check_boxes_kept "$what"
  stop_kelvorn
  check_quiet "$what"
done
report
