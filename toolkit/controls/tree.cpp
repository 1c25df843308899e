// The tree control's platform-free part: the notifications' base behaviour and the walks, searches and
// reloads built on the item primitives of the native half.
#include "toolkit/controls/tree.h"

#include "foundation/base/text.h"

CUIWinTree::CUIWinTree(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindTree);
  StateSet(eStateChild);
}

// Runs after WindowDestroy may already have done the same, so ImageListDestroy has to bear a
// second call.
CUIWinTree::~CUIWinTree() {
  ImageListDestroy();
}

int32_t CUIWinTree::WindowCreate() {
  const int32_t r = CUIWin::WindowCreate();
  // The images can be applied only once the control exists. The result is not checked, so creation
  // succeeds whether or not they were taken.
  if (r >= 1) ImageListApply();
  return r;
}

int32_t CUIWinTree::WindowDestroy() {
  ImageListDestroy();
  return CUIWin::WindowDestroy();
}

// Unlike the other notifications, a null record is still reported here. The substitute lives on
// the stack, so a receiver may not keep its address.
int32_t CUIWinTree::ActionItemSelected(structActionItem* record) {
  if (!record) {
    // The tree became empty: the selection is reported as an item without handle, so that every
    // receiver may read a tree record as one.
    structActionItem none;
    none.source = this;
    none.code = eActionTreeSelect;
    return ActionNotify(&none);
  }
  record->code = eActionTreeSelect;
  return ActionNotify(record);
}

namespace {

// Shared by the expand, collapse and delete notifications: a null record sends nothing and gives
// 0, otherwise the receiver's answer is returned.
int32_t TreeNotify(CUIWinTree* tree, CUIWinTree::structActionItem* record, int32_t code) {
  if (!record) return 0;
  record->code = code;
  return tree->ActionNotify(record);
}

}  // namespace

int32_t CUIWinTree::ActionItemExpandBegin(structActionItem* record) {
  return TreeNotify(this, record, eActionTreeExpandBegin);
}

int32_t CUIWinTree::ActionItemExpandEnd(structActionItem* record) {
  return TreeNotify(this, record, eActionTreeExpandEnd);
}

int32_t CUIWinTree::ActionItemCollapseBegin(structActionItem* record) {
  return TreeNotify(this, record, eActionTreeCollapseBegin);
}

int32_t CUIWinTree::ActionItemCollapseEnd(structActionItem* record) {
  return TreeNotify(this, record, eActionTreeCollapseEnd);
}

int32_t CUIWinTree::ActionItemDelete(structActionItem* record) {
  return TreeNotify(this, record, eActionTreeDelete);
}

// The order matters: the item is collapsed and reset first and then expanded again. -1 means the
// first step failed and no expanding was tried, -2 that only the expanding failed.
int32_t CUIWinTree::ItemChildrenReload(const structItem* item) {
  if (ItemCollapseReset(item) < 1) return -1;
  if (ItemExpand(item) < 1) return -2;
  return 1;
}

int32_t CUIWinTree::ItemParentReload(const structItem* item) {
  structItem up;
  if (ItemParentGet(item, &up) < 1) return -1;
  return ItemChildrenReload(&up) < 1 ? -2 : 1;
}

// No selection gives 0 and is not an error; both failures of the reload are reported as -1.
int32_t CUIWinTree::ItemSelectedReload() {
  structItem selected;
  const int32_t r = ItemSelectedGet(&selected);
  if (r == 0) return 0;
  if (r < 0) return -1;
  return ItemChildrenReload(&selected) < 1 ? -1 : 1;
}

// The start item itself is the first one tested. The result counts matching items, not items
// passed: with limit 2 and three matches it is 2 and the third is not reached. A limit of 0 or
// less means none.
int32_t CUIWinTree::ItemWalk(const structItem* start, const char* sought, uint32_t flags,
                             CActionSearch* action, int32_t limit) {
  if (!start || !ItemHandleGet(start)) return 0;
  const int32_t mode = (flags & eWalkIgnoreCase) ? kCompareIgnoreCase : kCompareExact;
  structItem walk;
  if (structItem::Copy(walk, *start) < 0) return 0;
  int32_t visits = 0;
  for (;;) {
    const bool match = !(flags & eWalkTextMatch) ||
                       TextCompare(walk.text.text ? walk.text.text : "", sought ? sought : "", mode, -1);
    if (match) {
      ++visits;
      // The item is already counted when its action ends the walk. The next item is looked up from
      // this one afterwards, so an action must not remove it from the tree.
      if (action && action->Action(&walk) < 1) break;
      if (limit > 0 && visits >= limit) break;
    }
    structItem nextItem;
    if (ItemNextGet(&walk, &nextItem) < 1) break;
    structItem::Copy(walk, nextItem);
  }
  return visits;
}

// Walks on to the end instead of stopping at the first match, so that the caller learns how many
// there are. Without a match found is left as it was; a null sought looks for items with empty
// text.
int32_t CUIWinTree::ItemSearch(const structItem* start, const structItem* sought, uint32_t flags,
                               structItem* found) {
  // Counts every match and keeps the first.
  class CActionSearchAll : public CActionSearch {
   public:
    explicit CActionSearchAll(structItem* first) : firstFound(first) {}
    int32_t Action(structItem* item) override {
      if (firstFound && ++count == 1) structItem::Copy(*firstFound, *item);
      return 1;
    }
    structItem* firstFound;
    int32_t count = 0;
  };
  CActionSearchAll all(found);
  return ItemWalk(start, sought && sought->text.text ? sought->text.text : "", flags | eWalkTextMatch, &all,
                  0);
}

// Case is ignored, and with several matches the first one in walking order is selected.
int32_t CUIWinTree::ItemSelect(const structItem* sought, const structItem* start) {
  structItem found;
  const int32_t n = ItemSearch(start, sought, eWalkIgnoreCase, &found);
  if (n < 1) return 0;
  if (!ItemHandleGet(&found)) return -1;
  return ItemSelectedSet(&found, 1) < 1 ? -1 : 1;
}

int32_t CUIWinTree::ItemReselect(const char* text) {
  structItem selected;
  const int32_t r = ItemSelectedGet(&selected);
  if (r == 0) return 0;
  if (r < 0) return -3;
  structItem sought;
  // The text is copied before the reload, after which the old item can no longer be relied on; a
  // given text serves for an item whose name has changed.
  sought.text.TextSet(text ? text : (selected.text.text ? selected.text.text : ""), -1);
  structItem up;
  if (ItemParentGet(&selected, &up) < 1) return -1;
  if (ItemChildrenReload(&up) < 1) return -1;
  // The search starts from the parent's first child as read after the reload, not from the item
  // that was selected before.
  structItem first;
  if (ItemChildGet(&up, &first) < 1) return -2;
  // Only a failed selection gives -3; when no item has the text, ItemSelect returns 0 and the
  // result here is still 1.
  return ItemSelect(&sought, &first) < 0 ? -3 : 1;
}
