// The application object's command-line data and the global pointer it keeps.
#include "foundation/os/application.h"

#include <gtest/gtest.h>

namespace {

class CTestApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return 0; }
  int32_t MessagesProcess() override { return 1; }
  int32_t ApplicationExit() override { return 1; }
};

TEST(CApplication, ConstructionSetsTheGlobalPointerAndDestructionClearsIt) {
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
  application.argumentTexts.items = new CStr[2];
  application.argumentTexts.count = 2;
  application.argumentTexts.items[1].TextSet("second");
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

}  // namespace
