// The tree toolbars in the program's application object under Wine, with view flags that give both
// trees their toolbars: the buttons each node offers, copy and paste between databases and into a
// route by the shortcuts and the bar's buttons, the deletion asked first, moves, a database added and
// removed, the name written into both property records, and the screenshots of both bars.
#include <gtest/gtest.h>
#include <windows.h>
// The tool bar's messages need the system's window types first.
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/database/measdbfile_testutil.h"
#include "domain/dataroot/dataroot.h"
#include "screens/base/treeviews.h"
#include "screens/commands/meamenu.h"
#include "screens/measurements/measurements.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/program_testutil.h"
#include "screens/testutil/tree_testutil.h"
#include "screens/testutil/treetoolbar_testutil.h"
#include "screens/trees/dbproperties.h"
#include "screens/trees/recordremove.h"
#include "screens/trees/treecopy.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;
using namespace treetest;

// The databases column with both trees and both toolbars, and the measurements pane.
constexpr uint32_t kFlags =
    eViewDatabases | eViewMeaTree | eViewMeaToolbar | eViewRouteTree | eViewRouteToolbar | eViewMeasurements;
const char kFirst[] = "Database\\Routes.db";
const char kSecond[] = "Database\\Second.db";

// The record ids along the path of first children from the measurement root (indexes per level).
std::vector<CRecordLocation> PathGet(CRVXDbMea& db, int32_t property, const std::vector<int32_t>& indexes) {
  std::vector<CRecordLocation> path;
  EXPECT_TRUE(db.PropertyRead(property));
  int32_t chain = db.location.ownChainId;
  for (int32_t index : indexes) {
    CRecord work;
    CRecord::structChainScan scan;
    EXPECT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
    for (int32_t i = 0; i <= index; ++i) EXPECT_GT(db.ChainScanNextRecord(&scan), 0);
    path.push_back(work.location);
    chain = work.location.ownChainId;
    RecordReadBufferRelease(&scan);
  }
  return path;
}

// Three measurements below Plant A / Pump 1 / Drive end / its first type: two live ones (the second
// marked as the last transmission), one removed; the counters of the type and its locations as a
// transfer leaves them.
void MeasurementsAdd(const char* name) {
  CRVXDbMea db(name);
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  const std::vector<CRecordLocation> path = PathGet(db, 0, {0, 0, 0, 0});
  ASSERT_EQ(path.size(), 4u);
  for (int32_t i = 0; i < 3; ++i) {
    CRVXDbMea::MeasurementStruct m;
    m.deviceType = 4;
    m.deviceKind = 'A';
    m.raw.BufferReset(30, 30);
    const uint8_t head[] = {'A',  1,    0, 0, 0x30, static_cast<uint8_t>(0x20 + i), 0x10, 0x14,
                            0x02, 0x24, 1, 0, 1};
    memcpy(m.raw.data, head, sizeof head);
    db.location.Clear();
    ASSERT_GT(db.MeasurementWrite(m), 0);
    if (i == 1) db.location.appBits |= kUserBitTransmission;
    ASSERT_GT(db.MeasurementAppend(path[3].ownChainId), 0);
    if (i == 2) {
      db.location.flags |= kRecordFlagRemoved;
      ASSERT_GT(db.RecordUpdate(db.location.recordId), 0);
    }
  }
  CRVXDbMea::PointStruct p;
  ASSERT_GT(db.PointGet(path[3].recordId, p), 0);
  p.relations[0] = 1;
  p.relations[1] = 0;
  p.relations[2] = 2;
  p.displayFlags.BufferReset(2, 2);
  p.displayFlags.data[0] = 3;
  p.displayFlags.data[1] = 1;
  ASSERT_GT(db.PointUpdate(path[3].recordId, p), 0);
  for (int32_t level = 0; level < 3; ++level) {
    CRVXDbMea::LocationStruct l;
    ASSERT_GT(db.LocationGet(path[level].recordId, l), 0);
    l.relations[0] = 1;
    l.relations[2] = 2;
    ASSERT_GT(db.LocationUpdate(path[level].recordId, l), 0);
  }
  ASSERT_EQ(db.DatabaseClose(), 1);
}

