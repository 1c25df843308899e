#include "views/frame/meatable.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/os/clipboard.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/meaview.h"
#include "toolkit/window/draw.h"
#include "views/common/mearules.h"
#include "views/common/phaserules.h"
#include "views/common/rangelists.h"
#include "views/frame/mea.h"
#include "views/frame/scalarlevels.h"

namespace {

constexpr int32_t kCellFontTenthsMm = 37;
constexpr int32_t kLevelFontTenthsMm = 24;  // half a row of 5.2 mm
constexpr int32_t kTextFlagsComment = 0x1D;
constexpr int32_t kTextFlagsCentre = 0x1F;
constexpr int32_t kCaptionSize = 100;
constexpr uint32_t kSeriesStale = 0x1;
constexpr uint32_t kTableActive = 0x00200000u;

}  // namespace

// --- Rules ---

void MeaCellColorsGet(const structMeaCellState& cell, int32_t* text, int32_t* background) {
  int32_t t = kMeaColorKeep, b = kMeaColorKeep;
  const bool fixedPart = cell.column < kMeaTableFixedColumns || cell.row < cell.fixedRows;
  const bool enough = cell.measurementRows >= 2 && cell.valueColumns >= 2;
  if (fixedPart && enough) {
    const int32_t channel = cell.column - kMeaTableFixedColumns;
    if ((cell.flags & kViewChannelSelect) && cell.row == 0 && !cell.channelsBlocked && channel >= 0 &&
        (channel == cell.firstChannel || channel == cell.secondChannel)) {
      t = kMeaColorWhite;
      b = kMeaColorBlack;
    }
    if ((cell.flags & kViewMultiple) && cell.row >= cell.fixedRows && cell.entryChecked) {
      t = kMeaColorBlack;
      b = kMeaColorYellow;
    }
    if (cell.column == 0 && cell.row >= cell.fixedRows && cell.entryCurrent) {
      t = kMeaColorWhite;
      b = kMeaColorBlack;
    }
  }
  if ((cell.flags & kViewSummary) && cell.row >= 2 && cell.row <= 4) {
    t = kMeaColorBlack;
    b = kMeaColorGreen;
  }
  if (text) *text = t;
  if (background) *background = b;
}

int32_t MeaChannelsBlocked(int32_t typeCode, CRVXMea* current) {
  auto* phase = typeCode == kMeaTypePhase ? dynamic_cast<CRVXMeaVibrationPhase*>(current) : nullptr;
  return phase && phase->InputModeGet() != 0 ? 1 : 0;
}

int32_t MeaCellClickGet(const structMeaCellState& cell) {
  const bool valueColumn = cell.column >= kMeaTableFixedColumns;
  const bool levelCell = valueColumn && cell.row == 1 && (cell.flags & kViewLevels);
  // The number, the date and the comment of a measurement row select it, whatever the value columns.
  if (!valueColumn && cell.column >= 0 && cell.row >= cell.fixedRows)
    return cell.measurementRows < 2 ? eMeaClickNothing : eMeaClickEntry;
  if (!levelCell && (cell.measurementRows < 2 || cell.valueColumns < 2)) return eMeaClickNothing;
  if (valueColumn && cell.row == 0 && cell.channelsBlocked) return eMeaClickNothing;
  if (cell.part == eTablePartBody && cell.typeCode != kMeaTypeBalancing && cell.row >= cell.fixedRows &&
      valueColumn)
    return eMeaClickValueCopy;
  if (valueColumn && (cell.row == 0 || cell.row == 1)) return levelCell ? eMeaClickLevels : eMeaClickChannel;
  if (cell.column == 0 && cell.row >= cell.fixedRows) return eMeaClickEntry;
  return eMeaClickBase;
}

int32_t MeaCellReacts(const structMeaCellState& cell) {
  const bool valueColumn = cell.column >= kMeaTableFixedColumns;
  if (cell.part == eTablePartBody && cell.typeCode != kMeaTypeBalancing) return 1;
  if (!valueColumn && cell.column >= 0 && cell.row >= cell.fixedRows) return 1;
  if (valueColumn && cell.row == 1 && (cell.flags & kViewLevels)) return 1;
  if (valueColumn && cell.row == 0 && (cell.flags & kViewChannelSelect) && cell.measurementRows >= 2 &&
      cell.valueColumns >= 2 && !cell.channelsBlocked)
    return 1;
  return 0;
}

