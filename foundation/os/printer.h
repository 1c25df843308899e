// The printer choices and the default-printer entry of the system profile ("device,driver,port").
// Platform-free.
#pragma once

#include <cstdint>

// Which printer a print job goes to.
enum enumPrinterChoice : int32_t {
  ePrinterDefault = 0,  // the default printer of the profile entry
  ePrinterDialog = 1,   // the one the user picks in the print dialog
};

// The parts of the entry, each at most 255 characters.
struct structPrinterEntry {
  char device[256];
  char driver[256];
  char port[256];
};

// Splits the entry: the device up to the first comma (it may hold blanks, not be empty), then the
// driver and the port, each the next run of characters other than comma and blank. 1; -1 when a part
// is missing (also for a null entry). out is cleared first.
int32_t PrinterEntryParse(const char* entry, structPrinterEntry* out);
