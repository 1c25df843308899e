#!/usr/bin/env python3
"""Checks the alarm/warning line the client's user added on the spectrum before saving a point comment,
with the independent record reader: the spectrum type ("Plant D", "Gearbox 4", "Input shaft", the first
type of code 8) keeps the lines it held and holds one more, active, at a line frequency of its spectra
(1600 Hz in 400 lines: 4 Hz apart) with the alarm and warning levels of the current (newest) measurement's
amplitude there times the default factors 1.09 and 1.03; the point holds the new comment; the point, machine
and plant differ at most in their alarm and warning counters besides that; every other record is byte for
byte as it was.

Stored list: u32 count, then per line a tagged frequency, alarm and warning level (a 0 byte and an IEEE
double each), u8 flags (bit 0 active) and the name with its NUL.

Command line: client_e2e_fftlines_check.py BEFORE AFTER COMMENT
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402

NAMES = ("Plant D", "Gearbox 4", "Input shaft")
ALARM_FACTOR, WARNING_FACTOR = 1.09, 1.03
SPACING, LINES = 4.0, 400


def lines_parse(block):
    if len(block) < 4:
        return []
    count, = struct.unpack_from("<I", block, 0)
    at, out = 4, []
    for _ in range(count):
        values = []
        for _ in range(3):
            if block[at] != 0:
                raise AssertionError("a double without its 0 tag at byte %d" % at)
            values.append(struct.unpack_from("<d", block, at + 1)[0])
            at += 9
        flags = block[at]
        end = block.index(b"\x00", at + 1)
        out.append({"frequency": values[0], "alarm": values[1], "warning": values[2], "flags": flags,
                    "name": block[at + 1:end].decode("latin-1")})
        at = end + 1
    assert at == len(block), "%d bytes after the lines" % (len(block) - at)
    return out


def main(argv):
    before = rr.RecordFile(argv[1])
    after = rr.RecordFile(argv[2])
    point = after.find(*NAMES)
    spectrum = after.find(*NAMES, 8)
    old = before.parse(before.by_id[spectrum.record_id])
    new = after.parse(spectrum)
    # The type's own lines stay as they were; the one line added is the only other.
    kept = lines_parse(old["alert_block"])
    lines = lines_parse(new["alert_block"])
    added = list(lines)
    for line in kept:
        assert line in added, "line %r lost: %r" % (line, lines)
        added.remove(line)
    assert len(added) == 1, "lines added: %r" % added
    line = added[0]
    assert line["flags"] & 1, "the line is not active"
    index = round(line["frequency"] / SPACING) - 1
    assert 0 <= index < LINES and abs(line["frequency"] - SPACING * (index + 1)) < 1e-9, line
    newest = max((after.parse(m) for m in after.children(spectrum, rr.KIND_MEASUREMENT)),
                 key=lambda m: (m["date"], m["time"]))
    amplitude, = struct.unpack_from("<f", newest["raw"], 27 + 4 * index)
    for key, factor in (("alarm", ALARM_FACTOR), ("warning", WARNING_FACTOR)):
        expected = amplitude * factor
        assert abs(line[key] - expected) <= 1e-9 * max(1.0, abs(expected)), \
            "%s level %r, expected %r" % (key, line[key], expected)
    assert after.parse(point)["comment"] == argv[3], after.parse(point)["comment"]
    # The line may put measurements in alarm or warning: the counters of the type's locations follow.
    plant = after.find(NAMES[0])
    machine = after.find(*NAMES[:2])
    for record, free in ((point, ("comment", "counters")), (machine, ("counters",)), (plant, ("counters",))):
        old_fields = before.parse(before.by_id[record.record_id])
        new_fields = after.parse(record)
        for key in old_fields:
            assert key in free or old_fields[key] == new_fields[key], "%s of %s changed" % (key, new_fields["name"])
    changed = {plant.record_id, machine.record_id, point.record_id, spectrum.record_id}
    assert before.bytes_outside(changed) == after.bytes_outside(changed), \
        "a record other than the spectrum type's and its locations' changed"
    print("line at %.2f Hz (alarm %.4f, warning %.4f) in record %d, the comment in record %d" %
          (line["frequency"], line["alarm"], line["warning"], spectrum.record_id, point.record_id))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
