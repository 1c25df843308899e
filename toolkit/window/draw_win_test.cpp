// Drawing on memory bitmaps, pictures and masks, fonts and text, canvases and printing, checked pixel
// by pixel and record by record under Wine.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/window/draw.h"

namespace {

using kdgui::PixelGet;
using kdgui::structImage;

// Draws into in-memory pictures and reads the pixels back to check lines, fills, clipping, raster
// operations, masks and text. Most tests take a picture filled with one colour and its open canvas
// from Blank, draw on that canvas, then compare single pixels, the list of pixels that differ from
// the ground colour, or two whole pixel arrays. Colours are written as 0xRRGGBB throughout and
// turned into CColor by Rgb. Coordinates are inclusive at the right and bottom for rectangles,
// while lines stop one pixel short, and many expected counts rest on that difference.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Splits 0xRRGGBB by shifting, so 0x123456 gives red 0x12, green 0x34 and blue 0x56. The casts
// drop everything above the low 24 bits, so a full 32-bit value may be passed too.
CColor Rgb(uint32_t v) {
  CColor c;
  c.red = static_cast<uint8_t>(v >> 16);
  c.green = static_cast<uint8_t>(v >> 8);
  c.blue = static_cast<uint8_t>(v);
  return c;
}

class Drawing : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test draws when the harness did
  // not start.
  void SetUp() override { ASSERT_TRUE(kdgui::HarnessStart()); }

  // A white picture of w x h with its canvas open.
  CCanvas* Blank(CUIPicture& picture, int w, int h, uint32_t colour = kWhite) {
    const CColor c = Rgb(colour);
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void. The canvas starts as null, so a failed CanvasGet that sets nothing hands null
    // to the caller.
    EXPECT_EQ(picture.PictureCreate(w, h, &c), 1);
    CCanvas* canvas = nullptr;
    EXPECT_EQ(picture.CanvasGet(&canvas), 1);
    return canvas;
  }
  // The coordinates of the pixels that are not the colour.
  static std::vector<std::pair<int, int>> Others(CUIPicture& picture, uint32_t colour) {
    // Works on one snapshot of the picture and lists the coordinates row by row from the top, so
    // later drawing does not change a list already taken.
    std::vector<std::pair<int, int>> out;
    const structImage image = kdgui::PixelsRead(picture);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.At(x, y) != colour) out.push_back({x, y});
      }
    }
    return out;
  }
};

TEST_F(Drawing, LinesLeaveOutTheirEndPixelUnlessAsked) {
  struct Case {
    int x1, y1, x2, y2, end;
    int pixels;
  };
  // Columns 2 to 9 are 8 pixels, or 7 without the end pixel. A diagonal sets one pixel a step, so
  // (1,1) to (8,8) also gives 7 or 8.
  const Case cases[] = {
      {2, 3, 9, 3, 0, 7}, {2, 3, 9, 3, 1, 8}, {4, 1, 4, 12, 1, 12}, {1, 1, 8, 8, 0, 7}, {1, 1, 8, 8, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " end " << c.end);
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 16, 16);
    CUIPen pen;
    pen.red = 200;
    EXPECT_EQ(pen.LineDraw(canvas, c.x1, c.y1, c.x2, c.y2, c.end), 1);
    // Red 200 is 0xC8, and the pen's other two channels were left at their defaults, which must be
    // 0 for this to hold.
    EXPECT_EQ(PixelGet(picture, c.x1, c.y1), 0xC80000u);
    EXPECT_EQ(PixelGet(picture, c.x2, c.y2), c.end ? 0xC80000u : kWhite);
    EXPECT_EQ(static_cast<int>(Others(picture, kWhite).size()), c.pixels);
  }
}

