// The measurement series on databases built with the engine in a temporary working directory: load
// results, one entry index for entries, positions, offsets and display-flag bytes over removed,
// unreadable and kind-less records, defined dates, the selection of setting 124, the check filter,
// channels, locations with their bounded walk, texts, the time axis, copies, removal, writing back
// and the trend.
#include "domain/series/measseries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/seriesdb_testutil.h"
#include "foundation/db/recordio.h"
#include "tests/workdir.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

using seriestest::CTestRoot;

// One measurement to store: a model 613 record ('A' overall values at 17, 21, 25; 'C' a 100-line
// spectrum of 100 Hz at 27), dated by its stamp.
struct structMea {
  CDate date;
  CTime time;
  std::vector<float> values;  // 'A': RMS, P-K, P-P; 'C': the line amplitudes
  char kind = 'A';
  uint16_t family = eDeviceKind613V50;
};

CDate Date(uint16_t y, uint8_t m, uint8_t d) {
  CDate date;
  date.year = y;
  date.month = m;
  date.day = d;
  return date;
}
CTime Time(uint8_t h, uint8_t m, uint8_t s) {
  CTime time;
  time.hour = h;
  time.minute = m;
  time.second = s;
  return time;
}

structMea Overall(uint8_t day, float rms, uint8_t hour = 10) {
  structMea m;
  m.date = Date(2024, 5, day);
  m.time = Time(hour, 20, 30);
  m.values = {rms, rms * 2, rms * 3};
  return m;
}

void RawBuild(const structMea& wanted, MeasurementStruct& m) {
  m.Clear();
  m.deviceType = wanted.family;
  m.deviceKind = static_cast<uint16_t>(wanted.kind);
  m.date = wanted.date;
  m.time = wanted.time;
  const int32_t size = wanted.kind == 'C' ? 27 + 400 : 29;
  std::vector<uint8_t> raw(static_cast<size_t>(size), 0);
  raw[4] = meatest::Bcd(wanted.time.second);
  raw[5] = meatest::Bcd(wanted.time.minute);
  raw[6] = meatest::Bcd(wanted.time.hour);
  raw[7] = meatest::Bcd(wanted.date.day - 1);
  raw[8] = meatest::Bcd(wanted.date.month - 1);
  raw[9] = meatest::Bcd(wanted.date.year - 2000);
  const size_t first = wanted.kind == 'C' ? 27 : 17;
  for (size_t k = 0; k < wanted.values.size() && first + 4 * k + 4 <= raw.size(); ++k) {
    meatest::Float32Put(&raw[first + 4 * k], wanted.values[k]);
  }
  m.raw.BufferReset(size, size);
  memcpy(m.raw.data, raw.data(), raw.size());
}

// A measurement database registered with a data root in a temporary working directory.
class MeasSeries : public seriestest::CSeriesDatabaseTest {
 protected:
  MeasSeries() : CSeriesDatabaseTest("series.db") {}

  structRecordKey Key(int32_t id) const {
    structRecordKey key;
    key.database = index;
    key.kind = 2;
    key.recordId = id;
    return key;
  }

  int32_t TypeAdd(int32_t chain, uint16_t code, int32_t* own, CDate defined = CDate()) {
    PointStruct p;
    p.name.TextSet("type");
    p.typeCode = code;
    p.definedDate = defined;
    db->location.Clear();
    EXPECT_GT(db->PointWrite(p), 0);
    EXPECT_GT(db->PointAppend(chain), 0);
    *own = db->location.ownChainId;
    return db->location.recordId;
  }
  int32_t MeaAdd(int32_t chain, const structMea& wanted) {
    MeasurementStruct m;
    RawBuild(wanted, m);
    db->location.Clear();
    EXPECT_GT(db->MeasurementWrite(m), 0);
    EXPECT_GT(db->MeasurementAppend(chain), 0);
    return db->location.recordId;
  }
  // A record of another kind standing in a measurement chain (a damaged tree): it cannot be read as
  // a measurement.
  int32_t StrayAdd(int32_t chain) {
    int32_t own = 0;
    return LocationAdd(chain, "stray", eLevelPoint, &own);
  }
  void RemovedSet(int32_t id, bool removed) {
    ASSERT_GT(db->RecordReadFound(id, eSelectRecordId), 0);
    if (removed) {
      db->location.flags |= kRecordFlagRemoved;
    } else {
      db->location.flags &= static_cast<uint16_t>(~kRecordFlagRemoved);
    }
    ASSERT_GT(db->RecordUpdate(id), 0);
  }
  void DisplayFlagsStore(int32_t typeId, const std::vector<uint8_t>& bytes) {
    PointStruct p;
    ASSERT_GT(db->PointGet(typeId, p), 0);
    p.displayFlags.BufferReset(static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size()));
    memcpy(p.displayFlags.data, bytes.data(), bytes.size());
    ASSERT_GT(db->PointUpdate(typeId, p), 0);
  }
  void SettingSet(const char* text) { root->SettingGet(eSettingSeriesSelect)->TextSet(text); }

  // A point under a machine under two groups, with one type of the code.
  struct structTree {
    int32_t g1 = 0, g2 = 0, machine = 0, point = 0, type = 0;
    int32_t machineChain = 0, pointChain = 0, typeChain = 0;
  };
  structTree TreeBuild(uint16_t code, CDate defined = CDate()) {
    structTree t;
    int32_t chain = 0;
    t.g1 = LocationAdd(1, "G1", eLevelGroup, &chain);
    t.g2 = LocationAdd(chain, "G2", eLevelGroup, &chain);
    t.machine = LocationAdd(chain, "Pump", eLevelMachine, &t.machineChain);
    t.point = LocationAdd(t.machineChain, "DE", eLevelPoint, &t.pointChain);
    t.type = TypeAdd(t.pointChain, code, &t.typeChain, defined);
    return t;
  }
};

