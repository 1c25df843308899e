// The location editor in the program's application object under Wine, opened by the tree toolbars'
// buttons and Ctrl+E and driven through its cells and buttons: the levels offered under each parent,
// the name cut with its message, the level fixed by live children, "Beginning from" given to every
// measurement type below a machine, the bearing set dialog, a failed write that keeps the dialog, the
// record read by its id, and the route tree's two-row editor.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "foundation/os/clipboard.h"
#include "screens/commands/meamenu.h"
#include "screens/editors/editorrules.h"
#include "screens/editors/locationedit.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/editor_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "screens/testutil/tree_testutil.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "screens/trees/routetree.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;
using namespace treetest;

class LocationEditorTest : public editortest::CEditorTest {
 protected:
  // The visible editor of the tree and mode, or a failure.
  CUIMeaLocation* Editor(int32_t routeTree, int32_t mode) {
    return Shown(LocationEditorGet(routeTree, mode));
  }
  // Types the text into the value cell of the row through its edit field.
  void Type(CUIMeaLocation* editor, int32_t row, const char* text) {
    ASSERT_EQ(editor->table->CellEditBegin(eTablePartBody, row, 1, nullptr), 1);
    CUIWin* field = editor->table->EditorGet();
    ASSERT_NE(field, nullptr);
    SetWindowTextA(WindowHandleGet(field), text);
  }
  // Opens the level list and clicks its entry n; returns the entries' texts.
  std::vector<std::string> LevelPick(CUIMeaLocation* editor, int n) {
    std::vector<std::string> texts;
    if (editor->table->CellEditBegin(eTablePartBody, eLocationRowLevel, 1, nullptr) != 1) return texts;
    CUIWinListBox* list = static_cast<CUIWinListBox*>(editor->table->EditorGet());
    HWND handle = WindowHandleGet(list);
    texts = editortest::ListTexts(handle);
    if (n >= 0 && n < static_cast<int>(texts.size())) editortest::ListEntryClick(handle, n);
    return texts;
  }
};

TEST_F(LocationEditorTest, InsertOffersOnlyTheLevelsItsParentAllows) {
  struct Case {
    const char* what;
    std::vector<int32_t> path;
    std::vector<std::string> levels;
    int32_t fixed;
  };
  const Case cases[] = {
      {"database", {}, {"Group", "Machine", "Point"}, 0},
      {"group", {0}, {"Group", "Machine"}, 0},
      {"machine", {0, 0}, {}, 1},  // only "Point": the row is fixed and offers no list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(Tree(), c.path);
    ToolClick(menu, eMeaGroupInsert);
    CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeInsert);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->table->levelFixed, c.fixed);
    EXPECT_STREQ(editor->location.name.text, "Group name");
    EXPECT_EQ(editor->location.level, c.path.size() == 2 ? eLevelPoint : eLevelGroup);
    if (!c.fixed) {
      EXPECT_EQ(LevelPick(editor, -1), c.levels);
    }
    kdgui::ScreenshotWindow(editor, std::string("Location-insert-under-") + c.what);
    Press(editor, eCancel);
    EXPECT_FALSE(editor->StateHas(eStateVisible));
  }
  // Under a point nothing opens.
  CUIMeaLocation* editor = LocationEditorGet(0, CUIMeaLocation::eModeInsert);
  Select(Tree(), {0, 0, 0});
  EXPECT_EQ(LocationEditorOpen(app, 0, CUIMeaLocation::eModeInsert), eLocationNotOpened);
  EXPECT_FALSE(editor->StateHas(eStateVisible));
}

