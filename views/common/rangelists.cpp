/*
 * Holds the scale ranges as constant records and strings them into lists that run from wide to
 * narrow. A record is defined once and lists share it by address, so changing one changes the
 * scale in every list that names it. A null pointer ends a list, and the counting relies on it.
 * The rest is the shared date and time texts and the lookup of format names, which share one
 * table.
 */
#include "views/common/rangelists.h"

namespace {

// The frequency span records point at this one value, so it must outlive them; as a static
// constant it does.
const double kFrequencySpan = 5000.0;

// The records of the lists, each defined once; a list points at them.
#define KD_RANGE(name, lo, hi, st) const structScaleRange name = {lo, hi, st, nullptr, 0, 1}
// Ranges from zero have a step of a tenth of their maximum, which gives ten divisions: 1000 by
// 100, 0.5 by 0.05.
KD_RANGE(r1000, 0, 1000, 100);
KD_RANGE(r500, 0, 500, 50);
KD_RANGE(r200, 0, 200, 20);
KD_RANGE(r100, 0, 100, 10);
KD_RANGE(r50, 0, 50, 5);
KD_RANGE(r20, 0, 20, 2);
KD_RANGE(r10, 0, 10, 1);
KD_RANGE(r5, 0, 5, 0.5);
KD_RANGE(r2, 0, 2, 0.2);
KD_RANGE(r1, 0, 1, 0.1);
KD_RANGE(r05, 0, 0.5, 0.05);
KD_RANGE(r02, 0, 0.2, 0.02);
KD_RANGE(r01, 0, 0.1, 0.01);
KD_RANGE(r005, 0, 0.05, 0.005);
KD_RANGE(r002, 0, 0.02, 0.002);
KD_RANGE(r001, 0, 0.01, 0.001);
KD_RANGE(r0005, 0, 0.005, 0.0005);
KD_RANGE(r0002, 0, 0.002, 0.0002);
KD_RANGE(r0001, 0, 0.001, 0.0001);
KD_RANGE(r50000, 0, 50000, 5000);
KD_RANGE(r20000, 0, 20000, 2000);
KD_RANGE(r10000, 0, 10000, 1000);
KD_RANGE(r5000, 0, 5000, 500);
KD_RANGE(r2000, 0, 2000, 200);
// These three are used by the linear list alone, where they fill the gap between 100 and 20 that
// the others bridge with 50.
KD_RANGE(r80, 0, 80, 8);
KD_RANGE(r60, 0, 60, 6);
KD_RANGE(r40, 0, 40, 4);
// Ranges on both sides of zero have ten divisions, except those that begin with a 2, which have
// eight: -500 to 500 by 100, but -200 to 200 by 50. Zero therefore falls on a division.
KD_RANGE(s500, -500, 500, 100);
KD_RANGE(s200, -200, 200, 50);
KD_RANGE(s100, -100, 100, 20);
KD_RANGE(s50, -50, 50, 10);
KD_RANGE(s20, -20, 20, 5);
KD_RANGE(s10, -10, 10, 2);
KD_RANGE(s5, -5, 5, 1);
KD_RANGE(s2, -2, 2, 0.5);
KD_RANGE(s1, -1, 1, 0.2);
KD_RANGE(s05, -0.5, 0.5, 0.1);
KD_RANGE(s02, -0.2, 0.2, 0.05);
KD_RANGE(s01, -0.1, 0.1, 0.02);
KD_RANGE(s005, -0.05, 0.05, 0.01);
KD_RANGE(s002, -0.02, 0.02, 0.005);
KD_RANGE(s001, -0.01, 0.01, 0.002);
KD_RANGE(s0005, -0.005, 0.005, 0.001);
#undef KD_RANGE
// A full turn in eight steps of 45 degrees. It has the flag set like the frequency spans but no
// shared value.
const structScaleRange angle = {0, 360, 45, nullptr, 1, 1};
#define KD_SPAN(name, hi) const structScaleRange name = {0, hi, 0, &kFrequencySpan, 1, 1}
// Each span is half the one before, from 25600 down to 100. The step is 0, so code that divides by
// a range's step must not be given these records.
KD_SPAN(f25600, 25600);
KD_SPAN(f12800, 12800);
KD_SPAN(f6400, 6400);
KD_SPAN(f3200, 3200);
KD_SPAN(f1600, 1600);
KD_SPAN(f800, 800);
KD_SPAN(f400, 400);
KD_SPAN(f200, 200);
KD_SPAN(f100, 100);
#undef KD_SPAN

}  // namespace

