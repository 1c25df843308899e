/*
 * Tests the data root through its whole life: a configuration file is put in place, a root is
 * built from it, and the file it leaves behind is compared with the expected text. Because the
 * destructor does the writing, the roots live in inner blocks and the file is checked after the
 * block closes. Helper functions turn settings, database names and file lines into string vectors,
 * so that whole states are compared at once. Further tests cover the name check, the order in
 * which the application object is deleted, and the title text.
 */
#include "domain/dataroot/dataroot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "domain/bearings/bearings.h"
#include "domain/dataroot/config.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::CWorkDirTemp;
using kdtest::Exists;

const std::string kHeader = kConfigHeader;

// A null setting and a setting without a buffer both read as "", so the comparisons cannot tell
// them from an empty text.
std::string Text(const CStr* s) {
  return s && s->text ? s->text : "";
}

std::vector<std::string> Texts(CRVXMain& root) {
  std::vector<std::string> texts;
  for (int32_t n = 0; n < kSettingCount; ++n) texts.push_back(Text(root.SettingGet(n)));
  return texts;
}

// Calls the same free functions as CRVXMain, but without the constructor's later steps. Tests
// therefore set entry 117 themselves where the constructor fills in the default database.
std::vector<std::string> Defaults() {
  CStr settings[kSettingCount];
  SettingsAlloc(settings, kSettingCount);
  SettingsDefault(settings, kSettingCount);
  std::vector<std::string> texts;
  for (const CStr& s : settings) texts.push_back(Text(&s));
  return texts;
}

// The header and then one line for each value, all ended by a newline. The tests compare this byte
// for byte with the file the root writes.
std::string FileText(const std::vector<std::string>& values) {
  std::string s = kHeader + "\n";
  for (const std::string& v : values) s += v + "\n";
  return s;
}

// A configuration file of the default settings with the database list.
void ConfigPutWithDatabases(const std::string& list) {
  std::vector<std::string> values = Defaults();
  values[117] = list;
  BytesPut(kConfigFileName, FileText(values));
}

// The settings of a configuration file as the data root writes it; {} when it is not one.
std::vector<std::string> FileSettings() {
  const std::string bytes = BytesGet(kConfigFileName);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    // A last line without its newline counts as a malformed file and gives {}, which the size
    // checks of 127 in the tests then catch.
    if (end == std::string::npos) return {};
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0] != kHeader) return {};
  return std::vector<std::string>(lines.begin() + 1, lines.end());
}

std::vector<std::string> Names(CRVXMain& root) {
  std::vector<std::string> names;
  // The loop ends at the first null from DatabaseGet, so an empty list gives an empty vector.
  for (uint16_t i = 0; CRVXDbMea* db = root.DatabaseGet(i); ++i)
    names.push_back(db->databaseFile.FileNameGet());
  return names;
}

// Route handle n stands for database n.
void ExpectRoutesMatch(CRVXMain& root) {
  uint16_t i = 0;
  for (; root.DatabaseGet(i); ++i) {
    CRVXDbRoute* route = root.RouteDbGet(i);
    // ASSERT_NE leaves only this helper, not the calling test, but it keeps the next line from
    // reading through null.
    ASSERT_NE(route, nullptr) << i;
    EXPECT_EQ(route->databaseIndex, i);
  }
  // Here i equals the number of databases, so this finds a route list that is longer than the
  // database list.
  EXPECT_EQ(root.RouteDbGet(i), nullptr);
}

class DataRoot : public ::testing::Test {
 protected:
  // A new fixture, and with it a new m_work, is made for each test. That matters because the root
  // names its files relative to the working directory.
  CWorkDirTemp m_work;
};

