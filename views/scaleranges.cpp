/*
 * Builds constant range records and, on top of them, the null-ended pointer lists that diagrams
 * index. The records stay local and reach other code only through the lists, so that a short list
 * and its fine counterpart can point at the same records and agree on what an index means as far
 * as the short one goes. A diagram keeps its position in a list as a plain index, so a record
 * inserted in the middle shifts the meaning of the indices after it. Records and lists are
 * initialised by constant expressions and are therefore ready before any dynamic initialiser runs.
 */
#include "views/scaleranges.h"

// The extern declaration in the header gives this constant external linkage; a const object at
// namespace scope is otherwise local to its source file. The pointer lists below depend on their
// header declarations in the same way.
const double g_ScaleRangeFrequencySpan = 5000.0;

namespace {

// A record from 0 to the maximum with a tenth of it as step.
constexpr structScaleRange Tenth(double maximum) {
  // The axis gets ten intervals: a maximum of 200 gives the step 20, and 0.5 gives 0.05.
  return {0.0, maximum, maximum / 10, nullptr, 0, 1};
}
// A record from -maximum to maximum with a fifth of it as step, a quarter when the leading digit is 2.
constexpr structScaleRange Symmetric(double maximum, double step) {
  // The step is not derived here, so the caller must pass one that divides the span evenly: 500
  // with 100 gives ten intervals from -500 to 500, 200 with 50 gives eight.
  return {-maximum, maximum, step, nullptr, 0, 1};
}
// The step stays 0 and the record points at the one span value instead, so the frequency records
// share a single number rather than each holding a copy.
constexpr structScaleRange Frequency(double maximum) {
  return {0.0, maximum, 0.0, &g_ScaleRangeFrequencySpan, 1, 1};
}

// The maxima fall in the pattern 1, 5, 2, 1, so a step along the list narrows the range by a
// factor of 2 or 2.5. The order matters, as the lists below take their records by position.
constexpr structScaleRange kR1000[] = {Tenth(1000), Tenth(500),   Tenth(200),   Tenth(100),  Tenth(50),
                                       Tenth(20),   Tenth(10),    Tenth(5),     Tenth(2),    Tenth(1),
                                       Tenth(0.5),  Tenth(0.2),   Tenth(0.1),   Tenth(0.05), Tenth(0.02),
                                       Tenth(0.01), Tenth(0.005), Tenth(0.002), Tenth(0.001)};
// Same pattern, one decade higher at the top. The last record states its step 0.001 directly
// instead of taking it from a division by ten.
constexpr structScaleRange kR10000[] = {Tenth(10000),
                                        Tenth(5000),
                                        Tenth(2000),
                                        Tenth(1000),
                                        Tenth(500),
                                        Tenth(200),
                                        Tenth(100),
                                        Tenth(50),
                                        Tenth(20),
                                        Tenth(10),
                                        Tenth(5),
                                        Tenth(2),
                                        Tenth(1),
                                        Tenth(0.5),
                                        Tenth(0.2),
                                        Tenth(0.1),
                                        Tenth(0.05),
                                        Tenth(0.02),
                                        {0.0, 0.01, 0.001, nullptr, 0, 1}};
// Maxima with the leading digit 5 or 1 take a fifth as step (50 with 10), those with 2 take a
// quarter (20 with 5). A new record has to keep both numbers in line by hand.
constexpr structScaleRange kSymmetric[] = {
    Symmetric(500, 100),   Symmetric(200, 50),     Symmetric(100, 20),     Symmetric(50, 10),
    Symmetric(20, 5),      Symmetric(10, 2),       Symmetric(5, 1),        Symmetric(2, 0.5),
    Symmetric(1, 0.2),     Symmetric(0.5, 0.1),    Symmetric(0.2, 0.05),   Symmetric(0.1, 0.02),
    Symmetric(0.05, 0.01), Symmetric(0.02, 0.005), Symmetric(0.01, 0.002), Symmetric(0.005, 0.001)};
constexpr structScaleRange kR50000[] = {Tenth(50000), Tenth(20000), Tenth(10000), Tenth(5000),
                                        Tenth(2000),  Tenth(1000),  Tenth(500),   Tenth(200)};
constexpr structScaleRange kR500[] = {Tenth(500), Tenth(200), Tenth(100), Tenth(50),
                                      Tenth(20),  Tenth(10),  Tenth(5)};
// Falls in equal steps of 20 down to 20 and then to 10, unlike the table for 100 below, which goes
// 100, 50, 20, 10, 5.
constexpr structScaleRange kR100Linear[] = {Tenth(100), Tenth(80), Tenth(60),
                                            Tenth(40),  Tenth(20), Tenth(10)};
constexpr structScaleRange kR100[] = {Tenth(100), Tenth(50), Tenth(20), Tenth(10), Tenth(5)};
// A full turn in eight steps of 45 degrees. As the only record it leaves a diagram nothing to step
// to.
constexpr structScaleRange kAngle[] = {{0.0, 360.0, 45.0, nullptr, 1, 1}};
constexpr structScaleRange kFrequency[] = {Frequency(25600), Frequency(12800), Frequency(6400),
                                           Frequency(3200),  Frequency(1600),  Frequency(800),
                                           Frequency(400),   Frequency(200),   Frequency(100)};

}  // namespace

