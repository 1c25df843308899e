// The view of a balancing measurement type: beside the frame's results list (left 3/10 of the upper
// half) the balancing table of the current measurement (right 7/10): the readings of the initial run,
// the test runs and the check runs per plane, the test mass, the correction mass and the residual mass
// after each run, each as a value and an angle; below them the polar diagrams of the result; the
// comment pane in the bottom eighth. The rules of rows, texts, runs, layout and colours are those of
// balancingrules.h; the windows here only ask them and draw.
//
// The table always shows the series' current measurement: it loads at window creation and again
// whenever the current result moves, and re-reads the current measurement before each drawing. Its
// balancing object is the one the series' kind cache keeps (not owned).
//
// Ownership: the view owns the table as its fourth child (after comment pane, results list and graph).
#pragma once

#include <cstdint>

#include "domain/kinds/balancing.h"
#include "toolkit/tables/tableedit.h"
#include "views/balancing/balancingrules.h"
#include "views/frame/mea.h"

class CUIDiagramBalancing;
class CUIMeaBalancing;

// The series display flags of a balancing view: (flags AND 0xAEFC6019) OR 0x0EFC0000 (the diagram
// toolbar's natural scale and ring zoom, no axis zoom or fit).
constexpr uint32_t kBalancingFlagsKept = 0xAEFC6019u;
constexpr uint32_t kBalancingFlagsSet = 0x0EFC0000u;

class CUIBalancingTable : public CUIWinTableEdit {
 public:
  // 5 columns, 8 rows, 1 fixed row and 1 fixed column, scroll bars; the object null, the result zero.
  CUIBalancingTable(CUIMeaBalancing* ownerView, CWin* parentWin);

  // The series of the measurements pane; null without one.
  CMeasurements* SeriesGet() const;
  // Reads the current measurement into the series (when its index is valid and its record readable)
  // and fetches its balancing object from the series' cache; with an object the title becomes
  // "Measurement no %i." and the object is kept. Otherwise title and object stay as they were. 1
  // loaded; 0 not.
  int32_t DataLoad();

  // 0 without series, with a stale series (flag 0x1), when the current measurement cannot be read or
  // has no balancing object; else the rows for its run count and 1.
  int32_t DrawBegin(CCanvas* canvas, const CIntRect& rectangle) override;
  // The cell's text (BalancingCellText) centred in the cell; the fixed cells black on white on a
  // printer, white on dark green on the screen. 1; 0 without canvas, cell or font.
  int32_t CellDraw(structCellDraw* draw) override;
  // 600 tenths of a millimetre for column 0, 300 for the others, in the unit asked.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // The table is read-only: no cell reacts.
  int32_t CellEditableTest(structHit* hit) override;

  CUIMeaBalancing* view;                      // not owned
  CRVXMeaBalancing* mea = nullptr;            // the series' cache's; not owned
  double result[kBalancingResultCount] = {};  // the last solve
  int32_t position = -1;                      // the current measurement's position at the last load
};

class CUIMeaBalancing : public CUIMea {
 public:
  // The frame with the caption "Balancing"; with a series in the pane also its display flags, the graph
  // (the polar diagrams under the diagram toolbar of those flags) and the table.
  CUIMeaBalancing(const structMeaViewContext& viewContext, CWin* parentWin);

  // The frame's windows; then the results table gets 2 fixed rows and 1 fixed column, the balancing
  // table loads and the comment sections take kBalancingCommentGap as their gap (laid out anew). The
  // base's result.
  int32_t WindowCreate() override;
  // The balancing table, loaded with the current measurement (DataLoad); null without one.
  CUIWinTable* PrintTablePrepare() override;
  // CBalancingLayout with the comment pane's least height of kBalancingCommentLeastLines and the list's
  // of kBalancingResultsLeastRows: comment pane, results list, graph, table. 1 for the four; 0 for
  // another child.
  int32_t ChildPlace(structPlace* place) override;
  // Code 1 (the current result moved): the table loads again and is redrawn, the polar diagrams build
  // their scale again at their next drawing; then the frame's handling. Other codes: 0, nothing done.
  int32_t ResultsSelectionChanged(int32_t code) override;

  CUIBalancingTable* table = nullptr;      // child; null when the pane held no series at construction
  CUIDiagramBalancing* diagram = nullptr;  // the graph's (its only diagram); null as the table
  CBalancingLayout layout;
};