TEST_F(DataRoot, StartsWithDefaultsWithoutConfigurationFile) {
  {
    // Lives in its own block because the checks below it need the file that the destructor writes.
    CRVXComm root;
    std::vector<std::string> expected = Defaults();
    expected[117] = "Database\\Routes.db";
    EXPECT_EQ(Texts(root), expected);
    // 80 is 64 + 16, so bits 6 and 4 are set and device types 4 and 6 are offered.
    EXPECT_EQ(root.deviceMask, 80u);
    EXPECT_EQ(Names(root), std::vector<std::string>{"Database\\Routes.db"});
    ExpectRoutesMatch(root);
    EXPECT_NE(root.bearings.get(), nullptr);
    EXPECT_EQ(root.bearings->OpenIs(), 0);
    EXPECT_STREQ(root.bearings->FileNameGet(), "");
    EXPECT_EQ(root.communication, nullptr);
    EXPECT_EQ(root.AppGet(), nullptr);
    EXPECT_EQ(root.copyBuffer.filled, 0);
    EXPECT_EQ(root.copyBuffer.key.recordId, 0);
    EXPECT_EQ(root.copyBuffer.location.recordId, 0);
    EXPECT_EQ(root.SettingGet(127), nullptr);
    EXPECT_EQ(root.SettingGet(-1), nullptr);
    EXPECT_EQ(root.SettingGet(126), &root.settings[126]);
    // No file is opened or created while databases are registered.
    EXPECT_FALSE(Exists("Database"));
    // Nothing has called ConfigWrite so far; the file first appears when the block ends.
    EXPECT_FALSE(Exists(kConfigFileName));
  }
  // The exit rewrites just these two settings, from the mask and from the database list; the
  // others must come out as the plain defaults.
  std::vector<std::string> written = Defaults();
  written[2] = "80";
  written[117] = "Database\\Routes.db";
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(written));
  EXPECT_FALSE(Exists("Database"));
}

// The diagrams keep remembered values behind the legend mode of setting 120; the data root's form
// normalises the setting in place.
TEST_F(DataRoot, LegendSettingNormalisedInPlace) {
  CRVXComm root;
  CStr& legend = *root.SettingGet(eSettingLegend);
  EXPECT_STREQ(legend.text, "0");
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1:1*0*1*2:=5.5", "1:1*0*1*2:=5.5"}, {"0", "0"}, {"", "0"}, {"   ", "0"}, {"2:8*0*1:=1", "0"},
  };
  for (const auto& c : cases) {
    legend.TextSet(c.text);
    // The result is the length of the text after the change: 14 for the first case, which is kept,
    // and 1 for the others, which end as "0".
    EXPECT_EQ(root.DiagramLegendSettingNormalize(), static_cast<int32_t>(strlen(c.expected))) << c.text;
    EXPECT_STREQ(legend.text, c.expected);
  }
}

TEST_F(DataRoot, ReadsAWrittenFileBackIdentically) {
  std::vector<std::string> values;
  // Each text carries its own number, so a value read or written one line off fails the
  // comparison.
  for (int32_t n = 0; n < kSettingCount; ++n) values.push_back("setting " + std::to_string(n));
  values[0] = "3";
  values[1] = "12";
  // Has to be a mask in plain decimal: the destructor writes setting 2 anew from deviceMask, and
  // another spelling would make the files differ.
  values[2] = "127";
  values[5] = "";
  // The literals are split after \x01 because a hexadecimal escape takes in all hex digits that
  // follow, and D, B and C are such digits.
  values[117] =
      "Database\\A.db\x01\x01"
      "Database\\B.db\x01\x01"
      "C.db";
  // 300 characters in all, to show that a long setting passes through both the read and the write
  // uncut.
  values[120] = "1" + std::string(299, 'r');
  BytesPut(kConfigFileName, FileText(values));
  {
    CRVXComm root;
    EXPECT_EQ(Texts(root), values);
    EXPECT_EQ(root.deviceMask, 127u);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Database\\A.db", "Database\\B.db", "C.db"}));
    ExpectRoutesMatch(root);
    EXPECT_FALSE(Exists("C.db"));
    EXPECT_FALSE(Exists("C.dbi"));
  }
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(values));
  // Once more from the file the data root wrote.
  { CRVXComm root; }
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(values));
}

