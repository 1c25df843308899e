// The tool bar: a window over the system tool bar. Every command bar of the program derives from it:
// after creating its window the owner adds one picture per command (ButtonAdd, from a bitmap file with
// its mask), a button per command with its hint text (ButtonInsert) and separators, counting each in
// buttonCount; a click then reaches ActionItemClicked with the button's index (from 0 in adding order,
// separators included), whose base passes {the bar, 13, index} up the window tree.
//
// The bar paints its background in the button-face colour and shows each button's hint (its data, a
// text of the application's table that lives for the whole run) as its tooltip. The pictures are owned
// by the bar and live until PictureListFree (also run when the window is destroyed and by the
// destructor). The native half is in toolbar_win.cpp; natively (no control) nothing is added.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/buffer.h"
#include "toolkit/window/draw.h"
#include "toolkit/window/window.h"

// Style bits of ButtonInsert.
enum enumToolButtonStyle : uint32_t {
  eToolButtonDisabled = 0x1,  // not enabled
  eToolButtonPressed = 0x2,
};

// State bits of structButton.
enum enumToolButtonState : uint32_t { eToolStateDisabled = 0x1, eToolStatePressed = 0x2 };

struct structToolbarOSData;

class CUIWinToolbar : public CUIWin {
 public:
  using structOSData = structToolbarOSData;

  // The record of a click: {the bar, 13, the button's index}.
  struct structActionItem : structAction {
    int32_t index = -1;
  };
  // A button as ButtonGet reads it.
  struct structButton {
    int32_t index = -1;          // command - 1 (-1 for a separator)
    int32_t image = -1;          // image index
    const char* text = nullptr;  // the button's own caption, null when it has none
    uintptr_t data = 0;          // the hint text
    uint32_t state = 0;          // enumToolButtonState
  };

  // Results of ButtonAdd.
  enum enumButtonAdd : int32_t {
    eAddNoList = -1,
    eAddNoPicture = -2,  // no picture could be made (or it holds no bitmap)
    eAddNotListed = -3,
    eAddNotLoaded = -5,        // the picture file (without mask) could not be loaded
    eAddMaskedNotLoaded = -6,  // the picture or its mask could not be loaded
    eAddRefused = -7,          // the control did not take the bitmap
  };

  // Kind 18, child window, no buttons, no pictures.
  explicit CUIWinToolbar(CWin* parentWin = nullptr);
  // Frees the pictures.
  ~CUIWinToolbar() override;

  void* OSDataCreate() override;
  // PictureListFree, then CUIWin::WindowDestroy.
  int32_t WindowDestroy() override;
  // Width to the right edge of the last button, height the bar's own; a wrapping bar's height reaches
  // down to its lowest row: 1; 0 without window or button.
  int32_t ContentSizeGet(structContentSize* size) override;
  // Gives a wrapping bar the width, so that the control lays its buttons out in as many rows as that
  // width needs (ContentSizeGet then tells their height). 1 laid out; 0 not wrapping, no window or a
  // width below 1.
  int32_t WidthFit(int32_t width);
  // A click: code 13 and CUIWin::ActionNotify. Null does nothing (0).
  virtual int32_t ActionItemClicked(structActionItem* record);

  // Loads a picture (with its mask: the masked pixels take the button-face colour of the bar's monitor)
  // and gives it to the control. The image index; enumButtonAdd below 0. A picture that could not be
  // loaded stays in the list, empty. The files are read and combined once per file pair and face colour
  // (kept for the process); every bar gets a copy of its own in its list.
  [[nodiscard]] int32_t ButtonAdd(const char* pictureFile, const char* maskFile);
  // Appends a button of the index (command index + 1) with the image, an optional caption, the hint
  // text as data and the style bits. 1; 0 a negative index; -1 no window or refused.
  [[nodiscard]] int32_t ButtonInsert(int32_t index, int32_t image, const char* caption, const char* hint,
                                     uint32_t style);
  // Appends a separator. 1; -1 refused or no window.
  [[nodiscard]] int32_t SeparatorAdd();
  // Shows the button of the index pressed or not. 1 done; 0 not.
  int32_t ButtonPress(int32_t index, int32_t pressed);
  int32_t ButtonEnable(int32_t index);
  int32_t ButtonDisable(int32_t index);
  // Disables the button of every index below buttonCount; the owner then enables those that apply.
  void ButtonAllDisable();
  // Reads the button at the position into out: 1; 0 a negative position, no window or failed.
  int32_t ButtonGet(int32_t position, structButton* out);
  // Deletes every picture and the list; buttonCount 0. 1.
  int32_t PictureListFree();
  // Gives the picture's bitmap to the control as one more image of the picture's size: the image
  // index; -2 a picture without bitmap; -7 refused (also without window).
  [[nodiscard]] int32_t BitmapAdd(CUIPicture* picture);
  // The button-face colour of the monitor that holds the bar (light grey without monitor table).
  CColor ButtonFaceGet();

  // The picture of the list position, or null.
  CUIPicture* PictureGet(int32_t position) const;

  int32_t buttonCount = 0;  // buttons and separators added (counted by the owner)
  int32_t wrapping = 0;     // set before WindowCreate: buttons past the bar's width go onto further rows
  // Units of CUIPicture* (each owned, deleted with the list); made on the first picture.
  std::unique_ptr<CBufferUnit> pictures;
};
