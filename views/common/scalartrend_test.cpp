#include "views/common/scalartrend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

CDateTime At(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
  CDateTime t{};
  t.date.year = year;
  t.date.month = month;
  t.date.day = day;
  t.time.hour = hour;
  t.time.minute = minute;
  t.time.second = second;
  return t;
}

// Whole X ranges of the axis set-up, worked out by hand from the time-step list (1, 5, 15, 30 s, 1, 5,
// 15, 30 min, 1, 6, 12 h, 1..7, 14, 30, 60, 90, 120, 180, 365 days) and its rounding rules; seconds from
// the first measurement.
TEST(TrendXSetup, WholeRangeOnNiceSteps) {
  const struct {
    const char* name;
    CDateTime first;
    CDateTime last;
    double step;
    double minimum;
    double maximum;
  } cases[] = {
      // One minute apart: minutes around them.
      {"minute", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 10, 18, 42), 60, -42, 78},
      // Six hours: 6-hour steps from midnight, the start the last one not after the first.
      {"six hours", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 16, 17, 42), 21600, -(4 * 3600 + 17 * 60 + 42),
       7 * 3600 + 42 * 60 + 18},
      // Sixty days: 60-day steps from midnight of the first day.
      {"sixty days", At(2024, 1, 1, 8, 0, 0), At(2024, 3, 1, 8, 0, 0), 5184000, -8 * 3600,
       120 * 86400 - 8 * 3600},
      // Every measurement at one instant: still one minute of axis.
      {"one instant", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 10, 17, 42), 60, -42, 78},
      {"one instant on the minute", At(2024, 3, 7, 10, 17, 0), At(2024, 3, 7, 10, 17, 0), 60, 0, 60},
      // The collector's clock unset: every stamp the zero date.
      {"zero dates", CDateTime{}, CDateTime{}, 60, 0, 60},
      // A last stamp that is no date reads as the zero date, before the first: one minute from it.
      {"bad last", At(2024, 3, 7, 10, 17, 42), At(2024, 13, 7, 10, 17, 42), 60, -42, 78},
  };
  for (const auto& c : cases) {
    structDiagramX x;
    structTrendX t;
    const double step = TrendXSetup(c.first, c.last, nullptr, x, &t);
    EXPECT_EQ(step, c.step) << c.name;
    EXPECT_EQ(x.wholeMinimum, c.minimum) << c.name;
    EXPECT_EQ(x.wholeMaximum, c.maximum) << c.name;
    EXPECT_GT(x.wholeMaximum - x.wholeMinimum, 0) << c.name;
    EXPECT_EQ(x.minimum, x.wholeMinimum) << c.name;
    EXPECT_EQ(x.currentMaximum, x.wholeMaximum) << c.name;
    EXPECT_EQ(x.step, kTrendXStep) << c.name;
    EXPECT_EQ(t.dataMinimum, 0) << c.name;
    // The whole range covers the data.
    EXPECT_LE(x.wholeMinimum, t.dataMinimum) << c.name;
    EXPECT_GE(x.wholeMaximum, t.dataMaximum) << c.name;
  }
}

TEST(TrendXSetup, UnsetFirstStampSpansTheYears) {
  // Beyond the longest step of the list the step is the span itself: one section from the zero date.
  const CDateTime last = At(2024, 3, 7, 10, 17, 42);
  structDiagramX x;
  const double span = static_cast<double>(CDateTime{}.SecondsTo(last));
  EXPECT_EQ(TrendXSetup(CDateTime{}, last, nullptr, x, nullptr), span);
  EXPECT_EQ(x.wholeMinimum, 0);
  EXPECT_EQ(x.wholeMaximum, span);
}

TEST(TrendXSetup, PredictedEndExtendsTheAxis) {
  const CDateTime first = At(2024, 3, 7, 10, 17, 42);
  const CDateTime last = At(2024, 3, 7, 16, 17, 42);
  const CDateTime predicted = At(2024, 3, 9, 0, 0, 0);
  structDiagramX x;
  structTrendX t;
  TrendXSetup(first, last, &predicted, x, &t);
  EXPECT_EQ(t.dataMaximum, 6 * 3600);
  EXPECT_GE(x.wholeMaximum, first.SecondsTo(predicted));
  // An earlier predicted end and an empty one change nothing.
  structDiagramX plain;
  TrendXSetup(first, last, nullptr, plain, nullptr);
  const CDateTime earlier = At(2024, 3, 7, 12, 0, 0);
  const CDateTime none{};
  for (const CDateTime* p : {&earlier, &none}) {
    structDiagramX other;
    TrendXSetup(first, last, p, other, nullptr);
    EXPECT_EQ(other.wholeMaximum, plain.wholeMaximum);
    EXPECT_EQ(other.wholeMinimum, plain.wholeMinimum);
  }
}

