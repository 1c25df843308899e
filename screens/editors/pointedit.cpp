#include "screens/editors/pointedit.h"

#include <cstring>
#include <memory>
#include <new>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/fftlines.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/editors/editorrules.h"
#include "screens/editors/paramedit.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"
#include "toolkit/controls/uiapplication.h"
#include "toolkit/window/units.h"

namespace {

constexpr int32_t kCaptionTenthsMm = 480;
constexpr int32_t kValueTenthsMm = 750;
constexpr int32_t kAlertColumnTenthsMm = 400;
constexpr int32_t kTypeListRows = 8;
constexpr int32_t kPaletteBlack = 0;
constexpr int32_t kPaletteGrey = 3;
constexpr int32_t kPaletteRed = 4;
constexpr int32_t kPaletteYellow = 6;
constexpr int32_t kRouteRows = 2;
constexpr int32_t kLimitDecimals = 3;

// The editors: [route tree][mode], and the one alerts dialog.
std::unique_ptr<CUIMeaPoint> g_PointEditors[2][2];
std::unique_ptr<CUIMeaTypeAlertsDialog> g_PointAlerts;
std::unique_ptr<CUIMeaPointTypeParamDialog> g_PointParams;

void ListTaller(CUIWin* list, int32_t rows) {
  const int32_t h = list->Height();
  if (h > 0) list->bottom = list->top + h * rows - 1;
}

int32_t TenthsMm(int32_t u, int32_t tenths, const structAxis& axis) {
  return CUIUnit::ValueConvert(u, eUnitTenthMm, tenths, axis.size, axis.dpi);
}

// "<type name>: Alerts".
void AlertsTitle(CUIWinDialog* dialog, int32_t code) {
  CStr title(128);
  title.Format("%s: %s", MeaTypeName(code), AppText(eTextAlerts));
  dialog->TitleSet(title.text);
}

}  // namespace

const char* PointSaveFailureText(int32_t result) {
  switch (result) {
    case ePointBuildFailed:
      return "The measurement type could not be built from the values entered: nothing was stored.";
    case ePointAppendFailed:
      return "The new measurement type could not be written into the database: nothing was stored.";
    case ePointUpdateFailed:
      return "The measurement type could not be rewritten in the database: it keeps its stored values.";
    default:
      return nullptr;
  }
}

// --- The type list ---

CUIMeaPointType::CUIMeaPointType(CWin* parentWin, uint32_t enabledMask, int32_t code)
    : CUIWinListBox(parentWin), mask(enabledMask), current(code) {
  StateClear(eStateAutoHeight);
}

int32_t CUIMeaPointType::WindowCreate() {
  ListTaller(this, kTypeListRows);
  const int32_t r = CUIWinListBox::WindowCreate();
  if (r < 1) return r;
  ItemDelete(-1);
  int32_t codes[18];
  const int32_t count = MeaTypesOffered(mask, codes);
  CStr text(256);
  selected = -1;
  for (int32_t i = 0; i < count; ++i) {
    // After a refused item the selection by index would read another type: the fill stops there.
    if (ItemRefused(ItemAdd(MeaTypeListText(codes[i], text, mask), static_cast<uint32_t>(codes[i])))) break;
    if (codes[i] == current) selected = i;
  }
  if (selected >= 0) SelectionApply();
  return r;
}

int32_t CUIMeaPointType::CodeGet() {
  uint32_t code = 0;
  if (selected < 0 || ItemDataGet(selected, &code) != 1 || code > 17) return -1;
  return static_cast<int32_t>(code);
}

// --- The measurement-type table ---

CUIMeaPointData::CUIMeaPointData(CUIMeaPoint* editor) : CUIDialogData(editor), owner(editor) {
  RowCountSet(ePointRowCount);
  ColumnCountSet(2);
}

