// The property table over a table of rows natively, on the recording back end: captions and values
// drawn from the rows, hidden rows without height, the rows' colours (an edited value on white, a
// locked one grey on the table's), which cells are edited, the editor each kind gets (filled from the
// row), a click that commits a switch, and a read-back that the row refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/tables/propertytable.h"
#include "toolkit/tables/recordedtable_testutil.h"
#include "toolkit/window/drawrecord.h"

namespace {

// Five rows over an owner of its own: a name (text, 16 characters), a count (number, locked on demand),
// a level chosen from three, a switch (its picture by its state) and a hidden signature.
class CRowsTable : public CUIPropertyTable {
 public:
  explicit CRowsTable(CWin* parentWin) : CUIPropertyTable(parentWin) {
    captionTenthsMm = 350;
    valueTenthsMm = 500;
    markBackground = ePaletteGreen;
    const structPropertyRow rows[] = {
        {"Name", eRowText, NameRead, NameCommit, nullptr, nullptr, nullptr, nullptr, NameLimit},
        {"Count", eRowNumber, CountRead, nullptr, CountState},
        {"Level", eRowChoice, LevelRead, nullptr, LevelState, LevelChoices},
        {"Switch", eRowCheck, SwitchRead, SwitchCommit, SwitchState, nullptr, nullptr, nullptr, nullptr,
         ePaletteBlack, ePaletteRed},
        {"Signature", eRowShown, nullptr, nullptr, [](void*, int32_t) -> uint32_t { return eRowHidden; }},
    };
    for (const structPropertyRow& row : rows) RowAdd(row);
  }

  static CRowsTable* Of(void* table) { return PropertyTableOf<CRowsTable>(table); }
  static const char* NameRead(void* table, int32_t, CStr&) { return Of(table)->name.c_str(); }
  static int32_t NameCommit(void* table, int32_t, const structRowValue& value, CStr& reason) {
    if (!value.typed || !*value.typed) {
      reason.TextSet("A name is needed.");
      return eRowRefused;
    }
    Of(table)->name = value.typed;
    return eRowCommitted;
  }
  static int32_t NameLimit(void*, int32_t) { return 16; }
  static const char* CountRead(void* table, int32_t, CStr& text) {
    text.BufferClear(16);
    text.Format("%d", static_cast<int>(Of(table)->count));
    return text.text;
  }
  static uint32_t CountState(void* table, int32_t) {
    return Of(table)->countLocked ? eRowLocked | eRowGreyed : 0u;
  }
  static const char* LevelRead(void*, int32_t, CStr&) { return "Point"; }
  static uint32_t LevelState(void*, int32_t) { return eRowMarked; }
  static int32_t LevelChoices(void*, int32_t, CRowChoices& choices) {
    choices.Add("Group", 0);
    choices.Add("Machine", 1);
    choices.Add("Point", 2);
    choices.selected = 2;
    choices.visibleRows = 3;
    return choices.count;
  }
  static const char* SwitchRead(void* table, int32_t, CStr&) { return Of(table)->on ? "on" : "off"; }
  static int32_t SwitchCommit(void* table, int32_t, const structRowValue&, CStr&) {
    Of(table)->on ^= 1;
    return eRowCommitted;
  }
  static uint32_t SwitchState(void* table, int32_t) { return Of(table)->on ? eRowPictureOn : eRowPictureOff; }

