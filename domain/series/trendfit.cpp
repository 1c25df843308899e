#include "domain/series/trendfit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/base/numeric.h"

namespace {

constexpr int32_t kUnit = 4;
constexpr int32_t kMatrixOrder = kTrendParamCount + 1;  // rows and columns 0..4

const char kErrorFormat[] = "Numerical Recipes run-time error: %s";
const char kMsgVector[] = "allocation failure in vector()";
const char kMsgIVector[] = "allocation failure in ivector()";
const char kMsgMatrix1[] = "allocation failure 1 in matrix()";
const char kMsgMatrix2[] = "allocation failure 2 in matrix()";
const char kMsgSingular1[] = "GAUSSJ: Singular Matrix-1";
const char kMsgSingular2[] = "GAUSSJ: Singular Matrix-2";
const char kMsgInitTwice[] = "Init-call of MRQMIN without end-call of previous!";
const char kMsgList1[] = "Bad LISTA permutation in MRQMIN, step 1";
const char kMsgList2[] = "Bad LISTA permutation in MRQMIN, step 2";

// Records an error in the block; always kTrendStepFailed.
int32_t ErrorSet(CTrendData& t, const char* message, int32_t status) {
  snprintf(t.errorText, sizeof t.errorText, kErrorFormat, message);
  t.status = status;
  return kTrendStepFailed;
}

void ErrorClear(CTrendData& t) {
  t.errorText[0] = 0;
  t.status = kTrendStatusOk;
}

void BufferRelease(CBuffer& b) {
  MemoryFree(b.data);
  b.data = nullptr;
  b.capacity = 0;
  b.used = 0;
}

void UnitsRelease(CBufferUnit& b) {
  BufferRelease(b);
  b.unit = 0;
}

// The f32 or i32 entries of a unit buffer; null unless it holds 4-byte units.
uint8_t* UnitData(const CBufferUnit& b) {
  return (b.unit == kUnit && b.data) ? b.data : nullptr;
}

// Entries the buffer can hold (0 unless 4-byte units).
int32_t UnitRoom(const CBufferUnit& b) {
  return UnitData(b) ? b.capacity / kUnit : 0;
}

// Points the five row pointers at the five rows behind them; null when the buffer is too small.
float** MatrixRows(CBuffer& b) {
  if (!b.data || b.capacity < kTrendMatrixBytes) return nullptr;
  float** rows = reinterpret_cast<float**>(b.data);
  float* cells = reinterpret_cast<float*>(b.data + kMatrixOrder * sizeof(float*));
  for (int32_t i = 0; i < kMatrixOrder; ++i) rows[i] = cells + i * kMatrixOrder;
  return rows;
}

// --- Vectors of the numerical routines (indexed 1..n, entry 0 allocated but unused) ---

float* FloatVector(int32_t n) {
  return static_cast<float*>(MemoryAlloc((n + 1) * sizeof(float)));
}
int32_t* IntVector(int32_t n) {
  return static_cast<int32_t*>(MemoryAlloc((n + 1) * sizeof(int32_t)));
}

// The program-wide work storage of the step, held from the set-up call to the closing call.
struct structFitWork {
  float** rhs = nullptr;  // right-hand side, rows 1..mfit, column 1
  float* rhsCells = nullptr;
  float* trial = nullptr;     // trial parameters 1..na
  float* step = nullptr;      // solution 1..na (the trial's gradient while it is evaluated)
  float* gradient = nullptr;  // beta 1..na
  float bestChiSquare = 0;    // chi-square of the parameters taken so far
  int32_t na = 0;
  int32_t mfit = 0;
  bool setUpDone = false;  // the set-up step came through: the list is checked, curvature and beta hold
};
structFitWork g_FitWork;

bool FitWorkHeld() {
  return g_FitWork.rhs || g_FitWork.rhsCells || g_FitWork.trial || g_FitWork.step || g_FitWork.gradient;
}

void FitWorkRelease() {
  MemoryFree(g_FitWork.rhs);
  MemoryFree(g_FitWork.rhsCells);
  MemoryFree(g_FitWork.trial);
  MemoryFree(g_FitWork.step);
  MemoryFree(g_FitWork.gradient);
  g_FitWork = structFitWork();
}

// Allocates the work storage in the order right-hand side, trial, step, gradient.
int32_t FitWorkAllocate(CTrendData& t, int32_t na, int32_t mfit) {
  structFitWork& w = g_FitWork;
  w.na = na;
  w.mfit = mfit;
  w.rhs = static_cast<float**>(MemoryAlloc((mfit + 1) * sizeof(float*)));
  if (!w.rhs) return ErrorSet(t, kMsgMatrix1, kTrendStatusNoMemory);  // error: out of memory
  w.rhsCells = static_cast<float*>(MemoryAlloc((mfit + 1) * 2 * sizeof(float)));
  if (!w.rhsCells) return ErrorSet(t, kMsgMatrix2, kTrendStatusNoMemory);  // error: out of memory
  for (int32_t i = 0; i <= mfit; ++i) w.rhs[i] = w.rhsCells + 2 * i;
  w.trial = FloatVector(na);
  if (!w.trial) return ErrorSet(t, kMsgVector, kTrendStatusNoMemory);  // error: out of memory
  w.step = FloatVector(na);
  if (!w.step) return ErrorSet(t, kMsgVector, kTrendStatusNoMemory);  // error: out of memory
  w.gradient = FloatVector(na);
  if (!w.gradient) return ErrorSet(t, kMsgVector, kTrendStatusNoMemory);  // error: out of memory
  return kTrendStepDone;
}

// Checks list[1..mfit] and appends the parameters that are not fitted behind them.
int32_t ListComplete(CTrendData& t, int32_t* list, int32_t na, int32_t mfit) {
  int32_t next = mfit + 1;
  for (int32_t j = 1; j <= na; ++j) {
    int32_t hits = 0;
    for (int32_t k = 1; k <= mfit; ++k) {
      if (list[k] == j) ++hits;
    }
    if (hits > 1) return ErrorSet(t, kMsgList1, kTrendStatusNumerical);  // error: parameter listed twice
    if (hits == 0) {
      // More missing numbers than free places: the list held a number outside 1..na.
      if (next > na) return ErrorSet(t, kMsgList2, kTrendStatusNumerical);  // error: bad list
      list[next++] = j;
    }
  }
  if (next != na + 1) return ErrorSet(t, kMsgList2, kTrendStatusNumerical);  // error: bad list
  return kTrendStepDone;
}

}  // namespace

