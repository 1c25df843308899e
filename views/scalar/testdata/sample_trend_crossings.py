#!/usr/bin/env python3
"""Reference crossings of the sample's rising velocity type, independent of the program's fit.

The measurements are read from a sample measurement database with the independent record reader: the
date and time of each, and the RMS value of its model 613 overall-value record (the IEEE single at byte
17 of the raw block). x is the seconds from the first measurement times 1e-8, y the value, both in
single precision as the program stores them. scipy's curve_fit fits a1, a2 and a3 of
y = a1 + exp(a2 + a3 x + x^2) (a4 held at 1, the program's model) from the program's start values
(a1 = the smallest value - 1, a2 = a3 = 1); brentq finds where the fitted curve reaches the type's alarm
and warning level after the origin, written in whole seconds (x / 1e-8 cut toward zero).

Run with a sample database (the scalar views' window test keeps one as extrapolation.db when
KD_TREE_FILES names a folder): /usr/bin/python3 views/scalar/testdata/sample_trend_crossings.py FILE
Its output is views/scalar/testdata/sample_trend_crossings.inc (the instants and the dates they fall on).
"""
import datetime
import os
import struct
import sys

import numpy as np
from scipy.optimize import curve_fit

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "tests", "recordfile"))
sys.path.insert(0, os.path.join(here, "..", "..", "common", "testdata"))
import recordreader as rr  # noqa: E402
from trend_crossings import crossing, model  # noqa: E402

RMS_OFFSET = 17
RAW_HEADER = 0  # the raw block begins with the record itself


def main(argv):
    np.seterr(over="ignore")  # the exponential of the search grid far beyond the data
    rf = rr.RecordFile(argv[1])
    t = rf.find("Plant D", "Gearbox 4", "Bearing", 1)
    fields = rf.parse(t)
    alarm, warning = fields["alerts"][0]
    points = []
    for r in rf.children(t):
        if r.kind != rr.KIND_MEASUREMENT:
            continue
        m = rf.parse(r)
        raw = m["raw"]
        value, = struct.unpack_from("<f", raw, RAW_HEADER + RMS_OFFSET)
        points.append((datetime.datetime(*m["date"], *m["time"]), value))
    origin = points[0][0]
    x = np.array([(w - origin).total_seconds() * 1e-8 for w, _ in points], dtype=np.float32).astype(np.float64)
    y = np.array([v for _, v in points], dtype=np.float32).astype(np.float64)
    params, _ = curve_fit(model, x, y, p0=[float(y.min()) - 1, 1, 1], maxfev=200000, xtol=1e-14, ftol=1e-14)
    print("// Written by views/scalar/testdata/sample_trend_crossings.py from the sample measurement database.")
    print("// The fitted a1, a2, a3: %.9g, %.9g, %.9g; levels %g and %g." % (params[0], params[1], params[2], alarm, warning))
    for name, level in (("Alarm", alarm), ("Warning", warning)):
        seconds = crossing(params, level)
        day = (origin + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%d")
        print("constexpr int32_t kSampleTrend%sSeconds = %d;" % (name, seconds))
        print('constexpr char kSampleTrend%sDate[] = "%s";' % (name, day))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
