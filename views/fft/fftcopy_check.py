#!/usr/bin/env python3
"""The texts the spectrum diagram's window test put on the clipboard, read back with numpy.loadtxt.

Usage: fftcopy_check.py FOLDER

- fft-export.txt, the data export of a 1600-line spectrum of 4 Hz: a title line, a header line, then one
  row "index, frequency, amplitude" per line; the amplitudes are those the test stored (peaks of 6 / k at
  k x 100 Hz for k = 1..6 over a floor of 0.05 + 0.01 (i % 7)), 0 under the mask band 180..220 Hz.
- fft-local-maxima.txt, the local-maxima table of a two-channel spectrum: a header row and ten rows of
  number, amplitude and frequency of channel A and of channel B; the numbers run 1..10, the amplitudes
  of each channel fall, each frequency is a multiple of 8 Hz, and the harmonic peaks stand at the same
  lines in both channels, channel B's at half of channel A's.
"""

import os
import sys

try:
    import numpy as np
except ImportError:
    # The Python with numpy is the system's.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise


def export_check(path, failures):
    table = np.loadtxt(path, delimiter="\t", skiprows=2, ndmin=2)
    if table.shape != (1600, 3):
        failures.append(f"export: shape {table.shape}")
        return
    i = np.arange(1600)
    f = (i + 1) * 4.0
    k = f / 100.0
    peak = (np.abs(k - np.round(k)) < 1e-9) & (k <= 6)
    want = np.where(peak, 6.0 / np.where(peak, k, 1.0), 0.05 + 0.01 * (i % 7)).astype(np.float32)
    want = np.where((f >= 180.0) & (f <= 220.0), 0.0, want)
    if not np.array_equal(table[:, 0], i):
        failures.append("export: the index column")
    if not np.allclose(table[:, 1], f, atol=1e-9):
        failures.append("export: the frequency column")
    worst = np.max(np.abs(table[:, 2] - want))
    if worst > 1e-6:
        failures.append(f"export: amplitudes off by up to {worst}")


def maxima_check(path, failures):
    table = np.loadtxt(path, delimiter="\t", skiprows=1, ndmin=2)
    if table.shape != (10, 5):
        failures.append(f"local maxima: shape {table.shape}")
        return
    if not np.array_equal(table[:, 0], np.arange(1, 11)):
        failures.append("local maxima: the numbers")
    for column, name in ((1, "A"), (3, "B")):
        if np.any(np.diff(table[:, column]) > 0):
            failures.append(f"local maxima: channel {name}'s amplitudes do not fall")
        if np.any(np.abs(table[:, column + 1] / 8.0 - np.round(table[:, column + 1] / 8.0)) > 1e-9):
            failures.append(f"local maxima: channel {name}'s frequencies are not lines of 8 Hz")
    # The harmonic peaks (above the floor) stand in both channels at the same lines, B at half of A.
    peaks = table[:, 1] > 0.5
    if np.count_nonzero(peaks) < 4:
        failures.append("local maxima: fewer than four harmonic peaks in channel A")
    elif not (np.allclose(table[peaks, 3], table[peaks, 1] / 2.0, atol=0.006)
              and np.allclose(table[peaks, 4], table[peaks, 2])):
        failures.append("local maxima: channel B's peaks are not half of channel A's at its lines")


def main():
    folder = sys.argv[1]
    failures = []
    for name, check in (("fft-export.txt", export_check), ("fft-local-maxima.txt", maxima_check)):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            failures.append(f"{name} was not kept")
            continue
        check(path, failures)
    for failure in failures:
        print("FAIL", failure)
    if failures:
        return 1
    print("fftcopy_check: the export and the local-maxima table read back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
