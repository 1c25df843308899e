// The drawing layer over GDI: pens and shapes, areas, pictures and their copies, fonts and text.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "foundation/os/gdi_win.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/window_win.h"

// Draws lines, areas, pictures and text through GDI, with the handles kept in a record behind each
// object. A call gets the canvas's record from CanvasContext, has its pen or font made and
// selected by PenReady or FontPrepare where it needs one, and then draws. A picture owns a memory
// context and a bitmap: FileLoad, BitmapCreate and WindowCapture make them, PictureDraw copies
// from them, and CanvasAttach lends the context to a canvas until CanvasDetach. Handles are
// deselected before they are deleted, and failing calls answer 0 or a negative number that points
// to the step.
static_assert(sizeof(structLogFont) == sizeof(LOGFONTA), "the font description is the platform's");
static_assert(offsetof(structLogFont, faceName) == offsetof(LOGFONTA, lfFaceName), "same layout");
static_assert(offsetof(structLogFont, quality) == offsetof(LOGFONTA, lfQuality), "same layout");

namespace {

COLORREF Colour(const CColor& c) {
  return RGB(c.red, c.green, c.blue);
}

CColor ColourFrom(COLORREF c) {
  CColor out;
  out.red = GetRValue(c);
  out.green = GetGValue(c);
  out.blue = GetBValue(c);
  return out;
}

// Null stands for no canvas, no record and no open context alike, so callers test one pointer and
// may then use the context freely.
structCanvasOSData* CanvasContext(CCanvas* canvas) {
  if (!canvas) return nullptr;
  structCanvasOSData* record = canvas->CanvasRecordGet();
  return record && record->context ? record : nullptr;
}

// Sets a pixel. A recording context (a metafile page) cannot tell the colour it set, so only a device
// can fail here.
bool PixelSet(HDC context, int32_t x, int32_t y, COLORREF colour) {
  if (SetPixel(context, x, y, colour) != static_cast<COLORREF>(-1)) return true;
  return GetObjectType(context) == OBJ_ENHMETADC;
}

DWORD RasterOperation(int32_t index) {
  switch (index) {
    case eRasterInvert:
      return SRCINVERT;
    case eRasterPaint:
      return SRCPAINT;
    case eRasterAnd:
      return SRCAND;
  }
  // An index without a case of its own copies plainly.
  return SRCCOPY;
}

// Measures one line; an empty line has the font's height.
bool LineMeasure(HDC context, const char* line, int32_t n, SIZE* out) {
  if (n > 0) return GetTextExtentPoint32A(context, line, n, out) != 0;
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(context, &metrics)) return false;
  // The height matters for blank lines inside a text: "a\n\nb" has to measure three lines high,
  // not two.
  out->cx = 0;
  out->cy = metrics.tmHeight;
  return true;
}

UINT TextAlignment(structCanvasOSData* canvas) {
  // Escapement is in tenths of a degree, so from 45 degrees upwards the text hangs on its right
  // end. The font looked at is the one selected in the canvas, so FontPrepare has to run before
  // this.
  const bool steep = canvas->font && canvas->font->logFont.lfEscapement > 449;
  return TA_TOP | (steep ? TA_RIGHT : TA_LEFT);
}

bool FontPrepare(CUIFont* font, structCanvasOSData* canvas, int32_t* failure) {
  if (!font) return true;
  if (!font->HandleHas()) (void)font->FontCreate();  // without a handle below, the current font draws
  structFontOSData* record = static_cast<structFontOSData*>(font->OSDataGet());
  if (!record || !record->font) return true;  // draws with the current font
  // The one case that makes FontPrepare fail; TextExtentGet and TextDraw return the -2 to their
  // callers unchanged.
  if (FontSelect(record, canvas) < 1) {
    *failure = -2;
    return false;
  }
  return true;
}

}  // namespace

int32_t DrawObjectsLiveGet() {
  return DrawObjectsLive();
}

// --- Pens ---

CUIPen::~CUIPen() {
  // Asking for the block first means that a pen which never had a record does not go looking for
  // one while it is being destroyed.
  if (OSBlockGet()) PenDelete();
}

void* CUIPen::OSDataCreate() {
  return OSRecordCreate(sizeof(structPenOSData));
}