TEST_F(LocationEditorTest, ReturnEndsTheLevelChoiceAtEveryOpeningOfTheEditor) {
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    Select(Tree(), {});
    ToolClick(menu, eMeaGroupInsert);
    CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeInsert);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(LevelPick(editor, 1).size(), 3u);
    // Return queued to the list as the keyboard queues it: the machine is taken and the list goes.
    HWND list = WindowHandleGet(editor->table->EditorGet());
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    kdgui::MessagesPump();
    EXPECT_FALSE(editor->table->EditorOpen());
    EXPECT_EQ(editor->location.level, eLevelMachine);
    Press(editor, eCancel);
  }
}

TEST_F(LocationEditorTest, InsertedLocationsReachTheFileWithTheirLevelsAndCutNames) {
  // A machine of 17 characters under Plant A: the machine chosen in the list, the name typed.
  Select(Tree(), {0});
  ToolClick(menu, eMeaGroupInsert);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeInsert);
  ASSERT_NE(editor, nullptr);
  LevelPick(editor, 1);
  Type(editor, eLocationRowName, "Circulation pump2");
  kdgui::ScreenshotWindow(editor, "Location-insert-machine");
  CUIMeaData::structItem parent;
  ASSERT_EQ(Tree()->ItemSelectedGet(&parent), 1);
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  EXPECT_FALSE(editor->StateHas(eStateVisible));
  EXPECT_NE(Information().find("cut to maximum possible length - 16"), std::string::npos);
  EXPECT_EQ(Information(), "");  // once
  // The branch stays open with the new machine selected.
  const LRESULT state = SendMessageA(WindowHandleGet(Tree()), TVM_GETITEMSTATE,
                                     reinterpret_cast<WPARAM>(CUIMeaData::ItemHandleGet(&parent)), TVIS_EXPANDED);
  EXPECT_TRUE(state & TVIS_EXPANDED);
  CUIMeaData::structItem selected;
  ASSERT_EQ(Tree()->ItemSelectedGet(&selected), 1);
  EXPECT_STREQ(selected.text.text, "Circulation pump");
  EXPECT_EQ(TextAt(Tree(), {0, 2}), "Circulation pump");
  // A point below it (the only level offered), then a group of 40 characters under the database.
  Select(Tree(), {0, 2});
  ToolClick(menu, eMeaGroupInsert);
  editor = Editor(0, CUIMeaLocation::eModeInsert);
  ASSERT_NE(editor, nullptr);
  Type(editor, eLocationRowName, "Motor side");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  Select(Tree(), {});
  ToolClick(menu, eMeaGroupInsert);
  Type(editor, eLocationRowName, "Water treatment plant, north building 12");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  EXPECT_EQ(Information(), "");
  EXPECT_EQ(TextAt(Tree(), {2}), "Water treatment plant, north building 12");
  EXPECT_EQ(TextAt(Tree(), {0, 2, 0}), "Motor side");
  SaveAndKeep("inserted.db");
}

TEST_F(LocationEditorTest, AnEmptyNameIsRefusedWithAMessageAndTheDialogStays) {
  // An insert under Plant A and an edit of Fan 2: neither stores a blank name.
  struct structCase {
    int32_t mode;
    std::vector<int32_t> selected;
  } cases[] = {{CUIMeaLocation::eModeInsert, {0}}, {CUIMeaLocation::eModeEdit, {0, 1}}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Select(Tree(), c.selected);
    ASSERT_EQ(LocationEditorOpen(app, 0, c.mode), eLocationOpened);
    CUIMeaLocation* editor = Editor(0, c.mode);
    ASSERT_NE(editor, nullptr);
    for (const char* text : {"", "   "}) {
      Type(editor, eLocationRowName, text);
      Press(editor, eSave);
      EXPECT_EQ(editor->result, eLocationNameEmpty) << '"' << text << '"';
      EXPECT_TRUE(editor->StateHas(eStateVisible));
      EXPECT_NE(Information().find("not stored without a name"), std::string::npos);
    }
    kdgui::ScreenshotWindow(editor, "Location-empty-name");
    Press(editor, eCancel);
  }
  EXPECT_EQ(TextAt(Tree(), {0, 1}), "Fan 2");
  // A name then saves as before: the new machine stands behind the two there, no nameless one between.
  Select(Tree(), {0});
  ASSERT_EQ(LocationEditorOpen(app, 0, CUIMeaLocation::eModeInsert), eLocationOpened);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeInsert);
  ASSERT_NE(editor, nullptr);
  Type(editor, eLocationRowName, "");
  Press(editor, eSave);
  Information();
  Type(editor, eLocationRowName, "Cooling fan");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  EXPECT_EQ(TextAt(Tree(), {0, 2}), "Cooling fan");
}

