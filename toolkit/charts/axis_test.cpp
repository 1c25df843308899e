// Value axes: step fitting in the three modes, value maps, value/pixel round trips, layout of the
// bands, and (on the native recording back end) the labels, ticks and titles drawn.
#include "toolkit/charts/axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/base/numeric.h"
#include "tests/canvas_metrics.h"

namespace {

using Canvas96 = CCanvasMetrics;

TEST(AxisValue, StepFitInEveryMode) {
  struct Case {
    uint32_t mode;
    double minimum, maximum;
    int32_t length;
    uint32_t keep;
    double step, offset, end;
  };
  const uint32_t keep = eScaleKeepMinimum | eScaleKeepMaximum;
  const Case cases[] = {
      {CUIAxisValue::eValueDecimal, 0, 1000, 600, keep, 50, 0, 1000},  // 600 / 26 = 23 labels: 43.47 up to 50
      {CUIAxisValue::eValueDecimal, 3, 97, 600, keep, 5, 0, 100},
      {CUIAxisValue::eValueDecimal, 3, 97, 600, 0, 5, 3, 97},             // the asked range comes back
      {CUIAxisValue::eValueDecimal, 0.3, 1.1, 100, keep, 0.1, 0.3, 1.1},  // no extra step from rounding
      {CUIAxisValue::eValueAngle, 0, 360, 600, keep, 30, 0, 360},
      {CUIAxisValue::eValueAngle, 0, 2, 600, keep, 0.1, 0, 2},  // below 1: decimal steps
      {CUIAxisValue::eValueTime, 0, 3600, 600, keep, 300, 0, 3600},
      {CUIAxisValue::eValueNone, 0, 1000, 600, keep, 0, 0, 1000},  // no values: nothing fitted
      {CUIAxisValue::eValueDecimal, 0, 1000, 0, keep, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.minimum << ".." << c.maximum << " on " << c.length);
    CUIAxisValue axis;
    axis.scaleFlags |= c.keep;
    axis.valueMap->mode = c.mode;
    axis.ValueScaleSet(c.minimum, c.maximum, 0);
    axis.StepFit(c.length, static_cast<int32_t>(std::sqrt(static_cast<double>(c.length)) * 1.1));
    EXPECT_NEAR(axis.valueMap->step, c.step, 1e-12);
    EXPECT_NEAR(axis.valueMap->offset, c.offset, 1e-12);
    EXPECT_NEAR(axis.valueMap->end, c.end, 1e-12);
  }
  // Labels wider than the axis: one step, not a division by no labels.
  CUIAxisValue wide;
  wide.scaleFlags |= keep;
  wide.valueMap->mode = CUIAxisValue::eValueDecimal;
  wide.ValueScaleSet(0, 1000, 0);
  wide.StepFit(10, 40);
  EXPECT_EQ(wide.valueMap->step, 1000);
  // A step already set is kept.
  CUIAxisValue set;
  set.valueMap->mode = CUIAxisValue::eValueDecimal;
  set.ValueScaleSet(0, 10, 3);
  set.StepFit(600, 26);
  EXPECT_EQ(set.valueMap->step, 3);
}

TEST(AxisValue, MapsSetAndReset) {
  CUIAxisValue axis;
  EXPECT_EQ(axis.valueMap->mode, CUIAxisValue::eValueNone);
  EXPECT_EQ(axis.valueMap->decimals, 0);
  EXPECT_NE(axis.scaleFlags & eScaleHalfLabelEnd, 0u);
  axis.ValueScaleSet(5, 5, 0);  // minimum equal to maximum: one unit of range
  EXPECT_EQ(axis.valueMap->offset, 5);
  EXPECT_EQ(axis.valueMap->end, 6);
  EXPECT_EQ(axis.valueMap->maximum, 5);
  axis.ValueScaleReset(0, 0.3, 0.1);
  EXPECT_EQ(axis.count, 3);
  EXPECT_EQ(axis.valueMap->decimals, -1);
  double step = -1;
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  EXPECT_NEAR(axis.IndexValueGet(&step, 2), 0.2, 1e-15);
  EXPECT_NEAR(step, 0.1, 1e-15);
  axis.valueMap->mode = CUIAxisValue::eValueNone;
  EXPECT_EQ(axis.IndexValueGet(&step, 2), 0);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(axis.ModeValid(3), 1);
  EXPECT_EQ(axis.ModeValid(4), 0);
  EXPECT_EQ(axis.ScaleCommand(1), 2);
  CUIAxisValue::structAxisState state;
  axis.title.TextSet("Velocity");
  CUIAxisValue::StateGet(&state, &axis);
  EXPECT_EQ(state.offset, 0);
  EXPECT_NEAR(state.end, 0.3, 1e-15);
  EXPECT_EQ(state.title, axis.title.text);
  CUIAxisValue::StateGet(nullptr, &axis);
}

TEST(AxisValue, LabelTextsAreThePlainValues) {
  struct Case {
    uint32_t mode;
    double offset, step;
    int32_t decimals, index;
    const char* text;
  };
  const Case cases[] = {
      {CUIAxisValue::eValueDecimal, 0, 50, 0, 19, "950"},
      {CUIAxisValue::eValueDecimal, 0, 500, 0, 3, "1 500"},
      {CUIAxisValue::eValueDecimal, -1, 0.25, 2, 1, "-0.75"},
      {CUIAxisValue::eValueAngle, 0, 30, 0, 12, "360"},
      {CUIAxisValue::eValueTime, 0, 300, 0, 2, "600"},
      {CUIAxisValue::eValueNone, 7, 1, 0, 2, "0"},
  };
  for (const Case& c : cases) {
    CUIAxisValue axis;
    axis.valueMap->mode = c.mode;
    axis.valueMap->offset = c.offset;
    axis.valueMap->step = c.step;
    axis.valueMap->decimals = c.decimals;
    CStr text(64);
    axis.LabelTextGet(c.index, &text);
    EXPECT_STREQ(text.text, c.text);
  }
  CUIAxisValue axis;
  axis.ValueTextGet(1, nullptr);
}

// A laid-out axis of 0..100 in steps of 10 on a scale of the given rectangle.
struct LaidOut {
  explicit LaidOut(uint32_t flags, CIntRect r) {
    axis.scaleFlags |= flags;
    axis.dataFlags.low = 0;
    axis.valueMap->mode = CUIAxisValue::eValueDecimal;
    axis.ValueScaleReset(0, 100, 10);
    axis.scaleFlags &= ~static_cast<uint32_t>(eScaleHalfLabelEnd);
    rect = r;
    result = axis.ValueLayout(&canvas, &rect, nullptr);
  }
  CUIAxisValue axis;
  Canvas96 canvas;
  CIntRect rect;
  int32_t result;
};

TEST(AxisValue, ValuesAndPixelsRoundTrip) {
  struct Case {
    uint32_t flags;
    double value;
    int32_t pixel;
  };
  const Case cases[] = {
      {eScaleHorizontal, 0, 50},
      {eScaleHorizontal, 100, 250},
      {eScaleHorizontal, 25, 100},
      {eScaleHorizontal, 25.25, 101},
      {eScaleHorizontal, 24.75, 100},
      {eScaleHorizontal, -50, -50},
      {eScaleHorizontal, 200, 450},
      {eScaleHorizontal | eScaleReversed, 0, 249},
      {eScaleHorizontal | eScaleReversed, 100, 49},
      {eScaleVertical | eScaleReversed, 0, 219},
      {eScaleVertical | eScaleReversed, 50, 119},
      {eScaleVertical, 50, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.value);
    LaidOut l(c.flags, CIntRect(50, 20, 249, 219));
    ASSERT_EQ(l.result, CUIAxisValue::eValueLaidOut);
    EXPECT_EQ(l.axis.sectionsSize, 200);
    // Outside the range the pixel lies outside the scale: nothing is held.
    EXPECT_EQ(l.axis.ValuePositionCalc(c.value), c.pixel);
    EXPECT_EQ(l.axis.ValuePositionGet(c.value), c.pixel);
    // Back from the pixel: the value within half a pixel's worth (0.25), and the same pixel again.
    EXPECT_NEAR(l.axis.PositionValueGet(c.pixel), c.value, 0.25 + 1e-9);
    EXPECT_EQ(l.axis.ValuePositionCalc(l.axis.PositionValueGet(c.pixel)), c.pixel);
  }
  // Without values a position is 0; without sections a pixel gives the first visible value.
  LaidOut none(eScaleHorizontal, CIntRect(0, 0, 199, 99));
  none.axis.valueMap->mode = CUIAxisValue::eValueNone;
  EXPECT_EQ(none.axis.ValuePositionGet(50), 0);
  CUIAxisValue bare;
  bare.valueMap->mode = CUIAxisValue::eValueDecimal;
  bare.ValueScaleSet(10, 20, 1);
  EXPECT_EQ(bare.PositionValueGet(123), 10);
}

// A run placed in one pass lands on the pixels that placing each point gives, and on the pixels worked
// out by hand: halves rounded away from zero both ways, a value that is no number at the base, the
// distance held to 2^30, reversed axes, both strides, and a Y that is no number as a gap when asked.
TEST(AxisValue, PointsPlacedInOnePassAsEachAlone) {
  struct Case {
    CUIAxisValue::structTransform tx, ty;
  };
  const Case cases[] = {
      {{0.0, 2.0, 50, 1}, {0.0, 2.0, 219, -1}},
      {{10.0, 0.5, 249, -1}, {-3.0, 4.0, 20, 1}},
      {{0.0, 0.0, 7, 1}, {0.0, 0.0, 0, 1}},  // no scale: every value at base
      {{0.0, 1e300, 0, 1}, {0.0, 1e300, 5, -1}},
  };
  const double nan = std::nan("");
  const double values[] = {0.0,   -0.0,     0.25,      0.75,         1.25,          -0.25,  -0.75,
                           -1.25, 3.3,      -3.3,      1e9,          -1e9,          1e12,   -1e12,
                           nan,   HUGE_VAL, -HUGE_VAL, 536870911.75, -536870911.75, 123.456};
  const int32_t n = static_cast<int32_t>(sizeof values / sizeof values[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx.scale << " " << c.ty.scale << " " << c.ty.direction);
    // Every value against every other as X and Y, side by side (stride 2) and in two arrays (stride 1).
    std::vector<double> xs, ys, pairs;
    for (double x : values)
      for (double y : values) {
        xs.push_back(x);
        ys.push_back(y);
        pairs.push_back(x);
        pairs.push_back(y);
      }
    const int32_t count = static_cast<int32_t>(xs.size());
    ASSERT_EQ(count, n * n);
    std::vector<CIntPoint> one(xs.size()), two(xs.size()), gaps(xs.size());
    CUIAxisValue::structTransform::PointsPlace(c.tx, c.ty, xs.data(), ys.data(), 1, count, 3, -4, one.data(),
                                               nullptr);
    CUIAxisValue::structTransform::PointsPlace(c.tx, c.ty, &pairs[0], &pairs[1], 2, count, 3, -4, two.data(),
                                               nullptr);
    const CIntPoint gap = {-99, -98};
    CUIAxisValue::structTransform::PointsPlace(c.tx, c.ty, xs.data(), ys.data(), 1, count, 3, -4, gaps.data(),
                                               &gap);
    for (int32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(testing::Message() << xs[i] << ", " << ys[i]);
      const int32_t px = c.tx.Position(xs[i]) + 3, py = c.ty.Position(ys[i]) - 4;
      EXPECT_EQ(one[i].x, px);
      EXPECT_EQ(one[i].y, py);
      EXPECT_EQ(two[i].x, px);
      EXPECT_EQ(two[i].y, py);
      EXPECT_EQ(gaps[i].x, std::isnan(ys[i]) ? -99 : px);
      EXPECT_EQ(gaps[i].y, std::isnan(ys[i]) ? -98 : py);
    }
  }
  // By hand: scale 2 from 0 at base 50 rightwards, at base 219 upwards.
  struct Hand {
    double x, y;
    int32_t px, py;
  };
  const Hand hand[] = {
      {0.25, 0.25, 51, 218},    // 0.5 rounds away from zero
      {-0.25, -0.25, 49, 220},  // -0.5 too
      {0.2, 0.7, 50, 218},      // 0.4 and 1.4
      {nan, nan, 50, 219},     {1e12, -1e12, 50 + (1 << 30), 219 + (1 << 30)},
  };
  for (const Hand& h : hand) {
    CIntPoint p;
    CUIAxisValue::structTransform::PointsPlace(cases[0].tx, cases[0].ty, &h.x, &h.y, 1, 1, 0, 0, &p, nullptr);
    EXPECT_EQ(p.x, h.px);
    EXPECT_EQ(p.y, h.py);
  }
}

TEST(AxisValue, LayoutFailures) {
  CUIAxisValue axis;
  Canvas96 canvas;
  EXPECT_EQ(axis.ValueLayout(&canvas, nullptr, nullptr), CUIAxisValue::eValueNoRectangle);
  CIntRect r(0, 0, 99, 99);
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  axis.ValueScaleSet(0, 100, 0);
  axis.labelDepth = CUIUnitValue(200, eUnitPixel);  // the label band takes everything
  EXPECT_EQ(axis.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueAxisFailed);
  CUIAxisValue noMap;
  noMap.valueMap.reset();
  EXPECT_EQ(noMap.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueNoMap);
}

TEST(Axis, BandsFromTheOutsideIn) {
  struct Case {
    uint32_t flags;
    CIntRect title, label, scale;
  };
  // 15 pixels of title, 30 of labels and 10 of strip at 96 dpi ({1, 40}, {1, 80}, {0, 10}).
  const Case cases[] = {
      {eScaleHorizontal | eScaleAfter, {0, 185, 199, 199}, {0, 155, 199, 184}, {0, 144, 199, 153}},
      {eScaleHorizontal | eScaleBefore, {0, 0, 199, 14}, {0, 15, 199, 44}, {0, 45, 199, 54}},
      {eScaleVertical | eScaleBefore, {0, 0, 14, 199}, {15, 0, 44, 199}, {45, 0, 54, 199}},
      {eScaleVertical | eScaleAfter, {185, 0, 199, 199}, {155, 0, 184, 199}, {144, 0, 153, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CUIAxisValue axis;
    axis.scaleFlags |= c.flags;
    axis.dataFlags.low = 0;
    axis.titleDepth = CUIUnitValue(40, eUnitTenthMm);
    axis.labelDepth = CUIUnitValue(80, eUnitTenthMm);
    axis.thickness = CUIUnitValue(10, eUnitPixel);
    axis.valueMap->mode = CUIAxisValue::eValueDecimal;
    axis.ValueScaleReset(0, 10, 1);
    Canvas96 canvas;
    CIntRect r(0, 0, 199, 199);
    CIntRect content;
    ASSERT_EQ(axis.ValueLayout(&canvas, &r, &content), CUIAxisValue::eValueLaidOut);
    const CIntRect* got[] = {&axis.titleBand, &axis.labelBand, &axis.frame};
    const CIntRect* want[] = {&c.title, &c.label, &c.scale};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i]->left, want[i]->left) << i;
      EXPECT_EQ(got[i]->top, want[i]->top) << i;
      EXPECT_EQ(got[i]->right, want[i]->right) << i;
      EXPECT_EQ(got[i]->bottom, want[i]->bottom) << i;
    }
  }
  // Neither direction nor side: horizontal, below the content.
  CUIAxisValue plain;
  plain.AxisDefaultsApply();
  EXPECT_EQ(plain.scaleFlags & (eScaleHorizontal | eScaleAfter), eScaleHorizontal | eScaleAfter);
  CUIAxisValue vertical;
  vertical.scaleFlags |= eScaleVertical;
  vertical.AxisDefaultsApply();
  EXPECT_NE(vertical.scaleFlags & eScaleBefore, 0u);
}