TEST_F(Drawing, FramesHaveAllFourCornersAndNothingElse) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 20, 20);
  CUIRectangle frame;
  frame.RectSet(3, 4, 12, 15);
  frame.blue = 255;
  EXPECT_EQ(frame.FrameDraw(canvas, eSideTopBit | eSideRightBit | eSideBottomBit | eSideLeftBit), 1);
  const auto others = Others(picture, kWhite);
  // Columns 3 to 12 are 10 pixels and rows 4 to 15 are 12. The two pairs of sides count each
  // corner twice, so 4 come off and 40 remain.
  EXPECT_EQ(others.size(), static_cast<size_t>(2 * 10 + 2 * 12 - 4));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 4}, {12, 4}, {12, 15}, {3, 15}}) {
    EXPECT_EQ(PixelGet(picture, x, y), 0x0000FFu) << x << "," << y;
  }
  // Together with the count of 40 this rules out a filled inside, which would have pixels away
  // from all four edge lines.
  for (auto [x, y] : others) EXPECT_TRUE(x == 3 || x == 12 || y == 4 || y == 15) << x << "," << y;
  // One side only: the top with both its ends.
  CUIPicture top;
  CCanvas* c2 = Blank(top, 20, 20);
  EXPECT_EQ(frame.FrameDraw(c2, eSideTopBit), 1);
  EXPECT_EQ(Others(top, kWhite).size(), 10u);
  EXPECT_EQ(PixelGet(top, 12, 4), 0x0000FFu);
}

TEST_F(Drawing, FillsIncludeTheirRightAndBottomEdges) {
  struct Case {
    CIntRect r;
    int filled;
    int result;
  };
  // The size is right - left + 1 by bottom - top + 1, so {2,2,5,4} is 4 x 3 = 12 pixels and
  // {0,0,0,0} is one. A rectangle with no width but some height fills nothing and still gives 1;
  // one with neither width nor height gives 0.
  const Case cases[] = {
      {{2, 2, 5, 4}, 12, 1},
      {{0, 0, 0, 0}, 1, 1},
      {{10, 10, 9, 20}, 0, 1},
      {{10, 10, 9, 9}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 24, 24);
    CUIRectangle area;
    area.RectSet(&c.r);
    const CColor green = Rgb(0x00A000);
    EXPECT_EQ(area.AreaFill(canvas, &green), c.result);
    EXPECT_EQ(static_cast<int>(Others(picture, kWhite).size()), c.filled);
  }
  // The canvas's background colour when none is given.
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 8, 8);
  canvas->background = Rgb(0x123456);
  CUIRectangle area;
  area.RectSet(1, 1, 2, 2);
  area.AreaFill(canvas, nullptr);
  EXPECT_EQ(PixelGet(picture, 2, 2), 0x123456u);
}

TEST_F(Drawing, ClippingLeavesNothingOutside) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 30, 30);
  // Columns 5 to 14 and rows 6 to 17 remain open to drawing, while the fill, the line and the text
  // below all reach past them.
  EXPECT_EQ(canvas->ClipSet(CIntRect(5, 6, 14, 17)), 1);
  CUIRectangle all;
  all.RectSet(0, 0, 29, 29);
  const CColor red = Rgb(0xFF0000);
  all.AreaFill(canvas, &red);
  CUIPen pen;
  pen.LineDraw(canvas, 0, 10, 29, 10, 1);
  CIntRect text(0, 0, 29, 29);
  canvas->TextDraw(&text, 0, "WWWWWW", -1, nullptr, nullptr);
  // The line and the text land on red that is already there, so the count below stays at 120 as
  // long as they leave no pixel white.
  for (auto [x, y] : Others(picture, kWhite)) {
    EXPECT_TRUE(x >= 5 && x <= 14 && y >= 6 && y <= 17) << x << "," << y;
  }
  EXPECT_EQ(Others(picture, kWhite).size(), 10u * 12u);  // the inclusive clip rectangle, all of it
  EXPECT_EQ(canvas->ClipRemove(), 1);
  // The same fill as before now has to reach every pixel, which shows that the clip is really gone
  // and not just widened.
  all.AreaFill(canvas, &red);
  EXPECT_TRUE(Others(picture, 0xFF0000).empty());
}

