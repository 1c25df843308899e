// A PNG writer for pictures made by the tools (the contact sheet of the program's pictures): 8-bit RGB,
// no interlace, the image data in stored (uncompressed) deflate blocks. The files are larger than a
// compressing writer's but every viewer reads them, and the writer needs nothing beyond this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kdpic {

// An RGB image, three bytes a pixel, rows from the top.
struct structRgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

// The bytes of the PNG file of the image; empty when the image is empty or its pixel bytes do not
// match its size.
std::string PngEncode(const structRgbImage& image);

// The CRC-32 of PNG chunks (polynomial 0xEDB88320) over the bytes.
uint32_t PngCrc(const uint8_t* data, size_t length, uint32_t crc = 0);

}  // namespace kdpic
