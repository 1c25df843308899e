/*
 * Draws one scalar value of a measurement series over time, with level lines, an optional fitted
 * trend curve and a small square at each point. PointsLoad copies the listed measurements into
 * three parallel arrays sorted by time, and the point queries, the curve and the squares work from
 * that state. BackgroundDraw must come first in a drawing: it reloads the points when the channel
 * or the signature changed, then settles fit, levels, prediction and both axes in that order.
 * SeriesPenSet afterwards draws the curve and the levels, and SeriesEnd adds the squares from a
 * cached list of lines. Toggling an evaluation only sets flags and invalidates the window, so the
 * refit happens in the next BackgroundDraw.
 */
#include "views/diagram/meadiagramscalar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/base/str.h"
#include "foundation/texts/texttable.h"
#include "views/common/rangelists.h"

namespace {

// Magnitudes below this count as zero, both for an axis step that is not set yet and for a model
// value that is not drawn.
constexpr double kTiny = 1e-300;
// The side of a square in tenths of a millimetre; SquaresDraw turns it into pixels with the canvas
// resolution.
constexpr int32_t kSquareTenths = 18;
constexpr uint32_t kSeriesChannelSelect = 0x2;

// The cast assigns only the colour part of the pen, so members other than colour, style and width
// keep their values.
void PenSet(CUIPen& pen, const CColor& colour, int32_t style, int32_t width) {
  static_cast<CColor&>(pen) = colour;
  pen.style = style;
  pen.width = width;
}

}  // namespace

// Null has two meanings here: the window has no scalar series, or the allocation failed, since the
// nothrow form returns null instead of throwing.
CUIWin* MeaDiagramScalarCreate(uint32_t, CWin* parentWin) {
  CMeasurements* series = MeaSeriesOf(parentWin);
  if (!series || !MeaTypeIsScalar(series->type.typeCode)) return nullptr;
  return new (std::nothrow) CUIMeaDiagramScalar(MeaRootOf(parentWin), series, parentWin, kTrendSlots);
}

CUIMeaDiagramScalar::CUIMeaDiagramScalar(CRVXMain* rootIn, CMeasurements* seriesIn, CWin* parent,
                                         int32_t slotCount)
    : CUIMeaDiagram(rootIn, seriesIn, parent, slotCount) {
  // The dotted look set here lasts for the warning and alarm pens only until BackgroundDraw makes
  // them solid and one wide; the centre pen keeps it.
  PaletteColorGet(ePaletteYellow, warningPen);
  warningPen.style = ePenDot;
  warningPen.width = 2;
  PaletteColorGet(ePaletteRed, alarmPen);
  alarmPen.style = ePenDot;
  alarmPen.width = 2;
  PaletteColorGet(ePaletteGrey, centrePen);
  centrePen.style = ePenDot;
  centrePen.width = 2;
  readoutFlags |= kReadoutDate;
  readoutDecimalsX = -1;
  readoutDecimalsY = kTrendReadoutDecimalsDefault;
  if (X().valueMap) X().valueMap->mode = CUIAxisValue::eValueTime;
  if (Y().valueMap) Y().valueMap->mode = CUIAxisValue::eValueDecimal;
  X().ValueScaleReset(x.wholeMinimum, x.wholeMaximum, 0.0);
  X().zoomLevel = 0;
  if (Y().valueMap) Y().valueMap->offset = Y().valueMap->end = 0.0;
  if (X().decimalsLower < 0) X().decimalsLower = 0;
  // A value outside 1 to 9 becomes 9 and is not moved to the nearer bound, so 0 also gives 9.
  if (X().decimalsUpper < 1 || X().decimalsUpper > 9) X().decimalsUpper = 9;
  // Markers 2 and 3 (the band) are not used by a trend.
  for (int32_t i = eMarkerBandLow; i <= eMarkerBandHigh; ++i)
    if (CUIMarker* m = Chart().MarkerGet(i)) m->flags |= CUIMarker::eMarkerHidden;
}

