// Native stand-in for the canvases' device side: there is no device context, so every canvas is
// closed and every drawing refuses with its "no context" result. With a recorder installed
// (drawrecord.h) canvases open with the recorder's metrics and their drawing is recorded instead.
#include <string>

#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/drawrecord.h"
#include "toolkit/window/window.h"

// Lets canvases open, clip, draw text and change pages without a native device, by sending the
// operations to g_pDrawRecorder. The one state kept per canvas is a count of opens, and a canvas
// can draw only while a recorder is installed and that count is above zero. Opening a screen or
// printer canvas first takes the recorder's metrics and then sets the count; closing lowers or
// clears it.
struct structCanvasOSData {
  int32_t opens;  // opens of the recording back end not yet closed
};

namespace {

// 1 while the canvas is open on the recording back end.
int32_t Recording(CCanvas* canvas) {
  structCanvasOSData* record = canvas->CanvasRecordGet();
  return g_pDrawRecorder && record && record->opens > 0 ? 1 : 0;
}

// Takes the page metrics of the recording back end.
void MetricsTake(CCanvas* canvas, const structAxis& w, const structAxis& h, int32_t kind) {
  canvas->printable = CCanvas::structPrintable{0, w.size, 0, h.size};
  canvas->widthAxis = w;
  canvas->heightAxis = h;
  // The edges are inclusive, so a width of 800 gives a right edge of 799.
  canvas->RectSet(0, 0, w.size - 1, h.size - 1);
  canvas->deviceKind = kind;
}

}  // namespace

void* CCanvas::OSDataCreate() {
  return OSRecordCreate(sizeof(structCanvasOSData));
}

CCanvas::~CCanvas() = default;

int32_t CCanvas::ContextHas() {
  // OSBlockGet is asked first because CanvasRecordGet would create a record merely to answer the
  // question.
  return OSBlockGet() ? Recording(this) : 0;
}

int32_t CCanvas::ResourceOpen() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return eCanvasNoRecord;
  if (!g_pDrawRecorder) return eCanvasNoContext;
  ++record->opens;
  return 1;
}

int32_t CCanvas::ResourceClose() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return 0;
  // Without a recorder, or with the count already at 0, nothing is lowered, so the count cannot
  // become negative.
  if (!Recording(this)) return 2;
  --record->opens;
  return 1;
}

int32_t CCanvas::ClipSet(const CIntRect& rectangle) {
  if (!CanvasRecordGet()) return eCanvasNoRecord;
  if (!Recording(this)) return eCanvasNoContext;
  if (rectangle.IsEmpty()) return -2;
  DrawRecord(eDrawClip, this, rectangle, nullptr, 0, 0, nullptr, 0);
  return 1;
}

int32_t CCanvas::ClipRemove() {
  if (!CanvasRecordGet()) return eCanvasNoRecord;
  if (!Recording(this)) return eCanvasNoContext;
  DrawRecord(eDrawUnclip, this, CIntRect(), nullptr, 0, 0, nullptr, 0);
  return 1;
}

int32_t CCanvas::TextDraw(CIntRect* rectangle, int32_t flags, const char* text, int32_t length, CUIFont* font,
                          CIntRect* box) {
  if (!Recording(this)) return -1;
  if (!rectangle) return -6;
  // Placed as the drawing layer places it: the text's size inside the rectangle by the alignment.
  const std::string copy = TextTabsToBlanks(text, length);
  CIntRect& r = *rectangle;
  // With flags 0, a rectangle that is not empty and no box, this step is skipped and the text is
  // recorded in the caller's rectangle unchanged.
  if (flags || r.IsEmpty() || box) {
    structTextSize extent;
    TextExtentGet(&extent, font, copy.c_str(), -1);
    TextRectPlace(&r, flags, extent);
    if (box) {
      // The old box is tested before it is overwritten, and an empty one never stops the drawing.
      // On this return the box keeps its value, but the rectangle has already been placed.
      if ((flags & eTextBoxOnly) && !box->IsEmpty() && !box->Overlap(r)) return 0;
      box->RectSet(&r);
    }
  }
  DrawRecord(eDrawText, this, r, &foreground, 0, flags, copy.c_str(), -1);
  return 1;
}

