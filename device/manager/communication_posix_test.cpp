// The communication manager: its settings and texts, the detection of the attached model, the roads of
// "Read measurements" and the route transfers, the file modes, the error report's packets and the
// duplicate-name check of a route.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/model2860/commd2860.h"
#include "device/model613/commd613.h"
#include "device/model724/commd724.h"
#include "device/testutil/transfercases_testutil.h"
#include "device/testutil/transfersim_testutil.h"

using namespace transfertest;

namespace {

TEST(Communication, NamesOfDeviceTypesAndReadModes) {
  const char* names[] = {"DEVICE 724 V4.1", "DEVICE 2860 V2.1", "DEVICE 2860 V2.2", "DEVICE 724 V4.3",
                         "DEVICE 613 V5.0", "DEVICE 724 V3.0",  "Sonvek KR480"};
  for (uint16_t i = 0; i < 7; ++i) EXPECT_STREQ(CRVXCommunication::DeviceNameGet(i), names[i]);
  for (uint16_t i : {7, 8, 200}) EXPECT_STREQ(CRVXCommunication::DeviceNameGet(i), "Device not recognized!");
  const char* modes[] = {"To database: everything", "To database: defined-only", "To file: everything",
                         "From file: everything", "From file: defined-only"};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(CRVXCommunication::ReadModeNameGet(i), modes[i]);
    EXPECT_STREQ(g_pTextCurrent, modes[i]);
  }
  EXPECT_STREQ(CRVXCommunication::ReadModeNameGet(5), "");
  EXPECT_STREQ(CRVXCommunication::ReadModeNameGet(-1), "");
}

TEST(Communication, PortsAreSavedInTheSettingsAndDeviceTypesAreNot) {
  kdtest::CWorkDirTemp work;
  CTestRoot root;
  root.SettingGet(0)->TextSet("7");
  root.SettingGet(1)->TextSet("COM2");
  CRVXCommunication manager(root);
  EXPECT_EQ(manager.measurementPort, 7);
  EXPECT_EQ(manager.routePort, 0);
  EXPECT_EQ(manager.measurementDevice, eDeviceKindNone);
  EXPECT_EQ(manager.routeDevice, eDeviceKindNone);
  EXPECT_EQ(manager.readMode, eReadToDatabase);
  EXPECT_EQ(manager.SettingSet(eSettingMeaPort, 3), 1);
  EXPECT_STREQ(root.SettingGet(0)->text, "3");
  EXPECT_EQ(manager.SettingSet(eSettingRoutePort, 4), 1);
  EXPECT_STREQ(root.SettingGet(1)->text, "4");
  EXPECT_EQ(manager.SettingSet(eSettingRouteDevice, 2), 1);
  EXPECT_EQ(manager.routeDevice, 2);
  EXPECT_EQ(manager.SettingSet(4, 1), 0);
  EXPECT_EQ(manager.measurementPort, 3);
}

// The manager is made for a root and lent to it; the root's end leaves it to its owner, which deletes
// it after the root (the order of the program's start-up unit).
TEST(Communication, TheManagerIsLentToTheRootAndOutlivesIt) {
  kdtest::CWorkDirTemp work;
  std::unique_ptr<CRVXCommunication> manager;
  {
    CTestRoot root;
    root.SettingGet(0)->TextSet("4");
    root.SettingGet(1)->TextSet("7");
    manager = CommunicationMake(root);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(root.communication, manager.get());
    EXPECT_EQ(manager->RootGet(), &root);
    EXPECT_EQ(manager->measurementPort, 4);
    EXPECT_EQ(manager->routePort, 7);
    EXPECT_NE(manager->HostGet(), nullptr);
  }
  // The root has gone without deleting it (a deleted manager would be a use after free here).
  EXPECT_EQ(manager->readMode, eReadToDatabase);
  EXPECT_EQ(manager->SettingSet(eSettingMeaDevice, 2), 1);
  EXPECT_EQ(manager->measurementDevice, 2);
}

