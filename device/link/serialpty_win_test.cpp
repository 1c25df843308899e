// The collector link through a real COM port (serialpty_testutil.h): detection, the packet pairs, the
// speed switch, the memory walk and the memories of every model.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "device/link/serialport_win.h"
#include "device/model2860/commd2860.h"
#include "device/model613/commd613.h"
#include "device/model724/commd724.h"
#include "device/testutil/collectormemory_testutil.h"
#include "device/testutil/serialpty_testutil.h"

namespace {

using serialpty::LogLines;
using serialpty::PortNumberGet;
using serialpty::ProfileGet;

// One exchange line of the simulator's log.
struct structLogExchange {
  // The tests pick exchanges by their place in the vector from LogRead, not by this number.
  unsigned number = 0;
  std::string pair;
  unsigned hostSpeed = 0;
  unsigned deviceSpeed = 0;
};

// Collects the exchange lines of the file named by KD_SIM_LOG, in file order. An unset variable or
// a file that cannot be opened gives an empty vector, so callers assert the size before they index
// it.
std::vector<structLogExchange> LogRead() {
  std::vector<structLogExchange> out;
  const char* path = std::getenv("KD_SIM_LOG");
  FILE* f = path ? std::fopen(path, "r") : nullptr;
  if (!f) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    const char* hash = std::strstr(line, "] #");
    // The marker is searched for anywhere in the line, so the text before it does not matter. From
    // "] #3 block host 57600 device 57600" come number 3, pair "block" and twice 57600; a line
    // that lacks one of the four values is dropped.
    if (!hash) continue;
    structLogExchange e;
    char pair[32] = {0};
    if (std::sscanf(hash, "] #%u %31s host %u device %u", &e.number, pair, &e.hostSpeed, &e.deviceSpeed) ==
        4) {
      e.pair = pair;
      out.push_back(e);
    }
  }
  std::fclose(f);
  return out;
}

class SerialPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = PortNumberGet();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with port 0.
    ASSERT_GT(port, 0) << "KD_TEST_COM not set: run this program through serialpty_fixture.sh";
  }
  // Opens at 4800, connects, chooses the pair.
  void Connect(CRVXCommD613& device) {
    // A failed assertion here returns from Connect only, and the calling test goes on. On success
    // the log already holds two exchanges, version and identity number, so what a test does next
    // starts at index 2.
    ASSERT_EQ(device.PortOpen(port, 4800), 1);
    ASSERT_EQ(device.DeviceConnect(), eConnectDone);
    ASSERT_EQ(device.ProtocolOptimize(), 1);
  }
  int32_t port = 0;
};

// --- Detection ---

struct structExpectedKind {
  const char* profile;
  int32_t kind;
  const char* name;
};

// Rows are found by the exact profile name. Profiles that answer wrongly, too briefly or not at
// all share kind 8 with the unknown versions, because detection does not tell these cases apart.
const structExpectedKind kKinds[] = {
    {"724-4.1", 0, "DEVICE 724 V4.1"},
    {"2860-2.1", 1, "DEVICE 2860 V2.1"},
    {"2860-2.2", 2, "DEVICE 2860 V2.2"},
    {"724-4.3", 3, "DEVICE 724 V4.3"},
    {"613", 4, "DEVICE 613 V5.0"},
    {"724-3.0", 5, "DEVICE 724 V3.0"},
    {"kr480", 6, "Sonvek KR480"},
    {"unknown-4.2", 8, "Device not recognized!"},
    {"unknown-6.0", 8, "Device not recognized!"},
    {"short", 8, "Device not recognized!"},
    {"comma", 8, "Device not recognized!"},
    {"silent", 8, "Device not recognized!"},
};

// The detection sequence: open at 4800 with the default time-outs, the version query, the kind, close.
int32_t KindDetect(CRVXDeviceProtocol& device, int32_t port) {
  if (device.PortOpen(port, 4800) < 1) return eDeviceKindNone;
  // A version query that fails and a version that is not recognized both end as eDeviceKindNone.
  // The port is closed after either.
  int32_t kind = device.VersionRead() < 1 ? eDeviceKindNone : device.KindFromVersion();
  device.PortClose();
  return kind;
}

