// The measurement tree's toolbar of the shipped TessraClient.exe from the outside: a machine of the route
// database copied by Ctrl+C and pasted by Ctrl+V onto a group of the sample measurement database, typed
// as real keyboard input into the program's focused tree (so that its own key-state reading sees Ctrl),
// the tree's own messages choosing the nodes, and the toolbar's Save clicked by the mouse; a machine
// deleted by Del, the question answered No and then Yes; the database renamed by Ctrl+E; a bearing of the
// catalogue pane attached to a point by the pane's toolbar; a group, a machine and a point inserted by the
// toolbar's Insert and the location editor's cells, a velocity type with its limits by the type editor and
// its alert dialogs, and a machine's "Beginning from" date. With KD_TREE_FILES set (its file check sets it)
// both database files are kept there before and after, for the independent record reader.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

using namespace e2etest;

// A key typed as the keyboard types it, Ctrl held or not: the input goes to the focused window of the
// foreground program, whose own key-state reading then sees Ctrl.
void KeyType(WORD vk, bool ctrl, bool extended = false) {
  std::vector<INPUT> keys;
  auto add = [&](WORD code, bool up, bool ext) {
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = code;
    key.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (ext ? KEYEVENTF_EXTENDEDKEY : 0);
    keys.push_back(key);
  };
  if (ctrl) add(VK_CONTROL, false, false);
  add(vk, false, extended);
  add(vk, true, extended);
  if (ctrl) add(VK_CONTROL, true, false);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// The keys typed into the program in front until shown() holds, at most three times. On a busy test
// display the focus events of the X server can reach Wine between the injected Ctrl and the letter, and
// Wine then lets the Ctrl key go up to match the server's keyboard, so the program sees a bare letter.
// Only for keys whose command shows at once and whose repetition would show too (a second paste adds a
// second node), so that a late first stroke is never hidden by the retry.
template <typename Shown>
bool KeyTypeUntil(WORD vk, bool ctrl, Shown shown, bool extended = false) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    KeyType(vk, ctrl, extended);
    if (WaitFor(shown, 5000)) return true;
  }
  return false;
}

// The caption of a tree item of another process: read through a buffer in that process.
std::string ItemText(HANDLE process, HWND tree, HTREEITEM item) {
  const SIZE_T size = sizeof(TVITEMA) + 256;
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return "";
  TVITEMA request = {};
  request.mask = TVIF_TEXT | TVIF_HANDLE;
  request.hItem = item;
  request.pszText = remote + sizeof(TVITEMA);
  request.cchTextMax = 256;
  char text[257] = {};
  LRESULT done = 0;
  if (WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
      Send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote), &done) && done)
    ReadProcessMemory(process, remote + sizeof(TVITEMA), text, 256, nullptr);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return text;
}

int ChildCount(HWND tree, HTREEITEM item) {
  int n = 0;
  for (HTREEITEM child = TreeItemNext(tree, TVGN_CHILD, item); child;
       child = TreeItemNext(tree, TVGN_NEXT, child))
    ++n;
  return n;
}

// A rectangle another process's common control gives for a message that writes one (TB_GETITEMRECT):
// through a buffer in that process. Empty when the message fails.
RECT RemoteRect(HANDLE process, HWND window, UINT message, WPARAM index) {
  RECT rect = {};
  void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return rect;
  LRESULT done = 0;
  if (!Send(window, message, index, reinterpret_cast<LPARAM>(remote), &done) || !done ||
      !ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr))
    rect = RECT{};
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return rect;
}