namespace {

// The pen's handle selected into the context, made first when it has none: false when it cannot be had,
// so that the caller draws nothing rather than a line in whatever pen the context holds (another
// colour, another width).
bool PenReady(CUIPen* pen, structCanvasOSData* c) {
  structPenOSData* record = static_cast<structPenOSData*>(pen->OSDataGet());
  if (!record) return false;
  // A handle that exists is used as it is. A colour, width or style changed since then shows only
  // after PenCreate has run again, which FrameDraw sees to itself.
  if (!record->pen && pen->PenCreate() < 1) return false;
  PenSelect(record, c);
  return true;
}

}  // namespace

int32_t CUIPen::PenCreate() {
  structPenOSData* record = static_cast<structPenOSData*>(OSDataGet());
  if (!record) return 0;
  // The old handle goes first, so a failure further down leaves the pen with no handle instead of
  // one that no longer matches its fields.
  PenDelete();
  // An unknown style becomes solid, which also keeps the index into kStyles inside the table.
  const int32_t s = style >= ePenSolid && style <= ePenDot ? style : ePenSolid;
  HPEN pen;
  // A cosmetic pen stays one pixel wide whatever the scaling of the context; widths of 0 and below
  // end up here too.
  if (s == ePenSolid && width < 2) {
    LOGBRUSH brush = {BS_SOLID, Colour(*this), 0};
    pen = ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &brush, 0, nullptr);
  } else {
    static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT};
    pen = CreatePen(kStyles[s], width, Colour(*this));
  }
  if (!pen) return -1;
  DrawObjectMade(pen);
  record->pen = pen;
  return 1;
}

int32_t CUIPen::PenDelete() {
  structPenOSData* record = static_cast<structPenOSData*>(OSDataGet());
  if (!record) return 1;
  // GDI does not delete a pen that is still selected in a context, so it is taken out first.
  PenDeselect(record);
  if (record->pen) DrawObjectDelete(record->pen);
  record->pen = nullptr;
  return 1;
}

int32_t CUIPen::LineDraw(CCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t end) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c) return 0;
  if (!PenReady(this, c)) return -4;
  if (!MoveToEx(c->context, x1, y1, nullptr)) return -1;
  if (!LineTo(c->context, x2, y2)) return -2;
  // LineTo leaves out the last point: a line from 0 to 5 covers 0 to 4, and pixel 5 is set here in
  // the pen's colour if the caller asks for it.
  if (end && !PixelSet(c->context, x2, y2, Colour(*this))) return -3;
  return 1;
}

int32_t CUIPen::PixelDraw(CCanvas* canvas, int32_t x, int32_t y) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c) return 0;
  // Coordinates left of or above the origin count as done and set nothing.
  if (x < 0 || y < 0) return 1;
  return PixelSet(c->context, x, y, Colour(*this)) ? 1 : -1;
}

int32_t CUIPen::FrameDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b, int32_t sides) {
  if (!CanvasContext(canvas)) return 0;
  // The pen is made anew so that a changed colour, style or width shows; one that cannot be made is
  // LineDraw's to refuse.
  (void)PenCreate();
  struct structSide {
    int32_t bit, x1, y1, x2, y2, failure;
  };
  // The sides run clockwise, each starting where the one before ends. Each is drawn with its end
  // pixel, so a single side is complete on its own. The failure number tells which side stopped
  // the frame; sides drawn before it stay on the canvas.
  const structSide order[] = {{eSideTopBit, l, t, r, t, -1},
                              {eSideRightBit, r, t, r, b, -2},
                              {eSideBottomBit, r, b, l, b, -3},
                              {eSideLeftBit, l, b, l, t, -4}};
  for (const structSide& s : order) {
    if ((sides & s.bit) && LineDraw(canvas, s.x1, s.y1, s.x2, s.y2, 1) < 1) return s.failure;
  }
  return 1;
}

int32_t CUIPen::EllipseDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c) return 0;
  if (!PenReady(this, c)) return -2;
  // The whole outline, the point where an arc would start and end included: an ellipse drawn with
  // the null brush.
  HGDIOBJ brush = SelectObject(c->context, GetStockObject(NULL_BRUSH));
  // GDI leaves out the right and bottom edge of the box, so 1 is added to make r and b inclusive:
  // 0 to 9 gives an outline 10 pixels wide.
  const BOOL drawn = Ellipse(c->context, l, t, r + 1, b + 1);
  if (brush && brush != HGDI_ERROR) SelectObject(c->context, brush);
  return drawn ? 1 : -2;
}

