// The open and save file dialogs of the system, with the database-file form the screens use.
//
// CUIFile::FileNameSelect shows the system's dialog for a name in the caller's text: its file-type list
// starts with the all-files entry (toolkit word 47 in the current language), followed by the caller's
// description and pattern (preselected); it starts in the folder of the proposed name (made first when
// the file must exist) or in the current directory, and the current directory is the same after the
// dialog as before it, whatever folder the user visited. While the dialog is open the system's modal
// loop runs (the idle job does not) and the owner is disabled. A confirmed name is offered to the
// data's FileNameCheck, which may refuse it (the dialog then stays open); a name with another extension
// than the default one brings the dialog up again.
//
// The filter text is built by a platform-free step (FileFilterBuild). Natively there is no dialog: the
// steps before it run and the dialog counts as cancelled.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "toolkit/window/window.h"

// Flags of CUIFile::FileNameSelect.
enum enumFileDialog : uint32_t {
  eFileSave = 1,        // the save dialog; without it the open dialog
  eFileMustExist = 2,   // the file and its path must exist; the starting folder is made when missing
  eFileNoReadOnly = 4,  // read-only files are hidden and refused
  eFileOpenDatabase = eFileMustExist | eFileNoReadOnly,  // 6
  eFileSaveDatabase = eFileSave | eFileNoReadOnly,       // 5
};

// Results of CUIFile::FileNameSelect besides the dialog's own (non-zero: a name was chosen; 0 cancelled).
enum enumFileSelect : int32_t {
  eFileNoData = 0,
  eFileNoCurrentDirectory = -1,
  eFileNoStartDirectory = -2,  // no folder could be formed from the proposed name
  eFileStartNotMade = -3,      // the folder of a must-exist name could neither be found nor made
};

// The toolkit word of the all-files entry of the file-type list.
constexpr uint32_t kWordAllFiles = 47;

// Builds the file-type list into buffer: the all-files word (its parts separated by 0x01), then, with
// a pattern that is not blank, "description (pattern)" and the pattern (or the pattern twice without a
// description); every 0x01 becomes a NUL and the list ends with two NULs. The buffer grows as needed.
// The index of the preselected entry: 2 with a pattern, else 1; 0 for a null buffer.
[[nodiscard]] int32_t FileFilterBuild(CStr* buffer, const char* allFiles, const char* pattern,
                                      const char* description);

class CUIFile {
 public:
  // The parameters and the result of one dialog.
  class CFileNameData {
   public:
    CFileNameData(CUIWin* ownerWindow, const char* filterPattern, const char* filterDescription,
                  const char* defaultExtension);
    virtual ~CFileNameData() = default;
    // Called with 0 and the full path when the user confirms a name: above 0 accepts it; the base
    // accepts every name (1).
    virtual int32_t FileNameCheck(int32_t reserved, const char* path);

    CUIWin* owner;            // not owned; may be null
    CStr filter;              // the file-type list, built by FileNameSelect (128 bytes at first)
    const char* pattern;      // "*.db" for database files
    const char* description;  // the name of the pattern's entry
    const char* extension;    // added to a name typed without one ("db")
    int32_t result = 0;       // the system dialog's result; 0 until it returns
  };

  // Shows the dialog titled title for the name in fileName (proposed, and the chosen one on return; its
  // buffer grows to hold a full path) with the owner (null: the desktop) and the flags. The dialog's
  // result (non-zero a name was chosen, 0 cancelled), also stored in the data; enumFileSelect below 0
  // when a step before the dialog failed (no dialog is shown); 0 for a null data.
  [[nodiscard]] static int32_t FileNameSelect(const char* title, CStr* fileName, CUIWin* owner,
                                              uint32_t flags, CFileNameData* data);
  // FileNameSelect for database files: pattern "*.db", default extension "db", the description as the
  // name of their entry.
  [[nodiscard]] static int32_t DatabaseFileSelect(CUIWin* owner, CStr* fileName, uint32_t flags,
                                                  const char* description, const char* title);
};

// The data of the file dialog that is open (one at a time); kept after it closes.
extern CUIFile::CFileNameData* g_pFileNameData;