// The client program started on the sample working folder, its measurement tree and toolbar found.
class ClientToolbarEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
    ResourcesProvide("work");
    // The bearing catalogue beside the working folder, for the catalogue pane.
    kdtest::BytesPut("work/Database/Bearing.db",
                     "Eastern\t6306\t3.1\t4.9\t1.9\t0.37\r\n"
                     "Northwind\t6205\t3.585\t5.415\t2.357\t0.398\r\n");
    firstBefore = kdtest::BytesGet(kFirst);
    secondBefore = kdtest::BytesGet(second);
    ASSERT_FALSE(firstBefore.empty());
    ASSERT_FALSE(secondBefore.empty());
    const std::string program = ProgramNear("../screens/program/TessraClient.exe");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(run.StartIn(program, "work"));
    id = run.process.dwProcessId;
    ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
    ASSERT_TRUE(MeaTreeAndBarFind(main, &tree, &bar, 10000));
    database1 = TreeItemNext(tree, TVGN_ROOT, nullptr);
    database2 = TreeItemNext(tree, TVGN_NEXT, database1);
    ASSERT_NE(database2, nullptr) << "the measurement database is not in the tree";
  }
  bool Select(HTREEITEM item) {
    LRESULT done = 0;
    return Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &done) && done;
  }
  HTREEITEM Expand(HTREEITEM item) {
    LRESULT done = 0;
    Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
    return TreeItemNext(tree, TVGN_CHILD, item);
  }
  // The program in front and its tree holding the keyboard: a click into the tree's empty lower part,
  // which chooses no node.
  bool TreeFocus() {
    // As with the clicks below, the test display's server sometimes does not take the first click.
    const RECT area = RectOf(tree);
    for (int attempt = 0; attempt < 3; ++attempt) {
      SetForegroundWindow(main);
      MouseClick((area.left + area.right) / 2, area.bottom - 8);
      if (WaitFor([&] { return GetForegroundWindow() == main; }, 3000)) return true;
    }
    return false;
  }
  // The measurement database's node chosen and its Save clicked (the bar's third button, first row).
  bool SecondSave() {
    if (!Select(database2)) return false;
    LRESULT size = 0;
    if (!Send(bar, TB_GETBUTTONSIZE, 0, 0, &size)) return false;
    const RECT area = RectOf(bar);
    // Under the test display's server a click right after other input is sometimes not taken: clicked
    // again while the file stays as it was.
    for (int attempt = 0; attempt < 3; ++attempt) {
      MouseClick(area.left + LOWORD(size) * 5 / 2, area.top + HIWORD(size) / 2);
      if (WaitFor([&] { return kdtest::BytesGet(second) != secondBefore; }, 3000)) return true;
    }
    return false;
  }
  // The field of the dialog's value cell in the shown row (0 the first), clicked open as the user does:
  // an edit field, or a list box for a choice; null when none shows.
  HWND CellField(HWND dialog, int row = 0, const char* kind = "Edit") {
    HWND edit = nullptr;
    for (int attempt = 0; attempt < 5 && !edit; ++attempt) {
      Sleep(200);  // the dialog laid out and painted before its cell is clicked
      SetForegroundWindow(dialog);
      const RECT area = RectOf(dialog);
      MouseClick((area.left + area.right) / 2, area.top + 38 + row * kRowPixels);
      WaitFor(
          [&] {
            for (HWND e : Children(dialog, kind)) {
              if (IsWindowVisible(e)) edit = e;
            }
            return edit != nullptr;
          },
          2000);
    }
    return edit;
  }
  // The measurement toolbar's button at the index (separators count) clicked by the mouse, and the
  // dialog of the title it opens; null when none shows.
  HWND BarClick(int index, const std::string& title) {
    const RECT button = RemoteRect(run.process.hProcess, bar, TB_GETITEMRECT, index);
    POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(bar, &at);
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
      SetForegroundWindow(main);
      MouseClick(at.x, at.y);
      WaitFor([&] { return (dialog = TopWindowFind(id, title)) != nullptr && IsWindowVisible(dialog); },
              3000);
    }
    return dialog;
  }
  // The entry n of a shown list box clicked: the button's messages posted to the list at the entry (the
  // test display's server does not pass the mouse into the list reliably).
  void ListClick(HWND list, int n) {
    // A message of the system's own controls: the system carries the rectangle across the processes.
    RECT entry = {};
    Send(list, LB_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&entry), nullptr);
    const LPARAM at = MAKELPARAM((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
  }
  // The child of the item whose caption begins with the text (a location's caption goes on with its
  // signature); null when none.
  HTREEITEM ChildFind(HTREEITEM parent, const std::string& prefix) {
    for (HTREEITEM c = Expand(parent); c; c = TreeItemNext(tree, TVGN_NEXT, c)) {
      if (ItemText(run.process.hProcess, tree, c).rfind(prefix, 0) == 0) return c;
    }
    return nullptr;
  }
  // The item chosen in the focused tree and Ctrl+E typed: the shown editor, or null.
  HWND EditorOpen(HTREEITEM item) {
    if (!TreeFocus() || !Select(item)) return nullptr;
    HWND dialog = nullptr;
    KeyTypeUntil('E', true,
                 [&] { return (dialog = TopWindowFind(id, "Edit selected element.")) != nullptr; });
    if (!dialog || !WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 5000)) return nullptr;
    return dialog;
  }
  // The dialog's Save clicked; true when the dialog went.
  bool DialogSave(HWND dialog) {
    HWND save = ButtonFind(dialog, "Save");
    if (!save) return false;
    Click(save);
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  // A shown window of the program that is none of the known ones; null when none.
  HWND WindowNew(const std::vector<HWND>& known) {
    for (HWND w : TopWindows(id)) {
      if (IsWindowVisible(w) && std::find(known.begin(), known.end(), w) == known.end()) return w;
    }
    return nullptr;
  }
  // The dialog's single shown button (End) clicked; true when the dialog went.
  bool DialogEnd(HWND dialog) {
    HWND end = nullptr;
    for (HWND b : Children(dialog, "Button")) {
      if (IsWindowVisible(b)) end = b;
    }
    if (!end) return false;
    Click(end);
    return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  // The shown message window whose text begins with the prefix; null when none.
  HWND MessageFind(const std::string& prefix) {
    HWND message = nullptr;
    for (HWND w : TopWindows(id)) {
      if (IsWindowVisible(w) && DescendantWithText(w, prefix)) message = w;
    }
    return message;
  }
  // The close box ends the program without a question; the files are kept under the prefix.
  void Close(const std::string& prefix) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(run.process.hProcess, 20000), WAIT_OBJECT_0) << "the exit asks";
    kdtest::KeptFilePut(prefix + "-first-before.db", firstBefore);
    kdtest::KeptFilePut(prefix + "-second-before.db", secondBefore);
    kdtest::KeptFilePut(prefix + "-first-after.db", kdtest::BytesGet(kFirst));
    kdtest::KeptFilePut(prefix + "-second-after.db", kdtest::BytesGet(second));
    EXPECT_EQ(kdtest::BytesGet(kFirst), firstBefore) << "the route database changed";
  }

  // The height of a dialog table's row on the test display.
  static constexpr int kRowPixels = 20;
  // The toolbar's Insert buttons (the separator after the fifth button counts).
  static constexpr int kBarLocationInsert = 6;
  static constexpr int kBarTypeInsert = 7;
  // The code of the velocity type.
  static constexpr int kVelocity = 1;
  static constexpr const char* kFirst = "work/Database/Routes.db";
  const std::string second = std::string("work/") + kSampleMeasurementsFile;
  kdtest::CWorkDirTemp dir;
  std::string firstBefore, secondBefore;
  structProgramRun run;
  DWORD id = 0;
  HWND main = nullptr, tree = nullptr, bar = nullptr;
  HTREEITEM database1 = nullptr, database2 = nullptr;
};

