// The model 2860 jobs against the collector simulator in process: the measurement read of both
// memories, the route read, the route write with its analysis and numbering, and the error tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/model2860/commd2860.h"
#include "device/testutil/transfercases_testutil.h"
#include "device/testutil/transfersim_testutil.h"

using namespace transfertest;

namespace {

const std::string kMemory = FixtureText("transfer2860.txt");

class C2860 {
 public:
  C2860() { before = rig.Saved(); }
  CRVXCommD2860* Device() { return rig.manager.Device2860Get(); }
  // The measurement read into the node (the root when 0) in mode create; the job's result.
  int32_t Read(int32_t create, int32_t recordId = 0) {
    const CRecordLocation node = recordId ? rig.LocationOf(recordId) : rig.RootLocation();
    const structNodeKey key = rig.Key(node.recordId);
    EXPECT_EQ(Device()->MeaExecute(&key, &node, create), eJobStarted);
    EXPECT_EQ(rig.Run(), 0);
    return Device()->jobResult;
  }
  // The route read or write of the location.
  int32_t Route(bool read, int32_t recordId) {
    const CRecordLocation node = rig.LocationOf(recordId);
    const structNodeKey key = rig.Key(node.recordId, eTreeRoutes);
    EXPECT_EQ(read ? Device()->RouteReadExecute(&node, &key) : Device()->RouteWriteExecute(&node, &key),
              eJobStarted);
    rig.Run();
    return Device()->routeResult;
  }

  CTransferRig rig;
  std::string before;
};

TEST(Job2860, BothMemoriesAreReadIntoTheSelectedNode) {
  C2860 t;
  ASSERT_TRUE(t.rig.Start("2860-2.2", kMemory));
  EXPECT_EQ(t.Read(1), eJob2860Done);
  // The read says what it did: the collector's four measurements came as new ones.
  EXPECT_EQ(t.rig.host.messages,
            std::vector<std::string>{"4 measurement(s) read from DEVICE 2860 V2.2\ninto database "
                                     "\"measurements.db\", 4 of them new."});
  EXPECT_EQ(TreeDump(*t.rig.db), Tree2860(eDeviceKind2860V22));
  // The collector's clock was set from the computer's.
  EXPECT_TRUE(t.rig.sim.Device().Memory2860Get().clockSet);
  // A second read finds the machines, points and types again and appends the measurements.
  EXPECT_EQ(t.Read(1), eJob2860Done);
  const std::string twice = TreeDump(*t.rig.db);
  EXPECT_EQ(twice.find("M Compressor", 1), std::string::npos);
  // The second read is the last transmission now.
  EXPECT_NE(twice.find("  P Bearing A\n    T 0 4\n      m 2/0 17\n      m 2/0 17 *\n"), std::string::npos)
      << twice;
}

// The last bit of a point's mask (256) brings its measurement like the others.
TEST(Job2860, TheLastBitOfAPointsMaskIsRead) {
  C2860 t;
  ASSERT_TRUE(t.rig.Start("2860-2.2",
                          "area regular\nmachine 0 \"Fan\"\n  point 0 \"DE\"\n"
                          "    data 1 size=17\n    data 256 size=17\n"));
  EXPECT_EQ(t.Read(1), eJob2860Done);
  EXPECT_EQ(TreeDump(*t.rig.db),
            "M Fan *\n  P DE *\n    T 0 4 *\n      m 2/0 17 *\n    T 6 0 *\n      m 2/10 17 *\n");
}

TEST(Job2860, Version21AndDefinedOnlyReadAMachineThatExists) {
  C2860 t;
  int32_t id = 0, chain = 0;
  LocationAdd(*t.rig.db, 1, "Plant", eLevelGroup, &id, &chain);
  LocationAdd(*t.rig.db, chain, "compressor", eLevelMachine, &id, &chain);
  ASSERT_TRUE(t.rig.Start("2860-2.1", kMemory));
  EXPECT_EQ(t.Read(0, 0), eJob2860Done);
  // From the root, the machine inside the group is not found (groups are passed over): nothing stored.
  EXPECT_EQ(TreeDump(*t.rig.db), "G Plant\n  M compressor\n");
  CRVXDbMea& db = *t.rig.db;
  LocationStruct key;
  key.name.TextSet("Plant");
  ASSERT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 0, 0), 1);
  EXPECT_EQ(t.Read(0, db.location.recordId), eJob2860Done);
  EXPECT_EQ(TreeDump(*t.rig.db),
            "G Plant\n"
            "  M compressor\n"
            "    P Bearing A *\n"
            "      T 0 0 *\n"
            "        m 1/0 17 *\n"
            "      T 1 0 *\n"
            "        m 1/2 17 *\n");
}

