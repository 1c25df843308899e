// The table of rows without windows: captions and value texts read from the owner, commits that take a
// value or refuse it with the reason while the row keeps its value, locks, hidden rows, clicks, the
// choices of a choice row, and every question about a row beyond the rows.
#include "toolkit/tables/rowtable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The owner of the rows: a name, a count within 0..99, a level chosen from three, a switch, and a lock
// over the count.
struct structOwner {
  std::string name = "Pump 7";
  int32_t count = 12;
  int32_t level = 2;
  int32_t on = 0;
  int32_t countLocked = 0;
  int32_t clicks = 0;
};

// The cast is unchecked: the table's context must be a structOwner, as the fixture below passes
// it.
structOwner& Owner(void* context) {
  return *static_cast<structOwner*>(context);
}

// The names are row indexes and must follow the order of the rows in SetUp. kRows is their count,
// and so also the index the next added row gets.
enum : int32_t { kRowName, kRowCount, kRowLevel, kRowSwitch, kRowSecret, kRowCaptioned, kRows };

const char* const kLevels[3] = {"Group", "Machine", "Point"};

// Answers a pointer into the owner's string and leaves the text buffer alone. It holds only until
// the name changes.
const char* NameRead(void* c, int32_t, CStr&) {
  return Owner(c).name.c_str();
}
int32_t NameCommit(void* c, int32_t, const structRowValue& value, CStr& reason) {
  if (!value.typed || TextIsBlank(value.typed)) {
    reason.TextSet("A name is needed.");
    return eRowRefused;
  }
  Owner(c).name = value.typed;
  return eRowCommitted;
}
int32_t NameLimit(void*, int32_t) {
  return 16;
}

const char* CountRead(void* c, int32_t, CStr& text) {
  text.BufferClear(16);
  text.Format("%d", static_cast<int>(Owner(c).count));
  return text.text;
}
// Differs from CountRead on purpose of comparison: "12 pieces" against "12" shows which of the two
// functions was asked.
const char* CountEditText(void* c, int32_t, CStr& text) {
  text.BufferClear(16);
  text.Format("%d pieces", static_cast<int>(Owner(c).count));
  return text.text;
}
int32_t CountCommit(void* c, int32_t, const structRowValue& value, CStr& reason) {
  char* end = nullptr;
  const long n = value.typed ? std::strtol(value.typed, &end, 10) : 0;
  // The null test comes first because end is still null then and must not be read. "4x" stops at
  // the x and is refused; an empty text leaves end at its start and is refused too.
  if (!value.typed || end == value.typed || *end != '\0') {
    reason.TextSet("That is not a number: the count keeps its value.");
    return eRowRefused;
  }
  // The reason stays empty because Commit emptied it before calling.
  if (n < 0 || n > 99) return eRowRefused;  // refused without a word
  Owner(c).count = static_cast<int32_t>(n);
  return eRowCommitted;
}
uint32_t CountState(void* c, int32_t) {
  return Owner(c).countLocked ? eRowLocked | eRowGreyed : 0;
}

const char* LevelRead(void* c, int32_t, CStr&) {
  return kLevels[Owner(c).level];
}
int32_t LevelChoices(void* c, int32_t, CRowChoices& choices) {
  for (int32_t i = 0; i < 3; ++i) choices.Add(kLevels[i], i);
  // Asked only after the items are added, since IndexOf searches just those in the list. Level 2
  // gives index 2, as codes and indexes agree here.
  choices.selected = choices.IndexOf(Owner(c).level);
  choices.visibleRows = 3;
  return choices.count;
}
int32_t LevelCommit(void* c, int32_t, const structRowValue& value, CStr&) {
  // Keeps the level within 0..2, which LevelRead relies on when it indexes kLevels. A choice of -1
  // is no refusal, merely nothing to take.
  if (value.choice < 0 || value.choice > 2) return eRowNothing;
  Owner(c).level = value.choice;
  return eRowCommitted;
}

const char* SwitchRead(void* c, int32_t, CStr&) {
  return Owner(c).on ? "on" : "off";
}
int32_t SwitchCommit(void* c, int32_t, const structRowValue&, CStr&) {
  Owner(c).on ^= 1;
  // Counts the commits themselves, so a test can tell a single click from none or from several.
  ++Owner(c).clicks;
  return eRowCommitted;
}
uint32_t SwitchState(void* c, int32_t) {
  return Owner(c).on ? eRowPictureOn : eRowPictureOff;
}

// Hidden but not locked, so the row's refusal to be edited must come from its editor kind.
uint32_t SecretState(void*, int32_t) {
  return eRowHidden;
}

