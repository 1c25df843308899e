#!/usr/bin/env python3
"""The files the client program's editors end-to-end test kept, read with the independent record reader
and Python's csv module.

Usage: client_editors_files_check.py FOLDER

- An FFT type inserted under the point Input shaft of Plant D with the range 6.4 kHz, 800 lines, the
  Hanning window and 16 averages, saved: one new live type record in the point's chain, type code 8,
  parameter bytes 2, 3 and 4 the codes 9, 7 and 1 and the u16 at byte 6 16; no other record changed.
- Input shaft's first FFT type, which holds live measurements while its measurement counter was set to 0,
  edited with a click on its type, its range and its channels and a new "Beginning from" 2024-06-01,
  saved: the counter really was 0 in the file the program opened, and the record keeps its type code and
  its parameter bytes (the block may lose trailing zeros past the kind's size) while its date is the one
  typed.
- An FFT type inserted in the route tree under Plant A / Pump 1 / Drive end of the route database with
  the same parameters, saved: one new live type record in that point's chain of the route part (below
  the second root), with the bytes entered; the measurement database byte for byte what it was.
- The catalogue with "ABC" and "Abc": after a refused duplicate and Remove answered No and then Yes on
  the one item "ABC", the file is the starting file without every line whose manufacturer is "abc" in
  any letter case, the other lines as they were and in their order.
In each no other record of a database changed, and the route database is what it was unless the case
edits it.
"""

import csv
import io
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "recordfile"))
sys.path.insert(0, os.path.join(here, "..", "..", "screens", "commands"))
import recordreader as rr  # noqa: E402
from meamenu_files_check import check, report  # noqa: E402

# The parameters entered: (byte, value) of the range, the lines and the window, and the averages' u16.
ENTERED = ((2, 9), (3, 7), (4, 1))
AVERAGES = 16


def fft_entered_check(fields, what, failures):
    params = fields["params"]
    check(fields["type_code"] == 8, "%s: type code %d" % (what, fields["type_code"]), failures)
    check(len(params) >= 8, "%s: a parameter block of %d bytes" % (what, len(params)), failures)
    if len(params) < 8:
        return
    got = tuple((at, params[at]) for at, _ in ENTERED)
    check(got == ENTERED, "%s: range, lines and window %r, %r entered" % (what, got, ENTERED), failures)
    averages, = struct.unpack_from("<H", params, 6)
    check(averages == AVERAGES, "%s: %d averages, %d entered" % (what, averages, AVERAGES), failures)


def new_type(before, after, below, what, failures):
    """The one new record of the file, checked to be a live type in the chain of the point given."""
    old = {r.record_id for r in before.records}
    new = [r for r in after.records if r.record_id not in old]
    check(len(new) == 1 and new[0].kind == rr.KIND_TYPE and new[0].chain == below.own_chain and not new[0].removed,
          "%s: new records %r, one type in chain %d inserted" % (what, new, below.own_chain), failures)
    if len(new) != 1 or new[0].kind != rr.KIND_TYPE:
        return None
    check(after.bytes_outside({new[0].record_id}) == before.bytes_outside(set()),
          "%s: other records changed by the insert" % what, failures)
    return new[0]


def fft_check(read, failures):
    before = rr.RecordFile(read("fft-second-before.db"))
    after = rr.RecordFile(read("fft-second-after.db"))
    record = new_type(before, after, after.find("Plant D", "Gearbox 4", "Input shaft"), "FFT", failures)
    if record is not None:
        fft_entered_check(after.parse(record), "FFT", failures)


def locked_check(read, failures):
    before = rr.RecordFile(read("locked-second-before.db"))
    after = rr.RecordFile(read("locked-second-after.db"))
    point = before.find("Plant D", "Gearbox 4", "Input shaft")
    types = [r for r in before.children(point, rr.KIND_TYPE) if before.parse(r)["type_code"] == 8]
    check(types, "no FFT type below Input shaft", failures)
    if not types:
        return
    locked = types[0]
    was = before.parse(locked)
    check(was["counters"][2] == 0, "the measurement counter the program opened: %d" % was["counters"][2], failures)
    check(before.children(locked, rr.KIND_MEASUREMENT), "the type holds no live measurement", failures)
    record = after.by_id.get(locked.record_id)
    check(record is not None and not record.removed, "the locked type is gone", failures)
    if record is None:
        return
    now = after.parse(record)
    check(now["type_code"] == was["type_code"], "type code %d, was %d" % (now["type_code"], was["type_code"]),
          failures)
    # The save writes the block at the kind's own size: bytes past it were zeros and may go.
    size = max(len(now["params"]), len(was["params"]))
    check(now["params"].ljust(size, b"\0") == was["params"].ljust(size, b"\0"),
          "parameters %s, were %s" % (now["params"].hex(), was["params"].hex()), failures)
    check(now["defined_date"] == (2024, 6, 1), "date %r" % (now["defined_date"],), failures)
    check(after.bytes_outside({locked.record_id}) == before.bytes_outside({locked.record_id}),
          "other records changed by the edit", failures)


def route_check(read, failures):
    check(read("route-second-before.db") == read("route-second-after.db"),
          "the measurement database changed (route)", failures)
    before = rr.RecordFile(read("route-first-before.db"))
    after = rr.RecordFile(read("route-first-after.db"))
    roots = after.roots()
    check(len(roots) >= 2, "the route database has %d roots" % len(roots), failures)
    if len(roots) < 2:
        return
    node = roots[1]
    for name in ("Plant A", "Pump 1", "Drive end"):
        found = [r for r in after.children(node, rr.KIND_LOCATION) if after.parse(r)["name"] == name]
        check(len(found) == 1, "%r in the route part: %d found" % (name, len(found)), failures)
        if len(found) != 1:
            return
        node = found[0]
    record = new_type(before, after, node, "route", failures)
    if record is not None:
        fft_entered_check(after.parse(record), "route", failures)


def catalogue_check(read, failures):
    def rows(name):
        return list(csv.reader(io.StringIO(read(name).decode("latin-1"), newline=""), delimiter="\t"))

    start = rows("catalogue-start.txt")
    after = rows("catalogue-after.txt")
    spellings = sorted({r[0] for r in start if r[0].lower() == "abc"})
    check(spellings == ["ABC", "Abc"], "the starting file's spellings of abc: %r" % spellings, failures)
    want = [r for r in start if r[0].lower() != "abc"]
    check(after == want, "the catalogue after the removal %r, %r expected" % (after, want), failures)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    failures = []

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    for case in ("fft", "locked", "catalogue"):
        check(read(case + "-first-before.db") == read(case + "-first-after.db"),
              "the route database changed (%s)" % case, failures)
    check(read("catalogue-second-before.db") == read("catalogue-second-after.db"),
          "the measurement database changed (catalogue)", failures)
    fft_check(read, failures)
    locked_check(read, failures)
    route_check(read, failures)
    catalogue_check(read, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
