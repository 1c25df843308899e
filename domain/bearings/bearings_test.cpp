/*
 * Checks bearing records at three levels: a single line of six TAB-separated fields, the catalogue
 * file made of such lines, and the buffer of manufacturer and type pairs. The file tests write raw
 * bytes to disk, open the catalogue, read or edit through it, close it and compare the bytes left
 * on disk. The close belongs to the check, because a memory image reaches the disk only then.
 * Parameterised cases run once on a stream and once on a memory image and expect the same results
 * from both. The failure tests set a process-wide allocation counter or a scoped fault object, and
 * both must be switched off before the outcome is examined.
 */
#include "domain/bearings/bearings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/bearings/bearings_testutil.h"
#include "domain/bearings/bearingvisitors.h"
#include "foundation/base/buffer.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::CWorkDirTemp;
using Bearing = CPLBearings::CRecordBearing;
using kdtest::BearingMake;

constexpr int32_t kStream = eFileModeReadWrite;                    // 6
constexpr int32_t kMemory = eFileModeReadWrite | eFileModeMemory;  // 14

// Has no line end, so it can be compared directly with what LineBuild produces; the file tests add
// the line end they need.
const char kLine6205[] = "SKF\t6205\t3.585000000\t5.415000000\t2.357000000\t0.398000000";

// A CStr without a buffer and one holding an empty text both give "", so the comparisons need no
// null check.
std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

// "manufacturer|type|bpfo|bpfi|bpf|btf" with the values rounded to 6 digits; "-" for an empty bearing.
std::string Show(const Bearing& b) {
  // Both texts and all four values must be blank for "-". The line "\t\t1\t2\t3\t4" has blank
  // texts but is shown as "||1|2|3|4", because its values are not 0.
  bool empty = Text(b.manufacturer).empty() && Text(b.type).empty();
  for (const CUIFloating& v : b.values) empty = empty && v.value == 0.0;
  if (empty) return "-";
  std::string s = Text(b.manufacturer) + "|" + Text(b.type);
  for (const CUIFloating& v : b.values) {
    char number[64];
    // Six significant digits drop the padding of the file format, so 3.585000000 and 3.585 compare
    // equal. The longest output, such as "|-1.23457e-308", is far below the 64 bytes.
    snprintf(number, sizeof number, "|%.6g", v.value);
    s += number;
  }
  return s;
}

// --- Fields of a line ---

TEST(BearingFields, TakesSixTabFields) {
  struct Case {
    const char* line;
    int32_t result;
    const char* shown;
  };
  const std::string longField(52, '1');
  const std::string line52 = "A\tB\t" + longField + "\t1\t2\t3";
  const std::string line51 = "A\tB\t" + std::string(51, '0') + "\t1\t2\t3";
  // The table holds bare pointers into line52 and line51, so those strings must be named locals
  // that outlive it. One TAB behind the sixth field is accepted, but a seventh field with content
  // is refused, as are five fields. A blank or unreadable number counts as 0 and does not fail the
  // line.
  const Case cases[] = {
      {"SKF\t6205\t3.585\t5.415\t2.357\t0.398", 6, "SKF|6205|3.585|5.415|2.357|0.398"},
      {"SKF\t6205\t3.585\t5.415\t2.357\t0.398\r\n", 6, "SKF|6205|3.585|5.415|2.357|0.398"},
      {"SKF\t6205\t3.585\t5.415\t2.357\t0.398\r", 6, "SKF|6205|3.585|5.415|2.357|0.398"},
      {"SKF\t6205\t3.585\t5.415\t2.357\t0.398\t", 6, "SKF|6205|3.585|5.415|2.357|0.398"},
      {"FAG\tNU 210\t1 234.5\t-2\t 7 \t1e2", 6, "FAG|NU 210|1234.5|-2|7|100"},
      {"A\tB\t\t1\t2\t3", 6, "A|B|0|1|2|3"},
      {"\t\t1\t2\t3\t4", 6,
       "|"
       "|1|2|3|4"},
      {"A\tB\tx\t1\t2\t3", 6, "A|B|0|1|2|3"},
      {line52.c_str(), 6, "A|B|0|1|2|3"},
      {line51.c_str(), 6, "A|B|0|1|2|3"},
      {"SKF\t6205\t3.585\t5.415\t2.357", -1, "-"},
      {"SKF\t6205\t3.585\t5.415\t2.357\t0.398\t9", -1, "-"},
      {"", -1, "-"},
      {"\r\n", -1, "-"},
  };
  for (const Case& c : cases) {
    Bearing b;
    CStr line(c.line, -1);
    EXPECT_EQ(b.FieldsSet(line), c.result) << c.line;
    EXPECT_EQ(Show(b), c.shown) << c.line;
  }
  // A field of 52 characters reads 0, one of 51 its number (here 0 too); a long number is no number.
  Bearing b;
  CStr line(("A\tB\t" + std::string(51, '7').substr(0, 10) + "\t1\t2\t3").c_str(), -1);
  ASSERT_EQ(b.FieldsSet(line), 6);
  // Compared as a double because Show would print 7.77778e+09 and hide the last digits.
  EXPECT_DOUBLE_EQ(b.values[0].value, 7777777777.0);
}

