/*
 * Shows and edits the diagram's bearing marker record as a table, without keeping a copy of the
 * values. The row callbacks receive the table untyped, cast it back and ask for the record at each
 * call, so a missing record gives blank cells and edits that do nothing. Row 0 opens a list of
 * bearing pairs, the two number rows use the base's edit field, and the fault rows flip one bit of
 * the mask. Edits end in ChangedTell, which redraws the table, has the diagram save its settings
 * and redraws the diagram.
 */
#include "views/fft/fftbearings.h"

#include <cstdio>
#include <new>

#include "domain/series/measseries.h"
#include "foundation/base/str.h"
#include "foundation/texts/texttable.h"
#include "views/fft/bearingmarkers.h"
#include "views/fft/bearingslist.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftrules.h"

namespace {

constexpr int32_t kCaptionTenths = 270;
// Wider than the captions: the bearing's row also says when the bearing is not in the catalogue.
constexpr int32_t kValueTenths = 550;
// A row minus this is the fault's bit in the mask: row 5 is fault 2, tested and flipped as 1 << 2.
constexpr int32_t kFaultRowFirst = 3;

CUIBearingsMarkers* MarkersTable(void* table) {
  return PropertyTableOf<CUIBearingsMarkers>(table);
}

const char* RowCaption(void*, int32_t row, CStr&) {
  switch (row) {
    case 0:
      return AppText(eTextMarkersBearing);
    case 1:
      return AppText(eTextMarkersFrequency);
    case 2:
      return AppText(eTextMarkersHarmonics);
    default:
      return BearingFaultNameGet(row - kFaultRowFirst);
  }
}

const char* RowRead(void* table, int32_t row, CStr& text) {
  const CUIBearingsMarkers* markers = MarkersTable(table);
  const structBearingMarkers* record = markers->RecordGet();
  if (!record) return "";
  const int32_t decimals = markers->diagram ? markers->diagram->PaneValuesGet().xDecimals : 2;
  return BearingMarkersCellText(*record, row, decimals, text);
}

uint32_t BearingState(void* table, int32_t) {
  const structBearingMarkers* record = MarkersTable(table)->RecordGet();
  return record && record->bearing.text && !TextIsBlank(record->bearing.text) ? 0u : uint32_t{eRowLocked};
}

// The edit field gets up to ten significant digits, not the cell's rounded text, so a frequency of
// 24.8765 is not cut to two decimals when the field is opened and committed unchanged.
const char* ValueEditText(void* table, int32_t row, CStr& text) {
  const structBearingMarkers* record = MarkersTable(table)->RecordGet();
  if (!record) return "";
  char number[64];
  if (row == 1) {
    std::snprintf(number, sizeof number, "%.10g", record->frequency);
  } else {
    std::snprintf(number, sizeof number, "%i", record->harmonics);
  }
  text.TextSet(number);
  return text.text ? text.text : "";
}

// lastRead starts at 0 and tells the outcome: a frequency counts only when it could be read, a
// harmonics entry counts in any case because its count is kept within limits.
int32_t ValueCommit(void* table, int32_t row, const structRowValue& value, CStr&) {
  CUIBearingsMarkers* markers = MarkersTable(table);
  structBearingMarkers* record = markers->RecordGet();
  markers->lastRead = 0;
  if (!record) return eRowNothing;
  if (row == 1) {
    markers->lastRead = BearingMarkersFrequencyRead(record, value.typed) > 0 ? 1 : 0;
  } else {
    BearingMarkersHarmonicsRead(record, value.typed);
    markers->lastRead = 1;
  }
  markers->ChangedTell();
  // A frequency that is no number changes nothing, unsaid.
  return markers->lastRead ? eRowCommitted : eRowRefused;
}

uint32_t FaultState(void* table, int32_t row) {
  const structBearingMarkers* record = MarkersTable(table)->RecordGet();
  const bool shown = record && ((record->mask >> (row - kFaultRowFirst)) & 1);
  return eRowLocked | (shown ? eRowPictureOn : eRowPictureOff);
}

// FaultToggle gives 0 for markers now hidden, which is a change as well; only its -1 means that
// nothing happened.
int32_t FaultCommit(void* table, int32_t row, const structRowValue&, CStr&) {
  return MarkersTable(table)->FaultToggle(row - kFaultRowFirst) >= 0 ? eRowCommitted : eRowNothing;
}

}  // namespace

CUIBearingsMarkers::CUIBearingsMarkers(CUIDiagramFourierTransform* diagramIn, CWin* parentWin)
    : CUIPropertyTable(parentWin), diagram(diagramIn) {
  captionTenthsMm = kCaptionTenths;
  valueTenthsMm = kValueTenths;
  captionFlags = 0;
  valueFlags = 0;
  RowCountSet(0);
}

