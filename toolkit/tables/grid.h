// Grid geometry: a rectangular arrangement of rows and columns placed in a rectangle of a canvas.
//
// CUIGrid answers which rows and columns are visible for a scroll position, where each cell lies,
// which cell lies under a point, how sections are sized to fill an area and how the grid lines and
// the frame are drawn. Rows and columns are CUIUnitSectionRange parts (units.h): a count, a default
// section size in its unit and a group field (with group g > 0 only every (g + 1)-th section has a
// size and scrolling moves by g + 1 sections). Every size is asked through the virtual RowSizeGet and
// ColumnSizeGet, which derived grids override; nothing is cached but the visible range and the
// rectangle the last layout set. Every query walks at most the visible sections (plus one), so the
// cost of a layout, a hit test or a drawing does not grow with the number of rows.
//
// CUIGridTable is a grid that asks an owner object for its cells and section sizes through a request
// protocol of four codes; it is the base of the tables (table.h) and their header grids.
//
// All positions are pixels of the canvas. Platform-free: drawing goes through the canvas and pens of
// draw.h. One thread.
#pragma once

#include <cstdint>

#include "toolkit/window/canvas.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/units.h"
#include "toolkit/window/window.h"

// Style flags of a grid (the low word of its 64-bit data flags; the high word is 0).
enum enumGridStyle : uint32_t {
  eGridAlignLeft = 0x1,  // columns that do not fill the rectangle: 1 left, 2 right, 3 centred
  eGridAlignRight = 0x2,
  eGridAlignHMask = 0x3,
  eGridAlignTop = 0x4,  // rows: 4 top, 8 bottom, 12 centred
  eGridAlignBottom = 0x8,
  eGridAlignVMask = 0xC,
  eGridAlignMask = 0xF,
  eGridDefault = 0x10,          // set by default; nothing tests it
  eGridColumnsScroll = 0x20,    // set by the layout: the columns do not fit
  eGridRowsScroll = 0x40,       // set by the layout: the rows do not fit
  eGridFrame = 0x80,            // a frame around the rectangle; the line width counts after the last section
  eGridRowsUp = 0x100,          // rows run from the bottom edge upwards
  eGridColumnsLeft = 0x200,     // columns run from the right edge to the left
  eGridRowPartial = 0x400,      // the last visible row may be partly visible
  eGridColumnPartial = 0x800,   // the last visible column may be partly visible
  eGridRowLines = 0x1000,       // horizontal lines between rows
  eGridColumnLines = 0x2000,    // vertical lines between columns
  eGridShrinkHeight = 0x10000,  // the rectangle shrinks to the visible rows; no line under the last one
  eGridShrinkWidth = 0x20000,   // the same for the columns
  eGridTopLine = 0x40000,       // a horizontal line at the first row's outer edge
  eGridLeftLine = 0x80000,      // a vertical line at the first column's outer edge
  eGridSingle = 0x100000,       // tables: drawn as one grid without header grids (set by the layout)
  eGridActive = 0x200000,       // table windows: the cells of this grid are highlighted and may be edited
};

// The style of a grid after construction or Reset.
constexpr uint32_t kGridStyleDefault = 0x301F;

// The page metrics the sizes are converted with: the canvas's {reference size, dpi} per axis.
struct structGridMetrics {
  structAxis width;   // for columns
  structAxis height;  // for rows
};
// The metrics of a canvas (all 0 for null).
structGridMetrics GridMetricsOf(const CCanvas* canvas);

// A grid's scroll position in scroll steps.
struct structGridScroll {
  int32_t row = 0;
  int32_t column = 0;
};

// The rows of a grid: its section size forwards to the grid's RowSizeGet.
class CUIRow : public CUIUnitSectionRange {
 public:
  int32_t SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const override;
  // The size by the part alone (group rule, the default size converted into u).
  int32_t RowSizeDefault(int32_t index, int32_t u, const structAxis& axis) const {
    return CUIUnitSection::SectionSizeGet(index, u, axis);
  }

 protected:
  virtual int32_t RowSizeForward(int32_t index, int32_t u, const structAxis& axis) = 0;
};