TEST_F(ClientToolbarEndToEnd, AMachineCopiedByCtrlCIsPastedByCtrlVOntoAGroupOfTheOtherDatabaseAndSaved) {
  auto overlay = [&](HTREEITEM item) {
    LRESULT state = 0;
    Send(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_OVERLAYMASK, &state);
    return state & TVIS_OVERLAYMASK;
  };
  // The first machine of the route database's first group.
  HTREEITEM group1 = Expand(database1);
  ASSERT_NE(group1, nullptr);
  HTREEITEM machine = Expand(group1);
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(machine));
  EXPECT_TRUE(KeyTypeUntil('C', true, [&] { return overlay(machine) != 0; })) << "Ctrl+C shows no copy mark";

  // Pasted onto the sample database's group.
  HTREEITEM group2 = Expand(database2);
  ASSERT_NE(group2, nullptr);
  Expand(group2);
  const int childrenBefore = ChildCount(tree, group2);
  ASSERT_TRUE(Select(group2));
  EXPECT_TRUE(KeyTypeUntil('V', true, [&] {
    Expand(group2);
    return ChildCount(tree, group2) > childrenBefore;
  })) << "Ctrl+V added no node to the group";
  Sleep(300);
  EXPECT_EQ(ChildCount(tree, group2), childrenBefore + 1) << "one Ctrl+V pasted more than once";
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-pasted");
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("paste");
}

