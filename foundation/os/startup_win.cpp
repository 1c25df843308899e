// Start-up on Windows: from the entry point's arguments to the application's exit code.
#include "foundation/os/startup_win.h"

#include <shellapi.h>

#include <algorithm>
#include <new>

#include "foundation/os/application_win.h"
#include "foundation/os/monitor.h"

const char kStartNoApplicationText[] =
    "Global pointer \"g_pApplication\" to application main object is not set!\n"
    "The best method to prepare main application object is create class which inherits \"CApplication\" "
    "and make it as global object.\n"
    "\"CApplication\"constructor sets \"g_pApplication\" pointer to \"this\" and destructor sets it to "
    "zero.\n";
const char kStartNoApplicationTitle[] = "KWD OS Layer: Fatal error!";

structStartupCalls g_StartupCalls = {MessageBoxA, RegisterWindowMessageA};

namespace {

const char kWindowMessageName[] = "WindowMessageID@VUDIVUrada";
const char kHelpMessageName[] = "commdlg_help";

// Stores text as the command line, unless it is null or already that command line's own text.
void CommandLineStore(CStr& line, const char* text) {
  if (!text || text == line.text) return;
  line.BufferClear(TextLength(text) + 1);
  line.TextCopy(text, -1);
}

// Stores the wide argument list in the application's argument lists, each argument converted to the
// program's code page.
void ArgumentsStore(CApplication& application, LPWSTR* wide, int32_t count) {
  application.argumentCount = count;
  CApplication::structArgumentPointers& pointers = application.argumentPointers;
  CApplication::structArgumentTexts& texts = application.argumentTexts;
  if (count >= 1 && !pointers.items) {
    // A failed allocation leaves the list empty.
    pointers.items = new (std::nothrow) char*[count]();
    pointers.count = pointers.items ? count : 0;
    if (!texts.items) {
      texts.items = new (std::nothrow) CStr[count];
      texts.count = texts.items ? count : 0;
    }
  }
  // Lists made by an earlier start-up may hold another number of items than this argument list.
  const int32_t n = std::min({pointers.count, texts.count, count});
  for (int32_t i = 0; i < n; ++i) {
    // Bytes the converted text needs with its NUL; a text that cannot be converted stays empty.
    int32_t needed = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (needed < 1) needed = 1;
    CStr& text = texts.items[i];
    text.BufferClear(needed);
    if (text.text && needed > 1) {
      WideCharToMultiByte(CP_ACP, 0, wide[i], -1, text.text, text.size, nullptr, nullptr);
      text.text[text.size - 1] = '\0';
    }
    pointers.items[i] = text.text;
  }
}

}  // namespace

CApplication::structOSData* ApplicationRecordFill(CApplication* application, HINSTANCE instance,
                                                  HINSTANCE previousInstance, LPSTR commandLine,
                                                  int showMode) {
  CApplication::structOSData* record = application ? application->OSRecordGet() : nullptr;
  if (record) {
    record->instance = instance;
    record->previousInstance = previousInstance;
    record->commandLine = commandLine;
    record->showMode = showMode;
    record->classNameTop = kWindowClassTop;
    record->classNameChild = kWindowClassChild;
    record->firstShown = 0;
  }
  return record;
}

int32_t ApplicationWindowingPrepare(CApplication::structOSData* record) {
  g_WindowMessageID = g_StartupCalls.windowMessageRegister(kWindowMessageName);
  if (g_WindowMessageID == 0) return eStartMessageRefused;
  if (g_StartupCalls.windowMessageRegister(kHelpMessageName) == 0) return eStartHelpRefused;
  g_pApplicationOSData = record;
  MonitorTableCreate();
  return 1;
}

int32_t ApplicationStart(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode) {
  CApplication* application = g_pApplication;
  if (!application) {
    g_StartupCalls.messageBox(GetDesktopWindow(), kStartNoApplicationText, kStartNoApplicationTitle,
                              MB_ICONHAND);
    return eStartNoApplication;
  }

  CApplication::structOSData* record =
      ApplicationRecordFill(application, instance, previousInstance, commandLine, showMode);

  CommandLineStore(application->programCommandLine, commandLine);
  CommandLineStore(application->fullCommandLine, GetCommandLineA());

  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) count = 0;
  ArgumentsStore(*application, wide, count);

  const int32_t registered = ApplicationWindowingPrepare(record);
  if (registered < 1) return registered;

  if (application->ApplicationInit() < 1) return eStartInitRefused;
  const int32_t exitCode = application->ApplicationRun();
  application->ApplicationExit();
  MonitorTableFree();
  if (wide) LocalFree(wide);
  return exitCode;
}
