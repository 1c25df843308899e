// The property table of dialogs: an editable table window (tableedit.h) that a dialog shows as its
// content, one row per property, the caption in column 0 and the value in the columns after it.
//
//   CUISkin        the line pen of a skin: grey (128, 128, 128), solid, 1 pixel; owned.
//   CUISkinGrid    a skin on a grid: it takes away the grid's frame and its row and column lines, so
//                  that the table draws as a sheet of captions and framed values.
//   CUIDialogData  the editable table window with the skin on its own grid. Derived tables of the
//                  screens fill the table protocol (cell drawing, sizes, the cell-edit operations);
//                  PropertyCellDraw draws a caption or value cell the way every property table does.
//
// Inside a dialog, while a cell editor is open, Enter takes the value back and Esc drops the edit, and
// the dialog stays open; the focus comes back to the table, so that the next Enter or Esc presses the
// dialog's default or cancel button. A dialog button that accepts ends the open edit with read-back
// itself (CellEditEnd) before it closes; closing otherwise drops the edit.
//
// Platform-free above the window layer. One thread.
#pragma once

#include <cstdint>

#include "toolkit/tables/grid.h"
#include "toolkit/tables/tableedit.h"
#include "toolkit/window/draw.h"

// The grid styles a skin takes away: the frame and the lines between rows and between columns.
constexpr uint32_t kSkinGridStylesCleared = eGridFrame | eGridRowLines | eGridColumnLines;
// The height of the property cells' font in tenths of a millimetre.
constexpr int32_t kPropertyFontTenthsMm = 37;
// Text flags of property cells: captions right-aligned, values centred, both centred vertically and
// clipped to the cell.
constexpr int32_t kPropertyCaptionFlags = eTextRight | eTextVCentre | eTextClip;
constexpr int32_t kPropertyValueFlags = eTextHCentre | eTextVCentre | eTextClip;

class CUISkin {
 public:
  // The pen grey (128, 128, 128), solid, 1 pixel wide, with its handle made at once (penMade 1 when it
  // was).
  CUISkin();
  // Deletes the pen.
  virtual ~CUISkin() = default;
  CUISkin(const CUISkin&) = delete;
  CUISkin& operator=(const CUISkin&) = delete;

  // The line pen; its handle is made now when that has not happened yet. Never null.
  CUIPen* LinePenGet();

  CUIPen linePen;       // its handle is released with it
  int32_t penMade = 0;  // 1 once the pen's handle exists
};

class CUISkinGrid : public CUISkin {
 public:
  // Takes the frame and the row and column lines away from the grid (kSkinGridStylesCleared); a null
  // grid is left alone.
  explicit CUISkinGrid(CUIGrid* styled);

  CUIGrid* grid;  // the grid the skin styles; not owned
};

class CUIDialogData : public CUIWinTableEdit, public CUISkinGrid {
 public:
  // An editable table window of two columns (caption, value) of 40 mm and rows of 5.2 mm, active (its
  // cells highlighted and editable), with the skin on its own grid; captions are marked.
  explicit CUIDialogData(CWin* parentWin = nullptr);
  // Deletes the pen, then the table window.
  ~CUIDialogData() override = default;

  // Captions (column 0) are never edited nor highlighted; every other cell as the editable table.
  int32_t CellEditableTest(structHit* hit) override;

  // Draws one property cell of the record with the text: the cell font of 3.7 mm (CellFontGet), the
  // colours of the cell data (a background other than 16 fills the cell, a text colour other than 16
  // becomes the canvas's text colour). Column 0 is a caption, drawn with the flags, with ":" behind it
  // and right-aligned when captions are marked; every other column is a value, framed on all four
  // sides with the skin's pen when captions are marked. A null or empty text draws no text. 1 drawn; 0
  // without record, canvas, cell, colours or font.
  int32_t PropertyCellDraw(structCellDraw* draw, const char* text, int32_t flags);

  int32_t captionsMarked = 1;  // 1: ":" behind captions and a frame around values
};
