// The editable table window, natively (on the recording back end) and over real windows: the cell-edit
// protocol with the parent, opening, reading back once and closing, the keyboard walks that wrap and
// skip refused cells, editors that move with the table, and the ownership of editors.
#include "toolkit/tables/tableedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include "tests/gui/harness_win.h"
#else
#include "toolkit/window/drawrecord.h"
#endif

namespace {

std::vector<std::string> g_Log;

// An editor that logs its creation and destruction.
class CProbeEditor : public CUIWin {
 public:
  explicit CProbeEditor(const char* kindName = "editor") : name(kindName) { ++made; }
  ~CProbeEditor() override { ++deleted; }
  int32_t WindowCreate() override {
    if (refuse) return 0;
    return CUIWin::WindowCreate();
  }
  std::string name;
  bool refuse = false;
  static int32_t made, deleted;
};
int32_t CProbeEditor::made = 0;
int32_t CProbeEditor::deleted = 0;

// The table's parent: answers the protocol, logs it, refuses the cells listed and hands out a new
// editor for every edit (owned by the table).
class CParent : public CUIWin {
 public:
  int32_t ActionNotify(structAction* record) override {
    auto* edit = static_cast<CUIWinTableEdit::structEditAction*>(record);
    switch (record->code) {
      case eActionCellEditable: {
        const std::string cell = std::to_string(edit->hit->row) + "," + std::to_string(edit->hit->column);
        for (const std::string& r : refused) {
          if (r == cell) edit->answer = 0;
        }
        return 1;
      }
      case eActionCellEditorCreate:
        g_Log.push_back("create " + Cell(edit->request));
        if (!noEditor) {
          auto* editor = new CProbeEditor();
          editor->refuse = refuseCreate;
          edit->request->editor = editor;
        }
        return 1;
      case eActionCellEditorFill:
        g_Log.push_back("fill " + Cell(edit->request));
        return 1;
      case eActionCellEditorShown:
        g_Log.push_back("shown " + Cell(edit->request));
        return 1;
      case eActionCellEditorRead:
        g_Log.push_back("read " + Cell(edit->request));
        return 1;
    }
    return 0;
  }
  static std::string Cell(const CUIWinTableEdit::structEditor* e) {
    return std::to_string(e->row) + "," + std::to_string(e->column);
  }
  std::vector<std::string> refused;
  bool noEditor = false;
  bool refuseCreate = false;
};

// A table of 4 x 3 cells of 20 x 30 pixels, all active.
class CEditTable : public CUIWinTableEdit {
 public:
  explicit CEditTable(CWin* parentWin) : CUIWinTableEdit(parentWin) {
    RowCountSet(4);
    ColumnCountSet(3);
    CUIRow::value = 20;
    CUIRow::unit = eUnitPixel;
    CUIColumn::value = 30;
    CUIColumn::unit = eUnitPixel;
    StyleClear(eGridAlignMask);
    StyleSet(eGridAlignLeft | eGridAlignTop | eGridActive);
  }
  void LayOut() {
    CCanvasScreen* c = CanvasGet();
    const int32_t opened = c->ResourceOpen();
    WindowDraw(c);
    if (opened > 0) c->ResourceClose();
  }
};

// Key events as the framework's key handling delivers them to the table.
void Key(CUIWin* table, int32_t code, int32_t state) {
  g_KeyEventPrevious = g_KeyEventCurrent;
  g_KeyEventCurrent.code = code;
  g_KeyEventCurrent.state = state;
  CCommKeyboard::KeyStateSet(&g_KeyEventCurrent);
  table->KeyboardProcess();
}
// A press and release of the key with the modifier (eKeyCount: none) held.
void Press(CUIWin* table, int32_t code, int32_t modifier = eKeyCount) {
  if (modifier != eKeyCount) Key(table, modifier, eKeyStateDown);
  Key(table, code, eKeyStateDown);
  Key(table, code, eKeyStateUp);
  if (modifier != eKeyCount) Key(table, modifier, eKeyStateUp);
}

class TableEdit : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    ASSERT_TRUE(kdgui::HarnessStart());
#else
    m_use = new CDrawRecorderUse(&m_recorder);
#endif
    g_Log.clear();
    CCommKeyboard::KeyStateReset();
    parent.RectSet(100, 100, 499, 399);
    parent.StateSet(eStateCaption);
    table = new CEditTable(&parent);
    table->RectSet(110, 130, 409, 329);
    ASSERT_EQ(parent.WindowCreate(), 1);
    parent.WindowShow();
    table->LayOut();
  }
  void TearDown() override {
    parent.WindowDestroy();
#ifdef _WIN32
    kdgui::MessagesPump(10, 200);
#else
    delete m_use;
#endif
  }
  // Clicks cell (row, column) as a release of the left button after a press does.
  void Click(int32_t row, int32_t column) {
    CUIRectangle rect;
    CUITable::structHit hit;
    hit.cell = &rect;
    hit.row = row;
    hit.column = column;
    ASSERT_EQ(table->CellRectGet(row, column, eTablePartBody, GridMetricsOf(table->CanvasGet()), &rect), 1);
    table->ActionCellButton(eMouseLeftDown, &hit);
    table->ActionCellButton(eMouseLeftUp, &hit);
  }
  std::string OpenCell() {
    if (!table->EditorOpen()) return "none";
    return std::to_string(table->edit.row) + "," + std::to_string(table->edit.column);
  }

  CParent parent;
  CEditTable* table = nullptr;