#if !defined(_WIN32)

// A diagram's X axis: below the content, widened range kept, axis line.
void AxisXSet(CUIAxisValue& axis) {
  axis.scaleFlags |= eScaleHorizontal | eScaleAfter | eScaleKeepMinimum | eScaleKeepMaximum | eScaleStepFit |
                     eScaleAxisLine | eScaleCrossingVisible;
  axis.dataFlags.low = 0;
  axis.labelDepth = CUIUnitValue(80, eUnitTenthMm);
  axis.titleDepth = CUIUnitValue(50, eUnitTenthMm);
}

std::vector<std::string> Texts(const CDrawRecorder& recorder) {
  std::vector<std::string> out;
  for (const structDrawCall& c : recorder.CallsOf(eDrawText)) out.push_back(c.text);
  return out;
}

TEST(AxisDraw, TheSecondFitUsesTheWidestLabel) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  recorder.charWidth = 6;
  CUIAxisValue axis;
  AxisXSet(axis);
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  axis.ValueScaleSet(0, 1000, 0);
  Canvas96 canvas;
  (void)canvas.ResourceOpen();
  axis.AxisFontsSet(&canvas);
  EXPECT_EQ(axis.labelFont.size, 11);
  CIntRect r(0, 0, 599, 99);
  ASSERT_EQ(axis.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueLaidOut);
  // First fit: step 50, the last label "950" is 18 pixels + 6 mm (22) = 40: 15 labels, 66.7 up to 100.
  EXPECT_EQ(axis.valueMap->step, 100);
  EXPECT_EQ(axis.valueMap->decimals, 0);  // of the first fit's step
  EXPECT_EQ(axis.count, 10);
  EXPECT_EQ(axis.reservedEnd, 20);
  axis.AxisDraw(&canvas);
  const std::vector<std::string> want = {"0",   "100", "200", "300", "400",  "500",
                                         "600", "700", "800", "900", "1 000"};
  EXPECT_EQ(Texts(recorder), want);
  // Each label hangs centred below its tick; ticks with labels are bold.
  const auto texts = recorder.CallsOf(eDrawText);
  const auto lines = recorder.CallsOf(eDrawLine);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(texts[1].rect.left + (texts[1].rect.right - texts[1].rect.left + 1) / 2, lines[1].rect.left);
  EXPECT_EQ(texts[1].rect.top, lines[1].rect.bottom);
  EXPECT_EQ(lines[1].width, 2);
}

