// Native stand-in for the monitor table's OS part: without a display there is one monitor and nothing
// to read, so its record keeps the values it was constructed with.
#include "foundation/os/monitor.h"

int32_t MonitorSystemCount() {
  return 1;
}

int32_t MonitorTableFill() {
  if (g_MonitorCount < 1) return eMonitorFillNoTable;
  return eMonitorFillNothingFound;
}
