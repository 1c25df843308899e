/*
 * Checks how a profile entry is split into device, driver and port, first with a table of short
 * entries and then with parts longer than their buffers. Failed entries are compared too, since
 * parts read before the failure stay in the output.
 */
#include "foundation/os/printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrinterEntry, SplitsDeviceDriverPort) {
  struct Case {
    const char* entry;
    int32_t result;
    const char* device;
    const char* driver;
    const char* port;
  };
  // In ",,," the first comma is also the first character, so parsing stops before anything is
  // copied. "P,winspool" fails only at the port, so device and driver are already filled.
  const Case cases[] = {
      {"Office Laser 4,winspool,LPT1:", 1, "Office Laser 4", "winspool", "LPT1:"},
      {"P,winspool, Ne00:", 1, "P", "winspool", "Ne00:"},     // a blank before the port
      {"P,,winspool,,COM2:,x", 1, "P", "winspool", "COM2:"},  // empty runs are passed over
      {"P,winspool", -1, "P", "winspool", ""},                // no port part
      {"P,winspool,", -1, "P", "winspool", ""},
      {",,,", -1, "", "", ""},  // the profile's default: no device
      {",winspool,LPT1:", -1, "", "", ""},
      {"no commas", -1, "", "", ""},
      {"", -1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    structPrinterEntry e;
    EXPECT_EQ(PrinterEntryParse(c.entry, &e), c.result);
    EXPECT_STREQ(e.device, c.device);
    EXPECT_STREQ(e.driver, c.driver);
    EXPECT_STREQ(e.port, c.port);
  }
  // The null output has to be refused before it is cleared.
  EXPECT_EQ(PrinterEntryParse(nullptr, nullptr), -1);
}

// Each buffer keeps 255 characters and the NUL. Parsing goes on after the full 300-character
// driver, not after the part copied, so the port is still found.
TEST(PrinterEntry, LongPartsAreCutInsideTheirBuffers) {
  const std::string device(400, 'd');
  const std::string driver(300, 'r');
  const std::string entry = device + "," + driver + ",LPT1:";
  structPrinterEntry e;
  EXPECT_EQ(PrinterEntryParse(entry.c_str(), &e), 1);
  EXPECT_EQ(std::string(e.device), std::string(255, 'd'));
  EXPECT_EQ(std::string(e.driver), std::string(255, 'r'));
  EXPECT_STREQ(e.port, "LPT1:");
}

}  // namespace
