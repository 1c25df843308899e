/*
 * Turns a request from the screens into either a job on a collector or a merge between databases
 * on disk. A transfer request first waits for a running detection, then finds the selected record,
 * settles the device type and hands the start to the transfer object of that type's family.
 * Reading from a buffer file touches no port and runs to its end inside the call. Detection can
 * also run on a background thread; it shares the running port and the answers per port with the
 * callers under m_detectLock.
 */
#include "device/manager/communication.h"

#include <cstdio>
#include <memory>
#include <new>

#include "device/job/transferjob.h"
#include "device/model2860/commd2860.h"
#include "device/model613/commd613.h"
#include "device/model724/commd724.h"
#include "domain/dataroot/dataroot.h"
#include "domain/files/backup.h"
#include "domain/files/chaincopy.h"
#include "foundation/base/file.h"
#include "foundation/base/number.h"
#include "foundation/base/text.h"
#include "foundation/texts/texttable.h"

const char g_TransmissionBufferName[] = "TransmissionBuffer.db";

namespace {

// The number of a setting's text; 0 for an empty text or one that is no number.
int32_t SettingNumberGet(CRVXMain* root, int32_t n) {
  CStr* text = root ? root->SettingGet(n) : nullptr;
  int32_t value = 0;
  if (!text || !text->text || TextToLong(text->text, -1, &value) != kTextToLongDone) return 0;
  return value;
}

// The family a device type belongs to.
enum enumFamily { eFamilyNone, eFamily724, eFamily2860, eFamily613 };

// The default also takes in eDeviceKindNone, so a detection without an answer ends here as
// eFamilyNone, TransferDeviceOf then gives null and the transfer returns eJobNotStarted.
enumFamily FamilyOf(int32_t type) {
  switch (type) {
    case eDeviceKind724V41:
    case eDeviceKind724V43:
    case eDeviceKind724V30:
      return eFamily724;
    case eDeviceKind2860V21:
    case eDeviceKind2860V22:
      return eFamily2860;
    case eDeviceKind613V50:
    case eDeviceKindKR480:
      return eFamily613;
    default:
      return eFamilyNone;
  }
}

// Makes a transfer object of the family on the shared port, bound to the manager.
template <class TDevice>
TDevice* DeviceMake(std::unique_ptr<TDevice>& slot, CRVXCommunication* manager, CCommPort* port) {
  // A filled slot is returned as it is and the port argument is then ignored. A failed allocation
  // leaves the slot empty, so the next call tries again.
  if (!slot) {
    slot.reset(new (std::nothrow) TDevice(port));
    if (slot) slot->manager = manager;
  }
  return slot.get();
}

}  // namespace

std::unique_ptr<CRVXCommunication> CommunicationMake(CRVXMain& root) {
  std::unique_ptr<CRVXCommunication> manager(new (std::nothrow) CRVXCommunication(root));
  if (manager && !manager->HostGet()) manager.reset();  // without its default host it cannot run a job
  // Set after the host check, so a manager dropped there leaves null in the root and not a
  // dangling pointer.
  root.communication = manager.get();
  return manager;
}

CRVXCommunication::CRVXCommunication(CRVXMain& dataRoot) : CRVXJobManager(&dataRoot) {
  PortSettingsLoad();
  root = &dataRoot;
  m_pDefaultHost.reset(new (std::nothrow) CRVXTransferHost(root));
}

CRVXCommunication::~CRVXCommunication() {
  // The detection thread works on this object, so it must be joined before any member goes;
  // destroying a std::thread that is still joinable would also end the program.
  DeviceDetectWait();
  // The transfer objects go before the default host, as they were made after it.
  device724.reset();
  device2860.reset();
  device613.reset();
  m_pDefaultHost.reset();
}

void CRVXCommunication::PortSettingsLoad() {
  readMode = eReadToDatabase;
  measurementPort = SettingNumberGet(root, 0);
  routePort = SettingNumberGet(root, 1);
  measurementDevice = eDeviceKindNone;
  routeDevice = eDeviceKindNone;
}

// The new port is kept in memory even when the root has no setting to write it to. The index
// doubles as the setting's number, 0 or 1, matching what PortSettingsLoad reads back. The longest
// number, -2147483648, takes 12 bytes with its terminator and fits the buffer of 16.
int32_t CRVXCommunication::SettingSet(int32_t index, int32_t value) {
  char number[16];
  switch (index) {
    case eSettingMeaPort:
    case eSettingRoutePort: {
      (index == eSettingMeaPort ? measurementPort : routePort) = value;
      std::snprintf(number, sizeof number, "%i", static_cast<int>(value));
      CStr* setting = root ? root->SettingGet(index) : nullptr;
      if (setting) setting->TextSet(number);
      return 1;
    }
    case eSettingMeaDevice:
      measurementDevice = value;
      return 1;
    case eSettingRouteDevice:
      routeDevice = value;
      return 1;
    default:
      return 0;
  }
}

