// The settings tables of the data transfer screens and the lists that edit their value cells.
//
//   CUICommMeaData   the measurement read table: "Save in database" (the measurement tree's node),
//                    "Measurement transferred" (the read mode with its file), "Port COM", "Device".
//   CUICommRouteData the route table: "Location in routes database" (the route tree's node), "Port
//                    COM", "Device".
//   CUICommMeaFilter the list of the five read modes; CUICommPort the list of COM1 to COM8 of a side.
//
// The tables show the communication manager's settings and the trees' selections as they are at each
// paint (commrules.h decides rows, editable cells and the transfer buttons). The "Device" cell of a
// side that detects its collector shows what the last detection on its port said; when none has yet
// (the screen shows first, the port changed) the paint starts one on the manager's detection thread and
// the cell says "..." until the answer is posted back (the window thread never waits for a port). The
// user's click on the cell detects again; a transfer detects at its start, after a running detection.
//
// Ownership: a list editor belongs to its table (the editable table deletes it); the tables belong to
// their screens. The manager and the trees are the application's.
#pragma once

#include <cstdint>

#include "screens/transfer/commrules.h"
#include "toolkit/controls/controls.h"
#include "toolkit/tables/dialogdata.h"

class CUIBenchApp;
class CUIDialogButtons;
class CRVXCommunication;

// A list that edits a value cell: it fills itself when it is created, is rows times the cell's height,
// and gives every key to its table (so Enter, Esc and Tab end or move the edit).
class CUICommList : public CUIWinListBox {
 public:
  CUICommList(CWin* parentWin, CRVXCommunication* manager, int32_t rows);
  // The box made rows × the cell's height tall, the control created, filled and the selection applied.
  // The creation's result.
  int32_t WindowCreate() override;
  // Every key goes to the table's keyboard operation; 1 without a table.
  int32_t KeyboardProcess() override;
  // Adds the items and sets the selection.
  virtual void ItemsFill() = 0;

  CRVXCommunication* communication;  // not owned; may be null
  int32_t rows;
};

// The read modes in mode order; the selection starts at the manager's read mode.
class CUICommMeaFilter : public CUICommList {
 public:
  CUICommMeaFilter(CWin* parentWin, CRVXCommunication* manager);
  void ItemsFill() override;
};

// "COM1" to "COM8"; the selection starts at the port of the side (0 measurements, 1 routes) - 1.
class CUICommPort : public CUICommList {
 public:
  CUICommPort(CWin* parentWin, CRVXCommunication* manager, int32_t portSide);
  void ItemsFill() override;

  int32_t side;
};

// What both tables share: the captions, the port and device rows of one side, the drawing of property
// cells and the detection on demand.
class CUICommData : public CUIDialogData {
 public:
  // side 0 the measurement side, 1 the route side; rowCount rows; the row of the port and the device.
  CUICommData(CUIBenchApp* app, CWin* parentWin, int32_t side, int32_t rowCount, int32_t portRow,
              int32_t deviceRow);
  // Waits for a detection this table started (its answer would be posted to it).
  ~CUICommData() override;

  // Column 0 the caption, column 1 the value (ValueTextGet). 1 drawn; 0 otherwise.
  int32_t CellDraw(structCellDraw* draw) override;
  // A click on the value of "Device" detects the collector on the side's port again (DetectStart);
  // every other click as the editable table.
  int32_t ActionCellClicked(int32_t event, structHit* hit) override;
  // The answer of a detection this table started (kActionDetected): the table is painted again, with
  // the other tables of the pane (they may show the same port). Every other record as the base.
  int32_t ActionNotify(structAction* action) override;
  // The port row's list; other rows get none (the derived table may add). 1 when an editor came.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  // The port list's choice s becomes port s + 1 of the side (saved into its setting), and the
  // collector on the new port is detected. 1 taken; 0 nothing.
  int32_t CellEditorRead(structEditor* request) override;

