// The pixel art the pictures are drawn with: text maps, lines and boxes, discs, flips, the small font,
// and the reader that keeps the first failure of a drawing.
#include "tools/pictures/picture_art.h"

#include <gtest/gtest.h>

#include "tools/pictures/picture_draw.h"

namespace kdpic {
namespace {

// The image as text rows, the inverse of TextParse.
std::string Rows(const CArt& art) {
  std::string out;
  for (int32_t y = 0; y < art.Height(); ++y) {
    for (int32_t x = 0; x < art.Width(); ++x) out += kColourLetters[art.PixelGet(x, y)];
    out += '\n';
  }
  return out;
}

TEST(PictureArt, TextMapsAreReadOrRefusedWithTheirPlace) {
  struct {
    const char* text;
    int32_t result;
    const char* error;
  } cases[] = {
      {"\nkw.\nrgb\n", kArtParsed, ""},
      {"kw.\nrgb", kArtParsed, ""},
      {"", kArtBadSize, "row 0, column 0"},
      {"\n\n", kArtBadSize, "row 0, column 0"},
      {"\nkw.\nrg\n", kArtBadWidth, "row 1, column 2"},
      {"\nkw.\nrgbb\n", kArtBadWidth, "row 1, column 4"},
      {"\nkw.\nrxb\n", kArtBadLetter, "row 1, column 1"},
      {"\nkw \n", kArtBadLetter, "row 0, column 2"},
  };
  for (const auto& c : cases) {
    CArt art;
    std::string error;
    EXPECT_EQ(art.TextParse(c.text, &error), c.result) << c.text;
    if (c.result == kArtParsed) {
      EXPECT_EQ(Rows(art), "kw.\nrgb\n");
    } else {
      EXPECT_EQ(error, c.error) << c.text;
      EXPECT_EQ(art.Width(), 0);
    }
  }
  CArt art;
  EXPECT_EQ(art.TextParse(nullptr), kArtBadSize);
}

TEST(PictureArt, LinesBoxesAndDiscsIncludeTheirEndsAndClip) {
  CArt art(6, 5);
  art.LineDraw(0, 0, 5, 0, eColourBlack);
  art.LineDotDraw(0, 2, 5, 2, eColourRed);
  art.BoxFill(4, 3, 9, 9, eColourBlue);
  art.FrameDraw(-1, 3, 2, 6, eColourWhite);
  EXPECT_EQ(Rows(art),
            "kkkkkk\n"
            "......\n"
            "r.r.r.\n"
            "www.bb\n"
            "..w.bb\n");
  EXPECT_EQ(art.OpaqueCount(), 6 + 3 + 4 + 4);
  EXPECT_EQ(art.PixelGet(-1, 0), eColourClear);
  EXPECT_EQ(art.PixelGet(6, 0), eColourClear);

  // A disc on a pixel's middle and one on a corner between pixels are both symmetric.
  CArt middle(5, 5);
  middle.DiscFill(5, 5, 4, eColourBlack);
  EXPECT_EQ(Rows(middle), "..k..\n.kkk.\nkkkkk\n.kkk.\n..k..\n");
  CArt corner(4, 4);
  corner.DiscFill(4, 4, 4, eColourBlack);
  EXPECT_EQ(Rows(corner), ".kk.\nkkkk\nkkkk\n.kk.\n");
}

TEST(PictureArt, FlipsTransposeAndRecolour) {
  CArt art;
  ASSERT_EQ(art.TextParse("kw.\nrgb"), kArtParsed);
  CArt flipped = art;
  flipped.FlipHorizontal();
  EXPECT_EQ(Rows(flipped), ".wk\nbgr\n");
  flipped.FlipVertical();
  EXPECT_EQ(Rows(flipped), "bgr\n.wk\n");
  CArt turned = art;
  turned.Transpose();
  EXPECT_EQ(Rows(turned), "kr\nwg\n.b\n");
  turned.ColourReplace(eColourClear, eColourYellow);
  EXPECT_EQ(Rows(turned), "kr\nwg\nyb\n");

  CArt ground(4, 3);
  ground.ArtPut(art, 2, 1);
  ground.ArtPutColour(art, -2, 0, eColourNavy);
  // Only the opaque pixels are put: the clear corner of the map leaves (0, 0) as it was.
  EXPECT_EQ(Rows(ground), "....\nn.kw\n..rg\n");
}

TEST(PictureArt, SmallFontKeepsWordsApart) {
  EXPECT_EQ(CArt::TextWidth("OK", 1, false), 8);
  EXPECT_EQ(CArt::TextWidth("ZoomIn", 1, true), CArt::TextWidth("Zoom In", 1, false));
  EXPECT_EQ(CArt::TextWidth("ZOOMIN", 1, true), CArt::TextWidth("ZOOMIN", 1, false));
  CArt art(8, 5);
  EXPECT_EQ(art.TextDraw(0, 0, "ok", 1, eColourBlack, false), 8);
  EXPECT_EQ(Rows(art),
            ".k..k.k.\n"
            "k.k.k.k.\n"
            "k.k.kk..\n"
            "k.k.k.k.\n"
            ".k..k.k.\n");
}

TEST(PictureArt, MapReaderKeepsTheFirstFailure) {
  CMapReader reader;
  EXPECT_EQ(reader.MapRead("kk\nkk").Width(), 2);
  EXPECT_EQ(reader.Result(), kArtParsed);
  EXPECT_EQ(reader.MapRead("kk\nk").Width(), 0);
  EXPECT_EQ(reader.MapRead("kq").Width(), 0);
  EXPECT_EQ(reader.Result(), kArtBadWidth);
  EXPECT_EQ(reader.Error(), "text map row 1, column 1");
}

}  // namespace
}  // namespace kdpic
