// The table window: drawing over the client area with the scroll bars, scroll events, and the mouse:
// the highlight that follows it, presses, releases and clicks.
#include "toolkit/tables/tablewin.h"

#include "foundation/base/bytes.h"
#include "foundation/os/monitor.h"

namespace {

// The three press codes. ActionCellButton relies on each release code being the matching press
// code plus one, so a change to the numbering of the mouse events must keep the pairs adjacent.
bool IsPress(int32_t event) {
  return event == eMouseLeftDown || event == eMouseMiddleDown || event == eMouseRightDown;
}

bool IsRelease(int32_t event) {
  return event == eMouseLeftUp || event == eMouseMiddleUp || event == eMouseRightUp;
}

bool SameRect(const CIntRect& a, const CIntRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// The three hit records point at rectangles held in this object, so a cell copied into hoverCell,
// pressedCell or clickedCell has a place for its rectangle. A pressed row of -1 means that no
// press is waiting for its release.
CUIWinTable::CUIWinTable(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindTable);
  StateSet(eStateChild);
  hoverCell.cell = &hoverRect;
  pressedCell.cell = &pressedRect;
  pressedCell.row = -1;
  clickedCell.cell = &clickedRect;
}

// The client area moved to the origin, with inclusive edges: a client 300 pixels wide gives left 0
// and right 299.
CIntRect CUIWinTable::TableAreaGet() {
  CIntRect client;
  ClientRectGet(client);
  return CIntRect(0, 0, client.Width() - 1, client.Height() - 1);
}

// Lays out and draws when the canvas can be drawn on, then passes the scroll ranges and the
// current position to the scroll bars. The bars come last because their ranges are computed from
// the grid rectangle and the sizes that the layout works with.
int32_t CUIWinTable::WindowDraw(CCanvas* canvas) {
  const CIntRect area = TableAreaGet();
  GridRectSet(area);
  const structGridMetrics metrics = GridMetricsOf(canvas);
  if (canvas && DrawBegin(canvas, area)) {
    CUITable::Layout(area, metrics);
    TableDraw(canvas);
    DrawEnd(canvas, area);
  }
  if (StateAny(eStateHScroll | eStateVScroll | eStatePlaced)) {
    // The scroll positions count behind the header sections the body keeps in place.
    const bool single = StyleHas(eGridSingle) != 0;
    const int32_t fixedColumns = single ? 0 : headerColumns;
    const int32_t fixedRows = single ? 0 : headerRows;
    const CIntRect& body = GridRectGet();
    const int32_t hNeeded = ColumnsExceed(fixedColumns, body.Width(), metrics.width);
    const int32_t vNeeded = RowsExceed(fixedRows, body.Height(), metrics.height);
    // A direction in which the content fits gets the range 0 to 0.
    ScrollRangeSet(0, hNeeded ? ColumnScrollMaxGet(fixedColumns) : 0, 0,
                   vNeeded ? RowScrollMaxGet(fixedRows) : 0, hNeeded, vNeeded, scroll.column, scroll.row);
  }
  return 1;
}

int32_t CUIWinTable::ActionNotify(structAction* record) {
  if (!record) return 0;
  if (record->code == eActionScroll) {
    // Both branches end up reading the member action, because ActionScroll falls back to it on
    // null. The scroll fields have to be in that member before the notification arrives.
    ActionScroll(record == &action ? &action : nullptr);
    return 1;
  }
  return CUIWin::ActionNotify(record);
}

// Measures the whole table in pixels against the monitor's size and resolution instead of the
// client area, so the result does not depend on the window's present size. The totals are
// saturated to 32 bits. A horizontal bar adds to the height, a vertical one to the width. Without
// a monitor the size is left untouched.
int32_t CUIWinTable::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  const structMonitor* monitor = MonitorGet();
  if (!monitor) return 0;
  structGridMetrics metrics;
  metrics.width = structAxis{monitor->monitorRect.Width(), monitor->resolutionX};
  metrics.height = structAxis{monitor->monitorRect.Height(), monitor->resolutionY};
  size->width = Saturate32(ColumnTotalGet(eUnitPixel, metrics.width));
  size->height = Saturate32(RowTotalGet(eUnitPixel, metrics.height));
  if (StateHas(eStateHScroll)) size->height += monitor->system.hScrollBarHeight;
  if (StateHas(eStateVScroll)) size->width += monitor->system.vScrollBarWidth;
  return 1;
}

