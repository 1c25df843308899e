// The monitor table's records and the lookup of the monitor a rectangle lies on.
#include "foundation/os/monitor.h"

#include <gtest/gtest.h>

namespace {

// The table lives in globals, so it is freed before and after each test: no test starts with
// records left by another, and TableInstall's array does not outlive its test.
class MonitorTable : public ::testing::Test {
 protected:
  void SetUp() override { MonitorTableFree(); }
  void TearDown() override { MonitorTableFree(); }
  // Installs a table of the given monitor rectangles in place of the system's.
  static void TableInstall(std::initializer_list<CIntRect> rects) {
    // Freed first, because the next line overwrites g_pMonitors and an earlier table would become
    // unreachable.
    MonitorTableFree();
    g_pMonitors = new structMonitor[rects.size()];
    // Pointer and count describe one table and have to change together; the count bounds the
    // lookup.
    g_MonitorCount = static_cast<int32_t>(rects.size());
    int32_t i = 0;
    for (const CIntRect& r : rects) g_pMonitors[i++].monitorRect = r;
  }
};

TEST_F(MonitorTable, RecordStartsUnset) {
  structMonitor record;
  EXPECT_EQ(record.monitorRect.IsNull(), 1);
  EXPECT_EQ(record.workRect.IsNull(), 1);
  EXPECT_EQ(record.name.TextLength(), 0);
  EXPECT_EQ(record.resolutionX, 96);
  EXPECT_EQ(record.resolutionY, 96);
  EXPECT_EQ(record.system.colorButtonFace.red, 0);
  EXPECT_EQ(record.system.captionHeight, 0);
}

TEST_F(MonitorTable, CreateBuildsOnceAndFreeEmptiesTheTable) {
  const int32_t count = MonitorTableCreate();
  EXPECT_GE(count, 1);
  EXPECT_EQ(g_MonitorCount, count);
  // Kept so that the second create can be seen to return the same array, not an equal new one.
  structMonitor* table = g_pMonitors;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(MonitorTableCreate(), count);
  EXPECT_EQ(g_pMonitors, table);

  EXPECT_EQ(MonitorTableFree(), 1);
  EXPECT_EQ(g_pMonitors, nullptr);
  EXPECT_EQ(g_MonitorCount, 0);
}

// Edges are inclusive, so x = 1279 belongs to the first monitor and 1280 to the second. The
// rectangle from 1270 to 2600 has no corner on a monitor, yet it holds the first monitor's corner
// (1279, 0), so index 0 wins. Starting at 1281 it misses that corner but holds the second's (2559,
// 0), which gives 1. A rectangle outside them all also gives 0, so 0 alone does not prove a match.
TEST_F(MonitorTable, IndexOfTheFirstMonitorTheRectangleTouches) {
  // Two monitors side by side, a third above the first.
  TableInstall({CIntRect(0, 0, 1279, 1023), CIntRect(1280, 0, 2559, 1023), CIntRect(0, -768, 1023, -1)});
  struct structCase {
    const char* what;
    CIntRect rect;
    int32_t index;
  } cases[] = {
      {"wholly on the first", CIntRect(100, 100, 200, 200), 0},
      {"wholly on the second", CIntRect(1300, 100, 1400, 200), 1},
      {"across both: the lower index", CIntRect(1200, 100, 1400, 200), 0},
      {"touching the first's right edge (edges included)", CIntRect(1279, 500, 1290, 510), 0},
      {"just right of the first", CIntRect(1280, 500, 1290, 510), 1},
      {"above the first", CIntRect(10, -100, 20, -90), 2},
      {"outside every monitor", CIntRect(5000, 5000, 5100, 5100), 0},
      {"covering the second monitor whole", CIntRect(1270, -10, 2600, 1100), 0},
      {"second monitor inside the rectangle", CIntRect(1281, -5, 2600, 1100), 1},
  };
  for (const structCase& c : cases) EXPECT_EQ(MonitorIndexGet(&c.rect), c.index) << c.what;
  EXPECT_EQ(MonitorIndexGet(nullptr), 0);
}

TEST_F(MonitorTable, CrossingWithoutACornerInsideDoesNotMatch) {
  // A wide short monitor crossed by a tall narrow rectangle like a plus sign.
  TableInstall({CIntRect(0, 0, 99, 99), CIntRect(1000, 400, 1999, 499)});
  // Spans x 1400 to 1500 and y 0 to 900, over a monitor of x 1000 to 1999 and y 400 to 499: they
  // overlap, but neither has a corner in the other, so the result is the fallback 0.
  const CIntRect tall(1400, 0, 1500, 900);
  EXPECT_EQ(MonitorIndexGet(&tall), 0);
  // Ending at y = 450 puts the corner (1400, 450) on the monitor, and index 1 is found.
  const CIntRect cornerInside(1400, 0, 1500, 450);
  EXPECT_EQ(MonitorIndexGet(&cornerInside), 1);
}

TEST_F(MonitorTable, FewerThanTwoMonitorsGiveZero) {
  TableInstall({CIntRect(5000, 5000, 5100, 5100)});
  const CIntRect elsewhere(0, 0, 10, 10);
  EXPECT_EQ(MonitorIndexGet(&elsewhere), 0);
  MonitorTableFree();
  EXPECT_EQ(MonitorIndexGet(&elsewhere), 0);
}

}  // namespace
