/*
 * Checks the file layer by doing the same work on a file edited as a stream and on one held as an
 * image in memory, comparing answers, positions and the bytes left on disk. Test tables pair a
 * script or an operation with the results it must give, and a fixture gives each test a fresh
 * folder. Starting bytes are put down and results read back by helpers outside the class under
 * test, and larger edits are repeated on a std::string as the reference. The fault tests first run
 * an operation unharmed to count its system calls by kind, then repeat it with one counted call
 * failing each time. Edits of an image stay off the disk until a flush, a close or a new open
 * writes them back, which decides where the bytes are compared.
 */
#include "foundation/base/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::Exists;
using kdtest::Local;
using Log = std::vector<std::string>;

// The two modes differ in one bit, 8, so a script that passes in one and fails in the other points
// at the storage and not at the access rights.
constexpr int32_t kStream = eFileModeReadWrite;                    // 6
constexpr int32_t kMemory = eFileModeReadWrite | eFileModeMemory;  // 14

// Gives text such as "set=3", so that a failed comparison of two logs names the step that went
// wrong.
std::string Entry(const char* label, int32_t value) {
  return std::string(label) + "=" + std::to_string(value);
}

// Bytes results differ by design (1 stream, 2 memory); tables compare them as success or failure.
int32_t Done(int32_t r) {
  // Zero and negative results pass through unchanged, so a refusal (0) still differs from an
  // error: 2 becomes 1, 0 stays 0, -1 stays -1.
  return r > 0 ? 1 : r;
}

// Every test works in a fresh working directory, in a folder below it named as the program names paths
// (with a backslash).
class FileTest : public ::testing::Test {
 protected:
  // Built with the fixture, so it stands before SetUp makes the folder below it, and torn down
  // after the test body, when the files local to a test have already been closed.
  kdtest::CWorkDirTemp m_workDir;
  const std::string m_dir = "files";

  // The tests' own filesystem calls go through Local, while the functions under test are handed
  // the name with its backslash as it is.
  void SetUp() override { std::filesystem::create_directories(Local(m_dir)); }
  std::string Name(const std::string& n) const { return m_dir + "\\" + n; }
};

// --- Opening ---

TEST_F(FileTest, OpenModes) {
  // Modes are sums of bits: 2, 7 and 15 need a file that is there, while 4, 6 and 14 create a
  // missing one. The refused modes are tried with the file present, so that the refusal can come
  // from the mode alone. A newly created file opened in memory answers eFileOpenedEmpty where the
  // stream modes answer eFileOpened.
  struct {
    int32_t mode;
    bool exists;
    int32_t result;
  } cases[] = {
      {3, true, eFileOpenModeBad}, {5, true, eFileOpenModeBad},     {16, true, eFileOpenModeBad},
      {0, true, eFileOpenModeBad}, {1 | 8, true, eFileOpenModeBad}, {2, true, eFileOpened},
      {4, true, eFileOpened},      {6, true, eFileOpened},          {7, true, eFileOpened},
      {14, true, eFileOpened},     {15, true, eFileOpened},         {10, true, eFileOpened},
      {2, false, eFileOpenFailed}, {7, false, eFileOpenFailed},     {15, false, eFileOpenFailed},
      {6, false, eFileOpened},     {4, false, eFileOpened},         {14, false, eFileOpenedEmpty},
  };
  for (const auto& c : cases) {
    std::string name = Name("m.db");
    // The rows share one name, so the file a previous row left would otherwise spoil a row that
    // needs it missing.
    std::filesystem::remove(Local(name));
    if (c.exists) BytesPut(name, "abc");
    // Lives for one row, so the file is closed again before the next row removes it.
    CFile file;
    EXPECT_EQ(file.FileOpen(name.c_str(), c.mode), c.result) << "mode " << c.mode << " exists " << c.exists;
    EXPECT_EQ(file.OpenIs(), c.result > 0 ? 1 : 0) << "mode " << c.mode;
    EXPECT_EQ(file.MemoryImageIs(), c.result > 0 && (c.mode & 8) ? 1 : 0) << "mode " << c.mode;
    // An open that the system turned down must leave its reason behind; a bad mode is not asked
    // for one.
    if (c.result == eFileOpenFailed) {
      EXPECT_NE(file.OpenResultGet(), 0);
    }
    if (c.result > 0 && !c.exists) {
      EXPECT_TRUE(Exists(name)) << "created, mode " << c.mode;
    }
    if (c.result > 0) {
      // Mode 4 empties a file that was there, so its length is 0; the other opened rows keep the 3
      // bytes of "abc".
      EXPECT_EQ(file.FileLength(), (c.exists && c.mode != 4) ? 3 : 0) << "mode " << c.mode;
    }
  }
}

// One object goes through the whole test, because the name it stores from one open to the next is
// what a blank name falls back on.
TEST_F(FileTest, OpenBlankNamesAndReopen) {
  CFile file;
  EXPECT_EQ(file.StreamOpen(nullptr, 6), eFileOpenNameBlank);
  EXPECT_EQ(file.StreamOpen("   ", 6), eFileOpenNameBlank);
  EXPECT_EQ(file.FileOpen(nullptr, 6), eFileOpenNameBlank);  // nothing stored yet
  std::string a = Name("a.txt"), b = Name("b.txt");
  BytesPut(a, "aaa");
  BytesPut(b, "bbbbb");
  // A count of -1 takes the length from the terminator, and the answer is the number of characters
  // stored.
  EXPECT_EQ(file.FileNameSet(a.c_str(), -1), static_cast<int32_t>(a.size()));
  EXPECT_EQ(file.FileOpen("  ", 2), eFileOpened);  // a blank name opens the stored one
  EXPECT_EQ(file.FileLength(), 3);
  EXPECT_EQ(file.FileOpen(b.c_str(), 14), eFileOpened);  // an open file is closed first
  EXPECT_STREQ(file.FileNameGet(), b.c_str());
  EXPECT_EQ(file.FileLength(), 5);
  // The argument comes from the object itself: an open that cleared the stored name before taking
  // over the new one would end with no name at all.
  EXPECT_EQ(file.FileOpen(file.FileNameGet(), 2), eFileOpened);  // its own stored name
  EXPECT_EQ(file.FileLength(), 5);
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_EQ(file.FileClose(), 0);  // not open
  // A closed file answers -1 and not 0, which keeps it apart from an open file without content.
  EXPECT_EQ(file.FileLength(), -1);
  EXPECT_EQ(file.PositionSet(0), -1);
}

// The growth step is a tenth of the length at open, in whole numbers, and the image is allocated
// with that much room to spare: 25 bytes give a step of 2 and a capacity of 27. An empty file
// therefore has a step of 0, and its image must still be able to grow.
TEST_F(FileTest, MemoryImageGrowthStep) {
  std::string name = Name("g.db");
  BytesPut(name, std::string(25, 'x'));
  CFile file;
  ASSERT_EQ(file.FileOpen(name.c_str(), 14), eFileOpened);
  EXPECT_EQ(file.GrowthStepGet(), 2);  // 25 / 10
  EXPECT_EQ(file.MemoryImageGet()->capacity, 27);
  EXPECT_EQ(file.MemoryImageGet()->used, 25);
  EXPECT_GT(file.FileClose(), 0);

  BytesPut(name, "");
  CFile empty;
  ASSERT_EQ(empty.FileOpen(name.c_str(), 14), eFileOpenedEmpty);
  EXPECT_EQ(empty.GrowthStepGet(), 0);
  EXPECT_EQ(empty.DataWrite(3, "abc", 0), 3);
  EXPECT_EQ(empty.MemoryImageGet()->capacity, 3);  // grown by exactly what the write needs
  EXPECT_EQ(empty.FileClose(), 1);
  EXPECT_EQ(BytesGet(name), "abc");
}

TEST_F(FileTest, FileNameSet) {
  CFile file;
  // These stand on the two sides of the limit: 1023 characters and a terminator make 1024, and one
  // character more is too long.
  std::string n1023(1023, 'n'), n1024(1024, 'n');
  EXPECT_EQ(file.FileNameSet(n1023.c_str(), -1), 1023);
  EXPECT_EQ(file.FileNameGet(), n1023);
  // A name that is too long is refused whole, not cut, and the name stored just before is gone as
  // well. A caller that ignores the 0 is left with an empty name.
  EXPECT_EQ(file.FileNameSet(n1024.c_str(), -1), 0);
  EXPECT_STREQ(file.FileNameGet(), "");
  // A count of 0, an empty text and a null pointer all answer -1, whereas a text of blanks answers
  // 0.
  EXPECT_EQ(file.FileNameSet("abc.db", 0), -1);
  EXPECT_EQ(file.FileNameSet("", -1), -1);
  EXPECT_EQ(file.FileNameSet(nullptr, -1), -1);
  EXPECT_EQ(file.FileNameSet("   ", -1), 0);
  EXPECT_EQ(file.FileNameSet("abcdef", 3), 3);
  EXPECT_STREQ(file.FileNameGet(), "abc");
  // A zero byte inside the given count ends the name: of the 5 bytes offered 2 are stored.
  EXPECT_EQ(file.FileNameSet("ab\0cd", 5), 2);
  EXPECT_STREQ(file.FileNameGet(), "ab");
}

// --- The same operations in both storage modes ---

