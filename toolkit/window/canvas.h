// Canvases: the drawing surfaces of the toolkit with their page metrics.
//
// CCanvasScreen draws into a window (every window owns one), CCanvasPrinter into a print job, a plain
// CCanvas into a picture (draw.h). A canvas is a CResource: it is opened before drawing (the device
// context is taken and its state saved: text map mode, transparent background, the null brush) and
// closed afterwards (state restored, context released, printer page and job ended). The page metrics,
// one {size in pixels, dots per inch} record per axis, feed the layout units (units.h).
//
// The native device context lives in the canvas's OS record, which only the drawing layer reads; a
// canvas without one refuses every drawing operation with its "no context" result. One thread.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/os/osobject.h"
#include "foundation/os/printer.h"
#include "toolkit/window/units.h"

class CWin;
class CUIFont;

// Something that is opened before use and closed after it.
class CResource {
 public:
  virtual ~CResource() = default;
  [[nodiscard]] virtual int32_t ResourceOpen() = 0;
  virtual int32_t ResourceClose() = 0;
};

// Closes the held resource when the scope ends (also on an exception).
class CResourceKeep {
 public:
  explicit CResourceKeep(CResource* resource = nullptr) : held(resource) {}
  ~CResourceKeep() {
    if (held) held->ResourceClose();
  }
  CResourceKeep(const CResourceKeep&) = delete;
  CResourceKeep& operator=(const CResourceKeep&) = delete;
  CResource* held;
};

// Device kinds of a canvas.
enum enumCanvasDevice : int32_t { eCanvasScreen = 0, eCanvasPrinter = 1 };

// A text's extent.
struct structTextSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Flags of CCanvas::TextDraw (alignment bits as CIntRect::SizeAlign takes them).
enum enumTextFlags : int32_t {
  eTextLeft = 1,
  eTextRight = 2,
  eTextHCentre = 3,
  eTextTop = 4,
  eTextBottom = 8,
  eTextVCentre = 12,
  eTextClip = 0x10,     // clip to the rectangle
  eTextBoxOnly = 0x80,  // draw only when the result box meets the rectangle
};

// The canvas's OS record (device context, clip region, saved state); its layout belongs to the
// drawing layer.
struct structCanvasOSData;

class CCanvas : public CResource, public CIntRect, public COS {
 public:
  // The printable part of the page in pixels.
  struct structPrintable {
    int32_t left = 0;
    int32_t width = 0;
    int32_t top = 0;
    int32_t height = 0;
  };

  // Results of the operations on a canvas without a usable context.
  enum enumCanvasResult : int32_t {
    eCanvasNoRecord = 0,    // no OS record (no memory)
    eCanvasNoContext = -1,  // the canvas holds no device context
  };

  // Empty drawing area, colours black, screen kind, all metrics 0.
  CCanvas() = default;
  // Removes the clip region and restores the context's state; frees the OS record.
  ~CCanvas() override;

  void* OSDataCreate() override;
  // Saves the device context's state: 1, 0 without OS record, -1 without device context.
  [[nodiscard]] int32_t ResourceOpen() override;
  // Removes the clip region and restores the state. 1; 0 without OS record; 2 without context.
  int32_t ResourceClose() override;

  // Replaces the clip region by the rectangle (edges inclusive): 1 simple region, 2 complex, -1 the
  // region could not be made, -2 the clip area is empty, -3 the selection failed; 0 no record, -1 no
  // context.
  [[nodiscard]] int32_t ClipSet(const CIntRect& rectangle);
  // Deselects and deletes the clip region: 1 (also when there was none), 0 without OS record, -1
  // without device context.
  int32_t ClipRemove();

  // The value converted between units on the axis.
  static int32_t UnitConvert(const structAxis& axis, int32_t target, int32_t value, int32_t source) {
    return CUIUnit::ValueConvert(target, source, value, axis.size, axis.dpi);
  }

  // Draws text (length below 0: up to the NUL; lines split at "\n") with the font (null: the
  // context's current one) in the foreground colour. flags: enumTextFlags. With alignment flags, an
  // empty rectangle or a result box, the text is measured and the rectangle becomes the text's size
  // placed by the alignment in it (an empty width or height becomes the text's); with eTextBoxOnly a
  // set box that does not meet the rectangle draws nothing (0); the box receives the rectangle. Lines
  // stack downwards from the top, or upwards from the bottom with eTextBottom. Tabs are drawn as
  // blanks; the caller's text is never changed. rectangle (required) receives the drawn rectangle.
  // 1 drawn; 0 not drawn (box); -1 no context; -2 text alignment, -3 background mode, -4 text colour
  // failed; -5 the text could not be measured; -6 the rectangle became empty; -7 a line could not be
  // measured, -8 drawn.
  int32_t TextDraw(CIntRect* rectangle, int32_t flags, const char* text, int32_t length, CUIFont* font,
                   CIntRect* box);
  // The extent of text with the font (null: the current one): the widest line and the sum of the
  // line heights (the turned extent for an angled font). Returns the number of lines; -1 no context, -2
  // font selection failed, -3 a line could not be measured, -4 text alignment failed.
  int32_t TextExtentGet(structTextSize* size, CUIFont* font, const char* text, int32_t length);

