#include "domain/dataroot/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dataroot/settings.h"
#include "tests/fault_fileos.h"
#include "tests/workdir.h"

namespace {

using kdtest::BytesGet;
using kdtest::BytesPut;
using kdtest::CWorkDirTemp;
using kdtest::Exists;

const std::string kHeader = "Tessra configuration file, version: 1.3";
const std::string kTemp = std::string(kConfigFileName) + "~";

std::string Text(const CStr& s) {
  return s.text ? s.text : "";
}

// Settings as the data root starts them.
struct CTable {
  CStr settings[kSettingCount];
  CTable() {
    SettingsAlloc(settings, kSettingCount);
    SettingsDefault(settings, kSettingCount);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const CStr& s : settings) texts.push_back(Text(s));
    return texts;
  }
};

// Values for every setting, one of them long and one holding the database separator.
std::vector<std::string> Values() {
  std::vector<std::string> values;
  for (int32_t n = 0; n < kSettingCount; ++n) values.push_back("value " + std::to_string(n));
  values[2] = "127";
  values[9] = "";
  values[117] =
      "Database\\Routes.db\x01\x01"
      "Database\\Other.db";
  values[120] = "1" + std::string(299, 'x');
  return values;
}

std::string FileText(const std::vector<std::string>& values, const char* lineEnd, size_t lines) {
  std::string s = kHeader + lineEnd;
  for (size_t n = 0; n < lines && n < values.size(); ++n) s += values[n] + lineEnd;
  return s;
}

class ConfigFile : public ::testing::Test {
 protected:
  CWorkDirTemp m_work;
};

TEST_F(ConfigFile, MissingFileKeepsTheDefaultsAndNamesTheFile) {
  CTable table;
  CFile file;
  EXPECT_EQ(ConfigFileRead(file, table.settings, kSettingCount), eConfigReadNoFile);
  EXPECT_EQ(table.Texts(), CTable().Texts());
  EXPECT_STREQ(file.FileNameGet(), kConfigFileName);
  EXPECT_EQ(file.OpenIs(), 0);
}

TEST_F(ConfigFile, ReadsEveryLineEnd) {
  const std::vector<std::string> values = Values();
  for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
    BytesPut(kConfigFileName, FileText(values, lineEnd, values.size()));
    CTable table;
    CFile file;
    EXPECT_EQ(ConfigFileRead(file, table.settings, kSettingCount), eConfigReadAll);
    EXPECT_EQ(table.Texts(), values);
    EXPECT_EQ(file.OpenIs(), 0);
    // The long line was read whole; a shorter line leaves nothing of the default behind its end.
    EXPECT_EQ(table.settings[120].TextLength(), 300);
    const CStr& port = table.settings[0];
    for (int32_t i = port.TextLength(); i < port.size; ++i) EXPECT_EQ(port.text[i], 0);
  }
  // Mixed line ends and a last line without one.
  std::string mixed = kHeader + "\r\n";
  for (size_t n = 0; n < values.size(); ++n) {
    mixed += values[n];
    if (n + 1 < values.size()) mixed += n % 3 == 0 ? "\n" : n % 3 == 1 ? "\r" : "\r\n";
  }
  BytesPut(kConfigFileName, mixed);
  CTable table;
  CFile file;
  EXPECT_EQ(ConfigFileRead(file, table.settings, kSettingCount), eConfigReadAll);
  EXPECT_EQ(table.Texts(), values);
}

TEST_F(ConfigFile, OtherHeadersAndShortFiles) {
  const std::vector<std::string> values = Values();
  const std::vector<std::string> defaults = CTable().Texts();
  struct Case {
    const char* name;
    std::string bytes;
    int32_t result;
    int32_t read;  // settings taken from the file
  };
  const std::string body = FileText(values, "\n", values.size()).substr(kHeader.size() + 1);
  const Case cases[] = {
      {"empty file", "", eConfigReadNoHeader, 0},
      {"another version", "Tessra configuration file, version: 1.4\n" + body, eConfigReadHeaderWrong, 0},
      {"header in other case", "tessra configuration file, version: 1.3\n" + body, eConfigReadHeaderWrong, 0},
      {"header with a blank", kHeader + " \n" + body, eConfigReadHeaderWrong, 0},
      {"empty first line", "\n" + kHeader + "\n" + body, eConfigReadHeaderWrong, 0},
      {"header only", kHeader + "\n", eConfigReadLineMissing, 0},
      {"header without line end", kHeader, eConfigReadLineMissing, 0},
      {"five settings", FileText(values, "\n", 5), eConfigReadLineMissing - 5, 5},
      {"126 settings", FileText(values, "\r\n", 126), eConfigReadLineMissing - 126, 126},
      {"128 lines", FileText(values, "\n", 127) + "more\n", eConfigReadAll, 127},
  };
  for (const Case& c : cases) {
    BytesPut(kConfigFileName, c.bytes);
    CTable table;
    CFile file;
    EXPECT_EQ(ConfigFileRead(file, table.settings, kSettingCount), c.result) << c.name;
    std::vector<std::string> expected = defaults;
    for (int32_t n = 0; n < c.read; ++n) expected[static_cast<size_t>(n)] = values[static_cast<size_t>(n)];
    EXPECT_EQ(table.Texts(), expected) << c.name;
    EXPECT_EQ(file.OpenIs(), 0) << c.name;
  }
}

