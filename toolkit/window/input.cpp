// Keyboard and mouse input: key codes, the pressed-key set, the key routing along the focus chain and
// the mouse events.
#include "toolkit/window/input.h"

#include "toolkit/window/window.h"

// Turns virtual keys and native mouse data into the program's own codes and events and hands them
// to the windows. KeyEventHandle finds the code, saves the last event, updates the pressed-key set
// and then asks up to three windows in turn; MouseEventHandle does the same for the mouse with one
// window, after telling the one it left. Events, pressed keys and modifier bits are globals
// without locking. In this table the index is the key code, so the order must not change, and a
// virtual key listed twice is found at its first place.
const uint16_t g_KeyCodeTable[eKeyCount] = {
    eVkEscape,  // 0
    eVkF1,
    eVkF1 + 1,
    eVkF1 + 2,
    eVkF1 + 3,
    eVkF1 + 4,
    eVkF1 + 5,
    eVkF1 + 6,  // 1..7
    eVkF1 + 7,
    eVkF1 + 8,
    eVkF1 + 9,
    eVkF1 + 10,
    eVkF12,  // 8..12
    eVkSnapshot,
    eVkScroll,
    eVkPause,
    eVkOem3,  // 13..16
    '1',
    '2',
    '3',
    '4',
    '5',
    '6',
    '7',
    '8',
    '9',
    '0',  // 17..26
    eVkOemMinus,
    eVkOemPlus,
    eVkBack,
    eVkTab,  // 27..30
    'Q',
    'W',
    'E',
    'R',
    'T',
    'Y',
    'U',
    'I',
    'O',
    'P',  // 31..40
    eVkOem4,
    eVkOem6,
    eVkReturn,
    eVkCapital,  // 41..44
    'A',
    'S',
    'D',
    'F',
    'G',
    'H',
    'J',
    'K',
    'L',  // 45..53
    eVkOem1,
    eVkOem7,
    eVkShift,  // 54..56
    'Z',
    'X',
    'C',
    'V',
    'B',
    'N',
    'M',  // 57..63
    eVkOemComma,
    eVkOemPeriod,
    eVkOem2,  // 64..66
    eVkShift,
    eVkOem5,
    eVkControl,
    eVkMenu,
    eVkSpace,
    eVkMenu,
    eVkControl,  // 67..73
    eVkInsert,
    eVkHome,
    eVkPrior,
    eVkDelete,
    eVkEnd,
    eVkNext,  // 74..79
    eVkUp,
    eVkLeft,
    eVkDown,
    eVkRight,  // 80..83
    eVkNumLock,
    eVkDivide,
    eVkMultiply,
    eVkSubtract,  // 84..87
    eVkNumpad7,
    eVkNumpad8,
    eVkNumpad9,
    eVkAdd,  // 88..91
    eVkNumpad4,
    eVkNumpad5,
    eVkNumpad6,  // 92..94
    eVkNumpad1,
    eVkNumpad2,
    eVkNumpad3,
    eVkNumpad0,
    eVkDecimal,  // 95..99
    eVkNumpadEnter,
    eVkLWin,
    eVkRWin,
    eVkApps,
    eVkBrowserStop,  // 100..104
};

// While this is null every key counts as up in KeyDownNow, and the side of a modifier can come
// only from the remembered bits.
KeyStateFunction g_pKeyStateGet = nullptr;
uint32_t g_KeyModifiersHeld = 0;
CCommKeyboard::structKeyEvent g_KeyEventCurrent;
CCommKeyboard::structKeyEvent g_KeyEventPrevious;