// With KD_TREE_FILES set (the file checks' script sets it), the bytes are kept there under the name for
// the independent record reader.
void FileKeep(const char* name, const std::string& bytes) {
  const char* folder = getenv("KD_TREE_FILES");
  if (!folder || !*folder) return;
  kdtest::BytesPut((std::string(folder) + "\\" + name).c_str(), bytes);
}

// The enabled state of the bar's button of the command.
bool ButtonEnabled(CUIWinToolbar* bar, int32_t id) {
  for (int32_t position = 0; position < bar->buttonCount; ++position) {
    CUIWinToolbar::structButton button;
    if (bar->ButtonGet(position, &button) > 0 && button.index == id - 1) {
      return !(button.state & eToolStateDisabled);
    }
  }
  return false;
}

// The enabled commands of the bar as bits.
uint32_t ButtonsEnabled(CUIWinToolbar* bar, const int32_t* ids, int32_t count) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ids[i] && ButtonEnabled(bar, ids[i])) bits |= 1u << ids[i];
  }
  return bits;
}

class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    ResourcesLink();
    for (const char* name : {kFirst, kSecond}) {
      ASSERT_EQ(SampleDatabaseWrite(name, g_SampleRoutes, g_SampleRouteCount), eSampleDone) << name;
    }
    MeasurementsAdd(kFirst);
    root = new CRVXComm();
    ASSERT_EQ(root->DatabaseAdd(kSecond, -1), eDatabaseAdded);
    app = new CTestComm(root, kFlags);
    root->AppSet(app);
    app->step = [this] { Step(); };
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
    menu = app->databases->meaPane->toolbar.get();
    routeMenu = app->databases->routePane->toolbar.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(routeMenu, nullptr);
  }
  void TearDown() override {
    if (app) app->step = [this] { answer.Step(app); };
    delete root;
    root = nullptr;
    app = nullptr;
  }
  // Plays the user: answers the deletion question and the application's questions.
  void Step() {
    CUIRecordRemove* dialog = CUIRecordRemove::Get();
    if (dialog && dialog->StateHas(eStateVisible)) {
      // Answered once per opening (the removal's progress runs the queue while the dialog is still up;
      // any press ends the question).
      if (dialog->mode == eRemoveNone) return;
      questions.push_back(dialog->edit->text.text ? dialog->edit->text.text : "");
      ButtonClick(dialog, dialog->ButtonIndexGet(static_cast<enumButton>(removeAnswer)));
      return;
    }
    answer.Step(app);
  }
  CUIMeaData* Tree() { return app->MeaTreeGet(); }
  // The item below database n's item along the child indexes (each parent expanded).
  void ItemAt(CUIMeaData* tree, uint16_t n, const std::vector<int32_t>& indexes,
              CUIMeaData::structItem& item) {
    TreeItemAt(tree, n, indexes, item);
  }
  std::string TextAt(CUIMeaData* tree, uint16_t n, const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    ItemAt(tree, n, indexes, item);
    return item.text.text ? item.text.text : "";
  }
  int32_t OverlayAt(CUIMeaData* tree, uint16_t n, const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    ItemAt(tree, n, indexes, item);
    return item.overlayImage;
  }
  void Select(CUIMeaData* tree, uint16_t n, const std::vector<int32_t>& indexes) {
    CUIMeaData::structItem item;
    ItemAt(tree, n, indexes, item);
    ASSERT_EQ(tree->ItemSelectedSet(&item, 1), 1);
    kdgui::MessagesPump();
  }
  std::string Information() { return InformationTake(app); }
  std::vector<structNode> MeaTreeOf(uint16_t n) {
    CRVXDbMea* db = root->DatabaseGet(n);
    EXPECT_TRUE(db->PropertyRead(0));
    return TreeOf(*db, db->location.ownChainId);
  }

  kdtest::CWorkDirTemp dir;
  CRVXComm* root = nullptr;
  CTestComm* app = nullptr;
  CUIMeaMenu* menu = nullptr;
  CUIRouteMenu* routeMenu = nullptr;
  structAnswer answer;
  int32_t removeAnswer = eNo;
  std::vector<std::string> questions;
};