// --- The block ---

CTrendData::CTrendData() : x(0, 0, 0), y(0, 0, 0), sigma(0, 0, 0), params(0, 0, 0), list(0, 0, 0) {
  TrendDataInit(*this);
}

CTrendData::~CTrendData() {
  TrendDataFree(*this);
}

float* CTrendData::XArrayGet() const {
  return reinterpret_cast<float*>(UnitData(x));
}
float* CTrendData::YArrayGet() const {
  return reinterpret_cast<float*>(UnitData(y));
}
float* CTrendData::SigmaArrayGet() const {
  return reinterpret_cast<float*>(UnitData(sigma));
}
float* CTrendData::ParamsGet() const {
  return reinterpret_cast<float*>(UnitData(params));
}
int32_t* CTrendData::ListGet() const {
  return reinterpret_cast<int32_t*>(UnitData(list));
}
float** CTrendData::CovarianceGet() {
  return MatrixRows(covariance);
}
float** CTrendData::CurvatureGet() {
  return MatrixRows(curvature);
}

void TrendDataInit(CTrendData& trend) {
  trend.errorText[0] = 0;
  trend.status = kTrendStatusOk;
  trend.savedErrorText[0] = 0;
  trend.savedStatus = kTrendStatusOk;
  trend.pointCount = 0;
  trend.paramCount = 0;
  trend.fitCount = 0;
  TrendDataFree(trend);
  trend.model = nullptr;
  trend.fitInit = nullptr;
  trend.converged = 0;
}

