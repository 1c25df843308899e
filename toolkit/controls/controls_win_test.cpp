// The simple controls under Wine, driven by the messages a user's keys and clicks send them: the action
// records they report to their owner, the typing filters, the keys they pass on, the texts written
// into and read back from the control.
#include "toolkit/controls/controls_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"

namespace {

// A frame that places each child at its own client rectangle and records the records it receives.
class CHost : public CUIWin {
 public:
  struct structRecord {
    CWin* source;
    int32_t code;
    int32_t index;  // the list-box index, -1 otherwise
  };
  CHost() {
    RectSet(60, 60, 60 + 560 - 1, 60 + 420 - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    title.TextCopy("Controls", -1);
  }
  void Place(CUIWin* child, int x, int y, int w, int h) {
    places[child] = CIntRect(x, y, x + w - 1, y + h - 1);
  }
  int32_t ChildPlace(structPlace* place) override {
    auto found = places.find(place->child);
    if (found == places.end()) return 0;
    const CIntRect& r = found->second;
    place->proposed = CIntRect(place->parentInner.left + r.left, place->parentInner.top + r.top,
                               place->parentInner.left + r.right, place->parentInner.top + r.bottom);
    return 1;
  }
  int32_t ActionNotify(structAction* a) override {
    int32_t index = -1;
    if (a->code == eActionListSelect) index = static_cast<CUIWinListBox::structActionItem*>(a)->index;
    records.push_back({a->source, a->code, index});
    if (onRecord) onRecord(a);
    return 1;
  }
  int32_t KeyboardProcess() override {
    keys.push_back(g_KeyEventCurrent.code * 10 + g_KeyEventCurrent.state);
    return CUIWin::KeyboardProcess();
  }
  std::map<CUIWin*, CIntRect> places;
  std::vector<structRecord> records;
  std::vector<int32_t> keys;  // code * 10 + state of every key offered to the frame
  std::function<void(structAction*)> onRecord;
};

std::string ControlText(HWND handle) {
  char text[8192] = {};
  GetWindowTextA(handle, text, sizeof text);
  return text;
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
  }
  void TearDown() override {
    kdgui::MessagesPump(10, 500);
    kdgui::KeysHeldSystem();
    CCommKeyboard::KeyStateReset();
  }
  // Creates and shows the host with its children.
  static void Open(CHost& host) {
    ASSERT_EQ(host.WindowCreate(), 1);
    host.WindowShow();
    kdgui::MessagesPump();
  }
  // Types the characters into the window as WM_CHAR messages.
  static void Type(HWND window, const std::string& characters) {
    for (char c : characters) SendMessageA(window, WM_CHAR, static_cast<uint8_t>(c), 1);
  }
};

// The messages of the combo box's field that met the combo box's own handler.
std::vector<std::pair<UINT, WPARAM>> g_ComboFieldMessages;
HWND g_ComboField = nullptr;
WindowMessageHandler g_ComboFirst = nullptr;
int ComboFirstLogged(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (handle == g_ComboField) g_ComboFieldMessages.emplace_back(message, wParam);
  return g_ComboFirst(window, record, handle, message, wParam, lParam);
}

TEST_F(Controls, ClicksAndSelectionsReportTheirRecords) {
  CHost host;
  CUIWinButton* button = new CUIWinButton(&host);
  button->title.TextCopy("Press", -1);
  CUIWinCheckbox* box = new CUIWinCheckbox(&host);
  box->title.TextCopy("Check", -1);
  CUIWinListBox* list = new CUIWinListBox(&host);
  CUIWinComboBox* combo = new CUIWinComboBox(&host);
  host.Place(button, 10, 10, 100, 27);
  host.Place(box, 120, 10, 100, 27);
  host.Place(list, 10, 50, 200, 120);
  host.Place(combo, 230, 50, 200, 150);
  Open(host);
  for (const char* item : {"alpha", "beta", "gamma"}) {
    EXPECT_GE(list->ItemAdd(item, static_cast<uint32_t>(item[0])), 0);
    EXPECT_EQ(combo->ItemAdd(item), 1);
  }
  list->selected = 0;
  list->SelectionApply();
  kdgui::ScreenshotWindow(&host, "controls");

  HWND edit = ComboEditHandleGet(combo);
  ASSERT_NE(edit, nullptr);
  // While the combo box reports its selection (inside the field's own handling of the key), a Tab
  // typed into the field still meets the combo box's handler, which swallows it.
  host.onRecord = [&](CUIWin::structAction* a) {
    if (a->code == eActionComboSelect) SendMessageA(edit, WM_CHAR, VK_TAB, 1);
  };
  structWindowOSData* comboRecord = combo->OSWindowGet();
  ASSERT_NE(comboRecord, nullptr);
  g_ComboField = edit;
  g_ComboFirst = comboRecord->first;
  comboRecord->first = ComboFirstLogged;
  g_ComboFieldMessages.clear();

  struct {
    const char* what;
    HWND target;
    UINT message;
    WPARAM wParam;
    CWin* source;  // the window the record names; null: no record
    int32_t code;
    int32_t index;
  } cases[] = {
      {"button click", WindowHandleGet(button), BM_CLICK, 0, button, eActionButton, -1},
      {"check box click", WindowHandleGet(box), BM_CLICK, 0, box, eActionCheckbox, -1},
      {"list key down", WindowHandleGet(list), WM_KEYDOWN, VK_DOWN, nullptr, 0, 0},
      {"list key up", WindowHandleGet(list), WM_KEYUP, VK_DOWN, list, eActionListSelect, 1},
      {"list key up, no change", WindowHandleGet(list), WM_KEYUP, VK_DOWN, nullptr, 0, 0},
      {"combo arrow in the field", edit, WM_KEYDOWN, VK_DOWN, combo, eActionComboSelect, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.records.clear();
    const LPARAM l = c.message == WM_KEYDOWN || c.message == WM_KEYUP
                         ? kdgui::KeyLParam(static_cast<UINT>(c.wParam), c.message == WM_KEYDOWN, true)
                         : 0;
    SendMessageA(c.target, c.message, c.wParam, l);
    kdgui::MessagesPump(20, 500);
    if (!c.source) {
      EXPECT_TRUE(host.records.empty()) << host.records.size();
      continue;
    }
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].source, c.source);
    EXPECT_EQ(host.records[0].code, c.code);
    EXPECT_EQ(host.records[0].index, c.index);
  }
  host.onRecord = nullptr;
  EXPECT_EQ(list->selected, 1);
  EXPECT_EQ(combo->selected, 0);
  CStr text;
  EXPECT_EQ(combo->TextGet(&text), 1);
  EXPECT_STREQ(text.text, "alpha");  // the nested Tab did not reach the field
  EXPECT_EQ(ControlText(edit).find('\t'), std::string::npos);
  // It met the combo box's handler, inside the field's handling of the arrow key.
  comboRecord->first = g_ComboFirst;
  const std::pair<UINT, WPARAM> tab(WM_CHAR, VK_TAB);
  EXPECT_NE(std::find(g_ComboFieldMessages.begin(), g_ComboFieldMessages.end(), tab),
            g_ComboFieldMessages.end());

