/*
 * Turns the points of a recorded run into what a coasting diagram shows: layout, component values,
 * axis ranges, point counts and texts. No state is kept between calls; where a run is needed, its
 * points are read anew through the kind object. CoastingPointValueGet passes one complex value
 * through ComponentValue, and CoastingRangesGet does so for every point while it collects the
 * extremes. The ascending flag it finds is meant for the later calls of CoastingPointsBetween.
 * Speeds stay in revolutions per second and are multiplied by 60 only when a section text is
 * written.
 */
#include "views/signals/coastingrules.h"

#include <cmath>

#include "domain/database/valuetexts.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

// Far below the rounding step of ordinary speeds; in CoastingXRangeFromZero it keeps a start such
// as -1e-301 from counting as below 0.
constexpr double kTolerance = 1e-300;
constexpr double kPi = 3.14159265358979323846;

// The speeds of a run.
class CCoastingSpeeds : public CXSequence {
 public:
  // Presents the run as the sequence that XSequenceAscending and XCountBetween take. The pointer
  // is not checked here, so callers rule out null first.
  explicit CCoastingSpeeds(CRVXMeaCoasting* mea) : m_mea(mea) {}
  int32_t XCountGet() override {
    const int32_t n = m_mea->PointCountGet();
    // A negative count is taken as an empty run, so CoastingRangesGet answers eCoastingNoPoints in
    // both cases.
    return n < 0 ? 0 : n;
  }
  int32_t XGet(int32_t i, double* x) override { return m_mea->PointSpeedGet(i, x); }

 private:
  CRVXMeaCoasting* m_mea;
};

}  // namespace

structCoastingLayout CoastingLayoutGet(int32_t inputA, int32_t inputB) {
  structCoastingLayout layout;
  using D = structCoastingLayout::structDiagram;
  if (inputA && inputB) {
    layout.count = 4;
    layout.diagrams[0] = D{0, eCoastingPhase, 0};
    layout.diagrams[1] = D{1, eCoastingPhase, 0};
    layout.diagrams[2] = D{0, eCoastingAmplitude, 2};
    layout.diagrams[3] = D{1, eCoastingAmplitude, 2};
  } else if (inputA || inputB) {
    const int32_t input = inputA ? 0 : 1;
    layout.count = 2;
    layout.selection = input;
    layout.diagrams[0] = D{input, eCoastingPhase, 0};
    layout.diagrams[1] = D{input, eCoastingAmplitude, 2};
  }
  layout.columns = layout.count / 2;
  return layout;
}

uint32_t CoastingAmplitudeRangesSync(const structCoastingLayout& layout, int32_t (&indices)[4],
                                     int32_t diagram) {
  if (layout.count != 4) return 0;
  // Only the amplitude diagrams take part.
  int32_t amplitude[4];
  // Maps the packed position back to the layout position: with four diagrams it holds 2 and 3.
  int32_t where[4];
  int32_t n = 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (layout.diagrams[i].component != eCoastingAmplitude) continue;
    amplitude[n] = indices[i];
    where[n++] = i;
  }
  int32_t target = -1;
  // A smaller index means a wider range. Negative indices are passed over, and the target stays -1
  // when no amplitude diagram has a list.
  if (diagram < 0) {
    for (int32_t k = 0; k < n; ++k)
      if (amplitude[k] >= 0 && (target < 0 || amplitude[k] < target)) target = amplitude[k];
  } else if (diagram < 4 && layout.diagrams[diagram].component == eCoastingAmplitude) {
    target = indices[diagram];
  }
  // The bits returned here count packed positions and must be translated: indices 5 and 3 with
  // target 3 give bit 0, which is reported as 1 << 2 = 4.
  const uint32_t widened = RangeIndicesWiden(amplitude, n, target);
  uint32_t changed = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (!(widened & (1u << k))) continue;
    indices[where[k]] = amplitude[k];
    changed |= 1u << where[k];
  }
  return changed;
}

double ComponentValue(int32_t component, double re, double im) {
  if (component == eCoastingAmplitude) return std::sqrt(re * re + im * im);
  if (component == eCoastingPhase) {
    const double degrees = std::atan2(im, re) * 180.0 / kPi;
    // atan2 gives -180 .. 180, so -20 becomes 340. A tiny negative angle can round to exactly 360.
    return degrees < 0 ? degrees + 360.0 : degrees;
  }
  return 0.0;
}

const char* CoastingUnitText(int32_t quantity, CStr& text) {
  switch (quantity) {
    case 0:
      text.UnitAppend("m/s2", 5);
      break;
    case 1:
      text.UnitAppend("m/s", 5);
      break;
    case 2:
      text.UnitAppend("m", 4);
      break;
    default:
      break;
  }
  return text.text ? text.text : "";
}

