// The measurement tree's key table while branches are expanded one after the other: every expansion
// allocates keys for the children while the parent's key is still read, so the parent's key must stay
// sound however the table grows.
#include "screens/trees/meadata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "domain/database/measdbfile_testutil.h"
#include "foundation/base/file.h"
#include "foundation/db/record.h"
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

// The tree on one database with the messages it shows.
class CSaidTree : public CKeyTableTree {
 public:
  using CKeyTableTree::CKeyTableTree;
  void Message(const char* text) override { said.emplace_back(text ? text : ""); }
  std::vector<std::string> said;
};

// The undo copy of a database on disk answers what became of it.
TEST(MeaDataBackup, TheUndoCopyAnswersWhetherItWasMade) {
  kdtest::CWorkDirTemp dir;
  kdtest::BytesPut("plant.db", "the database as it is");
  CRVXDbMea db("plant.db");  // closed: on disk
  CKeyTableTree tree(&db);
  ASSERT_EQ(DirectoryEnsure("plant.db.backupundo"), 2);  // a folder in the way of the copy
  EXPECT_EQ(tree.DatabaseBackupUndo(0), -1);
  std::filesystem::remove(kdtest::Local("plant.db.backupundo"));
  EXPECT_EQ(tree.DatabaseBackupUndo(0), 1);
  EXPECT_EQ(kdtest::BytesGet("plant.db.backupundo"), "the database as it is");
  EXPECT_EQ(tree.DatabaseBackupUndo(1), 0);  // no such database
}