  std::string name = "Pump 7";
  int32_t count = 12;
  int32_t countLocked = 0;
  int32_t on = 0;
};

class RowsTable : public TRecordedTable<CRowsTable> {
 protected:
  CUITable::structHit Hit(int32_t row, int32_t column) {
    CUITable::structHit hit;
    hit.row = row;
    hit.column = column;
    return hit;
  }
};

TEST_F(RowsTable, DrawsTheRowsCaptionsAndValues) {
  EXPECT_EQ(table->RowCountGet(), 5);
  EXPECT_EQ(table->ColumnCountGet(), 2);
  Draw();
  std::vector<std::string> texts = m_recorder.Texts();
  const std::vector<std::string> shown = {"Name:",  "Pump 7", "Count:",  "12",
                                          "Level:", "Point",  "Switch:", "off"};
  ASSERT_GE(texts.size(), shown.size());
  texts.resize(shown.size());
  EXPECT_EQ(texts, shown);
  // A value with a picture stands at the right, the others centred.
  for (const structDrawCall& text : m_recorder.CallsOf(eDrawText)) {
    if (text.text == "off") {
      EXPECT_EQ(text.flags & eTextHCentre, eTextRight);
    } else if (text.text == "Pump 7") {
      EXPECT_EQ(text.flags & eTextHCentre, eTextHCentre);
    }
  }
  table->name = "Fan 2";
  table->on = 1;
  Draw();
  texts = m_recorder.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Fan 2"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "on"), texts.end());
}

TEST_F(RowsTable, ColumnsTakeTheirWidthsAndAHiddenRowNoHeight) {
  const structAxis axis{1280, 254};  // 100 pixels a centimetre
  EXPECT_EQ(table->ColumnSizeGet(0, eUnitPixel, axis), 350);
  EXPECT_EQ(table->ColumnSizeGet(1, eUnitPixel, axis), 500);
  const int32_t height = table->RowSizeGet(0, eUnitPixel, axis);
  EXPECT_GT(height, 0);
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(table->RowSizeGet(row, eUnitPixel, axis), height) << row;
  EXPECT_EQ(table->RowSizeGet(4, eUnitPixel, axis), 0);
}

TEST_F(RowsTable, CaptionsTakeTheirRowsColoursAndLockedValuesAreGrey) {
  struct {
    int32_t row, column, text, background;
  } const cases[] = {
      {0, 0, ePaletteBlack, ePaletteCount}, {0, 1, ePaletteBlack, ePaletteWhite},
      {1, 1, ePaletteGrey, ePaletteCount},  {2, 0, ePaletteBlack, ePaletteGreen},
      {3, 0, ePaletteBlack, ePaletteRed},   {3, 1, ePaletteBlack, ePaletteWhite},
  };
  table->countLocked = 1;
  CCanvasScreen* canvas = table->CanvasGet();
  ASSERT_GT(canvas->ResourceOpen(), 0);
  for (const auto& c : cases) {
    CUITable::structCellColors colors;
    EXPECT_EQ(table->CellColorsGet(eTablePartBody, c.row, c.column, &colors, canvas), 1);
    EXPECT_EQ(colors.text, c.text) << c.row << "," << c.column;
    EXPECT_EQ(colors.background, c.background) << c.row << "," << c.column;
  }
  canvas->ResourceClose();
}

TEST_F(RowsTable, OnlyValuesOfRowsThatAreEditedAreEditable) {
  struct {
    int32_t row, column, locked, editable;
  } const cases[] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 0},  {2, 1, 0, 1},
      {3, 1, 0, 1}, {4, 1, 0, 0}, {5, 1, 0, 0}, {-1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    table->countLocked = c.locked;
    CUITable::structHit hit = Hit(c.row, c.column);
    EXPECT_EQ(table->CellEditableTest(&hit), c.editable) << c.row << "," << c.column << "," << c.locked;
  }
  EXPECT_EQ(table->CellEditableTest(nullptr), 0);
}

