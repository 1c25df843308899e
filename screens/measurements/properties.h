// The read-only property tables the measurements pane shows for a location and for a database.
//
//   CUILocationProperties  the location's name, its signature (a row of no height) and its three
//                          counters: measurement types in alarm, in warning, measurements
//   CUIDatabaseProperties  the database's title and its file name; a click on the file name counts
//                          the database's statistics again
//
// Ownership: the pane owns both; the location table owns its location structure.
#pragma once

#include <cstdint>

#include "domain/database/measdb.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;

// The value text of row r of the location properties (name, signature, alarm, warning and measurement
// counters) into text; "" outside the rows. The text's pointer.
const char* LocationPropertyText(const CRVXDbMea::LocationStruct& location, int32_t row, CStr& text);
// The width of column 0 (25 mm) and of column 1 (the rest of widthPixels) of the database properties in
// unit u on the axis, cut towards zero; 0 for a zero dpi or reference size.
int32_t DatabasePropertyColumnSize(int32_t column, int32_t u, const structAxis& axis, int32_t widthPixels);

// Five rows shown in two columns of 70 mm, nothing edited, nothing reacting to the mouse.
class CUILocationProperties : public CUIPropertyTable {
 public:
  explicit CUILocationProperties(CWin* parentWin);
  // Nothing reacts to the mouse; then the base creation.
  int32_t WindowCreate() override;

  CRVXDbMea::LocationStruct location;
};

// Two rows: the title shown, the file name a row whose click (the left button) counts the statistics
// again and repaints.
class CUIDatabaseProperties : public CUIPropertyTable {
 public:
  CUIDatabaseProperties(CUIBenchApp* app, CWin* parentWin);
  int32_t WindowCreate() override;
  // DatabasePropertyColumnSize over the table's width.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // The shown database; null when there is none.
  CRVXDbMea* DatabaseGet() const;

  CUIBenchApp* application;  // not owned
  uint16_t databaseIndex = 0;
};