int32_t CUIMeaDiagramScalar::WindowCreate() {
  const int32_t r = CUIWinDiagram::WindowCreate();
  // A failed creation or a missing series passes the result on unchanged; having no points is no
  // failure and merely leaves the cursor where it was.
  if (r < 1 || !series) return r;
  if (PointsLoad() > 0) {
    const int32_t current = series->CurrentIndexGet();
    // The cursor counts points, not series entries. With listed entries 0, 2 and 5 and current
    // entry 5, the cursor index becomes 2. A current measurement that is not listed leaves the
    // cursor alone.
    const auto at = std::find(pointEntry.begin(), pointEntry.end(), current);
    if (at != pointEntry.end()) cursorPoint.index = static_cast<int32_t>(at - pointEntry.begin());
  }
  return r;
}

CDateTime CUIMeaDiagramScalar::OriginGet() const {
  CDateTime origin{};
  if (series) {
    origin.date = series->originDate;
    origin.time = series->originTime;
  }
  return origin;
}

// --- Points ---

int32_t CUIMeaDiagramScalar::PointsLoad() {
  pointX.clear();
  pointY.clear();
  pointEntry.clear();
  // Set before the series is tested, so a load that finds nothing also counts as done and is not
  // repeated until the channel or the signature changes or PointsStale is called.
  pointsLoaded = 1;
  fitted = 0;
  if (!series) return 0;
  const uint32_t listed = kEntryValid | kEntrySelected;
  int32_t row = -1;
  for (int32_t e = 0; e < series->count; ++e) {
    const CBufferMeasurements::structEntry* entry = series->entries.EntryGet(e);
    // Both bits must be set; an entry that is valid but not selected, or the reverse, gives no
    // point.
    if (!entry || (entry->flags & listed) != listed) continue;
    // This has to precede MeaGet, which builds the kind's object on series->mea, the record
    // selected here.
    if (series->MeaSelect(e) < 1) continue;
    CRVXMea* kind =
        series->kindCache ? series->kindCache->MeaGet(&series->mea, series->type.typeCode) : nullptr;
    if (!kind) continue;
    // The row is looked up once, from the first entry that reads, and serves all later ones. A
    // parameter that is already set wins over the lookup by channel.
    if (row < 0) row = parameter >= 0 ? parameter : kind->ParamIndexByFlags(channel, kParamShown);
    double value = 0.0;
    if (PointValueGet(e, kind, row, &value) < 1) continue;
    CDate date;
    CTime time;
    MeaDateTimeGet(kind, &date, &time);
    pointX.push_back(static_cast<double>(series->SecondsFromOrigin(date, time)));
    pointY.push_back(value);
    pointEntry.push_back(e);
  }
  // The points in date order (the series lists them so; equal instants keep their order).
  std::vector<size_t> order(pointX.size());
  // Sorting indices instead of values lets one order rearrange all three arrays alike. Times 50,
  // 10, 20 give the order 1, 2, 0. PointsBefore searches pointX by bisection and would return
  // wrong counts if it were not ascending.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return pointX[a] < pointX[b]; });
  std::vector<double> xs(order.size()), ys(order.size());
  std::vector<int32_t> es(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    xs[i] = pointX[order[i]];
    ys[i] = pointY[order[i]];
    es[i] = pointEntry[order[i]];
  }
  pointX.swap(xs);
  pointY.swap(ys);
  pointEntry.swap(es);
  pointsChannel = channel;
  pointsSignature = PointsSignature();
  // The square cache must be dropped explicitly: its key holds only the signature and the number
  // of points, so a reload with changed values but the same records would otherwise look
  // unchanged.
  squareRuns.built = 0;
  // The first listed measurement names the channel's parameter and the value title.
  valueTitle.TextSet("");
  const int32_t first = series->entries.EntryFind(0, listed);
  CRVXMea* kind = first >= 0 && series->MeaSelect(first) > 0 && series->kindCache
                      ? series->kindCache->MeaGet(&series->mea, series->type.typeCode)
                      : nullptr;
  parameter = kind ? kind->ParamIndexByFlags(channel, kParamShown) : -1;
  const bool hasRow = kind && kind->params && parameter >= 0 && parameter < kind->paramCount;
  readoutDecimalsY = TrendReadoutDecimals(hasRow ? 1 : 0, hasRow ? kind->params[parameter].decimals : 0);
  TitleBuild(kind, parameter, valueTitle);
  // The loop and the title lookup selected other records, so the series' current measurement is
  // read back. From here on kind is only tested for null.
  series->CurrentMeaRead();
  // If the first listed measurement gives no kind there is no parameter or title either, so points
  // gathered from later entries are discarded and the caller sees an empty diagram.
  if (!kind) {
    pointX.clear();
    pointY.clear();
    pointEntry.clear();
  }
  return static_cast<int32_t>(pointX.size());
}

