// The tool bar's platform-free part: the picture list, the click's base behaviour and the walk that
// disables every button.
#include "toolkit/controls/toolbar.h"

#include <cstring>
#include <new>

#include "foundation/base/str.h"
#include "foundation/os/monitor.h"

namespace {

constexpr int32_t kPictureUnit = static_cast<int32_t>(sizeof(CUIPicture*));
// The list grows by this many pictures at a time.
constexpr int32_t kPictureGrowth = 5;

bool NameBlank(const char* name) {
  return TextIsBlank(name, -1) != 0;
}

}  // namespace

CUIWinToolbar::CUIWinToolbar(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindToolbar);
  StateSet(eStateChild);
}

CUIWinToolbar::~CUIWinToolbar() {
  PictureListFree();
}

int32_t CUIWinToolbar::WindowDestroy() {
  PictureListFree();
  return CUIWin::WindowDestroy();
}

int32_t CUIWinToolbar::ActionItemClicked(structActionItem* record) {
  if (!record) return 0;
  record->code = eActionToolClick;
  return ActionNotify(record);
}

CUIPicture* CUIWinToolbar::PictureGet(int32_t position) const {
  if (!pictures) return nullptr;
  uint8_t* slot = pictures->UnitGet(position);
  if (!slot) return nullptr;
  CUIPicture* picture = nullptr;
  std::memcpy(&picture, slot, sizeof picture);
  return picture;
}

int32_t CUIWinToolbar::PictureListFree() {
  if (pictures) {
    const int32_t n = pictures->UnitCount();
    for (int32_t i = 0; i < n; ++i) delete PictureGet(i);
    pictures.reset();
  }
  buttonCount = 0;
  return 1;
}

CColor CUIWinToolbar::ButtonFaceGet() {
  if (structMonitor* monitor = MonitorGet()) return monitor->system.colorButtonFace;
  return CColor{192, 192, 192};
}

int32_t CUIWinToolbar::ButtonAdd(const char* pictureFile, const char* maskFile) {
  if (!pictures) {
    pictures.reset(new (std::nothrow) CBufferUnit(0, kPictureUnit, 0));
    if (!pictures || pictures->unit != kPictureUnit) {
      pictures.reset();
      return eAddNoList;
    }
  }
  CUIPicture* picture = new (std::nothrow) CUIPicture();
  if (!picture) return eAddNoPicture;
  if (!pictures->BytesWrite(-1, kPictureUnit, reinterpret_cast<const uint8_t*>(&picture),
                            (kPictureGrowth - 1) * kPictureUnit)) {
    delete picture;
    return eAddNotListed;
  }
  if (NameBlank(maskFile)) {
    if (picture->PictureLoad(pictureFile) < 1) return eAddNotLoaded;
  } else if (picture->PictureLoadOpaque(pictureFile, maskFile, ButtonFaceGet()) < 1) {
    return eAddMaskedNotLoaded;
  }
  return BitmapAdd(picture);
}

void CUIWinToolbar::ButtonAllDisable() {
  for (int32_t i = 0; i < buttonCount; ++i) {
    structButton button;
    if (ButtonGet(i, &button) < 1 || button.index < 0) continue;
    ButtonDisable(button.index);
  }
}
