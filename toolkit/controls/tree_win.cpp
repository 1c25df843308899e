// The tree control's native half (Windows): the item records in the control's form, the item
// operations, the image lists and the handlers that turn the control's notifications into the tree's
// virtual operations.
#include "toolkit/controls/tree_win.h"

#include <cstring>
#include <initializer_list>

#include "foundation/os/gdi_win.h"

namespace {

// The item's native record in its OS record (made on first use); null without memory.
TVITEMA* ItemRecord(CUIWinTree::structItem* item) {
  CBuffer& os = item->osRecord;
  // A record that is already large enough is kept as it is, and with it the handle of an inserted
  // item.
  if (os.capacity < static_cast<int32_t>(sizeof(TVITEMA))) {
    if (!os.BufferReset(sizeof(TVITEMA), sizeof(TVITEMA))) return nullptr;
  }
  return reinterpret_cast<TVITEMA*>(os.data);
}

// Null for a null item as well as for one never inserted, so callers test the result instead of
// the item.
HTREEITEM Handle(const CUIWinTree::structItem* item) {
  return static_cast<HTREEITEM>(CUIWinTree::ItemHandleGet(item));
}

// The item's fields in the control's form (handle kept).
void ItemToOS(CUIWinTree::structItem* item, TVITEMA* os) {
  // Saved first because the next line clears the whole record, and an update would then no longer
  // know its item.
  HTREEITEM handle = os->hItem;
  *os = TVITEMA();
  os->hItem = handle;
  // The control takes over just the fields named in the mask. Text and pictures are added below
  // when the item has them, so an update without them leaves the control's own in place.
  os->mask = TVIF_CHILDREN | TVIF_STATE | TVIF_PARAM;
  if (handle) os->mask |= TVIF_HANDLE;
  // A claim, not a count: with 1 the control shows the expand button before any child exists,
  // which is what lets a branch be filled on its first expansion.
  os->cChildren = (item->flags & kTreeItemHasChildren) ? 1 : 0;
  // Every state part is written, so that an update also clears what is no longer set.
  os->stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  if (item->flags & kTreeItemBold) os->state |= TVIS_BOLD;
  // State picture 2 becomes 2 << 12 = 0x2000. The field has four bits and 0 in it means none, so a
  // negative index simply leaves it at 0.
  if (item->stateImage >= 0) os->state |= INDEXTOSTATEIMAGEMASK(item->stateImage & 0xF);
  // Items count overlays from 0, the control from 1 with 0 for none: overlay 0 is stored as 1 << 8
  // = 0x100, and ItemFromOS takes the 1 off again.
  if (item->overlayImage >= 0) os->state |= INDEXTOOVERLAYMASK((item->overlayImage + 1) & 0xF);
  if (item->text.text) {
    os->mask |= TVIF_TEXT;
    // Borrowed from the item, not copied. ItemInsert and ItemUpdate set the pointer back to null
    // once the control has read the text.
    os->pszText = item->text.text;
    os->cchTextMax = item->text.TextLength() + 1;
  }
  if (item->image >= 0) {
    os->mask |= TVIF_IMAGE;
    os->iImage = item->image;
  }
  // An item without a picture of its own for the selected state keeps its normal one when
  // selected.
  const int32_t selected = item->selectedImage < 0 ? item->image : item->selectedImage;
  if (selected >= 0) {
    // Without any image the control shows the picture at 0 for both.
    os->mask |= TVIF_SELECTEDIMAGE;
    os->iSelectedImage = selected;
  }
  os->lParam = static_cast<LPARAM>(item->value);
}

// Takes over the fields named in the mask and leaves the others of the item as they were. The text
// is not handled here; ItemGet has already dealt with it.
void ItemFromOS(const TVITEMA* os, CUIWinTree::structItem* item) {
  if (os->mask & TVIF_CHILDREN) {
    if (os->cChildren > 0) {
      item->flags |= kTreeItemHasChildren;
    } else {
      item->flags &= ~kTreeItemHasChildren;
    }
  }
  if (os->mask & TVIF_STATE) {
    if (os->state & TVIS_BOLD) {
      item->flags |= kTreeItemBold;
    } else {
      item->flags &= ~kTreeItemBold;
    }
    // The reverse of ItemToOS: 0x2000 >> 12 gives 2. A 0 means no state picture, so an item
    // written with state picture 0 reads back as having none.
    const int32_t stateImage = static_cast<int32_t>((os->state & TVIS_STATEIMAGEMASK) >> 12);
    item->stateImage = stateImage ? stateImage : kTreeItemNoImage;
    // 0x100 >> 8 is 1, which gives overlay 0; an empty field gives -1, no overlay.
    item->overlayImage = static_cast<int32_t>((os->state & TVIS_OVERLAYMASK) >> 8) - 1;
  }
  if (os->mask & TVIF_IMAGE) item->image = os->iImage;
  if (os->mask & TVIF_SELECTEDIMAGE) item->selectedImage = os->iSelectedImage;
  if (os->mask & TVIF_PARAM) item->value = static_cast<uint32_t>(os->lParam);
}

// For TVGN_ROOT and TVGN_CARET there is no starting item, and callers pass null as from.
HTREEITEM NextGet(HWND tree, UINT relation, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

// Returns a reference so that ImageAdd can store a new list and ImageListDestroy can null it in
// place. A slot other than eTreeImagesState means the normal list.
HIMAGELIST& ListOf(structTreeOSData* record, int32_t slot) {
  return slot == eTreeImagesState ? record->stateImages : record->normalImages;
}

}  // namespace

void* CUIWinTree::OSDataCreate() {
  // The size must be that of the tree's record: the methods below cast what OSWindowGet returns to
  // structTreeOSData.
  return OSRecordCreate(sizeof(structTreeOSData));
}

void* CUIWinTree::ItemHandleGet(const structItem* item) {
  // A buffer smaller than the native record was never filled by ItemRecord, so reading a handle
  // from it would run past its end.
  if (!item || item->osRecord.capacity < static_cast<int32_t>(sizeof(TVITEMA)) || !item->osRecord.data)
    return nullptr;
  return reinterpret_cast<const TVITEMA*>(item->osRecord.data)->hItem;
}

int32_t CUIWinTree::ItemGet(void* handle, structItem* to) {
  HWND tree = WindowHandleGet(this);
  if (!tree || !handle || !to) return 0;
  TVITEMA* os = ItemRecord(to);
  if (!os) return 0;
  // Must come before the buffer's address and size go into the request below.
  if (to->text.size < kTreeItemTextSize) to->text.BufferClear(kTreeItemTextSize);
  *os = TVITEMA();
  os->hItem = static_cast<HTREEITEM>(handle);
  os->mask =
      TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  // The expanded and selected bits stay in the native record's state; ItemFromOS does not carry
  // them into the item's flags.
  os->stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_EXPANDED | TVIS_SELECTED;
  os->pszText = to->text.text;
  os->cchTextMax = to->text.size;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(os))) return 0;
  // The control may hand back its own text buffer.
  if (os->pszText && os->pszText != to->text.text) to->text.TextCopy(os->pszText, -1);
  // The record lives on with the item, while the text buffer may be replaced later; a kept pointer
  // could then point at freed memory.
  os->pszText = nullptr;
  ItemFromOS(os, to);
  return 1;
}

