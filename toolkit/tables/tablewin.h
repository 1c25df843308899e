// The table window: a window that shows a table (table.h) over its client area, with scroll bars when
// the table does not fit, and turns mouse actions into cell events.
//
// The cell under the mouse is highlighted (by inverting it) when its grid allows it (style 0x200000,
// an active grid); a press and a release of the same button on the same cell make one click; derived
// windows hook into every step through the virtual operations below. It is the base of the editable
// table (tableedit.h), of the dialogs' property tables and of the measurement views' result tables.
//
// The window's own state flags are those of CUIWin (StateHas); the table's grid style is a second
// word (StyleHas). Platform-free: the native events arrive through the window layer, which also takes
// the highlight away (PaintMarkRemove) on the paint canvas before a table window draws. One thread.
#pragma once

#include <cstdint>

#include "toolkit/tables/table.h"
#include "toolkit/window/window.h"

class CUIWinTable : public CUIWin, public CUITable {
 public:
  // Kind 15, a child window in its parent's client area (0x20000000); no highlight, no pressed or
  // clicked cell.
  explicit CUIWinTable(CWin* parent = nullptr);
  ~CUIWinTable() override = default;

  // --- Window operations ---
  // Lays the table out over the client area (at the origin), draws it between DrawBegin and
  // DrawEnd, and, for a window with scroll bars or once placed, shows what scrolling needs: a range
  // of 0..the largest scroll position of the body's columns (rows) when they do not fit, 0..0
  // otherwise, at the table's scroll position. 1.
  int32_t WindowDraw(CCanvas* canvas) override;
  // A scroll record (eActionScroll) goes to ActionScroll; every other record to the parent window.
  int32_t ActionNotify(structAction* record) override;
  // The size of the whole table (all columns and rows, the closing line of a framed table included)
  // plus the scroll bars the window has, on the metrics of the monitor that holds it. 1; 0 without a
  // size record or monitor.
  int32_t ContentSizeGet(structContentSize* size) override;
  // Scroll events of the record (null: the window's own), enumScrollEvent: eScrollLineLeft/Right a
  // column back/on, eScrollPageLeft/Right the record's horizontal page back/on, eScrollLineUp/Down a
  // row, eScrollPageUp/Down the record's vertical page in pages, eScrollTrackH/V the thumb's position
  // (the scroll position itself: the range starts behind the headers), 14/16 and 15/17 the minimum and
  // maximum; the window is redrawn after each of these. Other events do nothing.
  void ActionScroll(structActionScroll* scroll) override;
  // Mouse events on the window's canvas (opened for the event): the mouse leaving the window and every
  // button event remove the highlight; presses and releases go to ActionCellButton with the cell hit;
  // a move lets the highlight follow the mouse when the table is active; double clicks do nothing.
  void MouseProcess() override;
  // The highlighted cell's rectangle (hoverRect), 1; 0 when no cell is highlighted.
  int32_t PaintMarkGet(CIntRect* rect) override;
  // HighlightRemove: the paint inverts the highlight back before the table draws.
  void PaintMarkRemove(CCanvas* canvas) override;

  // --- Table operations ---
  // Header cells as the table's; body cells {0 black, 16} on the screen and {0 black, 1 white} on
  // paper; an active body cell (CellEditableTest) on white while the window is enabled, on light grey
  // while it is disabled.
  int32_t CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                        CCanvas* canvas) override;

  // --- Operations of table windows ---
  // The mouse entered (code 0) or left (1) an active cell. Non-zero: handled (no highlight drawn or
  // removed here). The base: 0.
  virtual int32_t ActionCellMouse(int32_t code, CCanvas* canvas, structHit* hit);
  // Shows or removes the highlight of a cell: the base inverts the rectangle. The drawing's result.
  virtual int32_t CellSelect(CCanvas* canvas, CUIRectangle* rectangle);
  // 1 when the hit's part grid is active (0x200000); 0 for a null hit or a part without grid.
  virtual int32_t CellEditableTest(structHit* hit);
  // A press (1, 4, 7) remembers the cell; the release of the same button (2, 5, 8) on the same part,
  // row and column makes a click (the clicked cell, ActionCellClicked); after any other event no cell
  // is pressed. The result of ActionCellClicked for a click, else 0.
  virtual int32_t ActionCellButton(int32_t event, structHit* hit);
  // A cell was clicked with the release's event code. The base does nothing (0).
  virtual int32_t ActionCellClicked(int32_t event, structHit* hit);

  // Removes the highlight: the leave notice (ActionCellMouse 1) for a highlighted cell, the
  // inversion back unless that was handled, then no cell is highlighted. 1 when a highlight was
  // there, 0 otherwise.
  int32_t HighlightRemove(CCanvas* canvas);
  // The client area as the table is laid out in: {0, 0, width - 1, height - 1}.
  CIntRect TableAreaGet();

  CUIRectangle hoverRect;  // inner rectangle of the highlighted cell; empty when none
  structHit hoverCell;
  CUIRectangle pressedRect, clickedRect;
  structHit pressedCell;  // row -1: no cell is pressed
  structHit clickedCell;
  int32_t pressedEvent = 0;  // the press that made the pressed cell

 private:
  // The highlight follows a move to (x, y).
  void HighlightFollow(CCanvas* canvas, int32_t x, int32_t y);
};
