// The scale range lists of the measurement diagrams: the predefined Y ranges (and the spectrum
// diagram's X ranges) a diagram steps through instead of arbitrary numbers, so that it always shows
// round limits such as 0..200 or 0..0.5.
//
// A list is an array of pointers to range records, ordered from the widest range to the narrowest and
// ended by a null pointer. The lists are constant data: users take a list's address; nothing owns or
// frees them. Platform-free.
#pragma once

#include <cstdint>

struct structScaleRange {
  double minimum;
  double maximum;
  double step;
  const double* shared;  // null, except in the frequency span list (the span 5000.0)
  uint32_t flag;         // 0, except 1 in the angle list and the frequency span list
  uint32_t flag2;        // always 1
};

using ScaleRangeList = const structScaleRange* const*;

extern const structScaleRange* const g_ScaleRanges1000[];          // 1000 .. 0.01, 16 records
extern const structScaleRange* const g_ScaleRanges1000Fine[];      // 1000 .. 0.001, 19
extern const structScaleRange* const g_ScaleRangesSymmetric500[];  // -500..500 .. -0.005..0.005, 16
extern const structScaleRange* const g_ScaleRanges10000[];         // 10000 .. 0.1, 16
extern const structScaleRange* const g_ScaleRanges10000Fine[];     // 10000 .. 0.01, 19
extern const structScaleRange* const g_ScaleRanges50000[];         // 50000 .. 200, 8
extern const structScaleRange* const g_ScaleRanges500[];           // 500 .. 5, 7
extern const structScaleRange* const g_ScaleRanges100Linear[];     // 100, 80, .. 10, 6
extern const structScaleRange* const g_ScaleRanges100[];           // 100 .. 5, 5
extern const structScaleRange* const g_ScaleRangesAngle[];         // 0..360, 1
extern const structScaleRange* const g_ScaleRangesFrequency[];     // 25600 .. 100 halving, 9

// The global value the frequency span records point at.
extern const double g_ScaleRangeFrequencySpan;
