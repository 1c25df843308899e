// The copy of a tree node that both toolbars paste with: live records only, the transmission mark
// cleared, counters and display flags emptied without measurements, a node pasted into its own subtree
// copied once, and a failed copy undone.
#include "screens/trees/treecopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/files/chaincopy_testutil.h"
#include "screens/testutil/tree_testutil.h"
#include "tests/workdir.h"

using namespace copytest;
using namespace treetest;

namespace {

// A database that refuses appends once a number of them went through.
class CAppendLimitedDb : public CRVXDbMea {
 public:
  using CRVXDbMea::CRVXDbMea;
  int32_t appendsLeft = -1;  // -1: no limit
  // Only an append in phase 0 is counted; other operations and phases go to the base class
  // unchanged. With appendsLeft = 2 two appends pass and the third returns 0. The count then stays
  // at 0, so further appends are refused too until the test sets it back to -1.
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    if (operation == eChangeAppend && phase == 0 && appendsLeft >= 0) {
      if (appendsLeft == 0) return 0;
      --appendsLeft;
    }
    return CRVXDbMea::RecordChangeNotify(operation, phase, change);
  }
};

// Compared before and after a copy, so that records show up which TreeSee would not list under the
// chain it is given.
int32_t RecordCount(CRVXDbMea& db) {
  return db.ImageIdsMax(nullptr, nullptr, nullptr, nullptr);
}

// The tree is Plant (group), Pump (machine), Drive end (point), with a live and a removed type
// under the point; the live type has two live measurements and a removed one. Plant 2 is an empty
// group to paste under. The plain id names a record, the matching Chain value is what its children
// are added to.
class TreeCopy : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  CAppendLimitedDb db{"Measurements.db"};
  CRVXDbMea other{"Other.db"};
  int32_t root = 0;
  int32_t g1 = 0, g1Chain = 0, machine = 0, machineChain = 0, point = 0, pointChain = 0;
  int32_t type = 0, typeChain = 0, g2 = 0, g2Chain = 0;

  void SetUp() override {
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    ASSERT_GT(other.DatabaseOpenCheck(), 0);
    // The header of the record read is left in db.location, so the root chain must be taken before
    // another read replaces it.
    ASSERT_NE(db.PropertyRead(0), nullptr);
    root = db.location.ownChainId;
    LocationAdd(db, root, "Plant", eLevelGroup, &g1, &g1Chain);
    LocationAdd(db, g1Chain, "Pump", eLevelMachine, &machine, &machineChain);
    LocationAdd(db, machineChain, "Drive end", eLevelPoint, &point, &pointChain);
    PointAdd(db, pointChain, 1, &type, &typeChain);
    // A removed type beside the live one: a copy that overlooked the removed flag would give a
    // node too many.
    int32_t removedType = 0, removedChain = 0;
    PointAdd(db, pointChain, 0, &removedType, &removedChain);
    RemovedSet(db, removedType);
    MeasurementStruct m;
    Overall613(m, At(10, 0), 1.0f);
    MeasurementAdd(db, typeChain, m);
    Overall613(m, At(11, 0), 2.0f);
    MeasurementAdd(db, typeChain, m);  // marked as the last transmission by its append
    Overall613(m, At(12, 0), 3.0f);
    // The third measurement is removed again, which leaves two live ones to be copied and counted.
    RemovedSet(db, MeasurementAdd(db, typeChain, m));
    DisplayFlagsPut(db, type, "\x03\x01");
    // Counters as a transfer leaves them, and the machine marked as transmitted.
    PointStruct p;
    ASSERT_GT(db.PointGet(type, p), 0);
    p.relations[0] = 1;
    p.relations[1] = 0;
    p.relations[2] = 2;
    ASSERT_GT(db.PointUpdate(type, p), 0);
    // The three locations above the type get counters as well, so the copy is tested at each level
    // and not just at the type.
    for (int32_t id : {g1, machine, point}) {
      LocationStruct l;
      ASSERT_GT(db.LocationGet(id, l), 0);
      l.relations[0] = 1;
      l.relations[2] = 2;
      ASSERT_GT(db.LocationUpdate(id, l), 0);
    }
    // RecordUpdate works on the header that this read leaves in db.location, so no other read may
    // come between the two.
    ASSERT_GT(db.RecordReadFound(machine, eSelectRecordId), 0);
    db.location.appBits |= kUserBitTransmission;
    ASSERT_GT(db.RecordUpdate(machine), 0);
    LocationAdd(db, root, "Plant 2", eLevelGroup, &g2, &g2Chain);
  }
};

