/*
 * Compares the transfer screens' texts with whole expected strings, so a changed space or line
 * break fails a case. The error report and the duplicate message run through tables of cases, and
 * SCOPED_TRACE names the case that failed.
 */
#include "screens/transfer/commtexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CommTexts, PortCell) {
  // One text serves all four calls, so the empty results for 0 and -4 also show that the earlier
  // "COM12" does not stay behind.
  CStr text;
  EXPECT_STREQ(PortCellText(3, text), "COM3");
  EXPECT_STREQ(PortCellText(12, text), "COM12");
  EXPECT_STREQ(PortCellText(0, text), "");
  EXPECT_STREQ(PortCellText(-4, text), "");
}

TEST(CommTexts, ErrorReportNamesThePacketsOfTheTransferObject) {
  CBuffer sent, received, single;
  const uint8_t out[] = {0x74, 0x01, 0x53};
  const uint8_t in[] = {0x8B, 0x0A};
  const uint8_t one[] = {0x8B};
  sent.BufferReset(3, 3);
  memcpy(sent.data, out, 3);
  received.BufferReset(2, 2);
  memcpy(received.data, in, 2);
  // A single byte is below the two that the report prints, so its case expects the "Read data: "
  // line without hexadecimal.
  single.BufferReset(1, 1);
  memcpy(single.data, one, 1);
  struct Case {
    const char* what;
    int32_t found;
    const CBuffer* received;
    const CBuffer* sent;
    const char* text;
  };
  const Case cases[] = {
      {"no transfer object yet", 0, &received, &sent, "\nCommunication error\n\n"},
      {"both packets", 1, &received, &sent, "\nCommunication error\n\nWrite data: 74 01\nRead data: 8B 0A\n"},
      {"nothing sent or read", 1, nullptr, nullptr, "\nCommunication error\n\nNo data was transferred!"},
      {"a one-byte reply", 1, &single, nullptr, "\nCommunication error\n\nRead data: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStr text;
    EXPECT_STREQ(CommErrorReportText(c.found, c.received, c.sent, text), c.text);
    // The size stays 1024 however short the report is.
    EXPECT_EQ(text.size, 1024);
  }
}

TEST(CommTexts, DuplicateMessageSplitsTheReportAtItsSeparator) {
  const std::string head = "Duplicate name of machine or point was found at location:\n\n";
  const std::string tail =
      "\n\nRoute will be not transmitted to device, until duplicate names will not be changed.";
  struct Case {
    const char* report;
    std::string first, second;
  };
  // The literal "A\x01" "B" is split because B is a hexadecimal digit and would otherwise join the
  // escape.
  const Case cases[] = {
      {"Plant A/Pump 1\x01\x01Plant A/Pump 1", "Plant A/Pump 1", "Plant A/Pump 1"},
      {"Hall 1\x01\x01Hall 2\x01\x01more", "Hall 1", "Hall 2"},
      {"Only one path", "Only one path", ""},
      {"A\x01"
       "B",
       "A\x01"
       "B",
       ""},  // one byte is no separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    CStr text;
    EXPECT_EQ(DuplicateMessageBuild(c.report, text), 1);
    EXPECT_EQ(std::string(text.text), head + c.first + "\n\n" + c.second + tail);
  }
  // Starts with a text in place, so that the blank report must empty it.
  CStr text("before", -1);
  EXPECT_EQ(DuplicateMessageBuild("   ", text), 0);
  EXPECT_STREQ(text.text, "");
  EXPECT_EQ(DuplicateMessageBuild(nullptr, text), 0);
}

}  // namespace