int32_t MeaCurrentMovePosition(int32_t positions, int32_t current, int32_t step, int32_t relative) {
  if (positions < 2) return -2;
  int32_t p = relative ? current + step : step;
  if (p < 0) p = positions - 1;
  if (p >= positions) p = 0;
  return p;
}

int32_t MeaColumnWidthTenthsMm(int32_t column, int32_t viewAnswer, int32_t textTenthsMm) {
  if (column == 1) return 400;
  if (column == 2) return 300;
  int32_t w = column == 0 ? 100 : viewAnswer >= 0 ? viewAnswer : kMeaTableValueColumnTenthsMm;
  if (w < textTenthsMm + 40) w = textTenthsMm + 40;
  return w;
}

void MeaNumberWidestText(int32_t count, int32_t summary, CStr& text) {
  text.BufferClear(24);
  text.Format(summary ? "[ %i ]" : "%i", count > 0 ? count : 0);
}

int32_t MeaListedCount(const CMeasurements& series) {
  int32_t n = 0;
  for (int32_t i = 0; i < series.count; ++i) {
    const CBufferMeasurements::structEntry* e = series.entries.EntryGet(i);
    if (e && (e->flags & (kEntryValid | kEntrySelected)) == (kEntryValid | kEntrySelected)) ++n;
  }
  return n;
}

int32_t MeaEntriesCheck(CMeasurements& series, int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= series.count || b >= series.count) return 0;
  if (a > b) std::swap(a, b);
  int32_t n = 0;
  for (int32_t i = a; i <= b; ++i) {
    const CBufferMeasurements::structEntry* e = series.entries.EntryGet(i);
    if (!e || (e->flags & (kEntryValid | kEntrySelected)) != (kEntryValid | kEntrySelected)) continue;
    if (series.EntryIsShown(i)) continue;
    if (series.EntryCheckSet(i, 1) > 0 && series.EntryIsShown(i)) ++n;
  }
  return n;
}

int32_t CMeaListedRows::Build(const CMeasurements& series) {
  count = -1;
  const int32_t n = series.count > 0 ? series.count : 0;
  if (capacity < n) {
    entries.reset(new (std::nothrow) int32_t[n]);
    capacity = entries ? n : 0;
    if (!entries) return -1;
  }
  int32_t listed = 0;
  for (int32_t i = 0; i < n; ++i) {
    const CBufferMeasurements::structEntry* e = series.entries.EntryGet(i);
    if (e && (e->flags & (kEntryValid | kEntrySelected)) == (kEntryValid | kEntrySelected))
      entries[listed++] = i;
  }
  count = listed;
  return count;
}

int32_t CMeaListedRows::RowEntryGet(int32_t row, int32_t summary) const {
  if (count < 1) return -1;
  if (summary && row >= 2 && row <= 4) {
    const int32_t n = row == 2 ? 0 : row == 3 ? count - 2 : count - 1;
    return entries[n < 0 ? 0 : n];
  }
  const int32_t listedRow = row - (summary ? kMeaTableSummaryRows : kMeaTableFixedRows);
  return listedRow >= 0 && listedRow < count ? entries[listedRow] : -1;
}

int32_t CMeaListedRows::ListedRowGet(int32_t entry) const {
  if (count < 1 || entry < 0) return -1;
  const int32_t* begin = entries.get();
  const int32_t* end = begin + count;
  const int32_t* at = std::lower_bound(begin, end, entry);
  return at != end && *at == entry ? static_cast<int32_t>(at - begin) : -1;
}

int32_t MeaRowEntry(const CMeasurements& series, int32_t row, int32_t summary, const CMeaListedRows* rows) {
  if (rows && rows->CountGet() >= 0) return rows->RowEntryGet(row, summary);
  const int32_t listed = MeaListedCount(series);
  if (listed < 1) return -1;
  const uint32_t mask = kEntryValid | kEntrySelected;
  if (summary && row >= 2 && row <= 4) {
    int32_t n = row == 2 ? 0 : row == 3 ? listed - 2 : listed - 1;
    if (n < 0) n = 0;
    return series.entries.EntryFind(n, mask);
  }
  const int32_t fixed = summary ? kMeaTableSummaryRows : kMeaTableFixedRows;
  if (row < fixed || row - fixed >= listed) return -1;
  return series.entries.EntryFind(row - fixed, mask);
}

