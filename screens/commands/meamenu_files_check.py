#!/usr/bin/env python3
"""The database files the tree toolbars' window tests kept, read with the independent record reader.

Usage: meamenu_files_check.py FOLDER

- A machine copied from the first database and pasted without measurements onto Plant B of the second:
  exactly its live locations and measurement types, no measurement, every counter 0, no display flag,
  no transmission mark. Pasted with measurements onto Plant A: its two live measurements, unmarked, and
  Plant A's counters grown by the machine's. Nothing else of the second database changed, and the first
  is byte for byte what it was.
- A rename: field 1 of both property records carries the name, and nothing else changed.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402


def subtree(rf, record):
    out = []
    for child in rf.children(record, live=False):
        out.append(child)
        out.extend(subtree(rf, child))
    return out


def check(condition, what, failures):
    if not condition:
        failures.append(what)


def report(failures):
    """Prints the failures and their count: the exit code, 1 when there is any."""
    for f in failures:
        print("FAIL: " + f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


def plain_paste_check(source, machine, before, after, target, failures):
    """The machine of source pasted without measurements below the group target of after: exactly its
    live locations and measurement types, no measurement, every counter 0, no display flag, no
    transmission mark."""
    source_live = [r for r in subtree(source, machine) if not r.removed]
    source_shape = [r.kind for r in source_live if r.kind != rr.KIND_MEASUREMENT]
    old_ids = {r.record_id for r in before.records}
    group = after.find(target)
    pasted = [r for r in after.children(group) if r.record_id not in old_ids]
    check(len(pasted) == 1, "%s gained %d nodes" % (target, len(pasted)), failures)
    if pasted:
        copy = [pasted[0]] + subtree(after, pasted[0])
        check([r.kind for r in copy] == [rr.KIND_LOCATION] + source_shape,
              "the plain copy's records differ from the machine's live locations and types", failures)
        for r in copy:
            fields = after.parse(r)
            check(not r.transmission, "#%d keeps the transmission mark" % r.record_id, failures)
            check(not r.removed, "#%d is removed" % r.record_id, failures)
            check(list(fields["counters"]) == [0, 0, 0], "#%d counters %s" % (r.record_id, fields["counters"]),
                  failures)
            if r.kind == rr.KIND_TYPE:
                check(not fields["display_flags"], "#%d keeps display flags" % r.record_id, failures)


def paste_check(folder, failures):
    first_before = open(os.path.join(folder, "paste-first-before.db"), "rb").read()
    first_after = open(os.path.join(folder, "paste-first-after.db"), "rb").read()
    check(first_before == first_after, "the first database changed", failures)
    source = rr.RecordFile(first_before)
    machine = source.find("Plant A", "Pump 1")
    source_live = [r for r in subtree(source, machine) if not r.removed]
    source_measurements = [r for r in source_live if r.kind == rr.KIND_MEASUREMENT]

    before = rr.RecordFile(os.path.join(folder, "paste-second-before.db"))
    after = rr.RecordFile(os.path.join(folder, "paste-second-after.db"))
    old_ids = {r.record_id for r in before.records}
    new = [r for r in after.records if r.record_id not in old_ids]

    # Plain paste below Plant B.
    plain_paste_check(source, machine, before, after, "Plant B", failures)

    # Paste with measurements below Plant A.
    plant_a = after.find("Plant A")
    with_measurements = [r for r in after.children(plant_a) if r.record_id not in old_ids]
    check(len(with_measurements) == 1, "Plant A gained %d nodes" % len(with_measurements), failures)
    if with_measurements:
        copy = subtree(after, with_measurements[0])
        measurements = [r for r in copy if r.kind == rr.KIND_MEASUREMENT]
        check(len(measurements) == len(source_measurements),
              "%d measurements pasted, %d live in the source" % (len(measurements), len(source_measurements)),
              failures)
        check(all(not r.transmission for r in copy + with_measurements), "a copy keeps the transmission mark",
              failures)
        grown = [a - b for a, b in zip(after.parse(plant_a)["counters"], before.parse(before.find("Plant A"))
                                       ["counters"])]
        check(grown == list(source.parse(machine)["counters"]),
              "Plant A grew by %s, the machine holds %s" % (grown, source.parse(machine)["counters"]), failures)

    # Nothing else changed.
    changed = {r.record_id for r in new} | {plant_a.record_id}
    check(after.bytes_outside(changed) == before.bytes_outside(changed), "other records of the second changed",
          failures)


def rename_check(folder, failures, before_name="rename-before.db", after_name="rename-after.db"):
    before = rr.RecordFile(os.path.join(folder, before_name))
    after = rr.RecordFile(os.path.join(folder, after_name))
    props_before = before.properties()
    props_after = after.properties()
    check(len(props_after) >= 2, "fewer than two property records", failures)
    for n in (0, 1):
        if n >= len(props_after):
            continue
        name, value = props_after[n]
        check(value == "Plant north" or value.startswith("Plant north"),
              "property %d holds %r" % (n, value), failures)
        check(name == props_before[n][0], "the first field of property %d changed" % n, failures)
    roots = {r.record_id for r in after.roots()}
    check(after.bytes_outside(roots) == before.bytes_outside(roots), "a record besides the properties changed",
          failures)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    failures = []
    paste_check(argv[1], failures)
    rename_check(argv[1], failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
