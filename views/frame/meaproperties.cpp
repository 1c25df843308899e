/*
 * Shows the properties of one measurement for editing its comment, and asks before deleting one.
 * Both dialogs note the record id and the database when they open and compare them again when the
 * answer comes, because the series may have been reloaded in between. Comment edits go into a held
 * copy that the table paints from, and Save writes that copy's comment to the database and reloads
 * the pane. A record id of -1 means that nothing is held or asked, so Save and Remove do nothing
 * until the matching Open has succeeded.
 */
#include "views/frame/meaproperties.h"

#include "device/manager/communication.h"
#include "domain/kinds/meacache.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"
#include "screens/base/benchapp.h"
#include "screens/base/meaview.h"
#include "screens/editors/commentedit.h"
#include "screens/measurements/measurements.h"
#include "views/common/mearules.h"

namespace {

// In tenths of a millimetre: 650 gives 65 mm for each of the two columns.
constexpr int32_t kPropertiesColumnTenthsMm = 650;

CMeasurements* PaneSeries(CUIBenchApp* app) {
  return app ? app->PaneSeriesGet() : nullptr;
}

int32_t CommentCommit(void* table, int32_t, const structRowValue&, CStr&);

void InformationSay(CUIBenchApp* app, const char* message) {
  if (app && message) app->InformationShow(nullptr, message, eOpenContent);
}

}  // namespace

// InformationSay skips a null message, so a finished removal and an answer of No both pass through
// here silently.
const char* MeaRemoveMessage(int32_t result) {
  switch (result) {
    case eMeaRemoveNoDatabase:
      return "The measurement was not deleted: its database is no longer open.";
    case eMeaRemoveNotFound:
      return "The measurement was not deleted: it is no longer in its database.";
    case eMeaRemoveFailed:
      return "The measurement could not be deleted, or the measurements could not be read again afterwards.";
    default:
      return nullptr;
  }
}

// --- The properties table ---

CUIMeaPropertiesTable::CUIMeaPropertiesTable(CUIMeaProperties* owner)
    : CUIPropertyTable(owner), dialog(owner) {
  captionTenthsMm = kPropertiesColumnTenthsMm;
  valueTenthsMm = kPropertiesColumnTenthsMm;
  structPropertyRow row;
  row.captionRead = [](void* table, int32_t r, CStr& text) -> const char* {
    const char* shown = PropertyTableOf<CUIMeaPropertiesTable>(table)->HeldText(text, r, 0);
    return shown ? shown : "";
  };
  row.read = [](void* table, int32_t r, CStr& text) -> const char* {
    const char* shown = PropertyTableOf<CUIMeaPropertiesTable>(table)->HeldText(text, r, 1);
    return shown ? shown : "";
  };
  // One row object serves all passes, so each pass sets all three fields; otherwise the comment
  // row's dialog and click flag would carry over to the rows after it.
  for (int32_t r = 0; r < eMeaPropRows; ++r) {
    row.editor = r == eMeaPropComment ? eRowDialog : eRowShown;
    row.commit = r == eMeaPropComment ? CommentCommit : nullptr;
    row.flags = r == eMeaPropComment ? eRowCaptionClicks : 0u;
    RowAdd(row);
  }
}

// The result points into the caller's text and lasts no longer than that buffer. The type code
// comes from the series the pane shows now, not from the held copy.
const char* CUIMeaPropertiesTable::HeldText(CStr& text, int32_t row, int32_t column) {
  if (!dialog || !dialog->HeldIs()) return nullptr;
  CMeasurements* series = PaneSeries(dialog->application);
  CRVXMea* kind = series ? dialog->kinds.MeaGet(&dialog->held, series->type.typeCode) : nullptr;
  if (!kind) return nullptr;
  MeaPropertiesCellText(text, row, column, dialog->held, kind,
                        CRVXCommunication::DeviceNameGet(dialog->held.deviceType));
  return text.text;
}

