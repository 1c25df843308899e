// The canvases' device side on Windows: taking and releasing window contexts, nested opens, clip
// regions, and the printer road with its pages.
#include "foundation/os/gdi_win.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/window_win.h"

namespace {

// Connects canvases to GDI device contexts and print jobs. Each canvas's record holds the context,
// the clip region and the saved state, and a null context means closed, so operations refuse. A
// screen canvas takes its context at the first open, counts inner opens and releases it at the
// last close. A printer canvas drives device, job and pages through a print target. Teardown needs
// a fixed order: clip region and state while the context still exists, then the context or job,
// and last the record's fields.
structPrinterOSData* PrinterRecord(CCanvas* canvas) {
  return static_cast<structPrinterOSData*>(canvas->CanvasRecordGet());
}

// The record after the device went away: no context, no selections, no region.
void PrinterForget(structPrinterOSData* record) {
  CanvasRecordForget(record);
  record->context = nullptr;
  record->job = 0;
}

void JobAbandon(structPrinterOSData* record) {
  // The target that opened the device is preferred, so a job is aborted where it was started even
  // if PrintTargetGet now returns another one. PrinterForget must come last, because both target
  // calls work on the record's context.
  CPrintTarget* target = record->target ? record->target : PrintTargetGet();
  target->JobAbort(record);
  target->DeviceClose(record);
  PrinterForget(record);
}

}  // namespace

// --- CCanvas ---

void* CCanvas::OSDataCreate() {
  return OSRecordCreate(sizeof(structCanvasOSData));
}

CCanvas::~CCanvas() {
  structCanvasOSData* record = static_cast<structCanvasOSData*>(OSBlockGet() ? OSDataGet() : nullptr);
  // The screen and printer destructors run before this one and clear the context when they close,
  // so this branch does nothing after them. It undoes the clip region and the state but does not
  // release the context.
  if (record && record->context) {
    ClipRemove();
    DCStateRestore(record);
    CanvasRecordForget(record);
  }
}

int32_t CCanvas::ContextHas() {
  structCanvasOSData* record = OSBlockGet() ? CanvasRecordGet() : nullptr;
  return record && record->context ? 1 : 0;
}

int32_t CCanvas::ResourceOpen() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return eCanvasNoRecord;
  if (!record->context) return eCanvasNoContext;
  // A failed save is reported with the same -1 as a missing context.
  return DCStateSave(record) > 0 ? 1 : eCanvasNoContext;
}

int32_t CCanvas::ResourceClose() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return eCanvasNoRecord;
  if (!record->context) return 2;
  ClipRemove();
  DCStateRestore(record);
  return 1;
}

int32_t CCanvas::ClipSet(const CIntRect& rectangle) {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return eCanvasNoRecord;
  if (!record->context) return eCanvasNoContext;
  return ClipRegionSet(record, rectangle.left, rectangle.top, rectangle.right, rectangle.bottom, nullptr);
}

int32_t CCanvas::ClipRemove() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return eCanvasNoRecord;
  if (!record->context) return eCanvasNoContext;
  SelectClipRgn(record->context, nullptr);
  if (record->clip) DrawObjectDelete(record->clip);
  // Cleared so that a later call does not delete the same region again.
  record->clip = nullptr;
  return 1;
}

// --- CCanvasScreen ---

CCanvasScreen::~CCanvasScreen() {
  structCanvasOSData* record = OSBlockGet() ? CanvasRecordGet() : nullptr;
  // The open count is not consulted: destruction gives the context back even when inner opens were
  // never closed.
  if (record && record->context) {
    ClipRemove();
    DCStateRestore(record);
    DCRelease();
  }
}

int32_t CCanvasScreen::ResourceOpen() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return 0;
  if (record->context && record->opens > 0) {
    // An open inside an open (a drag inside a mouse handler): the outer user keeps the context.
    ++record->opens;
    return 2;
  }
  // DCGet returns 2 when an earlier direct call already took a context without counting an open.
  // That context is then used, and this open becomes the first one.
  if (DCGet(window) < 1) return 0;
  if (DCStateSave(record) < 1) {
    DCRelease();
    return -1;
  }
  record->opens = 1;
  return 1;
}

int32_t CCanvasScreen::ResourceClose() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record || record->opens < 1) return 0;
  if (--record->opens > 0) return 2;
  // DCRelease clears the context, so it must follow these two steps; after it ClipRemove would
  // return early and leave the region undeleted.
  ClipRemove();
  DCStateRestore(record);
  DCRelease();
  return 1;
}

int32_t CCanvasScreen::DCGet(CWin* owner) {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return 0;
  if (record->context) return 2;
  // With a handed-in context the owner may be null. The record's window is not set on that path,
  // since there is nothing to release to it.
  HDC context = record->contextGiven;
  if (!context) {
    if (!owner || !owner->IsUIWin()) return 0;
    HWND handle = WindowHandleGet(static_cast<CUIWin*>(owner));
    if (!handle) return -1;
    context = DrawWindowContextGet(handle);
    if (!context) return -2;
    record->window = handle;
  }
  record->context = context;
  window = owner ? owner : window;
  // For a window's context these are the pixels of the screen, not of the window: 1920 gives a
  // right edge of 1919.
  const int32_t w = GetDeviceCaps(context, HORZRES);
  const int32_t h = GetDeviceCaps(context, VERTRES);
  printable = structPrintable{0, w, 0, h};
  widthAxis = structAxis{w, GetDeviceCaps(context, LOGPIXELSX)};
  heightAxis = structAxis{h, GetDeviceCaps(context, LOGPIXELSY)};
  RectSet(0, 0, w - 1, h - 1);
  deviceKind = eCanvasScreen;
  return 1;
}

