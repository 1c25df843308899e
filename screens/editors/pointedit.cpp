/*
 * Lets the user insert or edit one measurement type of the database through a property table of
 * four rows: type, parameters, alerts and start date. Execute fills the editor's point from the
 * stored record or from defaults, the row callbacks change that point in memory, and Save writes
 * it out, so nothing reaches the database before Save. The parameter and alert rows open further
 * dialogs that work directly on the blocks inside the point. Those two dialogs are shared by the
 * editors and get the asking editor as parent at each opening. Execute must have succeeded before
 * Save, and PointEditorsRelease takes the dialogs down before the editors.
 */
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

namespace {

// Widths are in tenths of a millimetre: 480 gives a caption column of 48 mm, 750 a value column of
// 75 mm.
constexpr int32_t kCaptionTenthsMm = 480;
constexpr int32_t kValueTenthsMm = 750;
constexpr int32_t kAlertColumnTenthsMm = 400;
constexpr int32_t kTypeListRows = 8;
constexpr int32_t kPaletteBlack = 0;
constexpr int32_t kPaletteRed = 4;
constexpr int32_t kPaletteYellow = 6;
constexpr int32_t kRouteRows = 2;
constexpr int32_t kLimitDecimals = 3;

// The editors: [route tree][mode], and the one alerts dialog.
CNodeEditorSlots<CUIMeaPoint, CUIRoutePoint> g_PointEditors;
// Both dialogs are created at their first use and then kept, so they can outlast the opening of
// the editor that created them.
std::unique_ptr<CUIMeaTypeAlertsDialog> g_PointAlerts;
std::unique_ptr<CUIMeaPointTypeParamDialog> g_PointParams;

// "<type name>: Alerts".
void AlertsTitle(CUIWinDialog* dialog, int32_t code) {
  CStr title(128);
  title.Format("%s: %s", MeaTypeName(code), AppText(eTextAlerts));
  dialog->TitleSet(title.text);
}

}  // namespace

// Null for any result that is not one of the three failures; Save hands the text on as it is, so a
// new failure code needs its own case here to be explained to the user.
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

// --- The measurement-type table ---

