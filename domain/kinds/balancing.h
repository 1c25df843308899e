// Balancing measurements and their computations: the influence-coefficient method for one and two
// balancing planes, the complex arithmetic it is done in, and the model 613 balancing kind.
//
// A vector with value v and angle phi is the complex number v cos phi + i v sin phi. The computations
// take their inputs raw (no display scaling): model 724 values in m/s with angles in radians, model 613
// run vectors as stored (real, imaginary) and mass angles in degrees. Results are in the unit of the
// mass values, the angle being that of the complex number.
//
// Balancing result: eight doubles, index 0/1 plane 1 correction (real, imaginary), 2/3 plane 1 trim,
// 4/5 plane 2 correction, 6/7 plane 2 trim; a one-plane solution sets 4..7 to -1.0.
#pragma once

#include <cstdint>

#include "domain/kinds/measurement.h"

struct CComplex {
  double re = 0.0;
  double im = 0.0;
};

CComplex ComplexAdd(CComplex a, CComplex b);
CComplex ComplexSub(CComplex a, CComplex b);
CComplex ComplexNeg(CComplex a);
CComplex ComplexMul(CComplex a, CComplex b);
// a / b; zero when |b|^2 is below 1e-300 (a vanishing divisor).
CComplex ComplexDiv(CComplex a, CComplex b);
// value (cos angle, sin angle); angle in radians.
CComplex ComplexFromPolar(double value, double angle);
// sqrt (re^2 + im^2).
double ComplexMagnitude(CComplex c);
// atan2 (im, re) in degrees, 0..360 (AngleRadiansToDegrees).
double ComplexAngleDegrees(CComplex c);

// The straight line through two points as {slope, intercept}: slope (y1 - y2) / (x1 - x2), or 0 when
// |x1 - x2| < 1e-300; intercept y1 - x1 * slope.
struct structLineFit {
  double slope = 0.0;
  double intercept = 0.0;
};
structLineFit LineThroughPointsFit(double x1, double y1, double x2, double y2);

constexpr int32_t kBalancingResultCount = 8;
// All SI prefix rows 0..16 but centi (6), deci (7), deca (9) and hecto (10).
constexpr uint32_t kBalancingPrefixMask = 0x1FFFFu & ~((1u << 6) | (1u << 7) | (1u << 9) | (1u << 10));

// One plane: correction M P / (P - T) at 0/1, trim M F / (P - T) at 2/3, -1.0 at 4..7.
void BalancingOnePlaneSolve(CComplex m, CComplex p, CComplex t, CComplex f, double* result);

// The vectors of a two-plane job: test masses M1, M2; initial run P1, P2 (sensors 1, 2); test mass in
// plane 1: T1 (sensor 1), T21 (sensor 2); in plane 2: T12 (sensor 1), T22 (sensor 2); final run F1, F2.
struct structBalancingTwoPlane {
  CComplex m1, m2, p1, p2, t1, t21, t12, t22, f1, f2;
};
// With D = (T1 - P1)(T22 - P2) - (T12 - P1)(T21 - P2) (formed term by term): correction 1
// (-M1 / D)(P1 T22 - T12 P2), correction 2 (M2 / D)(P1 T21 - T1 P2), trim 1
// (-M1 / D)((P1 - T12) F2 - (P2 - T22) F1), trim 2 (M2 / D)((P1 - T1) F2 - (P2 - T21) F1); all zero when
// |D|^2 < 1e-300.
void BalancingTwoPlaneSolve(const structBalancingTwoPlane& in, double* result);

// The balancing family: runs, masses and the solution read by the balancing views.
class CRVXMeaBalancing : public CRVXMea {
 public:
  CRVXMeaBalancing(CMeaRecord* record, int32_t paramCount, const structParam* params)
      : CRVXMea(record, paramCount, params) {}

  // 1 or 2.
  virtual int32_t PlaneCountGet() = 0;
  // Component c (0 value, 1 angle, 2 speed where recorded) of run r; the row it comes from through
  // rowOut (null: no row).
  virtual double RunValueGet(int32_t run, int32_t component, const structParam** rowOut) = 0;
  // Component c (0 value, 1 angle) of the test mass of plane p; -1.0 for another component.
  virtual double MassGet(int32_t component, int32_t plane, const structParam** rowOut) = 0;
  // Fills the eight doubles of result for the current run. 0 for a null result.
  virtual int32_t SolutionCompute(double* result) = 0;
  // The highest final-run index the views offer (the run count).
  virtual int32_t FinalRunLastGet() = 0;

  // The current run: selectedItem, kept between lowestItem and highestItem (the run bounds) by the
  // callers that set it. The bounds become lower and upper; an upper bound below the lower one is taken
  // as the lower one.
  void RunBoundsSet(int32_t lower, int32_t upper);
  // Sets the current run: a run below the lower bound becomes the upper bound, one above the upper
  // bound the lower bound. Returns the run set.
  int32_t RunCurrentSet(int32_t run);
  int32_t RunCurrentGet() const { return selectedItem; }

  // The prefixes masses may be written with (ValueSIFormat).
  uint32_t prefixMask = kBalancingPrefixMask;
};

// Model 613 (and Sonvek KR480) balancing family: the date and time of the record's BCD stamp.
class CRVXMeaBalancing_613 : public CRVXMeaBalancing {
 public:
  using CRVXMeaBalancing::CRVXMeaBalancing;
  CDate* DateGet(CMeaRecord* record) override { return DateGet613(record); }
  CTime* TimeGet(CMeaRecord* record) override { return TimeGet613(record); }
};

// Model 613 balancing record (device kind 'D'): raw byte 10 the plane count (1 or 2); test masses as
// BCD values (rows 0..5), run vectors as f32 triples (real, imaginary in elements 2 and 3 of each).
class CRVXMea_D613_BAL : public CRVXMeaBalancing_613 {
 public:
  static constexpr int32_t kRowCount = 8;
  static constexpr int32_t kFinalRunLast = 9;
  explicit CRVXMea_D613_BAL(CMeaRecord* record);

  // Raw byte 10; 0 without a record (or a record too short for it).
  int32_t PlaneCountGet() override;
  // rowOut is set to row 6 (one plane) or 7 (two planes) first. One plane: runs 0 P, 1 T, 2 the kept
  // final vector; two planes: 0 P1, 1 T1, 2 kept F1, 3 P2, 4 T12, 5 T21, 6 T22, 7 kept F2. Component 0
  // the magnitude, 1 the angle in degrees [0, 360); anything else 0.0.
  double RunValueGet(int32_t run, int32_t component, const structParam** rowOut) override;
  // One plane: rows 0 / 1; two planes: rows 2 / 3 (plane 0) or 4 / 5; -1.0 for another component, 0.0
  // for another plane count.
  double MassGet(int32_t component, int32_t plane, const structParam** rowOut) override;
  // Final run k = the object's current run (RunCurrentGet): the solution of final run 0 into the
  // object's own result, that of final run k into result. 1; 0 for a null result. A plane count other
  // than 1 and 2 gives an all-zero result.
  int32_t SolutionCompute(double* result) override;
  int32_t FinalRunLastGet() override { return kFinalRunLast; }

  // The solution for final run k into result (zeroed first); keeps the final vectors. 1.
  int32_t SolutionOfRun(int32_t k, double* result);
  // Run vector (real, imaginary) of element pair e, e + 1 of the run-vector row.
  CComplex VectorGet(int32_t row, int32_t e);

  double ownResult[kBalancingResultCount] = {};
  CComplex final1;  // final vectors of planes 1 and 2 of the last computation
  CComplex final2;
};
