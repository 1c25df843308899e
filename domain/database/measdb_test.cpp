// The measurement database object: appends, reads and updates by id, finds, paths and their bounds on
// damaged chains, the counters-zeroing flag, the tree walk, the last-transmission list, the image paths
// and the route handle.
#include "domain/database/measdb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

const std::string kName = "kd_domain_measdb.db";

std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

// Ids of the small tree: Plant (group) / Pump 1 (machine) / DE, NDE (points), a velocity type under DE
// with three measurements, an acceleration type under NDE.
struct structTree {
  int32_t groupId = -1, groupChain = -1;
  int32_t machineId = -1, machineChain = -1;
  int32_t deId = -1, deChain = -1;
  int32_t ndeId = -1, ndeChain = -1;
  int32_t velocityId = -1, velocityChain = -1;
  int32_t accelerationId = -1, accelerationChain = -1;
};

void LocationAdd(CRVXDbMea& db, int32_t chain, const char* name, int32_t level, int32_t* id, int32_t* own,
                 const char* signature = "") {
  LocationStruct l;
  l.name.TextSet(name);
  l.signature.TextSet(signature);
  l.level = level;
  db.location.Clear();
  ASSERT_GT(db.LocationWrite(l), 0);
  ASSERT_GT(db.LocationAppend(chain), 0);
  *id = db.location.recordId;
  *own = db.location.ownChainId;
}

void PointAdd(CRVXDbMea& db, int32_t chain, const char* name, uint16_t code, int32_t* id, int32_t* own) {
  PointStruct p;
  p.name.TextSet(name);
  p.typeCode = code;
  db.location.Clear();
  ASSERT_GT(db.PointWrite(p), 0);
  ASSERT_GT(db.PointAppend(chain), 0);
  *id = db.location.recordId;
  *own = db.location.ownChainId;
}

void MeasurementAdd(CRVXDbMea& db, int32_t chain, uint8_t day) {
  MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.date.year = 2024;
  m.date.month = 5;
  m.date.day = day;
  db.location.Clear();
  ASSERT_GT(db.MeasurementWrite(m), 0);
  ASSERT_GT(db.MeasurementAppend(chain), 0);
}

void TreeBuild(CRVXDbMea& db, structTree& t) {
  LocationAdd(db, 1, "Plant", eLevelGroup, &t.groupId, &t.groupChain, "G1");
  LocationAdd(db, t.groupChain, "Pump 1", eLevelMachine, &t.machineId, &t.machineChain);
  LocationAdd(db, t.machineChain, "DE", eLevelPoint, &t.deId, &t.deChain, "P-DE");
  LocationAdd(db, t.machineChain, "NDE", eLevelPoint, &t.ndeId, &t.ndeChain);
  PointAdd(db, t.deChain, "Velocity", 1, &t.velocityId, &t.velocityChain);
  PointAdd(db, t.ndeChain, "Acceleration", 0, &t.accelerationId, &t.accelerationChain);
  for (uint8_t d = 1; d <= 3; ++d) MeasurementAdd(db, t.velocityChain, d);
}

// Marks the record removed in place.
void RemovedMark(CRVXDbMea& db, int32_t id) {
  ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0);
  db.location.flags |= kRecordFlagRemoved;
  ASSERT_GT(db.RecordUpdate(id), 0);
}

class MeasDb : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_F(MeasDb, ConstructionOpensNothing) {
  {
    CRVXDbMea db(kName.c_str());
    EXPECT_EQ(db.file, nullptr);
    EXPECT_EQ(db.TransmissionChainCount(), 0);
    EXPECT_STREQ(db.DataNameGet(0), "DatabaseData");
    EXPECT_STREQ(db.DataNameGet(1), "LocationData");
    EXPECT_STREQ(db.DataNameGet(2), "PointData");
    EXPECT_STREQ(db.DataNameGet(3), "MeasurementData");
    EXPECT_STREQ(db.DataNameGet(4), "LibraryUnknownData");
    LocationStruct l;
    EXPECT_EQ(db.LocationGet(2, l), 0);  // not open
    EXPECT_EQ(db.LocationAppend(1), 0);
  }
  EXPECT_FALSE(FileThere(kName));
  EXPECT_FALSE(FileThere(kName + "i"));
}

