// Keyboard and mouse input of the toolkit's windows.
//
// The window procedure does not hand native key and mouse messages to the windows: it turns each key
// message into a framework key code 0..104 with a down or up state, keeps the program-wide set of keys
// held down, records the current and the previous key event and calls the keyboard operation of the
// windows along the focus chain (KeyEventHandle); a mouse message becomes a framework mouse event (an
// event code, button bits and client coordinates) and the mouse operation of the window under the
// mouse is called (MouseEventHandle). Handlers read the events from the globals below.
//
// The mapping from virtual keys to key codes asks the key state of the left and right modifier keys
// through g_pKeyStateGet, which the window layer points at the system's key state; tests point it at
// their own (the system cannot always tell the sides apart). Nothing here touches the platform.
#pragma once

#include <cstdint>

class CUIWin;

// Virtual-key codes the key table uses (the platform's fixed numbers).
enum enumVirtualKey : uint32_t {
  eVkBack = 0x08,
  eVkTab = 0x09,
  eVkClear = 0x0C,
  eVkReturn = 0x0D,
  eVkShift = 0x10,
  eVkControl = 0x11,
  eVkMenu = 0x12,
  eVkPause = 0x13,
  eVkCapital = 0x14,
  eVkEscape = 0x1B,
  eVkSpace = 0x20,
  eVkPrior = 0x21,
  eVkNext = 0x22,
  eVkEnd = 0x23,
  eVkHome = 0x24,
  eVkLeft = 0x25,
  eVkUp = 0x26,
  eVkRight = 0x27,
  eVkDown = 0x28,
  eVkSnapshot = 0x2C,
  eVkInsert = 0x2D,
  eVkDelete = 0x2E,
  eVkLWin = 0x5B,
  eVkRWin = 0x5C,
  eVkApps = 0x5D,
  eVkNumpad0 = 0x60,
  eVkNumpad1 = 0x61,
  eVkNumpad2 = 0x62,
  eVkNumpad3 = 0x63,
  eVkNumpad4 = 0x64,
  eVkNumpad5 = 0x65,
  eVkNumpad6 = 0x66,
  eVkNumpad7 = 0x67,
  eVkNumpad8 = 0x68,
  eVkNumpad9 = 0x69,
  eVkMultiply = 0x6A,
  eVkAdd = 0x6B,
  eVkSubtract = 0x6D,
  eVkDecimal = 0x6E,
  eVkDivide = 0x6F,
  eVkF1 = 0x70,
  eVkF12 = 0x7B,
  eVkF13 = 0x7C,
  eVkNumLock = 0x90,
  eVkScroll = 0x91,
  eVkLShift = 0xA0,
  eVkRShift = 0xA1,
  eVkLControl = 0xA2,
  eVkRControl = 0xA3,
  eVkLMenu = 0xA4,
  eVkRMenu = 0xA5,
  eVkBrowserStop = 0xA9,
  eVkOem1 = 0xBA,
  eVkOemPlus = 0xBB,
  eVkOemComma = 0xBC,
  eVkOemMinus = 0xBD,
  eVkOemPeriod = 0xBE,
  eVkOem2 = 0xBF,
  eVkOem3 = 0xC0,
  eVkOem4 = 0xDB,
  eVkOem5 = 0xDC,
  eVkOem6 = 0xDD,
  eVkOem7 = 0xDE,
  eVkNumpadEnter = 0x10D,  // VK_RETURN + 0x100: the Enter of the numeric pad
};

// Framework key codes that the routing and the combination test name.
enum enumKeyCode : int32_t {
  eKeyEscape = 0,
  eKeyTab = 30,
  eKeyEnter = 43,
  eKeyShiftLeft = 56,
  eKeyZ = 57,
  eKeyShiftRight = 67,
  eKeyCtrlLeft = 69,
  eKeyAltLeft = 70,
  eKeySpace = 71,
  eKeyAltRight = 72,
  eKeyCtrlRight = 73,
  eKeyHome = 75,
  eKeyEnd = 78,
  eKeyArrowUp = 80,
  eKeyArrowLeft = 81,
  eKeyArrowDown = 82,
  eKeyArrowRight = 83,
  eKeyNumpadEnter = 100,
  eKeyWinLeft = 101,
  eKeyWinRight = 102,
  eKeyCount = 105,  // also "no key"
};

// Key states of an event.
enum enumKeyState : int32_t { eKeyStateDown = 0, eKeyStateUp = 1, eKeyStateNone = 3 };

// lParam bit of a key message: the key lies outside the numeric pad (extended key).
constexpr uint32_t kKeyExtendedBit = 1u << 24;

// The 105 virtual keys by key code; the key code of a virtual key is the index of its first entry.
extern const uint16_t g_KeyCodeTable[eKeyCount];

// The key state of a virtual key in the platform's form: the high bit (0x8000) set while the key is
// down. The window layer points this at the system's key state; null counts every key as up.
typedef int16_t (*KeyStateFunction)(uint32_t virtualKey);
extern KeyStateFunction g_pKeyStateGet;