// Starts from a filled bearing, so a line that fails after some of its fields were taken would
// show: storing while parsing would leave "A|B|1|2|3|4" here.
TEST(BearingFields, FailureChangesNothing) {
  Bearing b = BearingMake("INA", "X1", 1, 2, 3, 4);
  CStr five("A\tB\t1\t2\t3", -1);
  EXPECT_EQ(b.FieldsSet(five), eFieldsCountWrong);
  EXPECT_EQ(Show(b), "INA|X1|1|2|3|4");
}

// --- Building a line ---

TEST(BearingLine, BuildsSixFieldsWithNineDecimals) {
  struct Case {
    Bearing bearing;
    const char* before;  // nullptr: a line without buffer
    int32_t result;
    const char* after;
  };
  // LineBuild appends, so "x:" stays in front, while a line of blanks ends up as the record alone.
  // TAB, CR and LF inside a text are refused because they would change the structure of the file:
  // "SK\tF" would give seven fields, which FieldsSet does not accept. A refused build leaves the
  // earlier text as it was.
  Case cases[] = {
      {BearingMake("SKF", "6205", 3.585, 5.415, 2.357, 0.398), nullptr, 1, kLine6205},
      {BearingMake("SKF", "6205", 3.585, 5.415, 2.357, 0.398), "   ", 1, kLine6205},
      {BearingMake("FAG", "NU 210", 1234.5, -2, 0, 1e6), nullptr, 1,
       "FAG\tNU 210\t1 234.500000000\t-2.000000000\t0.000000000\t1 000 000.000000000"},
      {BearingMake("", "", 0, 0, 0, 0), nullptr, 1, "\t\t0.000000000\t0.000000000\t0.000000000\t0.000000000"},
      {BearingMake("A", "B", 1, 2, 3, 4), "x:", 1,
       "x:A\tB\t1.000000000\t2.000000000\t3.000000000\t4.000000000"},
      {BearingMake("SK\tF", "6205", 1, 2, 3, 4), nullptr, eLineCharRefused, ""},
      {BearingMake("SKF", "62\r05", 1, 2, 3, 4), "x", eLineCharRefused, "x"},
      {BearingMake("SKF\n", "6205", 1, 2, 3, 4), nullptr, eLineCharRefused, ""},
  };
  for (Case& c : cases) {
    CStr line;
    if (c.before) {
      line.SizeSet(64);
      line.TextCopy(c.before, -1);
    }
    EXPECT_EQ(c.bearing.LineBuild(line), c.result) << c.after;
    EXPECT_EQ(Text(line), c.after);
  }
}

TEST(BearingLine, LongLineIsRefusedNotCut) {
  // 255 characters fit the 256-byte line; one more is refused and nothing is appended.
  const int32_t numbers = 4 * 11 + 5;  // four "0.000000000" and five TABs
  for (int32_t extra : {0, 1}) {
    // The numbers and TABs take 4 * 11 + 5 = 49 characters and "typ" takes 3, so 203 letters make
    // exactly 255. With one letter more the text has 256 characters and no byte is left for the
    // terminator.
    std::string manufacturer(static_cast<size_t>(255 - numbers - 3 + extra), 'M');
    Bearing b = BearingMake(manufacturer.c_str(), "typ", 0, 0, 0, 0);
    CStr line;
    const int32_t r = b.LineBuild(line);
    if (extra == 0) {
      EXPECT_EQ(r, eLineBuilt);
      EXPECT_EQ(line.TextLength(), 255);
    } else {
      EXPECT_EQ(r, eLineTooLong);
      EXPECT_EQ(line.TextLength(), 0);
    }
    // The buffer has its full size even after a refusal, so a caller must judge by the result and
    // not by the size.
    EXPECT_EQ(line.size, kBearingLineSize);
  }
  // A huge value cannot make a line either.
  Bearing huge = BearingMake("A", "B", 1e300, 0, 0, 0);
  CStr line;
  // In fixed notation 1e300 has 301 digits before the decimal point, more than the whole line can
  // hold.
  EXPECT_EQ(huge.LineBuild(line), eLineTooLong);
  EXPECT_EQ(Text(line), "");
}

// --- The catalogue file ---