  // The canvas's OS record (created on first use).
  structCanvasOSData* CanvasRecordGet() { return static_cast<structCanvasOSData*>(OSDataGet()); }
  // 1 while the canvas holds a device context.
  int32_t ContextHas();

  CColor foreground;  // the text colour
  CColor background;  // the default fill colour
  int32_t deviceKind = eCanvasScreen;
  structPrintable printable;
  structAxis widthAxis;   // {width in pixels, horizontal dots per inch}
  structAxis heightAxis;  // {height in pixels, vertical dots per inch}
};

// The canvas of a window.
class CCanvasScreen : public CCanvas {
 public:
  explicit CCanvasScreen(CWin* owner = nullptr) : window(owner) {}
  // Restores and releases a context still held.
  ~CCanvasScreen() override;

  // Takes the device context (a context handed in from outside first, else the window's own) and
  // saves its state: 1. Opened again while it holds a context: 2, and only the matching close
  // releases it (opens and closes are counted). 0 no context could be taken; -1 the state could not
  // be saved (the context is released again).
  [[nodiscard]] int32_t ResourceOpen() override;
  // Ends one open: the last close removes the clip region, restores the state and releases the
  // context (1); an inner close only counts (2). 0 when the canvas was not open.
  int32_t ResourceClose() override;

  // Takes the context and fills the metrics from it: printable box {0, width, 0, height}, axes
  // {resolution, dpi}, drawing area {0, 0, width - 1, height - 1}, screen kind. 1; 2 already had a
  // context; 0 no window given (and none handed in); -1 the window has no native window; -2 no context.
  [[nodiscard]] int32_t DCGet(CWin* owner);
  // A handed-in context is only forgotten, a taken one released; context, window and handed-in
  // context cleared. 1.
  int32_t DCRelease();
  // Uses the context (a window's paint context) instead of taking one at the next open; null forgets it.
  void DCHandIn(void* context);
  // Page metrics of the monitor that holds the rectangle: axes {monitor size, its dpi}, printable box
  // {0, width, 0, height}. 1; -1 without monitor table.
  [[nodiscard]] int32_t PageFromMonitor(const CIntRect& rectangle);

  CWin* window;  // the window whose native window gives the context
};

// Page metrics {width, dpi x, height, dpi y} of a monitor record (sizes never negative).
struct structMonitor;
struct structMonitorPage {
  int32_t width = 0;
  int32_t dpiX = 0;
  int32_t height = 0;
  int32_t dpiY = 0;
};
// 1, -1 without record.
[[nodiscard]] int32_t MonitorPageGet(const structMonitor* monitor, structMonitorPage* out);

// The canvas of a print job: opening it opens the printer and starts the document and its first page;
// PageNew moves to the next page; closing it ends the page and the document.
class CCanvasPrinter : public CCanvas {
 public:
  // Results of ResourceClose.
  enum enumPrinterClose : int32_t {
    ePrinterClosed = 1,
    ePrinterNotOpen = 0,       // no job was open
    ePrinterPageFailed = -1,   // the last page could not be ended: the job was aborted
    ePrinterDocFailed = -2,    // the document could not be ended
    ePrinterJobFailed = -3,    // an earlier page change failed: the job was aborted then
    ePrinterStateFailed = -4,  // the context's state could not be restored: the job was aborted
  };
  // Results of PrinterOpen / ResourceOpen (below 1: nothing is left open).
  enum enumPrinterOpen : int32_t {
    ePrinterOpened = 1,
    ePrinterNoDevice = 0,  // the printer could not be opened
    ePrinterNoJob = -1,    // the job could not be started (the device context is deleted)
    ePrinterNoState = -2,  // the context's state could not be saved (the job is aborted)
  };

  CCanvasPrinter() = default;
  // Ends a job still open (as ResourceClose does) and frees the printer.
  ~CCanvasPrinter() override;

  void* OSDataCreate() override;
  // Opens the printer (PrinterOpen), then saves the state. enumPrinterOpen.
  [[nodiscard]] int32_t ResourceOpen() override;
  // Removes the clip region, restores the state and ends the page and the document (PrinterClose).
  // enumPrinterClose.
  int32_t ResourceClose() override;

  // Opens the printer device of the choice and starts the document (named by documentName) and its
  // first page; the canvas takes the printer's metrics: printer kind, printable box {0, printable width,
  // 0, printable height}, axes {printable size, dpi}, drawing area the printable page. 1; 0 the device
  // could not be opened; -1 the job could not be started (the device context is deleted).
  [[nodiscard]] int32_t PrinterOpen();
  // Ends the page; when that succeeds also the document, else the job is aborted; deletes the device
  // context. enumPrinterClose.
  int32_t PrinterClose();
  // Ends the current page and starts the next. 1; -1 when either fails: the job is aborted and the
  // device context deleted, so that the rest of the drawing refuses (no context) and the close reports
  // ePrinterJobFailed.
  [[nodiscard]] int32_t PageNew();
  // Result of the last device open (the failed step of the printer road: -1 an entry part missing, -2
  // no device context, -3 the user cancelled the print dialog, -4 an unknown choice, -5 no metrics, -6
  // the print dialog failed).
  int32_t deviceResult = 0;

  int32_t printerChoice = ePrinterDefault;
  CWin* dialogOwner = nullptr;              // owner of the print dialog
  const char* documentName = "KWDLibrary";  // the print job's document name
};
