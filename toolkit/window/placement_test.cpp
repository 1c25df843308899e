#include "toolkit/window/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, OpeningRectInWorkArea) {
  struct Case {
    CIntRect work;
    bool hasRemembered;
    CIntRect remembered;
    int32_t result;
    CIntRect expected;
  };
  const Case cases[] = {
      // First start: nine tenths of a 1920x1080 screen without its 40-pixel task bar, centred.
      {{0, 0, 1919, 1039}, false, {}, 0, {96, 52, 96 + 1728 - 1, 52 + 936 - 1}},
      {{0, 0, 1279, 993}, false, {}, 0, {64, 50, 64 + 1152 - 1, 50 + 894 - 1}},
      // A second monitor's work area.
      {{1280, 0, 2559, 1023}, false, {}, 0, {1344, 51, 1344 + 1152 - 1, 51 + 921 - 1}},
      // The remembered place as it was.
      {{0, 0, 1919, 1039}, true, {100, 80, 1299, 879}, 1, {100, 80, 1299, 879}},
      // Larger than the screen: cut to the work area.
      {{0, 0, 1279, 993}, true, {-50, -20, 2999, 1999}, 1, {0, 0, 1279, 993}},
      // Off the screen to the right and below: moved back in.
      {{0, 0, 1279, 993}, true, {1200, 900, 1999, 1499}, 1, {480, 394, 1279, 993}},
      // Left of and above it.
      {{0, 0, 1279, 993}, true, {-500, -300, 299, 199}, 1, {0, 0, 799, 499}},
      // An empty remembered rectangle: the default.
      {{0, 0, 999, 999}, true, {10, 10, 9, 9}, 0, {50, 50, 949, 949}},
      // No work area.
      {{0, 0, -1, -1}, false, {}, 0, {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    structWindowPlace place;
    place.rect = c.remembered;
    CIntRect out;
    EXPECT_EQ(WindowOpeningRectGet(c.work, c.hasRemembered ? &place : nullptr, out), c.result);
    EXPECT_EQ(out.left, c.expected.left) << c.work.right;
    EXPECT_EQ(out.top, c.expected.top) << c.work.right;
    EXPECT_EQ(out.right, c.expected.right) << c.work.right;
    EXPECT_EQ(out.bottom, c.expected.bottom) << c.work.right;
    EXPECT_LE(out.Width(), c.work.Width() > 0 ? c.work.Width() : 0);
    EXPECT_LE(out.Height(), c.work.Height() > 0 ? c.work.Height() : 0);
  }
}

TEST(WindowPlacement, TextRoundTripAndBadTexts) {
  structWindowPlace place;
  place.rect = CIntRect(-8, 10, 1500, 900);
  place.maximised = 1;
  CStr text(64);
  EXPECT_STREQ(WindowPlaceTextWrite(place, text), "-8 10 1500 900 1");
  structWindowPlace back;
  EXPECT_EQ(WindowPlaceTextRead(text.text, back), 1);
  EXPECT_EQ(back.rect.left, -8);
  EXPECT_EQ(back.rect.bottom, 900);
  EXPECT_EQ(back.maximised, 1);

  const char* bad[] = {nullptr,
                       "",
                       "1 2 3",
                       "1 2 3 4",
                       "1 2 3 4 2",
                       "10 0 5 100 0",
                       "0 10 100 5 0",
                       "0 0 100 100 0 x",
                       "0 0 200000 100 0",
                       "a b c d e"};
  for (const char* t : bad) {
    structWindowPlace keep;
    keep.rect = CIntRect(1, 2, 3, 4);
    EXPECT_EQ(WindowPlaceTextRead(t, keep), 0) << (t ? t : "null");
    EXPECT_EQ(keep.rect.left, 1);
    EXPECT_EQ(keep.rect.bottom, 4);
    EXPECT_EQ(keep.maximised, 0);
  }
}

}  // namespace
