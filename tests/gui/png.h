// A small PNG writer for the test harness's screenshots: 8-bit RGB, one filter per row, deflate
// with fixed Huffman codes and a simple match search. Platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kdgui {

// An image of width x height pixels, row by row from the top, each pixel 0xRRGGBB.
struct structImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The PNG file's bytes of the image; empty for an image without pixels or with a size that does not
// match its pixels.
std::string PngEncode(const structImage& image);

// Writes the PNG of the image to the file; false when it cannot be written.
bool PngWrite(const structImage& image, const std::string& fileName);

// The zlib stream of the bytes (deflate, fixed codes).
std::string ZlibCompress(const std::string& bytes);

}  // namespace kdgui
