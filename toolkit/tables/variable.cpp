// Typed value editors: the value's text, the conversions and checks of typed numbers, the choices
// offered and their list positions, and the editor window over an edit field or a choice list.
#include "toolkit/tables/variable.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

// Gives typed numbers a text form, checks them and edits them in a small window. WindowCreate
// picks the mode, corrects the value, then fills the edit field or the list; ValueRead later takes
// the value back through the same mode. Text goes through TextValueRead and NumberToValue. Choices
// go through ChoiceTextGet, which decides what is offered, so list positions, counts and checks
// agree. Positions are counted afresh on each call, so the offered set must not change while a
// list is shown. This pointer feeds that decision in TUIVarRVX.
const uint32_t* g_pDeviceVariantMask = nullptr;

namespace {

constexpr uint32_t kAutoSize = eStateAutoWidth | eStateAutoHeight;

// The primary template is declared but not defined, so using TVariable with a type that has no
// specialization below fails to compile instead of yielding a wrong type code.
template <typename T>
struct TTypeCode;
template <>
struct TTypeCode<unsigned char> {
  static constexpr int32_t value = eValueTypeUInt8;
};
template <>
struct TTypeCode<unsigned short> {
  static constexpr int32_t value = eValueTypeUInt16;
};
template <>
struct TTypeCode<int32_t> {
  static constexpr int32_t value = eValueTypeInt32;
};
template <>
struct TTypeCode<float> {
  static constexpr int32_t value = eValueTypeFloat32;
};
template <>
struct TTypeCode<long double> {
  static constexpr int32_t value = eValueTypeLongDouble;
};

// The edit field of a typed value editor: with Alt held the arrow keys leave the field (they walk the
// editable table), without it they stay in it.
class CVariableEdit : public CUIWinEdit {
 public:
  explicit CVariableEdit(CWin* parentWin) : CUIWinEdit(parentWin) {}
  int32_t KeyboardProcess() override {
    const int32_t code = g_KeyEventCurrent.code;
    // The range test relies on the arrow codes lying in one run from up to right. Returning 1 here
    // keeps the key from the edit field's own processing.
    if (code >= eKeyArrowUp && code <= eKeyArrowRight && CCommKeyboard::KeyCombinationTest(nullptr, 2))
      return 1;
    return CUIWinEdit::KeyboardProcess();
  }
};

// The largest magnitude T holds, as a long double.
template <typename T>
long double RangeTop() {
  return static_cast<long double>(std::numeric_limits<T>::max());
}
template <typename T>
long double RangeBottom() {
  // For floating types numeric_limits::min is the smallest positive normal number, not the lowest
  // one, so the bottom is the negated maximum.
  return std::is_integral<T>::value ? static_cast<long double>(std::numeric_limits<T>::min())
                                    : -static_cast<long double>(std::numeric_limits<T>::max());
}

}  // namespace

// --- TVariable ---

template <typename T>
int32_t TVariable<T>::ValueTypeCode() {
  return TTypeCode<T>::value;
}

// Both range ends are tested before the cast, because converting an out-of-range floating number
// to an integer type is undefined. For unsigned char, 300 gives 255, -0.5 gives 0 and 2.9 is cut
// to 2. Infinities end at the range limits as well.
template <typename T>
T TVariable<T>::NumberToValue(long double number) {
  if (std::isnan(number)) return T{};
  if (number >= RangeTop<T>()) return std::numeric_limits<T>::max();
  if (number <= RangeBottom<T>())
    return std::is_integral<T>::value ? std::numeric_limits<T>::min() : -std::numeric_limits<T>::max();
  if (std::is_integral<T>::value) number = std::trunc(number);
  return static_cast<T>(number);
}

template <typename T>
const char* TVariable<T>::TextGet() {
  valueRef.value = &value;
  valueRef.type = ValueTypeCode();
  // The buffer is brought to full size on first use and then reused, so a returned pointer shows
  // the new text after the next TextGet.
  if (valueRef.text.size < kValueRefTextSize) valueRef.text.BufferClear(kValueRefTextSize);
  valueRef.text.NumberFormat(static_cast<double>(value), width, decimals, separator);
  return valueRef.text.text ? valueRef.text.text : "";
}

template <typename T>
void TVariable<T>::TextRelease() {
  if (valueRef.text.size > 0) valueRef.text.BufferClear(valueRef.text.size);
}

