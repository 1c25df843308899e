// The tool bar's native record and its handlers in the window layer's class table (Windows).
#pragma once

#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include "toolkit/controls/toolbar.h"
#include "toolkit/window/window_win.h"

struct structToolbarOSData : structWindowOSData {
  TBBUTTON button;        // reused by each add
  TBADDBITMAP addBitmap;  // reused by each add
};

int ToolbarFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                        LPARAM lParam);
int ToolbarSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                         LPARAM lParam);
int ToolbarPreCreate(CUIWin* window, structWindowOSData* record);