// Four copies of the machine: without and with measurements, each into its own database and into
// another. Earlier copies stay where they are, so each round compares with what was there before:
// under Plant 2 the first round goes from 0 to 3 nodes, the second from 3 to 8.
TEST_F(TreeCopy, WithoutMeasurementsLiveLocationsAndTypesWithoutCountersOrMark) {
  struct Case {
    const char* what;
    int32_t withMeasurements;
  };
  for (const Case& c : {Case{"plain", 0}, Case{"with measurements", 1}}) {
    SCOPED_TRACE(c.what);
    for (CRVXDbMea* target : {static_cast<CRVXDbMea*>(&db), &other}) {
      int32_t chain = g2Chain;
      // In the other database the machine goes straight under the root. PasteRuleAllows accepts
      // only locations as targets, so that rule is not part of TreeNodeCopy.
      if (target == &other) {
        ASSERT_NE(other.PropertyRead(0), nullptr);
        chain = other.location.ownChainId;
      }
      std::vector<structNode> before;
      TreeSee(*target, chain, 0, before);
      int32_t newId = -1;
      ASSERT_EQ(TreeNodeCopy(*target, chain, db, machine, c.withMeasurements, &newId), eNodeCopied);
      std::vector<structNode> after;
      TreeSee(*target, chain, 0, after);
      // machine, point, the live type and (with measurements) its two live measurements
      ASSERT_EQ(after.size(), before.size() + (c.withMeasurements ? 5u : 3u));
      EXPECT_EQ(after[before.size()].id, newId);
      // The expected order puts parents before their children; a plain copy uses just the first
      // three entries.
      const int32_t kinds[] = {eDataLocation, eDataLocation, eDataPoint, eDataMeasurement, eDataMeasurement};
      for (size_t i = before.size(); i < after.size(); ++i) {
        const structNode& n = after[i];
        EXPECT_EQ(n.kind, kinds[i - before.size()]);
        EXPECT_EQ(n.flags & kRecordFlagRemoved, 0);
        EXPECT_EQ(n.appBits & kUserBitTransmission, 0) << i;
        // Counters and display flags are checked on locations and types only.
        if (n.kind == eDataMeasurement) continue;
        const int32_t measurements = c.withMeasurements ? 2 : 0;
        EXPECT_EQ(n.relations[0], c.withMeasurements ? 1 : 0);
        EXPECT_EQ(n.relations[2], measurements);
        if (n.kind == eDataPoint) {
          EXPECT_EQ(n.displayFlags, c.withMeasurements ? std::string("\x03\x01") : "");
        }
      }
      // The level shares appBits with the transmission mark, so clearing the mark must leave the
      // level bits alone.
      EXPECT_EQ(after[before.size()].appBits & kUserBitsLevel, kUserBitMachine);
    }
  }
}