int32_t CUIMeaPointData::CellDraw(structCellDraw* draw) {
  if (!draw) return 0;
  CRVXDbMea::PointStruct& p = owner->point;
  if (draw->column == 0) {
    static const int32_t captions[ePointRowCount] = {eTextMeasurementType, eTextMeasurementProperties,
                                                     eTextAlerts, eTextBeginningFrom};
    if (draw->row < 0 || draw->row >= ePointRowCount) return 0;
    return PropertyCellDraw(draw, AppText(captions[draw->row]), kPropertyCaptionFlags);
  }
  CStr text(256);
  const char* shown = "";
  switch (draw->row) {
    case ePointRowType:
      shown = MeaTypeName(p.typeCode);
      break;
    case ePointRowParams:
      if (TypeParamsCount(p.typeCode) == 0) {
        shown = AppText(eTextNone);
      } else if (CRVXDbMea::PointStruct::ParamsText(&p, text) && !text.TextIsBlank()) {
        shown = text.text;
      } else {
        text.Format(AppText(eTextParameterCount), static_cast<int>(TypeParamsCount(p.typeCode)));
        shown = text.text;
      }
      break;
    case ePointRowAlerts:
      p.AlertStateText(&shown);
      break;
    case ePointRowDate:
      shown = startDate.date.IsEmpty() ? "" : startDate.TextGet();
      break;
    default:
      return 0;
  }
  return PropertyCellDraw(draw, shown ? shown : "", kPropertyValueFlags);
}

int32_t CUIMeaPointData::ColumnSizeGet(int32_t column, int32_t u, const structAxis& axis) {
  return TenthsMm(u, column == 0 ? kCaptionTenthsMm : kValueTenthsMm, axis);
}

int32_t CUIMeaPointData::CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                                       CCanvas* canvas) {
  const int32_t r = CUIDialogData::CellColorsGet(part, row, column, colors, canvas);
  if (!colors || part != eTablePartBody || column != 1) return r;
  const int32_t code = owner->point.typeCode;
  if ((row == ePointRowType && typeFixed) || (row == ePointRowParams && TypeParamsCount(code) == 0) ||
      (row == ePointRowAlerts && AlertChannelCount(code) == 0))
    colors->text = kPaletteGrey;
  return r;
}

int32_t CUIMeaPointData::CellEditableTest(structHit* hit) {
  if (!hit || hit->column != 1) return 0;
  switch (hit->row) {
    case ePointRowType:
      if (typeFixed) return 0;
      break;
    case ePointRowParams:
      if (!ParamRowsOf(owner->point.typeCode, nullptr)) return 0;
      break;
    case ePointRowAlerts:
      if (AlertChannelCount(owner->point.typeCode) == 0) return 0;
      break;
    case ePointRowDate:
      break;
    default:
      return 0;
  }
  return CUIDialogData::CellEditableTest(hit);
}

int32_t CUIMeaPointData::ActionCellClicked(int32_t event, structHit* hit) {
  if (hit && hit->column == 1 && hit->row == ePointRowAlerts) return AlertsOpen();
  if (hit && hit->column == 1 && hit->row == ePointRowParams) return ParamsOpen();
  return CUIDialogData::ActionCellClicked(event, hit);
}

int32_t CUIMeaPointData::AlertsOpen() {
  CRVXDbMea::PointStruct& p = owner->point;
  if (AlertChannelCount(p.typeCode) == 0) return 0;
  uint8_t* block = p.AlertLimitsGet();
  if (!block) return 0;
  if (!g_PointAlerts) g_PointAlerts.reset(new (std::nothrow) CUIMeaTypeAlertsDialog(owner));
  if (!g_PointAlerts) return 0;
  g_PointAlerts->WindowParentSet(owner);
  return g_PointAlerts->Open(p.typeCode, block);
}

