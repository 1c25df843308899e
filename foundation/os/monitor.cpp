// The monitor table's platform-free part: building, freeing and looking up the records.
#include "foundation/os/monitor.h"

#include <new>

// Builds the table of monitors once, frees it, and finds the first monitor a rectangle touches;
// the pointer and the count are shared by these calls.
structMonitor* g_pMonitors = nullptr;
int32_t g_MonitorCount = 0;

int32_t MonitorTableCreate() {
  if (g_pMonitors) return g_MonitorCount;
  int32_t count = MonitorSystemCount();
  if (count < 1) count = 1;
  g_MonitorCount = count;
  g_pMonitors = new (std::nothrow) structMonitor[count];
  // A failed allocation leaves the count set beside a null table, and the next call tries again.
  if (g_pMonitors) MonitorTableFill();
  return g_MonitorCount;
}

int32_t MonitorTableFree() {
  delete[] g_pMonitors;
  g_pMonitors = nullptr;
  g_MonitorCount = 0;
  return 1;
}

int32_t MonitorIndexGet(const CIntRect* rectangle) {
  if (g_MonitorCount < 2 || !g_pMonitors || !rectangle) return 0;
  for (int32_t i = 0; i < g_MonitorCount; ++i) {
    if (g_pMonitors[i].monitorRect.Overlap(*rectangle)) return i;
  }
  return 0;
}
