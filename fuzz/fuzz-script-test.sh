#!/usr/bin/env bash
# scripts/fuzz as a contributor meets it on a clean clone: every target, briefly, over its
# seed and kept crash inputs, must pass; then a leak in our own code must still stop a
# target, whatever the suppressions of the libraries' leaks.
#   fuzz-script-test.sh SOURCE_DIR FUZZ_BUILD_DIR
set -euo pipefail
root="$1" build="$2"
export LESSON_FUZZ_BUILD="$build" LESSON_FUZZ_RUNS=200
"$root/scripts/fuzz" all 1

set +e
LESSON_FUZZ_LEAK_PROBE=1 "$root/scripts/fuzz" picture_emf 1 >"$build/leak-probe.txt" 2>&1
status=$?
set -e
log="$build/logs/picture_emf.log"
if [ $status -eq 0 ] || ! grep -q "LeakSanitizer: detected memory leaks" "$log" || ! grep -q leakProbe "$log"; then
  echo "FAIL: a leak in our own code was not reported (status $status)"
  cat "$build/leak-probe.txt"
  exit 1
fi
echo "a leak in our own code is still reported"
