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
#include "domain/database/plantdb_benchutil.h"
#include "foundation/base/file.h"
#include "tests/benchshort.h"

namespace {

constexpr int32_t kFanOut = 10;        // groups, machines per group, points per machine
constexpr int32_t kTypesPerPoint = 2;  // measurement types on every point
constexpr int32_t kPerType = 50;       // measurements below every measurement type
constexpr int32_t kRawSize = 64;       // bytes of every measurement's values
// In the short mode (tests/benchshort.h) one run of a tree of 3 x 3 x 3 points.
const int32_t kRuns = BenchSize(7, 1);  // the best of these is printed
constexpr double kRatioAllowed = 1.5;   // the open with its check against the engine's open and walk
const char* const kFileName = "measdbopen_bench.db";

using Clock = std::chrono::steady_clock;

using plantbench::Fail;

// The measurement database's tree of the benchmark.
const plantbench::structPlantShape kShape = {BenchSize(kFanOut, 3), kTypesPerPoint, kPerType, kRawSize};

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
  if (FileDeleteExisting(kFileName) < 0) plantbench::Fail("an earlier database in the way");
  const int32_t measurements = plantbench::PlantDatabaseWrite(kFileName, kShape);
  const double built = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t length = FileLengthGet(kFileName);
  int64_t walked = 0;
  int64_t checked = 0;
  const double open = Best([&] { plantbench::EngineOpen(kFileName, false); });
  const double engine = Best([&] { walked = plantbench::EngineOpen(kFileName, true); });
  const double domain = Best([&] { checked = DomainOpenCheck(); });
  if (walked != checked) Fail("the check counted other records than the engine walked");
  const double ratio = engine > 0 ? domain / engine : 0;
  printf("database: %d measurements, %lld records, %lld bytes (written in %.0f ms)\n", measurements,
         static_cast<long long>(walked), static_cast<long long>(length), built * 1e3);
  printf("engine open:                        %8.2f ms\n", open * 1e3);
  printf("engine open + walk of every record: %8.2f ms\n", engine * 1e3);
  printf("database open with its check:       %8.2f ms\n", domain * 1e3);
  printf("ratio open with check / engine open + walk: %.2f x (allowed %.1f x)\n", ratio, kRatioAllowed);
  (void)FileDeleteExisting(kFileName);  // the figures are printed: a file left behind is gone next time
  return 0;
}
