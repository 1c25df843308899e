// The simulator's own tests of its devices: the simulator on an in-process line with a tiny test host
// on the other end, and helpers to write byte strings.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tools/collector-sim/sim_inprocess.h"
#include "tools/collector-sim/sim_test_host.h"

using TBytes = std::vector<uint8_t>;

inline TBytes Hex(const char* text) {
  TBytes b;
  EXPECT_TRUE(SimHexParse(text, &b)) << text;
  return b;
}

// A 16-bit number low byte first (protocol 5) and high byte first (protocols 2 and 4).
inline TBytes U16(uint32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
}
inline TBytes U16High(uint32_t v) {
  return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
}

inline TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline TBytes Text(const std::string& s) {
  return TBytes(s.begin(), s.end());
}

// A simulator on an in-process line with a test host on its other end.
class SimDevice : public ::testing::Test {
 protected:
  SimDevice()
      : host([this](const TBytes& b) { sim.BytesWrite(b.data(), static_cast<int32_t>(b.size())); },
             [this](size_t n, int32_t ms) {
               TBytes b(n);
               b.resize(static_cast<size_t>(sim.BytesRead(b.data(), static_cast<int32_t>(n), ms)));
               return b;
             }) {}
  ~SimDevice() override { sim.Stop(); }

  void Start(const char* profile = "613", const char* fixture = "", structSimOptions options = Quick()) {
    ASSERT_EQ(sim.Device().ProfileSet(profile), CSimDevice::eDone) << profile;
    std::string error;
    ASSERT_EQ(sim.Device().FixtureLoad(fixture, &error), CSimDevice::eDone) << error;
    sim.Device().OptionsSet(options);
    sim.Start();
  }
  static structSimOptions Quick() {
    structSimOptions o;
    o.byteTimeoutMs = 120;
    return o;
  }
  void Fault(const char* rule) {
    std::string error;
    ASSERT_EQ(sim.Device().FaultAdd(rule, &error), CSimDevice::eDone) << error;
  }
  // A reply with status 0.
  void Ok(const TBytes& command, int pair = ePairHandshake) {
    TBytes reply = host.Ask(command, pair);
    EXPECT_TRUE(!reply.empty() && reply[0] == 0)
        << SimHex(command) << " -> " << SimHex(reply) << " " << Last().note;
  }
  void AccessOpen() { Ok(Cat({Text("TRarara"), {0}})); }
  structSimExchange Last() {
    std::vector<structSimExchange> all = sim.Device().ExchangesGet();
    return all.empty() ? structSimExchange() : all.back();
  }

  CSimInProcess sim;
  CTestHost host;
};