namespace {

CUIMeaPointData* PointTable(void* table) {
  return PropertyTableOf<CUIMeaPointData>(table);
}

const char* TypeRead(void* table, int32_t, CStr&) {
  return MeaTypeName(PointTable(table)->owner->point.typeCode);
}

// typeFixed is set by Execute before the dialog opens, so the lock stays the same for the whole
// opening.
uint32_t TypeState(void* table, int32_t) {
  return PointTable(table)->typeFixed ? eRowLocked | eRowGreyed : 0u;
}

// The list holds just the types offered for the enabled devices. Each entry carries its type code
// as value, while the selection is a list position: with the codes 0, 1, 7 and a point of type 7,
// selected is 2 and the entry's value is 7. If the current type is not offered, the selection is
// left untouched.
int32_t TypeChoices(void* table, int32_t, CRowChoices& choices) {
  const CUIMeaPoint* editor = PointTable(table)->owner;
  const uint32_t mask = editor->EnabledMaskGet();
  int32_t codes[kMeaTypeCount];
  const int32_t count = MeaTypesOffered(mask, codes);
  CStr text(256);
  choices.visibleRows = kTypeListRows;
  for (int32_t i = 0; i < count; ++i) {
    choices.Add(MeaTypeListText(codes[i], text, mask), codes[i]);
    if (codes[i] == editor->point.typeCode) choices.selected = i;
  }
  return choices.count;
}

// value.choice is a type code, not a list position, hence the check against the number of types. A
// negative result of the change means that nothing was committed.
int32_t TypeCommit(void* table, int32_t, const structRowValue& value, CStr&) {
  CUIMeaPoint* editor = PointTable(table)->owner;
  if (value.choice < 0 || value.choice >= kMeaTypeCount) return eRowNothing;
  const int32_t changed = PointTypeChange(editor->point, value.choice);
  // Without this, going from the spectrum type to another and back would make Save put the old
  // alarm lines over the reset limits.
  if (changed == kTypeChanged) editor->spectrumLines.clear();  // the change resets the limits too
  return changed >= 0 ? eRowCommitted : eRowNothing;
}

// Tries the texts in order: the word for none when the type has no parameters, then the parameters
// written out, and the bare parameter count when that text fails or is blank.
const char* ParamsRead(void* table, int32_t, CStr& text) {
  CRVXDbMea::PointStruct& p = PointTable(table)->owner->point;
  if (TypeParamsCount(p.typeCode) == 0) return AppText(eTextNone);
  text.BufferClear(256);
  if (CRVXDbMea::PointStruct::ParamsText(&p, text) && !text.TextIsBlank()) return text.text;
  text.Format(AppText(eTextParameterCount), static_cast<int>(TypeParamsCount(p.typeCode)));
  return text.text;
}

// Grey and locked are decided separately: a type that has parameters but no rows in the parameter
// editor keeps a normal, readable text and still cannot be opened.
uint32_t ParamsState(void* table, int32_t) {
  const int32_t code = PointTable(table)->owner->point.typeCode;
  uint32_t state = TypeParamsCount(code) == 0 ? uint32_t{eRowGreyed} : 0u;
  if (!ParamRowsOf(code, nullptr)) state |= eRowLocked;
  return state;
}

// The typed value is ignored, since the dialog changes the point itself. eRowCommitted tells that
// the dialog opened, not that a parameter changed; the same holds for AlertsCommit.
int32_t ParamsCommit(void* table, int32_t, const structRowValue&, CStr&) {
  return PointTable(table)->ParamsOpen() > 0 ? eRowCommitted : eRowNothing;
}

const char* AlertsRead(void* table, int32_t, CStr&) {
  const char* shown = "";
  PointTable(table)->owner->point.AlertStateText(&shown);
  return shown ? shown : "";
}

uint32_t AlertsState(void* table, int32_t) {
  return AlertChannelCount(PointTable(table)->owner->point.typeCode) == 0 ? eRowLocked | eRowGreyed : 0u;
}

int32_t AlertsCommit(void* table, int32_t, const structRowValue&, CStr&) {
  return PointTable(table)->AlertsOpen() > 0 ? eRowCommitted : eRowNothing;
}

const char* DateRead(void* table, int32_t, CStr&) {
  return StartDateText(PointTable(table)->startDate);
}

// A text that is no calendar day leaves the date as it was.
int32_t DateCommit(void* table, int32_t, const structRowValue& value, CStr&) {
  CUIMeaPointData* data = PointTable(table);
  if (!StartDateTake(data->startDate, value.typed)) return eRowRefused;
  // The table edits its own copy of the date; the point, which Save writes, takes it over only
  // once the typed text has been accepted.
  data->owner->point.definedDate = data->startDate.date;
  return eRowCommitted;
}

}  // namespace

CUIMeaPointData::CUIMeaPointData(CUIMeaPoint* editor) : CUIPropertyTable(editor), owner(editor) {
  captionTenthsMm = kCaptionTenthsMm;
  valueTenthsMm = kValueTenthsMm;
  // The array has ePointRowCount elements whatever the list holds: raising that count without
  // adding an initialiser here would add an empty row, as the loop below adds them all.
  const structPropertyRow rows[ePointRowCount] = {
      {AppText(eTextMeasurementType), eRowChoice, TypeRead, TypeCommit, TypeState, TypeChoices},
      {AppText(eTextMeasurementProperties), eRowDialog, ParamsRead, ParamsCommit, ParamsState, nullptr,
       nullptr, nullptr, nullptr, ePaletteCount, ePaletteCount, eRowAnyButton},
      {AppText(eTextAlerts), eRowDialog, AlertsRead, AlertsCommit, AlertsState, nullptr, nullptr, nullptr,
       nullptr, ePaletteCount, ePaletteCount, eRowAnyButton},
      {AppText(eTextBeginningFrom), eRowText, DateRead, DateCommit},
  };
  for (const structPropertyRow& row : rows) RowAdd(row);
}

