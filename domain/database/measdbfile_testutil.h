// Helpers of the database check's tests: the records of a database file's bytes and their fields by
// offset, for damaging files and looking at what an open made of them; the place of every record in
// the trees; a database with a route tree whose records stand among those of the measurement tree; a
// database that refuses to update one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/db/record.h"

namespace measdbtest {

// A database whose update of one record is refused before it is written (as a full disk or a damaged
// record refuses it); -1: none.
class CUpdateRefusedDb : public CRVXDbMea {
 public:
  using CRVXDbMea::CRVXDbMea;
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    if (operation == eChangeUpdate && phase == 0 && location.recordId == refused) return 0;
    return CRVXDbMea::RecordChangeNotify(operation, phase, change);
  }
  int32_t refused = -1;
};

using Bytes = std::vector<uint8_t>;

// Offsets inside a record: the header fields at 4 + their header offset, the data-length field, the
// data.
constexpr size_t kChain = 4, kOwn = 8, kId = 12, kKind = 16, kFlags = 22, kApp = 24, kMagic = 26;
constexpr size_t kDataLength = 42, kData = 46;

inline uint32_t U32Get(const Bytes& b, size_t offset) {
  return BytesU32Get(b.data() + offset);
}
inline void U32Set(Bytes& b, size_t offset, uint32_t v) {
  BytesU32Put(b.data() + offset, v);
}

struct structRec {
  size_t offset;
  size_t length;
};

// The records of a file from its start, as far as they lie whole in it and carry the magic.
inline std::vector<structRec> Records(const Bytes& b) {
  std::vector<structRec> out;
  size_t p = 0;
  while (p + kData <= b.size()) {
    const size_t n = U32Get(b, p);
    if (n < kData || n > b.size() - p || memcmp(b.data() + p + kMagic, g_RecordMagic, kRecordMagicSize) != 0)
      break;
    out.push_back({p, n});
    p += n;
  }
  return out;
}

// The data of the record.
inline Bytes DataOf(const Bytes& b, const structRec& r) {
  return Bytes(b.begin() + static_cast<long>(r.offset + kData),
               b.begin() + static_cast<long>(r.offset + r.length));
}

// Where each record of a file stands, worked out from the format alone: the record whose own chain it
// stands in (the first in the file owning it; -1 for chain 0 or when nothing owns it) and the root it
// is reached from going up (a record of chain 0; -1 when the way up breaks off or runs in a cycle).
struct structPlace {
  int32_t parent = -1;
  int32_t root = -1;
};
inline std::vector<structPlace> Places(const Bytes& b) {
  const std::vector<structRec> recs = Records(b);
  std::vector<structPlace> out(recs.size());
  std::vector<std::pair<uint32_t, int32_t>> owners;  // own chain -> first owner
  for (size_t i = 0; i < recs.size(); ++i) {
    const uint32_t own = U32Get(b, recs[i].offset + kOwn);
    bool known = false;
    for (const auto& o : owners) known = known || o.first == own;
    if (!known) owners.push_back({own, static_cast<int32_t>(i)});
  }
  auto owner = [&](uint32_t chain) {
    for (const auto& o : owners) {
      if (o.first == chain) return o.second;
    }
    return -1;
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    const uint32_t chain = U32Get(b, recs[i].offset + kChain);
    out[i].parent = chain == 0 ? -1 : owner(chain);
  }
  for (size_t i = 0; i < recs.size(); ++i) {
    int32_t at = static_cast<int32_t>(i);
    for (size_t steps = 0; at >= 0 && steps <= recs.size(); ++steps) {
      if (U32Get(b, recs[static_cast<size_t>(at)].offset + kChain) == 0) {
        out[i].root = at;
        break;
      }
      at = out[static_cast<size_t>(at)].parent;
    }
  }
  return out;
}

// The event sink of a user who answers yes to every question: the events, a run of progress events
// as one.
class CYes : public CRVXDbMea::CActionOpen {
 public:
  std::vector<int32_t> events;
  int32_t Event(int32_t code) override {
    if (code != CRVXDbMea::eEventChainsProgress || events.empty() || events.back() != code) {
      events.push_back(code);
    }
    return 1;
  }
};

