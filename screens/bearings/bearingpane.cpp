/*
 * Shows the bearing catalogue as a tree of manufacturers and bearings and runs the toolbar's
 * commands on the selected node. Refill reads the sorted catalogue into entries, and a branch gets
 * its items from there when it is first expanded. CommandRun takes the selection and either acts
 * at once or opens one of the two dialogs, whose Save changes the catalogue. After a change the
 * tree is filled anew and a node is selected by name, because the old indexes into entries no
 * longer hold.
 */
#include "screens/bearings/bearingpane.h"

#include <new>

#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/trees/meadata.h"
#include "toolkit/controls/controls.h"

namespace {

// An item's value tells its kind: these two top values mark the root and a manufacturer, and a
// bearing item holds its index in entries.
constexpr uint32_t kValueRoot = 0xFFFFFFFFu;
constexpr uint32_t kValueManufacturer = 0xFFFFFFFEu;
constexpr int32_t kColumnTenthsMm = 300;
constexpr int32_t kNameColumnTenthsMm = 500;
constexpr int32_t kBearingRows = 6;
constexpr int32_t kFactorRow = 2;  // rows 2..5: the factors

// The id must lie in 0..31, the width of the mask.
uint32_t Bit(int32_t id) {
  return 1u << id;
}

struct structBearingButton {
  int32_t id;
  const char* picture;
  int32_t hint;
};
const structBearingButton kButtons[] = {
    {eBearingAttach, "DataPut", eTextBearingAttachHint},
    {0, nullptr, 0},
    {eBearingNew, "DataCreate", eTextBearingCreateHint},
    {eBearingProperties, "Properties", eTextBearingPropertiesHint},
    {eBearingCopy, "Copy", eTextBearingCopyHint},
    {eBearingPaste, "Paste", eTextBearingPasteHint},
    {eBearingRemove, "Trash", eTextBearingRemoveHint},
};

// A null text shows nothing, so callers can pass the result of CatalogueFailureText on without
// testing it.
void Say(CUIBenchApp* app, CUIWin* parent, const char* text) {
  if (app && text) app->InformationShowTrimmed(parent, text, eOpenContent);
}

// The text of a failed catalogue step; null for a result that is no failure.
const char* CatalogueFailureText(int32_t result, int32_t line, CStr& text) {
  switch (result) {
    case eCatalogueManufacturerBlank:
      return AppText(eTextManufacturerEmpty);
    case eCatalogueTypeBlank:
      return AppText(eTextTypeEmpty);
    case eCatalogueDuplicate:
      // This text lives in the caller's buffer, so the buffer must last until the message has been
      // shown. The line number is used for this result alone.
      text.Format(AppText(eTextBearingDuplicate), static_cast<long>(line));
      return text.text;
    case eCatalogueNotFound:
      return "The bearing is no longer in the catalogue.";
    case eCatalogueBuild:
      return "A text holds a character the catalogue cannot store, or is too long.";
    case eCatalogueOpen:
    case eCatalogueRead:
    case eCatalogueBusy:
      return "The bearing catalogue could not be read: nothing was changed.";
    case eCatalogueWrite:
      return "The bearing catalogue could not be written: it is unchanged.";
    case eCatalogueWrittenReopen:
      return "The bearing catalogue was written but could not be opened again.";
    case eCatalogueAttach:
      return "The bearing could not be added to the location's bearing set.";
    case eCatalogueMemory:
      return AppText(eTextAllocationFailed);
    default:
      return nullptr;
  }
}

void KeySet(CPLBearings::CRecordBearing& key, const std::string& manufacturer, const std::string& type) {
  // Cleared first, because CommandRun reuses a key that already names the selection when it
  // pastes.
  key.Clear();
  key.manufacturer.TextSet(manufacturer.c_str(), -1);
  key.type.TextSet(type.c_str(), -1);
}

// Fills the tree anew after a step on the file (its enumCatalogue result): a file that cannot be read
// back (the tree then shows its root alone) is said, so that an empty tree is not taken for an empty
// catalogue; after a failed step, which was said, nothing more.
void TreeRefill(CUIBenchApp* app, CUIWin* parent, CUIBearingsData* tree, int32_t step) {
  const int32_t r = tree->Refill();
  // A negative step has already been reported, and a second message would follow the first for the
  // same trouble.
  if (r >= 0 || step < 0) return;
  CStr text(256);
  // A positive step means the file was written, so a failed reading is told as written but not
  // reopened. With step 0 nothing was written and the reading's own result is told; lack of memory
  // is told as such in both cases.
  Say(app, parent,
      CatalogueFailureText(r == eCatalogueMemory || step == 0 ? r : eCatalogueWrittenReopen, -1, text));
}

}  // namespace

