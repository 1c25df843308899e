// Benchmark of the results list under the platform's drawing (run under Wine): the sample database's
// velocity type of 10 000 measurements shown in the client's panes. One screen of its results table
// drawn in its window at the top of the list, one page further down and at the end, measured in turns;
// the row entries of one screen's cells, each cell walking the series' entries (as the list did) against
// one walk per screen into the list of listed rows a drawing builds; and the measurements pane's
// NodeShow of that type (the series loaded, the view made) against CMeasurements::Load of the same type
// alone, in turns, and the same for a one-channel spectrum type (the FFT view). Each prints its smallest
// and median milliseconds and the ratios of the medians (a list whose cost does not grow with its length
// past the first screen stays near 1). A timing tool, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/series/measseries.h"
#include "screens/measurements/measurements.h"
#include "screens/testutil/program_testutil.h"
#include "screens/trees/meadata.h"
#include "tests/gui/benchtime_win.h"
#include "tests/gui/harness_win.h"
#include "tools/sample/sampledata.h"
#include "views/frame/mea.h"
#include "views/frame/meatable.h"
#include "views/kinds/meafactory.h"

namespace {

constexpr int kRounds = 15;

void Print(const char* name, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-48s %10.2f %10.2f\n", name, t.front(), t[t.size() / 2]);
}

double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The item reached from the item through the first children, level by level (the tree expands each),
// kept in items; null when one is missing.
CUIMeaData::structItem* FirstDescendant(CUIMeaData* tree, CUIMeaData::structItem* item, int32_t levels,
                                        std::deque<CUIMeaData::structItem>& items) {
  for (int32_t level = 0; item && level < levels; ++level) {
    tree->ItemExpand(item);
    items.emplace_back();
    item = tree->ItemChildGet(item, &items.back()) == 1 ? &items.back() : nullptr;
  }
  return item;
}

// The child of the item whose text is name (the tree expands the item), kept in items; null when none.
CUIMeaData::structItem* ChildNamed(CUIMeaData* tree, CUIMeaData::structItem* item, const char* name,
                                   std::deque<CUIMeaData::structItem>& items) {
  if (!item) return nullptr;
  tree->ItemExpand(item);
  items.emplace_back();
  CUIMeaData::structItem* child = tree->ItemChildGet(item, &items.back()) == 1 ? &items.back() : nullptr;
  while (child && std::string(child->text.text ? child->text.text : "") != name) {
    items.emplace_back();
    child = tree->ItemNextGet(child, &items.back()) == 1 ? &items.back() : nullptr;
  }
  return child;
}

// NodeShow of the pane's type against the series' Load of it alone, in turns; the medians' ratio.
void ShowsPrint(CRVXComm* root, CUIMeasurements* pane, const char* title) {
  structRecordKey key = pane->series->key;
  const int32_t count = pane->series->count;
  const structNodeKey node = pane->nodeKey;
  std::vector<double> shows, loads;
  for (int i = 0; i < kRounds; ++i) {
    (void)pane->ViewsClear();
    double start = kdgui::MillisecondsNow();
    pane->NodeShow(&node);
    shows.push_back(kdgui::MillisecondsNow() - start);
    CMeasurements series(root);
    start = kdgui::MillisecondsNow();
    series.Load(&key);
    loads.push_back(kdgui::MillisecondsNow() - start);
  }
  std::printf("Showing the %s type of %d measurements, %d rounds in turns\n", title, count, kRounds);
  std::printf("%-48s %10s %10s\n", "", "min ms", "median ms");
  Print("NodeShow (series loaded, view made)", shows);
  Print("CMeasurements::Load alone", loads);
  std::printf("NodeShow / Load (medians) %.2f\n", Median(shows) / Median(loads));
}

}  // namespace

