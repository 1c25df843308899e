// The editable table window: table cells edited in place. A click on an active cell (or a key) opens
// an editor window exactly over the cell; the table asks who may edit, who makes the editor, who fills
// it and who takes the value back, and the edit ends with Enter, Esc, the editor's own report or a
// move to another cell. Derived tables decide by overriding the cell-edit operations; the base asks
// the table's parent window through action records with the codes 17 to 21.
//
// Editors are ordinary windows (edit fields, lists, the typed value editors of variable.h) and always
// children of the table. Ownership: an editor without an owner's alive flag (CWin::ownerAlive) belongs
// to the table, which deletes it when another editor takes its place and when the table goes; an
// editor with an alive flag belongs to whoever set the flag (a derived table that keeps one editor per
// kind of cell), which deletes it once; the table never deletes such an editor and forgets it once it
// is gone. Each editor is therefore deleted exactly once.
//
// Platform-free above the window layer. One thread.
#pragma once

#include <cstdint>

#include "toolkit/tables/tablewin.h"

// Action codes of the cell-edit protocol.
enum enumCellEditAction : int32_t {
  eActionCellEditable = 17,      // may the cell be edited? (answer, 1 unless set to 0)
  eActionCellEditorCreate = 18,  // make or hand out the editor (into the request's editor)
  eActionCellEditorFill = 19,    // put the cell's value into the editor
  eActionCellEditorShown = 20,   // the editor is placed, shown and active
  eActionCellEditorRead = 21,    // take the edited value back
  eActionEditEnd = 0,            // from the editor: end the edit and read the value back
  eActionEditCancel = 1,         // from the editor: end the edit without reading it
};

// The window's high state bit: the editor's value may be read back (set at construction and whenever an
// editor is shown, cleared when the editor's window is destroyed).
constexpr uint32_t kTableEditReadBit = 0x1;

class CUIWinTableEdit : public CUIWinTable {
 public:
  // The open editor and its cell, or a request for one.
  struct structEditor {
    CUIWin* editor = nullptr;
    int32_t row = -1;
    int32_t column = -1;
    int32_t part = eTablePartBody;
    CIntRect cell;    // the cell's inner rectangle in the client area
    CIntRect spare;   // free for the deciders
    CIntRect redraw;  // the area redrawn when the edit ends
  };
  // The cell the keyboard moves from.
  struct structCursor {
    int32_t row = 0;
    int32_t column = 0;
    uint32_t flags = 0;  // 2 and 4: a cell was clicked or reached
    int32_t part = eTablePartBody;
  };
  enum enumCursorFlags : uint32_t { eCursorRow = 2, eCursorColumn = 4 };
  // The record of codes 17 to 21: after the head, the cell asked about (17), the answer (17), the edit
  // state (18) and the request (18 to 21).
  struct structEditAction : structAction {
    const structHit* hit = nullptr;
    int32_t answer = 1;
    structEditor* state = nullptr;
    structEditor* request = nullptr;
  };
  // Results of CellEditEnd.
  enum enumEditEnd : int32_t {
    eEditEnded = 1,
    eEditNoEditor = -1,    // no editor
    eEditNotCreated = -2,  // the editor's window does not exist
  };

  // Kind 16 after 15; no editor; the read bit set.
  explicit CUIWinTableEdit(CWin* parent = nullptr);
  // Deletes an editor that belongs to the table, then the table window.
  ~CUIWinTableEdit() override;

  // --- Window operations ---
  // Creates the table's window. Its children are its editors: they are made and shown only when an
  // edit opens them, never with the table.
  [[nodiscard]] int32_t WindowCreate() override;
  // Closes an open editor without reading it (its cell redrawn), then destroys the window.
  int32_t WindowDestroy() override;
  // As the window base; an editor that is created and visible moves with the table.
  int32_t WindowPlace(CIntRect* proposed) override;
  // Scrolls as a table window does; when the scroll position changed, an open editor (which would no
  // longer lie over its cell) ends the edit with read-back.
  void ActionScroll(structActionScroll* scroll) override;
  // Codes 0 and 1 from the editor end the edit (0 with, 1 without reading the value back); codes 0
  // and 1 from other windows are dropped (0); every other record goes on as in a table window.
  int32_t ActionNotify(structAction* record) override;
  // On the release of a key, the walks and ends of the edit; 0 when the key was used, 1 otherwise:
  // Alt+Up/Left/Down/Right move to the next editable cell that way, Shift+Tab to the previous one, Tab
  // to the next one (all wrapping inside the visible cells), Esc closes the editor without reading it
  // (1 when there is no created editor), Enter and the numeric Enter end the edit with read-back. The
  // copy of a used key-up that the control posts to its parent window, which arrives right behind the
  // original, is passed over (1), so that one key moves once.
  int32_t KeyboardProcess() override;

