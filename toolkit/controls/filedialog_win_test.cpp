// The file dialogs under Wine: the real dialog driven by a timer inside its modal loop (its file-type
// list, its look, a name typed and confirmed, a refused name, cancelling), and through the seam of the
// system's calls the steps Wine never takes (another extension than the default one).
#include "toolkit/controls/filedialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/file.h"
#include "tests/gui/harness_win.h"
#include "tests/workdir.h"
#include "toolkit/controls/controls_win.h"

namespace {

std::string CurrentDirectory() {
  char text[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, text);
  return text;
}

// The owner of the dialogs: a frame in the middle of the display.
class COwner : public CUIWin {
 public:
  COwner() {
    RectSet(200, 150, 200 + 700 - 1, 150 + 560 - 1);
    StateSet(eStateCaption | eStateSystemMenu | eStateFrame);
    title.TextCopy("Owner", -1);
  }
};

class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kdgui::HarnessStart());
    ASSERT_EQ(owner.WindowCreate(), 1);
    owner.WindowShow();
    kdgui::MessagesPump();
  }
  void TearDown() override {
    g_FileDialogCalls = {GetOpenFileNameA, GetSaveFileNameA};
    kdgui::MessagesPump(10, 500);
  }
  static HWND NameField(HWND dialog) {
    for (int id : {0x47c, 0x480}) {  // the name combo box of the explorer form, or its edit field
      if (HWND field = GetDlgItem(dialog, id)) return field;
    }
    return nullptr;
  }
  static std::vector<std::string> FileTypes(HWND dialog, int* selected) {
    std::vector<std::string> out;
    HWND types = GetDlgItem(dialog, 0x470);
    const LRESULT n = types ? SendMessageA(types, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
      char text[128] = {};
      SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    *selected = types ? static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0)) : -1;
    return out;
  }
  COwner owner;
};

// A check that refuses the first name it is offered.
class CRefuseOnce : public CUIFile::CFileNameData {
 public:
  CRefuseOnce() : CFileNameData(nullptr, "*.db", "Tessra database", "db") {}
  int32_t FileNameCheck(int32_t reserved, const char* path) override {
    paths.push_back(path);
    EXPECT_EQ(reserved, 0);
    return paths.size() == 1 ? 0 : 1;
  }
  std::vector<std::string> paths;
};

TEST_F(FileDialog, OpenDialogOffersTheTypesMakesTheFolderAndKeepsTheDirectory) {
  kdtest::CWorkDirTemp work;
  ASSERT_EQ(DirectoryEnsure("other"), 2);
  kdtest::BytesPut("other\\chosen.db", "x");
  const std::string before = CurrentDirectory();
  const std::string chosen = before + "\\other\\chosen.db";

  std::vector<std::string> types;
  int selected = -1;
  bool folderMade = false, ownerDisabled = false, centred = false, flat = false, hookData = false;
  int step = 0;
  CUIFile::CFileNameData data(&owner, "*.db", "Tessra database", "db");
  kdgui::CTimerDriver driver([&] {
    HWND dialog = kdgui::WindowFind("#32770", "Open database");
    if (!dialog) return false;
    if (step++ == 0) {
      types = FileTypes(dialog, &selected);
      folderMade = kdtest::Exists(before + "\\Database\\Sub");
      ownerDisabled = !IsWindowEnabled(WindowHandleGet(&owner));
      hookData = g_pFileNameData == &data;
      RECT d, o;
      GetWindowRect(dialog, &d);
      GetWindowRect(WindowHandleGet(&owner), &o);
      // Centred across; the system may still grow it downwards after the hook placed it.
      centred =
          abs((d.left + d.right) / 2 - (o.left + o.right) / 2) <= 1 && d.top > o.top && d.bottom < o.bottom;
      flat = (GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_FLAT) != 0;
      kdgui::ScreenshotWindow(dialog, "file-dialog-open");
      return false;
    }
    SetWindowTextA(NameField(dialog), chosen.c_str());
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return true;
  });
  CStr name("Database\\Sub\\new.db", -1);
  const int32_t r = CUIFile::FileNameSelect("Open database", &name, &owner, eFileOpenDatabase, &data);
  EXPECT_NE(r, 0);
  EXPECT_EQ(data.result, r);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(types, (std::vector<std::string>{"All files (*.*)", "Tessra database (*.db)"}));
  EXPECT_EQ(selected, 1);   // the caller's entry preselected
  EXPECT_TRUE(folderMade);  // the folder of the proposed name existed before the dialog opened
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(WindowHandleGet(&owner)));
  EXPECT_TRUE(hookData);
  EXPECT_TRUE(centred);
  EXPECT_TRUE(flat);
  EXPECT_EQ(lstrcmpiA(name.text, chosen.c_str()), 0) << name.text;
  EXPECT_EQ(CurrentDirectory(), before);  // whatever folder the user visited
  EXPECT_EQ(g_pFileNameData, nullptr);
}