int main() {
  if (!kdgui::HarnessStart()) {
    std::printf("the test application could not start\n");
    return 1;
  }
  kdgui::CBenchFolder dir("kd_meatable_bench");
  programtest::ResourcesLink();
  MeaViewFactorySet(MeaViewCreate);
  if (SampleDatabaseWrite("Database\\Routes.db", g_SampleRoutes, g_SampleRouteCount) != eSampleDone ||
      SampleMeasurementsWrite(kSampleMeasurementsFile) != eSampleDone) {
    std::printf("the sample databases could not be written\n");
    return 1;
  }
  auto* root = new CRVXComm();
  if (root->DatabaseAdd(kSampleMeasurementsFile, -1) != eDatabaseAdded) return 1;
  auto* app = new programtest::CTestComm(root, 0x2FF, 4);
  root->AppSet(app);
  if (app->ApplicationInit() < 1) return 1;
  kdgui::MessagesPump();
  CUIMeaData* tree = app->MeaTreeGet();
  CUIMeasurements* pane = app->MeasurementsPaneGet();
  std::deque<CUIMeaData::structItem> items;
  items.emplace_back();
  // Database, group, machine, point, type: the velocity type of the figures.
  CUIMeaData::structItem* velocity = tree && pane && tree->RootItemFind(1, &items.back()) == 1
                                         ? FirstDescendant(tree, &items.back(), 4, items)
                                         : nullptr;
  if (!velocity || tree->ItemSelectedSet(velocity, 1) != 1) {
    std::printf("the velocity type is not in the tree\n");
    return 1;
  }
  kdgui::MessagesPump();
  CUIMea* view = dynamic_cast<CUIMea*>(pane->view.get());
  CUIMeaTable* table = view && view->results ? view->results->table : nullptr;
  if (!table || !pane->series || pane->series->count != kSampleVelocityCount) {
    std::printf("the velocity type's view did not open\n");
    return 1;
  }

  // One screen of the table: its window redrawn at once with the list scrolled to the row.
  HWND handle = WindowHandleGet(table);
  auto drawAt = [&](int32_t row) {
    table->scroll.row = row;
    const double start = kdgui::MillisecondsNow();
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return kdgui::MillisecondsNow() - start;
  };
  drawAt(0);
  const int32_t page = table->lastRow - table->firstRow > 1 ? table->lastRow - table->firstRow : 1;
  const int32_t last = MeaListedCount(*pane->series) - page;
  std::vector<double> top, down, end;
  for (int i = 0; i < kRounds; ++i) {
    top.push_back(drawAt(0));
    down.push_back(drawAt(page));
    end.push_back(drawAt(last));
  }
  RECT box{};
  GetClientRect(handle, &box);
  std::printf("Results list of %d measurements, %ld x %ld pixels, %d rows a page, %d rounds in turns\n",
              kSampleVelocityCount, box.right, box.bottom, page, kRounds);
  std::printf("%-48s %10s %10s\n", "", "min ms", "median ms");
  Print("one screen at the top", top);
  Print("one screen a page down", down);
  Print("one screen at the end", end);
  std::printf("a page down / top (medians) %.2f, at the end / top %.2f\n", Median(down) / Median(top),
              Median(end) / Median(top));

  // The row entries one screen's cells at the end ask for: each cell walking the series' entries, against
  // one walk for the screen into the list of listed rows that a drawing builds.
  const int32_t columns = table->ColumnCountGet();
  const int32_t firstRow = kMeaTableFixedRows + last;
  int64_t sink = 0;
  auto cellsAsk = [&](const CMeaListedRows* rows) {
    for (int32_t row = firstRow; row < firstRow + page; ++row) {
      for (int32_t column = 0; column < columns; ++column) sink += MeaRowEntry(*pane->series, row, 0, rows);
    }
  };
  std::vector<double> walked, mapped;
  for (int i = 0; i < kRounds; ++i) {
    double start = kdgui::MillisecondsNow();
    cellsAsk(nullptr);
    walked.push_back(kdgui::MillisecondsNow() - start);
    start = kdgui::MillisecondsNow();
    CMeaListedRows rows;
    rows.Build(*pane->series);
    cellsAsk(&rows);
    mapped.push_back(kdgui::MillisecondsNow() - start);
  }
  std::printf("Row entries of one screen's %d cells at the end, %d rounds in turns (checksum %lld)\n",
              page * columns, kRounds, static_cast<long long>(sink));
  std::printf("%-48s %10s %10s\n", "", "min ms", "median ms");
  Print("each cell walking the entries (before)", walked);
  Print("one walk per screen, then the list (now)", mapped);
  std::printf("walking / list (medians) %.1f\n", Median(walked) / Median(mapped));

  // NodeShow of the type against the series' Load of it alone.
  ShowsPrint(root, pane, "velocity");

  // The same for the one-channel spectrum type of the sample's gearbox input shaft: the FFT view with
  // its diagrams, tables and tool bars made on every selection.
  items.emplace_back();
  CUIMeaData::structItem* point = tree->RootItemFind(1, &items.back()) == 1 ? &items.back() : nullptr;
  for (const char* name : {"Plant D", "Gearbox 4:G-4", "Input shaft"})
    point = ChildNamed(tree, point, name, items);
  if (point) tree->ItemExpand(point);
  items.emplace_back();
  CUIMeaData::structItem* type =
      point && tree->ItemChildGet(point, &items.back()) == 1 ? &items.back() : nullptr;
  while (type) {
    if (tree->ItemSelectedSet(type, 1) == 1) {
      kdgui::MessagesPump();
      if (pane->series && pane->series->type.typeCode == kMeaTypeFFT && pane->series->mea.deviceKind == 'C')
        break;
    }
    items.emplace_back();
    type = tree->ItemNextGet(type, &items.back()) == 1 ? &items.back() : nullptr;
  }
  if (!type) {
    std::printf("the spectrum type is not in the tree\n");
    return 1;
  }
  ShowsPrint(root, pane, "spectrum");
  delete root;
  return 0;
}
