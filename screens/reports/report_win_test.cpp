// The report screens through their windows: the dialog from the measurement toolbar on a group, the
// report window paging with wrap-around, the printout on the metafile print target, and the export on
// the clipboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "domain/files/reportread_testutil.h"
#include "screens/commands/meamenu.h"
#include "screens/reports/report.h"
#include "screens/shell/databases.h"
#include "screens/shell/mainwindow.h"
#include "screens/testutil/program_e2e_testutil.h"
#include "screens/testutil/program_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/units.h"
#include "toolkit/window/window_win.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace programtest;
using namespace copytest;

constexpr uint32_t kFlags =
    eViewDatabases | eViewMeaTree | eViewMeaToolbar | eViewRouteTree | eViewRouteToolbar | eViewMeasurements;
const char kName[] = "Database\\Routes.db";
constexpr int32_t kLongPoints = 50;

// The plant of the reader's tests and a machine "Long" of 50 points whose velocity types carry levels
// for RMS and P-K: 100 rows, more than one printed page.
void PlantWrite() {
  ASSERT_EQ(SampleDatabaseWrite(kName, g_SampleRoutes, g_SampleRouteCount), eSampleDone);
  CRVXDbMea owned(kName);
  CRVXDbMea* db = &owned;
  ASSERT_GT(db->DatabaseOpenCheck(), 0);
  int32_t plant = 0;
  // Below the measurement tree's top: the own chain of property record 0.
  ASSERT_TRUE(db->PropertyRead(0));
  reporttest::ReportPlantBuild(*db, &plant, db->location.ownChainId);
  ASSERT_GT(db->RecordReadFound(plant, eSelectRecordId), 0);
  const int32_t plantChain = db->location.ownChainId;
  int32_t id = 0, machineChain = 0, pointChain = 0, type = 0, typeChain = 0;
  LocationAdd(*db, plantChain, "Long", eLevelMachine, &id, &machineChain);
  for (int32_t p = 0; p < kLongPoints; ++p) {
    LocationAdd(*db, machineChain, ("L" + std::to_string(p)).c_str(), eLevelPoint, &id, &pointChain);
    PointAdd(*db, pointChain, 1, &type, &typeChain);
    LimitsSet(*db, type, {5.0, 3.0, 12.5, 10.0});
  }
  ASSERT_EQ(db->DatabaseClose(), 1);
}

class ReportWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    ResourcesLink();
    PlantWrite();
    root = new CRVXComm();
    // The list of an earlier root may have been kept in the configuration.
    const int32_t added = root->DatabaseAdd(kName, -1);
    ASSERT_TRUE(added == eDatabaseAdded || added == eDatabaseListed) << added;
    app = new CTestComm(root, kFlags);
    root->AppSet(app);
    ASSERT_GT(app->ApplicationInit(), 0);
    kdgui::MessagesPump();
    ASSERT_NE(app->databases->meaPane->toolbar, nullptr);
    // The plant group, the last child of the database's item.
    CUIMeaData* tree = app->MeaTreeGet();
    CUIMeaData::structItem item, child, next;
    ASSERT_EQ(tree->RootItemFind(0, &item), 1);
    tree->ItemExpand(&item);
    ASSERT_EQ(tree->ItemChildGet(&item, &child), 1);
    while (tree->ItemNextGet(&child, &next) == 1) CTreeItem::Copy(child, next);
    ASSERT_STREQ(child.text.text, "Plant");
    ASSERT_EQ(tree->ItemSelectedSet(&child, 1), 1);
    kdgui::MessagesPump();
  }
  void TearDown() override {
    delete root;
    root = nullptr;
    app = nullptr;
  }
  // Opens the dialog from the toolbar with velocity RMS and P-K and temperature VAL chosen.
  CUIRVXMeaReportDialog* DialogOpen() {
    EXPECT_EQ(app->databases->meaPane->toolbar->CommandRun(eMeaReport), 1);
    kdgui::MessagesPump();
    CUIRVXMeaReportDialog* dialog = CUIRVXMeaReportDialog::Get();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_TRUE(dialog->StateHas(eStateVisible));
    for (uint32_t bit : {5u, 6u, 29u}) dialog->options->values.BitSet(bit);
    return dialog;
  }
  CUIReport* ReportOpen() {
    CUIRVXMeaReportDialog* dialog = DialogOpen();
    if (!dialog) return nullptr;
    ButtonClick(dialog, dialog->ButtonIndexGet(eReport));
    kdgui::MessagesPump();
    EXPECT_GT(dialog->lastResult, 0);
    EXPECT_NE(dialog->report, nullptr);
    return dialog->report.get();
  }
  std::string Information() {
    CUIDialogEdit* dialog = app->informationDialog.get();
    if (!dialog || !dialog->StateHas(eStateVisible)) return "";
    std::string text = dialog->edit->text.text ? dialog->edit->text.text : "";
    ButtonClick(dialog, 0);
    kdgui::MessagesPump();
    return text;
  }
  static std::string FieldText(CUIReport* report, uint32_t item) {
    CUIWinEdit* field = static_cast<CUIWinEdit*>(report->items[item].get());
    return field && field->text.text ? field->text.text : "";
  }

  kdtest::CWorkDirTemp dir;
  CRVXComm* root = nullptr;
  CTestComm* app = nullptr;
};

