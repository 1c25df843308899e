/*
 * Lets the user insert or edit a location record of the measurement tree through a property table
 * of name, level, bearing set and start date. LocationEditorOpen reads the selected tree node,
 * works out the parent's level bits and starts the editor kept for that tree and mode. Execute
 * loads or resets the editor's own LocationStruct, which the table's row callbacks and the bearing
 * set dialog then change in memory through shared pointers. The database is written when Save
 * runs, after the open cell edit has ended and the name has been checked and cut.
 */
#include "screens/editors/locationedit.h"

#include <memory>
#include <new>

#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/editors/editorrules.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"

namespace {

constexpr int32_t kCaptionTenthsMm = 350;
constexpr int32_t kValueTenthsMm = 500;
constexpr int32_t kLevelListRows = 3;
constexpr int32_t kBearingsListRows = 6;
constexpr int32_t kPaletteWhite = 1;
constexpr int32_t kPaletteGrey = 3;
constexpr int32_t kRouteRows = 2;

// The 16 is written out in the text, so it must be kept in step with the length LocationNameCut
// cuts to.
const char kTrimmedText[] =
    "Due to measurement unit limitation for machine and point name.\n"
    "Edited name was cut to maximum possible length - 16 character(s)!";
// Stands in for a blank name both in a new location and in a stored one opened for editing.
const char kDefaultName[] = "Group name";

// The editors: [route tree][mode], and the one bearing set dialog.
CNodeEditorSlots<CUIMeaLocation, CUIRouteLocation> g_LocationEditors;
// Shared by the editors: BearingsOpen creates it on first use and gives it the calling editor's
// parent window each time.
std::unique_ptr<CUIMeaLocationBearings> g_LocationBearings;

const char* LevelName(int32_t level) {
  switch (level) {
    case eLevelGroup:
      return "Group";
    case eLevelMachine:
      return AppText(eTextMachine);
    case eLevelPoint:
      return AppText(eTextPoint);
    default:
      return "";
  }
}

// The first pair's text of the bearing set into text: 1 when it has one.
int32_t FirstPairText(const CRVXDbMea::LocationStruct* location, CStr& text) {
  // The null test comes first, so callers may pass a missing location. A pair whose text is blank
  // counts as no pair.
  return location && location->bearings.PairText(0, text) && !text.TextIsBlank() ? 1 : 0;
}

// A list editor as high as rows of its cell.
void ListTaller(CUIWin* list, int32_t rows) {
  // The bottom edge is inclusive, hence the -1: a cell 20 high at top 100 with 6 rows gets bottom
  // 100 + 20 * 6 - 1 = 219. A height of 0 or less leaves the rectangle alone.
  const int32_t h = list->Height();
  if (h > 0) list->bottom = list->top + h * rows - 1;
}

}  // namespace

// Results without a text of their own, success among them, give nullptr, so Save can pass the
// return value on without testing the result first.
const char* LocationSaveFailureText(int32_t result) {
  switch (result) {
    case eLocationBuildFailed:
      return "The location could not be built from the values entered: nothing was stored.";
    case eLocationAppendFailed:
      return "The new location could not be written into the database: nothing was stored.";
    case eLocationUpdateFailed:
      return "The location could not be rewritten in the database: it keeps its stored values.";
    case eLocationNameEmpty:
      return "A location is not stored without a name: enter its name.";
    case eLocationDateFailed:
      return "The location was stored, but not every measurement type below it could take the date "
             "\"Beginning from\".";
    default:
      return nullptr;
  }
}

// --- The location table ---

