// Dialogs, button sets, matrices, bit tables, the standard dialogs and the application object without a
// window system (in the Windows build the same cases run over real windows): the rules of the flag
// word, the button row's layout, presses, Enter and Esc, the open modes and the waiting loop, the
// column of items, the shared dialogs of the application.
#include "toolkit/controls/dialog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/uiapplication.h"

#ifdef _WIN32
#include "tests/gui/harness_win.h"
#undef BitTest  // the platform's macro would take the bit set's name
#endif

namespace {

// While not 0, every nothrow allocation of exactly this many bytes fails (the program's windows are
// made with new (std::nothrow)).
std::size_t g_NothrowFailSize = 0;

// Fails the allocations of one size for the life of the object.
class CNothrowSizeFailure {
 public:
  explicit CNothrowSizeFailure(std::size_t size) { g_NothrowFailSize = size; }
  ~CNothrowSizeFailure() { g_NothrowFailSize = 0; }
};

}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_NothrowFailSize != 0 && n == g_NothrowFailSize) return nullptr;
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// The application of these tests: each pump of the message queue may run a step of the test (which
// plays the user inside a waiting dialog).
class CTestApplication : public CUIApplication {
 public:
  int32_t MessagesProcess() override {
    ++pumps;
    if (step) {
      std::function<void()> run = step;
      if (stepOnce) step = nullptr;
      run();
    }
    return CUIApplication::MessagesProcess();
  }
  int32_t pumps = 0;
  std::function<void()> step;
  bool stepOnce = true;
};

CTestApplication* g_App = nullptr;

class CDialogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
#ifdef _WIN32
    ASSERT_TRUE(kdgui::HarnessStart());
#endif
    g_App = new CTestApplication();
    (void)g_App->WindowCreate();
  }
  void TearDown() override {
    delete g_App;
    g_App = nullptr;
  }
};
const ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new CDialogEnvironment);

// A button set that records the buttons pressed.
class CRecordingSet : public CUIButtonsSet {
 public:
  CRecordingSet(CWin* parentWin, uint32_t flags) : CUIButtonsSet(parentWin, flags) {}
  int32_t ActionButtonPressed(enumButton button) override {
    pressed.push_back(button);
    return CUIButtonsSet::ActionButtonPressed(button);
  }
  using CUIButtonsSet::ActionButtonPressed;
  std::vector<int32_t> pressed;
};

// A rectangle as text, for comparisons.
std::string R(const CIntRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Presses a key (down or up) as the framework's routing hands it to a window.
int32_t KeyOffer(CUIWin* window, int32_t code, int32_t state = eKeyStateDown) {
  g_KeyEventCurrent.code = code;
  g_KeyEventCurrent.state = state;
  return window->KeyboardProcess();
}

// A press of the button as its control reports it.
int32_t ButtonClick(CUIDialogButtons* dialog, int32_t index) {
  CUIWin::structAction action;
  action.source = dialog->ButtonGet(index);
  action.code = eActionButton;
  return action.source ? static_cast<CUIWin*>(action.source)->ActionNotify(&action) : 0;
}

TEST(ButtonRules, FlagWordsGiveCountsIndexesAndRanks) {
  struct {
    uint32_t flags;
    int32_t count;
    int32_t enter;  // default button index
    int32_t esc;    // cancel button index
  } cases[] = {
      {kButtonsOKCancel, 2, 0, 1},
      {kButtonsYesNo, 2, 0, 1},
      {(1u << eSkip) | (1u << eBegin), 2, -1, -1},  // neither Enter nor Esc does anything
      {1u << eOK, 1, 0, -1},
      {1u << eCancel, 1, 0, 0},  // Cancel is the last Enter choice and the first Esc choice
      {(1u << eSave) | (1u << eLoad) | (1u << eClose), 3, 0, 2},
      {(1u << ePrint) | (1u << eClose), 2, 0, 1},
      {(1u << eNext) | (1u << ePrevious) | (1u << eEnd), 3, 1, 2},  // Next ranks before Previous
      {(1u << eDelete) | (1u << eDestroy), 2, 0, 1},
      {0, 0, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonsCount(c.flags), c.count) << std::hex << c.flags;
    EXPECT_EQ(ButtonsRankFind(c.flags, g_ButtonEnterRanks, 18), c.enter) << std::hex << c.flags;
    EXPECT_EQ(ButtonsRankFind(c.flags, g_ButtonEscRanks, 5), c.esc) << std::hex << c.flags;
  }
  // Index of a button: set bits below it, also for a button outside the set; -1 only past 31.
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, eOK), 0);
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, eCancel), 1);
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, eNo), 1);
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, 31), 2);
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, 32), -1);
  EXPECT_EQ(ButtonsIndexOf(kButtonsOKCancel, -1), -1);
  EXPECT_EQ(ButtonsAt(kButtonsYesNo, 0), eYes);
  EXPECT_EQ(ButtonsAt(kButtonsYesNo, 1), eNo);
  EXPECT_EQ(ButtonsAt(kButtonsYesNo, 2), eButtonNone);
  EXPECT_EQ(ButtonsAt(kButtonsYesNo, -1), eButtonNone);
  // Captions are the toolkit words of the bits.
  const char* captions[kButtonKinds] = {
      "OK",    "Yes",     "Previous", "Next",  "Skip", "Open",  "Delete", "Rename", "Replace",
      "Begin", "Create",  "Load",     "Save",  "Calc", "Print", "Edit",   "Report", "Export",
      "Apply", "Default", "Active",   "Close", "No",   "End",   "Cancel", "Destroy"};
  for (int32_t b = 0; b < kButtonKinds; ++b) EXPECT_STREQ(UIWordGet(g_ButtonWordTable[b]), captions[b]) << b;
}

