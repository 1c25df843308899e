/*
 * Checks the settings table and the mask conversion at their limits: first buffers, the default of
 * each number, the texts that survive a reset, and the texts that fall back to the default mask.
 * Expected values stand in small case tables, and a failed check prints the setting number or the
 * input text. Each test builds its own settings, so the order of the tests does not matter.
 */
#include "domain/dataroot/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

TEST(Settings, FirstBuffersAreZeroFilled) {
  CStr settings[kSettingCount];
  // A text longer than the first buffer is put in beforehand, so the test also shows that old
  // content is zeroed. That buffer may stay larger than 16 bytes, which is why the sizes below are
  // compared with "at least".
  settings[5].TextSet("leftover text of twenty");
  ASSERT_EQ(SettingsAlloc(settings, kSettingCount), 1);
  for (int32_t n = 0; n < kSettingCount; ++n) {
    const int32_t size = n < 2 ? 3 : 16;
    ASSERT_GE(settings[n].size, size) << n;
    for (int32_t i = 0; i < settings[n].size; ++i) ASSERT_EQ(settings[n].text[i], 0) << n << " " << i;
  }
  EXPECT_EQ(settings[0].size, 3);
  EXPECT_EQ(settings[126].size, 16);
}

TEST(Settings, Defaults) {
  CStr settings[kSettingCount];
  SettingsAlloc(settings, kSettingCount);
  ASSERT_EQ(SettingsDefault(settings, kSettingCount), 1);
  struct Case {
    int32_t first;
    int32_t last;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "1"},
      {2, 2, ""},
      {3, 3, "FF0000000000"},
      {4, 4, "FFFF00000000"},
      {5, 5, "0000FF000000"},
      {6, 6, "00FF00000000"},
      {7, 8, "0000FF000000"},
      {9, 9, "FFFF00000000"},
      {10, 10, "FFFFFFFFFFFF"},
      {11, 12, "FF00FF000000"},
      {13, 13, "FF0000000000"},
      {14, 14, "FFFF00000000"},
      {15, 15, "FF00FFC0C0C0"},
      {16, 16, "000000000000"},
      {17, 116, "FF0000C0C0C0"},
      {117, 117, ""},
      {118, 119, "100"},
      {120, 120, "0"},
      {121, 121, "1.09"},
      {122, 122, "1.03"},
      {123, 123, "10%"},
      {124, 124, "0"},
      {125, 126, "10%"},
  };
  // Counts the settings visited, so that a range left out of the table above shows as a sum other
  // than 127.
  int32_t covered = 0;
  for (const Case& c : cases) {
    for (int32_t n = c.first; n <= c.last; ++n, ++covered) EXPECT_EQ(Text(settings[n]), c.text) << n;
  }
  EXPECT_EQ(covered, kSettingCount);
  // One setting too few must be refused, since the defaults are tied to fixed numbers.
  EXPECT_EQ(SettingsDefault(settings, kSettingCount - 1), 0);
}

TEST(Settings, DefaultsKeepALegendModeAndEmptyTheRest) {
  CStr settings[kSettingCount];
  SettingsAlloc(settings, kSettingCount);
  // Begins with "1", so the reset must keep the whole text, including what follows the mode.
  settings[120].TextSet("1:8:100:remembered");
  settings[117].TextSet("A.db");
  settings[2].TextSet("127");
  SettingsDefault(settings, kSettingCount);
  EXPECT_EQ(Text(settings[120]), "1:8:100:remembered");
  EXPECT_EQ(Text(settings[117]), "");
  EXPECT_EQ(Text(settings[2]), "");
  // The second character is a valid mode but the first is not, so the text is reset.
  settings[120].TextSet("x1");
  SettingsDefault(settings, kSettingCount);
  EXPECT_EQ(Text(settings[120]), "0");
}

TEST(DeviceMask, FromText) {
  struct Case {
    const char* text;
    uint32_t mask;
  };
  // 49 zeros and "16" make 51 characters, the longest text still read. One zero more reaches the
  // limit of 52 and gives the default, although the number is the same.
  const std::string digits51 = std::string(49, '0') + "16";
  const std::string digits52 = std::string(50, '0') + "16";
  const Case cases[] = {
      {"127", 127},
      {" 1 2 7 ", 127},
      {"1 2 7", 127},
      {"80", 80},
      {"+64", 64},
      {"16abc", 16},
      {"127.4", 127},
      {"79.5", 80},
      {"2.5e1", 25},
      {"4294967295", 4294967295u},
      {digits51.c_str(), 16},
      // The default: nothing, no number, 0 and every value a u32 cannot hold.
      {nullptr, 80},
      {"", 80},
      {"   ", 80},
      {"0", 80},
      {"0.4", 80},
      {"word", 80},
      {"0x10", 80},
      {"-1", 80},
      {"-0.4", 80},
      {"1e12", 80},
      {"4294967296", 80},
      {"1e999", 80},
      {"-1e999", 80},
      {"inf", 80},
      {"nan", 80},
      {digits52.c_str(), 80},
  };
  // A null text is replaced in the message, because a null char pointer must not be streamed.
  for (const Case& c : cases) EXPECT_EQ(DeviceMaskFromText(c.text), c.mask) << (c.text ? c.text : "(null)");
}

TEST(DeviceMask, ToTextGrowsTheSetting) {
  CStr text(3);
  // The texts go from three digits to ten and back to two, so a shorter number written over a
  // longer one is covered as well.
  EXPECT_STREQ(DeviceMaskToText(127, text), "127");
  EXPECT_STREQ(DeviceMaskToText(4294967295u, text), "4294967295");
  EXPECT_STREQ(DeviceMaskToText(80, text), "80");
  CStr none;
  EXPECT_STREQ(DeviceMaskToText(0, none), "0");
}

TEST(DiagramLegendSettingNormalize, KeepsOneOrZeroAndResetsTheRest) {
  struct structCase {
    const char* start;
    const char* expected;
  };
  const structCase cases[] = {
      {"1", "1"}, {"0", "0"},  {"1 fixed", "1 fixed"}, {"0abc", "0abc"}, {"", "0"}, {"   ", "0"},
      {"2", "0"}, {" 1", "0"}, {"yes", "0"},
  };
  for (const auto& c : cases) {
    CStr setting(c.start, -1);  // exactly as large as the text: an empty one must grow
    // The result is the length after normalising, so the expected text serves for both checks.
    EXPECT_EQ(DiagramLegendSettingNormalize(setting), static_cast<int32_t>(std::string(c.expected).size()));
    EXPECT_STREQ(setting.text, c.expected) << "'" << c.start << "'";
  }
  // A setting without a buffer must stay without one, not receive a "0".
  CStr none;
  EXPECT_EQ(DiagramLegendSettingNormalize(none), 0);
  EXPECT_EQ(none.text, nullptr);
}

}  // namespace
