// The line panes of a spectrum diagram: the alarm/warning pane (CUIFFTAlarmWarning) shows the alarm
// factor, the warning factor and the band width of the alarm/warning lines with one row per line; the
// mask pane (CUIFFTMask) shows the mask band width with one row per mask line. The toolbar's
// properties commands show and hide them; its add-or-remove commands change the lists, which the panes
// show at their next drawing. The row texts are FftPaneRowText's (fftview.h).
//
// Ownership: the diagram owns its panes (top-level windows); the panes never own the lists (the view's)
// nor the diagram. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/dialogdata.h"

class CUIDiagramFourierTransform;

// The table of a pane.
class CUIFFTLinesTable : public CUIDialogData {
 public:
  CUIFFTLinesTable(CUIDiagramFourierTransform* diagram, bool mask, CWin* parentWin);
  // Two columns (18 mm and 60 mm), the rows of the lists; then the base creation. 0 without lists.
  int32_t WindowCreate() override;
  // Column 0: the row's caption ("Alarm", "Warning", "Band" or the mask's "Mask", then the line's
  // number); column 1: the row's text.
  int32_t CellDraw(structCellDraw* draw) override;
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  int32_t CellEditableTest(structHit* hit) override;
  // The row count from the lists.
  void RowsCount();

  CUIDiagramFourierTransform* diagram;  // not owned
  bool mask;
};

// A pane: a top-level window holding its table.
class CUIFFTLinesPane : public CUIWin {
 public:
  CUIFFTLinesPane(CUIDiagramFourierTransform* diagram, bool mask);
  // Recounts the table's rows, then shows the pane.
  int32_t WindowShow() override;
  // The table over the whole client area.
  int32_t ChildPlace(structPlace* place) override;
  // Shows a hidden pane, hides a shown one (made on the first call). 1 shown, 0 hidden, -1 not made.
  int32_t Toggle();
  int32_t RowCountGet() const { return table ? table->RowCountGet() : 0; }

  CUIFFTLinesTable* table;  // child
  bool shown = false;
};

class CUIFFTAlarmWarning : public CUIFFTLinesPane {
 public:
  explicit CUIFFTAlarmWarning(CUIDiagramFourierTransform* diagram) : CUIFFTLinesPane(diagram, false) {}
};

class CUIFFTMask : public CUIFFTLinesPane {
 public:
  explicit CUIFFTMask(CUIDiagramFourierTransform* diagram) : CUIFFTLinesPane(diagram, true) {}
};
