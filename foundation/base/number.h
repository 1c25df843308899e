// Number texts and typed values: fixed-point number texts with digit groups, values with SI prefixes and
// units, the parsing of integers and decimal numbers typed by the user or read from text files, and the
// decoding of the raw value types in which the collectors store their measurement results.
//
// Texts are written and parsed with the decimal point '.'. Every text written here is the same in every
// build: what the C runtimes write differently (not-a-number, infinity, cut output) is written here.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

// --- SI prefixes and units ---

struct structSIPrefix {
  const char* symbol;  // "" for the row without prefix; the micro sign is the code page 1250 byte 0xB5
  int8_t exponent;     // decimal exponent
};
constexpr int32_t kSIPrefixCount = 17;
// Row without prefix.
constexpr int32_t kSIPrefixNone = 8;
// Passed as the prefix of a value: no prefix handling at all.
constexpr int32_t kSIPrefixOff = 17;
// Rows 0..16: a, f, p, n, micro, m, c, d, (none), da, h, k, M, G, T, P, E.
extern const structSIPrefix g_SIPrefixes[kSIPrefixCount];

constexpr int32_t kUnitCount = 13;
// Unit code for "no unit".
constexpr int32_t kUnitNone = 13;
// Codes 0..12: "m", "g", "s", "A", "K", "cd", "mol", "rad", "deg", "sr", "C", "Hz", "B".
extern const char* const g_UnitSymbols[kUnitCount];

// A prefix mask is a u32 whose bit i allows prefix row i; a null mask allows every row.
//
// Index of the prefix row for the value: e = the decimal exponent of |value| taken towards zero (2500
// gives 3, 0.0005 gives -3, 0.005 gives -2); the allowed rows are scanned upwards: a row with exponent e
// is the result; at the first row whose exponent exceeds e the result is the last allowed row before it,
// or kSIPrefixNone. kSIPrefixNone when no row decides (e above every allowed row, 0, not finite).
int32_t SIPrefixSelect(double value, const uint32_t* mask);

// Writes the value into out's buffer from its start, cut to size - 1 (out never grows):
// - valuePrefix in 0..16 names the prefix the value is given in; the value is converted to the base unit,
//   the display prefix is SIPrefixSelect of that and the mask, and the value is shown in it; when the
//   value rounded to the decimals reaches a higher row (999.9999 m with 2 decimals), that row is taken;
//   valuePrefix 17 or more (or negative): the value is shown as given, without prefix;
// - the number with NumberFormat (width, decimals, separator);
// - when a unit code 0..12 is given or a prefix applies (valuePrefix in 0..16): a blank, the prefix
//   symbol (none for row 8) and the unit symbol (when given), each cut to the size.
// 0.0042 given in the base unit (8) with unit 0 and 2 decimals gives "0.42 cm" with every row allowed
// and "4.20 mm" with only m, none and k. Returns out.
CStr& ValueSIFormat(CStr& out, double value, int32_t valuePrefix, const uint32_t* mask, int32_t unit,
                    int32_t width, int32_t decimals, const char* separator);

// --- Number texts ---

// Writes the value as "%*.*f" does (width: blanks on the left up to width, a negative width pads on the
// right; decimals: a negative count means 6), then separates the digits of the integer part in groups
// of three counted from its end by the separator (null: " "; "": no grouping). The sign, the padding and
// the decimals stay as written: -1234567.891 with 3 decimals gives "-1 234 567.891".
// Not-a-number is written "nan", infinities "inf" and "-inf" (padded to width as well).
// The text is cut to size - 1 characters and NUL-terminated; nothing is written for a null buffer or a
// size below 1. Returns the buffer.
char* NumberFormat(char* buffer, int32_t size, double value, int32_t width, int32_t decimals,
                   const char* separator);

// --- Number parsing ---