// The entry number is unused in this base form; an override can use it, and can return 0 to leave
// the measurement out of the arrays.
int32_t CUIMeaDiagramScalar::PointValueGet(int32_t, CRVXMea* kind, int32_t row, double* value) {
  if (!kind || !value) return 0;
  *value = kind->ParamValueGet(row, 0);
  return 1;
}

uint32_t CUIMeaDiagramScalar::PointsSignature() const {
  if (!series) return 0;
  // FNV-1a over the load's key, the count and every entry's flags and record, a word at a step (every
  // redraw takes it over all entries).
  uint32_t h = 2166136261u;
  // Each word is mixed in by exclusive-or and then a multiplication that wraps in unsigned
  // arithmetic, so the order of the words matters too. Measured values do not enter the hash;
  // PointsStale forces a reload where only they changed.
  auto add = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
  add(series->key.database);
  add(static_cast<uint32_t>(series->key.recordId));
  add(static_cast<uint32_t>(series->count));
  for (int32_t e = 0; e < series->count; ++e) {
    if (const CBufferMeasurements::structEntry* entry = series->entries.EntryGet(e)) {
      add(entry->flags);
      add(static_cast<uint32_t>(entry->recordId));
    }
  }
  return h;
}

int32_t CUIMeaDiagramScalar::PointCount() {
  return static_cast<int32_t>(pointX.size());
}

// Counts the points strictly before the left edge of a column, so a point exactly on an edge
// belongs to the column starting there. With offset 100, step 10 and points 100, 115, 120, 130,
// column 2 starts at 120 and the result is 2; column 3 gives 3, so ColumnPointCount(2) is 1 and
// PointsFrom(2) is 2.
int32_t CUIMeaDiagramScalar::PointsBefore(int32_t column) {
  const CUIAxisValue::structValueMap* m = X().valueMap.get();
  if (!m) return 0;
  const double v = m->offset + column * m->step;
  return static_cast<int32_t>(std::lower_bound(pointX.begin(), pointX.end(), v) - pointX.begin());
}

int32_t CUIMeaDiagramScalar::ColumnPointCount(int32_t column) {
  return PointsBefore(column + 1) - PointsBefore(column);
}

int32_t CUIMeaDiagramScalar::PointsFrom(int32_t column) {
  return PointCount() - PointsBefore(column);
}

int32_t CUIMeaDiagramScalar::PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) {
  if (which.index < 0 || !out) return -1;
  if (which.index >= PointCount()) return 0;
  out->index = which.index;
  out->series = which.series;
  out->x = pointX[static_cast<size_t>(which.index)];
  out->y = pointY[static_cast<size_t>(which.index)];
  // Without a canvas the pixel position in out is not written, so a caller must not read it then.
  if (canvas) {
    PointPixelsSet(out, canvas);
  }
  return 1;
}

int32_t CUIMeaDiagramScalar::PointsPixelsGet(int32_t first, int32_t count, int32_t s, CIntPoint* out,
                                             CCanvas* canvas) {
  const int32_t n = PointCount();
  if (!out || first < 0 || first >= n) return -1;
  // Limits the run to the points left: with 10 points, first 8 and count 5, two are placed.
  // Subtracting first avoids the overflow that first + count could have.
  if (count > n - first) count = n - first;
  CUIAxisValue::structTransform::PointsPlace(X().TransformPlacedGet(), Y().TransformPlacedGet(),
                                             &pointX[static_cast<size_t>(first)],
                                             &pointY[static_cast<size_t>(first)], 1, count,
                                             OffsetXGet(canvas, s), OffsetYGet(canvas, s), out, nullptr);
  return count;
}