// The root allows New alone, a manufacturer also Properties and Remove, a bearing Attach and Copy
// as well. The first comparison relies on the bearing being the highest item kind. Paste is left
// out, as it depends on an earlier copy and not on the selection.
uint32_t BearingCommandsEnabled(int32_t itemKind) {
  if (itemKind == eBearingItemNone) return 0;
  uint32_t enabled = Bit(eBearingNew);
  if (itemKind >= eBearingItemBearing) enabled |= Bit(eBearingAttach) | Bit(eBearingCopy);
  if (itemKind != eBearingItemRoot) enabled |= Bit(eBearingProperties) | Bit(eBearingRemove);
  return enabled;
}

// --- The tree ---

CUIBearingsData::CUIBearingsData(CUIBenchApp* app, CWin* parentWin)
    : CUIWinTree(parentWin), application(app) {}

int32_t CUIBearingsData::WindowCreate() {
  if (!ParentWindowGet()) return 0;
  // The pictures are added once and kept when the window is created again. Their places matter: 0
  // is the root, 1 a manufacturer, 2 a bearing.
  if (!ImageListHas(eTreeImagesNormal)) {
    const char* names[3] = {"Tree", "Group", "Data"};
    for (int32_t i = 0; i < 3; ++i) {
      const std::string picture = std::string("Resources\\16x15-16\\") + names[i] + ".bmp";
      const std::string mask = std::string("Resources\\16x15-16\\Mask\\") + names[i] + ".bmp";
      pictures[i] = ImageAdd(eTreeImagesNormal, picture.c_str(), mask.c_str());
    }
  }
  if (CUIWinTree::WindowCreate() < 1) return -1;
  ImageListApply();
  // Comes last because Refill inserts items and so needs the window.
  return Refill() > 0 ? 1 : -2;
}

int32_t CUIBearingsData::Refill() {
  CPLBearings catalogue;
  CatalogueSort(catalogue);
  entries.clear();
  const int32_t read = CatalogueEntriesRead(catalogue, &entries);
  // The old items hold indexes into the entries just replaced, so they all have to go.
  ItemDelete(nullptr);
  structItem item;
  item.text.TextSet(AppText(eTextBearingsCatalogue), -1);
  item.flags = kTreeItemHasChildren | kTreeItemBold;
  item.image = item.selectedImage = pictures[0];
  item.value = kValueRoot;
  // The root is inserted even when the reading failed; the tree then shows it alone and the
  // reading's result is still returned.
  if (ItemInsert(&item, nullptr, 0, nullptr) < 1) return 0;
  // EntrySelect starts from this copy, so it must be renewed with each filling.
  CTreeItem::Copy(rootItem, item);
  return read > 0 ? 1 : read;
}