TEST(DialogButtons, RowSharesTheWidthAndTheContentFillsTheRest) {
  // Three buttons in a free area 300 pixels wide: each 90 wide, 7 apart.
  CUIDialogButtons three(g_App, 3);
  CUIWin content(&three);
  CUIWin extra(&three);
  CUIWin::structPlace place;
  place.parentInner = CIntRect(0, 0, 299, 199);
  const int32_t lefts[3] = {7, 104, 201};
  for (int32_t i = 0; i < 3; ++i) {
    place.index = i;
    place.proposed = CIntRect();
    ASSERT_EQ(three.ChildPlace(&place), 1);
    EXPECT_EQ(place.proposed.left, lefts[i]);
    EXPECT_EQ(place.proposed.right, lefts[i] + 89);
    EXPECT_EQ(place.proposed.top, 199 - 7 - 27);
    EXPECT_EQ(place.proposed.bottom, 199 - 7 - 1);
  }
  EXPECT_EQ(place.parentInner.bottom, 199 - 27 - 14);  // the last button takes the row off the area
  place.index = 3;
  ASSERT_EQ(three.ChildPlace(&place), 1);
  EXPECT_EQ(R(place.proposed), R(CIntRect(7, 7, 292, 151)));
  place.index = 4;
  EXPECT_EQ(three.ChildPlace(&place), 0);

  // No buttons: the one content window over the whole area inset by 7; a second child is not placed.
  CUIDialogButtons none(g_App);
  place.parentInner = CIntRect(100, 50, 199, 149);
  place.index = 0;
  ASSERT_EQ(none.ChildPlace(&place), 1);
  EXPECT_EQ(R(place.proposed), R(CIntRect(107, 57, 192, 142)));
  place.index = 1;
  EXPECT_EQ(none.ChildPlace(&place), 0);

  CUIWin::structContentSize size;
  ASSERT_EQ(three.ContentSizeGet(&size), 1);
  EXPECT_EQ(size.width, (81 + 7) * 3 + 7);
  EXPECT_EQ(size.height, 27 + 14);

  // The buttons come first in the child list whatever was there before.
  EXPECT_EQ(three.ChildFirstGet(), three.ButtonGet(0));
  EXPECT_EQ(three.ButtonGet(2)->next, &content);
  EXPECT_EQ(content.next, &extra);
}

TEST(DialogButtons, PressesEnterAndEscReachTheSetAsButtons) {
  struct {
    uint32_t flags;
    int32_t key;      // framework key code, or -1 for a click on button 1
    int32_t handled;  // KeyboardProcess's result
    int32_t pressed;  // enumButton reported, -1 none
  } cases[] = {
      {kButtonsOKCancel, eKeyEnter, 0, eOK},
      {kButtonsOKCancel, eKeyNumpadEnter, 0, eOK},
      {kButtonsOKCancel, eKeyEscape, 0, eCancel},
      {kButtonsOKCancel, -1, 1, eCancel},
      {kButtonsYesNo, eKeyEnter, 0, eYes},
      {kButtonsYesNo, eKeyEscape, 0, eNo},
      {(1u << eSkip) | (1u << eBegin), eKeyEnter, 1, -1},
      {(1u << eSkip) | (1u << eBegin), eKeyEscape, 1, -1},
      {kButtonsOKCancel, eKeySpace, 1, -1},
  };
  for (const auto& c : cases) {
    CRecordingSet dialog(g_App, c.flags);
    ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
    EXPECT_EQ(dialog.ButtonPressedGet(), -1);
    if (c.key < 0) {
      ButtonClick(&dialog, 1);
    } else {
      EXPECT_EQ(KeyOffer(&dialog, c.key), c.handled) << c.key;
    }
    if (c.pressed < 0) {
      EXPECT_TRUE(dialog.pressed.empty());
      EXPECT_TRUE(dialog.StateHas(eStateCreated));
    } else {
      ASSERT_EQ(dialog.pressed.size(), 1u);
      EXPECT_EQ(dialog.pressed[0], c.pressed);
      // Enter and Esc record the button as a click does; the press closed the dialog.
      EXPECT_EQ(dialog.ButtonPressedGet(), c.pressed);
      EXPECT_FALSE(dialog.StateHas(eStateCreated));
    }
  }
  // A key release does nothing; records of other windows are dropped.
  CRecordingSet dialog(g_App, kButtonsOKCancel);
  EXPECT_EQ(KeyOffer(&dialog, eKeyEnter, eKeyStateUp), 1);
  CUIWin stranger(&dialog);
  CUIWin::structAction action;
  action.source = &stranger;
  action.code = eActionButton;
  EXPECT_EQ(dialog.ActionNotify(&action), 0);
  action.source = dialog.ButtonGet(0);
  action.code = eActionCheckbox;
  EXPECT_EQ(dialog.ActionNotify(&action), 0);
  EXPECT_TRUE(dialog.pressed.empty());
}