void TrendDataFree(CTrendData& trend) {
  UnitsRelease(trend.x);
  UnitsRelease(trend.y);
  UnitsRelease(trend.sigma);
  UnitsRelease(trend.params);
  UnitsRelease(trend.list);
  BufferRelease(trend.covariance);
  BufferRelease(trend.curvature);
}

int32_t TrendFitPrepare(CTrendData& trend, int32_t n) {
  if (n < 1) return kTrendPrepareNone;
  trend.pointCount = n;
  trend.paramCount = kTrendParamCount;
  int32_t result = kTrendPrepareDone;
  // n + 1 entries; a count that cannot be held counts as a failed allocation.
  const int32_t entries = n < INT32_MAX ? n + 1 : 0;
  if (!entries || !trend.x.UnitsAlloc(entries, entries, kUnit)) {
    result = kTrendPrepareNoX;  // error: out of memory
  } else if (!trend.y.UnitsAlloc(entries, entries, kUnit)) {
    result = kTrendPrepareNoY;  // error: out of memory
  } else if (!trend.sigma.UnitsAlloc(entries, entries, kUnit)) {
    result = kTrendPrepareNoSigma;  // error: out of memory
  } else if (!trend.params.UnitsAlloc(kMatrixOrder, kMatrixOrder, kUnit)) {
    result = kTrendPrepareNoParams;  // error: out of memory
  } else if (!trend.list.UnitsAlloc(kMatrixOrder, kMatrixOrder, kUnit)) {
    result = kTrendPrepareNoList;  // error: out of memory
  } else if (!trend.covariance.BufferReset(kTrendMatrixBytes, kTrendMatrixBytes)) {
    result = kTrendPrepareNoCovariance;  // error: out of memory
  } else if (!trend.curvature.BufferReset(kTrendMatrixBytes, kTrendMatrixBytes)) {
    result = kTrendPrepareNoCurvature;  // error: out of memory
  }
  if (result != kTrendPrepareDone) {
    // error: the block cannot hold n points; the fit stays off until the next prepare.
    trend.pointCount = 0;
    trend.model = nullptr;
    trend.fitInit = nullptr;
    return result;
  }
  float* a = trend.ParamsGet();
  for (int32_t i = 0; i < kMatrixOrder; ++i) a[i] = 1.0f;
  MatrixRows(trend.covariance);
  MatrixRows(trend.curvature);
  trend.model = TrendModel;
  trend.fitInit = TrendFitInit;
  return kTrendPrepareDone;
}

void TrendPointsCountSet(CTrendData& trend, int32_t k) {
  CBufferUnit* arrays[] = {&trend.x, &trend.y, &trend.sigma};
  for (CBufferUnit* b : arrays) {
    if (b->UnitCount() <= k + 1) b->UnitsUsedSet(k + 1);
  }
  trend.pointCount = k;
}

void TrendArraysClear(CTrendData& trend) {
  CBufferUnit* arrays[] = {&trend.x, &trend.y, &trend.sigma, &trend.params, &trend.list};
  for (CBufferUnit* b : arrays) b->BytesClear();
}

int32_t TrendPointSet(CTrendData& trend, int32_t k, float xValue, float yValue) {
  if (k < 1 || k >= UnitRoom(trend.x) || k >= UnitRoom(trend.y) || k >= UnitRoom(trend.sigma)) return 0;
  trend.XArrayGet()[k] = xValue;
  trend.YArrayGet()[k] = yValue;
  trend.SigmaArrayGet()[k] = 1.0f;
  return 1;
}

// --- Model and start values ---

void TrendModel(float x, const float* a, float* y, float* dyda, int32_t na) {
  if (!a || !y || na < kTrendParamCount) return;
  const float x2 = x * x;
  const float exponent = a[2] + a[3] * x + a[4] * x2;
  const float e = static_cast<float>(std::exp(static_cast<double>(exponent)));
  *y = a[1] + e;
  if (dyda) {
    dyda[1] = 1.0f;
    dyda[2] = e;
    dyda[3] = x * e;
    dyda[4] = x2 * e;
  }
}

