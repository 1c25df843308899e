#include "screens/measurements/properties.h"

#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"

namespace {

constexpr int32_t kLocationRows = 5;
constexpr int32_t kLocationColumnTenthsMm = 700;
constexpr int32_t kDatabaseCaptionTenthsMm = 250;

const int32_t kLocationCaptions[kLocationRows] = {eTextGroupName, eTextSignature, eTextAlarmCount,
                                                  eTextWarningCount, eTextResultCount};

}  // namespace

const char* LocationPropertyText(const CRVXDbMea::LocationStruct& location, int32_t row, CStr& text) {
  text.TextSet("");
  switch (row) {
    case 0:
      text.TextSet(location.name.text ? location.name.text : "");
      break;
    case 1:
      text.TextSet(location.signature.text ? location.signature.text : "");
      break;
    case 2:
    case 3:
    case 4:
      text.FormatAppendGrow(0, "%i", location.relations[row - 2]);
      break;
    default:
      break;
  }
  return text.text;
}

int32_t DatabasePropertyColumnSize(int32_t column, int32_t u, const structAxis& axis, int32_t widthPixels) {
  if (axis.dpi == 0 || (u == eUnitRelative && axis.size == 0)) return 0;
  const int32_t caption =
      CUIUnit::ValueConvert(u, eUnitTenthMm, kDatabaseCaptionTenthsMm, axis.size, axis.dpi);
  if (column == 0) return caption;
  const int32_t captionPixels =
      CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, kDatabaseCaptionTenthsMm, axis.size, axis.dpi);
  const int32_t rest = widthPixels - captionPixels;
  return CUIUnit::ValueConvert(u, eUnitPixel, rest > 0 ? rest : 0, axis.size, axis.dpi);
}

// --- Location properties ---

CUILocationProperties::CUILocationProperties(CWin* parentWin) : CUIDialogData(parentWin) {
  location.Clear();
}

int32_t CUILocationProperties::WindowCreate() {
  ColumnCountSet(2);
  RowCountSet(kLocationRows);
  CUIColumn::value = kLocationColumnTenthsMm;
  CUIColumn::unit = eUnitTenthMm;
  StyleClear(0x00200000u);  // nothing reacts to the mouse
  return CUIDialogData::WindowCreate();
}

int32_t CUILocationProperties::CellDraw(structCellDraw* draw) {
  if (!draw || draw->row < 0 || draw->row >= kLocationRows) return 0;
  if (draw->column == 0) {
    return PropertyCellDraw(draw, AppText(kLocationCaptions[draw->row]), kPropertyCaptionFlags);
  }
  CStr* value = CellTextBufferGet();
  if (!value) return 0;
  return PropertyCellDraw(draw, LocationPropertyText(location, draw->row, *value), kPropertyValueFlags);
}

int32_t CUILocationProperties::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  if (row == 1) return 0;
  return CUIDialogData::RowSizeGet(row, u, axis);
}

int32_t CUILocationProperties::CellEditableTest(structHit*) {
  return 0;
}

// --- Database properties ---

CUIDatabaseProperties::CUIDatabaseProperties(CUIBenchApp* app, CWin* parentWin)
    : CUIDialogData(parentWin), application(app) {}

int32_t CUIDatabaseProperties::WindowCreate() {
  ColumnCountSet(2);
  RowCountSet(2);
  StyleSet(0x00200000u);
  return CUIDialogData::WindowCreate();
}

int32_t CUIDatabaseProperties::CellDraw(structCellDraw* draw) {
  if (!draw || draw->row < 0 || draw->row > 1) return 0;
  if (draw->column == 0) {
    return PropertyCellDraw(draw, AppText(draw->row == 0 ? eTextName : eTextFileName), kPropertyCaptionFlags);
  }
  CStr* value = CellTextBufferGet();
  if (!value) return 0;
  value->TextSet("");
  CRVXDbMea* db = application && application->root ? application->root->DatabaseGet(databaseIndex) : nullptr;
  if (db) {
    if (draw->row == 0) {
      // The title: the property text behind its first separator.
      if (db->PropertyRead(0)) value->TextSet(db->PropertyValueGet());
    } else {
      value->TextSet(db->databaseFile.FileNameGet());
    }
  }
  return PropertyCellDraw(draw, value->text, kPropertyValueFlags);
}

int32_t CUIDatabaseProperties::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  const CIntRect area = TableAreaGet();
  return DatabasePropertyColumnSize(column, u, axis, area.Width());
}

int32_t CUIDatabaseProperties::ActionCellClicked(int32_t event, structHit* hit) {
  if (!hit || event != 2 || hit->row != 1 || hit->column != 1) return 0;
  CRVXDbMea* db = application && application->root ? application->root->DatabaseGet(databaseIndex) : nullptr;
  if (!db) return 0;
  db->RecordStatCollect();
  RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIDatabaseProperties::CellEditableTest(structHit* hit) {
  return hit && hit->row == 1 && hit->column == 1 ? 1 : 0;
}
