# Checks for the shell tests: `check WHAT EXPECTED ACTUAL` reports and counts, `report` prints
# the tally and fails when anything did.
passes=0
failures=0

# What the programs under test write on standard error, kept for report, which fails on any
# warning or critical warning of GLib, GTK, GDK, ATK or Pango: `"$kelvorn" 2> >(keep_errors) &`.
errors_kept=$(mktemp)
keep_errors() { tee -a "$errors_kept" >&2; }

check() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
    passes=$((passes + 1))
  else
    printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

report() {
  check "no warning of the toolkit on standard error" "" \
    "$(grep -E '(WARNING|CRITICAL) \*\*' "$errors_kept" | head -n 5)"
  rm -f "$errors_kept"
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# Prints the id of Kelvorn's window once it is shown (of process PID, when given); fails after
# 15 seconds without one, or after TENTHS tenths of a second: `kelvorn_window [PID [TENTHS]]`.
kelvorn_window() {
  local found
  for _ in $(seq "${2:-150}"); do
    if [ -n "${1:-}" ]; then
      found=$(xdotool search --all --onlyvisible --pid "$1" --name '^Kelvorn$' 2>/dev/null | head -n 1) || true
    else
      found=$(xdotool search --all --onlyvisible --name '^Kelvorn$' 2>/dev/null | head -n 1) || true
    fi
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# Re-runs the calling script on a session bus of its own, unless it has one, with the
# accessibility bridge on, as a desktop has them: `with_accessibility_bus "$@"`.
with_accessibility_bus() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$@"
  fi
  unset NO_AT_BRIDGE
}