void TrendFitInit(const float* x, const float* y, const float* sigma, int32_t n, float* a, int32_t na,
                  int32_t* list, int32_t* mfit) {
  if (!x || !y || !sigma || !a || !list || !mfit || n < 1 || na < kTrendParamCount) return;
  float smallest = y[1];
  for (int32_t i = 2; i <= n; ++i) {
    if (y[i] < smallest) smallest = y[i];
  }
  a[0] = 1.0f;
  a[1] = smallest - 1.0f;
  a[2] = a[3] = a[4] = 1.0f;
  for (int32_t i = 0; i <= kTrendParamCount; ++i) list[i] = i;
  *mfit = 3;
}

// --- The fit ---

int32_t TrendFitWorkHeld() {
  return FitWorkHeld() ? 1 : 0;
}

int32_t FitCoefficients(CTrendData& trend, const float* x, const float* y, const float* sigma, int32_t n,
                        const float* a, int32_t na, const int32_t* list, int32_t mfit, float** curvature,
                        float* beta, float* chiSquare, TrendModelFunction model) {
  float* dyda = FloatVector(na);
  if (!dyda) return ErrorSet(trend, kMsgVector, kTrendStatusNoMemory);  // error: out of memory
  for (int32_t j = 1; j <= mfit; ++j) {
    for (int32_t k = 1; k <= mfit; ++k) curvature[j][k] = 0.0f;
    beta[j] = 0.0f;
  }
  float chi = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    float ymod = 0.0f;
    model(x[i], a, &ymod, dyda, na);
    const float weight = 1.0f / (sigma[i] * sigma[i]);
    const float dy = y[i] - ymod;
    for (int32_t j = 1; j <= mfit; ++j) {
      const float wt = dyda[list[j]] * weight;
      for (int32_t k = 1; k <= j; ++k) curvature[j][k] += wt * dyda[list[k]];
      beta[j] += dy * wt;
    }
    chi += dy * dy * weight;
  }
  for (int32_t j = 2; j <= mfit; ++j) {
    for (int32_t k = 1; k < j; ++k) curvature[k][j] = curvature[j][k];
  }
  *chiSquare = chi;
  MemoryFree(dyda);
  return kTrendStepDone;
}

int32_t gaussj(CTrendData& trend, float** a, int32_t n, float** b, int32_t m) {
  int32_t* columnOf = IntVector(n);  // the pivot column of elimination i
  int32_t* rowOf = IntVector(n);     // the row the pivot stood in before its row swap
  int32_t* pivoted = IntVector(n);   // 1 for a column that served as pivot
  int32_t result = kTrendStepDone;
  if (!columnOf || !rowOf || !pivoted) {
    result = ErrorSet(trend, kMsgIVector, kTrendStatusNoMemory);  // error: out of memory
  }
  for (int32_t i = 1; i <= n && result == kTrendStepDone; ++i) {
    // The largest element over the rows and columns not yet used (the last of equal ones).
    float big = 0.0f;
    int32_t row = 0;
    int32_t col = 0;
    for (int32_t j = 1; j <= n; ++j) {
      if (pivoted[j]) continue;
      for (int32_t k = 1; k <= n; ++k) {
        if (!pivoted[k] && std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          row = j;
          col = k;
        }
      }
    }
    if (!col) {
      // error: only elements that are not numbers are left, no pivot can be chosen
      result = ErrorSet(trend, kMsgSingular1, kTrendStatusNumerical);
      break;
    }
    pivoted[col] = 1;
    if (row != col) {
      for (int32_t l = 1; l <= n; ++l) std::swap(a[row][l], a[col][l]);
      for (int32_t l = 1; l <= m; ++l) std::swap(b[row][l], b[col][l]);
    }
    rowOf[i] = row;
    columnOf[i] = col;
    if (a[col][col] == 0.0f) {
      result = ErrorSet(trend, kMsgSingular2, kTrendStatusNumerical);  // error: singular matrix
      break;
    }
    const float pivotInverse = 1.0f / a[col][col];
    a[col][col] = 1.0f;
    for (int32_t l = 1; l <= n; ++l) a[col][l] *= pivotInverse;
    for (int32_t l = 1; l <= m; ++l) b[col][l] *= pivotInverse;
    for (int32_t r = 1; r <= n; ++r) {
      if (r == col) continue;
      const float factor = a[r][col];
      a[r][col] = 0.0f;
      for (int32_t l = 1; l <= n; ++l) a[r][l] -= a[col][l] * factor;
      for (int32_t l = 1; l <= m; ++l) b[r][l] -= b[col][l] * factor;
    }
  }
  if (result == kTrendStepDone) {
    // Undo the row swaps as column swaps of the inverse, last first.
    for (int32_t l = n; l >= 1; --l) {
      if (rowOf[l] == columnOf[l]) continue;
      for (int32_t k = 1; k <= n; ++k) std::swap(a[k][rowOf[l]], a[k][columnOf[l]]);
    }
  }
  MemoryFree(pivoted);
  MemoryFree(rowOf);
  MemoryFree(columnOf);
  return result;
}

