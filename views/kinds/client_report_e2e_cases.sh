#!/usr/bin/env bash
# The client's report end-to-end test with its check from outside Wine: the test leaves the exported
# clipboard text and the database in a folder; the independent record reader recomputes the export.
#   client_report_e2e_cases.sh TEST.exe
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
KD_E2E_OUT=$(winepath -w "$out") wine "$1" --gtest_filter='ClientReportEndToEnd.*'
/usr/bin/python3 "$here/client_report_export_check.py" "$out/export.txt" "$out/Measurements.db"
