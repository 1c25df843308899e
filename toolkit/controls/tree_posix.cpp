// Native stand-in for the tree control's native half: there is no control, so no item exists and
// every item operation answers as it does for a tree without native window.
#include "toolkit/controls/tree.h"
#include "toolkit/window/window_posix.h"

// Answers each operation with a constant and keeps no tree state, so the record adds no field to
// the window layer's own. The constants are each operation's own code for nothing found or nothing
// done, not one common value.
struct structTreeOSData : structWindowOSData {};

void* CUIWinTree::OSDataCreate() {
  return OSRecordCreate(sizeof(structTreeOSData));
}

void* CUIWinTree::ItemHandleGet(const structItem*) {
  return nullptr;
}

int32_t CUIWinTree::ItemGet(void*, structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemInsert(structItem* item, const structItem*, int32_t, const structItem*) {
  // Drops the image as an insert without a normal list does; the caller's record changes although
  // the insert is refused.
  if (item) item->image = kTreeItemNoImage;
  return 0;
}

int32_t CUIWinTree::ItemDelete(const structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemUpdate(structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemSelectedSet(const structItem*, int32_t) {
  return 0;
}

int32_t CUIWinTree::ItemSelectedGet(structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemParentGet(const structItem*, structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemChildGet(const structItem*, structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemNextGet(const structItem*, structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemPreviousGet(const structItem*, structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemExpand(const structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemCollapseReset(const structItem*) {
  return 0;
}

int32_t CUIWinTree::ItemNeighbourGet(structItem*, const structItem*) {
  // Here -1, not 0, stands for no item.
  return -1;
}

int32_t CUIWinTree::ImageAdd(int32_t, const char*, const char*) {
  // The code for a picture that could not be loaded; 0 or above would be an index.
  return -2;
}

int32_t CUIWinTree::OverlayImageAdd(const char*, const char*) {
  // What an overlay reports when its ImageAdd fails.
  return -1;
}

int32_t CUIWinTree::ImageListApply() {
  return 1;
}

int32_t CUIWinTree::ImageListDestroy() {
  return 1;
}

int32_t CUIWinTree::ImageListHas(int32_t) {
  return 0;
}
