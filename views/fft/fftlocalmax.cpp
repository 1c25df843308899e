/*
 * Shows the local maxima of a spectrum as a grid under a one-button toolbar, in a window of its
 * own. A toolbar click goes to the sibling table, which builds the text and hands it to the
 * clipboard. Cell contents and copied text both come from the diagram's current spectrum at the
 * time of the call, and the title follows the series at the next drawing.
 */
#include "views/fft/fftlocalmax.h"

#include <new>

#include "domain/series/measseries.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftrules.h"

namespace {

constexpr int32_t kNumberColumnTenths = 100;
constexpr int32_t kValueColumnTenths = 400;
constexpr int32_t kHeaderRowTenths = 140;
constexpr int32_t kRowTenths = 70;

}  // namespace

CUILocalMaximumTable::CUILocalMaximumTable(CUIDiagramFourierTransform* diagramIn, CWin* parentWin)
    : CUIDialogData(parentWin), diagram(diagramIn) {
  captionsMarked = 0;
}

int32_t CUILocalMaximumTable::WindowCreate() {
  CRVXMeaFourierTransform* mea = diagram ? diagram->MeaCurrentGet() : nullptr;
  if (!mea) return 0;
  // The grid gets its size before the base creation, which therefore comes last; without a
  // spectrum nothing is created.
  ColumnCountSet(LocalMaximaColumnsGet(mea));
  RowCountSet(kLocalMaximaRows);
  return CUIDialogData::WindowCreate();
}

int32_t CUILocalMaximumTable::CellDraw(structCellDraw* draw) {
  if (!draw || !diagram) return 0;
  CStr* text = CellTextBufferGet();
  if (!text) return 0;
  LocalMaximaCellText(diagram->MeaCurrentGet(), draw->row, draw->column, *text);
  return PropertyCellDraw(draw, text->text, 0);
}

int32_t CUILocalMaximumTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, column == 0 ? kNumberColumnTenths : kValueColumnTenths,
                               axis.size, axis.dpi);
}

int32_t CUILocalMaximumTable::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, row == 0 ? kHeaderRowTenths : kRowTenths, axis.size,
                               axis.dpi);
}

int32_t CUILocalMaximumTable::CellEditableTest(structHit*) {
  return 0;
}

int32_t CUILocalMaximumTable::CopyToClipboard() {
  CStr text;
  // A result below 1 means there is no text to copy, and the clipboard is left as it was.
  if (!diagram || LocalMaximaCopyText(diagram->MeaCurrentGet(), text) < 1) return 0;
  return TextToClipboard(text.text);
}

CUILocalMaximumMenu::CUILocalMaximumMenu(CUILocalMaximumTable* tableIn, CWin* parentWin)
    : CUIWinToolbar(parentWin), table(tableIn) {}

int32_t CUILocalMaximumMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() <= 0) return 0;
  const int32_t image = ButtonAdd("Resources\\16x15-16\\Copy.bmp", "Resources\\16x15-16\\Mask\\Copy.bmp");
  // The count goes up only for a button that went in; the bar stands without it, and the result is
  // 1 either way.
  if (ButtonInsert(0, image, nullptr, AppText(eTextTableCopyHint), 0) > 0) ++buttonCount;
  return 1;
}

int32_t CUILocalMaximumMenu::ActionItemClicked(structActionItem* record) {
  if (!record || record->index != 0 || !table) return 0;
  lastCopy = table->CopyToClipboard();
  return lastCopy > 0 ? 1 : 0;
}

CUILocalMaximum::CUILocalMaximum(CUIDiagramFourierTransform* diagramIn)
    : CUIWin(nullptr), diagram(diagramIn) {
  StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
  table = new (std::nothrow) CUILocalMaximumTable(diagram, this);
  // The toolbar takes the table's pointer, so the table has to be made first. Either may be null
  // when memory runs out, which the methods below allow for.
  menu = new (std::nothrow) CUILocalMaximumMenu(table, this);
  TitleUpdate();
}

void CUILocalMaximum::TitleUpdate() {
  CMeasurements* s = diagram ? diagram->series : nullptr;
  const int32_t current = s ? s->CurrentIndexGet() : -1;
  CStr text(64);
  // The title counts from 1: index 0 shows 1 and index 4 shows 5, while 0 stands for no current
  // measurement.
  text.Format("%s:%i", AppText(eTextMaximum), current < 0 ? 0 : current + 1);
  TitleSet(text.text);
}

int32_t CUILocalMaximum::ChildPlace(structPlace* place) {
  if (!place || !place->child) return 0;
  structContentSize size;
  const int32_t barHeight = menu && menu->ContentSizeGet(&size) > 0 ? size.height : 0;
  place->proposed = place->parentInner;
  if (place->child == menu) {
    // Edges are inclusive: a bar 24 high at top 0 takes 0 to 23, and the table starts at 24.
    // Without a bar the height is 0 and the table fills the inner area.
    place->proposed.bottom = place->proposed.top + barHeight - 1;
    return 1;
  }
  if (place->child == table) {
    place->proposed.top += barHeight;
    return 1;
  }
  return 0;
}

int32_t CUILocalMaximum::ContentSizeGet(structContentSize* size) {
  if (!size || !table || table->ContentSizeGet(size) < 1) return 0;
  structContentSize bar;
  if (menu && menu->ContentSizeGet(&bar) > 0) size->height += bar.height;
  return 1;
}

int32_t CUILocalMaximum::WindowDraw(CCanvas*) {
  // A redraw of the window is passed on to the table, so that cells and title change together.
  if (table) table->RectInvalidate(nullptr, 0);
  TitleUpdate();
  return 1;
}
