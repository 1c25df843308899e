// The screenshot writer's files read back with the system's PNG library.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "tests/gui/png.h"

namespace {

// Any failure returns the default 0 x 0 image, so the caller's size assertions fail instead of
// comparing half-read pixels.
kdgui::structImage Decode(const std::string& bytes) {
  kdgui::structImage image;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means rows packed without gaps from the top, so the loop below can take
  // three bytes per pixel straight through.
  if (!png_image_finish_read(&png, nullptr, buffer.data(), 0, nullptr)) return image;
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  for (size_t i = 0; i + 2 < buffer.size(); i += 3) {
    image.pixels.push_back((buffer[i] << 16) | (buffer[i + 1] << 8) | buffer[i + 2]);
  }
  return image;
}

TEST(Png, ImagesReadBackPixelForPixel) {
  // The fixed seed gives the same noise in every run.
  std::mt19937 random(7);
  struct Case {
    const char* name;
    int32_t width, height;
    int kind;  // 0 noise, 1 flat, 2 stripes, 3 a small window-like picture
  };
  const Case cases[] = {
      {"one pixel", 1, 1, 0},  {"noise", 37, 23, 0},    {"flat", 300, 200, 1},
      {"stripes", 640, 17, 2}, {"screen", 320, 240, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kdgui::structImage image;
    image.width = c.width;
    image.height = c.height;
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        uint32_t p = 0;
        if (c.kind == 0) p = random() & 0xFFFFFF;
        if (c.kind == 1) p = 0xD4D0C8;
        if (c.kind == 2) p = (x / 3) % 2 ? 0x000080 : 0xFFFFFF;
        // A 20-row title strip, then white with a grey line two pixels wide in every 50; the
        // diagonal flips the low byte, so white becomes 0xFFFF00 there.
        if (c.kind == 3) p = (y < 20 ? 0x0A246A : (x % 50 < 48 ? 0xFFFFFF : 0x808080)) ^ (x == y ? 0xFF : 0);
        image.pixels.push_back(p);
      }
    }
    const std::string bytes = kdgui::PngEncode(image);
    const kdgui::structImage back = Decode(bytes);
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    EXPECT_EQ(back.pixels, image.pixels);
    if (c.kind == 1) {
      EXPECT_LT(bytes.size(), 4000u);  // flat screens compress
    }
  }
}

TEST(Png, ZlibStreamInflates) {
  std::string text;
  // Eleven bytes repeated, among them a zero and 0xFF, so the stream is tested on bytes that are
  // not text and on long matches at distance 11.
  for (int i = 0; i < 5000; ++i) text += static_cast<char>("abcabcabd\0\xff"[i % 11]);
  const std::string packed = kdgui::ZlibCompress(text);
  std::vector<unsigned char> out(text.size() + 16);
  // uncompress takes the room available in size and leaves the number of bytes written there; the
  // 16 spare bytes let output that is too long show up in the comparison.
  uLongf size = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), size), text);
  EXPECT_LT(packed.size(), text.size() / 4);
}

TEST(Png, MismatchedImagesGiveNoFile) {
  kdgui::structImage image;
  EXPECT_TRUE(kdgui::PngEncode(image).empty());
  image.width = 2;
  image.height = 2;
  // Three pixels for a 2 x 2 image; the first check above covers the default image of size zero.
  image.pixels = {1, 2, 3};
  EXPECT_TRUE(kdgui::PngEncode(image).empty());
}

}  // namespace