struct structModeCase {
  const char* name;
  std::string content;
  // Gets the file just opened and standing at its start. It must leave the file open, because the
  // caller tests the close and then the bytes written.
  std::function<void(CFile&, Log&)> script;
  Log log;               // what the script records, the same in both modes
  std::string expected;  // the file after closing
};

// The size must not go above 64, the length of the local buffer; a smaller one tests a cut line.
// The code starts at -1, so a read that never sets it shows in the log. The result counts the line
// end too, so the text alone would not tell "ab" with two end bytes from "ab" with one.
void LineLog(CFile& f, Log& log, int32_t size = 64) {
  char buffer[64];
  int32_t code = -1;
  int32_t r = f.LineRead(buffer, size, &code);
  log.push_back(Entry("line", r) + Entry(" code", code) + " " + buffer);
}

// Each script runs once per storage mode against the same expected log and final bytes. A result
// that differs by mode must go through Done or stay out of this table; such differences are tested
// in StorageModeDifferences.
const structModeCase kModeCases[] = {
    {"overwrite and append",
     "0123456789",
     [](CFile& f, Log& log) {
       log.push_back(Entry("set", f.PositionSet(3)));
       log.push_back(Entry("write", f.DataWrite(3, "abc", 0)));
       log.push_back(Entry("at", f.PositionGet()));
       log.push_back(Entry("end", f.PositionEndSet(0)));
       // With -1 the length comes from the terminator, so 2 bytes go behind the 10 that are there
       // and the length becomes 12.
       log.push_back(Entry("write", f.DataWrite(-1, "XY", 1)));
       log.push_back(Entry("length", f.FileLength()));
     },
     {"set=3", "write=3", "at=6", "end=10", "write=2", "length=12"},
     "012abc6789XY"},
    {"read",
     "hello world",
     [](CFile& f, Log& log) {
       // Filled with zeros so that the 5 bytes read can be logged as text without relying on the
       // read to add a terminator.
       char b[16] = {};
       log.push_back(Entry("set", f.PositionSet(6)));
       log.push_back(Entry("read", f.DataRead(b, 16, 5)) + " " + b);
       log.push_back(Entry("read at end", f.DataRead(b, 16, 5)));
       log.push_back(Entry("set", f.PositionSet(0)));
       log.push_back(Entry("n > size", f.DataRead(b, 4, 5)));
       // A size of 0 is also smaller than the 1 byte asked for, yet the answer is -2 and not -3:
       // the empty buffer is reported first.
       log.push_back(Entry("size 0", f.DataRead(b, 0, 1)));
       log.push_back(Entry("n 0", f.DataRead(b, 4, 0)));
       log.push_back(Entry("write nothing", f.DataWrite(0, "", 0)));
     },
     {"set=6", "read=5 world", "read at end=0", "set=0", "n > size=-3", "size 0=-2", "n 0=-1",
      "write nothing=0"},
     "hello world"},
    {"insert",
     "abcdef",
     [](CFile& f, Log& log) {
       // Trace: "abcdef" becomes "XYabcdef", then "XYabcdefZZ", then "XYa123bcdefZZ". After an
       // insertion the position stands behind the new bytes, at 0 + 2 = 2 and later at 3 + 3 = 6.
       log.push_back(Entry("start", Done(f.BytesInsert(0, 2, "XY"))));
       log.push_back(Entry("at", f.PositionGet()));
       // The offset 8 equals the length, which is still valid and appends.
       log.push_back(Entry("end", Done(f.BytesInsert(8, 2, "ZZ"))));
       log.push_back(Entry("middle", Done(f.BytesInsert(3, 3, "123"))));
       log.push_back(Entry("at", f.PositionGet()));
       // The file now has 13 bytes, so 13 would append and 14 is the first offset refused. The
       // refusals below leave the length at 13.
       log.push_back(Entry("past the end", Done(f.BytesInsert(14, 1, "!"))));
       log.push_back(Entry("negative", Done(f.BytesInsert(-1, 1, "!"))));
       log.push_back(Entry("none", Done(f.BytesInsert(2, 0, "!"))));
       log.push_back(Entry("length", f.FileLength()));
     },
     {"start=1", "at=2", "end=1", "middle=1", "at=6", "past the end=0", "negative=0", "none=0", "length=13"},
     "XYa123bcdefZZ"},
    {"remove",
     "0123456789",
     [](CFile& f, Log& log) {
       // Trace: "0123456789" becomes "23456789", then "234789" once "56" is gone, then "2347"
       // without its tail.
       log.push_back(Entry("start", Done(f.BytesRemove(0, 2))));
       log.push_back(Entry("middle", Done(f.BytesRemove(3, 2))));
       log.push_back(Entry("tail", Done(f.BytesRemove(4, 2))));
       // From 2 on there are 2 bytes and 5 are asked for: the removal is refused as a whole, not
       // shortened to what is there.
       log.push_back(Entry("beyond", Done(f.BytesRemove(2, 5))));
       log.push_back(Entry("negative", Done(f.BytesRemove(-1, 1))));
       log.push_back(Entry("none", Done(f.BytesRemove(0, 0))));
       log.push_back(Entry("length", f.FileLength()));
     },
     {"start=1", "middle=1", "tail=1", "beyond=0", "negative=0", "none=0", "length=4"},
     "2347"},
    {"remove everything",
     "abc",
     [](CFile& f, Log& log) {
       // In memory FileLengthSet(0) is refused, but taking out the last byte has to work in both
       // modes and leave a file of length 0.
       log.push_back(Entry("all", Done(f.BytesRemove(0, 3))));
       log.push_back(Entry("length", f.FileLength()));
     },
     {"all=1", "length=0"},
     ""},
    {"block move",
     "abcdefghij",
     [](CFile& f, Log& log) {
       // The arguments are the count, the target and the source. Here the 4 bytes at 0 go to 2,
       // giving "ababcdghij"; the ranges overlap, so a plain copy from the front would spread "ab"
       // over the rest.
       log.push_back(Entry("up", Done(f.BlockMove(4, 2, 0, 1))));
       // The 3 bytes at 5, "dgh", go to the start and give "dghbcdghij". The calls below change
       // nothing more.
       log.push_back(Entry("down", Done(f.BlockMove(3, 0, 5, 0))));
       // The target range would end at 6 + 5 = 11 in a file of 10 bytes. A move of no bytes and a
       // move onto itself count as success, so a caller need not test for them.
       log.push_back(Entry("out of range", Done(f.BlockMove(5, 6, 0, 0))));
       log.push_back(Entry("negative", Done(f.BlockMove(2, -1, 0, 0))));
       log.push_back(Entry("nothing", Done(f.BlockMove(0, 3, 1, 0))));
       log.push_back(Entry("in place", Done(f.BlockMove(2, 4, 4, 0))));
     },
     {"up=1", "down=1", "out of range=0", "negative=0", "nothing=1", "in place=1"},
     "dghbcdghij"},
    {"length set",
     "abcdef",
     [](CFile& f, Log& log) {
       log.push_back(Entry("cut", f.FileLengthSet(3)));
       // The two bytes regained must read as zeros; the "de" cut off just before may not come
       // back.
       log.push_back(Entry("grow", f.FileLengthSet(5)));
       log.push_back(Entry("length", f.FileLength()));
     },
     {"cut=3", "grow=5", "length=5"},
     std::string("abc\0\0", 5)},
    {"line ends",
     "ab\r\ncd\ref\n\ngh",
     [](CFile& f, Log& log) {
       // Five lines and one read past them. The code numbers the line end: 0 for "\r\n", 1 for
       // "\n", 2 for "\r" and 3 for none. The last line "gh" thus gives 2 with code 3, and a
       // result of 0 with code 3 says that nothing was left.
       for (int i = 0; i < 6; ++i) LineLog(f, log);
     },
     {"line=4 code=0 ab", "line=3 code=2 cd", "line=3 code=1 ef", "line=1 code=1 ", "line=2 code=3 gh",
      "line=0 code=3 "},
     "ab\r\ncd\ref\n\ngh"},
    {"line ends with carriage returns",
     "x\r\r\n\r",
     [](CFile& f, Log& log) {
       // After a carriage return the next byte decides: the first "\r" is an end by itself since
       // "\r" follows, the second belongs with "\n". A byte looked at in vain must be there for
       // the next read.
       for (int i = 0; i < 4; ++i) LineLog(f, log);
     },
     {"line=2 code=2 x", "line=2 code=0 ", "line=1 code=2 ", "line=0 code=3 "},
     "x\r\r\n\r"},
    {"line cut and grown",
     "abcdefgh\nxy",
     [](CFile& f, Log& log) {
       // Room for 4 gives 3 characters and a terminator, but the result is still 9, the whole line
       // with its end, and the position has passed all of it, as the next read shows.
       LineLog(f, log, 4);
       CStr text(2);
       int32_t r = f.LineReadStr(text);
       // The string starts with room for 2 and needs 3 for "xy" and its terminator, so the read
       // has to enlarge it instead of cutting the line.
       log.push_back(Entry("str", r) + " " + text.text + Entry(" roomy", text.size >= 3));
       EXPECT_EQ(f.PositionSet(0), 0);
       // Measuring a line must not move the position: the same 9 bytes are read in full right
       // after it.
       log.push_back(Entry("length", f.LineLength()));
       log.push_back(Entry("at", f.PositionGet()));
       CStr big(4);
       r = f.LineReadStr(big);
       log.push_back(Entry("str", r) + " " + big.text);
     },
     {"line=9 code=1 abc", "str=2 xy roomy=1", "length=9", "at=0", "str=9 abcdefgh"},
     "abcdefgh\nxy"},
    {"line write",
     "",
     [](CFile& f, Log& log) {
       // A null line end stands for "\n", so 3 characters make 4 bytes; an empty one, as in the
       // last write, adds nothing.
       log.push_back(Entry("default end", f.LineWrite(-1, "one", nullptr)));
       log.push_back(Entry("counted", f.LineWrite(2, "twox", "\r\n")));
       // Without a text the line end goes out alone, whatever the count says: 5 is given and 1
       // byte is written.
       log.push_back(Entry("no text", f.LineWrite(5, nullptr, "\r")));
       CStr four("four", -1);
       log.push_back(Entry("str", f.StrLineWrite(four, "")));
       EXPECT_EQ(f.PositionSet(0), 0);
       log.push_back(Entry("skip", f.LinesSkip(2)));
       LineLog(f, log);
     },
     {"default end=4", "counted=4", "no text=1", "str=4", "skip=2", "line=1 code=2 "},
     "one\ntw\r\n\rfour"},
    {"lines skip",
     "a\nb\nc",
     [](CFile& f, Log& log) {
       log.push_back(Entry("skip", f.LinesSkip(2)));
       LineLog(f, log);
       EXPECT_EQ(f.PositionSet(0), 0);
       // The last line counts although no line end closes it, so asking for 10 gives 3.
       log.push_back(Entry("skip all", f.LinesSkip(10)));
     },
     {"skip=2", "line=1 code=3 c", "skip all=3"},
     "a\nb\nc"},
    {"text read",
     std::string("abc\0def\0gh", 10),
     [](CFile& f, Log& log) {
       char b[16];
       log.push_back(Entry("text", f.TextRead(b, 16)) + " " + b);
       // Room for 3 takes 3 bytes from the file, but the third makes way for the terminator: "de"
       // is kept and "f" is passed over. The next read therefore meets the zero byte at once and
       // answers 1 with an empty text.
       log.push_back(Entry("cut", f.TextRead(b, 3)) + " " + b);
       log.push_back(Entry("empty", f.TextRead(b, 16)) + " " + b);
       // Filled with a letter, so a text ended by the end of the file and left without a
       // terminator would show in the log.
       memset(b, 'z', sizeof(b));
       log.push_back(Entry("last", f.TextRead(b, 16)) + " " + b);
       log.push_back(Entry("size 0", f.TextRead(b, 0)));
     },
     {"text=4 abc", "cut=3 de", "empty=1 ", "last=2 gh", "size 0=-1"},
     std::string("abc\0def\0gh", 10)},
};

