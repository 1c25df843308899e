// Button sets, matrices and bit tables: the flag word's rules, captions, Enter and Esc, the column
// layout of the items and the bits behind the check boxes.
#include "toolkit/controls/buttonset.h"

#include <new>

#include "toolkit/controls/uiapplication.h"

// Indexed by bit, so the entries must stay in enumButton order although the word numbers jump: bit
// 21 (eClose) gives word 8, bit 22 (eNo) word 2.
const uint8_t g_ButtonWordTable[kButtonKinds] = {
    0,   // OK
    1,   // Yes
    4,   // Previous
    5,   // Next
    6,   // Skip
    7,   // Open
    9,   // Delete
    10,  // Rename
    11,  // Replace
    12,  // Begin
    14,  // Create
    16,  // Load
    17,  // Save
    19,  // Calc
    20,  // Print
    21,  // Edit
    22,  // Report
    23,  // Export
    18,  // Apply
    24,  // Default
    25,  // Active
    8,   // Close
    2,   // No
    13,  // End
    3,   // Cancel
    15,  // Destroy
};

// The entries are one byte each, which lets WindowCreate pass sizeof as the entry count; a wider
// type would make ButtonsRankFind read past the end.
const uint8_t g_ButtonEnterRanks[18] = {eOK,     eYes,    eOpen,   eLoad,     eSave,  eCalc,
                                        ePrint,  eEdit,   eNext,   ePrevious, eApply, eReport,
                                        eExport, eDelete, eRename, eReplace,  eNo,    eCancel};
const uint8_t g_ButtonEscRanks[5] = {eCancel, eNo, eClose, eEnd, eDestroy};

int32_t ButtonsCount(uint32_t flags) {
  int32_t n = 0;
  // Each pass clears the lowest set bit, so 0x1000001 takes two passes.
  for (; flags; flags &= flags - 1) ++n;
  return n;
}

int32_t ButtonsIndexOf(uint32_t flags, int32_t button) {
  if (button < 0 || button > 31) return -1;
  // The mask keeps the bits below the button: for OK and Cancel, button 24 gives mask 0xFFFFFF,
  // bit 0 remains and the index is 1. The range check above keeps the shift defined.
  return ButtonsCount(flags & ((1u << button) - 1u));
}

int32_t ButtonsAt(uint32_t flags, int32_t index) {
  if (index < 0) return eButtonNone;
  for (int32_t bit = 0; bit < 32; ++bit) {
    if (!(flags & (1u << bit))) continue;
    // The index counts down at set bits. For Yes and No with index 1, bit 1 lowers it to 0 and bit
    // 22 is the answer. Set bits from 26 up take a row position too but give eButtonNone.
    if (index-- == 0) return bit < kButtonKinds ? bit : eButtonNone;
  }
  return eButtonNone;
}

int32_t ButtonsRankFind(uint32_t flags, const uint8_t* ranks, int32_t count) {
  if (!ranks) return -1;
  for (int32_t i = 0; i < count; ++i) {
    if (flags & (1u << ranks[i])) return ButtonsIndexOf(flags, ranks[i]);
  }
  return -1;
}

// --- CUIButtonsSet ---

CUIButtonsSet::CUIButtonsSet(CWin* parentWin, uint32_t flags)
    : CUIDialogButtons(parentWin), buttonFlags(flags) {
  if (flags) {
    ButtonsDelete();
    // A constructor cannot refuse: without memory for the buttons the dialog has none.
    (void)ButtonsCreate(ButtonsCount(flags));
  }
}

int32_t CUIButtonsSet::WindowCreate() {
  for (int32_t bit = 0; bit < kButtonKinds; ++bit) {
    if (!(buttonFlags & (1u << bit))) continue;
    if (CUIWinButton* button = ButtonGet(ButtonsIndexOf(buttonFlags, bit))) {
      button->TitleSet(UIWordGet(g_ButtonWordTable[bit]));
    }
  }
  // Both fields hold row indexes, not enumButton values, and a choice made earlier is kept. For
  // Yes and No, Enter gets index 0 (eYes); Esc finds no eCancel and takes eNo, index 1.
  if (defaultButton == -1) {
    defaultButton = ButtonsRankFind(buttonFlags, g_ButtonEnterRanks, sizeof g_ButtonEnterRanks);
  }
  if (cancelButton == -1)
    cancelButton = ButtonsRankFind(buttonFlags, g_ButtonEscRanks, sizeof g_ButtonEscRanks);
  return CUIDialogButtons::WindowCreate();
}

