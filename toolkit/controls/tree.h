// The tree control: a window over the system tree view. The database panes derive from it: they fill
// the tree lazily when a branch is expanded, react to the selection and keep a picture per node kind
// in the tree's image lists.
//
// Items exist only in the control. An item travels between the tree and its users as a
// CUIWinTree::structItem (the tree item record, toolkit/controls/treeitem.h): a copy that knows the item by
// the handle in its OS record, filled by every read and insert. The control's notifications become calls of
// six virtual operations whose base passes them up the window tree as action records (structActionItem: the
// tree, the code and the item concerned):
//   eActionTreeSelect the selection changed (also with a null record when the tree became empty),
//   eActionTreeExpandBegin/End expanding/expanded, eActionTreeCollapseBegin/End collapsing/collapsed,
//   eActionTreeDelete an item deleted.
//
// The image lists (normal and state pictures) are made on the first picture added, given to the
// control whenever its window is made, and destroyed with the window (and by the destructor).
//
// Operations on a tree without a native window read nothing (0) and change nothing. The native half is
// in tree_win.cpp; natively (no control) every item operation answers as without a window.
#pragma once

#include <cstdint>

#include "toolkit/controls/treeitem.h"
#include "toolkit/window/window.h"

// Image list slots of ImageAdd.
enum enumTreeImageList : int32_t { eTreeImagesNormal = 0, eTreeImagesState = 1 };

// Flags of ItemWalk, ItemSearch and ItemSelect.
enum enumTreeWalk : uint32_t {
  eWalkTextMatch = 0x1,    // only items whose text equals the sought text
  eWalkIgnoreCase = 0x10,  // the texts compare ignoring case (else exactly)
};

// The tree's native record; its layout belongs to the native half.
struct structTreeOSData;

class CUIWinTree : public CUIWin {
 public:
  using structItem = CTreeItem;
  using structOSData = structTreeOSData;

  // The record of a notification: {the tree, the code} and the item concerned.
  struct structActionItem : structAction {
    structItem item;
  };
  // A visitor of ItemWalk: Action gets each item visited; below 1 stops the walk.
  class CActionSearch {
   public:
    virtual ~CActionSearch() = default;
    virtual int32_t Action(structItem* item) = 0;
  };

  // Kind 20, child window.
  explicit CUIWinTree(CWin* parentWin = nullptr);
  // Destroys the image lists.
  ~CUIWinTree() override;

  void* OSDataCreate() override;
  // CUIWin::WindowCreate; when the window was made (or was there), the image lists go to the control.
  [[nodiscard]] int32_t WindowCreate() override;
  // Destroys the image lists, then CUIWin::WindowDestroy.
  int32_t WindowDestroy() override;

  // --- Notifications (the base sets the code and passes the record on; a null record does nothing,
  // except for ActionItemSelected: the tree became empty, and the base passes on a record whose item
  // has no handle) ---
  virtual int32_t ActionItemSelected(structActionItem* record);
  // Derived trees insert the children of the item here.
  virtual int32_t ActionItemExpandBegin(structActionItem* record);
  virtual int32_t ActionItemExpandEnd(structActionItem* record);
  virtual int32_t ActionItemCollapseBegin(structActionItem* record);
  virtual int32_t ActionItemCollapseEnd(structActionItem* record);
  virtual int32_t ActionItemDelete(structActionItem* record);

