// The report screens: the report dialog with its option table, the report window that pages through
// the machines of the report file, its printout, and the clipboard export.
//
//   CUIRVXMeaReport         the option table (9 rows): the filters, the value kinds of seven measurement
//                           types, the export range; a click on a value cell opens its check-box dialog
//                           (CUIRVXMeaReportOption, CUIRVXMeaValueUniform), the range is typed.
//   CUIRVXMeaReportDialog   the table above "Report", "Export" and "End". Both outputs take the node and
//                           the database of the options, stored when the dialog opened: the dialog
//                           holds the main window disabled, so the tree cannot change under it.
//   CUIReport               the report window: location, date, machine "( i / n )" and the machine's
//                           rows (CUIMachineReportTable), one machine at a time; its bar (CUIReportMenu)
//                           pages with wrap-around and prints through CUIReportPrint.
//
// The window keeps the current machine's rows in memory from one machine change to the next
// (CReportMachineRows): drawing and printing read the report file once per machine.
//
// Every failure the user can act on is said in the information dialog: a report that could not be
// written, a report or export without data ("No data with specified criteria!"), a printer that could
// not be opened (a cancelled print dialog stays silent), a page that takes no row and a print job that
// failed. Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/files/reportread.h"
#include "screens/reports/reportpage.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/tables/dialogdata.h"
#include "toolkit/tables/tablewin.h"
#include "toolkit/window/canvas.h"

class CUIBenchApp;
class CUIReport;

// The measurement type codes of the option table's value rows 1 to 7.
extern const int32_t g_ReportTypeRows[7];

// The filters as check boxes ("Non-empty", "Warnings", "Alarms", "From selected date"); a click
// changes the options at once.
class CUIRVXMeaReportOption : public CUIBitsTable {
 public:
  CUIRVXMeaReportOption(CRVXMeaReport* reportOptions, CWin* parentWin);
  int32_t BitTextGet(uint32_t index, CStr& text) override;
  // The base's toggle, then the option table is redrawn.
  int32_t ActionNotify(structAction* record) override;

  CRVXMeaReport* options;
  CUIWin* table = nullptr;  // redrawn after every change; not owned
};

// The value kinds one measurement type offers (ReportValueMask), one check box each.
class CUIRVXMeaValueUniform : public CUIButtonsMatrix {
 public:
  CUIRVXMeaValueUniform(CRVXMeaReport* reportOptions, CWin* parentWin, int32_t typeCode);
  // Shows another type of the same mask: 1; -1 another mask; 0 a code above 17.
  int32_t TypeSet(int32_t typeCode);
  uint32_t ItemCountGet() override;
  CUIWin* ItemCreate(uint32_t index) override;
  // The caption of value kind v (the index-th set bit of the mask) and its state.
  int32_t ItemUpdate(uint32_t index) override;
  // A click on a box toggles its value kind and shows the new state; the option table is redrawn.
  int32_t ActionNotify(structAction* record) override;
  // The value kind of item index; -1 outside.
  int32_t KindOf(uint32_t index) const;

  CRVXMeaReport* options;
  int32_t type;
  int32_t mask;
  CUIWin* table = nullptr;  // not owned
};

// The option table of the report dialog.
class CUIRVXMeaReport : public CUIDialogData {
 public:
  CUIRVXMeaReport(CRVXMeaReport* reportOptions, CWin* parentWin);
  ~CUIRVXMeaReport() override;
  int32_t CellDraw(structCellDraw* draw) override;
  // Column 0 70 mm, column 1 100 mm; rows 5.2 mm.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // Only the value column is edited.
  int32_t CellEditableTest(structHit* hit) override;
  // A click on rows 0 to 7 of the value column opens the row's check-box dialog; row 8 is edited as
  // text (the base).
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  // Row 8: an edit field with the range text, read back with ReportDateRangeParse.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  int32_t CellEditorFill(structEditor* request) override;
  int32_t CellEditorRead(structEditor* request) override;
  // The text of the value cell of a row (0 to 8) into text (emptied first).
  void ValueTextGet(int32_t row, CStr& text) const;
  // Opens the check-box dialog of row 0 to 7 (made on first use). 1; 0 a row without one.
  [[nodiscard]] int32_t OptionDialogOpen(int32_t row);

