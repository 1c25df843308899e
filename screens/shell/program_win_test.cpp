// The program's application object under Wine, driven as a user's clicks arrive: the panes of each word
// of view flags, the databases opened at the first show (a damaged one with its repair question), the
// node keys after a database closes, and the screenshots of the main window.
#include <gtest/gtest.h>
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/manager/communication.h"
#include "domain/dataroot/config.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "domain/files/backup.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "screens/measurements/measurements.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/program_testutil.h"
#include "screens/transfer/commscreens.h"
#include "screens/transfer/commtables.h"
#include "tests/fault_fileos.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;

// A working folder with the program's pictures and sample databases, and the program built on a data
// root there.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    ResourcesLink();
  }
  void TearDown() override { Stop(); }

  // Writes the databases (the first is the data root's default, the others are added) and starts the
  // program with the view flags.
  void Start(uint32_t flags, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      ASSERT_EQ(SampleDatabaseWrite(name.c_str(), g_SampleRoutes, g_SampleRouteCount), eSampleDone) << name;
    }
    root = new CRVXComm();
    if (withManager) manager = CommunicationMake(*root);
    for (size_t i = 1; i < names.size(); ++i)
      ASSERT_EQ(root->DatabaseAdd(names[i].c_str(), -1), eDatabaseAdded);
    app = new CTestComm(root, flags);
    root->AppSet(app);
    app->step = [this] { answer.Step(app); };
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
  }
  void Stop() {
    if (app) app->step = [this] { answer.Step(app); };
    delete root;  // deletes the application object first
    root = nullptr;
    app = nullptr;
    manager.reset();
  }
  CUIMeaData* MeaTree() { return app->MeaTreeGet(); }

  kdtest::CWorkDirTemp dir;
  // Set before Start: the data root gets a communication manager, lent as the start-up unit does.
  bool withManager = false;
  std::unique_ptr<CRVXCommunication> manager;
  CRVXComm* root = nullptr;
  CTestComm* app = nullptr;
  structAnswer answer;
};