std::vector<int32_t> EntryIds(const CMeasurements& s) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < s.count; ++i) ids.push_back(s.entries.EntryGet(i)->recordId);
  return ids;
}

std::vector<int32_t> Offsets(const CMeasurements& s) {
  std::vector<int32_t> offsets;
  for (int32_t i = 0; i < s.count; ++i) offsets.push_back(BytesI32Get(s.timeOffsets->data + 4 * i));
  return offsets;
}

// --- Load results ---

TEST_F(MeasSeries, LoadResultsByNode) {
  structTree t = TreeBuild(1);
  int32_t emptyChain = 0;
  const int32_t empty = TypeAdd(t.pointChain, 2, &emptyChain);
  const int32_t mea = MeaAdd(t.typeChain, Overall(3, 1.0f));
  int32_t onlyRemovedChain = 0;
  const int32_t onlyRemoved = TypeAdd(t.pointChain, 0, &onlyRemovedChain);
  RemovedSet(MeaAdd(onlyRemovedChain, Overall(4, 1.0f)), true);
  RemovedSet(MeaAdd(onlyRemovedChain, Overall(5, 1.0f)), true);
  int32_t noKindChain = 0, unreadableChain = 0;
  const int32_t noKind = TypeAdd(t.pointChain, 1, &noKindChain);
  structMea foreign = Overall(6, 1.0f);
  foreign.family = 7;  // no kind object for device type 7
  MeaAdd(noKindChain, foreign);
  const int32_t unreadable = TypeAdd(t.pointChain, 1, &unreadableChain);
  StrayAdd(unreadableChain);

  struct structCase {
    const char* name;
    uint16_t database;
    int32_t id;
    int32_t result;
  } cases[] = {
      {"database header", index, 0, eLoadDatabaseNode},
      {"location", index, t.point, eLoadLocation},
      {"measurement record", index, mea, eLoadOtherKind},
      {"no such database", static_cast<uint16_t>(index + 1), t.type, eLoadNoDatabase},
      {"type without measurements", index, empty, eLoadEmpty},
      {"type with removed measurements only", index, onlyRemoved, eLoadEmpty},
      {"first measurement without kind", index, noKind, eLoadFirstNoKind},
      {"first record not a measurement", index, unreadable, eLoadFirstUnreadable},
      {"type", index, t.type, 1},
  };
  CMeasurements s(root.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structRecordKey key = Key(c.id);
    key.database = c.database;
    EXPECT_EQ(s.Load(&key), c.result);
  }
  // A location fills the point fields.
  structRecordKey key = Key(t.point);
  ASSERT_EQ(s.Load(&key), eLoadLocation);
  EXPECT_STREQ(s.point.name.text, "DE");
  EXPECT_EQ(s.pointLocation.recordId, t.point);
  // Only removed measurements: nothing left to show, no display-flag byte in use.
  key = Key(onlyRemoved);
  ASSERT_EQ(s.Load(&key), eLoadEmpty);
  EXPECT_EQ(s.type.displayFlags.used, 0);
  // A key whose record is not found leaves the record read last as the current one.
  ASSERT_GT(db->RecordReadFound(empty, eSelectRecordId), 0);
  key = Key(99999);
  EXPECT_EQ(s.Load(&key), eLoadWrongId);
  // Without a data root there is no database.
  CMeasurements none(nullptr);
  key = Key(t.type);
  EXPECT_EQ(none.Load(&key), eLoadNoDatabase);
  EXPECT_EQ(none.Load(nullptr), eLoadNoDatabase);
}

