#!/usr/bin/env python3
"""The database files the editors' window tests kept, read with the independent record reader.

Usage: editors_files_check.py FOLDER location|type|bearing

location:
- inserted.db: a machine typed with 17 characters under Plant A stored with its first 16 and the
  machine bit, a point below it with the point bit, a group of 40 characters under the root, whole;
  none of them marked as transmitted.
- dated.db: every measurement type below Pump 1 carries the start date 2024-03-05, every other none.
- bearings.db: Drive end's bearing set with the third pair made the first.
type:
- fft.db: the FFT type below Drive end with range 6.4 kHz (code 9), 16 averages (u16 at byte 6) and two
  channels (byte 13) in its 14 parameter bytes.
- velocity.db: a third measurement type below Plant A / Pump 1 / Drive end of code 1 (velocity), its
  channel 0 limits {1000.5, 7.25} at bytes 0 and 8 of its alert block and the other channels unset,
  its parameter byte 0 (the filter) 0, its start date 2025-01-31, its counters 0; no transmission mark.
bearing:
- attached.db: Drive end's bearing set holds the one pair attached from the catalogue, "Abc:NU 210".
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402


def location_check(folder, check):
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


def type_check(folder, check):
    rf = rr.RecordFile(os.path.join(folder, "velocity.db"))
    drive = rf.find("Plant A", "Pump 1", "Drive end")
    types = rf.children(drive, rr.KIND_TYPE)
    check(len(types) == 3, "three types below Drive end, not %d" % len(types))
    new = types[-1]
    t = rf.parse(new)
    check(t["type_code"] == 1, "type code %d" % t["type_code"])
    block = t["alert_block"]
    check(len(block) >= 48, "alert block of %d bytes" % len(block))
    if len(block) >= 48:
        check(struct.unpack_from("<dd", block, 0) == (1000.5, 7.25), "channel 0 %r" % (struct.unpack_from("<dd", block, 0),))
        check(block[16:48] == bytes(32), "channels 1 and 2 unset")
    check(len(t["params"]) >= 1 and t["params"][0] == 0, "parameters %r" % t["params"])
    check(t["defined_date"] == (2025, 1, 31), "date %r" % (t["defined_date"],))
    check(t["counters"] == [0, 0, 0], "counters %r" % t["counters"])
    check(not new.transmission and not new.removed, "header flags %#x bits %#x" % (new.flags, new.app_bits))

    rf = rr.RecordFile(os.path.join(folder, "fft.db"))
    t = rf.parse(rf.children(rf.find("Plant A", "Pump 1", "Drive end"), rr.KIND_TYPE)[-1])
    params = t["params"]
    check(t["type_code"] == 8 and len(params) == 14, "FFT type %d with %d parameter bytes" % (t["type_code"], len(params)))
    if len(params) == 14:
        check(params[2] == 9, "range code %d, not 9 (6.4 kHz)" % params[2])
        check(struct.unpack_from("<H", params, 6)[0] == 16, "averages %r" % (struct.unpack_from("<H", params, 6),))
        check(params[13] == 2, "channels %d" % params[13])


def bearing_check(folder, check):
    rf = rr.RecordFile(os.path.join(folder, "attached.db"))
    drive = rf.parse(rf.find("Plant A", "Pump 1", "Drive end"))
    check(drive["bearings"] == ["Abc:NU 210"], "bearings %r" % drive["bearings"])


def main(folder, which):
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    {"location": location_check, "type": type_check, "bearing": bearing_check}[which](folder, check)
    for f in failures:
        print("FAIL: " + f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