// A working directory of its own with the "Database" folder.
class BearingFolder : public ::testing::Test {
 protected:
  // Declared before the catalogue, so it is built first and destroyed last. SetUp creates
  // "Database" by a relative path and therefore relies on this directory being in place.
  CWorkDirTemp m_work;
  CPLBearings m_catalogue;

  void SetUp() override { std::filesystem::create_directory("Database"); }
  void TearDown() override { (void)m_catalogue.FileClose(); }  // closed by most cases already

  // Writes the file without the catalogue knowing, so it is called only while the catalogue is
  // closed; otherwise closing a memory image could overwrite these bytes.
  void Put(const std::string& bytes) { BytesPut(kBearingFileName, bytes); }
  // Closes (writing a memory image back) and returns the file's bytes.
  std::string Closed() {
    EXPECT_GT(m_catalogue.FileClose(), 0);
    return BytesGet(kBearingFileName);
  }
  // An empty file opens with a result of its own, which counts as success here. A failed
  // ASSERT_TRUE leaves only this helper, and the calling test runs on.
  void OpenMode(int32_t mode) {
    const int32_t r = m_catalogue.FileOpen(kBearingFileName, mode);
    ASSERT_TRUE(r == eFileOpened || r == eFileOpenedEmpty) << r;
  }
};

// The same cases on a stream and on a memory image.
class BearingFile : public BearingFolder, public ::testing::WithParamInterface<int32_t> {
 protected:
  void Open() { OpenMode(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Modes, BearingFile, ::testing::Values(kStream, kMemory),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           // Gives readable test names, such as
                           // Modes/BearingFile.ReadResults/Stream.
                           return info.param == kStream ? std::string("Stream") : std::string("Memory");
                         });

TEST_P(BearingFile, ReadsEveryLineEnd) {
  // The same lines ended by CR LF, LF, lone CR and a mix; the last line once without line end.
  const char* const lineEnds[] = {"\r\n", "\n", "\r"};
  const std::vector<std::string> lines = {"SKF\t6205\t3.585\t5.415\t2.357\t0.398", "a line of notes",
                                          "FAG\t6305\t3.07\t4.93\t1.99\t0.38", "", "skf\tNU 210\t1\t2\t3\t4"};
  const std::vector<std::string> expected = {"SKF|6205|3.585|5.415|2.357|0.398", "-",
                                             "FAG|6305|3.07|4.93|1.99|0.38", "-", "skf|NU 210|1|2|3|4"};
  const std::vector<int32_t> results = {1, 2, 1, 2, 1};
  for (int32_t variant = 0; variant < 5; ++variant) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
      // In the mixed variants the third line ends in a lone CR and the blank fourth line in CR LF,
      // giving "\r\r\n", which must count as two line ends. A blank line ended by LF at that place
      // would merge with the CR before it into one CR LF.
      const char* end = variant < 3 ? lineEnds[variant] : lineEnds[i % 3];
      bytes += lines[i];
      if (variant != 4 || i + 1 < lines.size()) bytes += end;
    }
    Put(bytes);
    Open();
    // By index from the start.
    for (int32_t n = 0; n < static_cast<int32_t>(lines.size()); ++n) {
      // The old content must vanish even when the line is no bearing: result 2 comes with an
      // emptied record. FieldsSet leaves its record alone on failure, so the clearing is a promise
      // of RecordRead itself.
      Bearing b = BearingMake("old", "old", 9, 9, 9, 9);
      EXPECT_EQ(m_catalogue.RecordRead(&b, n), results[static_cast<size_t>(n)]) << variant << " " << n;
      EXPECT_EQ(Show(b), expected[static_cast<size_t>(n)]) << variant << " " << n;
    }
    Bearing b;
    EXPECT_EQ(m_catalogue.RecordRead(&b, static_cast<int32_t>(lines.size())), eReadNoLine);
    // One after the other from the current position.
    ASSERT_EQ(m_catalogue.PositionSet(0), 0);
    for (size_t n = 0; n < lines.size(); ++n) {
      EXPECT_EQ(m_catalogue.RecordRead(&b, -1), results[n]) << variant << " " << n;
      EXPECT_EQ(Show(b), expected[n]) << variant << " " << n;
    }
    EXPECT_EQ(m_catalogue.RecordRead(&b, -1), eReadNoLine);
    // The failed read at the end leaves the position at the byte count of the file, also when the
    // last line has no line end.
    EXPECT_EQ(m_catalogue.PositionGet(), static_cast<int32_t>(bytes.size()));
    EXPECT_GT(m_catalogue.FileClose(), 0);
  }
}

TEST_P(BearingFile, ReadResults) {
  Bearing b;
  EXPECT_EQ(m_catalogue.RecordRead(&b, 0), eReadNotOpen);
  Put("");
  Open();
  EXPECT_EQ(m_catalogue.RecordRead(&b, 0), eReadNoLine);
  EXPECT_EQ(m_catalogue.RecordRead(&b, -1), eReadNoLine);
}

