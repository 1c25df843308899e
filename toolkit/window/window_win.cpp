// The native half of every window on Windows: class preparation, creation from the state flags,
// subclassing of the system controls, the one window procedure that turns native messages into calls
// of the window's virtual operations, and the native halves of the window operations.
#include "toolkit/window/window_win.h"

#include <commctrl.h>

#include <new>

#include "foundation/os/allocnet.h"
#include "foundation/os/clipboard_win.h"
#include "foundation/os/gdi_win.h"
#include "toolkit/window/draw.h"

const structStyleRow g_WindowExtendedStyles[] = {
    {eStateMainWindow, WS_EX_APPWINDOW},  {eStateSizingFrame, WS_EX_WINDOWEDGE},
    {eStateToolWindow, WS_EX_TOOLWINDOW}, {eStateStaticEdge, WS_EX_STATICEDGE},
    {eStateClientEdge, WS_EX_CLIENTEDGE}, {0, 0},
};

const structStyleRow g_WindowStyles[] = {
    {eStateCaption, WS_CAPTION},    {eStateSystemMenu, WS_SYSMENU},      {eStateSizingFrame, WS_THICKFRAME},
    {eStateToolWindow, WS_CAPTION}, {eStateMinimiseBox, WS_MINIMIZEBOX}, {eStateMaximiseBox, WS_MAXIMIZEBOX},
    {eStateHScroll, WS_HSCROLL},    {eStateVScroll, WS_VSCROLL},         {0, 0},
};

static_assert(eVkShift == VK_SHIFT && eVkLShift == VK_LSHIFT && eVkRMenu == VK_RMENU && eVkOem7 == VK_OEM_7 &&
                  eVkBrowserStop == VK_BROWSER_STOP && eVkApps == VK_APPS && eVkDecimal == VK_DECIMAL,
              "the key table's virtual keys are the platform's");

