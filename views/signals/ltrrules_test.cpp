/*
 * Checks the diagram rules on recordings built in memory, without windows. One helper builds a
 * velocity recording whose values follow from input, value kind and point number, so that expected
 * extremes can be worked out by hand; another gives the kind object the rules take. The expected
 * section counts come from an included reference table. The cases also cover null kinds, negative
 * counts, value kinds the source lacks and inputs out of range.
 */
#include "views/signals/ltrrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "views/testutil/viewrecords_testutil.h"

namespace {

#include "views/signals/testdata/viewrules_reference.inc"

using viewtest::structRecord;

// The pointer belongs to the record, which must outlive it; null when the record's kind is not a
// long-time recording.
CRVXMeaLTR* Recording(structRecord& r) {
  return dynamic_cast<CRVXMeaLTR*>(r.mea.get());
}

// A velocity recording ('A', sub-kind 1: RMS, P-K, P-P) of n points on the inputs of the mask; value
// of point i for input slot a and value slot b: scale (a + 1) (b + 1) (i % 7 + 1).
void Velocity(structRecord& r, int16_t n, uint8_t mask, double scale, uint32_t period = 25) {
  const int32_t inputs = (mask & 1) + ((mask >> 1) & 1);
  std::vector<double> values;
  // The values run by input, then value kind, then point: mask 0x03 with 40 points gives 2 x 3 x
  // 40 = 240. A mask without inputs still gets one block.
  for (int32_t a = 0; a < (inputs ? inputs : 1); ++a)
    for (int32_t b = 0; b < 3; ++b)
      for (int32_t i = 0; i < n; ++i) values.push_back(scale * (a + 1) * (b + 1) * (i % 7 + 1));
  viewtest::RecordingRecordBuild(r, period, n, 'A', 1, mask, values);
}

TEST(LTRRules, LayoutCountsInputsAAndBOnly) {
  struct structCase {
    uint8_t mask;
    int32_t count, first;
  } cases[] = {
      {0x00, 0, 0}, {0x01, 1, 0}, {0x02, 1, 1}, {0x03, 2, 0},
      {0xFF, 2, 0}, {0xFE, 1, 1}, {0xFC, 0, 0}, {0x05, 1, 0},
  };
  for (const auto& c : cases) {
    const structLTRLayout layout = LTRLayoutGet(c.mask);
    EXPECT_EQ(layout.count, c.count) << int(c.mask);
    EXPECT_EQ(layout.inputs[0], c.first) << int(c.mask);
    // The layout writes only the first entry, so the second keeps its default 1 in each case, even
    // where no diagram uses it.
    EXPECT_EQ(layout.inputs[1], 1) << int(c.mask);
  }
  structRecord r;
  Velocity(r, 10, 0xFF, 1.0);
  EXPECT_EQ(LTRLayoutOf(Recording(r)).count, 2);
  EXPECT_EQ(LTRLayoutOf(nullptr).count, 0);
}

TEST(LTRRules, NegativeCountsAreNoPoints) {
  structRecord r;
  // Three values are supplied, yet the count of -5 must win and leave no points.
  viewtest::RecordingRecordBuild(r, 25, -5, 'A', 1, 0x01, {1.0, 2.0, 3.0});
  CRVXMeaLTR* mea = Recording(r);
  EXPECT_EQ(LTRPointCountGet(mea), 0);
  EXPECT_EQ(LTRChartPointCountGet(mea, 0, 0), 0);
  structLTRRanges ranges;
  EXPECT_EQ(LTRRangesGet(mea, 0, 0, &ranges), eLTRRangesNone);
  EXPECT_EQ(LTRPointsBetween(mea, -HUGE_VAL, HUGE_VAL, 1), 0);
  EXPECT_EQ(LTRChartPointCountGet(nullptr, 0, 0), -1);
  EXPECT_EQ(LTRPointsBetween(nullptr, 0.0, 1.0, 1), kCountNoSource);
}

TEST(LTRRules, RangesStartFromZero) {
  structRecord r;
  Velocity(r, 40, 0x03, 0.5);  // 40 points 2.5 s apart; values all above 0
  CRVXMeaLTR* mea = Recording(r);
  EXPECT_EQ(LTRChartPointCountGet(mea, 1, 2), 40);
  EXPECT_EQ(LTRChartPointCountGet(mea, 1, kLTRValueNone), 0);
  EXPECT_EQ(LTRChartPointCountGet(mea, 3, 0), 0);
  structLTRRanges ranges;
  ASSERT_EQ(LTRRangesGet(mea, 1, 2, &ranges), eLTRRangesDone);  // input B, P-P: 0.5 x 2 x 3 x (1..7)
  EXPECT_EQ(ranges.count, 40);
  EXPECT_EQ(ranges.xMinimum, 0.0);
  // The last of 40 points lies at 39 x 2.5 = 97.5 s; the tolerance allows for times kept to four
  // decimals.
  EXPECT_NEAR(ranges.xMaximum, 97.5, 1e-4);
  EXPECT_NEAR(ranges.xStep, 97.5 / 40, 1e-5);
  EXPECT_EQ(ranges.yMinimum, 0.0);
  // Input slot 1 and value slot 2 give 0.5 x 2 x 3 = 3 per step, and i % 7 + 1 reaches 7, hence
  // 21.
  EXPECT_EQ(ranges.yMaximum, 21.0);
  // A value kind the source does not offer: the X part stands, the Y part is not done.
  structLTRRanges partial;
  // The maximum starts at 0 and can only grow, so -7 can never be a result; finding it afterwards
  // proves the Y part was not stored.
  partial.yMaximum = -7.0;
  EXPECT_EQ(LTRRangesGet(mea, 0, 3, &partial), eLTRValueUnreadable);
  EXPECT_NEAR(partial.xMaximum, 97.5, 1e-4);
  EXPECT_EQ(partial.yMaximum, -7.0);
}

TEST(LTRRules, PointsBetweenMatchNumpyToFourDecimals) {
  structRecord r;
  Velocity(r, 300, 0x01, 1.0);  // x(i) = 2.5 i to four decimals
  CRVXMeaLTR* mea = Recording(r);
  const CUIAxisValue::structValueMap map = SectionMapMake(3.7, 1.0);
  for (const auto& c : kRecordingSectionReference) {
    const double lo = SectionXGet(c.section, &map), hi = SectionXGet(c.section + 1, &map);
    EXPECT_EQ(LTRPointsBetween(mea, lo, hi, 1), c.inclusive) << c.section;
    EXPECT_EQ(LTRPointsBetween(mea, lo, hi, 0), c.exclusive) << c.section;
  }
  // A difference below 0.0001 counts as equal at both ends.
  EXPECT_EQ(LTRPointsBetween(mea, 5.00005, 7.49995, 1), 2);
  // Both limits lie 0.00005 from a point, so 5.0 and 7.5 count as met; without the end only 5.0
  // remains.
  EXPECT_EQ(LTRPointsBetween(mea, 5.00005, 7.49995, 0), 1);
  // 5.0002 is 0.0002 above 5.0, beyond the tolerance, and 7.5 is the excluded end, so no point is
  // left.
  EXPECT_EQ(LTRPointsBetween(mea, 5.0002, 7.5, 0), 0);
  EXPECT_EQ(LTRPointsBetween(mea, -HUGE_VAL, HUGE_VAL, 1), 300);
}

TEST(LTRRules, ValueKindsCycleThroughWhatTheSourceOffers) {
  struct structCase {
    char letter;
    uint8_t sub;
    std::vector<int32_t> steps;  // from 5 on
  } cases[] = {
      {'A', 1, {0, 1, 2, 0, 1}},  // velocity: RMS, P-K, P-P, RMS
      {'B', 2, {3, 3, 3}},        // kurtosis keeps its one kind
      {'H', 0, {4, 4}},           // cavitation
      {'Z', 0, {5, 5}},           // a source that is none: no kind
  };
  for (const auto& c : cases) {
    structRecord r;
    viewtest::RecordingRecordBuild(r, 25, 4, c.letter, c.sub, 0x01, std::vector<double>(12, 1.0));
    // Each result is fed into the next call, so velocity goes from 5 to 0, 1, 2 and back to 0.
    int32_t kind = kLTRValueNone;
    for (int32_t expected : c.steps) {
      kind = LTRValueKindNext(Recording(r), kind);
      EXPECT_EQ(kind, expected) << c.letter;
    }
  }
  EXPECT_EQ(LTRValueKindNext(nullptr, 0), kLTRValueNone);
}

TEST(LTRRules, TwoDiagramsShareTheWiderRange) {
  struct structCase {
    int32_t i0, i1, expected0, expected1;
    uint32_t changed;
  } cases[] = {{3, 5, 3, 3, 2}, {6, 2, 2, 2, 1}, {4, 4, 4, 4, 0}, {0, 9, 0, 0, 2}};
  for (const auto& c : cases) {
    int32_t i0 = c.i0, i1 = c.i1;
    EXPECT_EQ(LTRRangesSync(&i0, &i1), c.changed);
    EXPECT_EQ(i0, c.expected0);
    EXPECT_EQ(i1, c.expected1);
  }
  struct structList {
    int32_t type, list;
  } lists[] = {{0, eLTRRangeList1000},   {1, eLTRRangeList1000},  {3, eLTRRangeList1000},
               {11, eLTRRangeList1000},  {12, eLTRRangeList1000}, {2, eLTRRangeList10000},
               {10, eLTRRangeList50000}, {13, eLTRRangeList100},  {7, eLTRRangeListNone},
               {19, eLTRRangeListNone}};
  for (const auto& l : lists) EXPECT_EQ(LTRRangeListOf(l.type), l.list) << l.type;
}

TEST(LTRRules, Titles) {
  structRecord velocity;
  Velocity(velocity, 4, 0x02, 1.0);
  structRecord kurtosis;
  viewtest::RecordingRecordBuild(kurtosis, 25, 4, 'B', 2, 0x01, std::vector<double>(4, 3.0));
  structRecord none;
  viewtest::RecordingRecordBuild(none, 25, 4, 'Z', 0, 0x01, std::vector<double>(4, 3.0));
  struct structCase {
    structRecord* r;
    int32_t kind, input;
    const char* expected;
  } cases[] = {
      {&velocity, 0, 1, "Velocity RMS [mm/s] Input B"},
      {&velocity, 2, 2, "Velocity P-P [mm/s] Inputs A & B"},
      {&velocity, kLTRValueNone, 0, "Velocity (None) Input A"},
      {&none, kLTRValueNone, 7, "(None) (None) (None)"},
  };
  // The caption follows the input passed in, not the mask: input 2 reads as both although only
  // input B was recorded.
  for (const auto& c : cases) {
    CStr title(256);
    EXPECT_STREQ(LTRYTitleBuild(title, Recording(*c.r), c.kind, c.input), c.expected);
  }
  CStr title(256);
  const std::string kurtosisTitle = LTRYTitleBuild(title, Recording(kurtosis), 3, 0);
  // Searching backwards from position 0 tests the beginning alone, and the missing bracket shows
  // that kurtosis gets no unit.
  EXPECT_EQ(kurtosisTitle.rfind("Bearing condition - kurtosis ", 0), 0u) << kurtosisTitle;
  EXPECT_EQ(kurtosisTitle.find('['), std::string::npos) << kurtosisTitle;
  title.TextCopy("[1:1]");
  EXPECT_STREQ(LTRXTitleAppend(title), "[1:1] Real time [s]");
}

}  // namespace
