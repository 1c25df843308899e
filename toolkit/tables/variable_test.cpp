// Typed value editors, natively and over real windows: typed numbers checked whole against the limits
// and held within each type, the value's text, choices offered and found by the value they stand for,
// reading back with nothing selected, the model-dependent choices, and the records an editor passes on.
#include "toolkit/tables/variable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

// In the Windows build the same tests run over real native windows.
#include "tests/gui/harness_env.h"
#include "toolkit/tables/table_testutil.h"

namespace {

// Exercises the value rules mostly on editors whose windows are never created, by setting the mode
// and fields directly and calling the methods. Tables of cases drive the number and limit checks,
// and a shared fixture with one choice left out drives the choice checks. One test creates real
// windows to see the mode decided and the right child made. The last ones swap the global model
// mask and put a recording parent above an editor to see what is passed up.
struct ReadCase {
  const char* text;
  uint32_t flags;  // eVariableMinimum, eVariableMaximum
  long double minimum, maximum;
  long double value;
  int32_t result;
};

// Each case gets a fresh editor that starts at 77, a value no case expects, so a read that stores
// nothing is noticed. Setting the mode by hand is enough, since TextValueRead looks at the flags
// and limits and not at a control.
template <typename T>
void ReadCases(const char* type, const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(type) + " \"" + c.text + "\"");
    TUIVariable<T> editor;
    editor.mode = eVariableText | c.flags;
    editor.minimum = static_cast<T>(c.minimum);
    editor.maximum = static_cast<T>(c.maximum);
    editor.value = static_cast<T>(77);
    EXPECT_EQ(editor.TextValueRead(c.text), c.result);
    EXPECT_EQ(editor.value, static_cast<T>(c.value));
  }
}

TEST(TypedValues, TypedNumbersAreCheckedWholeAndHeldWithinTheirType) {
  // One character more than the 51 that are read as a number, so it counts as 0. The string must
  // outlive the case table, which keeps only its pointer.
  const std::string longText(52, '1');
  // In the last case 556 passes the minimum of 50 and no maximum is checked, so it is the type's
  // range that holds it at 255. "2.9" is cut to 2 and still counts as done.
  ReadCases<unsigned char>("u8", {
                                     {"200", 0, 0, 0, 200, eReadDone},
                                     {"2.9", 0, 0, 0, 2, eReadDone},
                                     // Checked before it is cut to 8 bits: 300 is above 100, not 44.
                                     {"300", eVariableMaximum, 0, 100, 100, eReadHeld},
                                     {"300", 0, 0, 0, 255, eReadHeld},
                                     {"-1", 0, 0, 0, 0, eReadHeld},
                                     {"556", eVariableMinimum, 50, 0, 255, eReadHeld},
                                 });
  // Blanks inside a number are dropped, so " 1 2 " is 12. Text that is no number reads as 0: "abc"
  // stores 0 as done without limits, while an empty text with a minimum of 3 is raised to 3 and
  // reported as held.
  ReadCases<unsigned short>("u16", {
                                       {"5", eVariableMinimum, 10, 0, 10, eReadHeld},
                                       {" 1 2 ", 0, 0, 0, 12, eReadDone},
                                       {"70000", eVariableMaximum, 0, 60000, 60000, eReadHeld},
                                       {"65536", 0, 0, 0, 65535, eReadHeld},
                                       {longText.c_str(), 0, 0, 0, 0, eReadDone},
                                       {"", eVariableMinimum, 3, 0, 3, eReadHeld},
                                       {"abc", 0, 0, 0, 0, eReadDone},
                                   });
  // Cutting goes toward zero, so -3.7 becomes -3 and not -4. The largest int32_t typed exactly is
  // done, not held, because only numbers beyond the range are reported.
  ReadCases<int32_t>("i32", {
                                {"-3.7", 0, 0, 0, -3, eReadDone},
                                {"1e12", 0, 0, 0, INT32_MAX, eReadHeld},
                                {"-1e12", 0, 0, 0, INT32_MIN, eReadHeld},
                                {"2147483647", 0, 0, 0, INT32_MAX, eReadDone},
                                {"-50", eVariableMinimum | eVariableMaximum, -10, 10, -10, eReadHeld},
                                {"7", eVariableMinimum | eVariableMaximum, -10, 10, 7, eReadDone},
                            });
  // 1e300 fits a long double but not a float, so it is held at FLT_MAX. Fractions are kept here,
  // and 0.25 is compared with the minimum of 0.5 uncut.
  ReadCases<float>("float", {
                                {"-3.7", 0, 0, 0, -3.7f, eReadDone},
                                {"1e300", 0, 0, 0, FLT_MAX, eReadHeld},
                                {"0.25", eVariableMinimum, 0.5, 0, 0.5, eReadHeld},
                            });
  // The expected numbers are doubles widened to long double: EXPECT_EQ compares exactly, and a
  // -3.7 written as long double would differ where that type is more precise.
  ReadCases<long double>("long double", {
                                            {"-3.7", 0, 0, 0, static_cast<long double>(-3.7), eReadDone},
                                            {"1e300", 0, 0, 0, static_cast<long double>(1e300), eReadDone},
                                        });
  TUIVariable<unsigned char> editor;
  editor.value = 9;
  EXPECT_EQ(editor.TextValueRead(nullptr), eReadNothing);
  EXPECT_EQ(editor.value, 9);
}

