// The merge of a transmission buffer into a database: the order of model 613 measurements by their
// stamps, the de-duplication by date and time (and of the same undated measurement), removed source
// records, chains ending with another family, the reuse of locations found by name and the records
// created only where allowed, each written record marked as the last transmission.
#include "domain/files/chaincopy.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/files/chaincopy_testutil.h"
#include "tests/workdir.h"

using namespace copytest;

namespace {

// "hh:mm" (optionally "/day") a model 613 measurement, "724#n" another family with raw byte n, a
// leading "-" marks the record removed.
int32_t ItemAdd(CRVXDbMea& db, int32_t chain, std::string item) {
  const bool removed = !item.empty() && item[0] == '-';
  if (removed) item.erase(0, 1);
  MeasurementStruct m;
  if (item.compare(0, 4, "724#") == 0) {
    Other724(m, 10, 8, static_cast<uint8_t>(std::stoi(item.substr(4))));
  } else {
    int32_t day = 10;
    const size_t slash = item.find('/');
    if (slash != std::string::npos) day = std::stoi(item.substr(slash + 1));
    Overall613(m, At(std::stoi(item.substr(0, 2)), std::stoi(item.substr(3, 2)), day), 1.0f);
  }
  const int32_t id = MeasurementAdd(db, chain, m);
  if (removed) RemovedSet(db, id);
  return id;
}

// Every record id of the file once.
void IdsUniqueExpect(CRVXDbMea& db) {
  std::set<int32_t> ids;
  int32_t records = 0;
  CRecord::structChainScan scan;
  ASSERT_GT(db.ChainScanBegin(-1, &scan, nullptr), 0);
  while (db.ChainScanNextHeader(&scan) > 0) {
    ids.insert(scan.header.recordId);
    ++records;
  }
  RecordReadBufferRelease(&scan);
  EXPECT_EQ(static_cast<int32_t>(ids.size()), records);
}

class ChainCopy : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp work;
  CRVXDbMea destination{"Database\\Measurements.db"};
  CRVXDbMea source{"buffer.db"};

  void SetUp() override {
    ASSERT_EQ(DirectoryEnsure("Database"), 2);
    ASSERT_GT(destination.DatabaseOpenCheck(), 0);
    ASSERT_GT(source.DatabaseOpenCheck(), 0);
  }
};

