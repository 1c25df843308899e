// Button sets: dialogs whose buttons are chosen by a flag word with one bit per standard button.
//
// CUIButtonsSet makes one button per set bit (left to right in bit order), captions each with its
// toolkit word in the current language at every window creation, picks the buttons that Enter and Esc
// press from two fixed rank lists and reports a press as the button's enumButton value. On it:
//   CUIButtonsCommon  one content window whose size wish counts (owned);
//   CUIButtonsMatrix  a column of item windows made on demand through three virtual operations (owned);
//   CUIBitsTable      a matrix of check boxes, one per bit of a bit set that the derived class owns;
//                     a click toggles the bit at once, the owner reads the set after the dialog closed.
//
// The rules of the flag word (indexes, captions, ranks) are pure functions below, tested natively.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"
#include "toolkit/controls/dialog.h"

// The standard buttons: the bit of each in the flag word, left to right in this order.
enum enumButton : int32_t {
  eOK = 0,
  eYes = 1,
  ePrevious = 2,
  eNext = 3,
  eSkip = 4,
  eOpen = 5,
  eDelete = 6,
  eRename = 7,
  eReplace = 8,
  eBegin = 9,
  eCreate = 10,
  eLoad = 11,
  eSave = 12,
  eCalc = 13,
  ePrint = 14,
  eEdit = 15,
  eReport = 16,
  eExport = 17,
  eApply = 18,
  eDefault = 19,
  eActive = 20,
  eClose = 21,
  eNo = 22,
  eEnd = 23,
  eCancel = 24,
  eDestroy = 25,
  eButtonNone = 26,  // no button
};
constexpr int32_t kButtonKinds = 26;

// Flag words the program passes.
constexpr uint32_t kButtonsOK = 1u << eOK;
constexpr uint32_t kButtonsOKCancel = (1u << eOK) | (1u << eCancel);  // 0x1000001
constexpr uint32_t kButtonsYesNo = (1u << eYes) | (1u << eNo);        // 0x400002

// The toolkit word of each button's caption, by its bit.
extern const uint8_t g_ButtonWordTable[kButtonKinds];
// The buttons Enter presses, first choice first, and those Esc presses.
extern const uint8_t g_ButtonEnterRanks[18];
extern const uint8_t g_ButtonEscRanks[5];

// The number of set bits of the flag word.
int32_t ButtonsCount(uint32_t flags);
// The index of the button in the row: the number of set bits below its bit (also for a button that
// is not in the set: callers check the bit); -1 for a value outside 0..31.
int32_t ButtonsIndexOf(uint32_t flags, int32_t button);
// The button (bit) of the row index; eButtonNone when the index is not a button's.
int32_t ButtonsAt(uint32_t flags, int32_t index);
// The row index of the first button of the rank list that is in the set; -1 when none is.
int32_t ButtonsRankFind(uint32_t flags, const uint8_t* ranks, int32_t count);

class CUIButtonsSet : public CUIDialogButtons {
 public:
  // The flag word; with bits set, its buttons are made at once.
  CUIButtonsSet(CWin* parentWin, uint32_t flags);

  // Captions every button with its word in the current language; the default and cancel buttons,
  // when still -1, from the rank lists; then the dialog's creation (its result).
  [[nodiscard]] int32_t WindowCreate() override;
  // The press of row index i: the button of the i-th set bit goes to ActionButtonPressed (enumButton).
  int32_t ActionButtonPressed(int32_t index) override;
  // Called for every press, Enter and Esc, with the button: the base closes the dialog (its
  // WindowDestroy result), whatever the button.
  virtual int32_t ActionButtonPressed(enumButton button);

  // Gives the dialog the buttons of another flag word: a created dialog is destroyed first (it is
  // made anew at its next opening), the buttons are made anew and the Enter and Esc buttons chosen
  // again at the next creation. 1; 0 when the flag word is the same (nothing changed); -1 the buttons
  // could not be made (the dialog has none).
  int32_t ButtonsFlagsSet(uint32_t flags);
  // ButtonsIndexOf on the dialog's flag word.
  int32_t ButtonIndexGet(enumButton button) const;
  // The button last pressed; -1 when none was pressed since the dialog was opened.
  int32_t ButtonPressedGet() const;

  uint32_t buttonFlags;  // bit n: button n is in the dialog
};

class CUIButtonsCommon : public CUIButtonsSet {
 public:
  CUIButtonsCommon(CWin* parentWin, uint32_t flags);
  // Deletes the content window.
  ~CUIButtonsCommon() override;
  // The button row's wish, widened to the content's width + 2 x gap and heightened by its height
  // + 2 x gap when the content window gives a size. 1.
  int32_t ContentSizeGet(structContentSize* size) override;

  std::unique_ptr<CUIWin> content;  // a child of the dialog (set by the derived class); may be null
};

class CUIButtonsMatrix : public CUIButtonsSet {
 public:
  CUIButtonsMatrix(CWin* parentWin, uint32_t flags);
  // Deletes the items and frees their array.
  ~CUIButtonsMatrix() override;

  // Makes the items at the first creation (ItemCountGet, then ItemCreate for each), then the button
  // set's creation: 1 when it gave above 0, else 0.
  [[nodiscard]] int32_t WindowCreate() override;
  // Brings every item up to date (ItemUpdate), then shows as any window does.
  int32_t WindowShow() override;
  // The buttons in their row; the items stacked top to bottom in item order, full width, each as high
  // as its size wish (an item without automatic height fits itself). -1 without items.
  int32_t ChildPlace(structPlace* place) override;
  // The button row's wish with the items' (those with automatic height) widest width and summed height,
  // each with 2 x gap around. 1.
  int32_t ContentSizeGet(structContentSize* size) override;

  // The number of items, asked once at the first creation; the base has none.
  virtual uint32_t ItemCountGet();
  // A new item window of the index with the dialog as parent, or null; the matrix owns it.
  virtual CUIWin* ItemCreate(uint32_t index);
  // Brings item i up to date with the data; called for every item at each showing. The base: 1.
  virtual int32_t ItemUpdate(uint32_t index);

  // 1 when the window is one of the items (its index in out when given); -1 no item array; -2 not
  // among the items.
  int32_t ItemIndexGet(const CWin* window, uint32_t* out) const;

  uint32_t itemCount = 0;
  // itemCount entries, null where an item could not be made; null before the first creation.
  std::unique_ptr<std::unique_ptr<CUIWin>[]> items;
};

class CUIBitsTable : public CUIButtonsMatrix {
 public:
  CUIBitsTable(CWin* parentWin, uint32_t flags);

  // A click on item i (code 16, the box already toggled) toggles bit i and shows its new state; records
  // of the buttons go to the button row; others are dropped. 0 without a bit set or record.
  int32_t ActionNotify(structAction* record) override;
  // The bit count (0 without a bit set).
  uint32_t ItemCountGet() override;
  // A check box with automatic height.
  CUIWin* ItemCreate(uint32_t index) override;
  // The box's caption from BitTextGet and its state from bit i. 1; 0 without a bit set; -1 no such item;
  // -2 no caption; -3 the caption could not be shown.
  int32_t ItemUpdate(uint32_t index) override;
  // The caption of bit i into text: 1 given (below 1 the item is not updated). The base: empty.
  virtual int32_t BitTextGet(uint32_t index, CStr& text);

  CBitSet* bits = nullptr;  // the model; set and owned by the derived class
  CStr itemText;            // 30 bytes: the caption being built
};
