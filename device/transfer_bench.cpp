// Transfer times of the model 724 and 2860 memory reads and of a 2860 route write against the collector
// simulator with line timing (every byte takes its time at 4800 baud), in process. Prints per run the
// time, the bytes on the line both ways and what they would take at the line rate alone.
//   kd_device_transfer_bench [TESTDATA_DIR]
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "device/commd2860.h"
#include "device/commd724.h"
#include "device/simport_testutil.h"
#include "tools/collector-sim/sim_fixture.h"

namespace {

// Compiled-in default folder; main replaces it with its first argument before the first run, so
// every run reads its fixture from the same place.
std::string g_Data = KD_DEVICE_TESTDATA;

// One row of the result table. A negative seconds value marks a run that failed, and main goes by
// that value alone.
struct structRun {
  const char* name;
  double seconds;
  size_t exchanges;
  size_t bytes;  // both ways, 't' and acknowledges included
};

// Does everything that must not be timed. The line timing option is set before the simulator
// starts, and the && chain stops at the first step that fails, so the handshake is tried only on
// an open port.
template <class TDevice>
bool Connect(TSimConnection<TDevice>& link, const char* profile, const char* fixture) {
  std::string text;
  if (!SimFileRead(g_Data + "/" + fixture, &text)) {
    std::fprintf(stderr, "cannot read %s/%s\n", g_Data.c_str(), fixture);
    return false;
  }
  structSimOptions o;
  o.lineTiming = true;
  link.sim.Device().OptionsSet(o);
  return SimStart(link.sim, profile, text) && link.device.PortOpen(1, 4800) == 1 &&
         link.device.DeviceConnect() == eConnectDone;
}

// Each call builds its own simulator and device, so no run starts from what an earlier one left
// behind. The seconds stay at -1 on both early returns.
template <class TDevice, class TWork>
structRun Measure(const char* name, const char* profile, const char* fixture, TWork work) {
  TSimConnection<TDevice> link;
  structRun run = {name, -1, 0, 0};
  if (!Connect(link, profile, fixture)) return run;
  // Drops the exchanges of the handshake, so the counts cover the same stretch as the clock.
  link.sim.Device().ExchangesClear();
  auto start = std::chrono::steady_clock::now();
  bool done = work(link.device);
  auto end = std::chrono::steady_clock::now();
  if (!done) {
    std::fprintf(stderr, "%s: the transfer failed\n", name);
    return run;
  }
  run.seconds = std::chrono::duration<double>(end - start).count();
  for (const structSimExchange& e : link.sim.Device().ExchangesGet()) {
    ++run.exchanges;
    // Each exchange counts one byte beyond its two sizes: a request of 4 bytes answered by 100
    // adds 105.
    run.bytes += 1 + e.request.size() + e.sent.size();
  }
  return run;
}

bool Read724(CRVXCommD724& device) {
  uint8_t count = device.MeaCountRead();
  for (uint8_t i = 0; i < count; ++i) {
    if (device.MemoryBlockRead(i, nullptr) == 0) return false;
  }
  // A count of 0 skips the loop and is reported as a failure, so an empty memory never shows up as
  // a very fast read.
  return count > 0;
}

// The calls depend on their order: a machine is read by index without naming the area, and a point
// without naming the machine, so each relies on the call before it.
bool Read2860(CRVXCommD2860& device) {
  for (uint8_t area : {kCountRegular, kCountRoute}) {
    uint16_t machines = device.CountRead(area);
    for (uint16_t m = 0; m < machines; ++m) {
      CRVXDevice21::structMachine* machine = device.MachineRecordRead(m);
      if (!machine) return false;
      for (uint8_t p = 0; p < machine->pointCount; ++p) {
        CRVXDevice21::structPoint* point = device.PointRecordRead(p);
        if (!point) return false;
        // Tests nine bits, 1 to 256. A mask of 136 (128 + 8) leads to two data reads, one for bit
        // 8 and one for bit 128.
        for (uint32_t bit = 1; bit <= 256; bit <<= 1) {
          if ((point->measurementMask & bit) &&
              device.PointDataRead(CRVXOnyxel2860::MaskBitIndex(bit), nullptr) == 0)
            return false;
        }
      }
    }
  }
  return device.ClockSet() == eClockSetDone;
}

// A route of 10 machines of 5 points each.
bool Write2860(CRVXCommD2860& device) {
  if (device.ClockSet() != eClockSetDone || !device.RouteWriteBegin() ||
      device.RouteNameWrite("Route of the bench hall") != eRouteNameDone) {
    return false;
  }
  for (uint16_t m = 0; m < 10; ++m) {
    for (uint8_t p = 0; p < 5; ++p) {
      // The five items of a machine repeat its index and name; only the point part differs.
      CRVXDevice21::structRouteItem item;
      item.machineIndex = m;
      item.pointIndex = p;
      item.mask = 1 + 4 + 128;
      char name[32];
      std::snprintf(name, sizeof name, "Machine %02u of the hall", static_cast<unsigned>(m));
      item.machineName.TextSet(name);
      std::snprintf(name, sizeof name, "Point %u", static_cast<unsigned>(p));
      item.pointName.TextSet(name);
      if (device.RouteItemWrite(item) != eRouteItemDone) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_Data = argv[1];
  std::vector<structRun> runs;
  runs.push_back(
      Measure<CRVXCommD724>("724 V4.1 memory (9 blocks, 13 KB)", "724-4.1", "memory724.txt", Read724));
  runs.push_back(
      Measure<CRVXCommD724>("724 V3.0 memory (6 blocks, 13 KB)", "724-3.0", "memory724_30.txt", Read724));
  runs.push_back(
      Measure<CRVXCommD2860>("2860 V2.2 both memories and clock", "2860-2.2", "memory2860.txt", Read2860));
  runs.push_back(Measure<CRVXCommD2860>("2860 V2.2 clock and route of 50 points", "2860-2.2",
                                        "memory2860.txt", Write2860));
  bool failed = false;
  std::printf("%-42s %10s %10s %10s %12s\n", "transfer at 4800 baud", "seconds", "exchanges", "bytes",
              "line alone s");
  for (const structRun& r : runs) {
    // A failed run gets no row, but the others are still printed and the exit code becomes 1.
    if (r.seconds < 0) {
      failed = true;
      continue;
    }
    // Ten line bits per byte make 480 bytes a second at 4800 baud, so 4800 bytes give 10.00 s;
    // time above that was not spent on the bytes themselves.
    std::printf("%-42s %10.2f %10zu %10zu %12.2f\n", r.name, r.seconds, r.exchanges, r.bytes,
                static_cast<double>(r.bytes) * 10.0 / 4800.0);
  }
  return failed ? 1 : 0;
}
