/*
 * Shows the communication manager's settings in two property tables and lets the user change them
 * cell by cell. A paint goes from CellDraw through ValueTextGet to the manager and the selected
 * tree node, and drawing one particular row also enables or disables the screen's transfer
 * buttons. An edit goes from CellEditorCreate, which makes a list window that fills itself, to
 * CellEditorRead, which writes the choice into the manager. Device detection runs beside this:
 * DetectStart hands the manager a callback that posts to the table, and ActionNotify then repaints
 * each table registered in Tables.
 */
#include "screens/transfer/commtables.h"

#include <algorithm>
#include <new>
#include <vector>

#include "device/manager/communication.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/panes.h"
#include "screens/transfer/commtexts.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/filedialog.h"

namespace {

// Column widths in tenths of a millimetre.
constexpr int32_t kMeaCaptionTenthsMm = 500;
constexpr int32_t kRouteColumnTenthsMm = 600;
// The read-mode list is two cells high, the port list three.
constexpr int32_t kFilterRows = 2;
constexpr int32_t kPortRows = 3;

// The "Device" cell while its collector is being detected.
const char kDetectingText[] = "...";

// The settings tables that exist: an answer of a detection repaints each (they may show one port).
std::vector<CUICommData*>& Tables() {
  // Plain pointers, not owned: the CUICommData constructor adds a table and its destructor takes
  // it out, so the repaint loop in ActionNotify meets only tables that still exist.
  static std::vector<CUICommData*> tables;
  return tables;
}

CRVXCommunication* ManagerOf(CUIBenchApp* app) {
  return app && app->root ? app->root->communication : nullptr;
}

// What a tree's selected node is (enumNodeTarget), and its path into path when it shows one.
int32_t TreeTargetGet(CUIMeaData* tree, CStr& path) {
  path.TextSet("", -1);
  if (!tree) return eTargetNone;
  const structNodeKey* key = tree->NodeKeySelectedGet(nullptr);
  CRVXDbMea* db = key ? tree->DatabaseOf(key->database) : nullptr;
  if (!db) return eTargetNone;
  // The transfer hosts keep the jobs' held records across their pumps; this read keeps the held
  // record too, so that a caller in the middle of its own work finds it as it was.
  CRecordHeldKeep keep(*db);
  CRecordLocation location;
  int32_t target = eTargetNone;
  if (tree->NodeSelectedGet(&location, nullptr)) {
    int32_t level = eLevelNone;
    // Only a location has a level to read; for another kind of data, or after a failed read,
    // NodeTargetGet gets eLevelNone.
    if (location.dataKind == eDataLocation) {
      CRVXDbMea::LocationStruct l;
      if (db->LocationRead(l) > 0) level = l.level;
    }
    target = NodeTargetGet(1, location.dataKind, level);
    // A path that was not built completely is dropped, but the target is still returned: the
    // transfer buttons follow the kind of node, not whether its path could be shown.
    if (TargetPathShown(target) && db->LocationPathText(location.ownChainId, path) != CRVXDbMea::kPathDone) {
      path.TextSet("", -1);
    }
  }
  return target;
}

void ButtonEnable(CUIDialogButtons* screen, int32_t index, int32_t enabled) {
  CUIWinButton* button = screen ? screen->ButtonGet(index) : nullptr;
  if (!button) return;
  if (enabled) {
    button->WindowEnable();
  } else {
    button->WindowDisable();
  }
}

}  // namespace

// --- Lists ---

CUICommList::CUICommList(CWin* parentWin, CRVXCommunication* manager, int32_t rowCount)
    : CUIWinListBox(parentWin), communication(manager), rows(rowCount) {
  StateClear(eStateAutoHeight);
}

int32_t CUICommList::WindowCreate() {
  // On entry the rectangle is still the edited cell's, and it has to grow before the base class
  // creates the control from it. A cell 20 pixels high gives the port list 3 * 20 = 60 pixels.
  const int32_t cellHeight = Height();
  if (cellHeight > 0) bottom = top + cellHeight * rows;
  const int32_t r = CUIWinListBox::WindowCreate();
  if (r < 1) return r;
  ItemDelete(-1);
  // ItemsFill only sets the selected member; SelectionApply has to follow it, when the items
  // exist.
  ItemsFill();
  SelectionApply();
  return r;
}

