// Native stand-in for the drawing layer: no device contexts, no handles; every drawing refuses and
// every load finds no bitmap.
#include "toolkit/draw.h"

// Satisfies the pen, rectangle, picture and font interfaces without any drawing device behind
// them. OSDataCreate allocates a record per pen, picture or font through OSRecordCreate, and the
// create calls for pens and fonts test only whether OSDataGet yields one. No create call returns a
// positive value, and line, pixel, fill and picture drawing returns 0, so callers take their
// ordinary failure paths.
struct structPenOSData {
  int32_t unused;
};
struct structPictureOSData {
  int32_t unused;
};
struct structFontOSData {
  int32_t unused;
};

CUIPen::~CUIPen() = default;
void* CUIPen::OSDataCreate() {
  return OSRecordCreate(sizeof(structPenOSData));
}
// Never positive, so a caller testing for > 0, as CUISkin does, keeps its pen marked as not made
// and tries again at the next LinePenGet.
int32_t CUIPen::PenCreate() {
  return OSDataGet() ? -1 : 0;
}
int32_t CUIPen::PenDelete() {
  return 1;
}
int32_t CUIPen::LineDraw(CCanvas*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t CUIPen::PixelDraw(CCanvas*, int32_t, int32_t) {
  return 0;
}
int32_t CUIPen::FrameDraw(CCanvas*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t CUIPen::EllipseDraw(CCanvas*, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t CUIRectangle::AreaFill(CCanvas*, const CColor*) {
  return 0;
}
int32_t CUIRectangle::AreaInvert(CCanvas*) {
  return 0;
}

CUIPicture::~CUIPicture() {
  delete canvas;
}
void* CUIPicture::OSDataCreate() {
  return OSRecordCreate(sizeof(structPictureOSData));
}
int32_t CUIPicture::PictureHas() {
  return 0;
}
int32_t CUIPicture::FileLoad(const char* fileName) {
  if (!fileName || !*fileName) return eLoadBlankName;
  return eLoadNoDesktop;
}
// An empty size and a missing device give different results: 0 x 5 returns 0, 1 x 1 returns -1.
int32_t CUIPicture::BitmapCreate(int32_t w, int32_t h, const CColor*) {
  return w < 1 || h < 1 ? 0 : -1;
}
int32_t CUIPicture::BitmapDelete() {
  width = height = bitsPerPixel = 0;
  return 1;
}
int32_t CUIPicture::PictureDraw(int32_t, CCanvas*, CUIPicture*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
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
  return OSDataGet() ? -2 : 0;
}
int32_t CUIFont::FontDelete() {
  return 1;
}
int32_t CUIFont::HandleHas() {
  return 0;
}

int32_t DrawObjectsLiveGet() {
  return 0;
}
