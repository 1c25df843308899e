/*
 * Converts between fixture text and the values it stands for: hex bytes, numbers, dates, and names
 * whose Polish letters have device codes. SimFixtureWalk cuts a text into lines, has LineSplit
 * make tokens of each, and passes them to a callback; a non-empty string from the callback ends
 * the walk and is reported with the line number. Quoted tokens still hold their escapes, so a name
 * has to go through SimNameFromText afterwards. The two name conversions use the same letter
 * tables in opposite directions and need the same charset to give the same bytes back.
 */
#include "tools/collector-sim/sim_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The Polish letters in the order of the protocol 2 codes 1..18: each lower-case letter before its
// capital.
const uint32_t g_Polish2860[18] = {0x105, 0x104, 0x107, 0x106, 0x119, 0x118, 0xF3,  0xD3,  0x142,
                                   0x141, 0x144, 0x143, 0x15B, 0x15A, 0x17A, 0x179, 0x17C, 0x17B};
// The Polish letters in the order of the protocol 5 codes (ą ć ę ł ń ó ś ź ż): lower case 0x8A..,
// upper case 0x80...
const uint32_t g_PolishLower5[9] = {0x105, 0x107, 0x119, 0x142, 0x144, 0xF3, 0x15B, 0x17A, 0x17C};
// Must keep the letter order of g_PolishLower5, as both are indexed by the same k: index 3 is 0x8D
// in lower case and 0x83 in upper case.
const uint32_t g_PolishUpper5[9] = {0x104, 0x106, 0x118, 0x141, 0x143, 0xD3, 0x15A, 0x179, 0x17B};

// The device code of a letter; -1 when the character set has none.
int32_t LetterCode(uint32_t letter, int32_t charset) {
  // Any charset other than eCharset2860 is handled with the protocol 5 tables.
  if (charset == eCharset2860) {
    for (int32_t k = 0; k < 18; ++k) {
      if (g_Polish2860[k] == letter) return k + 1;
    }
    return -1;
  }
  for (int32_t k = 0; k < 9; ++k) {
    if (g_PolishLower5[k] == letter) return 0x8A + k;
    if (g_PolishUpper5[k] == letter) return 0x80 + k;
  }
  return -1;
}

// The letter of a device code; 0 when the code is no letter.
uint32_t CodeLetter(uint8_t code, int32_t charset) {
  if (charset == eCharset2860) return code >= 1 && code <= 18 ? g_Polish2860[code - 1] : 0;
  if (code >= 0x80 && code <= 0x88) return g_PolishUpper5[code - 0x80];
  // 0x89 lies between the two ranges and is no letter.
  if (code >= 0x8A && code <= 0x92) return g_PolishLower5[code - 0x8A];
  return 0;
}

// Handles one- and two-byte forms only, enough up to 0x7FF; the highest letter in the tables is
// 0x17C. For example, 0x105 becomes C4 85.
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

// Splits a line into blank-separated tokens; "..." is one token (escapes kept for SimNameFromText);
// '#' outside quotes starts a comment. False on an unterminated quote.
bool LineSplit(const std::string& line, TSimTokens* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only at the start of a token, so the '#' in "a#b" stays part of the word.
    if (c == '#') break;
    structSimToken t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        // Copies the backslash with the character after it, so that \" does not end the token.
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
    // An empty pair of quotes still yields a token, with empty text and quoted set.
    tokens->push_back(t);
  }
  return true;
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
  // The first digit of an unfinished byte, or -1 between bytes.
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // Blanks may separate bytes but not split one: "0A FF" passes, "0 A" does not.
      if (high >= 0) return false;
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      // Appends without clearing, and bytes read before a bad character stay in the vector, so
      // callers should pass an empty one and ignore it on failure.
      bytes->push_back(static_cast<uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  // An odd digit count fails. Empty text succeeds with no bytes, so callers that need some must
  // check.
  return high < 0;
}