TEST_F(Drawing, ExclusiveOrTwiceRestores) {
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 24, 24, 0x336699);
  CUIRectangle r;
  // Covers columns 0 to 11. The marker drawn at 7 is 10 wide and so lies half on orange (7 to 11)
  // and half on the ground colour (12 to 16), which tests the operation on both.
  r.RectSet(0, 0, 11, 23);
  const CColor orange = Rgb(0xFF8800);
  r.AreaFill(canvas, &orange);
  const structImage before = kdgui::PixelsRead(picture);
  CUIPicture marker;
  Blank(marker, 10, 10, 0xA5F00F);
  marker.CanvasClose();
  EXPECT_EQ(CUIPicture::PictureDraw(CUIPicture::eDrawCopy, canvas, &marker, 7, 7, eRasterInvert, 0, 0), 1);
  EXPECT_NE(kdgui::PixelsRead(picture).pixels, before.pixels);
  EXPECT_EQ(PixelGet(picture, 7, 7), 0xFF8800u ^ 0xA5F00Fu);
  // Exclusive or undoes itself: (a ^ b) ^ b is a, whatever was underneath, so the whole picture
  // must match the snapshot.
  EXPECT_EQ(CUIPicture::PictureDraw(CUIPicture::eDrawCopy, canvas, &marker, 7, 7, eRasterInvert, 0, 0), 1);
  EXPECT_EQ(kdgui::PixelsRead(picture).pixels, before.pixels);
  // Inverting an area twice restores it too.
  r.RectSet(3, 3, 20, 9);
  EXPECT_EQ(r.AreaInvert(canvas), 1);
  // (20, 9) is the area's inclusive bottom right corner and still has the ground colour, so
  // inverting gives 0xCC9966.
  EXPECT_EQ(PixelGet(picture, 20, 9), 0x336699u ^ 0xFFFFFFu);
  r.AreaInvert(canvas);
  EXPECT_EQ(kdgui::PixelsRead(picture).pixels, before.pixels);
}

TEST_F(Drawing, PictureModesAndRasterIndex) {
  CUIPicture tile;
  CCanvas* t = Blank(tile, 4, 3, 0x00FF00);
  CUIPen dot;
  // Marks the tile's top left corner with one black pixel on green, so that each place where a
  // copy starts can be read from the result.
  dot.PixelDraw(t, 0, 0);
  tile.CanvasClose();
  struct Case {
    int mode, raster, w, h;
    std::vector<std::pair<int, int>> black;  // where the tile's black corner lands
  };
  // The tile is 4 x 3 and is drawn at (2, 2). Tiling 10 x 7 starts copies at columns 2, 6 and 10
  // and rows 2, 5 and 8; the last column keeps 2 pixels of its width and the last row 1 of its
  // height. Centring gives 2 + 4 - 1 = 5 both ways.
  const Case cases[] = {
      {CUIPicture::eDrawCopy, 5, 0, 0, {{2, 2}}},  // raster 5 copies
      {CUIPicture::eDrawTile, 0, 10, 7, {{2, 2}, {6, 2}, {10, 2}, {2, 5}, {6, 5}, {10, 5}, {2, 8}}},
      {CUIPicture::eDrawCentre, 0, 12, 11, {{5, 5}}},  // x + (12 - 4) / 2 - 1, y + (11 - 3) / 2 - 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 16, 16);
    EXPECT_EQ(CUIPicture::PictureDraw(c.mode, canvas, &tile, 2, 2, c.raster, c.w, c.h), 1);
    for (auto [x, y] : c.black) EXPECT_EQ(PixelGet(picture, x, y), kBlack) << x << "," << y;
    if (c.mode == CUIPicture::eDrawTile) {
      EXPECT_EQ(PixelGet(picture, 11, 2), 0x00FF00u);  // the last column cut to 10 wide
      // Column 12 is the first one past 2 + 10. An uncut third tile would have made it green.
      EXPECT_EQ(PixelGet(picture, 12, 2), kWhite);
      EXPECT_EQ(PixelGet(picture, 2, 9), kWhite);  // the last row cut to 7 high
    }
  }
  // A picture that was never created and a canvas that was never opened both make PictureDraw
  // return 0 rather than fail in some other way.
  CUIPicture empty;
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 4, 4);
  EXPECT_EQ(CUIPicture::PictureDraw(0, canvas, &empty, 0, 0, 0, 0, 0), 0);
  CCanvas closed;
  EXPECT_EQ(CUIPicture::PictureDraw(0, &closed, &tile, 0, 0, 0, 0, 0), 0);
}