TEST(Job2860, ReadFailuresAreShownAndRolledBack) {
  struct structCase {
    const char* name;
    std::vector<std::string> faults;
    int32_t cancelAt;
    bool openFails;
    bool backupFails;
    int32_t code;
  } cases[] = {
      {"port", {}, 0, true, false, eJob2860Port},
      {"silent", {"*@1:noack"}, 0, false, false, eJob2860Silent},
      {"clock refused", {"95:status=1"}, 0, false, false, eJob2860Clock},
      {"machine record", {"14@2:status=1"}, 0, false, false, eJob2860Machine},
      {"point record", {"23@2:noreply"}, 0, false, false, eJob2860Point},
      {"data", {"31@3:status=1"}, 0, false, false, eJob2860Type},
      {"cancelled", {}, 3, false, false, eJob2860Cancelled},
      {"backup", {}, 0, false, true, eJob2860Backup},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C2860 t;
    ASSERT_TRUE(t.rig.Start("2860-2.2", kMemory, c.faults));
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.port.openFails = c.openFails;
    t.rig.host.backupFails = c.backupFails;
    EXPECT_EQ(t.Read(1), c.code);
    EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(c.code)), 0u) << t.rig.host.LastMessage();
    EXPECT_TRUE(t.rig.Saved() == t.before);
    EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
  }
}

// --- The route ---

// The route area of the simulated collector: "machine number name / point number name mask" lines.
std::string RouteArea(const CSimMemory2860& m) {
  std::string out;
  for (const auto& machine : m.areas[1].machines) {
    for (const auto& point : machine.points) {
      out += std::to_string(machine.number) + " " + machine.name + " / " + std::to_string(point.number) +
             " " + point.name + " " + std::to_string(point.routeMask) + "\n";
    }
  }
  return out;
}

TEST(Job2860, RouteWriteThenReadRoundTrips) {
  struct structCase {
    const char* profile;
    std::string area;    // the collector's route memory after the write
    std::string target;  // the route read back into "Target"
  } cases[] = {
      {"2860-2.1", CRoute2860::Area(false), CRoute2860::ReadBack(false)},
      {"2860-2.2", CRoute2860::Area(true), CRoute2860::ReadBack(true)},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.profile);
    C2860 t;
    CRoute2860 route(*t.rig.db);
    ASSERT_TRUE(t.rig.Start(c.profile, ""));
    // Machines two group levels apart are numbered on, not both from 0.
    EXPECT_EQ(t.Route(false, route.siteId), eRouteWrite2860Done);
    // The write says what it wrote into which collector.
    EXPECT_EQ(t.rig.host.messages,
              std::vector<std::string>{std::string("Route written into ") + DeviceKindNameGet(t.Device()->kind) +
                                       ":\n3 point(s) with 4 measurement type(s)."});
    t.rig.host.messages.clear();
    const CSimMemory2860 memory = t.rig.sim.Device().Memory2860Get();
    EXPECT_EQ(RouteArea(memory), c.area);
    EXPECT_EQ(memory.routeName[0], "Site");
    EXPECT_EQ(t.Route(true, route.targetId), eRouteRead2860Done);
    EXPECT_TRUE(t.rig.host.messages.empty()) << t.rig.host.LastMessage();
    EXPECT_EQ(TreeDump(*t.rig.db, route.targetChain), c.target);
    EXPECT_GE(t.rig.host.rescans, 2);
  }
}

// Nothing is asked of the collector for a route without a point to write; a point the collector
// refuses is told and the numbering goes on without it.
TEST(Job2860, AnEmptyRouteIsNotWrittenAndARefusedPointIsTold) {
  C2860 t;
  CRoute2860 route(*t.rig.db);
  ASSERT_TRUE(t.rig.Start("2860-2.1", kMemory, {"2A@1:status=1"}));
  EXPECT_EQ(t.Route(false, route.targetId), eRouteWrite2860Nothing);
  EXPECT_EQ(t.rig.host.LastMessage(), g_TextNoMachinesToSave);
  // The collector was asked for its version only.
  for (const structSimExchange& e : t.rig.sim.Device().ExchangesGet()) {
    ASSERT_FALSE(e.payload.empty());
    EXPECT_EQ(e.payload[0], 'p');
  }
  EXPECT_EQ(RouteArea(t.rig.sim.Device().Memory2860Get()), "0 Route hall / 0 R1 133\n");
  EXPECT_EQ(t.Route(false, route.siteId), eRouteWrite2860Done);
  EXPECT_EQ(t.rig.host.LastMessage(),
            "Route written into DEVICE 2860 V2.1:\n3 point(s) with 4 measurement type(s).\n\n"
            "Machine \"Press\", Point \"In\" was refused by the device and left out.");
  EXPECT_EQ(RouteArea(t.rig.sim.Device().Memory2860Get()), "0 Press / 0 Out 1\n1 Fan / 0 Fan DE 256\n");
}