TEST_F(ClientToolbarEndToEnd, DelOnAMachineAsksFirstNoKeepsItAndYesFlagsItsSubtree) {
  HTREEITEM group = Expand(database2);
  ASSERT_NE(group, nullptr);
  HTREEITEM machine = Expand(group);
  ASSERT_NE(machine, nullptr);
  const int childrenBefore = ChildCount(tree, group);
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(machine));
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    KeyType(VK_DELETE, false, true);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = TopWindowFind(id, "Confirmation!")) != nullptr; }, 5000))
        << "Del asks nothing";
    HWND button = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (button = ButtonFind(question, answer)) != nullptr; }, 5000));
    kdgui::ScreenshotWindow(question, "Client-toolbar-e2e-delete-question");
    Click(button);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question) || !IsWindowVisible(question); }, 5000));
    if (std::string(answer) == "No") {
      Sleep(300);
      EXPECT_EQ(ChildCount(tree, group), childrenBefore) << "No removed the machine";
      EXPECT_EQ(kdtest::BytesGet(second), secondBefore) << "No changed the file";
    }
  }
  EXPECT_TRUE(WaitFor([&] { return ChildCount(tree, group) == childrenBefore - 1; }, 10000))
      << "Yes kept the machine in the tree";
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-deleted");
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("delete");
}

TEST_F(ClientToolbarEndToEnd, CtrlEOnTheDatabaseRenamesItInBothTreesAndBothPropertyRecords) {
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(database2));
  HWND dialog = nullptr;
  ASSERT_TRUE(KeyTypeUntil('E', true, [&] {
    return (dialog = TopWindowFind(id, "Edit selected element.")) != nullptr;
  })) << "Ctrl+E opens no name dialog";
  // The name's cell clicked open, the name typed into its field, then Save.
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 5000));
  HWND edit = CellField(dialog);
  ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Plant north"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-name");
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
  HWND routes = nullptr;
  for (HWND t : Children(main, WC_TREEVIEWA)) {
    // The bearing catalogue's tree is the third one.
    if (t != tree && IsWindowVisible(t) &&
        ItemText(run.process.hProcess, t, TreeItemNext(t, TVGN_ROOT, nullptr)) != "Bearings catalogue")
      routes = t;
  }
  ASSERT_NE(routes, nullptr);
  for (HWND t : {tree, routes}) {
    HTREEITEM item = TreeItemNext(t, TVGN_NEXT, TreeItemNext(t, TVGN_ROOT, nullptr));
    EXPECT_TRUE(WaitFor([&] { return ItemText(run.process.hProcess, t, item) == "Plant north"; }, 5000))
        << ItemText(run.process.hProcess, t, item);
  }
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-renamed");
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  EXPECT_TRUE(std::filesystem::exists(second)) << "the file name changed";
  Close("rename");
}

TEST_F(ClientToolbarEndToEnd, CtrlEOnAMachineStoresItsNameCutTo16CharactersWithTheMessageOnce) {
  HTREEITEM group = Expand(database2);
  ASSERT_NE(group, nullptr);
  HTREEITEM machine = Expand(group);
  ASSERT_NE(machine, nullptr);
  HWND dialog = EditorOpen(machine);
  ASSERT_NE(dialog, nullptr) << "Ctrl+E opens no location editor";
  HWND edit = CellField(dialog);
  ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Circulation pump2"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-machine-name");
  HWND save = ButtonFind(dialog, "Save");
  ASSERT_NE(save, nullptr);
  Click(save);
  // The message says the cut, once; the caption shows the name cut, then the signature.
  HWND message = nullptr;
  auto messageFind = [&] {
    message = nullptr;
    for (HWND w : TopWindows(id)) {
      if (IsWindowVisible(w) && DescendantWithText(w, "Due to measurement unit limitation")) message = w;
    }
    return message != nullptr;
  };
  ASSERT_TRUE(WaitFor(messageFind, 5000)) << "the cut is not said";
  kdgui::ScreenshotWindow(message, "Client-toolbar-e2e-machine-cut");
  HWND ok = ButtonFind(message, "OK");
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !messageFind(); }, 5000));
  Sleep(300);
  EXPECT_FALSE(messageFind()) << "the cut is said twice";
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
  EXPECT_TRUE(WaitFor(
      [&] { return ItemText(run.process.hProcess, tree, machine).rfind("Circulation pump:", 0) == 0; }, 5000))
      << ItemText(run.process.hProcess, tree, machine);
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("machine");
}