int32_t CUIMeaPointData::ParamsOpen() {
  if (!ParamRowsOf(owner->point.typeCode, nullptr)) return 0;
  if (!g_PointParams) g_PointParams.reset(new (std::nothrow) CUIMeaPointTypeParamDialog(owner));
  if (!g_PointParams) return 0;
  g_PointParams->WindowParentSet(owner);
  return g_PointParams->Open(&owner->point, typeFixed, owner->EnabledMaskGet(),
                             owner->mode == CUIMeaPoint::eModeInsert ? 1 : 0);
}

int32_t CUIMeaPointData::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != 1) return 0;
  CUIWin* editor = nullptr;
  if (request->row == ePointRowType && !typeFixed) {
    editor = new (std::nothrow) CUIMeaPointType(this, owner->EnabledMaskGet(), owner->point.typeCode);
  } else if (request->row == ePointRowDate) {
    editor = new (std::nothrow) CUIWinEdit(this);
  }
  request->editor = editor;
  return editor ? 1 : 0;
}

int32_t CUIMeaPointData::CellEditorFill(structEditor* request) {
  if (!request || !request->editor) return 0;
  if (request->row == ePointRowDate)
    return static_cast<CUIWinEdit*>(request->editor)
        ->TextWrite(startDate.date.IsEmpty() ? "" : startDate.TextGet());
  return 1;
}

int32_t CUIMeaPointData::CellEditorRead(structEditor* request) {
  if (!request || !request->editor) return 0;
  if (request->row == ePointRowType) {
    const int32_t code = static_cast<CUIMeaPointType*>(request->editor)->CodeGet();
    if (code < 0) return 0;
    const int32_t changed = PointTypeChange(owner->point, code);
    if (changed == kTypeChanged) owner->spectrumLines.clear();  // the change resets the limits too
    return changed >= 0 ? 1 : 0;
  }
  if (request->row != ePointRowDate) return 0;
  CStr typed(32);
  static_cast<CUIWinEdit*>(request->editor)->TextFromControl(&typed);
  if (typed.TextIsBlank()) {
    startDate.date = CDate();
  } else if (!startDate.TextParse(typed.text)) {
    return 0;
  }
  owner->point.definedDate = startDate.date;
  return 1;
}

// --- One channel's limits ---

CUIAlert::CUIAlert(CWin* parentWin, uint8_t* limitBlock, int32_t typeCode, int32_t alertChannel)
    : CUIDialogData(parentWin), block(limitBlock), code(typeCode), channel(alertChannel) {
  RowCountSet(ValueGet(2) ? 3 : 2);
  ColumnCountSet(2);
}

double* CUIAlert::ValueGet(int32_t row) {
  if (row == 2)
    return code == kMeaTypePhase && (channel == 1 || channel == 3) ? AlertLimitGet(block, code, channel, 2)
                                                                   : nullptr;
  double* pair = AlertLimitPairGet(block, channel, code);
  return pair && (row == 0 || row == 1) ? pair + row : nullptr;
}

int32_t CUIAlert::CellDraw(structCellDraw* draw) {
  if (!draw) return 0;
  CStr text(160);
  if (draw->column == 0) {
    static const int32_t captions[3] = {eTextAlarm, eTextWarning, eTextCentre};
    if (draw->row < 0 || draw->row > 2) return 0;
    text.Format("%s %s", AppText(captions[draw->row]), AlertChannelName(code, channel));
    return PropertyCellDraw(draw, text.text, kPropertyCaptionFlags);
  }
  const double* value = ValueGet(draw->row);
  if (!value) return 0;
  text.Format("%.*f", static_cast<int>(kLimitDecimals), *value);
  return PropertyCellDraw(draw, text.text, kPropertyValueFlags);
}

int32_t CUIAlert::ColumnSizeGet(int32_t, int32_t u, const structAxis& axis) {
  return TenthsMm(u, kAlertColumnTenthsMm, axis);
}

