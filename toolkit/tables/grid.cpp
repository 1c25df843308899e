// Grid geometry and the grid table's request protocol. Rows and columns share one implementation:
// every walk below works on a part descriptor that names the part's fields and flags.
#include "toolkit/tables/grid.h"

#include <cmath>

#include "foundation/base/bytes.h"

namespace {

// Layout walks the parts by these values and indexes its fixedOf array with them, so they must
// stay 0 and 1 in this order.
enum enumPart : int32_t { ePartRows = 0, ePartColumns = 1 };

// The flags and fields of one part of a grid.
class CPart {
 public:
  // Keeps a reference into m, not a copy, so the metrics must outlive the part. Only the axis of
  // the chosen part is read, which lets callers such as RowsExceed fill in just one of the two.
  CPart(CUIGrid& g, int32_t p, const structGridMetrics& m)
      : grid(g), part(p), axis(p == ePartRows ? m.height : m.width) {}

  int32_t Count() const { return part == ePartRows ? grid.RowCountGet() : grid.ColumnCountGet(); }
  // Both base parts have a group field, so the base must be named to pick one.
  int32_t Group() const { return part == ePartRows ? grid.CUIRow::group : grid.CUIColumn::group; }
  // Goes through the grid's virtual size operation, so every walk here sees sizes changed by a
  // derived grid or its owner. One call may therefore run a whole chain of requests.
  int32_t Size(int32_t i) const {
    return part == ePartRows ? grid.RowSizeGet(i, eUnitPixel, axis) : grid.ColumnSizeGet(i, eUnitPixel, axis);
  }
  // Answers a reference to the grid's own field: Layout assigns through it.
  int32_t& First() { return part == ePartRows ? grid.firstRow : grid.firstColumn; }
  int32_t& Last() { return part == ePartRows ? grid.lastRow : grid.lastColumn; }
  int32_t& Partial() { return part == ePartRows ? grid.lastRowPartial : grid.lastColumnPartial; }
  // Takes the scroll as an argument because Layout may work on a position kept by the caller
  // instead of the grid's own.
  int32_t& ScrollOf(structGridScroll& s) const { return part == ePartRows ? s.row : s.column; }
  int32_t LineStep() const { return part == ePartRows ? grid.rowLineStep : grid.columnLineStep; }
  bool Mirrored() const { return grid.StyleHas(part == ePartRows ? eGridRowsUp : eGridColumnsLeft) != 0; }
  bool PartialAllowed() const {
    return grid.StyleHas(part == ePartRows ? eGridRowPartial : eGridColumnPartial) != 0;
  }
  bool Shrinks() const {
    return grid.StyleHas(part == ePartRows ? eGridShrinkHeight : eGridShrinkWidth) != 0;
  }
  bool Lines() const { return grid.StyleHas(part == ePartRows ? eGridRowLines : eGridColumnLines) != 0; }
  bool OuterLine() const { return grid.StyleHas(part == ePartRows ? eGridTopLine : eGridLeftLine) != 0; }
  uint32_t NeedFlag() const { return part == ePartRows ? eGridRowsScroll : eGridColumnsScroll; }
  int32_t Near(const CIntRect& r) const { return part == ePartRows ? r.top : r.left; }
  int32_t Far(const CIntRect& r) const { return part == ePartRows ? r.bottom : r.right; }
  int32_t Extent(const CIntRect& r) const { return part == ePartRows ? r.Height() : r.Width(); }
  int32_t Line() const { return grid.LineWidthGet(eUnitPixel, axis); }

