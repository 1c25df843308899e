// The rules of the scalar trend diagram without its window: the date axis over the measurements (and
// the predicted end), its step fit and tick texts, the Y range over the values and the levels, the
// level lines (also centre-relative, brought into one turn of 360 degrees) and the predicted alarm and
// warning dates of the fitted trend with the read-out's text of them. The X values are seconds from the
// series' trend origin. Platform-free; nothing here owns what it is given.
#pragma once

#include <cstdint>

#include "domain/series/trendfit.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"
#include "views/common/diagramrules.h"

// The decimals of the trend's value read-out: those of the kind's value row (as the results table
// writes the value), held to 0..9; 3 when there is no row (hasRow 0).
constexpr int32_t kTrendReadoutDecimalsDefault = 3;
int32_t TrendReadoutDecimals(int32_t hasRow, uint32_t rowDecimals);

// The X step of the trend (line scroll), in seconds.
constexpr double kTrendXStep = 60.0;

// Series display flags the trend reads.
constexpr uint32_t kTrendOffered = 0x20;      // the view offers extrapolation
constexpr uint32_t kTrendOn = 0x40;           // toggled by the toolbar; with 0x20: extrapolation on
constexpr uint32_t kTrendRecompute = 0x4000;  // refit the scales once
constexpr uint32_t kTrendFromZero = 0x8000;   // the Y data range starts at 0
constexpr uint32_t kTrendMarking = 0x10000;   // evaluation squares also without extrapolation
// 1 when both 0x20 and 0x40 are set.
int32_t TrendExtrapolationOn(uint32_t seriesFlags);
// 1 when the evaluation marking is on (extrapolation on, or 0x10000).
int32_t TrendMarkingOn(uint32_t seriesFlags);

// What the X axis set-up gives besides the diagram's X state.
struct structTrendX {
  double dataMinimum = 0.0;  // seconds of the first and of the last measurement
  double dataMaximum = 0.0;
  double tickStep = 0.0;  // the nice time step of the whole range
};
// The X axis over the measurements from origin (the first) to last, extended to predictedEnd when that
// is given and later: the whole range from the start rounded down to the nice time step to the first
// whole step not before the end; the current and shown range the whole range, the X step 60 s. A date
// with a month above 12 or a day above 31 reads as the zero date. Every measurement at one instant (a
// zero-width data range) still gives an axis of at least one X step. Returns the tick step (above 0).
double TrendXSetup(const CDateTime& origin, const CDateTime& last, const CDateTime* predictedEnd,
                   structDiagramX& x, structTrendX* out);

// The step fit of the X axis for parts labels: the shown end held to the whole maximum and to the
// start plus the whole span (at least one X step behind the start), a nice time step for that range
// in parts; *firstTick the shown start rounded down to it (seconds from origin). Returns the step.
double TrendXStepFit(const CDateTime& origin, const structDiagramX& x, int32_t parts, double* firstTick);

// The read-out's X value: the origin plus seconds as the date text, " " and the time text (the origin
// used only when its date is valid), written into out (growing it).
void TrendReadoutText(const CDateTime& origin, double seconds, CStr& out);
// The tick text of a section value: the origin plus seconds (days carried into the date) as "%s\n%s"
// with the date text ("-") and the time text (":"), written into out (growing it).
void TrendTickText(const CDateTime& origin, double seconds, CStr& out);

// The origin moved by seconds (zero date when the origin's date is not valid).
CDateTime TrendOriginMove(const CDateTime& origin, int32_t seconds);

// The Y set-up of the trend for one channel from its value range and levels: every level whose
// magnitude is at least 1e-300 widens the range; the saved and the whole data range are that range
// (the data minimum 0 with fromZero); with a range list the data maximum becomes the maximum of the
// record RangeListIndexFind chooses for it. With fixed ranges and a shown scale the current index is
// stored in the channel's slot; an empty shown scale (as after a reset) applies the channel's slot.
void TrendYSetup(structDiagramY& y, double minimum, double maximum, double alarm, double warning,
                 int32_t fromZero, int32_t channel, int32_t fixed);

// --- Level lines ---

enum enumLevelPen : int32_t { eLevelAlarm = 0, eLevelWarning = 1, eLevelCentre = 2 };
struct structLevelLine {
  double value;
  int32_t pen;  // enumLevelPen
};
constexpr int32_t kLevelLinesMax = 5;
// value brought into one turn: fmod (value, modulus), plus modulus when that is below 0 by at least
// 1e-300; a modulus below 1e-300 in magnitude leaves the value.
double LevelTurn(double value, double modulus);
// The level lines to draw, into out (kLevelLinesMax entries): without a centre the alarm and the warning
// level; with a centre c: c + alarm, c - alarm, c + warning, c - warning (each within one turn of 360)
// and c itself. A level below 1e-300 in magnitude gives no line. The number of lines.
int32_t TrendLevelLines(double alarm, double warning, const double* centre, structLevelLine* out);

// --- The predicted dates ---

struct structTrendPrediction {
  int32_t alarmTime = 0;  // seconds from the origin, rounded to whole seconds; 0: no crossing
  int32_t warningTime = 0;
  CDateTime alarm{};
  CDateTime warning{};
  CDateTime end{};  // the later crossing (all zero: none): the X axis reaches it
};
// 1 when the trend block holds a valid fit that settled (status ok and converged).
int32_t TrendFitValid(const CTrendData& trend);
// The instant (seconds from the origin) at which the fitted model reaches level, as x / 1e-8 cut to
// whole seconds: the earlier crossing when it lies after the origin, else the later one; 0 when the fit
// is not valid, the level is below 1e-300 in magnitude or the model never reaches it after the origin.
int32_t TrendCrossingSeconds(const CTrendData& trend, double level);
// The predicted alarm and warning instants of a valid fit (all zero otherwise): 1 when at least one
// crossing exists, else 0.
int32_t TrendPredict(const CTrendData& trend, const CDateTime& origin, double alarm, double warning,
                     structTrendPrediction& out);
// The read-out's suffix: "Alarm:<date>" when an alarm crossing exists, then (two blanks behind a
// non-blank text) "Warning:<date>" when a warning crossing exists; appended to text (growing it).
void TrendSuffixAppend(const structTrendPrediction& prediction, CStr& text);