// The option table shows the choices and takes a typed range; the value dialog's box changes the
// options at once.
TEST_F(ReportWinTest, TheOptionTableShowsAndChangesTheChoices) {
  CUIRVXMeaReportDialog* dialog = DialogOpen();
  ASSERT_NE(dialog, nullptr);
  CUIRVXMeaReport* table = dialog->table;
  CStr text;
  table->ValueTextGet(0, text);
  EXPECT_STREQ(text.text, "From selected date");
  table->ValueTextGet(2, text);
  EXPECT_STREQ(text.text, "RMS , P-K");
  table->ValueTextGet(1, text);
  EXPECT_STREQ(text.text, "Inactive");
  table->ValueTextGet(8, text);
  EXPECT_STREQ(text.text, "0000-00-00...0000-00-00");
  kdgui::ScreenshotWindow(dialog, "Report-Dialog");

  // Velocity's check boxes: P-K cleared by a click on its box.
  ASSERT_EQ(table->OptionDialogOpen(2), 1);
  kdgui::MessagesPump();
  CUIRVXMeaValueUniform* values = table->valueDialogs[0].get();
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->itemCount, 3u);
  kdgui::ScreenshotWindow(values, "Report-VelocityValues");
  SendMessageA(WindowHandleGet(values->items[1].get()), BM_CLICK, 0, 0);
  kdgui::MessagesPump();
  EXPECT_EQ(ReportValueSelected(1, 1, dialog->options), 0);
  table->ValueTextGet(2, text);
  EXPECT_STREQ(text.text, "RMS");
  ButtonClick(values, 0);
  kdgui::MessagesPump();

  // The range typed into its cell.
  ASSERT_EQ(table->CellEditBegin(eTablePartBody, 8, 1, nullptr), 1);
  ASSERT_NE(table->rangeEdit, nullptr);
  (void)table->rangeEdit->TextWrite("2024-05-02...2024-05-03");
  table->CellEditEnd(1, 1);
  table->ValueTextGet(8, text);
  EXPECT_STREQ(text.text, "2024-05-02...2024-05-03");
}