  // The check box toggles once per click and the control shows the stored state.
  EXPECT_EQ(box->checked, 1);
  EXPECT_EQ(box->CheckGet(), 1);
  SendMessageA(WindowHandleGet(box), BM_CLICK, 0, 0);
  EXPECT_EQ(box->checked, 0);
  EXPECT_EQ(box->CheckGet(), 0);
  box->CheckSet(1);
  EXPECT_EQ(box->CheckGet(), 1);

  // A double click posts code 0 with the list box to the parent.
  host.records.clear();
  RECT item;
  SendMessageA(WindowHandleGet(list), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  kdgui::MouseSend(WindowHandleGet(list), WM_LBUTTONDOWN, item.left + 5, item.top + 2, MK_LBUTTON);
  kdgui::MouseSend(WindowHandleGet(list), WM_LBUTTONUP, item.left + 5, item.top + 2);
  kdgui::MouseSend(WindowHandleGet(list), WM_LBUTTONDBLCLK, item.left + 5, item.top + 2, MK_LBUTTON);
  kdgui::MouseSend(WindowHandleGet(list), WM_LBUTTONUP, item.left + 5, item.top + 2);
  kdgui::MessagesPump(20, 500);
  std::vector<int32_t> codes;
  for (const auto& r : host.records) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{eActionListSelect, eActionListDouble}));
  EXPECT_EQ(list->selected, 2);
  EXPECT_EQ(GetCapture(), nullptr);  // the list box is not left tracking the mouse

  // The list's own operations.
  EXPECT_EQ(list->ItemCountGet(), 3);
  uint32_t data = 0;
  EXPECT_EQ(list->ItemDataGet(1, &data), 1);
  EXPECT_EQ(data, static_cast<uint32_t>('b'));
  EXPECT_EQ(list->ItemDataGet(-1, &data), 0);
  EXPECT_EQ(list->ItemDataGet(7, &data), -1);
  EXPECT_EQ(list->ItemTextGet(&text, 2), 1);
  EXPECT_STREQ(text.text, "gamma");
  struct {
    int32_t from, to, value, result;
  } conversions[] = {
      {CUIWinListBox::eIndexData, CUIWinListBox::eIndexItem, 'g', 2},
      {CUIWinListBox::eIndexItem, CUIWinListBox::eIndexData, 0, 'a'},
      {CUIWinListBox::eIndexItem, CUIWinListBox::eIndexFromEnd, 0, 2},
      {CUIWinListBox::eIndexFromEnd, CUIWinListBox::eIndexData, 0, 'g'},
      {CUIWinListBox::eIndexItem, CUIWinListBox::eIndexItem, 17, 17},
      {CUIWinListBox::eIndexData, CUIWinListBox::eIndexItem, 'z', -3},
      {CUIWinListBox::eIndexItem, CUIWinListBox::eIndexData, 3, -2},
      {CUIWinListBox::eIndexItem, 7, 0, -5},
  };
  for (const auto& c : conversions) {
    EXPECT_EQ(list->ItemIndexConvert(c.from, c.to, c.value), c.result)
        << c.from << ">" << c.to << " " << c.value;
  }
  CUIWin::structContentSize size;
  EXPECT_EQ(list->ContentSizeGet(&size), 1);
  EXPECT_GT(size.width, 0);
  EXPECT_GT(size.height, 0);
  EXPECT_EQ(list->ItemDelete(0), 1);
  EXPECT_EQ(list->ItemCountGet(), 2);
  EXPECT_EQ(list->ItemDelete(-1), 1);
  EXPECT_EQ(list->ItemCountGet(), 0);
  EXPECT_EQ(list->ContentSizeGet(&size), 0);

  CUIWinListBox loose(nullptr);
  EXPECT_EQ(loose.ItemCountGet(), -2);
  EXPECT_EQ(loose.ItemTextGet(&text, 0), -2);
}