TEST(TrendXStepFit, PartsAndEmptySpans) {
  const CDateTime origin = At(2024, 3, 7, 10, 17, 42);
  structDiagramX x;
  x.wholeMinimum = x.minimum = 0;
  x.wholeMaximum = x.maximum = 6 * 3600;
  double first = 0;
  EXPECT_EQ(TrendXStepFit(origin, x, 6, &first), 3600);
  EXPECT_EQ(first, -(17 * 60 + 42));
  // A shown end beyond the whole range is held to it.
  x.maximum = 60 * 86400;
  EXPECT_EQ(TrendXStepFit(origin, x, 6, &first), 3600);
  // A shown range of no width (all at one instant): a step of the least span, no division by zero.
  x.wholeMaximum = x.maximum = 0;
  const double step = TrendXStepFit(origin, x, 6, &first);
  EXPECT_EQ(step, 15);
  EXPECT_EQ(first, -12);  // the last 15-second step not after the start
  EXPECT_EQ(TrendXStepFit(origin, x, 0, &first), 60);
}

TEST(TrendTickText, DateAndTimeWithCarriedDays) {
  CStr text(4);
  TrendTickText(At(2024, 12, 31, 23, 30, 0), 3600, text);
  EXPECT_STREQ(text.text, "2025-01-01\n00:30:00");
  CStr zero(4);
  TrendTickText(CDateTime{}, 90, zero);
  EXPECT_STREQ(zero.text, "0000-00-00\n00:01:30");
  // The read-out: one line; an origin that is no date counts from the zero date.
  CStr readout(4);
  TrendReadoutText(At(2024, 2, 28, 12, 0, 0), 2 * 86400.0, readout);
  EXPECT_STREQ(readout.text, "2024-03-01 12:00:00");
  CStr bad(4);
  TrendReadoutText(At(2024, 13, 28, 12, 0, 0), 61, bad);
  EXPECT_STREQ(bad.text, "0000-00-00 00:01:01");
}

TEST(TrendYSetup, LevelsWidenTheRange) {
  const struct {
    const char* name;
    double minimum, maximum, alarm, warning;
    int32_t fromZero;
    double saved0, saved1, data0, data1;
    int32_t index;
  } cases[] = {
      {"levels above", 1, 3, 7.1, 4.5, 0, 1, 7.1, 1, 10, 6},
      {"no levels", 1, 3, 0, 0, 0, 1, 3, 1, 5, 7},
      {"from zero", 1, 3, 0, 0, 1, 1, 3, 0, 5, 7},
      {"level below", 2, 3, 0, 0.5, 0, 0.5, 3, 0.5, 5, 7},
      {"negative level", 2, 3, -4, 0, 0, -4, 3, -4, 5, 7},
  };
  for (const auto& c : cases) {
    structDiagramY y;
    y.list = g_ScaleRanges1000;
    y.slotCount = 3;
    TrendYSetup(y, c.minimum, c.maximum, c.alarm, c.warning, c.fromZero, 1, 0);
    EXPECT_EQ(y.savedMinimum, c.saved0) << c.name;
    EXPECT_EQ(y.savedMaximum, c.saved1) << c.name;
    EXPECT_EQ(y.dataMinimum, c.data0) << c.name;
    EXPECT_EQ(y.dataMaximum, c.data1) << c.name;
    // An empty shown scale takes the channel's slot: the range that holds the alarm limit too.
    EXPECT_EQ(y.index, c.index) << c.name;
    EXPECT_EQ(y.maximum, c.data1) << c.name;
    EXPECT_EQ(y.slots[1], c.index) << c.name;
    EXPECT_EQ(y.slot, 1) << c.name;
  }
  // Without a list the whole data range is shown.
  structDiagramY plain;
  TrendYSetup(plain, 1, 3, 0, 0, 1, 0, 0);
  EXPECT_EQ(plain.minimum, 0);
  EXPECT_EQ(plain.maximum, 3);
  // A scale already shown stays, and with fixed ranges its index is remembered for the channel.
  structDiagramY shown;
  shown.list = g_ScaleRanges1000;
  shown.slotCount = 3;
  shown.index = 2;
  shown.minimum = 0;
  shown.maximum = 200;
  TrendYSetup(shown, 1, 3, 0, 0, 0, 2, 1);
  EXPECT_EQ(shown.maximum, 200);
  EXPECT_EQ(shown.slots[2], 2);
  structDiagramY automatic;
  automatic.list = g_ScaleRanges1000;
  automatic.slotCount = 3;
  automatic.index = 2;
  automatic.maximum = 200;
  TrendYSetup(automatic, 1, 3, 0, 0, 0, 2, 0);
  EXPECT_EQ(automatic.slots[2], -1);
}

