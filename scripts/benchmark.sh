#!/usr/bin/env bash
# Builds Kelvorn and runs its benchmarks: the encoder (with and without its SSE2 paths), and on
# a private X server the refresh and start-up of the Linux window, then the refresh and start-up
# of the Windows window under Wine, x86_64 and the shipped i686 build. docs/benchmarks.md says
# what they measure and gives their figures.
# Arguments go to the Linux refresh benchmark (--stock-up-to N).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh linux windows
cmake --preset linux >/dev/null
cmake --build --preset linux
cmake --preset windows-x86_64 >/dev/null
cmake --build --preset windows-x86_64
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686

bin=build/linux/benchmarks
on_private_display() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
}
# A session bus, as a desktop has: without one GTK spends a quarter of a second at start-up
# looking for it, and the figures would measure that.
on_private_desktop() {
  on_private_display dbus-run-session -- "$@" 2>&1 |
    grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon'
}

echo "== Encoder"
"$bin/encoder_benchmark" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false
echo
echo "== Encoder without SSE2"
"$bin/portable_encoder_benchmark" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false
echo
echo "== Layout: a keystroke's new text against laying it out afresh"
"$bin/layout_benchmark" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_color=false
echo
echo "== Refresh, Linux"
on_private_desktop "$bin/refresh_benchmark" "$@"
echo
echo "== Start-up, Linux"
on_private_desktop "$bin/startup_benchmark" "$bin/kelvorn_startup" "$bin/minimal_window" 21
echo
echo "== Refresh, Windows (x86_64 under Wine)"
on_private_display scripts/wine-session.sh \
  scripts/wine-run.sh build/windows-x86_64/benchmarks/refresh_benchmark.exe
echo
echo "== Start-up, Windows (x86_64 under Wine)"
on_private_display scripts/wine-session.sh \
  scripts/wine-run.sh build/windows-x86_64/benchmarks/startup_benchmark.exe 11
echo
echo "== Refresh, Windows (i686 under 32-bit Wine, its code translated by qemu)"
on_private_display scripts/wine32-session.sh \
  scripts/wine-run.sh build/windows-i686/benchmarks/refresh_benchmark.exe
echo
echo "== Start-up, Windows (i686 under 32-bit Wine)"
on_private_display scripts/wine32-session.sh \
  scripts/wine-run.sh build/windows-i686/benchmarks/startup_benchmark.exe 11