int32_t CUIButtonsSet::ActionButtonPressed(int32_t index) {
  // The cast selects the enumButton overload; a plain int32_t would call this method again without
  // end.
  return ActionButtonPressed(static_cast<enumButton>(ButtonsAt(buttonFlags, index)));
}

int32_t CUIButtonsSet::ActionButtonPressed(enumButton) {
  return WindowDestroy();
}

int32_t CUIButtonsSet::ButtonsFlagsSet(uint32_t flags) {
  if (flags == buttonFlags) return 0;
  if (StateHas(eStateCreated)) WindowDestroy();
  buttonFlags = flags;
  ButtonsDelete();
  const int32_t made = ButtonsCreate(ButtonsCount(flags));
  // The old row indexes would point at other buttons: index 1 is Cancel in OK and Cancel, but No
  // in Yes, No and Cancel. A default or cancel button chosen by hand must therefore be set again
  // after this call.
  defaultButton = -1;
  cancelButton = -1;
  return made > 0 ? 1 : -1;
}

int32_t CUIButtonsSet::ButtonIndexGet(enumButton button) const {
  return ButtonsIndexOf(buttonFlags, button);
}

int32_t CUIButtonsSet::ButtonPressedGet() const {
  if (pressedButton < 0 || pressedButton >= buttonCount) return -1;
  const int32_t button = ButtonsAt(buttonFlags, pressedButton);
  // None must be -1 here, since 0 is eOK.
  return button == eButtonNone ? -1 : button;
}

// --- CUIButtonsCommon ---

CUIButtonsCommon::CUIButtonsCommon(CWin* parentWin, uint32_t flags) : CUIButtonsSet(parentWin, flags) {}

CUIButtonsCommon::~CUIButtonsCommon() {
  content.reset();  // leaves the dialog's children as it goes
}

int32_t CUIButtonsCommon::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  CUIDialogButtons::ContentSizeGet(size);
  structContentSize inner;
  if (content && content->ContentSizeGet(&inner) >= 1) {
    // The content widens the dialog only when it needs more than the button row, while its height
    // is added in full because it shares the column with that row.
    if (inner.width + 2 * gap > size->width) size->width = inner.width + 2 * gap;
    size->height += inner.height + 2 * gap;
  }
  return 1;
}

// --- CUIButtonsMatrix ---

CUIButtonsMatrix::CUIButtonsMatrix(CWin* parentWin, uint32_t flags) : CUIButtonsSet(parentWin, flags) {}

CUIButtonsMatrix::~CUIButtonsMatrix() {
  items.reset();  // each item leaves the dialog's children as it goes
  itemCount = 0;
}

uint32_t CUIButtonsMatrix::ItemCountGet() {
  return 0;
}

CUIWin* CUIButtonsMatrix::ItemCreate(uint32_t) {
  return nullptr;
}

int32_t CUIButtonsMatrix::ItemUpdate(uint32_t) {
  return 1;
}

int32_t CUIButtonsMatrix::WindowCreate() {
  // Items survive a destroyed window and are reused at the next creation. After a zero count or a
  // failed allocation the array stays null, so the count is asked again.
  if (!items) {
    const uint32_t count = ItemCountGet();
    if (count) {
      items.reset(new (std::nothrow) std::unique_ptr<CUIWin>[count]);
      if (items) {
        // Set only once the array exists, so the loops over itemCount never run past it.
        itemCount = count;
        for (uint32_t i = 0; i < count; ++i) items[i].reset(ItemCreate(i));
      }
    }
  }
  return CUIButtonsSet::WindowCreate() > 0 ? 1 : 0;
}

int32_t CUIButtonsMatrix::WindowShow() {
  if (items) {
    for (uint32_t i = 0; i < itemCount; ++i) {
      if (items[i]) ItemUpdate(i);
    }
  }
  return CUIButtonsSet::WindowShow();
}

