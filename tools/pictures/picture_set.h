// The program's pictures: every bitmap file it loads at run time, with where it is shown and how it is
// drawn. The table is the one list of picture names: the generator writes exactly these files, and
// tests of the program load each of them by the paths given here.
//
// Folders, relative to the program's working directory:
// - "Resources\16x15-16": toolbar buttons, tree item pictures and cursor pictures, 16 x 15 pixels,
//   each with a mask file of the same name in its subfolder "Mask";
// - "Resources\32x32-16": the About picture, 32 x 32, with its mask in "Mask";
// - "Resources": the logo of the main window and of printed page headers, without a mask.
// All files have 16 colours (4 bits per pixel, the standard palette, picture_bmp.h).
#pragma once

#include <cstdint>
#include <string>

#include "tools/pictures/picture_art.h"

namespace kdpic {

enum enumPictureFolder : int32_t {
  ePictureSmall = 0,  // "Resources\16x15-16", 16 x 15, masked
  ePictureLarge = 1,  // "Resources\32x32-16", 32 x 32, masked
  ePictureLogo = 2,   // "Resources", no mask
};

// The logo's size: a banner for the top of the main window and of a printed page.
constexpr int32_t kLogoWidth = 256;
constexpr int32_t kLogoHeight = 64;

struct structPicture {
  const char* name;  // the file name without ".bmp"
  int32_t folder;    // enumPictureFolder
  const char* use;   // where the program shows it
};

// Number of pictures in the table.
int32_t PictureCount();

// Picture i of the table (0 <= i < PictureCount()); null outside.
const structPicture* PictureGet(int32_t index);

// Index of the picture of that name, -1 when there is none.
int32_t PictureFind(const char* name);

// The width and height every picture of a folder has; 0 for an unknown folder.
int32_t PictureFolderWidth(int32_t folder);
int32_t PictureFolderHeight(int32_t folder);

// The file of picture i as the program names it, relative to the working directory with backslashes
// ("Resources\16x15-16\OK.bmp"); with mask set, its mask file ("Resources\16x15-16\Mask\OK.bmp").
// Empty for an index outside the table and for the mask of a picture that has none.
std::string PicturePath(int32_t index, bool mask);

// Results of PictureDraw.
enum : int32_t {
  kPictureDrawn = 1,
  kPictureNone = 0,      // no picture of that index
  kPictureBadMap = -1,   // a text map of its drawing could not be read
  kPictureBadSize = -2,  // the drawing does not have the folder's size
  kPictureEmpty = -3,    // the drawing has no opaque pixel: a mask would hide it entirely
};

// Draws picture i into art. Returns kPictureDrawn or the failed check; *pError (when given) says what
// failed.
int32_t PictureDraw(int32_t index, CArt& art, std::string* pError = nullptr);

}  // namespace kdpic
