// What the fixture formats of every simulated memory share: the line walk with its error line, the
// tokens of a line, numbers, hex bytes, date-times, and names typed in UTF-8 with the Polish letters in
// one of the device character sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The device codes of the Polish letters.
enum enumSimCharset {
  eCharset5 = 0,     // protocol 5: ą ć ę ł ń ó ś ź ż 0x8A..0x92, their capitals 0x80..0x88
  eCharset2860 = 1,  // protocol 2: ą Ą ć Ć ę Ę ó Ó ł Ł ń Ń ś Ś ź Ź ż Ż 1..18
};

// Device bytes of a name typed in a fixture (UTF-8; the Polish letters become the device codes of the
// character set, \xNN a raw byte, \\ and \" themselves); false with *error for a character the device
// cannot hold.
bool SimNameFromText(const std::string& text, std::string* bytes, std::string* error,
                     int32_t charset = eCharset5);
// A name's device bytes as fixture text, without the quotes.
std::string SimNameToText(const std::string& bytes, int32_t charset = eCharset5);
// "hh hh hh" (upper-case hex) of bytes.
std::string SimHex(const uint8_t* bytes, size_t count);
std::string SimHex(const std::vector<uint8_t>& bytes);
// Hex digits (blanks allowed between bytes) to bytes; false on an odd digit count or a non-hex character.
bool SimHexParse(const std::string& text, std::vector<uint8_t>* bytes);

// One token of a fixture line: a word, or a quoted text (its escapes kept for SimNameFromText).
struct structSimToken {
  std::string text;
  bool quoted = false;
};
using TSimTokens = std::vector<structSimToken>;

// Walks the lines of a fixture text: blank lines and comments ('#' outside quotes) are passed over;
// every other line goes to `line` as tokens, which returns an empty text when the line is sound and
// otherwise what is wrong. Returns true when every line was sound; else false with *error (when given)
// set to "line N: what".
bool SimFixtureWalk(const std::string& text, const std::function<std::string(const TSimTokens&)>& line,
                    std::string* error);
// Reads a whole file into *text; false when it cannot be read.
bool SimFileRead(const std::string& path, std::string* text);

// Decimal or 0x-hex number not above max.
bool SimNumberParse(const std::string& text, uint32_t max, uint32_t* value);
// Two hex digits, as written after flags= and the like.
bool SimByteParse(const std::string& text, uint8_t* value);
// "YYYY-MM-DDTHH:MM:SS" with a year of 2000..2099 into v = {year, month, day, hour, minute, second}.
bool SimDateTimeParse(const std::string& text, int v[6]);
// The same form from v.
std::string SimDateTimeText(const int v[6]);
// Splits "name=value" (no '=': the whole text is the name, the value empty).
void SimFieldSplit(const std::string& field, std::string* name, std::string* value);

// Byte i of the default fill of generated records and blocks.
inline uint8_t SimFillPattern(size_t i) {
  return static_cast<uint8_t>(i & 0xFF);
}