// A chain with removed records in front and between, an unreadable record and one without a kind
// object: each of the others gets one index for its entry, position, offset and display-flag byte.
TEST_F(MeasSeries, EntriesPositionsOffsetsAndFlagsStayAligned) {
  structTree t = TreeBuild(1);
  std::vector<int32_t> ids;
  RemovedSet(MeaAdd(t.typeChain, Overall(1, 9.0f)), true);
  ids.push_back(MeaAdd(t.typeChain, Overall(2, 1.0f)));
  RemovedSet(MeaAdd(t.typeChain, Overall(3, 9.0f)), true);
  structMea foreign = Overall(4, 9.0f);
  foreign.family = 7;
  MeaAdd(t.typeChain, foreign);
  ids.push_back(MeaAdd(t.typeChain, Overall(5, 2.0f)));
  StrayAdd(t.typeChain);
  ids.push_back(MeaAdd(t.typeChain, Overall(6, 3.0f)));
  ids.push_back(MeaAdd(t.typeChain, Overall(7, 4.0f)));
  // Entry i's check bit is in byte i: entries 1 and 3 unchecked.
  DisplayFlagsStore(t.type, {3, 2, 3, 0});

  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 4);
  EXPECT_EQ(EntryIds(s), ids);
  EXPECT_EQ(s.entries.EntryCount(), 4);
  EXPECT_EQ(db->positions.used, 16);
  EXPECT_EQ(s.timeOffsets->used, 16);
  EXPECT_EQ(Offsets(s), (std::vector<int32_t>{0, 3 * 86400, 4 * 86400, 5 * 86400}));
  const float rms[] = {1.0f, 2.0f, 3.0f, 4.0f};
  for (int32_t i = 0; i < s.count; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(s.MeaSelect(i), 1);
    EXPECT_EQ(s.meaLocation.recordId, ids[static_cast<size_t>(i)]);
    CRVXMea* kind = s.kindCache->MeaGet(&s.mea, s.type.typeCode);
    ASSERT_NE(kind, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(kind->ParamValueGet(0, 0)), rms[i]);
  }
  std::vector<int32_t> shown;
  for (int32_t i = 0; i < s.count; ++i) shown.push_back(s.EntryIsShown(i));
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(s.ShownCount(), 2);
  EXPECT_EQ(s.MeaSelect(4), 0);
  EXPECT_EQ(s.MeaSelect(-1), 0);
  // The channel range covers the valid measurements.
  ASSERT_EQ(s.channels.count, 3);
  EXPECT_FLOAT_EQ(static_cast<float>(s.channels.entries[0].minimum), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.channels.entries[0].maximum), 4.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.channels.entries[2].maximum), 12.0f);
  EXPECT_EQ(s.channels.entries[1].row, 1);
}

