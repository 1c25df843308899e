#!/usr/bin/env python3
"""tessra-db driven as a process on the sample measurement database (kd-sample) and on damaged copies of
it: the exit codes, the lines it prints, the files it leaves (none it was not asked to write), the tree
against the independent record reader, the exports against the independent reader of dataset 58 and
Python's csv module, with the values decoded from the records' raw bytes here.

Usage: dbtool_cases.py TESSRA_DB KD_SAMPLE [EMULATOR...]   (the Windows programs with EMULATOR wine)
"""

import csv
import hashlib
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "recordfile"))
import recordreader as rr  # noqa: E402
import uff58_reference as uff  # noqa: E402

TOOL = None
SAMPLE = None
EMULATOR = []
DB = os.path.join("Database", "Measurements.db")
USAGE = "usage: tessra-db check FILE | repair FILE | tree FILE [--json] | export FILE"


def run(cwd, *args):
    p = subprocess.run(EMULATOR + [TOOL] + list(args), cwd=cwd, capture_output=True, timeout=300)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def listing(folder):
    """Every file below the folder with the hash of its bytes."""
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return out


def records_at(data):
    """The offsets of the records of a sound file, from the length fields alone."""
    offsets, at = [], 0
    while at < len(data):
        offsets.append(at)
        at += struct.unpack_from("<I", data, at)[0]
    return offsets


