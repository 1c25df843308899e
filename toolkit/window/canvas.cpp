// The platform-free part of the canvases: page metrics from a monitor.
#include "toolkit/window/canvas.h"

#include "foundation/os/monitor.h"

// Copies a monitor record's size and resolution into plain page metrics, from which a screen
// canvas sets its axes and printable box without taking a device context.
int32_t MonitorPageGet(const structMonitor* monitor, structMonitorPage* out) {
  if (!monitor || !out) return -1;
  out->width = monitor->monitorRect.Width();
  out->height = monitor->monitorRect.Height();
  out->dpiX = monitor->resolutionX;
  out->dpiY = monitor->resolutionY;
  return 1;
}

int32_t CCanvasScreen::PageFromMonitor(const CIntRect& rectangle) {
  if (!g_pMonitors || g_MonitorCount < 1) return -1;
  // An index outside the table, such as -1 or g_MonitorCount itself, falls back to entry 0.
  const int32_t i = MonitorIndexGet(&rectangle);
  structMonitorPage page;
  if (MonitorPageGet(&g_pMonitors[i >= 0 && i < g_MonitorCount ? i : 0], &page) < 1) return -1;
  widthAxis = structAxis{page.width, page.dpiX};
  heightAxis = structAxis{page.height, page.dpiY};
  printable = structPrintable{0, page.width, 0, page.height};
  return 1;
}
