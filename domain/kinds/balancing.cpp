/*
 * Solves for the masses that cancel a measured vibration in one or two planes, with each value and
 * angle held as a complex number. SolutionCompute takes the current run, SolutionOfRun reads
 * masses and run vectors from the record through the row table, and the plane count picks the
 * stateless solver that gets them. The final vectors of the latest computation stay in final1 and
 * final2, where RunValueGet finds them, so a change of run or record shows there only after
 * another SolutionCompute.
 */
#include "domain/kinds/balancing.h"

#include <cmath>
#include <new>

#include "foundation/base/numeric.h"

// --- Complex arithmetic ---

CComplex ComplexAdd(CComplex a, CComplex b) {
  return {a.re + b.re, a.im + b.im};
}

CComplex ComplexSub(CComplex a, CComplex b) {
  return {a.re - b.re, a.im - b.im};
}

CComplex ComplexNeg(CComplex a) {
  return {-a.re, -a.im};
}

CComplex ComplexMul(CComplex a, CComplex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

CComplex ComplexDiv(CComplex a, CComplex b) {
  double n = b.re * b.re + b.im * b.im;
  // A vanishing divisor gives zero, never a division by zero.
  if (std::fabs(n) < kValueTolerance) return {0.0, 0.0};
  // Multiplying above and below by the conjugate of b leaves the real divisor n.
  return {(a.re * b.re + a.im * b.im) / n, (a.im * b.re - a.re * b.im) / n};
}

CComplex ComplexFromPolar(double value, double angle) {
  return {value * std::cos(angle), value * std::sin(angle)};
}

double ComplexMagnitude(CComplex c) {
  return std::sqrt(c.re * c.re + c.im * c.im);
}

double ComplexAngleDegrees(CComplex c) {
  return AngleRadiansToDegrees(std::atan2(c.im, c.re));
}

structLineFit LineThroughPointsFit(double x1, double y1, double x2, double y2) {
  structLineFit line;
  // Points one above the other keep the default slope 0, so (2, 5) and (2, 9) give intercept 5,
  // the first point's y.
  if (std::fabs(x1 - x2) >= kValueTolerance) line.slope = (y1 - y2) / (x1 - x2);
  line.intercept = y1 - x1 * line.slope;
  return line;
}

// --- Solutions ---

namespace {

void ResultStore(double* result, int32_t at, CComplex c) {
  result[at] = c.re;
  result[at + 1] = c.im;
}

}  // namespace

void BalancingOnePlaneSolve(CComplex m, CComplex p, CComplex t, CComplex f, double* result) {
  if (!result) return;
  // P - T is the test mass's effect with its sign turned, so the quotient already opposes the
  // vibration. With M = 10, P = 1, T = 2 and F = 0.1 the divisor is -1, the correction -10 and the
  // trim -1.
  CComplex divisor = ComplexSub(p, t);
  ResultStore(result, 0, ComplexDiv(ComplexMul(m, p), divisor));
  ResultStore(result, 2, ComplexDiv(ComplexMul(m, f), divisor));
  for (int32_t k = 4; k < kBalancingResultCount; ++k) result[k] = -1.0;
}

void BalancingTwoPlaneSolve(const structBalancingTwoPlane& in, double* result) {
  if (!result) return;
  // D = T1 T22 - T1 P2 - P1 T22 - T12 T21 + T12 P2 + P1 T21, term by term.
  CComplex d = ComplexMul(in.t1, in.t22);
  // Multiplying out the factored form gives P1 P2 twice with opposite signs, which leaves these
  // six terms.
  d = ComplexSub(d, ComplexMul(in.t1, in.p2));
  d = ComplexSub(d, ComplexMul(in.p1, in.t22));
  d = ComplexSub(d, ComplexMul(in.t12, in.t21));
  d = ComplexAdd(d, ComplexMul(in.t12, in.p2));
  d = ComplexAdd(d, ComplexMul(in.p1, in.t21));
  // Each factor serves both the correction and the trim of its plane. A vanishing D makes both
  // factors zero, and with them all eight results.
  CComplex k1 = ComplexDiv(ComplexNeg(in.m1), d);
  CComplex k2 = ComplexDiv(in.m2, d);
  CComplex c1 = ComplexMul(k1, ComplexSub(ComplexMul(in.p1, in.t22), ComplexMul(in.t12, in.p2)));
  CComplex c2 = ComplexMul(k2, ComplexSub(ComplexMul(in.p1, in.t21), ComplexMul(in.t1, in.p2)));
  // The trims solve the same equations with F in place of P. Setting F = P turns them back into
  // the corrections.
  CComplex r1 = ComplexMul(k1, ComplexSub(ComplexMul(ComplexSub(in.p1, in.t12), in.f2),
                                          ComplexMul(ComplexSub(in.p2, in.t22), in.f1)));
  CComplex r2 = ComplexMul(k2, ComplexSub(ComplexMul(ComplexSub(in.p1, in.t1), in.f2),
                                          ComplexMul(ComplexSub(in.p2, in.t21), in.f1)));
  ResultStore(result, 0, c1);
  ResultStore(result, 2, r1);
  ResultStore(result, 4, c2);
  ResultStore(result, 6, r2);
}

// --- The current run ---

void CRVXMeaBalancing::RunBoundsSet(int32_t lower, int32_t upper) {
  lowestItem = lower;
  // The selected run is not moved here, so it can lie outside new bounds until RunCurrentSet is
  // called.
  highestItem = upper < lower ? lower : upper;
}

int32_t CRVXMeaBalancing::RunCurrentSet(int32_t run) {
  // This jumps to the opposite bound and is no modulo: with bounds 2..5, run 1 becomes 5, and 6 or
  // 100 becomes 2.
  if (run < lowestItem) {
    run = highestItem;
  } else if (run > highestItem) {
    run = lowestItem;
  }
  selectedItem = run;
  return run;
}

// --- Model 613 balancing ---

namespace {

constexpr uint32_t B15 = eValueTypeBCDScaled;
constexpr uint32_t B16 = eValueTypeBCD3;
constexpr uint32_t R3 = eValueTypeFloat32;

// Row order matters, since the code below addresses rows by number: value and angle pairs for the
// one-plane mass, then for planes 1 and 2, then the run vectors for one and for two planes.
const CRVXMea::structParam g_Param613BAL[] = {
    {B15, 24, 3, kParamInternal, "", ""}, {B16, 28, 0, kParamInternal, "", ""},
    {B15, 30, 3, kParamInternal, "", ""}, {B16, 34, 0, kParamInternal, "", ""},
    {B15, 36, 3, kParamInternal, "", ""}, {B16, 40, 0, kParamInternal, "", ""},
    {R3, 42, 2, kParamInternal, "", ""},  {R3, 198, 2, kParamInternal, "", ""},
};

constexpr int32_t kRowOnePlaneRuns = 6;
constexpr int32_t kRowTwoPlaneRuns = 7;
constexpr int32_t kPlaneCountByte = 10;
constexpr double kDegToRad = kPi / 180.0;

// A test mass of the model 613 record: the value row and the angle row (degrees) behind it.
CComplex MassVectorOf(CRVXMea& kind, int32_t valueRow) {
  // The qualified call stays with the base class's reading even if a derived class has its own.
  return ComplexFromPolar(kind.CRVXMea::ParamValueGet(valueRow, 0, nullptr),
                          kind.CRVXMea::ParamValueGet(valueRow + 1, 0, nullptr) * kDegToRad);
}

}  // namespace

CRVXMea_D613_BAL::CRVXMea_D613_BAL(CMeaRecord* record)
    : CRVXMeaBalancing_613(record, ParamRowCount(g_Param613BAL), g_Param613BAL) {}

int32_t CRVXMea_D613_BAL::PlaneCountGet() {
  int32_t b = RawByteGet(kPlaneCountByte);
  return b < 0 ? 0 : b;
}

CComplex CRVXMea_D613_BAL::VectorGet(int32_t row, int32_t e) {
  return {CRVXMea::ParamValueGet(row, e, nullptr), CRVXMea::ParamValueGet(row, e + 1, nullptr)};
}

double CRVXMea_D613_BAL::RunValueGet(int32_t run, int32_t component, const structParam** rowOut) {
  int32_t planes = PlaneCountGet();
  // For other plane counts *rowOut keeps what the caller put there.
  if (rowOut && (planes == 1 || planes == 2))
    *rowOut = &params[planes == 1 ? kRowOnePlaneRuns : kRowTwoPlaneRuns];
  CComplex v;
  if (planes == 1) {
    switch (run) {
      case 0:
        v = VectorGet(kRowOnePlaneRuns, 1);
        break;
      case 1:
        v = VectorGet(kRowOnePlaneRuns, 4);
        break;
      case 2:
        v = final1;
        break;
      default:
        return 0.0;
    }
  } else if (planes == 2) {
    // Indexed by run. The -1 entries are the kept final vectors, handled before the lookup. Runs 4
    // and 5 cross over because the record holds T21 (element 10) before T12 (element 13).
    static const int32_t element[8] = {1, 7, -1, 4, 13, 10, 16, -1};
    if (run < 0 || run > 7) return 0.0;
    if (run == 2) {
      v = final1;
    } else if (run == 7) {
      v = final2;
    } else {
      v = VectorGet(kRowTwoPlaneRuns, element[run]);
    }
  } else {
    return 0.0;
  }
  if (component == 0) return ComplexMagnitude(v);
  if (component == 1) return ComplexAngleDegrees(v);
  return 0.0;
}

double CRVXMea_D613_BAL::MassGet(int32_t component, int32_t plane, const structParam** rowOut) {
  int32_t planes = PlaneCountGet();
  if (planes != 1 && planes != 2) return 0.0;
  if (component < 0 || component > 1) return -1.0;
  // With one plane the plane argument is ignored. With two, plane 1 and component 1 give row 5.
  int32_t row = planes == 1 ? component : (plane == 0 ? 2 : 4) + component;
  return ParamValueGet(row, 0, rowOut);
}

int32_t CRVXMea_D613_BAL::SolutionOfRun(int32_t k, double* result) {
  // Needs a non-null result. Zeroing comes first because other plane counts reach no solver.
  for (int32_t i = 0; i < kBalancingResultCount; ++i) result[i] = 0.0;
  int32_t planes = PlaneCountGet();
  // A final run outside 0..9 is none: its vectors read as zero instead of another run's bytes.
  bool known = k >= 0 && k <= kFinalRunLast;
  if (planes == 1) {
    CComplex m = MassVectorOf(*this, 0);
    // Final run k beyond what the record holds reads as a zero vector.
    final1 = known ? VectorGet(kRowOnePlaneRuns, 3 * k + 7) : CComplex{};
    BalancingOnePlaneSolve(m, VectorGet(kRowOnePlaneRuns, 1), VectorGet(kRowOnePlaneRuns, 4), final1, result);
  } else if (planes == 2) {
    structBalancingTwoPlane in;
    in.m1 = MassVectorOf(*this, 2);
    in.m2 = MassVectorOf(*this, 4);
    in.p1 = VectorGet(kRowTwoPlaneRuns, 1);
    in.p2 = VectorGet(kRowTwoPlaneRuns, 4);
    in.t1 = VectorGet(kRowTwoPlaneRuns, 7);
    in.t21 = VectorGet(kRowTwoPlaneRuns, 10);
    in.t12 = VectorGet(kRowTwoPlaneRuns, 13);
    in.t22 = VectorGet(kRowTwoPlaneRuns, 16);
    // For an unknown run f1 and f2 keep their zero defaults, so the trims vanish while the
    // corrections still hold. Run 2 reads F1 from element 31 and F2 from 34.
    if (known) {
      in.f1 = VectorGet(kRowTwoPlaneRuns, 19 + 6 * k);
      in.f2 = VectorGet(kRowTwoPlaneRuns, 22 + 6 * k);
    }
    final1 = in.f1;
    final2 = in.f2;
    BalancingTwoPlaneSolve(in, result);
  }
  return 1;
}

int32_t CRVXMea_D613_BAL::SolutionCompute(double* result) {
  if (!result) return 0;
  int32_t k = RunCurrentGet();
  // Final run 0 must come first: both calls overwrite final1 and final2, and RunValueGet is to
  // find those of run k.
  int32_t done = SolutionOfRun(0, ownResult);
  done = SolutionOfRun(k, result) > 0 && done > 0;
  return done ? 1 : 0;
}
