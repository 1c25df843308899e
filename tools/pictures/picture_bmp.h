// The bitmap files of the program's pictures: 4 bits per pixel with the standard 16-colour palette,
// uncompressed, rows stored bottom-up and padded to 4 bytes, as the program loads them from a file.
//
// A picture comes as two files of the same size: the picture, black wherever it is transparent, and its
// mask, white where the picture is transparent and black where it is opaque. Black under the white of
// the mask lets both the system image lists (and, then or) and the masked drawing (or, exclusive or)
// show the picture without a fringe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/picture_art.h"

namespace kdpic {

enum enumBmpLayer : int32_t {
  eBmpPicture = 0,  // transparent pixels black
  eBmpMask = 1,     // transparent pixels white, all others black
};

// The bytes of the bitmap file of one layer of the art (empty for an empty image).
std::string BmpEncode(const CArt& art, int32_t layer);

// What BmpDecode reads from a file.
struct structBmpInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  bool paletteStandard = false;  // the 16 palette entries are kPalette in its order
  std::vector<uint8_t> pixels;   // width x height palette indices, row by row from the top
};

// Results of BmpDecode.
enum : int32_t {
  kBmpRead = 1,
  kBmpShort = -1,        // shorter than the two headers and the palette
  kBmpNotBitmap = -2,    // does not begin with "BM"
  kBmpBadLength = -3,    // the length field differs from the file's length
  kBmpBadHeader = -4,    // the information header is not the 40-byte kind
  kBmpBadSize = -5,      // width or height below 1 or above 4096, or a top-down bitmap
  kBmpBadFormat = -6,    // not 1 plane of 4 bits per pixel
  kBmpCompressed = -7,   // any compression
  kBmpBadPalette = -8,   // a palette of other than 16 entries
  kBmpBadOffset = -9,    // the pixel data does not follow the palette
  kBmpShortPixels = -10  // the file ends before the last row
};

// Reads a 4-bit bitmap file. Every length and offset is checked against the bytes given before it is
// used. Returns kBmpRead, or the failed check (out is then left empty).
int32_t BmpDecode(const std::string& bytes, structBmpInfo& out);

}  // namespace kdpic