// A machine whose every point is refused is not numbered: the next machine takes its number.
TEST(Job2860, AMachineWhosePointsAreAllRefusedLeavesItsNumberToTheNext) {
  C2860 t;
  CRoute2860 route(*t.rig.db);
  ASSERT_TRUE(t.rig.Start("2860-2.1", kMemory, {"2A@1-2:status=1"}));
  EXPECT_EQ(t.Route(false, route.siteId), eRouteWrite2860Done);
  EXPECT_EQ(t.rig.host.LastMessage(),
            "Route written into DEVICE 2860 V2.1:\n3 point(s) with 4 measurement type(s).\n\n"
            "Machine \"Press\", Point \"In\" was refused by the device and left out.\n"
            "Machine \"Press\", Point \"Out\" was refused by the device and left out.");
  EXPECT_EQ(RouteArea(t.rig.sim.Device().Memory2860Get()), "0 Fan / 0 Fan DE 256\n");
}

// A machine with more points than the collector's 8-bit point numbers can tell apart is refused
// before anything is written: the route memory stays as it was.
TEST(Job2860, ARouteThatDoesNotFitIsRefusedBeforeTheWrite) {
  C2860 t;
  int32_t id = 0, site = 0, machine = 0, point = 0, c = 0;
  LocationAdd(*t.rig.db, 1, "Big", eLevelGroup, &site, &c);
  LocationAdd(*t.rig.db, c, "Mill", eLevelMachine, &id, &machine);
  for (int32_t i = 0; i < 257; ++i) {
    LocationAdd(*t.rig.db, machine, ("P" + std::to_string(i)).c_str(), eLevelPoint, &id, &point);
    TypeAdd(*t.rig.db, point, kMeaTypeSpeed, 0, &id, &c);
  }
  ASSERT_TRUE(t.rig.Start("2860-2.1", kMemory));
  EXPECT_EQ(t.Route(false, site), eRouteWrite2860TooLarge);
  EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(eRouteWrite2860TooLarge)), 0u)
      << t.rig.host.LastMessage();
  EXPECT_EQ(RouteArea(t.rig.sim.Device().Memory2860Get()), "0 Route hall / 0 R1 133\n");
  EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
}

// A line that stops answering in the middle of a route write is no refusal: the write stops at the
// point whose exchange failed, names it and says that the collector holds only what came before it.
TEST(Job2860, ARouteWriteStopsWhereTheLineFails) {
  const std::string tail = std::string("\n") + g_TextRoutePartlyWritten;
  struct structCase {
    const char* name;
    const char* fault;
    int32_t code;
    const char* point;  // "Machine \"...\", Point \"...\"" of the failed item
    const char* area;   // the collector's route memory afterwards
  } cases[] = {
      {"cut at the second item", "1E@2:hold", eRouteWrite2860ItemMachine, "Machine \"Press\", Point \"Out\"",
       "0 Press / 0 In 136\n"},
      {"garbage for the first item", "1E@1:garbage=5A5A5A", eRouteWrite2860ItemMachine,
       "Machine \"Press\", Point \"In\"", ""},
      {"garbage for a point", "2A@2:garbage=00", eRouteWrite2860ItemPoint, "Machine \"Press\", Point \"Out\"",
       "0 Press / 0 In 136\n"},
      {"cut before the last store", "4B@3:hold", eRouteWrite2860ItemEnd, "Machine \"Fan\", Point \"Fan DE\"",
       "0 Press / 0 In 136\n0 Press / 1 Out 1\n"},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C2860 t;
    CRoute2860 route(*t.rig.db);
    const std::string before = t.rig.Saved();
    ASSERT_TRUE(t.rig.Start("2860-2.1", "", {c.fault}));
    EXPECT_EQ(t.Route(false, route.siteId), c.code);
    // The failed point and the failure are each a message of their own.
    const std::vector<std::string>& shown = t.rig.host.messages;
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], std::string(c.point) + ": the device did not answer correctly." + tail);
    EXPECT_EQ(shown.back(), ErrorText(c.code));
    EXPECT_EQ(RouteArea(t.rig.sim.Device().Memory2860Get()), c.area);
    EXPECT_TRUE(t.rig.Saved() == before);
    EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
  }
}

