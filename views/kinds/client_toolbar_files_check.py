#!/usr/bin/env python3
"""The database files the client program's toolbar end-to-end test kept, read with the independent record
reader.

Usage: client_toolbar_files_check.py FOLDER

- Pump 1 of the route database copied by Ctrl+C and pasted by Ctrl+V onto Plant C of the sample
  measurement database, which was then saved: Plant C gained exactly the machine's live locations and
  measurement types, no measurement, every counter 0, no display flag and no transmission mark.
- Plant C's machine deleted by Del (No first, then Yes) and saved: no record of the machine and its
  subtree stays live (the save leaves flagged records out), and Plant C's counters are lowered by the
  machine's.
- The measurement database renamed by Ctrl+E and saved: field 1 of both property records carries the name.
- Plant C's first machine renamed by Ctrl+E in the location editor to a name of 17 characters and saved:
  the record keeps its id and its machine bit and carries the first 16 characters.
- Northwind 6205 attached from the catalogue pane to the point Input shaft of Plant D and saved: the
  point's bearing set is that one pair.
- A group Plant E inserted under the measurement database by the toolbar's Insert, a machine typed with a
  name of 17 characters under it and a point Motor side under the machine, saved: three new live location
  records, each in the chain its parent owns, with the level bits of a group, a machine and a point, the
  machine's name its first 16 characters; no other record changed.
- A velocity type inserted under the point Input shaft of Plant D with the first channel's alarm 12.5 and
  warning 7.25, saved: one new live type record in the point's chain, type code 1, the alarm at offset 0
  and the warning at offset 8 of its alert-limit block (f64, little-endian), the other channels unset.
- "Beginning from" 2024-03-05 given to Plant C's first machine and saved: every live measurement type below
  the machine carries the date, every other type keeps its own, and nothing else of the file changed.
In each no other record of the measurement database changed, and the route database is byte for byte what
it was.
"""

import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "recordfile"))
sys.path.insert(0, os.path.join(here, "..", "..", "screens", "commands"))
import recordreader as rr  # noqa: E402
from meamenu_files_check import check, plain_paste_check, rename_check, report, subtree  # noqa: E402


def delete_check(read, failures):
    before = rr.RecordFile(read("delete-second-before.db"))
    after = rr.RecordFile(read("delete-second-after.db"))
    group = before.find("Plant C")
    machine = before.children(group)[0]
    ids = {machine.record_id} | {r.record_id for r in subtree(before, machine) if not r.removed}
    now = {r.record_id: r for r in after.records}
    # The save writes the live records only: a flagged record may be gone from the file, none stays live.
    live = sorted(i for i in ids if i in now and not now[i].removed)
    check(not live, "records of the deleted machine still live: %s" % live, failures)
    lowered = [b - a for b, a in zip(before.parse(group)["counters"], after.parse(now[group.record_id])["counters"])]
    check(lowered == list(before.parse(machine)["counters"]),
          "Plant C lowered by %s, the machine held %s" % (lowered, before.parse(machine)["counters"]), failures)
    changed = ids | {group.record_id}
    check(after.bytes_outside(changed) == before.bytes_outside(changed),
          "other records of the measurement database changed by the deletion", failures)


def machine_check(read, failures):
    before = rr.RecordFile(read("machine-second-before.db"))
    after = rr.RecordFile(read("machine-second-after.db"))
    machine = before.children(before.find("Plant C"), rr.KIND_LOCATION)[0]
    renamed = after.by_id.get(machine.record_id)
    check(renamed is not None and after.parse(renamed)["name"] == "Circulation pump",
          "the machine's name %r" % (after.parse(renamed)["name"] if renamed else None), failures)
    check(renamed is not None and renamed.app_bits & 7 == 2, "the machine's level bits", failures)
    check(after.bytes_outside({machine.record_id}) == before.bytes_outside({machine.record_id}),
          "other records of the measurement database changed by the rename", failures)


def attach_check(read, failures):
    before = rr.RecordFile(read("attach-second-before.db"))
    after = rr.RecordFile(read("attach-second-after.db"))
    point = before.find("Plant D", "Gearbox 4", "Input shaft")
    check(point is not None, "no point Input shaft", failures)
    if point is None:
        return
    attached = after.by_id.get(point.record_id)
    bearings = after.parse(attached)["bearings"] if attached else None
    check(bearings == ["Northwind:6205"], "the point's bearing set %r" % (bearings,), failures)
    check(after.bytes_outside({point.record_id}) == before.bytes_outside({point.record_id}),
          "other records of the measurement database changed by the attach", failures)