// Which side of a modifier went down: 0x1 left Shift, 0x2 right Shift, 0x4 left Ctrl, 0x8 right Ctrl,
// 0x10 left Alt, 0x20 right Alt.
extern uint32_t g_KeyModifiersHeld;

class CCommKeyboard {
 public:
  // A key event: the key code (eKeyCount = none) and its state.
  struct structKeyEvent {
    int32_t code = eKeyCount;
    int32_t state = eKeyStateNone;
  };

  virtual ~CCommKeyboard() = default;
  // Offered the current key event (g_KeyEventCurrent). Above 0: not consumed (the routing goes on);
  // 0 or below: consumed. The base consumes nothing (1).
  virtual int32_t KeyboardProcess();

  // Sets (state eKeyStateDown) or clears (eKeyStateUp) the key's bit in the pressed-key set; other states and
  // codes outside 0..104 do nothing. Null does nothing.
  static void KeyStateSet(const structKeyEvent* event);
  // 1 while the key is held, 0 when not, -1 for a code outside 0..104.
  static int32_t KeyStateGet(int32_t code);
  // Groups of KeyCombinationTest.
  enum enumKeyGroup : int32_t { eGroupShift = 0, eGroupCtrl = 1, eGroupAlt = 2 };
  // 1 when a key of the selected group is held: 0 Shift, 1 Ctrl, 2 Alt, 3 the Windows keys, 4 Left or
  // Right, 5 Up or Down, 6 any arrow; 0 otherwise and for a selector outside 0..6. The first argument
  // is not read.
  static int32_t KeyCombinationTest(const void* ignored, int32_t selector);
  // Empties the pressed-key set and the remembered modifier sides; both key events become none.
  static void KeyStateReset();
};

// The event being handled and the one before; both {eKeyCount, eKeyStateNone} at start.
extern CCommKeyboard::structKeyEvent g_KeyEventCurrent;
extern CCommKeyboard::structKeyEvent g_KeyEventPrevious;

// Event codes of a mouse event.
enum enumMouseEvent : int32_t {
  eMouseLeft = 0,  // the mouse left the window
  eMouseLeftDown = 1,
  eMouseLeftUp = 2,
  eMouseLeftDouble = 3,
  eMouseMiddleDown = 4,
  eMouseMiddleUp = 5,
  eMouseMiddleDouble = 6,
  eMouseRightDown = 7,
  eMouseRightUp = 8,
  eMouseRightDouble = 9,
  eMouseMove = 10,
};

// Button bits of a mouse event.
enum enumMouseButton : uint32_t {
  eMouseButtonLeft = 0x1,
  eMouseButtonMiddle = 0x2,
  eMouseButtonRight = 0x4,
  eMouseFirstInWindow = 0x8,  // the first event in this window
};

class CCommMouse {
 public:
  // A mouse event: code, button bits, client coordinates.
  struct structMouseEvent {
    int32_t code = 0;
    uint32_t buttons = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  virtual ~CCommMouse() = default;
  // Called with the current mouse event (*g_pMouseEventCurrent); the base does nothing.
  virtual void MouseProcess();
};

// The current and the previous mouse event.
extern CCommMouse::structMouseEvent* g_pMouseEventCurrent;
extern CCommMouse::structMouseEvent* g_pMouseEventPrevious;

// The key code of a virtual key (lParam of its message gives the extended-key bit): the Enter of the
// numeric pad is told by the extended bit, the navigation keys of the numeric pad (no extended bit)
// map to its digits and decimal point, and Shift, Ctrl and Alt give their left or right code by the key
// state of the sides (remembering which side went down, so that the key-up reports the same side).
// eKeyCount when the key is not in the table.
int32_t KeyCodeGet(uint32_t virtualKey, uint32_t lParam);

// The framework's handling of a key going down (state eKeyStateDown) or up (eKeyStateUp) in window: maps the
// key (an unmapped key returns 1 and changes nothing), updates the key events and the pressed-key set,
// then offers the key to the window, to the frame above the window that last got the focus
// (g_pWindowFocusTop) and to the frame above that frame, stopping at the first that returns 0 or below.
// Returns the last result: above 0 not consumed, 0 or below consumed (the window procedure passes
// kKeyPassToControl on to a subclassed control as well).
int32_t KeyEventHandle(CUIWin* window, int32_t state, uint32_t virtualKey, uint32_t lParam);
constexpr int32_t kKeyPassToControl = -999;

// The framework's handling of a mouse message in window: when another window had the last mouse
// event, that window gets the event "mouse left" first; then, for a mouse event code 1..10 (below 0:
// not a mouse event, nothing more), the current event {code, buttons, x, y} (buttons from the native
// button bits, plus eMouseFirstInWindow when the window is new) goes to the window's MouseProcess and
// the window becomes g_pWindowMouse. x and y are the low and high 16 bits of lParam, sign-extended.
void MouseEventHandle(CUIWin* window, int32_t code, uint32_t nativeButtons, uint32_t lParam);

// The framework's button bits of the native ones (left 0x1, right 0x2, middle 0x10).
uint32_t MouseFlagsConvert(uint32_t nativeButtons);