TEST_F(ChainCopy, MeasurementsMergedInStampOrder) {
  struct structCase {
    const char* what;
    std::vector<std::string> destination;
    std::vector<std::string> source;
    const char* merged;  // the live measurements afterwards
    int32_t appended, inserted, duplicates, removed;
  } cases[] = {
      {"later appended, earlier inserted before the first later one",
       {"11:30"},
       {"10:00", "12:00", "11:00"},
       "10:00 11:00 11:30 12:00",
       1,
       2,
       0,
       0},
      {"a date and time already there is not copied again",
       {"10:00", "11:00"},
       {"11:00", "10:00", "10:30"},
       "10:00 10:30 11:00",
       0,
       1,
       2,
       0},
      {"an empty chain takes the first, the others find their places",
       {},
       {"12:00", "10:00", "11:00"},
       "10:00 11:00 12:00",
       1,
       2,
       0,
       0},
      {"the same stamp twice in the source", {}, {"10:00", "10:00"}, "10:00", 1, 0, 1, 0},
      {"a chain ending with another family still takes every source measurement",
       {"10:00", "724#1"},
       {"11:00", "09:00", "724#1", "724#2"},
       "09:00 10:00 724#1 11:00 724#2",
       2,
       1,
       1,
       0},
      {"a chain of another family only", {"724#1"}, {"10:00", "724#1"}, "724#1 10:00", 1, 0, 1, 0},
      {"removed source measurements are passed over",
       {},
       {"10:00", "-11:00", "12:00"},
       "10:00 12:00",
       2,
       0,
       0,
       1},
      {"removed destination measurements do not count",
       {"10:00", "-12:00"},
       {"12:00", "11:00"},
       "10:00 11:00 12:00",
       1,
       1,
       0,
       0},
      {"the day decides before the time", {"00:10"}, {"23:50/9", "00:20"}, "23:50/9 00:10 00:20", 1, 1, 0, 0},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t id = 0, chain = 0, srcId = 0, srcChain = 0;
    PointAdd(destination, 1, 1, &id, &chain);
    PointAdd(source, 1, 1, &srcId, &srcChain);
    std::set<int32_t> before;
    for (const std::string& item : c.destination) before.insert(ItemAdd(destination, chain, item));
    for (const std::string& item : c.source) ItemAdd(source, srcChain, item);
    destination.TransmissionChainsClear();
    // A display-flag byte of its own for every live measurement there before.
    std::map<int32_t, char> own;
    std::string flags;
    for (const structSeen& s : ChainSee(destination, chain)) {
      if (s.flags & kRecordFlagRemoved) continue;
      const char byte = static_cast<char>(0x10 + own.size());
      own[s.recordId] = byte;
      flags += byte;
    }
    DisplayFlagsPut(destination, id, flags);

    structChainCopyCount count;
    ASSERT_EQ(RecordMeaDataChainCopy(source, destination, chain, srcChain, &count), eMeaCopyDone);
    EXPECT_EQ(LiveStamps(destination, chain), c.merged);
    EXPECT_EQ(count.appended, c.appended);
    EXPECT_EQ(count.inserted, c.inserted);
    EXPECT_EQ(count.duplicates, c.duplicates);
    EXPECT_EQ(count.removed, c.removed);
    // What the merge wrote is the last transmission; what was there before is not.
    for (const structSeen& s : ChainSee(destination, chain)) {
      EXPECT_EQ((s.appBits & kUserBitTransmission) != 0, before.count(s.recordId) == 0) << s.stamp;
    }
    // Each measurement there before keeps its byte; one inserted before it gets 3 (shown, evaluated);
    // those behind the last byte have none.
    std::string expected, pending;
    for (const structSeen& s : ChainSee(destination, chain)) {
      if (s.flags & kRecordFlagRemoved) continue;
      auto mine = own.find(s.recordId);
      if (mine == own.end()) {
        pending += '\x03';
      } else {
        expected += pending + mine->second;
        pending.clear();
      }
    }
    EXPECT_EQ(DisplayFlagsGet(destination, id), expected);
    EXPECT_EQ(destination.TransmissionChainCount(), c.appended + c.inserted > 0 ? 1 : 0);
    if (destination.TransmissionChainCount() > 0) {
      EXPECT_EQ(destination.TransmissionChainGet(0), chain);
    }
    IdsUniqueExpect(destination);

    // The same source again: everything is there already.
    structChainCopyCount again;
    ASSERT_EQ(RecordMeaDataChainCopy(source, destination, chain, srcChain, &again), eMeaCopyDone);
    EXPECT_EQ(LiveStamps(destination, chain), c.merged);
    EXPECT_EQ(again.appended + again.inserted, 0);
  }
}

// A destination that refuses to rewrite the measurement type: an inserted measurement whose type's
// display-flag bytes cannot follow ends the merge with its code.
TEST_F(ChainCopy, DisplayFlagsThatCannotFollowEndTheMerge) {
  CTypeLockedDb locked{"locked.db"};
  ASSERT_GT(locked.DatabaseOpenCheck(), 0);
  int32_t id = 0, chain = 0, srcId = 0, srcChain = 0;
  PointAdd(locked, 1, 1, &id, &chain);
  PointAdd(source, 1, 1, &srcId, &srcChain);
  ItemAdd(locked, chain, "12:00");
  DisplayFlagsPut(locked, id, std::string(1, '\0'));
  ItemAdd(source, srcChain, "10:00");
  locked.locked = true;
  EXPECT_EQ(RecordMeaDataChainCopy(source, locked, chain, srcChain), eMeaCopyDisplayFlags);
  locked.locked = false;
  EXPECT_EQ(DisplayFlagsGet(locked, id), std::string(1, '\0'));  // the type keeps its bytes
}

TEST_F(ChainCopy, InsertedRecordsKeepTheFreeIdsAhead) {
  int32_t id = 0, chain = 0, srcId = 0, srcChain = 0;
  PointAdd(destination, 1, 1, &id, &chain);
  PointAdd(source, 1, 1, &srcId, &srcChain);
  ItemAdd(destination, chain, "12:00");
  ItemAdd(source, srcChain, "10:00");
  ASSERT_EQ(RecordMeaDataChainCopy(source, destination, chain, srcChain), eMeaCopyDone);
  // A record appended after the insertion gets ids of its own.
  int32_t other = 0, otherChain = 0;
  PointAdd(destination, 1, 0, &other, &otherChain);
  ItemAdd(destination, otherChain, "09:00");
  IdsUniqueExpect(destination);
  const std::vector<structSeen> seen = ChainSee(destination, chain);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].stamp, "10:00");
  // Its own chain is new too: nothing of the other type hangs below it.
  ASSERT_GT(destination.RecordReadFound(seen[0].recordId, eSelectRecordId), 0);
  EXPECT_EQ(destination.ChainCount(destination.location.ownChainId), 0);
}