// The catalogue pane of the client: the point Input shaft chosen in the measurement tree, Northwind 6205
// in the catalogue tree, the pane's Attach clicked by the mouse, the point's spectrum type shown after it
// (the screenshots); the saved file carries the pair in the point's bearing set (the independent record
// reader).
TEST_F(ClientToolbarEndToEnd, AttachFromTheCataloguePanePutsTheBearingIntoThePointsSetAndItsSpectrum) {
  // The catalogue tree: the one whose root item holds the manufacturer Northwind.
  HWND catalogue = nullptr;
  HTREEITEM bearing = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND t : Children(main, WC_TREEVIEWA)) {
          HTREEITEM rootItem = TreeItemNext(t, TVGN_ROOT, nullptr);
          if (!rootItem || t == tree) continue;
          LRESULT done = 0;
          Send(t, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rootItem), &done);
          for (HTREEITEM m = TreeItemNext(t, TVGN_CHILD, rootItem); m; m = TreeItemNext(t, TVGN_NEXT, m)) {
            if (ItemText(run.process.hProcess, t, m) != "Northwind") continue;
            Send(t, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m), &done);
            catalogue = t;
            bearing = TreeItemNext(t, TVGN_CHILD, m);
          }
        }
        return bearing != nullptr;
      },
      10000))
      << "no catalogue tree lists Northwind";
  EXPECT_EQ(ItemText(run.process.hProcess, catalogue, bearing).find("6205"), 0u)
      << ItemText(run.process.hProcess, catalogue, bearing);
  HWND pane = GetParent(catalogue);
  HWND attachBar = nullptr;
  for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
    if (IsWindowVisible(b) && GetParent(b) == pane) attachBar = b;
  }
  ASSERT_NE(attachBar, nullptr) << "the catalogue pane has no toolbar";
  // The measurement tree: Plant D, Gearbox 4, Input shaft.
  HTREEITEM node = Expand(database2);
  while (node && ItemText(run.process.hProcess, tree, node) != "Plant D")
    node = TreeItemNext(tree, TVGN_NEXT, node);
  ASSERT_NE(node, nullptr);
  node = Expand(node);
  ASSERT_NE(node, nullptr);
  HTREEITEM point = Expand(node);
  while (point && ItemText(run.process.hProcess, tree, point) != "Input shaft")
    point = TreeItemNext(tree, TVGN_NEXT, point);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(Select(point));
  LRESULT done = 0;
  ASSERT_TRUE(Send(catalogue, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(bearing), &done) && done);
  // Attach is the bar's first button.
  LRESULT size = 0;
  ASSERT_TRUE(Send(attachBar, TB_GETBUTTONSIZE, 0, 0, &size));
  const RECT area = RectOf(attachBar);
  SetForegroundWindow(main);
  MouseClick(area.left + LOWORD(size) / 2, area.top + HIWORD(size) / 2);
  Sleep(500);
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-attach");
  // The spectrum type under the point, shown with the markers of the bearing.
  HTREEITEM spectrum = Expand(point);
  ASSERT_NE(spectrum, nullptr);
  ASSERT_TRUE(Select(spectrum));
  Sleep(1500);
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-attach-spectrum");
  EXPECT_TRUE(SecondSave()) << "the attach left the file as it was";
  Close("attach");
}

