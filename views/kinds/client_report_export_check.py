#!/usr/bin/env python3
"""Checks the clipboard export of the client's report (Velocity RMS of the whole sample database) against
the measurement database.

The expected text is recomputed from the file by the independent record reader: every machine below the
database's top in file order, its points as columns, one line per day (ascending) of the velocity RMS of
the model 613 overall records (an IEEE single at raw byte 17, dated by the collector's BCD stamp at raw
bytes 4 to 9), the first value of a day kept, values with four decimals and a blank between digit
groups; a machine without values leaves no table. The clipboard's text is read with the csv module (tab
dialect) and compared field by field.

Command line: client_report_export_check.py EXPORT_TEXT DATABASE
"""

import csv
import io
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader  # noqa: E402

VELOCITY = 1
QUANTITY = "Velocity RMS [mm/s]"


def bcd(b):
    return (b >> 4) * 10 + (b & 0x0F)


def stamp_date(raw):
    return (2000 + bcd(raw[9]), bcd(raw[8]) + 1, bcd(raw[7]) + 1)


def value_text(v):
    return "{:,.4f}".format(v).replace(",", " ")


def machines(rf, node, out):
    for child in rf.children(node, recordreader.KIND_LOCATION):
        if child.level == 1:
            out.append(child)
        elif child.level == 0:
            machines(rf, child, out)
    return out


def expected_rows(rf):
    rows = []
    for machine in machines(rf, rf.roots()[0], []):
        points = rf.children(machine, recordreader.KIND_LOCATION)
        days = {}
        for column, point in enumerate(points):
            for mtype in rf.children(point, recordreader.KIND_TYPE):
                if rf.parse(mtype)["type_code"] != VELOCITY:
                    continue
                for m in rf.children(mtype, recordreader.KIND_MEASUREMENT):
                    fields = rf.parse(m)
                    if fields["device_kind"] != ord("A"):
                        continue
                    raw = fields["raw"]
                    line = days.setdefault(stamp_date(raw), {})
                    line.setdefault(column, value_text(struct.unpack_from("<f", raw, 17)[0]))
        if not days:
            continue
        rows.append([rf.parse(machine)["name"]])
        rows.append(["Date", "Measurement points"] + [rf.parse(p)["name"] for p in points] + [""])
        for day in sorted(days):
            line = days[day]
            last = max(line)
            rows.append(["%04d-%02d-%02d" % day, QUANTITY] + [line.get(c, "") for c in range(last + 1)])
    return rows


def main(argv):
    text_path, database = argv[1], argv[2]
    with open(text_path, "rb") as f:
        text = f.read().decode("latin-1")
    assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "lines not ended by CR LF"
    got = [r for r in csv.reader(io.StringIO(text.replace("\r\n", "\n")), dialect="excel-tab")]
    want = expected_rows(recordreader.RecordFile(database))
    assert len(got) == len(want), (len(got), len(want))
    for n, (g, w) in enumerate(zip(got, want)):
        assert g == w, "line %d: %r against %r" % (n + 1, g, w)
    print("export matches the database: %d lines, %d data lines" % (len(got), sum(1 for r in got if r[0][:2] == "20")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