// "Report" opens the window on the first machine; the bar pages backwards from the first to the last
// and forwards from the last to the first; the table shows the machine's rows.
TEST_F(ReportWinTest, TheReportWindowPagesWithWrapAround) {
  CUIReport* report = ReportOpen();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->StateHas(eStateVisible));
  EXPECT_EQ(report->machineCount, 4);
  EXPECT_EQ(FieldText(report, 3), "Machine : Pump ( 1 / 4 )");
  EXPECT_EQ(FieldText(report, 1).rfind("Location : db://", 0), 0u) << FieldText(report, 1);
  EXPECT_EQ(FieldText(report, 2).rfind("Date : ", 0), 0u);
  // DE velocity RMS: 1, 4, 2 against warning 3 and alarm 5.
  CStr cell;
  const char* expected[10] = {"DE",    "Velocity", "RMS [mm/s]", "1.000", "4.000",
                              "2.000", "3.000",    "66.7",       "5.000", "40.0"};
  for (int32_t c = 0; c < 10; ++c) {
    report->table->CellTextGet(1, c, cell);
    EXPECT_STREQ(cell.text, expected[c]) << "column " << c;
  }
  EXPECT_EQ(report->table->RowCountGet(), report->rowCount + 1);
  kdgui::ScreenshotWindow(report, "Report-Window");
  // The window takes three quarters of the monitor, an eighth from its left and top edges.
  RECT r{};
  GetWindowRect(WindowHandleGet(report), &r);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(r.left, w / 8);
  EXPECT_EQ(r.top, h / 8);
  EXPECT_EQ(r.right - r.left, w - w / 4);

  const std::vector<std::pair<int32_t, std::string>> steps = {
      {CUIReportMenu::eReportPrevious, "Machine : Long ( 4 / 4 )"},
      {CUIReportMenu::eReportNext, "Machine : Pump ( 1 / 4 )"},
      {CUIReportMenu::eReportNext, "Machine : Fan ( 2 / 4 )"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(report->menu->CommandRun(step.first), 1);
    kdgui::MessagesPump();
    EXPECT_EQ(FieldText(report, 3), step.second);
  }
  EXPECT_EQ(report->rowCount, 2);
  EXPECT_EQ(report->table->RowCountGet(), 3);
}

// The "Last but one" column takes its header and its values in the cell font with a few pixels to
// spare for the grid lines, on the screen and on the printer at the print's sizes: the machine's own
// values and a level of five digits before the point.
TEST_F(ReportWinTest, TheLastButOneColumnFitsItsHeaderAndValues) {
  CUIReport* report = ReportOpen();
  ASSERT_NE(report, nullptr);
  CUIMachineReportTable* table = report->table;
  constexpr int32_t kColumn = 4;
  std::vector<std::string> texts = {"12 345.678"};
  for (int32_t row = 0; row <= report->rowCount; ++row) {
    CStr text;
    table->CellTextGet(row, kColumn, text);
    texts.push_back(text.text ? text.text : "");
  }
  ASSERT_EQ(texts[1], "Last but one");
  auto check = [&](CCanvas& canvas, const char* where) {
    SCOPED_TRACE(where);
    CUIFont* font = table->CellFontGet(&canvas, 37);
    ASSERT_NE(font, nullptr);
    const int32_t width = table->ColumnSizeGet(kColumn, eUnitPixel, canvas.widthAxis);
    for (const std::string& t : texts) {
      structTextSize size;
      ASSERT_GT(font->TextExtentGet(&canvas, t.c_str(), &size), 0);
      EXPECT_LE(size.width + 4, width) << "\"" << t << "\"";
    }
  };
  CCanvasScreen* screen = table->CanvasGet();
  ASSERT_NE(screen, nullptr);
  ASSERT_GT(screen->ResourceOpen(), 0);
  check(*screen, "screen");
  screen->ResourceClose();
  kdgui::ScreenshotWindow(report, "Report-Window-columns");

  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  CCanvasPrinter printer;
  printer.printerChoice = ePrinterDialog;
  ASSERT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterOpened);
  table->printSizes = 1;
  check(printer, "printer");
  table->printSizes = 0;
  printer.ResourceClose();
}

