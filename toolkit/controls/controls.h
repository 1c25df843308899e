// The five small controls of the toolkit, each a window over a system control: the text field
// (CUIWinEdit, single or multi-line, with character filters), the list box, the combo box, the push
// button and the check box.
//
// Each control keeps its value in the object as well as in the control: a value set while the native
// control does not exist is shown when it is created. User actions reach the owner as action records
// through ActionNotify, which climbs the window tree until a dialog or screen handles them:
//   14 list-box selection (CUIWinListBox::structActionItem, with the index),
//   22 combo-box selection, 15 button pressed, 16 check box clicked,
//   0  list-box double click (posted as the framework's deferred message to the parent window).
// The navigation keys (Tab, Esc, Enter) are forwarded to the parent window so that dialogs can react.
//
// The rules that decide which typed characters and keys pass (EditCharPasses, EditKeyPostsToParent,
// CUIWinEdit::KeyboardProcess) and the text conversions are free of the platform; the native halves
// (the control's handlers in the class table and the operations that talk to the control) live in
// controls_win.cpp, with a stand-in for the native build in which no control exists (every operation
// on the control answers as for a window without native window).
//
// Results follow the framework: above 0 done, 0 nothing done (mostly: no native window), negative the
// failed step.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/window/window.h"

// --- Text field ---

// The multi-line state bit of an edit (low word of the state).
constexpr uint32_t kEditMultiLine = 0x80000000u;

// Edit state bits of the high word of the state (dataFlags.high).
enum enumEditState : uint32_t {
  eEditAutoHScroll = 0x1,
  eEditCentre = 0x2,
  eEditRight = 0x4,
  eEditUpperCase = 0x8,
  eEditLowerCase = 0x10,
  eEditPassword = 0x20,  // shown as '*'; cleared at creation for a multi-line edit
  eEditReadOnly = 0x40,  // the content size is measured on the text itself
  eEditFilterDigits = 0x80,
  eEditFilterSigns = 0x100,      // '+' and '-'
  eEditFilterPoint = 0x200,      // '.'
  eEditFilterExponent = 0x400,   // 'e' and 'E'
  eEditFilterOperators = 0x800,  // '/', '\\', '*' and '^', only together with one of the four above
  eEditFilterMask = 0x780,       // any of these makes the filter act
  eEditEmptyOnDestroy = 0x2000,  // the object's text is emptied when the window is destroyed
  eEditGrowOnRead = 0x4000,      // reading the control grows the text to the whole content (default)
  eEditKeysToParent = 0x8000,    // Enter and Esc pass on to the parent (a dialog) unless Ctrl is held
};

// Size of an edit's text buffer after construction.
constexpr int32_t kEditTextSize = 1024;
// The text measured for the size of an editable edit with a short text.
extern const char kEditSampleText[];

// 1 when the typed character reaches the control: backspace always; Enter (carriage return or, as
// Ctrl+Enter types it, line feed) never in a single-line edit; Tab, Esc and the Enter of a multi-line
// edit only while Ctrl is held; any other character, when a filter bit is set, only when it belongs to
// an allowed class. 0 when it is swallowed.
int32_t EditCharPasses(uint32_t stateLow, uint32_t stateHigh, int32_t ctrlHeld, uint8_t character);
// 1 when a key message of the virtual key is also posted to the edit's parent window: every key but
// Tab, and Enter in a multi-line edit, while Ctrl is held.
int32_t EditKeyPostsToParent(uint32_t stateLow, int32_t ctrlHeld, uint32_t virtualKey);

class CUIWinEdit : public CUIWin {
 public:
  // The framework's parent, then kind 12, child window, the high bit eEditGrowOnRead, limit 0, the
  // separator "\r\n" and an empty 1024-byte text; the given flags (high word << 32 | low word) are
  // ORed into the state.
  explicit CUIWinEdit(CWin* parentWin = nullptr, uint64_t flags = 0);

  uint32_t HighGet() const { return dataFlags.high; }
  int32_t HighHas(uint32_t mask) const { return (dataFlags.high & mask) == mask ? 1 : 0; }
  void HighSet(uint32_t mask) { dataFlags.high |= mask; }
  void HighClear(uint32_t mask) { dataFlags.high &= ~mask; }