TEST_F(Controls, TypingFiltersAndTheKeysThatPass) {
  struct {
    uint64_t flags;
    bool ctrl;
    const char* typed;
    const char* shown;
  } cases[] = {
      {static_cast<uint64_t>(eEditFilterDigits) << 32, false, "123a", "123"},
      {static_cast<uint64_t>(eEditFilterDigits | eEditFilterSigns) << 32, false, "-5x", "-5"},
      {static_cast<uint64_t>(eEditFilterDigits | eEditFilterPoint | eEditFilterExponent) << 32, false,
       "1.5e3+", "1.5e3"},
      {static_cast<uint64_t>(eEditFilterDigits | eEditFilterOperators) << 32, false, "2*3/4^5\\6.",
       "2*3/4^5\\6"},
      {static_cast<uint64_t>(eEditFilterOperators) << 32, false, "a/", "a/"},  // alone it filters nothing
      {static_cast<uint64_t>(eEditFilterDigits) << 32, false, "12\b3", "13"},  // backspace always works
      {0, false, "ab\rc\td\x1b", "abcd"},  // Enter, Tab and Esc never reach a single-line edit
      {kEditMultiLine, false, "ab\rcd", "abcd"},
      {kEditMultiLine, true, "ab\ncd", "ab\r\ncd"},  // Ctrl+Enter breaks the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CHost host;
    CUIWinEdit* edit = new CUIWinEdit(&host, c.flags);
    host.Place(edit, 10, 10, 300, 80);
    Open(host);
    HWND field = WindowHandleGet(edit);
    if (c.ctrl) {
      kdgui::KeysHeld({VK_LCONTROL});
      SendMessageA(field, WM_KEYDOWN, VK_CONTROL, kdgui::KeyLParam(VK_CONTROL, true, false));
    }
    Type(field, c.typed);
    if (c.ctrl) {
      SendMessageA(field, WM_KEYUP, VK_CONTROL, kdgui::KeyLParam(VK_CONTROL, false, false));
      kdgui::KeysHeld({});
    }
    EXPECT_EQ(ControlText(field), c.shown);
  }

  // Enter in a single-line field of a dialog that lets Enter pass: nothing typed, the default button
  // pressed.
  CHost owner;
  Open(owner);
  CUIButtonsCommon dialog(&owner, kButtonsOKCancel);
  CUIWinEdit* field = new CUIWinEdit(&dialog, static_cast<uint64_t>(eEditKeysToParent) << 32);
  dialog.content.reset(field);
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  kdgui::MessagesPump();
  HWND handle = WindowHandleGet(field);
  ASSERT_EQ(GetFocus(), handle);
  SendMessageA(handle, WM_KEYDOWN, VK_RETURN, kdgui::KeyLParam(VK_RETURN, true, false));
  SendMessageA(handle, WM_CHAR, '\r', 1);
  EXPECT_EQ(dialog.ButtonPressedGet(), eOK);
  EXPECT_FALSE(dialog.StateHas(eStateCreated));

  // Without that bit the key-down stays in the field and the key-up is posted to the parent.
  CHost host;
  CUIWinEdit* plain = new CUIWinEdit(&host);
  host.Place(plain, 10, 10, 200, 24);
  Open(host);
  plain->WindowActivate();
  kdgui::MessagesPump(20, 500);
  host.keys.clear();
  HWND plainHandle = WindowHandleGet(plain);
  SendMessageA(plainHandle, WM_KEYDOWN, VK_RETURN, kdgui::KeyLParam(VK_RETURN, true, false));
  SendMessageA(plainHandle, WM_KEYUP, VK_RETURN, kdgui::KeyLParam(VK_RETURN, false, false));
  kdgui::MessagesPump(20, 500);
  // Only the key-up reached the frame: along the focus chain (the frame holds the focus), and as the
  // message posted to it (offered to the frame as the window and as the focus frame).
  const int32_t up = eKeyEnter * 10 + eKeyStateUp;
  EXPECT_EQ(host.keys, (std::vector<int32_t>{up, up, up}));
}