// Printing every machine: the head band on the first page only, the machine line once for the long
// machine that runs over a page break, a page number in every footer.
TEST_F(ReportWinTest, PrintingEveryMachineOnTheMetafileTarget) {
  CUIReport* report = ReportOpen();
  ASSERT_NE(report, nullptr);
  report->menu->CommandRun(CUIReportMenu::eReportNext);
  kdgui::CPrintTargetMetafile target;
  kdgui::CPrintTargetUse use(&target);
  ASSERT_EQ(report->menu->CommandRun(CUIReportMenu::eReportPrint), 1);
  kdgui::MessagesPump();
  CUIReportPrint* print = report->printDialog.get();
  ASSERT_NE(print, nullptr);
  (void)print->edit->TextWrite("Checked after the overhaul");
  ButtonClick(print, print->ButtonIndexGet(ePrint));
  kdgui::MessagesPump();
  EXPECT_EQ(print->lastResult, eReportPrinted);
  EXPECT_EQ(Information(), "");
  ASSERT_EQ(target.documents.size(), 1u);
  EXPECT_EQ(target.documents[0], "Tessra");
  EXPECT_EQ(target.jobsEnded, 1);
  ASSERT_GE(target.pages.size(), 2u);
  int32_t longLines = 0;
  for (size_t p = 0; p < target.pages.size(); ++p) {
    const std::vector<std::string> texts = target.PageTexts(p);
    const bool first = p == 0;
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_EQ(has("Information:"), first) << p;
    EXPECT_EQ(has("For Sonvek KR480"), first) << p;
    EXPECT_EQ(has("Checked after the overhaul"), first) << p;
    EXPECT_TRUE(has(std::to_string(p + 1))) << "page number " << p + 1;
    longLines += static_cast<int32_t>(std::count(texts.begin(), texts.end(), "Machine : Long"));
    target.PageScreenshot(p, "Report-Page" + std::to_string(p + 1));
  }
  EXPECT_EQ(longLines, 1);
  // The comment keeps a blank's width off the left edge of its frame, which the machine lines (drawn
  // without a frame) start at.
  const std::vector<kdgui::CPrintTargetMetafile::structPageText> places = target.PageTextPlaces(0);
  auto at = [&](const std::string& t) {
    return std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.text == t; });
  };
  ASSERT_NE(at("Checked after the overhaul"), places.end());
  ASSERT_NE(at("Machine : Pump"), places.end());
  EXPECT_GE(at("Checked after the overhaul")->x, at("Machine : Pump")->x + 4);
  // The window shows its machine again at the screen's sizes.
  EXPECT_EQ(FieldText(report, 3), "Machine : Fan ( 2 / 4 )");
  EXPECT_EQ(report->table->RowCountGet(), 3);
  EXPECT_EQ(report->table->printSizes, 0);

  // With "Non-empty" the machines without rows (Spare and Long: types without measurements) are left
  // out of the paging and the printout alike.
  report->options->filters.BitSet(kReportFilterNonEmpty);
  ASSERT_EQ(report->ReportShow(report->options, 0), 1);
  EXPECT_EQ(report->machineCount, 2);
  kdgui::CPrintTargetMetafile second;
  kdgui::CPrintTargetUse secondUse(&second);
  CCanvasPrinter printer;
  ASSERT_EQ(report->Print("", printer), eReportPrinted);
  ASSERT_EQ(second.pages.size(), 1u);
  std::string machines;
  for (const std::string& t : second.PageTexts(0)) {
    if (t.rfind("Machine : ", 0) == 0) machines += t + ";";
  }
  EXPECT_EQ(machines, "Machine : Pump;Machine : Fan;");
}

