// The transfer screens of the program against the collector simulator on a COM port linked to a
// pseudo-terminal (device/testutil/serialpty_fixture.sh runs each case against a fresh simulator, with the
// cases of transfer_cases.sh): the buttons pressed as a user presses them start the communication manager's
// jobs through the screens' host, and what the collector holds afterwards is what the route tree showed.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/manager/communication.h"
#include "device/model613/commd613.h"
#include "device/testutil/serialpty_testutil.h"
#include "domain/dataroot/dataroot.h"
#include "screens/shell/databases.h"
#include "screens/testutil/program_testutil.h"
#include "screens/transfer/commhost.h"
#include "screens/transfer/commscreens.h"
#include "screens/transfer/commtables.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;

std::string TextOf(const CStr& text) {
  return text.text ? text.text : "";
}

// The program (view flags 0x509 unless told) on a sample route database, its manager made and lent to
// the data root as the start-up unit does, set to the case's COM port.
class TransferScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    port = serialpty::PortNumberGet();
    ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
    ASSERT_TRUE(kdgui::HarnessStart());
    std::error_code error;
    std::filesystem::create_directory_symlink(kdgui::SourcePath("Resources"), "Resources", error);
    if (error)
      std::filesystem::copy(kdgui::SourcePath("Resources"), "Resources",
                            std::filesystem::copy_options::recursive, error);
  }
  void TearDown() override {
    if (app) app->step = [this] { answer.Step(app); };
    delete root;  // deletes the application object first
    root = nullptr;
    app = nullptr;
    owned.reset();  // the manager after the application object
  }
  void Start(const structSampleNode* nodes, int32_t count, uint32_t flags = kViewFlagsProgram) {
    ASSERT_EQ(SampleDatabaseWrite("Database\\Routes.db", nodes, count), eSampleDone);
    root = new CRVXComm();
    owned = CommunicationMake(*root);
    ASSERT_NE(root->communication, nullptr);
    manager = root->communication;
    manager->SettingSet(eSettingMeaPort, port);
    manager->SettingSet(eSettingRoutePort, port);
    app = new CTestComm(root, flags);
    root->AppSet(app);
    app->step = [this] { answer.Step(app); };
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
  }
  // The screenshot's name, marked when the trees are read meanwhile.
  std::string Shot(const char* name) const { return std::string(name) + (readers ? "-trees-read" : ""); }
  void RouteWriteRun();
  void MeaReadRun();
  // Selects the first group of the route tree ("Plant A").
  void RouteGroupSelect() {
    CUIRouteData* tree = app->RouteTreeGet();
    CUIMeaData::structItem top, group;
    ASSERT_EQ(tree->RootItemFind(0, &top), 1);
    ASSERT_EQ(tree->ItemExpand(&top), 1);
    ASSERT_EQ(tree->ItemChildGet(&top, &group), 1);
    ASSERT_EQ(tree->ItemSelectedSet(&group, 1), 1);
    kdgui::MessagesPump();
  }
  // Selects the database item of the measurement tree (into top).
  void MeaDatabaseSelect(CUIMeaData::structItem& top) {
    CUIMeaData* tree = app->MeaTreeGet();
    ASSERT_EQ(tree->RootItemFind(0, &top), 1);
    ASSERT_EQ(tree->ItemSelectedSet(&top, 1), 1);
    kdgui::MessagesPump();
  }
  // What a user's clicks and the paints make the trees read while a job waits for the collector: every
  // item of the top two levels expanded (the first expansion reads its children), the statistics of
  // the selected node counted, the toolbars' states and both trees painted at once.
  void TreesReadAndPaint() {
    for (CUIMeaData* tree : {app->MeaTreeGet(), static_cast<CUIMeaData*>(app->RouteTreeGet())}) {
      CUIMeaData::structItem top, child;
      if (!tree || tree->RootItemFind(0, &top) != 1) continue;
      tree->ItemExpand(&top);
      for (int32_t r = tree->ItemChildGet(&top, &child); r == 1; r = tree->ItemNextGet(&child, &child)) {
        tree->ItemExpand(&child);
      }
      tree->ToolbarStateRefresh();
      RedrawWindow(WindowHandleGet(tree), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    app->MeaTreeGet()->StatisticsRefresh();
  }
  // Runs the message loop until the installed transfer job has ended; with readers set the trees are
  // read and painted every few milliseconds meanwhile (counted in readerTicks).
  void JobRun() {
    std::unique_ptr<kdgui::CTimerDriver> reader;
    if (readers) {
      reader = std::make_unique<kdgui::CTimerDriver>(
          [&] {
            const auto* job = app->IdleJobGet();
            if (!job || !job->function) return true;
            TreesReadAndPaint();
            ++readerTicks;
            return false;
          },
          15);
    }
    kdgui::CTimerDriver quit(
        [&] {
          const auto* job = app->IdleJobGet();
          if (job && job->function) return false;
          PostQuitMessage(0);
          return true;
        },
        20);
    CApplication::MessageLoopRun(app);
  }
  std::string Information() {
    CUIDialogEdit* dialog = app->informationDialog.get();
    return dialog && dialog->StateHas(eStateVisible) ? TextOf(dialog->edit->text) : "";
  }
  bool ButtonEnabled(CUIDialogButtons* screen, int32_t index) {
    CUIWinButton* button = screen->ButtonGet(index);
    return button && IsWindowEnabled(WindowHandleGet(button));
  }

  kdtest::CWorkDirTemp dir;
  std::unique_ptr<CRVXCommunication> owned;
  CRVXComm* root = nullptr;
  CRVXCommunication* manager = nullptr;
  CTestComm* app = nullptr;
  structAnswer answer;
  int32_t port = 0;
  bool readers = false;
  int readerTicks = 0;
};

// "Write routes" on a group: the route check, "Confirmation!", Yes; the job writes the group's
// machines into the collector (the fixture compares the simulator's memory afterwards).
TEST_F(TransferScreens, WriteRoutesOnAGroupReachesTheCollector) {
  RouteWriteRun();
}

// The same write while both trees are expanded and painted in the middle of it: the collector receives
// the same memory (the fixture compares it with the same dump).
TEST_F(TransferScreens, WriteRoutesWhileTheTreesAreReadAndPainted) {
  readers = true;
  RouteWriteRun();
  EXPECT_GT(readerTicks, 0);
}

void TransferScreens::RouteWriteRun() {
  Start(g_SampleRoutes, g_SampleRouteCount);
  CUICommRoute* screen = app->communication->routeScreen.get();
  ASSERT_NE(screen, nullptr);
  // On the database node the button is on too: it writes the routes of every group.
  CUIMeaData::structItem top;
  ASSERT_EQ(app->RouteTreeGet()->RootItemFind(0, &top), 1);
  ASSERT_EQ(app->RouteTreeGet()->ItemSelectedSet(&top, 1), 1);
  kdgui::MessagesPump();
  EXPECT_TRUE(ButtonEnabled(screen, CUICommRoute::eButtonRouteWrite));
  RouteGroupSelect();
  ASSERT_TRUE(ButtonEnabled(screen, CUICommRoute::eButtonRouteWrite));
  // The host hands the route tree's selection out with its database's position.
  structNodeKey key;
  ASSERT_EQ(app->transferHost->NodeSelectedGet(eTreeRoutes, &key), 1);
  EXPECT_EQ(key.database, 0);
  EXPECT_EQ(key.tree, eTreeRoutes);
  kdgui::ScreenshotWindow(app, Shot("Transfer-route-screen"));

  ButtonClick(screen, CUICommRoute::eButtonRouteWrite);
  kdgui::MessagesPump();
  ASSERT_NE(screen->confirmation, nullptr);
  ASSERT_TRUE(screen->confirmation->StateHas(eStateVisible)) << Information();
  kdgui::ScreenshotWindow(screen->confirmation.get(), Shot("Transfer-route-confirmation"));
  ButtonClick(screen->confirmation.get(), screen->confirmation->ButtonIndexGet(eYes));
  const auto* job = app->IdleJobGet();
  ASSERT_TRUE(job && job->function) << Information();
  JobRun();
  EXPECT_GT(manager->device613->routeResult, 0) << Information();
  // The device cell shows what the detection before the transfer found.
  EXPECT_EQ(screen->data->lastDetected, eDeviceKind613V50);
}

// "Read measurements" on the database node of the measurement tree, read mode 0: the collector's
// machines arrive in the tree, marked as the last transmission (view flags without 0x400, which
// would read into a file).
TEST_F(TransferScreens, ReadMeasurementsArriveInTheMeasurementTree) {
  MeaReadRun();
}

// The same read while both trees are expanded and painted in the middle of it (their first rows
// scrolled among the children the refresh after the read takes away): the job ends as before,
// the machines arrive and the database's relation counters agree with its records.
TEST_F(TransferScreens, ReadMeasurementsWhileTheTreesAreReadAndPainted) {
  readers = true;
  MeaReadRun();
  EXPECT_GT(readerTicks, 0);
  EXPECT_EQ(app->transferHost->DatabaseCheck(0), 1);
}

void TransferScreens::MeaReadRun() {
  Start(g_SampleRoutes, g_SampleRouteCount, kViewFlagsProgram & ~eViewReadToFile);
  manager->readMode = eReadToDatabase;
  CUIMeaData* tree = app->MeaTreeGet();
  CUIMeaData::structItem top;
  MeaDatabaseSelect(top);
  CUICommMea* screen = app->communication->meaScreen.get();
  ASSERT_TRUE(ButtonEnabled(screen, 0));
  kdgui::ScreenshotWindow(app, Shot("Transfer-measurement-screen"));
  ButtonClick(screen, 0);
  const auto* job = app->IdleJobGet();
  ASSERT_TRUE(job && job->function) << Information();
  JobRun();
  EXPECT_EQ(manager->device613->jobResult, eJob613Done) << Information();
  // The tree shows the machines read: "Press" among the top item's children.
  ASSERT_EQ(tree->RootItemFind(0, &top), 1);
  if (tree->ItemReload(&top, 1) != eReloadDone) {
    ASSERT_EQ(tree->ItemExpand(&top), 1);
  }
  std::vector<std::string> names;
  CUIMeaData::structItem child;
  for (int32_t r = tree->ItemChildGet(&top, &child); r == 1; r = tree->ItemNextGet(&child, &child)) {
    names.push_back(TextOf(child.text));
  }
  bool press = false;
  for (const std::string& name : names) press = press || name.compare(0, 5, "Press") == 0;
  EXPECT_TRUE(press) << ::testing::PrintToString(names);
  // The statistics counted again find the last transmission, which the removal can take back.
  ASSERT_NE(tree->StatisticsRefresh(), nullptr);
  EXPECT_EQ(tree->RestorePossible(0), 1);
  kdgui::ScreenshotWindow(app, Shot("Transfer-measurements-read"));
}

// A route with two machines of one name: its message, and not a byte on the line.
TEST_F(TransferScreens, ADuplicateMachineNameShowsItsMessageAndSendsNothing) {
  static const structSampleNode kTwins[] = {
      {0, -1, eLevelGroup, "Plant A", 0xFF},
      {1, -1, eLevelMachine, "Pump", 0xFF},
      {2, -1, eLevelPoint, "Drive end", 0xFF},
      {3, 1, 0, "", 1},
      {1, -1, eLevelMachine, "Pump", 0xFF},
      {2, -1, eLevelPoint, "Fan end", 0xFF},
      {3, 1, 0, "", 1},
  };
  Start(kTwins, static_cast<int32_t>(sizeof kTwins / sizeof kTwins[0]));
  RouteGroupSelect();
  CUICommRoute* screen = app->communication->routeScreen.get();
  ButtonClick(screen, CUICommRoute::eButtonRouteWrite);
  kdgui::MessagesPump();
  EXPECT_NE(Information().find("Duplicate name of machine or point was found at location:"),
            std::string::npos)
      << Information();
  EXPECT_NE(Information().find("Plant A"), std::string::npos) << Information();
  EXPECT_TRUE(screen->confirmation == nullptr || !screen->confirmation->StateHas(eStateVisible));
  EXPECT_FALSE(app->IdleJobGet() && app->IdleJobGet()->function);
  kdgui::ScreenshotWindow(app, "Transfer-duplicate-name");
  kdgui::MessagesPump(200, 1000);
  // The simulator logs every exchange as "#n": none came but the version the screen asked for when it
  // showed which collector is on the port.
  for (const std::string& line : serialpty::LogLines()) {
    if (line.find(" #") != std::string::npos && line.find("| version") == std::string::npos)
      ADD_FAILURE() << "on the line: " << line;
  }
}

// No collector answers on the port: the read cannot start and the communication error report appears
// (the handshake's single start byte is no packet to show). The earlier transmission stays the last one:
// its records keep their marks, and the removal can still take it back.
// The "Device" cells as the user sees them when the screen has shown: the first paint asked for the
// collector on the manager's detection thread; the window keeps answering meanwhile (a message sent to
// it returns while the detection still runs on a silent port); the answer, posted back, names the
// model, or says that none answered.
TEST_F(TransferScreens, TheCollectorOnThePortIsShownWhenTheScreenOpens) {
  Start(g_SampleRoutes, g_SampleRouteCount);
  CUICommMeaData* meaData = app->communication->meaScreen->data.get();
  CUICommRouteData* routeData = app->communication->routeScreen->data.get();
  ASSERT_NE(meaData, nullptr);
  ASSERT_NE(routeData, nullptr);
  // One detection for the port both sides share, started by a paint, not by a click.
  EXPECT_EQ(meaData->detectsStarted + routeData->detectsStarted, 1);
  const bool silent = serialpty::ProfileGet() == "silent";
  CStr text;
  if (silent) {
    ASSERT_EQ(manager->DeviceDetectKnown(port), CRVXCommunication::kDetectRunning);
    EXPECT_STREQ(routeData->ValueTextGet(eRouteRowDevice, text), "...");
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(WindowHandleGet(app), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    std::printf("a message sent while the port is probed returned after %lld ms\n", static_cast<long long>(took));
    // The window answered while the probe still waited for the silent port.
    EXPECT_EQ(manager->DeviceDetectKnown(port), CRVXCommunication::kDetectRunning);
    kdgui::ScreenshotWindow(app, "Transfer-device-detecting");
  }
  for (int i = 0; i < 600 && manager->DeviceDetectKnown(port) < 0; ++i) kdgui::MessagesPump(10, 50);
  kdgui::MessagesPump();
  const std::string expected = silent ? "Device not recognized!" : "DEVICE 613 V5.0";
  EXPECT_EQ(std::string(routeData->ValueTextGet(eRouteRowDevice, text)), expected);
  EXPECT_EQ(std::string(meaData->ValueTextGet(eMeaRowDevice, text)), expected);
  EXPECT_EQ(meaData->detectsStarted + routeData->detectsStarted, 1);  // the answer holds for both
  kdgui::ScreenshotWindow(app, silent ? "Transfer-device-none" : "Transfer-device-shown");
}

TEST_F(TransferScreens, WithoutACollectorTheErrorReportAppears) {
  Start(g_SampleRoutes, g_SampleRouteCount, kViewFlagsProgram & ~eViewReadToFile);
  CUIMeaData::structItem top;
  MeaDatabaseSelect(top);
  CUIMeaData* tree = app->MeaTreeGet();
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_NE(db, nullptr);
  const CRecordLocation* header = db->HeaderRecordGet(0);
  ASSERT_NE(header, nullptr);
  const int32_t marked = header->recordId;
  ASSERT_GT(db->RecordReadFound(marked, eSelectRecordId), 0);
  db->location.appBits |= kUserBitTransmission;
  ASSERT_GT(db->RecordUpdate(marked), 0);
  ASSERT_NE(tree->StatisticsRefresh(), nullptr);
  ASSERT_EQ(tree->RestorePossible(0), 1);
  CUICommMea* screen = app->communication->meaScreen.get();
  ButtonClick(screen, 0);
  kdgui::MessagesPump();
  ASSERT_GT(db->RecordReadFound(marked, eSelectRecordId), 0);
  EXPECT_NE(db->location.appBits & kUserBitTransmission, 0);
  ASSERT_NE(tree->StatisticsRefresh(), nullptr);
  EXPECT_EQ(tree->RestorePossible(0), 1);
  const std::string report = Information();
  EXPECT_NE(report.find("Communication error"), std::string::npos) << report;
  EXPECT_NE(report.find("No data was transferred!"), std::string::npos) << report;
  EXPECT_FALSE(app->IdleJobGet() && app->IdleJobGet()->function);
  // The device cell shows the failed detection.
  EXPECT_EQ(screen->data->lastDetected, 8);
  kdgui::ScreenshotWindow(app, "Transfer-error-report");
}

}  // namespace