int32_t CUIAlert::CellColorsGet(int32_t part, int32_t row, int32_t column, structCellColors* colors,
                                CCanvas* canvas) {
  const int32_t r = CUIDialogData::CellColorsGet(part, row, column, colors, canvas);
  if (colors && part == eTablePartBody && column == 0 && (row == 0 || row == 1)) {
    colors->text = kPaletteBlack;
    colors->background = row == 0 ? kPaletteRed : kPaletteYellow;
  }
  return r;
}

int32_t CUIAlert::CellEditorCreate(structEditor*, structEditor* request) {
  if (!request || request->column != 1 || !ValueGet(request->row)) return 0;
  request->editor = new (std::nothrow) CUIWinEdit(this);
  return request->editor ? 1 : 0;
}

int32_t CUIAlert::CellEditorFill(structEditor* request) {
  const double* value = request && request->editor ? ValueGet(request->row) : nullptr;
  if (!value) return 0;
  CStr text(64);
  text.Format("%.*f", static_cast<int>(kLimitDecimals), *value);
  return static_cast<CUIWinEdit*>(request->editor)->TextWrite(text.text);
}

int32_t CUIAlert::CellEditorRead(structEditor* request) {
  double* value = request && request->editor ? ValueGet(request->row) : nullptr;
  if (!value) return 0;
  CStr typed(128);
  static_cast<CUIWinEdit*>(request->editor)->TextFromControl(&typed);
  double candidate = *value;
  const int32_t r = AlertLimitRead(typed.text, &candidate);
  const int32_t fits =
      r == eNumberRead || r == eNumberEmpty
          ? AlertLimitFits(code, channel, request->row, candidate, AlertLimitPairGet(block, channel, code))
          : kAlertLimitFits;
  if ((r == eNumberRead || r == eNumberEmpty) && fits == kAlertLimitFits) {
    *value = candidate;
    return 1;
  }
  ++refused;
  if (g_pUIApplication) {
    CStr message(256);
    if (fits != kAlertLimitFits) {
      message.TextCopy(AlertLimitRuleText(fits));
    } else {
      message.Format("\"%.60s\" is not a number: the limit keeps its value.", typed.text ? typed.text : "");
    }
    g_pUIApplication->InformationShowTrimmed(nullptr, message.text, eOpenContent);
  }
  return 0;
}

CUIAlertDialog::CUIAlertDialog(CWin* parentWin) : CUIButtonsCommon(parentWin, 1u << eEnd) {}

