// The monitor table's OS part on Windows: counting, enumerating and reading the monitors.
#include "foundation/os/monitor_win.h"

#include <new>

namespace {

// The three bytes of a system colour.
CColor ColorFromSystem(int index) {
  // GetSysColor packs the colour as 0x00BBGGRR, so the macros pick the bytes rather than a cast.
  const COLORREF value = GetSysColor(index);
  CColor colour;
  colour.red = GetRValue(value);
  colour.green = GetGValue(value);
  colour.blue = GetBValue(value);
  return colour;
}

// A system rectangle (exclusive right and bottom edges) as an inclusive one.
void RectFromSystem(CIntRect& out, const RECT& in) {
  // A system rectangle from 0 to 1920 becomes 0 to 1919; its width is then right - left + 1.
  out.RectSet(in.left, in.top, in.right - 1, in.bottom - 1);
}

}  // namespace

// A record that never got its array is destroyed just as well, since delete[] accepts null.
structMonitorEnum::~structMonitorEnum() {
  delete[] infos;
  infos = nullptr;
  count = 0;
}

int32_t MonitorSystemCount() {
  return GetSystemMetrics(SM_CMONITORS);
}

BOOL CALLBACK MonitorCountCallback(HMONITOR, HDC, LPRECT, LPARAM parameter) {
  structMonitorEnum* e = reinterpret_cast<structMonitorEnum*>(parameter);
  if (!e) return FALSE;
  ++e->count;
  return TRUE;
}

// Second pass of MonitorEnumerate. A FALSE from here makes EnumDisplayMonitors fail as a whole,
// which the caller turns into count 0. That also covers a monitor added between the passes: the
// index has then reached the count.
BOOL CALLBACK MonitorRecordCallback(HMONITOR monitor, HDC context, LPRECT, LPARAM parameter) {
  structMonitorEnum* e = reinterpret_cast<structMonitorEnum*>(parameter);
  if (!e || !context || !monitor || !e->infos || e->index >= e->count) return FALSE;
  MONITORINFOEXA& info = e->infos[e->index];
  // GetMonitorInfoA needs the size set beforehand; this size tells it to fill in the device name
  // too.
  info.cbSize = sizeof(MONITORINFOEXA);
  if (!GetMonitorInfoA(monitor, &info)) return FALSE;
  // The table may be absent or shorter than the enumeration; the system's record is read all the
  // same.
  if (g_pMonitors && e->index < g_MonitorCount) {
    structMonitor& record = g_pMonitors[e->index];
    // The context belongs to this monitor and is valid only during the callback, so the resolution
    // is taken here and not later in MonitorTableFill.
    record.resolutionX = GetDeviceCaps(context, LOGPIXELSX);
    record.resolutionY = GetDeviceCaps(context, LOGPIXELSY);
    record.name.TextSet(info.szDevice, -1);
  }
  ++e->index;
  return TRUE;
}

// Works in two passes over the monitors: the first only counts, so that the array can be allocated
// at its exact size, and the second fills it.
uint8_t MonitorEnumerate(structMonitorEnum& e) {
  // The array, not the count, marks a finished run. After a failed second pass the array stays, so
  // a further call returns 0 without trying again.
  if (e.infos) return e.count;
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  // The counting callback adds to this value, so it has to start at zero.
  e.count = 0;
  if (EnumDisplayMonitors(screen, nullptr, MonitorCountCallback, reinterpret_cast<LPARAM>(&e)) &&
      e.count > 0) {
    e.infos = new (std::nothrow) MONITORINFOEXA[e.count]();
    e.index = 0;
    if (!e.infos ||
        !EnumDisplayMonitors(screen, nullptr, MonitorRecordCallback, reinterpret_cast<LPARAM>(&e))) {
      e.count = 0;
    }
  } else {
    e.count = 0;
  }
  ReleaseDC(nullptr, screen);
  return e.count;
}

int32_t MonitorTableFill() {
  if (g_MonitorCount < 1 || !g_pMonitors) return eMonitorFillNoTable;
  // A single monitor needs no enumeration: the desktop's context gives its size, while the work
  // rectangle and the name stay as constructed.
  if (g_MonitorCount == 1) {
    HWND desktop = GetDesktopWindow();
    HDC context = GetDC(desktop);
    // No screen to read: the record keeps its initial values.
    if (!context) return eMonitorFillNothingFound;
    structMonitor& record = g_pMonitors[0];
    // A screen 1920 pixels wide gives a right edge of 1919, matching the inclusive edges of
    // RectFromSystem.
    record.monitorRect.RectSet(0, 0, GetDeviceCaps(context, HORZRES) - 1,
                               GetDeviceCaps(context, VERTRES) - 1);
    record.resolutionX = GetDeviceCaps(context, LOGPIXELSX);
    record.resolutionY = GetDeviceCaps(context, LOGPIXELSY);
    ReleaseDC(desktop, context);
  } else {
    // Owns the system's records only until the end of this block, so the rectangles are copied out
    // before it closes.
    structMonitorEnum e;
    // The record callback already writes resolution and name into the table during this call; the
    // loop below adds the rectangles.
    const int32_t count = MonitorEnumerate(e);
    // The system's answer does not fit the table: the records keep their initial values.
    if (count == 0) return eMonitorFillNothingFound;
    if (count != g_MonitorCount) return eMonitorFillCountChanged;
    for (int32_t i = 0; i < count; ++i) {
      RectFromSystem(g_pMonitors[i].monitorRect, e.infos[i].rcMonitor);
      RectFromSystem(g_pMonitors[i].workRect, e.infos[i].rcWork);
    }
  }

  // Colours and metrics are read through calls that take no monitor, so they are read once into
  // the first record and copied to the others.
  structMonitor::structSystem& first = g_pMonitors[0].system;
  first.colorWindow = ColorFromSystem(COLOR_WINDOW);
  first.colorMenu = ColorFromSystem(COLOR_MENU);
  first.colorButtonFace = ColorFromSystem(COLOR_BTNFACE);
  first.frameWidth = GetSystemMetrics(SM_CXFRAME);
  first.frameHeight = GetSystemMetrics(SM_CYFRAME);
  first.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  first.windowMinWidth = GetSystemMetrics(SM_CXMIN);
  first.windowMinHeight = GetSystemMetrics(SM_CYMIN);
  first.vScrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
  first.hScrollBarHeight = GetSystemMetrics(SM_CYHSCROLL);
  for (int32_t i = 1; i < g_MonitorCount; ++i) g_pMonitors[i].system = first;
  return g_MonitorCount;
}