TEST_F(MeasDb, TreeAppendedReadAndUpdatedById) {
  structTree t;
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    TreeBuild(db, t);
    LocationStruct l;
    ASSERT_GT(db.LocationGet(t.machineId, l), 0);
    EXPECT_EQ(Text(l.name), "Pump 1");
    EXPECT_EQ(l.level, eLevelMachine);
    EXPECT_EQ(db.LocationGet(t.velocityId, l), 0);  // a measurement type
    EXPECT_EQ(db.LocationGet(-1, l), 0);
    PointStruct p;
    ASSERT_GT(db.PointGet(t.velocityId, p), 0);
    EXPECT_EQ(p.typeCode, 1);
    EXPECT_EQ(db.RecordPointTypeCode(), 1);
    EXPECT_EQ(db.PointGet(t.deId, p), 0);

    l.name.TextSet("Pump 1A");
    l.comment.TextSet("new seal");
    EXPECT_GT(db.LocationUpdate(t.machineId, l), 0);
    EXPECT_EQ(db.LocationUpdate(t.velocityId, l), 0);  // of another kind: nothing written
    ASSERT_GT(db.PointGet(t.velocityId, p), 0);
    p.relations[2] = 3;
    EXPECT_GT(db.PointUpdate(t.velocityId, p), 0);
    EXPECT_EQ(db.PointUpdate(t.machineId, p), 0);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  LocationStruct l;
  ASSERT_GT(db.LocationGet(t.machineId, l), 0);
  EXPECT_EQ(Text(l.name), "Pump 1A");
  EXPECT_EQ(Text(l.comment), "new seal");
  PointStruct p;
  ASSERT_GT(db.PointGet(t.velocityId, p), 0);
  EXPECT_EQ(p.relations[2], 3);
  EXPECT_EQ(Text(p.name), "Velocity");
  ASSERT_NE(db.HeaderRecordGet(0), nullptr);
  EXPECT_EQ(db.HeaderRecordGet(0)->recordId, 0);
  EXPECT_EQ(db.HeaderRecordGet(-1), nullptr);
  EXPECT_EQ(db.HeaderRecordGet(99), nullptr);
}

TEST_F(MeasDb, LocationFindByTextMaskAndRecursion) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  LocationStruct key;
  struct structCase {
    const char* text;
    int32_t field;
    int32_t chain;
    int32_t recurse;
    int32_t result;
    int32_t foundId;
  } cases[] = {
      {"pump 1", CRVXDbMea::eFieldName, t.groupChain, 0, 1, t.machineId},  // letter case ignored
      {"PUMP 1", CRVXDbMea::eFieldName, 1, 0, 0, -1},                      // not in the top chain itself
      {"PUMP 1", CRVXDbMea::eFieldName, 1, 1, 1, t.machineId},
      {"nde", CRVXDbMea::eFieldName, 1, 1, 1, t.ndeId},
      {"p-de", CRVXDbMea::eFieldSignature, 1, 1, 1, t.deId},
      {"Pump", CRVXDbMea::eFieldName, 1, 1, 0, -1},      // whole texts only
      {"   ", CRVXDbMea::eFieldName, 1, 1, 0, -1},       // a blank key finds nothing
      {"DE", 3, 1, 1, 0, -1},                            // no such field
      {"Velocity", CRVXDbMea::eFieldName, 1, 1, 0, -1},  // a measurement type is no location
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    key.Clear();
    if (c.field == CRVXDbMea::eFieldSignature) {
      key.signature.TextSet(c.text);
    } else {
      key.name.TextSet(c.text);
    }
    EXPECT_EQ(db.LocationFind(key, c.chain, c.field, 1, 0, c.recurse), c.result);
    if (c.result == 1) {
      EXPECT_EQ(db.location.recordId, c.foundId);
    }
  }
  // With the level mask of groups, a group is neither compared nor searched into: the machine inside
  // "Plant" is found from the group's chain only.
  key.Clear();
  key.name.TextSet("PUMP 1");
  EXPECT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 0, 1, kUserBitGroup), 0);
  EXPECT_EQ(db.LocationFind(key, t.groupChain, CRVXDbMea::eFieldName, 1, 0, 1, kUserBitGroup), 1);
  key.name.TextSet("plant");
  EXPECT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 0, 1, kUserBitGroup), 0);
  EXPECT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 0, 1), 1);
  // Removed records are skipped with mask 1, also in a child chain.
  RemovedMark(db, t.ndeId);
  key.Clear();
  key.name.TextSet("NDE");
  EXPECT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 1, 1), 0);
  EXPECT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 0, 0, 1), 1);
  // A removed group of the same name as a live machine deeper down: the live one is found.
  int32_t id = 0, own = 0;
  LocationAdd(db, t.machineChain, "Twin", eLevelPoint, &id, &own);
  int32_t removedId = 0;
  LocationAdd(db, 1, "Twin", eLevelGroup, &removedId, &own);
  RemovedMark(db, removedId);
  key.name.TextSet("twin");
  ASSERT_EQ(db.LocationFind(key, 1, CRVXDbMea::eFieldName, 1, 1, 1), 1);
  EXPECT_EQ(db.location.recordId, id);
}