// A position that no longer holds its entry's record reads nothing rather than another measurement.
TEST_F(MeasSeries, StalePositionReadsNothing) {
  structTree t = TreeBuild(1);
  const int32_t first = MeaAdd(t.typeChain, Overall(1, 1.0f));
  MeaAdd(t.typeChain, Overall(2, 2.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 2);
  ASSERT_GT(db->RecordRemove(first), 0);  // the second record moves into the first one's place
  EXPECT_EQ(s.MeaSelect(0), 0);
  EXPECT_EQ(s.MeaSelect(1), 0);
}

TEST_F(MeasSeries, DefinedDatesOriginLastAndOffsets) {
  struct structCase {
    const char* name;
    CDate defined;
    int32_t valid;
    std::vector<uint32_t> flags;
    CDate origin;
    CTime originTime;
    CDate last;
    std::vector<int32_t> offsets;
  } cases[] = {
      {"no defined date",
       CDate(),
       3,
       {1, 1, 1},
       Date(2024, 5, 2),
       Time(10, 20, 30),
       Date(2024, 5, 9),
       {0, 2 * 86400 + 3600, 7 * 86400}},
      {"month 13 is no date",
       Date(2024, 13, 1),
       3,
       {1, 1, 1},
       Date(2024, 5, 2),
       Time(10, 20, 30),
       Date(2024, 5, 9),
       {0, 2 * 86400 + 3600, 7 * 86400}},
      {"the defined day itself passes",
       Date(2024, 5, 4),
       2,
       {0, 1, 1},
       Date(2024, 5, 4),
       Time(11, 20, 30),
       Date(2024, 5, 9),
       {-1, 0, 5 * 86400 - 3600}},
      {"only the last",
       Date(2024, 5, 5),
       1,
       {0, 0, 1},
       Date(2024, 5, 9),
       Time(10, 20, 30),
       Date(2024, 5, 9),
       {-1, -1, 0}},
      {"after every measurement",
       Date(2024, 6, 1),
       0,
       {0, 0, 0},
       Date(2024, 6, 1),
       Time(0, 0, 0),
       CDate(),
       {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structTree t = TreeBuild(1, c.defined);
    MeaAdd(t.typeChain, Overall(2, 1.0f));
    MeaAdd(t.typeChain, Overall(4, 2.0f, 11));
    MeaAdd(t.typeChain, Overall(9, 3.0f));
    CMeasurements s(root.get());
    structRecordKey key = Key(t.type);
    ASSERT_EQ(s.Load(&key), 3);
    EXPECT_EQ(s.validCount, c.valid);
    std::vector<uint32_t> flags;
    for (int32_t i = 0; i < s.count; ++i) flags.push_back(s.entries.EntryGet(i)->flags & kEntryValid);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(s.originDate.year, c.origin.year);
    EXPECT_EQ(s.originDate.month, c.origin.month);
    EXPECT_EQ(s.originDate.day, c.origin.day);
    EXPECT_EQ(s.originTime.hour, c.originTime.hour);
    EXPECT_EQ(s.originTime.minute, c.originTime.minute);
    // The last date is that of the last valid measurement, also when it is the only one.
    EXPECT_EQ(s.lastDate.month, c.last.month);
    EXPECT_EQ(s.lastDate.day, c.last.day);
    EXPECT_EQ(Offsets(s), c.offsets);
    EXPECT_EQ(s.selectedCount, c.valid);
  }
  // A chain out of date order whose first measurement is the only valid one: it is the last too.
  structTree t = TreeBuild(1, Date(2024, 5, 5));
  MeaAdd(t.typeChain, Overall(9, 1.0f));
  MeaAdd(t.typeChain, Overall(2, 2.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 2);
  EXPECT_EQ(s.validCount, 1);
  EXPECT_EQ(s.originDate.day, 9);
  EXPECT_EQ(s.lastDate.day, 9);
  EXPECT_EQ(s.lastTime.hour, 10);
  EXPECT_EQ(Offsets(s), (std::vector<int32_t>{0, -1}));
}

TEST_F(MeasSeries, Setting124SelectsTheLastSpectra) {
  struct structCase {
    const char* setting;
    uint16_t code;
    CDate defined;
    int32_t selected;
    std::vector<uint32_t> flags;  // of the five entries
  } cases[] = {
      {"3", kMeaTypeFFT, CDate(), 3, {1, 1, 3, 3, 3}},
      {"150", kMeaTypeFFT, CDate(), 5, {3, 3, 3, 3, 3}},  // limited to 99
      {"0", kMeaTypeFFT, CDate(), 5, {3, 3, 3, 3, 3}},
      {"", kMeaTypeFFT, CDate(), 5, {3, 3, 3, 3, 3}},
      {"-4", kMeaTypeFFT, CDate(), 5, {3, 3, 3, 3, 3}},
      {"2.5", kMeaTypeFFT, CDate(), 5, {3, 3, 3, 3, 3}},  // not a whole number
      {"2", kMeaTypeFreeVibration, CDate(), 2, {1, 1, 1, 3, 3}},
      {"3", kMeaTypeFFT, Date(2024, 5, 4), 2, {0, 0, 0, 3, 3}},  // the valid ones only
      {"1", kMeaTypeFFT, Date(2024, 5, 4), 1, {0, 0, 0, 1, 3}},
      {"3", kMeaTypeVelocity, CDate(), 5, {3, 3, 3, 3, 3}},  // every other type: all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " code " + std::to_string(c.code));
    SettingSet(c.setting);
    structTree t = TreeBuild(c.code, c.defined);
    for (uint8_t day = 1; day <= 5; ++day) {
      structMea m = Overall(day, 1.0f);
      if (c.code != kMeaTypeVelocity) {
        m.kind = c.code == kMeaTypeFFT ? 'C' : 'J';
        m.values.assign(100, 0.5f);
      }
      MeaAdd(t.typeChain, m);
    }
    CMeasurements s(root.get());
    structRecordKey key = Key(t.type);
    ASSERT_EQ(s.Load(&key), 5);
    EXPECT_EQ(s.selectedCount, c.selected);
    std::vector<uint32_t> flags;
    for (int32_t i = 0; i < s.count; ++i) flags.push_back(s.entries.EntryGet(i)->flags);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST_F(MeasSeries, ShownEntriesAndTheCheckFilter) {
  structTree t = TreeBuild(1);
  for (uint8_t day = 1; day <= 4; ++day) MeaAdd(t.typeChain, Overall(day, 1.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 4);
  EXPECT_EQ(s.type.displayFlags.used, 4);  // grown with 3s
  EXPECT_EQ(s.EntryCheckSet(1, 0), 1);
  EXPECT_EQ(s.EntryCheckSet(4, 0), 0);
  EXPECT_EQ(s.EntryCheckSet(-1, 0), 0);
  EXPECT_EQ(s.type.displayFlags.data[1], kDisplayEvaluated);
  EXPECT_EQ(s.ShownCount(), 3);
  struct structCase {
    bool filter;
    int32_t n;
    int32_t toEntry;  // ShownToEntry (n, 1)
    int32_t toShown;  // EntryToShown (n, 1)
  } cases[] = {
      {false, 2, 4, 2},  // without the filter: the count, and the index unchanged
      {false, 9, 4, 9}, {true, 0, 0, 0},  {true, 1, 2, -2},  // entry 1 is not shown
      {true, 2, 3, 1},  {true, 3, -2, 2}, {true, -1, -2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    s.flags = c.filter ? (s.flags | kSeriesCheckFilter) : (s.flags & ~kSeriesCheckFilter);
    EXPECT_EQ(s.ShownToEntry(c.n, 1), c.toEntry);
    EXPECT_EQ(s.EntryToShown(c.n, 1), c.toShown);
  }
  // Without byFlag the filter is not asked.
  s.flags &= ~kSeriesCheckFilter;
  EXPECT_EQ(s.ShownToEntry(1, 0), 2);
  EXPECT_EQ(s.EntryToShown(3, 0), 2);
  // A load clears the views' flag bits 0, 3 and 4 and sets bit 13 for at most one measurement.
  s.flags |= kSeriesModified | kSeriesCheckFilter | kSeriesViewToggle | 0x40;
  ASSERT_EQ(s.Load(&key), 4);
  EXPECT_EQ(s.flags, 0x40u);
  int32_t oneChain = 0;
  const int32_t one = TypeAdd(t.pointChain, 1, &oneChain);
  MeaAdd(oneChain, Overall(1, 1.0f));
  key = Key(one);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_EQ(s.flags, 0x40u | kSeriesSingle);
}

// Loading the same node again for its view keeps the multiple selection, the views' toggle and the ticks
// not saved yet (over what another screen wrote to the type meanwhile) while the type holds the same
// measurements.
TEST_F(MeasSeries, ReloadKeepsTheSelectionModeAndTheUnsavedTicks) {
  structTree t = TreeBuild(1);
  for (uint8_t day = 1; day <= 4; ++day) MeaAdd(t.typeChain, Overall(day, 1.0f));
  DisplayFlagsStore(t.type, {3, 3, 3, 3});
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 4);
  s.flags |= kSeriesCheckFilter | kSeriesViewToggle;
  ASSERT_EQ(s.EntryCheckSet(1, 0), 1);
  DisplayFlagsStore(t.type, {3, 3, 3, 1});  // another screen clears the evaluation of the last
  ASSERT_EQ(s.Reload(), 4);
  EXPECT_EQ(s.flags & (kSeriesModified | kSeriesCheckFilter | kSeriesViewToggle),
            kSeriesCheckFilter | kSeriesViewToggle);
  ASSERT_GE(s.type.displayFlags.used, 4);
  EXPECT_EQ(std::vector<uint8_t>(s.type.displayFlags.data, s.type.displayFlags.data + 4),
            (std::vector<uint8_t>{3, 2, 3, 1}));
  EXPECT_EQ(s.ShownToEntry(1, 1), 2);
  // The tick is still to be saved.
  ASSERT_EQ(s.SelectionSave(), 1);
  PointStruct stored;
  ASSERT_GT(db->PointGet(t.type, stored), 0);
  ASSERT_GE(stored.displayFlags.used, 4);
  EXPECT_EQ(std::vector<uint8_t>(stored.displayFlags.data, stored.displayFlags.data + 4),
            (std::vector<uint8_t>{3, 2, 3, 1}));

  // A measurement more: the series is as a load leaves it.
  s.flags |= kSeriesCheckFilter | kSeriesViewToggle;
  MeaAdd(t.typeChain, Overall(5, 1.0f));
  ASSERT_EQ(s.Reload(), 5);
  EXPECT_EQ(s.flags & (kSeriesCheckFilter | kSeriesViewToggle), 0u);
  // One measurement has no multiple selection.
  int32_t oneChain = 0;
  const int32_t one = TypeAdd(t.pointChain, 1, &oneChain);
  MeaAdd(oneChain, Overall(1, 1.0f));
  key = Key(one);
  ASSERT_EQ(s.Load(&key), 1);
  s.flags |= kSeriesCheckFilter;
  ASSERT_EQ(s.Reload(), 1);
  EXPECT_EQ(s.flags & kSeriesCheckFilter, 0u);
}

TEST_F(MeasSeries, ChannelsAndTheirSelection) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(1, 1.0f));
  MeaAdd(t.typeChain, Overall(2, 2.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 2);
  EXPECT_EQ(s.valueChannelCount, 3);
  EXPECT_EQ(s.shownRowCount, 3);
  ASSERT_NE(s.shownRowNames, nullptr);
  EXPECT_STREQ(s.shownRowNames->ItemGet(2)->text, "P-P");
  EXPECT_EQ(s.ChannelSelectionGet(0), 0);
  EXPECT_EQ(s.ChannelSelectionGet(1), -1);
  struct structCase {
    int32_t count;
    int32_t first;
    int32_t firstAfter, secondAfter;
    int32_t item;  // the kind's selected item afterwards
  } cases[] = {
      {3, 1, 0, 1, 0},
      {4, 3, 2, 3, 0},
      {3, 3, 2, -1, 0},
      {3, 5, 5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ASSERT_EQ(s.ChannelArrayReset(c.count), 1);
    s.channels.first = c.first;
    s.currentIndex = 0;
    s.ChannelSelectApply();
    EXPECT_EQ(s.channels.first, c.firstAfter);
    EXPECT_EQ(s.channels.second, c.secondAfter);
    // The overall kind has a single item: item 1 wraps to the lowest.
    ASSERT_NE(s.CurrentMeaKindGet(), nullptr);
    EXPECT_EQ(s.CurrentMeaKindGet()->selectedItem, c.item);
  }
  EXPECT_EQ(s.ChannelArrayReset(0), 1);
  EXPECT_EQ(s.channels.count, 0);
  EXPECT_EQ(s.channels.first, -1);
}

TEST_F(MeasSeries, LocationsAboveThePoint) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(1, 1.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_STREQ(s.point.name.text, "DE");
  EXPECT_EQ(s.pointLocation.recordId, t.point);
  EXPECT_STREQ(s.machine.name.text, "Pump");
  EXPECT_EQ(s.machineLocation.recordId, t.machine);
  EXPECT_STREQ(s.outer.name.text, "G1");
  EXPECT_EQ(s.outerLocation.recordId, t.g1);
  EXPECT_STREQ(s.groupPath.text, "G1 / G2");
}

// A damaged file whose groups own each other's chains: the walk up ends instead of going round.
TEST_F(MeasSeries, LocationWalkEndsOnACycle) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(1, 1.0f));
  // G1 is moved from chain 1 into G2's own chain: G2's owner is G1 and G1's owner is G2.
  ASSERT_GT(db->RecordReadFound(t.g2, eSelectRecordId), 0);
  const int32_t g2Own = db->location.ownChainId;
  ASSERT_GT(db->RecordReadFound(t.g1, eSelectRecordId), 0);
  db->location.chainId = g2Own;
  ASSERT_GT(db->RecordUpdate(t.g1), 0);
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_STREQ(s.machine.name.text, "Pump");
  // Machine, G2, G1, then G2's chain again: the walk stops there.
  EXPECT_EQ(s.outerLocation.recordId, t.g1);
  EXPECT_STREQ(s.groupPath.text, "G1 / G2");
}

TEST_F(MeasSeries, TitleTexts) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(3, 1.5f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 1);
  struct structCase {
    const char* before;
    const char* name;
    const char* after;
  } cases[] = {
      {"", "Velocity", "Velocity,RMS:1.500 [mm/s],P-K:3.000 [mm/s],P-P:4.500 [mm/s]"},
      {"Title", "", "Title,RMS:1.500 [mm/s],P-K:3.000 [mm/s],P-P:4.500 [mm/s]"},
      {"", nullptr, "RMS:1.500 [mm/s],P-K:3.000 [mm/s],P-P:4.500 [mm/s]"},
  };
  for (const auto& c : cases) {
    CStr text(256);
    text.TextCopy(c.before);
    s.ValueTitleText(text, c.name);
    EXPECT_STREQ(text.text, c.after);
  }
  CStr small(12);
  s.ValueTitleText(small, "Velocity");
  EXPECT_STREQ(small.text, "Velocity,RM");  // cut to the buffer
  CStr date(64);
  s.DateTitleText(date);
  EXPECT_STREQ(date.text, "Measurement date and time:2024-05-03 10:20:30");
}

TEST_F(MeasSeries, TimeAxisFromTheOrigin) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(30, 1.0f, 23));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 1);
  struct structCase {
    CDate date;
    CTime time;
    int32_t seconds;
  } cases[] = {
      {Date(2024, 5, 30), Time(23, 20, 30), 0},
      {Date(2024, 5, 31), Time(0, 20, 30), 3600},
      {Date(2024, 6, 2), Time(23, 20, 31), 3 * 86400 + 1},
      {Date(2024, 5, 29), Time(23, 20, 30), -86400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(s.SecondsFromOrigin(c.date, c.time), c.seconds);
    CDate d;
    CTime tm;
    ASSERT_EQ(s.OriginDateGet(&d, &tm, c.seconds), 1);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(tm.hour, c.time.hour);
    EXPECT_EQ(tm.second, c.time.second);
  }
}

TEST_F(MeasSeries, CopyAndPaste) {
  structTree t = TreeBuild(1);
  MeaAdd(t.typeChain, Overall(1, 1.0f));
  MeaAdd(t.typeChain, Overall(2, 2.0f));
  int32_t otherChain = 0, sameChain = 0;
  const int32_t other = TypeAdd(t.pointChain, 2, &otherChain);
  MeaAdd(otherChain, Overall(1, 5.0f));
  const int32_t same = TypeAdd(t.pointChain, 1, &sameChain);
  MeaAdd(sameChain, Overall(1, 7.0f));
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 2);
  EXPECT_EQ(s.MeaPaste(), 0);  // the slot is empty
  EXPECT_EQ(s.count, 2);
  s.currentIndex = 1;
  ASSERT_EQ(s.MeaCopy(), 1);
  EXPECT_EQ(s.copyType.typeCode, 1);
  key = Key(other);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_EQ(s.MeaPaste(), 0);  // another type code: nothing
  EXPECT_EQ(s.count, 1);
  key = Key(same);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_EQ(s.MeaPaste(), 0);
  ASSERT_EQ(s.count, 2);
  ASSERT_EQ(s.MeaSelect(1), 1);
  EXPECT_EQ(s.mea.date.day, 2);
  EXPECT_EQ(db->TransmissionChainCount(), 1);
  EXPECT_EQ(db->TransmissionChainGet(0), sameChain);
}

// Removing a measurement takes its display-flag byte along, so that the later ones keep their ticks,
// and takes it out of the counters.
TEST_F(MeasSeries, RemovalKeepsTheTicksOfTheOthers) {
  structTree t = TreeBuild(1);
  std::vector<int32_t> ids;
  for (uint8_t day = 1; day <= 4; ++day) ids.push_back(MeaAdd(t.typeChain, Overall(day, 1.0f)));
  DisplayFlagsStore(t.type, {3, 1, 3, 2});
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 4);
  ASSERT_EQ(s.EntryCheckSet(2, 0), 1);  // a tick not saved yet
  s.currentIndex = 1;
  ASSERT_EQ(s.MeaRemove(), 1);
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(EntryIds(s), (std::vector<int32_t>{ids[0], ids[2], ids[3]}));
  PointStruct stored;
  ASSERT_GT(db->PointGet(t.type, stored), 0);
  ASSERT_GE(stored.displayFlags.used, 3);
  EXPECT_EQ(std::vector<uint8_t>(stored.displayFlags.data, stored.displayFlags.data + 3),
            (std::vector<uint8_t>{3, 2, 2}));
  EXPECT_EQ(stored.relations[2], 3);
  LocationStruct l;
  ASSERT_GT(db->LocationGet(t.point, l), 0);
  EXPECT_EQ(l.relations[2], 3);
  EXPECT_EQ(s.point.relations[2], 3);
  s.currentIndex = 5;
  EXPECT_EQ(s.MeaRemove(), 0);
}

