// Opening, checking and repairing measurement databases: a generator of damaged files from one sound
// database, each case with the events the sink sees, the result and the state of the file and its
// "-fail" copy afterwards; the image walks on their own; the "machine-point" conversion; random damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/measdbfile_testutil.h"
#include "foundation/db/db_testutil.h"

using namespace dbtest;
using namespace measdbtest;

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

const std::string kName = "kd_domain_measdbcheck.db";
const std::string kFail = kName + "-fail";
const std::string kFail2 = kName + "-fail2";

void FilesGone() {
  FileGone(kName);
  FileGone(kFail);
  FileGone(kFail2);
}

// The event sink as the measurement tree has it: it records the events (a run of progress events as
// one), answers 0 to one chosen event, and computes the progress share of event 6 from the reached
// count and statistics counter 0, keeping the shares that are multiples of 10.
class CSink : public CRVXDbMea::CActionOpen {
 public:
  std::vector<int32_t> events;
  std::vector<int32_t> shares;
  int32_t refuse = -1;
  int32_t Event(int32_t code) override {
    if (code == CRVXDbMea::eEventChainsProgress) {
      const int32_t all = database->StatGet()[CRVXDbMea::eStatAll];
      const int32_t share = all > 0 ? database->ChainsReachedGet() * 100 / all : 0;
      if (share % 10 == 0) shares.push_back(share);
      if (events.empty() || events.back() != code) events.push_back(code);
    } else {
      events.push_back(code);
    }
    return code == refuse ? 0 : 1;
  }
};

// --- The sound database and its records ---

// Header record, property record, Plant / Pump 1 / DE, NDE, a velocity type under DE with three
// measurements, an acceleration type under NDE. Record ids 0..10 in file order.
const Bytes& Sound() {
  static Bytes sound;
  if (!sound.empty()) return sound;
  FilesGone();
  {
    CRVXDbMea db(kName.c_str());
    EXPECT_GT(db.DatabaseOpenCheck(), 0);
    auto location = [&](int32_t chain, const char* name, int32_t level) {
      LocationStruct l;
      l.name.TextSet(name);
      l.level = level;
      db.location.Clear();
      EXPECT_GT(db.LocationWrite(l), 0);
      EXPECT_GT(db.LocationAppend(chain), 0);
      return db.location.ownChainId;
    };
    const int32_t plant = location(1, "Plant", eLevelGroup);
    const int32_t pump = location(plant, "Pump 1", eLevelMachine);
    const int32_t de = location(pump, "DE", eLevelPoint);
    const int32_t nde = location(pump, "NDE", eLevelPoint);
    PointStruct p;
    p.name.TextSet("Velocity");
    p.typeCode = 1;
    db.location.Clear();
    EXPECT_GT(db.PointWrite(p), 0);
    EXPECT_GT(db.PointAppend(de), 0);
    const int32_t velocity = db.location.ownChainId;
    p.name.TextSet("Acceleration");
    p.typeCode = 0;
    db.location.Clear();
    EXPECT_GT(db.PointWrite(p), 0);
    EXPECT_GT(db.PointAppend(nde), 0);
    for (uint8_t d = 1; d <= 3; ++d) {
      MeasurementStruct m;
      m.deviceType = 4;
      m.deviceKind = 'A';
      m.date.year = 2024;
      m.date.month = 5;
      m.date.day = d;
      for (int i = 0; i < 32; ++i) m.raw.BytesWrite(-1, 1, reinterpret_cast<const uint8_t*>("\x5a"), 0);
      db.location.Clear();
      EXPECT_GT(db.MeasurementWrite(m), 0);
      EXPECT_GT(db.MeasurementAppend(velocity), 0);
    }
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  sound = FileRead(kName);
  FilesGone();
  return sound;
}

// --- Damage ---

Bytes Damage(std::function<void(Bytes&, const std::vector<structRec>&)> f) {
  Bytes b = Sound();
  f(b, Records(b));
  return b;
}

enum enumAfter {
  eUntouched,   // the file is the damaged one, no copy was made
  eCopyOnly,    // the file is the damaged one, the copy equals it
  eSoundAgain,  // the file is the sound database again, the copy equals the damaged one
  eRepaired,    // the file checks sound, the copy equals the damaged one
  eCreated,     // a new database was created
};

struct structCase {
  const char* what;
  std::function<Bytes()> file;  // the damaged file; empty optional: no file
  bool exists;
  int32_t refuse;
  int32_t result;
  std::vector<int32_t> events;
  enumAfter after;
  std::function<void(const Bytes& after)> check;
};

const std::vector<int32_t> kRepairEvents = {1, 2, 4, 10, 8, 5, 6, 10, 1};

// A database in the working directory opened plainly (no check), for looking at a result.
struct structLook {
  CRVXDbMea db{kName.c_str()};
  bool open = db.CDatabaseFileIndex::DatabaseOpen() == 1;
};

// 1 when the whole tree walks from the root without meeting damage.
int32_t TreeWalks(CRVXDbMea& db) {
  class CCount : public CRVXDbMea::CVisitRequest {
   public:
    int32_t Visit(CRVXDbMea&, CRecord::structTreeScan*) override { return 1; }
  } count;
  return db.TreeScan(0, -1, &count, 0) >= 0 ? 1 : 0;
}

// The file is sound after a repair: the next open reports only the check, has no note and changes
// nothing.
void SoundAgain() {
  const Bytes repaired = FileRead(kName);
  CSink sink;
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
    db.ActionOpenSet(nullptr);
    EXPECT_TRUE(db.repairNotes.empty());
  }
  EXPECT_EQ(sink.events, std::vector<int32_t>{CRVXDbMea::eEventCheckBegin});
  EXPECT_EQ(FileRead(kName), repaired);
}

