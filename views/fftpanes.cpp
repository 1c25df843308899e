/*
 * Implements the small windows that list a spectrum's alarm, warning and mask lines. A pane owns
 * no data: its table reads the diagram's lists each time a cell is drawn, and the row count is
 * taken again whenever the pane is shown. Toggle creates the window on demand and then switches
 * between showing and hiding.
 */
#include "views/fftpanes.h"

#include <new>

#include "views/fftdiagram.h"
#include "views/fftview.h"

namespace {

constexpr int32_t kCaptionTenths = 180;  // the captions in words, where the pictures would stand
constexpr int32_t kValueTenths = 600;

}  // namespace

CUIFFTLinesTable::CUIFFTLinesTable(CUIDiagramFourierTransform* diagramIn, bool maskIn, CWin* parentWin)
    : CUIDialogData(parentWin), diagram(diagramIn), mask(maskIn) {
  captionsMarked = 0;
}

void CUIFFTLinesTable::RowsCount() {
  ColumnCountSet(2);
  // Without lists only the header rows remain: one for a mask, three for alarm, warning and band.
  RowCountSet(diagram && diagram->lines ? FftPaneRowCount(*diagram->lines, mask) : (mask ? 1 : 3));
}

int32_t CUIFFTLinesTable::WindowCreate() {
  if (!diagram || !diagram->lines) return 0;
  RowsCount();
  return CUIDialogData::WindowCreate();
}

CUIFFTLinesPane::CUIFFTLinesPane(CUIDiagramFourierTransform* diagram, bool mask) : CUIWin(nullptr) {
  StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
  table = new (std::nothrow) CUIFFTLinesTable(diagram, mask, this);
  TitleSet(mask ? "Masks" : "Alarm and warning lines");
}

int32_t CUIFFTLinesPane::WindowShow() {
  // The lists may have grown or shrunk while the pane was hidden, so the rows are counted before
  // it appears.
  if (table) {
    table->RowsCount();
    table->RectInvalidate(nullptr, 0);
  }
  shown = true;
  return CUIWin::WindowShow();
}

int32_t CUIFFTLinesPane::ChildPlace(structPlace* place) {
  if (!place || place->child != table) return 0;
  place->proposed = place->parentInner;
  return 1;
}

int32_t CUIFFTLinesPane::Toggle() {
  // First call: the window is made, shown is cleared, WindowShow sets it and 1 is returned. Second
  // call: shown is true, so the pane hides and 0 is returned.
  if (!OSWindowHas()) {
    if (WindowCreate() < 1) return -1;
    shown = false;  // made now: shown below
  }
  if (shown) {
    shown = false;
    WindowHide();
    return 0;
  }
  WindowShow();
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIFFTLinesTable::CellDraw(structCellDraw* draw) {
  if (!draw || !diagram || !diagram->lines) return 0;
  CStr* text = CellTextBufferGet();
  if (!text) return 0;
  const int32_t headers = mask ? 1 : 3;
  if (draw->column == 0) {
    static const char* const captions[3] = {"Alarm", "Warning", "Band"};
    if (draw->row < headers) {
      text->TextSet(mask ? "Mask" : captions[draw->row]);
    } else {
      // Line numbers start at 1 below the headers: row 3 of the alarm pane is 3 - 3 + 1 = 1, as is
      // row 1 of the mask pane.
      text->Format("%i", draw->row - headers + 1);
    }
    return PropertyCellDraw(draw, text->text, 0);
  }
  FftPaneRowText(*diagram->lines, diagram->PaneValuesGet(), mask, draw->row, *text);
  return PropertyCellDraw(draw, text->text, 0);
}

int32_t CUIFFTLinesTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, column == 0 ? kCaptionTenths : kValueTenths, axis.size,
                               axis.dpi);
}

// No cell can be edited in place.
int32_t CUIFFTLinesTable::CellEditableTest(structHit*) {
  return 0;
}
