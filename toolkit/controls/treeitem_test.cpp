// The tree item record: construction, clearing and copying.
#include "toolkit/controls/treeitem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the tree item record against its contract: clearing restores the values of a new item
// without giving up its buffers, and copying yields an equal but independent item. Each test
// builds its own items, so their order does not matter.
TEST(TreeItem, ClearedItemsAreNewItemsThatKeepTheirBuffers) {
  CTreeItem item;
  item.text.TextSet("Pump 1");
  item.flags = kTreeItemHasChildren | kTreeItemBold;
  item.image = 3;
  item.selectedImage = 4;
  item.stateImage = 1;
  item.overlayImage = 2;
  item.value = 0x12345678u;
  item.osRecord.BufferReset(40, 40);
  item.ItemClear();
  // A cleared item reads as a new one and keeps its 128-byte text buffer and its OS record.
  const CTreeItem fresh;
  EXPECT_EQ(item.text.size, fresh.text.size);
  EXPECT_STREQ(item.text.text, fresh.text.text);
  EXPECT_EQ(item.flags, fresh.flags);
  EXPECT_EQ(item.image, fresh.image);
  EXPECT_EQ(item.selectedImage, fresh.selectedImage);
  EXPECT_EQ(item.stateImage, fresh.stateImage);
  EXPECT_EQ(item.overlayImage, fresh.overlayImage);
  EXPECT_EQ(item.value, fresh.value);
  EXPECT_EQ(item.osRecord.capacity, 40);
}

TEST(TreeItem, CopyTakesEveryField) {
  CTreeItem source;
  source.text.TextSet("Bearing DE");
  source.flags = kTreeItemBold;
  source.image = 5;
  source.selectedImage = 6;
  source.stateImage = 7;
  source.overlayImage = 8;
  source.value = 99;
  source.osRecord.BufferReset(40, 40);
  // The bytes run from 1 to 40, none of them zero, so a record that was merely allocated and
  // zeroed cannot pass for a copied one.
  for (int i = 0; i < 40; ++i) source.osRecord.data[i] = static_cast<uint8_t>(i + 1);

  CTreeItem destination;
  ASSERT_EQ(CTreeItem::Copy(destination, source), 1);
  EXPECT_STREQ(destination.text.text, "Bearing DE");
  EXPECT_EQ(destination.text.size, 11);  // the text's length + 1
  EXPECT_EQ(destination.flags, kTreeItemBold);
  EXPECT_EQ(destination.image, 5);
  EXPECT_EQ(destination.selectedImage, 6);
  EXPECT_EQ(destination.stateImage, 7);
  EXPECT_EQ(destination.overlayImage, 8);
  EXPECT_EQ(destination.value, 99u);
  // Stops the test on a wrong capacity, because the memcmp below reads 40 bytes from the
  // destination.
  ASSERT_EQ(destination.osRecord.capacity, 40);
  EXPECT_EQ(destination.osRecord.used, 40);
  EXPECT_EQ(memcmp(destination.osRecord.data, source.osRecord.data, 40), 0);
  // The copy owns its own buffers.
  source.text.TextSet("changed");
  EXPECT_STREQ(destination.text.text, "Bearing DE");
}

TEST(TreeItem, CopyOntoItselfDoesNothing) {
  CTreeItem item;
  item.text.TextSet("Group");
  item.value = 7;
  EXPECT_EQ(CTreeItem::Copy(item, item), 0);
  EXPECT_STREQ(item.text.text, "Group");
  // The size tells whether any copying took place: a real copy would shrink the buffer to 6, the
  // five letters of "Group" and the terminator, whereas an untouched item still has its 128.
  EXPECT_EQ(item.text.size, kTreeItemTextSize);
  EXPECT_EQ(item.value, 7u);
}

}  // namespace
