/*
 * Stores an edited comment in the record of a location, measurement type or measurement, and runs
 * the Save button of the editors. One template does the read, replace and write; the public
 * functions only pick the structure and the pair of database methods. Save hands the field's text
 * to the virtual Store, which finds the database by the bound key. LocationSet or PointSet has to
 * come first, because without a bound text Save goes straight to the base dialog and no record is
 * touched.
 */
#include "screens/editors/commentedit.h"

#include "screens/base/benchapp.h"

namespace {

// Reads the record of the id into a structure of its kind, replaces the comment and writes it back.
template <class TRecord>
int32_t CommentStore(CRVXDbMea* database, int32_t recordId, const char* comment,
                     int32_t (CRVXDbMea::*get)(int32_t, TRecord&),
                     int32_t (CRVXDbMea::*update)(int32_t, const TRecord&)) {
  if (!database || !database->file) return eCommentNoDatabase;
  TRecord stored;
  if ((database->*get)(recordId, stored) < 1) return eCommentNoRecord;
  // A null comment is stored as an empty one, so it clears the record's comment.
  stored.comment.TextSet(comment ? comment : "");
  return (database->*update)(recordId, stored) > 0 ? eCommentStored : eCommentWriteFailed;
}

}  // namespace

int32_t LocationCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment) {
  return CommentStore<CRVXDbMea::LocationStruct>(database, recordId, comment, &CRVXDbMea::LocationGet,
                                                 &CRVXDbMea::LocationUpdate);
}

int32_t PointCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment) {
  return CommentStore<CRVXDbMea::PointStruct>(database, recordId, comment, &CRVXDbMea::PointGet,
                                              &CRVXDbMea::PointUpdate);
}

int32_t MeasurementCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment) {
  return CommentStore<CRVXDbMea::MeasurementStruct>(database, recordId, comment, &CRVXDbMea::MeasurementGet,
                                                    &CRVXDbMea::MeasurementUpdate);
}

const char* CommentStoreMessage(int32_t result) {
  switch (result) {
    case eCommentNoDatabase:
      return "The comment was not saved: its database is no longer open.";
    case eCommentNoRecord:
      return "The comment was not saved: the element is no longer in its database.";
    case eCommentWriteFailed:
      return "The comment was not saved: the database could not be written.";
    // The null returned here is what lets ActionButtonPressed go on to close the dialog.
    default:
      return nullptr;
  }
}

CUICommentEdit::CUICommentEdit(CUIBenchApp* app, CWin* parentWin)
    : CUITextEditDialog(parentWin, eSave), application(app) {}

int32_t CUICommentEdit::ActionButtonPressed(enumButton button) {
  if (button != eSave || !bound || !edit) return CUITextEditDialog::ActionButtonPressed(button);
  CStr typed;
  edit->TextFromControl(&typed);
  lastResult = Store(typed.text ? typed.text : "");
  if (const char* message = CommentStoreMessage(lastResult)) {
    if (application) application->InformationShow(nullptr, message, eOpenContent);
    return 0;  // the dialog stays open with the text
  }
  // The base class runs only after the record was written, so the bound text never gets ahead of
  // the database on a refused save. The editor must outlive this call, since application is read
  // after it.
  const int32_t r = CUITextEditDialog::ActionButtonPressed(button);
  if (application) application->MeasurementsReload();
  return r;
}

// A null structure unbinds the editor. A null key leaves the previous key in place, and the
// address test skips copying the key onto itself. The structure must stay alive while it is bound.
void CUILocationCommentEdit::LocationSet(const structNodeKey* nodeKey, CRVXDbMea::LocationStruct* structure) {
  location = structure;
  bound = structure ? &structure->comment : nullptr;
  if (nodeKey && nodeKey != &key) key = *nodeKey;
}

int32_t CUILocationCommentEdit::Store(const char* comment) {
  if (!location || !application || !application->root) return eCommentUnbound;
  // The database is looked up by key at each save, so the editor holds no database pointer while
  // it is open.
  return LocationCommentStore(application->root->DatabaseGet(key.database), key.recordId, comment);
}

void CUIPointCommentEdit::PointSet(const structNodeKey* nodeKey, CRVXDbMea::PointStruct* structure) {
  point = structure;
  bound = structure ? &structure->comment : nullptr;
  if (nodeKey && nodeKey != &key) key = *nodeKey;
}

int32_t CUIPointCommentEdit::Store(const char* comment) {
  if (!point || !application || !application->root) return eCommentUnbound;
  return PointCommentStore(application->root->DatabaseGet(key.database), key.recordId, comment);
}
