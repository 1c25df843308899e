// The circle diagram: sizes and ring spacings for a canvas, where vectors end, and (on the native
// recording back end) the rings, cross, ticks, labels and vector lines drawn.
#include "toolkit/charts/circle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/canvas_metrics.h"

namespace {

using Canvas96 = CCanvasMetrics;

// A diagram on {0, 0, 199, 199} with the range 0..count in steps of 1.
struct Circle {
  explicit Circle(int32_t count) {
    diagram.RectSet(0, 0, 199, 199);
    diagram.range.sourceMaximum = count;
    diagram.range.requestedCount = count;
    diagram.range.labelValuePrefix = 17;
    diagram.range.labelUnit = 13;
    diagram.range.RangeFit();
  }
  CUICircleDiagram diagram;
  Canvas96 canvas;
};

TEST(CircleDiagram, SizesAndSpacingsForTheCanvas) {
  struct Case {
    int32_t count;
    int32_t spacing;
  };
  const Case cases[] = {{5, 14}, {7, 10}, {1, 70}, {70, 1}};
  for (const Case& c : cases) {
    Circle circle(c.count);
    circle.diagram.DiagramDraw(&circle.canvas);
    EXPECT_EQ(circle.diagram.margin, 30);
    EXPECT_EQ(circle.diagram.tickLength, 3);
    EXPECT_EQ(circle.diagram.endMarkerWidth, 5);
    EXPECT_EQ(circle.diagram.crossHeight, 11);
    EXPECT_EQ(circle.diagram.labelFont.size, 11);
    EXPECT_EQ(circle.diagram.ringSpacingX, c.spacing) << c.count;
    EXPECT_EQ(circle.diagram.ringSpacingY, c.spacing) << c.count;
  }
  // A range without rings draws and computes nothing.
  CUICircleDiagram empty;
  empty.RectSet(0, 0, 199, 199);
  Canvas96 canvas;
  empty.DiagramDraw(&canvas);
  EXPECT_EQ(empty.margin, 0);
  EXPECT_EQ(empty.ringSpacingX, 0);
  EXPECT_GE(empty.labelText.size, 33);
}

TEST(CircleDiagram, VectorsEndRingsFromTheCentre) {
  struct Case {
    double amplitude, angle;
    int32_t x, y;
  };
  const Case cases[] = {
      {5, 0, 170, 100},   {5, 90, 100, 30}, {5, 270, 99, 170}, {5, 180, 30, 99},
      {2.5, 45, 124, 75}, {0, 0, 100, 100}, {10, 0, 240, 100},
  };
  Circle circle(5);
  circle.diagram.DiagramDraw(&circle.canvas);
  for (const Case& c : cases) {
    CIntPoint end;
    circle.diagram.VectorDraw(nullptr, nullptr, 1, &end, c.amplitude, c.angle);
    EXPECT_EQ(end.x, c.x) << c.amplitude << "@" << c.angle;
    EXPECT_EQ(end.y, c.y) << c.amplitude << "@" << c.angle;
    EXPECT_EQ(CUICircleDiagram::LastEndGet().x, c.x);
  }
  // Seven rings are too close for labels, yet vectors are placed with their spacing.
  Circle seven(7);
  seven.diagram.DiagramDraw(&seven.canvas);
  CIntPoint end;
  seven.diagram.VectorDraw(nullptr, nullptr, 1, &end, 7, 0);
  EXPECT_EQ(end.x, 170);
  // Without a fitted step the end stays at the centre.
  CUICircleDiagram unfitted;
  unfitted.RectSet(0, 0, 199, 199);
  unfitted.VectorDraw(nullptr, nullptr, 1, &end, 5, 0);
  EXPECT_EQ(end.x, 100);
  EXPECT_EQ(end.y, 100);
}

#if !defined(_WIN32)

TEST(CircleDiagram, RingsLabelsAndTicksFromTheOutsideIn) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  Circle circle(5);
  (void)circle.canvas.ResourceOpen();
  circle.diagram.ring.red = 128;
  circle.diagram.DiagramDraw(&circle.canvas);
  const auto rings = recorder.CallsOf(eDrawEllipse);
  ASSERT_EQ(rings.size(), 5u);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rings[k].rect.left, 30 + 14 * k);
    EXPECT_EQ(rings[k].rect.top, 30 + 14 * k);
    EXPECT_EQ(rings[k].rect.right, 169 - 14 * k);
    EXPECT_EQ(rings[k].rect.bottom, 169 - 14 * k);
    EXPECT_EQ(rings[k].colour, RgbOf(0x800000u));
  }
  std::vector<std::string> texts;
  for (const structDrawCall& t : recorder.CallsOf(eDrawText)) texts.push_back(t.text);
  const std::vector<std::string> want = {"5", "  0", "180", "270", "4", "3", "2", "1"};
  EXPECT_EQ(texts, want);
  // The ring label stands above the ring's top, centred on the centre line.
  const structDrawCall five = recorder.CallsOf(eDrawText)[0];
  EXPECT_EQ(five.rect.bottom, 29);
  EXPECT_EQ(five.rect.left, 100 - 4);  // 7 pixels centred on 100
  // The cross with its end pixels, then per ring a tick without.
  const auto lines = recorder.CallsOf(eDrawLine);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rect.left, 95);
  EXPECT_EQ(lines[0].rect.right, 105);
  EXPECT_EQ(lines[0].flags, 1);
  EXPECT_EQ(lines[1].rect.top, 95);
  EXPECT_EQ(lines[1].rect.bottom, 105);
  EXPECT_EQ(lines[2].rect.top, 30);
  EXPECT_EQ(lines[2].rect.bottom, 27);
  EXPECT_EQ(lines[2].flags, 0);
  EXPECT_EQ(lines[2].colour, RgbOf(0x800000u));
  EXPECT_EQ(static_cast<int32_t>(lines.size()), 2 + 5 + 3);
  // Seven rings: nothing drawn.
  recorder.calls.clear();
  Circle seven(7);
  (void)seven.canvas.ResourceOpen();
  seven.diagram.DiagramDraw(&seven.canvas);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(CircleDiagram, AFirstVectorOnlyMarksItsEndTheNextJoinsIt) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  Circle circle(5);
  (void)circle.canvas.ResourceOpen();
  circle.diagram.DiagramDraw(&circle.canvas);
  recorder.calls.clear();
  CColor blue;
  blue.blue = 255;
  circle.diagram.VectorDraw(&circle.canvas, &blue, 1, nullptr, 5, 0);
  EXPECT_TRUE(recorder.CallsOf(eDrawLine).empty());
  auto frames = recorder.CallsOf(eDrawFrame);
  ASSERT_EQ(frames.size(), 1u);  // the square around the end
  EXPECT_EQ(frames[0].rect.left, 168);
  EXPECT_EQ(frames[0].rect.top, 98);
  EXPECT_EQ(frames[0].rect.right, 172);
  EXPECT_EQ(frames[0].rect.bottom, 102);
  EXPECT_EQ(frames[0].flags, 15);
  EXPECT_EQ(frames[0].colour, RgbOf(0x0000FFu));
  recorder.calls.clear();
  circle.diagram.VectorDraw(&circle.canvas, nullptr, 0, nullptr, 5, 90);
  const auto lines = recorder.CallsOf(eDrawLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(recorder.CallsOf(eDrawFrame).size(), 1u);
  EXPECT_EQ(lines[0].rect.left, 170);
  EXPECT_EQ(lines[0].rect.top, 100);
  EXPECT_EQ(lines[0].rect.right, 100);
  EXPECT_EQ(lines[0].rect.bottom, 30);
  EXPECT_EQ(lines[0].flags, 0);
  EXPECT_EQ(lines[0].colour, RgbOf(0));
}

#endif

}  // namespace
