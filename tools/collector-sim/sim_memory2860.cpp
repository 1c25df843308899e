/*
 * Reads and writes the fixture text of a memory with two areas, in which a point has one data
 * record per index instead of a list. A fixture names a record by its mask bit; the bit table
 * turns that into the index and back, and MeasurementMask builds a point's mask from the same
 * table. FixtureParse starts from Clear, keeps its place in pointers to the current area, machine,
 * point and record, and clears again when a line is refused.
 */
#include "tools/collector-sim/sim_memory2860.h"

#include <cstdio>

namespace {

// The position is the record index, the value its mask bit; 0 marks an index without a bit. The
// bits skip some indexes after 64: index 8 has bit 128 and index 10 has bit 256.
const uint32_t g_IndexBits[CSimMemory2860::kIndexCount] = {1,   2, 4,   8, 16, 32, 64, 0,
                                                           128, 0, 256, 0, 0,  0,  0,  0};

// Default stamps of generated data records: one minute apart from 2024-01-01 08:00:00.
void StampDefault(uint32_t ordinal, int v[6]) {
  // With 28 days to a month every date exists. Ordinal 960 makes 1440 minutes, so day 1 and minute
  // 0: 2024-01-02 00:00:00.
  uint32_t minutes = 8 * 60 + ordinal;
  uint32_t days = minutes / (24 * 60);
  minutes %= 24 * 60;
  v[0] = 2024 + static_cast<int>(days / 336);
  v[1] = 1 + static_cast<int>((days / 28) % 12);
  v[2] = 1 + static_cast<int>(days % 28);
  v[3] = static_cast<int>(minutes / 60);
  v[4] = static_cast<int>(minutes % 60);
  v[5] = 0;
}

std::string Quoted(const std::string& bytes) {
  return "\"" + SimNameToText(bytes, eCharset2860) + "\"";
}

}  // namespace

// Takes exactly one bit: 128 gives 8, while 3 matches nothing and gives -1. Bit 0 is ruled out by
// itself, since it would match index 7, which has no bit.
int32_t Sim2860IndexOfBit(uint32_t bit) {
  for (int32_t i = 0; i < CSimMemory2860::kIndexCount; ++i) {
    if (bit != 0 && g_IndexBits[i] == bit) return i;
  }
  return -1;
}

uint32_t Sim2860BitOfIndex(int32_t index) {
  return index >= 0 && index < CSimMemory2860::kIndexCount ? g_IndexBits[index] : 0;
}

// Fields from the low bit up: year offset 6 bits, month 4, day 5, hour 5, minute 6, second 6,
// together 32. Month 1, day 1, 08:00:00 gives 0x00040440 before the year offset is put in. The
// masks keep a value that is too large from spilling into the next field.
uint32_t Sim2860StampPack(const int v[6]) {
  return (static_cast<uint32_t>(v[0] - CSimMemory2860::kStampYearBase) & 0x3F) |
         (static_cast<uint32_t>(v[1]) & 0xF) << 6 | (static_cast<uint32_t>(v[2]) & 0x1F) << 10 |
         (static_cast<uint32_t>(v[3]) & 0x1F) << 15 | (static_cast<uint32_t>(v[4]) & 0x3F) << 20 |
         (static_cast<uint32_t>(v[5]) & 0x3F) << 26;
}

uint16_t CSimMemory2860::structPoint::MeasurementMask() const {
  // A declared mask wins, even 0, so a fixture can announce something other than the data it
  // holds. Otherwise filled indexes 0 and 8 give 1 + 128 = 129.
  if (maskDeclared >= 0) return static_cast<uint16_t>(maskDeclared);
  uint32_t mask = 0;
  for (int32_t i = 0; i < kIndexCount; ++i) {
    if (!data[i].empty()) mask |= g_IndexBits[i];
  }
  return static_cast<uint16_t>(mask);
}

void CSimMemory2860::Clear() {
  for (structArea& a : areas) a.machines.clear();
  routeName[0].clear();
  routeName[1].clear();
  // FixtureParse relies on these resets when the text has no year-base or clock line;
  // FixtureFormat uses clock only while clockSet is true.
  yearBase = kStampYearBase;
  clockSet = false;
}

