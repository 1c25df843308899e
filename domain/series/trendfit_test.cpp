#include "domain/series/trendfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const char kErrorPrefix[] = "Numerical Recipes run-time error: ";

std::string ErrorText(const char* message) {
  return std::string(kErrorPrefix) + message;
}

// Restores the allocator after a test that made allocations fail.
struct CMemoryFailGuard {
  ~CMemoryFailGuard() { g_MemoryFailAfter = -1; }
};

// --- Synthetic data ---

struct structSeries {
  std::vector<double> x;  // as stored: each value rounded to single precision
  std::vector<double> y;
};

double ModelValue(double a1, double a2, double a3, double x) {
  return a1 + std::exp(a2 + a3 * x + x * x);
}

// n points over x in [0, span] of a1 + exp (a2 + a3 x + x^2), with uniform noise in [-noise, noise] from
// a fixed-seed generator (the raw 32-bit outputs of mt19937 are the same in every build).
structSeries SeriesMake(int n, double span, double a1, double a2, double a3, double noise, uint32_t seed) {
  std::mt19937 generator(seed);
  structSeries s;
  for (int i = 0; i < n; ++i) {
    const double x = i * span / (n - 1);
    double y = ModelValue(a1, a2, a3, x);
    if (noise > 0) y += noise * (generator() / 4294967296.0 * 2.0 - 1.0);
    s.x.push_back(static_cast<float>(x));
    s.y.push_back(static_cast<float>(y));
  }
  return s;
}

// Prepares the block for the series and writes its points, as the series does before a fit.
void BlockFill(CTrendData& t, const structSeries& s) {
  const int32_t n = static_cast<int32_t>(s.x.size());
  ASSERT_EQ(TrendFitPrepare(t, n), kTrendPrepareDone);
  TrendArraysClear(t);
  for (int32_t k = 1; k <= n; ++k) {
    ASSERT_EQ(TrendPointSet(t, k, static_cast<float>(s.x[k - 1]), static_cast<float>(s.y[k - 1])), 1);
  }
  TrendPointsCountSet(t, n);
}

// --- Independent least squares in double precision ---
// For a fixed a3 the model a1 + b g (x), g = exp (a3 x + x^2), b = exp (a2), is linear in a1 and b and
// solved in closed form; a3 is then found by a fine grid and a golden-section search.

struct structReference {
  double a1, a2, a3, chiSquare;
};

structReference ProfileFit(const structSeries& s, double a3) {
  const double n = static_cast<double>(s.x.size());
  double sg = 0, sy = 0, sgg = 0, sgy = 0;
  std::vector<double> g;
  for (size_t i = 0; i < s.x.size(); ++i) {
    g.push_back(std::exp(a3 * s.x[i] + s.x[i] * s.x[i]));
    sg += g[i];
    sy += s.y[i];
    sgg += g[i] * g[i];
    sgy += g[i] * s.y[i];
  }
  const double b = (n * sgy - sg * sy) / (n * sgg - sg * sg);
  const double a1 = (sy - b * sg) / n;
  structReference r{a1, 0, a3, std::numeric_limits<double>::infinity()};
  if (!(b > 0)) return r;
  r.a2 = std::log(b);
  r.chiSquare = 0;
  for (size_t i = 0; i < s.x.size(); ++i) r.chiSquare += std::pow(s.y[i] - a1 - b * g[i], 2);
  return r;
}

structReference ReferenceFit(const structSeries& s) {
  structReference best = ProfileFit(s, -10);
  for (int i = -2000; i <= 2000; ++i) {
    const structReference r = ProfileFit(s, i * 0.005);
    if (r.chiSquare < best.chiSquare) best = r;
  }
  double lo = best.a3 - 0.005, hi = best.a3 + 0.005;
  const double golden = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 200; ++i) {
    const double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
    if (ProfileFit(s, m1).chiSquare < ProfileFit(s, m2).chiSquare) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return ProfileFit(s, (lo + hi) / 2);
}

double ChiSquare(const structSeries& s, const float* a) {
  double chi = 0;
  for (size_t i = 0; i < s.x.size(); ++i) {
    const double m = a[1] + std::exp(a[2] + a[3] * s.x[i] + a[4] * s.x[i] * s.x[i]);
    chi += (s.y[i] - m) * (s.y[i] - m);
  }
  return chi;
}

// Records every step call of a fit.
struct structStep {
  int32_t mode, iterations;
  float chiSquare, lambda;
};
class CStepLog : public CTrendFitWatch {
 public:
  std::vector<structStep> steps;
  void StepDone(const CTrendData&, int32_t mode, int32_t iterations, float chiSquare, float lambda) override {
    steps.push_back({mode, iterations, chiSquare, lambda});
  }
};

// A good fit on the block: exact data of a1 = 3, a2 = 0.2, a3 = 0.5, recovered closely.
void GoodFitExpect(CTrendData& t) {
  BlockFill(t, SeriesMake(25, 1.0, 3, 0.2, 0.5, 0, 1));
  const int32_t r = TrendFit(t);
  EXPECT_GT(r, 0);
  EXPECT_EQ(t.status, kTrendStatusOk);
  EXPECT_STREQ(t.errorText, "");
  const float* a = t.ParamsGet();
  EXPECT_NEAR(a[1], 3.0, 1e-4);
  EXPECT_NEAR(a[2], 0.2, 1e-4);
  EXPECT_NEAR(a[3], 0.5, 1e-4);
  EXPECT_EQ(TrendFitWorkHeld(), 0);
}

// --- Model ---