TEST(Communication, TheBufferPathFollowsTheReadMode) {
  CTransferRig rig;
  CRVXCommunication& m = rig.manager;
  m.exportPath.TextSet("export.db");
  for (int32_t mode : {eReadToDatabase, eReadToDatabaseDefined}) {
    m.readMode = mode;
    const char* path = m.BufferPathGet();
    ASSERT_NE(path, nullptr);
    const std::string p = path;
    EXPECT_EQ(p.substr(p.size() - std::string(g_TransmissionBufferName).size()), g_TransmissionBufferName);
    EXPECT_NE(p.find(kdtest::Local(std::filesystem::current_path().string())), std::string::npos);
  }
  m.readMode = eReadToFile;
  EXPECT_STREQ(m.BufferPathGet(), "export.db");
  m.bufferPath.TextSet("chosen.db");
  m.readMode = eReadFromFile;
  EXPECT_STREQ(m.BufferPathGet(), "chosen.db");
  m.readMode = 5;
  EXPECT_EQ(m.BufferPathGet(), nullptr);
}

// Detection through the version query: every profile gives its type, the negative ones 8, and the
// port is closed again each time.
TEST(Communication, DetectionNamesEachModelAndClosesThePort) {
  struct structCase {
    const char* profile;
    int32_t kind;
  } cases[] = {{"724-4.1", 0},     {"2860-2.1", 1}, {"2860-2.2", 2}, {"724-4.3", 3},
               {"613", 4},         {"724-3.0", 5},  {"kr480", 6},    {"unknown-4.2", 8},
               {"unknown-6.0", 8}, {"short", 8},    {"comma", 8},    {"silent", 8}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.profile);
    CTransferRig rig;
    ASSERT_TRUE(rig.Start(c.profile, ""));
    EXPECT_EQ(rig.manager.DeviceDetect(1), c.kind);
    EXPECT_EQ(rig.port.PortIsOpen(), 0);
    // A failed detection leaves its packets for the error report.
    const CBuffer* received = nullptr;
    const CBuffer* sent = nullptr;
    EXPECT_EQ(rig.manager.ReportPacketsGet(&received, &sent), c.kind == eDeviceKindNone ? 1 : 0);
    // A collector that does not even acknowledge leaves no packet sent whole.
    if (c.kind == eDeviceKindNone) {
      ASSERT_EQ(sent->used, std::string(c.profile) == "silent" ? 0 : 1);
      if (sent->used) {
        EXPECT_EQ(sent->data[0], 'p');
      }
    }
  }
  // A port that cannot be opened: 8, and nothing was sent.
  CTransferRig rig;
  ASSERT_TRUE(rig.Start("613", ""));
  rig.port.openFails = true;
  EXPECT_EQ(rig.manager.DeviceDetect(1), eDeviceKindNone);
  EXPECT_TRUE(rig.sim.Device().ExchangesGet().empty());
}

// "Read measurements" through the manager: the selected node, the detected model and its start.
TEST(Communication, ReadMeasurementsTakesTheSelectedNodeAndTheDetectedModel) {
  CTransferRig rig;
  ASSERT_TRUE(rig.Start("724-4.1", "block 1 \"PUMP-01\" size=40 at=16:14 at=17:1E\n"));
  // Nothing selected: nothing starts.
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobNotStarted);
  rig.host.Select(eTreeMeasurements, rig.index, rig.RootLocation().recordId);
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobStarted);
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.manager.device724->jobResult, eJob724Done);
  EXPECT_EQ(TreeDump(*rig.db), "P  [PUMP-01] *\n  T 1 2 *\n    m 0/1 40 *\n");
  // The packets of the model 724 object for its device types.
  CBuffer* received = nullptr;
  CBuffer* sent = nullptr;
  EXPECT_EQ(rig.manager.LastPacketsGet(eDeviceKind724V30, &received, &sent), 1);
  EXPECT_EQ(received, rig.manager.device724->lastReceived);
  EXPECT_EQ(rig.manager.LastPacketsGet(eDeviceKind613V50, &received, &sent), 0);
  EXPECT_EQ(rig.manager.LastPacketsGet(7, &received, &sent), 0);
  // Read mode 2 with a model that reads into a database only: the user is told, nothing starts.
  rig.manager.readMode = eReadToFile;
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobRefused);
  EXPECT_NE(rig.host.LastMessage().find("DEVICE 724 V4.1"), std::string::npos) << rig.host.LastMessage();
  EXPECT_EQ(rig.app.slot.function, nullptr);
  // Routes: the model 724 has none.
  rig.host.Select(eTreeRoutes, rig.index, rig.RootLocation().recordId);
  EXPECT_EQ(rig.manager.RouteExecute(kRouteRead), eJobNotStarted);
}