TEST_F(DataRoot, IgnoresAFileWithAnotherHeader) {
  std::vector<std::string> values(kSettingCount, "9");
  const std::string other = "Tessra configuration file, version: 1.4\n";
  // Cuts off the usual header and its newline, so that only the first line is wrong. If the values
  // were read all the same, every setting would be "9".
  BytesPut(kConfigFileName, other + FileText(values).substr(kHeader.size() + 1));
  CRVXComm root;
  std::vector<std::string> expected = Defaults();
  expected[117] = "Database\\Routes.db";
  EXPECT_EQ(Texts(root), expected);
  EXPECT_EQ(root.deviceMask, 80u);
}

TEST_F(DataRoot, ShortFileKeepsTheDefaultsOfTheRest) {
  // Three values with CR LF line ends: the CR must not become part of a value, and settings from 3
  // on keep their defaults.
  BytesPut(kConfigFileName, kHeader + "\r\n4\r\n5\r\n 1 2 7 \r\n");
  {
    CRVXComm root;
    std::vector<std::string> expected = Defaults();
    expected[0] = "4";
    expected[1] = "5";
    expected[2] = " 1 2 7 ";
    expected[117] = "Database\\Routes.db";
    EXPECT_EQ(Texts(root), expected);
    EXPECT_EQ(root.deviceMask, 127u);
  }
  const std::vector<std::string> written = FileSettings();
  ASSERT_EQ(written.size(), 127u);
  // The setting kept its blanks while the root lived, but the exit writes the mask as a number, so
  // " 1 2 7 " comes back as "127".
  EXPECT_EQ(written[2], "127");
}