std::string R(const CIntRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(ProgramTest, PanesOfEachViewFlagWordInTheMainWindow) {
  struct Case {
    uint32_t flags;
    const char* screenshot;
  };
  const Case cases[] = {
      {0x509, "Program-0x509"}, {0x181, "Program-0x181"}, {0x2B, "Program-0x2B"}, {0x10B, "Program-0x10B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenshot);
    Start(c.flags, {"Database\\Routes.db"});
    CIntRect client;
    app->InnerRectGet(client);
    const int32_t w = client.Width();
    const int32_t h = client.Height();
    CUIDatabases* databases = app->databases.get();
    ASSERT_NE(databases, nullptr);
    // Every pane exists whatever the flags; the word decides who gets room.
    ASSERT_NE(app->measurements, nullptr);
    ASSERT_NE(app->communication, nullptr);
    const bool side = c.flags & (eViewMeasurements | eViewCommunication);
    EXPECT_EQ(databases->Width(), side ? w / 3 : w) << R(*databases);
    EXPECT_EQ(app->measurements->IsEmpty(), (c.flags & eViewMeasurements) ? 0 : 1) << R(*app->measurements);
    EXPECT_EQ(app->communication->IsEmpty(), (c.flags & eViewCommunication) ? 0 : 1)
        << R(*app->communication);
    if ((c.flags & eViewMeasurements) && (c.flags & eViewCommunication)) {
      // Half the height, raised to the measurements pane's least height while the communication pane
      // keeps its own.
      int32_t want = h / 2;
      const int32_t least = std::min(kMeasurementsPaneMinHeight, h - kCommunicationPaneMinHeight);
      if (want < least) want = least;
      EXPECT_EQ(app->measurements->Height(), want);
    }
    // The columns' panes share the height among the shown ones.
    const int32_t shown = ((c.flags & eViewMeaTree) ? 1 : 0) + ((c.flags & eViewRouteTree) ? 1 : 0) +
                          ((c.flags & eViewBearings) ? 1 : 0);
    CIntRect inner;
    databases->InnerRectGet(inner);
    const int32_t share = shown ? inner.Height() / shown : 0;
    EXPECT_EQ(databases->meaPane->Height(), (c.flags & eViewMeaTree) ? share : 0);
    EXPECT_EQ(databases->routePane->Height(), (c.flags & eViewRouteTree) ? share : 0);
    EXPECT_EQ(databases->bearings->Height(), (c.flags & eViewBearings) ? share : 0);
    // Both trees hold the database whether they have room or not.
    CUIMeaData::structItem item;
    EXPECT_EQ(MeaTree()->RootItemFind(0, &item), 1);
    EXPECT_EQ(app->RouteTreeGet()->RootItemFind(0, &item), 1);
    EXPECT_STREQ(item.text.text, "Database\\Routes.db");
    // "Read routes" only with 0x200.
    CUIWinButton* read = app->communication->routeScreen->ButtonGet(CUICommRoute::eButtonRouteRead);
    EXPECT_EQ(read->StateHas(eStateVisible), (c.flags & eViewRouteRead) ? 1 : 0);
    // The settings tables' columns fit their windows, measured on the screen's axis as a paint is.
    if (c.flags & eViewCommunication) {
      HDC screenDc = GetDC(nullptr);
      const structAxis axis{GetDeviceCaps(screenDc, HORZRES), GetDeviceCaps(screenDc, LOGPIXELSX)};
      ReleaseDC(nullptr, screenDc);
      CUIGrid* tables[] = {app->communication->meaScreen->data.get(),
                           app->communication->routeScreen->data.get()};
      for (CUIGrid* table : tables) {
        CUIWin* window = dynamic_cast<CUIWin*>(table);
        ASSERT_NE(window, nullptr);
        RECT tableClient{};
        ASSERT_TRUE(GetClientRect(WindowHandleGet(window), &tableClient));
        EXPECT_GT(tableClient.right, 0);
        EXPECT_LE(table->ColumnTotalGet(eUnitPixel, axis), tableClient.right) << R(*window);
      }
    }
    kdgui::ScreenshotWindow(app, c.screenshot);
    Stop();
  }
}

TEST_F(ProgramTest, ClosingTheMiddleOfThreeDatabasesRenumbersTheKeys) {
  Start(0x0B, {"Database\\Routes.db", "Database\\Second.db", "Database\\Third.db"});
  CUIMeaData* tree = MeaTree();
  CUIMeaData::structItem third;
  ASSERT_EQ(tree->RootItemFind(2, &third), 1);
  // The children of the third database, made before the close.
  ASSERT_EQ(tree->ItemExpand(&third), 1);
  CUIMeaData::structItem child;
  ASSERT_EQ(tree->ItemChildGet(&third, &child), 1);
  ASSERT_NE(tree->NodeKeyOf(&child), nullptr);
  EXPECT_EQ(tree->NodeKeyOf(&child)->database, 2);

  ASSERT_EQ(tree->DatabaseClose(1, 1), eCloseDone);
  ASSERT_EQ(root->DatabaseClose(1), 1);
  std::vector<std::string> captions;
  for (uint16_t n = 0; n < 3; ++n) {
    CUIMeaData::structItem item;
    if (tree->RootItemFind(n, &item) < 1) continue;
    captions.push_back(item.text.text);
    EXPECT_EQ(tree->NodeKeyOf(&item)->database, n);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Database\\Routes.db", "Database\\Third.db"}));
  // The child follows its database: it names the third database, now at position 1.
  ASSERT_EQ(tree->RootItemFind(1, &third), 1);
  ASSERT_EQ(tree->ItemChildGet(&third, &child), 1);
  EXPECT_EQ(tree->NodeKeyOf(&child)->database, 1);
  CRVXDbMea* db = nullptr;
  ASSERT_NE(tree->NodeItemRead(&child, nullptr, &db), nullptr);
  EXPECT_EQ(db, root->DatabaseGet(1));
  EXPECT_TRUE(answer.questions.empty());
}

// Damages a record of the database file in the middle (its magic).
void Damage(const std::string& name) {
  std::string bytes = kdtest::BytesGet(name);
  const size_t at = bytes.find("_KwDxXi_ReCoRd_", bytes.size() / 2);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = '#';
  kdtest::BytesPut(name, bytes);
}

// The text of the tree's first top item, as the control holds it ("" when none).
std::string TopItemText(CUIWinTree* tree) {
  HWND control = WindowHandleGet(tree);
  HTREEITEM first = TreeView_GetRoot(control);
  if (!first) return "";
  char text[256] = {};
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = first;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  return TreeView_GetItem(control, &item) ? text : "";
}

TEST_F(ProgramTest, ADamagedDatabaseAtStartAsksForTheRepair) {
  for (int32_t yes = 0; yes < 2; ++yes) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ASSERT_EQ(SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount), eSampleDone);
    Damage("Database\\Routes.db");
    const std::string damaged = kdtest::BytesGet("Database\\Routes.db");
    answer.button = yes ? eYes : eNo;
    answer.questions.clear();
    if (yes) answer.screenshot = "Program-repair-question";
    Start(kViewFlagsProgram, {});
    // One question for the file, whichever tree comes first; no progress left open behind the window.
    ASSERT_EQ(answer.questions.size(), 1u);
    EXPECT_EQ(answer.questions[0].find("Selected database has errors!"), 0u) << answer.questions[0];
    EXPECT_NE(answer.questions[0].find("Database\\Routes.db"), std::string::npos) << answer.questions[0];
    EXPECT_TRUE(!app->progressDialog || !app->progressDialog->StateHas(eStateVisible));
    // The tree shows the database, opened or not.
    const std::string shown = TopItemText(app->RouteTreeGet());
    EXPECT_EQ(shown, yes ? "Database\\Routes.db" : "Database\\Routes.db (not opened)");
    CUIMeaData::structItem item;
    if (yes) {
      EXPECT_TRUE(kdtest::Exists("Database\\Routes.db-fail"));
      EXPECT_EQ(kdtest::BytesGet("Database\\Routes.db-fail"), damaged);
      EXPECT_EQ(MeaTree()->RootItemFind(0, &item), 1);
      // The repair says what it kept and where the damaged file is.
      ASSERT_NE(app->informationDialog.get(), nullptr);
      EXPECT_TRUE(app->informationDialog->StateHas(eStateVisible));
      const std::string report = app->informationDialog->edit->text.text;
      EXPECT_NE(report.find("records were kept"), std::string::npos) << report;
      EXPECT_NE(report.find("Database\\Routes.db-fail"), std::string::npos) << report;
      kdgui::ScreenshotWindow(app, "Program-repaired");
    } else {
      kdgui::ScreenshotWindow(app, "Program-not-opened");
      EXPECT_EQ(MeaTree()->RootItemFind(0, &item), 0);
      EXPECT_FALSE(kdtest::Exists("Database\\Routes.db-fail"));
    }
    Stop();
    if (!yes) {
      // Answered No: the file is left byte for byte as it was.
      EXPECT_EQ(kdtest::BytesGet("Database\\Routes.db"), damaged);
    }
    std::filesystem::remove_all("Database");
  }
}

TEST_F(ProgramTest, ARepairThatDropsRecordsSaysSo) {
  ASSERT_EQ(SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount), eSampleDone);
  std::string bytes = kdtest::BytesGet("Database\\Routes.db");
  const int32_t records = RecordMagicCount(bytes);
  bytes.resize(bytes.size() / 2);  // cut in half
  kdtest::BytesPut("Database\\Routes.db", bytes);
  answer.button = eYes;
  Start(kViewFlagsProgram, {});
  ASSERT_EQ(answer.questions.size(), 1u);
  ASSERT_NE(app->informationDialog.get(), nullptr);
  const std::string report = app->informationDialog->edit->text.text;
  // Fewer records than the whole file held are kept, and the loss is said.
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_NE(db->file, nullptr);
  EXPECT_LT(db->StatGet()[CRVXDbMea::eStatAll], records);
  EXPECT_NE(report.find(std::to_string(db->StatGet()[CRVXDbMea::eStatAll]) + " records were kept"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(" of the damaged file "), std::string::npos) << report;
  EXPECT_EQ(report.find("Every record"), std::string::npos) << report;
  EXPECT_EQ(kdtest::BytesGet("Database\\Routes.db-fail"), bytes);
  kdgui::ScreenshotWindow(app->informationDialog.get(), "Program-repair-report");
  answer.button = eNo;
}

// The first measurement type of the sample (Plant A / Pump 1 / Drive end / velocity): its own chain.
int32_t FirstTypeChain(CRVXDbMea& db) {
  EXPECT_TRUE(db.PropertyRead(0));
  int32_t chain = db.location.ownChainId;
  for (int32_t depth = 0; depth < 4; ++depth) {
    CRecord work;
    CRecord::structChainScan scan;
    EXPECT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
    EXPECT_GT(db.ChainScanNextRecord(&scan), 0);
    chain = work.location.ownChainId;
    RecordReadBufferRelease(&scan);
  }
  return chain;
}

// Appends a model 613 velocity measurement as a transfer does: marked as the last transmission.
void TransmittedAdd(CRVXDbMea& db, int32_t chain) {
  CRVXDbMea::MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.raw.BufferReset(30, 30);
  const uint8_t head[] = {'A', 1, 0, 0, 0x30, 0x20, 0x10, 0x14, 0x02, 0x24, 1, 0, 1};
  memcpy(m.raw.data, head, sizeof head);
  db.location.Clear();
  ASSERT_GT(db.MeasurementWrite(m), 0);
  db.location.appBits |= kUserBitTransmission;
  ASSERT_GT(db.MeasurementAppend(chain), 0);
}

TEST_F(ProgramTest, TheLastTransmissionRemovedAndRestoredInMemory) {
  Start(0x0B, {"Database\\Routes.db"});
  CUIMeaData* tree = MeaTree();
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(tree->DatabaseBackup(0), 1);  // in memory: nothing to copy
  EXPECT_FALSE(kdtest::Exists("database\\routes.db.backup"));
  TransmittedAdd(*db, FirstTypeChain(*db));
  CUIMeaData::structItem top;
  ASSERT_EQ(tree->RootItemFind(0, &top), 1);
  ASSERT_NE(tree->DatabaseCheck(tree->NodeKeyOf(&top)), nullptr);
  EXPECT_EQ(tree->RestorePossible(0), 1);
  EXPECT_EQ(tree->RestoreUndoPossible(0), 0);
  // As the toolbar's buttons call them, each time with the database's item expanded before.
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(tree->ItemExpand(&top), 1);
    ASSERT_EQ(tree->DatabaseRestore(0), eRestoreDone);
    EXPECT_EQ(tree->RestorePossible(0), 0);
    EXPECT_EQ(tree->RestoreUndoPossible(0), 1);
    CUIMeaData::structItem child;
    EXPECT_EQ(tree->ItemChildGet(&top, &child), 0);  // collapsed: the next expansion reads again
    ASSERT_EQ(tree->ItemExpand(&top), 1);
    ASSERT_EQ(tree->DatabaseRestoreUndo(0), eRestoreDone);
    EXPECT_EQ(tree->RestorePossible(0), 1);
    EXPECT_EQ(tree->RestoreUndoPossible(0), 0);
    EXPECT_EQ(tree->ItemChildGet(&top, &child), 0);
  }
  answer.button = eNo;  // the changed database is not saved at exit
}