int32_t CUICommList::KeyboardProcess() {
  CUIWin* up = ParentWindowGet();
  return up ? static_cast<CCommKeyboard*>(up)->KeyboardProcess() : 1;
}

CUICommMeaFilter::CUICommMeaFilter(CWin* parentWin, CRVXCommunication* manager)
    : CUICommList(parentWin, manager, kFilterRows) {}

void CUICommMeaFilter::ItemsFill() {
  for (int32_t mode = 0; mode < kReadModeCount; ++mode) {
    // The selected index is the mode: after a refused item the fill stops.
    if (ItemRefused(ItemAdd(CRVXCommunication::ReadModeNameGet(mode), static_cast<uint32_t>(mode)))) break;
  }
  selected = communication ? communication->readMode : 0;
}

CUICommPort::CUICommPort(CWin* parentWin, CRVXCommunication* manager, int32_t portSide)
    : CUICommList(parentWin, manager, kPortRows), side(portSide) {}

void CUICommPort::ItemsFill() {
  CStr text(16);
  // The selected index is the port's: after a refused item the fill stops.
  for (int32_t port = 1; port <= kPortCount; ++port) {
    if (ItemRefused(ItemAdd(PortCellText(port, text), static_cast<uint32_t>(port)))) break;
  }
  int32_t port = 0;
  if (communication) port = side == 0 ? communication->measurementPort : communication->routePort;
  // Port 3 preselects index 2. A port outside the list, or no manager, preselects COM1, but this
  // changes no setting until CellEditorRead takes the choice.
  selected = port >= 1 && port <= kPortCount ? port - 1 : 0;
}

// --- What both tables share ---

CUICommData::CUICommData(CUIBenchApp* app, CWin* parentWin, int32_t sideIndex, int32_t rowCount, int32_t port,
                         int32_t device)
    : CUIDialogData(parentWin),
      application(app),
      communication(ManagerOf(app)),
      side(sideIndex),
      portRow(port),
      deviceRow(device) {
  RowCountSet(rowCount);
  Tables().push_back(this);
}