// The name field of a machine stops at the stored length, and a pasted text that would not fit is
// refused with a message instead of being cut without a word; one that fits is pasted.
TEST_F(LocationEditorTest, APastedNameLongerThanTheFieldTakesIsRefused) {
  Select(Tree(), {0});
  ASSERT_EQ(LocationEditorOpen(app, 0, CUIMeaLocation::eModeInsert), eLocationOpened);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeInsert);
  ASSERT_NE(editor, nullptr);
  LevelPick(editor, 1);
  editor->table->CellEditEnd(1, 1);
  ASSERT_EQ(editor->table->CellEditBegin(eTablePartBody, eLocationRowName, 1, nullptr), 1);
  HWND field = WindowHandleGet(editor->table->EditorGet());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(SendMessageA(field, EM_GETLIMITTEXT, 0, 0), kLocationNameMax);
  auto text = [field] {
    char buffer[64] = {};
    GetWindowTextA(field, buffer, sizeof buffer);
    return std::string(buffer);
  };
  struct structCase {
    const char* clipboard;
    UINT message;
    WPARAM wParam;
    const char* after;
    bool refused;
  } cases[] = {{"Circulation pump 2", WM_PASTE, 0, "Pump", true},
               {"Circulation pump 2", WM_CHAR, 0x16, "Pump", true},
               {"Cooling pump", WM_PASTE, 0, "Cooling pump", false}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.clipboard);
    ASSERT_GT(TextToClipboard(c.clipboard), 0);
    SetWindowTextA(field, "Pump");
    SendMessageA(field, EM_SETSEL, 0, -1);
    SendMessageA(field, c.message, c.wParam, 0);
    kdgui::MessagesPump();
    EXPECT_EQ(text(), c.after);
    const std::string said = Information();
    EXPECT_EQ(said.find("nothing was pasted") != std::string::npos, c.refused) << said;
  }
  editor->table->CellEditEnd(1, 0);
  Press(editor, eCancel);
}

TEST_F(LocationEditorTest, BeginningFromGivesEveryTypeBelowAMachineItsStartDate) {
  // Pump 1 has live children: its level stays fixed in the edit.
  Select(Tree(), {0, 0});
  KeyType(Tree(), 'E', true, false);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeEdit);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->table->levelFixed, 1);
  EXPECT_EQ(editor->table->CellEditBegin(eTablePartBody, eLocationRowLevel, 1, nullptr), 0);
  EXPECT_STREQ(editor->location.name.text, "Pump 1");
  Type(editor, eLocationRowDate, "2024-03-05");
  kdgui::ScreenshotWindow(editor, "Location-edit-machine-date");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  // Every type below Pump 1 has the date; the types of Fan 2 keep none.
  int32_t dated = 0;
  for (const std::vector<int32_t>& path : std::vector<std::vector<int32_t>>{
           {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 1, 0, 1}}) {
    CRVXDbMea::PointStruct p;
    ASSERT_GT(Db()->PointGet(RecordIdAt(path), p), 0);
    const bool below = path[1] == 0;
    EXPECT_EQ(p.definedDate.year, below ? 2024 : 0) << path[1] << path[2] << path[3];
    EXPECT_EQ(p.definedDate.month, below ? 3 : 0);
    EXPECT_EQ(p.definedDate.day, below ? 5 : 0);
    dated += below;
  }
  EXPECT_EQ(dated, 4);
  // An empty date changes nothing; a text that is no date leaves the field as it was.
  Select(Tree(), {0, 1});
  KeyType(Tree(), 'E', true, false);
  Type(editor, eLocationRowDate, "2024-13-40");
  ASSERT_EQ(editor->table->CellEditEnd(1, 1), CUIWinTableEdit::eEditEnded);
  EXPECT_TRUE(editor->table->startDate.date.IsEmpty());
  Press(editor, eSave);
  CRVXDbMea::PointStruct p;
  ASSERT_GT(Db()->PointGet(RecordIdAt({0, 1, 0, 0}), p), 0);
  EXPECT_TRUE(p.definedDate.IsEmpty());
  SaveAndKeep("dated.db");
}

