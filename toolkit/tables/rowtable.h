// A table of rows: the window-free half of a property table (propertytable.h). Each row is a caption,
// an editor kind, a read function (the value text the row shows and an editor starts from) and a commit
// function (a value given back: taken, or refused with the reason, the row keeping its value); a state
// function says, as the rows' owner now stands, whether a row is hidden, locked or shown grey. Every
// function is handed the table's context (the rows' owner) and the row's index.
//
// The table decides what every property table decides alike: the rows there are, their captions and
// value texts, which rows are edited and how, which click commits, and what a commit answers. Rows are
// kept in the order they were added, at most kRowTableCapacity of them.
//
// Ownership: the table owns the captions it was given (copies); the context is the owner's. One thread.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/str.h"

// How a row's value is edited.
enum enumRowEditor : int32_t {
  eRowShown = 0,   // shown, never edited
  eRowText = 1,    // an edit field filled with the value's text; the commit takes the typed text
  eRowNumber = 2,  // as a text row; the commit reads the typed text as a number
  eRowChoice = 3,  // a list of the row's choices; the commit takes the chosen item's code
  eRowCheck = 4,   // no editor: a click on the value commits (it switches the value)
  eRowDialog = 5,  // no editor: a click on the value commits (it opens the row's own dialog)
};

// A row's state as its owner now stands (the state function's answer).
enum enumRowState : uint32_t {
  eRowHidden = 0x1,       // the row has no height
  eRowLocked = 0x2,       // the value is not edited (a click on a check or dialog row still commits)
  eRowGreyed = 0x4,       // the value is shown grey
  eRowMarked = 0x8,       // the caption stands on the table's mark colour
  eRowPictureOn = 0x10,   // the value shows the "on" picture at its left
  eRowPictureOff = 0x20,  // the value shows the "off" picture at its left
};

// A row's fixed flags.
enum enumRowFlags : uint32_t {
  eRowAnyButton = 0x1,      // a check or dialog row commits on the release of any button, not only the left
  eRowCaptionClicks = 0x2,  // a click on the caption of a check or dialog row commits as one on its value
};

// Results of CRowTable::Commit.
enum enumRowCommit : int32_t {
  eRowCommitted = 1,
  eRowNothing = 0,   // no such row, no commit function, a shown row, a locked value row, or a click on a
                     // value row (or the wrong button on a check or dialog row)
  eRowRefused = -1,  // the value was refused: the row keeps its value; the reason says why (empty: the
                     // refusal is not said)
};

// The most rows of a table and the most items of a choice list.
constexpr int32_t kRowTableCapacity = 24;
constexpr int32_t kRowChoicesCapacity = 24;
// The choice list's height in cell heights unless the row says otherwise.
constexpr int32_t kRowChoicesRowsDefault = 8;

// The items a choice row offers: a text and a code each, the item chosen when the list opens.
class CRowChoices {
 public:
  // Appends an item (the text copied). 1; 0 when the list is full or the text could not be copied
  // (the item is left out).
  int32_t Add(const char* text, int32_t code);
  // Empties the list; nothing chosen, the default height.
  void Clear();
  // The text of item i; "" outside the items.
  const char* TextGet(int32_t i) const;
  // The code of item i; -1 outside the items.
  int32_t CodeGet(int32_t i) const;
  // The first item of the code; -1 when none has it.
  int32_t IndexOf(int32_t code) const;

  CStr texts[kRowChoicesCapacity];
  int32_t codes[kRowChoicesCapacity] = {};
  int32_t count = 0;
  int32_t selected = -1;                         // the item chosen when the list opens; -1 none
  int32_t visibleRows = kRowChoicesRowsDefault;  // the list's height in cell heights
};

// What an editor or a click gives back to a commit.
struct structRowValue {
  const char* typed = nullptr;  // text and number rows: the field's text
  int32_t choice = -1;          // choice rows: the chosen item's code; -1 nothing chosen
  int32_t event = 0;            // check and dialog rows: the release that clicked
};