  // A multi-line edit loses the password bit; CUIWin::WindowCreate (0 when it fails); the text's line
  // breaks converted and written into the control. 1.
  [[nodiscard]] int32_t WindowCreate() override;
  // CUIWin::WindowDestroy; the text emptied with eEditEmptyOnDestroy. 1.
  int32_t WindowDestroy() override;
  // The size of the measured text on the window's canvas: a read-only edit its own text (none when
  // blank: 0); an editable edit its own text when longer than 65 characters, else the sample text, and
  // six more line heights. 1; 0 the canvas could not be opened or measuring failed.
  int32_t ContentSizeGet(structContentSize* size) override;
  // Esc, Enter and numeric Enter: without eEditKeysToParent, or with Ctrl held, the key-down is
  // consumed (0) and the key-up passes (1); else both pass. The arrow keys pass to the control too
  // (kKeyPassToControl). Other keys pass (1).
  int32_t KeyboardProcess() override;
  // The typed value of editors built on the field: the field itself has none (0.0 and 100).
  virtual double DoubleGet();
  virtual int32_t IntegerGet();

  // Sets the object's text to at most limit characters of text (below 0 the whole text), with room for
  // each "\n" to become the separator. 1.
  int32_t TextSet(const char* newText, int32_t limit = -1);
  // The object's text with every line break in the separator's form: separators first become "\n",
  // then each "\n" the separator (the buffer grows as needed). 2; 1 when the separator is "\n".
  int32_t LineBreaksConvert();
  // Writes the object's text into the control: a single-line edit as its window text, a multi-line
  // edit by replacing all of its text (a read-only edit then scrolls back to the first line). 1; 0 no
  // native window; -1 no text.
  int32_t TextToControl();
  // LineBreaksConvert, then TextToControl: TextToControl's result.
  int32_t TextApply();
  // TextSet, then TextApply.
  [[nodiscard]] int32_t TextWrite(const char* newText, int32_t limit = -1);
  // The object's text becomes the text (line breaks converted) and is appended at the end of the
  // control's text, without a line break of its own. 1; 0 no native window; -1 no text.
  [[nodiscard]] int32_t LineAppend(const char* newText);
  // Reads the control's whole text into out, each "\r\n" turned into "\n": grown to the whole content
  // with eEditGrowOnRead, else cut to out's buffer. 1; 0 no native window; -1 out is null.
  int32_t TextFromControl(CStr* out);
  // TextFromControl into the object's own text.
  [[nodiscard]] int32_t TextRead();
  // Gives the control the character limit (at least 0; 0 the control's default). 1; 0 no native window.
  int32_t TextLimitSet();

  int32_t limit = 0;               // characters the control accepts; 0 = its default
  const char* separator = "\r\n";  // line separator in the control
  CStr text;                       // lines separated by "\n"; owned
};

// --- List box ---

class CUIWinListBox : public CUIWin {
 public:
  // The record of a selection: {the list box, code 14, the new index}.
  struct structActionItem : structAction {
    int32_t index = -1;
  };
  // Kinds of ItemIndexConvert.
  enum enumIndexKind : int32_t { eIndexItem = 0, eIndexData = 1, eIndexFromEnd = 2 };

  // Kind 13, child window, automatic height; selected index 0.
  explicit CUIWinListBox(CWin* parentWin = nullptr);

  // CUIWin::WindowShow; when that gives above 0 the stored selection is applied: 1.
  int32_t WindowShow() override;
  // Width of the widest item and the sum of the item heights on the window's canvas. 1; 0 no items;
  // -1 the count failed; -2 no canvas; -3 an item could not be read; -4 measuring failed.
  int32_t ContentSizeGet(structContentSize* size) override;
  // The key-down of Esc, Enter and numeric Enter is consumed (0); everything else passes (1).
  int32_t KeyboardProcess() override;
  // A new selection: code 14 and CUIWin::ActionNotify. Null does nothing (0).
  virtual int32_t ActionItemSelected(structActionItem* record);