int32_t CCanvas::TextExtentGet(structTextSize* size, CUIFont* font, const char* text, int32_t length) {
  // Cleared before the checks, so a refused call leaves an extent of 0 by 0 and not old values.
  if (size) *size = structTextSize();
  if (!Recording(this)) return -1;
  if (!size) return -3;
  *size = g_pDrawRecorder->TextMeasure(text, length, font);
  TextExtentTurn(font, &size->width, &size->height);
  // Counts line breaks plus one: "a\nb" gives 2, and a break at the end of the text adds a further
  // line.
  int32_t lines = 1;
  const int32_t n = TextLengthLimit(text, length < 0 ? -1 : length);
  for (int32_t i = 0; i < n; ++i) lines += text[i] == '\n';
  return lines;
}

CCanvasScreen::~CCanvasScreen() = default;

int32_t CCanvasScreen::ResourceOpen() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record || !g_pDrawRecorder) return DCGet(window) == 2 ? 2 : 0;
  // An inner open only counts and leaves the metrics alone. Three opens therefore need three
  // closes, which return 2, 2 and 1.
  if (record->opens > 0) {
    ++record->opens;
    return 2;
  }
  if (DCGet(window) < 1) return 0;
  record->opens = 1;
  return 1;
}

int32_t CCanvasScreen::ResourceClose() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record || record->opens < 1) return 0;
  return --record->opens > 0 ? 2 : 1;
}

// Takes the metrics but leaves the count alone; ResourceOpen sets it afterwards. After a direct
// call on a closed canvas, drawing is still refused.
int32_t CCanvasScreen::DCGet(CWin* owner) {
  if (!g_pDrawRecorder) return owner ? -1 : 0;
  if (Recording(this)) return 2;
  CWin* from = owner ? owner : window;
  if (!from || !from->IsUIWin()) return 0;
  if (!static_cast<CUIWin*>(from)->OSWindowHas()) return -1;
  window = from;
  MetricsTake(this, g_pDrawRecorder->screenWidth, g_pDrawRecorder->screenHeight, eCanvasScreen);
  return 1;
}

int32_t CCanvasScreen::DCRelease() {
  // Drops all nested opens at once, and does not create a record just to clear it.
  structCanvasOSData* record = OSBlockGet() ? CanvasRecordGet() : nullptr;
  if (record) record->opens = 0;
  return 1;
}

void CCanvasScreen::DCHandIn(void*) {}

CCanvasPrinter::~CCanvasPrinter() = default;

void* CCanvasPrinter::OSDataCreate() {
  return OSRecordCreate(sizeof(structCanvasOSData));
}

int32_t CCanvasPrinter::ResourceOpen() {
  return PrinterOpen();
}

int32_t CCanvasPrinter::ResourceClose() {
  return PrinterClose();
}

int32_t CCanvasPrinter::PrinterOpen() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record || !g_pDrawRecorder) {
    deviceResult = -2;
    return ePrinterNoDevice;
  }
  // Printer opens do not nest: a second open changes nothing, and a single close ends the job.
  if (record->opens > 0) return ePrinterOpened;
  deviceResult = 1;
  MetricsTake(this, g_pDrawRecorder->printerWidth, g_pDrawRecorder->printerHeight, eCanvasPrinter);
  record->opens = 1;
  // Opening starts the first page, so the page count begins at 1 and PageNew adds to it only on
  // success.
  g_pDrawRecorder->pages = 1;
  return ePrinterOpened;
}

int32_t CCanvasPrinter::PrinterClose() {
  structCanvasOSData* record = OSBlockGet() ? CanvasRecordGet() : nullptr;
  if (!record || record->opens < 1) return ePrinterNotOpen;
  record->opens = 0;
  return ePrinterClosed;
}

int32_t CCanvasPrinter::PageNew() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record || record->opens < 1 || !g_pDrawRecorder) return -1;
  // Attempts are counted, failed ones included. From a counter of 0 with failPageNew 2, the first
  // change succeeds and the second closes the canvas.
  if (++g_pDrawRecorder->pageNewCalls == g_pDrawRecorder->failPageNew) {
    record->opens = 0;
    return -1;
  }
  DrawRecord(eDrawPage, this, CIntRect(), nullptr, 0, 0, nullptr, 0);
  ++g_pDrawRecorder->pages;
  return 1;
}
