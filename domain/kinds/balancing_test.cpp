#include "domain/kinds/balancing.h"

#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <random>

#include "domain/kinds/kinds724.h"
#include "domain/kinds/meaencode_testutil.h"

using namespace meatest;

namespace {

using cplx = std::complex<double>;

cplx C(CComplex c) {
  return {c.re, c.im};
}
CComplex K(cplx c) {
  return {c.real(), c.imag()};
}

// |got - expected| within 1e-9 of the expected value's size (at least 1).
void Near(double re, double im, cplx expected) {
  double scale = std::max(1.0, std::abs(expected));
  EXPECT_NEAR(re, expected.real(), 1e-9 * scale);
  EXPECT_NEAR(im, expected.imag(), 1e-9 * scale);
}

// The independent solution: influence coefficients A (vibration change per unit mass at each sensor for
// each plane) and the masses C that cancel the vibration V: V + A C = 0, by Cramer's rule.
struct structSolve2 {
  cplx c1, c2;
};
structSolve2 Solve2(cplx a11, cplx a12, cplx a21, cplx a22, cplx v1, cplx v2) {
  cplx det = a11 * a22 - a12 * a21;
  return {(-v1 * a22 + a12 * v2) / det, (-a11 * v2 + a21 * v1) / det};
}

TEST(Balancing, ComplexArithmetic) {
  CComplex a{3, -2}, b{-1.5, 4};
  cplx ea(3, -2), eb(-1.5, 4);
  Near(ComplexAdd(a, b).re, ComplexAdd(a, b).im, ea + eb);
  Near(ComplexSub(a, b).re, ComplexSub(a, b).im, ea - eb);
  Near(ComplexNeg(a).re, ComplexNeg(a).im, -ea);
  Near(ComplexMul(a, b).re, ComplexMul(a, b).im, ea * eb);
  Near(ComplexDiv(a, b).re, ComplexDiv(a, b).im, ea / eb);
  // A divisor whose squared magnitude is below 1e-300 gives zero.
  CComplex tiny = ComplexDiv(a, {1e-160, 0});
  EXPECT_EQ(tiny.re, 0.0);
  EXPECT_EQ(tiny.im, 0.0);
  CComplex zero = ComplexDiv(a, {0, 0});
  EXPECT_EQ(zero.re, 0.0);
  EXPECT_EQ(zero.im, 0.0);
  CComplex p = ComplexFromPolar(2.0, std::acos(-1.0) / 2);
  EXPECT_NEAR(p.re, 0.0, 1e-15);
  EXPECT_NEAR(p.im, 2.0, 1e-15);
}

TEST(Balancing, LineThroughTwoPoints) {
  structLineFit l = LineThroughPointsFit(1, 3, 3, 7);
  EXPECT_DOUBLE_EQ(l.slope, 2.0);
  EXPECT_DOUBLE_EQ(l.intercept, 1.0);
  l = LineThroughPointsFit(2, 5, 2, 9);
  EXPECT_EQ(l.slope, 0.0);
  EXPECT_EQ(l.intercept, 5.0);
}

TEST(Balancing, OnePlaneWorkedCase) {
  // The test mass doubled the vibration: correction 10 g at 180 degrees, trim 1 g at 180 degrees.
  double r[8];
  BalancingOnePlaneSolve({10, 0}, {1, 0}, {2, 0}, {0.1, 0}, r);
  EXPECT_DOUBLE_EQ(r[0], -10.0);
  EXPECT_DOUBLE_EQ(r[1], 0.0);
  EXPECT_DOUBLE_EQ(r[2], -1.0);
  EXPECT_DOUBLE_EQ(r[3], 0.0);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(r[k], -1.0);
}

TEST(Balancing, OnePlaneMatchesTheInfluenceCoefficientSolve) {
  std::mt19937 gen(20240705);
  std::uniform_real_distribution<double> mag(0.05, 20.0), ang(0.0, 2 * std::acos(-1.0));
  for (int n = 0; n < 1000; ++n) {
    cplx m = std::polar(mag(gen), ang(gen)), p = std::polar(mag(gen), ang(gen));
    cplx t = std::polar(mag(gen), ang(gen)), f = std::polar(mag(gen), ang(gen));
    if (std::abs(p - t) < 1e-3) continue;
    double r[8];
    BalancingOnePlaneSolve(K(m), K(p), K(t), K(f), r);
    // Influence coefficient: vibration change per unit of test mass; the correction cancels P.
    cplx a = (t - p) / m;
    cplx correction = -p / a, trim = -f / a;
    SCOPED_TRACE(n);
    Near(r[0], r[1], correction);
    Near(r[2], r[3], trim);
    // P + A C = 0 and F + A R = 0.
    EXPECT_LT(std::abs(p + a * cplx(r[0], r[1])), 1e-9 * std::max(1.0, std::abs(p)));
    EXPECT_LT(std::abs(f + a * cplx(r[2], r[3])), 1e-9 * std::max(1.0, std::abs(f)));
    for (int k = 4; k < 8; ++k) EXPECT_EQ(r[k], -1.0);
  }
}

// A random two-plane job with well-conditioned influence coefficients.
struct structJob {
  structBalancingTwoPlane in;
  cplx a11, a12, a21, a22;
};
structJob RandomJob(std::mt19937& gen) {
  std::uniform_real_distribution<double> mag(0.1, 10.0), ang(0.0, 2 * std::acos(-1.0));
  for (;;) {
    structJob j;
    j.a11 = std::polar(mag(gen), ang(gen));
    j.a12 = std::polar(mag(gen), ang(gen));
    j.a21 = std::polar(mag(gen), ang(gen));
    j.a22 = std::polar(mag(gen), ang(gen));
    double size = std::max({std::abs(j.a11), std::abs(j.a12), std::abs(j.a21), std::abs(j.a22)});
    if (std::abs(j.a11 * j.a22 - j.a12 * j.a21) < 0.1 * size * size) continue;
    cplx m1 = std::polar(mag(gen), ang(gen)), m2 = std::polar(mag(gen), ang(gen));
    cplx p1 = std::polar(mag(gen), ang(gen)), p2 = std::polar(mag(gen), ang(gen));
    j.in.m1 = K(m1);
    j.in.m2 = K(m2);
    j.in.p1 = K(p1);
    j.in.p2 = K(p2);
    // Test runs: the initial vibration plus the test mass's influence at each sensor.
    j.in.t1 = K(p1 + j.a11 * m1);
    j.in.t21 = K(p2 + j.a21 * m1);
    j.in.t12 = K(p1 + j.a12 * m2);
    j.in.t22 = K(p2 + j.a22 * m2);
    j.in.f1 = K(std::polar(mag(gen), ang(gen)));
    j.in.f2 = K(std::polar(mag(gen), ang(gen)));
    return j;
  }
}

// Checks a two-plane result against the influence coefficients read back from the job's vectors.
void TwoPlaneCheck(const structBalancingTwoPlane& in, const double* r) {
  cplx a11 = (C(in.t1) - C(in.p1)) / C(in.m1), a21 = (C(in.t21) - C(in.p2)) / C(in.m1);
  cplx a12 = (C(in.t12) - C(in.p1)) / C(in.m2), a22 = (C(in.t22) - C(in.p2)) / C(in.m2);
  structSolve2 c = Solve2(a11, a12, a21, a22, C(in.p1), C(in.p2));
  structSolve2 t = Solve2(a11, a12, a21, a22, C(in.f1), C(in.f2));
  Near(r[0], r[1], c.c1);
  Near(r[4], r[5], c.c2);
  Near(r[2], r[3], t.c1);
  Near(r[6], r[7], t.c2);
  // The residual vibration with the corrections fitted: P + A C = 0 at both sensors.
  cplx c1(r[0], r[1]), c2(r[4], r[5]);
  double scale = std::max({1.0, std::abs(C(in.p1)), std::abs(C(in.p2))});
  EXPECT_LT(std::abs(C(in.p1) + a11 * c1 + a12 * c2), 1e-9 * scale);
  EXPECT_LT(std::abs(C(in.p2) + a21 * c1 + a22 * c2), 1e-9 * scale);
}

TEST(Balancing, TwoPlaneResidualVanishes) {
  std::mt19937 gen(724);
  for (int n = 0; n < 1000; ++n) {
    SCOPED_TRACE(n);
    structJob j = RandomJob(gen);
    double r[8];
    BalancingTwoPlaneSolve(j.in, r);
    TwoPlaneCheck(j.in, r);
  }
}

TEST(Balancing, VanishingDivisorsGiveZeroMasses) {
  double r[8];
  // P equal to T: no influence measured.
  BalancingOnePlaneSolve({10, 2}, {1.5, -0.5}, {1.5, -0.5}, {0.2, 0.1}, r);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], 0.0);
  // Both test masses acted alike at both sensors (whole numbers, so D is exactly 0).
  structBalancingTwoPlane in;
  in.m1 = {5, 0};
  in.m2 = {5, 0};
  in.p1 = {1, 2};
  in.p2 = {-3, 1};
  in.t1 = in.t12 = {4, -1};
  in.t21 = in.t22 = {2, 2};
  in.f1 = {1, 1};
  in.f2 = {2, -1};
  BalancingTwoPlaneSolve(in, r);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r[k], 0.0);
}

