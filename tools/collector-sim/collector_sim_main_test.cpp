// The collector-sim program: command line, slave file and link, dump on SIGUSR1 and at exit, log file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tools/collector-sim/sim_link.h"
#include "tools/collector-sim/sim_memory.h"
#include "tools/collector-sim/sim_test_host.h"

namespace {

using TBytes = std::vector<uint8_t>;

// A missing file gives an empty text, just like an empty one. FileWait and the polling loop on the
// log rely on that, so they can start before the program has created the file.
std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void FileWrite(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

bool Exists(const std::string& path) {
  // lstat looks at the link itself, so a link com5 left behind with no terminal to point at would
  // still count as present.
  struct stat s;
  return lstat(path.c_str(), &s) == 0;
}

// Waits up to 5 s for a non-empty file.
bool FileWait(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (!FileText(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

pid_t ProgramStart(const std::vector<std::string>& args, bool quiet) {
  pid_t pid = fork();
  if (pid == 0) {
    if (quiet) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(COLLECTOR_SIM_PROGRAM));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached when execv fails. _exit keeps the child from running the test program's own exit
    // handlers, and 127 cannot be mistaken for the status 2 that the tests expect.
    _exit(127);
  }
  return pid;
}

// Gives the exit status, -1 when a signal ended the program, or -2 when it was still running after
// about 5 s and had to be killed. The waitpid after the kill leaves no zombie.
int ExitCode(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

class CollectorSimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "collector_sim_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    dir = buffer.data();
  }
  void TearDown() override {
    // rmdir fails on a directory that still holds something, so a test that creates another file
    // must add its name here.
    for (const char* f :
         {"fixture.txt", "faults.txt", "dump.txt", "sim.log", "slave.txt", "com5", "release"}) {
      unlink((dir + "/" + f).c_str());
    }
    rmdir(dir.c_str());
  }
  std::string Path(const char* name) { return dir + "/" + name; }
  // Starts the program with the log, the slave file and the link com5 beside args and opens the link:
  // the descriptor, -1 when the program or its line did not come up (*pid its process, or -1).
  int Served(std::vector<std::string> args, pid_t* pid) {
    for (const char* a : {"-l", "sim.log", "-s", "slave.txt", "--link", "com5"}) {
      args.push_back(a[0] == '-' ? std::string(a) : Path(a));
    }
    *pid = ProgramStart(args, true);
    // Text in the slave file is taken as the sign that the line is up, so com5 is not opened
    // before that.
    if (*pid <= 0 || !FileWait(Path("slave.txt"))) return -1;
    return open(Path("com5").c_str(), O_RDWR | O_NOCTTY);
  }

  std::string dir;
};

const char g_Fixture[] =
    "area 0\n"
    "machine 3 \"Wentylator \xC5\x81\"\n"
    "  point 1 \"P01\"\n"
    "    record A stamp=2024-05-06T07:08:09 size=30\n";

TEST_F(CollectorSimProgram, ServesDumpsAndLogs) {
  FileWrite(Path("fixture.txt"), g_Fixture);
  // 53 07 is the command 'S' 7 in hex and @2 picks its second occurrence: the first answer below
  // has status 0, the second status 9.
  FileWrite(Path("faults.txt"), "# second identity read fails\n5307@2:status=9\n");
  pid_t pid = -1;
  int fd = Served({"-p", "kr480", "-f", Path("fixture.txt"), "-d", Path("dump.txt"), "--faults",
                   Path("faults.txt"), "-F", "5308:status=7", "--identity", "4000"},
                  &pid);
  ASSERT_GT(pid, 0);
  ASSERT_GE(fd, 0);
  CTestHost host = CTestHost::ForDescriptor(fd);
  EXPECT_EQ(host.Ask({'p'}), (TBytes{3, '5', '.', '1'}));
  // 4000 is 0x0FA0, sent low byte first as A0 0F. The status fault in the next answer changes the
  // leading byte and leaves the number intact.
  EXPECT_EQ(host.Ask({'S', 7}), (TBytes{0, 4000 & 0xFF, 4000 >> 8}));
  EXPECT_EQ(host.Ask({'S', 7}), (TBytes{9, 4000 & 0xFF, 4000 >> 8}));
  EXPECT_EQ(host.Ask({'S', 8}), (TBytes{7, 4300 & 0xFF, 4300 >> 8}));

  // SIGUSR1: the dump holds the fixture's memory.
  kill(pid, SIGUSR1);
  ASSERT_TRUE(FileWait(Path("dump.txt")));
  CSimMemory expected, dumped;
  std::string error;
  ASSERT_EQ(expected.FixtureParse(g_Fixture, &error), CSimMemory::eParseDone) << error;
  ASSERT_EQ(dumped.FixtureParse(FileText(Path("dump.txt")), &error), CSimMemory::eParseDone) << error;
  EXPECT_EQ(dumped.FixtureFormat(), expected.FixtureFormat());

  // A record written over the line is in the dump written at exit.
  EXPECT_EQ(host.Ask({'T', 'R', 'a', 'r', 'a', 'r', 'a', 0}), TBytes{0});
  // Selecting area 10 also starts a fresh context, so the write below appends its machine "R",
  // number 1, at position 0.
  EXPECT_EQ(host.Ask({'U', 10}), (TBytes{0, 0, 0}));
  EXPECT_EQ(host.Ask({'b', 0, 0, 1, 0, 0, 0, 0, 0, 'R', 0}), TBytes{0});
  close(fd);
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitCode(pid), 0);
  ASSERT_EQ(dumped.FixtureParse(FileText(Path("dump.txt")), &error), CSimMemory::eParseDone) << error;
  ASSERT_EQ(dumped.AreaGet(10)->machines.size(), 1u);
  EXPECT_EQ(dumped.AreaGet(10)->machines[0].name, "R");
  EXPECT_FALSE(Exists(Path("com5")));

  std::string log = FileText(Path("sim.log"));
  // Request 00 70 B5: length byte 0 for one payload byte, 'p', and the checksum C5 ^ 70 = B5. In
  // the reply 8B acknowledges, 03 stands for four bytes, and EC is the checksum over 03 35 2E 31.
  EXPECT_NE(log.find("#1 handshake host 4800 device 4800 | 74 00 70 B5 | 8B 03 03 35 2E 31 EC | version"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("faults: 5307@2:status=9"), std::string::npos) << log;
}

// A hold without a time ends when the release file appears (the file is taken away), as SIGUSR2 would
// end it: the held reply goes then, and the next command is answered at once.
TEST_F(CollectorSimProgram, TheReleaseFileEndsAHold) {
  pid_t pid = -1;
  const int fd = Served({"-F", "5307@1:holdreply", "--release-file", Path("release")}, &pid);
  ASSERT_GT(pid, 0);
  ASSERT_GE(fd, 0);
  CTestHost host = CTestHost::ForDescriptor(fd);
  std::vector<uint8_t> held;
  int exchanged = -1;
  // The exchange waits for the held reply, so it runs on its own thread. This one watches the log
  // meanwhile and creates the release file once the hold has begun, since the device ignores a
  // release while nothing is held.
  std::thread asking([&] { exchanged = host.Exchange({'S', 7}, &held, ePairHandshake, 5000); });
  bool holding = false;
  for (int i = 0; i < 500 && !holding; ++i) {
    holding = FileText(Path("sim.log")).find("holding until released") != std::string::npos;
    if (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(holding);
  FileWrite(Path("release"), "");
  asking.join();
  EXPECT_EQ(exchanged, CTestHost::eOk);
  EXPECT_EQ(held, (TBytes{0, 100, 0}));
  EXPECT_FALSE(Exists(Path("release")));
  EXPECT_EQ(host.Ask({'p'}), (TBytes{3, '5', '.', '0'}));
  close(fd);
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitCode(pid), 0);
  EXPECT_NE(FileText(Path("sim.log")).find("held reply sent"), std::string::npos);
}

TEST_F(CollectorSimProgram, BadCommandLinesEndWithStatus2) {
  FileWrite(Path("fixture.txt"), "machine 1 \"M\"\nbytes 41\n");
  // Two of the numbers lie just outside their range: 70000 does not fit into 16 bits, and 254 is
  // one more than the largest first part, 253.
  const std::vector<std::vector<std::string>> cases = {
      {"-p", "no-such-model"},
      {"-F", "X:explode"},
      {"-f", Path("fixture.txt")},
      {"-f", Path("missing.txt")},
      {"--faults", Path("missing.txt")},
      {"--identity", "70000"},
      {"--first-part", "254"},
      {"--access-word", "short"},
      {"--bogus"},
      {"extra"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> all = args;
    // Asking for the slave file in each case makes its absence a sign that the program stopped
    // before it offered a line.
    all.push_back("-s");
    all.push_back(Path("slave.txt"));
    EXPECT_EQ(ExitCode(ProgramStart(all, true)), 2) << args[0];
    EXPECT_FALSE(Exists(Path("slave.txt"))) << args[0];
  }
}

}  // namespace
