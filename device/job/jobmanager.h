// What the transfer jobs of every collector family reach of the manager that made their transfer
// object: the host they show their progress and messages through, the data root, the COM ports of the
// measurement and the route side, the port the transfer objects share in tests, and the note of the
// packets of the transfer that failed last. The communication manager (CRVXCommunication,
// device/manager/communication.h) is one; the families know it only as this, so that they build on
// nothing of the manager.
//
// Ownership: the host set is not owned (HostSet(nullptr) before it is deleted); the default host is the
// manager's own, made by the manager and deleted with it; the data root and the shared port are lent.
#pragma once

#include <cstdint>
#include <memory>

#include "device/job/transferhost.h"
#include "domain/database/measdb.h"
#include "foundation/base/buffer.h"

class CCommPort;
class CRVXDeviceProtocol;
class CRVXMain;

class CRVXJobManager {
 public:
  explicit CRVXJobManager(CRVXMain* dataRoot) : root(dataRoot) {}
  virtual ~CRVXJobManager();
  CRVXJobManager(const CRVXJobManager&) = delete;
  CRVXJobManager& operator=(const CRVXJobManager&) = delete;

  // The host of the jobs: the one given (not owned), else the manager's own default host (null when
  // it could not be made).
  CRVXTransferHost* HostGet();
  void HostSet(CRVXTransferHost* host) { m_pHost = host; }
  // The port every device object the manager makes uses (not owned); null: each makes the system port.
  // Tests put a collector behind it.
  void PortShare(CCommPort* port) { m_pSharedPort = port; }
  CCommPort* SharedPortGet() const { return m_pSharedPort; }
  CRVXMain* RootGet() const { return root; }

  // The packets of the transfer that failed last (a detection included): 1; 0 when none failed yet
  // (outputs unchanged). The buffers are copies kept by the manager.
  int32_t ReportPacketsGet(const CBuffer** received, const CBuffer** sent) const;
  // Keeps the device's last packets as those of the transfer that failed last.
  void FailureNote(const CRVXDeviceProtocol& device);

  // Puts the local date and time into the measurement: 1; 0 the date is out of range, -1 the time
  // could not be read (nothing written in both cases: the jobs then store no measurement without its
  // time and fail as for a measurement that could not be stored).
  [[nodiscard]] static int32_t MeasurementStamp(CRVXDbMea::MeasurementStruct& measurement);

  CRVXMain* root;
  int32_t measurementPort = 0;
  int32_t routePort = 0;

 protected:
  CRVXTransferHost* m_pHost = nullptr;               // not owned
  std::unique_ptr<CRVXTransferHost> m_pDefaultHost;  // the host while none is set
  CCommPort* m_pSharedPort = nullptr;
  bool m_failureNoted = false;  // cleared by the manager when a transfer starts

 private:
  CBuffer m_reportReceived;
  CBuffer m_reportSent;
};
