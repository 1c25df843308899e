// The cursor read-out of a diagram window and its list of marker modes.
#include "toolkit/charts/diagramcursor.h"

#include <cmath>
#include <new>

#include "foundation/base/level.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "toolkit/charts/diagramwin.h"

namespace {

// Toolkit words of the read-out.
constexpr uint32_t kWordRowNames = 37;  // "Delta: width" .. "Subharmonic range" for rows 0..4
constexpr int32_t kCellFontTenths = 30;
// CountHeld applies this limit when a typed or chosen count is read back from its editor.
constexpr int32_t kCountMax = 100;
constexpr int32_t kComboRows = 4;   // a combo box four times as high: its list below it
constexpr int32_t kOptionRows = 6;  // the marker list six times
constexpr int32_t kValueColumnTenths = 500;
constexpr uint32_t kStateSet = 0x14190005u;    // client edge, tool window, automatic size, caption, left, top
constexpr uint32_t kStateClear = 0x20000500u;  // not a child, not created or shown with the parent

// Indexed by row number, so the order must follow the eCursorRow values. The constructor puts each
// name into two paths, the picture's and its mask's.
const char* const kPictureNames[eCursorRowCount] = {"CursorDeltaWidth", "CursorMarkers", "CursorHarmonicBase",
                                                    "CursorHarmonicRange", "CursorSubharmonicRange"};

// The first number is the word shown for the mode, the others are cursor flag bits: 0x80 marks
// harmonics, 0x40 subharmonics, 0xC0 both. A mode's position here is also its index in the marker
// list, which CellEditorRead uses to look the row up again.
const structFlagsRow kMarkerModeRows[3] = {
    {43, 0xC0, 0x80},  // "Harmonic"
    {44, 0xC0, 0x40},  // "Subharmonic"
    {45, 0, 0xC0},     // "All harmonics"
};

// The text of a combo box or edit field as a number: 0 to 51 characters with decimal commas read as
// points, else 0; with percent set, a trailing percent sign is reported.
double TypedValue(CStr& text, int32_t* percent) {
  // Cleared before the length test, so that text refused as too long does not leave the caller an
  // unset percent flag.
  if (percent) *percent = 0;
  const int32_t n = text.TextLength();
  if (n > CUIWinDiagramCursor::kTypedTextMax) return 0.0;
  // This changes the caller's string in place: "2,5" is left as "2.5".
  text.CharReplace(',', '.');
  return percent ? TextPercentToDouble(text.text, percent) : TextToDouble(text.text, 0, -1);
}

// A typed count cut towards zero, held first to the range an integer holds.
int32_t CountCut(double v) {
  // Only a NaN differs from itself. It has to go first, because it would pass both range tests
  // below and reach a cast that is undefined for it. The limits of 1e9 lie inside the int32_t
  // range, so the final cast is defined: 7.9 gives 7 and -7.9 gives -7.
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int32_t>(v);
}

// Holds a count to 1..kCountMax: 0 gives 1, 250 gives 100.
int32_t CountHeld(int32_t n) {
  return n < 1 ? 1 : n > kCountMax ? kCountMax : n;
}

// The editor's box grown to rows times its height (a list below the edit field).
void EditorTaller(CUIWin* editor, int32_t rows) {
  // A null editor is passed over. The bottom edge belongs to the box, hence the -1: top 10, height
  // 20 and 4 rows give bottom 89, a height of 80.
  if (!editor) return;
  const int32_t h = editor->Height();
  if (h > 0) editor->bottom = editor->top + h * rows - 1;
}

// Writes a count into text, with the default marker when the default is in use.
void CountText(CStr* text, int32_t count, bool isDefault, CLocalityText* words) {
  text->Format("%d", count);
  if (isDefault) DefaultValueTextAppend(text, words);
}

}  // namespace

// Shared by the read-out's text, the marker list and the reading back of a choice, so that one
// index means the same mode in each. The count must match the length of kMarkerModeRows.
const structCursorModes g_CursorMarkerModes = {3, kMarkerModeRows};

// --- CUIWinDiagramCursor ---

