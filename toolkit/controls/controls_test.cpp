// The controls' rules without a window system (and in the Windows build): which typed characters and
// keys pass, the texts' line breaks and sizes, the check box's toggling and the list's selection code.
#include "toolkit/controls/controls.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "tests/gui/harness_win.h"
#endif

namespace {

#ifdef _WIN32
class CControlsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(kdgui::HarnessStart()); }
};
const ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new CControlsEnvironment);
#endif

constexpr uint32_t kDigits = eEditFilterDigits;
constexpr uint32_t kNumber = eEditFilterDigits | eEditFilterSigns | eEditFilterPoint | eEditFilterExponent;

TEST(EditRules, TypedCharactersPassOrAreSwallowed) {
  struct {
    uint32_t low;
    uint32_t high;
    int32_t ctrl;
    const char* characters;
    const char* passing;
  } cases[] = {
      {0, kDigits, 0, "123a", "123"},
      {0, kDigits | eEditFilterSigns, 0, "-5+x", "-5+"},
      {0, kNumber, 0, "1.5e3E-/", "1.5e3E-"},
      {0, kDigits | eEditFilterOperators, 0, "2/3\\4*5^x.", "2/3\\4*5^"},
      {0, eEditFilterOperators, 0, "ab/", "ab/"},  // the operators alone filter nothing
      {0, kDigits, 0, "\b", "\b"},                 // backspace always passes
      {0, 0, 0, "a\r\n\t\x1b", "a"},               // Enter, Tab and Esc never reach a single-line edit
      {0, 0, 1, "\r\n\t\x1b", "\t\x1b"},           // with Ctrl, Tab and Esc do; Enter never
      {kEditMultiLine, 0, 0, "a\r\n\t", "a"},
      {kEditMultiLine, 0, 1, "\r\n\t\x1b", "\r\n\t\x1b"},
      {kEditMultiLine, kDigits, 1, "\r1x", "\r1"},
  };
  for (const auto& c : cases) {
    std::string passed;
    for (const char* p = c.characters; *p; ++p) {
      if (EditCharPasses(c.low, c.high, c.ctrl, static_cast<uint8_t>(*p))) passed.push_back(*p);
    }
    EXPECT_EQ(passed, c.passing) << c.characters << " " << std::hex << c.high << " ctrl " << c.ctrl;
  }
}

TEST(EditRules, KeysPostedToTheParent) {
  struct {
    uint32_t low;
    int32_t ctrl;
    uint32_t key;
    int32_t posted;
  } cases[] = {
      {0, 0, eVkTab, 1},
      {0, 1, eVkTab, 0},
      {0, 1, eVkReturn, 1},
      {kEditMultiLine, 1, eVkReturn, 0},
      {kEditMultiLine, 0, eVkReturn, 1},
      {0, 1, eVkEscape, 1},
      {kEditMultiLine, 1, 'A', 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditKeyPostsToParent(c.low, c.ctrl, c.key), c.posted) << c.key << " ctrl " << c.ctrl;
  }
}

TEST(EditRules, NavigationKeysPassToTheDialogOnlyWhenAsked) {
  struct {
    uint32_t high;
    bool ctrl;
    int32_t code;
    int32_t down;  // KeyboardProcess on the key-down
    int32_t up;    // on the key-up
  } cases[] = {
      {0, false, eKeyEnter, 0, 1},  // consumed down, passed up
      {0, false, eKeyEscape, 0, 1},
      {0, false, eKeyNumpadEnter, 0, 1},
      {eEditKeysToParent, false, eKeyEnter, 1, 1},  // the dialog's default button reacts
      {eEditKeysToParent, false, eKeyEscape, 1, 1},
      {eEditKeysToParent, true, eKeyEnter, 0, 1},  // with Ctrl it stays in the edit
      {0, false, eKeyArrowUp, kKeyPassToControl, kKeyPassToControl},
      {0, false, eKeyArrowRight, kKeyPassToControl, kKeyPassToControl},
      {0, false, eKeySpace, 1, 1},
  };
  for (const auto& c : cases) {
    CCommKeyboard::KeyStateReset();
    if (c.ctrl) {
      g_KeyEventCurrent = {eKeyCtrlLeft, eKeyStateDown};
      CCommKeyboard::KeyStateSet(&g_KeyEventCurrent);
    }
    CUIWinEdit edit(nullptr, static_cast<uint64_t>(c.high) << 32);
    g_KeyEventCurrent = {c.code, eKeyStateDown};
    EXPECT_EQ(edit.KeyboardProcess(), c.down) << c.code;
    g_KeyEventCurrent = {c.code, eKeyStateUp};
    EXPECT_EQ(edit.KeyboardProcess(), c.up) << c.code;
  }
  CCommKeyboard::KeyStateReset();
  // The list box consumes the key-down of Esc and Enter only.
  CUIWinListBox list(nullptr);
  struct {
    int32_t code;
    int32_t state;
    int32_t result;
  } listCases[] = {{eKeyEnter, eKeyStateDown, 0},
                   {eKeyEscape, eKeyStateDown, 0},
                   {eKeyNumpadEnter, eKeyStateDown, 0},
                   {eKeyEnter, eKeyStateUp, 1},
                   {eKeyArrowDown, eKeyStateDown, 1}};
  for (const auto& c : listCases) {
    g_KeyEventCurrent = {c.code, c.state};
    EXPECT_EQ(list.KeyboardProcess(), c.result) << c.code;
  }
}