// The relation upkeep after a transfer reaches the measurements pane through the program's application
// object, as the transfer job calls it: the type the pane shows counts the measurement the transfer
// brought at once.
TEST_F(ProgramTest, TheUpkeepAfterATransferCountsInTheTypeThePaneShows) {
  Start(0x0B, {"Database\\Routes.db"});
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_NE(db, nullptr);
  const int32_t chain = FirstTypeChain(*db);
  ASSERT_GT(db->RecordReadFound(chain, eSelectOwnChainId), 0);
  structRecordKey key;
  key.database = 0;
  key.kind = eDataPoint;
  key.recordId = db->location.recordId;
  CMeasurements* series = app->measurements ? app->measurements->series.get() : nullptr;
  ASSERT_NE(series, nullptr);
  ASSERT_GE(series->Load(&key), 0);
  const int32_t before = series->type.relations[2];
  TransmittedAdd(*db, chain);
  db->TransmissionChainsClear();
  ASSERT_GT(db->TransmissionChainAdd(chain), 0);
  EXPECT_EQ(TransmissionRelationsUpdate(*db, root->AppGet()), 1);
  EXPECT_EQ(series->type.relations[2], before + 1);
  answer.button = eNo;  // the changed database is not saved at exit
}

// The measurement kinds ask the program for the kind object of the measurement the pane shows: its
// selected input decides for every copy of the kind (the views' own), and without a pane object their own.
TEST_F(ProgramTest, TheKindsFindThePanesCurrentKindObject) {
  Start(0x0B, {"Database\\Routes.db"});
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_NE(db, nullptr);
  const int32_t chain = FirstTypeChain(*db);
  TransmittedAdd(*db, chain);
  ASSERT_GT(db->RecordReadFound(chain, eSelectOwnChainId), 0);
  structRecordKey key;
  key.database = 0;
  key.kind = eDataPoint;
  key.recordId = db->location.recordId;
  CMeasurements* series = app->measurements ? app->measurements->series.get() : nullptr;
  ASSERT_NE(series, nullptr);
  ASSERT_GT(series->Load(&key), 0);
  CRVXMea* shown = series->kindCache->MeaGet(&series->mea, series->type.typeCode);
  ASSERT_NE(shown, nullptr);
  CRVXMea* made = nullptr;
  ASSERT_EQ(CRVXMea::MeaCreate(&series->mea, &made, series->type.typeCode), kMeaCreated);
  std::unique_ptr<CRVXMea> copy(made);
  copy->selectedItem = 0;
  shown->selectedItem = 1;
  EXPECT_EQ(PaneSelectedItemGet(copy.get()), 1);
  shown->selectedItem = 0;
  copy->selectedItem = 1;
  EXPECT_EQ(PaneSelectedItemGet(copy.get()), 0);
  series->kindCache->Clear();  // nothing cached: the asking object's own
  EXPECT_EQ(PaneSelectedItemGet(copy.get()), 1);
  answer.button = eNo;  // the changed database is not saved at exit
}

