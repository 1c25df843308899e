/*
 * Checks the section rules on short hand-worked lists and one long ascending sequence. The point
 * list counts its reads and can refuse one point, which shows both how a count was reached and how
 * a failed read is reported.
 */
#include "views/common/sectionrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Points from a list; point `failing` cannot be read.
class CListPoints : public CXSequence {
 public:
  CListPoints(std::vector<double> x, int32_t failing = -1) : m_x(std::move(x)), m_failing(failing) {}
  int32_t XCountGet() override { return static_cast<int32_t>(m_x.size()); }
  int32_t XGet(int32_t i, double* x) override {
    ++reads;
    if (i == m_failing) return 0;
    *x = m_x[i];
    return 1;
  }
  int32_t reads = 0;

 private:
  std::vector<double> m_x;
  int32_t m_failing;
};

TEST(SectionRules, SectionValues) {
  CUIAxisValue::structValueMap map = SectionMapMake(0.5, -2.0);
  EXPECT_EQ(SectionXGet(6, &map), 1.0);
  map.mode = CUIAxisValue::eValueTime;
  EXPECT_EQ(SectionXGet(6, &map), 1.0);
  map.mode = CUIAxisValue::eValueNone;
  EXPECT_EQ(SectionXGet(6, &map), 0.0);
  EXPECT_EQ(SectionXGet(6, nullptr), 6.0);
}

TEST(SectionRules, CountsSearchAscendingPointsAndScanTheOthers) {
  std::vector<double> x;
  for (int32_t i = 0; i < 32767; ++i) x.push_back(i * 0.25);
  CListPoints points(x);
  EXPECT_EQ(XSequenceAscending(points, 1e-300), 1);
  // The order check has read every point, so the counter starts again to measure the search alone.
  points.reads = 0;
  // At a spacing of 0.25 the value 10 is point 40 and 20 is point 80: 80 - 40 + 1 = 41 points with
  // the end, 40 without it.
  EXPECT_EQ(XCountBetween(points, 10.0, 20.0, 1, 1e-300, 1), 41);
  // Halving 32767 points takes at most 15 reads, so two searches need no more than 30.
  EXPECT_LE(points.reads, 40);  // two binary searches, not a walk
  EXPECT_EQ(XCountBetween(points, 10.0, 20.0, 0, 1e-300, 1), 40);
  EXPECT_EQ(XCountBetween(points, 10.0, 20.0, 0, 1e-300, 0), 40);

  CListPoints unsorted({3.0, 1.0, 2.0, 5.0, 1.5});
  EXPECT_EQ(XSequenceAscending(unsorted, 1e-300), 0);
  EXPECT_EQ(XCountBetween(unsorted, 1.0, 2.0, 1, 1e-300, 0), 3);
  // Equal within the tolerance counts as ascending.
  CListPoints close({1.0, 0.99995, 2.0});
  EXPECT_EQ(XSequenceAscending(close, 0.0001), 1);

  CListPoints failing({1.0, 2.0, 3.0, 4.0}, 2);
  EXPECT_EQ(XSequenceAscending(failing, 1e-300), -3);
  EXPECT_EQ(XCountBetween(failing, 0.0, 10.0, 1, 1e-300, 0), -3);
  // The first middle of four points is 4 / 2 = 2, the very point that cannot be read, so the
  // search meets the failure at once.
  EXPECT_LT(XCountBetween(failing, 2.5, 10.0, 1, 1e-300, 1), 0);
  CListPoints none({});
  EXPECT_EQ(XCountBetween(none, -HUGE_VAL, HUGE_VAL, 1, 1e-300, 1), 0);
}

TEST(SectionRules, SharedRangeIndices) {
  struct structCase {
    std::vector<int32_t> before, after;
    int32_t common;
    uint32_t changed;
  } cases[] = {
      {{4, 2, 7}, {2, 2, 2}, 2, 5},
      {{-1, 3, 1}, {-1, 1, 1}, 1, 2},
      {{-1, -1}, {-1, -1}, -1, 0},
      {{0}, {0}, 0, 0},
  };
  for (auto c : cases) {
    // No case expects this value, so the case without a range proves that the result is cleared.
    uint32_t changed = 99;
    EXPECT_EQ(RangeIndicesShare(c.before.data(), static_cast<int32_t>(c.before.size()), &changed), c.common);
    EXPECT_EQ(c.before, c.after);
    EXPECT_EQ(changed, c.changed);
  }
  std::vector<int32_t> indices = {5, 1, -1, 3};
  // Entries 0 and 3 lie above 2 and set bits 1 + 8 = 9; entry 1 is already lower and stays.
  EXPECT_EQ(RangeIndicesWiden(indices.data(), 4, 2), 9u);
  EXPECT_EQ(indices, (std::vector<int32_t>{2, 1, -1, 2}));
  EXPECT_EQ(RangeIndicesWiden(indices.data(), 4, -1), 0u);
}

}  // namespace