int CSimMemory2860::FixtureParse(const std::string& text, std::string* error) {
  Clear();
  structArea* area = &areas[0];
  structMachine* machine = nullptr;
  structPoint* point = nullptr;
  std::vector<uint8_t>* data = nullptr;
  uint32_t generated = 0;
  auto line = [&](const TSimTokens& t) -> std::string {
    const std::string& key = t[0].text;
    std::string what;
    if (key == "year-base") {
      uint32_t v = 0;
      if (t.size() != 2 || !SimNumberParse(t[1].text, 0xFFFF, &v)) return "year-base takes a year";
      yearBase = static_cast<uint16_t>(v);
    } else if (key == "clock") {
      if (t.size() != 2 || !SimDateTimeParse(t[1].text, clock)) return "clock takes YYYY-MM-DDTHH:MM:SS";
      clockSet = true;
    } else if (key == "route-name") {
      if (t.size() < 2 || t.size() > 3) return "route-name takes one or two texts";
      for (size_t i = 1; i < t.size(); ++i) {
        if (!SimNameFromText(t[i].text, &routeName[i - 1], &what, eCharset2860)) return what;
      }
    } else if (key == "area") {
      if (t.size() != 2) return "area is regular (0) or route (1)";
      if (t[1].text == "regular" || t[1].text == "0") {
        area = &areas[0];
      } else if (t[1].text == "route" || t[1].text == "1") {
        area = &areas[1];
      } else {
        return "area is regular (0) or route (1)";
      }
      machine = nullptr;
      point = nullptr;
      data = nullptr;
    } else if (key == "machine") {
      uint32_t number = 0;
      std::string name;
      if (t.size() != 3 || !SimNumberParse(t[1].text, 0xFFFF, &number))
        return "machine takes a number and a name";
      if (!SimNameFromText(t[2].text, &name, &what, eCharset2860)) return what;
      // Counts device bytes, after the conversion: a Polish letter is two bytes in UTF-8 but one
      // here.
      if (name.size() > 251) return "a machine name has at most 251 bytes";
      area->machines.emplace_back();
      // Adding a machine can move the others in the vector, so the pointer is taken anew and point
      // and data are dropped below.
      machine = &area->machines.back();
      machine->number = static_cast<uint16_t>(number);
      machine->name = name;
      point = nullptr;
      data = nullptr;
    } else if (key == "point") {
      uint32_t number = 0;
      if (!machine) return "point before any machine";
      if (t.size() < 3 || !SimNumberParse(t[1].text, 255, &number)) return "point takes a number and a name";
      structPoint p;
      p.number = static_cast<uint8_t>(number);
      if (!SimNameFromText(t[2].text, &p.name, &what, eCharset2860)) return what;
      if (p.name.size() > 249) return "a point name has at most 249 bytes";
      for (size_t i = 3; i < t.size(); ++i) {
        std::string name, value;
        uint32_t v = 0;
        SimFieldSplit(t[i].text, &name, &value);
        if ((name != "route" && name != "mask") || !SimNumberParse(value, 0xFFFF, &v)) {
          return "bad field " + t[i].text;
        }
        if (name == "route") p.routeMask = static_cast<uint16_t>(v);
        if (name == "mask") p.maskDeclared = static_cast<int32_t>(v);
      }
      machine->points.push_back(p);
      point = &machine->points.back();
      data = nullptr;
    } else if (key == "data" || key == "bytes") {
      uint32_t bit = 0;
      if (!point) return key + " before any point";
      // Also makes sure that the index used to store the record further down is not negative.
      if (t.size() < 2 || !SimNumberParse(t[1].text, 0xFFFF, &bit) || Sim2860IndexOfBit(bit) < 0) {
        return key + " takes a mask bit 1, 2, 4, ..., 256";
      }
      std::vector<uint8_t> r;
      if (key == "bytes") {
        for (size_t i = 2; i < t.size(); ++i) {
          if (!SimHexParse(t[i].text, &r)) return "bad hex " + t[i].text;
        }
        if (r.empty()) return "empty data record";
      } else {
        // data BIT [stamp=...] [body=HEX] [size=N] [fill=pattern|HH]
        int stamp[6];
        // Each data line takes a number, even one with stamp=, so adding a stamp to one line does
        // not shift the defaults of the others.
        StampDefault(generated++, stamp);
        std::vector<uint8_t> body;
        uint32_t size = 0;
        bool pattern = true;
        uint8_t fill = 0;
        for (size_t i = 2; i < t.size(); ++i) {
          std::string name, value;
          SimFieldSplit(t[i].text, &name, &value);
          bool ok = false;
          if (name == "stamp") ok = SimDateTimeParse(value, stamp);
          if (name == "body") ok = SimHexParse(value, &body);
          if (name == "size") ok = SimNumberParse(value, 255, &size);
          if (name == "fill") {
            pattern = value == "pattern";
            ok = pattern || SimByteParse(value, &fill);
          }
          if (!ok) return "bad field " + t[i].text;
        }
        // Stored high byte first in bytes 0..3; the body follows from offset 4.
        uint32_t v = Sim2860StampPack(stamp);
        r = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
             static_cast<uint8_t>(v)};
        r.insert(r.end(), body.begin(), body.end());
        // Without a size, or with 0, the record ends after the body. A 2-byte body and size=10
        // leave offsets 6..9, which the pattern fills with 06 07 08 09.
        if (size == 0) size = static_cast<uint32_t>(r.size());
        if (size < r.size()) return "size is below 4 + the body";
        while (r.size() < size) r.push_back(pattern ? SimFillPattern(r.size()) : fill);
      }
      // A point has one record per index, so a second line with the same bit replaces the first.
      data = &point->data[Sim2860IndexOfBit(bit)];
      *data = r;
    } else if (key == "+") {
      if (!data) return "'+' without a data record before it";
      std::vector<uint8_t> b;
      for (size_t i = 1; i < t.size(); ++i) {
        if (!SimHexParse(t[i].text, &b)) return "bad hex " + t[i].text;
      }
      // The limit of 255 is checked on the joined record: 200 bytes and a '+' line of 56 are
      // refused.
      data->insert(data->end(), b.begin(), b.end());
    } else {
      return "unknown line " + key;
    }
    // One reply carries the status byte and at most 255 data bytes.
    if (data && data->size() > 255) return "a data record holds at most 255 bytes";
    return "";
  };
  if (!SimFixtureWalk(text, line, error)) {
    Clear();
    return eParseLine;
  }
  return eParseDone;
}

