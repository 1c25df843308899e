/*
 * Lays the whole picture table out on one RGB image. SheetDraw counts the small pictures to size
 * the sheet, then draws the table in order: small ones into a grid of three columns, the others
 * into a row beneath it. CSheet holds the pixels and turns palette colours into RGB. A picture
 * that cannot be drawn ends the work with an empty image.
 */
#include "tools/pictures/picture_sheet.h"

#include "tools/pictures/picture_set.h"

namespace kdpic {

namespace {

class CSheet {
 public:
  CSheet(int32_t width, int32_t height, structRgb ground) {
    m_image.width = width;
    m_image.height = height;
    m_image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    BoxFill(0, 0, width, height, ground);
  }

  // Drops what lies outside the sheet. The other drawing methods write through here and so need no
  // clipping of their own.
  void Pixel(int32_t x, int32_t y, structRgb c) {
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
    uint8_t* p = &m_image.rgb[(static_cast<size_t>(y) * m_image.width + x) * 3];
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
  }

  // Takes a width and a height, whereas CArt::BoxFill takes two corners.
  void BoxFill(int32_t x, int32_t y, int32_t w, int32_t h, structRgb c) {
    for (int32_t j = 0; j < h; ++j) {
      for (int32_t i = 0; i < w; ++i) Pixel(x + i, y + j, c);
    }
  }

  // The art scaled by an integer factor on a ground colour: transparent pixels show the ground.
  void ArtDraw(const CArt& art, int32_t x, int32_t y, int32_t scale, structRgb ground) {
    for (int32_t j = 0; j < art.Height(); ++j) {
      for (int32_t i = 0; i < art.Width(); ++i) {
        const uint8_t c = art.PixelGet(i, j);
        BoxFill(x + i * scale, y + j * scale, scale, scale, c == eColourClear ? ground : kPalette[c]);
      }
    }
  }

  // A name in the small capital font with its words apart.
  void NameDraw(const char* name, int32_t x, int32_t y, int32_t scale, structRgb ink) {
    // The text goes onto a transparent art of its own first, and its opaque pixels are then copied
    // in the ink colour.
    CArt label(CArt::TextWidth(name, scale, true), 5 * scale);
    label.TextDraw(0, 0, name, scale, eColourBlack, true);
    for (int32_t j = 0; j < label.Height(); ++j) {
      for (int32_t i = 0; i < label.Width(); ++i) {
        if (label.PixelGet(i, j) != eColourClear) Pixel(x + i, y + j, ink);
      }
    }
  }

  // Gives a reference so that SheetDraw can move the pixels out when it has finished.
  structRgbImage& Image() { return m_image; }

 private:
  structRgbImage m_image;
};

const structRgb kFace = kPalette[eColourSilver];
const structRgb kWhite = kPalette[eColourWhite];
const structRgb kInk = kPalette[eColourBlack];
const structRgb kSheetGround = {0xE8, 0xE8, 0xE8};

constexpr int32_t kScale = 4;
constexpr int32_t kColumns = 3;
// A name starts 164 pixels into its entry, which leaves 306 for it; a longer one would run into
// the next column.
constexpr int32_t kEntryWidth = 470;
constexpr int32_t kMargin = 8;

}  // namespace

int32_t SheetDraw(structRgbImage& out, std::string* pError) {
  out = structRgbImage();
  int32_t smallCount = 0;
  for (int32_t i = 0; i < PictureCount(); ++i) smallCount += PictureGet(i)->folder == ePictureSmall;
  const int32_t entryHeight = 15 * kScale + kMargin;
  // Rounds up: seven pictures in three columns need (7 + 2) / 3 = 3 rows.
  const int32_t rows = (smallCount + kColumns - 1) / kColumns;
  const int32_t largeTop = kMargin + rows * entryHeight + kMargin;
  const int32_t largeHeight = 20 + 32 * kScale;
  CSheet sheet(kMargin + kColumns * kEntryWidth, largeTop + largeHeight + kMargin, kSheetGround);

  int32_t small = 0;
  int32_t largeX = kMargin;
  for (int32_t i = 0; i < PictureCount(); ++i) {
    CArt art;
    const int32_t result = PictureDraw(i, art, pError);
    if (result < 1) return result;
    const structPicture* p = PictureGet(i);
    if (p->folder == ePictureSmall) {
      const int32_t x = kMargin + (small % kColumns) * kEntryWidth;
      const int32_t y = kMargin + (small / kColumns) * entryHeight;
      sheet.ArtDraw(art, x, y, kScale, kFace);
      // The first copy is 64 wide and a gap of 4 follows, so this one starts at 68 and ends before
      // 132; the copies at own size start at 140.
      sheet.ArtDraw(art, x + 16 * kScale + 4, y, kScale, kWhite);
      sheet.ArtDraw(art, x + 32 * kScale + 12, y + 4, 1, kFace);
      sheet.ArtDraw(art, x + 32 * kScale + 12, y + 24, 1, kWhite);
      sheet.NameDraw(p->name, x + 32 * kScale + 36, y + 20, 2, kInk);
      ++small;
      continue;
    }
    // The About picture at four times and the logo at twice their size, each on the face and white,
    // with its own size beside.
    const int32_t scale = p->folder == ePictureLarge ? kScale : 2;
    const int32_t w = art.Width() * scale;
    sheet.NameDraw(p->name, largeX, largeTop, 2, kInk);
    const int32_t top = largeTop + 20;
    if (p->folder == ePictureLarge) {
      sheet.ArtDraw(art, largeX, top, scale, kFace);
      sheet.ArtDraw(art, largeX + w + 4, top, scale, kWhite);
      sheet.ArtDraw(art, largeX + 2 * w + 12, top, 1, kFace);
      sheet.ArtDraw(art, largeX + 2 * w + 12, top + art.Height() + 4, 1, kWhite);
      // For About this is 256 + 12 + 32 + 24 = 324, the start of the next picture in the row.
      largeX += 2 * w + 12 + art.Width() + 3 * kMargin;
    } else {
      sheet.ArtDraw(art, largeX, top, scale, kWhite);
      sheet.ArtDraw(art, largeX + w + 8, top, 1, kWhite);
      sheet.ArtDraw(art, largeX + w + 8, top + art.Height() + 4, 1, kFace);
      largeX += w + 8 + art.Width() + 3 * kMargin;
    }
  }
  out = std::move(sheet.Image());
  return 1;
}

}  // namespace kdpic