// The mode is an offset from the first mode text, so those texts must stay consecutive and in the
// order of the modes: mode 3 takes eTextReadModeFirst + 3.
const char* CRVXCommunication::ReadModeNameGet(int32_t mode) {
  if (mode < eReadToDatabase || mode > eReadFromFileDefined) return CLocalityRVX::TextGetUnchecked(-1);
  return CLocalityRVX::TextGetUnchecked(eTextReadModeFirst + mode);
}

const char* CRVXCommunication::DeviceNameGet(uint16_t type) {
  return DeviceKindNameGet(type);
}

CRVXCommD724* CRVXCommunication::Device724Get() {
  return DeviceMake(device724, this, m_pSharedPort);
}

CRVXCommD2860* CRVXCommunication::Device2860Get() {
  return DeviceMake(device2860, this, m_pSharedPort);
}

CRVXCommD613* CRVXCommunication::Device613Get() {
  return DeviceMake(device613, this, m_pSharedPort);
}

// --- Detection ---

int32_t CRVXCommunication::DeviceDetect(int32_t port) {
  DeviceDetectWait();
  return DeviceProbe(port);
}

// Runs on the caller's thread or on the detection thread, so the port work is done before the lock
// is taken and DeviceDetectKnown is not held up by a slow line. A port that does not open gives
// eDeviceKindNone without a failure note; one that opens but yields no known version is noted
// while the probe still exists.
int32_t CRVXCommunication::DeviceProbe(int32_t port) {
  CRVXDeviceProtocol probe(m_pSharedPort);
  int32_t kind = eDeviceKindNone;
  if (probe.PortOpen(port, kConnectRate) >= 1) {
    kind = probe.VersionRead() < 1 ? eDeviceKindNone : probe.KindFromVersion();
    if (kind == eDeviceKindNone) FailureNote(probe);
    probe.PortClose();
  }
  std::lock_guard<std::mutex> hold(m_detectLock);
  // Answers are stored by port number, with the table grown on demand: port 3 on an empty table
  // makes four entries, of which 0 to 2 stay kDetectUnknown. From 4096 up the answer is returned
  // but not stored.
  if (port > 0 && static_cast<size_t>(port) < 4096) {
    if (m_detected.size() <= static_cast<size_t>(port)) m_detected.resize(static_cast<size_t>(port) + 1, kDetectUnknown);
    m_detected[static_cast<size_t>(port)] = kind;
  }
  return kind;
}

// The lock covers the port number but not m_detectThread itself, so this method and
// DeviceDetectWait must not be called from different threads at the same time.
int32_t CRVXCommunication::DeviceDetectStart(int32_t port, std::function<void()> done) {
  if (port < 1) return kDetectNoPort;
  {
    std::lock_guard<std::mutex> hold(m_detectLock);
    if (m_detectPort != 0) return kDetectBusy;
  }
  // A finished detection's thread is taken in before the next starts.
  if (m_detectThread.joinable()) m_detectThread.join();
  {
    std::lock_guard<std::mutex> hold(m_detectLock);
    // Set before the thread exists, so DeviceDetectKnown reports kDetectRunning at once and the
    // thread's own reset to 0 cannot be overwritten.
    m_detectPort = port;
  }
  try {
    m_detectThread = std::thread([this, port, done] {
      (void)DeviceProbe(port);
      {
        // The port is released after DeviceProbe has stored its answer and before done is called,
        // so done can already fetch the answer with DeviceDetectKnown.
        std::lock_guard<std::mutex> hold(m_detectLock);
        m_detectPort = 0;
      }
      // This still runs on the detection thread, so done must not call DeviceDetectWait or
      // anything that does, such as DeviceDetect or a transfer: the thread would join itself.
      if (done) done();
    });
  } catch (...) {
    std::lock_guard<std::mutex> hold(m_detectLock);
    // Without this reset each later start would be turned away as busy.
    m_detectPort = 0;
    return kDetectNoPort;
  }
  return kDetectStarted;
}