// The dialog receives a pointer into the point's own limit block, so accepted limits are in the
// point at once and need no copying back.
int32_t CUIMeaPointData::AlertsOpen() {
  CRVXDbMea::PointStruct& p = owner->point;
  if (AlertChannelCount(p.typeCode) == 0) return 0;
  uint8_t* block = p.AlertLimitsGet();
  if (!block) return 0;
  if (!g_PointAlerts) g_PointAlerts.reset(new (std::nothrow) CUIMeaTypeAlertsDialog(owner));
  if (!g_PointAlerts) return 0;
  // The constructor's parent counts for the first opening alone; later the dialog may be asked for
  // by another editor, so the parent is set again each time.
  g_PointAlerts->WindowParentSet(owner);
  return g_PointAlerts->Open(p.typeCode, block);
}

// A fixed type also locks the key parameters. In insert mode the dialog starts from the type's
// defaults at each opening, so values set in an earlier opening come back only through Cancel.
int32_t CUIMeaPointData::ParamsOpen() {
  if (!ParamRowsOf(owner->point.typeCode, nullptr)) return 0;
  if (!g_PointParams) g_PointParams.reset(new (std::nothrow) CUIMeaPointTypeParamDialog(owner));
  if (!g_PointParams) return 0;
  g_PointParams->WindowParentSet(owner);
  return g_PointParams->Open(&owner->point, typeFixed, owner->EnabledMaskGet(),
                             owner->mode == CUIMeaPoint::eModeInsert ? 1 : 0);
}

// --- One channel's limits ---

namespace {

CUIAlert* AlertTable(void* table) {
  return PropertyTableOf<CUIAlert>(table);
}

// Rows 0, 1 and 2 are alarm, warning and centre, the same numbering that ValueGet uses; the two
// must stay in step.
const char* LimitCaption(void* table, int32_t row, CStr& text) {
  static const int32_t captions[3] = {eTextAlarm, eTextWarning, eTextCentre};
  if (row < 0 || row > 2) return "";
  const CUIAlert* alert = AlertTable(table);
  text.BufferClear(160);
  text.Format("%s %s", AppText(captions[row]), AlertChannelName(alert->code, alert->channel));
  return text.text;
}

// Rounds for display only: a stored 0.12345 is shown as 0.123 and the double in the block stays as
// it is.
const char* LimitRead(void* table, int32_t row, CStr& text) {
  const double* value = AlertTable(table)->ValueGet(row);
  if (!value) return "";
  text.BufferClear(64);
  text.Format("%.*f", static_cast<int>(kLimitDecimals), *value);
  return text.text;
}

uint32_t LimitState(void* table, int32_t row) {
  return AlertTable(table)->ValueGet(row) ? 0u : uint32_t{eRowLocked};
}

// Works on a copy of the limit, so the block changes only after the text was read and the value
// fits the rules of its channel. The fit is tested while the pair still holds the old values.
int32_t LimitCommit(void* table, int32_t row, const structRowValue& value, CStr& reason) {
  CUIAlert* alert = AlertTable(table);
  double* limit = alert->ValueGet(row);
  if (!limit) return eRowNothing;
  const char* typed = value.typed ? value.typed : "";
  double candidate = *limit;
  const int32_t r = AlertLimitRead(typed, &candidate);
  const int32_t read = r == eNumberRead || r == eNumberEmpty;
  // An unread text counts as fitting here, so that below a value other than kAlertLimitFits can
  // only mean a broken rule, and the remaining refusals are texts that are no number.
  const int32_t fits = read ? AlertLimitFits(alert->code, alert->channel, row, candidate,
                                             AlertLimitPairGet(alert->block, alert->channel, alert->code))
                            : kAlertLimitFits;
  if (read && fits == kAlertLimitFits) {
    *limit = candidate;
    return eRowCommitted;
  }
  // Counts both kinds of refusal; the reason text then tells them apart.
  ++alert->refused;
  if (fits != kAlertLimitFits) {
    reason.TextSet(AlertLimitRuleText(fits));
  } else {
    reason.BufferClear(256);
    // At most 60 bytes of the typed text are quoted, which keeps the whole message well inside the
    // 256 requested for the buffer.
    reason.Format("\"%.60s\" is not a number: the limit keeps its value.", typed);
  }
  return eRowRefused;
}

}  // namespace

