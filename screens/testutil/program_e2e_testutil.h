// What the end-to-end tests of the shipped programs share: another process's windows found, read and
// driven by messages that give up after two seconds rather than wait on a program that does not answer.
#pragma once

#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/harness_win.h"

namespace e2etest {

// The source tree's pictures inside the working folder: linked, else copied.
inline void ResourcesProvide(const std::string& folder) {
  const std::string target = folder + "/Resources";
  std::error_code error;
  std::filesystem::create_directory_symlink(kdgui::SourcePath("Resources"), target, error);
  if (error)
    std::filesystem::copy(kdgui::SourcePath("Resources"), target, std::filesystem::copy_options::recursive,
                          error);
}

// The program at the path relative to this test program's folder ("TessraComm.exe",
// "TessraClient.exe").
inline std::string ProgramNear(const std::string& relative) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / relative).lexically_normal().string();
}

// Waits up to the time for the condition, looking every 50 ms.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// A left click at the point of the window's client area as the system delivers one: the pointer's move,
// the press and the release posted to the window (the test display's server sometimes drops real input).
inline void ClickPost(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageA(window, WM_MOUSEMOVE, 0, at);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(window, WM_LBUTTONUP, 0, at);
}

inline std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
  return text;
}

inline std::string ClassOf(HWND window) {
  char name[128] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct structTopFind {
  DWORD process;
  std::vector<HWND> found;
};

inline BOOL CALLBACK TopWindowTake(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<structTopFind*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == f->process && IsWindowVisible(window)) f->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of the process.
inline std::vector<HWND> TopWindows(DWORD process) {
  structTopFind find{process, {}};
  EnumWindows(TopWindowTake, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The first visible top-level window of the process whose title starts with the text.
inline HWND TopWindowFind(DWORD process, const std::string& title) {
  for (HWND window : TopWindows(process)) {
    if (TextOf(window).rfind(title, 0) == 0) return window;
  }
  return nullptr;
}

struct structChildFind {
  std::string className;
  std::vector<HWND> found;
};

inline BOOL CALLBACK ChildTake(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<structChildFind*>(data);
  if (lstrcmpiA(ClassOf(window).c_str(), f->className.c_str()) == 0) f->found.push_back(window);
  return TRUE;
}

// Every descendant of the window of the class (the case of the class name left aside).
inline std::vector<HWND> Children(HWND parent, const std::string& className) {
  structChildFind find{className, {}};
  EnumChildWindows(parent, ChildTake, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

inline HWND ButtonFind(HWND parent, const std::string& caption) {
  for (HWND button : Children(parent, "Button")) {
    if (TextOf(button) == caption && IsWindowVisible(button)) return button;
  }
  return nullptr;
}

inline int Height(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r.bottom - r.top;
}

// A message whose arguments are values or handles, sent to a window of the other process: gives up
// after two seconds rather than wait on a program that does not answer. False when it gave up.
inline bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  const bool done =
      SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
  if (result) *result = static_cast<LRESULT>(answer);
  return done;
}

// The item of the tree in the relation to the item (TVGN_ROOT, TVGN_CHILD, ...); null when none.
inline HTREEITEM TreeItemNext(HWND tree, UINT relation, HTREEITEM from) {
  LRESULT item = 0;
  if (!Send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from), &item)) return nullptr;
  return reinterpret_cast<HTREEITEM>(item);
}

// A click of a button: posted, since the program may open a waiting dialog in answer.
inline void Click(HWND button) {
  PostMessageA(button, BM_CLICK, 0, 0);
}

// The other visible top-level windows of the process than the main window.
inline std::vector<HWND> Others(DWORD process, HWND main) {
  std::vector<HWND> others;
  for (HWND window : TopWindows(process)) {
    if (window != main) others.push_back(window);
  }
  return others;
}

struct structTextFind {
  std::string prefix;
  HWND found = nullptr;
};

inline BOOL CALLBACK TextTake(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<structTextFind*>(data);
  if (IsWindowVisible(window) && TextOf(window).rfind(f->prefix, 0) == 0) {
    f->found = window;
    return FALSE;
  }
  return TRUE;
}

// The first visible descendant of the window whose text starts with the prefix; null when none.
inline HWND DescendantWithText(HWND parent, const std::string& prefix) {
  structTextFind find{prefix, nullptr};
  EnumChildWindows(parent, TextTake, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The titles of the process's other visible top-level windows with the texts of their edit fields:
// "[title] text" for each.
inline std::string WindowsSaid(DWORD process, HWND main) {
  std::string said;
  for (HWND window : Others(process, main)) {
    said += "[" + TextOf(window) + "]";
    for (HWND edit : Children(window, "Edit")) said += " " + TextOf(edit);
  }
  return said;
}

// The visible toolbar of the window right of the window leftOf that carries the command; null when
// none does.
inline HWND ToolbarWithCommand(HWND parent, HWND leftOf, int command) {
  RECT left{};
  GetWindowRect(leftOf, &left);
  HWND bar = nullptr;
  for (HWND b : Children(parent, TOOLBARCLASSNAMEA)) {
    RECT r{};
    GetWindowRect(b, &r);
    DWORD_PTR index = static_cast<DWORD_PTR>(-1);
    if (IsWindowVisible(b) && r.left >= left.right &&
        SendMessageTimeoutA(b, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0, SMTO_ABORTIFHUNG, 2000,
                            &index) != 0 &&
        static_cast<LRESULT>(index) >= 0)
      bar = b;
  }
  return bar;
}

// Empties the clipboard, waiting up to 5 s while another holder has it open (under Wine the bridge to
// the X selection opens it for a moment after each change): true when it was emptied.
inline bool ClipboardEmpty() {
  return WaitFor(
      [] {
        if (!OpenClipboard(nullptr)) return false;
        EmptyClipboard();
        CloseClipboard();
        return true;
      },
      5000);
}

// The CF_TEXT text of the clipboard; empty when it holds none.
inline std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

inline RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// A left click at the screen point, as the mouse clicks: moved there first, then pressed and released.
inline void MouseClick(int x, int y) {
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

// The measurement tree and its toolbar of the main window (the upper ones of their kind), once the
// tree holds its first item. False when they did not come within the time.
inline bool MeaTreeAndBarFind(HWND main, HWND* tree, HWND* bar, int milliseconds) {
  return WaitFor(
      [&] {
        for (HWND t : Children(main, WC_TREEVIEWA)) {
          if (IsWindowVisible(t) && (!*tree || RectOf(t).top < RectOf(*tree).top)) *tree = t;
        }
        for (HWND b : Children(main, TOOLBARCLASSNAMEA)) {
          if (*tree && IsWindowVisible(b) && GetParent(b) == GetParent(*tree)) *bar = b;
        }
        return *tree && *bar && TreeItemNext(*tree, TVGN_ROOT, nullptr) != nullptr;
      },
      milliseconds);
}

// A program started in a working folder; ended (when it still runs) and its handles closed when this
// object goes.
struct structProgramRun {
  PROCESS_INFORMATION process{};
  bool started = false;
  // Starts the program with the working folder. True when it started.
  bool Start(const std::string& program, const char* work) {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    std::string command = "\"" + program + "\"";
    started = CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, work, &start,
                             &process) != 0;
    return started;
  }
  // Starts the program in the folder given relative to the current one. True when it started.
  bool StartIn(const std::string& program, const char* folder) {
    char work[MAX_PATH] = {};
    return GetFullPathNameA(folder, MAX_PATH, work, nullptr) > 0 && Start(program, work);
  }
  ~structProgramRun() {
    if (!started) return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
};

}  // namespace e2etest