TEST(TrendLevelLines, PlainAndCentreRelative) {
  structLevelLine lines[kLevelLinesMax];
  ASSERT_EQ(TrendLevelLines(7.1, 4.5, nullptr, lines), 2);
  EXPECT_EQ(lines[0].value, 7.1);
  EXPECT_EQ(lines[0].pen, eLevelAlarm);
  EXPECT_EQ(lines[1].pen, eLevelWarning);
  ASSERT_EQ(TrendLevelLines(7.1, 0, nullptr, lines), 1);
  EXPECT_EQ(TrendLevelLines(0, 1e-301, nullptr, lines), 0);
  const double centre = 350;
  ASSERT_EQ(TrendLevelLines(20, 10, &centre, lines), 5);
  const double expected[] = {10, 330, 0, 340, 350};
  const int32_t pens[] = {eLevelAlarm, eLevelAlarm, eLevelWarning, eLevelWarning, eLevelCentre};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(lines[i].value, expected[i]) << i;
    EXPECT_EQ(lines[i].pen, pens[i]) << i;
  }
  const double below = -10;
  ASSERT_EQ(TrendLevelLines(5, 0, &below, lines), 3);
  EXPECT_DOUBLE_EQ(lines[0].value, 355);
  EXPECT_DOUBLE_EQ(lines[1].value, 345);
  EXPECT_DOUBLE_EQ(lines[2].value, 350);
  EXPECT_EQ(LevelTurn(725, 360), 5);
  EXPECT_EQ(LevelTurn(-360, 360), 0);
  EXPECT_EQ(LevelTurn(-1e-301, 360), -1e-301);
  EXPECT_EQ(LevelTurn(725, 0), 725);
}

// The series of a reference case, as the reference script makes it.
struct structCase {
  std::string name;
  int n;
  double span, a1, a2, a3, noise, alarm, warning;
};
const structCase kCases[] = {
    {"rising", 20, 0.3, 1.0, -1.0, 2.0, 0.01, 4.5, 2.8},
    {"slow", 40, 0.5, 0.5, -2.0, 0.5, 0.002, 7.1, 4.5},
    {"steep", 12, 0.1, 2.0, 0.0, 5.0, 0.02, 11.0, 6.0},
    {"falling", 30, 0.2, 1.0, -3.0, -1.0, 0.001, 9.0, 0.8},
};

void Fit(CTrendData& trend, const structCase& c) {
  ASSERT_EQ(TrendFitPrepare(trend, c.n), kTrendPrepareDone);
  for (int i = 0; i < c.n; ++i) {
    const float x = static_cast<float>(static_cast<double>(i) / (c.n - 1) * c.span);
    const double xd = x;
    const float y =
        static_cast<float>(c.a1 + std::exp(c.a2 + c.a3 * xd + xd * xd) + c.noise * std::sin(7.0 * i));
    ASSERT_EQ(TrendPointSet(trend, i + 1, x, y), 1);
  }
  TrendFit(trend);
}

// The reference instants (seconds from the origin; 0: never reached) from scipy's curve_fit and brentq
// on the same series in double precision: the lines testdata/trend_crossings.py prints. The problem has
// more than one least-squares minimum, so the script fits from the program's start values and from the
// parameters that made the series, with each fit's sum of squares.
struct structReferenceFit {
  int64_t alarm;
  int64_t warning;
  double chiSquare;
};
const struct {
  const char* name;
  structReferenceFit fits[2];
} kReference[] = {
    {"rising", {{87165691, 63386720, 0.000901383006}, {76180847, 58530675, 0.000873809518}}},
    {"slow", {{153191228, 142336910, 7.64480117e-05}, {175217358, 161885253, 7.4767532e-05}}},
    {"steep", {{32455202, 22532549, 0.00128347136}, {32455201, 22532549, 0.00128347136}}},
    {"falling", {{234720260, 0, 1.39989913e-05}, {234720509, 0, 1.39989913e-05}}},
};

