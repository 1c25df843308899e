// The property table of dialogs under Wine, driven by native messages: a point's properties in a Save /
// Cancel dialog, a name edited in an edit field, a level typed into a typed number editor and a mode
// chosen from a list; Enter and Esc end the open edit and leave the dialog open, and only with no editor
// open press its buttons; Tab walks from value to value past captions and a fixed row; the values are
// framed in grey; a screenshot of the dialog with an open editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/tables/dialogdata.h"
#include "toolkit/tables/table_testutil.h"
#include "toolkit/tables/variable.h"

namespace {

enum enumPropertyRow : int32_t { eRowName = 0, eRowLevel = 1, eRowMode = 2, eRowSerial = 3, eRowCount = 4 };

// The properties of a measurement point as a screen's table shows them: the name in a plain edit field
// made for each edit (the table owns it), the alarm level (0..100) and the mode in typed editors the
// table keeps, the serial number shown but never edited.
class CPointProperties : public CUIDialogData {
 public:
  explicit CPointProperties(CWin* parentWin) : CUIDialogData(parentWin) {
    RowCountSet(eRowCount);
    name.TextCopy("Pump 7 drive end", -1);
    level = new TUIVariable<unsigned short>(this);
    level->ownerAlive = &levelAlive;
    level->mode = eVariableMaximum;
    level->maximum = 100;
    mode = new TUIVariable<unsigned char>(this);
    mode->ownerAlive = &modeAlive;
    mode->textProvider = &texts;
    mode->choices = kChoices;
    mode->choiceCount = 4;
  }
  ~CPointProperties() override {
    if (levelAlive) delete level;
    if (modeAlive) delete mode;
  }
  int32_t CellEditableTest(structHit* hit) override {
    if (!hit || hit->row == eRowSerial) return 0;
    return CUIDialogData::CellEditableTest(hit);
  }
  int32_t CellEditorCreate(structEditor*, structEditor* request) override {
    switch (request->row) {
      case eRowName:
        nameEdit = new CUIWinEdit(this);
        request->editor = nameEdit;
        return 1;
      case eRowLevel:
        level->value = levelValue;
        request->editor = level;
        return 1;
      case eRowMode:
        mode->value = modeValue;
        request->editor = mode;
        return 1;
    }
    return 0;
  }
  int32_t CellEditorFill(structEditor* request) override {
    if (request->row == eRowName) return nameEdit->TextWrite(name.text);
    return 1;
  }
  int32_t CellEditorRead(structEditor* request) override {
    ++reads;
    switch (request->row) {
      case eRowName:
        return nameEdit->TextFromControl(&name);
      case eRowLevel:
        (void)level->ValueRead();
        levelValue = level->value;
        return 1;
      case eRowMode:
        (void)mode->ValueRead();
        modeValue = mode->value;
        return 1;
    }
    return 0;
  }
  int32_t CellDraw(structCellDraw* draw) override {
    static const char* const kCaptions[eRowCount] = {"Name", "Alarm level", "Mode", "Serial number"};
    CStr* value = CellTextBufferGet();
    if (!value) return 0;
    if (draw->column == 0) return PropertyCellDraw(draw, kCaptions[draw->row], kPropertyCaptionFlags);
    switch (draw->row) {
      case eRowName:
        return PropertyCellDraw(draw, name.text, kPropertyValueFlags);
      case eRowLevel:
        value->Format("%u %%", levelValue);
        break;
      case eRowMode:
        value->TextCopy(texts.TextGet(modeValue), -1);
        break;
      default:
        value->TextCopy("A-20417", -1);
        break;
    }
    return PropertyCellDraw(draw, value->text, kPropertyValueFlags);
  }

  static constexpr TUIVariable<unsigned char>::structChoice kChoices[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  CChoiceTexts texts;
  CStr name{64};
  unsigned short levelValue = 40;
  unsigned char modeValue = 3;
  CUIWinEdit* nameEdit = nullptr;
  TUIVariable<unsigned short>* level;
  TUIVariable<unsigned char>* mode;
  int levelAlive = 1, modeAlive = 1;
  int32_t reads = 0;
};
constexpr TUIVariable<unsigned char>::structChoice CPointProperties::kChoices[4];

// The dialog around the table, as the screens' property dialogs are: Save ends the open edit with
// read-back before it closes.
class CPropertiesDialog : public CUIButtonsCommon {
 public:
  explicit CPropertiesDialog(CWin* parentWin) : CUIButtonsCommon(parentWin, (1u << eSave) | (1u << eCancel)) {
    table = new CPointProperties(this);
    content.reset(table);
    TitleSet("Point properties");
  }
  int32_t ActionButtonPressed(enumButton button) override {
    pressed.push_back(button);
    if (button == eSave) table->CellEditEnd(1, 1);
    return CUIButtonsSet::ActionButtonPressed(button);
  }
  using CUIButtonsSet::ActionButtonPressed;

