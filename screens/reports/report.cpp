/*
 * Takes the node selected in the measurement tree through a report: an option dialog sets filters,
 * values and date range, then the report goes to a file or to the clipboard. After a successful
 * file export a window pages through the file's machine sections and can print them. One options
 * object, owned here, is shared by pointer between the dialogs, the export and the report window,
 * so it has to outlive them. The file must be written before the window counts and reads its
 * sections. On screen and on paper the same table object is used, switched between two sets of
 * sizes.
 */
#include "screens/reports/report.h"

#include <memory>
#include <new>
#include <string>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/measurement.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/os/clipboard.h"
#include "foundation/os/monitor.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/reports/reportexport.h"
#include "screens/trees/meadata.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/units.h"

// Measurement type codes in the order of the option table: table row r from 1 to 7 shows entry r -
// 1, so row 4 stands for type 12.
const int32_t g_ReportTypeRows[7] = {0, 1, 2, 12, 11, 13, 5};

namespace {

// Row 0 holds the filters, rows 1 to 7 the measurement types and row 8 the date range; the row
// tests below rely on this layout.
constexpr int32_t kOptionRows = 9;
constexpr int32_t kRangeRow = 8;
constexpr int32_t kCaptionTenthsMm = 700;
constexpr int32_t kValueTenthsMm = 1000;
constexpr int32_t kRangeTextMax = 31;

constexpr int32_t kReportColumns = 10;
// A column's width is the base divided by its divisor, so the base is not the width of the table.
// The first column gets 10000 / 25 = 400 tenths, 40 mm, on the screen and 9200 / 25 = 368 in
// print; all ten together make 2292 and 2106 tenths.
constexpr int32_t kBaseTenthsMm = 10000;
constexpr int32_t kPrintBaseTenthsMm = 9200;
constexpr int32_t kPrintRowTenthsMm = 35;
// "Last but one" takes the divisor of the detector column: 238 (219 printed) holds its header in the
// cell font, where 204 (187) cut it at both ends.
constexpr int32_t kColumnDivisors[kReportColumns] = {25, 25, 42, 49, 42, 49, 49, 100, 49, 100};
// In column order, which CellTextGet follows as well: a column moved here has to move there and in
// the divisors.
constexpr int32_t kHeaderTexts[kReportColumns] = {
    eTextPointName, eTextMeasurementType, eTextDetector, eTextFirst, eTextLastButOne,
    eTextLast,      eTextWarning,         eTextPercent,  eTextAlarm, eTextPercent};
constexpr int32_t kReportCellTenthsMm = 37;
constexpr int32_t kCellFlags = eTextHCentre | eTextVCentre | eTextClip;

// Print sizes in tenths of a millimetre.
constexpr int32_t kTitleFontTenthsMm = 40;
constexpr int32_t kTextFontTenthsMm = 34;
constexpr int32_t kFooterFontTenthsMm = 20;
constexpr int32_t kCaptionBoxTenthsMm = 300;
const char kForText[] = "For Sonvek KR480";

const char kNoPrinterText[] = "The printer could not be opened: nothing was printed.";
const char kNoRoomText[] =
    "The printable area of the page is too small for one row of the report: the printing was stopped.";
const char kJobFailedText[] = "The printer failed while the report was printed: the print job was cancelled.";
const char kReadFailedText[] = "The report file could not be read: the printing was stopped.";
const char kNotOpenText[] = "The database is not open.";

// Without an application there is nobody to show the message, and it is dropped.
void Say(CUIBenchApp* app, CUIWin* parent, const char* text) {
  if (app) app->InformationShowTrimmed(parent, text, eOpenContent);
}

int32_t Tenths(int32_t tenths, const structAxis& axis, int32_t u) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

// Cut towards zero, with 254 tenths of a millimetre to the inch: 40 tenths at 600 dpi give 94
// pixels. The direction matters because a printer may have different resolutions across and down.
int32_t Pixels(const CCanvas& canvas, int32_t tenths, bool vertical) {
  const int32_t dpi = vertical ? canvas.heightAxis.dpi : canvas.widthAxis.dpi;
  return dpi > 0 ? tenths * dpi / 254 : 0;
}

// The writer's failures as the user reads them.
const CRuleReport::structRule kReportRules[] = {
    {CRuleReport::eRuleHeading, 0, ""},
    {CRuleReport::eRuleEqual, eExportNotFound, "The selected node was not found in the database."},
    {CRuleReport::eRuleEqual, eExportFailed, "The report file could not be written."},
    {CRuleReport::eRuleEqual, eExportTooShallow, "The selected node holds no measurement types to report."},
    {CRuleReport::eRuleEqual, eExportRetryFailed, "The report of the selected point could not be written."},
    {CRuleReport::eRuleEqual, eExportRemoved, "The selected node is removed."},
    {CRuleReport::eRuleEnd, 0, nullptr},
};

// Declared before the dialog, which keeps a plain pointer to it: at the program's end the dialog
// is destroyed first. Release keeps the same order by hand.
std::unique_ptr<CRVXMeaReport> g_ReportOptions;
std::unique_ptr<CUIRVXMeaReportDialog> g_ReportDialog;

// Draws the text into the box, framed on all four sides, centred (or with the flags) and clipped.
void BoxDraw(CCanvas& canvas, CUIFont& font, CUIPen& pen, const CIntRect& box, const char* text,
             int32_t flags = kCellFlags) {
  // The frame is drawn in any case; a null or empty text gives an empty box, which PrintHead uses
  // to frame the comment.
  if (text && *text) font.TextDraw(&canvas, box, flags, text, -1, nullptr);
  pen.FrameDraw(&canvas, box.left, box.top, box.right, box.bottom,
                eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit);
}

}  // namespace

// --- The check-box dialogs ---

CUIRVXMeaReportOption::CUIRVXMeaReportOption(CRVXMeaReport* reportOptions, CWin* parentWin)
    : CUIBitsTable(parentWin, 1u << eEnd), options(reportOptions) {
  // Points straight into the shared options, not at a copy, so the ticks and the report work on
  // the same bits.
  bits = options ? &options->filters : nullptr;
  TitleSet(AppText(eTextFilters));
}

