// The property table over a table of rows (rowtable.h): the dialogs' property table (dialogdata.h)
// whose cell operations are answered once for every table of that shape. Column 0 shows the rows'
// captions, column 1 their values; the rows' states hide rows, lock them and grey their values; a text
// or number row is edited in an edit field, a choice row in a list of its choices (CUIRowChoiceList), a
// check or dialog row commits on a click. A refused commit's reason is said in the application's
// information dialog.
//
// Ownership: the table owns its rows and the editors it makes (as every editable table, tableedit.h);
// the rows' context is the table itself unless a derived table sets another. Platform-free above the
// window layer. One thread.
#pragma once

#include <cstdint>

#include "toolkit/controls/controls.h"
#include "toolkit/tables/dialogdata.h"
#include "toolkit/tables/rowtable.h"
#include "toolkit/window/draw.h"

// The widths of the caption and the value column unless the table says otherwise: 40 mm each.
constexpr int32_t kPropertyColumnTenthsMmDefault = 400;
// The room between a value cell's left edge and its picture, in pixels.
constexpr int32_t kPropertyPictureInset = 3;

// The choice list of a choice row: the row's items (item data the code), as high as visibleRows cells,
// the chosen item selected when there is one.
class CUIRowChoiceList : public CUIWinListBox {
 public:
  // The choices are the table's; not owned.
  CUIRowChoiceList(CWin* parentWin, const CRowChoices* rowChoices);
  // Grows to visibleRows cell heights, creates the list, fills the items and selects the chosen one.
  // The creation's result.
  int32_t WindowCreate() override;
  // The selected item's code; -1 when nothing is selected.
  int32_t ChoiceGet();

  const CRowChoices* choices;
};

class CUIPropertyTable : public CUIDialogData {
 public:
  // Two columns of 40 mm and no rows; the rows' context is the table.
  explicit CUIPropertyTable(CWin* parentWin = nullptr);

  // Adds a row to the table of rows and sets the row count to its rows. The row's index; -1 not added.
  int32_t RowAdd(const structPropertyRow& row);
  // Removes every row (the row count 0).
  void RowsClear();

  // --- Cell operations, answered over the rows ---
  // Column 0 the caption (captionFlags), column 1 the value (valueFlags; a row with a picture
  // right-aligned, its picture at the left). 0 outside the rows.
  int32_t CellDraw(structCellDraw* draw) override;
  // A hidden row has no height; the others as the property table's.
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  // captionTenthsMm and valueTenthsMm in the unit asked for.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // The property table's colours; in the body a caption takes its row's colours (on markBackground when
  // the row is marked) and a greyed value grey text.
  int32_t CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                        CCanvas* canvas) override;
  // Column 1 of an editable row (RowEditable), when the property table agrees.
  int32_t CellEditableTest(structHit* hit) override;
  // A click on the value (or, with eRowCaptionClicks, the caption) that commits a check or dialog row
  // (RowClicks) commits it: 1 committed, 0 otherwise; every other click as the editable table.
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  // An edit field for a text or number row, the choice list for a choice row; nothing for the others.
  // 1 when an editor came.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  // An edit field gets the row's limit and its edit text; a choice list is filled at its creation (1).
  // 0 without an editor or outside the rows.
  int32_t CellEditorFill(structEditor* request) override;
  // Commits the edited value (the typed text, the chosen code); a refusal with a reason is said. 1
  // committed; 0 otherwise.
  int32_t CellEditorRead(structEditor* request) override;

  CRowTable rows;
  CRowChoices choices;                     // of the open choice list
  CUIWinEdit* fieldEdit = nullptr;         // the open edit field, owned by the table; null while none
  CUIRowChoiceList* choiceList = nullptr;  // the open choice list, owned by the table; null while none
  int32_t captionTenthsMm = kPropertyColumnTenthsMmDefault;
  int32_t valueTenthsMm = kPropertyColumnTenthsMmDefault;
  int32_t captionFlags = kPropertyCaptionFlags;
  int32_t valueFlags = kPropertyValueFlags;
  int32_t markBackground = ePaletteCount;  // a marked row's caption background
  CUIPictureMask pictureOn;                // the picture of a row in eRowPictureOn
  CUIPictureMask pictureOff;               // the picture of a row in eRowPictureOff
};

// The derived table a row function's context stands for, when the context is the table itself (the
// default): the context is read back as the property table it was given as, then cast down.
template <class TTable>
TTable* PropertyTableOf(void* context) {
  return static_cast<TTable*>(static_cast<CUIPropertyTable*>(context));
}