TEST_F(MeasSeries, ReloadKeepsTheViewsLinesAndSaveWritesThem) {
  structTree t = TreeBuild(8);
  structMea m = Overall(1, 1.0f);
  m.kind = 'C';
  m.values.assign(100, 0.5f);
  MeaAdd(t.typeChain, m);
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 1);
  // Edits the views hold: mask lines of the point, the FFT settings block of the type, a comment.
  const uint8_t lines[] = {1, 0, 0, 0, 7};
  s.point.maskLines.BufferReset(5, 5);
  memcpy(s.point.maskLines.data, lines, 5);
  s.type.FFTBlockGet()[3] = 42;
  s.point.comment.TextSet("edited");
  ASSERT_EQ(s.SelectionReload(1), 1);
  EXPECT_EQ(s.flags & kSeriesModified, kSeriesModified);
  EXPECT_EQ(s.point.maskLines.used, 5);
  EXPECT_EQ(s.point.maskLines.data[4], 7);
  EXPECT_EQ(s.type.FFTBlockGet()[3], 42);
  EXPECT_STREQ(s.point.comment.text, "");  // re-read from the record
  EXPECT_EQ(s.type.relations[2], 1);
  s.point.comment.TextSet("saved");
  ASSERT_EQ(s.SelectionSave(), 1);
  LocationStruct l;
  ASSERT_GT(db->LocationGet(t.point, l), 0);
  EXPECT_STREQ(l.comment.text, "saved");
  EXPECT_EQ(l.maskLines.used, 5);
  EXPECT_EQ(l.relations[2], 1);
  PointStruct p;
  ASSERT_GT(db->PointGet(t.type, p), 0);
  EXPECT_EQ(p.FFTBlockGet()[3], 42);
  EXPECT_EQ(p.relations[2], 1);
}