struct structSortCase {
  const char* name;
  std::string content;
  std::string expected;
  // Checked twice, against the units in the sort buffer and against the lines that can be skipped
  // in the sorted file.
  int32_t lines;
};

// Each line keeps its own end when it moves. A last line without one stays as it is if it sorts
// last, but gets one if it moves up: "b\nc\na" grows from 5 to 6 bytes. Lines alike in their first
// 127 characters count as equal and keep their order, which is why the long line ending in "b"
// stays before the one ending in "a". Bytes above 0x7f compare as unsigned.
const structSortCase kSortCases[] = {
    {"last line sorts last", "b\na\nc", "a\nb\nc", 3},
    {"last line takes a line end", "b\nc\na", "a\nb\nc\n", 3},
    {"already in order", "a\nb\nc\n", "a\nb\nc\n", 3},
    {"mixed line ends", "c\r\nb\na\r\n", "a\r\nb\nc\r\n", 3},
    {"lone carriage returns", "b\ra\r", "a\rb\r", 2},
    {"bytes above 0x7f sort after ASCII", "\xe9t\xe9\nete\n", "ete\n\xe9t\xe9\n", 2},
    {"empty lines first", "b\n\na\n", "\na\nb\n", 3},
    {"one line", "z", "z", 1},
    {"empty file", "", "", 0},
    {"only the first 127 characters count", std::string(127, 'k') + "b\n" + std::string(127, 'k') + "a\nj\n",
     "j\n" + std::string(127, 'k') + "b\n" + std::string(127, 'k') + "a\n", 3},
};

// Takes the fresh folder from the fixture and the open mode from the parameter, so each test below
// runs once per storage mode.
class StorageModeTest : public FileTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StorageModeTest, Operations) {
  for (const structModeCase& c : kModeCases) {
    std::string name = Name("case.db");
    BytesPut(name, c.content);
    CFile file;
    ASSERT_GT(file.FileOpen(name.c_str(), GetParam()), 0) << c.name;
    Log log;
    c.script(file, log);
    EXPECT_EQ(log, c.log) << c.name;
    // The close comes before the comparison because an image reaches the disk with it; reading
    // earlier would show the old bytes in memory mode.
    EXPECT_EQ(file.FileClose(), 1) << c.name;
    EXPECT_EQ(BytesGet(name), c.expected) << c.name;
    // A rewrite goes through a copy with "~" behind the name, and that copy must be gone
    // afterwards.
    EXPECT_FALSE(Exists(name + "~")) << c.name;
  }
}

TEST_P(StorageModeTest, LinesSort) {
  for (const structSortCase& c : kSortCases) {
    std::string name = Name("sort.txt");
    BytesPut(name, c.content);
    CFile file;
    ASSERT_GT(file.FileOpen(name.c_str(), GetParam()), 0) << c.name;
    CFile::CSortBuffer lines;
    EXPECT_EQ(file.LinesSort(lines), eSortDone) << c.name;
    EXPECT_EQ(lines.UnitCount(), c.lines) << c.name;
    EXPECT_EQ(lines.OffsetsAscending(), 1) << c.name;
    // the file stays open and usable
    EXPECT_EQ(file.FileLength(), static_cast<int32_t>(c.expected.size())) << c.name;
    EXPECT_EQ(file.PositionSet(0), 0) << c.name;
    // Asks for more lines than any case has, so the answer is the number of lines there are.
    EXPECT_EQ(file.LinesSkip(100), c.lines) << c.name;
    EXPECT_EQ(file.FileClose(), 1) << c.name;
    EXPECT_EQ(BytesGet(name), c.expected) << c.name;
  }
}

TEST_P(StorageModeTest, LargeBlockMovesInChunks) {
  // More than one 10 MiB work buffer: whole chunks and a remainder, in both directions.
  std::string content(10485760 + 100, '\0');
  // The pattern repeats after 251 bytes, which does not divide the 10 MiB of a chunk, so a chunk
  // put in the wrong place cannot match by chance.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  std::string name = Name("big.db");
  BytesPut(name, content);
  CFile file;
  ASSERT_GT(file.FileOpen(name.c_str(), GetParam()), 0);
  // In a stream the insertion pushes the tail up by 5 and the removal pulls it down by 7. Both
  // ranges overlap themselves, so the first has to move its last chunk first and the second its
  // first chunk first.
  EXPECT_EQ(Done(file.BytesInsert(10, 5, "VWXYZ")), 1);
  content.insert(10, "VWXYZ");
  EXPECT_EQ(Done(file.BytesRemove(3, 7)), 1);
  content.erase(3, 7);
  EXPECT_EQ(file.FileClose(), 1);
  // Compared inside EXPECT_TRUE, which keeps 10 MiB of bytes out of a failure message.
  EXPECT_TRUE(BytesGet(name) == content);
}

TEST_P(StorageModeTest, EditsNearBothEndsKeepTheBytes) {
  // Insertions and removals near the start and near the end in turn (held in memory the shorter side
  // of the image moves), the file written back against the same edits on a string.
  std::string content(65536, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  std::string name = Name("edits.db");
  BytesPut(name, content);
  CFile file;
  ASSERT_GT(file.FileOpen(name.c_str(), GetParam()), 0);
  for (int32_t k = 0; k < 200; ++k) {
    const int32_t length = static_cast<int32_t>(content.size());
    // Four steps make a round: insert and remove near the start, then insert and remove near the
    // end. For k = 2 the length is 65535, so the offset is 65535 - 1000 + 106 = 64641.
    const int32_t at = k % 4 < 2 ? (k * 37) % 1000 : length - 1000 + (k * 53) % 1000;
    if (k % 2 == 0) {
      const std::string bytes = std::to_string(k) + "#";
      ASSERT_GT(Done(file.BytesInsert(at, static_cast<int32_t>(bytes.size()), bytes.c_str())), 0) << k;
      content.insert(static_cast<size_t>(at), bytes);
    } else {
      // The 3 bytes must lie inside the file, or the removal is refused. With the k used here the
      // offset near the end never falls on the last two bytes; a loop going on to k = 283 would
      // give 999 and so the very last byte.
      ASSERT_GT(Done(file.BytesRemove(at, 3)), 0) << k;
      content.erase(static_cast<size_t>(at), 3);
    }
  }
  EXPECT_EQ(file.FileLength(), static_cast<int32_t>(content.size()));
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_TRUE(BytesGet(name) == content);
}

TEST_P(StorageModeTest, PositionKeep) {
  std::string name = Name("keep.db");
  BytesPut(name, "0123456789");
  CFile file;
  ASSERT_GT(file.FileOpen(name.c_str(), GetParam()), 0);
  EXPECT_EQ(file.PositionSet(5), 5);
  {
    CFilePositionKeep keep(&file);
    EXPECT_EQ(file.PositionSet(1), 1);
    char b[4];
    EXPECT_EQ(file.DataRead(b, 4, 4), 4);
  }
  EXPECT_EQ(file.PositionGet(), 5);
  // Saves the 5 anew. The first Restore uses the saved value up, so the later one, like the end of
  // the object, leaves the position where it is.
  CFilePositionKeep keep(&file);
  EXPECT_EQ(file.PositionSet(8), 8);
  keep.Restore();
  EXPECT_EQ(file.PositionGet(), 5);
  EXPECT_EQ(file.PositionSet(2), 2);
  keep.Restore();  // nothing saved any more
  EXPECT_EQ(file.PositionGet(), 2);
  // A guard without a file must be harmless, both in Restore and when it goes out of scope.
  CFilePositionKeep none(nullptr);
  none.Restore();
}

INSTANTIATE_TEST_SUITE_P(Modes, StorageModeTest, ::testing::Values(kStream, kMemory),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           // Gives test names ending in "/Stream" or "/Memory"; GoogleTest wants
                           // these suffixes unique and made of letters, digits and underscores.
                           return info.param == kStream ? std::string("Stream") : std::string("Memory");
                         });