CRVXMea* MeaEntryKindGet(CMeasurements& series, int32_t entry) {
  if (entry < 0 || series.MeaSelect(entry) < 1 || !series.kindCache) return nullptr;
  return series.kindCache->MeaGet(&series.mea, series.type.typeCode);
}

const char* MeaCellText(CMeasurements& series, int32_t row, int32_t column, CStr& text,
                        const CMeaListedRows* rows) {
  text.TextSet("");
  const int32_t summary = (series.flags & kViewSummary) ? 1 : 0;
  const int32_t j = column - kMeaTableFixedColumns;
  if (row == 0) {
    if (column == 0) {
      text.FormatAppendGrow(0, "%i", series.CurrentIndexGet() + 1);
    } else if (column == 1) {
      text.TextSet(AppText(eTextDate));
    } else if (column == 2) {
      text.TextSet(AppText(eTextComment));
    } else if (CRVXMea* kind = MeaEntryKindGet(series, series.CurrentIndexGet())) {
      const int32_t p = kind->ParamIndexByFlags(j, kParamShown);
      text.TextSet(kind->ParamNameGet(p));
      const char* unit = kind->ParamUnitGet(p);
      if ((series.flags & kViewLevels) && !TextIsBlank(unit)) text.FormatAppendGrow(0, " [%s]", unit);
    }
    return text.text;
  }
  if (row == 1) {
    if (column == 0) {
      const int32_t shown = series.ShownCount();
      if (shown > 0) text.FormatAppendGrow(0, "%i", shown);
    } else if (column == 1) {
      text.FormatAppendGrow(0, "[%s %s]", MeaDateFormatName(g_MeaDateText.format),
                            MeaTimeFormatName(g_MeaTimeText.format));
    } else if (column == 2) {
      text.TextSet("( First line. )");
    } else if (!(series.flags & kViewLevels)) {
      if (CRVXMea* kind = MeaEntryKindGet(series, series.CurrentIndexGet())) {
        const char* unit = kind->ParamUnitGet(kind->ParamIndexByFlags(j, kParamShown));
        if (!TextIsBlank(unit)) text.FormatAppendGrow(0, "[%s]", unit);
      }
    }
    return text.text;
  }
  const int32_t entry = MeaRowEntry(series, row, summary, rows);
  if (entry < 0) return text.text;
  const bool summaryRow = summary && row >= 2 && row <= 4;
  if (column == 0) {
    if (summaryRow) {
      text.FormatAppendGrow(0, "[ %i ]", entry + 1);
    } else {
      text.FormatAppendGrow(0, "%i", entry + 1);
    }
    return text.text;
  }
  CRVXMea* kind = MeaEntryKindGet(series, entry);
  if (!kind) return text.text;
  if (column == 1) {
    CDate date;
    CTime time;
    MeaDateTimeGet(kind, &date, &time);
    g_MeaDateText.date.DateCopy(date);
    g_MeaTimeText.time = time;
    text.FormatAppendGrow(0, "%s %s", g_MeaDateText.TextGet(), g_MeaTimeText.TextGet());
  } else if (column == 2) {
    MeaCommentFirstLine(text, series.mea.comment.text);
  } else {
    const int32_t p = kind->ParamIndexByFlags(j, kParamShown);
    if (p >= 0) text.TextSet(kind->ParamTextGet(p));
  }
  return text.text;
}

// --- The table window ---

CUIMeaTable::CUIMeaTable(CUIMea* ownerView, CWin* parentWin, CColumnWidth* columnWidths)
    : CUIWinTableEdit(parentWin), view(ownerView), widths(columnWidths) {
  StateSet(eStateHScroll | eStateVScroll);
  // A list of few measurements starts at the top below its fixed rows, the room left under it.
  StyleClear(eGridAlignVMask);
  StyleSet(eGridAlignTop);
}

CMeasurements* CUIMeaTable::SeriesGet() const {
  return view ? view->SeriesGet() : nullptr;
}