int32_t CUIBearingsData::ActionItemExpandBegin(structActionItem* record) {
  if (!record) return 0;
  structItem* parent = &record->item;
  structItem child;
  // A branch keeps the children it was given until the tree is filled anew (Refill): an expansion after
  // a collapse, or of a branch the program expanded itself, adds none a second time.
  if (ItemChildGet(parent, &child) > 0) return CUIWinTree::ActionItemExpandBegin(record);
  if (parent->value == kValueRoot) {
    // Only the manufacturers are inserted now; their bearings follow when one of them is expanded.
    for (const std::string& m : CatalogueManufacturers(entries)) {
      child.ItemClear();
      child.text.TextSet(CatalogueManufacturerItemText(m).c_str(), -1);
      child.flags = kTreeItemHasChildren;
      child.image = child.selectedImage = pictures[1];
      child.value = kValueManufacturer;
      (void)ItemInsert(&child, parent, 0, nullptr);  // an item the tree refuses is left out; none moves
    }
  } else if (parent->value == kValueManufacturer) {
    for (size_t i = 0; i < entries.size(); ++i) {
      // A manufacturer item has no index, so its text is the link to its entries. With entries
      // A/1, A/2 and B/1, expanding B inserts one child, whose value is 2.
      if (!CatalogueNameEqual(entries[i].manufacturer.c_str(), parent->text.text)) continue;
      child.ItemClear();
      child.text.TextSet(CatalogueBearingItemText(entries[i]).c_str(), -1);
      child.image = child.selectedImage = pictures[2];
      child.value = static_cast<uint32_t>(i);
      (void)ItemInsert(&child, parent, 0, nullptr);  // left out as above: each item keeps its own index
    }
  }
  return CUIWinTree::ActionItemExpandBegin(record);
}

int32_t CUIBearingsData::ActionItemSelected(structActionItem* record) {
  // A null record counts as no selection and disables the buttons. The menu may be null when the
  // pane has no toolbar.
  if (menu) menu->StateApply(BearingCommandsEnabled(record ? SelectionGet(nullptr) : eBearingItemNone));
  return CUIWinTree::ActionItemSelected(record);
}

// Returns the kind of the selected item and, when entry is given, a copy of its names, which stays
// usable after the tree is filled anew. For the root or no selection entry is left untouched.
int32_t CUIBearingsData::SelectionGet(structCatalogueEntry* entry) {
  structItem item;
  if (ItemSelectedGet(&item) < 1) return eBearingItemNone;
  if (item.value == kValueRoot) return eBearingItemRoot;
  if (item.value == kValueManufacturer) {
    // The empty type and the index -1 mark an entry that names a manufacturer only.
    if (entry) *entry = structCatalogueEntry{item.text.text ? item.text.text : "", "", -1};
    return eBearingItemManufacturer;
  }
  // The two marks are larger than any index, so they have to be tested before this range check.
  if (item.value >= entries.size()) return eBearingItemNone;
  if (entry) *entry = entries[item.value];
  return eBearingItemBearing;
}

// Selects a node by its names: the root for an empty manufacturer, the manufacturer for an empty
// type. When a name is not found, the nearest node above it stays selected and the result is 0.
int32_t CUIBearingsData::EntrySelect(const std::string& manufacturer, const std::string& type) {
  structItem item;
  structItem next;
  if (!ItemHandleGet(&rootItem)) return 0;
  // Selected first, so that a manufacturer not found leaves the root selected.
  ItemSelectedSet(&rootItem, 1);
  if (manufacturer.empty()) return 1;
  // The children exist only after an expansion, so the branch must be opened before they are
  // searched.
  ItemExpand(&rootItem);
  for (int32_t r = ItemChildGet(&rootItem, &item); r > 0;
       r = ItemNextGet(&item, &next), CTreeItem::Copy(item, next)) {
    if (!CatalogueNameEqual(item.text.text, manufacturer.c_str())) continue;
    if (type.empty()) return ItemSelectedSet(&item, 1);
    ItemExpand(&item);
    structItem bearing;
    for (int32_t b = ItemChildGet(&item, &bearing); b > 0;
         b = ItemNextGet(&bearing, &next), CTreeItem::Copy(bearing, next)) {
      // Compared with the type in entries and not with the item's text, which is composed for
      // display.
      if (bearing.value < entries.size() &&
          CatalogueNameEqual(entries[bearing.value].type.c_str(), type.c_str()))
        return ItemSelectedSet(&bearing, 1);
    }
    ItemSelectedSet(&item, 1);
    return 0;
  }
  return 0;
}

