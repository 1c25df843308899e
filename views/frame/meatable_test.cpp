/*
 * Checks the results table's rules as plain functions, without a window or a database. Each test
 * builds its own input by hand: cell states, a CMeasurements with a null root whose entries, flags
 * and limit block are written directly, or a phase record from the view test helpers. It then runs
 * a list of cases through one or two rule functions and compares the answers, with the case's name
 * or inputs in the failure message. The list of listed rows is checked against the walk over the
 * series, and the walk against a list the test gathers itself, so an error common to both would
 * still show.
 */
#include "views/frame/meatable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "domain/database/treerecords.h"
#include "domain/series/measseries.h"
#include "screens/base/meaview.h"
#include "views/testutil/viewrecords_testutil.h"

namespace {

TEST(MeaTableRules, CellColours) {
  struct Case {
    const char* name;
    structMeaCellState cell;
    int32_t text, background;
  };
  // Three measurement rows and two value columns, with the two fixed rows of the default layout. A
  // case that needs other numbers changes its copy afterwards.
  auto cell = [](uint32_t flags, int32_t row, int32_t column, int32_t checked, int32_t current) {
    structMeaCellState c;
    c.flags = flags;
    c.row = row;
    c.column = column;
    c.measurementRows = 3;
    c.valueColumns = 2;
    c.entryChecked = checked;
    c.entryCurrent = current;
    // Channels count from the first value column, after the three fixed ones: channel 1 is table
    // column 4, so the title in column 4 is marked and the one in column 3 is not.
    c.firstChannel = 1;
    c.secondChannel = -1;
    return c;
  };
  // The same cell as in "current number beats checked", both checked and current. Only the row
  // count of 1 differs, so that count alone must take both marks away.
  structMeaCellState oneRow = cell(kViewMultiple, 2, 0, 1, 1);
  oneRow.measurementRows = 1;
  // The selected channel title of column 4 again, with only the block added, so a lost mark can
  // come from nothing else.
  structMeaCellState blocked = cell(kViewChannelSelect, 0, 4, 0, 0);
  blocked.channelsBlocked = 1;
  // Row 3 is a measurement row under two fixed rows but a summary row under five, so fixedRows has
  // to be set along with the flag.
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
    // No case expects -1, so a colour that MeaCellColorsGet leaves unwritten fails, even where the
    // answer is 16 for "left as it is".
    int32_t text = -1, background = -1;
    MeaCellColorsGet(c.cell, &text, &background);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(background, c.background);
  }
}