int32_t CovarianceSort(float** covariance, int32_t na, const int32_t* list, int32_t mfit) {
  if (!covariance || !list || na < 1 || na > kTrendParamCount || mfit < 0 || mfit > na) return 0;
  bool seen[kMatrixOrder] = {};
  for (int32_t j = 1; j <= na; ++j) {
    if (list[j] < 1 || list[j] > na || seen[list[j]]) return 0;
    seen[list[j]] = true;
  }
  float fitted[kMatrixOrder][kMatrixOrder];
  for (int32_t i = 1; i <= mfit; ++i) {
    for (int32_t j = 1; j <= mfit; ++j) fitted[i][j] = covariance[i][j];
  }
  for (int32_t i = 1; i <= na; ++i) {
    for (int32_t j = 1; j <= na; ++j) covariance[i][j] = 0.0f;
  }
  for (int32_t i = 1; i <= mfit; ++i) {
    for (int32_t j = 1; j <= mfit; ++j) covariance[list[i]][list[j]] = fitted[i][j];
  }
  return 1;
}

int32_t mrqmin(CTrendData& trend, int32_t mode, const float* x, const float* y, const float* sigma, int32_t n,
               float* a, int32_t na, int32_t* list, int32_t mfit, float** covariance, float** curvature,
               float* chiSquare, TrendModelFunction model, float* lambda) {
  structFitWork& w = g_FitWork;
  if (mode == eTrendStepSetUp) {
    // error: the storage of an earlier fit is still held; its closing call is missing
    if (FitWorkHeld()) return ErrorSet(trend, kMsgInitTwice, kTrendStatusNumerical);
    // error: a fitted count outside 1..na cannot make an order of the parameters
    if (mfit < 1 || mfit > na) return ErrorSet(trend, kMsgList2, kTrendStatusNumerical);
    if (FitWorkAllocate(trend, na, mfit) != kTrendStepDone) return kTrendStepFailed;
    if (ListComplete(trend, list, na, mfit) != kTrendStepDone) return kTrendStepFailed;
    *lambda = 0.001f;
    if (FitCoefficients(trend, x, y, sigma, n, a, na, list, mfit, curvature, w.gradient, chiSquare, model) !=
        kTrendStepDone) {
      return kTrendStepFailed;
    }
    w.bestChiSquare = *chiSquare;
    w.setUpDone = true;
  } else if (!w.setUpDone || w.na != na || w.mfit != mfit) {
    // No completed set-up for this fit (it failed, or none was made): nothing to step on or to solve.
    if (mode == eTrendStepClose) {
      *lambda = 0.0f;
      FitWorkRelease();
      return kTrendStepDone;
    }
    return kTrendStepFailed;
  }
  if (mode == eTrendStepClose) *lambda = 0.0f;
  for (int32_t j = 1; j <= mfit; ++j) {
    for (int32_t k = 1; k <= mfit; ++k) covariance[j][k] = curvature[j][k];
    covariance[j][j] = curvature[j][j] * (1.0f + *lambda);
    w.rhs[j][1] = w.gradient[j];
  }
  if (gaussj(trend, covariance, mfit, w.rhs, 1) != kTrendStepDone) {
    // error: singular or out of memory; a closing call still releases the work storage
    if (mode == eTrendStepClose) FitWorkRelease();
    return kTrendStepFailed;
  }
  for (int32_t j = 1; j <= mfit; ++j) w.step[j] = w.rhs[j][1];
  if (mode == eTrendStepClose) {
    CovarianceSort(covariance, na, list, mfit);
    FitWorkRelease();
    return kTrendStepDone;
  }
  for (int32_t j = 1; j <= na; ++j) w.trial[j] = a[j];
  for (int32_t j = 1; j <= mfit; ++j) w.trial[list[j]] = a[list[j]] + w.step[j];
  // The trial's curvature goes into the covariance matrix and its gradient into the step vector.
  if (FitCoefficients(trend, x, y, sigma, n, w.trial, na, list, mfit, covariance, w.step, chiSquare, model) !=
      kTrendStepDone) {
    return kTrendStepFailed;
  }
  if (*chiSquare < w.bestChiSquare) {
    *lambda *= 0.1f;
    w.bestChiSquare = *chiSquare;
    for (int32_t j = 1; j <= mfit; ++j) {
      for (int32_t k = 1; k <= mfit; ++k) curvature[j][k] = covariance[j][k];
      w.gradient[j] = w.step[j];
      a[list[j]] = w.trial[list[j]];
    }
  } else {
    *lambda *= 10.0f;
    *chiSquare = w.bestChiSquare;
  }
  return kTrendStepDone;
}

