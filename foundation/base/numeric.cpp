/*
 * Scales, cuts, compares and snaps doubles, with one constant table of powers of ten behind the
 * decimal work. ScaleByPowerOfTen indexes that table unchecked, so the exponent has to be in range
 * before the call. The comparisons rest on ValueIsNonZero, whose answer changes meaning with the
 * precision: a count of decimals asks whether a value differs from zero, while -1 asks whether it
 * is zero. The step functions round a step outward to an entry of a series, and RangeStepFit picks
 * one of them by mode before widening a range to multiples of the result.
 */
#include "foundation/base/numeric.h"

#include <cmath>

namespace {

// 10^0 .. 10^308 as decimal constants, which the compiler rounds correctly (exact up to 10^22).
#define KD_P10(x) 1e##x
// Pasting a last digit onto x gives ten neighbouring entries: x = 29 yields 1e290 to 1e299.
#define KD_P10_DECADE(x)                                                                            \
  KD_P10(x##0), KD_P10(x##1), KD_P10(x##2), KD_P10(x##3), KD_P10(x##4), KD_P10(x##5), KD_P10(x##6), \
      KD_P10(x##7), KD_P10(x##8), KD_P10(x##9)
// The index is the exponent, so order matters: 10 single entries, 29 decades and 9 more make 309.
// A dropped entry would shift those after it and leave a zero at the end.
const double kPowersOfTen[kPowerOfTenMax + 1] = {
    KD_P10(0),         KD_P10(1),         KD_P10(2),         KD_P10(3),         KD_P10(4),
    KD_P10(5),         KD_P10(6),         KD_P10(7),         KD_P10(8),         KD_P10(9),
    KD_P10_DECADE(1),  KD_P10_DECADE(2),  KD_P10_DECADE(3),  KD_P10_DECADE(4),  KD_P10_DECADE(5),
    KD_P10_DECADE(6),  KD_P10_DECADE(7),  KD_P10_DECADE(8),  KD_P10_DECADE(9),  KD_P10_DECADE(10),
    KD_P10_DECADE(11), KD_P10_DECADE(12), KD_P10_DECADE(13), KD_P10_DECADE(14), KD_P10_DECADE(15),
    KD_P10_DECADE(16), KD_P10_DECADE(17), KD_P10_DECADE(18), KD_P10_DECADE(19), KD_P10_DECADE(20),
    KD_P10_DECADE(21), KD_P10_DECADE(22), KD_P10_DECADE(23), KD_P10_DECADE(24), KD_P10_DECADE(25),
    KD_P10_DECADE(26), KD_P10_DECADE(27), KD_P10_DECADE(28), KD_P10_DECADE(29), KD_P10(300),
    KD_P10(301),       KD_P10(302),       KD_P10(303),       KD_P10(304),       KD_P10(305),
    KD_P10(306),       KD_P10(307),       KD_P10(308),
};
#undef KD_P10_DECADE
#undef KD_P10

// Seconds: 1, 5, 15, 30 seconds; 1, 5, 15, 30 minutes; 1, 6, 12 hours; 1 to 7 days; 14, 30, 60, 90,
// 120, 180 and 365 days.
const double kTimeSteps[] = {1,       5,       15,      30,      60,       300,      900,     1800,   3600,
                             21600,   43200,   86400,   172800,  259200,   345600,   432000,  518400, 604800,
                             1209600, 2592000, 5184000, 7776000, 10368000, 15552000, 31536000};

const double kAngleSteps[] = {1, 5, 15, 30, 45, 90, 180};

// v * 10^n for n in -308..308 with exact table values: a negative n divides, so that 2 * 10^-5 comes
// out as the constant 2e-5.
double ScaleByPowerOfTen(double v, int32_t n) {
  return n >= 0 ? v * kPowersOfTen[n] : v / kPowersOfTen[-n];
}

// Half away from zero.
double ValueRoundHalfAway(double v) {
  return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

}  // namespace

double PowerOfTen(int32_t n) {
  if (n > kPowerOfTenMax) return HUGE_VAL;
  if (n < -kPowerOfTenMax) return 0.0;
  return ScaleByPowerOfTen(1.0, n);
}

double ValuePowerOfTenScale(double v, int32_t n) {
  // Both limits are tested before n is negated, so even the smallest int32_t never reaches -n.
  if (n > kPowerOfTenMax || n < -kPowerOfTenMax) return v;
  return ScaleByPowerOfTen(v, n);
}

bool DecimalExponentFloor(double v, int32_t* e) {
  double a = std::fabs(v);
  if (!std::isfinite(a) || a == 0.0) return false;
  // Largest n with 10^n <= a, by bisection over n in -308..308.
  int32_t low = -kPowerOfTenMax;      // 10^low <= a holds, or a lies below the whole range
  int32_t high = kPowerOfTenMax + 1;  // 10^high > a
  while (high - low > 1) {
    // mid lies strictly between the bounds, so 309 is never used as an index. The first mid is 0;
    // for 1000 the bounds then close to 3 and 4, leaving 3.
    int32_t mid = low + (high - low) / 2;
    if (ScaleByPowerOfTen(1.0, mid) <= a)
      low = mid;
    else
      high = mid;
  }
  if (e) *e = low;
  return true;
}

double PercentGet(double value, double reference) {
  if (std::fabs(reference) < kValueTolerance) return 0.0;
  return value * 100.0 / reference;
}

double ValueTruncate(double v) {
  return v >= 0 ? std::floor(v) : std::ceil(v);
}

double ValueFraction(double v) {
  return v - ValueTruncate(v);
}

double AngleRadiansToDegrees(double r) {
  double degrees = r * 180.0 / kPi;
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

bool DecimalsScale(uint32_t n, double* power, double* a, double* b) {
  if (n > static_cast<uint32_t>(kDecimalsMax)) return false;
  double p = kPowersOfTen[n];
  if (power) *power = p;
  if (a) *a = ValueTruncate(*a * p);
  if (b) *b = ValueTruncate(*b * p);
  return true;
}

// Only the division uses factor: 123.5 with 100 rounds to 124 and becomes 1.24.
bool ValueRound(double* v, double factor) {
  if (!v || std::fabs(factor) < kValueTolerance) return false;
  *v = ValueRoundHalfAway(*v) / factor;
  return true;
}

double ValueTruncateDecimals(int32_t n, double v) {
  if (n > kDecimalsMax || n < -kDecimalsMax) return v;
  if (n >= 0) return ValueTruncate(v * kPowersOfTen[n]) / kPowersOfTen[n];
  return ValueTruncate(v / kPowersOfTen[-n]) * kPowersOfTen[-n];
}

int32_t DecimalsNeeded(double v) {
  double a = std::fabs(v);
  int32_t k = 0;
  double tolerance = 1.0 / kPowersOfTen[kDecimalsMax];
  while (a - ValueTruncate(a) >= tolerance && k < kDecimalsMax) {
    ++k;
    a *= 10.0;
    // The tolerance grows tenfold along with a, so it stays 10^-12 in terms of the original v. For
    // 1.25 the fractions 0.25, 0.5 and 0 end the loop at k = 2.
    tolerance = 1.0 / kPowersOfTen[kDecimalsMax - k];
  }
  return k;
}

int32_t ValueIsNonZero(double v, int32_t n) {
  if (n >= 0 && n <= kDecimalsMax) return ValueTruncate(std::fabs(v) * kPowersOfTen[n]) != 0.0 ? 1 : 0;
  // Kept as the callers use it: with any other n the answer is whether v is zero.
  return std::fabs(v) < kValueTolerance ? 1 : 0;
}

int32_t ValuesEqualEps(double a, double b) {
  return ValueIsNonZero(a - b, -1);
}

int32_t ValueGreater(double a, double b) {
  if (ValueIsNonZero(a - b, -1) == 1) return 0;
  return b <= a ? 1 : 0;
}

int32_t ValueLessAt(double a, double b, int32_t n) {
  if (ValueIsNonZero(b - a, n) == 1) return 0;
  // n = -1 turns into a huge unsigned value that DecimalsScale refuses, so a and b are then
  // compared unscaled.
  DecimalsScale(static_cast<uint32_t>(n), nullptr, &a, &b);
  return a <= b ? 1 : 0;
}

int32_t ValueNotGreater(double a, double b, int32_t n) {
  if (ValueIsNonZero(a - b, n) == 1) return 1;
  DecimalsScale(static_cast<uint32_t>(n), nullptr, &a, &b);
  return b > a ? 1 : 0;
}

int32_t ValueMinAssign(double* stored, double v) {
  if (ValueGreater(*stored, v)) {
    *stored = v;
    return 0;
  }
  return 1;
}

double StepNiceDecimal(double x) {
  if (!std::isfinite(x)) return x;
  double s = x < 0 ? -1.0 : 1.0;
  double a = std::fabs(x);
  // A zero step has no decade; it stays zero (RangeStepFit then collapses the range).
  if (a < kValueTolerance) return 0.0;
  int32_t e = 0;
  DecimalExponentFloor(a, &e);
  static const double kFactors[] = {1, 2, 5};
  for (double f : kFactors) {
    double step = ScaleByPowerOfTen(f, e);
    if (step >= a) return s * step;
  }
  // Reached when 5 * 10^e is still too small, as for 7, where e is 0 and the result is 10.
  return s * PowerOfTen(e + 1);
}

double StepNiceAngle(double x) {
  // Negative values take this branch too: -3 becomes -5 from the decimal series.
  if (ValueLessAt(x, 1.0, -1)) return StepNiceDecimal(x);
  for (double step : kAngleSteps)
    if (step >= x) return step;
  return x;
}

double StepNiceTime(double x) {
  double s = x < 0 ? -1.0 : 1.0;
  double a = std::fabs(x);
  // Zero matches the first entry, so a time step of 0 becomes 1 second rather than staying 0.
  for (double step : kTimeSteps)
    if (step >= a) return s * step;
  return x;
}

int32_t RangeStepFit(int32_t mode, double* step, double* min, double* max) {
  switch (mode) {
    case eStepModeDecimal:
      *step = StepNiceDecimal(*step);
      break;
    case eStepModeAngle:
      *step = StepNiceAngle(*step);
      break;
    case eStepModeTime:
      *step = StepNiceTime(*step);
      break;
    default:
      return kRangeStepFitBadMode;
  }
  // 1 means zero here, and the divisions below need a non-zero step. With step 3 rounded to 5, a
  // range of -1 to 7 gives floor(-0.2) * 5 = -5 and ceil(1.4) * 5 = 10.
  if (ValueIsNonZero(*step, -1)) {
    *min = 0.0;
    *max = 0.0;
    return kRangeStepFitDone;
  }
  *min = std::floor(*min / *step) * *step;
  *max = std::ceil(*max / *step) * *step;
  return kRangeStepFitDone;
}
