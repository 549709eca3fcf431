#!/usr/bin/env bash
# Makes the Debian 12 root in which the shipped 32-bit build runs under Wine, and prints its
# path. These machines cannot run 32-bit code, so the root holds 64-bit Wine with its 32-bit
# half and qemu to translate that half; the host's own packages, architectures and binfmt stay
# as they are. Kept outside the clone, so that it is made once per machine; a root whose
# making was cut short, or that was made for another list of packages, is made again.
#   wine32-root.sh    (as root; needs debootstrap; about 4 minutes the first time)
set -euo pipefail

root=${KELVORN_WINE32_ROOT:-/var/cache/kelvorn/wine32-root}
mirror=http://deb.debian.org/debian
# Wine leaves its X11 extensions and fonts to Recommends, which are not installed here.
x_libraries=(libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1
  libxxf86vm1)
packages=(wine wine64 wine32:i386 fonts-wine fonts-wqy-microhei "${x_libraries[@]}"
  "${x_libraries[@]/%/:i386}")
# qemu 7.2 in bookworm takes a minute to start a 32-bit Wine program; 10 takes a second.
backported=(qemu-user-static)
recipe="bookworm ${packages[*]} bookworm-backports ${backported[*]}"
stamp=$root/.kelvorn-root

# One maker at a time: sessions of other clones on this machine share the root.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
if [ "$(cat "$stamp" 2>/dev/null)" == "$recipe" ]; then
  echo "$root"
  exit 0
fi

echo "Making the 32-bit Wine root in $root" >&2
partial=$root.partial
rm -rf "$partial" "$root"
debootstrap --variant=minbase bookworm "$partial" "$mirror" >/dev/null
echo "deb $mirror bookworm-backports main" >"$partial/etc/apt/sources.list.d/backports.list"

# The chroot's mounts live in a namespace of their own and go with it.
unshare --mount --propagation private bash -euo pipefail -c '
  root=$1; shift
  mount --rbind /proc "$root/proc"
  mount --rbind /dev "$root/dev"
  in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"; }
  in_root dpkg --add-architecture i386
  in_root apt-get update -qq
  in_root apt-get install -y -qq --no-install-recommends "$@" >/dev/null
' - "$partial" "${packages[@]}" "${backported[@]/%//bookworm-backports}"
chroot "$partial" apt-get clean

echo "$recipe" >"$partial/.kelvorn-root"
mv "$partial" "$root"
echo "$root"