TEST_F(SerialPtyTest, VersionQueryMapsProfileToKindAndName) {
  const structExpectedKind* expected = nullptr;
  // One run of the program serves one profile, so a single row is looked up rather than looping
  // over all kinds.
  for (const structExpectedKind& k : kKinds) {
    if (ProfileGet() == k.profile) expected = &k;
  }
  ASSERT_NE(expected, nullptr) << "no expectation for profile " << ProfileGet();
  CRVXDeviceProtocol device;
  int32_t kind = KindDetect(device, port);
  EXPECT_EQ(kind, expected->kind);
  EXPECT_STREQ(DeviceKindNameGet(kind), expected->name);
  EXPECT_EQ(device.port->PortIsOpen(), 0);

  // Connecting closes the port itself when the kind is not known.
  ASSERT_EQ(device.PortOpen(port, 4800), 1);
  int32_t connect = device.DeviceConnect();
  // Connecting must succeed exactly for the kinds that have been recognized: kr480 with kind 6
  // connects, silent with kind 8 does not.
  EXPECT_EQ(connect == eConnectDone, expected->kind != eDeviceKindNone);
  EXPECT_EQ(device.port->PortIsOpen(), connect == eConnectDone ? 1 : 0);
  device.PortClose();
  // Closed for the system too: the port opens again, exclusively.
  CCommSerial again;
  // CCommSerial opens without sharing, so this open would be refused if the device still held its
  // handle.
  EXPECT_EQ(again.PortOpen(port, 4800), ePortOpenDone);
}

// --- The packet pair ---

TEST_F(SerialPtyTest, BlockPairFromIdentityOneHundred) {
  // Profile 613-99 is the one that has to stay with the handshake pair; the others run here must
  // change to the block pair.
  const bool block = ProfileGet() != "613-99";
  CRVXCommD613 device;
  Connect(device);
  EXPECT_EQ(device.PairBlockIs(), block ? 1 : 0);
  uint16_t value = 0;
  ASSERT_EQ(device.IdentityValueRead(&value), 1);
  EXPECT_GE(value, 4257);
  ASSERT_EQ(device.TransferEnd(), 1);
  device.PortClose();

  std::vector<structLogExchange> log = LogRead();
  // Exactly four exchanges are allowed, so a repeated or additional query fails the test. The last
  // two, the identity value and the end of transfer, are the ones made after the pair was chosen.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].pair, "handshake");  // version
  EXPECT_EQ(log[1].pair, "handshake");  // identity number
  EXPECT_EQ(log[2].pair, block ? "block" : "handshake");
  EXPECT_EQ(log[3].pair, block ? "block" : "handshake");
}

// The reply's first byte is awaited as long as one byte may take (100 ms + 100 ms per byte) in the pair
// of the profile: the fixture makes the first reply 300 ms late, which fails, and the second 100 ms
// late, which is read.
TEST_F(SerialPtyTest, ReplyFirstByteAwaitedForOneByte) {
  CRVXCommD613 device;
  Connect(device);
  uint16_t value = 0;
  // One byte is allowed 100 + 1 * 100 = 200 ms, so the reply that starts after 300 ms comes too
  // late.
  EXPECT_LT(device.IdentityValueRead(&value), 1);
  // The pause must outlast the 300 ms delay. Only then has the late reply arrived completely and
  // can be drained; otherwise its bytes would be taken for the start of the next reply.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  device.port->InputDrain();
  EXPECT_EQ(device.IdentityValueRead(&value), 1);
  EXPECT_GE(value, 4257);
  ASSERT_EQ(device.TransferEnd(), 1);
  device.PortClose();
}

// --- The speed switch ---

TEST_F(SerialPtyTest, SpeedSwitchReopensThePortAtTheNewRate) {
  CRVXCommD613 device;
  Connect(device);
  // An open port keeps its rate.
  EXPECT_EQ(device.port->PortOpen(port, 57600), ePortOpenHeld);
  // Code 5 selects 57600 and code 4, used further down, 38400. The port must be reopened at the
  // matching rate before the next exchange.
  ASSERT_EQ(device.BaudRateSwitch(5), 1);
  EXPECT_EQ(device.port->baudRate, 57600u);
  structMemoryDetail d;
  // The collector hears only what comes at its new rate.
  ASSERT_EQ(device.Memory(kAreaRegular, &d, nullptr), 1);
  EXPECT_EQ(d.value, 4);
  ASSERT_EQ(device.BaudRateSwitch(4), 1);
  ASSERT_EQ(device.Memory(kAreaRoute, &d, nullptr), 1);
  EXPECT_EQ(d.value, 2);
  // Code 7 is refused, and the refusal leaves the port closed, so the test needs no PortClose of
  // its own.
  EXPECT_EQ(device.BaudRateSwitch(7), kBaudCode);
  EXPECT_EQ(device.port->PortIsOpen(), 0);

  std::vector<structLogExchange> log = LogRead();
  // The command that asks for a new rate still travels at the old one. Entries 3 and 5 are the
  // memory queries that follow the two switches and must show the new rate on both sides.
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[2].hostSpeed, 4800u);  // the 'Q' 5 itself
  EXPECT_EQ(log[3].hostSpeed, 57600u);
  EXPECT_EQ(log[3].deviceSpeed, 57600u);
  EXPECT_EQ(log[5].hostSpeed, 38400u);
  EXPECT_EQ(log[5].deviceSpeed, 38400u);
}

