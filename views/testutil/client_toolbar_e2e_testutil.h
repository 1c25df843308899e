// What the end-to-end cases of the client program's trees, editors and catalogue pane share: the shipped
// TessraClient.exe started on the sample working folder with a small bearing catalogue beside it, its
// measurement tree and toolbar found, and the ways a user reaches its windows from outside (keys typed,
// the mouse on toolbar buttons and dialog cells, list entries clicked). Each case keeps both database
// files before and after under its prefix (KD_TREE_FILES), for the independent record reader.
#pragma once

#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "screens/testutil/program_e2e_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace e2etest {
// A key typed as the keyboard types it, Ctrl held or not: the input goes to the focused window of the
// foreground program, whose own key-state reading then sees Ctrl.
inline void KeyType(WORD vk, bool ctrl, bool extended = false) {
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
inline std::string ItemText(HANDLE process, HWND tree, HTREEITEM item) {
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

inline int ChildCount(HWND tree, HTREEITEM item) {
  int n = 0;
  for (HTREEITEM child = TreeItemNext(tree, TVGN_CHILD, item); child;
       child = TreeItemNext(tree, TVGN_NEXT, child))
    ++n;
  return n;
}

// A rectangle another process's common control gives for a message that writes one (TB_GETITEMRECT):
// through a buffer in that process. Empty when the message fails.
inline RECT RemoteRect(HANDLE process, HWND window, UINT message, WPARAM index) {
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
class ClientToolbarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
    ResourcesProvide("work");
    // The bearing catalogue beside the working folder, for the catalogue pane.
    kdtest::BytesPut(kCatalogue, CatalogueGet());
    FilesPrepare();
    if (HasFatalFailure()) return;
    firstBefore = kdtest::BytesGet(kFirst);
    secondBefore = kdtest::BytesGet(second);
    ASSERT_FALSE(firstBefore.empty());
    ASSERT_FALSE(secondBefore.empty());
    const std::string program = ProgramNear("TessraClient.exe");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(run.StartIn(program, "work"));
    id = run.process.dwProcessId;
    ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
    ASSERT_TRUE(MeaTreeAndBarFind(main, &tree, &bar, 10000));
    database1 = TreeItemNext(tree, TVGN_ROOT, nullptr);
    database2 = TreeItemNext(tree, TVGN_NEXT, database1);
    ASSERT_NE(database2, nullptr) << "the measurement database is not in the tree";
  }
  // The catalogue file's text at the start.
  virtual std::string CatalogueGet() const {
    return "Eastern\t6306\t3.1\t4.9\t1.9\t0.37\r\n"
           "Northwind\t6205\t3.585\t5.415\t2.357\t0.398\r\n";
  }
  // A case's own change of the working folder's files before the program starts.
  virtual void FilesPrepare() {}
  // The item chosen in the tree (the measurement tree unless another is given).
  bool Select(HTREEITEM item, HWND in = nullptr) {
    LRESULT done = 0;
    return Send(in ? in : tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &done) && done;
  }
  // The item expanded in the tree (the measurement tree unless another is given): its first child.
  HTREEITEM Expand(HTREEITEM item, HWND in = nullptr) {
    LRESULT done = 0;
    Send(in ? in : tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
    return TreeItemNext(in ? in : tree, TVGN_CHILD, item);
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
  bool SecondSave() { return DatabaseSave(database2, second, secondBefore); }
  // The database's node chosen and the bar's Save clicked until its file differs from the bytes given.
  bool DatabaseSave(HTREEITEM database, const std::string& file, const std::string& before) {
    if (!Select(database)) return false;
    LRESULT size = 0;
    if (!Send(bar, TB_GETBUTTONSIZE, 0, 0, &size)) return false;
    const RECT area = RectOf(bar);
    // Under the test display's server a click right after other input is sometimes not taken: clicked
    // again while the file stays as it was.
    for (int attempt = 0; attempt < 3; ++attempt) {
      MouseClick(area.left + LOWORD(size) * 5 / 2, area.top + HIWORD(size) / 2);
      if (WaitFor([&] { return kdtest::BytesGet(file) != before; }, 3000)) return true;
    }
    return false;
  }
  // The field of the dialog's value cell in the shown row (0 the first), clicked open as the user does:
  // an edit field, or a list box for a choice; null when none shows. The click lands across the given
  // percent of the dialog's width, on rows of the given height.
  HWND CellField(HWND dialog, int row = 0, const char* kind = "Edit", int attempts = 5, int across = 50,
                 int pitch = kRowPixels) {
    HWND edit = nullptr;
    for (int attempt = 0; attempt < attempts && !edit; ++attempt) {
      Sleep(200);  // the dialog laid out and painted before its cell is clicked
      SetForegroundWindow(dialog);
      const RECT area = RectOf(dialog);
      MouseClick(area.left + (area.right - area.left) * across / 100, area.top + 38 + row * pitch);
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
  HWND BarClick(int index, const std::string& title, HWND onBar = nullptr) {
    HWND dialog = nullptr;
    BarPress(onBar ? onBar : bar, index,
             [&] { return (dialog = TopWindowFind(id, title)) != nullptr && IsWindowVisible(dialog); });
    return dialog;
  }
  // The toolbar's button at the index clicked by the mouse until the condition holds. True when it did.
  bool BarPress(HWND onBar, int index, const std::function<bool()>& answered) {
    const RECT button = RemoteRect(run.process.hProcess, onBar, TB_GETITEMRECT, static_cast<WPARAM>(index));
    const POINT inBar = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    POINT at = inBar;
    ClientToScreen(onBar, &at);
    // On a loaded machine the answer can take longer than a click's wait: each try waits longer. The test
    // display's server sometimes drops a click (seen on a loaded machine, the button enabled and the
    // program idle): every second try posts the button's mouse messages to the toolbar instead, as the
    // system delivers a click.
    for (int attempt = 0; attempt < 4; ++attempt) {
      SetForegroundWindow(main);
      if (attempt % 2 == 0) {
        MouseClick(at.x, at.y);
      } else {
        ClickPost(onBar, inBar.x, inBar.y);
      }
      if (WaitFor(answered, 3000 + 2000 * attempt)) return true;
    }
    kdgui::ScreenshotWindow(main, "Client-toolbar-press-unanswered");
    return false;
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
  // The entry n of a shown list box clicked until the list has it selected. True when it took it.
  bool ListChoose(HWND list, int n) {
    // As with the other clicks, the test display's server sometimes does not take the first one.
    // An entry below the shown ones is scrolled into the list first, as the user scrolls to it.
    Send(list, LB_SETTOPINDEX, static_cast<WPARAM>(n), 0, nullptr);
    for (int attempt = 0; attempt < 3; ++attempt) {
      ListClick(list, n);
      if (WaitFor(
              [&] {
                LRESULT at = -1;
                return Send(list, LB_GETCURSEL, 0, 0, &at) && at == n;
              },
              2000))
        return true;
    }
    return false;
  }
  // The entry of a shown list box whose item data is the value; -1 when none.
  int ListEntryOf(HWND list, LRESULT value) {
    LRESULT count = 0;
    if (!Send(list, LB_GETCOUNT, 0, 0, &count)) return -1;
    for (int i = 0; i < static_cast<int>(count); ++i) {
      LRESULT data = -1;
      if (Send(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0, &data) && data == value) return i;
    }
    return -1;
  }
  // Return typed into a shown list box, which ends the choice (the list lies over the rows below). True
  // when the list went.
  bool ListEnd(HWND list) {
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    return WaitFor([&] { return !IsWindowVisible(list); }, 3000);
  }
  // The cell of the row opened as a choice list, the entry of the item data chosen and the list closed
  // by Return. True when all three went.
  bool CellChoose(HWND dialog, int row, LRESULT value, int across = 50, int pitch = kRowPixels) {
    HWND list = CellField(dialog, row, "ListBox", 5, across, pitch);
    if (!list) return false;
    const int entry = ListEntryOf(list, value);
    return entry >= 0 && ListChoose(list, entry) && ListEnd(list);
  }
  // The child of the item whose caption begins with the text (a location's caption goes on with its
  // signature); null when none.
  HTREEITEM ChildFind(HTREEITEM parent, const std::string& prefix, HWND in = nullptr) {
    in = in ? in : tree;
    for (HTREEITEM c = Expand(parent, in); c; c = TreeItemNext(in, TVGN_NEXT, c)) {
      if (ItemText(run.process.hProcess, in, c).rfind(prefix, 0) == 0) return c;
    }
    return nullptr;
  }
  // The point Input shaft of Plant D's Gearbox 4 in the measurement database; null when not found.
  HTREEITEM InputShaftFind() {
    return ChildFind(ChildFind(ChildFind(database2, "Plant D"), "Gearbox 4"), "Input shaft");
  }
  // The location chosen in the focused tree and the toolbar's type Insert clicked: the shown editor, or
  // null.
  HWND TypeInsertOpen(HTREEITEM location) {
    if (!TreeFocus() || !Select(location)) return nullptr;
    return BarClick(kBarTypeInsert, "Insert new measurement type.");
  }
  // Waits for the item to hold the number of children, expanded anew at each look (the measurement tree
  // unless another is given). True when it did.
  bool ChildrenWait(HTREEITEM parent, int count, HWND in = nullptr) {
    return WaitFor(
        [&] {
          Expand(parent, in);
          return ChildCount(in ? in : tree, parent) == count;
        },
        5000);
  }
  // The item chosen in the focused tree and Ctrl+E typed: the shown editor, or null.
  HWND EditorOpen(HTREEITEM item) {
    if (!TreeFocus() || !Select(item)) return nullptr;
    // The program keeps its editors between openings: one kept hidden from before is no answer to the key.
    const std::vector<HWND> kept = EditorsFind();
    HWND dialog = nullptr;
    KeyTypeUntil('E', true, [&] {
      for (HWND w : EditorsFind()) {
        if (IsWindowVisible(w) || std::find(kept.begin(), kept.end(), w) == kept.end()) dialog = w;
      }
      return dialog != nullptr;
    });
    if (!dialog || !WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, 5000)) return nullptr;
    return dialog;
  }
  // The editor windows of the program ("Edit selected element."), shown or not.
  std::vector<HWND> EditorsFind() {
    std::vector<HWND> found;
    for (HWND window : TopWindows(id)) {
      if (TextOf(window).rfind("Edit selected element.", 0) == 0) found.push_back(window);
    }
    return found;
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
  // The close box ends the program without a question; the files are kept under the prefix. Unless the
  // case changes the route database, it must be byte for byte what it was.
  void Close(const std::string& prefix, bool routesKept = true) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(run.process.hProcess, 20000), WAIT_OBJECT_0) << "the exit asks";
    kdtest::KeptFilePut(prefix + "-first-before.db", firstBefore);
    kdtest::KeptFilePut(prefix + "-second-before.db", secondBefore);
    kdtest::KeptFilePut(prefix + "-first-after.db", kdtest::BytesGet(kFirst));
    kdtest::KeptFilePut(prefix + "-second-after.db", kdtest::BytesGet(second));
    if (routesKept) {
      EXPECT_EQ(kdtest::BytesGet(kFirst), firstBefore) << "the route database changed";
    }
  }

  // The height of a dialog table's row on the test display.
  static constexpr int kRowPixels = 20;
  // The index on the toolbar of the button of the command; -1 when it has none.
  static int BarIndexOf(HWND onBar, int command) {
    LRESULT index = -1;
    if (!Send(onBar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0, &index)) return -1;
    return static_cast<int>(index);
  }
  // The shown toolbar beside the tree (its pane's); null when none.
  HWND BarOf(HWND of) {
    for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
      if (IsWindowVisible(b) && GetParent(b) == GetParent(of)) return b;
    }
    return nullptr;
  }
  // The shown tree of the main window other than the measurement tree whose root item's caption is the
  // text, or with notRoot set, is not; null when none.
  HWND TreeWithRoot(const std::string& rootCaption, bool notRoot = false) {
    for (HWND t : Children(main, WC_TREEVIEWA)) {
      if (t == tree || !IsWindowVisible(t)) continue;
      const bool same = ItemText(run.process.hProcess, t, TreeItemNext(t, TVGN_ROOT, nullptr)) == rootCaption;
      if (same != notRoot) return t;
    }
    return nullptr;
  }

  // The toolbar's Insert buttons (the separator after the fifth button counts).
  static constexpr int kBarLocationInsert = 6;
  static constexpr int kBarTypeInsert = 7;
  // The code of the velocity type.
  static constexpr int kVelocity = 1;
  static constexpr const char* kFirst = "work/Database/Routes.db";
  static constexpr const char* kCatalogue = "work/Database/Bearing.db";
  const std::string second = std::string("work/") + kSampleMeasurementsFile;
  kdtest::CWorkDirTemp dir;
  std::string firstBefore, secondBefore;
  structProgramRun run;
  DWORD id = 0;
  HWND main = nullptr, tree = nullptr, bar = nullptr;
  HTREEITEM database1 = nullptr, database2 = nullptr;
};

}  // namespace e2etest