// The fit's sum of squares over the block's points, in double precision.
double ChiSquare(const CTrendData& trend) {
  const float* x = trend.XArrayGet();
  const float* y = trend.YArrayGet();
  const float* a = trend.ParamsGet();
  double sum = 0;
  for (int32_t i = 1; i <= trend.pointCount; ++i) {
    const double d = y[i] - (a[1] + std::exp(a[2] + a[3] * static_cast<double>(x[i]) + a[4] * x[i] * x[i]));
    sum += d * d;
  }
  return sum;
}

// A settled fit predicts the instants of the reference fit that reached the same minimum (the one whose
// sum of squares is nearer): within one X step where the single-precision fit reaches the minimum as
// closely as the double-precision one, and within a thousandth of the instant (the stop rule of a
// single-precision fit, far ahead of the data) in every case.
TEST(TrendPredict, CrossingsAgreeWithAnIndependentFit) {
  const CDateTime origin = At(2024, 1, 1, 0, 0, 0);
  for (const structCase& c : kCases) {
    const structReferenceFit* fits = nullptr;
    for (const auto& r : kReference) {
      if (c.name == r.name) fits = r.fits;
    }
    ASSERT_NE(fits, nullptr) << "no reference for " << c.name;
    CTrendData trend;
    Fit(trend, c);
    ASSERT_EQ(TrendFitValid(trend), 1) << c.name << " did not converge";
    const double chi = ChiSquare(trend);
    const structReferenceFit& f =
        std::fabs(chi - fits[0].chiSquare) <= std::fabs(chi - fits[1].chiSquare) ? fits[0] : fits[1];
    EXPECT_NEAR(chi, f.chiSquare, f.chiSquare * 1e-4) << c.name;
    structTrendPrediction p;
    TrendPredict(trend, origin, c.alarm, c.warning, p);
    const bool closest = std::fabs(chi - f.chiSquare) <= f.chiSquare * 1e-9;
    for (const auto& [got, want] :
         {std::pair<int64_t, int64_t>{p.alarmTime, f.alarm}, {p.warningTime, f.warning}}) {
      const double tolerance = closest ? kTrendXStep : std::max(kTrendXStep, want * 1e-3);
      EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), tolerance) << c.name;
      EXPECT_EQ(got == 0, want == 0) << c.name;
    }
    if (p.alarmTime > 0) {
      EXPECT_EQ(origin.SecondsTo(p.alarm), p.alarmTime) << c.name;
    }
  }
}

TEST(TrendPredict, DatesEndAndSuffix) {
  const CDateTime origin = At(2024, 1, 1, 0, 0, 0);
  CTrendData trend;
  Fit(trend, kCases[0]);
  structTrendPrediction p;
  ASSERT_EQ(TrendPredict(trend, origin, 4.5, 2.8, p), 1);
  // The alarm comes after the warning: the axis ends at the alarm.
  EXPECT_GT(p.alarmTime, p.warningTime);
  EXPECT_EQ(std::memcmp(&p.end, &p.alarm, sizeof(CDateTime)), 0);
  CDateText alarmDate;
  alarmDate.date = p.alarm.date;
  CDateText warningDate;
  warningDate.date = p.warning.date;
  CStr suffix(4);
  TrendSuffixAppend(p, suffix);
  EXPECT_EQ(std::string(suffix.text),
            std::string("Alarm:") + alarmDate.TextGet() + "  Warning:" + warningDate.TextGet());
  // Levels swapped: the warning comes last and ends the axis.
  ASSERT_EQ(TrendPredict(trend, origin, 2.8, 4.5, p), 1);
  EXPECT_EQ(std::memcmp(&p.end, &p.warning, sizeof(CDateTime)), 0);
  // Only a warning: no leading blanks.
  ASSERT_EQ(TrendPredict(trend, origin, 0, 2.8, p), 1);
  CStr only(4);
  TrendSuffixAppend(p, only);
  EXPECT_EQ(std::string(only.text).rfind("Warning:", 0), 0u);
  EXPECT_EQ(std::memcmp(&p.end, &p.warning, sizeof(CDateTime)), 0);
  // A level below every value of the model is never reached.
  EXPECT_EQ(TrendCrossingSeconds(trend, 0.5), 0);
}