  // Appends an item with its data: the new index; -1 refused, -2 no room in the list, -3 no window.
  [[nodiscard]] int32_t ItemAdd(const char* itemText, uint32_t data);
  // Whether an ItemAdd result is a live list's refusal (-1, -2): the items after it would stand one
  // place earlier than their caller counts them, so a fill that selects or reads by index stops there.
  static bool ItemRefused(int32_t added) { return added == -1 || added == -2; }
  // The data of the item: 1; 0 a negative index; -1 no window or no such item.
  int32_t ItemDataGet(int32_t index, uint32_t* out);
  // Deletes the item; a negative index empties the list. 1; 0 no window; -1 no such item.
  int32_t ItemDelete(int32_t index);
  // The number of items; -1 no OS record, -2 no native window, -3 error.
  int32_t ItemCountGet();
  // The item's text into out (grown to its length + 1): 1; 0 a negative index; -1 no OS record; -2 no
  // window; -3 a list without strings; -4 the length failed; -5 out is null; -6 the read failed.
  int32_t ItemTextGet(CStr* out, int32_t index);
  // Converts between an item index (eIndexItem), the data of an item (eIndexData: the first item whose
  // data equals the value) and an index from the end (eIndexFromEnd: count - 1 - index). The same kind
  // gives the value back. The converted value; negative: -1 the count failed, -2 the value lies outside
  // the list, -3 no item has the data, -4 a read failed, -5 an unknown kind.
  int32_t ItemIndexConvert(int32_t from, int32_t to, int32_t value);
  // Selects the stored index in the control (the caret of a list with several selections). 1; 0 no
  // native window.
  int32_t SelectionApply();
  // 1 when the control allows several selections.
  int32_t MultipleSelectionHas();

  int32_t selected = 0;  // the selected index (the caret of a list with several selections)
};

// --- Combo box ---

class CUIWinComboBox : public CUIWin {
 public:
  // Kind 14, child window; selected index -1.
  explicit CUIWinComboBox(CWin* parentWin = nullptr);
  // Takes the subclassed edit field's procedure back.
  ~CUIWinComboBox() override;
  // Gives the edit field its own procedure back, then CUIWin::WindowDestroy.
  int32_t WindowDestroy() override;

  // The edit text: 1; -1 refused; 0 no window.
  int32_t TextSet(const char* newText);
  // Appends an item: 1; -1 refused; 0 no window.
  [[nodiscard]] int32_t ItemAdd(const char* itemText);
  // The edit text into out (grown to its length + 1): 1; -2 the read failed; -1 out is null; 0 no
  // window.
  int32_t TextGet(CStr* out);
  // The toolkit word of an id stays reachable beside it.
  using CLocalityUI::TextGet;

  int32_t selected = -1;  // the index of the last selection from the list
};

// --- Push button ---

class CUIWinButton : public CUIWin {
 public:
  // Kind 8, child window. A click sends {the button, 15} to ActionNotify.
  explicit CUIWinButton(CWin* parentWin = nullptr);
};

// --- Check box ---

class CUIWinCheckbox : public CUIWin {
 public:
  // Kind 9, child window, unchecked.
  explicit CUIWinCheckbox(CWin* parentWin = nullptr);

  // CUIWin::WindowCreate, then the stored state is shown: its result.
  [[nodiscard]] int32_t WindowCreate() override;
  // A record from the box itself with code 16 toggles the stored state and shows it; then the record
  // goes to the parent's ActionNotify (0 without a parent window).
  int32_t ActionNotify(structAction* record) override;
  // 20 x 20 pixels: 1.
  int32_t ContentSizeGet(structContentSize* size) override;

  // Stores the state (0 clear, 1 checked) and shows it: 1; 0 no native window (the state is kept).
  int32_t CheckSet(int32_t state);
  // Shows the stored state: 1; 0 no native window.
  int32_t CheckApply();
  // 1 when the control shows a check mark; 0 otherwise or without native window.
  int32_t CheckGet();

  int32_t checked = 0;
};
