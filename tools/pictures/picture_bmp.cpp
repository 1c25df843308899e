/*
 * Turns a palette image into the bytes of a 4-bit bitmap file and reads such bytes back into
 * palette indices. Both directions share the header sizes, the little-endian helpers and the row
 * length, so a layout change has to be made for writer and reader together. The writer emits
 * headers, palette and then rows from the bottom up. The reader checks the header fields and the
 * total length first, and fills the caller's result only once every refusal is behind it.
 */
#include "tools/pictures/picture_bmp.h"

#include <cstring>

namespace kdpic {

namespace {

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kPaletteBytes = 16 * 4;
// 14 + 40 + 64 = 118, the offset of the first stored row.
constexpr uint32_t kPixelOffset = kFileHeader + kInfoHeader + kPaletteBytes;
constexpr int32_t kSizeMax = 4096;

void U16Put(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void U32Put(std::string& out, uint32_t v) {
  U16Put(out, v & 0xFFFF);
  U16Put(out, v >> 16);
}

// The step through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
// signed. There is no bounds check here: the caller must know that at + 1 lies inside the string.
uint32_t U16Get(const std::string& in, size_t at) {
  return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8;
}

uint32_t U32Get(const std::string& in, size_t at) {
  return U16Get(in, at) | U16Get(in, at + 2) << 16;
}

// Bytes of one stored row of a 4-bit image: two pixels a byte, padded to a multiple of 4.
uint32_t RowBytes(int32_t width) {
  // Width 5 gives (5 + 7) / 8 = 1 group of 4 bytes, and width 9 gives 2 groups, 8 bytes.
  return ((static_cast<uint32_t>(width) + 7) / 8) * 4;
}

}  // namespace

std::string BmpEncode(const CArt& art, int32_t layer) {
  std::string out;
  if (art.Width() < 1 || art.Height() < 1) return out;
  const uint32_t row = RowBytes(art.Width());
  const uint32_t image = row * static_cast<uint32_t>(art.Height());
  out += "BM";
  U32Put(out, kPixelOffset + image);
  U32Put(out, 0);  // two reserved words
  U32Put(out, kPixelOffset);
  U32Put(out, kInfoHeader);
  U32Put(out, static_cast<uint32_t>(art.Width()));
  U32Put(out, static_cast<uint32_t>(art.Height()));  // positive: rows bottom-up
  U16Put(out, 1);                                    // planes
  U16Put(out, 4);                                    // bits per pixel
  U32Put(out, 0);                                    // no compression
  U32Put(out, image);
  U32Put(out, 0);  // no resolution preference
  U32Put(out, 0);
  U32Put(out, 16);  // colours used
  U32Put(out, 0);   // all of them important
  for (const structRgb& c : kPalette) {
    out.push_back(static_cast<char>(c.blue));
    out.push_back(static_cast<char>(c.green));
    out.push_back(static_cast<char>(c.red));
    out.push_back(0);
  }
  for (int32_t y = art.Height() - 1; y >= 0; --y) {
    std::string line(row, '\0');
    for (int32_t x = 0; x < art.Width(); ++x) {
      const uint8_t c = art.PixelGet(x, y);
      uint8_t index;
      if (layer == eBmpMask) {
        index = c == eColourClear ? eColourWhite : eColourBlack;
      } else {
        // The transparent value 16 needs five bits; put in unchanged at an odd x, it would set a
        // bit in the left neighbour's half of the byte.
        index = c == eColourClear ? static_cast<uint8_t>(eColourBlack) : c;
      }
      const size_t at = static_cast<size_t>(x / 2);
      // The left pixel of a pair takes the high four bits: colours 9 and 10 at x = 0 and 1 are
      // stored as 0x9A.
      line[at] = static_cast<char>(static_cast<uint8_t>(line[at]) | (x % 2 ? index : index << 4));
    }
    out += line;
  }
  return out;
}

int32_t BmpDecode(const std::string& bytes, structBmpInfo& out) {
  out = structBmpInfo();
  // This has to come first: the fixed-offset reads below reach up to byte 116, inside the 118
  // required here.
  if (bytes.size() < kPixelOffset) return kBmpShort;
  if (bytes[0] != 'B' || bytes[1] != 'M') return kBmpNotBitmap;
  if (U32Get(bytes, 2) != bytes.size()) return kBmpBadLength;
  if (U32Get(bytes, 14) != kInfoHeader) return kBmpBadHeader;
  // A stored value of 0x80000000 or more turns negative in the cast and is refused by the size
  // check.
  const int32_t width = static_cast<int32_t>(U32Get(bytes, 18));
  const int32_t height = static_cast<int32_t>(U32Get(bytes, 22));
  // Top-down bitmaps (negative height) are not what the generator writes.
  if (width < 1 || height < 1 || width > kSizeMax || height > kSizeMax) return kBmpBadSize;
  if (U16Get(bytes, 26) != 1 || U16Get(bytes, 28) != 4) return kBmpBadFormat;
  if (U32Get(bytes, 30) != 0) return kBmpCompressed;
  const uint32_t used = U32Get(bytes, 46);
  if (used != 0 && used != 16) return kBmpBadPalette;
  if (U32Get(bytes, 10) != kPixelOffset) return kBmpBadOffset;
  const uint32_t row = RowBytes(width);
  // Width and height are at most 4096, so the product stays far inside 32 bits.
  if (bytes.size() - kPixelOffset < static_cast<size_t>(row) * static_cast<size_t>(height)) {
    return kBmpShortPixels;
  }
  bool standard = true;
  for (uint32_t i = 0; i < 16; ++i) {
    const size_t at = kFileHeader + kInfoHeader + 4 * i;
    const structRgb& c = kPalette[i];
    // A differing entry only clears the flag and does not refuse the file; the fourth byte of an
    // entry is not compared.
    standard = standard && static_cast<uint8_t>(bytes[at]) == c.blue &&
               static_cast<uint8_t>(bytes[at + 1]) == c.green && static_cast<uint8_t>(bytes[at + 2]) == c.red;
  }
  out.width = width;
  out.height = height;
  out.bitsPerPixel = 4;
  out.paletteStandard = standard;
  out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // With height 3, image row 0 is read from stored row 2, which undoes the bottom-up order.
    const size_t line = kPixelOffset + static_cast<size_t>(height - 1 - y) * row;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t b = static_cast<uint8_t>(bytes[line + static_cast<size_t>(x / 2)]);
      out.pixels[static_cast<size_t>(y) * width + x] = x % 2 ? (b & 0x0F) : (b >> 4);
    }
  }
  return kBmpRead;
}

}  // namespace kdpic