// Every test in a fresh working directory.
class MeasDbCheck : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_F(MeasDbCheck, DamagedDatabasesEndAsTheCheckSays) {
  const Bytes& sound = Sound();
  const std::vector<structRec> rec = Records(sound);
  ASSERT_EQ(rec.size(), 11u);
  const structRec last = rec.back();
  const std::vector<structCase> cases = {
      {"sound", [] { return Sound(); }, true, -1, 1, {1}, eUntouched, nullptr},
      {"last record's stored length past the end",
       [] {
         return Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, U32Get(b, r[10].offset) + 1000); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"garbage between two records",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { b.insert(b.begin() + r[5].offset, 77, static_cast<uint8_t>(0xee)); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"stray tail shorter than a record",
       [] { return Damage([](Bytes& b, auto&) { b.insert(b.end(), 20, static_cast<uint8_t>(0x11)); }); },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"data-length field of 4 GiB",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[4].offset + 42, 0xfffffff0u); }); }, true, -1,
       1, kRepairEvents, eSoundAgain, nullptr},
      {"data-length field too small for a record",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[6].offset + 42, 2); }); }, true, -1, 1,
       kRepairEvents, eSoundAgain, nullptr},
      {"stored length 7 bytes too long",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[4].offset, U32Get(b, r[4].offset) + 7); }); },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"stored length 9 bytes too short",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[4].offset, U32Get(b, r[4].offset) - 9); }); },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"stored length 0", [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[7].offset, 0); }); }, true,
       -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"file cut inside the last record",
       [last] { return Damage([last](Bytes& b, auto&) { b.resize(last.offset + last.length - 5); }); }, true,
       -1, 1, kRepairEvents, eRepaired,
       [&sound, last](const Bytes& after) {
         // Filled up with zero bytes to the length the record had, the measurement's empty comment
         // saying so.
         Bytes expected = sound;
         std::fill(expected.end() - 5, expected.end(), 0);
         const std::string note =
             "Repaired: 5 of " + std::to_string(last.length - kData) + " data bytes were lost.";
         expected.insert(expected.begin() + static_cast<long>(last.offset + kData + 12), note.begin(),
                         note.end());
         U32Set(expected, last.offset, static_cast<uint32_t>(last.length + note.size()));
         U32Set(expected, last.offset + kDataLength,
                static_cast<uint32_t>(last.length + note.size() - kDataLength));
         EXPECT_EQ(after, expected);
       }},
      {"two records with one id",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[5].offset + kId, 3); }); }, true, -1, 1,
       kRepairEvents, eRepaired,
       [rec](const Bytes& after) {
         // Both carry new ids above the highest (10), in file order; nothing else changed.
         EXPECT_EQ(U32Get(after, rec[3].offset + kId), 11u);
         EXPECT_EQ(U32Get(after, rec[5].offset + kId), 12u);
         for (size_t i : {2u, 4u, 6u, 10u}) EXPECT_EQ(U32Get(after, rec[i].offset + kId), i);
       }},
      // Links that damage cut are mended back where the ids still place the records: the file is
      // the sound one again.
      {"an own chain leading back to an ancestor chain",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { U32Set(b, r[6].offset + kOwn, U32Get(b, r[3].offset + kChain)); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"two records owning one chain",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { U32Set(b, r[5].offset + kOwn, U32Get(b, r[4].offset + kOwn)); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"a machine owning the chain it stands in",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { U32Set(b, r[3].offset + kOwn, U32Get(b, r[3].offset + kChain)); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"a type's own chain lost to a chain nobody has",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[6].offset + kOwn, 5000); }); }, true, -1, 1,
       kRepairEvents, eSoundAgain, nullptr},
      {"a negative own chain id",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[6].offset + kOwn, 0xfffffffbu); }); }, true, -1,
       1, kRepairEvents, eSoundAgain, nullptr},
      {"a negative chain id",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[4].offset + kChain, 0xffffffffu); }); }, true,
       -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"a machine in a chain nobody owns",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[3].offset + kChain, 77); }); }, true, -1, 1,
       kRepairEvents, eSoundAgain, nullptr},
      {"a two-chain cycle cut off from the root",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { U32Set(b, r[2].offset + kChain, U32Get(b, r[3].offset + kOwn)); });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"a machine removed above live points",
       [] { return Damage([](Bytes& b, auto& r) { b[r[3].offset + 4 + 18] = 1; }); }, true, -1, 1,
       kRepairEvents, eSoundAgain, nullptr},
      {"the header record removed", [] { return Damage([](Bytes& b, auto&) { b[4 + 18] = 1; }); }, true, -1,
       1, kRepairEvents, eSoundAgain, nullptr},
      {"a negative id on the header record",
       [] { return Damage([](Bytes& b, auto&) { U32Set(b, kId, 0xffffffffu); }); }, true, -1, 1,
       kRepairEvents, eSoundAgain, nullptr},
      {"a negative id on a point",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[4].offset + kId, 0xfffffff0u); }); }, true, -1,
       1, kRepairEvents, eRepaired,
       [rec](const Bytes& after) {
         EXPECT_EQ(U32Get(after, rec[4].offset + kId), 11u);  // a new id above the highest
         for (size_t i : {0u, 3u, 5u, 10u}) EXPECT_EQ(U32Get(after, rec[i].offset + kId), i);
       }},
      {"a point carrying the header record's id",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[5].offset + kId, 0); }); }, true, -1, 1,
       kRepairEvents, eRepaired,
       [rec](const Bytes& after) {
         EXPECT_EQ(U32Get(after, rec[0].offset + kId), 0u);  // the header record keeps 0
         EXPECT_EQ(U32Get(after, rec[5].offset + kId), 11u);
       }},
      {"garbage holding the record magic behind an all-zero header",
       [] {
         return Damage([](Bytes& b, auto& r) {
           Bytes g(51, 0);
           memcpy(g.data() + 20, "_KwDxXi_ReCoRd_", 16);
           b.insert(b.begin() + r[5].offset, g.begin(), g.end());
         });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"garbage shaped as a record with an all-zero header",
       [] {
         return Damage([](Bytes& b, auto& r) {
           Bytes g(51, 0);
           memcpy(g.data() + 26, "_KwDxXi_ReCoRd_", 16);
           b.insert(b.begin() + r[5].offset, g.begin(), g.end());
         });
       },
       true, -1, 1, kRepairEvents, eSoundAgain, nullptr},
      {"a removed measurement",
       [] { return Damage([](Bytes& b, auto& r) { b[r[10].offset + 4 + 18] = 1; }); },
       true,
       -1,
       1,
       {1},
       eUntouched,
       nullptr},
      {"repair declined at event 2",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, 9999); }); },
       true,
       2,
       -5,
       {1, 2},
       eUntouched,
       nullptr},
      {"recovery refused at event 4",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, 9999); }); },
       true,
       4,
       -4,
       {1, 2, 4},
       eUntouched,
       nullptr},
      {"reopening refused at event 10",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, 9999); }); },
       true,
       10,
       -4,
       {1, 2, 4, 10},
       eCopyOnly,
       nullptr},
      {"check refused at event 1", [] { return Sound(); }, true, 1, -4, {1}, eUntouched, nullptr},
      {"connection check aborted at event 6",
       [] { return Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, 9999); }); },
       true,
       6,
       -19,
       {1, 2, 4, 10, 8, 5, 6, 7},
       eCopyOnly,
       nullptr},
      {"garbage right behind the header record",
       [] {
         return Damage(
             [](Bytes& b, auto& r) { b.insert(b.begin() + r[1].offset, 60, static_cast<uint8_t>(0x33)); });
       },
       true,
       -1,
       -17,
       {1, 2, 4, 13},
       eCopyOnly,
       nullptr},
      {"not a record database",
       [] {
         Bytes b(500);
         for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
         return b;
       },
       true,
       -1,
       -2,
       {0},
       eUntouched,
       nullptr},
      {"header record without magic",
       [] { return Damage([](Bytes& b, auto&) { b[30] = '?'; }); },
       true,
       -1,
       -2,
       {0},
       eUntouched,
       nullptr},
      {"empty file", [] { return Bytes(); }, true, -1, 1, {1, 11, 10}, eCreated, nullptr},
      {"no file", nullptr, false, -1, 1, {1, 11, 10}, eCreated, nullptr},
      // A new database whose open is refused goes again: the empty file stays empty, and no file is
      // left where there was none.
      {"empty file, the conversion refused",
       [] { return Bytes(); },
       true,
       11,
       -4,
       {1, 11},
       eUntouched,
       [](const Bytes&) { EXPECT_TRUE(FileThere(kName)); }},
      {"no file, the conversion refused",
       nullptr,
       false,
       11,
       -4,
       {1, 11},
       eUntouched,
       [](const Bytes&) { EXPECT_FALSE(FileThere(kName)); }},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.what);
    FilesGone();
    Bytes damaged;
    if (c.exists) {
      damaged = c.file();
      FileWrite(kName, damaged);
    }
    CSink sink;
    sink.refuse = c.refuse;
    {
      CRVXDbMea db(kName.c_str());
      db.ActionOpenSet(&sink);
      EXPECT_EQ(db.DatabaseOpenCheck(), c.result);
      db.ActionOpenSet(nullptr);
      EXPECT_EQ(sink.database, nullptr);
      EXPECT_EQ(sink.events, c.events);
      if (c.after == eSoundAgain) {
        ASSERT_FALSE(sink.shares.empty());
        EXPECT_EQ(sink.shares.back(), 100);  // every record reached
      }
    }
    const Bytes after = FileRead(kName);
    switch (c.after) {
      case eUntouched:
        EXPECT_EQ(after, damaged);
        EXPECT_FALSE(FileThere(kFail));
        break;
      case eCopyOnly:
        EXPECT_EQ(after, damaged);
        EXPECT_EQ(FileRead(kFail), damaged);
        break;
      case eSoundAgain:
        EXPECT_EQ(after, sound);
        EXPECT_EQ(FileRead(kFail), damaged);
        break;
      case eRepaired: {
        EXPECT_EQ(FileRead(kFail), damaged);
        structLook look;
        ASSERT_TRUE(look.open);
        EXPECT_NE(look.db.RecordStatCollect(), nullptr);
        EXPECT_EQ(TreeWalks(look.db), 1);
        break;
      }
      case eCreated: {
        EXPECT_FALSE(FileThere(kFail));
        structLook look;
        ASSERT_TRUE(look.open);
        ASSERT_NE(look.db.RecordStatCollect(), nullptr);
        EXPECT_EQ(look.db.StatGet()[CRVXDbMea::eStatAll], 2);
        ASSERT_NE(look.db.PropertyRead(0), nullptr);
        EXPECT_EQ(look.db.location.appBits & kUserBitGroup, kUserBitGroup);  // converted once
        break;
      }
    }
    if (c.check) c.check(after);
    EXPECT_FALSE(FileThere(kName + "i"));  // the index is a working file
  }
}