// A const array is private to its source file by default; the extern declarations in the included
// header are what let other files link to these lists.
const structScaleRange* const g_ScaleRanges1000[] = {&r1000, &r500, &r200, &r100, &r50,   &r20,
                                                     &r10,   &r5,   &r2,   &r1,   &r05,   &r02,
                                                     &r01,   &r005, &r002, &r001, nullptr};
// The fine list has the same start as the one above and goes on from 0.01 down to 0.001.
const structScaleRange* const g_ScaleRanges1000Fine[] = {&r1000, &r500, &r200,  &r100,  &r50,   &r20,   &r10,
                                                         &r5,    &r2,   &r1,    &r05,   &r02,   &r01,   &r005,
                                                         &r002,  &r001, &r0005, &r0002, &r0001, nullptr};
const structScaleRange* const g_ScaleRangesSymmetric500[] = {&s500, &s200, &s100, &s50,   &s20,   &s10,
                                                             &s5,   &s2,   &s1,   &s05,   &s02,   &s01,
                                                             &s005, &s002, &s001, &s0005, nullptr};
const structScaleRange* const g_ScaleRanges10000[] = {&r10000, &r5000, &r2000, &r1000, &r500,  &r200,
                                                      &r100,   &r50,   &r20,   &r10,   &r5,    &r2,
                                                      &r1,     &r05,   &r02,   &r01,   nullptr};
// Here the fine list ends at 0.01, where the plain one stops at 0.1.
const structScaleRange* const g_ScaleRanges10000Fine[] = {
    &r10000, &r5000, &r2000, &r1000, &r500, &r200, &r100, &r50,  &r20,  &r10,
    &r5,     &r2,    &r1,    &r05,   &r02,  &r01,  &r005, &r002, &r001, nullptr};
const structScaleRange* const g_ScaleRanges50000[] = {&r50000, &r20000, &r10000, &r5000, &r2000,
                                                      &r1000,  &r500,   &r200,   nullptr};
const structScaleRange* const g_ScaleRanges500[] = {&r500, &r200, &r100, &r50, &r20, &r10, &r5, nullptr};
const structScaleRange* const g_ScaleRanges100Linear[] = {&r100, &r80, &r60, &r40, &r20, &r10, nullptr};
const structScaleRange* const g_ScaleRanges100[] = {&r100, &r50, &r20, &r10, &r5, nullptr};
const structScaleRange* const g_ScaleRangesAngle[] = {&angle, nullptr};
const structScaleRange* const g_ScaleRangesFrequency[] = {&f25600, &f12800, &f6400, &f3200, &f1600,
                                                          &f800,   &f400,   &f200,  &f100,  nullptr};

// Counts up to the null pointer and leaves it out, so the angle list gives 1. A list without that
// end would be read past its last element.
int32_t ScaleRangeCount(ScaleRangeList list) {
  int32_t n = 0;
  while (list && list[n]) ++n;
  return n;
}

CDateText g_MeaDateText;
CTimeText g_MeaTimeText;

// The English names of the formats: the first of each pair.
const char* MeaDateFormatName(int32_t format) {
  // The range is tested before the table is read, so a negative or too large format gives an empty
  // text and never a null pointer.
  return format >= 0 && format < 3 ? g_DateTimeFormatNames[format][0] : "";
}

const char* MeaTimeFormatName(int32_t format) {
  // The time formats follow the three date formats in the table, so 0 and 1 read entries 3 and 4.
  // Another date format added to the table would move them, and this offset with them.
  return format >= 0 && format < 2 ? g_DateTimeFormatNames[3 + format][0] : "";
}
