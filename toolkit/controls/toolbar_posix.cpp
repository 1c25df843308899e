// Native stand-in for the tool bar's native half: there is no control, so no bitmap or button is
// taken and every operation answers as it does for a bar without native window.
#include "toolkit/controls/toolbar.h"
#include "toolkit/window/window_posix.h"

struct structToolbarOSData : structWindowOSData {};

void* CUIWinToolbar::OSDataCreate() {
  return OSRecordCreate(sizeof(structToolbarOSData));
}

int32_t CUIWinToolbar::BitmapAdd(CUIPicture* picture) {
  return picture && picture->PictureHas() ? eAddRefused : eAddNoPicture;
}

int32_t CUIWinToolbar::ButtonInsert(int32_t index, int32_t, const char*, const char*, uint32_t) {
  return index < 0 ? 0 : -1;
}

int32_t CUIWinToolbar::SeparatorAdd() {
  return -1;
}

int32_t CUIWinToolbar::ButtonPress(int32_t, int32_t) {
  return 0;
}

int32_t CUIWinToolbar::ButtonEnable(int32_t) {
  return 0;
}

int32_t CUIWinToolbar::ButtonDisable(int32_t) {
  return 0;
}

int32_t CUIWinToolbar::ButtonGet(int32_t, structButton*) {
  return 0;
}

int32_t CUIWinToolbar::ContentSizeGet(structContentSize*) {
  return 0;
}

int32_t CUIWinToolbar::WidthFit(int32_t) {
  return 0;
}
