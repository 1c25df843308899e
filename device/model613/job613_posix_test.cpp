// The model 613 jobs against the collector simulator in process: the measurement read in its three
// modes, the route write and read with the analysis before the erase, the balancing send in its three
// situations, and the error tables (the walk always ended, the database byte for byte as before).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "device/model613/commd613.h"
#include "device/testutil/transfercases_testutil.h"
#include "device/testutil/transfersim_testutil.h"
#include "domain/series/measseries.h"

using namespace transfertest;

namespace {

const std::string kMemory = FixtureText("transfer613.txt");

class C613 {
 public:
  C613() { before = rig.Saved(); }
  CRVXCommD613* Device() { return rig.manager.Device613Get(); }
  // The measurement read in the mode (into the root node for modes 0 and 1); the job's result.
  int32_t Read(int32_t mode, const char* path) {
    const CRecordLocation node = rig.RootLocation();
    const structNodeKey key = rig.Key(node.recordId);
    EXPECT_EQ(Device()->MeaExecute(&node, mode == eReadToFile ? nullptr : &key, mode,
                                   path ? path : g_TransmissionBufferName, kMeaOptionRead),
              eJobStarted);
    rig.Run();
    return Device()->jobResult;
  }
  // The route read or write of the location.
  int32_t Route(int32_t direction, int32_t recordId) {
    const CRecordLocation node = rig.LocationOf(recordId);
    const structNodeKey key = rig.Key(node.recordId, eTreeRoutes);
    EXPECT_EQ(Device()->RouteExecute(&node, &key, direction), eJobStarted);
    rig.Run();
    return Device()->routeResult;
  }
  // The collector left the walk or the write: back at 4800 baud with its memory access closed.
  void CollectorLeftExpect() {
    EXPECT_EQ(rig.sim.Device().RateGet(), 4800u);
    EXPECT_FALSE(rig.sim.Device().AccessOpen());
    EXPECT_EQ(rig.port.PortIsOpen(), 0);
  }
  // The balancing send ends with its last write, at the rate it began with, and the port closed.
  void SendLeftExpect() {
    EXPECT_EQ(rig.sim.Device().RateGet(), 4800u);
    EXPECT_EQ(rig.port.PortIsOpen(), 0);
  }

  CTransferRig rig;
  std::string before;
};

std::string ExportTree(const char* path) {
  CRVXDbMea exported(path);
  EXPECT_GT(exported.DatabaseOpenCheck(), 0);
  return TreeDump(exported);
}

TEST(Job613, ReadToAFileFillsItFromBothMemories) {
  for (const char* profile : {"613", "613-99", "kr480"}) {
    SCOPED_TRACE(profile);
    C613 t;
    ASSERT_TRUE(t.rig.Start(profile, kMemory));
    EXPECT_EQ(t.Read(eReadToFile, "export.db"), eJob613Done);
    // The read says how many measurements came from which collector into which file.
    EXPECT_EQ(t.rig.host.messages,
              std::vector<std::string>{std::string("4 measurement(s) read from ") +
                                       DeviceKindNameGet(t.Device()->kind) + "\ninto file \"export.db\"."});
    // The device type of the measurements is the collector's kind.
    EXPECT_EQ(ExportTree("export.db"),
              Tree613(std::string(profile) == "kr480" ? eDeviceKindKR480 : eDeviceKind613V50));
    // No open database was touched.
    EXPECT_TRUE(t.rig.Saved() == t.before);
    t.CollectorLeftExpect();
  }
}

// A read into a file chosen again: only a read that succeeded replaces the file (with its index); a
// failed one leaves the older file and its index byte for byte and nothing beside them.
TEST(Job613, ReadToAnExistingFileReplacesItOnlyWhenTheReadSucceeded) {
  struct structCase {
    const char* name;
    std::vector<std::string> faults;
    int32_t cancelAt;
    int32_t code;
  } cases[] = {
      {"record lost", {"X@2:noreply"}, 0, eRead613Record},
      {"route details", {"U@2:status=1"}, 0, eRead613Details},
      {"cancelled", {}, 3, eRead613Cancelled},
      {"silent", {"*@1:noack"}, 0, eRead613Port},
      {"read whole", {}, 0, eJob613Done},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    kdtest::BytesPut("export.db", "");
    ASSERT_TRUE(t.rig.Start("613", kMemory));
    ASSERT_EQ(t.Read(eReadToFile, "export.db"), eJob613Done);
    const std::string tree = ExportTree("export.db");
    const std::string data = kdtest::BytesGet("export.db");
    const std::string index = kdtest::BytesGet("export.dbi");
    ASSERT_FALSE(data.empty());

    ASSERT_TRUE(t.rig.Start("613", kMemory, c.faults));
    t.rig.host.progress.clear();
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.host.messages.clear();
    EXPECT_EQ(t.Read(eReadToFile, "export.db"), c.code);
    if (c.code < 1) {
      EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(c.code)), 0u) << t.rig.host.LastMessage();
      EXPECT_TRUE(kdtest::BytesGet("export.db") == data);
      EXPECT_TRUE(kdtest::BytesGet("export.dbi") == index);
    } else {
      EXPECT_EQ(t.rig.host.messages.size(), 1u);
      EXPECT_EQ(t.rig.host.LastMessage().find("4 measurement(s) read from DEVICE 613 V5.0\ninto file"), 0u)
          << t.rig.host.LastMessage();
      EXPECT_EQ(ExportTree("export.db"), tree);
    }
    for (const char* beside : {"export.db~read", "export.db~readi"})
      EXPECT_FALSE(kdtest::Exists(beside)) << beside;
    t.CollectorLeftExpect();
    std::filesystem::remove("export.db");
    std::filesystem::remove("export.dbi");
  }
}

