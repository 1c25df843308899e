// tessra-db's net for a failed allocation: every operator new of a command failed in turn.
#include "domain/cli/dbtool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

// The text written to a temporary stream.
std::string StreamText(FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

TEST(DbTool, AFailedAllocationStopsTheCommandWithItsCodeInsteadOfEndingTheProcess) {
  kdtest::CWorkDirTemp work;
  // A file of garbage: the check finds it damaged or foreign and says so line by line.
  std::string garbage(3000, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  kdtest::BytesPut("garbage.db", garbage);
  const char* const check[] = {"tessra-db", "check", "garbage.db"};
  const char* const tree[] = {"tessra-db", "tree", "garbage.db", "--json"};
  const char* const exportCsv[] = {"tessra-db", "export", "garbage.db", "--node", "Group/Machine/Point/Type",
                                   "--format",  "csv",    "out.csv"};
  struct structCase {
    const char* const* argv;
    int32_t argc;
  };
  const structCase cases[] = {{check, 3}, {tree, 4}, {exportCsv, 8}};
  int32_t stopped = 0;
  for (const structCase& c : cases) {
    const char* const* argv = c.argv;
    const int32_t argc = c.argc;
    int32_t calls = 0;
    int32_t expected = 0;
    {
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultNew, 0);
      FILE* out = std::tmpfile();
      FILE* err = std::tmpfile();
      ASSERT_TRUE(out && err);
      expected = DbToolRun(argc, argv, out, err);
      calls = fault.Count(CFileOSFault::eFaultNew);
      fault.Disarm();
      std::fclose(out);
      std::fclose(err);
    }
    ASSERT_NE(expected, eExitNoMemory);
    ASSERT_GT(calls, 0);
    for (int32_t k = 1; k <= calls; ++k) {
      FILE* out = std::tmpfile();
      FILE* err = std::tmpfile();
      ASSERT_TRUE(out && err);
      int32_t result = 0;
      {
        CFileOSFault fault;
        fault.Arm(CFileOSFault::eFaultNew, k);
        result = DbToolRun(argc, argv, out, err);
        fault.Disarm();
      }
      const std::string errText = StreamText(err);
      std::fclose(out);
      std::fclose(err);
      if (result == eExitNoMemory) {
        ++stopped;
        EXPECT_EQ(errText, "tessra-db: not enough memory: the command was stopped\n") << k;
      } else {
        // The open's own net refuses the open with its code: the file is then unreadable, or the
        // allocation was one the command could do without.
        EXPECT_TRUE(result == expected || result == eExitUnreadable || result == eExitDamaged)
            << k << " " << result;
      }
    }
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace
