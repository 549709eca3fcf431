#!/usr/bin/env bash
# Builds Kelvorn for Linux and runs its three benchmarks, the window ones on a private X
# server. Arguments go to the refresh benchmark (--stock-up-to N).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh linux
cmake --preset linux >/dev/null
cmake --build --preset linux

bin=build/linux/benchmarks
on_private_display() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
}

echo "== Encoder"
"$bin/encoder_benchmark" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false
echo
echo "== Refresh"
on_private_display "$bin/refresh_benchmark" "$@"
echo
echo "== Start-up"
on_private_display "$bin/startup_benchmark" "$bin/kelvorn_startup" "$bin/minimal_window" 21
