/*
 * Checks how signed levels become values or text, including the tolerance limit and buffers too
 * small for the result.
 */
#include "foundation/base/level.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A percentage uses the magnitude only: base 1000 with -5 gives 1000 * 5 / 100 = 50. The last two
// rows sit on either side of the tolerance, which itself already counts as a percentage.
TEST(LevelFromPercent, ValueOrPercentageOfTheBase) {
  struct structCase {
    double base;
    double value;
    double expected;
  };
  const structCase cases[] = {
      {1000, 12.5, 12.5},  // positive: the value itself
      {1000, -5, 50},      // 5 % of the base
      {200, -100, 200},
      {-200, -50, -100},  // the base's sign is kept
      {1000, 0, 0},
      {1000, -1e-301, -1e-301},  // below the tolerance: the value itself
      {1000, -1e-300, 1e-299},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(LevelFromPercent(c.base, c.value), c.expected) << c.base << "/" << c.value;
  }
}

TEST(LevelTextFormat, NumbersAndPercentages) {
  struct structCase {
    // Buffer size with the terminator: "5.0 %" has five characters and needs 6.
    int32_t size;
    int32_t decimals;
    double value;
    const char* expected;
  };
  const structCase cases[] = {
      {32, 2, 12.5, "12.50"}, {32, 0, 1234567, "1 234 567"}, {32, 1, -5, "5.0 %"},
      {32, 0, -12.4, "12 %"}, {32, 3, 0, "0.000"},           {5, 2, 12.5, "12.5"},  // cut to the buffer
      {6, 1, -5, "5.0 %"},                                                          // just fits
      {5, 1, -5, "5.0 "},                                                           // the percent sign cut
      {4, 1, -5, "5.0"},
  };
  for (const auto& c : cases) {
    CStr text(c.size);
    // Earlier content must be replaced, not appended to.
    text.TextCopy("old text");
    EXPECT_EQ(LevelTextFormat(text, c.decimals, c.value), text.text);
    EXPECT_STREQ(text.text, c.expected) << c.value << "/" << c.size;
    EXPECT_EQ(text.size, c.size);
  }
  // Without a buffer the call returns null and allocates none.
  CStr none;
  EXPECT_EQ(LevelTextFormat(none, 2, 1.0), nullptr);
  EXPECT_EQ(none.text, nullptr);
}

}  // namespace
