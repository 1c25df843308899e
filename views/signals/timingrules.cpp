/*
 * Works out what a timing diagram shows from the measurement alone, with no window involved.
 * TimingSampleCountGet is the gate: ranges, searches and clipboard rows take their count from it,
 * so a kind without a usable interval yields no samples in any of them. Searches hand the sample
 * times to XCountBetween through CTimingTimes. CTimingExpand keeps the Y scale found by On until
 * Off gives it back, so On has to come first. The remaining functions build captions and text and
 * choose cursor modes and column widths.
 */
#include "views/signals/timingrules.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

// Differences below this count as none, as everywhere in the diagrams.
constexpr double kTolerance = 1e-300;

constexpr int32_t kQuantityCount = 3;
// Units of the quantities 0..2 and their prefixes (m/s2 as it is, mm/s, micro metres).
const char* const kQuantityUnits[kQuantityCount] = {"m/s2", "m/s", "m"};
const int32_t kQuantityPrefixes[kQuantityCount] = {kSIPrefixNone, 5, 4};

// The sample times of a timing measurement.
class CTimingTimes : public CXSequence {
 public:
  // The count comes from TimingSampleCountGet, which is 0 for a null kind, so a null pointer may
  // be held here: there is no valid index to read it with.
  CTimingTimes(CRVXMeaTiming* mea, int32_t count) : m_mea(mea), m_count(count) {}
  int32_t XCountGet() override { return m_count; }
  int32_t XGet(int32_t i, double* x) override {
    *x = m_mea->SampleTimeGet(i);
    return 1;
  }

 private:
  CRVXMeaTiming* m_mea;
  int32_t m_count;
};

// A scale from minimum to maximum, one wider when they are equal, step 0.
structValueScale ScaleOf(double minimum, double maximum) {
  structValueScale scale;
  scale.start = minimum;
  scale.end = std::fabs(maximum - minimum) < kTolerance ? maximum + 1.0 : maximum;
  return scale;
}

}  // namespace

int32_t TimingChannelCountGet(uint16_t deviceKind) {
  return deviceKind == 'N' ? 2 : 1;
}

int32_t TimingSampleCountGet(CRVXMeaTiming* mea) {
  if (!mea) return 0;
  const int32_t n = mea->SampleCountGet();
  if (n < 2) return 0;
  // The times are multiples of t(1), so testing this one is enough. The comparison below is
  // negated because a NaN fails every comparison; isfinite then turns away infinity as well.
  const double interval = mea->SampleTimeGet(1);
  // Not above 0, or not a number: no interval to divide by.
  if (!(interval > 0.0) || !std::isfinite(interval)) return 0;
  return n;
}

int32_t TimingRangesGet(CRVXMeaTiming* mea, int32_t channel, structTimingRanges* out) {
  if (!out) return 0;
  *out = structTimingRanges();
  const int32_t n = TimingSampleCountGet(mea);
  if (n < 1) return 0;
  out->count = n;
  out->interval = mea->SampleTimeGet(1);
  out->xMinimum = mea->SampleTimeGet(0);
  out->xMaximum = mea->SampleTimeGet(n - 1);
  out->wholeXMaximum = out->xMaximum;
  out->xScale = ScaleOf(0.0, out->xMaximum);
  // Starting from sample 0 rather than from 0.0 keeps zero out of the extremes when no sample is
  // zero.
  double low = mea->SampleGet(0, channel), high = low;
  for (int32_t i = 1; i < n; ++i) {
    const double v = mea->SampleGet(i, channel);
    if (v < low) low = v;
    if (v > high) high = v;
  }
  out->yMinimum = low;
  out->yMaximum = high;
  out->yAbsolute = std::fmax(std::fabs(low), std::fabs(high));
  return 1;
}

int32_t TimingSamplesBetween(CRVXMeaTiming* mea, double from, double to) {
  CTimingTimes times(mea, TimingSampleCountGet(mea));
  // The 0 leaves the end out, so a sample on the border of two sections counts in the second only.
  // VisibleExtremes passes 1 instead, as the right edge of the view belongs to it.
  return XCountBetween(times, from, to, 0, kTolerance, 1);
}

// Finds the samples in view by two searches and scans just those. The number of samples before
// xStart is also the index of the first one in view: with 10 before and 1 inside, only sample 10
// is read. The outputs are written on success alone.
int32_t CTimingExpand::VisibleExtremes(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd,
                                       double* minimum, double* maximum) {
  const int32_t n = TimingSampleCountGet(mea);
  CTimingTimes times(mea, n);
  // The samples in view run from the first not before xStart.
  const int32_t before = XCountBetween(times, -HUGE_VAL, xStart, 0, kTolerance, 1);
  const int32_t inside = XCountBetween(times, xStart, xEnd, 1, kTolerance, 1);
  if (before < 0 || inside < 1) return 0;
  double low = mea->SampleGet(before, channel), high = low;
  for (int32_t i = before + 1; i < before + inside; ++i) {
    const double v = mea->SampleGet(i, channel);
    if (v < low) low = v;
    if (v > high) high = v;
  }
  *minimum = low;
  *maximum = high;
  return 1;
}

