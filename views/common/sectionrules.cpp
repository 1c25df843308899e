/*
 * Works out axis, counting, shared-range and column-width answers from the arguments alone, with
 * no state kept between calls. X values are compared through ValueCompare, so the order check and
 * both ways of counting agree on what equal means. A failed read travels up as -1 - i, which is
 * negative even for point 0 and cannot be taken for a count. XCountBetween trusts its ascending
 * argument and does not check the order itself.
 */
#include "views/common/sectionrules.h"

#include <cmath>

#include "toolkit/window/units.h"

double SectionXGet(int32_t section, const CUIAxisValue::structValueMap* map) {
  if (!map) return section;
  if (map->mode > CUIAxisValue::eValueTime) return 0.0;
  return section * map->step + map->offset;
}

CUIAxisValue::structValueMap SectionMapMake(double step, double offset) {
  CUIAxisValue::structValueMap map;
  map.mode = CUIAxisValue::eValueDecimal;
  map.step = step;
  map.offset = offset;
  return map;
}

// The tolerance must be above 0: with 0 the strict test fails even for equal values and the result
// is 1.
int32_t ValueCompare(double a, double b, double tolerance) {
  const double d = a - b;
  if (std::fabs(d) < tolerance) return 0;
  return d < 0 ? -1 : 1;
}

int32_t XSequenceAscending(CXSequence& points, double tolerance) {
  const int32_t n = points.XCountGet();
  double previous = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    double x = 0.0;
    if (points.XGet(i, &x) < 1) return -1 - i;
    if (i > 0 && ValueCompare(x, previous, tolerance) < 0) return 0;
    previous = x;
  }
  return 1;
}

namespace {

// The first index in 0..n whose X value makes below false (below holds for a leading run of the
// ascending points); -1 - i when x(i) cannot be read.
template <class Below>
int32_t FirstNotBelow(CXSequence& points, int32_t n, Below below) {
  // Points before low are known to be below and points from high on are known not to be; the gap
  // shrinks until both meet at the answer, which is n when every point is below.
  int32_t low = 0, high = n;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    double x = 0.0;
    if (points.XGet(middle, &x) < 1) return -1 - middle;
    if (below(x)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

int32_t XCountBetween(CXSequence& points, double lo, double hi, int32_t includeEnd, double tolerance,
                      int32_t ascending) {
  const int32_t n = points.XCountGet();
  if (n < 1) return 0;
  // Inside when lo <= x and x <= hi (or x < hi).
  auto beforeLo = [&](double x) { return ValueCompare(x, lo, tolerance) < 0; };
  auto upToHi = [&](double x) {
    const int32_t c = ValueCompare(x, hi, tolerance);
    return includeEnd ? c <= 0 : c < 0;
  };
  if (!ascending) {
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      double x = 0.0;
      if (points.XGet(i, &x) < 1) return -1 - i;
      if (!beforeLo(x) && upToHi(x)) ++count;
    }
    return count;
  }
  // Each search gives the number of points before a limit, so the difference is the count: with x
  // = 0, 1, 2, 3, 4 and limits 1 to 3 inclusive, first is 1, end is 4 and the result is 3.
  const int32_t first = FirstNotBelow(points, n, beforeLo);
  if (first < 0) return first;
  const int32_t end = FirstNotBelow(points, n, upToHi);
  if (end < 0) return end;
  return end > first ? end - first : 0;
}

int32_t RangeIndicesShare(int32_t* indices, int32_t count, uint32_t* changed) {
  if (changed) *changed = 0;
  if (!indices) return -1;
  int32_t common = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (indices[i] >= 0 && (common < 0 || indices[i] < common)) common = indices[i];
  }
  if (common < 0) return -1;
  // For 4, 2, 7 the common index is 2; entries 0 and 2 change, which gives bits 1 + 4 = 5.
  const uint32_t widened = RangeIndicesWiden(indices, count, common);
  if (changed) *changed = widened;
  return common;
}

uint32_t RangeIndicesWiden(int32_t* indices, int32_t count, int32_t target) {
  if (!indices || target < 0) return 0;
  uint32_t changed = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (indices[i] <= target) continue;
    indices[i] = target;
    // A shift by 32 or more is undefined for a 32-bit value, so later entries are lowered without
    // being reported.
    if (i < 32) changed |= 1u << i;
  }
  return changed;
}

int32_t ColumnWidthInUnit(int32_t tenths, int32_t unit, int32_t size, int32_t dpi) {
  if (tenths < 0) return tenths;
  // Pixels and parts of the reference size both scale with the dots per inch: 0 without them.
  return CUIUnit::ValueConvert(unit, eUnitTenthMm, tenths, size, dpi);
}

int32_t ColumnWidthOf(const int32_t (&tenths)[kValueColumnCount], int32_t column, int32_t unit, int32_t size,
                      int32_t dpi) {
  if (column < 0 || column >= kValueColumnCount) return -1;
  return ColumnWidthInUnit(tenths[column], unit, size, dpi);
}
