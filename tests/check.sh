# Checks for the shell tests: `check WHAT EXPECTED ACTUAL` reports and counts, `report` prints
# the tally and fails when anything did.
passes=0
failures=0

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
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