TEST_F(LocationEditorTest, TheBearingSetDialogDeletesAndActivatesPairsStoredBySave) {
  // Drive end with two pairs.
  const int32_t id = RecordIdAt({0, 0, 0});
  CRVXDbMea::LocationStruct l;
  ASSERT_GT(Db()->LocationGet(id, l), 0);
  for (const char* item : {"ABC", "6205", "Abc", "6306", "XYZ", "NU 210"})
    ASSERT_GE(l.bearings.ItemTextAppend(item), 0);
  ASSERT_GT(Db()->LocationUpdate(id, l), 0);
  Select(Tree(), {0, 0, 0});
  ToolClick(menu, eMeaEdit);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeEdit);
  ASSERT_NE(editor, nullptr);
  // A click on the bearing set cell opens the dialog.
  CUIWinTableEdit::structHit hit;
  hit.row = eLocationRowBearings;
  hit.column = 1;
  EXPECT_EQ(editor->table->ActionCellClicked(2, &hit), 1);
  CUIMeaLocationBearings* bearings = LocationBearingsGet();
  ASSERT_NE(bearings, nullptr);
  ASSERT_TRUE(bearings->StateHas(eStateVisible));
  EXPECT_EQ(bearings->list->pairs, 3);
  kdgui::ScreenshotWindow(bearings, "Location-bearings-set");
  // Active on the first entry does nothing; on the third it becomes the first.
  Press(bearings, eActive);
  CStr text(128);
  EXPECT_STREQ(editor->location.bearings.PairText(0, text), "ABC:6205");
  SendMessageA(WindowHandleGet(bearings->list), LB_SETCURSEL, 2, 0);
  bearings->list->selected = 2;
  Press(bearings, eActive);
  EXPECT_STREQ(editor->location.bearings.PairText(0, text), "XYZ:NU 210");
  // Delete the first twice: one pair left, Active disabled.
  Press(bearings, eDelete);
  Press(bearings, eDelete);
  EXPECT_EQ(bearings->list->pairs, 1);
  EXPECT_FALSE(IsWindowEnabled(WindowHandleGet(bearings->ButtonGet(bearings->ButtonIndexGet(eActive)))));
  Press(bearings, eDelete);
  EXPECT_EQ(bearings->list->pairs, 0);
  EXPECT_FALSE(IsWindowEnabled(WindowHandleGet(bearings->ButtonGet(bearings->ButtonIndexGet(eDelete)))));
  kdgui::ScreenshotWindow(bearings, "Location-bearings-set-empty");
  Press(bearings, eEnd);
  EXPECT_FALSE(bearings->StateHas(eStateVisible));
  // Nothing is stored before Save; Cancel then leaves the three pairs.
  ASSERT_GT(Db()->LocationGet(id, l), 0);
  EXPECT_EQ(BearingPairsListed(l.bearings), 3);
  Press(editor, eCancel);
  ASSERT_GT(Db()->LocationGet(id, l), 0);
  EXPECT_EQ(BearingPairsListed(l.bearings), 3);
  // Again, the third made active and saved.
  ToolClick(menu, eMeaEdit);
  EXPECT_EQ(editor->table->ActionCellClicked(2, &hit), 1);
  bearings->list->selected = 2;
  Press(bearings, eActive);
  Press(bearings, eEnd);
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  ASSERT_GT(Db()->LocationGet(id, l), 0);
  EXPECT_STREQ(l.bearings.PairText(0, text), "XYZ:NU 210");
  EXPECT_STREQ(l.bearings.PairText(2, text), "ABC:6205");
  SaveAndKeep("bearings.db");
}