// A picture file and its mask of the given index grids, written into the working directory.
void PictureFilesWrite(const std::string& name, const std::vector<uint8_t>& picture,
                       const std::vector<uint8_t>& mask) {
  // The grids hold one palette index a pixel, 16 x 15 = 240 in rows. A failed ASSERT only leaves
  // this helper and the calling test runs on, so a file that was not written also shows up at the
  // load that needs it.
  ASSERT_TRUE(kdgui::BmpWrite16(name + ".bmp", 16, 15, picture));
  ASSERT_TRUE(kdgui::BmpWrite16(name + "-mask.bmp", 16, 15, mask));
}

TEST_F(Drawing, MaskedPictureKeepsTheCanvasExactlyOnTransparentPixels) {
  kdtest::CWorkDirTemp dir;
  // A picture of palette colours by position; the mask white (transparent) on a checkerboard.
  std::vector<uint8_t> colours(16 * 15), mask(16 * 15), allBlack(16 * 15, ePaletteBlack),
      allWhite(16 * 15, ePaletteWhite);
  // i % 16 is the column and i / 16 the row. The colour follows the column, and the mask is white
  // where column plus row is odd: i = 1 is transparent, while i = 17 (column 1, row 1) is drawn.
  for (int i = 0; i < 16 * 15; ++i) {
    colours[i] = static_cast<uint8_t>(i % 16);
    mask[i] = ((i % 16) + (i / 16)) % 2 ? ePaletteWhite : ePaletteBlack;
  }
  PictureFilesWrite("check", colours, mask);
  PictureFilesWrite("solid", colours, allBlack);
  PictureFilesWrite("clear", colours, allWhite);

  CUIPictureMask masked;
  ASSERT_EQ(masked.PictureLoad("check.bmp", "check-mask.bmp"), 1);
  EXPECT_EQ(masked.width, 16);
  EXPECT_EQ(masked.height, 15);
  CUIPicture ground;
  CCanvas* canvas = Blank(ground, 20, 19, 0x5A7D2B);  // a colour outside the palette
  EXPECT_EQ(masked.PictureDraw(canvas, 2, 3), 1);
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Canvas coordinates are taken back to the picture's own. The 20 x 19 ground leaves a border
      // around the 16 x 15 picture at (2, 3), so drawing past any of its edges is noticed as well.
      const int px = x - 2, py = y - 3;
      const bool inside = px >= 0 && px < 16 && py >= 0 && py < 15;
      uint32_t expected = 0x5A7D2B;
      if (inside && ((px + py) % 2) == 0) {
        const CColor& c = g_PaletteColors[px % 16];
        expected = (c.red << 16) | (c.green << 8) | c.blue;
      }
      // ASSERT stops at the first wrong pixel; EXPECT could report up to 380 failures for one
      // mistake.
      ASSERT_EQ(PixelGet(ground, x, y), expected) << x << "," << y;
    }
  }
  // An all-black mask draws the whole picture; an all-white one leaves the canvas alone.
  CUIPictureMask solid, clear;
  ASSERT_EQ(solid.PictureLoad("solid.bmp", "solid-mask.bmp"), 1);
  ASSERT_EQ(clear.PictureLoad("clear.bmp", "clear-mask.bmp"), 1);
  CUIPicture g2;
  CCanvas* c2 = Blank(g2, 16, 15, 0x5A7D2B);
  // The all-white mask has to come first, while the ground is untouched. After the solid picture
  // the check for an unchanged canvas could not hold.
  clear.PictureDraw(c2, 0, 0);
  EXPECT_TRUE(Others(g2, 0x5A7D2B).empty());
  solid.PictureDraw(c2, 0, 0);
  // Column 5 has palette index 5 in every row. Blue is left out of the expected value, so this
  // holds only while that palette entry has a blue of 0.
  EXPECT_EQ(PixelGet(g2, 5, 7), (g_PaletteColors[5].red << 16u) | (g_PaletteColors[5].green << 8u));
  EXPECT_TRUE(kdgui::ScreenshotPicture(ground, "masked-picture"));
}

