#include "tools/collector-sim/sim_memory.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const uint8_t g_AreaCodes[3] = {0, 1, 10};

// The nine Polish letters in device order (ą ć ę ł ń ó ś ź ż): lower case -> 0x8A.., upper case -> 0x80..
const uint32_t g_PolishLower[9] = {0x105, 0x107, 0x119, 0x142, 0x144, 0xF3, 0x15B, 0x17A, 0x17C};
const uint32_t g_PolishUpper[9] = {0x104, 0x106, 0x118, 0x141, 0x143, 0xD3, 0x15A, 0x179, 0x17B};

void Utf8Append(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct structToken {
  std::string text;
  bool quoted = false;
};

// Splits a line into blank-separated tokens; "..." is one token (escapes kept for SimNameFromText);
// '#' outside quotes starts a comment. False on an unterminated quote.
bool LineSplit(const std::string& line, std::vector<structToken>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    structToken t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        if (line[i] == '\\' && i + 1 < line.size()) {
          t.text += line.substr(i, 2);
          i += 2;
          continue;
        }
        if (line[i] == '"') break;
        t.text.push_back(line[i++]);
      }
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text.push_back(line[i++]);
    }
    tokens->push_back(t);
  }
  return true;
}

// Decimal or 0x-hex number not above max.
bool NumberParse(const std::string& text, uint32_t max, uint32_t* value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  size_t i = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0 || d >= base) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > max) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

// Two hex digits, as written after flags= and the like.
bool ByteParse(const std::string& text, uint8_t* value) {
  std::vector<uint8_t> b;
  if (!SimHexParse(text, &b) || b.size() != 1) return false;
  *value = b[0];
  return true;
}

uint8_t Bcd(int v) {
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

int BcdValue(uint8_t b) {
  if ((b >> 4) > 9 || (b & 15) > 9) return -1;
  return (b >> 4) * 10 + (b & 15);
}

// "YYYY-MM-DDTHH:MM:SS" into the six stamp bytes (s, m, h, day-1, month-1, year-2000).
bool StampParse(const std::string& text, uint8_t stamp[6]) {
  int y, mo, d, h, mi, s;
  char tail;
  if (sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
    return false;
  if (h < 0 || mi < 0 || s < 0) return false;
  const int v[6] = {s, mi, h, d - 1, mo - 1, y - 2000};
  for (int i = 0; i < 6; ++i) stamp[i] = Bcd(v[i]);
  return true;
}

// Default stamps of generated records: one minute apart from 2024-01-01 08:00:00, so that no two match.
void StampDefault(uint32_t ordinal, uint8_t stamp[6]) {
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

std::string SimHex(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (i) s.push_back(' ');
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 15]);
  }
  return s;
}

std::string SimHex(const std::vector<uint8_t>& bytes) {
  return SimHex(bytes.data(), bytes.size());
}

