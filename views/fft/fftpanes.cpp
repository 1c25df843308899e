/*
 * Lets the user edit the alarm and warning lines or the masks of a spectrum diagram in a
 * two-column grid, which sits in a window that a command shows and hides. The top rows hold
 * settings, three for alarm and warning lines and one for masks, and the rows below hold one line
 * each. The grid keeps no copy of the data: drawing reads the diagram's lists and settings, and
 * edits go straight back into them. An edit runs through CellEditorCreate, CellEditorFill and
 * CellEditorRead, while a click on a line's state picture switches the line without an editor.
 */
#include "views/fft/fftpanes.h"

#include <new>

#include "domain/kinds/fftlines.h"
#include "foundation/base/level.h"
#include "foundation/base/str.h"
#include "foundation/base/text.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftview.h"

namespace {

constexpr int32_t kCaptionTenths = 77;  // the header pictures and the lines' numbers
constexpr int32_t kValueTenths = 600;
constexpr int32_t kPictureInset = 3;      // pixels left of a line's picture, and between it and the text
constexpr int32_t kPictureFallback = 16;  // the picture's place when it could not be loaded

}  // namespace

CUIFFTLinesTable::CUIFFTLinesTable(CUIDiagramFourierTransform* diagramIn, bool maskIn, CWin* parentWin)
    : CUIDialogData(parentWin), diagram(diagramIn), mask(maskIn) {
  captionsMarked = 0;
  // The rows from the top left of the pane: the lines added below the header rows, however many.
  StyleClear(eGridAlignMask);
  StyleSet(eGridAlignLeft | eGridAlignTop);
}

// Without lists only the header rows are counted. The pane calls this again whenever it is shown,
// because lines may have been added since the grid was made.
void CUIFFTLinesTable::RowsCount() {
  ColumnCountSet(2);
  RowCountSet(diagram && diagram->lines ? FftPaneRowCount(*diagram->lines, mask) : (mask ? 1 : 3));
}

int32_t CUIFFTLinesTable::WindowCreate() {
  if (!diagram || !diagram->lines) return 0;
  RowsCount();
  // A mark whose picture does not load is left out of its cell; the next creation tries again.
  if (!pictureOk.PictureHas())
    (void)pictureOk.PictureLoad("Resources\\16x15-16\\OK.bmp", "Resources\\16x15-16\\Mask\\OK.bmp");
  if (!pictureCancel.PictureHas())
    (void)pictureCancel.PictureLoad("Resources\\16x15-16\\Cancel.bmp",
                                    "Resources\\16x15-16\\Mask\\Cancel.bmp");
  // The first index is 0 for alarm and warning lines and 1 for masks. HeadersGet bounds the loop
  // below, and the null entries only fill the mask row.
  static const char* const kHeaders[2][3] = {
      {"DiagramAlarmLine", "DiagramWarningLine", "DiagramAlarmWarningLine"},
      {"DiagramValueMask", nullptr, nullptr}};
  for (int32_t row = 0; row < HeadersGet(); ++row) {
    const char* name = kHeaders[mask ? 1 : 0][row];
    // A picture that is already there is not loaded again when the window is created anew.
    if (!name || headerPictures[row].PictureHas()) continue;
    CStr picture(64), pictureMask(64);
    picture.Format("Resources\\16x15-16\\%s.bmp", name);
    pictureMask.Format("Resources\\16x15-16\\Mask\\%s.bmp", name);
    (void)headerPictures[row].PictureLoad(picture.text, pictureMask.text);  // as the marks: left out
  }
  return CUIDialogData::WindowCreate();
}

// Gives the place of a line's state picture for both the drawing and the click test, so the two
// cannot drift apart. The size is that of the OK picture, whichever picture is drawn. In a cell
// from 100 to 129 a picture 15 high gets the top (100 + 129 + 1 - 15) / 2 = 107 and the bottom
// 121.
CIntRect CUIFFTLinesTable::PictureRectGet(const CIntRect& cell) {
  const int32_t width = pictureOk.PictureHas() ? pictureOk.width : kPictureFallback;
  const int32_t height = pictureOk.PictureHas() ? pictureOk.height : kPictureFallback;
  const int32_t top = (cell.top + cell.bottom + 1 - height) / 2;
  return CIntRect(cell.left + kPictureInset, top, cell.left + kPictureInset + width - 1, top + height - 1);
}