  // The pixel sum of sections first..last (both inside the count, first <= last), without the line.
  int64_t Sum(int32_t first, int32_t last) const {
    // Summed in 64 bits, since many 32-bit sizes can exceed an int32_t. A last below first gives
    // 0, which Position relies on when index is the first visible section.
    int64_t sum = 0;
    for (int32_t i = first; i <= last; ++i) sum += Size(i);
    return sum;
  }
  // Whether the sections from first to the end, with the closing line of a framed grid, are longer
  // than extent. Stops as soon as they are, so that the walk covers what fits and one more.
  bool Exceeds(int32_t first, int64_t extent) const {
    if (first < 0) first = 0;
    int64_t sum = 0;
    const int32_t n = Count();
    for (int32_t i = first; i < n; ++i) {
      sum += Size(i);
      if (sum > extent) return true;
    }
    // The closing line counts only once all sections are known to fit. Three framed rows of 20
    // with a 1-pixel line sum to 61, so they exceed an extent of 60 but not one of 61.
    if (grid.StyleHas(eGridFrame)) sum += Line();
    return sum > extent;
  }
  // The last section that fits into extent from first (CUIGrid::ColumnsFit).
  int32_t Fit(int32_t first, int32_t extent, int32_t* partial) const {
    // Cleared before the range check, so a caller's flag from an earlier layout does not survive a
    // result of -1.
    if (partial) *partial = 0;
    const int32_t n = Count();
    if (first < 0 || first >= n || extent < 1) return -1;
    int64_t sum = 0;
    for (int32_t i = first; i < n; ++i) {
      const int32_t s = Size(i);
      sum += s;
      // An exact fit ends here with partial still 0. With sections of 20, an extent of 40 gives
      // index 1; an extent of 50 gives index 2 with partial 1, or index 1 when partial sections
      // are not allowed.
      if (sum == extent) return i;
      if (sum > extent) {
        if (PartialAllowed()) {
          if (partial) *partial = 1;
          return i;
        }
        // The section that crossed the edge is dropped; everything before it fitted.
        return i - 1;
      }
    }
    return n - 1;
  }
  // The edge of section index counted from the first visible one (CUIGrid::RowPositionGet).
  int32_t Position(int32_t index, const CIntRect& r) const {
    const int32_t first = part == ePartRows ? grid.firstRow : grid.firstColumn;
    if (Mirrored()) {
      // The edge wanted is still the top or left one, so the section itself is included in the
      // sum. With first 2, a far edge of 99 and sizes of 20, index 2 lies at 79, index 3 at 59 and
      // index 1 at 99.
      const int64_t covered = index >= first ? Sum(first, index) : -Sum(index + 1, first - 1);
      return static_cast<int32_t>(Far(r) - covered);
    }
    // The section itself is left out here. With first 2, a near edge of 10 and sizes of 20, index
    // 4 lies at 50 and index 1 at -10, outside the rectangle.
    const int64_t before = index >= first ? Sum(first, index - 1) : -Sum(index, first - 1);
    return static_cast<int32_t>(Near(r) + before);
  }
  // The visible section holding the coordinate (CUIGrid::RowFromY).
  int32_t Hit(int32_t at, const CIntRect& r, int32_t* start, int32_t* size) const {
    if (at < Near(r) || at > Far(r)) return -1;
    const int32_t first = part == ePartRows ? grid.firstRow : grid.firstColumn;
    const int32_t last = part == ePartRows ? grid.lastRow : grid.lastColumn;
    int64_t edge = Mirrored() ? Far(r) : Near(r);
    // After an empty fit last is below first, so the loop does not run and the answer is -1.
    for (int32_t i = first < 0 ? 0 : first; i <= last; ++i) {
      const int32_t s = Size(i);
      int64_t begin;
      bool inside;
      if (Mirrored()) {
        begin = edge - s;
        // A section of size 0 begins at the edge itself and would claim a point lying exactly
        // there, hence the test of s. The other direction needs none, because its upper bound is
        // exclusive.
        inside = s > 0 && at >= begin;
        edge = begin;
      } else {
        begin = edge;
        inside = at < edge + s;
        edge += s;
      }
      if (inside) {
        if (start) *start = static_cast<int32_t>(begin);
        if (size) *size = s;
        return i;
      }
    }
    return -1;
  }
  // Draws the lines of the part across the rectangle (CUIGrid::FrameDraw) and answers the extent
  // covered.
  int64_t LinesDraw(CCanvas* canvas) {
    const CIntRect& r = grid.frame;
    CUILine& pen = grid.linePen;
    // A step below 1 would make the remainder below divide by zero or lose its meaning.
    const int32_t step = LineStep() < 1 ? 1 : LineStep();
    const bool mirrored = Mirrored();
    const int32_t nearEdge = mirrored ? Far(r) : Near(r);
    // Writes the coordinates into the grid's own line pen, so after drawing the pen holds the last
    // line drawn. The line spans the whole frame across the part.
    auto draw = [&](int32_t at) {
      if (part == ePartRows) {
        pen.x1 = r.left;
        pen.x2 = r.right;
        pen.y1 = pen.y2 = at;
      } else {
        pen.y1 = r.top;
        pen.y2 = r.bottom;
        pen.x1 = pen.x2 = at;
      }
      pen.LineDraw(canvas, pen.x1, pen.y1, pen.x2, pen.y2, 1);
    };
    if (OuterLine()) draw(nearEdge);
    const int32_t first = First() < 0 ? 0 : First();
    const int32_t count = Count();
    const bool shrinks = Shrinks();
    // A shrunk rectangle ends at its last section, so the line after that one is left out.
    // Otherwise the index has no useful limit and the walk ends at the far edge or at the first
    // empty size past the count.
    const int32_t stop = shrinks ? Last() - 1 : INT32_MAX;
    int64_t at = nearEdge;
    for (int32_t i = first; i <= stop; ++i) {
      const int32_t s = Size(i);
      // Past the sections the sizes may be 0: the walk ends there instead of running on.
      if (i >= count && s <= 0) break;
      at = mirrored ? at - s : at + s;
      if (!shrinks && (mirrored ? at < Near(r) : at > Far(r))) break;
      // The step counts absolute indexes, not visible ones, so lines stay with their sections
      // while scrolling. With step 5 and first row 3, the lines follow rows 5, 10 and so on.
      if (Lines() && i % step == 0) draw(static_cast<int32_t>(at));
    }
    return mirrored ? nearEdge - at : at - nearEdge;
  }

