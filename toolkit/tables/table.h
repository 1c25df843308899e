// Tables: a grid of cells drawn on a canvas, with optional header rows along the top and header
// columns along the left that stay in place while the body scrolls.
//
// A table holds no cell contents. Before the cells of a row are drawn it announces the row
// (RowPrepare), then hands every visible cell to CellDraw; derived tables override these and use the
// table's shared font, text buffer and colour record. The header rows, the header columns and their
// corner are drawn by three header grids (parts 0, 1, 2) that the layout creates on first use, each
// with the table as owner, so that their requests reach the table's own operations; while a header
// grid asks or draws, the asking part names it (otherwise it is 3, the body). The same table draws on
// the screen (inside a table window, tablewin.h) and on a printer canvas (TablePrint).
//
// Colours are indexes into the 16-colour palette; 16 leaves a colour unchanged. Platform-free. One
// thread.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/tables/grid.h"

// The parts of a table.
enum enumTablePart : int32_t {
  eTablePartHeaderRows = 0,
  eTablePartHeaderColumns = 1,
  eTablePartCorner = 2,
  eTablePartBody = 3,
};

// Size of the shared cell text.
constexpr int32_t kTableCellTextSize = 100;
// The default row height: 5.2 mm.
constexpr int32_t kTableRowHeightDefault = 52;

class CUITable : public CUIGridTable {
 public:
  // A cell's colours as palette indexes (16: unchanged).
  struct structCellColors {
    int32_t text = 0;
    int32_t background = 0;
  };
  // A cell found or asked for: its row, column, inner rectangle (filled when not null) and part.
  struct structHit {
    int32_t row = 0;
    int32_t column = 0;
    CUIRectangle* cell = nullptr;
    int32_t part = eTablePartBody;
  };

  // Rows of 52 tenths of a millimetre, no owner, no header rows or columns.
  CUITable();
  // Deletes the header grids and the shared font, text and colours.
  ~CUITable() override;

  // --- Virtual operations ---
  // Answers the header grids' requests (CUIGridTable::Request) with the asking part set to the grid
  // that asks while the answer is made; 3 again afterwards. A request from the table itself is
  // ignored.
  int32_t Request(structRequest* request) override;
  // Called before a drawing on the screen or paper: 0 suppresses it. The base: 1.
  virtual int32_t DrawBegin(CCanvas* canvas, const CIntRect& rectangle);
  // Called after a drawing. The base: 1.
  virtual int32_t DrawEnd(CCanvas* canvas, const CIntRect& rectangle);
  // The colours of a cell: 0 without a canvas; else 1 with, on the screen, body cells {0 black, 16}
  // and header cells {1 white, 9 dark green}, on a printer body cells {0 black, 1 white} and header
  // cells {0 black, 2 light grey}, so that printed headers stay dark on light.
  virtual int32_t CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                                CCanvas* canvas);

  // --- Layout and drawing ---
  // Lays out the body and the header grids in the rectangle. Header counts are held within the
  // counts; without headers, with headers that are all the rows or columns, or with headers that do
  // not fit the rectangle, the table is one grid (0x100000) laid out with its own scroll. Otherwise the
  // corner, the header rows (sharing the table's column scroll), the header columns (sharing the row
  // scroll) and the body (behind both, with the headers as fixed sections) are placed in the table's
  // extent clipped to the rectangle; the whole table's 0x20 and 0x40 say whether it fits the rectangle.
  // 1; 0 without rows or columns.
  int32_t Layout(const CIntRect& rectangle, const structGridMetrics& metrics);
  // Draws the body's lines and cells, then, unless single, those of each header grid in the order 0,
  // 1, 2, the asking part naming the grid that draws. 1; 0 without canvas.
  int32_t TableDraw(CCanvas* canvas);
  // Draws the table on a canvas (a printer page) in the rectangle: DrawBegin, Layout with the
  // canvas's metrics, TableDraw, DrawEnd. 1 drawn; 0 DrawBegin refused or no canvas.
  [[nodiscard]] int32_t TablePrint(CCanvas* canvas, const CIntRect& rectangle);
  // Prints the whole rows that fit into the rectangle from body row first on, the header rows above
  // them (on every page): TablePrint with the rows scrolled to first and no partial last row. Returns
  // the next body row to print (the row count when the last one was printed); 0 when nothing could be
  // drawn (DrawBegin refused, no canvas, no rows or columns, or not even one row fits).
  [[nodiscard]] int32_t TablePrintRows(CCanvas* canvas, const CIntRect& rectangle, int32_t first);

  // --- Shared cell data ---
  // The shared colour record (made on first use) filled by CellColorsGet; null when that answers 0 or
  // memory runs out. Owned by the table.
  structCellColors* CellDataGet(int32_t part, int32_t row, int32_t column, CCanvas* canvas);
  // The shared font (made on first use with the default face) with its height set to size tenths of
  // a millimetre on the canvas's vertical dpi, rounded (0 without dpi); the font is made again only
  // when the height changed. Null when it cannot be made. Owned by the table.
  CUIFont* CellFontGet(CCanvas* canvas, int32_t tenthsMm);
  // The shared text buffer of 100 bytes (made on first use; made again zero-filled when smaller),
  // emptied. Null when memory runs out. Owned by the table.
  CStr* CellTextBufferGet();
  // Appends ":" as far as the text's buffer allows and makes the horizontal alignment right (bit 0
  // cleared, bit 1 set). 1; 0 for a null text.
  static int32_t CellColonAdd(CStr* text, int32_t* alignment);
  // Draws the four sides of a cell with the pen. 1; 0 without canvas, rectangle or pen.
  static int32_t CellFrameDraw(const CIntRect* cell, CCanvas* canvas, CUIPen* pen);

  // --- Hit tests ---
  // The cell under the point: the body first, then header grids 0, 1, 2; 1 with the row, column,
  // rectangle (when the hit carries one) and part of the first that holds it; 0 when none.
  int32_t CellFromPoint(int32_t x, int32_t y, const structGridMetrics& metrics, structHit* hit);
  // The inner rectangle of a visible cell of the part (3 body, 0-2 header grids); the rectangle keeps
  // its value when the part has no grid or the cell is not visible. The grid's answer (0 then).
  int32_t CellRectGet(int32_t row, int32_t column, int32_t part, const structGridMetrics& metrics,
                      CIntRect* cell);
  // Copies a hit: row, column and part; the cell rectangle (pen and edges) too when both carry one.
  static void HitCopy(const structHit& from, structHit* to);

  // The grid of a part (0-2: the header grid, possibly null; 3 and above: the table itself).
  CUIGridTable* PartGridGet(int32_t part);

  CUIFont* cellFont = nullptr;         // shared cell font; owned
  CStr* textBuffer = nullptr;          // shared cell text; owned
  structCellColors* colors = nullptr;  // shared cell colours; owned
  CUIGridTable* headers[3] = {};       // header rows, header columns, corner; owned
  int32_t headerRows = 0;
  int32_t headerColumns = 0;
  int32_t askingPart = eTablePartBody;
};