// --- TUIVariable ---

template <typename T>
TUIVariable<T>::TUIVariable(CWin* parentWin) : CUIWin(parentWin) {
  // Allocation does not throw, so either child can be null afterwards; WindowCreate refuses to go
  // on then, and the other methods test the pointer they use.
  edit.reset(new (std::nothrow) CVariableEdit(this));
  if (edit) edit->StateSet(eStateClientEdge);
  choiceList.reset(new (std::nothrow) CUIWinListBox(this));
  if (!choiceList) return;
  // The list drops over the table as a window of its own, not as a control clipped by the cell.
  choiceList->StateClear(eStateChild);
  choiceList->StateSet(eStateClientEdge);
}

template <typename T>
TUIVariable<T>::~TUIVariable() {
  edit.reset();
  choiceList.reset();
}

template <typename T>
uint32_t TUIVariable<T>::ModeDecide() const {
  return choices && choiceCount >= 1 && textProvider ? eVariableChoice : eVariableText;
}

template <typename T>
int32_t TUIVariable<T>::WindowCreate() {
  if (!edit || !choiceList) return 0;
  choiceList->StateClear(kAutoSize);
  choiceList->StateSet(eStateClientEdge);
  // Only the two mode bits are replaced, the limit flags survive: 14 (choice, minimum, maximum)
  // becomes 13 when the choices are gone.
  mode = (mode & ~(eVariableText | eVariableChoice)) | ModeDecide();
  const bool text = (mode & eVariableText) != 0;
  // Only the child of the mode is made and shown.
  CUIWin* used = text ? static_cast<CUIWin*>(edit.get()) : static_cast<CUIWin*>(choiceList.get());
  CUIWin* unused = text ? static_cast<CUIWin*>(choiceList.get()) : static_cast<CUIWin*>(edit.get());
  // These flags have to be set before CUIWin::WindowCreate runs, since they tell it which child to
  // leave out. Both are set anew each time because the mode may differ from the last creation.
  unused->StateSet(eStateNotCreatedWithParent | eStateNotShownWithParent);
  used->StateClear(eStateNotCreatedWithParent | eStateNotShownWithParent);
  const int32_t created = CUIWin::WindowCreate();
  if (created < 1) return 0;
  // Runs after the mode is decided, because the mode selects the check, and before the value is
  // shown, so the control starts with a value that is allowed.
  ValueCheck(&this->value);
  if (text) {
    // A field without its value is not shown: committing it empty would change the value.
    if (edit->TextWrite(TVariable<T>::TextGet(), -1) < 0) return 0;
  } else {
    minWidth = Width();
    minHeight = maxWidth = maxHeight = 0;
    choiceList->StateSet(kAutoSize);
    choiceList->minWidth = minWidth;
    choiceList->minHeight = choiceList->maxWidth = choiceList->maxHeight = 0;
    choiceList->ItemDelete(-1);
    CStr itemText(kVariableChoiceTextSize);
    for (int32_t i = 0; i < choiceCount; ++i) {
      if (ChoiceTextGet(i, &itemText) < 1) continue;
      // Reading back goes by position, not by this number, so float choices 2.1 and 2.9, which
      // both carry 2 here, still return their own values.
      const int32_t data = TVariable<int32_t>::NumberToValue(static_cast<long double>(choices[i].value));
      // A list short of an item would map the later items to the wrong values: not shown then.
      const int32_t added =
          choiceList->ItemAdd(itemText.text ? itemText.text : "", static_cast<uint32_t>(data));
      if (CUIWinListBox::ItemRefused(added)) return 0;
    }
    // This is -1 when no choice is offered, since ValueCheck then had no first choice to fall back
    // on.
    choiceList->selected = ChoiceIndexGet(this->value);
    choiceList->SelectionApply();
  }
  StateClear(kAutoSize);
  // The editor takes over the automatic sizing of the child in use: both directions for a list,
  // whatever the edit field has set in text mode.
  StateSet(used->StateGet() & kAutoSize);
  ChildListLayout();
  return created;
}

template <typename T>
int32_t TUIVariable<T>::WindowActivate() {
  if (mode & eVariableText) return edit ? edit->WindowActivate() : 0;
  return choiceList ? choiceList->WindowActivate() : 0;
}

template <typename T>
int32_t TUIVariable<T>::FontSet(CUIFont* newFont) {
  font = newFont;
  OSFontSet(newFont);
  if (edit) edit->FontSet(newFont);
  if (choiceList) choiceList->FontSet(newFont);
  return 1;
}