int32_t CUIWinTree::ItemInsert(structItem* item, const structItem* parentItem, int32_t before,
                               const structItem* reference) {
  HWND tree = WindowHandleGet(this);
  structTreeOSData* record = static_cast<structTreeOSData*>(OSWindowGet());
  if (!tree || !record || !item) return 0;
  if (!record->normalImages) item->image = kTreeItemNoImage;
  TVINSERTSTRUCTA& insert = record->insert;
  insert = TVINSERTSTRUCTA();
  insert.hParent = parentItem ? Handle(parentItem) : TVI_ROOT;
  // A parent record without a handle counts as no parent, so the item lands at the root instead of
  // being refused.
  if (!insert.hParent) insert.hParent = TVI_ROOT;
  HTREEITEM referenceHandle = Handle(reference);
  if (referenceHandle) {
    if (before) {
      // The control can only insert after something, so before means after the previous sibling.
      // With A and B present, before B becomes after A; before A finds no previous sibling and
      // becomes TVI_FIRST.
      HTREEITEM previous = NextGet(tree, TVGN_PREVIOUS, referenceHandle);
      insert.hInsertAfter = previous ? previous : TVI_FIRST;
    } else {
      insert.hInsertAfter = referenceHandle;
    }
  } else {
    insert.hInsertAfter = before ? TVI_FIRST : TVI_LAST;
  }
  TVITEMA* os = ItemRecord(item);
  if (!os) return 0;
  // ItemToOS keeps the handle it finds, so one left from an earlier insert or read is dropped
  // here. If the control refuses, the item is left without a handle.
  os->hItem = nullptr;
  ItemToOS(item, os);
  os->mask &= ~TVIF_HANDLE;
  // The copy shares the text pointer with the item, which is enough because SendMessageA returns
  // only after the control has handled the insert.
  insert.item = *os;
  HTREEITEM made =
      reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  os->pszText = nullptr;
  if (!made) return 0;
  os->hItem = made;
  return 1;
}

