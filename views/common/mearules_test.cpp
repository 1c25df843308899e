// The removal question, the properties cells, the level rows and their typed values checked against
// Python's float(), and the level edit on a series loaded from a database the domain writes: End
// leaves the stored type as it was, Save keeps the edit.
#include "views/common/mearules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "domain/codes/codes.h"
#include "domain/database/measdbfile_testutil.h"
#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "foundation/db/recordio.h"
#include "tests/workdir.h"
#include "views/testutil/viewrecords_testutil.h"

namespace {

// The index counts from zero and the text from one, so index 2 is written as # 3. The comment goes
// in whole, with its line break.
TEST(MeaRemoveRules, QuestionWithTheWholeComment) {
  CStr text;
  EXPECT_STREQ(MeaRemoveQuestion(text, 2, "bearing noisy\nafter oiling"),
               "\nDelete measurement # 3 ?\n\nComment\n\nbearing noisy\nafter oiling");
  // An index of -1 takes the same path, -1 + 1 = 0, and a null comment leaves the heading with
  // nothing under it.
  EXPECT_STREQ(MeaRemoveQuestion(text, -1, nullptr), "\nDelete measurement # 0 ?\n\nComment\n\n");
}

TEST(MeaPropertiesRules, TitlesAndCells) {
  CStr text;
  EXPECT_STREQ(MeaPropertiesTitle(text, 2), "Measurement # 3");
  EXPECT_STREQ(MeaCommentEditorTitle(text, "Measurement # 3"), "Measurement # 3 - Comment");
  EXPECT_STREQ(MeaCommentEditorTitle(text, nullptr), "Comment");

  CRVXTreeRecords::MeasurementStruct m;
  // The type and the kind letter are what the Device cell adds in brackets after the model name: 4
  // and 'A' give "(4A)".
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.date.year = 2024;
  m.date.month = 5;
  m.date.day = 1;
  m.time.hour = 10;
  m.time.minute = 20;
  m.time.second = 30;
  m.comment.TextSet("first line\nsecond line");
  struct structCase {
    int32_t row, column;
    const char* want;
  } cases[] = {
      {0, 0, "Device"},
      {1, 0, "Measurement date and time"},
      {2, 0, "Transmission date and time"},
      {3, 0, "Comment"},
      {0, 1, "D613 (4A)"},
      {1, 1, "0000-00-00 00:00:00"},  // no kind object to read the record's own date
      {2, 1, "2024-05-01 10:20:30"},
      {3, 1, "first line"},
      {4, 1, ""},
      {0, 2, ""},
  };
  // The one text object is filled again by the next call, so a result is compared before another
  // is asked for. Row 4 and column 2 lie outside the table and give an empty cell, not an error.
  for (const structCase& c : cases) {
    EXPECT_STREQ(MeaPropertiesCellText(text, c.row, c.column, m, nullptr, "D613"), c.want)
        << c.row << "," << c.column;
  }
  // A header date that does not check is shown as the zero date.
  m.date.month = 13;
  // Month 13 zeroes the date part alone; the time of day is kept as 10:20:30.
  EXPECT_STREQ(MeaPropertiesCellText(text, 2, 1, m, nullptr, "D613"), "0000-00-00 10:20:30");
  // The measurement date is the one the kind object reads from the collector's record.
  viewtest::structRecord r;
  viewtest::PhaseRecordBuild(r, 0);
  // The stamp is BCD in the order second, minute, hour, day, month, year. Day and month are stored
  // counted from zero, so 1 and 2 read back as day 02 and month 03, and year 23 as 2023.
  const uint8_t stamp[] = {meatest::Bcd(5), meatest::Bcd(6), meatest::Bcd(7),
                           meatest::Bcd(1), meatest::Bcd(2), meatest::Bcd(23)};
  memcpy(r.Raw() + 4, stamp, sizeof stamp);
  ASSERT_NE(r.mea, nullptr);
  EXPECT_STREQ(MeaPropertiesCellText(text, 1, 1, m, r.mea.get(), "D613"), "2023-03-02 07:06:05");
  // First lines: none, empty first line, no line break.
  EXPECT_STREQ(MeaCommentFirstLine(text, nullptr), "");
  // The first line ends at the first line break even when nothing stands before it; the text does
  // not move on to "second".
  EXPECT_STREQ(MeaCommentFirstLine(text, "\nsecond"), "");
  EXPECT_STREQ(MeaCommentFirstLine(text, "only"), "only");
}

// The third row, the centre, depends on the type and the channel together: channel 1 has three
// rows in the phase type but two in the velocity and FFT types.
TEST(MeaLevelRules, RowsTitlesAndColours) {
  struct structCase {
    int32_t code, channel, rows;
  } cases[] = {
      {kMeaTypePhase, 0, 2}, {kMeaTypePhase, 1, 3},    {kMeaTypePhase, 2, 2},
      {kMeaTypePhase, 3, 3}, {kMeaTypeVelocity, 1, 2}, {kMeaTypeFFT, 1, 2},
  };
  for (const structCase& c : cases) {
    EXPECT_EQ(MeaLevelRowCount(c.code, c.channel), c.rows) << c.code << "/" << c.channel;
  }
  CStr text;
  EXPECT_STREQ(MeaLevelRowTitle(text, eMeaLevelAlarm, "RMS"), "Alarm RMS");
  EXPECT_STREQ(MeaLevelRowTitle(text, eMeaLevelWarning, "RMS"), "Warning RMS");
  EXPECT_STREQ(MeaLevelRowTitle(text, eMeaLevelCentre, "Phase"), "Center Phase");
  // The rows are 0 to 2, so 3 is the first one past the centre and has no title.
  EXPECT_STREQ(MeaLevelRowTitle(text, 3, "RMS"), "");
  int32_t colours[3][2];
  // Alarm and warning share their first colour number and differ in the second, 4 against 6, while
  // the centre has 16 for both.
  for (int32_t row = 0; row < 3; ++row) MeaLevelRowColors(row, &colours[row][0], &colours[row][1]);
  EXPECT_EQ(colours[0][0], 0);
  EXPECT_EQ(colours[0][1], 4);
  EXPECT_EQ(colours[1][0], 0);
  EXPECT_EQ(colours[1][1], 6);
  EXPECT_EQ(colours[2][0], 16);
  EXPECT_EQ(colours[2][1], 16);
}

// The rows name the channel's parameter evaluated against the limits.
TEST(MeaLevelRules, ParameterNamesOfTheChannels) {
  viewtest::structRecord r;
  viewtest::PhaseRecordBuild(r, 0);
  ASSERT_NE(r.mea, nullptr);
  const char* want[] = {"RMS 1x", "Phase 1x", "RMS 2x", "Phase 2x", ""};
  // Even channels carry the RMS and odd ones the phase, pair by pair. Index 4 is one past the last
  // channel and yields an empty name, as do -1 and a null kind object.
  for (int32_t c = 0; c < 5; ++c) EXPECT_STREQ(MeaLevelParamName(r.mea.get(), c), want[c]) << c;
  EXPECT_STREQ(MeaLevelParamName(r.mea.get(), -1), "");
  EXPECT_STREQ(MeaLevelParamName(nullptr, 0), "");
  CStr text;
  EXPECT_STREQ(MeaLevelRowTitle(text, eMeaLevelCentre, MeaLevelParamName(r.mea.get(), 3)), "Center Phase 2x");
}

// The levels sit in the type's block where the alert reader finds them; the centre only for the
// phase type's channels 1 and 3.
TEST(MeaLevelRules, LevelsInTheBlockAndTheirTexts) {
  CBuffer block;
  // The block must have the size the type's limits need, because the levels are found by their
  // offset in it. The checks below compare addresses, so the zeroed contents play no part.
  block.BufferReset(AlertLimitsSize(kMeaTypePhase), AlertLimitsSize(kMeaTypePhase));
  memset(block.data, 0, static_cast<size_t>(block.used));
  // The two centres are neighbouring doubles at bytes 32 and 40, although their channels are 1 and
  // 3. Channels without a centre give a null pointer, which callers must test before reading.
  EXPECT_EQ(MeaLevelGet(block.data, kMeaTypePhase, 1, eMeaLevelCentre),
            reinterpret_cast<double*>(block.data + 32));
  EXPECT_EQ(MeaLevelGet(block.data, kMeaTypePhase, 3, eMeaLevelCentre),
            reinterpret_cast<double*>(block.data + 40));
  EXPECT_EQ(MeaLevelGet(block.data, kMeaTypePhase, 0, eMeaLevelCentre), nullptr);
  // The row number of a level is also its limit number, so the warning row and limit 1 are the
  // same address and an edit here is what the alert check reads.
  EXPECT_EQ(MeaLevelGet(block.data, kMeaTypePhase, 2, eMeaLevelWarning),
            AlertLimitGet(block.data, kMeaTypePhase, 2, 1));
  EXPECT_EQ(MeaLevelGet(nullptr, kMeaTypePhase, 1, eMeaLevelAlarm), nullptr);

  CStr text;
  // Three decimals are shown and the thousands are parted by a space, with the minus sign outside
  // the grouping.
  const double shown[] = {1234.5, 0.0, -1234567.891};
  const char* want[] = {"1 234.500", "0.000", "-1 234 567.891"};
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(MeaLevelText(text, &shown[k]), want[k]);
  // A missing level is an empty text, which keeps it apart from a level of zero, shown as "0.000".
  EXPECT_STREQ(MeaLevelText(text, nullptr), "");
}

// The included file is expanded inside the braces, so it may hold nothing but initialisers of a
// typed text and its value.
const struct structTyped {
  const char* text;
  double value;
} kTyped[] = {
#include "views/common/mearules_reference.inc"
};

TEST(MeaLevelRules, TypedLevelsAsPythonReadsThem) {
  for (const structTyped& t : kTyped) {
    // Level and reason start with marks of their own, so a parse that returns success without
    // writing them is noticed.
    double level = -99.0;
    const char* reason = "x";
    EXPECT_EQ(MeaLevelParse(t.text, &level, &reason), eMeaLevelRead) << t.text;
    // The comparison is exact, without a tolerance: the value must round to the same double as the
    // reference.
    EXPECT_EQ(level, t.value) << t.text;
    EXPECT_STREQ(reason, "") << t.text;
  }
}

TEST(MeaLevelRules, RefusedTypingKeepsTheLevelAndEmptyClearsIt) {
  // The C library's strtod would take "inf", "nan" and "0x10", so these entries hold the parser to
  // stricter rules than that call. The long run of ones is refused although its value would fit in
  // a double.
  const char* refused[] = {"abc",    "5,5,5", "1 234 ,5",
                           "inf",    "nan",   "0x10",
                           "5 5.5.", "12a",   "11111111111111111111111111111111111111111111111111111111"};
  for (const char* typed : refused) {
    double level = 7.25;
    const char* reason = nullptr;
    EXPECT_EQ(MeaLevelParse(typed, &level, &reason), eMeaLevelRefused) << typed;
    EXPECT_EQ(level, 7.25) << typed;
    // This has to stop the test on a null reason, since strlen below would read through it.
    ASSERT_NE(reason, nullptr);
    EXPECT_GT(strlen(reason), 0u) << typed;
  }
  // Empty or blank typing is an answer of its own: the level becomes 0.0 instead of staying at
  // 7.25. The null third argument shows that the reason may be left out.
  for (const char* typed : {"", "   "}) {
    double level = 7.25;
    EXPECT_EQ(MeaLevelParse(typed, &level, nullptr), eMeaLevelCleared);
    EXPECT_EQ(level, 0.0);
  }
  // With no level to write to, even a good number gives eMeaLevelNone.
  EXPECT_EQ(MeaLevelParse("5", nullptr, nullptr), eMeaLevelNone);
}

// A root that has no application interface to offer; the databases and series of these tests are
// used without one.
class CTestRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// A phase type with its levels set and two measurements in a database of a data root.
class MeaLevelEdit : public ::testing::Test {
 protected:
  // Declared before root, so the directory is made first and destroyed last, after the root and
  // its database.
  kdtest::CWorkDirTemp dir;
  std::unique_ptr<CTestRoot> root{new CTestRoot()};
  uint16_t index = 0;
  // Obtained from root and not freed here; it is not used once TearDown has reset root.
  CRVXDbMea* db = nullptr;
  int32_t type = 0;