  CUIGrid& grid;
  int32_t part;
  const structAxis& axis;
};

// Pixels into unit u on the axis, rounded to the nearest; 0 when the divisor is 0.
int32_t PixelsToUnit(int32_t pixels, int32_t u, const structAxis& axis) {
  // At 96 dpi, 96 pixels become 254 tenths of a millimetre; on an axis of size 200, 50 pixels
  // become 2500 ten-thousandths.
  double v;
  switch (u) {
    case eUnitTenthMm:
      if (axis.dpi == 0) return 0;
      v = static_cast<double>(pixels) * 254.0 / axis.dpi;
      break;
    case eUnitRelative:
      if (axis.size == 0) return 0;
      v = static_cast<double>(pixels) * 10000.0 / axis.size;
      break;
    default:
      return pixels;
  }
  v = std::round(v);
  // Held in range before the cast, because converting a double outside int32_t is undefined
  // behaviour.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int64_t PartSizeSum(CUIGrid& grid, int32_t part, int32_t first, int32_t last, int32_t u,
                    const structAxis& axis) {
  const int32_t n = part == ePartRows ? grid.RowCountGet() : grid.ColumnCountGet();
  if (n < 1) return 0;
  // An out-of-range first means the start, not an empty sum, and a negative last means the end.
  // Callers holding an empty visible range must test for it before calling.
  if (first < 0 || first >= n) first = 0;
  if (last < 0 || last >= n) last = n - 1;
  if (last < first) return 0;
  int64_t sum = 0;
  for (int32_t i = first; i <= last; ++i) {
    sum += part == ePartRows ? grid.RowSizeGet(i, u, axis) : grid.ColumnSizeGet(i, u, axis);
  }
  // Added only when the sum reaches the final section, so a range scrolled short of the end has no
  // closing line in it.
  if (last == n - 1 && grid.StyleHas(eGridFrame)) sum += grid.LineWidthGet(u, axis);
  return sum;
}

int32_t PartSizeFit(CUIUnitSectionRange& range, int32_t extent, int32_t first, int32_t last,
                    const structAxis& axis) {
  if (range.count < 1) return 0;
  if (last < 0) last = range.count - 1;
  if (first > last) {
    const int32_t t = first;
    first = last;
    last = t;
  }
  // Integer division drops the remainder: 100 pixels over sections 0..2 give 33 each and leave 1
  // pixel over.
  const int32_t size = extent / (last - first + 1);
  // The range has a single default size, so sections outside first..last change as well. It is
  // kept in the range's own unit, and rounding there may make it differ slightly from the pixels
  // returned.
  range.value = PixelsToUnit(size, range.unit, axis);
  return size;
}

int32_t ScrollMax(int32_t count, int32_t group, int32_t fixed) {
  if (count < 1) return 0;
  if (fixed < 0) fixed = 0;
  int32_t most;
  if (group > 0) {
    // Positions count whole groups. With count 10, group 1 and 2 fixed sections this is 4 - 1 = 3,
    // which Layout turns into first section (1 + 3) x 2 = 8.
    most = (count - 1) / (group + 1) - fixed / (group + 1);
  } else {
    // With count 10 and 2 fixed sections the limit is 7, so the last position shows section 9
    // first.
    most = count - fixed - 1;
  }
  return most < 0 ? 0 : most;
}

}  // namespace

