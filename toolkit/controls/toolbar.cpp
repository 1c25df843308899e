// The tool bar's platform-free part: the picture list, the click's base behaviour and the walk that
// disables every button.
#include "toolkit/controls/toolbar.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/base/str.h"
#include "foundation/os/monitor.h"

namespace {

constexpr int32_t kPictureUnit = static_cast<int32_t>(sizeof(CUIPicture*));
// The list grows by this many pictures at a time.
constexpr int32_t kPictureGrowth = 5;

bool NameBlank(const char* name) {
  return TextIsBlank(name, -1) != 0;
}

// A button picture made once from its files: every later tool bar with the same button copies it
// instead of reading and combining the files again (a view makes its bars anew at every selection).
struct structPictureMade {
  std::string picture, mask;
  CColor face;
  std::unique_ptr<CUIPicture> made;
};

// Kept for the process (made in static storage, never destroyed: the bitmaps may not be deleted after
// the platform's drawing has gone at exit). An empty list asks for no memory.
std::vector<structPictureMade>& PicturesMade() {
  using CMade = std::vector<structPictureMade>;
  alignas(CMade) static unsigned char storage[sizeof(CMade)];
  static CMade* made = new (storage) CMade();
  return *made;
}

// The picture of the files with the mask's white in the face colour (none: the picture alone), made on
// first use; null when the files could not be read or combined (tried again next time).
CUIPicture* PictureMadeGet(const char* pictureFile, const char* maskFile, const CColor& face) {
  const bool masked = !NameBlank(maskFile);
  const std::string mask = masked ? maskFile : "";
  for (structPictureMade& m : PicturesMade()) {
    if (m.picture == pictureFile && m.mask == mask &&
        (!masked || (m.face.red == face.red && m.face.green == face.green && m.face.blue == face.blue)))
      return m.made.get();
  }
  std::unique_ptr<CUIPicture> made(new (std::nothrow) CUIPicture());
  if (!made) return nullptr;
  const int32_t loaded =
      masked ? made->PictureLoadOpaque(pictureFile, maskFile, face) : made->PictureLoad(pictureFile);
  if (loaded < 1) return nullptr;
  PicturesMade().push_back(structPictureMade{pictureFile, mask, face, std::move(made)});
  return PicturesMade().back().made.get();
}

// Copies the made picture into the empty one. 1; 0 a step failed.
int32_t PictureCopy(CUIPicture& to, CUIPicture& from) {
  CCanvas* canvas = nullptr;
  if (to.PictureCreate(from.width, from.height, nullptr) < 1 || to.CanvasGet(&canvas) < 1) return 0;
  const int32_t drawn =
      CUIPicture::PictureDraw(CUIPicture::eDrawCopy, canvas, &from, 0, 0, eRasterCopy, 0, 0);
  to.CanvasClose();
  return drawn > 0 ? 1 : 0;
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
  const bool masked = !NameBlank(maskFile);
  CUIPicture* made =
      NameBlank(pictureFile) ? nullptr : PictureMadeGet(pictureFile, maskFile, ButtonFaceGet());
  if (!made || PictureCopy(*picture, *made) < 1) return masked ? eAddMaskedNotLoaded : eAddNotLoaded;
  return BitmapAdd(picture);
}

void CUIWinToolbar::ButtonAllDisable() {
  for (int32_t i = 0; i < buttonCount; ++i) {
    structButton button;
    if (ButtonGet(i, &button) < 1 || button.index < 0) continue;
    ButtonDisable(button.index);
  }
}