int32_t CUIButtonsMatrix::ChildPlace(structPlace* place) {
  if (place->index < buttonCount) return CUIDialogButtons::ChildPlace(place);
  if (!items || itemCount == 0) return -1;
  CIntRect& area = place->parentInner;
  // The first item insets the area once for the whole column. The changes go through the reference
  // into place->parentInner, so the stacking relies on the items being placed in order with that
  // area carried along.
  if (place->index == buttonCount) {
    area.left += gap;
    area.top += gap;
    area.right -= gap;
  }
  CUIWin* child = place->child;
  if (!child) return 2;
  if (!child->StateHas(eStateAutoHeight)) return 3;
  structContentSize wish;
  if (child->ContentSizeGet(&wish) < 1) return 1;
  CIntRect& r = place->proposed;
  const int32_t h = wish.height;
  if (h >= 0) {
    // Edges are inclusive: with top 10 and height 20 the item covers 10 to 29 and the next starts
    // at 30.
    r = CIntRect(area.left, area.top, area.right, area.top + h - 1);
    area.top += h;
  } else {
    r = CIntRect(area.left, area.top + h, area.right, area.top - 1);
    area.top += h;
  }
  return 1;
}

int32_t CUIButtonsMatrix::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  CUIDialogButtons::ContentSizeGet(size);
  if (!items || itemCount == 0) {
    size->height += 2 * gap;
    if (size->width < 2 * gap) size->width = 2 * gap;
    return 1;
  }
  int32_t width = 0, height = 0;
  for (uint32_t i = 0; i < itemCount; ++i) {
    CUIWin* item = items[i].get();
    // Skips the same items that ChildPlace leaves without advancing the area, so the wish matches
    // the column.
    if (!item || !item->StateHas(eStateAutoHeight)) continue;
    structContentSize wish;
    if (item->ContentSizeGet(&wish) < 1) continue;
    height += wish.height;
    if (wish.width > width) width = wish.width;
  }
  // Items of 80 x 20 and 120 x 30 with a gap of 5 add 60 to the height and ask for a width of at
  // least 130.
  size->height += height + 2 * gap;
  if (width + 2 * gap > size->width) size->width = width + 2 * gap;
  return 1;
}

int32_t CUIButtonsMatrix::ItemIndexGet(const CWin* window, uint32_t* out) const {
  if (!items) return -1;
  for (uint32_t i = 0; i < itemCount; ++i) {
    // The first test keeps a null window from matching an empty slot.
    if (items[i] && items[i].get() == window) {
      if (out) *out = i;
      return 1;
    }
  }
  return -2;
}

// --- CUIBitsTable ---

CUIBitsTable::CUIBitsTable(CWin* parentWin, uint32_t flags)
    : CUIButtonsMatrix(parentWin, flags), itemText(30) {}

uint32_t CUIBitsTable::ItemCountGet() {
  return bits ? bits->bitCount : 0;
}

CUIWin* CUIBitsTable::ItemCreate(uint32_t) {
  CUIWinCheckbox* box = new (std::nothrow) CUIWinCheckbox(this);
  // Without this state the matrix would neither measure nor stack the box.
  if (box) box->StateSet(eStateAutoHeight);
  return box;
}

int32_t CUIBitsTable::BitTextGet(uint32_t, CStr& text) {
  if (text.text) text.text[0] = 0;
  // A result below 1 would make ItemUpdate stop before it sets the check state.
  return 1;
}

int32_t CUIBitsTable::ItemUpdate(uint32_t index) {
  if (!bits) return 0;
  if (!items || index >= itemCount || !items[index]) return -1;
  if (BitTextGet(index, itemText) < 1) return -2;
  // The cast, like the one in ActionNotify, requires that an overriding ItemCreate still returns a
  // CUIWinCheckbox.
  CUIWinCheckbox* box = static_cast<CUIWinCheckbox*>(items[index].get());
  // itemText is one buffer shared by all items, refilled for each.
  box->title.TextCopy(itemText.text ? itemText.text : "", -1);
  if (box->OSWindowHas() && box->TitleUpdate() < 1) return -3;
  box->CheckSet(bits->BitTest(index));
  return 1;
}

int32_t CUIBitsTable::ActionNotify(structAction* record) {
  if (!bits || !record || !record->source) return 0;
  uint32_t index = 0;
  if (ItemIndexGet(record->source, &index) < 1) return CUIDialogButtons::ActionNotify(record);
  if (record->code != eActionCheckbox) return 0;
  bits->BitToggle(index);
  // The box is set from the bit rather than trusted to have toggled itself, so the two agree after
  // each click even if they differed before.
  static_cast<CUIWinCheckbox*>(items[index].get())->CheckSet(bits->BitTest(index));
  return 1;
}