TEST_F(ProgramTest, OnDiskTheBackupAndTheUndoFileAlternate) {
  Start(0x0B, {"Database\\Routes.db"});
  CUIMeaData* tree = MeaTree();
  const std::string name = "Database\\Routes.db";
  const std::string backup = "database\\routes.db.backup";
  const std::string undo = "database\\routes.db.backupundo";
  // With its file closed the database is on disk.
  ASSERT_EQ(tree->DatabaseClose(0, 1), eCloseDone);
  const std::string before = kdtest::BytesGet(name);
  EXPECT_EQ(tree->DatabaseBackup(0), 1);
  EXPECT_EQ(kdtest::BytesGet(backup), before);
  {
    CRVXDbMea writer(name.c_str());
    ASSERT_GT(writer.DatabaseOpenCheck(), 0);
    TransmittedAdd(writer, FirstTypeChain(writer));
    ASSERT_EQ(writer.DatabaseClose(), 1);
  }
  const std::string after = kdtest::BytesGet(name);
  ASSERT_NE(after, before);
  EXPECT_EQ(tree->RestorePossible(0), 1);
  EXPECT_EQ(tree->RestoreUndoPossible(0), -1);

  ASSERT_EQ(tree->DatabaseRestore(0), eRestoreDone);
  EXPECT_EQ(kdtest::BytesGet(name), before);
  EXPECT_EQ(kdtest::BytesGet(undo), after);
  EXPECT_FALSE(kdtest::Exists(backup));
  CUIMeaData::structItem top;
  EXPECT_EQ(tree->RootItemFind(0, &top), 1);  // opened again

  ASSERT_EQ(tree->DatabaseClose(0, 1), eCloseDone);
  EXPECT_EQ(tree->RestorePossible(0), -1);
  EXPECT_EQ(tree->RestoreUndoPossible(0), 1);
  ASSERT_EQ(tree->DatabaseRestoreUndo(0), eRestoreDone);
  EXPECT_EQ(kdtest::BytesGet(name), after);
  EXPECT_EQ(kdtest::BytesGet(backup), before);
  EXPECT_FALSE(kdtest::Exists(undo));
  EXPECT_EQ(tree->RootItemFind(0, &top), 1);
}

