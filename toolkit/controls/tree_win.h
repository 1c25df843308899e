// The tree control's native record and its handlers in the window layer's class table (Windows).
#pragma once

#include <windows.h>
// The common controls need the platform's types first.
#include <commctrl.h>

#include "toolkit/controls/tree.h"
#include "toolkit/window/window_win.h"

struct structTreeOSData : structWindowOSData {
  HIMAGELIST normalImages;  // null until the first picture
  HIMAGELIST stateImages;   // null until the first state picture
  TVINSERTSTRUCTA insert;   // reused by ItemInsert
  BITMAPINFOHEADER header;  // of the picture being added
  uint8_t overlayCount;     // overlay pictures defined
};

int TreeFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                     LPARAM lParam);
int TreeSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                      LPARAM lParam);
int TreePreCreate(CUIWin* window, structWindowOSData* record);

// The background of an item drawn selected while the tree's window has not the focus.
constexpr COLORREF kTreeSelectionInactive = RGB(0, 11, 255);
