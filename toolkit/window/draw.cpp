// The platform-free part of the drawing objects: defaults, font descriptions and sizes, and the
// pictures' combinations of drawing-layer steps (masks, opaque loading).
#include "toolkit/window/draw.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr double kPi = 3.1415926535;
// Angles closer than this count as equal. The bound is so small that in practice only an unchanged
// angle passes, so AngleSet's sine and cosine are recomputed for the slightest real change.
constexpr double kTolerance = 1e-300;
constexpr int32_t kFontSizeDefault = 12;
constexpr int32_t kFontWeightDefault = 400;
constexpr uint8_t kCharSetCentralEurope = 238;

// The shared work pictures of the mask and opaque loads (not reentrant: one thread).
struct structWorkPictures {
  CUIPicture opaqueMask;    // the mask of PictureLoadOpaque
  CUIPicture opaqueColour;  // its colour bitmap
  CUIPicture inverse;       // the inverted mask
  CUIPicture combined;      // colour where the mask is white
  CUIPicture maskWhite;     // the white bitmap of CUIPictureMask::PictureLoad
};
// Built on first use and kept until the program ends. The loads clear the bitmaps they put here
// before returning, so between calls only the canvas objects remain for reuse.
structWorkPictures& WorkPictures() {
  static structWorkPictures work;
  return work;
}

// Null, empty and all-space names are blank; a tab or other white space counts as a character of
// the name.
bool NameBlank(const char* name) {
  if (!name) return true;
  for (; *name; ++name) {
    if (*name != ' ') return false;
  }
  return true;
}

}  // namespace

// --- Pens ---

CUIPen::CUIPen() {
  PaletteColorGet(ePaletteBlack, *this);
}

// Ownership is set before the allocation, so a failed one leaves {null, 1}. A pen already in the
// holder is overwritten, not deleted. Colour, style and width must be set before PenCreate, which
// builds the handle from them.
void CUIPen::DefaultLinePenCreate(structPenHolder* holder) {
  if (!holder) return;
  holder->owned = 1;
  holder->pen = new (std::nothrow) CUIPen();
  if (!holder->pen) return;
  PaletteColorGet(ePaletteGrey, *holder->pen);
  holder->pen->style = ePenSolid;
  holder->pen->width = 1;
  (void)holder->pen->PenCreate();  // a pen that cannot be made draws nothing
}

// The qualified call is needed because this FrameDraw hides the pen's method of the same name.
int32_t CUIRectangle::FrameDraw(CCanvas* canvas, int32_t sides) {
  return CUIPen::FrameDraw(canvas, left, top, right, bottom, sides);
}

int32_t CUIEllipse::EllipseDraw(CCanvas* canvas) {
  return CUIPen::EllipseDraw(canvas, left, top, right, bottom);
}

// --- Pictures ---

int32_t CUIPicture::PictureLoad(const char* fileName) {
  // The old bitmap goes first, so a failed load leaves the picture empty and not with its former
  // contents.
  PictureClear();
  return FileLoad(fileName);
}

int32_t CUIPicture::PictureCreate(int32_t w, int32_t h, const CColor* colour) {
  // Sizes are checked before anything is cleared: results -1 and -2 leave the existing bitmap in
  // place.
  if (w < 1) return -1;
  if (h < 1) return -2;
  PictureClear();
  return BitmapCreate(w, h, colour);
}

// The canvas must let go of the bitmap before BitmapDelete, since a bitmap still selected into a
// device context cannot be deleted. The canvas object itself survives and is attached again by the
// next CanvasOpen.
int32_t CUIPicture::PictureClear() {
  if (canvas) {
    canvas->ResourceClose();
    CanvasDetach(canvas.get());
  }
  return BitmapDelete();
}

