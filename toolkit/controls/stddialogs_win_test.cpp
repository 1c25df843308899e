// The dialogs under Wine on real windows: the open modes (focus and the disabled parent, the waiting
// mode returning only when closed), the pressed button after Enter, Esc, a click and the close box, the
// progress dialog through a long operation that the user cancels, the text view and its editor, and a
// screenshot of each standard dialog. Modal loops are driven by a timer that finds the dialog and plays
// the user.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/controls/controls_win.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/controls/uiapplication.h"

#undef BitTest  // the platform's macro would take the bit set's name

namespace {

CUIApplication* g_App = nullptr;

class CDialogsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    g_App = new CUIApplication();
    g_App->title.TextCopy("TessraComm", -1);
    ASSERT_EQ(g_App->ApplicationInit(), 1);
    kdgui::MessagesPump();
  }
  void TearDown() override {
    delete g_App;
    g_App = nullptr;
    kdgui::MessagesPump(10, 500);
  }
};
const ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new CDialogsEnvironment);

HWND Handle(CUIWin* window) {
  return WindowHandleGet(window);
}

void Key(HWND window, UINT key, bool down) {
  kdgui::KeySend(window, key, down);
}

// Presses and releases the key in the window with the focus.
void KeyPress(UINT key) {
  HWND focus = GetFocus();
  Key(focus, key, true);
  if (IsWindow(focus)) Key(focus, key, false);
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    kdgui::KeysHeld({});
    CCommKeyboard::KeyStateReset();
  }
  void TearDown() override {
    kdgui::MessagesPump(10, 500);
    kdgui::KeysHeldSystem();
  }
};

TEST_F(Dialogs, OpenModesFocusAndDisableTheParent) {
  struct {
    int32_t mode;
    int32_t focus;  // 0 the dialog, 1 the first button, 2 the content
    bool parentDisabled;
  } cases[] = {{eOpenContent, 2, true}, {eOpenFirstButton, 1, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CUIButtonsCommon dialog(g_App, kButtonsOKCancel);
    CUIWinEdit* content = new CUIWinEdit(&dialog);
    dialog.content.reset(content);
    dialog.TitleSet("Open mode");
    ASSERT_EQ(dialog.DialogOpen(c.mode), eDialogOpened);
    kdgui::MessagesPump();
    const HWND expected = c.focus == 0   ? Handle(&dialog)
                          : c.focus == 1 ? Handle(dialog.ButtonGet(0))
                                         : Handle(content);
    EXPECT_EQ(GetFocus(), expected);
    EXPECT_EQ(IsWindowEnabled(Handle(g_App)) == 0, c.parentDisabled);
    EXPECT_TRUE(IsWindowEnabled(Handle(&dialog)));
    SendMessageA(Handle(dialog.ButtonGet(1)), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(expected));
    EXPECT_TRUE(IsWindowEnabled(Handle(g_App)));
    EXPECT_EQ(dialog.ButtonPressedGet(), eCancel);
  }
}

TEST_F(Dialogs, QuestionsWaitForTheAnswerAndRecordIt) {
  struct {
    const char* how;
    std::function<void(HWND)> answer;
    int32_t pressed;
  } cases[] = {
      {"Enter", [](HWND) { KeyPress(VK_RETURN); }, eYes},
      {"Esc", [](HWND) { KeyPress(VK_ESCAPE); }, eNo},
      {"a click on No",
       [](HWND dialog) { SendMessageA(FindWindowExA(dialog, nullptr, "BUTTON", "No"), BM_CLICK, 0, 0); },
       eNo},
      {"a click on Yes",
       [](HWND dialog) { SendMessageA(FindWindowExA(dialog, nullptr, "BUTTON", "Yes"), BM_CLICK, 0, 0); },
       eYes},
      {"the close box", [](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); }, eButtonNone},
      {"Esc again", [](HWND) { KeyPress(VK_ESCAPE); }, eNo},
  };
  bool shot = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    bool parentDisabled = false;
    kdgui::CTimerDriver driver([&] {
      HWND dialog = kdgui::WindowFind(nullptr, "Question");
      if (!dialog || !IsWindowVisible(dialog)) return false;
      parentDisabled = !IsWindowEnabled(Handle(g_App));
      if (!shot) shot = kdgui::ScreenshotWindow(dialog, "dialog-question");
      c.answer(dialog);
      return true;
    });
    EXPECT_EQ(g_App->TextDialogShow("Save changes to:\nDatabase\\Measurements.db"), c.pressed);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(parentDisabled);
    EXPECT_TRUE(IsWindowEnabled(Handle(g_App)));
    EXPECT_FALSE(g_App->textDialog->StateHas(eStateVisible));
  }
  EXPECT_TRUE(shot);
}

