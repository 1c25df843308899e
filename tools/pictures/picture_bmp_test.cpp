// The bitmap files of the pictures and the PNG writer of the contact sheet: what is written, and that
// a damaged file is refused at the field that is wrong without a read beyond its bytes.
#include "tools/pictures/picture_bmp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/pictures/picture_png.h"

namespace kdpic {
namespace {

void U32Set(std::string& bytes, size_t at, uint32_t v) {
  for (int32_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

CArt Sample() {
  CArt art;
  // 5 wide, so that each stored row is padded from 3 to 4 bytes.
  EXPECT_EQ(art.TextParse("kw.rg\nbyl.c\n.....\n"), kArtParsed);
  return art;
}

TEST(PictureBmp, PictureAndMaskLayersRoundTrip) {
  const CArt art = Sample();
  const std::string picture = BmpEncode(art, eBmpPicture);
  const std::string mask = BmpEncode(art, eBmpMask);
  ASSERT_EQ(picture.size(), 118u + 3 * 4);
  ASSERT_EQ(mask.size(), picture.size());
  // Bottom-up: the first stored row is the image's last (all transparent, black in the picture).
  EXPECT_EQ(picture.substr(118, 4), std::string(4, '\0'));
  EXPECT_EQ(mask.substr(118, 4), std::string("\xFF\xFF\xF0\x00", 4));

  structBmpInfo p, m;
  ASSERT_EQ(BmpDecode(picture, p), kBmpRead);
  ASSERT_EQ(BmpDecode(mask, m), kBmpRead);
  EXPECT_EQ(p.width, 5);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.bitsPerPixel, 4);
  EXPECT_TRUE(p.paletteStandard);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const uint8_t c = art.PixelGet(x, y);
      const size_t at = static_cast<size_t>(y) * 5 + x;
      EXPECT_EQ(p.pixels[at], c == eColourClear ? static_cast<uint8_t>(eColourBlack) : c) << x << "," << y;
      EXPECT_EQ(m.pixels[at], c == eColourClear ? eColourWhite : eColourBlack) << x << "," << y;
    }
  }
  EXPECT_EQ(BmpEncode(CArt(), eBmpPicture), "");
}

TEST(PictureBmp, DamagedFilesAreRefusedAtTheWrongField) {
  const std::string good = BmpEncode(Sample(), eBmpPicture);
  struct {
    const char* what;
    size_t at;  // offset of a 32-bit field to set (0: spoil the magic), or the length to cut to
    uint32_t value;
    bool cut;
    int32_t result;
  } cases[] = {
      {"cut inside the palette", 100, 0, true, kBmpShort},
      {"magic", 0, 0, false, kBmpNotBitmap},
      {"length field", 2, 9999, false, kBmpBadLength},
      {"core header", 14, 12, false, kBmpBadHeader},
      {"width 0", 18, 0, false, kBmpBadSize},
      {"top-down", 22, static_cast<uint32_t>(-3), false, kBmpBadSize},
      {"huge height", 22, 100000, false, kBmpBadSize},
      {"8 bits", 26, 1 | (8u << 16), false, kBmpBadFormat},
      {"compressed", 30, 2, false, kBmpCompressed},
      {"256 colours", 46, 256, false, kBmpBadPalette},
      {"offset", 10, 54, false, kBmpBadOffset},
      {"taller than its pixels", 22, 4, false, kBmpShortPixels},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    if (c.cut) {
      bytes.resize(c.at);
    } else if (c.at == 0) {
      bytes[1] = 'X';
    } else {
      U32Set(bytes, c.at, c.value);
    }
    structBmpInfo info;
    EXPECT_EQ(BmpDecode(bytes, info), c.result) << c.what;
    EXPECT_TRUE(info.pixels.empty()) << c.what;
  }
  // A palette that is not the standard one is read, and said so.
  std::string other = good;
  other[54] = 1;
  structBmpInfo info;
  ASSERT_EQ(BmpDecode(other, info), kBmpRead);
  EXPECT_FALSE(info.paletteStandard);
}

uint32_t BigU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(PicturePng, ChunksAndStoredBlocksHoldTheRows) {
  EXPECT_EQ(PngCrc(reinterpret_cast<const uint8_t*>("IEND"), 4), 0xAE426082u);

  // More raw bytes than one stored block holds.
  structRgbImage image;
  image.width = 200;
  image.height = 120;
  image.rgb.resize(200 * 120 * 3);
  for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<uint8_t>(i * 7);
  const std::string png = PngEncode(image);
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(BigU32(png, 8), 13u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigU32(png, 16), 200u);
  EXPECT_EQ(BigU32(png, 20), 120u);
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));

  const size_t idat = 8 + 25;
  ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
  const uint32_t length = BigU32(png, idat);
  const std::string z = png.substr(idat + 8, length);
  EXPECT_EQ(BigU32(png, idat + 8 + length),
            PngCrc(reinterpret_cast<const uint8_t*>(png.data() + idat + 4), length + 4));
  // Inflate the stored blocks.
  std::string raw;
  size_t at = 2;
  int32_t blocks = 0;
  for (bool last = false; !last; ++blocks) {
    ASSERT_LT(at + 5, z.size());
    last = z[at] & 1;
    const size_t n = static_cast<uint8_t>(z[at + 1]) | static_cast<size_t>(static_cast<uint8_t>(z[at + 2]))
                                                           << 8;
    const size_t nn = static_cast<uint8_t>(z[at + 3]) | static_cast<size_t>(static_cast<uint8_t>(z[at + 4]))
                                                            << 8;
    ASSERT_EQ(n ^ nn, 0xFFFFu);
    raw += z.substr(at + 5, n);
    at += 5 + n;
  }
  EXPECT_EQ(blocks, 2);
  EXPECT_EQ(at + 4, z.size());
  ASSERT_EQ(raw.size(), 120u * 601);
  for (int32_t y = 0; y < 120; ++y) {
    ASSERT_EQ(raw[y * 601], 0) << y;
    ASSERT_EQ(0, memcmp(raw.data() + y * 601 + 1, image.rgb.data() + y * 600, 600)) << y;
  }

  image.rgb.pop_back();
  EXPECT_EQ(PngEncode(image), "");
  EXPECT_EQ(PngEncode(structRgbImage()), "");
}

}  // namespace
}  // namespace kdpic
