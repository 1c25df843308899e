// The property table over a table of rows: drawing, sizes, colours, editors and commits answered once.
#include "toolkit/tables/propertytable.h"

#include <new>

#include "toolkit/controls/uiapplication.h"
#include "toolkit/window/units.h"

namespace {

// The size of the text read back from an edit field (it grows for a longer one).
constexpr int32_t kTypedTextSize = 128;

// Create, fill and read all ask this one test whether a row is edited in the edit field, so a
// further field-edited kind has to be admitted here for the three to agree.
bool FieldKind(int32_t editor) {
  return editor == eRowText || editor == eRowNumber;
}

}  // namespace

// --- The choice list ---

CUIRowChoiceList::CUIRowChoiceList(CWin* parentWin, const CRowChoices* rowChoices)
    : CUIWinListBox(parentWin), choices(rowChoices) {
  // The height comes from WindowCreate, which multiplies the cell height by visibleRows.
  StateClear(eStateAutoHeight);
}

int32_t CUIRowChoiceList::WindowCreate() {
  const int32_t h = Height();
  const int32_t rows = choices ? choices->visibleRows : kRowChoicesRowsDefault;
  // On entry the rectangle is one cell high. Edges are inclusive, hence the - 1: top 100, h 20 and
  // 6 rows give bottom 219, which is 120 pixels. An empty rectangle stays as it is.
  if (h > 0) bottom = top + h * rows - 1;
  const int32_t r = CUIWinListBox::WindowCreate();
  if (r < 1) return r;
  ItemDelete(-1);
  // Reset before the early return, so that ChoiceGet answers -1 for a list without choices.
  selected = -1;
  if (!choices) return r;
  // After an item the list refused, a selection by index would read a neighbour's code: the fill stops
  // there, and a choice beyond it is not selected.
  int32_t filled = 0;
  while (filled < choices->count &&
         !ItemRefused(ItemAdd(choices->TextGet(filled), static_cast<uint32_t>(choices->codes[filled]))))
    ++filled;
  // With 3 items filled, a chosen index of 4 becomes -1. A negative index passes this line
  // unchanged and is stopped by the next test.
  selected = choices->selected < filled ? choices->selected : -1;
  if (selected >= 0) SelectionApply();
  return r;
}

// Codes travel as uint32_t item data and are cast back here. A code of -1 would read the same as
// no selection.
int32_t CUIRowChoiceList::ChoiceGet() {
  uint32_t code = 0;
  return selected >= 0 && ItemDataGet(selected, &code) == 1 ? static_cast<int32_t>(code) : -1;
}

// --- The table ---

CUIPropertyTable::CUIPropertyTable(CWin* parentWin) : CUIDialogData(parentWin), rows(this) {
  // From here on the grid's row count follows the table of rows through RowAdd and RowsClear; a
  // row added to the member directly would leave the count behind.
  RowCountSet(0);
  ColumnCountSet(2);
}

int32_t CUIPropertyTable::RowAdd(const structPropertyRow& row) {
  const int32_t r = rows.RowAdd(row);
  // Taken from the table instead of counted up, so a row that was not added leaves the count
  // right.
  RowCountSet(rows.RowCount());
  return r;
}

void CUIPropertyTable::RowsClear() {
  rows.RowsClear();
  RowCountSet(0);
}

int32_t CUIPropertyTable::CellDraw(structCellDraw* draw) {
  if (!draw || draw->row < 0 || draw->row >= rows.RowCount()) return 0;
  CStr text;
  if (draw->column == 0) return PropertyCellDraw(draw, rows.CaptionGet(draw->row, text), captionFlags);
  const uint32_t state = rows.StateGet(draw->row);
  const uint32_t pictured = state & (eRowPictureOn | eRowPictureOff);
  const int32_t r =
      PropertyCellDraw(draw, rows.ValueRead(draw->row, text), pictured ? kPropertyCaptionFlags : valueFlags);
  // The picture goes on after the cell, so the cell's drawing cannot cover it. With both picture
  // states set, the "on" picture wins.
  if (pictured && draw->cell && draw->canvas) {
    CUIPictureMask& picture = state & eRowPictureOn ? pictureOn : pictureOff;
    if (picture.PictureHas()) {
      // Centres between inclusive edges: top 100, bottom 119 and height 16 give y = 102, with two
      // pixels free above and below.
      const int32_t y = (draw->cell->top + draw->cell->bottom + 1 - picture.height) / 2;
      picture.PictureDraw(draw->canvas, draw->cell->left + kPropertyPictureInset, y);
    }
  }
  return r;
}

// A hidden row keeps its index and merely loses its height, so grid rows and table rows stay
// numbered alike.
int32_t CUIPropertyTable::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  if (row >= 0 && row < rows.RowCount() && (rows.StateGet(row) & eRowHidden)) return 0;
  return CUIDialogData::RowSizeGet(row, u, axis);
}