  CPointProperties* table;
  std::vector<int32_t> pressed;
};

class PropertyDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
    owner.RectSet(40, 40, 40 + 640 - 1, 40 + 480 - 1);
    owner.StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    owner.title.TextCopy("Measurement points", -1);
    ASSERT_EQ(owner.WindowCreate(), 1);
    owner.WindowShow();
    dialog = new CPropertiesDialog(&owner);
    table = dialog->table;
    ASSERT_EQ(dialog->DialogOpen(eOpenContent), eDialogOpened);
    kdgui::MessagesPump();
  }
  void TearDown() override {
    delete dialog;
    owner.WindowDestroy();
    kdgui::MessagesPump(10, 300);
    kdgui::KeysHeldSystem();
  }
  HWND TableHandle() { return WindowHandleGet(table); }
  bool DialogOpen() { return dialog->StateHas(eStateCreated) != 0; }
  CIntRect Cell(int32_t row, int32_t column) {
    CIntRect cell;
    EXPECT_EQ(table->CellRectGet(row, column, eTablePartBody, GridMetricsOf(table->CanvasGet()), &cell), 1);
    return cell;
  }
  void Click(int32_t row, int32_t column) {
    const CIntRect cell = Cell(row, column);
    const int x = cell.left + cell.Width() / 2, y = cell.top + cell.Height() / 2;
    kdgui::MouseSend(TableHandle(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    kdgui::MouseSend(TableHandle(), WM_LBUTTONUP, x, y);
    kdgui::MessagesPump();
  }
  // A key pressed and released in the window (null: the one with the focus), each message handled
  // before the next.
  void Keys(UINT key, HWND target = nullptr) {
    if (!target) target = GetFocus();
    ASSERT_NE(target, nullptr);
    kdgui::KeySend(target, key, true);
    kdgui::MessagesPump();
    if (IsWindow(target)) kdgui::KeySend(target, key, false);
    kdgui::MessagesPump();
  }
  // The field of the open editor that holds the focus.
  HWND EditorField() {
    if (table->edit.row == eRowName) return WindowHandleGet(table->nameEdit);
    if (table->edit.row == eRowLevel) return WindowHandleGet(table->level->edit.get());
    return WindowHandleGet(table->mode->choiceList.get());
  }
  void Type(const char* text) {
    HWND field = EditorField();
    SetWindowTextA(field, "");
    for (const char* c = text; *c; ++c) SendMessageA(field, WM_CHAR, static_cast<WPARAM>(*c), 1);
  }
  std::string OpenCell() {
    if (!table->EditorOpen()) return "none";
    return std::to_string(table->edit.row) + "," + std::to_string(table->edit.column);
  }

  CUIWin owner;
  CPropertiesDialog* dialog = nullptr;
  CPointProperties* table = nullptr;
};

TEST_F(PropertyDialog, OpensAroundTheWholeTableWithTheFocusOnIt) {
  EXPECT_EQ(GetFocus(), TableHandle());
  RECT client;
  GetClientRect(TableHandle(), &client);
  CUIWin::structContentSize size;
  ASSERT_EQ(table->ContentSizeGet(&size), 1);
  EXPECT_GE(client.right, size.width);
  EXPECT_GE(client.bottom, size.height);
  EXPECT_EQ(table->StyleHas(eGridRowsScroll), 0);
  EXPECT_EQ(table->StyleHas(eGridColumnsScroll), 0);
  // The table as the skin draws it: each value framed in grey on white, no grid lines where the rows
  // and columns meet (the background there as in the empty part of a caption).
  HDC dc = GetDC(TableHandle());
  const CIntRect value = Cell(eRowLevel, 1), caption = Cell(eRowLevel, 0);
  const int y = value.top + value.Height() / 2;
  EXPECT_EQ(GetPixel(dc, value.left, y), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, value.right, y), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, value.left + 2, value.top), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, value.left + 2, value.bottom), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, value.left + 2, value.top + 2), RGB(255, 255, 255));
  const COLORREF background = GetPixel(dc, caption.left + 2, caption.top + 2);
  EXPECT_EQ(GetPixel(dc, caption.left + 2, caption.top - 1), background);  // no row line
  EXPECT_EQ(GetPixel(dc, value.left - 1, y), background);                  // no column line
  ReleaseDC(TableHandle(), dc);
}