int32_t CRVXCommunication::DeviceDetectKnown(int32_t port) {
  std::lock_guard<std::mutex> hold(m_detectLock);
  // Tested before the table, so a repeated detection shows as running and not as the port's
  // previous answer.
  if (port > 0 && port == m_detectPort) return kDetectRunning;
  if (port < 1 || static_cast<size_t>(port) >= m_detected.size()) return kDetectUnknown;
  return m_detected[static_cast<size_t>(port)];
}

int32_t CRVXCommunication::DeviceDetectWait() {
  // A thread that has finished but was not joined yet is still joinable, so 1 does not prove that
  // the caller had to wait.
  if (!m_detectThread.joinable()) return 0;
  m_detectThread.join();
  return 1;
}

int32_t CRVXCommunication::DeviceTypeResolve(int32_t type, int32_t port) {
  return type == eDeviceKindNone ? DeviceDetect(port) : type;
}

// --- The error report ---

int32_t CRVXCommunication::LastPacketsGet(int32_t type, CBuffer** received, CBuffer** sent) {
  // Nothing is made here: an object created just for the report would have no packets to show. The
  // buffers handed out stay the device's.
  CRVXTransferDevice* transfer = TransferDeviceOf(type, false);
  if (!transfer) return 0;
  CRVXDeviceProtocol& device = transfer->TransferProtocolGet();
  if (received) *received = device.lastReceived;
  if (sent) *sent = device.lastSent;
  return 1;
}

CRVXTransferDevice* CRVXCommunication::TransferDeviceOf(int32_t type, bool make) {
  switch (FamilyOf(type)) {
    case eFamily724:
      return make ? Device724Get() : device724.get();
    case eFamily2860:
      return make ? Device2860Get() : device2860.get();
    case eFamily613:
      return make ? Device613Get() : device613.get();
    default:
      return nullptr;
  }
}

const char* CRVXCommunication::BufferPathGet() {
  switch (readMode) {
    case eReadToDatabase:
    case eReadToDatabaseDefined:
      // The full path is written into bufferPath, so a call in mode 0 or 1 replaces a path chosen
      // there for modes 3 and 4.
      return PathFullGet(g_TransmissionBufferName, bufferPath) > 0 ? bufferPath.text : nullptr;
    case eReadToFile:
      return exportPath.text;
    case eReadFromFile:
    case eReadFromFileDefined:
      return bufferPath.text;
    default:
      return nullptr;
  }
}

// --- Transfers ---

int32_t CRVXCommunication::NodeLocationGet(uint16_t tree, structNodeKey* key, CRecordLocation* location) {
  CRVXTransferHost* host = HostGet();
  if (host->NodeSelectedGet(tree, key) < 1) return 0;
  CRVXDbMea* database = root ? root->DatabaseGet(key->database) : nullptr;
  if (!database || !database->file) return 0;
  // The record found is read into the database's own location, so it is copied out for the caller;
  // on failure the caller's location stays untouched.
  if (database->RecordReadFound(key->recordId, eSelectRecordId) < 1) return 0;
  *location = database->location;
  return 1;
}

int32_t CRVXCommunication::MeaExecute(int32_t option) {
  DeviceDetectWait();  // the port is the transfer's alone
  // Cleared before the device type is resolved, as a detection on the way may already note a
  // failure.
  m_failureNoted = false;
  structNodeKey key;
  CRecordLocation location;
  location.Clear();
  // The balancing send reads nothing: it always takes the selected type to the collector, whatever the
  // read mode (a file mode would otherwise merge its buffer, read mode 2 would drop the type).
  const bool send = option == kMeaOptionBalancing;
  // In mode 2 a read skips the selection, so location stays cleared and key goes unused:
  // MeaDeviceExecute passes a null key. A balancing send in mode 2 or 3 still needs the selected
  // node.
  if ((send || readMode != eReadToFile) && NodeLocationGet(eTreeMeasurements, &key, &location) < 1)
    return eJobNotStarted;
  if (send || readMode <= eReadToFile) return MeaDeviceExecute(key, location, option);
  // The file modes run at once; a merge that did not run (or failed) is a request not carried out.
  return MeaFileExecute(key, location) > 0 ? eJobStarted : eJobRefused;
}

