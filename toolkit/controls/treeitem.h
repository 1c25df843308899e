// The record in which the tree control and its users exchange one tree item: its text, its look and
// the application value that ties it to the user's data. The tree control takes it as its item record
// (CUIWinTree::structItem); the screens keep one for the node in the trees' copy buffer.
#pragma once

#include <cstdint>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

// Size of the text buffer of a new item.
constexpr int32_t kTreeItemTextSize = 128;
// Item flags.
constexpr uint32_t kTreeItemHasChildren = 0x1;  // the expand button is shown
constexpr uint32_t kTreeItemBold = 0x2;
// An image index that names no image.
constexpr int32_t kTreeItemNoImage = -1;

class CTreeItem {
 public:
  CStr text;
  uint32_t flags = 0;
  int32_t image = kTreeItemNoImage;
  int32_t selectedImage = kTreeItemNoImage;  // -1: the same as the image
  int32_t stateImage = kTreeItemNoImage;
  int32_t overlayImage = kTreeItemNoImage;
  // The item's native record from its last read or write (empty until first used); only the tree
  // control reads it.
  CBuffer osRecord;
  uint32_t value = 0;  // the application value (a record key or an index), set by the owner

  // A 128-byte zeroed text, flags 0, the four images -1, an empty OS record, value 0.
  CTreeItem();
  CTreeItem(const CTreeItem&) = delete;
  CTreeItem& operator=(const CTreeItem&) = delete;
  ~CTreeItem() = default;

  // Empties the text, clears the flags, the four images -1, value 0; the text buffer and the OS record
  // stay allocated.
  void ItemClear();
  // Copies source into destination: the text (the destination's buffer resized to the text's length
  // + 1), the flags, the four images, the OS record (capacity and content) and the value. Copying an
  // item onto itself does nothing. 1 done; 0 for an item onto itself; -1 no memory (the destination
  // keeps what was copied until then).
  static int32_t Copy(CTreeItem& destination, const CTreeItem& source);
};