template <typename T>
int32_t TUIVariable<T>::ChildPlace(structPlace* place) {
  if (!place) return 0;
  const bool text = (mode & eVariableText) != 0;
  if ((place->child == edit.get() && text) ||
      (place->child == choiceList.get() && (mode & eVariableChoice))) {
    place->proposed.RectSet(&place->parentInner);
    return 1;
  }
  return 0;
}

template <typename T>
int32_t TUIVariable<T>::ActionNotify(structAction* record) {
  if (!record || record->code < 0) return 0;
  if (record->code == eActionListDouble || record->code == 1) {
    // The parent knows the editor, not the control inside it, so the record is relabelled before
    // it goes up.
    record->source = this;
    CUIWin* up = ParentWindowGet();
    return up ? up->ActionNotify(record) : 0;
  }
  if (record->code == eActionListSelect) {
    if (mode & eVariableChoice) {
      // The source is compared before the downcast below, as only records of the list are taken to
      // be structActionItem.
      if (record->source != static_cast<CWin*>(choiceList.get())) return 0;
      const int32_t index = static_cast<CUIWinListBox::structActionItem*>(record)->index;
      const int32_t choice = index >= 0 ? ChoiceOfListIndex(index) : -1;
      if (choice >= 0) this->value = choices[choice].value;
    } else if (edit) {
      (void)edit->TextWrite(TVariable<T>::TextGet(), -1);  // the value stands; only the field's echo is lost
    }
    return 1;
  }
  return 0;
}

template <typename T>
int32_t TUIVariable<T>::ContentSizeGet(structContentSize* size) {
  if (mode & eVariableText) return edit ? edit->ContentSizeGet(size) : 0;
  if (mode & eVariableChoice) return choiceList ? choiceList->ContentSizeGet(size) : 0;
  return 0;
}

template <typename T>
int32_t TUIVariable<T>::KeyboardProcess() {
  CUIWin* up = ParentWindowGet();
  return up ? static_cast<CCommKeyboard*>(up)->KeyboardProcess() : 0;
}

template <typename T>
int32_t TUIVariable<T>::ChoiceTextGet(int32_t index, CStr* choiceText) {
  if (!choices || index < 0 || index >= choiceCount) return -1;
  // A set with fewer bits than there are choices leaves out nothing beyond its end: with 2 bits
  // and 3 choices, choice 2 is offered.
  if (enabledChoices && static_cast<uint32_t>(index) < enabledChoices->bitCount &&
      !enabledChoices->BitTest(static_cast<uint32_t>(index)))
    return 0;
  if (choiceText) choiceText->TextSet(textProvider ? textProvider->TextGet(choices[index].textId) : "", -1);
  return 1;
}

// Skipped choices do not advance the position. With values 10, 20 and 30 and 20 left out, 30 is at
// position 1. If two offered choices share a value, the first one is found.
template <typename T>
int32_t TUIVariable<T>::ChoiceIndexGet(T choiceValue) {
  int32_t position = 0;
  for (int32_t i = 0; i < choiceCount; ++i) {
    if (ChoiceTextGet(i, nullptr) < 1) continue;
    if (choices[i].value == choiceValue) return position;
    ++position;
  }
  return -1;
}

// The inverse of ChoiceIndexGet, walking the choices by the same test; in that example position 1
// leads back to choice 2.
template <typename T>
int32_t TUIVariable<T>::ChoiceOfListIndex(int32_t listIndex) {
  if (listIndex < 0) return -1;
  int32_t position = 0;
  for (int32_t i = 0; i < choiceCount; ++i) {
    if (ChoiceTextGet(i, nullptr) < 1) continue;
    if (position++ == listIndex) return i;
  }
  return -1;
}

template <typename T>
int32_t TUIVariable<T>::ChoiceCountGet() {
  if (!choices) return -1;
  int32_t n = 0;
  for (int32_t i = 0; i < choiceCount; ++i) n += ChoiceTextGet(i, nullptr) > 0 ? 1 : 0;
  return n;
}