TEST_F(Dialogs, ProgressCountsShowsItsTextsAndCancels) {
  CUIProgressDialog* progress = g_App->ProgressDialogGet(nullptr);
  ASSERT_NE(progress, nullptr);
  // A long operation that shows a text per record and stops when cancelled; the user presses Cancel
  // while the third text is shown.
  struct {
    const char* how;
    bool allowed;
    std::function<void(CUIProgressDialog*)> cancel;
  } cases[] = {
      {"Cancel clicked", true,
       [](CUIProgressDialog* p) { SendMessageA(Handle(p->ButtonGet(0)), BM_CLICK, 0, 0); }},
      {"Esc", false, [](CUIProgressDialog*) { KeyPress(VK_ESCAPE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> shown;
    int32_t record = 0;
    bool cancelEnabled = false;
    kdgui::CTimerDriver driver(
        [&] {
          if (record != 3 || !progress->StateHas(eStateVisible)) return false;
          cancelEnabled = IsWindowEnabled(Handle(progress->ButtonGet(0))) != 0;
          c.cancel(progress);
          return true;
        },
        10);
    for (record = 1; record <= 6; ++record) {
      progress->cancelAllowed = c.allowed ? 1 : 0;
      const std::string text =
          "\nReading measurements...\n\nMachine:1/1, Point:" + std::to_string(record) + "/6";
      progress->ProgressTextSet(record == 1 ? "Read measurements" : nullptr, text.c_str());
      if (record == 2 && c.allowed) {
        EXPECT_TRUE(kdgui::ScreenshotWindow(progress, "dialog-progress"));
      }
      shown.push_back(progress->edit->text.text);  // as written into the field
      // The record's work; the user's click arrives during the next pump.
      for (int i = 0; i < 5 && !progress->cancelled; ++i) {
        Sleep(15);
        g_App->MessagesProcess();
      }
      if (progress->cancelled) break;
    }
    EXPECT_EQ(record, 3);  // stopped at the text during which Cancel came
    EXPECT_EQ(cancelEnabled, c.allowed);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], "\r\nReading measurements...\r\n\r\nMachine:1/1, Point:3/6");
    EXPECT_STREQ(progress->title.text, "Read measurements");
    EXPECT_FALSE(progress->StateHas(eStateCreated));
    // The next text opens it again and clears the flag.
    progress->ProgressTextSet(nullptr, "again");
    EXPECT_EQ(progress->cancelled, 0);
    EXPECT_TRUE(IsWindowVisible(Handle(progress)));
    progress->ProgressEnd();
    EXPECT_STREQ(progress->title.text, "Information");
  }
}

// An editor that counts the accepted edits.
class CCommentEditor : public CUITextEditDialog {
 public:
  explicit CCommentEditor(CWin* parentWin) : CUITextEditDialog(parentWin, eSave) {}
  void TextApplied() override { ++applied; }
  int32_t applied = 0;
};

TEST_F(Dialogs, TextViewEditorSavesOrCancels) {
  CUITextViewDialog view(g_App);
  CCommentEditor editor(g_App);
  view.externalEditor = &editor;
  view.TitleSet("Comment");
  CStr comment("Bearing replaced\nin May", -1);
  view.bound = &comment;
  view.edit->TextSet(comment.text);
  ASSERT_EQ(view.DialogOpen(eOpenContent), eDialogOpened);
  kdgui::MessagesPump();
  kdgui::ScreenshotWindow(&view, "dialog-text-view");
  struct {
    const char* button;
    const char* typed;
    const char* bound;
    int32_t applied;
  } cases[] = {
      {"Cancel", "thrown away", "Bearing replaced\nin May", 0},
      {"Save", "Bearing replaced\nin May\nand greased", "Bearing replaced\nin May\nand greased", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    SendMessageA(Handle(view.ButtonGet(0)), BM_CLICK, 0, 0);  // Edit
    kdgui::MessagesPump();
    ASSERT_TRUE(editor.StateHas(eStateVisible));
    EXPECT_STREQ(editor.title.text, "Comment - Edit");
    EXPECT_EQ(editor.Width(), 500);
    EXPECT_EQ(editor.Height(), 300);
    EXPECT_EQ(GetFocus(), Handle(editor.edit));
    if (c.applied) kdgui::ScreenshotWindow(&editor, "dialog-text-edit");
    CStr typed;
    typed.TextSet(c.typed);
    TextReplaceAllGrow(typed, "\n", "\r\n");
    SetWindowTextA(Handle(editor.edit), typed.text);
    SendMessageA(FindWindowExA(Handle(&editor), nullptr, "BUTTON", c.button), BM_CLICK, 0, 0);
    kdgui::MessagesPump();
    EXPECT_FALSE(editor.StateHas(eStateCreated));
    EXPECT_STREQ(comment.text, c.bound);
    EXPECT_EQ(editor.applied, c.applied);
    // The view shows the bound text.
    char shown[256] = {};
    GetWindowTextA(Handle(view.edit), shown, sizeof shown);
    CStr expected(c.bound, -1);
    TextReplaceAllGrow(expected, "\n", "\r\n");
    EXPECT_STREQ(shown, c.applied ? expected.text : "Bearing replaced\r\nin May");
  }
  view.WindowDestroy();
}

// Report options as check boxes over four bits.
class CFourBitsShot : public CUIBitsTable {
 public:
  explicit CFourBitsShot(CWin* parentWin) : CUIBitsTable(parentWin, kButtonsOKCancel), set(4) {
    set.BitSet(0);
    set.BitSet(2);
    bits = &set;
    TitleSet("Report options");
  }
  int32_t BitTextGet(uint32_t i, CStr& text) override {
    static const char* const names[] = {"Machines", "Points", "Measurement types", "Values"};
    text.TextCopy(names[i], -1);
    return 1;
  }
  CBitSet set;
};

// Queued messages each get the dialog to themselves, in order, as the user closes the one before;
// one that arrives while the dialog is hidden (or repeats the text shown) is shown at once.
TEST_F(Dialogs, QueuedMessagesComeOneAfterTheOther) {
  CUIInformationDialog* information = g_App->InformationDialogGet(nullptr);
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(g_App->InformationQueue(nullptr, "Measurement \"Pump 1\" was rejected!"), 1);
  EXPECT_EQ(g_App->InformationQueue(nullptr, "Measurement \"Pump 1\" was rejected!"), 1);
  EXPECT_EQ(g_App->InformationQueue(nullptr, "Error #-8 has occured !"), 3);
  EXPECT_EQ(g_App->InformationQueue(nullptr, " "), 2);
  kdgui::MessagesPump();
  for (const char* expected : {"Measurement \"Pump 1\" was rejected!", "Error #-8 has occured !"}) {
    SCOPED_TRACE(expected);
    ASSERT_TRUE(information->StateHas(eStateVisible));
    char shown[256] = {};
    GetWindowTextA(Handle(information->edit), shown, sizeof shown);
    EXPECT_STREQ(shown, expected);
    SendMessageA(Handle(information->ButtonGet(0)), BM_CLICK, 0, 0);
    kdgui::MessagesPump();
  }
  EXPECT_FALSE(information->StateHas(eStateVisible));
  EXPECT_TRUE(information->waiting.empty());
}

TEST_F(Dialogs, ScreenshotsOfTheStandardDialogs) {
  EXPECT_EQ(g_App->InformationShow(nullptr, "Database structure error!", eOpenContent), 1);
  EXPECT_EQ(g_App->InformationAppend(nullptr, "Error # 3 !\n\nCannot open file"), 1);
  CUIInformationDialog* information = g_App->InformationDialogGet(nullptr);
  kdgui::MessagesPump();
  char shown[256] = {};
  GetWindowTextA(Handle(information->edit), shown, sizeof shown);
  EXPECT_STREQ(shown, "Database structure error!\r\nError # 3 !\r\n\r\nCannot open file");
  // The information dialog fits its text.
  RECT box;
  GetWindowRect(Handle(information), &box);
  EXPECT_LT(box.right - box.left, 500);
  EXPECT_TRUE(kdgui::ScreenshotWindow(information, "dialog-information"));
  SendMessageA(Handle(information->ButtonGet(0)), BM_CLICK, 0, 0);
  EXPECT_FALSE(information->StateHas(eStateCreated));
  EXPECT_STREQ(information->edit->text.text, "");  // emptied on close

  // The status line of a view: its text centred in a 3 mm font.
  CUIWin view(g_App);
  view.RectSet(300, 300, 300 + 360 - 1, 300 + 80 - 1);
  view.StateSet(eStateCaption);
  view.title.TextCopy("Status", -1);
  CUIStatus* status = new CUIStatus(&view);
  status->StateSet(eStateChild);
  status->text.TextCopy("2026-05-01 10:30:00 / 4.12 mm/s", -1);
  ASSERT_EQ(view.WindowCreate(), 1);
  RECT client;
  ClientRectToScreen(Handle(&view), &client);
  status->RectSet(client.left, client.top + 10, client.right - 1, client.top + 10 + 29);
  view.WindowShow();
  kdgui::MessagesPump();
  EXPECT_TRUE(kdgui::ScreenshotWindow(&view, "status-line"));
  EXPECT_EQ(status->statusFont.size, 11);  // 30 tenths of a millimetre at 96 dpi
  view.WindowDestroy();

  CUIPrintDialog print(g_App);
  print.TitleSet("Report");
  print.edit->TextSet("Pages: 3\nPrinter: default");
  ASSERT_EQ(print.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&print, "dialog-print"));
  EXPECT_NE(FindWindowExA(Handle(&print), nullptr, "BUTTON", "Print"), nullptr);
  EXPECT_NE(FindWindowExA(Handle(&print), nullptr, "BUTTON", "Close"), nullptr);
  print.WindowDestroy();

  CFourBitsShot bits(g_App);
  ASSERT_EQ(bits.DialogOpen(eOpenContent), eDialogOpened);
  EXPECT_TRUE(kdgui::ScreenshotWindow(&bits, "dialog-bits-table"));
  // A click on the second box sets its bit.
  SendMessageA(Handle(bits.items[1].get()), BM_CLICK, 0, 0);
  EXPECT_EQ(bits.set.BitTest(1), 1);
  EXPECT_EQ(SendMessageA(Handle(bits.items[1].get()), BM_GETCHECK, 0, 0), BST_CHECKED);
  bits.WindowDestroy();
}

}  // namespace