  void SetUp() override {
    ASSERT_EQ(root->DatabaseAdd("levels.db", -1, &index), eDatabaseAdded);
    db = root->DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    // The chain returned by one level is the parent handed to the next, so the order group,
    // machine, point, type builds the tree.
    int32_t chain = measdbtest::LocationAdd(*db, 1, "G1", eLevelGroup);
    chain = measdbtest::LocationAdd(*db, chain, "Pump", eLevelMachine);
    chain = measdbtest::LocationAdd(*db, chain, "DE", eLevelPoint);
    const int32_t typeChain = measdbtest::TypeAdd(*db, chain, "phase", kMeaTypePhase);
    // The id of the new type must be taken now, because PhaseAdd clears db->location before it
    // writes a measurement.
    type = db->location.recordId;
    for (uint8_t day = 1; day <= 2; ++day) PhaseAdd(typeChain, day);
    CRVXDbMea::PointStruct p;
    ASSERT_GT(db->PointGet(type, p), 0);
    for (int32_t channel = 0; channel < 4; ++channel) {
      for (int32_t limit = 0; limit < 3; ++limit) {
        // Channels 0 and 2 have no third limit and give null there. The others get 10 x channel +
        // limit + 1: channel 1 holds 11, 12 and 13, channel 2 holds 21 and 22. The values differ,
        // so a mix-up of channels or levels shows.
        if (double* at = AlertLimitGet(p.AlertLimitsGet(), kMeaTypePhase, channel, limit))
          *at = 10.0 * channel + limit + 1;
      }
    }
    // The pointers above lead into p; the record in the database has the new limits only after
    // this update.
    ASSERT_GT(db->PointUpdate(type, p), 0);
  }
  void TearDown() override { root.reset(); }

