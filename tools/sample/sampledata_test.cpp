#include "tools/sample/sampledata.h"

#include <gtest/gtest.h>

#include <string>

#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "tests/workdir.h"

namespace {

class CTestRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// The tree below a chain as indented lines: "name" for a location, "#code" for a measurement type.
void TreeText(CRVXDbMea& db, int32_t chain, int32_t depth, std::string& out) {
  CRecord work;
  CRecord::structChainScan scan;
  ASSERT_GT(db.ChainScanBegin(chain, &scan, &work), 0);
  std::vector<std::pair<std::string, int32_t>> children;
  while (db.ChainScanNextRecord(&scan) > 0) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    if (work.location.dataKind == eDataLocation) {
      CRVXDbMea::LocationStruct l;
      ASSERT_GT(CRVXTreeRecords::LocationRecordRead(work, l, nullptr), 0);
      line += l.name.text;
    } else {
      line += "#" + std::to_string(CRVXTreeRecords::RecordPointTypeCode(work));
    }
    children.emplace_back(line, work.location.ownChainId);
  }
  RecordReadBufferRelease(&scan);
  for (const auto& c : children) {
    out += c.first + "\n";
    TreeText(db, c.second, depth + 1, out);
  }
}

TEST(SampleFolder, RouteDatabaseAndConfigurationAsTheProgramReadsThem) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", 7), eSampleDone);
  ASSERT_TRUE(kdtest::Exists("work/Database/Routes.db"));
  ASSERT_TRUE(kdtest::Exists("work/TessraComm.cfg"));

  std::filesystem::current_path("work");
  std::string measurementTree, routeTree;
  {
    CTestRoot root;  // the program's start: the configuration file and the database it lists
    EXPECT_STREQ(root.settings[eSettingPortMeasurements].text, "7");
    EXPECT_STREQ(root.settings[eSettingPortRoutes].text, "7");
    CRVXDbMea* db = root.DatabaseGet(0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(root.DatabaseGet(1), nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    // The routes below property 1 are a sound part of the file: the check repairs nothing.
    EXPECT_FALSE(kdtest::Exists("Database/Routes.db-fail"));
    ASSERT_TRUE(db->PropertyRead(0));
    TreeText(*db, db->location.ownChainId, 0, measurementTree);
    ASSERT_TRUE(db->PropertyRead(1));
    TreeText(*db, db->location.ownChainId, 0, routeTree);
  }
  std::filesystem::current_path("..");
  const char* expected =
      "Plant A\n  Pump 1\n    Drive end\n      #1\n      #0\n    Fan end\n      #1\n      #5\n"
      "  Fan 2\n    Bearing\n      #11\n      #8\nPlant B\n  Compressor\n    Inlet\n      #1\n      #2\n";
  EXPECT_EQ(routeTree, expected);
  EXPECT_EQ(measurementTree, expected);
  // Every measurement type of the sample is one the model 613 takes.
  for (int32_t i = 0; i < g_SampleRouteCount; ++i) {
    if (g_SampleRoutes[i].typeCode >= 0) {
      EXPECT_TRUE(MeaTypeVariantMask(g_SampleRoutes[i].typeCode) & 0x10) << i;
    }
  }
}

TEST(SampleFolder, NodesOutOfOrderAreRefused) {
  kdtest::CWorkDirTemp dir;
  const structSampleNode tooDeep[] = {{0, -1, eLevelGroup, "G", 0xFF}, {2, -1, eLevelPoint, "P", 0xFF}};
  EXPECT_EQ(SampleDatabaseWrite("Database\\Bad.db", tooDeep, 2), eSampleBadDepth);
  EXPECT_EQ(SampleDatabaseWrite("Database\\Bad.db", tooDeep, 0), eSampleNoNodes);
}

}  // namespace