TEST(TrendModel, ValueAndDerivativesFollowTheModel) {
  struct {
    float x, a2, a3, a4;
  } cases[] = {{0, 0, 0, 1}, {0.5f, -0.5f, 1.5f, 1}, {2, 0.2f, -3, 1}, {-1, 1, 1, 0.5f}};
  for (const auto& c : cases) {
    const float a[5] = {1, 2.5f, c.a2, c.a3, c.a4};
    float y = 0, dyda[5] = {};
    TrendModel(c.x, a, &y, dyda, 4);
    const double e = std::exp(c.a2 + c.a3 * static_cast<double>(c.x) + c.a4 * static_cast<double>(c.x) * c.x);
    EXPECT_NEAR(y, 2.5 + e, 1e-6 * (2.5 + e));
    EXPECT_EQ(dyda[1], 1.0f);
    EXPECT_NEAR(dyda[2], e, 1e-6 * e);
    EXPECT_NEAR(dyda[3], c.x * e, 1e-6 * e * 2);
    EXPECT_NEAR(dyda[4], c.x * c.x * e, 1e-6 * e * 4);
  }
}

TEST(TrendModel, ComputesNothingWithoutParametersOrResult) {
  const float a[5] = {1, 0, 0, 0, 1};
  float y = -7, dyda[5] = {-7, -7, -7, -7, -7};
  TrendModel(1, nullptr, &y, dyda, 4);
  TrendModel(1, a, nullptr, dyda, 4);
  TrendModel(1, a, &y, dyda, 3);
  EXPECT_EQ(y, -7.0f);
  EXPECT_EQ(dyda[1], -7.0f);
  TrendModel(1, a, &y, nullptr, 4);  // the value alone
  EXPECT_NEAR(y, std::exp(1.0), 1e-6);
}

// --- Block ---

TEST(TrendFitPrepare, SizesTheBlockForThePoints) {
  CTrendData t;
  EXPECT_EQ(t.status, kTrendStatusOk);
  EXPECT_EQ(t.XArrayGet(), nullptr);
  EXPECT_EQ(TrendFit(t), 0);  // empty block: no start values
  EXPECT_EQ(TrendFitPrepare(t, 0), kTrendPrepareNone);
  EXPECT_EQ(t.pointCount, 0);
  EXPECT_EQ(t.fitInit, nullptr);

  ASSERT_EQ(TrendFitPrepare(t, 3), kTrendPrepareDone);
  EXPECT_EQ(t.pointCount, 3);
  EXPECT_EQ(t.paramCount, 4);
  for (CBufferUnit* b : {&t.x, &t.y, &t.sigma}) {
    EXPECT_EQ(b->unit, 4);
    EXPECT_EQ(b->UnitCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reinterpret_cast<float*>(b->data)[i], 0.0f);
  }
  EXPECT_EQ(t.params.UnitCount(), 5);
  EXPECT_EQ(t.list.UnitCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t.ParamsGet()[i], 1.0f);
  EXPECT_EQ(t.model, &TrendModel);
  EXPECT_EQ(t.fitInit, &TrendFitInit);
  for (CBuffer* m : {&t.covariance, &t.curvature}) {
    EXPECT_EQ(m->capacity, kTrendMatrixBytes);
    float** rows = reinterpret_cast<float**>(m->data);
    const float* cells = reinterpret_cast<const float*>(m->data + 5 * sizeof(float*));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i], cells + 5 * i);
  }
  if (sizeof(float*) == 4) {
    EXPECT_EQ(kTrendMatrixBytes, 120);
  }

  TrendDataFree(t);
  EXPECT_EQ(t.x.data, nullptr);
  EXPECT_EQ(t.curvature.data, nullptr);
}

TEST(TrendFitPrepare, AllocationFailureNamesTheBufferAndLeavesTheFitOff) {
  CMemoryFailGuard guard;
  const int32_t expected[] = {kTrendPrepareNoX,        kTrendPrepareNoY,    kTrendPrepareNoSigma,
                              kTrendPrepareNoParams,   kTrendPrepareNoList, kTrendPrepareNoCovariance,
                              kTrendPrepareNoCurvature};
  for (int32_t k = 0; k < 7; ++k) {
    CTrendData t;
    g_MemoryFailAfter = k;
    EXPECT_EQ(TrendFitPrepare(t, 10), expected[k]) << k;
    g_MemoryFailAfter = -1;
    EXPECT_EQ(t.pointCount, 0);
    EXPECT_EQ(t.fitInit, nullptr);
    EXPECT_EQ(TrendFit(t), 0);
    EXPECT_EQ(TrendFitPrepare(t, 10), kTrendPrepareDone);  // the next prepare works
  }
}

TEST(TrendPointsCountSet, SetsUsedLengthsWithinCapacity) {
  CTrendData t;
  ASSERT_EQ(TrendFitPrepare(t, 5), kTrendPrepareDone);  // 6 entries in use
  TrendPointsCountSet(t, 3);                            // more in use than 4: kept
  EXPECT_EQ(t.x.UnitCount(), 6);
  EXPECT_EQ(t.pointCount, 3);
  TrendArraysClear(t);
  EXPECT_EQ(t.x.UnitCount(), 0);
  EXPECT_EQ(t.params.UnitCount(), 0);
  EXPECT_EQ(t.ParamsGet()[1], 0.0f);
  TrendPointsCountSet(t, 3);
  for (CBufferUnit* b : {&t.x, &t.y, &t.sigma}) EXPECT_EQ(b->UnitCount(), 4);
  TrendPointsCountSet(t, 9);  // beyond the capacity of 6: the lengths stay
  EXPECT_EQ(t.y.UnitCount(), 4);
  EXPECT_EQ(t.pointCount, 9);
  // The block does not hold 10 entries: the fit reads nothing and does nothing.
  EXPECT_EQ(TrendFit(t), 0);
  EXPECT_EQ(TrendFitWorkHeld(), 0);
}

TEST(TrendPointSet, WritesOnlyWithinTheArrays) {
  CTrendData t;
  EXPECT_EQ(TrendPointSet(t, 1, 1, 1), 0);  // no arrays
  ASSERT_EQ(TrendFitPrepare(t, 2), kTrendPrepareDone);
  EXPECT_EQ(TrendPointSet(t, 0, 1, 1), 0);
  EXPECT_EQ(TrendPointSet(t, 3, 1, 1), 0);
  EXPECT_EQ(TrendPointSet(t, 2, 0.25f, 7), 1);
  EXPECT_EQ(t.XArrayGet()[2], 0.25f);
  EXPECT_EQ(t.YArrayGet()[2], 7.0f);
  EXPECT_EQ(t.SigmaArrayGet()[2], 1.0f);
}