TEST_F(ConfigFile, WritesHeaderAndEveryLineWithLF) {
  const std::vector<std::string> values = Values();
  // Setting 10 never got a buffer: it is written as an empty line.
  CStr settings[kSettingCount];
  for (int32_t n = 0; n < kSettingCount; ++n) {
    if (n != 10) settings[n].TextSet(values[static_cast<size_t>(n)].c_str());
  }
  std::vector<std::string> expected = values;
  expected[10] = "";
  CFile file;
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount), eConfigWriteNoName);
  EXPECT_FALSE(Exists(kConfigFileName));
  EXPECT_EQ(file.FileNameSet("   ", -1), 0);
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount), eConfigWriteNoName);
  ASSERT_GT(file.FileNameSet(kConfigFileName, -1), 0);
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount), eConfigWriteAll);
  const std::string written = BytesGet(kConfigFileName);
  EXPECT_EQ(written, FileText(expected, "\n", expected.size()));
  EXPECT_FALSE(Exists(kTemp));
  // Read back and written again: the same bytes.
  CTable back;
  CFile again;
  EXPECT_EQ(ConfigFileRead(again, back.settings, kSettingCount), eConfigReadAll);
  EXPECT_EQ(back.Texts(), expected);
  EXPECT_EQ(ConfigFileWrite(again, back.settings, kSettingCount), eConfigWriteAll);
  EXPECT_EQ(BytesGet(kConfigFileName), written);
}

// The layout lines follow the settings: written and read back; a file of an earlier run without them
// (or with only some) reads whole and the layout keeps what it held; a short file reads no layout.
TEST_F(ConfigFile, LayoutLinesBehindTheSettings) {
  const std::vector<std::string> values = Values();
  CStr settings[kSettingCount];
  for (int32_t n = 0; n < kSettingCount; ++n) settings[n].TextSet(values[static_cast<size_t>(n)].c_str());
  CStr layout[kLayoutSettingCount];
  layout[eLayoutMainWindow].TextSet("10 20 1500 900 1");
  layout[eLayoutMeasurementsSplit].TextSet("400 0");
  CFile file;
  ASSERT_GT(file.FileNameSet(kConfigFileName, -1), 0);
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount, layout, kLayoutSettingCount), eConfigWriteAll);
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(values, "\n", values.size()) + "10 20 1500 900 1\n\n400 0\n");
  // Empty lines at the end are left out: without a layout the file holds the settings only.
  layout[eLayoutMeasurementsSplit].TextSet("");
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount, layout, kLayoutSettingCount), eConfigWriteAll);
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(values, "\n", values.size()) + "10 20 1500 900 1\n");
  layout[eLayoutMainWindow].TextSet("");
  EXPECT_EQ(ConfigFileWrite(file, settings, kSettingCount, layout, kLayoutSettingCount), eConfigWriteAll);
  EXPECT_EQ(BytesGet(kConfigFileName), FileText(values, "\n", values.size()));

  struct Case {
    const char* name;
    std::string bytes;
    int32_t result;
    std::vector<std::string> layout;
  };
  const std::string whole = FileText(values, "\n", values.size());
  const Case cases[] = {
      {"all three", whole + "1 2 3 4 0\r\n5 0\r\n6 1\r\n", eConfigReadAll, {"1 2 3 4 0", "5 0", "6 1"}},
      {"an earlier file", whole, eConfigReadAll, {"kept 0", "kept 1", "kept 2"}},
      {"one line", whole + "1 2 3 4 0", eConfigReadAll, {"1 2 3 4 0", "kept 1", "kept 2"}},
      {"short settings",
       FileText(values, "\n", 100),
       eConfigReadLineMissing - 100,
       {"kept 0", "kept 1", "kept 2"}},
  };
  for (const Case& c : cases) {
    BytesPut(kConfigFileName, c.bytes);
    CTable table;
    CStr read[kLayoutSettingCount];
    for (int32_t n = 0; n < kLayoutSettingCount; ++n) read[n].TextSet(("kept " + std::to_string(n)).c_str());
    CFile in;
    EXPECT_EQ(ConfigFileRead(in, table.settings, kSettingCount, read, kLayoutSettingCount), c.result)
        << c.name;
    for (int32_t n = 0; n < kLayoutSettingCount; ++n)
      EXPECT_EQ(Text(read[n]), c.layout[static_cast<size_t>(n)]) << c.name;
  }
}