// Stops at index 15, the range 0..0.01; the three narrower records of the table are left to the
// fine list.
const structScaleRange* const g_ScaleRanges1000[] = {
    &kR1000[0],  &kR1000[1],  &kR1000[2],  &kR1000[3],  &kR1000[4],  &kR1000[5],
    &kR1000[6],  &kR1000[7],  &kR1000[8],  &kR1000[9],  &kR1000[10], &kR1000[11],
    &kR1000[12], &kR1000[13], &kR1000[14], &kR1000[15], nullptr};
// Indices 0 to 15 point at the very records of the list above, so an index from there stays valid
// here with the same range; 16 to 18 add 0.005, 0.002 and 0.001.
const structScaleRange* const g_ScaleRanges1000Fine[] = {
    &kR1000[0],  &kR1000[1],  &kR1000[2],  &kR1000[3],  &kR1000[4],  &kR1000[5],  &kR1000[6],
    &kR1000[7],  &kR1000[8],  &kR1000[9],  &kR1000[10], &kR1000[11], &kR1000[12], &kR1000[13],
    &kR1000[14], &kR1000[15], &kR1000[16], &kR1000[17], &kR1000[18], nullptr};
const structScaleRange* const g_ScaleRangesSymmetric500[] = {
    &kSymmetric[0],  &kSymmetric[1],  &kSymmetric[2],  &kSymmetric[3],  &kSymmetric[4],  &kSymmetric[5],
    &kSymmetric[6],  &kSymmetric[7],  &kSymmetric[8],  &kSymmetric[9],  &kSymmetric[10], &kSymmetric[11],
    &kSymmetric[12], &kSymmetric[13], &kSymmetric[14], &kSymmetric[15], nullptr};
// Ends at index 15 with 0..0.1. An index here is not interchangeable with the lists from 1000:
// index 3 means 1000 here and 100 there.
const structScaleRange* const g_ScaleRanges10000[] = {
    &kR10000[0],  &kR10000[1],  &kR10000[2],  &kR10000[3],  &kR10000[4],  &kR10000[5],
    &kR10000[6],  &kR10000[7],  &kR10000[8],  &kR10000[9],  &kR10000[10], &kR10000[11],
    &kR10000[12], &kR10000[13], &kR10000[14], &kR10000[15], nullptr};
// Continues the list above with 0.05, 0.02 and 0.01 at indices 16 to 18.
const structScaleRange* const g_ScaleRanges10000Fine[] = {
    &kR10000[0],  &kR10000[1],  &kR10000[2],  &kR10000[3],  &kR10000[4],  &kR10000[5],  &kR10000[6],
    &kR10000[7],  &kR10000[8],  &kR10000[9],  &kR10000[10], &kR10000[11], &kR10000[12], &kR10000[13],
    &kR10000[14], &kR10000[15], &kR10000[16], &kR10000[17], &kR10000[18], nullptr};
const structScaleRange* const g_ScaleRanges50000[] = {&kR50000[0], &kR50000[1], &kR50000[2],
                                                      &kR50000[3], &kR50000[4], &kR50000[5],
                                                      &kR50000[6], &kR50000[7], nullptr};
const structScaleRange* const g_ScaleRanges500[] = {&kR500[0], &kR500[1], &kR500[2], &kR500[3],
                                                    &kR500[4], &kR500[5], &kR500[6], nullptr};
const structScaleRange* const g_ScaleRanges100Linear[] = {&kR100Linear[0], &kR100Linear[1], &kR100Linear[2],
                                                          &kR100Linear[3], &kR100Linear[4], &kR100Linear[5],
                                                          nullptr};
const structScaleRange* const g_ScaleRanges100[] = {&kR100[0], &kR100[1], &kR100[2],
                                                    &kR100[3], &kR100[4], nullptr};
const structScaleRange* const g_ScaleRangesAngle[] = {&kAngle[0], nullptr};
// The closing null must stay last, since the length is stored nowhere; index 9 yields that null,
// not a range.
const structScaleRange* const g_ScaleRangesFrequency[] = {
    &kFrequency[0], &kFrequency[1], &kFrequency[2], &kFrequency[3], &kFrequency[4],
    &kFrequency[5], &kFrequency[6], &kFrequency[7], &kFrequency[8], nullptr};
