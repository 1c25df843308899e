// Tests of the transfer jobs against the collector simulator in process: the database rig with the
// simulator behind the port every device object of the manager uses.
#pragma once

#include <string>
#include <vector>

#include "device/link/simport_testutil.h"
#include "device/testutil/transfer_testutil.h"
#include "tools/collector-sim/sim_fixture.h"

namespace transfertest {

// The text of a collector memory of device/testdata; "" when it cannot be read.
inline std::string FixtureText(const std::string& name) {
  std::string text;
  if (!SimFileRead(std::string(KD_DEVICE_TESTDATA) + "/" + name, &text))
    ADD_FAILURE() << "no fixture " << name;
  return text;
}

// The simulator and its port, made before the rest of the rig and gone after it (the manager's
// device objects close the port when they are deleted).
struct structSimLine {
  CSimInProcess sim;
  CSimPort port{sim};
};

class CTransferRig : public structSimLine, public CDatabaseRig {
 public:
  CTransferRig() { manager.PortShare(&port); }

  // Starts the simulator with the profile, memory and fault rules (the handshake models acknowledge
  // at once); a running one is stopped first.
  bool Start(const std::string& profile, const std::string& fixture,
             const std::vector<std::string>& faults = {}) {
    structSimOptions o;
    o.ackProbeMs = profile.compare(0, 3, "613") == 0 || profile == "kr480" ? 20 : 1;
    if (sim.Running()) sim.Stop();
    sim.Device().OptionsSet(o);
    sim.Device().FaultsClear();
    return SimStart(sim, profile, fixture, faults);
  }
};

}  // namespace transfertest
