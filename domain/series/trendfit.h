// Trend fitting: the trend block a measurement series holds, the fitted trend model
//
//   y = a1 + exp (a2 + a3 x + a4 x^2)
//
// its non-linear least-squares fit (Levenberg-Marquardt in single precision, Gauss-Jordan elimination
// with full pivoting for the linear steps, only the parameters named in a parameter list fitted), the
// inverse that gives the x at which the model reaches a level, and the trend time axis.
//
// Time axis: x is the number of seconds from the series' origin times kTrendTimeScale (x = 1 stands for
// 10^8 seconds, about 3.17 years).
//
// Arrays and matrices are indexed from 1 (entry 0 is not part of the data): x[1..n], y[1..n],
// sigma[1..n], a[1..na], list[1..na]; a matrix is an array of row pointers m[1..rows], each row
// m[i][1..columns].
//
// Errors of the fit are not shown to anyone: they are written into the block's error text as
// "Numerical Recipes run-time error: <message>" and its status is set (kTrendStatusNumerical, or
// kTrendStatusNoMemory for the allocation messages). A fit is valid while the status is kTrendStatusOk.
//
// The fitting step keeps its work vectors in program-wide storage, so only one fit can be under way at a
// time (the program has one thread and runs every fit to its closing call). The closing call releases
// that storage on every path, also after an error, so a failed fit never blocks the next one.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"

// Seconds from the origin are multiplied by this to give x.
constexpr double kTrendTimeScale = 1e-8;
// Parameters of the model (a1..a4).
constexpr int32_t kTrendParamCount = 4;
// Sizes of the error texts of the block, the NUL included.
constexpr int32_t kTrendErrorTextSize = 1024;
// Bytes of a matrix buffer: five row pointers, then 5 x 5 floats (120 bytes on the 32-bit build).
constexpr int32_t kTrendMatrixBytes =
    static_cast<int32_t>((kTrendParamCount + 1) * sizeof(float*) +
                         (kTrendParamCount + 1) * (kTrendParamCount + 1) * sizeof(float));
// Steps (eTrendStepNext) after which TrendFit closes the fit without convergence.
constexpr int32_t kTrendIterationsMax = 1000;
// The stop test of TrendFit: a step that lowers chi-square by no more than this share of it, or this
// many steps in a row that find nothing lower, end the fit as converged.
constexpr float kTrendChiSquareStep = 1e-6f;
constexpr int32_t kTrendStepsRefusedMax = 10;

// Status of the block.
constexpr int32_t kTrendStatusOk = 1;
constexpr int32_t kTrendStatusNumerical = INT32_MIN;     // 0x80000000
constexpr int32_t kTrendStatusNoMemory = INT32_MIN + 2;  // 0x80000002

// Modes of the fitting step (mrqmin).
enum enumTrendStep : int32_t {
  eTrendStepSetUp = 0,  // allocate the work storage, check the list, first step
  eTrendStepNext = 1,   // one more step
  eTrendStepClose = 2,  // covariance of the fit, release of the work storage
};

// Results of TrendFitPrepare.
constexpr int32_t kTrendPrepareDone = 1;
constexpr int32_t kTrendPrepareNone = 0;  // n below 1
constexpr int32_t kTrendPrepareNoX = -1;
constexpr int32_t kTrendPrepareNoY = -2;
constexpr int32_t kTrendPrepareNoSigma = -3;
constexpr int32_t kTrendPrepareNoParams = -4;
constexpr int32_t kTrendPrepareNoList = -5;
constexpr int32_t kTrendPrepareNoCovariance = -6;
constexpr int32_t kTrendPrepareNoCurvature = -7;

// Results of TrendModelInverse and TrendFitLevelInverse.
constexpr int32_t kTrendInverseDone = 1;
constexpr int32_t kTrendInverseNone = 0;     // null pointer, na below 4, or (level) no valid fit
constexpr int32_t kTrendInverseNoRoot = -1;  // no real solution

// Results of the numerical routines (mrqmin, FitCoefficients, gaussj).
constexpr int32_t kTrendStepDone = 1;
constexpr int32_t kTrendStepFailed = -1;  // the error is in the block

// The model: fills *y (and dyda[1..na] when dyda is given) for x and a[1..na].
using TrendModelFunction = void (*)(float x, const float* a, float* y, float* dyda, int32_t na);
// The start values: fills a[1..na], the parameter list list[1..] and *mfit from the data x, y, sigma
// [1..n].
using TrendFitInitFunction = void (*)(const float* x, const float* y, const float* sigma, int32_t n, float* a,
                                      int32_t na, int32_t* list, int32_t* mfit);

