// The scalar trend diagram: one value of a measurement type over the measurement date. One point per
// listed measurement (seconds from the series' trend origin), joined by lines, each marked by a small
// square (filled when the measurement is evaluated and the marking is on); the alarm and warning levels
// as lines; with the extrapolation on the fitted trend of the series drawn across the chart and the
// dates at which it reaches the alarm and the warning level in the read-out. Space toggles the
// evaluation of the measurement at the cursor (the series writes it back with the type).
//
// A date is predicted only from a fit that is valid and converged (one that ended at the step limit
// predicts nothing), and only where the fitted model reaches the level after the series' origin: when
// neither crossing of the level lies after the origin (a level the trend left behind before the first
// measurement) there is no predicted date, since either crossing would date the alarm in the past.
//
// The rules it applies (the date axis, its steps and tick texts, the Y range over values and levels,
// the level lines, the predictions) are in views/common/scalartrend.h. The values of the listed measurements
// are read once for what the series lists (a reload, a removal or another selection reads them anew)
// and kept here, so a redraw costs the points on the screen, not record reads.
//
// Ownership: the diagram owns its point arrays; the series, the data root and the centre value are not
// its own. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <vector>

#include "views/common/scalartrend.h"
#include "views/diagram/meadiagram.h"

class CRVXMea;

// The Y range slots of a trend: one per channel 0..2.
constexpr int32_t kTrendSlots = 3;

class CUIMeaDiagramScalar : public CUIMeaDiagram {
 public:
  // A trend with slotCount Y range slots over the series: X in time mode from the origin, the read-out
  // writing the X value as a date and time. The line is the chart's (points reduced per pixel column);
  // the squares are drawn over it once the line is drawn.
  CUIMeaDiagramScalar(CRVXMain* root, CMeasurements* series, CWin* parent, int32_t slotCount = kTrendSlots);
  ~CUIMeaDiagramScalar() override = default;

  // The window; the cursor on the series' current measurement among the listed ones.
  int32_t WindowCreate() override;
  // The base suffix, then with the extrapolation on "Alarm:<date>" and "Warning:<date>" of the
  // crossings that exist.
  void TitleSuffixGet(CStr& out) override;
  // The data set-up (points, prediction, X axis, levels, Y range, titles, pens); 0 when the base gives
  // 0, without a listed measurement or when the first one cannot be read.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // "date\ntime" of a section value.
  void ValueTextGetX(int32_t index, CStr* out) override;
  // A zero X step: the nice time step of the shown range for the axis length, from its rounded first
  // tick.
  void StepFitX(int32_t length, int32_t spacing) override;
  // The chart's pen; then, with the extrapolation on, the fitted curve one pixel per column, and the
  // level lines.
  void SeriesPenSet(CCanvas* canvas, structSeries* record) override;
  int32_t ColumnPointCount(int32_t column) override;
  int32_t PointCount() override;
  int32_t PointsBefore(int32_t column) override;
  int32_t PointsFrom(int32_t column) override;
  // Point i with its value, its X in seconds and (with a canvas) its pixels. 1; 0 none; -1 negative.
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override;
  // The pixels of a run of points in one pass, as PointGet places them.
  int32_t PointsPixelsGet(int32_t first, int32_t count, int32_t series, CIntPoint* out,
                          CCanvas* canvas) override;
  // After the line: the squares of the points.
  void SeriesEnd(CCanvas* canvas, structSeries* record) override;
  // The diagram window's keys first (-2 for a negative result, 0 when taken); then Space on a point
  // with the marking on toggles its evaluation (0); other keys 1.
  int32_t KeyboardProcess() override;

