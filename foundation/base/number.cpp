#include "foundation/base/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/base/bytes.h"
#include "foundation/base/numeric.h"
#include "foundation/base/text.h"

const structSIPrefix g_SIPrefixes[kSIPrefixCount] = {
    {"a", -18}, {"f", -15}, {"p", -12}, {"n", -9}, {"\xB5", -6}, {"m", -3}, {"c", -2}, {"d", -1}, {"", 0},
    {"da", 1},  {"h", 2},   {"k", 3},   {"M", 6},  {"G", 9},     {"T", 12}, {"P", 15}, {"E", 18},
};

const char* const g_UnitSymbols[kUnitCount] = {"m",   "g",   "s",  "A", "K",  "cd", "mol",
                                               "rad", "deg", "sr", "C", "Hz", "B"};

namespace {

// Beyond this many decimals every digit of a double is 0 (its finest binary fraction is 2^-1074).
constexpr int32_t kDecimalsWritten = 1100;
// "%.*f" of a finite double with kDecimalsWritten decimals: sign, 309 integer digits, point, decimals.
constexpr int32_t kRawTextSize = 1 + 309 + 1 + kDecimalsWritten + 1;

// Writes characters into a buffer of a given size, dropping what does not fit before the NUL.
class CBoundedWriter {
 public:
  CBoundedWriter(char* buffer, int32_t size) : m_buffer(buffer), m_size(size) {}
  bool Full() const { return m_position >= m_size - 1; }
  void Put(char c) {
    if (!Full()) m_buffer[m_position++] = c;
  }
  void Put(const char* text, int32_t n) {
    for (int32_t i = 0; i < n && !Full(); ++i) m_buffer[m_position++] = text[i];
  }
  void Repeat(char c, int64_t n) {
    for (int64_t i = 0; i < n && !Full(); ++i) m_buffer[m_position++] = c;
  }
  void Finish() { m_buffer[m_position] = '\0'; }