TEST_P(BearingFile, FindsIgnoringCaseFromLineOne) {
  const std::string longType(300, 'T');
  Put(std::string("notes\r\n") + kLine6205 + "\r\nFAG\t6205\t1\t2\t3\t4\r\nSKF\t6205\t7\t7\t7\t7\r\nINA\t" +
      longType + "\t1\t2\t3\t4\r\nINA\t" + longType.substr(0, 250) + "\t1\t2\r\n");
  Open();
  struct Case {
    const char* manufacturer;
    std::string type;
    int32_t result;
    double bpfo;  // copied into the key when found
  };
  const Case cases[] = {
      {"skf", "6205", 2, 3.585},  // the first of two equal keys
      {"SKF", "6205", 2, 3.585},
      {"fag", "6205", 3, 1},
      {"FAG", "620", 0, -1},  // whole texts
      {"FA", "6205", 0, -1},
      {"INA", longType, 0, -1},                 // the line was cut at 255 characters
      {"INA", longType.substr(0, 250), 0, -1},  // cut there it has three fields only
      {"", "", 0, -1},
  };
  for (const Case& c : cases) {
    // The values start at -1, which no line in the file holds, so an unchanged key can be told
    // from one filled by the search.
    Bearing key = BearingMake(c.manufacturer, c.type.c_str(), -1, -1, -1, -1);
    EXPECT_EQ(m_catalogue.RecordFind(&key, 1), c.result) << c.manufacturer << " " << c.type.size();
    EXPECT_DOUBLE_EQ(key.values[0].value, c.bpfo);
  }
  Bearing key = BearingMake("Skf", "6205", -1, -1, -1, -1);
  // With 0 as second argument the search reports the line but leaves the key's values alone; with
  // 1 it copies them in.
  EXPECT_EQ(m_catalogue.RecordFind(&key, 0), 2);
  EXPECT_DOUBLE_EQ(key.values[0].value, -1);
  EXPECT_GT(m_catalogue.FileClose(), 0);
  EXPECT_EQ(m_catalogue.RecordFind(&key, 0), eFindNotOpen);
}

TEST_P(BearingFile, FindComparesTheFirst255Characters) {
  // A line of more than 255 characters whose first 255 still hold six fields.
  const std::string type(200, 't');
  // The part up to the "4" has 2 + 200 + 8 = 210 characters, so the cut at 255 keeps 45 of the 100
  // fives. The last field is then 46 characters long and the line still has six fields. The check
  // uses the third value because the cut does not reach it.
  Put("A\t" + type + "\t1\t2\t3\t4" + std::string(100, '5') + "\r\n");
  Open();
  Bearing key = BearingMake("a", type.c_str(), 0, 0, 0, 0);
  EXPECT_EQ(m_catalogue.RecordFind(&key, 1), 1);
  EXPECT_DOUBLE_EQ(key.values[2].value, 3);
}