TEST_F(ChainCopy, BadArgumentsChangeNothing) {
  int32_t id = 0, chain = 0;
  PointAdd(destination, 1, 1, &id, &chain);
  CRVXDbMea closed("closed.db");
  EXPECT_EQ(RecordMeaDataChainCopy(destination, destination, chain, chain), eMeaCopyBadArguments);
  EXPECT_EQ(RecordMeaDataChainCopy(source, destination, -1, 1), eMeaCopyBadArguments);
  EXPECT_EQ(RecordMeaDataChainCopy(source, destination, chain, -1), eMeaCopyBadArguments);
  EXPECT_EQ(RecordMeaDataChainCopy(closed, destination, chain, 1), eMeaCopyBadArguments);
  EXPECT_EQ(LocationChainCopy(destination, destination, 1, 1, 1), eChainCopyBadArguments);
  EXPECT_EQ(LocationChainCopy(destination, source, -1, 1, 1), eChainCopyBadArguments);
  EXPECT_EQ(LocationChainCopy(destination, closed, 1, 1, 1), eChainCopyBadArguments);
  EXPECT_EQ(destination.TransmissionChainCount(), 0);
}

// Destination: Plant (group) / Pump 1 / DE / velocity (filter 0) with a measurement of 11:30.
// Source: PUMP 1 / de / velocity filter 0 (10:00, 12:00) and velocity filter 2 (10:00); Fan / P1 /
// acceleration (10:00).
class LocationMerge : public ChainCopy {
 protected:
  int32_t plant = 0, plantChain = 0, pump = 0, pumpChain = 0, de = 0, deChain = 0, velocity = 0,
          velocityChain = 0;

  void SetUp() override {
    ChainCopy::SetUp();
    Build();
  }

  // Both databases anew.
  void Build() {
    for (CRVXDbMea* db : {&destination, &source}) {
      // The first build finds it closed and no file.
      (void)db->DatabaseClose();
      (void)FileDelete(db->databaseFile.FileNameGet());
      ASSERT_GT(db->DatabaseOpenCheck(), 0);
    }
    LocationAdd(destination, 1, "Plant", eLevelGroup, &plant, &plantChain);
    LocationAdd(destination, plantChain, "Pump 1", eLevelMachine, &pump, &pumpChain);
    LocationAdd(destination, pumpChain, "DE", eLevelPoint, &de, &deChain);
    PointAdd(destination, deChain, 1, &velocity, &velocityChain, 0);
    ItemAdd(destination, velocityChain, "11:30");
    destination.TransmissionChainsClear();

    int32_t id = 0, machineChain = 0, pointChain = 0, typeChain = 0;
    LocationAdd(source, 1, "PUMP 1", eLevelMachine, &id, &machineChain);
    LocationAdd(source, machineChain, "de", eLevelPoint, &id, &pointChain);
    PointAdd(source, pointChain, 1, &id, &typeChain, 0);
    ItemAdd(source, typeChain, "10:00");
    ItemAdd(source, typeChain, "12:00");
    PointAdd(source, pointChain, 1, &id, &typeChain, 2);
    // The counters of a type are the source's own: the destination starts from zero.
    PointStruct p;
    ASSERT_GT(source.PointGet(id, p), 0);
    p.relations[0] = 1;
    p.relations[2] = 7;
    ASSERT_GT(source.PointUpdate(id, p), 0);
    ItemAdd(source, typeChain, "10:00");
    LocationAdd(source, 1, "Fan", eLevelMachine, &id, &machineChain);
    LocationAdd(source, machineChain, "P1", eLevelPoint, &id, &pointChain);
    PointAdd(source, pointChain, 0, &id, &typeChain);
    ItemAdd(source, typeChain, "10:00");
  }

  // The live locations of a chain: name and whether they came with the transmission.
  std::vector<std::string> Locations(int32_t chain) {
    std::vector<std::string> out;
    LocationStruct l;
    for (const structSeen& s : ChainSee(destination, chain)) {
      if (destination.LocationGet(s.recordId, l) < 1) continue;
      out.push_back(Text(l.name) + ((s.appBits & kUserBitTransmission) ? "*" : ""));
    }
    return out;
  }
};

