// Markers on the native recording back end: what stays on the canvas after exclusive-or paints, hidden
// and unplaced markers, limits, lanes on a scale strip, printing and dragging.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/canvas_metrics.h"
#include "toolkit/charts/marker.h"
#include "toolkit/window/window.h"

namespace {

using Canvas96 = CCanvasMetrics;

// The images left on the screen: exclusive-or copies at the same place cancel in pairs.
std::map<std::tuple<int, int, int, int>, int> ImagesLeft(const CDrawRecorder& recorder) {
  std::map<std::tuple<int, int, int, int>, int> parity;
  for (const structDrawCall& c : recorder.CallsOf(eDrawPicture)) {
    if (c.flags != eRasterInvert) continue;
    int& n = parity[{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}];
    n ^= 1;
  }
  for (auto it = parity.begin(); it != parity.end();) it = it->second ? std::next(it) : parity.erase(it);
  return parity;
}

CUIMarker* Line(CUIMarkerCollection& collection, int32_t orientation = CUIMarker::eAlongX) {
  (void)collection.MarkersAlloc(1);
  CUIMarker* m = collection.MarkerGet(0);
  m->orientation = orientation;
  m->width = 3;
  m->height = 50;
  m->top = 10;
  return m;
}

TEST(Marker, ExclusiveOrPaintsLeaveOneImageAndNothingBeforeTheFirstPlace) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CCanvas& canvas = rec.canvas;
  CUIMarkerCollection collection;
  CUIMarker* m = Line(collection);
  // Just made: the first paint removes nothing and the marker has no place until moved.
  collection.MarkersDraw(&canvas);
  collection.MarkersDraw(&canvas);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()), 0);
  CUIMarker::MarkerMove(&canvas, m, 40);
  CUIMarker::MarkerMove(&canvas, m, 40);  // twice to the same place
  auto left = ImagesLeft(recorder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->first, std::make_tuple(39, 10, 3, 50));
  CUIMarker::MarkerMove(&canvas, m, 70);
  left = ImagesLeft(recorder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(std::get<0>(left.begin()->first), 69);
  // Marked off the canvas (as for a printout) it is forgotten, not drawn where it was or at 0.
  collection.MarkersPrintSet();
  recorder.calls.clear();
  collection.MarkersDraw(&canvas);
  collection.MarkersDraw(&canvas);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()), 0);
  EXPECT_EQ(m->position, CUIMarker::kUnplaced);
}

TEST(Marker, HiddenMarkersTakePositionsAndAppearWhenShown) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CCanvas& canvas = rec.canvas;
  CUIMarkerCollection collection;
  CUIMarker* m = Line(collection);
  collection.MarkersDraw(&canvas);
  collection.MarkersHide();
  CUIMarker::MarkerMove(&canvas, m, 25);
  EXPECT_EQ(m->position, 25);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()), 0);
  collection.MarkersShow();
  collection.MarkersDraw(&canvas);
  const auto left = ImagesLeft(recorder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(std::get<0>(left.begin()->first), 24);
}

TEST(Marker, SizeLimitAndColourDecideWhatIsDrawn) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CCanvas& canvas = rec.canvas;
  CUIMarkerCollection collection;
  CUIMarker* m = Line(collection);
  collection.MarkersDraw(&canvas);
  CUIMarkerCollection thin;
  CUIMarker* zero = Line(thin);
  zero->width = 0;
  thin.MarkersDraw(&canvas);
  CUIMarker::MarkerMove(&canvas, zero, 30);
  CUIMarker::MarkerMove(&canvas, zero, 31);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()),
            0);  // a marker of width 0 is never drawn
  const CIntRect limit(20, 0, 50, 100);
  m->limit = &limit;
  CUIMarker::MarkerMove(&canvas, m, 60);
  EXPECT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()), 0);  // outside its limit
  CUIMarker::MarkerMove(&canvas, m, 50);
  ASSERT_EQ(static_cast<int32_t>(recorder.CallsOf(eDrawPicture).size()), 1);
  EXPECT_EQ(recorder.calls.back().colour, RgbOf(0x0000FFu));  // blue by default
  // Another colour makes the picture anew; a printing canvas copies it.
  CColor red;
  red.red = 255;
  m->colour = &red;
  CCanvasMetrics printer(800, 600, 96, eCanvasPrinter);
  (void)printer.ResourceOpen();
  m->MarkerPaint(&printer);
  EXPECT_EQ(recorder.calls.back().colour, RgbOf(0xFF0000u));
  EXPECT_EQ(recorder.calls.back().flags, eRasterCopy);
}

TEST(Marker, PrintedMarkersAreCopiedOnceAtTheirNewPlace) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CCanvas& screen = rec.canvas;
  CCanvasMetrics printer(800, 600, 96, eCanvasPrinter);
  (void)printer.ResourceOpen();
  CUIMarkerCollection collection;
  CUIMarker* m = Line(collection);
  collection.MarkersDraw(&screen);
  CUIMarker::MarkerMove(&screen, m, 40);
  recorder.calls.clear();
  collection.MarkersPrintSet();
  collection.MarkersDraw(&printer);         // the parts are drawn: nothing to remove
  CUIMarker::MarkerMove(&printer, m, 400);  // the cursor placed for the page
  const auto copies = recorder.CallsOf(eDrawPicture);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].rect.left, 399);
  EXPECT_EQ(copies[0].flags, eRasterCopy);
}