// Results of TextToLong.
constexpr int32_t kTextToLongDone = 1;
constexpr int32_t kTextToLongNotDigit = INT32_MIN;          // 0x80000000
constexpr int32_t kTextToLongNullArgument = INT32_MIN + 1;  // 0x80000001
constexpr int32_t kTextToLongOutOfRange = INT32_MIN + 2;    // 0x80000002

// Parses a signed decimal integer from the first length characters of text (length < 0: up to the NUL):
// leading blanks, an optional sign '+' or '-', blanks again, then digits where blanks are skipped
// wherever they stand ("1 234" reads 1234). An empty digit part gives 0. kTextToLongDone with *out set;
// kTextToLongNotDigit for any other character, kTextToLongOutOfRange for a value outside the 32-bit
// range (never wrapped) and kTextToLongNullArgument for a null text or out, *out then unchanged. A length of
// 0 gives kTextToLongDone and leaves *out unchanged.
int32_t TextToLong(const char* text, int32_t length, int32_t* out);

// The integer written from text + offset up to the first occurrence of the terminator (ignoring case),
// or up to the end when it does not occur or no terminator is given; 0 when that part is empty, not a
// number, or offset lies outside the text.
int32_t TextFieldToLong(const char* text, int32_t offset, const char* terminator);

// Size of the shared number-parsing buffer: texts of at most kNumberParseBufferSize - 1 characters
// are converted.
constexpr int32_t kNumberParseBufferSize = 52;

// The number written in characters first..last of text (last < 0: up to the end; never past the NUL):
// copied into the shared parse buffer with every blank removed and converted as far as it reads as a
// decimal number: [sign] digits [. digits] [e [sign] digits] (leading digits of a longer text count;
// hexadecimal, "inf" and "nan" texts are not numbers). 0.0 for a null text, first < 0, last < first, an
// empty text, a text of more than 51 characters, or a text that does not start with a number.
// The shared buffer is overwritten by the next call (single-threaded use).
double TextToDouble(const char* text, int32_t first, int32_t last);

// Results of TextToNumberStrict.
enum enumNumberStrict : int32_t {
  eNumberRead = 1,         // *out holds the number
  eNumberEmpty = 0,        // null, empty or only blanks (or a null out): no number typed (*out unchanged)
  eNumberNotNumber = -1,   // anything else than the form below (*out unchanged)
  eNumberTooLong = -2,     // more than kNumberParseBufferSize - 1 characters (*out unchanged)
  eNumberOutOfRange = -3,  // the number is beyond the range of a double (*out unchanged)
};

// The strict reader of a number typed into a field (limits, factors, frequencies): the whole text must be
// [blanks] [sign] digits [point digits] [e [sign] digits] [blanks], where the point is one '.' or one ',',
// digits may stand on either side of the point but at least one stands before the exponent, and a blank
// between two digits of the mantissa is a digit-group separator and removed ("1 234,5" is 1234.5).
// Anything else (letters, a second point, a blank beside the sign or the point, "inf", "nan",
// hexadecimal) is refused; the caller keeps the value it had. An enumNumberStrict result.
int32_t TextToNumberStrict(const char* text, double* out);

// A number that may end with a percent sign: when the text holds a '%', *percent = 1 and the value is
// TextToDouble of the characters before the last one; else *percent = 0 and the value is TextToDouble of
// the whole text. A null or empty text gives 0.0 and *percent = 0. percent may be null.
double TextPercentToDouble(const char* text, int32_t* percent);

// --- Raw value types of record bytes ---

