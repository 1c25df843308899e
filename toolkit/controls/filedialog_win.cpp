// The file dialogs on Windows: the system's explorer-style dialog with the toolkit's hook, which
// centres it on its owner, gives its buttons the toolkit's look, its controls the toolkit's colours and
// offers each confirmed name to the data's check.
#include "toolkit/controls/filedialog_win.h"

#include <initializer_list>

#include "foundation/base/file.h"
#include "toolkit/controls/controls_win.h"
#include "toolkit/controls/uiapplication.h"

namespace {

// The procedure a window had before FileDialogSubclassProc took its place.
const char kOwnProcedureProperty[] = "KdFileDialogProcedure@VUDIVUrada";
// The identifier of the explorer dialog's help button.
constexpr int kHelpButton = 1038;
// The size counts the terminating NUL, so the longest folder that fits has one character less.
constexpr DWORD kCurrentDirectorySize = MAX_PATH;

BOOL WINAPI SystemOpen(OPENFILENAMEA* record) {
  return GetOpenFileNameA(record);
}

BOOL WINAPI SystemSave(OPENFILENAMEA* record) {
  return GetSaveFileNameA(record);
}

// Puts FileDialogSubclassProc in front of a window's own procedure, which is kept as a window
// property. A window that already has the property is skipped: a second pass would store
// FileDialogSubclassProc as its own predecessor, and it would then call itself without end.
void Subclass(HWND window) {
  if (!window || GetPropA(window, kOwnProcedureProperty)) return;
  const LONG_PTR own = GetWindowLongPtrA(window, GWLP_WNDPROC);
  if (!own) return;
  // Stored before the switch, so that the new procedure finds its predecessor from its first
  // message on.
  SetPropA(window, kOwnProcedureProperty, reinterpret_cast<HANDLE>(own));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FileDialogSubclassProc));
}

struct structClassSearch {
  const char* className;
  HWND found;
};

// Compares class names without regard to case. FALSE ends the enumeration at the first match;
// without a match found stays null, which Subclass ignores.
BOOL CALLBACK ClassSearchStep(HWND child, LPARAM l) {
  structClassSearch* search = reinterpret_cast<structClassSearch*>(l);
  char name[64] = {};
  GetClassNameA(child, name, sizeof name);
  if (lstrcmpiA(name, search->className) != 0) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

// FileNameSelect reaches the system's dialogs through this table alone, so a replaced entry takes
// effect at its next call.
structFileDialogCalls g_FileDialogCalls = {SystemOpen, SystemSave};

LRESULT CALLBACK FileDialogSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC own = reinterpret_cast<WNDPROC>(GetPropA(window, kOwnProcedureProperty));
  // The last message a window gets: the property is removed and the old procedure put back here,
  // then the message is passed on with the pointer read beforehand.
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kOwnProcedureProperty);
    if (own) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    return own ? CallWindowProcA(own, window, message, wParam, lParam) : 0;
  }
  HBRUSH brush = nullptr;
  if (ControlColourHandle(message, reinterpret_cast<HDC>(wParam), &brush, reinterpret_cast<HWND>(lParam))) {
    return reinterpret_cast<LRESULT>(brush);
  }
  return own ? CallWindowProcA(own, window, message, wParam, lParam) : 0;
}

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const OPENFILENAMEA* record = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    if (!record) return 1;
    // FileNameSelect put the data into lCustData; it is kept here because the later WM_NOTIFY
    // branch reads it from the global.
    g_pFileNameData = reinterpret_cast<CUIFile::CFileNameData*>(record->lCustData);
    // With OFN_EXPLORER the hook gets a child window of the dialog, so the visible dialog is its
    // parent.
    HWND dialog = (record->Flags & OFN_EXPLORER) ? GetParent(hook) : hook;
    structClassSearch search = {"ToolbarWindow32", nullptr};
    EnumChildWindows(dialog, ClassSearchStep, reinterpret_cast<LPARAM>(&search));
    Subclass(search.found);
    if (HWND unnamed = GetDlgItem(dialog, 0xFFFF)) ShowWindow(unnamed, SW_HIDE);
    // Centred on its owner, its size kept.
    RECT area, box;
    HWND owner = GetParent(dialog);
    if (!owner) owner = GetDesktopWindow();
    if (GetWindowRect(owner, &area) && GetWindowRect(dialog, &box)) {
      const int width = box.right - box.left, height = box.bottom - box.top;
      // An owner from 100 to 900 and a dialog 500 wide give 100 + (800 - 500) / 2 = 250.
      const int x = area.left + ((area.right - area.left) - width) / 2;
      const int y = area.top + ((area.bottom - area.top) - height) / 2;
      SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    for (int id : {IDOK, IDCANCEL, kHelpButton}) {
      if (HWND button = GetDlgItem(dialog, id)) {
        SetWindowLongA(button, GWL_STYLE,
                       GetWindowLongA(button, GWL_STYLE) | static_cast<LONG>(kButtonStyle));
      }
    }
    // Controls ask their parent for colours, so the dialog itself needs the procedure too.
    Subclass(dialog);
    return 0;
  }
  if (message == WM_NOTIFY && lParam) {
    const OFNOTIFYA* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (notice->hdr.code != static_cast<UINT>(CDN_FILEOK)) return 0;
    const char* path = notice->lpOFN ? notice->lpOFN->lpstrFile : nullptr;
    // Without data the answer is 0, which refuses the name.
    const int32_t r = g_pFileNameData ? g_pFileNameData->FileNameCheck(0, path ? path : "") : 0;
    // To refuse, both the message result and the return value must be non-zero. As r is 0 or less
    // here, 1 - r is at least 1: 0 gives 1, -3 gives 4.
    if (r > 0) return 0;
    // Refused: the dialog stays open.
    SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1 - r);
    return 1;
  }
  return 0;
}