// Flips the active flag of line i, counted from 0 without the header rows, in the list this table
// shows. The result is the new state, 1 or 0, or -1 when there is no such line. The two line types
// are unlike, so a pointer to their flags byte lets the code below serve both.
int32_t CUIFFTLinesTable::LineSwitch(int32_t i) {
  if (!diagram || !diagram->lines) return -1;
  uint8_t* flags = nullptr;
  if (mask) {
    CFFTMaskLine* line = diagram->lines->mask ? diagram->lines->mask->LineGet(i) : nullptr;
    if (line) flags = &line->flags;
  } else {
    CFFTAlarmWarningLine* line = diagram->lines->alarm ? diagram->lines->alarm->LineGet(i) : nullptr;
    if (line) flags = &line->flags;
  }
  if (!flags) return -1;
  *flags ^= kFFTLineActive;
  // For masks the lists are lent to the current spectrum again before the scale is calculated and
  // the diagram redrawn.
  if (mask) diagram->lines->Lend(diagram->MeaCurrentGet());
  diagram->ScaleNaturalCalc(0);
  diagram->RectInvalidate(nullptr, 0);
  RectInvalidate(nullptr, 0);
  return (*flags & kFFTLineActive) ? 1 : 0;
}

int32_t CUIFFTLinesTable::ActionCellClicked(int32_t event, structHit* hit) {
  const int32_t line = hit ? hit->row - HeadersGet() : -1;
  if (event == eMouseLeftUp && hit && hit->column == 1 && line >= 0 && hit->cell && g_pMouseEventCurrent) {
    const CIntRect picture = PictureRectGet(*hit->cell);
    const int32_t x = g_pMouseEventCurrent->x, y = g_pMouseEventCurrent->y;
    // The area that takes the click is larger than the picture: it spans the cell's full height
    // and goes on for kPictureInset pixels to the right. A click inside it ends here and does not
    // reach the base class.
    if (x >= picture.left && x <= picture.right + kPictureInset && y >= hit->cell->top &&
        y <= hit->cell->bottom)
      return LineSwitch(line) >= 0 ? 1 : 0;
  }
  return CUIDialogData::ActionCellClicked(event, hit);
}

CUIFFTPaneWindow::CUIFFTPaneWindow(const char* title) : CUIWin(nullptr) {
  StateSet(eStateCaption | eStateSystemMenu | eStateFrame | eStateSizingFrame);
  TitleSet(title);
}

int32_t CUIFFTPaneWindow::WindowShow() {
  // The mark is set here rather than in Toggle, so that a window shown by another caller is also
  // hidden by the next Toggle.
  shown = true;
  return CUIWin::WindowShow();
}

int32_t CUIFFTPaneWindow::ChildPlace(structPlace* place) {
  if (!place || !content || place->child != content) return 0;
  place->proposed = place->parentInner;
  return 1;
}

// Shows a hidden window and hides a shown one, creating it at first use. The result is 1 for
// shown, 0 for hidden and -1 when the window could not be made or has no content.
int32_t CUIFFTPaneWindow::Toggle() {
  if (!OSWindowHas()) {
    if (!content || WindowCreate() < 1) return -1;
    // A mark left over from an earlier window would send the new one into the hide branch.
    shown = false;  // made now: shown below
  }
  if (shown) {
    shown = false;
    WindowHide();
    return 0;
  }
  WindowShow();
  RectInvalidate(nullptr, 0);
  content->RectInvalidate(nullptr, 0);
  return 1;
}

CUIFFTLinesPane::CUIFFTLinesPane(CUIDiagramFourierTransform* diagram, bool mask)
    : CUIFFTPaneWindow(mask ? "Masks" : "Alarm and warning lines") {
  table = new (std::nothrow) CUIFFTLinesTable(diagram, mask, this);
  // The base class places and redraws its child through content alone; table is the same object
  // under its own type, needed for RowsCount.
  content = table;
}

// Toggle reaches this override through the virtual call, so the rows are counted before the window
// appears.
int32_t CUIFFTLinesPane::WindowShow() {
  if (table) {
    table->RowsCount();
    table->RectInvalidate(nullptr, 0);
  }
  return CUIFFTPaneWindow::WindowShow();
}