TEST(ScaleMarker, FourMarkersShareTheStripInLanes) {
  Canvas96 canvas;
  CUIScaleMarker scale;
  scale.scaleFlags = eScaleHorizontal | eScaleMarkerLanes;
  scale.thickness = CUIUnitValue(40, eUnitPixel);
  scale.dataFlags.low = 0;
  scale.SectionCountSet(10);
  CIntRect r(0, 100, 199, 199);
  ASSERT_EQ(scale.ScaleLayout(&r, &canvas, nullptr), CUIScale::eLayoutDone);
  (void)scale.MarkersAlloc(4);
  scale.MarkersPlace(&canvas);
  for (int32_t k = 0; k < 4; ++k) {
    const CUIMarker& m = scale.markers[k];
    EXPECT_EQ(m.orientation, CUIMarker::eAlongX);
    EXPECT_EQ(m.height, 10);
    EXPECT_EQ(m.top, 100 + 10 * k);
    EXPECT_EQ(m.limit, &scale.frame);
  }
  // A vertical scale stands its markers against the strip's right edge.
  CUIScaleMarker vertical;
  vertical.scaleFlags = eScaleVertical;
  vertical.thickness = CUIUnitValue(12, eUnitPixel);
  vertical.dataFlags.low = 0;
  vertical.SectionCountSet(10);
  ASSERT_EQ(vertical.ScaleLayout(&r, &canvas, nullptr), CUIScale::eLayoutDone);
  (void)vertical.MarkersAlloc(1);
  vertical.MarkersPlace(&canvas);
  EXPECT_EQ(vertical.markers[0].orientation, CUIMarker::eAlongY);
  EXPECT_EQ(vertical.markers[0].width, 12);
  EXPECT_EQ(vertical.markers[0].left, vertical.frame.right - 12);
}

void MouseAt(int32_t code, uint32_t buttons, int32_t x, int32_t y) {
  g_pMouseEventCurrent->code = code;
  g_pMouseEventCurrent->buttons = buttons;
  g_pMouseEventCurrent->x = x;
  g_pMouseEventCurrent->y = y;
}

// A horizontal scale of ten sections over pixels 10..209 of the window with one marker of width 5
// drawn and moved to pixel 50; the window's canvas open.
void OneMarkerScale(CUIWin& window, CUIScaleMarker& scale, CCanvas*& canvas) {
  scale.scaleFlags = eScaleHorizontal;
  scale.thickness = CUIUnitValue(10, eUnitPixel);
  scale.dataFlags.low = 0;
  scale.SectionCountSet(10);
  canvas = window.CanvasGet();
  ASSERT_EQ(canvas->ResourceOpen(), 1);
  CIntRect r(10, 0, 209, 9);
  ASSERT_EQ(scale.ScaleLayout(&r, canvas, nullptr), CUIScale::eLayoutDone);
  (void)scale.MarkersAlloc(1);
  scale.MarkersPlace(canvas);
  scale.markers[0].width = 5;
  scale.MarkersDraw(canvas);
  CUIMarker::MarkerMove(canvas, &scale.markers[0], 50);
}

TEST(ScaleMarker, DraggingStaysWithinTheLimitAndReleases) {
  CRecordingCanvas rec;
  CDrawRecorder& recorder = rec.recorder;
  CUIWin window;
  ASSERT_EQ(window.WindowCreate(), 1);
  CUIScaleMarker scale;
  CCanvas* canvas = nullptr;
  OneMarkerScale(window, scale, canvas);
  if (HasFatalFailure()) return;
  MouseAt(eMouseMove, 0, 50, 5);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 0);  // no button: no grab
  MouseAt(eMouseLeftDown, eMouseButtonLeft, 51, 5);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 1);
  EXPECT_EQ(scale.markers[0].position, 51);
  MouseAt(eMouseMove, eMouseButtonLeft, 300, 5);  // outside the limit: stays
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 1);
  EXPECT_EQ(scale.markers[0].position, 51);
  MouseAt(eMouseMove, eMouseButtonLeft, 120, 40);  // anywhere across the scale: follows x
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 1);
  EXPECT_EQ(scale.markers[0].position, 120);
  MouseAt(eMouseLeftUp, 0, 120, 40);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 1);  // released by this event
  EXPECT_EQ(scale.grabbed, nullptr);
  MouseAt(eMouseMove, 0, 120, 5);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 0);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(nullptr), 0);
  EXPECT_EQ(ImagesLeft(recorder).size(), 1u);
  *g_pMouseEventCurrent = CCommMouse::structMouseEvent();
}

// A marker that went unplaced (forgotten for a printout) keeps no place to be grabbed at: a press on
// the box it had grabs nothing.
TEST(ScaleMarker, APressWhereAnUnplacedMarkerWasGrabsNothing) {
  CRecordingCanvas rec;
  CUIWin window;
  ASSERT_EQ(window.WindowCreate(), 1);
  CUIScaleMarker scale;
  CCanvas* canvas = nullptr;
  OneMarkerScale(window, scale, canvas);
  if (HasFatalFailure()) return;
  scale.MarkersPrintSet();
  scale.MarkersDraw(canvas);
  ASSERT_EQ(scale.markers[0].position, CUIMarker::kUnplaced);
  MouseAt(eMouseLeftDown, eMouseButtonLeft, 50, 5);
  EXPECT_EQ(scale.CUIMarkerCollectionInput::MouseProcess(&window), 0);
  EXPECT_EQ(scale.grabbed, nullptr);
  EXPECT_EQ(scale.markers[0].position, CUIMarker::kUnplaced);
  *g_pMouseEventCurrent = CCommMouse::structMouseEvent();
}

}  // namespace
