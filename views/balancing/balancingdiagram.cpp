#include "views/balancing/balancingdiagram.h"

#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "toolkit/window/canvas.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

// Chart style bits the balancing diagram clears (row and column lines and their kinds, the 3-D
// stagger's fit).
constexpr uint32_t kChartStyleCleared = 0x3080u | 0x1000000u;

CRVXMeaBalancing* BalancingOf(CMeasurements& series) {
  CRVXMea* kind = series.kindCache ? series.kindCache->MeaGet(&series.mea, series.type.typeCode) : nullptr;
  return dynamic_cast<CRVXMeaBalancing*>(kind);
}

}  // namespace

CUIDiagramBalancing::CUIDiagramBalancing(CRVXMain* rootIn, CMeasurements* seriesIn, CWin* parent)
    : CUIMeaDiagram(rootIn, seriesIn, parent, 0) {
  if (X().valueMap) X().valueMap->mode = CUIAxisValue::eValueNone;
  if (Y().valueMap) Y().valueMap->mode = CUIAxisValue::eValueNone;
  X().dataFlags.low &= ~eScaleDataFitAll;
  Y().dataFlags.low &= ~eScaleDataFitAll;
  X().ValueScaleReset(0.0, 2.0, 1.0);
  Y().ValueScaleReset(0.0, 1.0, 1.0);
  // The axes show no labels: the band under the planes would only take height from their squares
  // (two planes side by side are as high as the graph lets them be).
  X().labelDepth = CUIUnitValue(0, eUnitTenthMm);
  MarkersHide();
  Chart().StyleClear(kChartStyleCleared);
  // The planes take the place of the segments: no point is reduced or joined by the chart.
  Chart().pointReduce = 0;
}

void CUIDiagramBalancing::MarkersHide() {
  CUIMarkerCollectionInput* lists[3] = {&X(), &Y(), &Chart()};
  for (CUIMarkerCollectionInput* list : lists)
    for (int32_t i = 0; i < list->markerCount; ++i) list->markers[i].flags |= CUIMarker::eMarkerHidden;
}

int32_t CUIDiagramBalancing::BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) {
  if (CUIMeaDiagram::BackgroundDraw(canvas, rectangle) == 0) return 0;
  MarkersHide();
  // No grid lines between the planes (the base's set-up draws them for the other kinds).
  Chart().StyleClear(kChartStyleCleared);
  Y().ValueScaleReset(0.0, 1.0, 1.0);
  built = structBalancingDiagram();
  mea = nullptr;
  if (!series || series->CurrentMeaRead() < 1) return 1;
  CRVXMeaBalancing* found = BalancingOf(*series);
  const int32_t planes = found ? found->PlaneCountGet() : 0;
  if (planes != 1 && planes != 2) return 1;
  X().ValueScaleReset(0.0, planes, 1.0);
  // The title's buffer takes the whole title (the texts below append within it).
  if (X().title.BufferClear(CUIAxis::kTitleWorkSize)) {
    series->DateTitleText(X().title);
    series->ValueTitleText(X().title,
                           AppText(planes == 2 ? eTextBalancingTwoPlanes : eTextBalancingOnePlane));
  }
  // The titles read the current measurement again: the object is the cache's after them.
  mea = BalancingOf(*series);
  if (!mea || BalancingDiagramBuild(mea, built) < 1) {
    mea = nullptr;
    return 1;
  }
  BalancingScaleSetUp(circle.range, built.maximum, &mea->prefixMask);
  X().dataFlags.low |= eScaleDataFitAll;
  Y().dataFlags.low |= eScaleDataFitAll;
  static_cast<CColor&>(circle.ring) = static_cast<const CColor&>(X().frame);
  circle.ring.style = ePenDot;
  circle.ring.width = 1;
  return 1;
}

void CUIDiagramBalancing::LabelTextGet(int32_t, CStr* out) {
  if (out && out->text && out->size > 0) out->text[0] = '\0';
}