void CUIWinTable::ActionScroll(structActionScroll* record) {
  const structActionScroll& r = record ? *record : action;
  switch (r.scrollEvent) {
    case eScrollLineLeft:
      ScrollStep(0, -1);
      break;
    case eScrollLineRight:
      ScrollStep(0, 1);
      break;
    case eScrollPageLeft:
      ScrollStep(0, -r.hPage);
      break;
    case eScrollPageRight:
      ScrollStep(0, r.hPage);
      break;
    case eScrollLineUp:
      ScrollStep(-1, 0);
      break;
    case eScrollLineDown:
      ScrollStep(1, 0);
      break;
    case eScrollPageUp:
      ScrollRowPages(-r.vPage);
      break;
    case eScrollPageDown:
      ScrollRowPages(r.vPage);
      break;
    case eScrollTrackH:
      // The range of the bar starts behind the header columns: its position is the scroll itself.
      scroll.column = r.hPos;
      break;
    case eScrollTrackV:
      scroll.row = r.vPos;
      break;
    // Codes 14 to 17 jump to the ends of the ranges: 14 and 15 to the least column and row, 16 and
    // 17 to the greatest.
    case 14:
      scroll.column = r.hMin;
      break;
    case 15:
      scroll.row = r.vMin;
      break;
    case 16:
      scroll.column = r.hMax;
      break;
    case 17:
      scroll.row = r.vMax;
      break;
    default:
      // An unknown event leaves before the redraw; a handled one asks for it even when the
      // position stayed the same.
      return;
  }
  RectInvalidate(nullptr, 0);
}

void CUIWinTable::MouseProcess() {
  if (!g_pMouseEventCurrent) return;
  // A copy, so the rest of the method does not depend on the global event while handlers run.
  const CCommMouse::structMouseEvent event = *g_pMouseEventCurrent;
  CCanvasScreen* canvas = CanvasGet();
  const int32_t opened = canvas->ResourceOpen();
  switch (event.code) {
    case eMouseLeft:
      if (StyleHas(eGridActive)) HighlightRemove(canvas);
      break;
    case eMouseLeftDown:
    case eMouseLeftUp:
    case eMouseMiddleDown:
    case eMouseMiddleUp:
    case eMouseRightDown:
    case eMouseRightUp: {
      // The highlight goes before the click is handled, since a handler may change what is drawn
      // in the cell and a later inversion would no longer restore it.
      HighlightRemove(canvas);
      CUIRectangle cell;
      structHit hit;
      hit.cell = &cell;
      if (CellFromPoint(event.x, event.y, GridMetricsOf(canvas), &hit) > 0) {
        ActionCellButton(event.code, &hit);
      } else {
        pressedCell.row = -1;  // a press on a cell and a release off it make no click
      }
      break;
    }
    case eMouseMove:
      if (StyleHas(eGridActive)) HighlightFollow(canvas, event.x, event.y);
      break;
    default:
      break;
  }
  // Closes the canvas resource just when this call opened it, leaving a caller's open resource
  // alone.
  if (opened > 0) canvas->ResourceClose();
}

