#!/usr/bin/env python3
"""The clipboard texts of the time-signal views' data copy, checked against the samples the independent
record reader finds in the kept measurement database.

Usage: signalviews_files_check.py FOLDER

FOLDER holds measurements.db (the sample measurement database) and timing-one.txt, timing-two.txt (the
clipboard texts of the newest measurement of the one- and two-channel time-signal types under Plant D,
Gearbox 4, Input shaft). The text is read back with numpy.loadtxt (tab-separated): after the line
"Timing" and the header line beginning "#", one line per sample: its number, its time i / fs and its value
on each channel, written with 6 decimals. The samples come from the measurement record as the collector
wrote it: sampling code at raw byte 11 (256 x 2^code Hz), sample count code at byte 18 (256 x 2^code
values, shared by the channels), the values as little-endian f32 from byte 24, channel A first.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "recordfile"))
from systemnumpy import np  # noqa: E402
import recordreader as rr  # noqa: E402

TIMING = 14
TOLERANCE = 5.1e-7  # half the last of 6 decimals, and a little for the f32 printed as a double


def newest_samples(rf, type_record):
    """The channels of the newest measurement below the type: (fs, array of channels x samples)."""
    measurements = [m for m in rf.children(type_record, rr.KIND_MEASUREMENT)]
    fields = [rf.parse(m) for m in measurements]
    newest = max(fields, key=lambda f: (f["date"], f["time"]))
    raw = newest["raw"]
    fs = 256 * 2 ** raw[11]
    elements = 256 << raw[18]
    channels = 2 if newest["device_kind"] == ord("N") else 1
    values = np.frombuffer(bytes(raw), dtype="<f4", count=elements, offset=24).astype(np.float64)
    return fs, values.reshape(channels, elements // channels)


def text_check(path, fs, channels, failures):
    with open(path, newline="") as f:
        head = [f.readline().rstrip("\r\n").split("\t") for _ in range(2)]
    if head[0] != ["Timing"] or head[1][0] != "#":
        failures.append("%s: header %r" % (path, head))
        return
    if head[1][1] != "Time [s]" or len(head[1]) != 2 + len(channels):
        failures.append("%s: header line %r" % (path, head[1]))
    table = np.loadtxt(path, delimiter="\t", skiprows=2, ndmin=2)
    n = channels.shape[1]
    if table.shape != (n, 2 + len(channels)):
        failures.append("%s: %r samples by columns, the record holds %d samples of %d channels"
                        % (path, table.shape, n, len(channels)))
        return
    i = np.arange(n)
    if not np.array_equal(table[:, 0], i):
        failures.append("%s: the sample numbers are not 0 .. %d" % (path, n - 1))
    worst = np.max(np.abs(table[:, 1] - i / fs))
    if worst > TOLERANCE:
        failures.append("%s: the times are off i / %d Hz by up to %g s" % (path, fs, worst))
    for c in range(len(channels)):
        off = np.abs(table[:, 2 + c] - channels[c])
        if np.max(off) > TOLERANCE:
            k = int(np.argmax(off))
            failures.append("%s: sample %d channel %d reads %.6f, the record holds %.9f"
                            % (path, k, c, table[k, 2 + c], channels[c][k]))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    rf = rr.RecordFile(os.path.join(folder, "measurements.db"))
    shaft = rf.find("Plant D", "Gearbox 4", "Input shaft")
    types = [t for t in rf.children(shaft, rr.KIND_TYPE) if rf.parse(t)["type_code"] == TIMING]
    failures = []
    if len(types) != 2:
        failures.append("%d time-signal types under the input shaft" % len(types))
    for type_record, name in zip(types, ("timing-one.txt", "timing-two.txt")):
        fs, channels = newest_samples(rf, type_record)
        text_check(os.path.join(folder, name), fs, channels, failures)
    for f in failures:
        print("FAILED: " + f)
    print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