int32_t CUIFile::FileNameSelect(const char* title, CStr* fileName, CUIWin* owner, uint32_t flags,
                                CFileNameData* data) {
  if (!data || !fileName) return eFileNoData;
  OPENFILENAMEA record = {};
  record.lStructSize = sizeof record;
  record.nFilterIndex = static_cast<DWORD>(
      FileFilterBuild(&data->filter, UIWordGet(kWordAllFiles), data->pattern, data->description));
  // Read only after FileFilterBuild, which may have replaced the buffer to make it larger.
  record.lpstrFilter = data->filter.text;
  record.lpstrDefExt = data->extension;
  HWND ownerHandle = owner ? WindowHandleGet(owner) : nullptr;
  record.hwndOwner = ownerHandle ? ownerHandle : GetDesktopWindow();
  // Room for a full path in the caller's name.
  if (fileName->size < static_cast<int32_t>(MAX_PATH)) fileName->SizeSet(MAX_PATH);
  // The dialog writes straight into the caller's buffer, so the pointer is taken after the buffer
  // has grown.
  record.lpstrFile = fileName->text;
  record.nMaxFile = static_cast<DWORD>(fileName->size);
  record.lpstrTitle = title;
  record.lCustData = reinterpret_cast<LPARAM>(data);
  record.lpfnHook = FileDialogHook;
  record.Flags = OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
  if (flags & eFileMustExist) record.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (flags & eFileNoReadOnly) record.Flags |= OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;

  char kept[kCurrentDirectorySize] = {};
  const DWORD keptLength = GetCurrentDirectoryA(kCurrentDirectorySize, kept);
  // 0 means failure; a folder that does not fit returns the size it needs, which is at least the
  // buffer's. Without a folder to go back to, no dialog is shown.
  if (keptLength == 0 || keptLength >= kCurrentDirectorySize) return eFileNoCurrentDirectory;
  CStr start;
  if (fileName->TextIsBlank()) {
    start.TextSet(kept, -1);
  } else {
    // The folder is cut out of a copy, because the dialog still needs the whole proposed name.
    start.BufferClear(fileName->TextLength() + 2 * MAX_PATH);
    start.TextCopy(fileName->text, -1);
    if (!PathPartsExtract(start.text, 1 | 2, start.size)) return eFileNoStartDirectory;
  }
  // eFileOpenDatabase (6) contains eFileMustExist (2) and gets here; eFileSaveDatabase (5) does
  // not, so its folder is not made.
  if ((flags & eFileMustExist) && DirectoryEnsure(start.text) < 1) return eFileStartNotMade;
  record.lpstrInitialDir = start.text;

  // Every early return lies above this line, so a disabled owner always reaches WindowEnable
  // below.
  if (owner) owner->WindowDisable();
  const structFileDialogCalls& calls = g_FileDialogCalls;
  // With the default extension "db", choosing "a.txt" sets OFN_EXTENSIONDIFFERENT and the dialog
  // is shown again, now proposing "a.txt" from the same buffer. Cancelling gives 0 and ends the
  // loop, as does a blank default extension.
  do {
    // The system reports another extension in the flags; each showing starts without it.
    record.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
    data->result = (flags & eFileSave) ? calls.save(&record) : calls.open(&record);
  } while (data->result && !TextIsBlank(data->extension, -1) && (record.Flags & OFN_EXTENSIONDIFFERENT));
  // The dialog may change the process's current directory while the user browses, so it is put
  // back after a choice and after a cancel alike.
  SetCurrentDirectoryA(kept);
  if (owner) owner->WindowEnable();
  // The data lives only as long as the caller's call.
  if (g_pFileNameData == data) g_pFileNameData = nullptr;
  return data->result;
}