const char* CUIMeaTable::ListDateTitle(CMeasurements& series, CStr& text) {
  text.BufferClear(kCaptionSize);
  const CDate& start = series.type.definedDate;
  if (start.month <= 12 && start.day <= 31) series.entries.dateText.date.DateCopy(start);
  text.Format(AppText(eTextMeaListFrom), series.entries.dateText.TextGet());
  return text.text;
}

const char* CUIMeaTable::CaptionText(CMeasurements& series, CStr& text) {
  ListDateTitle(series, text);
  text.FormatAppend("%s", (series.flags & kViewMultiple) ? "  ( wybieranie wielokrotne )"
                                                         : "  ( wybieranie pojedy\xF1"
                                                           "cze )");
  return text.text;
}

namespace {

// The value columns of the series: one per shown row, one less for a two-input phase measurement (the
// table drops the last column once; the phase view does not drop it again).
int32_t ValueColumnsGet(CMeasurements& s) {
  int32_t columns = s.shownRowCount;
  if (s.type.typeCode == kMeaTypePhase) columns -= PhaseLayoutOf(s.CurrentMeaKindGet()).tableColumnsDropped;
  return columns > 0 ? columns : 0;
}

}  // namespace

int32_t CUIMeaTable::WindowCreate() {
  CMeasurements* s = SeriesGet();
  const int32_t fixed = s && (s->flags & kViewSummary) ? kMeaTableSummaryRows : kMeaTableFixedRows;
  headerRows = fixed;
  headerColumns = kMeaTableFixedColumns;
  RowCountSet(fixed + (s ? MeaListedCount(*s) : 0));
  ColumnCountSet(kMeaTableFixedColumns + (s ? ValueColumnsGet(*s) : 0));
  StyleSet(kTableActive);
  scrollPinned = 1;
  pinnedScrollRow = scroll.row;
  return CUIWinTableEdit::WindowCreate();
}

int32_t CUIMeaTable::DrawBegin(CCanvas* canvas, const CIntRect&) {
  CMeasurements* s = SeriesGet();
  if (!s || (s->flags & kSeriesStale)) return 0;
  const int32_t fixed = (s->flags & kViewSummary) ? kMeaTableSummaryRows : kMeaTableFixedRows;
  headerRows = fixed;
  // One walk for the whole drawing: each cell then finds its row's entry in the list.
  const int32_t count = listed.Build(*s);
  RowCountSet(fixed + (count >= 0 ? count : MeaListedCount(*s)));
  ColumnCountSet(kMeaTableFixedColumns + ValueColumnsGet(*s));
  CStr widest;
  MeaNumberWidestText(s->count, (s->flags & kViewSummary) ? 1 : 0, widest);
  structTextSize extent;
  CUIFont* font = CellFontGet(canvas, kCellFontTenthsMm);
  if (font) font->TextExtentGet(canvas, widest.text, &extent);
  numberWidth = extent.width;
  return 1;
}

int32_t CUIMeaTable::DrawEnd(CCanvas*, const CIntRect&) {
  CMeasurements* s = SeriesGet();
  // The list serves this drawing only: the series may change before the next.
  struct structListedDrop {
    CMeaListedRows& rows;
    ~structListedDrop() { rows.Clear(); }
  } drop{listed};
  if (s && scrollPinned && lastRow >= firstRow) {
    // Until the user scrolls, every drawing keeps the current measurement (the newest when a type
    // opens) in the last fully visible row: the first drawings may come before the view has its
    // final size. A changed scroll is drawn again.
    if (scroll.row != pinnedScrollRow) {
      scrollPinned = 0;
    } else {
      const int32_t fullRows = lastRow - firstRow + (lastRowPartial ? 0 : 1);
      int32_t target = ListedRowOf(s->CurrentIndexGet()) - fullRows + 1;
      if (target < 0) target = 0;
      if (fullRows > 0 && target != scroll.row) {
        scroll.row = pinnedScrollRow = target;
        RectInvalidate(nullptr, 0);
      }
    }
  }
  return s && s->CurrentMeaRead() > 0 ? 1 : 0;
}