// The initialisers must set block, code and channel before the body runs, because ValueGet(2)
// reads them to decide between two and three rows.
CUIAlert::CUIAlert(CWin* parentWin, uint8_t* limitBlock, int32_t typeCode, int32_t alertChannel)
    : CUIPropertyTable(parentWin), block(limitBlock), code(typeCode), channel(alertChannel) {
  captionTenthsMm = kAlertColumnTenthsMm;
  valueTenthsMm = kAlertColumnTenthsMm;
  const int32_t backgrounds[3] = {kPaletteRed, kPaletteYellow, ePaletteCount};
  for (int32_t row = 0; row < (ValueGet(2) ? 3 : 2); ++row) {
    structPropertyRow limit = {nullptr,    eRowNumber, LimitRead, LimitCommit,
                               LimitState, nullptr,    nullptr,   LimitCaption};
    if (row < 2) limit.captionText = kPaletteBlack;
    limit.captionBackground = backgrounds[row];
    RowAdd(limit);
  }
}

// Returns the address inside the limit block, so writing through it changes the point. Row 0 is
// the first double of the channel's pair and row 1 the second; row 2, the centre, exists just for
// channels 1 and 3 of the phase type. Other rows give null, which the callbacks treat as a locked,
// empty row.
double* CUIAlert::ValueGet(int32_t row) {
  if (row == 2)
    return code == kMeaTypePhase && (channel == 1 || channel == 3) ? AlertLimitGet(block, code, channel, 2)
                                                                   : nullptr;
  double* pair = AlertLimitPairGet(block, channel, code);
  return pair && (row == 0 || row == 1) ? pair + row : nullptr;
}

CUIAlertDialog::CUIAlertDialog(CWin* parentWin) : CUIButtonsCommon(parentWin, 1u << eEnd) {}