namespace {

CUIMeaLocationData* LocationTable(void* table) {
  return PropertyTableOf<CUIMeaLocationData>(table);
}

const char* NameRead(void* table, int32_t, CStr&) {
  const CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  return location && location->name.text ? location->name.text : "";
}

// Changes the editor's copy of the record; the stored one stays as it is until Save.
int32_t NameCommit(void* table, int32_t, const structRowValue& value, CStr&) {
  CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  return location && location->name.TextSet(value.typed) ? eRowCommitted : eRowNothing;
}

// The limit follows the level the record has now. A long name typed for a group stays long when
// the level is then changed to machine, and is cut by LocationNameCut in Save.
int32_t NameLimit(void* table, int32_t) {
  const CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  return location && (location->level == eLevelMachine || location->level == eLevelPoint) ? kLocationNameMax
                                                                                          : 0;
}

const char* LevelRead(void* table, int32_t, CStr&) {
  const CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  return location ? LevelName(location->level) : "";
}

// levelFixed is worked out once per opening, in Execute, from the number of levels offered and the
// live records below the location.
uint32_t LevelState(void* table, int32_t) {
  return LocationTable(table)->levelFixed ? eRowLocked | eRowGreyed : 0u;
}

// Each choice carries the level code as its value, while selected is a position in the list. Under
// a group the offer is group and machine, so a machine selects position 1. A level that is not
// offered leaves position 0 selected.
int32_t LevelChoices(void* table, int32_t, CRowChoices& choices) {
  const CUIMeaLocationData* data = LocationTable(table);
  int32_t levels[3];
  const int32_t count =
      LocationLevelsOffered(CRVXDbMea::LocationStruct::LevelFromFlags(data->parentLevelBits), levels);
  choices.visibleRows = kLevelListRows;
  choices.selected = 0;
  for (int32_t i = 0; i < count; ++i) {
    choices.Add(LevelName(levels[i]), levels[i]);
    if (data->location && levels[i] == data->location->level) choices.selected = i;
  }
  return choices.count;
}

// A value outside group..point leaves the level unchanged. The whole table is redrawn because
// other rows depend on the level: the bearing set row shows for a point alone, and the name limit
// changes too.
int32_t LevelCommit(void* table, int32_t, const structRowValue& value, CStr&) {
  CUIMeaLocationData* data = LocationTable(table);
  if (!data->location) return eRowNothing;
  if (value.choice >= eLevelGroup && value.choice <= eLevelPoint) data->location->level = value.choice;
  data->WindowDraw(nullptr);
  return eRowCommitted;
}

const char* SignatureRead(void* table, int32_t, CStr&) {
  const CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  return location && location->signature.text ? location->signature.text : "";
}

uint32_t SignatureState(void*, int32_t) {
  return eRowHidden;
}

const char* BearingsRead(void* table, int32_t, CStr& text) {
  text.BufferClear(kTreeNameSize);
  if (!FirstPairText(LocationTable(table)->location, text)) text.TextCopy(AppText(eTextBearingNotDefined));
  return text.text ? text.text : "";
}

// Two separate conditions: the row is hidden unless the location is a point, and locked and greyed
// while the set has no first pair. The lock matches BearingsOpen, which refuses to open on an
// empty set.
uint32_t BearingsState(void* table, int32_t) {
  const CRVXDbMea::LocationStruct* location = LocationTable(table)->location;
  CStr text(kTreeNameSize);
  uint32_t state = location && location->level == eLevelPoint ? 0u : uint32_t{eRowHidden};
  if (!FirstPairText(location, text)) state |= eRowLocked | eRowGreyed;
  return state;
}

int32_t BearingsCommit(void* table, int32_t, const structRowValue&, CStr&) {
  return LocationTable(table)->BearingsOpen() > 0 ? eRowCommitted : eRowNothing;
}

const char* DateRead(void* table, int32_t, CStr&) {
  return StartDateText(LocationTable(table)->startDate);
}

// A text that is no calendar day leaves the date as it was.
int32_t DateCommit(void* table, int32_t, const structRowValue& value, CStr&) {
  // Blank text is taken and clears the date, after which StartDateApply has nothing to do.
  return StartDateTake(LocationTable(table)->startDate, value.typed) ? eRowCommitted : eRowRefused;
}

}  // namespace

CUIMeaLocationData::CUIMeaLocationData(CWin* parentWin) : CUIPropertyTable(parentWin) {
  captionTenthsMm = kCaptionTenthsMm;
  valueTenthsMm = kValueTenthsMm;
  // The order here is the order of the rows in the table. The array is sized by eLocationRowCount,
  // so a row added or removed needs that count changed with it; too few entries would add an empty
  // row.
  const structPropertyRow rows[eLocationRowCount] = {
      {AppText(eTextGroupName), eRowText, NameRead, NameCommit, nullptr, nullptr, nullptr, nullptr,
       NameLimit},
      {AppText(eTextGroupType), eRowChoice, LevelRead, LevelCommit, LevelState, LevelChoices},
      {AppText(eTextSignature), eRowShown, SignatureRead, nullptr, SignatureState},
      {AppText(eTextBearingsSet), eRowDialog, BearingsRead, BearingsCommit, BearingsState},
      {AppText(eTextBeginningFrom), eRowText, DateRead, DateCommit, nullptr, nullptr, nullptr, nullptr,
       nullptr, kPaletteWhite, kPaletteGrey},
  };
  for (const structPropertyRow& row : rows) RowAdd(row);
}