TEST(TypedValues, TextToValueAnswersByKind) {
  TUIVariable<int32_t> integer;
  int32_t i = 0;
  EXPECT_EQ(integer.TextToValue("-3.7", &i), 1);
  EXPECT_EQ(i, -3);
  // A null text must leave the output alone, so i still holds the -3 of the call before.
  EXPECT_EQ(integer.TextToValue(nullptr, &i), 0);
  EXPECT_EQ(i, -3);
  TUIVariable<float> real;
  float f = 0;
  EXPECT_EQ(real.TextToValue("-3.7", &f), 2);
  EXPECT_FLOAT_EQ(f, -3.7f);
  TUIVariable<unsigned char> byte;
  unsigned char b = 0;
  // No limits take part here; 255 comes from the range of unsigned char alone.
  EXPECT_EQ(byte.TextToValue("300", &b), 1);
  EXPECT_EQ(b, 255);
}

TEST(TypedValues, ValueTextAndItsReference) {
  TUIVariable<float> real;
  real.value = 1234.5f;
  real.decimals = 1;
  EXPECT_STREQ(real.TVariable<float>::TextGet(), "1 234.5");
  // The reference points at the editor's own value and is no copy, so it follows later changes of
  // the value.
  EXPECT_EQ(real.valueRef.value, &real.value);
  EXPECT_EQ(real.valueRef.type, eValueTypeFloat32);
  real.TextRelease();
  EXPECT_STREQ(real.valueRef.text.text, "");
  real.separator = "";
  EXPECT_STREQ(real.TVariable<float>::TextGet(), "1234.5");
  TVariable<unsigned short> word;
  // The type stays unset until the first TextGet fills the reference in.
  EXPECT_EQ(word.valueRef.type, eValueTypeNone);
  word.value = 65535;
  EXPECT_STREQ(word.TextGet(), "65 535");
  EXPECT_EQ(word.valueRef.type, eValueTypeUInt16);
  EXPECT_EQ(TVariable<unsigned char>::ValueTypeCode(), eValueTypeUInt8);
  EXPECT_EQ(TVariable<int32_t>::ValueTypeCode(), eValueTypeInt32);
  EXPECT_EQ(TVariable<long double>::ValueTypeCode(), eValueTypeLongDouble);
}