TEST_F(ToolbarTest, BothBarsFollowTheNodeKind) {
  EXPECT_EQ(menu->buttonCount, 18);  // sixteen buttons and two separators
  struct Case {
    const char* what;
    std::vector<int32_t> path;
    int32_t kind, level;
  };
  const Case cases[] = {
      {"database", {}, eDataDatabase, eLevelNone},
      {"group", {0}, eDataLocation, eLevelGroup},
      {"point", {0, 0, 0}, eDataLocation, eLevelPoint},
      {"type", {0, 0, 0, 0}, eDataPoint, eLevelNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(Tree(), 0, c.path);
    Select(app->RouteTreeGet(), 0, c.path);
    structNodeState node;
    node.kind = c.kind;
    node.level = c.level;
    if (c.kind == eDataDatabase)
      node.restorePossible = Tree()->RestorePossible(0);  // a measurement came last
    EXPECT_EQ(ButtonsEnabled(menu, g_MeaButtons, 18), MeaCommandsEnabled(&node));
    const structNodeKey key{0, eTreeRoutes, 1};
    EXPECT_EQ(ButtonsEnabled(routeMenu, g_RouteButtons, 8), RouteCommandsEnabled(&key, c.kind, c.level, 0));
    kdgui::ScreenshotWindow(app->databases.get(), (std::string("Toolbars-") + c.what).c_str());
  }
  // Nothing is changed by looking: Save stays off, and the exit asks nothing.
  Select(Tree(), 0, {});
  EXPECT_FALSE(ButtonEnabled(menu, eMeaSave));
}

TEST_F(ToolbarTest, EveryButtonOfBothBarsLiesInsideItsPaneAndTheTreeBelowIt) {
  struct Bar {
    const char* what;
    CUIWinToolbar* bar;
    CUIWin* pane;
    CUIWin* tree;
  };
  const Bar bars[] = {
      {"measurements", menu, app->databases->meaPane.get(), Tree()},
      {"routes", routeMenu, app->databases->routePane.get(), app->RouteTreeGet()},
  };
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.what);
    HWND bar = WindowHandleGet(b.bar);
    RECT pane, tree, barRect;
    ASSERT_TRUE(GetWindowRect(WindowHandleGet(b.pane), &pane));
    ASSERT_TRUE(GetWindowRect(WindowHandleGet(b.tree), &tree));
    ASSERT_TRUE(GetWindowRect(bar, &barRect));
    for (int32_t i = 0; i < b.bar->buttonCount; ++i) {
      SCOPED_TRACE(i);
      RECT item;
      ASSERT_TRUE(SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
      MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&item), 2);
      EXPECT_GE(item.left, pane.left);
      EXPECT_LE(item.right, pane.right);
      EXPECT_GE(item.top, pane.top);
      EXPECT_LE(item.bottom, barRect.bottom);  // inside the bar, which the tree does not cover
    }
    EXPECT_GE(tree.top, barRect.bottom);
    EXPECT_LE(tree.bottom, pane.bottom);
  }
}