TEST_F(MeasDbCheck, RepairedDatabaseReadsItsTree) {
  FileWrite(kName, Damage([](Bytes& b, auto& r) {
              b.insert(b.begin() + r[8].offset, 100, static_cast<uint8_t>(0));
              U32Set(b, r[4].offset + 42, 0x7fffffffu);
            }));
  CRVXDbMea db(kName.c_str());
  ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  CStr path;
  EXPECT_EQ(db.LocationPathText(5, path), CRVXDbMea::kPathDone);
  EXPECT_EQ(std::string(path.text), "db://" + kName + "/Plant/Pump 1/DE");
  PointStruct p;
  ASSERT_GT(db.PointGet(6, p), 0);
  EXPECT_EQ(std::string(p.name.text), "Velocity");
  MeasurementStruct m;
  ASSERT_GT(db.RecordReadFound(8, eSelectRecordId), 0);
  ASSERT_EQ(db.MeasurementRead(m), 1);
  EXPECT_EQ(m.date.day, 1);
  EXPECT_EQ(m.raw.used, 32);
  EXPECT_GT(db.DatabaseClose(), 0);
}

// The routes stand in the tree below property record 1: a database holding them is sound, its second
// open changes nothing and makes no -fail copy.
TEST_F(MeasDbCheck, RoutesBelowTheSecondPropertyRecordAreSound) {
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    ASSERT_TRUE(db.PropertyRead(1));
    int32_t chain = db.location.ownChainId;
    for (const auto& [name, level] : {std::pair{"Route A", eLevelGroup}, std::pair{"Pump 1", eLevelMachine},
                                      std::pair{"DE", eLevelPoint}}) {
      LocationStruct l;
      l.name.TextSet(name);
      l.level = level;
      db.location.Clear();
      ASSERT_GT(db.LocationWrite(l), 0);
      ASSERT_GT(db.LocationAppend(chain), 0);
      chain = db.location.ownChainId;
    }
    ASSERT_EQ(db.DatabaseClose(), 1);
  }
  const Bytes written = FileRead(kName);
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    ASSERT_EQ(db.DatabaseClose(), 1);
  }
  EXPECT_FALSE(kdtest::Exists(kName + "-fail"));
  EXPECT_EQ(FileRead(kName), written);
}