std::string CSimMemory2860::FixtureFormat() const {
  static const char* const names[2] = {"regular", "route"};
  std::string out = "# model 2860 memory\nyear-base " + std::to_string(yearBase) + "\n";
  if (clockSet) out += "clock " + SimDateTimeText(clock) + "\n";
  if (!routeName[0].empty() || !routeName[1].empty()) {
    // The first text is written even when empty, because the parser tells the two names apart by
    // their place.
    out += "route-name " + Quoted(routeName[0]) + (routeName[1].empty() ? "" : " " + Quoted(routeName[1])) +
           "\n";
  }
  char text[96];
  for (int a = 0; a < 2; ++a) {
    snprintf(text, sizeof text, "\narea %s  # %zu machines\n", names[a], areas[a].machines.size());
    out += text;
    for (const structMachine& m : areas[a].machines) {
      out += "machine " + std::to_string(m.number) + " " + Quoted(m.name) + "\n";
      for (const structPoint& p : m.points) {
        out += "  point " + std::to_string(p.number) + " " + Quoted(p.name) +
               " route=" + std::to_string(p.routeMask);
        if (p.maskDeclared >= 0) out += " mask=" + std::to_string(p.maskDeclared);
        out += "\n";
        for (int32_t i = 0; i < kIndexCount; ++i) {
          const std::vector<uint8_t>& d = p.data[i];
          // A bytes line needs a mask bit, so a record at an index without one has no fixture
          // form.
          if (d.empty() || !Sim2860BitOfIndex(i)) continue;
          snprintf(text, sizeof text, "    # index %d, %zu bytes\n", static_cast<int>(i), d.size());
          out += text;
          // A record of 40 bytes gives a bytes line of 32 and a '+' line of 8.
          for (size_t k = 0; k < d.size(); k += 32) {
            out += k == 0 ? "    bytes " + std::to_string(Sim2860BitOfIndex(i)) + " " : "      + ";
            out += SimHex(d.data() + k, d.size() - k < 32 ? d.size() - k : 32) + "\n";
          }
        }
      }
    }
  }
  return out;
}