TEST_F(ToolbarTest, AMachineCopiedByCtrlCAndPastedIntoAnotherDatabase) {
  const std::string firstBefore = kdtest::BytesGet(kFirst);
  FileKeep("paste-first-before.db", firstBefore);
  FileKeep("paste-second-before.db", kdtest::BytesGet(kSecond));
  const std::vector<structNode> secondBefore = MeaTreeOf(1);
  // Ctrl+C on Plant A / Pump 1 of the first database: its item shows the copy mark.
  Select(Tree(), 0, {0, 0});
  KeyType(Tree(), 'C', true, false);
  ASSERT_EQ(root->copyBuffer.filled, 1);
  EXPECT_EQ(OverlayAt(Tree(), 0, {0, 0}), Tree()->pictures[eTreePicCopyMark]);
  // Onto a point of the second database it does not go; onto a type the message says why.
  Select(Tree(), 1, {0, 0, 0});
  EXPECT_FALSE(ButtonEnabled(menu, eMeaPaste));
  KeyType(Tree(), 'V', true, false);
  EXPECT_EQ(MeaTreeOf(1).size(), secondBefore.size());
  Select(Tree(), 1, {0, 0, 0, 0});
  KeyType(Tree(), 'V', true, false);
  EXPECT_EQ(Information(), "Copy with measurement type as destination is impossible!");
  // Ctrl+V on Plant B of the second database: the machine with its points and types, no measurement.
  Select(Tree(), 1, {1});
  EXPECT_TRUE(ButtonEnabled(menu, eMeaPaste));
  EXPECT_TRUE(ButtonEnabled(menu, eMeaPasteMeasurements));
  KeyType(Tree(), 'V', true, false);
  std::vector<structNode> after = MeaTreeOf(1);
  ASSERT_EQ(after.size(), secondBefore.size() + 7);  // machine, two points, four types
  EXPECT_EQ(KindCount(after, eDataMeasurement), 0);
  for (const structNode& n : after) {
    EXPECT_EQ(n.appBits & kUserBitTransmission, 0);
    EXPECT_EQ(n.relations[0] + n.relations[1] + n.relations[2], 0);
    EXPECT_EQ(n.displayFlags, "");
  }
  // With measurements onto Plant A of the second database: the two live ones, and Plant A's counters
  // grow by the machine's.
  Select(Tree(), 1, {0});
  ToolClick(menu, eMeaPasteMeasurements);
  after = MeaTreeOf(1);
  EXPECT_EQ(KindCount(after, eDataMeasurement), 2);
  for (const structNode& n : after) EXPECT_EQ(n.appBits & kUserBitTransmission, 0);
  const std::vector<CRecordLocation> plantA = PathGet(*root->DatabaseGet(1), 0, {0});
  CRVXDbMea::LocationStruct group;
  ASSERT_GT(root->DatabaseGet(1)->LocationGet(plantA[0].recordId, group), 0);
  EXPECT_EQ(group.relations[0], 1);
  EXPECT_EQ(group.relations[2], 2);
  // Save is offered on the changed database's node; the first database is as it was.
  Select(Tree(), 1, {});
  EXPECT_TRUE(ButtonEnabled(menu, eMeaSave));
  ToolClick(menu, eMeaSave);
  EXPECT_FALSE(ButtonEnabled(menu, eMeaSave));
  delete root;
  root = nullptr;
  app = nullptr;
  EXPECT_EQ(kdtest::BytesGet(kFirst), firstBefore);
  FileKeep("paste-first-after.db", kdtest::BytesGet(kFirst));
  FileKeep("paste-second-after.db", kdtest::BytesGet(kSecond));
  CRVXDbMea reread(kSecond);
  ASSERT_GT(reread.DatabaseOpenCheck(), 0);
  ASSERT_TRUE(reread.PropertyRead(0));
  EXPECT_EQ(KindCount(TreeOf(reread, reread.location.ownChainId), eDataMeasurement), 2);
  EXPECT_GT(reread.DatabaseClose(), 0);
}

TEST_F(ToolbarTest, ASecondCopyMovesTheMarkAndARouteTakesAMachineWithoutMeasurements) {
  Select(Tree(), 0, {0, 0});
  ToolClick(menu, eMeaCopy);
  Select(Tree(), 0, {0, 1});
  ToolClick(menu, eMeaCopy);
  EXPECT_NE(OverlayAt(Tree(), 0, {0, 0}), Tree()->pictures[eTreePicCopyMark]);
  EXPECT_EQ(OverlayAt(Tree(), 0, {0, 1}), Tree()->pictures[eTreePicCopyMark]);
  // Back to Pump 1 (which holds measurements), pasted onto the route group Plant B by its Ctrl+V.
  Select(Tree(), 0, {0, 0});
  KeyType(Tree(), 'C', true, false);
  CUIRouteData* route = app->RouteTreeGet();
  Select(route, 0, {1});
  EXPECT_TRUE(ButtonEnabled(routeMenu, eRoutePaste));
  CRVXDbMea* db = root->DatabaseGet(0);
  const std::vector<CRecordLocation> plantB = PathGet(*db, 1, {1});
  const size_t before = TreeOf(*db, plantB[0].ownChainId).size();
  KeyType(route, 'V', true, false);
  const std::vector<structNode> after = TreeOf(*db, plantB[0].ownChainId);
  EXPECT_EQ(after.size(), before + 7);
  EXPECT_EQ(KindCount(after, eDataMeasurement), 0);
  // Del on the route's new machine removes its records from the file, after the question.
  Select(route, 0, {1, 1});
  removeAnswer = eYes;
  KeyType(route, VK_DELETE, false, false, true);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Delete selected object with all dependent objects?");
  EXPECT_EQ(TreeOf(*db, plantB[0].ownChainId).size(), before);
  answer.button = eNo;
}