// --- Through the kinds ---

// A model 724 balancing record of the family with the vectors as value and angle (SI, radians);
// returns the vectors as encoded.
struct structRecord724 {
  CMeaRecord record;
  structBalancingTwoPlane in;  // as stored
  int32_t shift;
  CComplex Put(int32_t valueOffset, CComplex v) {
    cplx c = C(v);
    double value = DeviceFloatPut(record.raw.data + valueOffset + shift, std::abs(c));
    double angle = DeviceFloatPut(record.raw.data + valueOffset + 4 + shift, std::arg(c));
    return K(std::polar(value, angle));
  }
  structRecord724(uint16_t family, uint16_t kind, const structBalancingTwoPlane& v)
      : shift(family == eDeviceKind724V30 ? 19 : 0) {
    RecordInit(record, family, kind, 160);
    in.m1 = Put(16, v.m1);
    in.p1 = Put(25, v.p1);
    in.t1 = Put(38, v.t1);
    in.f1 = Put(51, v.f1);
    if (kind == kKind724Balancing2) {
      in.m2 = Put(64, v.m2);
      in.p2 = Put(73, v.p2);
      in.t12 = Put(86, v.t12);
      in.t21 = Put(99, v.t21);
      in.t22 = Put(112, v.t22);
      in.f2 = Put(125, v.f2);
    }
  }
};