TEST(DialogOpen, ModesDisableTheParentFocusAndWait) {
  CUIWin owner(g_App);
  owner.StateSet(eStateCaption);
  ASSERT_EQ(owner.WindowCreate(), 1);
  owner.WindowShow();

  CUIDialogButtons orphan(nullptr, 1);
  EXPECT_EQ(orphan.DialogOpen(eOpenContent), eDialogNoParent);
  EXPECT_FALSE(orphan.StateHas(eStateCreated));

  struct {
    int32_t mode;
    bool parentDisabled;
    int32_t focus;  // 0 the dialog, 1 the first child, 2 the last child
  } cases[] = {
      {eOpenContent, true, 2},
      {eOpenFirstButton, true, 1},
      {eOpenModal, true, 0},
      {0, false, 0},
      {eOpenFocusFirst | eOpenFocusLast, false, 0},
  };
  for (const auto& c : cases) {
    CRecordingSet dialog(&owner, kButtonsOKCancel);
    CUIWin content(&dialog);
    content.StateSet(eStateChild);
    if (c.mode & eOpenWait) {
      // The user answers on the third pump.
      g_App->pumps = 0;
      g_App->step = [&] {
        if (g_App->pumps >= 3) {
          ButtonClick(&dialog, 0);
        } else {
          EXPECT_TRUE(dialog.StateHas(eStateVisible));
          EXPECT_FALSE(owner.StateHas(eStateEnabled));
        }
      };
      g_App->stepOnce = false;
    }
    ASSERT_EQ(dialog.DialogOpen(c.mode), eDialogOpened) << c.mode;
    g_App->step = nullptr;
    if (c.mode & eOpenWait) {
      // It returned only once the dialog was closed: the parent is enabled again.
      EXPECT_EQ(g_App->pumps, 3);
      EXPECT_FALSE(dialog.StateHas(eStateVisible));
      EXPECT_EQ(dialog.ButtonPressedGet(), eOK);
      EXPECT_TRUE(owner.StateHas(eStateEnabled));
      continue;
    }
    EXPECT_TRUE(dialog.StateHas(eStateVisible | eStateEnabled)) << c.mode;
    EXPECT_EQ(owner.StateHas(eStateEnabled) == 0, c.parentDisabled) << c.mode;
    CUIWin* expected = c.focus == 0   ? static_cast<CUIWin*>(&dialog)
                       : c.focus == 1 ? static_cast<CUIWin*>(dialog.ButtonGet(0))
                                      : &content;
    EXPECT_EQ(g_pWindowActive, expected) << c.mode;
    dialog.WindowDestroy();
    // Destroying enables the parent whether or not the opening disabled it.
    EXPECT_TRUE(owner.StateHas(eStateEnabled));
  }
}

TEST(DialogOpen, PressedButtonIsResetAtEachOpening) {
  CRecordingSet dialog(g_App, kButtonsYesNo);
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  KeyOffer(&dialog, eKeyEnter);
  EXPECT_EQ(dialog.ButtonPressedGet(), eYes);
  // The next question is answered by Esc: No, not the previous Yes.
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_EQ(dialog.ButtonPressedGet(), -1);
  KeyOffer(&dialog, eKeyEscape);
  EXPECT_EQ(dialog.ButtonPressedGet(), eNo);
  // Opened and closed without a button: none.
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  dialog.WindowDestroy();
  EXPECT_EQ(dialog.ButtonPressedGet(), -1);
  // Opening an open dialog shows it again.
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  ASSERT_EQ(dialog.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_TRUE(dialog.StateHas(eStateVisible));
}

// A matrix of plain items with a size wish each.
class CItem : public CUIWin {
 public:
  explicit CItem(CWin* parentWin, int32_t h) : CUIWin(parentWin), height(h) {
    StateSet(eStateChild | eStateAutoHeight);
  }
  int32_t ContentSizeGet(structContentSize* size) override {
    size->width = 40 + height;
    size->height = height;
    return 1;
  }
  int32_t height;
};

class CTestMatrix : public CUIButtonsMatrix {
 public:
  CTestMatrix(CWin* parentWin, std::vector<int32_t> heights)
      : CUIButtonsMatrix(parentWin, kButtonsOKCancel), m_heights(std::move(heights)) {}
  uint32_t ItemCountGet() override {
    ++countAsked;
    return static_cast<uint32_t>(m_heights.size());
  }
  CUIWin* ItemCreate(uint32_t i) override { return new CItem(this, m_heights[i]); }
  int32_t ItemUpdate(uint32_t i) override {
    updates.push_back(i);
    return 1;
  }
  int32_t countAsked = 0;
  std::vector<uint32_t> updates;

 private:
  std::vector<int32_t> m_heights;
};

TEST(ButtonsMatrix, ItemsStackInAColumnAndUpdateAtEachShowing) {
  CTestMatrix matrix(g_App, {20, -10, 30});
  ASSERT_EQ(matrix.WindowCreate(), 1);
  ASSERT_EQ(matrix.itemCount, 3u);
  EXPECT_EQ(matrix.countAsked, 1);
  matrix.WindowDestroy();
  (void)matrix.WindowCreate();  // the items are kept
  EXPECT_EQ(matrix.countAsked, 1);
  matrix.WindowShow();
  matrix.WindowShow();
  EXPECT_EQ(matrix.updates, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));

  CUIWin::structPlace place;
  place.parentInner = CIntRect(0, 0, 299, 299);
  for (int32_t i = 0; i < 2; ++i) {
    place.index = i;
    matrix.ChildPlace(&place);
  }
  place.child = matrix.items[0].get();
  place.index = 2;
  ASSERT_EQ(matrix.ChildPlace(&place), 1);
  EXPECT_EQ(R(place.proposed), R(CIntRect(7, 7, 292, 26)));  // inset by the gap, 20 high
  place.child = matrix.items[1].get();
  place.index = 3;
  ASSERT_EQ(matrix.ChildPlace(&place), 1);
  EXPECT_EQ(R(place.proposed), R(CIntRect(7, 17, 292, 26)));  // a negative wish takes the rows above
  place.child = matrix.items[2].get();
  place.index = 4;
  ASSERT_EQ(matrix.ChildPlace(&place), 1);
  EXPECT_EQ(R(place.proposed), R(CIntRect(7, 17, 292, 46)));

  uint32_t index = 9;
  EXPECT_EQ(matrix.ItemIndexGet(matrix.items[2].get(), &index), 1);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(matrix.ItemIndexGet(matrix.ButtonGet(0), &index), -2);

  CUIWin::structContentSize size;
  ASSERT_EQ(matrix.ContentSizeGet(&size), 1);
  EXPECT_EQ(size.height, 27 + 14 + (20 - 10 + 30) + 14);
  EXPECT_EQ(size.width, (81 + 7) * 2 + 7);  // the button row is wider than the items

  // No items: nothing but the button row, and no further child is placed.
  CTestMatrix empty(g_App, {});
  ASSERT_EQ(empty.WindowCreate(), 1);
  EXPECT_EQ(empty.items, nullptr);
  CItem stray(&empty, 10);
  place.parentInner = CIntRect(0, 0, 299, 299);
  place.index = 2;
  place.child = &stray;
  EXPECT_EQ(empty.ChildPlace(&place), -1);
  ASSERT_EQ(empty.ContentSizeGet(&size), 1);
  EXPECT_EQ(size.height, 27 + 14 + 14);
  EXPECT_EQ(empty.ItemIndexGet(&stray, nullptr), -1);
}

