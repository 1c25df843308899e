// The drawing layer's record operations and the printer road.
#include "foundation/os/gdi_win.h"

#include <commdlg.h>

#include <cstring>

#include "foundation/os/printer.h"

namespace {

// Keeps the state of device contexts while pens, fonts, brushes and clip regions are exchanged in
// them, and opens printers for print jobs. A canvas record and the pen or font selected into it
// point at each other, and selecting and deselecting update both sides. DCStateSave comes before
// drawing and DCStateRestore after it; CanvasRecordForget replaces the restore when the context is
// already gone. Objects counted through DrawObjectMade must be released through the matching
// delete or release function here, or g_DrawObjectsLive drifts.
int32_t g_DrawObjectsLive = 0;

// The system's printers: the default printer from the profile entry or the print dialog.
class CPrintTargetSystem : public CPrintTarget {
 public:
  // Gets a context from the default printer or from the dialog, then reads its metrics. The record
  // receives the context only after it was made, so results -1 to -4 and -6 leave record->context
  // as it was, while -5 leaves it null.
  int32_t DeviceOpen(structPrinterOSData* record, int32_t choice, HWND owner) override {
    HDC context = nullptr;
    if (choice == ePrinterDefault) {
      char entry[256];
      GetProfileStringA("windows", "device", ",,,", entry, 255);
      structPrinterEntry parts;
      if (PrinterEntryParse(entry, &parts) < 1) return -1;
      std::memcpy(record->device, parts.device, sizeof record->device);
      std::memcpy(record->driver, parts.driver, sizeof record->driver);
      std::memcpy(record->port, parts.port, sizeof record->port);
      context = CreateDCA(record->driver, record->device, record->port, nullptr);
      if (!context) return -2;
    } else if (choice == ePrinterDialog) {
      context = PrintDialogRun(owner);
      // A dialog closed without an error was cancelled by the user.
      if (!context) return CommDlgExtendedError() == 0 ? -3 : -6;
    } else {
      return -4;
    }
    // Counted before the metrics are checked, because DeviceClose on the failure path takes the
    // context off the count again.
    DrawObjectMade(context);
    record->context = context;
    const int32_t r =
        PrinterMetricsSet(record, GetDeviceCaps(context, ASPECTX), GetDeviceCaps(context, ASPECTY),
                          GetDeviceCaps(context, ASPECTXY), GetDeviceCaps(context, LOGPIXELSX),
                          GetDeviceCaps(context, LOGPIXELSY), GetDeviceCaps(context, PHYSICALWIDTH),
                          GetDeviceCaps(context, PHYSICALHEIGHT), GetDeviceCaps(context, PHYSICALOFFSETX),
                          GetDeviceCaps(context, PHYSICALOFFSETY));
    if (r < 1) {
      DeviceClose(record);
      return -5;
    }
    return 1;
  }
  int32_t JobStart(structPrinterOSData* record, const char* documentName) override {
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = documentName;
    return StartDocA(record->context, &info);
  }
  int32_t PageStart(structPrinterOSData* record) override { return StartPage(record->context); }
  int32_t PageEnd(structPrinterOSData* record) override { return EndPage(record->context); }
  int32_t JobEnd(structPrinterOSData* record) override { return EndDoc(record->context); }
  void JobAbort(structPrinterOSData* record) override { AbortDoc(record->context); }
  void DeviceClose(structPrinterOSData* record) override {
    if (record->context) DrawContextDelete(record->context);
    // Cleared so that a second close finds no context and does nothing.
    record->context = nullptr;
  }
};

CPrintTargetSystem g_PrintTargetSystem;

}  // namespace

CPrintTarget* g_pPrintTarget = nullptr;

CPrintTarget* PrintTargetGet() {
  return g_pPrintTarget ? g_pPrintTarget : &g_PrintTargetSystem;
}