int32_t CUIMeaDiagramScalar::PointEvaluated(int32_t i) const {
  if (!series || i < 0 || i >= static_cast<int32_t>(pointEntry.size())) return 0;
  // The display flags are kept per series entry, so the point index is translated through
  // pointEntry.
  return DisplayFlagTest(series->type.displayFlags, pointEntry[static_cast<size_t>(i)], kDisplayEvaluated);
}

int32_t CUIMeaDiagramScalar::EvaluationToggle(int32_t i) {
  if (!series || i < 0 || i >= static_cast<int32_t>(pointEntry.size())) return 0;
  const int32_t e = pointEntry[static_cast<size_t>(i)];
  CBuffer& display = series->type.displayFlags;
  // The flag buffer is never grown here; an entry beyond its capacity reports 0 and nothing
  // changes.
  if (!display.data || e >= display.capacity) return 0;
  display.data[e] ^= kDisplayEvaluated;
  // Makes the next BackgroundDraw refit the trend if extrapolation is on, and also set both axis
  // ranges anew.
  series->flags |= kTrendRecompute;
  fitted = 0;
  return 1;
}

// --- Texts ---

void CUIMeaDiagramScalar::TitleAppend(CStr& text, const char* name, const char* unit) {
  constexpr int32_t kStep = 64;
  // The separating blank is added only after existing text: an empty text with name "Height" and
  // unit "cm" becomes "Height [cm]", without a leading blank.
  if (text.text && text.text[0]) text.TextAppend(" ", kStep);
  text.TextAppend(name ? name : "", kStep);
  if (!TextIsBlank(unit)) text.FormatAppendGrow(kStep, " [%s]", unit);
}

void CUIMeaDiagramScalar::TitleBuild(CRVXMea* kind, int32_t p, CStr& text) {
  if (!kind || p < 0) return;
  // The kind may give both texts in one buffer: the name is taken before the unit is asked for.
  CStr name;
  name.TextSet(kind->ParamNameGet(p));
  TitleAppend(text, name.text, kind->ParamUnitGet(p));
}

void CUIMeaDiagramScalar::TitleSuffixGet(CStr& out) {
  CUIMeaDiagram::TitleSuffixGet(out);
  // The prediction was filled by the last BackgroundDraw, so the dates appended here are as old as
  // that drawing.
  if (series && TrendExtrapolationOn(series->flags) && TrendFitValid(series->trend))
    TrendSuffixAppend(prediction, out);
}

void CUIMeaDiagramScalar::ValueTextGetX(int32_t index, CStr* out) {
  if (!out) return;
  double step = 0.0;
  const double v = X().IndexValueGet(&step, index);
  out->TextSet("");
  TrendTickText(OriginGet(), v, *out);
}

void CUIMeaDiagramScalar::StepFitX(int32_t length, int32_t spacing) {
  CUIAxisValue::structValueMap* m = X().valueMap.get();
  // A step that is already set is kept; only a zero step asks for a fit.
  if (!m || std::fabs(m->step) >= kTiny || length < 1) return;
  // A copy carries the mapped range into the step search, so the diagram's own x stays as it is.
  structDiagramX shown = x;
  shown.minimum = m->minimum;
  shown.maximum = m->maximum;
  // An axis of 400 with a spacing of 100 asks for 4 parts. A missing spacing, or one wider than
  // the axis, still gives one part.
  int32_t parts = spacing > 0 ? length / spacing : 1;
  if (parts < 1) parts = 1;
  double first = shown.minimum;
  const double step = TrendXStepFit(OriginGet(), shown, parts, &first);
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(step >= kTiny)) return;
  m->step = step;
  m->offset = first;
  m->end = first + StepCeil(m->maximum - first, step);
  // Keeps the scale at least one step long, so offset and end never coincide.
  if (m->end <= m->offset) m->end = m->offset + step;
}