  CRVXMeaReport* options;
  std::unique_ptr<CUIRVXMeaReportOption> filterDialog;     // made on first use
  std::unique_ptr<CUIRVXMeaValueUniform> valueDialogs[3];  // one per mask (7, 10, 16), made on first use
  CUIWinEdit* rangeEdit = nullptr;                         // the open editor, owned by the table
};

// The report dialog.
class CUIRVXMeaReportDialog : public CUIButtonsCommon {
 public:
  CUIRVXMeaReportDialog(CUIBenchApp* app, CRVXMeaReport* reportOptions);
  ~CUIRVXMeaReportDialog() override;
  // Opens the dialog on the node selected in the measurement tree (its key and record go into the
  // options). 1; 0 without a selected node or when the dialog could not be opened.
  [[nodiscard]] static int32_t Open(CUIBenchApp* app);
  // The dialog and its options (null before the first Open and after Release).
  static CUIRVXMeaReportDialog* Get();
  static void Release();

  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIBenchApp* application;
  CRVXMeaReport* options;  // not owned
  CUIRVXMeaReport*
      table;  // the content window (owned as the dialog's content); null when it could not be made
  uint16_t database = 0;
  std::unique_ptr<CUIReport> report;  // made at the first "Report"
  int32_t lastResult = 0;             // of the last "Report" or "Export"
};

// The rows of the report window's current machine.
class CUIMachineReportTable : public CUIWinTable {
 public:
  CUIMachineReportTable(CUIReport* reportWindow, CWin* parentWin);
  int32_t WindowCreate() override;
  int32_t CellDraw(structCellDraw* draw) override;
  // The base width (10000, or 9200 tenths of a millimetre while printing) divided per column.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // 5.2 mm rows, 3.5 mm while printing.
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  // The text of a cell (row 0 the header) into text (emptied first).
  void CellTextGet(int32_t row, int32_t column, CStr& text) const;

  CUIReport* report;
  int32_t printSizes = 0;  // 1 while printing
};

// The report window's bar: print, previous and next machine.
class CUIReportMenu : public CUIWinToolbar {
 public:
  enum enumReportButton : int32_t { eReportPrint = 1, eReportPrevious = 8, eReportNext = 9 };
  CUIReportMenu(CUIReport* reportWindow, CWin* parentWin);
  int32_t WindowCreate() override;
  int32_t ActionItemClicked(structActionItem* record) override;
  // Runs the button's command. 1 done; 0 nothing.
  int32_t CommandRun(int32_t id);

  CUIReport* report;
};

// The dialog before printing: the comment and "Print".
class CUIReportPrint : public CUIPrintDialog {
 public:
  explicit CUIReportPrint(CWin* parentWin);
  // Opens the dialog (comment emptied) for the window. 1; 0 without one, without the dialog's field or
  // when it could not be opened.
  [[nodiscard]] int32_t PrintOpen(CUIReport* reportWindow);
  // "Print" prints the report with the comment; every button closes the dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIReport* report = nullptr;
  int32_t lastResult = 0;
};

// Results of CUIReport::Print.
enum enumReportPrint : int32_t {
  eReportPrinted = 1,
  eReportPrintCancelled = 0,    // the print dialog was cancelled (nothing said)
  eReportPrintNoReport = -1,    // no options or machines
  eReportPrintNoPrinter = -2,   // the printer could not be opened (said)
  eReportPrintNoRoom = -3,      // a page takes no row (said; the job ends)
  eReportPrintPageFailed = -4,  // a page change, the job's end or its fonts and pen failed (said)
  eReportPrintReadFailed = -5,  // a machine could not be read (said; the job ends)
};

