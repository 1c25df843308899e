// The measurement-type editor: the dialog in which the user inserts a measurement type under the
// location selected in the measurement tree, or edits the selected one (its type from the list of the
// enabled device variants, its alarm and warning limits per channel and its "Beginning from" date),
// and the alert and parameter dialogs it opens. The route tree's editor (CUIRoutePoint) derives from it, cut
// to the type and its parameters.
//
// The type of a measurement type is fixed while a live measurement stands in its chain (the derived
// counters are not asked); in the route tree it never is. Only a change of type resets the parameters
// and the limits. A limit is read strictly: an empty field clears it, a text that is no number is
// refused and the limit keeps its value. A save that fails keeps the dialog open with the user's values
// and says which step failed.
//
// Results are int32_t: above 0 done, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/base/datetime.h"
#include "screens/base/treecaption.h"
#include "screens/editors/nodeedit.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/controls.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;
class CUIMeaData;

// The rows of the measurement-type table.
enum enumPointRow : int32_t {
  ePointRowType = 0,
  ePointRowParams = 1,
  ePointRowAlerts = 2,
  ePointRowDate = 3,
  ePointRowCount = 4,
};

// Results of CUIMeaPoint::Execute.
enum enumPointOpen : int32_t {
  ePointOpened = 1,
  ePointNotOpened = 0,  // no key or no database, the selected node takes no measurement type, or the
                        // dialog could not be opened
  ePointNotFound = -1,  // edit mode: the key's record is no measurement type that can be read
};

// Results of CUIMeaPoint::Save.
enum enumPointSave : int32_t {
  ePointSaved = 1,
  ePointNothing = 0,        // no database, or no record id to rewrite
  ePointBuildFailed = -1,   // the record could not be built from the values
  ePointAppendFailed = -2,  // insert: the new record could not be appended
  ePointUpdateFailed = -3,  // edit: the record could not be rewritten
};

// The text of a failed save; null for a result that is no failure.
const char* PointSaveFailureText(int32_t result);

class CUIMeaPoint;

// The property table of the measurement-type editor: type (a choice of the types of the enabled device
// variants while it is not fixed; only a new code resets parameters and limits), parameters (when the
// type has a parameter table) and alerts (when it has alert channels), whose clicks open their dialogs,
// and "Beginning from" (parsed "YYYY-MM-DD"; blank clears it, a text that is no date leaves it).
class CUIMeaPointData : public CUIPropertyTable {
 public:
  explicit CUIMeaPointData(CUIMeaPoint* editor);
  // Opens the alerts dialog on the edited type's limits. 1 opened; 0 the type has none.
  [[nodiscard]] int32_t AlertsOpen();
  // Opens the parameter dialog (paramedit.h) on the edited type, its key rows locked while the type is
  // fixed. 1 opened; 0 the type has no parameter table.
  [[nodiscard]] int32_t ParamsOpen();

  CUIMeaPoint* owner;
  int32_t typeFixed = 0;
  CDateText startDate;
};

// The limits of one channel: "Alarm", "Warning" and, for the phase channels 1 and 3, "Center", in
// columns of 40 mm, the alarm's caption black on red, the warning's black on yellow. A limit is edited
// in the table's edit field and read by AlertLimitRead: an empty field clears the limit, a number is
// stored, anything else is refused (the limit keeps its value, the user is told); so is a number
// AlertLimitFits refuses (a warning above its alarm, a negative level of a quantity that is never
// negative), its message naming the rule.
class CUIAlert : public CUIPropertyTable {
 public:
  CUIAlert(CWin* parentWin, uint8_t* limitBlock, int32_t typeCode, int32_t alertChannel);
  // The value of the row; null for a row the channel lacks.
  double* ValueGet(int32_t row);

  uint8_t* block;
  int32_t code;
  int32_t channel;
  int32_t refused = 0;  // the reads refused since the opening
};

