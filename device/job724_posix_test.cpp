// The model 724 measurement read job against the collector simulator in process: what it stores for
// each version, the defined-only mode, and its error table, each failure leaving the database byte
// for byte as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/commd724.h"
#include "device/transfer_testutil.h"

using namespace transfertest;

namespace {

// Two blocks of velocity and one of acceleration of point PUMP-01, one FFT block of FAN-02 and one of
// BRG-03, in the version 4 layout.
const char kMemory4[] =
    "block 1 \"PUMP-01\" size=40 at=16:14 at=17:1E\n"
    "block 1 \"PUMP-01\" size=40 at=16:14 at=17:1E\n"
    "block 1 \"PUMP-01\" size=40 at=16:0A at=17:0A\n"
    "block 8 \"FAN-02\" size=300 at=26:2F\n"
    "block 9 \"BRG-03\" size=28\n";
// The version 3 layout, with a record type that collector keeps nothing of.
const char kMemory3[] =
    "block 1 \"PUMP-01\" layout=3 size=40 at=1:20 at=2:01\n"
    "block 1 \"PUMP-01\" layout=3 size=40 at=1:20 at=2:01\n"
    "block 4 \"ODD\" layout=3 size=40\n"
    "block 8 \"FAN-02\" layout=3 size=300 at=2:04\n";

// A database with a point of signature INNER-01 in a machine inside a group and a point of signature
// PUMP-01 in a machine at the top, and the model 724 read into its root node.
class C724Read {
 public:
  // earlier: the inner pump came with an earlier transmission, which a failed read leaves the last.
  explicit C724Read(bool earlier = false) {
    int32_t id = 0, chain = 0;
    LocationAdd(*rig.db, 1, "Plant", eLevelGroup, &groupId, &groupChain);
    LocationAdd(*rig.db, groupChain, "Line", eLevelMachine, &id, &chain);
    LocationAdd(*rig.db, chain, "Inner pump", eLevelPoint, &innerId, &innerChain, "INNER-01");
    LocationAdd(*rig.db, 1, "Pumps", eLevelMachine, &id, &chain);
    LocationAdd(*rig.db, chain, "Pump", eLevelPoint, &pumpId, &pumpChain, "pump-01");
    if (earlier) TransmissionMark(*rig.db, innerId);
    before = rig.Saved();
  }
  // Starts the read into the root node and runs it; the job's result.
  int32_t Read(int32_t create) {
    CRVXCommD724* device = rig.manager.Device724Get();
    const CRecordLocation root = rig.RootLocation();
    const structNodeKey key = rig.Key(root.recordId);
    EXPECT_EQ(device->MeaExecute(&key, &root, create), eJobStarted);
    EXPECT_EQ(rig.Run(), 0);
    return device->jobResult;
  }

  CTransferRig rig;
  int32_t groupId = 0, groupChain = 0, innerId = 0, innerChain = 0, pumpId = 0, pumpChain = 0;
  std::string before;
};

// The tree below the root as the reads of kMemory4 (device type d) and kMemory3 leave it.
const char kTreeTop[] =
    "G Plant\n"
    "  M Line\n"
    "    P Inner pump [INNER-01]\n"
    "M Pumps\n"
    "  P Pump [pump-01]\n";
std::string Tree4(int32_t d) {
  const std::string m = "      m " + std::to_string(d);
  return std::string(kTreeTop) + "    T 1 2 *\n" + m + "/1 40 *\n" + m + "/1 40 *\n" + "    T 0 0 *\n" + m +
         "/1 40 *\n" + "P  [FAN-02] *\n" + "  T 8 6 *\n" + "    m " + std::to_string(d) + "/8 300 *\n" +
         "P  [BRG-03] *\n" + "  T 4 *\n" + "    m " + std::to_string(d) + "/9 28 *\n";
}
const std::string kTree3 = std::string(kTreeTop) +
                           "    T 1 1 *\n"
                           "      m 5/1 40 *\n"
                           "      m 5/1 40 *\n"
                           "P  [FAN-02] *\n"
                           "  T 8 0 *\n"
                           "    m 5/8 300 *\n";

TEST(Job724, EachVersionStoresItsBlocksUnderThePointOfTheirIdentity) {
  struct structCase {
    const char* profile;
    const char* memory;
    std::string tree;
  } cases[] = {
      {"724-4.1", kMemory4, Tree4(0)},
      {"724-4.3", kMemory4, Tree4(3)},
      {"724-3.0", kMemory3, kTree3},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.profile);
    C724Read t;
    ASSERT_TRUE(t.rig.Start(c.profile, c.memory));
    EXPECT_EQ(t.Read(1), eJob724Done);
    EXPECT_TRUE(t.rig.host.messages.empty()) << t.rig.host.LastMessage();
    EXPECT_EQ(TreeDump(*t.rig.db), c.tree);
    EXPECT_GT(t.rig.host.treeRefreshes, 0);
    EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
    EXPECT_EQ(t.rig.app.slot.function, nullptr);
    // One transmission: taking it back gives the database as it was.
    EXPECT_EQ(t.rig.host.DatabaseRestore(t.rig.index), eRestoreDone);
    EXPECT_TRUE(t.rig.Saved() == t.before);
  }
}