// --- The data set-up ---

void CUIMeaDiagramScalar::LevelsRead() {
  alarm = warning = 0.0;
  if (!series || channel < 0) return;
  // Read where the type holds a block of its size: the type's getter would grow a missing block, and
  // the grown block would be written back as a change although the user changed nothing.
  const int32_t code = series->type.typeCode;
  CBuffer& stored = series->type.alertLimits;
  uint8_t* block = stored.data && stored.used >= AlertLimitsSize(code) ? stored.data : nullptr;
  // A stored limit that is infinite or NaN becomes 0, so the prediction, the Y range and the level
  // lines work with finite numbers.
  if (const double* a = AlertLimitGet(block, code, channel, 0)) alarm = std::isfinite(*a) ? *a : 0.0;
  if (const double* w = AlertLimitGet(block, code, channel, 1)) warning = std::isfinite(*w) ? *w : 0.0;
}

int32_t CUIMeaDiagramScalar::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (!canvas || !root || !series) return 0;
  if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
  LevelColoursLoad(canvas);
  // The channel: the series' first selected one (with channel selection, or when none is set).
  if ((series->flags & kSeriesChannelSelect) || channel < 0) channel = series->ChannelSelectionGet(0);
  if (channel < 0) channel = 0;
  if (!pointsLoaded || pointsChannel != channel || pointsSignature != PointsSignature()) {
    // PointsLoad prefers a parameter that is already set, so it is cleared here; otherwise a
    // change of channel would go on reading the old channel's row.
    parameter = -1;
    PointsLoad();
  }
  // Without a listed measurement that reads, nothing is drawn.
  if (pointEntry.empty()) return 0;
  const bool extrapolation = TrendExtrapolationOn(series->flags) == 1;
  const bool recompute = (series->flags & kTrendRecompute) != 0;
  // The fit is kept between redraws and runs again only after a reload, a toggle or a recompute
  // request.
  if (extrapolation && (!fitted || recompute)) {
    series->TrendArraysFill();
    series->CurrentMeaRead();
    fitted = 1;
  }
  // The levels feed the prediction, and the predicted end date feeds the X range, so these steps
  // cannot change places. The prediction is reset first, so that no old dates remain when
  // extrapolation is off.
  LevelsRead();
  prediction = structTrendPrediction();
  if (extrapolation) TrendPredict(series->trend, OriginGet(), alarm, warning, prediction);
  // The X axis over the measurements and the prediction; the range shown stays unless asked anew.
  const structDiagramX before = x;
  CDateTime last{};
  last.date = series->lastDate;
  last.time = series->lastTime;
  structTrendX tx;
  TrendXSetup(OriginGet(), last, prediction.end.date.IsEmpty() ? nullptr : &prediction.end, x, &tx);
  if (xShown && !recompute) {
    x.minimum = before.minimum;
    x.maximum = before.maximum;
    x.level = before.level;
  } else {
    x.level = 0;
    XScaleShow();
    xShown = 1;
  }
  if (recompute) {
    // Equal minimum and maximum mark the Y range as empty, which makes the code below show the
    // scale again.
    y.minimum = y.maximum = 0.0;  // the Y range follows the data again below
    series->flags &= ~kTrendRecompute;
  }
  // The Y range over the channel's values and its levels.
  double minimum = 0.0, maximum = 0.0;
  bool found = false;
  // The value range comes from the series' channel whose row is the loaded parameter; if no
  // channel matches, the Y range is left alone.
  for (int32_t i = 0; i < series->channels.count && series->channels.entries; ++i) {
    const CMeasurements::structChannel& c = series->channels.entries[i];
    if (c.row != parameter) continue;
    minimum = c.minimum;
    maximum = c.maximum;
    found = true;
    break;
  }
  if (found || channel < 0) {
    // Must be taken before TrendYSetup, which receives y and may fill it. A range that was not
    // empty stays on show as it is.
    const bool wasEmpty = !(y.minimum != y.maximum);
    TrendYSetup(y, minimum, maximum, alarm, warning, (series->flags & kTrendFromZero) ? 1 : 0, channel,
                LegendFixed());
    if (wasEmpty) YScaleShow();
  }
  if (valueTitle.text && valueTitle.text[0]) {
    if (Y().title.text && Y().title.text[0]) Y().title.TextAppend(" ");
    Y().title.TextAppend(valueTitle.text);
  }
  X().title.FormatAppendGrow(64, " %s - %s", AppText(eTextMeasurementDate),
                             MeaTypeName(series->type.typeCode));
  // Colours are assigned at each drawing because LevelColoursLoad has just read them for this
  // canvas.
  PenSet(alarmPen, levelColours[0], ePenSolid, 1);
  PenSet(warningPen, levelColours[1], ePenSolid, 1);
  return 1;
}