// --- Fit ---

// a1 starts one below the smallest value, wherever it lies among the points (1..n); y[0] and a value
// behind the last point are no points.
TEST(TrendFit, StartValuesFitThreeParameters) {
  struct Case {
    const char* where;
    float y[5];
    float a1;
  } cases[] = {
      {"in the middle", {0, 5, 2.5f, 9, -7}, 1.5f},
      {"on the first point", {0, 2, 2.5f, 9, -7}, 1.0f},
      {"on the last point", {0, 5, 2.5f, 0.5f, -7}, -0.5f},
  };
  const float x[5] = {0, 0, 1, 2, 3}, sigma[5] = {0, 1, 1, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    float a[5] = {};
    int32_t list[5] = {9, 9, 9, 9, 9}, mfit = 0;
    TrendFitInit(x, c.y, sigma, 3, a, 3, list, &mfit);  // na below 4: nothing
    EXPECT_EQ(mfit, 0);
    TrendFitInit(x, c.y, sigma, 3, a, 4, list, &mfit);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[1], c.a1);
    EXPECT_EQ(a[2], 1.0f);
    EXPECT_EQ(a[3], 1.0f);
    EXPECT_EQ(a[4], 1.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], i);
    EXPECT_EQ(mfit, 3);
  }
}

TEST(TrendFit, RecoversParametersOfExactData) {
  struct {
    int n;
    double span, a1, a2, a3;
  } cases[] = {
      {25, 1.0, 3, 0.2, 0.5}, {25, 1.0, 2, -0.5, 1.5}, {25, 0.62, 2, -0.5, -1}, {25, 2.0, 2, -0.5, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SCOPED_TRACE(c.a3);
    CTrendData t;
    BlockFill(t, SeriesMake(c.n, c.span, c.a1, c.a2, c.a3, 0, 1));
    const int32_t r = TrendFit(t);
    EXPECT_GE(r, 2);
    EXPECT_LT(r, 1001);
    EXPECT_EQ(t.status, kTrendStatusOk);
    EXPECT_EQ(t.converged, 1);
    const float* a = t.ParamsGet();
    EXPECT_NEAR(a[1], c.a1, 1e-4);
    EXPECT_NEAR(a[2], c.a2, 1e-4);
    EXPECT_NEAR(a[3], c.a3, 1e-4);
    EXPECT_EQ(a[4], 1.0f);  // fixed
    EXPECT_EQ(t.fitCount, 3);
    // The covariance of the fitted parameters: inverse of the curvature, nothing for the fixed one.
    float** cov = t.CovarianceGet();
    float** curv = t.CurvatureGet();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(cov[4][i], 0.0f);
      EXPECT_EQ(cov[i][4], 0.0f);
    }
    double maxCov = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) maxCov = std::fmax(maxCov, std::fabs(cov[i][j]));
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GT(cov[i][i], 0.0f);
      for (int j = 1; j <= 3; ++j) {
        double p = 0;
        for (int k = 1; k <= 3; ++k) p += static_cast<double>(cov[i][k]) * curv[k][j];
        EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-2 * (1 + maxCov)) << i << "," << j;
      }
    }
  }
}

TEST(TrendFit, NoisyDataGiveTheLeastSquaresSolution) {
  struct {
    int n;
    double span, a1, a2, a3, noise;
    uint32_t seed;
  } cases[] = {{25, 1.5, 3, 0.2, 0.5, 0.02, 12345},
               {25, 2.0, 3, 0.2, 0.5, 0.05, 12345},
               {40, 1.0, 2, -0.5, 1.5, 0.02, 12345},
               {40, 2.0, 2, -0.5, 1.5, 0.02, 777}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    SCOPED_TRACE(c.span);
    const structSeries s = SeriesMake(c.n, c.span, c.a1, c.a2, c.a3, c.noise, c.seed);
    CTrendData t;
    BlockFill(t, s);
    CStepLog log;
    const int32_t r = TrendFit(t, &log);
    EXPECT_EQ(t.status, kTrendStatusOk);
    // Chi-square settles well before the step limit, and the fit says it converged.
    EXPECT_GE(r, 2);
    EXPECT_LT(r, 200);
    EXPECT_EQ(t.converged, 1);
    EXPECT_EQ(log.steps.size(), static_cast<size_t>(r) + 1);
    const float* a = t.ParamsGet();
    // Near the parameters that made the data...
    EXPECT_NEAR(a[1], c.a1, 0.05);
    EXPECT_NEAR(a[2], c.a2, 0.05);
    EXPECT_NEAR(a[3], c.a3, 0.05);
    // ... and at the least-squares solution of the data.
    const structReference ref = ReferenceFit(s);
    EXPECT_NEAR(a[1], ref.a1, 1e-3);
    EXPECT_NEAR(a[2], ref.a2, 1e-3);
    EXPECT_NEAR(a[3], ref.a3, 1e-3);
    EXPECT_NEAR(ChiSquare(s, a), ref.chiSquare, 1e-3 * ref.chiSquare);
  }
}