  // A model 613 phase record 'E' of one input, dated on the day of May 2024.
  void PhaseAdd(int32_t chain, uint8_t day) {
    CRVXDbMea::MeasurementStruct m;
    m.deviceType = 4;
    m.deviceKind = 'E';
    m.date.year = 2024;
    m.date.month = 5;
    m.date.day = day;
    std::vector<uint8_t> raw(40, 0);
    // Bytes 7 to 9 repeat the header's date in the record's own form, BCD with day and month
    // counted from zero: 1 May 2024 is 0, 4, 24.
    raw[7] = meatest::Bcd(static_cast<uint8_t>(day - 1));
    raw[8] = meatest::Bcd(4);
    raw[9] = meatest::Bcd(24);
    m.raw.BufferReset(40, 40);
    memcpy(m.raw.data, raw.data(), raw.size());
    db->location.Clear();
    // The record is written first and then appended to the type's chain.
    ASSERT_GT(db->MeasurementWrite(m), 0);
    ASSERT_GT(db->MeasurementAppend(chain), 0);
  }

  structRecordKey Key() const {
    structRecordKey key;
    key.database = index;
    key.kind = 2;
    key.recordId = type;
    return key;
  }
  // Returns a copy, so an image taken earlier stays as it was while the file changes. No image
  // gives an empty vector, which the caller has to rule out or two missing images would compare
  // equal.
  std::vector<uint8_t> Image() {
    const CBuffer* image = IoImage(db->file);
    return image ? std::vector<uint8_t>(image->data, image->data + image->used) : std::vector<uint8_t>();
  }
};

TEST_F(MeaLevelEdit, EndPutsTheOpeningLevelsBack) {
  CMeasurements s(root.get());
  const structRecordKey key = Key();
  ASSERT_GT(s.Load(&key), 0);
  // Taken after the load, so that the comparison covers just the edit and the saving.
  const std::vector<uint8_t> before = Image();
  ASSERT_FALSE(before.empty());
  CMeaLevelEdit edit;
  // Open returns the number of levels it holds: three for phase channel 1, with the centre, and
  // two for channel 2.
  ASSERT_EQ(edit.Open(s.type.AlertLimitsGet(), kMeaTypePhase, 1), 3);
  uint8_t* block = s.type.AlertLimitsGet();
  for (int32_t row = 0; row < 3; ++row) {
    // The parser writes straight into the series' block, so the edit object is not told of the
    // change and has to work from what it kept at Open.
    ASSERT_EQ(MeaLevelParse("5,5", MeaLevelGet(block, kMeaTypePhase, 1, row), nullptr), eMeaLevelRead);
  }
  EXPECT_EQ(*MeaLevelGet(block, kMeaTypePhase, 1, eMeaLevelWarning), 5.5);  // shown at once
  EXPECT_EQ(edit.End(), 3);
  EXPECT_EQ(edit.IsOpen(), 0);
  EXPECT_EQ(*MeaLevelGet(block, kMeaTypePhase, 1, eMeaLevelAlarm), 11.0);
  EXPECT_EQ(*MeaLevelGet(block, kMeaTypePhase, 1, eMeaLevelWarning), 12.0);
  EXPECT_EQ(*MeaLevelGet(block, kMeaTypePhase, 1, eMeaLevelCentre), 13.0);
  // Leaving the view writes the series back: the file is as it was.
  EXPECT_GE(s.SelectionSave(), 0);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(edit.End(), 0);
}

TEST_F(MeaLevelEdit, SaveKeepsTheEdit) {
  CMeasurements s(root.get());
  const structRecordKey key = Key();
  ASSERT_GT(s.Load(&key), 0);
  CMeaLevelEdit edit;
  ASSERT_EQ(edit.Open(s.type.AlertLimitsGet(), kMeaTypePhase, 2), 2);
  // One of the two open levels is changed, so the alarm beside it can show that it is left alone.
  ASSERT_EQ(
      MeaLevelParse("5,5", MeaLevelGet(s.type.AlertLimitsGet(), kMeaTypePhase, 2, eMeaLevelWarning), nullptr),
      eMeaLevelRead);
  // Save closes the edit and leaves the block as typed. The new level reaches the database through
  // SelectionSave, which must report a write this time.
  EXPECT_EQ(edit.Save(), 1);
  EXPECT_EQ(edit.End(), 0);  // closed: nothing to put back
  ASSERT_EQ(s.SelectionSave(), eSaveWritten);
  // Read afresh from the database, so the checks see the stored levels and not those in the
  // series' memory.
  CRVXDbMea::PointStruct p;
  ASSERT_GT(db->PointGet(type, p), 0);
  double* pair = AlertLimitPairGet(p.AlertLimitsGet(), 2, kMeaTypePhase);
  ASSERT_NE(pair, nullptr);
  // The pair is alarm, then warning: 5.5 was typed, 21 is from SetUp (10 x 2 + 0 + 1). Channel 1's
  // centre of 13 shows that the neighbouring limits were not touched.
  EXPECT_EQ(pair[1], 5.5);
  EXPECT_EQ(pair[0], 21.0);
  EXPECT_EQ(*AlertLimitGet(p.AlertLimitsGet(), kMeaTypePhase, 1, 2), 13.0);
}

// A negative index edits the series' first selected channel.
TEST_F(MeaLevelEdit, ChannelOfTheDialog) {
  CMeasurements s(root.get());
  // No series is loaded; resetting the channel array is enough to give a first selected channel,
  // 0. With no channels the reset leaves none, and a negative index then stays -1.
  ASSERT_EQ(s.ChannelArrayReset(4), 1);
  EXPECT_EQ(MeaLevelChannel(2, s), 2);
  EXPECT_EQ(MeaLevelChannel(-1, s), 0);
  ASSERT_EQ(s.ChannelArrayReset(0), 1);
  EXPECT_EQ(MeaLevelChannel(-1, s), -1);
}

// Opening without a block leaves the edit closed, and Save and End may still be called and report
// 0.
TEST(MeaLevelEditOpen, NothingToEdit) {
  CMeaLevelEdit edit;
  EXPECT_EQ(edit.Open(nullptr, kMeaTypePhase, 1), 0);
  EXPECT_EQ(edit.IsOpen(), 0);
  EXPECT_EQ(edit.Save(), 0);
  EXPECT_EQ(edit.End(), 0);
}

}  // namespace