structBearingMarkers* CUIBearingsMarkers::RecordGet() const {
  return diagram ? diagram->bearing.get() : nullptr;
}

int32_t CUIBearingsMarkers::WindowCreate() {
  if (!RecordGet()) return 0;
  // The window can be created more than once, but the rows are added just the first time;
  // otherwise a second creation would double them. The order of adding gives the row numbers the
  // callbacks go by.
  if (rows.RowCount() == 0) {
    const structPropertyRow bearing = {nullptr,      eRowText, RowRead, nullptr,
                                       BearingState, nullptr,  nullptr, RowCaption};
    const structPropertyRow number = {nullptr, eRowNumber, RowRead,       ValueCommit,
                                      nullptr, nullptr,    ValueEditText, RowCaption};
    const structPropertyRow fault = {nullptr,    eRowCheck,     RowRead,       FaultCommit,
                                     FaultState, nullptr,       nullptr,       RowCaption,
                                     nullptr,    ePaletteCount, ePaletteCount, eRowAnyButton};
    RowAdd(bearing);
    RowAdd(number);
    // The same row record serves rows 1 and 2; the callbacks tell them apart by the row number.
    RowAdd(number);
    for (int32_t row = kFaultRowFirst; row < kBearingMarkerRows; ++row) RowAdd(fault);
  }
  // A mark whose picture does not load is left out of its cell; the next creation tries again.
  if (!pictureOn.PictureHas())
    (void)pictureOn.PictureLoad("Resources\\16x15-16\\OK.bmp", "Resources\\16x15-16\\Mask\\OK.bmp");
  if (!pictureOff.PictureHas()) {
    (void)pictureOff.PictureLoad("Resources\\16x15-16\\Cancel.bmp",
                                 "Resources\\16x15-16\\Mask\\Cancel.bmp");
  }
  return CUIPropertyTable::WindowCreate();
}

int32_t CUIBearingsMarkers::FaultToggle(int32_t fault) {
  structBearingMarkers* record = RecordGet();
  if (!record || fault < 0 || fault >= kBearingMarkerFaults) return -1;
  // With mask 0101 and fault 1 the mask becomes 0111 and the result is 1; a second call brings
  // back 0101 and gives 0.
  record->mask ^= 1u << fault;
  ChangedTell();
  return (record->mask >> fault) & 1 ? 1 : 0;
}

int32_t CUIBearingsMarkers::CellEditorCreate(structEditor* state, structEditor* request) {
  if (!request || request->column != 1 || !RecordGet()) return 0;
  // Forgotten before any other editor opens: the fill and read steps compare the request's editor
  // with this pointer, and an old one must not match.
  pairList = nullptr;
  if (request->row != 0) return CUIPropertyTable::CellEditorCreate(state, request);
  const CBufferItems* set = diagram && diagram->series ? &diagram->series->point.bearings : nullptr;
  pairList = new (std::nothrow) CUIBearingPairsCombo(set, this);
  fieldEdit = nullptr;
  request->editor = pairList;
  return pairList ? 1 : 0;
}

int32_t CUIBearingsMarkers::CellEditorFill(structEditor* request) {
  structBearingMarkers* record = RecordGet();
  if (!request || !record) return 0;
  if (request->row == 0 && pairList && request->editor == pairList) {
    return pairList->TextSet(record->bearing.text ? record->bearing.text : "");
  }
  return CUIPropertyTable::CellEditorFill(request);
}

int32_t CUIBearingsMarkers::CellEditorRead(structEditor* request) {
  structBearingMarkers* record = RecordGet();
  lastRead = 0;
  if (!request || !record) return 0;
  if (request->row != 0 || !pairList || request->editor != pairList) {
    return CUIPropertyTable::CellEditorRead(request);
  }
  CStr typed;
  pairList->TextGet(&typed);
  // A blank text leaves the record as it was and lastRead at 0, though the table and the diagram
  // are still redrawn.
  if (typed.text && !TextIsBlank(typed.text)) {
    (void)BearingMarkersLoad(record, typed.text, nullptr);  // a pair not found clears the factors: no markers
    lastRead = 1;
  }
  ChangedTell();
  return 1;
}

void CUIBearingsMarkers::ChangedTell() {
  // The record must already hold the new values here, because SettingsWrite copies them from it
  // into the settings block.
  RectInvalidate(nullptr, 0);
  if (!diagram) return;
  (void)diagram->SettingsWrite();  // a failure is said there
  diagram->RectInvalidate(nullptr, 0);
}

// --- The pane ---

CUIBearingsMarkersPane::CUIBearingsMarkersPane(CUIDiagramFourierTransform* diagram)
    : CUIFFTPaneWindow("Bearing markers") {
  table = new (std::nothrow) CUIBearingsMarkers(diagram, this);
  content = table;
}
