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

// The font of the height in tenths of a millimetre on the printer.
void FontMake(CUIFont& font, const CCanvas& canvas, int32_t tenths) {
  font.SizeSet(Pixels(canvas, tenths, true));
  font.FontCreate();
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
  printer.ClipSet(box);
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
  static TMeaDialogOne<CUIMeaPrint> one;
  return one.Get(app);
}

int32_t CUIMeaPrint::Open() {
  CMeasurements* series = application ? application->PaneSeriesGet() : nullptr;
  if (!series) return 0;
  series->CurrentMeaRead();
  TitleSet(AppText(eTextPrintMeasurements));
  DialogOpen(eOpenContent);
  return 1;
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
  const int32_t count = view->DiagramCountGet();
  const CIntRect page(printer.printable.left, printer.printable.top,
                      printer.printable.left + printer.printable.width - 1,
                      printer.printable.top + printer.printable.height - 1);

  // The title: machine / point / kind / parameters; h is its height in the title font.
  CStr typeText, params;
  CRVXTreeRecords::PointStruct::ParamsText(&series->type, params);
  MeaPrintKindText(MeaTypeName(series->type.typeCode), params.text, typeText);
  CStr title;
  title.TextSet(Safe(series->machine.name));
  title.TextAppend(" / ", 8);
  title.TextAppend(Safe(series->point.name), 64);
  title.TextAppend(" / ", 8);
  title.TextAppend(Safe(typeText), 64);
  CUIFont titleFont;
  FontMake(titleFont, printer, kTitleFontTenthsMm);
  structTextSize size;
  titleFont.TextExtentGet(&printer, Safe(title), &size);

  structMeaPageInput input;
  input.page = page;
  input.h = size.height;
  input.typeCode = series->type.typeCode;
  input.diagramCount = count;
  CUIWinTable* table = input.typeCode == kMeaTypeBalancing ? view->PrintTablePrepare() : nullptr;
  if (table) {
    if (table->DrawBegin(&printer, page) > 0)
      input.tableHeight = static_cast<int32_t>(table->RowTotalGet(eUnitPixel, printer.heightAxis)) +
                          Pixels(printer, kTableExtraTenthsMm, true);
  }
  CUIStatus* status =
      input.typeCode == kMeaTypeCoasting || input.typeCode == kMeaTypeLTR ? view->PrintStatusGet() : nullptr;
  std::string statusLines;
  if (status) {
    // As high as the text in the status font at its printed height, broken into lines as wide as the
    // page: the strip holds all of it, clear of the diagrams above and of the comment band below.
    const int32_t dpi = printer.heightAxis.dpi;
    if (status->statusFont.SizeSet(dpi > 0 ? (kStatusFontTenthsMm * dpi + 127) / 254 : 0) ||
        !status->statusFont.HandleHas())
      status->statusFont.FontCreate();
    CUIFont& statusFont = status->statusFont;
    MeaPrintStatusWrap(
        status->text.TextIsBlank() ? " " : status->text.text, page.Width(),
        [&](const std::string& t) {
          structTextSize s;
          statusFont.TextExtentGet(&printer, t.c_str(), &s);
          return s.width;
        },
        statusLines);
    structTextSize statusSize;
    statusFont.TextExtentGet(&printer, statusLines.c_str(), &statusSize);
    // The text centred in it, with an eighth of the title's height above and below.
    input.statusHeight = statusSize.height + input.h / 4;
  }
  structMeaPageLayout layout;
  const int32_t laidOut = MeaPageLayout(input, &layout);
  lastLayout = layout;
  int32_t result = eMeaPrinted;
  if (laidOut == eMeaPageNoDiagram) result = eMeaPrintNoDiagram;
  if (laidOut == eMeaPageNoRoom) result = eMeaPrintNoRoom;

  if (result == eMeaPrinted) {
    CUIFont font;
    FontMake(font, printer, kTextFontTenthsMm);
    CUIPen pen;
    pen.PenCreate();
    HeadDraw(printer, font, pen, layout.head, input.h, *series, Safe(typeText));
    if (table && !layout.table.IsEmpty()) table->TablePrint(&printer, layout.table);
    if (status && !layout.status.IsEmpty()) {
      printer.ClipSet(layout.status);
      status->statusFont.TextDraw(&printer, layout.status, kCellFlags, statusLines.c_str(), -1, nullptr);
      printer.ClipRemove();
    }
    // The diagrams draw the cursor as the check box says, the view keeps its own.
    const uint32_t flagsBefore = series->flags;
    if (cursorOffered) {
      CUIWinCheckbox* box = CheckboxGet();
      const int32_t wanted = box ? (box->OSWindowHas() ? box->CheckGet() : box->checked) : 1;
      if (wanted)
        series->flags |= kSeriesCursorShown;
      else
        series->flags &= ~kSeriesCursorShown;
    }
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(layout.diagrams.size()); ++i)
      DiagramPrint(printer, view->DiagramGet(i), layout.diagrams[static_cast<size_t>(i)]);
    series->flags = flagsBefore;
    CUIFont commentFont;
    FontMake(commentFont, printer, kCommentFontTenthsMm);
    CStr comment;
    CommentGet(comment);
    // A long comment is cut a blank's width inside the band's edges; the frame goes round it
    // afterwards.
    structTextSize blank;
    commentFont.TextExtentGet(&printer, " ", &blank);
    const CIntRect inner = RectMarginTake(layout.comment, blank.width);
    printer.ClipSet(layout.comment);
    if (!comment.TextIsBlank() && !inner.IsEmpty())
      commentFont.TextDraw(&printer, inner, eTextLeft | eTextTop | eTextClip, comment.text, -1, nullptr);
    printer.ClipRemove();
    BoxDraw(printer, commentFont, pen, layout.comment, nullptr);
    CUIFont footerFont;
    FontMake(footerFont, printer, kFooterFontTenthsMm);
    CStr footer;
    MeaPrintFooterText(footer);
    footerFont.TextDraw(&printer, layout.footer, kCellFlags, Safe(footer), -1, nullptr);
  }
  const int32_t closed = printer.ResourceClose();
  if (result == eMeaPrinted && closed != CCanvasPrinter::ePrinterClosed) result = eMeaPrintJobFailed;
  // The screen lays the first diagram out afresh.
  if (CUIWin* first = view->DiagramGet(0)) {
    if (CUIDiagram* diagram = dynamic_cast<CUIDiagram*>(first)) {
      diagram->X().dataFlags.low |= eScaleDataFitAll;
      diagram->Y().dataFlags.low |= eScaleDataFitAll;
    }
    first->RectInvalidate(nullptr, 0);
  }
  if (result == eMeaPrintNoRoom) application->InformationShowTrimmed(nullptr, kNoRoomText, eOpenContent);
  if (result == eMeaPrintJobFailed)
    application->InformationShowTrimmed(nullptr, kJobFailedText, eOpenContent);
  return result;
}