// --- The two trees: the measurement tree below the header record, the route tree below property 1 ---

const Bytes& RouteSound() {
  static Bytes sound;
  if (!sound.empty()) return sound;
  FilesGone();
  EXPECT_EQ(RouteDatabaseWrite(kName.c_str()), 1);
  sound = FileRead(kName);
  FilesGone();
  return sound;
}

// The data of the record's parent and root in a file, or empty ones.
std::vector<std::pair<Bytes, Bytes>> PlacesByData(const Bytes& b) {
  const std::vector<structRec> r = Records(b);
  const std::vector<structPlace> places = Places(b);
  std::vector<std::pair<Bytes, Bytes>> out;
  for (const structPlace& p : places) {
    out.push_back(
        {p.parent >= 0 ? DataOf(b, r[p.parent]) : Bytes(), p.root >= 0 ? DataOf(b, r[p.root]) : Bytes()});
  }
  return out;
}

// Damage to records of either tree, and to property record 1, the root of the routes: the repair
// keeps every record in its own tree; here it finds the sound file again.
TEST_F(MeasDbCheck, DamageInEitherTreeIsMendedWithinThatTree) {
  const std::vector<structRec> rec = Records(RouteSound());
  ASSERT_EQ(rec.size(), 22u);
  const size_t prop = rec[1].offset, fan = rec[9].offset, plant = rec[2].offset;
  const size_t compressor = rec[14].offset, motor = rec[10].offset;
  struct structTreeCase {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"a route machine in a chain nobody owns", [=](Bytes& b) { U32Set(b, fan + kChain, 5000); }},
      {"a route machine with a negative chain id", [=](Bytes& b) { U32Set(b, fan + kChain, 0xffffffffu); }},
      {"a route machine and its point in a cycle",
       [=](Bytes& b) { U32Set(b, fan + kChain, U32Get(b, motor + kOwn)); }},
      {"a measurement machine in a chain nobody owns",
       [=](Bytes& b) { U32Set(b, compressor + kChain, 5000); }},
      {"property record 1 lost its own chain", [=](Bytes& b) { U32Set(b, prop + kOwn, 5000); }},
      {"property record 1 with a negative own chain id",
       [=](Bytes& b) { U32Set(b, prop + kOwn, 0xfffffffbu); }},
      {"property record 1 with a negative chain id",
       [=](Bytes& b) { U32Set(b, prop + kChain, 0xffffffffu); }},
      {"property record 1 of data kind 1", [=](Bytes& b) { U32Set(b, prop + kKind, 1); }},
      {"property record 1 of data kind 3", [=](Bytes& b) { U32Set(b, prop + kKind, 3); }},
      {"property record 1 in the top chain", [=](Bytes& b) { U32Set(b, prop + kChain, 1); }},
      {"property record 1 below a measurement group",
       [=](Bytes& b) { U32Set(b, prop + kChain, U32Get(b, plant + kOwn)); }},
      {"a measurement group owning the chain of a route machine",
       [=](Bytes& b) { U32Set(b, plant + kOwn, U32Get(b, fan + kOwn)); }},
  };
  for (const structTreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    FilesGone();
    Bytes damaged = RouteSound();
    c.damage(damaged);
    FileWrite(kName, damaged);
    CSink sink;
    {
      CRVXDbMea db(kName.c_str());
      db.ActionOpenSet(&sink);
      EXPECT_EQ(db.DatabaseOpenCheck(), 1);
      db.ActionOpenSet(nullptr);
    }
    EXPECT_EQ(sink.events, kRepairEvents);
    const Bytes after = FileRead(kName);
    EXPECT_EQ(FileRead(kFail), damaged);
    EXPECT_EQ(PlacesByData(after), PlacesByData(RouteSound()));
    EXPECT_EQ(after, RouteSound());
  }
}

