// The scale range lists of the measurement diagrams and the date and time texts shared by the views.
//
// A range list is an array of pointers to range records, widest range first, ended by a null pointer.
// The diagrams step their Y scale (the spectrum diagram its X scale) through one list. The lists are
// constant data: nothing changes them, nothing frees them.
//
// g_MeaDateText and g_MeaTimeText: the results table, its clipboard copy and the trend diagram copy a
// date (time) into them and ask for the text, so that every date and time of the views is written the
// same way ("2024-05-01", "10:20:30"). The text stays valid until the next use. One thread.
#pragma once

#include <cstdint>

#include "foundation/base/datetime.h"

struct structScaleRange {
  double minimum;
  double maximum;
  double step;
  const double* shared;  // the frequency span list's shared 5000.0; null elsewhere
  uint32_t flag;         // 1 in the angle and the frequency span lists, else 0
  uint32_t flagUsed;     // always 1
};

using ScaleRangeList = const structScaleRange* const*;

extern const structScaleRange* const g_ScaleRanges1000[];
extern const structScaleRange* const g_ScaleRanges1000Fine[];
extern const structScaleRange* const g_ScaleRangesSymmetric500[];
extern const structScaleRange* const g_ScaleRanges10000[];
extern const structScaleRange* const g_ScaleRanges10000Fine[];
extern const structScaleRange* const g_ScaleRanges50000[];
extern const structScaleRange* const g_ScaleRanges500[];
extern const structScaleRange* const g_ScaleRanges100Linear[];
extern const structScaleRange* const g_ScaleRanges100[];
extern const structScaleRange* const g_ScaleRangesAngle[];
extern const structScaleRange* const g_ScaleRangesFrequency[];

// The records of a list before its end; 0 for null.
int32_t ScaleRangeCount(ScaleRangeList list);

extern CDateText g_MeaDateText;
extern CTimeText g_MeaTimeText;

// The name of a date format (0 "yyyy-mm-dd", 1 "dd-mm-yyyy", 2 "mm-dd-yyyy"; "" from 3 on) and of a
// time format (0 "hh:mm:ss"; "" otherwise), as the views and their clipboard texts show them (the
// English names, the first of each pair).
const char* MeaDateFormatName(int32_t format);
const char* MeaTimeFormatName(int32_t format);
