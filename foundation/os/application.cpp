// The application object's platform-free part: its command-line data and the message loop.
#include "foundation/os/application.h"

#include <memory>
#include <new>

#include "foundation/os/allocnet.h"

CApplication* g_pApplication = nullptr;
CApplication::structOSData* g_pApplicationOSData = nullptr;
uint32_t g_WindowMessageID = 0;

namespace {

// Frees a text's buffer: the CStr is left empty (text null, size 0).
void TextRelease(CStr& text) {
  std::destroy_at(&text);
  new (&text) CStr();
}

}  // namespace

CApplication::CApplication() {
  ArgumentsInit();
  g_pApplication = this;
}

CApplication::~CApplication() {
  if (g_pApplication == this) g_pApplication = nullptr;
  ArgumentsFree();
  // The OS block is freed by the COS destructor.
}

CApplication::structIdleJob* CApplication::IdleJobGet() {
  return nullptr;
}

CApplication::structOSData* CApplication::OSRecordGet() {
  return static_cast<structOSData*>(OSDataGet());
}

void CApplication::ArgumentsInit() {
  programCommandLine.BufferClear(kApplicationCommandLineSize);
  fullCommandLine.BufferClear(kApplicationCommandLineSize);
  argumentCount = 0;
  argumentPointers = structArgumentPointers();
  argumentTexts = structArgumentTexts();
}

void CApplication::ArgumentsFree() {
  delete[] argumentTexts.items;
  argumentTexts = structArgumentTexts();
  delete[] argumentPointers.items;
  argumentPointers = structArgumentPointers();
  argumentCount = 0;
  TextRelease(programCommandLine);
  TextRelease(fullCommandLine);
}

int32_t CApplication::IdleJobRun(const structIdleJob& job) {
  try {
    return job.function(job.argument);
  } catch (const std::bad_alloc&) {
  }
  if (job.failed) {
    try {
      job.failed(job.argument);
    } catch (const std::bad_alloc&) {
      // What could not be ended stays as it is; the one report below tells of both.
    }
  }
  AllocNetReport();
  return 0;
}

int32_t CApplication::MessageLoopRun(CApplication* application) {
  structOSData* record = application ? application->OSRecordGet() : nullptr;
  int32_t exitCode = 0;
  // A quit message in the very first batch ends the loop before any job runs.
  if (MessagesDispatch(record, &exitCode) == eMessagesQuit) return exitCode;
  for (;;) {
    structIdleJob* job = application ? application->IdleJobGet() : nullptr;
    if (job && job->function) {
      if (IdleJobRun(*job) < 1) *job = structIdleJob();
    } else {
      MessagesWait(kIdleWaitForever);  // nothing to run until a message comes
    }
    if (MessagesDispatch(record, &exitCode) == eMessagesQuit) return exitCode;
  }
}