// --- The memory walk ---

struct structWalkRecord {
  // Holds copies of the values of one step, because the walk object is filled again by the next
  // RecordsRead.
  uint8_t area;
  uint16_t machineNumber;
  std::string machineName;
  uint16_t pointNumber;
  std::string pointName;
  uint8_t letter;
  int32_t size;
  uint8_t minute;
};

// Compares all eight fields; a field added to the struct must be added here too, or differences in
// it go unnoticed.
bool operator==(const structWalkRecord& a, const structWalkRecord& b) {
  return a.area == b.area && a.machineNumber == b.machineNumber && a.machineName == b.machineName &&
         a.pointNumber == b.pointNumber && a.pointName == b.pointName && a.letter == b.letter &&
         a.size == b.size && a.minute == b.minute;
}

// googletest prints the records through this operator when the lists differ. The uint8_t fields
// are cast because a stream would write them as characters.
std::ostream& operator<<(std::ostream& o, const structWalkRecord& r) {
  return o << "{" << int(r.area) << " " << r.machineNumber << " " << r.machineName << " " << r.pointNumber
           << " " << r.pointName << " " << char(r.letter) << " " << r.size << " :" << int(r.minute) << "}";
}

TEST_F(SerialPtyTest, WalkReadsEveryRecordOnce) {
  CRVXCommD613 device;
  Connect(device);
  ASSERT_EQ(device.BaudRateSwitch(5), 1);
  std::vector<structWalkRecord> got;
  std::vector<uint8_t> lineControl;
  CRVXOnyxel613::structMemoryInspect walk;
  for (uint8_t area : {kAreaRegular, kAreaRoute}) {
    ASSERT_EQ(device.MemoryDetailsRead(walk, area), 1);
    int32_t r;
    // Stops a walk that never ends. At the 50th record the loop leaves with r still eWalkRecord,
    // and the eWalkEnd assertion below fails instead of the test hanging.
    int guard = 0;
    while ((r = device.RecordsRead(walk)) == CRVXOnyxel613::eWalkRecord && ++guard < 50) {
      const CRVXDevice50::structMeasurement& m = walk.measurement;
      // Names may have a null text, from which no std::string may be built, so they are recorded
      // as empty.
      got.push_back({area, walk.machine.number, walk.machine.name.text ? walk.machine.name.text : "",
                     walk.point.number, walk.point.name.text ? walk.point.name.text : "", m.letter,
                     m.raw.used, m.time.minute});
      // The size singles out one record of the expected list. Its bytes from offset 11 on, 47 - 11
      // = 36 of them, are kept for the comparison with kControl.
      if (m.raw.used == 47) lineControl.assign(m.raw.data + 11, m.raw.data + m.raw.used);
    }
    ASSERT_EQ(r, CRVXOnyxel613::eWalkEnd);
  }
  EXPECT_TRUE(device.MemoryInspectEnd(walk));
  // The order counts: first the regular area (0), then the route area (10), each in walk order.
  // The names are split into two literals because the 'a' of "arka" is a hex digit and would be
  // drawn into the \xBF escape.
  std::vector<structWalkRecord> expected = {
      {0, 1,
       "Spr\xEA\xBF"
       "arka",
       2, "P02", 'A', 30, 20},
      {0, 1,
       "Spr\xEA\xBF"
       "arka",
       2, "P02", 'G', 14, 21},
      {0, 3, "M003", 1, "P01", 'D', 614, 0},
      {0, 3, "M003", 1, "P01", 'A', 47, 20},
      {0, 3, "M003", 1, "P01", 'B', 36, 2},
      {10, 5, "Route", 1, "R1", 'A', 30, 4},
      {10, 5, "Route", 1, "R1", 'F', 15, 5},
  };
  EXPECT_EQ(got, expected);
  // XON, XOFF, CR, LF and 0xFF in alternation and in runs: a driver that treated one of them as
  // line control would drop or change bytes, and the 36 would no longer match.
  const std::vector<uint8_t> kControl = {0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x11, 0x13, 0x0D, 0x0A,
                                         0xFF, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x11, 0x13, 0x0D,
                                         0x0A, 0xFF, 0x13, 0x11, 0x13, 0x11, 0x13, 0x11, 0x13,
                                         0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x0D, 0x0A, 0x0D};
  EXPECT_EQ(lineControl, kControl);
}