// A group under the measurement database, a machine of a 17-character name under it and a point under the
// machine, each by the toolbar's Insert and the location editor's cells and Save: the machine's name is
// stored cut to 16 characters, said once; the saved records are read by the independent record reader.
TEST_F(ClientToolbarEndToEnd, InsertedGroupMachineAndPointReachTheFileWithTheirLevels) {
  ASSERT_TRUE(TreeFocus());
  struct Step {
    const char* name;
    int levelEntry;  // the entry of the level list to click, or -1 for the level offered first
    const char* shown;
  };
  const Step steps[] = {{"Plant E", -1, "Plant E"},
                        {"Circulation pump2", 1, "Circulation pump"},
                        {"Motor side", -1, "Motor side"}};
  HTREEITEM parent = database2;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(Select(parent));
    HWND dialog = BarClick(kBarLocationInsert, "Insert new group.");
    ASSERT_NE(dialog, nullptr) << "Insert opens no location editor";
    if (step.levelEntry >= 0) {
      HWND list = CellField(dialog, 1, "ListBox");
      ASSERT_NE(list, nullptr) << "the level's cell opens no list";
      // As with the other clicks, the test display's server sometimes does not take the first one.
      bool chosen = false;
      for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        ListClick(list, step.levelEntry);
        chosen = WaitFor(
            [&] {
              LRESULT at = -1;
              return Send(list, LB_GETCURSEL, 0, 0, &at) && at == step.levelEntry;
            },
            2000);
      }
      kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-insert-level");
      ASSERT_TRUE(chosen) << "the level list takes no click";
    }
    HWND edit = CellField(dialog);
    ASSERT_NE(edit, nullptr) << "the name's cell opens no field";
    ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.name), nullptr));
    kdgui::ScreenshotWindow(dialog,
                            std::string("Client-toolbar-e2e-insert-") + std::to_string(&step - steps));
    HWND save = ButtonFind(dialog, "Save");
    ASSERT_NE(save, nullptr);
    Click(save);
    if (std::string(step.name).size() > 16) {
      HWND message = nullptr;
      ASSERT_TRUE(WaitFor(
          [&] { return (message = MessageFind("Due to measurement unit limitation")) != nullptr; }, 5000))
          << "the cut is not said";
      HWND ok = ButtonFind(message, "OK");
      ASSERT_NE(ok, nullptr);
      Click(ok);
      ASSERT_TRUE(WaitFor([&] { return !MessageFind("Due to measurement unit limitation"); }, 5000));
      Sleep(300);
      EXPECT_EQ(MessageFind("Due to measurement unit limitation"), nullptr) << "the cut is said twice";
    }
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    HTREEITEM item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (item = ChildFind(parent, step.shown)) != nullptr; }, 5000))
        << "no node " << step.shown;
    EXPECT_EQ(ItemText(run.process.hProcess, tree, item).find("Circulation pump2"), std::string::npos)
        << ItemText(run.process.hProcess, tree, item);
    parent = item;
  }
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-inserted");
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("insert");
}

