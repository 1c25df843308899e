// The contact sheet of the program's pictures: every picture of the table at four times its size on
// the toolbar's button face and on white, at its own size on both, with its name, so that a reader can
// judge at one glance whether each is legible and looks like what it names.
#pragma once

#include <cstdint>
#include <string>

#include "tools/pictures/picture_png.h"

namespace kdpic {

// Draws the sheet into out. Returns 1, or the PictureDraw failure of the first picture that could not
// be drawn (*pError then says which).
int32_t SheetDraw(structRgbImage& out, std::string* pError = nullptr);

}  // namespace kdpic
