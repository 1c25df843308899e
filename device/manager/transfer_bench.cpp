// Transfer times against the collector simulator with line timing (every byte takes its time at the
// line rate), in process:
// - the model 724 and 2860 memory reads and a 2860 route write, command by command at 4800 baud: the
//   time, the bytes on the line both ways and what they would take at the line rate alone;
// - the transfer jobs over a few hundred records (a 613 read at 57600 baud, a 613 route write at
//   38400, a 2860 read at 4800): the time against the bytes on the wire at the rate of each exchange
//   plus the pauses the protocol prescribes where the line is not busy during them, and the ratio of the
//   two. In the handshake pair the pause after 't' overlaps 't' and its acknowledge, the one after the
//   length byte that byte, and the one after the checksum the rest of the command and the reply: only
//   what a pause lasts beyond those bytes is added to the wire time.
// With KD_BENCH_SHORT set (tests/benchshort.h) the simulator does not time the line, the 724 V3.0 read
// and the 2860 route write are left out and the jobs move a few records: the figures mean nothing. The
// default run leaves out both 724 reads and the route write (KD_BENCH_FULL has them).
//   kd_device_transfer_bench [TESTDATA_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "device/link/simport_testutil.h"
#include "device/manager/communication.h"
#include "device/model2860/commd2860.h"
#include "device/model613/commd613.h"
#include "device/model724/commd724.h"
#include "domain/dataroot/dataroot.h"
#include "foundation/os/application.h"
#include "tests/benchshort.h"
#include "tools/collector-sim/sim_fixture.h"

namespace {

std::string g_Data = KD_DEVICE_TESTDATA;

struct structRun {
  const char* name;
  double seconds;
  size_t exchanges;
  size_t bytes;  // both ways, 't' and acknowledges included
};

template <class TDevice>
bool Connect(TSimConnection<TDevice>& link, const char* profile, const char* fixture) {
  std::string text;
  if (!SimFileRead(g_Data + "/" + fixture, &text)) {
    std::fprintf(stderr, "cannot read %s/%s\n", g_Data.c_str(), fixture);
    return false;
  }
  structSimOptions o;
  // The short mode (tests/benchshort.h) lets the bytes go without the line's time or a wait.
  o.lineTiming = !BenchShortIs();
  if (BenchShortIs()) o.ackProbeMs = 0;
  link.sim.Device().OptionsSet(o);
  return SimStart(link.sim, profile, text) && link.device.PortOpen(1, 4800) == 1 &&
         link.device.DeviceConnect() == eConnectDone;
}

template <class TDevice, class TWork>
structRun Measure(const char* name, const char* profile, const char* fixture, TWork work) {
  TSimConnection<TDevice> link;
  structRun run = {name, -1, 0, 0};
  if (!Connect(link, profile, fixture)) return run;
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
    run.bytes += 1 + e.request.size() + e.sent.size();
  }
  return run;
}

bool Read724(CRVXCommD724& device) {
  uint8_t count = device.MeaCountRead();
  for (uint8_t i = 0; i < count; ++i) {
    if (device.MemoryBlockRead(i, nullptr) == 0) return false;
  }
  return count > 0;
}