CUITextEditDialog* CUIMeaPropertiesTable::EditorGet() {
  if (!editor && dialog) editor = DialogEditMake<CUITextEditDialog>(dialog, eOK).release();
  return editor;
}

int32_t CUIMeaPropertiesTable::CommentOpen() {
  if (!dialog || !dialog->HeldIs()) return 0;
  CUITextEditDialog* commentEditor = EditorGet();
  if (!commentEditor) return 0;
  CStr title;
  commentEditor->TitleSet(MeaCommentEditorTitle(title, dialog->title.text));
  // The editor changes the dialog's copy only; Save writes it.
  commentEditor->mirror = nullptr;
  // The editor gets the address of the held comment, so an accepted edit is in the copy as soon as
  // this returns. The repaint follows whatever the result.
  const int32_t r = commentEditor->DialogOpen(&dialog->held.comment);
  RectInvalidate(nullptr, 0);
  return r > 0 ? 1 : 0;
}

namespace {

int32_t CommentCommit(void* table, int32_t, const structRowValue&, CStr&) {
  return PropertyTableOf<CUIMeaPropertiesTable>(table)->CommentOpen() > 0 ? eRowCommitted : eRowNothing;
}

}  // namespace

// --- The properties dialog ---

CUIMeaProperties::CUIMeaProperties(CUIBenchApp* app)
    : CUIButtonsCommon(app, (1u << eSave) | (1u << eClose)), application(app) {
  // A failed allocation leaves table null instead of throwing, and Open then refuses. The content
  // member owns the object; table is a second, typed pointer to it.
  table = new (std::nothrow) CUIMeaPropertiesTable(this);
  content.reset(table);
  location.recordId = -1;
  held.Clear();
}

CUIMeaProperties* CUIMeaProperties::Get(CUIBenchApp* app) {
  return DialogOneGet<CUIMeaProperties>(app);
}

CUIMeasurements* CUIMeaProperties::PaneGet() const {
  return application ? application->MeasurementsPaneGet() : nullptr;
}

int32_t CUIMeaProperties::Open(const structRecordKey& seriesKey, int32_t index) {
  if (!table) return 0;  // a dialog without its table is not opened
  key = seriesKey;
  location.recordId = -1;
  held.Clear();
  database = nullptr;
  CMeasurements* series = PaneSeries(application);
  CRVXDbMea* db = series && application->root ? application->root->DatabaseGet(key.database) : nullptr;
  // A non-null db implies a series, so the second test can use it. The pane may meanwhile show a
  // series of another database, where index would name a different record.
  if (!db || series->DatabaseGet() != db) return 0;
  CRecordLocation read;
  if (series->MeaRead(index, &read, &held) < 1) {
    held.Clear();
    return 0;
  }
  // Set only after a successful read, so HeldIs stays 0 on the failures above. The index counts
  // from 0: index 2 is titled "Measurement # 3".
  location = read;
  database = db;
  CStr text;
  TitleSet(MeaPropertiesTitle(text, index));
  table->RectInvalidate(nullptr, 0);
  return DialogOpen(eOpenContent) > 0 ? 1 : 0;
}

int32_t CUIMeaProperties::Save() {
  if (!HeldIs()) return eCommentUnbound;
  // The list of open databases may have changed under a transfer: the copy goes only into the database
  // it was read from.
  CRVXDbMea* db = application && application->root ? application->root->DatabaseGet(key.database) : nullptr;
  if (!db || db != database) return eCommentNoDatabase;
  const int32_t r = MeasurementCommentStore(db, location.recordId, held.comment.text);
  // A failed store leaves the id in place, so the copy stays held and Save can be pressed again.
  if (r < 1) return r;
  // Dropped before the reload, so a further Save during it finds nothing held and cannot store
  // twice.
  location.recordId = -1;
  if (CUIMeasurements* pane = PaneGet()) pane->SeriesReload();
  return r;
}