TEST(TypedValues, LimitChecksOfTheTextMode) {
  struct Case {
    uint32_t mode;
    int32_t value;
    int32_t result, after;
  };
  // The limits are 10 to 20 throughout, so only the flags decide: 500 stands when neither limit is
  // flagged, and with mode 0 even 5 is left as it is.
  const Case cases[] = {
      {eVariableText | eVariableMinimum, 5, eCheckRaisedToMinimum, 10},
      {eVariableText | eVariableMaximum, 25, eCheckLoweredToMaximum, 20},
      {eVariableText | eVariableMinimum | eVariableMaximum, 15, eCheckWithinLimits, 15},
      {eVariableText, 500, eCheckWithinLimits, 500},
      {0, 5, eCheckNoMode, 5},
  };
  for (const Case& c : cases) {
    TUIVariable<int32_t> editor;
    editor.mode = c.mode;
    editor.minimum = 10;
    editor.maximum = 20;
    int32_t v = c.value;
    EXPECT_EQ(editor.ValueCheck(&v), c.result);
    EXPECT_EQ(v, c.after);
  }
}

// Choices 10, 20 and 30 of which 20 is not offered.
class ChoiceEditor : public ::testing::Test {
 protected:
  // Offers choices 0 and 2, so list position 0 stands for 10 and position 1 for 30. The mode is
  // set by hand because WindowCreate, which would decide it, is not called in most of these tests.
  void SetUp() override {
    enabled.BitSet(0);
    enabled.BitSet(2);
    editor.textProvider = &texts;
    editor.choices = choices;
    editor.choiceCount = 3;
    editor.enabledChoices = &enabled;
    editor.mode = eVariableChoice;
  }
  CChoiceTexts texts;
  // The values differ from both the indexes and the text numbers, so a mix-up of the three shows
  // in the results.
  const TUIVariable<unsigned short>::structChoice choices[3] = {{1, 10}, {2, 20}, {3, 30}};
  CBitSet enabled{3};
  // Declared last and therefore destroyed first, while the texts, choices and set it points to
  // still exist.
  TUIVariable<unsigned short> editor;
};

TEST_F(ChoiceEditor, ChoicesAreFoundByTheirValueNotTheirNumber) {
  EXPECT_EQ(editor.ChoiceCountGet(), 2);
  CStr text(128);
  EXPECT_EQ(editor.ChoiceTextGet(0, &text), 1);
  EXPECT_STREQ(text.text, "Off");
  // The answers tell a choice that exists but is left out (0) from an index outside the table
  // (-1).
  EXPECT_EQ(editor.ChoiceTextGet(1, &text), 0);
  EXPECT_EQ(editor.ChoiceTextGet(3, &text), -1);
  EXPECT_EQ(editor.ChoiceTextGet(-1, &text), -1);
  // 30 is the second item of the list, whatever its number or value.
  EXPECT_EQ(editor.ChoiceIndexGet(30), 1);
  EXPECT_EQ(editor.ChoiceIndexGet(10), 0);
  EXPECT_EQ(editor.ChoiceIndexGet(20), -1);
  EXPECT_EQ(editor.ChoiceOfListIndex(1), 2);
  EXPECT_EQ(editor.ChoiceOfListIndex(2), -1);
  EXPECT_EQ(editor.ChoiceOfListIndex(-1), -1);
  // The selection record of the list gives the value of the item chosen.
  CUIWinListBox::structActionItem item;
  // The editor takes a selection only from its own list, so the source has to be set. Position 1
  // then leads past the missing 20 to choice 2, whose value is 30.
  item.source = editor.choiceList.get();
  item.code = eActionListSelect;
  item.index = 1;
  EXPECT_EQ(editor.ActionNotify(&item), 1);
  EXPECT_EQ(editor.value, 30);
}

TEST_F(ChoiceEditor, ValueChecksOfTheChoiceMode) {
  unsigned short v = 30;
  EXPECT_EQ(editor.ValueCheck(&v), eCheckChoiceOffered);
  // 20 is in the table but not offered, so the value moves to the first offered choice, 10.
  v = 20;  // not offered
  EXPECT_EQ(editor.ValueCheck(&v), eCheckChoiceFirst);
  EXPECT_EQ(v, 10);
  // With every bit clear there is no choice to fall back on, and the value is not changed.
  // Removing the table as well gives a different result, because the table is tested first.
  enabled.AllClear();
  EXPECT_EQ(editor.ValueCheck(&v), eCheckChoiceEmpty);
  EXPECT_EQ(editor.ChoiceCountGet(), 0);
  editor.choices = nullptr;
  EXPECT_EQ(editor.ValueCheck(&v), eCheckChoiceNone);
  EXPECT_EQ(editor.ChoiceCountGet(), -1);
}

