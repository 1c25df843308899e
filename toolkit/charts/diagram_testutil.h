// A diagram over series of (x, y) values, for the tests of diagrams and diagram windows: the chart's
// data queries answer from the values (ordered by x), column c holding the values in
// [offset + c x step, offset + (c + 1) x step) of the X axis, and points are placed by both axes; a Y
// value that is no number is a gap, no point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/charts/diagram.h"

template <class TDiagram>
class TValuesDiagram : public TDiagram {
 public:
  using structPoint = CUIChart::structPoint;
  using structPointIndex = CUIChart::structPointIndex;
  struct structXY {
    double x;
    double y;
  };

  template <typename... TArgs>
  explicit TValuesDiagram(TArgs&&... args) : TDiagram(std::forward<TArgs>(args)...) {
    this->X().dataFlags.low = 0;
    this->Y().dataFlags.low = 0;
    this->X().valueMap->mode = CUIAxisValue::eValueDecimal;
    this->Y().valueMap->mode = CUIAxisValue::eValueDecimal;
    this->X().labelDepth = CUIUnitValue(80, eUnitTenthMm);
    this->X().titleDepth = CUIUnitValue(50, eUnitTenthMm);
    this->X().thickness = CUIUnitValue(15, eUnitTenthMm);
    this->Y().labelDepth = CUIUnitValue(150, eUnitTenthMm);
    this->Y().titleDepth = CUIUnitValue(50, eUnitTenthMm);
    this->Y().thickness = CUIUnitValue(15, eUnitTenthMm);
    series.resize(1);
  }

  // The X section value interval of column c.
  double ColumnStart(int32_t column) const {
    const CUIAxisValue::structValueMap& m = *this->X().valueMap;
    return m.offset + column * m.step;
  }
  int32_t PointsBefore(int32_t column) override {
    const std::vector<structXY>& p = SeriesOf(this->Chart().currentSeries);
    const double x = ColumnStart(column);
    return static_cast<int32_t>(
        std::lower_bound(p.begin(), p.end(), x, [](const structXY& a, double v) { return a.x < v; }) -
        p.begin());
  }
  int32_t ColumnPointCount(int32_t column) override {
    return PointsBefore(column + 1) - PointsBefore(column);
  }
  int32_t PointCount() override { return static_cast<int32_t>(SeriesOf(0).size()); }
  int32_t PointsFrom(int32_t column) override { return PointCount() - PointsBefore(column); }
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override {
    const std::vector<structXY>& p = SeriesOf(which.series);
    if (which.index < 0 || which.index >= static_cast<int32_t>(p.size())) return -1;
    out->index = which.index;
    out->series = which.series;
    out->x = p[which.index].x;
    out->y = p[which.index].y;
    if (std::isnan(out->y)) return 0;  // a gap: no point
    this->PointPixelsSet(out, canvas);
    return 1;
  }
  // All the points of a run placed in one pass, as PointGet places each.
  int32_t PointsPixelsGet(int32_t first, int32_t count, int32_t s, CIntPoint* out, CCanvas* canvas) override {
    const std::vector<structXY>& p = SeriesOf(s);
    if (first < 0 || first >= static_cast<int32_t>(p.size())) return -1;
    if (count > static_cast<int32_t>(p.size()) - first) count = static_cast<int32_t>(p.size()) - first;
    const CIntPoint gap = {CUIChart::kNoPixel, CUIChart::kNoPixel};
    static_assert(sizeof(structXY) == 2 * sizeof(double), "a point's values lie side by side");
    CUIAxisValue::structTransform::PointsPlace(
        this->X().TransformPlacedGet(), this->Y().TransformPlacedGet(), &p[static_cast<size_t>(first)].x,
        &p[static_cast<size_t>(first)].y, 2, count, this->Chart().OffsetXGet(canvas, s),
        this->Chart().OffsetYGet(canvas, s), out, &gap);
    return count;
  }
  int32_t DiagramRefresh() override {
    ++refreshes;
    return TDiagram::DiagramRefresh();
  }

  const std::vector<structXY>& SeriesOf(int32_t s) const {
    static const std::vector<structXY> none;
    return s >= 0 && s < static_cast<int32_t>(series.size()) ? series[s] : none;
  }
  // Both ranges as the views set them: minimum, maximum and a step to be fitted.
  void RangesSet(double x0, double x1, double y0, double y1) {
    this->X().ValueScaleSet(x0, x1, 0);
    this->Y().ValueScaleSet(y0, y1, 0);
  }

  std::vector<std::vector<structXY>> series;
  int32_t refreshes = 0;
};

using CValuesDiagram = TValuesDiagram<CUIDiagram>;

// The series of the redraw benchmarks: a spectrum of peaks over noise (fewer than 10 000 points), or a
// recording that drifts and rings, over X 0..100 and Y 0..10, drawn in a dark red.
template <class TDiagram>
void BenchSeriesFill(TDiagram& d, int n) {
  d.series.assign(1, {});
  d.series[0].reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = 100.0 * i / (n - 1);
    double y = 4 + 2.5 * std::sin(x * 0.21) + 1.5 * std::sin(i * 0.9) * std::cos(i * 0.013);
    if (n < 10000)
      y = 0.5 + 0.2 * std::fabs(std::sin(i * 1.3)) + 8 * std::exp(-std::pow(std::fmod(x, 12.5) - 6, 2));
    d.series[0].push_back({x, y});
  }
  d.RangesSet(0, 100, 0, 10);
  d.Chart().seriesColour.red = 0xC0;
}
