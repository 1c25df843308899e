#!/usr/bin/env python3
"""Checks a removal and a comment edit made in the client against the database before and after, with the
independent record reader.

- The first measurement of the acceleration type under "Drive end" is gone (no live record of its id).
- Exactly one measurement carries the new comment; apart from it, its record is what it was.
- The type's display-flag bytes of the later measurements are kept (a missing byte counts as 3): each
  measurement's byte is the one it had.
- The measurement counters of the type and of the point, machine and group above it are one lower.
- Every record other than these is byte for byte as it was.

Command line: client_e2e_removal_check.py BEFORE AFTER COMMENT
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402

ACCELERATION = 0


def flag(flags, i):
    return flags[i] if flags is not None and i < len(flags) else 3


def main(argv):
    before = rr.RecordFile(argv[1])
    after = rr.RecordFile(argv[2])
    comment = argv[3]
    path = ("Plant C", "Pump 3", "Drive end")
    type_before = before.find(*path, ACCELERATION)
    type_after = after.find(*path, ACCELERATION)
    old = before.children(type_before, rr.KIND_MEASUREMENT)
    new = after.children(type_after, rr.KIND_MEASUREMENT)
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    removed = old[0]
    check([m.record_id for m in new] == [m.record_id for m in old[1:]],
          "the type's measurements after the removal are not the ones after the first")
    live = [r for r in after.records if r.record_id == removed.record_id and not r.removed]
    check(not live, "the removed measurement %d is still live" % removed.record_id)

    edited = [m for m in new if after.parse(m)["comment"] == comment]
    check(len(edited) == 1, "%d measurements carry the new comment" % len(edited))
    if edited:
        now = after.parse(edited[0])
        was = before.parse(before.by_id[edited[0].record_id])
        for field in ("device_type", "device_kind", "date", "zone", "time", "raw"):
            check(now[field] == was[field], "the edited measurement's %s changed" % field)

    fb = before.parse(type_before)
    fa = after.parse(type_after)
    for i in range(len(new)):
        check(flag(fa["display_flags"], i) == flag(fb["display_flags"], i + 1),
              "display-flag byte of measurement %d moved or changed" % new[i].record_id)
    check(fa["counters"][2] == fb["counters"][2] - 1,
          "type count %d -> %d" % (fb["counters"][2], fa["counters"][2]))
    check(fa["alert_block"] == fb["alert_block"], "the type's alert limits changed")
    changed = {removed.record_id, type_before.record_id}
    if edited:
        changed.add(edited[0].record_id)
    for depth in range(len(path), 0, -1):
        loc_b = before.find(*path[:depth])
        loc_a = after.find(*path[:depth])
        changed.add(loc_b.record_id)
        cb, ca = before.parse(loc_b)["counters"], after.parse(loc_a)["counters"]
        check(ca[2] == cb[2] - 1, "%s count %d -> %d" % (path[depth - 1], cb[2], ca[2]))
    check(before.bytes_outside(changed) == after.bytes_outside(changed), "other records changed")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("measurement %d removed, the comment in %d, flags and counters follow, nothing else changed" %
              (removed.record_id, edited[0].record_id))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