// A channel without limits is turned down first, while the previous window and table are still
// untouched. Otherwise the table is built anew, because CUIAlert fixes its channel and its rows at
// construction.
int32_t CUIAlertDialog::Open(int32_t alertChannel, uint8_t* limitBlock, int32_t typeCode) {
  if (!AlertLimitPairGet(limitBlock, alertChannel, typeCode)) return 0;
  if (StateHas(eStateCreated)) WindowDestroy();
  content.reset();  // the previous table goes
  alert = new (std::nothrow) CUIAlert(this, limitBlock, typeCode, alertChannel);
  // content owns the table; alert is a plain pointer to the same object and must be replaced
  // together with it.
  content.reset(alert);
  if (!alert) return 0;
  AlertsTitle(this, typeCode);
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

int32_t CUIAlertDialog::ActionButtonPressed(enumButton button) {
  // The open cell is finished before the base class handles the button, so a limit still being
  // typed is not lost on End.
  if (button == eEnd && alert) alert->CellEditEnd(1, 1);
  // The parent is fetched before the button is handled and redrawn afterwards, since the channel
  // rows behind show state texts that depend on the limits just edited.
  CUIWin* up = ParentWindowGet();
  const int32_t r = CUIButtonsSet::ActionButtonPressed(button);
  if (up) up->RectInvalidate(nullptr, 0);
  return r;
}

// --- The channels ---

namespace {

CUIMeaTypeAlerts* ChannelsTable(void* table) {
  return PropertyTableOf<CUIMeaTypeAlerts>(table);
}

const char* ChannelCaption(void* table, int32_t row, CStr&) {
  return AlertChannelName(ChannelsTable(table)->code, row);
}

// The state is worked out from the block at each read, so a redraw is enough to show changed
// limits.
const char* ChannelRead(void* table, int32_t row, CStr&) {
  const CUIMeaTypeAlerts* channels = ChannelsTable(table);
  const char* text = "";
  AlertStateText(row, channels->code, channels->block, &text);
  return text ? text : "";
}

// The row number is the channel number. The limits dialog is made on the first click and hangs
// under the window that holds this table, not under the table itself.
int32_t ChannelCommit(void* table, int32_t row, const structRowValue&, CStr&) {
  CUIMeaTypeAlerts* channels = ChannelsTable(table);
  if (!channels->alertDialog)
    channels->alertDialog.reset(new (std::nothrow) CUIAlertDialog(channels->ParentWindowGet()));
  return channels->alertDialog && channels->alertDialog->Open(row, channels->block, channels->code) > 0
             ? eRowCommitted
             : eRowNothing;
}

}  // namespace

CUIMeaTypeAlerts::CUIMeaTypeAlerts(CWin* parentWin) : CUIPropertyTable(parentWin) {
  captionTenthsMm = kAlertColumnTenthsMm;
  valueTenthsMm = kAlertColumnTenthsMm;
}

// The body runs before the other members and the base class are destroyed, so the limits dialog
// goes while this table is still whole.
CUIMeaTypeAlerts::~CUIMeaTypeAlerts() {
  alertDialog.reset();
}

// The rows are identical and tell their channel by their number. Returns the row count; 0, for a
// type without alert channels, makes the dialog's Open give up.
int32_t CUIMeaTypeAlerts::TypeSet(int32_t typeCode, uint8_t* limitBlock) {
  code = typeCode;
  block = limitBlock;
  RowsClear();
  const structPropertyRow channel = {nullptr, eRowDialog, ChannelRead, ChannelCommit,
                                     nullptr, nullptr,    nullptr,     ChannelCaption};
  for (int32_t i = 0; i < AlertChannelCount(typeCode); ++i) RowAdd(channel);
  return RowCountGet();
}

CUIMeaTypeAlertsDialog::CUIMeaTypeAlertsDialog(CWin* parentWin) : CUIButtonsCommon(parentWin, 1u << eEnd) {}

// Takes the old window down before its table, then builds a table for the type at hand. The block
// is not copied, so it must stay valid as long as the table uses it.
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
  // content owns the table; table is the typed pointer through which Execute and Save reach it.
  table = new (std::nothrow) CUIMeaPointData(this);
  content.reset(table);
}

uint32_t CUIMeaPoint::EnabledMaskGet() const {
  return application && application->root ? application->root->deviceMask : kDeviceMaskDefault;
}