int32_t CCanvasScreen::DCRelease() {
  structCanvasOSData* record = CanvasRecordGet();
  if (!record) return 1;
  if (record->context && record->context != record->contextGiven && record->window) {
    DrawWindowContextRelease(record->window, record->context);
  }
  CanvasRecordForget(record);
  record->context = nullptr;
  record->window = nullptr;
  // A handed-in context serves one open only; the next open takes the window's own unless DCHandIn
  // is called again.
  record->contextGiven = nullptr;
  record->opens = 0;
  return 1;
}

void CCanvasScreen::DCHandIn(void* context) {
  structCanvasOSData* record = CanvasRecordGet();
  if (record) record->contextGiven = static_cast<HDC>(context);
}

// --- CCanvasPrinter ---

void* CCanvasPrinter::OSDataCreate() {
  // PrinterRecord casts to this larger record, so a printer canvas must create it here and not
  // inherit the plain one.
  return OSRecordCreate(sizeof(structPrinterOSData));
}

CCanvasPrinter::~CCanvasPrinter() {
  structPrinterOSData* record = OSBlockGet() ? PrinterRecord(this) : nullptr;
  if (record && record->context) ResourceClose();
}

int32_t CCanvasPrinter::PrinterOpen() {
  structPrinterOSData* record = PrinterRecord(this);
  if (!record) return ePrinterNoDevice;
  if (record->context) return ePrinterOpened;
  CPrintTarget* target = PrintTargetGet();
  record->target = target;
  // Cleared so that the failure of an earlier job is not reported at the close of this one.
  record->jobFailed = 0;
  HWND owner =
      dialogOwner && dialogOwner->IsUIWin() ? WindowHandleGet(static_cast<CUIWin*>(dialogOwner)) : nullptr;
  deviceResult = target->DeviceOpen(record, printerChoice, owner);
  if (deviceResult < 1 || !record->context) {
    PrinterForget(record);
    return ePrinterNoDevice;
  }
  deviceKind = eCanvasPrinter;
  printable = structPrintable{0, record->printableWidth, 0, record->printableHeight};
  widthAxis = structAxis{record->printableWidth, record->dpiX};
  heightAxis = structAxis{record->printableHeight, record->dpiY};
  RectSet(0, 0, record->printableWidth - 1, record->printableHeight - 1);
  const int32_t job = target->JobStart(record, documentName);
  if (job < 1) {
    // No job exists yet, so only the device is closed. Once JobStart has succeeded, failures go
    // through JobAbandon, which also aborts the job.
    target->DeviceClose(record);
    PrinterForget(record);
    return ePrinterNoJob;
  }
  record->job = job;
  if (target->PageStart(record) < 1) {
    JobAbandon(record);
    return ePrinterNoJob;
  }
  return ePrinterOpened;
}

int32_t CCanvasPrinter::ResourceOpen() {
  const int32_t r = PrinterOpen();
  if (r < 1) return r;
  structPrinterOSData* record = PrinterRecord(this);
  if (DCStateSave(record) < 1) {
    JobAbandon(record);
    return ePrinterNoState;
  }
  return ePrinterOpened;
}

int32_t CCanvasPrinter::PageNew() {
  structPrinterOSData* record = PrinterRecord(this);
  if (!record || !record->context) return -1;
  CPrintTarget* target = record->target ? record->target : PrintTargetGet();
  // The page's state goes with it: the next page may have a context of its own.
  ClipRemove();
  DCStateRestore(record);
  // The tests run left to right and stop at the first failure: a page starts only after the last
  // one ended, and the state is saved on the context that PageStart left in the record.
  if (target->PageEnd(record) < 1 || target->PageStart(record) < 1 || !record->context ||
      DCStateSave(record) < 1) {
    JobAbandon(record);
    // JobAbandon has cleared the context, so this flag is what lets ResourceClose tell a failed
    // job from one never opened.
    record->jobFailed = 1;
    return -1;
  }
  return 1;
}

int32_t CCanvasPrinter::ResourceClose() {
  structPrinterOSData* record = PrinterRecord(this);
  if (!record) return ePrinterNotOpen;
  if (!record->context) {
    const int32_t r = record->jobFailed ? ePrinterJobFailed : ePrinterNotOpen;
    // The failure is reported once: the first close returns -3, the next one 0.
    record->jobFailed = 0;
    return r;
  }
  ClipRemove();
  if (DCStateRestore(record) < 1) {
    JobAbandon(record);
    return ePrinterStateFailed;
  }
  return PrinterClose();
}

int32_t CCanvasPrinter::PrinterClose() {
  structPrinterOSData* record = PrinterRecord(this);
  if (!record || !record->context) return ePrinterNotOpen;
  CPrintTarget* target = record->target ? record->target : PrintTargetGet();
  if (target->PageEnd(record) < 1) {
    JobAbandon(record);
    return ePrinterPageFailed;
  }
  // The result is kept until the device is closed and the record cleared, which happens whether or
  // not the document ended properly.
  const int32_t ended = target->JobEnd(record);
  target->DeviceClose(record);
  PrinterForget(record);
  return ended < 1 ? ePrinterDocFailed : ePrinterClosed;
}