TEST_F(Controls, TextsGoIntoTheControlAndComeBackWhole) {
  CHost host;
  // A narrow multi-line field that wraps its lines.
  CUIWinEdit* edit = new CUIWinEdit(&host, kEditMultiLine);
  host.Place(edit, 10, 10, 120, 200);
  Open(host);
  HWND field = WindowHandleGet(edit);
  const std::string typed = "first line that is much too long for the narrow field\nsecond line, wrapped too";
  EXPECT_EQ(edit->TextWrite(typed.c_str()), 1);
  EXPECT_EQ(ControlText(field),
            "first line that is much too long for the narrow field\r\nsecond line, wrapped too");
  EXPECT_GT(SendMessageA(field, EM_GETLINECOUNT, 0, 0), 2);  // wrapped on screen
  CStr back(8);
  EXPECT_EQ(edit->TextFromControl(&back), 1);
  EXPECT_EQ(std::string(back.text), typed);  // two lines, as typed, not the display lines

  // A text over 1 KB comes back whole, with its line breaks in the object's form.
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "line " + std::to_string(i) + " of a long text\n";
  ASSERT_GT(longText.size(), 1024u);
  (void)edit->TextWrite(longText.c_str());
  edit->text.TextCopy("", -1);
  EXPECT_EQ(edit->TextRead(), 1);
  EXPECT_EQ(std::string(edit->text.text), longText);
  // Without growth the reading is cut to the buffer.
  edit->HighClear(eEditGrowOnRead);
  CStr small(16);
  EXPECT_EQ(edit->TextFromControl(&small), 1);
  EXPECT_EQ(std::string(small.text), longText.substr(0, 15));

  // Appending adds at the end without a line break of its own.
  (void)edit->TextWrite("a\nb");
  EXPECT_EQ(edit->LineAppend("c\nd"), 1);
  EXPECT_EQ(ControlText(field), "a\r\nbc\r\nd");
  // Separators already in the text are not doubled.
  (void)edit->TextWrite("x\r\ny\nz");
  EXPECT_EQ(ControlText(field), "x\r\ny\r\nz");

  // The limit and the password character.
  CUIWinEdit* secret = new CUIWinEdit(&host, static_cast<uint64_t>(eEditPassword) << 32);
  secret->limit = 4;
  host.Place(secret, 150, 10, 100, 24);
  ASSERT_EQ(secret->WindowCreate(), 1);
  host.ChildListLayout();
  secret->WindowShow();  // a single-line field takes only what its width shows
  HWND secretHandle = WindowHandleGet(secret);
  EXPECT_EQ(SendMessageA(secretHandle, EM_GETPASSWORDCHAR, 0, 0), '*');
  Type(secretHandle, "123456");
  EXPECT_EQ(ControlText(secretHandle), "1234");
  secret->limit = 6;
  EXPECT_EQ(secret->TextLimitSet(), 1);
  Type(secretHandle, "56");
  EXPECT_EQ(ControlText(secretHandle), "123456");
  // A multi-line field is never a password field.
  CUIWinEdit* lines = new CUIWinEdit(&host, kEditMultiLine | (static_cast<uint64_t>(eEditPassword) << 32));
  ASSERT_EQ(lines->WindowCreate(), 1);
  EXPECT_FALSE(lines->HighHas(eEditPassword));
  EXPECT_EQ(SendMessageA(WindowHandleGet(lines), EM_GETPASSWORDCHAR, 0, 0), 0);

  // The field empties its text when destroyed only with the bit.
  edit->TextSet("kept");
  edit->WindowDestroy();
  EXPECT_STREQ(edit->text.text, "kept");
  edit->HighSet(eEditEmptyOnDestroy);
  edit->WindowCreate();
  edit->WindowDestroy();
  EXPECT_STREQ(edit->text.text, "");
  CUIWinEdit loose(nullptr);
  EXPECT_EQ(loose.TextToControl(), 0);
  EXPECT_EQ(loose.TextFromControl(&small), 0);
}

