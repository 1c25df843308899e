// Typed value editors: a small window that edits one number of a given type, either as text in an
// edit field (with a minimum and a maximum) or as a choice from a list of named values.
//
// The parameter editors of the application put one into a table cell (tableedit.h): they make it in
// CellEditorCreate, set its value, limits or choices, and take the value back in CellEditorRead.
//  - TVariable<T> holds the value with its limits and turns it into text.
//  - TUIVariable<T> is the window: an edit field (text mode) or a choice list (choice mode) as its
//    child, decided when the window is created.
//  - TUIVarRVX<T> offers choices only for the collector models that support them.
// The types: unsigned char, unsigned short, int32_t (the 32-bit integer editor), float and long double.
//
// Numbers typed are read whole (blanks removed, 1 to 51 characters) and checked against the limits
// before they are stored, and stored in the type's width only then: a number beyond the type's range is
// held at its nearest end, never cut to its low bits or converted out of range. A choice is shown and
// read back by the value it stands for, whichever choices are left out of the list.
//
// The rules (conversions, checks, the choices offered and their list positions) are free of the
// platform; the controls are those of controls.h. One thread.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/buffer.h"
#include "foundation/base/number.h"
#include "foundation/base/str.h"
#include "foundation/texts/texttable.h"
#include "toolkit/controls/controls.h"
#include "toolkit/window/window.h"

// Mode flags of a typed value editor.
enum enumVariableMode : uint32_t {
  eVariableText = 1,     // an edit field (set when the window is created)
  eVariableChoice = 2,   // a choice list (set when the window is created)
  eVariableMinimum = 4,  // the minimum is checked
  eVariableMaximum = 8,  // the maximum is checked
};

// Results of ValueCheck.
enum enumValueCheck : int32_t {
  eCheckChoiceNone = 0,     // choice mode without a choice table
  eCheckChoiceOffered = 1,  // the value is that of an offered choice
  eCheckChoiceFirst = 2,    // the value became that of the first offered choice
  eCheckRaisedToMinimum = 3,
  eCheckLoweredToMaximum = 4,
  eCheckChoiceEmpty = -1,   // no choice is offered
  eCheckWithinLimits = -2,  // text mode: nothing to correct
  eCheckNoMode = -3,        // neither mode
};

// Results of ValueRead.
enum enumValueRead : int32_t {
  eReadNothing = 0,  // no control, no text, or no choice selected: the value is unchanged
  eReadDone = 1,     // the value was read and lay within its limits
  eReadHeld = 2,     // the value was read and held at a limit (or at the type's range)
};

// Size of the choice texts and of the text read back from the edit field.
constexpr int32_t kVariableChoiceTextSize = 128;
constexpr int32_t kVariableWorkTextSize = 100;

// The device-variant mask the model-dependent choice lists read: the screens point it at the data
// root's mask. Null reads as 0 (no model: no such choice is offered).
extern const uint32_t* g_pDeviceVariantMask;

// The value with its limits and its text.
template <typename T>
class TVariable {
 public:
  TVariable() = default;
  virtual ~TVariable() = default;
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;

  // The value as text: the reference points at the value with T's value type; the value, as a
  // double, written with the width, decimals and group separator into the 128-byte text, which is
  // returned. (On a TUIVariable the window's TextGet of a word hides it: call TVariable<T>::TextGet.)
  const char* TextGet();
  // Empties the text (the next TextGet writes it again).
  void TextRelease();
  // The value type code of T: 6 unsigned char, 10 unsigned short, 1 int32_t, 3 float, 5 long double.
  static int32_t ValueTypeCode();
  // A number stored as T: integers cut toward zero, every type held within its range (not-a-number
  // gives 0).
  static T NumberToValue(long double number);

  T value{};
  T minimum{};
  T maximum{};
  CValueRef valueRef;
  int32_t width = 0;
  int32_t decimals = 0;
  const char* separator = nullptr;  // digit groups; null: blanks
};

template <typename T>
class TUIVariable : public CUIWin, public TVariable<T> {
 public:
  // One choice: the number of its text and its value.
  struct structChoice {
    uint32_t textId;
    T value;
  };

  // The edit field and the choice list are made as children; no mode, no choices, no limits checked.
  explicit TUIVariable(CWin* parent = nullptr);
  // Deletes the edit field and the choice list, then the window.
  ~TUIVariable() override;

