/*
 * Does the pixel arithmetic for rectangles with inclusive edges, and the line and colour helpers
 * beside it. Sizes are derived from the four edges at each call, so an edge can be changed without
 * updating anything else. Sizing and alignment go through the small helpers at the top, which hold
 * the rules for negative sizes and rounding. LineClip combines LineThroughPoints with PointIn, and
 * the box functions reduce the outer rectangle inset by inset. Apart from the constant palette
 * there is no shared state.
 */
#include "foundation/base/geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

namespace {

// Extent of inclusive edges a..b, 0 when negative; computed wide so that extreme edges cannot overflow.
int32_t Extent(int32_t a, int32_t b) {
  const int64_t n = static_cast<int64_t>(b) - a + 1;
  if (n < 0) return 0;
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(n);
}

// n >= 0: end = start + n - 1. n < 0: the |n| pixels ending at the old start.
void ExtentSet(int32_t& start, int32_t& end, int32_t n) {
  // With start 10, n = 3 gives 10..12 and n = 0 gives end 9, which Extent reads as 0. For n = -3
  // the result is 8..10; end must take the old start before start moves.
  if (n >= 0) {
    end = start + n - 1;
    return;
  }
  end = start;
  start = start + n + 1;
}

// Half of v rounded down (an arithmetic shift right by one).
int32_t HalfDown(int32_t v) {
  // Plain division rounds towards zero, so negative values are shifted by one first: -3 gives -(2
  // / 2) - 1 = -2, where -3 / 2 would give -1. Adding 1 before negating also keeps the lowest
  // int32_t from overflowing.
  return v >= 0 ? v / 2 : -((-(v + 1)) / 2) - 1;
}

// A coordinate cut towards zero; values beyond the i32 range are held at its ends (they lie outside
// every rectangle anyway).
int32_t CutToInt(double v) {
  // Only NaN differs from itself. It and the out-of-range values must be caught here because
  // converting them to an integer is undefined.
  if (!(v == v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// New position of an edge for one alignment part: code 1 start, 2 end, 3 centre.
int32_t AlignedStart(int32_t code, int32_t refStart, int32_t refExtent, int32_t extent, int32_t start) {
  switch (code) {
    case 1:
      return refStart;
    case 2:
      return refStart + refExtent - extent;
    case 3:
      // A rectangle larger than its reference gets a negative difference: extent 13 in 0..9 starts
      // at -2 and ends at 10, so the odd pixel sticks out at the start.
      return refStart + HalfDown(refExtent - extent);
    default:
      return start;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CIntRect

CIntRect::CIntRect(const CIntRect* other) {
  RectSet(other);
}

void CIntRect::RectSet(const CIntRect* other) {
  if (other == nullptr) {
    RectSet(0, 0, -1, -1);
    return;
  }
  RectSet(other->left, other->top, other->right, other->bottom);
}

void CIntRect::RectSet(int32_t l, int32_t t, int32_t r, int32_t b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
}

int CIntRect::IsNull() const {
  // Narrower than IsEmpty: {5, 5, 4, 4} is empty but not null, while {0, 0, -7, -2} is both.
  return left == 0 && top == 0 && right < 0 && bottom < 0 ? 1 : 0;
}

int CIntRect::IsEmpty() const {
  return Width() < 1 || Height() < 1 ? 1 : 0;
}

int32_t CIntRect::Width() const {
  return Extent(left, right);
}

int32_t CIntRect::Height() const {
  return Extent(top, bottom);
}

// A negative size does not flip the rectangle as WidthSet does: left 10 and w = -3 give right 6,
// which Width reports as 0.
void CIntRect::SizeSet(int32_t w, int32_t h) {
  right = left + w - 1;
  bottom = top + h - 1;
}

void CIntRect::SizeFrom(const CIntRect& other) {
  SizeSet(other.Width(), other.Height());
}

void CIntRect::WidthSet(int32_t w) {
  ExtentSet(left, right, w);
}

void CIntRect::HeightSet(int32_t h) {
  ExtentSet(top, bottom, h);
}

// Mirror of HeightSet with the bottom edge as anchor. With bottom 20, h = 5 gives 16..20 and h =
// -3 gives 20..22; top has to take the old bottom before bottom moves.
void CIntRect::HeightSetFromBottom(int32_t h) {
  if (h >= 0) {
    top = bottom - h + 1;
    return;
  }
  top = bottom;
  bottom = bottom - h - 1;
}

int CIntRect::PointIn(int32_t x, int32_t y) const {
  return x >= left && x <= right && y >= top && y <= bottom ? 1 : 0;
}

int CIntRect::Overlap(const CIntRect& o) const {
  // Only corners are tested: rectangles crossing like a plus sign do not count.
  if (PointIn(o.left, o.top) || PointIn(o.right, o.top) || PointIn(o.left, o.bottom) ||
      PointIn(o.right, o.bottom))
    return 1;
  // Needed as well as the first test: when this rectangle lies wholly inside o, no corner of o is
  // inside this one.
  if (o.PointIn(left, top) || o.PointIn(right, top) || o.PointIn(left, bottom) || o.PointIn(right, bottom))
    return 1;
  return 0;
}

// A negative n moves the side inwards. Nothing stops it from passing the opposite side, after
// which the width or height reads as 0.
void CIntRect::SideGrow(int32_t side, int32_t n) {
  switch (side) {
    case eSideLeft:
      left -= n;
      break;
    case eSideRight:
      right += n;
      break;
    case eSideTop:
      top -= n;
      break;
    case eSideBottom:
      bottom += n;
      break;
    default:
      break;
  }
}

// For ref columns 0..99 and the left side, n = 10 gives 0..9 and n = -10 gives -10..-1; on the
// right they give 90..99 and 100..109. Since only the edge opposite the chosen side is recomputed
// after the copy, ref may be this rectangle itself.
void CIntRect::SideStrip(const CIntRect& ref, int32_t side, int32_t n) {
  if (n >= 0) {
    RectSet(&ref);
    switch (side) {
      case eSideLeft:
        right = ref.left + n - 1;
        break;
      case eSideRight:
        left = ref.right - n + 1;
        break;
      case eSideTop:
        bottom = ref.top + n - 1;
        break;
      case eSideBottom:
        top = ref.bottom - n + 1;
        break;
      default:
        break;
    }
    return;
  }
  const int32_t m = -n;
  switch (side) {
    case eSideLeft:
      RectSet(ref.left - m, ref.top, ref.left - 1, ref.bottom);
      break;
    case eSideRight:
      RectSet(ref.right + 1, ref.top, ref.right + m, ref.bottom);
      break;
    case eSideTop:
      RectSet(ref.left, ref.top - m, ref.right, ref.top - 1);
      break;
    case eSideBottom:
      RectSet(ref.left, ref.bottom + 1, ref.right, ref.bottom + m);
      break;
    default:
      break;
  }
}

void CIntRect::Centre(CIntPoint& out) const {
  // With an even width this is the right one of the two middle pixels: 0..9 gives 5. An empty
  // rectangle gives its own left and top.
  out.x = left + Width() / 2;
  out.y = top + Height() / 2;
}

int CIntRect::Offset(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
  return dx != 0 && dy != 0 ? 1 : 0;
}

int CIntRect::AlignIn(int32_t flags, const CIntRect& ref) {
  const int32_t refWidth = ref.Width();
  const int32_t refHeight = ref.Height();
  if (refWidth < 1 || refHeight < 1) return kAlignEmpty;
  const int32_t newLeft = AlignedStart(flags & 3, ref.left, refWidth, Width(), left);
  // The shift brings the vertical bits to the same codes 1 to 3 as the horizontal ones:
  // eAlignBottom, 8, becomes 2, the end.
  const int32_t newTop = AlignedStart((flags & 12) >> 2, ref.top, refHeight, Height(), top);
  // The far edge moves by the same distance, so it must be updated while left still holds the old
  // value. A 0..19 rectangle aligned right in 100..199 gets newLeft 180 and right 199.
  right += newLeft - left;
  left = newLeft;
  bottom += newTop - top;
  top = newTop;
  return 1;
}

int CIntRect::SizeAlign(int32_t w, int32_t h, int32_t flags) {
  if (w < 1 || h < 1) return kAlignEmpty;
  if ((flags & 3) != 0) {
    // The old extent serves as the reference, so Width() has to be read before left changes.
    // Centring w = 20 in 0..99 gives left 40, and WidthSet then sets right to 59.
    left = AlignedStart(flags & 3, left, Width(), w, left);
    WidthSet(w);
  }
  if ((flags & 12) != 0) {
    top = AlignedStart((flags & 12) >> 2, top, Height(), h, top);
    HeightSet(h);
  }
  return 1;
}

int CIntRect::LineClip(CIntPoint p1, CIntPoint p2, CIntPoint& out1, CIntPoint& out2) const {
  out1 = p1;
  out2 = p2;
  if (p1.x == p2.x && p1.y == p2.y) return 0;
  // Vertical and horizontal lines are settled before the general case, whose crossings need a
  // finite slope for the sides and a non-zero one to divide by for top and bottom.
  if (p1.x == p2.x) {
    out1.y = top < bottom ? top : bottom;
    out2.y = top < bottom ? bottom : top;
    return p1.x >= (left < right ? left : right) && p1.x <= (left < right ? right : left) ? 2 : 0;
  }
  if (p1.y == p2.y) {
    out1.x = left < right ? left : right;
    out2.x = left < right ? right : left;
    return p1.y >= (top < bottom ? top : bottom) && p1.y <= (top < bottom ? bottom : top) ? 2 : 0;
  }
  CLine line;
  // The line is endless: a crossing counts even when it lies beyond p1 or p2.
  LineThroughPoints(line, p1.x, p1.y, p2.x, p2.y);
  // Each edge's full line is crossed, so a candidate may lie far outside the rectangle; PointIn
  // below keeps those on the actual edge. For y = -x and the square 0..9, left and top both give
  // (0, 0), the other two fall outside, and the result is 1.
  const CIntPoint candidates[4] = {
      {left, CutToInt(line.slope * left + line.intercept)},
      {right, CutToInt(line.slope * right + line.intercept)},
      {CutToInt((top - line.intercept) / line.slope), top},
      {CutToInt((bottom - line.intercept) / line.slope), bottom},
  };
  int found = 0;
  for (const CIntPoint& c : candidates) {
    if (!PointIn(c)) continue;
    if (found == 0) {
      out1 = c;
      found = 1;
      continue;
    }
    if (c.x == out1.x && c.y == out1.y) continue;  // a line through a corner meets it twice
    // The second distinct crossing is sorted against the first, so the order of out1 and out2 does
    // not depend on that of p1 and p2.
    if (c.x < out1.x || (c.x == out1.x && c.y < out1.y)) {
      out2 = out1;
      out1 = c;
    } else {
      out2 = c;
    }
    found = 2;
    break;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------------
// CIntBox

void CIntBox::InnerRectGet(CIntRect& out) const {
  out.RectSet(left + insetOuter.left + insetMiddle.left, top + insetOuter.top + insetMiddle.top,
              right - insetOuter.right - insetMiddle.right, bottom - insetOuter.bottom - insetMiddle.bottom);
}

// Insets are not checked against the size; when they exceed it the edges cross and Width or Height
// of the result is 0.
void CIntBox::ClientRectGet(CIntRect& out) const {
  InnerRectGet(out);
  out.left += insetInner.left;
  out.top += insetInner.top;
  out.right -= insetInner.right;
  out.bottom -= insetInner.bottom;
}

// ---------------------------------------------------------------------------------------------------
// Lines

int LineThroughPoints(CLine& out, double x1, double y1, double x2, double y2) {
  // Keeps the division below from a zero divisor. LineClip never gets here with such a pair, as
  // its integer x values differ by at least 1.
  if (std::fabs(x1 - x2) < 1e-300) {
    out.slope = 0.0;
    out.intercept = y1;
    return 1;
  }
  out.slope = (y1 - y2) / (x1 - x2);
  out.intercept = y1 - out.slope * x1;
  return 1;
}

// ---------------------------------------------------------------------------------------------------
// Colours

const CColor g_PaletteColors[ePaletteCount] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0xFF, 0xFF, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0xFF, 0x00}, {0x00, 0x80, 0x00}, {0x00, 0xFF, 0xFF}, {0x00, 0x80, 0x80},
    {0x00, 0x00, 0xFF}, {0x00, 0x00, 0x80}, {0xFF, 0x00, 0xFF}, {0x80, 0x00, 0x80},
};

const CColor* PaletteColorPtrGet(int32_t index) {
  // ePaletteCount itself also falls back to black here. The result is never null, which
  // PaletteColorGet relies on.
  if (index < 0 || index >= ePaletteCount) index = 0;
  return &g_PaletteColors[index];
}

void PaletteColorGet(int32_t index, CColor& out) {
  out = *PaletteColorPtrGet(index);
}

// The result is 1 even when digits were dropped for lack of room, so it does not tell whether all
// six were added.
int ColourHexAppend(const CColor& colour, CStr& text) {
  text.HexByteAppend(colour.red);
  text.HexByteAppend(colour.green);
  text.HexByteAppend(colour.blue);
  return 1;
}

int ColourHexParse(int32_t i, const char* text, CColor& out) {
  const int64_t length = TextLength(text);
  // Widened before negating, because the lowest int32_t has no positive counterpart.
  const int64_t groups = i < 0 ? -static_cast<int64_t>(i) : i;
  // A text too short for the group asked for (counted from the end: it would start before the text).
  if (text == nullptr || length < 6 * groups) return 0;
  // In a text of 12 digits, i = 1 and i = -1 both start at 6 and i = -2 at 0. i = 2 passes the
  // length test but starts at the NUL, so the red byte fails with -1.
  const int64_t offset = i < 0 ? length - 6 * groups : 6 * groups;
  // Reads stop at the NUL: a group at or behind the end fails at its first missing byte.
  const char* p = text + offset;
  // Collected in a local so that a failure at green or blue leaves out untouched.
  CColor c;
  if (HexByteParse(p, &c.red) != 1) return -1;
  if (HexByteParse(p + 2, &c.green) != 1) return -2;
  if (HexByteParse(p + 4, &c.blue) != 1) return -3;
  out = c;
  return 1;
}