// The group is pasted under a point that lies inside it. A walk that also met the new group there
// would copy it again, so the record count must grow by exactly 4: the group and its three live
// descendants.
TEST_F(TreeCopy, IntoItsOwnSubtreeCopiedOnce) {
  const int32_t records = RecordCount(db);
  std::vector<structNode> source;
  TreeSee(db, g1Chain, 1, source);
  const size_t live = 3;  // machine, point, live type
  int32_t newId = -1;
  ASSERT_EQ(TreeNodeCopy(db, pointChain, db, g1, 0, &newId), eNodeCopied);
  EXPECT_EQ(RecordCount(db), records + static_cast<int32_t>(live) + 1);
  std::vector<structNode> copied;
  // This read puts the new group's header into db.location; its chain lists what is below the
  // group, not the group itself, hence 3 nodes.
  ASSERT_GT(db.RecordReadFound(newId, eSelectRecordId), 0);
  TreeSee(db, db.location.ownChainId, 0, copied);
  EXPECT_EQ(copied.size(), live);
}

TEST_F(TreeCopy, AFailedCopyIsUndone) {
  // With measurements the copy needs five appends, parents first, so 0, 1 and 2 allowed appends
  // stop it at the machine, at the point and at the type.
  for (int32_t allowed : {0, 1, 2}) {
    SCOPED_TRACE(allowed);
    const int32_t records = RecordCount(db);
    std::vector<structNode> before;
    TreeSee(db, root, 0, before);
    db.appendsLeft = allowed;
    int32_t newId = -1;
    EXPECT_EQ(TreeNodeCopy(db, g2Chain, db, machine, 1, &newId), eNodeCopyAppend);
    // The limit is lifted before the checks, so that the next round starts with a database that
    // takes appends again.
    db.appendsLeft = -1;
    EXPECT_EQ(newId, -1);
    EXPECT_EQ(RecordCount(db), records);
    std::vector<structNode> after;
    TreeSee(db, root, 0, after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].id, before[i].id);
  }
  EXPECT_EQ(TreeNodeCopy(db, g2Chain, db, 99999, 0, nullptr), eNodeCopyNoSource);
}

// The copy buffer goes with its database and its record.
TEST_F(TreeCopy, CopyBufferForgetsWhatIsGone) {
  class CRoot : public CRVXMain {
   public:
    CRVXAppInterface* AppGet() override { return nullptr; }
  } rootObject;
  uint16_t index = 0;
  // The rest of the test relies on index 1: it is the number in the buffer's key and the one
  // DatabaseGet is asked for.
  ASSERT_EQ(rootObject.DatabaseAdd("Second.db", -1, &index), eDatabaseAdded);
  ASSERT_EQ(index, 1);
  CRVXDbMea* second = rootObject.DatabaseGet(1);
  ASSERT_GT(second->DatabaseOpenCheck(), 0);
  ASSERT_NE(second->PropertyRead(0), nullptr);
  int32_t id = 0, own = 0;
  LocationAdd(*second, second->location.ownChainId, "G", eLevelGroup, &id, &own);
  // Only the filled mark and the key are set, which is enough for both checks. Each call that
  // empties the buffer makes a new fill necessary.
  auto fill = [&](uint16_t database) {
    rootObject.copyBuffer.filled = 1;
    rootObject.copyBuffer.key = {database, 0, id};
  };
  fill(1);
  // Database 2 lies above the buffer's database 1, so the key still names the same record and the
  // buffer stays.
  EXPECT_EQ(CopyBufferDatabaseGone(rootObject, 2), 0);
  EXPECT_EQ(CopyBufferRecordCheck(rootObject), 0);
  EXPECT_EQ(rootObject.copyBuffer.filled, 1);
  // Without database 0 the buffer's database moves down from index 1, and the old key would name
  // another one.
  EXPECT_EQ(CopyBufferDatabaseGone(rootObject, 0), 1);  // renumbered
  EXPECT_EQ(rootObject.copyBuffer.filled, 0);
  fill(1);
  EXPECT_EQ(CopyBufferDatabaseGone(rootObject, 1), 1);
  fill(1);
  RemovedSet(*second, id);
  EXPECT_EQ(CopyBufferRecordCheck(rootObject), 1);
  EXPECT_EQ(rootObject.copyBuffer.filled, 0);
  EXPECT_GT(second->DatabaseClose(), 0);
}

}  // namespace
