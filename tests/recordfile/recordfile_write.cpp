// Writes a measurement database through the program's domain and, beside it, what was written as a
// Python literal (the values handed to the domain, not read back), so that the independent record reader
// can be checked against a file the program itself writes: recordfile_write DATABASE EXPECTED
#include <cstdio>
#include <cstring>
#include <string>

#include "domain/database/measdb.h"
#include "foundation/db/record.h"

namespace {

// Escapes only quotes and backslashes, so Pump 'A' becomes 'Pump \'A\''. Other characters pass
// unchanged; a line break in the text would break the literal.
std::string Quote(const char* text) {
  std::string out = "'";
  for (const char* p = text; *p; ++p) {
    if (*p == '\'' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "'";
}

struct CWriter {
  CRVXDbMea db;
  std::string expected = "[\n";

  explicit CWriter(const char* name) : db(name) {}

  // A location appended to the chain; its own chain id (0 failed).
  int32_t Location(int32_t chain, int32_t level, const char* name, const char* comment, const char* signature,
                   const int32_t (&counters)[3], bool masked) {
    CRVXDbMea::LocationStruct l;
    l.name.TextSet(name);
    l.comment.TextSet(comment);
    l.signature.TextSet(signature);
    l.level = level;
    for (int i = 0; i < 3; ++i) l.relations[i] = counters[i];
    if (masked) {
      l.bearings.ItemTextAppend("SKF");
      l.bearings.ItemTextAppend("6205");
      // Three doubles fill bytes 0 to 23 of the mask settings and byte 24 is the switch. They must
      // agree with the tolerance, the two values and the enabled flag in the literal below.
      double values[3] = {2.5, 10.0, 400.0};
      std::memcpy(l.maskSettings.data, values, sizeof values);
      l.maskSettings.data[24] = 1;
    }
    db.location.Clear();
    // The append runs only when the write succeeded; either failure returns 0.
    if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) return 0;
    char line[512];
    // The two bearing items appended above are expected as the single entry 'SKF:6205'. The line
    // is cut at the buffer's size, so the texts passed in have to stay short.
    std::snprintf(line, sizeof line,
                  "  {'kind': 1, 'id': %d, 'chain': %d, 'level': %d, 'name': %s, 'comment': %s, "
                  "'signature': %s, 'counters': [%d, %d, %d], 'bearings': %s, 'mask': %s},\n",
                  db.location.recordId, chain, level, Quote(name).c_str(), Quote(comment).c_str(),
                  Quote(signature).c_str(), counters[0], counters[1], counters[2],
                  masked ? "['SKF:6205']" : "[]",
                  masked ? "{'tolerance': 2.5, 'values': (10.0, 400.0), 'enabled': True}"
                         : "{'tolerance': 0.0, 'values': (0.0, 0.0), 'enabled': False}");
    expected += line;
    return db.location.ownChainId;
  }

  // A measurement type with alert pairs, display flags and a defined date; its own chain id.
  int32_t Type(int32_t chain, uint16_t code, const char* name, const char* comment, const double* alerts,
               int32_t pairs, const char* flags, int32_t flagCount) {
    CRVXDbMea::PointStruct p;
    p.name.TextSet(name);
    p.comment.TextSet(comment);
    p.typeCode = code;
    p.TypeParamsDefault();
    // Each pair is two doubles, so three pairs copy 48 bytes; the alerts array must hold at least
    // 2 * pairs values.
    std::memcpy(p.AlertLimitsGet(), alerts, sizeof(double) * 2 * pairs);
    p.alertLimits.used = AlertLimitsSize(code);
    p.relations[0] = 1;
    p.relations[1] = 2;
    // The third counter repeats the number of display flags, and the literal prints flagCount in
    // that place too.
    p.relations[2] = flagCount;
    p.definedDate.year = 2024;
    p.definedDate.month = 3;
    p.definedDate.day = 15;
    p.displayFlags.BufferReset(flagCount, flagCount);
    std::memcpy(p.displayFlags.data, flags, static_cast<size_t>(flagCount));
    db.location.Clear();
    if (db.PointWrite(p) < 1 || db.PointAppend(chain) < 1) return 0;
    std::string pairText = "[";
    for (int32_t i = 0; i < pairs; ++i) {
      char pair[64];
      // Seventeen significant digits bring a double back exactly: 7.1 is printed as
      // 7.0999999999999996. The comma after the last pair is allowed in a Python list.
      std::snprintf(pair, sizeof pair, "(%.17g, %.17g), ", alerts[2 * i], alerts[2 * i + 1]);
      pairText += pair;
    }
    pairText += "]";
    std::string flagText = "b'";
    for (int32_t i = 0; i < flagCount; ++i) {
      char byte[8];
      // The cast to uint8_t keeps a flag of 0x80 or more from being sign-extended into more than
      // two hex digits. Three flags 3, 1, 2 become b'\x03\x01\x02'.
      std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<uint8_t>(flags[i]));
      flagText += byte;
    }
    flagText += "'";
    char line[1024];
    std::snprintf(line, sizeof line,
                  "  {'kind': 2, 'id': %d, 'chain': %d, 'type_code': %d, 'name': %s, 'comment': %s, "
                  "'counters': [1, 2, %d], 'defined_date': (2024, 3, 15), 'alerts': %s, "
                  "'display_flags': %s},\n",
                  db.location.recordId, chain, code, Quote(name).c_str(), Quote(comment).c_str(), flagCount,
                  pairText.c_str(), flagText.c_str());
    expected += line;
    return db.location.ownChainId;
  }

  // A measurement with raw bytes 0, 1, 2, ... (n of them); its record id.
  int32_t Measurement(int32_t chain, int32_t day, const char* comment, int32_t n, bool transmission) {
    CRVXDbMea::MeasurementStruct m;
    m.deviceType = 3;
    m.deviceKind = 'V';
    m.date.year = 2025;
    m.date.month = 6;
    m.date.day = static_cast<uint8_t>(day);
    m.time.hour = 10;
    m.time.minute = 20;
    // The day serves as the second as well, so both date and time differ between measurements with
    // different days.
    m.time.second = static_cast<uint8_t>(day);
    m.comment.TextSet(comment);
    m.raw.BufferReset(n, n);
    // The values wrap at 256: with n = 300, byte 256 is 0 again and the last is 43. Only the count
    // goes into the literal, so a reader has to know this pattern to check the bytes.
    for (int32_t i = 0; i < n; ++i) m.raw.data[i] = static_cast<uint8_t>(i);
    db.location.Clear();
    // The transmission mark travels in the location's appBits, not in the measurement itself.
    db.location.appBits = transmission ? kUserBitTransmission : 0;
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(chain) < 1) return 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "  {'kind': 3, 'id': %d, 'chain': %d, 'device_type': 3, 'device_kind': %d, "
                  "'date': (2025, 6, %d), 'time': (10, 20, %d), 'comment': %s, 'raw_count': %d, "
                  "'transmission': %s, 'removed': False},\n",
                  db.location.recordId, chain, 'V', day, day, Quote(comment).c_str(), n,
                  transmission ? "True" : "False");
    expected += line;
    // Unlike the other two methods this returns the record id, which main needs to find the record
    // again.
    return db.location.recordId;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: recordfile_write DATABASE EXPECTED\n");
    return 2;
  }
  CWriter w(argv[1]);
  if (w.db.DatabaseOpenCheck() < 1 || !w.db.PropertyRead(0)) return 1;
  // The property read leaves the root's chain id in db.location; the groups hang from it.
  const int32_t root = w.db.location.ownChainId;
  // Each returned chain id is the parent of the next level: group, machine, point, then the two
  // measurement types. The results are checked together below, before any measurement is written.
  const int32_t group = w.Location(root, eLevelGroup, "Plant", "north hall", "", {0, 1, 3}, false);
  const int32_t machine = w.Location(group, eLevelMachine, "Pump 'A'", "", "sig", {1, 0, 3}, true);
  const int32_t point = w.Location(machine, eLevelPoint, "Drive end", "oil ring", "P-7", {1, 1, 3}, false);
  const double alerts[6] = {7.1, 4.5, 11.25, 6.0, -1.0, 0.125};
  const int32_t velocity = w.Type(point, 1, "", "bearing 1", alerts, 3, "\x03\x01\x02", 3);
  // The second type takes only the first pair of the same array, 7.1 and 4.5, and a single flag.
  const int32_t temperature = w.Type(point, 5, "Casing", "", alerts, 1, "\x03", 1);
  if (!group || !machine || !point || !velocity || !temperature) return 1;
  // The raw counts cover a block of 40 bytes, an empty one and one of 300, longer than a single
  // byte can count; two of the four carry the transmission mark. The first failure stops the rest.
  if (!w.Measurement(velocity, 1, "first", 40, false) || !w.Measurement(velocity, 2, "", 0, true) ||
      !w.Measurement(velocity, 3, "third", 300, false) || !w.Measurement(temperature, 4, "t", 8, true))
    return 1;
  // This must stay the last record written, since the literal is later corrected at its last
  // entry.
  const int32_t gone = w.Measurement(temperature, 5, "gone", 4, false);
  if (!gone || w.db.DatabaseClose() < 1) return 1;
  // The removed flag is set in place on the file as a stream, so no compaction drops the record.
  CRVXDbMea stream(argv[1]);
  if (stream.databaseFile.FileOpen(nullptr, eFileModeUpdate) < 1) return 1;
  stream.file = &stream.databaseFile;
  if (stream.RecordReadFound(gone, eSelectRecordId) < 1) return 1;
  // The record is read first and the flag added to those it has, so the update changes nothing
  // else in the flags.
  stream.location.flags |= kRecordFlagRemoved;
  if (stream.RecordUpdate(gone) < 1 || stream.DatabaseClose() < 1) return 1;
  // The search from the end hits the entry of the last measurement, the one just marked. 16 is the
  // length of the text replaced, quotes included.
  w.expected.replace(w.expected.rfind("'removed': False"), 16, "'removed': True");
  // The expected file is written only after the database is complete and closed, so an earlier
  // failure exits with 1 before touching it.
  FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  w.expected += "]\n";
  std::fputs(w.expected.c_str(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