int32_t CUIPen::PolylineDraw(CCanvas* canvas, const CIntPoint* points, int32_t n) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c) return 0;
  // With no segment to draw there is nothing to fail, so this answers 1 before a pen is made.
  if (!points || n < 2) return 1;
  if (!PenReady(this, c)) return -1;
  static_assert(sizeof(CIntPoint) == sizeof(POINT), "a point is the platform's");
  return Polyline(c->context, reinterpret_cast<const POINT*>(points), n) ? 1 : -1;
}

int32_t CUIPen::PolylinesDraw(CCanvas* canvas, const CIntPoint* points, const uint32_t* counts,
                              int32_t polylines) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c) return 0;
  if (polylines < 1) return 1;
  if (!points || !counts) return -1;
  // PolyPolyline needs at least two points in each polyline. The check comes before PenReady, so
  // bad counts change nothing in the context.
  for (int32_t k = 0; k < polylines; ++k) {
    if (counts[k] < 2) return -1;
  }
  if (!PenReady(this, c)) return -1;
  static_assert(sizeof(uint32_t) == sizeof(DWORD), "a count is the platform's");
  return PolyPolyline(c->context, reinterpret_cast<const POINT*>(points),
                      reinterpret_cast<const DWORD*>(counts), static_cast<DWORD>(polylines))
             ? 1
             : -1;
}

// --- Areas ---

int32_t CUIRectangle::AreaFill(CCanvas* canvas, const CColor* colour) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c || (Width() < 1 && Height() < 1)) return 0;
  // The corners are passed as they are, because RectangleFill takes them as inclusive;
  // BitmapCreate passes w - 1 and h - 1 for the same reason.
  return RectangleFill(c->context, Colour(colour ? *colour : canvas->background), left, top, right, bottom);
}

int32_t CUIRectangle::AreaInvert(CCanvas* canvas) {
  structCanvasOSData* c = CanvasContext(canvas);
  if (!c || (Width() < 1 && Height() < 1)) return 0;
  // InvertRect leaves out the right and bottom edge while the area's corners are inclusive: 0 to 9
  // becomes 0 to 10, which is 10 pixels.
  RECT r = {left, top, right + 1, bottom + 1};
  return InvertRect(c->context, &r) ? 1 : -1;
}

// --- Pictures ---

CUIPicture::~CUIPicture() {
  // The canvas lets go of the memory context before BitmapDelete removes it. The canvas object
  // itself goes last, because CanvasDetach still reads its record.
  if (canvas) {
    canvas->ResourceClose();
    CanvasDetach(canvas.get());
  }
  if (OSBlockGet()) BitmapDelete();
  canvas.reset();
}

void* CUIPicture::OSDataCreate() {
  return OSRecordCreate(sizeof(structPictureOSData));
}

int32_t CUIPicture::PictureHas() {
  structPictureOSData* record = OSBlockGet() ? static_cast<structPictureOSData*>(OSDataGet()) : nullptr;
  return record && record->bitmap ? 1 : 0;
}

int32_t CUIPicture::FileLoad(const char* fileName) {
  bool blank = true;
  // Null, an empty name and a name of blanks all leave the flag set.
  for (const char* p = fileName; p && *p; ++p) {
    if (*p != ' ') blank = false;
  }
  if (blank) return eLoadBlankName;
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record) return eLoadNotFreed;
  HDC desktop = GetDC(nullptr);
  if (!desktop) return eLoadNoDesktop;
  int32_t result = eLoadDone;
  // The handles of an earlier picture go before the new file is tried, so a failed load cannot
  // show the old picture.
  if (PictureDCDelete(record) < 1) {
    result = eLoadNotFreed;
  } else if (!(record->context = CreateCompatibleDC(desktop))) {
    result = eLoadNoContext;
  } else {
    DrawObjectMade(record->context);
    // Sizes of 0 take the bitmap as large as the file has it. It is not selected into the context
    // here; PictureDraw does that for each copy and CanvasAttach for drawing on it.
    record->bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    DrawObjectMade(record->bitmap);
    if (!record->bitmap) {
      result = eLoadNoFile;
    } else if (BitmapHeaderRead(record->bitmap, &record->header) < 1) {
      result = eLoadNoHeader;
    }
  }
  ReleaseDC(nullptr, desktop);
  if (result < 1) {
    // A failed load leaves the picture empty.
    PictureDCDelete(record);
    width = height = bitsPerPixel = 0;
    return result;
  }
  width = record->header.biWidth;
  // A negative height marks a bitmap stored from the top row down. The picture's height is kept
  // positive: -480 becomes 480.
  height = record->header.biHeight < 0 ? -record->header.biHeight : record->header.biHeight;
  bitsPerPixel = record->header.biBitCount;
  return eLoadDone;
}