namespace {

// The last button message, for the button-up that follows a double click.
UINT g_ButtonPrevious = 0;

int16_t SystemKeyState(uint32_t virtualKey) {
  return GetKeyState(static_cast<int>(virtualKey));
}

// The key state comes from the system unless a test put its own in place.
struct structKeyStateInstall {
  structKeyStateInstall() {
    if (!g_pKeyStateGet) g_pKeyStateGet = SystemKeyState;
  }
} g_KeyStateInstall;

CApplication::structOSData* AppRecord() {
  return g_pApplicationOSData;
}

// Screen point to the client coordinates of the window's native parent (a child window) or unchanged.
bool PointToParent(HWND handle, DWORD style, POINT* p) {
  HWND parent = GetParent(handle);
  if (!(style & WS_CHILD) || !parent) return true;
  return ScreenToClient(parent, p) != 0;
}

bool PointFromParent(HWND handle, POINT* p) {
  HWND parent = GetParent(handle);
  if (!(GetWindowLongA(handle, GWL_STYLE) & WS_CHILD) || !parent) return true;
  return ClientToScreen(parent, p) != 0;
}

void FocusFlagsSet(CUIWin* window, bool on) {
  if (on) {
    window->StateSet(eStateActive);
  } else {
    window->StateClear(eStateActive);
  }
  CWin* child = window->ChildFirstGet();
  for (; child; child = child->next) {
    if (!child->IsUIWin()) continue;
    CUIWin* w = static_cast<CUIWin*>(child);
    if (on) {
      w->StateSet(eStateActive);
    } else {
      w->StateClear(eStateActive);
    }
  }
}

void WindowPaint(CUIWin* window, HWND handle, WPARAM wParam) {
  // A mark over the content (a table's highlight) is taken away before the window draws: its whole
  // rectangle is painted, so that no half of an inversion stays on the screen.
  CIntRect mark;
  if (window->PaintMarkGet(&mark) > 0) {
    const RECT whole = {mark.left, mark.top, mark.right + 1, mark.bottom + 1};
    InvalidateRect(handle, &whole, FALSE);
  }
  if (!GetUpdateRect(handle, nullptr, wParam != 0)) return;
  CCanvasScreen* canvas = window->CanvasGet();
  PAINTSTRUCT paint;
  HDC context = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(handle, &paint);
  canvas->DCHandIn(context);
  // Every open that succeeded is closed: an open inside another one only counts.
  const int32_t opened = canvas->ResourceOpen();
  window->PaintMarkRemove(canvas);
  window->WindowDraw(canvas);
  if (opened > 0) canvas->ResourceClose();
  canvas->DCHandIn(nullptr);
  if (!wParam) EndPaint(handle, &paint);
}

void PositionChanging(CUIWin* window, structWindowOSData* record, HWND handle, WINDOWPOS* pos) {
  if (!pos || (record->bits & eRecordFrameworkMove) || (pos->flags & SWP_HIDEWINDOW) ||
      ((pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE))) {
    return;
  }
  POINT p = {window->left, window->top};
  if (!(pos->flags & SWP_NOMOVE)) {
    p.x = pos->x;
    p.y = pos->y;
    if (!PointFromParent(handle, &p)) return;
  }
  CIntRect proposed(p.x, p.y, p.x, p.y);
  if (pos->flags & SWP_NOSIZE) {
    proposed.SizeSet(window->Width(), window->Height());
  } else {
    proposed.SizeSet(pos->cx, pos->cy);
  }
  const uint32_t saved = window->StateGet();
  if (window->placeMask & ePlaceUserIgnoresAlign) window->StateClear(eStateAlignMask);
  const int32_t r = window->WindowPlace(&proposed);
  if (r > 0 && !(window->placeMask & ePlaceUserFixed)) {
    POINT q = {proposed.left, proposed.top};
    if (PointToParent(handle, GetWindowLongA(handle, GWL_STYLE), &q)) {
      pos->x = q.x;
      pos->y = q.y;
      pos->cx = proposed.Width();
      pos->cy = proposed.Height();
    }
  } else {
    pos->flags |= SWP_NOSIZE | SWP_NOMOVE;
  }
  // The alignment bits come back; whatever else the placement set stays.
  window->StateClear(eStateAlignMask);
  window->StateSet(saved & eStateAlignMask);
}

void PositionChanged(CUIWin* window, structWindowOSData* record, HWND handle, const WINDOWPOS* pos) {
  CApplication::structOSData* app = AppRecord();
  if (!app || !app->firstShown) return;
  if (!pos || (pos->flags & SWP_HIDEWINDOW) || pos->cx < 1 || pos->cy < 1) return;
  POINT p = {pos->x, pos->y};
  if (!PointFromParent(handle, &p)) return;
  if ((pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE) && !(record->bits & eRecordFrameworkMove))
    return;
  window->RectSet(p.x, p.y, p.x + pos->cx - 1, p.y + pos->cy - 1);
  RECT client;
  if (ClientRectToScreen(handle, &client) < 1) return;
  window->insetOuter = CIntBox::structInset();
  window->insetInner = CIntBox::structInset();
  window->insetMiddle.top = client.top - window->top;
  window->insetMiddle.right = window->right + 1 - client.right;
  window->insetMiddle.bottom = window->bottom + 1 - client.bottom;
  window->insetMiddle.left = client.left - window->left;
  if (record->bits & eRecordFrameworkMove) {
    window->ChildListLayout();
  } else if (!window->StateHas(eStateNotShownWithParent) || window->StateHas(eStateCreated | eStateVisible)) {
    window->ChildListLayout();
    PostMessageA(handle, g_WindowMessageID, eActionShowChildren,
                 reinterpret_cast<LPARAM>(static_cast<CWin*>(window)));
  }
  record->bits &= ~eRecordFrameworkMove;
}

void ScrollHandle(CUIWin* window, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam) {
  const bool horizontal = message == WM_HSCROLL;
  if (!window->StateHas(horizontal ? eStateHScroll : eStateVScroll)) return;
  const int bar = horizontal ? SB_HORZ : SB_VERT;
  const int code = LOWORD(wParam);
  int position;
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(handle, bar, &info);
    position = info.nTrackPos;
  } else {
    position = GetScrollPos(handle, bar);
  }
  const int page = static_cast<int>(horizontal ? record->scrollH.nPage : record->scrollV.nPage);
  int event;
  switch (code) {
    case SB_LINEUP:
      position -= 1;
      event = horizontal ? eScrollLineLeft : eScrollLineUp;
      break;
    case SB_LINEDOWN:
      position += 1;
      event = horizontal ? eScrollLineRight : eScrollLineDown;
      break;
    case SB_PAGEUP:
      position -= page;
      event = horizontal ? eScrollPageLeft : eScrollPageUp;
      break;
    case SB_PAGEDOWN:
      position += page;
      event = horizontal ? eScrollPageRight : eScrollPageDown;
      break;
    case SB_THUMBTRACK:
      event = horizontal ? eScrollTrackH : eScrollTrackV;
      break;
    default:
      return;  // thumb position, top, bottom and end change nothing
  }
  window->action.scrollEvent = event;
  if (horizontal) {
    window->action.hPos = position;
  } else {
    window->action.vPos = position;
  }
  SetScrollPos(handle, bar, position, TRUE);
  PostMessageA(handle, g_WindowMessageID, eActionScroll,
               reinterpret_cast<LPARAM>(static_cast<CWin*>(window)));
}

