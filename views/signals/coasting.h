// The coasting view: a run-up or run-down recorded by the collector. For each recorded input the
// vibration of a harmonic of the running speed as phase and as amplitude over the speed axis, marked in
// revolutions per minute: two diagrams for one input (phase above amplitude), four in two columns for
// both (the phase diagrams in the top row, input A on the left). The diagrams act together (scrolling,
// keys and mouse actions in one reach all), the amplitude diagrams share the widest of their Y ranges,
// and the toolbar's kind group switches between the first and the N-th harmonic. The rules are in
// views/signals/coastingrules.h.
//
// Ownership: the view owns its status window and (through the graph) its four diagrams; a diagram owns
// its copy of the measurement (views/diagram/signaldiagram.h). Results: above 0 success, 0 nothing done,
// negative the failed step.
#pragma once

#include <cstdint>

#include "views/diagram/signaldiagram.h"
#include "views/frame/mea.h"
#include "views/signals/coastingrules.h"

class CRVXMeaCoasting;
class CUIMeaCoasting;

class CUIDiagramCoasting : public CUIMeaDiagramSignal {
 public:
  CUIDiagramCoasting(CUIMeaCoasting* view, CRVXMain* root, CMeasurements* series, int32_t input,
                     int32_t harmonic, int32_t component);

  // The modes and the component's range list (amplitude the 0 .. 1000 list, decimal values; phase the
  // angle list, angle values); the Y range slots loaded anew when their count differs.
  void ModeSet(int32_t input, int32_t harmonic, int32_t component, int32_t slots);
  // Loads entry i of the series (negative: its current one): 1; 0 without a coasting measurement.
  int32_t MeasurementLoad(int32_t entry);
  // The ranges of the diagram's input, harmonic and component on both axes (CoastingRangesGet) and
  // the points (speed, component value) read: the enumCoastingRanges result; on a failure the ranges
  // are kept and the points are unreadable.
  int32_t RangesSet();
  CRVXMeaCoasting* CoastingGet() const;

  // The base's set-up, then the titles ("Input A, Velocity [mm/s] 1X" behind the range legend,
  // "Speed [RPM]" behind the zoom legend). 0 without measurement.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The cursor's speed read out in revolutions per minute; 3 decimals of amplitude, none of phase.
  int32_t DiagramRefresh() override;
  // Speed sections labelled in revolutions per minute.
  void ValueTextGetX(int32_t index, CStr* out) override;
  // Zooming never shows speeds below 0: a range that would begin below 0 is moved to begin at 0.
  int32_t ScaleCommandX(int32_t command) override;
  // Phase diagrams do not zoom (kScaleNothingToStep); after a fit of an amplitude diagram every
  // amplitude diagram shows at least its range.
  int32_t ScaleCommandY(int32_t command) override;
  // The kind group: 34 the first harmonic, 35 the N-th, for the whole view.
  int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) override;
  // The diagrams in use of the view act together.
  int32_t GroupCountGet() override;
  CUIMeaDiagram* GroupMemberGet(int32_t i) override;

  int32_t PointCount() override;
  // The run's speeds between the values (XCountBetween over the ordered speeds).
  int32_t PointsBetween(double from, double to, int32_t toIncluded) override;
  // Phase: the wrap-around segments; amplitude: the toolkit's.
  int32_t SegmentDraw(CCanvas* canvas, structSeries* record) override;
  // The zero line, as the time signal draws it.
  void SeriesPenSet(CCanvas* canvas, structSeries* record) override;

  CUIMeaCoasting* view;  // not owned; may be null
  int32_t input;
  int32_t harmonic;
  int32_t component;
  structCoastingRanges ranges;
};

class CUIMeaCoasting : public CUIMeaSignal {
 public:
  CUIMeaCoasting(const structMeaViewContext& viewContext, CWin* parentWin);

  // The current measurement into the diagrams of its inputs: 1 done; -1 no measurement; 0 no series.
  int32_t DiagramsDataLoad(int32_t redraw) override;
  // Diagram n of those in use; null beyond.
  CUIDiagramCoasting* DiagramGetCoasting(int32_t n) const;
  // Every amplitude diagram shows at least the range of the widest (null) or of the given diagram. A
  // diagram that takes it: with fixed ranges (setting 120) the slot of its harmonic mode gets the range
  // and is applied (the diagram's current slot becomes that one); with automatic ranges, or when the
  // harmonic mode is no slot of the diagram, it shows the range and no slot changes.
  void AmplitudeRangesSync(CUIDiagramCoasting* diagram);
  // The toolbar's kind group: 0 first harmonic, 1 N-th; the diagrams reloaded.
  void HarmonicSet(int32_t mode);

  CUIDiagramCoasting* diagrams[4] = {};  // belong to the graph
  int32_t countInUse = 0;
  structCoastingLayout layout;
  int32_t selection = 2;
  int32_t harmonic = eCoastingFirstHarmonic;

 private:
  int32_t ColumnWidthGet(int32_t column, int32_t unit, const structAxis& axis) override;
};