def insert_check(read, failures):
    before = rr.RecordFile(read("insert-second-before.db"))
    after = rr.RecordFile(read("insert-second-after.db"))
    old = {r.record_id for r in before.records}
    new = [r for r in after.records if r.record_id not in old]
    check(len(new) == 3, "%d new records, 3 inserted" % len(new), failures)
    parent = after.roots()[0]
    for name, level in (("Plant E", 0), ("Circulation pump", 1), ("Motor side", 2)):
        found = [r for r in after.children(parent, rr.KIND_LOCATION) if after.parse(r)["name"] == name]
        check(len(found) == 1, "%r under record %d: %d found" % (name, parent.record_id, len(found)), failures)
        if len(found) != 1:
            return
        check(found[0].level == level and found[0].record_id not in old,
              "%r: level %d, new %s" % (name, found[0].level, found[0].record_id not in old), failures)
        parent = found[0]
    check(after.bytes_outside({r.record_id for r in new}) == before.bytes_outside(set()),
          "other records of the measurement database changed by the inserts", failures)


def velocity_check(read, failures):
    before = rr.RecordFile(read("velocity-second-before.db"))
    after = rr.RecordFile(read("velocity-second-after.db"))
    old = {r.record_id for r in before.records}
    new = [r for r in after.records if r.record_id not in old]
    point = after.find("Plant D", "Gearbox 4", "Input shaft")
    check(len(new) == 1 and new[0].kind == rr.KIND_TYPE and new[0].chain == point.own_chain and not new[0].removed,
          "new records %r, one type under Input shaft inserted" % new, failures)
    if len(new) != 1 or new[0].kind != rr.KIND_TYPE:
        return
    fields = after.parse(new[0])
    block = fields["alert_block"]
    check(fields["type_code"] == 1, "type code %d" % fields["type_code"], failures)
    check(len(block) >= 48 and struct.unpack_from("<dd", block, 0) == (12.5, 7.25),
          "alarm and warning at 0 and 8: %s" % block[:16].hex(), failures)
    check(len(block) >= 48 and struct.unpack_from("<4d", block, 16) == (0.0,) * 4,
          "the other channels' limits: %s" % block[16:48].hex(), failures)
    check(after.bytes_outside({new[0].record_id}) == before.bytes_outside(set()),
          "other records of the measurement database changed by the insert", failures)


def dated_check(read, failures):
    before = rr.RecordFile(read("dated-second-before.db"))
    after = rr.RecordFile(read("dated-second-after.db"))
    machine = before.children(before.find("Plant C"), rr.KIND_LOCATION)[0]
    below = {r.record_id for r in subtree(before, machine) if r.kind == rr.KIND_TYPE and not r.removed}
    check(below, "no measurement type below the machine", failures)
    for r in before.records:
        if r.kind != rr.KIND_TYPE or r.removed:
            continue
        now = after.by_id.get(r.record_id)
        want = (2024, 3, 5) if r.record_id in below else before.parse(r)["defined_date"]
        got = after.parse(now)["defined_date"] if now else None
        check(got == want, "type %d: date %r, %r expected" % (r.record_id, got, want), failures)
    check(after.bytes_outside(below) == before.bytes_outside(below),
          "other records of the measurement database changed by the date", failures)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    failures = []

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    for case in ("paste", "delete"):
        check(read(case + "-first-before.db") == read(case + "-first-after.db"),
              "the route database changed (%s)" % case, failures)
    source = rr.RecordFile(read("paste-first-before.db"))
    before = rr.RecordFile(read("paste-second-before.db"))
    after = rr.RecordFile(read("paste-second-after.db"))
    plain_paste_check(source, source.find("Plant A", "Pump 1"), before, after, "Plant C", failures)
    old_ids = {r.record_id for r in before.records}
    new = {r.record_id for r in after.records if r.record_id not in old_ids}
    check(after.bytes_outside(new) == before.bytes_outside(new), "other records of the measurement database changed",
          failures)
    delete_check(read, failures)
    check(read("rename-first-before.db") == read("rename-first-after.db"), "the route database changed (rename)",
          failures)
    rename_check(folder, failures, "rename-second-before.db", "rename-second-after.db")
    check(read("machine-first-before.db") == read("machine-first-after.db"), "the route database changed (machine)",
          failures)
    machine_check(read, failures)
    check(read("attach-first-before.db") == read("attach-first-after.db"), "the route database changed (attach)",
          failures)
    attach_check(read, failures)
    check(read("insert-first-before.db") == read("insert-first-after.db"), "the route database changed (insert)",
          failures)
    insert_check(read, failures)
    check(read("velocity-first-before.db") == read("velocity-first-after.db"),
          "the route database changed (velocity)", failures)
    velocity_check(read, failures)
    check(read("dated-first-before.db") == read("dated-first-after.db"), "the route database changed (dated)",
          failures)
    dated_check(read, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