TEST_P(BearingFile, ReplaceAppendAndRemove) {
  const std::string a = "A\t1\t1.000000000\t1.000000000\t1.000000000\t1.000000000\r\n";
  const std::string b = "B\t2\t2.000000000\t2.000000000\t2.000000000\t2.000000000\r\n";
  const std::string x = "XX\tlonger type\t3.000000000\t3.000000000\t3.000000000\t3.000000000\r\n";
  const std::string y = "Y\t4\t4.000000000\t4.000000000\t4.000000000\t4.000000000\r\n";
  struct Case {
    const char* name;
    std::string before;
    int32_t n;  // replace when >= 0 or -1 (append); remove when <= -10 (line -10 - n)
    Bearing bearing;
    int32_t result;
    std::string after;
  };
  // A written line always ends in CR LF, whatever ended the line it replaces, while its neighbours
  // keep their own line ends. Appending first ends an open last line, but a lone CR already counts
  // as an end. Results from 0 up are the index of the written line. Index 3 of three lines and
  // index 5 give different errors, so a caller must append with -1 and not with the line count.
  Case cases[] = {
      {"append", a + "notes\n" + b, -1, BearingMake("Y", "4", 4, 4, 4, 4), 3, a + "notes\n" + b + y},
      {"append to an empty file", "", -1, BearingMake("Y", "4", 4, 4, 4, 4), 0, y},
      {"append behind a line without end", a + "B", -1, BearingMake("Y", "4", 4, 4, 4, 4), 2,
       a + "B\r\n" + y},
      {"append behind a lone CR", a + "B\r", -1, BearingMake("Y", "4", 4, 4, 4, 4), 2, a + "B\r" + y},
      {"replace first by longer", a + "notes\n" + b, 0, BearingMake("XX", "longer type", 3, 3, 3, 3), 0,
       x + "notes\n" + b},
      {"replace LF line by shorter", x + "notes\n" + b, 1, BearingMake("Y", "4", 4, 4, 4, 4), 1, x + y + b},
      {"replace last without end", a + "B", 1, BearingMake("Y", "4", 4, 4, 4, 4), 1, a + y},
      {"replace lone CR line", "q\rr\rs", 1, BearingMake("Y", "4", 4, 4, 4, 4), 1, "q\r" + y + "s"},
      {"replace past the end", a + "notes\n" + b, 5, BearingMake("Y", "4", 4, 4, 4, 4), eReplaceFewLines,
       a + "notes\n" + b},
      {"replace line n = count", a + "notes\n" + b, 3, BearingMake("Y", "4", 4, 4, 4, 4), eReplaceNoLine,
       a + "notes\n" + b},
      {"replace by a name with TAB", a + b, 0, BearingMake("Y\t", "4", 4, 4, 4, 4), eReplaceBuild, a + b},
      {"replace by a long line", a + b, 1, BearingMake(std::string(250, 'L').c_str(), "4", 4, 4, 4, 4),
       eReplaceBuild, a + b},
      {"remove first", a + "notes\n" + b, -10, Bearing(), eRemoveDone, "notes\n" + b},
      {"remove LF line", a + "notes\n" + b, -11, Bearing(), eRemoveDone, a + b},
      {"remove the only line", a, -10, Bearing(), eRemoveDone, ""},
      {"remove lone CR line", "q\rr\rs", -11, Bearing(), eRemoveDone, "q\rs"},
      {"remove past the end", a + b, -13, Bearing(), eRemoveLength, a + b},
  };
  for (Case& c : cases) {
    Put(c.before);
    Open();
    if (c.n <= -10) {
      const int32_t line = -10 - c.n;
      EXPECT_EQ(m_catalogue.RecordRemove(line), c.result) << c.name;
      if (c.result == eRemoveDone) {
        // The position is the start of the line that followed.
        Bearing next;
        // Reads from the current position first, before the read by index can move it. Both
        // records stay empty when nothing follows, so removing the only line passes as well.
        const int32_t r = m_catalogue.RecordRead(&next, -1);
        Bearing expected;
        m_catalogue.RecordRead(&expected, line);
        EXPECT_EQ(Show(next), Show(expected)) << c.name << " " << r;
      }
    } else {
      EXPECT_EQ(m_catalogue.RecordReplace(&c.bearing, c.n), c.result) << c.name;
      if (c.result >= 0) {
        // The position is behind the new line.
        CStr built;
        c.bearing.LineBuild(built);
        const std::string written = Text(built) + "\r\n";
        // The expected position is the offset of the new line plus its length. Replacing the
        // middle line of "q\rr\rs" gives 2 + 53 = 55. This must be checked before the read below
        // moves the position.
        EXPECT_EQ(m_catalogue.PositionGet(), static_cast<int32_t>(c.after.find(written) + written.size()))
            << c.name;
        Bearing back;
        EXPECT_EQ(m_catalogue.RecordRead(&back, c.result), eReadBearing) << c.name;
        EXPECT_EQ(Show(back), Show(c.bearing)) << c.name;
      }
    }
    // Runs for refused edits too, where the bytes must be exactly those put in before.
    EXPECT_EQ(Closed(), c.after) << c.name;
  }
  EXPECT_EQ(m_catalogue.RecordRemove(0), eRemoveNothing);
  Put(a);
  Open();
  // A line of -1 means append for RecordReplace but has no meaning for a removal, so it gives the
  // same result as a closed catalogue.
  EXPECT_EQ(m_catalogue.RecordRemove(-1), eRemoveNothing);
  EXPECT_EQ(Closed(), a);
  Bearing y4 = BearingMake("Y", "4", 4, 4, 4, 4);
  EXPECT_EQ(m_catalogue.RecordReplace(&y4, 0), eReplaceNotOpen);
}