// A page change that fails aborts the job, and the user is told; a cancelled print dialog prints
// nothing and says nothing.
TEST_F(ReportWinTest, AFailedPageChangeIsSaidAndACancelIsSilent) {
  CUIReport* report = ReportOpen();
  ASSERT_NE(report, nullptr);
  {
    kdgui::CPrintTargetMetafile target;
    target.failPageStart = 2;
    kdgui::CPrintTargetUse use(&target);
    CCanvasPrinter printer;
    EXPECT_EQ(report->Print("", printer), eReportPrintPageFailed);
    EXPECT_EQ(target.jobsEnded, 0);
    EXPECT_EQ(target.jobsAborted, 1);
    EXPECT_NE(Information().find("the print job was cancelled"), std::string::npos);
  }
  {
    kdgui::CPrintTargetMetafile target;
    target.failDeviceOpen = -3;
    kdgui::CPrintTargetUse use(&target);
    CCanvasPrinter printer;
    EXPECT_EQ(report->Print("", printer), eReportPrintCancelled);
    EXPECT_TRUE(target.documents.empty());
    EXPECT_EQ(Information(), "");
    EXPECT_EQ(report->table->printSizes, 0);
    target.failDeviceOpen = -6;
    CCanvasPrinter failing;
    EXPECT_EQ(report->Print("", failing), eReportPrintNoPrinter);
    EXPECT_NE(Information().find("could not be opened"), std::string::npos);
  }
  {
    // A page too low for a machine line, the header and one row: the print stops and says so instead
    // of breaking pages for ever.
    kdgui::CPrintTargetMetafile target;
    target.pageHeight = 400;
    kdgui::CPrintTargetUse use(&target);
    CCanvasPrinter printer;
    EXPECT_EQ(report->Print("", printer), eReportPrintNoRoom);
    EXPECT_LE(target.pages.size(), 1u);
    EXPECT_NE(Information().find("too small for one row"), std::string::npos);
    EXPECT_EQ(report->table->printSizes, 0);
  }
}

// A report the writer refuses and a report without machines are said, and no window opens.
TEST_F(ReportWinTest, AReportThatCannotBeWrittenOrHoldsNoMachineIsSaid) {
  CUIRVXMeaReportDialog* dialog = DialogOpen();
  ASSERT_NE(dialog, nullptr);
  // A measurement type (Pump / DE / velocity, the first record three chains below the plant): the writer
  // finds no location path for it.
  CRVXDbMea* db = root->DatabaseGet(0);
  ASSERT_GT(db->RecordReadFound(dialog->options->nodeKey.recordId, eSelectRecordId), 0);
  for (int32_t level = 0; level < 3; ++level)
    ASSERT_GT(db->RecordReadFound(db->location.ownChainId, eSelectChainId), 0);
  ASSERT_EQ(db->location.dataKind, eDataPoint);
  const int32_t typeId = db->location.recordId;
  dialog->options->nodeKey.recordId = typeId;
  ButtonClick(dialog, dialog->ButtonIndexGet(eReport));
  kdgui::MessagesPump();
  EXPECT_EQ(dialog->lastResult, eExportFailed);
  EXPECT_EQ(Information(), "The report file could not be written.");
  EXPECT_EQ(dialog->report, nullptr);

  // No value kind chosen and "Non-empty": no machine has a row.
  ASSERT_EQ(CUIRVXMeaReportDialog::Open(app), 1);
  kdgui::MessagesPump();
  for (uint32_t bit = 0; bit < kReportValueBits; ++bit) dialog->options->values.BitClear(bit);
  dialog->options->filters.BitSet(kReportFilterNonEmpty);
  ButtonClick(dialog, dialog->ButtonIndexGet(eReport));
  kdgui::MessagesPump();
  EXPECT_GT(dialog->lastResult, 0);
  EXPECT_EQ(Information(), "No data with specified criteria!");
  ASSERT_NE(dialog->report, nullptr);
  EXPECT_FALSE(dialog->report->StateHas(eStateVisible));
}

