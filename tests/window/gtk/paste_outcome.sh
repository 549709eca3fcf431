# What the paste tests share, sourced after check.sh: Kelvorn started under an address-space
# limit, its "Out of memory." awaited and closed, and both boxes read back by copying them.

# Starts Kelvorn as $pid, its window $window. LIMIT: "none"; "start MiB", the whole address
# space from the start, as `ulimit -v` sets it; "above MiB", that much more than it uses once
# its window is shown.
start_kelvorn() {
  local kelvorn=$1 kind=$2 mebibytes=${3:-0}
  if [ "$kind" = start ]; then
    (ulimit -v $((mebibytes * 1024)) && exec "$kelvorn") 2>"$errors" &
  else
    "$kelvorn" 2>"$errors" &
  fi
  pid=$!
  window=$(kelvorn_window "$pid") || return 1
  if [ "$kind" = above ]; then
    local used
    used=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
    prlimit --pid "$pid" --as=$(((used + mebibytes * 1024) * 1024))
  fi
}

stop_kelvorn() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

alive() { kill -0 "$pid" 2>/dev/null && echo alive || echo ended; }

kelvorn_windows() {
  xdotool search --all --onlyvisible --pid "$pid" --name '^Kelvorn$' 2>/dev/null || true
}

# Waits up to a minute for the message box, or for the program to end; true when it is shown.
message_shown() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$(kelvorn_windows | wc -l)" -ge 2 ] && return 0
    sleep 0.1
  done
  return 1
}

close_message() {
  local box
  box=$(kelvorn_windows | grep -v "^$window\$" | head -n 1)
  xdotool windowfocus --sync "$box" key --clearmodifiers Return
  for _ in $(seq 100); do
    [ "$(kelvorn_windows | wc -l)" -eq 1 ] && break
    sleep 0.1
  done
}

# The focused box's whole text, copied, in hexadecimal: read until the clipboard holds what is
# expected (the copy reaches the X server a moment after the keys), or for ten seconds.
copied() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local seen=
  for _ in $(seq 100); do
    # Each read is bounded: an owner that never finishes a transfer is a case for a retry.
    seen=$(timeout 5 xclip -selection clipboard -o 2>/dev/null | od -An -tx1 -v | tr -d ' \n')
    [ "$seen" = "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$seen"
}

# The program goes on: a key still refreshes the lower box, and both boxes hold the first line
# and the key, nothing of the paste. WHAT names the case.
check_boxes_kept() {
  local what=$1
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+End
  xdotool type x
  check "$what: upper box as it was, and the key" "e4bda0e5a5bd0d0a78" "$(copied e4bda0e5a5bd0d0a78)"
  xdotool key Tab
  local lower
  lower=$(printf '%s' '\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A\x78' | od -An -tx1 | tr -d ' \n')
  check "$what: lower box in step" "$lower" "$(copied "$lower")"
  xdotool key shift+Tab
}

# Nothing that GLib or GTK said on standard error: a critical or a warning is a fault too.
check_quiet() {
  check "$1: nothing on standard error" "" "$(grep -v '^$' "$errors" || true)"
}

# The focused box's whole text, copied: its MD5 digest, read until it is one of the digests
# given (the copy reaches the X server a moment after the keys), or for ten seconds.
copied_digest() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local seen=
  for _ in $(seq 100); do
    seen=$(xclip -selection clipboard -o 2>/dev/null | md5sum | cut -d' ' -f1)
    for wanted in "$@"; do [ "$seen" = "$wanted" ] && break 2; done
    sleep 0.1
  done
  printf '%s' "$seen"
}

digest() { md5sum | cut -d' ' -f1; }

# The escapes of the bytes on standard input, as the lower box shows them.
escapes() { od -An -tx1 -v | tr -d ' \n' | sed 's/../\\x&/g' | tr 'a-f' 'A-F'; }
