// The client program's start-up unit: the program-wide objects, built by static initialisation before
// the entry point runs, in this order (one unit, so the order is certain): the measurement views'
// factory, the data root g_RVXComm, the communication manager (owned here, lent to the data root and
// deleted after it), then the application object with every pane
// (view flags 0x3FF: the databases column with both trees, their toolbars and the bearing catalogue,
// the measurements pane with the views, the transfer pane with "Read routes" and the read modes into a
// database), named by text rows 4 and 5. The data root keeps and deletes the application object.
#include <memory>

#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "screens/base/meaview.h"
#include "screens/shell/mainwindow.h"
#include "views/kinds/meafactory.h"

namespace {

constexpr uint32_t kViewFlagsClient = 0x3FF;

const MeaViewCreateFunction kViewsBefore = MeaViewFactorySet(MeaViewCreate);
// Empty until the data root exists; deleted after it (it is defined before it).
std::unique_ptr<CRVXCommunication> g_Communication;

}  // namespace

CRVXComm g_RVXComm;

namespace {

int RVXClientGlobalCreate() {
  g_Communication = CommunicationMake(g_RVXComm);
  CUIComm* app = CUIComm::Create(&g_RVXComm, kViewFlagsClient, eTextClientName);  // its version text follows
  if (!app) return 0;
  g_RVXComm.AppSet(app);
  return 1;
}

const int kApplicationCreated = RVXClientGlobalCreate();

}  // namespace