// "Export" puts one table per machine on the clipboard with CR LF line ends and says how many lines.
TEST_F(ReportWinTest, ExportPutsTheTablesOnTheClipboard) {
  CUIRVXMeaReportDialog* dialog = DialogOpen();
  ASSERT_NE(dialog, nullptr);
  ButtonClick(dialog, dialog->ButtonIndexGet(eExport));
  kdgui::MessagesPump();
  EXPECT_EQ(dialog->lastResult, eClipboardExported);
  EXPECT_EQ(Information(), "To clipboard was exported 9 line(s) of data.");
  const std::string text = e2etest::ClipboardText();
  EXPECT_EQ(
      text.rfind("Pump\r\nDate\tMeasurement points\tDE\tNDE\t\r\n2024-05-01\tVelocity RMS [mm/s]\t1.0000\r\n",
                 0),
      0u)
      << text;
  EXPECT_NE(text.find("Fan\r\nDate\tMeasurement points\tP1\t\r\n"), std::string::npos);
  // A range without measurements: nothing to export, and the user is told.
  dialog->options->fromDate.DateSet(2030, 1, 1);
  ButtonClick(dialog, dialog->ButtonIndexGet(eExport));
  kdgui::MessagesPump();
  EXPECT_EQ(Information(), "No data with specified criteria!");
}

// The report file and the window's cells of every machine, per filter case, kept in the folder
// KD_TREE_FILES names: the independent reader of the report file recomputes the rows afterwards
// (report_cells_check.py). Without the folder only the paging over every machine is checked.
TEST_F(ReportWinTest, TheCellsOfEveryMachineAreKeptForTheReader) {
  CUIRVXMeaReportDialog* dialog = DialogOpen();
  ASSERT_NE(dialog, nullptr);
  const char* folder = std::getenv("KD_TREE_FILES");
  struct structCase {
    const char* letters;  // as the reader takes the filters
    std::vector<uint32_t> bits;
  };
  const structCase cases[] = {{"-", {}},
                              {"n", {kReportFilterNonEmpty}},
                              {"w", {kReportFilterWarnings}},
                              {"a", {kReportFilterAlarms}},
                              {"nwa", {kReportFilterNonEmpty, kReportFilterWarnings, kReportFilterAlarms}}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.letters);
    for (uint32_t b : {kReportFilterNonEmpty, kReportFilterWarnings, kReportFilterAlarms})
      dialog->options->filters.BitClear(b);
    for (uint32_t b : c.bits) dialog->options->filters.BitSet(b);
    ButtonClick(dialog, dialog->ButtonIndexGet(eReport));
    kdgui::MessagesPump();
    CUIReport* report = dialog->report.get();
    if (dialog->lastResult < 1 || !report || report->machineCount < 1) {
      // No machine with these filters: said, and nothing to compare but an empty file of cells.
      EXPECT_EQ(Information(), "No data with specified criteria!");
      if (report) report->machineCount = 0;
    }
    std::string cells;
    const int32_t machines = report ? report->machineCount : 0;
    for (int32_t m = 0; m < machines; ++m) {
      if (m > 0) {
        ASSERT_EQ(report->MachineStep(1), 1);
      }
      ASSERT_GE(report->rowCount, 0);
      ASSERT_EQ(report->table->RowCountGet(), report->rowCount + 1);
      cells += std::string("MACHINE\t") + (report->machineText.text ? report->machineText.text : "") + "\t" +
               std::to_string(report->rowCount) + "\n";
      for (int32_t row = 1; row <= report->rowCount; ++row) {
        for (int32_t column = 0; column < report->table->ColumnCountGet(); ++column) {
          CStr text;
          report->table->CellTextGet(row, column, text);
          cells += (column ? "\t" : "") + std::string(text.text ? text.text : "");
        }
        cells += "\n";
      }
    }
    // Back on the first machine after a full round.
    if (machines > 1) {
      ASSERT_EQ(report->MachineStep(1), 1);
      EXPECT_EQ(report->machineIndex, 0);
    }
    if (!folder || !*folder) continue;
    std::ifstream in("database\\routes.db.report", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(std::string(folder) + "\\report-" + c.letters, std::ios::binary) << file;
    std::ofstream(std::string(folder) + "\\cells-" + c.letters, std::ios::binary) << cells;
  }
}

}  // namespace
