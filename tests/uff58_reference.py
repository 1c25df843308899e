#!/usr/bin/env python3
"""An independent reader of the universal file format's dataset 58 (ASCII), and the checks of the
program's export of measurements against what the collector's records hold.

Written from the format's description alone, sharing nothing with the program's writer:

  -1                         a line of "    -1" opens and closes every dataset (I6)
  58                         the dataset number (I6)
  records 1-5                ID lines (80A1): 1 description, 2 what, 3 date and time
                             "DD-MMM-YY HH:MM:SS", 4 record, 5 comment ("NONE" when empty)
  record 6                   2(I5,I10),2(1X,10A1,I10,I4): function type, function id, version,
                             load case, response entity, node, direction, reference entity, node,
                             direction
  record 7                   3I10,3E13.5: ordinate data type (2 real single, 4 real double, 5 complex
                             single, 6 complex double), the number of values, spacing (1 even,
                             0 uneven), abscissa minimum, increment, z value
  records 8-11               I10,3I5,2(1X,20A1): specific data type, the length, force and temperature
                             exponents, axis label, units label; for the abscissa, the ordinate, the
                             ordinate's denominator and the z axis
  record 12                  the values: real single 6E13.5 (uneven: x y pairs); real double even
                             4E20.12, uneven 2(E13.5,E20.12)
  -1

Usage: uff58_reference.py EXPECTED.json  (the export test's expectations; the files beside it)
"""

import csv
import io
import json
import os
import sys

try:
    import numpy as np
except ImportError:
    # The Python with numpy is the system's.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


class FormatError(Exception):
    """The text is no sound sequence of datasets 58."""


def fields(line, widths):
    """The fixed-width fields of a line, in order."""
    out, at = [], 0
    for w in widths:
        out.append(line[at:at + w])
        at += w
    return out


def axis_parse(line):
    """Records 8 to 11."""
    f = fields(line, [10, 5, 5, 5, 1, 20, 1, 20])
    return {"type": int(f[0]), "exponents": (int(f[1]), int(f[2]), int(f[3])), "label": f[5].rstrip(),
            "unit": f[7].rstrip()}


def uff58_read(path):
    """Every dataset 58 of the file: a dict of its fields, with x and y as numpy arrays."""
    with open(path, "rb") as f:
        raw = f.read()
    lines = raw.decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines):
        if len(line.encode("utf-8")) > 80:
            raise FormatError(f"line {n + 1} is longer than 80 columns")
    datasets, i = [], 0
    while i < len(lines):
        if lines[i] != "    -1":
            raise FormatError(f"line {i + 1}: no dataset opens here: {lines[i]!r}")
        if lines[i + 1] != "    58":
            raise FormatError(f"line {i + 2}: dataset {lines[i + 1]!r}")
        ids = lines[i + 2:i + 7]
        r6 = fields(lines[i + 7], [5, 10, 5, 10, 1, 10, 10, 4, 1, 10, 10, 4])
        r7 = fields(lines[i + 8], [10, 10, 10, 13, 13, 13])
        d = {
            "ids": [s.rstrip() for s in ids],
            "function": int(r6[0]), "id": int(r6[1]), "version": int(r6[2]), "load_case": int(r6[3]),
            "response": r6[5].rstrip(), "node": int(r6[6]), "direction": int(r6[7]),
            "ordinate_type": int(r7[0]), "count": int(r7[1]), "even": int(r7[2]),
            "start": float(r7[3]), "step": float(r7[4]), "z": float(r7[5]),
            "x_axis": axis_parse(lines[i + 9]), "y_axis": axis_parse(lines[i + 10]),
            "denominator": axis_parse(lines[i + 11]), "z_axis": axis_parse(lines[i + 12]),
        }
        if d["ordinate_type"] != 4:
            raise FormatError(f"ordinate data type {d['ordinate_type']} (this reader knows real double only)")
        i += 13
        if d["even"]:
            per_line, widths = 4, [20] * 4
        else:
            per_line, widths = 2, [13, 20, 13, 20]
        values = []
        rows = (d["count"] + per_line - 1) // per_line
        for k in range(rows):
            line = lines[i + k]
            for w in fields(line, widths):
                if w.strip():
                    values.append(float(w))
        i += rows
        if lines[i] != "    -1":
            raise FormatError(f"line {i + 1}: the dataset does not close: {lines[i]!r}")
        i += 1
        if d["even"]:
            if len(values) != d["count"]:
                raise FormatError(f"{len(values)} values for a count of {d['count']}")
            d["y"] = np.array(values)
            d["x"] = d["start"] + d["step"] * np.arange(d["count"])
        else:
            if len(values) != 2 * d["count"]:
                raise FormatError(f"{len(values)} values for {d['count']} pairs")
            pairs = np.array(values).reshape(-1, 2)
            d["x"], d["y"] = pairs[:, 0], pairs[:, 1]
        datasets.append(d)
    return datasets