// A database whose file could not be opened again after a save is no longer in memory: a restore must
// close it first, and a close that fails stops the restore with both files as they were.
TEST_F(ProgramTest, ARestoreWhoseCloseFailsLeavesBothFiles) {
  Start(0x0B, {"Database\\Routes.db"});
  CUIMeaData* tree = MeaTree();
  CRVXDbMea* db = root->DatabaseGet(0);
  const std::string name = "Database\\Routes.db";
  const std::string backup = "database\\routes.db.backup";
  kdtest::BytesPut(backup, "the backup of an earlier transfer");
  int32_t opens = 0;
  {
    CFileOSFault count;
    count.Arm(CFileOSFault::eFaultOpen, 0);
    TransmittedAdd(*db, FirstTypeChain(*db));
    ASSERT_GE(tree->DatabaseSave(0), 1);
    opens = count.Count(CFileOSFault::eFaultOpen);
  }
  ASSERT_GT(opens, 0);
  TransmittedAdd(*db, FirstTypeChain(*db));
  {
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultOpen, opens);  // the file written, its reopen fails
    (void)tree->DatabaseSave(0);  // what follows checks what the failed reopen left
    ASSERT_EQ(fault.FiredIs(), 1);
  }
  ASSERT_NE(db->file, nullptr);
  ASSERT_EQ(DatabaseInMemory(*db), 0);
  const std::string before = kdtest::BytesGet(name);
  EXPECT_EQ(tree->DatabaseRestore(0), eRestoreCloseFailed);
  EXPECT_EQ(kdtest::BytesGet(name), before);
  EXPECT_EQ(kdtest::BytesGet(backup), "the backup of an earlier transfer");
  answer.button = eNo;
}

TEST_F(ProgramTest, AChangedDatabaseThatCannotBeWrittenAtTheCloseIsSaid) {
  struct Case {
    const char* what;
    std::vector<int32_t> answers;  // "Save changes to:", then the failure's "Try again?"
    bool written;
  };
  const Case cases[] = {
      {"tried again", {eYes, eYes}, true},
      {"kept as it was", {eYes, eNo}, false},
      {"not saved", {eNo}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(0x0B, {"Database\\Routes.db"});
    CRVXDbMea* db = root->DatabaseGet(0);
    ASSERT_EQ(MeaTree()->DatabaseBackup(0), 1);
    kdtest::BytesPut("database\\routes.db.backup", "the backup of an earlier transfer");
    const std::string before = kdtest::BytesGet("Database\\Routes.db");
    TransmittedAdd(*db, FirstTypeChain(*db));
    answer.questions.clear();
    answer.buttons = c.answers;
    // The main window is closed, as the user's exit does: the databases are closed with it.
    HWND window = WindowHandleGet(app);
    ASSERT_NE(window, nullptr);
    {
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultReplace, 1);  // the first write-back cannot take the file's place
      SendMessageA(window, WM_CLOSE, 0, 0);
      kdgui::MessagesPump();
    }
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(answer.questions.size(), c.answers.size());
    EXPECT_EQ(answer.questions[0].find("Save changes to:"), 0u);
    if (c.answers.size() > 1) {
      EXPECT_NE(answer.questions[1].find("could not be written"), std::string::npos) << answer.questions[1];
      EXPECT_NE(answer.questions[1].find("Database\\Routes.db"), std::string::npos);
    }
    EXPECT_EQ(kdtest::BytesGet("Database\\Routes.db") != before, c.written);
    EXPECT_EQ(kdtest::BytesGet("database\\routes.db.backup"), "the backup of an earlier transfer");
    Stop();
    EXPECT_EQ(kdtest::BytesGet("Database\\Routes.db") != before, c.written);
    std::filesystem::remove_all("Database");
  }
}

// "Read measurements" follows the read mode with no usable target in the measurement tree: a read into
// a file (mode 2, whose table hides the target row) needs none, a read into the tree does.
TEST_F(ProgramTest, ReadMeasurementsIsEnabledIntoAFileWithoutATarget) {
  withManager = true;
  Start(kViewFlagsProgram & ~eViewReadToFile, {"Database\\Routes.db"});
  ASSERT_NE(root->communication, nullptr);
  MeaTree()->ItemSelectedSet(nullptr, 0);
  CUICommMea* screen = app->communication->meaScreen.get();
  HWND table = WindowHandleGet(dynamic_cast<CUIWin*>(screen->data.get()));
  ASSERT_NE(table, nullptr);
  const auto enabledIn = [&](int32_t mode) {
    root->communication->readMode = mode;
    InvalidateRect(table, nullptr, TRUE);
    UpdateWindow(table);
    kdgui::MessagesPump();
    return IsWindowEnabled(WindowHandleGet(screen->ButtonGet(0))) != FALSE;
  };
  EXPECT_TRUE(enabledIn(eReadToFile));
  kdgui::ScreenshotWindow(app, "Program-read-into-a-file");
  EXPECT_FALSE(enabledIn(eReadToDatabase));
  EXPECT_TRUE(enabledIn(eReadToFile));
  Stop();
}

// The enabled state of the route toolbar's button of the command.
bool RouteButtonEnabled(CUIRouteMenu* menu, int32_t id) {
  for (int32_t position = 0; position < menu->buttonCount; ++position) {
    CUIWinToolbar::structButton button;
    if (menu->ButtonGet(position, &button) > 0 && button.index == id - 1) {
      return !(button.state & eToolStateDisabled);
    }
  }
  return false;
}

