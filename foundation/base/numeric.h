// Numeric helpers on IEEE-754 doubles: rounding and cutting to decimals, comparisons with the system's
// tolerance, nice steps of axis divisions, fitting a range to a step and a few conversions.
//
// Words used below: to cut a value is to take it towards zero (floor for v >= 0, ceiling below 0); to
// round it is to take it half away from zero (floor (v + 0.5) for v >= 0, ceiling (v - 0.5) below 0).
//
// Powers of ten come from a table of correctly rounded constants, never from pow, so that every result
// is the same on every C runtime.
#pragma once

#include <cstdint>

// Values closer than this count as equal, divisors smaller in magnitude as zero, limits as not set.
constexpr double kValueTolerance = 1e-300;
// Decimal counts are limited to this: 10^n is only formed for n in 0..12 by the decimal operations.
constexpr int32_t kDecimalsMax = 12;
// The value of pi used wherever degrees and radians are converted.
constexpr double kPi = 3.1415926535;

// --- Powers of ten ---

// Largest n for which PowerOfTen gives a finite value.
constexpr int32_t kPowerOfTenMax = 308;
// 10^n for n in -kPowerOfTenMax..kPowerOfTenMax: the table constant for n >= 0, 1 / 10^-n below 0 (the
// correctly rounded value for n >= -22). 0 below the range, infinity above it.
double PowerOfTen(int32_t n);
// The decimal exponent of |v|: the largest e with PowerOfTen (e) <= |v|, exact at the decade edges
// (1000 gives 3, 0.001 gives -3). Values below 10^-308 give -308. false (e unchanged) for 0 and for
// values that are not finite.
bool DecimalExponentFloor(double v, int32_t* e);
// v * 10^n for n in -kPowerOfTenMax..kPowerOfTenMax; a negative n divides by 10^-n, so that 2 * 10^-5
// gives the constant 2e-5. v unchanged outside that range.
double ValuePowerOfTenScale(double v, int32_t n);

// --- Conversions ---

// value * 100 / reference; 0 when |reference| < kValueTolerance.
double PercentGet(double value, double reference);
// v cut towards zero.
double ValueTruncate(double v);
// v minus v cut towards zero (keeps the sign).
double ValueFraction(double v);
// r * 180 / kPi, plus 360 when the result is negative ([0, 360) for r above -2 pi).
double AngleRadiansToDegrees(double r);

// --- Decimals ---

// For n in 0..12: power = 10^n and a, b (each when given) multiplied by 10^n and cut; true. Any other n
// (a negative one passed in arrives as a huge value): false and nothing changes. power may be null.
bool DecimalsScale(uint32_t n, double* power, double* a, double* b);
// When |factor| >= kValueTolerance: v = round (v) / factor; true. Otherwise (or a null v) false, v unchanged.
bool ValueRound(double* v, double factor);
// v cut at n decimals: cut (v * 10^n) / 10^n; a negative n cuts to tens, hundreds and so on
// (cut (v / 10^-n) * 10^-n). v unchanged for |n| > 12.
double ValueTruncateDecimals(int32_t n, double v);
// The decimals (0..12) needed to show v: the smallest k for which the fractional part of |v| * 10^k is
// below 10^(k-12); 12 when none is.
int32_t DecimalsNeeded(double v);

// --- Comparisons ---

// n in 0..12: 1 when |v| * 10^n cut is not 0 (v is not zero at n decimals), else 0.
// Any other n (the system passes -1): 1 when |v| < kValueTolerance (v IS zero), else 0.
int32_t ValueIsNonZero(double v, int32_t n);
// 1 when |a - b| < kValueTolerance, else 0.
int32_t ValuesEqualEps(double a, double b);
// 1 when a exceeds b by at least kValueTolerance, else 0.
int32_t ValueGreater(double a, double b);
// 0 when ValueIsNonZero (b - a, n) is 1; else a and b are scaled by DecimalsScale (n) and the result is
// 1 when a <= b. With n = -1: 1 when b exceeds a by at least kValueTolerance.
int32_t ValueLessAt(double a, double b, int32_t n);
// 1 when ValueIsNonZero (a - b, n) is 1; else a and b are scaled by DecimalsScale (n) and the result is
// 1 when b > a. With n = -1: 1 when |a - b| < kValueTolerance or b > a.
int32_t ValueNotGreater(double a, double b, int32_t n);
// Running minimum: when ValueGreater (*stored, v) *stored = v and the result is 0; otherwise *stored is
// unchanged and the result is 1.
int32_t ValueMinAssign(double* stored, double v);

// --- Steps and ranges ---

// sign (x) * the smallest of 1, 2, 5 times 10^e (e = floor (log10 |x|)) that is at least |x|, else
// 10^(e+1): 3 gives 5, 7 gives 10, 0.15 gives 0.2, -3 gives -5. |x| < kValueTolerance (0 included)
// gives 0; a value that is not finite is returned as it is.
double StepNiceDecimal(double x);
// x below 1 (by at least kValueTolerance): StepNiceDecimal (x); otherwise the first of 1, 5, 15, 30, 45,
// 90, 180 that is at least x; x itself above 180.
double StepNiceAngle(double x);
// sign (x) * the first entry of the time-step table (seconds, 1 s to 365 days) that is at least |x|;
// x itself above the last entry.
double StepNiceTime(double x);

enum enumStepMode : int32_t {
  eStepModeDecimal = 0,
  eStepModeAngle = 1,
  eStepModeTime = 2,
};
// Results of RangeStepFit.
constexpr int32_t kRangeStepFitDone = 1;
constexpr int32_t kRangeStepFitBadMode = -1;
// Rounds *step by mode (StepNiceDecimal, StepNiceAngle, StepNiceTime), then *min = floor (*min / step)
// * step and *max = ceil (*max / step) * step; when the rounded step is within kValueTolerance of 0,
// *min and *max become 0. kRangeStepFitDone; kRangeStepFitBadMode (nothing changed) for another mode.
int32_t RangeStepFit(int32_t mode, double* step, double* min, double* max);
