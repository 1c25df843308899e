#!/usr/bin/env python3
"""Checks the texts the client's Copy put on the clipboard for the two phase types under Plant D,
Gearbox 4, Input shaft (one input, then inputs A and B) against the measurement database.

Each text is a header line (the measurement count, "Date [yyyy-mm-dd]", "Comment", then the value
columns the results table shows, each with its name) and the row of the current measurement, the newest;
read with numpy.loadtxt from the fourth column on. The one-input type shows four value columns; the
two-input type's table drops its last one, so its copy has three. The model 613 phase record (kind 'E',
velocity: quantity byte 10 = 1) holds the real and imaginary parts of input A as IEEE singles at 20 and
24 and those of input B (or of the one input's second harmonic order) at 28 and 32; the values are
numpy.abs(z) and numpy.degrees(numpy.angle(z)) % 360 of both, shown with 3 and 1 decimals.

Command line: client_e2e_phase_check.py PHASE_ONE_TEXT PHASE_TWO_TEXT DATABASE
"""

import io
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
from systemnumpy import np  # noqa: E402
import recordreader as rr  # noqa: E402

PHASE = 7
DECIMALS = (3, 1, 3, 1)  # amplitude, phase, amplitude, phase
VALUE_COLUMNS = (4, 3)  # one input, inputs A and B


def expected(raw):
    z = np.frombuffer(bytes(raw), dtype="<f4", count=4, offset=20).astype(np.float64)
    a, b = z[0] + 1j * z[1], z[2] + 1j * z[3]
    return np.array([np.abs(a), np.degrees(np.angle(a)) % 360.0, np.abs(b), np.degrees(np.angle(b)) % 360.0])


def check(path, type_record, columns, rf, failures):
    measurements = rf.children(type_record, rr.KIND_MEASUREMENT)
    newest = max((rf.parse(m) for m in measurements), key=lambda f: (f["date"], f["time"]))
    with open(path, encoding="latin-1") as f:
        lines = [line for line in f.read().splitlines() if line]
    header = lines[0].split("\t")
    if header[0] != str(len(measurements)) or len(lines) != 2:
        failures.append("%s: %r for %d measurements" % (path, lines, len(measurements)))
        return
    if len(header) != 3 + columns or len(lines[1].split("\t")) != 3 + columns:
        failures.append("%s: %r, %d value columns wanted" % (path, lines, columns))
        return
    unnamed = [h for h in header[3:] if not h.split("[")[0].strip()]
    if unnamed:
        failures.append("%s: value columns without a name %r" % (path, unnamed))
    values = np.loadtxt(
        io.StringIO(lines[1].replace(" ", "")), delimiter="\t", usecols=range(3, 3 + columns), ndmin=1
    )
    want = expected(newest["raw"])
    for k, (got, w, decimals) in enumerate(zip(values, want, DECIMALS)):
        # Half a unit of the last decimal shown; a phase near 360 may be written as 0.
        off = abs(got - w)
        if k % 2:
            off = min(off, abs(off - 360.0))
        if off > 0.5 * 10.0 ** -decimals + 1e-6:
            failures.append("%s: %s reads %s, the record gives %.6f" % (path, header[3 + k], got, w))
    print("%s: %s" % (os.path.basename(path), values.tolist()))


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    rf = rr.RecordFile(argv[3])
    shaft = rf.find("Plant D", "Gearbox 4", "Input shaft")
    types = [t for t in rf.children(shaft, rr.KIND_TYPE) if rf.parse(t)["type_code"] == PHASE]
    failures = []
    if len(types) != 2:
        failures.append("%d phase types under the input shaft" % len(types))
    for path, type_record, columns in zip(argv[1:3], types, VALUE_COLUMNS):
        check(path, type_record, columns, rf, failures)
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