// A route machine lost (its bytes cut out with its magic): its point with the types goes below the
// other route machine, never into the measurement tree.
TEST_F(MeasDbCheck, RecordsOfALostRouteMachineStayInTheRouteTree) {
  const Bytes& sound = RouteSound();
  const std::vector<structRec> rec = Records(sound);
  Bytes damaged = sound;
  damaged[rec[9].offset + kMagic + 2] ^= 0x40;
  FileWrite(kName, damaged);
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  }
  const Bytes after = FileRead(kName);
  const std::vector<structRec> r = Records(after);
  const std::vector<structPlace> places = Places(after);
  auto find = [&](const Bytes& data) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (DataOf(after, r[i]) == data) return static_cast<int32_t>(i);
    }
    return -1;
  };
  const int32_t motor = find(DataOf(sound, rec[10]));
  const int32_t blower = find(DataOf(sound, rec[19]));
  ASSERT_GE(motor, 0);
  ASSERT_GE(blower, 0);
  EXPECT_EQ(places[motor].parent, blower);
  EXPECT_EQ(places[motor].root, 1);
  for (size_t i : {11u, 12u}) {
    const int32_t type = find(DataOf(sound, rec[i]));
    ASSERT_GE(type, 0);
    EXPECT_EQ(places[type].parent, motor);
  }
}

TEST_F(MeasDbCheck, EveryRepairKeepsItsOwnFailCopy) {
  const Bytes first = Damage([](Bytes& b, auto& r) { U32Set(b, r[10].offset, 5000); });
  FileWrite(kName, first);
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  }
  EXPECT_EQ(FileRead(kFail), first);
  Bytes second = FileRead(kName);
  second.insert(second.begin() + Records(second)[6].offset, 50, static_cast<uint8_t>(0xaa));
  FileWrite(kName, second);
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  }
  EXPECT_EQ(FileRead(kFail), first);  // the earlier copy is kept
  EXPECT_EQ(FileRead(kFail2), second);
  EXPECT_EQ(FileRead(kName), Sound());
}

// Two groups owning each other's chains, reached from no chain of the tree, with a point below: the
// check finds them, the repair opens the cycle at its first record and puts it under the nearest
// location that may hold a group (Plant); the second open finds nothing to do.
TEST_F(MeasDbCheck, CycleThatTheRootDoesNotReachIsBroughtBack) {
  Bytes b = Sound();
  auto location = [](int32_t chain, int32_t own, int32_t id, uint16_t app, const char* name) {
    const std::string data = std::string(name) + std::string(1, '\0') + "%K$W#t@" + std::string(40, '\0');
    structHeader h;
    h.kind = eDataLocation;
    h.app = app;
    h.chain = chain;
    h.own = own;
    h.id = id;
    return Record(h, Bytes(data.begin(), data.end()));
  };
  const Bytes island =
      Join({location(100, 101, 50, kUserBitGroup, "Island"), location(101, 100, 51, kUserBitGroup, "Islet"),
            location(100, 102, 52, kUserBitMachine, "Kiln")});
  b.insert(b.end(), island.begin(), island.end());
  FileWrite(kName, b);
  CSink sink;
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
    EXPECT_EQ(sink.events, kRepairEvents);
    EXPECT_EQ(sink.shares.back(), 100);
    CStr path;
    ASSERT_EQ(db.LocationPathText(102, path), CRVXDbMea::kPathDone);
    EXPECT_EQ(std::string(path.text), "db://" + kName + "/Plant/Island/Islet/Kiln");
    EXPECT_EQ(TreeWalks(db), 1);
  }
  EXPECT_EQ(FileRead(kFail), b);
  SoundAgain();
}

// Groups nested 300 deep: the walks follow 256 chains at the most, so the deepest are damage; the
// repair brings them up until every record is walked, and a property record that owns the top chain
// loses it.
TEST_F(MeasDbCheck, TreeDeeperThanTheWalksIsBroughtWithinThem) {
  Bytes b = Sound();
  U32Set(b, Records(b)[1].offset + kOwn, 1);  // the property record owns the top chain as well
  const std::string data = std::string("G\0%K$W#t@", 10) + std::string(40, '\0');
  for (int32_t level = 0; level < 300; ++level) {
    structHeader h;
    h.kind = eDataLocation;
    h.app = kUserBitGroup;
    h.chain = level == 0 ? 1 : 1000 + level - 1;
    h.own = 1000 + level;
    h.id = 100 + level;
    const Bytes r = Record(h, Bytes(data.begin(), data.end()));
    b.insert(b.end(), r.begin(), r.end());
  }
  FileWrite(kName, b);
  CSink sink;
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
    EXPECT_EQ(sink.events, kRepairEvents);
    class CCount : public CRVXDbMea::CVisitRequest {
     public:
      int32_t visited = 0;
      int32_t Visit(CRVXDbMea&, CRecord::structTreeScan*) override { return ++visited; }
    } count;
    EXPECT_GE(db.TreeScan(0, -1, &count, 0), 0);
    EXPECT_EQ(count.visited, 311);  // every record
  }
  SoundAgain();
}

