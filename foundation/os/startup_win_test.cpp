// Start-up from the entry point's arguments: the fatal start error, the refused registrations, the
// refused initialisation and a whole run, with the command line and argument list it stores.
#include "foundation/os/startup_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/os/application_win.h"
#include "foundation/os/monitor.h"

namespace {

const char kFatalText[] =
    "Global pointer \"g_pApplication\" to application main object is not set!\nThe best method to "
    "prepare main application object is create class which inherits \"CApplication\" and make it as "
    "global object.\n\"CApplication\"constructor sets \"g_pApplication\" pointer to \"this\" and "
    "destructor sets it to zero.\n";
const char kFatalTitle[] = "KWD OS Layer: Fatal error!";

// What the replaced system calls saw.
struct structCalls {
  int boxes = 0;
  HWND owner = nullptr;
  std::string text;
  std::string title;
  UINT type = 0;
  std::string refusedName;  // RegisterWindowMessageA refuses this name
  int registrations = 0;
};
// Global because the replacement functions below have the system calls' signatures and so have
// nowhere to pass a context. SetUp resets it, and the test with several refusals resets it again
// between its cases.
structCalls g_Calls;

// Answers IDOK at once, so a start with this replacement needs no user. A null text or title is
// stored as an empty string, because a std::string cannot be assigned from a null pointer.
int WINAPI MessageBoxRecord(HWND owner, LPCSTR text, LPCSTR title, UINT type) {
  ++g_Calls.boxes;
  g_Calls.owner = owner;
  g_Calls.text = text ? text : "";
  g_Calls.title = title ? title : "";
  g_Calls.type = type;
  return IDOK;
}

UINT WINAPI RegisterRefusing(LPCSTR name) {
  // Counted before the comparison, so the refused call is included. Names that pass go to the
  // system and get a real message identifier.
  ++g_Calls.registrations;
  if (g_Calls.refusedName == name) return 0;
  return RegisterWindowMessageA(name);
}

class CStartApplication : public CApplication {
 public:
  int32_t ApplicationInit() override {
    ++inits;
    osDataAtInit = g_pApplicationOSData;
    monitorsAtInit = g_MonitorCount;
    return initResult;
  }
  int32_t ApplicationRun() override {
    ++runs;
    // The quit message is posted before the loop starts, so the loop ends by itself and its result
    // carries exitCode back through ApplicationStart.
    PostQuitMessage(exitCode);
    return MessageLoopRun(this);
  }
  int32_t MessagesProcess() override { return MessagesDispatch(OSRecordGet(), nullptr); }
  int32_t ApplicationExit() override {
    ++exits;
    // The whole-run test expects true here and a null g_pMonitors after the start, which together
    // fix the order: exit first, then free the table.
    monitorsAtExit = g_pMonitors != nullptr;
    return 1;
  }

  int32_t initResult = 1;
  int32_t exitCode = 42;
  int inits = 0;
  int runs = 0;
  int exits = 0;
  CApplication::structOSData* osDataAtInit = nullptr;
  int32_t monitorsAtInit = 0;
  bool monitorsAtExit = false;
};

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Calls = structCalls();
    // Saved before the fields are replaced; TearDown restores from it, and the test with the real
    // message box does so earlier.
    saved = g_StartupCalls;
    g_StartupCalls.messageBox = MessageBoxRecord;
    g_StartupCalls.windowMessageRegister = RegisterRefusing;
    // Values left by an earlier start in the same process would hide a step that did not run, so
    // the globals begin empty.
    g_pApplicationOSData = nullptr;
    g_WindowMessageID = 0;
    MonitorTableFree();
  }
  void TearDown() override {
    g_StartupCalls = saved;
    g_pApplicationOSData = nullptr;
    MonitorTableFree();
  }
  static int32_t Start(LPSTR commandLine) {
    return ApplicationStart(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWMINIMIZED);
  }

  structStartupCalls saved{};
};

