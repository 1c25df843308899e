#include "views/frame/meaprint.h"

#include <new>
#include <string>

#include "domain/database/meatypes.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/meaview.h"
#include "screens/measurements/measurements.h"
#include "screens/reports/reportpage.h"
#include "toolkit/charts/diagram.h"
#include "toolkit/charts/scale.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "views/common/meaprintrules.h"
#include "views/common/viewflags.h"
#include "views/frame/meaproperties.h"

namespace {

// Print sizes in tenths of a millimetre.
constexpr int32_t kTitleFontTenthsMm = 40;
constexpr int32_t kTextFontTenthsMm = 34;
constexpr int32_t kCommentFontTenthsMm = 25;
constexpr int32_t kFooterFontTenthsMm = 20;
constexpr int32_t kCaptionBoxTenthsMm = 300;
constexpr int32_t kTableExtraTenthsMm = 100;
constexpr int32_t kCellFlags = eTextHCentre | eTextVCentre | eTextClip;
const char kForText[] = "For Sonvek KR480";

const char kNoPrinterText[] = "The printer could not be opened: nothing was printed.";
const char kNoRoomText[] =
    "The printable area of the page is too small for the measurement page: nothing was printed.";
const char kJobFailedText[] = "The printer failed while the page was printed: the print job was cancelled.";

int32_t Pixels(const CCanvas& canvas, int32_t tenths, bool vertical) {
  const int32_t dpi = vertical ? canvas.heightAxis.dpi : canvas.widthAxis.dpi;
  return dpi > 0 ? tenths * dpi / 254 : 0;
}

// The font of the height in tenths of a millimetre on the printer: FontCreate's result.
int32_t FontMake(CUIFont& font, const CCanvas& canvas, int32_t tenths) {
  font.SizeSet(Pixels(canvas, tenths, true));
  return font.FontCreate();
}

// Draws the text into the box, framed on all four sides, centred (or with the flags) and clipped.
void BoxDraw(CCanvas& canvas, CUIFont& font, CUIPen& pen, const CIntRect& box, const char* text,
             int32_t flags = kCellFlags) {
  if (text && *text) font.TextDraw(&canvas, box, flags, text, -1, nullptr);
  pen.FrameDraw(&canvas, box.left, box.top, box.right, box.bottom,
                eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit);
}

void CaptionText(int32_t id, CStr& text) {
  text.TextSet(AppText(id));
  text.TextAppend(":", 8);
}

const char* Safe(const CStr& text) {
  return text.text ? text.text : "";
}

// The four lines of the head band.
void HeadDraw(CCanvas& printer, CUIFont& font, CUIPen& pen, const CIntRect& head, int32_t h,
              CMeasurements& series, const char* typeText) {
  const int32_t caption = Pixels(printer, kCaptionBoxTenthsMm, false);
  const int32_t split = head.left + (head.right - head.left) * 60 / 100;
  CStr text, value;
  for (int32_t line = 0; line < 4; ++line) {
    const int32_t top = head.top + line * h;
    const CIntRect row(head.left, top, head.right, top + h - 1);
    const CIntRect captionBox(row.left, row.top, row.left + caption - 1, row.bottom);
    const CIntRect toSplit(row.left + caption, row.top, split, row.bottom);
    const CIntRect second(split + 1, row.top, split + caption, row.bottom);
    const CIntRect rest(split + caption + 1, row.top, row.right, row.bottom);
    switch (line) {
      case 0: {
        CaptionText(eTextInformation, text);
        BoxDraw(printer, font, pen, captionBox, text.text);
        BoxDraw(printer, font, pen, toSplit, kForText);
        CaptionText(eTextPrintDate, text);
        BoxDraw(printer, font, pen, second, text.text);
        CDateText today;
        today.date.TodaySet();
        BoxDraw(printer, font, pen, rest, today.TextGet());
        break;
      }
      case 1:
        CaptionText(eTextLocation, text);
        BoxDraw(printer, font, pen, captionBox, text.text);
        value.TextSet(" ");
        value.TextAppend(Safe(series.groupPath), 64);
        BoxDraw(printer, font, pen, CIntRect(toSplit.left, row.top, row.right, row.bottom), value.text);
        break;
      case 2:
        CaptionText(eTextMachine, text);
        BoxDraw(printer, font, pen, captionBox, text.text);
        BoxDraw(printer, font, pen, toSplit, Safe(series.machine.name));
        CaptionText(eTextMeaKind, text);
        BoxDraw(printer, font, pen, second, text.text, eTextRight | eTextVCentre | eTextClip);
        BoxDraw(printer, font, pen, rest, typeText);
        break;
      default: {
        CaptionText(eTextPoint, text);
        BoxDraw(printer, font, pen, captionBox, text.text);
        BoxDraw(printer, font, pen, toSplit, Safe(series.point.name));
        CaptionText(eTextDate, text);
        BoxDraw(printer, font, pen, second, text.text);
        CDate measured;
        if (CRVXMea* kind = series.CurrentMeaKindGet())
          if (const CDate* d = kind->DateGet(&series.mea)) measured = *d;
        MeaPrintDateText(series.type.typeCode, series.originDate, series.lastDate, measured, value);
        BoxDraw(printer, font, pen, rest, value.text);
        break;
      }
    }
  }
}

// One diagram of the view drawn by itself into its rectangle of the page.
void DiagramPrint(CCanvas& printer, CUIWin* window, const CIntRect& box) {
  CUIDiagram* diagram = dynamic_cast<CUIDiagram*>(window);
  if (!diagram || box.IsEmpty()) return;
  diagram->X().dataFlags.low |= eScaleDataFitAll;
  diagram->Y().dataFlags.low |= eScaleDataFitAll;
  (void)printer.ClipSet(box);  // a diagram keeps to its rectangle by itself; the clip only guards it
  diagram->MarkersPrintSet();
  diagram->DiagramDraw(&printer, &box);
  printer.ClipRemove();
}

}  // namespace