 private:
  char* m_buffer;
  int32_t m_size;
  int32_t m_position = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The shared number-parsing buffer of TextToDouble.
char g_NumberParseBuffer[kNumberParseBufferSize];

// Converts the leading decimal number of text ([sign] digits [. digits] [e [sign] digits], after
// leading white space as the C library skips it); 0.0 when the text does not start with one. Only that
// part reaches the C library, so that every runtime reads the same texts. Cuts text behind the number.
double DecimalTextConvert(char* text) {
  int32_t i = 0;
  while (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  int32_t digits = 0;
  while (IsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;  // not a number
  if (text[i] == 'e' || text[i] == 'E') {
    int32_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  text[i] = '\0';
  return std::strtod(text, nullptr);
}

// Collector float: sign in bit 7 of b1, the half in bit 6, mantissa bits below, exponent b0 signed.
double DeviceFloatRead(const uint8_t* b, uint32_t mantissa, int32_t mantissaBits) {
  double m = std::ldexp(static_cast<double>(mantissa), -mantissaBits);
  if (b[1] & 0x40) m += 0.5;
  double v = std::ldexp(m, static_cast<int8_t>(b[0]));
  return (b[1] & 0x80) ? -v : v;
}

const int8_t kValueTypeSizes[kValueTypeCount] = {1, 4, 2, 4, 8, 8, 1, 1, 2, 4, 2, 4, 4, 3, 2, 4, 2, 0};

}  // namespace

// --- Number texts ---

char* NumberFormat(char* buffer, int32_t size, double value, int32_t width, int32_t decimals,
                   const char* separator) {
  if (!buffer || size < 1) return buffer;
  if (decimals < 0) decimals = 6;  // as the C library takes a negative precision
  // The number without padding; padding and decimals beyond those a double can have are added below.
  char raw[kRawTextSize];
  int32_t extraZeros = 0;
  if (std::isnan(value)) {
    std::strcpy(raw, "nan");
  } else if (std::isinf(value)) {
    std::strcpy(raw, value < 0 ? "-inf" : "inf");
  } else {
    int32_t written = decimals < kDecimalsWritten ? decimals : kDecimalsWritten;
    extraZeros = decimals - written;
    std::snprintf(raw, sizeof raw, "%.*f", static_cast<int>(written), value);
  }
  int32_t rawLength = static_cast<int32_t>(std::strlen(raw));
  int64_t textLength = static_cast<int64_t>(rawLength) + extraZeros;
  int64_t fieldWidth = width < 0 ? -static_cast<int64_t>(width) : width;
  int64_t padding = fieldWidth > textLength ? fieldWidth - textLength : 0;

  // The integer part: the digit run starting at the first digit.
  int32_t first = 0;
  while (first < rawLength && !IsDigit(raw[first])) ++first;
  int32_t end = first;
  while (end < rawLength && IsDigit(raw[end])) ++end;
  if (!separator) separator = " ";
  int32_t separatorLength = static_cast<int32_t>(std::strlen(separator));

  CBoundedWriter out(buffer, size);
  if (width > 0) out.Repeat(' ', padding);
  out.Put(raw, first);
  for (int32_t i = first; i < end; ++i) {
    if (i > first && (end - i) % 3 == 0) out.Put(separator, separatorLength);
    out.Put(raw[i]);
  }
  out.Put(raw + end, rawLength - end);
  out.Repeat('0', extraZeros);
  if (width < 0) out.Repeat(' ', padding);
  out.Finish();
  return buffer;
}

char* CStr::NumberFormat(double value, int32_t width, int32_t decimals, const char* separator) {
  ::NumberFormat(text, size, value, width, decimals, separator);
  return text;
}

char* CStr::UnitAppend(const char* unit, int32_t prefix) {
  if (!text || ::TextIsBlank(unit)) return text;
  if (!TextIsBlank()) TextAppendInPlace(" ");
  TextAppendInPlace("[");
  if (prefix >= 0 && prefix < kSIPrefixCount) TextAppendInPlace(g_SIPrefixes[prefix].symbol);
  TextAppendInPlace(unit);
  TextAppendInPlace("]");
  return text;
}

char* CStr::UnitStrAppend(const CStr& unit) {
  return UnitAppend(unit.text, kSIPrefixNone);
}

// --- SI prefixes ---

int32_t SIPrefixSelect(double value, const uint32_t* mask) {
  int32_t e = 0;
  if (!DecimalExponentFloor(value, &e)) return kSIPrefixNone;  // 0 or not finite: no exponent
  double a = std::fabs(value);
  // Towards zero: below 1 the exponent is rounded up (0.005 gives -2).
  if (a < 1.0 && PowerOfTen(e) != a) ++e;
  int32_t last = -1;
  for (int32_t i = 0; i < kSIPrefixCount; ++i) {
    if (mask && !(*mask & (1u << i))) continue;
    if (g_SIPrefixes[i].exponent == e) return i;
    if (g_SIPrefixes[i].exponent > e) return last >= 0 ? last : kSIPrefixNone;
    last = i;
  }
  return kSIPrefixNone;
}

namespace {

// The value as NumberFormat shows it with that many decimals (rounded by the C library), read back.
double ValueAsShown(double value, int32_t decimals) {
  if (!std::isfinite(value)) return value;
  if (decimals < 0) decimals = 6;
  if (decimals > kDecimalsWritten) decimals = kDecimalsWritten;
  char raw[kRawTextSize];
  std::snprintf(raw, sizeof raw, "%.*f", static_cast<int>(decimals), value);
  return std::strtod(raw, nullptr);
}

}  // namespace

CStr& ValueSIFormat(CStr& out, double value, int32_t valuePrefix, const uint32_t* mask, int32_t unit,
                    int32_t width, int32_t decimals, const char* separator) {
  int32_t prefix = -1;
  if (valuePrefix >= 0 && valuePrefix < kSIPrefixCount) {
    const double base = ValuePowerOfTenScale(value, g_SIPrefixes[valuePrefix].exponent);
    prefix = SIPrefixSelect(base, mask);
    value = ValuePowerOfTenScale(base, -g_SIPrefixes[prefix].exponent);
    // The prefix follows the value as it is shown: 999.9999 m with two decimals reads "1 000.00" in
    // metres, so it is shown as "1.00 km". Rounding only ever carries a value up to the next rows.
    for (int32_t step = 0; step < kSIPrefixCount; ++step) {
      const double shown = ValueAsShown(value, decimals);
      const int32_t next = SIPrefixSelect(ValuePowerOfTenScale(shown, g_SIPrefixes[prefix].exponent), mask);
      if (g_SIPrefixes[next].exponent <= g_SIPrefixes[prefix].exponent) break;
      prefix = next;
      value = ValuePowerOfTenScale(base, -g_SIPrefixes[prefix].exponent);
    }
  }
  out.NumberFormat(value, width, decimals, separator);
  bool unitGiven = unit >= 0 && unit < kUnitCount;
  if (unitGiven || prefix >= 0) {
    out.TextAppendInPlace(" ");
    if (prefix >= 0) out.TextAppendInPlace(g_SIPrefixes[prefix].symbol);
    if (unitGiven) out.TextAppendInPlace(g_UnitSymbols[unit]);
  }
  return out;
}

// --- Number parsing ---

int32_t TextToLong(const char* text, int32_t length, int32_t* out) {
  if (!text || !out) return kTextToLongNullArgument;
  if (length == 0) return kTextToLongDone;
  int32_t n = TextLengthLimit(text, length);
  int32_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  while (i < n && text[i] == ' ') ++i;
  // Digits in order; blanks between them (digit groups) are skipped. A value
  // outside 32 bits is refused rather than wrapped.
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  bool outOfRange = false;
  for (int32_t j = i; j < n; ++j) {
    char c = text[j];
    if (c == ' ') continue;
    if (!IsDigit(c)) return kTextToLongNotDigit;  // not a number: out unchanged
    if (!outOfRange) {
      value = value * 10 + (c - '0');
      if (value > limit) outOfRange = true;
    }
  }
  if (outOfRange) return kTextToLongOutOfRange;  // too large: out unchanged
  if (negative) value = -value;
  *out = static_cast<int32_t>(value);
  return kTextToLongDone;
}

int32_t TextFieldToLong(const char* text, int32_t offset, const char* terminator) {
  if (!text || offset < 0) return 0;
  // Never past the NUL: offset must lie inside the text or at its end.
  if (TextLengthLimit(text, offset) < offset) return 0;
  const char* start = text + offset;
  int32_t n = TextLength(start);
  if (terminator && *terminator) {
    int32_t position = TextFind(start, -1, terminator, 0, kFindIgnoreCase);
    if (position >= 0) n = position;
  }
  if (n == 0) return 0;
  int32_t value = 0;
  if (TextToLong(start, n, &value) != kTextToLongDone) return 0;
  return value;
}

double TextToDouble(const char* text, int32_t first, int32_t last) {
  if (!text || first < 0 || (last >= 0 && last < first)) return 0.0;
  // Characters up to last (or the NUL), read no further.
  int32_t end = TextLengthLimit(text, last < 0 ? -1 : last + 1);
  if (first >= end) return 0.0;                              // empty
  if (end - first > kNumberParseBufferSize - 1) return 0.0;  // too long for the parse buffer
  int32_t n = 0;
  for (int32_t i = first; i < end; ++i)
    if (text[i] != ' ') g_NumberParseBuffer[n++] = text[i];
  g_NumberParseBuffer[n] = '\0';
  return DecimalTextConvert(g_NumberParseBuffer);
}

int32_t TextToNumberStrict(const char* text, double* out) {
  if (!text || !out) return eNumberEmpty;
  const int32_t length = TextLengthLimit(text, kNumberParseBufferSize);
  if (length > kNumberParseBufferSize - 1) return eNumberTooLong;
  int32_t i = 0, end = length;
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return eNumberEmpty;
  char normal[kNumberParseBufferSize];
  int32_t n = 0;
  if (text[i] == '+' || text[i] == '-') normal[n++] = text[i++];
  int32_t digits = 0;
  bool point = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      normal[n++] = c;
      ++digits;
    } else if (c == ' ') {
      // A digit-group separator stands between two digits.
      if (n == 0 || !IsDigit(normal[n - 1]) || i + 1 >= end || !IsDigit(text[i + 1])) return eNumberNotNumber;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
      normal[n++] = '.';
    } else {
      break;
    }
  }
  if (digits == 0) return eNumberNotNumber;
  if (i < end) {
    if (text[i] != 'e' && text[i] != 'E') return eNumberNotNumber;
    normal[n++] = 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) normal[n++] = text[i++];
    if (i >= end) return eNumberNotNumber;
    for (; i < end; ++i) {
      if (!IsDigit(text[i])) return eNumberNotNumber;
      normal[n++] = text[i];
    }
  }
  normal[n] = '\0';
  const double value = std::strtod(normal, nullptr);
  if (!std::isfinite(value)) return eNumberOutOfRange;
  *out = value;
  return eNumberRead;
}

double TextPercentToDouble(const char* text, int32_t* percent) {
  if (percent) *percent = 0;
  if (!text || !*text) return 0.0;
  const char* sign = std::strrchr(text, '%');
  if (!sign) return TextToDouble(text, 0, -1);
  if (percent) *percent = 1;
  int32_t position = static_cast<int32_t>(sign - text);
  if (position == 0) return 0.0;  // nothing before the '%'
  return TextToDouble(text, 0, position - 1);
}

// --- Raw value types ---

int32_t ValueTypeSize(int32_t type) {
  if (type < 0 || type >= kValueTypeCount) return -1;
  return kValueTypeSizes[type];
}

double DataValueRead(const uint8_t* bytes, int32_t available, enumValueType type) {
  if (!bytes || type < 0 || type >= eValueTypeNone) return 0.0;
  // Type 15 does not read its fourth byte.
  int32_t needed = type == eValueTypeBCDScaled ? 3 : kValueTypeSizes[type];
  if (available < needed) return 0.0;  // the value would run past the data
  const uint8_t* b = bytes;
  double v = 0.0;
  switch (type) {
    case eValueTypeInt8:
      v = static_cast<int8_t>(b[0]);
      break;
    case eValueTypeInt32:
      v = static_cast<int32_t>(LittleEndianRead(b, 4));
      break;
    case eValueTypeInt16:
      v = static_cast<int16_t>(LittleEndianRead(b, 2));
      break;
    case eValueTypeFloat32: {
      uint32_t bits = LittleEndianRead(b, 4);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      v = f;
      break;
    }
    case eValueTypeFloat64:
    case eValueTypeLongDouble: {
      uint64_t bits = (static_cast<uint64_t>(LittleEndianRead(b + 4, 4)) << 32) | LittleEndianRead(b, 4);
      std::memcpy(&v, &bits, sizeof v);
      break;
    }
    case eValueTypeUInt8:
      v = b[0];
      break;
    case eValueTypeBCD2:
      v = BcdDecode(b[0]);
      break;
    case eValueTypeUInt16BE:
      v = b[0] * 256 + b[1];
      break;
    case eValueTypeUInt32BE:
      v = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
          (static_cast<uint32_t>(b[2]) << 8) | b[3];
      break;
    case eValueTypeUInt16:
      v = LittleEndianRead(b, 2);
      break;
    case eValueTypeUInt32:
      v = LittleEndianRead(b, 4);
      break;
    case eValueTypeDeviceFloat:
      v = DeviceFloatRead(b, (static_cast<uint32_t>(b[1] & 0x3F) << 16) | (b[2] << 8) | b[3], 23);
      break;
    case eValueTypeDeviceFloatShort:
      v = DeviceFloatRead(b, (static_cast<uint32_t>(b[1] & 0x3F) << 8) | b[2], 15);
      break;
    case eValueTypeFixed8_8:
      v = b[0] + b[1] / 256.0;
      break;
    case eValueTypeBCDScaled: {
      v = BcdDecode(b[1]) + (b[2] & 0x0F) * 100;
      switch (b[0] >> 4) {
        case 0:
          v /= 1000.0;
          break;
        case 1:
          v /= 100.0;
          break;
        case 2:
          v /= 10.0;
          break;
        default:
          break;
      }
      switch (b[0] & 0x0F) {
        case 0:
          v *= 1000.0;
          break;
        case 2:
          v /= 1000.0;
          break;
        default:
          break;
      }
      break;
    }
    case eValueTypeBCD3:
      v = BcdDecode(b[0]) + (b[1] & 0x0F) * 100;
      break;
    default:
      return 0.0;
  }
  // Corrupt bytes never reach a display or a computation as NaN or infinity.
  if (!std::isfinite(v)) return 0.0;
  return v;
}

// --- Value objects ---

int32_t CUIFloating::ValueFromText(const char* text, int32_t last) {
  value = TextToDouble(text, 0, last);
  return 1;
}

int32_t CUIFloating::ValueToText(CStr& out) const {
  if (!out.text) return 1;
  int32_t length = out.TextLength();
  ::NumberFormat(out.text + length, out.size - length, value, 0, decimals, " ");
  return 1;
}