// Exact data at a level of 500, where the single-precision spacing is 3e-5: the first point is met
// long before the others, so the fit must stop on chi-square, not on the first point. It recovers the
// parameters, its largest residual is a rounding of the data, and the time it predicts for a level
// is the true one to well within a day.
TEST(TrendFit, FitAtAHighLevelStopsWhenChiSquareSettles) {
  struct {
    double a1, a2, a3, span;
    int n;
  } cases[] = {{499.7407, -0.0776, 1.9010, 0.9450, 22}, {491.7013, -0.8798, 0.6772, 1.4889, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a1);
    const structSeries s = SeriesMake(c.n, c.span, c.a1, c.a2, c.a3, 0, 1);
    CTrendData t;
    BlockFill(t, s);
    const int32_t r = TrendFit(t);
    EXPECT_GE(r, 2);
    EXPECT_LT(r, 1001);
    EXPECT_EQ(t.converged, 1);
    const float* a = t.ParamsGet();
    double largest = 0;
    for (size_t i = 0; i < s.x.size(); ++i) {
      float m = 0;
      TrendModel(static_cast<float>(s.x[i]), a, &m, nullptr, 4);
      largest = std::fmax(largest, std::fabs(m - static_cast<float>(s.y[i])));
    }
    EXPECT_LE(largest, 1e-4);
    const double ahead = 1.3 * c.span;
    double level = c.a1 + std::exp(c.a2 + c.a3 * ahead + ahead * ahead);
    ASSERT_EQ(TrendFitLevelInverse(t, &level), kTrendInverseDone);
    EXPECT_NEAR(level, ahead, 86400 * kTrendTimeScale);  // within a day
  }
}

// A model whose every evaluation comes out 1 % smaller: chi-square falls by 2 % at every step and
// never settles, so the fit ends at its step limit and says it did not converge.
int32_t g_ShrinkingCalls = 0;
void Shrinking(float x, const float* a, float* y, float* dyda, int32_t na) {
  if (!a || !y || na < 4) return;
  *y = 1000.0f * std::pow(0.99f, static_cast<float>(g_ShrinkingCalls++) / 8.0f);
  if (dyda) {
    dyda[1] = 1.0f;
    dyda[2] = x + 1.0f;
    dyda[3] = x * x + 2.0f;
    dyda[4] = 0.0f;
  }
}

TEST(TrendFit, FitThatNeverSettlesEndsAtTheLimitNotConverged) {
  CTrendData t;
  ASSERT_EQ(TrendFitPrepare(t, 8), kTrendPrepareDone);
  for (int k = 1; k <= 8; ++k) TrendPointSet(t, k, 0.1f * static_cast<float>(k), 0.0f);
  t.model = Shrinking;
  g_ShrinkingCalls = 0;
  EXPECT_EQ(TrendFit(t), 1001);
  EXPECT_EQ(t.status, kTrendStatusOk);
  EXPECT_EQ(t.converged, 0);
  EXPECT_EQ(TrendFitWorkHeld(), 0);
}

TEST(TrendFit, ChiSquareNeverRises) {
  const structSeries series[] = {
      SeriesMake(25, 1.0, 3, 0.2, 0.5, 0, 1), SeriesMake(25, 1.5, 3, 0.2, 0.5, 0.05, 12345),
      SeriesMake(40, 2.0, 2, -0.5, 1.5, 0.02, 99), SeriesMake(25, 2.0, 0.5, 0.5, -2, 0, 1),
      SeriesMake(12, 0.3, 10, 1.0, -4.0, 0.5, 4242)};
  for (const structSeries& s : series) {
    CTrendData t;
    BlockFill(t, s);
    // Chi-square at the start values, computed independently.
    float start[5] = {};
    int32_t list[5] = {}, mfit = 0;
    TrendFitInit(t.XArrayGet(), t.YArrayGet(), t.SigmaArrayGet(), t.pointCount, start, 4, list, &mfit);
    const double startChi = ChiSquare(s, start);
    CStepLog log;
    const int32_t r = TrendFit(t, &log);
    ASSERT_GE(log.steps.size(), 2u);
    EXPECT_EQ(log.steps.front().mode, eTrendStepSetUp);
    EXPECT_EQ(log.steps.back().mode, eTrendStepClose);
    EXPECT_EQ(log.steps.back().iterations, r);
    EXPECT_LE(log.steps.front().chiSquare, startChi * (1 + 1e-5));
    for (size_t i = 1; i < log.steps.size(); ++i) {
      EXPECT_LE(log.steps[i].chiSquare, log.steps[i - 1].chiSquare) << "call " << i;
    }
    if (t.status == kTrendStatusOk) {
      // The last chi-square belongs to the parameters left in the block.
      const double chi = ChiSquare(s, t.ParamsGet());
      EXPECT_NEAR(log.steps.back().chiSquare, chi, 1e-3 * chi + 1e-9);
      EXPECT_EQ(log.steps.back().lambda, 0.0f);
    }
  }
}

// Start values equal to the parameters that made the data, which the model reproduces exactly.
void StartAtTruth(const float*, const float*, const float*, int32_t, float* a, int32_t, int32_t* list,
                  int32_t* mfit) {
  a[0] = 1;
  a[1] = 3;
  a[2] = 0.2f;
  a[3] = 0.5f;
  a[4] = 1;
  for (int i = 0; i < 5; ++i) list[i] = i;
  *mfit = 3;
}

TEST(TrendFit, EarliestEndIsTheSecondIteration) {
  CTrendData t;
  ASSERT_EQ(TrendFitPrepare(t, 8), kTrendPrepareDone);
  const float truth[5] = {1, 3, 0.2f, 0.5f, 1};
  for (int k = 1; k <= 8; ++k) {
    const float x = (k - 1) * 0.125f;
    float y = 0;
    TrendModel(x, truth, &y, nullptr, 4);
    TrendPointSet(t, k, x, y);
  }
  t.fitInit = StartAtTruth;
  CStepLog log;
  EXPECT_EQ(TrendFit(t, &log), 2);
  EXPECT_EQ(t.status, kTrendStatusOk);
  ASSERT_EQ(log.steps.size(), 3u);
  EXPECT_EQ(log.steps[0].mode, eTrendStepSetUp);
  EXPECT_EQ(log.steps[1].mode, eTrendStepNext);
  EXPECT_EQ(log.steps[2].mode, eTrendStepClose);
  EXPECT_EQ(log.steps[2].chiSquare, 0.0f);
  EXPECT_EQ(t.ParamsGet()[1], 3.0f);
}