int32_t MeaLevelHalvesGet(CMeasurements& series, int32_t channel, structMeaLevelHalves& out) {
  out.alarmSet = out.warningSet = 0;
  out.alarm.TextSet("");
  out.warning.TextSet("");
  if (!(series.flags & kViewLevels) || channel < 0) return 0;
  // Only a block of the type's size is read: asking the type would grow a missing one.
  const int32_t code = series.type.typeCode;
  CBuffer& stored = series.type.alertLimits;
  uint8_t* block = stored.data && stored.used >= AlertLimitsSize(code) ? stored.data : nullptr;
  const double* limits[2] = {AlertLimitGet(block, code, channel, 0), AlertLimitGet(block, code, channel, 1)};
  int32_t* set[2] = {&out.alarmSet, &out.warningSet};
  CStr* texts[2] = {&out.alarm, &out.warning};
  for (int32_t i = 0; i < 2; ++i) {
    if (!limits[i] || !std::isfinite(*limits[i]) || std::fabs(*limits[i]) < kValueTolerance) continue;
    *set[i] = 1;
    texts[i]->FormatAppendGrow(0, "%.3f", *limits[i]);
  }
  return out.alarmSet + out.warningSet;
}

int32_t CUIMeaTable::CellDraw(structCellDraw* draw) {
  CMeasurements* s = SeriesGet();
  if (!draw || !draw->canvas || !draw->cell || !s) return 0;
  CCanvas* canvas = draw->canvas;
  structCellColors* cellColors = CellDataGet(askingPart, draw->row, draw->column, canvas);
  CUIFont* cellFontNow = CellFontGet(canvas, kCellFontTenthsMm);
  if (!cellColors || !cellFontNow) return 0;
  if (cellColors->background != kMeaColorKeep)
    draw->cell->AreaFill(canvas, PaletteColorPtrGet(cellColors->background));
  if (cellColors->text != kMeaColorKeep) PaletteColorGet(cellColors->text, canvas->foreground);
  if (draw->row == 1 && draw->column >= kMeaTableFixedColumns && (s->flags & kViewLevels)) {
    // The level cell: the alarm limit in the upper half, the warning limit in the lower, nothing else.
    structMeaLevelHalves halves;
    MeaLevelHalvesGet(*s, draw->column - kMeaTableFixedColumns, halves);
    const int32_t middle = draw->cell->top + (draw->cell->bottom - draw->cell->top + 1) / 2;
    const struct {
      int32_t set, background, colour, top, bottom;
      const CStr* text;
    } parts[2] = {
        {halves.alarmSet, kMeaColorRed, kMeaColorWhite, draw->cell->top, middle - 1, &halves.alarm},
        {halves.warningSet, kMeaColorYellow, kMeaColorBlack, middle, draw->cell->bottom, &halves.warning},
    };
    // Each limit in a font that fits its half of the row.
    CUIFont* halfFont =
        halves.alarmSet + halves.warningSet > 0 ? CellFontGet(canvas, kLevelFontTenthsMm) : nullptr;
    for (const auto& part : parts) {
      if (!part.set || !halfFont) continue;
      CUIRectangle half;
      half.RectSet(draw->cell->left, part.top, draw->cell->right, part.bottom);
      half.AreaFill(canvas, PaletteColorPtrGet(part.background));
      PaletteColorGet(part.colour, canvas->foreground);
      halfFont->TextDraw(canvas, half, kTextFlagsCentre, part.text->text, -1, nullptr);
    }
    return 1;
  }
  CStr text;
  MeaCellText(*s, draw->row, draw->column, text, &listed);
  if (text.text && *text.text) {
    // A column title wider than its text room (the cell less 3 pixels each side) is shortened with an
    // ellipsis, not cut at both ends.
    CStr fitted;
    if (draw->row == 0 && draw->column != 2 &&
        cellFontNow->TextFit(canvas, text.text, draw->cell->Width() - 6, 0, &fitted) == 1)
      text.TextSet(fitted.text);
    cellFontNow->TextDraw(canvas, *draw->cell, draw->column == 2 ? kTextFlagsComment : kTextFlagsCentre,
                          text.text, -1, nullptr);
  }
  return 1;
}