// A relative step is added to the current position, while an absolute one is the target itself and
// ignores it. Of five positions, 4 + 1 = 5 reaches the count and gives 0, and 0 - 1 = -1 gives 4.
// With one position or none the answer is -2, not a wrapped position.
TEST(MeaTableRules, CurrentMoveWrapsAndNeedsTwoPositions) {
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

TEST(MeaTableRules, ColumnWidths) {
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 0), 100);
  // The view's answer 999 has no effect here: it counts for value columns only, which start at
  // column 3.
  EXPECT_EQ(MeaColumnWidthTenthsMm(1, 999, 0), 400);
  EXPECT_EQ(MeaColumnWidthTenthsMm(2, -1, 0), 300);
  EXPECT_EQ(MeaColumnWidthTenthsMm(3, -1, 0), 350);
  // An answer of the view replaces the default 350 even when it is narrower; only a negative one
  // brings the default back.
  EXPECT_EQ(MeaColumnWidthTenthsMm(3, 255, 0), 255);
  EXPECT_EQ(MeaColumnWidthTenthsMm(4, 255, 300), 340);  // at least the title and 4 mm
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 50), 100);
  EXPECT_EQ(MeaColumnWidthTenthsMm(0, -1, 90), 130);  // at least the widest number and 4 mm
  // One text serves all cases, so each call must replace what the last one left: "[ 7 ]" follows
  // the longer "10000". A negative count is written as 0.
  CStr text;
  struct {
    int32_t count, summary;
    const char* text;
  } widest[] = {{10000, 0, "10000"}, {7, 1, "[ 7 ]"}, {0, 0, "0"}, {-3, 0, "0"}};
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
// The drawing's list of listed rows gives every row the entry the walk over the series gives, and each
// listed entry back its row: entries left out (invalid, not selected) at the start, in the middle and at
// the end, in both row layouts, and a series with one or no listed entry.
TEST(MeaTableRules, ListedRowsAnswerAsTheWalk) {
  // An entry is listed only with both bits set. The cases also hold entries with just one of them,
  // which must be left out like those with none.
  constexpr uint32_t kListed = kEntryValid | kEntrySelected;
  struct Case {
    const char* name;
    std::vector<uint32_t> flags;
  } cases[] = {
      {"all listed", {kListed, kListed, kListed, kListed}},
      {"gaps", {0, kEntryValid, kListed, kEntrySelected, kListed, kListed, 0, kListed, kEntryValid}},
      {"one", {kEntryValid, kListed, 0}},
      {"none", {kEntryValid, kEntrySelected, 0}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    for (uint32_t viewFlags : {0u, static_cast<uint32_t>(kViewSummary)}) {
      SCOPED_TRACE(testing::Message() << c.name << (viewFlags ? " summary" : ""));
      CMeasurements series(nullptr);
      series.flags = viewFlags;
      const int32_t n = static_cast<int32_t>(c.flags.size());
      // The empty case still asks for room for one unit, but the series' count stays 0, so there
      // is no entry to visit.
      series.entries.UnitsAlloc(n > 0 ? n : 1, n, kEntrySize);
      series.count = n;
      std::vector<int32_t> expected;  // the listed entries, independently
      for (int32_t i = 0; i < n; ++i) {
        series.entries.EntryGet(i)->flags = c.flags[i];
        if ((c.flags[i] & kListed) == kListed) expected.push_back(i);
      }
      CMeaListedRows rows;
      // -1 means that there is no list, which differs from a list of 0 entries: only the former
      // sends MeaRowEntry back to walking the series.
      EXPECT_EQ(rows.CountGet(), -1);
      // This must stop the test on failure. After a failed Build the count is -1, MeaRowEntry
      // would walk the series in spite of the list, and the comparisons below would compare the
      // walk with itself.
      ASSERT_EQ(rows.Build(series), static_cast<int32_t>(expected.size()));
      EXPECT_EQ(MeaListedCount(series), rows.CountGet());
      const int32_t summary = viewFlags ? 1 : 0;
      // The range runs from a negative row through the fixed rows to rows past the last entry in
      // both layouts, so the answers for no entry are compared too.
      for (int32_t row = -1; row < n + kMeaTableSummaryRows + 2; ++row) {
        EXPECT_EQ(MeaRowEntry(series, row, summary, &rows), MeaRowEntry(series, row, summary)) << row;
      }
      const int32_t fixed = summary ? kMeaTableSummaryRows : kMeaTableFixedRows;
      // The loop above only shows that list and walk agree; this one ties the walk to the expected
      // entries. In "gaps" the entries 2, 4, 5 and 7 are listed, so without summary rows 2 to 5
      // show them, and with summary rows 5 to 8.
      for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(MeaRowEntry(series, fixed + static_cast<int32_t>(k), summary), expected[k]) << k;
      }
      // Entries -1 and n lie just outside the series and must give -1. The row counts from 0 below
      // the fixed rows, so it is the entry's place in expected in both layouts: entry 5 of "gaps"
      // gives 2.
      for (int32_t entry = -1; entry <= n; ++entry) {
        const auto at = std::find(expected.begin(), expected.end(), entry);
        EXPECT_EQ(rows.ListedRowGet(entry),
                  at == expected.end() ? -1 : static_cast<int32_t>(at - expected.begin()))
            << entry;
      }
      // Clear only sets the count to -1 and keeps the array, so RowEntryGet has to go by the count
      // and not by the old indexes still held.
      rows.Clear();
      EXPECT_EQ(rows.CountGet(), -1);
      EXPECT_EQ(rows.RowEntryGet(fixed, summary), -1);
      if (!expected.empty()) {
        // A list built again after the series changed answers for the series as it is now.
        series.entries.EntryGet(expected[0])->flags = 0;
        // In "gaps" the list shrinks from four entries to three: entry 2 has no row any more, and
        // the first row below the fixed ones now shows entry 4.
        ASSERT_EQ(rows.Build(series), static_cast<int32_t>(expected.size()) - 1);
        EXPECT_EQ(rows.ListedRowGet(expected[0]), -1);
        EXPECT_EQ(rows.RowEntryGet(fixed, summary), MeaRowEntry(series, fixed, summary));
      }
    }
  }
}

