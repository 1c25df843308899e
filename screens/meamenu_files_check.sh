#!/bin/bash
# Runs the tree toolbars' window tests that keep their database files, then reads those files with the
# independent record reader (meamenu_files_check.py). WINEPREFIX comes from the caller
# (scripts/lib/wine.sh).
#   meamenu_files_check.sh TEST_EXE
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?WINEPREFIX is not set (scripts/lib/wine.sh wine_start)}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
KD_TREE_FILES=$(winepath -w "$dir") wine "$exe" \
  --gtest_filter='ToolbarTest.AMachineCopiedByCtrlCAndPastedIntoAnotherDatabase:ToolbarTest.CtrlEOnADatabaseRenamesItInBothTrees' \
  </dev/null
python3 "$here/meamenu_files_check.py" "$dir"
