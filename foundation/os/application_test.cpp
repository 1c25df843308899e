// The application object's command-line data and the global pointer it keeps.
#include "foundation/os/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/os/allocnet.h"
#include "tests/fault_fileos.h"

namespace {

// Gives the pure virtual steps fixed results so that an object can be constructed. IdleJobGet is
// not overridden, so the tests see the base class's null slot.
class CTestApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return 0; }
  int32_t MessagesProcess() override { return 1; }
  int32_t ApplicationExit() override { return 1; }
};

TEST(CApplication, ConstructionSetsTheGlobalPointerAndDestructionClearsIt) {
  // Holds only if no earlier test left an application object alive, which is why each test keeps
  // its object local.
  ASSERT_EQ(g_pApplication, nullptr);
  {
    CTestApplication application;
    EXPECT_EQ(g_pApplication, &application);
    EXPECT_EQ(application.IdleJobGet(), nullptr);
  }
  EXPECT_EQ(g_pApplication, nullptr);
}

TEST(CApplication, CommandLinesStartAsZeroed128ByteTextsWithNoArguments) {
  CTestApplication application;
  // The exact size matters as well as the content: each of the 128 bytes is read, so a buffer with
  // only its first byte zeroed would not pass.
  for (const CStr* line : {&application.programCommandLine, &application.fullCommandLine}) {
    ASSERT_NE(line->text, nullptr);
    EXPECT_EQ(line->size, kApplicationCommandLineSize);
    for (int32_t i = 0; i < line->size; ++i) EXPECT_EQ(line->text[i], '\0');
  }
  EXPECT_EQ(application.argumentCount, 0);
  EXPECT_EQ(application.argumentPointers.items, nullptr);
  EXPECT_EQ(application.argumentPointers.count, 0);
  EXPECT_EQ(application.argumentTexts.items, nullptr);
  EXPECT_EQ(application.argumentTexts.count, 0);
}

TEST(CApplication, ArgumentsFreeReleasesEverythingAndInitStartsAgain) {
  CTestApplication application;
  application.argumentCount = 2;
  // The object takes over both arrays built here: ArgumentsFree releases them, and the test must
  // not delete them itself.
  application.argumentTexts.items = new CStr[2];
  application.argumentTexts.count = 2;
  application.argumentTexts.items[1].TextSet("second");
  // The pointers are taken after TextSet, because setting a text may move its buffer and leave an
  // earlier pointer dangling.
  application.argumentPointers.items =
      new char* [2] { application.argumentTexts.items[0].text, application.argumentTexts.items[1].text };
  application.argumentPointers.count = 2;
  application.fullCommandLine.TextSet("program.exe second");

  application.ArgumentsFree();
  EXPECT_EQ(application.programCommandLine.text, nullptr);
  EXPECT_EQ(application.programCommandLine.size, 0);
  EXPECT_EQ(application.fullCommandLine.text, nullptr);
  EXPECT_EQ(application.argumentCount, 0);
  EXPECT_EQ(application.argumentPointers.items, nullptr);
  EXPECT_EQ(application.argumentPointers.count, 0);
  EXPECT_EQ(application.argumentTexts.items, nullptr);
  EXPECT_EQ(application.argumentTexts.count, 0);

  // Allowed here because ArgumentsFree has just emptied everything; over live buffers it would
  // break its precondition.
  application.ArgumentsInit();
  EXPECT_EQ(application.programCommandLine.size, kApplicationCommandLineSize);
  EXPECT_EQ(application.fullCommandLine.size, kApplicationCommandLineSize);
}

TEST(CApplication, OSRecordIsCreatedOnce) {
  CTestApplication application;
  CApplication::structOSData* record = application.OSRecordGet();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(application.OSRecordGet(), record);
}

// A job that grows a standard container, and what the net saw of it.
struct structGrowJob {
  int32_t runs = 0;
  int32_t ended = 0;
  std::vector<std::string> lines;
};

// Counts the run before allocating, so a run that is stopped still shows. A first run on an empty
// vector needs memory for the vector's element and for the 100 characters, which are too long to
// be stored inside the string itself; this gives failAt 1 and 2 something to hit.
int GrowJobRun(void* argument) {
  structGrowJob* job = static_cast<structGrowJob*>(argument);
  ++job->runs;
  job->lines.emplace_back(100, 'x');
  return 1;
}

