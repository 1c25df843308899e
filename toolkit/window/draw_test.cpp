// The platform-free part of the drawing objects: font descriptions and sizes, pen defaults, and what
// the drawing operations answer without a device context.
#include "toolkit/window/draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/canvas_metrics.h"
#include "toolkit/controls/stddialogs.h"

namespace {

TEST(FontDescription, NewFontIsArialTwelvePixels) {
  CUIFont font;
  structLogFont lf;
  font.LogFontFromFont(&lf);
  // A negative LOGFONT height asks for the character height rather than the cell height, so size
  // 12 comes out as -12.
  EXPECT_EQ(lf.height, -12);
  EXPECT_EQ(lf.width, 0);
  EXPECT_EQ(lf.weight, 400);
  EXPECT_EQ(lf.escapement, 0);
  EXPECT_EQ(lf.charSet, 238);
  EXPECT_STREQ(lf.faceName, "Arial");
  font.faceName.BufferClear(16);
  // A name of blanks has to count as no name, so the description falls back to Arial.
  font.faceName.TextCopy("   ", -1);  // blank
  font.LogFontFromFont(&lf);
  EXPECT_STREQ(lf.faceName, "Arial");
}

TEST(FontDescription, FieldsBothWays) {
  CUIFont font;
  font.faceName.BufferClear(64);
  font.faceName.TextCopy("Courier New Extra Long Face Name That Is Cut", -1);
  font.size = 17;
  font.weight = 700;
  font.flags = eFontItalic | eFontStrikeOut;
  font.AngleSet(3.1415926535 / 2);  // 90 degrees
  structLogFont lf;
  font.LogFontFromFont(&lf);
  EXPECT_EQ(lf.height, -17);
  // Escapement is in tenths of a degree: pi / 2 is 90 degrees, hence 900.
  EXPECT_EQ(lf.escapement, 900);
  EXPECT_EQ(lf.orientation, 900);
  EXPECT_EQ(lf.italic, 1);
  EXPECT_EQ(lf.underline, 0);
  EXPECT_EQ(lf.strikeOut, 1);
  // The name is 44 characters long; the field has 32 bytes and the last one is the terminator.
  EXPECT_EQ(std::strlen(lf.faceName), 31u);

  struct Case {
    uint8_t quality;
    uint32_t flags;
  };
  // Qualities 0 and 4 read back as the same flag, and 2 leaves no quality flag at all.
  const Case qualities[] = {
      {0, eFontQualityDefault}, {4, eFontQualityDefault}, {3, eFontQualityPlain}, {2, 0}};
  for (const Case& q : qualities) {
    // Weight, strike-out, escapement and face come from the font described above; the fields set
    // below replace the rest. A new CUIFont in each pass keeps flags of an earlier case out of the
    // result.
    structLogFont back = lf;
    back.height = 25;  // a positive height reads as its size too
    back.quality = q.quality;
    back.underline = 1;
    back.italic = 0;
    CUIFont read;
    read.FontFromLogFont(back);
    EXPECT_EQ(read.size, 25);
    EXPECT_EQ(read.weight, 700);
    EXPECT_EQ(read.flags, eFontUnderline | eFontStrikeOut | q.flags) << int(q.quality);
    EXPECT_NEAR(read.angle, 900 / 10.0 * 3.1415926535 / 180, 1e-12);
    EXPECT_NEAR(read.sine, 1.0, 1e-4);
    EXPECT_EQ(std::string(read.faceName.text), std::string(lf.faceName));
  }
  // The same escapement keeps the angle as it was.
  CUIFont same;
  same.AngleSet(0.25);
  structLogFont zero;
  same.LogFontFromFont(&zero);
  same.FontFromLogFont(zero);
  EXPECT_NEAR(same.angle, zero.escapement / 10.0 * 3.1415926535 / 180, 1e-15);
}

TEST(FontSize, MetricSizeAndDefaults) {
  CUIFont font;
  CCanvas canvas;
  canvas.heightAxis = structAxis{1000, 96};
  EXPECT_EQ(font.SizeMetricSet(35, &canvas), 1);  // 35 x 96 / 254 = 13.2
  EXPECT_EQ(font.size, 13);
  // The answer tells whether the size changed: it is 13 already.
  EXPECT_EQ(font.SizeMetricSet(35, &canvas), 0);
  canvas.heightAxis.dpi = 0;
  // With 0 dpi the product is 0, and going from 13 to 0 counts as a change.
  EXPECT_EQ(font.SizeMetricSet(35, &canvas), 1);
  EXPECT_EQ(font.size, 0);
  EXPECT_EQ(font.SizeSet(9), 1);
  EXPECT_EQ(font.SizeSet(9), 0);
  font.weight = 700;
  font.AngleSet(1.0);
  // Size, weight and angle are all off their defaults by now, so the checks below see a real
  // reset.
  font.DefaultSet();
  EXPECT_EQ(font.size, 0);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.angle, 0.0);
  EXPECT_EQ(font.cosine, 1.0);
}

