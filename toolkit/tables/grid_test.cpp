// Grid geometry: fitting, sums, layout with alignment and scrolling, hit tests and cell rectangles in
// every direction, grouped sections, and walks that stay within the visible sections.
#include "toolkit/tables/grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const structGridMetrics kMetrics = {{1280, 96}, {1024, 96}};

// A grid whose sections have the listed pixel sizes (beyond the lists: the part's default) and that
// counts the size questions.
class CSizedGrid : public CUIGrid {
 public:
  CSizedGrid(std::vector<int32_t> rowSizes, std::vector<int32_t> columnSizes)
      : rows(std::move(rowSizes)), columns(std::move(columnSizes)) {
    RowCountSet(static_cast<int32_t>(rows.size()));
    ColumnCountSet(static_cast<int32_t>(columns.size()));
    StyleClear(eGridAlignMask);
    StyleSet(eGridAlignLeft | eGridAlignTop);
  }
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override {
    ++asked;
    if (row >= 0 && row < static_cast<int32_t>(rows.size()) && CUIRow::group == 0) return rows[row];
    return CUIGrid::RowSizeGet(row, u, axis);
  }
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override {
    ++asked;
    if (column >= 0 && column < static_cast<int32_t>(columns.size()) && CUIColumn::group == 0)
      return columns[column];
    return CUIGrid::ColumnSizeGet(column, u, axis);
  }
  std::vector<int32_t> rows, columns;
  int64_t asked = 0;
};

// A grid of n x m sections of one default pixel size.
class CUniformGrid : public CUIGrid {
 public:
  CUniformGrid(int32_t n, int32_t m, int32_t rowSize, int32_t columnSize) {
    RowCountSet(n);
    ColumnCountSet(m);
    CUIRow::value = rowSize;
    CUIColumn::value = columnSize;
    StyleClear(eGridAlignMask);
    StyleSet(eGridAlignLeft | eGridAlignTop);
  }
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override {
    ++asked;
    return CUIGrid::RowSizeGet(row, u, axis);
  }
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override {
    ++asked;
    return CUIGrid::ColumnSizeGet(column, u, axis);
  }
  int64_t asked = 0;
};