void GrowJobEnd(void* argument) {
  ++static_cast<structGrowJob*>(argument)->ended;
}

// A global, because the teller is a plain function and has no argument through which to reach a
// test's locals.
std::vector<std::string> g_Told;

void TellerRecord(const char* text) {
  g_Told.emplace_back(text);
}

TEST(CApplication, AnIdleJobStoppedByAFailedAllocationEndsAsFailedAndTellsTheUserOnce) {
  g_Told.clear();
  // Room made in advance keeps the list from growing while a failure is being told; the clear in
  // each case keeps that capacity.
  g_Told.reserve(4);
  const AllocNetTeller before = AllocNetTellerSet(TellerRecord);
  AllocNetCountReset();
  struct structCase {
    bool withEnd;
    int32_t failAt;  // the k-th operator new from the run on fails (0: none)
    int32_t result;
    int32_t ended;
    int32_t reported;
  };
  // With failAt 2 the first allocation succeeds and the second throws, yet the outcome equals
  // failAt 1: result 0, one end, one report. The last row has no failed function, so nothing is
  // ended but the failure is still reported.
  const structCase cases[] = {
      {true, 0, 1, 0, 0},
      {true, 1, 0, 1, 1},
      {true, 2, 0, 1, 1},
      {false, 1, 0, 0, 1},
  };
  for (const structCase& c : cases) {
    structGrowJob grow;
    CApplication::structIdleJob job;
    job.function = GrowJobRun;
    job.argument = &grow;
    job.failed = c.withEnd ? GrowJobEnd : nullptr;
    AllocNetCountReset();
    g_Told.clear();
    int32_t result = 0;
    {
      // Armed just around the run, so that the allocations of the test's own checks are not the
      // ones that fail.
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultNew, c.failAt);
      result = CApplication::IdleJobRun(job);
      fault.Disarm();
    }
    EXPECT_EQ(result, c.result) << c.failAt;
    EXPECT_EQ(grow.runs, 1) << c.failAt;
    EXPECT_EQ(grow.ended, c.ended) << c.failAt;
    EXPECT_EQ(AllocNetCount(), c.reported) << c.failAt;
    // Stops the test on a mismatch, since the next check reads g_Told[0].
    ASSERT_EQ(static_cast<int32_t>(g_Told.size()), c.reported) << c.failAt;
    if (c.reported) {
      EXPECT_EQ(g_Told[0], "Not enough memory: the operation was not carried out.");
    }
  }
  // The teller is shared by the whole process, so the previous one is put back for later tests.
  AllocNetTellerSet(before);
}

TEST(AllocNet, AFailureWhileTheUserIsToldIsCountedButNotToldAgain) {
  // Static, so that the lambda can write it without a capture; a capturing lambda would not
  // convert to a plain function pointer.
  static int32_t s_nested = 0;
  const AllocNetTeller before = AllocNetTellerSet([](const char*) {
    // A handler behind the message fails as well.
    s_nested = AllocNetRun(-1, []() -> int32_t { throw std::bad_alloc(); });
  });
  AllocNetCountReset();
  // The outer failure calls the teller, whose own AllocNetRun fails too and returns its fallback
  // -1. Both failures are counted (2), but the teller is entered once (1), so telling cannot
  // recurse.
  EXPECT_EQ(AllocNetRun(-5, []() -> int32_t { throw std::bad_alloc(); }), -5);
  EXPECT_EQ(s_nested, -1);
  EXPECT_EQ(AllocNetCount(), 2);
  EXPECT_EQ(AllocNetToldCount(), 1);
  // A function that succeeds has its own result passed through, not the fallback, and the count
  // stays at 2.
  EXPECT_EQ(AllocNetRun(-5, []() -> int32_t { return 7; }), 7);
  EXPECT_EQ(AllocNetCount(), 2);
  AllocNetTellerSet(nullptr);
  EXPECT_EQ(AllocNetReport(), eAllocNetNoTeller);
  AllocNetTellerSet(before);
  AllocNetCountReset();
}

}  // namespace