def text_of(hexed):
    """A text of the program (code page 1250) as the export should give it."""
    return bytes.fromhex(hexed).decode("cp1250")


def stamp58(stamp):
    """"YYYY-MM-DD HH:MM:SS" as ID line 3 writes it."""
    date, time = stamp.split(" ")
    y, m, d = date.split("-")
    return f"{d}-{MONTHS[int(m) - 1]}-{y[2:]} {time}"


def close(a, b, rel, abs_=0.0):
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    return a.shape == b.shape and bool(np.all(np.abs(a - b) <= abs_ + rel * np.abs(b)))


class Checker:
    def __init__(self, folder):
        self.folder = folder
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok

    def case(self, case):
        name = case["uff"]
        datasets = uff58_read(os.path.join(self.folder, case["uff"]))
        with open(os.path.join(self.folder, case["csv"]), newline="", encoding="utf-8") as f:
            raw = f.read()
        self.expect("\r\n" in raw and raw.endswith("\r\n"), f"{case['csv']}: CRLF line ends")
        rows = list(csv.reader(io.StringIO(raw, newline="")))
        header, body = rows[0], rows[1:]
        path = text_of(case["path"]) + case["type"]
        kind = case["kind"]
        ids = set()
        for d in datasets:
            self.expect(d["ids"][0] == path, f"{name}: ID line 1 {d['ids'][0]!r}, wanted {path!r}")
            self.expect(d["id"] not in ids, f"{name}: function id {d['id']} twice")
            ids.add(d["id"])
        if kind in "CM7":
            self.spectra(case, datasets, header, body)
        elif kind in "IN":
            self.signals(case, datasets, header, body)
        elif kind == "K":
            self.coasting(case, datasets, header, body)
        elif kind == "L":
            self.recording(case, datasets, header, body)
        else:
            self.scalars(case, datasets, header, body)

    def measurement_ids(self, name, d, m):
        self.expect(d["ids"][2] == stamp58(m["stamp"]), f"{name}: ID line 3 {d['ids'][2]!r}")
        self.expect(d["ids"][3] == f"Measurement {m['number']}", f"{name}: ID line 4 {d['ids'][3]!r}")
        comment = text_of(m["comment"]).split("\n")[0] or "NONE"
        self.expect(d["ids"][4] == comment[:80], f"{name}: ID line 5 {d['ids'][4]!r}, wanted {comment!r}")

    def spectra(self, case, datasets, header, body):
        name = case["uff"]
        unit, letter = case["units"]
        channels = len(case["measurements"][0]["channels"])
        self.expect(len(datasets) == channels * len(case["measurements"]), f"{name}: {len(datasets)} datasets")
        self.expect(header[2].endswith("[Hz]") and len(header) == 3 + channels, f"{name}: CSV header {header}")
        for c in range(channels):
            self.expect(header[3 + c] == f"Channel {c + 1} {letter} [{unit}]", f"{name}: CSV column {header[3 + c]!r}")
        k = 0
        for m in case["measurements"]:
            lines = len(m["channels"][0])
            spacing = case["range"] / lines
            self.expect(case["lines"] == lines, f"{name}: {case['lines']} lines shown, {lines} written")
            for c in range(channels):
                d = datasets[k]
                k += 1
                self.measurement_ids(name, d, m)
                self.expect(d["function"] == 12 and d["even"] == 1 and d["count"] == lines, f"{name}: record 6/7")
                self.expect(d["node"] == c + 1, f"{name}: node {d['node']}")
                self.expect(close(d["start"], spacing, 1e-5) and close(d["step"], spacing, 1e-5),
                            f"{name}: start {d['start']} spacing {d['step']}, wanted {spacing}")
                self.expect(d["x_axis"]["type"] == 18 and d["x_axis"]["unit"] == "Hz", f"{name}: x axis")
                self.expect(d["y_axis"]["unit"] == unit and d["y_axis"]["label"] == letter, f"{name}: y axis")
                self.expect(close(d["y"], m["channels"][c], 1e-12), f"{name}: the amplitudes of channel {c + 1}")
            rows = [r for r in body if f"{r[0]} {r[1]}" == m["stamp"]]
            self.expect(len(rows) == lines, f"{name}: {len(rows)} CSV rows of {m['stamp']}")
            table = np.array([[float(v) for v in r[2:]] for r in rows])
            self.expect(close(table[:, 0], spacing * np.arange(1, lines + 1), 1e-12), f"{name}: CSV frequencies")
            for c in range(channels):
                self.expect(np.array_equal(table[:, 1 + c], np.array(m["channels"][c])), f"{name}: CSV channel {c}")

    def signals(self, case, datasets, header, body):
        name = case["uff"]
        channels = len(case["measurements"][0]["channels"])
        self.expect(header[2] == "Time [s]" and header[3:] == [f"Channel {c + 1} [mm/s]" for c in range(channels)],
                    f"{name}: CSV header {header}")
        k = 0
        for m in case["measurements"]:
            n = len(m["channels"][0])
            for c in range(channels):
                d = datasets[k]
                k += 1
                self.measurement_ids(name, d, m)
                self.expect(d["function"] == 1 and d["even"] == 1 and d["count"] == n, f"{name}: record 7")
                self.expect(d["start"] == 0.0 and close(d["step"], 1 / 1024, 1e-5), f"{name}: spacing {d['step']}")
                self.expect(d["x_axis"]["type"] == 17 and d["x_axis"]["unit"] == "s", f"{name}: x axis")
                self.expect(d["y_axis"]["unit"] == "mm/s" and d["y_axis"]["type"] == 11, f"{name}: y axis")
                self.expect(close(d["y"], m["channels"][c], 1e-12), f"{name}: the samples of channel {c + 1}")
            rows = [r for r in body if f"{r[0]} {r[1]}" == m["stamp"]]
            table = np.array([[float(v) for v in r[2:]] for r in rows])
            self.expect(table.shape == (n, 1 + channels), f"{name}: CSV shape {table.shape}")
            self.expect(close(table[:, 0], np.arange(n) / 1024, 1e-15), f"{name}: CSV times")
            for c in range(channels):
                self.expect(np.array_equal(table[:, 1 + c], m["channels"][c]), f"{name}: CSV channel {c}")

    def coasting(self, case, datasets, header, body):
        name = case["uff"]
        k = 0
        columns = []
        for m in case["measurements"]:
            speeds = np.array(m["speeds"]) * 60
            columns = []
            for inp in range(2):
                re_a = m["parts"][inp * 4]
                if not re_a:
                    continue
                for h in range(2):
                    re = np.array(m["parts"][inp * 4 + h * 2])
                    im = np.array(m["parts"][inp * 4 + h * 2 + 1])
                    for comp in range(2):
                        want = np.hypot(re, im) if comp == 0 else np.degrees(np.arctan2(im, re)) % 360
                        columns.append(want)
                        d = datasets[k]
                        k += 1
                        self.measurement_ids(name, d, m)
                        label = "phase" if comp else "amplitude"
                        self.expect(d["ids"][1].startswith(f"Input {'AB'[inp]}, {label} "), f"{name}: {d['ids'][1]!r}")
                        self.expect(d["even"] == 0 and d["count"] == len(speeds), f"{name}: record 7")
                        self.expect(d["x_axis"]["unit"] == "RPM" and d["x_axis"]["type"] == 19, f"{name}: x axis")
                        self.expect(d["y_axis"]["unit"] == ("deg" if comp else "mm/s"), f"{name}: y unit")
                        self.expect(close(d["x"], speeds, 1e-5), f"{name}: speeds")
                        self.expect(close(d["y"], want, 1e-9, 1e-9), f"{name}: input {inp} harmonic {h} {label}")
            rows = [r for r in body if f"{r[0]} {r[1]}" == m["stamp"]]
            table = np.array([[float(v) for v in r[2:]] for r in rows])
            self.expect(close(table[:, 0], speeds, 1e-12), f"{name}: CSV speeds")
            for j, want in enumerate(columns):
                self.expect(close(table[:, 1 + j], want, 1e-12, 1e-12), f"{name}: CSV column {header[3 + j]}")
        self.expect(k == len(datasets) and len(header) == 3 + len(columns), f"{name}: {len(datasets)} datasets")

    def recording(self, case, datasets, header, body):
        name = case["uff"]
        k = 0
        for m in case["measurements"]:
            times = np.array(m["times"])
            wanted = [p for p in m["parts"]]
            for j, want in enumerate(wanted):
                d = datasets[k]
                k += 1
                self.measurement_ids(name, d, m)
                self.expect(d["ids"][1].startswith(f"Recording, input {'AB'[j // 3]}, "), f"{name}: {d['ids'][1]!r}")
                self.expect(d["function"] == 1 and d["even"] == 0, f"{name}: record 6/7")
                self.expect(close(d["x"], times, 1e-5), f"{name}: times")
                self.expect(close(d["y"], want, 1e-12), f"{name}: the values of dataset {j}")
                self.expect(d["y_axis"]["unit"] != "NONE", f"{name}: y unit {d['y_axis']['unit']!r}")
            rows = [r for r in body if f"{r[0]} {r[1]}" == m["stamp"]]
            table = np.array([[float(v) for v in r[2:]] for r in rows])
            self.expect(np.array_equal(table[:, 0], times), f"{name}: CSV times")
            for j, want in enumerate(wanted):
                self.expect(np.array_equal(table[:, 1 + j], want), f"{name}: CSV column {j}")
                self.expect(header[3 + j].startswith(f"Input {'AB'[j // 3]} "), f"{name}: CSV header {header[3 + j]!r}")
        self.expect(k == len(datasets), f"{name}: {len(datasets)} datasets")

    def scalars(self, case, datasets, header, body):
        name = case["uff"]
        units = case["units"]
        names = [text_of(n) + (f" [{text_of(u)}]" if text_of(u).strip() else "") for n, u, _ in units]
        self.expect(header == ["Date", "Time"] + names + ["Comment"], f"{name}: CSV header {header}")
        ms = case["measurements"]
        self.expect(len(body) == len(ms), f"{name}: {len(body)} CSV rows for {len(ms)} measurements")
        for m, row in zip(ms, body):
            self.expect(f"{row[0]} {row[1]}" == m["stamp"], f"{name}: CSV stamp {row[:2]}")
            self.expect(row[-1] == text_of(m["comment"]), f"{name}: CSV comment {row[-1]!r}")
            for j, (_, _, decimals) in enumerate(units):
                cell = row[2 + j]
                self.expect(len(cell.split(".")[-1]) == decimals and "," not in cell, f"{name}: cell {cell!r}")
                self.expect(abs(float(cell) - m["overall"][j]) <= 0.5 * 10 ** -decimals + 1e-12,
                            f"{name}: cell {cell} for {m['overall'][j]}")
        self.expect(len(datasets) == len(units), f"{name}: {len(datasets)} datasets for {len(units)} columns")

        def seconds(stamp):
            date, time = stamp.split(" ")
            y, mo, d = (int(v) for v in date.split("-"))
            hh, mm, ss = (int(v) for v in time.split(":"))
            # days of March 2024 only in these cases
            return ((d * 24 + hh) * 60 + mm) * 60 + ss

        for j, d in enumerate(datasets):
            self.expect(d["ids"][2] == stamp58(ms[0]["stamp"]), f"{name}: ID line 3 {d['ids'][2]!r}")
            self.expect(d["even"] == 0 and d["count"] == len(ms), f"{name}: record 7")
            self.expect(d["ids"][1] == text_of(units[j][0]), f"{name}: ID line 2 {d['ids'][1]!r}")
            want_x = [seconds(m["stamp"]) - seconds(ms[0]["stamp"]) for m in ms]
            self.expect(close(d["x"], want_x, 1e-5), f"{name}: seconds {d['x']}")
            self.expect(close(d["y"], [m["overall"][j] for m in ms], 0, 0.5 * 10 ** -units[j][2] + 1e-12),
                        f"{name}: values of column {j}")
            self.expect(d["y_axis"]["unit"] == (text_of(units[j][1]).strip() or "NONE"), f"{name}: y unit")


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[1]) as f:
        cases = json.load(f)
    checker = Checker(os.path.dirname(os.path.abspath(argv[1])))
    for case in cases:
        try:
            checker.case(case)
        except (FormatError, ValueError, IndexError, KeyError) as e:
            checker.failures.append(f"{case['uff']}: {type(e).__name__}: {e}")
    for f in checker.failures:
        print(f)
    print(f"{len(cases)} cases, {len(checker.failures)} failures")
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
