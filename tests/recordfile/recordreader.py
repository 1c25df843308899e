#!/usr/bin/env python3
"""An independent reader of record database files and of the measurement tree stored in them.

Written from the file format alone, for tests: it shares nothing with the program's record engine, so a
mistake in one is not mirrored in the other.

File: records one after another from offset 0, little-endian. A record is
  u32 total length (= data length + 46), a 38-byte header, u32 data length + 4, the data.
Header: i32 chain id, i32 own chain id, i32 record id, i32 data kind, u16 reserved, u16 flags (bit 0
removed), u16 application bits, 16 bytes of magic "_KwDxXi_ReCoRd_" and a NUL.
The parent of a record is the record whose own chain id equals its chain id. Data kinds of the
measurement tree: 0 property records (chain 0: a text name, 0x01 0x01, value, NUL), 1 location, 2
measurement type, 3 measurement.

Command line: recordreader.py FILE [--tree] [--records]
"""

import struct
import sys

MAGIC = b"_KwDxXi_ReCoRd_\x00"
HEADER_SIZE = 38
OVERHEAD = 46

KIND_PROPERTY, KIND_LOCATION, KIND_TYPE, KIND_MEASUREMENT = 0, 1, 2, 3
FLAG_REMOVED = 0x0001
BIT_GROUP, BIT_MACHINE, BIT_POINT, BIT_TRANSMISSION, BIT_NO_LEVEL = 0x01, 0x02, 0x04, 0x08, 0x10
SIGNATURE_TOKEN = b"%K$W#t@"
LEVEL_NAMES = {0: "Group", 1: "Machine", 2: "Point", 3: "None"}

# Used sizes of a measurement type's alert-limit block by type code (f64 pairs {alarm, warning} per
# channel); codes not listed use none.
ALERT_SIZES = {0: 48, 1: 48, 2: 48, 3: 48, 4: 32, 11: 32, 12: 32, 5: 16, 6: 16, 10: 16, 13: 16, 7: 80}


class FormatError(Exception):
    """The file is not a sound sequence of records."""


class Record:
    """One record: where it lies, its header fields and its data bytes."""

    def __init__(self, offset, raw):
        self.offset = offset
        self.length = len(raw)
        self.raw = raw
        (self.chain, self.own_chain, self.record_id, self.kind, self.reserved, self.flags,
         self.app_bits) = struct.unpack_from("<iiiiHHH", raw, 4)
        self.data = raw[OVERHEAD:]

    @property
    def removed(self):
        return bool(self.flags & FLAG_REMOVED)

    @property
    def transmission(self):
        return bool(self.app_bits & BIT_TRANSMISSION)

    @property
    def level(self):
        """The location level of the application bits: Point, then Machine, then Group; else 3."""
        if self.app_bits & BIT_POINT:
            return 2
        if self.app_bits & BIT_MACHINE:
            return 1
        if self.app_bits & BIT_GROUP:
            return 0
        return 3

    def __repr__(self):
        return ("Record(id=%d kind=%d chain=%d own=%d flags=%#x app=%#x at %d, %d bytes)" %
                (self.record_id, self.kind, self.chain, self.own_chain, self.flags, self.app_bits,
                 self.offset, self.length))


def records_parse(data):
    """Every record of the file's bytes, in file order. FormatError when they do not add up."""
    out = []
    pos = 0
    size = len(data)
    while pos < size:
        if size - pos < OVERHEAD:
            raise FormatError("%d bytes left at %d, fewer than a record's %d" % (size - pos, pos, OVERHEAD))
        total, = struct.unpack_from("<I", data, pos)
        if total < OVERHEAD or total > size - pos:
            raise FormatError("record at %d: length %d outside 46..%d" % (pos, total, size - pos))
        if data[pos + 26:pos + 42] != MAGIC:
            raise FormatError("record at %d: no record magic" % pos)
        inner, = struct.unpack_from("<I", data, pos + 42)
        if inner + 42 != total:
            raise FormatError("record at %d: data length field %d does not fit the length %d" % (pos, inner, total))
        out.append(Record(pos, bytes(data[pos:pos + total])))
        pos += total
    return out