  // --- Operations ---
  // Reads the listed measurements' values of the channel's parameter, the parameter and its title from
  // the first of them. The number of points; 0 without series, listed measurement or its kind.
  int32_t PointsLoad();
  // The value of the point of listed series entry (its record read into the series' current
  // measurement, kind its object, row the channel's parameter): 1 with *value; below 1 the measurement
  // gives no point. The base: the parameter's value.
  virtual int32_t PointValueGet(int32_t entry, CRVXMea* kind, int32_t row, double* value);
  // The points are read again at the next drawing.
  void PointsStale() { pointsLoaded = 0; }
  // What the points were read from: the series' key, count and its entries' flags and records. A
  // drawing reads them anew when it changed (a reload, a removal, another selection).
  uint32_t PointsSignature() const;
  // Toggles the evaluation bit of the measurement of point i and asks for the refit. 1; 0 when the
  // point or its display-flag byte does not exist.
  int32_t EvaluationToggle(int32_t i);
  // 1 when the measurement of point i is evaluated (its display-flag bit 1).
  int32_t PointEvaluated(int32_t i) const;
  // The trend origin (the series' first measurement) as one date-time.
  CDateTime OriginGet() const;
  // Appends the parameter's name (after a blank when text is not empty) and " [unit]" when the unit
  // is not blank.
  static void TitleBuild(CRVXMea* kind, int32_t parameter, CStr& text);
  static void TitleAppend(CStr& text, const char* name, const char* unit);

  int32_t channel = -1;    // the value column shown; -1: the series' first selected channel
  int32_t parameter = -1;  // the kind's parameter of the channel
  int32_t further = -1;
  CUIPen warningPen;
  CUIPen alarmPen;
  CUIPen centrePen;
  double warning = 0.0;
  double alarm = 0.0;
  const double* centre = nullptr;  // centre of centre-relative levels (phase diagrams); not owned
  structTrendPrediction prediction;
  int32_t fitted = 0;  // the series' fit was run for the points loaded

 protected:
  // The levels of the channel from the type's alert limits.
  void LevelsRead();
  // The squares of 1.8 mm around the points' pixels where they overlap the chart: filled for an
  // evaluated measurement while the marking is on, else outlined. Their pixels are kept as a list of
  // runs (the rows' runs, joined down the columns where they repeat), drawn in one call, and built
  // anew only when what they come from changed (the chart, the scales, the points, the marking or the
  // points' evaluation).
  void SquaresDraw(CCanvas* canvas);
  void LevelLineDraw(CCanvas* canvas, double value, CUIPen& pen);

  std::vector<double> pointX;       // seconds from the origin, ascending
  std::vector<double> pointY;       // the channel's value
  std::vector<int32_t> pointEntry;  // the series entry of each point
  int32_t pointsLoaded = 0;
  int32_t pointsChannel = -1;
  uint32_t pointsSignature = 0;
  int32_t xShown = 0;  // the X scale was set from a set-up once
  // The squares' runs and what they were built from.
  struct structSquareRuns {
    CIntRect chart;
    CUIAxisValue::structTransform tx, ty;
    int32_t dx = 0, dy = 0;
    int32_t w = 0, h = 0;  // a square's pixels
    int32_t marking = 0;
    uint32_t evaluated = 0;  // a hash of the points' evaluation bits (with the marking on)
    uint32_t points = 0;     // the points' signature and count
    int32_t built = 0;
    bool Same(const structSquareRuns& other) const;
  };
  // Builds the runs of the squares for key (its geometry, marking and points).
  void SquareRunsBuild(const structSquareRuns& key);

  std::vector<uint8_t> squareMask;     // the pixels of the squares, row by row over the chart
  std::vector<CIntPoint> squareEnds;   // the two ends of every run, the second past its last pixel
  std::vector<uint32_t> squareCounts;  // 2 for every run
  structSquareRuns squareRuns;         // what the runs were built from
  CStr valueTitle;                     // the parameter's name and unit, from the first listed measurement
};

// The default diagram of a results graph whose series is of a scalar kind (the graph's hook of mea.h);
// null for the other kinds.
CUIWin* MeaDiagramScalarCreate(uint32_t flags, CWin* parentWin);