// The fields are filled even when the result is -5. The offset is taken off both sides: a page
// 5100 wide with an offset of 150 has 4800 printable. Aspects 2 and 1 give ratioYX 0.5 and ratioXY
// 2.0; the replacement of 0 by 1 keeps both divisions defined.
int32_t PrinterMetricsSet(structPrinterOSData* record, int32_t aspectX, int32_t aspectY, int32_t aspectXY,
                          int32_t dpiX, int32_t dpiY, int32_t pageWidth, int32_t pageHeight, int32_t offsetX,
                          int32_t offsetY) {
  record->aspectX = aspectX ? aspectX : 1;
  record->aspectY = aspectY ? aspectY : 1;
  record->aspectXY = aspectXY ? aspectXY : 1;
  record->dpiX = dpiX;
  record->dpiY = dpiY;
  record->resolutionX = pageWidth;
  record->resolutionY = pageHeight;
  record->offsetX = offsetX;
  record->offsetY = offsetY;
  record->printableWidth = pageWidth - 2 * offsetX;
  record->printableHeight = pageHeight - 2 * offsetY;
  if (record->aspectX == record->aspectY) {
    record->ratioYX = 1.0;
    record->ratioXY = 1.0;
  } else {
    record->ratioYX = static_cast<double>(record->aspectY) / record->aspectX;
    record->ratioXY = static_cast<double>(record->aspectX) / record->aspectY;
  }
  if (dpiX < 1 || dpiY < 1 || record->printableWidth < 1 || record->printableHeight < 1) return -5;
  return 1;
}

HDC PrintDialogRun(HWND owner) {
  PRINTDLGA dialog = {};
  dialog.lStructSize = sizeof dialog;  // 66 bytes
  dialog.hwndOwner = owner;
  dialog.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nFromPage = 0xFFFF;
  dialog.nToPage = 0xFFFF;
  dialog.nMinPage = 1;
  dialog.nMaxPage = 0xFFFF;
  dialog.nCopies = 1;
  if (!PrintDlgA(&dialog)) return nullptr;
  // The dialog allocates these two blocks and leaves them to the caller. The context does not
  // depend on them and passes to the caller, who must delete it.
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return dialog.hDC;
}

// The setting calls return the former value, or 0 on failure, and a bit in kept marks each value
// that was really obtained. If just the two modes succeed, kept is 0x3 and the restore touches
// nothing else. A second save without a restore between them would record the null brush and the
// text map mode as the context's own.
int32_t DCStateSave(structCanvasOSData* canvas) {
  if (!canvas) return 0;
  HDC dc = canvas->context;
  if (!dc) return -1;
  canvas->kept = 0;
  const int mapMode = SetMapMode(dc, MM_TEXT);
  if (mapMode) {
    canvas->ownMapMode = mapMode;
    canvas->kept |= eKeptMapMode;
  }
  const int backMode = SetBkMode(dc, TRANSPARENT);
  if (backMode) {
    canvas->ownBackMode = backMode;
    canvas->kept |= eKeptBackMode;
  }
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (brush && brush != HGDI_ERROR) {
    canvas->ownBrush = static_cast<HBRUSH>(brush);
    canvas->kept |= eKeptBrush;
  }
  const COLORREF text = GetTextColor(dc);
  if (text != CLR_INVALID) {
    canvas->ownTextColour = text;
    canvas->kept |= eKeptTextColour;
  }
  const COLORREF back = GetBkColor(dc);
  if (back != CLR_INVALID) {
    canvas->ownBackColour = back;
    canvas->kept |= eKeptBackColour;
  }
  return 1;
}

int32_t DCStateRestore(structCanvasOSData* canvas) {
  if (!canvas) return 0;
  HDC dc = canvas->context;
  if (!dc) return 2;
  // Pen and font go first, while ownPen and ownFont still hold the handles to put back; both are
  // cleared further down.
  if (canvas->pen) PenDeselect(canvas->pen);
  if (canvas->font) FontDeselect(canvas->font);
  if (canvas->kept & eKeptMapMode) SetMapMode(dc, canvas->ownMapMode);
  if (canvas->kept & eKeptBackMode) SetBkMode(dc, canvas->ownBackMode);
  if (canvas->kept & eKeptBrush) SelectObject(dc, canvas->ownBrush);
  if (canvas->kept & eKeptTextColour) SetTextColor(dc, canvas->ownTextColour);
  if (canvas->kept & eKeptBackColour) SetBkColor(dc, canvas->ownBackColour);
  canvas->kept = 0;
  // The next context (or the next selection) has its own pen and font to keep.
  canvas->ownPen = nullptr;
  canvas->ownFont = nullptr;
  return 1;
}