TEST(TrendPredict, NoPredictionWithoutASettledFit) {
  const CDateTime origin = At(2024, 1, 1, 0, 0, 0);
  CTrendData trend;
  Fit(trend, kCases[0]);
  trend.converged = 0;  // ended at the step limit
  structTrendPrediction p;
  EXPECT_EQ(TrendPredict(trend, origin, 4.5, 2.8, p), 0);
  EXPECT_EQ(p.alarmTime, 0);
  EXPECT_TRUE(p.end.date.IsEmpty());
  CStr suffix(4);
  TrendSuffixAppend(p, suffix);
  EXPECT_STREQ(suffix.text, "");
  trend.converged = 1;
  trend.status = kTrendStatusNumerical;
  EXPECT_EQ(TrendPredict(trend, origin, 4.5, 2.8, p), 0);
  CTrendData empty;
  EXPECT_EQ(TrendPredict(empty, origin, 4.5, 2.8, p), 0);
}

// A level is predicted only where the fitted model reaches it after the origin. The model's exponent is
// a parabola: a level between its lowest value and the model's value at the origin has two crossings,
// both before the origin (the trend rises from there), and no predicted date; taking either crossing
// would date the alarm before the first measurement.
TEST(TrendPredict, NoDateWhenBothCrossingsLieBeforeTheOrigin) {
  const CDateTime origin = At(2024, 1, 1, 0, 0, 0);
  CTrendData trend;
  Fit(trend, kCases[0]);  // rising
  ASSERT_EQ(TrendFitValid(trend), 1);
  const float* a = trend.ParamsGet();
  const double atOrigin = a[1] + std::exp(static_cast<double>(a[2]));
  const double lowest = a[1] + std::exp(a[2] - a[3] * a[3] / (4.0 * a[4]));
  ASSERT_LT(lowest, atOrigin);
  const struct {
    const char* name;
    double level;
    bool dated;
  } cases[] = {
      {"between the lowest value and the origin's", (lowest + atOrigin) / 2, false},
      {"below every value of the model", a[1] - 0.5, false},
      {"above the origin's value", 4.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float x1 = 0.0f, x2 = 0.0f;
    const int32_t roots = TrendModelInverse(a, &x1, &x2, static_cast<float>(c.level), kTrendParamCount);
    if (c.level > lowest && c.level < atOrigin) {
      ASSERT_EQ(roots, kTrendInverseDone);
      EXPECT_LE(x1, 0.0f);
      EXPECT_LE(x2, 0.0f);
    }
    EXPECT_EQ(TrendCrossingSeconds(trend, c.level) > 0, c.dated);
    structTrendPrediction p;
    EXPECT_EQ(TrendPredict(trend, origin, c.level, 0, p), c.dated ? 1 : 0);
    EXPECT_EQ(p.alarm.date.IsEmpty(), !c.dated);
  }
}

TEST(TrendFlags, ExtrapolationAndMarking) {
  EXPECT_EQ(TrendExtrapolationOn(0x60), 1);
  EXPECT_EQ(TrendExtrapolationOn(0x40), 0);
  EXPECT_EQ(TrendExtrapolationOn(0x20), 0);
  EXPECT_EQ(TrendMarkingOn(0x60), 1);
  EXPECT_EQ(TrendMarkingOn(0x10000), 1);
  EXPECT_EQ(TrendMarkingOn(0x20), 0);
}

// The read-out writes the value as the results table does: with the decimals of the kind's value row
// (revolution speed 1, the vibration levels 3), never the automatic six.
TEST(TrendReadoutDecimals, TheValueRowsDecimals) {
  const struct {
    int32_t hasRow;
    uint32_t decimals;
    int32_t expected;
  } cases[] = {
      {1, 0, 0},
      {1, 1, 1},
      {1, 3, 3},
      {1, 9, 9},
      // Beyond what a text can take: held to 9.
      {1, 10, 9},
      {1, 0xFFFFFFFFu, 9},
      // No value row (no measurement of the type can be read): the levels' 3.
      {0, 0, 3},
      {0, 7, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrendReadoutDecimals(c.hasRow, c.decimals), c.expected) << c.hasRow << " " << c.decimals;
  }
}

}  // namespace
