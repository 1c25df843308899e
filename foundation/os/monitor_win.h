// The monitor enumeration behind the monitor table (Windows). Only the OS layer includes this header.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/monitor.h"

// The working record of one enumeration of the monitors.
struct structMonitorEnum {
  uint8_t count = 0;                // monitors counted
  MONITORINFOEXA* infos = nullptr;  // the system's records, one per counted monitor; owned
  uint8_t index = 0;                // the next record to fill
  structMonitorEnum() = default;
  structMonitorEnum(const structMonitorEnum&) = delete;
  structMonitorEnum& operator=(const structMonitorEnum&) = delete;
  // Frees the records; count 0.
  ~structMonitorEnum();
};

// Counts the monitors and reads the system's record of each into e (once: a record that already holds
// its array only returns its count). Table record i (i < g_MonitorCount) takes the resolution and the
// name of monitor i. Returns the count; 0 when there is no screen context or an enumeration or the
// allocation failed.
uint8_t MonitorEnumerate(structMonitorEnum& e);
// Enumeration callbacks; parameter is the structMonitorEnum. TRUE goes on, FALSE stops.
// Adds 1 to the count; stops when given no record.
BOOL CALLBACK MonitorCountCallback(HMONITOR monitor, HDC context, LPRECT rectangle, LPARAM parameter);
// Reads the next system record (and the table record's resolution and name); stops when the record,
// the context or the monitor is missing, the record has no array, its index has reached the count, or
// the system refuses.
BOOL CALLBACK MonitorRecordCallback(HMONITOR monitor, HDC context, LPRECT rectangle, LPARAM parameter);
