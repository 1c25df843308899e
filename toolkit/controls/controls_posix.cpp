// Native stand-in for the controls' native half: there is no system control. A text field whose
// window exists takes every text written to it (and gives nothing back); every other operation on a
// control answers as it does for a window without native control.
#include "toolkit/controls/controls.h"

int32_t CUIWinEdit::TextToControl() {
  if (!OSWindowHas()) return 0;
  return text.text ? 1 : -1;
}

int32_t CUIWinEdit::LineAppend(const char* newText) {
  TextSet(newText, -1);
  LineBreaksConvert();
  return TextToControl();
}

int32_t CUIWinEdit::TextFromControl(CStr* out) {
  return out ? 0 : -1;
}

int32_t CUIWinEdit::TextLimitSet() {
  return 0;
}

int32_t CUIWinListBox::MultipleSelectionHas() {
  return 0;
}

int32_t CUIWinListBox::ContentSizeGet(structContentSize*) {
  return -1;
}

int32_t CUIWinListBox::ItemAdd(const char*, uint32_t) {
  return -3;
}

int32_t CUIWinListBox::ItemDataGet(int32_t index, uint32_t*) {
  return index < 0 ? 0 : -1;
}

int32_t CUIWinListBox::ItemDelete(int32_t) {
  return 0;
}

int32_t CUIWinListBox::ItemCountGet() {
  return OSWindowGet() ? -2 : -1;
}

int32_t CUIWinListBox::ItemTextGet(CStr*, int32_t index) {
  if (index < 0) return 0;
  return OSWindowGet() ? -2 : -1;
}

int32_t CUIWinListBox::ItemIndexConvert(int32_t from, int32_t to, int32_t value) {
  if (from < eIndexItem || from > eIndexFromEnd || to < eIndexItem || to > eIndexFromEnd) return -5;
  return from == to ? value : -1;
}

int32_t CUIWinListBox::SelectionApply() {
  return 0;
}

CUIWinComboBox::~CUIWinComboBox() = default;

int32_t CUIWinComboBox::WindowDestroy() {
  return CUIWin::WindowDestroy();
}

int32_t CUIWinComboBox::TextSet(const char*) {
  return 0;
}

int32_t CUIWinComboBox::ItemAdd(const char*) {
  return 0;
}

int32_t CUIWinComboBox::TextGet(CStr*) {
  return 0;
}

int32_t CUIWinCheckbox::CheckSet(int32_t state) {
  checked = state ? 1 : 0;
  return 0;
}

int32_t CUIWinCheckbox::CheckApply() {
  return 0;
}

int32_t CUIWinCheckbox::CheckGet() {
  return 0;
}
