// The program's start-up unit: the program-wide objects, built by static initialisation before the
// entry point runs, in this order (one unit, so the order is certain): the communication hooks of the
// data root, the data root g_RVXComm (settings, configuration file, database list, bearing catalogue,
// communication manager), then the application object CUIComm, which the data root keeps and deletes
// at exit before it writes the database list and the configuration file back.
#include <new>

#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "screens/mainwindow.h"

namespace {

// The data root makes the communication manager through the device layer's hooks.
const structCommunicationHooks* const kHooksBefore = CommunicationHooksSet(CommunicationHooksGet());

}  // namespace

CRVXComm g_RVXComm;

namespace {

// Creates the application object and hands it to the data root. 1; 0 when it could not be made (the
// entry point then shows the fatal start error).
int RVXCommGlobalCreate() {
  CUIComm* app = new (std::nothrow) CUIComm(&g_RVXComm);
  if (!app) return 0;
  g_RVXComm.AppSet(app);
  return 1;
}

const int kApplicationCreated = RVXCommGlobalCreate();

}  // namespace