bool ButtonUpAfterDouble(UINT previous, UINT message) {
  return (previous == WM_LBUTTONDBLCLK && message == WM_LBUTTONUP) ||
         (previous == WM_RBUTTONDBLCLK && message == WM_RBUTTONUP) ||
         (previous == WM_MBUTTONDBLCLK && message == WM_MBUTTONUP);
}

int32_t MouseEventCode(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
      return eMouseMove;
    case WM_LBUTTONDOWN:
      return eMouseLeftDown;
    case WM_LBUTTONUP:
      return eMouseLeftUp;
    case WM_LBUTTONDBLCLK:
      return eMouseLeftDouble;
    case WM_RBUTTONDOWN:
      return eMouseRightDown;
    case WM_RBUTTONUP:
      return eMouseRightUp;
    case WM_RBUTTONDBLCLK:
      return eMouseRightDouble;
    case WM_MBUTTONDOWN:
      return eMouseMiddleDown;
    case WM_MBUTTONUP:
      return eMouseMiddleUp;
    case WM_MBUTTONDBLCLK:
      return eMouseMiddleDouble;
  }
  return -1;
}

// The native window forgets its object; a subclassed control gets its own procedure back, so that
// the messages of its last moments (WM_NCDESTROY) still reach it.
void ObjectDetach(CUIWin* window, structWindowOSData* record, HWND handle) {
  WindowObjectRemove(handle);
  SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
  if (record->ownProcedure) {
    SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->ownProcedure));
  }
  if (record->window == handle) record->window = nullptr;
  window->StateClear(eStateCreated | eStateVisible | eStateActive);
}

}  // namespace

HWND WindowHandleGet(CUIWin* window) {
  if (!window) return nullptr;
  structWindowOSData* record = window->OSWindowGet();
  return record ? record->window : nullptr;
}

CUIWin* WindowFromHandle(HWND handle) {
  const CWin* node = static_cast<const CWin*>(WindowObjectGet(handle));
  if (!node || !WindowIsLive(node) || !node->TagValid() || !node->IsUIWin()) return nullptr;
  return static_cast<CUIWin*>(const_cast<CWin*>(node));
}

int32_t WindowClassPrepare(CUIWin* window, structWindowOSData* record) {
  CApplication::structOSData* app = AppRecord();
  const int32_t classIndex = window->StateHas(eStateChild) ? eClassChild : eClassTop;
  if (window->KindLast() == eKindUIWin) {
    return WindowClassRegister(classIndex, record, app, WindowProc) > 0 ? 1 : -1;
  }
  for (const structWindowClassRow* row = g_WindowClassTable; row->className; ++row) {
    if (row->kind <= 2 || !window->KindHas(row->kind)) continue;
    record->className = row->className;
    record->extendedStyle = 0;
    record->style =
        window->StateHas(eStateChild) ? (WS_CHILD | WS_CLIPSIBLINGS) : (WS_POPUP | WS_CLIPCHILDREN);
    record->first = row->first;
    record->second = row->second;
    record->preCreate = row->preCreate;
    record->postCreate = row->postCreate;
    record->bits = row->bits;
    if (!app) return -2;
    if ((app->commonControls & row->commonControls) == row->commonControls) return 2;
    app->commonControls |= row->commonControls;
    INITCOMMONCONTROLSEX init = {sizeof init, row->commonControls};
    return InitCommonControlsEx(&init) ? 3 : -2;
  }
  if (window->KindHas(eKindUIWin)) {
    return WindowClassRegister(classIndex, record, app, WindowProc) > 0 ? 4 : -3;
  }
  return -4;
}