class CUIReport : public CUIButtonsMatrix {
 public:
  CUIReport(CUIBenchApp* app, CWin* parentWin);
  ~CUIReport() override;

  // Counts the machines of the report of that database; without any says "No data with specified
  // criteria!" and shows nothing (0). Else the first machine is read and the window opens: 1 (0 when
  // it could not).
  [[nodiscard]] int32_t ReportShow(CRVXMeaReport* reportOptions, uint16_t databaseIndex);
  // Reads the machine at the current index: 1; -1 it could not be found or read (no rows).
  int32_t MachineGo();
  // The previous (step -1) or next (+1) machine, wrapping around; all items updated. 1; 0 no machines.
  int32_t MachineStep(int32_t step);
  // Prints every machine with the comment onto the printer (opened here). An enumReportPrint result.
  [[nodiscard]] int32_t Print(const char* comment, CCanvasPrinter& printer);
  // The machine line's text: "Machine : name ( i / n )".
  void MachineLineGet(CStr& text) const;

  uint32_t ItemCountGet() override;
  CUIWin* ItemCreate(uint32_t index) override;
  int32_t ItemUpdate(uint32_t index) override;
  // The items as the matrix places them; the table takes the rest of the window.
  int32_t ChildPlace(structPlace* place) override;

  CUIBenchApp* application;
  uint16_t database = 0;
  CRVXMeaReport* options = nullptr;  // not owned
  int32_t machineCount = 0;
  int32_t machineIndex = 0;
  int32_t machineOrdinal = 0;
  int32_t rowCount = -1;
  CStr machineText{128};
  CReportMachineRows rows;  // the current machine's rows
  CUIReportMenu* menu = nullptr;
  CUIMachineReportTable* table = nullptr;
  std::unique_ptr<CUIReportPrint> printDialog;  // made on first use

 private:
  struct structPrintJob;
  // The parts of Print, each an enumReportPrint result. The head: the page, the fonts and the pen made
  // (eReportPrintPageFailed when one cannot be), the bands measured (eReportPrintNoRoom), the head band
  // and the comment drawn on the first page.
  int32_t PrintHead(structPrintJob& job, const char* comment);
  // The body: every machine's line and table rows, page by page.
  int32_t PrintBody(structPrintJob& job);
  // The foot: the last page's footer (unless the job failed on a page), the job's close, the window's
  // machine read again. The result, eReportPrintPageFailed when the close failed.
  int32_t PrintFoot(structPrintJob& job, int32_t result, int32_t savedIndex);
  // The page's footer, a new page, the continuation page's footer band.
  int32_t PrintPageNew(structPrintJob& job);
  // Prints the page's footer: the title block centred, the page number on the right.
  void FooterDraw(structPrintJob& job);
};

// Writes the report file of the options' node (Part of the report dialog's "Report"): progress,
// ReportExport, a message for every failure. ReportExport's result (0 also for a missing database).
[[nodiscard]] int32_t ReportFileCreate(CUIBenchApp* app, uint16_t database, CRVXMeaReport* options,
                                       CUIWin* parent);

// Results of ReportToClipboard.
enum enumReportClipboard : int32_t {
  eClipboardExported = 1,     // the user has been told the outcome
  eClipboardNoOptions = -1,   // (said)
  eClipboardNoDatabase = -2,  // (said)
  eClipboardNotOpen = -3,     // the database is not open (said)
  eClipboardWalkFailed = -4,  // the walk over the node failed (said)
};
// Puts the export text of the options' node on the clipboard and says how many lines went there (or
// that there were none, or that the clipboard refused). An enumReportClipboard result.
[[nodiscard]] int32_t ReportToClipboard(CUIBenchApp* app, uint16_t database, CRVXMeaReport* options,
                                        CUIWin* parent);
