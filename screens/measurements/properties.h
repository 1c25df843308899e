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
#include "toolkit/tables/dialogdata.h"

class CUIBenchApp;

// The value text of row r of the location properties (name, signature, alarm, warning and measurement
// counters) into text; "" outside the rows. The text's pointer.
const char* LocationPropertyText(const CRVXDbMea::LocationStruct& location, int32_t row, CStr& text);
// The width of column 0 (25 mm) and of column 1 (the rest of widthPixels) of the database properties in
// unit u on the axis, cut towards zero; 0 for a zero dpi or reference size.
int32_t DatabasePropertyColumnSize(int32_t column, int32_t u, const structAxis& axis, int32_t widthPixels);

class CUILocationProperties : public CUIDialogData {
 public:
  explicit CUILocationProperties(CWin* parentWin);
  // Two columns of 70 mm, five rows; then the base creation.
  int32_t WindowCreate() override;
  int32_t CellDraw(structCellDraw* draw) override;
  // The signature row has no height.
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  // Nothing is edited here.
  int32_t CellEditableTest(structHit* hit) override;

  CRVXDbMea::LocationStruct location;
};

class CUIDatabaseProperties : public CUIDialogData {
 public:
  CUIDatabaseProperties(CUIBenchApp* app, CWin* parentWin);
  int32_t WindowCreate() override;
  int32_t CellDraw(structCellDraw* draw) override;
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // A click (event 2) on the file name counts the statistics again and repaints.
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  int32_t CellEditableTest(structHit* hit) override;

  CUIBenchApp* application;  // not owned
  uint16_t databaseIndex = 0;
};