// Bit n takes the text n rows behind eTextFilterNonEmpty, so those four texts have to stay
// together and in the order of the bits. Index 4 and above give 0.
int32_t CUIRVXMeaReportOption::BitTextGet(uint32_t index, CStr& text) {
  if (index >= 4) return 0;
  text.TextSet(AppText(eTextFilterNonEmpty + static_cast<int32_t>(index)));
  return 1;
}

int32_t CUIRVXMeaReportOption::ActionNotify(structAction* record) {
  const int32_t r = CUIBitsTable::ActionNotify(record);
  // The option table's filter row shows these bits as text and would otherwise keep the old one.
  if (table) table->RectInvalidate(nullptr, 0);
  return r;
}

// The mask says which value kinds the type offers, one bit each, and is fixed for the life of the
// dialog because the number of check boxes depends on it.
CUIRVXMeaValueUniform::CUIRVXMeaValueUniform(CRVXMeaReport* reportOptions, CWin* parentWin, int32_t typeCode)
    : CUIButtonsMatrix(parentWin, 1u << eEnd),
      options(reportOptions),
      type(typeCode),
      mask(ReportValueMask(typeCode)) {
  TitleSet(MeaTypeName(typeCode));
}

// Turns the dialog to another type with the same mask, so that the boxes already made still fit. A
// code outside the type table gives 0, a type with another mask -1; in both cases nothing changes.
// The ticks follow when ItemUpdate runs.
int32_t CUIRVXMeaValueUniform::TypeSet(int32_t typeCode) {
  if (typeCode < 0 || typeCode >= kMeaTypeCount) return 0;
  if (ReportValueMask(typeCode) != mask) return -1;
  type = typeCode;
  TitleSet(MeaTypeName(typeCode));
  return 1;
}

// Translates a box number into a value kind by counting the set bits of the mask from below. With
// mask 10, bits 1 and 3, box 0 is kind 1, box 1 is kind 3, and box 2 gives -1.
int32_t CUIRVXMeaValueUniform::KindOf(uint32_t index) const {
  uint32_t n = 0;
  for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
    if (!(mask & (1 << v))) continue;
    if (n++ == index) return v;
  }
  return -1;
}

// The number of set bits, so that each box below this count has a kind in KindOf: mask 7 gives
// three boxes, mask 16 one.
uint32_t CUIRVXMeaValueUniform::ItemCountGet() {
  uint32_t n = 0;
  for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) n += (mask >> v) & 1;
  return n;
}

CUIWin* CUIRVXMeaValueUniform::ItemCreate(uint32_t) {
  CUIWinCheckbox* box = new (std::nothrow) CUIWinCheckbox(this);
  if (box) box->StateSet(eStateAutoHeight);
  return box;
}

int32_t CUIRVXMeaValueUniform::ItemUpdate(uint32_t index) {
  const int32_t v = KindOf(index);
  if (!items || index >= itemCount || !items[index] || v < 0) return -1;
  CUIWinCheckbox* box = static_cast<CUIWinCheckbox*>(items[index].get());
  box->title.TextSet(ValueKindName(v));
  // Before the control exists, the title is only stored.
  if (box->OSWindowHas()) box->TitleUpdate();
  box->CheckSet(ReportValueSelected(type, v, options) == 1);
  return 1;
}

int32_t CUIRVXMeaValueUniform::ActionNotify(structAction* record) {
  if (!record || !record->source) return 0;
  uint32_t index = 0;
  // A source that is not one of the boxes, such as the End button, is handled by the base.
  if (ItemIndexGet(record->source, &index) < 1) return CUIDialogButtons::ActionNotify(record);
  if (record->code != eActionCheckbox) return 0;
  const int32_t v = KindOf(index);
  if (v < 0) return 0;
  ReportValueToggle(type, v, options);
  // The tick is read back from the options after the toggle, so the box shows what the report will
  // use and not merely what the click did to the control.
  static_cast<CUIWinCheckbox*>(items[index].get())->CheckSet(ReportValueSelected(type, v, options) == 1);
  if (table) table->RectInvalidate(nullptr, 0);
  return 1;
}

// --- The option table ---

CUIRVXMeaReport::CUIRVXMeaReport(CRVXMeaReport* reportOptions, CWin* parentWin)
    : CUIDialogData(parentWin), options(reportOptions) {
  RowCountSet(kOptionRows);
  ColumnCountSet(2);
}

// The option dialogs point back to this table to repaint it, so they go while it still stands.
CUIRVXMeaReport::~CUIRVXMeaReport() {
  filterDialog.reset();
  for (std::unique_ptr<CUIRVXMeaValueUniform>& dialog : valueDialogs) dialog.reset();
}

void CUIRVXMeaReport::ValueTextGet(int32_t row, CStr& text) const {
  text.TextSet("");
  if (row == 0) {
    ReportFiltersText(options, text);
  } else if (row >= 1 && row <= 7) {
    ReportValuesText(g_ReportTypeRows[row - 1], options, text);
  } else if (row == kRangeRow) {
    ReportDateRangeText(options, text);
  }
}

int32_t CUIRVXMeaReport::CellDraw(structCellDraw* draw) {
  if (!draw) return 0;
  if (draw->column == 0) {
    const char* caption = draw->row == 0                     ? AppText(eTextFilters)
                          : draw->row == kRangeRow           ? AppText(eTextExportRange)
                          : draw->row >= 1 && draw->row <= 7 ? MeaTypeName(g_ReportTypeRows[draw->row - 1])
                                                             : "";
    return PropertyCellDraw(draw, caption, kPropertyCaptionFlags);
  }
  CStr text;
  ValueTextGet(draw->row, text);
  return PropertyCellDraw(draw, text.text, kPropertyValueFlags);
}

int32_t CUIRVXMeaReport::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return Tenths(column == 0 ? kCaptionTenthsMm : kValueTenthsMm, axis, u);
}