CUIMeaPrint::CUIMeaPrint(CUIBenchApp* app)
    : CUIButtonsMatrix(app, (1u << ePrint) | (1u << eClose)), application(app) {
  TitleSet(AppText(eTextPrintMeasurements));
}

CUIMeaPrint* CUIMeaPrint::Get(CUIBenchApp* app) {
  return DialogOneGet<CUIMeaPrint>(app);
}

int32_t CUIMeaPrint::Open() {
  CMeasurements* series = application ? application->PaneSeriesGet() : nullptr;
  if (!series) return 0;
  series->CurrentMeaRead();
  TitleSet(AppText(eTextPrintMeasurements));
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

uint32_t CUIMeaPrint::ItemCountGet() {
  return 2;
}

CUIWin* CUIMeaPrint::ItemCreate(uint32_t index) {
  if (index == 0) {
    CUIWinEdit* edit = new (std::nothrow) CUIWinEdit(this, kEditMultiLine);
    if (edit) edit->StateSet(eStateAutoHeight);
    return edit;
  }
  if (index == 1) {
    CUIWinCheckbox* box = new (std::nothrow) CUIWinCheckbox(this);
    if (box) {
      box->StateSet(eStateAutoHeight);
      box->title.TextCopy(AppText(eTextDiagramCursor), -1);
    }
    return box;
  }
  return nullptr;
}

int32_t CUIMeaPrint::ItemUpdate(uint32_t index) {
  CMeasurements* series = application ? application->PaneSeriesGet() : nullptr;
  if (!series) return 0;
  if (!items || index >= itemCount || !items[index]) return -1;
  if (index == 0) {
    CStr text;
    text.TextSet("");
    const CStr* parts[3] = {&series->machine.comment, &series->point.comment, &series->type.comment};
    for (const CStr* part : parts) {
      if (part->TextIsBlank()) continue;
      text.TextAppend(part->text, 64);
      text.TextAppend("\n", 8);
    }
    if (!series->mea.comment.TextIsBlank()) text.TextAppend(series->mea.comment.text, 64);
    CUIWinEdit* edit = EditGet();
    edit->TextSet(Safe(text));
    edit->TextApply();
    return 1;
  }
  CUIWinCheckbox* box = CheckboxGet();
  cursorOffered = (series->flags & kSeriesCursorShown) ? 1 : 0;
  box->CheckSet(cursorOffered);
  if (cursorOffered) {
    box->StateClear(eStateNotShownWithParent);
    if (box->OSWindowHas()) box->WindowShow();
  } else {
    box->StateSet(eStateNotShownWithParent);
    if (box->OSWindowHas()) box->WindowHide();
  }
  return 1;
}

CUIWinEdit* CUIMeaPrint::EditGet() const {
  return items && itemCount > 0 ? static_cast<CUIWinEdit*>(items[0].get()) : nullptr;
}

CUIWinCheckbox* CUIMeaPrint::CheckboxGet() const {
  return items && itemCount > 1 ? static_cast<CUIWinCheckbox*>(items[1].get()) : nullptr;
}

void CUIMeaPrint::CommentGet(CStr& out) const {
  out.TextSet("");
  CUIWinEdit* edit = EditGet();
  if (!edit) return;
  if (edit->TextFromControl(&out) < 1) out.TextSet(Safe(edit->text));
}

int32_t CUIMeaPrint::ActionButtonPressed(enumButton button) {
  if (button == ePrint) {
    CCanvasPrinter printer;
    lastResult = Print(printer);
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// What the parts of one print share: the printer and its page, the series and the view printed, the
// fonts and the pen made for the printer, the page's layout and the strips it holds.
struct CUIMeaPrint::structPrintJob {
  structPrintJob(CCanvasPrinter& target, CMeasurements& printed, CUIMeaView& shown)
      : printer(target), series(printed), view(shown) {}
  CCanvasPrinter& printer;
  CMeasurements& series;
  CUIMeaView& view;
  CIntRect page;
  int32_t count = 0;  // of the view's diagrams
  CStr typeText;
  CUIFont titleFont, font, commentFont, footerFont;
  CUIPen pen;
  structMeaPageInput input;
  structMeaPageLayout layout;
  CUIWinTable* table = nullptr;  // the balancing view's results table; not owned
  CUIStatus* status = nullptr;   // the status line of the coasting and recording views; not owned
  std::string statusLines;
};

int32_t CUIMeaPrint::PrintHead(structPrintJob& job) {
  CCanvasPrinter& printer = job.printer;
  CMeasurements& series = job.series;
  job.count = job.view.DiagramCountGet();
  job.page = CIntRect(printer.printable.left, printer.printable.top,
                      printer.printable.left + printer.printable.width - 1,
                      printer.printable.top + printer.printable.height - 1);
  // Without its fonts and its pen the page would come out in the printer's own, of another size than
  // its bands were measured for: the job fails instead.
  if (FontMake(job.titleFont, printer, kTitleFontTenthsMm) < 1 ||
      FontMake(job.font, printer, kTextFontTenthsMm) < 1 ||
      FontMake(job.commentFont, printer, kCommentFontTenthsMm) < 1 ||
      FontMake(job.footerFont, printer, kFooterFontTenthsMm) < 1 || job.pen.PenCreate() < 1)
    return eMeaPrintJobFailed;

  // The title: machine / point / kind / parameters; h is its height in the title font.
  CStr params;
  CRVXTreeRecords::PointStruct::ParamsText(&series.type, params);
  MeaPrintKindText(MeaTypeName(series.type.typeCode), params.text, job.typeText);
  CStr title;
  title.TextSet(Safe(series.machine.name));
  title.TextAppend(" / ", 8);
  title.TextAppend(Safe(series.point.name), 64);
  title.TextAppend(" / ", 8);
  title.TextAppend(Safe(job.typeText), 64);
  structTextSize size;
  job.titleFont.TextExtentGet(&printer, Safe(title), &size);

  structMeaPageInput& input = job.input;
  input.page = job.page;
  input.h = size.height;
  input.typeCode = series.type.typeCode;
  input.diagramCount = job.count;
  job.table = input.typeCode == kMeaTypeBalancing ? job.view.PrintTablePrepare() : nullptr;
  if (job.table) {
    if (job.table->DrawBegin(&printer, job.page) > 0)
      input.tableHeight = static_cast<int32_t>(job.table->RowTotalGet(eUnitPixel, printer.heightAxis)) +
                          Pixels(printer, kTableExtraTenthsMm, true);
  }
  job.status = input.typeCode == kMeaTypeCoasting || input.typeCode == kMeaTypeLTR
                   ? job.view.PrintStatusGet()
                   : nullptr;
  if (CUIStatus* status = job.status) {
    // As high as the text in the status font at its printed height, broken into lines as wide as the
    // page: the strip holds all of it, clear of the diagrams above and of the comment band below.
    const int32_t dpi = printer.heightAxis.dpi;
    if ((status->statusFont.SizeSet(dpi > 0 ? (kStatusFontTenthsMm * dpi + 127) / 254 : 0) ||
         !status->statusFont.HandleHas()) &&
        status->statusFont.FontCreate() < 1)
      return eMeaPrintJobFailed;
    CUIFont& statusFont = status->statusFont;
    MeaPrintStatusWrap(
        status->text.TextIsBlank() ? " " : status->text.text, job.page.Width(),
        [&](const std::string& t) {
          structTextSize s;
          statusFont.TextExtentGet(&printer, t.c_str(), &s);
          return s.width;
        },
        job.statusLines);
    structTextSize statusSize;
    statusFont.TextExtentGet(&printer, job.statusLines.c_str(), &statusSize);
    // The text centred in it, with an eighth of the title's height above and below.
    input.statusHeight = statusSize.height + input.h / 4;
  }
  const int32_t laidOut = MeaPageLayout(input, &job.layout);
  lastLayout = job.layout;
  if (laidOut == eMeaPageNoDiagram) return eMeaPrintNoDiagram;
  if (laidOut == eMeaPageNoRoom) return eMeaPrintNoRoom;
  HeadDraw(printer, job.font, job.pen, job.layout.head, input.h, series, Safe(job.typeText));
  return eMeaPrinted;
}

int32_t CUIMeaPrint::PrintBody(structPrintJob& job) {
  CCanvasPrinter& printer = job.printer;
  const structMeaPageLayout& layout = job.layout;
  if (job.table && !layout.table.IsEmpty() && job.table->TablePrint(&printer, layout.table) < 1)
    return eMeaPrintJobFailed;
  if (job.status && !layout.status.IsEmpty()) {
    (void)printer.ClipSet(layout.status);  // the text cuts itself at its rectangle (eTextClip) as well
    job.status->statusFont.TextDraw(&printer, layout.status, kCellFlags, job.statusLines.c_str(), -1,
                                    nullptr);
    printer.ClipRemove();
  }
  // The diagrams draw the cursor as the check box says, the view keeps its own.
  CMeasurements& series = job.series;
  const uint32_t flagsBefore = series.flags;
  if (cursorOffered) {
    CUIWinCheckbox* box = CheckboxGet();
    const int32_t wanted = box ? (box->OSWindowHas() ? box->CheckGet() : box->checked) : 1;
    if (wanted)
      series.flags |= kSeriesCursorShown;
    else
      series.flags &= ~kSeriesCursorShown;
  }
  for (int32_t i = 0; i < job.count && i < static_cast<int32_t>(layout.diagrams.size()); ++i)
    DiagramPrint(printer, job.view.DiagramGet(i), layout.diagrams[static_cast<size_t>(i)]);
  series.flags = flagsBefore;
  CStr comment;
  CommentGet(comment);
  // A long comment is cut a blank's width inside the band's edges; the frame goes round it
  // afterwards.
  structTextSize blank;
  job.commentFont.TextExtentGet(&printer, " ", &blank);
  const CIntRect inner = RectMarginTake(layout.comment, blank.width);
  (void)printer.ClipSet(layout.comment);  // the text cuts itself at its rectangle (eTextClip) as well
  if (!comment.TextIsBlank() && !inner.IsEmpty())
    job.commentFont.TextDraw(&printer, inner, eTextLeft | eTextTop | eTextClip, comment.text, -1, nullptr);
  printer.ClipRemove();
  BoxDraw(printer, job.commentFont, job.pen, layout.comment, nullptr);
  return eMeaPrinted;
}

int32_t CUIMeaPrint::PrintFoot(structPrintJob& job, int32_t result) {
  if (result == eMeaPrinted) {
    CStr footer;
    MeaPrintFooterText(footer);
    job.footerFont.TextDraw(&job.printer, job.layout.footer, kCellFlags, Safe(footer), -1, nullptr);
  }
  const int32_t closed = job.printer.ResourceClose();
  if (result == eMeaPrinted && closed != CCanvasPrinter::ePrinterClosed) result = eMeaPrintJobFailed;
  // The screen lays the first diagram out afresh.
  if (CUIWin* first = job.view.DiagramGet(0)) {
    if (CUIDiagram* diagram = dynamic_cast<CUIDiagram*>(first)) {
      diagram->X().dataFlags.low |= eScaleDataFitAll;
      diagram->Y().dataFlags.low |= eScaleDataFitAll;
    }
    first->RectInvalidate(nullptr, 0);
  }
  return result;
}

int32_t CUIMeaPrint::Print(CCanvasPrinter& printer) {
  CUIMeasurements* pane = application ? application->MeasurementsPaneGet() : nullptr;
  CMeasurements* series = application ? application->PaneSeriesGet() : nullptr;
  CUIMeaView* view = pane ? pane->view.get() : nullptr;
  if (!series || !view) return eMeaPrintNoSeries;
  printer.printerChoice = ePrinterDialog;
  printer.dialogOwner = application;
  printer.documentName = AppText(eTextProgramFamily);
  if (printer.ResourceOpen() < 1) {
    // A cancelled print dialog is the user's choice: nothing to say.
    if (printer.deviceResult == -3) return eMeaPrintCancelled;
    application->InformationShowTrimmed(nullptr, kNoPrinterText, eOpenContent);
    return eMeaPrintNoPrinter;
  }
  structPrintJob job(printer, *series, *view);
  int32_t result = PrintHead(job);
  if (result == eMeaPrinted) result = PrintBody(job);
  result = PrintFoot(job, result);
  if (result == eMeaPrintNoRoom) application->InformationShowTrimmed(nullptr, kNoRoomText, eOpenContent);
  if (result == eMeaPrintJobFailed)
    application->InformationShowTrimmed(nullptr, kJobFailedText, eOpenContent);
  return result;
}
