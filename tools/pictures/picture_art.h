// Pixel art of the program's pictures: a small image of palette indices with a transparent value, read
// from text rows (one character per pixel) and combined by overlays, flips, recolouring and simple
// lines and boxes.
//
// Colours are indices into the standard 16-colour palette of 4-bit bitmaps (kPalette). Every pixel
// holds one of them or eColourClear (transparent: black in the picture, white in its mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kdpic {

// Indices of the standard 16-colour palette, in the order the bitmap files store it.
enum enumColour : uint8_t {
  eColourBlack = 0,
  eColourMaroon = 1,
  eColourGreen = 2,
  eColourOlive = 3,
  eColourNavy = 4,
  eColourPurple = 5,
  eColourTeal = 6,
  eColourSilver = 7,
  eColourGrey = 8,
  eColourRed = 9,
  eColourLime = 10,
  eColourYellow = 11,
  eColourBlue = 12,
  eColourMagenta = 13,
  eColourCyan = 14,
  eColourWhite = 15,
  eColourClear = 16,
};

// One palette entry, red, green, blue.
struct structRgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The standard 16-colour palette, indexed by enumColour (eColourClear excluded).
extern const structRgb kPalette[16];

// The character that stands for each colour in text rows: "kmeonptsgrlybfcw" for the indices 0..15 and
// '.' for transparent (index 16).
extern const char kColourLetters[18];

// Results of CArt::TextParse.
enum : int32_t {
  kArtParsed = 1,
  kArtBadSize = -1,    // no rows, or an empty first row
  kArtBadWidth = -2,   // a row's length differs from the first row's
  kArtBadLetter = -3,  // a character that names no colour
};

class CArt {
 public:
  // An empty image (0 x 0).
  CArt() = default;
  // A width x height image filled with the colour (transparent by default); sizes below 0 count as 0.
  CArt(int32_t width, int32_t height, uint8_t colour = eColourClear);

  // Reads an image from text rows separated by line feeds, one character per pixel (kColourLetters);
  // one line feed at the start and one at the end are skipped, so a raw string literal can hold the
  // rows. Width = the first row's length, height = the number of rows. Returns kArtParsed, or the
  // failed check; on failure the image is left empty and *pError (when given) names row and column.
  int32_t TextParse(const char* text, std::string* pError = nullptr);

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

  // The pixel at (x, y); eColourClear outside the image.
  uint8_t PixelGet(int32_t x, int32_t y) const;
  // Sets one pixel; nothing outside the image.
  void PixelSet(int32_t x, int32_t y, uint8_t colour);

  // Draws the non-transparent pixels of other with their top-left corner at (x, y), clipped.
  void ArtPut(const CArt& other, int32_t x, int32_t y);
  // Draws other's non-transparent pixels at (x, y) in one colour (a silhouette, for outlines).
  void ArtPutColour(const CArt& other, int32_t x, int32_t y, uint8_t colour);

  // A straight line from (x0, y0) to (x1, y1), both ends included (Bresenham), clipped.
  void LineDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
  // A polyline through points given as (x, y) pairs, each moved by (dx, dy).
  void PolyDraw(const int32_t* xy, int32_t points, uint8_t colour, int32_t dx = 0, int32_t dy = 0);
  template <size_t N>
  void PolyDraw(const int32_t (&xy)[N], uint8_t colour, int32_t dx = 0, int32_t dy = 0) {
    static_assert(N % 2 == 0 && N >= 4, "a polyline takes (x, y) pairs, two at least");
    PolyDraw(xy, static_cast<int32_t>(N / 2), colour, dx, dy);
  }
  // A line that sets every second pixel, starting with the first.
  void LineDotDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
  // The outline of the rectangle with inclusive corners (left, top) and (right, bottom).
  void FrameDraw(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
  // The filled rectangle with inclusive corners.
  void BoxFill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);

  // A filled disc. Centre and radius are in half pixels, so that a disc can sit on a pixel's middle or
  // on the corner between pixels: pixel (x, y) is inside when (2x + 1 - cx2)^2 + (2y + 1 - cy2)^2 is at
  // most r2^2. Integer arithmetic only, so every platform draws the same pixels.
  void DiscFill(int32_t cx2, int32_t cy2, int32_t r2, uint8_t colour);

  // Draws text in a small capital font 5 rows high (letters, digits and blank; lower case is drawn as
  // capitals, other characters as a box), each font pixel scale x scale, with the top left corner at
  // (x, y), clipped. With words set, a blank goes before a capital that follows a lower-case letter, so
  // that the words of a name written together show ("ZoomIn" as "ZOOM IN"). Returns the width drawn.
  int32_t TextDraw(int32_t x, int32_t y, const char* text, int32_t scale, uint8_t colour, bool words);
  // The width TextDraw would draw.
  static int32_t TextWidth(const char* text, int32_t scale, bool words);

  // Mirrors the image left to right, or top to bottom.
  void FlipHorizontal();
  void FlipVertical();
  // Swaps rows and columns (x, y) -> (y, x); width and height trade places.
  void Transpose();
  // Every pixel of colour from becomes colour to.
  void ColourReplace(uint8_t from, uint8_t to);

  // Number of pixels that are not transparent.
  int32_t OpaqueCount() const;

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<uint8_t> m_pixels;  // row by row from the top, one colour index each
};

}  // namespace kdpic