// Takes the place of the fixed caption "unused", which therefore must not appear in a test's
// result.
const char* CaptionedRead(void* c, int32_t, CStr& text) {
  text.BufferClear(32);
  text.Format("Level of %s", Owner(c).name.c_str());
  return text.text;
}

class RowTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The initialisers follow the field order of structPropertyRow, so each nullptr holds the
    // place of a function the row lacks. Fields left off at the end keep their defaults.
    const structPropertyRow rows[kRows] = {
        {"Name", eRowText, NameRead, NameCommit, nullptr, nullptr, nullptr, nullptr, NameLimit},
        {"Count", eRowNumber, CountRead, CountCommit, CountState, nullptr, CountEditText},
        {"Level", eRowChoice, LevelRead, LevelCommit, nullptr, LevelChoices},
        {"Switch", eRowCheck, SwitchRead, SwitchCommit, SwitchState, nullptr, nullptr, nullptr, nullptr,
         ePaletteBlack, ePaletteRed, eRowAnyButton},
        {"Signature", eRowShown, nullptr, nullptr, SecretState},
        {"unused", eRowDialog, nullptr, nullptr, nullptr, nullptr, nullptr, CaptionedRead},
    };
    // Stops at the first row whose index is not the expected one, since the tests address rows by
    // these names.
    for (int32_t r = 0; r < kRows; ++r) ASSERT_EQ(table.RowAdd(rows[r]), r);
  }

  // Declared before the table, which takes its address: the owner is built first and destroyed
  // last.
  structOwner owner;
  CRowTable table{&owner};
};

TEST_F(RowTable, ReadsCaptionsAndValuesFromTheOwner) {
  struct {
    int32_t row;
    const char* caption;
    const char* value;
    const char* edit;
  } const cases[] = {
      {kRowName, "Name", "Pump 7", "Pump 7"}, {kRowCount, "Count", "12", "12 pieces"},
      {kRowLevel, "Level", "Point", "Point"}, {kRowSwitch, "Switch", "off", "off"},
      {kRowSecret, "Signature", "", ""},      {kRowCaptioned, "Level of Pump 7", "", ""},
  };
  EXPECT_EQ(table.RowCount(), kRows);
  for (const auto& c : cases) {
    // One buffer for each question, because an answer may point into the buffer it was given.
    CStr caption, value, edit;
    EXPECT_STREQ(table.CaptionGet(c.row, caption), c.caption) << c.row;
    EXPECT_STREQ(table.ValueRead(c.row, value), c.value) << c.row;
    EXPECT_STREQ(table.EditTextGet(c.row, edit), c.edit) << c.row;
  }
  // Changed behind the table's back: the next reads must show the new values, so nothing may be
  // cached.
  owner.name = "Fan 2";
  owner.count = 40;
  CStr text;
  EXPECT_STREQ(table.ValueRead(kRowName, text), "Fan 2");
  EXPECT_STREQ(table.ValueRead(kRowCount, text), "40");
  EXPECT_STREQ(table.CaptionGet(kRowCaptioned, text), "Level of Fan 2");
}

TEST_F(RowTable, CaptionsAreCopiesOfTheirOwn) {
  char caption[] = "Temporary";
  structPropertyRow row;
  row.caption = caption;
  const int32_t r = table.RowAdd(row);
  ASSERT_EQ(r, kRows);
  // Changes the caller's array after the row was added. A table that kept the pointer would now
  // answer "Xemporary".
  caption[0] = 'X';
  CStr text;
  EXPECT_STREQ(table.CaptionGet(r, text), "Temporary");
  structPropertyRow untitled;
  EXPECT_STREQ(table.CaptionGet(table.RowAdd(untitled), text), "");
}