// A read into a file checks the file of that name before it asks the collector for anything: a file
// that is no transmission file of the program (a database of the user's, one with routes, a damaged or
// a foreign file, a database the program has open) is refused with a message and left byte for byte
// with its index, and nothing is written beside it.
TEST(Job613, ReadToAFileRefusesAFileThatIsNoTransmissionFile) {
  enum enumMake { eOwnMachine, eRoute, eCut, eText, eListed };
  struct structCase {
    const char* name;
    int32_t make;
  } cases[] = {
      {"a database with a machine of its own", eOwnMachine},
      {"a transmission file with a route", eRoute},
      {"a transmission file cut short", eCut},
      {"a text file", eText},
      {"a database of the program", eListed},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    const char* path = c.make == eListed ? CDatabaseRig::kName : "export.db";
    if (c.make != eListed && c.make != eText) {
      // A transmission file, as a read into a file writes it.
      ASSERT_TRUE(t.rig.Start("613", kMemory));
      ASSERT_EQ(t.Read(eReadToFile, path), eJob613Done);
    }
    if (c.make == eOwnMachine || c.make == eRoute) {
      CRVXDbMea file(path);
      ASSERT_GT(file.DatabaseOpenCheck(), 0);
      int32_t id = 0, chain = 0;
      if (c.make == eOwnMachine) LocationAdd(file, 1, "Mine", eLevelMachine, &id, &chain);
      if (c.make == eRoute) {
        // A route as a route read leaves it: its records carry the transmission's mark too.
        ASSERT_NE(file.HeaderRecordGet(1), nullptr);
        LocationAdd(file, file.HeaderRecordGet(1)->ownChainId, "Route", eLevelMachine, &id, &chain);
        TransmissionMark(file, id);
      }
      ASSERT_EQ(file.DatabaseClose(), 1);
    }
    if (c.make == eCut) {
      const std::string data = kdtest::BytesGet(path);
      kdtest::BytesPut(path, data.substr(0, data.size() - 20));
    }
    if (c.make == eText) kdtest::BytesPut(path, "Measurements of the pumps, written by hand.\n");
    const std::string data = kdtest::BytesGet(path);
    const std::string index = kdtest::BytesGet(std::string(path) + "i");
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(t.rig.Start("613", kMemory));
    t.rig.sim.Device().ExchangesClear();
    t.rig.host.messages.clear();
    EXPECT_EQ(t.Read(eReadToFile, path), eJob613NotTransmission);
    CStr refused(512);
    refused.Format(g_TextFileNotTransmission, path);
    EXPECT_EQ(t.rig.host.messages, std::vector<std::string>{c.make == eListed
                                                                ? std::string(TransferText(eTextFileAlreadyOpen))
                                                                : std::string(refused.text)});
    EXPECT_TRUE(kdtest::BytesGet(path) == data);
    EXPECT_TRUE(kdtest::BytesGet(std::string(path) + "i") == index);
    EXPECT_FALSE(kdtest::Exists((std::string(path) + "~read").c_str()));
    EXPECT_TRUE(t.rig.sim.Device().ExchangesGet().empty());
  }
}

// The file chosen is checked again before the file read takes its place: one that became another
// file while the collector was read is left as it now is.
TEST(Job613, AFileThatChangedDuringTheReadIsNotReplaced) {
  C613 t;
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  ASSERT_EQ(t.Read(eReadToFile, "export.db"), eJob613Done);
  const std::string text = "Notes of the night shift.\n";
  t.rig.host.pump = true;
  bool written = false;
  t.rig.app.messages = [&] {
    if (written) return;
    kdtest::BytesPut("export.db", text);
    written = true;
  };
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  t.rig.host.messages.clear();
  EXPECT_EQ(t.Read(eReadToFile, "export.db"), eJob613NotTransmission);
  EXPECT_TRUE(written);
  CStr refused(512);
  refused.Format(g_TextFileNotTransmission, "export.db");
  EXPECT_EQ(t.rig.host.LastMessage(), refused.text);
  EXPECT_EQ(kdtest::BytesGet("export.db"), text);
  EXPECT_FALSE(kdtest::Exists("export.db~read"));
  t.CollectorLeftExpect();
}

TEST(Job613, ReadIntoTheDatabaseMergesByNameAndIsOneTransmission) {
  C613 t;
  int32_t id = 0, chain = 0;
  LocationAdd(*t.rig.db, 1, "Plant", eLevelGroup, &id, &chain);
  LocationAdd(*t.rig.db, chain, "press", eLevelMachine, &id, &chain);
  LocationAdd(*t.rig.db, chain, "IN", eLevelPoint, &id, &chain);
  TypeAdd(*t.rig.db, chain, kMeaTypeSpeed, 0, &id, &chain);
  const std::string before = t.rig.Saved();
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  // Defined only: the machine found below the group takes its measurement, nothing is created.
  EXPECT_EQ(t.Read(eReadToDatabaseDefined, nullptr), eJob613Done);
  EXPECT_EQ(TreeDump(*t.rig.db), "G Plant\n  M press\n    P IN\n      T 6 0\n        m 4/70 15 *\n");
  EXPECT_EQ(t.rig.host.DatabaseRestore(t.rig.index), eRestoreDone);
  EXPECT_TRUE(t.rig.Saved() == before);
  // Everything: the other machines are created at the top.
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  EXPECT_EQ(t.Read(eReadToDatabase, nullptr), eJob613Done);
  const std::string tree = TreeDump(*t.rig.db);
  EXPECT_NE(tree.find("M M007 *\n  P P03 *\n    T 1 6 *\n      m 4/65 30 *\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("M Route *\n  P R1 *\n    T 0 0 *\n    T 6 0 *\n"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("M Press"), std::string::npos) << tree;
  EXPECT_GT(t.rig.host.treeRefreshes, 0);
  // The transfer buffer stays beside the working directory's files.
  EXPECT_TRUE(kdtest::Exists(g_TransmissionBufferName));
}

TEST(Job613, ReadFailuresAreShownAndTheWalkIsEnded) {
  struct structCase {
    const char* name;
    const char* profile;
    std::vector<std::string> faults;
    int32_t cancelAt;
    bool openFails;
    bool backupFails;
    int32_t code;
    bool walked;  // the walk had begun: the end command must have been taken
  } cases[] = {
      {"port", "613", {}, 0, true, false, eRead613Port, false},
      {"silent", "613", {"*@1:noack"}, 0, false, false, eRead613Port, false},
      {"other model", "724-4.1", {}, 0, false, false, eRead613Kind, false},
      {"identity", "613", {"5307:status=1"}, 0, false, false, eRead613Speed, false},
      {"speed", "613", {"Q:noreply"}, 0, false, false, eRead613Speed, false},
      {"details", "613", {"U@1:status=1"}, 0, false, false, eRead613Details, true},
      {"record lost", "613", {"X@2:noreply"}, 0, false, false, eRead613Record, true},
      {"late record", "613", {"X@2:delay=350"}, 0, false, false, eRead613Record, true},
      {"route details", "613", {"U@2:status=1"}, 0, false, false, eRead613Details, true},
      {"cancelled", "613", {}, 3, false, false, eRead613Cancelled, true},
      // The collector is read whole before the target is backed up.
      {"backup", "613", {}, 0, false, true, eJob613Backup, true},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    int32_t id = 0, chain = 0;
    LocationAdd(*t.rig.db, 1, "Press", eLevelMachine, &id, &chain);
    LocationAdd(*t.rig.db, chain, "Out", eLevelPoint, &id, &chain);
    TransmissionMark(*t.rig.db, id);
    const std::string before = t.rig.Saved();
    const bool model613 = std::string(c.profile) == "613";
    ASSERT_TRUE(t.rig.Start(c.profile, model613 ? kMemory : "", c.faults));
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.port.openFails = c.openFails;
    t.rig.host.backupFails = c.backupFails;
    EXPECT_EQ(t.Read(eReadToDatabase, nullptr), c.code);
    EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(c.code)), 0u) << t.rig.host.LastMessage();
    EXPECT_TRUE(t.rig.Saved() == before);
    if (model613) t.CollectorLeftExpect();
    const std::vector<structSimExchange> log = t.rig.sim.Device().ExchangesGet();
    bool ended = false;
    for (const structSimExchange& e : log) ended = ended || (!e.payload.empty() && e.payload[0] == 'R');
    EXPECT_EQ(ended, c.walked);
    // The end command was the last one and the device read its answer.
    if (c.walked) {
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().payload, std::vector<uint8_t>{'R'});
      const CBuffer* received = t.Device()->lastReceived;
      ASSERT_NE(received, nullptr);
      EXPECT_EQ(std::vector<uint8_t>(received->data, received->data + received->used), log.back().reply);
    }
  }
}