int32_t WindowCreateEx(CUIWin* window, structWindowOSData* record) {
  if (record->window) return 2;
  CApplication::structOSData* app = AppRecord();
  CUIWin* parentWindow = window->ParentWindowGet();
  HWND parentHandle = parentWindow ? WindowHandleGet(parentWindow) : nullptr;
  record->parentWindow = parentHandle;
  const uint64_t state = window->StateGet();
  record->extendedStyle |= static_cast<DWORD>(WindowStylesConvert(state, g_WindowExtendedStyles));
  window->title.TextConvert(5);
  record->title = window->title.text ? window->title.text : "";
  record->style |= static_cast<DWORD>(WindowStylesConvert(state, g_WindowStyles));
  if (record->preCreate) record->preCreate(window, record);

  int x, y, width, height;
  const bool autoSize = (state & (eStateAutoWidth | eStateAutoHeight)) != 0;
  const bool mainWindow = !parentHandle && window->left == 0 && window->top == 0 && window->right <= -1 &&
                          window->bottom <= -1 && !autoSize;
  if (mainWindow) {
    record->style &= ~static_cast<DWORD>(WS_POPUP);
    x = y = width = height = CW_USEDEFAULT;
    if (app) app->mainWindowOSData = record;
  } else {
    width = window->Width();
    height = window->Height();
    if (autoSize) {
      CUIWin::structContentSize content;
      if (window->ContentSizeGet(&content) < 1) content = CUIWin::structContentSize();
      width = content.width;
      height = content.height;
    }
    RECT adjusted = {window->left, window->top, window->left + width, window->top + height};
    if (!AdjustWindowRectEx(&adjusted, record->style, record->identifier != 0, record->extendedStyle))
      return 0;
    window->insetOuter = CIntBox::structInset();
    window->insetInner = CIntBox::structInset();
    window->insetMiddle.top = window->top - adjusted.top;
    window->insetMiddle.right = adjusted.right - (window->left + width);
    window->insetMiddle.bottom = adjusted.bottom - (window->top + height);
    window->insetMiddle.left = window->left - adjusted.left;
    if (autoSize && window->Width() == 0 && window->Height() != 0) {
      window->RectSet(adjusted.left, adjusted.top, adjusted.right - 1, adjusted.bottom - 1);
    }
    POINT p = {window->left, window->top};
    if (parentHandle && (record->style & WS_CHILD) && !ScreenToClient(parentHandle, &p)) return -1;
    x = p.x;
    y = p.y;
    width = window->Width();
    height = window->Height();
  }
  HWND handle = CreateWindowExA(record->extendedStyle, record->className, record->title, record->style, x, y,
                                width, height, parentHandle, reinterpret_cast<HMENU>(record->identifier),
                                app ? app->instance : GetModuleHandleA(nullptr), static_cast<CWin*>(window));
  if (!handle) return -2;
  record->window = handle;
  if (mainWindow) {
    RECT box;
    GetWindowRect(handle, &box);
    window->RectSet(box.left, box.top, box.right - 1, box.bottom - 1);
    RECT client;
    if (ClientRectToScreen(handle, &client) < 1) return -3;
    const int32_t frame = client.left - window->left;
    window->insetOuter = CIntBox::structInset{frame, frame, frame, frame};
    window->insetMiddle.top = client.top - window->top - frame;
    window->insetMiddle.right = window->right + 1 - frame - client.right;
    window->insetMiddle.bottom = window->bottom + 1 - frame - client.bottom;
    window->insetMiddle.left = 0;
    window->insetInner = CIntBox::structInset();
  }
  if (record->postCreate) record->postCreate(window, record);
  const WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC));
  if (current != WindowProc) {
    // A system control: its messages pass through the framework first.
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<CWin*>(window)));
    WindowObjectSet(handle, static_cast<CWin*>(window));
    record->ownProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
  } else {
    record->ownProcedure = nullptr;
  }
  return 1;
}

