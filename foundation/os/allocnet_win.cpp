// The boundaries' net on Windows: a system message box tells the user (it needs none of the program's
// memory), through the start-up's seam of MessageBoxA.
#include <windows.h>

#include "foundation/os/allocnet.h"
#include "foundation/os/startup_win.h"
#include "foundation/texts/texttable.h"

namespace {

void AllocNetMessageBox(const char* text) {
  g_StartupCalls.messageBox(GetActiveWindow(), text, CLocalityRVX::TextGetUnchecked(eTextWarning),
                            MB_OK | MB_ICONHAND | MB_TASKMODAL);
}

}  // namespace

AllocNetTeller AllocNetDefaultTeller() {
  return AllocNetMessageBox;
}