int32_t CUIWinTree::ItemDelete(const structItem* item) {
  HWND tree = WindowHandleGet(this);
  if (!tree) return 0;
  HTREEITEM handle = item ? Handle(item) : TVI_ROOT;
  // An item without a handle is refused here, so it cannot be mistaken for the null item that
  // deletes everything.
  if (!handle) return 0;
  // Has to be read before the delete, after which the handle no longer names an item.
  HTREEITEM up = item ? NextGet(tree, TVGN_PARENT, handle) : nullptr;
  const LRESULT done = SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(handle));
  if (done && up && !NextGet(tree, TVGN_CHILD, up)) {
    TVITEMA state = {};
    state.mask = TVIF_HANDLE | TVIF_STATE;
    state.hItem = up;
    // The state value stays 0, so with this mask the expanded bit alone is cleared and bold and
    // pictures are kept.
    state.stateMask = TVIS_EXPANDED;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&state));
  }
  // Asks the control instead of relying on the delete's result, so clearing a tree that was
  // already empty also reports the empty selection. Overrides of ActionItemSelected must therefore
  // accept null.
  if (!NextGet(tree, TVGN_ROOT, nullptr)) ActionItemSelected(nullptr);
  return done ? 1 : 0;
}

int32_t CUIWinTree::ItemUpdate(structItem* item) {
  HWND tree = WindowHandleGet(this);
  if (!tree || !item || !Handle(item)) return 0;
  // Needs no null test: a handle was just read from this record, so it exists at full size.
  TVITEMA* os = ItemRecord(item);
  ItemToOS(item, os);
  const LRESULT done = SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(os));
  os->pszText = nullptr;
  return done ? 1 : 0;
}

int32_t CUIWinTree::ItemSelectedSet(const structItem* item, int32_t select) {
  HWND tree = WindowHandleGet(this);
  if (!tree) return 0;
  // This message can send a notice of its own, so moving the selection from A to B reports twice,
  // first with a record that has no item and then with B.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, 0);
  if (select && item && Handle(item)) {
    return SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Handle(item))) ? 1 : 0;
  }
  return 1;
}

