#include "screens/dbproperties.h"

#include <string>

#include "domain/database/measdb.h"

namespace {

constexpr char kFieldSeparator[] = "\x01\x01";

// Field 1 of property n's text replaced by the name and written; the text before goes to before.
int32_t PropertyNameSet(CRVXDbMea& db, int32_t n, const char* name, std::string* before) {
  if (!db.PropertyRead(n)) return 0;
  if (before) *before = db.propertyText.text ? db.propertyText.text : "";
  if (!db.propertyText.TextFieldReplace(1, name, kFieldSeparator, 16, 0)) return -1;
  return db.PropertyWrite(n) ? 1 : -1;
}

}  // namespace

int32_t DatabaseNameWrite(CRVXDbMea* database, const char* name) {
  if (!database || !database->file) return eNameNoDatabase;
  const char* text = name ? name : "";
  std::string before0;
  int32_t r = PropertyNameSet(*database, 0, text, &before0);
  if (r < 1) return r == 0 ? eNameRead0Failed : eNameWrite0Failed;
  r = PropertyNameSet(*database, 1, text, nullptr);
  if (r < 1) {
    // Both names or neither: property 0 gets its text back.
    database->propertyText.TextCopy(before0.c_str());
    const int32_t restored = database->PropertyWrite(0) ? 1 : 0;
    database->PropertyRead(0);
    if (!restored) return eNameRestoreFailed;
    return r == 0 ? eNameRead1Failed : eNameWrite1Failed;
  }
  database->PropertyRead(0);
  return eNameWritten;
}

int32_t CUIDatabasePropertiesDialog::Open(CUIBenchMain* app, uint16_t) {
  return app ? 0 : 0;
}
