// Key codes from virtual keys, with the sides of the modifiers told by a key state the test gives.
#include "toolkit/window/input.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Virtual keys that TestKeyState reports as down. It is shared by the whole fixture, so SetUp
// empties it before each test and the modifier test refills it at each step.
std::set<uint32_t> g_Down;

// Follows the contract of g_pKeyStateGet: only the high bit means down. 0x8000 does not fit a
// positive int16_t, hence the cast, and the result is negative.
int16_t TestKeyState(uint32_t key) {
  return g_Down.count(key) ? static_cast<int16_t>(0x8000) : 0;
}

class KeyCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The held keys, remembered modifier sides and key events are program-wide, so without this
    // reset one test's leftovers would decide another test's results.
    CCommKeyboard::KeyStateReset();
    g_Down.clear();
    g_pKeyStateGet = TestKeyState;
  }
  void TearDown() override {
    // Null makes every key count as up, which keeps later tests in the program from reading g_Down
    // through the pointer.
    g_pKeyStateGet = nullptr;
    CCommKeyboard::KeyStateReset();
  }
};

TEST_F(KeyCodes, TableLookupAndNumericPad) {
  struct Case {
    uint32_t vk;
    bool extended;
    int32_t code;
  };
  // Several virtual keys appear twice, because only the extended bit tells them apart: eVkUp gives
  // 80 with the bit and 89 without it, and eVkReturn gives 100 with it and 43 without it.
  const Case cases[] = {
      {eVkEscape, false, 0},      {eVkF1, false, 1},
      {eVkF12, false, 12},        {'1', false, 17},
      {'0', false, 26},           {'Q', false, 31},
      {eVkReturn, false, 43},     {eVkReturn, true, 100},
      {'A', false, 45},           {'M', false, 63},
      {eVkSpace, false, 71},      {eVkUp, true, 80},
      {eVkLeft, true, 81},        {eVkDown, true, 82},
      {eVkRight, true, 83},       {eVkUp, false, 89},
      {eVkHome, false, 88},       {eVkPrior, false, 90},
      {eVkLeft, false, 92},       {eVkClear, false, 93},
      {eVkRight, false, 94},      {eVkEnd, false, 95},
      {eVkDown, false, 96},       {eVkNext, false, 97},
      {eVkInsert, false, 98},     {eVkDelete, false, 99},
      {eVkInsert, true, 74},      {eVkDelete, true, 77},
      {eVkNumpad5, false, 93},    {eVkDivide, true, 85},
      {eVkLWin, true, 101},       {eVkBrowserStop, true, 104},
      {eVkF13, false, eKeyCount}, {0xB3, true, eKeyCount},  // a media key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeGet(c.vk, c.extended ? kKeyExtendedBit : 0), c.code)
        << std::hex << c.vk << " " << c.extended;
  }
  // Every table entry but the sides of the modifiers and the keys behind the numeric-pad mapping maps
  // back to its own code.
  for (int32_t code = 0; code < eKeyCount; ++code) {
    const uint32_t vk = g_KeyCodeTable[code];
    // A modifier's code depends on the key state and not on the virtual key alone, and code 100
    // needs the extended bit on Return. A plain round trip through the table cannot check these,
    // so they are left to the other cases.
    if (code == 67 || code == 72 || code == 73 || code == 100 || vk == eVkShift || vk == eVkControl ||
        vk == eVkMenu) {
      continue;
    }
    // Codes 74 to 83 hold the navigation keys outside the numeric pad. Without the extended bit
    // they would come back as pad keys, for example Insert as 98 instead of 74.
    const bool navigation = (code >= 74 && code <= 83);
    EXPECT_EQ(KeyCodeGet(vk, navigation ? kKeyExtendedBit : 0), code) << code;
  }
}