  // --- Window operations ---
  // Decides the mode (choice mode with a choice table of at least one choice and a text provider,
  // else text mode), creates the window with the child of the mode, checks the value, and shows it:
  // the edit field gets the value's text; the choice list gets one item per offered choice (its value,
  // cut to an integer, as data), the item of the value selected, and sizes itself to its items. The
  // window's creation result (0 when it failed).
  [[nodiscard]] int32_t WindowCreate() override;
  // Activates the child of the mode: its result; 0 when it is missing.
  int32_t WindowActivate() override;
  // Keeps the font and gives it to the window and both children.
  int32_t FontSet(CUIFont* newFont) override;
  // The child of the mode fills the whole area; the choice list is refused in text mode.
  int32_t ChildPlace(structPlace* place) override;
  // Codes 0 and 1 go on to the parent as this editor's own (a double click on a choice ends the edit
  // with read-back); code 14 takes the selected choice's value (choice mode) or shows the value's text
  // again (text mode). Other records are dropped (0).
  int32_t ActionNotify(structAction* record) override;
  // The size wish of the child of the mode; 0 in neither mode.
  int32_t ContentSizeGet(structContentSize* size) override;
  // Every key event goes to the parent window's keyboard operation (so Enter, Esc and Tab reach an
  // editable table); 0 without a parent window.
  int32_t KeyboardProcess() override;

  // --- Value operations ---
  // The list index that shows the value: the position of the offered choice with that value among
  // the offered choices; -1 when no offered choice has it.
  virtual int32_t ChoiceIndexGet(T choiceValue);
  // Choice i: 1 (and its text, when asked) when it is offered; 0 when the enabled-choices set leaves
  // it out; -1 for an index outside the table.
  virtual int32_t ChoiceTextGet(int32_t index, CStr* choiceText);

  // Checks and corrects a value by the mode (enumValueCheck).
  int32_t ValueCheck(T* checked);
  // The number a text stands for as T (TVariable::NumberToValue): 1 for the integer types, 2 for float
  // and long double; 0 for a null text (out unchanged).
  [[nodiscard]] int32_t TextToValue(const char* text, T* out);
  // Takes the value from a text typed into the edit field: the number is checked against the limits
  // set (flags 4 and 8) before it is stored, then stored in T's width. eReadDone, or eReadHeld when it
  // was held at a limit or at T's range; eReadNothing for a null text.
  [[nodiscard]] int32_t TextValueRead(const char* text);
  // Takes the value back from the control: choice mode the selected item's choice (eReadNothing,
  // value unchanged, when nothing is selected), text mode the edit field's text (TextValueRead).
  [[nodiscard]] int32_t ValueRead();
  // The number of offered choices; -1 without a choice table.
  int32_t ChoiceCountGet();
  // The choice shown at a list position (the k-th offered choice); -1 when there is none.
  int32_t ChoiceOfListIndex(int32_t listIndex);

  CLocalityText* textProvider = nullptr;  // gives the choice texts; null: no choices
  uint32_t mode = 0;                      // enumVariableMode
  int32_t choiceCount = 0;
  const structChoice* choices = nullptr;      // not owned
  const CBitSet* enabledChoices = nullptr;    // bit i clear: choice i is not offered; null: all offered
  std::unique_ptr<CUIWinEdit> edit;           // child of text mode
  std::unique_ptr<CUIWinListBox> choiceList;  // child of choice mode (a pop-up window)
  CStr workText{kVariableWorkTextSize};       // the text read back from the edit field

 private:
  // The mode the choices and the provider call for.
  uint32_t ModeDecide() const;
};

// A choice list whose choices exist only for some collector models.
template <typename T>
class TUIVarRVX : public TUIVariable<T> {
 public:
  explicit TUIVarRVX(CWin* parent = nullptr) : TUIVariable<T>(parent) {}
  // Appends to a choice's text what the user should know of the models (bits of models) that offer it
  // among the active ones (bits of active); returns the text.
  using TModelNamesAppend = const char* (*)(uint32_t models, CStr& text, uint32_t active);

  // The base's answer, and then: 0 when the choice's models share none with the active ones (the
  // device-variant mask); otherwise the choice's text passed through modelNamesAppend when one is set.
  int32_t ChoiceTextGet(int32_t index, CStr* choiceText) override;

  const uint32_t* deviceMasks = nullptr;  // one per choice; not owned
  // Set by whoever knows the models (the measurement types' VariantNamesAppend); null: the choices'
  // texts as they stand.
  TModelNamesAppend modelNamesAppend = nullptr;
};

extern template class TVariable<unsigned char>;
extern template class TVariable<unsigned short>;
extern template class TVariable<int32_t>;
extern template class TVariable<float>;
extern template class TVariable<long double>;
extern template class TUIVariable<unsigned char>;
extern template class TUIVariable<unsigned short>;
extern template class TUIVariable<int32_t>;
extern template class TUIVariable<float>;
extern template class TUIVariable<long double>;
extern template class TUIVarRVX<unsigned char>;
extern template class TUIVarRVX<unsigned short>;
