/*
 * Turns an RGB image into the bytes of a PNG file. PngEncode lays out the raw scan lines, wraps
 * them in a zlib stream and hands header, data and end mark to ChunkPut in that order. ChunkPut
 * frames what it gets with a length and the sum from PngCrc.
 */
#include "tools/pictures/picture_png.h"

namespace kdpic {

namespace {

// Highest byte first, as PNG and the Adler-32 trailer need it.
void U32Put(std::string& out, uint32_t v) {
  for (int32_t shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data. Four characters of type
// are read.
void ChunkPut(std::string& out, const char* type, const std::string& data) {
  U32Put(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  U32Put(out, PngCrc(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

uint32_t PngCrc(const uint8_t* data, size_t length, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // The bracket is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int32_t k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string PngEncode(const structRgbImage& image) {
  if (image.width < 1 || image.height < 1) return std::string();
  const size_t row = static_cast<size_t>(image.width) * 3;
  if (image.rgb.size() != row * static_cast<size_t>(image.height)) return std::string();

  // The filtered scan lines: filter byte 0 (none) before each row.
  std::string raw;
  raw.reserve((row + 1) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(image.rgb.data()) + static_cast<size_t>(y) * row, row);
  }

  // A zlib stream of stored blocks of at most 65535 bytes, then the Adler-32 of the raw bytes.
  std::string z("\x78\x01", 2);
  for (size_t at = 0; at < raw.size();) {
    // For 70000 raw bytes the blocks hold 65535 and 4465, and the second carries the final mark 1.
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    // Reducing at each byte keeps both sums below 65521, so they fit the two halves of one 32-bit
    // number.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  U32Put(z, (b << 16) | a);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  U32Put(header, static_cast<uint32_t>(image.width));
  U32Put(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  ChunkPut(out, "IHDR", header);
  ChunkPut(out, "IDAT", z);
  ChunkPut(out, "IEND", std::string());
  return out;
}

}  // namespace kdpic
