/*
 * Pins the number-text contract by running tables of inputs against exact expected texts, values
 * and result codes. Each test builds its own buffers and objects, so the tests share just the two
 * constants and three small helpers and can run in any order. Several tables use a preset value
 * such as 77, -9.0 or 'X' to tell an output left alone from one written as zero. Two tests close
 * the loop by writing a text with the formatter and reading it back with a parser, which ties the
 * digit-group blanks of one side to the blank removal of the other.
 */
#include "foundation/base/number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/numeric.h"

namespace {

// NaN compares unequal even to itself, so it serves here as an input and the results are compared
// as text or as a prefix row.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Pre-fills the buffer with 'X' so that leftover bytes would show in the result. The size must be
// at least 1: with 0 nothing is written, and the conversion to std::string would find no NUL to
// stop at. The default of 600 leaves ample room for the largest doubles with one-character
// separators and few decimals.
std::string Format(double value, int32_t width, int32_t decimals, const char* separator, int32_t size = 600) {
  std::vector<char> buffer(static_cast<size_t>(size), 'X');
  NumberFormat(buffer.data(), size, value, width, decimals, separator);
  return buffer.data();
}

// --- NumberFormat ---

TEST(NumberFormat, DigitGroupsPaddingAndSeparators) {
  // Padding counts the characters before grouping, so a grouped text may be longer than its width.
  // 1234.5 with width 12 and 1 decimal is first "1234.5" behind six blanks, 12 characters; the
  // group separator then makes it 13. The same holds on the right: width -8 gives "1234" plus four
  // blanks, then 9 characters.
  struct Case {
    double value;
    int32_t width, decimals;
    const char* separator;
    const char* expected;
  } cases[] = {
      {1234567.891, 0, 2, nullptr, "1 234 567.89"},
      {1234567.891, 0, 2, "", "1234567.89"},
      {1234.5, 12, 1, nullptr, "      1 234.5"},  // padded first, grouped after
      {-1234.5, 0, 1, ",", "-1,234.5"},
      {-1234567.891, 0, 3, nullptr, "-1 234 567.891"},
      {-123.45, 0, 2, nullptr, "-123.45"},
      {123.0, 0, 0, nullptr, "123"},
      {1234.0, 0, 0, nullptr, "1 234"},
      {0.0, 0, 0, nullptr, "0"},
      {0.5, 0, 3, nullptr, "0.500"},
      {-0.001, 0, 2, nullptr, "-0.00"},
      {1234567.0, 0, 0, "'", "1'234'567"},
      {1234567.0, 0, 0, "--", "1--234--567"},
      {1234.0, -8, 0, nullptr, "1 234    "},  // a negative width pads on the right
      {1234.0, -1, 0, nullptr, "1 234"},
      {12.0, 5, 0, nullptr, "   12"},
      {1.5, 0, -1, "", "1.500000"},    // a negative decimal count is 6
      {0.125, 0, 2, nullptr, "0.12"},  // exact halves round to even
      {0.375, 0, 2, nullptr, "0.38"},
      {2.5, 0, 0, nullptr, "2"},
      {999.5, 0, 0, nullptr, "1 000"},
      {0.1, 0, 20, nullptr, "0.10000000000000000555"},  // the exact digits of the double
      {1e15, 0, 0, nullptr, "1 000 000 000 000 000"},
      {1234567.891, 0, 9, nullptr, "1 234 567.891000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(c.value, c.width, c.decimals, c.separator), c.expected)
        << c.value << " w" << c.width << " d" << c.decimals;
}

// The runtimes write these differently; the number texts do not.
TEST(NumberFormat, NotANumberAndInfinity) {
  // Width applies to these words too, with the sign of the width choosing the side, while a
  // negated NaN still has to come out without a minus sign.
  struct Case {
    double value;
    int32_t width;
    const char* expected;
  } cases[] = {
      {kNaN, 0, "nan"},   {-kNaN, 0, "nan"},   {kInf, 0, "inf"},
      {-kInf, 0, "-inf"}, {kInf, 6, "   inf"}, {kNaN, -5, "nan  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.width, 2, nullptr), c.expected) << c.value;
}

TEST(NumberFormat, CutToTheBufferSize) {
  // 1e300 with digit groups needs about 400 characters.
  std::string whole = Format(1e300, 0, 2, nullptr, 1000);
  // 1e300 has 301 integer digits, which is 1 + 100 * 3: the first group holds one digit and 100
  // separators follow. The last 3 characters are the point and two decimals.
  EXPECT_EQ(whole.size(), 301u + 100u + 3u);
  EXPECT_EQ(whole.substr(0, 28), "1 000 000 000 000 000 052 50");
  EXPECT_EQ(whole.substr(whole.size() - 3), ".00");
  // With a first group of one digit the separators stand at 1, 5, 9 and so on up to 397, the last
  // one before the final three integer digits.
  for (size_t i = 1; i < 401; i += 4) EXPECT_EQ(whole[i], ' ') << i;

  char buffer[40];
  std::memset(buffer, 'X', sizeof buffer);
  // The size passed is 32 although the array has 40 bytes, so 31 characters and the NUL fill the
  // permitted part and the last 8 bytes act as a guard zone.
  EXPECT_EQ(NumberFormat(buffer, 32, 1e300, 0, 2, nullptr), buffer);
  EXPECT_EQ(std::string(buffer), whole.substr(0, 31));
  for (size_t i = 32; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'X') << i;  // nothing behind the size

  EXPECT_EQ(Format(1234567.891, 0, 2, nullptr, 6), "1 234");
  EXPECT_EQ(Format(1234567.891, 0, 2, nullptr, 1), "");
  // 1e308 has 309 digits, a multiple of three, so the first group is full: "-100,000,..." cut to 7
  // characters ends inside the second group.
  EXPECT_EQ(Format(-1e308, 0, 0, ",", 8), "-100,00");
  // Padding and decimals far beyond any buffer.
  EXPECT_EQ(Format(1, INT32_MAX, 0, nullptr, 16), std::string(15, ' '));
  // INT32_MIN has no positive counterpart in 32 bits, so a formatter that simply negates the width
  // to get the pad count would overflow here.
  EXPECT_EQ(Format(1, INT32_MIN, 0, nullptr, 16), "1" + std::string(14, ' '));
  EXPECT_EQ(Format(0.5, 0, INT32_MAX, nullptr, 16), "0.5000000000000");
  // 1202 characters are expected, far more than a usual fixed scratch buffer holds, so the
  // decimals must not be shortened when the target has room for them.
  std::string manyDecimals = Format(0.5, 0, 1200, nullptr, 2000);
  EXPECT_EQ(manyDecimals, "0.5" + std::string(1199, '0'));

  EXPECT_EQ(NumberFormat(nullptr, 10, 1.0, 0, 0, nullptr), nullptr);
  // A size of 0 leaves no room even for the NUL, so the first byte has to stay as it was.
  buffer[0] = 'X';
  NumberFormat(buffer, 0, 1.0, 0, 0, nullptr);
  EXPECT_EQ(buffer[0], 'X');
}

TEST(NumberFormat, IntoCStr) {
  // A CStr made with 8 holds 7 characters and the NUL, so "1 234 567.89" is cut after the 5. The
  // default-made CStr below has no buffer, and the call hands back its null text.
  CStr text(8);
  EXPECT_EQ(text.NumberFormat(1234567.891, 0, 2, nullptr), text.text);
  EXPECT_STREQ(text.text, "1 234 5");
  text.NumberFormat(-5, 0, 1, nullptr);
  EXPECT_STREQ(text.text, "-5.0");  // from the start, not appended
  CStr empty;
  EXPECT_EQ(empty.NumberFormat(1.0, 0, 0, nullptr), nullptr);
}

// --- SI prefixes and units ---

uint32_t MaskOf(std::initializer_list<int32_t> rows) {
  // Rows must lie in 0..31, since a shift by 32 or more is undefined; a row listed twice does no
  // harm because the bits are or-ed.
  uint32_t mask = 0;
  for (int32_t row : rows) mask |= 1u << row;
  return mask;
}

TEST(NumberSIPrefix, TableRows) {
  // The two blanks between d and da are the empty symbol of row 8 with a separator on either side.
  // A hex escape such as \xB5 swallows every hex digit after it, so a unit starting with a letter
  // from A to F in either case would need a split literal.
  const char* symbols = "a f p n \xB5 m c d  da h k M G T P E";
  std::string joined;
  for (int32_t i = 0; i < kSIPrefixCount; ++i) joined += std::string(i ? " " : "") + g_SIPrefixes[i].symbol;
  EXPECT_EQ(joined, symbols);
  const int8_t exponents[] = {-18, -15, -12, -9, -6, -3, -2, -1, 0, 1, 2, 3, 6, 9, 12, 15, 18};
  for (int32_t i = 0; i < kSIPrefixCount; ++i) EXPECT_EQ(g_SIPrefixes[i].exponent, exponents[i]) << i;
  EXPECT_STREQ(g_UnitSymbols[0], "m");
  EXPECT_STREQ(g_UnitSymbols[12], "B");
}

TEST(NumberSIPrefix, Select) {
  // The complement also sets bits 17 to 31, which name no row, so the selection must stay inside
  // the table whatever the high bits say.
  const uint32_t noCentiDeci = ~MaskOf({6, 7});
  const uint32_t milliNoneKilo = MaskOf({5, 8, 11});
  const uint32_t balancing = MaskOf({0, 1, 2, 3, 4, 5, 8, 11, 12, 13, 14, 15, 16});
  const uint32_t none = 0;
  // Trace for 0.05 with the balancing mask: log10 is about -1.3, towards zero -1. Row 5 (exponent
  // -3) lies below that and row 8 (exponent 0) is the first allowed one above it, so the row
  // before it, 5, wins. 1e-19 has exponent -19; row 0 already exceeds it with no allowed row
  // before, which gives row 8.
  struct Case {
    double value;
    const uint32_t* mask;
    int32_t expected;
  } cases[] = {
      {2500, nullptr, 11},
      {-2500, nullptr, 11},
      {0.5, nullptr, 8},
      {0.005, &noCentiDeci, 5},
      {0.005, nullptr, 6},
      {1e21, nullptr, 8},  // above every row: no prefix
      {0, nullptr, 8},
      {kNaN, nullptr, 8},
      {kInf, nullptr, 8},
      {1000, nullptr, 11},  // decade edges, the same in every build
      {0.001, nullptr, 5},
      {999.999, nullptr, 10},
      {1e-6, nullptr, 4},
      {2.5e-6, nullptr, 4},  // towards zero: 2.5e-6 has exponent -5
      {1e-18, nullptr, 0},
      {5e-19, nullptr, 0},
      {1e-19, nullptr, 8},
      {1e18, nullptr, 16},
      {5e20, nullptr, 8},
      {0.0042, &milliNoneKilo, 5},
      {2500, &milliNoneKilo, 11},
      {2.5e7, &milliNoneKilo, 8},  // above every allowed row
      {0.05, &balancing, 5},
      {50, &balancing, 8},
      {5e-5, &balancing, 4},
      {2500, &none, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(SIPrefixSelect(c.value, c.mask), c.expected) << c.value;
}

TEST(NumberSIPrefix, ValueSIFormat) {
  const uint32_t milliNoneKilo = MaskOf({5, 8, 11});
  // 4200 given in row 5 is 4.2 in the base unit, so it is shown without prefix. 999.994 first
  // selects h, but 9.99994 rounds to 10.00 at two decimals; that is 1000 m, which belongs to k.
  // 0.0099996 also rounds up, to 10.00 mm, yet stays in m because the next allowed row starts at 1
  // m.
  struct Case {
    double value;
    int32_t valuePrefix;
    const uint32_t* mask;
    int32_t unit, width, decimals;
    const char* expected;
  } cases[] = {
      {0.0042, kSIPrefixNone, &milliNoneKilo, 0, 0, 2, "4.20 mm"},
      {0.0042, kSIPrefixNone, nullptr, 0, 0, 2, "0.42 cm"},
      {4.2, 5, &milliNoneKilo, 0, 0, 1, "4.2 mm"},  // given in millimetres
      {4200, 5, &milliNoneKilo, 0, 0, 1, "4.2 m"},
      {2500, kSIPrefixNone, nullptr, 11, 0, 1, "2.5 kHz"},
      {2.5, 11, nullptr, 11, 0, 1, "2.5 kHz"},
      {2.5e-6, kSIPrefixNone, nullptr, 2, 0, 1, "2.5 \xB5s"},
      {1234567, kSIPrefixNone, &milliNoneKilo, 1, 0, 0, "1 234 567 g"},  // above every allowed row
      {1500, kSIPrefixOff, nullptr, kUnitNone, 0, 0, "1 500"},
      {1500, kSIPrefixOff, nullptr, 11, 0, 0, "1 500 Hz"},
      {1500, -1, nullptr, 11, 0, 0, "1 500 Hz"},
      {0, kSIPrefixOff, nullptr, kUnitNone, 3, 0, "  0"},
      {0, kSIPrefixNone, nullptr, 0, 0, 1, "0.0 m"},
      {0, kSIPrefixNone, nullptr, kUnitNone, 0, 0, "0 "},  // a prefix applies: the blank stands alone
      {1e21, kSIPrefixNone, nullptr, 0, 0, 0, "1 000 000 000 000 000 000 000 m"},
      {kNaN, kSIPrefixNone, nullptr, 0, 0, 1, "nan m"},
      // The prefix is chosen for the value as rounded to the decimals shown.
      {999.9999999999999, kSIPrefixNone, nullptr, 0, 0, 2, "1.00 km"},
      {999.9999999999999, kSIPrefixNone, &milliNoneKilo, 0, 0, 2, "1.00 km"},
      {999.994, kSIPrefixNone, nullptr, 0, 0, 2, "1.00 km"},  // 9.99994 hm rounds to 10.00 hm
      {999.4, kSIPrefixNone, nullptr, 0, 0, 2, "9.99 hm"},
      {-999.96, kSIPrefixNone, &milliNoneKilo, 0, 0, 1, "-1.0 km"},
      {999.94, kSIPrefixNone, &milliNoneKilo, 0, 0, 1, "999.9 m"},
      {999999.96, kSIPrefixNone, nullptr, 1, 0, 1, "1.0 Mg"},
      {0.0099996, kSIPrefixNone, &milliNoneKilo, 0, 0, 2, "10.00 mm"},    // no allowed row in between
      {999999.6, kSIPrefixNone, &milliNoneKilo, 1, 0, 0, "1 000 000 g"},  // above every allowed row
  };
  for (const Case& c : cases) {
    CStr out(64);
    // The old content is there to show that the formatter starts at the beginning of the buffer
    // and does not append.
    out.TextCopy("old text");
    EXPECT_EQ(&ValueSIFormat(out, c.value, c.valuePrefix, c.mask, c.unit, c.width, c.decimals, nullptr),
              &out);
    EXPECT_STREQ(out.text, c.expected) << c.value << " prefix " << c.valuePrefix;
  }
  // Five characters fit, so the cut falls between prefix and unit: a cut text can end in a bare
  // prefix symbol.
  CStr small(6);
  ValueSIFormat(small, 2500, kSIPrefixNone, nullptr, 11, 0, 1, nullptr);
  EXPECT_STREQ(small.text, "2.5 k");
  CStr empty;
  ValueSIFormat(empty, 2500, kSIPrefixNone, nullptr, 11, 0, 1, nullptr);
  EXPECT_EQ(empty.text, nullptr);
}

// The number of an SI text reads back, and with its prefix gives the value again.
TEST(NumberSIPrefix, TextsReadBack) {
  // Shown in its selected prefix, each of these values needs at most six decimals, for example
  // 123456.789 as 123.456789 k. A value that needs more could lose digits in the text and miss the
  // tolerance below.
  const double values[] = {0.0042, 2500, 2.5e-6, -0.75, 123456.789, 1e-12, 4.5e15};
  for (double value : values) {
    CStr out(64);
    ValueSIFormat(out, value, kSIPrefixNone, nullptr, 0, 0, 6, nullptr);
    std::string text = out.text;
    // The search runs from the end because digit groups may put further blanks inside the number;
    // the last blank is the one before the prefix and unit.
    size_t blank = text.rfind(' ');
    ASSERT_NE(blank, std::string::npos) << text;
    // For "2.500000 km" the blank is at 8 and the size is 11, so one character from 9 is taken:
    // "k". Without a prefix the length is 0, and the empty symbol matches row 8.
    std::string symbol = text.substr(blank + 1, text.size() - blank - 2);  // without the unit "m"
    int32_t row = -1;
    for (int32_t i = 0; i < kSIPrefixCount; ++i)
      if (symbol == g_SIPrefixes[i].symbol) row = i;
    ASSERT_GE(row, 0) << text;
    // The last index is inclusive, hence the blank's position minus 1.
    double number = TextToDouble(text.c_str(), 0, static_cast<int32_t>(blank) - 1);
    EXPECT_NEAR(ValuePowerOfTenScale(number, g_SIPrefixes[row].exponent), value, std::fabs(value) * 1e-6)
        << text;
  }
}

TEST(NumberUnits, UnitAppend) {
  // The prefix argument is a table row: 5 puts m before the unit, 4 the micro sign, while 17 and
  // -1 add none. A blank or null unit leaves the text untouched, without empty brackets.
  struct Case {
    const char* before;
    const char* unit;
    int32_t prefix;
    const char* expected;
  } cases[] = {
      {"Velocity", "m/s", 5, "Velocity [mm/s]"},
      {"", "m/s2", kSIPrefixNone, "[m/s2]"},
      {"   ", "m", kSIPrefixNone, "   [m]"},  // a blank text gets no blank before the bracket
      {"Displacement", "m", 4, "Displacement [\xB5m]"},
      {"x", "Hz", 17, "x [Hz]"},
      {"x", "Hz", -1, "x [Hz]"},
      {"x", "  ", 5, "x"},
      {"x", "", 5, "x"},
      {"x", nullptr, 5, "x"},
  };
  for (const Case& c : cases) {
    CStr text(32);
    text.TextCopy(c.before);
    EXPECT_EQ(text.UnitAppend(c.unit, c.prefix), text.text);
    EXPECT_STREQ(text.text, c.expected) << c.before << " + " << (c.unit ? c.unit : "(null)");
  }
  // Seven characters fit, so the closing bracket is lost along with the rest of the unit; callers
  // cannot rely on the brackets being balanced in a short buffer.
  CStr small(8);
  small.TextCopy("abc");
  small.UnitAppend("m/s", 5);
  EXPECT_STREQ(small.text, "abc [mm");
  CStr empty;
  EXPECT_EQ(empty.UnitAppend("m", 5), nullptr);

  CStr text(32);
  text.TextCopy("Speed");
  CStr unit("rpm", -1);
  text.UnitStrAppend(unit);
  EXPECT_STREQ(text.text, "Speed [rpm]");
}

// --- Parsing ---

TEST(NumberParse, TextToLong) {
  // "99999999999x" must report the bad character and not the range, so an overflow may not end the
  // scan early. A length of 0 differs from an empty text: the first leaves the output at 77, the
  // second writes 0. -2147483648 is accepted although its magnitude does not fit a positive
  // int32_t.
  struct Case {
    const char* text;
    int32_t length;
    int32_t result;
    int32_t value;  // 77 when out stays unchanged
  } cases[] = {
      {" - 12", -1, kTextToLongDone, -12},
      {"1x", -1, kTextToLongNotDigit, 77},
      {"", -1, kTextToLongDone, 0},
      {"123", 0, kTextToLongDone, 77},
      {"1 234", -1, kTextToLongDone, 1234},
      {"+5", -1, kTextToLongDone, 5},
      {"  42  ", -1, kTextToLongDone, 42},
      {"12345", 3, kTextToLongDone, 123},
      {"12", 10, kTextToLongDone, 12},  // stops at the NUL
      {"2147483647", -1, kTextToLongDone, 2147483647},
      {"-2147483648", -1, kTextToLongDone, INT32_MIN},
      {"2147483648", -1, kTextToLongOutOfRange, 77},
      {"-2147483649", -1, kTextToLongOutOfRange, 77},
      {"4294967296", -1, kTextToLongOutOfRange, 77},  // would wrap to 0
      {"00000000000000000042", -1, kTextToLongDone, 42},
      {"99999999999x", -1, kTextToLongNotDigit, 77},
      {"-", -1, kTextToLongDone, 0},
      {"   ", -1, kTextToLongDone, 0},
      {"--5", -1, kTextToLongNotDigit, 77},
      {"1.5", -1, kTextToLongNotDigit, 77},
      {"\t5", -1, kTextToLongNotDigit, 77},  // a tab is not a blank
      {"5-", -1, kTextToLongNotDigit, 77},
  };
  for (const Case& c : cases) {
    int32_t value = 77;
    EXPECT_EQ(TextToLong(c.text, c.length, &value), c.result) << "'" << c.text << "'";
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
  int32_t value = 77;
  EXPECT_EQ(TextToLong(nullptr, -1, &value), kTextToLongNullArgument);
  EXPECT_EQ(TextToLong("5", -1, nullptr), kTextToLongNullArgument);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(kTextToLongNotDigit, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(kTextToLongNullArgument, static_cast<int32_t>(0x80000001u));
}

TEST(NumberParse, TextFieldToLong) {
  // The result 0 stands for a real zero as well as for a missing or unreadable field, so callers
  // cannot tell these apart. "-5" with terminator "-" gives 0 because the terminator is found at
  // once and the field before it is empty. "05" reads as decimal 5.
  struct Case {
    const char* text;
    int32_t offset;
    const char* terminator;
    int32_t expected;
  } cases[] = {
      {"2024-05-17", 0, "-", 2024},
      {"2024-05-17", 5, "-", 5},
      {"2024-05-17", 8, "-", 17},
      {"12abc", 0, "ABC", 12},
      {"12", 0, nullptr, 12},
      {"12", 0, "", 12},
      {"x-1", 0, "-", 0},
      {"-5", 0, "-", 0},
      {"12", 2, "-", 0},
      {"12", 5, "-", 0},
      {"12", -1, "-", 0},
      {nullptr, 0, "-", 0},
      {" 7 :x", 0, ":", 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextFieldToLong(c.text, c.offset, c.terminator), c.expected)
        << (c.text ? c.text : "(null)") << " @" << c.offset;
}

TEST(NumberParse, TextToDouble) {
  // The limit counts characters before the blanks are removed: 0.25 with 48 blanks is refused
  // although four characters would remain. Both strings must outlive the table, which keeps
  // pointers into them.
  const std::string fits = "0.25" + std::string(47, ' ');     // 51 characters
  const std::string tooLong = "0.25" + std::string(48, ' ');  // 52 characters
  // An incomplete exponent is dropped, so "1e+" reads as 1, and "0x1A" stops after its leading 0.
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even neighbour
  // ending in 992.
  struct Case {
    const char* text;
    int32_t first, last;
    double expected;
  } cases[] = {
      {" 1 234.5 ", 0, -1, 1234.5},
      {fits.c_str(), 0, -1, 0.25},
      {tooLong.c_str(), 0, -1, 0.0},
      {tooLong.c_str(), 0, 50, 0.25},  // only the characters asked for count
      {"abc12.5xyz", 3, 6, 12.5},
      {"12.5", 1, -1, 2.5},
      {"12", 0, 40, 12.0},  // never past the NUL
      {"12.5", 2, 1, 0.0},
      {"12.5", -1, 3, 0.0},
      {"", 0, -1, 0.0},
      {"12", 2, -1, 0.0},
      {"12", 5, -1, 0.0},
      {"12.5abc", 0, -1, 12.5},  // leading digits
      {"abc", 0, -1, 0.0},
      {"-.5", 0, -1, -0.5},
      {"+3.", 0, -1, 3.0},
      {".", 0, -1, 0.0},
      {"1e3", 0, -1, 1000.0},
      {"1 e 3", 0, -1, 1000.0},
      {"2.5E-3", 0, -1, 0.0025},
      {"1e", 0, -1, 1.0},
      {"1e+", 0, -1, 1.0},
      {"1,5", 0, -1, 1.0},  // the decimal point is '.'
      // What one runtime reads and another does not is no number here.
      {"0x1A", 0, -1, 0.0},
      {"inf", 0, -1, 0.0},
      {"-infinity", 0, -1, 0.0},
      {"nan", 0, -1, 0.0},
      {"1e-400", 0, -1, 0.0},
      // Correctly rounded in every build.
      {"0.1", 0, -1, 0.1},
      {"9007199254740993", 0, -1, 9007199254740992.0},
      {"2.2250738585072011e-308", 0, -1, 2.2250738585072011e-308},
      {"1.7976931348623157e308", 0, -1, DBL_MAX},
      {"123456789012345678901234567890", 0, -1, 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", 0, -1, 1e-30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextToDouble(c.text, c.first, c.last), c.expected)
        << "'" << c.text << "' " << c.first << ".." << c.last;
  EXPECT_EQ(TextToDouble(nullptr, 0, -1), 0.0);
  // Overflow passes through as infinity in this reader, whereas the strict reader answers the same
  // kind of text with eNumberOutOfRange.
  EXPECT_EQ(TextToDouble("1e400", 0, -1), HUGE_VAL);  // the conversion's overflow, in every build
}

// The strict reader takes what Python's float() takes of the text once digit-group blanks are removed
// and a ',' point is made a '.', with the same value, and refuses the rest (and what float() takes beyond
// that form: "inf", "nan", "1_000", "0x10").
TEST(NumberParse, TextToNumberStrict) {
  const std::string fiftyOne(51, '1');
  const std::string fiftyTwo(52, '1');
  // Underflow and overflow are treated differently: "1e-400" is read as 0.0, but "1e999" is
  // refused. The 52 ones are refused for their length alone; one digit fewer is an ordinary
  // number.
  struct Case {
    const char* text;
    int32_t result;
    double expected;
  } cases[] = {
      {"1 234,5", eNumberRead, 1234.5},
      {"1 234.5", eNumberRead, 1234.5},
      {"2,5", eNumberRead, 2.5},
      {"-2,5", eNumberRead, -2.5},
      {"+7", eNumberRead, 7.0},
      {"  12.5  ", eNumberRead, 12.5},
      {"1 000 000", eNumberRead, 1000000.0},
      {".5", eNumberRead, 0.5},
      {"5.", eNumberRead, 5.0},
      {",25", eNumberRead, 0.25},
      {"1e3", eNumberRead, 1000.0},
      {"1,5E-2", eNumberRead, 0.015},
      {"2.5e+10", eNumberRead, 2.5e10},
      {"0.1", eNumberRead, 0.1},
      {"1e-400", eNumberRead, 0.0},
      {fiftyOne.c_str(), eNumberRead, 1.111111111111111e+50},
      {"", eNumberEmpty, -9.0},
      {"   ", eNumberEmpty, -9.0},
      {nullptr, eNumberEmpty, -9.0},
      {"abc", eNumberNotNumber, -9.0},
      {"1.2.3", eNumberNotNumber, -9.0},
      {"1,2.3", eNumberNotNumber, -9.0},
      {"12abc", eNumberNotNumber, -9.0},
      {".", eNumberNotNumber, -9.0},
      {"-", eNumberNotNumber, -9.0},
      {"- 5", eNumberNotNumber, -9.0},
      {"1 .5", eNumberNotNumber, -9.0},
      {"1. 5", eNumberNotNumber, -9.0},
      {"1e", eNumberNotNumber, -9.0},
      {"1e+", eNumberNotNumber, -9.0},
      {"1e 5", eNumberNotNumber, -9.0},
      {"e5", eNumberNotNumber, -9.0},
      {"1e5.5", eNumberNotNumber, -9.0},
      {"inf", eNumberNotNumber, -9.0},
      {"nan", eNumberNotNumber, -9.0},
      {"1_000", eNumberNotNumber, -9.0},
      {"0x10", eNumberNotNumber, -9.0},
      {"5%", eNumberNotNumber, -9.0},
      {"1\t2", eNumberNotNumber, -9.0},
      {"1e999", eNumberOutOfRange, -9.0},
      {fiftyTwo.c_str(), eNumberTooLong, -9.0},
  };
  for (const Case& c : cases) {
    double value = -9.0;  // kept unless a number is read
    EXPECT_EQ(TextToNumberStrict(c.text, &value), c.result) << (c.text ? c.text : "(null)");
    EXPECT_EQ(value, c.expected) << (c.text ? c.text : "(null)");
  }
  // A null output counts as nothing typed, even when the text itself is a valid number.
  EXPECT_EQ(TextToNumberStrict("1", nullptr), eNumberEmpty);
}

TEST(NumberParse, TextPercentToDouble) {
  // In "5%%" the part before the last sign is "5%", whose leading digits give 5. A lone "%" still
  // sets the flag, with the value 0.0.
  struct Case {
    const char* text;
    double expected;
    int32_t percent;
  } cases[] = {
      {"12.5%", 12.5, 1}, {"12.5", 12.5, 0}, {"50 %", 50.0, 1}, {"%", 0.0, 1},
      {"5%%", 5.0, 1},    {"", 0.0, 0},      {"abc", 0.0, 0},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that the flag is written in both cases, also when no percent sign is
    // present.
    int32_t percent = 7;
    EXPECT_EQ(TextPercentToDouble(c.text, &percent), c.expected) << c.text;
    EXPECT_EQ(percent, c.percent) << c.text;
  }
  int32_t percent = 7;
  EXPECT_EQ(TextPercentToDouble(nullptr, &percent), 0.0);
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(TextPercentToDouble("3%", nullptr), 3.0);
}

// Number texts read back to the value they were written from.
TEST(NumberParse, NumberTextsReadBack) {
  struct Case {
    double value;
    int32_t decimals;
  } cases[] = {{1234567.891, 3}, {-0.5, 1}, {1e15, 0}, {12345678.123456789, 9}, {-987654.25, 2}, {0, 0}};
  for (const Case& c : cases) {
    // Only blank or empty separators belong here, because the parser removes nothing but blanks:
    // with "," the text "1,234" would read as 1. The cast is needed so that the list elements
    // share one type; a bare nullptr would keep the loop from compiling.
    for (const char* separator : {static_cast<const char*>(nullptr), "", " "}) {
      std::string text = Format(c.value, 0, c.decimals, separator);
      EXPECT_DOUBLE_EQ(TextToDouble(text.c_str(), 0, -1), c.value) << text;
    }
  }
  // Whole numbers with digit groups read back through the integer parser.
  char buffer[32];
  int32_t value = 0;
  EXPECT_EQ(TextToLong(NumberFormat(buffer, sizeof buffer, -1234567, 0, 0, nullptr), -1, &value), 1);
  EXPECT_EQ(value, -1234567);
}

// --- Raw value types ---

TEST(NumberValueType, Sizes) {
  // Type 15 takes 4 bytes although its reader uses 3, so array offsets must come from this size
  // and not from the bytes read.
  const int32_t sizes[] = {1, 4, 2, 4, 8, 8, 1, 1, 2, 4, 2, 4, 4, 3, 2, 4, 2, 0};
  for (int32_t type = 0; type < kValueTypeCount; ++type) EXPECT_EQ(ValueTypeSize(type), sizes[type]) << type;
  EXPECT_EQ(ValueTypeSize(-1), -1);
  EXPECT_EQ(ValueTypeSize(18), -1);
}

// Reads from a heap copy of exactly the given bytes, so that a read past them is caught.
double ReadExact(std::vector<uint8_t> bytes, int32_t type) {
  // A zero-length array allocation still gives a non-null pointer, so an empty input exercises the
  // length rule and not the null rule. The copy is skipped then, as data() of an empty vector may
  // be null.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return DataValueRead(copy.get(), static_cast<int32_t>(bytes.size()), static_cast<enumValueType>(type));
}

TEST(NumberValueType, DataValueReadEveryType) {
  // Type 12 with 04 60 00 00: bit 6 of 0x60 adds 0.5 and the remaining 0x20 gives 0.25, so 0.75 *
  // 2^4 = 12. Type 15 with 12 45 03: V is 45 + 300 = 345, the high nibble 1 makes it 3.45, and the
  // low nibble 2 divides by 1000 to 0.00345. Types 8 and 10 read the same bytes 12 34 as 4660 and
  // 13330.
  struct Case {
    int32_t type;
    std::vector<uint8_t> bytes;
    double expected;
  } cases[] = {
      {0, {0xFE}, -2.0},
      {0, {0x7F}, 127.0},
      {1, {0x78, 0x56, 0x34, 0x12}, 305419896.0},
      {1, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0},
      {2, {0x34, 0x12}, 4660.0},
      {2, {0x00, 0x80}, -32768.0},
      {3, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {3, {0x00, 0x00, 0x80, 0xBE}, -0.25},
      {4, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 1.0},
      {4, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}, -2.5},
      {5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}, -2.5},
      {6, {0xFE}, 254.0},
      {7, {0x59}, 59.0},
      {7, {0x99}, 99.0},
      {8, {0x12, 0x34}, 4660.0},
      {9, {0x12, 0x34, 0x56, 0x78}, 305419896.0},
      {9, {0xFF, 0xFF, 0xFF, 0xFE}, 4294967294.0},
      {10, {0x12, 0x34}, 13330.0},
      {10, {0xFF, 0xFF}, 65535.0},
      {11, {0x78, 0x56, 0x34, 0x12}, 305419896.0},
      {11, {0xFE, 0xFF, 0xFF, 0xFF}, 4294967294.0},
      // Collector float: exponent b0 (signed), sign and half in b1, mantissa bits below.
      {12, {0x01, 0x40, 0x00, 0x00}, 1.0},
      {12, {0x01, 0xC0, 0x00, 0x00}, -1.0},
      {12, {0x00, 0x20, 0x00, 0x00}, 0.25},
      {12, {0x04, 0x60, 0x00, 0x00}, 12.0},
      {12, {0xFF, 0x40, 0x00, 0x00}, 0.25},
      {12, {0x00, 0x00, 0x00, 0x01}, 1.0 / 8388608.0},
      {12, {0x00, 0x3F, 0xFF, 0xFF}, 4194303.0 / 8388608.0},
      {12, {0x0A, 0x4E, 0xF5, 0xC3}, 1024.0 * (0.5 + 0x0EF5C3 / 8388608.0)},
      {12, {0x80, 0x40, 0x00, 0x00}, std::ldexp(0.5, -128)},
      // Short collector float.
      {13, {0x01, 0x40, 0x00}, 1.0},
      {13, {0x02, 0xE0, 0x00}, -3.0},
      {13, {0x00, 0x00, 0x01}, 1.0 / 32768.0},
      {13, {0xFE, 0x7F, 0xFF}, 0.25 * (0.5 + 0x3FFF / 32768.0)},
      {14, {0x50, 0x80}, 80.5},
      {14, {0x00, 0x01}, 0.00390625},
      {14, {0xFF, 0xFF}, 255.0 + 255.0 / 256.0},
      // BCD with scale nibbles; the fourth byte is never read.
      {15, {0x12, 0x45, 0x03, 0xAA}, 0.00345},
      {15, {0x30, 0x45, 0x03, 0x00}, 345000.0},
      {15, {0x01, 0x45, 0x03}, 0.345},
      {15, {0x20, 0x99, 0xF9}, 99900.0},
      {15, {0x33, 0x12, 0x00}, 12.0},
      {15, {0x22, 0x50, 0x01}, 0.015},
      {16, {0x59, 0x03}, 359.0},
      {16, {0x59, 0xF3}, 359.0},
      {16, {0x00, 0x09}, 900.0},
      {17, {0x12, 0x34, 0x56, 0x78}, 0.0},
      {17, {}, 0.0},
  };
  // The comparison allows a few units in the last place, since values such as 0.00345 have no
  // exact binary form and depend on the order of the scaling steps.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadExact(c.bytes, c.type), c.expected) << "type " << c.type;
}

TEST(NumberValueType, DataValueReadRefusesWhatItCannotRead) {
  // Fewer bytes than the type reads: 0.0, and nothing read past them.
  for (int32_t type = 0; type < eValueTypeNone; ++type) {
    int32_t needed = type == eValueTypeBCDScaled ? 3 : ValueTypeSize(type);
    EXPECT_EQ(ReadExact(std::vector<uint8_t>(static_cast<size_t>(needed - 1), 0x11), type), 0.0) << type;
    // The fill byte 0x11 decodes to a nonzero value in each of these types, so 0.0 can only mean a
    // refusal. Another fill byte must keep that property; 0x00 would not.
    EXPECT_NE(ReadExact(std::vector<uint8_t>(static_cast<size_t>(needed), 0x11), type), 0.0) << type;
  }
  const uint8_t bytes[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(DataValueRead(bytes, -5, eValueTypeUInt8), 0.0);
  EXPECT_EQ(DataValueRead(nullptr, 8, eValueTypeUInt8), 0.0);
  // The enum has a fixed underlying type, so casting a number outside its enumerators is well
  // defined and the function has to handle it.
  EXPECT_EQ(DataValueRead(bytes, 8, static_cast<enumValueType>(18)), 0.0);
  EXPECT_EQ(DataValueRead(bytes, 8, static_cast<enumValueType>(-1)), 0.0);
  // Values that are not finite never come out.
  EXPECT_EQ(ReadExact({0x00, 0x00, 0xC0, 0x7F}, eValueTypeFloat32), 0.0);
  // These bytes are negative infinity as a single; the line above is a NaN, and the two below are
  // positive infinity and a NaN as doubles.
  EXPECT_EQ(ReadExact({0x00, 0x00, 0x80, 0xFF}, eValueTypeFloat32), 0.0);
  EXPECT_EQ(ReadExact({0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, eValueTypeFloat64), 0.0);
  EXPECT_EQ(ReadExact({1, 0, 0, 0, 0, 0, 0xF0, 0x7F}, eValueTypeLongDouble), 0.0);
}

// --- Value objects ---

TEST(NumberValueObjects, FloatingTextRoundTrip) {
  CUIFloating factor(0.0, 9);
  // The calls go through a base-class pointer of the object's own type, the way an editor holding
  // a pointer would use these virtual methods.
  CUIFloating* base = &factor;
  EXPECT_EQ(base->ValueFromText("1 234.123456789", -1), 1);
  EXPECT_EQ(factor.value, 1234.123456789);
  CStr out(64);
  out.TextCopy("BPFO=");
  EXPECT_EQ(base->ValueToText(out), 1);
  EXPECT_STREQ(out.text, "BPFO=1 234.123456789");
  // The offset 5 skips the label "BPFO=", which would otherwise make the text start with a letter
  // and read as 0.0.
  CUIFloating back(0.0, 9);
  back.ValueFromText(out.text + 5, -1);
  EXPECT_EQ(back.value, factor.value);

  // The last index 3 is inclusive and takes "12.5" without the letters.
  factor.ValueFromText("12.5xyz", 3);
  EXPECT_EQ(factor.value, 12.5);
  factor.ValueFromText(nullptr, -1);
  EXPECT_EQ(factor.value, 0.0);
  // A nonzero value is set first, so that the 0.0 afterwards proves the overlong text overwrote it
  // and did not leave it alone.
  factor.value = 3;
  factor.ValueFromText(std::string(52, '1').c_str(), -1);
  EXPECT_EQ(factor.value, 0.0);

  CUIFloating wide(1234.5, 2);
  // Seven characters fit: "ab" takes two and leaves five for "1 234.50". The return value stays 1
  // when the text is cut, or when there is no buffer at all, so it tells nothing about truncation.
  CStr small(8);
  small.TextCopy("ab");
  wide.ValueToText(small);
  EXPECT_STREQ(small.text, "ab1 234");
  wide.ValueToText(small);  // full: unchanged
  EXPECT_STREQ(small.text, "ab1 234");
  CStr empty;
  EXPECT_EQ(wide.ValueToText(empty), 1);
}

}  // namespace
