// The roll-back of a failed transfer as the user sees it: a restore that fails is reported with the
// database file's name above the transfer's error, a restore that works adds nothing.
#include "device/job/transferjob.h"

#include <gtest/gtest.h>

#include <string>

#include "device/testutil/transfer_testutil.h"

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

}  // namespace