  // --- Table window operations ---
  // 0 for a null hit, for a part grid that is not active and for the very cell being edited while its
  // editor exists; otherwise the answer of a code 17 record to the parent (1 unless it says 0).
  int32_t CellEditableTest(structHit* hit) override;
  // A release of the left button (event 2) starts editing the cell and makes it the cursor.
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;

  // --- Operations of the cell-edit protocol ---
  // Makes the editor for the request's cell (into request->editor); the base asks the parent with a
  // code 18 record, the request's editor cleared first. 1 when an editor came, 0 otherwise.
  virtual int32_t CellEditorCreate(structEditor* state, structEditor* request);
  // Puts the cell's value into the editor; the base sends code 19 to the parent. The parent's answer.
  virtual int32_t CellEditorFill(structEditor* request);
  // The editor is placed, shown and active; the base sends code 20. The parent's answer.
  virtual int32_t CellEditorShown(structEditor* request);
  // Takes the edited value back; the base sends code 21. The parent's answer.
  virtual int32_t CellEditorRead(structEditor* request);

  // Opens an editor on the cell (part, row, column; its inner rectangle, or null to measure it on the
  // window's canvas): an open editor is read back first (and stays open when the new cell is refused);
  // the cell must lie inside the table, be editable and visible; the editor is made, placed over the
  // cell (at least the cell's size), given the table's cell font, created, filled, shown and activated.
  // 1 opened; 0 otherwise (an editor whose window could not be created is kept as the edit state, so
  // that CellEditEnd answers -2).
  int32_t CellEditBegin(int32_t part, int32_t row, int32_t column, const CIntRect* cell);
  // Ends the open edit: with read (and the read bit set) the value is read back (CellEditorRead); with
  // destroy the read bit is cleared and the editor's window destroyed (the object stays for reuse);
  // the cell is redrawn. enumEditEnd.
  int32_t CellEditEnd(int32_t destroy, int32_t read);
  // Moves the edit from the cursor to the next editable visible cell: (1, 1) forward in reading order,
  // (-1, -1) backward, (d, 0) along the column, (0, d) along the row, each wrapping at the edges of the
  // visible cells and trying each of them at most once. A cursor that was never set starts at the first
  // visible cell without a step. The open editor is read back once, before the walk. 1 when an editor
  // opened, 0 otherwise.
  int32_t CellMove(int32_t rowStep, int32_t columnStep);

  // The open editor, or null (also once an editor that belonged to another owner is gone).
  CUIWin* EditorGet();
  // 1 while an editor's window exists.
  int32_t EditorOpen();

  structEditor edit;
  structCursor cursor;

 private:
  // CellEditBegin with or without the read-back of the open editor.
  [[nodiscard]] int32_t EditOpen(int32_t part, int32_t row, int32_t column, const CIntRect* cell,
                                 bool readBack);
  // Sends a protocol record with the request to the parent window; its answer, 0 without a parent
  // window.
  int32_t ParentAsk(int32_t code, structEditor* request);
  // Destroys the open editor's window without reading it and redraws its cell.
  void EditorClose();
  // Deletes the editor when it belongs to the table.
  void EditorRelease(CUIWin* editor);
  // Redraws a rectangle of the client area.
  void ClientRedraw(const CIntRect& area);
  // The action of a key-up (KeyboardProcess): 0 used, 1 not.
  int32_t KeyHandle(int32_t code);

  // The key-up used last, until the next key event (its copy, or anything else) arrives or a new editor
  // opens.
  int32_t m_copyCode = eKeyCount;
};