// A canvas that already exists is closed and detached first, so opening twice in a row starts from
// a fresh attachment.
int32_t CUIPicture::CanvasOpen() {
  if (canvas) {
    canvas->ResourceClose();
    CanvasDetach(canvas.get());
  } else {
    canvas.reset(new (std::nothrow) CCanvas());
    if (!canvas) return 0;
  }
  if (CanvasAttach(canvas.get()) < 1) return -1;
  (void)canvas->ResourceOpen();  // it only saves the context's state: the attached canvas draws without it
  return 1;
}

int32_t CUIPicture::CanvasGet(CCanvas** out) {
  if (!out) return 0;
  // Both failures of CanvasOpen, 0 for no memory and -1 for no attachment, become -1 here, because
  // 0 already stands for a missing out pointer.
  const int32_t r = CanvasOpen();
  *out = r > 0 ? canvas.get() : nullptr;
  return r > 0 ? 1 : -1;
}

int32_t CUIPicture::CanvasClose() {
  if (!canvas) return -1;
  canvas->ResourceClose();
  return CanvasDetach(canvas.get()) > 0 ? 1 : -1;
}

// Results 0, -1 and -2 leave this picture as it was, since its own load only starts in the chain
// of steps below. The mask's size sets the size of the colour, inverse and combined bitmaps.
int32_t CUIPicture::PictureLoadOpaque(const char* pictureFile, const char* maskFile, const CColor& colour) {
  if (NameBlank(pictureFile) || NameBlank(maskFile)) return 0;
  structWorkPictures& work = WorkPictures();
  CUIPicture& mask = work.opaqueMask;
  if (mask.PictureLoad(maskFile) < 1) return -1;
  if (work.opaqueColour.PictureCreate(mask.width, mask.height, &colour) < 1) {
    mask.PictureClear();
    return -2;
  }
  // Per colour byte, with colour C0 and picture 3C: where the mask is FF, the picture becomes
  // 3C|FF^FF = 00, the inverse 00 and the combination C0, so the final paint gives C0. Where the
  // mask is 00, the picture stays 3C, the inverse is FF and the combination C0|FF^FF = 00, so the
  // final paint gives 3C.
  CColor white;
  PaletteColorGet(ePaletteWhite, white);
  CCanvas* own = nullptr;
  CCanvas* inverse = nullptr;
  CCanvas* combined = nullptr;
  // This picture black where the mask is white; the inverted mask; the colour where the mask is
  // white and black elsewhere; then both together.
  bool ok = PictureLoad(pictureFile) > 0 && CanvasGet(&own) > 0 &&
            PictureDraw(eDrawCopy, own, &mask, 0, 0, eRasterPaint, 0, 0) > 0 &&
            PictureDraw(eDrawCopy, own, &mask, 0, 0, eRasterInvert, 0, 0) > 0 &&
            work.inverse.PictureCreate(mask.width, mask.height, &white) > 0 &&
            work.inverse.CanvasGet(&inverse) > 0 &&
            PictureDraw(eDrawCopy, inverse, &mask, 0, 0, eRasterInvert, 0, 0) > 0 &&
            work.combined.PictureCreate(mask.width, mask.height, &white) > 0 &&
            work.combined.CanvasGet(&combined) > 0 &&
            PictureDraw(eDrawCopy, combined, &work.opaqueColour, 0, 0, eRasterCopy, 0, 0) > 0 &&
            PictureDraw(eDrawCopy, combined, &work.inverse, 0, 0, eRasterPaint, 0, 0) > 0 &&
            PictureDraw(eDrawCopy, combined, &work.inverse, 0, 0, eRasterInvert, 0, 0) > 0 &&
            PictureDraw(eDrawCopy, own, &work.combined, 0, 0, eRasterPaint, 0, 0) > 0;
  work.combined.PictureClear();
  work.inverse.PictureClear();
  // own is null unless CanvasGet succeeded, so a canvas that was never opened is not closed.
  if (own) CanvasClose();
  // A picture whose combination failed is left empty rather than half made.
  if (!ok) PictureClear();
  int32_t result = ok ? 1 : -3;
  // The first failure decides the result: a cleanup error is reported only after a successful
  // combination, and with -4 or -5 the finished picture stays loaded.
  if (work.opaqueColour.PictureClear() < 1 && result == 1) result = -4;
  if (mask.PictureClear() < 1 && result == 1) result = -5;
  return result;
}

