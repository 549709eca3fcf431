#!/usr/bin/env bash
# Runs a command in a Wine session for the shipped 32-bit build. In a user and mount namespace
# of its own, qemu runs the 32-bit x86 programs of the Debian root that wine32-root.sh makes,
# and that root sees this X display and this clone at their own paths; the host's binfmt
# entries and mounts are not touched. Inside, wine-session.sh prepares and keeps up the 32-bit
# prefix as it does the 64-bit one, and the command itself runs on the host's files.
#   wine32-session.sh COMMAND [ARGUMENT...]    (as root; needs DISPLAY and Linux 6.7 or later)
set -euo pipefail
scripts=$(dirname "$(realpath "$0")")
clone=$(dirname "$scripts")

if [ -z "${KELVORN_WINE32_SESSION:-}" ]; then
  root=$(bash "$scripts/wine32-root.sh")
  KELVORN_WINE32_ROOT=$root KELVORN_WINE32_SESSION=1 \
    exec unshare --user --map-root-user --mount --propagation private "$0" "$@"
fi

root=$KELVORN_WINE32_ROOT
# Since Linux 6.7 a user namespace may have binfmt entries of its own. F: the kernel opens qemu
# now, outside the root, and uses it for every 32-bit x86 ELF file run in the namespace.
binfmt=$root/mnt
mount -t binfmt_misc binfmt_misc "$binfmt"
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo ":kelvorn-i386:M::$magic:$mask:$root/usr/bin/qemu-i386:F" >"$binfmt/register"

mount --rbind /proc "$root/proc"
mount --rbind /dev "$root/dev"
for dir in /tmp/.X11-unix ${XAUTHORITY:+"$(dirname "$XAUTHORITY")"} "$clone"; do
  mkdir -p "$root$dir"
  mount --bind "$dir" "$root$dir"
done
exec bash "$scripts/wine-session.sh" "$@"