TEST(Balancing, Model724KindsSolveFromTheirRecords) {
  std::mt19937 gen(4321);
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    structJob j = RandomJob(gen);
    uint16_t family = (n % 3 == 0) ? eDeviceKind724V41 : (n % 3 == 1) ? eDeviceKind724V43 : eDeviceKind724V30;
    // Both layouts alive at once: the other family's object must not disturb this one's offsets.
    structRecord724 other(n % 2 ? eDeviceKind724V30 : eDeviceKind724V41, kKind724Balancing1, j.in);
    CRVXMea* otherMea = nullptr;
    CRVXMea::MeaCreateD724(&other.record, &otherMea, kMeaTypeBalancing);
    std::unique_ptr<CRVXMea> keep(otherMea);

    structRecord724 one(family, kKind724Balancing1, j.in);
    CRVXMea* slot = nullptr;
    ASSERT_EQ(CRVXMea::MeaCreateD724(&one.record, &slot, kMeaTypeBalancing), kMeaCreated);
    std::unique_ptr<CRVXMea> bal1(slot);
    double r[8];
    ASSERT_EQ(dynamic_cast<CRVXMeaBalancing*>(bal1.get())->SolutionCompute(r), 1);
    cplx a = (C(one.in.t1) - C(one.in.p1)) / C(one.in.m1);
    Near(r[0], r[1], -C(one.in.p1) / a);
    Near(r[2], r[3], -C(one.in.f1) / a);

    structRecord724 two(family, kKind724Balancing2, j.in);
    slot = nullptr;
    ASSERT_EQ(CRVXMea::MeaCreateD724(&two.record, &slot, kMeaTypeBalancing), kMeaCreated);
    std::unique_ptr<CRVXMea> bal2(slot);
    ASSERT_EQ(dynamic_cast<CRVXMeaBalancing*>(bal2.get())->SolutionCompute(r), 1);
    TwoPlaneCheck(two.in, r);
    EXPECT_EQ(dynamic_cast<CRVXMeaBalancing*>(bal2.get())->SolutionCompute(nullptr), 0);
  }
}