bool SimNameFromText(const std::string& text, std::string* bytes, std::string* error, int32_t charset) {
  bytes->clear();
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
        bytes->push_back(text[i + 1]);
        i += 2;
        continue;
      }
      // Both hex digits must be present: for \x0A at the end of the text, i + 3 is the last valid
      // index.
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
      // Joins five bits of the first byte with six of the second: C4 85 gives 4 << 6 | 5 = 0x105,
      // which is code 2 in eCharset2860 and 0x8A otherwise.
      uint32_t u = (static_cast<uint32_t>(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      int32_t code = LetterCode(u, charset);
      if (code >= 0) {
        bytes->push_back(static_cast<char>(code));
        i += 2;
        continue;
      }
    }
    *error = "character without a device code in \"" + text + "\" (write it as \\xNN)";
    return false;
  }
  return true;
}

std::string SimNameToText(const std::string& bytes, int32_t charset) {
  std::string s;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    uint32_t letter = CodeLetter(c, charset);
    // Letters come first because their codes lie outside printable ASCII and would otherwise be
    // written as \xNN.
    if (letter) {
      Utf8Append(&s, letter);
    } else if (c == '"' || c == '\\') {
      s.push_back('\\');
      s.push_back(ch);
    } else if (c >= 0x20 && c < 0x7F) {
      s.push_back(ch);
    } else {
      char e[8];
      // SimNameFromText reads this form back to the same byte. It takes four characters and the
      // terminator.
      snprintf(e, sizeof e, "\\x%02X", c);
      s += e;
    }
  }
  return s;
}

bool SimFixtureWalk(const std::string& text, const std::function<std::string(const TSimTokens&)>& line,
                    std::string* error) {
  std::istringstream in(text);
  std::string row;
  int number = 0;
  while (std::getline(in, row)) {
    // Blank and comment lines are counted too, so the number matches the line in the text.
    ++number;
    TSimTokens tokens;
    std::string what;
    if (!LineSplit(row, &tokens)) {
      // The callback is not run for such a line, even if tokens before the open quote were read.
      what = "unterminated quote";
    } else if (tokens.empty()) {
      continue;
    } else {
      what = line(tokens);
    }
    if (!what.empty()) {
      if (error) *error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  return true;
}

bool SimFileRead(const std::string& path, std::string* text) {
  // Binary mode leaves the line ends as they are; LineSplit treats the '\r' of a CRLF file as a
  // blank.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // An empty file gives empty text and true; false means only that the file could not be opened.
  std::ostringstream s;
  s << f.rdbuf();
  *text = s.str();
  return true;
}

bool SimNumberParse(const std::string& text, uint32_t max, uint32_t* value) {
  if (text.empty()) return false;
  // 64 bits, so that the step past max cannot wrap: v is at most 0xFFFFFFFF before it is
  // multiplied by 16.
  uint64_t v = 0;
  size_t i = 0;
  int base = 10;
  // A bare "0x" is too short for this test and then fails as decimal at the 'x'. A leading zero
  // alone changes nothing: "010" is ten.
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

bool SimByteParse(const std::string& text, uint8_t* value) {
  std::vector<uint8_t> b;
  // The text is hex without a prefix, two digits exactly: "10" gives 16, and "8" is refused.
  if (!SimHexParse(text, &b) || b.size() != 1) return false;
  *value = b[0];
  return true;
}

bool SimDateTimeParse(const std::string& text, int v[6]) {
  int y, mo, d, h, mi, s;
  char tail;
  // The %c catches trailing text: with anything after the seconds sscanf returns 7, not 6.
  if (sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
    return false;
  // %2d also accepts a sign, so "-1" would be read as a negative hour.
  if (h < 0 || mi < 0 || s < 0) return false;
  const int parsed[6] = {y, mo, d, h, mi, s};
  // v is written only after all checks, so a failed parse leaves the caller's values alone.
  for (int i = 0; i < 6; ++i) v[i] = parsed[i];
  return true;
}

std::string SimDateTimeText(const int v[6]) {
  char text[40];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", v[0], v[1], v[2], v[3], v[4], v[5]);
  return text;
}

void SimFieldSplit(const std::string& field, std::string* name, std::string* value) {
  // Only the first '=' splits: "a=b=c" gives "a" and "b=c". "a" and "a=" both give an empty value,
  // so the caller cannot tell them apart.
  size_t eq = field.find('=');
  *name = eq == std::string::npos ? field : field.substr(0, eq);
  *value = eq == std::string::npos ? "" : field.substr(eq + 1);
}
