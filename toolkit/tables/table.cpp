// Tables: the layout of the body and its header grids, drawing, the shared cell data and hit tests.
#include "toolkit/tables/table.h"

#include <cmath>
#include <new>

#include "foundation/base/bytes.h"

namespace {

// The pen values (colour, style, width) of one pen given to another.
void PenValuesCopy(const CUIPen& from, CUIPen* to) {
  // Only the CColor part, the style and the width are assigned. A CUIRectangle is a pen and a
  // rectangle at once, so assigning the whole object would also overwrite the target's edges.
  static_cast<CColor&>(*to) = static_cast<const CColor&>(from);
  to->style = from.style;
  to->width = from.width;
}

// The low bound is tested first and wins if the bounds cross. Layout passes 0 and a count of at
// least 1, so Clamp(5, 0, 3) gives 3.
int32_t Clamp(int32_t v, int32_t low, int32_t high) {
  return v < low ? low : v > high ? high : v;
}

}  // namespace

CUITable::CUITable() {
  // The table also has a CUIColumn with its own value and unit, hence the qualified names. At 300
  // dpi this default comes to 61 pixels (52 * 300 / 254 = 61.4).
  CUIRow::value = kTableRowHeightDefault;
  CUIRow::unit = eUnitTenthMm;
  owner = nullptr;
}

CUITable::~CUITable() {
  // The loop variable is a reference, so the null is written into the array itself and not into a
  // copy.
  for (CUIGridTable*& grid : headers) {
    delete grid;
    grid = nullptr;
  }
  delete cellFont;
  delete textBuffer;
  delete colors;
}

int32_t CUITable::Request(structRequest* request) {
  if (!request || !request->source || request->source == this) return 0;
  int32_t part = eTablePartBody;
  for (int32_t i = 0; i < 3; ++i) {
    // The part is found by comparing pointers; a source that is no header grid is answered as the
    // body.
    if (headers[i] && headers[i] == request->source) part = i;
  }
  // A request made while another is answered (a drawer asking for sizes) gets the part back that
  // was asking before it.
  const int32_t before = askingPart;
  askingPart = part;
  const int32_t answer = CUIGridTable::Request(request);
  askingPart = before;
  return answer;
}

int32_t CUITable::DrawBegin(CCanvas*, const CIntRect&) {
  return 1;
}

int32_t CUITable::DrawEnd(CCanvas*, const CIntRect&) {
  return 1;
}

int32_t CUITable::CellColorsGet(int32_t part, int32_t, int32_t, structCellColors* cellColors,
                                CCanvas* canvas) {
  if (!canvas || !cellColors) return 0;
  // A part outside 0 to 2 gets the body's colours.
  const bool header = part >= eTablePartHeaderRows && part < eTablePartBody;
  if (canvas->deviceKind == eCanvasPrinter) {
    // Printed headers: dark text on a light ground, legible on paper.
    cellColors->text = ePaletteBlack;
    cellColors->background = header ? ePaletteLightGrey : ePaletteWhite;
  } else if (header) {
    cellColors->text = ePaletteWhite;
    cellColors->background = ePaletteDarkGreen;
  } else {
    cellColors->text = ePaletteBlack;
    cellColors->background = ePaletteCount;
  }
  return 1;
}

