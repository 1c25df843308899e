// The model 724 measurement read job against the collector simulator in process: what it stores for
// each version, the defined-only mode, and its error table, each failure leaving the database byte
// for byte as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "device/model724/commd724.h"
#include "device/testutil/transfercases_testutil.h"
#include "device/testutil/transfersim_testutil.h"

using namespace transfertest;

namespace {

const std::string kMemory4 = FixtureText("transfer724.txt");
const std::string kMemory3 = FixtureText("transfer724_30.txt");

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

// The group with its machine and point that the reads do not reach from the root.
const char kInner[] =
    "G Plant\n"
    "  M Line\n"
    "    P Inner pump [INNER-01]\n";

TEST(Job724, EachVersionStoresItsBlocksUnderThePointOfTheirIdentity) {
  struct structCase {
    const char* profile;
    std::string memory;
    std::string tree;
  } cases[] = {
      {"724-4.1", kMemory4, kInner + Tree724(0)},
      {"724-4.3", kMemory4, kInner + Tree724(3)},
      {"724-3.0", kMemory3, kInner + Tree724V30()},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.profile);
    C724Read t;
    ASSERT_TRUE(t.rig.Start(c.profile, c.memory));
    EXPECT_EQ(t.Read(1), eJob724Done);
    // The read says what it did: every measurement came into the database as a new one.
    ASSERT_EQ(t.rig.host.messages.size(), 1u);
    const std::string said = t.rig.host.LastMessage();
    const int32_t read = std::atoi(said.c_str());
    EXPECT_GT(read, 0) << said;
    EXPECT_EQ(said, std::to_string(read) + " measurement(s) read from " + DeviceKindNameGet(t.rig.manager.Device724Get()->kind) +
                        "\ninto database \"measurements.db\", " + std::to_string(read) + " of them new.");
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
  EXPECT_EQ(TreeDump(*t.rig.db), std::string(kInner) +
                                     "M Pumps\n  P Pump [pump-01]\n"
                                     "    T 1 2 *\n      m 0/1 40 *\n      m 0/1 40 *\n"
                                     "    T 0 0 *\n      m 0/1 40 *\n");
}

// The error table: each fault ends the job with its code and message, nothing of the transfer stays
// in the database, and the port is closed.
TEST(Job724, FailuresAreShownAndRolledBack) {
  struct structCase {
    const char* name;
    std::string memory;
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

// A block the database does not take ends the read with its failure, and what was stored before it is
// rolled back.
TEST(Job724, ABlockThatCannotBeStoredEndsTheReadAndIsRolledBack) {
  C724Read t(true);
  CMeasurementsLimitedDb* db = new CMeasurementsLimitedDb(CDatabaseRig::kName);
  t.rig.DatabaseReplace(db);
  ASSERT_TRUE(t.rig.Start("724-4.1", kMemory4));
  db->taken = 1;
  EXPECT_EQ(t.Read(1), eJob724Block);
  EXPECT_EQ(t.rig.host.LastMessage().find(ErrorText(eJob724Block)), 0u) << t.rig.host.LastMessage();
  EXPECT_EQ(db->taken, 0);
  EXPECT_TRUE(t.rig.Saved() == t.before);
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