TEST_F(Startup, NoApplicationObjectShowsTheFatalMessageBox) {
  ASSERT_EQ(g_pApplication, nullptr);
  char line[] = "";
  EXPECT_EQ(Start(line), eStartNoApplication);
  EXPECT_EQ(eStartNoApplication, -1);
  EXPECT_EQ(g_Calls.boxes, 1);
  EXPECT_EQ(g_Calls.text, kFatalText);
  EXPECT_EQ(g_Calls.title, kFatalTitle);
  EXPECT_EQ(g_Calls.type, static_cast<UINT>(MB_ICONHAND));
  EXPECT_EQ(g_Calls.owner, GetDesktopWindow());
  // Nothing else was done.
  EXPECT_EQ(g_Calls.registrations, 0);
  EXPECT_EQ(g_pMonitors, nullptr);
}

TEST_F(Startup, RefusedRegistrationsEndTheStart) {
  struct structCase {
    const char* refused;
    int32_t result;
    int registrations;
  } cases[] = {{"WindowMessageID@VUDIVUrada", -2, 1}, {"commdlg_help", -3, 2}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.refused);
    g_Calls = structCalls();
    g_Calls.refusedName = c.refused;
    CStartApplication application;
    char line[] = "x";
    EXPECT_EQ(Start(line), c.result);
    // The second case reaches 2 because the first name passed and commdlg_help was asked for next;
    // the first case stops after 1.
    EXPECT_EQ(g_Calls.registrations, c.registrations);
    EXPECT_EQ(g_Calls.boxes, 0);
    EXPECT_EQ(application.inits, 0);
    EXPECT_EQ(application.exits, 0);
    EXPECT_EQ(g_pApplicationOSData, nullptr);
    EXPECT_EQ(g_pMonitors, nullptr);
  }
  EXPECT_EQ(eStartMessageRefused, -2);
  EXPECT_EQ(eStartHelpRefused, -3);
}

TEST_F(Startup, RefusedInitialisationGivesMinusFour) {
  CStartApplication application;
  application.initResult = 0;
  char line[] = "";
  EXPECT_EQ(Start(line), eStartInitRefused);
  EXPECT_EQ(eStartInitRefused, -4);
  EXPECT_EQ(application.inits, 1);
  EXPECT_EQ(application.runs, 0);
  EXPECT_EQ(application.exits, 0);
  // Everything up to the initialisation was done.
  EXPECT_NE(g_WindowMessageID, 0u);
  // The system gives the same identifier for the same name, so asking again yields the value the
  // start must have stored.
  EXPECT_EQ(g_WindowMessageID, RegisterWindowMessageA("WindowMessageID@VUDIVUrada"));
  EXPECT_EQ(application.osDataAtInit, application.OSRecordGet());
  EXPECT_GE(application.monitorsAtInit, 1);
}

TEST_F(Startup, WholeRunReturnsTheQuitCodeAndFillsTheRecord) {
  CStartApplication application;
  application.exitCode = 42;
  char line[] = "alpha beta";
  EXPECT_EQ(Start(line), 42);
  EXPECT_EQ(application.inits, 1);
  EXPECT_EQ(application.runs, 1);
  EXPECT_EQ(application.exits, 1);
  EXPECT_TRUE(application.monitorsAtExit);
  EXPECT_EQ(g_pMonitors, nullptr);  // freed after the exit
  EXPECT_EQ(g_MonitorCount, 0);

  CApplication::structOSData* record = application.OSRecordGet();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(g_pApplicationOSData, record);
  EXPECT_EQ(record->instance, GetModuleHandleA(nullptr));
  EXPECT_EQ(record->previousInstance, nullptr);
  // Compares addresses and not characters: the record keeps the caller's pointer, so the caller's
  // text must outlive its use.
  EXPECT_EQ(record->commandLine, line);
  EXPECT_EQ(record->showMode, SW_SHOWMINIMIZED);
  EXPECT_STREQ(record->classNameTop, "WindowBaseClass@VUDIVUrada");
  EXPECT_STREQ(record->classNameChild, "WindowControlClass@VUDIVUrada");
  EXPECT_EQ(record->firstShown, 0);

  EXPECT_STREQ(application.programCommandLine.text, "alpha beta");
  EXPECT_STREQ(application.fullCommandLine.text, GetCommandLineA());
}