structGridMetrics GridMetricsOf(const CCanvas* canvas) {
  structGridMetrics m;
  if (canvas) {
    m.width = canvas->widthAxis;
    m.height = canvas->heightAxis;
  }
  return m;
}

// --- CUIRow, CUIColumn ---

int32_t CUIRow::SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const {
  // The grid is never a constant object: the size operation may ask an owner, which keeps state.
  return const_cast<CUIRow*>(this)->RowSizeForward(index, u, axis);
}

// The call ends in the virtual ColumnSizeGet. That does not recurse, because ColumnSizeDefault
// calls the base section's operation by its qualified name.
int32_t CUIColumn::SectionSizeGet(int32_t index, int32_t u, const structAxis& axis) const {
  return const_cast<CUIColumn*>(this)->ColumnSizeForward(index, u, axis);
}

// --- CUIGrid ---

CUIGrid::CUIGrid() {
  Reset();
}

// Replaces the whole style, so flags added by a CUIGridTable's constructor or by a layout are lost
// too. First and last both become 0, which names one visible section even in an empty grid;
// drawing therefore tests the counts first.
void CUIGrid::Reset() {
  CUIData::dataFlags.low = kGridStyleDefault;
  CUIData::dataFlags.high = 0;
  firstRow = lastRow = lastRowPartial = 0;
  firstColumn = lastColumn = lastColumnPartial = 0;
  rowLineStep = columnLineStep = 1;
  scroll = structGridScroll();
}

// The visible range now reaches to the end, or is empty at -1 for no rows, until the next layout
// narrows it. The first row is left alone.
void CUIGrid::RowCountSet(int32_t n) {
  CUIRow::count = n < 0 ? 0 : n;
  lastRow = CUIRow::count - 1;
}

void CUIGrid::ColumnCountSet(int32_t n) {
  CUIColumn::count = n < 0 ? 0 : n;
  lastColumn = CUIColumn::count - 1;
}

// Derived grids change sizes by overriding this; all geometry reaches it through CPart or
// PartSizeSum.
int32_t CUIGrid::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  return RowSizeDefault(row, u, axis);
}

int32_t CUIGrid::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return ColumnSizeDefault(column, u, axis);
}

int32_t CUIGrid::LineWidthGet(int32_t u, const structAxis& axis) const {
  return PixelsToUnit(linePen.width, u, axis);
}

int32_t CUIGrid::RowsExceed(int32_t first, int64_t extent, const structAxis& axis) {
  // Only the height is filled in, since a row part never reads the width.
  structGridMetrics m;
  m.height = axis;
  return CPart(*this, ePartRows, m).Exceeds(first, extent) ? 1 : 0;
}