TEST_F(LocationEditorTest, TheEditReadsTheKeysRecordAndAFailedWriteKeepsTheDialog) {
  // The database left on the parent's record: the editor still shows the selected machine.
  Select(Tree(), {0, 1});
  ASSERT_GT(Db()->RecordReadFound(RecordIdAt({0}), eSelectRecordId), 0);
  ASSERT_EQ(LocationEditorOpen(app, 0, CUIMeaLocation::eModeEdit), eLocationOpened);
  CUIMeaLocation* editor = Editor(0, CUIMeaLocation::eModeEdit);
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->location.name.text, "Fan 2");
  EXPECT_EQ(editor->location.level, eLevelMachine);
  // The record is gone meanwhile (removed through its id): the save fails, says so and keeps the name.
  Type(editor, eLocationRowName, "Fan 3");
  editor->key.recordId = 0x7ffffff0;
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationUpdateFailed);
  EXPECT_TRUE(editor->StateHas(eStateVisible));
  EXPECT_STREQ(editor->location.name.text, "Fan 3");
  kdgui::ScreenshotWindow(app->informationDialog.get(), "Location-edit-failed-message");
  EXPECT_NE(Information().find("could not be rewritten"), std::string::npos);
  kdgui::ScreenshotWindow(editor, "Location-edit-failed");
  Press(editor, eCancel);
  EXPECT_EQ(TextAt(Tree(), {0, 1}), "Fan 2");
  CRVXDbMea::LocationStruct parent;
  ASSERT_GT(Db()->LocationGet(RecordIdAt({0}), parent), 0);
  EXPECT_STREQ(parent.name.text, "Plant A");
}

TEST_F(LocationEditorTest, TheRouteEditorShowsTwoRowsAndWritesRouteRecords) {
  CUIRouteData* route = app->RouteTreeGet();
  CUIMeaData::structItem top;
  ASSERT_EQ(route->RootItemFind(0, &top), 1);
  ASSERT_EQ(route->ItemSelectedSet(&top, 1), 1);
  kdgui::MessagesPump();
  ToolClick(routeMenu, eRouteGroupInsert);
  CUIMeaLocation* editor = Editor(1, CUIMeaLocation::eModeInsert);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->table->RowCountGet(), 2);
  Type(editor, eLocationRowName, "Route north");
  kdgui::ScreenshotWindow(editor, "Location-route-insert");
  Press(editor, eSave);
  EXPECT_EQ(editor->result, eLocationSaved);
  // In the route part (property 1), not in the measurement tree.
  CRVXDbMea* db = Db();
  ASSERT_TRUE(db->PropertyRead(1));
  const std::vector<structNode> routes = TreeOf(*db, db->location.ownChainId);
  ASSERT_TRUE(db->PropertyRead(0));
  const std::vector<structNode> measurements = TreeOf(*db, db->location.ownChainId);
  auto named = [&](const std::vector<structNode>& nodes) {
    for (const structNode& n : nodes) {
      CRVXDbMea::LocationStruct l;
      if (n.kind == eDataLocation && db->LocationGet(n.id, l) > 0 &&
          std::strcmp(l.name.text, "Route north") == 0)
        return n.appBits & kUserBitsLevel;
    }
    return -1;
  };
  EXPECT_EQ(named(routes), kUserBitGroup);
  EXPECT_EQ(named(measurements), -1);
}

}  // namespace
