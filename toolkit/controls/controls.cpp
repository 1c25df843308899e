// The controls' platform-free part: construction, the typing and key rules, the text conversions and
// the virtual operations that need no control.
#include "toolkit/controls/controls.h"

#include "foundation/base/text.h"

const char kEditSampleText[] = "Default text for calculate width and height of one line of text:qy";

namespace {

constexpr uint8_t kCharBackspace = 0x08;
constexpr uint8_t kCharTab = 0x09;
constexpr uint8_t kCharLineFeed = 0x0A;
constexpr uint8_t kCharReturn = 0x0D;
constexpr uint8_t kCharEscape = 0x1B;

// Characters longer than this are measured as they are in an editable edit.
constexpr int32_t kEditOwnTextMeasured = 65;
// Line heights an editable edit asks for beyond its text.
constexpr int32_t kEditExtraLines = 6;

int32_t CtrlHeld() {
  return CCommKeyboard::KeyCombinationTest(nullptr, 1);
}

}  // namespace

// Control characters are settled first and a filter only sees what is left, so backspace still
// works in a digits-only field.
int32_t EditCharPasses(uint32_t stateLow, uint32_t stateHigh, int32_t ctrlHeld, uint8_t c) {
  const bool multiLine = (stateLow & kEditMultiLine) != 0;
  if (c == kCharBackspace) return 1;
  if (c == kCharReturn || c == kCharLineFeed) {
    if (!multiLine) return 0;
    return ctrlHeld ? 1 : 0;
  }
  if (c == kCharTab || c == kCharEscape) return ctrlHeld ? 1 : 0;
  // The operators bit 0x800 lies outside the mask 0x780: alone it leaves here with 1 even for 'a'.
  // With digits, 0x880 & 0x780 = 0x80, and the class tests below decide.
  if (!(stateHigh & eEditFilterMask)) return 1;
  if ((stateHigh & eEditFilterDigits) && c >= '0' && c <= '9') return 1;
  if ((stateHigh & eEditFilterSigns) && (c == '+' || c == '-')) return 1;
  if ((stateHigh & eEditFilterPoint) && c == '.') return 1;
  if ((stateHigh & eEditFilterExponent) && (c == 'e' || c == 'E')) return 1;
  if ((stateHigh & eEditFilterOperators) && (c == '/' || c == '\\' || c == '*' || c == '^')) return 1;
  return 0;
}

int32_t EditKeyPostsToParent(uint32_t stateLow, int32_t ctrlHeld, uint32_t virtualKey) {
  if (!ctrlHeld) return 1;
  if (virtualKey == eVkTab) return 0;
  if (virtualKey == eVkReturn && (stateLow & kEditMultiLine)) return 0;
  return 1;
}

// --- CUIWinEdit ---

CUIWinEdit::CUIWinEdit(CWin* parentWin, uint64_t flags) : CUIWin(parentWin) {
  text.BufferClear(kEditTextSize);
  KindPush(eKindEdit);
  StateSet(eStateChild);
  HighSet(eEditGrowOnRead);
  // ORed after the defaults, so the caller can add bits but not remove eEditGrowOnRead; that takes
  // HighClear afterwards. Flags of 0x40 << 32 give a high word of 0x4040.
  dataFlags.low |= static_cast<uint32_t>(flags);
  dataFlags.high |= static_cast<uint32_t>(flags >> 32);
}

int32_t CUIWinEdit::WindowCreate() {
  // Must come before the base call: on Windows EditPreCreate turns the remaining bits into window
  // styles.
  if (StateHas(kEditMultiLine)) HighClear(eEditPassword);
  if (CUIWin::WindowCreate() < 1) return 0;
  // The result is dropped on purpose of the contract: a field whose text could not be written
  // still counts as created.
  TextApply();
  return 1;
}

int32_t CUIWinEdit::WindowDestroy() {
  if (CUIWin::WindowDestroy() < 1) return 0;
  // Only the first byte is cleared; the buffer keeps its size for the next TextSet.
  if (HighHas(eEditEmptyOnDestroy) && text.text) text.text[0] = 0;
  return 1;
}

int32_t CUIWinEdit::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  const bool readOnly = HighHas(eEditReadOnly) != 0;
  const char* measured = kEditSampleText;
  if (readOnly) {
    if (text.TextIsBlank()) return 0;
    measured = text.text;
  } else if (text.TextLength() > kEditOwnTextMeasured) {
    measured = text.text;
  }
  CCanvasScreen* screen = CanvasGet();
  const int32_t opened = screen->ResourceOpen();
  if (opened < 1) return 0;
  structTextSize extent;
  const int32_t lines = screen->TextExtentGet(&extent, nullptr, measured, -1);
  // Closed before the result is tested, so a failed measurement gives the canvas back too.
  screen->ResourceClose();
  if (lines < 1) return 0;
  size->width = extent.width;
  size->height = extent.height;
  // The check above keeps the divisor at 1 or more. A text of 3 lines and 48 pixels has 16 per
  // line, so 96 are added and the height becomes 144.
  if (!readOnly) size->height += extent.height / lines * kEditExtraLines;
  return 1;
}