// Where the two storage modes answer differently by design.
TEST_F(FileTest, StorageModeDifferences) {
  std::string name = Name("d.db");
  BytesPut(name, "abcdef");
  // Both objects have the same file open at once, so a change through the stream must not depend
  // on the image and the image must never overwrite it.
  CFile stream, memory;
  ASSERT_EQ(stream.FileOpen(name.c_str(), 6), eFileOpened);
  ASSERT_EQ(memory.FileOpen(name.c_str(), 10), eFileOpened);  // read-only image: never written back
  // The end test at position == length: 1 as a stream, 0 in memory (the next read gives 0 there).
  EXPECT_EQ(stream.PositionSet(6), 6);
  EXPECT_EQ(memory.PositionSet(6), 6);
  EXPECT_EQ(stream.FileEndIs(), 1);
  EXPECT_EQ(memory.FileEndIs(), 0);
  // An image accepts a position behind its end, 7 of 6 bytes, and from there the end test says 1.
  EXPECT_EQ(memory.PositionSet(7), 7);
  EXPECT_EQ(memory.FileEndIs(), 1);
  EXPECT_EQ(memory.PositionSet(0), 0);
  EXPECT_EQ(memory.FileEndIs(), 0);
  // A gap opened without data: the old bytes in a stream, zero bytes in memory. (The image in memory
  // first: while it is the view of the file it shows what the stream writes into the file.)
  EXPECT_EQ(memory.BytesInsert(2, 2, nullptr), eBytesMemory);
  EXPECT_EQ(stream.BytesInsert(2, 2, nullptr), eBytesStream);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(memory.MemoryImageGet()->data), 8),
            std::string("ab\0\0cdef", 8));
  // A length below 1: refused in memory.
  EXPECT_EQ(memory.FileLengthSet(0), -1);
  EXPECT_EQ(stream.FileClose(), 1);
  // The stream moved "cdef" up by 2 and left the old "cd" standing in the gap, hence "ab", "cd",
  // "cdef". A caller that opens a gap without data has to fill it.
  EXPECT_EQ(BytesGet(name), "abcdcdef");
  EXPECT_EQ(memory.ModifiedIs(), 0);  // no write bit
  EXPECT_EQ(memory.FileClose(), 1);
  EXPECT_EQ(BytesGet(name), "abcdcdef");
  CFile empty;
  BytesPut(name, "");
  ASSERT_EQ(empty.FileOpen(name.c_str(), 6), eFileOpened);
  // Position 0 is already the length here, so the stream answers 1 before anything was read.
  EXPECT_EQ(empty.FileEndIs(), 1);
}

TEST(LineEnds, Match) {
  // The result 2 marks a match that one more byte could still lengthen: "\r" may turn out to be
  // "\r\n". A result of 1 is final, and 0 comes with index 3, the same number that line reads give
  // for no line end. The bytes must match as a whole, so "\n\r" is no line end.
  struct {
    const char* bytes;
    int32_t result;
    int32_t index;
  } cases[] = {{"\r", 2, 2}, {"\r\n", 1, 0}, {"\n", 1, 1}, {"a", 0, 3}, {"\r\r", 0, 3}, {"\n\r", 0, 3}};
  for (const auto& c : cases) {
    int32_t index = -1;
    EXPECT_EQ(LineEndMatch(c.bytes, static_cast<int32_t>(strlen(c.bytes)), &index), c.result) << c.bytes;
    EXPECT_EQ(index, c.index);
  }
  // The numbers are the indexes LineEndMatch gives and the codes of LineRead; anything outside 0
  // to 2 gives a null pointer, so a line without an end (3) must be handled before the text is
  // used.
  EXPECT_STREQ(LineEndText(0), "\r\n");
  EXPECT_STREQ(LineEndText(1), "\n");
  EXPECT_STREQ(LineEndText(2), "\r");
  EXPECT_EQ(LineEndText(3), nullptr);
  EXPECT_EQ(LineEndText(-1), nullptr);
}

// --- The memory image and its write-back ---

// An image held in blocks reads, writes, grows and shrinks as the image in one piece does: a write-back
// while it is in blocks writes the same bytes, the image asked for is one piece again, and the next edit
// holds it in blocks anew. Too short an image, or a file that does not allow blocks, stays one piece.
TEST_F(FileTest, ImageInBlocksKeepsTheBytes) {
  std::string content(4096, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  const std::string name = Name("blocks.db");
  BytesPut(name, content);
  CFile file;
  // Set before the open. With 256 bytes to a block the 4096 bytes make 16 blocks, well above the
  // four needed.
  file.ImageBlocksAllow(256);
  ASSERT_EQ(file.FileOpen(name.c_str(), kMemory), eFileOpened);
  // Opening alone does not split the image; the first edit does.
  EXPECT_EQ(file.ImageBlockedIs(), 0);
  // A fixed start gives the same edits in each run, so a failing step k can be repeated.
  uint32_t state = 99;
  auto next = [&state](uint32_t n) {
    // The unsigned product wraps at 32 bits by definition. The low bits of such a generator repeat
    // quickly, so they are shifted out before the remainder is taken. The result lies in 0 to n -
    // 1, and n must not be 0.
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % n);
  };
  for (int32_t round = 0; round < 3; ++round) {
    for (int32_t k = 0; k < 300; ++k) {
      const int32_t length = static_cast<int32_t>(content.size());
      const int32_t at = next(static_cast<uint32_t>(length));
      const std::string bytes = std::to_string(k) + "#";
      const int32_t n = static_cast<int32_t>(bytes.size());
      switch (k % 4) {
        case 0:
          ASSERT_EQ(file.BytesInsert(at, n, bytes.c_str()), eBytesMemory) << k;
          content.insert(static_cast<size_t>(at), bytes);
          EXPECT_EQ(file.PositionGet(), at + n);
          break;
        case 1:
          // The count is cut at the end of the file because a removal reaching past it is refused;
          // erase on the string cuts its own count, so it can be given n.
          ASSERT_EQ(file.BytesRemove(at, std::min(n, length - at)), eBytesMemory) << k;
          content.erase(static_cast<size_t>(at), static_cast<size_t>(n));
          break;
        case 2: {
          // A write that may reach past the end.
          const int32_t where = k % 8 == 2 ? length - 1 : at;
          ASSERT_EQ(file.PositionSet(where), where);
          ASSERT_EQ(file.DataWrite(n, bytes.c_str(), 0), n) << k;
          // Starting at the last byte, replace takes out one character and puts in n, so the
          // string grows as the file does: for k = 10, "10#" adds 2 bytes.
          content.replace(static_cast<size_t>(where), static_cast<size_t>(n), bytes);
          break;
        }
        default: {
          char got[40] = {};
          ASSERT_EQ(file.PositionSet(at), at);
          const int32_t want = std::min(40, length - at);
          // Asks for 40 bytes anywhere in the file, so near the end fewer arrive and the answer is
          // the number that came. Reads of this length can also cross from one block into the
          // next.
          ASSERT_EQ(file.DataRead(got, 40, 40), want) << k;
          EXPECT_EQ(std::string(got, static_cast<size_t>(want)), content.substr(static_cast<size_t>(at), 40))
              << k;
          EXPECT_EQ(file.PositionGet(), at + want);
        }
      }
      // Holds after the reads too: step 0 of each round is an insertion, which splits the image
      // before the first read.
      ASSERT_EQ(file.ImageBlockedIs(), 1) << k;
      ASSERT_EQ(file.FileLength(), static_cast<int32_t>(content.size())) << k;
    }
    EXPECT_EQ(file.PositionEndSet(0), static_cast<int32_t>(content.size()));
    // In memory a position equal to the length is not yet past the end.
    EXPECT_EQ(file.FileEndIs(), 0);
    EXPECT_EQ(file.MemoryImageFlush(), eWriteBackDone);
    // The flush writes the blocks out as they are; it must not join them as a side effect.
    EXPECT_EQ(file.ImageBlockedIs(), 1);
    EXPECT_TRUE(BytesGet(name) == content);
    // Asking for the image joins it, since the caller gets one run of bytes. The pointer is used
    // up within the round, because the insertion that opens the next one splits the image again.
    const CBuffer* image = file.MemoryImageGet();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(file.ImageBlockedIs(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->data), static_cast<size_t>(image->used)),
              content);
  }
  // The close writes the blocks back.
  EXPECT_EQ(Done(file.BytesInsert(0, 2, "<>")), 1);
  content.insert(0, "<>");
  // The last round left one piece, so the insertion above had to split it anew, and the close
  // below meets an image in blocks.
  EXPECT_EQ(file.ImageBlockedIs(), 1);
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_EQ(file.ImageBlockedIs(), 0);
  EXPECT_TRUE(BytesGet(name) == content);
  // The length set makes it one piece first.
  ASSERT_EQ(file.FileOpen(name.c_str(), kMemory), eFileOpened);
  EXPECT_EQ(Done(file.BytesRemove(0, 2)), 1);
  content.erase(0, 2);
  EXPECT_EQ(file.ImageBlockedIs(), 1);
  EXPECT_EQ(file.FileLengthSet(100), 100);
  content.resize(100);
  EXPECT_EQ(file.ImageBlockedIs(), 0);
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_TRUE(BytesGet(name) == content);

  // Shorter than four blocks, or blocks not allowed: one piece.
  CFile small;
  // The file was just cut to 100 bytes, below the 4 * 256 = 1024 needed, so allowing blocks has no
  // effect.
  small.ImageBlocksAllow(256);
  ASSERT_EQ(small.FileOpen(name.c_str(), kMemory), eFileOpened);
  EXPECT_EQ(Done(small.BytesInsert(5, 1, "x")), 1);
  EXPECT_EQ(small.ImageBlockedIs(), 0);
  EXPECT_GT(small.FileClose(), 0);
  // Long enough for blocks this time, but the object below never allows them.
  BytesPut(name, std::string(4096, 'q'));
  CFile plain;
  ASSERT_EQ(plain.FileOpen(name.c_str(), kMemory), eFileOpened);
  EXPECT_EQ(Done(plain.BytesInsert(5, 1, "x")), 1);
  EXPECT_EQ(plain.ImageBlockedIs(), 0);
  EXPECT_GT(plain.FileClose(), 0);
}

