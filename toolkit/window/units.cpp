// Layout units and sections.
#include "toolkit/window/units.h"

#include <cmath>

namespace {

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so these are
// caught before the cast. Fractions are dropped toward zero: -2.7 gives -2.
int32_t Cut(double v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(std::trunc(v));
}

int32_t Clamp64(int64_t v) {
  if (v > 2147483647) return 2147483647;
  if (v < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t CUIUnit::ValueConvert(int32_t target, int32_t source, int32_t value, int32_t size, int32_t dpi) {
  if (target != eUnitPixel && target != eUnitTenthMm && target != eUnitRelative) return value;
  // Must come before the comparison below, so that an unknown source with a pixel target counts as
  // equal units and returns the value unchanged.
  if (source != eUnitTenthMm && source != eUnitRelative) source = eUnitPixel;
  if (source == target) return value;
  const double v = value;
  const double s = size;
  const double d = dpi;
  // Packs the pair of units into one number, unique because both lie in 0..2: tenths of a
  // millimetre to relative is 1 * 3 + 2 = 5. The checks above leave just the six unequal pairs.
  switch (source * 3 + target) {
    case eUnitPixel * 3 + eUnitTenthMm:
      return dpi == 0 ? 0 : Cut(v * 254.0 / d);
    case eUnitPixel * 3 + eUnitRelative:
      return size == 0 ? 0 : Cut(v * 10000.0 / s);
    case eUnitTenthMm * 3 + eUnitPixel:
      return Cut(v * d / 254.0);
    case eUnitTenthMm * 3 + eUnitRelative:
      // Goes through pixels without rounding between the steps: 254 tenths at 96 dpi are 96
      // pixels, which on a size of 960 gives 1000.
      return size == 0 ? 0 : Cut(v * d * 10000.0 / 254.0 / s);
    case eUnitRelative * 3 + eUnitPixel:
      return Cut(v * s / 10000.0);
    case eUnitRelative * 3 + eUnitTenthMm:
      return dpi == 0 ? 0 : Cut(v * s * 254.0 / 10000.0 / d);
  }
  return value;
}

void CUIUnitValue::ValueSet(int32_t v, int32_t u, const structAxis& axis) {
  value = u == unit ? v : ValueConvert(unit, u, v, axis.size, axis.dpi);
}

int32_t CUIUnitValue::ValueGet(int32_t u, const structAxis& axis) const {
  return ValueConvert(u, unit, value, axis.size, axis.dpi);
}

// Both conversions cut toward zero, so the stored value can shift even with a delta of 0: 10
// tenths at 96 dpi become 3 pixels and return as 7. The sum is held to 32 bits by Clamp64.
void CUIUnitValue::PixelsAdd(const structAxis& axis, int32_t delta) {
  const int64_t pixels = static_cast<int64_t>(ValueGet(eUnitPixel, axis)) + delta;
  value = ValueConvert(unit, eUnitPixel, Clamp64(pixels), axis.size, axis.dpi);
}

int32_t CUIUnitSection::SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const {
  // With group 2, sections 0, 3 and 6 have a size and those between give 0.
  if (index > 0 && group > 0 && index % (group + 1) != 0) return 0;
  return ValueGet(u, axis);
}

int64_t CUIUnitSection::SectionsTotalGet(const structAxis& axis) const {
  if (count < 1) return 0;
  return SectionsSizeSum(0, count - 1, axis);
}

// Each section is cut to whole pixels before it is added, so the sum matches the sections' single
// sizes. The size call is virtual, so a derived class's own sizes count here too.
int64_t CUIUnitSection::SectionsSizeSum(int32_t first, int32_t last, const structAxis& axis) const {
  if (last < 0 || last >= count || first > last) return 0;
  if (first < 0) first = 0;
  int64_t sum = 0;
  for (int32_t i = first; i <= last; ++i) sum += SectionSizeGet(i, eUnitPixel, axis);
  return sum;
}

int32_t CUIUnitSection::SizedCount(int32_t n, int32_t g) {
  if (n < 1) return 0;
  if (g < 1) return n;
  const int64_t step = static_cast<int64_t>(g) + 1;
  // Rounds up in 64 bits, so a large n or g cannot overflow. For n = 10 and g = 2 the result is
  // (10 + 2) / 3 = 4: sections 0, 3, 6 and 9.
  return static_cast<int32_t>((static_cast<int64_t>(n) + step - 1) / step);
}

int32_t CUIUnitSectionRange::SectionsFit(const CUIUnitValue& length, const structAxis& axis,
                                         const CUIUnitValue& minimum, CUIUnitSection* section, int32_t n,
                                         int32_t* leftover) {
  if (!section) return eFitRefused;
  const int32_t total = length.ValueGet(eUnitPixel, axis);
  int32_t least = minimum.ValueGet(eUnitPixel, axis);
  // Tests the raw value, not the pixels: a nonzero minimum that cuts to 0 pixels is refused below.
  // A refusal leaves *section and *leftover unchanged.
  if (minimum.value == 0) least = 1;  // no minimum given
  if (total < 1 || least < 1 || n < 1 || total < least) return eFitRefused;
  int32_t g = 0;
  int32_t sized = n;
  if (n > total) {
    g = n / total;
    // Sections 0, g + 1, 2(g + 1), ... have the size: ceil(n / (g + 1)) of them, which never exceeds
    // the length since g + 1 > n / total.
    sized = SizedCount(n, g);
  }
  // 100 pixels for 7 sections give 14 each and a leftover of 2. When the minimum raises the size,
  // the sections together may exceed the length.
  int32_t size = total / sized;
  if (size < least) size = least;
  if (leftover) *leftover = total % size;
  // Only value and group are written; the section's count stays as the caller set it.
  section->value = ValueConvert(section->unit, eUnitPixel, size, axis.size, axis.dpi);
  section->group = g;
  return eFitDone;
}

int32_t CUIUnitSectionRange::SizeSetClamped(int32_t v, int32_t u, CUIUnitSection* section,
                                            const structAxis& axis) const {
  if (!section) return 0;
  int32_t pixels = ValueConvert(eUnitPixel, u, v, axis.size, axis.dpi);
  const int32_t low = lower.ValueGet(eUnitPixel, axis);
  const int32_t high = upper.ValueGet(eUnitPixel, axis);
  // The upper limit is applied last, so it wins if the two limits cross.
  if (low > 0 && pixels < low) pixels = low;
  if (high > 0 && pixels > high) pixels = high;
  section->value = ValueConvert(section->unit, eUnitPixel, pixels, axis.size, axis.dpi);
  return pixels;
}