CUIWinDiagramCursor::CUIWinDiagramCursor(CWin* parent) : CUIWinTableEdit(parent) {
  // Both the row and the column base have a value and a unit, so those are named with their class.
  // Rows are set in pixels, the value column in tenths of a millimetre (500, that is 50 mm); the
  // picture column gets its width in ColumnSizeGet.
  RowCountSet(eCursorRowCount);
  CUIRow::value = kRowHeight;
  CUIRow::unit = eUnitPixel;
  ColumnCountSet(2);
  CUIColumn::value = kValueColumnTenths;
  CUIColumn::unit = eUnitTenthMm;
  firstRow = 0;
  lastRow = eCursorRowCount - 1;
  firstColumn = 0;
  lastColumn = 1;
  StyleSet(eGridActive);
  StyleClear(eGridFrame | eGridRowLines | eGridColumnLines);
  StateSet(kStateSet);
  StateClear(kStateClear);
  placeMask |= ePlaceUserIgnoresAlign;
  for (int32_t r = 0; r < eCursorRowCount; ++r) {
    CStr picture(256);
    CStr mask(256);
    picture.Format("Resources\\16x15-16\\%s.bmp", kPictureNames[r]);
    mask.Format("Resources\\16x15-16\\Mask\\%s.bmp", kPictureNames[r]);
    (void)pictures[r].PictureLoad(picture.text, mask.text);  // a row whose picture is missing shows none
  }
}

CUIWinDiagramCursor::~CUIWinDiagramCursor() {
  for (CUIPictureMask& p : pictures) {
    p.mask.PictureClear();
    p.PictureClear();
  }
}

int32_t CUIWinDiagramCursor::DrawBegin(CCanvas*, const CIntRect&) {
  return owner ? 1 : 0;
}

// Bit r of hiddenRows gives row r the size 0: 0x18 hides rows 3 and 4. The range test comes before
// the shift, since shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
int32_t CUIWinDiagramCursor::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  if (row >= 0 && row < 32 && (hiddenRows & (1u << row))) return 0;
  return CUIWinTableEdit::RowSizeGet(row, u, axis);
}

// The picture column has a fixed pixel width, converted here to the unit the caller asks for;
// other columns keep the table's own sizing.
int32_t CUIWinDiagramCursor::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  if (column == 0) return CUIUnit::ValueConvert(u, eUnitPixel, kPictureColumnWidth, axis.size, axis.dpi);
  return CUIWinTableEdit::ColumnSizeGet(column, u, axis);
}

// Restricts editing to the value column, the same condition the three CellEditor methods test for
// themselves.
int32_t CUIWinDiagramCursor::CellEditableTest(structHit* hit) {
  if (!hit || hit->column != 1) return 0;
  return CUIWinTableEdit::CellEditableTest(hit);
}

const char* CUIWinDiagramCursor::MarkerModeWord(const structCursorModes* modes) {
  if (!owner || !modes || !modes->rows) return nullptr;
  const int32_t row = FlagsRowFind(modes->rows, owner->cursorFlags, modes->count);
  // No mode matches (no marker shown): no word, not the row before the table.
  if (row < 0 || row >= modes->count) return nullptr;
  return TextGet(static_cast<uint32_t>(modes->rows[row].first));
}

// The text is emptied first, so a missing owner or an unknown row yields an empty cell and not
// what the buffer held before.
void CUIWinDiagramCursor::ValueTextGet(int32_t row, CStr* text) {
  if (!text || !text->text || text->size < 1) return;
  text->text[0] = '\0';
  if (!owner) return;
  CUIWinDiagram& d = *owner;
  CUIAxisValue::structAxisState state;
  CUIAxisValue::StateGet(&state, &d.X());
  switch (row) {
    // The sign of bandWidth carries its meaning: from 0 up it is a width in X units, below 0 a
    // percentage of the cursor's X value. At x = 50 a width of 10 shows 10 and then 20 %, while
    // -20 shows 20 % and then 10. Near x = 0 the percentage is left out, as it would divide by
    // zero.
    case eCursorRowBandWidth: {
      const double w = d.bandWidth;
      const double v = d.cursorPoint.x;
      NumberFormat(text->text, text->size, std::fabs(w), 0, state.decimals, nullptr);
      if (w >= 0 && std::fabs(v) >= kValueTolerance) {
        text->FormatAppend(" / %.*f %%", state.decimals, w / v * 100.0);
      } else if (w < 0) {
        text->FormatAppend(" %% / %.*f", state.decimals, v * w / -100.0);
      }
      // Until the user sets a width, the value shown is marked as the default.
      if (!(d.cursorFlags & eCursorBandUser)) DefaultValueTextAppend(text, this);
      break;
    }
    case eCursorRowMarkers: {
      const char* word = MarkerModeWord(&g_CursorMarkerModes);
      text->TextCopy(word ? word : "", -1);
      break;
    }
    case eCursorRowHarmonicBase:
      NumberFormat(text->text, text->size, d.harmonicBase, 0, -1, nullptr);
      break;
    case eCursorRowHarmonics:
      CountText(text, d.harmonicCount, (d.cursorFlags & eCursorHarmonicDefault) != 0, this);
      break;
    case eCursorRowSubharmonics:
      CountText(text, d.subharmonicCount, (d.cursorFlags & eCursorSubharmonicDefault) != 0, this);
      break;
  }
}