TEST_F(LocationMerge, FoundByNameIgnoringCaseAndCreatedOnlyWhenAllowed) {
  struct structCase {
    int32_t create;
    std::vector<std::string> top;  // chain 1 afterwards
    int32_t typesUnderDE;
    int32_t locations, types, skipped;
  } cases[] = {
      {0, {"Plant"}, 1, 0, 0, 2},
      {1, {"Plant", "Fan*"}, 2, 2, 2, 0},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.create);
    Build();
    structChainCopyCount count;
    ASSERT_EQ(LocationChainCopy(destination, source, 1, 1, c.create, &count), eChainCopyDone);
    EXPECT_EQ(Locations(1), c.top);
    // Pump 1 and DE were found by name (in the group, ignoring case) and not made again.
    EXPECT_EQ(Locations(plantChain), std::vector<std::string>{"Pump 1"});
    EXPECT_EQ(Locations(pumpChain), std::vector<std::string>{"DE"});
    EXPECT_EQ(LiveStamps(destination, velocityChain), "10:00 11:30 12:00");
    EXPECT_EQ(static_cast<int32_t>(ChainSee(destination, deChain).size()), c.typesUnderDE);
    EXPECT_EQ(count.locations, c.locations);
    EXPECT_EQ(count.types, c.types);
    EXPECT_EQ(count.skipped, c.skipped);
    EXPECT_EQ(count.appended + count.inserted, c.create ? 4 : 2);
    if (c.create) {
      // The new type under DE: the other filter, zero counters, marked, with its measurement.
      const std::vector<structSeen> types = ChainSee(destination, deChain);
      PointStruct p;
      ASSERT_GT(destination.PointGet(types[1].recordId, p), 0);
      EXPECT_EQ(p.typeParams.data[0], 2);
      EXPECT_EQ(p.relations[0], 0);
      EXPECT_EQ(p.relations[2], 0);
      EXPECT_TRUE(types[1].appBits & kUserBitTransmission);
      EXPECT_EQ(LiveStamps(destination, destination.location.ownChainId), "10:00");
    }
    // Every chain that received a measurement is listed.
    EXPECT_EQ(destination.TransmissionChainCount(), c.create ? 3 : 1);
  }
  // Everything merged once more: it is all there.
  structChainCopyCount last;
  ASSERT_EQ(LocationChainCopy(destination, source, 1, 1, 1, &last), eChainCopyDone);
  EXPECT_EQ(last.locations + last.types + last.appended + last.inserted, 0);
  EXPECT_EQ(last.duplicates, 4);
}

TEST_F(LocationMerge, RemovedSourceLocationsAndTypesArePassedOver) {
  // Fan is removed in the source, and the filter-2 velocity with it.
  std::vector<structSeen> top = ChainSee(source, 1);
  ASSERT_EQ(top.size(), 2u);
  RemovedSet(source, top[1].recordId);
  ASSERT_GT(source.RecordReadFound(top[0].recordId, eSelectRecordId), 0);
  std::vector<structSeen> points = ChainSee(source, source.location.ownChainId);
  ASSERT_GT(source.RecordReadFound(points[0].recordId, eSelectRecordId), 0);
  std::vector<structSeen> types = ChainSee(source, source.location.ownChainId);
  ASSERT_EQ(types.size(), 2u);
  RemovedSet(source, types[1].recordId);
  structChainCopyCount count;
  ASSERT_EQ(LocationChainCopy(destination, source, 1, 1, 1, &count), eChainCopyDone);
  EXPECT_EQ(count.removed, 2);
  EXPECT_EQ(count.locations + count.types, 0);
  EXPECT_EQ(Locations(1), std::vector<std::string>{"Plant"});
  EXPECT_EQ(ChainSee(destination, deChain).size(), 1u);
}

TEST_F(LocationMerge, DestinationChainsInACycleEndTheMerge) {
  // Pump 1 owns the root chain: a search below the root would go round for ever. Pump 1 itself is
  // found; the search for its point below it meets the cycle.
  ASSERT_GT(destination.RecordReadFound(pump, eSelectRecordId), 0);
  destination.location.ownChainId = 1;
  ASSERT_GT(destination.RecordUpdate(pump), 0);
  structChainCopyCount count;
  EXPECT_EQ(LocationChainCopy(destination, source, 1, 1, 1, &count), eChainCopyBelowFailed);
  EXPECT_EQ(count.failure, eChainCopyFindDamaged);
  EXPECT_EQ(count.failureLevel, 1);
  EXPECT_EQ(count.locations, 0);
  // Searched from the group's chain, the machine level meets it at once.
  structChainCopyCount top;
  CRVXDbMea other("other.db");
  ASSERT_GT(other.DatabaseOpenCheck(), 0);
  int32_t id = 0, chain = 0;
  LocationAdd(other, 1, "Nowhere", eLevelMachine, &id, &chain);
  EXPECT_EQ(LocationChainCopy(destination, other, 1, 1, 1, &top), eChainCopyFindDamaged);
}

}  // namespace
