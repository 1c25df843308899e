// The clipboard's text form and the error texts, without a window system (and in the Windows build).
#include "foundation/os/clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClipboardText, LineFeedsAreWidened) {
  struct {
    const char* text;
    const char* prepared;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"no line feed", "no line feed"},
      {"a\r\nb", "a\r\r\nb"},  // a carriage return already there stays
      {"\n\n", "\r\n\r\n"},
      {"", ""},
      {"tab\tseparated\n1\t2\n", "tab\tseparated\r\n1\t2\r\n"},
  };
  for (const auto& c : cases) {
    CStr out(2);
    EXPECT_EQ(ClipboardTextPrepare(c.text, &out), 1);
    EXPECT_STREQ(out.text, c.prepared) << c.text;
  }
  CStr out;
  EXPECT_EQ(ClipboardTextPrepare(nullptr, &out), 0);
  EXPECT_EQ(ClipboardTextPrepare("x", nullptr), 0);
  EXPECT_EQ(TextToClipboard(nullptr), eClipboardNullText);
}

TEST(ErrorText, MessageBlankAndCodeInParentheses) {
  struct {
    const char* message;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"The system cannot find the file specified.\r\n", 2,
       "The system cannot find the file specified.\r\n (2)"},
      {"", 12345, " (12345)"},  // a code of more digits is written whole
      {nullptr, 4294967295u, " (4294967295)"},
  };
  for (const auto& c : cases) {
    CStr out(4);
    EXPECT_STREQ(ErrorTextFormat(&out, c.message, c.code), c.text);
  }
  EXPECT_EQ(ErrorTextFormat(nullptr, "x", 1), nullptr);
  CStr out;
  const std::string text = ErrorTextGet(&out, 1234567);
  EXPECT_EQ(text.substr(text.size() - 10), " (1234567)");
  EXPECT_EQ(ErrorTextGet(nullptr, 2), nullptr);
}

}  // namespace