TEST_F(FileTest, MemoryImageWrittenBackOnFlushAndClose) {
  std::string name = Name("w.db");
  BytesPut(name, "abc");
  CFile file;
  ASSERT_EQ(file.FileOpen(name.c_str(), 15), eFileOpened);
  EXPECT_EQ(file.ModifiedIs(), 0);
  EXPECT_EQ(file.DataWrite(1, "X", 0), 1);
  EXPECT_EQ(file.ModifiedIs(), 1);
  EXPECT_EQ(BytesGet(name), "abc");  // changes stay in the image
  EXPECT_EQ(file.MemoryImageFlush(), eWriteBackDone);
  EXPECT_EQ(file.ModifiedIs(), 0);
  // The flush sets the count of changes back along with the modified mark, so the next flush finds
  // nothing to write.
  EXPECT_EQ(file.ChangeCountGet(), 0);
  EXPECT_EQ(BytesGet(name), "Xbc");
  EXPECT_EQ(file.MemoryImageFlush(), eWriteBackDone);  // nothing to write
  EXPECT_EQ(file.OpenIs(), 1);                         // still open after the flush
  // The offset 3 is the length, so this appends; it also shows that an edit after a flush is
  // written by the close.
  EXPECT_EQ(Done(file.BytesInsert(3, 2, "YZ")), 1);
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_EQ(BytesGet(name), "XbcYZ");
  EXPECT_FALSE(Exists(name + "~"));
  EXPECT_EQ(file.MemoryImageIs(), 0);
  // The image can still be asked for after the close and is then empty, not a null pointer.
  EXPECT_EQ(file.MemoryImageGet()->used, 0);

  {
    CFile scoped;  // the destructor writes a changed image back
    ASSERT_EQ(scoped.FileOpen(name.c_str(), 14), eFileOpened);
    EXPECT_EQ(scoped.PositionEndSet(0), 5);
    EXPECT_EQ(scoped.DataWrite(1, "!", 0), 1);
  }
  EXPECT_EQ(BytesGet(name), "XbcYZ!");

  ASSERT_EQ(file.FileOpen(name.c_str(), 12), eFileOpenedEmpty);  // "wb": emptied at open
  EXPECT_EQ(file.DataWrite(2, "ok", 0), 2);
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_EQ(BytesGet(name), "ok");
}

TEST_F(FileTest, FailedWriteBackIsReportedAndKeepsTheFile) {
  std::string name = Name("f.db");
  BytesPut(name, "old content");
  // A folder in the way of the new copy beside the file makes the write-back fail.
  std::filesystem::create_directories(Local(name + "~"));
  CFile file;
  ASSERT_EQ(file.FileOpen(name.c_str(), 15), eFileOpened);
  EXPECT_EQ(Done(file.BytesRemove(0, 4)), 1);
  // A failed flush may neither close the file nor drop the modified mark: the image holds the only
  // copy of the edit, and the later flush needs it.
  EXPECT_LT(file.MemoryImageFlush(), 0);
  EXPECT_EQ(file.OpenIs(), 1);
  EXPECT_EQ(file.ModifiedIs(), 1);  // still to be written
  EXPECT_EQ(BytesGet(name), "old content");
  std::filesystem::remove(Local(name + "~"));
  // With the obstacle gone the same call succeeds without the edit being made again.
  EXPECT_EQ(file.MemoryImageFlush(), eWriteBackDone);
  EXPECT_EQ(BytesGet(name), "content");

  std::filesystem::create_directories(Local(name + "~"));
  EXPECT_EQ(file.DataWrite(3, "CON", 0), 3);
  // Unlike a flush, a failed close gives the image up: the negative answer is the one sign that
  // "CON" was lost. A caller who wants to try again must flush first.
  EXPECT_LT(file.FileClose(), 0);
  EXPECT_EQ(file.OpenIs(), 0);  // closed all the same
  EXPECT_EQ(BytesGet(name), "content");

  // An open in its place writes a changed image back first: when that fails the open is refused and the
  // file stays open with its changes and its name.
  ASSERT_EQ(file.FileOpen(name.c_str(), 15), eFileOpened);
  EXPECT_EQ(file.DataWrite(3, "CON", 0), 3);
  const std::string other = Name("g.db");
  BytesPut(other, "other");
  EXPECT_LT(file.FileOpen(other.c_str(), 15), 0);
  EXPECT_LT(file.MemoryOnlyOpen(), 0);
  EXPECT_EQ(file.ModifiedIs(), 1);
  EXPECT_EQ(std::string(file.FileNameGet()), name);
  EXPECT_EQ(BytesGet(name), "content");
  std::filesystem::remove(Local(name + "~"));
  // The open now writes the pending change to the first file before it turns to the other one, so
  // "CONtent" appears although that file was never closed by a call.
  ASSERT_EQ(file.FileOpen(other.c_str(), 15), eFileOpened);
  EXPECT_EQ(BytesGet(name), "CONtent");
  EXPECT_EQ(file.FileClose(), 1);
}

// --- Faults injected through the seam ---

enum enumAfterFault {
  eAfterAny,        // a stream edited in place: the failure is reported, the bytes may be half moved
  eAfterOld,        // the file holds its old content right after the failed operation
  eAfterOldClosed,  // ... and after closing cleanly too (the image was not changed)
  eAfterWhole,      // old content; or, when the rewritten file could not be opened again (it is closed
                    // now), the whole new content
};

struct structFaultCase {
  const char* name;
  int32_t mode;  // open mode; 0: the operation opens the file itself
  // Gets the open file and its name; the name is needed where the operation does the opening.
  std::function<int32_t(CFile&, const std::string&)> operation;  // above 0: success
  enumAfterFault after;
};

// Gives the first result below 1, or 1 when there is none. The steps sit in a braced list and have
// all run, from left to right, before this function starts, so a failing step does not stop the
// ones after it.
int32_t AllOf(std::initializer_list<int32_t> results) {
  for (int32_t r : results) {
    if (r < 1) return r;
  }
  return 1;
}

// Has the shape the fault table asks for; the name is not needed.
int32_t SortLines(CFile& file, const std::string&) {
  CFile::CSortBuffer lines;
  return file.LinesSort(lines);
}

// 62 bytes with the lines out of order, so that a sort really has to rewrite the file, and long
// enough for the moves below, which reach up to offset 30.
const std::string kFaultContent = "line c\nline a\r\nline b\n" + std::string(40, 'x');

