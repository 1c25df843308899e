// The monitor table filled from the display.
#include "foundation/os/monitor_win.h"

#include <gtest/gtest.h>

namespace {

// Frees the global table around each test, so that MonitorTableCreate builds from the display anew
// and arrays installed by hand are released.
class MonitorDisplay : public ::testing::Test {
 protected:
  void SetUp() override { MonitorTableFree(); }
  void TearDown() override { MonitorTableFree(); }
};

// Compares a record with the live system calls instead of fixed numbers, so it holds on whatever
// display and colour scheme the test runs.
void ExpectSystemValues(const structMonitor& record) {
  const COLORREF button = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(record.system.colorButtonFace.red, GetRValue(button));
  EXPECT_EQ(record.system.colorButtonFace.green, GetGValue(button));
  EXPECT_EQ(record.system.colorButtonFace.blue, GetBValue(button));
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(record.system.colorWindow.red, GetRValue(window));
  EXPECT_EQ(record.system.colorWindow.blue, GetBValue(window));
  const COLORREF menu = GetSysColor(COLOR_MENU);
  EXPECT_EQ(record.system.colorMenu.green, GetGValue(menu));
  EXPECT_EQ(record.system.frameWidth, GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(record.system.frameHeight, GetSystemMetrics(SM_CYFRAME));
  EXPECT_EQ(record.system.captionHeight, GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(record.system.windowMinWidth, GetSystemMetrics(SM_CXMIN));
  EXPECT_EQ(record.system.windowMinHeight, GetSystemMetrics(SM_CYMIN));
  EXPECT_EQ(record.system.vScrollBarWidth, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(record.system.hScrollBarHeight, GetSystemMetrics(SM_CYHSCROLL));
  // Guards against a comparison of zero with zero: a record left as constructed has caption height
  // 0.
  EXPECT_GT(record.system.captionHeight, 0);
}

TEST_F(MonitorDisplay, TableHoldsOneRecordPerMonitorFilledFromTheDisplay) {
  const int32_t monitors = GetSystemMetrics(SM_CMONITORS);
  EXPECT_EQ(MonitorTableCreate(), monitors);
  ASSERT_NE(g_pMonitors, nullptr);
  ASSERT_EQ(g_MonitorCount, monitors);
  // Records after the first get their system values by copy, so each one is checked.
  for (int32_t i = 0; i < g_MonitorCount; ++i) ExpectSystemValues(g_pMonitors[i]);

  // MonitorTableFill takes a different path for one monitor than for several, and the machine
  // decides which is tested here.
  if (monitors == 1) {
    // One monitor: the whole screen from the desktop's context; no work area, no name.
    const structMonitor& record = g_pMonitors[0];
    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GT(width, 0);
    EXPECT_EQ(record.monitorRect.left, 0);
    EXPECT_EQ(record.monitorRect.top, 0);
    // SM_CXSCREEN is a width: 1920 pixels put the last column at 1919.
    EXPECT_EQ(record.monitorRect.right, width - 1);
    EXPECT_EQ(record.monitorRect.bottom, height - 1);
    EXPECT_EQ(record.workRect.IsNull(), 1);
    EXPECT_EQ(record.name.TextLength(), 0);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(record.resolutionX, GetDeviceCaps(screen, LOGPIXELSX));
    EXPECT_EQ(record.resolutionY, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    // With one monitor every rectangle lies on it.
    const CIntRect distant(100000, 100000, 100010, 100010);
    EXPECT_EQ(MonitorIndexGet(&distant), 0);
  } else {
    // Several monitors: each record from the system's record of that monitor, edges made inclusive.
    structMonitorEnum e;
    // A separate enumeration supplies the system's own rectangles to compare with. Its array is
    // freed when e goes out of scope.
    ASSERT_EQ(MonitorEnumerate(e), monitors);
    for (int32_t i = 0; i < monitors; ++i) {
      const structMonitor& record = g_pMonitors[i];
      EXPECT_EQ(record.monitorRect.right, e.infos[i].rcMonitor.right - 1);
      EXPECT_EQ(record.monitorRect.bottom, e.infos[i].rcMonitor.bottom - 1);
      EXPECT_EQ(record.workRect.left, e.infos[i].rcWork.left);
      EXPECT_EQ(record.workRect.bottom, e.infos[i].rcWork.bottom - 1);
      EXPECT_STREQ(record.name.text, e.infos[i].szDevice);
    }
  }
}

TEST_F(MonitorDisplay, EnumerationReadsEveryMonitorOnce) {
  structMonitorEnum e;
  const int32_t monitors = GetSystemMetrics(SM_CMONITORS);
  ASSERT_EQ(MonitorEnumerate(e), monitors);
  ASSERT_NE(e.infos, nullptr);
  // The index moves on only after a monitor has been read, so index equal to count shows that the
  // second pass filled the whole array.
  EXPECT_EQ(e.index, monitors);
  const RECT& first = e.infos[0].rcMonitor;
  // System rectangles exclude the right edge, so the plain difference is the width, without adding
  // 1.
  EXPECT_GT(first.right - first.left, 0);
  EXPECT_EQ(e.infos[0].cbSize, sizeof(MONITORINFOEXA));
  if (monitors == 1) {
    EXPECT_EQ(first.right - first.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(first.bottom - first.top, GetSystemMetrics(SM_CYSCREEN));
  }
  // Without a table no record is written; a record that holds its array only returns its count.
  EXPECT_EQ(g_pMonitors, nullptr);
  // The same pointer after the second call shows that nothing was allocated or enumerated again.
  MONITORINFOEXA* infos = e.infos;
  EXPECT_EQ(MonitorEnumerate(e), monitors);
  EXPECT_EQ(e.infos, infos);
}

TEST_F(MonitorDisplay, CallbacksStopOnMissingOrFullRecords) {
  // The callbacks are called directly, so a real monitor handle is needed; the default flag yields
  // the primary monitor even if no monitor contained the point.
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  HDC screen = GetDC(nullptr);
  // Parameter 0 becomes a null record, which the callback has to refuse before counting.
  EXPECT_FALSE(MonitorCountCallback(monitor, screen, nullptr, 0));
  structMonitorEnum e;
  // Raises the count to 1, which later leaves room for exactly one record.
  EXPECT_TRUE(MonitorCountCallback(monitor, screen, nullptr, reinterpret_cast<LPARAM>(&e)));
  EXPECT_EQ(e.count, 1);
  // No array yet.
  EXPECT_FALSE(MonitorRecordCallback(monitor, screen, nullptr, reinterpret_cast<LPARAM>(&e)));
  // Allocated with new[] because the destructor of structMonitorEnum releases it with delete[].
  e.infos = new MONITORINFOEXA[1]();
  // This call and the next two each leave out one thing, the context, the monitor or the record,
  // so each check is tested alone.
  EXPECT_FALSE(MonitorRecordCallback(monitor, nullptr, nullptr, reinterpret_cast<LPARAM>(&e)));
  EXPECT_FALSE(MonitorRecordCallback(nullptr, screen, nullptr, reinterpret_cast<LPARAM>(&e)));
  EXPECT_FALSE(MonitorRecordCallback(monitor, screen, nullptr, 0));
  // A refused call must not use up a slot, or the next monitor would land in the wrong record.
  EXPECT_EQ(e.index, 0);

  // With a table the record takes the monitor's resolution and name.
  g_pMonitors = new structMonitor[1];
  // The callback writes to the table only while its index is below this count, so the pointer
  // alone would not be enough. TearDown frees this table.
  g_MonitorCount = 1;
  EXPECT_TRUE(MonitorRecordCallback(monitor, screen, nullptr, reinterpret_cast<LPARAM>(&e)));
  EXPECT_EQ(e.index, 1);
  EXPECT_STREQ(g_pMonitors[0].name.text, e.infos[0].szDevice);
  // Makes sure that the equality above did not merely compare two empty names.
  EXPECT_GT(g_pMonitors[0].name.TextLength(), 0);
  EXPECT_EQ(g_pMonitors[0].resolutionX, GetDeviceCaps(screen, LOGPIXELSX));
  // The index has reached the count.
  EXPECT_FALSE(MonitorRecordCallback(monitor, screen, nullptr, reinterpret_cast<LPARAM>(&e)));
  EXPECT_EQ(e.index, 1);
  ReleaseDC(nullptr, screen);
}

TEST_F(MonitorDisplay, FillThatDoesNotFitTheTableLeavesTheRecordsUnset) {
  // SetUp has freed the table, so the count is 0 and the fill stops at its first check.
  EXPECT_EQ(MonitorTableFill(), eMonitorFillNoTable);

  // A table that holds one more record than the system has monitors.
  const int32_t count = GetSystemMetrics(SM_CMONITORS) + 1;
  // The extra record makes the count at least 2, which forces the enumerating path even on a
  // machine with one monitor: there the enumeration returns 1, the table holds 2, and the fill
  // reports the change.
  g_pMonitors = new structMonitor[count];
  g_MonitorCount = count;
  EXPECT_EQ(MonitorTableFill(), eMonitorFillCountChanged);
  // The fields checked here are those the fill writes only after it has compared the counts.
  for (int32_t i = 0; i < count; ++i) {
    const structMonitor& record = g_pMonitors[i];
    EXPECT_EQ(record.monitorRect.IsNull(), 1);
    EXPECT_EQ(record.workRect.IsNull(), 1);
    EXPECT_EQ(record.system.captionHeight, 0);
    EXPECT_EQ(record.system.colorButtonFace.red, 0);
  }
}

}  // namespace