int32_t CUIMeaProperties::ActionButtonPressed(enumButton button) {
  if (button == eSave) {
    result = Save();
    // Returning here keeps the press from the base class, which would close the dialog.
    if (result < 0) {
      InformationSay(application, CommentStoreMessage(result));
      return 0;
    }
  } else if (button == eClose) {
    location.recordId = -1;
  }
  return CUIButtonsSet::ActionButtonPressed(button);
}

// --- The removal dialog ---

CUIMeaRemove::CUIMeaRemove(CUIBenchApp* app) : CUIDialogEdit(app, kButtonsYesNo), application(app) {
  TitleSet(AppText(eTextConfirmation));
}

CUIMeaRemove* CUIMeaRemove::Get(CUIBenchApp* app) {
  return DialogOneGet<CUIMeaRemove>(app);
}

int32_t CUIMeaRemove::Open() {
  CMeasurements* series = PaneSeries(application);
  if (!series || !application->root || !edit) return 0;  // a dialog without its field is not opened
  const int32_t index = series->CurrentIndexGet();
  // Without a current measurement the id is -1, and Yes then ends in eMeaRemoveNothing.
  askedRecordId = index >= 0 ? series->meaLocation.recordId : -1;
  database = series->DatabaseGet();
  result = eMeaRemoveNothing;
  MeaRemoveQuestion(question, index, index >= 0 ? series->mea.comment.text : "");
  edit->TextSet(question.text, -1);
  if (edit->LineBreaksConvert() >= 1) edit->TextToControl();
  edit->HighSet(eEditReadOnly);
  if (DialogOpen(eOpenFirstButton) > 0) return 1;
  askedRecordId = -1;  // no question is open
  return 0;
}

int32_t CUIMeaRemove::ActionButtonPressed(enumButton button) {
  // A second Yes that arrives while Remove runs gets eMeaRemoveNothing, but this assignment
  // finishes last, so result keeps the real outcome.
  if (button == eYes) result = Remove();
  askedRecordId = -1;
  const int32_t r = CUIDialogEdit::ActionButtonPressed(button);
  InformationSay(application, MeaRemoveMessage(result));
  return r;
}

int32_t CUIMeaRemove::Remove() {
  // One removal per question: the removal runs the message queue, where a second press of the still
  // open dialog must find nothing more to do.
  const int32_t recordId = askedRecordId;
  askedRecordId = -1;
  CMeasurements* series = PaneSeries(application);
  CRVXMain* root = application ? application->root : nullptr;
  if (!series || !root || recordId < 0) return eMeaRemoveNothing;
  if (!database || series->DatabaseGet() != database) return eMeaRemoveNoDatabase;
  // The entry of the record asked about, wherever a transfer may have moved it meanwhile.
  int32_t entry = -1;
  // Searches by id because positions shift. If entry 3 was asked about and the current index has
  // since moved to 7, the loop still finds 3 and makes it current again.
  for (int32_t i = 0; i < series->count && entry < 0; ++i) {
    const CBufferMeasurements::structEntry* e = series->entries.EntryGet(i);
    if (e && e->recordId == recordId) entry = i;
  }
  if (entry < 0) return eMeaRemoveNotFound;
  root->StatusShow(AppText(eTextErasingData));
  series->currentIndex = entry;
  // The entry is read and its id compared once more before the removal; a mismatch counts as a
  // failure and removes nothing.
  const int32_t removed =
      series->CurrentMeaRead() > 0 && series->meaLocation.recordId == recordId ? series->MeaRemove() : 0;
  CUIMeasurements* pane = application->MeasurementsPaneGet();
  // Runs after a failed removal too, since the current index has already been changed above. The
  // status is also hidden before the failure returns, so it does not stay on screen.
  if (pane && pane->view) pane->view->DiagramsDataLoad(1);
  root->StatusHide();
  if (removed < 1) return eMeaRemoveFailed;
  if (pane) {
    pane->TreeCaptionsRebuild();
    pane->Refresh();
  }
  return eMeaRemoveDone;
}