  // The caption of the row; "" for another.
  virtual const char* CaptionGet(int32_t row) = 0;
  // The value text of the row into text (the port and device rows here). Returns the text.
  virtual const char* ValueTextGet(int32_t row, CStr& text);
  // Detects the collector on the side's port now (after a running detection) and repaints the device
  // cell: the detected device type (8 none answered); -1 without manager or port.
  int32_t DeviceDetectNow();
  // Starts the detection of the collector on the side's port on the manager's thread; its answer comes
  // back posted to this window. CRVXCommunication::DeviceDetectStart's result; kDetectNoPort without
  // manager.
  [[nodiscard]] int32_t DetectStart();
  static constexpr int32_t kActionDetected = eActionPostedFirst;
  // The port of the side; 0 without manager.
  int32_t PortGet() const;
  // The set device type of the side (8 detect); 8 without manager.
  int32_t DeviceTypeGet() const;

  CUIBenchApp* application;
  CRVXCommunication* communication;  // the application's data root's manager; may be null
  int32_t side;
  int32_t portRow;
  int32_t deviceRow;
  int32_t lastDetected = -1;  // the device type the last detection gave; -1 none made yet
  int32_t detectsStarted = 0;  // the detections this table started on the manager's thread
};

class CUICommMeaData : public CUICommData {
 public:
  // The screen whose "Read measurements" follows the table (not owned).
  CUICommMeaData(CUIBenchApp* app, CUIDialogButtons* screen);

  const char* CaptionGet(int32_t row) override;
  // Row 0 the path of the measurement tree's node when it is a database or a group; row 1 the read mode
  // with its file; then the port and the device.
  const char* ValueTextGet(int32_t row, CStr& text) override;
  // Drawing the "Save in database" row also sets "Read measurements" (MeaReadEnabled).
  int32_t CellDraw(structCellDraw* draw) override;
  // MeaCellEditable with the read mode fixed by view flag 0x400; then the editable table's own test.
  int32_t CellEditableTest(structHit* hit) override;
  // Column 0 is 50.0 mm, column 1 the rest of the table window's client width less one pixel (as wide
  // as column 0 while the window has no size).
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;
  // The rows the read mode hides are 0 high (MeaRowShown).
  int32_t RowSizeGet(int32_t row, int32_t u, const structAxis& axis) override;
  // The read-mode row gets the read-mode list; the port row as the base.
  int32_t CellEditorCreate(structEditor* state, structEditor* request) override;
  // The read-mode list's choice: modes 0 and 1 are taken, mode 2 asks for the export file (save
  // dialog), modes 3 and 4 for the transfer buffer (open dialog); a file that is open in the measurement
  // tree is refused with its message and the path emptied. A changed mode repaints the table.
  int32_t CellEditorRead(structEditor* request) override;
  // The export file asked in the save dialog ("To file: everything"): 1 chosen; 0 cancelled or refused.
  [[nodiscard]] int32_t TransmissionFileSelect();
  // The file dialog on the path (save: 1) titled "Tessra database" with the filter caption: 1 a name
  // was chosen and is not open in the measurement tree; 0 cancelled, or refused (path emptied, said).
  [[nodiscard]] int32_t BufferFileAsk(CStr& path, int32_t save, const char* caption);

  CUIDialogButtons* screen;
  int32_t target = eTargetNone;  // the target shown at the last paint of row 0
};

class CUICommRouteData : public CUICommData {
 public:
  CUICommRouteData(CUIBenchApp* app, CUIDialogButtons* screen);

  const char* CaptionGet(int32_t row) override;
  // Row 0 the path of the route tree's node when it is a database or a group; then the port, the device.
  const char* ValueTextGet(int32_t row, CStr& text) override;
  // Drawing row 0 also offers both buttons on a group or the database node (RouteTransferEnabled).
  int32_t CellDraw(structCellDraw* draw) override;
  // Only the port (RouteCellEditable), then the editable table's own test.
  int32_t CellEditableTest(structHit* hit) override;
  // Both columns 60.0 mm.
  int32_t ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) override;

  CUIDialogButtons* screen;
  int32_t target = eTargetNone;  // the target shown at the last paint of row 0
};