TEST_F(ToolbarTest, DeletingAMachineAskedFirstFlagsItsSubtreeAndLowersTheGroup) {
  CRVXDbMea* db = root->DatabaseGet(0);
  const std::vector<CRecordLocation> path = PathGet(*db, 0, {0, 0, 0, 0});
  // The pane's views let go of the type before anything is flagged.
  static int32_t typeLiveAtClear = -1;
  static CRVXDbMea* clearDb = nullptr;
  static int32_t clearTypeId = 0;
  clearDb = db;
  clearTypeId = path[3].recordId;
  static const structTreeViewsHooks hooks{[](CUIBenchApp*) {
                                            typeLiveAtClear =
                                                clearDb->RecordReadFound(clearTypeId, eSelectRecordId) > 0 &&
                                                !(clearDb->location.flags & kRecordFlagRemoved);
                                            return 1;
                                          },
                                          nullptr};
  const structTreeViewsHooks* previous = TreeViewsHooksSet(&hooks);
  Select(Tree(), 0, {0, 0, 0, 0});  // the type's view would be open now
  Select(Tree(), 0, {0, 0});
  const std::string bytes = kdtest::BytesGet(kFirst);
  // No changes nothing.
  removeAnswer = eNo;
  KeyType(Tree(), VK_DELETE, false, false, true);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(CUIRecordRemove::Get()->result, eRecordRemoveNothing);
  EXPECT_EQ(kdtest::BytesGet(kFirst), bytes);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 0);
  EXPECT_EQ(typeLiveAtClear, -1);
  // Yes: the machine, its points, types and measurements flagged removed, Plant A down by the machine's
  // counts, the item gone and its parent selected.
  removeAnswer = eYes;
  KeyType(Tree(), VK_DELETE, false, false, true);
  EXPECT_EQ(CUIRecordRemove::Get()->result, eRecordRemoveDone);
  EXPECT_EQ(typeLiveAtClear, 1);
  TreeViewsHooksSet(previous);
  std::vector<structNode> machine;
  TreeSee(*db, path[0].ownChainId, 0, machine);
  ASSERT_FALSE(machine.empty());
  EXPECT_EQ(machine[0].id, path[1].recordId);
  for (size_t i = 0; i < machine.size() && (i == 0 || machine[i].depth > 0); ++i) {
    EXPECT_NE(machine[i].flags & kRecordFlagRemoved, 0) << machine[i].id;
  }
  CRVXDbMea::LocationStruct group;
  ASSERT_GT(db->LocationGet(path[0].recordId, group), 0);
  EXPECT_EQ(group.relations[0], 0);
  EXPECT_EQ(group.relations[2], 0);
  CUIMeaData::structItem selected;
  ASSERT_EQ(Tree()->ItemSelectedGet(&selected), 1);
  EXPECT_EQ(Tree()->NodeKeyOf(&selected)->recordId, path[0].recordId);
  EXPECT_EQ(TextAt(Tree(), 0, {0, 0}), "Fan 2");
  answer.button = eNo;  // the changed database is not saved at exit
}