TEST(Job724, DefinedOnlyStoresOnlyIntoPointsThatExist) {
  C724Read t;
  ASSERT_TRUE(t.rig.Start("724-4.1", kMemory4));
  EXPECT_EQ(t.Read(0), eJob724Done);
  EXPECT_EQ(TreeDump(*t.rig.db), std::string(kTreeTop) +
                                     "    T 1 2 *\n      m 0/1 40 *\n      m 0/1 40 *\n"
                                     "    T 0 0 *\n      m 0/1 40 *\n");
}

// The error table: each fault ends the job with its code and message, nothing of the transfer stays
// in the database, and the port is closed.
TEST(Job724, FailuresAreShownAndRolledBack) {
  struct structCase {
    const char* name;
    const char* memory;
    std::vector<std::string> faults;
    int32_t cancelAt;  // progress text at which Cancel is pressed
    bool openFails;
    bool backupFails;
    int32_t code;
    bool traffic;  // the collector was asked anything
    bool stored;   // measurements were stored before the failure (and are rolled back)
  } cases[] = {
      {"port", kMemory4, {}, 0, true, false, eJob724Port, false, false},
      {"silent", kMemory4, {"*@1:noack"}, 0, false, false, eJob724Port, true, false},
      {"empty", "", {}, 0, false, false, eJob724Empty, true, false},
      {"chunk lost", kMemory4, {"v@4:noreply"}, 0, false, false, eJob724Block, true, true},
      {"size refused", kMemory4, {"41@5:status=1"}, 0, false, false, eJob724Block, true, true},
      {"unknown record type",
       "block 1 \"PUMP-01\" size=40 at=16:14 at=17:1E\nblock 3 \"ODD\" size=30\n",
       {},
       0,
       false,
       false,
       eJob724Block,
       true,
       true},
      {"cancelled at the third", kMemory4, {}, 4, false, false, eJob724Cancelled, true, true},
      {"backup", kMemory4, {}, 0, false, true, eJob724Backup, false, false},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    C724Read t(true);
    ASSERT_TRUE(t.rig.Start(c.name == std::string("unknown record type") ? "724-4.3" : "724-4.1", c.memory,
                            c.faults));
    t.rig.host.cancelAt = c.cancelAt;
    t.rig.port.openFails = c.openFails;
    t.rig.host.backupFails = c.backupFails;
    EXPECT_EQ(t.Read(1), c.code);
    EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(c.code)), 0u) << t.rig.host.LastMessage();
    EXPECT_TRUE(t.rig.Saved() == t.before);
    EXPECT_EQ(t.rig.port.PortIsOpen(), 0);
    EXPECT_EQ(t.rig.sim.Device().ExchangesGet().empty(), !c.traffic);
    EXPECT_EQ(t.rig.host.treeRefreshes > 0, c.stored);
    EXPECT_EQ(t.rig.app.slot.function, nullptr);
  }
}

// A request while a transfer is pending is refused with a message and leaves the pending job's block
// as it was.
TEST(Job724, ARequestWhileAJobIsPendingIsRefusedAndTold) {
  C724Read t;
  CRVXCommD724* device = t.rig.manager.Device724Get();
  const CRecordLocation root = t.rig.RootLocation();
  const structNodeKey key = t.rig.Key(root.recordId);
  ASSERT_EQ(device->MeaExecute(&key, &root, 1), eJobStarted);
  const CRecordLocation point = t.rig.LocationOf(t.pumpId);
  const structNodeKey other = t.rig.Key(t.pumpId);
  EXPECT_EQ(device->MeaExecute(&other, &point, 0), eJobRefused);
  EXPECT_EQ(t.rig.host.LastMessage(), TransferText(eTextTransmissionInProgress));
  EXPECT_EQ(device->job.key.recordId, root.recordId);
  EXPECT_EQ(device->job.create, 1);
  EXPECT_EQ(t.rig.app.slot.argument, &device->job);
}

}  // namespace
