// Tables: the layout of the body and its header grids with shared scrolling, the request protocol and
// the asking part, the cell iteration of a drawing, colours, the shared cell data and hit tests.
#include "toolkit/tables/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of rows x columns of fixed pixel sizes that logs every cell it is asked to draw and every
// row it is asked to prepare, with the part that asks.
class CLogTable : public CUITable {
 public:
  CLogTable(int32_t rows, int32_t columns, int32_t rowHeight = 20, int32_t columnWidth = 30) {
    RowCountSet(rows);
    ColumnCountSet(columns);
    CUIRow::value = rowHeight;
    CUIRow::unit = eUnitPixel;
    CUIColumn::value = columnWidth;
    CUIColumn::unit = eUnitPixel;
    StyleClear(eGridAlignMask);
    StyleSet(eGridAlignLeft | eGridAlignTop);
  }
  int32_t CellDraw(structCellDraw* cell) override {
    log.push_back("cell " + std::to_string(askingPart) + " " + std::to_string(cell->row) + "," +
                  std::to_string(cell->column));
    rects.push_back(*cell->cell);
    return 1;
  }
  int32_t RowPrepare(structRow* row) override {
    log.push_back("row " + std::to_string(askingPart) + " " + std::to_string(row->row) + " " +
                  std::to_string(row->firstColumn) + ".." + std::to_string(row->lastColumn));
    return 1;
  }
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override {
    if (column < static_cast<int32_t>(widths.size())) return widths[column];
    return CUITable::ColumnSizeGet(column, u, axis);
  }
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override {
    sizeAskers.push_back(askingPart);
    return CUITable::RowSizeGet(row, u, axis);
  }
  std::vector<std::string> Log(const char* prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : log) {
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> log;
  std::vector<CIntRect> rects;
  std::vector<int32_t> widths;
  std::vector<int32_t> sizeAskers;
};

// A canvas with metrics and no drawing context: enough for layout and cell iteration.
struct CMetricCanvas : CCanvas {
  explicit CMetricCanvas(int32_t kind = eCanvasScreen) {
    deviceKind = kind;
    widthAxis = structAxis{1280, 96};
    heightAxis = structAxis{1024, 96};
  }
};

const structGridMetrics kMetrics = {{1280, 96}, {1024, 96}};

TEST(TableLayout, HeadersMakeFourGridsThatScrollWithTheBody) {
  CLogTable table(10, 10);
  table.headerRows = 1;
  table.headerColumns = 1;
  table.scroll.row = 3;
  table.scroll.column = 2;
  // Room for 5 columns and 4 rows (the frame's line counts at the end).
  ASSERT_EQ(table.Layout(CIntRect(0, 0, 149, 79), kMetrics), 1);
  EXPECT_EQ(table.StyleHas(eGridSingle), 0);
  for (int32_t part = 0; part < 3; ++part) ASSERT_NE(table.headers[part], nullptr) << part;
  CUIGridTable& top = *table.headers[eTablePartHeaderRows];
  CUIGridTable& side = *table.headers[eTablePartHeaderColumns];
  CUIGridTable& corner = *table.headers[eTablePartCorner];
  // The body scrolled behind the fixed sections; the header row follows its columns, the header
  // column its rows.
  EXPECT_EQ(table.firstRow, 4);
  EXPECT_EQ(table.firstColumn, 3);
  EXPECT_EQ(top.firstColumn, table.firstColumn);
  EXPECT_EQ(top.lastColumn, table.lastColumn);
  EXPECT_EQ(side.firstRow, table.firstRow);
  EXPECT_EQ(side.lastRow, table.lastRow);
  EXPECT_EQ(corner.RowCountGet(), 1);
  EXPECT_EQ(corner.ColumnCountGet(), 1);
  // Places: corner at the origin, header row right of it, header column below it, body behind both.
  EXPECT_EQ(corner.GridRectGet().left, 0);
  EXPECT_EQ(top.GridRectGet().left, 30);
  EXPECT_EQ(top.GridRectGet().top, 0);
  EXPECT_EQ(side.GridRectGet().left, 0);
  EXPECT_EQ(side.GridRectGet().top, 20);
  EXPECT_EQ(table.GridRectGet().left, 30);
  EXPECT_EQ(table.GridRectGet().top, 20);
  // Scrolling the body moves both header grids with it.
  table.ScrollStep(1, 1);
  table.Layout(CIntRect(0, 0, 149, 79), kMetrics);
  EXPECT_EQ(table.firstColumn, 4);
  EXPECT_EQ(top.firstColumn, 4);
  EXPECT_EQ(side.firstRow, 5);
  // The whole table does not fit: its need flags stay on the table after the body's layout.
  EXPECT_EQ(table.StyleHas(eGridColumnsScroll | eGridRowsScroll), 1);
}

TEST(TableLayout, SingleGridCases) {
  struct Case {
    const char* name;
    int32_t headerRows, headerColumns;
    CIntRect area;
    int32_t single;
  };
  const Case cases[] = {
      {"no headers", 0, 0, CIntRect(0, 0, 299, 299), 1},
      {"header rows are all rows", 5, 1, CIntRect(0, 0, 299, 299), 1},
      {"header columns are all columns", 1, 4, CIntRect(0, 0, 299, 299), 1},
      {"header columns wider than the area", 1, 2, CIntRect(0, 0, 49, 299), 1},
      {"header rows taller than the area", 3, 1, CIntRect(0, 0, 299, 49), 1},
      {"counts beyond the table are held", 9, 0, CIntRect(0, 0, 299, 299), 1},
      {"headers that fit", 1, 1, CIntRect(0, 0, 299, 299), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogTable table(5, 4);
    table.headerRows = c.headerRows;
    table.headerColumns = c.headerColumns;
    table.Layout(c.area, kMetrics);
    EXPECT_EQ(table.StyleHas(eGridSingle), c.single);
    EXPECT_LE(table.headerRows, 5);
    // One grid draws every cell, header rows included, as the body.
    CMetricCanvas canvas;
    table.TableDraw(&canvas);
    for (const std::string& s : table.Log("cell")) {
      if (c.single) {
        EXPECT_EQ(s.substr(0, 7), "cell 3 ");
      }
    }
  }
  CLogTable empty(0, 3);
  EXPECT_EQ(empty.Layout(CIntRect(0, 0, 99, 99), kMetrics), 0);
}

TEST(TableDraw, CellsInOrderWithTheirPartsAndRectangles) {
  CLogTable table(4, 3);
  table.headerRows = 1;
  table.headerColumns = 1;
  table.widths = {30, 0, 40};  // column 1 is a grouped-away section
  table.Layout(CIntRect(0, 0, 299, 299), kMetrics);
  CMetricCanvas canvas;
  ASSERT_EQ(table.TableDraw(&canvas), 1);
  const std::vector<std::string> expected = {
      // The body first (part 3), rows 1..3 by columns 1..2, then the header row (0), the header
      // column (1) and the corner (2); the zero-width column is never drawn.
      "row 3 1 1..2", "cell 3 1,2", "row 3 2 1..2", "cell 3 2,2", "row 3 3 1..2", "cell 3 3,2",
      "row 0 0 1..2", "cell 0 0,2", "row 1 1 0..0", "cell 1 1,0", "row 1 2 0..0", "cell 1 2,0",
      "row 1 3 0..0", "cell 1 3,0", "row 2 0 0..0", "cell 2 0,0",
  };
  EXPECT_EQ(table.log, expected);
  // Body cell 1,2 lies behind the header column (30) and the empty column, below the header row
  // (20), its lines excluded.
  EXPECT_EQ(table.rects[0].left, 31);
  EXPECT_EQ(table.rects[0].top, 21);
  EXPECT_EQ(table.rects[0].right, 69);
  EXPECT_EQ(table.rects[0].bottom, 39);
  // The drawn rectangle of every body cell is the one its hit test and CellRectGet give.
  for (int32_t r = 1; r <= 3; ++r) {
    CIntRect cell;
    ASSERT_EQ(table.CellRectGet(r, 2, eTablePartBody, kMetrics, &cell), 1);
    const CIntRect& drawn = table.rects[r - 1];
    EXPECT_EQ(cell.left, drawn.left);
    EXPECT_EQ(cell.top, drawn.top);
    EXPECT_EQ(cell.right, drawn.right);
    EXPECT_EQ(cell.bottom, drawn.bottom);
  }
}

TEST(TableRequests, HeaderGridsAskTheTableAndNameThemselves) {
  CLogTable table(6, 4);
  table.headerRows = 2;
  table.headerColumns = 1;
  table.Layout(CIntRect(0, 0, 299, 299), kMetrics);
  CUIGridTable& side = *table.headers[eTablePartHeaderColumns];
  table.sizeAskers.clear();
  // The header column's rows are the table's rows, asked through the request protocol.
  EXPECT_EQ(side.RowSizeGet(4, eUnitPixel, kMetrics.height), 20);
  ASSERT_EQ(table.sizeAskers.size(), 1u);
  EXPECT_EQ(table.sizeAskers[0], eTablePartHeaderColumns);
  EXPECT_EQ(table.askingPart, eTablePartBody);
  // Requests the protocol does not know, or from the table itself, are ignored.
  CUIGridTable::structRequest request;
  request.source = &table;
  request.code = CUIGridTable::eRequestRowSize;
  request.value = -5;
  EXPECT_EQ(table.Request(&request), 0);
  EXPECT_EQ(request.value, -5);
  request.source = &side;
  request.code = 4;
  EXPECT_EQ(table.Request(&request), 0);
  request.code = CUIGridTable::eRequestColumnSize;
  request.index = 0;
  request.axis = &kMetrics.width;
  EXPECT_EQ(table.Request(&request), 1);
  EXPECT_EQ(request.value, 30);
  // A grid without owner answers alone; its drawing requests go nowhere.
  CUIGridTable alone;
  CUIGridTable::structCellDraw cell;
  EXPECT_EQ(alone.CellDraw(&cell), 0);
}

TEST(TableColors, ScreenAndPaper) {
  struct Case {
    int32_t kind, part;
    int32_t text, background;
  };
  const Case cases[] = {
      {eCanvasScreen, eTablePartBody, ePaletteBlack, ePaletteCount},
      {eCanvasScreen, eTablePartHeaderRows, ePaletteWhite, ePaletteDarkGreen},
      {eCanvasScreen, eTablePartCorner, ePaletteWhite, ePaletteDarkGreen},
      {eCanvasPrinter, eTablePartBody, ePaletteBlack, ePaletteWhite},
      // Printed headers are dark on light, never white on white.
      {eCanvasPrinter, eTablePartHeaderRows, ePaletteBlack, ePaletteLightGrey},
      {eCanvasPrinter, eTablePartHeaderColumns, ePaletteBlack, ePaletteLightGrey},
  };
  CLogTable table(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.part);
    CMetricCanvas canvas(c.kind);
    CUITable::structCellColors* colors = table.CellDataGet(c.part, 0, 0, &canvas);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->text, c.text);
    EXPECT_EQ(colors->background, c.background);
    EXPECT_EQ(colors, table.colors);  // one shared record
  }
  EXPECT_EQ(table.CellDataGet(eTablePartBody, 0, 0, nullptr), nullptr);
}