int32_t CUIPictureMask::PictureLoad(const char* pictureFile, const char* maskFile) {
  if (NameBlank(pictureFile) || NameBlank(maskFile)) return 0;
  PictureClear();
  mask.PictureClear();
  if (CUIPicture::PictureLoad(pictureFile) < 1) return -1;
  // The base class's load is named explicitly because the two-file PictureLoad of this class hides
  // it. A failed mask load empties the picture too, so the pair is never left half loaded.
  if (mask.CUIPicture::PictureLoad(maskFile) < 1) {
    PictureClear();
    return -2;
  }
  CCanvas* own = nullptr;
  if (CanvasGet(&own) < 1) {
    PictureClear();
    mask.PictureClear();
    return -3;
  }
  // Black where the mask file is white (transparent); the picture's own pixels elsewhere.
  CUIPicture::PictureDraw(eDrawCopy, own, &mask, 0, 0, eRasterPaint, 0, 0);
  // These two steps need the mask as it was loaded, white for transparent, so they must run before
  // the mask is inverted below.
  CUIPicture::PictureDraw(eDrawCopy, own, &mask, 0, 0, eRasterInvert, 0, 0);
  CUIPicture& white = WorkPictures().maskWhite;
  CColor whiteColour;
  PaletteColorGet(ePaletteWhite, whiteColour);
  int32_t result = 1;
  CCanvas* maskCanvas = nullptr;
  if (white.PictureCreate(mask.width, mask.height, &whiteColour) < 1) {
    result = -4;
  } else if (mask.CanvasGet(&maskCanvas) < 1) {
    result = -5;
  } else {
    // The mask becomes white where the picture is opaque and black where it is transparent.
    CUIPicture::PictureDraw(eDrawCopy, maskCanvas, &white, 0, 0, eRasterInvert, 0, 0);
  }
  white.PictureClear();
  if (maskCanvas) mask.CanvasClose();
  CanvasClose();
  // Any failure after both files were loaded empties picture and mask together; PictureDraw relies
  // on the two being prepared as a pair.
  if (result < 1) {
    PictureClear();
    mask.PictureClear();
  }
  return result;
}

// Needs the pair as PictureLoad prepares it. With target byte 5A and picture 3C, an opaque pixel
// (mask FF) goes 5A, FF, 00, 3C; a transparent one (mask 00, picture 00) stays 5A throughout. The
// results of the first two copies are not passed on.
int32_t CUIPictureMask::PictureDraw(CCanvas* target, int32_t x, int32_t y) {
  CUIPicture::PictureDraw(eDrawCopy, target, &mask, x, y, eRasterPaint, 0, 0);
  CUIPicture::PictureDraw(eDrawCopy, target, &mask, x, y, eRasterInvert, 0, 0);
  return CUIPicture::PictureDraw(eDrawCopy, target, this, x, y, eRasterPaint, 0, 0);
}

// --- Fonts ---

CUIFont::CUIFont() {
  DefaultSet();
}

// Face name and flags are left alone, so italic or underline survive a reset.
void CUIFont::DefaultSet() {
  size = 0;
  if (std::fabs(angle) >= kTolerance) AngleSet(0.0);
  weight = kFontWeightDefault;
}

// The three values belong together: TextExtentTurn reads the stored sine and cosine, so writing
// angle directly would leave them stale.
void CUIFont::AngleSet(double radians) {
  angle = radians;
  sine = std::sin(radians);
  cosine = std::cos(radians);
}