// --- Line control bytes from the host ---

// Leaves the port with software flow control on, as another program or the driver may.
void FlowControlLeftOn(int32_t port) {
  char name[32];
  std::snprintf(name, sizeof name, "\\\\.\\COM%d", static_cast<int>(port));
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(GetCommState(h, &dcb));
  dcb.fOutX = TRUE;
  dcb.fInX = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  EXPECT_TRUE(SetCommState(h, &dcb));
  // The handle must be closed before the device opens the port, since neither side shares it. The
  // settings are expected to outlast the handle.
  CloseHandle(h);
}

TEST_F(SerialPtyTest, LineControlBytesWrittenAndReadBack) {
  // Has to come before Connect, which takes the port exclusively and must itself switch flow
  // control off.
  FlowControlLeftOn(port);
  CRVXCommD613 device;
  Connect(device);
  // This is the record PortOpen handed to the driver, not one read back from it. That the line
  // really passes the bytes is shown by the round trip below.
  const DCB& line = static_cast<CCommSerial*>(device.port)->lineSettings;
  EXPECT_FALSE(line.fOutX);
  EXPECT_FALSE(line.fInX);
  EXPECT_EQ(line.BaudRate, 4800u);
  EXPECT_EQ(line.ByteSize, 8);
  EXPECT_EQ(line.Parity, NOPARITY);
  EXPECT_EQ(line.StopBits, ONESTOPBIT);
  const uint8_t kSpecial[] = {0x11, 0x13, 0x0D, 0x0A, 0xFF};
  CRVXDevice50::structMeasurement w;
  w.raw.BufferReset(251, 251);
  for (int32_t i = 0; i < 251; ++i) w.raw.data[i] = kSpecial[i % 5];
  // The cycle would put 0x11 at index 0; the letter 'A' takes its place, and the other 250 bytes
  // keep the pattern.
  w.raw.data[0] = 'A';
  // The notepad is selected and opened for access before the records go out from the outside in:
  // machine, point, measurement. The machine record serves for the point as well.
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  CRVXDevice50::structMachine m;
  m.count = 1;
  m.name.TextSet("\x11\x13");
  ASSERT_EQ(device.MachineRecordWrite(m, kWriteNew), 1);
  ASSERT_EQ(device.PointRecordWrite(m, kWriteNew), 1);
  ASSERT_EQ(device.MeasurementRecordWrite(w, kWriteNew), 1);
  CRVXOnyxel613::structMemoryInspect walk;
  ASSERT_EQ(device.MemoryDetailsRead(walk, kAreaNotepad), 1);
  ASSERT_EQ(device.RecordsRead(walk), CRVXOnyxel613::eWalkRecord);
  EXPECT_STREQ(walk.machine.name.text, "\x11\x13");
  // Asserted, not just expected, because the memcmp below reads 251 bytes.
  ASSERT_EQ(walk.measurement.raw.used, 251);
  EXPECT_EQ(std::memcmp(walk.measurement.raw.data, w.raw.data, 251), 0);
  EXPECT_TRUE(device.MemoryInspectEnd(walk));
}

// --- The model 724 and 2860 memories ---

TEST_F(SerialPtyTest, Model724MemoryReadWhole) {
  const bool v30 = ProfileGet() == "724-3.0";
  CRVXCommD724 device;
  ASSERT_EQ(device.PortOpen(port, 4800), 1);
  ASSERT_EQ(device.DeviceConnect(), eConnectDone);
  // Every profile other than 724-3.0 and 724-4.3 is expected to be version 4.1.
  EXPECT_EQ(device.kind, v30                         ? eDeviceKind724V30
                         : ProfileGet() == "724-4.3" ? eDeviceKind724V43
                                                     : eDeviceKind724V41);
  // Version 3.0 has its own set of expected blocks, while 4.1 and 4.3 share one.
  EXPECT_EQ(Memory724Check(device, v30 ? Blocks724V30() : Blocks724V4()), "");
  device.PortClose();
}

