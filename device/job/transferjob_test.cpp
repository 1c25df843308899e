// The roll-back of a failed transfer as the user sees it: a restore that fails is reported with the
// database file's name above the transfer's error, a restore that works adds nothing; and the begin
// of a transfer on a damaged image.
#include "device/job/transferjob.h"

#include <gtest/gtest.h>

#include <string>

#include "device/testutil/transfer_testutil.h"
#include "domain/files/backup.h"

namespace {

using namespace transfertest;

TEST(TransmissionRollback, AFailedRestoreIsShownWithTheDatabaseFile) {
  struct Case {
    int32_t restore;  // what the host's restore answers (0: the real one)
    bool noted;
  };
  const Case cases[] = {
      {0, false},
      {eRestoreCloseFailed, true},
      {eRestoreReopenFailed, true},
      {eRestoreFailed, true},
      {eRestoreFilesFailed, true},
  };
  const int32_t code = -17;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restore);
    CDatabaseRig rig;
    rig.host.restoreFails = c.restore;
    CTransmissionGuard guard;
    ASSERT_EQ(guard.Begin(&rig.host, rig.index), eGuardDone);
    int32_t id = 0, chain = 0;
    LocationAdd(*rig.db, 1, "Press", eLevelMachine, &id, &chain);
    const int32_t r = TransmissionFailShow(&rig.host, guard, code);
    EXPECT_EQ(r, c.restore < 0 ? c.restore : eRestoreDone);
    const std::string expected =
        (c.noted ? std::string(TransferText(eTextDatabaseRestoreFailed)) + "\n" + CDatabaseRig::kName + "\n"
                 : std::string()) +
        ErrorText(code);
    EXPECT_EQ(rig.host.LastMessage(), expected);
    // Rolled back once: a second failure shows the error alone.
    EXPECT_EQ(TransmissionFailShow(&rig.host, guard, code), 0);
    EXPECT_EQ(rig.host.LastMessage(), ErrorText(code));
  }
}

// The header of the record with that id in the memory image, or null.
uint8_t* ImageHeaderOf(CBuffer& image, int32_t recordId) {
  for (int32_t at = 0; at + 4 < image.used;) {
    uint8_t* header = image.data + at + 4;
    if (CRecordLocation::FieldGet(header, CRecordLocation::kOffRecordId) == recordId) return header;
    at += static_cast<int32_t>(BytesU32Get(image.data + at));
  }
  return nullptr;
}

// A transfer may not begin on an image it cannot walk: the earlier transmission keeps its marks.
TEST(TransmissionBegin, ADamagedImageKeepsTheEarlierMarks) {
  CDatabaseRig rig;
  ASSERT_TRUE(DatabaseInMemory(*rig.db));
  CRVXDbMea::LocationStruct earlier;
  earlier.name.TextSet("Press");
  earlier.comment.TextSet("");
  earlier.signature.TextSet("");
  ASSERT_GT(TransmittedLocationAppend(*rig.db, earlier, 1), 0);
  const int32_t marked = rig.db->location.recordId;
  int32_t id = 0, chain = 0;
  LocationAdd(*rig.db, 1, "Pump", eLevelMachine, &id, &chain);
  CBuffer* image = rig.db->databaseFile.MemoryImageGet();
  ASSERT_NE(image, nullptr);
  uint8_t* last = ImageHeaderOf(*image, id);
  const uint8_t* first = ImageHeaderOf(*image, marked);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(first, nullptr);
  const auto mark = [&]() {
    return CRecordLocation::Field16Get(first, CRecordLocation::kOffAppBits) & kUserBitTransmission;
  };
  ASSERT_NE(mark(), 0);
  last[kRecordMagicOffset] ^= 0x20;
  CTransmissionGuard guard;
  EXPECT_EQ(guard.Begin(&rig.host, rig.index), eGuardImageDamaged);
  EXPECT_NE(mark(), 0);
  EXPECT_EQ(guard.Begun(), 0);
  last[kRecordMagicOffset] ^= 0x20;
  // Mended, the transfer begins and the earlier transmission gives its mark up.
  EXPECT_EQ(guard.Begin(&rig.host, rig.index), eGuardDone);
  EXPECT_EQ(mark(), 0);
}

}  // namespace
