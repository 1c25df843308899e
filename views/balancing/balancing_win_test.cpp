// The balancing view under Wine on the sample measurement database of the client program: the view the
// factory makes for a balancing type, its layout beside the results list, the table of one and two
// planes as it is drawn (its texts read back from a printer page, its colours on the screen and on
// paper), the table following a move of the current result made with the results table's keys, and the
// polar diagrams with their vectors and the outer ring stepped by the diagram toolbar's buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/series/measseries.h"
#include "foundation/os/monitor.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/canvas.h"
#include "toolkit/window/units.h"
#include "toolkit/window/window_win.h"
#include "views/balancing/balancing.h"
#include "views/balancing/balancingdiagram.h"
#include "views/diagram/meadiagrammenu.h"
#include "views/frame/mea.h"
#include "views/frame/meatable.h"
#include "views/testutil/sampleclient_testutil.h"

namespace {

class BalancingView : public ::testing::Test {
 protected:
  void SetUp() override {
    client.viewFlags = 0x2FF;
    ASSERT_TRUE(client.Start());
  }

  CUIMeaBalancing* View() { return dynamic_cast<CUIMeaBalancing*>(client.Pane()->view.get()); }
  CUIBalancingTable* Table() { return View() ? View()->table : nullptr; }
  // The texts of the balancing table printed on one page of the metafile printer.
  std::vector<std::string> PrintedTexts(const std::string& screenshot) {
    kdgui::CPrintTargetMetafile target;
    kdgui::CPrintTargetUse use(&target);
    {
      CCanvasPrinter printer;
      EXPECT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterOpened);
      EXPECT_EQ(Table()->TablePrint(&printer, printer), 1);
      EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
    }
    if (target.pages.empty()) return {};
    target.PageScreenshot(0, screenshot);
    // No cell of the page is on a coloured ground: every pixel is a shade of grey.
    const kdgui::structImage page = target.PagePixels(0);
    int32_t coloured = 0;
    for (uint32_t p : page.pixels) {
      const int32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 8) ++coloured;
    }
    EXPECT_EQ(coloured, 0);
    return target.PageTexts(0);
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // How many pixels of the rectangle of the window's own surface have the colour.
  static int32_t PixelsOfColour(CUIWin* window, const CIntRect& r, uint32_t colour) {
    HWND handle = WindowHandleGet(window);
    HDC context = GetDC(handle);
    const kdgui::structImage image =
        kdgui::ContextPixels(context, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
    ReleaseDC(handle, context);
    return static_cast<int32_t>(std::count(image.pixels.begin(), image.pixels.end(), colour));
  }

  // The diagram as drawn on the screen: for each plane the circle's radius against its half of the
  // graph, every vector end within the outer ring, the captions apart (by the rules' output), and on
  // the screenshot bitmap no long straight line of the axis colour along the graph's left or bottom.
  void PlaneGeometryCheck(CUIDiagramBalancing* d, const std::string& name) {
    HWND handle = WindowHandleGet(d);
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    RECT client{};
    GetClientRect(handle, &client);
    const int32_t graphWidth = client.right - client.left, graphHeight = client.bottom - client.top;
    for (int32_t p = 0; p < d->built.planes; ++p) {
      ASSERT_EQ(d->lastPlaneDraw[p], kPlaneDrawn) << name << " " << p;
      const structBalancingPolar& polar = d->lastPolar[p];
      // The plane's cell is its share of the graph less the title band, and the circle takes most of
      // the cell (the rest is the ring and angle texts).
      const CIntRect& cell = d->lastCell[p];
      const int32_t cellWidth = cell.right - cell.left + 1, cellHeight = cell.bottom - cell.top + 1;
      EXPECT_GE(cellWidth * 4, graphWidth / d->built.planes * 3) << name << " plane " << p;
      EXPECT_GE(cellHeight * 4, graphHeight * 3) << name << " plane " << p;
      EXPECT_GE(polar.radius * 2 * 4, std::min(cellWidth, cellHeight) * 3)
          << name << " plane " << p << ": radius " << polar.radius << " in " << cellWidth << "x"
          << cellHeight;
      EXPECT_TRUE(polar.centre.x - polar.radius >= cell.left && polar.centre.x + polar.radius <= cell.right &&
                  polar.centre.y - polar.radius >= cell.top && polar.centre.y + polar.radius <= cell.bottom)
          << name << " plane " << p;
      const int32_t r2 = polar.radius * polar.radius;
      for (int32_t i = 0; i < d->built.plane[p].count; ++i) {
        const structBalancingLabel& l = d->labels[p][i];
        const int32_t dx = l.anchor.x - polar.centre.x, dy = l.anchor.y - polar.centre.y;
        EXPECT_LE(dx * dx + dy * dy, r2 + 2 * polar.radius + 1)
            << name << " vector " << i << " leaves the rings";
        for (int32_t k = 0; k < i; ++k) {
          const CIntRect& a = l.placed;
          const CIntRect& b = d->labels[p][k].placed;
          EXPECT_FALSE(a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom)
              << name << " captions " << i << " and " << k << " overlap";
        }
      }
      EXPECT_EQ(d->labelsCrowded[p], 0) << name << " plane " << p;
    }
    HDC context = GetDC(handle);
    const kdgui::structImage image = kdgui::ContextPixels(context, 0, 0, graphWidth, graphHeight);
    ReleaseDC(handle, context);
    kdgui::ScreenshotWindow(d, "Balancing-geometry-" + name);
    // An axis line would be a run of one dark colour over most of a row or column; the rings are
    // dotted and the vectors short.
    auto dark = [&](int32_t x, int32_t y) {
      const uint32_t c = image.pixels[static_cast<size_t>(y) * image.width + x];
      return (c >> 16 & 0xFF) < 128 && (c >> 8 & 0xFF) < 128 && (c & 0xFF) < 128;
    };
    int32_t longestRow = 0, longestColumn = 0;
    for (int32_t y = 0; y < image.height; ++y) {
      int32_t run = 0;
      for (int32_t x = 0; x < image.width; ++x)
        longestRow = std::max(longestRow, run = dark(x, y) ? run + 1 : 0);
    }
    for (int32_t x = 0; x < image.width; ++x) {
      int32_t run = 0;
      for (int32_t y = 0; y < image.height; ++y)
        longestColumn = std::max(longestColumn, run = dark(x, y) ? run + 1 : 0);
    }
    EXPECT_LT(longestRow, image.width / 3) << name;
    EXPECT_LT(longestColumn, image.height / 2) << name;
  }

  // The diagram drawn on a printer page of the metafile target: the texts drawn.
  std::vector<std::string> DiagramTexts(const std::string& screenshot,
                                        const CIntRect& area = {100, 100, 2300, 1300}) {
    kdgui::CPrintTargetMetafile target;
    kdgui::CPrintTargetUse use(&target);
    {
      CCanvasPrinter printer;
      EXPECT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterOpened);
      View()->diagram->DiagramDraw(&printer, &area);
      EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
    }
    if (target.pages.empty()) return {};
    target.PageScreenshot(0, screenshot);
    return target.PageTexts(0);
  }
  // The outer ring's value in grams: the largest ring text ("%.2f" with a prefix of the allowed set
  // and "g"); 0 when there is none.
  static double OuterRing(const std::vector<std::string>& texts) {
    double outer = 0.0;
    for (const std::string& t : texts) {
      char* end = nullptr;
      const double v = std::strtod(t.c_str(), &end);
      const std::string unit = end ? std::string(end) : "";
      const double scale = unit == " g" ? 1.0 : unit == " mg" ? 1e-3 : unit == " kg" ? 1e3 : 0.0;
      outer = std::max(outer, v * scale);
    }
    return outer;
  }
  // The diagram toolbar's button of the command clicked.
  void DiagramClick(int32_t command) {
    auto* bar = dynamic_cast<CUIMeaDiagramMenu*>(View()->graph->toolbars[0]);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(sampleclient::ToolbarClick(bar, command)) << command;
    kdgui::MessagesPump();
  }
  // The outer ring a fit gives for the largest magnitude: the first 1-2-5 value above it, 500 kg at most.
  static double FittedRing(double maximum) {
    for (double step : g_BalancingRingSteps)
      if (step > maximum) return step;
    return g_BalancingRingSteps[kBalancingZoomLast - 1];
  }
  static std::string Captions(const structBalancingPlane& plane) {
    std::string out;
    for (int32_t i = 0; i < plane.count; ++i) out += std::string(plane.vectors[i].caption) + " ";
    return out;
  }

