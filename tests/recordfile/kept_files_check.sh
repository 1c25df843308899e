#!/bin/bash
# Runs a window test program that keeps its database files in the folder KD_TREE_FILES names, then reads
# those files with a check script built on the independent record reader. WINEPREFIX comes from the
# caller (scripts/lib/wine.sh). With GTEST_OUTPUT=xml:DIR/ the run writes its own report
# DIR/<program>-<check script>.xml, apart from the one the program's own run writes (a filtered run
# under the program's name would replace that report with its subset of the cases).
#   kept_files_check.sh TEST_EXE CHECK_SCRIPT [GTEST_FILTER [CHECK_ARGUMENTS...]]
set -euo pipefail
exe=$1
check=$2
filter=${3:-*}
shift $(($# < 3 ? $# : 3))
: "${WINEPREFIX:?WINEPREFIX is not set (scripts/lib/wine.sh wine_start)}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
report=()
case "${GTEST_OUTPUT:-}" in
  xml:*/) report=("--gtest_output=xml:${GTEST_OUTPUT#xml:}$(basename "$exe" .exe)-$(basename "$check" .py).xml") ;;
esac
KD_TREE_FILES=$(winepath -w "$dir") wine "$exe" --gtest_filter="$filter" "${report[@]}" </dev/null
python3 "$check" "$dir" "$@"