// Opens the database with its check, answering yes, and closes it (events and the repair's notes may be
// null). The open's result.
inline int32_t OpenYes(const char* name, std::vector<int32_t>* events,
                       std::vector<CRVXDbMea::structRepairNote>* notes = nullptr) {
  CYes sink;
  int32_t result = 0;
  {
    CRVXDbMea db(name);
    db.ActionOpenSet(&sink);
    result = db.DatabaseOpenCheck();
    db.ActionOpenSet(nullptr);
    if (notes) *notes = db.repairNotes;
  }
  if (events) *events = sink.events;
  return result;
}

// Appends a location, a measurement type or a measurement (its bytes made from day) to the chain of
// an open database. The own chain of the record appended; -1 when it could not be written or appended.
inline int32_t LocationAdd(CRVXDbMea& db, int32_t chain, const char* name, int32_t level) {
  CRVXDbMea::LocationStruct l;
  l.name.TextSet(name);
  l.signature.TextSet(name);
  l.level = level;
  db.location.Clear();
  if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) return -1;
  return db.location.ownChainId;
}
inline int32_t TypeAdd(CRVXDbMea& db, int32_t chain, const char* name, uint16_t code) {
  CRVXDbMea::PointStruct p;
  p.name.TextSet(name);
  p.typeCode = code;
  db.location.Clear();
  if (db.PointWrite(p) < 1 || db.PointAppend(chain) < 1) return -1;
  return db.location.ownChainId;
}
inline int32_t MeasurementAdd(CRVXDbMea& db, int32_t chain, uint8_t day) {
  CRVXDbMea::MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.date.year = 2024;
  m.date.month = 6;
  m.date.day = day;
  for (int i = 0; i < 20; ++i) {
    const uint8_t byte = static_cast<uint8_t>(day * 7 + i);
    m.raw.BytesWrite(-1, 1, &byte, 0);
  }
  db.location.Clear();
  if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(chain) < 1) return -1;
  return db.location.ownChainId;
}

// Writes a database holding a measurement tree and, below property record 1, a route tree, the records
// of the two in alternating blocks in the file (as routes written between transfers stand): two groups
// of each tree, each with a machine, a point and types, measurements below the measurement tree's
// types. Every record's data is its own. 1 written; 0 failed.
inline int32_t RouteDatabaseWrite(const char* name) {
  CRVXDbMea db(name);
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(1)) return 0;
  const int32_t routes = db.location.ownChainId;
  auto location = [&](int32_t chain, const char* text, int32_t level) {
    return LocationAdd(db, chain, text, level);
  };
  auto type = [&](int32_t chain, const char* text, uint16_t code) { return TypeAdd(db, chain, text, code); };
  auto measurement = [&](int32_t chain, uint8_t day) { MeasurementAdd(db, chain, day); };
  // A block of the measurement tree, the first route, another block of each.
  const int32_t plant = location(1, "MG Plant", eLevelGroup);
  const int32_t velocity =
      type(location(location(plant, "MM Pump", eLevelMachine), "MP DE", eLevelPoint), "MT Velocity", 1);
  measurement(velocity, 1);
  measurement(velocity, 2);
  const int32_t motor =
      location(location(location(routes, "RG Route A", eLevelGroup), "RM Fan", eLevelMachine), "RP Motor",
               eLevelPoint);
  type(motor, "RT Speed", 1);
  type(motor, "RT Temperature", 5);
  const int32_t hall = location(1, "MG Hall", eLevelGroup);
  const int32_t inlet = location(location(hall, "MM Compressor", eLevelMachine), "MP Inlet", eLevelPoint);
  measurement(type(inlet, "MT Inlet", 1), 3);
  const int32_t routeB = location(routes, "RG Route B", eLevelGroup);
  type(location(location(routeB, "RM Blower", eLevelMachine), "RP Outlet", eLevelPoint), "RT Outlet", 1);
  return db.DatabaseClose() == 1 ? 1 : 0;
}

}  // namespace measdbtest
