/*
 * Turns a long-time recording into what its diagrams need: which inputs get a diagram, how many
 * points, which axis ranges, which value kind comes next and which titles. The functions hold no
 * state between calls; they read the recording through its kind object and, where they take one,
 * accept a null pointer. Samples and names are read from series 0, while the times belong to the
 * recording as a whole.
 */
#include "views/signals/ltrrules.h"

#include <cmath>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "foundation/texts/texttable.h"

namespace {

// The recording's X values are kept to four decimals.
constexpr double kTolerance = 0.0001;

// The real times of a recording.
class CLTRTimes : public CXSequence {
 public:
  // Lets the shared search read the times one by one; the pointer is not checked here, so
  // LTRPointsBetween tests it first.
  explicit CLTRTimes(CRVXMeaLTR* mea) : m_mea(mea) {}
  int32_t XCountGet() override { return LTRPointCountGet(m_mea); }
  int32_t XGet(int32_t i, double* x) override { return m_mea->SampleTimeGet(i, x); }

 private:
  CRVXMeaLTR* m_mea;
};

}  // namespace

structLTRLayout LTRLayoutGet(uint8_t inputMask) {
  structLTRLayout layout;
  const int32_t a = inputMask & 1, b = (inputMask >> 1) & 1;
  layout.count = a + b;
  // For 0xFE a is 0 and b is 1, so the only diagram takes input 1; with two diagrams the defaults
  // 0 and 1 already fit.
  if (layout.count == 1) layout.inputs[0] = b ? 1 : 0;
  return layout;
}

structLTRLayout LTRLayoutOf(CRVXMeaLTR* mea) {
  if (!mea) return structLTRLayout();
  return LTRLayoutGet(mea->SeriesInputMaskGet(kLTRSeries));
}

int32_t LTRPointCountGet(CRVXMeaLTR* mea) {
  if (!mea) return 0;
  const int32_t n = mea->SampleCountGet();
  return n < 0 ? 0 : n;
}

int32_t LTRChartPointCountGet(CRVXMeaLTR* mea, int32_t input, int32_t valueKind) {
  if (!mea) return -1;
  if (valueKind < 0 || valueKind >= kLTRValueNone || input < 0 || input > 2) return 0;
  return LTRPointCountGet(mea);
}

int32_t LTRRangesGet(CRVXMeaLTR* mea, int32_t input, int32_t valueKind, structLTRRanges* out) {
  if (!mea || !out) return eLTRRangesNone;
  const int32_t n = LTRPointCountGet(mea);
  if (n < 1) return eLTRRangesNone;
  // Starts from the caller's values, so that storing the X part leaves the caller's Y range as it
  // was should a sample prove unreadable.
  structLTRRanges r = *out;
  double x0 = 0.0;
  if (mea->SampleTimeGet(0, &x0) < 1) return eLTRXUnreadable;
  double low = x0, high = x0;
  for (int32_t i = 1; i < n; ++i) {
    double x = 0.0;
    if (mea->SampleTimeGet(i, &x) < 1) return eLTRXUnreadable;
    if (x < low) low = x;
    if (x > high) high = x;
  }
  r.count = n;
  r.xMinimum = low;
  r.xMaximum = high;
  // Divided by the count, not by the gaps: 40 points from 0 to 97.5 s give 2.4375. The check above
  // keeps n at 1 or more.
  r.xStep = (high - low) / n;
  *out = r;
  // Starting at 0 keeps 0 in the range: values from 3 to 21 give 0 to 21, values from -4 to -1
  // give -4 to 0.
  double yLow = 0.0, yHigh = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    double y = 0.0;
    if (mea->SeriesSampleGet(i, input, valueKind, &y, kLTRSeries) < 1) return eLTRValueUnreadable;
    if (y < yLow) yLow = y;
    if (y > yHigh) yHigh = y;
  }
  out->yMinimum = yLow;
  out->yMaximum = yHigh;
  return eLTRRangesDone;
}

int32_t LTRPointsBetween(CRVXMeaLTR* mea, double lo, double hi, int32_t includeEnd) {
  if (!mea) return kCountNoSource;
  CLTRTimes times(mea);
  return XCountBetween(times, lo, hi, includeEnd, kTolerance, 1);
}

int32_t LTRValueKindNext(CRVXMeaLTR* mea, int32_t valueKind) {
  if (!mea) return kLTRValueNone;
  return mea->SeriesValueNextGet(valueKind, kLTRSeries);
}

int32_t LTRRangeListOf(int32_t sourceType) {
  switch (sourceType) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeVD:
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      return eLTRRangeList1000;
    case kMeaTypeDisplacement:
      return eLTRRangeList10000;
    case kMeaTypeCavitation:
      return eLTRRangeList50000;
    case kMeaTypeKurtosis:
      return eLTRRangeList100;
    default:
      return eLTRRangeListNone;
  }
}

uint32_t LTRRangesSync(int32_t* index0, int32_t* index1) {
  if (!index0 || !index1) return 0;
  int32_t indices[2] = {*index0, *index1};
  uint32_t changed = 0;
  // Indices 6 and 2 both become 2 and changed is 1, as only the first moved.
  RangeIndicesShare(indices, 2, &changed);
  *index0 = indices[0];
  *index1 = indices[1];
  return changed;
}

const char* LTRYTitleBuild(CStr& title, CRVXMeaLTR* mea, int32_t valueKind, int32_t input) {
  if (!title.text) return "";
  title.BufferClear(0);
  const int32_t type = mea ? mea->SeriesTypeGet(kLTRSeries) : kMeaTypeNone;
  title.TextCopy(MeaTypeLTRAllowed(type) ? MeaTypeName(type) : AppText(eTextNone));
  const char* name = mea ? mea->SeriesValueNameGet(valueKind, kLTRSeries) : "";
  const char* unit = mea ? mea->SeriesValueUnitGet(valueKind, kLTRSeries) : nullptr;
  if (!TextIsBlank(name) && unit) {
    title.TextAppendInPlace(" ");
    title.TextAppendInPlace(name);
    title.UnitAppend(unit, kSIPrefixNone);
  } else {
    if (!title.TextIsBlank()) title.TextAppendInPlace(" ");
    title.TextAppendInPlace(AppText(eTextNone));
  }
  // Relies on the captions for inputs 0, 1 and 2 being consecutive texts from eTextInputsFirst on.
  const char* caption = (input >= 0 && input <= 2) ? AppText(eTextInputsFirst + input) : AppText(eTextNone);
  if (!title.TextIsBlank()) title.TextAppendInPlace(" ");
  title.TextAppendInPlace(caption);
  return title.text;
}

// Unlike the Y title this keeps the text it is given, so a second call on the same text would add
// the title again.
const char* LTRXTitleAppend(CStr& title) {
  if (!title.text) return "";
  if (!title.TextIsBlank()) title.TextAppendInPlace(" ");
  title.TextAppendInPlace(AppText(eTextLTRRealTime));
  title.UnitAppend("s", kSIPrefixNone);
  return title.text;
}