// The columns of a grid: its section size forwards to the grid's ColumnSizeGet.
class CUIColumn : public CUIUnitSectionRange {
 public:
  int32_t SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const override;
  int32_t ColumnSizeDefault(int32_t index, int32_t u, const structAxis& axis) const {
    return CUIUnitSection::SectionSizeGet(index, u, axis);
  }

 protected:
  virtual int32_t ColumnSizeForward(int32_t index, int32_t u, const structAxis& axis) = 0;
};

class CUIGrid : public CUIRow, public CUIColumn, public CUIData {
 public:
  // Style 0x301F, no rows or columns, rectangle {0, 0, -1, -1}, visible range 0, line steps 1,
  // scroll 0; black solid 1-pixel frame and line pens.
  CUIGrid();
  ~CUIGrid() override = default;
  CUIGrid(const CUIGrid&) = delete;
  CUIGrid& operator=(const CUIGrid&) = delete;

  // Style 0x301F, visible range 0, partial flags 0, line steps 1, scroll 0 (counts, sizes and the
  // rectangle stay).
  void Reset();

  // --- Style ---
  uint32_t StyleGet() const { return CUIData::dataFlags.low; }
  int32_t StyleHas(uint32_t mask) const { return (CUIData::dataFlags.low & mask) == mask ? 1 : 0; }
  void StyleSet(uint32_t mask) { CUIData::dataFlags.low |= mask; }
  void StyleClear(uint32_t mask) { CUIData::dataFlags.low &= ~mask; }

  // --- Parts ---
  CUIRow* RowsGet() { return this; }
  CUIColumn* ColumnsGet() { return this; }
  int32_t RowCountGet() const { return CUIRow::count; }
  int32_t ColumnCountGet() const { return CUIColumn::count; }
  // Row count n and last row n - 1 (n below 0 counts as 0).
  void RowCountSet(int32_t n);
  // Column count n and last column n - 1.
  void ColumnCountSet(int32_t n);
  // The rectangle the grid is laid out in (the frame's rectangle).
  const CIntRect& GridRectGet() const { return frame; }
  void GridRectSet(const CIntRect& rectangle) { frame.CIntRect::RectSet(&rectangle); }