int32_t CUIWinTree::ItemSelectedGet(structItem* to) {
  HWND tree = WindowHandleGet(this);
  if (!tree) return 0;
  HTREEITEM selected = NextGet(tree, TVGN_CARET, nullptr);
  if (!selected) return 0;
  // Tells a selection that could not be read (-1) from no selection (0).
  return ItemGet(selected, to) ? 1 : -1;
}

namespace {

int32_t RelativeGet(CUIWinTree* tree, UINT relation, const CUIWinTree::structItem* from,
                    CUIWinTree::structItem* to) {
  HWND handle = WindowHandleGet(tree);
  // The starting handle is taken before ItemGet overwrites to, so from and to may be the same
  // record, as in a loop stepping through siblings.
  HTREEITEM start = Handle(from);
  if (!handle || !start) return 0;
  HTREEITEM found = NextGet(handle, relation, start);
  if (!found) return 0;
  return tree->ItemGet(found, to);
}

}  // namespace

int32_t CUIWinTree::ItemParentGet(const structItem* from, structItem* to) {
  return RelativeGet(this, TVGN_PARENT, from, to);
}

int32_t CUIWinTree::ItemChildGet(const structItem* from, structItem* to) {
  return RelativeGet(this, TVGN_CHILD, from, to);
}

int32_t CUIWinTree::ItemNextGet(const structItem* from, structItem* to) {
  return RelativeGet(this, TVGN_NEXT, from, to);
}

int32_t CUIWinTree::ItemPreviousGet(const structItem* from, structItem* to) {
  return RelativeGet(this, TVGN_PREVIOUS, from, to);
}

int32_t CUIWinTree::ItemExpand(const structItem* item) {
  HWND tree = WindowHandleGet(this);
  if (!tree || !Handle(item)) return 0;
  // The expanding notice arrives while this message is being handled, so ActionItemExpandBegin has
  // inserted the children by the time the call returns.
  return SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Handle(item))) ? 1 : 0;
}

int32_t CUIWinTree::ItemCollapseReset(const structItem* item) {
  HWND tree = WindowHandleGet(this);
  if (!tree || !Handle(item)) return 0;
  // Handles are compared before and after because the control moves the selection itself when the
  // selected item is among the children removed.
  HTREEITEM before = NextGet(tree, TVGN_CARET, nullptr);
  // A plain collapse first, then the reset: Wine's control removes the children before it moves its
  // first shown row off them, and reads that row in between when it was one of them; collapsed, the
  // item itself is the first row by then. The result is the collapse's or the reset's.
  HTREEITEM target = Handle(item);
  const LRESULT collapsed = SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(target));
  // The reset also clears the control's expanded-once state. Without that the next expansion would
  // send no expanding notice, and the branch would stay empty.
  const LRESULT reset = SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                                     reinterpret_cast<LPARAM>(target));
  const LRESULT done = collapsed || reset;
  HTREEITEM after = NextGet(tree, TVGN_CARET, nullptr);
  if (after != before) {
    structActionItem record;
    record.source = this;
    if (after && ItemGet(after, &record.item)) {
      ActionItemSelected(&record);
    } else if (!after) {
      ActionItemSelected(nullptr);
    }
  }
  return done ? 1 : 0;
}

int32_t CUIWinTree::ItemNeighbourGet(structItem* to, const structItem* from) {
  HWND tree = WindowHandleGet(this);
  HTREEITEM start = Handle(from);
  if (!tree || !start) return -1;
  HTREEITEM up = NextGet(tree, TVGN_PARENT, start);
  // Root items have no parent to ask for a first child, so their level starts at the tree's root
  // item. The result may be the starting item itself.
  HTREEITEM first = up ? NextGet(tree, TVGN_CHILD, up) : NextGet(tree, TVGN_ROOT, nullptr);
  if (!first) return -1;
  return ItemGet(first, to) ? 1 : -1;
}

// --- Pictures ---

