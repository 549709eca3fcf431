#!/usr/bin/env bash
# Installs what the build needs, builds Kelvorn for Linux and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh linux
cmake --preset linux >/dev/null
cmake --build --preset linux --target kelvorn
exec build/linux/app/kelvorn
