// The save of a memory image in place through its rollback journal: only the changed ranges are written,
// the whole-file copy beside stays where a change moves most of the file, and every step of the save
// may fail, or the process stop there, with the old or the new content found by the next open, byte for
// byte. The expected contents are made by applying the same edits to a plain string.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/base/file.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::Exists;

constexpr int32_t kMemory = eFileModeUpdate | eFileModeMemory;
constexpr int32_t kLength = 200000;
const char kName[] = "journal.db";

std::string Journal() {
  return std::string(kName) + g_JournalSuffix;
}

std::string OldContent() {
  std::string s(kLength, '\0');
  for (int32_t i = 0; i < kLength; ++i)
    s[static_cast<size_t>(i)] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

// One change of the image, made on the file and on the string that holds what it should become.
struct structEdit {
  const char* name;
  std::function<bool(CFile&)> file;
  std::function<void(std::string&)> text;
};

bool Write(CFile& f, int32_t at, const std::string& bytes) {
  return f.PositionSet(at) == at && f.DataWrite(static_cast<int32_t>(bytes.size()), bytes.data(), 0) ==
                                        static_cast<int32_t>(bytes.size());
}

// Three same-size writes far apart, and a fourth beside the first.
structEdit SameSize() {
  return {"same-size writes",
          [](CFile& f) {
            return Write(f, 10, "FIRST") && Write(f, 99000, "MIDDLE") && Write(f, kLength - 4, "LAST") &&
                   Write(f, 40, "NEAR");
          },
          [](std::string& s) {
            s.replace(10, 5, "FIRST");
            s.replace(99000, 6, "MIDDLE");
            s.replace(kLength - 4, 4, "LAST");
            s.replace(40, 4, "NEAR");
          }};
}

struct structCase {
  const char* name;
  int32_t blockSize;  // ImageBlocksAllow (0: the image stays one piece)
  std::vector<structEdit> edits;
  bool inPlace;  // the save is written in place (else as a whole copy beside)
};

std::vector<structCase> Cases() {
  const structEdit append = {"an append", [](CFile& f) { return Write(f, kLength, std::string(300, 'A')); },
                             [](std::string& s) { s += std::string(300, 'A'); }};
  const structEdit cut = {"a cut", [](CFile& f) { return f.FileLengthSet(kLength - 1000) == kLength - 1000; },
                          [](std::string& s) { s.resize(kLength - 1000); }};
  const structEdit insertLate = {
      "an insertion near the end",
      [](CFile& f) { return f.BytesInsert(kLength - 500, 20, "twenty inserted byte") == eBytesMemory; },
      [](std::string& s) { s.insert(kLength - 500, "twenty inserted byte"); }};
  const structEdit removeLate = {"a removal near the end",
                                 [](CFile& f) { return f.BytesRemove(kLength - 800, 30) == eBytesMemory; },
                                 [](std::string& s) { s.erase(kLength - 800, 30); }};
  const structEdit insertEarly = {"an insertion near the start",
                                  [](CFile& f) { return f.BytesInsert(100, 3, "abc") == eBytesMemory; },
                                  [](std::string& s) { s.insert(100, "abc"); }};
  return {
      {"same-size writes", 0, {SameSize()}, true},
      {"same-size writes, in blocks", 4096, {SameSize(), insertLate}, true},
      {"writes and an append", 0, {SameSize(), append}, true},
      {"writes and a cut", 0, {SameSize(), cut}, true},
      {"a removal, in blocks", 4096, {SameSize(), removeLate}, true},
      {"an insertion near the start", 0, {insertEarly, SameSize()}, false},
      {"an insertion near the start, in blocks", 4096, {insertEarly}, false},
  };
}

std::string Expected(const structCase& c) {
  std::string s = OldContent();
  for (const structEdit& e : c.edits) e.text(s);
  return s;
}

// Opens the old file in memory and makes the case's edits.
bool Prepare(CFile& file, const structCase& c) {
  BytesPut(kName, OldContent());
  if (file.FileOpen(kName, kMemory) != eFileOpened) return false;
  file.ImageBlocksAllow(c.blockSize);
  for (const structEdit& e : c.edits) {
    if (!e.file(file)) return false;
  }
  return true;
}

// What the next open finds, read through the file layer (which rolls back a journal it finds).
std::string Reopened() {
  CFile file;
  if (file.FileOpen(kName, eFileModeRead | eFileModeMemory) != eFileOpened) return "(does not open)";
  const CBuffer* image = file.MemoryImageRead();
  std::string s(reinterpret_cast<const char*>(image->data), static_cast<size_t>(image->used));
  (void)file.FileClose();
  return s;
}

class FileJournal : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;
};