// Captions are never editable; for the value column the base decides.
int32_t CUIRVXMeaReport::CellEditableTest(structHit* hit) {
  if (!hit || hit->column != 1) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

// Rows 0 to 7 open a dialog when the left button is released over their value. The date range in
// row 8 goes on to the base and is edited in the cell through the CellEditor methods.
int32_t CUIRVXMeaReport::ActionCellClicked(int32_t event, structHit* hit) {
  if (hit && hit->column == 1 && hit->row >= 0 && hit->row < kRangeRow && event == eMouseLeftUp)
    return OptionDialogOpen(hit->row);
  return CUIDialogData::ActionCellClicked(event, hit);
}

// Opens the dialog that belongs to the row, making it at its first use and keeping it afterwards.
// Gives 0 when the row has no dialog, when it could not be made or when it did not open.
int32_t CUIRVXMeaReport::OptionDialogOpen(int32_t row) {
  CWin* dialogParent = parent;
  CUIButtonsSet* dialog = nullptr;
  if (row == 0) {
    if (!filterDialog) filterDialog.reset(new (std::nothrow) CUIRVXMeaReportOption(options, dialogParent));
    if (filterDialog) filterDialog->table = this;
    dialog = filterDialog.get();
  } else if (row >= 1 && row <= 7) {
    const int32_t type = g_ReportTypeRows[row - 1];
    const int32_t mask = ReportValueMask(type);
    // Types with equal masks share one dialog, since they need the same boxes: masks 7, 10 and 16
    // have slots 0, 1 and 2. A type with any other mask opens nothing until it gets a slot of its
    // own here and in valueDialogs.
    const int32_t slot = mask == 7 ? 0 : mask == 10 ? 1 : mask == 16 ? 2 : -1;
    if (slot < 0) return 0;
    std::unique_ptr<CUIRVXMeaValueUniform>& held = valueDialogs[slot];
    if (!held) held.reset(new (std::nothrow) CUIRVXMeaValueUniform(options, dialogParent, type));
    // A kept dialog may still stand on the type of another row, so it is turned to this one before
    // it opens.
    if (!held || held->TypeSet(type) < 1) return 0;
    held->table = this;
    dialog = held.get();
  }
  if (!dialog) return 0;
  return dialog->DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

// Only the date range cell has an editor. The pointer is remembered so that CellEditorFill and
// CellEditorRead can tell their own edit field from any other request.
int32_t CUIRVXMeaReport::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->row != kRangeRow || request->column != 1) return 0;
  rangeEdit = new (std::nothrow) CUIWinEdit(this);
  request->editor = rangeEdit;
  return rangeEdit ? 1 : 0;
}

int32_t CUIRVXMeaReport::CellEditorFill(structEditor* request) {
  if (!request || request->editor != rangeEdit || !rangeEdit) return 0;
  CStr text;
  ReportDateRangeText(options, text);
  return rangeEdit->TextWrite(text.text, kRangeTextMax);
}

// The way back from CellEditorFill: the typed text is parsed into the shared options, from which
// ValueTextGet builds the cell's text again.
int32_t CUIRVXMeaReport::CellEditorRead(structEditor* request) {
  if (!request || request->editor != rangeEdit || !rangeEdit) return 0;
  CStr typed;
  if (rangeEdit->TextFromControl(&typed) < 1) return 0;
  ReportDateRangeParse(options, typed.text);
  return 1;
}

// --- The report dialog ---

CUIRVXMeaReportDialog::CUIRVXMeaReportDialog(CUIBenchApp* app, CRVXMeaReport* reportOptions)
    : CUIButtonsCommon(app, (1u << eReport) | (1u << eExport) | (1u << eEnd)),
      application(app),
      options(reportOptions) {
  table = new (std::nothrow) CUIRVXMeaReport(reportOptions, this);
  // The content member owns the table; the table member is a plain pointer to the same object. It
  // is null when the allocation failed, and Open then drops the dialog.
  content.reset(table);
  TitleSet(AppText(eTextReport));
}

CUIRVXMeaReportDialog::~CUIRVXMeaReportDialog() {
  // The report window was made with this dialog as its parent and goes before it.
  report.reset();
}

CUIRVXMeaReportDialog* CUIRVXMeaReportDialog::Get() {
  return g_ReportDialog.get();
}

// The dialog first: it and its windows still point to the options.
void CUIRVXMeaReportDialog::Release() {
  g_ReportDialog.reset();
  g_ReportOptions.reset();
}

