// Integer rectangles with inclusive edges, the window box with its insets, line clipping and colours.
//
// Rectangles are in pixels: width = right - left + 1, height = bottom - top + 1, each 0 when negative.
// The empty (unset) rectangle is {0, 0, -1, -1}. Nothing here allocates or owns memory; the palette
// is a fixed table of the program.
#pragma once

#include <cstdint>

class CStr;

// A point in pixels.
struct CIntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A straight line y = slope * x + intercept.
struct CLine {
  double slope = 0.0;
  double intercept = 0.0;
};

// Sides of a rectangle as passed to CIntRect::SideGrow and CIntRect::SideStrip.
enum enumSide : int32_t { eSideLeft = 0, eSideRight = 1, eSideTop = 2, eSideBottom = 3 };

// Alignment bits of CIntRect::AlignIn and CIntRect::SizeAlign: flags & 3 is the horizontal part,
// flags & 12 the vertical part.
enum enumAlign : int32_t {
  eAlignLeft = 1,
  eAlignRight = 2,
  eAlignHCentre = 3,
  eAlignTop = 4,
  eAlignBottom = 8,
  eAlignVCentre = 12,
  eAlignCentre = 15,
};

// Result of AlignIn / SizeAlign when the reference or the new size is empty.
constexpr int32_t kAlignEmpty = -1;

// Rectangle with inclusive edges. Not polymorphic: the base of the window box, canvases and toolkit
// rectangles.
class CIntRect {
 public:
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  // The empty rectangle {0, 0, -1, -1}.
  CIntRect() = default;
  CIntRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  // A copy of *other, or the empty rectangle for null.
  explicit CIntRect(const CIntRect* other);

  // Copies *other; null sets the empty rectangle.
  void RectSet(const CIntRect* other);
  void RectSet(int32_t l, int32_t t, int32_t r, int32_t b);

  // 1 when left and top are 0 and right and bottom negative (the unset rectangle), else 0.
  int IsNull() const;
  // 1 when the width or the height is below 1, else 0.
  int IsEmpty() const;
  // right - left + 1 / bottom - top + 1, never negative.
  int32_t Width() const;
  int32_t Height() const;

  // right = left + w - 1, bottom = top + h - 1.
  void SizeSet(int32_t w, int32_t h);
  // Takes the width and height of other, keeping left and top.
  void SizeFrom(const CIntRect& other);
  // w >= 0: right = left + w - 1. w < 0: becomes the |w| columns ending at the old left edge.
  void WidthSet(int32_t w);
  // h >= 0: bottom = top + h - 1. h < 0: becomes the |h| rows ending at the old top edge.
  void HeightSet(int32_t h);
  // h >= 0: top = bottom - h + 1. h < 0: becomes the |h| rows starting at the old bottom edge.
  void HeightSetFromBottom(int32_t h);

  // 1 when the point lies inside, edges included.
  int PointIn(int32_t x, int32_t y) const;
  int PointIn(const CIntPoint& p) const { return PointIn(p.x, p.y); }
  // 1 when a corner of either rectangle lies inside the other (edges included), else 0. Two
  // rectangles that cross like a plus sign, with no corner inside the other, give 0.
  int Overlap(const CIntRect& other) const;

  // Moves one side outwards by n (enumSide); another side is ignored.
  void SideGrow(int32_t side, int32_t n);
  // Becomes a strip |n| thick along a side of ref, spanning ref's height (left, right) or width (top,
  // bottom): inside ref against that side for n >= 0, outside ref directly against it for n < 0.
  // Another side: a copy of ref for n >= 0, no change for n < 0.
  void SideStrip(const CIntRect& ref, int32_t side, int32_t n);
  // x = left + width / 2, y = top + height / 2.
  void Centre(CIntPoint& out) const;
  // Moves the rectangle; 1 only when both dx and dy are non-zero, else 0.
  int Offset(int32_t dx, int32_t dy);

  // Moves the rectangle (size kept) inside ref by the enumAlign bits; a part whose bits are 0 does
  // not move. 1 done; kAlignEmpty (nothing moved) when ref's width or height is below 1.
  int AlignIn(int32_t flags, const CIntRect& ref);
  // Gives the rectangle the size w x h placed inside its old self by the enumAlign bits; a part whose
  // bits are 0 keeps its old size. 1 done; kAlignEmpty (nothing changed) when w or h is below 1.
  int SizeAlign(int32_t w, int32_t h, int32_t flags);

  // Clips the line through p1 and p2 to this rectangle. out1/out2 start as p1/p2; a vertical or
  // horizontal line gets the rectangle's extent along it (the other coordinate unchanged); any other
  // line gets up to two crossings with the edges, out1 the one with the smaller x (then smaller y).
  // Returns the number of crossings inside the rectangle: 0 (same points, or the line misses the
  // rectangle; what was not found stays p1 / p2), 1 or 2.
  int LineClip(CIntPoint p1, CIntPoint p2, CIntPoint& out1, CIntPoint& out2) const;
};

// The window box: the outer rectangle and three insets, outer, middle and inner. The outer and
// middle insets surround the window's inner area (frame and border); the inner one lies inside it
// (the client margin).
class CIntBox : public CIntRect {
 public:
  struct structInset {
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t left = 0;
  };
  structInset insetOuter;
  structInset insetMiddle;
  structInset insetInner;

  // The rectangle reduced by the outer and middle insets.
  void InnerRectGet(CIntRect& out) const;
  // The rectangle reduced by all three insets: the client area.
  void ClientRectGet(CIntRect& out) const;
};

// Line through two points: slope (y1 - y2) / (x1 - x2), intercept y1 - slope * x1; a vertical pair
// (|x1 - x2| < 1e-300) gives slope 0 and intercept y1. Returns 1.
int LineThroughPoints(CLine& out, double x1, double y1, double x2, double y2);

// A colour: red, green, blue bytes.
struct CColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};
static_assert(sizeof(CColor) == 3, "a colour is three bytes");

// Indexes of the standard palette.
enum enumPaletteColor : int32_t {
  ePaletteBlack = 0,
  ePaletteWhite = 1,
  ePaletteLightGrey = 2,
  ePaletteGrey = 3,
  ePaletteRed = 4,
  ePaletteDarkRed = 5,
  ePaletteYellow = 6,
  ePaletteOlive = 7,
  ePaletteGreen = 8,
  ePaletteDarkGreen = 9,
  ePaletteCyan = 10,
  ePaletteTeal = 11,
  ePaletteBlue = 12,
  ePaletteNavy = 13,
  ePaletteMagenta = 14,
  ePalettePurple = 15,
  ePaletteCount = 16,  // as a table cell colour: leaves the colour unchanged
};

// The 16 standard colours.
extern const CColor g_PaletteColors[ePaletteCount];

// Copies palette entry index into out (entry 0, black, outside 0..15).
void PaletteColorGet(int32_t index, CColor& out);
// The address of palette entry index (entry 0 outside 0..15); the palette is constant.
const CColor* PaletteColorPtrGet(int32_t index);

// Appends the colour as six upper-case hex digits, red first, each digit only while it fits the
// text's buffer (the buffer does not grow). Returns 1.
int ColourHexAppend(const CColor& colour, CStr& text);

// Reads colour number i of a text of six-hex-digit groups: i >= 0 counts from the start, i < 0 from
// the end (-1 is the last six characters). 1 read; 0 the text is shorter than 6 * |i| characters (or
// null); -1, -2, -3 the red, green or blue byte cannot be read. out is written only on success.
int ColourHexParse(int32_t i, const char* text, CColor& out);
