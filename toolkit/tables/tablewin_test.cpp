// The table window's logic, natively and over real windows: clicks from presses and releases, the
// highlight that follows the mouse, scroll events and the scroll ranges the drawing shows, the colours
// of active cells and the content size.
#include "toolkit/tables/tablewin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/os/monitor.h"

namespace {

// A table window of 20 x 30 pixel cells at the screen's origin that logs clicks and highlight events.
class CLogTableWin : public CUIWinTable {
 public:
  // No window is created here: the rectangle alone stands for the client area. Its edges are
  // inclusive, so 0..299 by 0..199 holds ten columns of 30 and ten rows of 20.
  CLogTableWin(int32_t rows, int32_t columns) {
    RowCountSet(rows);
    ColumnCountSet(columns);
    CUIRow::value = 20;
    CUIRow::unit = eUnitPixel;
    CUIColumn::value = 30;
    CUIColumn::unit = eUnitPixel;
    // The old alignment bits must go first, because StyleSet only adds bits. X() and Y() hold only
    // while the cells start at the left and top edges.
    StyleClear(eGridAlignMask);
    StyleSet(eGridAlignLeft | eGridAlignTop);
    CIntRect::RectSet(0, 0, 299, 199);
  }
  int32_t ActionCellClicked(int32_t event, structHit* hit) override {
    log.push_back("click " + std::to_string(event) + " " + std::to_string(hit->row) + "," +
                  std::to_string(hit->column));
    // This becomes the result of ActionCellButton for the release that made the click.
    return 1;
  }
  int32_t ActionCellMouse(int32_t code, CCanvas* canvas, structHit* hit) override {
    log.push_back(std::string(code == 0 ? "enter " : "leave ") + std::to_string(hit->row) + "," +
                  std::to_string(hit->column));
    // The base's 0 means "not handled", so the window still inverts the cell itself. A non-zero
    // result here would suppress that drawing.
    return CUIWinTable::ActionCellMouse(code, canvas, hit);
  }
  // Lays the table out as a drawing would.
  void LayOut() {
    // The canvas is needed only for this call; the layout stays in the table. Cell sizes are in
    // pixels, so the 96 dpi do not change them. Mouse events find their cell through this layout,
    // so LayOut comes before the first Mouse.
    CCanvas canvas;
    canvas.widthAxis = structAxis{1280, 96};
    canvas.heightAxis = structAxis{1024, 96};
    WindowDraw(&canvas);
  }
  // Sends a mouse event as the window procedure hands it over.
  void Mouse(int32_t code, int32_t x, int32_t y) {
    *g_pMouseEventCurrent = CCommMouse::structMouseEvent{code, 0, x, y};
    // MouseProcess takes no arguments and reads the global event, which therefore has to be filled
    // in first.
    MouseProcess();
  }
  std::vector<std::string> log;
};

// The centre of cell (row, column) of the body laid out at the origin without headers.
int32_t X(int32_t column) {
  // Column 3 covers 90..119 and gives 105.
  return column * 30 + 15;
}
int32_t Y(int32_t row) {
  // Row 2 covers 40..59 and gives 50. Row 9 gives 190, which is inside the client area but below a
  // table of eight rows, whose cells end at 159.
  return row * 20 + 10;
}

TEST(TableWindowMouse, PressAndReleaseOnOneCellMakeOneClick) {
  struct Step {
    int32_t code, row, column;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> clicks;
  };
  // Codes 1/2, 4/5 and 7/8 are press and release of the left, middle and right button, 3 is a
  // double click and 10 a move. In "released off the cells" the release at row 9 already forgets
  // the press, so the later release on the right cell finds none to complete.
  const Case cases[] = {
      {"left on one cell", {{1, 2, 3}, {2, 2, 3}}, {"click 2 2,3"}},
      {"right on one cell", {{7, 1, 1}, {8, 1, 1}}, {"click 8 1,1"}},
      {"middle on one cell", {{4, 0, 0}, {5, 0, 0}}, {"click 5 0,0"}},
      {"released on another cell", {{1, 2, 3}, {2, 2, 4}}, {}},
      {"released off the cells", {{1, 2, 3}, {2, 9, 0}, {2, 2, 3}}, {}},
      {"second release without a press", {{1, 2, 3}, {2, 2, 3}, {2, 2, 3}}, {"click 2 2,3"}},
      {"left press, right release", {{1, 2, 3}, {8, 2, 3}}, {}},
      {"a move between keeps the press", {{1, 2, 3}, {10, 2, 4}, {2, 2, 3}}, {"click 2 2,3"}},
      {"double click makes none", {{3, 2, 3}, {2, 2, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so that a press left over from one case cannot complete a click
    // in the next.
    CLogTableWin table(8, 8);
    table.LayOut();
    for (const Step& s : c.steps) table.Mouse(s.code, X(s.column), Y(s.row));
    std::vector<std::string> clicks;
    for (const std::string& s : table.log) {
      // A prefix test: enter and leave entries share the log and are left out of the comparison.
      if (s.rfind("click", 0) == 0) clicks.push_back(s);
    }
    EXPECT_EQ(clicks, c.clicks);
    if (!c.clicks.empty()) {
      // The click is completed by the last step in each case that expects one, so the clicked row
      // is that step's row.
      EXPECT_EQ(table.clickedCell.row, c.steps.back().row);
    }
  }
}

TEST(TableWindowMouse, HighlightFollowsOnlyActiveCells) {
  CLogTableWin table(8, 8);
  table.LayOut();
  CUITable::structHit cell;
  // The part is enough here: the test asks whether that part's grid is active, not which row or
  // column was hit.
  cell.part = eTablePartBody;
  // Not active: moves highlight nothing and no cell may be edited.
  table.Mouse(eMouseMove, X(1), Y(1));
  EXPECT_TRUE(table.log.empty());
  EXPECT_TRUE(table.hoverRect.IsEmpty());
  EXPECT_EQ(table.CellEditableTest(&cell), 0);
  EXPECT_EQ(table.CellEditableTest(nullptr), 0);

  table.StyleSet(eGridActive);
  EXPECT_EQ(table.CellEditableTest(&cell), 1);
  table.Mouse(eMouseMove, X(1), Y(1));
  table.Mouse(eMouseMove, X(1) + 3, Y(1) + 2);  // inside the same cell: nothing new
  // Cell (1,1) starts at (30,20); the highlight covers its inner rectangle, one pixel further in.
  EXPECT_EQ(table.hoverRect.left, 31);
  EXPECT_EQ(table.hoverRect.top, 21);
  table.Mouse(eMouseMove, X(2), Y(1));
  // The cells end at 239 and 159, so this move logs a leave with no enter after it.
  table.Mouse(eMouseMove, 299, 199);  // beyond the cells
  table.Mouse(eMouseMove, X(0), Y(0));
  // The point (0,0) lies in the highlighted cell, yet the leave event removes the highlight
  // whatever its position. The second one finds no highlight and logs nothing.
  table.Mouse(eMouseLeft, 0, 0);  // the mouse left the window
  table.Mouse(eMouseLeft, 0, 0);
  const std::vector<std::string> expected = {"enter 1,1", "leave 1,1", "enter 1,2",
                                             "leave 1,2", "enter 0,0", "leave 0,0"};
  EXPECT_EQ(table.log, expected);
  EXPECT_TRUE(table.hoverRect.IsEmpty());
  // A button event removes the highlight too.
  table.Mouse(eMouseMove, X(3), Y(3));
  table.Mouse(eMouseLeftDown, X(3), Y(3));
  EXPECT_TRUE(table.hoverRect.IsEmpty());
  // The press has already removed the highlight, so nothing is left to invert and no canvas is
  // needed.
  EXPECT_EQ(table.HighlightRemove(nullptr), 0);
}

TEST(TableWindowScroll, RangesShownByTheDrawing) {
  struct Case {
    const char* name;
    int32_t rows, columns, headerRows, headerColumns, group;
    // The maximum is the count less the headers less one: 40 columns with 2 headers give 37, 30
    // rows with 1 header give 28. The needs are the expected pages, 1 where the cells do not fit
    // and 0 where they do.
    int32_t hMax, vMax, hNeed, vNeed;
  };
  // The window shows 10 columns of 30 and 10 rows of 20.
  const Case cases[] = {
      {"everything fits", 5, 5, 0, 0, 0, 0, 0, 0, 0},
      {"rows do not fit", 20, 5, 0, 0, 0, 0, 19, 0, 1},
      {"behind three header rows", 20, 5, 3, 1, 0, 0, 16, 0, 1},
      {"both", 30, 40, 1, 2, 0, 37, 28, 1, 1},
      {"grouped rows", 41, 5, 0, 0, 1, 0, 20, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogTableWin table(c.rows, c.columns);
    table.CUIRow::group = c.group;
    table.headerRows = c.headerRows;
    table.headerColumns = c.headerColumns;
    // Header counts, grouping and scroll bar bits all have to be set before LayOut, since the
    // drawing works out the ranges from them.
    table.StateSet(eStateHScroll | eStateVScroll);
    table.LayOut();
    EXPECT_EQ(table.action.hMin, 0);
    EXPECT_EQ(table.action.hMax, c.hMax);
    EXPECT_EQ(table.action.vMin, 0);
    EXPECT_EQ(table.action.vMax, c.vMax);
    EXPECT_EQ(table.action.hPage, c.hNeed);
    EXPECT_EQ(table.action.vPage, c.vNeed);
  }
}

TEST(TableWindowScroll, EventsMoveTheScrollAndTheThumbReachesTheEnd) {
  struct Case {
    const char* name;
    int32_t event, hPos, vPos;
    // The scroll expected straight after the event, before another layout. Ten rows are visible,
    // one of them a header, so a page is 9 - 1 = 8 rows, and page up from 6 gives -2: the event
    // itself does not limit the result to the range.
    int32_t column, row;
  };
  // From column scroll 4 and row scroll 6 with the ranges 0..37 and 0..28, pages of 1.
  const Case cases[] = {
      {"line left", 0, 0, 0, 3, 6},
      {"line right", 1, 0, 0, 5, 6},
      {"page left", 2, 0, 0, 3, 6},
      {"page right", 3, 0, 0, 5, 6},
      {"line up", 4, 0, 0, 4, 5},
      {"line down", 5, 0, 0, 4, 7},
      {"page up", 6, 0, 0, 4, 6 - 8},  // a page: the visible rows less one
      {"page down", 7, 0, 0, 4, 6 + 8},
      // The thumb's position is the scroll itself (the range already starts behind the headers).
      {"thumb across", 12, 5, 0, 5, 6},
      {"thumb down", 13, 0, 7, 4, 7},
      {"to the left end", 14, 0, 0, 0, 6},
      {"to the top", 15, 0, 0, 4, 0},
      {"to the right end", 16, 0, 0, 37, 6},
      {"to the bottom", 17, 0, 0, 4, 28},
      {"thumb position only", 8, 9, 9, 4, 6},
      {"unknown", 99, 9, 9, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogTableWin table(30, 40);
    table.headerRows = 1;
    table.headerColumns = 2;
    table.StateSet(eStateHScroll | eStateVScroll);
    table.scroll.column = 4;
    table.scroll.row = 6;
    table.LayOut();
    ASSERT_EQ(table.action.hMax, 37);
    ASSERT_EQ(table.action.vMax, 28);
    // The window's own record is reused as the event. It is filled after LayOut because the
    // drawing writes ranges and positions into the same record.
    table.action.scrollEvent = c.event;
    table.action.hPos = c.hPos;
    table.action.vPos = c.vPos;
    // This code routes the record to ActionScroll; with another code it would go to the parent
    // window, and this table has none.
    table.action.code = eActionScroll;
    table.action.source = &table;
    EXPECT_EQ(table.ActionNotify(&table.action), 1);
    EXPECT_EQ(table.scroll.column, c.column);
    EXPECT_EQ(table.scroll.row, c.row);
  }
  // Dragging the thumb to the end of its range shows the last column and the last row.
  CLogTableWin table(30, 40);
  table.headerRows = 1;
  table.headerColumns = 2;
  table.StateSet(eStateHScroll | eStateVScroll);
  table.LayOut();
  table.action.scrollEvent = eScrollTrackH;
  table.action.hPos = table.action.hMax;
  // With null the window's own record is used, so the event and position set just above apply.
  table.ActionScroll(nullptr);
  table.action.scrollEvent = eScrollTrackV;
  table.action.vPos = table.action.vMax;
  table.ActionScroll(nullptr);
  // The visible rows and columns follow the new scroll only after another layout. Scroll 37 behind
  // 2 header columns makes column 39 the first and also the last one shown.
  table.LayOut();
  EXPECT_EQ(table.scroll.column, 37);
  EXPECT_EQ(table.lastColumn, 39);
  EXPECT_EQ(table.firstColumn, 39);
  EXPECT_EQ(table.lastRow, 29);
}

TEST(TableWindowColors, ActiveBodyCellsOnWhiteOrGreyWhenDisabled) {
  CLogTableWin table(3, 3);
  CCanvas screen;
  CCanvas paper;
  // The device kind alone makes this canvas count as paper.
  paper.deviceKind = eCanvasPrinter;
  CUITable::structCellColors colours;
  struct Case {
    bool active, enabled;
    CCanvas* canvas;
    int32_t part;
    // ePaletteCount as background stands for no palette colour, which is what an inactive body
    // cell gets on the screen. Header cells keep their own colours even when the grid is active.
    int32_t text, background;
  };
  const Case cases[] = {
      {false, true, &screen, eTablePartBody, ePaletteBlack, ePaletteCount},
      {true, true, &screen, eTablePartBody, ePaletteBlack, ePaletteWhite},
      {true, false, &screen, eTablePartBody, ePaletteBlack, ePaletteLightGrey},
      {false, true, &paper, eTablePartBody, ePaletteBlack, ePaletteWhite},
      {true, true, &screen, eTablePartHeaderRows, ePaletteWhite, ePaletteDarkGreen},
      {false, true, &paper, eTablePartHeaderColumns, ePaletteBlack, ePaletteLightGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << c.enabled << c.part);
    // One table serves all cases, so both bits are set or cleared explicitly each time instead of
    // relying on the case before.
    if (c.active) {
      table.StyleSet(eGridActive);
    } else {
      table.StyleClear(eGridActive);
    }
    if (c.enabled) {
      table.StateSet(eStateEnabled);
    } else {
      table.StateClear(eStateEnabled);
    }
    ASSERT_EQ(table.CellColorsGet(c.part, 1, 1, &colours, c.canvas), 1);
    EXPECT_EQ(colours.text, c.text);
    EXPECT_EQ(colours.background, c.background);
  }
  EXPECT_EQ(table.CellColorsGet(eTablePartBody, 1, 1, &colours, nullptr), 0);
}

TEST(TableWindowSize, ContentIsTheWholeTableAndItsScrollBars) {
  CLogTableWin table(4, 3);
  // The frame's closing line adds one pixel each way: 3 * 30 + 1 = 91 and 4 * 20 + 1 = 81. No
  // layout is needed first.
  table.StyleSet(eGridFrame);
  CUIWin::structContentSize size;
  ASSERT_EQ(table.ContentSizeGet(&size), 1);
  EXPECT_EQ(size.width, 91);
  EXPECT_EQ(size.height, 81);
  table.StateSet(eStateHScroll | eStateVScroll);
  CUIWin::structContentSize withBars;
  ASSERT_EQ(table.ContentSizeGet(&withBars), 1);
  const structMonitor* monitor = table.MonitorGet();
  ASSERT_NE(monitor, nullptr);
  // The bars add crosswise: the vertical bar widens the content and the horizontal one makes it
  // taller.
  EXPECT_EQ(withBars.width, 91 + monitor->system.vScrollBarWidth);
  EXPECT_EQ(withBars.height, 81 + monitor->system.hScrollBarHeight);
  EXPECT_EQ(table.ContentSizeGet(nullptr), 0);
  // Kind and child state come from the constructor; nothing in this test sets them.
  EXPECT_EQ(table.KindHas(eKindTable), 1);
  EXPECT_EQ(table.StateHas(eStateChild), 1);
}

}  // namespace
