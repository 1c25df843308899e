/*
 * Compares the code texts with literal names and numbers, using the real text table. Codes are
 * tried inside their lists and just outside them, and values are chosen where cutting, the modulo
 * or single precision changes the result. Functions that write into a CStr mostly start with a
 * known old text, which shows whether an unknown code or row empties the buffer or leaves it
 * alone. Where the current text matters, it is checked before another name is fetched, because the
 * next fetch replaces it.
 */
#include "domain/database/valuetexts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/texts/texttable.h"

namespace {

TEST(FilterBandText, NamesEveryCode) {
  const char* const names[kFilterBandCount] = {"2Hz - 1kHz",   "10Hz - 1kHz",  "10Hz - 5kHz",  "2Hz - 5kHz",
                                               "10Hz - 20kHz", "100Hz - 1kHz", "1kHz - 10kHz", "1Hz - 1kHz",
                                               "1Hz - 5kHz",   "10Hz - 10kHz"};
  for (int32_t code = 0; code < kFilterBandCount; ++code) {
    CStr text;  // grown as needed
    EXPECT_EQ(FilterBandText(code, text), 1);
    EXPECT_STREQ(text.text, names[code]) << code;
    // The lookup has a side effect on g_pTextCurrent, which must still hold the name just fetched.
    EXPECT_STREQ(g_pTextCurrent, names[code]);
  }
  // -1 and 10 lie directly beside the valid range 0..9; 255 is far beyond it. The old text must be
  // gone even though the result is 0.
  for (int32_t code : {-1, 10, 255}) {
    CStr text("old", -1);
    EXPECT_EQ(FilterBandText(code, text), 0) << code;
    EXPECT_STREQ(text.text, "") << code;
  }
}

TEST(BearingFilterBandText, NamesEveryCode) {
  const char* const names[kBearingFilterBandCount] = {"5Hz - 100Hz",   "50Hz - 1kHz",   "500Hz - 10kHz",
                                                      "5kHz - 30kHz",  "10kHz - 30kHz", "5kHz - 10kHz",
                                                      "10kHz - 20kHz", "15kHz - 30kHz"};
  for (int32_t code = 0; code < kBearingFilterBandCount; ++code) {
    CStr text(4);  // a small buffer grows
    EXPECT_EQ(BearingFilterBandText(code, text), 1);
    EXPECT_STREQ(text.text, names[code]) << code;
  }
  CStr text("old", -1);
  // 8 equals the count and is therefore the first code without a name.
  EXPECT_EQ(BearingFilterBandText(8, text), 0);
  EXPECT_STREQ(text.text, "");
}

TEST(CodeTexts, NamesFromTheTextTable) {
  struct structCase {
    const char* got;
    const char* expected;
  };
  // All results are collected before the first comparison. This works because they point to
  // lasting table entries; PretriggerText would not fit in here, as its calls share one buffer.
  // The coasting pairs 1e-300 and 1e-301 lie on the two sides of the tolerance, with the limit
  // itself counting as a beginning.
  const structCase cases[] = {
      {MeasuredQuantityText(0), "Displacement"},
      {MeasuredQuantityText(1), "Velocity"},
      {MeasuredQuantityText(2), "Acceleration"},
      {MeasuredQuantityText(3), ""},
      {MeasuredQuantityText(-1), ""},
      {FFTWindowText(0), "Rectangular"},
      {FFTWindowText(1), "Hanning"},
      {FFTWindowText(2), ""},
      {FFTAveragingText(0), "RMS"},
      {FFTAveragingText(1), "OFF"},
      {FFTAveragingText(2), "P-K"},
      {FFTAveragingText(3), "abs average"},
      {FFTAveragingText(4), "square filter"},
      {FFTAveragingText(5), "abs filter"},
      {FFTAveragingText(6), "max"},
      {FFTAveragingText(7), ""},
      {FFTAveragingText(255), ""},
      {CoastingKindText(10, 50), "Coasting begin"},
      {CoastingKindText(50, 10), "Coasting end"},
      {CoastingKindText(50, 50), "Coasting end"},
      {CoastingKindText(0, 1e-300), "Coasting begin"},
      {CoastingKindText(0, 1e-301), "Coasting end"},
      {CoastingKindText(0, NAN), "Coasting end"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_STREQ(cases[i].got, cases[i].expected) << i;
  }
}

TEST(CodeTexts, TheNameIsMadeTheCurrentText) {
  const char* text = FFTWindowText(1);
  // Compares addresses, not characters: the returned pointer itself must have become the current
  // text.
  EXPECT_EQ(g_pTextCurrent, text);
  text = CoastingKindText(1, 2);
  EXPECT_EQ(g_pTextCurrent, text);
  // Ties the coasting name to its fixed place in the table, so entries inserted before it would
  // make this fail.
  EXPECT_EQ(text, g_TextTable[66]);
}

TEST(CoastingParamText, RowsAndValues) {
  struct structCase {
    int32_t row;
    double value;
    const char* expected;
  };
  // The rows treat the same kind of input differently. An unknown code empties row 0 but leaves
  // row 6 alone, and infinity counts as 0 in the byte rows while 1e300 becomes infinite in the
  // single precision rows. For 255.9 the cut comes before the modulo, giving 255 and not 0.
  const structCase cases[] = {
      {0, 0, "Acceleration"},
      {0, 1.9, "Velocity"},  // cut, not rounded
      {0, 2, "Displacement"},
      {0, 3, ""},                // another code empties the text
      {0, -0.5, "Acceleration"},  // cut towards zero
      {0, NAN, ""},
      {1, 300, "44"},  // modulo 256
      {1, 255.9, "255"},
      {1, -1, "255"},  // taken as a byte
      {5, 1e12, "0"},  // 10^12 is a multiple of 256
      {5, INFINITY, "0"},
      {2, 12345.6, "12 346"},  // no decimals, digit groups
      {3, 0.4, "0"},
      {4, -2500, "-2 500"},
      {4, 16777217, "16 777 216"},  // single precision
      {4, 1e300, "inf"},
      {6, 0, "Input A"},
      {6, 1, "Input B"},
      {6, 2.5, "Inputs A & B"},
      {6, 3, "before"},  // another code leaves the text
      {6, -1, "before"},
  };
  for (const auto& c : cases) {
    CStr text(64);
    // The old text tells a buffer that was emptied from one that was not touched.
    text.TextCopy("before");
    EXPECT_STREQ(CoastingParamText(c.row, c.value, text), c.expected) << c.row << "/" << c.value;
    // The result and the buffer are both checked, since a returned literal would satisfy the first
    // check alone.
    EXPECT_STREQ(text.text, c.expected) << c.row << "/" << c.value;
  }
}

TEST(CoastingParamText, OtherRowsAndTextsWithoutBuffer) {
  // -1 and 7 are the direct neighbours of the known rows 0..6.
  for (int32_t row : {-1, 7, 100}) {
    CStr text(16);
    text.TextCopy("kept");
    EXPECT_STREQ(CoastingParamText(row, 1, text), "") << row;
    EXPECT_STREQ(text.text, "kept") << row;
  }
  CStr none;
  EXPECT_STREQ(CoastingParamText(0, 1, none), "");
  // The function must not allocate a buffer for a text that has none.
  EXPECT_EQ(none.text, nullptr);
  CStr small(4);  // cut, never grown
  // Four bytes hold three characters and the terminating zero, so "Displacement" is cut to "Dis".
  EXPECT_STREQ(CoastingParamText(0, 2, small), "Dis");
  EXPECT_EQ(small.size, 4);
}

TEST(TimingParamRowGet, MapsTheParameterNumbers) {
  // The index is the parameter number and the entry its row; for example, entry 2 is 6, the
  // trigger level. Row 7 is absent because no parameter maps to it.
  const int32_t expected[] = {1, 2, 6, 3, 8, 8, 0, 8, 4, 5, 8, 8, 8};
  for (int32_t param = 0; param < 13; ++param) {
    EXPECT_EQ(TimingParamRowGet(param), expected[param]) << param;
  }
  EXPECT_EQ(TimingParamRowGet(-1), eTimingRowNone);
}

TEST(TimingParamText, RowsAndValues) {
  struct structCase {
    int32_t row;
    int32_t value;
    uint8_t channels;
    const char* expected;
  };
  // Codes one past the end, such as 3 for the quantity, 9 for the logging time and 5 for the
  // triggering, must empty the text. Plain numbers have no such limit, except that the channel
  // count is raised to at least 1.
  const structCase cases[] = {
      {0, 0, 1, "Acceleration"},
      {0, 2, 1, "Displacement"},
      {0, 3, 1, ""},
      {1, 0, 1, "16 s"},
      {1, 4, 1, "1 s"},
      {1, 8, 1, "62.5 ms"},
      {1, 0, 2, "8 s"},
      {1, 8, 2, "31.25 ms"},
      {1, 1, 1, "8 s"},   // the same time: code 1 with one channel, code 0 with two
      {1, 0, 0, "16 s"},  // any count but 2 reads the one-channel table
      {1, 9, 1, ""},
      {1, -1, 2, ""},
      {2, 0, 1, "LOC."},
      {2, 1, 1, "EXT."},
      {2, 2, 1, "INT."},
      {2, 3, 1, "INT.A"},
      {2, 4, 1, "INT.B"},
      {2, 5, 1, ""},
      {3, 35, 1, "35"},
      {4, 0, 1, "OFF"},
      {4, 1, 1, "ON"},
      {4, 2, 1, ""},
      {5, 1500, 1, "1 500"},
      {6, -10, 1, "-10 %"},
      {7, 2, 2, "2"},
      {7, 0, 1, "1"},
      {7, -3, 1, "1"},
      {8, 1, 1, ""},
      {-1, 1, 1, ""},
  };
  for (const auto& c : cases) {
    CStr text(32);
    text.TextCopy("before");
    // Rows 8 and -1 expect "" here although the buffer held "before", the opposite of what
    // CoastingParamText does with an unknown row.
    EXPECT_STREQ(TimingParamText(c.row, c.value, c.channels, text), c.expected)
        << c.row << "/" << c.value << "/" << int(c.channels);
    EXPECT_STREQ(text.text, c.expected);
  }
  CStr none;
  EXPECT_STREQ(TimingParamText(0, 0, 1, none), "");
  EXPECT_EQ(none.text, nullptr);
}

TEST(PretriggerText, OnlyTheTriggerLevelRow) {
  // Each result is compared before the next call overwrites the shared buffer. Two decimals are
  // written even when they are zero, unlike the whole number TimingParamText gives for the same
  // row.
  EXPECT_STREQ(PretriggerText(6, 21.9), "21.90 %");
  EXPECT_STREQ(PretriggerText(6, -100), "-100.00 %");
  EXPECT_STREQ(PretriggerText(6, 0), "0.00 %");
  // Rows 5 and 7 enclose the only row with a text.
  for (int32_t row : {0, 5, 7, 8, -1}) EXPECT_STREQ(PretriggerText(row, 21.9), "") << row;
}

}  // namespace
