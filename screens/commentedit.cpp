/*
 * Saves an edited comment into the record of a location or point. The dialog takes the typed text
 * and calls the Store of its subclass, which finds the database by the key and passes on to one of
 * the two store functions. Their result code decides whether the dialog shows a message and stays
 * open or finishes the save. LocationSet or PointSet must bind a structure first, otherwise
 * nothing is written here.
 */
#include "screens/commentedit.h"

#include "screens/mainwindow.h"
#include "screens/measurements.h"

// The whole record is read afresh and written back with only the comment changed, so the other
// fields keep their stored values. A null comment is stored as empty text.
int32_t LocationCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment) {
  if (!database || !database->file) return eCommentNoDatabase;
  CRVXDbMea::LocationStruct stored;
  if (database->LocationGet(recordId, stored) < 1) return eCommentNoRecord;
  stored.comment.TextSet(comment ? comment : "");
  return database->LocationUpdate(recordId, stored) > 0 ? eCommentStored : eCommentWriteFailed;
}

int32_t PointCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment) {
  if (!database || !database->file) return eCommentNoDatabase;
  CRVXDbMea::PointStruct stored;
  if (database->PointGet(recordId, stored) < 1) return eCommentNoRecord;
  stored.comment.TextSet(comment ? comment : "");
  return database->PointUpdate(recordId, stored) > 0 ? eCommentStored : eCommentWriteFailed;
}

// Null means there is nothing to report, which lets the dialog go on with its normal save.
const char* CommentStoreMessage(int32_t result) {
  switch (result) {
    case eCommentNoDatabase:
      return "The comment was not saved: its database is no longer open.";
    case eCommentNoRecord:
      return "The comment was not saved: the element is no longer in its database.";
    case eCommentWriteFailed:
      return "The comment was not saved: the database could not be written.";
    default:
      return nullptr;
  }
}

CUICommentEdit::CUICommentEdit(CUIBenchMain* app, CWin* parentWin)
    : CUITextEditDialog(parentWin, eSave), application(app) {}

int32_t CUICommentEdit::ActionButtonPressed(enumButton button) {
  // Other buttons, and a save with no bound comment, get the base handling alone.
  if (button != eSave || !bound) return CUITextEditDialog::ActionButtonPressed(button);
  CStr typed;
  edit->TextFromControl(&typed);
  lastResult = Store(typed.text ? typed.text : "");
  if (const char* message = CommentStoreMessage(lastResult)) {
    if (application) application->InformationShow(nullptr, message, eOpenContent);
    return 0;  // the dialog stays open with the text
  }
  // Runs only after the store raised no message; the series are reloaded last, so they are read
  // after the database was written.
  const int32_t r = CUITextEditDialog::ActionButtonPressed(button);
  if (application && application->measurements) application->measurements->SeriesReload();
  return r;
}

void CUILocationCommentEdit::LocationSet(const structNodeKey* nodeKey, CRVXDbMea::LocationStruct* structure) {
  // The structure is kept by pointer, not copied, so it must outlive its use here. A null nodeKey
  // leaves the earlier key in place, and passing the dialog's own key skips a self-copy.
  location = structure;
  bound = structure ? &structure->comment : nullptr;
  if (nodeKey && nodeKey != &key) key = *nodeKey;
}

int32_t CUILocationCommentEdit::Store(const char* comment) {
  if (!location || !application || !application->root) return eCommentUnbound;
  // The database is looked up at save time from the key, so no database pointer is held while the
  // dialog is open.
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
