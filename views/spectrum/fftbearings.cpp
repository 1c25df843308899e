/*
 * Shows and edits the bearing marker record of a Fourier transform diagram as a two-column table,
 * captions left and values right, inside a pane. The table keeps no copy of the record: drawing,
 * editing and clicking each fetch it from the diagram again and give up when there is none. The
 * first three rows are edited through a control that is created, filled and read back in that
 * order, while the fault rows below them flip a bit of the record's mask on a click. Both ways of
 * changing the record end in one routine that repaints the table, has the diagram write its
 * settings and repaints the diagram.
 */
#include "views/spectrum/fftbearings.h"

#include <cstdio>
#include <new>

#include "domain/series/measseries.h"
#include "foundation/base/str.h"
#include "foundation/texts/texttable.h"
#include "views/spectrum/bearingmarkers.h"
#include "views/spectrum/bearingslist.h"
#include "views/spectrum/fftdiagram.h"
#include "views/spectrum/fftrules.h"

namespace {

constexpr int32_t kCaptionTenths = 270;
// Wider than the captions: the bearing's row also says when the bearing is not in the catalogue.
constexpr int32_t kValueTenths = 550;
// Rows 0 to 2 hold the bearing, frequency and harmonics; a fault's index is its row less this
// value, so row 4 is fault 1.
constexpr int32_t kFaultRowFirst = 3;

const char* RowCaption(int32_t row) {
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

}  // namespace

CUIBearingsMarkers::CUIBearingsMarkers(CUIDiagramFourierTransform* diagramIn, CWin* parentWin)
    : CUIDialogData(parentWin), diagram(diagramIn) {}

// The diagram owns the record, so the pointer is fetched for each use and not stored; null without
// a diagram or a record.
structBearingMarkers* CUIBearingsMarkers::RecordGet() const {
  return diagram ? diagram->bearing.get() : nullptr;
}

// Without a record no window is made and the result is 0. The column and row counts are set before
// the base class creates the window.
int32_t CUIBearingsMarkers::WindowCreate() {
  if (!RecordGet()) return 0;
  ColumnCountSet(2);
  RowCountSet(kBearingMarkerRows);
  // A mark whose picture does not load is left out of its cell; the next creation tries again.
  if (!pictureOk.PictureHas())
    (void)pictureOk.PictureLoad("Resources\\16x15-16\\OK.bmp", "Resources\\16x15-16\\Mask\\OK.bmp");
  if (!pictureCancel.PictureHas()) {
    (void)pictureCancel.PictureLoad("Resources\\16x15-16\\Cancel.bmp",
                                    "Resources\\16x15-16\\Mask\\Cancel.bmp");
  }
  return CUIDialogData::WindowCreate();
}

// The caption column returns early; only the value column goes on to the record's text and the
// fault picture.
int32_t CUIBearingsMarkers::CellDraw(structCellDraw* draw) {
  const structBearingMarkers* record = RecordGet();
  if (!draw || !record) return 0;
  CStr* text = CellTextBufferGet();
  if (!text) return 0;
  if (draw->column == 0) {
    text->TextSet(RowCaption(draw->row));
    return PropertyCellDraw(draw, text->text, 0);
  }
  const int32_t decimals = diagram ? diagram->PaneValuesGet().xDecimals : 2;
  BearingMarkersCellText(*record, draw->row, decimals, *text);
  const int32_t fault = draw->row - kFaultRowFirst;
  const bool faultRow = fault >= 0 && fault < kBearingMarkerFaults;
  // A fault frequency stands at the right, its picture at the left.
  const int32_t r = PropertyCellDraw(draw, text->text, faultRow ? kPropertyCaptionFlags : 0);
  if (faultRow && draw->cell && draw->canvas) {
    // Bit n of the mask belongs to fault n: with mask 5 (binary 101) faults 0 and 2 get the OK
    // picture and fault 1 the Cancel picture.
    CUIPictureMask& picture = (record->mask >> fault) & 1 ? pictureOk : pictureCancel;
    if (picture.PictureHas()) {
      // Centres the picture vertically; bottom counts as part of the cell, hence the 1. A cell
      // from 0 to 19 with a picture 15 high gives (0 + 19 + 1 - 15) / 2 = 2.
      const int32_t y = (draw->cell->top + draw->cell->bottom + 1 - picture.height) / 2;
      picture.PictureDraw(draw->canvas, draw->cell->left + 3, y);
    }
  }
  return r;
}

int32_t CUIBearingsMarkers::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, column == 0 ? kCaptionTenths : kValueTenths, axis.size,
                               axis.dpi);
}

