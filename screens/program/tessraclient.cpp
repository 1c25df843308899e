// The client program's start-up unit: the program-wide objects, built by static initialisation before
// the entry point runs, in this order (one unit, so the order is certain): the communication hooks and
// the measurement views' factory, the data root g_RVXComm, then the application object with every pane
// (view flags 0x3FF: the databases column with both trees, their toolbars and the bearing catalogue,
// the measurements pane with the views, the transfer pane with "Read routes" and the read modes into a
// database), named by text rows 4 and 5. The data root keeps and deletes the application object.
#include <new>

#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "screens/mainwindow.h"
#include "screens/meaview.h"
#include "views/meafactory.h"

namespace {

constexpr uint32_t kViewFlagsClient = 0x3FF;

const structCommunicationHooks* const kHooksBefore = CommunicationHooksSet(CommunicationHooksGet());
const MeaViewCreateFunction kViewsBefore = MeaViewFactorySet(MeaViewCreate);

}  // namespace

CRVXComm g_RVXComm;

namespace {

int RVXClientGlobalCreate() {
  CUIComm* app = new (std::nothrow) CUIComm(&g_RVXComm, kViewFlagsClient,
                                            eTextClientName);  // its version text follows
  if (!app) return 0;
  g_RVXComm.AppSet(app);
  return 1;
}

const int kApplicationCreated = RVXClientGlobalCreate();

}  // namespace