// The scan opens the file itself as a stream.
TEST_F(BearingFolder, ScanPassesEveryLine) {
  struct CCollect : CPLBearings::CActionScan {
    std::vector<std::string> seen;
    int32_t stopAt = -1;
    // Returning 0 stops the scan and 1 continues it. The default stopAt of -1 never matches, since
    // the index of the line just seen is at least 0.
    int32_t Action(Bearing& b) override {
      seen.push_back(Show(b));
      return static_cast<int32_t>(seen.size()) - 1 == stopAt ? 0 : 1;
    }
  };
  Put(std::string(kLine6205) + "\r\nnotes\rFAG\t1\t1\t2\t3\t4\n\r\n");
  CCollect all;
  EXPECT_EQ(m_catalogue.RecordsScan(&all), 4);
  EXPECT_EQ(all.seen,
            (std::vector<std::string>{"SKF|6205|3.585|5.415|2.357|0.398", "-", "FAG|1|1|2|3|4", "-"}));
  EXPECT_EQ(m_catalogue.OpenIs(), 0);
  CCollect some;
  some.stopAt = 2;
  // The line that stops the scan is seen but not counted: three calls of Action, result 2.
  EXPECT_EQ(m_catalogue.RecordsScan(&some), 2);
  EXPECT_EQ(some.seen.size(), 3u);
  // Busy while the file is open; an empty file gives 0; a missing one is created.
  OpenMode(kStream);
  EXPECT_EQ(m_catalogue.RecordsScan(&all), eScanBusy);
  EXPECT_GT(m_catalogue.FileClose(), 0);
  std::filesystem::remove(kdtest::Local(kBearingFileName));
  CCollect none;
  EXPECT_EQ(m_catalogue.RecordsScan(&none), 0);
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(BytesGet(kBearingFileName), "");
  std::filesystem::remove_all("Database");
  EXPECT_EQ(m_catalogue.RecordsScan(&none), eScanOpenFailed);
}

// --- Screens' visitors ---

TEST_F(BearingFolder, RemoveVisitorTakesOneManufacturerOfInterleavedLines) {
  const std::string keep1 = "FAG\t1\t1\t1\t1\t1\r\n";
  const std::string keep2 = "INA\t2\t1\t1\t1\t1\r\n";
  const std::string notes = "SKF notes\r\n";
  const std::string gone = "SKF\t3\t1\t1\t1\t1\r\n";
  const std::string gone2 = "skf\t4\t1\t1\t1\t1\n";
  const std::string gone3 = "Skf\t5\t1\t1\t1\t1\r";
  const std::string skfx = "SKFX\t6\t1\t1\t1\t1\r\n";
  // Two matching lines stand next to each other and one is last. A removal moves the following
  // line to the current position, so a scan that stepped on after removing would miss the second
  // of the pair. The notes and the longer name SKFX begin with the same letters and must stay.
  Put(gone + keep1 + gone2 + gone3 + notes + keep2 + skfx + gone);
  CActionRemove remove(&m_catalogue, "sKf");
  EXPECT_EQ(m_catalogue.RecordsScan(&remove), 4);  // the four lines kept
  EXPECT_EQ(BytesGet(kBearingFileName), keep1 + notes + keep2 + skfx);
  // A blank manufacturer removes nothing, not even the lines that are no bearing.
  CActionRemove blank(&m_catalogue, "");
  EXPECT_EQ(m_catalogue.RecordsScan(&blank), 4);
  EXPECT_EQ(BytesGet(kBearingFileName), keep1 + notes + keep2 + skfx);
}

TEST_F(BearingFolder, ReplaceVisitorRenamesInterleavedLines) {
  // The four kinds of neighbour prove that only matching lines are rewritten: those get nine
  // decimals and CR LF, while the others keep their short numbers, LF or CR. A longer name moves
  // the rest of the file, and the scan must still meet each following line once, hence the count
  // of 5.
  Put("SKF\t1\t1\t2\t3\t4\r\nFAG\t2\t1\t2\t3\t4\nnotes\rskf\t3\t0.5\t0\t0\t0\r\nSKFX\t4\t1\t1\t1\t1\r\n");
  CActionReplace rename(&m_catalogue, "Skf", "Schaeffler Group");
  EXPECT_EQ(m_catalogue.RecordsScan(&rename), 5);
  EXPECT_EQ(BytesGet(kBearingFileName),
            "Schaeffler Group\t1\t1.000000000\t2.000000000\t3.000000000\t4.000000000\r\n"
            "FAG\t2\t1\t2\t3\t4\nnotes\r"
            "Schaeffler Group\t3\t0.500000000\t0.000000000\t0.000000000\t0.000000000\r\n"
            "SKFX\t4\t1\t1\t1\t1\r\n");
  // Back to a shorter name.
  CActionReplace back(&m_catalogue, "schaeffler group", "S");
  EXPECT_EQ(m_catalogue.RecordsScan(&back), 5);
  EXPECT_EQ(BytesGet(kBearingFileName),
            "S\t1\t1.000000000\t2.000000000\t3.000000000\t4.000000000\r\n"
            "FAG\t2\t1\t2\t3\t4\nnotes\r"
            "S\t3\t0.500000000\t0.000000000\t0.000000000\t0.000000000\r\n"
            "SKFX\t4\t1\t1\t1\t1\r\n");
  // A new name that cannot be written stops the scan at the first match and changes nothing.
  const std::string before = BytesGet(kBearingFileName);
  CActionReplace refused(&m_catalogue, "S", "S\tT");
  // The result is the number of lines passed before the stop, here 0 because the first line
  // matches. It looks the same as the result for an empty file, so it does not tell a caller that
  // the rename was refused.
  EXPECT_EQ(m_catalogue.RecordsScan(&refused), 0);
  EXPECT_EQ(BytesGet(kBearingFileName), before);
}