class Sample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.sample = os.path.join(cls.tmp.name, "sample")
        runner = EMULATOR if SAMPLE.endswith(".exe") else []
        subprocess.run(runner + [SAMPLE, cls.sample, "--measurements"], check=True, capture_output=True)
        with open(os.path.join(cls.sample, DB), "rb") as f:
            cls.sound = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def setUp(self):
        # Every case works in a fresh copy of the sample folder.
        self.dir = tempfile.mkdtemp(dir=self.tmp.name)
        shutil.copytree(self.sample, self.dir, dirs_exist_ok=True)
        self.before = listing(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def damaged(self, how):
        """The sample database damaged in place: "magic" a record's mark overwritten in the middle of the
        file, "cut" the file cut inside a record."""
        data = bytearray(self.sound)
        at = records_at(self.sound)[len(records_at(self.sound)) // 2]
        if how == "magic":
            data[at + 4 + 22:at + 4 + 38] = b"x" * 16
        else:
            data = data[:at + 20]
        with open(os.path.join(self.dir, DB), "wb") as f:
            f.write(data)
        self.before = listing(self.dir)
        return bytes(data)

    def test_bad_arguments_give_the_usage_line_and_64_and_touch_nothing(self):
        cases = [
            [], ["check"], ["check", DB, "more"], ["frobnicate", DB], ["tree", DB, "--xml"],
            ["export", DB, "--format", "csv", "out.csv"],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "out.csv"],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format", "xls", "out.csv"],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format", "csv", "--from", "1.2.2023",
             "out.csv"],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format", "csv", "--from", "2023-03-01",
             "--to", "2023-02-01", "out.csv"],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format", "csv", DB],
            ["export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format", "csv", "a.csv", "b.csv"],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, out, err = run(self.dir, *args)
                self.assertEqual(code, 64, err)
                self.assertTrue(err.splitlines()[-1].startswith(USAGE), err)
                self.assertEqual(out, "")
                self.assertEqual(listing(self.dir), self.before)

    def test_check_of_the_sound_sample_says_sound_and_writes_nothing(self):
        code, out, _ = run(self.dir, "check", DB)
        self.assertEqual(code, 0, out)
        self.assertTrue(out.splitlines()[-1].endswith(": sound"), out)
        rf = rr.RecordFile(os.path.join(self.dir, DB))
        self.assertIn(f"{len(rf.records)} records", out)
        self.assertEqual(listing(self.dir), self.before)

    def test_check_of_what_is_no_database_says_not_readable(self):
        for name, content in [("missing.db", None), ("empty.db", b""), ("text.db", b"no database here\n" * 20)]:
            with self.subTest(name=name):
                if content is not None:
                    with open(os.path.join(self.dir, name), "wb") as f:
                        f.write(content)
                before = listing(self.dir)
                for command in ("check", "repair", "tree"):
                    code, out, _ = run(self.dir, command, name)
                    self.assertEqual(code, 2, f"{command}: {out}")
                    self.assertEqual(listing(self.dir), before, command)

    def test_check_of_a_damaged_copy_finds_the_damage_and_repairs_nothing(self):
        for how in ("magic", "cut"):
            with self.subTest(how=how):
                self.damaged(how)
                code, out, _ = run(self.dir, "check", DB)
                self.assertEqual(code, 1, out)
                lines = out.splitlines()
                self.assertTrue(lines[-1].endswith("damaged (tessra-db repair mends it)"), out)
                self.assertTrue(any(": offset " in line for line in lines), out)
                self.assertEqual(listing(self.dir), self.before)
                # tree and export refuse the damaged file as it is, and write nothing either
                self.assertEqual(run(self.dir, "tree", DB)[0], 1)
                code, _, _ = run(self.dir, "export", DB, "--node", "Plant C/Pump 3/Drive end/Velocity", "--format",
                                 "csv", "out.csv")
                self.assertEqual(code, 1)
                self.assertEqual(listing(self.dir), self.before)

    def test_repair_keeps_the_damaged_file_beside_and_leaves_a_sound_one(self):
        for how in ("magic", "cut"):
            with self.subTest(how=how):
                for name in list(os.listdir(os.path.join(self.dir, "Database"))):
                    if "-fail" in name:
                        os.remove(os.path.join(self.dir, "Database", name))
                damaged = self.damaged(how)
                code, out, _ = run(self.dir, "repair", DB)
                self.assertEqual(code, 0, out)
                self.assertIn("the damaged file is kept as " + DB + "-fail", out)
                self.assertTrue(out.splitlines()[-1].endswith("repaired: sound"), out)
                with open(os.path.join(self.dir, DB + "-fail"), "rb") as f:
                    self.assertEqual(f.read(), damaged)
                self.assertEqual(run(self.dir, "check", DB)[0], 0)
                # the repaired file is sound records for the independent reader too
                rr.RecordFile(os.path.join(self.dir, DB))
                after = listing(self.dir)
                self.assertEqual(set(after) - set(self.before), {DB + "-fail"})

    def test_repair_of_a_sound_file_changes_nothing(self):
        code, out, _ = run(self.dir, "repair", DB)
        self.assertEqual(code, 0, out)
        self.assertTrue(out.splitlines()[-1].endswith("sound: nothing to repair"), out)
        self.assertEqual(listing(self.dir), self.before)

    def test_tree_lists_every_node_with_its_counters_as_the_records_hold_them(self):
        code, out, _ = run(self.dir, "tree", DB, "--json")
        self.assertEqual(code, 0)
        tree = json.loads(out)
        rf = rr.RecordFile(os.path.join(self.dir, DB))
        seen = 0

        def walk(nodes, parent):
            nonlocal seen
            children = [c for c in rf.children(parent) if c.kind in (rr.KIND_LOCATION, rr.KIND_TYPE)]
            self.assertEqual([n["record"] for n in nodes], [c.record_id for c in children])
            for n, record in zip(nodes, children):
                seen += 1
                fields = rf.parse(record)
                self.assertEqual([n["alarms"], n["warnings"], n["measurements"]], fields["counters"])
                if record.kind == rr.KIND_LOCATION:
                    self.assertEqual(n["name"], fields["name"])
                    self.assertEqual(n["signature"], fields["signature"])
                else:
                    self.assertEqual(n["code"], fields["type_code"])
                    self.assertEqual(n["children"], [])
                walk(n["children"], record)

        walk(tree["nodes"], rf.roots()[0])
        self.assertEqual(tree["file"], DB)
        code, text, _ = run(self.dir, "tree", DB)
        self.assertEqual(code, 0)
        lines = text.splitlines()
        self.assertEqual(len(lines), seen)
        self.assertEqual(lines[0], "Plant C (0,1,10071)")
        self.assertIn("      FFT #2  ", text)
        self.assertEqual(listing(self.dir), self.before)

    def test_a_file_name_beyond_ascii_comes_back_as_given(self):
        # letters that the Windows code pages of Western and of Central Europe both hold
        name = "Pomiary \u00f3\u00e9.db"
        shutil.copy(os.path.join(self.dir, DB), os.path.join(self.dir, name))
        code, out, _ = run(self.dir, "tree", name, "--json")
        self.assertEqual(code, 0)
        self.assertEqual(json.loads(out)["file"], name)

    def test_export_of_a_scalar_type_in_a_date_range_to_csv(self):
        node = "Plant C/Pump 3/Drive end/Velocity"
        code, out, _ = run(self.dir, "export", DB, "--node", node, "--format", "csv", "--from", "2023-02-01", "--to",
                           "2023-02-03", "v.csv")
        self.assertEqual(code, 0, out)
        rf = rr.RecordFile(os.path.join(self.dir, DB))
        ms = [rf.parse(m) for m in rf.children(rf.find("Plant C", "Pump 3", "Drive end", 1), rr.KIND_MEASUREMENT)]
        wanted = [m for m in ms if (2023, 2, 1) <= m["date"] <= (2023, 2, 3)]
        self.assertIn(f"{len(wanted)} measurements", out)
        with open(os.path.join(self.dir, "v.csv"), newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], ["Date", "Time", "RMS [mm/s]", "P-K [mm/s]", "P-P [mm/s]", "Comment"])
        self.assertEqual(len(rows) - 1, len(wanted))
        for row, m in zip(rows[1:], wanted):
            self.assertEqual(row[0], "%04d-%02d-%02d" % m["date"])
            self.assertEqual(row[1], "%02d:%02d:%02d" % m["time"])
            values = struct.unpack_from("<fff", m["raw"], 17)
            for cell, v in zip(row[2:5], values):
                self.assertEqual(cell, "%.3f" % v)
            self.assertEqual(row[5], m["comment"])
        self.assertEqual(set(listing(self.dir)) - set(self.before), {"v.csv"})

    def test_export_of_a_two_channel_spectrum_type_to_dataset_58(self):
        code, out, _ = run(self.dir, "export", DB, "--node", "Plant D/Gearbox 4/Input shaft/FFT #2", "--format",
                           "uff58", "s.uff")
        self.assertEqual(code, 0, out)
        rf = rr.RecordFile(os.path.join(self.dir, DB))
        point = rf.find("Plant D", "Gearbox 4", "Input shaft")
        types = [t for t in rf.children(point, rr.KIND_TYPE) if rf.parse(t)["type_code"] == 8]
        ms = [rf.parse(m) for m in rf.children(types[1], rr.KIND_MEASUREMENT)]
        datasets = uff.uff58_read(os.path.join(self.dir, "s.uff"))
        self.assertEqual(len(datasets), 2 * len(ms))
        for k, d in enumerate(datasets):
            m, channel = ms[k // 2], k % 2
            raw = m["raw"]
            lines = (100 << raw[13]) // 2
            amplitudes = struct.unpack_from("<%df" % lines, raw, 27 + 4 * lines * channel)
            self.assertEqual(d["ids"][0], "Plant D/Gearbox 4/Input shaft/FFT")
            self.assertEqual(d["function"], 12)
            self.assertEqual(d["count"], lines)
            spacing = 100 * (1 << raw[12]) / lines
            self.assertAlmostEqual(d["start"], spacing, places=5)
            self.assertAlmostEqual(d["step"], spacing, places=5)
            self.assertEqual(d["x_axis"]["unit"], "Hz")
            self.assertEqual(d["y_axis"]["unit"], "mm/s")
            for got, want in zip(d["y"], amplitudes):
                self.assertAlmostEqual(got, want, delta=1e-12 * abs(want))

    def test_export_of_a_type_without_measurements_writes_nothing(self):
        code, out, _ = run(self.dir, "export", DB, "--node", "Plant C/Pump 3/Fan end/Acceleration", "--format", "csv",
                           "none.csv")
        self.assertEqual(code, 1, out)
        code, out, _ = run(self.dir, "export", DB, "--node", "Plant C/Pump 3/Nowhere/Velocity", "--format", "csv",
                           "none.csv")
        self.assertEqual(code, 1, out)
        self.assertEqual(listing(self.dir), self.before)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    TOOL, SAMPLE, EMULATOR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3:]
    unittest.main(argv=sys.argv[:1])