TEST(TableCellData, ColonTextBufferAndFrame) {
  struct Case {
    int32_t size;
    const char* text;
    const char* result;
  };
  const Case cases[] = {{5, "Name", "Name"}, {6, "Name", "Name:"}, {2, "N", "N"}, {20, "", ":"}};
  for (const Case& c : cases) {
    CStr text(c.size);
    text.TextCopy(c.text, -1);
    int32_t alignment = eAlignLeft | eAlignTop;
    EXPECT_EQ(CUITable::CellColonAdd(&text, &alignment), 1);
    EXPECT_STREQ(text.text, c.result);
    EXPECT_EQ(alignment, eAlignRight | eAlignTop);
  }
  EXPECT_EQ(CUITable::CellColonAdd(nullptr, nullptr), 0);

  CLogTable table(1, 1);
  CStr* buffer = table.CellTextBufferGet();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->size, kTableCellTextSize);
  buffer->TextCopy("left over", -1);
  EXPECT_EQ(table.CellTextBufferGet(), buffer);
  EXPECT_STREQ(buffer->text, "");
  buffer->SizeSet(10);  // a drawer that made it smaller
  buffer = table.CellTextBufferGet();
  EXPECT_EQ(buffer->size, kTableCellTextSize);
  CUIPen pen;
  EXPECT_EQ(CUITable::CellFrameDraw(nullptr, nullptr, &pen), 0);
}

