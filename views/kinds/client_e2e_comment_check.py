#!/usr/bin/env python3
"""Checks a comment edited in the client against the database before and after, with the independent
record reader: the point's record holds the new comment and every other record is byte for byte as it
was.

Command line: client_e2e_comment_check.py BEFORE AFTER COMMENT
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "recordfile"))
import recordreader  # noqa: E402


def main(argv):
    before = recordreader.RecordFile(argv[1])
    after = recordreader.RecordFile(argv[2])
    point = after.find("Plant C", "Pump 3", "Drive end")
    fields = after.parse(point)
    assert fields["comment"] == argv[3], fields["comment"]
    assert before.parse(before.by_id[point.record_id])["name"] == "Drive end"
    assert before.bytes_outside({point.record_id}) == after.bytes_outside({point.record_id}), \
        "a record other than the point's changed"
    print("comment in record %d, every other record unchanged" % point.record_id)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