// A read that fails leaves the last packets exchanged for the communication error report: the command
// the collector did not answer is the one sent last.
TEST(Job613, AFailedReadLeavesItsPacketsForTheErrorReport) {
  struct structCase {
    const char* name;
    const char* fault;
    int32_t code;
    char command;  // the command letter of the packet sent last (none: nothing was taken)
  } cases[] = {
      {"silent", "*@1:noack", eRead613Port, 0},
      {"speed", "Q:noreply", eRead613Speed, 'Q'},
      {"details", "U@1:status=1", eRead613Details, 'U'},
      {"record lost", "X@2:noreply", eRead613Record, 'X'},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    ASSERT_TRUE(t.rig.Start("613", kMemory, {c.fault}));
    EXPECT_EQ(t.Read(eReadToFile, "export.db"), c.code);
    const CBuffer* received = nullptr;
    const CBuffer* sent = nullptr;
    ASSERT_EQ(t.rig.manager.ReportPacketsGet(&received, &sent), 1);
    if (c.command) {
      ASSERT_GT(sent->used, 0);
      EXPECT_EQ(sent->data[0], c.command);
    }
  }
  // A read that succeeds leaves none.
  C613 t;
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  EXPECT_EQ(t.Read(eReadToFile, "export.db"), eJob613Done);
  EXPECT_EQ(t.rig.manager.ReportPacketsGet(nullptr, nullptr), 0);
}

// What a failed exchange leaves on the line (a reply come late, stray bytes behind a cut one) is not
// taken for the end command's answer, after a measurement read or a route read: the end command reads
// its own reply and nothing the collector sent is left unread. A reply late enough to come after the
// failed exchange's own drain (its acknowledge waited for 200 ms, then 300 ms of quiet) and before the
// end command is taken off the line by the job before it ends the walk.
TEST(Job613, TheEndCommandAfterAFailedExchangeReadsItsOwnReply) {
  const std::string stray = "X@2:short=3,post=" + std::string(48, '6');
  const std::string later = "X@2:delay=650";
  struct structCase {
    bool route;
    std::string fault;
    int32_t code;
  } cases[] = {
      {false, "X@2:delay=350", eRead613Record}, {false, stray, eRead613Record},
      {false, later, eRead613Record},           {true, "X@2:delay=350", eRouteRead613Walk},
      {true, stray, eRouteRead613Walk},         {true, later, eRouteRead613Walk},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.fault + (c.route ? " route" : ""));
    C613 t;
    CRoute613 route(*t.rig.db);
    ASSERT_TRUE(t.rig.Start("613", kMemory, {c.fault}));
    EXPECT_EQ(c.route ? t.Route(kRouteRead, route.targetId) : t.Read(eReadToFile, "export.db"), c.code);
    const std::vector<structSimExchange> log = t.rig.sim.Device().ExchangesGet();
    ASSERT_FALSE(log.empty());
    const structSimExchange& end = log.back();
    ASSERT_EQ(end.payload, std::vector<uint8_t>{'R'});
    const CBuffer* received = t.Device()->lastReceived;
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(received->data, received->data + received->used), end.reply);
    uint8_t rest[64];
    EXPECT_EQ(t.rig.sim.BytesRead(rest, sizeof rest, 100), 0);
  }
}

// The target refuses a measurement while it takes what was read: the merge fails part way and is
// rolled back, the database byte for byte as before with the earlier transmission's mark.
TEST(Job613, AMergeThatFailsPartWayIsRolledBack) {
  C613 t;
  CMeasurementsLimitedDb* db = new CMeasurementsLimitedDb(CDatabaseRig::kName);
  t.rig.DatabaseReplace(db);
  int32_t id = 0, chain = 0;
  LocationAdd(*db, 1, "Press", eLevelMachine, &id, &chain);
  LocationAdd(*db, chain, "Out", eLevelPoint, &id, &chain);
  TransmissionMark(*db, id);
  const std::string before = t.rig.Saved();
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  db->taken = 1;
  EXPECT_EQ(t.Read(eReadToDatabase, nullptr), eJob613Copy);
  EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(eJob613Copy)), 0u) << t.rig.host.LastMessage();
  EXPECT_EQ(db->taken, 0);
  EXPECT_TRUE(t.rig.Saved() == before);
}

// --- The route ---

// The route area: "machine number name count / point number name count: letters" lines.
std::string RouteArea(const CSimMemory& m) {
  std::string out;
  for (const auto& machine : m.areas[2].machines) {
    for (const auto& point : machine.points) {
      out += std::to_string(machine.number) + " " + machine.name + " " +
             std::to_string(machine.countDeclared) + " / " + std::to_string(point.number) + " " + point.name +
             " " + std::to_string(point.countDeclared) + ":";
      for (const auto& r : point.records)
        out += " " + std::string(1, static_cast<char>(r.empty() ? '?' : r[0]));
      out += "\n";
    }
  }
  return out;
}

const char kAreaWritten[] = "0 Press 2 / 0 In 2: A C\n0 Press 2 / 1 Out 1: G\n1 Fan 1 / 0 DE 1: F\n";

