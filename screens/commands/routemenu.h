// The route pane: the route tree (screens/trees/routetree.h) and, with view flag 0x10, its toolbar
// CUIRouteMenu above it, which runs the route commands on the tree's selected node.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/base/treepane.h"
#include "screens/trees/routetree.h"
#include "toolkit/controls/toolbar.h"

class CUIBenchApp;

class CUIRouteMenu : public CUIWinToolbar {
 public:
  CUIRouteMenu(CUIBenchApp* app, CWin* parentWin);
  // Creates the bar and adds the eight buttons, each disabled. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  // Runs the command of the button (id = index + 1) on the node selected in the route tree.
  int32_t ActionItemClicked(structActionItem* record) override;
  // Del (without Ctrl), Ctrl+E, Ctrl+C, Ctrl+V, Ctrl+Shift+Up and Ctrl+Shift+Down run their command
  // (0: consumed); other keys pass (1).
  int32_t KeyboardProcess() override;
  // Runs one command (enumRouteCommand). 1 done; 0 nothing done.
  int32_t CommandRun(int32_t id);
  // Enables the buttons of the bits (RouteCommandsEnabled) and disables the others.
  void StateApply(uint32_t enabled);

  CUIBenchApp* application;
};

class CUIDbRoute : public TToolbarTreePane<CUIRouteMenu, CUIRouteData> {
 public:
  // The toolbar with view flag 0x10, always the tree.
  CUIDbRoute(CUIBenchApp* app, CWin* parentWin);

  CUIBenchApp* application;
};
