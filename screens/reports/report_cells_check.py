#!/usr/bin/env python3
"""Checks the report window's cells kept by its window test against the independent reader of the
report file (tests/report_reference.py): per filter case the same machines in the same order, their
row counts, and every row's point, type, parameter with its unit, first, last-but-one and last value,
warning and alarm level (three decimals) and the last value in percent of each level (one decimal),
numbers with a blank as the group separator.

    report_cells_check.py FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
import report_reference  # noqa: E402


def number(value, decimals):
    return "{:,.{}f}".format(value, decimals).replace(",", " ")


def expected(data, letters):
    machines, error = report_reference.read(data, "" if letters == "-" else letters)
    if error:
        return None
    lines = []
    for text, rows in machines:
        if "n" in letters and not rows:
            continue
        lines.append("MACHINE\t%s\t%d" % (text, len(rows)))
        for point, kind, name, unit, first, previous, last, alarm, warning, _third, pw, pa in rows:
            parameter = "%s [%s]" % (name, unit) if name.strip() else name
            cells = [point, kind, parameter] + [number(v, 3) for v in (first, previous, last, warning)]
            cells += [number(pw, 1), number(alarm, 3), number(pa, 1)]
            lines.append("\t".join(cells))
    return lines


def main():
    folder = sys.argv[1]
    cases = sorted(name[len("cells-"):] for name in os.listdir(folder) if name.startswith("cells-"))
    if not cases:
        print("no cells were kept")
        return 1
    failed = 0
    for letters in cases:
        with open(os.path.join(folder, "report-" + letters), "rb") as f:
            want = expected(f.read(), letters)
        with open(os.path.join(folder, "cells-" + letters), "rb") as f:
            got = f.read().decode("latin-1").split("\n")[:-1]
        if want is None:
            print("%s: the reader refused the report file" % letters)
            failed += 1
            continue
        if got != want:
            failed += 1
            print("%s: the window's cells differ from the reader's rows" % letters)
            for k in range(max(len(got), len(want))):
                g = got[k] if k < len(got) else "(none)"
                w = want[k] if k < len(want) else "(none)"
                if g != w:
                    print("  line %d\n    window %r\n    reader %r" % (k + 1, g, w))
        else:
            machines = sum(1 for line in want if line.startswith("MACHINE\t"))
            print("%s: %d machines, %d rows agree" % (letters, machines, len(want) - machines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
