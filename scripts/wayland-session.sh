#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own and no X server: a headless sway that draws in
# memory, with no input devices but those a test makes, and ends it after. The command finds
# the compositor through WAYLAND_DISPLAY (a path), sway's own commands through SWAYSOCK, and
# GTK is told to use Wayland.
#   wayland-session.sh COMMAND [ARGUMENT...]    (needs sway)
set -euo pipefail

# sway refuses to run as root; then it runs as nobody, in a runtime folder that only it and
# root can enter. The command keeps a runtime folder of its own.
compositor_dir=$(mktemp -d --tmpdir kelvorn-sway.XXXXXX)
client_dir=$(mktemp -d --tmpdir kelvorn-wayland-client.XXXXXX)
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$compositor_dir"
  as_compositor=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cleanup() {
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null
  rm -rf "$compositor_dir" "$client_dir"
}
trap cleanup EXIT

# One output the size of the X tests' screen; no bar, no wallpaper, no Xwayland.
cat >"$compositor_dir/config" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1280x1024 position 0 0
EOF
env -i PATH="$PATH" HOME="$compositor_dir" XDG_RUNTIME_DIR="$compositor_dir" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_compositor[@]}" sway --config "$compositor_dir/config" \
  </dev/null >"$compositor_dir/log" 2>&1 &
compositor=$!

for _ in $(seq 200); do
  socket=$(find "$compositor_dir" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
  ipc=$(find "$compositor_dir" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
if [ -z "${socket:-}" ] || [ -z "${ipc:-}" ]; then
  echo "sway did not start:" >&2
  cat "$compositor_dir/log" >&2
  exit 1
fi

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" XDG_RUNTIME_DIR="$client_dir" \
  GDK_BACKEND=wayland "$@" || status=$?
exit "$status"
