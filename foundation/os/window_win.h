// The native part of a window (Windows): its private OS record, the registration of the framework's
// two window classes, the lookup of the program's own object behind a native window and the small
// native helpers of the window procedure. Only the window layer includes this header.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/os/application_win.h"

class CUIWin;
struct structWindowOSData;

// A handler of a control kind, called by the window procedure before (first) or after (second) the
// control's own procedure: 0 handled (the window procedure returns the record's handler result),
// anything else goes on.
typedef int (*WindowMessageHandler)(CUIWin* window, structWindowOSData* record, HWND handle, UINT message,
                                    WPARAM wParam, LPARAM lParam);
// A handler called before or after the native window is created (the pre-create handler typically ORs
// styles into the record).
typedef int (*WindowCreateHandler)(CUIWin* window, structWindowOSData* record);

// Bits of structWindowOSData::bits.
enum enumWindowRecordBits : uint32_t {
  eRecordOwnMouse = 0x1,       // the control handles mouse buttons itself (no framework mouse events)
  eRecordFrameworkMove = 0x2,  // a move or show by the framework is in progress
};

// A window's OS record.
struct structWindowOSData {
  const char* className;
  DWORD extendedStyle;
  const char* title;  // points into the window's title
  DWORD style;
  UINT_PTR identifier;  // menu or control identifier (0)
  HWND window;          // 0 until created and again after destruction
  HWND parentWindow;
  WindowMessageHandler first;
  WNDPROC
      ownProcedure;  // the control's own procedure, replaced by the framework's; null for framework windows
  WindowMessageHandler second;
  WindowCreateHandler preCreate;
  WindowCreateHandler postCreate;
  uint32_t bits;  // enumWindowRecordBits
  SCROLLINFO scrollH;
  SCROLLINFO scrollV;
  LRESULT handlerResult;
};

// Class indexes of WindowClassRegister.
enum enumWindowClass : int32_t { eClassTop = 0, eClassChild = 1 };

// Registers the framework class of the index on first use (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
// procedure, arrow cursor, window-colour background, the application icon for top-level windows) and
// prepares the record for it: class name, style (WS_POPUP | WS_CLIPCHILDREN top-level, WS_CHILD |
// WS_CLIPSIBLINGS child), no extended style, no handlers. 1; 0 an index above 1; -1 no instance; -2 a
// blank class name; -3 the registration failed. A class that the process already has counts as
// registered.
int32_t WindowClassRegister(int32_t index, structWindowOSData* record, CApplication::structOSData* app,
                            WNDPROC procedure);

// The program's object behind a native window: set when the framework creates or subclasses it,
// removed when it is destroyed. Foreign windows (a tooltip, a combo box's list) never carry it, so
// their own window data is never read as an object. The object is the window's tree node.
void WindowObjectSet(HWND handle, const void* object);
void* WindowObjectGet(HWND handle);
void WindowObjectRemove(HWND handle);

// The client rectangle in screen coordinates, right and bottom exclusive. 1; 0 the client rectangle,
// -1 the conversion failed.
int32_t ClientRectToScreen(HWND handle, RECT* out);

// The colours of the WM_CTLCOLOR messages except WM_CTLCOLOREDIT: transparent text background, the
// window colour as background, and the system's brush of the window colour (the button face for a
// disabled control) in *brush. The brushes are the system's own: nothing is made per message. 1
// handled; 0 not such a message.
int32_t ControlColourHandle(UINT message, HDC context, HBRUSH* brush, HWND control);