class CFourBits : public CUIBitsTable {
 public:
  explicit CFourBits(CWin* parentWin) : CUIBitsTable(parentWin, kButtonsOKCancel), set(4) {
    set.BitSet(0);
    set.BitSet(2);
    bits = &set;
  }
  int32_t BitTextGet(uint32_t i, CStr& text) override {
    text.Format("Bit %u", i);
    return 1;
  }
  CBitSet set;
};

TEST(BitsTable, ChecksFollowTheBitsAndClicksToggleThem) {
  CFourBits table(g_App);
  ASSERT_EQ(table.DialogOpen(eOpenContent), eDialogOpened);
  ASSERT_EQ(table.itemCount, 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    CUIWinCheckbox* box = static_cast<CUIWinCheckbox*>(table.items[i].get());
    EXPECT_EQ(box->checked, i == 0 || i == 2 ? 1 : 0) << i;
    EXPECT_EQ(std::string(box->title.text), "Bit " + std::to_string(i));
    EXPECT_TRUE(box->StateHas(eStateAutoHeight));
  }
  // A click on the second box, as the control reports it: the box toggles, then the bit.
  CUIWinCheckbox* second = static_cast<CUIWinCheckbox*>(table.items[1].get());
  CUIWin::structAction click;
  click.source = second;
  click.code = eActionCheckbox;
  EXPECT_EQ(second->ActionNotify(&click), 1);
  EXPECT_EQ(table.set.BitTest(1), 1);
  EXPECT_EQ(second->checked, 1);
  second->ActionNotify(&click);
  EXPECT_EQ(table.set.BitTest(1), 0);
  EXPECT_EQ(second->checked, 0);
  // Other codes from items are ignored; the buttons still close the dialog.
  click.code = eActionButton;
  EXPECT_EQ(table.ActionNotify(&click), 0);
  EXPECT_EQ(table.set.BitTest(1), 0);
  ButtonClick(&table, 0);
  EXPECT_FALSE(table.StateHas(eStateCreated));
  EXPECT_EQ(table.ButtonPressedGet(), eOK);

  CUIBitsTable unbound(g_App, kButtonsOKCancel);
  EXPECT_EQ(unbound.ItemCountGet(), 0u);
  EXPECT_EQ(unbound.ItemUpdate(0), 0);
  EXPECT_EQ(unbound.ActionNotify(&click), 0);
}

