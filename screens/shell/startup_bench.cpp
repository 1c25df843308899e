// Benchmark of the program's start: a database of 100 000 measurements (10 groups of 10 machines of 10
// points with one measurement type each, 100 measurements below every type) is opened and shown as the
// program does at its first show: the application object made on a data root that lists the file, its
// main window created and shown, the measurement tree opening, checking and inserting the database, the
// route tree inserting its item, and every pending message dispatched. Its reference is the record
// engine's own open of that file and the walk over every record of it (chain -1). Prints the best time
// of each over several runs and their ratio; the program's share should stay at most 1.5 times the
// engine's. Natively the windows are the stand-ins of the window layer, so the figure is the program's
// own work; in the Windows build the windows are real.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "domain/database/measdb.h"
#include "domain/database/plantdb_benchutil.h"
#include "domain/dataroot/dataroot.h"
#include "domain/dataroot/settings.h"
#include "foundation/base/file.h"
#include "screens/shell/mainwindow.h"
#include "screens/trees/meadata.h"
#include "tests/benchshort.h"

#ifdef _WIN32
#include "tests/gui/harness_win.h"
#endif

namespace {

constexpr int32_t kFanOut = 10;    // groups, machines per group, points per machine
constexpr int32_t kPerType = 100;  // measurements below every measurement type
// In the short mode (tests/benchshort.h) one run of a tree of 3 x 3 x 3 points.
const int32_t kRuns = BenchSize(5, 1);  // the best of these is printed
constexpr double kRatioAllowed = 1.5;   // the program's start against the engine's open and walk

using plantbench::Fail;

// The measurement database's tree of the benchmark: one measurement type on every point.
const plantbench::structPlantShape kShape = {BenchSize(kFanOut, 3), 1, kPerType, 64};

// Makes the folder of the file when it is missing.
void FolderMake(const char* fileName) {
  CStr folder(fileName, -1);
  PathPartsExtract(folder.text, 2, folder.size);  // drive and folder of the full path
  if (!folder.TextIsBlank() && DirectoryCreateAll(folder.text) < 1) Fail("database folder");
}

// The database object's own open with its check and repair, without windows.
int64_t DomainOpenCheck(const char* fileName) {
  CRVXDbMea db(fileName);
  if (db.DatabaseOpenCheck() < 1) Fail("database open");
  const int64_t length = db.file ? 1 : 0;
  if (db.DatabaseClose() < 1) Fail("database close");
  return length;
}

// The program's start on the file: the application object, its first show and the pending messages;
// then its end (not timed). 1 when the database was open and shown, else 0.
int32_t ProgramStart(double* seconds) {
  CRVXComm* root = new CRVXComm();  // lists the default database of the working folder
  const auto start = std::chrono::steady_clock::now();
  CUIComm* app = new CUIComm(root);
  root->AppSet(app);
  if (app->ApplicationInit() < 1) Fail("application start");
#ifdef _WIN32
  kdgui::MessagesPump(0, 2000);
#else
  // The stand-ins show no children with their parent: the tree gets the show the window system gives.
  if (!app->databasesOpened && app->MeaTreeGet()) app->MeaTreeGet()->WindowShow();
#endif
  const auto end = std::chrono::steady_clock::now();
  *seconds = std::chrono::duration<double>(end - start).count();
  // The database is open; with real windows its item stands in the tree (the stand-ins hold no items).
  CRVXDbMea* db = root->DatabaseGet(0);
  int32_t items = db && db->file ? 1 : 0;
#ifdef _WIN32
  CUIMeaData* tree = app->MeaTreeGet();
  CUIWinTree::structItem item;
  if (!tree || tree->RootItemFind(0, &item) < 1) items = 0;
#endif
  delete root;  // closes the databases and deletes the application object
  return items;
}

template <typename F>
double Best(F run) {
  double best = 1e30;
  for (int32_t i = 0; i < kRuns; ++i) {
    double t = 0;
    run(&t);
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main() {
#ifdef _WIN32
  // The windows of the program run without the entry point, as the window tests run them.
  if (!kdgui::HarnessStart()) Fail("windowing start");
#endif
  // The fixed cost of the windows: the program's start on a new, empty database.
  FolderMake(kDatabaseDefault);
  {
    CRVXDbMea db(kDatabaseDefault);
    if (db.DatabaseOpenCheck() < 1 || db.DatabaseClose() < 1) Fail("empty database");
  }
  int32_t shown = 0;
  const double empty = Best([&](double* t) { shown = ProgramStart(t); });
  if (shown != 1) Fail("the empty database is not in the measurement tree");
  if (FileDeleteExisting(kDatabaseDefault) < 1) Fail("empty database removal");
  FolderMake(kDatabaseDefault);
  const int32_t measurements = plantbench::PlantDatabaseWrite(kDatabaseDefault, kShape);
  int64_t records = 0;
  const double engine = Best([&](double* t) {
    const auto start = std::chrono::steady_clock::now();
    records = plantbench::EngineOpen(kDatabaseDefault, true);
    *t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  const double domain = Best([&](double* t) {
    const auto start = std::chrono::steady_clock::now();
    DomainOpenCheck(kDatabaseDefault);
    *t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  const double program = Best([&](double* t) { shown = ProgramStart(t); });
  if (shown != 1) Fail("the database's item is not in the measurement tree");
  const double ratio = engine > 0 ? program / engine : 0;
  printf("database: %d measurements, %lld records\n", measurements, static_cast<long long>(records));
  printf("engine open + walk of every record: %.2f ms\n", engine * 1e3);
  printf("database open with its check:       %.2f ms\n", domain * 1e3);
  printf("program start on an empty database:  %.2f ms\n", empty * 1e3);
  printf("program start (open, check, show):  %.2f ms\n", program * 1e3);
  printf("ratio program / engine: %.2f x (allowed %.1f x); without the windows' fixed cost %.2f x\n", ratio,
         kRatioAllowed, engine > 0 ? (program - empty) / engine : 0);
  return 0;
}