  // --- Items ---
  // Reads the item of the native handle into to (text cut to to's buffer): 1; 0 no window or the read
  // failed.
  int32_t ItemGet(void* handle, structItem* to);
  // Inserts the item under the parent (null: at the root): after the reference item, or before it with
  // before set (first when it has no previous sibling); without a reference last, or first with before
  // set. Without a normal image list the item's image becomes -1. The new handle goes into the item's
  // OS record. 1 inserted; 0 no window or refused.
  [[nodiscard]] int32_t ItemInsert(structItem* item, const structItem* parentItem, int32_t before,
                                   const structItem* reference);
  // Deletes the item (null: every item). A parent left without children loses its expanded state; a
  // tree left empty reports an empty selection (ActionItemSelected with null). 1 deleted; 0 refused or no
  // window.
  int32_t ItemDelete(const structItem* item);
  // Writes every field of the item back into the control. 1; 0 without handle or window.
  int32_t ItemUpdate(structItem* item);
  // Clears the selection, then selects the item when select is not 0. 1; 0 no window.
  int32_t ItemSelectedSet(const structItem* item, int32_t select);
  // Reads the selected item: 1; 0 none (or no window); -1 the read failed.
  int32_t ItemSelectedGet(structItem* to);
  // Read the parent, first child, next or previous sibling of from into to: 1; 0 none (or no window).
  int32_t ItemParentGet(const structItem* from, structItem* to);
  int32_t ItemChildGet(const structItem* from, structItem* to);
  int32_t ItemNextGet(const structItem* from, structItem* to);
  int32_t ItemPreviousGet(const structItem* from, structItem* to);
  // Expands the item (the control asks ActionItemExpandBegin for the children). 1; 0 refused.
  int32_t ItemExpand(const structItem* item);
  // Collapses the item and discards its children; when that moved the selection, the new selection is
  // reported through ActionItemSelected. 1; 0 refused.
  int32_t ItemCollapseReset(const structItem* item);
  // ItemCollapseReset, then ItemExpand. 1; -1 the collapse, -2 the expansion failed.
  int32_t ItemChildrenReload(const structItem* item);
  // ItemChildrenReload on the item's parent. 1; -1 no parent; -2 the reload failed.
  int32_t ItemParentReload(const structItem* item);
  // ItemChildrenReload on the selected item. 1; 0 no selection; -1 failed.
  int32_t ItemSelectedReload();
  // The first item of from's level (the first child of its parent, or the first root item). 1; -1 none.
  int32_t ItemNeighbourGet(structItem* to, const structItem* from);
  // Visits start and its following siblings: with eWalkTextMatch only those whose text equals sought
  // (eWalkIgnoreCase: ignoring case); the action gets each (below 1 stops); a limit above 0 ends the walk
  // after that many visits. The number of visits.
  int32_t ItemWalk(const structItem* start, const char* sought, uint32_t flags, CActionSearch* action,
                   int32_t limit);
  // The number of items among start and its following siblings whose text equals the sought item's
  // (flags as ItemWalk); the first of them read into found when given.
  int32_t ItemSearch(const structItem* start, const structItem* sought, uint32_t flags, structItem* found);
  // Selects the first of start and its following siblings whose text equals the sought item's
  // (ignoring case). 1 selected; 0 none matches; -1 a read failed.
  int32_t ItemSelect(const structItem* sought, const structItem* start);
  // After the selected item changed (a rename): reloads its parent's children and selects among them
  // the item with the text (null: the selection's former text). 1; 0 no selection; -1 the reload
  // failed; -2 no child; -3 a read failed.
  int32_t ItemReselect(const char* text);

  // --- Pictures ---
  // Adds a picture with its mask (the mask file may be missing) to the list of the slot, made on first
  // use with the picture's size (ILC_MASK, 10 pictures growing by 10; its first picture is added twice,
  // so it stands at 0 and 1). The index of the picture (1 for the first of a list, then 2, 3 ...); -1
  // the add failed; -2 the picture file could not be loaded.
  [[nodiscard]] int32_t ImageAdd(int32_t slot, const char* pictureFile, const char* maskFile);
  // ImageAdd to the normal list, then the picture becomes the next overlay: the overlay index an item
  // takes (0 for the first); -1 adding the picture failed; -2 it could not be made an overlay.
  [[nodiscard]] int32_t OverlayImageAdd(const char* pictureFile, const char* maskFile);
  // Gives the control the lists that exist. 1.
  int32_t ImageListApply();
  // Destroys both lists. 1.
  int32_t ImageListDestroy();
  // 1 while the slot's list exists.
  int32_t ImageListHas(int32_t slot);

  // The native handle of an item record (null when it has none).
  static void* ItemHandleGet(const structItem* item);
};