namespace {

// WM_CREATE of a framework window: the object the create parameters name takes the handle. 0; -1 when
// they name no live window (the system then destroys the window).
LRESULT WindowCreateAttach(HWND handle, LPARAM lParam) {
  const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  if (!create || !create->lpCreateParams) return -1;
  const CWin* node = static_cast<const CWin*>(create->lpCreateParams);
  if (!WindowIsLive(node)) return -1;
  SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
  WindowObjectSet(handle, node);
  CUIWin* window = static_cast<CUIWin*>(const_cast<CWin*>(node));
  structWindowOSData* record = window->OSWindowGet();
  if (record && !record->window) record->window = handle;
  return 0;
}

// The window object a message is for: the control that sent a notification or a command, else the
// window itself. *target becomes the handle of the object found; null when neither is a framework window.
CUIWin* MessageWindowFind(HWND handle, UINT message, LPARAM lParam, HWND* target) {
  *target = handle;
  if (message == WM_NOTIFY && lParam) {
    *target = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
  } else if (message == WM_COMMAND && lParam) {
    *target = reinterpret_cast<HWND>(lParam);
  }
  if (CUIWin* window = WindowFromHandle(*target)) return window;
  if (*target == handle) return nullptr;
  *target = handle;
  return WindowFromHandle(handle);
}

// Focus, key and mouse messages, given to the framework before the window's handlers. 1 when the
// message is answered here (*answer holds the answer); 0 when it goes on to the handlers.
int32_t InputMessageHandle(CUIWin* window, structWindowOSData* record, HWND handle, UINT message,
                           WPARAM wParam, LPARAM lParam, bool subclassedTarget, LRESULT* answer) {
  switch (message) {
    case WM_SETFOCUS:
      g_pWindowFocusTop = window->WindowTopGet();
      FocusFlagsSet(window, true);
      return 0;
    case WM_KILLFOCUS:
      FocusFlagsSet(window, false);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && (lParam & (1 << 29)) &&
          (wParam == VK_TAB || wParam == VK_ESCAPE)) {
        *answer = DefWindowProcA(handle, message, wParam, lParam);
        return 1;
      }
      const int32_t state = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? eKeyStateDown : eKeyStateUp;
      const int32_t r =
          KeyEventHandle(window, state, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
      *answer = 0;
      if (!WindowIsLive(window)) return 1;  // a key handler destroyed the window
      if (r == kKeyPassToControl) {
        if (subclassedTarget) CallWindowProcA(record->ownProcedure, handle, message, wParam, lParam);
        *answer = kKeyPassToControl;
        return 1;
      }
      if (r <= 0) {
        *answer = r;
        return 1;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      MouseEventHandle(window, eMouseMove, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
      *answer = 0;
      return WindowIsLive(window) ? 0 : 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (record->bits & eRecordOwnMouse) return 0;
      *answer = 0;
      if (ButtonUpAfterDouble(g_ButtonPrevious, message)) {
        g_ButtonPrevious = message;
        return 1;
      }
      g_ButtonPrevious = message;
      MouseEventHandle(window, MouseEventCode(message), static_cast<uint32_t>(wParam),
                       static_cast<uint32_t>(lParam));
      return WindowIsLive(window) ? 0 : 1;
  }
  return 0;
}

// After the window's handlers: closing, painting, destruction, placement and scrolling, then the
// system's default. result is what the control's own procedure answered (subclassed controls).
LRESULT FrameworkMessageFinish(CUIWin* window, structWindowOSData* record, HWND handle, HWND target,
                               UINT message, WPARAM wParam, LPARAM lParam, bool subclassedTarget,
                               LRESULT result) {
  switch (message) {
    case WM_CLOSE:
      if (window->WindowClose() == 0) return 1;
      if (window->StateAny(eStateMainWindow | eStateDestroyOnClose)) window->WindowDestroy();
      return 0;
    case WM_PAINT:
      if (subclassedTarget) return result;
      WindowPaint(window, handle, wParam);
      PostMessageA(handle, g_WindowMessageID, eActionPlaceReset,
                   reinterpret_cast<LPARAM>(static_cast<CWin*>(window)));
      return 0;
    case WM_DESTROY: {
      if (g_pWindowMouse == window) g_pWindowMouse = nullptr;
      if (g_pWindowKeyboard == window) g_pWindowKeyboard = nullptr;
      const bool quit = window->StateHas(eStateMainWindow);
      if (target == handle) ObjectDetach(window, record, handle);
      if (quit) PostQuitMessage(0);
      return subclassedTarget ? result : 0;
    }
    case WM_WINDOWPOSCHANGING:
      if (target == handle) PositionChanging(window, record, handle, reinterpret_cast<WINDOWPOS*>(lParam));
      return subclassedTarget ? result : 0;
    case WM_WINDOWPOSCHANGED:
      if (target == handle)
        PositionChanged(window, record, handle, reinterpret_cast<const WINDOWPOS*>(lParam));
      return subclassedTarget ? result : 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (target == handle) ScrollHandle(window, record, handle, message, wParam);
      return subclassedTarget ? result : 0;
  }
  if (subclassedTarget) return result;
  return DefWindowProcA(handle, message, wParam, lParam);
}

// WindowProc without its net.
LRESULT WindowMessageDispatch(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  HBRUSH brush = nullptr;
  if (ControlColourHandle(message, reinterpret_cast<HDC>(wParam), &brush, reinterpret_cast<HWND>(lParam))) {
    return reinterpret_cast<LRESULT>(brush);
  }
  if (message == WM_CREATE) return WindowCreateAttach(handle, lParam);

  HWND target = handle;
  CUIWin* window = MessageWindowFind(handle, message, lParam, &target);
  if (!window) return DefWindowProcA(handle, message, wParam, lParam);

  if (g_WindowMessageID && message == g_WindowMessageID) {
    window->DeferredActionRun(static_cast<int32_t>(wParam), reinterpret_cast<CWin*>(lParam));
    return 0;
  }

  structWindowOSData* record = window->OSWindowGet();
  if (!record) return DefWindowProcA(handle, message, wParam, lParam);
  const bool subclassedTarget = target == handle && record->ownProcedure;

  LRESULT result = 0;
  if (InputMessageHandle(window, record, handle, message, wParam, lParam, subclassedTarget, &result))
    return result;

  if (record->first) {
    record->handlerResult = 0;
    if (record->first(window, record, handle, message, wParam, lParam) == 0) return record->handlerResult;
  }
  if (subclassedTarget) result = CallWindowProcA(record->ownProcedure, handle, message, wParam, lParam);
  if (!WindowIsLive(window)) return result;
  if (record->second) {
    record->handlerResult = 0;
    if (record->second(window, record, handle, message, wParam, lParam) == 0) return record->handlerResult;
  }
  return FrameworkMessageFinish(window, record, handle, target, message, wParam, lParam, subclassedTarget,
                                result);
}

}  // namespace

LRESULT WindowMessageFailed(HWND handle, UINT message) {
  switch (message) {
    case WM_NCCREATE:
      return FALSE;
    case WM_CREATE:
      return -1;
    case WM_PAINT:
      ValidateRect(handle, nullptr);
      return 0;
  }
  return 0;
}

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return WindowMessageDispatch(handle, message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    AllocNetReport();
  }
  return WindowMessageFailed(handle, message);
}

// --- Native halves of the window operations ---

void* CUIWin::OSDataCreate() {
  return OSRecordCreate(sizeof(structWindowOSData));
}

CUIWin::structOSData* CUIWin::OSWindowGet() {
  return static_cast<structOSData*>(OSDataGet());
}

int32_t CUIWin::OSWindowHas() {
  return WindowHandleGet(this) ? 1 : 0;
}

int32_t CUIWin::ImageToClipboard(const CIntRect* part) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return eWindowClipNoContext;
  if (!part) return WindowToClipboard(handle);
  const RECT r = {part->left, part->top, part->right + 1, part->bottom + 1};
  return WindowToClipboard(handle, &r);
}