  kdtest::CWorkDirTemp dir;
  sampleclient::CSampleClient client;
};

// One plane: the table of the model 613 kind's nine runs (25 rows), its plane-two columns and its
// second test run empty under their titles, the check and residual rows of every run, the empty runs'
// residual a plain 0; the upper half of the view is the results list (3/10) beside the table (7/10).
TEST_F(BalancingView, OnePlaneTableBesideTheResultsList) {
  ASSERT_TRUE(client.BalancingSelect(1));
  ASSERT_NE(View(), nullptr);
  ASSERT_NE(Table(), nullptr);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(client.app, "Balancing-one-plane");
  EXPECT_STREQ(View()->title.text, "Measurements : \"Balancing\"");
  EXPECT_EQ(Table()->RowCountGet(), 25);
  EXPECT_EQ(Table()->position, client.Series()->count - 1);
  EXPECT_EQ(client.Series()->flags & 0xFFFF0000u, kBalancingFlagsSet & 0xFFFF0000u);

  RECT view, results, table, graph, comment;
  GetWindowRect(WindowHandleGet(View()), &view);
  GetWindowRect(WindowHandleGet(View()->results), &results);
  GetWindowRect(WindowHandleGet(Table()), &table);
  GetWindowRect(WindowHandleGet(View()->graph.get()), &graph);
  GetWindowRect(WindowHandleGet(View()->comment), &comment);
  EXPECT_EQ(results.top, table.top);
  EXPECT_EQ(results.right, table.left);
  EXPECT_NEAR(table.right - table.left, (view.right - view.left) * 7 / 10, 3);
  EXPECT_EQ(graph.top, table.bottom);
  EXPECT_EQ(comment.top, graph.bottom);
  // The results list, higher than its fixed rows and few measurements, keeps them at its top: the room
  // they leave is below them.
  CUIMeaTable* list = View()->results->table;
  ASSERT_NE(list, nullptr);
  RedrawWindow(WindowHandleGet(list), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  RECT listRect;
  GetClientRect(WindowHandleGet(list), &listRect);
  const structMonitor* monitor = list->MonitorGet();
  ASSERT_NE(monitor, nullptr);
  const int32_t rowHeight =
      list->RowSizeGet(0, eUnitPixel, structAxis{monitor->monitorRect.Height(), monitor->resolutionY});
  ASSERT_GT(listRect.bottom, (kMeaTableFixedRows + client.Series()->count + 3) * rowHeight);
  // The rows of the measurements begin right below the fixed rows at the list's top.
  EXPECT_LE(list->GridRectGet().top, kMeaTableFixedRows * rowHeight + 2);

  const std::vector<std::string> texts = PrintedTexts("Balancing-one-plane-printed");
  std::string all;
  for (const std::string& t : texts) all += "[" + t + "]";
  const std::string title = "Measurement no " + std::to_string(client.Series()->count) + ".";
  for (const char* want :
       {"P.1 - value", "P.1 - angle", "P.2 - value", "P.2 - angle", "Initial run", "Test run with mass on P1",
        "Test run with mass on P2", "Check run with M0", "Check run with M9", "Test mass", "Correction mass",
        "Residual mass M1", "Residual mass M9", "12.500 g", "30 deg"}) {
    EXPECT_TRUE(Has(texts, want)) << want << " in " << all;
  }
  EXPECT_TRUE(Has(texts, title)) << all;
  EXPECT_FALSE(Has(texts, "Check run with M10")) << all;
  // The sample job has final runs 0..2: the residuals of runs 3..8 show 0 without a unit.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "0.000"), 6) << all;
  // The cells drawn: 4 column titles and 25 row titles (the header's "Measurement no" one of them),
  // and in the plane-one columns 2 values in each row but the header and the second test run; nothing
  // in the plane-two columns.
  EXPECT_EQ(texts.size(), 4u + 25u + 2u * 23u) << all;
}

// Two planes: the plane-two columns and the second test run are filled; the fixed cells are white on
// dark green on the screen; a move of the current result with the results table's Up key loads the
// table of the measurement before; browsing writes nothing.
TEST_F(BalancingView, TwoPlanesOnTheScreenAndAfterAMove) {
  ASSERT_TRUE(client.BalancingSelect(2));
  ASSERT_NE(Table(), nullptr);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(client.app, "Balancing-two-planes");
  // Screen colours: the header row's ground dark green, a body cell's not (read before a print lays the
  // table out on the printer's metrics).
  RedrawWindow(WindowHandleGet(Table()), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  CIntRect header, body;
  const structGridMetrics metrics = GridMetricsOf(Table()->CanvasGet());
  ASSERT_GT(Table()->CellRectGet(0, 2, eTablePartHeaderRows, metrics, &header), 0);
  ASSERT_GT(Table()->CellRectGet(2, 2, eTablePartBody, metrics, &body), 0);
  const int32_t headerArea = (header.right - header.left + 1) * (header.bottom - header.top + 1);
  EXPECT_GT(PixelsOfColour(Table(), header, 0x008000u), headerArea / 2);
  EXPECT_EQ(PixelsOfColour(Table(), body, 0x008000u), 0);
  const std::vector<std::string> texts = PrintedTexts("Balancing-two-planes-printed");
  for (const char* want : {"12.500 g", "30 deg", "8.500 g", "120 deg"}) EXPECT_TRUE(Has(texts, want)) << want;
  // Now the plane-two columns and the second test run are filled too: 4 values in each row but the
  // header.
  EXPECT_EQ(texts.size(), 4u + 25u + 4u * 24u);

  CMeasurements* s = client.Series();
  const int32_t last = s->count - 1;
  ASSERT_GE(last, 1);
  ASSERT_EQ(Table()->position, last);
  CUIMeaTable* results = View()->results->table;
  HWND handle = WindowHandleGet(results);
  kdgui::KeySend(handle, VK_UP, true, true);
  kdgui::KeySend(handle, VK_UP, false, true);
  kdgui::MessagesPump();
  EXPECT_EQ(s->CurrentIndexGet(), last - 1);
  EXPECT_EQ(Table()->position, last - 1);
  EXPECT_EQ(std::string(Table()->title.text ? Table()->title.text : ""),
            "Measurement no " + std::to_string(last) + ".");
  kdgui::ScreenshotWindow(client.app, "Balancing-two-planes-moved");

  // Looking at both balancing types and moving the current result changed nothing in the database.
  ASSERT_TRUE(client.BalancingSelect(1));
  ASSERT_TRUE(client.Select(client.Path({"Plant D"})));
  CRVXDbMea* db = client.root->DatabaseGet(1);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->databaseFile.ModifiedIs(), 0);
}

}  // namespace

