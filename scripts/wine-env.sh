# The Wine settings of the Windows tests; sourced by wine-session.sh and wine-run.sh.
# Debian 12's plain `wine` always tries the 32-bit loader: use the 64-bit one directly.
export WINEPREFIX=${KELVORN_WINEPREFIX:-$(realpath -m "$(dirname "${BASH_SOURCE[0]}")/../build/wine-prefix")}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