TEST_F(ChoiceEditor, CreationPutsAnUnofferedValueOnTheFirstChoice) {
  // Cleared so that the choice mode seen after creation can only come from WindowCreate.
  editor.mode = 0;
  editor.value = 20;
  editor.RectSet(10, 10, 109, 29);
  ASSERT_GE(editor.WindowCreate(), 1);
  EXPECT_EQ(editor.mode & (eVariableChoice | eVariableText), eVariableChoice);
  EXPECT_EQ(editor.value, 10);
  EXPECT_EQ(editor.choiceList->selected, 0);
  EXPECT_EQ(editor.choiceList->StateHas(eStateCreated), 1);
  EXPECT_EQ(editor.edit->StateHas(eStateCreated), 0);  // only the child of the mode is made
  // The list is set to size itself in both directions, and the editor takes that over from it.
  EXPECT_EQ(editor.StateHas(eStateAutoWidth | eStateAutoHeight), 1);
  // Creating the window again rebuilds the selection from the value: 30 is the second offered
  // choice, so position 1 replaces the earlier 0.
  editor.value = 30;
  editor.WindowDestroy();
  ASSERT_GE(editor.WindowCreate(), 1);
  EXPECT_EQ(editor.choiceList->selected, 1);
  editor.WindowDestroy();
  // Without a text provider the editor edits the number as text.
  TUIVariable<unsigned short> plain;
  plain.RectSet(10, 10, 109, 29);
  plain.choices = choices;
  plain.choiceCount = 3;
  ASSERT_GE(plain.WindowCreate(), 1);
  EXPECT_EQ(plain.mode & (eVariableChoice | eVariableText), eVariableText);
  EXPECT_EQ(plain.edit->StateHas(eStateCreated), 1);
  EXPECT_EQ(plain.choiceList->StateHas(eStateCreated), 0);
  plain.WindowDestroy();
}

TEST_F(ChoiceEditor, NothingSelectedLeavesTheValue) {
  editor.value = 30;
  // ValueRead uses only this field of the list, so no window is needed to act out a selection.
  editor.choiceList->selected = -1;
  EXPECT_EQ(editor.ValueRead(), eReadNothing);
  EXPECT_EQ(editor.value, 30);
  editor.choiceList->selected = 0;
  EXPECT_EQ(editor.ValueRead(), eReadDone);
  EXPECT_EQ(editor.value, 10);
  // Only positions 0 and 1 exist with two offered choices; 5 finds none, and the 10 read before
  // stays.
  editor.choiceList->selected = 5;
  EXPECT_EQ(editor.ValueRead(), eReadNothing);
  EXPECT_EQ(editor.value, 10);
}

// The names of the models a choice is offered by, as the program appends them: " / " and the names of
// the enabled ones among them, when more than one model is enabled and the choice is not offered by all.
const char* ModelNamesAppend(uint32_t mask, CStr& text, uint32_t enabledMask) {
  static const char* const kNames[7] = {"M0", "M1", "M2", "M3", "D613 5.0", "M5", "D613 5.1"};
  int32_t enabled = 0;
  // Each step clears the lowest set bit, so the loop runs once per enabled model: 0x50 goes to
  // 0x40 and then to 0, which counts 2.
  for (uint32_t bits = enabledMask; bits; bits &= bits - 1) ++enabled;
  if (enabled < 2 || mask == 0x5F) return text.text;
  const char* separator = " / ";
  for (int32_t bit = 0; bit < 7; ++bit) {
    // Only models that both offer the choice and are enabled are named: mask 0x10 with 0x50
    // enabled leaves bit 4 alone.
    if (!(mask & enabledMask & (1u << bit))) continue;
    text.TextAppendInPlace(separator);
    text.TextAppendInPlace(kNames[bit]);
    // The first name follows " / " and later ones a comma, so two names read as " / A,B".
    separator = ",";
  }
  return text.text;
}