TEST(AxisDraw, LabelsThatWouldOverlapAreLeftOut) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  recorder.charWidth = 30;
  CUIAxisValue axis;
  AxisXSet(axis);
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  axis.ValueScaleReset(0, 10, 1);
  Canvas96 canvas;
  (void)canvas.ResourceOpen();
  CIntRect r(0, 0, 199, 99);
  ASSERT_EQ(axis.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueLaidOut);
  axis.AxisDraw(&canvas);
  const auto texts = recorder.CallsOf(eDrawText);
  ASSERT_GE(texts.size(), 2u);
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_GT(texts[i].rect.left, texts[i - 1].rect.right);
  EXPECT_LT(texts.size(), 11u);
}

TEST(AxisDraw, WithoutALabelBandOnlyTheAxisLine) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CUIAxisValue axis;
  AxisXSet(axis);
  axis.labelDepth = CUIUnitValue(0, eUnitPixel);
  axis.thickness = CUIUnitValue(5, eUnitPixel);
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  axis.ValueScaleReset(0, 10, 1);
  Canvas96 canvas;
  (void)canvas.ResourceOpen();
  CIntRect r(0, 0, 199, 99);
  ASSERT_EQ(axis.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueLaidOut);
  axis.AxisDraw(&canvas);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawText).size()), 0);
  EXPECT_TRUE(recorder.CallsOf(eDrawLine).empty());
  const auto frames = recorder.CallsOf(eDrawFrame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].flags, eSideTopBit);
  EXPECT_EQ(frames[0].rect.top, axis.frame.top);
}