// Makes no selection calls, since the context can no longer be used. The pen and font records live
// on and can be selected into another canvas, but the clip region belongs to the canvas and is
// deleted.
void CanvasRecordForget(structCanvasOSData* canvas) {
  if (!canvas) return;
  if (canvas->pen) canvas->pen->canvas = nullptr;
  if (canvas->font) canvas->font->canvas = nullptr;
  canvas->pen = nullptr;
  canvas->font = nullptr;
  if (canvas->clip) DrawObjectDelete(canvas->clip);
  canvas->clip = nullptr;
  canvas->ownPen = nullptr;
  canvas->ownFont = nullptr;
  canvas->ownBrush = nullptr;
  canvas->kept = 0;
}

int32_t PenDeselect(structPenOSData* pen) {
  if (!pen || !pen->canvas) return 0;
  structCanvasOSData* canvas = pen->canvas;
  // ownPen stays in the canvas record after this, so a later selection still knows which pen to
  // return to.
  if (canvas->context && canvas->ownPen) SelectObject(canvas->context, canvas->ownPen);
  if (canvas->pen == pen) canvas->pen = nullptr;
  pen->canvas = nullptr;
  return 1;
}

int32_t PenSelect(structPenOSData* pen, structCanvasOSData* canvas) {
  if (!pen || !pen->pen || !canvas || !canvas->context) return 0;
  if (pen->canvas && pen->canvas != canvas) PenDeselect(pen);
  // Puts the context's own pen back before the new one goes in, and clears the other record's link
  // to this canvas.
  if (canvas->pen && canvas->pen != pen) PenDeselect(canvas->pen);
  HGDIOBJ before = SelectObject(canvas->context, pen->pen);
  if (!before || before == HGDI_ERROR) return -2;
  // With pen A in a fresh context, selecting B keeps A as ownPen. Selecting C then first brings A
  // back, and ownPen stays A. Selecting a pen that is already in the context returns that same
  // pen, which must not be taken for the context's own.
  if (!canvas->ownPen && before != pen->pen) canvas->ownPen = static_cast<HPEN>(before);
  canvas->pen = pen;
  pen->canvas = canvas;
  return 1;
}

int32_t FontDeselect(structFontOSData* font) {
  if (!font || !font->canvas) return 0;
  structCanvasOSData* canvas = font->canvas;
  if (canvas->context && canvas->ownFont) SelectObject(canvas->context, canvas->ownFont);
  if (canvas->font == font) canvas->font = nullptr;
  font->canvas = nullptr;
  return 1;
}

// Follows PenSelect step by step with ownFont in the place of ownPen. On -2 a font selected
// earlier has already been deselected if it was another one.
int32_t FontSelect(structFontOSData* font, structCanvasOSData* canvas) {
  if (!font || !font->font || !canvas || !canvas->context) return 0;
  if (font->canvas && font->canvas != canvas) FontDeselect(font);
  if (canvas->font && canvas->font != font) FontDeselect(canvas->font);
  HGDIOBJ before = SelectObject(canvas->context, font->font);
  if (!before || before == HGDI_ERROR) return -2;
  if (!canvas->ownFont && before != font->font) canvas->ownFont = static_cast<HFONT>(before);
  canvas->font = font;
  font->canvas = canvas;
  return 1;
}