int32_t CUIFont::SizeSet(int32_t pixels) {
  if (size == pixels) return 0;
  size = pixels;
  return 1;
}

// For example, 35 tenths of a millimetre at 96 dpi give 35 x 96 / 254 = 13.2, cut to 13 pixels.
// Without a canvas or dpi the size becomes 0, which LogFontFromFont turns into the default 12.
int32_t CUIFont::SizeMetricSet(int32_t tenthsMm, const CCanvas* canvasOf) {
  int32_t pixels = 0;
  if (canvasOf && canvasOf->heightAxis.dpi != 0) {
    pixels = CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, tenthsMm, 0, canvasOf->heightAxis.dpi);
  }
  return SizeSet(pixels);
}

void CUIFont::LogFontFromFont(structLogFont* out) const {
  if (!out) return;
  *out = structLogFont();
  // A negative height asks the platform for that character height; a positive one would mean the
  // cell height, which includes the internal leading.
  out->height = size == 0 ? -kFontSizeDefault : -size;
  const double tenths = angle * 180.0 / kPi * 10.0;
  // The value is cut toward zero, and an angle that is not finite or too large for the integer
  // becomes 0, as converting it would be undefined. A quarter turn of 1.5707963267948966 gives
  // about 900.00000003, so 900.
  const int32_t escapement =
      std::isfinite(tenths) && std::fabs(tenths) < 2e9 ? static_cast<int32_t>(tenths) : 0;
  out->escapement = escapement;
  out->orientation = escapement;
  out->weight = weight;
  out->italic = (flags & eFontItalic) ? 1 : 0;
  out->underline = (flags & eFontUnderline) ? 1 : 0;
  out->strikeOut = (flags & eFontStrikeOut) ? 1 : 0;
  out->charSet = kCharSetCentralEurope;
  const char* face = NameBlank(faceName.text) ? "Arial" : faceName.text;
  // At most 31 characters are kept; strncpy writes no terminator when the name fills that space,
  // so the last byte is set by hand.
  std::strncpy(out->faceName, face, sizeof out->faceName - 1);
  out->faceName[sizeof out->faceName - 1] = '\0';
}

// The values read back can differ from those asked for: size 0 is described as -12 and returns as
// 12, and an angle of 0.5 radians is described as 286 tenths of a degree and returns as about
// 0.49916.
void CUIFont::FontFromLogFont(const structLogFont& in) {
  // One byte longer than the field, so that a face name filling all 32 bytes still ends in a NUL.
  char face[sizeof in.faceName + 1];
  std::memcpy(face, in.faceName, sizeof in.faceName);
  face[sizeof in.faceName] = '\0';
  const int32_t length = static_cast<int32_t>(std::strlen(face));
  if (faceName.size < length + 1) faceName.BufferClear(length + 1);
  faceName.TextCopy(face, -1);
  const double radians = in.escapement / 10.0 * kPi / 180.0;
  if (std::fabs(radians - angle) >= kTolerance) AngleSet(radians);
  size = in.height < 0 ? -in.height : in.height;
  weight = in.weight;
  uint32_t style = 0;
  if (in.italic) style |= eFontItalic;
  if (in.underline) style |= eFontUnderline;
  if (in.strikeOut) style |= eFontStrikeOut;
  // Quality travels only in this direction: LogFontFromFont leaves it at 0 whatever these flags
  // say. Other quality values set neither flag.
  if (in.quality == 0 || in.quality == 4) style |= eFontQualityDefault;
  if (in.quality == 3) style |= eFontQualityPlain;
  flags = style;
}

int32_t CUIFont::TextDraw(CCanvas* target, const CIntRect& rectangle, int32_t textFlags, const char* text,
                          int32_t length, CIntRect* box) {
  if (!text || !*text || !target) return 0;
  CIntRect r(&rectangle);
  // A length of 0 therefore draws the whole text, unlike TextTabsToBlanks, where 0 gives an empty
  // string.
  return target->TextDraw(&r, textFlags, text, length < 1 ? -1 : length, this, box);
}

