// The file dialogs' native part (Windows): the hook and the procedure it puts in place, and the seam
// through which the system's dialogs are called (tests put their own in place).
#pragma once

#include <windows.h>
// The common dialogs need the platform's types first.
#include <commdlg.h>

#include "toolkit/controls/filedialog.h"

// The system's open and save dialogs (GetOpenFileNameA, GetSaveFileNameA).
struct structFileDialogCalls {
  BOOL(WINAPI* open)(OPENFILENAMEA* record);
  BOOL(WINAPI* save)(OPENFILENAMEA* record);
};
extern structFileDialogCalls g_FileDialogCalls;

// The hook of every file dialog: at its start it keeps the data (g_pFileNameData), gives the dialog and
// its tool bar the toolkit's colours, hides the control 0xFFFF, centres the dialog on its owner and
// gives its OK, Cancel and Help buttons the toolkit's button style; a confirmed name goes to the data's
// FileNameCheck, and a refusal keeps the dialog open.
UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure put in place of the dialog's and its tool bar's own: the toolkit's colours for their
// static and list controls, everything else to the window's own procedure (kept on the window).
LRESULT CALLBACK FileDialogSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