TEST(AxisDraw, TitlesCentredOrFromTheLeftAndWithTheirRange) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CUIAxisValue axis;
  AxisXSet(axis);
  axis.valueMap->mode = CUIAxisValue::eValueDecimal;
  axis.ValueScaleReset(0, 10, 1);
  Canvas96 canvas;
  (void)canvas.ResourceOpen();
  CIntRect r(0, 0, 299, 99);
  ASSERT_EQ(axis.ValueLayout(&canvas, &r, nullptr), CUIAxisValue::eValueLaidOut);
  axis.title.TextSet("Time [s]");
  axis.TitleDraw(&canvas);
  ASSERT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawText).size()), 1);
  const structDrawCall centred = recorder.calls.back();
  EXPECT_EQ(centred.rect.left, (300 - 8 * 7) / 2);
  EXPECT_EQ(axis.titleBox.left, centred.rect.left);
  axis.scaleFlags |= eScaleTitleRange;
  axis.TitleDraw(&canvas);
  EXPECT_EQ(recorder.calls.back().text, "Time [s] [0,10]");
  // Longer than the axis: the longest head that fits with "..." behind it (7 pixels a character in
  // 300), within the band; the title itself stays whole.
  axis.scaleFlags &= ~static_cast<uint32_t>(eScaleTitleRange);
  axis.title.TextSet("A title much longer than the axis it stands on, sixty chars");
  axis.TitleDraw(&canvas);
  EXPECT_EQ(recorder.calls.back().text, "A title much longer than the axis it st...");
  EXPECT_GE(recorder.calls.back().rect.left, 0);
  EXPECT_LE(recorder.calls.back().rect.right, 299);
  EXPECT_STREQ(axis.title.text, "A title much longer than the axis it stands on, sixty chars");
  // A vertical title is measured along the axis as well: its band's height.
  CUIAxisValue turned;
  turned.scaleFlags |= eScaleVertical;
  turned.valueMap->mode = CUIAxisValue::eValueDecimal;
  turned.ValueScaleReset(0, 10, 1);
  turned.titleDepth = CUIUnitValue(20, eUnitPixel);
  turned.AxisFontsSet(&canvas);
  CIntRect tall(0, 0, 99, 69);
  ASSERT_EQ(turned.ValueLayout(&canvas, &tall, nullptr), CUIAxisValue::eValueLaidOut);
  turned.title.TextSet("Velocity [mm/s]");
  turned.TitleDraw(&canvas);
  const std::string shortened = recorder.calls.back().text;
  ASSERT_GE(shortened.size(), 3u);
  EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
  EXPECT_EQ(std::string("Velocity [mm/s]").rfind(shortened.substr(0, shortened.size() - 3), 0), 0u);
  // An empty title draws nothing; a vertical axis turns its title.
  recorder.calls.clear();
  axis.title.TextSet("");
  axis.TitleDraw(&canvas);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawText).size()), 0);
  CUIAxisValue y;
  y.scaleFlags |= eScaleVertical;
  y.AxisFontsSet(&canvas);
  EXPECT_NEAR(y.titleFont.angle, kPi / 2, 1e-12);
}

#endif

}  // namespace