namespace {

// One plane: one polar diagram with M0', M1' and the later runs that have a check reading (the sample
// job's final runs 1 and 2: captions 2' and 3'), no second diagram.
TEST_F(BalancingView, OnePlanePolarDiagram) {
  ASSERT_TRUE(client.BalancingSelect(1));
  ASSERT_NE(View()->diagram, nullptr);
  RedrawWindow(WindowHandleGet(View()->diagram), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kdgui::MessagesPump();
  CUIDiagramBalancing* d = View()->diagram;
  ASSERT_EQ(d->built.planes, 1);
  EXPECT_EQ(Captions(d->built.plane[0]), "M0' M1' 2' 3' ");
  EXPECT_EQ(d->lastPlaneDraw[0], kPlaneDrawn);
  EXPECT_EQ(d->PointCount(), 1);
  const std::vector<std::string> texts = DiagramTexts("Balancing-one-plane-diagram");
  for (const char* want : {"M0'", "M1'", "2'", "3'", "180", "270"}) EXPECT_TRUE(Has(texts, want)) << want;
  EXPECT_FALSE(Has(texts, "M0\""));
  // Drawn too small for its rings the diagram shows no vectors either.
  const std::vector<std::string> cramped = DiagramTexts("Balancing-one-plane-cramped", {100, 100, 700, 420});
  EXPECT_EQ(d->lastPlaneDraw[0], kPlaneNoRoom);
  EXPECT_FALSE(Has(cramped, "M0'"));
  // The X title names the kind of job after the date and time.
  const std::string title = d->X().title.text ? d->X().title.text : "";
  EXPECT_NE(title.find("One plane balancing."), std::string::npos) << title;
  EXPECT_EQ(title.rfind("Measurement date and time:", 0), 0u) << title;
}

// Two planes: both diagrams; the toolbar's "Expand graph scale" and "Contract graph scale" step the
// outer ring down and up the 1-2-5 list, "Natural scale (1:1)" fits it to the data again, and so does a
// move of the current result after zooming.
TEST_F(BalancingView, TwoPlaneDiagramsAndTheRingZoom) {
  ASSERT_TRUE(client.BalancingSelect(2));
  ASSERT_NE(View()->diagram, nullptr);
  kdgui::MessagesPump();
  CUIDiagramBalancing* d = View()->diagram;
  auto* bar = dynamic_cast<CUIMeaDiagramMenu*>(View()->graph->toolbars[0]);
  ASSERT_NE(bar, nullptr);
  for (int32_t command : {eDiagramNatural, eDiagramZoomIn, eDiagramZoomOut})
    EXPECT_GE(sampleclient::ToolbarPosition(bar, command), 0) << command;
  EXPECT_EQ(sampleclient::ToolbarPosition(bar, eDiagramExpandX), -1);

  std::vector<std::string> texts = DiagramTexts("Balancing-two-planes-diagram");
  ASSERT_EQ(d->built.planes, 2);
  EXPECT_EQ(Captions(d->built.plane[0]), "M0' M1' 2' 3' ");
  EXPECT_EQ(Captions(d->built.plane[1]), "M0\" M1\" 2\" 3\" ");
  for (const char* want : {"M0'", "M0\"", "3\""}) EXPECT_TRUE(Has(texts, want)) << want;
  // The fitted ring: the first list value above the largest magnitude.
  const double fitted = OuterRing(texts);
  EXPECT_DOUBLE_EQ(fitted, FittedRing(d->built.maximum));
  const int32_t index = d->circle.range.listPosition;
  ASSERT_GT(index, 1);
  ASSERT_LT(index, kBalancingZoomLast);
  EXPECT_DOUBLE_EQ(fitted, g_BalancingRingSteps[index - 1]);

  // On the screen: each plane's circle is the largest its half of the graph holds, the captions lie
  // apart from each other, from the ring and angle texts and from the vectors, and no axis line
  // crosses the graph.
  PlaneGeometryCheck(d, "natural");
  // Expand stops at the outer ring that holds the largest vector: at the fitted ring it stays.
  ASSERT_LT(index, kBalancingZoomLast - 1);
  DiagramClick(eDiagramZoomIn);
  EXPECT_EQ(d->circle.range.listPosition, std::max(index - 1, BalancingZoomInnermost(d->built.maximum)));
  EXPECT_GE(OuterRing(DiagramTexts("Balancing-zoom-in")), d->built.maximum);
  kdgui::ScreenshotWindow(client.app, "Balancing-two-planes-zoomed-in");
  DiagramClick(eDiagramZoomOut);
  DiagramClick(eDiagramZoomOut);
  EXPECT_DOUBLE_EQ(OuterRing(DiagramTexts("Balancing-zoom-out")), g_BalancingRingSteps[index + 1]);
  // Back in from two steps out: down to the fitted ring and no further; every vector end inside.
  for (int32_t i = 0; i < 4; ++i) DiagramClick(eDiagramZoomIn);
  EXPECT_DOUBLE_EQ(OuterRing(DiagramTexts("Balancing-zoom-in-again")), fitted);
  PlaneGeometryCheck(d, "zoomed-in");
  DiagramClick(eDiagramNatural);
  EXPECT_DOUBLE_EQ(OuterRing(DiagramTexts("Balancing-natural")), fitted);

  // Zoomed in, then the current result moves: the scale is fitted to the measurement before.
  DiagramClick(eDiagramZoomIn);
  HWND results = WindowHandleGet(View()->results->table);
  kdgui::KeySend(results, VK_UP, true, true);
  kdgui::KeySend(results, VK_UP, false, true);
  kdgui::MessagesPump();
  ASSERT_EQ(client.Series()->CurrentIndexGet(), client.Series()->count - 2);
  texts = DiagramTexts("Balancing-moved-diagram");
  EXPECT_DOUBLE_EQ(OuterRing(texts), FittedRing(d->built.maximum));
  kdgui::ScreenshotWindow(client.app, "Balancing-two-planes-moved-diagram");
}

// The height of a text line of the window's own font; 0 without one.
int32_t LineHeight(HWND window) {
  HDC context = GetDC(window);
  HGDIOBJ old = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  const BOOL measured = GetTextMetricsA(context, &metrics);
  SelectObject(context, old);
  ReleaseDC(window, context);
  return measured ? metrics.tmHeight : 0;
}

int32_t ClientHeight(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r.bottom - r.top;
}

// The client's own view flags (the data transfer pane below the view) on the test display: the polar
// diagram of one plane and the two of two planes side by side have room for their rings, while each
// comment field shows a line of its text and the results list a measurement below its fixed rows.
TEST(BalancingClientLayout, PlaneDiagramsHaveRoomBesideTheTransferPane) {
  kdtest::CWorkDirTemp dir;
  sampleclient::CSampleClient client;
  ASSERT_EQ(client.viewFlags, 0x3FFu);
  ASSERT_TRUE(client.Start());
  for (int32_t planes = 1; planes <= 2; ++planes) {
    ASSERT_TRUE(client.BalancingSelect(planes));
    auto* view = dynamic_cast<CUIMeaBalancing*>(client.Pane()->view.get());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->diagram, nullptr);
    RedrawWindow(WindowHandleGet(view->diagram), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kdgui::MessagesPump();
    for (int32_t plane = 0; plane < planes; ++plane)
      EXPECT_EQ(view->diagram->lastPlaneDraw[plane], kPlaneDrawn) << planes << " " << plane;
    for (CUITextViewDialog* section : view->comment->sections) {
      ASSERT_NE(section, nullptr);
      HWND field = WindowHandleGet(section->edit);
      EXPECT_TRUE(IsWindowVisible(field)) << planes;
      EXPECT_GE(ClientHeight(field), LineHeight(field)) << planes;
      EXPECT_GT(LineHeight(field), 0) << planes;
    }
    CUIMeaTable* list = view->results->table;
    const structMonitor* monitor = list->MonitorGet();
    ASSERT_NE(monitor, nullptr);
    const int32_t rowHeight =
        list->RowSizeGet(0, eUnitPixel, structAxis{monitor->monitorRect.Height(), monitor->resolutionY});
    EXPECT_GE(ClientHeight(WindowHandleGet(list)), (kMeaTableFixedRows + 1) * rowHeight) << planes;
    kdgui::ScreenshotWindow(client.app,
                            planes == 1 ? "Client-balancing-one-plane" : "Client-balancing-two-planes");
  }
}

}  // namespace