TEST(EditText, SetConvertAndDestroy) {
  struct {
    const char* text;
    int32_t limit;
    const char* stored;
    const char* converted;
  } cases[] = {
      {"a\nb", -1, "a\nb", "a\r\nb"},
      {"a\r\nb\nc", -1, "a\r\nb\nc", "a\r\nb\r\nc"},  // separators already there are not doubled
      {"abcdef", 3, "abc", "abc"},
      {"x", 0, "", ""},
      {"\n\n", -1, "\n\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    CUIWinEdit edit(nullptr);
    EXPECT_EQ(edit.text.size, kEditTextSize);
    EXPECT_EQ(edit.TextSet(c.text, c.limit), 1);
    EXPECT_STREQ(edit.text.text, c.stored);
    EXPECT_EQ(edit.LineBreaksConvert(), 2);
    EXPECT_STREQ(edit.text.text, c.converted);
  }
  // A long text with many line breaks gets room for every separator.
  std::string many(3000, '\n');
  CUIWinEdit edit(nullptr);
  edit.TextSet(many.c_str());
  EXPECT_GE(edit.text.size, 6001);
  edit.LineBreaksConvert();
  EXPECT_EQ(edit.text.TextLength(), 6000);
  // With "\n" as the separator nothing is converted.
  edit.separator = "\n";
  edit.TextSet("a\nb");
  EXPECT_EQ(edit.LineBreaksConvert(), 1);
  EXPECT_STREQ(edit.text.text, "a\nb");

  // The constructor's state and the text emptied on destruction only with its bit (the fields in a
  // frame, which real windows need).
  CUIWin frame(nullptr);
  frame.StateSet(eStateCaption);
  ASSERT_EQ(frame.WindowCreate(), 1);
  CUIWinEdit kept(&frame, kEditMultiLine | (static_cast<uint64_t>(eEditReadOnly) << 32));
  EXPECT_TRUE(kept.StateHas(eStateChild | kEditMultiLine));
  EXPECT_TRUE(kept.HighHas(eEditReadOnly | eEditGrowOnRead));
  EXPECT_TRUE(kept.KindHas(eKindEdit));
  EXPECT_EQ(kept.DoubleGet(), 0.0);
  EXPECT_EQ(kept.IntegerGet(), 100);
  kept.TextSet("kept");
  ASSERT_EQ(kept.WindowCreate(), 1);
  kept.WindowDestroy();
  EXPECT_STREQ(kept.text.text, "kept");
  CUIWinEdit emptied(&frame, static_cast<uint64_t>(eEditEmptyOnDestroy) << 32);
  emptied.TextSet("gone");
  ASSERT_EQ(emptied.WindowCreate(), 1);
  emptied.WindowDestroy();
  EXPECT_STREQ(emptied.text.text, "");
  // A multi-line edit is never a password edit.
  CUIWinEdit lines(&frame, kEditMultiLine | (static_cast<uint64_t>(eEditPassword) << 32));
  (void)lines.WindowCreate();
  EXPECT_FALSE(lines.HighHas(eEditPassword));
}

// A parent that records what its children report.
class CRecorder : public CUIWin {
 public:
  int32_t ActionNotify(structAction* a) override {
    codes.push_back(a->code);
    if (a->code == eActionListSelect)
      indexes.push_back(static_cast<CUIWinListBox::structActionItem*>(a)->index);
    return 1;
  }
  std::vector<int32_t> codes;
  std::vector<int32_t> indexes;
};

TEST(Controls, CheckBoxTogglesOncePerClickAndTheListReportsItsCode) {
  CRecorder parentWin;
  CUIWinCheckbox* box = new CUIWinCheckbox(&parentWin);
  EXPECT_TRUE(box->KindHas(eKindCheckbox));
  CUIWin::structAction click;
  click.source = box;
  click.code = eActionCheckbox;
  for (int32_t expected : {1, 0, 1}) {
    EXPECT_EQ(box->ActionNotify(&click), 1);
    EXPECT_EQ(box->checked, expected);
  }
  EXPECT_EQ(parentWin.codes, (std::vector<int32_t>{eActionCheckbox, eActionCheckbox, eActionCheckbox}));
  // A record from another window passes through without toggling.
  CUIWin other(nullptr);
  click.source = &other;
  box->ActionNotify(&click);
  EXPECT_EQ(box->checked, 1);

  CUIWinListBox* list = new CUIWinListBox(&parentWin);
  EXPECT_TRUE(list->StateHas(eStateChild | eStateAutoHeight));
  EXPECT_EQ(list->selected, 0);
  CUIWinListBox::structActionItem item;
  item.source = list;
  item.index = 4;
  EXPECT_EQ(list->ActionItemSelected(&item), 1);
  EXPECT_EQ(item.code, eActionListSelect);
  EXPECT_EQ(parentWin.indexes, (std::vector<int32_t>{4}));
  EXPECT_EQ(list->ActionItemSelected(nullptr), 0);

  CUIWinComboBox combo(nullptr);
  EXPECT_EQ(combo.selected, -1);
  EXPECT_TRUE(combo.KindHas(eKindComboBox));
  CUIWinButton button(nullptr);
  EXPECT_TRUE(button.StateHas(eStateChild));
  EXPECT_TRUE(button.KindHas(eKindButton));
}

}  // namespace