// Shift+click: the listed entries between the current one and the clicked one are checked, in either
// order; the unlisted ones between them and the checks outside the range stay as they are.
TEST(MeaTableRules, ShiftClickChecksTheListedRange) {
  constexpr uint32_t kListed = kEntryValid | kEntrySelected;
  // Entry 2 is valid but not selected, so it is unlisted and a range across it must leave it
  // unchecked.
  const uint32_t flags[6] = {kListed, kListed, kEntryValid, kListed, kListed, kListed};
  struct Case {
    const char* name;
    int32_t a, b;
    std::vector<int32_t> checkedBefore;
    int32_t newly;
    std::vector<int32_t> checkedAfter;
  } cases[] = {
      {"forward over an unlisted entry", 1, 4, {5}, 3, {1, 3, 4, 5}},
      {"backward", 4, 1, {5}, 3, {1, 3, 4, 5}},
      {"all checked already", 0, 1, {0, 1}, 0, {0, 1}},
      {"one end checked", 3, 5, {3}, 2, {3, 4, 5}},
      {"an entry outside the series", 1, 6, {5}, 0, {5}},
      {"no current entry", -1, 3, {5}, 0, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMeasurements series(nullptr);
    series.entries.UnitsAlloc(6, 6, kEntrySize);
    series.count = 6;
    // The checks are kept in the type's display flags, one element for each entry, apart from the
    // entry flags that decide the listing. They are zeroed here so that only checkedBefore sets
    // any.
    series.type.displayFlags.BufferReset(6, 6);
    for (int32_t i = 0; i < 6; ++i) {
      series.entries.EntryGet(i)->flags = flags[i];
      series.type.displayFlags.data[i] = 0;
    }
    for (int32_t i : c.checkedBefore) ASSERT_EQ(series.EntryCheckSet(i, 1), 1);
    // Only new checks count: from 3 to 5 with 3 already checked gives 2. An end outside the series
    // refuses the whole range instead of being cut to it, so 1 to 6 checks nothing.
    EXPECT_EQ(MeaEntriesCheck(series, c.a, c.b), c.newly);
    std::vector<int32_t> checked;
    for (int32_t i = 0; i < 6; ++i)
      if (series.type.displayFlags.data[i] & kDisplayChecked) checked.push_back(i);
    EXPECT_EQ(checked, c.checkedAfter);
  }
}

// The limit block holds two doubles for each channel, the alarm limit at index 2 * channel and the
// warning limit after it. Channel 1 reads indexes 2 and 3, 0.0 and 2.5, so only its warning half
// is set. A limit of 0.0 counts as not set, while -4.25 counts because its magnitude decides.
TEST(MeaTableRules, LevelCellHalves) {
  CMeasurements series(nullptr);
  series.flags = kViewLevels;
  series.type.typeCode = 0;
  const int32_t size = AlertLimitsSize(0);
  // The six doubles written below take 48 bytes, so a smaller block would be overrun.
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
    // A new object for each channel, so that a half set for the previous one cannot pass for this
    // one's.
    structMeaLevelHalves h;
    EXPECT_EQ(MeaLevelHalvesGet(series, c.channel, h), c.halves);
    EXPECT_EQ(h.alarmSet, c.alarmSet);
    EXPECT_EQ(h.warningSet, c.warningSet);
    // A half that is not set may have a null text, which EXPECT_STREQ would not take as equal to
    // an empty one.
    EXPECT_STREQ(h.alarm.text ? h.alarm.text : "", c.alarm);
    EXPECT_STREQ(h.warning.text ? h.warning.text : "", c.warning);
  }
  structMeaLevelHalves h;
  // The limits of channel 0 still lie inside the shortened block, yet nothing may be read: the
  // block has to have its full size before any limit counts.
  series.type.alertLimits.used = size - 8;
  EXPECT_EQ(MeaLevelHalvesGet(series, 0, h), 0) << "a short block is not read";
  // The full size is put back so that the next 0 can come only from the missing flag.
  series.type.alertLimits.used = size;
  series.flags = 0;
  EXPECT_EQ(MeaLevelHalvesGet(series, 0, h), 0) << "levels not shown";
}

}  // namespace

