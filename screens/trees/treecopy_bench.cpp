// Benchmark of the paste with measurements: a machine with a point whose measurement type holds 10 000
// measurements is copied into another group by the trees' node copy (a list of the live records taken
// first, each copy prepared and appended) and, as its reference, by the record engine's own copy of the
// same subtree (the machine's record, then its chain with every chain below it). The two run
// interleaved in one database held in memory; the minimum and the median of each and their ratio are
// printed. Meaningful figures need an optimised build without sanitizers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/database/plantdb_benchutil.h"
#include "foundation/base/file.h"
#include "screens/trees/treecopy.h"
#include "tests/benchshort.h"

namespace {

// In the short mode (tests/benchshort.h) one run with 100 measurements.
const int32_t kMeasurements = BenchSize(10000, 100);
const int32_t kRuns = BenchSize(7, 3, 1);

using plantbench::Fail;
using plantbench::LocationAdd;

double Millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s min %8.2f ms  median %8.2f ms\n", what, times.front(), times[times.size() / 2]);
}

}  // namespace

int main() {
  std::remove("TreeCopyBench.db");
  CRVXDbMea db("TreeCopyBench.db");
  if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) Fail("database open");
  const int32_t root = db.location.ownChainId;
  const int32_t groupChain = LocationAdd(db, root, "Plant", eLevelGroup);
  const int32_t machineChain = LocationAdd(db, groupChain, "Pump", eLevelMachine);
  const int32_t machine = db.location.recordId;
  const int32_t pointChain = LocationAdd(db, machineChain, "Drive end", eLevelPoint);
  CRVXDbMea::PointStruct p;
  p.typeCode = 1;
  db.location.Clear();
  if (db.PointWrite(p) < 1 || db.PointAppend(pointChain) < 1) Fail("type append");
  const int32_t typeChain = db.location.ownChainId;
  CRVXDbMea::MeasurementStruct m;
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.raw.BufferReset(30, 30);
  for (int32_t i = 0; i < kMeasurements; ++i) {
    db.location.Clear();
    if (db.MeasurementWrite(m) < 1 || db.MeasurementAppend(typeChain) < 1) Fail("measurement append");
  }
  const int32_t targetChain = LocationAdd(db, root, "Plant 2", eLevelGroup);

  std::vector<double> paste, engine;
  for (int32_t run = 0; run < kRuns; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    if (TreeNodeCopy(db, targetChain, db, machine, 1, nullptr) != eNodeCopied) Fail("node copy");
    auto t1 = std::chrono::steady_clock::now();
    if (db.RecordCopyToChain(machine, &db, targetChain) != 1) Fail("engine record copy");
    const int32_t copyChain = db.location.ownChainId;
    const int32_t copyId = db.location.recordId;
    if (db.ChainCopy(copyChain, machineChain, &db, -1, copyId) != 1) Fail("engine chain copy");
    auto t2 = std::chrono::steady_clock::now();
    paste.push_back(Millis(t1 - t0));
    engine.push_back(Millis(t2 - t1));
  }
  std::printf("Paste with measurements of a machine of %d measurements (%d runs, interleaved)\n",
              kMeasurements, kRuns);
  Print("node copy (the trees' paste)", paste);
  Print("engine record copy + chain copy", engine);
  std::sort(paste.begin(), paste.end());
  std::sort(engine.begin(), engine.end());
  std::printf("ratio paste / engine: min %.2f  median %.2f\n", paste.front() / engine.front(),
              paste[paste.size() / 2] / engine[engine.size() / 2]);
  db.databaseFile.ChangeCountSet(0);
  (void)db.DatabaseClose();  // nothing is written: the figures are printed
  std::remove("TreeCopyBench.db");
  return 0;
}
