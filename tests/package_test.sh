#!/usr/bin/env bash
# Builds the Debian package from the Linux build and checks it: only runtime packages in its
# Depends, the same files as an install, and the program it carries starts and closes.
#   package_test.sh BUILD-DIR SEND-CLOSE    (needs cpack, dpkg-shlibdeps, DISPLAY, xdotool)
set -euo pipefail
build=$(realpath "$1")
send_close=$(realpath "$2")
source "$(dirname "$0")/check.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
deb=$(ls "$scratch"/kelvorn_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
check "depends on GTK 3" "yes" "$(grep -q 'libgtk-3-0' <<<"$depends" && echo yes || echo no)"
check "no development package" "" "$(tr ',' '\n' <<<"$depends" | grep -- '-dev' || true)"
check "files" "./usr/bin/kelvorn
./usr/share/applications/kelvorn.desktop
./usr/share/icons/hicolor/16x16/apps/kelvorn.png
./usr/share/icons/hicolor/24x24/apps/kelvorn.png
./usr/share/icons/hicolor/256x256/apps/kelvorn.png
./usr/share/icons/hicolor/32x32/apps/kelvorn.png
./usr/share/icons/hicolor/48x48/apps/kelvorn.png
./usr/share/icons/hicolor/scalable/apps/kelvorn.svg
./usr/share/metainfo/io.github.kelvorn.Kelvorn.metainfo.xml" \
  "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | LC_ALL=C sort)"

dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/kelvorn" 2> >(keep_errors) &
pid=$!
window=$(kelvorn_window "$pid") || { echo "FAILED: the packaged program showed no window"; kill "$pid"; exit 1; }
"$send_close" "$window"
status=0
wait "$pid" || status=$?
check "packaged program starts and exits when closed" "0" "$status"
report
