// The measurement tree's toolbar of the shipped TessraClient.exe from the outside: a machine of the route
// database copied by Ctrl+C and pasted by Ctrl+V onto a group of the sample measurement database, typed
// as real keyboard input into the program's focused tree (so that its own key-state reading sees Ctrl),
// the tree's own messages choosing the nodes, and the toolbar's Save clicked by the mouse. With
// KD_TREE_FILES set (its file check sets it) both database files are kept there before
// and after, for the independent record reader.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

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

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FileKeep(const char* name, const std::string& bytes) {
  const char* folder = std::getenv("KD_TREE_FILES");
  if (!folder || !*folder) return;
  std::ofstream out(std::string(folder) + "\\" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// A key typed as the keyboard types it, with Ctrl held: the input goes to the focused window of the
// foreground program.
void CtrlKeyType(WORD vk) {
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, vk, vk, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// A left click at the screen point, as the mouse clicks: moved there first, then pressed and released.
void MouseClick(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>((x * 65535LL) / (width - 1));
  move.mi.dy = static_cast<LONG>((y * 65535LL) / (height - 1));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof(INPUT));
  Sleep(100);
  for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    INPUT click = {};
    click.type = INPUT_MOUSE;
    click.mi.dwFlags = flag;
    SendInput(1, &click, sizeof(INPUT));
    Sleep(50);
  }
}

int ChildCount(HWND tree, HTREEITEM item) {
  int n = 0;
  for (HTREEITEM child = TreeItemNext(tree, TVGN_CHILD, item); child;
       child = TreeItemNext(tree, TVGN_NEXT, child))
    ++n;
  return n;
}

TEST(ClientToolbarEndToEnd, AMachineCopiedByCtrlCIsPastedByCtrlVOntoAGroupOfTheOtherDatabaseAndSaved) {
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", 5, nullptr, 0, 1), eSampleDone);
  ResourcesProvide("work");
  const std::string first = "work/Database/Routes.db";
  const std::string second = std::string("work/") + kSampleMeasurementsFile;
  const std::string firstBefore = FileBytes(first);
  const std::string secondBefore = FileBytes(second);
  ASSERT_FALSE(firstBefore.empty());
  ASSERT_FALSE(secondBefore.empty());
  FileKeep("e2e-first-before.db", firstBefore);
  FileKeep("e2e-second-before.db", secondBefore);
  const std::string program = ProgramNear("../screens/program/TessraClient.exe");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  structProgramRun run;
  ASSERT_TRUE(run.StartIn(program, "work"));
  PROCESS_INFORMATION& process = run.process;
  const DWORD id = process.dwProcessId;

  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraClient")) != nullptr; }, 30000));
  // The measurement tree and its toolbar are the upper ones of their kind.
  HWND tree = nullptr;
  HWND bar = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND t : Children(main, WC_TREEVIEWA)) {
          if (IsWindowVisible(t) && (!tree || RectOf(t).top < RectOf(tree).top)) tree = t;
        }
        for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
          if (IsWindowVisible(b) && GetParent(b) == GetParent(tree) && tree) bar = b;
        }
        return tree && bar && TreeItemNext(tree, TVGN_ROOT, nullptr) != nullptr;
      },
      10000));
  HTREEITEM database1 = TreeItemNext(tree, TVGN_ROOT, nullptr);
  HTREEITEM database2 = TreeItemNext(tree, TVGN_NEXT, database1);
  ASSERT_NE(database2, nullptr) << "the measurement database is not in the tree";
  LRESULT done = 0;
  auto select = [&](HTREEITEM item) {
    return Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &done) && done;
  };
  auto expand = [&](HTREEITEM item) {
    Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &done);
    return TreeItemNext(tree, TVGN_CHILD, item);
  };
  auto overlay = [&](HTREEITEM item) {
    LRESULT state = 0;
    Send(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_OVERLAYMASK, &state);
    return state & TVIS_OVERLAYMASK;
  };

  // The first machine of the route database's first group, chosen; a click into the tree's empty lower
  // part gives the tree the keyboard without choosing another node.
  HTREEITEM group1 = expand(database1);
  ASSERT_NE(group1, nullptr);
  HTREEITEM machine = expand(group1);
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(select(machine));
  SetForegroundWindow(main);
  const RECT area = RectOf(tree);
  MouseClick((area.left + area.right) / 2, area.bottom - 8);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));
  Send(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(machine), &done);
  CtrlKeyType('C');
  EXPECT_TRUE(WaitFor([&] { return overlay(machine) != 0; }, 5000)) << "Ctrl+C shows no copy mark";

  // Pasted onto the sample database's group.
  HTREEITEM group2 = expand(database2);
  ASSERT_NE(group2, nullptr);
  expand(group2);
  const int childrenBefore = ChildCount(tree, group2);
  ASSERT_TRUE(select(group2));
  CtrlKeyType('V');
  EXPECT_TRUE(WaitFor(
      [&] {
        expand(group2);
        return ChildCount(tree, group2) == childrenBefore + 1;
      },
      15000))
      << "Ctrl+V added no node to the group";
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-pasted");

  // The database node chosen, its Save clicked (the third button of the bar's first row).
  ASSERT_TRUE(select(database2));
  LRESULT size = 0;
  ASSERT_TRUE(Send(bar, TB_GETBUTTONSIZE, 0, 0, &size));
  const RECT barArea = RectOf(bar);
  kdgui::ScreenshotWindow(main, "Client-toolbar-e2e-database");
  MouseClick(barArea.left + LOWORD(size) * 5 / 2, barArea.top + HIWORD(size) / 2);
  EXPECT_TRUE(WaitFor([&] { return FileBytes(second) != secondBefore; }, 5000)) << "Save wrote nothing";

  // The close box ends the program without a question: everything was saved.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  FileKeep("e2e-first-after.db", FileBytes(first));
  FileKeep("e2e-second-after.db", FileBytes(second));
  EXPECT_EQ(FileBytes(first), firstBefore) << "the route database changed";
}

}  // namespace
