// The databases column of the main window: three panes stacked from the top, the measurement database
// pane (CUIDbMea: the measurement tree), the route pane (routetree.h) and the bearing catalogue pane,
// sharing the height equally among those the view flags show. A pane without room still exists: the
// measurement tree opens the databases and both trees keep their selection.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/base/treepane.h"
#include "screens/bearings/bearingpane.h"
#include "screens/commands/meamenu.h"
#include "screens/commands/routemenu.h"
#include "screens/trees/meadata.h"
#include "toolkit/window/window.h"

class CUIBenchMain;

// The measurement database pane: the measurement tree with, under view flag 0x4, its toolbar above it
// (meamenu.h; without it the tree fills the pane and no shortcut of the bar exists), and the refresh
// every measurement transfer runs at its end.
class CUIDbMea : public TToolbarTreePane<CUIMeaMenu, CUIMeaData> {
 public:
  CUIDbMea(CUIBenchMain* app, CWin* parentWin);
  // Frees the dialogs of the measurement tree's commands.
  ~CUIDbMea() override;
  // After a measurement transfer: the selected item and its parents rebuilt, its children reloaded
  // without expanding it, the queue run once. 1.
  int32_t TreeRefresh();

  CUIBenchMain* application;
};

// The bearing catalogue pane (view flag 0x20): the catalogue tree (bearingpane.h) with, under view flag
// 0x40, its toolbar above it.
class CUIBearings : public TToolbarTreePane<CUIBearingsMenu, CUIBearingsData> {
 public:
  CUIBearings(CUIBenchMain* app, CWin* parentWin);

  CUIBenchMain* application;
};

class CUIDatabases : public CUIWin {
 public:
  // "Database / Routes / Bearings catalogue", child window without own placement, and the three panes.
  CUIDatabases(CUIBenchMain* app, CWin* parentWin);
  ~CUIDatabases() override;
  // The shared height of the shown panes (DatabasesChildPlace).
  int32_t ChildPlace(structPlace* place) override;

  CUIBenchMain* application;
  // Each null when it could not be made.
  std::unique_ptr<CUIDbMea> meaPane;
  std::unique_ptr<CUIDbRoute> routePane;
  std::unique_ptr<CUIBearings> bearings;
  int32_t sharedHeight = 0;  // computed when the measurement pane is placed, for the two after it
};
