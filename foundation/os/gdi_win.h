// The drawing layer's native records and the operations on them (Windows): device-context state,
// selection of pens and fonts, clip regions, solid fills, bitmap headers, the printer road with its
// print target, and the count of the native drawing objects the layer has made. Native handles never
// leave this layer and the toolkit's drawing files that include it.
#pragma once

#include <windows.h>

#include <cstdint>

struct structCanvasOSData;

// A pen's record: its handle and the canvas it is selected into (null when not selected).
struct structPenOSData {
  HPEN pen;
  structCanvasOSData* canvas;
};

// A font's record: its description, handle, the canvas it is selected into, and its angle.
struct structFontOSData {
  LOGFONTA logFont;
  HFONT font;
  structCanvasOSData* canvas;
  double angle;
  double sine;
  double cosine;
};

// A picture's record: memory context, bitmap, the bitmap's header, and the object the memory context
// held before the bitmap was selected.
struct structPictureOSData {
  HDC context;
  HBITMAP bitmap;
  BITMAPINFOHEADER header;
  HGDIOBJ previous;
};

// Bits of structCanvasOSData::kept: which of the context's own values are kept.
enum enumCanvasKept : uint32_t {
  eKeptMapMode = 0x1,
  eKeptBackMode = 0x2,
  eKeptBrush = 0x4,
  eKeptTextColour = 0x8,
  eKeptBackColour = 0x10,
};

// A canvas's record.
struct structCanvasOSData {
  HDC context;
  HRGN clip;
  structPenOSData* pen;  // the pen selected last
  HPEN ownPen;           // the context's own pen (to restore)
  HBRUSH ownBrush;
  int ownBackMode;
  int ownMapMode;
  COLORREF ownTextColour;
  COLORREF ownBackColour;
  structFontOSData* font;  // the font selected last
  HFONT ownFont;
  HDC contextGiven;  // a context handed in from outside (a window's paint context)
  HWND window;       // the native window whose context was taken
  uint32_t kept;     // enumCanvasKept
  int32_t opens;     // open count of a screen canvas
};

class CPrintTarget;

// A printer canvas's record: the canvas record, the printer's metrics, the job and the target.
struct structPrinterOSData : structCanvasOSData {
  int32_t aspectX, aspectY, aspectXY;
  int32_t dpiX, dpiY;
  int32_t resolutionX, resolutionY;  // the whole page in pixels
  int32_t offsetX, offsetY;          // physical offsets of the printable area
  int32_t printableWidth, printableHeight;
  double ratioYX, ratioXY;
  int32_t job;
  char device[256];
  char driver[256];
  char port[256];
  CPrintTarget* target;  // the target the job runs on while a device is open
  int32_t jobFailed;     // 1 after a failed page change aborted the job
};

// Where print jobs go. The system's printers by default; a test puts another target in place (for
// instance one page of an enhanced metafile per printed page, with printer metrics).
class CPrintTarget {
 public:
  virtual ~CPrintTarget() = default;
  // Opens the device of the choice (0 default printer, 1 print dialog) and fills the record's context
  // and metrics (PrinterMetricsSet). 1; -1 the default-printer entry lacks a part; -2 no device
  // context; -3 the user cancelled the dialog; -4 an unknown choice; -5 no metrics; -6 the dialog
  // failed.
  virtual int32_t DeviceOpen(structPrinterOSData* record, int32_t choice, HWND owner) = 0;
  // Starts the document: the job identifier (below 1: failed).
  virtual int32_t JobStart(structPrinterOSData* record, const char* documentName) = 0;
  // Starts a page; may give the record another context for it. Above 0 done.
  virtual int32_t PageStart(structPrinterOSData* record) = 0;
  // Ends the page. Above 0 done.
  virtual int32_t PageEnd(structPrinterOSData* record) = 0;
  // Ends the document. Above 0 done.
  virtual int32_t JobEnd(structPrinterOSData* record) = 0;
  // Abandons the document.
  virtual void JobAbort(structPrinterOSData* record) = 0;
  // Deletes the record's context.
  virtual void DeviceClose(structPrinterOSData* record) = 0;
};

// The print target in use: g_pPrintTarget when set, else the system's printers.
extern CPrintTarget* g_pPrintTarget;
CPrintTarget* PrintTargetGet();

// Fills the record's metrics: aspects (1 for 0), dots per inch, the page size and the physical offsets;
// printable size = page size - 2 x offset; the two aspect ratios (1.0 when the aspects are equal). 1;
// -5 when the dots per inch or the printable size are not above 0.
int32_t PrinterMetricsSet(structPrinterOSData* record, int32_t aspectX, int32_t aspectY, int32_t aspectXY,
                          int32_t dpiX, int32_t dpiY, int32_t pageWidth, int32_t pageHeight, int32_t offsetX,
                          int32_t offsetY);
// Runs the print dialog for a device context (owner, PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE, pages
// 1 to 0xFFFF, one copy). The context, or null when cancelled or failed.
HDC PrintDialogRun(HWND owner);

// Device-context state.
// Sets text map mode, transparent background and the null brush, keeping the context's own values and
// its colours. 1; -1 no context; 0 no record.
int32_t DCStateSave(structCanvasOSData* canvas);
// Selects back the context's own pen and font (their records marked deselected) and restores what
// DCStateSave kept. 1; 2 no context; 0 no record.
int32_t DCStateRestore(structCanvasOSData* canvas);
// Selects the pen into the canvas (a pen selected before, or this pen in another canvas, is deselected
// first). 1; -2 the selection failed; 0 no pen handle or no context.
int32_t PenSelect(structPenOSData* pen, structCanvasOSData* canvas);
// Deselects the pen from its canvas (the context's own pen back). 1; 0 not selected.
int32_t PenDeselect(structPenOSData* pen);
// The same for fonts.
int32_t FontSelect(structFontOSData* font, structCanvasOSData* canvas);
int32_t FontDeselect(structFontOSData* font);
// Replaces the clip region by the rectangle (edges inclusive); the region held before is handed out
// through old (with old null it is deleted). 1 simple, 2 complex region; -1 the region could not be
// made; -2 the clip area is empty; -3 the selection failed; -4 other; 0 no record or context.
int32_t ClipRegionSet(structCanvasOSData* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      HRGN* old);
// Deletes the canvas's region and selects region instead (none: no clip region). 1 none given; 2
// simple, 3 complex; -2 empty clip area; -3 the selection failed; -4 other; -1 no context.
int32_t ClipRegionRestore(structCanvasOSData* canvas, HRGN region);
// Fills the inclusive rectangle with the colour. 1; -1 failed; 0 no brush.
int32_t RectangleFill(HDC context, COLORREF colour, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The bitmap's header (no bits): 1; 0 failed.
int32_t BitmapHeaderRead(HBITMAP bitmap, BITMAPINFOHEADER* out);
// Deselects the picture's bitmap, deletes it and the memory context. 1.
int32_t PictureDCDelete(structPictureOSData* picture);

// Makes and deletes native drawing objects, counting those alive (pens, brushes, fonts, bitmaps,
// regions, memory and device contexts made by the layer).
void DrawObjectMade(const void* handle);
// Takes a window's context (counted like a made object) and releases it again.
HDC DrawWindowContextGet(HWND window);
int DrawWindowContextRelease(HWND window, HDC context);
// Forgets every selection and region of a canvas whose context is gone (the region is deleted).
void CanvasRecordForget(structCanvasOSData* canvas);
BOOL DrawObjectDelete(HGDIOBJ handle);
BOOL DrawContextDelete(HDC context);
int32_t DrawObjectsLive();
