// The window layer's view of a window on Windows: the class table of the control kinds, the style
// tables and the window procedure. Only the toolkit's native files and the test harness include it.
#pragma once

#include <windows.h>

#include "foundation/os/window_win.h"
#include "foundation/os/winflags.h"
#include "toolkit/window/window.h"

// One control kind: the kind code, the common-control classes to initialise (ICC_ bits), the system
// class, its handlers and the record bits. The table ends with a row whose class is null.
struct structWindowClassRow {
  int32_t kind;
  uint32_t commonControls;
  const char* className;
  WindowMessageHandler first;
  WindowMessageHandler second;
  WindowCreateHandler preCreate;
  WindowCreateHandler postCreate;
  uint32_t bits;
};
// The control kinds with their handlers, defined by the controls (toolkit/controls/controlkinds_win.cpp).
extern structWindowClassRow g_WindowClassTable[];

// The translation tables of state flags into extended styles and styles.
extern const structStyleRow g_WindowExtendedStyles[];
extern const structStyleRow g_WindowStyles[];

// The framework's window procedure of both classes and of every subclassed control. A failed
// allocation (std::bad_alloc) in the program's handlers of a message is caught here: it is reported
// (AllocNetReport, foundation/os/allocnet.h) and the message answered by WindowMessageFailed.
LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// The answer to a message whose handling a failed allocation stopped: a creation fails (WM_NCCREATE
// FALSE, WM_CREATE -1), a paint takes its region as painted (else it would come again at once), a close
// leaves the window open, every other message is taken as handled (0).
LRESULT WindowMessageFailed(HWND handle, UINT message);

// Prepares the record for the window's class: the framework class of a plain window (1, -1), the
// first class-table row whose kind is in the window's kind stack (2 the common controls were ready, 3
// initialised now, -2 they could not be), or the framework class for another window (4, -3); -4 not a
// window.
[[nodiscard]] int32_t WindowClassPrepare(CUIWin* window, structWindowOSData* record);
// Creates the native window from the record. 1; 2 already created; 0, -1, -2, -3 a step failed.
[[nodiscard]] int32_t WindowCreateEx(CUIWin* window, structWindowOSData* record);

// The native window of a window, or null.
HWND WindowHandleGet(CUIWin* window);
// The program's live window behind a native window, or null (foreign windows, destroyed objects).
CUIWin* WindowFromHandle(HWND handle);