def records_read(path):
    with open(path, "rb") as f:
        return records_parse(f.read())


class Cursor:
    """Reads little-endian fields from a data part; missing bytes read as zero or empty."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def left(self):
        return len(self.data) - self.pos

    def text(self):
        end = self.data.find(b"\x00", self.pos)
        if end < 0:
            end = len(self.data)
        value = self.data[self.pos:end]
        self.pos = min(end + 1, len(self.data))
        return value.decode("latin-1")

    def fixed(self, fmt):
        n = struct.calcsize(fmt)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += len(chunk)
        chunk = chunk + b"\x00" * (n - len(chunk))
        return struct.unpack("<" + fmt, chunk)

    def block(self, required=False):
        """A u32 n and n bytes; None when fewer than 4 bytes are left. FormatError (required) or None
        when the block runs past the end."""
        if self.left() < 4:
            return None
        n, = self.fixed("I")
        if n > self.left():
            if required:
                raise FormatError("block of %d bytes with %d left" % (n, self.left()))
            self.pos = len(self.data)
            return None
        value = self.data[self.pos:self.pos + n]
        self.pos += n
        return bytes(value)


def property_parse(record):
    """(name, value) of a property record's text."""
    text = record.data.split(b"\x00", 1)[0]
    name, sep, value = text.partition(b"\x01\x01")
    return name.decode("latin-1"), value.decode("latin-1") if sep else ""


def location_parse(record):
    c = Cursor(record.data)
    name = c.text()
    joined = c.text()
    comment, signature = joined, ""
    at = joined.lower().find(SIGNATURE_TOKEN.decode("latin-1").lower())
    if at >= 0:
        comment = joined[:at]
        signature = joined[at + len(SIGNATURE_TOKEN):]
        again = signature.lower().find(SIGNATURE_TOKEN.decode("latin-1").lower())
        if again >= 0:
            signature = signature[:again]
    bearings_raw = c.block() or b""
    items = [item.decode("latin-1") for item in bearings_raw.split(b"\x00")]
    if items and items[-1] == "":
        items.pop()
    bearings = [items[i] + ":" + items[i + 1] for i in range(0, len(items) - 1, 2)]
    counters = list(c.fixed("iii"))
    mask_settings = c.block()
    mask_lines = c.block()
    mask = None
    if mask_settings is not None and len(mask_settings) >= 25:
        tolerance, second, third = struct.unpack_from("<ddd", mask_settings, 0)
        mask = {"tolerance": tolerance, "values": (second, third), "enabled": bool(mask_settings[24] & 1)}
    return {
        "name": name, "comment": comment, "signature": signature, "bearings": bearings,
        "counters": counters, "level": record.level, "mask_settings": mask_settings, "mask": mask,
        "mask_lines": mask_lines,
    }


def alert_pairs(block, type_code):
    """The {alarm, warning} pairs of an alert-limit block, as far as the type uses it."""
    used = min(len(block), ALERT_SIZES.get(type_code, 0))
    return [struct.unpack_from("<dd", block, i) for i in range(0, used - 15, 16)]


def point_parse(record):
    c = Cursor(record.data)
    name = c.text()
    code, = c.fixed("H")
    comment = c.text()
    alerts = c.block(required=True) or b""
    params = c.block(required=True) or b""
    counters = list(c.fixed("iii"))
    year, month, day = c.fixed("HBB")
    flags = c.block(required=True)
    fft = c.block()
    return {
        "name": name, "type_code": code, "comment": comment, "alert_block": alerts,
        "alerts": alert_pairs(alerts, code), "params": params, "counters": counters,
        "defined_date": (year, month, day), "display_flags": flags, "fft_block": fft,
    }


def measurement_parse(record):
    c = Cursor(record.data)
    device_type, device_kind, year, month, day, zone, hour, minute, second = c.fixed("HHHBBBBBB")
    comment = c.text()
    return {
        "device_type": device_type, "device_kind": device_kind, "date": (year, month, day),
        "zone": zone, "time": (hour, minute, second), "comment": comment, "raw": bytes(c.data[c.pos:]),
    }