int32_t TrendFit(CTrendData& trend, CTrendFitWatch* watch) {
  if (!trend.fitInit) return 0;
  const int32_t n = trend.pointCount;
  const int32_t na = trend.paramCount;
  // The block must hold every entry the fit reads: nothing is done otherwise.
  if (!trend.model || n < 1 || na < 1 || na > kTrendParamCount) return 0;
  if (UnitRoom(trend.x) <= n || UnitRoom(trend.y) <= n || UnitRoom(trend.sigma) <= n) return 0;
  if (UnitRoom(trend.params) < kMatrixOrder || UnitRoom(trend.list) < kMatrixOrder) return 0;
  float** covariance = trend.CovarianceGet();
  float** curvature = trend.CurvatureGet();
  if (!covariance || !curvature) return 0;
  const float* x = trend.XArrayGet();
  const float* y = trend.YArrayGet();
  const float* sigma = trend.SigmaArrayGet();
  float* a = trend.ParamsGet();
  int32_t* list = trend.ListGet();

  trend.fitInit(x, y, sigma, n, a, na, list, &trend.fitCount);
  trend.converged = 0;
  float chiSquare = 0.0f;
  float lambda = 0.0f;
  ErrorClear(trend);
  int32_t mode = eTrendStepSetUp;
  int32_t iterations = 0;
  bool failed = false;     // an error of a step is kept in the saved text and status
  bool converged = false;  // chi-square no longer falls by a relative step
  int32_t refused = 0;     // steps in a row that found no lower chi-square
  mrqmin(trend, mode, x, y, sigma, n, a, na, list, trend.fitCount, covariance, curvature, &chiSquare,
         trend.model, &lambda);
  if (watch) watch->StepDone(trend, mode, iterations, chiSquare, lambda);
  for (;;) {
    if (trend.status != kTrendStatusOk) {
      // error: keep it while the fit is closed down
      memcpy(trend.savedErrorText, trend.errorText, sizeof trend.savedErrorText);
      trend.savedStatus = trend.status;
      failed = true;
      iterations = -iterations;
      mode = eTrendStepClose;
    } else if (mode == eTrendStepSetUp) {
      mode = eTrendStepNext;
      iterations = 1;
    } else {
      ++iterations;
      if (converged || iterations > kTrendIterationsMax) mode = eTrendStepClose;
    }
    const float before = chiSquare;  // the lowest chi-square so far
    ErrorClear(trend);
    mrqmin(trend, mode, x, y, sigma, n, a, na, list, trend.fitCount, covariance, curvature, &chiSquare,
           trend.model, &lambda);
    if (mode == eTrendStepClose) {
      // The kept error is put back also after a failed set-up step, whose count is 0.
      if (failed) {
        memcpy(trend.errorText, trend.savedErrorText, sizeof trend.errorText);
        trend.status = trend.savedStatus;
      } else if (trend.status != kTrendStatusOk) {
        // error: only the closing solve failed; the fit is not valid and reported as failed
        iterations = -iterations;
      }
      trend.converged = converged && iterations > 0 ? 1 : 0;
      if (watch) watch->StepDone(trend, mode, iterations, chiSquare, lambda);
      return iterations;
    }
    // The stop test: a fit has converged when chi-square reached 0, when a step lowered it by no more
    // than a relative kTrendChiSquareStep, or when kTrendStepsRefusedMax steps in a row found nothing
    // lower (lambda grew by ten each time, so no step of any length helps in single precision).
    if (trend.status == kTrendStatusOk) {
      if (chiSquare <= 0.0f) {
        converged = true;
      } else if (chiSquare < before) {
        refused = 0;
        if (before - chiSquare <= kTrendChiSquareStep * before) converged = true;
      } else if (++refused >= kTrendStepsRefusedMax) {
        converged = true;
      }
    }
    if (watch) watch->StepDone(trend, mode, iterations, chiSquare, lambda);
  }
}