int32_t CUIWinTree::ImageAdd(int32_t slot, const char* pictureFile, const char* maskFile) {
  // Needs the record but no window, so pictures can be added before the control is made.
  structTreeOSData* record = static_cast<structTreeOSData*>(OSWindowGet());
  if (!record) return -1;
  HBITMAP picture =
      pictureFile
          ? static_cast<HBITMAP>(LoadImageA(nullptr, pictureFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
          : nullptr;
  if (!picture) return -2;
  HBITMAP mask =
      maskFile ? static_cast<HBITMAP>(LoadImageA(nullptr, maskFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
               : nullptr;
  int32_t index = -1;
  if (BitmapHeaderRead(picture, &record->header)) {
    HIMAGELIST& list = ListOf(record, slot);
    const int width = record->header.biWidth;
    // A bitmap stored from the top row down has a negative height; -15 is used as 15.
    const int height = record->header.biHeight < 0 ? -record->header.biHeight : record->header.biHeight;
    bool fresh = false;
    if (!list) {
      // The first picture fixes the picture size for the whole list.
      list = ImageList_Create(width, height, ILC_MASK, 10, 10);
      fresh = list != nullptr;
      // The first picture also stands at 0, where an item without image shows it.
      if (fresh) ImageList_Add(list, picture, mask);
    }
    if (list) index = ImageList_Add(list, picture, mask);
    // Only a new list has to be handed over; later pictures go into a list the control already
    // holds. Without a window WindowCreate does it.
    if (fresh && OSWindowHas()) ImageListApply();
  }
  // ImageList_Add copies the pixels, so both bitmaps still belong to this method.
  DeleteObject(picture);
  if (mask) DeleteObject(mask);
  return index < 0 ? -1 : index;
}

int32_t CUIWinTree::OverlayImageAdd(const char* pictureFile, const char* maskFile) {
  structTreeOSData* record = static_cast<structTreeOSData*>(OSWindowGet());
  if (!record) return -1;
  const int32_t index = ImageAdd(eTreeImagesNormal, pictureFile, maskFile);
  if (index < 0) return -1;
  // The image list numbers overlays from 1, items from 0. The first overlay is defined as 1 and
  // returned as 0, and ItemToOS adds the 1 back.
  ++record->overlayCount;
  if (!ImageList_SetOverlayImage(record->normalImages, index, record->overlayCount)) {
    // Frees the number for the next attempt; the picture itself stays in the normal list.
    --record->overlayCount;
    return -2;
  }
  return record->overlayCount - 1;
}

int32_t CUIWinTree::ImageListApply() {
  structTreeOSData* record = static_cast<structTreeOSData*>(OSWindowGet());
  HWND tree = WindowHandleGet(this);
  if (!record || !tree) return 1;
  if (record->normalImages) {
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(record->normalImages));
  }
  if (record->stateImages) {
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(record->stateImages));
  }
  return 1;
}

int32_t CUIWinTree::ImageListDestroy() {
  // A tree without an OS block has no lists, so the record is not asked for.
  structTreeOSData* record = static_cast<structTreeOSData*>(OSBlockGet() ? OSWindowGet() : nullptr);
  if (!record) return 1;
  HWND tree = record->window;
  for (int32_t slot : {eTreeImagesNormal, eTreeImagesState}) {
    HIMAGELIST& list = ListOf(record, slot);
    if (!list) continue;
    // The control lets go of the list before it is destroyed, so it never draws from a dead
    // handle.
    if (tree) SendMessageA(tree, TVM_SETIMAGELIST, slot == eTreeImagesState ? TVSIL_STATE : TVSIL_NORMAL, 0);
    ImageList_Destroy(list);
    // The null makes a second call do nothing and lets ImageAdd start a new list.
    list = nullptr;
  }
  // Overlay numbers belong to the normal list just destroyed, so a new list starts again at 1.
  record->overlayCount = 0;
  return 1;
}

int32_t CUIWinTree::ImageListHas(int32_t slot) {
  structTreeOSData* record = static_cast<structTreeOSData*>(OSWindowGet());
  return record && ListOf(record, slot) ? 1 : 0;
}

// --- Handlers ---

int TreeFirstHandler(CUIWin*, structWindowOSData* record, HWND handle, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_MULTIPLY && handle == record->window) {
    return 0;  // the numeric pad's multiply would expand the whole branch
  }
  if (message != WM_NOTIFY || !lParam) return 1;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->hwndFrom != record->window || header->code != static_cast<UINT>(NM_CUSTOMDRAW)) return 1;
  NMTVCUSTOMDRAW* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    // Without this answer the control sends no notice per item, and the stage handled below would
    // not come.
    record->handlerResult = CDRF_NOTIFYITEMDRAW;
    return 0;
  }
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const bool focused = IsWindowEnabled(handle) && GetFocus() == GetParent(handle);
    const UINT itemState = draw->nmcd.uItemState;
    if (!focused && (itemState & CDIS_SELECTED) && !(itemState & CDIS_FOCUS)) {
      // Changes the background alone. The control reads it back from the notice and, with
      // CDRF_DODEFAULT, does the drawing itself.
      draw->clrTextBk = kTreeSelectionInactive;
    }
    record->handlerResult = CDRF_DODEFAULT;
    return 0;
  }
  return 1;
}

