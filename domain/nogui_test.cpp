// The domain on its own: this test is linked with the domain library and the test main alone (natively
// with the whole domain library taken in), so it links only while no domain file needs a window, screen,
// view or device library. It runs the domain's own road of a transfer: a data root started in an empty
// working directory registers its database, the database is created, checked and filled the way a
// transfer fills it, and a second data root reads the configuration file the first wrote at exit and
// finds everything again.
#include <gtest/gtest.h>

#include <string>

#include "domain/database/measdb.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/config.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/base/file.h"
#include "tests/workdir.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

// Finds the location by name in the chain (removed ones skipped, searching below) or appends it: its
// own chain; -1 on failure.
int32_t LocationEnsure(CRVXDbMea& db, int32_t chain, const char* name, int32_t level) {
  LocationStruct l;
  l.name.TextSet(name);
  l.level = level;
  const int32_t found = db.LocationFind(l, chain, CRVXDbMea::eFieldName, kRecordFlagRemoved, 1, 1);
  if (found > 0) return db.location.ownChainId;
  if (found < 0 || db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) return -1;
  return db.location.ownChainId;
}

// One measurement of a velocity type with filter 1 under Plant / Pump / DE, as a transfer stores it:
// the machine and the point found or made, the same measurement type found or made, the measurement
// appended below it. The measurement type's own chain; -1 on failure.
int32_t MeasurementStore(CRVXDbMea& db, uint8_t day) {
  const int32_t group = LocationEnsure(db, 1, "Plant", eLevelGroup);
  const int32_t machine = group < 0 ? -1 : LocationEnsure(db, group, "Pump", eLevelMachine);
  const int32_t point = machine < 0 ? -1 : LocationEnsure(db, machine, "DE", eLevelPoint);
  if (point < 0) return -1;
  PointStruct type;
  type.name.TextSet("Velocity");
  type.typeCode = 1;
  if (type.TypeParamsDefault() < 1) return -1;
  type.TypeParamsGet()[0] = 1;
  CRecordLocation found;
  if (db.PointFindSame(type, point, &found) < 1) {
    if (db.PointWrite(type) < 1 || db.PointAppend(point) < 1) return -1;
  }
  const int32_t typeChain = db.location.ownChainId;
  MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'B';
  m.date.year = 2024;
  m.date.month = 3;
  m.date.day = day;
  m.time.hour = 10;
  if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1) return -1;
  return typeChain;
}

TEST(DomainAlone, DataRootDatabaseAndTreeWithoutWindows) {
  kdtest::CWorkDirTemp dir;
  ASSERT_GE(DirectoryEnsure("Database"), 1);
  int32_t typeChain = -1;
  {
    CRVXComm root;
    EXPECT_EQ(root.AppGet(), nullptr);
    EXPECT_EQ(root.communication, nullptr);  // none lent: no device link
    CRVXDbMea* db = root.DatabaseGet(0);
    ASSERT_NE(db, nullptr);
    EXPECT_STREQ(db->databaseFile.FileNameGet(), "Database\\Routes.db");
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    typeChain = MeasurementStore(*db, 1);
    ASSERT_GE(typeChain, 0);
    // The second measurement finds the machine, the point and the measurement type again.
    EXPECT_EQ(MeasurementStore(*db, 2), typeChain);
    EXPECT_EQ(db->TransmissionChainCount(), 1);
    EXPECT_EQ(db->DatabaseClose(), 1);
  }
  EXPECT_TRUE(kdtest::Exists(kConfigFileName));
  EXPECT_TRUE(kdtest::Exists("Database\\Routes.db"));
  EXPECT_FALSE(kdtest::Exists("Database\\Routes.dbi"));  // the working index goes with the close

  CRVXComm root;
  CRVXDbMea* db = root.DatabaseGet(0);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(root.DatabaseGet(1), nullptr);
  ASSERT_GT(db->DatabaseOpenCheck(), 0);
  const int32_t* stat = db->StatGet();
  EXPECT_EQ(stat[CRVXDbMea::eStatLocations], 3);
  EXPECT_EQ(stat[CRVXDbMea::eStatPoints], 1);
  EXPECT_EQ(stat[CRVXDbMea::eStatMeasurements], 2);
  EXPECT_EQ(stat[CRVXDbMea::eStatMachines], 1);
  EXPECT_EQ(stat[CRVXDbMea::eStatPointLevel], 1);

  // The point found by name below the top chain, the measurement type found below the point.
  LocationStruct key;
  key.name.TextSet("de");
  ASSERT_EQ(db->LocationFind(key, 1, CRVXDbMea::eFieldName, kRecordFlagRemoved, 1, 1), 1);
  const int32_t pointChain = db->location.ownChainId;
  CStr path;
  EXPECT_EQ(db->LocationPathText(pointChain, path), CRVXDbMea::kPathDone);
  EXPECT_EQ(Text(path), "db://Database\\Routes.db/Plant/Pump/DE");
  PointStruct type;
  type.typeCode = 1;
  type.TypeParamsGet()[0] = 1;
  ASSERT_EQ(db->PointFindSame(type, pointChain), 1);
  EXPECT_EQ(db->location.ownChainId, typeChain);
  CStr name(64);
  EXPECT_STREQ(db->PointTypeNameAppend(name), "Velocity");
  ASSERT_GT(db->PointRead(type), 0);
  EXPECT_EQ(Text(type.name), "Velocity");
  CStr params(64);
  EXPECT_EQ(PointStruct::ParamsText(&type, params), 1);
  EXPECT_EQ(Text(params), "10Hz - 1kHz");

  CRecord::structChainScan scan;
  ASSERT_GT(db->ChainScanBegin(typeChain, &scan, nullptr), 0);
  int32_t days = 0;
  MeasurementStruct m;
  while (db->ChainScanNextRecord(&scan) > 0) {
    ASSERT_GT(db->MeasurementRead(m), 0);
    EXPECT_EQ(m.deviceKind, 'B');
    days = days * 10 + m.date.day;
  }
  RecordReadBufferRelease(&scan);
  EXPECT_EQ(days, 12);
}

}  // namespace