// One row. The functions may be null: no read shows "", no commit takes nothing, no state is 0, no
// choices offers none, no edit text starts the editor from the read text, no caption read shows the
// caption.
struct structPropertyRow {
  const char* caption = nullptr;  // copied by RowAdd
  int32_t editor = eRowShown;     // enumRowEditor
  // The value's text, into text or a text of its own (never null). The text shown.
  const char* (*read)(void* context, int32_t row, CStr& text) = nullptr;
  // Takes the value given back: eRowCommitted, or eRowRefused with the reason (any other answer counts
  // as eRowNothing).
  int32_t (*commit)(void* context, int32_t row, const structRowValue& value, CStr& reason) = nullptr;
  // The row's enumRowState flags.
  uint32_t (*state)(void* context, int32_t row) = nullptr;
  // Fills the choices of a choice row (the list is empty when asked). The items' count.
  int32_t (*choices)(void* context, int32_t row, CRowChoices& choices) = nullptr;
  // The text an edit field starts from when it is not the read text.
  const char* (*editText)(void* context, int32_t row, CStr& text) = nullptr;
  // The caption as the owner now stands, when it is not the fixed one.
  const char* (*captionRead)(void* context, int32_t row, CStr& text) = nullptr;
  // The most characters an edit field takes (0: no limit of the row's own).
  int32_t (*limit)(void* context, int32_t row) = nullptr;
  // The caption's colours (palette indexes; ePaletteCount leaves a colour as the table has it).
  int32_t captionText = ePaletteCount;
  int32_t captionBackground = ePaletteCount;
  uint32_t flags = 0;  // enumRowFlags
};

class CRowTable {
 public:
  // No rows; the context is handed to every row function.
  explicit CRowTable(void* rowContext = nullptr) : context(rowContext) {}
  CRowTable(const CRowTable&) = delete;
  CRowTable& operator=(const CRowTable&) = delete;

  // Appends a row (its caption copied). The row's index; -1 when the table is full or the caption could
  // not be copied (nothing added).
  int32_t RowAdd(const structPropertyRow& row);
  // Removes every row.
  void RowsClear();
  // The rows there are.
  int32_t RowCount() const { return m_count; }
  // Row r; null outside the rows.
  const structPropertyRow* RowGet(int32_t r) const;

  // The caption of row r (its caption read, else its copy); "" outside the rows.
  const char* CaptionGet(int32_t r, CStr& text);
  // The value text of row r (its read); "" outside the rows or without read.
  const char* ValueRead(int32_t r, CStr& text);
  // The text an edit field of row r starts from: its edit text, else the value text.
  const char* EditTextGet(int32_t r, CStr& text);
  // The state of row r (its state function; 0 without one); outside the rows hidden and locked.
  uint32_t StateGet(int32_t r);
  // The editor kind of row r; eRowShown outside the rows.
  int32_t EditorGet(int32_t r) const;
  // 1 when row r is edited or clicked: a row of an editor kind other than shown that is not locked; 0
  // otherwise.
  int32_t RowEditable(int32_t r);
  // 1 when a release (event 2 the left button, 5 and 8 the others) on the value of row r commits at once:
  // a check or dialog row, with the left button or with any when the row says so.
  int32_t RowClicks(int32_t r, int32_t event) const;
  // The choices of row r into choices (emptied first). Their count; 0 for a row without choices.
  int32_t ChoicesGet(int32_t r, CRowChoices& choices);
  // The most characters an edit field of row r takes; 0 no limit.
  int32_t LimitGet(int32_t r);

  // Commits a value to row r: a text, number or choice row that is not locked takes a value (no event)
  // through its commit; a check or dialog row a click (RowClicks) whatever its lock (its commit decides). The
  // reason of a refusal goes to reason (when not null; emptied first). An enumRowCommit result, kept in
  // lastCommit.
  int32_t Commit(int32_t r, const structRowValue& value, CStr* reason);

  void* context;  // handed to every row function; not owned
  int32_t lastCommit = eRowNothing;

 private:
  structPropertyRow m_rows[kRowTableCapacity];
  CStr m_captions[kRowTableCapacity];
  int32_t m_count = 0;
};