int32_t CUIGrid::ColumnsExceed(int32_t first, int64_t extent, const structAxis& axis) {
  structGridMetrics m;
  m.width = axis;
  return CPart(*this, ePartColumns, m).Exceeds(first, extent) ? 1 : 0;
}

int64_t CUIGrid::RowSizeSum(int32_t first, int32_t last, int32_t u, const structAxis& axis) {
  return PartSizeSum(*this, ePartRows, first, last, u, axis);
}

int64_t CUIGrid::ColumnSizeSum(int32_t first, int32_t last, int32_t u, const structAxis& axis) {
  return PartSizeSum(*this, ePartColumns, first, last, u, axis);
}

// Measured from the frame and first row as they stand, so Layout or its equivalent must have run
// for the current scroll.
int32_t CUIGrid::RowPositionGet(int32_t row, const structGridMetrics& metrics) {
  return CPart(*this, ePartRows, metrics).Position(row, frame);
}

int32_t CUIGrid::ColumnPositionGet(int32_t column, const structGridMetrics& metrics) {
  return CPart(*this, ePartColumns, metrics).Position(column, frame);
}

int32_t CUIGrid::RowFromY(int32_t y, const structGridMetrics& metrics, int32_t* top, int32_t* size) {
  return CPart(*this, ePartRows, metrics).Hit(y, frame, top, size);
}

int32_t CUIGrid::ColumnFromX(int32_t x, const structGridMetrics& metrics, int32_t* left, int32_t* size) {
  return CPart(*this, ePartColumns, metrics).Hit(x, frame, left, size);
}

int32_t CUIGrid::CellFromPoint(int32_t x, int32_t y, const structGridMetrics& metrics, int32_t* row,
                               int32_t* column, CIntRect* cell) {
  int32_t top = 0, height = 0, left = 0, width = 0;
  const int32_t r = RowFromY(y, metrics, &top, &height);
  if (r < 0) return 0;
  const int32_t c = ColumnFromX(x, metrics, &left, &width);
  if (c < 0) return 0;
  // Nothing is written until both the row and the column are found, so a miss leaves the caller's
  // values as they were.
  if (row) *row = r;
  if (column) *column = c;
  if (cell) {
    const int32_t w = linePen.width;
    // The line pen's width is skipped on the near sides only. A column at 40 of size 30 with a
    // 1-pixel line gives 41..69, the same as CellRectGet and CellsDraw.
    cell->RectSet(left + w, top + w, left + width - 1, top + height - 1);
  }
  return 1;
}

int32_t CUIGrid::CellRectGet(int32_t row, int32_t column, const structGridMetrics& metrics, CIntRect* cell) {
  if (row < firstRow || row > lastRow || column < firstColumn || column > lastColumn) return 0;
  // With a null cell the call serves as a plain visibility test.
  if (!cell) return 1;
  const int32_t w = linePen.width;
  const int32_t l = ColumnPositionGet(column, metrics) + w;
  const int32_t t = RowPositionGet(row, metrics) + w;
  const int32_t cw = ColumnSizeGet(column, eUnitPixel, metrics.width);
  const int32_t rh = RowSizeGet(row, eUnitPixel, metrics.height);
  cell->RectSet(l, t, l + cw - w - 1, t + rh - w - 1);
  return 1;
}

int32_t CUIGrid::ColumnsFit(int32_t first, int32_t width, int32_t* partial, const structAxis& axis) {
  structGridMetrics m;
  m.width = axis;
  return CPart(*this, ePartColumns, m).Fit(first, width, partial);
}

int32_t CUIGrid::RowsFit(int32_t first, int32_t height, int32_t* partial, const structAxis& axis) {
  structGridMetrics m;
  m.height = axis;
  return CPart(*this, ePartRows, m).Fit(first, height, partial);
}

