#!/usr/bin/env python3
"""The database files the location editor's window tests kept, read with the independent record reader.

Usage: locationedit_files_check.py FOLDER

- inserted.db: a machine typed with 17 characters under Plant A stored with its first 16 and the
  machine bit, a point below it with the point bit, a group of 40 characters under the root, whole;
  none of them marked as transmitted.
- dated.db: every measurement type below Pump 1 carries the start date 2024-03-05, every other none.
- bearings.db: Drive end's bearing set with the third pair made the first.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402


def main(folder):
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    rf = rr.RecordFile(os.path.join(folder, "inserted.db"))
    machine = rf.find("Plant A", "Circulation pump")
    check(machine.app_bits & 7 == 2 and not machine.transmission, "machine bits %#x" % machine.app_bits)
    point = rf.find("Plant A", "Circulation pump", "Motor side")
    check(point.app_bits & 7 == 4 and not point.transmission, "point bits %#x" % point.app_bits)
    group = rf.find("Water treatment plant, north building 12")
    check(group.app_bits & 7 == 1, "group bits %#x" % group.app_bits)
    check(rf.parent(group).kind == rr.KIND_PROPERTY, "the group stands under the root")

    rf = rr.RecordFile(os.path.join(folder, "dated.db"))
    pump = rf.find("Plant A", "Pump 1")
    below = set()
    for p in rf.children(pump):
        for t in rf.children(p, rr.KIND_TYPE):
            below.add(t.record_id)
    check(len(below) == 4, "four types below Pump 1, not %d" % len(below))
    for r in rf.records:
        if r.kind != rr.KIND_TYPE or r.removed:
            continue
        date = rf.parse(r)["defined_date"]
        expected = (2024, 3, 5) if r.record_id in below else (0, 0, 0)
        check(date == expected, "type %d dated %r, not %r" % (r.record_id, date, expected))

    rf = rr.RecordFile(os.path.join(folder, "bearings.db"))
    drive = rf.parse(rf.find("Plant A", "Pump 1", "Drive end"))
    check(drive["bearings"] == ["XYZ:NU 210", "Abc:6306", "ABC:6205"], "bearings %r" % drive["bearings"])

    for f in failures:
        print("FAIL: " + f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