// Column 0 shows the row's picture, or its name when the picture did not load; other columns show
// the text from ValueTextGet. Name and value share the one cell buffer and the text drawing at the
// end. A background of ePaletteCount means no fill.
int32_t CUIWinDiagramCursor::CellDraw(structCellDraw* draw) {
  if (!owner || !draw || !draw->canvas || !draw->cell) return 0;
  CCanvas* canvas = draw->canvas;
  structCellColors* colours = CellDataGet(askingPart, draw->row, draw->column, canvas);
  CStr* text = CellTextBufferGet();
  if (!colours || !text) return 0;
  const CIntRect& cell = *draw->cell;
  if (draw->column == 0) {
    // Keeps the row inside the pictures array; a row beyond it counts as drawn, with nothing
    // painted.
    if (draw->row < 0 || draw->row >= eCursorRowCount) return 1;
    CUIPictureMask& picture = pictures[draw->row];
    if (picture.PictureHas()) {
      if (colours->background != ePaletteCount)
        draw->cell->AreaFill(canvas, PaletteColorPtrGet(colours->background));
      // Centres the picture, 4 pixels in for a 16 pixel picture in a 24 pixel cell. One larger
      // than the cell starts at the cell's left or top edge instead of at a negative offset.
      const int32_t x = cell.left + (cell.Width() > picture.width ? (cell.Width() - picture.width) / 2 : 0);
      const int32_t y =
          cell.top + (cell.Height() > picture.height ? (cell.Height() - picture.height) / 2 : 0);
      picture.PictureDraw(canvas, x, y);
      return 1;
    }
    // Without its picture the row shows its name.
    text->TextCopy(TextGet(kWordRowNames + static_cast<uint32_t>(draw->row)), -1);
  } else {
    ValueTextGet(draw->row, text);
  }
  if (colours->background != ePaletteCount)
    draw->cell->AreaFill(canvas, PaletteColorPtrGet(colours->background));
  // A text colour outside the palette falls back to black, so the palette is not asked for an
  // entry it lacks.
  PaletteColorGet(colours->text >= 0 && colours->text < ePaletteCount ? colours->text : ePaletteBlack,
                  canvas->foreground);
  CUIFont* cellFont = CellFontGet(canvas, kCellFontTenths);
  if (cellFont)
    cellFont->TextDraw(canvas, cell, eTextLeft | eTextVCentre | eTextClip, text->text, -1, nullptr);
  return 1;
}

// The row decides the editor's class, and CellEditorFill and CellEditorRead cast the editor back
// by the same row without a check. A row given another class here must be changed in both of them
// too. An unknown row or a failed allocation stores a null editor and returns 0.
int32_t CUIWinDiagramCursor::CellEditorCreate(structEditor*, structEditor* request) {
  if (!owner || !request || request->column != 1) return 0;
  CUIWin* editor = nullptr;
  switch (request->row) {
    case eCursorRowBandWidth:
    case eCursorRowHarmonics:
    case eCursorRowSubharmonics:
      editor = new (std::nothrow) CUIWinComboBox(this);
      break;
    case eCursorRowMarkers:
      editor = new (std::nothrow) CUICursorOptions(this, &g_CursorMarkerModes);
      break;
    case eCursorRowHarmonicBase: {
      CUIWinEdit* edit = new (std::nothrow) CUIWinEdit(this);
      if (edit) edit->HighSet(eEditFilterMask);
      editor = edit;
      break;
    }
  }
  request->editor = editor;
  return editor ? 1 : 0;
}