TEST(Route613, WriteThenReadRoundTrips) {
  C613 t;
  CRoute613 route(*t.rig.db);
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  EXPECT_EQ(t.Route(kRouteWrite, route.siteId), eRouteSave613Done);
  EXPECT_EQ(t.rig.host.messages, std::vector<std::string>{"Route written into DEVICE 613 V5.0:\n4 point(s) with 4 "
                                                          "measurement type(s)."});
  t.rig.host.messages.clear();
  const CSimMemory memory = t.rig.sim.Device().MemoryGet();
  EXPECT_EQ(RouteArea(memory), kAreaWritten);
  // The records are the conversions of the types.
  PointStruct velocity;
  ASSERT_GT(t.rig.db->PointGet(route.velocityId, velocity), 0);
  CRVXDevice50::structMeasurement record;
  ASSERT_EQ(CRVXCommD613::Convert(nullptr, record, velocity, nullptr), eConvertDone);
  EXPECT_EQ(memory.areas[2].machines[0].points[0].records[0],
            std::vector<uint8_t>(record.raw.data, record.raw.data + record.raw.used));
  // The regular memory is left as it was.
  EXPECT_EQ(memory.areas[0].machines.size(), 2u);
  t.CollectorLeftExpect();
  EXPECT_EQ(t.Route(kRouteRead, route.targetId), eRouteRead613Done);
  EXPECT_TRUE(t.rig.host.messages.empty()) << t.rig.host.LastMessage();
  EXPECT_EQ(TreeDump(*t.rig.db, route.targetChain), CRoute613::ReadBack());
  t.CollectorLeftExpect();
}

// While a job waits for the collector the window messages run, and a tree expanded or painted then
// reads records through the same database object the job writes through: the job's measurements and
// routes come out as they do without those reads.
TEST(Transfer613, ReadsInTheMiddleOfAJobLeaveItsResultAsItWas) {
  struct structOutcome {
    std::string read;   // the tree after the measurement read
    std::string route;  // the route read back after the route write
    int reads = 0;      // the tree walks that ran in the middle of the jobs
  };
  auto run = [](bool readers) {
    structOutcome outcome;
    C613 t;
    CRoute613 route(*t.rig.db);
    t.rig.host.pump = true;
    if (readers) {
      t.rig.app.messages = [&] {
        TreeDump(*t.rig.db);  // every record of the tree read, as a full expand and paint would
        ++outcome.reads;
      };
    }
    EXPECT_TRUE(t.rig.Start("613", kMemory));
    EXPECT_EQ(t.Read(eReadToDatabase, nullptr), eJob613Done);
    outcome.read = TreeDump(*t.rig.db);
    EXPECT_EQ(t.Route(kRouteWrite, route.siteId), eRouteSave613Done);
    EXPECT_EQ(t.Route(kRouteRead, route.targetId), eRouteRead613Done) << t.rig.host.LastMessage();
    outcome.route = TreeDump(*t.rig.db, route.targetChain);
    return outcome;
  };
  const structOutcome plain = run(false);
  const structOutcome read = run(true);
  EXPECT_GT(read.reads, 3);
  EXPECT_EQ(read.read, plain.read);
  EXPECT_EQ(read.route, plain.route);
}

// A point holds at most 255 measurement types in the collector: a point of exactly 255 is written
// whole, one of 256 refuses the route before the collector is touched.
TEST(Route613, APointOfTheLargestNumberOfTypesIsWrittenAndOneMoreRefused) {
  struct structCase {
    int32_t types;
    int32_t code;
  } cases[] = {{255, eRouteSave613Done}, {256, eRouteSave613TooLarge}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.types);
    C613 t;
    CRoute613 route(*t.rig.db);
    int32_t id = 0, machine = 0, point = 0, chain = 0;
    LocationAdd(*t.rig.db, route.targetChain, "Big", eLevelMachine, &id, &machine);
    LocationAdd(*t.rig.db, machine, "P", eLevelPoint, &id, &point);
    for (int32_t i = 0; i < c.types; ++i) PointAdd(*t.rig.db, point, kMeaTypeTemperature, &id, &chain);
    ASSERT_TRUE(t.rig.Start("613", kMemory));
    EXPECT_EQ(t.Route(kRouteWrite, route.targetId), c.code);
    const CSimMemory memory = t.rig.sim.Device().MemoryGet();
    if (c.code == eRouteSave613Done) {
      ASSERT_EQ(memory.areas[2].machines.size(), 1u);
      ASSERT_EQ(memory.areas[2].machines[0].points.size(), 1u);
      EXPECT_EQ(memory.areas[2].machines[0].points[0].records.size(), 255u);
    } else {
      EXPECT_EQ(t.rig.host.LastMessage(), ErrorText(c.code));
      EXPECT_EQ(memory.areas[2].machines.size(), 2u);
    }
    t.CollectorLeftExpect();
  }
}

// A route that cannot be written whole is refused before the collector's route memory, which also
// holds measurements not read yet, is touched.
TEST(Route613, ARouteThatFailsTheAnalysisLeavesTheCollectorAsItWas) {
  struct structCase {
    const char* name;
    int32_t code;
    std::string message;
  } cases[] = {
      {"a type of another family", eRouteSave613Analysis + eMachineWriteConvert,
       ErrorText(eRouteSave613Analysis + eMachineWriteConvert)},
      {"empty", eRouteSave613Nothing, g_TextNoMachinesToSave},
      {"too many points", eRouteSave613TooLarge, ErrorText(eRouteSave613TooLarge)},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    CRoute613 route(*t.rig.db);
    int32_t node = route.siteId;
    int32_t id = 0, chain = 0;
    if (c.code == eRouteSave613Nothing) node = route.targetId;
    if (c.code == eRouteSave613Analysis + eMachineWriteConvert) {
      PointAdd(*t.rig.db, route.inChain, kMeaTypeBearing724, &id, &chain);
    }
    if (c.code == eRouteSave613TooLarge) {
      // A machine of 256 points, one more than the collector numbers.
      int32_t machine = 0;
      LocationAdd(*t.rig.db, route.targetChain, "Big", eLevelMachine, &id, &machine);
      for (int32_t i = 0; i < 256; ++i) {
        int32_t point = 0;
        LocationAdd(*t.rig.db, machine, ("P" + std::to_string(i)).c_str(), eLevelPoint, &id, &point);
        PointAdd(*t.rig.db, point, kMeaTypeTemperature, &id, &chain);
      }
      node = route.targetId;
    }
    ASSERT_TRUE(t.rig.Start("613", kMemory));
    t.Route(kRouteWrite, node);
    EXPECT_EQ(t.Device()->routeResult, c.code);
    EXPECT_EQ(t.rig.host.LastMessage(), c.message);
    const CSimMemory memory = t.rig.sim.Device().MemoryGet();
    EXPECT_EQ(memory.areas[2].machines.size(), 2u);
    t.CollectorLeftExpect();
  }
}

