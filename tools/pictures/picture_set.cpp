/*
 * Joins the small and the large picture table into one index range and gives a picture's name,
 * file path and checked drawing. RowGet maps an index to its row, and the functions that take an
 * index share its range check. PictureDraw runs the row's function with a fresh CMapReader and
 * hands out the art once map, size and content have passed.
 */
#include "tools/pictures/picture_set.h"

#include <cstring>

#include "tools/pictures/picture_draw.h"

namespace kdpic {

namespace {

const structPictureRow* RowGet(int32_t index) {
  if (index < 0) return nullptr;
  if (index < kSmallPictureCount) return &kSmallPictures[index];
  // The large pictures follow the small ones: index kSmallPictureCount becomes 0 here.
  index -= kSmallPictureCount;
  if (index < kLargePictureCount) return &kLargePictures[index];
  return nullptr;
}

}  // namespace

CArt CMapReader::MapRead(const char* text) {
  CArt art;
  std::string error;
  const int32_t result = art.TextParse(text, &error);
  // The first failure is kept and drawing goes on, so drawing functions need not check their maps.
  if (result < 1 && m_result >= 1) {
    m_result = result;
    m_error = "text map " + error;
  }
  return art;
}

int32_t PictureCount() {
  return kSmallPictureCount + kLargePictureCount;
}

const structPicture* PictureGet(int32_t index) {
  const structPictureRow* row = RowGet(index);
  return row ? &row->picture : nullptr;
}

int32_t PictureFind(const char* name) {
  // A null name skips the loop and gives -1.
  for (int32_t i = 0; name && i < PictureCount(); ++i) {
    if (strcmp(PictureGet(i)->name, name) == 0) return i;
  }
  return -1;
}

int32_t PictureFolderWidth(int32_t folder) {
  switch (folder) {
    case ePictureSmall:
      return 16;
    case ePictureLarge:
      return 32;
    case ePictureLogo:
      return kLogoWidth;
  }
  return 0;
}

int32_t PictureFolderHeight(int32_t folder) {
  switch (folder) {
    case ePictureSmall:
      return 15;
    case ePictureLarge:
      return 32;
    case ePictureLogo:
      return kLogoHeight;
  }
  return 0;
}

std::string PicturePath(int32_t index, bool mask) {
  const structPicture* p = PictureGet(index);
  if (!p) return std::string();
  std::string path = "Resources\\";
  switch (p->folder) {
    case ePictureSmall:
      path += "16x15-16\\";
      break;
    case ePictureLarge:
      path += "32x32-16\\";
      break;
    default:
      if (mask) return std::string();
      break;
  }
  if (mask) path += "Mask\\";
  return path + p->name + ".bmp";
}

int32_t PictureDraw(int32_t index, CArt& art, std::string* pError) {
  // Emptied first, so a failure leaves no earlier picture in art.
  art = CArt();
  const structPictureRow* row = RowGet(index);
  if (!row) return kPictureNone;
  CMapReader reader;
  CArt drawn = row->draw(reader);
  const std::string name = row->picture.name;
  // Tested before the size, because an unread map can spoil the size too and is the cause to
  // report.
  if (reader.Result() < 1) {
    if (pError) *pError = name + ": " + reader.Error();
    return kPictureBadMap;
  }
  if (drawn.Width() != PictureFolderWidth(row->picture.folder) ||
      drawn.Height() != PictureFolderHeight(row->picture.folder)) {
    if (pError) {
      *pError = name + ": drawn " + std::to_string(drawn.Width()) + " x " + std::to_string(drawn.Height());
    }
    return kPictureBadSize;
  }
  if (drawn.OpaqueCount() == 0) {
    if (pError) *pError = name + ": nothing drawn";
    return kPictureEmpty;
  }
  art = std::move(drawn);
  return kPictureDrawn;
}

}  // namespace kdpic