bool Read2860(CRVXCommD2860& device) {
  for (uint8_t area : {kCountRegular, kCountRoute}) {
    uint16_t machines = device.CountRead(area);
    for (uint16_t m = 0; m < machines; ++m) {
      CRVXDevice21::structMachine* machine = device.MachineRecordRead(m);
      if (!machine) return false;
      for (uint8_t p = 0; p < machine->pointCount; ++p) {
        CRVXDevice21::structPoint* point = device.PointRecordRead(p);
        if (!point) return false;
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

// --- The jobs ---

// An application object holding only the idle-job slot, and a data root without screens.
class CBenchApplication : public CApplication {
 public:
  int32_t ApplicationInit() override { return 1; }
  int32_t ApplicationRun() override { return 0; }
  int32_t MessagesProcess() override { return 1; }
  int32_t ApplicationExit() override { return 1; }
  structIdleJob* IdleJobGet() override { return &slot; }
  structIdleJob slot;
};
class CBenchRoot : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

struct structJobRun {
  const char* name;
  double seconds = -1;
  size_t records = 0;
  double wire = 0;    // seconds the bytes take at the rate of each exchange
  double pauses = 0;  // seconds of the pauses the protocol prescribes, less what the line overlaps
};

// Seconds of the three handshake pauses of an exchange during which the line carries its bytes: 't' and
// the acknowledge, the length byte, the payload and checksum with the reply behind them.
double HandshakeOverlap(const structSimExchange& e, double rate) {
  if (e.pair != ePairHandshake || e.request.empty() || e.sent.empty()) return 0;
  const double pause = kHandshakePauseMs / 1000.0, byte = 10.0 / rate;
  const double rest = static_cast<double>(e.request.size() - 1 + e.sent.size() - 1) * byte;
  return std::min(pause, 2 * byte) + std::min(pause, byte) + std::min(pause, rest);
}

// A 613 memory of machines x points x records overall measurements ('A', 30 bytes).
std::string Memory613(int32_t machines, int32_t points, int32_t records) {
  std::string text = "access-word \"Rarara\"\narea 0\n";
  for (int32_t m = 0; m < machines; ++m) {
    text += "machine " + std::to_string(m + 1) + " \"Machine " + std::to_string(m + 1) + "\"\n";
    for (int32_t p = 0; p < points; ++p) {
      text += "  point " + std::to_string(p + 1) + " \"Point " + std::to_string(p + 1) + "\"\n";
      for (int32_t r = 0; r < records; ++r) text += "    record A variant=01 body=0002 size=30\n";
    }
  }
  return text;
}

// A 2860 regular memory of machines x points, each point with data of the mask bits 1, 4 and 8.
std::string Memory2860(int32_t machines, int32_t points) {
  std::string text = "area regular\n";
  for (int32_t m = 0; m < machines; ++m) {
    text += "machine " + std::to_string(m) + " \"Machine " + std::to_string(m + 1) + "\"\n";
    for (int32_t p = 0; p < points; ++p) {
      text += "  point " + std::to_string(p) + " \"P" + std::to_string(p + 1) + "\"\n";
      for (int bit : {1, 4, 8}) text += "    data " + std::to_string(bit) + " size=17\n";
    }
  }
  return text;
}

// Ends the benchmark when its database cannot be built.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "transfer benchmark: %s failed\n", what);
  std::exit(1);
}

// Appends a location or a measurement type; its own chain (and the location's record id into *id).
int32_t LocationPut(CRVXDbMea& db, int32_t chain, const std::string& name, int32_t level,
                    int32_t* id = nullptr) {
  CRVXDbMea::LocationStruct l;
  l.name.TextSet(name.c_str());
  l.level = level;
  db.location.Clear();
  if (db.LocationWrite(l) < 1 || db.LocationAppend(chain) < 1) Fail("location append");
  if (id) *id = db.location.recordId;
  return db.location.ownChainId;
}
void TypePut(CRVXDbMea& db, int32_t chain, int32_t code, uint8_t param) {
  CRVXDbMea::PointStruct p;
  p.typeCode = static_cast<uint16_t>(code);
  const int32_t size = TypeParamsSize(code);
  p.typeParams.BufferReset(size > 0 ? size : 1, size);
  if (size > 0) p.typeParams.data[0] = param;
  db.location.Clear();
  if (db.PointWrite(p) < 1 || db.PointAppend(chain) < 1) Fail("type append");
}

// Runs one job against the simulator with the memory and returns its figures. start installs the job
// on the manager's transfer objects; records counts what was transferred.
template <class TStart>
structJobRun JobMeasure(const char* name, const char* profile, const std::string& memory, TStart start,
                        size_t records) {
  structJobRun run;
  run.name = name;
  run.records = records;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kd_jobs_bench_" + std::to_string(rand()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    CSimInProcess sim;
    CSimPort port{sim};
    CBenchApplication app;
    CBenchRoot root;
    CRVXTransferHost host(&root);
    CRVXCommunication manager(root);
    manager.PortShare(&port);
    manager.HostSet(&host);
    manager.measurementPort = manager.routePort = 1;
    uint16_t index = 0;
    root.DatabaseAdd("bench.db", -1, &index);
    CRVXDbMea* db = root.DatabaseGet(index);
    structSimOptions o;
    o.lineTiming = !BenchShortIs();
    o.ackProbeMs = 0;
    sim.Device().OptionsSet(o);
    if (db && db->DatabaseOpenCheck() > 0 && SimStart(sim, profile, memory) && start(manager, *db, index)) {
      sim.Device().ExchangesClear();
      port.pauses.clear();
      const auto begin = std::chrono::steady_clock::now();
      const int r = app.slot.function ? app.slot.function(app.slot.argument) : 1;
      const auto end = std::chrono::steady_clock::now();
      if (r < 1 && host.DatabaseCheck(index) > 0) {
        run.seconds = std::chrono::duration<double>(end - begin).count();
        double overlap = 0;
        for (const structSimExchange& e : sim.Device().ExchangesGet()) {
          const double rate = e.hostSpeed ? e.hostSpeed : 4800.0;
          run.wire += static_cast<double>(1 + e.request.size() + e.sent.size()) * 10.0 / rate;
          overlap += HandshakeOverlap(e, rate);
        }
        run.pauses = std::accumulate(port.pauses.begin(), port.pauses.end(), 0) / 1000.0 - overlap;
      }
    }
    if (run.seconds < 0) std::fprintf(stderr, "%s: the job failed\n", name);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return run;
}

CRecordLocation RootOf(CRVXDbMea& db) {
  CRecordLocation l = *db.HeaderRecordGet(0);
  return l;
}

structNodeKey KeyOf(uint16_t index, int32_t recordId, uint16_t tree) {
  structNodeKey k;
  k.database = index;
  k.tree = tree;
  k.recordId = recordId;
  return k;
}

std::vector<structJobRun> JobsMeasure() {
  std::vector<structJobRun> runs;
  runs.push_back(JobMeasure(
      "613 read at 57600 (300 records)", "613", BenchShortIs() ? Memory613(1, 1, 2) : Memory613(10, 5, 6),
      [](CRVXCommunication& m, CRVXDbMea& db, uint16_t index) {
        const CRecordLocation root = RootOf(db);
        const structNodeKey key = KeyOf(index, root.recordId, eTreeMeasurements);
        return m.Device613Get()->MeaExecute(&root, &key, eReadToDatabase, g_TransmissionBufferName,
                                            kMeaOptionRead) == eJobStarted;
      },
      300));
  runs.push_back(JobMeasure(
      "613 route write at 38400 (300 types)", "613", "access-word \"Rarara\"\n",
      [](CRVXCommunication& m, CRVXDbMea& db, uint16_t index) {
        int32_t siteId = 0;
        const int32_t site = LocationPut(db, 1, "Site", eLevelGroup, &siteId);
        const int32_t codes[] = {kMeaTypeAcceleration, kMeaTypeVelocity, kMeaTypeDisplacement,
                                 kMeaTypeTemperature,  kMeaTypeSpeed,    kMeaTypeFFT};
        for (int32_t i = 0; i < BenchSize(5, 1); ++i) {
          const int32_t machine = LocationPut(db, site, "Machine " + std::to_string(i + 1), eLevelMachine);
          for (int32_t p = 0; p < BenchSize(10, 1); ++p) {
            const int32_t point = LocationPut(db, machine, "Point " + std::to_string(p + 1), eLevelPoint);
            for (int32_t code : codes) TypePut(db, point, code, 1);
          }
        }
        if (db.RecordReadFound(siteId, eSelectRecordId) < 1) return false;
        const CRecordLocation node = db.location;
        const structNodeKey key = KeyOf(index, node.recordId, eTreeRoutes);
        return m.Device613Get()->RouteExecute(&node, &key, kRouteWrite) == eJobStarted;
      },
      300));
  // 300 records in a full run, 90 in a default one (the ratio to the line's time is the same).
  runs.push_back(JobMeasure(
      BenchFullIs() ? "2860 read at 4800 (300 records)" : "2860 read at 4800 (90 records)", "2860-2.2",
      Memory2860(BenchSize(20, 6, 1), BenchSize(5, 5, 1)),
      [](CRVXCommunication& m, CRVXDbMea& db, uint16_t index) {
        const CRecordLocation root = RootOf(db);
        const structNodeKey key = KeyOf(index, root.recordId, eTreeMeasurements);
        return m.Device2860Get()->MeaExecute(&key, &root, 1) == eJobStarted;
      },
      static_cast<size_t>(BenchSize(300, 90, 3))));
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_Data = argv[1];
  std::vector<structRun> runs;
  // Only a full run (KD_BENCH_FULL) has the 724 reads, whose 13 KB take half a minute at 4800 baud, and the
  // route write, whose protocol pauses take seconds; the short mode has the V4.1 read untimed.
  if (BenchFullIs() || BenchShortIs()) {
    runs.push_back(
        Measure<CRVXCommD724>("724 V4.1 memory (9 blocks, 13 KB)", "724-4.1", "memory724.txt", Read724));
  }
  if (BenchFullIs()) {
    runs.push_back(
        Measure<CRVXCommD724>("724 V3.0 memory (6 blocks, 13 KB)", "724-3.0", "memory724_30.txt", Read724));
  }
  runs.push_back(
      Measure<CRVXCommD2860>("2860 V2.2 both memories and clock", "2860-2.2", "memory2860.txt", Read2860));
  if (BenchFullIs()) {
    runs.push_back(Measure<CRVXCommD2860>("2860 V2.2 clock and route of 50 points", "2860-2.2",
                                          "memory2860.txt", Write2860));
  }
  bool failed = false;
  std::printf("%-42s %10s %10s %10s %12s\n", "transfer at 4800 baud", "seconds", "exchanges", "bytes",
              "line alone s");
  for (const structRun& r : runs) {
    if (r.seconds < 0) {
      failed = true;
      continue;
    }
    std::printf("%-42s %10.2f %10zu %10zu %12.2f\n", r.name, r.seconds, r.exchanges, r.bytes,
                static_cast<double>(r.bytes) * 10.0 / 4800.0);
  }
  std::printf("\n%-40s %10s %10s %10s %10s %8s\n", "transfer job", "records", "seconds", "wire s", "pauses s",
              "ratio");
  for (const structJobRun& r : JobsMeasure()) {
    if (r.seconds < 0) {
      failed = true;
      continue;
    }
    std::printf("%-40s %10zu %10.2f %10.2f %10.2f %8.3f\n", r.name, r.records, r.seconds, r.wire, r.pauses,
                r.seconds / (r.wire + r.pauses));
  }
  return failed ? 1 : 0;
}
