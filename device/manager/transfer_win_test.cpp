// The transfers through a real COM port (serialpty_testutil.h), driven through the communication
// manager as the screens drive it: detection of every model, every read mode of each model into a
// database or a transfer file, route write and read round trips (the fixture checks the simulator's
// memory dump afterwards), the balancing send in its situations, and failures that must end the walk.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "device/link/serialport_win.h"
#include "device/model2860/commd2860.h"
#include "device/model613/commd613.h"
#include "device/model724/commd724.h"
#include "device/testutil/serialpty_testutil.h"
#include "device/testutil/transfercases_testutil.h"
#include "screens/transfer/commhost.h"
#include "tests/gui/harness_win.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/uiapplication.h"

using namespace transfertest;
using serialpty::ProfileGet;

namespace {

class TransferPty : public ::testing::Test {
 protected:
  void SetUp() override {
    port = serialpty::PortNumberGet();
    ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
    rig.manager.measurementPort = port;
    rig.manager.routePort = port;
  }
  // The model family of the profile.
  bool Is724() const { return ProfileGet().compare(0, 4, "724-") == 0; }
  bool Is2860() const { return ProfileGet().compare(0, 5, "2860-") == 0; }
  int32_t Kind() const {
    const std::string p = ProfileGet();
    if (p == "724-4.1") return eDeviceKind724V41;
    if (p == "2860-2.1") return eDeviceKind2860V21;
    if (p == "2860-2.2") return eDeviceKind2860V22;
    if (p == "724-4.3") return eDeviceKind724V43;
    if (p == "724-3.0") return eDeviceKind724V30;
    if (p == "kr480") return eDeviceKindKR480;
    if (p.compare(0, 3, "613") == 0) return eDeviceKind613V50;
    return eDeviceKindNone;
  }
  // "Read measurements" in the mode through the manager (the model detected), run to its end.
  int32_t Read(int32_t mode) {
    rig.manager.readMode = mode;
    rig.host.Select(eTreeMeasurements, rig.index, rig.RootLocation().recordId);
    const int32_t started = rig.manager.MeaExecute(kMeaOptionRead);
    if (started == eJobStarted) {
      EXPECT_LT(rig.Run(), 1);
    }
    return started;
  }
  // The port is closed for the system too: it opens again, exclusively.
  void PortFreeExpect() {
    CCommSerial again;
    EXPECT_EQ(again.PortOpen(port, 4800), ePortOpenDone);
  }