int32_t CUIWinDiagramCursor::CellEditorFill(structEditor* request) {
  if (!owner || !request || !request->editor || request->column != 1) return 0;
  CUIWinDiagram& d = *owner;
  CUIAxisValue::structAxisState state;
  CUIAxisValue::StateGet(&state, &d.X());
  CStr value(64);
  switch (request->row) {
    case eCursorRowBandWidth: {
      CUIWinComboBox* combo = static_cast<CUIWinComboBox*>(request->editor);
      // Opening the editor can change the diagram: with no user width in force, the current
      // default is taken over before it is shown.
      if (!(d.cursorFlags & eCursorBandUser)) d.bandWidth = d.bandWidthDefault;
      combo->TextSet(LevelTextFormat(value, state.decimals, d.bandWidth));
      // The list's items are suggestions beside the field's text: one the list cannot take is left out.
      (void)combo->ItemAdd(LevelTextFormat(value, state.decimals, d.bandWidthUser));
      // The default is added second, as item 1; CellEditorRead recognises it by that index, not by
      // its text.
      LevelTextFormat(value, state.decimals, d.bandWidthDefault);
      DefaultValueTextAppend(&value, this);
      (void)combo->ItemAdd(value.text);
      EditorTaller(combo, kComboRows);
      return 1;
    }
    case eCursorRowHarmonics:
    case eCursorRowSubharmonics: {
      const bool sub = request->row == eCursorRowSubharmonics;
      CUIWinComboBox* combo = static_cast<CUIWinComboBox*>(request->editor);
      const bool isDefault =
          (d.cursorFlags & (sub ? eCursorSubharmonicDefault : eCursorHarmonicDefault)) != 0;
      // A reference, because the remembered count may be filled in below: with no user count yet
      // (below 1), the count in force becomes the first suggestion.
      int32_t& user = sub ? d.subharmonicCountUser : d.harmonicCountUser;
      const int32_t count = sub ? d.subharmonicCount : d.harmonicCount;
      const int32_t standard = sub ? d.subharmonicCountDefault : d.harmonicCountDefault;
      value.Format("%d", isDefault ? standard : count);
      combo->TextSet(value.text);
      if (user < 1) user = count;
      value.Format("%d", user);
      (void)combo->ItemAdd(value.text);  // suggestions, as for the band width
      // Without a positive default the list has just the one suggestion, so item 1 is not on
      // offer.
      if (standard > 0) {
        value.Format("%d", standard);
        DefaultValueTextAppend(&value, this);
        (void)combo->ItemAdd(value.text);
      }
      EditorTaller(combo, kComboRows);
      return 1;
    }
    case eCursorRowHarmonicBase:
      NumberFormat(value.text, value.size, d.harmonicBase, 0, -1, nullptr);
      // A field the number could not be written into shows empty, which the user sees before committing.
      (void)static_cast<CUIWinEdit*>(request->editor)->TextWrite(value.text);
      return 1;
  }
  // The marker row ends here with nothing to do, as CUICursorOptions fills itself in WindowCreate.
  return 1;
}