TEST_F(Startup, ArgumentListHoldsTheProcessArguments) {
  CStartApplication application;
  char line[] = "";
  EXPECT_EQ(Start(line), 42);
  // The C runtime's own split of the process's command line.
  ASSERT_GE(__argc, 1);
  EXPECT_EQ(application.argumentCount, __argc);
  ASSERT_EQ(application.argumentPointers.count, __argc);
  ASSERT_EQ(application.argumentTexts.count, __argc);
  for (int i = 0; i < __argc; ++i) {
    EXPECT_STREQ(application.argumentTexts.items[i].text, __argv[i]);
    // The pointer list refers to the buffers of the text list, so a text that moves its buffer
    // leaves its pointer stale.
    EXPECT_EQ(application.argumentPointers.items[i], application.argumentTexts.items[i].text);
  }
  // An empty command line leaves the program command line's text empty.
  ASSERT_NE(application.programCommandLine.text, nullptr);
  EXPECT_STREQ(application.programCommandLine.text, "");

  // A second start keeps the lists and writes the same texts again.
  char** items = application.argumentPointers.items;
  EXPECT_EQ(Start(line), 42);
  EXPECT_EQ(application.argumentPointers.items, items);
  EXPECT_STREQ(application.argumentTexts.items[0].text, __argv[0]);
}

TEST_F(Startup, CommandLineLongerThanItsBufferIsStoredWhole) {
  CStartApplication application;
  std::string text(300, 'a');
  // 304 characters in all, so the size checked below must be at least 305 with the terminating
  // NUL.
  text += " end";
  std::string buffer = text;
  EXPECT_EQ(Start(&buffer[0]), 42);
  EXPECT_EQ(application.programCommandLine.text, text);
  EXPECT_GE(application.programCommandLine.size, static_cast<int32_t>(text.size()) + 1);

  // The command line's own text is left as it is.
  EXPECT_EQ(Start(application.programCommandLine.text), 42);
  EXPECT_EQ(application.programCommandLine.text, text);
}

// Closes the message box with the given title once it appears, keeping its text.
struct structBoxCloser {
  std::atomic<bool> found{false};
  std::string text;
  // Looks up to 2000 times with 10 ms between tries, so for about 20 seconds, and then gives up
  // with found still false. FindWindowA with a null class name matches by title alone.
  void Run(const char* title) {
    for (int i = 0; i < 2000 && !found; ++i) {
      HWND box = FindWindowA(nullptr, title);
      if (box) {
        char buffer[1024] = {};
        // The message box shows its text in the static control 0xFFFF.
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        found = true;
        // Posted, not sent, so that this thread does not wait for the box; the text has to be read
        // first because the box is gone once it handles the command.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(10);
    }
  }
};

// The message box shows its text with the line ends as written ("\n"); compare without them.
std::string LineEndsDropped(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != '\r') out += c;
  }
  return out;
}

TEST_F(Startup, RealFatalMessageBoxIsShownAndClosed) {
  g_StartupCalls = saved;
  ASSERT_EQ(g_pApplication, nullptr);
  structBoxCloser closer;
  // Start blocks in the message box until it is closed, so the closing has to come from a second
  // thread that is started beforehand.
  std::thread thread([&closer] { closer.Run(kFatalTitle); });
  char line[] = "";
  EXPECT_EQ(Start(line), -1);
  // The closer's text is read after the join, when its thread can no longer write to it.
  thread.join();
  ASSERT_TRUE(closer.found);
  EXPECT_EQ(LineEndsDropped(closer.text), LineEndsDropped(kFatalText));
}

TEST_F(Startup, ProgramWithoutApplicationObjectEndsWithMinusOne) {
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  std::string program(path);
  program.erase(program.find_last_of("\\/") + 1);
  program += "kd_os_entry_check.exe";
  ASSERT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + program + "\"";
  ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  structBoxCloser closer;
  closer.Run(kFatalTitle);
  EXPECT_TRUE(closer.found);
  // Without a box to close, the program may still be running; ending it with code 1 lets the wait
  // finish and fails the check for -1.
  if (!closer.found) TerminateProcess(process.hProcess, 1);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // Exit codes are unsigned, so -1 arrives as 0xFFFFFFFF and is cast back for the comparison.
  EXPECT_EQ(static_cast<int32_t>(code), -1);
  EXPECT_EQ(LineEndsDropped(closer.text), LineEndsDropped(kFatalText));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
