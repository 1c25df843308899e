# Sourced by scripts/test: sums the GoogleTest XML reports of one ctest run.
#   count_results RESULTS_DIR CTEST_BUILD_DIR  -> sets KD_PASSED, KD_FAILED
# A test executable that failed without reporting a failing case (a crash,
# a sanitizer abort) counts as one failure.
attr() { printf '%s\n' "$1" | sed -n "s/.* $2=\"\([0-9]*\)\".*/\1/p" | grep . || echo 0; }

count_results() {
  local dir=$1 build=$2
  KD_PASSED=0
  KD_FAILED=0
  local f tests failures disabled skipped
  for f in "$dir"/*.xml; do
    [ -e "$f" ] || continue
    head=$(grep -m1 '<testsuites ' "$f")
    tests=$(attr "$head" tests)
    failures=$(attr "$head" failures)
    disabled=$(attr "$head" disabled)
    skipped=$(grep -c 'result="skipped"' "$f" || true)
    KD_PASSED=$((KD_PASSED + tests - failures - disabled - skipped))
    KD_FAILED=$((KD_FAILED + failures))
  done
  local log="$build/Testing/Temporary/LastTestsFailed.log" name xml
  if [ -f "$log" ]; then
    while IFS=: read -r _ name; do
      [ -n "$name" ] || continue
      xml="$dir/$name.xml"
      if [ ! -f "$xml" ] || grep -q '<testsuites tests="[0-9]*" failures="0"' "$xml"; then
        KD_FAILED=$((KD_FAILED + 1))
      fi
    done <"$log"
  fi
}