int32_t CUIPicture::BitmapCreate(int32_t w, int32_t h, const CColor* colour) {
  if (w < 1 || h < 1) return 0;
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record) return -1;
  HDC desktop = GetDC(nullptr);
  if (!desktop) return -1;
  // Up to here a failure leaves an earlier picture as it was; from here on a failure leaves the
  // picture empty.
  PictureDCDelete(record);
  int32_t result = 1;
  if (!(record->context = CreateCompatibleDC(desktop))) {
    result = -3;
  } else {
    DrawObjectMade(record->context);
    // Made to match the desktop and not the new memory context, which starts with a monochrome
    // bitmap and would give a monochrome one.
    record->bitmap = CreateCompatibleBitmap(desktop, w, h);
    DrawObjectMade(record->bitmap);
    if (!record->bitmap) {
      result = -5;
    } else {
      HGDIOBJ before = SelectObject(record->context, record->bitmap);
      if (!before || before == HGDI_ERROR) {
        result = -4;
      } else {
        // Kept so that CanvasDetach can put it back. Unlike after FileLoad, the new bitmap stays
        // selected.
        record->previous = before;
        if (BitmapHeaderRead(record->bitmap, &record->header) < 1) {
          // The header of a selected bitmap comes from its size.
          record->header = BITMAPINFOHEADER();
          record->header.biWidth = w;
          record->header.biHeight = h;
          record->header.biBitCount = static_cast<WORD>(GetDeviceCaps(desktop, BITSPIXEL));
        }
        // The fill reaches the bitmap because it is already selected. Without a colour the content
        // is left unset.
        if (colour && RectangleFill(record->context, Colour(*colour), 0, 0, w - 1, h - 1) < 1) result = -7;
      }
    }
  }
  ReleaseDC(nullptr, desktop);
  if (result < 1) {
    PictureDCDelete(record);
    width = height = bitsPerPixel = 0;
    return result;
  }
  width = w;
  height = h;
  bitsPerPixel = record->header.biBitCount;
  return 1;
}

int32_t CUIPicture::BitmapDelete() {
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (record) PictureDCDelete(record);
  width = height = bitsPerPixel = 0;
  return 1;
}

int32_t CUIPicture::PictureDraw(int32_t mode, CCanvas* target, CUIPicture* picture, int32_t x, int32_t y,
                                int32_t raster, int32_t w, int32_t h) {
  structCanvasOSData* c = CanvasContext(target);
  if (!c || !picture || !picture->OSBlockGet()) return 0;
  structPictureOSData* source = static_cast<structPictureOSData*>(picture->OSDataGet());
  if (!source || !source->context) return 0;
  const int32_t pw = picture->width;
  const int32_t ph = picture->height;
  if (pw < 1 || ph < 1 || !source->bitmap) return -1;
  if (w < 1) w = pw;
  if (h < 1) h = ph;
  // Selected for the copy, and the memory context's object put back afterwards.
  HGDIOBJ before = nullptr;
  // A bitmap from BitmapCreate or WindowCapture is normally still selected, so nothing is swapped
  // and before stays null. A loaded one is selected for this copy.
  if (GetCurrentObject(source->context, OBJ_BITMAP) != source->bitmap) {
    before = SelectObject(source->context, source->bitmap);
    if (!before || before == HGDI_ERROR) return -2;
    if (!source->previous) source->previous = before;
  }
  const DWORD rop = RasterOperation(raster >= 0 && raster <= 3 ? raster : eRasterCopy);
  HDC dc = c->context;
  int32_t result = 1;
  switch (mode) {
    case eDrawTile:
      // Tiles in the last column and row are cut to the area: 25 pixels with a picture 10 wide
      // give pieces of 10, 10 and 5. The first failed copy ends both loops.
      for (int32_t ty = 0; ty < h && result > 0; ty += ph) {
        for (int32_t tx = 0; tx < w && result > 0; tx += pw) {
          const int32_t cw = w - tx < pw ? w - tx : pw;
          const int32_t ch = h - ty < ph ? h - ty : ph;
          if (!BitBlt(dc, x + tx, y + ty, cw, ch, source->context, 0, 0, rop)) result = -3;
        }
      }
      break;
    case eDrawStretch:
    case eDrawStretchBlackOnWhite: {
      const int old = SetStretchBltMode(dc, mode == eDrawStretch ? HALFTONE : BLACKONWHITE);
      // HALFTONE mode needs the brush origin set again after it is chosen, or the pattern can be
      // out of line.
      if (mode == eDrawStretch) SetBrushOrgEx(dc, 0, 0, nullptr);
      if (!StretchBlt(dc, x, y, w, h, source->context, 0, 0, pw, ph, rop)) result = -4;
      if (old) SetStretchBltMode(dc, old);
      break;
    }
    case eDrawCentre: {
      // An area 100 wide and a picture 40 wide give an offset of 29. For a picture as large as the
      // area or larger, the offset is raised to 0; the picture is then drawn from the corner at
      // its full size, not cut.
      int32_t dx = (w - pw) / 2 - 1;
      int32_t dy = (h - ph) / 2 - 1;
      if (dx < 0) dx = 0;
      if (dy < 0) dy = 0;
      if (!BitBlt(dc, x + dx, y + dy, pw, ph, source->context, 0, 0, rop)) result = -5;
      break;
    }
    default:
      // Other modes copy the picture at its own size; w and h play no part.
      if (!BitBlt(dc, x, y, pw, ph, source->context, 0, 0, rop)) result = -3;
      break;
  }
  if (before) SelectObject(source->context, before);
  return result;
}

