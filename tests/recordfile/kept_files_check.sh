#!/bin/bash
# Runs a window test program that keeps its database files in the folder KD_TREE_FILES names, then reads
# those files with a check script built on the independent record reader. WINEPREFIX comes from the
# caller (scripts/lib/wine.sh).
#   kept_files_check.sh TEST_EXE CHECK_SCRIPT [GTEST_FILTER [CHECK_ARGUMENTS...]]
set -euo pipefail
exe=$1
check=$2
filter=${3:-*}
shift $(($# < 3 ? $# : 3))
: "${WINEPREFIX:?WINEPREFIX is not set (scripts/lib/wine.sh wine_start)}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
KD_TREE_FILES=$(winepath -w "$dir") wine "$exe" --gtest_filter="$filter" </dev/null
python3 "$check" "$dir" "$@"