TEST(TrendFit, DoesNothingWithoutModelOrStartValues) {
  CTrendData t;
  BlockFill(t, SeriesMake(6, 1.0, 3, 0.2, 0.5, 0, 1));
  t.fitInit = nullptr;
  EXPECT_EQ(TrendFit(t), 0);
  t.fitInit = TrendFitInit;
  t.model = nullptr;
  EXPECT_EQ(TrendFit(t), 0);
  t.model = TrendModel;
  t.paramCount = 5;  // more parameters than the block holds
  EXPECT_EQ(TrendFit(t), 0);
  t.paramCount = 4;
  t.pointCount = 0;
  EXPECT_EQ(TrendFit(t), 0);
  EXPECT_EQ(TrendFitWorkHeld(), 0);
}

// --- Failed fits release the work storage ---

// A model whose derivatives vanish once the switch is on, and which then reproduces the data (up to
// g_FirstPointOffset at x = 0): the first step taken afterwards leaves a zero curvature matrix.
bool g_Degenerate = false;
float g_FirstPointOffset = 0;
float DataValue(float x) {
  return static_cast<float>(10.0 * std::exp(3.0 * x));
}
void DegenerateModel(float x, const float* a, float* y, float* dyda, int32_t) {
  if (g_Degenerate) {
    *y = DataValue(x) + (x == 0 ? g_FirstPointOffset : 0);
    if (dyda) dyda[1] = dyda[2] = dyda[3] = dyda[4] = 0;
    return;
  }
  *y = a[1] + a[2] * x + a[3] * x * x;
  if (dyda) {
    dyda[1] = 1;
    dyda[2] = x;
    dyda[3] = x * x;
    dyda[4] = 0;
  }
}
class CDegenerateAfterSetUp : public CTrendFitWatch {
 public:
  void StepDone(const CTrendData&, int32_t mode, int32_t, float, float) override {
    if (mode == eTrendStepSetUp) g_Degenerate = true;
  }
};