  CDatabaseRig rig;
  int32_t port = 0;
};

TEST_F(TransferPty, DetectionNamesTheModel) {
  EXPECT_EQ(rig.manager.DeviceDetect(port), Kind());
  PortFreeExpect();
  EXPECT_EQ(rig.manager.DeviceDetect(port), Kind());
  PortFreeExpect();
}

// Every read mode the model has, from the simulator's memory into a database or a transfer file, read
// back with the program's own database code.
TEST_F(TransferPty, EveryReadModeOfTheModel) {
  const int32_t kind = Kind();
  if (Is724()) {
    int32_t id = 0, chain = 0;
    LocationAdd(*rig.db, 1, "Pumps", eLevelMachine, &id, &chain);
    LocationAdd(*rig.db, chain, "Pump", eLevelPoint, &id, &chain, "pump-01");
    const std::string before = rig.Saved();
    EXPECT_EQ(Read(eReadToDatabaseDefined), eJobStarted);
    EXPECT_EQ(rig.manager.device724->jobResult, eJob724Done);
    const std::string tree = TreeDump(*rig.db);
    EXPECT_EQ(tree.find("FAN-02"), std::string::npos) << tree;
    EXPECT_EQ(rig.host.DatabaseRestore(rig.index), eRestoreDone);
    EXPECT_TRUE(rig.Saved() == before);
    EXPECT_EQ(Read(eReadToDatabase), eJobStarted);
    EXPECT_EQ(TreeDump(*rig.db), kind == eDeviceKind724V30 ? Tree724V30() : Tree724(kind));
    // A model that reads into a database only refuses the read into a file, and says so.
    EXPECT_EQ(Read(eReadToFile), eJobRefused);
    EXPECT_NE(rig.host.LastMessage().find(CRVXCommunication::DeviceNameGet(static_cast<uint16_t>(kind))),
              std::string::npos);
  } else if (Is2860()) {
    EXPECT_EQ(Read(eReadToDatabaseDefined), eJobStarted);
    EXPECT_EQ(rig.manager.device2860->jobResult, eJob2860Done);
    EXPECT_EQ(TreeDump(*rig.db), "");
    EXPECT_EQ(Read(eReadToDatabase), eJobStarted);
    EXPECT_EQ(rig.manager.device2860->jobResult, eJob2860Done);
    EXPECT_EQ(TreeDump(*rig.db), Tree2860(kind));
    EXPECT_EQ(Read(eReadToFile), eJobRefused);
  } else {
    rig.manager.exportPath.TextSet("export.db");
    EXPECT_EQ(Read(eReadToFile), eJobStarted);
    EXPECT_EQ(rig.manager.device613->jobResult, eJob613Done);
    {
      CRVXDbMea exported("export.db");
      ASSERT_GT(exported.DatabaseOpenCheck(), 0);
      EXPECT_EQ(TreeDump(exported), Tree613(kind));
    }
    EXPECT_EQ(Read(eReadToDatabaseDefined), eJobStarted);
    EXPECT_EQ(TreeDump(*rig.db), "");
    EXPECT_EQ(Read(eReadToDatabase), eJobStarted);
    EXPECT_EQ(rig.manager.device613->jobResult, eJob613Done);
    EXPECT_EQ(TreeDump(*rig.db), Tree613(kind));
  }
  // Every read that took measurements says so (the refused mode of the 724 and the 2860 said why).
  size_t summaries = 0;
  for (const std::string& said : rig.host.messages) {
    if (said.find(" measurement(s) read from ") != std::string::npos) ++summaries;
  }
  EXPECT_EQ(summaries, Is724() || Is2860() ? 2u : 3u) << rig.host.LastMessage();
  EXPECT_EQ(rig.host.messages.size(), summaries + (Is724() || Is2860() ? 1u : 0u)) << rig.host.LastMessage();
  PortFreeExpect();
}

// Route write, then route read of what was written; the fixture compares the simulator's memory dump
// with the route expected in the collector.
TEST_F(TransferPty, RouteWriteThenReadRoundTrips) {
  const bool v22 = Kind() == eDeviceKind2860V22;
  int32_t site = 0, target = 0, targetChain = 0;
  std::string readBack;
  if (Is2860()) {
    CRoute2860 route(*rig.db);
    site = route.siteId, target = route.targetId, targetChain = route.targetChain;
    readBack = CRoute2860::ReadBack(v22);
  } else {
    CRoute613 route(*rig.db);
    site = route.siteId, target = route.targetId, targetChain = route.targetChain;
    readBack = CRoute613::ReadBack();
  }
  rig.host.Select(eTreeRoutes, rig.index, site);
  CRVXCommunication::CRouteVerify::CAction action;
  ASSERT_EQ(rig.manager.RouteVerifySelected(&action), 1);
  ASSERT_EQ(rig.manager.RouteExecute(kRouteWrite), eJobStarted);
  rig.Run();
  // The write says what it wrote into which collector.
  ASSERT_EQ(rig.host.messages.size(), 1u);
  EXPECT_EQ(rig.host.LastMessage().rfind(std::string("Route written into ") + DeviceKindNameGet(Kind()) + ":\n", 0),
            0u)
      << rig.host.LastMessage();
  rig.host.messages.clear();
  rig.host.Select(eTreeRoutes, rig.index, target);
  ASSERT_EQ(rig.manager.RouteExecute(kRouteRead), eJobStarted);
  rig.Run();
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.LastMessage();
  EXPECT_EQ(TreeDump(*rig.db, targetChain), readBack);
  PortFreeExpect();
}

// A route write over a line that fails in the middle (the fixture's fault: cut or garbage at a route
// item's machine): the write stops with that step, says that the collector holds part of the route,
// and leaves the route database as it was.
TEST_F(TransferPty, ARouteWriteStopsWhereTheLineFails) {
  CRoute2860 route(*rig.db);
  const std::string before = rig.Saved();
  rig.host.Select(eTreeRoutes, rig.index, route.siteId);
  CRVXCommunication::CRouteVerify::CAction action;
  ASSERT_EQ(rig.manager.RouteVerifySelected(&action), 1);
  ASSERT_EQ(rig.manager.RouteExecute(kRouteWrite), eJobStarted);
  rig.Run();
  EXPECT_EQ(rig.manager.device2860->routeResult, eRouteWrite2860ItemMachine);
  // The failed point and the failure are each a message of their own.
  ASSERT_GE(rig.host.messages.size(), 2u);
  const std::string point = rig.host.messages[rig.host.messages.size() - 2];
  EXPECT_NE(point.find(g_TextRoutePartlyWritten), std::string::npos) << point;
  EXPECT_EQ(rig.host.LastMessage(), ErrorText(eRouteWrite2860ItemMachine));
  EXPECT_TRUE(rig.Saved() == before);
  PortFreeExpect();
}

// The balancing result in the situation of the fixture, checked by walking the collector's regular
// memory afterwards.
TEST_F(TransferPty, BalancingResultBecomesTheFirstMeasurement) {
  const std::string fixture = serialpty::EnvironmentGet("KD_SIM_FIXTURE");
  CBalancingSource source(rig, eDeviceKind613V50);
  rig.host.Select(eTreeMeasurements, rig.index, source.typeId);
  ASSERT_EQ(rig.manager.MeaExecute(kMeaOptionBalancing), eJobStarted);
  rig.Run();
  EXPECT_EQ(rig.manager.device613->balancingResult, eBalancingDone);
  EXPECT_TRUE(rig.host.messages.empty()) << rig.host.LastMessage();
  // The collector is back at its resting rate: a new connection walks its regular memory.
  CRVXCommD613 device;
  ASSERT_EQ(device.PortOpen(port, 4800), 1);
  ASSERT_EQ(device.DeviceConnect(), eConnectDone);
  ASSERT_EQ(device.ProtocolOptimize(), 1);
  CRVXOnyxel613::structMemoryInspect walk;
  ASSERT_EQ(device.MemoryDetailsRead(walk, kAreaRegular), 1);
  std::string lines;
  bool first = true;
  while (device.RecordsRead(walk) == CRVXOnyxel613::eWalkRecord) {
    if (walk.flags & CRVXOnyxel613::kWalkNewPoint) {
      lines += std::to_string(walk.machine.number) + " " + Text(walk.machine.name) + " / " +
               std::to_string(walk.point.number) + " " + Text(walk.point.name) + " " +
               std::to_string(walk.point.count) + "\n";
    }
    if (first) {
      EXPECT_TRUE(std::vector<uint8_t>(walk.measurement.raw.data,
                                       walk.measurement.raw.data + walk.measurement.raw.used) == source.sent);
      first = false;
    }
  }
  EXPECT_TRUE(device.MemoryInspectEnd(walk));
  EXPECT_EQ(lines, BalancingAfter(fixture));
  device.PortClose();
  PortFreeExpect();
}

// A failed and a cancelled read: the database as it was, the message shown, and the collector's walk
// ended (it answers at 4800 baud again).
TEST_F(TransferPty, AFailedReadEndsTheWalkAndLeavesTheDatabase) {
  int32_t id = 0, chain = 0;
  LocationAdd(*rig.db, 1, "Press", eLevelMachine, &id, &chain);
  LocationAdd(*rig.db, chain, "In", eLevelPoint, &id, &chain);
  const std::string before = rig.Saved();
  const bool cancel = serialpty::EnvironmentGet("KD_SIM_FAULT").empty();
  if (cancel) rig.host.cancelAt = 3;
  EXPECT_EQ(Read(eReadToDatabase), eJobStarted);
  const int32_t code = cancel ? eRead613Cancelled : eRead613Record;
  EXPECT_EQ(rig.manager.device613->jobResult, code);
  EXPECT_EQ(rig.host.LastMessage(), ErrorText(code));
  EXPECT_TRUE(rig.Saved() == before);
  EXPECT_EQ(rig.manager.DeviceDetect(port), Kind());
  PortFreeExpect();
}

// The read as the program runs it: installed in the application object's idle-job slot, run by its
// message loop with the real progress dialog, whose Cancel the user presses at the second measurement;
// the error goes to the application's information dialog. The collector holds the second measurement's
// reply until the user has pressed (the case's fault, 150 ms at the most, inside the time the program
// allows a reply): the press is posted to the button while the program waits for that reply, so it
// arrives with the second measurement's progress text however busy the machine is.
TEST_F(TransferPty, TheUserCancelsThroughTheProgressDialog) {
  ASSERT_TRUE(kdgui::HarnessStart());
  int32_t id = 0, chain = 0;
  LocationAdd(*rig.db, 1, "Press", eLevelMachine, &id, &chain);
  LocationAdd(*rig.db, chain, "In", eLevelPoint, &id, &chain);
  const std::string before = rig.Saved();
  CUIApplication* app = new CUIApplication();
  app->title.TextCopy("TessraComm", -1);
  ASSERT_EQ(app->ApplicationInit(), 1);
  CUITransferHost host(nullptr, &rig.root);  // the screens' host: the application's dialogs, no trees
  rig.manager.HostSet(&host);
  CRVXCommD613* device = rig.manager.Device613Get();
  const CRecordLocation root = rig.RootLocation();
  const structNodeKey key = rig.Key(root.recordId);
  ASSERT_EQ(device->MeaExecute(&root, &key, eReadToDatabase, g_TransmissionBufferName, kMeaOptionRead),
            eJobStarted);
  EXPECT_EQ(app->idleJob.function, &CRVXCommD613::MeaExecuteIdle);
  bool screenshot = false;
  std::atomic<HWND> cancel{nullptr};
  std::atomic<bool> pressed{false}, released{false}, done{false};
  kdgui::CTimerDriver shown(
      [&] {
        CUIProgressDialog* progress = app->progressDialog.get();
        if (!progress || !progress->StateHas(eStateVisible) || !progress->edit->text.text) return false;
        cancel = WindowHandleGet(progress->ButtonGet(0));
        if (std::string(progress->edit->text.text).find("Measurement : ") == std::string::npos) return false;
        screenshot = kdgui::ScreenshotWindow(progress, "transfer-progress");
        return true;
      },
      5);
  std::thread user([&] {
    while (!done) {
      if (cancel.load() && serialpty::LogHas("holding")) {
        pressed = PostMessageA(cancel.load(), BM_CLICK, 0, 0) != 0;
        released = serialpty::HoldRelease() == 1;
        return;
      }
      Sleep(2);
    }
  });
  kdgui::CTimerDriver quit(
      [&] {
        if (app->idleJob.function) return false;
        PostQuitMessage(0);
        return true;
      },
      20);
  EXPECT_EQ(CApplication::MessageLoopRun(app), 0);
  done = true;
  user.join();
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(released);
  EXPECT_TRUE(screenshot);
  EXPECT_EQ(device->jobResult, eRead613Cancelled);
  ASSERT_NE(app->informationDialog.get(), nullptr);
  EXPECT_NE(std::string(Text(app->informationDialog->edit->text)).find("Error #-17 has occured !"),
            std::string::npos);
  EXPECT_TRUE(kdgui::ScreenshotWindow(app->informationDialog.get(), "transfer-error"));
  rig.manager.HostSet(&rig.host);
  delete app;
  kdgui::MessagesPump(10, 500);
  EXPECT_TRUE(rig.Saved() == before);
  EXPECT_EQ(rig.manager.DeviceDetect(port), Kind());
  PortFreeExpect();
}

}  // namespace