TEST_F(MeasDb, LocationPathText) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  CStr path;
  EXPECT_EQ(db.LocationPathText(t.deChain, path), CRVXDbMea::kPathDone);
  EXPECT_EQ(Text(path), "db://" + kName + "/Plant/Pump 1/DE");
  // A long path keeps its prefix.
  LocationStruct l;
  ASSERT_GT(db.LocationGet(t.deId, l), 0);
  const std::string longName(120, 'x');
  l.name.TextSet(longName.c_str());
  ASSERT_GT(db.LocationUpdate(t.deId, l), 0);
  EXPECT_EQ(db.LocationPathText(t.deChain, path), CRVXDbMea::kPathDone);
  EXPECT_EQ(Text(path), "db://" + kName + "/Plant/Pump 1/" + longName);
  EXPECT_EQ(db.LocationPathText(1, path), CRVXDbMea::kPathDone);
  EXPECT_EQ(Text(path), "db://" + kName);
  EXPECT_EQ(db.LocationPathText(9999, path), CRVXDbMea::kPathParentMissing);
  EXPECT_EQ(Text(path), "");
  // The path of a measurement type's own chain meets a record that is no location.
  EXPECT_EQ(db.LocationPathText(t.velocityChain, path), CRVXDbMea::kPathOtherKind);
  RemovedMark(db, t.machineId);
  EXPECT_EQ(db.LocationPathText(t.deChain, path), CRVXDbMea::kPathRemoved);
}

// A file whose locations 5 and 6 own each other's chains (a cycle that the root does not reach).
Bytes CycleFile() {
  std::string header = std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
  structHeader a;
  a.chain = 5;
  a.own = 6;
  a.id = 2;
  a.kind = 1;
  a.app = kUserBitGroup;
  structHeader b = a;
  b.chain = 6;
  b.own = 5;
  b.id = 3;
  const std::string loc = std::string("A\0", 2) + std::string(33, '\0');
  return Join({Record(0, 1, 0, 0, header), Record(0, 2, 1, 0, header),
               Record(a, Bytes(loc.begin(), loc.end())), Record(b, Bytes(loc.begin(), loc.end()))});
}

TEST_F(MeasDb, WalksOverCyclicChainsEndWithAFailure) {
  FileWrite(kName, CycleFile());
  CRVXDbMea db(kName.c_str());
  ASSERT_EQ(db.CDatabaseFileIndex::DatabaseOpen(), 1);
  CStr path;
  EXPECT_EQ(db.LocationPathText(5, path), CRVXDbMea::kPathCycle);
  LocationStruct key;
  key.name.TextSet("nowhere");
  EXPECT_EQ(db.LocationFind(key, 5, CRVXDbMea::eFieldName, 1, 0, 1), CRVXDbMea::kFindDamaged);
  CBuffer* image = db.databaseFile.MemoryImageGet();
  EXPECT_EQ(LocationStruct::ParentPathFrom(image, 2, path), nullptr);
}

TEST_F(MeasDb, CountersZeroedWhileFlagBit0IsSet) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  struct structCase {
    uint32_t flags;
    int32_t expected[3];
  } cases[] = {{CRVXDbMea::kFlagCountersZero, {0, 0, 0}}, {0, {3, 1, 25}}};
  for (const auto& c : cases) {
    db.flags = c.flags;
    LocationStruct l;
    l.name.TextSet("Copied");
    l.relations[0] = 3;
    l.relations[1] = 1;
    l.relations[2] = 25;
    db.location.Clear();
    EXPECT_GT(db.LocationWrite(l), 0);
    ASSERT_GT(db.LocationAppend(1), 0);
    const int32_t lid = db.location.recordId;
    PointStruct p;
    p.name.TextSet("Type");
    for (int i = 0; i < 3; ++i) p.relations[i] = l.relations[i];
    db.location.Clear();
    EXPECT_GT(db.PointWrite(p), 0);
    ASSERT_GT(db.PointAppend(db.location.ownChainId + 100), 0);
    const int32_t pid = db.location.recordId;
    db.flags = 0;
    ASSERT_GT(db.LocationGet(lid, l), 0);
    ASSERT_GT(db.PointGet(pid, p), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(l.relations[i], c.expected[i]);
      EXPECT_EQ(p.relations[i], c.expected[i]);
    }
    EXPECT_EQ(Text(l.name), "Copied");
  }
}