TEST_F(FileDialog, RefusedNamesKeepTheDialogOpenAndCancelEndsIt) {
  kdtest::CWorkDirTemp work;
  CRefuseOnce data;
  int presses = 0;
  kdgui::CTimerDriver driver([&] {
    HWND dialog = kdgui::WindowFind("#32770", "Save database");
    if (!dialog) return false;
    SetWindowTextA(NameField(dialog), "kept.db");
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return ++presses == 2;
  });
  CStr name;
  EXPECT_NE(CUIFile::FileNameSelect("Save database", &name, &owner, eFileSaveDatabase, &data), 0);
  ASSERT_EQ(data.paths.size(), 2u);  // refused once, accepted the second time
  EXPECT_NE(data.paths[0].find("kept.db"), std::string::npos);
  EXPECT_NE(std::string(name.text).find("kept.db"), std::string::npos);

  // Cancelling returns 0 and leaves the name as it was.
  kdgui::CTimerDriver cancel([&] {
    HWND dialog = kdgui::WindowFind("#32770", "Tessra database");
    if (!dialog) return false;
    kdgui::ScreenshotWindow(dialog, "file-dialog-save");
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return true;
  });
  CStr proposed("proposed.db", -1);
  EXPECT_EQ(
      CUIFile::DatabaseFileSelect(&owner, &proposed, eFileSaveDatabase, "Tessra database", "Tessra database"),
      0);
  EXPECT_TRUE(cancel.Done());
  EXPECT_STREQ(proposed.text, "proposed.db");
}

// The system's dialog stood in for: each call answers from the script and records what it was given.
struct structScript {
  std::vector<std::pair<BOOL, bool>> answers;  // result, other extension
  size_t calls = 0;
  std::vector<std::string> filter;
  DWORD filterIndex = 0;
  DWORD flags = 0;
  std::string initialDirectory;
  std::string defaultExtension;
  bool ownerEnabled = true;
  HWND ownerHandle = nullptr;
  LPARAM custom = 0;
  bool hook = false;
};
structScript* g_Script = nullptr;

BOOL WINAPI ScriptedDialog(OPENFILENAMEA* record) {
  structScript& s = *g_Script;
  s.filter.clear();
  for (const char* p = record->lpstrFilter; p && *p; p += lstrlenA(p) + 1) s.filter.push_back(p);
  s.filterIndex = record->nFilterIndex;
  s.flags = record->Flags;
  s.initialDirectory = record->lpstrInitialDir ? record->lpstrInitialDir : "";
  s.defaultExtension = record->lpstrDefExt ? record->lpstrDefExt : "";
  s.ownerHandle = record->hwndOwner;
  s.ownerEnabled = IsWindowEnabled(record->hwndOwner) != 0;
  s.custom = record->lCustData;
  s.hook = record->lpfnHook == FileDialogHook;
  // The user visited another folder.
  SetCurrentDirectoryA("C:\\");
  const auto answer = s.answers[std::min(s.calls, s.answers.size() - 1)];
  ++s.calls;
  if (answer.second) record->Flags |= OFN_EXTENSIONDIFFERENT;
  lstrcpynA(record->lpstrFile, answer.second ? "chosen.txt" : "chosen.db",
            static_cast<int>(record->nMaxFile));
  return answer.first;
}