void CUIWinTable::HighlightFollow(CCanvas* canvas, int32_t x, int32_t y) {
  CUIRectangle cell;
  structHit hit;
  hit.cell = &cell;
  if (CellFromPoint(x, y, GridMetricsOf(canvas), &hit) < 1) {
    HighlightRemove(canvas);
    return;
  }
  // Moves inside the highlighted cell end here; without this the highlight would be removed and
  // drawn again on each move.
  if (!hoverRect.IsEmpty() && SameRect(cell, hoverRect)) return;
  HighlightRemove(canvas);
  // A refused cell leaves hoverRect empty, so the next move over it runs the test again.
  if (CellEditableTest(&hit) < 1) return;
  HitCopy(hit, &hoverCell);
  if (ActionCellMouse(0, canvas, &hoverCell) == 0) CellSelect(canvas, &hoverRect);
}

int32_t CUIWinTable::PaintMarkGet(CIntRect* rect) {
  if (hoverRect.IsEmpty()) return 0;
  *rect = hoverRect;
  return 1;
}

void CUIWinTable::PaintMarkRemove(CCanvas* canvas) {
  HighlightRemove(canvas);
}

// Inverting the same rectangle a second time restores the pixels. An override of ActionCellMouse
// must therefore answer alike for 0 (enter) and 1 (leave), or one inversion stays without its
// counterpart.
int32_t CUIWinTable::HighlightRemove(CCanvas* canvas) {
  if (hoverRect.IsEmpty()) return 0;
  if (ActionCellMouse(1, canvas, &hoverCell) == 0) CellSelect(canvas, &hoverRect);
  // Marks the rectangle empty through its inclusive edges: left 61 gets right 60, a width of 0.
  hoverRect.right = hoverRect.left - 1;
  hoverRect.bottom = hoverRect.top - 1;
  return 1;
}

int32_t CUIWinTable::CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* cellColors,
                                   CCanvas* canvas) {
  if (CUITable::CellColorsGet(part, row, column, cellColors, canvas) < 1) return 0;
  if (part != eTablePartBody) return 1;
  // The hit carries part, row and column but no cell rectangle, so an override of CellEditableTest
  // must not depend on one. The test runs for each body cell whose colors are asked for, and in
  // CUIWinTableEdit it can send a question to the parent window.
  structHit hit;
  hit.row = row;
  hit.column = column;
  hit.part = eTablePartBody;
  if (CellEditableTest(&hit) > 0) {
    cellColors->background = StateHas(eStateEnabled) ? ePaletteWhite : ePaletteLightGrey;
  }
  return 1;
}

// The answer 0 leaves the highlight to CellSelect; an override that draws its own returns
// something else.
int32_t CUIWinTable::ActionCellMouse(int32_t, CCanvas*, structHit*) {
  return 0;
}

int32_t CUIWinTable::CellSelect(CCanvas* canvas, CUIRectangle* rectangle) {
  return rectangle ? rectangle->AreaInvert(canvas) : 0;
}

int32_t CUIWinTable::CellEditableTest(structHit* hit) {
  if (!hit) return 0;
  CUIGridTable* grid = PartGridGet(hit->part);
  return grid && grid->StyleHas(eGridActive) ? 1 : 0;
}

// Pairs a press with the next release. A click needs the same button, part, row and column: a
// press with code 1 on cell (1, 2) is completed by code 2 on (1, 2), while a release on (1, 1)
// makes none.
int32_t CUIWinTable::ActionCellButton(int32_t event, structHit* hit) {
  if (!hit) return 0;
  if (IsPress(event)) {
    HitCopy(*hit, &pressedCell);
    pressedEvent = event;
    return 0;
  }
  const bool click = IsRelease(event) && pressedCell.row >= 0 && event == pressedEvent + 1 &&
                     pressedCell.part == hit->part && pressedCell.row == hit->row &&
                     pressedCell.column == hit->column;
  // Cleared before the handler runs and also when no click came of it, so one press yields at most
  // one click.
  pressedCell.row = -1;
  if (!click) return 0;
  HitCopy(*hit, &clickedCell);
  return ActionCellClicked(event, hit);
}

int32_t CUIWinTable::ActionCellClicked(int32_t, structHit*) {
  return 0;
}