TEST_F(KeyCodes, SidesOfTheModifiers) {
  struct Step {
    uint32_t down;  // the side held down now (0: none, a key-up)
    uint32_t vk;
    int32_t code;
  };
  // The order of the steps matters, since the remembered sides carry over from one to the next.
  // Right Shift down sets 0x2, so the following key-up still gives 67 although no side is down any
  // more. A key-up with nothing remembered gives the left code, 56.
  const Step steps[] = {
      {eVkLShift, eVkShift, 56},
      {0, eVkShift, 56},  // left Shift down and up
      {eVkRShift, eVkShift, 67},
      {0, eVkShift, 67},  // right Shift alone
      {eVkLShift, eVkShift, 56},
      {eVkLShift, eVkShift, 56},  // right Shift while left is held: 56
      {0, eVkShift, 56},
      {0, eVkShift, 56},  // nothing remembered any more
      {eVkRControl, eVkControl, 73},
      {0, eVkControl, 73},  //
      {eVkLMenu, eVkMenu, 70},
      {0, eVkMenu, 70},  //
      {eVkRMenu, eVkMenu, 72},
      {0, eVkMenu, 72},  //
  };
  for (const Step& s : steps) {
    g_Down.clear();
    if (s.down) g_Down.insert(s.down);
    EXPECT_EQ(KeyCodeGet(s.vk, 0), s.code) << std::hex << s.down << " " << s.vk;
  }
  // The key-ups must have cleared each remembered side. A bit left here would make a later key-up
  // report the wrong side.
  EXPECT_EQ(g_KeyModifiersHeld, 0u);
}

TEST_F(KeyCodes, PressedSetAndCombinations) {
  struct Case {
    int32_t selector;
    int32_t code;
  };
  const Case cases[] = {{0, 56}, {0, 67}, {1, 69}, {1, 73}, {2, 70}, {2, 72}, {3, 101}, {3, 102},
                        {4, 81}, {4, 83}, {5, 80}, {5, 82}, {6, 80}, {6, 81}, {6, 82},  {6, 83}};
  for (const Case& c : cases) {
    CCommKeyboard::structKeyEvent e{c.code, eKeyStateDown};
    CCommKeyboard::KeyStateSet(&e);
    EXPECT_EQ(CCommKeyboard::KeyCombinationTest(nullptr, c.selector), 1) << c.selector << " " << c.code;
    for (int32_t other = 0; other <= 6; ++other) {
      // Selector 6 is the union of 4 and 5, so an arrow key answers to two selectors. Code 81
      // entered under selector 6 must also give 1 for 4, but 0 for 5.
      const bool member = other == c.selector || (other == 6 && (c.selector == 4 || c.selector == 5)) ||
                          (c.selector == 6 && (other == ((c.code == 81 || c.code == 83) ? 4 : 5)));
      EXPECT_EQ(CCommKeyboard::KeyCombinationTest(nullptr, other), member ? 1 : 0) << other << " " << c.code;
    }
    // The key is released before the next case, because a held key would count there too: with 56
    // still down, selector 0 would give 1 while the case {1, 69} expects 0.
    e.state = eKeyStateUp;
    CCommKeyboard::KeyStateSet(&e);
    EXPECT_EQ(CCommKeyboard::KeyStateGet(c.code), 0);
  }
  EXPECT_EQ(CCommKeyboard::KeyCombinationTest(nullptr, 7), 0);
  EXPECT_EQ(CCommKeyboard::KeyCombinationTest(nullptr, -1), 0);
  // 105 is eKeyCount, one past the last code. The result -1 keeps an invalid code distinct from 0,
  // a valid key that is not held.
  EXPECT_EQ(CCommKeyboard::KeyStateGet(105), -1);
  EXPECT_EQ(CCommKeyboard::KeyStateGet(-1), -1);
  CCommKeyboard::structKeyEvent outside{200, eKeyStateDown};
  CCommKeyboard::KeyStateSet(&outside);  // ignored
  CCommKeyboard::structKeyEvent none{5, eKeyStateNone};
  CCommKeyboard::KeyStateSet(&none);
  EXPECT_EQ(CCommKeyboard::KeyStateGet(5), 0);
  CCommKeyboard::KeyStateSet(nullptr);
}

// Needs no fixture, as the conversion takes everything from its argument. Middle and right change
// places in the bit order: native 0x2 becomes 0x4 and native 0x10 becomes 0x2.
TEST(MouseFlags, NativeButtonsToFrameworkBits) {
  EXPECT_EQ(MouseFlagsConvert(0x1), 0x1u);   // left
  EXPECT_EQ(MouseFlagsConvert(0x2), 0x4u);   // right
  EXPECT_EQ(MouseFlagsConvert(0x10), 0x2u);  // middle
  EXPECT_EQ(MouseFlagsConvert(0x1F), 0x7u);  // Shift and Ctrl bits are not buttons
}

}  // namespace
