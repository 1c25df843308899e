// The file-type list of the file dialogs, without a window system (and in the Windows build).
#include "toolkit/controls/filedialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list as one text, its NULs shown as '|'; the two NULs at its end are checked.
std::string ListText(const CStr& buffer) {
  std::string out;
  int32_t i = 0;
  for (; i + 1 < buffer.size && !(buffer.text[i] == 0 && buffer.text[i + 1] == 0); ++i) {
    out.push_back(buffer.text[i] ? buffer.text[i] : '|');
  }
  if (i + 1 >= buffer.size) return out + "<unterminated>";
  return out + "|";
}

TEST(FileFilter, AllFilesFirstThenTheCallersEntry) {
  const char* allFiles = "All files (*.*)\x01*.*\x01";
  struct {
    const char* pattern;
    const char* description;
    int32_t index;
    const char* list;
  } cases[] = {
      {"*.db", "Tessra database", 2, "All files (*.*)|*.*|Tessra database (*.db)|*.db|"},
      {"*.db", "  ", 2, "All files (*.*)|*.*|*.db|*.db|"},
      {"*.db", nullptr, 2, "All files (*.*)|*.*|*.db|*.db|"},
      {"", "Tessra database", 1, "All files (*.*)|*.*|"},
      {nullptr, nullptr, 1, "All files (*.*)|*.*|"},
      // A description longer than the first buffer is kept whole.
      {"*.db",
       "A description of the database files that is much longer than the list's first buffer of one hundred "
       "and twenty-eight bytes",
       2,
       "All files (*.*)|*.*|A description of the database files that is much longer than the list's first "
       "buffer "
       "of one hundred and twenty-eight bytes (*.db)|*.db|"},
  };
  for (const auto& c : cases) {
    CStr buffer(128);
    EXPECT_EQ(FileFilterBuild(&buffer, allFiles, c.pattern, c.description), c.index);
    EXPECT_EQ(ListText(buffer), c.list);
  }
  CStr polish(128);
  (void)FileFilterBuild(&polish, "Wszystkie pliki (*.*)\x01*.*\x01", "*.db", "Baza");
  EXPECT_EQ(ListText(polish), "Wszystkie pliki (*.*)|*.*|Baza (*.db)|*.db|");
  EXPECT_EQ(FileFilterBuild(nullptr, allFiles, "*.db", "x"), 0);

  CUIFile::CFileNameData data(nullptr, "*.db", "d", "db");
  EXPECT_EQ(data.filter.size, 128);
  EXPECT_EQ(data.result, 0);
  EXPECT_EQ(data.FileNameCheck(0, "x.db"), 1);
  EXPECT_EQ(CUIFile::FileNameSelect("t", nullptr, nullptr, 0, &data), eFileNoData);
  CStr name;
  EXPECT_EQ(CUIFile::FileNameSelect("t", &name, nullptr, 0, nullptr), eFileNoData);
}

}  // namespace
