/*
 * Checks the arithmetic that turns lengths between pixels, tenths of a millimetre and
 * ten-thousandths of a reference size, and that splits a length into sections. The first test
 * drives the bare conversion from a table; the next shows a value keeping its own unit while
 * callers work in another. The remaining tests cover sections of which only some carry a size, the
 * fitting of sections into a length, and a size held between two limits. The tests share no state.
 */
#include "toolkit/window/units.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitConvert, EveryPairOfUnits) {
  struct Case {
    // The target unit comes before the source. An inch is 254 tenths of a millimetre, so 100 of
    // them at 96 dpi give 37 pixels, and 37 pixels convert back to 97, not 100: each conversion
    // cuts the fraction.
    int32_t target, source, value, size, dpi, expected;
  };
  const Case cases[] = {
      {eUnitPixel, eUnitTenthMm, 100, 0, 96, 37},                   // 9600 / 254 = 37.79, cut
      {eUnitPixel, eUnitRelative, 5000, 700, 96, 350},              // half of 700 pixels
      {eUnitPixel, eUnitRelative, 5000, 0, 96, 0},                  // no reference size
      {eUnitTenthMm, eUnitPixel, 37, 0, 96, 97},                    // 37 x 254 / 96 = 97.9
      {eUnitTenthMm, eUnitPixel, 37, 0, 0, 0},                      // no dpi to divide by
      {eUnitRelative, eUnitPixel, 350, 700, 96, 5000},              //
      {eUnitRelative, eUnitPixel, 350, 0, 96, 0},                   // no size to divide by
      {eUnitRelative, eUnitTenthMm, 254, 960, 96, 1000},            // 96 px of 960
      {eUnitTenthMm, eUnitRelative, 1000, 960, 96, 254},            //
      {eUnitTenthMm, eUnitRelative, 1000, 960, 0, 0},               // no dpi
      {eUnitPixel, eUnitTenthMm, -100, 0, 96, -37},                 // cut toward zero, not down
      {eUnitPixel, eUnitPixel, 123, 0, 0, 123},                     // equal units
      {7, eUnitTenthMm, 123, 10, 10, 123},                          // unknown target: unchanged
      {eUnitTenthMm, 9, 96, 0, 96, 254},                            // unknown source counts as pixels
      {eUnitPixel, eUnitTenthMm, 2147483647, 0, 2400, 2147483647},  // held at 32 bits
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace tells which row failed.
    SCOPED_TRACE(testing::Message() << c.source << "->" << c.target << " " << c.value);
    EXPECT_EQ(CUIUnit::ValueConvert(c.target, c.source, c.value, c.size, c.dpi), c.expected);
  }
}

TEST(UnitValue, SetAddAndReadInOwnUnit) {
  const structAxis axis{700, 96};
  CUIUnitValue v(0, eUnitTenthMm);
  v.ValueSet(96, eUnitPixel, axis);  // 96 px at 96 dpi is an inch
  EXPECT_EQ(v.value, 254);
  EXPECT_EQ(v.ValueGet(eUnitPixel, axis), 96);
  v.PixelsAdd(axis, 96);
  EXPECT_EQ(v.value, 508);
  // A detour through pixels would lose the value: 7 x 96 / 254 cuts to 2, and 2 x 254 / 96 cuts to
  // 5.
  v.ValueSet(7, eUnitTenthMm, axis);  // same unit: stored as given
  EXPECT_EQ(v.value, 7);
}

TEST(UnitSection, GroupedSectionsAndSums) {
  const structAxis axis{400, 96};
  CUIUnitSection s;
  s.value = 3;
  // A group of 2 leaves two empty sections after each sized one: indexes 0, 3, 6 and 9 carry 3,
  // and the total is 4 x 3 = 12.
  s.group = 2;
  s.count = 10;
  const int32_t expected[] = {3, 0, 0, 3, 0, 0, 3, 0, 0, 3};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(s.SectionSizeGet(i, eUnitPixel, axis), expected[i]) << i;
  EXPECT_EQ(s.SectionsTotalGet(axis), 12);
  // Both ends count: from 1 to 6 the sized sections are 3 and 6. In the next call the indexes
  // below 0 add nothing.
  EXPECT_EQ(s.SectionsSizeSum(1, 6, axis), 6);
  EXPECT_EQ(s.SectionsSizeSum(-3, 0, axis), 3);
  EXPECT_EQ(s.SectionsSizeSum(0, 10, axis), 0);  // last outside
  EXPECT_EQ(s.SectionsSizeSum(5, 4, axis), 0);
  s.count = 0;
  EXPECT_EQ(s.SectionsTotalGet(axis), 0);
}