// Each row is run once for every system call it makes, with that call failing. A new row needs at
// least one such call and must answer above 0 when nothing fails.
const structFaultCase kFaultCases[] = {
    {"stream write", kStream,
     [](CFile& f, const std::string&) {
       // The comparisons turn into 1 or 0, so a wrong position or a short write counts as a
       // failure just as an error code does.
       return AllOf({f.PositionSet(3) == 3, f.DataWrite(4, "WXYZ", 1) == 4});
     },
     eAfterAny},
    {"stream write after a read", kStream,
     [](CFile& f, const std::string&) {
       // In C a stream may not go from reading to writing without a positioning call or a flush in
       // between; this row covers that extra step and its failure.
       char b[4];
       return AllOf({f.DataRead(b, 4, 4) == 4, f.DataWrite(4, "WXYZ", 1) == 4});
     },
     eAfterAny},
    {"stream line write", kStream,
     [](CFile& f, const std::string&) {
       return AllOf({f.PositionEndSet(0) > 0, f.LineWrite(-1, "more", "\r\n")});
     },
     eAfterAny},
    {"stream insert", kStream, [](CFile& f, const std::string&) { return f.BytesInsert(5, 9, "inserted!"); },
     eAfterAny},
    {"stream remove", kStream, [](CFile& f, const std::string&) { return f.BytesRemove(2, 9); }, eAfterAny},
    {"stream move up", kStream, [](CFile& f, const std::string&) { return f.BlockMove(20, 10, 0, 1); },
     eAfterAny},
    {"stream move down", kStream, [](CFile& f, const std::string&) { return f.BlockMove(20, 0, 10, 1); },
     eAfterAny},
    {"stream length cut", kStream, [](CFile& f, const std::string&) { return f.FileLengthSet(5) == 5; },
     eAfterOld},
    {"stream length grown", kStream, [](CFile& f, const std::string&) { return f.FileLengthSet(100) == 100; },
     eAfterOld},
    {"stream lines sort", kStream, SortLines, eAfterWhole},
    {"stream line read past a lone CR", kStream,
     [](CFile& f, const std::string&) {
       // The line ends at the lone "\r", which shows only once "b" has been read. The position
       // must be 2 and not 3, so the byte read ahead is given back, and a failure of that step has
       // to be reported.
       return AllOf({f.FileLengthSet(0) == 0, f.DataWrite(4, "a\rbc", 1) == 4, f.PositionSet(0) == 0,
                     f.LineRead(nullptr, 0, nullptr) == 2, f.PositionGet() == 2});
     },
     eAfterAny},
    {"memory open", 0, [](CFile& f, const std::string& name) { return f.FileOpen(name.c_str(), kMemory); },
     eAfterOldClosed},
    {"memory write growing the image", kMemory,
     [](CFile& f, const std::string&) {
       // 0 is a valid position, so the test is for a negative answer. The image has room for 62 +
       // 6 = 68 bytes, and the 500 written next force it to grow.
       if (f.PositionEndSet(0) < 0) return kFileFailed;
       return f.DataWrite(500, std::string(500, 'w').c_str(), 0);
     },
     eAfterOldClosed},
    {"memory insert growing the image", kMemory,
     [](CFile& f, const std::string&) { return f.BytesInsert(3, 500, std::string(500, 'i').c_str()); },
     eAfterOldClosed},
    {"memory length grown", kMemory, [](CFile& f, const std::string&) { return f.FileLengthSet(1000); },
     eAfterOldClosed},
    {"memory lines sort", kMemory, SortLines, eAfterOldClosed},
    {"memory flush", kMemory,
     [](CFile& f, const std::string&) {
       // The removal changes the image and the flush brings it to the disk; the flush runs
       // whatever the removal answered.
       return AllOf({f.BytesRemove(0, 5), f.MemoryImageFlush()});
     },
     eAfterWhole},
    {"memory close", kMemory,
     [](CFile& f, const std::string&) {
       return AllOf({f.DataWrite(3, "NEW", 0), f.FileClose()});
     },
     eAfterOld},
};

TEST_F(FileTest, FaultsAreReportedAndKeepTheFile) {
  std::string name = Name("fault.db");
  for (const structFaultCase& c : kFaultCases) {
    // Count the calls of each kind the operation makes when nothing fails.
    int32_t counts[CFileOSFault::eFaultKinds] = {};
    std::string rewritten;  // the file after the operation went well
    {
      BytesPut(name, kFaultContent);
      CFile file;
      if (c.mode) {
        ASSERT_GT(file.FileOpen(name.c_str(), c.mode), 0) << c.name;
      }
      // Made after the open, so the counts hold the calls of the operation alone. Rows with mode 0
      // open the file inside the operation, and there the open is counted.
      CFileOSFault fault;
      ASSERT_GT(c.operation(file, name), 0) << c.name << ": fails without a fault";
      rewritten = BytesGet(name);
      for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
        counts[kind] = fault.Count(static_cast<CFileOSFault::enumFault>(kind));
      }
    }
    int32_t points = 0;
    for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
      auto faultKind = static_cast<CFileOSFault::enumFault>(kind);
      // Counts from 1: round k lets k - 1 calls of the kind go through and makes the next one
      // fail.
      for (int32_t k = 1; k <= counts[kind]; ++k) {
        ++points;
        std::string where =
            std::string(c.name) + ", " + CFileOSFault::KindName(faultKind) + " " + std::to_string(k);
        // The previous round may have left the file half changed, so each round starts from the
        // same bytes.
        BytesPut(name, kFaultContent);
        CFile file;
        if (c.mode) {
          ASSERT_GT(file.FileOpen(name.c_str(), c.mode), 0) << where;
        }
        int32_t r;
        {
          CFileOSFault fault;
          // Armed after the file is open, to match the way the calls were counted.
          fault.Arm(faultKind, k);
          r = c.operation(file, name);
          // If the fault never struck, the checks below would prove nothing about it.
          EXPECT_EQ(fault.FiredIs(), 1) << where;
        }
        EXPECT_LT(r, 1) << where << ": a failure reported as success";
        EXPECT_FALSE(Exists(name + "~")) << where;
        if (c.after == eAfterOld || c.after == eAfterOldClosed) {
          EXPECT_TRUE(BytesGet(name) == kFaultContent) << where << ": the file changed";
        }
        if (c.after == eAfterWhole) {
          std::string now = BytesGet(name);
          // A file still open must hold the old content. One that was closed may hold the old or
          // the new content, but no mixture of the two.
          if (file.OpenIs()) {
            EXPECT_TRUE(now == kFaultContent) << where << ": the file changed";
          } else {
            EXPECT_TRUE(now == kFaultContent || now == rewritten) << where << ": the file is damaged";
          }
        }
        if (c.after == eAfterOldClosed) {
          const int32_t open = file.OpenIs();  // a failed open leaves nothing to close
          // FileClose answers 1 for an open file and 0 for a closed one, which is what OpenIs said
          // just before.
          EXPECT_EQ(file.FileClose(), open);
          EXPECT_TRUE(BytesGet(name) == kFaultContent) << where << ": changed after closing";
        }
      }
    }
    // A row whose operation makes no countable call would otherwise pass without having tested a
    // thing.
    EXPECT_GT(points, 0) << c.name << ": no call to fail";
  }
}