int32_t ClipRegionSet(structCanvasOSData* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      HRGN* old) {
  if (!canvas || !canvas->context) return 0;
  // The region leaves out its right and bottom edges, so one is added: left 0 and right 9 become 0
  // to 10, which covers 10 pixels.
  HRGN region = CreateRectRgn(left, top, right + 1, bottom + 1);
  if (!region) return -1;
  DrawObjectMade(region);
  const int r = SelectClipRgn(canvas->context, region);
  if (r == ERROR) {
    // The canvas keeps its earlier region on this path, and old is not written.
    DrawObjectDelete(region);
    return -3;
  }
  // A caller that passes old becomes the owner of the former region, which may be null, and can
  // give it back through ClipRegionRestore.
  if (old) {
    *old = canvas->clip;
  } else if (canvas->clip) {
    DrawObjectDelete(canvas->clip);
  }
  canvas->clip = region;
  switch (r) {
    case SIMPLEREGION:
      return 1;
    case COMPLEXREGION:
      return 2;
    case NULLREGION:
      return -2;
  }
  return -4;
}

// Takes over ownership of region, even when the selection fails. The context works with its own
// copy of a selected region, so deleting the canvas's handle first does no harm to it. The region
// passed in must not be the one the canvas holds now, as that one is deleted before the selection.
// A null region removes the clipping.
int32_t ClipRegionRestore(structCanvasOSData* canvas, HRGN region) {
  if (!canvas || !canvas->context) return -1;
  if (canvas->clip) DrawObjectDelete(canvas->clip);
  canvas->clip = region;
  const int r = SelectClipRgn(canvas->context, region);
  if (!region) return 1;
  switch (r) {
    case SIMPLEREGION:
      return 2;
    case COMPLEXREGION:
      return 3;
    case NULLREGION:
      return -2;
    case ERROR:
      return -3;
  }
  return -4;
}

int32_t RectangleFill(HDC context, COLORREF colour, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return 0;
  DrawObjectMade(brush);
  RECT r = {left, top, right + 1, bottom + 1};
  const int filled = FillRect(context, &r, brush);
  DrawObjectDelete(brush);
  return filled ? 1 : -1;
}

int32_t BitmapHeaderRead(HBITMAP bitmap, BITMAPINFOHEADER* out) {
  if (!bitmap || !out) return 0;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  HDC screen = GetDC(nullptr);
  // With no buffer and a bit count of 0 the call fills in just the header, so the single colour
  // entry of BITMAPINFO is enough room.
  const int r = screen ? GetDIBits(screen, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  if (!r) return 0;
  *out = info.bmiHeader;
  return 1;
}

int32_t PictureDCDelete(structPictureOSData* picture) {
  if (!picture) return 1;
  // A bitmap cannot be deleted while it is selected into a context, so the former object goes back
  // first, provided the bitmap is still the current one.
  if (picture->context && picture->previous &&
      GetCurrentObject(picture->context, OBJ_BITMAP) == picture->bitmap) {
    SelectObject(picture->context, picture->previous);
  }
  if (picture->bitmap) DrawObjectDelete(picture->bitmap);
  if (picture->context) DrawContextDelete(picture->context);
  picture->bitmap = nullptr;
  picture->context = nullptr;
  picture->previous = nullptr;
  std::memset(&picture->header, 0, sizeof picture->header);
  return 1;
}

// Ignores null, so callers can pass the result of a creating call without testing it first.
void DrawObjectMade(const void* handle) {
  if (handle) ++g_DrawObjectsLive;
}

HDC DrawWindowContextGet(HWND window) {
  HDC context = GetDC(window);
  DrawObjectMade(context);
  return context;
}

int DrawWindowContextRelease(HWND window, HDC context) {
  const int done = ReleaseDC(window, context);
  // A failed release leaves the count alone, as the context is still held; the two delete
  // functions below follow the same rule.
  if (done) --g_DrawObjectsLive;
  return done;
}

BOOL DrawObjectDelete(HGDIOBJ handle) {
  if (!handle) return FALSE;
  const BOOL done = DeleteObject(handle);
  if (done) --g_DrawObjectsLive;
  return done;
}

BOOL DrawContextDelete(HDC context) {
  if (!context) return FALSE;
  const BOOL done = DeleteDC(context);
  if (done) --g_DrawObjectsLive;
  return done;
}

int32_t DrawObjectsLive() {
  return g_DrawObjectsLive;
}