  // --- Sizes ---
  // The size of a row / column in unit u (pixels, tenths of a millimetre, ten-thousandths) for the
  // axis. The base: the part's size (group rule, default size converted).
  virtual int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis);
  virtual int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis);
  // The sum of the sizes of rows first..last in unit u: a first outside 0..count-1 becomes 0, a last
  // outside becomes count - 1; when the sum ends at the last row and the grid has a frame (0x80) the
  // line pen's width, converted into u (rounded; 0 when the divisor is 0), is added. 0 without rows or
  // when last < first.
  int64_t RowSizeSum(int32_t first, int32_t last, int32_t u, const structAxis& axis);
  int64_t ColumnSizeSum(int32_t first, int32_t last, int32_t u, const structAxis& axis);
  // The sum over all rows / columns (as above).
  int64_t RowTotalGet(int32_t u, const structAxis& axis) { return RowSizeSum(0, RowCountGet() - 1, u, axis); }
  int64_t ColumnTotalGet(int32_t u, const structAxis& axis) {
    return ColumnSizeSum(0, ColumnCountGet() - 1, u, axis);
  }
  // 1 when the rows (columns) from first to the last, with the closing line of a framed grid, are
  // longer than extent pixels; the walk stops as soon as they are.
  int32_t RowsExceed(int32_t first, int64_t extent, const structAxis& axis);
  int32_t ColumnsExceed(int32_t first, int64_t extent, const structAxis& axis);
  // The line pen's width in unit u on the axis (rounded; 0 when the divisor is 0).
  int32_t LineWidthGet(int32_t u, const structAxis& axis) const;

  // --- Positions and hit tests ---
  // The top edge of a row (left edge of a column) in pixels, counted from the first visible one: the
  // rectangle's top plus the rows from the first visible one up to the row (minus the rows between it
  // and the first visible one for a row above it); with rows running upwards (0x100) the rectangle's
  // bottom minus the rows from the first visible one to the row, included. The closing line of a
  // framed grid is not part of any row, so the last row lies where it is drawn.
  int32_t RowPositionGet(int32_t row, const structGridMetrics& metrics);
  int32_t ColumnPositionGet(int32_t column, const structGridMetrics& metrics);
  // The visible row under y (column under x): the walk from the first visible section adds sizes from
  // the rectangle's near edge (subtracts from the far edge when mirrored) and answers the first section
  // that holds the point, with its start and size (either pointer may be null). -1 when the point lies
  // outside the rectangle or beyond the last visible section.
  int32_t RowFromY(int32_t y, const structGridMetrics& metrics, int32_t* top, int32_t* size);
  int32_t ColumnFromX(int32_t x, const structGridMetrics& metrics, int32_t* left, int32_t* size);
  // The cell under the point: 1 with row and column (pointers may be null) and, when asked, the cell's
  // inner rectangle {left + w, top + w, left + column size - 1, top + row size - 1} (w the line pen's
  // width); 0 when no visible cell holds the point.
  int32_t CellFromPoint(int32_t x, int32_t y, const structGridMetrics& metrics, int32_t* row, int32_t* column,
                        CIntRect* cell);
  // 1 with the inner rectangle of a visible cell (rows first..last, columns first..last), as
  // CellFromPoint gives it; 0 (rectangle unchanged) otherwise.
  int32_t CellRectGet(int32_t row, int32_t column, const structGridMetrics& metrics, CIntRect* cell);

  // --- Fitting ---
  // The last column that fits into width starting at first: the sizes are summed from first; a sum
  // equal to the width answers that column; a sum above it answers it too with 0x800 (partial = 1),
  // else the last column before it. All fit: count - 1. -1 for a first outside 0..count-1 or a width
  // below 1. partial may be null.
  int32_t ColumnsFit(int32_t first, int32_t width, int32_t* partial, const structAxis& axis);
  int32_t RowsFit(int32_t first, int32_t height, int32_t* partial, const structAxis& axis);
  // Negative first indexes become 0; the last visible column and row become what fits into the
  // rectangle (null: the grid's own) from the first ones, with their partial flags. Returns the last row.
  int32_t VisibleRangeGet(const CIntRect* rectangle, const structGridMetrics& metrics);
  // Shares the rectangle's height (width) equally among rows (columns) first..last (last -1: the last
  // one; swapped when first > last): size = extent / number, stored as the part's default size in its
  // own unit (rounded). Returns the size in pixels; 0 without sections.
  int32_t RowSizeFit(int32_t first, int32_t last, const structAxis& axis);
  int32_t ColumnSizeFit(int32_t first, int32_t last, const structAxis& axis);

  // --- Scrolling ---
  // Row scroll += rows (-= with 0x100), column scroll += columns (-= with 0x200). 1.
  int32_t ScrollStep(int32_t rows, int32_t columns);
  // Row scroll += pages x max(1, last row - first row) (-= with 0x100). 1.
  int32_t ScrollRowPages(int32_t pages);
  // The largest scroll position whose first section still lies inside the count, with fixed sections
  // before the scrolled ones: count - fixed - 1 without groups, (count - 1) / (g + 1) - fixed / (g + 1)
  // with group g; never below 0.
  int32_t RowScrollMaxGet(int32_t fixedRows) const;
  int32_t ColumnScrollMaxGet(int32_t fixedColumns) const;

  // --- Layout and drawing ---
  // Places the grid in the rectangle. Without rows or columns nothing changes (0). The columns from
  // fixedColumns on are summed: when they do not fit the rectangle's width, the scroll (null: the
  // grid's own) is held in 0..ColumnScrollMaxGet, the first visible column becomes
  // (fixed / (g + 1) + scroll) x (g + 1) and 0x20 is set; when they fit, the first column is the first
  // fixed one and the scroll 0. The rows the same (0x40). Then the visible range, the rectangle, and
  // the alignment and shrinking of the rectangle to the visible sections (0x1-0xC, 0x10000, 0x20000).
  // 1.
  int32_t Layout(const CIntRect& rectangle, const structGridMetrics& metrics, int32_t fixedRows,
                 int32_t fixedColumns, structGridScroll* scrollPosition);
  // Draws the row lines (0x1000, after every row whose index is a multiple of the row line step; with
  // 0x40000 one at the first row's outer edge), the column lines (0x2000, 0x80000) and, with 0x80, the
  // frame (without the side of a partial last row or column). Without 0x10000 (0x20000) the lines go
  // on through the empty part of the rectangle up to its far edge. 1; 0 without canvas, rows or columns.
  int32_t FrameDraw(CCanvas* canvas);

  CUIRectangle frame;  // the frame pen and the grid rectangle
  int32_t firstRow = 0, lastRow = 0, lastRowPartial = 0;
  int32_t firstColumn = 0, lastColumn = 0, lastColumnPartial = 0;
  int32_t rowLineStep = 1, columnLineStep = 1;
  CUILine linePen;  // the pen of the grid lines
  structGridScroll scroll;

 protected:
  int32_t RowSizeForward(int32_t index, int32_t u, const structAxis& axis) override {
    return RowSizeGet(index, u, axis);
  }
  int32_t ColumnSizeForward(int32_t index, int32_t u, const structAxis& axis) override {
    return ColumnSizeGet(index, u, axis);
  }
};