int32_t CRVXCommunication::MeaDeviceExecute(const structNodeKey& key, const CRecordLocation& location,
                                            int32_t option) {
  // Repeated for direct callers; after MeaExecute the thread is already joined and this returns at
  // once.
  DeviceDetectWait();
  const bool send = option == kMeaOptionBalancing;
  if (!send && readMode > eReadToFile) return eJobNotStarted;
  const int32_t type = DeviceTypeResolve(measurementDevice, measurementPort);
  CRVXTransferDevice* device = TransferDeviceOf(type, true);
  if (!device) return eJobNotStarted;
  const bool toFile = !send && readMode == eReadToFile;
  const uint32_t can = device->TransferCapabilities();
  if (option != kMeaOptionRead && !(can & kTransferBalancing)) return eJobNotStarted;
  if (toFile && !(can & kTransferToFile)) {
    // A model that writes straight into a database: the user is told, nothing starts.
    CStr text(kProgressTextSize);
    text.Format(g_TextReadModeRefused, DeviceNameGet(static_cast<uint16_t>(type)), ReadModeNameGet(readMode));
    HostGet()->InformationShow(text.text);
    return eJobRefused;
  }
  // The request points at the caller's key and location, which are locals in MeaExecute, so these
  // pointers hold only until TransferMeaStart returns.
  structMeaRequest request;
  request.key = toFile ? nullptr : &key;
  request.location = &location;
  request.readMode = readMode;
  request.path = BufferPathGet();
  request.option = option;
  return device->TransferMeaStart(request);
}

int32_t CRVXCommunication::MeaFileExecute(const structNodeKey& key, const CRecordLocation& location) {
  if (readMode != eReadFromFile && readMode != eReadFromFileDefined) return eMeaFileNotFileMode;
  const char* path = BufferPathGet();
  if (!path || TextIsBlank(path)) return eMeaFileNoPath;
  const int32_t everything = readMode == eReadFromFile ? 1 : 0;
  CRVXDbMea* target = root ? root->DatabaseGet(key.database) : nullptr;
  if (!target || !target->file) return eMeaFileNoTarget;
  CRVXTransferHost* host = HostGet();
  std::unique_ptr<CRVXDbMea> buffer(new (std::nothrow) CRVXDbMea(path));
  if (!buffer) return eMeaFileNoObject;
  if (buffer->DatabaseOpenCheck() < 1) {
    host->InformationShow(g_TextBufferDamaged);
    return eMeaFileNotOpened;
  }
  const CRecordLocation* header = buffer->HeaderRecordGet(0);
  if (!header) return eMeaFileNoRoot;
  // The merge runs from the chain under the buffer's header record into the chain of the selected
  // location; the number is taken out here because header belongs to buffer.
  const int32_t sourceChain = header->ownChainId;
  CStr text(kProgressTextSize);
  text.Format("%s...\n\n%s", TransferText(eTextReadingMeasurements),
              TransferText(eTextPreparingTransmission));
  host->ProgressShow(text.text);
  CTransmissionGuard guard;
  CStr restoreNote(kProgressTextSize);
  // Stands when the guard cannot begin, so no record is copied without it and the error shown
  // below is the backup's.
  int32_t result = eMeaFileBackupFailed;
  if (guard.Begin(host, key.database) == eGuardDone) {
    result = LocationChainCopy(*target, *buffer, location.ownChainId, sourceChain, everything);
    if (result < 1) guard.RollbackNoted(restoreNote);
  }
  // The source database is closed before anything is reported. No return lies between ProgressShow
  // and ProgressEnd, so the progress display is taken down after a failure too.
  buffer.reset();
  host->ProgressEnd();
  if (result < 1) TransmissionErrorShow(host, result, restoreNote.text);
  // The relations, the structure check and the toolbar follow a failed merge as well as a good
  // one. The root needs no test here, since target was obtained through it.
  if (TransmissionRelationsUpdate(*target, root->AppGet()) > 0) host->MeaTreeRefresh(key.database);
  StructureCheck(host, key.database);
  host->ToolbarStateRefresh();
  return result;
}

int32_t CRVXCommunication::RouteExecute(int32_t direction) {
  DeviceDetectWait();  // the port is the transfer's alone
  m_failureNoted = false;
  if (!root) return eJobNotStarted;
  structNodeKey key;
  CRecordLocation location;
  if (NodeLocationGet(eTreeRoutes, &key, &location) < 1 || !root->RouteDbGet(key.database)) {
    return eJobNotStarted;
  }
  // The selection is checked before the type is resolved, so a wrong node is turned down without
  // waiting for a detection on the port.
  if (location.dataKind != eDataLocation) return eJobNotStarted;
  const int32_t type = DeviceTypeResolve(routeDevice, routePort);
  CRVXTransferDevice* device = TransferDeviceOf(type, true);
  if (!device || !(device->TransferCapabilities() & kTransferRoutes)) return eJobNotStarted;
  return device->TransferRouteStart(&location, &key, direction);
}
