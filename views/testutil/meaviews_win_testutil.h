// The fixture of the window tests of the measurement views: the sample measurement database of the
// client program opened in an application of the client's panes, the measurement tree's items reached
// by their texts and selected as the tree control does, and the results table's cells clicked through
// the mouse messages of its window.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "screens/base/meaview.h"
#include "screens/measurements/measurements.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"
#include "views/frame/mea.h"
#include "views/kinds/meafactory.h"

namespace meatest {

using namespace programtest;

class MeaViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    ResourcesLink();
    before = MeaViewFactorySet(MeaViewCreate);
    ASSERT_EQ(SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount), eSampleDone);
    ASSERT_EQ(SampleMeasurementsWrite(kSampleMeasurementsFile), eSampleDone);
    root = new CRVXComm();
    ASSERT_EQ(root->DatabaseAdd(kSampleMeasurementsFile, -1), eDatabaseAdded);
    // Without the transfer pane: on the test display its half of the column would leave a scalar
    // view's results table too short for its header and summary rows.
    app = new CTestComm(root, 0x2FF, 4);
    root->AppSet(app);
    app->step = [this] { answer.Step(app); };
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
  }
  void TearDown() override {
    delete root;
    root = nullptr;
    app = nullptr;
    MeaViewFactorySet(before);
  }

  CUIMeaData* Tree() { return app->MeaTreeGet(); }
  CUIMeasurements* Pane() { return app->measurements.get(); }
  // Selects the item as the tree control does and lets the pane follow.
  void Select(CUIMeaData::structItem& item) {
    ASSERT_EQ(Tree()->ItemSelectedSet(&item, 1), 1);
    kdgui::MessagesPump();
  }
  // The child of the item with the text (the first for null; expanding the item first), kept in the
  // fixture; null when there is none.
  CUIMeaData::structItem* Child(CUIMeaData::structItem& parent, const char* text) {
    Tree()->ItemExpand(&parent);
    items.emplace_back();
    if (Tree()->ItemChildGet(&parent, &items.back()) != 1) return nullptr;
    while (text && std::string(items.back().text.text ? items.back().text.text : "") != text) {
      CUIMeaData::structItem& last = items.back();
      items.emplace_back();
      if (Tree()->ItemNextGet(&last, &items.back()) != 1) return nullptr;
    }
    return &items.back();
  }
  // The item reached from the sample measurement database's item by the children's texts (null: the
  // first child); null when one is missing.
  CUIMeaData::structItem* Path(std::initializer_list<const char*> names) {
    items.emplace_back();
    if (Tree()->RootItemFind(1, &items.back()) != 1) return nullptr;
    CUIMeaData::structItem* item = &items.back();
    for (const char* name : names) {
      item = Child(*item, name);
      if (!item) return nullptr;
    }
    return item;
  }
  // The n-th measurement type (from 0) under the point reached by the names; null when there is none.
  CUIMeaData::structItem* TypeItem(std::initializer_list<const char*> point, int32_t n) {
    std::vector<const char*> names(point);
    names.push_back(nullptr);
    items.emplace_back();
    if (Tree()->RootItemFind(1, &items.back()) != 1) return nullptr;
    CUIMeaData::structItem* item = &items.back();
    for (const char* name : names) {
      if (!item) return nullptr;
      item = Child(*item, name);
    }
    for (int32_t k = 0; item && k < n; ++k) item = Next(*item);
    return item;
  }
  // The item after item; null when none.
  CUIMeaData::structItem* Next(CUIMeaData::structItem& item) {
    items.emplace_back();
    return Tree()->ItemNextGet(&item, &items.back()) == 1 ? &items.back() : nullptr;
  }
  CUIMeaTable* Table() {
    CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
    return view && view->results ? view->results->table : nullptr;
  }
  // A click of the cell through the mouse messages of its table window.
  void CellClick(int32_t row, int32_t column) {
    CUIMeaTable* table = Table();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(programtest::TableCellClick(table, row, column)) << row << "," << column;
  }

  kdtest::CWorkDirTemp dir;
  MeaViewCreateFunction before = nullptr;
  CRVXComm* root = nullptr;
  CTestComm* app = nullptr;
  structAnswer answer;
  std::deque<CUIMeaData::structItem> items;
};

}  // namespace meatest

// The properties and levels tests name the fixture's namespace so.
namespace viewtest = meatest;