// A stream read that a read error cuts short: eDataReadShort whatever came (minus a count of 1 to 6
// would read as one of the other codes), eDataReadError when nothing came; the position has passed the
// bytes that came, and a line read reports the error instead of a line.
TEST_F(FileTest, ShortStreamReadsHaveTheirOwnResult) {
  const std::string name = Name("short.bin");
  // The failing read still delivers half of what was asked for, rounded down: 1 brings nothing, 2
  // brings 1 byte and 14 brings 7. The rows thus reach each count from 0 to 7 except 3 and 5.
  struct {
    int32_t n;
    int32_t result;
    int32_t position;  // after the read
  } const cases[] = {{1, eDataReadError, 0}, {2, eDataReadShort, 1},  {4, eDataReadShort, 2},
                     {8, eDataReadShort, 4}, {12, eDataReadShort, 6}, {14, eDataReadShort, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    BytesPut(name, "0123456789abcdefghij");
    CFile file;
    ASSERT_EQ(file.FileOpen(name.c_str(), eFileModeRead), eFileOpened);
    char buffer[32] = {};
    {
      CFileOSFault fault;
      fault.Arm(CFileOSFault::eFaultRead, 1);
      EXPECT_EQ(file.DataRead(buffer, sizeof buffer, c.n), c.result);
      EXPECT_EQ(fault.FiredIs(), 1);
    }
    EXPECT_EQ(file.PositionGet(), c.position);
    EXPECT_EQ(std::string(buffer), std::string("0123456789abcdefghij").substr(0, c.position));
  }
  BytesPut(name, "first line\nsecond\n");
  CFile file;
  ASSERT_EQ(file.FileOpen(name.c_str(), eFileModeRead), eFileOpened);
  CFileOSFault fault;
  // Two reads go through before the third fails, so the error strikes when part of the line is
  // already there; that part may not be passed off as a line.
  fault.Arm(CFileOSFault::eFaultRead, 3);
  char line[32];
  EXPECT_EQ(file.LineRead(line, sizeof line, nullptr), eLineReadError);
}

TEST_F(FileTest, SortedFileIsNotRewritten) {
  std::string name = Name("sorted.txt");
  BytesPut(name, "a\nb\nc\n");
  CFile file;
  ASSERT_EQ(file.FileOpen(name.c_str(), kStream), eFileOpened);
  // Nothing is armed; the object is here to count the calls of the sort.
  CFileOSFault fault;
  CFile::CSortBuffer lines;
  EXPECT_EQ(file.LinesSort(lines), eSortDone);
  // No write at all shows that a file already in order is recognised before any copy is begun.
  EXPECT_EQ(fault.Count(CFileOSFault::eFaultWrite), 0);
  EXPECT_FALSE(Exists(name + "~"));
}

TEST_F(FileTest, LinesSortRefusals) {
  CFile file;
  CFile::CSortBuffer lines;
  EXPECT_EQ(file.LinesSort(lines), eSortNotOpen);
  std::string name = Name("ro.txt");
  BytesPut(name, "b\na\n");
  ASSERT_EQ(file.FileOpen(name.c_str(), eFileModeRead), eFileOpened);
  EXPECT_EQ(file.LinesSort(lines), eSortWriteFailed);  // a stream opened read-only cannot be rewritten
  EXPECT_EQ(BytesGet(name), "b\na\n");
}

// --- Names ---

TEST_F(FileTest, NameFunctions) {
  std::string data = Name("data.db"), empty = Name("empty.db"), missing = Name("missing.db");
  std::string target = Name("target.db");
  BytesPut(data, "12345");
  BytesPut(empty, "");
  // A length of -1 means that no file could be measured, 0 that it is empty. A folder looks like a
  // missing file to the first three functions, and FileDataCheck alone tells the two apart.
  struct {
    const std::string* name;
    int32_t length, exists, hasData, dataCheck;
  } cases[] = {{&data, 5, 1, 1, eFileDataHeld},
               {&empty, 0, 1, 0, eFileDataNone},
               {&missing, -1, 0, 0, eFileDataNone},
               {&m_dir, -1, 0, 0, eFileDataUnreadable}};  // a folder is no file, but something is there
  for (const auto& c : cases) {
    EXPECT_EQ(FileLengthGet(c.name->c_str()), c.length) << *c.name;
    EXPECT_EQ(FileExists(c.name->c_str()), c.exists) << *c.name;
    EXPECT_EQ(FileHasData(c.name->c_str()), c.hasData) << *c.name;
    EXPECT_EQ(FileDataCheck(c.name->c_str()), c.dataCheck) << *c.name;
  }
  EXPECT_EQ(FileDataCheck("  "), eFileDataNone);
  {
    // A file that is there but does not open may hold data.
    CFileOSFault fault;
    fault.Arm(CFileOSFault::eFaultOpen, 1);
    EXPECT_EQ(FileDataCheck(data.c_str()), eFileDataUnreadable);
  }
  EXPECT_EQ(FileExists("  "), 0);
  EXPECT_EQ(FileExists(nullptr), 0);
  EXPECT_EQ(FileLengthGet(nullptr), -1);

  BytesPut(target, "keep");
  // A source that is empty or missing answers 0 and leaves the target alone; -1 is kept for a copy
  // that was tried and failed, as with the missing folder below.
  EXPECT_EQ(FileCopy(empty.c_str(), target.c_str()), 0);
  EXPECT_EQ(FileCopy(missing.c_str(), target.c_str()), 0);
  EXPECT_EQ(BytesGet(target), "keep");
  EXPECT_EQ(FileCopy(data.c_str(), target.c_str()), 1);
  EXPECT_EQ(BytesGet(target), "12345");
  EXPECT_EQ(FileCopy(data.c_str(), Name("no\\such\\folder.db").c_str()), -1);

  EXPECT_EQ(FileDelete(""), 0);
  EXPECT_EQ(FileDelete(target.c_str()), 1);
  // To FileDelete a file that is not there is a failure, -1; FileDeleteExisting answers 2 for it,
  // so callers can treat it as done.
  EXPECT_EQ(FileDelete(target.c_str()), -1);
  EXPECT_EQ(FileDeleteExisting("  "), 0);
  EXPECT_EQ(FileDeleteExisting(missing.c_str()), 2);
  EXPECT_EQ(FileDeleteExisting(data.c_str()), 1);
  EXPECT_FALSE(Exists(data));
}

// A copy that fails at any step (a write cut short by a full disk or a size limit, a flush, an open, the
// replace, the work buffer) leaves the target as it was and nothing beside it; one that goes through
// replaces it whole. Sources longer than one work chunk are copied in several writes.
TEST_F(FileTest, FailedCopyKeepsTheTarget) {
  const std::string source = Name("source.db"), target = Name("target.db");
  const std::string kept = "the target before the copy";
  struct {
    const char* what;
    // 3 * 65536 + 17 takes three whole chunks and a tail, which is why at least 4 writes are
    // expected below.
    size_t length;
  } sources[] = {{"one chunk", 1000}, {"several chunks", 3 * 65536 + 17}};
  for (const auto& src : sources) {
    std::string content(src.length, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
    BytesPut(source, content);
    BytesPut(target, kept);
    int32_t counts[CFileOSFault::eFaultKinds] = {};
    {
      // Nothing is armed in this run. It shows that the copy works and counts the calls that the
      // rounds below make fail one by one.
      CFileOSFault fault;
      ASSERT_EQ(FileCopy(source.c_str(), target.c_str()), 1) << src.what;
      for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
        counts[kind] = fault.Count(static_cast<CFileOSFault::enumFault>(kind));
      }
    }
    EXPECT_TRUE(BytesGet(target) == content) << src.what;
    EXPECT_FALSE(Exists(target + "~")) << src.what;
    EXPECT_GE(counts[CFileOSFault::eFaultWrite], src.length > 65536 ? 4 : 1) << src.what;
    int32_t points = 0;
    for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
      const auto faultKind = static_cast<CFileOSFault::enumFault>(kind);
      for (int32_t k = 1; k <= counts[kind]; ++k) {
        const std::string where =
            std::string(src.what) + ", " + CFileOSFault::KindName(faultKind) + " " + std::to_string(k);
        // Puts the old target back, since the copy that went through in the counting run replaced
        // it.
        BytesPut(target, kept);
        int32_t r;
        {
          CFileOSFault fault;
          fault.Arm(faultKind, k);
          r = FileCopy(source.c_str(), target.c_str());
          EXPECT_EQ(fault.FiredIs(), 1) << where;
        }
        ++points;
        EXPECT_LT(r, 1) << where << ": a failure reported as success";
        EXPECT_TRUE(BytesGet(target) == kept) << where << ": the target changed";
        EXPECT_FALSE(Exists(target + "~")) << where;
        EXPECT_TRUE(BytesGet(source) == content) << where;
      }
    }
    EXPECT_GT(points, 3) << src.what;
  }
  // A file copied onto itself keeps its content.
  EXPECT_EQ(FileCopy(source.c_str(), source.c_str()), 1);
  // The source still holds the bytes of the last, longer round: 196608 + 17 = 196625.
  EXPECT_EQ(BytesGet(source).size(), 3u * 65536 + 17);
}

// A save writes the copy beside, flushes it to the disk, renames it over the file and flushes the
// directory, in that order. A failure of any step before the rename leaves the old file; a failed
// directory flush is reported with the new content in place and nothing left beside.
TEST_F(FileTest, SaveIsWrittenFlushedRenamedAndItsDirectoryFlushed) {
  const std::string name = Name("save.db"), source = Name("source.db");
  // The two texts differ in their first three letters alone, so writing "NEW" at the start of the
  // image gives exactly the text that the copy takes from its source.
  const std::string old = "the file before the save", fresh = "NEW file before the save";
  struct {
    const char* what;
    bool image;  // the save writes back a changed memory image (else the file is not open: Windows
                 // replaces no file that is open)
    std::function<int32_t(CFile&)> save;
  } saves[] = {
      {"flush", true, [](CFile& f) { return f.MemoryImageFlush(); }},
      {"close", true, [](CFile& f) { return f.FileClose(); }},
      {"copy", false, [&](CFile&) { return FileCopy(source.c_str(), name.c_str()); }},
  };
  BytesPut(source, fresh);
  for (const auto& c : saves) {
    for (const auto kind : {CFileOSFault::eFaultWrite, CFileOSFault::eFaultFlush, CFileOSFault::eFaultReplace,
                            CFileOSFault::eFaultDirectoryFlush}) {
      // Round 0 has no fault and checks the order of the steps. From 1 on the k-th call of the
      // kind fails, and the loop ends when k is more than the save makes, so no count is needed
      // beforehand.
      for (int32_t k = 0;; ++k) {
        const std::string where =
            std::string(c.what) + ", " + CFileOSFault::KindName(kind) + " " + std::to_string(k);
        BytesPut(name, old);
        CFile file;
        if (c.image) {
          ASSERT_EQ(file.FileOpen(name.c_str(), kMemory), eFileOpened) << where;
          ASSERT_EQ(file.DataWrite(3, "NEW", 0), 3) << where;
        }
        int32_t r = 0, fired = 0;
        {
          CFileOSFault fault;
          fault.Arm(kind, k);
          r = c.save(file);
          // Taken while the fault object still exists; the checks after the block need it.
          fired = fault.FiredIs();
          if (k == 0) {
            EXPECT_EQ(fault.SaveSteps(), "write flush commit replace directory-flush") << where;
          }
        }
        EXPECT_FALSE(Exists(name + "~")) << where;
        if (k == 0) {
          EXPECT_EQ(r, 1) << where;
          EXPECT_EQ(BytesGet(name), fresh) << where;
          continue;
        }
        // Must come before the checks for a failure: in this last round nothing failed, and the
        // save went well.
        if (!fired) break;  // every call of the kind failed once
        EXPECT_LT(r, 1) << where << ": a failure reported as success";
        // The directory flush comes after the rename, so its failure finds the new content in
        // place; the other three kinds strike earlier and leave the old file.
        if (kind != CFileOSFault::eFaultDirectoryFlush) {
          EXPECT_EQ(BytesGet(name), old) << where;
        } else {
          EXPECT_EQ(BytesGet(name), fresh) << where;
          if (std::string(c.what) == "flush") {
            // Has its own code, so a caller can tell a file that was replaced but perhaps not yet
            // safe on the disk from one that was not written.
            EXPECT_EQ(r, eWriteBackNotDurable) << where;
            EXPECT_EQ(file.OpenIs(), 1) << where;
          }
        }
      }
    }
  }
}

