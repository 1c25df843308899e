// The About picture (32 x 32, a data collector with its sensor) and the logo (the program's name
// beside a wave, on white).
#include "tools/pictures/picture_draw.h"

namespace kdpic {

namespace {

// ---- About: a hand-held collector with its screen and keys, its sensor on a cable.

CArt DrawAbout(CMapReader&) {
  CArt art(32, 32);
  // The body with rounded corners.
  art.BoxFill(2, 1, 19, 30, eColourSilver);
  art.FrameDraw(2, 1, 19, 30, eColourBlack);
  art.LineDraw(18, 2, 18, 29, eColourGrey);
  art.LineDraw(3, 29, 18, 29, eColourGrey);
  art.LineDraw(3, 2, 17, 2, eColourWhite);
  art.LineDraw(3, 2, 3, 28, eColourWhite);
  for (int32_t corner : {0, 1}) {
    const int32_t x = corner ? 19 : 2;
    art.PixelSet(x, 1, eColourClear);
    art.PixelSet(x, 30, eColourClear);
  }
  art.PixelSet(3, 2, eColourBlack);
  art.PixelSet(18, 2, eColourBlack);
  art.PixelSet(3, 29, eColourBlack);
  art.PixelSet(18, 29, eColourBlack);
  // The screen with a measured wave.
  art.BoxFill(5, 4, 16, 14, eColourGreen);
  art.FrameDraw(5, 4, 16, 14, eColourBlack);
  const int32_t wave[] = {6, 9, 7, 7, 8, 6, 9, 7, 10, 9, 11, 11, 12, 12, 13, 11, 14, 9, 15, 8};
  art.PolyDraw(wave, eColourLime);
  // Keys: three rows of three, the first of the last row green, the last red.
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t column = 0; column < 3; ++column) {
      const int32_t x = 5 + 4 * column;
      const int32_t y = 17 + 4 * row;
      uint8_t key = eColourWhite;
      if (row == 2 && column == 0) key = eColourLime;
      if (row == 2 && column == 2) key = eColourRed;
      art.BoxFill(x, y, x + 2, y + 2, key);
      art.LineDraw(x + 1, y + 2, x + 2, y + 2, eColourGrey);
      art.LineDraw(x + 2, y, x + 2, y + 2, eColourGrey);
      art.FrameDraw(x - 1, y - 1, x + 3, y + 3, eColourBlack);
    }
  }
  // The cable from the top of the collector to the sensor.
  art.LineDraw(16, 0, 24, 0, eColourBlack);
  art.LineDraw(16, 1, 16, 0, eColourBlack);
  art.LineDraw(25, 1, 26, 2, eColourBlack);
  art.LineDraw(26, 3, 26, 17, eColourBlack);
  // The sensor: a cylinder with a hexagon nut and its stud.
  art.BoxFill(23, 18, 29, 19, eColourGrey);
  art.FrameDraw(23, 18, 29, 19, eColourBlack);
  art.BoxFill(22, 20, 30, 27, eColourSilver);
  art.FrameDraw(22, 20, 30, 27, eColourBlack);
  art.LineDraw(23, 21, 23, 26, eColourWhite);
  art.LineDraw(29, 21, 29, 26, eColourGrey);
  art.BoxFill(21, 28, 31, 29, eColourGrey);
  art.FrameDraw(21, 28, 31, 29, eColourBlack);
  art.LineDraw(26, 30, 26, 31, eColourBlack);
  art.LineDraw(25, 30, 25, 31, eColourGrey);
  art.LineDraw(27, 30, 27, 31, eColourGrey);
  return art;
}

// ---- The logo.

// The letters of the program's name, drawn at twice their size: capitals 11 rows, small letters 8.
const char* const kLetterT = R"(
kkkkkkkk
kkkkkkkk
...kk...
...kk...
...kk...
...kk...
...kk...
...kk...
...kk...
...kk...
...kk...
)";

const char* const kLetterC = R"(
..kkkkk
.kkkkkk
kkk....
kk.....
kk.....
kk.....
kk.....
kk.....
kkk....
.kkkkkk
..kkkkk
)";