TEST(StandardDialogs, WritableEditsAreFixedAndReadOnlyOnesFitTheirText) {
  CUIDialogEdit writable(g_App, kButtonsOKCancel);
  ASSERT_EQ(writable.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_FALSE(writable.StateAny(eStateAutoWidth | eStateAutoHeight));
  EXPECT_EQ(writable.Width(), 500);
  EXPECT_EQ(writable.Height(), 300);
  EXPECT_TRUE(writable.edit->HighHas(eEditKeysToParent));
  EXPECT_EQ(g_pWindowActive, writable.edit);

  CUIInformationDialog information(g_App);
  EXPECT_STREQ(information.title.text, "Information");
  EXPECT_EQ(information.buttonFlags, kButtonsOK);
  EXPECT_TRUE(information.edit->HighHas(eEditReadOnly));
  EXPECT_TRUE(information.edit->StateHas(kEditMultiLine));
  ASSERT_EQ(information.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_TRUE(information.StateHas(eStateAutoWidth | eStateAutoHeight));

  CUIPrintDialog print(g_App);
  EXPECT_EQ(print.buttonFlags, (1u << ePrint) | (1u << eClose));
  CUITextViewDialog view(g_App);
  EXPECT_EQ(view.buttonFlags, 1u << eEdit);
  EXPECT_EQ(view.editorParent, &view);
}

// An editor that counts the accepted edits.
class CCountingEditor : public CUITextEditDialog {
 public:
  explicit CCountingEditor(CWin* parentWin) : CUITextEditDialog(parentWin, eSave) {}
  void TextApplied() override { ++applied; }
  int32_t applied = 0;
};

TEST(StandardDialogs, TextViewOpensItsEditorWithTheTitle) {
  struct {
    const char* viewTitle;
    const char* editorTitle;
  } cases[] = {{"Comment", "Comment - Edit"}, {"", "Edit"}};
  for (const auto& c : cases) {
    CUITextViewDialog view(g_App);
    view.TitleSet(c.viewTitle);
    CUIButtonsSet& set = view;
    EXPECT_EQ(set.ActionButtonPressed(eEdit), 0);  // nothing bound: nothing happens
    EXPECT_EQ(view.ownEditor, nullptr);
    CStr text("first\nsecond", -1);
    view.bound = &text;
    ASSERT_EQ(view.DialogOpen(eOpenContent), eDialogOpened);
    EXPECT_EQ(set.ActionButtonPressed(eEdit), eDialogOpened);
    ASSERT_NE(view.ownEditor, nullptr);
    EXPECT_STREQ(view.ownEditor->title.text, c.editorTitle);
    EXPECT_EQ(view.ownEditor->bound, &text);
    EXPECT_EQ(view.ownEditor->mirror, view.edit);
    EXPECT_EQ(view.ownEditor->parent, &view);
    EXPECT_EQ(view.ownEditor->buttonFlags, (1u << eOK) | (1u << eCancel));
    EXPECT_TRUE(view.StateHas(eStateCreated));  // Edit leaves the view open
  }
  // An external editor is used instead of the own one.
  CUITextViewDialog view(g_App);
  CCountingEditor external(g_App);
  CStr text("x", -1);
  view.bound = &text;
  view.externalEditor = &external;
  static_cast<CUIButtonsSet&>(view).ActionButtonPressed(eEdit);
  EXPECT_EQ(view.ownEditor, nullptr);
  EXPECT_EQ(external.bound, &text);
}

TEST(StandardDialogs, TextEditorNeedsABoundTextAndCancelKeepsIt) {
  CCountingEditor editor(g_App);
  EXPECT_EQ(editor.WindowCreate(), 0);  // no bound text
  EXPECT_EQ(editor.buttonFlags, (1u << eSave) | (1u << eCancel));
  CStr text("kept", -1);
  ASSERT_EQ(editor.DialogOpen(&text), eDialogOpened);
  EXPECT_EQ(editor.bound, &text);
  EXPECT_STREQ(editor.edit->text.text, "kept");
  static_cast<CUIButtonsSet&>(editor).ActionButtonPressed(eCancel);
  EXPECT_STREQ(text.text, "kept");
  EXPECT_EQ(editor.applied, 0);
  EXPECT_FALSE(editor.StateHas(eStateCreated));
}

TEST(ProgressDialog, TextsTitlesAndCancel) {
  CUIProgressDialog* progress = g_App->ProgressDialogGet(nullptr);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->parent, g_App);
  EXPECT_EQ(g_App->ProgressDialogGet(nullptr), progress);
  const int32_t pumps = g_App->pumps;
  EXPECT_EQ(progress->ProgressTextSet("Reading", "Machine 1"), eDialogOpened);
  EXPECT_EQ(g_App->pumps, pumps + 1);  // one pump per text
  EXPECT_STREQ(progress->title.text, "Reading");
  EXPECT_STREQ(progress->edit->text.text, "Machine 1");
  // A blank title keeps the title, a blank text the text; the pump happens all the same.
  progress->ProgressTextSet("  ", "   ");
  EXPECT_STREQ(progress->title.text, "Reading");
  EXPECT_STREQ(progress->edit->text.text, "Machine 1");
  EXPECT_EQ(g_App->pumps, pumps + 2);
  // The Cancel button is disabled unless allowed before the text.
  EXPECT_FALSE(progress->ButtonGet(0)->StateHas(eStateEnabled));
  progress->cancelAllowed = 1;
  progress->ProgressTextSet(nullptr, "Machine 2");
  EXPECT_TRUE(progress->ButtonGet(0)->StateHas(eStateEnabled));
  EXPECT_EQ(progress->cancelAllowed, 0);
  // The user presses Cancel during the pump of a text: cancelled, and the dialog closed.
  g_App->step = [&] { ButtonClick(progress, 0); };
  g_App->stepOnce = true;
  progress->ProgressTextSet(nullptr, "Machine 3");
  EXPECT_EQ(progress->cancelled, 1);
  EXPECT_FALSE(progress->StateHas(eStateCreated));
  // The next text opens it again and clears the flag.
  progress->ProgressTextSet(nullptr, "Machine 4");
  EXPECT_EQ(progress->cancelled, 0);
  EXPECT_TRUE(progress->StateHas(eStateVisible));
  // Esc cancels while the edit field has the focus (it passes the key on).
  EXPECT_EQ(KeyOffer(progress->edit, eKeyEscape), 1);
  EXPECT_EQ(KeyOffer(progress, eKeyEscape), 0);
  EXPECT_EQ(progress->cancelled, 1);
  progress->ProgressTextSet(nullptr, "Machine 5");
  progress->ProgressEnd();
  EXPECT_STREQ(progress->title.text, "Information");
  EXPECT_STREQ(progress->edit->text.text, "");
  EXPECT_FALSE(progress->StateHas(eStateCreated));

  // The functions for callers that hold the application.
  CUIWin pane(g_App);
  structProgressHolder holder;
  ApplicationProgressTextSet(&holder, g_App, &pane, "Erasing data...");
  EXPECT_EQ(holder.application, g_App);
  EXPECT_EQ(progress->parent, &pane);
  EXPECT_STREQ(progress->edit->text.text, "Erasing data...");
  ApplicationProgressEnd(&holder);
  EXPECT_FALSE(progress->StateHas(eStateCreated));
  EXPECT_EQ(progress->parent, g_App);
  ApplicationProgressTextSet(nullptr, nullptr, nullptr, "ignored");
  structProgressHolder empty;
  ApplicationProgressEnd(&empty);
  structProgressPair pair{g_App, progress};
  progress->ProgressTextSet(nullptr, "again");
  ApplicationProgressPairEnd(&pair);
  EXPECT_FALSE(progress->StateHas(eStateCreated));
}

TEST(ApplicationObject, InformationShowAndAppend) {
  CUIInformationDialog* information = g_App->InformationDialogGet(nullptr);
  ASSERT_NE(information, nullptr);
  EXPECT_TRUE(information->edit->HighHas(eEditEmptyOnDestroy));
  EXPECT_EQ(g_App->InformationShow(nullptr, "  ", eOpenContent), 2);
  EXPECT_EQ(g_App->InformationShow(nullptr, nullptr, eOpenContent), 2);
  EXPECT_FALSE(information->StateHas(eStateVisible));
  information->edit->text.TextCopy("", -1);
  // Appending to an empty text adds no line break; to a text, a new line.
  EXPECT_EQ(g_App->InformationAppend(nullptr, "first"), 1);
  EXPECT_TRUE(information->StateHas(eStateVisible));
  EXPECT_STREQ(information->edit->text.text, "first");
  EXPECT_EQ(g_App->InformationAppend(nullptr, "second"), 1);
  EXPECT_STREQ(information->edit->text.text, "first\r\nsecond");  // in the control's form
  // Showing while open refreshes the text without reopening.
  EXPECT_EQ(g_App->InformationShow(nullptr, "alone", eOpenContent), 1);
  EXPECT_STREQ(information->edit->text.text, "alone");
  EXPECT_EQ(g_App->InformationShowTrimmed(nullptr, "  trimmed  ", eOpenContent), 1);
  EXPECT_STREQ(information->edit->text.text, "trimmed");
  // Closing empties the text.
  information->WindowDestroy();
  EXPECT_STREQ(information->edit->text.text, "");

  // Asking with a new parent moves the dialog; a dialog left without parent goes back to the main
  // window.
  {
    CUIWin pane(g_App);
    EXPECT_EQ(g_App->InformationDialogGet(&pane), information);
    EXPECT_EQ(information->parent, &pane);
  }
  EXPECT_EQ(g_App->InformationDialogGet(nullptr), information);
  EXPECT_EQ(information->parent, g_App);
}

TEST(ApplicationObject, TextDialogAlwaysAsksYesOrNo) {
  // The first question is answered with Enter, the second with Esc.
  const int32_t answers[2] = {eKeyEnter, eKeyEscape};
  const int32_t expected[2] = {eYes, eNo};
  for (int32_t i = 0; i < 2; ++i) {
    if (g_App->textDialog) g_App->textDialog->ButtonsFlagsSet(kButtonsOKCancel | (1u << eSkip));
    g_App->step = [&] { KeyOffer(g_App->textDialog.get(), answers[i]); };
    g_App->stepOnce = true;
    EXPECT_EQ(g_App->TextDialogShow("Save changes to:\ndb"), expected[i]);
    ASSERT_NE(g_App->textDialog.get(), nullptr);
    EXPECT_EQ(g_App->textDialog->buttonFlags, kButtonsYesNo);
    EXPECT_EQ(g_App->textDialog->buttonCount, 2);
    EXPECT_STREQ(g_App->textDialog->ButtonGet(0)->title.text, "Yes");
    EXPECT_STREQ(g_App->textDialog->ButtonGet(1)->title.text, "No");
    EXPECT_STREQ(g_App->textDialog->title.text, "Question");
    EXPECT_TRUE(g_App->textDialog->edit->HighHas(eEditCentre | eEditReadOnly));
  }
  // Closed without a button: no answer.
  g_App->step = [&] { g_App->textDialog->WindowDestroy(); };
  EXPECT_EQ(g_App->TextDialogShow("?"), eButtonNone);
}

// Every dialog of an edit field whose field could not be made: it keeps its buttons, every way of
// opening it answers that it was not created and nothing is shown, its buttons touch no field, and the
// maker hands none out.
TEST(StandardDialogs, ADialogWithoutItsFieldIsNeverShown) {
  CStr text("kept", -1);
  struct {
    const char* name;
    std::function<std::unique_ptr<CUIDialogEdit>()> make;
    std::function<int32_t(CUIDialogEdit&)> open;
    std::function<std::unique_ptr<CUIDialogEdit>()> maker;
  } cases[] = {
      {"edit", [] { return std::make_unique<CUIDialogEdit>(g_App, kButtonsOKCancel); },
       [](CUIDialogEdit& d) { return d.DialogOpen(eOpenContent); },
       [] { return DialogEditMake<CUIDialogEdit>(g_App, kButtonsOKCancel); }},
      {"information", [] { return std::make_unique<CUIInformationDialog>(g_App); },
       [](CUIDialogEdit& d) {
         auto& information = static_cast<CUIInformationDialog&>(d);
         information.waiting.emplace_back("next");
         static_cast<CUIButtonsSet&>(information).ActionButtonPressed(eOK);  // opens the waiting one
         return information.DialogOpen(eOpenContent);
       },
       [] { return DialogEditMake<CUIInformationDialog>(g_App); }},
      {"progress", [] { return std::make_unique<CUIProgressDialog>(g_App); },
       [](CUIDialogEdit& d) {
         auto& progress = static_cast<CUIProgressDialog&>(d);
         const int32_t r = progress.ProgressTextSet("Reading", "Machine 1");
         EXPECT_EQ(progress.ProgressEnd(), 1);
         return r;
       },
       [] { return DialogEditMake<CUIProgressDialog>(g_App); }},
      {"text edit", [] { return std::make_unique<CUITextEditDialog>(g_App, eOK); },
       [&text](CUIDialogEdit& d) {
         auto& editor = static_cast<CUITextEditDialog&>(d);
         const int32_t r = editor.DialogOpen(&text);
         static_cast<CUIButtonsSet&>(editor).ActionButtonPressed(eOK);
         return r;
       },
       [] { return DialogEditMake<CUITextEditDialog>(g_App, eOK); }},
      {"text view", [] { return std::make_unique<CUITextViewDialog>(g_App); },
       [&text](CUIDialogEdit& d) {
         auto& view = static_cast<CUITextViewDialog&>(d);
         view.bound = &text;
         return view.DialogOpen(eOpenContent);
       },
       [] { return DialogEditMake<CUITextViewDialog>(g_App); }},
      {"print", [] { return std::make_unique<CUIPrintDialog>(g_App); },
       [](CUIDialogEdit& d) { return d.DialogOpen(eOpenContent); },
       [] { return DialogEditMake<CUIPrintDialog>(g_App); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CNothrowSizeFailure fail(sizeof(CUIWinEdit));
      std::unique_ptr<CUIDialogEdit> dialog = c.make();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->edit, nullptr);
      EXPECT_EQ(dialog->content, nullptr);
      EXPECT_NE(dialog->ButtonGet(0), nullptr);  // only the field was refused
      EXPECT_EQ(c.open(*dialog), eDialogNotCreated);
      EXPECT_EQ(dialog->WindowCreate(), -1);
      EXPECT_FALSE(dialog->StateAny(eStateCreated | eStateVisible));
      EXPECT_TRUE(g_App->StateHas(eStateEnabled));  // the parent was not disabled
      EXPECT_EQ(c.maker(), nullptr);
    }
    std::unique_ptr<CUIDialogEdit> made = c.maker();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->edit, nullptr);
    EXPECT_EQ(made->content.get(), made->edit);
  }
  EXPECT_STREQ(text.text, "kept");
}