int32_t CUIWin::OSWindowCreate() {
  structWindowOSData* record = OSWindowGet();
  if (!record) return 0;
  if (record->window) return 1;
  if (WindowClassPrepare(this, record) < 1) return -1;
  if (WindowCreateEx(this, record) < 1) {
    // A window made before a later step failed is not kept half set up.
    if (record->window) {
      HWND handle = record->window;
      ObjectDetach(this, record, handle);
      DestroyWindow(handle);
    }
    return -2;
  }
  return 1;
}

int32_t CUIWin::OSWindowDestroy() {
  structWindowOSData* record = OSWindowGet();
  if (!record || !record->window) return 0;
  if (g_pWindowMouse == this) g_pWindowMouse = nullptr;
  if (g_pWindowKeyboard == this) g_pWindowKeyboard = nullptr;
  HWND handle = record->window;
  const BOOL done = DestroyWindow(handle);
  if (!done) ObjectDetach(this, record, handle);
  record->window = nullptr;
  return done ? 1 : 2;
}

int32_t CUIWin::OSWindowShow() {
  structWindowOSData* record = OSWindowGet();
  if (!record || !record->window) return 0;
  CApplication::structOSData* app = AppRecord();
  if (app && app->mainWindowOSData == record && !app->firstShown) {
    app->firstShown = 1;
    record->bits |= eRecordFrameworkMove;
    ShowWindow(record->window, app->showMode);
    return 1;
  }
  POINT p = {left, top};
  if (!PointToParent(record->window, record->style, &p)) return -1;
  record->bits |= eRecordFrameworkMove;
  SetWindowPos(record->window, HWND_TOP, p.x, p.y, Width(), Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  return 1;
}

int32_t CUIWin::OSWindowHide() {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  return ShowWindow(handle, SW_HIDE) ? 1 : 0;
}

int32_t CUIWin::OSWindowEnable(int32_t enable) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  EnableWindow(handle, enable ? TRUE : FALSE);
  return 1;
}