// A model 613 balancing record: plane count at byte 10, masses as BCD (value in tenths of a gram,
// angle in whole degrees), run vectors as f32 triples whose second and third elements are real and
// imaginary.
struct structRecord613 {
  CMeaRecord record;
  explicit structRecord613(uint8_t planes) {
    RecordInit(record, eDeviceKind613V50, 'D', 512);
    record.raw.data[10] = planes;
  }
  // Returns the mass vector as stored: tenths 0..9999 -> BCD value, degrees 0..999.
  cplx MassPut(int32_t at, int32_t tenths, int32_t degrees) {
    uint8_t* b = record.raw.data + at;
    b[0] = 0x21;  // point: value / 10; scale: as is
    b[1] = Bcd(tenths % 100);
    b[2] = static_cast<uint8_t>(tenths / 100 % 10);
    b[3] = 0;
    // Only three BCD digits hold the value: tenths up to 999.
    b[4] = Bcd(degrees % 100);
    b[5] = static_cast<uint8_t>(degrees / 100);
    return std::polar((tenths % 1000) / 10.0, degrees * std::acos(-1.0) / 180.0);
  }
  cplx VectorPut(int32_t rowOffset, int32_t e, cplx v) {
    double re = Float32Put(record.raw.data + rowOffset + 4 * e, v.real());
    double im = Float32Put(record.raw.data + rowOffset + 4 * (e + 1), v.imag());
    return {re, im};
  }
};

TEST(Balancing, Model613OnePlaneSolvesForTheSelectedFinalRun) {
  std::mt19937 gen(613);
  std::uniform_real_distribution<double> comp(-5.0, 5.0);
  std::uniform_int_distribution<int32_t> tenths(1, 999), degrees(0, 359);
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    structRecord613 r(1);
    cplx m = r.MassPut(24, tenths(gen), degrees(gen));
    cplx p = r.VectorPut(42, 1, {comp(gen), comp(gen)});
    cplx t = r.VectorPut(42, 4, {comp(gen), comp(gen)});
    cplx f[10];
    for (int k = 0; k < 10; ++k) f[k] = r.VectorPut(42, 3 * k + 7, {comp(gen), comp(gen)});
    if (std::abs(p - t) < 1e-2) continue;
    CRVXMea_D613_BAL bal(&r.record);
    int32_t k = n % 10;
    bal.selectedItem = k;
    double out[8];
    ASSERT_EQ(bal.SolutionCompute(out), 1);
    // pi of 10 decimals in the mass angle: agreement to 1e-9 relative holds.
    cplx a = (t - p) / m;
    Near(out[0], out[1], -p / a);
    Near(out[2], out[3], -f[k] / a);
    Near(bal.ownResult[2], bal.ownResult[3], -f[0] / a);
    // The final vector of the computation is reported as run 2.
    EXPECT_NEAR(bal.RunValueGet(2, 0, nullptr), std::abs(f[k]), 1e-12);
    EXPECT_NEAR(bal.RunValueGet(0, 0, nullptr), std::abs(p), 1e-12);
    EXPECT_NEAR(bal.MassGet(0, 0, nullptr), std::abs(m), 1e-12);
  }
}

