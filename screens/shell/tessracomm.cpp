// The program's start-up unit: the program-wide objects, built by static initialisation before the
// entry point runs, in this order (one unit, so the order is certain): the data root g_RVXComm
// (settings, configuration file, database list, bearing catalogue), the communication manager, which
// this unit owns and lends to the data root, then the application object CUIComm, whose main window
// hands the manager its host. The data root keeps the application object and deletes it at exit before
// it writes the database list and the configuration file back; the manager goes after the data root.
#include <memory>

#include "device/manager/communication.h"
#include "domain/dataroot/dataroot.h"
#include "screens/shell/mainwindow.h"

namespace {

// Defined before the data root (and empty until the data root exists), so that it is deleted after the
// data root has deleted the application object.
std::unique_ptr<CRVXCommunication> g_Communication;

}  // namespace

CRVXComm g_RVXComm;

namespace {

// Makes the manager and the application object and hands the application object to the data root. 1;
// 0 when the application object could not be made (the entry point then shows the fatal start error).
// Without a manager the program starts without transfers.
int RVXCommGlobalCreate() {
  g_Communication = CommunicationMake(g_RVXComm);
  CUIComm* app = CUIComm::Create(&g_RVXComm);
  if (!app) return 0;
  g_RVXComm.AppSet(app);
  return 1;
}

const int kApplicationCreated = RVXCommGlobalCreate();

}  // namespace
