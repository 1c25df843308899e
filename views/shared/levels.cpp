/*
 * Converts between levels and their text, where a negative number stands for a percentage of a
 * base value, and normalises a legend setting.
 */
#include "views/shared/levels.h"

#include <cmath>

#include "foundation/base/numeric.h"

double LevelFromPercent(double base, double value) {
  // Zero, within the tolerance, stays an absolute level. With the base 80, a value of -25 becomes
  // 20.
  if (value > 0 || std::fabs(value) < kValueTolerance) return value;
  return base * std::fabs(value) / 100;
}

char* LevelTextFormat(CStr& text, int32_t decimals, double value) {
  if (text.text == nullptr) return nullptr;
  const bool percent = value < 0 && std::fabs(value) >= kValueTolerance;
  text.NumberFormat(percent ? std::fabs(value) : value, 0, decimals, nullptr);
  if (percent) text.TextAppendInPlace(" %");
  return text.text;
}

int32_t DiagramLegendSettingNormalize(CStr& setting) {
  if (setting.text == nullptr) return 0;
  // Only the first character is checked, so text after a leading 0 or 1 is kept.
  if (setting.TextIsBlank() || (setting.text[0] != '1' && setting.text[0] != '0')) setting.TextSet("0");
  return setting.TextLength();
}