// Draws column 0 as a header picture, a caption or a line number, and column 1 as a setting's
// value or a line's picture and text. The lists are looked up at each call, so an edit needs only
// a redraw to be seen.
int32_t CUIFFTLinesTable::CellDraw(structCellDraw* draw) {
  if (!draw || !diagram || !diagram->lines) return 0;
  CStr* text = CellTextBufferGet();
  if (!text) return 0;
  const int32_t headers = mask ? 1 : 3;
  if (draw->column == 0) {
    // A header row: its picture in the middle of the cell; a line row: the line's number.
    if (draw->row < headers && draw->row >= 0 && draw->cell && draw->canvas &&
        headerPictures[draw->row].PictureHas()) {
      // The empty text draws the cell itself first; the picture then goes on top of it.
      const int32_t r = PropertyCellDraw(draw, "", 0);
      const CUIPictureMask& picture = headerPictures[draw->row];
      const CIntRect& cell = *draw->cell;
      headerPictures[draw->row].PictureDraw(draw->canvas, (cell.left + cell.right + 1 - picture.width) / 2,
                                            (cell.top + cell.bottom + 1 - picture.height) / 2);
      return r;
    }
    static const char* const captions[3] = {"Alarm", "Warning", "Band"};
    if (draw->row < headers) {
      // Without its picture the row says what it holds.
      text->TextSet(mask ? "Mask" : captions[draw->row]);
    } else {
      // Lines are numbered from 1: with three header rows, row 3 shows 1.
      text->Format("%i", draw->row - headers + 1);
    }
    return PropertyCellDraw(draw, text->text, 0);
  }
  // The whole row number is passed, header rows included, so this one call supplies the text for
  // both kinds of row.
  FftPaneRowText(*diagram->lines, diagram->PaneValuesGet(), mask, draw->row, *text);
  const int32_t line = draw->row - headers;
  if (line < 0 || !draw->cell || !draw->canvas) return PropertyCellDraw(draw, text->text, 0);
  // A line row: its state picture at the left, the text after it.
  const CFFTAlarmWarningLine* alarmLine =
      !mask && diagram->lines->alarm ? diagram->lines->alarm->LineGet(line) : nullptr;
  const CFFTMaskLine* maskLine = mask && diagram->lines->mask ? diagram->lines->mask->LineGet(line) : nullptr;
  // A row without a line in the list gets 0 and so the picture for an inactive line.
  const uint8_t flags = alarmLine ? alarmLine->flags : maskLine ? maskLine->flags : 0;
  // The cell is drawn twice: empty over its full width, then with the text in the part right of
  // the picture. Drawing the text over the full width would run into the picture.
  PropertyCellDraw(draw, "", 0);
  const CIntRect picture = PictureRectGet(*draw->cell);
  CUIPictureMask& shown = (flags & kFFTLineActive) ? pictureOk : pictureCancel;
  if (shown.PictureHas()) shown.PictureDraw(draw->canvas, picture.left, picture.top);
  const int32_t left = draw->cell->left;
  // The rectangle belongs to the caller, so its left edge is moved only for this one call and put
  // back afterwards.
  draw->cell->left = picture.right + 1;
  const int32_t r = PropertyCellDraw(draw, text->text, 0);
  draw->cell->left = left;
  return r;
}

int32_t CUIFFTLinesTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  // The widths are tenths of a millimetre: 77 gives 7.7 mm for the numbers and 600 gives 60 mm for
  // the values.
  return CUIUnit::ValueConvert(u, eUnitTenthMm, column == 0 ? kCaptionTenths : kValueTenths, axis.size,
                               axis.dpi);
}

