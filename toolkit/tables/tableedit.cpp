// The editable table window: opening editors over cells, ending the edit, the keyboard walks and the
// cell-edit protocol with the parent window.
#include "toolkit/tables/tableedit.h"

CUIWinTableEdit::CUIWinTableEdit(CWin* parentWin) : CUIWinTable(parentWin) {
  KindPush(eKindTableEdit);
  CUIWin::dataFlags.high |= kTableEditReadBit;
}

CUIWinTableEdit::~CUIWinTableEdit() {
  CUIWin* editor = EditorGet();
  edit.editor = nullptr;
  EditorRelease(editor);
}

CUIWin* CUIWinTableEdit::EditorGet() {
  // An editor that belongs to another owner may be gone; a live one is still this table's child.
  if (edit.editor && (!WindowIsLive(edit.editor) || edit.editor->parent != static_cast<CWin*>(this))) {
    edit.editor = nullptr;
  }
  return edit.editor;
}

int32_t CUIWinTableEdit::EditorOpen() {
  CUIWin* editor = EditorGet();
  return editor && editor->StateHas(eStateCreated) ? 1 : 0;
}

void CUIWinTableEdit::EditorRelease(CUIWin* editor) {
  if (editor && !editor->ownerAlive && WindowIsLive(editor)) delete editor;
}

void CUIWinTableEdit::ClientRedraw(const CIntRect& area) {
  if (area.IsEmpty()) return;
  CIntRect client;
  ClientRectGet(client);
  CIntRect screen(&area);
  screen.Offset(client.left, client.top);
  RectInvalidate(&screen, 0);
}

int32_t CUIWinTableEdit::ParentAsk(int32_t code, structEditor* request) {
  CUIWin* up = ParentWindowGet();
  if (!up) return 0;
  structEditAction record;
  record.source = this;
  record.code = code;
  record.request = request;
  return up->ActionNotify(&record);
}

int32_t CUIWinTableEdit::WindowCreate() {
  for (CWin* child = ChildFirstGet(); child; child = child->next) {
    if (child->IsUIWin()) {
      static_cast<CUIWin*>(child)->StateSet(eStateChild | eStateNotCreatedWithParent |
                                            eStateNotShownWithParent);
    }
  }
  return CUIWin::WindowCreate();
}

int32_t CUIWinTableEdit::WindowDestroy() {
  EditorClose();
  return CUIWin::WindowDestroy();
}

int32_t CUIWinTableEdit::WindowPlace(CIntRect* proposed) {
  const int32_t oldLeft = left, oldTop = top;
  const int32_t r = CUIWin::WindowPlace(proposed);
  CUIWin* editor = EditorGet();
  if (proposed && editor && editor->StateHas(eStateCreated | eStateVisible)) {
    // The native editor moves with its parent; its box follows.
    editor->Offset(proposed->left - oldLeft, proposed->top - oldTop);
  }
  return r;
}

void CUIWinTableEdit::ActionScroll(structActionScroll* record) {
  const structGridScroll before = scroll;
  CUIWinTable::ActionScroll(record);
  if (scroll.row != before.row || scroll.column != before.column) CellEditEnd(1, 1);
}

int32_t CUIWinTableEdit::ActionNotify(structAction* record) {
  if (!record) return 0;
  if (record->code == eActionEditEnd || record->code == eActionEditCancel) {
    CUIWin* editor = EditorGet();
    if (!editor || record->source != static_cast<CWin*>(editor)) return 0;
    CellEditEnd(1, record->code == eActionEditEnd ? 1 : 0);
    return 1;
  }
  return CUIWinTable::ActionNotify(record);
}

int32_t CUIWinTableEdit::CellEditableTest(structHit* hit) {
  if (!hit) return 0;
  CUIGridTable* grid = PartGridGet(hit->part);
  if (!grid || !grid->StyleHas(eGridActive)) return 0;
  if (EditorOpen() && hit->part == edit.part && hit->row == edit.row && hit->column == edit.column) return 0;
  structEditAction record;
  record.source = this;
  record.code = eActionCellEditable;
  record.hit = hit;
  record.answer = 1;
  CUIWin::ActionNotify(&record);
  return record.answer;
}

int32_t CUIWinTableEdit::ActionCellClicked(int32_t event, structHit* hit) {
  if (event != eMouseLeftUp || !hit) return 0;
  const CIntRect* cell = hit->cell && !hit->cell->IsNull() ? hit->cell : nullptr;
  const int32_t r = CellEditBegin(hit->part, hit->row, hit->column, cell);
  cursor.row = hit->row;
  cursor.column = hit->column;
  cursor.flags |= eCursorRow | eCursorColumn;
  cursor.part = hit->part;
  return r;
}

