// The measurement tree's key table while branches are expanded one after the other: every expansion
// allocates keys for the children while the parent's key is still read, so the parent's key must stay
// sound however the table grows.
#include "screens/meadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

// The tree on one database of the test (no application, no window).
class CKeyTableTree : public CUIMeaData {
 public:
  explicit CKeyTableTree(CRVXDbMea* database) : CUIMeaData(nullptr, nullptr), db(database) {}
  CRVXDbMea* DatabaseOf(uint16_t n) override { return n == 0 ? db : nullptr; }
  using CUIMeaData::KeyAlloc;
  CRVXDbMea* db;
};

// The record ids of a chain's records, in chain order.
std::vector<int32_t> ChainIds(CRVXDbMea& db, int32_t chain) {
  std::vector<int32_t> ids;
  CRecord work;
  CRecord::structChainScan scan;
  if (db.ChainScanBegin(chain, &scan, &work) < 1) return ids;
  while (db.ChainScanNextRecord(&scan) > 0) ids.push_back(work.location.recordId);
  RecordReadBufferRelease(&scan);
  return ids;
}

TEST(MeaDataKeys, TwoHundredGroupsExpandedInTurnKeepTheirKeys) {
  kdtest::CWorkDirTemp dir;
  constexpr int32_t kGroups = 200;
  std::vector<std::string> names;
  for (int32_t g = 0; g < kGroups; ++g) names.push_back("Group " + std::to_string(g + 1));
  std::vector<structSampleNode> nodes;
  for (const std::string& name : names) {
    nodes.push_back({0, -1, eLevelGroup, name.c_str(), 0xFF});
    nodes.push_back({1, -1, eLevelMachine, "Pump", 0xFF});
    nodes.push_back({1, -1, eLevelMachine, "Fan", 0xFF});
    nodes.push_back({1, -1, eLevelMachine, "Press", 0xFF});
  }
  ASSERT_EQ(SampleDatabaseWrite("groups.db", nodes.data(), static_cast<int32_t>(nodes.size())), eSampleDone);
  CRVXDbMea db("groups.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  ASSERT_TRUE(db.PropertyRead(0));
  const std::vector<int32_t> groups = ChainIds(db, db.location.ownChainId);
  ASSERT_EQ(groups.size(), static_cast<size_t>(kGroups));

  CKeyTableTree tree(&db);
  // Each group's item is made (its key taken) and expanded in turn, as a user opens one after the
  // other; the children's keys are taken while the group's key is read.
  for (int32_t g = 0; g < kGroups; ++g) {
    SCOPED_TRACE(g);
    CUIWinTree::structActionItem record;
    record.item.value = tree.KeyAlloc(structNodeKey{0, eTreeMeasurements, groups[g]});
    ASSERT_NE(record.item.value, 0u);
    tree.ActionItemExpandBegin(&record);
    const structNodeKey* key = tree.NodeKeyOf(&record.item);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->database, 0);
    EXPECT_EQ(key->tree, eTreeMeasurements);
    EXPECT_EQ(key->recordId, groups[g]);
  }
}

}  // namespace
