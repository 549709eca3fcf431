#!/usr/bin/env bash
# The random user's long run on every backend: GTK under AddressSanitizer and
# UndefinedBehaviorSanitizer, the x86_64 build under Wine and the shipped i686 build under
# 32-bit Wine, each on a private X server, one after the other. Run scripts/test.sh first,
# which builds them. A failing run writes its cut-down steps to random-user-failure.txt in
# build/random-user/BACKEND, for KELVORN_RANDOM_USER_REPLAY.
#   random-user.sh [STEPS] [SEED]    (100000 and 1 unless given)
set -uo pipefail
cd "$(dirname "$0")/.."
export KELVORN_RANDOM_USER_STEPS=${1:-100000}
export KELVORN_RANDOM_USER_SEED=${2:-1}
clone=$(pwd)
x_server=(xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset")

run() {
  local backend=$1
  shift
  mkdir -p "build/random-user/$backend"
  local started=$SECONDS
  if (cd "build/random-user/$backend" && "$@" >log.txt 2>&1); then
    result=passed
  else
    result="FAILED, see build/random-user/$backend/log.txt"
  fi
  echo "$backend: $KELVORN_RANDOM_USER_STEPS steps of seed $KELVORN_RANDOM_USER_SEED in $((SECONDS - started)) s, $result"
}

run gtk-sanitized "${x_server[@]}" "$clone/build/linux-sanitize/tests/random_user_tests"
run wine-x86_64 "${x_server[@]}" "$clone/scripts/wine-session.sh" "$clone/scripts/wine-run.sh" \
  "$clone/build/windows-x86_64/tests/random_user_tests.exe"
run wine-i686 "${x_server[@]}" "$clone/scripts/wine32-session.sh" "$clone/scripts/wine-run.sh" \
  "$clone/build/windows-i686/tests/random_user_tests.exe"
