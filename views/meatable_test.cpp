/*
 * Checks the rules of the results table by calling their functions directly with small tables of
 * inputs and expected results. Cell colours, moves of the current row, column widths and the
 * widest number text need nothing but plain values. The level cells are read from a series built
 * in the test, whose limit block and flags are then changed step by step to reach the cases that
 * give nothing.
 */
#include "views/meatable.h"

#include <gtest/gtest.h>

#include "domain/database/treerecords.h"
#include "domain/series/measseries.h"
#include "screens/meaview.h"

namespace {

TEST(MeaTableRules, CellColours) {
  struct Case {
    const char* name;
    structMeaCellState cell;
    int32_t text, background;
  };
  // Common ground for the cases: three measurement rows, two value columns, channel 1 selected and
  // no second channel. Value columns start at column 3, so channel 1 has its title in column 4,
  // and column 3 stays unmarked.
  auto cell = [](uint32_t flags, int32_t row, int32_t column, int32_t checked, int32_t current) {
    structMeaCellState c;
    c.flags = flags;
    c.row = row;
    c.column = column;
    c.measurementRows = 3;
    c.valueColumns = 2;
    c.entryChecked = checked;
    c.entryCurrent = current;
    c.firstChannel = 1;
    c.secondChannel = -1;
    return c;
  };
  // Same cell as the "current number beats checked" case except for the single measurement row, so
  // the lost marks come from that count alone.
  structMeaCellState oneRow = cell(kViewMultiple, 2, 0, 1, 1);
  oneRow.measurementRows = 1;
  // Same cell as the "selected channel title" case; just the blocked flag differs.
  structMeaCellState blocked = cell(kViewChannelSelect, 0, 4, 0, 0);
  blocked.channelsBlocked = 1;
  structMeaCellState summary = cell(kViewSummary, 3, 5, 0, 0);
  summary.fixedRows = kMeaTableSummaryRows;
  const Case cases[] = {
      {"plain body cell", cell(0, 2, 3, 0, 0), kMeaColorKeep, kMeaColorKeep},
      {"selected channel title", cell(kViewChannelSelect, 0, 4, 0, 0), kMeaColorWhite, kMeaColorBlack},
      {"other channel title", cell(kViewChannelSelect, 0, 3, 0, 0), kMeaColorKeep, kMeaColorKeep},
      {"phase type with input mode: no channel mark", blocked, kMeaColorKeep, kMeaColorKeep},
      {"checked entry in multiple selection", cell(kViewMultiple, 2, 1, 1, 0), kMeaColorBlack,
       kMeaColorYellow},
      {"checked value cell stays", cell(kViewMultiple, 2, 3, 1, 0), kMeaColorKeep, kMeaColorKeep},
      {"current number beats checked", cell(kViewMultiple, 2, 0, 1, 1), kMeaColorWhite, kMeaColorBlack},
      {"one measurement row: no marks", oneRow, kMeaColorKeep, kMeaColorKeep},
      {"summary rows green", summary, kMeaColorBlack, kMeaColorGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t text = -1, background = -1;
    MeaCellColorsGet(c.cell, &text, &background);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(background, c.background);
  }
}

TEST(MeaTableRules, CurrentMoveWrapsAndNeedsTwoPositions) {
  // With relative 1 the step is added to the current position: 4 + 1 = 5 wraps to 0 of 5
  // positions, and 0 - 1 wraps to 4. With relative 0 the step is the target itself, -1 meaning the
  // last. With one position or none the answer is -2, which cannot be mistaken for a position.
  struct Case {
    int32_t positions, current, step, relative, want;
  } cases[] = {
      {5, 2, 1, 1, 3},  {5, 4, 1, 1, 0},   // Down on the last wraps to the first
      {5, 0, -1, 1, 4},                    // Up on the first wraps to the last
      {5, 3, 0, 0, 0},  {5, 1, -1, 0, 4},  // Home; End (absolute -1)
      {1, 0, 1, 1, -2}, {0, 0, 1, 1, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeaCurrentMovePosition(c.positions, c.current, c.step, c.relative), c.want)
        << c.positions << " " << c.current << " " << c.step << " " << c.relative;
  }
}

// Arguments are the column, a width setting and a measured text width, with widths in tenths of a
// millimetre. In column 3 a setting of -1 gives the default 350, while 255 is taken as it is. The
// text raises the result only when it needs more: 50 + 40 = 90 stays below 100, but 90 + 40 gives
// 130.
TEST(MeaTableRules, ColumnWidths) {
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 0), 100);
  EXPECT_EQ(MeaColumnWidthTenthsMm(1, 999, 0), 400);
  EXPECT_EQ(MeaColumnWidthTenthsMm(2, -1, 0), 300);
  EXPECT_EQ(MeaColumnWidthTenthsMm(3, -1, 0), 350);
  EXPECT_EQ(MeaColumnWidthTenthsMm(3, 255, 0), 255);
  EXPECT_EQ(MeaColumnWidthTenthsMm(4, 255, 300), 340);  // at least the title and 4 mm
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 50), 100);
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 90), 130);  // at least the widest number and 4 mm
  CStr text;
  struct {
    int32_t count, summary;
    const char* text;
  } widest[] = {{10000, 0, "10000"}, {7, 1, "[ 7 ]"}, {0, 0, "0"}, {-3, 0, "0"}};
  // The summary form puts the count in brackets, and a negative count is written as 0.
  for (const auto& w : widest) {
    MeaNumberWidestText(w.count, w.summary, text);
    EXPECT_STREQ(text.text, w.text) << w.count;
  }
}

}  // namespace