// --- The bearing's table ---

namespace {

CUIBearingsBearing* BearingTable(void* table) {
  return PropertyTableOf<CUIBearingsBearing>(table);
}

// For rows 0 and 1 only; the factor rows have their own functions.
CStr& BearingText(void* table, int32_t row) {
  CPLBearings::CRecordBearing& bearing = BearingTable(table)->bearing;
  return row == 0 ? bearing.manufacturer : bearing.type;
}

const char* TextRead(void* table, int32_t row, CStr&) {
  const CStr& text = BearingText(table, row);
  return text.text ? text.text : "";
}

int32_t TextCommit(void* table, int32_t row, const structRowValue& value, CStr&) {
  return BearingText(table, row).TextSet(value.typed) ? eRowCommitted : eRowNothing;
}

uint32_t ManufacturerState(void* table, int32_t) {
  // Asked of the table each time, since one dialog serves bearings with a fixed and with an
  // editable manufacturer.
  return BearingTable(table)->manufacturerEditable ? 0u : uint32_t{eRowLocked};
}

const char* FactorCaption(void*, int32_t row, CStr&) {
  static const char* const factors[4] = {"BPFO", "BPFI", "BPF", "BTF"};
  // Row 2 gives BPFO and row 5 BTF; the same subtraction finds the factor in the record's values,
  // so both orders must agree.
  return factors[row - kFactorRow];
}

const char* FactorRead(void* table, int32_t row, CStr& text) {
  text.BufferClear(64);
  BearingTable(table)->bearing.values[row - kFactorRow].ValueToText(text);
  return text.text ? text.text : "";
}

int32_t FactorCommit(void* table, int32_t row, const structRowValue& value, CStr& reason) {
  double number = 0.0;
  const int32_t r = TextToNumberStrict(value.typed, &number);
  // An emptied cell is accepted and stores 0.0; only a text that is no number is refused.
  if (r == eNumberRead || r == eNumberEmpty) {
    BearingTable(table)->bearing.values[row - kFactorRow].value = r == eNumberRead ? number : 0.0;
    return eRowCommitted;
  }
  reason.BufferClear(160);
  // The quoted input is limited to 60 characters, so the whole sentence fits into the 160 of the
  // buffer.
  reason.Format("\"%.60s\" is not a number: the factor keeps its value.", value.typed ? value.typed : "");
  return eRowRefused;
}

}  // namespace

CUIBearingsBearing::CUIBearingsBearing(CWin* parentWin) : CUIPropertyTable(parentWin) {
  captionTenthsMm = kColumnTenthsMm;
  valueTenthsMm = kNameColumnTenthsMm;
  // The order of the rows is fixed by the functions above: row 0 is the manufacturer, row 1 the
  // type, and the factors start at kFactorRow.
  RowAdd({AppText(eTextManufacturer), eRowText, TextRead, TextCommit, ManufacturerState});
  RowAdd({AppText(eTextBearingType), eRowText, TextRead, TextCommit});
  const structPropertyRow factor = {nullptr, eRowNumber, FactorRead, FactorCommit,
                                    nullptr, nullptr,    nullptr,    FactorCaption};
  // One description serves the four factor rows 2 to 5; FactorCaption tells them apart by the row
  // number.
  for (int32_t row = kFactorRow; row < kBearingRows; ++row) RowAdd(factor);
}

// --- The bearing dialog ---

CUIBearingsBearingDialog::CUIBearingsBearingDialog(CUIBenchApp* app, CUIBearingsData* catalogueTree)
    : CUIButtonsCommon(app, (1u << eSave) | (1u << eCancel)), application(app), tree(catalogueTree) {
  // May be null when memory is short. CommandRun tests this and drops the dialog, so Open and Save
  // can rely on the table.
  table = new (std::nothrow) CUIBearingsBearing(this);
  content.reset(table);
}

