#!/usr/bin/env python3
"""An independent reader of the report file, written from its line rules alone.

    report_reference.py FILE FILTERS

FILTERS is a word of the letters n (non-empty), w (warnings) and a (alarms), or "-" for none. Prints
one line per machine section, "MACHINE<TAB>text<TAB>rows", followed by its rows, one per line:
point, type, parameter, unit, first, last-but-one, last, alarm, warning, third level, the last value
in percent of the warning level and of the alarm level (TAB-separated, numbers as repr). With n, a
machine without rows is left out. A malformed line ends the output with "ERROR -3" (a type line of
fewer than 16 TABs) or "ERROR -4" (a value line of fewer than 20 TABs); the machine it stands in is
not printed.
"""
import re
import sys

LINE_MAX = 1023
NUMBER = re.compile(r"[+-]?[0-9]+(?:\.[0-9]*)?(?:[eE][+-]?[0-9]+)?|[+-]?\.[0-9]+(?:[eE][+-]?[0-9]+)?")


def number(field):
    text = field.replace(" ", "")
    if not text or len(text) > 51:
        return 0.0
    m = NUMBER.match(text)
    return float(m.group(0)) if m else 0.0


def lines(data):
    for raw in re.split(rb"\r\n|\n|\r", data):
        yield raw[:LINE_MAX].split(b"\0")[0].decode("latin-1")


def percent(value, level):
    return 0.0 if abs(level) < 1e-300 else value * 100.0 / level


class Group:
    def __init__(self, fields):
        self.type = fields[1]
        # levels[v][j]: None when the field is empty.
        self.levels = [[number(fields[2 + 3 * v + j]) if fields[2 + 3 * v + j] else None for j in range(3)]
                       for v in range(5)]
        self.values = [[] for _ in range(5)]
        self.names = [None] * 5
        self.measurements = 0

    def add(self, fields):
        self.measurements += 1
        for v in range(5):
            if not fields[4 + 4 * v]:
                continue
            if not self.values[v]:
                self.names[v] = (fields[2 + 4 * v], fields[3 + 4 * v])
            self.values[v].append(number(fields[4 + 4 * v]))

    def reached(self, v, j):
        level = self.levels[v][j]
        if level is None or abs(level) < 1e-300:
            return 0
        return sum(1 for x in self.values[v] if level <= x)

    def rows(self, filters, point):
        if self.measurements == 0 and "n" in filters:
            return []
        out = []
        for v in range(5):
            present = any(level is not None for level in self.levels[v])
            alarmed = self.reached(v, 0) > 0
            # A kind that reached its alarm level is an alarm and no longer a warning.
            warned = self.reached(v, 1) > 0 and not alarmed
            if "w" in filters or "a" in filters:
                made = ("a" in filters and alarmed) or ("w" in filters and warned)
            else:
                made = present
            if not made:
                continue
            values = self.values[v]
            first = values[0] if values else 0.0
            last = values[-1] if values else 0.0
            previous = values[-2] if len(values) > 1 else first
            alarm, warning, third = (level or 0.0 for level in self.levels[v])
            name, unit = self.names[v] or ("", "")
            out.append([point, self.type, name, unit, first, previous, last, alarm, warning, third,
                        percent(last, warning), percent(last, alarm)])
        return out


def read(data, filters):
    machines = []  # [text, rows]
    group = None
    point = ""

    def close():
        nonlocal group
        if group is not None and machines:
            machines[-1][1].extend(group.rows(filters, point))
        group = None

    for line in lines(data):
        fields = line.split("\t")
        key = fields[0]
        rest = line[len(key) + 1:] if len(fields) > 1 else ""
        if key == "MACHINE":
            close()
            machines.append([rest, []])
            point = ""
        elif not machines or key not in ("POINT", "MEATYPE", "MEAVALUE"):
            continue
        elif key == "POINT":
            close()
            point = rest
        elif key == "MEATYPE":
            if len(fields) < 17:
                return machines[:-1], -3
            close()
            g = Group(fields)
            group = g if any(level is not None for levels in g.levels for level in levels) else None
        else:
            if len(fields) < 21:
                return machines[:-1], -4
            if group is not None:
                group.add(fields)
    close()
    return machines, 0


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    filters = sys.argv[2] if len(sys.argv) > 2 else "-"
    machines, error = read(data, filters)
    for text, rows in machines:
        if "n" in filters and not rows:
            continue
        print("MACHINE\t%s\t%d" % (text, len(rows)))
        for row in rows:
            print("\t".join(x if isinstance(x, str) else repr(x) for x in row))
    if error:
        print("ERROR %d" % error)


if __name__ == "__main__":
    main()