// Every call of every kind that the write makes fails once in turn: the old file stays whole, the
// copy beside it is gone, and only a complete write replaces the file.
TEST_F(ConfigFile, FailedWriteKeepsTheOldFile) {
  const std::string old = FileText(Values(), "\r\n", 127);
  CTable table;
  CFile file;
  ASSERT_GT(file.FileNameSet(kConfigFileName, -1), 0);
  const std::string fresh = FileText(table.Texts(), "\n", 127);
  int32_t failures = 0;
  for (int32_t kind = 0; kind < CFileOSFault::eFaultKinds; ++kind) {
    const auto fault = static_cast<CFileOSFault::enumFault>(kind);
    int32_t calls = 0;
    {
      BytesPut(kConfigFileName, old);
      CFileOSFault seam;
      seam.Arm(fault, 0);
      ASSERT_EQ(ConfigFileWrite(file, table.settings, kSettingCount), eConfigWriteAll);
      calls = seam.Count(fault);
    }
    ASSERT_EQ(BytesGet(kConfigFileName), fresh);
    for (int32_t k = 1; k <= calls; ++k) {
      BytesPut(kConfigFileName, old);
      int32_t r = 0;
      {
        CFileOSFault seam;
        seam.Arm(fault, k);
        r = ConfigFileWrite(file, table.settings, kSettingCount);
        if (!seam.FiredIs()) continue;
      }
      const std::string label = std::string(CFileOSFault::KindName(fault)) + " #" + std::to_string(k);
      if (r == eConfigWriteAll) {
        EXPECT_EQ(BytesGet(kConfigFileName), fresh) << label;
      } else {
        ++failures;
        EXPECT_TRUE(r == eConfigWriteCreate || r == eConfigWriteHeader || r == eConfigWriteReplace ||
                    (r <= eConfigWriteLineFailed && r > eConfigWriteLineFailed - kSettingCount))
            << label << " " << r;
        EXPECT_EQ(BytesGet(kConfigFileName), old) << label;
      }
      EXPECT_FALSE(Exists(kTemp)) << label;
    }
  }
  EXPECT_GT(failures, 0);
}

// The new file reaches the disk before it replaces the old one, and the rename reaches it after: a
// failed flush of the directory is reported, with the new file in place and nothing beside it.
TEST_F(ConfigFile, WriteIsFlushedRenamedAndItsDirectoryFlushed) {
  CTable table;
  CFile file;
  ASSERT_GT(file.FileNameSet(kConfigFileName, -1), 0);
  const std::string fresh = FileText(table.Texts(), "\n", 127);
  BytesPut(kConfigFileName, FileText(Values(), "\r\n", 127));
  {
    CFileOSFault seam;
    ASSERT_EQ(ConfigFileWrite(file, table.settings, kSettingCount), eConfigWriteAll);
    // every line is flushed as it is written; the file is handed to the disk once, at its end
    const std::string steps = seam.SaveSteps();
    const std::string end = " write flush commit replace directory-flush";
    ASSERT_GT(steps.size(), end.size());
    EXPECT_EQ(steps.substr(steps.size() - end.size()), end);
    EXPECT_EQ(steps.find("commit"), steps.size() - end.size() + 13);
  }
  BytesPut(kConfigFileName, FileText(Values(), "\r\n", 127));
  {
    CFileOSFault seam;
    seam.Arm(CFileOSFault::eFaultDirectoryFlush, 1);
    EXPECT_EQ(ConfigFileWrite(file, table.settings, kSettingCount), eConfigWriteNotDurable);
    EXPECT_EQ(seam.FiredIs(), 1);
  }
  EXPECT_EQ(BytesGet(kConfigFileName), fresh);
  EXPECT_FALSE(Exists(kTemp));
}

}  // namespace
