// The client program of the view window tests on the sample working set: the route database and the
// sample measurement database written into the working directory, a data root listing the measurement
// database, the application with view flags 0x3FF (unless told) and the kind views' factory, and the walk of
// the measurement tree by the items' texts; a toolbar's button clicked with the mouse.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <deque>
#include <initializer_list>
#include <string>

#include "domain/dataroot/dataroot.h"
#include "screens/measurements/measurements.h"
#include "screens/shell/databases.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"
#include "views/frame/mea.h"
#include "views/kinds/meafactory.h"

namespace sampleclient {

// The bar's position of the button of the command; -1 when it has none.
inline int32_t ToolbarPosition(CUIWinToolbar* bar, int32_t command) {
  for (int32_t position = 0; bar && position < bar->buttonCount; ++position) {
    CUIWinToolbar::structButton button;
    if (bar->ButtonGet(position, &button) > 0 && button.index == command - 1) return position;
  }
  return -1;
}

// Clicks the bar's button of the command with the mouse messages of a click. False without the button.
inline bool ToolbarClick(CUIWinToolbar* bar, int32_t command) {
  const int32_t position = ToolbarPosition(bar, command);
  if (position < 0) return false;
  HWND handle = WindowHandleGet(bar);
  RECT r;
  if (!SendMessageA(handle, TB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&r)))
    return false;
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  kdgui::MouseSend(handle, WM_MOUSEMOVE, x, y);
  kdgui::MouseSend(handle, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(handle, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump(20, 500);
  return true;
}

class CSampleClient {
 public:
  // The files and the data root; before the application starts, prepare may set the root up (lend it
  // a communication manager and set the ports of a transfer). 1; 0 when a step failed.
  template <class TPrepare>
  bool Start(TPrepare prepare) {
    if (!kdgui::HarnessStart()) return false;
    programtest::ResourcesLink();
    before = MeaViewFactorySet(MeaViewCreate);
    if (SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount) != eSampleDone)
      return false;
    if (SampleMeasurementsWrite(kSampleMeasurementsFile) != eSampleDone) return false;
    root = new CRVXComm();
    if (root->DatabaseAdd(kSampleMeasurementsFile, -1) != eDatabaseAdded) return false;
    prepare(*root);
    app = new programtest::CTestComm(root, viewFlags, 4);
    root->AppSet(app);
    app->step = [this] { answer.Step(app); };
    if (app->ApplicationInit() <= 0) return false;
    kdgui::MessagesPump();
    return true;
  }
  bool Start() {
    return Start([](CRVXComm&) {});
  }
  ~CSampleClient() {
    delete root;  // deletes the application object first
    MeaViewFactorySet(before);
  }

  CUIMeaData* Tree() { return app->MeaTreeGet(); }
  CUIMeasurements* Pane() { return app->measurements.get(); }
  CMeasurements* Series() { return app->measurements ? app->measurements->series.get() : nullptr; }
  // The item reached from the sample measurement database's item by the children's texts (null: the
  // first child; a number n: the n-th child, from 1); null when one is missing. Kept in the fixture.
  CUIMeaData::structItem* Path(std::initializer_list<const char*> names) {
    items.emplace_back();
    if (Tree()->RootItemFind(1, &items.back()) != 1) return nullptr;
    for (const char* name : names) {
      CUIMeaData::structItem& parent = items.back();
      Tree()->ItemExpand(&parent);
      items.emplace_back();
      if (Tree()->ItemChildGet(&parent, &items.back()) != 1) return nullptr;
      while (name && std::string(items.back().text.text ? items.back().text.text : "") != name) {
        CUIMeaData::structItem& last = items.back();
        items.emplace_back();
        if (Tree()->ItemNextGet(&last, &items.back()) != 1) return nullptr;
      }
    }
    return &items.back();
  }
  // The item after item; null when none.
  CUIMeaData::structItem* Next(CUIMeaData::structItem& item) {
    items.emplace_back();
    return Tree()->ItemNextGet(&item, &items.back()) == 1 ? &items.back() : nullptr;
  }
  // Selects the item as the tree control does and lets the pane follow. 1; 0 refused.
  bool Select(CUIMeaData::structItem* item) {
    if (!item || Tree()->ItemSelectedSet(item, 1) != 1) return false;
    kdgui::MessagesPump();
    return true;
  }
  // Selects the balancing type of one plane (the first below Plant D, Gearbox 4, Rotor) or two planes
  // (the second).
  bool BalancingSelect(int32_t planes) {
    CUIMeaData::structItem* type = Path({"Plant D", "Gearbox 4:G-4", "Rotor", nullptr});
    if (type && planes == 2) type = Next(*type);
    return Select(type) && Series() && Series()->type.typeCode == kMeaTypeBalancing;
  }

  // The client's view flags; 0x2FF (no transfer pane) gives the views the room of the whole right side.
  uint32_t viewFlags = 0x3FF;
  MeaViewCreateFunction before = nullptr;
  CRVXComm* root = nullptr;
  programtest::CTestComm* app = nullptr;
  programtest::structAnswer answer;
  std::deque<CUIMeaData::structItem> items;
};

}  // namespace sampleclient
