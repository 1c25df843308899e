// The database's name: the dialog the measurement toolbar's Edit opens on a database node, and the
// write of the name into both property records of the database (the measurement tree's and the route
// tree's), which either both take it or neither does.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;
class CRVXDbMea;

// Results of DatabaseNameWrite.
enum enumDatabaseNameWrite : int32_t {
  eNameWritten = 1,
  eNameNoDatabase = 0,
  eNameRead0Failed = -1,    // property 0 could not be read: nothing written
  eNameWrite0Failed = -2,   // property 0 could not be written: nothing written
  eNameRead1Failed = -3,    // property 1 could not be read: property 0 was put back
  eNameWrite1Failed = -4,   // property 1 could not be written: property 0 was put back
  eNameRestoreFailed = -5,  // property 1 failed and property 0 could not be put back (the names differ)
};

// Puts the name as field 1 (after the first 0x01 0x01) of the texts of property 0 and property 1; then
// property 0 is read again, so that the database's caption follows. An enumDatabaseNameWrite result.
[[nodiscard]] int32_t DatabaseNameWrite(CRVXDbMea* database, const char* name);

// The name dialog's table: one row, the caption ("Name" unless set) and the name being edited in a
// one-line field (the table's edit field), left-aligned, in columns of 20 mm and 100 mm. The bearing
// catalogue's manufacturer dialog shows it too.
class CUIDatabasePropertiesDialogData : public CUIPropertyTable {
 public:
  explicit CUIDatabasePropertiesDialogData(CWin* parentWin);

  CStr name{128};
  int32_t captionId;  // the text of the caption
};

// The dialog of the measurement toolbar's Edit on a database node: Save and Cancel. Save writes the name
// (DatabaseNameWrite), says a failure, and rebuilds the database's items in both trees; every button
// closes the dialog.
class CUIDatabasePropertiesDialog : public CUIButtonsCommon {
 public:
  explicit CUIDatabasePropertiesDialog(CUIBenchApp* app);
  // Opens the dialog (made on first use) on database n's title (left as it was when there is no such
  // database). 1; 0 without application or when the dialog could not be opened.
  [[nodiscard]] static int32_t Open(CUIBenchApp* app, uint16_t n);
  // The dialog (null before the first Open and after Release).
  static CUIDatabasePropertiesDialog* Get();
  // Deletes the dialog; the panes run it when they go.
  static void Release();

  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // The save of the name into database n and the items that follow. An enumDatabaseNameWrite result.
  [[nodiscard]] int32_t Save();

  CUIBenchApp* application;
  uint16_t database = 0;
  CUIDatabasePropertiesDialogData* table;  // the content window (owned through content)
  int32_t result = eNameNoDatabase;        // of the last save
};