// --- Whole or nothing under failures ---

// Fails every call of every kind in turn during one replacement (and one removal): the file holds
// either its old or its new content, and the old one whenever the result reports a failure.
TEST_P(BearingFile, EditsAreWholeOrNothing) {
  const std::string a = "A\t1\t1\t1\t1\t1\r\n";
  const std::string b = "B\t2\t2\t2\t2\t2\n";
  const std::string before = a + b + "C\t3\t3\t3\t3\t3\r\n";
  Bearing x = BearingMake("XX", "longer type", 3, 3, 3, 3);
  CStr built;
  ASSERT_EQ(x.LineBuild(built), eLineBuilt);
  const std::string replaced = a + Text(built) + "\r\n" + "C\t3\t3\t3\t3\t3\r\n";
  const std::string removed = a + "C\t3\t3\t3\t3\t3\r\n";
  for (int32_t edit = 0; edit < 2; ++edit) {
    const std::string after = edit == 0 ? replaced : removed;
    // Each kind of call is handled in two stages: a run without failure counts how often the edit
    // makes that call, then the edit is repeated on a fresh file once per call, with just that
    // call failing.
    for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
      int32_t calls = 0;
      {
        Put(before);
        CFileOSFault fault;
        Open();
        // Armed with 0 the object only counts. Arming after Open keeps the calls of the opening
        // out of the count, and the count is taken before the close for the same reason.
        fault.Arm(static_cast<CFileOSFault::enumFault>(kind), 0);
        const int32_t r = edit == 0 ? m_catalogue.RecordReplace(&x, 1) : m_catalogue.RecordRemove(1);
        ASSERT_EQ(r, edit == 0 ? 1 : eRemoveDone);
        calls = fault.Count(static_cast<CFileOSFault::enumFault>(kind));
        EXPECT_GT(m_catalogue.FileClose(), 0);
      }
      ASSERT_EQ(BytesGet(kBearingFileName), after);
      for (int32_t k = 1; k <= calls; ++k) {
        Put(before);
        int32_t r = 0;
        {
          // The fault object lives only inside this block, so the file is prepared before it
          // exists and read back after it is gone.
          CFileOSFault fault;
          Open();
          fault.Arm(static_cast<CFileOSFault::enumFault>(kind), k);
          r = edit == 0 ? m_catalogue.RecordReplace(&x, 1) : m_catalogue.RecordRemove(1);
          // Must come before the close, which writes the image back in memory mode and would
          // otherwise be open to the failure meant for the edit.
          fault.Disarm();
          (void)m_catalogue.FileClose();  // a failed edit may have left it closed: the bytes are checked
        }
        const std::string now = BytesGet(kBearingFileName);
        const std::string label = std::string(edit == 0 ? "replace " : "remove ") +
                                  CFileOSFault::KindName(static_cast<CFileOSFault::enumFault>(kind)) + " #" +
                                  std::to_string(k) + " result " + std::to_string(r);
        EXPECT_TRUE(now == before || now == after) << label;
        // A failure reported before the new content was in place leaves the old content.
        const bool written = edit == 0 ? r == 1 || r == eReplaceSeek || r == eReplaceReopen
                                       : r == eRemoveDone || r == eRemoveSeekBack;
        // Some errors come after the new content is in place, such as a failed seek or reopen, so
        // a negative result alone does not mean that the old content remains. A failing call that
        // the edit can do without may also end in plain success.
        if (written) {
          EXPECT_EQ(now, after) << label;
        } else {
          EXPECT_LT(r, 0) << label;
          EXPECT_EQ(now, before) << label;
        }
      }
    }
  }
}

TEST(BearingFileMemory, FailedGrowthKeepsTheOldLine) {
  CWorkDirTemp work;
  std::filesystem::create_directory("Database");
  const std::string before = "A\t1\t1\t1\t1\t1\r\nB\t2\t2\t2\t2\t2\r\n";
  BytesPut(kBearingFileName, before);
  CPLBearings catalogue;
  // Set before the opening, so that the image grows in the smallest steps and the longer line
  // needs new memory, which is what the test makes fail.
  catalogue.GrowthStepSet(1);
  ASSERT_EQ(catalogue.FileOpen(kBearingFileName, kMemory), eFileOpened);
  Bearing x = BearingMake("a much longer manufacturer", "and type", 3, 3, 3, 3);
  // The counter is the number of allocations that still succeed: 0 fails the next one and -1
  // switches failing off. It is global, so it is reset right after the call, before the reads and
  // the close.
  g_MemoryFailAfter = 0;
  EXPECT_EQ(catalogue.RecordReplace(&x, 0), eReplaceRoom);
  g_MemoryFailAfter = -1;
  Bearing back;
  EXPECT_EQ(catalogue.RecordRead(&back, 0), eReadBearing);
  EXPECT_EQ(Show(back), "A|1|1|1|1|1");
  EXPECT_GT(catalogue.FileClose(), 0);
  EXPECT_EQ(BytesGet(kBearingFileName), before);
}