TEST_F(RowsTable, EachKindGetsItsEditorFilledFromTheRow) {
  Draw();
  ASSERT_EQ(table->CellEditBegin(eTablePartBody, 0, 1, nullptr), 1);
  ASSERT_NE(table->fieldEdit, nullptr);
  EXPECT_EQ(table->EditorGet(), table->fieldEdit);
  EXPECT_STREQ(table->fieldEdit->text.text, "Pump 7");
  EXPECT_EQ(table->fieldEdit->limit, 16);
  // The field of this back end gives nothing back: an empty name is refused and the name stays.
  table->CellEditEnd(1, 1);
  EXPECT_EQ(table->rows.lastCommit, eRowRefused);
  EXPECT_EQ(table->name, "Pump 7");

  ASSERT_EQ(table->CellEditBegin(eTablePartBody, 2, 1, nullptr), 1);
  ASSERT_NE(table->choiceList, nullptr);
  EXPECT_EQ(table->fieldEdit, nullptr);
  EXPECT_EQ(table->EditorGet(), table->choiceList);
  EXPECT_EQ(table->choiceList->choices, &table->choices);
  EXPECT_EQ(table->choices.count, 3);
  EXPECT_EQ(table->choices.selected, 2);
  const CIntRect cell = Cell(2, 1);
  EXPECT_EQ(table->choiceList->Height(), (cell.bottom - cell.top + 1) * 3);
  table->CellEditEnd(1, 0);

  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 3, 1, nullptr), 0);  // a switch has no editor
  table->countLocked = 1;
  EXPECT_EQ(table->CellEditBegin(eTablePartBody, 1, 1, nullptr), 0);  // nor a locked row
}

TEST_F(RowsTable, AClickSwitchesACheckRowAndOnlyThat) {
  Draw();
  CUITable::structHit hit = Hit(3, 1);
  EXPECT_EQ(table->ActionCellClicked(eMouseLeftUp, &hit), 1);
  EXPECT_EQ(table->on, 1);
  EXPECT_EQ(table->EditorOpen(), 0);
  hit = Hit(3, 0);  // the caption
  table->ActionCellClicked(eMouseLeftUp, &hit);
  EXPECT_EQ(table->on, 1);
  hit = Hit(0, 1);  // a value row starts its edit
  table->ActionCellClicked(eMouseLeftUp, &hit);
  EXPECT_EQ(table->EditorOpen(), 1);
  EXPECT_EQ(table->on, 1);
  table->CellEditEnd(1, 0);
  // A caption clicks only when its row says so.
  structPropertyRow captioned = *table->rows.RowGet(3);
  captioned.flags = eRowCaptionClicks;
  hit = Hit(table->RowAdd(captioned), 0);
  EXPECT_EQ(table->ActionCellClicked(eMouseLeftUp, &hit), 1);
  EXPECT_EQ(table->on, 0);
}

TEST_F(RowsTable, ARowCountBeyondTheRowsDrawsAndEditsNothingThere) {
  table->RowCountSet(7);  // two rows more than the table of rows holds
  Draw();
  const std::vector<std::string> texts = m_recorder.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string()), 0);
  EXPECT_EQ(texts.size(), 8u);  // the four shown rows' captions and values, nothing for rows 5 and 6
  for (const int32_t row : {5, 6}) {
    CUITable::structHit hit = Hit(row, 1);
    EXPECT_EQ(table->CellEditableTest(&hit), 0) << row;
    EXPECT_EQ(table->CellEditBegin(eTablePartBody, row, 1, nullptr), 0) << row;
    EXPECT_EQ(table->ActionCellClicked(eMouseLeftUp, &hit), 0) << row;
    CUITable::structCellColors colors;
    CCanvasScreen* canvas = table->CanvasGet();
    ASSERT_GT(canvas->ResourceOpen(), 0);
    EXPECT_EQ(table->CellColorsGet(eTablePartBody, row, 0, &colors, canvas), 1);
    canvas->ResourceClose();
    EXPECT_EQ(colors.background, ePaletteCount) << row;
  }
  table->RowCountSet(2);  // fewer: the route editors show their first two rows only
  Draw();
  EXPECT_EQ(m_recorder.Texts(), (std::vector<std::string>{"Name:", "Pump 7", "Count:", "12"}));
}

}  // namespace
