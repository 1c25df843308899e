// What the measurements pane knows of a measurement view: the view is a window below the pane that
// shows the series the pane holds, and the pane drives it through the operations here. The views
// themselves live above the screens (views/), so the pane makes them through a factory hook that the
// program's start-up unit sets; without a hook no view is made and the pane shows its message window.
//
// A view is given what it works on once, at its creation: the context (the series, the data root and
// the application). It reaches for neither through the pane; the series comes to it this way only.
//
// Calling order, as the pane drives a view: the factory (the view's constructor), WindowCreate,
// MeaDataExchange with direction 1 (series to view), WindowShow; before another node is shown
// MeaDataExchange with direction 0 (view to series), then the series is written back and the view
// deleted.
//
// Ownership: the pane owns the view it was given by the factory; the view owns nothing of its context.
#pragma once

#include <cstdint>

#include "toolkit/window/window.h"

class CMeasurements;
class CRVXMain;
class CUIBenchApp;
class CUIStatus;
class CUIWinTable;

// Change codes of ResultsSelectionChanged.
enum enumResultsChange : int32_t {
  eResultsCurrentMoved = 1,
  eResultsChecksChanged = 2,
  eResultsChannelChanged = 3,
};

// Directions of MeaDataExchange.
enum enumMeaExchange : int32_t {
  eExchangeToSeries = 0,
  eExchangeToView = 1,
};

// Series display flags the pane and the views share (the low bits of CMeasurements::flags that the
// series leaves to the views).
constexpr uint32_t kViewChannelSelect = 0x2;   // the results table selects channels
constexpr uint32_t kViewLevels = 0x4;          // the results table shows and edits the levels
constexpr uint32_t kViewMultiple = 0x8;        // multiple result selection (the series' check filter)
constexpr uint32_t kViewSummary = 0x1000;      // three summary rows above the measurements
constexpr uint32_t kViewResultsOnly = 0x2000;  // the results list takes the whole view

// What a view works on, given at its creation. None of it is the view's; each may be null (a view
// without series shows an empty frame).
struct structMeaViewContext {
  CMeasurements* series = nullptr;     // the series the pane holds and the view shows
  CRVXMain* root = nullptr;            // the data root: the databases and the settings
  CUIBenchApp* application = nullptr;  // the trees, the dialogs' owner, the information box
};

class CUIMeaView : public CUIWin {
 public:
  CUIMeaView(const structMeaViewContext& contextIn, CWin* parentWin)
      : CUIWin(parentWin), context(contextIn) {}
  ~CUIMeaView() override = default;

  // Direction 0 copies what the view edits (the type's comment, and what a kind view adds) into the
  // context's series; 1 fills the view from it. 1 done; 0 without series; below 0 the view could not
  // take its edits back (the pane then keeps the view and says so).
  [[nodiscard]] virtual int32_t MeaDataExchange(int32_t direction) = 0;
  // Loads the selected results into the diagrams (mode 0 after a reload, 1 after a change of the
  // selection). 1; the frame without diagrams does nothing.
  virtual int32_t DiagramsDataLoad(int32_t mode) = 0;
  // Keeps the buttons of the diagram toolbar in step with the diagrams.
  virtual void DiagramMenuStateUpdate() = 0;
  // The results table reports a change (enumResultsChange). 1 handled; 0 other codes.
  virtual int32_t ResultsSelectionChanged(int32_t code) = 0;
  // The selection mode of the series changed (kViewMultiple): the view gives its diagrams the mode,
  // reloads them, refreshes the caption of its results list and repaints.
  virtual void SelectionModeApplied(int32_t multiple) = 0;
  // Switches the series between single and multiple result selection (kViewMultiple), lets the view
  // follow (SelectionModeApplied) and shows it. 1; 0 without series or with fewer than two measurements.
  int32_t SelectionModeToggle();

  // --- What the measurement print needs ---
  // The results table of the view; null when it has none.
  virtual CUIWinTable* ResultsTableGet() = 0;
  // The number of diagram windows and diagram n (null outside).
  virtual int32_t DiagramCountGet() = 0;
  virtual CUIWin* DiagramGet(int32_t n) = 0;
  // The table a kind prints below its diagrams, loaded with the current measurement (the balancing
  // view's results); null: the kind prints none.
  virtual CUIWinTable* PrintTablePrepare() { return nullptr; }
  // The status line a kind prints between its diagrams and the comment (the signal views' line below
  // their graph); null: the kind prints none.
  virtual CUIStatus* PrintStatusGet() { return nullptr; }

  const structMeaViewContext context;
};

// The factory: the view of the measurement type code over the context with the parent (the pane); null
// for a code that has no view. Owned by the caller.
using MeaViewCreateFunction = CUIMeaView* (*)(int32_t typeCode, const structMeaViewContext& context,
                                              CWin* parentWin);

// Sets the factory hook (null: no views) and returns the one set before.
MeaViewCreateFunction MeaViewFactorySet(MeaViewCreateFunction create);
MeaViewCreateFunction MeaViewFactoryGet();