TEST(Balancing, Model613TwoPlanesSolveForTheSelectedFinalRun) {
  std::mt19937 gen(6132);
  std::uniform_int_distribution<int32_t> tenths(1, 999), degrees(0, 359);
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    structJob j = RandomJob(gen);
    structRecord613 r(2);
    structBalancingTwoPlane in;
    in.m1 = K(r.MassPut(30, tenths(gen), degrees(gen)));
    in.m2 = K(r.MassPut(36, tenths(gen), degrees(gen)));
    in.p1 = K(r.VectorPut(198, 1, C(j.in.p1)));
    in.p2 = K(r.VectorPut(198, 4, C(j.in.p2)));
    in.t1 = K(r.VectorPut(198, 7, C(j.in.p1) + j.a11 * C(in.m1)));
    in.t21 = K(r.VectorPut(198, 10, C(j.in.p2) + j.a21 * C(in.m1)));
    in.t12 = K(r.VectorPut(198, 13, C(j.in.p1) + j.a12 * C(in.m2)));
    in.t22 = K(r.VectorPut(198, 16, C(j.in.p2) + j.a22 * C(in.m2)));
    int32_t k = n % 10;
    for (int run = 0; run < 10; ++run) {
      cplx f1 = r.VectorPut(198, 19 + 6 * run, {0.3 * run, -0.1 * n});
      cplx f2 = r.VectorPut(198, 22 + 6 * run, {-0.2, 0.05 * run + 0.01});
      if (run == k) {
        in.f1 = K(f1);
        in.f2 = K(f2);
      }
    }
    CRVXMea_D613_BAL bal(&r.record);
    bal.selectedItem = k;
    double out[8];
    ASSERT_EQ(bal.SolutionCompute(out), 1);
    TwoPlaneCheck(in, out);
    EXPECT_EQ(bal.PlaneCountGet(), 2);
    EXPECT_EQ(bal.FinalRunLastGet(), 9);
    EXPECT_NEAR(bal.RunValueGet(7, 0, nullptr), std::abs(C(in.f2)), 1e-12);
    EXPECT_NEAR(bal.RunValueGet(5, 0, nullptr), std::abs(C(in.t21)), 1e-12);
  }
}

TEST(Balancing, Model613RunsMassesAndOddPlaneCounts) {
  structRecord613 r(1);
  r.VectorPut(42, 1, {-1, 0});
  r.VectorPut(42, 4, {0, -1});
  cplx m = r.MassPut(24, 125, 270);
  CRVXMea_D613_BAL bal(&r.record);
  const CRVXMea::structParam* row = nullptr;
  EXPECT_DOUBLE_EQ(bal.RunValueGet(0, 0, &row), 1.0);
  EXPECT_EQ(row, &bal.params[6]);
  // Degrees with the system's pi of 10 decimals.
  EXPECT_NEAR(bal.RunValueGet(0, 1, nullptr), 180.0, 1e-7);
  EXPECT_NEAR(bal.RunValueGet(1, 1, nullptr), 270.0, 1e-7);
  r.VectorPut(42, 1, {1, -1e-9});
  EXPECT_GE(bal.RunValueGet(0, 1, nullptr), 359.0);
  EXPECT_LT(bal.RunValueGet(0, 1, nullptr), 360.0);
  r.VectorPut(42, 1, {-1, 0});
  EXPECT_EQ(bal.RunValueGet(3, 0, nullptr), 0.0);
  EXPECT_EQ(bal.RunValueGet(0, 2, nullptr), 0.0);
  // Before the first computation the kept final vector is zero.
  EXPECT_EQ(bal.RunValueGet(2, 0, nullptr), 0.0);
  EXPECT_DOUBLE_EQ(bal.MassGet(0, 0, nullptr), 12.5);
  EXPECT_DOUBLE_EQ(bal.MassGet(1, 0, nullptr), 270.0);
  EXPECT_EQ(bal.MassGet(2, 0, nullptr), -1.0);
  EXPECT_NEAR(std::abs(m), 12.5, 1e-12);

  // A selected final run outside 0..9 reads no other run's bytes: its vector is zero.
  bal.selectedItem = -1;
  double out[8];
  ASSERT_EQ(bal.SolutionCompute(out), 1);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 0.0);

  // Three planes: an all-zero result, and no runs or masses.
  r.record.raw.data[10] = 3;
  for (double& v : out) v = 7.0;
  EXPECT_EQ(bal.SolutionCompute(out), 1);
  for (double v : out) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(bal.RunValueGet(0, 0, nullptr), 0.0);
  EXPECT_EQ(bal.MassGet(0, 0, nullptr), 0.0);
  EXPECT_EQ(bal.SolutionCompute(nullptr), 0);
  CRVXMea_D613_BAL none(nullptr);
  EXPECT_EQ(none.PlaneCountGet(), 0);
  EXPECT_EQ(none.DateGet(nullptr), nullptr);
}

