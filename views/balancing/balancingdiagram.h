// The polar diagrams of a balancing result, one per plane side by side under the balancing table: the
// correction mass M0 from the centre, the residual mass M1 of the initial evaluation joined to it, then
// the residual mass after each later run, each as a vector whose length is the mass and whose angle
// its position (balancingrules.h builds them and the ring scale). The rings, cross and vectors are the
// toolkit's circle diagram; the outer ring's value steps along 0.001 g .. 500000 g with the diagram
// toolbar's zoom commands and is fitted to the data again after the natural scale and whenever the
// current result moves.
//
// The chart sees one point per plane in one section of the X axis each; the per-plane drawing takes the
// place of the chart's segments. Ownership: the balancing object is the series' cache's, never the
// diagram's.
#pragma once

#include <cstdint>

#include "toolkit/charts/circle.h"
#include "views/balancing/balancingrules.h"
#include "views/diagram/meadiagram.h"

// Results of CUIDiagramBalancing::PlaneDraw.
constexpr int32_t kPlaneDrawn = 1;
constexpr int32_t kPlaneNoRoom = 0;      // the cell is not visible or too small for the rings
constexpr int32_t kPlaneNoObject = -1;   // no balancing object or canvas
constexpr int32_t kPlaneNoEntries = -2;  // the series lists no measurement
constexpr int32_t kPlaneBadIndex = -3;   // a plane index other than 0 and 1

class CUIDiagramBalancing : public CUIMeaDiagram {
 public:
  // The diagram of the view's series (the data root and series through the measurements pane).
  CUIDiagramBalancing(CRVXMain* root, CMeasurements* series, CWin* parent);

  // The base's background, then the data set-up: the current measurement's balancing object, its
  // vectors (BalancingDiagramBuild), one X section per plane, the X title ("One plane balancing." or
  // "Two plane balancing. First and second plane." with the date and value titles) and the ring scale
  // (BalancingScaleSetUp). 0 when the base drew nothing; 1 otherwise (also without data).
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The axes show no values: every label is empty.
  void LabelTextGet(int32_t index, CStr* out) override;
  // One chart point per plane, one in each X section.
  int32_t ColumnPointCount(int32_t column) override;
  int32_t PointCount() override;
  int32_t PointsBefore(int32_t column) override;
  int32_t PointsFrom(int32_t column) override;
  int32_t PointGet(const structPointIndex& which, structPoint* out, CCanvas* canvas) override;
  // The planes of the column's points drawn (PlaneDraw) instead of segments. 1.
  int32_t SeriesDraw(CCanvas* canvas, structSeries* record) override;
  // Natural scale (4): the ring scale is fitted again at the next drawing; expand (6) and contract (7)
  // step the outer ring down or up the step list. 1 done (the diagram redrawn); 0 another command.
  int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) override;

  // The plane's polar diagram in the square of its grid cell: the rings with their values in grams,
  // then the vectors with their captions, clipped to the square; nothing when the square is too small
  // for the rings. A kPlane... result.
  int32_t PlaneDraw(CCanvas* canvas, int32_t plane);
  // The ring scale is built again from the data at the next drawing (a move of the current result).
  void ScaleRebuild();
  // The axes draw neither their lines nor a frame: the planes stand on the plain ground.
  void AxisLinesHide();
  // Every marker of the axes and the chart hidden (the diagram has no cursor).
  void MarkersHide();

  CRVXMeaBalancing* mea = nullptr;  // the series' cache's; null until a set-up found one
  structBalancingDiagram built;     // the vectors of the last set-up
  CUICircleDiagram circle;
  CColor vectorColour{0, 0, 255};
  int32_t lastPlaneDraw[2] = {};  // the last PlaneDraw result of each plane
  // The geometry of each plane's last drawing: its grid cell, its circle, its captions as placed and how many
  // of them were left overlapping a text or a vector.
  CIntRect lastCell[2];
  structBalancingPolar lastPolar[2];
  structBalancingLabel labels[2][kBalancingVectorsMax];
  int32_t labelsCrowded[2] = {};
};
