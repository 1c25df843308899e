// The location editor: the dialog in which the user inserts a group, machine or point under the node
// selected in the measurement tree, or edits the selected location (its name, its level while nothing
// lives below it, a point's bearing set and the "Beginning from" date every measurement type below it
// takes), and the bearing set dialog of a point. The route tree's editor (CUIRouteLocation,
// routeedit.h) derives from it and answers another tree.
//
// The editor (a node editor, nodeedit.h) keeps a copy of the node key it was opened on and reads the
// edited record by the key's record id, whatever record the database stood on. A save that fails keeps
// the dialog open with the user's values and says which step failed.
//
// Results are int32_t: above 0 done, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "domain/database/measdb.h"
#include "foundation/base/datetime.h"
#include "screens/base/treecaption.h"
#include "screens/editors/nodeedit.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;
class CUIMeaData;

// The rows of the location table.
enum enumLocationRow : int32_t {
  eLocationRowName = 0,
  eLocationRowLevel = 1,
  eLocationRowSignature = 2,  // never shown
  eLocationRowBearings = 3,   // shown for points only
  eLocationRowDate = 4,
  eLocationRowCount = 5,
};

// Results of CUIMeaLocation::Execute.
enum enumLocationOpen : int32_t {
  eLocationOpened = 1,
  eLocationNotOpened = 0,  // no key, no database, nothing may stand under the parent (a point), or the
                           // dialog could not be opened
  eLocationNotFound = -1,  // edit mode: the key's record is no location that can be read
};

// Results of CUIMeaLocation::Save.
enum enumLocationSave : int32_t {
  eLocationSaved = 1,
  eLocationNothing = 0,        // no database, or the database node itself (record id 0)
  eLocationBuildFailed = -1,   // the record could not be built from the values
  eLocationAppendFailed = -2,  // insert: the new record could not be appended
  eLocationUpdateFailed = -3,  // edit: the record could not be rewritten
  eLocationDateFailed = -4,    // edit: stored, but not every measurement type below took the date
  eLocationNameEmpty = -5,     // the name is empty or blank: nothing stored, the dialog stays
};

// The text of a failed save, with the step; null for a result that is no failure.
const char* LocationSaveFailureText(int32_t result);

// The property table of the location editor: name, level (a choice of the levels allowed under the
// parent while it is not fixed), signature (hidden), bearing set (points only; a click opens the
// bearing set dialog while its first pair has a text) and "Beginning from". The name is taken as typed
// (cut at the save; a machine's or point's field takes 16 characters), the date parsed ("YYYY-MM-DD";
// blank clears it, a text that is no date leaves it).
class CUIMeaLocationData : public CUIPropertyTable {
 public:
  explicit CUIMeaLocationData(CWin* parentWin);
  // Opens the bearing set dialog on the edited location when its first pair has a text. 1 opened; 0 not.
  [[nodiscard]] int32_t BearingsOpen();

  CRVXDbMea::LocationStruct* location = nullptr;  // the editor's; not owned
  uint16_t parentLevelBits = 0;
  int32_t levelFixed = 0;
  CDateText startDate;  // "Beginning from"; zero: not set
};

// The list of the bearing set dialog: one entry per pair, up to the first pair without a text.
class CUIMeaLocationBearingsData : public CUIWinListBox {
 public:
  explicit CUIMeaLocationBearingsData(CWin* parentWin);
  // Fills the list (ListFill). The creation's result.
  int32_t WindowCreate() override;
  // Empties the list and lists the pairs, "Bearing not defined!" when there is none; selects the first.
  void ListFill();

  CRVXDbMea::LocationStruct* location = nullptr;  // not owned
  int32_t pairs = 0;                              // the pairs listed
};

// The bearing set dialog: Delete, Active and End. The changes stand in the editor's structure and are
// stored when the location editor saves.
class CUIMeaLocationBearings : public CUIButtonsCommon {
 public:
  explicit CUIMeaLocationBearings(CWin* parentWin);
  // Opens the dialog on the location's bearing set. 1; 0 without location or when it could not open.
  [[nodiscard]] int32_t Execute(CRVXDbMea::LocationStruct* edited);
  // Delete removes the selected pair, Active makes it the first; both keep the dialog open. End closes.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // Delete enabled with one pair listed, Active with more than one.
  void ButtonsUpdate();

  CUIMeaLocationBearingsData* list;  // the content window (owned through content)
};

class CUIMeaLocation : public CUINodeEditor {
 public:
  CUIMeaLocation(CUIBenchApp* app, CWin* parentWin);

  // Opens the editor on a copy of the key. Insert (mode 0): a new location for the chain, under a
  // parent of the level bits. Edit (mode 1): the key's record read by its record id, under a parent of
  // the level bits, into the chain it owns. An enumLocationOpen result.
  [[nodiscard]] int32_t Execute(const structNodeKey* nodeKey, int32_t mode, int32_t chainId,
                                uint16_t parentBits);
  // The save: the open cell edit read back, the name cut (said once), the record appended or
  // rewritten, the start date given to every measurement type below, the tree refreshed. An
  // enumLocationSave result; a failure is said and the dialog stays open, except when only the date
  // could not be given (the location is stored).
  int32_t Save() override;
  int32_t SaveKeepsOpen(int32_t saveResult) const override;
  // Every measurement type below the chain gets the "Beginning from" date as its start date; nothing
  // when the date is zero. 1 done (or nothing to do); eLocationDateFailed.
  int32_t StartDateApply(int32_t chainId);

  uint16_t parentLevelBits = 0;
  CRVXDbMea::LocationStruct location;
  CUIMeaLocationData* table;  // the content window (owned through content)
};

// The route tree's location editor: the same editor on the route tree, cut to the name and the level.
class CUIRouteLocation : public CUIRouteNodeEditor<CUIMeaLocation> {
 public:
  CUIRouteLocation(CUIBenchApp* app, CWin* parentWin);
};

// The toolbars' commands on a location of the tree (0 the measurement tree, 1 the route tree): insert
// (mode 0) a location under the selected database or location node, or edit (mode 1) the selected
// location. The editors are made on first use (one per tree and mode) and go with
// LocationEditorsRelease. An enumLocationOpen result.
[[nodiscard]] int32_t LocationEditorOpen(CUIBenchApp* app, int32_t routeTree, int32_t mode);
// The editor of the tree and mode; null before its first opening.
CUIMeaLocation* LocationEditorGet(int32_t routeTree, int32_t mode);
// The bearing set dialog; null before its first opening.
CUIMeaLocationBearings* LocationBearingsGet();
// Deletes the editors and the bearing set dialog; the panes run it when they go.
void LocationEditorsRelease();