TEST(TableHits, BodyFirstThenHeadersAndRectanglesOfMissingParts) {
  CLogTable table(6, 6);
  table.headerRows = 1;
  table.headerColumns = 1;
  table.Layout(CIntRect(0, 0, 299, 299), kMetrics);
  struct Case {
    int32_t x, y;
    int32_t found, part, row, column;
  };
  const Case cases[] = {
      {45, 25, 1, eTablePartBody, 1, 1},
      {45, 5, 1, eTablePartHeaderRows, 0, 1},
      {5, 45, 1, eTablePartHeaderColumns, 2, 0},
      {5, 5, 1, eTablePartCorner, 0, 0},
      {295, 5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    CUIRectangle cell;
    CUITable::structHit hit;
    hit.cell = &cell;
    ASSERT_EQ(table.CellFromPoint(c.x, c.y, kMetrics, &hit), c.found);
    if (!c.found) continue;
    EXPECT_EQ(hit.part, c.part);
    EXPECT_EQ(hit.row, c.row);
    EXPECT_EQ(hit.column, c.column);
    EXPECT_TRUE(cell.PointIn(c.x, c.y));
    CIntRect same;
    ASSERT_EQ(table.CellRectGet(c.row, c.column, c.part, kMetrics, &same), 1);
    EXPECT_EQ(same.left, cell.left);
    EXPECT_EQ(same.bottom, cell.bottom);
    CUIRectangle copy;
    CUITable::structHit to;
    to.cell = &copy;
    CUITable::HitCopy(hit, &to);
    EXPECT_EQ(to.part, c.part);
    EXPECT_EQ(copy.right, cell.right);
  }
  // A part without grid keeps the rectangle it was given.
  CLogTable plain(3, 3);
  plain.Layout(CIntRect(0, 0, 99, 99), kMetrics);
  CIntRect keep(7, 8, 9, 10);
  EXPECT_EQ(plain.CellRectGet(0, 0, eTablePartCorner, kMetrics, &keep), 0);
  EXPECT_EQ(keep.left, 7);
  CIntRect fresh;
  EXPECT_EQ(plain.CellRectGet(9, 9, eTablePartBody, kMetrics, &fresh), 0);
  EXPECT_TRUE(fresh.IsNull());
}

}  // namespace