int32_t CUIGrid::VisibleRangeGet(const CIntRect* rectangle, const structGridMetrics& metrics) {
  // The cast gives both branches the type CIntRect, so the frame's rectangle is copied without its
  // pen.
  const CIntRect r = rectangle ? *rectangle : static_cast<const CIntRect&>(frame);
  // Must precede the fitting, which answers -1 for a negative first index.
  if (firstColumn < 0) firstColumn = 0;
  if (firstRow < 0) firstRow = 0;
  lastColumn = ColumnsFit(firstColumn, r.Width(), &lastColumnPartial, metrics.width);
  lastRow = RowsFit(firstRow, r.Height(), &lastRowPartial, metrics.height);
  return lastRow;
}

int32_t CUIGrid::RowSizeFit(int32_t first, int32_t last, const structAxis& axis) {
  return PartSizeFit(*RowsGet(), frame.Height(), first, last, axis);
}

int32_t CUIGrid::ColumnSizeFit(int32_t first, int32_t last, const structAxis& axis) {
  return PartSizeFit(*ColumnsGet(), frame.Width(), first, last, axis);
}

int32_t CUIGrid::ScrollStep(int32_t rows, int32_t columns) {
  // The position is not limited here; the next Layout that uses the grid's own scroll holds it in
  // range.
  scroll.row += StyleHas(eGridRowsUp) ? -rows : rows;
  scroll.column += StyleHas(eGridColumnsLeft) ? -columns : columns;
  return 1;
}

int32_t CUIGrid::ScrollRowPages(int32_t pages) {
  // One less than the number of visible rows, so pages overlap: with rows 10..19 visible a page is
  // 9, and without groups row 19 comes first next. The minimum of 1 keeps paging moving when a
  // single row is visible.
  const int32_t page = lastRow - firstRow > 1 ? lastRow - firstRow : 1;
  // The product of two 32-bit numbers needs 64 bits.
  const int64_t delta = static_cast<int64_t>(pages) * page;
  const int64_t next = StyleHas(eGridRowsUp) ? scroll.row - delta : scroll.row + delta;
  scroll.row = Saturate32(next);
  return 1;
}

int32_t CUIGrid::RowScrollMaxGet(int32_t fixedRows) const {
  return ScrollMax(CUIRow::count, CUIRow::group, fixedRows);
}

int32_t CUIGrid::ColumnScrollMaxGet(int32_t fixedColumns) const {
  return ScrollMax(CUIColumn::count, CUIColumn::group, fixedColumns);
}

