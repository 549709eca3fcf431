#!/usr/bin/env bash
# Installs the Debian 12 packages that a build needs and the Chinese locale its tests use, and
# nothing when they are all present.
#   install-packages.sh linux    the GTK 3 program and its window tests, on X and on a headless
#                                Wayland compositor
#   install-packages.sh windows  the MinGW-w64 cross-builds, Wine to test them, and debootstrap
#                                for the root of the 32-bit Wine (see wine32-root.sh)
set -euo pipefail

linux_packages=(
  cmake g++ pkg-config libgtk-3-dev libxinerama-dev dpkg-dev
  libgtest-dev googletest libbenchmark-dev clang libclang-rt-14-dev libdbus-1-dev
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils fonts-wqy-microhei fonts-dejavu-core
  dbus-daemon at-spi2-core python3-pyatspi orca speech-dispatcher strace valgrind appstream
  desktop-file-utils
  ibus ibus-gtk3 ibus-libpinyin ibus-anthy libglib2.0-bin dconf-gsettings-backend xsettingsd
  locales
  sway wl-clipboard libwayland-dev libxkbcommon-dev
)
windows_packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  icoutils wine wine64 fonts-wine fonts-wqy-microhei xvfb xauth xdotool x11-utils x11-xserver-utils
  googletest locales
  debootstrap
)

wanted=()
for target in "$@"; do
  case "$target" in
    linux) wanted+=("${linux_packages[@]}") ;;
    windows) wanted+=("${windows_packages[@]}") ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The menus are tested in Chinese, on both systems: Wine takes its language from the host's.
# The locale is declared in /etc/locale.gen, as Debian keeps its locales: locale-gen, whoever
# runs it next, makes again those declared there and drops the others.
if ! grep -qxF 'zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
  "${sudo_cmd[@]}" sed -i 's/^# *zh_CN\.UTF-8 UTF-8$/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -qxF 'zh_CN.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'zh_CN.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
fi
if ! locale -a | grep -qx 'zh_CN.utf8'; then
  "${sudo_cmd[@]}" locale-gen --keep-existing >/dev/null
fi
