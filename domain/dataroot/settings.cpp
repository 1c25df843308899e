/*
 * Gives a table of numbered text settings its first buffers and its default texts, and converts
 * the device mask between decimal text and a u32. SettingsDefault walks the table by number and
 * hands the legend entry to DiagramLegendSettingNormalize, so a valid legend text survives a reset
 * while the other entries are overwritten or emptied. The two mask functions work on a single text
 * and know nothing of the table.
 */
#include "domain/dataroot/settings.h"

#include <cmath>
#include <cstdio>

#include "foundation/base/geometry.h"
#include "foundation/base/number.h"

const char kDatabaseSeparator[] = "\x01\x01";
const char kDatabaseDefault[] = "Database\\Routes.db";

namespace {

// The colour pair defaults of settings 3..17 as palette indexes {colour 0, colour 1}; 18..116 repeat
// the last row.
const uint8_t kColourDefaults[][2] = {
    {ePaletteRed, ePaletteBlack},          // 3
    {ePaletteYellow, ePaletteBlack},       // 4
    {ePaletteBlue, ePaletteBlack},         // 5
    {ePaletteGreen, ePaletteBlack},        // 6
    {ePaletteBlue, ePaletteBlack},         // 7
    {ePaletteBlue, ePaletteBlack},         // 8
    {ePaletteYellow, ePaletteBlack},       // 9
    {ePaletteWhite, ePaletteWhite},        // 10
    {ePaletteMagenta, ePaletteBlack},      // 11
    {ePaletteMagenta, ePaletteBlack},      // 12
    {ePaletteRed, ePaletteBlack},          // 13
    {ePaletteYellow, ePaletteBlack},       // 14
    {ePaletteMagenta, ePaletteLightGrey},  // 15
    {ePaletteBlack, ePaletteBlack},        // 16
    {ePaletteRed, ePaletteLightGrey},      // 17 and 18..116
};
// Counted from the table itself, so a row added there moves the point from which the last row
// repeats.
constexpr int32_t kColourDefaultRows =
    static_cast<int32_t>(sizeof kColourDefaults / sizeof kColourDefaults[0]);

// The highest mask a u32 holds.
constexpr double kMaskMax = 4294967295.0;

}  // namespace

// A null table is taken as nothing to do and still gives 1, whereas SettingsDefault answers 0 for
// it.
int32_t SettingsAlloc(CStr* settings, int32_t count) {
  if (!settings) return 1;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t size =
        n == eSettingPortMeasurements || n == eSettingPortRoutes ? kSettingPortSize : kSettingSize;
    settings[n].BufferClear(size);
  }
  return 1;
}

int32_t SettingsDefault(CStr* settings, int32_t count) {
  if (!settings || count != kSettingCount) return 0;
  for (int32_t n = 0; n < count; ++n) {
    CStr& s = settings[n];
    switch (n) {
      case eSettingPortMeasurements:
      case eSettingPortRoutes:
        s.TextSet("1");
        break;
      case eSettingHarmonics:
      case eSettingSubharmonics:
        s.TextSet("100");
        break;
      case eSettingSeriesSelect:
        s.TextSet("0");
        break;
      case eSettingAlarmFactor:
      case eSettingWarningFactor: {
        char number[32];
        NumberFormat(number, sizeof number, n == eSettingAlarmFactor ? 1.09 : 1.03, 0, 2, "");
        s.TextSet(number);
        break;
      }
      case eSettingBandWidth:
      case eSettingReferenceFrequency:
      case eSettingMaskWidth:
        s.TextSet("10%");
        break;
      case eSettingLegend:
        DiagramLegendSettingNormalize(s);
        break;
      default: {
        if (s.text) s.BufferClear(0);
        if (n < eSettingColourFirst || n > eSettingColourLast) break;
        // Setting 17 gives row 14, the last one. Setting 18 would give row 15, which is already
        // the row count, so it and all numbers up to 116 fall back to row 14.
        int32_t row = n - eSettingColourFirst;
        if (row >= kColourDefaultRows) row = kColourDefaultRows - 1;
        if (s.SpaceReserve(12) < 1) break;  // no memory: the setting stays empty, not half a colour
        ColourHexAppend(*PaletteColorPtrGet(kColourDefaults[row][0]), s);
        ColourHexAppend(*PaletteColorPtrGet(kColourDefaults[row][1]), s);
        break;
      }
    }
  }
  return 1;
}

int32_t DiagramLegendSettingNormalize(CStr& setting) {
  if (setting.text == nullptr) return 0;
  // Only the first character decides: "1 fixed" stays whole, while " 1" becomes "0" because a
  // leading blank is not skipped.
  if (setting.TextIsBlank() || (setting.text[0] != '1' && setting.text[0] != '0')) setting.TextSet("0");
  return setting.TextLength();
}

uint32_t DeviceMaskFromText(const char* text) {
  const int32_t length = TextLength(text);
  if (length < 1 || length >= kDeviceMaskTextLimit) return kDeviceMaskDefault;
  // Blanks removed, the leading number; no number gives 0.
  const double value = std::floor(TextToDouble(text, 0, -1) + 0.5);
  // A value outside the u32 range would make the conversion undefined: it is refused like 0.
  if (!std::isfinite(value) || value < 1.0 || value > kMaskMax) return kDeviceMaskDefault;
  // The checks leave 1 to 4294967295, so the conversion is exact. "79.5" plus 0.5 is floored to
  // 80, "127.4" to 127, and "0.4" to 0, which has already been refused.
  return static_cast<uint32_t>(value);
}

char* DeviceMaskToText(uint32_t mask, CStr& text) {
  // The largest mask has ten digits, so sixteen bytes hold it with its terminator.
  char number[16];
  snprintf(number, sizeof number, "%u", static_cast<unsigned>(mask));
  text.TextSet(number);
  return text.text;
}
