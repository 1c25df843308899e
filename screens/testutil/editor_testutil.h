// What the editors' window tests share: the program on the sample database with both trees and both
// toolbars, the selection of a node by child indexes, its record id, a press of a dialog's button, the
// information dialog's text and a file kept for the independent record reader.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "screens/commands/meamenu.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/program_testutil.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "screens/trees/routetree.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace editortest {

constexpr uint32_t kFlags =
    eViewDatabases | eViewMeaTree | eViewMeaToolbar | eViewRouteTree | eViewRouteToolbar | eViewMeasurements;
constexpr char kFile[] = "Database\\Routes.db";

// The texts of a list box's entries.
inline std::vector<std::string> ListTexts(HWND list) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof text))
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

// A click of the left button on entry n of a list box (scrolled into view first), as the user makes it.
inline void ListEntryClick(HWND list, int n) {
  SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(n), 0);
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&r));
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  kdgui::MouseSend(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(list, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
}

class CEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    programtest::ResourcesLink();
    ASSERT_EQ(SampleDatabaseWrite(kFile, g_SampleRoutes, g_SampleRouteCount), eSampleDone);
    FilesPrepare();
    root = new CRVXComm();
    app = new programtest::CTestComm(root, viewFlags);
    root->AppSet(app);
    app->step = [this] { answer.Step(app); };
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
    menu = app->databases->meaPane->toolbar.get();
    routeMenu = app->databases->routePane->toolbar.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(routeMenu, nullptr);
  }
  void TearDown() override {
    answer.button = eNo;
    delete root;
    root = nullptr;
    app = nullptr;
  }

  // Writes what the program must find at its start beside the sample database; the base writes nothing.
  virtual void FilesPrepare() {}

  CUIMeaData* Tree() { return app->MeaTreeGet(); }
  CRVXDbMea* Db() { return root->DatabaseGet(0); }
  // Selects the node of database 0 along the child indexes.
  void Select(CUIMeaData* tree, const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    treetest::TreeItemAt(tree, 0, indexes, item);
    ASSERT_EQ(tree->ItemSelectedSet(&item, 1), 1);
    kdgui::MessagesPump();
  }
  std::string TextAt(CUIMeaData* tree, const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    treetest::TreeItemAt(tree, 0, indexes, item);
    return item.text.text ? item.text.text : "";
  }
  // The record id of the measurement tree's node along the child indexes; -1 without key.
  int32_t RecordIdAt(const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    treetest::TreeItemAt(Tree(), 0, indexes, item);
    const structNodeKey* key = Tree()->NodeKeyOf(&item);
    return key ? key->recordId : -1;
  }
  // The dialog, which must exist and be visible.
  template <class T>
  T* Shown(T* dialog) {
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      EXPECT_TRUE(dialog->StateHas(eStateVisible));
    }
    return dialog;
  }
  // The text of the visible information dialog, which is then closed; "" when none is shown.
  std::string Information() { return treetest::InformationTake(app); }
  void Press(CUIButtonsSet* dialog, enumButton button) {
    programtest::ButtonClick(dialog, dialog->ButtonIndexGet(button));
    kdgui::MessagesPump();
  }
  // Saves database 0 from the toolbar; with KD_TREE_FILES set its file is kept there under the name.
  void SaveAndKeep(const char* keptName) {
    Select(Tree(), {});
    treetest::ToolClick(menu, eMeaSave);
    const char* folder = getenv("KD_TREE_FILES");
    if (folder && *folder)
      kdtest::BytesPut((std::string(folder) + "\\" + keptName).c_str(), kdtest::BytesGet(kFile));
  }

  kdtest::CWorkDirTemp dir;
  uint32_t viewFlags = kFlags;  // set by a derived fixture's constructor
  CRVXComm* root = nullptr;
  programtest::CTestComm* app = nullptr;
  CUIMeaMenu* menu = nullptr;
  CUIRouteMenu* routeMenu = nullptr;
  programtest::structAnswer answer;
};

}  // namespace editortest