// Takes the edited value into the diagram's own fields and then invalidates the diagram, whose
// cursor is drawn from them.
int32_t CUIWinDiagramCursor::CellEditorRead(structEditor* request) {
  if (!owner || !request || !request->editor || request->column != 1) return 0;
  CUIWinDiagram& d = *owner;
  CStr typed(64);
  switch (request->row) {
    case eCursorRowBandWidth: {
      CUIWinComboBox* combo = static_cast<CUIWinComboBox*>(request->editor);
      combo->TextGet(&typed);
      // Item 1 is the default placed by CellEditorFill. Anything else, the user's suggestion
      // included, is read from the field's text.
      if (combo->selected == 1) {
        d.cursorFlags &= ~static_cast<uint32_t>(eCursorBandUser);
        d.bandWidth = d.bandWidthDefault;
      } else {
        int32_t percent = 0;
        const double w = TypedValue(typed, &percent);
        d.cursorFlags |= eCursorBandUser;
        // Stores a percentage as a negative width, the form ValueTextGet expects: "20 %" becomes
        // -20.
        d.bandWidth = percent ? -w : w;
      }
      d.cursorMode = eCursorBand;
      // Only a width that differs from the default is remembered, so picking the default does not
      // wipe the user's suggestion.
      if (!ValuesEqualEps(d.bandWidth, d.bandWidthDefault)) d.bandWidthUser = d.bandWidth;
      break;
    }
    case eCursorRowHarmonics:
    case eCursorRowSubharmonics: {
      const bool sub = request->row == eCursorRowSubharmonics;
      CUIWinComboBox* combo = static_cast<CUIWinComboBox*>(request->editor);
      combo->TextGet(&typed);
      const uint32_t flag = sub ? eCursorSubharmonicDefault : eCursorHarmonicDefault;
      int32_t& count = sub ? d.subharmonicCount : d.harmonicCount;
      int32_t& user = sub ? d.subharmonicCountUser : d.harmonicCountUser;
      const int32_t standard = sub ? d.subharmonicCountDefault : d.harmonicCountDefault;
      if (combo->selected == 1) {
        d.cursorFlags |= flag;
        count = standard;
      } else {
        d.cursorFlags &= ~flag;
        count = CountCut(TypedValue(typed, nullptr));
      }
      if (count != standard) user = count;
      // Applied to typed and default counts alike. Text too long for TypedValue reads as 0 and so
      // ends as a count of 1.
      count = CountHeld(count);
      break;
    }
    case eCursorRowMarkers: {
      CUICursorOptions* list = static_cast<CUICursorOptions*>(request->editor);
      const int32_t chosen = list->selected;
      // With nothing selected the flags stay as they are. Otherwise the mode's old bits are
      // cleared before its own are set, so changing from subharmonics (0x40) to harmonics (0x80)
      // does not leave both on. Flags outside the mode's bits are kept.
      if (chosen >= 0 && chosen < g_CursorMarkerModes.count) {
        const structFlagsRow& mode = g_CursorMarkerModes.rows[chosen];
        d.cursorFlags &= ~static_cast<uint32_t>(mode.second);
        d.cursorFlags |= mode.mask;
      }
      break;
    }
    case eCursorRowHarmonicBase: {
      CUIWinEdit* edit = static_cast<CUIWinEdit*>(request->editor);
      CStr whole(64);
      edit->TextFromControl(&whole);
      typed.TextSet(whole.text ? whole.text : "", -1);
      d.harmonicBase = TypedValue(typed, nullptr);
      break;
    }
  }
  d.RectInvalidate(nullptr, 0);
  return 1;
}

// The table sees the key first, and a result below 1 ends the matter. Escape or Enter that it
// passes on hands activation back to focusWindow, and the key counts as used even if there is no
// such window. Key releases are passed on.
int32_t CUIWinDiagramCursor::KeyboardProcess() {
  if (CUIWinTableEdit::KeyboardProcess() < 1) return 0;
  const structKeyEvent& e = g_KeyEventCurrent;
  const bool press = e.state == eKeyStateDown;
  if (press && (e.code == eKeyEscape || e.code == eKeyEnter || e.code == eKeyNumpadEnter)) {
    // The stored pointer may outlast its window, so it is checked for being live before the call.
    if (focusWindow && WindowIsLive(focusWindow)) focusWindow->WindowActivate();
    return 0;
  }
  return 1;
}

// --- CUICursorOptions ---

CUICursorOptions::CUICursorOptions(CUIWinDiagramCursor* ownerTable, const structCursorModes* modeTable)
    : CUIWinListBox(ownerTable), owner(ownerTable), modes(modeTable) {}

// The box is enlarged first, so the control is created at its full height. Items come next, and
// the selection last, since it refers to an item's index. CUIWin's creation is called by name,
// passing over any the list box has, and its result is returned whatever became of the items.
int32_t CUICursorOptions::WindowCreate() {
  if (!owner || !modes) return 0;
  EditorTaller(this, kOptionRows);
  const int32_t created = CUIWin::WindowCreate();
  ItemDelete(-1);
  ItemsFill();
  selected = SelectionFind();
  SelectionApply();
  return created;
}

void CUICursorOptions::ItemsFill() {
  if (!modes || !modes->rows) return;
  for (int32_t i = 0; i < modes->count; ++i) {
    // The list's index is the mode's: after an item the list refused the fill stops (ItemRefused).
    if (ItemRefused(ItemAdd(TextGet(static_cast<uint32_t>(modes->rows[i].first)), static_cast<uint32_t>(-1))))
      return;
  }
}

// Finds the mode matching the diagram's flags, reached through the table's owner; -1 stands for no
// selection when a link is missing.
int32_t CUICursorOptions::SelectionFind() {
  if (!owner || !owner->owner || !modes) return -1;
  return FlagsRowFind(modes->rows, owner->owner->cursorFlags, modes->count);
}