template <typename T>
int32_t TUIVariable<T>::ValueCheck(T* checked) {
  if (!checked) return eCheckNoMode;
  if (mode & eVariableChoice) {
    if (!choices) return eCheckChoiceNone;
    // The first offered choice is remembered during the search, so one pass serves both the match
    // and the fallback.
    int32_t first = -1;
    for (int32_t i = 0; i < choiceCount; ++i) {
      if (ChoiceTextGet(i, nullptr) < 1) continue;
      if (choices[i].value == *checked) return eCheckChoiceOffered;
      if (first < 0) first = i;
    }
    if (first < 0) return eCheckChoiceEmpty;
    *checked = choices[first].value;
    return eCheckChoiceFirst;
  }
  if (mode & eVariableText) {
    if ((mode & eVariableMinimum) && *checked < this->minimum) {
      *checked = this->minimum;
      return eCheckRaisedToMinimum;
    }
    if ((mode & eVariableMaximum) && *checked > this->maximum) {
      *checked = this->maximum;
      return eCheckLoweredToMaximum;
    }
    return eCheckWithinLimits;
  }
  return eCheckNoMode;
}

// Applies the range of T but not the limits: "300" as unsigned char gives 255 whatever the maximum
// is.
template <typename T>
int32_t TUIVariable<T>::TextToValue(const char* text, T* out) {
  if (!text || !out) return 0;
  *out = TVariable<T>::NumberToValue(TextToDouble(text, 0, -1));
  return std::is_integral<T>::value ? 1 : 2;
}

template <typename T>
int32_t TUIVariable<T>::TextValueRead(const char* text) {
  if (!text) return eReadNothing;
  // The number is checked whole, before it is stored in the width of T.
  long double number = TextToDouble(text, 0, -1);
  // Cutting comes before the comparisons, so a fraction alone does not count as exceeding a limit:
  // "255.5" as unsigned char becomes 255 and is reported as eReadDone.
  if (std::is_integral<T>::value) number = std::trunc(number);
  if ((mode & eVariableMinimum) && number < static_cast<long double>(this->minimum)) {
    this->value = this->minimum;
    return eReadHeld;
  }
  if ((mode & eVariableMaximum) && number > static_cast<long double>(this->maximum)) {
    this->value = this->maximum;
    return eReadHeld;
  }
  this->value = TVariable<T>::NumberToValue(number);
  // Judged by the number typed, because the stored value is already within range. The comparison
  // is strict, so a number exactly at the end of the range counts as done.
  return number > RangeTop<T>() || number < RangeBottom<T>() ? eReadHeld : eReadDone;
}

template <typename T>
int32_t TUIVariable<T>::ValueRead() {
  if (mode & eVariableChoice) {
    if (!choiceList) return eReadNothing;
    // Nothing selected leaves the value as it was.
    const int32_t choice = ChoiceOfListIndex(choiceList->selected);
    if (choice < 0) return eReadNothing;
    this->value = choices[choice].value;
    return eReadDone;
  }
  if ((mode & eVariableText) && edit) {
    if (edit->TextFromControl(&workText) < 1) return eReadNothing;
    return TextValueRead(workText.text ? workText.text : "");
  }
  return eReadNothing;
}

// --- TUIVarRVX ---

template <typename T>
int32_t TUIVarRVX<T>::ChoiceTextGet(int32_t index, CStr* choiceText) {
  // The base is asked first because only its 1 proves the index valid for deviceMasks. It has then
  // already written the text, so callers may use the text only when the final answer is 1.
  if (TUIVariable<T>::ChoiceTextGet(index, choiceText) < 1) return 0;
  // Without masks a choice fits every model, yet it is still refused when the active mask is 0.
  const uint32_t models = deviceMasks ? deviceMasks[index] : ~0u;
  const uint32_t active = g_pDeviceVariantMask ? *g_pDeviceVariantMask : 0;
  if (!(models & active)) return 0;
  if (!choiceText) return 1;
  if (modelNamesAppend) modelNamesAppend(models, *choiceText, active);
  return 1;
}

// The member bodies are in this source file, so other units link against these instantiations. A
// further type needs a line here, its extern twin in the header and a TTypeCode specialization.
template class TVariable<unsigned char>;
template class TVariable<unsigned short>;
template class TVariable<int32_t>;
template class TVariable<float>;
template class TVariable<long double>;
template class TUIVariable<unsigned char>;
template class TUIVariable<unsigned short>;
template class TUIVariable<int32_t>;
template class TUIVariable<float>;
template class TUIVariable<long double>;
template class TUIVarRVX<unsigned char>;
template class TUIVarRVX<unsigned short>;