namespace {

// Row 1 of a value column with levels shown: the alarm limit above, the warning limit below, each only
// when set, with 3 decimals and no digit grouping; nothing without the flag or a block of the type's
// size.
TEST(MeaTableRules, LevelCellHalves) {
  // The block holds an alarm and a warning double per channel, so channel 1 reads d[2] and d[3].
  // Zero means not set, while a negative limit such as -4.25 counts as set. The return value is
  // the number of limits set.
  CMeasurements series(nullptr);
  series.flags = kViewLevels;
  series.type.typeCode = 0;
  const int32_t size = AlertLimitsSize(0);
  // Six doubles of 8 bytes are written below, so the block must have at least 48 bytes.
  ASSERT_GE(size, 48);
  series.type.alertLimits.BufferReset(size, size);
  double* d = reinterpret_cast<double*>(series.type.alertLimits.data);
  const double limits[6] = {7.1, 0.0, 0.0, 2.5, 1234567.5, -4.25};
  for (int32_t i = 0; i < 6; ++i) d[i] = limits[i];
  struct Case {
    int32_t channel, halves, alarmSet, warningSet;
    const char *alarm, *warning;
  } cases[] = {
      {0, 1, 1, 0, "7.100", ""}, {1, 1, 0, 1, "", "2.500"}, {2, 2, 1, 1, "1234567.500", "-4.250"},
      {3, 0, 0, 0, "", ""},  // the type has no fourth channel
      {-1, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    structMeaLevelHalves h;
    EXPECT_EQ(MeaLevelHalvesGet(series, c.channel, h), c.halves);
    EXPECT_EQ(h.alarmSet, c.alarmSet);
    EXPECT_EQ(h.warningSet, c.warningSet);
    // A half that is not set may have a null text, which is compared as an empty string.
    EXPECT_STREQ(h.alarm.text ? h.alarm.text : "", c.alarm);
    EXPECT_STREQ(h.warning.text ? h.warning.text : "", c.warning);
  }
  structMeaLevelHalves h;
  // One double short at the end: channel 0's own limits still lie inside the block, yet nothing is
  // read.
  series.type.alertLimits.used = size - 8;
  EXPECT_EQ(MeaLevelHalvesGet(series, 0, h), 0) << "a short block is not read";
  // The full size is put back so that the last check fails on the missing flag alone.
  series.type.alertLimits.used = size;
  series.flags = 0;
  EXPECT_EQ(MeaLevelHalvesGet(series, 0, h), 0) << "levels not shown";
}

}  // namespace