// --- Drawing ---

void CUIMeaDiagramScalar::LevelLineDraw(CCanvas* canvas, double value, CUIPen& pen) {
  if (!Y().valueMap || Y().valueMap->mode >= CUIAxisValue::eValueNone) return;
  const int32_t at = Y().ValuePositionCalc(value);
  // A level outside the chart is skipped, not moved to the border, where it would suggest a wrong
  // value.
  if (at < 0 || at < chartRect.top || at > chartRect.bottom) return;
  (void)pen.PenCreate();  // a pen that cannot be made draws nothing
  pen.LineDraw(canvas, chartRect.left, at, chartRect.right, at, 1);
  pen.PenDelete();
}

void CUIMeaDiagramScalar::SeriesPenSet(CCanvas* canvas, structSeries* record) {
  CUIMeaDiagram::SeriesPenSet(canvas, record);
  if (!canvas || !series) return;
  if (TrendExtrapolationOn(series->flags) && TrendFitValid(series->trend)) {
    const float* a = series->trend.ParamsGet();
    CUIPen dot;
    static_cast<CColor&>(dot) = colours.marker[3];
    (void)dot.PenCreate();  // the dots take its colour alone (PixelDraw)
    // Works backwards from the pixel column: column to seconds, seconds to model value, value to
    // pixel row. A null parameter array ends the loop at once. The dots are not joined, so a steep
    // stretch of the curve shows gaps.
    for (int32_t px = chartRect.left; a && px <= chartRect.right; ++px) {
      const double seconds = std::trunc(X().PositionValueGet(px));
      float value = 0.0f;
      TrendModel(static_cast<float>(seconds * kTrendTimeScale), a, &value, nullptr, series->trend.paramCount);
      // The negated comparison drops NaN as well as zero; negative values are not drawn either.
      if (!(std::fabs(value) >= kTiny) || value < 0) continue;
      const int32_t py = Y().ValuePositionCalc(value);
      if (py < chartRect.top || py > chartRect.bottom) continue;
      dot.PixelDraw(canvas, px, py);
    }
    dot.PenDelete();
  }
  structLevelLine lines[kLevelLinesMax];
  const int32_t n = TrendLevelLines(alarm, warning, centre, lines);
  for (int32_t i = 0; i < n; ++i) {
    CUIPen& pen = lines[i].pen == eLevelAlarm     ? alarmPen
                  : lines[i].pen == eLevelWarning ? warningPen
                                                  : centrePen;
    LevelLineDraw(canvas, lines[i].value, pen);
  }
}

// Compares exactly, without tolerance, so the smallest shift of a scale causes a rebuild. The
// built mark is not compared; the caller tests it separately.
bool CUIMeaDiagramScalar::structSquareRuns::Same(const structSquareRuns& o) const {
  auto same = [](const CUIAxisValue::structTransform& a, const CUIAxisValue::structTransform& b) {
    return a.first == b.first && a.scale == b.scale && a.base == b.base && a.direction == b.direction;
  };
  return chart.left == o.chart.left && chart.top == o.chart.top && chart.right == o.chart.right &&
         chart.bottom == o.chart.bottom && same(tx, o.tx) && same(ty, o.ty) && dx == o.dx && dy == o.dy &&
         w == o.w && h == o.h && marking == o.marking && evaluated == o.evaluated && points == o.points;
}