// The writers keep the header of the record read last; a record appended right after a removed one was
// read (the chain walk of PointFindSame ends on one) is live all the same, and keeps its user bits.
TEST_F(MeasDb, AppendAfterReadingARemovedRecordStoresALiveRecord) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  int32_t removedId = 0, removedChain = 0;
  PointAdd(db, t.ndeChain, "Old velocity", 1, &removedId, &removedChain);
  RemovedMark(db, removedId);

  // The transfer's order: no matching type under the point, the walk ended on the removed one.
  PointStruct key;
  key.typeCode = 5;
  CRecordLocation found;
  ASSERT_EQ(db.PointFindSame(key, t.ndeChain, &found), 0);
  EXPECT_EQ(found.recordId, t.accelerationId);  // the last live measurement type
  ASSERT_EQ(db.location.recordId, removedId);
  ASSERT_NE(db.location.flags & kRecordFlagRemoved, 0);
  ASSERT_GT(db.PointWrite(key), 0);
  db.location.appBits |= kUserBitTransmission;
  ASSERT_GT(db.PointAppend(t.ndeChain), 0);
  const int32_t typeId = db.location.recordId;
  const int32_t typeChain = db.location.ownChainId;

  // A measurement and a location appended straight after reading the removed record.
  MeasurementStruct m;
  ASSERT_GT(db.RecordReadFound(removedId, eSelectRecordId), 0);
  ASSERT_GT(db.MeasurementWrite(m), 0);
  ASSERT_GT(db.MeasurementAppend(typeChain), 0);
  const int32_t meaId = db.location.recordId;
  LocationStruct l;
  l.name.TextSet("Fan");
  l.level = eLevelMachine;
  ASSERT_GT(db.RecordReadFound(removedId, eSelectRecordId), 0);
  ASSERT_GT(db.LocationWrite(l), 0);
  ASSERT_GT(db.LocationAppend(t.groupChain), 0);
  const int32_t fanId = db.location.recordId;
  for (const int32_t id : {typeId, meaId, fanId}) {
    ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0) << id;
    EXPECT_EQ(db.location.flags & kRecordFlagRemoved, 0) << id;
  }
  // And so they are still there after the close has dropped the removed records.
  ASSERT_EQ(db.DatabaseClose(), 1);
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  EXPECT_EQ(db.RecordReadFound(removedId, eSelectRecordId), 0);
  for (const int32_t id : {typeId, meaId, fanId}) {
    ASSERT_GT(db.RecordReadFound(id, eSelectRecordId), 0) << id;
    EXPECT_EQ(db.location.flags & kRecordFlagRemoved, 0) << id;
  }
  ASSERT_GT(db.RecordReadFound(typeId, eSelectRecordId), 0);
  EXPECT_NE(db.location.appBits & kUserBitTransmission, 0);
  ASSERT_EQ(db.PointFindSame(key, t.ndeChain, &found), 1);
  EXPECT_EQ(found.recordId, typeId);
}

TEST_F(MeasDb, LastTransmissionList) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  // Three measurements appended to one chain: one entry.
  ASSERT_EQ(db.TransmissionChainCount(), 1);
  EXPECT_EQ(db.TransmissionChainGet(0), t.velocityChain);
  EXPECT_EQ(db.TransmissionChainGet(1), -1);
  EXPECT_EQ(db.TransmissionChainAdd(t.velocityChain), 2);
  for (int32_t c = 1000; c < 1150; ++c) EXPECT_EQ(db.TransmissionChainAdd(c), 1);
  EXPECT_EQ(db.TransmissionChainCount(), 151);
  EXPECT_EQ(db.TransmissionChainGet(150), 1149);
  db.TransmissionChainsClear();
  EXPECT_EQ(db.TransmissionChainCount(), 0);
}