TEST(Route613, FailuresAreShownAndTheCollectorLeftAtItsRestingRate) {
  struct structCase {
    const char* name;
    int32_t direction;
    std::vector<std::string> faults;
    int32_t cancelAt;
    bool openFails;
    bool backupFails;
    int32_t job;    // the job's result
    int32_t inner;  // the read's or write's result (0: the job failed before it)
    std::string message;
  } cases[] = {
      {"port", kRouteWrite, {}, 0, true, false, eRouteJob613Port, 0, ErrorText(eRouteJob613Port)},
      {"silent",
       kRouteWrite,
       {"*@1:noack"},
       0,
       false,
       false,
       eRouteJob613Port,
       0,
       ErrorText(eRouteJob613Port)},
      {"identity",
       kRouteWrite,
       {"5307:status=1"},
       0,
       false,
       false,
       eRouteJob613Failed,
       0,
       ErrorText(eRouteJob613Failed)},
      {"speed",
       kRouteWrite,
       {"Q:noreply"},
       0,
       false,
       false,
       eRouteJob613Speed,
       0,
       ErrorText(eRouteJob613Speed)},
      {"erase",
       kRouteWrite,
       {"e:status=1"},
       0,
       false,
       false,
       eRouteJob613Failed,
       eRouteSave613Erase,
       ErrorText(eRouteSave613Erase)},
      {"machine refused",
       kRouteWrite,
       {"b@1:status=1"},
       0,
       false,
       false,
       eRouteJob613Failed,
       eRouteSave613Write,
       ErrorText(eRouteSave613Write)},
      {"measurement refused",
       kRouteWrite,
       {"d@2:status=1"},
       0,
       false,
       false,
       eRouteJob613Done,
       eRouteSave613Done,
       "Route written into DEVICE 613 V5.0:\n4 point(s) with 4 measurement type(s).\n\n"
       "Measurement \"Press In 1\" was rejected!\nError #: -10"},
      {"write cancelled",
       kRouteWrite,
       {},
       5,
       false,
       false,
       eRouteJob613Failed,
       eRouteSave613Cancelled,
       ErrorText(eRouteSave613Cancelled)},
      {"read details",
       kRouteRead,
       {"U@1:status=1"},
       0,
       false,
       false,
       eRouteJob613Failed,
       eRouteRead613Machine,
       ErrorText(eRouteRead613Machine)},
      {"read record",
       kRouteRead,
       {"X@2:noreply"},
       0,
       false,
       false,
       eRouteJob613Failed,
       eRouteRead613Walk,
       ErrorText(eRouteRead613Walk)},
      {"read cancelled",
       kRouteRead,
       {},
       3,
       false,
       false,
       eRouteJob613Failed,
       eRouteRead613Cancelled,
       ErrorText(eRouteRead613Cancelled)},
      {"read backup", kRouteRead, {}, 0, false, true, eRouteJob613Backup, 0, ErrorText(eRouteJob613Backup)},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    CRoute613 route(*t.rig.db);
    TransmissionMark(*t.rig.db, route.pressId);
    const std::string before = t.rig.Saved();
    ASSERT_TRUE(t.rig.Start("613", kMemory, c.faults));
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.port.openFails = c.openFails;
    t.rig.host.backupFails = c.backupFails;
    const CRecordLocation node = t.rig.LocationOf(c.direction == kRouteRead ? route.targetId : route.siteId);
    const structNodeKey key = t.rig.Key(node.recordId, eTreeRoutes);
    ASSERT_EQ(t.Device()->RouteExecute(&node, &key, c.direction), eJobStarted);
    t.Device()->routeResult = 0;
    EXPECT_EQ(t.rig.Run(), c.job < 1 ? c.job : 0);
    EXPECT_EQ(t.Device()->routeResult, c.inner);
    EXPECT_EQ(t.rig.host.LastMessage(), c.message);
    EXPECT_TRUE(t.rig.Saved() == before);
    t.CollectorLeftExpect();
  }
}

// From the database node the route write takes the machines of every group, in tree order.
TEST(Route613, TheDatabaseNodeWritesTheMachinesOfEveryGroup) {
  C613 t;
  CRoute613 route(*t.rig.db);
  int32_t id = 0, mixer = 0, top = 0, c = 0;
  LocationAdd(*t.rig.db, route.targetChain, "Mixer", eLevelMachine, &id, &mixer);
  LocationAdd(*t.rig.db, mixer, "Top", eLevelPoint, &id, &top);
  TypeAdd(*t.rig.db, top, kMeaTypeVelocity, 5, &id, &c);
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  EXPECT_EQ(t.Route(kRouteWrite, t.rig.RootLocation().recordId), eRouteSave613Done);
  EXPECT_EQ(t.rig.host.messages, std::vector<std::string>{"Route written into DEVICE 613 V5.0:\n5 point(s) with 5 "
                                                          "measurement type(s)."});
  EXPECT_EQ(RouteArea(t.rig.sim.Device().MemoryGet()),
            std::string(kAreaWritten) + "2 Mixer 1 / 0 Top 1: A\n");
  t.CollectorLeftExpect();
}

// A measurement type the collector refuses and a write that fails after it are two failures: each is
// a message of its own, the refusal first.
TEST(Route613, ARefusalAndTheFailureAfterItAreTwoMessages) {
  C613 t;
  CRoute613 route(*t.rig.db);
  ASSERT_TRUE(t.rig.Start("613", kMemory, {"d@1:status=1", "b@2:status=1"}));
  EXPECT_EQ(t.Route(kRouteWrite, route.siteId), eRouteSave613Write);
  EXPECT_EQ(t.rig.host.messages,
            (std::vector<std::string>{"Measurement \"Press In 0\" was rejected!\nError #: -10",
                                      ErrorText(eRouteSave613Write)}));
  t.CollectorLeftExpect();
}

