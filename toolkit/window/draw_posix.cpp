// Native stand-in for the drawing layer: no device contexts, no handles; every drawing refuses and
// every load finds no bitmap. With a recorder installed (drawrecord.h) pens and fonts get handles and
// the drawing on an open canvas is recorded.
#include "toolkit/window/draw.h"
#include "toolkit/window/drawrecord.h"

// Answers for pens, fonts, pictures and areas where there is no device to draw on. The drawing
// methods first ask Open whether the canvas has a context and refuse with 0 if not; past that, the
// call is turned into DrawRecord entries carrying the kind, rectangle, colour, width and flags.
// Making a pen, bitmap or font succeeds only while g_pDrawRecorder is set, so a recorder has to be
// installed first. The records hold little more than a made flag; a picture also keeps its fill
// colour, which stands for its content when it is drawn.
struct structPenOSData {
  int32_t unused;
};
struct structPictureOSData {
  int32_t made;   // 1 while a bitmap made on the recording back end is held
  CColor colour;  // the colour it was filled with
};
struct structFontOSData {
  int32_t handle;  // 1 once made on the recording back end
};

namespace {

bool Open(CCanvas* canvas) {
  return canvas && canvas->ContextHas();
}

}  // namespace

CUIPen::~CUIPen() = default;
void* CUIPen::OSDataCreate() {
  return OSRecordCreate(sizeof(structPenOSData));
}
int32_t CUIPen::PenCreate() {
  if (!OSDataGet()) return 0;
  // No handle is stored, so the answer depends on the recorder alone. The drawing methods here do
  // not call PenCreate first.
  return g_pDrawRecorder ? 1 : -1;
}
int32_t CUIPen::PenDelete() {
  return 1;
}
int32_t CUIPen::LineDraw(CCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t end) {
  if (!Open(canvas)) return 0;
  // The rectangle carries the start and end points in drawing order, so a line from (9, 0) to (2,
  // 0) is passed with 9 before 2.
  return DrawRecord(eDrawLine, canvas, CIntRect(x1, y1, x2, y2), this, width, end ? kDrawLineEndPixel : 0,
                    nullptr, 0);
}
int32_t CUIPen::PolylineDraw(CCanvas* canvas, const CIntPoint* points, int32_t n) {
  if (!Open(canvas)) return 0;
  // Each neighbouring pair of points gives one entry: 3 points record 0-1 and 1-2. Null points or
  // fewer than 2 record nothing and still answer 1.
  for (int32_t i = 0; points && i + 1 < n; ++i) {
    DrawRecord(eDrawLine, canvas, CIntRect(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y), this,
               width, 0, nullptr, 0);
  }
  return 1;
}
int32_t CUIPen::PolylinesDraw(CCanvas* canvas, const CIntPoint* points, const uint32_t* counts,
                              int32_t polylines) {
  if (!Open(canvas)) return 0;
  if (polylines > 0 && (!points || !counts)) return -1;
  // The counts are all checked before the first entry is made, so a bad count cannot leave half of
  // the set recorded.
  for (int32_t k = 0; k < polylines; ++k) {
    if (counts[k] < 2) return -1;
  }
  for (int32_t k = 0; k < polylines; ++k) {
    PolylineDraw(canvas, points, static_cast<int32_t>(counts[k]));
    // The points lie in one flat array: with counts 2 and 3 the second polyline starts at
    // points[2].
    points += counts[k];
  }
  return 1;
}
int32_t CUIPen::PixelDraw(CCanvas* canvas, int32_t x, int32_t y) {
  if (!Open(canvas)) return 0;
  // A negative coordinate counts as done, with no entry made.
  if (x < 0 || y < 0) return 1;
  return DrawRecord(eDrawPixel, canvas, CIntRect(x, y, x, y), this, width, 0, nullptr, 0);
}
int32_t CUIPen::FrameDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b, int32_t sides) {
  if (!Open(canvas)) return 0;
  return DrawRecord(eDrawFrame, canvas, CIntRect(l, t, r, b), this, width, sides, nullptr, 0);
}
int32_t CUIPen::EllipseDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (!Open(canvas)) return 0;
  return DrawRecord(eDrawEllipse, canvas, CIntRect(l, t, r, b), this, width, 0, nullptr, 0);
}
int32_t CUIRectangle::AreaFill(CCanvas* canvas, const CColor* colour) {
  if (!Open(canvas) || (Width() < 1 && Height() < 1)) return 0;
  return DrawRecord(eDrawFill, canvas, *this, colour ? colour : &canvas->background, 0, 0, nullptr, 0);
}
int32_t CUIRectangle::AreaInvert(CCanvas* canvas) {
  if (!Open(canvas) || (Width() < 1 && Height() < 1)) return 0;
  return DrawRecord(eDrawInvert, canvas, *this, nullptr, 0, 0, nullptr, 0);
}