TEST_F(RowTable, CommitsTakeTheValueOrRefuseItAndKeepTheOldOne) {
  struct {
    const char* what;
    int32_t row;
    const char* typed;
    int32_t choice;
    int32_t result;
    const char* reason;
    const char* name;
    int32_t count;
    int32_t level;
  } const cases[] = {
      {"a name", kRowName, "Fan 2", -1, eRowCommitted, "", "Fan 2", 12, 2},
      {"a blank name", kRowName, "   ", -1, eRowRefused, "A name is needed.", "Pump 7", 12, 2},
      {"a count", kRowCount, "40", -1, eRowCommitted, "", "Pump 7", 40, 2},
      {"no number", kRowCount, "4x", -1, eRowRefused, "That is not a number: the count keeps its value.",
       "Pump 7", 12, 2},
      {"out of range, unsaid", kRowCount, "100", -1, eRowRefused, "", "Pump 7", 12, 2},
      {"a level", kRowLevel, nullptr, 0, eRowCommitted, "", "Pump 7", 12, 0},
      {"no level chosen", kRowLevel, nullptr, -1, eRowNothing, "", "Pump 7", 12, 2},
      {"a shown row", kRowSecret, "x", 1, eRowNothing, "", "Pump 7", 12, 2},
      {"a dialog row without commit", kRowCaptioned, nullptr, -1, eRowNothing, "", "Pump 7", 12, 2},
  };
  for (const auto& c : cases) {
    // A fresh owner for each case, so a count of 40 committed earlier does not leak into the next
    // one, which expects 12. The assignment keeps the owner's address, so the table's context
    // stays valid.
    owner = structOwner();
    structRowValue value;
    value.typed = c.typed;
    value.choice = c.choice;
    CStr reason(8);
    EXPECT_EQ(table.Commit(c.row, value, &reason), c.result) << c.what;
    EXPECT_EQ(table.lastCommit, c.result) << c.what;
    // An empty reason may be held as a null text, which EXPECT_STREQ would not count as equal to
    // "".
    EXPECT_STREQ(reason.text ? reason.text : "", c.reason) << c.what;
    EXPECT_EQ(owner.name, c.name) << c.what;
    EXPECT_EQ(owner.count, c.count) << c.what;
    EXPECT_EQ(owner.level, c.level) << c.what;
  }
}

TEST_F(RowTable, ARefusalWithoutAReasonBufferIsStillARefusal) {
  structRowValue value;
  value.typed = "";
  // NameCommit still writes its reason, into the string Commit supplies for the missing one.
  EXPECT_EQ(table.Commit(kRowName, value, nullptr), eRowRefused);
  EXPECT_EQ(owner.name, "Pump 7");
}

TEST_F(RowTable, ALockedRowIsNeitherEditedNorCommitted) {
  EXPECT_EQ(table.RowEditable(kRowCount), 1);
  owner.countLocked = 1;
  EXPECT_EQ(table.StateGet(kRowCount), eRowLocked | eRowGreyed);
  EXPECT_EQ(table.RowEditable(kRowCount), 0);
  structRowValue value;
  value.typed = "40";
  EXPECT_EQ(table.Commit(kRowCount, value, nullptr), eRowNothing);
  EXPECT_EQ(owner.count, 12);
  owner.countLocked = 0;
  // The very same value is taken once the lock is gone: the state function is asked anew at each
  // commit.
  EXPECT_EQ(table.Commit(kRowCount, value, nullptr), eRowCommitted);
  EXPECT_EQ(owner.count, 40);
}

TEST_F(RowTable, EditableRowsAreThoseWithAnEditorKindThatAreNotLocked) {
  // The hidden row is 0 for being a shown kind, not for being hidden. The last row is 1 although
  // it has no commit function, since only kind and lock count.
  const int32_t editable[kRows] = {1, 1, 1, 1, 0, 1};
  for (int32_t r = 0; r < kRows; ++r) EXPECT_EQ(table.RowEditable(r), editable[r]) << r;
  EXPECT_EQ(table.StateGet(kRowSecret), eRowHidden);
  EXPECT_EQ(table.StateGet(kRowName), 0u);
  EXPECT_EQ(table.LimitGet(kRowName), 16);
  EXPECT_EQ(table.LimitGet(kRowCount), 0);
}

TEST_F(RowTable, AClickCommitsACheckRowOnItsButtonsOnly) {
  struct {
    int32_t row;
    int32_t event;
    int32_t clicks;
  } const cases[] = {
      {kRowSwitch, 2, 1},     // the left button
      {kRowSwitch, 5, 1},     // any button: the row says so
      {kRowSwitch, 8, 1},     //
      {kRowSwitch, 1, 0},     // a press is no click
      {kRowName, 2, 0},       // a value row is edited, not clicked
      {kRowCaptioned, 2, 0},  // a dialog row clicks, but has no commit
  };
  for (const auto& c : cases) {
    owner = structOwner();
    structRowValue click;
    click.event = c.event;
    // The comparison reads as one condition: 0 for the name row or for a press, otherwise 1. The
    // dialog row thus answers 1 here, yet its commit below gives eRowNothing.
    EXPECT_EQ(table.RowClicks(c.row, c.event), c.row == kRowName || c.event == 1 ? 0 : 1)
        << c.row << " " << c.event;
    EXPECT_EQ(table.Commit(c.row, click, nullptr), c.clicks ? eRowCommitted : eRowNothing)
        << c.row << " " << c.event;
    EXPECT_EQ(owner.clicks, c.clicks) << c.row << " " << c.event;
    // The switch starts off in each case, so a single commit must leave the "on" picture and no
    // commit the "off" one.
    EXPECT_EQ(table.StateGet(kRowSwitch), c.clicks ? eRowPictureOn : eRowPictureOff);
  }
  // Has no flags, unlike the switch row, so the release of another button is not a click.
  structPropertyRow dialog;
  dialog.editor = eRowDialog;
  const int32_t r = table.RowAdd(dialog);
  EXPECT_EQ(table.RowClicks(r, 2), 1);
  EXPECT_EQ(table.RowClicks(r, 5), 0);  // the left button only
}

