# Sourced by the scripts: where their logs are, and the warning check of a build log.
#   log_name FILE            the log's path relative to the working directory when it lies below it
#   log_warnings_none FILE   0 when the log holds no compiler or linker warning; else lists them, 1
#   log_failed_tests DIR     names every test that failed in the last ctest run of the build tree DIR,
#                            with the log that holds its output

log_name() {
  local file=$1 here
  here=$(pwd)
  case "$file" in
    "$here"/*) printf '%s\n' "${file#"$here"/}" ;;
    *) printf '%s\n' "$file" ;;
  esac
}

log_warnings_none() {
  local file=$1 found
  found=$(grep -E '(^|[: ])warning[: ]' "$file" | grep -v -E '^-- |CMake Warning' || true)
  [ -z "$found" ] && return 0
  echo "warnings in $(log_name "$file"):"
  printf '%s\n' "$found" | head -n 40
  return 1
}

log_failed_tests() {
  local dir=$1 name
  local failed="$dir/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] || return 0
  while IFS=: read -r _ name; do
    [ -n "$name" ] && echo "failed: $name (log: $(log_name "$dir/Testing/Temporary/LastTest.log"))"
  done <"$failed"
}