CUIPicture::~CUIPicture() = default;
void* CUIPicture::OSDataCreate() {
  return OSRecordCreate(sizeof(structPictureOSData));
}
int32_t CUIPicture::PictureHas() {
  return OSBlockGet() && static_cast<structPictureOSData*>(OSDataGet())->made ? 1 : 0;
}
int32_t CUIPicture::FileLoad(const char* fileName) {
  if (!fileName || !*fileName) return eLoadBlankName;
  return eLoadNoDesktop;
}
int32_t CUIPicture::BitmapCreate(int32_t w, int32_t h, const CColor* colour) {
  // Size is judged before the recorder, so 0 means a bad size and -1 that nothing can be made.
  if (w < 1 || h < 1) return 0;
  if (!g_pDrawRecorder) return -1;
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record) return -1;
  record->made = 1;
  // This one colour is all that is kept of the content; PictureDraw passes it on with the entry.
  record->colour = colour ? *colour : CColor();
  width = w;
  height = h;
  bitsPerPixel = 24;
  return 1;
}
int32_t CUIPicture::BitmapDelete() {
  if (OSBlockGet()) static_cast<structPictureOSData*>(OSDataGet())->made = 0;
  width = height = bitsPerPixel = 0;
  return 1;
}
int32_t CUIPicture::PictureDraw(int32_t, CCanvas* target, CUIPicture* picture, int32_t x, int32_t y,
                                int32_t raster, int32_t w, int32_t h) {
  if (!Open(target) || !picture || !picture->PictureHas()) return 0;
  const structPictureOSData* record = static_cast<structPictureOSData*>(picture->OSDataGet());
  // Holds position and size, not right and bottom: a 10 by 8 picture drawn at (5, 5) without a
  // size passes 5, 5, 10, 8.
  const CIntRect placed(x, y, w < 1 ? picture->width : w, h < 1 ? picture->height : h);
  return DrawRecord(eDrawPicture, target, placed, &record->colour, 0,
                    raster >= 0 && raster <= 3 ? raster : eRasterCopy, nullptr, 0);
}
int32_t CUIPicture::CanvasAttach(CCanvas*) {
  return 0;
}
int32_t CUIPicture::CanvasDetach(CCanvas*) {
  return 2;
}
int32_t CUIPicture::WindowCapture(CWin*) {
  return -1;
}

CUIFont::~CUIFont() = default;
void* CUIFont::OSDataCreate() {
  return OSRecordCreate(sizeof(structFontOSData));
}
int32_t CUIFont::FontCreate() {
  structFontOSData* record = static_cast<structFontOSData*>(OSDataGet());
  if (!record) return 0;
  // The same -2 that the GDI version returns when no font handle can be made.
  if (!g_pDrawRecorder) return -2;
  record->handle = 1;
  return 1;
}
int32_t CUIFont::FontDelete() {
  structFontOSData* record = static_cast<structFontOSData*>(OSBlockGet() ? OSDataGet() : nullptr);
  if (record) record->handle = 0;
  return 1;
}
int32_t CUIFont::HandleHas() {
  structFontOSData* record = static_cast<structFontOSData*>(OSBlockGet() ? OSDataGet() : nullptr);
  return record && record->handle ? 1 : 0;
}

int32_t DrawObjectsLiveGet() {
  return 0;
}