// The wait comes before the removal and the end of the base classes, because the detection
// callback holds this table's address. detectsStarted is not lowered when an answer arrives, so
// the wait is asked for even when the detections have ended.
CUICommData::~CUICommData() {
  // A detection this table started posts to it when it ends: it must have ended.
  if (communication && detectsStarted > 0) communication->DeviceDetectWait();
  std::vector<CUICommData*>& tables = Tables();
  tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

int32_t CUICommData::PortGet() const {
  if (!communication) return 0;
  return side == 0 ? communication->measurementPort : communication->routePort;
}

int32_t CUICommData::DeviceTypeGet() const {
  if (!communication) return eDeviceKindNone;
  return side == 0 ? communication->measurementDevice : communication->routeDevice;
}

int32_t CUICommData::DeviceDetectNow() {
  if (!communication || PortGet() < 1) return -1;
  lastDetected = communication->DeviceDetect(PortGet());
  RectInvalidate(nullptr, 0);
  return lastDetected;
}

int32_t CUICommData::DetectStart() {
  if (!communication) return CRVXCommunication::kDetectNoPort;
  // The callback does nothing but post: the answer is handled later by ActionNotify, as a window
  // action and not inside the detection.
  const int32_t r = communication->DeviceDetectStart(PortGet(), [this] { ActionPost(kActionDetected); });
  if (r == CRVXCommunication::kDetectStarted) ++detectsStarted;
  RectInvalidate(nullptr, 0);
  return r;
}

int32_t CUICommData::ActionNotify(structAction* action) {
  if (!action || action->code != kActionDetected || action->source != this)
    return CUIDialogData::ActionNotify(action);
  // The action carries no result; it is looked up for the port the side has now. If the port was
  // changed meanwhile, the answer for the old one is not taken, and without an answer for the new
  // one lastDetected stays as it was.
  const int32_t known = communication ? communication->DeviceDetectKnown(PortGet()) : -1;
  if (known >= 0) lastDetected = known;
  // Every table may show the same port.
  for (CUICommData* table : Tables()) table->RectInvalidate(nullptr, 0);
  return 1;
}

const char* CUICommData::ValueTextGet(int32_t row, CStr& text) {
  text.TextSet("", -1);
  if (row == portRow) return PortCellText(PortGet(), text);
  if (row == deviceRow) {
    // A device type fixed in the settings wins and no detection is started; only eDeviceKindNone
    // leads on to the detected one.
    const int32_t set = DeviceTypeGet();
    if (set != eDeviceKindNone) {
      text.TextSet(CRVXCommunication::DeviceNameGet(static_cast<uint16_t>(set)), -1);
      return text.text ? text.text : "";
    }
    // With port 4 and nothing known, the first paint starts a detection and shows the waiting
    // text; the posted answer repaints the cell, known is then a device type from 0 up, and its
    // name is shown. The repeated tests of manager and port keep the cell empty when there is
    // nothing to detect on.
    int32_t known = communication ? communication->DeviceDetectKnown(PortGet()) : -1;
    // Nothing said of this port yet: the paint asks for it, without waiting.
    if (known == CRVXCommunication::kDetectUnknown && communication && PortGet() > 0 &&
        DetectStart() == CRVXCommunication::kDetectStarted)
      known = CRVXCommunication::kDetectRunning;
    if (known >= 0) {
      lastDetected = known;
      text.TextSet(CRVXCommunication::DeviceNameGet(static_cast<uint16_t>(known)), -1);
    } else if (known == CRVXCommunication::kDetectRunning ||
               (known == CRVXCommunication::kDetectUnknown && communication && PortGet() > 0)) {
      text.TextSet(kDetectingText, -1);
    }
  }
  return text.text ? text.text : "";
}

// The text comes from the virtual CaptionGet and ValueTextGet, so a derived table supplies its
// rows without drawing them itself. Fetching a value can start a detection or renew the stored
// target, which makes painting more than a read.
int32_t CUICommData::CellDraw(structCellDraw* draw) {
  if (!draw) return 0;
  if (draw->column == 0) return PropertyCellDraw(draw, CaptionGet(draw->row), kPropertyCaptionFlags);
  CStr* value = CellTextBufferGet();
  if (!value) return 0;
  return PropertyCellDraw(draw, ValueTextGet(draw->row, *value), kPropertyValueFlags);
}

int32_t CUICommData::ActionCellClicked(int32_t event, structHit* hit) {
  if (hit && event == eMouseLeftUp && hit->column == kColumnValue && hit->row == deviceRow) {
    (void)DetectStart();  // a detection that cannot start leaves the cell as it was; a click tries again
    return 1;
  }
  return CUIDialogData::ActionCellClicked(event, hit);
}

int32_t CUICommData::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != kColumnValue || request->row != portRow) return 0;
  request->editor = new (std::nothrow) CUICommPort(this, communication, side);
  return request->editor ? 1 : 0;
}

int32_t CUICommData::CellEditorRead(structEditor* request) {
  if (!request || request->column != kColumnValue || request->row != portRow || !communication) return 0;
  // The cast relies on CellEditorCreate, which puts a CUICommPort and no other list on the port
  // row.
  auto* list = static_cast<CUICommPort*>(request->editor);
  if (!list || list->selected < 0 || list->selected >= kPortCount) return 0;
  // The setting goes first because DetectStart reads the port again through PortGet. Index 4 in
  // the list becomes port 5, COM5.
  communication->SettingSet(side == 0 ? eSettingMeaPort : eSettingRoutePort, list->selected + 1);
  // A port change: the collector on the new port, without waiting for it; a detection that cannot start
  // leaves the cell as it was.
  (void)DetectStart();
  return 1;
}

// --- The measurement read table ---

CUICommMeaData::CUICommMeaData(CUIBenchApp* app, CUIDialogButtons* owner)
    : CUICommData(app, owner, 0, eMeaRowCount, eMeaRowPort, eMeaRowDevice), screen(owner) {}