int32_t CUIFFTLinesTable::CellEditableTest(structHit* hit) {
  // Column 0 holds only pictures, captions and numbers and is not edited; for column 1 the base
  // class decides.
  if (!hit || hit->column != 1 || !diagram || !diagram->lines) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

namespace {

// The setting a header row edits: its value as in effect, the value before, the default, the default
// flag.
struct structHeaderRow {
  structFftSettingEdit edit;
  bool percent = false;  // a width: a trailing '%' makes it a percentage
};

// Collects what an edit of a header row needs. The value and its default flag come from
// PaneValuesGet, so they are those in effect, while the previous value and the default are taken
// from where they are stored. The callers must have tested the diagram and its lists, and in the
// alarm table a row other than 0 or 1 is taken as the band width.
structHeaderRow HeaderRowGet(CUIDiagramFourierTransform* d, bool mask, int32_t row) {
  structHeaderRow h;
  const structFftPaneValues v = d->PaneValuesGet();
  if (mask) {
    // The braces fill the fields by position: value, previous value, fallback, default flag.
    h.edit = {v.maskWidth, d->lines->maskSettings.previous, d->defaults.maskWidth, v.maskDefault};
    h.percent = true;
  } else if (row == 0) {
    h.edit = {v.alarmFactor, d->previousAlarmFactor, d->defaults.alarmFactor, v.alarmDefault};
  } else if (row == 1) {
    h.edit = {v.warningFactor, d->previousWarningFactor, d->defaults.warningFactor, v.warningDefault};
  } else {
    h.edit = {v.bandWidth, d->previousBandWidth, d->defaults.bandWidth, v.bandDefault};
    h.percent = true;
  }
  return h;
}

// Writes a committed edit back, the counterpart of HeaderRowGet; the fallback is not stored. The
// mask width goes to the lists' mask settings and the other three to the diagram.
void HeaderRowPut(CUIDiagramFourierTransform* d, bool mask, int32_t row, const structFftSettingEdit& e) {
  if (mask) {
    structMaskSettings& m = d->lines->maskSettings;
    m.width = e.value;
    m.previous = e.previous;
    m.flags = static_cast<uint8_t>(e.isDefault ? m.flags | kMaskWidthDefault : m.flags & ~kMaskWidthDefault);
    return;
  }
  // One entry per header row names the places to write: row 1, for example, sets the warning
  // factor, its previous value and its default flag. The index is not tested, so row must be 0 to
  // 2.
  struct {
    double* value;
    double* previous;
    uint32_t flag;
  } const rows[3] = {
      {&d->settings.alarmFactor, &d->previousAlarmFactor, kFftAlarmFactorDefault},
      {&d->settings.warningFactor, &d->previousWarningFactor, kFftWarningFactorDefault},
      {&d->settings.bandWidth, &d->previousBandWidth, kFftBandWidthDefault},
  };
  *rows[row].value = e.value;
  *rows[row].previous = e.previous;
  if (e.isDefault) {
    d->settings.flags |= rows[row].flag;
  } else {
    d->settings.flags &= ~rows[row].flag;
  }
}

// A factor with 2 decimals, a width as the line editors write it.
const char* HeaderValueText(CStr& out, const structHeaderRow& h, double value, int32_t decimals) {
  // The result points into out and holds only until out is filled again. A factor of 1.5 becomes
  // 1.50.
  if (h.percent) return LevelTextFormat(out, decimals, value);
  out.TextSet("");
  out.FormatAppendGrow(32, "%.2f", value);
  return out.text;
}

// The list's default item: the default value, " - " and the default text.
const char* DefaultItemText(CStr& out, const structHeaderRow& h, const structFftPaneValues& v) {
  // CellEditorRead builds this text again to recognise the chosen item, so the list and the
  // comparison must both go through this function. A default factor of 2 gives 2.00, the separator
  // and the default text.
  HeaderValueText(out, h, h.edit.fallback, v.xDecimals);
  out.FormatAppendGrow(32, " - %s", v.defaultText);
  return out.text;
}

}  // namespace

int32_t CUIFFTLinesTable::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != 1 || !diagram || !diagram->lines) return 0;
  // At most one of the three pointers is set afterwards. CellEditorFill and CellEditorRead compare
  // them with the request's editor to tell which kind is open, so none may remain from an earlier
  // edit.
  headerEdit = nullptr;
  alarmEdit = nullptr;
  maskEdit = nullptr;
  const int32_t line = request->row - HeadersGet();
  if (line < 0) {
    headerEdit = new (std::nothrow) CUIWinComboBox(this);
    request->editor = headerEdit;
    // The combo box's box takes three cell heights more: its list drops there below the cell.
    request->cell.bottom += 3 * request->cell.Height();
  } else if (mask) {
    CFFTMaskLine* l = diagram->lines->mask ? diagram->lines->mask->LineGet(line) : nullptr;
    // Without a line in the list no editor is made; the request then carries null and the result
    // is 0.
    if (l) maskEdit = new (std::nothrow) CUIFFTMaskLineEdit(l, this);
    request->editor = maskEdit;
  } else {
    CFFTAlarmWarningLine* l = diagram->lines->alarm ? diagram->lines->alarm->LineGet(line) : nullptr;
    if (l) alarmEdit = new (std::nothrow) CUIFFTAWLineEdit(l, this);
    request->editor = alarmEdit;
  }
  return request->editor ? 1 : 0;
}