bool SimHexParse(const std::string& text, std::vector<uint8_t>* bytes) {
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (high >= 0) return false;
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      bytes->push_back(static_cast<uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  return high < 0;
}

bool SimNameFromText(const std::string& text, std::string* bytes, std::string* error) {
  bytes->clear();
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
        bytes->push_back(text[i + 1]);
        i += 2;
        continue;
      }
      if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
          HexDigit(text[i + 3]) >= 0) {
        bytes->push_back(static_cast<char>(HexDigit(text[i + 2]) << 4 | HexDigit(text[i + 3])));
        i += 4;
        continue;
      }
      *error = "bad escape in \"" + text + "\"";
      return false;
    }
    if (c < 0x80) {
      bytes->push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // Two-byte UTF-8: only the Polish letters have device codes.
    if ((c & 0xE0) == 0xC0 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      uint32_t u = (static_cast<uint32_t>(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      bool found = false;
      for (int k = 0; k < 9 && !found; ++k) {
        if (u == g_PolishLower[k]) {
          bytes->push_back(static_cast<char>(0x8A + k));
          found = true;
        } else if (u == g_PolishUpper[k]) {
          bytes->push_back(static_cast<char>(0x80 + k));
          found = true;
        }
      }
      if (found) {
        i += 2;
        continue;
      }
    }
    *error = "character without a device code in \"" + text + "\" (write it as \\xNN)";
    return false;
  }
  return true;
}

std::string SimNameToText(const std::string& bytes) {
  std::string s;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x88) {
      Utf8Append(&s, g_PolishUpper[c - 0x80]);
    } else if (c >= 0x8A && c <= 0x92) {
      Utf8Append(&s, g_PolishLower[c - 0x8A]);
    } else if (c == '"' || c == '\\') {
      s.push_back('\\');
      s.push_back(ch);
    } else if (c >= 0x20 && c < 0x7F) {
      s.push_back(ch);
    } else {
      char e[8];
      snprintf(e, sizeof e, "\\x%02X", c);
      s += e;
    }
  }
  return s;
}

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
  accessWord = "Rarara";
  structArea* area = AreaGet(0);
  structMachine* machine = nullptr;
  structPoint* point = nullptr;
  std::vector<uint8_t>* record = nullptr;
  uint32_t generated = 0;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  std::string what;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::vector<structToken> t;
    if (!LineSplit(line, &t)) {
      what = "unterminated quote";
    } else if (t.empty()) {
      continue;
    }
    const std::string key = what.empty() ? t[0].text : "";
    if (!what.empty()) {
      // reported below
    } else if (key == "access-word") {
      if (t.size() != 2 || !SimNameFromText(t[1].text, &accessWord, &what)) {
        if (what.empty()) what = "access-word takes one text";
      } else if (accessWord.size() != 6) {
        what = "the access word has six characters";
      }
    } else if (key == "area") {
      uint32_t code = 99;
      if (t.size() == 2 && t[1].text == "regular") code = 0;
      if (t.size() == 2 && t[1].text == "notepad") code = 1;
      if (t.size() == 2 && t[1].text == "route") code = 10;
      if (code == 99 && t.size() == 2) NumberParse(t[1].text, 255, &code);
      area = code <= 255 ? AreaGet(static_cast<uint8_t>(code)) : nullptr;
      if (!area) what = "area is 0 (regular), 1 (notepad) or 10 (route)";
      machine = nullptr;
      point = nullptr;
      record = nullptr;
    } else if (key == "machine" || key == "point") {
      uint32_t number = 0, b5 = 0, b6 = 0;
      std::string name;
      size_t extra = 3;
      if (t.size() < 3 || !NumberParse(t[1].text, 0xFFFF, &number)) {
        what = key + " takes a number and a name";
      } else if (!SimNameFromText(t[2].text, &name, &what)) {
      } else if (t.size() >= 5 && t[3].text.find('=') == std::string::npos) {
        if (!NumberParse(t[3].text, 255, &b5) || !NumberParse(t[4].text, 255, &b6))
          what = "bytes 5 and 6 are 0..255";
        extra = 5;
      }
      int32_t declared = -1;
      for (size_t i = extra; i < t.size() && what.empty(); ++i) {
        uint32_t v;
        if (t[i].text.compare(0, 9, "declared=") == 0 && NumberParse(t[i].text.substr(9), 0xFFFF, &v)) {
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
      StampDefault(generated++, stamp);
      std::vector<uint8_t> body;
      uint32_t size = 0;
      if (!point) what = "record before any point";
      if (what.empty() && (t.size() < 2 || t[1].text.size() != 1)) what = "record takes a letter";
      for (size_t i = 2; i < t.size() && what.empty(); ++i) {
        const std::string& f = t[i].text;
        size_t eq = f.find('=');
        std::string name = eq == std::string::npos ? f : f.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : f.substr(eq + 1);
        bool ok = false;
        if (name == "flags") ok = ByteParse(value, &flags);
        if (name == "variant") ok = ByteParse(value, &variant);
        if (name == "stamp") ok = StampParse(value, stamp);
        if (name == "size") ok = NumberParse(value, 65535, &size);
        if (name == "body") ok = SimHexParse(value, &body);
        if (name == "fill") {
          pattern = value == "pattern";
          ok = pattern || ByteParse(value, &fill);
        }
        if (!ok) what = "bad field " + f;
      }
      if (what.empty()) {
        std::vector<uint8_t> r(11, 0);
        r[0] = static_cast<uint8_t>(t[1].text[0]);
        r[1] = flags;
        for (int i = 0; i < 6; ++i) r[4 + i] = stamp[i];
        r[10] = variant;
        r.insert(r.end(), body.begin(), body.end());
        if (size == 0) size = static_cast<uint32_t>(r.size());
        if (size < r.size()) {
          what = "size is below 11 + the body";
        } else {
          while (r.size() < size) r.push_back(pattern ? static_cast<uint8_t>(r.size() & 0xFF) : fill);
          point->records.push_back(r);
          record = &point->records.back();
        }
      }
    } else {
      what = "unknown line " + key;
    }
    if (!what.empty()) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
      Clear();
      return eParseLine;
    }
  }
  return eParseDone;
}

int CSimMemory::FixtureLoad(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read " + path;
    return eParseFile;
  }
  std::ostringstream s;
  s << f.rdbuf();
  return FixtureParse(s.str(), error);
}

namespace {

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