TEST_F(Drawing, OpaqueLoadingPutsTheColourWhereTheMaskIsWhite) {
  kdtest::CWorkDirTemp dir;
  std::vector<uint8_t> colours(16 * 15), mask(16 * 15);
  for (int i = 0; i < 16 * 15; ++i) {
    // Here the colour follows the row and the mask the column, so each row shows both cases in a
    // single colour of its own.
    colours[i] = static_cast<uint8_t>((i / 16) % 16);
    mask[i] = (i % 16) < 8 ? ePaletteWhite : ePaletteBlack;  // the left half transparent
  }
  PictureFilesWrite("half", colours, mask);
  for (uint32_t colour : {0xFFFFFFu, 0xD4D0C8u, 0x102030u}) {
    SCOPED_TRACE(colour);
    CUIPicture picture;
    EXPECT_EQ(picture.PictureLoadOpaque("half.bmp", "half-mask.bmp", Rgb(colour)), 1);
    for (int y = 0; y < 15; ++y) {
      // There are only 15 rows, so y is the palette index itself. Column 3 lies in the white half
      // of the mask and column 12 in the black half.
      const CColor& c = g_PaletteColors[y % 16];
      const uint32_t own = (c.red << 16) | (c.green << 8) | c.blue;
      EXPECT_EQ(PixelGet(picture, 3, y), colour) << y;
      EXPECT_EQ(PixelGet(picture, 12, y), own) << y;
    }
  }
  CUIPicture missing;
  // The result tells the two failures apart: -1 when the mask cannot be found, -3 when the picture
  // cannot. Neither may leave a picture behind.
  EXPECT_EQ(missing.PictureLoadOpaque("half.bmp", "nothing.bmp", Rgb(0)), -1);
  EXPECT_EQ(missing.PictureLoadOpaque("nothing.bmp", "half-mask.bmp", Rgb(0)), -3);
  EXPECT_EQ(missing.PictureHas(), 0);
}

TEST_F(Drawing, MissingFilesGiveEmptyPicturesThatDrawNothing) {
  kdtest::CWorkDirTemp dir;
  CUIPictureMask masked;
  EXPECT_EQ(masked.PictureLoad("Resources\\16x15-16\\Nothing.bmp", "Resources\\16x15-16\\Mask\\Nothing.bmp"),
            -1);
  EXPECT_EQ(masked.PictureHas(), 0);
  EXPECT_EQ(masked.width, 0);
  CUIPicture picture;
  EXPECT_EQ(picture.PictureLoad("nothing.bmp"), CUIPicture::eLoadNoFile);
  // The text starts with the two letters of the bitmap signature, so a check of those alone would
  // accept it. A file that is no bitmap gives the same result as a missing one.
  kdtest::BytesPut("garbage.bmp", "BM this is no bitmap");
  EXPECT_EQ(picture.PictureLoad("garbage.bmp"), CUIPicture::eLoadNoFile);
  CUIPicture ground;
  CCanvas* canvas = Blank(ground, 8, 8);
  EXPECT_EQ(masked.PictureDraw(canvas, 0, 0), 0);  // nothing to draw from
  EXPECT_TRUE(Others(ground, kWhite).empty());
}