TEST_F(DataRoot, MaskAtStartAndAtExit) {
  struct Case {
    const char* setting;
    uint32_t mask;
    const char* written;
  };
  // Blanks inside the number are ignored. Zero, words, an empty text, a negative number, an
  // exponent and 4294967296, one more than 32 bits hold, all give 80.
  const Case cases[] = {
      {"127", 127, "127"},      {" 1 2 7 ", 127, "127"}, {"0", 80, "80"},
      {"word", 80, "80"},       {"", 80, "80"},          {"-1", 80, "80"},
      {"1e12", 80, "80"},       {"64", 64, "64"},        {"4294967295", 4294967295u, "4294967295"},
      {"4294967296", 80, "80"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> values = Defaults();
    values[2] = c.setting;
    BytesPut(kConfigFileName, FileText(values));
    {
      CRVXComm root;
      EXPECT_EQ(root.deviceMask, c.mask) << c.setting;
    }
    const std::vector<std::string> written = FileSettings();
    ASSERT_EQ(written.size(), 127u) << c.setting;
    EXPECT_EQ(written[2], c.written) << c.setting;
  }
  // A mask changed while running is what is written.
  {
    CRVXComm root;
    // Replaces the mask read from the file left by the last case; bits 0 and 1 give "3" at exit.
    root.deviceMask = 3;
  }
  EXPECT_EQ(FileSettings()[2], "3");
}

TEST_F(DataRoot, DatabaseListOfSetting117) {
  struct Case {
    std::string setting;
    std::vector<std::string> names;
    // Differs from the setting read where a blank list was replaced by the default or a repeated
    // name was dropped.
    std::string written;
  };
  const std::string sep = "\x01\x01";
  const Case cases[] = {
      {"", {"Database\\Routes.db"}, "Database\\Routes.db"},
      {"   ", {"Database\\Routes.db"}, "Database\\Routes.db"},
      {"A.db", {"A.db"}, "A.db"},
      {"A.db" + sep + "B.db", {"A.db", "B.db"}, "A.db" + sep + "B.db"},
      // The same file in other letters: the second is refused and dropped.
      {"Database\\A.db" + sep + "database\\a.DB", {"Database\\A.db"}, "Database\\A.db"},
      // Names that begin alike are other files.
      {"x.db2" + sep + "x.db" + sep + "x.d", {"x.db2", "x.db", "x.d"}, "x.db2" + sep + "x.db" + sep + "x.d"},
      {"x.db" + sep + "x.db2", {"x.db", "x.db2"}, "x.db" + sep + "x.db2"},
      // A single 0x01 is part of a name.
      {"A\x01"
       "B.db",
       {"A\x01"
        "B.db"},
       "A\x01"
       "B.db"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> values = Defaults();
    values[117] = c.setting;
    BytesPut(kConfigFileName, FileText(values));
    {
      CRVXComm root;
      EXPECT_EQ(Names(root), c.names) << c.setting;
      ExpectRoutesMatch(root);
    }
    const std::vector<std::string> written = FileSettings();
    ASSERT_EQ(written.size(), 127u);
    EXPECT_EQ(written[117], c.written) << c.setting;
  }
}

TEST_F(DataRoot, AddAndCloseKeepRoutesInStep) {
  ConfigPutWithDatabases(
      "A.db\x01\x01"
      "B.db");
  {
    CRVXComm root;
    ASSERT_EQ(Names(root), (std::vector<std::string>{"A.db", "B.db"}));
    // A value that no addition here can return, so the check for 2 shows that DatabaseAdd stored
    // it.
    uint16_t index = 99;
    EXPECT_EQ(root.DatabaseAdd("C.db", -1, &index), eDatabaseAdded);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(root.DatabaseAdd("c.DB", -1, &index), eDatabaseListed);
    // Still 2, because a listed name is refused before the index is stored.
    EXPECT_EQ(index, 2);
    // Length 4 ends the name after "D.db"; the letters behind it must not reach the list.
    EXPECT_EQ(root.DatabaseAdd("D.dbXYZ", 4, nullptr), eDatabaseAdded);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"A.db", "B.db", "C.db", "D.db"}));
    ExpectRoutesMatch(root);
    // Closing the first moves the others down, route handles renumbered.
    EXPECT_EQ(root.DatabaseClose(0), 1);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"B.db", "C.db", "D.db"}));
    ExpectRoutesMatch(root);
    // Position 1 is C.db by now, as closing A.db moved the others down.
    EXPECT_EQ(root.DatabaseClose(1), 1);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"B.db", "D.db"}));
    ExpectRoutesMatch(root);
    EXPECT_EQ(root.DatabaseClose(5), 0);
    EXPECT_EQ(root.DatabaseGet(2), nullptr);
    EXPECT_EQ(root.RouteDbGet(2), nullptr);
    // Closing A.db made its name free again. It goes to the end of the list and not to its old
    // place, hence index 2.
    EXPECT_EQ(root.DatabaseAdd("A.db", -1, &index), eDatabaseAdded);
    EXPECT_EQ(index, 2);
    // Lists out of step refuse an addition.
    CRVXDbRoute* extra = new CRVXDbRoute(3);
    // Four routes now stand against three databases. Neither list is empty, so the general count
    // result is expected and not one of the two for an empty list.
    root.routes->ItemLast()->ListInsertAfter(extra);
    EXPECT_EQ(root.DatabaseAdd("E.db", -1, nullptr), eDatabaseCountsDiffer);
    // Deleting the element also unlinks it, which brings the lists back in step before the root is
    // destroyed.
    delete extra;
    ExpectRoutesMatch(root);
  }
  // The names are written in list order, so A.db, which was added again, comes last.
  EXPECT_EQ(FileSettings()[117],
            "B.db\x01\x01"
            "D.db\x01\x01"
            "A.db");
  // Closing all leaves an empty list at exit.
  {
    CRVXComm root;
    // Always position 0, since each close moves the next database there.
    EXPECT_EQ(root.DatabaseClose(0), 1);
    EXPECT_EQ(root.DatabaseClose(0), 1);
    EXPECT_EQ(root.DatabaseClose(0), 1);
    EXPECT_EQ(root.databases, nullptr);
    EXPECT_EQ(root.routes, nullptr);
    EXPECT_EQ(root.DatabaseGet(0), nullptr);
    EXPECT_EQ(root.DatabaseClose(0), 0);
    // Two empty lists count as being in step, so adding works again after everything was closed.
    EXPECT_EQ(root.DatabaseAdd("F.db", -1, nullptr), eDatabaseAdded);
    EXPECT_EQ(root.DatabaseClose(0), 1);
  }
  EXPECT_EQ(FileSettings()[117], "");
  // ... which the next start replaces by the default.
  CRVXComm root;
  EXPECT_EQ(Names(root), std::vector<std::string>{"Database\\Routes.db"});
}