TEST_F(FileDialog, AnotherExtensionShowsTheDialogAgain) {
  kdtest::CWorkDirTemp work;
  const std::string before = CurrentDirectory();
  struct {
    uint32_t flags;
    const char* extension;
    std::vector<std::pair<BOOL, bool>> answers;
    size_t calls;
    int32_t result;
    const char* name;
  } cases[] = {
      {eFileSaveDatabase, "db", {{TRUE, true}, {TRUE, false}}, 2, 1, "chosen.db"},
      {eFileSaveDatabase, "db", {{TRUE, true}, {FALSE, false}}, 2, 0, "chosen.db"},  // cancelled the second
                                                                                     // time
      {eFileOpenDatabase, "db", {{TRUE, false}}, 1, 1, "chosen.db"},
      {eFileOpenDatabase, "", {{TRUE, true}}, 1, 1, "chosen.txt"},  // no default extension: no second showing
  };
  for (const auto& c : cases) {
    structScript script;
    script.answers = c.answers;
    g_Script = &script;
    g_FileDialogCalls = {ScriptedDialog, ScriptedDialog};
    CUIFile::CFileNameData data(&owner, "*.db", "Tessra database", c.extension);
    CStr name;
    EXPECT_EQ(CUIFile::FileNameSelect("t", &name, &owner, c.flags, &data), c.result);
    EXPECT_EQ(script.calls, c.calls);
    EXPECT_STREQ(name.text, c.name);
    EXPECT_EQ(CurrentDirectory(), before);
    EXPECT_EQ(script.filter,
              (std::vector<std::string>{"All files (*.*)", "*.*", "Tessra database (*.db)", "*.db"}));
    EXPECT_EQ(script.filterIndex, 2u);
    EXPECT_EQ(script.initialDirectory, before);  // an empty name starts in the current directory
    EXPECT_EQ(script.defaultExtension, c.extension);
    EXPECT_FALSE(script.ownerEnabled);
    EXPECT_EQ(script.ownerHandle, WindowHandleGet(&owner));
    EXPECT_EQ(script.custom, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(script.hook);
    const DWORD always =
        OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
    EXPECT_EQ(script.flags & always, always);
    EXPECT_EQ((script.flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST)) != 0, (c.flags & eFileMustExist) != 0);
    EXPECT_EQ((script.flags & OFN_HIDEREADONLY) != 0, (c.flags & eFileNoReadOnly) != 0);
  }
  // The folder of a proposed name starts the dialog; without owner the desktop owns it.
  structScript script;
  script.answers = {{FALSE, false}};
  g_Script = &script;
  g_FileDialogCalls = {ScriptedDialog, ScriptedDialog};
  CStr name("Database\\Measurements.db", -1);
  (void)CUIFile::DatabaseFileSelect(nullptr, &name, eFileOpenDatabase, "Tessra database", "t");
  EXPECT_EQ(script.initialDirectory, before + "\\Database");
  EXPECT_EQ(script.ownerHandle, GetDesktopWindow());
  EXPECT_TRUE(kdtest::Exists("Database"));

  // A must-exist folder that cannot be made: no dialog.
  script.calls = 0;
  CStr unreachable("Q:\\nowhere\\x.db", -1);
  EXPECT_EQ(CUIFile::DatabaseFileSelect(nullptr, &unreachable, eFileOpenDatabase, "d", "t"),
            eFileStartNotMade);
  EXPECT_EQ(script.calls, 0u);
  g_Script = nullptr;
}

}  // namespace