int32_t CUIGrid::Layout(const CIntRect& rectangle, const structGridMetrics& metrics, int32_t fixedRows,
                        int32_t fixedColumns, structGridScroll* scrollPosition) {
  if (RowCountGet() < 1 || ColumnCountGet() < 1) return 0;
  structGridScroll& s = scrollPosition ? *scrollPosition : scroll;
  // Both flags describe this layout only and are set again below if needed.
  StyleClear(eGridColumnsScroll | eGridRowsScroll);
  const int32_t fixedOf[2] = {fixedRows < 0 ? 0 : fixedRows, fixedColumns < 0 ? 0 : fixedColumns};
  for (int32_t p = ePartRows; p <= ePartColumns; ++p) {
    CPart part(*this, p, metrics);
    const int32_t fixed = fixedOf[p];
    int32_t& position = part.ScrollOf(s);
    // Measured from the first section after the fixed ones, against the whole extent of the
    // rectangle: the fixed sections take no room in this test.
    if (part.Exceeds(fixed, part.Extent(rectangle))) {
      const int32_t most = ScrollMax(part.Count(), part.Group(), fixed);
      if (position < 0) position = 0;
      // The held value goes back to the caller's scroll or the grid's own, so repeated steps past
      // the end do not pile up.
      if (position > most) position = most;
      const int32_t g1 = part.Group() > 0 ? part.Group() + 1 : 1;
      // Rounds to the start of a group, so the first visible section is one that has a size.
      part.First() = (fixed / g1 + position) * g1;
      StyleSet(part.NeedFlag());
    } else {
      // Everything fits: nothing is scrolled away.
      position = 0;
      part.First() = fixed;
    }
  }
  // Needs both first indexes from the loop above, and measures the rectangle passed in because the
  // frame is only set afterwards.
  VisibleRangeGet(&rectangle, metrics);
  frame.CIntRect::RectSet(&rectangle);

  // Alignment and shrinking, columns then rows.
  const uint32_t style = StyleGet();
  for (int32_t p = ePartColumns; p >= ePartRows; --p) {
    CPart part(*this, p, metrics);
    const int32_t extent = part.Extent(frame);
    // An empty range must be caught here: PartSizeSum would take a last of -1 as the final section
    // and sum everything.
    const int64_t visible64 = part.Last() < part.First()
                                  ? 0
                                  : PartSizeSum(*this, p, part.First(), part.Last(), eUnitPixel, part.axis);
    const int32_t visible = Saturate32(visible64);
    int32_t& nearEdge = p == ePartRows ? frame.top : frame.left;
    int32_t& farEdge = p == ePartRows ? frame.bottom : frame.right;
    if (visible >= extent) {
      // Without partial sections only the closing line can push the sum past the extent. Three
      // rows of 20 with a 1-pixel line in 60 pixels move the bottom edge out by one. With partial
      // sections the edge stays, and the last one is cut by it.
      if (part.Shrinks() && !part.PartialAllowed()) farEdge = nearEdge + visible - 1;
    } else {
      // The shift brings the vertical bits down to 1, 2 and 3, so one set of tests serves both
      // directions.
      const uint32_t align = p == ePartRows ? (style & eGridAlignVMask) >> 2 : style & eGridAlignHMask;
      if (align == 3) {
        // Only the near edge moves here. With extent 100 and 60 visible it moves by 20, and the
        // far edge follows to near + 59 only if the part shrinks.
        nearEdge += (extent - visible) / 2;
      } else if (align == 2) {
        nearEdge = farEdge - visible + 1;
      }
      if (part.Shrinks()) farEdge = nearEdge + visible - 1;
    }
  }
  return 1;
}

int32_t CUIGrid::FrameDraw(CCanvas* canvas) {
  if (!canvas || RowCountGet() < 1 || ColumnCountGet() < 1) return 0;
  const structGridMetrics metrics = GridMetricsOf(canvas);
  CPart(*this, ePartRows, metrics).LinesDraw(canvas);
  CPart(*this, ePartColumns, metrics).LinesDraw(canvas);
  if (StyleHas(eGridFrame)) {
    int32_t sides = eSideTopBit | eSideBottomBit | eSideLeftBit | eSideRightBit;
    // A section cut off by the edge continues beyond it, so no border closes it there.
    if (lastColumnPartial) sides &= ~eSideRightBit;
    if (lastRowPartial) sides &= ~eSideBottomBit;
    frame.FrameDraw(canvas, sides);
  }
  return 1;
}

// --- CUIGridTable ---

CUIGridTable::CUIGridTable(CUIGridTable* ownerTable) : owner(ownerTable) {
  if (ownerTable) {
    // The style is copied once; later changes to the owner's flags do not reach this grid.
    CUIData::dataFlags = ownerTable->CUIData::dataFlags;
  } else {
    StyleSet(eGridFrame | eGridRowPartial | eGridColumnPartial | eGridShrinkHeight | eGridShrinkWidth);
  }
}

int32_t CUIGridTable::OwnerAsk(structRequest* request) {
  // An owner is itself a grid table and may ask its own owner while answering. Owner links must
  // therefore form a chain that ends in null.
  return owner ? owner->Request(request) : 0;
}

int32_t CUIGridTable::SizeAsk(int32_t code, int32_t index, int32_t own, int32_t u, const structAxis& axis) {
  structRequest request;
  request.source = this;
  request.code = code;
  request.index = index;
  // Preset with the own size, so the result is right without an owner or when the owner leaves the
  // value alone. That is why the answer of OwnerAsk is not looked at.
  request.value = own;
  request.unit = u;
  request.axis = &axis;
  OwnerAsk(&request);
  return request.value;
}

