// Start-up of the program on Windows: the work of the entry point WinMain (entry/winmain.cpp), which
// only passes its arguments on to ApplicationStart.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/application_win.h"

// Results of ApplicationStart other than the application's own exit code.
enum enumApplicationStart : int32_t {
  eStartNoApplication = -1,   // g_pApplication is null (after the fatal message box)
  eStartMessageRefused = -2,  // "WindowMessageID@VUDIVUrada" could not be registered
  eStartHelpRefused = -3,     // "commdlg_help" could not be registered
  eStartInitRefused = -4,     // CApplication::ApplicationInit returned below 1
};

// Text and title of the fatal message box shown when there is no application object.
extern const char kStartNoApplicationText[];
extern const char kStartNoApplicationTitle[];  // "KWD OS Layer: Fatal error!"

// The system calls start-up makes where a refusal must be shown; tests replace them.
struct structStartupCalls {
  int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR title, UINT type);  // MessageBoxA
  UINT(WINAPI* windowMessageRegister)(LPCSTR name);                           // RegisterWindowMessageA
};
extern structStartupCalls g_StartupCalls;

// The first steps of start-up, also used by test programs that run windows without the entry point:
// fills the application's OS record (instance data, command-line pointer, show mode, class names;
// first-show flag 0) and returns it (null without application or memory).
CApplication::structOSData* ApplicationRecordFill(CApplication* application, HINSTANCE instance,
                                                  HINSTANCE previousInstance, LPSTR commandLine,
                                                  int showMode);
// Registers the framework's message into g_WindowMessageID and "commdlg_help", sets
// g_pApplicationOSData to the record and builds the monitor table. 1; eStartMessageRefused or
// eStartHelpRefused.
int32_t ApplicationWindowingPrepare(CApplication::structOSData* record);

// Starts and runs the program with the entry point's arguments, in this order: with no application
// object shows the fatal message box and returns eStartNoApplication; fills the application's OS
// record (instance data, command-line pointer, show mode, class names; first-show flag 0); stores the
// command-line text and the process's command line, and the argument list split from the process's
// wide command line; registers the framework's message into g_WindowMessageID and "commdlg_help";
// sets g_pApplicationOSData and builds the monitor table; then ApplicationInit, ApplicationRun (its
// result is the exit code) and ApplicationExit; frees the monitor table and returns the exit code.
// After eStartMessageRefused, eStartHelpRefused and eStartInitRefused the application is not exited
// and nothing is freed: the process ends.
int32_t ApplicationStart(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode);