// All multi-byte values are read byte by byte (unaligned); b0..b3 are the bytes at offsets 0..3;
// BCD (b) = (b >> 4) * 10 + (b & 0x0F).
enum enumValueType : int32_t {
  eValueTypeInt8 = 0,               // 1 byte, signed
  eValueTypeInt32 = 1,              // 4 bytes, signed, little-endian
  eValueTypeInt16 = 2,              // 2 bytes, signed, little-endian
  eValueTypeFloat32 = 3,            // 4 bytes, IEEE-754 single, little-endian
  eValueTypeFloat64 = 4,            // 8 bytes, IEEE-754 double, little-endian
  eValueTypeLongDouble = 5,         // 8 bytes, the same as 4
  eValueTypeUInt8 = 6,              // 1 byte, unsigned
  eValueTypeBCD2 = 7,               // 1 byte, BCD (b0), 0..99
  eValueTypeUInt16BE = 8,           // 2 bytes, b0 * 256 + b1
  eValueTypeUInt32BE = 9,           // 4 bytes, b0 * 2^24 + b1 * 2^16 + b2 * 2^8 + b3
  eValueTypeUInt16 = 10,            // 2 bytes, b1 * 256 + b0
  eValueTypeUInt32 = 11,            // 4 bytes, unsigned little-endian
  eValueTypeDeviceFloat = 12,       // 4 bytes, collector float (see DataValueRead)
  eValueTypeDeviceFloatShort = 13,  // 3 bytes, short collector float
  eValueTypeFixed8_8 = 14,          // 2 bytes, b0 + b1 / 256 (levels in dB)
  eValueTypeBCDScaled = 15,         // 4 bytes (3 read), BCD with scale nibbles
  eValueTypeBCD3 = 16,              // 2 bytes, BCD (b0) + (b1 & 0x0F) * 100
  eValueTypeNone = 17,              // computed parameter without record bytes; reads as 0
};
constexpr int32_t kValueTypeCount = 18;

// Bytes a value of the type takes in record data (element k of an array parameter lies at offset
// k * size): the sizes above for 0..16; 0 for eValueTypeNone; -1 outside 0..17.
int32_t ValueTypeSize(int32_t type);

// The value of the given type at bytes, of which available bytes may be read, as a double:
// - 12: m = ((b1 & 0x3F) * 2^16 + b2 * 2^8 + b3) * 2^-23, plus 0.5 when b1 bit 6 is set; value = m * 2^e
//   with e = b0 as a signed byte; negative when b1 bit 7 is set;
// - 13: the same with m = ((b1 & 0x3F) * 2^8 + b2) * 2^-15;
// - 15: V = BCD (b1) + (b2 & 0x0F) * 100; the high nibble of b0 places the point (0: V / 1000, 1: V / 100,
//   2: V / 10, other: V), then its low nibble scales (0: * 1000, 2: / 1000, other: as is); b3 is not read.
// 0.0 for a null pointer, a type outside 0..16, fewer available bytes than the type reads (types 0..14
// and 16 read their whole size, type 15 three bytes), or a value that is not finite.
double DataValueRead(const uint8_t* bytes, int32_t available, enumValueType type);

// --- Value objects ---

// A floating-point value with its number of decimals, written and read back as a number text.
class CUIFloating {
 public:
  double value = 0.0;
  int32_t decimals = 0;

  CUIFloating() = default;
  CUIFloating(double value, int32_t decimals) : value(value), decimals(decimals) {}
  virtual ~CUIFloating() = default;

  // Sets the value from characters 0..last of the text (last < 0: the whole text) as TextToDouble does:
  // a null or empty text, or one of more than 51 characters, sets 0.0. Returns 1.
  virtual int32_t ValueFromText(const char* text, int32_t last);
  // Appends the value to out with NumberFormat (width 0, the stored decimals, digit groups separated by
  // blanks), cut to out's size (out never grows). Returns 1.
  virtual int32_t ValueToText(CStr& out) const;
};

constexpr int32_t kValueRefTextSize = 128;

// The variable a typed value editor edits and its text.
class CValueRef {
 public:
  void* value = nullptr;          // the edited variable; null when none
  int32_t type = eValueTypeNone;  // its enumValueType; eValueTypeNone when none
  CStr text{kValueRefTextSize};   // zero-filled 128-byte text
};