// Fault rows are refused because a click toggles them instead. The bearing row opens only while
// the record already names a bearing.
int32_t CUIBearingsMarkers::CellEditableTest(structHit* hit) {
  const structBearingMarkers* record = RecordGet();
  if (!hit || !record || hit->column != 1 || hit->row < 0 || hit->row >= kFaultRowFirst) return 0;
  if (hit->row == 0 && (!record->bearing.text || TextIsBlank(record->bearing.text))) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

// A toggle to off returns 0 and is still a handled click, so the test is for 0 or above; only -1
// counts as not handled.
int32_t CUIBearingsMarkers::ActionCellClicked(int32_t event, structHit* hit) {
  if (hit && hit->column == 1 && hit->row >= kFaultRowFirst && hit->row < kBearingMarkerRows) {
    return FaultToggle(hit->row - kFaultRowFirst) >= 0 ? 1 : 0;
  }
  return CUIDialogData::ActionCellClicked(event, hit);
}

// Returns the new state, 1 on or 0 off, and -1 when nothing was changed. Mask 5 with fault 1
// becomes 7 and returns 1; a second call brings back 5 and returns 0.
int32_t CUIBearingsMarkers::FaultToggle(int32_t fault) {
  structBearingMarkers* record = RecordGet();
  if (!record || fault < 0 || fault >= kBearingMarkerFaults) return -1;
  record->mask ^= 1u << fault;
  ChangedTell();
  return (record->mask >> fault) & 1 ? 1 : 0;
}

// Sets one of pairList and valueEdit and clears the other, since filling and reading compare the
// request's editor with these two to know which control they deal with.
int32_t CUIBearingsMarkers::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != 1 || !RecordGet()) return 0;
  if (request->row == 0) {
    const CBufferItems* set = diagram && diagram->series ? &diagram->series->point.bearings : nullptr;
    pairList = new (std::nothrow) CUIBearingPairsCombo(set, this);
    valueEdit = nullptr;
    request->editor = pairList;
    return pairList ? 1 : 0;
  }
  if (request->row > 2) return 0;
  valueEdit = new (std::nothrow) CUIWinEdit(this);
  pairList = nullptr;
  request->editor = valueEdit;
  return valueEdit ? 1 : 0;
}

int32_t CUIBearingsMarkers::CellEditorFill(structEditor* request) {
  structBearingMarkers* record = RecordGet();
  if (!request || !record) return 0;
  if (request->row == 0 && pairList && request->editor == pairList) {
    return pairList->TextSet(record->bearing.text ? record->bearing.text : "");
  }
  if (!valueEdit || request->editor != valueEdit) return 0;
  char text[64];
  if (request->row == 1) {
    std::snprintf(text, sizeof text, "%.10g", record->frequency);
  } else {
    std::snprintf(text, sizeof text, "%i", record->harmonics);
  }
  return valueEdit->TextWrite(text);
}

// The result says that the editor was one of this table's, not that the input was accepted: that
// is in lastRead, which stays 0 for a blank bearing or a refused frequency.
int32_t CUIBearingsMarkers::CellEditorRead(structEditor* request) {
  structBearingMarkers* record = RecordGet();
  lastRead = 0;
  if (!request || !record) return 0;
  CStr typed;
  if (request->row == 0 && pairList && request->editor == pairList) {
    pairList->TextGet(&typed);
    if (typed.text && !TextIsBlank(typed.text)) {
      (void)BearingMarkersLoad(record, typed.text,
                               nullptr);  // a pair not found clears the factors: no markers
      lastRead = 1;
    }
  } else if (valueEdit && request->editor == valueEdit) {
    valueEdit->TextFromControl(&typed);
    if (request->row == 1) {
      lastRead = BearingMarkersFrequencyRead(record, typed.text) > 0 ? 1 : 0;
    } else if (request->row == 2) {
      BearingMarkersHarmonicsRead(record, typed.text);
      lastRead = 1;
    }
  } else {
    return 0;
  }
  ChangedTell();
  return 1;
}

void CUIBearingsMarkers::ChangedTell() {
  RectInvalidate(nullptr, 0);
  if (!diagram) return;
  (void)diagram->SettingsWrite();  // a failure is said there
  diagram->RectInvalidate(nullptr, 0);
}

// --- The pane ---

CUIBearingsMarkersPane::CUIBearingsMarkersPane(CUIDiagramFourierTransform* diagram)
    : CUIFFTPaneWindow("Bearing markers") {
  // The pane's content is the same object as the table, and both are null when the allocation
  // fails.
  table = new (std::nothrow) CUIBearingsMarkers(diagram, this);
  content = table;
}
