/*
 * Renames a database through one shared dialog. Open loads the current name into the dialog's
 * table, the table's row edits it, and Save hands it to DatabaseNameWrite, which changes property
 * 0 and then property 1 and puts property 0 back when the second fails. Both steps work in the
 * database object's single propertyText, so the order of reads and writes matters. Save then
 * rebuilds the database's top item in both trees.
 */
#include "screens/trees/dbproperties.h"

#include <memory>
#include <new>
#include <string>

#include "domain/database/measdb.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/trees/meadata.h"
#include "screens/trees/routetree.h"

namespace {

constexpr char kFieldSeparator[] = "\x01\x01";
constexpr int32_t kNameCaptionTenthsMm = 200;
constexpr int32_t kNameValueTenthsMm = 1000;
constexpr int32_t kNameValueFlags = eTextLeft | eTextVCentre | eTextClip;

// Made by Open and kept between openings, until Release or an Open for another application deletes
// it.
std::unique_ptr<CUIDatabasePropertiesDialog> g_DatabaseProperties;

// The top item of database n in the tree rebuilt from its property record.
void RootRecaption(CUIMeaData* tree, uint16_t n) {
  CRVXDbMea* db = tree ? tree->DatabaseOf(n) : nullptr;
  CUIMeaData::structItem item;
  // Each tree names its own property through RootPropertyGet, and that property must be read
  // before ItemBuild makes the caption from it.
  if (!db || tree->RootItemFind(n, &item) < 1 || !db->PropertyRead(tree->RootPropertyGet())) return;
  if (tree->ItemBuild(&item, n) > 0) tree->ItemUpdate(&item);
}

// Null means nothing to report: eNameWritten and eNameNoDatabase both end in the default branch.
const char* NameFailureText(int32_t result) {
  switch (result) {
    case eNameRead0Failed:
    case eNameWrite0Failed:
      return "The name could not be written into the database; it keeps its name.";
    case eNameRead1Failed:
    case eNameWrite1Failed:
      return "The name could not be written into the database's route part; the database keeps its name.";
    case eNameRestoreFailed:
      return "The name could not be written into the database's route part, and the old name could not be "
             "put back: the two parts now differ. Rename the database again.";
    default:
      return nullptr;
  }
}

// Field 1 of property n's text replaced by the name and written; the text before goes to before.
int32_t PropertyNameSet(CRVXDbMea& db, int32_t n, const char* name, std::string* before) {
  // 0 stands for a failed read and -1 for a failed replacement or write; DatabaseNameWrite turns
  // them into its separate results.
  if (!db.PropertyRead(n)) return 0;
  // Copied before the replacement, which changes propertyText in place.
  if (before) *before = db.propertyText.text ? db.propertyText.text : "";
  if (!db.propertyText.TextFieldReplace(1, name, kFieldSeparator, 16, 0)) return -1;
  return db.PropertyWrite(n) ? 1 : -1;
}

}  // namespace

int32_t DatabaseNameWrite(CRVXDbMea* database, const char* name) {
  if (!database || !database->file) return eNameNoDatabase;
  const char* text = name ? name : "";
  // Needs its own copy, because reading property 1 overwrites propertyText.
  std::string before0;
  int32_t r = PropertyNameSet(*database, 0, text, &before0);
  if (r < 1) return r == 0 ? eNameRead0Failed : eNameWrite0Failed;
  r = PropertyNameSet(*database, 1, text, nullptr);
  if (r < 1) {
    // Both names or neither: property 0 gets its text back.
    database->propertyText.TextCopy(before0.c_str());
    const int32_t restored = database->PropertyWrite(0) ? 1 : 0;
    // Loads property 0 again whether or not the restore succeeded, as propertyText may still hold
    // something other than the stored record. With property 1's write refused and the restore
    // done, r is -1 and the result is eNameWrite1Failed.
    database->PropertyRead(0);
    if (!restored) return eNameRestoreFailed;
    return r == 0 ? eNameRead1Failed : eNameWrite1Failed;
  }
  database->PropertyRead(0);
  return eNameWritten;
}

// --- The name table ---