TEST_F(DataRoot, NameCheckComparesWholeNames) {
  ConfigPutWithDatabases(
      "Database\\x.db2\x01\x01"
      "Database\\Y.db");
  CRVXComm root;
  struct Case {
    const char* name;
    int32_t length;
    int32_t free;
  };
  // The listed name "Database\x.db2" has 14 characters. Length 13 cuts it to "Database\x.db",
  // which is free, while 14 cuts "Database\x.db2x" to the listed name. A missing folder or a
  // trailing blank makes another name.
  const Case cases[] = {
      {"Database\\x.db2", -1, 0},  {"DATABASE\\X.DB2", -1, 0}, {"Database\\y.db", -1, 0},
      {"Database\\x.db", -1, 1},   {"Database\\x.db2", 13, 1}, {"Database\\x.db2x", 14, 0},
      {"Database\\x.db22", -1, 1}, {"x.db2", -1, 1},           {"Database\\Y.db ", -1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(root.DatabaseNameCheck(c.name, c.length), c.free) << c.name << " " << c.length;
}

// --- The application object and the communication manager ---

struct CEvents {
  std::vector<std::string> log;
};

class CFakeApp : public CRVXAppInterface {
 public:
  // The root is kept for use in the destructor, which is valid only because CRVXComm deletes the
  // application object while its CRVXMain part still exists.
  CFakeApp(CEvents* events, CRVXMain* root) : m_pEvents(events), m_pRoot(root) {}
  ~CFakeApp() override {
    // The databases are still listed and the configuration file not yet written.
    m_pEvents->log.push_back("app deleted, databases " + std::to_string(m_pRoot->databases ? 1 : 0) +
                             ", file " + std::to_string(Exists(kConfigFileName) ? 1 : 0));
  }
  void ProgressTextShow(const char* text) override { m_pEvents->log.push_back(std::string("show ") + text); }
  void ProgressHide() override { m_pEvents->log.push_back("hide"); }

 private:
  CEvents* m_pEvents;
  CRVXMain* m_pRoot;
};

TEST_F(DataRoot, ApplicationObjectIsDeletedFirst) {
  // Declared outside the block, as the fake writes its last entry while the root is being
  // destroyed.
  CEvents events;
  {
    CRVXComm root;
    // Without an application object these two calls do nothing, so the log expected below begins
    // with the later "show".
    root.StatusShow("nothing to show");
    root.StatusHide();
    CFakeApp* app = new CFakeApp(&events, &root);
    // From here the root owns the fake, and the test must not delete it.
    EXPECT_EQ(root.AppSet(app), app);
    EXPECT_EQ(root.AppGet(), app);
    root.StatusShow("Reading data...");
    root.StatusHide();
  }
  EXPECT_EQ(events.log,
            (std::vector<std::string>{"show Reading data...", "hide", "app deleted, databases 1, file 0"}));
  EXPECT_TRUE(Exists(kConfigFileName));
}

TEST_F(DataRoot, HeaderTextBuild) {
  CRVXComm root;
  const std::string expected =
      std::string(g_TextTable[0]) + " " + g_TextTable[1] + " " + g_TextTable[8] + " " + g_TextTable[9];
  CStr text(512);
  // The title is appended, so this text has to stay in front of it.
  text.TextCopy("Page 1: ", -1);
  EXPECT_EQ(&root.HeaderTextBuild(text), &text);
  EXPECT_EQ(Text(&text), "Page 1: " + expected);
  EXPECT_EQ(expected.substr(0, 12), "Tessra 2.8E ");
  // Cut to the buffer, never grown.
  CStr small(10);
  root.HeaderTextBuild(small);
  // A buffer of 10 holds 9 characters and the final zero, which leaves "Tessra 2.".
  EXPECT_EQ(Text(&small), expected.substr(0, 9));
  EXPECT_EQ(small.size, 10);
  CStr none;
  // With no buffer there is no free space, and none may be allocated: the text stays null.
  root.HeaderTextBuild(none);
  EXPECT_EQ(none.text, nullptr);
}

}  // namespace