int32_t CUIDiagramBalancing::ColumnPointCount(int32_t column) {
  return column >= 0 && column < built.planes ? 1 : 0;
}

int32_t CUIDiagramBalancing::PointCount() {
  return built.planes;
}

int32_t CUIDiagramBalancing::PointsBefore(int32_t column) {
  return column < 0 ? 0 : (column > built.planes ? built.planes : column);
}

int32_t CUIDiagramBalancing::PointsFrom(int32_t column) {
  if (column < 0) return built.planes;
  return column >= built.planes ? 0 : built.planes - column;
}

int32_t CUIDiagramBalancing::PointGet(const structPointIndex& which, structPoint* out, CCanvas*) {
  if (which.index < 0 || !out) return -1;
  out->index = which.index;
  out->series = which.series;
  return 1;
}

int32_t CUIDiagramBalancing::SeriesDraw(CCanvas* canvas, structSeries* record) {
  if (!canvas) return -1;
  if (!record) return -2;
  for (int32_t i = 0; i < record->columnCount; ++i) {
    const int32_t plane = record->index;
    const int32_t r = PlaneDraw(canvas, plane);
    if (plane >= 0 && plane < 2) lastPlaneDraw[plane] = r;
    ++record->index;
    ++record->counter;
  }
  return 1;
}

int32_t CUIDiagramBalancing::MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) {
  switch (command) {
    case eDiagramNatural:
      BalancingZoomReset(circle.range);
      break;
    case eDiagramZoomIn:
      BalancingZoomExpand(circle.range);
      break;
    case eDiagramZoomOut:
      BalancingZoomContract(circle.range);
      break;
    default:
      return CUIMeaDiagram::MenuCommand(command, menu);
  }
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIDiagramBalancing::PlaneDraw(CCanvas* canvas, int32_t plane) {
  if (!mea || !canvas) return kPlaneNoObject;
  if (!series || series->count < 1) return kPlaneNoEntries;
  if (plane < 0 || plane >= built.planes || plane > 1) return kPlaneBadIndex;
  CIntRect cell;
  if (Chart().CellRectGet(0, plane, GridMetricsOf(canvas), &cell) < 1) return kPlaneNoRoom;
  // The square of the cell, about its centre.
  const int32_t width = cell.right - cell.left + 1, height = cell.bottom - cell.top + 1;
  if (width > height) {
    cell.left += (width - height) / 2;
    cell.right = cell.left + height - 1;
  } else if (height > width) {
    cell.top += (height - width) / 2;
    cell.bottom = cell.top + width - 1;
  }
  circle.RectSet(cell.left, cell.top, cell.right, cell.bottom);
  circle.range.RangeFit();
  circle.DiagramDraw(canvas);
  // Too small for its rings (they stand no further apart than the ring texts are high): the circle
  // drew nothing, and vectors without their rings would mean nothing either.
  const int32_t textHeight = CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, CUICircleDiagram::kFontTenths, 0,
                                                   canvas->heightAxis.dpi);
  if (circle.range.count <= 0 || circle.ringSpacingY <= textHeight || circle.ringSpacingX < 2)
    return kPlaneNoRoom;
  canvas->ClipSet(cell);
  const structBalancingPlane& vectors = built.plane[plane];
  for (int32_t i = 0; i < vectors.count; ++i) {
    const structBalancingVector& v = vectors.vectors[i];
    CIntPoint end;
    circle.VectorDraw(canvas, &vectorColour, v.first, &end, v.amplitude, v.angle);
    const int32_t gap = circle.endMarkerWidth > 0 ? circle.endMarkerWidth : 2;
    circle.labelFont.TextDrawAt(canvas, end.x + gap, end.y - gap, eTextLeft | eTextBottom, v.caption);
  }
  canvas->ClipRemove();
  return kPlaneDrawn;
}

void CUIDiagramBalancing::ScaleRebuild() {
  BalancingZoomReset(circle.range);
  RectInvalidate(nullptr, 0);
}