int32_t CUIAlertDialog::Open(int32_t alertChannel, uint8_t* limitBlock, int32_t typeCode) {
  if (!AlertLimitPairGet(limitBlock, alertChannel, typeCode)) return 0;
  if (StateHas(eStateCreated)) WindowDestroy();
  content.reset();  // the previous table goes
  alert = new (std::nothrow) CUIAlert(this, limitBlock, typeCode, alertChannel);
  content.reset(alert);
  if (!alert) return 0;
  AlertsTitle(this, typeCode);
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

int32_t CUIAlertDialog::ActionButtonPressed(enumButton button) {
  if (button == eEnd && alert) alert->CellEditEnd(1, 1);
  CUIWin* up = ParentWindowGet();
  const int32_t r = CUIButtonsSet::ActionButtonPressed(button);
  if (up) up->RectInvalidate(nullptr, 0);
  return r;
}

// --- The channels ---

CUIMeaTypeAlerts::CUIMeaTypeAlerts(CWin* parentWin) : CUIDialogData(parentWin) {
  ColumnCountSet(2);
}

CUIMeaTypeAlerts::~CUIMeaTypeAlerts() {
  alertDialog.reset();
}

int32_t CUIMeaTypeAlerts::TypeSet(int32_t typeCode, uint8_t* limitBlock) {
  code = typeCode;
  block = limitBlock;
  RowCountSet(AlertChannelCount(typeCode));
  return RowCountGet();
}

int32_t CUIMeaTypeAlerts::CellDraw(structCellDraw* draw) {
  if (!draw) return 0;
  if (draw->column == 0)
    return PropertyCellDraw(draw, AlertChannelName(code, draw->row), kPropertyCaptionFlags);
  const char* text = "";
  AlertStateText(draw->row, code, block, &text);
  return PropertyCellDraw(draw, text ? text : "", kPropertyValueFlags);
}

int32_t CUIMeaTypeAlerts::ColumnSizeGet(int32_t, int32_t u, const structAxis& axis) {
  return TenthsMm(u, kAlertColumnTenthsMm, axis);
}

int32_t CUIMeaTypeAlerts::CellEditableTest(structHit* hit) {
  return hit && hit->column == 1 ? CUIDialogData::CellEditableTest(hit) : 0;
}

int32_t CUIMeaTypeAlerts::ActionCellClicked(int32_t event, structHit* hit) {
  if (!hit || event != 2 || hit->column != 1) return 0;
  if (!alertDialog) alertDialog.reset(new (std::nothrow) CUIAlertDialog(ParentWindowGet()));
  return alertDialog ? alertDialog->Open(hit->row, block, code) : 0;
}

CUIMeaTypeAlertsDialog::CUIMeaTypeAlertsDialog(CWin* parentWin) : CUIButtonsCommon(parentWin, 1u << eEnd) {}

int32_t CUIMeaTypeAlertsDialog::Open(int32_t typeCode, uint8_t* limitBlock) {
  if (StateHas(eStateCreated)) WindowDestroy();
  content.reset();  // the previous table goes
  channels = new (std::nothrow) CUIMeaTypeAlerts(this);
  content.reset(channels);
  if (!channels || channels->TypeSet(typeCode, limitBlock) < 1) return 0;
  AlertsTitle(this, typeCode);
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

// --- The editor ---

CUIMeaPoint::CUIMeaPoint(CUIBenchApp* app, CWin* parentWin) : CUINodeEditor(app, parentWin) {
  point.Clear();
  table = new (std::nothrow) CUIMeaPointData(this);
  content.reset(table);
}

uint32_t CUIMeaPoint::EnabledMaskGet() const {
  return application && application->root ? application->root->deviceMask : kDeviceMaskDefault;
}

int32_t CUIMeaPoint::Execute(int32_t openMode, const structNodeKey* nodeKey, int32_t chainId) {
  if (!KeyTake(nodeKey, openMode, chainId)) return ePointNotOpened;
  CRVXDbMea* db = DatabaseGet();
  if (!db) return ePointNotOpened;
  int32_t live = 0;
  if (mode == eModeEdit) {
    // The record of the key itself; the lock asks its chain for a live measurement.
    if (db->RecordReadFound(key.recordId, eSelectRecordId) < 1 || db->location.dataKind != eDataPoint ||
        db->PointRead(point) < kTreeReadDone)
      return ePointNotFound;
    live = db->ChainLiveRecordCheck();
    spectrumLines.clear();
    if (point.typeCode == kMeaTypeFFT && point.alertLimits.data && point.alertLimits.used > 0) {
      // The list's own bytes (the block may be longer: its room for limits).
      CFFTAlarmWarning lines;
      const int32_t n = lines.LinesRead(&point.alertLimits);
      if (n > 0 && n <= point.alertLimits.used)
        spectrumLines.assign(point.alertLimits.data, point.alertLimits.data + n);
    }
    TitleSet(AppText(eTextEditSelected));
  } else {
    point.Clear();
    spectrumLines.clear();
    if (!point.AlertLimitsGet() || !point.TypeParamsGet()) return ePointNotOpened;
    int32_t codes[18];
    if (MeaTypesOffered(EnabledMaskGet(), codes) > 0) point.typeCode = static_cast<uint16_t>(codes[0]);
    point.TypeParamsDefault();
    TitleSet(AppText(eTextInsertMeaType));
  }
  // No row edits the type's own name: a new type stores none (the tree names it by its type), an
  // edited one keeps the name it has.
  table->typeFixed = PointTypeLocked(RouteIs(), [live] { return live; });
  table->startDate.date = point.definedDate;
  table->CellEditEnd(1, 0);
  result = ePointNothing;
  if (DialogOpen(eOpenContent) < 1) return ePointNotOpened;
  table->RectInvalidate(nullptr, 0);
  return ePointOpened;
}

int32_t CUIMeaPoint::Save() {
  CRVXDbMea* db = DatabaseGet();
  CRVXMain* root = application ? application->root : nullptr;
  if (!db || !root) return ePointNothing;
  table->CellEditEnd(1, 1);
  if (mode == eModeEdit && key.recordId == 0) return ePointNothing;
  // The blocks at the type's own sizes, as the transfers store them and the readers expect them.
  bool blocks = PointBlocksStoredSize(point) == 1;
  // A spectrum type's alarm lines go back as they were read (the block holds their list, not limits).
  if (blocks && point.typeCode == kMeaTypeFFT && !spectrumLines.empty()) {
    const int32_t n = static_cast<int32_t>(spectrumLines.size());
    uint8_t* data = point.alertLimits.BufferResetToFill(n, n);
    if (data) {
      std::memcpy(data, spectrumLines.data(), spectrumLines.size());
    } else {
      blocks = false;
    }
  }
  int32_t r = ePointSaved;
  root->StatusShow(AppText(eTextSavingData));
  if (!blocks) {
    r = ePointBuildFailed;
  } else if (mode == eModeInsert) {
    // A fresh header: nothing of the record read last (its transmission mark) goes into the new one.
    db->location.Clear();
    if (db->PointWrite(point) < 1) {
      r = ePointBuildFailed;
    } else if (db->PointAppend(chain) < 1) {
      r = ePointAppendFailed;
    }
  } else if (db->PointUpdate(key.recordId, point) < 1) {
    r = ePointUpdateFailed;
  }
  return SaveEnd(r, r > 0, PointSaveFailureText(r));
}

// --- The route tree's editor ---

CUIRoutePoint::CUIRoutePoint(CUIBenchApp* app, CWin* parentWin) : CUIMeaPoint(app, parentWin) {
  table->RowCountSet(kRouteRows);
}

CUIMeaData* CUIRoutePoint::TreeGet() {
  return application ? application->RouteTreeGet() : nullptr;
}

// --- The commands ---

int32_t PointEditorOpen(CUIBenchApp* app, int32_t routeTree, int32_t mode) {
  const int32_t t = routeTree ? 1 : 0;
  const int32_t m = mode == CUIMeaPoint::eModeEdit ? 1 : 0;
  structNodeSelected selected;
  if (!NodeSelectedRead(app, t, &selected)) return ePointNotOpened;
  if (selected.node.dataKind != (m ? eDataPoint : eDataLocation)) return ePointNotOpened;
  CUIMeaPoint* editor = NodeEditorMake<CUIMeaPoint, CUIRoutePoint>(g_PointEditors[t][m], app, t);
  if (!editor) return ePointNotOpened;
  return editor->Execute(m, &selected.key, selected.node.ownChainId);
}

CUIMeaPoint* PointEditorGet(int32_t routeTree, int32_t mode) {
  return g_PointEditors[routeTree ? 1 : 0][mode == CUIMeaPoint::eModeEdit ? 1 : 0].get();
}

CUIMeaTypeAlertsDialog* PointAlertsGet() {
  return g_PointAlerts.get();
}

CUIMeaPointTypeParamDialog* PointParamsGet() {
  return g_PointParams.get();
}

void PointEditorsRelease() {
  g_PointAlerts.reset();
  g_PointParams.reset();
  for (auto& row : g_PointEditors)
    for (auto& editor : row) editor.reset();
}
