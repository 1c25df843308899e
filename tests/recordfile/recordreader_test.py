#!/usr/bin/env python3
"""Checks the independent record reader against a database the program's domain writes, and against
damaged copies of it: recordreader_test.py WRITER (the recordfile_write program)."""

import ast
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recordreader as rr  # noqa: E402

WRITER = None


class WrittenDatabase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        db = os.path.join(cls.tmp.name, "Sample.db")
        expected = os.path.join(cls.tmp.name, "expected.txt")
        subprocess.run([WRITER, db, expected], check=True, cwd=cls.tmp.name)
        cls.rf = rr.RecordFile(db)
        with open(expected) as f:
            cls.expected = ast.literal_eval(f.read())

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_written_record_reads_back_with_its_fields(self):
        for want in self.expected:
            with self.subTest(record=want["id"]):
                record = self.rf.by_id[want["id"]]
                self.assertEqual(record.kind, want["kind"])
                self.assertEqual(record.chain, want["chain"])
                fields = self.rf.parse(record)
                for key, value in want.items():
                    if key in ("kind", "id", "chain"):
                        continue
                    if key == "transmission":
                        self.assertEqual(record.transmission, value)
                    elif key == "removed":
                        self.assertEqual(record.removed, value)
                    elif key == "level":
                        self.assertEqual(record.level, value)
                        self.assertEqual(fields["level"], value)
                    elif key == "raw_count":
                        self.assertEqual(fields["raw"], bytes(i % 256 for i in range(value)))
                    elif key == "alerts":
                        self.assertEqual([tuple(p) for p in fields["alerts"]], value)
                    else:
                        self.assertEqual(fields[key], value, key)

    def test_tree_links_children_by_own_chain(self):
        # Every record but the property records hangs below exactly one parent.
        for record in self.rf.records:
            if record.chain == 0:
                self.assertEqual(record.kind, rr.KIND_PROPERTY)
                continue
            parents = [r for r in self.rf.records if r.own_chain == record.chain]
            self.assertEqual(len(parents), 1, record)
        velocity = self.rf.find("Plant", "Pump 'A'", "Drive end", 1)
        days = [self.rf.parse(m)["date"][2] for m in self.rf.children(velocity, rr.KIND_MEASUREMENT)]
        self.assertEqual(days, [1, 2, 3])
        casing = self.rf.find("Plant", "Pump 'A'", "Drive end", "Casing")
        self.assertEqual(len(self.rf.children(casing, rr.KIND_MEASUREMENT)), 1)
        self.assertEqual(len(self.rf.children(casing, rr.KIND_MEASUREMENT, live=False)), 2)

    def test_property_records_come_first(self):
        props = self.rf.properties()
        self.assertGreaterEqual(len(props), 2)
        self.assertTrue(props[0][0].startswith("Database Header"))
        self.assertEqual(self.rf.records[0].record_id, 0)
        self.assertEqual(self.rf.records[0].own_chain, 1)

    def test_display_flag_bytes_and_header_bits(self):
        velocity = self.rf.find("Plant", "Pump 'A'", "Drive end", 1)
        self.assertEqual(self.rf.parse(velocity)["display_flags"], b"\x03\x01\x02")
        self.assertEqual(velocity.app_bits & rr.BIT_POINT, 0)
        point = self.rf.find("Plant", "Pump 'A'", "Drive end")
        self.assertEqual(point.app_bits & 0x17, rr.BIT_POINT)

    def test_bytes_outside_leaves_out_only_the_named_records(self):
        velocity = self.rf.find("Plant", "Pump 'A'", "Drive end", 1)
        rest = self.rf.bytes_outside({velocity.record_id})
        self.assertEqual(len(rest), len(self.rf.bytes) - velocity.length)

    def test_damaged_files_are_refused(self):
        data = bytearray(self.rf.bytes)
        cases = {
            "magic": lambda b: b.__setitem__(30, ord("Q")),
            "length past the end": lambda b: struct.pack_into("<I", b, 0, len(b) + 1),
            "inner length": lambda b: struct.pack_into("<I", b, 42, 5),
            "cut": lambda b: b.__delitem__(slice(len(b) - 3, len(b))),
        }
        for name, damage in cases.items():
            with self.subTest(damage=name):
                copy = bytearray(data)
                damage(copy)
                with self.assertRaises(rr.FormatError):
                    rr.records_parse(bytes(copy))

    def test_command_line_prints_the_tree(self):
        path = os.path.join(self.tmp.name, "Sample.db")
        out = subprocess.run([sys.executable, rr.__file__, path, "--tree"], check=True,
                             capture_output=True, text=True).stdout
        self.assertIn("Machine \"Pump 'A'\"", out)
        self.assertIn("removed", out)


if __name__ == "__main__":
    WRITER = sys.argv.pop(1)
    unittest.main()