// --- The "machine-point" conversion of a tree without levels ---

TEST_F(MeasDbCheck, OldTreeWithoutLevelsIsConverted) {
  const std::string header = std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
  auto rec = [](int32_t chain, int32_t own, int32_t id, int32_t kind, uint16_t app, const char* name) {
    structHeader h;
    h.chain = chain;
    h.own = own;
    h.id = id;
    h.kind = kind;
    h.app = app;
    const std::string data = std::string(name) + std::string(40, '\0');
    return Record(h, Bytes(data.begin(), data.end()));
  };
  // Site / Fan / Bearing / a type with a measurement; an empty group beside; level bits all missing
  // (the measurement carries stray ones), the header record without bit 0.
  const Bytes file =
      Join({rec(0, 1, 0, 0, 0, header.c_str()), rec(0, 2, 1, 0, 0, "p"), rec(1, 3, 2, 1, 0, "Site"),
            rec(3, 4, 3, 1, 0, "Fan"), rec(4, 5, 4, 1, 0x08, "Bearing"), rec(5, 6, 5, 2, 0, "Vel"),
            rec(6, 7, 6, 3, 0x07, ""), rec(1, 8, 7, 1, 0, "Spare")});
  FileWrite(kName, file);
  CSink sink;
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
    EXPECT_EQ(sink.events, (std::vector<int32_t>{1, 11, 10}));
    ASSERT_NE(db.RecordStatCollect(), nullptr);
    EXPECT_EQ(db.StatGet()[CRVXDbMea::eStatMachines], 1);
    EXPECT_EQ(db.StatGet()[CRVXDbMea::eStatPointLevel], 1);
    LocationStruct l;
    ASSERT_GT(db.LocationGet(3, l), 0);
    EXPECT_EQ(l.level, eLevelMachine);
    ASSERT_GT(db.LocationGet(4, l), 0);
    EXPECT_EQ(l.level, eLevelPoint);
  }
  const Bytes after = FileRead(kName);
  const std::vector<structRec> r = Records(after);
  ASSERT_EQ(r.size(), 8u);
  const uint16_t expected[8] = {0x01, 0x01, 0x01, 0x02, 0x0d, 0x01, 0x00, 0x01};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(BytesU16Get(after.data() + r[i].offset + 4 + 20), expected[i]) << i;
  }
  // The header record carries bit 0 now: a second open leaves the file alone.
  sink.events.clear();
  {
    CRVXDbMea db(kName.c_str());
    db.ActionOpenSet(&sink);
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  }
  EXPECT_EQ(sink.events, std::vector<int32_t>{1});
  EXPECT_EQ(FileRead(kName), after);
}

// The conversion also runs for a file with levels in which no location is a Machine or none is a
// Point: a Machine that has no points yet is a Group afterwards; only its level changes, its name,
// comment and signature stay.
TEST_F(MeasDbCheck, MachineWithoutPointsBecomesAGroupAtTheNextOpen) {
  int32_t machineId = -1;
  {
    CRVXDbMea db(kName.c_str());
    ASSERT_GT(db.DatabaseOpenCheck(), 0);
    LocationStruct l;
    l.name.TextSet("Plant");
    l.level = eLevelGroup;
    db.location.Clear();
    ASSERT_GT(db.LocationWrite(l), 0);
    ASSERT_GT(db.LocationAppend(1), 0);
    const int32_t plantChain = db.location.ownChainId;
    l.name.TextSet("Pump");
    l.comment.TextSet("new seal");
    l.signature.TextSet("M-7");
    l.level = eLevelMachine;
    db.location.Clear();
    ASSERT_GT(db.LocationWrite(l), 0);
    ASSERT_GT(db.LocationAppend(plantChain), 0);
    machineId = db.location.recordId;
    ASSERT_EQ(db.DatabaseClose(), 1);
  }
  CSink sink;
  CRVXDbMea db(kName.c_str());
  db.ActionOpenSet(&sink);
  ASSERT_EQ(db.DatabaseOpenCheck(), 1);
  EXPECT_EQ(sink.events, (std::vector<int32_t>{1, 11, 10}));
  LocationStruct l;
  ASSERT_GT(db.LocationGet(machineId, l), 0);
  EXPECT_EQ(l.level, eLevelGroup);
  EXPECT_STREQ(l.name.text, "Pump");
  EXPECT_STREQ(l.comment.text, "new seal");
  EXPECT_STREQ(l.signature.text, "M-7");
  EXPECT_GT(db.DatabaseClose(), 0);
  // The tree still has no Machine and no Point, but converting it again changes nothing: the next open
  // leaves the file alone.
  const Bytes converted = FileRead(kName);
  sink.events.clear();
  {
    CRVXDbMea again(kName.c_str());
    again.ActionOpenSet(&sink);
    ASSERT_EQ(again.DatabaseOpenCheck(), 1);
  }
  EXPECT_EQ(sink.events, std::vector<int32_t>{1});
  EXPECT_EQ(FileRead(kName), converted);
}

// --- The image walks on their own ---

class CImage : public CFileIO {
 public:
  explicit CImage(const Bytes& bytes) {
    FileWrite(kName, bytes);
    EXPECT_EQ(StreamOpen(kName.c_str(), eFileModeRead | eFileModeMemory), eFileOpened);
  }
  ~CImage() override {
    EXPECT_GT(FileClose(), 0);
    FileGone(kName);
  }
};

