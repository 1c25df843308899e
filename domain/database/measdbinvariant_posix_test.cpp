// The invariant of the database open with its check and repair, over damaged files made by a
// generator from one sound database of 25 records (truncation at every offset, every header field of
// every record set to values that break it, lengths, magics, flags, garbage of several shapes at every
// record boundary, duplicated records, cycles cut off from the tree, and random combinations of all of
// them): after the open, answering yes to every question, a file is either
//   - refused with one of the open's codes and left byte for byte (a "-fail" copy, when one was made,
//     equals it), or
//   - opened, with every sound record of the input reachable in the result (its data unchanged, reached
//     from the top chain through live records), the "-fail" copy equal to the input when a repair was
//     made (none otherwise), and a second open that reports nothing but the check and changes nothing.
// The files live in the in-memory file seam, so the thousands of opens take seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/measdbfile_testutil.h"
#include "tests/memory_fileos.h"

namespace {

using namespace measdbtest;
using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

const char kName[] = "invariant.db";
const char kFail[] = "invariant.db-fail";

int32_t Open(std::vector<int32_t>* events) {
  return OpenYes(kName, events);
}

// --- The sound database ---

// Header record, property record, and a tree of groups, machines, points, types and measurements in
// which every record's data is its own; one measurement is appended last, away from its siblings.
Bytes SoundBuild() {
  CFileOSMemory files;
  {
    CRVXDbMea db(kName);
    EXPECT_GT(db.DatabaseOpenCheck(), 0);
    auto location = [&](int32_t chain, const char* name, int32_t level) {
      LocationStruct l;
      l.name.TextSet(name);
      l.comment.TextSet("at the wall");
      l.signature.TextSet(name);
      l.level = level;
      db.location.Clear();
      EXPECT_GT(db.LocationWrite(l), 0);
      EXPECT_GT(db.LocationAppend(chain), 0);
      return db.location.ownChainId;
    };
    auto type = [&](int32_t chain, const char* name, uint16_t code) {
      PointStruct p;
      p.name.TextSet(name);
      p.typeCode = code;
      db.location.Clear();
      EXPECT_GT(db.PointWrite(p), 0);
      EXPECT_GT(db.PointAppend(chain), 0);
      return db.location.ownChainId;
    };
    uint8_t day = 1;
    auto measurement = [&](int32_t chain) {
      MeasurementStruct m;
      m.deviceType = 4;
      m.deviceKind = 'A';
      m.date.year = 2024;
      m.date.month = 3;
      m.date.day = day++;
      for (int i = 0; i < 24; ++i) {
        const uint8_t byte = static_cast<uint8_t>(day * 13 + i);
        m.raw.BytesWrite(-1, 1, &byte, 0);
      }
      db.location.Clear();
      EXPECT_GT(db.MeasurementWrite(m), 0);
      EXPECT_GT(db.MeasurementAppend(chain), 0);
    };
    const int32_t plant = location(1, "Plant North", eLevelGroup);
    const int32_t pump = location(plant, "Pump 1", eLevelMachine);
    const int32_t de = location(pump, "DE", eLevelPoint);
    const int32_t velocity = type(de, "Velocity", 1);
    for (int i = 0; i < 3; ++i) measurement(velocity);
    const int32_t acceleration = type(de, "Acceleration", 0);
    measurement(acceleration);
    const int32_t nde = location(pump, "NDE", eLevelPoint);
    const int32_t temperature = type(nde, "Temperature", 5);
    measurement(temperature);
    measurement(temperature);
    const int32_t hall = location(plant, "Hall B", eLevelGroup);
    const int32_t fan = location(hall, "Fan 7", eLevelMachine);
    const int32_t motor = location(fan, "Motor", eLevelPoint);
    measurement(type(motor, "Spectrum", 8));
    const int32_t compressor = location(1, "Compressor", eLevelMachine);
    const int32_t inlet = location(compressor, "Inlet", eLevelPoint);
    type(inlet, "Inlet velocity", 1);
    location(1, "Spare", eLevelGroup);
    measurement(velocity);
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  Bytes bytes;
  EXPECT_TRUE(files.FileGet(kName, &bytes));
  return bytes;
}

const Bytes& Sound() {
  static const Bytes sound = SoundBuild();
  return sound;
}

// The route database of the tests (measdbfile_testutil.h): a measurement tree and a route tree in
// alternating blocks of the file.
const Bytes& RouteSound() {
  static const Bytes sound = [] {
    CFileOSMemory files;
    EXPECT_EQ(RouteDatabaseWrite(kName), 1);
    Bytes bytes;
    EXPECT_TRUE(files.FileGet(kName, &bytes));
    return bytes;
  }();
  return sound;
}

// The tree (0 below the header record, 1 below another root) of every record, by data.
std::multimap<Bytes, int32_t> TreesByData(const Bytes& file) {
  const std::vector<structRec> recs = Records(file);
  const std::vector<structPlace> places = Places(file);
  std::multimap<Bytes, int32_t> out;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (places[i].root >= 0 && places[i].root != static_cast<int32_t>(i))
      out.emplace(DataOf(file, recs[i]), places[i].root == 0 ? 0 : 1);
  }
  return out;
}

// --- Reachability in a result, worked out here from the file format alone ---

// The data of every record of the file reached from the top chain and from the own chains of the live
// property records of chain 0 through live records (and of those property records), as a multiset.
std::multiset<Bytes> ReachableData(const Bytes& file) {
  const std::vector<structRec> recs = Records(file);
  std::multiset<Bytes> out;
  if (recs.empty()) return out;
  std::map<int32_t, std::vector<size_t>> chains;
  for (size_t i = 0; i < recs.size(); ++i)
    chains[static_cast<int32_t>(U32Get(file, recs[i].offset + kChain))].push_back(i);
  auto data = [&](size_t i) {
    return Bytes(file.begin() + static_cast<long>(recs[i].offset + kData),
                 file.begin() + static_cast<long>(recs[i].offset + recs[i].length));
  };
  auto live = [&](size_t i) { return (file[recs[i].offset + kFlags] & 1) == 0; };
  // The header record owns chain 1; every further property record's own chain (the routes below
  // property 1) is walked as that one is.
  std::set<int32_t> walked = {0, 1};
  std::vector<int32_t> pending = {1};
  for (size_t i : chains[0]) {
    if (!live(i) || U32Get(file, recs[i].offset + kKind) != 0) continue;
    out.insert(data(i));
    const int32_t own = static_cast<int32_t>(U32Get(file, recs[i].offset + kOwn));
    if (walked.insert(own).second) pending.push_back(own);
  }
  while (!pending.empty()) {
    const int32_t chain = pending.back();
    pending.pop_back();
    for (size_t i : chains[chain]) {
      if (!live(i)) continue;
      out.insert(data(i));
      const int32_t own = static_cast<int32_t>(U32Get(file, recs[i].offset + kOwn));
      if (walked.insert(own).second) pending.push_back(own);
    }
  }
  return out;
}

// --- The cases ---

struct structCase {
  std::string what;
  Bytes file;
  // The data of the input's sound records, each to be found reachable in the result.
  std::vector<Bytes> sound;
  // The records of the sound file that the damage took (their data or their place).
  std::set<size_t> damaged;
  // The damage sets a chain id: a record may then stand below another record as soundly as before,
  // in either tree.
  bool moves = false;
};

// The sound file the cases are made from.
const Bytes* g_pBase = nullptr;

// A case from the sound file changed by damage; the records whose index is in damaged do not count as
// sound (their data or their place was what the damage took). Records are those of the sound file.
structCase Make(const std::string& what, const std::function<void(Bytes&)>& damage,
                std::set<size_t> damaged = {}) {
  structCase c;
  c.what = what;
  c.file = *g_pBase;
  const std::vector<structRec> recs = Records(*g_pBase);
  damage(c.file);
  for (size_t i = 0; i < recs.size(); ++i) {
    if (!damaged.count(i)) c.sound.push_back(DataOf(*g_pBase, recs[i]));
  }
  c.damaged = damaged;
  // (The names of the cases say which field they set: "chain", "into the own chain", or the chain id's
  // offset 4 in a random one.)
  c.moves = what.find(" chain = ") != std::string::npos ||
            what.find("into the own chain") != std::string::npos ||
            what.find("field 4 =") != std::string::npos || what.find("in another chain") != std::string::npos;
  return c;
}

Bytes Garbage(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes g(n);
  for (uint8_t& b : g) b = static_cast<uint8_t>(random());
  return g;
}

std::vector<structCase> Cases(const Bytes& sound) {
  g_pBase = &sound;
  const std::vector<structRec> recs = Records(sound);
  const size_t n = recs.size();
  std::vector<structCase> cases;
  cases.push_back(Make("sound", [](Bytes&) {}));
  // Truncation at every offset: the records wholly before the cut stay sound.
  for (size_t cut = 0; cut < sound.size(); ++cut) {
    std::set<size_t> lost;
    for (size_t i = 0; i < n; ++i) {
      if (recs[i].offset + recs[i].length > cut) lost.insert(i);
    }
    cases.push_back(Make(
        "cut at " + std::to_string(cut), [cut](Bytes& b) { b.resize(cut); }, lost));
  }
  // Every header id field of every record set to values that break the tree.
  const size_t fields[] = {kChain, kOwn, kId, kKind};
  const char* const fieldNames[] = {"chain", "own", "id", "kind"};
  for (size_t i = 0; i < n; ++i) {
    const size_t at = recs[i].offset;
    for (size_t f = 0; f < 4; ++f) {
      std::vector<uint32_t> values = {0xffffffffu,
                                      0x80000000u,
                                      0,
                                      1,
                                      5000,
                                      0x7fffffffu,
                                      U32Get(sound, at + kChain),
                                      U32Get(sound, at + kOwn)};
      for (size_t j = 0; j < n; j += 3) {
        values.push_back(U32Get(sound, recs[j].offset + fields[f]));
        values.push_back(U32Get(sound, recs[j].offset + kOwn));
      }
      for (uint32_t v : values) {
        if (v == U32Get(sound, at + fields[f])) continue;
        const size_t field = at + fields[f];
        cases.push_back(Make("record " + std::to_string(i) + " " + fieldNames[f] + " = " +
                                 std::to_string(static_cast<int32_t>(v)),
                             [field, v](Bytes& b) { U32Set(b, field, v); }));
      }
    }
    // The removed flag: the record itself is removed (so not sound), what hangs below stays.
    cases.push_back(
        Make("record " + std::to_string(i) + " removed", [at](Bytes& b) { b[at + kFlags] |= 1; }, {i}));
    // Other flag bits and the level bits.
    cases.push_back(
        Make("record " + std::to_string(i) + " flag 0x80", [at](Bytes& b) { b[at + kFlags] |= 0x80; }));
    cases.push_back(
        Make("record " + std::to_string(i) + " app bits 0", [at](Bytes& b) { b[at + kApp] = 0; }));
    cases.push_back(
        Make("record " + std::to_string(i) + " app bits 7", [at](Bytes& b) { b[at + kApp] = 7; }));
    // Lengths and the magic: the record may lose its data or its place.
    const uint32_t total = static_cast<uint32_t>(recs[i].length);
    for (uint32_t v :
         {0u, 1u, 45u, total - 1, total + 1, total + 7, total - 9, total + 100, 0x7fffffffu, 0xfffffff0u}) {
      cases.push_back(Make("record " + std::to_string(i) + " length " + std::to_string(v),
                           [at, v](Bytes& b) { U32Set(b, at, v); }, {i, i + 1}));
      cases.push_back(Make("record " + std::to_string(i) + " data length " + std::to_string(v),
                           [at, v](Bytes& b) { U32Set(b, at + kDataLength, v); }, {i, i + 1}));
    }
    cases.push_back(
        Make("record " + std::to_string(i) + " magic", [at](Bytes& b) { b[at + kMagic + 3] ^= 0x20; }, {i}));
    // Garbage at the record's start: random bytes, zeros holding the magic where a header holds it and
    // elsewhere, a record's header with nothing behind it; and the record twice.
    const auto insert = [at](const Bytes& g) {
      return [at, g](Bytes& b) { b.insert(b.begin() + static_cast<long>(at), g.begin(), g.end()); };
    };
    for (size_t size : {5u, 41u, 77u}) {
      cases.push_back(Make("garbage " + std::to_string(size) + " before record " + std::to_string(i),
                           insert(Garbage(size, static_cast<uint32_t>(i * 100 + size)))));
    }
    for (size_t where : {20u, 26u, 30u}) {
      Bytes g(51, 0);
      memcpy(g.data() + where, "_KwDxXi_ReCoRd_", 16);
      cases.push_back(
          Make("zeros with the magic at " + std::to_string(where) + " before record " + std::to_string(i),
               insert(g)));
    }
    Bytes header(sound.begin() + static_cast<long>(at), sound.begin() + static_cast<long>(at + kData));
    cases.push_back(Make("a lone header before record " + std::to_string(i), insert(header)));
    Bytes twice(sound.begin() + static_cast<long>(at),
                sound.begin() + static_cast<long>(at + recs[i].length));
    structCase dup = Make("record " + std::to_string(i) + " twice", insert(twice));
    dup.sound.push_back(DataOf(sound, recs[i]));
    cases.push_back(dup);
  }
  // Chains led into their own subtree: the record's chain becomes a descendant's own chain, which cuts
  // the record and its subtree off as a cycle.
  for (size_t i = 2; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const size_t field = recs[i].offset + kChain;
      const uint32_t v = U32Get(sound, recs[j].offset + kOwn);
      cases.push_back(Make("record " + std::to_string(i) + " into the own chain of " + std::to_string(j),
                           [field, v](Bytes& b) { U32Set(b, field, v); }));
    }
  }
  // Damage that needs fresh ids where the highest there is is taken already.
  const auto fieldsSet = [](std::vector<std::pair<size_t, uint32_t>> sets) {
    return [sets](Bytes& b) {
      for (const auto& s : sets) U32Set(b, s.first, s.second);
    };
  };
  cases.push_back(Make("record 5 id 2147483647, record 6 with the id of record 3",
                       fieldsSet({{recs[5].offset + kId, 0x7fffffffu}, {recs[6].offset + kId, 3}})));
  cases.push_back(Make("record 5 own 2147483647, record 7 owning the chain of record 6",
                       fieldsSet({{recs[5].offset + kOwn, 0x7fffffffu},
                                  {recs[7].offset + kOwn, U32Get(sound, recs[6].offset + kOwn)}})));
  cases.push_back(Make("the property record taken out, a location stray-flagged",
                       [&recs](Bytes& b) {
                         b[recs[2].offset + kFlags + 1] |= 1;
                         b.erase(b.begin() + static_cast<long>(recs[1].offset),
                                 b.begin() + static_cast<long>(recs[1].offset + recs[1].length));
                       },
                       {1}));
  cases.push_back(Make("the property record removed, record 2 of an unknown kind", [&recs](Bytes& b) {
    b[recs[1].offset + kFlags] |= 1;
    U32Set(b, recs[2].offset + kKind, 255);
  }));
  cases.push_back(
      Make("the property record owning chain 2^30 + 5, record 4 id 2^30",
           fieldsSet({{recs[1].offset + kOwn, 0x40000005u}, {recs[4].offset + kId, 0x40000000u}})));
  cases.push_back(
      Make("a point owning chain 2^30 + 5, record 4 id 2^30 + 1",
           fieldsSet({{recs[4].offset + kOwn, 0x40000005u}, {recs[4].offset + kId, 0x40000001u}})));
  cases.push_back(Make("the property record in another chain, record 6 owning chain 2^30 - 1",
                       fieldsSet({{recs[1].offset + kChain, 3}, {recs[6].offset + kOwn, 0x3fffffffu}})));
  cases.push_back(Make("the property record in another chain, record 6 id 2147483647",
                       fieldsSet({{recs[1].offset + kChain, 3}, {recs[6].offset + kId, 0x7fffffffu}})));
  cases.push_back(Make("a file of two property records, both with negative ids and data kinds",
                       [&recs](Bytes& b) {
                         b.resize(recs[2].offset);
                         for (size_t i : {0u, 1u}) {
                           U32Set(b, recs[i].offset + kId, 0xfffffff0u - static_cast<uint32_t>(i));
                           U32Set(b, recs[i].offset + kKind, 0xfffffffeu);
                         }
                       },
                       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
  // Random combinations of header fields, lengths, flags, garbage and magics. Each step names the
  // offset of its record in the sound file and whether it inserts bytes there; they apply from the end
  // of the file backwards (at one record the insertion last), so no insertion moves a later target.
  struct structStep {
    size_t at;
    bool inserts;
    std::function<void(Bytes&)> apply;
    std::string what;
  };
  std::mt19937 random(20240611u);
  auto below = [&](size_t k) { return k > 0 ? static_cast<size_t>(random() % k) : 0; };
  for (int round = 0; round < 600; ++round) {
    std::set<size_t> damaged;
    std::vector<structStep> steps;
    const int count = 2 + static_cast<int>(below(3));
    for (int k = 0; k < count; ++k) {
      const size_t i = below(n);
      const size_t at = recs[i].offset;
      switch (below(6)) {
        case 0: {
          const size_t field = at + fields[below(4)];
          const uint32_t v =
              below(3) == 0 ? static_cast<uint32_t>(random()) : U32Get(sound, recs[below(n)].offset + kOwn);
          steps.push_back(
              {at, false, [field, v](Bytes& b) { U32Set(b, field, v); },
               "field " + std::to_string(field - at) + " = " + std::to_string(static_cast<int32_t>(v))});
          break;
        }
        case 1: {
          const uint32_t v = static_cast<uint32_t>(random() % 400);
          const size_t field = at + (v & 1 ? kDataLength : 0);
          steps.push_back({at, false, [field, v](Bytes& b) { U32Set(b, field, v); },
                           (v & 1 ? "data length " : "length ") + std::to_string(v)});
          damaged.insert(i);
          damaged.insert(i + 1);
          break;
        }
        case 2:
          steps.push_back({at, false, [at](Bytes& b) { b[at + kFlags] ^= 1; }, "removed flag"});
          damaged.insert(i);
          break;
        case 3: {
          const Bytes g = Garbage(1 + below(90), static_cast<uint32_t>(random()));
          steps.push_back(
              {at, true,
               [at, g](Bytes& b) { b.insert(b.begin() + static_cast<long>(at), g.begin(), g.end()); },
               "garbage " + std::to_string(g.size()) + " before"});
          break;
        }
        case 4:
          steps.push_back({at, false, [at](Bytes& b) { b[at + kMagic + 5] ^= 1; }, "magic"});
          damaged.insert(i);
          break;
        default: {
          const size_t field = at + kOwn;
          const uint32_t v = U32Get(sound, at + kChain);
          steps.push_back({at, false, [field, v](Bytes& b) { U32Set(b, field, v); }, "own = chain"});
          break;
        }
      }
      steps.back().what = "record " + std::to_string(i) + " " + steps.back().what;
    }
    std::stable_sort(steps.begin(), steps.end(), [](const structStep& a, const structStep& b) {
      return a.at != b.at ? a.at > b.at : !a.inserts && b.inserts;
    });
    std::string what = "random " + std::to_string(round) + ":";
    for (const structStep& step : steps) what += " " + step.what + ";";
    cases.push_back(Make(
        what,
        [steps](Bytes& b) {
          for (const structStep& s : steps) s.apply(b);
        },
        damaged));
  }
  return cases;
}

bool KnownFailure(int32_t result) {
  return result <= CRVXDbMea::eOpenCannotCreate && result >= CRVXDbMea::eOpenCloseFailed;
}

// The invariant over the cases made from one sound file; with trees, a repaired file also keeps every
// sound record of the input in the tree it stood in, when the damage moved no record and left its
// root.
void InvariantHolds(const Bytes& base, bool trees) {
  const std::vector<structCase> cases = Cases(base);
  const std::multimap<Bytes, int32_t> baseTrees = TreesByData(base);
  const std::vector<structRec> baseRecs = Records(base);
  // The data of every record of the base file with the indexes of the records above it.
  std::map<Bytes, std::vector<size_t>> above;
  const std::vector<structPlace> basePlaces = Places(base);
  for (size_t i = 0; i < baseRecs.size(); ++i) {
    std::vector<size_t>& list = above[DataOf(base, baseRecs[i])];
    for (int32_t a = basePlaces[i].parent; a >= 0; a = basePlaces[static_cast<size_t>(a)].parent)
      list.push_back(static_cast<size_t>(a));
  }
  CFileOSMemory files;
  int32_t refused = 0;
  int32_t repaired = 0;
  int32_t failures = 0;
  for (const structCase& c : cases) {
    if (failures > 20) break;  // enough to read
    SCOPED_TRACE(c.what);
    const int32_t before =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    files.Clear();
    files.FileSet(kName, c.file);
    std::vector<int32_t> events;
    const int32_t result = Open(&events);
    Bytes after;
    const bool exists = files.FileGet(kName, &after);
    Bytes copy;
    const bool copied = files.FileGet(kFail, &copy);
    if (copied) {
      EXPECT_EQ(copy, c.file) << "the -fail copy is the input";
    }
    if (result < 1) {
      ++refused;
      EXPECT_TRUE(KnownFailure(result)) << result;
      ASSERT_TRUE(exists);
      EXPECT_EQ(after, c.file) << "refused with " << result << " but changed";
    } else {
      const bool repair = std::find(events.begin(), events.end(), CRVXDbMea::eEventFixAsk) != events.end();
      repaired += repair ? 1 : 0;
      EXPECT_EQ(copied, repair);
      ASSERT_TRUE(exists);
      std::multiset<Bytes> reachable = ReachableData(after);
      for (const Bytes& data : c.sound) {
        auto it = reachable.find(data);
        EXPECT_TRUE(it != reachable.end())
            << "a sound record of " << data.size() << " bytes is not reachable";
        if (it != reachable.end()) reachable.erase(it);
      }
      if (trees && repair && !c.moves && !c.damaged.count(0) && !c.damaged.count(1)) {
        const std::multimap<Bytes, int32_t> now = TreesByData(after);
        for (const Bytes& data : c.sound) {
          auto was = baseTrees.find(data);
          if (was == baseTrees.end()) continue;  // a root
          // A record whose parent the damage took goes by its neighbours in the file: at the edge of a
          // block of its tree they may all be of the other one.
          const std::vector<size_t>& ancestors = above[data];
          if (std::any_of(ancestors.begin(), ancestors.end(),
                          [&](size_t a) { return c.damaged.count(a) > 0; }))
            continue;
          const auto range = now.equal_range(data);
          for (auto it = range.first; it != range.second; ++it)
            EXPECT_EQ(it->second, was->second)
                << "a record of " << data.size() << " bytes went into the other tree";
        }
      }
      std::vector<int32_t> second;
      EXPECT_GT(Open(&second), 0);
      EXPECT_EQ(second, std::vector<int32_t>{CRVXDbMea::eEventCheckBegin}) << "the second open reports more";
      Bytes again;
      files.FileGet(kName, &again);
      EXPECT_EQ(again, after) << "the second open changes the file";
    }
    EXPECT_FALSE(files.FileGet(std::string(kName) + "i")) << "the index is a working file";
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before)
      ++failures;
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(repaired, 1000);
  printf("%zu damaged files: %d refused untouched, %d repaired, %zu opened as they were\n", cases.size(),
         refused, repaired, cases.size() - static_cast<size_t>(refused + repaired));
}

TEST(MeasDbInvariant, EveryDamagedFileIsRefusedUntouchedOrOpensWithEverySoundRecord) {
  ASSERT_EQ(Records(Sound()).size(), 25u);
  InvariantHolds(Sound(), false);
}

// The same over a database with routes among the measurements, damage on every record of both trees
// and on both property records; the repair keeps each tree's records in it.
TEST(MeasDbInvariant, RoutesAmongTheMeasurementsStayInTheirTree) {
  ASSERT_EQ(Records(RouteSound()).size(), 22u);
  InvariantHolds(RouteSound(), true);
}

// --- Routes added after measurements were read in ---

// A route database grown as it is used, from a seed: measurements read in first, then phases of routes
// written (a route group below property record 1 with a machine, points and types) and of measurements
// read in again (into the measurement types there are, and now and then a new machine with its point,
// type and measurements), so that the records of the two trees stand in blocks that alternate in the
// file. Every record's data is its own.
Bytes RoutesAfterMeasurements(uint32_t seed) {
  CFileOSMemory files;
  std::mt19937 random(seed);
  auto below = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
  int32_t serial = 0;
  auto name = [&](const char* what) {
    static char text[64];
    snprintf(text, sizeof text, "%s %d", what, static_cast<int>(++serial));
    return text;
  };
  {
    CRVXDbMea db(kName);
    EXPECT_GT(db.DatabaseOpenCheck(), 0);
    EXPECT_TRUE(db.PropertyRead(1));
    const int32_t routes = db.location.ownChainId;
    std::vector<int32_t> types;  // own chains of the measurement tree's types
    uint8_t day = 1;
    auto machine = [&](int32_t group, bool route) {
      const int32_t m = LocationAdd(db, group, name(route ? "RM" : "MM"), eLevelMachine);
      for (int32_t p = 0, points = 1 + below(2); p < points; ++p) {
        const int32_t point = LocationAdd(db, m, name(route ? "RP" : "MP"), eLevelPoint);
        for (int32_t k = 0, count = 1 + below(2); k < count; ++k) {
          const int32_t type = TypeAdd(db, point, name(route ? "RT" : "MT"), static_cast<uint16_t>(below(3)));
          if (!route) types.push_back(type);
        }
      }
    };
    auto measurements = [&](int32_t count) {
      for (int32_t k = 0; k < count && !types.empty(); ++k)
        MeasurementAdd(db, types[static_cast<size_t>(below(static_cast<uint32_t>(types.size())))], day++);
    };
    for (int32_t g = 0, groups = 1 + below(2); g < groups; ++g) {
      const int32_t group = LocationAdd(db, 1, name("MG"), eLevelGroup);
      for (int32_t m = 0, count = 1 + below(2); m < count; ++m) machine(group, false);
    }
    measurements(2 + below(4));
    for (int32_t phase = 0, phases = 2 + below(3); phase < phases; ++phase) {
      if (phase % 2 == 0) {
        const int32_t group = LocationAdd(db, routes, name("RG"), eLevelGroup);
        for (int32_t m = 0, count = 1 + below(2); m < count; ++m) machine(group, true);
      } else {
        if (below(2) == 0) machine(LocationAdd(db, 1, name("MG"), eLevelGroup), false);
        measurements(1 + below(4));
      }
    }
    EXPECT_EQ(db.DatabaseClose(), 1);
  }
  Bytes bytes;
  EXPECT_TRUE(files.FileGet(kName, &bytes));
  return bytes;
}

// The open with its check, answering yes; the ids of the records whose tree the repair guessed go to
// guessed.
int32_t OpenNoting(std::vector<int32_t>* events, std::set<int32_t>* guessed) {
  std::vector<CRVXDbMea::structRepairNote> notes;
  const int32_t result = OpenYes(kName, events, &notes);
  for (const CRVXDbMea::structRepairNote& note : notes) {
    if (note.kind == CRVXDbMea::eNoteTreeGuessed) guessed->insert(note.recordId);
  }
  return result;
}

// Over route databases whose routes were added after measurements were read in, damaged at the edges of
// the blocks of either tree (the last record of a block, the first of the next, and the records beside
// them: a lost magic, a chain nobody owns, an own chain taken from a neighbour, a damaged length, garbage
// in front): a repaired file keeps every record of the input that the damage did not take in the tree
// it stood in, unless the repair report names it (or a record above it) as one whose tree it guessed.
TEST(MeasDbInvariant, NoRecordOfARouteDatabaseChangesTreeUntold) {
  CFileOSMemory files;
  int32_t cases = 0;
  int32_t repaired = 0;
  int32_t guessedRecords = 0;
  int32_t failures = 0;
  for (uint32_t seed = 1; seed <= 40 && failures < 10; ++seed) {
    const Bytes base = RoutesAfterMeasurements(seed);
    const std::vector<structRec> recs = Records(base);
    const std::vector<structPlace> places = Places(base);
    auto treeOf = [](const std::vector<structPlace>& p, size_t i) { return p[i].root == 0 ? 0 : 1; };
    // The records at the edges of the blocks of one tree, below the two property records.
    std::set<size_t> edges;
    for (size_t i = 3; i < recs.size(); ++i) {
      if (places[i].root < 0 || places[i - 1].root < 0 || treeOf(places, i) == treeOf(places, i - 1))
        continue;
      for (size_t e : {i - 2, i - 1, i, i + 1}) {
        if (e >= 2 && e < recs.size()) edges.insert(e);
      }
    }
    for (size_t e : edges) {
      const size_t at = recs[e].offset;
      const uint32_t neighbourOwn = U32Get(base, recs[e + 1 < recs.size() ? e + 1 : e - 1].offset + kOwn);
      const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
      } damages[] = {
          {"magic", [at](Bytes& b) { b[at + kMagic + 3] ^= 0x20; }},
          {"chain 5000", [at](Bytes& b) { U32Set(b, at + kChain, 5000); }},
          {"own chain of a neighbour", [at, neighbourOwn](Bytes& b) { U32Set(b, at + kOwn, neighbourOwn); }},
          {"length - 9", [at](Bytes& b) { U32Set(b, at, U32Get(b, at) - 9); }},
          {"data length + 7",
           [at](Bytes& b) { U32Set(b, at + kDataLength, U32Get(b, at + kDataLength) + 7); }},
          {"garbage before",
           [at](Bytes& b) {
             const Bytes g = Garbage(41, static_cast<uint32_t>(at));
             b.insert(b.begin() + static_cast<long>(at), g.begin(), g.end());
           }},
      };
      for (const auto& d : damages) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", record " + std::to_string(e) + ": " + d.what);
        const int32_t before =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        Bytes file = base;
        d.damage(file);
        files.Clear();
        files.FileSet(kName, file);
        ++cases;
        std::vector<int32_t> events;
        std::set<int32_t> guessed;
        const int32_t result = OpenNoting(&events, &guessed);
        Bytes after;
        ASSERT_TRUE(files.FileGet(kName, &after));
        if (result < 1) {
          EXPECT_EQ(after, file) << "refused with " << result << " but changed";
          continue;
        }
        if (std::find(events.begin(), events.end(), CRVXDbMea::eEventFixAsk) == events.end()) continue;
        ++repaired;
        guessedRecords += static_cast<int32_t>(guessed.size());
        // Each record of the result by its data: its tree, and whether it or a record above it is named.
        const std::vector<structRec> now = Records(after);
        const std::vector<structPlace> nowPlaces = Places(after);
        std::map<Bytes, std::pair<int32_t, bool>> placed;
        for (size_t i = 0; i < now.size(); ++i) {
          if (nowPlaces[i].root < 0 || nowPlaces[i].root == static_cast<int32_t>(i)) continue;
          bool named = false;
          for (int32_t a = static_cast<int32_t>(i); a >= 0 && !named;
               a = nowPlaces[static_cast<size_t>(a)].parent)
            named = guessed.count(
                        static_cast<int32_t>(U32Get(after, now[static_cast<size_t>(a)].offset + kId))) > 0;
          placed[DataOf(after, now[i])] = {treeOf(nowPlaces, i), named};
        }
        // A record whose chain nobody owns any more, with a measurement below it, is in the measurement
        // tree for certain: nothing is named.
        bool measurementBelow = false;
        for (size_t i = e; i < recs.size() && !measurementBelow; ++i) {
          for (int32_t a = static_cast<int32_t>(i); a >= 0 && !measurementBelow;
               a = places[static_cast<size_t>(a)].parent)
            measurementBelow = a == static_cast<int32_t>(e) && U32Get(base, recs[i].offset + kKind) == 3u;
        }
        if (measurementBelow && std::string(d.what) == "chain 5000") {
          EXPECT_TRUE(guessed.empty()) << "a record with a measurement below it is named as guessed";
        }
        for (size_t i = 2; i < recs.size(); ++i) {
          if (i == e || places[i].root < 0) continue;  // the damaged record itself
          auto it = placed.find(DataOf(base, recs[i]));
          if (it == placed.end()) continue;  // not kept: the invariant test counts what is kept
          EXPECT_TRUE(it->second.first == treeOf(places, i) || it->second.second)
              << "record " << i << " went into the other tree untold";
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before)
          ++failures;
      }
    }
  }
  EXPECT_GT(repaired, 500);
  printf("%d damaged route databases, %d repaired, %d records named as guessed\n", static_cast<int>(cases),
         static_cast<int>(repaired), static_cast<int>(guessedRecords));
}

}  // namespace