// A small change is written in place: no copy beside, no rename, the journal gone afterwards; a change
// that moves most of the file is written as a copy that replaces it.
TEST_F(FileJournal, SmallChangesAreWrittenInPlace) {
  for (const structCase& c : Cases()) {
    for (const bool close : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (close ? ", close" : ", flush"));
      CFile file;
      ASSERT_TRUE(Prepare(file, c));
      std::string trace;
      {
        CFileOSFault fault;
        EXPECT_EQ(close ? file.FileClose() : file.MemoryImageFlush(), 1);
        trace = fault.Trace();
      }
      EXPECT_EQ(trace.find("replace") == std::string::npos, c.inPlace) << trace;
      EXPECT_FALSE(Exists(Journal()));
      EXPECT_FALSE(Exists(std::string(kName) + "~"));
      EXPECT_TRUE(BytesGet(kName) == Expected(c));
      if (!close) {
        // Open still, with nothing left to write; a further change is saved on top of the first.
        EXPECT_EQ(file.ModifiedIs(), 0);
        ASSERT_TRUE(Write(file, 5000, "AGAIN"));
        EXPECT_EQ(file.FileClose(), 1);
        std::string again = Expected(c);
        again.replace(5000, 5, "AGAIN");
        EXPECT_TRUE(BytesGet(kName) == again);
      }
    }
  }
}

// A hand-out of the image for any edit makes the next save write it whole; a small file is always
// written whole.
TEST_F(FileJournal, ImageHandedOutOrSmallFileIsWrittenWhole) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "small file" : "image handed out");
    BytesPut(kName, small ? std::string(1000, 'x') : OldContent());
    CFile file;
    ASSERT_EQ(file.FileOpen(kName, kMemory), eFileOpened);
    if (small) {
      ASSERT_TRUE(Write(file, 10, "Y"));
    } else {
      CBuffer* image = file.MemoryImageGet();
      image->data[10] = 'Y';
      file.ChangeCountAdd(1);
    }
    std::string trace;
    {
      CFileOSFault fault;
      EXPECT_EQ(file.FileClose(), 1);
      trace = fault.Trace();
    }
    EXPECT_NE(trace.find("replace"), std::string::npos) << trace;
    EXPECT_EQ(BytesGet(kName)[10], 'Y');
  }
}

// Every call of every kind an in-place save makes fails in turn, once (the save reports it, and saves
// again once nothing fails) or as the process's stop there (nothing after it reaches the disk): the
// next open finds the old content or the new one, byte for byte, and a save reported done left the new.
TEST_F(FileJournal, EveryFailingStepLeavesTheOldOrTheNewFile) {
  const CFileOSFault::enumFault kinds[] = {
      CFileOSFault::eFaultWrite, CFileOSFault::eFaultSeek,           CFileOSFault::eFaultRead,
      CFileOSFault::eFaultFlush, CFileOSFault::eFaultTruncate,       CFileOSFault::eFaultOpen,
      CFileOSFault::eFaultAlloc, CFileOSFault::eFaultDirectoryFlush, CFileOSFault::eFaultRemove};
  const std::string old = OldContent();
  for (const structCase& c : Cases()) {
    const std::string fresh = Expected(c);
    for (const bool crash : {false, true}) {
      for (const CFileOSFault::enumFault kind : kinds) {
        for (int32_t k = 1;; ++k) {
          SCOPED_TRACE(std::string(c.name) + (crash ? ", stop at " : ", fail ") +
                       CFileOSFault::KindName(kind) + " " + std::to_string(k));
          int32_t r = 0;
          bool hit = false;
          {
            CFileOSFault fault;
            CFile file;
            ASSERT_TRUE(Prepare(file, c));
            if (crash) {
              fault.ArmCrash(kind, k);
            } else {
              fault.Arm(kind, k);
            }
            r = file.FileClose();
            hit = fault.FiredIs() == 1;
          }  // (the file is let go before the seam: a stopped process writes nothing more)
          if (!hit) break;
          const std::string now = Reopened();
          EXPECT_TRUE(now == old || now == fresh) << "the file is neither the old nor the new one";
          if (r == 1) {
            EXPECT_TRUE(now == fresh) << "a save reported done did not leave the new file";
          }
          // (a journal that cannot be removed gets its header cleared: a save done all the same)
          if (!crash && r == 1 && kind != CFileOSFault::eFaultRemove)
            ADD_FAILURE() << "a failure reported as success";
          EXPECT_FALSE(Exists(Journal())) << "the open left the journal";
        }
      }
    }
  }
}