int32_t CUIFont::TextDrawAt(CCanvas* target, int32_t x, int32_t y, int32_t textFlags, const char* text) {
  if (!text || !*text || !target) return 0;
  // Edges are inclusive, so right = x - 1 means width 0: for x = 10 the rectangle runs from 10 to
  // 9.
  CIntRect r(x, y, x - 1, y - 1);
  return target->TextDraw(&r, textFlags, text, -1, this, nullptr);
}

// --- Text placement ---

void TextRectPlace(CIntRect* rectangle, int32_t flags, const structTextSize& extent) {
  if (!rectangle) return;
  CIntRect& r = *rectangle;
  const int32_t align = flags & eAlignCentre;
  if (align) r.SizeAlign(extent.width, extent.height, align);
  // Only a side below 1 is replaced. Without alignment bits, a rectangle 0 wide and 20 high with a
  // text of 50 x 14 becomes 50 x 20.
  if (r.Width() < 1) r.WidthSet(extent.width);
  if (r.Height() < 1) r.HeightSet(extent.height);
}

std::string TextTabsToBlanks(const char* text, int32_t length) {
  if (!text || length == 0) return std::string();
  // The text must end in a NUL even when a length is given, because its full length is measured
  // before the shorter of the two is taken.
  size_t n = std::strlen(text);
  if (length > 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
  std::string copy(text, n);
  for (char& c : copy) {
    if (c == '\t') c = ' ';
  }
  return copy;
}

void TextExtentTurn(const CUIFont* font, int32_t* w, int32_t* h) {
  if (!font || !w || !h || std::fabs(font->angle) < kTolerance) return;
  const double c = std::fabs(font->cosine);
  const double s = std::fabs(font->sine);
  // The size of the upright box around the turned block; absolute values keep it positive in every
  // quadrant. At a quarter turn the cosine is about 6e-17 and not 0, so 100 x 20 gives a width
  // just above 20; subtracting 1e-9 before rounding up keeps it 20 and not 21.
  const double tw = *w * c + *h * s;
  const double th = *w * s + *h * c;
  *w = static_cast<int32_t>(std::ceil(tw - 1e-9));
  *h = static_cast<int32_t>(std::ceil(th - 1e-9));
}

int32_t CUIFont::TextExtentGet(CCanvas* target, const char* text, structTextSize* out) {
  if (!out) return 0;
  *out = structTextSize();
  if (!text || !*text || !target) return 0;
  return target->TextExtentGet(out, this, text, -1);
}

int32_t CUIFont::TextFit(CCanvas* canvas, const char* text, int32_t room, int32_t alongHeight, CStr* out) {
  if (!out) return -1;
  // Copied before out is written, so the text may even lie in out's own buffer.
  const std::string whole(text ? text : "");
  out->TextSet(whole.c_str());
  if (!canvas || room < 1 || whole.empty()) return 0;
  auto along = [&](const std::string& t) {
    structTextSize extent;
    TextExtentGet(canvas, t.c_str(), &extent);
    return alongHeight ? extent.height : extent.width;
  };
  if (along(whole) <= room) return 0;
  // The search keeps two bounds: a head of over characters is taken as too long, one of fits
  // characters as fitting, though 0 is never measured. It assumes that longer heads never measure
  // shorter. With ten characters of 8 pixels, dots of 24 and room 60, the middles 5, 2, 3, 4 are
  // tried and 4 remains (32 + 24 = 56).
  size_t fits = 0, over = whole.size();
  while (over - fits > 1) {
    const size_t mid = (fits + over) / 2;
    if (along(whole.substr(0, mid) + "...") <= room) {
      fits = mid;
    } else {
      over = mid;
    }
  }
  std::string head = whole.substr(0, fits);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  out->TextSet((head + "...").c_str());
  return 1;
}
