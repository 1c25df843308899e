// The comment editors of locations and measurement types: a text dialog with the Save button that
// stores the edited comment straight into the record of its node.
//
//   CUILocationCommentEdit  the comment of a group, machine or point
//   CUIPointCommentEdit     the comment of a measurement type
//
// Save reads the record as it is now, replaces its comment and writes it, so that counters, display
// flags and everything else that a transfer, a paste or a removal wrote since the editor was bound stay
// as they are. A save that cannot be made (the database is closed, the record is gone, the write
// failed) is said in the information dialog and the editor stays open with the text. After a save
// the measurements pane loads its series again and its view reloads its diagrams.
//
// Ownership: the editors own nothing; the bound structure and the text are the binder's.
#pragma once

#include <cstdint>

#include "device/job/transferhost.h"
#include "domain/database/measdb.h"
#include "toolkit/controls/stddialogs.h"

class CUIBenchApp;

// Results of the comment stores.
enum enumCommentStore : int32_t {
  eCommentStored = 1,
  eCommentUnbound = 0,       // no structure or text bound: nothing stored
  eCommentNoDatabase = -1,   // the key's database is not open
  eCommentNoRecord = -2,     // the record of the key is gone or of another kind
  eCommentWriteFailed = -3,  // the record could not be written
};

// Reads the location (the measurement type) with the record id, replaces its comment by the text and
// writes it. An enumCommentStore result (eCommentNoDatabase for a null database).
[[nodiscard]] int32_t LocationCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment);
[[nodiscard]] int32_t PointCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment);
// The same for a measurement record: its header, its raw bytes and the record's flags stay as stored.
[[nodiscard]] int32_t MeasurementCommentStore(CRVXDbMea* database, int32_t recordId, const char* comment);
// The message that says why a store failed; null for a result that is no failure.
const char* CommentStoreMessage(int32_t result);

class CUICommentEdit : public CUITextEditDialog {
 public:
  CUICommentEdit(CUIBenchApp* app, CWin* parentWin);

  // Save: the field's text is stored (Store); a failure is said and the dialog stays open (0).
  // Otherwise the bound text takes the field's text, the pane reloads and the dialog closes as for any
  // button.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;

  // Stores the comment into the key's record. An enumCommentStore result.
  [[nodiscard]] virtual int32_t Store(const char* comment) = 0;
  // The result of the last Save (eCommentUnbound before the first).
  int32_t lastResult = eCommentUnbound;

  CUIBenchApp* application;  // not owned
  structNodeKey key;
};

class CUILocationCommentEdit : public CUICommentEdit {
 public:
  CUILocationCommentEdit(CUIBenchApp* app, CWin* parentWin) : CUICommentEdit(app, parentWin) {}
  // Binds the structure (its comment becomes the bound text) and the key.
  void LocationSet(const structNodeKey* nodeKey, CRVXDbMea::LocationStruct* structure);
  [[nodiscard]] int32_t Store(const char* comment) override;

  CRVXDbMea::LocationStruct* location = nullptr;  // not owned
};

class CUIPointCommentEdit : public CUICommentEdit {
 public:
  CUIPointCommentEdit(CUIBenchApp* app, CWin* parentWin) : CUICommentEdit(app, parentWin) {}
  // Binds the structure (its comment becomes the bound text) and the key.
  void PointSet(const structNodeKey* nodeKey, CRVXDbMea::PointStruct* structure);
  [[nodiscard]] int32_t Store(const char* comment) override;

  CRVXDbMea::PointStruct* point = nullptr;  // not owned
};