namespace {

// The pressed-key set: bit k is key code k held down.
constexpr uint32_t kKeyWords = (eKeyCount + 31) / 32;
// Key code 40, for example, is bit 8 of word 1.
uint32_t g_KeysPressed[kKeyWords];

CCommMouse::structMouseEvent g_MouseEvents[2];

bool KeyDownNow(uint32_t virtualKey) {
  // The top bit of the 16-bit key state means that the key is down; the other bits are ignored.
  return g_pKeyStateGet && (g_pKeyStateGet(virtualKey) & 0x8000) != 0;
}

// The numeric pad's keys arrive as navigation keys when NumLock is off; they are told apart from the
// separate block by the missing extended-key bit.
uint32_t NumpadKeyGet(uint32_t virtualKey) {
  switch (virtualKey) {
    case eVkClear:
      return eVkNumpad5;
    case eVkPrior:
      return eVkNumpad9;
    case eVkNext:
      return eVkNumpad3;
    case eVkEnd:
      return eVkNumpad1;
    case eVkHome:
      return eVkNumpad7;
    case eVkLeft:
      return eVkNumpad4;
    case eVkUp:
      return eVkNumpad8;
    case eVkRight:
      return eVkNumpad6;
    case eVkDown:
      return eVkNumpad2;
    case eVkInsert:
      return eVkNumpad0;
    case eVkDelete:
      return eVkDecimal;
  }
  return virtualKey;
}

// One modifier: its two sides' virtual keys, codes and remembered bits.
struct structModifier {
  int32_t code;  // the code the table lookup gives (the left one)
  uint32_t leftKey, rightKey;
  int32_t leftCode, rightCode;
  uint32_t leftBit, rightBit;
};
// Shift, Ctrl and Alt each stand twice in the key table and the lookup stops at the first, so the
// side has to be settled afterwards from this list.
const structModifier kModifiers[] = {
    {eKeyShiftLeft, eVkLShift, eVkRShift, eKeyShiftLeft, eKeyShiftRight, 0x1, 0x2},
    {eKeyCtrlLeft, eVkLControl, eVkRControl, eKeyCtrlLeft, eKeyCtrlRight, 0x4, 0x8},
    {eKeyAltLeft, eVkLMenu, eVkRMenu, eKeyAltLeft, eKeyAltRight, 0x10, 0x20},
};

}  // namespace

CCommMouse::structMouseEvent* g_pMouseEventCurrent = &g_MouseEvents[0];
CCommMouse::structMouseEvent* g_pMouseEventPrevious = &g_MouseEvents[1];

int32_t CCommKeyboard::KeyboardProcess() {
  return 1;
}

void CCommKeyboard::KeyStateSet(const structKeyEvent* event) {
  // The range check protects the array below. A state other than down or up leaves the set as it
  // is.
  if (!event || event->code < 0 || event->code >= eKeyCount) return;
  const uint32_t bit = 1u << (event->code % 32);
  if (event->state == eKeyStateDown) {
    g_KeysPressed[event->code / 32] |= bit;
  } else if (event->state == eKeyStateUp) {
    g_KeysPressed[event->code / 32] &= ~bit;
  }
}

int32_t CCommKeyboard::KeyStateGet(int32_t code) {
  // Out of range gives -1, which is also true as a condition, so callers should compare with 1 as
  // KeyCombinationTest does.
  if (code < 0 || code >= eKeyCount) return -1;
  return (g_KeysPressed[code / 32] >> (code % 32)) & 1u;
}

// Returns 1 if at least one key of the chosen group is down, not only when all are. The -1 entries
// fill up the shorter groups, and the first argument is not used.
int32_t CCommKeyboard::KeyCombinationTest(const void*, int32_t selector) {
  static const int32_t kGroups[7][4] = {
      {eKeyShiftLeft, eKeyShiftRight, -1, -1},
      {eKeyCtrlLeft, eKeyCtrlRight, -1, -1},
      {eKeyAltLeft, eKeyAltRight, -1, -1},
      {eKeyWinLeft, eKeyWinRight, -1, -1},
      {eKeyArrowLeft, eKeyArrowRight, -1, -1},
      {eKeyArrowUp, eKeyArrowDown, -1, -1},
      {eKeyArrowUp, eKeyArrowDown, eKeyArrowLeft, eKeyArrowRight},
  };
  if (selector < 0 || selector > 6) return 0;
  for (int32_t code : kGroups[selector]) {
    if (code >= 0 && KeyStateGet(code) == 1) return 1;
  }
  return 0;
}

// A key still held during the reset reads as up until its next down event.
void CCommKeyboard::KeyStateReset() {
  for (uint32_t& w : g_KeysPressed) w = 0;
  g_KeyModifiersHeld = 0;
  g_KeyEventCurrent = structKeyEvent();
  g_KeyEventPrevious = structKeyEvent();
}

void CCommMouse::MouseProcess() {}