// A flush that fails keeps the changes open: the next flush, with nothing failing, writes them, also
// when the failure left a journal behind that had to be rolled back first.
TEST_F(FileJournal, FailedFlushIsWrittenByTheNext) {
  const structCase c = Cases()[0];
  const std::string fresh = Expected(c);
  for (const CFileOSFault::enumFault kind :
       {CFileOSFault::eFaultWrite, CFileOSFault::eFaultFlush, CFileOSFault::eFaultTruncate,
        CFileOSFault::eFaultRemove, CFileOSFault::eFaultDirectoryFlush}) {
    for (int32_t k = 1; k < 12; ++k) {
      SCOPED_TRACE(std::string(CFileOSFault::KindName(kind)) + " " + std::to_string(k));
      CFile file;
      ASSERT_TRUE(Prepare(file, c));
      int32_t r = 0;
      bool hit = false;
      {
        CFileOSFault fault;
        fault.Arm(kind, k);
        r = file.MemoryImageFlush();
        hit = fault.FiredIs() == 1;
      }
      if (!hit) break;
      if (kind != CFileOSFault::eFaultRemove) {
        EXPECT_LT(r, 1);
      }
      ASSERT_EQ(file.OpenIs(), 1);
      EXPECT_GE(file.MemoryImageFlush(), eWriteBackNotDurable);
      EXPECT_EQ(file.FileClose(), 1);
      EXPECT_TRUE(Reopened() == fresh);
      EXPECT_FALSE(Exists(Journal()));
    }
  }
}

// A journal the save could not finish is dropped by the open when it is incomplete (the file was not
// touched yet) and rolled back when it is whole, whatever the file holds then.
TEST_F(FileJournal, OpenDropsAnIncompleteJournalAndRollsBackAWholeOne) {
  const structCase c = Cases()[2];  // writes and an append
  const std::string old = OldContent(), fresh = Expected(c);
  // The journal of the save as it lies on the disk before the file is touched: the save stopped at its
  // first write into the file (after the journal's directory flush).
  {
    CFileOSFault fault;
    {
      CFile file;
      ASSERT_TRUE(Prepare(file, c));
      fault.Arm(CFileOSFault::eFaultDirectoryFlush, 0);
      // count the writes of the journal: the file's come after its directory flush
      fault.ArmCrash(CFileOSFault::eFaultDirectoryFlush, 1);
      (void)file.FileClose();
    }
  }
  ASSERT_TRUE(Exists(Journal()));
  const std::string journal = BytesGet(Journal());
  struct {
    const char* name;
    std::string journal;
    std::string file;  // beside it
    std::string found;
  } cases[] = {
      {"whole journal, file untouched", journal, old, old},
      {"whole journal, file half written", journal, fresh.substr(0, 150000) + old.substr(150000), old},
      {"whole journal, file all written", journal, fresh, old},
      {"journal cut short", journal.substr(0, journal.size() - 3), old, old},
      {"journal with a byte changed", journal.substr(0, 30) + "#" + journal.substr(31), old, old},
      {"journal header cleared", std::string(20, '\0') + journal.substr(20), old, old},
      {"empty journal", "", fresh, fresh},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    BytesPut(kName, k.file);
    BytesPut(Journal(), k.journal);
    EXPECT_TRUE(Reopened() == k.found);
    EXPECT_FALSE(Exists(Journal()));
  }
}

}  // namespace
