/*
 * Treats negative levels as percentages of a base, for calculation and for text. Both functions
 * apply the same tolerance, so a tiny negative value counts as a plain number in each.
 */
#include "foundation/base/level.h"

#include <cmath>

#include "foundation/base/numeric.h"

double LevelFromPercent(double base, double value) {
  if (value > 0 || std::fabs(value) < kValueTolerance) return value;
  return base * std::fabs(value) / 100;
}

char* LevelTextFormat(CStr& text, int32_t decimals, double value) {
  if (text.text == nullptr) return nullptr;
  const bool percent = value < 0 && std::fabs(value) >= kValueTolerance;
  // The sign is dropped because the suffix marks the percentage.
  text.NumberFormat(percent ? std::fabs(value) : value, 0, decimals, nullptr);
  if (percent) text.TextAppendInPlace(" %");
  return text.text;
}
