#!/usr/bin/env bash
# The client's end-to-end test with its checks from outside Wine: the test leaves the texts of Copy and
# of a value click and the database (at the start, before and after a comment edit, before and after a
# removal and a measurement comment edit, before and after a saved warning level, the Copy of both phase
# types, and before and after a spectrum line added and a point comment saved) in a folder; Python's csv
# module, numpy and the independent record reader check them.
#   client_e2e_cases.sh TEST.exe
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
KD_E2E_OUT=$(winepath -w "$out") wine "$1" --gtest_filter='ClientEndToEnd.*'
python3 "$here/client_e2e_copy_check.py" "$out/copy.txt" "$out/Measurements.db" "$out/value.txt"
python3 "$here/client_e2e_comment_check.py" "$out/before.db" "$out/after.db" "bearing housing, sensor moved"
python3 "$here/client_e2e_removal_check.py" "$out/removal-before.db" "$out/removal-after.db" "probe cleaned, value checked"
python3 "$here/client_e2e_levels_check.py" "$out/levels-before.db" "$out/levels-after.db"
python3 "$here/client_e2e_phase_check.py" "$out/phase-one.txt" "$out/phase-two.txt" "$out/phase.db"
python3 "$here/client_e2e_fftlines_check.py" "$out/fftlines-before.db" "$out/fftlines-after.db" "bearing housing, gear mesh line"