const char* CUICommMeaData::CaptionGet(int32_t row) {
  switch (row) {
    case eMeaRowTarget:
      return AppText(eTextSaveInDatabase);
    case eMeaRowMode:
      return AppText(eTextMeaTransferred);
    case eMeaRowPort:
      return AppText(eTextPortCom);
    case eMeaRowDevice:
      return AppText(eTextDevice);
  }
  return "";
}

const char* CUICommMeaData::ValueTextGet(int32_t row, CStr& text) {
  if (row == eMeaRowTarget) {
    target = TreeTargetGet(application ? application->MeaTreeGet() : nullptr, text);
    return text.text ? text.text : "";
  }
  if (row == eMeaRowMode) {
    if (!communication) return text.TextSet("", -1);
    // The name gets a buffer of its own, since text receives the finished cell made of name and
    // file path.
    CStr name(kCommPathSize);
    name.TextSet(CRVXCommunication::ReadModeNameGet(communication->readMode), -1);
    return MeaModeCellText(name.text, communication->readMode, communication->exportPath.text,
                           communication->bufferPath.text, text);
  }
  return CUICommData::ValueTextGet(row, text);
}

int32_t CUICommMeaData::CellDraw(structCellDraw* draw) {
  const int32_t r = CUICommData::CellDraw(draw);
  if (draw && draw->column == kColumnValue && draw->row == eMeaRowMode) {
    // The target row may be hidden (mode 2): the button is decided here, where every mode draws.
    CStr path(kCommPathSize);
    // path is scratch here; only the target counts. Within this class the button is brought up to
    // date by painting alone, so a change of mode or selection has to invalidate the table to
    // reach it.
    target = TreeTargetGet(application ? application->MeaTreeGet() : nullptr, path);
    ButtonEnable(screen, 0, MeaReadEnabled(communication ? communication->readMode : 0, target));
  }
  return r;
}

int32_t CUICommMeaData::CellEditableTest(structHit* hit) {
  if (!hit) return 0;
  const int32_t fixed = application && (application->viewFlags & eViewReadToFile) ? 1 : 0;
  if (!MeaCellEditable(hit->row, hit->column, fixed)) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

int32_t CUICommMeaData::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  const int32_t caption =
      CUIUnit::ValueConvert(eUnitPixel, eUnitTenthMm, kMeaCaptionTenthsMm, axis.size, axis.dpi);
  if (column == 0) return CUIUnit::ValueConvert(u, eUnitPixel, caption, axis.size, axis.dpi);
  // The rest of the table window's own width: the axis is the device's (the whole screen when
  // painting), so taking it would run the values past the window's right edge. A window not placed yet
  // gets a value column as wide as the captions.
  CIntRect client;
  ClientRectGet(client);
  // The sums are in pixels and only the answer is converted to u. With captions 200 wide and a
  // client of 520 the values get 520 - 200 - 1 = 319; with no client size yet, 2 * 200 + 1 = 401
  // leaves 200. A client narrower than the captions gives 0, not a negative width.
  const int32_t width = client.Width() > 0 ? client.Width() : 2 * caption + 1;
  const int32_t rest = width - caption - 1;
  return CUIUnit::ValueConvert(u, eUnitPixel, rest > 0 ? rest : 0, axis.size, axis.dpi);
}

int32_t CUICommMeaData::RowSizeGet(int32_t row, int32_t u, const structAxis& axis) {
  // Height 0 hides a row while its index stays the same, so the row constants hold in every read
  // mode.
  if (!MeaRowShown(row, communication ? communication->readMode : 0)) return 0;
  return CUICommData::RowSizeGet(row, u, axis);
}

int32_t CUICommMeaData::CellEditorCreate(structEditor* state, structEditor* request) {
  if (request && request->column == kColumnValue && request->row == eMeaRowMode) {
    request->editor = new (std::nothrow) CUICommMeaFilter(this, communication);
    return request->editor ? 1 : 0;
  }
  return CUICommData::CellEditorCreate(state, request);
}