// The route memory in write order: each machine and point as "M"/"P" with its number, name and declared
// count, each record as "R" with its bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RouteItems(const CSimMemory& m) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> items;
  auto header = [](const char* kind, const CSimMemory::structHeader& h) {
    return std::string(kind) + " " + std::to_string(h.number) + " " + h.name + " " +
           std::to_string(h.countDeclared);
  };
  for (const auto& machine : m.areas[2].machines) {
    items.emplace_back(header("M", machine), std::vector<uint8_t>());
    for (const auto& point : machine.points) {
      items.emplace_back(header("P", point), std::vector<uint8_t>());
      for (const auto& r : point.records) items.emplace_back("R", r);
    }
  }
  return items;
}

// A balancing type's record (614 bytes) goes as its first part and three pieces. An exchange of it that
// fails is no refusal: the write stops there, says that the route in the collector is incomplete, and
// the collector holds what a write without the fault holds up to that record, the record itself at
// most in part, and nothing behind it. The database is left as it was.
TEST(Route613, AFailedExchangeInsideARecordStopsTheWrite) {
  const std::string flood = "a@1:flood=150";
  const std::string garbage = "a@1:garbage=" + std::string(80, '5');
  struct structCase {
    const char* name;
    std::string fault;
    size_t held;  // bytes of the balancing record the collector holds
  } cases[] = {
      {"a flood behind a piece's reply", flood, 42 + 197 + 197},
      {"garbage in place of a piece's reply", garbage, 42 + 197},
      {"a piece refused", "a@2:status=1", 42 + 197 + 197},
      {"the first part unanswered", "d@3:noreply", 0},
      {"the first part's reply cut", "d@3:short=0", 42},
  };
  auto routeMake = [](C613& t) {
    CRoute613 route(*t.rig.db);
    int32_t id = 0, chain = 0;
    // The third type of Press / In, behind the velocity and the spectrum.
    TypeAdd(*t.rig.db, route.inChain, kMeaTypeBalancing, 0, &id, &chain);
    return route;
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> whole;
  {
    C613 t;
    const CRoute613 route = routeMake(t);
    ASSERT_TRUE(t.rig.Start("613", kMemory));
    ASSERT_EQ(t.Route(kRouteWrite, route.siteId), eRouteSave613Done);
    EXPECT_EQ(t.rig.host.messages, std::vector<std::string>{"Route written into DEVICE 613 V5.0:\n4 point(s) with 5 "
                                                            "measurement type(s)."});
    whole = RouteItems(t.rig.sim.Device().MemoryGet());
    ASSERT_EQ(whole.size(), 10u);
    ASSERT_EQ(whole[4].second.size(), 614u);
  }
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C613 t;
    const CRoute613 route = routeMake(t);
    const std::string before = t.rig.Saved();
    ASSERT_TRUE(t.rig.Start("613", kMemory, {c.fault}));
    EXPECT_EQ(t.Route(kRouteWrite, route.siteId), eRouteSave613RecordCut);
    EXPECT_EQ(t.rig.host.messages,
              (std::vector<std::string>{"Machine \"Press\", Point \"In\": the device did not answer correctly.\n" +
                                            std::string(g_TextRoutePartlyWritten),
                                        ErrorText(eRouteSave613RecordCut)}));
    EXPECT_TRUE(t.rig.Saved() == before);
    t.CollectorLeftExpect();
    // Machine Press, point In, the velocity's and the spectrum's records as written whole, then at most
    // the part of the balancing record that arrived.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> held = RouteItems(t.rig.sim.Device().MemoryGet());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> expected(whole.begin(), whole.begin() + 4);
    if (c.held > 0) {
      expected.emplace_back("R", std::vector<uint8_t>(whole[4].second.begin(), whole[4].second.begin() + c.held));
    }
    EXPECT_EQ(held, expected);
  }
}