// A point below the alarmed machine deleted: the machine is selected and its caption built anew, and so
// are the captions of the locations above it, whose counters dropped by the point's share: Plant A's
// counts and its flag follow.
TEST_F(ToolbarTest, DeletingAPointRecaptionsTheLocationsAboveItsMachine) {
  CRVXDbMea* db = root->DatabaseGet(0);
  const std::vector<CRecordLocation> path = PathGet(*db, 0, {0, 0, 0, 0});
  Tree()->display &= ~static_cast<uint32_t>(eTreeNoCounters);
  Select(Tree(), 0, {0, 0, 0});
  CUIMeaData::structItem group;
  ItemAt(Tree(), 0, {0}, group);
  const int32_t alarmed = group.stateImage;
  removeAnswer = eYes;
  KeyType(Tree(), VK_DELETE, false, false, true);
  EXPECT_EQ(CUIRecordRemove::Get()->result, eRecordRemoveDone);
  CRVXDbMea::LocationStruct plant;
  ASSERT_GT(db->LocationGet(path[0].recordId, plant), 0);
  EXPECT_EQ(plant.relations[0], 0);
  EXPECT_EQ(plant.relations[2], 0);
  ItemAt(Tree(), 0, {0}, group);
  const std::string caption = group.text.text ? group.text.text : "";
  EXPECT_NE(caption.find("(0,0,0)"), std::string::npos) << caption;
  CUIMeaData::structItem machine;
  ItemAt(Tree(), 0, {0, 0}, machine);
  EXPECT_EQ(Tree()->NodeKeyOf(&machine)->recordId, path[1].recordId);
  EXPECT_NE(group.stateImage, alarmed);
  EXPECT_EQ(group.stateImage, machine.stateImage);  // both without alarm or warning now
  answer.button = eNo;
}

// The counters of the group above a deleted machine cannot be lowered: the deletion is refused and says
// so, every record of the machine is as it was (its removed flags cleared again), and so is the tree.
TEST_F(ToolbarTest, DeletingAMachineWhoseGroupCannotBeLoweredLeavesItsRecords) {
  // The database's object in the root's list replaced by one of the same file that refuses to write
  // Plant A.
  CRVXDbMea* old = root->DatabaseGet(0);
  ASSERT_EQ(old->DatabaseClose(), 1);
  measdbtest::CUpdateRefusedDb* db = new measdbtest::CUpdateRefusedDb(kFirst);
  old->ListInsertAfter(db);
  if (root->databases == old) root->databases = db;
  delete old;
  ASSERT_EQ(root->DatabaseGet(0), db);
  ASSERT_GT(db->DatabaseOpenCheck(), 0);
  const std::vector<CRecordLocation> path = PathGet(*db, 0, {0, 0, 0, 0});
  std::vector<structNode> before;
  TreeSee(*db, path[0].ownChainId, 0, before);
  ASSERT_FALSE(before.empty());
  db->refused = path[0].recordId;
  Select(Tree(), 0, {0, 0});
  removeAnswer = eYes;
  KeyType(Tree(), VK_DELETE, false, false, true);
  EXPECT_EQ(CUIRecordRemove::Get()->result, eRecordRemoveCountersFailed);
  EXPECT_NE(Information().find("could not be lowered"), std::string::npos);
  db->refused = -1;
  std::vector<structNode> after;
  TreeSee(*db, path[0].ownChainId, 0, after);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id) << i;
    EXPECT_EQ(after[i].flags, before[i].flags) << after[i].id;
  }
  CRVXDbMea::LocationStruct group;
  ASSERT_GT(db->LocationGet(path[0].recordId, group), 0);
  EXPECT_EQ(group.relations[0], 1);
  EXPECT_EQ(group.relations[2], 2);
  EXPECT_EQ(TextAt(Tree(), 0, {0, 0}).find("Pump 1"), 0u);
  answer.button = eNo;
}

TEST_F(ToolbarTest, TheTypeShownByThePaneStaysRemovedAfterTheNextSelection) {
  CRVXDbMea* db = root->DatabaseGet(0);
  const std::vector<CRecordLocation> path = PathGet(*db, 0, {0, 0, 0, 0});
  Select(Tree(), 0, {0, 0, 0, 0});
  ASSERT_EQ(app->measurements->nodeKey.recordId, path[3].recordId);
  removeAnswer = eYes;
  KeyType(Tree(), VK_DELETE, false, false, true);
  EXPECT_EQ(CUIRecordRemove::Get()->result, eRecordRemoveDone);
  // The pane shows the point now; another selection writes nothing back onto the removed type.
  EXPECT_EQ(app->measurements->nodeKey.recordId, path[2].recordId);
  Select(Tree(), 0, {0});
  Select(Tree(), 0, {1});
  ASSERT_GT(db->RecordReadFound(path[3].recordId, eSelectRecordId), 0);
  EXPECT_NE(db->location.flags & kRecordFlagRemoved, 0);
  CRVXDbMea::LocationStruct point;
  ASSERT_GT(db->LocationGet(path[2].recordId, point), 0);
  EXPECT_EQ(point.relations[2], 0);  // the type's measurements are off the point
  answer.button = eNo;
}

