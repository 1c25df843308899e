// A simulated collector on an in-process line, for native tests: the device serves on its own thread,
// the test (or the program's port code under test) uses the host side like a serial port.
//
//   CSimInProcess sim;
//   sim.Device().ProfileSet("613");
//   sim.Device().FixtureLoad(text, &error);
//   sim.Start();
//   sim.BytesWrite(...); sim.BytesRead(buffer, n, 200);
//   sim.Stop();                      // also done by the destructor
#pragma once

#include <cstdint>
#include <thread>

#include "tools/collector-sim/sim_device.h"
#include "tools/collector-sim/sim_link.h"

class CSimInProcess {
 public:
  CSimInProcess() = default;
  ~CSimInProcess();
  CSimInProcess(const CSimInProcess&) = delete;
  CSimInProcess& operator=(const CSimInProcess&) = delete;

  // The device, to configure before Start and to query at any time.
  CSimDevice& Device() { return m_device; }
  CSimPipe& Line() { return m_pipe; }

  // Starts serving on a fresh line; 1, or 0 when already running.
  int Start();
  // Stops the device thread and closes the line; the device keeps its memory and log.
  void Stop();
  bool Running() const { return m_thread.joinable(); }

  // Host side of the line (see CSimPipe).
  int32_t BytesWrite(const uint8_t* bytes, int32_t count) { return m_pipe.HostBytesWrite(bytes, count); }
  int32_t BytesRead(uint8_t* buffer, int32_t count, int32_t timeout_ms) {
    return m_pipe.HostBytesRead(buffer, count, timeout_ms);
  }
  void SpeedSet(uint32_t baud) { m_pipe.HostSpeedSet(baud); }
  void InputDiscard() { m_pipe.HostInputFlush(); }

 private:
  CSimDevice m_device;
  CSimPipe m_pipe;
  std::thread m_thread;
};