int32_t CoastingPointValueGet(CRVXMeaCoasting* mea, int32_t i, int32_t input, int32_t harmonic,
                              int32_t component, double* out) {
  if (!mea) return eCoastingNoMeasurement;
  double re = 0.0, im = 0.0;
  const int32_t got = mea->PointValueGet(i, input, harmonic, &re, &im);
  if (got < 1) return got;
  if (out) *out = ComponentValue(component, re, im);
  return 1;
}

int32_t CoastingRangesGet(CRVXMeaCoasting* mea, int32_t input, int32_t harmonic, int32_t component,
                          structCoastingRanges* out) {
  if (!mea || !out) return eCoastingNoMeasurement;
  CCoastingSpeeds speeds(mea);
  const int32_t n = speeds.XCountGet();
  if (n < 1) return eCoastingNoPoints;
  structCoastingRanges r;
  r.count = n;
  for (int32_t i = 0; i < n; ++i) {
    double speed = 0.0, value = 0.0;
    if (speeds.XGet(i, &speed) < 1) return eCoastingSpeedUnreadable;
    if (CoastingPointValueGet(mea, i, input, harmonic, component, &value) < 1)
      return eCoastingValueUnreadable;
    // The first point seeds all four extremes; otherwise the initial 0 would remain the minimum of
    // a run from 20 to 50.
    if (i == 0 || speed < r.xMinimum) r.xMinimum = speed;
    if (i == 0 || speed > r.xMaximum) r.xMaximum = speed;
    if (i == 0 || value < r.yMinimum) r.yMinimum = value;
    if (i == 0 || value > r.yMaximum) r.yMaximum = value;
  }
  // Divided by the count and not by the gaps, so a single point gives 0 instead of a division by
  // zero.
  r.spacing = (r.xMaximum - r.xMinimum) / n;
  if (component == eCoastingPhase) r.yMaximum = 360.0;
  r.ascending = XSequenceAscending(speeds, kTolerance) == 1;
  *out = r;
  return eCoastingRangesDone;
}

int32_t CoastingPointsBetween(CRVXMeaCoasting* mea, double lo, double hi, int32_t ascending) {
  if (!mea) return kCountNoSource;
  CCoastingSpeeds speeds(mea);
  return XCountBetween(speeds, lo, hi, 1, kTolerance, ascending);
}

const char* CoastingSectionText(double speed, int32_t decimals, CStr& text) {
  if (!text.text) return "";
  text.NumberFormat(speed * 60.0, 0, decimals, nullptr);
  return text.text;
}

int32_t CoastingXRangeFromZero(double* start, double* end) {
  // A NaN start fails the comparison and leaves the range alone. The end moves first, while the
  // old start is still there: -5 .. 20 becomes 0 .. 25.
  if (!start || !end || !(*start <= -kTolerance)) return 0;
  *end -= *start;
  *start = 0.0;
  return 1;
}

const char* CoastingYTitleBuild(CStr& title, int32_t input, int32_t component, int32_t harmonic,
                                int32_t order, int32_t quantity) {
  if (!title.text) return "";
  CStr work(title.size);
  if (component == eCoastingAmplitude) {
    CStr name(64);
    work.TextCopy(CoastingParamText(0, quantity, name));
    // Appends to the name just copied, so the name has to come first.
    CoastingUnitText(quantity, work);
  } else {
    work.TextCopy(AppText(eTextPhase));
    work.UnitAppend("deg", kSIPrefixNone);
  }
  work.TextAppendInPlace(" ");
  if (harmonic == eCoastingNthHarmonic) {
    work.FormatAppend("%i", order);
  } else {
    work.TextAppendInPlace("1");
  }
  work.TextAppendInPlace("X");
  title.BufferClear(0);
  title.TextCopy(AppText(eTextCoastingInput));
  title.TextAppendInPlace(" ");
  // Relies on the two letter texts being neighbours in the text table; any input other than 0 gets
  // the second.
  title.TextAppendInPlace(AppText(eTextInputLetterFirst + (input == 0 ? 0 : 1)));
  title.TextAppendInPlace(", ");
  title.TextAppendInPlace(work.text);
  return title.text;
}

const char* CoastingXTitleAppend(CStr& title) {
  if (!title.text) return "";
  if (!title.TextIsBlank()) title.TextAppendInPlace(" ");
  title.TextAppendInPlace(AppText(eTextCoastingSpeed));
  title.UnitAppend(AppText(eTextCoastingRPM), kSIPrefixNone);
  return title.text;
}

int32_t CoastingColumnWidthGet(int32_t column, int32_t unit, int32_t size, int32_t dpi) {
  static const int32_t kWidths[kValueColumnCount] = {-1, -1, -1, 255, 230, 230, 333, 230, 230};
  return ColumnWidthOf(kWidths, column, unit, size, dpi);
}
