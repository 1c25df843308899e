// The application's OS part on Windows: its OS record and the dispatch of the message queue.
#include "foundation/os/application_win.h"

const char kWindowClassTop[] = "WindowBaseClass@VUDIVUrada";
const char kWindowClassChild[] = "WindowControlClass@VUDIVUrada";

void* CApplication::OSDataCreate() {
  return OSRecordCreate(sizeof(structOSData));
}

int32_t MessagesDispatch(CApplication::structOSData* record, int32_t* exitCode) {
  MSG local;
  MSG* message = record ? &record->message : &local;
  while (PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) {
    if (message->message == WM_QUIT) {
      const int32_t code = static_cast<int32_t>(message->wParam);
      if (exitCode) {
        *exitCode = code;
      } else {
        // The caller only wants to know: leave the quit pending for the main loop, which would
        // otherwise never end once the main window is gone.
        PostQuitMessage(code);
      }
      return eMessagesQuit;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
  }
  return eMessagesQueueEmpty;
}

void MessagesWait(uint32_t milliseconds) {
  // MWMO_INPUTAVAILABLE: a message already in the queue ends the wait too, not only a new one.
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds == kIdleWaitForever ? INFINITE : milliseconds,
                              QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
