#!/usr/bin/env python3
"""The database files the client program's toolbar end-to-end test kept, read with the independent record
reader.

Usage: client_toolbar_files_check.py FOLDER

Pump 1 of the route database copied by Ctrl+C and pasted by Ctrl+V onto Plant C of the sample measurement
database, which was then saved: Plant C gained exactly the machine's live locations and measurement types,
no measurement, every counter 0, no display flag and no transmission mark; no other record of the
measurement database changed, and the route database is byte for byte what it was.
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "recordfile"))
sys.path.insert(0, os.path.join(here, "..", "screens"))
import recordreader as rr  # noqa: E402
from meamenu_files_check import check, plain_paste_check, report  # noqa: E402


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    failures = []

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    first_before = read("e2e-first-before.db")
    check(first_before == read("e2e-first-after.db"), "the route database changed", failures)
    source = rr.RecordFile(first_before)
    before = rr.RecordFile(read("e2e-second-before.db"))
    after = rr.RecordFile(read("e2e-second-after.db"))
    plain_paste_check(source, source.find("Plant A", "Pump 1"), before, after, "Plant C", failures)
    old_ids = {r.record_id for r in before.records}
    new = {r.record_id for r in after.records if r.record_id not in old_ids}
    check(after.bytes_outside(new) == before.bytes_outside(new), "other records of the measurement database changed",
          failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