class MeasDbCheckImage : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_F(MeasDbCheckImage, ScanResults) {
  const Bytes& sound = Sound();
  const std::vector<structRec> r = Records(sound);
  struct structCase {
    const char* what;
    Bytes bytes;
    int32_t result;
  } cases[] = {
      {"sound", sound, 11},
      {"short tail", Damage([](Bytes& b, auto&) { b.insert(b.end(), 41, static_cast<uint8_t>(0)); }),
       kImageShort},
      {"length past the end", Damage([](Bytes& b, auto& x) { U32Set(b, x[10].offset, 4000); }),
       kImageBadLength},
      {"length 45", Damage([](Bytes& b, auto& x) { U32Set(b, x[3].offset, 45); }), kImageBadLength},
      {"magic", Damage([](Bytes& b, auto& x) { b[x[2].offset + 30] = '?'; }), kImageBadMagic},
      {"lengths disagree", Damage([](Bytes& b, auto& x) { U32Set(b, x[2].offset + 42, 7); }),
       kImageLengthsDisagree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImage image(c.bytes);
    CScanRecords scan;
    EXPECT_EQ(CScanRecords::ImageScan(&scan, &image), c.result);
  }
  CFileIO closed;
  EXPECT_EQ(CScanRecords::ImageScan(nullptr, &closed), kImageNotInMemory);
  EXPECT_EQ(CScanRecords::ImageRepair(nullptr, &closed), kImageNotInMemory);

  // A visitor that answers 1 aborts; 2 ends the walk as if at the end.
  class CStop : public CScanRecords {
   public:
    int32_t answer = 0;
    int32_t at = 0;
    int32_t Visit() override { return count == at ? answer : 0; }
  };
  CImage image(sound);
  CStop stop;
  stop.answer = 1;
  stop.at = 3;
  EXPECT_EQ(CScanRecords::ImageScan(&stop, &image), kImageAborted);
  stop.answer = 2;
  EXPECT_EQ(CScanRecords::ImageScan(&stop, &image), 4);
  EXPECT_EQ(CScanRecords::ImageRepair(&stop, &image), 11);  // 2 does not end a repair
  stop.answer = 1;
  EXPECT_EQ(CScanRecords::ImageRepair(&stop, &image), kRepairAborted);
  (void)r;
}

TEST_F(MeasDbCheckImage, NextRecordFind) {
  const Bytes& sound = Sound();
  const std::vector<structRec> r = Records(sound);
  CImage image(sound);
  CBuffer* b = image.MemoryImageGet();
  EXPECT_EQ(CScanRecords::NextRecordFind(0, b), 0);
  EXPECT_EQ(CScanRecords::NextRecordFind(1, b), static_cast<int32_t>(r[1].offset));
  EXPECT_EQ(CScanRecords::NextRecordFind(static_cast<int32_t>(r[10].offset) + 1, b), b->used);
  EXPECT_EQ(CScanRecords::NextRecordFind(-1, b), kNextNegative);
  EXPECT_EQ(CScanRecords::NextRecordFind(b->used + 1, b), kNextPastEnd);
  EXPECT_EQ(CScanRecords::NextRecordFind(b->used - 10, b), kNextTooShort);
  EXPECT_EQ(CScanRecords::NextRecordFind(0, nullptr), kNextNoImage);
  // A magic behind a header with a negative id, a reserved word, a chain of its own or a stray flag is
  // no record start unless its lengths agree; zero bytes holding the magic are none either.
  Bytes odd = sound;
  U32Set(odd, r[1].offset + kId, 0xffffffffu);
  U32Set(odd, r[1].offset, 7);
  odd[r[2].offset + 4 + 16] = 1;
  U32Set(odd, r[2].offset + 42, 7);
  U32Set(odd, r[3].offset + kOwn, U32Get(odd, r[3].offset + kChain));
  U32Set(odd, r[3].offset + 42, 7);
  odd[r[4].offset + 4 + 18] = 2;
  U32Set(odd, r[4].offset + 42, 7);
  U32Set(odd, r[6].offset + kId, 0xffffffffu);  // lengths intact: a record start
  Bytes zeros(60, 0);
  memcpy(zeros.data() + 26, g_RecordMagic, kRecordMagicSize);
  odd.insert(odd.begin() + static_cast<long>(r[5].offset), zeros.begin(), zeros.end());
  CImage other(odd);
  EXPECT_EQ(CScanRecords::NextRecordFind(1, other.MemoryImageGet()), static_cast<int32_t>(r[5].offset + 60));
  EXPECT_EQ(CScanRecords::NextRecordFind(static_cast<int32_t>(r[5].offset) + 61, other.MemoryImageGet()),
            static_cast<int32_t>(r[6].offset + 60));
}

// --- Random damage: every open ends with a known result, and a database that opens checks sound ---

TEST_F(MeasDbCheck, RandomDamageNeverHangsOrReadsOutOfBounds) {
  const Bytes& sound = Sound();
  std::mt19937 random(20240229u);
  auto below = [&](size_t n) { return n > 0 ? static_cast<size_t>(random() % n) : 0; };
  int32_t opened = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    FilesGone();
    Bytes b = sound;
    const int mutations = 1 + static_cast<int>(below(3));
    for (int k = 0; k < mutations && !b.empty(); ++k) {
      const std::vector<structRec> r = Records(b);
      const structRec target = r.empty() ? structRec{0, b.size()} : r[below(r.size())];
      switch (below(7)) {
        case 0:  // a byte of a header flipped
          b[std::min(b.size() - 1, target.offset + below(46))] ^= static_cast<uint8_t>(1u << below(8));
          break;
        case 1:  // a stored length replaced
          if (target.offset + 4 <= b.size()) U32Set(b, target.offset, static_cast<uint32_t>(random()));
          break;
        case 2:  // a data-length field replaced
          if (target.offset + 46 <= b.size()) U32Set(b, target.offset + 42, static_cast<uint32_t>(random()));
          break;
        case 3:  // the file cut
          b.resize(below(b.size() + 1));
          break;
        case 4: {  // garbage inserted
          Bytes g(1 + below(200));
          for (uint8_t& x : g) x = static_cast<uint8_t>(random());
          b.insert(b.begin() + static_cast<long>(below(b.size() + 1)), g.begin(), g.end());
          break;
        }
        case 5:  // an id or a chain id taken from another record
          if (target.offset + 46 <= b.size() && r.size() > 2) {
            const structRec other = r[below(r.size())];
            const size_t field = 4 + 4 * below(3);
            U32Set(b, target.offset + field, U32Get(b, other.offset + 4 + 4 * below(3)));
          }
          break;
        default:  // bytes removed
          if (b.size() > 10) {
            const size_t at = below(b.size() - 5);
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 1 + below(5)));
          }
          break;
      }
    }
    FileWrite(kName, b);
    CSink sink;
    int32_t result = 0;
    {
      CRVXDbMea db(kName.c_str());
      db.ActionOpenSet(&sink);
      result = db.DatabaseOpenCheck();
    }
    EXPECT_TRUE(result == 1 ||
                (result <= CRVXDbMea::eOpenCannotCreate && result >= CRVXDbMea::eOpenCloseFailed))
        << result;
    ASSERT_FALSE(sink.events.empty());
    EXPECT_TRUE(sink.events[0] == 0 || sink.events[0] == 1);
    if (result < 1) continue;
    ++opened;
    structLook look;
    ASSERT_TRUE(look.open);
    EXPECT_NE(look.db.RecordStatCollect(), nullptr);
    EXPECT_EQ(TreeWalks(look.db), 1);
    // Every record reads as its kind or is refused as damaged; none is read past its end.
    CRecord::structChainScan scan;
    ASSERT_GT(look.db.ChainScanBegin(-1, &scan, nullptr), 0);
    while (look.db.ChainScanNextRecord(&scan) > 0) {
      LocationStruct l;
      PointStruct p;
      MeasurementStruct m;
      // Every reader meets every record: what counts is that none reads past it.
      (void)look.db.LocationRead(l);
      (void)look.db.PointRead(p);
      (void)look.db.MeasurementRead(m);
    }
  }
  EXPECT_GT(opened, 30);
}

}  // namespace