// The records marked removed are taken out before a changed database is written at its close: when
// that fails it is said with its code, and the writing goes on.
TEST(MeaDataClose, ARemovalThatFailsBeforeTheWriteIsSaid) {
  kdtest::CWorkDirTemp dir;
  const structSampleNode nodes[] = {{0, -1, eLevelGroup, "Hall", 0xFF}, {1, -1, eLevelMachine, "Pump", 0xFF}};
  ASSERT_EQ(SampleDatabaseWrite("plant.db", nodes, 2), eSampleDone);
  CRVXDbMea db("plant.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  CSaidTree tree(&db);
  CBuffer* image = db.databaseFile.MemoryImageGet();
  ASSERT_NE(image, nullptr);
  int32_t last = 0;
  for (int32_t at = 0; at < image->used; at += static_cast<int32_t>(BytesU32Get(image->data + at))) last = at;
  // The last record's magic damaged in the image: the removed records cannot be taken out.
  image->data[last + 4 + kRecordMagicOffset] ^= 0x20;
  db.databaseFile.ChangeCountAdd(1);
  const std::string written(reinterpret_cast<const char*>(image->data), static_cast<size_t>(image->used));
  EXPECT_EQ(tree.DatabaseClose(0, 0), eCloseDone);
  ASSERT_EQ(tree.said.size(), 1u);
  EXPECT_NE(tree.said[0].find("Error # -3 !"), std::string::npos) << tree.said[0];
  EXPECT_EQ(kdtest::BytesGet("plant.db"), written);
}

TEST(MeaDataRepairReport, SaysWhatWasKeptWhatWasNotAndWhereTheDamagedFileIs) {
  struct Case {
    const char* what;
    int32_t kept, found, bytesDamaged, bytesKept;
    std::vector<std::string> said, unsaid;
  };
  // clang-format off
  const Case cases[] = {
      {"everything kept", 9, 9, 900, 900,
       {"9 records were kept.", "Every record of the damaged file was kept."}, {"could not be kept", "bytes of"}},
      {"records dropped", 7, 9, 900, 700,
       {"7 records were kept.", "2 records found in the damaged file could not be kept.",
        "200 bytes of the damaged file are not in the repaired one."}, {"Every record"}},
      {"a record's bytes cut out", 8, 8, 900, 820, {"80 bytes of the damaged file are"}, {"could not be kept", "Every"}},
      {"one of each", 1, 2, 901, 900,
       {"1 record was kept.", "1 record found in the damaged file could not", "1 byte of the damaged file is not"},
       {"Every"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStr text(64);
    const std::string report = RepairReportText("Database\\Routes.db", c.kept, c.found, c.bytesDamaged,
                                                c.bytesKept, "Database\\Routes.db-fail", text);
    EXPECT_EQ(report.find("The database was repaired:\nDatabase\\Routes.db\n"), 0u) << report;
    EXPECT_NE(report.find("The damaged file is kept untouched as:\nDatabase\\Routes.db-fail"),
              std::string::npos);
    for (const std::string& s : c.said) EXPECT_NE(report.find(s), std::string::npos) << s << "\n" << report;
    for (const std::string& s : c.unsaid) EXPECT_EQ(report.find(s), std::string::npos) << s << "\n" << report;
  }
}

TEST(MeaDataRepairReport, RecordsAreCountedByTheirMagic) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleDatabaseWrite("sample.db", g_SampleRoutes, g_SampleRouteCount), eSampleDone);
  CRVXDbMea db("sample.db");
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  const int32_t records = db.StatGet()[CRVXDbMea::eStatAll];
  ASSERT_EQ(db.DatabaseClose(), 1);
  const std::string bytes = kdtest::BytesGet("sample.db");
  EXPECT_EQ(RecordMagicCount(bytes), records);
  EXPECT_EQ(RecordMagicCount(""), 0);
  EXPECT_LT(RecordMagicCount(bytes.substr(0, bytes.size() / 2)), records);
}

// The report of a repair names the measurement whose cut data the repair filled up with zero bytes,
// by its date and time and the bytes lost; an open without a repair adds nothing.
TEST(MeaDataRepairReport, AMeasurementFilledUpWithZerosIsNamed) {
  kdtest::CWorkDirTemp dir;
  using namespace measdbtest;
  {
    CRVXDbMea db("cut.db");
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    const int32_t point = LocationAdd(db, LocationAdd(db, 1, "Pump", eLevelMachine), "DE", eLevelPoint);
    MeasurementAdd(db, TypeAdd(db, point, "Velocity", 1), 9);
    ASSERT_EQ(db.DatabaseClose(), 1);
  }
  const std::string bytes = kdtest::BytesGet("cut.db");
  const Bytes file(bytes.begin(), bytes.end());
  const structRec last = Records(file).back();
  // The measurement's 12 header bytes, its comment's NUL and 20 data bytes; 8 of them stay.
  ASSERT_EQ(last.length - kData, 33u);
  kdtest::BytesPut("cut.db", bytes.substr(0, last.offset + kData + 13 + 8));
  CRVXDbMea db("cut.db");
  ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  CStr text(16);
  const std::string report = RepairNotesTextAppend(db, text);
  EXPECT_NE(report.find("Measurements whose data was cut off"), std::string::npos) << report;
  EXPECT_NE(report.find("- the measurement of 09.06.2024 00:00:00 (record "), std::string::npos) << report;
  EXPECT_NE(report.find("12 of 33 data bytes lost"), std::string::npos) << report;
  EXPECT_EQ(report.find("Records whose place"), std::string::npos) << report;
  ASSERT_EQ(db.DatabaseClose(), 1);
  CRVXDbMea again("cut.db");
  ASSERT_EQ(again.DatabaseOpenCheck(), 1);
  CStr none(16);
  EXPECT_STREQ(RepairNotesTextAppend(again, none), "");
}

// A route group whose chain is lost has no measurement below it and no record of its chain left: the
// repair puts it beside its neighbours in the file and the report names it.
TEST(MeaDataRepairReport, ARecordWhoseTreeWasGuessedIsNamed) {
  kdtest::CWorkDirTemp dir;
  using namespace measdbtest;
  ASSERT_EQ(RouteDatabaseWrite("routes.db"), 1);
  const std::string bytes = kdtest::BytesGet("routes.db");
  Bytes file(bytes.begin(), bytes.end());
  const std::string group = "RG Route B";
  const std::vector<structRec> recs = Records(file);
  bool found = false;
  for (const structRec& r : recs) {
    const Bytes data = DataOf(file, r);
    if (std::string(data.begin(), data.end()).rfind(group + '\0', 0) == 0) {
      U32Set(file, r.offset + kChain, 5000);
      found = true;
    }
  }
  ASSERT_TRUE(found);
  kdtest::BytesPut("routes.db", std::string(file.begin(), file.end()));
  CRVXDbMea db("routes.db");
  ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  CStr text(16);
  const std::string report = RepairNotesTextAppend(db, text);
  EXPECT_NE(report.find("Records whose place in the trees the damaged file did not tell"), std::string::npos)
      << report;
  EXPECT_NE(report.find("- \"" + group + "\" (record "), std::string::npos) << report;
  EXPECT_EQ(report.find("Measurements whose data was cut off"), std::string::npos) << report;
}

}  // namespace