// A file held in memory only works as a memory image does, and no step of it reaches the file system:
// not the open, the writes, the edits in the middle or the close.
TEST_F(FileTest, MemoryOnlyFileNeverReachesTheDisk) {
  CFile file;
  // Wraps the whole life of the file, with no call set to fail, so that its trace can be checked
  // at the end.
  CFileOSFault fault;
  fault.Arm(CFileOSFault::eFaultOpen, 0);
  file.GrowthStepSet(16);
  ASSERT_EQ(file.MemoryOnlyOpen(), eFileOpenedEmpty);
  EXPECT_EQ(file.OpenIs(), 1);
  EXPECT_EQ(file.MemoryImageIs(), 1);
  EXPECT_EQ(file.DataWrite(5, "hello", 1), 5);
  EXPECT_EQ(file.BytesInsert(0, 2, ">>"), eBytesMemory);
  // ">>hello" loses its last letter, leaving the 6 bytes of ">>hell"; the length set next adds 2
  // zero bytes to make 8.
  EXPECT_EQ(file.BytesRemove(6, 1), eBytesMemory);
  EXPECT_EQ(file.FileLengthSet(8), 8);
  EXPECT_EQ(file.StreamFlush(), 1);
  char text[9] = {};
  ASSERT_EQ(file.PositionSet(0), 0);
  EXPECT_EQ(file.DataRead(text, 8, 8), 8);
  EXPECT_EQ(std::string(text, 6), ">>hell");
  // Despite the edits above the file does not count as modified, as there is no file on disk to
  // bring up to date.
  EXPECT_EQ(file.ModifiedIs(), 0);  // nothing to write back
  EXPECT_EQ(file.FileClose(), 1);
  EXPECT_EQ(file.OpenIs(), 0);
  EXPECT_EQ(file.DataWrite(1, "x", 0), eDataWriteNothing);
  // Opened again it is empty.
  ASSERT_EQ(file.MemoryOnlyOpen(), eFileOpenedEmpty);
  EXPECT_EQ(file.FileLength(), 0);
  EXPECT_EQ(file.FileClose(), 1);
  // Covers both opens and closes as well as the edits between them.
  EXPECT_EQ(fault.Trace(), "");
}

TEST_F(FileTest, FileOpenForWritingExists) {
  std::string name = Name("open.db");
  // Asks about a file by name while another object has it open for writing, first as a stream and
  // then as an image with mode 15. An open file must not look missing or empty to the rest of the
  // program.
  for (int32_t mode : {kStream, eFileModeReadWrite | eFileModeMemory | 1}) {
    BytesPut(name, "abc");
    CFile file;
    ASSERT_EQ(file.FileOpen(name.c_str(), mode), eFileOpened);
    EXPECT_EQ(file.DataWrite(1, "x", 1), 1);
    EXPECT_EQ(FileExists(name.c_str()), 1) << mode;
    EXPECT_EQ(FileHasData(name.c_str()), 1) << mode;
    EXPECT_EQ(FileDeleteExisting(Name("other.db").c_str()), 2);
#ifdef _WIN32
    // Only Windows has share modes: the length test denies writers and so fails here.
    EXPECT_EQ(FileLengthGet(name.c_str()), -1) << mode;
#endif
  }
}

TEST_F(FileTest, PathFull) {
  CStr small(4);
  int32_t r = PathFullGet("a\\b.txt", small);
  // The string had room for 4, so a longer answer proves that the function enlarged it.
  ASSERT_GT(r, 4);
  EXPECT_EQ(r, TextLength(small.text));
  EXPECT_GT(small.size, r);
  std::string full = small.text;
  // The 7 characters are those of the name given. The offset is taken from the unconverted path,
  // so this relies on Local keeping the length.
  EXPECT_EQ(Local(full).substr(full.size() - 7), "a/b.txt");
  CStr other(2048);
  EXPECT_EQ(PathFullGet("x\\..\\a\\.\\b.txt", other), r);  // "." and ".." resolved
  EXPECT_STREQ(other.text, small.text);
  EXPECT_EQ(PathFullGet("   ", other), 0);
  CStr none;
  // "b.txt" lacks the folder letter and its separator, so its full path is 2 characters shorter. A
  // string without any room must be filled as well.
  EXPECT_EQ(PathFullGet("b.txt", none), r - 2);
}

TEST_F(FileTest, PathParts) {
  struct {
    const char* path;
    // The bits add parts in path order: 2 the folder without its last separator, 4 the folder with
    // it, 8 the name, 0x10 the extension without its dot and 0x20 with it. No separator is put in,
    // so 2 | 8 | 0x10 runs "sub", "name" and "ext" together. Bit 1 makes the path absolute first.
    int32_t flags;
    // Counts the terminator: 6 leaves the 5 characters "C:\di". A size of 0 gives a null pointer,
    // and -1 stands for no stated limit.
    int32_t size;
    const char* result;  // null: none
  } cases[] = {
      {"  C:\\dir\\sub\\name.ext  ", 2, 64, "C:\\dir\\sub"},
      {"  C:\\dir\\sub\\name.ext  ", 4, 64, "C:\\dir\\sub\\"},
      {"  C:\\dir\\sub\\name.ext  ", 4 | 8, 64, "C:\\dir\\sub\\name"},
      {"  C:\\dir\\sub\\name.ext  ", 4 | 8 | 0x20, 64, "C:\\dir\\sub\\name.ext"},
      {"  C:\\dir\\sub\\name.ext  ", 2 | 8 | 0x10, 64, "C:\\dir\\subnameext"},
      {"  C:\\dir\\sub\\name.ext  ", 8 | 0x20, 64, "name.ext"},
      {"C:\\dir\\sub\\name.ext", 2, 6, "C:\\di"},
      {"dir\\a.b.c", 8 | 0x20, -1, "a.b.c"},
      {"dir\\a.b.c", 8, -1, "a.b"},
      {"dir\\.hidden", 8 | 0x20, -1, ".hidden"},
      {"name", 2, -1, ""},
      {"C:\\", 2, -1, "C:"},
      {"   ", 2, 64, nullptr},
      {"C:\\x", 2, 0, nullptr},
  };
  for (const auto& c : cases) {
    // The function works in place and returns this same buffer, so each row needs a writable copy;
    // the paths in the table must stay below 64 characters.
    char buffer[64] = {};
    strcpy(buffer, c.path);
    char* r = PathPartsExtract(buffer, c.flags, c.size);
    if (!c.result) {
      EXPECT_EQ(r, nullptr) << c.path << " " << c.flags;
    } else {
      ASSERT_EQ(r, buffer) << c.path << " " << c.flags;
      EXPECT_STREQ(buffer, c.result) << c.path << " " << c.flags;
    }
  }
  CStr full(1024);
  ASSERT_GT(PathFullGet("sub\\name.ext", full), 0);
  std::string absolute = full.text;
  char buffer[1024] = "sub\\name.ext";
  EXPECT_STREQ(PathPartsExtract(buffer, 1, 1024), absolute.c_str());
  strcpy(buffer, "sub\\name.ext");
  // 9 is the length of "\name.ext", so what remains is the absolute folder without a separator at
  // its end.
  EXPECT_STREQ(PathPartsExtract(buffer, 3, 1024), absolute.substr(0, absolute.size() - 9).c_str());
  strcpy(buffer, "sub\\name.ext");
  // 13 is just enough for the 12 characters as given and a terminator. An absolute path that does
  // not fit gives a null pointer and is not cut, unlike the folder cut to size 6 above.
  EXPECT_EQ(PathPartsExtract(buffer, 1, 13), nullptr);  // the absolute path does not fit
}

TEST_F(FileTest, Directories) {
  std::string nested = Name("p\\q\\r");
  EXPECT_EQ(DirectoryCreateAll(nested.c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(Local(nested)));
  // Creating a folder that is already there counts as success and answers the same 1;
  // DirectoryEnsure is the one that tells found (1) from created (2).
  EXPECT_EQ(DirectoryCreateAll(nested.c_str()), 1);
  EXPECT_EQ(DirectoryCreateAll("  "), -1);
  EXPECT_EQ(DirectoryEnsure(nested.c_str()), 1);
  EXPECT_EQ(DirectoryEnsure(Name("one").c_str()), 2);
  EXPECT_EQ(DirectoryEnsure(Name("two\\levels").c_str()), 2);
  EXPECT_TRUE(std::filesystem::is_directory(Local(Name("two\\levels"))));
  EXPECT_EQ(DirectoryEnsure(""), 0);
  BytesPut(Name("plain"), "x");  // a file where a folder should be
  // The two functions number their failures differently: DirectoryCreateAll answers 0 here and -1
  // for a blank name, DirectoryEnsure -1 here and 0 for an empty name. A test for above 0 works
  // with both.
  EXPECT_EQ(DirectoryCreateAll(Name("plain\\sub").c_str()), 0);
  EXPECT_EQ(DirectoryEnsure(Name("plain\\sub").c_str()), -1);
}

}  // namespace
