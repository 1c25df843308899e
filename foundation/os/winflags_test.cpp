#include "foundation/os/winflags.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowStyles, RowsApplyWhenTheirWholeMaskIsSet) {
  const structStyleRow table[] = {
      {0x1, 0x100}, {0x6, 0x200}, {0x8, 0x400}, {0x1, 0x800}, {0x10, 0}, {0x20, 0x1000},
  };
  struct Case {
    uint64_t flags;
    uint64_t style;
  };
  const Case cases[] = {
      {0x0, 0x0},    {0x1, 0x900},  // two rows of one bit
      {0x2, 0x0},                   // half of a two-bit mask
      {0x7, 0xB00},                 //
      {0x3F, 0xF00},                // the row with style 0 ends the table: 0x20 is never reached
  };
  for (const Case& c : cases) EXPECT_EQ(WindowStylesConvert(c.flags, table), c.style) << c.flags;
  EXPECT_EQ(WindowStylesConvert(0xFF, nullptr), 0u);
  const structStyleRow empty[] = {{0, 0x1}, {0x1, 0x2}, {0, 0}};
  EXPECT_EQ(WindowStylesConvert(0xFF, empty), 0u);
}

TEST(FlagsRow, MostBitsWinLaterRowOnTies) {
  const structFlagsRow rows[] = {{0, 0, 0x1}, {1, 0, 0x3}, {2, 0, 0x5}, {3, 0, 0x8}, {4, 0, 0x0}};
  struct Case {
    uint32_t flags;
    int32_t count;
    int32_t index;
  };
  const Case cases[] = {
      {0x1, 4, 0},    // only row 0
      {0x3, 4, 1},    // two bits beat one
      {0x7, 4, 2},    // rows 1 and 2 tie: the later
      {0x8, 4, 3},    //
      {0x10, 4, -1},  // nothing fits
      {0x10, 5, 4},   // an empty mask fits any flags
      {0x7, 2, 1},    // only the first two rows are searched
      {0x7, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FlagsRowFind(rows, c.flags, c.count), c.index) << c.flags;
  EXPECT_EQ(FlagsRowFind(nullptr, 1, 3), -1);
}

TEST(TextAlign, FourBitsPass) {
  EXPECT_EQ(TextAlignFlagsConvert(0xF), 0xFu);
  EXPECT_EQ(TextAlignFlagsConvert(0x95), 0x5u);
}

}  // namespace
