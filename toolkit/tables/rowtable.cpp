// The table of rows: captions, value texts, states and commits over the rows' functions.
#include "toolkit/tables/rowtable.h"

namespace {

// The releases of the left, the right and the middle button.
constexpr int32_t kReleaseLeft = 2;
constexpr int32_t kReleaseRight = 5;
constexpr int32_t kReleaseMiddle = 8;

// Kinds whose value comes back from an editor. Commit takes them only with event 0 and unlocked.
bool ValueKind(int32_t editor) {
  return editor == eRowText || editor == eRowNumber || editor == eRowChoice;
}

// Kinds that commit straight from a button release. The lock is not asked for these.
bool ClickKind(int32_t editor) {
  return editor == eRowCheck || editor == eRowDialog;
}

}  // namespace

// --- The choices ---

int32_t CRowChoices::Add(const char* text, int32_t code) {
  if (count >= kRowChoicesCapacity) return 0;
  CStr& slot = texts[count];
  // The count grows only after the copy succeeds, so a failed copy leaves the list as it was and
  // the slot is reused by the next Add.
  if (!slot.TextSet(text ? text : "")) return 0;
  codes[count] = code;
  ++count;
  return 1;
}

void CRowChoices::Clear() {
  // Old codes stay in their slots, but the lookups stop at count and so cannot reach them.
  for (int32_t i = 0; i < count; ++i) texts[i].TextCopy("");
  count = 0;
  selected = -1;
  visibleRows = kRowChoicesRowsDefault;
}

const char* CRowChoices::TextGet(int32_t i) const {
  return i >= 0 && i < count && texts[i].text ? texts[i].text : "";
}

int32_t CRowChoices::CodeGet(int32_t i) const {
  return i >= 0 && i < count ? codes[i] : -1;
}

int32_t CRowChoices::IndexOf(int32_t code) const {
  for (int32_t i = 0; i < count; ++i)
    if (codes[i] == code) return i;
  return -1;
}

// --- The rows ---

int32_t CRowTable::RowAdd(const structPropertyRow& row) {
  if (m_count >= kRowTableCapacity) return -1;
  CStr& caption = m_captions[m_count];
  if (!caption.TextSet(row.caption ? row.caption : "")) return -1;
  m_rows[m_count] = row;
  // The row is repointed from the caller's text to the table's copy, so the caller may change or
  // free its own afterwards. A null caption becomes an empty one.
  m_rows[m_count].caption = caption.text;
  return m_count++;
}

void CRowTable::RowsClear() {
  for (int32_t i = 0; i < m_count; ++i) m_rows[i] = structPropertyRow();
  m_count = 0;
}

const structPropertyRow* CRowTable::RowGet(int32_t r) const {
  return r >= 0 && r < m_count ? &m_rows[r] : nullptr;
}

const char* CRowTable::CaptionGet(int32_t r, CStr& text) {
  const structPropertyRow* row = RowGet(r);
  if (!row) return "";
  // The answer may point into text or into the owner's data, so the caller must keep both
  // unchanged while using it.
  const char* shown = row->captionRead ? row->captionRead(context, r, text) : row->caption;
  return shown ? shown : "";
}

const char* CRowTable::ValueRead(int32_t r, CStr& text) {
  const structPropertyRow* row = RowGet(r);
  const char* shown = row && row->read ? row->read(context, r, text) : "";
  return shown ? shown : "";
}

const char* CRowTable::EditTextGet(int32_t r, CStr& text) {
  const structPropertyRow* row = RowGet(r);
  if (!row || !row->editText) return ValueRead(r, text);
  const char* shown = row->editText(context, r, text);
  return shown ? shown : "";
}

uint32_t CRowTable::StateGet(int32_t r) {
  const structPropertyRow* row = RowGet(r);
  if (!row) return eRowHidden | eRowLocked;
  return row->state ? row->state(context, r) : 0;
}

int32_t CRowTable::EditorGet(int32_t r) const {
  const structPropertyRow* row = RowGet(r);
  return row ? row->editor : eRowShown;
}

int32_t CRowTable::RowEditable(int32_t r) {
  const structPropertyRow* row = RowGet(r);
  if (!row || row->editor == eRowShown) return 0;
  // A locked check or dialog row also answers 0 here, although Commit would still take its click.
  return StateGet(r) & eRowLocked ? 0 : 1;
}

int32_t CRowTable::RowClicks(int32_t r, int32_t event) const {
  const structPropertyRow* row = RowGet(r);
  if (!row || !ClickKind(row->editor)) return 0;
  if (event == kReleaseLeft) return 1;
  return (event == kReleaseRight || event == kReleaseMiddle) && (row->flags & eRowAnyButton) ? 1 : 0;
}

int32_t CRowTable::ChoicesGet(int32_t r, CRowChoices& choices) {
  // Emptied before the row is looked at, so a row without choices cannot show the items of the row
  // asked before.
  choices.Clear();
  const structPropertyRow* row = RowGet(r);
  if (!row || row->editor != eRowChoice || !row->choices) return 0;
  row->choices(context, r, choices);
  // The list's own count is answered, not what the row's function returned.
  return choices.count;
}

int32_t CRowTable::LimitGet(int32_t r) {
  const structPropertyRow* row = RowGet(r);
  const int32_t n = row && row->limit ? row->limit(context, r) : 0;
  return n > 0 ? n : 0;
}

int32_t CRowTable::Commit(int32_t r, const structRowValue& value, CStr* reason) {
  // Reason and result are reset before the early returns, so neither can carry over from an
  // earlier commit.
  if (reason) reason->TextCopy("");
  lastCommit = eRowNothing;
  const structPropertyRow* row = RowGet(r);
  if (!row || !row->commit) return lastCommit;
  if (ValueKind(row->editor)) {
    // A click on a value row stops here: a text row with event 2 changes nothing, even when typed
    // text comes along.
    if (value.event != 0 || (StateGet(r) & eRowLocked)) return lastCommit;
  } else if (!RowClicks(r, value.event)) {
    return lastCommit;
  }
  CStr said;
  // The commit function takes its reason by reference, so a local string stands in when the caller
  // passed null.
  const int32_t result = row->commit(context, r, value, reason ? *reason : said);
  // An answer other than the two known ones, say 7, is kept as eRowNothing.
  lastCommit = result == eRowCommitted || result == eRowRefused ? result : eRowNothing;
  return lastCommit;
}
