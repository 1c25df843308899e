/*
 * Fills and draws the table of a balancing measurement and arranges it with the comment pane, the
 * results list and the polar diagrams. The view and its table work on one shared series: its
 * current measurement is read into the series first, then the kind cache is asked for the
 * balancing object that belongs to it. DataLoad does this for the title when the window is
 * created, printed or the current result moves, and DrawBegin repeats it for the rows and results
 * before cells are drawn. A move of the current result reaches the table and the diagram before
 * the frame handles it.
 */
#include "views/balancing/balancing.h"

#include <new>

#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/measurements/measurements.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/window/canvas.h"
#include "views/balancing/balancingdiagram.h"
#include "views/diagram/meadiagrammenu.h"

namespace {

constexpr int32_t kCellFontTenthsMm = 37;
constexpr int32_t kTextFlagsCentre = 0x1F;
constexpr uint32_t kSeriesStale = 0x1;
constexpr int32_t kResultsFixedRows = 2;
constexpr int32_t kResultsFixedColumns = 1;

// The balancing object the series' cache keeps for its current measurement; null when there is none.
CRVXMeaBalancing* BalancingOf(CMeasurements& series) {
  // A missing cache, a cache without an object and an object of another kind all end as null,
  // since dynamic_cast passes null through.
  CRVXMea* kind = series.kindCache ? series.kindCache->MeaGet(&series.mea, series.type.typeCode) : nullptr;
  return dynamic_cast<CRVXMeaBalancing*>(kind);
}

}  // namespace

// --- The table ---

CUIBalancingTable::CUIBalancingTable(CUIMeaBalancing* ownerView, CWin* parentWin)
    : CUIWinTableEdit(parentWin), view(ownerView) {
  ColumnCountSet(kBalancingColumnCount);
  RowCountSet(BalancingRowCount(1));
  headerRows = 1;
  headerColumns = 1;
  StateSet(eStateHScroll | eStateVScroll | eStateClientEdge);
}

CMeasurements* CUIBalancingTable::SeriesGet() const {
  return view ? view->SeriesGet() : nullptr;
}

int32_t CUIBalancingTable::DataLoad() {
  CMeasurements* s = SeriesGet();
  if (!s) return 0;
  const int32_t current = s->CurrentIndexGet();
  // The read must come before BalancingOf, which hands the cache the series' own mea record.
  if (current < 0 || s->CurrentMeaRead() < 1) return 0;
  CRVXMeaBalancing* found = BalancingOf(*s);
  if (!found) return 0;
  CStr title;
  BalancingTitleText(title, current);
  TitleSet(title.text);
  mea = found;
  position = current;
  return 1;
}

int32_t CUIBalancingTable::DrawBegin(CCanvas*, const CIntRect&) {
  CMeasurements* s = SeriesGet();
  if (!s || (s->flags & kSeriesStale)) return 0;
  if (s->CurrentMeaRead() < 1) return 0;
  // Unlike DataLoad, this overwrites mea even with null, so a failed lookup drops the earlier
  // object.
  mea = BalancingOf(*s);
  if (!mea) return 0;
  position = s->CurrentIndexGet();
  // The constructor's row count was for one run; the real count is known only now, for example 25
  // rows for nine runs.
  RowCountSet(BalancingRowCount(BalancingRunCountGet(mea)));
  BalancingRunSelect(mea, 0, result);
  return 1;
}

int32_t CUIBalancingTable::CellDraw(structCellDraw* draw) {
  if (!draw || !draw->canvas || !draw->cell) return 0;
  CCanvas* canvas = draw->canvas;
  CUIFont* font = CellFontGet(canvas, kCellFontTenthsMm);
  if (!font) return 0;
  // Relies on DrawBegin having returned 1, as mea is not tested here.
  const structBalancingRow row = BalancingRowGet(draw->row, BalancingRunCountGet(mea));
  structBalancingColours colours;
  // The table's own pair, asked with the row kind as the row.
  if (structCellColors* own = CellDataGet(askingPart, row.kind, draw->column, canvas)) {
    colours.text = own->text;
    colours.background = own->background;
  }
  // With one header row and one header column, cell (0, 2) is fixed and cell (2, 2) is not.
  const int32_t fixed = draw->row < headerRows || draw->column < headerColumns ? 1 : 0;
  colours = BalancingCellColours(colours, fixed, canvas->deviceKind == eCanvasPrinter ? 1 : 0);
  // ePaletteCount stands for no colour: the ground stays unfilled, and likewise the canvas keeps
  // its foreground below.
  if (colours.background != ePaletteCount)
    draw->cell->AreaFill(canvas, PaletteColorPtrGet(colours.background));
  if (colours.text != ePaletteCount) PaletteColorGet(colours.text, canvas->foreground);
  CStr text;
  BalancingCellText(text, mea, draw->row, draw->column, position, result);
  if (text.text && *text.text) font->TextDraw(canvas, *draw->cell, kTextFlagsCentre, text.text, -1, nullptr);
  return 1;
}

