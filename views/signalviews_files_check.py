#!/usr/bin/env python3
"""The clipboard texts of the time-signal views' data copy, checked against the samples the independent
record reader finds in the kept measurement database.

Usage: signalviews_files_check.py FOLDER

FOLDER holds measurements.db (the sample measurement database) and timing-one.txt, timing-two.txt (the
clipboard texts of the newest measurement of the one- and two-channel time-signal types under Plant D,
Gearbox 4, Input shaft). The text is read with the csv module (tab dialect): the line "Timing", the
header line beginning "#", then one line per sample: its number, its time i / fs and its value on each
channel, written with 6 decimals. The samples come from the measurement record as the collector wrote
it: sampling code at raw byte 11 (256 x 2^code Hz), sample count code at byte 18 (256 x 2^code values,
shared by the channels), the values as little-endian f32 from byte 24, channel A first.
"""

import csv
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402

TIMING = 14
TOLERANCE = 5.1e-7  # half the last of 6 decimals, and a little for the f32 printed as a double


def newest_samples(rf, type_record):
    """The channels of the newest measurement below the type: (fs, [channel values])."""
    measurements = [m for m in rf.children(type_record, rr.KIND_MEASUREMENT)]
    fields = [rf.parse(m) for m in measurements]
    newest = max(fields, key=lambda f: (f["date"], f["time"]))
    raw = newest["raw"]
    fs = 256 * 2 ** raw[11]
    elements = 256 << raw[18]
    channels = 2 if newest["device_kind"] == ord("N") else 1
    values = struct.unpack_from("<%df" % elements, raw, 24)
    per = elements // channels
    return fs, [values[c * per:(c + 1) * per] for c in range(channels)]


def text_check(path, fs, channels, failures):
    with open(path, newline="") as f:
        rows = list(csv.reader(f, dialect="excel-tab"))
    if rows[0] != ["Timing"] or not rows[1] or rows[1][0] != "#":
        failures.append("%s: header %r" % (path, rows[:2]))
        return
    if rows[1][1] != "Time [s]" or len(rows[1]) != 2 + len(channels):
        failures.append("%s: header line %r" % (path, rows[1]))
    samples = rows[2:]
    if len(samples) != len(channels[0]):
        failures.append("%s: %d sample lines, the record holds %d" % (path, len(samples), len(channels[0])))
        return
    for i, row in enumerate(samples):
        if len(row) != 2 + len(channels) or int(row[0]) != i:
            failures.append("%s: line %d reads %r" % (path, i, row))
            return
        if abs(float(row[1]) - i / fs) > TOLERANCE:
            failures.append("%s: sample %d at %s s, the record says %.9f" % (path, i, row[1], i / fs))
            return
        for c, values in enumerate(channels):
            if abs(float(row[2 + c]) - values[i]) > TOLERANCE:
                failures.append("%s: sample %d channel %d reads %s, the record holds %.9f"
                                % (path, i, c, row[2 + c], values[i]))
                return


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