TEST_F(Controls, ContentSizes) {
  CHost host;
  CUIWinEdit* readOnly = new CUIWinEdit(&host, static_cast<uint64_t>(eEditReadOnly) << 32);
  CUIWinEdit* writable = new CUIWinEdit(&host);
  host.Place(readOnly, 10, 10, 200, 30);
  host.Place(writable, 10, 50, 200, 30);
  Open(host);
  CUIWin::structContentSize size;
  EXPECT_EQ(readOnly->ContentSizeGet(&size), 0);  // a blank read-only text has no size
  readOnly->TextSet("one\ntwo");
  ASSERT_EQ(readOnly->ContentSizeGet(&size), 1);
  const int32_t twoLines = size.height;
  readOnly->TextSet("one");
  ASSERT_EQ(readOnly->ContentSizeGet(&size), 1);
  EXPECT_EQ(twoLines, 2 * size.height);
  const int32_t line = size.height;
  // An editable field measures the sample line and asks for six more lines.
  CUIWin::structContentSize wish;
  ASSERT_EQ(writable->ContentSizeGet(&wish), 1);
  EXPECT_EQ(wish.height, line * 7);
  EXPECT_GT(wish.width, size.width);
  CUIWinCheckbox box(nullptr);
  ASSERT_EQ(box.ContentSizeGet(&size), 1);
  EXPECT_EQ(size.width, 20);
  EXPECT_EQ(size.height, 20);
}

}  // namespace