int32_t CUIWinEdit::KeyboardProcess() {
  const int32_t code = g_KeyEventCurrent.code;
  if (code == eKeyEscape || code == eKeyEnter || code == eKeyNumpadEnter) {
    if (!HighHas(eEditKeysToParent) || CtrlHeld()) return g_KeyEventCurrent.state == eKeyStateDown ? 0 : 1;
    return 1;
  }
  // The range test relies on the arrow codes being consecutive, from eKeyArrowUp to
  // eKeyArrowRight.
  if (code >= eKeyArrowUp && code <= eKeyArrowRight) return kKeyPassToControl;
  return 1;
}

double CUIWinEdit::DoubleGet() {
  return 0.0;
}

int32_t CUIWinEdit::IntegerGet() {
  return 100;
}

int32_t CUIWinEdit::TextSet(const char* newText, int32_t newLimit) {
  if (!newText) newText = "";
  const int32_t length = TextLengthLimit(newText, newLimit);
  const int32_t separatorLength = TextLength(separator);
  int32_t breaks = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (newText[i] == '\n') ++breaks;
  }
  // An upper bound: each "\n" is counted once in length and again as a whole separator. 3000
  // breaks with "\r\n" ask for 3000 + 6000 + 1 = 9001 bytes, though the converted text takes 6001.
  // The sum is 64-bit because the product can exceed an int32_t.
  const int64_t needed = static_cast<int64_t>(length) + static_cast<int64_t>(breaks) * separatorLength + 1;
  if (needed > text.size && needed <= INT32_MAX) {
    // Copied first: the new text may lie in the old buffer.
    CStr copy(newText, length);
    text.BufferClear(static_cast<int32_t>(needed));
    text.TextCopy(copy.text, -1);
  } else {
    text.TextCopy(newText, length);
  }
  return 1;
}

int32_t CUIWinEdit::LineBreaksConvert() {
  if (TextCompare(separator, "\n", kCompareExact, -1)) return 1;
  if (!text.text) return 2;
  // Going through "\n" first makes the conversion repeatable: "a\r\nb\nc" becomes "a\nb\nc", then
  // "a\r\nb\r\nc". With the second step alone, an existing "\r\n" would turn into "\r\r\n".
  TextReplaceAllGrow(text, separator, "\n");
  TextReplaceAllGrow(text, "\n", separator);
  return 2;
}

int32_t CUIWinEdit::TextApply() {
  // This changes the object's own text, which holds separators afterwards; TextRead brings back
  // plain "\n".
  LineBreaksConvert();
  return TextToControl();
}

int32_t CUIWinEdit::TextWrite(const char* newText, int32_t newLimit) {
  TextSet(newText, newLimit);
  return TextApply();
}

int32_t CUIWinEdit::TextRead() {
  return TextFromControl(&text);
}

// --- CUIWinListBox ---

CUIWinListBox::CUIWinListBox(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindListBox);
  StateSet(eStateChild | eStateAutoHeight);
}

int32_t CUIWinListBox::WindowShow() {
  const int32_t r = CUIWin::WindowShow();
  if (r < 1) return r;
  SelectionApply();
  return 1;
}

int32_t CUIWinListBox::KeyboardProcess() {
  const int32_t code = g_KeyEventCurrent.code;
  if (g_KeyEventCurrent.state == eKeyStateDown &&
      (code == eKeyEscape || code == eKeyEnter || code == eKeyNumpadEnter)) {
    return 0;
  }
  return 1;
}

int32_t CUIWinListBox::ActionItemSelected(structActionItem* record) {
  if (!record) return 0;
  // The code is set here, so a caller fills in only the source and the index.
  record->code = eActionListSelect;
  return ActionNotify(record);
}

// --- CUIWinComboBox, CUIWinButton ---

CUIWinComboBox::CUIWinComboBox(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindComboBox);
  StateSet(eStateChild);
}

CUIWinButton::CUIWinButton(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindButton);
  StateSet(eStateChild);
}

// --- CUIWinCheckbox ---

CUIWinCheckbox::CUIWinCheckbox(CWin* parentWin) : CUIWin(parentWin) {
  KindPush(eKindCheckbox);
  StateSet(eStateChild);
}

int32_t CUIWinCheckbox::WindowCreate() {
  const int32_t r = CUIWin::WindowCreate();
  // The mark can only be shown once the native control exists, hence after the base call.
  if (r > 0) CheckApply();
  return r;
}

int32_t CUIWinCheckbox::ActionNotify(structAction* record) {
  // Toggled before the record climbs, so a parent that reads checked while handling it sees the
  // new state.
  if (record && record->source == this && record->code == eActionCheckbox) CheckSet(checked ? 0 : 1);
  CUIWin* up = ParentWindowGet();
  return up ? up->ActionNotify(record) : 0;
}

int32_t CUIWinCheckbox::ContentSizeGet(structContentSize* size) {
  if (!size) return 0;
  size->width = 20;
  size->height = 20;
  return 1;
}
