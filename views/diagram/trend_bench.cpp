// Redraw benchmark of the scalar trend under the platform's drawing (run under Wine): the trend of the
// sample database's 10 000 velocity measurements, each marked by its square, redrawn whole with its
// data set-up, against the chart benchmark's plain 6400-point diagram (points reduced per pixel
// column) on a memory bitmap of the same size. The two are measured in turns, round after round, and
// each prints its smallest and its median milliseconds per redraw (the machine may be busy with other
// work); the goal is a trend within 1.2 times the plain figure. A timing tool, not a test.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "tests/gui/benchtime_win.h"
#include "tests/gui/harness_win.h"
#include "toolkit/charts/diagram_testutil.h"
#include "tools/sample/sampledata.h"
#include "views/common/diagramrules.h"
#include "views/common/rangelists.h"
#include "views/diagram/meadiagramscalar.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr int kRounds = 31;

// The records of a chain's live entries: their ids and the chains they own.
std::vector<int32_t> ChainOwned(CRVXDbMea& db, int32_t chain, std::vector<int32_t>* ids = nullptr) {
  std::vector<int32_t> owned;
  CRecord work;
  CRecord::structChainScan scan;
  if (db.ChainScanBegin(chain, &scan, &work) < 1) return owned;
  while (db.ChainScanNextRecord(&scan) > 0) {
    owned.push_back(work.location.ownChainId);
    if (ids) ids->push_back(work.location.recordId);
  }
  RecordReadBufferRelease(&scan);
  return owned;
}

void Print(const char* name, const kdgui::structBenchTimes& t) {
  std::printf("%-44s %10.2f %10.2f\n", name, t.Smallest(), t.Median());
}

}  // namespace

int main() {
  if (!kdgui::HarnessStart()) {
    std::printf("the test application could not start\n");
    return 1;
  }
  kdgui::CBenchFolder dir("kd_trend_bench");
  if (SampleMeasurementsWrite(kSampleMeasurementsFile) != eSampleDone) {
    std::printf("the sample database could not be written\n");
    return 1;
  }
  CRVXComm root;
  uint16_t index = 0;
  if (root.DatabaseAdd(kSampleMeasurementsFile, -1, &index) != eDatabaseAdded) return 1;
  CRVXDbMea* db = root.DatabaseGet(index);
  if (!db || db->DatabaseOpenCheck() < 1 || !db->PropertyRead(0)) return 1;
  // The first type of the first point of the first machine of the first group: the velocity type.
  std::vector<int32_t> chains = ChainOwned(*db, db->location.ownChainId);
  for (int level = 0; level < 2 && !chains.empty(); ++level) chains = ChainOwned(*db, chains.front());
  std::vector<int32_t> types;
  if (!chains.empty()) ChainOwned(*db, chains.front(), &types);
  if (types.empty()) return 1;
  CMeasurements series(&root);
  structRecordKey key;
  key.database = index;
  key.kind = 2;
  key.recordId = types.front();
  if (series.Load(&key) != kSampleVelocityCount) {
    std::printf("the velocity type holds %d measurements\n", series.count);
    return 1;
  }
  series.flags = ScalarSeriesFlags(series.flags);
  CUIMeaDiagramScalar trend(&root, &series, nullptr, kTrendSlots);
  trend.y.list = g_ScaleRanges1000;
  CValuesDiagram plain;
  BenchSeriesFill(plain, 6400);
  plain.Chart().pointReduce = 1;

  CUIPicture picture;
  CColor white = {255, 255, 255};
  (void)picture.PictureCreate(kWidth, kHeight, &white);
  CCanvas* canvas = nullptr;
  (void)picture.CanvasGet(&canvas);
  const CIntRect area(0, 0, kWidth - 1, kHeight - 1);
  // Each drawing takes its own rectangle: the trend's read-out strip is taken off its top.
  auto drawTrend = [&] {
    CIntRect r = area;
    trend.DiagramDraw(canvas, &r);
  };
  auto drawPlain = [&] {
    CIntRect r = area;
    plain.DiagramDraw(canvas, &r);
  };
  drawTrend();
  trend.CursorSet(canvas, trend.PointCount() / 2);
  plain.CursorSet(canvas, 3200);
  drawTrend();
  drawPlain();
  kdgui::structBenchTimes plainTimes, trendTimes;
  for (int i = 0; i < kRounds; ++i) {
    plainTimes.Time(drawPlain);
    trendTimes.Time(drawTrend);
  }
  picture.CanvasClose();
  std::printf("Scalar trend redraw, %d x %d pixels, memory bitmap, %d rounds in turns\n", kWidth, kHeight,
              kRounds);
  std::printf("%-44s %10s %10s\n", "", "min ms", "median ms");
  Print("chart, 6400 points reduced per pixel column", plainTimes);
  Print("trend, 10 000 points with squares", trendTimes);
  const double ratio = trendTimes.Median() / plainTimes.Median();
  std::printf("trend / chart (medians) %.2f, goal at most 1.20%s\n", ratio, ratio <= 1.2 ? "" : ": not met");
  return 0;
}