const char* const kLetterE = R"(
.kkkkk.
kkk.kkk
kk...kk
kkkkkkk
kkkkkkk
kk.....
kkk..kk
.kkkkk.
)";

const char* const kLetterS = R"(
.kkkkkk
kkk....
kk.....
kkkkkk.
.kkkkkk
.....kk
....kkk
kkkkkk.
)";

const char* const kLetterR = R"(
kk.kkk
kkkkkk
kkk...
kk....
kk....
kk....
kk....
kk....
)";

const char* const kLetterA = R"(
.kkkkk.
kk...kk
.....kk
.kkkkkk
kkk..kk
kk...kk
kkk.kkk
.kkk.kk
)";

const char* const kLetterO = R"(
.kkkkk.
kkk.kkk
kk...kk
kk...kk
kk...kk
kk...kk
kkk.kkk
.kkkkk.
)";

const char* const kLetterM = R"(
kk.kkk..kkk.
kkkkkkkkkkkk
kkk..kkk..kk
kk...kk...kk
kk...kk...kk
kk...kk...kk
kk...kk...kk
kk...kk...kk
)";

// Draws the letter twice its size with its bottom on row baseline; returns the x after it and a gap.
int32_t LetterDraw(CArt& art, const CArt& letter, int32_t x, int32_t baseline, uint8_t colour) {
  const int32_t top = baseline - 2 * letter.Height() + 1;
  for (int32_t j = 0; j < letter.Height(); ++j) {
    for (int32_t i = 0; i < letter.Width(); ++i) {
      if (letter.PixelGet(i, j) != eColourClear) {
        art.BoxFill(x + 2 * i, top + 2 * j, x + 2 * i + 1, top + 2 * j + 1, colour);
      }
    }
  }
  return x + 2 * letter.Width() + 2;
}

CArt DrawLogo(CMapReader& r) {
  CArt art(kLogoWidth, kLogoHeight, eColourWhite);
  // The emblem: a wave across a teal disc in a navy ring.
  art.DiscFill(64, 64, 58, eColourNavy);
  art.DiscFill(64, 64, 53, eColourTeal);
  art.DiscFill(64, 64, 51, eColourCyan);
  art.DiscFill(64, 64, 49, eColourTeal);
  static const int32_t kWave[] = {8,  32, 11, 27, 14, 24, 17, 21, 20, 20, 23, 21, 26, 24, 29, 27, 32,
                                  32, 35, 37, 38, 40, 41, 43, 44, 44, 47, 43, 50, 40, 53, 37, 56, 32};
  for (int32_t d = -1; d <= 1; ++d) art.PolyDraw(kWave, eColourWhite, 0, d);

  // The name: "Tessra" in navy, "Comm" in teal, on one baseline.
  const int32_t baseline = 35;
  int32_t x = 68;
  const char* const tessra[] = {kLetterT, kLetterE, kLetterS, kLetterS, kLetterR, kLetterA};
  for (const char* letter : tessra) x = LetterDraw(art, r.MapRead(letter), x, baseline, eColourNavy);
  x += 2;
  const char* const comm[] = {kLetterC, kLetterO, kLetterM, kLetterM};
  for (const char* letter : comm) x = LetterDraw(art, r.MapRead(letter), x, baseline, eColourTeal);

  // A rule under the name and what the program is for.
  art.BoxFill(68, baseline + 5, x - 3, baseline + 6, eColourTeal);
  art.TextDraw(68, baseline + 11, "Vibration data", 2, eColourGrey, false);
  return art;
}

}  // namespace

const structPictureRow kLargePictures[] = {
    {{"About", ePictureLarge, "main toolbar: information about the program"}, DrawAbout},
    {{"Logo", ePictureLogo, "main window and printed page headers: the program's logo"}, DrawLogo},
};

const int32_t kLargePictureCount = static_cast<int32_t>(sizeof(kLargePictures) / sizeof(kLargePictures[0]));

}  // namespace kdpic