TEST(TrendFitFault, SingularFitsReleaseTheWorkStorage) {
  struct {
    const char* name;
    int kind;  // 0 all points at one instant, 1 zero curvature in a step, 2 only the closing solve singular
    int32_t result;
  } cases[] = {{"set-up solve singular", 0, 0}, {"step singular", 1, -2}, {"closing solve singular", 2, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTrendData t;
    int32_t r = 0;
    if (c.kind == 0) {
      ASSERT_EQ(TrendFitPrepare(t, 3), kTrendPrepareDone);
      for (int k = 1; k <= 3; ++k) TrendPointSet(t, k, 0, static_cast<float>(k));
      r = TrendFit(t);
    } else {
      ASSERT_EQ(TrendFitPrepare(t, 6), kTrendPrepareDone);
      for (int k = 1; k <= 6; ++k) TrendPointSet(t, k, (k - 1) * 0.2f, DataValue((k - 1) * 0.2f));
      t.model = DegenerateModel;
      g_Degenerate = false;
      g_FirstPointOffset = c.kind == 1 ? 0.01f : 0.0f;
      CDegenerateAfterSetUp watch;
      r = TrendFit(t, &watch);
      g_Degenerate = false;
    }
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(t.status, kTrendStatusNumerical);
    EXPECT_EQ(t.errorText, ErrorText("GAUSSJ: Singular Matrix-2"));
    EXPECT_EQ(TrendFitWorkHeld(), 0);
    double level = 5;
    EXPECT_EQ(TrendFitLevelInverse(t, &level), kTrendInverseNone);
    EXPECT_EQ(level, 5.0);
    // The next fit, on the same block as the series does it, works.
    GoodFitExpect(t);
    CTrendData other;
    GoodFitExpect(other);
  }
}

TEST(TrendFitFault, UnderflowingModelGivesNegativeIterationCount) {
  // From the start values the fit runs away until the exponential underflows to 0 for every point.
  CTrendData t;
  BlockFill(t, SeriesMake(25, 1.0, 0.5, 0.5, -2, 0, 1));
  const int32_t r = TrendFit(t);
  EXPECT_LT(r, 0);
  EXPECT_EQ(t.status, kTrendStatusNumerical);
  EXPECT_EQ(t.errorText, ErrorText("GAUSSJ: Singular Matrix-2"));
  EXPECT_EQ(TrendFitWorkHeld(), 0);
  GoodFitExpect(t);
}

TEST(TrendFitFault, AllocationFailureAnywhereReleasesTheWorkStorage) {
  CMemoryFailGuard guard;
  const std::string allowed[] = {
      ErrorText("allocation failure in vector()"), ErrorText("allocation failure in ivector()"),
      ErrorText("allocation failure 1 in matrix()"), ErrorText("allocation failure 2 in matrix()")};
  bool matrixSeen[2] = {false, false};
  for (int32_t k = 0; k < 24; ++k) {
    SCOPED_TRACE(k);
    CTrendData t;
    BlockFill(t, SeriesMake(25, 1.0, 3, 0.2, 0.5, 0, 1));
    g_MemoryFailAfter = k;
    const int32_t r = TrendFit(t);
    g_MemoryFailAfter = -1;
    EXPECT_LE(r, 0);
    if (k >= 10) {
      EXPECT_LT(r, 0);  // past the set-up step
    }
    EXPECT_EQ(t.status, kTrendStatusNoMemory);
    bool known = false;
    for (const std::string& a : allowed) known = known || a == t.errorText;
    EXPECT_TRUE(known) << t.errorText;
    matrixSeen[0] = matrixSeen[0] || allowed[2] == t.errorText;
    matrixSeen[1] = matrixSeen[1] || allowed[3] == t.errorText;
    EXPECT_EQ(TrendFitWorkHeld(), 0);
    GoodFitExpect(t);
  }
  EXPECT_TRUE(matrixSeen[0] && matrixSeen[1]);
}

TEST(TrendFitFault, FitLeftOpenIsReportedAndThenReleased) {
  // A set-up step without its closing call holds the storage...
  CTrendData open;
  BlockFill(open, SeriesMake(10, 1.0, 3, 0.2, 0.5, 0, 1));
  TrendFitInit(open.XArrayGet(), open.YArrayGet(), open.SigmaArrayGet(), 10, open.ParamsGet(), 4,
               open.ListGet(), &open.fitCount);
  float chi = 0, lambda = 0;
  ASSERT_EQ(mrqmin(open, eTrendStepSetUp, open.XArrayGet(), open.YArrayGet(), open.SigmaArrayGet(), 10,
                   open.ParamsGet(), 4, open.ListGet(), open.fitCount, open.CovarianceGet(),
                   open.CurvatureGet(), &chi, TrendModel, &lambda),
            kTrendStepDone);
  EXPECT_EQ(lambda, 0.001f * 0.1f);  // the first step improved
  EXPECT_EQ(TrendFitWorkHeld(), 1);
  // ... so the next fit is refused, and its closing call releases it.
  CTrendData t;
  BlockFill(t, SeriesMake(25, 1.0, 3, 0.2, 0.5, 0, 1));
  EXPECT_EQ(TrendFit(t), 0);
  EXPECT_EQ(t.status, kTrendStatusNumerical);
  EXPECT_EQ(t.errorText, ErrorText("Init-call of MRQMIN without end-call of previous!"));
  EXPECT_EQ(TrendFitWorkHeld(), 0);
  GoodFitExpect(t);
  // The late closing call of the first fit finds nothing to close.
  EXPECT_EQ(mrqmin(open, eTrendStepClose, open.XArrayGet(), open.YArrayGet(), open.SigmaArrayGet(), 10,
                   open.ParamsGet(), 4, open.ListGet(), open.fitCount, open.CovarianceGet(),
                   open.CurvatureGet(), &chi, TrendModel, &lambda),
            kTrendStepDone);
  EXPECT_EQ(lambda, 0.0f);
  EXPECT_EQ(TrendFitWorkHeld(), 0);
}

int32_t g_List[4];
int32_t g_ListFitted;
void StartWithList(const float*, const float*, const float*, int32_t, float* a, int32_t, int32_t* list,
                   int32_t* mfit) {
  a[1] = a[2] = a[3] = a[4] = 1;
  for (int i = 0; i < 4; ++i) list[i + 1] = g_List[i];
  *mfit = g_ListFitted;
}

TEST(TrendFitFault, BadParameterListsAreRefused) {
  struct {
    int32_t list[4];
    int32_t mfit;
    const char* message;
  } cases[] = {{{1, 1, 3, 0}, 3, "Bad LISTA permutation in MRQMIN, step 1"},
               {{1, 2, 9, 0}, 3, "Bad LISTA permutation in MRQMIN, step 2"},
               {{0, 1, 2, 3}, 3, "Bad LISTA permutation in MRQMIN, step 2"},
               {{1, 2, 3, 4}, 5, "Bad LISTA permutation in MRQMIN, step 2"},
               {{1, 2, 3, 4}, 0, "Bad LISTA permutation in MRQMIN, step 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CTrendData t;
    BlockFill(t, SeriesMake(10, 1.0, 3, 0.2, 0.5, 0, 1));
    memcpy(g_List, c.list, sizeof g_List);
    g_ListFitted = c.mfit;
    t.fitInit = StartWithList;
    EXPECT_EQ(TrendFit(t), 0);
    EXPECT_EQ(t.status, kTrendStatusNumerical);
    EXPECT_EQ(t.errorText, ErrorText(c.message));
    EXPECT_EQ(TrendFitWorkHeld(), 0);
  }
  // A list in another order fits the same parameters.
  CTrendData t;
  BlockFill(t, SeriesMake(25, 1.0, 3, 0.2, 0.5, 0, 1));
  const int32_t order[4] = {3, 1, 2, 0};
  memcpy(g_List, order, sizeof g_List);
  g_ListFitted = 3;
  t.fitInit = StartWithList;
  EXPECT_GT(TrendFit(t), 0);
  EXPECT_EQ(t.status, kTrendStatusOk);
  EXPECT_EQ(t.ListGet()[4], 4);  // the fixed parameter appended
  EXPECT_NEAR(t.ParamsGet()[1], 3.0, 1e-4);
  EXPECT_NEAR(t.ParamsGet()[3], 0.5, 1e-4);
}

// --- Gauss-Jordan inverse ---

// A matrix with rows and columns 1..n as the numerical routines index it.
struct CMatrix {
  float cells[5][5] = {};
  float* rows[5];
  CMatrix() {
    for (int i = 0; i < 5; ++i) rows[i] = cells[i];
  }
};

// Inverse by cofactors and the determinant, in double precision.
double Determinant(const std::vector<std::vector<double>>& m) {
  const size_t n = m.size();
  if (n == 1) return m[0][0];
  double d = 0;
  for (size_t c = 0; c < n; ++c) {
    std::vector<std::vector<double>> minor;
    for (size_t r = 1; r < n; ++r) {
      std::vector<double> row;
      for (size_t k = 0; k < n; ++k)
        if (k != c) row.push_back(m[r][k]);
      minor.push_back(row);
    }
    d += (c % 2 ? -1 : 1) * m[0][c] * Determinant(minor);
  }
  return d;
}
std::vector<std::vector<double>> CofactorInverse(const std::vector<std::vector<double>>& m) {
  const size_t n = m.size();
  const double det = Determinant(m);
  std::vector<std::vector<double>> inv(n, std::vector<double>(n));
  if (n == 1) {
    inv[0][0] = 1 / m[0][0];
    return inv;
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      std::vector<std::vector<double>> minor;
      for (size_t r = 0; r < n; ++r) {
        if (r == i) continue;
        std::vector<double> row;
        for (size_t k = 0; k < n; ++k)
          if (k != j) row.push_back(m[r][k]);
        minor.push_back(row);
      }
      inv[j][i] = ((i + j) % 2 ? -1 : 1) * Determinant(minor) / det;
    }
  }
  return inv;
}

TEST(gaussj, InverseAndSolutionMatchTheCofactorInverse) {
  std::mt19937 generator(2024);
  auto uniform = [&generator] { return static_cast<float>(generator() / 4294967296.0 * 2.0 - 1.0); };
  CTrendData t;
  for (int n = 1; n <= 4; ++n) {
    for (int trial = 0; trial < 25; ++trial) {
      CMatrix a, b;
      std::vector<std::vector<double>> m(n, std::vector<double>(n));
      std::vector<double> rhs(n);
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) m[i - 1][j - 1] = a.cells[i][j] = uniform() * 10;
        rhs[i - 1] = b.cells[i][1] = uniform() * 10;
      }
      const auto ref = CofactorInverse(m);
      double scale = 0;
      for (const auto& row : ref)
        for (double v : row) scale = std::fmax(scale, std::fabs(v));
      // Condition number by the max norms; float elimination loses about that factor.
      double norm = 0;
      for (const auto& row : m)
        for (double v : row) norm = std::fmax(norm, std::fabs(v));
      const double tolerance = 1e-6 * n * norm * scale * scale + 1e-7 * scale;
      ASSERT_EQ(gaussj(t, a.rows, n, b.rows, 1), kTrendStepDone);
      for (int i = 1; i <= n; ++i) {
        double x = 0;
        for (int j = 1; j <= n; ++j) {
          EXPECT_NEAR(a.cells[i][j], ref[i - 1][j - 1], tolerance) << n << " " << trial;
          x += ref[i - 1][j - 1] * rhs[j - 1];
        }
        EXPECT_NEAR(b.cells[i][1], x, tolerance * 10 * (1 + std::fabs(x)));
      }
    }
  }
  EXPECT_EQ(t.status, kTrendStatusOk);
}

