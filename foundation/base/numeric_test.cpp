/*
 * Checks the numeric helpers against tables of inputs and expected results, chosen mostly around
 * the edges where a branch changes. Exact equality is used where a result must match a constant
 * bit for bit, EXPECT_DOUBLE_EQ where a few units of rounding are acceptable, and EXPECT_NEAR
 * where the shortened pi shifts the result. Functions that write through pointers get local
 * variables preset to known values, so that both a write and the lack of one can be seen. The
 * tests share nothing but two constants and can run in any order.
 */
#include "foundation/base/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN fails every ordered comparison, so it shows which branch a helper falls into when its test
// is false.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// 10^22 is the last power a double holds exactly, and -22 the last exponent whose division by an
// exact table value is correctly rounded. 309 and -309 lie one step outside the table on either
// side.
TEST(NumericPowers, TableGivesTheDecimalConstants) {
  struct Case {
    int32_t n;
    double expected;
  } cases[] = {{0, 1.0},     {1, 10.0},    {3, 1000.0},     {12, 1e12}, {22, 1e22},
               {23, 1e23},   {100, 1e100}, {308, 1e308},    {-1, 0.1},  {-3, 0.001},
               {-12, 1e-12}, {-22, 1e-22}, {309, HUGE_VAL}, {-309, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(PowerOfTen(c.n), c.expected) << c.n;
}

// Values one rounding step below a decade, such as 999.9999999999999, must stay in the lower one,
// where a computed logarithm could round up to 3. 1e-320 is below the smallest table power and so
// gets the lowest exponent, -308.
TEST(NumericPowers, DecimalExponentIsExactAtDecadeEdges) {
  struct Case {
    double v;
    int32_t expected;
  } cases[] = {{1.0, 0},        {9.999, 0},     {10.0, 1},      {999.9999999999999, 2},
               {1000.0, 3},     {2500.0, 3},    {-2500.0, 3},   {0.001, -3},
               {0.0009999, -4}, {0.0042, -3},   {1e-300, -300}, {1e300, 300},
               {1.7e308, 308},  {1e-320, -308}, {0.1, -1},      {0.09999999999999999, -2}};
  for (const Case& c : cases) {
    // 99 is a result none of the cases expects, so a missing write shows up, and the failing
    // inputs below can prove that e is left alone.
    int32_t e = 99;
    EXPECT_TRUE(DecimalExponentFloor(c.v, &e)) << c.v;
    EXPECT_EQ(e, c.expected) << c.v;
  }
  for (double v : {0.0, -0.0, kNaN, kInf, -kInf}) {
    int32_t e = 99;
    EXPECT_FALSE(DecimalExponentFloor(v, &e)) << v;
    EXPECT_EQ(e, 99);
  }
}

TEST(NumericPowers, ValuePowerOfTenScaleDividesForNegativeExponents) {
  // Dividing 2 by the exact 100000 rounds once, which is why exact equality holds. Multiplying by
  // an already rounded 1e-5 would round twice.
  EXPECT_EQ(ValuePowerOfTenScale(2, -5), 2e-5);
  EXPECT_DOUBLE_EQ(ValuePowerOfTenScale(4.2, -3), 0.0042);
  EXPECT_DOUBLE_EQ(ValuePowerOfTenScale(0.0042, 3), 4.2);
  EXPECT_EQ(ValuePowerOfTenScale(1.5, 18), 1.5e18);
  EXPECT_EQ(ValuePowerOfTenScale(1.5, 309), 1.5);  // outside the table: unchanged
}

TEST(NumericConversions, PercentTruncateFractionAngle) {
  EXPECT_EQ(PercentGet(5, 20), 25.0);
  EXPECT_EQ(PercentGet(5, 0), 0.0);
  EXPECT_EQ(PercentGet(5, 1e-301), 0.0);               // below the tolerance: no division
  EXPECT_DOUBLE_EQ(PercentGet(1e-290, 1e-300), 1e12);  // at the tolerance: divided

  EXPECT_EQ(ValueTruncate(2.7), 2.0);
  EXPECT_EQ(ValueTruncate(-2.7), -2.0);
  EXPECT_DOUBLE_EQ(ValueFraction(2.75), 0.75);
  EXPECT_DOUBLE_EQ(ValueFraction(-2.75), -0.75);

  // Has more digits than kPi, so the results are off by a few 1e-9 degrees, which the 1e-8 margin
  // covers.
  const double pi = 3.14159265358979323846;
  EXPECT_NEAR(AngleRadiansToDegrees(-pi / 2), 270.0, 1e-8);
  EXPECT_NEAR(AngleRadiansToDegrees(pi / 2), 90.0, 1e-8);
  // Zero is not negative, so no full turn is added and the result is 0, not 360.
  EXPECT_EQ(AngleRadiansToDegrees(0), 0.0);
  // The stored constant is pi cut after ten decimals: pi itself gives a little more than 180.
  EXPECT_GT(AngleRadiansToDegrees(pi), 180.0);
}

TEST(NumericDecimals, DecimalsScaleOnlyForZeroToTwelve) {
  // 1.239 * 100 is 123.9, which tells cutting (123) from rounding (124). The negative twin shows
  // that the cut goes towards zero, not down to -124.
  double power = -1, a = 1.239, b = -1.239;
  EXPECT_TRUE(DecimalsScale(2, &power, &a, &b));
  EXPECT_EQ(power, 100.0);
  EXPECT_EQ(a, 123.0);
  EXPECT_EQ(b, -123.0);

  EXPECT_TRUE(DecimalsScale(12, &power, nullptr, nullptr));
  EXPECT_EQ(power, 1e12);

  // Fresh values make any write by the refused calls visible. 13 is the first count beyond the
  // limit, and -1 arrives as 4294967295.
  power = -1, a = 1.5, b = 2.5;
  EXPECT_FALSE(DecimalsScale(13, &power, &a, &b));
  EXPECT_FALSE(DecimalsScale(static_cast<uint32_t>(-1), &power, &a, &b));
  EXPECT_EQ(power, -1.0);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 2.5);
}

// The ties 2.5, -2.5 and -0.5 move away from zero. A factor of exactly 1e-300 still divides, while
// 1e-301 of either sign is refused and leaves 7.
TEST(NumericDecimals, ValueRoundHalfAwayFromZeroThenDivides) {
  struct Case {
    double v, factor;
    bool done;
    double expected;
  } cases[] = {{2.5, 1, true, 3.0},       {-2.5, 1, true, -3.0}, {2.4999, 1, true, 2.0},
               {123.5, 100, true, 1.24},  {-0.5, 1, true, -1.0}, {7.0, 1e-300, true, 7e300},
               {7.0, 1e-301, false, 7.0}, {7.0, 0, false, 7.0},  {7.0, -1e-301, false, 7.0}};
  for (const Case& c : cases) {
    double v = c.v;
    EXPECT_EQ(ValueRound(&v, c.factor), c.done) << c.v << " / " << c.factor;
    EXPECT_DOUBLE_EQ(v, c.expected) << c.v << " / " << c.factor;
  }
  EXPECT_FALSE(ValueRound(nullptr, 1));
}

// Negative counts cut in front of the decimal point: 1239 at -1 becomes 123.9, then 123, then
// 1230. 13 and -13 are just past the limits and return v as it came.
TEST(NumericDecimals, ValueTruncateDecimals) {
  struct Case {
    int32_t n;
    double v, expected;
  } cases[] = {{2, 1.239, 1.23}, {2, -1.239, -1.23},   {0, 1.9, 1.0},          {13, 1.239, 1.239},
               {12, 0.5, 0.5},   {-1, 1239.0, 1230.0}, {-2, -1239.0, -1200.0}, {-13, 1239.0, 1239.0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ValueTruncateDecimals(c.n, c.v), c.expected) << c.n << " " << c.v;
}

// One third keeps a fraction at every step and stops at the limit of 12. 1e-13 starts below the
// tolerance of 1e-12, so it needs no decimals at all.
TEST(NumericDecimals, DecimalsNeeded) {
  struct Case {
    double v;
    int32_t expected;
  } cases[] = {{1.25, 2}, {3.0, 0}, {-0.5, 1}, {1.0 / 3.0, 12}, {0.001, 3}, {1e-13, 0}, {123456.75, 2}};
  for (const Case& c : cases) EXPECT_EQ(DecimalsNeeded(c.v), c.expected) << c.v;
}

// The building block answers two different questions depending on n.
TEST(NumericTolerance, ValueIsNonZeroByPrecision) {
  struct Case {
    double v;
    int32_t n;
    int32_t expected;
  } cases[] = {
      {0.004, 2, 0},
      {0.004, 3, 1},
      {-0.004, 3, 1},
      {0.0, 0, 0},
      {0.9, 0, 0},
      {1.0, 0, 1},
      {1e-12, 12, 1},
      {9e-13, 12, 0},
      // Any other precision: 1 means the value IS zero within the tolerance (the callers rely on it).
      {0.0, -1, 1},
      {9e-301, -1, 1},
      {-9e-301, -1, 1},
      {1e-300, -1, 0},
      {1.0, -1, 0},
      {0.0, 13, 1},
      {1.0, 13, 0},
      {kNaN, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueIsNonZero(c.v, c.n), c.expected) << c.v << " at " << c.n;
}

// The less and notGreater columns differ only in the rows where equal is 1: equal values are not
// less, but they are not greater either.
TEST(NumericTolerance, ComparisonsAtTheSystemPrecision) {
  struct Case {
    double a, b;
    int32_t equal, greater, less, notGreater;
  } cases[] = {
      // a, b          equal greater less notGreater
      {1.0, 1.0, 1, 0, 0, 1},    {1.5, 1.0, 0, 1, 0, 0},
      {1.0, 1.5, 0, 0, 1, 1},    {0.0, 9e-301, 1, 0, 0, 1},  // closer than the tolerance: equal
      {0.0, 1e-300, 0, 0, 1, 1},                             // exactly the tolerance apart: different
      {1e-300, 0.0, 0, 1, 0, 0}, {-2.0, -3.0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValuesEqualEps(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(ValueGreater(c.a, c.b), c.greater) << c.a << " " << c.b;
    EXPECT_EQ(ValueLessAt(c.a, c.b, -1), c.less) << c.a << " " << c.b;
    EXPECT_EQ(ValueNotGreater(c.a, c.b, -1), c.notGreater) << c.a << " " << c.b;
  }
}

TEST(NumericTolerance, ComparisonsAtDecimals) {
  // ValueLessAt at n decimals: 1 only when b - a is zero at n decimals and a cut is not above b cut.
  EXPECT_EQ(ValueLessAt(1.001, 1.004, 2), 1);
  // The difference of 0.003 is zero at 2 decimals and both values cut to 100, so their real order
  // no longer counts.
  EXPECT_EQ(ValueLessAt(1.004, 1.001, 2), 1);  // equal at 2 decimals
  // The difference gives 50 at 2 decimals, so the function returns 0 before it compares the two
  // values.
  EXPECT_EQ(ValueLessAt(1.0, 1.5, 2), 0);      // differs at 2 decimals
  // ValueNotGreater at n decimals: 1 when a - b is not zero there, else when b > a after scaling.
  EXPECT_EQ(ValueNotGreater(1.5, 1.0, 2), 1);
  // Both values cut to 100, and 100 > 100 is false.
  EXPECT_EQ(ValueNotGreater(1.004, 1.001, 2), 0);
  EXPECT_EQ(ValueNotGreater(1.001, 1.009, 2), 0);  // both 100 after scaling
  EXPECT_EQ(ValueNotGreater(1.009, 1.011, 2), 1);  // 100 < 101 after scaling
}

TEST(NumericTolerance, ValueMinAssignKeepsARunningMinimum) {
  double stored = 5;
  // 0 reports that the stored value was replaced, 1 that it was kept.
  EXPECT_EQ(ValueMinAssign(&stored, 3), 0);
  EXPECT_EQ(stored, 3.0);
  EXPECT_EQ(ValueMinAssign(&stored, 7), 1);
  EXPECT_EQ(stored, 3.0);
  // In double arithmetic 3 - 1e-301 rounds back to 3, so this passes a value equal to the stored
  // one.
  EXPECT_EQ(ValueMinAssign(&stored, 3 - 1e-301), 1);  // not lower by the tolerance
  EXPECT_EQ(stored, 3.0);
}

// Values already in the series stay put, while 5.0001 and 1001 move on to the next entry. 1e-300
// sits exactly at the tolerance and still has a decade; 9e-301 does not.
TEST(NumericSteps, StepNiceDecimal) {
  struct Case {
    double x, expected;
  } cases[] = {
      {3, 5},
      {7, 10},
      {0.15, 0.2},
      {1200, 2000},
      {-3, -5},
      {1, 1},
      {2, 2},
      {5, 5},
      {5.0001, 10},
      {9.5, 10},
      {10, 10},
      {1000, 1000},
      {1001, 2000},
      {0.001, 0.001},
      {0.3, 0.5},
      {0.7, 1},
      {2e-5, 2e-5},
      {2.1e-5, 5e-5},
      {1e-300, 1e-300},
      {3e250, 5e250},
      // No decade for zero or for values within the tolerance of it: the step stays zero.
      {0, 0},
      {-0.0, 0},
      {9e-301, 0},
      {-9e-301, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StepNiceDecimal(c.x), c.expected) << c.x;
  // NaN never equals itself, so it needs isnan instead of an equality check.
  EXPECT_TRUE(std::isnan(StepNiceDecimal(kNaN)));
  EXPECT_EQ(StepNiceDecimal(kInf), kInf);
  EXPECT_EQ(StepNiceDecimal(-kInf), -kInf);
}

// Inputs below 1 follow the decimal series: 0.07 passes 0.01, 0.02 and 0.05 and ends at 0.1. From
// 1 upwards the angle table applies, so 1.5 gives 5 where the decimal series would give 2.
TEST(NumericSteps, StepNiceAngle) {
  struct Case {
    double x, expected;
  } cases[] = {{20, 30}, {0.3, 0.5}, {200, 200},  {1, 1},   {1.5, 5}, {45, 45},
               {46, 90}, {180, 180}, {0.07, 0.1}, {-3, -5}, {0, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StepNiceAngle(c.x), c.expected) << c.x;
}

// One second past an entry moves to the next: 86401 gives 172800. 40000000 exceeds the 365-day
// entry and comes back unchanged.
TEST(NumericSteps, StepNiceTime) {
  struct Case {
    double x, expected;
  } cases[] = {{100, 300},      {7200, 21600},     {40000000, 40000000}, {0.5, 1},     {1, 1}, {31, 60},
               {86401, 172800}, {604801, 1209600}, {31536000, 31536000}, {-100, -300}, {0, 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StepNiceTime(c.x), c.expected) << c.x;
}

// In the time row 100 becomes 300, then 350 / 300 is floored to 1 and 1000 / 300 raised to 4,
// giving 300 to 1200. Modes 3 and -1 must leave step, min and max as they were.
TEST(NumericSteps, RangeStepFit) {
  struct Case {
    int32_t mode;
    double step, min, max;
    int32_t result;
    double stepOut, minOut, maxOut;
  } cases[] = {
      {eStepModeDecimal, 3, -1, 7, 1, 5, -5, 10},
      {eStepModeDecimal, 0.15, 0.05, 0.95, 1, 0.2, 0, 1},
      {eStepModeAngle, 20, 10, 100, 1, 30, 0, 120},
      {eStepModeTime, 100, 350, 1000, 1, 300, 300, 1200},
      // A zero step cannot divide: the range collapses to 0.
      {eStepModeDecimal, 0, -1, 7, 1, 0, 0, 0},
      {3, 3, -1, 7, -1, 3, -1, 7},
      {-1, 3, -1, 7, -1, 3, -1, 7},
  };
  for (const Case& c : cases) {
    // RangeStepFit changes its arguments in place, so it works on copies of the constant row.
    double step = c.step, min = c.min, max = c.max;
    EXPECT_EQ(RangeStepFit(c.mode, &step, &min, &max), c.result) << c.mode << " " << c.step;
    EXPECT_DOUBLE_EQ(step, c.stepOut) << c.mode << " " << c.step;
    EXPECT_DOUBLE_EQ(min, c.minOut) << c.mode << " " << c.step;
    EXPECT_DOUBLE_EQ(max, c.maxOut) << c.mode << " " << c.step;
  }
}

}  // namespace