int32_t CUIPicture::CanvasAttach(CCanvas* target) {
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record || !record->context || !target) return 0;
  // The target gives up what it holds before it gets another context. A canvas without a record
  // cannot be attached.
  if (target->ResourceClose() == CCanvas::eCanvasNoRecord) return -1;
  structCanvasOSData* c = target->CanvasRecordGet();
  if (!c) return -1;
  // Drawing on the canvas reaches the picture only while its bitmap is selected. After
  // BitmapCreate it already is; after FileLoad it is selected here.
  if (record->bitmap && GetCurrentObject(record->context, OBJ_BITMAP) != record->bitmap) {
    HGDIOBJ before = SelectObject(record->context, record->bitmap);
    if (!before || before == HGDI_ERROR) return -2;
    record->previous = before;
  }
  // The context is lent: the picture still owns it, and CanvasDetach finds the loan by comparing
  // the two handles.
  c->context = record->context;
  // The canvas takes over the colours the context has, so its fields and GDI agree from the start.
  target->foreground = ColourFrom(GetTextColor(record->context));
  target->background = ColourFrom(GetBkColor(record->context));
  HDC screen = GetDC(nullptr);
  // A memory context has no resolution of its own worth asking, so the screen's is used, or 96 if
  // there is no screen context.
  const int32_t dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int32_t dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  target->deviceKind = eCanvasScreen;
  target->printable = CCanvas::structPrintable{0, width, 0, height};
  target->widthAxis = structAxis{width, dpiX};
  target->heightAxis = structAxis{height, dpiY};
  // The rectangle is inclusive while the axes hold sizes: a width of 100 gives columns 0 to 99.
  target->RectSet(0, 0, width - 1, height - 1);
  return 1;
}

int32_t CUIPicture::CanvasDetach(CCanvas* target) {
  structPictureOSData* record = OSBlockGet() ? static_cast<structPictureOSData*>(OSDataGet()) : nullptr;
  if (target && target->OSBlockGet()) {
    structCanvasOSData* c = target->CanvasRecordGet();
    // Only a canvas holding this picture's own context is cleared; one that has since been opened
    // on something else is left alone.
    if (c && record && c->context == record->context) {
      CanvasRecordForget(c);
      c->context = nullptr;
    }
  }
  if (!record || !record->context) return 2;
  // A bitmap can be selected in one memory context at a time and is not deleted while selected, so
  // the earlier object goes back in.
  if (record->previous && GetCurrentObject(record->context, OBJ_BITMAP) == record->bitmap) {
    SelectObject(record->context, record->previous);
  }
  return 1;
}

