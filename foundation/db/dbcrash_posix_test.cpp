// A child process opens a database, changes four records spread over it and saves it (its close),
// again and again, and is killed at a random moment; the next open then finds the content of the last save
// the child reported, or of the one it was in, byte for byte. The contents are assembled by hand from the
// file format (db_testutil.h), not by the engine. Every fourth save grows a record (the bytes behind it move:
// written in place behind its middle, as a whole copy in front of it), the others keep its size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_crash.db";
// Large records, so that a kill finds the child in the middle of writing them often.
constexpr int32_t kRecords = 40;  // about 1.3 MB: saved in place
constexpr int32_t kDataSize = 32768;
constexpr int32_t kStride = 10;  // save g changes the records j * kStride + g % kStride
constexpr int32_t kRounds = 100;

std::string Prop() {
  return std::string(g_DatabaseHeaderText) + "\x01\x01" + std::string(1, '\0');
}

// The data of record i after save g (0: as created): its length grows by 8 bytes at every fourth save.
std::string Data(int32_t i, int32_t g) {
  const int32_t length = kDataSize + (g > 0 && g % 4 == 0 ? 8 : 0);
  std::string s(static_cast<size_t>(length), ' ');
  for (int32_t k = 0; k < length; ++k)
    s[static_cast<size_t>(k)] = static_cast<char>('a' + (i * 31 + g * 7 + k) % 26);
  const std::string stamp = "g=" + std::to_string(g) + ";";
  s.replace(0, stamp.size(), stamp);
  return s;
}

// The save that changes record i last before or at save g (0: none).
int32_t LastSaveOf(int32_t i, int32_t g) {
  if (g < 1) return 0;
  const int32_t last = g - ((g - i) % kStride + kStride) % kStride;
  return last >= 1 ? last : 0;
}

// The file after save g: the two property records, then record i (id 2 + i in chain 1) for each i.
Bytes Expected(int32_t g) {
  Bytes b = Join({Record(0, 1, 0, 0, Prop()), Record(0, 2, 1, 0, Prop())});
  for (int32_t i = 0; i < kRecords; ++i) {
    const Bytes r = Record(1, 100 + i, 2 + i, 1, Data(i, LastSaveOf(i, g)));
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

// The child: saves 1, 2, 3 ... each reported on the pipe once the close returned done.
[[noreturn]] void SaveLoop(int out) {
  CIndexedDb db(kName);
  for (int32_t g = 1;; ++g) {
    if (db.DatabaseOpen() != 1) _exit(2);
    for (int32_t i = g % kStride; i < kRecords; i += kStride) {
      RecordSet(db, 1, 100 + i, 2 + i, 1, Data(i, g));
      if (db.RecordUpdate(2 + i) < 1) _exit(3);
    }
    if (db.DatabaseClose() != 1) _exit(4);
    if (write(out, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) _exit(5);
  }
}

class DbCrash : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;
};

TEST_F(DbCrash, KilledSaveLoopLeavesTheLastOrTheNextSave) {
  std::mt19937 random(20261224);
  int32_t journals = 0;  // rounds that ended with a journal beside the file: killed in the middle
  for (int32_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    FileGone(kName);
    remove((kName + g_JournalSuffix).c_str());
    FileWrite(kName, Expected(0));
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipes[0]);
      SaveLoop(pipes[1]);
    }
    close(pipes[1]);
    int32_t last = 0, g = 0;
    // The first save reported, then a moment of a few saves' length.
    ASSERT_EQ(read(pipes[0], &g, sizeof g), static_cast<ssize_t>(sizeof g));
    last = g;
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself: " << WEXITSTATUS(status);
    while (read(pipes[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) last = g;
    close(pipes[0]);
    if (FileThere(kName + g_JournalSuffix)) ++journals;
    // The open rolls back a journal it finds before it reads anything.
    {
      CFile file;
      ASSERT_EQ(file.FileOpen(kName.c_str(), eFileModeRead), eFileOpened);
      EXPECT_EQ(file.FileClose(), 1);
    }
    EXPECT_FALSE(FileThere(kName + g_JournalSuffix));
    const Bytes now = FileRead(kName);
    EXPECT_TRUE(now == Expected(last) || now == Expected(last + 1))
        << "after save " << last << " the file is neither that save's content nor the next one's";
  }
  std::printf("%d of %d rounds were killed with a journal beside the file\n", journals, kRounds);
}

}  // namespace