// --- Inverse and time axis ---

int32_t TrendModelInverse(const float* a, float* x1, float* x2, float y, int32_t na) {
  if (!a || !x1 || !x2 || na < kTrendParamCount) return kTrendInverseNone;
  const double a1 = a[1];
  const double a2 = a[2];
  const double a3 = a[3];
  const double a4 = a[4];
  // A zero a4 leaves no quadratic to solve (its divisor counts as zero).
  if (std::fabs(a4) < kValueTolerance) return kTrendInverseNoRoot;
  const double d = a3 * a3 - 4.0 * a4 * (a2 - std::log(static_cast<double>(y) - a1));
  if (d < 0.0) return kTrendInverseNoRoot;
  const double root = std::sqrt(d);
  *x1 = static_cast<float>((-a3 + root) / (2.0 * a4));
  *x2 = static_cast<float>((-a3 - root) / (2.0 * a4));
  return kTrendInverseDone;
}

int32_t TrendFitLevelInverse(const CTrendData& trend, double* level) {
  if (!level || trend.status != kTrendStatusOk) return kTrendInverseNone;
  const float* a = trend.ParamsGet();
  if (UnitRoom(trend.params) < kMatrixOrder) return kTrendInverseNone;
  const float target = static_cast<float>(*level);
  float x1 = 0.0f;
  float x2 = 0.0f;
  if (TrendModelInverse(a, &x1, &x2, target, kTrendParamCount) != kTrendInverseDone) {
    return kTrendInverseNoRoot;
  }
  const float hi = x1 > x2 ? x1 : x2;
  const float lo = x1 > x2 ? x2 : x1;
  if (lo > 0.0f) {
    *level = lo;
  } else if (hi > 0.0f) {
    *level = hi;
  } else {
    *level = target;
  }
  return kTrendInverseDone;
}

int32_t TrendAxisValueRound(double v) {
  const double seconds = std::trunc(v / kTrendTimeScale);
  if (std::isnan(seconds)) return 0;
  if (seconds >= 2147483647.0) return INT32_MAX;
  if (seconds <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(seconds);
}