// Prepares the one dialog for the node selected now and opens it. Gives 0 without a tree, a
// selected node or memory. The options stay between two openings, so filters and date range are
// found as they were left; only the node is replaced.
int32_t CUIRVXMeaReportDialog::Open(CUIBenchApp* app) {
  CUIMeaData* tree = app ? app->MeaTreeGet() : nullptr;
  if (!tree) return 0;
  CRecordLocation location;
  const structNodeKey* key = tree->NodeSelectedGet(&location, nullptr);
  if (!key) return 0;
  if (!g_ReportOptions) g_ReportOptions.reset(new (std::nothrow) CRVXMeaReport());
  if (!g_ReportOptions) return 0;
  // The dialog is bound to its application for life; for another one it has to be made anew.
  if (g_ReportDialog && g_ReportDialog->application != app) g_ReportDialog.reset();
  if (!g_ReportDialog)
    g_ReportDialog.reset(new (std::nothrow) CUIRVXMeaReportDialog(app, g_ReportOptions.get()));
  // A dialog without its table is of no use and is not kept, so the next call tries again.
  if (!g_ReportDialog || !g_ReportDialog->table) {
    g_ReportDialog.reset();
    return 0;
  }
  CRVXMeaReport* options = g_ReportOptions.get();
  // The key and the location are copied, so the report keeps to this node even if the tree's
  // selection moves later.
  options->nodeKey = {key->database, key->tree, key->recordId};
  options->nodeLocation = location;
  CUIRVXMeaReportDialog* dialog = g_ReportDialog.get();
  dialog->database = key->database;
  dialog->reactivate = tree;
  return dialog->DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

int32_t CUIRVXMeaReportDialog::ActionButtonPressed(enumButton button) {
  if (button == eReport || button == eExport) {
    // Ends a cell edit first, so that a date range still being typed is in the options before the
    // export reads them.
    if (table) table->CellEditEnd(1, 1);
    if (button == eReport) {
      lastResult = ReportFileCreate(application, database, options, this);
      if (lastResult > 0) {
        // Made after the first successful export and then reused; ReportShow resets it for each
        // new report.
        if (!report) report.reset(new (std::nothrow) CUIReport(application, this));
        if (report) (void)report->ReportShow(options, database);  // it says itself when nothing is found
      }
    } else {
      lastResult = ReportToClipboard(application, database, options, this);
    }
    // The tree's database stands on the selected node again.
    if (CUIMeaData* tree = application ? application->MeaTreeGet() : nullptr)
      tree->NodeSelectedGet(nullptr, nullptr);
    return 1;
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// Writes the report file under a progress display and gives the writer's result, above 0 on
// success. A database that cannot be had counts as a node not found, so the user gets the same
// message for both.
int32_t ReportFileCreate(CUIBenchApp* app, uint16_t database, CRVXMeaReport* options, CUIWin* parent) {
  if (!app || !app->root || !options) return eExportNotFound;
  structProgressHolder progress;
  ApplicationProgressTextSet(&progress, app, parent, AppText(eTextCreatingReport));
  CRVXDbMea* db = app->root->DatabaseGet(database);
  const int32_t r = db ? ReportExport(*db, options->nodeKey.recordId, options) : eExportNotFound;
  // Ended before the log is shown, so that the message does not stand behind a running progress
  // display.
  ApplicationProgressEnd(&progress);
  if (r < 1) {
    CMessageLog log(kReportRules, static_cast<int8_t>(r), app);
    log.LogShow();
  }
  return r;
}

// Exports the same node as text to the clipboard and tells the user how it went. The checks run
// from the options to the database to its open file, and each failure has its own result, though
// the first three share one message.
int32_t ReportToClipboard(CUIBenchApp* app, uint16_t database, CRVXMeaReport* options, CUIWin* parent) {
  if (!app) return eClipboardNoOptions;
  structProgressHolder progress;
  ApplicationProgressTextSet(&progress, app, parent, AppText(eTextExportingToClipboard));
  CRVXDbMea* db = options && app->root ? app->root->DatabaseGet(database) : nullptr;
  int32_t result = eClipboardExported;
  std::string text;
  int32_t lines = 0, walk = 0;
  if (!options) {
    result = eClipboardNoOptions;
  } else if (!db) {
    result = eClipboardNoDatabase;
  } else if (!db->file) {
    result = eClipboardNotOpen;
  } else {
    const int32_t r = ReportExportText(*db, options->nodeKey.recordId, options, text, &lines, &walk);
    // Both failures count as a failed walk through the database. The number shown with the message
    // is the walk's own code if the walk failed, and the export's result if a location could not
    // be read.
    if (r == eExportTextWalkFailed || r == eExportTextLocationRead) result = eClipboardWalkFailed;
    if (result < 0) walk = r == eExportTextWalkFailed ? walk : r;
  }
  ApplicationProgressEnd(&progress);
  CStr message;
  // The order decides the message: a database not open, a failed walk with nothing found, no
  // matching data, a refused clipboard, and last the number of lines. A walk that fails after 12
  // lines therefore still puts those 12 on the clipboard, and the message names both the lines and
  // the failure.
  if (result == eClipboardNoOptions || result == eClipboardNoDatabase || result == eClipboardNotOpen) {
    message.TextSet(kNotOpenText);
  } else if (result == eClipboardWalkFailed && lines < 1) {
    message.FormatAppendGrow(64, AppText(eTextDatabaseScanFail), static_cast<long>(walk));
  } else if (lines < 1) {
    message.TextSet(AppText(eTextNoDataWithCriteria));
  } else if (TextToClipboard(text.c_str()) != eClipboardDone) {
    message.TextSet(AppText(eTextClipboardRefused));
  } else {
    message.FormatAppendGrow(64, AppText(eTextExportedLines), lines);
    // The lines before a failed walk are exported: the failure is said as well.
    if (result == eClipboardWalkFailed) {
      message.TextAppend("\n\n", 64);
      CStr failed;
      failed.FormatAppendGrow(64, AppText(eTextDatabaseScanFail), static_cast<long>(walk));
      message.TextAppend(failed.text, 64);
    }
  }
  Say(app, parent, message.text);
  return result;
}

// --- The machine table ---

CUIMachineReportTable::CUIMachineReportTable(CUIReport* reportWindow, CWin* parentWin)
    : CUIWinTable(parentWin), report(reportWindow) {
  // The report window gives the table its place in ChildPlace, so it must not size itself to its
  // content; rows and columns that do not fit are reached by scrolling.
  StateClear(eStateAutoWidth | eStateAutoHeight);
  StateSet(eStateHScroll | eStateVScroll);
  headerRows = 1;
  ColumnCountSet(kReportColumns);
  // Just the header row until a machine has been read.
  RowCountSet(1);
  // The rows from the top left, whatever room is left below and beside them.
  StyleClear(eGridAlignMask);
  StyleSet(eGridAlignLeft | eGridAlignTop);
}

int32_t CUIMachineReportTable::WindowCreate() {
  ColumnCountSet(kReportColumns);
  headerRows = 1;
  return CUIWinTable::WindowCreate();
}

// The division is made in tenths of a millimetre before the conversion, so a column has the same
// nominal width in any unit. Print sets printSizes while it runs, and PrintFoot takes it back.
int32_t CUIMachineReportTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  if (column < 0 || column >= kReportColumns) return 0;
  const int32_t base = printSizes ? kPrintBaseTenthsMm : kBaseTenthsMm;
  return Tenths(base / kColumnDivisors[column], axis, u);
}

int32_t CUIMachineReportTable::RowSizeGet(int32_t, int32_t u, const structAxis& axis) {
  return Tenths(printSizes ? kPrintRowTenthsMm : kTableRowHeightDefault, axis, u);
}

// Table row 0 is the header, so table row n shows report row n - 1. A row the report does not have
// and a column outside the ten leave the text empty.
void CUIMachineReportTable::CellTextGet(int32_t row, int32_t column, CStr& text) const {
  text.TextSet("");
  if (column < 0 || column >= kReportColumns) return;
  if (row == 0) {
    text.TextSet(AppText(kHeaderTexts[column]));
    return;
  }
  const structReportRow* r = report ? report->rows.RowGet(row - 1) : nullptr;
  if (!r) return;
  if (column == 0) {
    text.TextSet(r->point.c_str());
  } else if (column == 1) {
    text.TextSet(r->type.c_str());
  } else if (column == 2) {
    text.TextSet(r->parameter.c_str());
    // The unit stands only behind a parameter: one named "X" in mm gives "X [mm]", while a blank
    // one stays without empty brackets.
    if (!TextIsBlank(r->parameter.c_str())) {
      text.TextAppend(" [", 64);
      text.TextAppend(r->unit.c_str(), 64);
      text.TextAppend("]", 64);
    }
  } else {
    // Columns 3 to 9: the values and levels with 3 decimals, the percentages with 1.
    const double numbers[7] = {r->first,
                               r->previous,
                               r->last,
                               r->warning,
                               PercentGet(r->last, r->warning),
                               r->alarm,
                               PercentGet(r->last, r->alarm)};
    char number[64];
    // Column 3 is entry 0 of the list, so column 7, the last value as a percentage of the warning
    // level, is entry 4.
    NumberFormat(number, sizeof number, numbers[column - 3], -1, column == 7 || column == 9 ? 1 : 3, " ");
    text.TextSet(number);
  }
}

// Draws the cell in its own colours and the report's font; without either it draws nothing and
// gives 0. The background has to be filled before the text, which it would cover.
int32_t CUIMachineReportTable::CellDraw(structCellDraw* draw) {
  if (!draw || !draw->canvas || !draw->cell) return 0;
  CCanvas* canvas = draw->canvas;
  structCellColors* cellColors = CellDataGet(askingPart, draw->row, draw->column, canvas);
  CUIFont* cellFont = CellFontGet(canvas, kReportCellTenthsMm);
  if (!cellColors || !cellFont) return 0;
  // ePaletteCount stands for no colour of its own: the background is then left as it is, and the
  // text keeps the canvas's foreground.
  if (cellColors->background != ePaletteCount)
    draw->cell->AreaFill(canvas, PaletteColorPtrGet(cellColors->background));
  if (cellColors->text != ePaletteCount) PaletteColorGet(cellColors->text, canvas->foreground);
  CStr text;
  CellTextGet(draw->row, draw->column, text);
  if (text.text && *text.text) cellFont->TextDraw(canvas, *draw->cell, kCellFlags, text.text, -1, nullptr);
  return 1;
}

// --- The report window's bar ---

CUIReportMenu::CUIReportMenu(CUIReport* reportWindow, CWin* parentWin)
    : CUIWinToolbar(parentWin), report(reportWindow) {
  StateSet(eStateAutoHeight);
}

int32_t CUIReportMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() < 1) return 0;
  // The bar is filled once; a window created again finds its buttons already there.
  if (buttonCount > 0) return 1;
  struct structLook {
    int32_t id;
    const char* picture;
    int32_t hint;
  };
  // A button is inserted at its id less one, and ActionItemClicked adds the one again. The ids,
  // the order here and the cases of CommandRun have to be changed together.
  const structLook looks[] = {{eReportPrint, "Print", eTextPrintMeasurements},
                              {0, nullptr, 0},
                              {eReportPrevious, "ArrowEmptyUp", eTextPreviousParameter},
                              {eReportNext, "ArrowEmptyDown", eTextNextParameter}};
  for (const structLook& look : looks) {
    // A button or separator the bar refuses is left out; the others keep their ids.
    if (!look.picture) {
      (void)SeparatorAdd();
    } else {
      const std::string picture = std::string("Resources\\16x15-16\\") + look.picture + ".bmp";
      const std::string mask = std::string("Resources\\16x15-16\\Mask\\") + look.picture + ".bmp";
      (void)ButtonInsert(look.id - 1, ButtonAdd(picture.c_str(), mask.c_str()), nullptr, AppText(look.hint),
                         0);
    }
    ++buttonCount;
  }
  return 1;
}