TEST_F(PropertyDialog, EnterAndEscEndTheEditFirstAndPressTheButtonsOnlyAfterwards) {
  struct Case {
    const char* name;
    UINT key;
    unsigned short level;  // after the first key
    int32_t reads;
    int32_t button;  // pressed by the second key
  } cases[] = {{"enter", VK_RETURN, 100, 1, eSave}, {"esc", VK_ESCAPE, 40, 0, eCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!DialogOpen()) {
      ASSERT_EQ(dialog->DialogOpen(eOpenContent), eDialogOpened);
      kdgui::MessagesPump();
    }
    table->levelValue = 40;
    table->reads = 0;
    dialog->pressed.clear();
    Click(eRowLevel, 1);
    ASSERT_EQ(OpenCell(), "1,1");
    ASSERT_EQ(GetFocus(), EditorField());
    Type("300");  // above the maximum of 100
    Keys(c.key);
    EXPECT_EQ(OpenCell(), "none");
    EXPECT_EQ(table->levelValue, c.level);
    EXPECT_EQ(table->reads, c.reads);
    EXPECT_TRUE(DialogOpen());
    EXPECT_TRUE(dialog->pressed.empty());
    // The focus is back on the table: the same key now goes to the dialog's button.
    EXPECT_EQ(GetFocus(), TableHandle());
    Keys(c.key);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(dialog->pressed, std::vector<int32_t>{c.button});
    EXPECT_EQ(table->reads, c.reads);
  }
}

TEST_F(PropertyDialog, TabWalksTheValuesPastCaptionsAndTheFixedRow) {
  Keys(VK_TAB);  // from the table itself: the first value
  EXPECT_EQ(OpenCell(), "0,1");
  Type("Pump 8");
  Keys(VK_TAB);
  EXPECT_EQ(OpenCell(), "1,1");
  EXPECT_STREQ(table->name.text, "Pump 8");
  Keys(VK_TAB);
  EXPECT_EQ(OpenCell(), "2,1");
  Keys(VK_TAB);  // the serial number is passed over and the walk wraps to the top
  EXPECT_EQ(OpenCell(), "0,1");
  // A click on a caption opens nothing and leaves the open edit alone.
  Click(eRowMode, 0);
  EXPECT_EQ(OpenCell(), "0,1");
  EXPECT_TRUE(DialogOpen());
}

TEST_F(PropertyDialog, SaveTakesTheOpenEditAndCancelDropsIt) {
  struct Case {
    const char* name;
    int32_t button;
    const char* after;
  } cases[] = {{"cancel", eCancel, "Pump 7 drive end"}, {"save", eSave, "Pump 7 non-drive end"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!DialogOpen()) {
      ASSERT_EQ(dialog->DialogOpen(eOpenContent), eDialogOpened);
      kdgui::MessagesPump();
    }
    table->name.TextCopy("Pump 7 drive end", -1);
    Click(eRowName, 1);
    ASSERT_EQ(OpenCell(), "0,1");
    Type("Pump 7 non-drive end");
    CUIWinButton* button = dialog->ButtonGet(dialog->ButtonIndexGet(static_cast<enumButton>(c.button)));
    ASSERT_NE(button, nullptr);
    SendMessageA(WindowHandleGet(button), BM_CLICK, 0, 0);
    kdgui::MessagesPump();
    EXPECT_FALSE(DialogOpen());
    EXPECT_STREQ(table->name.text, c.after);
  }
}

TEST_F(PropertyDialog, ScreenshotWithAnOpenChoiceEditor) {
  Click(eRowMode, 1);
  ASSERT_EQ(OpenCell(), "2,1");
  HWND list = WindowHandleGet(table->mode->choiceList.get());
  ASSERT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);  // "High"
  EXPECT_TRUE(kdgui::ScreenshotWindow(dialog, "dialog-properties-choice"));
  Keys(VK_ESCAPE, list);
  EXPECT_EQ(OpenCell(), "none");
  Click(eRowLevel, 1);
  EXPECT_TRUE(kdgui::ScreenshotWindow(dialog, "dialog-properties-number"));
}

}  // namespace