TEST_F(ToolbarTest, UpAndDownByTheShortcutsChangeTheChainOrder) {
  Select(Tree(), 0, {0, 1});
  KeyType(Tree(), VK_UP, true, true, true);
  EXPECT_EQ(TextAt(Tree(), 0, {0, 0}), "Fan 2");
  CUIMeaData::structItem selected;
  ASSERT_EQ(Tree()->ItemSelectedGet(&selected), 1);
  EXPECT_STREQ(selected.text.text, "Fan 2");
  KeyType(Tree(), VK_DOWN, true, true, true);
  EXPECT_EQ(TextAt(Tree(), 0, {0, 1}), "Fan 2");
  KeyType(Tree(), VK_UP, false, true, true);  // without Ctrl: the tree's own key
  EXPECT_EQ(TextAt(Tree(), 0, {0, 1}), "Fan 2");
  answer.button = eNo;
}

TEST_F(ToolbarTest, AddingAListedDatabaseIsRefusedAndRemovingOneRenumbers) {
  EXPECT_EQ(menu->DatabaseAddNamed(kSecond), eAddCommandRefused);
  EXPECT_NE(Information().find("is in the list already"), std::string::npos);
  for (uint16_t n = 0; n < 2; ++n) {
    ASSERT_NE(root->DatabaseGet(n), nullptr);
    EXPECT_NE(root->DatabaseGet(n)->file, nullptr) << n;
  }
  EXPECT_EQ(root->DatabaseGet(2), nullptr);
  // A third one joins both trees.
  ASSERT_EQ(SampleDatabaseWrite("Database\\Third.db", g_SampleRoutes, g_SampleRouteCount), eSampleDone);
  EXPECT_EQ(menu->DatabaseAddNamed("Database\\Third.db"), eAddCommandDone);
  CUIMeaData::structItem item;
  EXPECT_EQ(Tree()->RootItemFind(2, &item), 1);
  EXPECT_EQ(app->RouteTreeGet()->RootItemFind(2, &item), 1);
  // A node of the third copied, then the second removed by its button: the third is renumbered and
  // the buffer, whose index changed, is empty.
  Select(Tree(), 2, {0});
  ToolClick(menu, eMeaCopy);
  ASSERT_EQ(root->copyBuffer.filled, 1);
  Select(Tree(), 1, {});
  EXPECT_TRUE(ButtonEnabled(menu, eMeaDatabaseRemove));
  ToolClick(menu, eMeaDatabaseRemove);
  EXPECT_EQ(root->DatabaseGet(2), nullptr);
  EXPECT_EQ(root->copyBuffer.filled, 0);
  for (CUIMeaData* tree : {Tree(), static_cast<CUIMeaData*>(app->RouteTreeGet())}) {
    EXPECT_EQ(tree->RootItemFind(2, &item), 0);
    ASSERT_EQ(tree->RootItemFind(1, &item), 1);
    CStr caption(128);
    EXPECT_STREQ(tree->DatabaseCaptionGet(1, caption), "Database\\Third.db");
  }
  Select(Tree(), 0, {0});
  EXPECT_FALSE(ButtonEnabled(menu, eMeaPaste));
  EXPECT_EQ(TreePaste(app, Tree(), 0), ePasteNothing);
}

// A database closed and opened again in its place (as the restore of a transmission of a database on
// disk does) renumbers the items behind it twice: down at the close, up at the reopening, where 1
// becomes 2 while 2 becomes 3. Each key moves once: the expanded items below every database still name
// that database.
TEST_F(ToolbarTest, ADatabaseReopenedInItsPlaceMovesEachKeyOnce) {
  for (const char* name : {"Database\\Third.db", "Database\\Fourth.db"}) {
    ASSERT_EQ(SampleDatabaseWrite(name, g_SampleRoutes, g_SampleRouteCount), eSampleDone);
    ASSERT_EQ(menu->DatabaseAddNamed(name), eAddCommandDone) << name;
  }
  auto groupDatabase = [this](uint16_t n) {
    CUIMeaData::structItem group;
    ItemAt(Tree(), n, {0}, group);
    const structNodeKey* key = Tree()->NodeKeyOf(&group);
    return key ? static_cast<int32_t>(key->database) : -1;
  };
  for (uint16_t n = 0; n < 4; ++n) EXPECT_EQ(groupDatabase(n), n);
  ASSERT_EQ(Tree()->DatabaseClose(1, 0), eCloseDone);
  ASSERT_EQ(Tree()->DatabaseReopen(1), 1);
  for (uint16_t n = 0; n < 4; ++n) {
    CUIMeaData::structItem top;
    ASSERT_EQ(Tree()->RootItemFind(n, &top), 1) << n;
    CStr caption(128);
    EXPECT_STREQ(Tree()->DatabaseCaptionGet(n, caption), root->DatabaseGet(n)->databaseFile.FileNameGet())
        << n;
    EXPECT_EQ(groupDatabase(n), n);
  }
}