namespace {

// The phase input mode takes the channel marks and choice from the table: a measurement taken on two
// inputs (mode 1 or 2) blocks them, one input (mode 0) or another kind does not.
TEST(MeaTableRules, PhaseInputModeBlocksTheChannels) {
  // The last case gives the same kind of phase record, in mode 1, with another type code: the type
  // code must rule out the block whatever the record holds.
  struct Case {
    int32_t typeCode, inputMode, blocked;
  } cases[] = {{kMeaTypePhase, 0, 0}, {kMeaTypePhase, 1, 1}, {kMeaTypePhase, 2, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    viewtest::structRecord r;
    viewtest::PhaseRecordBuild(r, c.inputMode);
    // A null record would answer 0 as "no current measurement", and the cases that expect 0 would
    // pass without testing the mode.
    ASSERT_NE(r.mea, nullptr);
    EXPECT_EQ(MeaChannelsBlocked(c.typeCode, r.mea.get()), c.blocked) << c.typeCode << " " << c.inputMode;
  }
  EXPECT_EQ(MeaChannelsBlocked(kMeaTypePhase, nullptr), 0) << "no current measurement";
}

// What a click on a cell does and which cells react, with and without the phase type's block.
TEST(MeaTableRules, ClicksAndReactingCells) {
  constexpr int32_t kBody = eTablePartBody, kTop = eTablePartHeaderRows, kSide = eTablePartHeaderColumns;
  auto cell = [](uint32_t flags, int32_t part, int32_t row, int32_t column) {
    structMeaCellState c;
    c.flags = flags;
    c.part = part;
    c.row = row;
    c.column = column;
    c.measurementRows = 5;
    c.valueColumns = 3;
    return c;
  };
  // The click rules take the block as a given field and do not work it out from the type, so both
  // fields are set, as for a two-input phase measurement.
  auto blocked = [](structMeaCellState c) {
    c.typeCode = kMeaTypePhase;
    c.channelsBlocked = 1;
    return c;
  };
  auto with = [](structMeaCellState c, int32_t rows, int32_t columns, int32_t type) {
    c.measurementRows = rows;
    c.valueColumns = columns;
    c.typeCode = type;
    return c;
  };
  constexpr uint32_t kChannels = kViewChannelSelect, kLevels = kViewLevels;
  // The click and the reaction are separate answers and need not agree: a unit cell in row 1 gives
  // eMeaClickChannel but does not react, while the number cell of a single measurement row reacts
  // but gives eMeaClickNothing. A change to one rule must not assume the other follows.
  struct Case {
    const char* name;
    structMeaCellState cell;
    int32_t click, reacts;
  } cases[] = {
      {"value cell copies", cell(0, kBody, 4, 3), eMeaClickValueCopy, 1},
      {"balancing value cell", with(cell(0, kBody, 4, 3), 5, 3, 9), eMeaClickBase, 0},
      {"channel title", cell(kChannels, kTop, 0, 4), eMeaClickChannel, 1},
      {"channel title without channel selection", cell(0, kTop, 0, 4), eMeaClickChannel, 0},
      {"unit cell selects the channel", cell(0, kTop, 1, 4), eMeaClickChannel, 0},
      {"level cell opens the editor", cell(kLevels, kTop, 1, 3), eMeaClickLevels, 1},
      {"level cell with one measurement", with(cell(kLevels, kTop, 1, 3), 1, 1, 0), eMeaClickLevels, 1},
      {"number of a measurement row", cell(0, kSide, 3, 0), eMeaClickEntry, 1},
      {"date of a measurement row", cell(0, kSide, 3, 1), eMeaClickEntry, 1},
      {"comment of a measurement row", cell(0, kSide, 3, 2), eMeaClickEntry, 1},
      {"number with one value column", with(cell(0, kSide, 3, 0), 5, 1, 0), eMeaClickEntry, 1},
      {"date with one value column", with(cell(0, kSide, 4, 1), 5, 1, 0), eMeaClickEntry, 1},
      {"date in the header", cell(0, kTop, 1, 1), eMeaClickBase, 0},
      {"one measurement row", with(cell(0, kSide, 3, 0), 1, 3, 0), eMeaClickNothing, 1},
      {"one value column", with(cell(0, kBody, 3, 3), 5, 1, 0), eMeaClickNothing, 1},
      {"one-input phase channel title", with(cell(kChannels, kTop, 0, 4), 5, 3, kMeaTypePhase),
       eMeaClickChannel, 1},
      {"two-input phase channel title", blocked(cell(kChannels, kTop, 0, 4)), eMeaClickNothing, 0},
      {"two-input phase unit cell", blocked(cell(kChannels, kTop, 1, 4)), eMeaClickChannel, 0},
      {"two-input phase value cell", blocked(cell(kChannels, kBody, 3, 4)), eMeaClickValueCopy, 1},
      {"two-input phase number", blocked(cell(kChannels, kSide, 3, 0)), eMeaClickEntry, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MeaCellClickGet(c.cell), c.click);
    EXPECT_EQ(MeaCellReacts(c.cell), c.reacts);
  }
}

}  // namespace
