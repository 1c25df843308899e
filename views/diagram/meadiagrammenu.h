// The diagram toolbar at the top of every results graph: its buttons come from the capability flags
// (the series display flags of the view that builds it) and the measurement-type code
// (MeaDiagramButtons of diagramrules.h); its generic commands act on the measurement diagrams through
// their scale commands (meadiagram.h): full screen, copy picture, natural scale, expand, zoom and fit
// of both axes, Y synchronisation, extrapolation and cursor coupling. A command that belongs to a kind
// (cursors, markers, alarm fields, 3-D, local maxima, data export, harmonic modes, balancing zoom) goes
// to the first target's CUIMeaDiagram::MenuCommand; a kind may also derive its own toolbar and override
// CommandRun.
//
// The diagrams of a command: with fewer than 2 diagrams in the graph the first and second targets,
// otherwise every diagram of the graph. The first target is the graph's first diagram unless set.
//
// Ownership: the toolbar owns its pictures (the toolkit's), never the data root or the diagrams.
// Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/controls/toolbar.h"
#include "views/common/diagramcommands.h"
#include "views/frame/mea.h"

class CRVXMain;
class CMeasurements;
class CUIMea;
class CUIMeaDiagram;
class CUIMeaResultsGraph;

// Series display flags the toolbar switches.
constexpr uint32_t kSeriesExtrapolation = 0x40;  // the trend's extrapolation is shown
constexpr uint32_t kSeriesRecompute = 0x4000;    // the trend is computed anew at the next drawing

class CUIMeaDiagramMenu : public CUIWinToolbar {
 public:
  // The toolbar of the capability flags under parent (the results graph); the data root is the view's
  // (through the measurements pane) unless given.
  CUIMeaDiagramMenu(uint32_t flags, CWin* parent, CRVXMain* root = nullptr);
  ~CUIMeaDiagramMenu() override = default;

  // -1 without data root; 0 when the bar could not be made; else the buttons: 1.
  int32_t WindowCreate() override;
  // Runs command (index + 1). 1 when it ran; 0 nothing (no data root, no target, not a command here).
  int32_t ActionItemClicked(structActionItem* record) override;
  // The command on the diagrams: the generic ones here, the others through the first target's
  // MenuCommand. 1 done; 0 nothing done.
  virtual int32_t CommandRun(int32_t command);

  // The series shown (the first target's, else the view's; null without) and its type code (0 without).
  CMeasurements* SeriesGet() const;
  int32_t TypeCodeGet() const;
  // The results graph the bar sits in, and its view; null outside one.
  CUIMeaResultsGraph* GraphGet() const;
  CUIMea* ViewGet() const;
  // The first target: the one set, else the graph's first measurement diagram.
  CUIMeaDiagram* FirstGet() const;
  // The diagrams of a command into out (at most capacity): their number.
  int32_t DiagramsGet(CUIMeaDiagram** out, int32_t capacity) const;
  // The view's diagram list: diagram i (null outside).
  CUIMeaDiagram* ViewDiagramGet(int32_t i) const;
  int32_t ViewDiagramCount() const;

  CRVXMain* root;
  CUIMeaDiagram* first = nullptr;   // not owned
  CUIMeaDiagram* second = nullptr;  // not owned
  uint32_t flags;
  int32_t lastCommand = 0;  // the last command run and its result (the clipboard's for a copy)
  int32_t lastResult = 0;

 private:
  // The axis scale commands of a toolbar command on the diagrams it reaches (MeaDiagramCommandScales).
  int32_t ScalesRun(int32_t command);
};

// The default toolbar of a results graph (a MeaGraphPartCreate of mea.h).
CUIWin* MeaDiagramMenuCreate(uint32_t flags, CWin* parentWin);
// The diagram layer's defaults of a graph's content: this toolbar, the scalar diagram
// (MeaDiagramScalarCreate, meadiagramscalar.h, which makes one for the scalar kinds only) and the
// toolbar's coupling buttons (MeaDiagramCouplingUpdate).
void MeaGraphDefaultsSet(CUIMeaResultsGraph::structContent& content);

// The coupling buttons of a two-channel view's graph toolbar (the graph's hook of mea.h): buttons 20
// and 12 enabled, each shown pressed while the first diagram and its partner (else the second diagram)
// are both coupled. Nothing without a graph, a native toolbar or a first diagram of this layer.
void MeaDiagramCouplingUpdate(CUIMeaResultsGraph* graph);
