// Benchmark of the measurement database's open with its check: a database of 100 000 measurements in a
// tree as a plant keeps it (10 groups of 10 machines of 10 points, two measurement types on every
// point, 50 measurements below every type) is written once, then opened over and over. Its reference
// is the record engine's own open of that file with the walk over every record (chain -1). Prints the
// best time of each over several runs and their ratio (the open with its check should take at most
// 1.5 times the engine's open and walk). The same code runs natively and in the Windows build (under
// Wine); meaningful figures need an optimised build without sanitizers (scripts/bench).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "domain/database/measdb.h"
#include "foundation/base/file.h"
#include "foundation/db/dbindex.h"

namespace {

constexpr int32_t kFanOut = 10;        // groups, machines per group, points per machine
constexpr int32_t kTypesPerPoint = 2;  // measurement types on every point
constexpr int32_t kPerType = 50;       // measurements below every measurement type
constexpr int32_t kRawSize = 64;       // bytes of every measurement's values
constexpr int32_t kRuns = 7;           // the best of these is printed
constexpr double kRatioAllowed = 1.5;  // the open with its check against the engine's open and walk
const char* const kFileName = "measdbopen_bench.db";

using Clock = std::chrono::steady_clock;

void Fail(const char* what) {
  printf("failed: %s\n", what);
  exit(1);
}

// Appends a location below the chain and gives its own chain.
int32_t LocationAdd(CRVXDbMea& db, int32_t chain, const char* name, int32_t level) {
  CRVXDbMea::LocationStruct l;
  l.name.TextSet(name);
  l.level = level;
  db.location.Clear();
  if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) Fail("location append");
  return db.location.ownChainId;
}

// Writes the database file of the benchmark; the number of measurements.
int32_t DatabaseBuild() {
  FileDeleteExisting(kFileName);
  CRVXDbMea db(kFileName);
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) Fail("database create");
  const int32_t root = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  uint8_t raw[kRawSize] = {};
  char name[32];
  int32_t count = 0;
  for (int32_t g = 0; g < kFanOut; ++g) {
    snprintf(name, sizeof name, "Plant %d", static_cast<int>(g + 1));
    const int32_t group = LocationAdd(db, root, name, eLevelGroup);
    for (int32_t k = 0; k < kFanOut; ++k) {
      snprintf(name, sizeof name, "Machine %d", static_cast<int>(k + 1));
      const int32_t machine = LocationAdd(db, group, name, eLevelMachine);
      for (int32_t p = 0; p < kFanOut; ++p) {
        snprintf(name, sizeof name, "Point %d", static_cast<int>(p + 1));
        const int32_t point = LocationAdd(db, machine, name, eLevelPoint);
        for (int32_t t = 0; t < kTypesPerPoint; ++t) {
          CRVXDbMea::PointStruct type;
          type.typeCode = static_cast<uint16_t>(1 + t);
          type.TypeParamsDefault();
          db.location.Clear();
          if (db.PointWrite(type) < 1 || db.PointAppend(point) < 1) Fail("type append");
          const int32_t typeChain = db.location.ownChainId;
          for (int32_t i = 0; i < kPerType; ++i) {
            m.Clear();
            m.deviceType = 3;
            m.date.DateSet(2024, static_cast<uint8_t>(1 + i % 12), static_cast<uint8_t>(1 + i % 28));
            m.time.hour = static_cast<uint8_t>(i % 24);
            for (int32_t b = 0; b < kRawSize; ++b) raw[b] = static_cast<uint8_t>(i + b);
            m.raw.BufferReset(kRawSize, 0);
            m.raw.BytesWrite(0, kRawSize, raw, 0);
            db.location.Clear();
            if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1) Fail("measurement append");
            ++count;
          }
        }
      }
    }
  }
  if (db.DatabaseClose() < 1) Fail("database close");
  return count;
}

// The engine alone: the file opened with its index.
class CEngineDb : public CDatabaseCopy {
 public:
  CEngineDb() : CDatabaseCopy(kFileName, -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

// The engine's open and, with walk, the walk over every record; the number of records walked.
int64_t EngineOpen(bool walk) {
  CEngineDb db;
  if (db.DatabaseOpen() != 1) Fail("engine open");
  int64_t records = 0;
  if (walk) {
    CRecord target;
    CRecord::structChainScan scan;
    if (db.ChainScanBegin(-1, &scan, &target) < 1) Fail("engine scan");
    while (db.ChainScanNextRecord(&scan) > 0) ++records;
  }
  db.DatabaseClose();
  return records;
}

// The measurement database's open with its check (and a repair, were the file damaged); the number of
// records the check counted.
int64_t DomainOpenCheck() {
  CRVXDbMea db(kFileName);
  if (db.DatabaseOpenCheck() < 1) Fail("database open");
  const int64_t records = db.StatGet()[CRVXDbMea::eStatAll];
  if (db.DatabaseClose() < 1) Fail("database close");
  return records;
}

// The best time of run over kRuns runs, in seconds.
template <typename F>
double Best(F run) {
  double best = 1e30;
  for (int32_t i = 0; i < kRuns; ++i) {
    const Clock::time_point start = Clock::now();
    run();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main() {
  const Clock::time_point start = Clock::now();
  const int32_t measurements = DatabaseBuild();
  const double built = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t length = FileLengthGet(kFileName);
  int64_t walked = 0;
  int64_t checked = 0;
  const double open = Best([&] { EngineOpen(false); });
  const double engine = Best([&] { walked = EngineOpen(true); });
  const double domain = Best([&] { checked = DomainOpenCheck(); });
  if (walked != checked) Fail("the check counted other records than the engine walked");
  const double ratio = engine > 0 ? domain / engine : 0;
  printf("database: %d measurements, %lld records, %lld bytes (written in %.0f ms)\n", measurements,
         static_cast<long long>(walked), static_cast<long long>(length), built * 1e3);
  printf("engine open:                        %8.2f ms\n", open * 1e3);
  printf("engine open + walk of every record: %8.2f ms\n", engine * 1e3);
  printf("database open with its check:       %8.2f ms\n", domain * 1e3);
  printf("ratio open with check / engine open + walk: %.2f x (allowed %.1f x)\n", ratio, kRatioAllowed);
  FileDeleteExisting(kFileName);
  return 0;
}
