/*
 * Turns fixture text into a tree of areas, machines, points and records, and writes the tree back
 * as text. SimFixtureWalk feeds FixtureParse one line at a time as tokens, and pointers to the
 * current area, machine, point and record carry the position from line to line, so a line's
 * meaning depends on those before it. A failed parse clears the areas. FixtureFormat writes
 * records as raw hex rows, so generated ones come back with the same bytes.
 */
#include "tools/collector-sim/sim_memory.h"

#include <cstdio>

namespace {

const uint8_t g_AreaCodes[3] = {0, 1, 10};

// Packs two decimal digits into one byte, tens in the high half: 59 becomes 0x59. The value must
// be 0..99.
uint8_t Bcd(int v) {
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

// Gives -1 when either half is not a decimal digit, as in 0x5A; RecordComment then leaves the date
// out.
int BcdValue(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) return -1;
  return (b >> 4) * 10 + (b & 15);
}

// "YYYY-MM-DDTHH:MM:SS" into the six stamp bytes (s, m, h, day-1, month-1, year-2000).
bool StampParse(const std::string& text, uint8_t stamp[6]) {
  int t[6];
  if (!SimDateTimeParse(text, t)) return false;
  // Reverses the order and makes day and month count from 0: 2024-03-15T08:30:00 is stored as 00
  // 30 08 14 02 24.
  const int v[6] = {t[5], t[4], t[3], t[2] - 1, t[1] - 1, t[0] - 2000};
  for (int i = 0; i < 6; ++i) stamp[i] = Bcd(v[i]);
  return true;
}

// Default stamps of generated records: one minute apart from 2024-01-01 08:00:00, so that no two match.
void StampDefault(uint32_t ordinal, uint8_t stamp[6]) {
  // Months are taken as 28 days, so every date exists. Ordinal 960 gives 1440 minutes, which is
  // day 1 and minute 0: 2024-01-02 00:00:00. The year stays within 24..99 and so fits Bcd.
  uint32_t minutes = 8 * 60 + ordinal;
  uint32_t days = minutes / (24 * 60);
  minutes %= 24 * 60;
  const int v[6] = {0,
                    static_cast<int>(minutes % 60),
                    static_cast<int>(minutes / 60),
                    static_cast<int>(days % 28),
                    static_cast<int>((days / 28) % 12),
                    static_cast<int>(24 + (days / 336) % 76)};
  for (int i = 0; i < 6; ++i) stamp[i] = Bcd(v[i]);
}

// Describes a record for the '#' line above its bytes. The record must have at least one byte; the
// stamp is read from bytes 4..9 and shown only when the record has ten bytes or more and all six
// are valid BCD.
std::string RecordComment(const std::vector<uint8_t>& r) {
  char text[96];
  char letter = (r[0] >= 0x21 && r[0] < 0x7F) ? static_cast<char>(r[0]) : '?';
  int n = snprintf(text, sizeof text, "'%c' %zu bytes", letter, r.size());
  if (r.size() >= 10) {
    int v[6];
    bool ok = true;
    for (int i = 0; i < 6; ++i) {
      v[i] = BcdValue(r[4 + i]);
      ok = ok && v[i] >= 0;
    }
    if (ok) {
      snprintf(text + n, sizeof text - static_cast<size_t>(n), ", %04d-%02d-%02d %02d:%02d:%02d", v[5] + 2000,
               v[4] + 1, v[3] + 1, v[2], v[1], v[0]);
    }
  }
  return text;
}

}  // namespace

CSimMemory::CSimMemory() {
  for (int i = 0; i < 3; ++i) areas[i].code = g_AreaCodes[i];
}

CSimMemory::structArea* CSimMemory::AreaGet(uint8_t code) {
  for (structArea& a : areas) {
    if (a.code == code) return &a;
  }
  return nullptr;
}

const CSimMemory::structArea* CSimMemory::AreaGet(uint8_t code) const {
  for (const structArea& a : areas) {
    if (a.code == code) return &a;
  }
  return nullptr;
}

void CSimMemory::Clear() {
  for (structArea& a : areas) a.machines.clear();
}