int32_t CUIFFTLinesTable::CellEditorFill(structEditor* request) {
  if (!request || !diagram || !diagram->lines) return 0;
  const structFftPaneValues v = diagram->PaneValuesGet();
  if (headerEdit && request->editor == headerEdit) {
    const structHeaderRow h = HeaderRowGet(diagram, mask, request->row);
    CStr text;
    // Suggestions beside the field's text: one the list cannot take is left out.
    (void)headerEdit->ItemAdd(HeaderValueText(text, h, h.edit.previous, v.xDecimals));
    (void)headerEdit->ItemAdd(DefaultItemText(text, h, v));
    // The field gets the value in effect after the two suggestions, the previous value and the
    // default, were offered.
    return headerEdit->TextSet(HeaderValueText(text, h, h.edit.value, v.xDecimals));
  }
  // Levels belong to the y axis and take its decimals; the widths above take those of the x axis.
  if (alarmEdit && request->editor == alarmEdit) return alarmEdit->Fill(v.yDecimals);
  if (maskEdit && request->editor == maskEdit) return maskEdit->Fill();
  return 0;
}

// Takes over what was typed. The result says only that one of this table's editors was read;
// whether the input changed anything is in lastRead, where 1 stands for a change.
int32_t CUIFFTLinesTable::CellEditorRead(structEditor* request) {
  if (!request || !diagram || !diagram->lines) return 0;
  lastRead = 0;
  if (headerEdit && request->editor == headerEdit) {
    // The row is fetched anew and the commit works on this copy, so input that is not accepted
    // leaves the stored setting alone.
    structHeaderRow h = HeaderRowGet(diagram, mask, request->row);
    CStr typed;
    headerEdit->TextGet(&typed);
    // The default item, chosen from the list (which puts its text into the field) or typed.
    CStr defaultItem;
    DefaultItemText(defaultItem, h, diagram->PaneValuesGet());
    // TextCompare gives 1 for equal texts here.
    const bool chosen = typed.text && TextCompare(typed.text, defaultItem.text, 0, -1) == 1;
    lastRead = FftSettingEditCommit(&h.edit, typed.text, chosen, h.percent);
    if (lastRead == 1) HeaderRowPut(diagram, mask, request->row, h.edit);
  } else if (alarmEdit && request->editor == alarmEdit) {
    lastRead = alarmEdit->Commit();
  } else if (maskEdit && request->editor == maskEdit) {
    lastRead = maskEdit->Commit();
  } else {
    return 0;
  }
  if (lastRead == 1) {
    if (mask) diagram->lines->Lend(diagram->MeaCurrentGet());
    // The scale is marked for a reset before the redraw is asked for, so that the redraw can take
    // account of it.
    diagram->scaleReset = 1;
    (void)diagram->SettingsWrite();  // a failure is said there
    diagram->RectInvalidate(nullptr, 0);
  }
  // The table is redrawn without a change as well, which brings the stored values back into view.
  RectInvalidate(nullptr, 0);
  return 1;
}

// --- The line editors ---

namespace {

// The keys that end an edit, from a line editor's fields to its table.
int32_t LineEditKeyPass(CUIWin* editor) {
  // Other keys return 1 and do not go to the table. The same 1 is returned when the parent is not
  // an editable table.
  const int32_t code = g_KeyEventCurrent.code;
  if (code != eKeyEscape && code != eKeyEnter && code != eKeyNumpadEnter) return 1;
  auto* table = dynamic_cast<CUIWinTableEdit*>(editor ? editor->ParentWindowGet() : nullptr);
  return table ? table->KeyboardProcess() : 1;
}

}  // namespace