void CUIMeaDiagramScalar::SquareRunsBuild(const structSquareRuns& key) {
  const CIntRect& chart = key.chart;
  const int32_t width = chart.right - chart.left + 1;
  const int32_t height = chart.bottom - chart.top + 1;
  // Every square has the same colour, so what they paint together is the union of their pixels: it is
  // marked pixel by pixel and kept as horizontal runs (a few hundred for thousands of squares).
  squareMask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // Marks the pixels x0 to x1 of one row, both included, cut to the chart. The clipping keeps
  // every write inside squareMask, even for squares that lie across the border.
  auto mark = [&](int32_t x0, int32_t x1, int32_t y) {
    if (y < chart.top || y > chart.bottom) return;
    x0 = std::max(x0, chart.left);
    x1 = std::min(x1, chart.right);
    if (x0 > x1) return;
    uint8_t* row = &squareMask[static_cast<size_t>(y - chart.top) * static_cast<size_t>(width)];
    std::fill(row + (x0 - chart.left), row + (x1 - chart.left) + 1, static_cast<uint8_t>(1));
  };
  const int32_t w = key.w, h = key.h;
  for (size_t i = 0; i < pointX.size(); ++i) {
    const int32_t px = key.tx.Position(pointX[i]) + key.dx;
    const int32_t py = key.ty.Position(pointY[i]) + key.dy;
    // The integer halves decide the placing: around pixel 100 a side of 7 covers 97 to 103, while
    // a side of 6 covers 97 to 102 and so reaches one pixel less to the right.
    const int32_t left = px - w / 2, top = py - h / 2;
    const int32_t right = left + w - 1, bottom = top + h - 1;
    if (right < chart.left || left > chart.right || bottom < chart.top || top > chart.bottom) continue;
    if (key.marking && PointEvaluated(static_cast<int32_t>(i))) {
      for (int32_t y = top; y <= bottom; ++y) mark(left, right, y);
    } else {
      mark(left, right, top);
      mark(left, right, bottom);
      for (int32_t y = top + 1; y < bottom; ++y) {
        mark(left, left, y);
        mark(right, right, y);
      }
    }
  }
  // The rows' runs, and runs that continue one of the row above at the same columns joined into
  // rectangles (a square's sides are such columns); each rectangle is drawn as the fewer of its rows or
  // its columns, each a line to the pixel past its last one, which a line leaves out.
  struct structBlock {
    int32_t left, right, top, bottom;
  };
  // open holds the blocks that reach the row above, ordered by left edge, and next collects those
  // that reach the current row. Both the skipping and the matching below rely on that order.
  std::vector<structBlock> open, next;
  squareEnds.clear();
  squareCounts.clear();
  auto line = [this](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    squareEnds.push_back({x0, y0});
    squareEnds.push_back({x1, y1});
    squareCounts.push_back(2);
  };
  auto emit = [&](const structBlock& b) {
    const int32_t x0 = chart.left + b.left, x1 = chart.left + b.right;
    const int32_t y0 = chart.top + b.top, y1 = chart.top + b.bottom;
    // A side one pixel wide and five high becomes a single vertical line instead of five short
    // ones.
    if (y1 - y0 <= x1 - x0) {
      for (int32_t y = y0; y <= y1; ++y) line(x0, y, x1 + 1, y);
    } else {
      for (int32_t x = x0; x <= x1; ++x) line(x, y0, x, y1 + 1);
    }
  };
  // Runs one pass beyond the last row: with no pixels to read there, it only emits the blocks
  // still open.
  for (int32_t y = 0; y <= height; ++y) {
    next.clear();
    size_t k = 0;  // the first block of the row above not yet passed
    if (y < height) {
      const uint8_t* row = &squareMask[static_cast<size_t>(y) * static_cast<size_t>(width)];
      for (int32_t x = 0; x < width;) {
        if (!row[x]) {
          ++x;
          continue;
        }
        int32_t end = x;
        while (end + 1 < width && row[end + 1]) ++end;
        while (k < open.size() && open[k].left < x) emit(open[k++]);
        // A block grows only when both ends match; otherwise a new one starts and the old one is
        // emitted. A lone outlined 7 by 7 square gives a top block, two sides of five rows and a
        // bottom block, thus four lines.
        if (k < open.size() && open[k].left == x && open[k].right == end) {
          structBlock b = open[k++];
          b.bottom = y;
          next.push_back(b);
        } else {
          next.push_back({x, end, y, y});
        }
        x = end + 1;
      }
    }
    while (k < open.size()) emit(open[k++]);
    open.swap(next);
  }
}