#ifndef _WIN32
  CDrawRecorder m_recorder;
  CDrawRecorderUse* m_use = nullptr;
#endif
};

TEST_F(TableEdit, ClickOpensAnEditorOverTheCellThroughTheProtocol) {
  Click(1, 2);
  const std::vector<std::string> expected = {"create 1,2", "fill 1,2", "shown 1,2"};
  EXPECT_EQ(g_Log, expected);
  CUIWin* editor = table->EditorGet();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->parent, static_cast<CWin*>(table));
  EXPECT_EQ(editor->StateHas(eStateCreated | eStateVisible), 1);
  // Over the cell's inner rectangle {61, 21, 89, 39} of the client area.
  CIntRect client;
  table->ClientRectGet(client);
  EXPECT_EQ(editor->left, client.left + 61);
  EXPECT_EQ(editor->top, client.top + 21);
  EXPECT_EQ(editor->Width(), 29);
  EXPECT_EQ(editor->Height(), 19);
  EXPECT_EQ(editor->minWidth, 29);
  EXPECT_EQ(table->cursor.row, 1);
  EXPECT_EQ(table->cursor.column, 2);
  // The cell being edited is not editable, so clicking it again opens nothing.
  g_Log.clear();
  Click(1, 2);
  EXPECT_TRUE(g_Log.empty());
  EXPECT_EQ(table->EditorGet(), editor);
}