// The application's shared dialogs are handed out only with their fields: while a field cannot be made
// the operations that show them answer nothing done, and the next call makes them.
TEST(ApplicationObject, SharedDialogsComeOnlyWithTheirFields) {
  g_App->informationDialog.reset();
  g_App->progressDialog.reset();
  g_App->textDialog.reset();
  {
    CNothrowSizeFailure fail(sizeof(CUIWinEdit));
    EXPECT_EQ(g_App->InformationDialogGet(nullptr), nullptr);
    EXPECT_EQ(g_App->InformationShow(nullptr, "message", eOpenContent), 0);
    EXPECT_EQ(g_App->InformationQueue(nullptr, "message"), 0);
    EXPECT_EQ(g_App->InformationAppend(nullptr, "message"), 0);
    EXPECT_EQ(g_App->ProgressDialogGet(nullptr), nullptr);
    EXPECT_EQ(g_App->TextDialogShow("?"), eButtonNone);
    {
      CMessageLog log(nullptr, 0, g_App);
      EXPECT_EQ(log.LogShow(), 0);
    }
    EXPECT_EQ(g_App->informationDialog, nullptr);
    EXPECT_EQ(g_App->progressDialog, nullptr);
    EXPECT_EQ(g_App->textDialog, nullptr);
  }
  CUIInformationDialog* information = g_App->InformationDialogGet(nullptr);
  ASSERT_NE(information, nullptr);
  ASSERT_NE(information->edit, nullptr);
  EXPECT_TRUE(information->edit->HighHas(eEditEmptyOnDestroy | eEditReadOnly));
  CUIProgressDialog* progress = g_App->ProgressDialogGet(nullptr);
  ASSERT_NE(progress, nullptr);
  EXPECT_NE(progress->edit, nullptr);
}