int32_t CUIWinTableEdit::CellEditorCreate(structEditor* state, structEditor* request) {
  if (!request) return 0;
  request->editor = nullptr;
  structEditAction record;
  record.source = this;
  record.code = eActionCellEditorCreate;
  record.state = state;
  record.request = request;
  CUIWin::ActionNotify(&record);
  return request->editor ? 1 : 0;
}

int32_t CUIWinTableEdit::CellEditorFill(structEditor* request) {
  return ParentAsk(eActionCellEditorFill, request);
}

int32_t CUIWinTableEdit::CellEditorShown(structEditor* request) {
  return ParentAsk(eActionCellEditorShown, request);
}

int32_t CUIWinTableEdit::CellEditorRead(structEditor* request) {
  return ParentAsk(eActionCellEditorRead, request);
}

int32_t CUIWinTableEdit::CellEditBegin(int32_t part, int32_t row, int32_t column, const CIntRect* cell) {
  return EditOpen(part, row, column, cell, true);
}

int32_t CUIWinTableEdit::EditOpen(int32_t part, int32_t row, int32_t column, const CIntRect* cell,
                                  bool readBack) {
  if (row < 0 || row >= RowCountGet() || column < 0 || column >= ColumnCountGet()) return 0;
  // The cell being edited is not opened again (nor read back for it).
  if (EditorOpen() && part == edit.part && row == edit.row && column == edit.column) return 0;
  if (readBack && EditorOpen()) CellEditEnd(0, 1);
  structHit hit;
  hit.row = row;
  hit.column = column;
  hit.part = part;
  if (CellEditableTest(&hit) < 1) return 0;

  structEditor request;
  request.row = row;
  request.column = column;
  request.part = part;
  if (cell) {
    request.cell.RectSet(cell);
  } else {
    CCanvasScreen* canvas = CanvasGet();
    const int32_t opened = canvas->ResourceOpen();
    if (opened < 1) return 0;
    const int32_t visible = CUITable::CellRectGet(row, column, part, GridMetricsOf(canvas), &request.cell);
    canvas->ResourceClose();
    if (visible < 1) return 0;
  }
  if (CellEditorCreate(&edit, &request) < 1 || !request.editor) return 0;
  CUIWin* editor = request.editor;
  CUIWin* current = EditorGet();
  if (current && current != editor) {
    if (current->StateHas(eStateCreated)) EditorClose();
    edit.editor = nullptr;
    EditorRelease(current);
  }
  // Every editor is a child of the table: its native window lies over the table's client area. One
  // made elsewhere as a window of its own is made again as the table's child.
  if (editor->parent != static_cast<CWin*>(this)) ChildAdd(editor);
  if (!editor->StateHas(eStateChild) && editor->StateHas(eStateCreated)) editor->WindowDestroy();

  CIntRect client;
  ClientRectGet(client);
  editor->CIntRect::RectSet(&request.cell);
  editor->Offset(client.left, client.top);
  editor->minWidth = request.cell.Width();
  editor->minHeight = request.cell.Height();
  editor->StateSet(eStateChild | eStateNotCreatedWithParent | eStateNotShownWithParent);
  const int32_t created = editor->WindowCreate();
  edit = request;
  if (created < 1) return 0;
  if (cellFont) editor->FontSet(cellFont);
  CellEditorFill(&request);
  CUIWin::dataFlags.high |= kTableEditReadBit;
  editor->WindowShow();
  editor->WindowActivate();
  CellEditorShown(&request);
  edit = request;
  // A new editor ends the wait for the copy of the key-up that ended the last edit: an editor that
  // takes the key-downs itself and goes with that key-up never posts the copy, and the key that ends
  // this edit is no copy.
  m_copyCode = eKeyCount;
  return 1;
}

void CUIWinTableEdit::EditorClose() {
  if (!EditorOpen()) return;
  CUIWin::dataFlags.high &= ~kTableEditReadBit;
  edit.redraw.RectSet(&edit.cell);
  edit.editor->WindowDestroy();
  ClientRedraw(edit.redraw);
}