TEST(Communication, NoCollectorMeansNothingStartsAndTheReportShowsTheDetection) {
  CTransferRig rig;
  ASSERT_TRUE(rig.Start("silent", ""));
  rig.host.Select(eTreeMeasurements, rig.index, rig.RootLocation().recordId);
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobNotStarted);
  const CBuffer* received = nullptr;
  const CBuffer* sent = nullptr;
  ASSERT_EQ(rig.manager.ReportPacketsGet(&received, &sent), 1);
  EXPECT_EQ(sent->used, 0);
  EXPECT_EQ(received->used, 0);
  // A failed job of the model 613 leaves its own packets instead.
  ASSERT_TRUE(rig.Start("613", "", {"U:status=1"}));
  rig.manager.readMode = eReadToDatabase;
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobStarted);
  rig.Run();
  EXPECT_EQ(rig.manager.device613->jobResult, eRead613Details);
  ASSERT_EQ(rig.manager.ReportPacketsGet(&received, &sent), 1);
  ASSERT_GE(sent->used, 2);
  EXPECT_EQ(sent->data[0], 'U');
  ASSERT_GE(received->used, 1);
  EXPECT_EQ(received->data[0], 1);
}

// Read modes 3 and 4: a chosen buffer database merged into the selected node at once.
TEST(Communication, FileModesMergeTheChosenDatabase) {
  CTransferRig rig;
  int32_t id = 0, machine = 0, point = 0, type = 0;
  LocationAdd(*rig.db, 1, "Pump", eLevelMachine, &id, &machine);
  LocationAdd(*rig.db, machine, "de", eLevelPoint, &id, &point);
  const std::string before = rig.Saved();
  {
    CRVXDbMea buffer("buffer.db");
    ASSERT_GT(buffer.DatabaseOpenCheck(), 0);
    LocationAdd(buffer, 1, "pump", eLevelMachine, &id, &machine);
    LocationAdd(buffer, machine, "DE", eLevelPoint, &id, &point);
    TypeAdd(buffer, point, kMeaTypeVelocity, 0, &id, &type);
    MeasurementStruct m;
    Overall613(m, At(10, 0), 2.0f);
    MeasurementAdd(buffer, type, m);
    LocationAdd(buffer, 1, "Fan", eLevelMachine, &id, &machine);
    LocationAdd(buffer, machine, "NDE", eLevelPoint, &id, &point);
    ASSERT_EQ(buffer.DatabaseClose(), 1);
  }
  rig.host.Select(eTreeMeasurements, rig.index, rig.RootLocation().recordId);
  rig.manager.readMode = eReadFromFile;
  rig.manager.bufferPath.TextSet("   ");
  EXPECT_EQ(rig.manager.MeaFileExecute(rig.Key(0), rig.RootLocation()), eMeaFileNoPath);
  rig.manager.bufferPath.TextSet("buffer.db");
  rig.manager.readMode = eReadFromFileDefined;
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobStarted);
  EXPECT_EQ(TreeDump(*rig.db), "M Pump\n  P de\n");
  rig.manager.readMode = eReadFromFile;
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobStarted);
  EXPECT_EQ(TreeDump(*rig.db), "M Pump\n  P de\n    T 1 0 *\n      m 4/65 29 *\nM Fan *\n  P NDE *\n");
  EXPECT_GT(rig.host.treeRefreshes, 0);
  EXPECT_EQ(rig.host.DatabaseRestore(rig.index), eRestoreDone);
  EXPECT_TRUE(rig.Saved() == before);
  // A file that is no database is refused with the message for it.
  kdtest::BytesPut("buffer.db", std::string(100, 'x'));
  EXPECT_EQ(rig.manager.MeaExecute(kMeaOptionRead), eJobRefused);
  EXPECT_EQ(rig.host.LastMessage(), g_TextBufferDamaged);
}