// A grid that asks an owner for its cells and section sizes.
class CUIGridTable : public CUIGrid {
 public:
  // Codes of the request protocol.
  enum enumRequest : int32_t {
    eRequestCellDraw = 0,    // the owner draws the cell (record: structCellDraw)
    eRequestRowSize = 1,     // the owner answers the row's size into value
    eRequestColumnSize = 2,  // the owner answers the column's size into value
    eRequestRowPrepare = 3,  // the owner prepares the row (record: structRow)
  };
  // One cell to draw: its inner rectangle with a black 1-pixel pen.
  struct structCellDraw {
    CCanvas* canvas = nullptr;
    int32_t row = 0;
    int32_t column = 0;
    CUIRectangle* cell = nullptr;
  };
  // A row about to be drawn, with the visible columns.
  struct structRow {
    int32_t row = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
  };
  // A request to the owner.
  struct structRequest {
    CUIGridTable* source = nullptr;
    int32_t code = 0;
    int32_t index = 0;       // row or column of a size request
    void* record = nullptr;  // structCellDraw or structRow of a drawing request
    int32_t value = 0;       // in: the grid's own size; out: the owner's answer
    int32_t unit = eUnitPixel;
    const structAxis* axis = nullptr;
  };

  // The grid with style 0x301F | 0x80 | 0x400 | 0x800 | 0x10000 | 0x20000, or, with an owner, the
  // owner's style.
  explicit CUIGridTable(CUIGridTable* owner = nullptr);

  // The part's size, then offered to the owner (request 1 / 2), which may change it.
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // Request 0 to the owner, which draws the cell; its answer (0 without an owner).
  virtual int32_t CellDraw(structCellDraw* cell);
  // Request 3 to the owner, which prepares the row; its answer (0 without an owner).
  virtual int32_t RowPrepare(structRow* row);
  // Answers another grid's request with this grid's own operations: 0 draws (CellDraw), 1 and 2 put
  // the size into value, 3 prepares the row. A request from this grid itself, without a source, or
  // with another code is ignored (0). The answer of the operation called.
  virtual int32_t Request(structRequest* request);

  // Draws the visible cells: for each visible row its RowPrepare, then CellDraw of each visible cell
  // whose width and height are not 0, with the cell's inner rectangle, in the grid's directions.
  // 1; 0 without canvas or visible cells.
  int32_t CellsDraw(CCanvas* canvas);

  CUIGridTable* owner = nullptr;  // answers the requests; null: the grid answers alone

 protected:
  // Sends a request to the owner; 0 without one.
  int32_t OwnerAsk(structRequest* request);
  // A size request (code 1 or 2) with the grid's own size: the owner's answer, or the own size.
  int32_t SizeAsk(int32_t code, int32_t index, int32_t own, int32_t u, const structAxis& axis);
  // A drawing request (code 0 or 3) with its record: the owner's answer, 0 without an owner.
  int32_t DrawAsk(int32_t code, void* record);
};