int32_t CUICommMeaData::BufferFileAsk(CStr& path, int32_t save, const char* caption) {
  // The dialog works on the caller's string, which for the callers here is a path held by the
  // manager. A refused name is therefore cleared there, and 0 tells the caller not to change the
  // read mode.
  if (CUIFile::DatabaseFileSelect(application, &path, save ? eFileSaveDatabase : eFileOpenDatabase, caption,
                                  AppText(eTextTessraDatabase)) <= 0) {
    return 0;
  }
  CRVXMain* root = application ? application->root : nullptr;
  if (root && !root->DatabaseNameCheck(path.text, -1)) {
    path.TextSet("", -1);
    if (application) application->InformationShow(nullptr, AppText(eTextFileAlreadyOpen), eOpenContent);
    return 0;
  }
  return 1;
}

int32_t CUICommMeaData::TransmissionFileSelect() {
  if (!communication) return 0;
  return BufferFileAsk(communication->exportPath, 1, CRVXCommunication::ReadModeNameGet(eReadToFile));
}

int32_t CUICommMeaData::CellEditorRead(structEditor* request) {
  if (!request || request->column != kColumnValue) return 0;
  if (request->row != eMeaRowMode) return CUICommData::CellEditorRead(request);
  auto* list = static_cast<CUICommMeaFilter*>(request->editor);
  if (!communication || !list || list->selected < 0 || list->selected >= kReadModeCount) return 0;
  const int32_t chosen = list->selected;
  const int32_t before = communication->readMode;
  // A file mode is taken only after its file was chosen, so a cancelled or refused dialog leaves
  // the former mode in force. The edit still counts as read: 1 is returned in either case.
  if (chosen == eReadToFile) {
    if (BufferFileAsk(communication->exportPath, 1, CRVXCommunication::ReadModeNameGet(chosen))) {
      communication->readMode = chosen;
    }
  } else if (chosen == eReadFromFile || chosen == eReadFromFileDefined) {
    if (BufferFileAsk(communication->bufferPath, 0, CRVXCommunication::ReadModeNameGet(chosen))) {
      communication->readMode = chosen;
    }
  } else {
    communication->readMode = chosen;
  }
  if (communication->readMode != before) {
    // The mode decides row heights and the button as well as its own cell, so the whole table is
    // repainted.
    RectInvalidate(nullptr, 0);
  }
  return 1;
}

// --- The route table ---

CUICommRouteData::CUICommRouteData(CUIBenchApp* app, CUIDialogButtons* owner)
    : CUICommData(app, owner, 1, eRouteRowCount, eRouteRowPort, eRouteRowDevice), screen(owner) {
  CUIColumn::value = kRouteColumnTenthsMm;
  CUIColumn::unit = eUnitTenthMm;
}

const char* CUICommRouteData::CaptionGet(int32_t row) {
  switch (row) {
    case eRouteRowLocation:
      return AppText(eTextRouteLocation);
    case eRouteRowPort:
      return AppText(eTextPortCom);
    case eRouteRowDevice:
      return AppText(eTextDevice);
  }
  return "";
}

const char* CUICommRouteData::ValueTextGet(int32_t row, CStr& text) {
  if (row == eRouteRowLocation) {
    target = TreeTargetGet(application ? application->RouteTreeGet() : nullptr, text);
    return text.text ? text.text : "";
  }
  return CUICommData::ValueTextGet(row, text);
}

int32_t CUICommRouteData::CellDraw(structCellDraw* draw) {
  // The base class draws first because its call of ValueTextGet renews target for this row;
  // testing the buttons earlier would use the node of the last paint. Read and write get the same
  // answer.
  const int32_t r = CUICommData::CellDraw(draw);
  if (draw && draw->column == kColumnValue && draw->row == eRouteRowLocation) {
    const int32_t offered = RouteTransferEnabled(target);
    ButtonEnable(screen, 0, offered);
    ButtonEnable(screen, 1, offered);
  }
  return r;
}

int32_t CUICommRouteData::CellEditableTest(structHit* hit) {
  if (!hit || !RouteCellEditable(hit->row, hit->column)) return 0;
  return CUIDialogData::CellEditableTest(hit);
}

int32_t CUICommRouteData::ColumnSizeGet(int32_t, int32_t u, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, kRouteColumnTenthsMm, axis.size, axis.dpi);
}
