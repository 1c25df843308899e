// The export of measurements from the program's windows under Wine on the sample measurement database:
// the results table's toolbar button writes the listed measurements into the file chosen in the save
// dialog (its format by the name's extension), the same command of the measurement tree's toolbar on a
// measurement type writes all of them, Cancel of the progress dialog leaves no file, and a cancelled
// save dialog writes nothing. The system's save dialog is replaced through the file dialogs' seam by one
// that answers with the test's name.
#include <gtest/gtest.h>
#include <windows.h>
// The common dialogs need the platform's types first.
#include <commdlg.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "screens/shell/databases.h"
#include "screens/commands/meaexport.h"
#include "screens/commands/meamenu.h"
#include "toolkit/controls/filedialog_win.h"
#include "views/frame/meatablemenu.h"
#include "views/testutil/meaviews_win_testutil.h"

namespace {

// The name the replaced save dialog answers with ("": the dialog is cancelled), and its showings.
std::string g_Chosen;
int g_Asked = 0;

BOOL WINAPI SaveAnswer(OPENFILENAMEA* record) {
  ++g_Asked;
  if (g_Chosen.empty() || !record || !record->lpstrFile) return FALSE;
  std::snprintf(record->lpstrFile, record->nMaxFile, "%s", g_Chosen.c_str());
  return TRUE;
}

// The CSV rows of measurements: the lines that begin with a date (a comment's second line, inside its
// quotes, does not).
int32_t RowsOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  int32_t n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.size() > 10 && line[4] == '-' && line[10] == ',' ? 1 : 0;
  return n;
}
int32_t DatasetsOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  int32_t n = 0;
  for (std::string line; std::getline(in, line);) n += line == "    58" ? 1 : 0;
  return n;
}
bool Exists(const std::string& name) {
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class MeaExportWinTest : public meatest::MeaViewsTest {
 protected:
  void SetUp() override {
    MeaViewsTest::SetUp();
    kept = g_FileDialogCalls;
    g_FileDialogCalls.save = SaveAnswer;
    g_Asked = 0;
  }
  void TearDown() override {
    g_FileDialogCalls = kept;
    g_MeaExportProgressDelayMs = 500;
    MeaViewsTest::TearDown();
  }
  CUIMeaTableMenu* Menu() {
    CUIMea* view = dynamic_cast<CUIMea*>(Pane()->view.get());
    return view && view->results ? view->results->menu : nullptr;
  }
  // Selects the n-th type of the point and clicks the export button of its results toolbar.
  void ExportClick(std::initializer_list<const char*> point, int32_t n, const char* chosen) {
    CUIMeaData::structItem* type = TypeItem(point, n);
    ASSERT_NE(type, nullptr);
    Select(*type);
    ASSERT_NE(Menu(), nullptr);
    g_Chosen = chosen;
    ASSERT_TRUE(programtest::ToolbarCommandClick(Menu(), eMeaCommandExport));
  }

  structFileDialogCalls kept = {};
};

TEST_F(MeaExportWinTest, TheResultsToolbarWritesTheListedMeasurementsInTheFormatOfTheName) {
  ASSERT_NO_FATAL_FAILURE(ExportClick({"Plant C", "Pump 3:P-3", "Drive end"}, 0, "velocity.csv"));
  EXPECT_EQ(g_Asked, 1);
  CMeasurements* s = Pane()->series.get();
  const int32_t listed = MeaListedCount(*s);
  EXPECT_EQ(listed, kSampleVelocityCount);
  EXPECT_EQ(Menu()->lastExport, listed);
  EXPECT_EQ(RowsOf("velocity.csv"), listed);
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaExport-results-toolbar"));
  // A name without an extension: dataset 58 into NAME.uff, one dataset per value column.
  g_Chosen = "velocity";
  ASSERT_TRUE(programtest::ToolbarCommandClick(Menu(), eMeaCommandExport));
  EXPECT_EQ(Menu()->lastExport, listed);
  EXPECT_EQ(DatasetsOf("velocity.uff"), 3);
  EXPECT_FALSE(Exists("velocity"));
}

TEST_F(MeaExportWinTest, TheSpectraOfTwoChannelsGiveTwoDatasetsEach) {
  ASSERT_NO_FATAL_FAILURE(ExportClick({"Plant D", "Gearbox 4:G-4", "Input shaft"}, 1, "spectra.uff"));
  CMeasurements* s = Pane()->series.get();
  const int32_t listed = MeaListedCount(*s);
  ASSERT_GT(listed, 0);
  EXPECT_EQ(Menu()->lastExport, listed);
  EXPECT_EQ(DatasetsOf("spectra.uff"), 2 * listed);
}

TEST_F(MeaExportWinTest, CancelInTheProgressDialogLeavesNoFile) {
  g_MeaExportProgressDelayMs = 0;
  bool pressed = false;
  app->step = [&] {
    CUIProgressDialog* progress = app->progressDialog.get();
    if (!pressed && progress && progress->StateHas(eStateVisible)) {
      EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaExport-progress"));
      pressed = true;
      programtest::ButtonClick(progress, progress->ButtonIndexGet(eCancel));
    }
    answer.Step(app);
  };
  ASSERT_NO_FATAL_FAILURE(ExportClick({"Plant C", "Pump 3:P-3", "Drive end"}, 0, "cancelled.csv"));
  EXPECT_TRUE(pressed);
  EXPECT_EQ(Menu()->lastExport, 0);
  EXPECT_FALSE(Exists("cancelled.csv"));
  EXPECT_FALSE(Exists("cancelled.csv~"));
  CUIProgressDialog* progress = app->progressDialog.get();
  EXPECT_TRUE(!progress || !progress->StateHas(eStateVisible));
}

TEST_F(MeaExportWinTest, ACancelledSaveDialogWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(ExportClick({"Plant C", "Pump 3:P-3", "Drive end"}, 0, ""));
  EXPECT_EQ(g_Asked, 1);
  EXPECT_EQ(Menu()->lastExport, 0);
  EXPECT_FALSE(Exists("Measurements.uff"));
}

TEST_F(MeaExportWinTest, TheTreeToolbarExportsEveryMeasurementOfTheSelectedType) {
  CUIMeaData::structItem* type = TypeItem({"Plant C", "Pump 3:P-3", "Fan end"}, 0);
  ASSERT_NE(type, nullptr);
  Select(*type);
  CUIMeaMenu* toolbar =
      app->databases && app->databases->meaPane ? app->databases->meaPane->toolbar.get() : nullptr;
  ASSERT_NE(toolbar, nullptr);
  g_Chosen = "tree.csv";
  ASSERT_TRUE(programtest::ToolbarCommandClick(toolbar, eMeaExport));
  EXPECT_EQ(g_Asked, 1);
  // The type's defined date hides its oldest measurements: the valid ones are written.
  CMeasurements* s = Pane()->series.get();
  EXPECT_EQ(RowsOf("tree.csv"), s->validCount);
  EXPECT_TRUE(kdgui::ScreenshotWindow(app, "MeaExport-tree-toolbar"));
  // On a location the command does nothing.
  CUIMeaData::structItem* point = Path({"Plant C", "Pump 3:P-3", "Fan end"});
  ASSERT_NE(point, nullptr);
  Select(*point);
  EXPECT_EQ(toolbar->CommandRun(eMeaExport), 0);
  EXPECT_EQ(g_Asked, 1);
}

}  // namespace
