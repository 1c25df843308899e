/*
 * Picks the host the jobs talk to, stamps measurements with the local time and keeps the packets
 * of a failed transfer. FailureNote copies them out of the device, and ReportPacketsGet then lends
 * out the manager's two buffers, whose contents the next failure replaces.
 */
#include "device/job/jobmanager.h"

#include "device/link/protocol.h"
#include "foundation/base/datetime.h"

CRVXJobManager::~CRVXJobManager() = default;

CRVXTransferHost* CRVXJobManager::HostGet() {
  return m_pHost ? m_pHost : m_pDefaultHost.get();
}

// --- The error report ---

void CRVXJobManager::FailureNote(const CRVXDeviceProtocol& device) {
  m_failureNoted = true;
  // Both copies are emptied first, so a device without a packet leaves an empty report, not the
  // packet of an earlier failure.
  m_reportReceived.BytesClear();
  m_reportSent.BytesClear();
  if (device.lastReceived && device.lastReceived->used > 0) {
    m_reportReceived.BytesWrite(0, device.lastReceived->used, device.lastReceived->data, 0);
  }
  if (device.lastSent && device.lastSent->used > 0) {
    m_reportSent.BytesWrite(0, device.lastSent->used, device.lastSent->data, 0);
  }
}

int32_t CRVXJobManager::ReportPacketsGet(const CBuffer** received, const CBuffer** sent) const {
  if (!m_failureNoted) return 0;
  if (received) *received = &m_reportReceived;
  if (sent) *sent = &m_reportSent;
  return 1;
}

int32_t CRVXJobManager::MeasurementStamp(CRVXDbMea::MeasurementStruct& measurement) {
  CDate date;
  if (date.TodaySet() < 1 || date.month > 12 || date.day > 31) return 0;
  CTime time;
  if (time.NowSet() < 1) return -1;
  measurement.date = date;
  measurement.time = time;
  return 1;
}