TEST_F(Drawing, FontsAndText) {
  CUIFont font;
  // Creating a font without setting anything must work from the defaults checked below.
  ASSERT_EQ(font.FontCreate(), 1);
  EXPECT_STREQ(font.faceName.text, "Arial");
  EXPECT_EQ(font.size, 12);
  EXPECT_EQ(font.weight, 400);
  CUIPicture picture;
  CCanvas* canvas = Blank(picture, 200, 80);
  structTextSize one, two;
  // The result is the number of lines measured: 1 here and 2 for the text with a line break.
  EXPECT_EQ(font.TextExtentGet(canvas, "Hg", &one), 1);
  EXPECT_EQ(font.TextExtentGet(canvas, "Hg\nHgHg", &two), 2);
  EXPECT_GT(one.width, 0);
  EXPECT_EQ(two.height, 2 * one.height);
  EXPECT_GT(two.width, one.width);
  // Tabs count as blanks and the caller's text (here a literal in read-only memory) is not written.
  const char* literal = "a\tb";
  structTextSize tab, blank;
  font.TextExtentGet(canvas, literal, &tab);
  font.TextExtentGet(canvas, "a b", &blank);
  EXPECT_EQ(tab.width, blank.width);
  char shared[] = "x\ty";
  CIntRect r(0, 0, 199, 79);
  EXPECT_EQ(font.TextDraw(canvas, r, 0, shared, 0, nullptr), 1);
  EXPECT_STREQ(shared, "x\ty");
  // Bottom alignment stacks the lines upwards: the first at the bottom.
  CUIPicture lines;
  CCanvas* lc = Blank(lines, 100, 60);
  CIntRect box(0, 0, 99, 59);
  CIntRect drawn;
  EXPECT_EQ(lc->TextDraw(&box, eTextLeft | eTextBottom, "A\nBB", -1, &font, &drawn), 1);
  // If nothing was drawn, lowest stays at -1 and the first check below fails, so an empty picture
  // cannot pass.
  int lowest = -1, highest = 100;
  for (auto [x, y] : Others(lines, kWhite)) {
    lowest = std::max(lowest, y);
    highest = std::min(highest, y);
  }
  // The box ends at row 59 inclusive. With a line height of 15, for example, the bottom line takes
  // rows 45 to 59 and ink must appear below row 44, while the highest ink may not lie above row
  // 29.
  EXPECT_GT(lowest, 59 - one.height);       // ink in the bottom line
  EXPECT_GE(highest, 59 - 2 * one.height);  // and nothing above the two lines
  // A box that the text does not meet: nothing is drawn with eTextBoxOnly.
  CIntRect away(150, 150, 160, 160);
  CIntRect place(0, 0, 99, 59);
  EXPECT_EQ(lc->TextDraw(&place, eTextLeft | eTextTop | eTextBoxOnly, "A", -1, &font, &away), 0);
  // At a point: the rectangle takes the text's size.
  CUIPicture at;
  CCanvas* ac = Blank(at, 60, 30);
  ac->foreground = Rgb(0x0000FF);
  EXPECT_EQ(font.TextDrawAt(ac, 10, 5, 0, "W"), 1);
  for (auto [x, y] : Others(at, kWhite)) EXPECT_TRUE(x >= 10 && y >= 5) << x << "," << y;
  EXPECT_FALSE(Others(at, kWhite).empty());
  // The alignment flags place the text around the point: centred above it, ending left of it,
  // centred on it (the box is what was drawn).
  struct Case {
    int32_t flags;
    int32_t left, top, right, bottom;  // the box relative to the point and the text's extent
  };
  structTextSize w;
  font.TextExtentGet(canvas, "WW", &w);
  // Halves are written as w - w / 2 and w / 2 so that odd sizes add up. A width of 25 centred on
  // the point runs from -13 to 11, which is 25 pixels. Right and bottom alignment end at -1, just
  // before the point.
  const Case cases[] = {
      {eTextHCentre | eTextBottom, -(w.width - w.width / 2), -w.height, w.width / 2 - 1, -1},
      {eTextRight | eTextVCentre, -w.width, -(w.height - w.height / 2), -1, w.height / 2 - 1},
      {eTextLeft | eTextVCentre, 0, -(w.height - w.height / 2), w.width - 1, w.height / 2 - 1},
      {eTextHCentre, -(w.width - w.width / 2), 0, w.width / 2 - 1, w.height - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Right and bottom are one less than left and top, so the rectangle is empty in inclusive
    // coordinates and stands for the point (100, 40).
    CIntRect r(100, 40, 99, 39);
    CIntRect placed;
    EXPECT_EQ(canvas->TextDraw(&r, c.flags, "WW", -1, &font, &placed), 1);
    EXPECT_EQ(placed.left - 100, c.left);
    EXPECT_EQ(placed.top - 40, c.top);
    EXPECT_EQ(placed.right - 100, c.right);
    EXPECT_EQ(placed.bottom - 40, c.bottom);
  }
}

TEST_F(Drawing, PolylinesDrawWhatTheirSegmentsDraw) {
  // The points give steep, flat, vertical and horizontal segments running both to the right and to
  // the left, since each kind may choose its pixels differently.
  const CIntPoint points[] = {{2, 30}, {40, 3}, {40, 20}, {41, 25}, {90, 25}, {60, 50}, {5, 55}};
  const int n = static_cast<int>(sizeof points / sizeof points[0]);
  CUIPicture joined, apart;
  CCanvas* cj = Blank(joined, 100, 64);
  CCanvas* ca = Blank(apart, 100, 64);
  CUIPen pen;
  pen.blue = 255;
  EXPECT_EQ(pen.PolylineDraw(cj, points, n), 1);
  // Seven points make six segments. Each leaves out its end pixel, which the next one sets as its
  // start, so only the very last point stays blank.
  for (int i = 0; i + 1 < n; ++i)
    pen.LineDraw(ca, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, 0);
  EXPECT_EQ(kdgui::PixelsRead(joined).pixels, kdgui::PixelsRead(apart).pixels);
  EXPECT_EQ(PixelGet(joined, 5, 55), kWhite);  // the last point is left out
  // A single point has no segment to draw but still counts as success.
  EXPECT_EQ(pen.PolylineDraw(cj, points, 1), 1);
  CCanvas closed;
  EXPECT_EQ(pen.PolylineDraw(&closed, points, n), 0);
}

TEST_F(Drawing, SeveralPolylinesInOneCallDrawWhatEachDrawsAlone) {
  // Three polylines: a horizontal run, a bent line and a run of one pixel.
  const CIntPoint points[] = {{3, 10}, {50, 10}, {10, 20}, {60, 40}, {20, 60}, {70, 5}, {71, 5}};
  // The counts split the seven points in order: the polylines begin at points 0, 2 and 5, the same
  // offsets used for the separate calls below.
  const uint32_t counts[] = {2, 3, 2};
  CUIPicture together, alone;
  CCanvas* ct = Blank(together, 100, 64);
  CCanvas* ca = Blank(alone, 100, 64);
  CUIPen pen;
  pen.green = 200;
  EXPECT_EQ(pen.PolylinesDraw(ct, points, counts, 3), 1);
  EXPECT_EQ(pen.PolylineDraw(ca, points, 2), 1);
  EXPECT_EQ(pen.PolylineDraw(ca, points + 2, 3), 1);
  EXPECT_EQ(pen.PolylineDraw(ca, points + 5, 2), 1);
  EXPECT_EQ(kdgui::PixelsRead(together).pixels, kdgui::PixelsRead(alone).pixels);
  EXPECT_NE(PixelGet(together, 70, 5), kWhite);
  EXPECT_EQ(PixelGet(together, 71, 5), kWhite);  // each polyline leaves out its last point
  EXPECT_EQ(pen.PolylinesDraw(ct, points, counts, 0), 1);
  const uint32_t shortCount[] = {2, 1};
  // A polyline of one point is refused here with -1, unlike in PolylineDraw, which accepts it. No
  // polylines at all is fine.
  EXPECT_EQ(pen.PolylinesDraw(ct, points, shortCount, 2), -1);
  CCanvas closed;
  EXPECT_EQ(pen.PolylinesDraw(&closed, points, counts, 3), 0);
}

TEST_F(Drawing, ObjectCountsStayFlatOverAThousandDraws) {
  // Taken before the inner block, whose end destroys the pictures, pen and font, so that the last
  // check can compare with a state without them.
  const int32_t start = DrawObjectsLiveGet();
  {
    CUIPicture picture;
    CCanvas* canvas = Blank(picture, 64, 64);
    CUIPen pen;
    CUIRectangle rect;
    rect.RectSet(4, 4, 40, 30);
    CUIFont font;
    CUIPicture tile;
    Blank(tile, 4, 4, 0x808080);
    tile.CanvasClose();
    // Changes the pen, the font size, the picture mode and the raster operation with i, so that
    // objects have to be made anew and old ones released again and again.
    auto draw = [&](int i) {
      pen.red = static_cast<uint8_t>(i);
      pen.style = i % 3;
      pen.width = 1 + i % 2;
      (void)pen.PenCreate();
      // i % 64 keeps both ends inside the 64 x 64 picture.
      pen.LineDraw(canvas, 0, i % 64, 63, 63 - i % 64, 1);
      rect.FrameDraw(canvas, 15);
      // The product wraps around in 32 bits and Rgb keeps its low 24, which gives every draw here
      // a different fill colour.
      const CColor c = Rgb(static_cast<uint32_t>(i) * 2654435761u);
      rect.AreaFill(canvas, &c);
      pen.EllipseDraw(canvas, 2, 2, 50, 40);
      (void)canvas->ClipSet(CIntRect(1, 1, 50, 50));
      CIntRect r(0, 0, 63, 63);
      font.size = 8 + i % 5;
      (void)font.FontCreate();
      canvas->TextDraw(&r, eTextHCentre | eTextVCentre | eTextClip, "Tab\tText\nline", -1, &font, nullptr);
      canvas->ClipRemove();
      CUIPicture::PictureDraw(i % 5, canvas, &tile, 3, 3, i % 4, 20, 20);
    };
    // Draw 9 and the later draw 999 both end with pen style 0, pen width 2 and font size 12, so
    // the counts before and after compare like with like.
    for (int i = 0; i < 10; ++i) draw(i);  // the objects every draw keeps made
    const int32_t before = DrawObjectsLiveGet();
    // Windows' own count for the process also sees handles that the toolkit's counter might not
    // include.
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; ++i) draw(i);
    EXPECT_EQ(DrawObjectsLiveGet(), before);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
  }
  // Everything the objects made is gone with them.
  EXPECT_EQ(DrawObjectsLiveGet(), start);
}

