// The native part of a window: class registration, the object property, native helpers.
#include "foundation/os/window_win.h"

namespace {

// The property that carries the program's object; its atom is the process's own.
const char kObjectProperty[] = "KdWindowObject@VUDIVUrada";

// Null, empty and all-space names count as blank; a tab or other white space does not.
bool NameBlank(const char* name) {
  if (!name) return true;
  for (; *name; ++name) {
    if (*name != ' ') return false;
  }
  return true;
}

}  // namespace

int32_t WindowClassRegister(int32_t index, structWindowOSData* record, CApplication::structOSData* app,
                            WNDPROC procedure) {
  if (index < eClassTop || index > eClassChild) return 0;
  if (!app || !app->instance) return -1;
  const char* name = index == eClassTop ? app->classNameTop : app->classNameChild;
  if (NameBlank(name)) return -2;
  uint16_t& atom = index == eClassTop ? app->atomTop : app->atomChild;
  WNDCLASSEXA& wc = index == eClassTop ? app->classTop : app->classChild;
  // The atom in the application's record marks the class as registered. Once it is set, a later
  // call ignores its procedure argument and prepares the window's record alone.
  if (atom == 0) {
    wc = WNDCLASSEXA();
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = app->instance;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.hIcon = index == eClassTop ? LoadIconA(nullptr, IDI_APPLICATION) : nullptr;
    ATOM made = RegisterClassExA(&wc);
    // GetLastError has to follow the registration directly, because another system call in between
    // could overwrite the code.
    if (!made && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
      // Registered by an earlier application object of this process.
      WNDCLASSEXA existing = {};
      existing.cbSize = sizeof existing;
      // The lookup's nonzero result is the class atom; 0 leads to -3 below.
      made = static_cast<ATOM>(GetClassInfoExA(app->instance, name, &existing));
    }
    if (!made) return -3;
    atom = made;
  }
  // Filled on every successful call, also when the class was registered before; a null record
  // means registration alone.
  if (record) {
    record->className = name;
    record->style = index == eClassChild ? (WS_CHILD | WS_CLIPSIBLINGS) : (WS_POPUP | WS_CLIPCHILDREN);
    record->extendedStyle = 0;
    record->first = nullptr;
    record->second = nullptr;
    record->preCreate = nullptr;
    record->postCreate = nullptr;
  }
  return 1;
}

void WindowObjectSet(HWND handle, const void* object) {
  // The window keeps the bare pointer and does not own the object, so the property has to be
  // removed before the object is freed.
  if (handle) SetPropA(handle, kObjectProperty, const_cast<void*>(object));
}

void* WindowObjectGet(HWND handle) {
  return handle ? GetPropA(handle, kObjectProperty) : nullptr;
}

void WindowObjectRemove(HWND handle) {
  if (handle) RemovePropA(handle, kObjectProperty);
}

int32_t ClientRectToScreen(HWND handle, RECT* out) {
  RECT client;
  if (!out || !GetClientRect(handle, &client)) return 0;
  POINT origin = {0, 0};
  if (!ClientToScreen(handle, &origin)) return -1;
  out->left = origin.x;
  out->top = origin.y;
  // A client area of 200 by 100 whose corner lies at 50, 80 on the screen gives 50, 80, 250, 180.
  out->right = origin.x + (client.right - client.left);
  out->bottom = origin.y + (client.bottom - client.top);
  return 1;
}

int32_t ControlColourHandle(UINT message, HDC context, HBRUSH* brush, HWND control) {
  // WM_CTLCOLOREDIT lies between WM_CTLCOLORMSGBOX and WM_CTLCOLORLISTBOX, so the accepted range
  // starts at the list box and the message box value is tested by itself.
  if (message != WM_CTLCOLORMSGBOX && (message < WM_CTLCOLORLISTBOX || message > WM_CTLCOLORSTATIC)) return 0;
  SetBkMode(context, TRANSPARENT);
  SetBkColor(context, GetSysColor(COLOR_WINDOW));
  const bool enabled = !control || IsWindowEnabled(control);
  if (brush) *brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  return 1;
}