// Returns 0 when there is no pair to show or the dialog cannot be made, otherwise what the
// dialog's Execute returns.
int32_t CUIMeaLocationData::BearingsOpen() {
  CStr text(kTreeNameSize);
  if (!FirstPairText(location, text)) return 0;
  if (!g_LocationBearings)
    g_LocationBearings.reset(new (std::nothrow) CUIMeaLocationBearings(ParentWindowGet()));
  // A dialog whose list could not be allocated is dropped here, because its Execute uses list
  // without testing it. The next call then tries again.
  if (g_LocationBearings && !g_LocationBearings->list) g_LocationBearings.reset();
  if (!g_LocationBearings) return 0;
  // The dialog may have been created from another editor, so its parent is set again before each
  // opening.
  g_LocationBearings->WindowParentSet(ParentWindowGet());
  return g_LocationBearings->Execute(location);
}

// --- The bearing set dialog ---

CUIMeaLocationBearingsData::CUIMeaLocationBearingsData(CWin* parentWin) : CUIWinListBox(parentWin) {
  StateClear(eStateAutoHeight);
}

// The height is set before the base class creates the window. The first fill happens here, since
// Execute fills the list itself only when the window already exists.
int32_t CUIMeaLocationBearingsData::WindowCreate() {
  ListTaller(this, kBearingsListRows);
  const int32_t r = CUIWinListBox::WindowCreate();
  if (r > 0) ListFill();
  return r;
}

// Rebuilds the list from the set, keeping list index n equal to pair n. Counting stops at the
// first pair without text, so pairs behind a blank one are not listed.
void CUIMeaLocationBearingsData::ListFill() {
  ItemDelete(-1);
  pairs = location ? BearingPairsListed(location->bearings) : 0;
  CStr text(kTreeNameSize);
  for (int32_t n = 0; n < pairs; ++n) {
    location->bearings.PairText(n, text);
    // The commands take the selected index as the pair's: after a refused item the fill stops.
    if (ItemRefused(ItemAdd(text.text, static_cast<uint32_t>(n)))) break;
  }
  // pairs stays 0 although the list now has an item, and ButtonsUpdate goes by pairs, so Delete
  // and Active are disabled.
  if (pairs == 0) (void)ItemAdd(AppText(eTextBearingNotDefined), 0);  // the text alone; nothing to pick
  // Index 0 is the active pair: activating a pair moves it to the front of the set, so the
  // selection follows it there.
  selected = 0;
  SelectionApply();
}

CUIMeaLocationBearings::CUIMeaLocationBearings(CWin* parentWin)
    : CUIButtonsCommon(parentWin, (1u << eDelete) | (1u << eActive) | (1u << eEnd)) {
  // content owns the list; the list member is a plain pointer to the same object and stays usable
  // as long as content holds it.
  list = new (std::nothrow) CUIMeaLocationBearingsData(this);
  content.reset(list);
  TitleSet(AppText(eTextBearingsSet));
}

// The dialog keeps a pointer to the caller's record and edits it directly, so the record must
// outlive its use here. ButtonsUpdate follows DialogOpen because on a first opening pairs is set
// by the fill in WindowCreate.
int32_t CUIMeaLocationBearings::Execute(CRVXDbMea::LocationStruct* edited) {
  if (!edited) return 0;
  list->location = edited;
  if (list->StateHas(eStateCreated)) list->ListFill();
  if (DialogOpen(eOpenContent) < 1) return 0;
  ButtonsUpdate();
  return 1;
}

void CUIMeaLocationBearings::ButtonsUpdate() {
  const struct {
    enumButton button;
    // Deleting needs at least one pair; making a pair active needs a second one to change places
    // with.
    bool on;
  } states[] = {{eDelete, list->pairs > 0}, {eActive, list->pairs > 1}};
  for (const auto& s : states) {
    CUIWinButton* b = ButtonGet(ButtonIndexGet(s.button));
    if (!b) continue;
    if (s.on) {
      b->WindowEnable();
    } else {
      b->WindowDisable();
    }
  }
}