// The trend block of a measurement series. The block owns its buffers; it is neither copied nor moved
// (the matrix buffers hold pointers into themselves).
class CTrendData {
 public:
  char errorText[kTrendErrorTextSize];       // empty when no error is recorded
  int32_t status;                            // kTrendStatusOk, kTrendStatusNumerical, kTrendStatusNoMemory
  char savedErrorText[kTrendErrorTextSize];  // the error kept while a failed fit is closed down
  int32_t savedStatus;
  int32_t pointCount;  // n
  int32_t paramCount;  // na
  // Units of 4 bytes, entry 0 unused: x, y, sigma (f32, n + 1 entries), a (f32, 5), list (i32, 5).
  CBufferUnit x;
  CBufferUnit y;
  CBufferUnit sigma;
  CBufferUnit params;
  CBufferUnit list;
  int32_t fitCount;  // mfit: the first mfit entries of the list are fitted
  // kTrendMatrixBytes each: the row pointers, then the rows (rows and columns 1..4 used).
  CBuffer covariance;
  CBuffer curvature;
  TrendModelFunction model;
  TrendFitInitFunction fitInit;
  // 1 when the last fit ended by its stop test (a valid fit that converged); 0 when it ended at
  // kTrendIterationsMax steps (its parameters are the best found, yet the fit did not settle), failed or
  // never ran.
  int32_t converged = 0;

  // TrendDataInit.
  CTrendData();
  CTrendData(const CTrendData&) = delete;
  CTrendData& operator=(const CTrendData&) = delete;
  // TrendDataFree.
  ~CTrendData();

  // The arrays as f32 (x, y, sigma, params) or i32 (list) entries from 0; null when the buffer holds no
  // 4-byte units.
  float* XArrayGet() const;
  float* YArrayGet() const;
  float* SigmaArrayGet() const;
  float* ParamsGet() const;
  int32_t* ListGet() const;
  // The matrices as row pointers (rows 0..4 of 5 floats); the row pointers are set again at each call.
  // Null when the buffer is smaller than kTrendMatrixBytes.
  float** CovarianceGet();
  float** CurvatureGet();
};

// Makes the block empty: error texts empty, status kTrendStatusOk, counts 0, every buffer freed with
// unit 0, no model and no start-value function.
void TrendDataInit(CTrendData& trend);
// Frees the seven buffers (they are left empty).
void TrendDataFree(CTrendData& trend);

// Sizes the block for n points: point count n, parameter count 4; x, y and sigma n + 1 zero entries in
// use, a and the list 5 entries in use (a[0..4] = 1), both matrices kTrendMatrixBytes with their row
// pointers set; model TrendModel, start values TrendFitInit.
// kTrendPrepareDone; kTrendPrepareNone for n below 1 (nothing changed); kTrendPrepareNoX ..
// kTrendPrepareNoCurvature for the buffer that could not be allocated: the point count is then 0 and the
// model and start-value function are cleared, so that TrendFit does nothing until the next prepare.
int32_t TrendFitPrepare(CTrendData& trend, int32_t n);

// Sets the used length of x, y and sigma to k + 1 entries (each only when it holds at most k + 1 entries
// in use and its capacity allows) and the point count to k.
void TrendPointsCountSet(CTrendData& trend, int32_t k);

// Zeroes the contents of the five arrays and sets their used lengths to 0 (capacities kept).
void TrendArraysClear(CTrendData& trend);
// Writes point k (from 1): x[k] = xValue, y[k] = yValue, sigma[k] = 1. 1 done; 0 when k is below 1 or
// beyond the capacity of x, y or sigma (nothing written).
int32_t TrendPointSet(CTrendData& trend, int32_t k, float xValue, float yValue);

// The model y = a1 + exp (a2 + a3 x + a4 x^2) with dy/da1 = 1, dy/da2 = e, dy/da3 = x e, dy/da4 = x^2 e,
// e = exp (a2 + a3 x + a4 x^2); the exponent and e are rounded to single precision. Nothing is computed
// when a or y is null or na is below 4; the derivatives only when dyda is given.
void TrendModel(float x, const float* a, float* y, float* dyda, int32_t na);

// Start values: a1 = (the smallest of y[1..n]) - 1, a[0] = a2 = a3 = a4 = 1, list[0..4] = 0, 1, 2, 3, 4,
// mfit = 3 (a4 keeps its start value). Nothing is done unless every pointer is given, n is above 0 and
// na is at least 4.
void TrendFitInit(const float* x, const float* y, const float* sigma, int32_t n, float* a, int32_t na,
                  int32_t* list, int32_t* mfit);

// Watches the step calls of TrendFit (tests and diagnostics).
class CTrendFitWatch {
 public:
  virtual ~CTrendFitWatch() = default;
  // After every call of the step: its mode, the iteration count as TrendFit holds it after the call's
  // bookkeeping, chi-square and lambda as the step left them.
  virtual void StepDone(const CTrendData& trend, int32_t mode, int32_t iterations, float chiSquare,
                        float lambda) = 0;
};

