// The two dialogs that act on one measurement of the series a view shows, both opened from the results
// table's toolbar:
//
//   CUIMeaProperties       "Measurement # n": the collector, the measurement and transmission dates and
//                          the comment of a copy of the record; the comment is edited in that copy and
//                          Save stores it into the record as it is now (only the comment changes).
//   CUIMeaPropertiesTable  its table; a click on the comment opens the comment editor on the copy.
//   CUIMeaRemove           "Delete measurement # n ?" with the comment below; Yes removes the record the
//                          question named, and the view, the pane and the tree counters follow.
//
// Each dialog is one object per application, made on first use with the application window as parent
// (the ...Get functions) and made anew for another application; the parent is disabled while it is open.
// A save or removal that fails is said in the information dialog; a failed save keeps the dialog open.
//
// Ownership: the dialogs own their content, the properties dialog its copy of the record. The holders of
// the Get functions own the dialogs (the application window does not delete them).
#pragma once

#include <cstdint>
#include <new>

#include "domain/database/measdb.h"
#include "domain/kinds/meacache.h"
#include "foundation/base/str.h"
#include "toolkit/controls/stddialogs.h"
#include "toolkit/tables/propertytable.h"

class CUIBenchApp;
class CMeasurements;
class CUIMeasurements;
class CUIMeaProperties;

// Results of CUIMeaRemove::Remove (also kept in result after the dialog closed).
enum enumMeaRemove : int32_t {
  eMeaRemoveDone = 1,
  eMeaRemoveNothing = 0,      // not asked (or asked once already), answered No, or no series
  eMeaRemoveNoDatabase = -1,  // the series' database is no longer the one the question was asked on
  eMeaRemoveNotFound = -2,    // the measurement the question named is no longer in the series
  eMeaRemoveFailed = -3,      // the record could not be removed, or the series could not be reloaded
};
// The message that says why a removal failed; null for a result that is no failure.
const char* MeaRemoveMessage(int32_t result);

class CUIMeaPropertiesTable : public CUIPropertyTable {
 public:
  // The rows of the held record (mearules.h), both columns 65 mm: titles and values, its kind object
  // from the dialog's own cache (so that the kind objects the series hands out stay as they are); empty
  // texts without a held record or a kind object for it. Only the comment reacts: the release of the
  // left button on its caption or value opens the comment editor on the held comment.
  explicit CUIMeaPropertiesTable(CUIMeaProperties* owner);

  // The comment editor: made on first use (a child of the dialog, owned by it), or null.
  CUITextEditDialog* EditorGet();
  // Opens the comment editor on the held comment. 1 opened; 0 otherwise.
  int32_t CommentOpen();
  // The text of the cell of the held record (MeaPropertiesCellText) into text; null without a held
  // record or its kind object.
  const char* HeldText(CStr& text, int32_t row, int32_t column);

  CUIMeaProperties* dialog;             // the owner; not owned
  CUITextEditDialog* editor = nullptr;  // the comment editor; owned by the window tree
};

class CUIMeaProperties : public CUIButtonsCommon {
 public:
  // Save and Close; the table as content.
  explicit CUIMeaProperties(CUIBenchApp* app);

  // The application's one properties dialog, made on first use (anew for another application); null
  // without an application or when it could not be made.
  static CUIMeaProperties* Get(CUIBenchApp* app);

  // Reads entry index of the pane's series into the held copy and opens the dialog titled
  // "Measurement # n". 1 opened; 0 without its table, pane, series or the key's database, or when the
  // entry cannot be read (nothing is held then).
  [[nodiscard]] int32_t Open(const structRecordKey& seriesKey, int32_t index);
  // Save stores the held comment (Save); a failure is said and the dialog stays open (0). Close drops the
  // copy. Every other press, and Save after a store, closes the dialog.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // Stores the held comment into the held record id, when the key's database is still the one the
  // record was read from; then the copy is dropped and the pane reloads its series and the view its
  // diagrams. An enumCommentStore result (commentedit.h); eCommentUnbound when nothing is held.
  [[nodiscard]] int32_t Save();
  // 1 while a record is held.
  int32_t HeldIs() const { return location.recordId >= 0 ? 1 : 0; }
  // The pane of the application; null without one.
  CUIMeasurements* PaneGet() const;

  CUIBenchApp* application;                 // not owned
  CUIMeaPropertiesTable* table;             // the content window (owned through content); may be null
  CRecordLocation location;                 // of the held record; record id -1 while none is held
  CRVXTreeRecords::MeasurementStruct held;  // the copy the dialog shows and edits
  structRecordKey key;                      // the series' key at the opening
  CRVXDbMea* database = nullptr;            // the database the copy was read from; not owned
  CRVXMeaManager kinds;                     // the kind object of the copy, apart from the series' ones
  int32_t result = 0;                       // of the last Save
};

class CUIMeaRemove : public CUIDialogEdit {
 public:
  // Yes and No, title "Confirmation!", the question in a read-only field.
  explicit CUIMeaRemove(CUIBenchApp* app);

  // The application's one removal dialog (as CUIMeaProperties::Get).
  static CUIMeaRemove* Get(CUIBenchApp* app);

  // Asks about the current measurement of the pane's series (read afresh before): its number, its
  // record id and the series' database are kept for the answer. 1 asked; 0 without pane or series,
  // without the dialog's field, or when the dialog could not be opened (no question is then open).
  [[nodiscard]] int32_t Open();
  // Yes removes (Remove); every button then closes the dialog; a failed removal is said.
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // Removes the measurement the question named (once per question): the series' entry of the kept
  // record id becomes current and the series removes it (with its display-flag byte, the counters
  // following); the view reloads its diagrams; after a removal the tree's captions are rebuilt and the
  // pane shows the node again. An enumMeaRemove result.
  [[nodiscard]] int32_t Remove();

  CUIBenchApp* application;       // not owned
  int32_t askedRecordId = -1;     // of the measurement asked about; -1 when no question is open
  CRVXDbMea* database = nullptr;  // the series' database when asked; not owned
  CStr question;
  int32_t result = eMeaRemoveNothing;  // of the last answer
};