TEST(TypedValues, ChoicesOfCollectorModels) {
  CChoiceTexts texts;
  const TUIVariable<unsigned char>::structChoice choices[3] = {{1, 1}, {2, 2}, {3, 3}};
  const uint32_t masks[3] = {0x10, 0x40, 0x5F};  // model 613 V5.0; model 613 V5.1; all
  struct Case {
    uint32_t active;
    std::vector<std::string> listed;
  };
  // A choice is listed when its mask shares a bit with the active one. 0x10 shares none with 0x40,
  // so "Low" is missing in the first case. Names appear only for 0x50, where two models are
  // active, and "High" stays plain because all models offer it. Bit 5 is in none of the masks, so
  // 0x20 lists nothing.
  const Case cases[] = {
      {0x10, {"Off", "High"}},
      {0x50, {"Off / D613 5.0", "Low / D613 5.1", "High"}},
      {0x40, {"Low", "High"}},
      {0x01, {"High"}},
      {0x20, {}},
      {0, {}},
  };
  // The mask pointer is global and is aimed at a local case below, so it is put back at the end;
  // otherwise later tests would read through a dangling pointer.
  const uint32_t* before = g_pDeviceVariantMask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    g_pDeviceVariantMask = &c.active;
    TUIVarRVX<unsigned char> editor;
    editor.textProvider = &texts;
    editor.choices = choices;
    editor.choiceCount = 3;
    editor.deviceMasks = masks;
    editor.modelNamesAppend = &ModelNamesAppend;
    std::vector<std::string> listed;
    for (int32_t i = 0; i < 3; ++i) {
      CStr text(128);
      if (editor.ChoiceTextGet(i, &text) > 0) listed.push_back(text.text);
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(editor.ChoiceCountGet(), static_cast<int32_t>(c.listed.size()));
    // The base refuses index 7 with -1, which the override turns into 0 before it would read past
    // the three masks.
    EXPECT_EQ(editor.ChoiceTextGet(7, nullptr), 0);
  }
  g_pDeviceVariantMask = before;
}

// The parent of an editor: records what the editor passes on.
class CEditorParent : public CUIWin {
 public:
  // Code and source are copied at the time of the call, since the test changes and reuses one
  // record.
  int32_t ActionNotify(structAction* record) override {
    seen.push_back(record->code);
    sources.push_back(record->source);
    return 1;
  }
  int32_t KeyboardProcess() override {
    ++keys;
    return 0;
  }
  std::vector<int32_t> seen;
  std::vector<CWin*> sources;
  int32_t keys = 0;
};

TEST(TypedValues, RecordsAndKeysGoToTheParentAsTheEditors) {
  CEditorParent parent;
  auto* editor = new TUIVariable<long double>(&parent);
  CUIWin::structAction record;
  record.source = editor->choiceList.get();
  record.code = eActionListDouble;
  EXPECT_EQ(editor->ActionNotify(&record), 1);
  record.source = editor->edit.get();
  // This record comes from the edit field and the one before from the list, yet the parent must
  // see the editor as the source of both.
  record.code = 1;
  EXPECT_EQ(editor->ActionNotify(&record), 1);
  // Codes 7 and -4 are dropped in the editor, so the parent's record still holds just two entries.
  record.code = 7;
  EXPECT_EQ(editor->ActionNotify(&record), 0);
  record.code = -4;
  EXPECT_EQ(editor->ActionNotify(&record), 0);
  EXPECT_EQ(parent.seen, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(parent.sources, (std::vector<CWin*>{editor, editor}));
  EXPECT_EQ(static_cast<CCommKeyboard*>(editor)->KeyboardProcess(), 0);
  // The 0 returned above would also come from an editor without a parent, so the count is what
  // proves that the key arrived.
  EXPECT_EQ(parent.keys, 1);
  TUIVariable<long double> alone;
  EXPECT_EQ(static_cast<CCommKeyboard*>(&alone)->KeyboardProcess(), 0);
  // With no mode set the call returns before any child is asked, so the null size is not used.
  EXPECT_EQ(alone.ContentSizeGet(nullptr), 0);
}

}  // namespace