int CSimMemory::FixtureParse(const std::string& text, std::string* error) {
  Clear();
  // Clear leaves the access word alone, so it is set back here.
  accessWord = "Rarara";
  structArea* area = AreaGet(0);
  structMachine* machine = nullptr;
  structPoint* point = nullptr;
  std::vector<uint8_t>* record = nullptr;
  uint32_t generated = 0;
  auto line = [&](const TSimTokens& t) -> std::string {
    std::string what;
    const std::string& key = t[0].text;
    if (key == "access-word") {
      if (t.size() != 2 || !SimNameFromText(t[1].text, &accessWord, &what)) {
        if (what.empty()) what = "access-word takes one text";
      } else if (accessWord.size() != 6) {
        what = "the access word has six characters";
      }
    } else if (key == "area") {
      // 99 is no area's code, so it can mean that no name matched; only then is the token tried as
      // a number.
      uint32_t code = 99;
      if (t.size() == 2 && t[1].text == "regular") code = 0;
      if (t.size() == 2 && t[1].text == "notepad") code = 1;
      if (t.size() == 2 && t[1].text == "route") code = 10;
      if (code == 99 && t.size() == 2) SimNumberParse(t[1].text, 255, &code);
      area = code <= 255 ? AreaGet(static_cast<uint8_t>(code)) : nullptr;
      if (!area) what = "area is 0 (regular), 1 (notepad) or 10 (route)";
      // These pointers belong to the area before; without the reset a point could be added to a
      // machine there.
      machine = nullptr;
      point = nullptr;
      record = nullptr;
    } else if (key == "machine" || key == "point") {
      uint32_t number = 0, b5 = 0, b6 = 0;
      std::string name;
      // Bytes 5 and 6 are optional and come as a pair. When the token after the name holds '=', it
      // is a field, and the fields start at 3 instead of 5.
      size_t extra = 3;
      if (t.size() < 3 || !SimNumberParse(t[1].text, 0xFFFF, &number)) {
        what = key + " takes a number and a name";
      } else if (!SimNameFromText(t[2].text, &name, &what)) {
      } else if (t.size() >= 5 && t[3].text.find('=') == std::string::npos) {
        if (!SimNumberParse(t[3].text, 255, &b5) || !SimNumberParse(t[4].text, 255, &b6))
          what = "bytes 5 and 6 are 0..255";
        extra = 5;
      }
      int32_t declared = -1;
      for (size_t i = extra; i < t.size() && what.empty(); ++i) {
        uint32_t v;
        if (t[i].text.compare(0, 9, "declared=") == 0 && SimNumberParse(t[i].text.substr(9), 0xFFFF, &v)) {
          declared = static_cast<int32_t>(v);
        } else {
          what = "unknown field " + t[i].text;
        }
      }
      structHeader header;
      header.number = static_cast<uint16_t>(number);
      header.byte5 = static_cast<uint8_t>(b5);
      header.byte6 = static_cast<uint8_t>(b6);
      header.name = name;
      header.countDeclared = declared;
      if (!what.empty()) {
      } else if (key == "machine") {
        // Growing the vector can move its elements, so older machine and point pointers no longer
        // hold; machine is taken anew, point and record are dropped.
        area->machines.emplace_back();
        machine = &area->machines.back();
        static_cast<structHeader&>(*machine) = header;
        point = nullptr;
        record = nullptr;
      } else if (!machine) {
        what = "point before any machine";
      } else {
        machine->points.emplace_back();
        point = &machine->points.back();
        static_cast<structHeader&>(*point) = header;
        record = nullptr;
      }
    } else if (key == "bytes" || key == "+") {
      std::vector<uint8_t> b;
      for (size_t i = 1; i < t.size() && what.empty(); ++i) {
        if (!SimHexParse(t[i].text, &b)) what = "bad hex " + t[i].text;
      }
      if (!what.empty()) {
      } else if (key == "bytes") {
        if (!point) {
          what = "record before any point";
        } else if (b.empty()) {
          what = "empty record";
        } else {
          point->records.push_back(b);
          record = &point->records.back();
        }
      } else if (!record) {
        what = "'+' without a record before it";
      } else {
        record->insert(record->end(), b.begin(), b.end());
      }
    } else if (key == "record") {
      uint8_t flags = 1, variant = 0, fill = 0;
      bool pattern = true;
      uint8_t stamp[6];
      // The counter moves on even when stamp= replaces the default, so giving one record a stamp
      // leaves the defaults of the others as they were.
      StampDefault(generated++, stamp);
      std::vector<uint8_t> body;
      uint32_t size = 0;
      if (!point) what = "record before any point";
      if (what.empty() && (t.size() < 2 || t[1].text.size() != 1)) what = "record takes a letter";
      for (size_t i = 2; i < t.size() && what.empty(); ++i) {
        std::string name, value;
        SimFieldSplit(t[i].text, &name, &value);
        bool ok = false;
        if (name == "flags") ok = SimByteParse(value, &flags);
        if (name == "variant") ok = SimByteParse(value, &variant);
        if (name == "stamp") ok = StampParse(value, stamp);
        if (name == "size") ok = SimNumberParse(value, 65535, &size);
        if (name == "body") ok = SimHexParse(value, &body);
        if (name == "fill") {
          pattern = value == "pattern";
          ok = pattern || SimByteParse(value, &fill);
        }
        if (!ok) what = "bad field " + t[i].text;
      }
      if (what.empty()) {
        // The fixed 11 bytes: letter at 0, flags at 1, stamp at 4..9, variant at 10; bytes 2 and 3
        // stay 0.
        std::vector<uint8_t> r(11, 0);
        r[0] = static_cast<uint8_t>(t[1].text[0]);
        r[1] = flags;
        for (int i = 0; i < 6; ++i) r[4 + i] = stamp[i];
        r[10] = variant;
        r.insert(r.end(), body.begin(), body.end());
        // No size, or size=0, means just the 11 bytes and the body. With a 4-byte body and
        // size=20, offsets 15..19 are filled, and the pattern gives 0F 10 11 12 13.
        if (size == 0) size = static_cast<uint32_t>(r.size());
        if (size < r.size()) {
          what = "size is below 11 + the body";
        } else {
          while (r.size() < size) r.push_back(pattern ? SimFillPattern(r.size()) : fill);
          point->records.push_back(r);
          record = &point->records.back();
        }
      }
    } else {
      what = "unknown line " + key;
    }
    return what;
  };
  if (!SimFixtureWalk(text, line, error)) {
    Clear();
    return eParseLine;
  }
  return eParseDone;
}