// Saving writes only the fields the views changed, onto each record as it is now: what a transfer or
// another screen wrote meanwhile stays, browsing writes nothing, and a failed step is reported.
TEST_F(MeasSeries, SaveWritesOnlyWhatTheViewsChanged) {
  structTree t = TreeBuild(1);
  for (uint8_t day = 1; day <= 3; ++day) MeaAdd(t.typeChain, Overall(day, 1.0f));
  DisplayFlagsStore(t.type, {3, 3, 3});
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 3);
  const CBuffer* image = IoImage(db->file);
  ASSERT_NE(image, nullptr);
  const std::vector<uint8_t> before(image->data, image->data + image->used);
  EXPECT_EQ(s.SelectionSave(), eSaveNothing);
  EXPECT_EQ(std::vector<uint8_t>(image->data, image->data + image->used), before);

  // Written behind the series' back: a parameter byte and an evaluation bit of the type, the point's
  // comment.
  PointStruct p;
  ASSERT_GT(db->PointGet(t.type, p), 0);
  p.TypeParamsGet()[0] = 5;
  p.displayFlags.data[0] = kDisplayChecked;
  ASSERT_GT(db->PointUpdate(t.type, p), 0);
  LocationStruct l;
  ASSERT_GT(db->LocationGet(t.point, l), 0);
  l.comment.TextSet("theirs");
  ASSERT_GT(db->LocationUpdate(t.point, l), 0);
  // The view's changes: the type's comment and the tick of the second measurement.
  s.type.comment.TextSet("mine");
  ASSERT_EQ(s.EntryCheckSet(1, 0), 1);
  ASSERT_EQ(s.SelectionSave(), eSaveWritten);
  ASSERT_GT(db->PointGet(t.type, p), 0);
  EXPECT_STREQ(p.comment.text, "mine");
  EXPECT_EQ(p.TypeParamsGet()[0], 5);
  ASSERT_EQ(p.displayFlags.used, 3);
  EXPECT_EQ(std::vector<uint8_t>(p.displayFlags.data, p.displayFlags.data + 3),
            (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_GT(db->LocationGet(t.point, l), 0);
  EXPECT_STREQ(l.comment.text, "theirs");
  EXPECT_STREQ(s.type.comment.text, "mine");  // reloaded

  // A measurement arrived since the load: the ticks would land on other entries and are not written,
  // the comment is.
  MeaAdd(t.typeChain, Overall(4, 1.0f));
  DisplayFlagsStore(t.type, {1, 2, 3, 3});
  s.type.comment.TextSet("again");
  ASSERT_EQ(s.EntryCheckSet(0, 0), 1);
  EXPECT_EQ(s.SelectionSave(), eSaveFlagsMoved);
  ASSERT_GT(db->PointGet(t.type, p), 0);
  EXPECT_STREQ(p.comment.text, "again");
  EXPECT_EQ(p.displayFlags.data[0], 1);

  // The type removed meanwhile: nothing to write onto, said so.
  ASSERT_EQ(s.Load(&key), 4);
  s.type.comment.TextSet("lost");
  ASSERT_GT(db->RecordRemove(t.type), 0);
  EXPECT_EQ(s.SelectionSave(), eSaveTypeRead);
}

TEST_F(MeasSeries, TrendFromTheEvaluatedEntries) {
  structTree t = TreeBuild(1);
  const float rms[] = {1.0f, 1.2f, 1.5f, 2.0f, 2.8f};
  for (uint8_t k = 0; k < 5; ++k) MeaAdd(t.typeChain, Overall(static_cast<uint8_t>(1 + 5 * k), rms[k]));
  DisplayFlagsStore(t.type, {3, 3, 1, 3, 3});  // the third is not evaluated
  CMeasurements s(root.get());
  structRecordKey key = Key(t.type);
  ASSERT_EQ(s.Load(&key), 5);
  double value = 0.0;
  CDate date;
  CTime time;
  ASSERT_EQ(s.TrendPointGet(3, &value, &date, &time, -1), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(value), 2.0f);
  EXPECT_EQ(date.day, 16);
  EXPECT_EQ(s.TrendPointGet(1, &value, nullptr, nullptr, 2), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(value), 3.6f);
  EXPECT_EQ(s.TrendPointGet(-1, &value, nullptr, nullptr, -1), 0);
  EXPECT_EQ(s.TrendPointGet(5, &value, nullptr, nullptr, -1), kTrendPointNone);

  EXPECT_EQ(s.TrendArraysFill(), 1);
  EXPECT_EQ(s.trend.pointCount, 4);
  const float* x = s.trend.XArrayGet();
  const float* y = s.trend.YArrayGet();
  ASSERT_NE(x, nullptr);
  EXPECT_FLOAT_EQ(x[1], 0.0f);
  EXPECT_FLOAT_EQ(x[3], static_cast<float>(15 * 86400 * kTrendTimeScale));
  EXPECT_FLOAT_EQ(y[3], 2.0f);
  EXPECT_FLOAT_EQ(y[4], 2.8f);
  EXPECT_EQ(CMeasurements::TrendAxisRound(0.0000000123), 1);

  // One evaluated point: every value the same, no fit.
  DisplayFlagsStore(t.type, {3, 1, 1, 1, 1});
  ASSERT_EQ(s.Load(&key), 5);
  EXPECT_EQ(s.TrendArraysFill(), kTrendFillFlat);
  // No valid measurement.
  structTree later = TreeBuild(1, Date(2025, 1, 1));
  MeaAdd(later.typeChain, Overall(1, 1.0f));
  key = Key(later.type);
  ASSERT_EQ(s.Load(&key), 1);
  EXPECT_EQ(s.TrendArraysFill(), 0);
}

TEST(MeasSeriesEntries, DatesFlagsAndSelection) {
  struct structDateCase {
    CDate defined;
    CDate date;
    int32_t passes;
  } dates[] = {
      {CDate(), Date(1, 1, 1), 1},
      {Date(2024, 5, 4), Date(2024, 5, 4), 1},
      {Date(2024, 5, 4), Date(2024, 5, 3), 0},
      {Date(2024, 5, 4), Date(2024, 4, 30), 0},
      {Date(2024, 5, 4), Date(2023, 12, 31), 0},
      {Date(2024, 5, 4), Date(2025, 1, 1), 1},
      {Date(2024, 5, 32), Date(2000, 1, 1), 1},  // day 32: no defined date
  };
  for (const auto& c : dates) EXPECT_EQ(DateNotAfter(c.defined, c.date), c.passes);

  CBuffer flags(4);
  flags.used = 2;
  flags.data[0] = 1;
  flags.data[1] = 2;
  EXPECT_EQ(DisplayFlagTest(flags, 0, kDisplayChecked), 1);
  EXPECT_EQ(DisplayFlagTest(flags, 0, kDisplayEvaluated), 0);
  EXPECT_EQ(DisplayFlagTest(flags, 1, kDisplayChecked | kDisplayEvaluated), 0);
  EXPECT_EQ(DisplayFlagTest(flags, 2, kDisplayChecked | kDisplayEvaluated), 1);  // missing: 3
  EXPECT_EQ(DisplayFlagTest(flags, -1, kDisplayChecked), 1);

  CBufferMeasurements entries;
  entries.EntriesReset(3);
  EXPECT_EQ(entries.EntryAppend(nullptr, nullptr), nullptr);
  MeasurementStruct m;
  structMea wanted = Overall(9, 1.0f);
  RawBuild(wanted, m);
  CRVXMea* kind = nullptr;
  ASSERT_EQ(CRVXMea::MeaCreate(&m, &kind, 1), kMeaCreated);
  CRecordLocation loc;
  for (int32_t id = 10; id < 14; ++id) {
    loc.recordId = id;
    CBufferMeasurements::structEntry* e = entries.EntryAppend(kind, &loc);
    if (id == 13) {
      EXPECT_EQ(e, nullptr);  // no room for a fourth
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->date.day, 9);
      e->flags = id == 11 ? 0 : kEntryValid;
    }
  }
  delete kind;
  EXPECT_EQ(entries.LastSelect(1), 1);
  EXPECT_EQ(entries.EntryFind(0, kEntryValid | kEntrySelected), 2);
  EXPECT_EQ(entries.LastSelect(0), 2);
  EXPECT_EQ(entries.EntryFind(0, kEntryValid | kEntrySelected), 0);
  EXPECT_EQ(entries.EntryFind(1, kEntryValid | kEntrySelected), 2);
  EXPECT_EQ(entries.EntryFind(2, kEntryValid), -1);
  EXPECT_EQ(entries.EntryFind(-1, 0), -1);
  EXPECT_EQ(CBufferMeasurements::EntryDateCheck(entries.EntryGet(1), Date(2024, 5, 9)), 1);
  EXPECT_EQ(entries.EntryGet(1)->flags, kEntryValid);
  entries.EntriesReset(0);
  EXPECT_EQ(entries.EntryCount(), 0);
}

}  // namespace