// The dialog of one channel's limits: End takes the open edit back and closes.
class CUIAlertDialog : public CUIButtonsCommon {
 public:
  explicit CUIAlertDialog(CWin* parentWin);
  // Replaces the limit table by one of the channel and opens the dialog. 1; 0 the channel has no pair
  // or the dialog could not be opened.
  [[nodiscard]] int32_t Open(int32_t alertChannel, uint8_t* limitBlock, int32_t typeCode);
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIAlert* alert = nullptr;  // the content window (owned through content)
};

// The channels of a type with the state of each, in columns of 40 mm; a left click on a channel's
// state opens the channel's limits (the alert dialog, made once).
class CUIMeaTypeAlerts : public CUIPropertyTable {
 public:
  explicit CUIMeaTypeAlerts(CWin* parentWin);
  ~CUIMeaTypeAlerts() override;
  // The type and its block; the rows become the type's channels (their count returned).
  int32_t TypeSet(int32_t typeCode, uint8_t* limitBlock);

  int32_t code = -1;
  uint8_t* block = nullptr;
  std::unique_ptr<CUIAlertDialog> alertDialog;  // made on the first click
};

// The channel dialog of the alerts row: End closes.
class CUIMeaTypeAlertsDialog : public CUIButtonsCommon {
 public:
  explicit CUIMeaTypeAlertsDialog(CWin* parentWin);
  // Opens the channels of the type over its limit block (types with alert channels only). 1; 0 none or not
  // opened.
  [[nodiscard]] int32_t Open(int32_t typeCode, uint8_t* limitBlock);

  CUIMeaTypeAlerts* channels = nullptr;  // the content window (owned through content)
};

class CUIMeaPoint : public CUINodeEditor {
 public:
  CUIMeaPoint(CUIBenchApp* app, CWin* parentWin);

  // Opens the editor on a copy of the key. Insert (mode 0): a new measurement type for the chain.
  // Edit (mode 1): the key's record read by its record id. An enumPointOpen result.
  [[nodiscard]] int32_t Execute(int32_t openMode, const structNodeKey* nodeKey, int32_t chainId);
  // The save: the open cell edit read back, the record appended or rewritten, the tree refreshed. An
  // enumPointSave result; a failure is said and the dialog stays open.
  int32_t Save() override;

  // 1 in the route tree (the type is never fixed there).
  virtual int32_t RouteIs() const { return 0; }
  // The enabled device-variant mask of the settings.
  uint32_t EnabledMaskGet() const;

  CRVXDbMea::PointStruct point;
  // An edit of a spectrum type: the alarm-line list its alert block held when it was read (its view
  // edits it; the editor writes it back as it was). Empty otherwise, and after a change of type.
  std::vector<uint8_t> spectrumLines;
  CUIMeaPointData* table;  // the content window (owned through content)
};

// The route tree's measurement-type editor: the type and its parameters only; the type is never fixed.
class CUIRoutePoint : public CUIRouteNodeEditor<CUIMeaPoint> {
 public:
  CUIRoutePoint(CUIBenchApp* app, CWin* parentWin);
  int32_t RouteIs() const override { return 1; }
};

// The toolbars' commands on a measurement type of the tree (0 the measurement tree, 1 the route tree):
// insert (mode 0) a type under the selected location, or edit (mode 1) the selected type. The editors
// are made on first use (one per tree and mode) and go with PointEditorsRelease. An enumPointOpen
// result.
[[nodiscard]] int32_t PointEditorOpen(CUIBenchApp* app, int32_t routeTree, int32_t mode);
// The editor of the tree and mode; null before its first opening.
CUIMeaPoint* PointEditorGet(int32_t routeTree, int32_t mode);
// The alerts dialog; null before its first opening.
CUIMeaTypeAlertsDialog* PointAlertsGet();
// The parameter dialog; null before its first opening.
class CUIMeaPointTypeParamDialog;
CUIMeaPointTypeParamDialog* PointParamsGet();
// Deletes the editors, the alerts and the parameter dialog; the panes run it when they go.
void PointEditorsRelease();
