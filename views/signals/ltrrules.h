// The long-time recording diagrams' rules, without windows: the diagrams of the recorded inputs, the
// points a diagram draws, its ranges, the points between two times, the value-kind step of the
// "Switching diagrams" command, the shared Y range of two diagrams, the range list of the source type
// and the titles.
//
// The recording is read through its kind object (not owned; it must outlive the call); the view uses
// series 0 of it. X values are seconds of real time, increasing.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"
#include "foundation/base/str.h"
#include "views/common/sectionrules.h"

// The series the view shows.
constexpr int32_t kLTRSeries = 0;
// The value kind of a diagram before any is chosen (the source offers none).
constexpr int32_t kLTRValueNone = 5;

// The diagrams of the recorded inputs, stacked in one column. Only bits 0 (input A) and 1 (input B) of
// the series' input mask stand for inputs; the other bits are ignored, so there are never more than
// two diagrams. Two: diagram 0 input A, diagram 1 input B; one: input B when bit 1 is set, else A.
struct structLTRLayout {
  int32_t count = 0;
  int32_t inputs[2] = {0, 1};
};
structLTRLayout LTRLayoutGet(uint8_t inputMask);
// The layout of the recording's series 0; count 0 without a kind.
structLTRLayout LTRLayoutOf(CRVXMeaLTR* mea);

// The recording's point count; a count field below 0 (it is a signed 16-bit field) counts as 0; 0
// without a kind.
int32_t LTRPointCountGet(CRVXMeaLTR* mea);

// The chart's point count: -1 without a kind; the point count for a value kind below 5 and an input
// below 3; else 0.
int32_t LTRChartPointCountGet(CRVXMeaLTR* mea, int32_t input, int32_t valueKind);

// Results of LTRRangesGet.
enum enumLTRRanges : int32_t {
  eLTRRangesDone = 1,
  eLTRRangesNone = 0,        // no kind, or no points
  eLTRXUnreadable = -1,      // nothing stored
  eLTRValueUnreadable = -2,  // the X part is stored, the Y part is not
};
struct structLTRRanges {
  int32_t count = 0;
  double xMinimum = 0.0;  // current X range; the whole X range is 0 .. xMaximum
  double xMaximum = 0.0;
  double xStep = 0.0;     // (xMaximum - xMinimum) / count
  double yMinimum = 0.0;  // the saved and the whole Y data range; both start from 0, so that the range
  double yMaximum = 0.0;  // always holds 0
};
// The ranges of one diagram (input, value kind) into *out.
int32_t LTRRangesGet(CRVXMeaLTR* mea, int32_t input, int32_t valueKind, structLTRRanges* out);

// The number of points with lo <= x <= hi (includeEnd) or lo <= x < hi, compared to four decimals (a
// difference below 0.0001 counts as equal), by binary search; kCountNoSource without a kind; -1 - i
// when x(i) cannot be read. From the start: -HUGE_VAL as lo; to the end: HUGE_VAL as hi.
int32_t LTRPointsBetween(CRVXMeaLTR* mea, double lo, double hi, int32_t includeEnd);

// The value kind after valueKind that the source offers (command 34, and the first one from 5): RMS,
// P-K, P-P and RMS again on a velocity source; a source of one kind (kurtosis, cavitation) keeps it; 5
// when it offers none or without a kind.
int32_t LTRValueKindNext(CRVXMeaLTR* mea, int32_t valueKind);

// The Y range list a diagram uses for its source type.
enum enumLTRRangeList : int32_t {
  eLTRRangeListNone = 0,
  eLTRRangeList1000 = 1,   // source types 0, 1, 3, 11, 12
  eLTRRangeList10000 = 2,  // 2
  eLTRRangeList50000 = 3,  // 10
  eLTRRangeList100 = 4,    // 13
};
int32_t LTRRangeListOf(int32_t sourceType);

// Two diagrams show the wider of their two ranges: the current range indices (lists from the widest
// range to the narrowest) both become the smaller one. Returns the bit of each diagram whose index
// changed (1 diagram 0, 2 diagram 1); the diagram then applies its new index.
uint32_t LTRRangesSync(int32_t* index0, int32_t* index1);

// The work text of the Y title: the source type's name when it may be recorded ("(None)" otherwise),
// then the value kind's name with its unit in brackets ("(None)" without a name), then the input
// caption ("Input A", "Input B", "Inputs A & B" for 2, else "(None)"), separated by blanks. Replaces the
// text; returns it. The diagram puts the range legend in front.
const char* LTRYTitleBuild(CStr& title, CRVXMeaLTR* mea, int32_t valueKind, int32_t input);
// The X title behind the zoom legend the title holds: a blank unless blank, "Real time [s]".
const char* LTRXTitleAppend(CStr& title);