// Dialogs of two kinds that count their deletions.
int g_HeldDeleted = 0;
class CHeldDialog : public CUIWinDialog {
 public:
  explicit CHeldDialog(CUIApplication* app) : CUIWinDialog(app) {}
  ~CHeldDialog() override { ++g_HeldDeleted; }
};
class COtherHeldDialog : public CHeldDialog {
 public:
  using CHeldDialog::CHeldDialog;
  int32_t extra[4] = {};  // another size than CHeldDialog's, for the failed allocation below
};

TEST(ApplicationObject, OneDialogOfAKindIsHeldByTheApplication) {
  g_HeldDeleted = 0;
  CHeldDialog* first = DialogOneGet<CHeldDialog>(g_App);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DialogOneGet<CHeldDialog>(g_App), first);
  EXPECT_EQ(static_cast<CWin*>(first->parent), static_cast<CWin*>(g_App));
  // Held: the window tree leaves it to the application.
  EXPECT_NE(first->ownerAlive, nullptr);
  EXPECT_EQ(*first->ownerAlive, 1);
  {
    CNothrowSizeFailure failure(sizeof(COtherHeldDialog));
    EXPECT_EQ(DialogOneGet<COtherHeldDialog>(g_App), nullptr);
  }
  COtherHeldDialog* other = DialogOneGet<COtherHeldDialog>(g_App);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(static_cast<CHeldDialog*>(other), first);
  EXPECT_EQ(DialogOneGet<CHeldDialog>(g_App), first);
  // One that something else deleted is forgotten, and the next use makes it anew.
  delete first;
  EXPECT_EQ(g_HeldDeleted, 1);
  CHeldDialog* again = DialogOneGet<CHeldDialog>(g_App);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(DialogOneGet<CHeldDialog>(g_App), again);
  EXPECT_EQ(DialogOneGet<COtherHeldDialog>(g_App), other);
  EXPECT_EQ(g_HeldDeleted, 1);
  EXPECT_EQ(DialogOneGet<CHeldDialog>(static_cast<CUIApplication*>(nullptr)), nullptr);
}

