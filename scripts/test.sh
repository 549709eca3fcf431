#!/usr/bin/env bash
# Installs what the builds need, builds everything and runs every test. The window tests run
# on a private X server, so that they neither need nor disturb a desktop; it must not reset
# when its last client leaves, or a program started in that moment finds no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh linux windows

cmake --preset linux >/dev/null
cmake --build --preset linux
# Among them, the window tests on Wayland: each starts a headless sway of its own, with no X.
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --preset linux

# The same with clang under AddressSanitizer and UndefinedBehaviorSanitizer, and a minute of
# fuzzing the encoder.
cmake --preset linux-sanitize >/dev/null
cmake --build --preset linux-sanitize
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --preset linux-sanitize

# The shipped 32-bit Windows executable: checked as a file, built once more elsewhere to the
# same bytes, and its tests run under 32-bit Wine on a private X server. These machines cannot
# run 32-bit code: qemu translates it, in a Debian root of its own (made once, a few minutes).
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686
bash tests/windows/executable_test.sh build/windows-i686/app/Kelvorn.exe
bash tests/windows/reproducible_test.sh build/windows-i686/app/Kelvorn.exe build/windows-i686-again
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  scripts/wine32-session.sh ctest --preset windows-i686

# The same source for x86_64, whose tests run under Wine on a private X server.
cmake --preset windows-x86_64 >/dev/null
cmake --build --preset windows-x86_64
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  scripts/wine-session.sh ctest --preset windows-x86_64