int32_t CUIWinTableEdit::CellEditEnd(int32_t destroy, int32_t read) {
  CUIWin* editor = EditorGet();
  if (!editor) return eEditNoEditor;
  if (!editor->StateHas(eStateCreated)) return eEditNotCreated;
  edit.redraw.RectSet(&edit.cell);
  if (read && (CUIWin::dataFlags.high & kTableEditReadBit)) CellEditorRead(&edit);
  // The reader may have ended the edit itself.
  editor = EditorGet();
  if (destroy && editor && editor->StateHas(eStateCreated)) {
    CUIWin::dataFlags.high &= ~kTableEditReadBit;
    editor->WindowDestroy();
  }
  ClientRedraw(edit.redraw);
  return eEditEnded;
}

int32_t CUIWinTableEdit::CellMove(int32_t rowStep, int32_t columnStep) {
  if (rowStep == 0 && columnStep == 0) return 0;
  CUIGridTable* grid = PartGridGet(cursor.part);
  if (!grid) return 0;
  const int32_t r0 = grid->firstRow, r1 = grid->lastRow;
  const int32_t c0 = grid->firstColumn, c1 = grid->lastColumn;
  if (r1 < r0 || c1 < c0 || r0 < 0 || c0 < 0) return 0;
  const int32_t rows = r1 - r0 + 1, columns = c1 - c0 + 1;
  const bool both = rowStep != 0 && columnStep != 0;
  int32_t tries = both ? rows * columns : rowStep != 0 ? rows : columns;
  int32_t row = cursor.row, column = cursor.column;
  // A cursor never set, or one that scrolled out of sight, starts at the first visible cell.
  bool step = (cursor.flags & eCursorColumn) && row >= r0 && row <= r1 && column >= c0 && column <= c1;
  if (!step) {
    row = r0;
    column = c0;
  }
  if (EditorOpen()) CellEditEnd(0, 1);
  const int32_t dr = rowStep > 0 ? 1 : rowStep < 0 ? -1 : 0;
  const int32_t dc = columnStep > 0 ? 1 : columnStep < 0 ? -1 : 0;
  for (; tries > 0; --tries) {
    if (step) {
      if (both) {
        column += dc;
        if (column > c1 || column < c0) {
          column = dc > 0 ? c0 : c1;
          row += dr;
        }
      } else {
        row += dr;
        column += dc;
      }
      if (row > r1) row = r0;
      if (row < r0) row = r1;
      if (column > c1) column = c0;
      if (column < c0) column = c1;
    }
    step = true;
    if (EditOpen(cursor.part, row, column, nullptr, false) > 0) {
      cursor.row = row;
      cursor.column = column;
      cursor.flags |= eCursorRow | eCursorColumn;
      return 1;
    }
  }
  return 0;
}

int32_t CUIWinTableEdit::KeyboardProcess() {
  const CCommKeyboard::structKeyEvent key = g_KeyEventCurrent;
  // A control posts every key message to its parent window as well, and the copy of a key-up comes
  // right behind the original: once a key-up was used, the next event, when it is that key-up again,
  // is the copy and is passed over. Any other event ends the wait for it.
  if (m_copyCode != eKeyCount) {
    const bool copy = key.state == eKeyStateUp && key.code == m_copyCode;
    m_copyCode = eKeyCount;
    if (copy) return 1;
  }
  if (key.state != eKeyStateUp) return 1;
  const int32_t r = KeyHandle(key.code);
  if (r < 1) m_copyCode = key.code;
  return r;
}

int32_t CUIWinTableEdit::KeyHandle(int32_t code) {
  const CCommKeyboard::structKeyEvent key{code, eKeyStateUp};
  const bool alt = KeyCombinationTest(nullptr, 2) != 0;
  const bool shift = KeyCombinationTest(nullptr, 0) != 0;
  const bool ctrl = KeyCombinationTest(nullptr, 1) != 0;
  if (alt) {
    switch (key.code) {
      case eKeyArrowUp:
        return CellMove(-1, 0) > 0 ? 0 : 1;
      case eKeyArrowLeft:
        return CellMove(0, -1) > 0 ? 0 : 1;
      case eKeyArrowDown:
        return CellMove(1, 0) > 0 ? 0 : 1;
      case eKeyArrowRight:
        return CellMove(0, 1) > 0 ? 0 : 1;
    }
    return 1;
  }
  if (shift) {
    if (key.code == eKeyTab) {
      CellMove(-1, -1);
      return 0;
    }
    return 1;
  }
  if (ctrl) return 1;
  switch (key.code) {
    case eKeyEscape:
      if (!EditorOpen()) return 1;
      EditorClose();
      return 0;
    case eKeyTab:
      CellMove(1, 1);
      return 0;
    case eKeyEnter:
    case eKeyNumpadEnter:
      return CellEditEnd(1, 1) == eEditEnded ? 0 : 1;
  }
  return 1;
}
