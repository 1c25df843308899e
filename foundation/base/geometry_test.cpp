/*
 * Checks integer rectangles, boxes, lines and palette colours, mostly from tables of literal rows,
 * each giving an input and its expected outcome. Results are turned into short strings first, so
 * one comparison covers a whole rectangle, point or colour and a failure prints both values. The
 * rows rest on inclusive edges: a rectangle from 0 to 9 is 10 wide. No test leaves changed state
 * for another, so they can run in any order.
 */
#include "foundation/base/geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/str.h"

namespace {

// Prints the edges in the order left, top, right, bottom, which is also the order of the
// four-number constructor. The expected strings throughout depend on it.
std::string RectText(const CIntRect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

std::string PointText(const CIntPoint& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// --- Rectangle basics ---

TEST(IntRect, EmptyRectangleAndCopies) {
  CIntRect empty;
  // With inclusive edges a right edge of -1 beside a left edge of 0 is what gives width 0: -1 - 0
  // + 1. A rectangle of four zeros would be one pixel.
  EXPECT_EQ(RectText(empty), "{0,0,-1,-1}");
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
  EXPECT_EQ(empty.IsEmpty(), 1);
  EXPECT_EQ(empty.IsNull(), 1);

  const CIntRect src(3, 4, 12, 8);
  EXPECT_EQ(RectText(CIntRect(&src)), "{3,4,12,8}");
  EXPECT_EQ(RectText(CIntRect(static_cast<const CIntRect*>(nullptr))), "{0,0,-1,-1}");
  CIntRect r(1, 2, 3, 4);
  // A null source resets the rectangle to the unset state instead of leaving the old edges in
  // place.
  r.RectSet(nullptr);
  EXPECT_EQ(r.IsNull(), 1);
  r.RectSet(&src);
  EXPECT_EQ(RectText(r), "{3,4,12,8}");
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 5);
}

// Unset means corner (0,0) with both right and bottom negative; empty means that at least one
// dimension has no pixels. An unset rectangle is therefore empty too, but {5,5,4,4} is only empty.
// In the last row the true width, 2^32, does not fit an int, so Width stops at 2147483647.
TEST(IntRect, NullAndEmptyAreDifferentTests) {
  struct Case {
    CIntRect r;
    int isNull;
    int isEmpty;
    int width;
    int height;
  };
  const Case cases[] = {
      {{0, 0, -1, -1}, 1, 1, 0, 0},
      {{0, 0, -5, -9}, 1, 1, 0, 0},    // any negative right/bottom with a zero corner is unset
      {{5, 5, 4, 4}, 0, 1, 0, 0},      // empty somewhere else
      {{0, 0, 0, 0}, 0, 0, 1, 1},      // one pixel
      {{0, 0, 9, -1}, 0, 1, 10, 0},    // wide but no rows
      {{10, 10, 2, 30}, 0, 1, 0, 21},  // negative width counts as 0
      {{-2147483647 - 1, 0, 2147483647, 0}, 0, 0, 2147483647, 1},  // extreme edges do not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RectText(c.r));
    EXPECT_EQ(c.r.IsNull(), c.isNull);
    EXPECT_EQ(c.r.IsEmpty(), c.isEmpty);
    EXPECT_EQ(c.r.Width(), c.width);
    EXPECT_EQ(c.r.Height(), c.height);
  }
}

TEST(IntRect, SizeChanges) {
  struct Case {
    const char* what;
    CIntRect start;
    // A positive size keeps the anchored edge and counts it: left 10 with width 4 ends at 10 + 4 -
    // 1 = 13. A negative size grows the other way from the same edge: width -3 makes 10 the right
    // edge and 10 - 3 + 1 = 8 the left. Size 0 puts the far edge one before the near one.
    int op;  // 0 SizeSet (a, b), 1 WidthSet (a), 2 HeightSet (a), 3 HeightSetFromBottom (a)
    int a;
    int b;
    const char* expected;
  };
  const Case cases[] = {
      {"size", {10, 20, 0, 0}, 0, 5, 3, "{10,20,14,22}"},
      {"size zero", {10, 20, 30, 40}, 0, 0, 0, "{10,20,9,19}"},
      {"width keeps left", {10, 0, 20, 5}, 1, 4, 0, "{10,0,13,5}"},
      {"negative width ends at old left", {10, 0, 20, 5}, 1, -3, 0, "{8,0,10,5}"},
      {"height keeps top", {0, 10, 5, 20}, 2, 2, 0, "{0,10,5,11}"},
      {"negative height ends at old top", {0, 10, 5, 20}, 2, -3, 0, "{0,8,5,10}"},
      {"height from bottom keeps bottom", {0, 10, 5, 20}, 3, 4, 0, "{0,17,5,20}"},
      {"negative height from bottom starts at old bottom", {0, 10, 5, 20}, 3, -3, 0, "{0,20,5,22}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIntRect r = c.start;
    switch (c.op) {
      case 0:
        r.SizeSet(c.a, c.b);
        break;
      case 1:
        r.WidthSet(c.a);
        break;
      case 2:
        r.HeightSet(c.a);
        break;
      default:
        r.HeightSetFromBottom(c.a);
        break;
    }
    EXPECT_EQ(RectText(r), c.expected);
  }
  CIntRect r(100, 200, 100, 200);
  // Only the size is taken over, 10 by 5, and the corner stays: 100 + 10 - 1 = 109 and 200 + 5 - 1
  // = 204.
  r.SizeFrom(CIntRect(0, 0, 9, 4));
  EXPECT_EQ(RectText(r), "{100,200,109,204}");
}

TEST(IntRect, PointsCentreAndOffset) {
  const CIntRect r(0, 0, 9, 9);
  EXPECT_EQ(r.PointIn(0, 0), 1);
  EXPECT_EQ(r.PointIn(9, 9), 1);
  // The right edge 9 still belongs to the rectangle, so 10 is the first column outside.
  EXPECT_EQ(r.PointIn(CIntPoint{10, 5}), 0);
  EXPECT_EQ(r.PointIn(5, -1), 0);

  CIntPoint c;
  // The centre is the near edge plus half the size, the half rounded down: 0 + 10 / 2 = 5 for ten
  // columns, 0 + 9 / 2 = 4 for nine. With an even size it is the later of the two middle pixels.
  r.Centre(c);
  EXPECT_EQ(PointText(c), "(5,5)");
  CIntRect(0, 0, 8, 8).Centre(c);
  EXPECT_EQ(PointText(c), "(4,4)");
  CIntRect(10, 20, 13, 20).Centre(c);
  EXPECT_EQ(PointText(c), "(12,20)");

  // Offset moves in every case but reports 1 only when both deltas are non-zero.
  const struct {
    int dx, dy, result;
    const char* expected;
  } moves[] = {
      {5, 0, 0, "{5,0,14,9}"}, {0, -2, 0, "{0,-2,9,7}"}, {3, 4, 1, "{3,4,12,13}"}, {0, 0, 0, "{0,0,9,9}"}};
  for (const auto& m : moves) {
    // Every move starts from a fresh copy, so the offsets do not add up from row to row.
    CIntRect moved = r;
    EXPECT_EQ(moved.Offset(m.dx, m.dy), m.result) << m.expected;
    EXPECT_EQ(RectText(moved), m.expected);
  }
}

// Two rectangles overlap here when a corner of either lies in the other, edges included. Both
// directions matter: in the "around" row no corner of b lies in a, yet a's corners lie in b.
TEST(IntRect, OverlapTestsCornersOnly) {
  const CIntRect a(0, 0, 9, 9);
  struct Case {
    const char* what;
    CIntRect b;
    int expected;
  };
  const Case cases[] = {
      {"same", {0, 0, 9, 9}, 1},
      {"corner inside", {5, 5, 20, 20}, 1},
      {"touching corner", {9, 9, 20, 20}, 1},
      {"sharing an edge", {9, 2, 20, 5}, 1},  // its corner (9, 2) lies on the edge
      {"inside", {2, 2, 4, 4}, 1},
      {"around", {-5, -5, 20, 20}, 1},
      {"apart", {11, 0, 20, 9}, 0},
      {"plus sign", {3, -5, 6, 15}, 0},  // crossing without a corner inside: relied on as 0
      {"plus sign other way", {-5, 3, 15, 6}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(a.Overlap(c.b), c.expected);
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(c.b.Overlap(a), c.expected);
  }
}

// --- Sides and strips ---

TEST(IntRect, SideGrowAndStrips) {
  const struct {
    // Sides are 0 left, 1 right, 2 top, 3 bottom. A positive n moves the side outwards and a
    // negative one inwards, so top 10 with n -1 becomes 11. Another side number changes nothing.
    int side, n;
    const char* expected;
  } grows[] = {{0, 2, "{8,10,19,19}"},
               {1, 2, "{10,10,21,19}"},
               {2, -1, "{10,11,19,19}"},
               {3, 3, "{10,10,19,22}"},
               {4, 5, "{10,10,19,19}"}};
  for (const auto& g : grows) {
    CIntRect r(10, 10, 19, 19);
    r.SideGrow(g.side, g.n);
    EXPECT_EQ(RectText(r), g.expected) << "side " << g.side;
  }

  const CIntRect ref(10, 10, 19, 19);
  const struct {
    // A positive n cuts a strip of n pixels inside ref along the side, a negative one lays it
    // against the outside: for left edge 10, n 3 covers columns 10 to 12 and n -3 covers 7 to 9.
    int side, n;
    const char* expected;
  } strips[] = {
      {0, 3, "{10,10,12,19}"}, {1, 3, "{17,10,19,19}"},  {2, 3, "{10,10,19,12}"},
      {3, 3, "{10,17,19,19}"}, {0, -3, "{7,10,9,19}"},   {1, -3, "{20,10,22,19}"},
      {2, -3, "{10,7,19,9}"},  {3, -3, "{10,20,19,22}"}, {5, 3, "{10,10,19,19}"},  // a copy of ref
      {5, -3, "{1,2,3,4}"},                                                        // unchanged
  };
  for (const auto& s : strips) {
    // The starting value differs from ref, so a result copied from ref can be told from one left
    // alone.
    CIntRect r(1, 2, 3, 4);
    r.SideStrip(ref, s.side, s.n);
    EXPECT_EQ(RectText(r), s.expected) << "side " << s.side << " n " << s.n;
  }
}

// --- Alignment ---

TEST(IntRect, AlignIn) {
  const CIntRect ref(0, 0, 99, 49);
  struct Case {
    // Bits 1 and 2 align left and right, 4 and 8 top and bottom; both bits of an axis together
    // centre it, and neither leaves that axis alone. Centring moves the near edge by half the
    // difference, rounded towards minus infinity: (100 - 101) / 2 gives -1, where plain integer
    // division would give 0.
    int flags;
    CIntRect r;
    const char* expected;
  };
  const Case cases[] = {
      {3 | 12, {0, 0, 9, 9}, "{45,20,54,29}"},
      {1 | 4, {30, 30, 39, 39}, "{0,0,9,9}"},
      {2 | 8, {0, 0, 9, 9}, "{90,40,99,49}"},
      {2, {0, 7, 9, 16}, "{90,7,99,16}"},  // vertical part 0: no vertical move
      {8, {5, 0, 14, 9}, "{5,40,14,49}"},  // horizontal part 0
      {0, {5, 6, 7, 8}, "{5,6,7,8}"},
      {3, {0, 0, 100, 0}, "{-1,0,99,0}"},  // wider than ref: centred, half rounded down
      {3, {0, 0, 102, 0}, "{-2,0,100,0}"},
      {12, {0, 0, 0, 50}, "{0,-1,0,49}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CIntRect r = c.r;
    EXPECT_EQ(r.AlignIn(c.flags, ref), 1);
    EXPECT_EQ(RectText(r), c.expected);
  }
  // A reference without area refuses and leaves the rectangle.
  CIntRect r(1, 2, 3, 4);
  EXPECT_EQ(r.AlignIn(15, CIntRect()), kAlignEmpty);
  EXPECT_EQ(r.AlignIn(15, CIntRect(0, 0, 9, -1)), kAlignEmpty);
  EXPECT_EQ(RectText(r), "{1,2,3,4}");
}

TEST(IntRect, SizeAlign) {
  struct Case {
    // The new size is placed inside the old rectangle with the same flags as AlignIn. An axis
    // without flags keeps its old size as well as its position: flags 2 with size 10 by 10 changes
    // the columns to 90..99 and ignores the height.
    int w, h, flags;
    const char* expected;
  };
  const Case cases[] = {
      {10, 10, 15, "{45,20,54,29}"},  // centred in {0,0,99,49}
      {10, 10, 1 | 4, "{0,0,9,9}"},     {10, 10, 2 | 8, "{90,40,99,49}"},
      {10, 10, 2, "{90,0,99,49}"},       // height untouched
      {10, 10, 12, "{0,20,99,29}"},      // width untouched
      {11, 11, 15, "{44,19,54,29}"},     // odd difference: half rounded down
      {120, 60, 15, "{-10,-5,109,54}"},  // larger than the old rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CIntRect r(0, 0, 99, 49);
    EXPECT_EQ(r.SizeAlign(c.w, c.h, c.flags), 1);
    EXPECT_EQ(RectText(r), c.expected);
  }
  CIntRect r(0, 0, 99, 49);
  // One size below 1 is enough to refuse the whole call, and the rectangle keeps its edges.
  EXPECT_EQ(r.SizeAlign(0, 10, 15), kAlignEmpty);
  EXPECT_EQ(r.SizeAlign(10, -1, 15), kAlignEmpty);
  EXPECT_EQ(RectText(r), "{0,0,99,49}");
}

// --- Boxes ---

TEST(IntBox, InnerAndClientRectangles) {
  CIntBox box;
  EXPECT_EQ(box.IsNull(), 1);
  box.RectSet(100, 200, 499, 399);
  box.insetOuter = {1, 2, 3, 4};  // top, right, bottom, left
  box.insetMiddle = {20, 5, 6, 7};
  box.insetInner = {10, 10, 10, 10};
  CIntRect inner, client;
  // The inner rectangle lies inside the outer and middle insets: left 100 + 4 + 7 = 111, top 200 +
  // 1 + 20 = 221, right 499 - 2 - 5 = 492, bottom 399 - 3 - 6 = 390. The client rectangle takes
  // off the inner inset too, 10 more on each side.
  box.InnerRectGet(inner);
  box.ClientRectGet(client);
  EXPECT_EQ(RectText(inner), "{111,221,492,390}");
  EXPECT_EQ(RectText(client), "{121,231,482,380}");
  // Without insets both are the rectangle itself.
  CIntBox plain;
  plain.RectSet(0, 0, 9, 9);
  plain.ClientRectGet(client);
  EXPECT_EQ(RectText(client), "{0,0,9,9}");
}

// --- Lines ---

TEST(Line, ThroughPoints) {
  CLine line;
  EXPECT_EQ(LineThroughPoints(line, 0, 1, 2, 5), 1);
  EXPECT_DOUBLE_EQ(line.slope, 2.0);
  EXPECT_DOUBLE_EQ(line.intercept, 1.0);
  EXPECT_EQ(LineThroughPoints(line, 3, 7, 3, 9), 1);  // vertical: slope 0, intercept y1
  EXPECT_EQ(line.slope, 0.0);
  EXPECT_EQ(line.intercept, 7.0);
}

// The two points define an endless line, not a segment: (0,0) and (10,10) give an exit at (49,49).
// Results run from left to right whatever the order of the input. In the "shallow across" row the
// slope is 20 / 200 = 0.1, so y is 15 at x 0 and 24.9, cut to 24, at x 99.
TEST(IntRect, LineClip) {
  const CIntRect r(0, 0, 99, 49);
  struct Case {
    const char* what;
    CIntPoint p1, p2;
    // Number of border points found. Only that many outputs are clipped points: with 1 the second
    // output still holds p2, and with 0 the outputs may hold the input points or, for a vertical
    // line, altered ones.
    int found;
    const char* out1;
    const char* out2;
  };
  const Case cases[] = {
      {"diagonal through corner", {0, 0}, {10, 10}, 2, "(0,0)", "(49,49)"},
      {"diagonal entering at left", {-10, 0}, {0, 10}, 2, "(0,10)", "(39,49)"},
      {"points given right to left", {10, 10}, {0, 0}, 2, "(0,0)", "(49,49)"},
      {"falling line", {0, 49}, {49, 0}, 2, "(0,49)", "(49,0)"},
      {"shallow across", {-50, 10}, {150, 30}, 2, "(0,15)", "(99,24)"},
      {"vertical", {20, -5}, {20, 70}, 2, "(20,0)", "(20,49)"},
      {"horizontal", {-5, 7}, {3, 7}, 2, "(0,7)", "(99,7)"},
      {"vertical outside", {200, 1}, {200, 2}, 0, "(200,0)", "(200,49)"},
      {"same point", {5, 5}, {5, 5}, 0, "(5,5)", "(5,5)"},
      {"missing the rectangle", {200, 0}, {300, 10}, 0, "(200,0)", "(300,10)"},
      {"touching one corner", {98, 50}, {100, 48}, 1, "(99,49)", "(100,48)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIntPoint o1, o2;
    EXPECT_EQ(r.LineClip(c.p1, c.p2, o1, o2), c.found);
    EXPECT_EQ(PointText(o1), c.out1);
    EXPECT_EQ(PointText(o2), c.out2);
  }
}

// --- Colours ---

std::string ColourText(const CColor& c) {
  // Six digits and the terminator. The returned string is a copy, made before this buffer goes
  // away.
  CStr s(7);
  ColourHexAppend(c, s);
  return s.text;
}

TEST(Palette, EntriesAndOutOfRange) {
  const char* expected[16] = {"000000", "FFFFFF", "C0C0C0", "808080", "FF0000", "800000", "FFFF00", "808000",
                              "00FF00", "008000", "00FFFF", "008080", "0000FF", "000080", "FF00FF", "800080"};
  for (int i = 0; i < 16; ++i) {
    // The odd starting colour shows whether the call wrote to c at all; an index out of range must
    // write entry 0, not leave c as it was.
    CColor c{1, 2, 3};
    PaletteColorGet(i, c);
    EXPECT_EQ(ColourText(c), expected[i]) << i;
    EXPECT_EQ(PaletteColorPtrGet(i), &g_PaletteColors[i]);
  }
  for (int i : {16, -1, 1000}) {
    CColor c{1, 2, 3};
    PaletteColorGet(i, c);
    EXPECT_EQ(ColourText(c), "000000") << i;
    EXPECT_EQ(PaletteColorPtrGet(i), &g_PaletteColors[0]);
  }
  EXPECT_EQ(ColourText(g_PaletteColors[ePaletteBlue]), "0000FF");
}

TEST(ColourText, AppendGroupsAndCut) {
  CStr s(16);
  // Digits go behind the text already there, so two calls on one buffer give twelve characters in
  // a row.
  EXPECT_EQ(ColourHexAppend(g_PaletteColors[ePaletteRed], s), 1);
  EXPECT_EQ(ColourHexAppend(CColor{0x0A, 0xB1, 0x5C}, s), 1);
  EXPECT_STREQ(s.text, "FF00000AB15C");
  // The buffer never grows: digits that do not fit are left off.
  CStr small(5);
  // Size 5 leaves room for four digits beside the terminator, so the last pair, 56, is lost.
  ColourHexAppend(CColor{0x12, 0x34, 0x56}, small);
  EXPECT_STREQ(small.text, "1234");
}

TEST(ColourText, Parse) {
  struct Case {
    // Index of a six-digit group: from 0 it counts from the start, at position 6 * i; below 0 it
    // counts from the end of the text, so -1 in the seven characters of "x0A0B0C" starts at 7 - 6
    // = 1.
    int i;
    const char* text;
    // 1 for a colour read, 0 when the text is null or too short to reach the group, and -1, -2 or
    // -3 when the red, green or blue pair cannot be read.
    int result;
    const char* colour;  // what out holds afterwards (it starts as 010203)
  };
  const Case cases[] = {
      {-1, "FF0000C0C0C0", 1, "C0C0C0"},
      {-2, "FF0000C0C0C0", 1, "FF0000"},
      {0, "FF0000C0C0C0", 1, "FF0000"},
      {1, "FF0000C0C0C0", 1, "C0C0C0"},
      {2, "FF0000C0C0C0", -1, "010203"},  // nothing to read at position 12
      {3, "FF0000C0C0C0", 0, "010203"},   // shorter than 18 characters
      {-3, "FF0000C0C0C0", 0, "010203"},
      {-1, "12345", 0, "010203"},
      {0, "", -1, "010203"},
      {0, "GG0000", -1, "010203"},
      {0, "00GG00", -2, "010203"},
      {0, "00000", -3, "010203"},  // blue has one digit only
      {0, "0000ZZ", -3, "010203"},
      {1, "000000ABCDE", -3, "010203"},
      {0, "a0b0c0", 1, "A0B0C0"},  // lower-case digits are read too
      {-1, "x0A0B0C", 1, "0A0B0C"},
      {0, nullptr, 0, "010203"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " " + (c.text ? c.text : "(null)"));
    CColor out{1, 2, 3};
    EXPECT_EQ(ColourHexParse(c.i, c.text, out), c.result);
    // On failure out keeps its starting colour, even when red and green were readable before blue
    // failed.
    EXPECT_EQ(ColourText(out), c.colour);
  }
}

}  // namespace