// A velocity type inserted under the point Input shaft of Plant D by the toolbar's Insert: the type chosen
// in the editor's list, the alarm and warning of the first channel typed into the alert dialog opened from
// the alerts cell, Save; the record reader finds the limits at their offsets of the type's block.
TEST_F(ClientToolbarEndToEnd, AnInsertedVelocityTypeKeepsItsAlarmAndWarningLimits) {
  HTREEITEM point = ChildFind(ChildFind(ChildFind(database2, "Plant D"), "Gearbox 4"), "Input shaft");
  ASSERT_NE(point, nullptr);
  Expand(point);
  const int typesBefore = ChildCount(tree, point);
  ASSERT_TRUE(TreeFocus());
  ASSERT_TRUE(Select(point));
  HWND editor = BarClick(kBarTypeInsert, "Insert new measurement type.");
  ASSERT_NE(editor, nullptr) << "Insert opens no measurement-type editor";
  HWND list = CellField(editor, 0, "ListBox");
  ASSERT_NE(list, nullptr) << "the type's cell opens no list";
  LRESULT count = 0;
  ASSERT_TRUE(Send(list, LB_GETCOUNT, 0, 0, &count));
  int velocity = -1;
  for (int i = 0; i < static_cast<int>(count) && velocity < 0; ++i) {
    LRESULT code = -1;
    if (Send(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0, &code) && code == kVelocity) velocity = i;
  }
  ASSERT_GE(velocity, 0) << "no velocity in the type list";
  bool chosen = false;
  for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
    ListClick(list, velocity);
    chosen = WaitFor(
        [&] {
          LRESULT at = -1;
          return Send(list, LB_GETCURSEL, 0, 0, &at) && at == velocity;
        },
        2000);
  }
  kdgui::ScreenshotWindow(editor, "Client-toolbar-e2e-velocity-type");
  ASSERT_TRUE(chosen) << "the type list takes no click";
  // Return in the list ends the choice (the list lies over the rows below).
  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC0000001);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(list); }, 3000)) << "the type list stays";
  // The alerts cell (the third row) opens the channels; the first channel's cell its alert dialog.
  HWND alerts = nullptr;
  for (int attempt = 0; attempt < 3 && !alerts; ++attempt) {
    SetForegroundWindow(editor);
    const RECT area = RectOf(editor);
    MouseClick((area.left + area.right) / 2, area.top + 38 + 2 * kRowPixels);
    WaitFor([&] { return (alerts = WindowNew({main, editor})) != nullptr; }, 2000);
  }
  ASSERT_NE(alerts, nullptr) << "the alerts cell opens nothing";
  kdgui::ScreenshotWindow(alerts, "Client-toolbar-e2e-velocity-alerts");
  HWND alert = nullptr;
  for (int attempt = 0; attempt < 3 && !alert; ++attempt) {
    Sleep(200);
    SetForegroundWindow(alerts);
    const RECT area = RectOf(alerts);
    MouseClick((area.left + area.right) / 2, area.top + 38);
    WaitFor([&] { return (alert = WindowNew({main, editor, alerts})) != nullptr; }, 2000);
  }
  ASSERT_NE(alert, nullptr) << "the channel's cell opens no alert dialog";
  for (const auto& [row, text] : std::vector<std::pair<int, const char*>>{{0, "12.5"}, {1, "7.25"}}) {
    HWND field = CellField(alert, row);
    ASSERT_NE(field, nullptr) << "row " << row << " opens no field";
    ASSERT_TRUE(Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), nullptr));
  }
  kdgui::ScreenshotWindow(alert, "Client-toolbar-e2e-velocity-alert");
  ASSERT_TRUE(DialogEnd(alert)) << "End keeps the alert dialog";
  kdgui::ScreenshotWindow(alerts, "Client-toolbar-e2e-velocity-alerts-set");
  ASSERT_TRUE(DialogEnd(alerts)) << "End keeps the alerts";
  kdgui::ScreenshotWindow(editor, "Client-toolbar-e2e-velocity");
  ASSERT_TRUE(DialogSave(editor)) << "Save keeps the editor";
  EXPECT_TRUE(WaitFor(
      [&] {
        Expand(point);
        return ChildCount(tree, point) == typesBefore + 1;
      },
      5000))
      << "no new type";
  EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  Close("velocity");
}

// "Beginning from" typed for Plant C's first machine in the location editor opened by Ctrl+E, Save: the
// record reader finds the date in every measurement type below the machine and in no other.
TEST_F(ClientToolbarEndToEnd, BeginningFromOnAMachineDatesEveryTypeBelowIt) {
  HTREEITEM machine = Expand(ChildFind(database2, "Plant C"));
  ASSERT_NE(machine, nullptr);
  HWND dialog = EditorOpen(machine);
  ASSERT_NE(dialog, nullptr) << "Ctrl+E opens no location editor";
  // A machine shows name, level and date: the date is the third row.
  HWND edit = CellField(dialog, 2);
  ASSERT_NE(edit, nullptr) << "the date's cell opens no field";
  ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2024-03-05"), nullptr));
  kdgui::ScreenshotWindow(dialog, "Client-toolbar-e2e-machine-date");
  ASSERT_TRUE(DialogSave(dialog)) << "Save keeps the editor";
  if (kdtest::BytesGet(second) == secondBefore) {
    EXPECT_TRUE(SecondSave()) << "Save wrote nothing";
  }
  Close("dated");
}

}  // namespace