int32_t CUIFFTAWLineEdit::KeyboardProcess() {
  return LineEditKeyPass(this);
}

int32_t CUIFFTMaskLineEdit::KeyboardProcess() {
  return LineEditKeyPass(this);
}

CUIFFTAWLineEdit::CUIFFTAWLineEdit(CFFTAlarmWarningLine* lineIn, CWin* parentWin)
    : CUIWin(parentWin), line(lineIn) {
  alarmEdit = new (std::nothrow) CUIWinEdit(this);
  warningEdit = new (std::nothrow) CUIWinEdit(this);
  nameEdit = new (std::nothrow) CUIWinEdit(this);
}

// Puts the three fields side by side: a third for the alarm level, then the rest halved between
// warning level and name. For an inner area from 0 to 100 the alarm field ends at 101 / 3 - 1 = 32
// and the warning field at 32 + 68 / 2 = 66, and the name takes 67 to 100, so rounding leaves no
// gap.
int32_t CUIFFTAWLineEdit::ChildPlace(structPlace* place) {
  if (!place) return 0;
  const CIntRect& r = place->parentInner;
  const int32_t width = r.right - r.left + 1;
  const int32_t alarmRight = r.left + width / 3 - 1;
  const int32_t warningRight = alarmRight + (r.right - alarmRight) / 2;
  place->proposed = r;
  if (place->child == alarmEdit) {
    place->proposed.right = alarmRight;
  } else if (place->child == warningEdit) {
    place->proposed.left = alarmRight + 1;
    place->proposed.right = warningRight;
  } else if (place->child == nameEdit) {
    place->proposed.left = warningRight + 1;
  } else {
    return 0;
  }
  return 1;
}

int32_t CUIFFTAWLineEdit::Fill(int32_t decimals) {
  if (!line || !alarmEdit || !warningEdit || !nameEdit) return 0;
  CStr text;
  // A field that fails turns the result to -1, but the remaining fields are still written.
  int32_t r = 1;
  if (alarmEdit->TextWrite(LevelTextFormat(text, decimals, line->alarmLevel)) < 0) r = -1;
  if (warningEdit->TextWrite(LevelTextFormat(text, decimals, line->warningLevel)) < 0) r = -1;
  CStr* name = line->NameGet();
  if (nameEdit->TextWrite(name && name->text ? name->text : "") < 0) r = -1;
  return r;
}

int32_t CUIFFTAWLineEdit::Commit() {
  if (!line || !alarmEdit || !warningEdit || !nameEdit) return 0;
  CStr alarm, warning, name;
  alarmEdit->TextFromControl(&alarm);
  warningEdit->TextFromControl(&warning);
  nameEdit->TextFromControl(&name);
  // The three texts go over together, so FftAlarmLineCommit decides on the line as a whole and its
  // result is passed on.
  return FftAlarmLineCommit(line, alarm.text, warning.text, name.text);
}

CUIFFTMaskLineEdit::CUIFFTMaskLineEdit(CFFTMaskLine* lineIn, CWin* parentWin)
    : CUIWin(parentWin), line(lineIn) {
  nameEdit = new (std::nothrow) CUIWinEdit(this);
}

int32_t CUIFFTMaskLineEdit::ChildPlace(structPlace* place) {
  // The name field is the only child and fills the editor.
  if (!place || place->child != nameEdit) return 0;
  place->proposed = place->parentInner;
  return 1;
}

int32_t CUIFFTMaskLineEdit::Fill() {
  if (!line || !nameEdit) return 0;
  CStr* name = line->NameGet();
  return nameEdit->TextWrite(name && name->text ? name->text : "");
}

int32_t CUIFFTMaskLineEdit::Commit() {
  if (!line || !nameEdit) return 0;
  CStr typed;
  nameEdit->TextFromControl(&typed);
  CStr* name = line->NameGet();
  if (!name) return 0;
  // An empty name is accepted. The result is 1 even if the name stayed the same, so the table
  // handles it as a change.
  name->TextSet(typed.text ? typed.text : "");
  return 1;
}