// The order matters: the corner's width places the header rows, the height of the header rows
// places the header columns, and both sizes together place the body.
int32_t CUITable::Layout(const CIntRect& rectangle, const structGridMetrics& metrics) {
  const int32_t rows = RowCountGet();
  const int32_t columns = ColumnCountGet();
  if (rows < 1 || columns < 1) return 0;
  headerRows = Clamp(headerRows, 0, rows);
  headerColumns = Clamp(headerColumns, 0, columns);
  // The flag is decided afresh each time; left set, it would keep the header grids out of drawing
  // and hit tests after the table has room for them again.
  StyleClear(eGridSingle);
  // The sums are asked for only with a header count above 0, since the last index would otherwise
  // be -1. Headers exactly as large as the rectangle still pass this test.
  const bool single =
      (headerRows == 0 && headerColumns == 0) || headerRows == rows || headerColumns == columns ||
      (headerColumns > 0 &&
       ColumnSizeSum(0, headerColumns - 1, eUnitPixel, metrics.width) > rectangle.Width()) ||
      (headerRows > 0 && RowSizeSum(0, headerRows - 1, eUnitPixel, metrics.height) > rectangle.Height());
  if (single) {
    StyleSet(eGridSingle);
    // Existing header grids are kept for a later layout, so code that walks them must check
    // eGridSingle first.
    return CUIGrid::Layout(rectangle, metrics, 0, 0, &scroll);
  }

  // The whole table's extent, unscrolled, clipped to the rectangle.
  structGridScroll none;
  // This pass uses a local scroll, so the table's own position is untouched. It leaves the extent
  // in the frame and the need flags that are saved further down.
  CUIGrid::Layout(rectangle, metrics, 0, 0, &none);
  CIntRect area(&static_cast<const CIntRect&>(frame));
  if (area.right > rectangle.right) area.right = rectangle.right;
  if (area.bottom > rectangle.bottom) area.bottom = rectangle.bottom;
  if (firstRow < headerRows) firstRow = headerRows;
  if (firstColumn < headerColumns) firstColumn = headerColumns;
  const int32_t lw = linePen.width;

  // Makes a header grid on first use; it draws with the table's pens and without alignment.
  auto header = [&](int32_t part, int32_t n, int32_t m) -> CUIGridTable* {
    // A reference to the slot, so that a new grid is stored in the table and found again by the
    // next layout. When memory runs out the part is skipped and its offset stays 0.
    CUIGridTable*& grid = headers[part];
    if (!grid) grid = new (std::nothrow) CUIGridTable(this);
    if (!grid) return nullptr;
    grid->StyleClear(eGridAlignMask);
    // Pens and counts are passed on at every layout, not just at creation, so changes to the table
    // reach grids that already exist.
    PenValuesCopy(linePen, &grid->linePen);
    PenValuesCopy(frame, &grid->frame);
    grid->RowCountSet(n);
    grid->ColumnCountSet(m);
    return grid;
  };

  // Offsets of the neighbouring parts, each one line width short so that adjoining parts share a
  // border line. A total of 30 pixels with a line width of 1 puts the neighbour 29 pixels on.
  int32_t w2 = 0, h0 = 0, w1 = 0;
  if (headerRows > 0 && headerColumns > 0) {
    if (CUIGridTable* corner = header(eTablePartCorner, headerRows, headerColumns)) {
      corner->Layout(area, metrics, 0, 0, nullptr);
      w2 = Saturate32(
               corner->ColumnSizeSum(corner->firstColumn, corner->lastColumn, eUnitPixel, metrics.width)) -
           lw;
    }
  }
  if (headerRows > 0) {
    if (CUIGridTable* top = header(eTablePartHeaderRows, headerRows, columns)) {
      CIntRect r(&area);
      if (w2 > 0) r.left += w2;
      top->scroll.column = scroll.column;
      top->Layout(r, metrics, 0, headerColumns, nullptr);
      // Read back because the header's layout may have changed the position; the body must start
      // from the same one or its columns would not stand under their captions.
      scroll.column = top->scroll.column;
      h0 = Saturate32(top->RowTotalGet(eUnitPixel, metrics.height)) - lw;
    }
  }
  if (headerColumns > 0) {
    if (CUIGridTable* side = header(eTablePartHeaderColumns, rows, headerColumns)) {
      CIntRect r(&area);
      if (h0 > 0) r.top += h0;
      side->scroll.row = scroll.row;
      side->Layout(r, metrics, headerRows, 0, nullptr);
      scroll.row = side->scroll.row;
      w1 = Saturate32(side->ColumnTotalGet(eUnitPixel, metrics.width)) - lw;
    }
  }
  // The body keeps the whole table's need flags and alignment.
  const CFlags64 saved = CUIData::dataFlags;
  // Alignment was already settled by the whole extent; the body has to start right at the headers.
  StyleClear(eGridAlignMask);
  CUIGrid::Layout(CIntRect(area.left + w1, area.top + h0, area.right, area.bottom), metrics, headerRows,
                  headerColumns, &scroll);
  // Puts back the alignment and drops the need flags of the body's smaller rectangle.
  CUIData::dataFlags = saved;
  return 1;
}

int32_t CUITable::TableDraw(CCanvas* canvas) {
  if (!canvas) return 0;
  askingPart = eTablePartBody;
  // The body goes first, so on shared border lines the headers are drawn last.
  FrameDraw(canvas);
  CellsDraw(canvas);
  if (!StyleHas(eGridSingle)) {
    for (int32_t i = 0; i < 3; ++i) {
      if (!headers[i]) continue;
      askingPart = i;
      headers[i]->FrameDraw(canvas);
      headers[i]->CellsDraw(canvas);
    }
  }
  askingPart = eTablePartBody;
  return 1;
}

int32_t CUITable::TablePrint(CCanvas* canvas, const CIntRect& rectangle) {
  if (!canvas || !DrawBegin(canvas, rectangle)) return 0;
  // This replaces the table's current layout; TablePrintRows reads firstRow and lastRow from it
  // afterwards.
  Layout(rectangle, GridMetricsOf(canvas));
  TableDraw(canvas);
  DrawEnd(canvas, rectangle);
  return 1;
}

int32_t CUITable::TablePrintRows(CCanvas* canvas, const CIntRect& rectangle, int32_t first) {
  const int32_t rows = RowCountGet();
  if (!canvas || rows < 1 || ColumnCountGet() < 1) return 0;
  const int32_t fixed = headerRows < 0 ? 0 : headerRows > rows ? rows : headerRows;
  if (first < fixed) first = fixed;
  if (first >= rows) return rows;
  const uint32_t partial = StyleGet() & eGridRowPartial;
  StyleClear(eGridRowPartial);
  // The scroll counts from the first body row: with one header row, printing from row 16 needs a
  // scroll of 15.
  scroll.row = first - fixed;
  const int32_t drawn = TablePrint(canvas, rectangle);
  // Sets the bit again only if it was set before, because StyleSet(0) adds nothing.
  StyleSet(partial);
  if (drawn < 1 || lastRow < firstRow) return 0;
  // A page that does not move the printing on is a failure, never a loop without end.
  const int32_t next = lastRow + 1;
  return next > first ? next : 0;
}