// Loads the point, then prepares the table, and shows the dialog last, so the rows never display
// the previous point. ePointNotFound means that the record could not be read or is no measurement
// type; the other failures give ePointNotOpened.
int32_t CUIMeaPoint::Execute(int32_t openMode, const structNodeKey* nodeKey, int32_t chainId) {
  if (!KeyTake(nodeKey, openMode, chainId)) return ePointNotOpened;
  CRVXDbMea* db = DatabaseGet();
  if (!db) return ePointNotOpened;
  // Stays 0 for a new type, which has no record whose chain could be asked.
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
      // A length of zero or beyond the used bytes is not trusted: spectrumLines stays empty and
      // Save leaves the block without a restored list. With 120 bytes used and a list of 40, the
      // first 40 are kept.
      if (n > 0 && n <= point.alertLimits.used)
        spectrumLines.assign(point.alertLimits.data, point.alertLimits.data + n);
    }
    TitleSet(AppText(eTextEditSelected));
  } else {
    point.Clear();
    spectrumLines.clear();
    // Gives up early when either block cannot be had, before the defaults and the dialogs need
    // them.
    if (!point.AlertLimitsGet() || !point.TypeParamsGet()) return ePointNotOpened;
    int32_t codes[kMeaTypeCount];
    // The first offered type is preset; it must be set before TypeParamsDefault, which fills in
    // the parameters of the current type. With no type offered, the code left by Clear stays.
    if (MeaTypesOffered(EnabledMaskGet(), codes) > 0) point.typeCode = static_cast<uint16_t>(codes[0]);
    point.TypeParamsDefault();
    TitleSet(AppText(eTextInsertMeaType));
  }
  // No row edits the type's own name: a new type stores none (the tree names it by its type), an
  // edited one keeps the name it has.
  table->typeFixed = PointTypeLocked(RouteIs(), [live] { return live; });
  table->startDate.date = point.definedDate;
  // The editor is kept between openings, so a cell edit left from the last one is ended before the
  // new point is shown.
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
  // Ends an open cell edit first, so that the value still being typed is part of what is stored.
  table->CellEditEnd(1, 1);
  if (mode == eModeEdit && key.recordId == 0) return ePointNothing;
  // The blocks at the type's own sizes, as the transfers store them and the readers expect them.
  bool blocks = PointBlocksStoredSize(point) == 1;
  // A spectrum type's alarm lines go back as they were read (the block holds their list, not limits).
  if (blocks && point.typeCode == kMeaTypeFFT && !spectrumLines.empty()) {
    // Done after the sizing above, so the block ends up exactly as long as the list. If no room
    // can be had, blocks turns false and nothing is written.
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
    // Building the record and appending it to the chain are separate steps, so that the user is
    // told which of them failed.
    if (db->PointWrite(point) < 1) {
      r = ePointBuildFailed;
    } else if (db->PointAppend(chain) < 1) {
      r = ePointAppendFailed;
    }
  } else if (db->PointUpdate(key.recordId, point) < 1) {
    r = ePointUpdateFailed;
  }
  // Just a positive result counts as stored; for ePointSaved the failure text is null.
  return SaveEnd(r, r > 0, PointSaveFailureText(r));
}

// --- The route tree's editor ---

CUIRoutePoint::CUIRoutePoint(CUIBenchApp* app, CWin* parentWin)
    : CUIRouteNodeEditor(app, parentWin, kRouteRows) {}

// --- The commands ---

int32_t PointEditorOpen(CUIBenchApp* app, int32_t routeTree, int32_t mode) {
  // Any mode other than eModeEdit counts as insert. The resulting 0 or 1 picks the editor slot and
  // is also passed to Execute as the mode, so the mode values must stay 0 and 1.
  const int32_t t = routeTree ? 1 : 0;
  const int32_t m = mode == CUIMeaPoint::eModeEdit ? 1 : 0;
  structNodeSelected selected;
  if (!NodeSelectedRead(app, t, &selected)) return ePointNotOpened;
  // Editing needs a selected measurement type, inserting a selected location to put the new one
  // under.
  if (selected.node.dataKind != (m ? eDataPoint : eDataLocation)) return ePointNotOpened;
  CUIMeaPoint* editor = g_PointEditors.Make(app, t, m);
  if (!editor) return ePointNotOpened;
  return editor->Execute(m, &selected.key, selected.node.ownChainId);
}

CUIMeaPoint* PointEditorGet(int32_t routeTree, int32_t mode) {
  return g_PointEditors.Get(routeTree, mode);
}

// Null until an alerts row has first been opened, and again after PointEditorsRelease;
// PointParamsGet behaves alike for the parameter dialog.
CUIMeaTypeAlertsDialog* PointAlertsGet() {
  return g_PointAlerts.get();
}

CUIMeaPointTypeParamDialog* PointParamsGet() {
  return g_PointParams.get();
}

// The dialogs have an editor as parent and point into its data, so they must go before the editors
// do.
void PointEditorsRelease() {
  g_PointAlerts.reset();
  g_PointParams.reset();
  g_PointEditors.Release();
}