int32_t CUIBalancingTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return BalancingColumnSizeGet(column, u, axis.size, axis.dpi);
}

int32_t CUIBalancingTable::CellEditableTest(structHit*) {
  return 0;
}

// --- The view ---

CUIMeaBalancing::CUIMeaBalancing(const structMeaViewContext& viewContext, CWin* parentWin)
    : CUIMea(viewContext, parentWin) {
  CaptionSet(AppText(eTextMeaTypeBalancing));
  CMeasurements* s = SeriesGet();
  // Without a series the diagram and table stay null, which is why the later methods test them.
  if (!s) return;
  // Must precede the toolbar, which is built from these flags. Flags of 0x3 become 0x0EFC0001: bit
  // 0 is kept, bit 1 cleared.
  s->flags = (s->flags & kBalancingFlagsKept) | kBalancingFlagsSet;
  CRVXMain* root = MeaRootOf(this);
  diagram = new (std::nothrow) CUIDiagramBalancing(root, s, nullptr);
  CUIWin* diagrams[1] = {diagram};
  CUIWin* toolbars[1] = {new (std::nothrow) CUIMeaDiagramMenu(s->flags, nullptr, root)};
  CUIMeaResultsGraph::structContent content;
  MeaGraphDefaultsSet(content);
  content.toolbars = toolbars;
  content.toolbarCount = 1;
  content.diagrams = diagrams;
  content.diagramCount = 1;
  content.columns = 1;
  GraphMake(content);
  table = new (std::nothrow) CUIBalancingTable(this, this);
}

CUIWinTable* CUIMeaBalancing::PrintTablePrepare() {
  if (table) table->DataLoad();
  return table;
}

int32_t CUIMeaBalancing::WindowCreate() {
  const int32_t r = CUIMea::WindowCreate();
  if (results && results->table) {
    results->table->headerRows = kResultsFixedRows;
    results->table->headerColumns = kResultsFixedColumns;
  }
  if (table) table->DataLoad();
  // The comment fields and their buttons a narrow gap apart: one line of each field stays in view
  // beside the data transfer pane, above a list with a measurement row and diagrams that draw.
  if (comment) {
    for (CUITextViewDialog* section : comment->sections) {
      if (section) section->gap = kBalancingCommentGap;
    }
    ChildListLayout();
  }
  return r;
}

int32_t CUIMeaBalancing::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  CIntRect remaining = place->parentInner;
  layout.commentLeast = comment ? comment->LeastHeightGet(kBalancingCommentLeastLines) : 0;
  layout.resultsLeast = results ? results->LeastHeightGet(kBalancingResultsLeastRows) : 0;
  // The order is the index the layout expects, so it must not change.
  CUIWin* children[4] = {comment, results, graph.get(), table};
  for (int32_t i = 0; i < 4; ++i) {
    CIntRect box;
    // Each request walks from the first child and carries remaining along, even past a null child,
    // so a later box is computed after those ahead of it.
    layout.ChildPlace(i, remaining, box, table ? 1 : 0);
    if (children[i] && place->child == children[i]) {
      place->proposed = box;
      return 1;
    }
  }
  return 0;
}

int32_t CUIMeaBalancing::ResultsSelectionChanged(int32_t code) {
  if (code != eResultsCurrentMoved) return 0;
  if (table) {
    // Invalidating alone would not do: DrawBegin reads the measurement again but never sets the
    // title.
    table->DataLoad();
    table->RectInvalidate(nullptr, 0);
  }
  if (diagram) diagram->ScaleRebuild();
  return CUIMea::ResultsSelectionChanged(code);
}
