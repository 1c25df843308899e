// The shipped TessraComm.exe from the outside, as a user works it: started in a sample working folder
// whose configuration names the case's COM port (the collector simulator behind it), driven only by
// window messages to its windows (the route tree's own messages, the buttons' clicks, the answer to
// "Confirmation!", the file name in the save dialog) and closed by its close box. The route reaches
// the collector's memory (compared by the fixture script), the measurements arrive in the transfer
// file, and the port is in the configuration after the exit.
#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/transfercases_testutil.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "tools/sample/sampledata.h"

namespace {

// Waits up to the time for the condition, looking every 50 ms.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
  return text;
}

std::string ClassOf(HWND window) {
  char name[128] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct structTopFind {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK TopWindowTake(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<structTopFind*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == f->process && IsWindowVisible(window)) f->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of the process.
std::vector<HWND> TopWindows(DWORD process) {
  structTopFind find{process, {}};
  EnumWindows(TopWindowTake, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The first visible top-level window of the process whose title starts with the text.
HWND TopWindowFind(DWORD process, const std::string& title) {
  for (HWND window : TopWindows(process)) {
    if (TextOf(window).rfind(title, 0) == 0) return window;
  }
  return nullptr;
}

struct structChildFind {
  std::string className;
  std::vector<HWND> found;
};

BOOL CALLBACK ChildTake(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<structChildFind*>(data);
  if (lstrcmpiA(ClassOf(window).c_str(), f->className.c_str()) == 0) f->found.push_back(window);
  return TRUE;
}

// Every descendant of the window of the class (the case of the class name left aside).
std::vector<HWND> Children(HWND parent, const std::string& className) {
  structChildFind find{className, {}};
  EnumChildWindows(parent, ChildTake, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

HWND ButtonFind(HWND parent, const std::string& caption) {
  for (HWND button : Children(parent, "Button")) {
    if (TextOf(button) == caption && IsWindowVisible(button)) return button;
  }
  return nullptr;
}

int Height(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r.bottom - r.top;
}

// A message whose arguments are values or handles, sent to a window of the other process: gives up
// after two seconds rather than wait on a program that does not answer. False when it gave up.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  const bool done =
      SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
  if (result) *result = static_cast<LRESULT>(answer);
  return done;
}

// The item of the tree in the relation to the item (TVGN_ROOT, TVGN_CHILD, ...); null when none.
HTREEITEM TreeItemNext(HWND tree, UINT relation, HTREEITEM from) {
  LRESULT item = 0;
  if (!Send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from), &item)) return nullptr;
  return reinterpret_cast<HTREEITEM>(item);
}

// A click of a button: posted, since the program may open a waiting dialog in answer.
void Click(HWND button) {
  PostMessageA(button, BM_CLICK, 0, 0);
}

// The other visible top-level windows of the process than the main window.
std::vector<HWND> Others(DWORD process, HWND main) {
  std::vector<HWND> others;
  for (HWND window : TopWindows(process)) {
    if (window != main) others.push_back(window);
  }
  return others;
}

// A transfer has ended when no window besides the main window has been open for a second.
bool TransferEnds(DWORD process, HWND main, int milliseconds) {
  auto quietSince = std::chrono::steady_clock::now();
  return WaitFor(
      [&] {
        if (!Others(process, main).empty()) quietSince = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(1000);
      },
      milliseconds);
}

std::string WindowsSaid(DWORD process, HWND main) {
  std::string said;
  for (HWND window : Others(process, main)) {
    said += "[" + TextOf(window) + "]";
    for (HWND edit : Children(window, "Edit")) said += " " + TextOf(edit);
  }
  return said;
}

TEST(ProgramEndToEnd, WriteARouteReadMeasurementsAndKeepThePort) {
  const char* com = std::getenv("KD_TEST_COM");
  const int port = com ? std::atoi(com) : 0;
  ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
  kdtest::CWorkDirTemp dir;
  ASSERT_EQ(SampleFolderWrite("work", port), eSampleDone);
  std::error_code error;
  std::filesystem::create_directory_symlink(kdgui::SourcePath("Resources"), "work/Resources", error);
  if (error)
    std::filesystem::copy(kdgui::SourcePath("Resources"), "work/Resources",
                          std::filesystem::copy_options::recursive, error);
  char work[MAX_PATH] = {};
  ASSERT_GT(GetFullPathNameA("work", MAX_PATH, work, nullptr), 0u);

  // The program beside this test program, started in the working folder.
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string program = (std::filesystem::path(self).parent_path() / "TessraComm.exe").string();
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  std::string command = "\"" + program + "\"";
  ASSERT_TRUE(CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, work,
                             &start, &process));
  const DWORD id = process.dwProcessId;
  struct structEnd {
    PROCESS_INFORMATION& p;
    ~structEnd() {
      if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(p.hProcess, 1);
      CloseHandle(p.hThread);
      CloseHandle(p.hProcess);
    }
  } end{process};

  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = TopWindowFind(id, "TessraComm")) != nullptr; }, 30000));
  HWND write = nullptr;
  HWND read = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        write = ButtonFind(main, "Write routes");
        read = ButtonFind(main, "Read measurements");
        return write && read;
      },
      10000));
  // The route tree is the tree with room (0x509 shows no measurement tree).
  HWND routes = nullptr;
  for (HWND tree : Children(main, WC_TREEVIEWA)) {
    if (IsWindowVisible(tree) && (!routes || Height(tree) > Height(routes))) routes = tree;
  }
  ASSERT_NE(routes, nullptr);
  // The first paint of the route table turns "Write routes" off: no group is chosen yet.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(write); }, 10000))
      << "Write routes offered without a group";

  // The database's node opened and its groups chosen, as a user's click on its button
  // and on the group's row do: the tree's own messages, whose arguments are item handles, raise the
  // expansion and selection notices the program fills and follows the tree by.
  HTREEITEM database = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (database = TreeItemNext(routes, TVGN_ROOT, nullptr)) != nullptr; }, 10000))
      << "the route tree shows no database";
  LRESULT done = 0;
  ASSERT_TRUE(Send(routes, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(database), &done) && done)
      << "the database's node does not open";
  HTREEITEM group = TreeItemNext(routes, TVGN_CHILD, database);
  ASSERT_NE(group, nullptr) << "the database shows no group";
  // The second group "Plant B" opens too and offers its route: its machine comes when it is expanded,
  // and "Write routes" turns on when it is chosen.
  HTREEITEM second = TreeItemNext(routes, TVGN_NEXT, group);
  ASSERT_NE(second, nullptr) << "the database shows no second group";
  ASSERT_TRUE(Send(routes, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(second), &done))
      << "the second group does not answer";
  EXPECT_NE(TreeItemNext(routes, TVGN_CHILD, second), nullptr) << "the second group does not open";
  ASSERT_TRUE(Send(routes, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second), &done) && done)
      << "the second group is not selected";
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(write) != FALSE; }, 10000))
      << "Write routes stays off on the second group";
  kdgui::ScreenshotWindow(main, "Program-e2e-second-group");
  ASSERT_TRUE(Send(routes, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(group), &done) && done)
      << "the group is not selected";
  kdgui::ScreenshotWindow(main, "Program-e2e-group");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(write) != FALSE; }, 10000)) << "Write routes stays off";
  kdgui::ScreenshotWindow(main, "Program-e2e-route-screen");
  Click(write);
  HWND confirmation = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (confirmation = TopWindowFind(id, "Confirmation!")) != nullptr; }, 10000))
      << WindowsSaid(id, main);
  kdgui::ScreenshotWindow(confirmation, "Program-e2e-route-confirmation");
  HWND yes = ButtonFind(confirmation, "Yes");
  ASSERT_NE(yes, nullptr);
  Click(yes);
  ASSERT_TRUE(TransferEnds(id, main, 30000)) << WindowsSaid(id, main);

  // "Read measurements" asks for the transfer file first.
  Click(read);
  HWND save = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND window : TopWindows(id)) {
          if (ClassOf(window) == "#32770") save = window;
        }
        return save != nullptr;
      },
      10000))
      << WindowsSaid(id, main);
  const std::string transfer = std::string(work) + "\\Transfer.db";
  std::vector<HWND> edits = Children(save, "Edit");
  ASSERT_FALSE(edits.empty());
  ASSERT_TRUE(Send(edits.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(transfer.c_str()), nullptr))
      << "the save dialog takes no file name";
  kdgui::ScreenshotWindow(save, "Program-e2e-transfer-file");
  HWND ok = GetDlgItem(save, IDOK);
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(save) || !IsWindowVisible(save); }, 10000));
  ASSERT_TRUE(TransferEnds(id, main, 30000)) << WindowsSaid(id, main);
  kdgui::ScreenshotWindow(main, "Program-e2e-measurement-screen");
  EXPECT_GT(std::filesystem::file_size(transfer, error), 0u) << transfer;

  // The close box ends the program; the configuration is written at the exit.
  PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0) << WindowsSaid(id, main);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  std::ifstream cfg("work/TessraComm.cfg");
  std::string title, measurementPort, routePort;
  std::getline(cfg, title);
  std::getline(cfg, measurementPort);
  std::getline(cfg, routePort);
  EXPECT_EQ(measurementPort, std::to_string(port));
  EXPECT_EQ(routePort, std::to_string(port));

  // The transfer file, read back with the program's own database code, holds the machines of the
  // collector's measurement memory and then those of the route just written into it ("Plant A": its
  // points and measurement types, no measurement taken yet), all marked as the last transmission.
  CRVXDbMea exported("work/Transfer.db");
  ASSERT_GT(exported.DatabaseOpenCheck(), 0) << transfer;
  const std::string measured = transfertest::Tree613(eDeviceKind613V50);
  const std::string route =
      "M Pump 1 *\n  P Drive end *\n    T 1 1 *\n    T 0 0 *\n  P Fan end *\n    T 1 1 *\n    T 5 *\n"
      "M Fan 2 *\n  P Bearing *\n    T 11 0 *\n    T 8 0 *\n";
  EXPECT_EQ(transfertest::TreeDump(exported), measured.substr(0, measured.find("M Route")) + route);
}

}  // namespace
