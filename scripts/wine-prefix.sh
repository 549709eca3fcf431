#!/usr/bin/env bash
# Prepares the Wine prefix that scripts/wine-run.sh uses, once, and starts its server for good:
# Tahoma and Marlett as on Windows, CJK faces mapped to an installed CJK font.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Wine's services inherit the output of whoever starts the session: keep them detached.
  "$WINE" wineboot --init </dev/null >/dev/null 2>&1
  "$WINESERVER" -w
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    /usr/share/wine/fonts/marlett.ttf "$fonts/"
  replacements=$(mktemp --suffix=.reg)
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in SimSun NSimSun "Microsoft YaHei" SimHei ; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
  } >"$replacements"
  "$WINE" regedit "$replacements" </dev/null >/dev/null 2>&1
  rm -f "$replacements"
  "$WINESERVER" -w
fi
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"$WINE" wineboot </dev/null >/dev/null 2>&1 || true
