#!/usr/bin/env bash
# Runs the input-method tests against a real IBus daemon with its pinyin and Anthy engines, on
# a session bus and in a home folder of their own.
#   input_method_test.sh INPUT_METHOD_TESTS    (needs DISPLAY, dbus-run-session, ibus)
set -euo pipefail

# The bus starts the settings service, which must see the same home folder as its clients.
if [ "${1:-}" != --on-own-bus ]; then
  home=$(mktemp -d)
  # An engine may still be writing its cache for a moment after the daemon has gone.
  trap 'for _ in $(seq 20); do rm -rf "$home" 2>/dev/null && break; sleep 0.1; done' EXIT
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    dbus-run-session -- "$0" --on-own-bus "$@"
  exit
fi
tests=$2
trap 'ibus exit >/dev/null 2>&1 || true' EXIT

# The Anthy engine runs python3 from PATH and needs Debian's own, which has GObject's bindings.
export PATH=/usr/bin:/bin:$PATH
# Anthy starts in Latin unless told otherwise.
gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0
# No panel and no emoji window: nothing but the daemon and the engines it starts.
ibus-daemon --daemonize --panel=disable --emoji-extension=disable
for _ in $(seq 100); do
  ibus list-engine >/dev/null 2>&1 && break
  sleep 0.1
done

GTK_IM_MODULE=ibus "$tests"