TEST(gaussj, PivotsOffTheDiagonal) {
  // A permutation with zeros on the diagonal: its inverse is its transpose, exactly.
  CTrendData t;
  CMatrix a, b;
  a.cells[1][3] = 2;
  a.cells[2][1] = 4;
  a.cells[3][2] = 0.5f;
  b.cells[1][1] = 6;
  b.cells[2][1] = 8;
  b.cells[3][1] = 1;
  ASSERT_EQ(gaussj(t, a.rows, 3, b.rows, 1), kTrendStepDone);
  const float inverse[4][4] = {{}, {0, 0, 0.25f, 0}, {0, 0, 0, 2}, {0, 0.5f, 0, 0}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(a.cells[i][j], inverse[i][j]) << i << j;
  EXPECT_EQ(b.cells[1][1], 2.0f);
  EXPECT_EQ(b.cells[2][1], 2.0f);
  EXPECT_EQ(b.cells[3][1], 3.0f);
}

TEST(gaussj, SingularMatricesAreReported) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct {
    const char* name;
    float cells[2][2];
    int32_t status;
    const char* message;
  } cases[] = {{"zero", {{0, 0}, {0, 0}}, kTrendStatusNumerical, "GAUSSJ: Singular Matrix-2"},
               {"rank one", {{1, 2}, {2, 4}}, kTrendStatusNumerical, "GAUSSJ: Singular Matrix-2"},
               {"not numbers", {{nan, nan}, {nan, nan}}, kTrendStatusNumerical, "GAUSSJ: Singular Matrix-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTrendData t;
    CMatrix a, b;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) a.cells[i + 1][j + 1] = c.cells[i][j];
    EXPECT_EQ(gaussj(t, a.rows, 2, b.rows, 1), kTrendStepFailed);
    EXPECT_EQ(t.status, c.status);
    EXPECT_EQ(t.errorText, ErrorText(c.message));
  }
  CMemoryFailGuard guard;
  CTrendData t;
  CMatrix a, b;
  a.cells[1][1] = 1;
  g_MemoryFailAfter = 1;
  EXPECT_EQ(gaussj(t, a.rows, 1, b.rows, 1), kTrendStepFailed);
  EXPECT_EQ(t.status, kTrendStatusNoMemory);
  EXPECT_EQ(t.errorText, ErrorText("allocation failure in ivector()"));
}