TEST_F(ProgramTest, TheRouteToolbarFollowsTheSelectionAndMovesAMachine) {
  Start(0x1B, {"Database\\Routes.db"});
  CUIRouteData* tree = app->RouteTreeGet();
  CUIRouteMenu* menu = app->databases->routePane->toolbar.get();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->buttonCount, 8);
  CUIMeaData::structItem top, group, machine, second;
  ASSERT_EQ(tree->RootItemFind(0, &top), 1);
  ASSERT_EQ(tree->ItemExpand(&top), 1);
  ASSERT_EQ(tree->ItemChildGet(&top, &group), 1);
  EXPECT_STREQ(group.text.text, "Plant A");
  ASSERT_EQ(tree->ItemExpand(&group), 1);
  ASSERT_EQ(tree->ItemChildGet(&group, &machine), 1);
  ASSERT_EQ(tree->ItemNextGet(&machine, &second), 1);
  EXPECT_STREQ(second.text.text, "Fan 2");

  ASSERT_EQ(tree->ItemSelectedSet(&top, 1), 1);
  kdgui::MessagesPump();
  EXPECT_TRUE(RouteButtonEnabled(menu, eRouteGroupInsert));
  EXPECT_FALSE(RouteButtonEnabled(menu, eRouteUp));
  EXPECT_FALSE(RouteButtonEnabled(menu, eRouteCopy));

  ASSERT_EQ(tree->ItemSelectedSet(&second, 1), 1);
  kdgui::MessagesPump();
  for (int32_t id : {eRouteGroupInsert, eRouteEdit, eRouteCopy, eRouteUp, eRouteDown, eRouteDelete}) {
    EXPECT_TRUE(RouteButtonEnabled(menu, id)) << id;
  }
  EXPECT_FALSE(RouteButtonEnabled(menu, eRouteTypeInsert));
  kdgui::ScreenshotWindow(app, "Program-route-toolbar");

  // The click of "Move selected route element up", as the bar reports it.
  CUIWinToolbar::structActionItem click;
  click.source = menu;
  click.code = eActionToolClick;
  click.index = eRouteUp - 1;
  EXPECT_EQ(menu->ActionItemClicked(&click), 1);
  kdgui::MessagesPump();
  CUIMeaData::structItem selected, first;
  ASSERT_EQ(tree->ItemSelectedGet(&selected), 1);
  EXPECT_STREQ(selected.text.text, "Fan 2");
  ASSERT_EQ(tree->ItemChildGet(&group, &first), 1);
  EXPECT_STREQ(first.text.text, "Fan 2");
  // The move is in the database: a tree built anew shows the same order.
  CUIMeaData::structItem reread;
  ASSERT_EQ(tree->ItemReload(&group, 1), eReloadDone);
  ASSERT_EQ(tree->ItemChildGet(&group, &reread), 1);
  EXPECT_STREQ(reread.text.text, "Fan 2");
  answer.button = eNo;
}

