# Sourced by scripts/test: sums the GoogleTest XML reports of one ctest run.
#   count_results RESULTS_DIR CTEST_BUILD_DIR  -> sets KD_PASSED, KD_FAILED
# A test executable that failed without reporting a failing case (a crash,
# a sanitizer abort) counts as one failure.
count_results() {
  local dir=$1 build=$2
  KD_PASSED=0
  KD_FAILED=0
  local f tests failures disabled skipped
  for f in "$dir"/*.xml; do
    [ -e "$f" ] || continue
    tests=$(grep -m1 -o '<testsuites tests="[0-9]*"' "$f" | grep -o '[0-9]*' || echo 0)
    failures=$(grep -m1 -o '<testsuites tests="[0-9]*" failures="[0-9]*"' "$f" | grep -o '[0-9]*"$' | tr -d '"' || echo 0)
    disabled=$(grep -m1 -o '<testsuites[^>]* disabled="[0-9]*"' "$f" | grep -o 'disabled="[0-9]*"' | grep -o '[0-9]*' || echo 0)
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
