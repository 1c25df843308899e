// Native stand-in for the canvases' device side: there is no device context, so every canvas is
// closed and every drawing refuses with its "no context" result, unless a drawing recorder is
// installed (drawrecord.h): then every canvas acts as if it held a context and its texts are
// measured and recorded.
#include <cstring>
#include <string>

#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "toolkit/drawrecord.h"

struct structCanvasOSData {
  int32_t opens;
};

namespace {

uint32_t Rgb(const CColor& c) {
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

// The extent of a block of lines, turned by the font's angle.
structTextSize BlockMeasure(const std::string& text, const CUIFont* font) {
  structTextSize size;
  size_t start = 0;
  for (;;) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const structTextSize line =
        g_pDrawRecorder->TextMeasure(text.data() + start, static_cast<int32_t>(stop - start), font);
    if (line.width > size.width) size.width = line.width;
    size.height += line.height;
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  TextExtentTurn(font, &size.width, &size.height);
  return size;
}

void ClipRecord(const CCanvas* canvas, int32_t kind, const CIntRect& r) {
  structDrawCall call;
  call.kind = kind;
  call.canvas = canvas;
  call.x1 = r.left;
  call.y1 = r.top;
  call.x2 = r.right;
  call.y2 = r.bottom;
  g_pDrawRecorder->calls.push_back(call);
}

}  // namespace

void* CCanvas::OSDataCreate() {
  return OSRecordCreate(sizeof(structCanvasOSData));
}

CCanvas::~CCanvas() = default;

int32_t CCanvas::ContextHas() {
  return g_pDrawRecorder ? 1 : 0;
}

int32_t CCanvas::ResourceOpen() {
  if (!CanvasRecordGet()) return eCanvasNoRecord;
  return g_pDrawRecorder ? 1 : eCanvasNoContext;
}

int32_t CCanvas::ResourceClose() {
  if (!CanvasRecordGet()) return 0;
  return g_pDrawRecorder ? 1 : 2;
}

int32_t CCanvas::ClipSet(const CIntRect& rectangle) {
  if (!CanvasRecordGet()) return eCanvasNoRecord;
  if (!g_pDrawRecorder) return eCanvasNoContext;
  if (rectangle.IsEmpty()) return -2;
  ClipRecord(this, structDrawCall::eClip, rectangle);
  return 1;
}

int32_t CCanvas::ClipRemove() {
  if (!CanvasRecordGet()) return eCanvasNoRecord;
  if (!g_pDrawRecorder) return eCanvasNoContext;
  ClipRecord(this, structDrawCall::eClipRemove, CIntRect(0, 0, 0, 0));
  return 1;
}

int32_t CCanvas::TextDraw(CIntRect* rectangle, int32_t flags, const char* text, int32_t length, CUIFont* font,
                          CIntRect* box) {
  if (!g_pDrawRecorder) return -1;
  if (!rectangle) return -6;
  const std::string copy = TextTabsToBlanks(text, length);
  CIntRect& r = *rectangle;
  if (flags || r.IsEmpty() || box) {
    TextRectPlace(&r, flags, BlockMeasure(copy, font));
    if (box) {
      if ((flags & eTextBoxOnly) && !box->IsEmpty() && !box->Overlap(r)) return 0;
      box->RectSet(&r);
    }
  }
  if (r.IsEmpty() && !copy.empty()) return -6;
  structDrawCall call;
  call.kind = structDrawCall::eText;
  call.canvas = this;
  call.x1 = r.left;
  call.y1 = r.top;
  call.x2 = r.right;
  call.y2 = r.bottom;
  call.colour = Rgb(foreground);
  call.flag = flags;
  call.text = copy;
  g_pDrawRecorder->calls.push_back(call);
  return 1;
}

int32_t CCanvas::TextExtentGet(structTextSize* size, CUIFont* font, const char* text, int32_t length) {
  if (size) *size = structTextSize();
  if (!g_pDrawRecorder) return -1;
  const std::string copy = TextTabsToBlanks(text, length);
  if (size) *size = BlockMeasure(copy, font);
  int32_t lines = 1;
  for (char c : copy) lines += c == '\n' ? 1 : 0;
  return lines;
}

CCanvasScreen::~CCanvasScreen() = default;

int32_t CCanvasScreen::ResourceOpen() {
  if (g_pDrawRecorder) return CanvasRecordGet() ? 1 : 0;
  return DCGet(window) == 2 ? 2 : 0;
}

int32_t CCanvasScreen::ResourceClose() {
  return g_pDrawRecorder ? 1 : 0;
}

int32_t CCanvasScreen::DCGet(CWin* owner) {
  return owner ? -1 : 0;
}

int32_t CCanvasScreen::DCRelease() {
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
  return ePrinterNotOpen;
}

int32_t CCanvasPrinter::PrinterOpen() {
  deviceResult = -2;
  return ePrinterNoDevice;
}

int32_t CCanvasPrinter::PrinterClose() {
  return ePrinterNotOpen;
}

int32_t CCanvasPrinter::PageNew() {
  return -1;
}