TEST(UnitSection, FitTable) {
  struct Case {
    int32_t length, lengthUnit, minimum, minimumUnit, n;
    int32_t sectionUnit;
    // Once n exceeds the length in pixels, the expected group is their quotient: 800 / 400 = 2.
    // Otherwise the group is 0 and the size is the quotient the other way round, 400 / 7 = 57 with
    // 1 left over, unless the minimum is larger.
    int32_t result, size, group, leftover;
  };
  const structAxis axis{400, 96};
  const Case cases[] = {
      {400, eUnitPixel, 1, eUnitPixel, 1000, eUnitPixel, 1, 1, 2, 0},  // 334 sized sections of 1
      {400, eUnitPixel, 1, eUnitPixel, 401, eUnitPixel, 1, 1, 1, 0},   // 201 sized: fits, not 2 px each
      {400, eUnitPixel, 1, eUnitPixel, 800, eUnitPixel, 1, 1, 2, 0},   // 267 sized of 1
      {400, eUnitPixel, 1, eUnitPixel, 7, eUnitPixel, 1, 57, 0, 1},
      {400, eUnitPixel, 100, eUnitPixel, 7, eUnitPixel, 1, 100, 0, 0},    // the minimum wins
      {400, eUnitPixel, 0, eUnitPixel, 400, eUnitPixel, 1, 1, 0, 0},      // no minimum: 1 pixel
      {400, eUnitPixel, 1, eUnitPixel, 8, eUnitTenthMm, 1, 132, 0, 0},    // 50 px stored as 132
      {2540, eUnitTenthMm, 1, eUnitPixel, 4, eUnitPixel, 1, 240, 0, 0},   // 960 px in four
      {5000, eUnitRelative, 1, eUnitPixel, 2, eUnitPixel, 1, 100, 0, 0},  // half of 400 px, 2 parts
      {0, eUnitPixel, 1, eUnitPixel, 4, eUnitPixel, 0, -1, -1, -1},       // no length
      {400, eUnitPixel, 1, eUnitPixel, 0, eUnitPixel, 0, -1, -1, -1},     // no sections
      {10, eUnitPixel, 11, eUnitPixel, 4, eUnitPixel, 0, -1, -1, -1},     // shorter than the minimum
      {400, eUnitPixel, 1, eUnitTenthMm, 4, eUnitPixel, 0, -1, -1, -1},   // minimum below 1 px
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << "/" << c.n);
    CUIUnitSection s;
    s.unit = c.sectionUnit;
    // The -1 marks show that a refused fit writes neither the section nor the leftover.
    s.value = -1;
    s.group = -1;
    int32_t leftover = -1;
    EXPECT_EQ(CUIUnitSectionRange::SectionsFit(CUIUnitValue(c.length, c.lengthUnit), axis,
                                               CUIUnitValue(c.minimum, c.minimumUnit), &s, c.n, &leftover),
              c.result);
    EXPECT_EQ(s.value, c.size);
    EXPECT_EQ(s.group, c.group);
    EXPECT_EQ(leftover, c.leftover);
  }
}

TEST(UnitSection, FittedSectionsNeverOverflowTheLength) {
  const structAxis axis{0, 96};
  for (int32_t length : {1, 2, 3, 7, 100, 399, 400, 401}) {
    // Runs past length so that grouped fits are met as well as ungrouped ones.
    for (int32_t n = 1; n <= 3 * length + 5; ++n) {
      CUIUnitSection s;
      ASSERT_EQ(CUIUnitSectionRange::SectionsFit(CUIUnitValue(length, eUnitPixel), axis,
                                                 CUIUnitValue(1, eUnitPixel), &s, n, nullptr),
                1);
      s.count = n;
      ASSERT_LE(s.SectionsTotalGet(axis), length) << length << " " << n;
      ASSERT_GE(s.value, 1);
    }
  }
}

TEST(UnitSection, SizeHeldBetweenTheLimits) {
  const structAxis axis{400, 96};
  CUIUnitSectionRange range;
  range.lower = CUIUnitValue(5, eUnitPixel);
  range.upper = CUIUnitValue(254, eUnitTenthMm);  // 96 px
  CUIUnitSection s;
  s.unit = eUnitPixel;
  EXPECT_EQ(range.SizeSetClamped(2, eUnitPixel, &s, axis), 5);
  EXPECT_EQ(s.value, 5);
  EXPECT_EQ(range.SizeSetClamped(500, eUnitPixel, &s, axis), 96);
  EXPECT_EQ(range.SizeSetClamped(50, eUnitPixel, &s, axis), 50);
  s.unit = eUnitRelative;
  EXPECT_EQ(range.SizeSetClamped(40, eUnitPixel, &s, axis), 40);
  // The result is in pixels, the stored value in the section's unit: 40 of 400 pixels is 1000 of
  // 10000.
  EXPECT_EQ(s.value, 1000);
  range.lower = CUIUnitValue();
  range.upper = CUIUnitValue();
  EXPECT_EQ(range.SizeSetClamped(1000, eUnitPixel, &s, axis), 1000);  // no limits
  EXPECT_EQ(range.SizeSetClamped(1, eUnitPixel, nullptr, axis), 0);
}

}  // namespace
