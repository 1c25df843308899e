/*
 * Computes the axes, labels, level lines and predicted dates of a trend diagram; no function here
 * keeps state between calls. Time is held as seconds from an origin date-time, and an origin
 * without a valid date is replaced by the zero date-time, so functions given the same origin agree
 * on what a number of seconds means. TrendXSetup fills the X range that TrendXStepFit reads, and
 * both take their steps from AxisStepRange. TrendPredict turns the crossings of a valid fit into
 * dates; its end can be passed to TrendXSetup as predictedEnd, and TrendSuffixAppend writes the
 * dates as text.
 */
#include "views/common/scalartrend.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "foundation/base/numeric.h"

namespace {

// Magnitudes below this count as zero: such a level is treated as not set, and such a modulus is
// not divided by.
constexpr double kTiny = 1e-300;

// A copy of the date-time when its date is valid; the zero date-time otherwise.
CDateTime ValidOrZero(const CDateTime& in) {
  CDateTime out{};
  // The reset gives the zero date-time whatever a failed copy left in out.
  if (DateTimeCopy(in, out) != kDateTimeCopyDone) out = CDateTime{};
  return out;
}

double SecondsFrom(const CDateTime& origin, const CDateTime& at) {
  return static_cast<double>(origin.SecondsTo(at));
}

// at moved by seconds (which may be negative): whole days through the date, the rest through the time.
CDateTime Moved(const CDateTime& at, int64_t seconds) {
  CDateTime out = at;
  // Division truncates toward zero, so both parts keep the sign of seconds: -90000 gives -1 day
  // and -3600 s. At 00:30 that rest crosses midnight, the carry is -1 and the date moves by -2
  // days.
  const int64_t days = seconds / 86400;
  const int32_t carry = out.time.SecondsAdd(static_cast<int32_t>(seconds % 86400));
  const int64_t total = days + carry;
  if (total != 0) out.date.DaysAdd(static_cast<int32_t>(total));
  return out;
}

// Seconds as a whole number, held to what any two dates can be apart.
int64_t WholeSeconds(double seconds) {
  constexpr double kLimit = 4.0e12;
  // The negated tests also catch NaN, which ends at the lower limit; casting NaN or an
  // out-of-range double to int64_t is undefined. The limit is about 46 million days, so the day
  // count in Moved fits int32_t.
  if (!(seconds > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (!(seconds < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(seconds);
}

// The nice time step of the axis from a to b in parts, with its whole steps counted from a rounded down
// to the step (second, half hour, hour, half day or day): *first the last whole step not after a, *last
// the last not after b, both in seconds from origin.
double AxisStepRange(const CDateTime& origin, const CDateTime& a, const CDateTime& b, int32_t parts,
                     double* first, double* last) {
  CDateTime tick{};
  // parts is a local copy, so a change made through the pointer does not reach the caller. With
  // origin and a at 10:17:42, b at 16:17:42 and one part, the step is 21600 and the tick 12:00, so
  // *last is 6138.
  const double step = DateTimeAxisStep(&parts, a, b, tick);
  *last = SecondsFrom(origin, tick);
  // The axis of exactly one step from a has the same step and rounding; its tick lies whole steps
  // after the rounded start, and going back by whole steps while it lies after a gives the first one.
  CDateTime oneTick{};
  const CDateTime aPlus = Moved(a, WholeSeconds(step));
  int32_t one = 1;
  DateTimeAxisStep(&one, a, aPlus, oneTick);
  // In the same example this is 6138, which lies after a at 0; one step back gives -15462, that is
  // 06:00. The loop ends only because the step is above 0.
  double start = SecondsFrom(origin, oneTick);
  const double aSeconds = SecondsFrom(origin, a);
  while (start > aSeconds) start -= step;
  *first = start;
  return step;
}

}  // namespace

int32_t TrendReadoutDecimals(int32_t hasRow, uint32_t rowDecimals) {
  if (!hasRow) return kTrendReadoutDecimalsDefault;
  // Compared while still unsigned, so 0xFFFFFFFF gives 9 and cannot turn into a negative count.
  return rowDecimals > 9 ? 9 : static_cast<int32_t>(rowDecimals);
}

int32_t TrendExtrapolationOn(uint32_t seriesFlags) {
  // Both bits are needed: the toggle alone (0x40) has no effect while extrapolation is not
  // offered.
  return (seriesFlags & (kTrendOffered | kTrendOn)) == (kTrendOffered | kTrendOn) ? 1 : 0;
}

int32_t TrendMarkingOn(uint32_t seriesFlags) {
  return TrendExtrapolationOn(seriesFlags) == 1 || (seriesFlags & kTrendMarking) != 0 ? 1 : 0;
}

CDateTime TrendOriginMove(const CDateTime& origin, int32_t seconds) {
  return Moved(ValidOrZero(origin), seconds);
}

double TrendXSetup(const CDateTime& origin, const CDateTime& last, const CDateTime* predictedEnd,
                   structDiagramX& x, structTrendX* out) {
  const CDateTime base = ValidOrZero(origin);
  const CDateTime start = base;
  CDateTime end = ValidOrZero(last);
  // Both data bounds are taken before end is extended, so they describe the measurements alone.
  // start equals base, which makes this one 0.
  const double dataMinimum = SecondsFrom(base, start);
  const double dataMaximum = SecondsFrom(base, end);
  if (predictedEnd != nullptr) {
    const CDateTime predicted = ValidOrZero(*predictedEnd);
    // A prediction can only lengthen the axis; an empty or earlier date leaves end as it is.
    if (!predicted.date.IsEmpty() && end.IsLess(predicted) == 1) end = predicted;
  }
  // Every measurement at one instant: an axis of one X step after it.
  if (!(SecondsFrom(start, end) >= kTrendXStep)) end = Moved(start, WholeSeconds(kTrendXStep));
  double first = 0.0;
  double lastTick = 0.0;
  const double step = AxisStepRange(base, start, end, 1, &first, &lastTick);
  const double endSeconds = SecondsFrom(base, end);
  // The tick is the last whole step not after the end, so one more step is enough to cover it:
  // 6138 + 21600 = 27738 for an end at 21600.
  if (lastTick < endSeconds) lastTick += step;
  x.wholeMinimum = first;
  x.wholeMaximum = lastTick;
  x.currentMinimum = first;
  x.currentMaximum = lastTick;
  x.minimum = first;
  x.maximum = lastTick;
  x.step = kTrendXStep;
  if (out != nullptr) {
    out->dataMinimum = dataMinimum;
    out->dataMaximum = dataMaximum;
    out->tickStep = step;
  }
  return step;
}

double TrendXStepFit(const CDateTime& origin, const structDiagramX& x, int32_t parts, double* firstTick) {
  const double start = x.minimum;
  double end = x.maximum;
  if (end > x.wholeMaximum) end = x.wholeMaximum;
  // Takes effect when the shown start lies before the whole minimum: with a whole range of 0 to
  // 21600 and a shown one of -3600 to 21600, end becomes 18000.
  if (end > start + (x.wholeMaximum - x.wholeMinimum)) end = start + (x.wholeMaximum - x.wholeMinimum);
  // Must follow both caps, since they can leave end at or before start.
  if (!(end - start >= kTrendXStep)) end = start + kTrendXStep;
  const CDateTime base = ValidOrZero(origin);
  const CDateTime a = Moved(base, WholeSeconds(start));
  const CDateTime b = Moved(base, WholeSeconds(end));
  double first = 0.0;
  double last = 0.0;
  const double step = AxisStepRange(base, a, b, parts < 1 ? 1 : parts, &first, &last);
  if (firstTick != nullptr) *firstTick = first;
  return step;
}

namespace {

void DateTimeTextAppend(const CDateTime& origin, double seconds, const char* separator, CStr& out) {
  const CDateTime at = Moved(ValidOrZero(origin), WholeSeconds(seconds));
  CDateText dateText;
  CTimeText timeText;
  dateText.date = at.date;
  timeText.time = at.time;
  char text[40];
  std::snprintf(text, sizeof(text), "%s%s%s", dateText.TextGet(), separator, timeText.TextGet());
  out.TextAppend(text);
}

}  // namespace

void TrendTickText(const CDateTime& origin, double seconds, CStr& out) {
  DateTimeTextAppend(origin, seconds, "\n", out);
}

void TrendReadoutText(const CDateTime& origin, double seconds, CStr& out) {
  DateTimeTextAppend(origin, seconds, " ", out);
}

void TrendYSetup(structDiagramY& y, double minimum, double maximum, double alarm, double warning,
                 int32_t fromZero, int32_t channel, int32_t fixed) {
  for (double level : {warning, alarm}) {
    // The negated test skips a NaN level as well as an unset one.
    if (!(std::fabs(level) >= kTiny)) continue;
    if (level < minimum) minimum = level;
    if (level > maximum) maximum = level;
  }
  y.savedMinimum = minimum;
  y.savedMaximum = maximum;
  // fromZero changes only the data range; savedMinimum keeps the minimum found above.
  y.dataMinimum = fromZero != 0 ? 0.0 : minimum;
  y.dataMaximum = maximum;
  const bool hasList = y.list != nullptr && y.list[0] != nullptr;
  if (hasList) y.dataMaximum = y.list[RangeListIndexFind(y.list, maximum)]->maximum;
  // Equal bounds mean that no scale is shown yet.
  const bool shown = y.minimum != y.maximum;
  if (hasList && y.slotCount > 0 && shown && fixed == 1) DiagramYSlotSet(y, channel, y.index);
  // Runs after the data range is set, because without a range list that range becomes the shown
  // scale.
  if (!shown) DiagramYApply(y, channel, fixed);
}

double LevelTurn(double value, double modulus) {
  if (!(std::fabs(modulus) >= kTiny)) return value;
  double r = std::fmod(value, modulus);
  // fmod keeps the sign of value, so -10 in a turn of 360 stays -10 and becomes 350 here.
  if (r <= -kTiny) r += modulus;
  return r;
}

int32_t TrendLevelLines(double alarm, double warning, const double* centre, structLevelLine* out) {
  int32_t n = 0;
  const bool hasAlarm = std::fabs(alarm) >= kTiny;
  const bool hasWarning = std::fabs(warning) >= kTiny;
  if (centre == nullptr) {
    if (hasAlarm) out[n++] = {alarm, eLevelAlarm};
    if (hasWarning) out[n++] = {warning, eLevelWarning};
    return n;
  }
  const double c = *centre;
  if (hasAlarm) {
    // Each sum is turned separately, so lines may wrap past 0: centre 350 with alarm 20 gives 10
    // and 330.
    out[n++] = {LevelTurn(c + alarm, 360.0), eLevelAlarm};
    out[n++] = {LevelTurn(c - alarm, 360.0), eLevelAlarm};
  }
  if (hasWarning) {
    out[n++] = {LevelTurn(c + warning, 360.0), eLevelWarning};
    out[n++] = {LevelTurn(c - warning, 360.0), eLevelWarning};
  }
  // Added even when neither level is set, so a centre gives 1, 3 or 5 lines and out needs room for
  // kLevelLinesMax.
  out[n++] = {LevelTurn(c, 360.0), eLevelCentre};
  return n;
}

int32_t TrendFitValid(const CTrendData& trend) {
  return trend.status == kTrendStatusOk && trend.converged == 1 && trend.ParamsGet() != nullptr ? 1 : 0;
}

int32_t TrendCrossingSeconds(const CTrendData& trend, double level) {
  if (TrendFitValid(trend) != 1 || !(std::fabs(level) >= kTiny)) return 0;
  float x1 = 0.0f;
  float x2 = 0.0f;
  if (TrendModelInverse(trend.ParamsGet(), &x1, &x2, static_cast<float>(level), kTrendParamCount) !=
      kTrendInverseDone)
    return 0;
  // Comparing with NaN is false, so lo is then x2 and hi is x1: one undefined root does not hide
  // the other. The roots are floats, and between 0.5 and 1 neighbouring values are about 6 s apart
  // at 1e-8 per second.
  const float lo = x1 < x2 ? x1 : x2;
  const float hi = x1 < x2 ? x2 : x1;
  // Undefined roots (a level below a1) fail both tests.
  double x = 0.0;
  // The model's exponent is a parabola, so a level can be crossed twice. Roots -0.2 and 0.5 give
  // 0.5, about 50000000 s; with both at or before the origin there is no prediction.
  if (lo > 0.0f) {
    x = lo;
  } else if (hi > 0.0f) {
    x = hi;
  } else {
    return 0;
  }
  return TrendAxisValueRound(x);
}

int32_t TrendPredict(const CTrendData& trend, const CDateTime& origin, double alarm, double warning,
                     structTrendPrediction& out) {
  // Clears results of an earlier call, so a level without a crossing keeps time 0 and a zero date.
  out = structTrendPrediction{};
  const CDateTime base = ValidOrZero(origin);
  out.alarmTime = TrendCrossingSeconds(trend, alarm);
  out.warningTime = TrendCrossingSeconds(trend, warning);
  if (out.alarmTime > 0) {
    out.alarm = Moved(base, out.alarmTime);
    out.end = out.alarm;
  }
  if (out.warningTime > 0) {
    out.warning = Moved(base, out.warningTime);
    if (out.alarmTime <= 0 || base.date.DaysTo(out.warning.date) > base.date.DaysTo(out.alarm.date))
      out.end = out.warning;
  }
  return out.alarmTime > 0 || out.warningTime > 0 ? 1 : 0;
}

void TrendSuffixAppend(const structTrendPrediction& prediction, CStr& text) {
  CDateText date;
  char piece[48];
  if (prediction.alarmTime != 0) {
    date.date = prediction.alarm.date;
    std::snprintf(piece, sizeof(piece), "%s:%s", "Alarm", date.TextGet());
    text.TextAppend(piece);
  }
  if (prediction.warningTime != 0) {
    // The blanks depend on the whole text, so they also separate the warning from text the caller
    // had already written.
    if (!text.TextIsBlank()) text.TextAppend("  ");
    date.date = prediction.warning.date;
    std::snprintf(piece, sizeof(piece), "%s:%s", "Warning", date.TextGet());
    text.TextAppend(piece);
  }
}
