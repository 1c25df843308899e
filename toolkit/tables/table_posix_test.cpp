// Drawing of grids and tables on the recording back end: where the lines, frames, fills and texts
// go, the end of the line walks, printed tables page by page with legible headers, and the shared font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/tables/grid.h"
#include "toolkit/tables/table.h"
#include "toolkit/tables/table_testutil.h"
#include "toolkit/window/drawrecord.h"

namespace {

// A grid of rows of 20 and columns of 30 pixels; beyond the counts the sizes are beyondSize.
class CLineGrid : public CUIGridTable {
 public:
  // Styles that would move or trim the lines are cleared and the grid is held at the top left, so
  // each expected position follows from the section sizes alone.
  CLineGrid(int32_t rows, int32_t columns, int32_t beyond) : beyondSize(beyond) {
    RowCountSet(rows);
    ColumnCountSet(columns);
    StyleClear(eGridAlignMask | eGridShrinkHeight | eGridShrinkWidth | eGridFrame);
    StyleSet(eGridAlignLeft | eGridAlignTop | eGridRowLines | eGridColumnLines);
  }
  // The unit and the axis are ignored, so the sizes are the same pixels on any canvas.
  int32_t RowSizeGet(int32_t row, int32_t, const structAxis&) override {
    return row < RowCountGet() ? 20 : beyondSize;
  }
  int32_t ColumnSizeGet(int32_t column, int32_t, const structAxis&) override {
    return column < ColumnCountGet() ? 30 : beyondSize;
  }
  // A size of 0 stands for no further sections and checks that the line walks end there.
  int32_t beyondSize;
};

// Keeps the order of drawing, which matters for rows laid upwards, where the positions fall. Calls
// of zero length are left out.
std::vector<int32_t> HorizontalLines(const CDrawRecorder& recorder) {
  std::vector<int32_t> out;
  for (const structDrawCall& c : recorder.CallsOf(eDrawLine)) {
    if (c.rect.top == c.rect.bottom && c.rect.left != c.rect.right) out.push_back(c.rect.top);
  }
  return out;
}

std::vector<int32_t> VerticalLines(const CDrawRecorder& recorder) {
  std::vector<int32_t> out;
  for (const structDrawCall& c : recorder.CallsOf(eDrawLine)) {
    if (c.rect.left == c.rect.right && c.rect.top != c.rect.bottom) out.push_back(c.rect.left);
  }
  return out;
}

// In the first case rows of 20 from 10 give lines at 30, 50 and 70, then 90 in the empty part; 110
// would lie past the bottom at 100. Columns give 40 and 70, then steps of 20 up to the right edge
// at 150.
TEST(GridLines, WhereTheWalksDrawAndWhereTheyEnd) {
  struct Case {
    const char* name;
    uint32_t set, clear;
    // With a row step of 2 the lines under the first and third rows remain, at 30 and 70.
    int32_t beyond, rowStep;
    // Expected positions in the order they are drawn, so the upward case lists 49 before 29.
    std::vector<int32_t> rows, columns;
  };
  // 3 rows x 2 columns in {10, 10, 150, 100}.
  const Case cases[] = {
      {"through the empty part", 0, 0, 20, 1, {30, 50, 70, 90}, {40, 70, 90, 110, 130, 150}},
      {"shrunk: none under the last", eGridShrinkHeight | eGridShrinkWidth, 0, 20, 1, {30, 50}, {40}},
      {"outer lines",
       eGridTopLine | eGridLeftLine | eGridShrinkHeight | eGridShrinkWidth,
       0,
       20,
       1,
       {10, 30, 50},
       {10, 40}},
      {"every second row", 0, 0, 20, 2, {30, 70}, {40, 70, 90, 110, 130, 150}},
      {"no sizes past the sections", 0, 0, 0, 1, {30, 50, 70}, {40, 70}},
      {"rows upwards", eGridRowsUp | eGridShrinkHeight, 0, 20, 1, {49, 29}, {40, 70, 90, 110, 130, 150}},
      {"no row lines", 0, eGridRowLines, 20, 1, {}, {40, 70, 90, 110, 130, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder for each case keeps the lines of earlier cases out of the comparison. It is
    // declared before its user and the canvas, and so outlives both.
    CDrawRecorder recorder;
    CDrawRecorderUse use(&recorder);
    CCanvas canvas;
    ASSERT_EQ(canvas.ResourceOpen(), 1);
    CLineGrid grid(3, 2, c.beyond);
    grid.StyleSet(c.set);
    // Clearing comes after setting, so a case can also take away a style that the constructor set.
    grid.StyleClear(c.clear);
    grid.rowLineStep = c.rowStep;
    grid.Layout(CIntRect(10, 10, 150, 100), GridMetricsOf(&canvas), 0, 0, nullptr);
    ASSERT_EQ(grid.FrameDraw(&canvas), 1);
    EXPECT_EQ(HorizontalLines(recorder), c.rows);
    EXPECT_EQ(VerticalLines(recorder), c.columns);
    // The constructor cleared eGridFrame, so only single lines may appear.
    EXPECT_TRUE(recorder.CallsOf(eDrawFrame).empty());
  }
}

// The grid needs 60 pixels each way: three rows of 20 and two columns of 30. A width of 44 cuts
// the second column and a height of 29 cuts the second row, and the frame stays open on that side.
TEST(GridLines, FrameLeavesOutTheSidesOfPartialSections) {
  struct Case {
    const char* name;
    CIntRect area;
    // The side bits expected in the frame call; 15 is all four.
    int32_t sides;
  };
  const Case cases[] = {
      {"all fit", CIntRect(0, 0, 199, 199), 15},
      {"last column cut", CIntRect(0, 0, 44, 199), 15 & ~eSideRightBit},
      {"last row cut", CIntRect(0, 0, 199, 29), 15 & ~eSideBottomBit},
      {"both cut", CIntRect(0, 0, 44, 29), eSideTopBit | eSideLeftBit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDrawRecorder recorder;
    CDrawRecorderUse use(&recorder);
    CCanvas canvas;
    (void)canvas.ResourceOpen();
    CLineGrid grid(3, 2, 20);
    // The partial styles let a cut section be shown at all, which is what opens the frame.
    grid.StyleSet(eGridFrame | eGridRowPartial | eGridColumnPartial | eGridShrinkHeight | eGridShrinkWidth);
    grid.Layout(c.area, GridMetricsOf(&canvas), 0, 0, nullptr);
    grid.FrameDraw(&canvas);
    const std::vector<structDrawCall> frames = recorder.CallsOf(eDrawFrame);
    // Must stop the test here, because the next line reads the first element.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].flags, c.sides);
  }
  // Without a canvas or sections nothing is drawn.
  CLineGrid empty(0, 2, 20);
  CCanvas canvas;
  EXPECT_EQ(empty.FrameDraw(&canvas), 0);
  EXPECT_EQ(empty.FrameDraw(nullptr), 0);
}

// A page holds 16 rows (1000 / 61 = 16.4): the header and 15 body rows. Of the 24 body rows, 1 to
// 15 go on page one and 16 to 24 on page two.
TEST(TablePrinting, TwoPagesWithHeadersDarkOnLight) {
  CDrawRecorder recorder;
  recorder.printerHeight = structAxis{1000, 300};  // a short page: 5.2 mm rows are 61 pixels
  CDrawRecorderUse use(&recorder);
  CCanvasPrinter printer;
  ASSERT_EQ(printer.ResourceOpen(), CCanvasPrinter::ePrinterOpened);
  CTextTable table(25, 3);
  table.headerRows = 1;
  table.headerColumns = 1;
  std::vector<int32_t> starts;
  // Row 0 is the header, so the body starts at 1.
  int32_t next = 1;
  int32_t pages = 0;
  while (next < table.RowCountGet()) {
    // Pages are started only between printed parts, so two pages leave a single page call in the
    // recording.
    if (pages > 0) {
      ASSERT_EQ(printer.PageNew(), 1);
    }
    starts.push_back(next);
    // The printer serves both as the canvas and as the rectangle to fill.
    const int32_t after = table.TablePrintRows(&printer, printer, next);
    // Stops the test when printing does not move on; the loop would otherwise never end.
    ASSERT_GT(after, next);
    next = after;
    ++pages;
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(next, 25);
  EXPECT_EQ(printer.ResourceClose(), CCanvasPrinter::ePrinterClosed);
  // Page one: the header row, body rows 1..15 (16 rows of 61 pixels on 1000); page two the rest, the
  // header row again.
  std::vector<std::vector<std::string>> pageTexts(1);
  // Both lists start with one empty entry for page one, and each page call opens the next.
  std::vector<std::vector<structDrawCall>> pageCalls(1);
  for (const structDrawCall& c : recorder.calls) {
    if (c.kind == eDrawPage) {
      pageTexts.emplace_back();
      pageCalls.emplace_back();
      continue;
    }
    pageCalls.back().push_back(c);
    if (c.kind == eDrawText) pageTexts.back().push_back(c.text);
  }
  ASSERT_EQ(pageTexts.size(), 2u);
  // Compares whole strings, so that "1.1" is not found inside "11.1".
  auto has = [](const std::vector<std::string>& texts, const std::string& t) {
    for (const std::string& s : texts) {
      if (s == t) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(pageTexts[0], "H0.1"));
  EXPECT_TRUE(has(pageTexts[0], "1.1"));
  EXPECT_TRUE(has(pageTexts[0], "15.2"));
  EXPECT_FALSE(has(pageTexts[0], "16.1"));
  EXPECT_TRUE(has(pageTexts[1], "H0.2"));
  EXPECT_TRUE(has(pageTexts[1], "H16.0"));
  EXPECT_TRUE(has(pageTexts[1], "16.1"));
  EXPECT_TRUE(has(pageTexts[1], "24.2"));
  EXPECT_FALSE(has(pageTexts[1], "15.1"));
  // Every text, headers included, is dark; no cell is filled with the colour of its text.
  const CColor black = g_PaletteColors[ePaletteBlack];
  for (const auto& calls : pageCalls) {
    // Starts as white for each page, standing for bare paper until the first fill. Each text is
    // then compared with the latest fill before it.
    CColor lastFill = g_PaletteColors[ePaletteWhite];
    for (const structDrawCall& c : calls) {
      if (c.kind == eDrawFill) lastFill = c.colour;
      if (c.kind != eDrawText) continue;
      EXPECT_EQ(c.colour.red, black.red) << c.text;
      EXPECT_EQ(c.colour.green, black.green) << c.text;
      EXPECT_FALSE(c.colour.red == lastFill.red && c.colour.green == lastFill.green &&
                   c.colour.blue == lastFill.blue)
          << c.text;
    }
  }
  // Headers on paper sit on light grey.
  int32_t greyFills = 0;
  for (const structDrawCall& c : recorder.CallsOf(eDrawFill)) {
    const CColor grey = g_PaletteColors[ePaletteLightGrey];
    // Each comparison adds 1 for a grey fill and 0 for another colour.
    greyFills += c.colour.red == grey.red && c.colour.green == grey.green && c.colour.blue == grey.blue;
  }
  // Each page has one corner cell and two header row cells, 6 in all; with 15 and 9 caption cells
  // that makes 30.
  EXPECT_EQ(greyFills, 2 * (1 + 2) + 15 + 9);  // header rows, header columns and corners of both pages
  // A canvas that cannot draw prints nothing and says so.
  EXPECT_EQ(table.TablePrintRows(nullptr, printer, 1), 0);
}

TEST(TableCellData, FontIsKeptWhileItsHeightStays) {
  CDrawRecorder recorder;
  CDrawRecorderUse use(&recorder);
  CCanvasPrinter printer;
  (void)printer.ResourceOpen();
  CTextTable table(1, 1);
  CUIFont* first = table.CellFontGet(&printer, 37);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size, 44);  // 3.7 mm at 300 dpi
  // The same height returns the same object.
  EXPECT_EQ(table.CellFontGet(&printer, 37), first);
  EXPECT_EQ(first->size, 44);
  // 25 * 300 / 254 is 29.5, rounded to 30. The font object is shared, so the earlier pointer now
  // shows this size too.
  EXPECT_EQ(table.CellFontGet(&printer, 25)->size, 30);
  CCanvas noDpi;
  // Without a dpi the height falls back to 0, and a font is still returned.
  EXPECT_EQ(table.CellFontGet(&noDpi, 37)->size, 0);
  printer.ResourceClose();
}

}  // namespace