// The spectrum types' line codes and number of averages through the collector, by the record's rule
// as the record description gives it: the route write puts r13 = the position of the lines in 1, 3,
// 5, 7, 9 (one more for two channels), r17 and r18 the BCD of the averages' low and high byte (0 for
// a byte of 100 or more); the measurement read takes r13 0..4 as 1, 3, 5, 7, 9 (5: no value) and
// BCD(r18) x 100 + BCD(r17). What the rule carries comes back as it went.
TEST(Route613, SpectrumTypesGoThroughTheCollectorByTheRecordRule) {
  const uint8_t lines[] = {1, 3, 5, 7, 9};
  const uint16_t averages[] = {2, 99, 100, 128, 255, 256, 999};
  const uint8_t ranges[] = {0, 1, 2, 3, 5, 7, 9};
  auto bcd = [](int32_t v) { return v < 100 ? static_cast<uint8_t>(((v / 10) << 4) | (v % 10)) : uint8_t{0}; };
  auto bcdValue = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
  struct structKind {
    int32_t code;
    uint8_t channels;
    uint8_t letter;
  } kinds[] = {{kMeaTypeFFT, 1, 'C'},
               {kMeaTypeFFT, 2, 'M'},
               {kMeaTypeFreeVibration, 1, 'J'},
               {kMeaTypeFreeVibration, 2, 'O'}};
  struct structType {
    int32_t code;
    std::vector<uint8_t> params;
    uint8_t letter, r13, r17, r18;  // the record the rule gives
    std::vector<uint8_t> back;      // the parameters the rule reads back
  };
  std::vector<structType> types;
  for (const structKind& k : kinds) {
    for (size_t j = 0; j < sizeof averages / sizeof averages[0]; ++j) {
      structType t;
      t.code = k.code;
      t.params.assign(static_cast<size_t>(TypeParamsSize(k.code)), 0);
      const uint8_t position = static_cast<uint8_t>(j % 5);
      const uint16_t a = averages[j];
      // Each type of a kind its own range, so that the read takes none for another one.
      t.params[2] = ranges[j];
      t.params[3] = lines[position];
      t.params[6] = static_cast<uint8_t>(a & 0xFF);
      t.params[7] = static_cast<uint8_t>(a >> 8);
      t.params[13] = k.channels;
      if (k.code == kMeaTypeFreeVibration) t.params[16] = 0, t.params[17] = 0;  // trigger level 0
      t.letter = k.letter;
      t.r13 = static_cast<uint8_t>(position + (k.channels == 2 ? 1 : 0));
      t.r17 = bcd(a & 0xFF);
      t.r18 = bcd(a >> 8);
      t.back = t.params;
      t.back[3] = t.r13 < 5 ? lines[t.r13] : 0;
      const int32_t read = bcdValue(t.r18) * 100 + bcdValue(t.r17);
      t.back[6] = static_cast<uint8_t>(read & 0xFF);
      t.back[7] = static_cast<uint8_t>(read >> 8);
      // One channel and fewer than 100 averages: the rule carries the values whole.
      if (k.channels == 1 && a < 100) {
        EXPECT_EQ(t.back, t.params);
      }
      types.push_back(t);
    }
  }
  C613 t;
  int32_t id = 0, group = 0, machine = 0, point = 0;
  LocationAdd(*t.rig.db, 1, "Route", eLevelGroup, &id, &group);
  const int32_t routeId = id;
  LocationAdd(*t.rig.db, group, "Spectra", eLevelMachine, &id, &machine);
  LocationAdd(*t.rig.db, machine, "P", eLevelPoint, &id, &point);
  for (const structType& type : types) {
    PointStruct p;
    p.typeCode = static_cast<uint16_t>(type.code);
    const int32_t alerts = AlertLimitsSize(type.code);
    p.alertLimits.BufferReset(alerts > 0 ? alerts : 1, alerts);
    p.typeParams.BufferReset(static_cast<int32_t>(type.params.size()), static_cast<int32_t>(type.params.size()));
    std::copy(type.params.begin(), type.params.end(), p.typeParams.data);
    t.rig.db->location.Clear();
    ASSERT_GT(t.rig.db->PointWrite(p), 0);
    ASSERT_GT(t.rig.db->PointAppend(point), 0);
  }
  ASSERT_TRUE(t.rig.Start("613", kMemory));
  ASSERT_EQ(t.Route(kRouteWrite, routeId), eRouteSave613Done);
  // The collector's records.
  const CSimMemory memory = t.rig.sim.Device().MemoryGet();
  ASSERT_EQ(memory.areas[2].machines.size(), 1u);
  ASSERT_EQ(memory.areas[2].machines[0].points.size(), 1u);
  const auto& records = memory.areas[2].machines[0].points[0].records;
  ASSERT_EQ(records.size(), types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(records[i].size(), 19u);
    EXPECT_EQ(records[i][0], types[i].letter);
    EXPECT_EQ(records[i][13], types[i].r13);
    EXPECT_EQ(records[i][17], types[i].r17);
    EXPECT_EQ(records[i][18], types[i].r18);
  }
  // Read back: the route memory's types below their machine and point in the file.
  ASSERT_EQ(t.Read(eReadToFile, "export.db"), eJob613Done);
  CRVXDbMea exported("export.db");
  ASSERT_GT(exported.DatabaseOpenCheck(), 0);
  LocationStruct key;
  key.name.TextSet("Spectra");
  ASSERT_EQ(exported.LocationFind(key, 1, CRVXDbMea::eFieldName, kRecordFlagRemoved, 0, 1), 1);
  key.name.TextSet("P");
  ASSERT_EQ(exported.LocationFind(key, exported.location.ownChainId, CRVXDbMea::eFieldName, kRecordFlagRemoved,
                                  0, 1),
            1);
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> read;
  {
    CChainWalk walk(exported, exported.location.ownChainId);
    while (walk.Next()) {
      PointStruct p;
      ASSERT_GT(exported.PointRead(p), 0);
      read.emplace_back(p.typeCode, std::vector<uint8_t>(p.typeParams.data, p.typeParams.data + p.typeParams.used));
    }
  }
  ASSERT_EQ(read.size(), types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].first, types[i].code);
    EXPECT_EQ(read[i].second, types[i].back);
  }
}

// --- The balancing send ---

class CBalancing {
 public:
  explicit CBalancing(uint16_t deviceType = eDeviceKind613V50) : source(t.rig, deviceType) {}
  int32_t Send(int32_t typeRecord) {
    const CRecordLocation node = t.rig.LocationOf(typeRecord);
    const structNodeKey key = t.rig.Key(typeRecord);
    const int32_t started = t.Device()->MeaExecute(&node, &key, eReadToDatabase, "", kMeaOptionBalancing);
    if (started != eJobStarted) return started;
    t.rig.Run();
    return t.Device()->balancingResult;
  }

  C613 t;
  CBalancingSource source;
};