// The balancing send reads nothing, so the read mode plays no part: in every mode it takes the selected
// balancing type to the collector, never merges a buffer file nor drops the type as read mode 2 does.
TEST(Communication, TheBalancingSendTakesTheSelectedTypeInEveryReadMode) {
  for (int32_t mode :
       {eReadToDatabase, eReadToDatabaseDefined, eReadToFile, eReadFromFile, eReadFromFileDefined}) {
    SCOPED_TRACE(mode);
    CTransferRig rig;
    CBalancingSource source(rig, eDeviceKind613V50);
    ASSERT_TRUE(rig.Start("613", FixtureText("balancing_empty.txt")));
    rig.manager.readMode = mode;
    rig.manager.bufferPath.TextSet("buffer.db");
    rig.host.Select(eTreeMeasurements, rig.index, source.typeId);
    const std::string before = rig.Saved();
    ASSERT_EQ(rig.manager.MeaExecute(kMeaOptionBalancing), eJobStarted);
    EXPECT_EQ(rig.app.slot.function, &CRVXCommD613::MeaExecuteIdle_Balancing);
    rig.Run();
    EXPECT_EQ(rig.manager.device613->balancingResult, eBalancingDone) << rig.host.LastMessage();
    const CSimMemory memory = rig.sim.Device().MemoryGet();
    ASSERT_FALSE(memory.areas[0].machines.empty());
    EXPECT_EQ(memory.areas[0].machines[0].name, "M001");
    EXPECT_TRUE(rig.Saved() == before);
  }
}

// --- The route check ---

class CVerifyAction : public CRVXCommunication::CRouteVerify::CAction {
 public:
  void DuplicatesReport() override {
    ++calls;
    report = scan ? scan->report.text : "";
  }
  int32_t calls = 0;
  std::string report;
};

TEST(Communication, RouteCheckFindsDuplicateMachinesAndPoints) {
  struct structCase {
    const char* name;
    int32_t result;
    std::string report;
  } cases[] = {
      {"points alike in one machine", 0, std::string("Site/Line A/Press\x01\x01Site/Line A/Press")},
      {"machines alike in two groups", 0, std::string("Site/Line A\x01\x01Site/Line B")},
      {"the same point name in two machines", 1, ""},
      {"no machine", 1, ""},
  };
  for (size_t n = 0; n < sizeof cases / sizeof cases[0]; ++n) {
    const structCase& c = cases[n];
    SCOPED_TRACE(c.name);
    CTransferRig rig;
    CRVXDbMea& db = *rig.db;
    int32_t id = 0, site = 0, a = 0, b = 0, m1 = 0, m2 = 0, p = 0, siteId = 0;
    LocationAdd(db, 1, "Site", eLevelGroup, &siteId, &site);
    LocationAdd(db, site, "Line A", eLevelGroup, &id, &a);
    LocationAdd(db, site, "Line B", eLevelGroup, &id, &b);
    if (n == 0) {
      LocationAdd(db, a, "Press", eLevelMachine, &id, &m1);
      LocationAdd(db, m1, "Bearing 1", eLevelPoint, &id, &p);
      LocationAdd(db, m1, "BEARING 1", eLevelPoint, &id, &p);
    } else if (n == 1) {
      LocationAdd(db, a, "Fan", eLevelMachine, &id, &m1);
      LocationAdd(db, b, "fan", eLevelMachine, &id, &m2);
    } else if (n == 2) {
      LocationAdd(db, a, "Fan 1", eLevelMachine, &id, &m1);
      LocationAdd(db, m1, "DE", eLevelPoint, &id, &p);
      LocationAdd(db, b, "Fan 2", eLevelMachine, &id, &m2);
      LocationAdd(db, m2, "DE", eLevelPoint, &id, &p);
    }
    // From the group, and from the database node, whose route write takes every group.
    for (const int32_t node : {siteId, rig.RootLocation().recordId}) {
      SCOPED_TRACE(node == siteId ? "group" : "database");
      rig.host.Select(eTreeRoutes, rig.index, node);
      CVerifyAction action;
      EXPECT_EQ(rig.manager.RouteVerifySelected(&action), c.result);
      EXPECT_EQ(action.calls, c.result == 0 ? 1 : 0);
      EXPECT_EQ(action.report, c.report);
    }
  }
}

TEST(Communication, RouteCheckCannotRunWithoutALocationInMemory) {
  CTransferRig rig;
  CVerifyAction action;
  // Nothing selected; a record that does not exist.
  EXPECT_EQ(rig.manager.RouteVerifySelected(&action), 0);
  rig.host.Select(eTreeRoutes, rig.index, 999);
  EXPECT_EQ(rig.manager.RouteVerifySelected(&action), 0);
  EXPECT_EQ(action.calls, 0);
}

}  // namespace
