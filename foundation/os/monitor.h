// The monitor table: one record per monitor with its rectangle, work area, name, resolution and a few
// system colours and sizes. Built once (MonitorTableCreate, by the entry point and by every window,
// canvas and unit constructor), read by windows, canvases and toolbars, freed by the entry point at
// exit. Not rebuilt when the display configuration changes. One thread.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"

// One monitor.
struct structMonitor {
  CIntRect monitorRect;  // inclusive edges, screen coordinates; {0, 0, -1, -1} until filled
  CIntRect workRect;     // work area (without task bars); {0, 0, -1, -1} until filled
  CStr name;             // device name; empty until filled (and with a single monitor)
  // Pixels per inch. A record that could not be filled keeps the standard 96.
  int32_t resolutionX = kMonitorResolutionDefault;
  int32_t resolutionY = kMonitorResolutionDefault;
  // The system's colours and sizes, the same in every record; black and 0 until filled.
  struct structSystem {
    CColor colorWindow;            // COLOR_WINDOW
    CColor colorMenu;              // COLOR_MENU
    CColor colorButtonFace;        // COLOR_BTNFACE
    int32_t frameWidth = 0;        // SM_CXFRAME, sizing frame
    int32_t frameHeight = 0;       // SM_CYFRAME
    int32_t captionHeight = 0;     // SM_CYCAPTION
    int32_t windowMinWidth = 0;    // SM_CXMIN
    int32_t windowMinHeight = 0;   // SM_CYMIN
    int32_t vScrollBarWidth = 0;   // SM_CXVSCROLL
    int32_t hScrollBarHeight = 0;  // SM_CYHSCROLL
  };
  structSystem system;

  static constexpr int32_t kMonitorResolutionDefault = 96;
};

// The table: g_MonitorCount records at g_pMonitors. Null and 0 until built. Take record i only when
// g_pMonitors is set and 0 <= i < g_MonitorCount.
extern structMonitor* g_pMonitors;
extern int32_t g_MonitorCount;

// Results of MonitorTableFill other than the count.
enum enumMonitorFill : int32_t {
  eMonitorFillNoTable = 0,        // g_MonitorCount below 1
  eMonitorFillNothingFound = -1,  // the system reported no monitor (or no screen to read)
  eMonitorFillCountChanged = -2,  // the system reported another number of monitors than the table holds
};

// Builds the table on the first call (one record per monitor the system counts, at least one) and
// fills it; returns g_MonitorCount. Later calls only return g_MonitorCount. A failed fill leaves the
// records as constructed; the count is returned all the same.
int32_t MonitorTableCreate();
// Fills the records from the system: returns g_MonitorCount, or an enumMonitorFill result (the records
// then keep their initial rectangles, and their colours and sizes are not set).
int32_t MonitorTableFill();
// Destroys the records, frees the table; g_MonitorCount 0, g_pMonitors null. Returns 1.
int32_t MonitorTableFree();
// The index of the first monitor the rectangle touches (a corner of either rectangle inside the other,
// edges included); 0 with fewer than two monitors, for a null rectangle or when none matches.
int32_t MonitorIndexGet(const CIntRect* rectangle);

// The number of monitors the system reports (the OS layer's part of MonitorTableCreate).
int32_t MonitorSystemCount();