// --- A measurement whose record the repair filled up with zero bytes ---

// A file cut in the middle of a measurement's data: the repair fills the record up with zero bytes
// (its values are made up from there on), lists the measurement in its notes and says so in the
// measurement's comment, with the counts of its data bytes; the other measurements keep their
// comments. The note is the text table's, filled in independently here.
TEST_F(MeasDbCheck, AMeasurementCutInItsDataIsListedAndItsCommentSaysSo) {
  const Bytes sound = Sound();
  const std::vector<structRec> r = Records(sound);
  const structRec last = r.back();
  ASSERT_EQ(U32Get(sound, last.offset + kKind), 3u);
  const int32_t id = static_cast<int32_t>(U32Get(sound, last.offset + kId));
  // Measurement data: 12 header bytes, the empty comment's NUL, 32 bytes 0x5a; the cut leaves 11 of them.
  const size_t dataBytes = last.length - kData;
  ASSERT_EQ(dataBytes, 12u + 1u + 32u);
  const size_t kept = 11;
  const Bytes cut(sound.begin(), sound.begin() + static_cast<long>(last.offset + kData + 13 + kept));
  FileWrite(kName, cut);
  {
    // (Without a sink every question is answered yes.)
    CRVXDbMea db(kName.c_str());
    ASSERT_EQ(db.DatabaseOpenCheck(), 1);
    ASSERT_EQ(db.repairNotes.size(), 1u);
    EXPECT_EQ(db.repairNotes[0].kind, CRVXDbMea::eNoteZeroFilled);
    EXPECT_EQ(db.repairNotes[0].recordId, id);
    EXPECT_EQ(db.repairNotes[0].lost, static_cast<int32_t>(32 - kept));
    EXPECT_EQ(db.repairNotes[0].total, static_cast<int32_t>(dataBytes));
    MeasurementStruct m;
    ASSERT_GT(db.MeasurementGet(id, m), 0);
    char note[80];
    snprintf(note, sizeof note, "Repaired: %d of %d data bytes were lost.", static_cast<int>(32 - kept),
             static_cast<int>(dataBytes));
    EXPECT_STREQ(m.comment.text, note);
    ASSERT_EQ(m.raw.used, 32);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(m.raw.data[i], i < static_cast<int32_t>(kept) ? 0x5a : 0) << i;
    // The measurements that were whole keep their empty comments.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      if (U32Get(sound, r[i].offset + kKind) != 3u) continue;
      ASSERT_GT(db.MeasurementGet(static_cast<int32_t>(U32Get(sound, r[i].offset + kId)), m), 0);
      EXPECT_STREQ(m.comment.text, "");
    }
  }
  EXPECT_EQ(FileRead(kFail), cut);
  SoundAgain();
}
