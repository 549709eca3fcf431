#!/usr/bin/env bash
# Runs a command inside a Wine session for the Windows tests: prepares the prefix once (Tahoma
# and Marlett as on Windows, CJK faces mapped to an installed CJK font, Wine as the window
# manager), keeps the Wine server
# up while the command runs so that each program starts quickly, and ends the session after.
#   wine-session.sh COMMAND [ARGUMENT...]    (needs DISPLAY)
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

# Wine's services inherit the output of whoever starts the session: keep them detached.
quietly() { "$@" </dev/null >/dev/null 2>&1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  quietly wine wineboot --init
  quietly wineserver -w
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    /usr/share/wine/fonts/marlett.ttf "$fonts/"
  # In the prefix, which Wine sees at the same path in the 32-bit session too.
  replacements=$(mktemp --tmpdir="$WINEPREFIX" --suffix=.reg)
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in SimSun NSimSun "Microsoft YaHei" SimHei; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    # No window manager runs here: Wine draws the frames and does what one would do (place,
    # maximise, minimise) itself.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
  } >"$replacements"
  quietly wine regedit "$replacements"
  rm -f "$replacements"
  quietly wineserver -w
fi

quietly wineserver -p
trap 'quietly wineserver -k || true' EXIT
# A first program brings up the session's desktop before any test needs it.
quietly wine wineboot || true
quietly wine cmd /c exit || true
"$@"