TEST_F(TableEdit, EnterReadsOnceEscNever) {
  struct Case {
    const char* name;
    int32_t key;
    std::vector<std::string> after;
    std::string open;
  };
  const Case cases[] = {
      {"enter", eKeyEnter, {"read 0,0"}, "none"},
      {"numeric enter", eKeyNumpadEnter, {"read 0,0"}, "none"},
      {"esc", eKeyEscape, {}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(0, 0);
    ASSERT_EQ(OpenCell(), "0,0");
    g_Log.clear();
    Press(table, c.key);
    Press(table, c.key);  // once closed, again does nothing
    EXPECT_EQ(g_Log, c.after);
    EXPECT_EQ(OpenCell(), c.open);
  }
  EXPECT_EQ(table->CellEditEnd(1, 1), CUIWinTableEdit::eEditNotCreated);
}

TEST_F(TableEdit, EditorReportsEndTheEditOthersAreDropped) {
  Click(2, 1);
  CUIWin* editor = table->EditorGet();
  g_Log.clear();
  CUIWin other(table);
  CUIWin::structAction record;
  record.source = &other;
  record.code = eActionEditEnd;
  EXPECT_EQ(table->ActionNotify(&record), 0);
  EXPECT_EQ(OpenCell(), "2,1");
  record.source = editor;
  record.code = eActionEditCancel;
  EXPECT_EQ(table->ActionNotify(&record), 1);
  EXPECT_TRUE(g_Log.empty());
  EXPECT_EQ(OpenCell(), "none");
  Click(2, 1);
  g_Log.clear();
  record.source = table->EditorGet();
  record.code = eActionEditEnd;  // a double click on a choice
  EXPECT_EQ(table->ActionNotify(&record), 1);
  EXPECT_EQ(g_Log, std::vector<std::string>{"read 2,1"});
  EXPECT_EQ(OpenCell(), "none");
}

TEST_F(TableEdit, WalksWrapAndSkipRefusedCells) {
  struct Case {
    const char* name;
    int32_t fromRow, fromColumn;
    int32_t key, modifier;
    std::vector<std::string> refused;
    std::string to;
  };
  const Case cases[] = {
      {"tab to the next", 0, 0, eKeyTab, eKeyCount, {}, "0,1"},
      {"tab at a row's end", 1, 2, eKeyTab, eKeyCount, {}, "2,0"},
      {"tab wraps to the first cell", 3, 2, eKeyTab, eKeyCount, {}, "0,0"},
      {"tab skips refused", 0, 0, eKeyTab, eKeyCount, {"0,1", "0,2"}, "1,0"},
      {"shift tab back", 1, 0, eKeyTab, eKeyShiftLeft, {}, "0,2"},
      {"shift tab wraps to the last", 0, 0, eKeyTab, eKeyShiftRight, {}, "3,2"},
      {"alt down wraps in the column", 3, 1, eKeyArrowDown, eKeyAltLeft, {}, "0,1"},
      {"alt down skips refused", 3, 1, eKeyArrowDown, eKeyAltLeft, {"0,1", "1,1"}, "2,1"},
      {"alt up", 0, 2, eKeyArrowUp, eKeyAltRight, {}, "3,2"},
      {"alt right wraps in the row", 2, 2, eKeyArrowRight, eKeyAltLeft, {}, "2,0"},
      {"alt left", 2, 1, eKeyArrowLeft, eKeyAltLeft, {}, "2,0"},
      {"nothing else editable", 0, 0, eKeyArrowDown, eKeyAltLeft, {"1,0", "2,0", "3,0"}, "0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent.refused.clear();
    Click(c.fromRow, c.fromColumn);
    ASSERT_EQ(OpenCell(), std::to_string(c.fromRow) + "," + std::to_string(c.fromColumn));
    parent.refused = c.refused;
    g_Log.clear();
    Press(table, c.key, c.modifier);
    EXPECT_EQ(OpenCell(), c.to);
    // The open editor was read back once before the walk.
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log[0], "read " + std::to_string(c.fromRow) + "," + std::to_string(c.fromColumn));
    int32_t reads = 0;
    for (const std::string& s : g_Log) reads += s.rfind("read", 0) == 0;
    EXPECT_EQ(reads, 1);
    Press(table, eKeyEscape);
  }
}

TEST_F(TableEdit, FirstTabStartsAtTheFirstVisibleCellAndRepeatedKeyUpsCountOnce) {
  table->headerRows = 1;
  table->LayOut();
  Press(table, eKeyTab);
  EXPECT_EQ(OpenCell(), "1,0");  // the first body cell, behind the header row
  // The editor's control posts its keys to its parent as well, each copy right behind the original:
  // the copy moves nothing.
  Key(table, eKeyTab, eKeyStateDown);
  Key(table, eKeyTab, eKeyStateDown);
  Key(table, eKeyTab, eKeyStateUp);
  Key(table, eKeyTab, eKeyStateUp);
  EXPECT_EQ(OpenCell(), "1,1");
  // Another press of the key moves again, also when no copy came.
  Key(table, eKeyTab, eKeyStateDown);
  Key(table, eKeyTab, eKeyStateUp);
  EXPECT_EQ(OpenCell(), "1,2");
  Key(table, eKeyTab, eKeyStateDown);
  Key(table, eKeyTab, eKeyStateUp);
  EXPECT_EQ(OpenCell(), "2,0");
  // Ctrl with a key does nothing; key-downs never do.
  Key(table, eKeyEnter, eKeyStateDown);
  EXPECT_EQ(OpenCell(), "2,0");
  Press(table, eKeyEnter, eKeyCtrlLeft);
  EXPECT_EQ(OpenCell(), "2,0");
}

TEST_F(TableEdit, EnterEndsTheNextEditorAlsoWhenTheCopyOfTheLastNeverCame) {
  // A list editor takes the key-downs of Enter itself and goes with the key-up that ends its edit, before
  // its copy of that key-up reaches the table: the table sees one key-up per edit.
  for (int32_t row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    ASSERT_EQ(table->CellEditBegin(eTablePartBody, row, 1, nullptr), 1);
    ASSERT_EQ(OpenCell(), std::to_string(row) + ",1");
    Key(table, eKeyEnter, eKeyStateUp);
    EXPECT_EQ(OpenCell(), "none");
  }
}

TEST_F(TableEdit, RefusedCellsLeaveTheOpenEditorReadButOpen) {
  Click(0, 0);
  parent.refused = {"3,2"};
  g_Log.clear();
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 3, 2, nullptr), 0);
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 9, 0, nullptr), 0);  // outside the table
  EXPECT_EQ(g_Log, std::vector<std::string>{"read 0,0"});
  EXPECT_EQ(OpenCell(), "0,0");
  // A cell that is not visible opens nothing either.
  table->RectSet(110, 130, 409, 159);
  table->LayOut();
  g_Log.clear();
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 3, 0, nullptr), 0);
  EXPECT_EQ(OpenCell(), "0,0");
}

TEST_F(TableEdit, EditorThatCannotBeMadeLeavesNoOpenEdit) {
  EXPECT_EQ(table->CellEditEnd(1, 1), CUIWinTableEdit::eEditNoEditor);
  parent.noEditor = true;
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 1, 1, nullptr), 0);
  EXPECT_EQ(table->CellEditEnd(1, 1), CUIWinTableEdit::eEditNoEditor);
  parent.noEditor = false;
  parent.refuseCreate = true;
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 1, 1, nullptr), 0);
  EXPECT_EQ(table->CellEditEnd(1, 1), CUIWinTableEdit::eEditNotCreated);
  EXPECT_EQ(OpenCell(), "none");
}