int TreeSecondHandler(CUIWin* window, structWindowOSData* record, HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 1;
  const NMTREEVIEWA* notice = reinterpret_cast<const NMTREEVIEWA*>(lParam);
  if (notice->hdr.hwndFrom != record->window) return 1;
  CUIWinTree* tree = static_cast<CUIWinTree*>(window);
  const UINT code = notice->hdr.code;
  if (code != TVN_SELCHANGEDA && code != TVN_ITEMEXPANDINGA && code != TVN_ITEMEXPANDEDA &&
      code != TVN_DELETEITEMA) {
    return 1;
  }
  const bool expandNotice = code == TVN_ITEMEXPANDINGA || code == TVN_ITEMEXPANDEDA;
  // Strips extra bits such as TVE_COLLAPSERESET: 0x8001 & 3 leaves 1, a collapse. A value with
  // both bits set, 3, names no direction and is passed over below.
  const UINT action = notice->action & (TVE_COLLAPSE | TVE_EXPAND);
  if (expandNotice && action != TVE_COLLAPSE && action != TVE_EXPAND) return 1;
  CUIWinTree::structActionItem item;
  item.source = tree;
  // A deletion describes its item in itemOld, the other notices in itemNew.
  HTREEITEM concerned = code == TVN_DELETEITEMA ? notice->itemOld.hItem : notice->itemNew.hItem;
  // When the selection was cleared there is no new item; the record still goes out, without a
  // handle. An item being deleted can still be read at this point.
  if (concerned) tree->ItemGet(concerned, &item.item);
  if (code == TVN_SELCHANGEDA) {
    tree->ActionItemSelected(&item);
  } else if (code == TVN_DELETEITEMA) {
    tree->ActionItemDelete(&item);
  } else if (code == TVN_ITEMEXPANDINGA) {
    if (action == TVE_EXPAND) {
      tree->ActionItemExpandBegin(&item);
    } else {
      tree->ActionItemCollapseBegin(&item);
    }
  } else if (action == TVE_EXPAND) {
    tree->ActionItemExpandEnd(&item);
  } else {
    tree->ActionItemCollapseEnd(&item);
  }
  record->handlerResult = 0;  // an expansion is always allowed
  return 0;
}

int TreePreCreate(CUIWin*, structWindowOSData* record) {
  // TVS_SHOWSELALWAYS keeps the selection drawn without the focus, which the colour set in
  // TreeFirstHandler depends on; TVS_LINESATROOT is needed for root items to get their buttons.
  record->style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_TRACKSELECT;
  return 1;
}