TEST_F(ProgramTest, EverySampleGroupOpensAndShowsItsPathWhenSelected) {
  Start(kViewFlagsProgram, {"Database\\Routes.db"});
  CUIRouteData* tree = app->RouteTreeGet();
  CUICommRoute* screen = app->communication->routeScreen.get();
  CUIMeaData::structItem top, group;
  ASSERT_EQ(tree->RootItemFind(0, &top), 1);
  ASSERT_EQ(tree->ItemExpand(&top), 1);
  ASSERT_EQ(tree->ItemChildGet(&top, &group), 1);
  std::vector<std::string> names;
  for (;;) {
    const std::string name = group.text.text;
    SCOPED_TRACE(name);
    names.push_back(name);
    // The group opens: its machines come.
    ASSERT_EQ(tree->ItemExpand(&group), 1);
    CUIMeaData::structItem machine;
    EXPECT_EQ(tree->ItemChildGet(&group, &machine), 1);
    ASSERT_EQ(tree->ItemSelectedSet(&group, 1), 1);
    kdgui::MessagesPump();
    UpdateWindow(WindowHandleGet(screen->data.get()));
    kdgui::MessagesPump();
    // The route screen names the group and offers its transfer.
    CStr path(256);
    const std::string shown = screen->data->ValueTextGet(eRouteRowLocation, path);
    EXPECT_EQ(shown.find("db://"), 0u) << shown;
    EXPECT_EQ(shown.size() >= name.size() + 1 ? shown.substr(shown.size() - name.size() - 1) : shown,
              "/" + name);
    EXPECT_TRUE(IsWindowEnabled(WindowHandleGet(screen->ButtonGet(CUICommRoute::eButtonRouteWrite))));
    kdgui::ScreenshotWindow(app, ("Program-group-" + name).c_str());
    CUIMeaData::structItem next;
    if (tree->ItemNextGet(&group, &next) < 1) break;
    CTreeItem::Copy(group, next);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Plant A", "Plant B"}));
  // The database node offers the routes of every group.
  ASSERT_EQ(tree->ItemSelectedSet(&top, 1), 1);
  kdgui::MessagesPump();
  UpdateWindow(WindowHandleGet(screen->data.get()));
  kdgui::MessagesPump();
  CStr path(256);
  EXPECT_STREQ(screen->data->ValueTextGet(eRouteRowLocation, path), "db://Database\\Routes.db");
  EXPECT_TRUE(IsWindowEnabled(WindowHandleGet(screen->ButtonGet(CUICommRoute::eButtonRouteWrite))));
}

// A job that stands for a running transfer: it does nothing.
int IdleJobNothing(void*) {
  return 1;
}

TEST_F(ProgramTest, TheCloseIsRefusedWhileATransferJobRuns) {
  Start(kViewFlagsProgram, {"Database\\Routes.db"});
  HWND window = WindowHandleGet(app);
  ASSERT_NE(window, nullptr);
  app->IdleJobGet()->function = IdleJobNothing;
  SendMessageA(window, WM_CLOSE, 0, 0);
  kdgui::MessagesPump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_NE(root->DatabaseGet(0)->file, nullptr);  // the databases stay open for the job
  ASSERT_NE(app->informationDialog.get(), nullptr);
  EXPECT_TRUE(app->informationDialog->StateHas(eStateVisible));
  EXPECT_NE(std::string(app->informationDialog->edit->text.text).find("A data transfer is running."),
            std::string::npos);
  kdgui::ScreenshotWindow(app, "Program-close-refused");
  // Once the job has ended the close goes through.
  app->IdleJobGet()->function = nullptr;
  SendMessageA(window, WM_CLOSE, 0, 0);
  kdgui::MessagesPump();
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace

namespace {

// A press, moves and a release of the left button at client points of the main window, as a drag
// arrives; the moves go to the main window as the mouse is held.
void Drag(HWND window, int x0, int y0, int x1, int y1) {
  kdgui::MouseSend(window, WM_MOUSEMOVE, x0, y0);
  kdgui::MouseSend(window, WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
  kdgui::MouseSend(window, WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2, MK_LBUTTON);
  kdgui::MouseSend(window, WM_MOUSEMOVE, x1, y1, MK_LBUTTON);
  kdgui::MouseSend(window, WM_LBUTTONUP, x1, y1);
  kdgui::MessagesPump();
}

void DoubleClick(HWND window, int x, int y) {
  kdgui::MouseSend(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  kdgui::MouseSend(window, WM_LBUTTONUP, x, y);
  kdgui::MouseSend(window, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  kdgui::MouseSend(window, WM_LBUTTONUP, x, y);
  kdgui::MessagesPump();
}

}  // namespace

// The main window opens on most of the monitor's work area, never larger, and at the last close's
// place at the next start.
TEST_F(ProgramTest, TheMainWindowOpensOnTheWorkArea) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  Start(0x3FF, {"Database\\Routes.db"});
  RECT box{};
  ASSERT_TRUE(GetWindowRect(WindowHandleGet(app), &box));
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  EXPECT_LE(box.right - box.left, workWidth);
  EXPECT_LE(box.bottom - box.top, workHeight);
  EXPECT_GE(box.right - box.left, workWidth * 8 / 10);
  EXPECT_GE(box.bottom - box.top, workHeight * 8 / 10);
  EXPECT_GE(box.left, work.left);
  EXPECT_GE(box.top, work.top);
  EXPECT_LE(box.right, work.right);
  EXPECT_LE(box.bottom, work.bottom);
  kdgui::ScreenshotWindow(app, "Program-opening-size");
  // Moved and made smaller (above the client's least size), closed, started again: there again.
  ASSERT_TRUE(SetWindowPos(WindowHandleGet(app), nullptr, work.left + 40, work.top + 30, 1100, 800,
                           SWP_NOZORDER | SWP_NOACTIVATE));
  kdgui::MessagesPump();
  root->AppSet(nullptr);  // deletes the application object
  app = nullptr;
  EXPECT_STREQ(root->layoutSettings[eLayoutMainWindow].text,
               (std::to_string(work.left + 40) + " " + std::to_string(work.top + 30) + " " +
                std::to_string(work.left + 1139) + " " + std::to_string(work.top + 829) + " 0")
                   .c_str());
  app = new CTestComm(root, 0x3FF);
  root->AppSet(app);
  ASSERT_GT(app->ApplicationInit(), 0);
  kdgui::MessagesPump();
  ASSERT_TRUE(GetWindowRect(WindowHandleGet(app), &box));
  EXPECT_EQ(box.left, work.left + 40);
  EXPECT_EQ(box.top, work.top + 30);
  EXPECT_EQ(box.right - box.left, 1100);
  EXPECT_EQ(box.bottom - box.top, 800);
  // Maximised at the close: maximised at the next start, with the place it had before kept for the restore.
  ShowWindow(WindowHandleGet(app), SW_MAXIMIZE);
  kdgui::MessagesPump();
  root->AppSet(nullptr);  // deletes the application object
  app = new CTestComm(root, 0x3FF);
  root->AppSet(app);
  ASSERT_GT(app->ApplicationInit(), 0);
  kdgui::MessagesPump();
  EXPECT_TRUE(IsZoomed(WindowHandleGet(app)));
  ShowWindow(WindowHandleGet(app), SW_RESTORE);
  kdgui::MessagesPump();
  ASSERT_TRUE(GetWindowRect(WindowHandleGet(app), &box));
  EXPECT_EQ(box.left, work.left + 40);
  EXPECT_EQ(box.right - box.left, 1100);
  // A remembered place larger than the screen is cut to it; a bad line gives the default.
  for (const char* line : {"-500 -500 5000 4000 0", "nonsense"}) {
    SCOPED_TRACE(line);
    root->AppSet(nullptr);  // deletes the application object
    root->layoutSettings[eLayoutMainWindow].TextSet(line);
    app = new CTestComm(root, 0x3FF);
    root->AppSet(app);
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
    ASSERT_TRUE(GetWindowRect(WindowHandleGet(app), &box));
    EXPECT_LE(box.right - box.left, workWidth);
    EXPECT_LE(box.bottom - box.top, workHeight);
    EXPECT_GE(box.left, work.left);
    EXPECT_GE(box.top, work.top);
  }
}

// In the client the user drags the splitter right of the databases column and the one below the
// measurements pane; a double click gives the measurements pane the whole height and a second one
// gives it back; the positions come back at the next start through the configuration file.
TEST_F(ProgramTest, TheClientsSplittersAreDraggedDoubleClickedAndKept) {
  Start(0x3FF, {"Database\\Routes.db"});
  HWND window = WindowHandleGet(app);
  CIntRect client;
  app->ClientRectGet(client);
  CUIDatabases* databases = app->databases.get();
  CUIMeasurements* measurements = app->measurements.get();
  CUICommunication* communication = app->communication.get();
  ASSERT_NE(databases, nullptr);
  ASSERT_NE(measurements, nullptr);
  ASSERT_NE(communication, nullptr);
  kdgui::ScreenshotWindow(app, "Program-splitters-default");
  // The databases' bar: right of the column.
  const int barX = databases->right + 1 - client.left + 2;
  const int midY = (client.Height()) / 2;
  const int oldWidth = databases->Width();
  Drag(window, barX, midY, barX + 100, midY);
  EXPECT_EQ(databases->Width(), oldWidth + 100) << R(*databases);
  EXPECT_EQ(measurements->left, databases->right + 1 + kSplitterBarSize) << R(*measurements);
  EXPECT_EQ(communication->left, measurements->left);
  // The measurements' bar: below the pane, dragged 150 pixels up.
  const int oldHeight = measurements->Height();
  const int barY = measurements->bottom + 1 - client.top + 2;
  const int midX = measurements->left - client.left + measurements->Width() / 2;
  Drag(window, midX, barY, midX, barY - 150);
  EXPECT_EQ(measurements->Height(), oldHeight - 150) << R(*measurements);
  EXPECT_EQ(communication->top, measurements->bottom + 1 + kSplitterBarSize) << R(*communication);
  EXPECT_EQ(communication->bottom, client.bottom);
  kdgui::ScreenshotWindow(app, "Program-splitters-dragged");
  // A press beside the bars moves nothing.
  Drag(window, midX, 5, midX, 200);
  EXPECT_EQ(measurements->Height(), oldHeight - 150);
  // Down as far as it goes: the data transfer pane keeps the height of its screens; and back.
  Drag(window, midX, barY - 150, midX, client.Height() + 100);
  EXPECT_EQ(communication->Height(), kCommunicationPaneMinHeight) << R(*communication);
  Drag(window, midX, measurements->bottom + 1 - client.top + 2, midX, barY - 150);
  EXPECT_EQ(measurements->Height(), oldHeight - 150);
  // Double click: the measurements pane all the height of the right side, the transfer pane none.
  const int dragged = measurements->Height();
  DoubleClick(window, midX, measurements->bottom + 1 - client.top + 2);
  EXPECT_EQ(measurements->Height(), client.Height() - kSplitterBarSize) << R(*measurements);
  EXPECT_EQ(communication->Height(), 0) << R(*communication);
  kdgui::ScreenshotWindow(app, "Program-splitters-whole-height");
  DoubleClick(window, midX, measurements->bottom + 1 - client.top + 2);
  EXPECT_EQ(measurements->Height(), dragged);
  const int keptWidth = databases->Width();
  // Kept through the configuration file: written at the close, read at the next start.
  root->AppSet(nullptr);  // deletes the application object
  app = nullptr;
  ASSERT_EQ(root->ConfigWrite(), eConfigWriteAll);
  for (CStr& line : root->layoutSettings) line.TextSet("");
  ASSERT_EQ(root->ConfigRead(), eConfigReadAll);
  EXPECT_STREQ(root->layoutSettings[eLayoutMeasurementsSplit].text, (std::to_string(dragged) + " 0").c_str());
  app = new CTestComm(root, 0x3FF);
  root->AppSet(app);
  ASSERT_GT(app->ApplicationInit(), 0);
  kdgui::MessagesPump();
  EXPECT_EQ(app->databases->Width(), keptWidth);
  EXPECT_EQ(app->measurements->Height(), dragged);
  kdgui::ScreenshotWindow(app, "Program-splitters-restarted");
}

// The program's own flags keep their layout: no splitter, nothing moves on a drag.
TEST_F(ProgramTest, TheProgramsLayoutHasNoSplitter) {
  Start(0x509, {"Database\\Routes.db"});
  CIntRect client;
  app->ClientRectGet(client);
  const int w = app->databases->Width();
  const int barX = app->databases->right + 1 - client.left;
  Drag(WindowHandleGet(app), barX, 100, barX + 100, 100);
  EXPECT_EQ(app->databases->Width(), w);
  EXPECT_EQ(app->communication->left, app->databases->right + 1);
}
