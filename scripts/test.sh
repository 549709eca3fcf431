#!/usr/bin/env bash
# Installs what the builds need, builds everything and runs every test. The window tests run
# on a private X server, so that they neither need nor disturb a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh linux
cmake --preset linux >/dev/null
cmake --build --preset linux
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --preset linux
