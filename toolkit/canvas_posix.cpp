// Native stand-in for the canvases' device side: there is no device context, so every canvas is
// closed and every drawing refuses with its "no context" result.
#include "toolkit/canvas.h"

// Answers the device calls of the plain, screen and printer canvases with fixed codes, since
// nothing is opened natively. The plain canvas tells a missing record from a missing context, the
// screen canvas answers by whether DCGet is handed an owner, and the printer canvas refuses to
// open and reports itself not open on closing.
struct structCanvasOSData {
  int32_t opens;
};

void* CCanvas::OSDataCreate() {
  return OSRecordCreate(sizeof(structCanvasOSData));
}

CCanvas::~CCanvas() = default;

int32_t CCanvas::ContextHas() {
  return 0;
}

int32_t CCanvas::ResourceOpen() {
  return CanvasRecordGet() ? eCanvasNoContext : eCanvasNoRecord;
}

int32_t CCanvas::ResourceClose() {
  return CanvasRecordGet() ? 2 : 0;
}

int32_t CCanvas::ClipSet(const CIntRect&) {
  return CanvasRecordGet() ? eCanvasNoContext : eCanvasNoRecord;
}

int32_t CCanvas::ClipRemove() {
  return CanvasRecordGet() ? eCanvasNoContext : eCanvasNoRecord;
}

int32_t CCanvas::TextDraw(CIntRect*, int32_t, const char*, int32_t, CUIFont*, CIntRect*) {
  return -1;
}

// The size is reset although the call fails, so a caller that ignores the -1 reads a default size
// and not whatever the structure held before.
int32_t CCanvas::TextExtentGet(structTextSize* size, CUIFont*, const char*, int32_t) {
  if (size) *size = structTextSize();
  return -1;
}

CCanvasScreen::~CCanvasScreen() = default;

// Only a DCGet result of 2 counts as opened; the DCGet below gives -1 or 0, so this returns 0 with
// or without a window.
int32_t CCanvasScreen::ResourceOpen() {
  return DCGet(window) == 2 ? 2 : 0;
}

int32_t CCanvasScreen::ResourceClose() {
  return 0;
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