int32_t CUIWin::OSWindowActivate() {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  SetActiveWindow(handle);
  SetFocus(handle);
  return 1;
}

int32_t CUIWin::OSMouseCapture(int32_t capture) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  if (capture) {
    SetCapture(handle);
  } else if (GetCapture() == handle) {
    ReleaseCapture();
  }
  return 1;
}

namespace {

// The offset of the work area in its monitor: a placement's normal rectangle is in work-area coordinates.
POINT WorkAreaOffsetGet(HWND handle) {
  POINT offset = {0, 0};
  HMONITOR monitor = MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoA(monitor, &info)) {
    offset.x = info.rcWork.left - info.rcMonitor.left;
    offset.y = info.rcWork.top - info.rcMonitor.top;
  }
  return offset;
}

}  // namespace

int32_t CUIWin::OSWindowPlaceSet(const structWindowPlace& place) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(handle, &placement)) return -1;
  const POINT offset = WorkAreaOffsetGet(handle);
  placement.rcNormalPosition = {place.rect.left - offset.x, place.rect.top - offset.y,
                                place.rect.right + 1 - offset.x, place.rect.bottom + 1 - offset.y};
  const bool shown = IsWindowVisible(handle) != 0;
  placement.showCmd = place.maximised ? SW_SHOWMAXIMIZED : (shown ? SW_SHOWNORMAL : SW_HIDE);
  if (!SetWindowPlacement(handle, &placement)) return -1;
  RECT box;
  if (GetWindowRect(handle, &box)) RectSet(box.left, box.top, box.right - 1, box.bottom - 1);
  return 1;
}

int32_t CUIWin::OSWindowPlaceGet(structWindowPlace& place) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(handle, &placement)) return 0;
  const POINT offset = WorkAreaOffsetGet(handle);
  const RECT& r = placement.rcNormalPosition;
  place.rect.RectSet(r.left + offset.x, r.top + offset.y, r.right - 1 + offset.x, r.bottom - 1 + offset.y);
  place.maximised = IsZoomed(handle) ? 1 : 0;
  return 1;
}

int32_t CUIWin::OSWorkAreaGet(CIntRect& out) {
  HWND handle = WindowHandleGet(this);
  HMONITOR monitor = handle ? MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (monitor && GetMonitorInfoA(monitor, &info)) {
    out.RectSet(info.rcWork.left, info.rcWork.top, info.rcWork.right - 1, info.rcWork.bottom - 1);
    return 1;
  }
  RECT work;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return 0;
  out.RectSet(work.left, work.top, work.right - 1, work.bottom - 1);
  return 1;
}