int32_t CUIPicture::WindowCapture(CWin* window) {
  // The cast holds only for a CUIWin, so IsUIWin is asked first.
  HWND handle = window && window->IsUIWin() ? WindowHandleGet(static_cast<CUIWin*>(window)) : nullptr;
  if (!handle) return -1;
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record) return -2;
  // A picture that already holds something is refused, not replaced as in BitmapCreate; the caller
  // has to call BitmapDelete first.
  if (record->context || record->bitmap) return -3;
  HDC source = DrawWindowContextGet(handle);
  if (!source) return -4;
  RECT client;
  int32_t result = 1;
  // A client rectangle starts at 0, 0, so right and bottom are its size. An empty one, as for a
  // minimised window, leaves nothing to copy.
  if (!GetClientRect(handle, &client) || client.right < 1 || client.bottom < 1) {
    result = -5;
  } else if (!(record->context = CreateCompatibleDC(source))) {
    result = -6;
  } else {
    DrawObjectMade(record->context);
    record->bitmap = CreateCompatibleBitmap(source, client.right, client.bottom);
    DrawObjectMade(record->bitmap);
    if (!record->bitmap) {
      result = -7;
    } else {
      record->previous = SelectObject(record->context, record->bitmap);
      if (!BitBlt(record->context, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY)) result = -8;
    }
  }
  // Reached by success and failure alike, so the window's context is given back on each path that
  // got one.
  DrawWindowContextRelease(handle, source);
  if (result < 1) {
    PictureDCDelete(record);
    return result;
  }
  // The header is read for the colour depth; width and height come from the client area.
  BitmapHeaderRead(record->bitmap, &record->header);
  width = client.right;
  height = client.bottom;
  bitsPerPixel = record->header.biBitCount;
  return 1;
}

// --- Fonts ---

CUIFont::~CUIFont() {
  if (OSBlockGet()) FontDelete();
}

void* CUIFont::OSDataCreate() {
  return OSRecordCreate(sizeof(structFontOSData));
}

int32_t CUIFont::HandleHas() {
  structFontOSData* record = OSBlockGet() ? static_cast<structFontOSData*>(OSDataGet()) : nullptr;
  return record && record->font ? 1 : 0;
}

int32_t CUIFont::FontCreate() {
  structFontOSData* record = static_cast<structFontOSData*>(OSDataGet());
  if (!record) return 0;
  if (FontDelete() < 1) return -1;
  structLogFont description;
  LogFontFromFont(&description);
  // A plain byte copy, which relies on the layouts asserted at the top of the file.
  std::memcpy(&record->logFont, &description, sizeof record->logFont);
  record->font = CreateFontIndirectA(&record->logFont);
  if (!record->font) {
    // A failed font leaves no description behind, so its angle cannot be taken for that of a real
    // font.
    std::memset(&record->logFont, 0, sizeof record->logFont);
    return -2;
  }
  DrawObjectMade(record->font);
  LOGFONTA made;
  // The fields are read back from the font just made, so the object describes its handle. This can
  // change the angle, which is why the record's angle, sine and cosine are copied only afterwards.
  if (GetObjectA(record->font, sizeof made, &made) == sizeof made) {
    std::memcpy(static_cast<void*>(&description), &made, sizeof description);
    FontFromLogFont(description);
  }
  record->angle = angle;
  record->sine = sine;
  record->cosine = cosine;
  return 1;
}

int32_t CUIFont::FontDelete() {
  structFontOSData* record = static_cast<structFontOSData*>(OSDataGet());
  if (!record) return 1;
  // As with pens, the font leaves the canvas before its handle is deleted.
  FontDeselect(record);
  if (record->font) DrawObjectDelete(record->font);
  record->font = nullptr;
  return 1;
}

// --- Text ---

int32_t CCanvas::TextExtentGet(structTextSize* size, CUIFont* font, const char* text, int32_t length) {
  // Cleared first, so a caller who overlooks a failure reads 0 by 0 and not an old size.
  if (size) *size = structTextSize();
  structCanvasOSData* c = CanvasContext(this);
  if (!c) return -1;
  structFontOSData* before = c->font;
  int32_t failure = 0;
  if (!FontPrepare(font, c, &failure)) return failure;
  const std::string copy = TextTabsToBlanks(text, length);
  int32_t result = 0;
  if (SetTextAlign(c->context, TextAlignment(c)) == GDI_ERROR) {
    result = -4;
  } else {
    int32_t w = 0;
    int32_t h = 0;
    size_t start = 0;
    // A text ending in a line break has one more, empty, line: "ab\n" counts as 2. An empty text
    // counts as one line of the font's height.
    for (;;) {
      size_t stop = copy.find('\n', start);
      if (stop == std::string::npos) stop = copy.size();
      SIZE line;
      if (!LineMeasure(c->context, copy.data() + start, static_cast<int32_t>(stop - start), &line)) {
        result = -3;
        break;
      }
      if (line.cx > w) w = line.cx;
      h += line.cy;
      ++result;
      if (stop >= copy.size()) break;
      start = stop + 1;
    }
    if (result > 0) {
      TextExtentTurn(font && font->HandleHas() ? font : nullptr, &w, &h);
      if (size) *size = structTextSize{w, h};
    }
  }
  // The font the canvas had before is selected back.
  if (font && c->font != before) {
    if (before) {
      FontSelect(before, c);
    } else if (c->font) {
      FontDeselect(c->font);
    }
  }
  return result;
}