TEST(Balancing613, TheResultBecomesTheFirstMeasurementInEachSituation) {
  struct structCase {
    const char* name;
    const char* fixture;
  } cases[] = {
      {"empty memory", "balancing_empty.txt"},
      {"machine 1, point 1", "balancing_first.txt"},
      {"machine 7", "balancing_other.txt"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBalancing b;
    ASSERT_TRUE(b.t.rig.Start("613", FixtureText(c.fixture)));
    EXPECT_EQ(b.Send(b.source.typeId), eBalancingDone);
    EXPECT_TRUE(b.t.rig.host.messages.empty()) << b.t.rig.host.LastMessage();
    const CSimMemory memory = b.t.rig.sim.Device().MemoryGet();
    std::string machines;
    for (const auto& m : memory.areas[0].machines) {
      for (const auto& p : m.points) {
        machines += std::to_string(m.number) + " " + m.name + " / " + std::to_string(p.number) + " " +
                    p.name + " " + std::to_string(p.records.size()) + "\n";
      }
    }
    EXPECT_EQ(machines, BalancingAfter(c.fixture));
    ASSERT_FALSE(memory.areas[0].machines.empty());
    ASSERT_FALSE(memory.areas[0].machines[0].points.empty());
    ASSERT_FALSE(memory.areas[0].machines[0].points[0].records.empty());
    EXPECT_TRUE(memory.areas[0].machines[0].points[0].records[0] == b.source.sent);
    b.t.SendLeftExpect();
  }
}

// The packets of the send, each as it goes on the line after the 't': the length byte (payload size
// - 1), the payload and the checksum (0xC5 XOR every payload byte).
std::vector<uint8_t> Framed(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> packet(1, static_cast<uint8_t>(payload.size() - 1));
  uint8_t sum = 0xC5;
  for (uint8_t b : payload) sum = static_cast<uint8_t>(sum ^ b);
  packet.insert(packet.end(), payload.begin(), payload.end());
  packet.push_back(sum);
  return packet;
}

// The balancing send's commands in each situation of the collector's regular memory, written out from
// the protocol's command bytes: connect, identity value, memory access, the regular memory's details,
// then the writes of the situation, the balancing record as its first 42 bytes with the rest (572)
// announced and three pieces of 197, 197 and 178 bytes. Nothing follows the last piece.
std::vector<std::vector<uint8_t>> BalancingCommands(const std::string& fixture,
                                                    const std::vector<uint8_t>& record) {
  using bytes = std::vector<uint8_t>;
  auto named = [](bytes head, const char* name) {
    for (const char* c = name; *c; ++c) head.push_back(static_cast<uint8_t>(*c));
    head.push_back(0);
    return head;
  };
  // index 0, number 1, bytes 5 and 6 zero, count 1, the name and its 0.
  const bytes machine = named({'b', 0, 0, 1, 0, 0, 0, 1, 0}, "M001");
  const bytes point = named({'c', 0, 0, 1, 0, 0, 0, 1, 0}, "P01");
  std::vector<bytes> list = {{'p'}, {'S', 0x08}, named({'T'}, "Rarara"), {'U', 0}};
  auto recordSend = [&](bytes head) {
    head.insert(head.end(), {0, 0, 0x3C, 0x02});  // index 0, 572 bytes to follow
    head.insert(head.end(), record.begin(), record.begin() + 42);
    list.push_back(head);
    for (int offset = 0; offset < 572; offset += 197) {
      bytes piece = {'a', static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(offset >> 8)};
      const int n = std::min(197, 572 - offset);
      piece.insert(piece.end(), record.begin() + 42 + offset, record.begin() + 42 + offset + n);
      list.push_back(piece);
    }
  };
  if (fixture == "balancing_empty.txt") {
    list.insert(list.end(), {{'[', 0x14, 0, 0}, {'`', 1, 0}, {'[', 0x1E, 0, 0}, machine, {'[', 0x28, 0, 0},
                             point, {'[', 0x32, 0, 0}});
    recordSend({'d'});
  } else if (fixture == "balancing_first.txt") {
    list.insert(list.end(), {{'V', 0, 0}, {'W', 0, 0}, {'[', 0x32, 0, 0}});
    recordSend({'l', 0x02});
  } else {
    bytes replace = machine;
    replace[0] = 'j';
    replace.insert(replace.begin() + 1, 0x02);
    list.insert(list.end(), {{'V', 0, 0}, replace, {'[', 0x28, 0, 0}, point, {'[', 0x32, 0, 0}});
    recordSend({'d'});
  }
  for (bytes& b : list) b = Framed(b);
  return list;
}

TEST(Balancing613, TheLineCarriesExactlyTheListedCommands) {
  for (const char* fixture : {"balancing_empty.txt", "balancing_first.txt", "balancing_other.txt"}) {
    SCOPED_TRACE(fixture);
    CBalancing b;
    ASSERT_TRUE(b.t.rig.Start("613", FixtureText(fixture)));
    EXPECT_EQ(b.Send(b.source.typeId), eBalancingDone);
    std::vector<std::vector<uint8_t>> line;
    for (const structSimExchange& e : b.t.rig.sim.Device().ExchangesGet()) line.push_back(e.request);
    const std::vector<std::vector<uint8_t>> listed = BalancingCommands(fixture, b.source.sent);
    ASSERT_EQ(line.size(), listed.size());
    for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i], listed[i]) << "packet " << i + 1;
    // The answer to the last packet was read: nothing is left on the line.
    uint8_t rest[16];
    EXPECT_EQ(b.t.rig.sim.BytesRead(rest, sizeof rest, 100), 0);
  }
}

TEST(Balancing613, RefusalsShowTheirMessages) {
  struct structCase {
    const char* name;
    const char* profile;
    uint16_t deviceType;
    std::vector<std::string> faults;
    int32_t result;
    const char* message;
  } cases[] = {
      {"old firmware",
       "613-4256",
       eDeviceKind613V50,
       {},
       eBalancingFirmware,
       "CRVXCommD613::MeaExecuteIdle_Balancing::-28\nDevice firmware upgrade is needed for this option."},
      {"measurement of the 724",
       "613",
       eDeviceKind724V41,
       {},
       eBalancingConvert,
       "CRVXCommD613::Convert::-3\nMeasurement data are incompatible with device.\n"
       "CRVXCommD613::MeaExecuteIdle_Balancing::-6\nCannot convert measurement type data."},
      {"access refused",
       "613",
       eDeviceKind613V50,
       {"T:status=1"},
       eBalancingAccess,
       "CRVXCommD613::MeaExecuteIdle_Balancing::-3\nCannot unlock memory for special operation."},
      {"details",
       "613",
       eDeviceKind613V50,
       {"U:status=1"},
       eBalancingDetails,
       "CRVXDevice50::Memory::-4\nCammand status error.\n"
       "CRVXCommD613::MeaExecuteIdle_Balancing::-7\nCannot retrive device memory details."},
      {"record refused",
       "kr480",
       eDeviceKind613V50,
       {"d:status=1"},
       -15,
       "CRVXCommD613::MeaExecuteIdle_Balancing::-15\nDevice measurement write command fail."},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBalancing b(c.deviceType);
    ASSERT_TRUE(b.t.rig.Start(c.profile, "access-word \"Rarara\"\narea 0\n", c.faults));
    EXPECT_EQ(b.Send(b.source.typeId), c.result);
    EXPECT_EQ(b.t.rig.host.LastMessage(), c.message);
    b.t.SendLeftExpect();
  }
  // Only a balancing type is sent.
  CBalancing b;
  EXPECT_EQ(b.Send(b.source.otherId), eJobNotStarted);
  EXPECT_EQ(b.t.rig.app.slot.function, nullptr);
}

// The read and the balancing send have blocks of their own: a request while the other is pending is
// refused with a message and changes nothing of the pending job.
TEST(Balancing613, APendingJobKeepsItsOwnBlock) {
  CBalancing b;
  C613& t = b.t;
  const CRecordLocation root = t.rig.RootLocation();
  const structNodeKey rootKey = t.rig.Key(root.recordId);
  ASSERT_EQ(t.Device()->MeaExecute(&root, &rootKey, eReadToFile, "export.db", kMeaOptionRead), eJobStarted);
  const CRecordLocation type = t.rig.LocationOf(b.source.typeId);
  const structNodeKey typeKey = t.rig.Key(b.source.typeId);
  EXPECT_EQ(t.Device()->MeaExecute(&type, &typeKey, eReadToDatabase, "other.db", kMeaOptionBalancing),
            eJobRefused);
  EXPECT_EQ(t.rig.host.LastMessage(), TransferText(eTextTransmissionInProgress));
  EXPECT_EQ(t.rig.app.slot.function, &CRVXCommD613::MeaExecuteIdle);
  EXPECT_EQ(t.rig.app.slot.argument, &t.Device()->meaJob);
  EXPECT_EQ(t.Device()->meaJob.readMode, eReadToFile);
  EXPECT_STREQ(t.Device()->meaJob.bufferPath.text, "export.db");
  EXPECT_EQ(t.Device()->balancingJob.device, nullptr);
}

}  // namespace