int32_t CUIMeaTable::CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* cellColors,
                                   CCanvas* canvas) {
  const int32_t r = CUIWinTableEdit::CellColorsGet(part, row, column, cellColors, canvas);
  CMeasurements* s = SeriesGet();
  if (r < 1 || !s || !cellColors) return r;
  structMeaCellState cell = CellStateGet(*s, row, column, part);
  const int32_t entry = MeaRowEntry(*s, row, (s->flags & kViewSummary) ? 1 : 0, &listed);
  cell.entryChecked = entry >= 0 && s->EntryIsShown(entry);
  cell.entryCurrent = entry >= 0 && entry == s->CurrentIndexGet();
  cell.firstChannel = s->channels.first;
  cell.secondChannel = s->channels.second;
  int32_t text = kMeaColorKeep, background = kMeaColorKeep;
  MeaCellColorsGet(cell, &text, &background);
  if (text != kMeaColorKeep) cellColors->text = text;
  if (background != kMeaColorKeep) cellColors->background = background;
  return r;
}

int32_t CUIMeaTable::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  int32_t answer = -1;
  if (column >= kMeaTableFixedColumns && widths) answer = widths->ColumnWidthGet(column, eUnitTenthMm, axis);
  // The measured number text in tenths of a millimetre, rounded up.
  const int32_t numberTenths =
      column == 0 && numberWidth > 0 && axis.dpi > 0 ? (numberWidth * 254 + axis.dpi - 1) / axis.dpi : 0;
  const int32_t tenths = MeaColumnWidthTenthsMm(column, answer, numberTenths);
  return CUIUnit::ValueConvert(u, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

structMeaCellState CUIMeaTable::CellStateGet(CMeasurements& series, int32_t row, int32_t column,
                                             int32_t part) {
  structMeaCellState cell;
  cell.flags = series.flags;
  cell.row = row;
  cell.column = column;
  cell.part = part;
  cell.typeCode = series.type.typeCode;
  cell.fixedRows = (series.flags & kViewSummary) ? kMeaTableSummaryRows : kMeaTableFixedRows;
  cell.measurementRows = listed.CountGet() >= 0 ? listed.CountGet() : MeaListedCount(series);
  cell.valueColumns = series.shownRowCount;
  cell.channelsBlocked = ChannelsBlocked();
  return cell;
}

int32_t CUIMeaTable::ChannelsBlocked() {
  CMeasurements* s = SeriesGet();
  // Only a phase type asks its current measurement.
  if (!s || s->type.typeCode != kMeaTypePhase) return 0;
  return MeaChannelsBlocked(s->type.typeCode, s->CurrentMeaKindGet());
}

int32_t CUIMeaTable::CellEditableTest(structHit* hit) {
  CMeasurements* s = SeriesGet();
  if (!hit || !s) return 0;
  return MeaCellReacts(CellStateGet(*s, hit->row, hit->column, hit->part))
             ? CUIWinTableEdit::CellEditableTest(hit)
             : 0;
}

int32_t CUIMeaTable::ActionCellClicked(int32_t event, structHit* hit) {
  CMeasurements* s = SeriesGet();
  if (!s || !hit) return 0;
  const int32_t action = MeaCellClickGet(CellStateGet(*s, hit->row, hit->column, hit->part));
  if (action == eMeaClickNothing) return 0;
  if (action == eMeaClickValueCopy) {
    CStr text;
    MeaCellText(*s, hit->row, hit->column, text);
    lastClipboard = TextToClipboard(text.text);
    s->CurrentMeaRead();
    return 1;
  }
  if (action == eMeaClickChannel || action == eMeaClickLevels) {
    ChannelSelect(hit->column - kMeaTableFixedColumns);
    if (action == eMeaClickLevels && view && view->context.application) {
      if (CUIScalarLevelsDialog* levels = CUIScalarLevelsDialog::Get(view->context.application))
        (void)levels->Open(hit->column - kMeaTableFixedColumns);  // a channel without levels opens none
    }
    return 1;
  }
  if (action == eMeaClickEntry) {
    const int32_t entry = MeaRowEntry(*s, hit->row, (s->flags & kViewSummary) ? 1 : 0);
    if (entry < 0) return 0;
    const int32_t current = s->CurrentIndexGet();
    if (s->flags & kViewMultiple) {
      const bool ctrl = KeyStateGet(eKeyCtrlLeft) == 1 || KeyStateGet(eKeyCtrlRight) == 1;
      const bool shift = KeyStateGet(eKeyShiftLeft) == 1 || KeyStateGet(eKeyShiftRight) == 1;
      if (entry != current && shift && !ctrl) {
        // The listed measurements from the current one to the clicked one are checked.
        if (MeaEntriesCheck(*s, current, entry) > 0) {
          RectInvalidate(nullptr, 0);
          if (view) view->ResultsSelectionChanged(eResultsChecksChanged);
        }
        return 1;
      }
      if (entry != current && ctrl) {
        const int32_t checked = s->EntryIsShown(entry);
        if (checked && s->ShownCount() < 3) return 1;
        s->EntryCheckSet(entry, checked ? 0 : 1);
        RectInvalidate(nullptr, 0);
        if (view) view->ResultsSelectionChanged(eResultsChecksChanged);
        return 1;
      }
      if (!s->EntryIsShown(entry)) return 1;
    } else if (entry == current) {
      return 1;
    }
    s->currentIndex = entry;
    s->CurrentMeaRead();
    RectInvalidate(nullptr, 0);
    if (view) view->ResultsSelectionChanged(eResultsCurrentMoved);
    return 1;
  }
  return CUIWinTableEdit::ActionCellClicked(event, hit);
}

int32_t CUIMeaTable::ChannelSelect(int32_t n) {
  if (n < 0) return 0;
  CMeasurements* s = SeriesGet();
  if (!s) return -1;
  if (ChannelsBlocked()) return -4;
  if (!(s->flags & kViewChannelSelect)) return -2;
  if (n >= s->channels.count) return -3;
  s->channels.first = n;
  RectInvalidate(nullptr, 0);
  if (view) view->ResultsSelectionChanged(eResultsChannelChanged);
  return 1;
}

int32_t CUIMeaTable::CurrentMove(int32_t step, int32_t relative) {
  CMeasurements* s = SeriesGet();
  if (!s) return -1;
  const bool multiple = (s->flags & kViewMultiple) != 0;
  const int32_t positions = multiple ? s->ShownCount() : s->count;
  int32_t current = s->CurrentIndexGet();
  if (multiple) current = s->EntryToShown(current, 1);
  const int32_t p = MeaCurrentMovePosition(positions, current < 0 ? 0 : current, step, relative);
  if (p < 0) return -2;
  const int32_t entry = multiple ? s->ShownToEntry(p, 1) : p;
  if (entry < 0 || entry >= s->count) return -2;
  s->currentIndex = entry;
  s->CurrentMeaRead();
  // The current measurement's row stays in sight.
  scrollPinned = 0;
  const int32_t listedRow = ListedRowOf(entry);
  if (listedRow >= 0) {
    const int32_t visibleRows = lastRow - firstRow;
    if (listedRow < scroll.row) scroll.row = listedRow;
    if (visibleRows > 0 && listedRow > scroll.row + visibleRows) scroll.row = listedRow - visibleRows;
  }
  RectInvalidate(nullptr, 0);
  if (view) view->ResultsSelectionChanged(eResultsCurrentMoved);
  return 1;
}

int32_t CUIMeaTable::ListedRowOf(int32_t entry) {
  CMeasurements* s = SeriesGet();
  if (!s || entry < 0) return -1;
  if (listed.CountGet() >= 0) return listed.ListedRowGet(entry);
  // Outside a drawing: the listed entries before it, in one walk.
  const uint32_t mask = kEntryValid | kEntrySelected;
  const CBufferMeasurements::structEntry* e = s->entries.EntryGet(entry);
  if (entry >= s->count || !e || (e->flags & mask) != mask) return -1;
  int32_t listedRow = 0;
  for (int32_t i = 0; i < entry; ++i) {
    const CBufferMeasurements::structEntry* before = s->entries.EntryGet(i);
    if (before && (before->flags & mask) == mask) ++listedRow;
  }
  return listedRow;
}

int32_t CUIMeaTable::KeyboardProcess() {
  if (g_KeyEventCurrent.state != eKeyStateDown) return 1;
  int32_t step = 0, relative = 1;
  switch (g_KeyEventCurrent.code) {
    case eKeyHome:
      step = 0;
      relative = 0;
      break;
    case eKeyEnd:
      step = -1;
      relative = 0;
      break;
    case eKeyArrowUp:
      step = -1;
      break;
    case eKeyArrowDown:
      step = 1;
      break;
    default:
      return 1;
  }
  if (view && view->DiagramsStaggered() && relative) step = -step;
  CurrentMove(step, relative);
  return 0;
}