int32_t CCanvas::TextDraw(CIntRect* rectangle, int32_t flags, const char* text, int32_t length, CUIFont* font,
                          CIntRect* box) {
  structCanvasOSData* c = CanvasContext(this);
  if (!c) return -1;
  if (!rectangle) return -6;
  int32_t failure = 0;
  if (!FontPrepare(font, c, &failure)) return failure;
  const std::string copy = TextTabsToBlanks(text, length);
  if (SetTextAlign(c->context, TextAlignment(c)) == GDI_ERROR) return -2;
  // Keeps what lies behind the letters; only the strokes are painted.
  if (!SetBkMode(c->context, TRANSPARENT)) return -3;
  if (SetTextColor(c->context, Colour(foreground)) == CLR_INVALID) return -4;
  CIntRect& r = *rectangle;
  // The clip uses the rectangle as the caller gave it, before TextRectPlace gets to work on it. An
  // empty one sets no clip, since nothing could show through it.
  const bool clip = (flags & eTextClip) && !r.IsEmpty();
  HRGN oldRegion = nullptr;
  if (clip) ClipRegionSet(c, r.left, r.top, r.right, r.bottom, &oldRegion);
  // Once the clip is set, each way out goes through here, so the canvas gets its old region back.
  auto finish = [&](int32_t result) {
    if (clip) ClipRegionRestore(c, oldRegion);
    return result;
  };
  // Plain text in a given rectangle, with no flags and no box, skips this measuring pass.
  if (flags || r.IsEmpty() || box) {
    structTextSize extent;
    if (TextExtentGet(&extent, font, copy.c_str(), -1) < 0) return finish(-5);
    // r is the caller's own rectangle, so the caller sees where the text was placed.
    TextRectPlace(&r, flags, extent);
    if (box) {
      // A text that misses the given box is not drawn and answers 0, with the box left as it was.
      // Otherwise the box takes the text's rectangle.
      if ((flags & eTextBoxOnly) && !box->IsEmpty() && !box->Overlap(r)) return finish(0);
      box->RectSet(&r);
    }
  }
  // Empty text may go on without an area, as it draws nothing.
  if (r.IsEmpty() && !copy.empty()) return finish(-6);
  // The two lowest flag bits choose the horizontal placing and the next two the vertical one.
  const int32_t horizontal = flags & 3;
  const int32_t vertical = flags & 12;
  // Lines from the top downwards, or with bottom alignment from the bottom upwards.
  int32_t top = r.top;
  int32_t bottom = r.bottom;
  size_t start = 0;
  while (start <= copy.size()) {
    size_t stop = copy.find('\n', start);
    if (stop == std::string::npos) stop = copy.size();
    const int32_t n = static_cast<int32_t>(stop - start);
    SIZE line;
    if (!LineMeasure(c->context, copy.data() + start, n, &line)) return finish(-7);
    int32_t lw = line.cx;
    int32_t lh = line.cy;
    TextExtentTurn(font && font->HandleHas() ? font : nullptr, &lw, &lh);
    int32_t x = r.left;
    if (horizontal == eTextRight) {
      x = r.right - lw + 1;
    } else if (horizontal == eTextHCentre) {
      x = r.left + (r.Width() - lw) / 2;
    }
    const int32_t y = vertical == eTextBottom ? bottom - lh + 1 : top;
    // An empty line draws nothing but still moves the position below.
    if (n > 0 && !TextOutA(c->context, x, y, copy.data() + start, n)) return finish(-8);
    if (vertical == eTextBottom) {
      bottom -= lh;
    } else {
      top += lh;
    }
    if (stop >= copy.size()) break;
    start = stop + 1;
  }
  return finish(1);
}
