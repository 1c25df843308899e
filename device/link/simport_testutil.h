// A port for native tests: the collector simulator on an in-process line behind the port interface. A
// read waits as long as the time-out record says (readConstant + readMultiplier x bytes); the rate of
// every open is told to the line, so the simulator sees the speed the device set.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "device/link/commport.h"
#include "device/link/protocol.h"
#include "device/link/scriptport_testutil.h"
#include "tools/collector-sim/sim_inprocess.h"

class CSimPort : public CTestPort {
 public:
  explicit CSimPort(CSimInProcess& sim) : sim(sim) {}

  int32_t BytesRead(int32_t count, uint8_t* buffer) override {
    if (!open || count < 1) return 0;
    int64_t wait =
        static_cast<int64_t>(timeouts.readConstant) + static_cast<int64_t>(timeouts.readMultiplier) * count;
    return sim.BytesRead(buffer, count, static_cast<int32_t>(wait));
  }
  int32_t BytesWrite(int32_t count, const uint8_t* bytes) override {
    if (!open || count < 1) return 0;
    return sim.BytesWrite(bytes, count);
  }
  void Pause(int32_t ms) override {
    pauses.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  CSimInProcess& sim;

 protected:
  void Opened(uint32_t baud) override { sim.SpeedSet(baud); }
};

// A simulator with a profile, a fixture and fault rules, already serving. Fails the test (through the
// returned false) when one of them is refused.
inline bool SimStart(CSimInProcess& sim, const std::string& profile, const std::string& fixture = "",
                     const std::vector<std::string>& faults = {}) {
  std::string error;
  if (sim.Device().ProfileSet(profile) != CSimDevice::eDone) return false;
  if (!fixture.empty() && sim.Device().FixtureLoad(fixture, &error) != CSimDevice::eDone) return false;
  for (const std::string& rule : faults) {
    if (sim.Device().FaultAdd(rule, &error) != CSimDevice::eDone) return false;
  }
  return sim.Start() == 1;
}

// A simulator, a port onto it and a device of type TDevice (guarded against reading past a reply) on
// that port: Connect starts the simulator with the profile, memory and faults, opens the port at 4800
// and connects. For the models of the handshake pair alone the simulator acknowledges at once.
template <class TDevice>
struct TSimConnection {
  bool Connect(const std::string& profile, const std::string& fixture,
               const std::vector<std::string>& faults = {}, bool handshakeOnly = true) {
    if (handshakeOnly) {
      structSimOptions o;
      o.ackProbeMs = 1;
      sim.Device().OptionsSet(o);
    }
    return SimStart(sim, profile, fixture, faults) && device.PortOpen(1, 4800) == 1 &&
           device.DeviceConnect() == eConnectDone;
  }

  CSimInProcess sim;
  CSimPort port{sim};
  TDevice device{&port};
};
