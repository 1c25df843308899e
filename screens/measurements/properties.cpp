/*
 * Turns a location structure or an open database into the rows of a property table. Each
 * constructor adds its rows as callbacks without captures: the table comes back to them as a void
 * pointer, and they read the location or the database at the moment a text is asked for. Null text
 * becomes empty text. The database table keeps only an index and looks the database up through the
 * application on each access, so it holds no database pointer that could go stale.
 */
#include "screens/measurements/properties.h"

#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"

namespace {

constexpr int32_t kLocationRows = 5;
constexpr int32_t kLocationSignatureRow = 1;  // a row of no height
constexpr int32_t kLocationColumnTenthsMm = 700;
constexpr int32_t kDatabaseCaptionTenthsMm = 250;

// Indexed by row: the order must match the cases of LocationPropertyText.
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
      // Appends to the text emptied above; rows 2, 3 and 4 read counters 0, 1 and 2.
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
  // Needed in pixels whatever u is, because the table's width comes in pixels. At 254 dpi the
  // caption takes 250, so a width of 1000 leaves 750, and a width of 200 gives 0 instead of a
  // negative size.
  const int32_t captionPixels =
      CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, kDatabaseCaptionTenthsMm, axis.size, axis.dpi);
  const int32_t rest = widthPixels - captionPixels;
  return CUIUnit::ValueConvert(u, eUnitPixel, rest > 0 ? rest : 0, axis.size, axis.dpi);
}

// --- Location properties ---

CUILocationProperties::CUILocationProperties(CWin* parentWin) : CUIPropertyTable(parentWin) {
  location.Clear();
  captionTenthsMm = kLocationColumnTenthsMm;
  valueTenthsMm = kLocationColumnTenthsMm;
  for (int32_t r = 0; r < kLocationRows; ++r) {
    structPropertyRow row;
    row.captionRead = [](void*, int32_t i, CStr&) -> const char* { return AppText(kLocationCaptions[i]); };
    row.read = [](void* table, int32_t i, CStr& text) -> const char* {
      return LocationPropertyText(PropertyTableOf<CUILocationProperties>(table)->location, i, text);
    };
    // The hidden row keeps its number, so the rows behind it still match the captions and the
    // counters.
    if (r == kLocationSignatureRow) row.state = [](void*, int32_t) -> uint32_t { return eRowHidden; };
    RowAdd(row);
  }
}

int32_t CUILocationProperties::WindowCreate() {
  StyleClear(0x00200000u);  // nothing reacts to the mouse
  return CUIPropertyTable::WindowCreate();
}

// --- Database properties ---

CUIDatabaseProperties::CUIDatabaseProperties(CUIBenchApp* app, CWin* parentWin)
    : CUIPropertyTable(parentWin), application(app) {
  structPropertyRow title;
  title.captionRead = [](void*, int32_t, CStr&) -> const char* { return AppText(eTextName); };
  title.read = [](void* table, int32_t, CStr& text) -> const char* {
    // The title: the property text behind its first separator.
    CRVXDbMea* db = PropertyTableOf<CUIDatabaseProperties>(table)->DatabaseGet();
    // PropertyRead has to succeed before PropertyValueGet is asked; otherwise the title stays
    // empty.
    text.TextSet(db && db->PropertyRead(0) ? db->PropertyValueGet() : "");
    return text.text ? text.text : "";
  };
  RowAdd(title);
  structPropertyRow file;
  file.editor = eRowDialog;
  file.captionRead = [](void*, int32_t, CStr&) -> const char* { return AppText(eTextFileName); };
  file.read = [](void* table, int32_t, CStr& text) -> const char* {
    CRVXDbMea* db = PropertyTableOf<CUIDatabaseProperties>(table)->DatabaseGet();
    text.TextSet(db ? db->databaseFile.FileNameGet() : "");
    return text.text ? text.text : "";
  };
  // The row value is left aside: the commit serves as the action of the click. Without a database
  // it answers eRowNothing and repaints nothing.
  file.commit = [](void* table, int32_t, const structRowValue&, CStr&) -> int32_t {
    CUIDatabaseProperties* self = PropertyTableOf<CUIDatabaseProperties>(table);
    CRVXDbMea* db = self->DatabaseGet();
    if (!db) return eRowNothing;
    db->RecordStatCollect();
    self->RectInvalidate(nullptr, 0);
    return eRowCommitted;
  };
  RowAdd(file);
}

int32_t CUIDatabaseProperties::WindowCreate() {
  // The same bit the location table clears, set before the base creates the window so that the
  // file name can take its click.
  StyleSet(0x00200000u);
  return CUIPropertyTable::WindowCreate();
}

CRVXDbMea* CUIDatabaseProperties::DatabaseGet() const {
  return application && application->root ? application->root->DatabaseGet(databaseIndex) : nullptr;
}

int32_t CUIDatabaseProperties::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  const CIntRect area = TableAreaGet();
  return DatabasePropertyColumnSize(column, u, axis, area.Width());
}