TEST(Balancing, CurrentRunWrapsIntoItsBounds) {
  structRecord613 r(1);
  CRVXMea_D613_BAL bal(&r.record);
  // The last case: an upper bound below the lower one is taken as the lower one.
  struct {
    int32_t lower, upper, set, expected;
  } const cases[] = {
      {0, 9, 4, 4}, {0, 9, 0, 0},  {0, 9, 9, 9}, {0, 9, -1, 9}, {0, 9, 10, 0},
      {0, 0, 1, 0}, {0, 0, -5, 0}, {2, 5, 1, 5}, {2, 5, 6, 2},  {3, 1, 7, 3},
  };
  for (const auto& c : cases) {
    bal.RunBoundsSet(c.lower, c.upper);
    EXPECT_EQ(bal.RunCurrentSet(c.set), c.expected) << c.lower << ".." << c.upper << " set " << c.set;
    EXPECT_EQ(bal.RunCurrentGet(), c.expected);
  }
}

TEST(Balancing, Model613CutRecordsReadZero) {
  structRecord613 full(2);
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> comp(-5.0, 5.0);
  for (int e = 0; e < 78; ++e) Float32Put(full.record.raw.data + 198 + 4 * e, comp(gen));
  for (int e = 0; e < 38; ++e) Float32Put(full.record.raw.data + 42 + 4 * e, comp(gen));
  full.MassPut(30, 500, 90);
  full.MassPut(36, 250, 45);
  for (uint8_t planes : {1, 2}) {
    full.record.raw.data[10] = planes;
    for (int32_t used = 0; used <= 512; ++used) {
      CMeaRecord cut;
      cut.deviceType = eDeviceKind613V50;
      cut.deviceKind = 'D';
      if (used) {
        cut.raw.BufferReset(used, used);
        std::memcpy(cut.raw.data, full.record.raw.data, used);
      }
      CRVXMea_D613_BAL bal(&cut);
      double out[8];
      bal.selectedItem = used % 10;
      EXPECT_EQ(bal.SolutionCompute(out), 1);
      for (double v : out) EXPECT_TRUE(std::isfinite(v));
      for (int32_t run = 0; run < 8; ++run) EXPECT_TRUE(std::isfinite(bal.RunValueGet(run, 1, nullptr)));
      if (used <= 10) {
        EXPECT_EQ(bal.PlaneCountGet(), 0);
        for (double v : out) EXPECT_EQ(v, 0.0);
      }
      // The vectors past the cut read as zero.
      int32_t e = (used - 198) / 4 + 1;
      if (planes == 2 && e >= 0 && e < 78) {
        EXPECT_EQ(bal.ParamValueGet(7, e, nullptr), 0.0) << used;
      }
      bal.MassGet(1, 1, nullptr);
    }
  }
}

}  // namespace