TEST(CovarianceSort, SpreadsTheFittedCovarianceOverTheParameters) {
  CMatrix c;
  c.cells[1][1] = 1;
  c.cells[1][2] = c.cells[2][1] = 2;
  c.cells[2][2] = 3;
  c.cells[3][3] = c.cells[4][4] = 9;  // not fitted: cleared
  const int32_t list[5] = {0, 3, 1, 4, 2};
  ASSERT_EQ(CovarianceSort(c.rows, 4, list, 2), 1);
  const float expected[5][5] = {{}, {0, 3, 0, 2, 0}, {}, {0, 2, 0, 1, 0}, {}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(c.cells[i][j], expected[i][j]) << i << j;

  const int32_t bad[][5] = {{0, 1, 1, 2, 3}, {0, 1, 2, 3, 5}};
  for (const auto& l : bad) {
    CMatrix d;
    d.cells[1][1] = 7;
    EXPECT_EQ(CovarianceSort(d.rows, 4, l, 2), 0);
    EXPECT_EQ(d.cells[1][1], 7.0f);
  }
  EXPECT_EQ(CovarianceSort(c.rows, 5, list, 2), 0);
}

// --- Inverse of the model ---

TEST(TrendModelInverse, SolvesForTheLevel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct {
    float a[5];
    float y;
    int32_t result;
    float x1, x2;
  } cases[] = {
      {{1, 0, 0, 0, 1}, 2.718281828f, kTrendInverseDone, 1, -1},
      {{1, 0, 0, 0, 1}, 1, kTrendInverseDone, 0, 0},
      {{1, 0, 2, -3, 1}, 1, kTrendInverseDone, 2, 1},              // exponent (x - 1)(x - 2)
      {{1, 0, 5, 0, 1}, 2.718281828f, kTrendInverseNoRoot, 0, 0},  // minimum of the model above the level
      {{1, 0, 0, 1, 0}, 5, kTrendInverseNoRoot, 0, 0},             // no quadratic term
      {{1, 3, 0, 0, 1}, 2, kTrendInverseDone, nan, nan},           // level below a1
  };
  for (const auto& c : cases) {
    float x1 = -9, x2 = -9;
    EXPECT_EQ(TrendModelInverse(c.a, &x1, &x2, c.y, 4), c.result);
    if (c.result != kTrendInverseDone) continue;
    if (std::isnan(c.x1)) {
      EXPECT_TRUE(std::isnan(x1) && std::isnan(x2));
    } else {
      EXPECT_NEAR(x1, c.x1, 1e-6);
      EXPECT_NEAR(x2, c.x2, 1e-6);
    }
  }
  const float a[5] = {1, 0, 0, 0, 1};
  float x1 = 0, x2 = 0;
  EXPECT_EQ(TrendModelInverse(nullptr, &x1, &x2, 3, 4), kTrendInverseNone);
  EXPECT_EQ(TrendModelInverse(a, nullptr, &x2, 3, 4), kTrendInverseNone);
  EXPECT_EQ(TrendModelInverse(a, &x1, nullptr, 3, 4), kTrendInverseNone);
  EXPECT_EQ(TrendModelInverse(a, &x1, &x2, 3, 3), kTrendInverseNone);
}

TEST(TrendModelInverse, RootsReachTheLevel) {
  std::mt19937 generator(31);
  auto uniform = [&generator](double lo, double hi) { return lo + (hi - lo) * (generator() / 4294967296.0); };
  for (int i = 0; i < 200; ++i) {
    const float a[5] = {1, static_cast<float>(uniform(-5, 5)), static_cast<float>(uniform(-2, 2)),
                        static_cast<float>(uniform(-3, 3)), static_cast<float>(uniform(0.2, 2))};
    // A level above the model's lowest value, so that two real roots exist.
    const double lowest = a[1] + std::exp(a[2] - static_cast<double>(a[3]) * a[3] / (4.0 * a[4]));
    const float level = static_cast<float>(lowest + uniform(0.1, 20));
    float x1 = 0, x2 = 0;
    ASSERT_EQ(TrendModelInverse(a, &x1, &x2, level, 4), kTrendInverseDone);
    EXPECT_GE(x1, x2);
    for (float x : {x1, x2}) {
      const double y =
          a[1] + std::exp(a[2] + a[3] * static_cast<double>(x) + a[4] * static_cast<double>(x) * x);
      EXPECT_NEAR(y, level, 1e-5 * (1 + std::fabs(level)) * (1 + std::fabs(x))) << i;
    }
  }
}

TEST(TrendFitLevelInverse, GivesTheFirstCrossingAhead) {
  struct {
    float a[5];
    double level, expected;
    int32_t result;
  } cases[] = {
      {{1, 0, 0, 0, 1}, 2.718281828, 1, kTrendInverseDone},  // roots 1 and -1: the positive one
      {{1, 0, 0, 0, 1}, 1, 1, kTrendInverseDone},            // both roots 0: the level stays
      {{1, 0, 2, -3, 1}, 1, 1, kTrendInverseDone},           // roots 1 and 2: the earlier one
      {{1, 0, 2, 3, 1}, 1, 1, kTrendInverseDone},            // roots -1 and -2: the level stays
      {{1, 0, 0, 0, 1}, 0.5, 0.5, kTrendInverseNoRoot},      // below the model's minimum
      {{1, 1, 0, 0, 1}, 0.1, 0.1f, kTrendInverseDone},       // below a1: undefined roots, level kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    CTrendData t;
    ASSERT_EQ(TrendFitPrepare(t, 1), kTrendPrepareDone);
    memcpy(t.ParamsGet(), c.a, sizeof c.a);
    double level = c.level;
    EXPECT_EQ(TrendFitLevelInverse(t, &level), c.result);
    EXPECT_NEAR(level, c.expected, 1e-6);
  }
  CTrendData t;
  EXPECT_EQ(TrendFitLevelInverse(t, nullptr), kTrendInverseNone);
  double level = 2;
  EXPECT_EQ(TrendFitLevelInverse(t, &level), kTrendInverseNone);  // no parameters
  ASSERT_EQ(TrendFitPrepare(t, 1), kTrendPrepareDone);
  t.status = kTrendStatusNoMemory;
  EXPECT_EQ(TrendFitLevelInverse(t, &level), kTrendInverseNone);
  EXPECT_EQ(level, 2.0);
}

TEST(TrendFitLevelInverse, PredictsWhenAFittedTrendReachesALevel) {
  // Measurements over 4.75 years of a rising trend; when does it reach 40?
  CTrendData t;
  const structSeries s = SeriesMake(25, 1.5, 3, 0.2, 0.5, 0.02, 5);
  BlockFill(t, s);
  EXPECT_NE(TrendFit(t), 0);
  ASSERT_EQ(t.status, kTrendStatusOk);
  const structReference ref = ReferenceFit(s);
  // The later root of a3 x + x^2 = ln (8 - a1) - a2 by the reference parameters.
  const double c = std::log(40 - ref.a1) - ref.a2;
  const double expected = (-ref.a3 + std::sqrt(ref.a3 * ref.a3 + 4 * c)) / 2;
  double level = 40;
  EXPECT_EQ(TrendFitLevelInverse(t, &level), kTrendInverseDone);
  EXPECT_NEAR(level, expected, 1e-3);
  EXPECT_GT(level, 1.5);
  const int32_t seconds = TrendAxisValueRound(level);
  EXPECT_NEAR(seconds, expected / kTrendTimeScale, 1e-3 / kTrendTimeScale);
}

TEST(TrendAxisValueRound, CutsToWholeSeconds) {
  struct {
    double v;
    int32_t seconds;
  } cases[] = {{0.0000000123, 1},
               {-0.0000000157, -1},
               {0, 0},
               {1.0, 100000000},
               {0.00086400, 86400},
               {1e10, INT32_MAX},
               {-1e10, INT32_MIN},
               {std::numeric_limits<double>::infinity(), INT32_MAX},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TrendAxisValueRound(c.v), c.seconds) << c.v;
}

}  // namespace
