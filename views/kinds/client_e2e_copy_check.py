#!/usr/bin/env python3
"""Checks the text the client's Copy put on the clipboard against the measurement database.

The text is read with Python's csv module (tab dialect); the values of the current measurement, the
newest of the sample's velocity type, are read from the file by the independent record reader. With
VALUE_TEXT, the text a click on the first value cell of that measurement's row put on the clipboard:
one field, its RMS.

Command line: client_e2e_copy_check.py COPY_TEXT DATABASE [VALUE_TEXT]
"""

import csv
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader  # noqa: E402


def number(text):
    return float(text.replace(" ", "").replace(",", "."))


def main(argv):
    copy_path, database = argv[1], argv[2]
    with open(copy_path, newline="", encoding="latin-1") as f:
        rows = [r for r in csv.reader(f, dialect="excel-tab") if r]
    rf = recordreader.RecordFile(database)
    velocity = rf.find("Plant C", "Pump 3", "Drive end", 1)
    measurements = rf.children(velocity, recordreader.KIND_MEASUREMENT)
    newest = rf.parse(measurements[-1])["raw"]
    expected = struct.unpack_from("<fff", newest, 17)  # RMS, peak, peak-to-peak
    header = rows[0]
    assert header[0] == str(len(measurements)), header
    columns = []
    for name in ("RMS", "P-K", "P-P"):
        found = [i for i, h in enumerate(header) if h.startswith(name)]
        assert found, "no %s column in %r" % (name, header)
        columns.append(found[0])
    values = [r for r in rows[1:] if r[0] == str(len(measurements))]
    assert len(values) == 1, rows
    for column, want in zip(columns, expected):
        got = number(values[0][column])
        assert abs(got - want) <= 0.0005 + 1e-6 * abs(want), (header[column], got, want)
    print("copy text matches the newest measurement:", [values[0][c] for c in columns])
    if len(argv) > 3:
        with open(argv[3], newline="", encoding="latin-1") as f:
            cells = list(csv.reader(f, dialect="excel-tab"))
        assert len(cells) == 1 and len(cells[0]) == 1, cells
        got = number(cells[0][0])
        assert abs(got - expected[0]) <= 0.0005 + 1e-6 * abs(expected[0]), (cells, expected[0])
        print("value click gives the newest measurement's RMS:", cells[0][0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