int32_t CUIGridTable::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  // The own size is only an offer: an owner using the base Request replaces it with its own size
  // for the same index.
  return SizeAsk(eRequestRowSize, row, RowSizeDefault(row, u, axis), u, axis);
}

int32_t CUIGridTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return SizeAsk(eRequestColumnSize, column, ColumnSizeDefault(column, u, axis), u, axis);
}

int32_t CUIGridTable::CellDraw(structCellDraw* cell) {
  return DrawAsk(eRequestCellDraw, cell);
}

int32_t CUIGridTable::RowPrepare(structRow* row) {
  return DrawAsk(eRequestRowPrepare, row);
}

int32_t CUIGridTable::DrawAsk(int32_t code, void* record) {
  structRequest request;
  request.source = this;
  request.code = code;
  // The record is untyped, so code and record type must match: Request casts by the code alone.
  request.record = record;
  return OwnerAsk(&request);
}

int32_t CUIGridTable::Request(structRequest* request) {
  if (!request || !request->source || request->source == this) return 0;
  // Stands in for a missing axis, so the size operations can take a reference in every case.
  static const structAxis kNoAxis;
  const structAxis& axis = request->axis ? *request->axis : kNoAxis;
  switch (request->code) {
    case eRequestCellDraw:
      return CellDraw(static_cast<structCellDraw*>(request->record));
    case eRequestRowSize:
      // This grid's size operation asks its owner in turn, so the request climbs the chain and the
      // top grid has the last word.
      request->value = RowSizeGet(request->index, request->unit, axis);
      return 1;
    case eRequestColumnSize:
      request->value = ColumnSizeGet(request->index, request->unit, axis);
      return 1;
    case eRequestRowPrepare:
      return RowPrepare(static_cast<structRow*>(request->record));
  }
  return 0;
}

int32_t CUIGridTable::CellsDraw(CCanvas* canvas) {
  if (!canvas || RowCountGet() < 1 || ColumnCountGet() < 1) return 0;
  if (lastRow < firstRow || lastColumn < firstColumn) return 0;
  const structGridMetrics metrics = GridMetricsOf(canvas);
  const int32_t lw = linePen.width;
  const bool up = StyleHas(eGridRowsUp) != 0;
  const bool leftward = StyleHas(eGridColumnsLeft) != 0;
  // One rectangle is reused for all cells, so its content holds only during the CellDraw call it
  // is passed to.
  CUIRectangle cell;
  int64_t y = up ? frame.bottom : frame.top;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    const int32_t h = RowSizeGet(r, eUnitPixel, metrics.height);
    structRow row;
    row.row = r;
    row.firstColumn = firstColumn;
    row.lastColumn = lastColumn;
    // Comes before any cell of the row, so the owner can load the row's data first. It is also
    // called for rows of height 0, and its answer does not stop the drawing.
    RowPrepare(&row);
    const int64_t top = up ? y - h : y;
    int64_t x = leftward ? frame.right : frame.left;
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      const int32_t w = ColumnSizeGet(c, eUnitPixel, metrics.width);
      const int64_t left = leftward ? x - w : x;
      // Sections without a size, such as the inner ones of a group, draw nothing, but the walk
      // still passes over them.
      if (w != 0 && h != 0) {
        // A partly visible last cell gets its full rectangle, which then reaches beyond the frame.
        cell.CIntRect::RectSet(static_cast<int32_t>(left + lw), static_cast<int32_t>(top + lw),
                               static_cast<int32_t>(left + w - 1), static_cast<int32_t>(top + h - 1));
        structCellDraw draw;
        draw.canvas = canvas;
        draw.row = r;
        draw.column = c;
        draw.cell = &cell;
        CellDraw(&draw);
      }
      x = leftward ? x - w : x + w;
    }
    y = up ? y - h : y + h;
  }
  return 1;
}