// The clock the simulator logged the last time it was set: "clock set to YYYY-MM-DD HH:MM:SS".
bool LoggedClock(CDate* date, CTime* time) {
  // Later lines overwrite earlier ones, so the last setting wins. Without a matching line the
  // result is false and both outputs stay untouched.
  bool found = false;
  for (const std::string& line : LogLines()) {
    size_t at = line.find("clock set to ");
    int v[6];
    // The 13 skips the text "clock set to ". All six numbers must be read before any is used, so a
    // line cut short is passed over.
    if (at == std::string::npos || std::sscanf(line.c_str() + at + 13, "%d-%d-%d %d:%d:%d", &v[0], &v[1],
                                               &v[2], &v[3], &v[4], &v[5]) != 6) {
      continue;
    }
    date->DateSet(static_cast<uint16_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]));
    *time = CTime();
    time->hour = static_cast<uint8_t>(v[3]);
    time->minute = static_cast<uint8_t>(v[4]);
    time->second = static_cast<uint8_t>(v[5]);
    found = true;
  }
  return found;
}

TEST_F(SerialPtyTest, Model2860MemoryClockAndRoute) {
  const bool v22 = ProfileGet() == "2860-2.2";
  CRVXCommD2860 device;
  ASSERT_EQ(device.PortOpen(port, 4800), 1);
  ASSERT_EQ(device.DeviceConnect(), eConnectDone);
  EXPECT_EQ(device.kind, v22 ? eDeviceKind2860V22 : eDeviceKind2860V21);
  EXPECT_EQ(Memory2860Check(device, kCountRegular, Regular2860()), "");
  // Both stored areas are checked before the test writes a route of its own further down.
  EXPECT_EQ(Memory2860Check(device, kCountRoute, Route2860()), "");

  // The clock takes the computer's local time.
  ASSERT_EQ(device.ClockSet(), eClockSetDone);
  CDate today, set;
  CTime now, setTime;
  ASSERT_EQ(today.TodaySet(), 1);
  ASSERT_GE(now.NowSet(), 1);
  // The logged time carries no zone, so the zone is cleared here to make the two times comparable.
  now.zone = 0;
  ASSERT_TRUE(LoggedClock(&set, &setTime));
  // The dates take part, so a run across midnight still passes: 23:59:59 and 00:00:00 of the next
  // day are 1 second apart. Up to 2 seconds are allowed in either direction.
  int64_t apart = DateTimeSecondsBetween(set, setTime, today, now);
  EXPECT_LE(apart < 0 ? -apart : apart, 2);

  // A route with Polish names reads back equal.
  ASSERT_TRUE(device.RouteWriteBegin());
  ASSERT_EQ(device.RouteNameWrite("Trasa \xBF\xF3\xB3ta numer 2 dla hali"), eRouteNameDone);
  struct {
    uint16_t machine;
    const char* machineName;
    uint8_t point;
    uint16_t mask;
    const char* pointName;
  } const items[] = {
      {0,
       "Spr\xEA\xBF"
       "arka",
       0, 1 + 4 + 128, "\xA3o\xBFysko"},
      {0,
       "Spr\xEA\xBF"
       "arka",
       1, 64, "\x9C\x8C\x9F\x8F\xBF\xAF"},
      {1, "\xB9\xA5\xE6\xC6\xEA\xCA\xF3\xD3\xB3\xA3\xF1\xD1", 0, 256, "\xB9\xA5\xE6\xC6"},
  };
  // Items go out by ascending machine and point index, the order in which they are read back. The
  // first has the mask 1 + 4 + 128 = 133.
  for (const auto& i : items) {
    CRVXDevice21::structRouteItem item;
    item.machineIndex = i.machine;
    item.pointIndex = i.point;
    item.mask = i.mask;
    item.machineName.TextSet(i.machineName);
    item.pointName.TextSet(i.pointName);
    ASSERT_EQ(device.RouteItemWrite(item), eRouteItemDone) << i.pointName;
  }
  // Three items, but two machines: the first two items share machine index 0.
  ASSERT_EQ(device.CountRead(kCountRoute), 2);
  // Runs on across the machines as the index into items: machine 0 takes 0 and 1, machine 1 takes
  // 2.
  size_t k = 0;
  for (uint16_t m = 0; m < 2; ++m) {
    CRVXDevice21::structMachine* machine = device.MachineRecordRead(m);
    ASSERT_NE(machine, nullptr);
    for (uint8_t p = 0; p < machine->pointCount; ++p, ++k) {
      // Only the point index is passed, so the machine must have been read just before; points
      // belong to that machine.
      CRVXDevice21::structPoint* point = device.PointRecordRead(p);
      ASSERT_NE(point, nullptr);
      ASSERT_LT(k, 3u);
      EXPECT_STREQ(machine->name.text, items[k].machineName);
      EXPECT_STREQ(point->name.text, items[k].pointName);
      EXPECT_EQ(point->routeMask, items[k].mask);
    }
  }
  // Catches points that are missing, which the loop alone would pass over without a failure.
  EXPECT_EQ(k, 3u);
  device.PortClose();
}

}  // namespace
