// Redraw benchmark of a diagram under the platform's drawing (run under Wine): a 6400-point series
// (a full spectrum) and a 10^6-point series (a long-time recording), each redrawn whole, on a memory
// bitmap and in a window on the screen, with the points reduced per pixel column (the chart's way),
// with every segment drawn, and, for comparison, the plain polyline of all points in one call.
// Prints milliseconds per redraw and the ratios; a timing tool, not a test.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/benchshort.h"
#include "tests/gui/harness_win.h"
#include "toolkit/charts/diagram_testutil.h"
#include "toolkit/charts/diagramwin.h"
#include "toolkit/window/window_win.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;

// The median milliseconds of one call of draw over rounds calls (after one to warm up): the machine
// may be busy with other work, which a median passes over.
template <typename TDraw>
double PerRedraw(int rounds, TDraw draw) {
  draw();
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const double start = kdgui::MillisecondsNow();
    draw();
    times.push_back(kdgui::MillisecondsNow() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct structFigures {
  double reduced = 0, every = 0, polyline = 0, window = 0, paint = 0;
};

// rounds redraws of each kind; slowRounds of the two references that draw every point (a second each at
// 10^6 points under Wine).
structFigures Measure(int n, int rounds, int slowRounds) {
  structFigures f;
  CValuesDiagram d;
  BenchSeriesFill(d, n);
  CUIPicture picture;
  CColor white = {255, 255, 255};
  (void)picture.PictureCreate(kWidth, kHeight, &white);
  CCanvas* canvas = nullptr;
  (void)picture.CanvasGet(&canvas);
  const CIntRect area(0, 0, kWidth - 1, kHeight - 1);
  d.DiagramDraw(canvas, &area);
  d.CursorSet(canvas, n / 2);
  d.Chart().pointReduce = 1;
  f.reduced = PerRedraw(rounds, [&] { d.DiagramDraw(canvas, &area); });
  d.Chart().pointReduce = 0;
  f.every = PerRedraw(slowRounds, [&] { d.DiagramDraw(canvas, &area); });
  // The plain polyline: the same pixel positions, all in one call, over a cleared background.
  std::vector<CIntPoint> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    CUIChart::structPoint p;
    p.x = d.series[0][static_cast<size_t>(i)].x;
    p.y = d.series[0][static_cast<size_t>(i)].y;
    d.PointPixelsSet(&p, canvas);
    points[static_cast<size_t>(i)] = {p.px, p.py};
  }
  // The same diagram without its series, and the series as one polyline of every point.
  CValuesDiagram empty;
  empty.RangesSet(0, 100, 0, 10);
  CUIPen pen;
  pen.red = 0xC0;
  f.polyline = PerRedraw(slowRounds, [&] {
    empty.DiagramDraw(canvas, &area);
    pen.PolylineDraw(canvas, points.data(), n);
  });
  picture.CanvasClose();

  // In a window on the screen: a full repaint.
  class CFrame : public CUIWin {
   public:
    int32_t ChildPlace(structPlace* place) override {
      place->proposed = place->parentInner;
      return 1;
    }
  } frame;
  frame.RectSet(20, 20, 20 + kWidth + 15, 20 + kHeight + 40);
  frame.StateSet(eStateCaption | eStateFrame);
  frame.title.TextCopy("Redraw", -1);
  auto* window = new TValuesDiagram<CUIWinDiagram>(&frame);
  BenchSeriesFill(*window, n);
  (void)frame.WindowCreate();
  frame.WindowShow();
  kdgui::MessagesPump();
  window->CursorSet(window->CanvasGet(), n / 2);
  HWND handle = WindowHandleGet(window);
  // The diagram drawn on the window's canvas, and the whole paint the system asks for.
  CCanvasScreen* screen = window->CanvasGet();
  screen->ResourceOpen();
  CIntRect client;
  window->ClientRectGet(client);
  client.Offset(-client.left, -client.top);
  f.window = PerRedraw(rounds, [&] {
    window->DiagramDraw(screen, &client);
    GdiFlush();
  });
  screen->ResourceClose();
  f.paint = PerRedraw(rounds, [&] {
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    GdiFlush();
  });
  frame.WindowDestroy();
  return f;
}

}  // namespace

int main() {
  if (!kdgui::HarnessStart()) {
    std::printf("the test application could not start\n");
    return 1;
  }
  std::printf("Diagram redraw, %d x %d pixels, median milliseconds per redraw\n", kWidth, kHeight);
  std::printf(
      "  memory bitmap: points reduced per pixel column, every segment drawn, the series as one plain\n");
  std::printf("  polyline of all points (over the same diagram without its series)\n");
  std::printf("  window: the diagram drawn on its canvas, and a whole paint with erasing\n");
  std::printf("%10s %10s %10s %10s %10s %10s %10s %10s\n", "points", "reduced", "every", "polyline", "window",
              "paint", "every/red", "poly/red");
  // In the short mode (tests/benchshort.h) one round each of smaller series.
  const int sizes[] = {6400, BenchSize(1000000, 20000)};
  // The default run draws every point of the large series 3 times instead of 15.
  const int rounds[] = {BenchSize(41, 1), BenchSize(15, 1)};
  const int slowRounds[] = {BenchSize(41, 1), BenchSize(15, 3, 1)};
  for (int k = 0; k < 2; ++k) {
    const structFigures f = Measure(sizes[k], rounds[k], slowRounds[k]);
    std::printf("%10d %10.2f %10.2f %10.2f %10.2f %10.2f %10.1f %10.1f\n", sizes[k], f.reduced, f.every,
                f.polyline, f.window, f.paint, f.every / f.reduced, f.polyline / f.reduced);
  }
  return 0;
}
