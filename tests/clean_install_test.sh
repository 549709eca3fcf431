#!/usr/bin/env bash
# The Debian package as a new user meets it: a minimal Debian 12, fresh from debootstrap,
# installs it with apt-get, which brings in only libraries to run it, and the installed program
# shows its window and closes. Downloads a base system and GTK, so it is run by hand.
#   clean_install_test.sh PACKAGE.deb SEND-CLOSE    (root; debootstrap, Debian's mirror, DISPLAY, xdotool)
set -euo pipefail
deb=$(realpath "$1")
send_close=$(realpath "$2")
source "$(dirname "$0")/check.sh"

root=$(mktemp -d /var/tmp/kelvorn-clean.XXXXXX)
cleanup() {
  for mount in tmp/.X11-unix dev proc; do
    umount "$root/$mount" 2>/dev/null || true
  done
  rm -rf --one-file-system "$root"
}

log=$root.log
quietly() { "$@" >>"$log" 2>&1 || { tail -n 20 "$log"; exit 1; }; }
trap 'cleanup; rm -f "$log"' EXIT

quietly debootstrap --variant=minbase bookworm "$root"
before=$(chroot "$root" dpkg-query -W -f '${Package}\n' | sort)
used_before=$(du -sm "$root" | cut -f1)
cp "$deb" "$root/tmp/"
quietly chroot "$root" apt-get update
start=$(date +%s)
quietly env DEBIAN_FRONTEND=noninteractive chroot "$root" \
  apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")"
added=$(comm -13 <(echo "$before") <(chroot "$root" dpkg-query -W -f '${Package}\n' | sort))
echo "installed in $(($(date +%s) - start)) s: $(wc -l <<<"$added") packages," \
  "$(($(du -sm "$root" | cut -f1) - used_before)) MB"
check "package installed" "install ok installed" \
  "$(chroot "$root" dpkg-query -W -f '${Status}' kelvorn)"
check "no development packages or compilers pulled in" "" \
  "$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|cmake|make|clang)(-[0-9]+)?$' <<<"$added" || true)"
check "on the desktop's menu" "/usr/share/applications/kelvorn.desktop" \
  "$(chroot "$root" dpkg -L kelvorn | grep '\.desktop$')"

# The program runs inside the new system and shows its window on this display.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$root/tmp/xauthority"
chroot "$root" env -i DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority HOME=/root kelvorn &
pid=$!
window=$(kelvorn_window) || { echo "FAILED: no window appeared"; kill "$pid"; exit 1; }
check "installed program shows its window" "Kelvorn" "$(xdotool getwindowname "$window")"
"$send_close" "$window"
status=0
wait "$pid" || status=$?
check "exit code after closing" 0 "$status"
report
