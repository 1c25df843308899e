#!/usr/bin/env python3
"""Reference crossings of the scalar trend's fitted model, independent of the program's fit.

The series of each case is made as the test makes it: n points at x = i / (n - 1) * span (seconds from
the origin times 1e-8), y = a1 + exp(a2 + a3 x + x^2) + noise * sin(7 i), both stored in single
precision. scipy's curve_fit fits a1, a2 and a3 with a4 held at 1 (the program's model) in double
precision, brentq finds where the fitted curve reaches each level after the origin, and the instants
are written in whole seconds (x / 1e-8 cut toward zero), 0 when the curve never reaches the level
there. The least-squares problem has more than one minimum, so each case is fitted twice: from the
program's own start values (a1 = the smallest value - 1, a2 = a3 = 1) and from the parameters that made
the series; each line gives both pairs of instants with the sum of squares of each fit.

Run: python3 views/common/testdata/trend_crossings.py; its lines are the reference table of scalartrend_test.cpp.
"""
import math

import numpy as np
from scipy.optimize import brentq, curve_fit

# name, n, span, a1, a2, a3, noise, alarm, warning
CASES = [
    ("rising", 20, 0.3, 1.0, -1.0, 2.0, 0.01, 4.5, 2.8),
    ("slow", 40, 0.5, 0.5, -2.0, 0.5, 0.002, 7.1, 4.5),
    ("steep", 12, 0.1, 2.0, 0.0, 5.0, 0.02, 11.0, 6.0),
    ("falling", 30, 0.2, 1.0, -3.0, -1.0, 0.001, 9.0, 0.8),  # falls first; never down to 0.8
]


def model(x, a1, a2, a3):
    return a1 + np.exp(a2 + a3 * x + x * x)


def crossing(params, level, horizon=20.0):
    f = lambda x: model(x, *params) - level
    # The model is a1 + exp of a parabola opening upwards: after its vertex it only rises, so the
    # first crossing after the origin is found by scanning for a change of sign.
    grid = np.linspace(0.0, horizon, 200001)
    values = f(grid)
    signs = np.sign(values)
    change = np.nonzero(signs[1:] != signs[:-1])[0]
    if len(change) == 0:
        return 0
    i = change[0]
    x = brentq(f, grid[i], grid[i + 1], xtol=1e-12)
    return int(math.trunc(x / 1e-8))


def main():
    for name, n, span, a1, a2, a3, noise, alarm, warning in CASES:
        i = np.arange(n)
        x = (i / (n - 1) * span).astype(np.float32)
        y = (a1 + np.exp(a2 + a3 * x.astype(np.float64) + x.astype(np.float64) ** 2)
             + noise * np.sin(7.0 * i)).astype(np.float32)
        xd = x.astype(np.float64)
        yd = y.astype(np.float64)
        fits = []
        for p0 in ([float(y.min()) - 1, 1, 1], [a1, a2, a3]):
            params, _ = curve_fit(model, xd, yd, p0=p0, maxfev=200000, xtol=1e-14, ftol=1e-14)
            chi2 = float(((yd - model(xd, *params)) ** 2).sum())
            fits.append("%d, %d, %.9g" % (crossing(params, alarm), crossing(params, warning), chi2))
        print('    {"%s", {{%s}, {%s}}},' % (name, fits[0], fits[1]))


if __name__ == "__main__":
    main()
