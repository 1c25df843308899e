// The handlers of the controls' kinds in the window layer's class table (Windows). Each takes the
// control, its OS record and the native message; 0 handled (the window procedure returns the record's
// handler result), anything else goes on. The pre- and post-create handlers run around the creation
// of the native control.
#pragma once

#include "toolkit/window/window_win.h"

int EditFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                     LPARAM lParam);
int EditSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                      LPARAM lParam);
int EditPreCreate(CUIWin* window, structWindowOSData* record);
int EditPostCreate(CUIWin* window, structWindowOSData* record);

int ListBoxSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                         LPARAM lParam);
int ListBoxPreCreate(CUIWin* window, structWindowOSData* record);

int ComboBoxFirstHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                         LPARAM lParam);
int ComboBoxPreCreate(CUIWin* window, structWindowOSData* record);
int ComboBoxPostCreate(CUIWin* window, structWindowOSData* record);
// The procedure of a combo box's edit field: the combo box's first handler, then the field's own
// procedure. The combo box and the field's procedure are kept on the field's own window.
LRESULT CALLBACK ComboEditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// The edit field of a combo box (its first child window), or null.
HWND ComboEditHandleGet(CUIWin* comboBox);

int ButtonSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                        LPARAM lParam);
int ButtonPreCreate(CUIWin* window, structWindowOSData* record);

int CheckboxSecondHandler(CUIWin* window, structWindowOSData* record, HWND handle, UINT message,
                          WPARAM wParam, LPARAM lParam);
int CheckboxPreCreate(CUIWin* window, structWindowOSData* record);

// The style bits the toolkit's push buttons carry (also given to the file dialog's buttons).
constexpr DWORD kButtonStyle = BS_CENTER | BS_VCENTER | BS_PUSHLIKE | BS_MULTILINE | BS_FLAT | WS_TABSTOP;
