#!/bin/sh
# Runs the example commands of HACKING.md that start a test program, so that the guide's
# examples keep working: every line of a fenced block that runs `build/tests/...` is run with
# the build folder under test, and must pass at least one test.
#
#   run-examples.sh HACKING.md BUILD_DIR
set -eu
guide="$1"
build="$2"
examples=$(awk '/^```/ { inside = !inside; next } inside' "$guide" |
  grep -E '^(QT_QPA_PLATFORM=[a-z]+ )?build/tests/' || true)
if [ -z "$examples" ]; then
  echo "$guide has no example that runs a test program" >&2
  exit 1
fi
failed=0
printf '%s\n' "$examples" | {
  while IFS= read -r example; do
    command=$(printf '%s' "$example" | sed "s#build/tests/#$build/tests/#")
    if output=$(sh -c "$command" 2>&1); then
      # GoogleTest: "[  PASSED  ] 3 tests."; Qt Test: "Totals: 3 passed, 0 failed, ...".
      ran=$(printf '%s\n' "$output" | sed -n -e 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' \
        -e 's/^Totals: \([0-9]*\) passed.*/\1/p' | tail -n 1)
      if [ "${ran:-0}" -gt 0 ]; then
        echo "ok: $example ($ran passed)"
        continue
      fi
      echo "FAILED: $example ran no test" >&2
    else
      printf 'FAILED: %s\n%s\n' "$example" "$output" >&2
    fi
    failed=1
  done
  exit "$failed"
}
