// Benchmark of printing a report on the metafile print target under Wine: a group of 200 machines
// against one of 20 machines, every machine with 15 points of a velocity type whose RMS and P-K carry
// levels (30 rows a machine), in the same run. The two are printed in turns, round after round (the
// report file written anew for each), and each prints its smallest and median milliseconds and pages;
// then the ratio of the medians: near 10 when every machine's section is read once, near 100 when every
// row drawn read the machine's section again. A timing tool, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/files/chaincopy_testutil.h"
#include "screens/reports/report.h"
#include "screens/testutil/program_testutil.h"
#include "tests/benchshort.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

const char kName[] = "Database\\Routes.db";
constexpr int32_t kPoints = 15;

[[noreturn]] void Fail(const char* what) {
  std::printf("failed: %s\n", what);
  std::exit(1);
}

// A group of the machines below the chain, each with its points; the group's record id.
int32_t GroupBuild(CRVXDbMea& db, int32_t chain, const char* name, int32_t machines) {
  int32_t group = 0, groupChain = 0, id = 0, machineChain = 0, pointChain = 0, type = 0, typeChain = 0;
  copytest::LocationAdd(db, chain, name, eLevelGroup, &group, &groupChain);
  for (int32_t m = 0; m < machines; ++m) {
    copytest::LocationAdd(db, groupChain, ("M" + std::to_string(m + 1)).c_str(), eLevelMachine, &id,
                          &machineChain);
    for (int32_t p = 0; p < kPoints; ++p) {
      copytest::LocationAdd(db, machineChain, ("P" + std::to_string(p + 1)).c_str(), eLevelPoint, &id,
                            &pointChain);
      copytest::PointAdd(db, pointChain, 1, &type, &typeChain);
      copytest::LimitsSet(db, type, {5.0, 3.0, 12.5, 10.0});
    }
  }
  return group;
}

struct structSide {
  const char* name = "";
  int32_t machines = 0;
  int32_t group = 0;
  std::vector<double> ms;
  size_t pages = 0;
};

double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // In the short mode (tests/benchshort.h) one round of 2 and 20 machines; 3 rounds in the default run,
  // 5 in a full one.
  const int32_t rounds = BenchShortIs() ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : BenchSize(5, 3, 1);
  if (!kdgui::HarnessStart()) Fail("windowing start");
  kdtest::CWorkDirTemp dir;
  programtest::ResourcesLink();
  if (SampleDatabaseWrite(kName, g_SampleRoutes, g_SampleRouteCount) != eSampleDone) Fail("database write");
  structSide sides[2];
  sides[0].name = BenchShortIs() ? "2 machines" : "20 machines";
  sides[0].machines = BenchSize(20, 2);
  sides[1].name = BenchShortIs() ? "20 machines" : "200 machines";
  sides[1].machines = BenchSize(200, 20);
  {
    CRVXDbMea db(kName);
    if (db.DatabaseOpenCheck() < 1 || !db.PropertyRead(0)) Fail("database open");
    const int32_t top = db.location.ownChainId;
    for (structSide& side : sides) side.group = GroupBuild(db, top, side.name, side.machines);
    if (db.DatabaseClose() != 1) Fail("database close");
  }
  CRVXComm* root = new CRVXComm();
  uint16_t index = 0;
  const int32_t added = root->DatabaseAdd(kName, -1, &index);
  if (added != eDatabaseAdded && added != eDatabaseListed) Fail("database add");
  programtest::CTestComm* app =
      new programtest::CTestComm(root, eViewDatabases | eViewMeaTree | eViewMeaToolbar | eViewMeasurements);
  root->AppSet(app);
  if (app->ApplicationInit() < 1) Fail("application start");
  kdgui::MessagesPump();

  CRVXMeaReport options;
  options.values.BitSet(5);
  options.values.BitSet(6);
  CUIReport* report = new CUIReport(app, app);
  for (int32_t r = 0; r < rounds; ++r) {
    for (structSide& side : sides) {
      options.nodeKey.database = index;
      options.nodeKey.recordId = side.group;
      if (ReportFileCreate(app, index, &options, nullptr) < 1) Fail("report file");
      if (report->ReportShow(&options, index) < 1 || report->machineCount != side.machines)
        Fail("report window");
      kdgui::CPrintTargetMetafile target;
      kdgui::CPrintTargetUse use(&target);
      CCanvasPrinter printer;
      const double start = kdgui::MillisecondsNow();
      const int32_t printed = report->Print("", printer);
      side.ms.push_back(kdgui::MillisecondsNow() - start);
      if (printed != eReportPrinted) Fail("print");
      side.pages = target.pages.size();
      kdgui::MessagesPump();
    }
  }
  std::printf("%-14s %6s %10s %10s\n", "report", "pages", "min ms", "median ms");
  for (const structSide& side : sides)
    std::printf("%-14s %6zu %10.1f %10.1f\n", side.name, side.pages,
                *std::min_element(side.ms.begin(), side.ms.end()), Median(side.ms));
  std::printf("ratio of the medians (%d / %d machines): %.2f\n", sides[1].machines, sides[0].machines,
              Median(sides[1].ms) / Median(sides[0].ms));
  delete root;
  return 0;
}