int32_t CUIPropertyTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  const int32_t tenths = column == 0 ? captionTenthsMm : valueTenthsMm;
  // The default 400 tenths of a millimetre at 96 dpi come to 151 pixels (400 x 96 / 254).
  return CUIUnit::ValueConvert(u, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

int32_t CUIPropertyTable::CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                                        CCanvas* canvas) {
  // The base fills the colours first and the row's own then replace them; ePaletteCount means "no
  // colour given" and keeps the base's. The mark is applied last, so it beats the row's caption
  // background.
  const int32_t r = CUIDialogData::CellColorsGet(part, row, column, colors, canvas);
  const structPropertyRow* shown = rows.RowGet(row);
  if (!colors || part != eTablePartBody || !shown) return r;
  const uint32_t state = rows.StateGet(row);
  if (column == 0) {
    if (shown->captionText != ePaletteCount) colors->text = shown->captionText;
    if (shown->captionBackground != ePaletteCount) colors->background = shown->captionBackground;
    if ((state & eRowMarked) && markBackground != ePaletteCount) colors->background = markBackground;
  } else if (column == 1 && (state & eRowGreyed)) {
    colors->text = ePaletteGrey;
  }
  return r;
}

int32_t CUIPropertyTable::CellEditableTest(structHit* hit) {
  if (!hit || hit->column != 1 || !rows.RowEditable(hit->row)) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

int32_t CUIPropertyTable::ActionCellClicked(int32_t event, structHit* hit) {
  const structPropertyRow* row = hit ? rows.RowGet(hit->row) : nullptr;
  const bool onRow = row && (hit->column == 1 || (hit->column == 0 && (row->flags & eRowCaptionClicks)));
  // A row that takes the click ends here: the base does not see the event even when the commit is
  // refused. The null reason keeps such a refusal silent.
  if (onRow && rows.RowClicks(hit->row, event)) {
    structRowValue click;
    click.event = event;
    return rows.Commit(hit->row, click, nullptr) == eRowCommitted ? 1 : 0;
  }
  return CUIDialogData::ActionCellClicked(event, hit);
}

int32_t CUIPropertyTable::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != 1 || !rows.RowEditable(request->row)) return 0;
  const int32_t editor = rows.EditorGet(request->row);
  if (FieldKind(editor)) {
    CUIWinEdit* field = new (std::nothrow) CUIWinEdit(this);
    if (!field) return 0;
    // Setting one pointer and clearing the other lets fill and read recognise the editor's type by
    // comparing addresses.
    fieldEdit = field;
    choiceList = nullptr;
    request->editor = field;
    return 1;
  }
  if (editor != eRowChoice) return 0;
  // Filled into a member because the list keeps a pointer to it and reads it only in its
  // WindowCreate, after this call has returned.
  rows.ChoicesGet(request->row, choices);
  CUIRowChoiceList* list = new (std::nothrow) CUIRowChoiceList(this, &choices);
  if (!list) return 0;
  choiceList = list;
  fieldEdit = nullptr;
  request->editor = list;
  return 1;
}

int32_t CUIPropertyTable::CellEditorFill(structEditor* request) {
  if (!request || !request->editor || request->row < 0 || request->row >= rows.RowCount()) return 0;
  if (request->editor == choiceList) return 1;
  if (request->editor != fieldEdit || !FieldKind(rows.EditorGet(request->row))) return 0;
  // A limit of 0 or less leaves the field's own limit in place.
  const int32_t limit = rows.LimitGet(request->row);
  if (limit > 0) {
    fieldEdit->limit = limit;
    fieldEdit->TextLimitSet();
  }
  CStr text;
  return fieldEdit->TextWrite(rows.EditTextGet(request->row, text));
}

int32_t CUIPropertyTable::CellEditorRead(structEditor* request) {
  if (!request || !request->editor || request->row < 0 || request->row >= rows.RowCount()) return 0;
  structRowValue value;
  CStr typed(kTypedTextSize);
  const int32_t editor = rows.EditorGet(request->row);
  // The row's kind and the editor's identity must both match; otherwise nothing is committed. With
  // no item selected, -1 goes to Commit as the choice.
  if (editor == eRowChoice && request->editor == choiceList) {
    value.choice = choiceList->ChoiceGet();
  } else if (FieldKind(editor) && request->editor == fieldEdit) {
    fieldEdit->TextFromControl(&typed);
    value.typed = typed.text ? typed.text : "";
  } else {
    return 0;
  }
  CStr reason;
  const int32_t r = rows.Commit(request->row, value, &reason);
  // A refusal with a blank reason, or without an application object, still returns 0 but shows
  // nothing.
  if (r == eRowRefused && !reason.TextIsBlank() && g_pUIApplication)
    g_pUIApplication->InformationShowTrimmed(nullptr, reason.text, eOpenContent);
  return r == eRowCommitted ? 1 : 0;
}
