// The vibration phase view: the trend of a phase measurement over the measurement date, the phase angle
// (0 to 360 degrees, with the alarm and warning lines around the type's phase centre) above the RMS
// trend of input A and, for a two-input measurement, of input B, all under a results list of a quarter
// of the height. The three are trend diagrams (views/diagram/meadiagramscalar.h) that act together: a scroll,
// a key or a mouse action in one reaches all. Each chooses its input and channel before it draws
// (PhaseDiagramChannelChoose of views/common/phaserules.h). The diagram list follows the current
// measurement's input mode: a move to a measurement of the other mode builds it anew.
//
// Ownership: the view owns (through the graph) its diagrams; the series and its kind objects are not
// its own. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "views/common/phaserules.h"
#include "views/diagram/meadiagramscalar.h"
#include "views/diagram/signaldiagram.h"
#include "views/frame/mea.h"

class CUIMeaVibrationPhase;

// The height the plane of a phase diagram keeps at least in a diagram drawn whole.
constexpr int32_t kPhasePlaneLeastTenthMm = 100;

// The kind object of the series' current measurement, from the series' own cache (so that the input a
// diagram chooses is the one the trend reads); null without application, pane, series or kind.
CRVXMea* MeaManagerCurrentGet(CMeasurements* series);

class CUIDiagramVibrationPhase : public CUIMeaDiagramScalar, public CMeaDiagramGroup {
 public:
  // The trend diagram of kind (enumPhaseDiagram): the phase with the angle list and no Y range slots,
  // the RMS of input A or B with the 0 .. 1000 list and four slots.
  CUIDiagramVibrationPhase(CUIMeaVibrationPhase* view, CRVXMain* root, CMeasurements* series, int32_t kind);

  // The input and the channel of the diagram chosen, then the trend's set-up: the phase diagram keeps
  // its channel (the series' channel selection is off while it sets up) and draws its levels around
  // the type's phase centre.
  int32_t BackgroundDraw(CCanvas* canvas, const CIntRect* rectangle) override;
  // The height on the canvas that draws the diagram whole: the readout strip, the X labels and title and
  // a plane of kPhasePlaneLeastTenthMm. A diagram laid out lower (the view has little room for its
  // diagrams) gives its readout strip and its X title band to the plane, drops the X title and keeps the
  // X labels.
  int32_t LeastHeightGet(const CCanvas* canvas) const;
  // Phase: the segments the short way round the turn (the trend draws the squares after the line).
  int32_t SegmentDraw(CCanvas* canvas, structSeries* record) override;
  // The diagrams in use of the view act together.
  int32_t GroupCountGet() override;
  CUIMeaDiagram* GroupMemberGet(int32_t i) override;
  void ActionScroll(structActionScroll* scroll) override { GroupActionScroll(*this, scroll); }
  int32_t KeyboardProcess() override { return GroupKeyboardProcess(*this); }
  void MouseProcess() override { GroupMouseProcess(*this); }

  CUIMeaVibrationPhase* view;  // not owned; may be null
  int32_t kind;
  double centreValue = 0.0;  // the type's phase centre of the channel shown
  CUIUnitValue xTitleDepth;  // the X title band's depth as built (a low diagram draws without it)

 private:
  // The trend's set-up of the input and channel chosen (BackgroundDraw before the low-height rule).
  int32_t TrendBackgroundDraw(CCanvas* canvas, const CIntRect* rectangle);
};

class CUIMeaVibrationPhase : public CUIMea {
 public:
  CUIMeaVibrationPhase(const structMeaViewContext& viewContext, CWin* parentWin);

  // The first listed measurement into the diagrams (their channel the series' first selected one and
  // its parameter in that measurement, until they draw), the list built anew when the current
  // measurement's input mode needs another count; the series' current slots hold the current
  // measurement again after it. 1; 0 without series or when the first listed cannot be read (the
  // diagrams unchanged); -1 without its kind object or the current one's.
  int32_t DiagramsDataLoad(int32_t redraw) override;
  // The graph's toolbar and frame with each diagram in use at its least height; 0 when it cannot be
  // measured (no diagram or no canvas).
  int32_t GraphLeastHeightGet() override;
  // The diagram list and the graph for count diagrams (2 or 3).
  void DiagramsBuild(int32_t count);

  CUIDiagramVibrationPhase* diagrams[3] = {};  // belong to the graph
  int32_t countInUse = 0;
};