void CUIMeaDiagramScalar::SquaresDraw(CCanvas* canvas) {
  if (!canvas || pointX.empty()) return;
  structSquareRuns key;
  key.chart = chartRect;
  // This test and the one on the square's size guarantee SquareRunsBuild a chart and squares of at
  // least one pixel each way.
  if (chartRect.right < chartRect.left || chartRect.bottom < chartRect.top) return;
  // 254 is the number of tenths of a millimetre in an inch. At 96 dpi this gives 18 * 96 / 254 = 6
  // pixels, at 300 dpi 21.
  key.w = kSquareTenths * canvas->widthAxis.dpi / 254;
  key.h = kSquareTenths * canvas->heightAxis.dpi / 254;
  if (key.w < 1 || key.h < 1) return;
  key.tx = X().TransformGet();
  key.ty = Y().TransformGet();
  key.dx = OffsetXGet(canvas, 0);
  key.dy = OffsetYGet(canvas, 0);
  key.marking = series && TrendMarkingOn(series->flags) ? 1 : 0;
  key.points = pointsSignature ^ static_cast<uint32_t>(pointX.size());
  // With the marking off the hash stays 0, so evaluation changes, which are invisible then, do not
  // rebuild the lines.
  if (key.marking) {
    // The evaluation bits of the points (a toggle here or in the results list changes the squares).
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < pointX.size(); ++i)
      hash = (hash ^ static_cast<uint32_t>(PointEvaluated(static_cast<int32_t>(i)))) * 16777619u;
    key.evaluated = hash;
  }
  if (!squareRuns.built || !squareRuns.Same(key)) {
    SquareRunsBuild(key);
    // The key was made with built at 0, so the mark has to be set after the copy.
    squareRuns = key;
    squareRuns.built = 1;
  }
  if (squareCounts.empty()) return;
  CUIPen pen;
  static_cast<CColor&>(pen) = colours.marker[3];
  (void)pen.PenCreate();  // a pen that cannot be made draws nothing
  // The ends are stored in pairs, and each count of 2 makes one pair a separate line, so a single
  // call draws them all.
  pen.PolylinesDraw(canvas, squareEnds.data(), squareCounts.data(),
                    static_cast<int32_t>(squareCounts.size()));
  pen.PenDelete();
}

void CUIMeaDiagramScalar::SeriesEnd(CCanvas* canvas, structSeries* record) {
  // The base goes first so that the squares land on top of whatever it draws.
  CUIMeaDiagram::SeriesEnd(canvas, record);
  SquaresDraw(canvas);
}

int32_t CUIMeaDiagramScalar::KeyboardProcess() {
  const int32_t r = CUIWinDiagram::KeyboardProcess();
  if (r < 0) return -2;
  if (r == 0) return 0;
  const structKeyEvent& event = g_KeyEventCurrent;
  // A result of 1 leaves the key to the caller and 0 reports it as taken. Space is taken only if a
  // toggle really happened; with the marking off or no point at the cursor it is passed on.
  if (event.code != eKeySpace || event.state != eKeyStateDown) return 1;
  if (!series || !TrendMarkingOn(series->flags) || cursorPoint.index < 0) return 1;
  if (EvaluationToggle(cursorPoint.index) < 1) return 1;
  // The toggle itself draws nothing; the redraw asked for here carries out the refit and rebuilds
  // the squares.
  RectInvalidate(nullptr, 0);
  return 0;
}