// Every picture the program loads from its folder of small pictures: 16 x 15 in 16 colours, with its
// mask beside it, loading as a masked picture. A contact sheet of all of them goes with the screenshots.
TEST_F(Drawing, ProgramPicturesLoadWithTheirMasks) {
  const std::string folder = kdgui::SourcePath("Resources/16x15-16");
  std::vector<std::string> names;
  // If the folder cannot be opened the list stays empty, and the assertion below reports it
  // instead of the test passing with nothing checked.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // Needs at least one character before the extension and matches lower case only. The Mask
      // folder itself has no such ending and is passed over.
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0) names.push_back(n.substr(0, n.size() - 4));
    }
    closedir(d);
  }
  ASSERT_FALSE(names.empty()) << "no pictures in " << folder;
  // readdir gives no fixed order; sorting keeps each picture's place on the sheet the same from
  // run to run.
  std::sort(names.begin(), names.end());
  const int columns = 10;
  const int cell = 24;
  // Rounds up, so 23 pictures take (23 + 9) / 10 = 3 rows.
  const int rows = static_cast<int>((names.size() + columns - 1) / columns);
  CUIPicture sheet;
  CCanvas* canvas = Blank(sheet, columns * cell + 8, rows * cell + 8, 0xD4D0C8);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string file = folder + "\\" + names[i] + ".bmp";
    const std::string maskFile = folder + "\\Mask\\" + names[i] + ".bmp";
    kdgui::structBmpInfo info, maskInfo;
    // A file or mask that cannot be read ends the whole test here, while a wrong size or depth is
    // only noted and the next picture still gets its turn.
    ASSERT_TRUE(kdgui::BmpInfoRead(file, &info));
    ASSERT_TRUE(kdgui::BmpInfoRead(maskFile, &maskInfo)) << "no mask";
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 15);
    EXPECT_EQ(info.bitsPerPixel, 4);
    EXPECT_EQ(maskInfo.width, 16);
    EXPECT_EQ(maskInfo.height, 15);
    EXPECT_EQ(maskInfo.bitsPerPixel, 4);
    CUIPictureMask picture;
    ASSERT_EQ(picture.PictureLoad(file.c_str(), maskFile.c_str()), 1);
    EXPECT_EQ(picture.width, 16);
    EXPECT_EQ(picture.height, 15);
    EXPECT_EQ(picture.mask.width, 16);
    // 4 pixels of margin around the sheet and 4 inside each cell of 24. Picture 12 is in column 2
    // and row 1, so it goes to (56, 32).
    const int x = 4 + static_cast<int>(i % columns) * cell + 4;
    const int y = 4 + static_cast<int>(i / columns) * cell + 4;
    EXPECT_EQ(picture.PictureDraw(canvas, x, y), 1);
  }
  EXPECT_TRUE(kdgui::ScreenshotPicture(sheet, "pictures-16x15"));
  // The larger pictures load too.
  for (const char* name : {"Resources/32x32-16/About.bmp", "Resources/Logo.bmp"}) {
    CUIPicture picture;
    EXPECT_EQ(picture.PictureLoad(kdgui::SourcePath(name).c_str()), 1) << name;
    EXPECT_GT(picture.width, 0) << name;
  }
}

}  // namespace