CUIDatabasePropertiesDialogData::CUIDatabasePropertiesDialogData(CWin* parentWin)
    : CUIPropertyTable(parentWin), captionId(eTextName) {
  captionTenthsMm = kNameCaptionTenthsMm;
  valueTenthsMm = kNameValueTenthsMm;
  valueFlags = kNameValueFlags;
  structPropertyRow row;
  row.editor = eRowText;
  // Looks the caption up at each read, so a captionId changed after construction takes effect.
  row.captionRead = [](void* table, int32_t, CStr&) -> const char* {
    return AppText(PropertyTableOf<CUIDatabasePropertiesDialogData>(table)->captionId);
  };
  row.read = [](void* table, int32_t, CStr&) -> const char* {
    return PropertyTableOf<CUIDatabasePropertiesDialogData>(table)->name.text;
  };
  row.commit = [](void* table, int32_t, const structRowValue& value, CStr&) -> int32_t {
    return PropertyTableOf<CUIDatabasePropertiesDialogData>(table)->name.TextSet(value.typed) ? eRowCommitted
                                                                                              : eRowNothing;
  };
  RowAdd(row);
}

// --- The name dialog ---

CUIDatabasePropertiesDialog::CUIDatabasePropertiesDialog(CUIBenchApp* app)
    : CUIButtonsCommon(app, (1u << eSave) | (1u << eCancel)), application(app) {
  // content owns the table and the table pointer only refers to it. A failed allocation leaves it
  // null, which Open checks before using the dialog.
  table = new (std::nothrow) CUIDatabasePropertiesDialogData(this);
  content.reset(table);
  TitleSet(AppText(eTextEditSelected));
}

CUIDatabasePropertiesDialog* CUIDatabasePropertiesDialog::Get() {
  return g_DatabaseProperties.get();
}

void CUIDatabasePropertiesDialog::Release() {
  g_DatabaseProperties.reset();
}

int32_t CUIDatabasePropertiesDialog::Open(CUIBenchApp* app, uint16_t n) {
  if (!app) return 0;
  if (g_DatabaseProperties && g_DatabaseProperties->application != app) g_DatabaseProperties.reset();
  if (!g_DatabaseProperties) g_DatabaseProperties.reset(new (std::nothrow) CUIDatabasePropertiesDialog(app));
  if (!g_DatabaseProperties || !g_DatabaseProperties->table) {
    g_DatabaseProperties.reset();
    return 0;
  }
  CUIDatabasePropertiesDialog* dialog = g_DatabaseProperties.get();
  // Keeps the number and not a pointer; Save looks the database up again when the button is
  // pressed.
  dialog->database = n;
  CRVXDbMea* db = app->root ? app->root->DatabaseGet(n) : nullptr;
  if (db && db->file && db->PropertyRead(0)) dialog->table->name.TextCopy(db->PropertyValueGet());
  return dialog->DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

int32_t CUIDatabasePropertiesDialog::Save() {
  // Must come before name.text is used: it ends an open cell edit, so that what was typed reaches
  // name through the row's commit.
  table->CellEditEnd(1, 1);
  CRVXMain* root = application ? application->root : nullptr;
  // Past this return application is not null, which the calls below rely on.
  if (!root) return eNameNoDatabase;
  root->StatusShow(AppText(eTextSavingData));
  const int32_t r = DatabaseNameWrite(root->DatabaseGet(database), table->name.text);
  root->StatusHide();
  if (const char* failure = NameFailureText(r))
    application->InformationShowTrimmed(nullptr, failure, eOpenContent);
  // Both trees show the database's title as it now stands.
  CUIMeaData* meaTree = application->MeaTreeGet();
  // Runs after a failed write too, since a failed restore can leave property 0 and property 1 with
  // different names.
  RootRecaption(meaTree, database);
  RootRecaption(application->RouteTreeGet(), database);
  if (meaTree) meaTree->StatisticsRefresh();
  return r;
}

int32_t CUIDatabasePropertiesDialog::ActionButtonPressed(enumButton button) {
  // Saves before the base class handles the button. Cancel and a new Open leave result as it was,
  // so it can date from an earlier opening.
  if (button == eSave) result = Save();
  return CUIButtonsSet::ActionButtonPressed(button);
}