// Runs the fit: start values, the set-up step, then steps until chi-square no longer falls by a relative
// step (it reaches 0, a step lowers it by no more than kTrendChiSquareStep of it, or
// kTrendStepsRefusedMax steps in a row find nothing lower) or kTrendIterationsMax steps have been made
// after the set-up, then the closing step; converged tells the two ends apart.
// Returns the iteration count when the fit ended without error; minus that count after an error (the
// error text and status are then in the block; an error in the set-up step gives 0, an error only in the
// closing step gives minus the count); 0 when no start-value function is set, and 0 (nothing done) when
// there is no model or the block does not hold point count + 1 entries of x, y and sigma, five of a and
// of the list and both matrices (point count at least 1, parameter count 1..4).
// A fit that neither converges nor fails makes 1001 step calls after the set-up, returns 1001 and leaves
// converged 0.
int32_t TrendFit(CTrendData& trend, CTrendFitWatch* watch = nullptr);

// 1 while a fit's program-wide work storage is held (from the set-up step to the closing step).
int32_t TrendFitWorkHeld();

// The Levenberg-Marquardt step in single precision over x, y, sigma[1..n], a[1..na], list[1..na] (the
// first mfit fitted), the covariance and curvature matrices (mfit x mfit used), chi-square and lambda.
// Mode eTrendStepSetUp: allocates the work storage ("Init-call of MRQMIN without end-call of previous!"
// when it is held already), checks the list (every number 1..na at most once in list[1..mfit], the
// missing ones appended behind mfit, na entries in all), lambda = 0.001, curvature, gradient and
// chi-square at a; then a step. eTrendStepNext: a step: the trial a + solution of (curvature with its
// diagonal times 1 + lambda) x = gradient; when its chi-square is below the best one it is taken (lambda
// times 0.1, curvature and gradient from the trial), otherwise lambda times 10 and chi-square is the best
// one. eTrendStepClose: lambda = 0, covariance = inverse of the curvature spread over the full parameter
// order, the work storage released (on every path, also when the solve fails or the set-up never
// completed). A step call without a completed set-up of the same sizes does nothing and gives
// kTrendStepFailed without recording an error. kTrendStepDone or kTrendStepFailed (the error in the
// block).
int32_t mrqmin(CTrendData& trend, int32_t mode, const float* x, const float* y, const float* sigma, int32_t n,
               float* a, int32_t na, int32_t* list, int32_t mfit, float** covariance, float** curvature,
               float* chiSquare, TrendModelFunction model, float* lambda);

// Curvature (mfit x mfit, made symmetric), gradient beta[1..mfit] and chi-square of the model at a over
// the n points with weights 1 / sigma^2; list[1..mfit] must hold parameter numbers 1..na.
// kTrendStepDone; kTrendStepFailed ("allocation failure in vector()", the derivative vector).
int32_t FitCoefficients(CTrendData& trend, const float* x, const float* y, const float* sigma, int32_t n,
                        const float* a, int32_t na, const int32_t* list, int32_t mfit, float** curvature,
                        float* beta, float* chiSquare, TrendModelFunction model);

// Gauss-Jordan elimination with full pivoting: replaces a[1..n][1..n] by its inverse and b[1..n][1..m]
// by the solutions. kTrendStepDone; kTrendStepFailed with "GAUSSJ: Singular Matrix-1" (no pivot can be
// chosen, a row would serve twice), "GAUSSJ: Singular Matrix-2" (a pivot of exactly 0) or
// "allocation failure in ivector()"; a and b are then partly reduced.
int32_t gaussj(CTrendData& trend, float** a, int32_t n, float** b, int32_t m);

// Spreads the covariance of the fitted parameters (covariance[1..mfit][1..mfit] in list order) over the
// full parameter order 1..na; entries of fixed parameters become 0. 1 done; 0 (nothing changed) when
// list[1..na] is not an order of 1..na, na is outside 1..4 or mfit outside 0..na.
int32_t CovarianceSort(float** covariance, int32_t na, const int32_t* list, int32_t mfit);

// In double precision: D = a3^2 - 4 a4 (a2 - ln (y - a1)); x1 = (-a3 + sqrt D) / (2 a4),
// x2 = (-a3 - sqrt D) / (2 a4), each stored in single precision. kTrendInverseDone;
// kTrendInverseNoRoot when D is below 0 or a4 is zero (below 1e-300 in magnitude); kTrendInverseNone for
// a null pointer or na below 4. A level below a1 gives undefined roots (not numbers) and
// kTrendInverseDone.
int32_t TrendModelInverse(const float* a, float* x1, float* x2, float y, int32_t na);

// Replaces *level by the x at which the block's fitted model reaches it: the smaller root when it is
// above 0, else the larger one when it is above 0; otherwise (also for undefined roots) the level keeps
// its value rounded to single precision. kTrendInverseDone; kTrendInverseNone when the status is not
// kTrendStatusOk, level is null or the block holds no parameters; kTrendInverseNoRoot when
// TrendModelInverse finds no real solution.
int32_t TrendFitLevelInverse(const CTrendData& trend, double* level);

// An x of the trend axis as whole seconds: v / kTrendTimeScale cut toward zero, limited to the i32 range;
// 0 for a value that is not a number.
int32_t TrendAxisValueRound(double v);
