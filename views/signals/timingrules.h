// The time-signal diagram's rules, without windows: the samples a diagram can draw, its ranges, the
// samples between two times, the "Expand graph." arithmetic, the value caption and the X title, and the
// results table's column widths of the view.
//
// A timing measurement is read through its kind object (not owned; it must outlive the call). The
// samples of a channel lie at t(i) = i x t(1), increasing from t(0) = 0.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"
#include "foundation/base/str.h"
#include "views/common/sectionrules.h"

// A value scale: start, end and step (0: automatic).
struct structValueScale {
  double start = 0.0;
  double end = 0.0;
  double step = 0.0;
};

// The view's diagrams: one per channel, stacked in one column: 2 for the two-channel device kind 'N',
// else 1.
int32_t TimingChannelCountGet(uint16_t deviceKind);

// The samples a timing diagram draws: the kind's count, with fewer than two samples, a sample interval
// t(1) that is not above 0 (an unknown sampling code gives 0) or not a number, or no kind: 0. A count
// below 0 counts as 0. With 0 the diagram has no points and draws nothing more.
int32_t TimingSampleCountGet(CRVXMeaTiming* mea);

// What the ranges of a timing diagram are made of.
struct structTimingRanges {
  int32_t count = 0;      // TimingSampleCountGet
  double interval = 0.0;  // t(1), the sample interval
  double xMinimum = 0.0;  // current X range: the first and the last sample time
  double xMaximum = 0.0;
  double wholeXMaximum = 0.0;  // the whole X range is 0 .. this (the last sample time)
  structValueScale xScale;     // 0 .. last time (end + 1 when they are equal), step 0
  double yMinimum = 0.0;       // the saved Y range: the channel's smallest and largest sample
  double yMaximum = 0.0;
  double yAbsolute = 0.0;  // the larger of |yMinimum| and |yMaximum|: the whole Y range is -A .. A
};

// The ranges of channel 0 or 1 into *out: 1; 0 (out cleared) without samples.
// The diagram then picks the symmetric range list's record for yAbsolute and applies it.
int32_t TimingRangesGet(CRVXMeaTiming* mea, int32_t channel, structTimingRanges* out);

// The number of samples whose time t satisfies from <= t < to, by binary search (the diagram's section
// queries: a section s spans [x(s), x(s) + step); from the start pass -HUGE_VAL as from, to the end
// HUGE_VAL as to). 0 without samples or when to lies before from.
int32_t TimingSamplesBetween(CRVXMeaTiming* mea, double from, double to);

// "Expand graph.": fits the Y scale to the samples in view and back. One object serves every timing
// diagram of the program (the saved scale is shared).
class CTimingExpand {
 public:
  // Results of On and Centre.
  enum enumResult : int32_t {
    eExpandNoSamples = 0,  // no sample lies in the visible X range: the Y scale is left unchanged
    eExpandDone = 1,
  };
  // Switched on: the current Y scale is saved, then the Y scale becomes the smallest .. largest value
  // of the channel's samples with xStart <= t <= xEnd (end + 1 when they are equal, step 0), centred on
  // them (Centre). The diagram clears its range list first. Sample 0 counts like every other: a scan
  // from sample 1 would leave the first sample, drawn in view, outside the fitted scale when it is the
  // largest or the smallest.
  int32_t On(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd, structValueScale* yScale);
  // The Y scale moved so that the samples in view lie in its middle; its span is kept.
  int32_t Centre(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd, structValueScale* yScale);
  // Switched off: the saved Y scale comes back exactly (the diagram gives back its range list).
  void Off(structValueScale* yScale) const;

  structValueScale saved;  // zero at first use

 private:
  // The smallest and largest value of the samples in view: 1; 0 when none is.
  static int32_t VisibleExtremes(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd,
                                 double* minimum, double* maximum);
};

// The value caption of a timing diagram into out (cut to its size): the quantity name of code 0
// "Acceleration", 1 "Velocity", 2 "Displacement" (another code: none), then its unit in brackets (0
// "[m/s2]", 1 "[mm/s]", 2 micro metres, 3 and others none); with typeName (not null or blank) a blank and
// the type's name in front; with span given (expanded) " {", the span with no decimals and "}" behind.
// Returns out's text.
const char* TimingValueCaptionBuild(CStr& out, int32_t quantity, const char* typeName, const double* span);

// The X axis title behind the zoom legend the title holds: a blank unless the title is blank, with two
// channels "Channel A" (channel 0) or "Channel B" and a blank, then "Time [s]". Returns the text.
const char* TimingXTitleAppend(CStr& title, int32_t channelCount, int32_t channel);

// The samples as text for the clipboard (the diagram toolbar's data copy): the line "Timing", then
// "#", "Time [s]", the channel name (empty with one channel, else "Channel A"), a blank and channel A's
// value caption (TimingValueCaptionBuild with neither type name nor span), with two channels also
// "Channel B", a blank and channel B's caption, separated by tabs; then one line per sample i (as
// TimingSampleCountGet counts them): i, its time and its value on channel A (with two channels also
// on channel B), tab-separated, numbers with 6 decimals. Every line ends with "\n"; the text grows as it
// needs and is never cut. Returns 1; 0 (out emptied) without a kind.
int32_t TimingSamplesTextBuild(CRVXMeaTiming* mea, int32_t channelCount, int32_t quantity, CStr& out);

// The cursor mode after a press of Space on a timing diagram (enumCursorMode of the diagram): the
// difference reading (1), with its reference at the cursor (*setReference 1), unless it is on already
// and reads no difference (|difference| below 1e-300): then the plain cursor (2, *setReference 0).
uint32_t TimingSpaceCursorMode(uint32_t mode, double difference, int32_t* setReference);

// The results table's value column widths of the timing view in the unit asked for (ColumnWidthInUnit):
// column 3 255, columns 4, 6, 7, 8 230, column 5 333 tenths of a millimetre; other columns -1 (the
// table's default).
int32_t TimingColumnWidthGet(int32_t column, int32_t unit, int32_t size, int32_t dpi);
