#!/usr/bin/env python3
"""What the scalar views' window test kept, read with the independent record reader.

Usage: meascalar_files_check.py FOLDER

- Space on the acceleration trend toggled the evaluation of one measurement and the node switch wrote
  the type back: its display-flag bytes are the ones it had (missing bytes count as checked and
  evaluated) with bit 1 of that measurement's byte toggled; every other field of the type and every
  other record of the file are what they were.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402

CHECKED_EVALUATED = 3
EVALUATED = 2


def check(ok, message, failures):
    if not ok:
        failures.append(message)


def measurements(rf, type_record):
    return [r for r in rf.children(type_record) if r.kind == rr.KIND_MEASUREMENT]


def space_check(read, failures):
    before = rr.RecordFile(read("space-before.db"))
    after = rr.RecordFile(read("space-after.db"))
    entry = int(read("space.txt").split()[0])
    names = ("Plant C", "Pump 3", "Drive end", 0)
    tb = before.find(*names)
    ta = after.find(*names)
    n = len(measurements(after, ta))
    old = before.parse(tb)["display_flags"] or b""
    new = after.parse(ta)["display_flags"] or b""
    expected = bytearray(old[i] if i < len(old) else CHECKED_EVALUATED for i in range(n))
    expected[entry] ^= EVALUATED
    check(bytes(new[:n]) == bytes(expected), "display flags %r, expected %r" % (bytes(new[:n]), bytes(expected)),
          failures)
    fb = before.parse(tb)
    fa = after.parse(ta)
    for key in fb:
        if key != "display_flags":
            check(fb[key] == fa[key], "the type's %s changed" % key, failures)
    check(before.bytes_outside({tb.record_id}) == after.bytes_outside({ta.record_id}),
          "records other than the type changed", failures)


def main(argv):
    folder = argv[1]

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    failures = []
    space_check(read, failures)
    for f in failures:
        print("FAIL:", f)
    print("%s: %d failures" % (os.path.basename(argv[0]), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