int CSimMemory::FixtureLoad(const std::string& path, std::string* error) {
  std::string text;
  if (!SimFileRead(path, &text)) {
    if (error) *error = "cannot read " + path;
    return eParseFile;
  }
  return FixtureParse(text, error);
}

namespace {

// The name is added outside the fixed buffer, since nothing here bounds its length; the buffer
// takes just the key and the numbers.
std::string HeaderLine(const char* key, const CSimMemory::structHeader& h) {
  char text[64];
  snprintf(text, sizeof text, "%s %u \"", key, h.number);
  std::string line = text + SimNameToText(h.name);
  snprintf(text, sizeof text, "\" %u %u", h.byte5, h.byte6);
  line += text;
  if (h.countDeclared >= 0) line += " declared=" + std::to_string(h.countDeclared);
  return line + "\n";
}

}  // namespace

std::string CSimMemory::FixtureFormat() const {
  static const char* const names[3] = {"regular", "notepad", "route"};
  std::string out = "# collector memory\naccess-word \"" + SimNameToText(accessWord) + "\"\n";
  char text[128];
  for (int a = 0; a < 3; ++a) {
    const structArea& area = areas[a];
    snprintf(text, sizeof text, "\narea %u  # %s, %zu machines\n", area.code, names[a], area.machines.size());
    out += text;
    for (const structMachine& m : area.machines) {
      out += HeaderLine("machine", m);
      for (const structPoint& p : m.points) {
        out += "  " + HeaderLine("point", p);
        for (const std::vector<uint8_t>& r : p.records) {
          out += "    # " + RecordComment(r) + "\n";
          // Rows hold 32 bytes: a 70-byte record becomes a bytes line of 32 and '+' lines of 32
          // and 6.
          for (size_t i = 0; i < r.size(); i += 32) {
            out += i == 0 ? "    bytes " : "      + ";
            out += SimHex(r.data() + i, r.size() - i < 32 ? r.size() - i : 32) + "\n";
          }
        }
      }
    }
  }
  return out;
}
