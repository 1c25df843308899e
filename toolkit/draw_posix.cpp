// Native stand-in for the drawing layer: no device contexts, no handles; every drawing refuses and
// every load finds no bitmap. While a drawing recorder is installed (drawrecord.h) the drawing
// operations succeed instead and each is recorded, and pictures made in memory have their size.
#include "toolkit/draw.h"
#include "toolkit/drawrecord.h"

struct structPenOSData {
  int32_t made;
};
struct structPictureOSData {
  int32_t made;
  CColor colour;  // the colour the bitmap was filled with
};
struct structFontOSData {
  int32_t made;
};

namespace {

uint32_t Rgb(const CColor& c) {
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

// A call of the pen's colour and shape on the canvas, or null when nothing is recorded.
structDrawCall* PenCall(const CUIPen& pen, const CCanvas* canvas, int32_t kind) {
  if (!g_pDrawRecorder || !canvas) return nullptr;
  structDrawCall call;
  call.kind = kind;
  call.canvas = canvas;
  call.colour = Rgb(pen);
  call.width = pen.width;
  call.style = pen.style;
  g_pDrawRecorder->calls.push_back(call);
  return &g_pDrawRecorder->calls.back();
}

void Corners(structDrawCall* call, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  call->x1 = x1;
  call->y1 = y1;
  call->x2 = x2;
  call->y2 = y2;
}

}  // namespace

CUIPen::~CUIPen() = default;
void* CUIPen::OSDataCreate() {
  return OSRecordCreate(sizeof(structPenOSData));
}
int32_t CUIPen::PenCreate() {
  structPenOSData* record = static_cast<structPenOSData*>(OSDataGet());
  if (!record) return 0;
  if (!g_pDrawRecorder) return -1;
  record->made = 1;
  return 1;
}
int32_t CUIPen::PenDelete() {
  if (OSBlockGet()) static_cast<structPenOSData*>(OSDataGet())->made = 0;
  return 1;
}
int32_t CUIPen::LineDraw(CCanvas* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t end) {
  structDrawCall* call = PenCall(*this, canvas, structDrawCall::eLine);
  if (!call) return 0;
  Corners(call, x1, y1, x2, y2);
  call->flag = end ? 1 : 0;
  return 1;
}
int32_t CUIPen::PolylineDraw(CCanvas* canvas, const CIntPoint* points, int32_t n) {
  if (!g_pDrawRecorder || !canvas) return 0;
  for (int32_t i = 0; points && i + 1 < n; ++i) {
    structDrawCall* call = PenCall(*this, canvas, structDrawCall::eLine);
    Corners(call, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  }
  return 1;
}
int32_t CUIPen::PixelDraw(CCanvas* canvas, int32_t x, int32_t y) {
  if (!g_pDrawRecorder || !canvas) return 0;
  if (x < 0 || y < 0) return 1;
  structDrawCall* call = PenCall(*this, canvas, structDrawCall::ePixel);
  Corners(call, x, y, x, y);
  return 1;
}
int32_t CUIPen::FrameDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b, int32_t sides) {
  if (!g_pDrawRecorder || !canvas) return 0;
  PenCreate();
  if (sides & eSideTopBit) LineDraw(canvas, l, t, r, t, 1);
  if (sides & eSideRightBit) LineDraw(canvas, r, t, r, b, 1);
  if (sides & eSideBottomBit) LineDraw(canvas, r, b, l, b, 1);
  if (sides & eSideLeftBit) LineDraw(canvas, l, b, l, t, 1);
  return 1;
}
int32_t CUIPen::EllipseDraw(CCanvas* canvas, int32_t l, int32_t t, int32_t r, int32_t b) {
  structDrawCall* call = PenCall(*this, canvas, structDrawCall::eEllipse);
  if (!call) return 0;
  Corners(call, l, t, r, b);
  return 1;
}
int32_t CUIRectangle::AreaFill(CCanvas* canvas, const CColor* colour) {
  if (!g_pDrawRecorder || !canvas || (Width() < 1 && Height() < 1)) return 0;
  structDrawCall* call = PenCall(*this, canvas, structDrawCall::eFill);
  call->colour = Rgb(colour ? *colour : canvas->background);
  Corners(call, left, top, right, bottom);
  return 1;
}
int32_t CUIRectangle::AreaInvert(CCanvas* canvas) {
  if (!g_pDrawRecorder || !canvas || (Width() < 1 && Height() < 1)) return 0;
  structDrawCall* call = PenCall(*this, canvas, structDrawCall::eInvert);
  Corners(call, left, top, right, bottom);
  return 1;
}

CUIPicture::~CUIPicture() {
  delete canvas;
}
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
  if (w < 1 || h < 1) return 0;
  if (!g_pDrawRecorder) return -1;
  structPictureOSData* record = static_cast<structPictureOSData*>(OSDataGet());
  if (!record) return -1;
  record->made = 1;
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
  if (!g_pDrawRecorder || !target || !picture || !picture->PictureHas()) return 0;
  if (picture->width < 1 || picture->height < 1) return -1;
  structDrawCall call;
  call.kind = structDrawCall::ePicture;
  call.canvas = target;
  call.x1 = x;
  call.y1 = y;
  call.x2 = w < 1 ? picture->width : w;
  call.y2 = h < 1 ? picture->height : h;
  call.colour = Rgb(static_cast<structPictureOSData*>(picture->OSDataGet())->colour);
  call.flag = raster >= 0 && raster <= 3 ? raster : eRasterCopy;
  g_pDrawRecorder->calls.push_back(call);
  return 1;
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
  if (!g_pDrawRecorder) return -2;
  record->made = 1;
  return 1;
}
int32_t CUIFont::FontDelete() {
  if (OSBlockGet()) static_cast<structFontOSData*>(OSDataGet())->made = 0;
  return 1;
}
int32_t CUIFont::HandleHas() {
  return OSBlockGet() && static_cast<structFontOSData*>(OSDataGet())->made ? 1 : 0;
}

int32_t DrawObjectsLiveGet() {
  return 0;
}
