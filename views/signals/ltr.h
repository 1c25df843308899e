// The LTR view: a long-time recording made by the collector, one diagram per recorded input (A, B or
// both) stacked in one column above a status line. A diagram shows one value kind of its input over
// real time; the toolbar's "Switching diagrams" steps every diagram to the next value kind the source
// offers. With two inputs the diagrams act together and show the wider of their Y ranges. The rules
// are in views/signals/ltrrules.h.
//
// Ownership: the view owns its status window and (through the graph) its two diagrams; a diagram owns
// its copy of the measurement (views/diagram/signaldiagram.h). Results: above 0 success, 0 nothing done,
// negative the failed step.
#pragma once

#include <cstdint>

#include "views/diagram/signaldiagram.h"
#include "views/frame/mea.h"
#include "views/signals/ltrrules.h"

class CRVXMeaLTR;
class CUIMeaLTR;

class CUIDiagramLTR : public CUIMeaDiagramSignal {
 public:
  CUIDiagramLTR(CUIMeaLTR* view, CRVXMain* root, CMeasurements* series, int32_t input);

  // Loads entry i of the series (negative: its current one) and, the first time, the first value kind
  // its source offers: 1; 0 without a recording.
  int32_t MeasurementLoad(int32_t entry);
  // The ranges of the input and value kind (LTRRangesGet) on both axes, the Y range from the source's
  // range list: the enumLTRRanges result; the ranges kept on a failure.
  int32_t RangesSet();
  // Reads the points of the input and value kind into the arrays (unreadable when one cannot be read).
  void PointsRead();
  // The Y range index of the list shown (the Y scale from the data minimum to that record's maximum).
  void YRangeIndexSet(int32_t index);
  // The next value kind the source offers: 1 changed, 0 the same.
  int32_t ValueKindStep();
  CRVXMeaLTR* RecordingGet() const;

  // The base's set-up, then the titles: the range legend with the source type, the value kind with its
  // unit and the input; the zoom legend with "Real time [s]". 0 without measurement.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // "Switching diagrams" (command 34) for the whole view.
  int32_t MenuCommand(int32_t command, CUIMeaDiagramMenu* menu) override;
  // The diagrams in use of the view act together.
  int32_t GroupCountGet() override;
  CUIMeaDiagram* GroupMemberGet(int32_t i) override;

  int32_t PointCount() override;
  // The recording's points between the times (LTRPointsBetween).
  int32_t PointsBetween(double from, double to, int32_t toIncluded) override;

  CUIMeaLTR* view;  // not owned; may be null
  int32_t input;
  int32_t valueKind = kLTRValueNone;
  int32_t pointCount = 0;  // LTRPointCountGet of the measurement shown
};

class CUIMeaLTR : public CUIMeaSignal {
 public:
  CUIMeaLTR(const structMeaViewContext& viewContext, CWin* parentWin);

  // The current measurement into the diagrams of its inputs (bits 0 and 1 of the input mask only): 1;
  // 0 without series or when a diagram gets no measurement.
  int32_t DiagramsDataLoad(int32_t redraw) override;
  // Command 34: every diagram to its next value kind, then the shared Y range. 1; 0 without recording.
  int32_t DiagramsSwitch();
  // Two diagrams show the wider of their Y ranges.
  void YRangesSync();

  CUIDiagramLTR* diagrams[2] = {};  // belong to the graph
  int32_t countInUse = 0;
};
