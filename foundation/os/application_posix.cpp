// Native stand-in for the application's OS part: the platform-free code above it builds and is tested
// natively. There is no window system here, so the message queue is always empty.
#include "foundation/os/application.h"

struct CApplication::structOSData {
  int32_t showMode;
  int32_t firstShown;
  void* mainWindowOSData;
};

void* CApplication::OSDataCreate() {
  return OSRecordCreate(sizeof(structOSData));
}

int32_t MessagesDispatch(CApplication::structOSData*, int32_t*) {
  return eMessagesQueueEmpty;
}

void MessagesWait(uint32_t) {}
