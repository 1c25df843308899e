// A chart over points given in pixels, for the chart's tests: column c holds the points whose x lies in
// [c x columnWidth, (c + 1) x columnWidth), and a point lies x pixels right of where column 0 would
// start (the first visible column at the grid's left edge), at its y as given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/charts/chart.h"

class CPointsChart : public CUIChartMarker {
 public:
  struct structXY {
    double x;
    double y;
  };

  // A chart of columns x rows cells of cell pixels in the rectangle, rows from the top.
  void GridSet(int32_t columns, int32_t rows, int32_t cell, const CIntRect& rectangle, CCanvas* canvas) {
    CUIColumn::value = cell;
    CUIRow::value = cell;
    ColumnCountSet(columns);
    RowCountSet(rows);
    columnWidth = cell;
    StyleClear(eGridAlignMask | eGridRowLines | eGridColumnLines);
    ChartRectSet(rectangle, canvas);
  }

  int32_t ColumnPointCount(int32_t column) override {
    return PointsBefore(column + 1) - PointsBefore(column);
  }
  int32_t PointCount() override { return static_cast<int32_t>(SeriesPoints(0).size()); }
  int32_t PointsBefore(int32_t column) override {
    const std::vector<structXY>& p = SeriesPoints(drawn);
    const double x = static_cast<double>(column) * columnWidth;
    return static_cast<int32_t>(
        std::lower_bound(p.begin(), p.end(), x, [](const structXY& a, double v) { return a.x < v; }) -
        p.begin());
  }
  int32_t PointsFrom(int32_t column) override {
    return static_cast<int32_t>(SeriesPoints(drawn).size()) - PointsBefore(column);
  }
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override {
    const std::vector<structXY>& p = SeriesPoints(which.series);
    if (which.index < 0 || which.index >= static_cast<int32_t>(p.size())) return -1;
    ++fetched;
    out->index = which.index;
    out->series = which.series;
    out->x = p[which.index].x;
    out->y = p[which.index].y;
    out->px = frame.left + static_cast<int32_t>(p[which.index].x) - firstColumn * columnWidth +
              OffsetXGet(canvas, which.series);
    out->py = static_cast<int32_t>(p[which.index].y) + OffsetYGet(canvas, which.series);
    return 1;
  }
  void SeriesBegin(CCanvas*, int32_t s) override {
    drawn = s;
    order.push_back(s);
  }

  const std::vector<structXY>& SeriesPoints(int32_t s) const {
    static const std::vector<structXY> none;
    return s >= 0 && s < static_cast<int32_t>(series.size()) ? series[s] : none;
  }

  std::vector<std::vector<structXY>> series;
  int32_t columnWidth = 10;
  int32_t drawn = 0;
  int64_t fetched = 0;
  std::vector<int32_t> order;  // the series in drawing order
};
