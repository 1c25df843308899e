/*
 * Carries bytes between a device thread and a host thread through two queues, one for each
 * direction, under one mutex. A writer appends and wakes the waiting reader; a reader takes what
 * is there when its wait ends. Close sets a flag that both waits look at, and Open must clear it
 * before the line carries bytes again.
 */
#include "tools/collector-sim/sim_link.h"

#include <chrono>

int64_t SimClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SimClockUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int CSimPipe::ByteRead(uint8_t* byte, int32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (timeout_ms > 0) {
    // The predicate keeps a stray wake-up from ending the wait early; with a time-out of 0 the
    // wait is skipped.
    m_toDeviceReady.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return m_closed || !m_toDevice.empty(); });
  }
  // Comes before the queue check, so bytes still queued at Close are not handed to the device.
  if (m_closed) return eReadClosed;
  if (m_toDevice.empty()) return eReadTimeout;
  *byte = m_toDevice.front();
  m_toDevice.pop_front();
  return eReadByte;
}

int32_t CSimPipe::BytesWrite(const uint8_t* bytes, int32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_closed || count < 0) return 0;
  m_toHost.insert(m_toHost.end(), bytes, bytes + count);
  m_toHostReady.notify_all();
  return count;
}

uint32_t CSimPipe::SpeedGet() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_speed;
}

void CSimPipe::InputFlush() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_toDevice.clear();
}

void CSimPipe::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  m_toDeviceReady.notify_all();
  m_toHostReady.notify_all();
}

void CSimPipe::Open() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = false;
  m_toDevice.clear();
  m_toHost.clear();
}

int32_t CSimPipe::HostBytesWrite(const uint8_t* bytes, int32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_closed || count < 0) return 0;
  m_toDevice.insert(m_toDevice.end(), bytes, bytes + count);
  m_toDeviceReady.notify_all();
  return count;
}

int32_t CSimPipe::HostBytesRead(uint8_t* buffer, int32_t count, int32_t timeout_ms) {
  if (count <= 0) return 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  size_t wanted = static_cast<size_t>(count);
  if (timeout_ms > 0) {
    m_toHostReady.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return m_closed || m_toHost.size() >= wanted; });
  }
  int32_t got = 0;
  // A short read is normal: with 8 wanted and 5 there at the time-out, 5 are copied. Bytes queued
  // before Close can still be read here.
  while (got < count && !m_toHost.empty()) {
    buffer[got++] = m_toHost.front();
    m_toHost.pop_front();
  }
  return got;
}

void CSimPipe::HostSpeedSet(uint32_t baud) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_speed = baud;
}

void CSimPipe::HostInputFlush() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_toHost.clear();
}

int32_t CSimPipe::HostBytesPending() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_toHost.size());
}