TEST(GridFit, LastSectionThatFits) {
  struct Case {
    const char* name;
    uint32_t style;
    int32_t first, width;
    int32_t last, partial;
  };
  const Case cases[] = {
      {"cut column dropped", 0, 0, 20, 1, 0},
      {"cut column kept", eGridColumnPartial, 0, 20, 2, 1},
      {"exact fit", 0, 0, 15, 1, 0},
      {"everything fits", 0, 0, 100, 2, 0},
      {"from the second", 0, 1, 25, 2, 0},
      {"nothing fits", 0, 2, 19, 1, 0},  // the first one is cut: the answer lies before it
      {"first outside", 0, 3, 100, -1, 0},
      {"negative first", 0, -1, 100, -1, 0},
      {"no width", 0, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSizedGrid grid({10}, {10, 5, 20});
    grid.StyleClear(eGridColumnPartial);
    grid.StyleSet(c.style);
    int32_t partial = -1;
    EXPECT_EQ(grid.ColumnsFit(c.first, c.width, &partial, kMetrics.width), c.last);
    EXPECT_EQ(partial, c.partial);
  }
}

TEST(GridSums, LineWidthClosesAFramedGrid) {
  CUniformGrid grid(4, 3, 20, 30);
  EXPECT_EQ(grid.RowTotalGet(eUnitPixel, kMetrics.height), 80);
  grid.StyleSet(eGridFrame);
  EXPECT_EQ(grid.RowTotalGet(eUnitPixel, kMetrics.height), 81);
  EXPECT_EQ(grid.RowSizeSum(0, 2, eUnitPixel, kMetrics.height), 60);  // not up to the last row
  EXPECT_EQ(grid.RowSizeSum(-5, 99, eUnitPixel, kMetrics.height), 81);
  EXPECT_EQ(grid.RowSizeSum(3, 1, eUnitPixel, kMetrics.height), 0);
  EXPECT_EQ(grid.ColumnTotalGet(eUnitPixel, kMetrics.width), 91);
  // The line width in the other units, rounded: 2 pixels at 96 dpi are 5.29 tenths of a millimetre.
  grid.linePen.width = 2;
  EXPECT_EQ(grid.LineWidthGet(eUnitTenthMm, kMetrics.height), 5);
  EXPECT_EQ(grid.LineWidthGet(eUnitRelative, kMetrics.height), 20);  // 2 x 10000 / 1024 = 19.5
  EXPECT_EQ(grid.LineWidthGet(eUnitTenthMm, structAxis{100, 0}), 0);
}

TEST(GridSizeFit, SharesTheExtentAmongSectionsEitherWayRound) {
  CUniformGrid grid(5, 2, 10, 10);
  grid.GridRectSet(CIntRect(0, 0, 99, 91));
  EXPECT_EQ(grid.RowSizeFit(3, 1, kMetrics.height), 30);  // rows 1..3 share 92 pixels
  EXPECT_EQ(grid.CUIRow::value, 30);
  EXPECT_EQ(grid.RowSizeFit(0, -1, kMetrics.height), 18);  // all five
  grid.CUIColumn::unit = eUnitTenthMm;
  EXPECT_EQ(grid.ColumnSizeFit(0, 1, kMetrics.width), 50);
  EXPECT_EQ(grid.CUIColumn::value, 132);  // 50 pixels at 96 dpi = 132.3 tenths of a millimetre
  CUniformGrid none(0, 0, 10, 10);
  EXPECT_EQ(none.RowSizeFit(0, -1, kMetrics.height), 0);
}

TEST(GridLayout, WithoutSectionsNothingChanges) {
  CUniformGrid grid(0, 5, 10, 10);
  grid.GridRectSet(CIntRect(1, 2, 3, 4));
  grid.firstColumn = 2;
  grid.lastColumn = 3;
  EXPECT_EQ(grid.Layout(CIntRect(0, 0, 99, 99), kMetrics, 0, 0, nullptr), 0);
  EXPECT_EQ(grid.GridRectGet().left, 1);
  EXPECT_EQ(grid.GridRectGet().bottom, 4);
  EXPECT_EQ(grid.firstColumn, 2);
  EXPECT_EQ(grid.lastColumn, 3);
}

TEST(GridLayout, AlignsAndShrinksTheRectangle) {
  struct Case {
    const char* name;
    uint32_t style;
    CIntRect expected;
  };
  // 3 columns of 20 and 2 rows of 10 in a rectangle of 100 x 50 at (10, 20).
  const Case cases[] = {
      {"left top, kept", eGridAlignLeft | eGridAlignTop, CIntRect(10, 20, 109, 69)},
      {"right", eGridAlignRight | eGridAlignTop, CIntRect(50, 20, 109, 69)},
      {"centred both", eGridAlignHMask | eGridAlignVMask, CIntRect(30, 35, 109, 69)},
      {"bottom, shrunk", eGridAlignLeft | eGridAlignBottom | eGridShrinkHeight | eGridShrinkWidth,
       CIntRect(10, 50, 69, 69)},
      {"centred, shrunk", eGridAlignHMask | eGridAlignVMask | eGridShrinkHeight | eGridShrinkWidth,
       CIntRect(30, 35, 89, 54)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUniformGrid grid(2, 3, 10, 20);
    grid.StyleClear(eGridAlignMask);
    grid.StyleSet(c.style);
    EXPECT_EQ(grid.Layout(CIntRect(10, 20, 109, 69), kMetrics, 0, 0, nullptr), 1);
    const CIntRect& r = grid.GridRectGet();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(grid.StyleHas(eGridColumnsScroll), 0);
    EXPECT_EQ(grid.lastColumn, 2);
    EXPECT_EQ(grid.lastRow, 1);
  }
}

TEST(GridLayout, ScrollIsHeldInsideTheSections) {
  struct Case {
    const char* name;
    int32_t columns, group, fixed, scroll;
    int32_t first, heldScroll;
  };
  // Columns of 10 pixels (sized ones only, with groups) in 35 pixels.
  const Case cases[] = {
      {"plain", 20, 0, 0, 4, 4, 4},
      {"past the end", 20, 0, 0, 99, 19, 19},
      {"negative", 20, 0, 0, -3, 0, 0},
      {"behind fixed columns", 20, 0, 2, 99, 19, 17},
      {"grouped by two", 40, 1, 0, 3, 6, 3},
      // Grouped sections scroll by g + 1: the largest scroll still shows the last group, never a
      // first section behind the count.
      {"grouped past the end", 40, 1, 0, 99, 38, 19},
      {"grouped by three past the end", 31, 2, 0, 99, 30, 10},
      {"grouped behind fixed", 40, 1, 2, 99, 38, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUniformGrid grid(1, c.columns, 10, 10);
    grid.CUIColumn::group = c.group;
    grid.scroll.column = c.scroll;
    grid.Layout(CIntRect(0, 0, 34, 9), kMetrics, 0, c.fixed, nullptr);
    EXPECT_EQ(grid.StyleHas(eGridColumnsScroll), 1);
    EXPECT_EQ(grid.firstColumn, c.first);
    EXPECT_EQ(grid.scroll.column, c.heldScroll);
    EXPECT_LT(grid.firstColumn, c.columns);
    EXPECT_GE(grid.lastColumn, grid.firstColumn);  // something stays visible
    EXPECT_EQ(grid.ColumnScrollMaxGet(c.fixed) >= c.heldScroll, true);
  }
  // A scroll record given from outside is held instead of the grid's own.
  CUniformGrid grid(1, 20, 10, 10);
  structGridScroll outside;
  outside.column = 50;
  grid.Layout(CIntRect(0, 0, 34, 9), kMetrics, 0, 0, &outside);
  EXPECT_EQ(outside.column, 19);
  EXPECT_EQ(grid.scroll.column, 0);
  // When everything fits nothing stays scrolled away.
  grid.scroll.column = 5;
  grid.Layout(CIntRect(0, 0, 999, 9), kMetrics, 0, 0, nullptr);
  EXPECT_EQ(grid.firstColumn, 0);
  EXPECT_EQ(grid.scroll.column, 0);
  EXPECT_EQ(grid.StyleHas(eGridColumnsScroll), 0);
}

TEST(GridScroll, StepsAndPagesFollowTheDirections) {
  CUniformGrid grid(100, 10, 10, 10);
  grid.firstRow = 10;
  grid.lastRow = 17;
  grid.ScrollStep(2, 3);
  EXPECT_EQ(grid.scroll.row, 2);
  EXPECT_EQ(grid.scroll.column, 3);
  grid.ScrollRowPages(2);
  EXPECT_EQ(grid.scroll.row, 16);
  grid.StyleSet(eGridRowsUp | eGridColumnsLeft);
  grid.ScrollStep(1, 1);
  EXPECT_EQ(grid.scroll.row, 15);
  EXPECT_EQ(grid.scroll.column, 2);
  grid.ScrollRowPages(1);
  EXPECT_EQ(grid.scroll.row, 8);
  grid.lastRow = grid.firstRow;  // one visible row still pages by one
  grid.StyleClear(eGridRowsUp);
  grid.ScrollRowPages(1);
  EXPECT_EQ(grid.scroll.row, 9);
}

// Every visible cell: the hit test of a point inside it and its cell rectangle agree, for every
// direction, with and without a frame; the lines of the grid stay outside the cell rectangles.
TEST(GridHits, CellRectanglesAgreeWithHitTestsInEveryDirection) {
  const uint32_t styles[] = {0, eGridFrame, eGridRowsUp, eGridColumnsLeft,
                             eGridRowsUp | eGridColumnsLeft | eGridFrame};
  for (uint32_t style : styles) {
    SCOPED_TRACE(style);
    CSizedGrid grid({20, 15, 25}, {30, 10, 40, 5});
    grid.StyleClear(eGridAlignMask);
    grid.StyleSet(style | eGridAlignLeft | eGridAlignTop);
    grid.linePen.width = 2;
    grid.Layout(CIntRect(100, 50, 399, 299), kMetrics, 0, 0, nullptr);
    ASSERT_EQ(grid.lastRow, 2);
    ASSERT_EQ(grid.lastColumn, 3);
    for (int32_t r = 0; r <= 2; ++r) {
      for (int32_t c = 0; c <= 3; ++c) {
        CIntRect cell;
        ASSERT_EQ(grid.CellRectGet(r, c, kMetrics, &cell), 1);
        EXPECT_EQ(cell.Width(), grid.columns[c] - 2);
        EXPECT_EQ(cell.Height(), grid.rows[r] - 2);
        for (const CIntPoint& p : {CIntPoint{cell.left, cell.top}, CIntPoint{cell.right, cell.bottom}}) {
          int32_t row = -1, column = -1;
          CIntRect hit;
          ASSERT_EQ(grid.CellFromPoint(p.x, p.y, kMetrics, &row, &column, &hit), 1);
          EXPECT_EQ(row, r);
          EXPECT_EQ(column, c);
          EXPECT_EQ(hit.left, cell.left);
          EXPECT_EQ(hit.top, cell.top);
          EXPECT_EQ(hit.right, cell.right);
          EXPECT_EQ(hit.bottom, cell.bottom);
        }
        // The pixels of the line before the cell belong to the same row and column but not to its
        // inner rectangle.
        int32_t row = -1, column = -1;
        const int32_t lineX = cell.left - 1, lineY = cell.top - 1;
        ASSERT_EQ(grid.CellFromPoint(lineX, lineY, kMetrics, &row, &column, nullptr), 1);
        EXPECT_EQ(row, r);
        EXPECT_EQ(column, c);
        EXPECT_FALSE(cell.PointIn(lineX, lineY));
      }
    }
  }
}

TEST(GridHits, PointsOutsideHitNothing) {
  CUniformGrid grid(3, 3, 20, 20);
  grid.StyleSet(eGridFrame);
  grid.Layout(CIntRect(10, 10, 200, 200), kMetrics, 0, 0, nullptr);
  struct Case {
    int32_t x, y;
    int32_t row, column;
  };
  const Case cases[] = {
      {15, 9, -1, 0},    // one pixel above the rectangle
      {9, 15, 0, -1},    // one pixel left of it
      {15, 70, -1, 0},   // below the last row (its closing line is at 70)
      {15, 69, 2, 0},    // the last row's last pixel
      {10, 10, 0, 0},    // the corner of the frame
      {300, 15, 0, -1},  // right of the rectangle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(grid.RowFromY(c.y, kMetrics, nullptr, nullptr), c.row);
    EXPECT_EQ(grid.ColumnFromX(c.x, kMetrics, nullptr, nullptr), c.column);
    EXPECT_EQ(grid.CellFromPoint(c.x, c.y, kMetrics, nullptr, nullptr, nullptr),
              c.row >= 0 && c.column >= 0 ? 1 : 0);
  }
  CIntRect keep(1, 2, 3, 4);
  EXPECT_EQ(grid.CellRectGet(3, 0, kMetrics, &keep), 0);  // not visible
  EXPECT_EQ(keep.left, 1);
}

TEST(GridHits, LastFramedRowLiesWhereItIsDrawn) {
  // Four rows of 20 with a frame: the last row starts at 60 like the walk of the drawing, not one
  // line width further down.
  CUniformGrid grid(4, 1, 20, 50);
  grid.StyleSet(eGridFrame | eGridShrinkHeight);
  grid.Layout(CIntRect(0, 0, 300, 300), kMetrics, 0, 0, nullptr);
  EXPECT_EQ(grid.RowPositionGet(3, kMetrics), 60);
  EXPECT_EQ(grid.ColumnPositionGet(0, kMetrics), 0);
  CIntRect cell;
  ASSERT_EQ(grid.CellRectGet(3, 0, kMetrics, &cell), 1);
  EXPECT_EQ(cell.top, 61);
  EXPECT_EQ(cell.bottom, 79);
  EXPECT_EQ(grid.GridRectGet().bottom, 80);  // the frame's closing line
}

TEST(GridHits, PositionsOfRowsAboveTheFirstVisibleOne) {
  CUniformGrid grid(50, 1, 10, 50);
  grid.scroll.row = 10;
  grid.Layout(CIntRect(0, 100, 49, 149), kMetrics, 0, 0, nullptr);
  ASSERT_EQ(grid.firstRow, 10);
  EXPECT_EQ(grid.RowPositionGet(10, kMetrics), 100);
  EXPECT_EQ(grid.RowPositionGet(12, kMetrics), 120);
  EXPECT_EQ(grid.RowPositionGet(7, kMetrics), 70);
  grid.StyleSet(eGridRowsUp);
  EXPECT_EQ(grid.RowPositionGet(10, kMetrics), 139);
  EXPECT_EQ(grid.RowPositionGet(8, kMetrics), 159);
}

TEST(GridHits, GroupedSectionsAreNeverHit) {
  CUniformGrid grid(9, 1, 10, 40);
  grid.CUIRow::group = 2;  // rows 0, 3, 6 have a size
  grid.Layout(CIntRect(0, 0, 39, 99), kMetrics, 0, 0, nullptr);
  std::vector<int32_t> hits;
  for (int32_t y = 0; y < 30; ++y) hits.push_back(grid.RowFromY(y, kMetrics, nullptr, nullptr));
  for (int32_t y = 0; y < 30; ++y) EXPECT_EQ(hits[y], (y / 10) * 3) << y;
  EXPECT_EQ(grid.RowFromY(30, kMetrics, nullptr, nullptr), -1);
}

// A layout and every hit test of a tall grid ask only for the sections that are visible (and one
// more): the work does not grow with the number of rows.
TEST(GridWalks, StayWithinTheVisibleSections) {
  for (int32_t rows : {100, 10000, 1000000}) {
    SCOPED_TRACE(rows);
    CUniformGrid grid(rows, 5, 20, 50);
    grid.StyleSet(eGridFrame | eGridRowLines | eGridColumnLines);
    grid.scroll.row = rows / 2;
    grid.asked = 0;
    grid.Layout(CIntRect(0, 0, 399, 299), kMetrics, 1, 0, nullptr);
    EXPECT_EQ(grid.firstRow, 1 + rows / 2);
    EXPECT_EQ(grid.lastRow, grid.firstRow + 14);
    EXPECT_LT(grid.asked, 200);
    grid.asked = 0;
    CIntRect cell;
    EXPECT_EQ(grid.CellRectGet(grid.lastRow, 4, kMetrics, &cell), 1);
    EXPECT_EQ(grid.CellFromPoint(cell.left, cell.top, kMetrics, nullptr, nullptr, nullptr), 1);
    EXPECT_LT(grid.asked, 100);
  }
}

}  // namespace