TEST(DrawingObjects, DefaultsAndRefusalsWithoutContext) {
  CUIPen pen;
  EXPECT_EQ(pen.red + pen.green + pen.blue, 0);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.style, ePenSolid);
  CUIPen::structPenHolder holder;
  CUIPen::DefaultLinePenCreate(&holder);
  ASSERT_NE(holder.pen, nullptr);
  EXPECT_EQ(holder.pen->red, 128);
  // The pen handed out in the holder belongs to the caller.
  delete holder.pen;
  CCanvas canvas;
  // A new canvas has no context, so the shapes answer 0 before a pen is made; TextDraw below
  // answers -1 for the same reason.
  EXPECT_EQ(pen.LineDraw(&canvas, 0, 0, 5, 5, 1), 0);
  EXPECT_EQ(pen.FrameDraw(&canvas, 0, 0, 5, 5, 15), 0);
  CUIRectangle r;
  EXPECT_EQ(r.AreaFill(&canvas, nullptr), 0);
  CIntRect area(0, 0, 10, 10);
  EXPECT_EQ(canvas.TextDraw(&area, 0, "x", -1, nullptr, nullptr), -1);
  CUIPicture picture;
  // Width and height have their own failure numbers, so the caller can tell which one was bad.
  EXPECT_EQ(picture.PictureCreate(0, 5, nullptr), -1);
  EXPECT_EQ(picture.PictureCreate(5, 0, nullptr), -2);
  EXPECT_EQ(picture.PictureLoad(""), CUIPicture::eLoadBlankName);
  CUIPictureMask masked;
  EXPECT_EQ(masked.PictureLoad(" ", "mask.bmp"), 0);
  EXPECT_EQ(picture.PictureLoadOpaque("a.bmp", "", CColor()), 0);
  CUIFont font;
  structTextSize size;
  EXPECT_EQ(font.TextExtentGet(&canvas, "", &size), 0);
  EXPECT_EQ(font.TextDraw(&canvas, area, 0, "", 0, nullptr), 0);
}

#if !defined(_WIN32)
TEST(TextFit, ALongTextKeepsItsHeadWithThreeDotsBehindIt) {
  // The recorder measures 7 pixels a character and 12 a line.
  CRecordingCanvas rec;
  CUIFont font;
  struct Case {
    const char* text;
    int32_t room;
    int32_t alongHeight;
    const char* shown;
    int32_t result;
  };
  // Ten letters take 70 pixels and just fit in 70. In 69 there is room for nine characters, six
  // letters and the dots. In 42 the six would be "ab " and the dots, but the blank before the dots
  // is dropped. Dots need 21 pixels, yet they are shown in 20. Along the height only the 12 pixels
  // of the line count, and a room of 0 leaves the text whole.
  const Case cases[] = {
      {"abcdefghij", 70, 0, "abcdefghij", 0}, {"abcdefghij", 69, 0, "abcdef...", 1},
      {"ab cdefghij", 42, 0, "ab...", 1},     {"abcdefghij", 20, 0, "...", 1},
      {"abcdefghij", 12, 1, "abcdefghij", 0}, {"", 5, 0, "", 0},
      {"abcdefghij", 0, 0, "abcdefghij", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
    CStr out;
    EXPECT_EQ(font.TextFit(&rec.canvas, c.text, c.room, c.alongHeight, &out), c.result);
    EXPECT_STREQ(out.text, c.shown);
  }
  // A turned font runs along its height.
  CUIFont turned;
  // The fields are set directly, without AngleSet, so sine and cosine have to be given to match
  // the angle.
  turned.angle = 1.5707963267948966;
  turned.sine = 1.0;
  turned.cosine = 0.0;
  CStr out;
  EXPECT_EQ(turned.TextFit(&rec.canvas, "abcdefghij", 69, 1, &out), 1);
  EXPECT_STREQ(out.text, "abcdef...");
  // Without a canvas nothing can be measured and the text comes back whole; without a place for
  // the result the call fails.
  EXPECT_EQ(font.TextFit(nullptr, "abc", 5, 0, &out), 0);
  EXPECT_STREQ(out.text, "abc");
  EXPECT_EQ(font.TextFit(&rec.canvas, "abc", 5, 0, nullptr), -1);
}

TEST(TextFit, AStatusLineWiderThanItsWindowShowsItsHead) {
  CRecordingCanvas rec;
  CUIStatus status(nullptr);
  status.RectSet(0, 0, 99, 29);
  status.text.TextCopy("Measurement date and time:2023-01-04 10:03:21,Range:1 600 [Hz]", -1);
  ASSERT_GE(FontHeightFromUnitsSet(&status, &rec.canvas, 50, 15), 0);
  const std::vector<structDrawCall> texts = rec.Calls(eDrawText);
  ASSERT_EQ(texts.size(), 1u);
  // Corners are inclusive, so the window is 100 pixels wide: these 14 characters take 98, and one
  // more would need 105.
  EXPECT_EQ(texts[0].text, "Measurement...");
  status.text.TextCopy("Short", -1);
  FontHeightFromUnitsSet(&status, &rec.canvas, 50, 15);
  EXPECT_EQ(rec.Calls(eDrawText).back().text, "Short");
}
#endif

}  // namespace
