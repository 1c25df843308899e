// The bearing catalogue pane's tree, toolbar (view flag 0x40) and dialogs: the catalogue file shown as
// manufacturers and their bearings; a bearing attached to the location selected in the measurement
// tree, bearings created, edited, copied, pasted and removed, a manufacturer renamed or removed. Each
// command is one whole step on the file (domain/bearings/catalogue.h), after which the tree is filled
// again from the sorted file and the item acted on is selected again.
//
// A bearing item is named by its manufacturer and type, never by a line: the copy buffer keeps the two
// texts, so that a removal or the sort before it cannot make a later command reach another bearing.
// Manufacturers are grouped and acted on ignoring letter case. A removal asks first.
//
// Results are int32_t: above 0 done, 0 nothing done, negative the failed step (an enumCatalogue code).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/bearings/catalogue.h"
#include "screens/trees/dbproperties.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/controls/toolbar.h"
#include "toolkit/controls/tree.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;

// The toolbar's commands (id = button index + 1).
enum enumBearingCommand : int32_t {
  eBearingAttach = 1,
  eBearingNew = 2,
  eBearingProperties = 3,
  eBearingCopy = 4,
  eBearingPaste = 5,
  eBearingRemove = 6,
};

// What an item of the catalogue tree is.
enum enumBearingItem : int32_t {
  eBearingItemNone = -3,  // nothing selected
  eBearingItemManufacturer = -2,
  eBearingItemRoot = -1,
  eBearingItemBearing = 0,
};

// The commands a selection enables, as bits 1 << id (Paste is kept by the caller). Attach and Copy on a
// bearing; New on any item; Properties and Remove on a manufacturer or a bearing.
uint32_t BearingCommandsEnabled(int32_t itemKind);

class CUIBearingsMenu;

class CUIBearingsData : public CUIWinTree {
 public:
  CUIBearingsData(CUIBenchApp* app, CWin* parentWin);
  // The pictures, the control, the tree filled. 1; 0 without a parent; -1 the control; -2 the fill.
  int32_t WindowCreate() override;
  // The root lists the manufacturers once each in order of first appearance; a manufacturer lists its
  // bearings ("type / line").
  int32_t ActionItemExpandBegin(structActionItem* record) override;
  // The toolbar follows the selection, which then goes on as any selection.
  int32_t ActionItemSelected(structActionItem* record) override;

  // Sorts the file, reads it again and rebuilds the tree from its root item. 1; 0 the root could not be
  // added; an enumCatalogue code when the file could not be read (the root stands alone).
  [[nodiscard]] int32_t Refill();
  // The kind of the selected item (enumBearingItem); its manufacturer (and for a bearing its type) into
  // entry when given.
  int32_t SelectionGet(structCatalogueEntry* entry);
  // Selects the manufacturer's item, or with a type its bearing's item, expanding on the way. 1; 0 not
  // found (the root is then selected).
  int32_t EntrySelect(const std::string& manufacturer, const std::string& type);

  CUIBenchApp* application;
  CUIBearingsMenu* menu = nullptr;            // not owned; null without the toolbar
  std::vector<structCatalogueEntry> entries;  // the bearings of the last fill; bearing items index it
  int32_t pictures[3] = {-1, -1, -1};         // root, manufacturer, bearing
  structItem rootItem;                        // the root item of the last fill
};

// The properties of one bearing in columns of 30 mm and 50 mm: manufacturer (edited only when
// editable), type and the four factors; texts taken whole, a factor read strictly (a text that is no
// number is refused and said; empty is 0).
class CUIBearingsBearing : public CUIPropertyTable {
 public:
  explicit CUIBearingsBearing(CWin* parentWin);

  CPLBearings::CRecordBearing bearing;
  int32_t manufacturerEditable = 0;
};

// New bearing (mode 1) and Properties (mode 0): Save writes the bearing unless a blank text or a
// duplicate (said with its line index) refuses it; the dialog then stays open.
class CUIBearingsBearingDialog : public CUIButtonsCommon {
 public:
  CUIBearingsBearingDialog(CUIBenchApp* app, CUIBearingsData* catalogueTree);
  // Opens on the bearing (its values), the key of the edited bearing for mode 0. 1; 0 not opened.
  [[nodiscard]] int32_t Open(int32_t openMode, const CPLBearings::CRecordBearing& shown, int32_t editable);
  // The write of Save: an enumCatalogue result (failures said).
  [[nodiscard]] int32_t Save();
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIBenchApp* application;
  CUIBearingsData* tree;
  CUIBearingsBearing* table;  // the content window (owned through content)
  CPLBearings::CRecordBearing key;
  int32_t mode = 1;
  int32_t result = eCatalogueNothing;
};

class CUIBearingsManufacturerDialog : public CUIButtonsCommon {
 public:
  CUIBearingsManufacturerDialog(CUIBenchApp* app, CUIBearingsData* catalogueTree);
  // Opens on the manufacturer's name. 1; 0 for a blank name or when the dialog could not be opened.
  [[nodiscard]] int32_t Open(const char* manufacturer);
  // Every bearing of the old name renamed in one write of the file: an enumCatalogue result (failures
  // said; the dialog then stays open).
  [[nodiscard]] int32_t Save();
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  CUIBenchApp* application;
  CUIBearingsData* tree;
  CUIDatabasePropertiesDialogData* table;  // one row "Manufacturer" (owned through content)
  std::string oldName;
  int32_t result = eCatalogueNothing;
};

class CUIBearingsMenu : public CUIWinToolbar {
 public:
  CUIBearingsMenu(CUIBenchApp* app, CWin* parentWin);
  ~CUIBearingsMenu() override;
  // The six buttons and a separator after the first. 1; 0 when the bar could not be made.
  int32_t WindowCreate() override;
  int32_t ActionItemClicked(structActionItem* record) override;
  // Runs a command on the selected catalogue item. Above 0 done; 0 nothing done; an enumCatalogue code.
  int32_t CommandRun(int32_t id);
  // Enables the buttons of the bits (1 << id) and disables the others.
  void StateApply(uint32_t enabled);

  CUIBenchApp* application;
  CUIBearingsData* tree = nullptr;                                    // not owned
  std::unique_ptr<CUIBearingsBearingDialog> bearingDialog;            // made on first use
  std::unique_ptr<CUIBearingsManufacturerDialog> manufacturerDialog;  // made on first use
  structCatalogueEntry copied;                                        // the copy buffer (type empty: none)
};
