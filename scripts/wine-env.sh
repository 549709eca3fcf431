# The Wine settings of the Windows tests; sourced by wine-session.sh and wine-run.sh.
# Debian 12's plain `wine` always tries the 32-bit loader: use the 64-bit one directly. Inside
# wine32-session.sh Wine is that of its 32-bit root, with a prefix of its own.
scripts=$(dirname "${BASH_SOURCE[0]}")
default_prefix=$scripts/../build/wine${KELVORN_WINE32_SESSION:+32}-prefix
export WINEPREFIX=${KELVORN_WINEPREFIX:-$(realpath -m "$default_prefix")}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
in_wine_root=(${KELVORN_WINE32_SESSION:+"$scripts/wine32-chroot.sh"})
wine() { "${in_wine_root[@]}" "$WINE" "$@"; }
wineserver() { "${in_wine_root[@]}" "$WINESERVER" "$@"; }
