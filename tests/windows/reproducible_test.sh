#!/usr/bin/env bash
# The shipped Kelvorn.exe is made of its source alone: built again in another folder, without
# the tests and benchmarks, it has the same bytes. Nothing of the build's time or place, and
# nothing of what the tests bring into the build, gets into it.
#   reproducible_test.sh path/to/Kelvorn.exe FOLDER    (FOLDER: where to build it again)
set -euo pipefail
exe=$1
again=$2
source "$(dirname "$0")/../check.sh"
source_dir=$(dirname "$0")/../..

cmake -S "$source_dir" --preset windows-i686 -B "$again" -DKELVORN_TESTS=OFF \
  -DKELVORN_BENCHMARKS=OFF >/dev/null
cmake --build "$again" --target kelvorn -j2 >/dev/null
check "built again elsewhere without tests, the same bytes" "same" \
  "$(cmp -s "$exe" "$again/app/Kelvorn.exe" && echo same || echo differs)"
report
