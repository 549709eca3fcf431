#!/usr/bin/env bash
# Installs the Linux build into a scratch root, as a package would, and checks that every file
# stands where the desktop looks for it and that the desktop entry and AppStream data are valid.
#   install_test.sh BUILD-DIR    (needs cmake, desktop-file-validate and appstreamcli)
set -euo pipefail
build=$1
source "$(dirname "$0")/check.sh"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/kelvorn
usr/share/applications/kelvorn.desktop
usr/share/icons/hicolor/16x16/apps/kelvorn.png
usr/share/icons/hicolor/24x24/apps/kelvorn.png
usr/share/icons/hicolor/256x256/apps/kelvorn.png
usr/share/icons/hicolor/32x32/apps/kelvorn.png
usr/share/icons/hicolor/48x48/apps/kelvorn.png
usr/share/icons/hicolor/scalable/apps/kelvorn.svg
usr/share/metainfo/io.github.kelvorn.Kelvorn.metainfo.xml"
check "installed files" "$expected" "$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
check "program executable" "yes" "$([ -x "$root/usr/bin/kelvorn" ] && echo yes || echo no)"
check "desktop entry valid" "" \
  "$(desktop-file-validate "$root/usr/share/applications/kelvorn.desktop" 2>&1 || true)"
check "AppStream data valid" "0" \
  "$(appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kelvorn.Kelvorn.metainfo.xml" >/dev/null 2>&1; echo $?)"
report