PARSERS = {KIND_LOCATION: location_parse, KIND_TYPE: point_parse, KIND_MEASUREMENT: measurement_parse}


class RecordFile:
    """The records of one file with lookups by id and by chain."""

    def __init__(self, source):
        if isinstance(source, (bytes, bytearray)):
            self.bytes = bytes(source)
        else:
            with open(source, "rb") as f:
                self.bytes = f.read()
        self.records = records_parse(self.bytes)
        self.by_id = {}
        self.by_chain = {}
        for r in self.records:
            self.by_id.setdefault(r.record_id, r)
            self.by_chain.setdefault(r.chain, []).append(r)

    def properties(self):
        """(name, value) of the property records (chain 0, kind 0) in file order."""
        return [property_parse(r) for r in self.by_chain.get(0, []) if r.kind == KIND_PROPERTY]

    def roots(self):
        """The property records of chain 0 (the tree roots)."""
        return [r for r in self.by_chain.get(0, []) if r.kind == KIND_PROPERTY]

    def children(self, record, kind=None, live=True):
        """The records in the chain the record owns, in file order; of one data kind when given; without
        removed ones unless live is False."""
        return [r for r in self.by_chain.get(record.own_chain, [])
                if (kind is None or r.kind == kind) and (not live or not r.removed)]

    def parent(self, record):
        for r in self.records:
            if r.own_chain == record.chain and r is not record:
                return r
        return None

    def parse(self, record):
        parser = PARSERS.get(record.kind)
        return parser(record) if parser else None

    def find(self, *names):
        """The record reached from the first root by the names of locations and types, one per level
        (a measurement type named "" is found by its type code given as an int)."""
        node = self.roots()[0]
        for name in names:
            found = None
            for child in self.children(node):
                if child.kind not in (KIND_LOCATION, KIND_TYPE):
                    continue
                fields = self.parse(child)
                if fields["name"] == name or (isinstance(name, int) and child.kind == KIND_TYPE
                                              and fields["type_code"] == name):
                    found = child
                    break
            if found is None:
                raise KeyError("no %r below record %d" % (name, node.record_id))
            node = found
        return node

    def bytes_outside(self, record_ids):
        """The file's bytes with the records of the given ids left out: what must stay unchanged when only
        those records may change (their offsets may move)."""
        return b"".join(r.raw for r in self.records if r.record_id not in record_ids)


def tree_lines(rf, record, depth=0, out=None):
    out = [] if out is None else out
    for child in rf.children(record, live=False):
        fields = rf.parse(child) or {}
        mark = " removed" if child.removed else ""
        mark += " transmission" if child.transmission else ""
        if child.kind == KIND_LOCATION:
            text = "%s %r counters=%s comment=%r%s" % (LEVEL_NAMES[child.level], fields["name"],
                                                        fields["counters"], fields["comment"], mark)
        elif child.kind == KIND_TYPE:
            flags = fields["display_flags"]
            text = "Type %d %r counters=%s flags=%s alerts=%s%s" % (
                fields["type_code"], fields["name"], fields["counters"],
                flags.hex() if flags is not None else None, fields["alerts"], mark)
        elif child.kind == KIND_MEASUREMENT:
            text = "Measurement %04d-%02d-%02d %02d:%02d:%02d device %d/%d %d raw bytes%s" % (
                fields["date"] + fields["time"] + (fields["device_type"], fields["device_kind"],
                                                   len(fields["raw"]), mark))
        else:
            text = "kind %d" % child.kind
        out.append("%s#%d %s" % ("  " * depth, child.record_id, text))
        tree_lines(rf, child, depth + 1, out)
    return out


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: recordreader.py FILE [--tree] [--records]\n")
        return 2
    try:
        rf = RecordFile(argv[1])
    except (OSError, FormatError) as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    if "--records" in argv:
        for r in rf.records:
            print(r)
    for root, (name, value) in zip(rf.roots(), rf.properties()):
        print("Property #%d %r = %r" % (root.record_id, name[:40], value))
        if "--tree" in argv:
            for line in tree_lines(rf, root, 1):
                print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