int32_t CUIBearingsBearingDialog::Open(int32_t openMode, const CPLBearings::CRecordBearing& shown,
                                       int32_t editable) {
  mode = openMode;
  // Keeps the names as they were on opening. Save finds the old bearing by them even after the
  // user has changed both in the table.
  KeySet(key, shown.manufacturer.text ? shown.manufacturer.text : "", shown.type.text ? shown.type.text : "");
  table->bearing.manufacturer.TextSet(shown.manufacturer.text, -1);
  table->bearing.type.TextSet(shown.type.text, -1);
  for (int32_t i = 0; i < CPLBearings::CRecordBearing::eValueCount; ++i)
    table->bearing.values[i].value = shown.values[i].value;
  table->manufacturerEditable = editable;
  table->CellEditEnd(1, 0);
  // Reset here, so that a cancelled dialog does not show the result of an earlier save.
  result = eCatalogueNothing;
  TitleSet(AppText(mode == 1 ? eTextNewBearing : eTextBearingProperties));
  if (DialogOpen(eOpenContent) < 1) return 0;
  table->RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIBearingsBearingDialog::Save() {
  // A cell still being edited has to be finished before the table's values are read.
  table->CellEditEnd(1, 1);
  CPLBearings catalogue;
  int32_t line = -1;
  const int32_t r = mode == 1 ? CatalogueBearingNew(catalogue, table->bearing, &line)
                              : CatalogueBearingSave(catalogue, key, table->bearing, &line);
  CStr text(256);
  Say(application, this, CatalogueFailureText(r, line, text));
  // After a failure the tree is left alone, since its entries still hold. After a success the
  // bearing is found by name, as sorting may have moved it.
  if (r > 0 && tree) {
    TreeRefill(application, this, tree, r);
    tree->EntrySelect(table->bearing.manufacturer.text, table->bearing.type.text);
  }
  return r;
}

int32_t CUIBearingsBearingDialog::ActionButtonPressed(enumButton button) {
  if (button == eSave) {
    result = Save();
    // Without a saved bearing the base class does not get the button, and the user can correct the
    // input.
    if (result < 1) return result;
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The manufacturer dialog ---

CUIBearingsManufacturerDialog::CUIBearingsManufacturerDialog(CUIBenchApp* app, CUIBearingsData* catalogueTree)
    : CUIButtonsCommon(app, (1u << eSave) | (1u << eCancel)), application(app), tree(catalogueTree) {
  // Uses the table of the database properties with another caption, as a manufacturer too has just
  // a name to edit.
  table = new (std::nothrow) CUIDatabasePropertiesDialogData(this);
  if (table) table->captionId = eTextManufacturer;
  content.reset(table);
  TitleSet(AppText(eTextManufacturerTitle));
}

int32_t CUIBearingsManufacturerDialog::Open(const char* manufacturer) {
  if (TextIsBlank(manufacturer)) return 0;
  // The table's name is edited in place, so the rename needs the old one kept apart.
  oldName = manufacturer;
  table->name.TextSet(manufacturer, -1);
  table->CellEditEnd(1, 0);
  result = eCatalogueNothing;
  if (DialogOpen(eOpenContent) < 1) return 0;
  table->RectInvalidate(nullptr, 0);
  return 1;
}

int32_t CUIBearingsManufacturerDialog::Save() {
  table->CellEditEnd(1, 1);
  CPLBearings catalogue;
  int32_t line = -1;
  const int32_t r = CatalogueManufacturerRename(catalogue, oldName.c_str(), table->name.text, &line);
  CStr text(256);
  Say(application, this, CatalogueFailureText(r, line, text));
  // A result of 0 is no failure here: the tree is filled anew as well, and the old name is
  // selected because nothing was renamed.
  if (r >= 0 && tree) {
    TreeRefill(application, this, tree, r);
    tree->EntrySelect(r > 0 ? table->name.text : oldName, "");
  }
  return r;
}

int32_t CUIBearingsManufacturerDialog::ActionButtonPressed(enumButton button) {
  if (button == eSave) {
    result = Save();
    // Unlike the bearing dialog, a result of 0 goes on to the base class.
    if (result < 0) return result;
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The toolbar ---

CUIBearingsMenu::CUIBearingsMenu(CUIBenchApp* app, CWin* parentWin)
    : CUIWinToolbar(parentWin), application(app) {}

CUIBearingsMenu::~CUIBearingsMenu() {
  bearingDialog.reset();
  manufacturerDialog.reset();
}

int32_t CUIBearingsMenu::WindowCreate() {
  if (CUIWinToolbar::WindowCreate() < 1) return 0;
  // A window created a second time keeps its buttons and gets none twice.
  if (buttonCount > 0) return 1;
  for (const structBearingButton& b : kButtons) {
    // A button or separator the bar refuses is left out; the others keep their ids.
    if (!b.picture) {
      (void)SeparatorAdd();
    } else {
      const std::string picture = std::string("Resources\\16x15-16\\") + b.picture + ".bmp";
      const std::string mask = std::string("Resources\\16x15-16\\Mask\\") + b.picture + ".bmp";
      // New is the only button inserted enabled; the others wait for a selection, and Paste for a
      // copy.
      const int32_t image = ButtonAdd(picture.c_str(), mask.c_str());
      (void)ButtonInsert(b.id - 1, image, nullptr, AppText(b.hint),
                         b.id == eBearingNew ? 0u : static_cast<uint32_t>(eToolButtonDisabled));
    }
    // Counts separators and refused buttons too, because it only has to tell that the bar was
    // filled.
    ++buttonCount;
  }
  return 1;
}

int32_t CUIBearingsMenu::ActionItemClicked(structActionItem* record) {
  if (!record) return 0;
  // The buttons were inserted under id - 1, so adding 1 gives the command id back.
  CommandRun(record->index + 1);
  return 0;
}

void CUIBearingsMenu::StateApply(uint32_t enabled) {
  for (const structBearingButton& b : kButtons) {
    // Paste is skipped so that a change of selection does not disable it once something was
    // copied.
    if (!b.id || b.id == eBearingPaste) continue;
    if (enabled & Bit(b.id)) {
      ButtonEnable(b.id - 1);
    } else {
      ButtonDisable(b.id - 1);
    }
  }
}

int32_t CUIBearingsMenu::CommandRun(int32_t id) {
  if (!tree || !application) return 0;
  // Both dialogs are made at the first command and then kept. If either cannot be made, no command
  // runs, and the next one tries again.
  if (!bearingDialog) bearingDialog.reset(new (std::nothrow) CUIBearingsBearingDialog(application, tree));
  if (!manufacturerDialog) {
    manufacturerDialog.reset(new (std::nothrow) CUIBearingsManufacturerDialog(application, tree));
  }
  if (bearingDialog && !bearingDialog->table) bearingDialog.reset();
  if (manufacturerDialog && !manufacturerDialog->table) manufacturerDialog.reset();
  if (!bearingDialog || !manufacturerDialog) return 0;
  structCatalogueEntry selected;
  const int32_t kind = tree->SelectionGet(&selected);
  // The selection is checked here too, so a command does not depend on the button's state. Paste
  // passes and tests further down whether anything was copied.
  if (!(BearingCommandsEnabled(kind) & Bit(id)) && id != eBearingPaste) return 0;
  CPLBearings catalogue;
  CPLBearings::CRecordBearing key;
  CPLBearings::CRecordBearing bearing;
  KeySet(key, selected.manufacturer, selected.type);
  CStr text(256);
  int32_t r = 0;
  switch (id) {
    case eBearingAttach: {
      CUIMeaData* meaTree = application->MeaTreeGet();
      CRecordLocation node;
      CRVXDbMea* db = nullptr;
      const structNodeKey* nodeKey = meaTree ? meaTree->NodeSelectedGet(&node, &db) : nullptr;
      // The bearing goes to the location selected in the measurement tree; a database, a type or
      // no selection there ends the command without a message.
      if (!nodeKey || !db || node.dataKind != eDataLocation) return 0;
      const int32_t recordId = nodeKey->recordId;
      CRVXDbMea::LocationStruct location;
      if (db->LocationGet(recordId, location) < 1) return 0;
      r = CatalogueBearingAttach(catalogue, key, &location.bearings);
      // The attach step changes only the location read into memory, so it has to be stored. A
      // failed update is turned into eCatalogueAttach to give the user a message.
      if (r > 0 && db->LocationUpdate(recordId, location) < 1) r = eCatalogueAttach;
      Say(application, nullptr, CatalogueFailureText(r, -1, text));
      if (r > 0) {
        meaTree->ItemSelectedRecaption(0);
        application->MeasurementsRefresh();
      }
      return r;
    }
    case eBearingNew:
    case eBearingPaste:
      if (id == eBearingPaste) {
        // Only a bearing can be copied, so an empty type means that nothing was copied yet.
        if (copied.type.empty()) return 0;
        KeySet(key, copied.manufacturer, copied.type);
      }
      if (kind >= eBearingItemBearing || id == eBearingPaste) {
        // The bearing is read from the catalogue again, so pasting one that has since been removed
        // or renamed opens no dialog.
        if (CatalogueBearingRead(catalogue, key, &bearing) < 1) return 0;
      }
      // A manufacturer item gives its manufacturer, a bearing item the bearing's (both fixed); the root
      // leaves it editable.
      if (kind == eBearingItemManufacturer) bearing.manufacturer.TextSet(selected.manufacturer.c_str(), -1);
      // New on the root starts with an empty bearing, while a paste there keeps the copied values.
      if (kind == eBearingItemRoot && id == eBearingNew) bearing.Clear();
      // The manufacturer can be edited only when the root is selected. Pasting A/X on manufacturer
      // B opens B/X with B locked; on the root it opens A/X with A editable.
      return bearingDialog->Open(1, bearing, kind == eBearingItemRoot ? 1 : 0);
    case eBearingProperties:
      if (kind == eBearingItemManufacturer) return manufacturerDialog->Open(selected.manufacturer.c_str());
      if (CatalogueBearingRead(catalogue, key, &bearing) < 1) return 0;
      return bearingDialog->Open(0, bearing, 1);
    case eBearingCopy:
      // Keeps the names of the bearing, not its factors, which Paste reads when it runs.
      copied = selected;
      ButtonEnable(eBearingPaste - 1);
      return 1;
    case eBearingRemove: {
      if (kind == eBearingItemManufacturer) {
        // Counted from the tree's entries, so the question gives the number as of the last
        // filling.
        const size_t count =
            CatalogueManufacturerBearings(tree->entries, selected.manufacturer.c_str()).size();
        text.Format("Remove the manufacturer \"%s\" with its %u bearing(s) from the catalogue?",
                    selected.manufacturer.c_str(), static_cast<unsigned>(count));
      } else {
        text.Format("Remove the bearing \"%s / %s\" from the catalogue?", selected.manufacturer.c_str(),
                    selected.type.c_str());
      }
      if (application->TextDialogShow(text.text) != eYes) return 0;
      r = kind == eBearingItemManufacturer
              ? CatalogueManufacturerRemove(catalogue, selected.manufacturer.c_str())
              : CatalogueBearingRemove(catalogue, key);
      Say(application, nullptr, CatalogueFailureText(r, -1, text));
      // Done after a failure as well, unlike in the dialogs, so the tree shows what the file holds
      // now. TreeRefill adds no second message in that case.
      TreeRefill(application, nullptr, tree, r);
      // The manufacturer's item again when it still has bearings, else the root.
      tree->EntrySelect(kind == eBearingItemManufacturer ? "" : selected.manufacturer, "");
      return r;
    }
    default:
      return 0;
  }
}