TEST(ApplicationObject, IdleJobSlotAndLoopSlots) {
  CApplication* app = g_App;
  ASSERT_EQ(app->IdleJobGet(), &g_App->idleJob);
  g_App->idleJob.function = [](void*) { return 1; };
  EXPECT_EQ(g_App->ApplicationExit(), 1);
  EXPECT_EQ(g_App->idleJob.function, nullptr);
  EXPECT_EQ(g_pApplication, app);
  EXPECT_EQ(g_pUIApplication, g_App);
  EXPECT_TRUE(g_App->KindHas(eKindApplication));
  EXPECT_TRUE(g_App->StateHas(CUIApplication::kMainWindowState));
}

TEST(StatusLine, FontIsThreeMillimetresOnTheCanvas) {
  CUIStatus status(g_App);
  EXPECT_EQ(status.Height(), 30);
  EXPECT_EQ(status.text.size, 256);
  struct {
    int32_t dpi;
    int32_t pixels;
  } cases[] = {{96, 11}, {300, 35}, {600, 71}, {254, 30}};
  for (const auto& c : cases) {
    CCanvas canvas;
    canvas.heightAxis.dpi = c.dpi;
    FontHeightFromUnitsSet(&status, &canvas, 10, 10);
    EXPECT_EQ(status.statusFont.size, c.pixels) << c.dpi;
  }
  EXPECT_EQ(FontHeightFromUnitsSet(nullptr, nullptr, 0, 0), 0);
}

// Messages of a report: the code selects one of them.
const CRuleReport::structRule kReportRules[] = {
    {CRuleReport::eRuleHeading, 0, "Report:"},
    {CRuleReport::eRuleLess, 0, "failed"},
    {CRuleReport::eRuleEnd, 0, nullptr},
};

TEST(MessageLog, TheMessageIsShownOnce) {
  CUIInformationDialog* information = g_App->InformationDialogGet(nullptr);
  information->WindowDestroy();
  information->edit->text.TextCopy("", -1);
  {
    CMessageLog log(kReportRules, -3, g_App);
    EXPECT_EQ(log.LogShow(), 1);
    EXPECT_TRUE(information->StateHas(eStateVisible));
    EXPECT_EQ(log.LogShow(), 0);  // shown already
  }
  // The destructor appended nothing more.
  EXPECT_STREQ(information->edit->text.text, "Report:\r\nfailed");
  information->WindowDestroy();
  {
    CMessageLog log(kReportRules, 1, g_App);  // no rule for the code
  }
  EXPECT_FALSE(information->StateHas(eStateVisible));
  {
    CMessageLog log(kReportRules, -1, g_App);  // shown by the destructor
  }
  EXPECT_TRUE(information->StateHas(eStateVisible));
  EXPECT_STREQ(information->edit->text.text, "Report:\r\nfailed");
  information->WindowDestroy();
  CMessageLog none(kReportRules, -1, nullptr);
  EXPECT_EQ(none.LogShow(), 0);
}

}  // namespace