int32_t CUIReportMenu::ActionItemClicked(structActionItem* record) {
  return record ? CommandRun(record->index + 1) : 0;
}

int32_t CUIReportMenu::CommandRun(int32_t id) {
  if (!report || !report->table) return 0;
  switch (id) {
    case eReportPrint:
      // The print dialog is made at the first print and then kept by the report window.
      if (!report->printDialog) report->printDialog = DialogEditMake<CUIReportPrint>(report->application);
      return report->printDialog ? report->printDialog->PrintOpen(report) : 0;
    case eReportPrevious:
      return report->MachineStep(-1);
    case eReportNext:
      return report->MachineStep(1);
    default:
      return 0;
  }
}

// --- The print dialog ---

CUIReportPrint::CUIReportPrint(CWin* parentWin) : CUIPrintDialog(parentWin) {}

// The dialog is used again for later prints, so the report is set anew and the comment of the last
// print is emptied.
int32_t CUIReportPrint::PrintOpen(CUIReport* reportWindow) {
  if (!reportWindow || !edit) return 0;
  report = reportWindow;
  TitleSet(AppText(eTextPrintMeasurements));
  edit->TextSet("");
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

// Prints first and then passes the button to the base like any other. The printer object lives for
// this one print only, and a comment that cannot be read is printed as none.
int32_t CUIReportPrint::ActionButtonPressed(enumButton button) {
  if (button == ePrint && report && report->options && edit) {
    CStr comment;
    if (edit->TextFromControl(&comment) < 1) comment.TextSet("");
    CCanvasPrinter printer;
    lastResult = report->Print(comment.text, printer);
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The report window ---

CUIReport::CUIReport(CUIBenchApp* app, CWin* parentWin)
    : CUIButtonsMatrix(parentWin, 1u << eEnd), application(app) {
  TitleSet(AppText(eTextReport));
}

// The print dialog keeps a pointer to this window and goes before it.
CUIReport::~CUIReport() {
  printDialog.reset();
}

// The items from top to bottom: 0 the bar, 1 the location, 2 the date, 3 the machine line, 4 the
// table. ItemCreate and ItemUpdate go by these numbers.
uint32_t CUIReport::ItemCountGet() {
  return 5;
}

CUIWin* CUIReport::ItemCreate(uint32_t index) {
  if (index == 0) return menu = new (std::nothrow) CUIReportMenu(this, this);
  if (index == 4) return table = new (std::nothrow) CUIMachineReportTable(this, this);
  // The edit style travels in the upper 32 bits of the argument; without the cast to 64 bits the
  // shift would lose it.
  CUIWinEdit* field = new (std::nothrow) CUIWinEdit(this, static_cast<uint64_t>(eEditReadOnly) << 32);
  if (field) field->StateSet(eStateAutoHeight);
  return field;
}

void CUIReport::MachineLineGet(CStr& text) const {
  text.TextSet(AppText(eTextMachine));
  text.TextAppend(" : ", 64);
  text.TextAppend(machineText.text ? machineText.text : "", 64);
  CStr position;
  // Counted from 1 for the user: index 0 of 3 machines reads " ( 1 / 3 )".
  position.FormatAppendGrow(64, " ( %i / %i )", machineIndex + 1, machineCount);
  text.TextAppend(position.text, 64);
}

// Brings one item up to date with the machine read last, or gives -1 for an item that does not
// exist. The bar shows nothing that changes.
int32_t CUIReport::ItemUpdate(uint32_t index) {
  if (!items || index >= itemCount || !items[index]) return -1;
  if (index == 4) {
    // One row more than the report has, for the header. A rowCount of -1, nothing read, counts as
    // 0 and leaves the header alone.
    table->RowCountSet((rowCount < 0 ? 0 : rowCount) + 1);
    return 1;
  }
  if (index == 0) return 1;
  CStr text;
  if (index == 1) {
    text.TextSet(AppText(eTextLocation));
    text.TextAppend(" : ", 64);
    text.TextAppend(options && options->pathText.text ? options->pathText.text : "", 64);
  } else if (index == 2) {
    ReportDateTextAppend(options, text);
  } else {
    MachineLineGet(text);
  }
  CUIWinEdit* field = static_cast<CUIWinEdit*>(items[index].get());
  field->TextSet(text.text ? text.text : "");
  field->LineBreaksConvert();
  // Without a control the text just waits in the field.
  if (field->OSWindowHas()) field->TextToControl();
  return 1;
}

int32_t CUIReport::ChildPlace(structPlace* place) {
  if (!place || place->child != table || !table) return CUIButtonsMatrix::ChildPlace(place);
  // The table takes what is left above the button row.
  const CIntRect& area = place->parentInner;
  // Leaves room at the bottom for the button row with a gap above and below it.
  place->proposed = CIntRect(area.left, area.top, area.right, area.bottom - kButtonHeight - 2 * gap);
  return 1;
}

// Reads the machine that machineIndex stands for. The index counts the machines the user can page
// to, the ordinal counts the sections in the file, and they differ once "Non-empty" passes
// sections over. If section 1 of four has no rows, index 1 means ordinal 2. Gives 1, or -1 when
// nothing could be read.
int32_t CUIReport::MachineGo() {
  CRVXMain* root = application ? application->root : nullptr;
  // Set before the first return, so a failure on any path leaves the mark for nothing read.
  rowCount = -1;
  if (!root || !options) return -1;
  int32_t ordinal = machineIndex;
  if (options->filters.BitTest(kReportFilterNonEmpty) == 1 &&
      ReportMachineFind(*root, options, database, &ordinal) < 1) {
    ordinal = -1;
  }
  machineOrdinal = ordinal;
  if (ordinal < 0) return -1;
  options->nodeKey.database = database;
  rowCount = ReportMachineRead(*root, options, ordinal, &machineText, &rows);
  // After a failed read no rows may remain that would be shown under the wrong machine.
  if (rowCount < 0) rows.Clear();
  return rowCount >= 0 ? 1 : -1;
}

// Goes one machine on or back, whatever the size of the step, and wraps round: with 3 machines,
// back from index 0 leads to 2 and on from 2 leads to 0. The items are updated even if the read
// fails, and the table then shows only its header.
int32_t CUIReport::MachineStep(int32_t step) {
  if (machineCount < 1) return 0;
  machineIndex += step < 0 ? -1 : 1;
  if (machineIndex < 0) machineIndex = machineCount - 1;
  if (machineIndex >= machineCount) machineIndex = 0;
  MachineGo();
  for (uint32_t i = 0; items && i < itemCount; ++i) ItemUpdate(i);
  if (table) table->RectInvalidate(nullptr, 0);
  return 1;
}

// Starts a new report in this window: takes the options, counts the machines, reads the first one
// and opens. With no machine it says so and opens nothing. The report file must have been written
// before, as ActionButtonPressed does.
int32_t CUIReport::ReportShow(CRVXMeaReport* reportOptions, uint16_t databaseIndex) {
  CRVXMain* root = application ? application->root : nullptr;
  if (!root || !reportOptions) return 0;
  options = reportOptions;
  database = databaseIndex;
  options->nodeKey.database = database;
  // A new report: the rows and section starts of the last one are forgotten.
  rows = CReportMachineRows();
  // Without an ordinal to fill in, the call is used for its count of the machines that pass the
  // filters.
  machineCount = ReportMachineFind(*root, options, database, nullptr);
  if (machineCount < 1) {
    machineCount = 0;
    Say(application, nullptr, AppText(eTextNoDataWithCriteria));
    return 0;
  }
  machineIndex = 0;
  machineOrdinal = 0;
  MachineGo();
  // Three quarters of the monitor, an eighth from its left and top edges: neither centred nor sized to
  // the content.
  if (structMonitor* monitor = static_cast<CUIWin*>(application)->MonitorGet()) {
    const CIntRect& m = monitor->monitorRect;
    const int32_t w = m.Width(), h = m.Height();
    // The right and bottom edges are inclusive, hence the - 1. A monitor of 1920 by 1080 at 0, 0
    // gives 240, 135, 1679, 944, a window of 1440 by 810.
    RectSet(m.left + w / 8, m.top + h / 8, m.left + w / 8 + w - w / 4 - 1, m.top + h / 8 + h - h / 4 - 1);
    StateClear(eStateAlignMask | eStateAutoWidth | eStateAutoHeight);
  }
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

// What the parts of one print share: the printer, its page, the fonts and the pen made for it, the
// bands of the first and of the following pages, and the footer and number of the page being filled.
struct CUIReport::structPrintJob {
  explicit structPrintJob(CCanvasPrinter& target) : printer(target) {}
  CCanvasPrinter& printer;
  CIntRect page;
  CUIFont title;  // measures the head band's line height
  CUIFont font;
  CUIFont footerFont;
  CUIPen pen;
  int32_t lineHeight = 0;
  structReportBands first, next;
  CIntRect footer;
  int32_t pageNumber = 1;
};

// Draws the footer of the page being filled, so it has to run before the printer moves on:
// PrintPageNew calls it for each page it leaves, PrintFoot for the last one. The header text is
// centred and the page number stands at the right of the same band.
void CUIReport::FooterDraw(structPrintJob& job) {
  CStr header;
  if (application && application->root) application->root->HeaderTextBuild(header);
  const CIntRect& band = job.footer;
  if (header.text && *header.text)
    job.footerFont.TextDraw(&job.printer, band, kCellFlags, header.text, -1, nullptr);
  char number[32];
  NumberFormat(number, sizeof number, job.pageNumber, -1, 0, " ");
  job.footerFont.TextDraw(&job.printer, band, eTextRight | eTextVCentre | eTextClip, number, -1, nullptr);
}

// Sets up the job and draws the top of the first page. It has to run before PrintBody, which
// relies on the line height, the bands and the font made here. A result of 0 or less ends the
// print without a body.
int32_t CUIReport::PrintHead(structPrintJob& job, const char* comment) {
  CCanvasPrinter& printer = job.printer;
  // Right and bottom are inclusive: a printable width of 4800 from 0 ends at 4799.
  job.page = CIntRect(printer.printable.left, printer.printable.top,
                      printer.printable.left + printer.printable.width - 1,
                      printer.printable.top + printer.printable.height - 1);
  job.title.SizeSet(Pixels(printer, kTitleFontTenthsMm, true));
  job.font.SizeSet(Pixels(printer, kTextFontTenthsMm, true));
  job.footerFont.SizeSet(Pixels(printer, kFooterFontTenthsMm, true));
  // Without its fonts and its pen the report would come out in the printer's own font and pen, of
  // another size than its bands were measured for: the job fails instead.
  if (job.title.FontCreate() < 1 || job.font.FontCreate() < 1 || job.footerFont.FontCreate() < 1 ||
      job.pen.PenCreate() < 1)
    return eReportPrintPageFailed;
  structTextSize size;
  // An empty path is measured as a blank, so that the line height does not depend on there being a
  // text.
  job.title.TextExtentGet(&printer, options->pathText.TextIsBlank() ? " " : options->pathText.text, &size);
  const int32_t h = job.lineHeight = size.height;
  // The two calls differ in the flag for the first page, the one that carries the head and the
  // comment.
  if (ReportBandsGet(job.page, h, 1, &job.first) < 1 || ReportBandsGet(job.page, h, 0, &job.next) < 1)
    return eReportPrintNoRoom;
  job.footer = job.first.footer;

  // The head band: information, the date; the location.
  CUIFont& font = job.font;
  CUIPen& pen = job.pen;
  const structReportBands& first = job.first;
  const int32_t caption = Pixels(printer, kCaptionBoxTenthsMm, false);
  // The caption and information boxes take 60 percent of the head and the date the rest. With a
  // head from 0 to 4799 the split is at 2879 and the date starts at 2880, so the boxes do not
  // overlap.
  const int32_t split = first.head.left + (first.head.right - first.head.left) * 60 / 100;
  const CIntRect line1(first.head.left, first.head.top, first.head.right, first.head.top + h - 1);
  const CIntRect line2(first.head.left, first.head.top + h, first.head.right, first.head.bottom);
  CStr text;
  text.TextSet(AppText(eTextInformation));
  text.TextAppend(":", 8);
  BoxDraw(printer, font, pen, CIntRect(line1.left, line1.top, line1.left + caption - 1, line1.bottom),
          text.text);
  BoxDraw(printer, font, pen, CIntRect(line1.left + caption, line1.top, split, line1.bottom), kForText);
  text.TextSet("");
  ReportDateTextAppend(options, text);
  BoxDraw(printer, font, pen, CIntRect(split + 1, line1.top, line1.right, line1.bottom), text.text);
  text.TextSet(AppText(eTextLocation));
  text.TextAppend(":", 8);
  BoxDraw(printer, font, pen, CIntRect(line2.left, line2.top, line2.left + caption - 1, line2.bottom),
          text.text);
  text.TextSet(" ");
  text.TextAppend(options->pathText.text ? options->pathText.text : "", 64);
  BoxDraw(printer, font, pen, CIntRect(line2.left + caption, line2.top, line2.right, line2.bottom),
          text.text);
  // The comment from the top left, a blank's width off the frame.
  structTextSize blank;
  font.TextExtentGet(&printer, " ", &blank);
  const CIntRect inner = RectMarginTake(first.comment, blank.width);
  if (comment && *comment && !inner.IsEmpty())
    font.TextDraw(&printer, inner, eTextLeft | eTextTop | eTextClip, comment, -1, nullptr);
  BoxDraw(printer, font, pen, first.comment, nullptr);
  return eReportPrinted;
}

// Finishes the page and starts the next. The footer is drawn while its page is still current; only
// after PageNew succeeded do the band and the number change to those of the new page.
int32_t CUIReport::PrintPageNew(structPrintJob& job) {
  FooterDraw(job);
  if (job.printer.PageNew() < 1) return eReportPrintPageFailed;
  job.footer = job.next.footer;
  ++job.pageNumber;
  return eReportPrinted;
}

// Prints the machine sections one after another. The flow decides what fits on a page and keeps
// the vertical position, the table draws the rows, and a result of 0 or less stops at the first
// failure.
int32_t CUIReport::PrintBody(structPrintJob& job) {
  CRVXMain& root = *application->root;
  CCanvasPrinter& printer = job.printer;
  const CIntRect& page = job.page;
  const int32_t h = job.lineHeight;
  const structAxis& axis = printer.heightAxis;
  // The row heights are asked for in printer pixels and depend on printSizes, which Print has to
  // set first.
  CReportPageFlow flow(h, table->RowSizeGet(0, eUnitPixel, axis), table->RowSizeGet(1, eUnitPixel, axis),
                       job.first.body, job.next.body);
  // The machine sections in file order, each read once (the kept rows remember where they begin);
  // with "Non-empty" those without rows are passed over, as the paging does.
  const bool nonEmpty = options->filters.BitTest(kReportFilterNonEmpty) == 1;
  int32_t ordinal = -1;
  for (int32_t m = 0; m < machineCount; ++m) {
    // machineCount leaves out the sections passed over, so the ordinal runs ahead of m. With
    // sections of 4, 0 and 7 rows and "Non-empty" set, m = 1 reads ordinal 1, finds no rows and
    // goes on to ordinal 2. A negative count ends the loop as well and is caught below.
    do {
      rowCount = ReportMachineRead(root, options, ++ordinal, &machineText, &rows);
    } while (nonEmpty && rowCount == 0);
    if (rowCount < 0) return eReportPrintReadFailed;
    const int32_t total = rowCount;
    table->RowCountSet(total + 1);
    if (flow.MachineBreakNeeded(m)) {
      if (PrintPageNew(job) < 1) return eReportPrintPageFailed;
      flow.PageBreak();
    }
    const int32_t lineTop = flow.LinePlace();
    CStr line;
    line.TextSet(AppText(eTextMachine));
    line.TextAppend(" : ", 8);
    line.TextAppend(machineText.text ? machineText.text : "", 64);
    job.font.TextDraw(&printer, CIntRect(page.left, lineTop, page.right, lineTop + h - 1),
                      eTextLeft | eTextVCentre | eTextClip, line.text, -1, nullptr);
    int32_t done = 0;
    // Splits one machine over as many pages as it needs. With 50 rows and room for 30, the first
    // pass prints table rows 1 to 30 and the second, on a new page, starts at row 31 with the
    // remaining 20.
    for (;;) {
      // Taken before RowsPlace moves flow.top down; the two values bound the area the rows are
      // drawn in.
      const int32_t top = flow.top;
      const int32_t n = flow.RowsPlace(total - done);
      if (n == kReportPageNoRoom) return eReportPrintNoRoom;
      // No rows placed while some remain means that this page has no room left: nothing is drawn
      // and the loop goes on to a new page.
      if (n > 0 || done == total) {
        // Exactly the rows the flow gave: the table may not print more than that.
        table->RowCountSet(1 + done + n);
        const CIntRect area(page.left, top, page.right, flow.top + table->LineWidthGet(eUnitPixel, axis));
        // The table answers with the row after the last one printed: rows 1 to 30 give 31. Any
        // other answer means that not all rows came out, and the printer's context tells a lack of
        // room from a failed job.
        if (n > 0 && table->TablePrintRows(&printer, area, 1 + done) != 1 + done + n)
          return printer.ContextHas() ? eReportPrintNoRoom : eReportPrintPageFailed;
        // The header row alone of a machine without rows.
        if (n == 0 && table->TablePrint(&printer, area) < 1) return eReportPrintPageFailed;
        done += n;
      }
      if (done >= total) break;
      if (PrintPageNew(job) < 1) return eReportPrintPageFailed;
      flow.PageBreak();
    }
  }
  return eReportPrinted;
}

// Ends the job and puts the window back. Print calls it after a failure too, since the printer has
// to be closed and the table returned to its screen sizes in either case.
int32_t CUIReport::PrintFoot(structPrintJob& job, int32_t result, int32_t savedIndex) {
  if (result != eReportPrintPageFailed && result != eReportPrintNoRoom && result != eReportPrintReadFailed)
    FooterDraw(job);
  const int32_t closed = job.printer.ResourceClose();
  // A job counts as printed only if it also closed properly; an earlier failure keeps its own
  // result.
  if (result > 0 && closed != CCanvasPrinter::ePrinterClosed) result = eReportPrintPageFailed;
  table->printSizes = 0;
  machineIndex = savedIndex;
  // PrintBody has read other machines into the same rows and texts, so the one shown before is
  // read again.
  MachineGo();
  table->RowCountSet((rowCount < 0 ? 0 : rowCount) + 1);
  table->RectInvalidate(nullptr, 0);
  return result;
}

// Runs one print from the printer's choice to the closing message and gives one of the
// eReportPrint results. Without a report or a machine it returns before the printer dialog
// appears.
int32_t CUIReport::Print(const char* comment, CCanvasPrinter& printer) {
  CRVXMain* root = application ? application->root : nullptr;
  if (!root || !options || !table || machineCount < 1) return eReportPrintNoReport;
  printer.printerChoice = ePrinterDialog;
  printer.dialogOwner = application;
  printer.documentName = AppText(eTextProgramFamily);
  structProgressHolder progress;
  ApplicationProgressTextSet(&progress, application, this, AppText(eTextCreatingReport));
  const int32_t opened = printer.ResourceOpen();
  if (opened < 1) {
    ApplicationProgressEnd(&progress);
    // A cancelled print dialog is the user's choice: nothing to say.
    if (printer.deviceResult == -3) return eReportPrintCancelled;
    Say(application, nullptr, kNoPrinterText);
    return eReportPrintNoPrinter;
  }
  // Set before the first measuring call, so that the flow's row heights and the printed columns
  // use the same sizes.
  table->printSizes = 1;
  const int32_t savedIndex = machineIndex;
  structPrintJob job(printer);
  int32_t result = PrintHead(job, comment);
  // The body needs what the head prepared and is skipped if that failed; PrintFoot runs in both
  // cases.
  if (result > 0) result = PrintBody(job);
  result = PrintFoot(job, result, savedIndex);
  ApplicationProgressEnd(&progress);
  // The messages come last, with the printer closed, the window restored and the progress display
  // gone.
  if (result == eReportPrintNoRoom) Say(application, nullptr, kNoRoomText);
  if (result == eReportPrintPageFailed) Say(application, nullptr, kJobFailedText);
  if (result == eReportPrintReadFailed) Say(application, nullptr, kReadFailedText);
  return result;
}