TEST(Job2860, RouteFailuresAreShownAndTheReadRolledBack) {
  struct structCase {
    const char* name;
    bool read;
    std::string memory;
    std::vector<std::string> faults;
    int32_t cancelAt;
    bool openFails;
    bool backupFails;
    int32_t code;
  } cases[] = {
      {"read port", true, kMemory, {}, 0, true, false, eRouteRead2860Port},
      {"read clock", true, kMemory, {"95:status=1"}, 0, false, false, eRouteRead2860Port},
      {"read empty", true, "area regular\nmachine 0 \"M\"\n", {}, 0, false, false, eRouteRead2860Empty},
      {"read machine", true, kMemory, {"14@1:status=1"}, 0, false, false, eRouteRead2860Machine},
      {"read point", true, kMemory, {"23@1:noreply"}, 0, false, false, eRouteRead2860Point},
      {"read cancelled", true, kMemory, {}, 2, false, false, eRouteRead2860Cancelled},
      {"read backup", true, kMemory, {}, 0, false, true, eRouteRead2860Backup},
      {"write port", false, kMemory, {}, 0, true, false, eRouteWrite2860Port},
      {"write begin refused", false, kMemory, {"0701:status=1"}, 0, false, false, eRouteWrite2860Begin},
      {"write name refused", false, kMemory, {"4C:status=1"}, 0, false, false, eRouteWrite2860Name},
      {"write cancelled", false, kMemory, {}, 3, false, false, eRouteWrite2860Cancelled},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C2860 t;
    CRoute2860 route(*t.rig.db);
    TransmissionMark(*t.rig.db, route.siteId);
    const std::string before = t.rig.Saved();
    ASSERT_TRUE(t.rig.Start("2860-2.1", c.memory, c.faults));
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.port.openFails = c.openFails;
    t.rig.host.backupFails = c.backupFails;
    EXPECT_EQ(t.Route(c.read, c.read ? route.targetId : route.siteId), c.code);
    EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(c.code)), 0u) << t.rig.host.LastMessage();
    EXPECT_TRUE(t.rig.Saved() == before);
    EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
  }
}

// A measurement the database does not take is a failure of the read, not a success: the read ends
// with it and what was stored before it is rolled back.
TEST(Job2860, AMeasurementTheDatabaseRefusesIsAFailure) {
  C2860 t;
  ASSERT_TRUE(t.rig.Start("2860-2.2", kMemory));
  CMeasurementsLimitedDb db("locked.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  int32_t id = 0, point = 0;
  LocationAdd(db, 1, "M", eLevelMachine, &id, &point);
  LocationAdd(db, point, "P", eLevelPoint, &id, &point);
  CRVXCommD2860* device = t.Device();
  ASSERT_EQ(device->PortOpen(1, 4800), 1);
  ASSERT_EQ(device->DeviceConnect(), eConnectDone);
  ASSERT_EQ(device->CountRead(kCountRegular), 2);
  ASSERT_NE(device->MachineRecordRead(0), nullptr);
  ASSERT_NE(device->PointRecordRead(0), nullptr);
  EXPECT_EQ(device->MeasurementsStore(db, point, 1 | 4), 1);
  // The types are there; the measurements are refused.
  db.taken = 0;
  EXPECT_EQ(device->MeasurementsStore(db, point, 1 | 4), -1);
  EXPECT_EQ(device->MeasurementStore(db, 4), -1);
  device->PortClose();
  // The job: the second measurement is refused.
  CMeasurementsLimitedDb* target = new CMeasurementsLimitedDb(CDatabaseRig::kName);
  t.rig.DatabaseReplace(target);
  CRoute2860 route(*target);
  TransmissionMark(*target, route.siteId);
  const std::string before = t.rig.Saved();
  ASSERT_TRUE(t.rig.Start("2860-2.2", kMemory));
  target->taken = 1;
  EXPECT_EQ(t.Read(1), eJob2860Store);
  EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(eJob2860Store)), 0u) << t.rig.host.LastMessage();
  EXPECT_EQ(target->taken, 0);
  EXPECT_TRUE(t.rig.Saved() == before);
  EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
}

}  // namespace