TEST_F(ToolbarTest, CtrlEOnADatabaseRenamesItInBothTrees) {
  FileKeep("rename-before.db", kdtest::BytesGet(kSecond));
  Select(Tree(), 1, {});
  KeyType(Tree(), 'E', true, false);
  CUIDatabasePropertiesDialog* dialog = CUIDatabasePropertiesDialog::Get();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->StateHas(eStateVisible));
  // The name typed into the cell's field, then Save.
  CUIDatabasePropertiesDialogData* table = dialog->table;
  ASSERT_EQ(table->CellEditBegin(eTablePartBody, 0, 1, nullptr), 1);
  ASSERT_NE(table->fieldEdit, nullptr);
  SetWindowTextA(WindowHandleGet(table->fieldEdit), "Plant north");
  kdgui::ScreenshotWindow(dialog, "Toolbars-database-name");
  ButtonClick(dialog, dialog->ButtonIndexGet(eSave));
  kdgui::MessagesPump();
  EXPECT_EQ(dialog->result, eNameWritten);
  EXPECT_FALSE(dialog->StateHas(eStateVisible));
  for (CUIMeaData* tree : {Tree(), static_cast<CUIMeaData*>(app->RouteTreeGet())}) {
    CUIMeaData::structItem item;
    ASSERT_EQ(tree->RootItemFind(1, &item), 1);
    EXPECT_STREQ(item.text.text, "Plant north");
  }
  // In the file: field 1 of both property records, under the same file name.
  Select(Tree(), 1, {});
  ToolClick(menu, eMeaSave);
  delete root;
  root = nullptr;
  app = nullptr;
  FileKeep("rename-after.db", kdtest::BytesGet(kSecond));
  CRVXDbMea reread(kSecond);
  ASSERT_GT(reread.DatabaseOpenCheck(), 0);
  for (int32_t n : {0, 1}) {
    ASSERT_TRUE(reread.PropertyRead(n));
    EXPECT_STREQ(reread.PropertyValueGet(), "Plant north") << n;
  }
  EXPECT_GT(reread.DatabaseClose(), 0);
}

TEST_F(ToolbarTest, TheLastTransmissionRemovedAndRestoredFromTheBar) {
  CRVXDbMea* db = root->DatabaseGet(0);
  Select(Tree(), 0, {});
  ASSERT_NE(Tree()->DatabaseCheck(Tree()->NodeKeySelectedGet(nullptr)), nullptr);
  Tree()->ToolbarStateRefresh();
  EXPECT_TRUE(ButtonEnabled(menu, eMeaTransmissionRemove));
  EXPECT_FALSE(ButtonEnabled(menu, eMeaTransmissionRestore));
  ToolClick(menu, eMeaTransmissionRemove);
  EXPECT_FALSE(ButtonEnabled(menu, eMeaTransmissionRemove));
  EXPECT_TRUE(ButtonEnabled(menu, eMeaTransmissionRestore));
  EXPECT_EQ(KindCount(MeaTreeOf(0), eDataMeasurement), 1);
  ToolClick(menu, eMeaTransmissionRestore);
  EXPECT_TRUE(ButtonEnabled(menu, eMeaTransmissionRemove));
  EXPECT_EQ(KindCount(MeaTreeOf(0), eDataMeasurement), 2);
  EXPECT_NE(db->file, nullptr);
  answer.button = eNo;
}

}  // namespace