// Call this once for each key event, because it also changes g_KeyModifiersHeld. Without the
// extended bit eVkLeft becomes eVkNumpad4 and gives code 92; with it the key stays eVkLeft and
// gives 81.
int32_t KeyCodeGet(uint32_t virtualKey, uint32_t lParam) {
  const bool extended = (lParam & kKeyExtendedBit) != 0;
  if (virtualKey == eVkReturn && extended) virtualKey = eVkNumpadEnter;
  if (!extended) virtualKey = NumpadKeyGet(virtualKey);
  // eKeyCount stands for a key not in the table, and KeyEventHandle drops such an event.
  int32_t code = eKeyCount;
  for (int32_t i = 0; i < eKeyCount; ++i) {
    if (g_KeyCodeTable[i] == virtualKey) {
      code = i;
      break;
    }
  }
  for (const structModifier& m : kModifiers) {
    if (code != m.code) continue;
    // Right Shift going down sets bit 0x2 and returns the right code. At its release neither side
    // is down any more, so the bit is what tells which code to return, and it is cleared then.
    if (KeyDownNow(m.leftKey)) {
      g_KeyModifiersHeld |= m.leftBit;
      return m.leftCode;
    }
    if (KeyDownNow(m.rightKey)) {
      g_KeyModifiersHeld |= m.rightBit;
      return m.rightCode;
    }
    // Neither side is down: the key-up of the side that went down.
    if (g_KeyModifiersHeld & m.leftBit) {
      g_KeyModifiersHeld &= ~m.leftBit;
      return m.leftCode;
    }
    if (g_KeyModifiersHeld & m.rightBit) {
      g_KeyModifiersHeld &= ~m.rightBit;
      return m.rightCode;
    }
    return code;
  }
  return code;
}

int32_t KeyEventHandle(CUIWin* window, int32_t state, uint32_t virtualKey, uint32_t lParam) {
  if (state != eKeyStateDown && state != eKeyStateUp) return 1;
  const int32_t code = KeyCodeGet(virtualKey, lParam);
  if (code >= eKeyCount) return 1;
  // The old event is saved before it is overwritten, and the pressed-key set is updated before any
  // window is called, so a handler already sees the new key state.
  g_KeyEventPrevious = g_KeyEventCurrent;
  g_KeyEventCurrent.code = code;
  g_KeyEventCurrent.state = state;
  CCommKeyboard::KeyStateSet(&g_KeyEventCurrent);
  if (!window) return 1;
  g_pWindowActive = window;
  int32_t r = window->KeyboardProcess();
  // Read only after the window's own handler has run, so a change of focus made there takes effect
  // for this same key. A result above 0 passes the key on; 0 or less ends the chain.
  CUIWin* top = g_pWindowFocusTop;
  if (r > 0 && top) {
    r = top->KeyboardProcess();
    CUIWin* above = r > 0 ? top->WindowTopGet() : nullptr;
    if (above) r = above->KeyboardProcess();
  }
  // Set last: during the handlers above it still names the window of the key event before, unless
  // one of them changes it.
  g_pWindowKeyboard = window;
  return r;
}

uint32_t MouseFlagsConvert(uint32_t nativeButtons) {
  // The pair with 0 ends the loop. Native buttons 0x3 give the left and right bits together.
  static const uint32_t kPairs[][2] = {
      {eMouseButtonLeft, 0x1}, {eMouseButtonMiddle, 0x10}, {eMouseButtonRight, 0x2}, {0, 0}};
  uint32_t bits = 0;
  for (int i = 0; kPairs[i][0]; ++i) {
    if (nativeButtons & kPairs[i][1]) bits |= kPairs[i][0];
  }
  return bits;
}

void MouseEventHandle(CUIWin* window, int32_t code, uint32_t nativeButtons, uint32_t lParam) {
  *g_pMouseEventPrevious = *g_pMouseEventCurrent;
  // The window the mouse has left is called with a blank event first. This happens before the
  // checks below, so it is told even when there is no new window.
  if (g_pWindowMouse && g_pWindowMouse != window) {
    *g_pMouseEventCurrent = CCommMouse::structMouseEvent();
    g_pWindowMouse->MouseProcess();
  }
  if (code < eMouseLeftDown || code > eMouseMove || !window) return;
  CCommMouse::structMouseEvent& e = *g_pMouseEventCurrent;
  e.code = code;
  // Compares with the window of the last event, so g_pWindowMouse may be updated only after this
  // line.
  e.buttons = MouseFlagsConvert(nativeButtons) | (window != g_pWindowMouse ? eMouseFirstInWindow : 0u);
  // The cast to 16 signed bits keeps positions left of or above the origin negative: 0xFFFF
  // becomes -1.
  e.x = static_cast<int16_t>(lParam & 0xFFFFu);
  e.y = static_cast<int16_t>((lParam >> 16) & 0xFFFFu);
  window->MouseProcess();
  g_pWindowMouse = window;
}