int32_t CTimingExpand::On(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd,
                          structValueScale* yScale) {
  if (!yScale) return eExpandNoSamples;
  // Saved before the search, so Off gives this scale back even when no sample is in view.
  saved = *yScale;
  double low = 0.0, high = 0.0;
  if (!VisibleExtremes(mea, channel, xStart, xEnd, &low, &high)) return eExpandNoSamples;
  *yScale = ScaleOf(low, high);
  // Centre changes nothing when the samples differ, as the scale already fits them. It matters for
  // equal samples: a lone value 5 gives 5 .. 6 from ScaleOf, which is moved to 4.5 .. 5.5.
  return Centre(mea, channel, xStart, xEnd, yScale);
}

int32_t CTimingExpand::Centre(CRVXMeaTiming* mea, int32_t channel, double xStart, double xEnd,
                              structValueScale* yScale) {
  double low = 0.0, high = 0.0;
  if (!yScale || !VisibleExtremes(mea, channel, xStart, xEnd, &low, &high)) return eExpandNoSamples;
  // The distance between the starts plus half the difference of the spans is the distance between
  // the two middles. Samples 2 .. 4 on a scale 0 .. 10 give 2 + (2 - 10) / 2 = -2, so the scale
  // becomes -2 .. 8 around 3.
  const double shift = (low - yScale->start) + ((high - low) - (yScale->end - yScale->start)) * 0.5;
  yScale->start += shift;
  yScale->end += shift;
  return eExpandDone;
}

void CTimingExpand::Off(structValueScale* yScale) const {
  if (yScale) *yScale = saved;
}

const char* TimingValueCaptionBuild(CStr& out, int32_t quantity, const char* typeName, const double* span) {
  if (!out.text) return "";
  out.BufferClear(0);
  if (quantity >= 0 && quantity < kQuantityCount) {
    out.TextCopy(AppText(eTextQuantityFirst + quantity));
    out.UnitAppend(kQuantityUnits[quantity], kQuantityPrefixes[quantity]);
  }
  // Both pieces are inserted at position 0, so the blank has to go in before the name to end up
  // behind it.
  if (typeName && !TextIsBlank(typeName)) {
    // Each piece only when the whole of it has room.
    if (out.TextLength() + 1 < out.size) out.TextInsert(0, " ", -1, -1);
    if (out.TextLength() + TextLength(typeName) < out.size) out.TextInsert(0, typeName, -1, -1);
  }
  if (span) {
    CStr number(64);
    number.NumberFormat(*span, 0, 0, nullptr);
    out.TextAppendInPlace(" {");
    out.TextAppendInPlace(number.text);
    out.TextAppendInPlace("}");
  }
  return out.text;
}

const char* TimingXTitleAppend(CStr& title, int32_t channelCount, int32_t channel) {
  if (!title.text) return "";
  if (!title.TextIsBlank()) title.TextAppendInPlace(" ");
  if (channelCount == 2) {
    title.TextAppendInPlace(AppText(eTextChannelFirst + (channel == 0 ? 0 : 1)));
    title.TextAppendInPlace(" ");
  }
  title.TextAppendInPlace(AppText(eTextTimeSeconds));
  return title.text;
}

int32_t TimingSamplesTextBuild(CRVXMeaTiming* mea, int32_t channelCount, int32_t quantity, CStr& out) {
  out.TextSet("");
  if (!mea) return 0;
  const bool two = channelCount == 2;
  // Built whole and set once: appending line by line to the text would measure it at every line.
  std::string text;
  char line[256];
  CStr caption(128);
  TimingValueCaptionBuild(caption, quantity, nullptr, nullptr);
  std::snprintf(line, sizeof line, "%s\n#\t%s\t%s %s", AppText(eTextMeaTypeTiming), AppText(eTextTimeSeconds),
                two ? AppText(eTextChannelFirst) : "", caption.text);
  text += line;
  if (two) {
    std::snprintf(line, sizeof line, "\t%s %s", AppText(eTextChannelFirst + 1), caption.text);
    text += line;
  }
  text += "\n";
  const int32_t n = TimingSampleCountGet(mea);
  // With no usable interval there are no rows, but the header stays and the result is still 1.
  for (int32_t i = 0; i < n; ++i) {
    if (two) {
      std::snprintf(line, sizeof line, "%i\t%f\t%f\t%f\n", i, mea->SampleTimeGet(i), mea->SampleGet(i, 0),
                    mea->SampleGet(i, 1));
    } else {
      std::snprintf(line, sizeof line, "%i\t%f\t%f\n", i, mea->SampleTimeGet(i), mea->SampleGet(i, 0));
    }
    text += line;
  }
  out.TextSet(text.c_str());
  return 1;
}

uint32_t TimingSpaceCursorMode(uint32_t mode, double difference, int32_t* setReference) {
  // These must stay equal to the diagram's eCursorDifference and eCursorPlain, as the caller
  // passes its cursorMode in and uses the result as one.
  constexpr uint32_t kDifference = 1, kPlain = 2;
  const bool off = mode == kDifference && std::fabs(difference) < kTolerance;
  if (setReference) *setReference = off ? 0 : 1;
  return off ? kPlain : kDifference;
}

int32_t TimingColumnWidthGet(int32_t column, int32_t unit, int32_t size, int32_t dpi) {
  static const int32_t kWidths[kValueColumnCount] = {-1, -1, -1, 255, 230, 333, 230, 230, 230};
  return ColumnWidthOf(kWidths, column, unit, size, dpi);
}
