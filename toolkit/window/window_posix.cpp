// Native stand-in for the window layer: without a window system a window's native part is only its
// state (exists, visible, enabled), so that the tree logic above it runs and is tested natively.
#include "toolkit/window/window_posix.h"

#include "foundation/os/clipboard.h"

void* CUIWin::OSDataCreate() {
  return OSRecordCreate(sizeof(structWindowOSData));
}

CUIWin::structOSData* CUIWin::OSWindowGet() {
  return static_cast<structOSData*>(OSDataGet());
}

int32_t CUIWin::OSWindowHas() {
  structOSData* r = OSWindowGet();
  return r && r->exists ? 1 : 0;
}

int32_t CUIWin::ImageToClipboard(const CIntRect*) {
  return eWindowClipNoContext;  // no clipboard without a window system
}

int32_t CUIWin::OSWindowCreate() {
  structOSData* r = OSWindowGet();
  if (!r) return 0;
  r->exists = 1;
  r->enabled = 1;
  return 1;
}

int32_t CUIWin::OSWindowDestroy() {
  structOSData* r = OSWindowGet();
  if (!r || !r->exists) return 0;
  if (g_pWindowMouse == this) g_pWindowMouse = nullptr;
  if (g_pWindowKeyboard == this) g_pWindowKeyboard = nullptr;
  *r = structOSData();
  return 1;
}

int32_t CUIWin::OSWindowShow() {
  structOSData* r = OSWindowGet();
  if (!r || !r->exists) return 0;
  r->visible = 1;
  return 1;
}

int32_t CUIWin::OSWindowHide() {
  structOSData* r = OSWindowGet();
  if (!r || !r->exists || !r->visible) return 0;
  r->visible = 0;
  return 1;
}

int32_t CUIWin::OSWindowEnable(int32_t enable) {
  structOSData* r = OSWindowGet();
  if (!r || !r->exists) return 0;
  r->enabled = enable ? 1 : 0;
  return 1;
}

int32_t CUIWin::OSWindowActivate() {
  return OSWindowHas();
}

int32_t CUIWin::OSWindowDeactivate() {
  return OSWindowHas();
}

int32_t CUIWin::OSFontSet(CUIFont*) {
  return OSWindowHas();
}

int32_t CUIWin::OSTitleSet(const char*) {
  return OSWindowHas() ? 1 : -1;
}

int32_t CUIWin::RectInvalidate(const CIntRect*, int32_t) {
  return OSWindowHas();
}

int32_t CUIWin::ScrollBarsSet(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return OSWindowHas() ? 1 : -1;
}

int32_t CUIWin::OSParentSet() {
  return OSWindowHas();
}

int32_t CUIWin::ActionPost(int32_t) {
  return 0;
}
