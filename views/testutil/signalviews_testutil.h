// The client program's panes over the sample measurement database, for the window tests and the
// benchmark of the signal views: the application with the measurements pane (view flags 0x2FF, without
// the transfer pane, so that the diagrams have room), the diagram toolbar as the program makes it, and
// the measurement types of Plant D's gearbox shown by selecting their tree items.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

#include "domain/dataroot/dataroot.h"
#include "screens/base/meaview.h"
#include "screens/measurements/measurements.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/frame/mea.h"
#include "views/kinds/meafactory.h"

namespace signaltest {

class CSampleClient {
 public:
  // Writes the sample databases into the working folder and starts the panes over them: true when all
  // of it worked. addMore (when given) adds to the measurement database before the panes open it.
  bool Start(bool (*addMore)(const char* fileName) = nullptr) {
    if (!kdgui::HarnessStart()) return false;
    programtest::ResourcesLink();
    factoryBefore = MeaViewFactorySet(MeaViewCreate);
    if (SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount) != eSampleDone)
      return false;
    if (SampleMeasurementsWrite(kSampleMeasurementsFile) != eSampleDone) return false;
    if (addMore && !addMore(kSampleMeasurementsFile)) return false;
    root = new CRVXComm();
    if (root->DatabaseAdd(kSampleMeasurementsFile, -1) != eDatabaseAdded) return false;
    app = new programtest::CTestComm(root, 0x2FF, 4);
    root->AppSet(app);
    if (app->ApplicationInit() < 1) return false;
    kdgui::MessagesPump();
    return true;
  }
  ~CSampleClient() {
    delete root;
    MeaViewFactorySet(factoryBefore);
  }

  // Selects the n-th measurement type (from 0) under the point of Plant D's gearbox, as a click on its
  // tree item does, and returns the view it gets; null when there is none or it is no TView.
  template <class TView>
  TView* TypeShow(const char* pointName, int32_t n) {
    CUIMeaData* tree = app->MeaTreeGet();
    items.emplace_back();
    if (tree->RootItemFind(1, &items.back()) != 1) return nullptr;
    for (const char* name : {"Plant D", "Gearbox 4:G-4", pointName, static_cast<const char*>(nullptr)}) {
      CUIMeaData::structItem& parent = items.back();
      tree->ItemExpand(&parent);
      items.emplace_back();
      if (tree->ItemChildGet(&parent, &items.back()) != 1) return nullptr;
      for (int32_t k = 0;
           name ? std::string(items.back().text.text ? items.back().text.text : "") != name : k < n; ++k) {
        CUIMeaData::structItem& last = items.back();
        items.emplace_back();
        if (tree->ItemNextGet(&last, &items.back()) != 1) return nullptr;
      }
    }
    if (tree->ItemSelectedSet(&items.back(), 1) != 1) return nullptr;
    kdgui::MessagesPump();
    return dynamic_cast<TView*>(app->measurements->view.get());
  }

  // The diagram toolbar of the view's graph; null without one.
  static CUIMeaDiagramMenu* MenuOf(CUIMea* view) {
    return view && view->graph && view->graph->toolbarCount > 0
               ? dynamic_cast<CUIMeaDiagramMenu*>(view->graph->toolbars[0])
               : nullptr;
  }

  CRVXComm* root = nullptr;
  programtest::CTestComm* app = nullptr;
  std::deque<CUIMeaData::structItem> items;
  MeaViewCreateFunction factoryBefore = nullptr;
};

}  // namespace signaltest