int32_t CUIWin::OSWindowDeactivate() {
  HWND handle = WindowHandleGet(this);
  HWND parentHandle = handle ? GetParent(handle) : nullptr;
  if (!parentHandle) return 0;
  SetActiveWindow(parentHandle);
  SetFocus(parentHandle);
  return 1;
}

int32_t CUIWin::OSFontSet(CUIFont* newFont) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  HFONT fontHandle = nullptr;
  if (newFont) {
    // A font that cannot be made gives no handle: the control keeps the system font.
    if (!newFont->HandleHas()) (void)newFont->FontCreate();
    structFontOSData* record = static_cast<structFontOSData*>(newFont->OSDataGet());
    fontHandle = record ? record->font : nullptr;
  }
  SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle), TRUE);
  return 1;
}

int32_t CUIWin::OSTitleSet(const char* text) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return -1;
  return SetWindowTextA(handle, text) ? 1 : -2;
}

int32_t CUIWin::RectInvalidate(const CIntRect* rectangle, int32_t mode) {
  HWND handle = WindowHandleGet(this);
  if (!handle) return 0;
  RECT r;
  RECT* area = nullptr;
  if (rectangle) {
    POINT p = {rectangle->left, rectangle->top};
    if (!ScreenToClient(handle, &p)) return -1;
    r = {p.x, p.y, p.x + rectangle->Width(), p.y + rectangle->Height()};
    area = &r;
  }
  if (mode == 0) {
    InvalidateRect(handle, area, TRUE);
  } else if (mode == 1) {
    ValidateRect(handle, area);
  }
  return 1;
}

int32_t CUIWin::ScrollBarsSet(int32_t hMin, int32_t hMax, int32_t vMin, int32_t vMax, int32_t hPage,
                              int32_t vPage, int32_t hPos, int32_t vPos) {
  structWindowOSData* record = OSWindowGet();
  if (!record) return 0;
  if (!record->window) return -1;
  const int64_t hRange = static_cast<int64_t>(hMax) - hMin + 1;
  const int64_t vRange = static_cast<int64_t>(vMax) - vMin + 1;
  if (hPage > hRange) hPage = static_cast<int32_t>(hRange < 0 ? 0 : hRange);
  if (vPage > vRange) vPage = static_cast<int32_t>(vRange < 0 ? 0 : vRange);
  struct structBar {
    SCROLLINFO* info;
    int bar;
    uint32_t flag;
    int32_t minimum, maximum, page, position;
  };
  const structBar bars[2] = {{&record->scrollH, SB_HORZ, eStateHScroll, hMin, hMax, hPage, hPos},
                             {&record->scrollV, SB_VERT, eStateVScroll, vMin, vMax, vPage, vPos}};
  for (const structBar& b : bars) {
    SCROLLINFO& info = *b.info;
    info = SCROLLINFO();
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    const bool shown = StateHas(b.flag) != 0;
    if (shown) {
      info.nMin = b.minimum;
      info.nMax = b.maximum;
      info.nPage = static_cast<UINT>(b.page < 0 ? 0 : b.page);
      info.nPos = b.position;
    }
    ShowScrollBar(record->window, b.bar, shown);
    SetScrollInfo(record->window, b.bar, &info, TRUE);
  }
  return 1;
}

int32_t CUIWin::ActionPost(int32_t code) {
  HWND handle = WindowHandleGet(this);
  if (!handle || !g_WindowMessageID) return 0;
  return PostMessageA(handle, g_WindowMessageID, static_cast<WPARAM>(code),
                      reinterpret_cast<LPARAM>(static_cast<CWin*>(this)))
             ? 1
             : 0;
}

int32_t CUIWin::OSParentSet() {
  structWindowOSData* record = OSWindowGet();
  if (!record || !record->window) return 0;
  HWND parentHandle = WindowHandleGet(ParentWindowGet());
  if (!parentHandle && (record->style & WS_CHILD)) {
    // A child window cannot live without a native parent: it is made again with its new parent.
    WindowDestroy();
    return 1;
  }
  SetParent(record->window, parentHandle);
  record->parentWindow = parentHandle;
  return 1;
}