// Delete and Active change the editor's record at once, without writing to the database. Other
// buttons go to the base class. The list is refilled after a failure as well, and a result of 0,
// such as activating the pair already in front, gives no message.
int32_t CUIMeaLocationBearings::ActionButtonPressed(enumButton button) {
  if (!list->location) return CUIButtonsSet::ActionButtonPressed(button);
  if (button == eDelete || button == eActive) {
    // A pair that could not be removed or moved is said; the list below shows the set as it stands.
    const int32_t r = button == eDelete ? BearingPairDelete(list->location->bearings, list->selected)
                                        : BearingPairActivate(list->location->bearings, list->selected);
    if (r < 0 && g_pUIApplication)
      g_pUIApplication->InformationShowTrimmed(this, "The bearing set could not be changed.", eOpenContent);
  } else {
    // The editor's table shows the first pair as it now stands.
    CUIWin* up = ParentWindowGet();
    // The parent is fetched before this call, so the redraw afterwards does not depend on what the
    // base class does to the dialog.
    const int32_t r = CUIButtonsSet::ActionButtonPressed(button);
    if (up) up->RectInvalidate(nullptr, 0);
    return r;
  }
  list->ListFill();
  ButtonsUpdate();
  return 1;
}

// --- The editor ---

CUIMeaLocation::CUIMeaLocation(CUIBenchApp* app, CWin* parentWin) : CUINodeEditor(app, parentWin) {
  location.Clear();
  location.name.TextCopy(kDefaultName);
  table = new (std::nothrow) CUIMeaLocationData(this);
  // The table works on the editor's own member, so what the rows commit is what Save writes.
  if (table) table->location = &location;
  content.reset(table);
}

// Order matters here: the key and chain are taken first, then the record is read or reset, then
// the level lock is derived, and the dialog opens last. A failed step returns before the dialog is
// shown.
int32_t CUIMeaLocation::Execute(const structNodeKey* nodeKey, int32_t openMode, int32_t chainId,
                                uint16_t parentBits) {
  if (!KeyTake(nodeKey, openMode, chainId)) return eLocationNotOpened;
  parentLevelBits = parentBits;
  table->parentLevelBits = parentBits;
  // The editor objects are reused, so a date entered at an earlier opening must not be carried
  // over to this location.
  table->startDate.date = CDate();
  CRVXDbMea* db = DatabaseGet();
  if (!db) return eLocationNotOpened;
  int32_t levels[3];
  const int32_t offered =
      LocationLevelsOffered(CRVXDbMea::LocationStruct::LevelFromFlags(parentBits), levels);
  int32_t live = 0;
  if (mode == eModeEdit) {
    // The record of the key itself, whatever record the database was left on.
    if (db->RecordReadFound(key.recordId, eSelectRecordId) < 1 || db->location.dataKind != eDataLocation ||
        db->LocationRead(location) != kTreeReadDone)
      return eLocationNotFound;
    // Live records below the location fix its level, since they were placed under the level it has
    // now.
    live = db->ChainLiveRecordCheck();
    TitleSet(AppText(eTextEditSelected));
  } else {
    // Nothing can be inserted under a point, which offers no level. Leaving here also keeps
    // levels[0] below from being used unset by the offer.
    if (offered == 0) return eLocationNotOpened;
    location.Clear();
    location.level = levels[0];
    location.name.TextCopy(kDefaultName);
    TitleSet(AppText(eTextInsertGroup));
  }
  if (location.name.TextIsBlank()) location.name.TextCopy(kDefaultName);
  // For example, one offered level fixes the row even without live records, two with none leave it
  // free, and three with a live record fix it.
  table->levelFixed = LocationLevelFixed(offered, live);
  table->CellEditEnd(1, 0);
  result = eLocationNothing;
  if (DialogOpen(eOpenContent) < 1) return eLocationNotOpened;
  table->RectInvalidate(nullptr, 0);
  return eLocationOpened;
}

// An empty date means nothing to apply and counts as success, even without a database. Otherwise
// the visitor carries the date through the chain, and a negative scan result becomes
// eLocationDateFailed.
int32_t CUIMeaLocation::StartDateApply(int32_t chainId) {
  CRVXDbMea* db = DatabaseGet();
  if (table->startDate.date.IsEmpty()) return 1;
  if (!db) return eLocationDateFailed;
  CRVXDbMea::CVisitDefinedDate visit;
  visit.date = table->startDate.date;
  return db->TreeScan(chainId, -1, &visit, 1) >= 0 ? 1 : eLocationDateFailed;
}