CUITable::structCellColors* CUITable::CellDataGet(int32_t part, int32_t row, int32_t column,
                                                  CCanvas* canvas) {
  if (!colors) colors = new (std::nothrow) structCellColors();
  if (!colors) return nullptr;
  // The record is reused and not reset, so an override of CellColorsGet that fills one field
  // leaves the other from the previous cell. Callers must use the result before the next call.
  return CellColorsGet(part, row, column, colors, canvas) > 0 ? colors : nullptr;
}

CUIFont* CUITable::CellFontGet(CCanvas* canvas, int32_t tenthsMm) {
  if (!cellFont) cellFont = new (std::nothrow) CUIFont();
  if (!cellFont) return nullptr;
  const int32_t dpi = canvas ? canvas->heightAxis.dpi : 0;
  // An inch is 254 tenths of a millimetre: 37 tenths at 300 dpi give 43.7, rounded to 44.
  const int32_t height =
      dpi > 0 ? static_cast<int32_t>(std::lround(tenthsMm * static_cast<double>(dpi) / 254.0)) : 0;
  // The handle is checked too, so a font whose creation failed is tried again even when the height
  // is the same.
  if (cellFont->SizeSet(height) > 0 || !cellFont->HandleHas()) {
    if (cellFont->FontCreate() < 1) return nullptr;
  }
  return cellFont;
}

CStr* CUITable::CellTextBufferGet() {
  if (!textBuffer) textBuffer = new (std::nothrow) CStr(kTableCellTextSize);
  if (!textBuffer) return nullptr;
  if (textBuffer->size < kTableCellTextSize) {
    if (!textBuffer->BufferClear(kTableCellTextSize)) return nullptr;
  } else if (textBuffer->text) {
    // Only the first byte is cleared; older characters may remain behind the terminator.
    textBuffer->text[0] = '\0';
  }
  return textBuffer;
}

int32_t CUITable::CellColonAdd(CStr* text, int32_t* alignment) {
  if (!text) return 0;
  text->TextAppendInPlace(":", -1);
  // The other alignment bits are kept: 5 becomes 6.
  if (alignment) *alignment = (*alignment & ~1) | 2;
  return 1;
}

int32_t CUITable::CellFrameDraw(const CIntRect* cell, CCanvas* canvas, CUIPen* pen) {
  if (!cell || !canvas || !pen) return 0;
  return pen->FrameDraw(canvas, cell->left, cell->top, cell->right, cell->bottom,
                        eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit) > 0
             ? 1
             : 0;
}

// The table itself is the body's grid. Callers must check for null, as a header grid exists only
// once a layout has needed it.
CUIGridTable* CUITable::PartGridGet(int32_t part) {
  if (part >= eTablePartHeaderRows && part < eTablePartBody) return headers[part];
  return this;
}

int32_t CUITable::CellFromPoint(int32_t x, int32_t y, const structGridMetrics& metrics, structHit* hit) {
  static const int32_t kOrder[4] = {eTablePartBody, eTablePartHeaderRows, eTablePartHeaderColumns,
                                    eTablePartCorner};
  for (int32_t part : kOrder) {
    // Header grids left from an earlier layout do not count while the table is one grid.
    if (part != eTablePartBody && StyleHas(eGridSingle)) break;
    CUIGridTable* grid = PartGridGet(part);
    if (!grid) continue;
    int32_t row = 0, column = 0;
    CIntRect cell;
    // The qualified name picks the base grid's search, which takes this argument list, for the
    // body as well as the headers.
    if (grid->CUIGrid::CellFromPoint(x, y, metrics, &row, &column, &cell) < 1) continue;
    if (hit) {
      hit->row = row;
      hit->column = column;
      hit->part = part;
      // Only the edges are set, so the pen values of the caller's rectangle stay.
      if (hit->cell) hit->cell->CIntRect::RectSet(&cell);
    }
    return 1;
  }
  return 0;
}

int32_t CUITable::CellRectGet(int32_t row, int32_t column, int32_t part, const structGridMetrics& metrics,
                              CIntRect* cell) {
  if (part < eTablePartBody && StyleHas(eGridSingle)) return 0;
  CUIGridTable* grid = PartGridGet(part);
  if (!grid) return 0;
  return grid->CUIGrid::CellRectGet(row, column, metrics, cell);
}

void CUITable::HitCopy(const structHit& from, structHit* to) {
  if (!to) return;
  to->row = from.row;
  to->column = from.column;
  to->part = from.part;
  // The contents are copied, never the pointer, so each hit keeps its own rectangle. If only one
  // side carries a rectangle, the target's stays as it was.
  if (from.cell && to->cell && from.cell != to->cell) {
    PenValuesCopy(*from.cell, to->cell);
    to->cell->CIntRect::RectSet(from.cell);
  }
}
