// The property table of dialogs: the skin's pen and grid styles, the captions that are never edited,
// and the drawing of caption and value cells.
#include "toolkit/tables/dialogdata.h"

namespace {

// The width of the two columns: 40 mm.
constexpr int32_t kPropertyColumnTenthsMm = 400;
// The room between a cell's edge and its text, in pixels.
constexpr int32_t kPropertyTextInset = 3;

}  // namespace

CUISkin::CUISkin() {
  linePen.red = 128;
  linePen.green = 128;
  linePen.blue = 128;
  linePen.style = ePenSolid;
  linePen.width = 1;
  penMade = linePen.PenCreate() > 0 ? 1 : 0;
}

CUIPen* CUISkin::LinePenGet() {
  if (!penMade) penMade = linePen.PenCreate() > 0 ? 1 : 0;
  return &linePen;
}

CUISkinGrid::CUISkinGrid(CUIGrid* styled) : grid(styled) {
  if (grid) grid->StyleClear(kSkinGridStylesCleared);
}

CUIDialogData::CUIDialogData(CWin* parentWin) : CUIWinTableEdit(parentWin), CUISkinGrid(this) {
  ColumnCountSet(2);
  CUIColumn::value = kPropertyColumnTenthsMm;
  CUIColumn::unit = eUnitTenthMm;
  StyleSet(eGridActive);
}

int32_t CUIDialogData::CellEditableTest(structHit* hit) {
  if (!hit || hit->column == 0) return 0;
  return CUIWinTableEdit::CellEditableTest(hit);
}

int32_t CUIDialogData::PropertyCellDraw(structCellDraw* draw, const char* text, int32_t flags) {
  if (!draw || !draw->canvas || !draw->cell) return 0;
  CCanvas* canvas = draw->canvas;
  structCellColors* cellColors = CellDataGet(askingPart, draw->row, draw->column, canvas);
  CUIFont* font = CellFontGet(canvas, kPropertyFontTenthsMm);
  if (!cellColors || !font) return 0;
  if (cellColors->background != ePaletteCount) {
    draw->cell->AreaFill(canvas, PaletteColorPtrGet(cellColors->background));
  }
  if (cellColors->text != ePaletteCount) PaletteColorGet(cellColors->text, canvas->foreground);
  const bool caption = draw->column == 0;
  const bool marked = captionsMarked != 0;
  const char* shown = text;
  CStr withColon;
  if (caption && marked && text && *text) {
    // A copy of the caption's own length, so that a long caption keeps its colon.
    if (withColon.BufferClear(TextLength(text) + 2)) {
      withColon.TextCopy(text, -1);
      CellColonAdd(&withColon, &flags);
      shown = withColon.text;
    }
  }
  if (shown && *shown) {
    CIntRect inner(draw->cell->left + kPropertyTextInset, draw->cell->top,
                   draw->cell->right - kPropertyTextInset, draw->cell->bottom);
    font->TextDraw(canvas, inner, flags, shown, -1, nullptr);
  }
  if (!caption && marked) CellFrameDraw(draw->cell, canvas, LinePenGet());
  return 1;
}
