// The local-maxima window of a spectrum diagram: the (up to) ten highest local maxima of each channel
// of the spectrum shown, with their frequency and amplitude (fftrules.h gives the cells), and a toolbar
// whose one button copies the whole table as text to the clipboard.
//
// The table asks its diagram for the spectrum at every drawing and copy, so that it never holds an
// object the series' kind cache has thrown away.
//
// Ownership: the diagram owns the window (a top-level window); the window owns its table and toolbar
// as children. Results: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "toolkit/controls/toolbar.h"
#include "toolkit/tables/dialogdata.h"
#include "toolkit/window/window.h"

class CUIDiagramFourierTransform;
class CUILocalMaximumTable;
class CUILocalMaximumMenu;

class CUILocalMaximumTable : public CUIDialogData {
 public:
  CUILocalMaximumTable(CUIDiagramFourierTransform* diagram, CWin* parentWin);
  // 3 or 5 columns and 11 rows; 0 without a spectrum; then the base creation.
  int32_t WindowCreate() override;
  int32_t CellDraw(structCellDraw* draw) override;
  // Column 0 10 mm, the others 40 mm; the header row 14 mm, the others 7 mm.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  int32_t CellEditableTest(structHit* hit) override;
  // The table's text on the clipboard (LocalMaximaCopyText): TextToClipboard's result; 0 without a
  // spectrum.
  [[nodiscard]] int32_t CopyToClipboard();

  CUIDiagramFourierTransform* diagram;  // not owned
};

class CUILocalMaximumMenu : public CUIWinToolbar {
 public:
  CUILocalMaximumMenu(CUILocalMaximumTable* table, CWin* parentWin);
  // The bar with its Copy button. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  // Button 0 copies the table. 1 copied; 0 nothing.
  int32_t ActionItemClicked(structActionItem* record) override;

  CUILocalMaximumTable* table;  // not owned (a sibling)
  int32_t lastCopy = 0;         // the last copy's result
};

class CUILocalMaximum : public CUIWin {
 public:
  explicit CUILocalMaximum(CUIDiagramFourierTransform* diagram);
  // "Maximum:%i" with the series' current measurement index + 1 (0 without one).
  void TitleUpdate();
  // The toolbar at the top, the table below it.
  int32_t ChildPlace(structPlace* place) override;
  int32_t ContentSizeGet(structContentSize* size) override;
  int32_t WindowDraw(CCanvas* canvas) override;

  CUIDiagramFourierTransform* diagram;  // not owned
  CUILocalMaximumTable* table;          // child
  CUILocalMaximumMenu* menu;            // child
};
