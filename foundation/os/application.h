// The framework's application object and its message loop.
//
// The program has one application object, created by static initialisation before the entry point
// runs; its CApplication part sets g_pApplication. The entry point (startup_win.h) fills the OS record,
// registers the framework's window message, builds the monitor table and then drives the object
// through ApplicationInit, ApplicationRun and ApplicationExit. One thread throughout.
//
// This header is free of the platform's headers; the OS record's layout is in application_win.h.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"
#include "foundation/os/osobject.h"

class CApplication : public COS {
 public:
  // The application's OS record: instance data, the window classes, the message being dispatched, the
  // first-show state. Its layout belongs to the OS layer (application_win.h).
  struct structOSData;

  // The idle job: a function and its argument, run by MessageLoopRun between batches of messages. An
  // empty slot has a null function. A job is installed by writing both fields, and only into an empty
  // slot; the loop empties the slot (every field null) when the function returns below 1. A job that
  // ends by a failed allocation (std::bad_alloc) ends as failed: the loop calls its failed function
  // (when it has one) to end what the job had begun, empties the slot and reports the failure
  // (AllocNetReport, allocnet.h).
  struct structIdleJob {
    int (*function)(void* argument) = nullptr;
    void* argument = nullptr;
    void (*failed)(void* argument) = nullptr;
  };

  // Argument pointer list: item i points to the text of argument i (argumentTexts.items[i].text).
  struct structArgumentPointers {
    char** items = nullptr;
    int32_t count = 0;
  };
  // Argument text list: one CStr per argument, holding the texts the pointer list points to.
  struct structArgumentTexts {
    CStr* items = nullptr;
    int32_t count = 0;
  };

  // Sets g_pApplication to this object; the command-line data as ArgumentsInit leaves it.
  CApplication();
  // Sets g_pApplication to null, frees the command-line data (ArgumentsFree), then the OS block.
  ~CApplication() override;

  // Creates the application's OS record (CApplication::structOSData).
  void* OSDataCreate() override;
  // Prepares the application (the main window); below 1 refuses to start.
  virtual int32_t ApplicationInit() = 0;
  // Runs the program; returns the exit code.
  virtual int32_t ApplicationRun() = 0;
  // Dispatches every pending message once and returns: 1 the queue is empty, 0 a quit message
  // was met (see MessagesDispatch: it stays pending, so the main loop still ends). Long operations call
  // it through g_pApplication to keep the windows alive.
  virtual int32_t MessagesProcess() = 0;
  // The application's last step before the entry point returns.
  virtual int32_t ApplicationExit() = 0;
  // The idle job slot that MessageLoopRun runs; null when the application has none (so here). The
  // toolkit's application object returns its own slot.
  virtual structIdleJob* IdleJobGet();

  // The OS record, created on first use; null when no memory could be had.
  structOSData* OSRecordGet();

  // The message loop. Dispatches every pending message, then runs the application's idle job and
  // dispatches again, until the quit message comes; returns its wParam as the exit code. While a job is
  // installed the loop never waits; with the slot empty (or a null application, which only dispatches)
  // a turn waits for the next message (MessagesWait, kIdleWaitForever) instead of spinning or waking.
  // A quit message in the very first batch ends the loop before any job runs.
  static int32_t MessageLoopRun(CApplication* application);
  // Runs the installed job once as the loop does: the function's result; 0 when a failed allocation
  // (std::bad_alloc) stopped it, after its failed function ran and the failure was reported.
  static int32_t IdleJobRun(const structIdleJob& job);

  // Initialises the command-line data: both command lines as zeroed 128-byte texts, argument count 0,
  // both argument lists empty. Only for a fresh object or after ArgumentsFree.
  void ArgumentsInit();
  // Frees the argument texts, the pointer array and both command-line buffers; lists empty, count 0.
  void ArgumentsFree();

  CStr programCommandLine;  // the command-line text given to the entry point
  CStr fullCommandLine;     // the process's whole command line, program name included
  int32_t argumentCount = 0;
  structArgumentPointers argumentPointers;
  structArgumentTexts argumentTexts;
};

// Size of each command-line buffer made by CApplication::ArgumentsInit.
constexpr int32_t kApplicationCommandLineSize = 128;

// The one application object; null while there is none.
extern CApplication* g_pApplication;
// The application's OS record, set by the entry point before the application is initialised; the
// window layer reads the instance, the class data and the first-show state through it.
extern CApplication::structOSData* g_pApplicationOSData;
// The identifier the system gave the framework's registered message "WindowMessageID@VUDIVUrada".
extern uint32_t g_WindowMessageID;

// Results of MessagesDispatch.
enum enumMessagesDispatch : int32_t {
  eMessagesQuit = 0,        // the quit message was met
  eMessagesQueueEmpty = 1,  // every pending message was dispatched
};

// Removes and dispatches the pending messages (translated first) until the queue is empty, using the
// record's message field (a null record dispatches through a local one). At a quit message it stops
// without dispatching it and returns eMessagesQuit: with exitCode given, the quit message is taken and
// its wParam stored there; with exitCode null it is posted again with the same code, so that the quit
// stays pending for whoever runs the main loop (a long operation that calls MessagesProcess cannot
// swallow it). Otherwise returns eMessagesQueueEmpty.
int32_t MessagesDispatch(CApplication::structOSData* record, int32_t* exitCode);
// Waits until a message is in the thread's queue (returns at once when one is there already) or the
// milliseconds have passed. Natively there is no queue: it returns at once.
void MessagesWait(uint32_t milliseconds);
// The wait of an idle turn of the message loop: until the next message, however long. A job is only
// ever installed while a message is handled (a button, a key, a command sent from outside), so the
// loop sees it on the turn after that message and an idle program does not wake without work.
constexpr uint32_t kIdleWaitForever = 0xFFFFFFFFu;