TEST_F(TableEdit, OpenEditorMovesWithTheTable) {
  Click(1, 1);
  CUIWin* editor = table->EditorGet();
  const int32_t left = editor->left, top = editor->top;
  CIntRect moved(table->left + 25, table->top - 7, table->right + 25, table->bottom - 7);
  ASSERT_EQ(table->WindowPlace(&moved), 1);
  EXPECT_EQ(editor->left, left + 25);
  EXPECT_EQ(editor->top, top - 7);
  // Destroying the table closes the editor without reading it.
  g_Log.clear();
  table->WindowDestroy();
  EXPECT_TRUE(g_Log.empty());
  EXPECT_EQ(editor->StateHas(eStateCreated), 0);
}

TEST_F(TableEdit, ScrollingEndsTheEditWithReadBack) {
  Click(1, 1);
  g_Log.clear();
  table->action.scrollEvent = eScrollPageLeft;  // a page of 0 columns: nothing moves
  table->action.hPage = 0;
  table->ActionScroll(nullptr);
  EXPECT_EQ(OpenCell(), "1,1");
  table->action.scrollEvent = eScrollLineDown;
  table->ActionScroll(nullptr);
  EXPECT_EQ(OpenCell(), "none");
  EXPECT_EQ(g_Log, std::vector<std::string>{"read 1,1"});
}

// Editors handed out by the parent belong to the table: each is deleted once, when the next takes
// its place or with the table.
TEST_F(TableEdit, TableOwnedEditorsAreDeletedOnce) {
  const int32_t made = CProbeEditor::made, deleted = CProbeEditor::deleted;
  for (int32_t i = 0; i < 6; ++i) Click(i % 4, i % 3);
  EXPECT_EQ(CProbeEditor::made - made, 6);
  EXPECT_EQ(CProbeEditor::deleted - deleted, 5);
  EXPECT_EQ(table->ChildCount(), 1);
  delete table;
  table = nullptr;
  EXPECT_EQ(CProbeEditor::deleted - deleted, 6);
}

// A derived table that keeps one editor per column kind: it owns them (alive flags), the table hands
// them out again and again and never deletes them; deleting the table deletes each once.
class CCachingTable : public CEditTable {
 public:
  explicit CCachingTable(CWin* parentWin) : CEditTable(parentWin) {
    for (int32_t i = 0; i < 2; ++i) {
      editors[i] = new CProbeEditor(i == 0 ? "text" : "choice");
      editors[i]->ownerAlive = &alive[i];
    }
  }
  ~CCachingTable() override {
    for (int32_t i = 0; i < 2; ++i) {
      if (alive[i]) delete editors[i];
    }
  }
  int32_t CellEditorCreate(structEditor*, structEditor* request) override {
    request->editor = editors[request->column == 0 ? 0 : 1];
    return 1;
  }
  CProbeEditor* editors[2] = {};
  int alive[2] = {1, 1};
};

TEST_F(TableEdit, CachedEditorsBelongToTheirOwner) {
  auto* caching = new CCachingTable(&parent);
  caching->RectSet(110, 130, 409, 329);
  (void)caching->WindowCreate();
  caching->WindowShow();
  caching->LayOut();
  const int32_t deleted = CProbeEditor::deleted;
  for (int32_t i = 0; i < 8; ++i) {
    ASSERT_EQ(caching->CellEditBegin(eTablePartBody, i % 4, i % 2, nullptr), 1);
    EXPECT_EQ(caching->EditorGet(), caching->editors[i % 2]);
  }
  Press(caching, eKeyTab);
  Press(caching, eKeyTab);
  EXPECT_EQ(CProbeEditor::deleted, deleted);
  EXPECT_EQ(caching->alive[0], 1);
  EXPECT_EQ(caching->alive[1], 1);
  delete caching;
  EXPECT_EQ(CProbeEditor::deleted - deleted, 2);

  // An owner that deletes its editor while the table still edits with it: the table forgets it.
  auto* keeper = new CCachingTable(&parent);
  keeper->RectSet(110, 130, 409, 329);
  (void)keeper->WindowCreate();
  keeper->WindowShow();
  keeper->LayOut();
  ASSERT_EQ(keeper->CellEditBegin(eTablePartBody, 0, 0, nullptr), 1);
  delete keeper->editors[0];
  EXPECT_EQ(keeper->EditorGet(), nullptr);
  EXPECT_EQ(keeper->CellEditEnd(1, 1), CUIWinTableEdit::eEditNoEditor);
  delete keeper;
}

}  // namespace