TEST_F(MeasDb, TreeScanHandsRecordsToTheRequest) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  class CCount : public CRVXDbMea::CVisitRequest {
   public:
    int32_t kinds[4] = {};
    int32_t Visit(CRVXDbMea& database, CRecord::structTreeScan*) override {
      ++kinds[database.location.dataKind & 3];
      return 1;
    }
  };
  struct structCase {
    int32_t chain;
    int32_t start;
    int32_t withoutMeasurements;
    int32_t locations, types, measurements;
  } cases[] = {
      {1, -1, 0, 4, 2, 3},
      {1, -1, 1, 4, 2, 0},
      {t.machineChain, t.ndeId, 0, 1, 1, 0},  // from the start record on only its subtree
  };
  for (const auto& c : cases) {
    CCount count;
    EXPECT_GE(db.TreeScan(c.chain, c.start, &count, c.withoutMeasurements), 0);
    EXPECT_EQ(count.kinds[1], c.locations);
    EXPECT_EQ(count.kinds[2], c.types);
    EXPECT_EQ(count.kinds[3], c.measurements);
  }
  EXPECT_EQ(db.TreeScan(1, -1, nullptr, 0), CRVXDbMea::kTreeScanNoCaller);
  CCount count;
  EXPECT_EQ(db.TreeScan(-1, -1, &count, 0), CRVXDbMea::kTreeScanBadChain);

  // Job 0: every measurement type below the group gets the defined date.
  CRVXDbMea::CVisitDefinedDate date;
  date.date.year = 2024;
  date.date.month = 6;
  date.date.day = 1;
  EXPECT_GE(db.TreeScan(t.groupChain, -1, &date, 1), 0);
  for (int32_t id : {t.velocityId, t.accelerationId}) {
    PointStruct p;
    ASSERT_GT(db.PointGet(id, p), 0);
    EXPECT_EQ(p.definedDate.year, 2024);
    EXPECT_EQ(p.definedDate.month, 6);
    EXPECT_EQ(Text(p.name), id == t.velocityId ? "Velocity" : "Acceleration");
  }
}

TEST_F(MeasDb, PathsInTheImage) {
  CRVXDbMea db(kName.c_str());
  ASSERT_GT(db.DatabaseOpenCheck(), 0);
  structTree t;
  TreeBuild(db, t);
  CBuffer* image = db.databaseFile.MemoryImageGet();
  ASSERT_NE(image, nullptr);
  CStr path;
  ASSERT_NE(LocationStruct::ParentPathFrom(image, t.velocityId, path), nullptr);
  EXPECT_EQ(Text(path), "Plant/Pump 1/DE");
  ASSERT_NE(LocationStruct::ParentPathFrom(image, t.deId, path), nullptr);
  EXPECT_EQ(Text(path), "Plant/Pump 1/DE");
  EXPECT_EQ(LocationStruct::ParentPathFrom(image, 12345, path), nullptr);

  const int32_t at = db.ImageRecordFind(t.ndeId, nullptr);
  ASSERT_GE(at, 0);
  uint8_t* record = image->data + at;
  ASSERT_NE(LocationStruct::ParentPathOfRecord(image, record, path), nullptr);
  EXPECT_EQ(Text(path), "Plant/Pump 1/NDE");
  EXPECT_EQ(LocationStruct::ParentPathOfRecord(image, record + 1, path), nullptr);  // no magic there
  // The record that holds a data pointer, when it is a location with a level.
  EXPECT_EQ(CRVXDbMea::LocationRecordFromData(record + 50, image), record);
  const int32_t typeAt = db.ImageRecordFind(t.velocityId, nullptr);
  EXPECT_EQ(CRVXDbMea::LocationRecordFromData(image->data + typeAt + 50, image), nullptr);
  EXPECT_EQ(CRVXDbMea::LocationRecordFromData(image->data + image->used, image), nullptr);
}

TEST(MeasDbRoute, HandleFindsItsDatabase) {
  CRVXDbMea* a = new CRVXDbMea("a.db");
  CRVXDbMea* b = new CRVXDbMea("b.db");
  CRVXDbMea* c = new CRVXDbMea("c.db");
  a->ListInsertAfter(b);
  b->ListInsertAfter(c);
  struct structCase {
    uint16_t index;
    CRVXDbMea* expected;
  } cases[] = {{0, a}, {1, b}, {2, c}, {3, nullptr}};
  for (const auto& k : cases) {
    CRVXDbRoute route(k.index);
    EXPECT_EQ(route.DatabaseGet(c), k.expected);  // from any member of the list
  }
  EXPECT_EQ(CRVXDbRoute(0).DatabaseGet(nullptr), nullptr);
  CRVXDbMea* head = a;
  using List = TListAuto<CRVXDbMea, int>;
  EXPECT_EQ(List::ListDelete(&head), 3);
}

TEST(MeasDbKeys, RecordKeyEqual) {
  structRecordKey a{1, 2, 30};
  structRecordKey b = a;
  EXPECT_EQ(RecordKeyEqual(a, b), 1);
  b.recordId = 31;
  EXPECT_EQ(RecordKeyEqual(a, b), 0);
  b = a;
  b.database = 0;
  EXPECT_EQ(RecordKeyEqual(a, b), 0);
  b = a;
  b.kind = 3;
  EXPECT_EQ(RecordKeyEqual(a, b), 0);
}

}  // namespace
