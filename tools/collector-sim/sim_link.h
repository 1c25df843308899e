// The serial line as the simulated collector sees it, and an in-process line for native tests.
//
// The device engine (sim_device.h) only reads single bytes with a time-out, writes byte blocks and asks
// for the line speed the host set; CSimPty (sim_pty.h) serves that over a pseudo-terminal, CSimPipe below
// inside one process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// Milliseconds on a monotonic clock.
int64_t SimClockMs();
// The same clock in microseconds (line timing paces bytes by it).
int64_t SimClockUs();

// Device side of a line.
class CSimLink {
 public:
  enum enumRead { eReadClosed = -1, eReadTimeout = 0, eReadByte = 1 };

  virtual ~CSimLink() = default;
  // Waits up to timeout_ms (0: takes only a byte already there) for one byte from the host.
  // Returns eReadByte with *byte set, eReadTimeout, or eReadClosed once Close was called.
  virtual int ByteRead(uint8_t* byte, int32_t timeout_ms) = 0;
  // Sends count bytes to the host; returns the number sent (count, or fewer when the line is gone).
  virtual int32_t BytesWrite(const uint8_t* bytes, int32_t count) = 0;
  // The line speed the host set, in baud; 0 when it is not known.
  virtual uint32_t SpeedGet() = 0;
  // Drops the bytes the host sent that the device has not read yet.
  virtual void InputFlush() = 0;
  // Makes every later ByteRead return eReadClosed (and wakes a waiting one). Thread-safe.
  virtual void Close() = 0;
};

// An in-process line: the device side is the CSimLink, the host side the Host* operations.
// Every operation is thread-safe; the device engine normally runs on its own thread.
class CSimPipe : public CSimLink {
 public:
  int ByteRead(uint8_t* byte, int32_t timeout_ms) override;
  int32_t BytesWrite(const uint8_t* bytes, int32_t count) override;
  uint32_t SpeedGet() override;
  void InputFlush() override;
  void Close() override;
  // Clears the closed state and both directions (the speed stays).
  void Open();

  // Host side. Write returns count (0 when closed).
  int32_t HostBytesWrite(const uint8_t* bytes, int32_t count);
  // Waits until count bytes arrived or timeout_ms ran out, like a serial read with a total time-out;
  // returns the number of bytes copied into buffer (0..count).
  int32_t HostBytesRead(uint8_t* buffer, int32_t count, int32_t timeout_ms);
  // The host's line speed; 0 (the start value) means "not told" and is never checked.
  void HostSpeedSet(uint32_t baud);
  // Drops what the device sent and the host has not read.
  void HostInputFlush();
  // Bytes sent by the device and not read yet by the host.
  int32_t HostBytesPending();

 private:
  std::mutex m_mutex;
  std::condition_variable m_toDeviceReady;
  std::condition_variable m_toHostReady;
  std::deque<uint8_t> m_toDevice;
  std::deque<uint8_t> m_toHost;
  uint32_t m_speed = 0;
  bool m_closed = false;
};
