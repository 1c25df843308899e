// The tree item record.
#include "toolkit/controls/treeitem.h"

#include <cstring>
#include <utility>

// Builds, clears and copies the tree item record. Clearing keeps the allocated buffers for reuse,
// while copying gives the destination memory of its own, so neither item depends on the other
// afterwards.
CTreeItem::CTreeItem() : text(kTreeItemTextSize) {}

void CTreeItem::ItemClear() {
  text.BufferClear(0);
  flags = 0;
  image = kTreeItemNoImage;
  selectedImage = kTreeItemNoImage;
  stateImage = kTreeItemNoImage;
  overlayImage = kTreeItemNoImage;
  value = 0;
}

int32_t CTreeItem::Copy(CTreeItem& destination, const CTreeItem& source) {
  if (&destination == &source) return 0;
  // The text in a buffer of exactly its length + 1.
  CStr copy(source.text.text ? source.text.text : "", -1);
  if (!copy.text) return -1;
  // The text is duplicated before the destination is touched, so running out of memory there
  // leaves it unchanged. After the swap the destination's former text leaves with the local copy.
  std::swap(destination.text.text, copy.text);
  std::swap(destination.text.size, copy.size);
  destination.flags = source.flags;
  destination.image = source.image;
  destination.selectedImage = source.selectedImage;
  destination.stateImage = source.stateImage;
  destination.overlayImage = source.overlayImage;
  destination.value = source.value;
  CBuffer& os = destination.osRecord;
  if (source.osRecord.capacity > 0) {
    if (!os.BufferReset(source.osRecord.capacity, source.osRecord.used)) return -1;
    memcpy(os.data, source.osRecord.data, static_cast<size_t>(source.osRecord.capacity));
  } else {
    os.BytesClear();
  }
  return 1;
}
