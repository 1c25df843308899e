#!/usr/bin/env python3
"""Checks the warning level saved from the client's levels dialog against the database before and after,
with the independent record reader.

- The acceleration type under "Drive end" holds 5.5 as the warning level of its first channel (bytes 8-15
  of its alert-limit block) and its alarm level 7.5 as before; the block keeps its length and every
  other byte.
- Its counters were recomputed: no alarm, more measurements in warning than with the former 6.5, the
  same number of measurements.
- Every other record is byte for byte as it was (the locations above keep their counters: the type was
  in warning before and is so again).

Command line: client_e2e_levels_check.py BEFORE AFTER
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402

ACCELERATION = 0


def main(argv):
    before = rr.RecordFile(argv[1])
    after = rr.RecordFile(argv[2])
    path = ("Plant C", "Pump 3", "Drive end")
    type_before = before.find(*path, ACCELERATION)
    type_after = after.find(*path, ACCELERATION)
    fb = before.parse(type_before)
    fa = after.parse(type_after)
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    block_b, block_a = fb["alert_block"], fa["alert_block"]
    check(struct.unpack_from("<dd", block_b, 0) == (7.5, 6.5),
          "levels before %r, not the sample's" % (struct.unpack_from("<dd", block_b, 0),))
    check(struct.unpack_from("<dd", block_a, 0) == (7.5, 5.5),
          "first channel's {alarm, warning} %r" % (struct.unpack_from("<dd", block_a, 0),))
    check(len(block_a) == len(block_b), "alert block %d -> %d bytes" % (len(block_b), len(block_a)))
    check(block_a[:8] == block_b[:8] and block_a[16:] == block_b[16:],
          "alert-limit bytes other than the warning level changed")
    cb, ca = fb["counters"], fa["counters"]
    check(ca[0] == 0 and ca[1] > cb[1] and ca[2] == cb[2], "type counters %s -> %s" % (cb, ca))
    check(before.bytes_outside({type_before.record_id}) == after.bytes_outside({type_before.record_id}),
          "records other than the type changed")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("warning level 5.5 stored, counters %s -> %s, nothing else changed" % (cb, ca))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