// --- Bearings set of a location ---

std::string Bytes(const CBufferItems& set) {
  // Takes the length from the set, because the NUL separators inside would end a C string after
  // the first item.
  return std::string(reinterpret_cast<const char*>(set.data), static_cast<size_t>(set.used));
}

// The items joined by NUL separators.
std::string Items(std::initializer_list<const char*> items) {
  std::string s;
  bool first = true;
  for (const char* item : items) {
    // Separators stand only between items, so {"A", "1"} gives three bytes. An empty last item
    // therefore yields a closing NUL, which is how a terminated set is written below.
    if (!first) s += '\0';
    s += item;
    first = false;
  }
  return s;
}

TEST(BearingPair, AttachFindsOrAppends) {
  CBufferItems set;
  EXPECT_EQ(CPLBearings::BearingPairAttach(&set, "SKF", "6205"), 0);
  EXPECT_EQ(Bytes(set), Items({"SKF", "6205"}));
  EXPECT_EQ(CPLBearings::BearingPairAttach(&set, "skf", "6205"), 0);
  EXPECT_EQ(set.used, 8);
  struct Case {
    const char* manufacturer;
    const char* type;
    int32_t result;
    int32_t used;
  };
  // The result is the byte offset of the pair, so 0 is a hit at the start and not a failure. The
  // first pair takes 3 + 1 + 4 = 8 bytes, so the next begins at 9 behind a separator and ends at
  // 17. By then the items "6205" and "FAG" also stand side by side from offset 4, but across two
  // pairs, so that order is appended at 18. The types "620" and "62055" show that whole items are
  // compared.
  const Case cases[] = {
      {"FAG", "6205", 9, 17},                                   // a new pair behind the first
      {"Fag", "6205", 9, 17},         {"6205", "FAG", 18, 26},  // items are matched as pairs, not one by one
      {"SKF", "620", 27, 34},         {"SKF", "62055", 35, 44},        {"SKF", "6205", 0, 44},
      {"", "6205", eAttachBlank, 44}, {"SKF", "  ", eAttachBlank, 44},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPLBearings::BearingPairAttach(&set, c.manufacturer, c.type), c.result)
        << c.manufacturer << " " << c.type;
    EXPECT_EQ(set.used, c.used) << c.manufacturer << " " << c.type;
  }
  EXPECT_EQ(CPLBearings::BearingPairAttach(nullptr, "SKF", "6205"), eAttachBlank);
}

TEST(BearingPair, TerminatedSetLosesItsTerminatorBeforeTheNewPair) {
  CBufferItems set;
  const std::string stored = Items({"SKF", "6205", ""});  // terminated
  set.BytesWrite(0, 9, reinterpret_cast<const uint8_t*>(stored.data()), 0);
  ASSERT_EQ(set.used, 9);
  EXPECT_EQ(CPLBearings::BearingPairAttach(&set, "skf", "6205"), 0);
  // The new pair begins at 9, as it would behind an unterminated set. Keeping the terminator and
  // adding a separator would leave an empty item between them and shift the pairs that follow.
  EXPECT_EQ(CPLBearings::BearingPairAttach(&set, "INA", "1"), 9);
  EXPECT_EQ(Bytes(set), Items({"SKF", "6205", "INA", "1"}));
}

TEST(BearingPair, FailedAppendTakesTheHalfPairBack) {
  CBufferItems set;
  ASSERT_EQ(CPLBearings::BearingPairAttach(&set, "SKF", "6205"), 0);
  // The manufacturer's growth succeeds, the type's fails.
  g_MemoryFailAfter = 1;
  const int32_t r = CPLBearings::BearingPairAttach(&set, "FAG", "NU 210 ECP");
  g_MemoryFailAfter = -1;
  EXPECT_EQ(r, eAttachType);
  // The size is back to that of the first pair. A manufacturer left without its type would make
  // later searches pair each type with the next manufacturer.
  EXPECT_EQ(set.used, 8);
  EXPECT_EQ(CPLBearings::BearingPairAttach(&set, "INA", "1"), 9);
  EXPECT_EQ(Bytes(set), Items({"SKF", "6205", "INA", "1"}));
}

}  // namespace