TEST_F(RowTable, ChoiceRowsOfferTheirChoicesOthersNone) {
  CRowChoices choices;
  EXPECT_EQ(table.ChoicesGet(kRowLevel, choices), 3);
  EXPECT_EQ(choices.selected, 2);
  EXPECT_EQ(choices.visibleRows, 3);
  EXPECT_STREQ(choices.TextGet(1), "Machine");
  EXPECT_EQ(choices.CodeGet(1), 1);
  // Index 3 is the first one past the three items.
  EXPECT_STREQ(choices.TextGet(3), "");
  EXPECT_EQ(choices.CodeGet(-1), -1);
  EXPECT_EQ(choices.IndexOf(7), -1);
  // Asked again, or for a row of another kind, the list starts empty.
  EXPECT_EQ(table.ChoicesGet(kRowLevel, choices), 3);
  // The list still holds three items from the call before, so a count of 0 and the default height
  // show that it was emptied.
  EXPECT_EQ(table.ChoicesGet(kRowName, choices), 0);
  EXPECT_EQ(choices.selected, -1);
  EXPECT_EQ(choices.visibleRows, kRowChoicesRowsDefault);
}

TEST_F(RowTable, AChoiceListHoldsItsCapacityAndNoMore) {
  CRowChoices choices;
  for (int32_t i = 0; i < kRowChoicesCapacity; ++i) EXPECT_EQ(choices.Add("item", i), 1);
  EXPECT_EQ(choices.Add("one too many", 99), 0);
  EXPECT_EQ(choices.count, kRowChoicesCapacity);
  EXPECT_EQ(choices.IndexOf(99), -1);
  // Fails because the list is full, not because the text is null: the same null text is taken
  // after the Clear below.
  EXPECT_EQ(choices.Add(nullptr, 1), 0);
  choices.Clear();
  EXPECT_EQ(choices.Add(nullptr, 5), 1);  // a null text is an empty one
  EXPECT_STREQ(choices.TextGet(0), "");
  EXPECT_EQ(choices.IndexOf(5), 0);
}

TEST_F(RowTable, RowsBeyondTheRowsAnswerNothing) {
  // The braces give kRows the type of the other values, which the list needs to be deduced.
  // Indexes 6 and 11 lie inside the table's storage but past its rows, while -1 and 24 lie outside
  // the storage.
  for (const int32_t r : {-1, int32_t{kRows}, kRows + 5, kRowTableCapacity}) {
    CStr text;
    EXPECT_EQ(table.RowGet(r), nullptr) << r;
    EXPECT_STREQ(table.CaptionGet(r, text), "") << r;
    EXPECT_STREQ(table.ValueRead(r, text), "") << r;
    EXPECT_STREQ(table.EditTextGet(r, text), "") << r;
    EXPECT_EQ(table.StateGet(r), eRowHidden | eRowLocked) << r;
    EXPECT_EQ(table.EditorGet(r), eRowShown) << r;
    EXPECT_EQ(table.RowEditable(r), 0) << r;
    EXPECT_EQ(table.RowClicks(r, 2), 0) << r;
    EXPECT_EQ(table.LimitGet(r), 0) << r;
    CRowChoices choices;
    EXPECT_EQ(table.ChoicesGet(r, choices), 0) << r;
    structRowValue value;
    // Both a text and a click are given, so a row of either sort would have something to take.
    value.typed = "1";
    value.event = 2;
    EXPECT_EQ(table.Commit(r, value, nullptr), eRowNothing) << r;
  }
  EXPECT_EQ(owner.count, 12);
}

TEST_F(RowTable, HoldsItsCapacityAndNoMoreThenClears) {
  structPropertyRow row;
  row.caption = "more";
  // Fills indexes 6 to 23 after the six rows of SetUp; the next add finds 24 rows and is turned
  // away.
  for (int32_t r = kRows; r < kRowTableCapacity; ++r) EXPECT_EQ(table.RowAdd(row), r);
  EXPECT_EQ(table.RowAdd(row), -1);
  EXPECT_EQ(table.RowCount(), kRowTableCapacity);
  table.RowsClear();
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.RowGet(0), nullptr);
  // Indexes start again at 0 after a clear, so an index kept from before may name another row.
  EXPECT_EQ(table.RowAdd(row), 0);
}

}  // namespace