int32_t CUIMeaLocation::Save() {
  CRVXDbMea* db = DatabaseGet();
  CRVXMain* root = application ? application->root : nullptr;
  if (!db || !root) return eLocationNothing;
  // Ends an open cell edit before the checks, so that they see the text typed last.
  table->CellEditEnd(1, 1);
  if (location.name.TextIsBlank()) {
    application->InformationShowTrimmed(this, LocationSaveFailureText(eLocationNameEmpty), eOpenContent);
    return eLocationNameEmpty;
  }
  // The name is shortened in place and saving goes on with the cut text: "Machine-17-chars!" on a
  // machine is stored as "Machine-17-chars". The message tells the user; it does not stop the
  // save.
  if (LocationNameCut(location.name, location.level))
    application->InformationShowTrimmed(nullptr, kTrimmedText, eOpenContent);
  if (mode == eModeEdit && key.recordId == 0) return eLocationNothing;
  int32_t r = eLocationSaved;
  if (mode == eModeInsert) {
    root->StatusShow(AppText(eTextSavingData));
    // A fresh header: nothing of the record read last (its transmission mark) goes into the new one.
    db->location.Clear();
    // Two steps: LocationWrite builds the record in the database object from the edited values,
    // and LocationAppend then adds it to the chain. Each has its own failure code, so the user is
    // told which one failed.
    if (db->LocationWrite(location) < 1) {
      r = eLocationBuildFailed;
    } else if (db->LocationAppend(chain) < 1) {
      r = eLocationAppendFailed;
    }
  } else {
    root->StatusShow(AppText(eTextUpdatingData));
    if (db->LocationUpdate(key.recordId, location) < 1) {
      r = eLocationUpdateFailed;
    } else {
      // Reached once the record itself has been rewritten, so a failure from here on concerns the
      // date alone.
      r = StartDateApply(chain);
    }
  }
  // A date failure is passed on like a success in the second argument, because the location has
  // already been stored by then, while its failure text is still handed over.
  return SaveEnd(r, r > 0 || r == eLocationDateFailed, LocationSaveFailureText(r));
}

// A negative result keeps the editor open with the entered values. The date failure is the
// exception, as the location itself is already stored.
int32_t CUIMeaLocation::SaveKeepsOpen(int32_t saveResult) const {
  return saveResult < 0 && saveResult != eLocationDateFailed ? 1 : 0;
}

// --- The route tree's editor ---

CUIRouteLocation::CUIRouteLocation(CUIBenchApp* app, CWin* parentWin)
    : CUIRouteNodeEditor(app, parentWin, kRouteRows) {}

// --- The commands ---

int32_t LocationEditorOpen(CUIBenchApp* app, int32_t routeTree, int32_t mode) {
  const int32_t t = routeTree ? 1 : 0;
  const int32_t m = mode == CUIMeaLocation::eModeEdit ? 1 : 0;
  structNodeSelected selected;
  if (!NodeSelectedRead(app, t, &selected)) return eLocationNotOpened;
  CUIMeaData* tree = selected.tree;
  const CRecordLocation& node = selected.node;
  // For an insert the selected node becomes the parent, so its own bits are right. An edit
  // replaces them with the bits of the node above, and a parent that is no location, such as the
  // database, counts as 0.
  uint16_t parentBits = node.appBits;
  if (m) {
    if (node.dataKind != eDataLocation) return eLocationNotOpened;
    CUIMeaData::structItem parent;
    CRecordLocation parentNode;
    if (tree->ItemParentGet(&selected.item, &parent) < 1 ||
        !tree->NodeItemRead(&parent, &parentNode, nullptr))
      return eLocationNotOpened;
    parentBits = parentNode.dataKind == eDataLocation ? parentNode.appBits : 0;
  } else if (node.dataKind != eDataDatabase && node.dataKind != eDataLocation) {
    return eLocationNotOpened;
  } else if (node.dataKind == eDataDatabase) {
    parentBits = 0;
  }
  CUIMeaLocation* editor = g_LocationEditors.Make(app, t, m);
  if (!editor) return eLocationNotOpened;
  // ownChainId is the chain below the selected node: an insert appends the new record to it, and
  // an edit applies the start date through it.
  return editor->Execute(&selected.key, m, node.ownChainId, parentBits);
}

CUIMeaLocation* LocationEditorGet(int32_t routeTree, int32_t mode) {
  return g_LocationEditors.Get(routeTree, mode);
}

CUIMeaLocationBearings* LocationBearingsGet() {
  return g_LocationBearings.get();
}

void LocationEditorsRelease() {
  // The dialog goes first: its list points at a record inside an editor, and its parent window
  // comes from one.
  g_LocationBearings.reset();
  g_LocationEditors.Release();
}
