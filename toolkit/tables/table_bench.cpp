// Benchmark of the table window: one screen of a table of 100 and of 10 000 rows (a header row and a
// caption column, six columns of text), scrolled page by page and drawn again, as the window draws
// on a paint: layout, the scroll ranges, the lines and every visible cell with its colours and text.
// Natively the drawing goes to the recording back end (cleared each screen); in the Windows build to a
// memory bitmap through the drawing layer. Prints the time of one screen for each size and their
// ratio, which stays near 1 when the work does not grow with the number of rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/benchshort.h"
#include "toolkit/tables/table_testutil.h"
#include "toolkit/tables/tablewin.h"

#ifdef _WIN32
#include "toolkit/window/draw.h"
#else
#include "toolkit/window/drawrecord.h"
#endif

namespace {

// A table window drawing its cells as the application's tables do.
class CBenchTable : public CUIWinTable {
 public:
  explicit CBenchTable(int32_t rows) : cells(rows, 6) {
    RowCountSet(rows);
    ColumnCountSet(6);
    CUIColumn::value = 200;
    CUIColumn::unit = eUnitTenthMm;
    headerRows = 1;
    headerColumns = 1;
    StyleSet(eGridRowLines | eGridColumnLines | eGridActive);
    StateSet(eStateHScroll | eStateVScroll);
    CIntRect::RectSet(0, 0, 799, 599);
  }
  // The cells are drawn by a text table of the same shape, as the application's drawers do.
  int32_t CellDraw(structCellDraw* draw) override {
    cells.askingPart = askingPart;
    return cells.CellDraw(draw);
  }
  CTextTable cells;
};

double ScreenMicroseconds(int32_t rows, CCanvas* canvas, int32_t screens, int32_t* cellsPerScreen) {
  CBenchTable table(rows);
  table.WindowDraw(canvas);  // the first layout makes the header grids and the font
  const int32_t page = table.lastRow - table.firstRow + 1;
  // Scroll positions that fill the whole screen, so that both sizes draw the same cells.
  const int32_t positions = table.RowScrollMaxGet(table.headerRows) - page + 2;
  table.cells.cellsDrawn = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < screens; ++i) {
    table.scroll.row =
        static_cast<int32_t>((static_cast<int64_t>(i) * page) % (positions > 0 ? positions : 1));
    table.WindowDraw(canvas);
#ifndef _WIN32
    g_pDrawRecorder->calls.clear();
#endif
  }
  const auto end = std::chrono::steady_clock::now();
  *cellsPerScreen = table.cells.cellsDrawn / screens;
  return std::chrono::duration<double, std::micro>(end - start).count() / screens;
}

}  // namespace

int main(int argc, char** argv) {
  // In the short mode (tests/benchshort.h) two screens.
  const int32_t screens = BenchShortIs() ? 2 : argc > 1 ? std::atoi(argv[1]) : 400;
#ifdef _WIN32
  CUIPicture picture;
  if (picture.PictureCreate(800, 600, &g_PaletteColors[ePaletteWhite]) < 1) {
    std::fprintf(stderr, "no bitmap for the drawing\n");
    return 1;
  }
  CCanvas* canvas = nullptr;
  if (picture.CanvasGet(&canvas) < 1) {
    std::fprintf(stderr, "no canvas for the drawing\n");
    return 1;
  }
  canvas->widthAxis = structAxis{800, 96};
  canvas->heightAxis = structAxis{600, 96};
  const char* backEnd = "memory bitmap";
#else
  CDrawRecorder recorder;
  CDrawRecorderUse use(&recorder);
  CCanvas screen;
  (void)screen.ResourceOpen();
  screen.widthAxis = structAxis{800, 96};
  screen.heightAxis = structAxis{600, 96};
  CCanvas* canvas = &screen;
  const char* backEnd = "recording back end";
#endif
  std::printf("table window, one screen of 800 x 600 drawn after a page scroll (%s, %d screens)\n", backEnd,
              screens);
  std::printf("%10s %14s %16s\n", "rows", "cells/screen", "us/screen");
  double figures[2] = {0, 0};
  const int32_t sizes[2] = {100, 10000};
  for (int32_t k = 0; k < 2; ++k) {
    int32_t cells = 0;
    // One warm-up run, then the measured one.
    ScreenMicroseconds(sizes[k], canvas, screens / 10 + 1, &cells);
    figures[k] = ScreenMicroseconds(sizes[k], canvas, screens, &cells);
    std::printf("%10d %14d %16.1f\n", sizes[k], cells, figures[k]);
  }
  std::printf("ratio 10000 / 100 rows: %.2f\n", figures[0] > 0 ? figures[1] / figures[0] : 0.0);
  return 0;
}
