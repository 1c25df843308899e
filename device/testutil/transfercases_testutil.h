// What the transfer jobs should make of the collector memories in device/testdata (transfer724.txt,
// transfer724_30.txt, transfer2860.txt, transfer613.txt, balancing_*.txt), and the route databases
// they write: shared by the tests against the simulator in process and through a COM port.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/model613/commd613.h"
#include "device/testutil/transfer_testutil.h"
#include "domain/series/measseries.h"

namespace transfertest {

// --- Measurement reads ---

// The tree below a database root with a machine "Pumps" holding point "Pump" of signature pump-01,
// after the read of transfer724.txt into the root (device type d).
inline std::string Tree724(int32_t d) {
  const std::string m = "      m " + std::to_string(d);
  return "M Pumps\n  P Pump [pump-01]\n    T 1 2 *\n" + m + "/1 40 *\n" + m + "/1 40 *\n" + "    T 0 0 *\n" +
         m + "/1 40 *\n" + "P  [FAN-02] *\n" + "  T 8 6 *\n" + "    m " + std::to_string(d) + "/8 300 *\n" +
         "P  [BRG-03] *\n" + "  T 4 *\n" + "    m " + std::to_string(d) + "/9 28 *\n";
}
// The same for transfer724_30.txt.
inline std::string Tree724V30() {
  return "M Pumps\n  P Pump [pump-01]\n    T 1 1 *\n      m 5/1 40 *\n      m 5/1 40 *\n"
         "P  [FAN-02] *\n  T 8 0 *\n    m 5/8 300 *\n";
}
// The read of transfer2860.txt into the root of an empty database (device type d: 2 for version 2.2,
// whose acceleration filter is 4).
inline std::string Tree2860(int32_t d) {
  const std::string a = d == eDeviceKind2860V22 ? "4" : "0";
  const std::string m = "      m " + std::to_string(d);
  return "M Compressor *\n  P Bearing A *\n    T 0 " + a + " *\n" + m + "/0 17 *\n    T 1 0 *\n" + m +
         "/2 17 *\nM M004 *\n  P P005 *\n    T 1 1 *\n" + m + "/3 17 *\nM Route hall *\n  P R1 *\n    T 0 " +
         a + " *\n" + m + "/0 17 *\n";
}
// The read of transfer613.txt into the root of an empty database (device type d).
inline std::string Tree613(int32_t d) {
  const std::string m = "      m " + std::to_string(d);
  return "M M007 *\n  P P03 *\n    T 1 6 *\n" + m + "/65 30 *\n    T 5 *\n" + m +
         "/71 14 *\nM Press *\n  P In *\n" + "    T 6 0 *\n" + m +
         "/70 15 *\nM Route *\n  P R1 *\n    T 0 0 *\n    T 6 0 *\n" + m + "/70 15 *\n";
}

// --- Routes ---

// A route database for the model 2860: a group "Site" holding a group "Hall" with machine "Press"
// (point "In" with velocity filter 1 and temperature, point "Out" with acceleration filter 0 only) and
// a group "Yard" with a subgroup "Corner" with machine "Fan" (point "Fan DE" with speed); an empty
// group "Target".
class CRoute2860 {
 public:
  explicit CRoute2860(CRVXDbMea& db) {
    int32_t id = 0, site = 0, hall = 0, press = 0, in = 0, out = 0, yard = 0, corner = 0, fan = 0, de = 0,
            c = 0;
    LocationAdd(db, 1, "Site", eLevelGroup, &siteId, &site);
    LocationAdd(db, site, "Hall", eLevelGroup, &id, &hall);
    LocationAdd(db, hall, "Press", eLevelMachine, &id, &press);
    LocationAdd(db, press, "In", eLevelPoint, &id, &in);
    TypeAdd(db, in, kMeaTypeVelocity, 1, &id, &c);
    TypeAdd(db, in, kMeaTypeTemperature, 0, &id, &c);
    LocationAdd(db, press, "Out", eLevelPoint, &id, &out);
    TypeAdd(db, out, kMeaTypeAcceleration, 0, &id, &c);
    LocationAdd(db, site, "Yard", eLevelGroup, &id, &yard);
    LocationAdd(db, yard, "Corner", eLevelGroup, &id, &corner);
    LocationAdd(db, corner, "Fan", eLevelMachine, &id, &fan);
    LocationAdd(db, fan, "Fan DE", eLevelPoint, &id, &de);
    TypeAdd(db, de, kMeaTypeSpeed, 0, &id, &c);
    LocationAdd(db, 1, "Target", eLevelGroup, &targetId, &targetChain);
  }
  // The route of "Site" as the collector holds it ("machine number name / point number name mask"
  // lines), and as it reads back into "Target". A version 2.2 collector takes no acceleration of
  // filter 0: "Out" is not written.
  static std::string Area(bool v22) {
    return std::string("0 Press / 0 In 136\n") + (v22 ? "" : "0 Press / 1 Out 1\n") +
           "1 Fan / 0 Fan DE 256\n";
  }
  static std::string ReadBack(bool v22) {
    return std::string("M Press *\n  P In *\n    T 1 1 *\n    T 5 0 *\n") +
           (v22 ? "" : "  P Out *\n    T 0 0 *\n") + "M Fan *\n  P Fan DE *\n    T 6 0 *\n";
  }
  int32_t siteId = 0, targetId = 0, targetChain = 0;
};

// A route database for the model 613: group "Site" with machine "Press" (point "In": velocity 5 and a
// spectrum, point "Out": temperature, point "Spare" without types) and group "Yard" with machine "Fan"
// (point "DE": speed 30); an empty group "Target".
class CRoute613 {
 public:
  explicit CRoute613(CRVXDbMea& db) {
    int32_t id = 0, site = 0, press = 0, in = 0, out = 0, yard = 0, fan = 0, de = 0, c = 0;
    LocationAdd(db, 1, "Site", eLevelGroup, &siteId, &site);
    LocationAdd(db, site, "Press", eLevelMachine, &pressId, &press);
    LocationAdd(db, press, "In", eLevelPoint, &inId, &in);
    TypeAdd(db, in, kMeaTypeVelocity, 5, &velocityId, &c);
    TypeAdd(db, in, kMeaTypeFFT, 1, &id, &c);
    LocationAdd(db, press, "Out", eLevelPoint, &id, &out);
    TypeAdd(db, out, kMeaTypeTemperature, 0, &id, &c);
    LocationAdd(db, press, "Spare", eLevelPoint, &id, &c);
    LocationAdd(db, site, "Yard", eLevelGroup, &id, &yard);
    LocationAdd(db, yard, "Fan", eLevelMachine, &id, &fan);
    LocationAdd(db, fan, "DE", eLevelPoint, &id, &de);
    TypeAdd(db, de, kMeaTypeSpeed, 30, &id, &c);
    LocationAdd(db, 1, "Target", eLevelGroup, &targetId, &targetChain);
    inChain = in;
  }
  // The route read back into "Target".
  static const char* ReadBack() {
    return "M Press *\n  P In *\n    T 1 5 *\n    T 8 1 *\n  P Out *\n    T 5 *\nM Fan *\n  P DE *\n    T 6 "
           "30 *\n";
  }
  int32_t siteId = 0, pressId = 0, inId = 0, inChain = 0, velocityId = 0, targetId = 0, targetChain = 0;
};

// --- The balancing send ---

// A balancing measurement type with one measurement of a model 613 collector's record (614 bytes,
// 'D'), shown by the measurements pane; a velocity type beside it.
class CBalancingSource {
 public:
  // deviceType: the collector the measurement's record names.
  CBalancingSource(CDatabaseRig& rig, uint16_t deviceType) : series(&rig.root) {
    CRVXDbMea& db = *rig.db;
    int32_t id = 0, machine = 0, point = 0, chain = 0;
    LocationAdd(db, 1, "Rotor", eLevelMachine, &id, &machine);
    LocationAdd(db, machine, "Plane", eLevelPoint, &id, &point);
    TypeAdd(db, point, kMeaTypeBalancing, 0, &typeId, &chain);
    MeasurementStruct m;
    m.deviceType = eDeviceKind613V50;
    m.deviceKind = 'D';
    m.raw.BufferReset(kBalancingRecordSize, kBalancingRecordSize);
    for (int32_t i = 0; i < kBalancingRecordSize; ++i) m.raw.data[i] = static_cast<uint8_t>(i * 3 + 1);
    m.raw.data[0] = 'D';
    const int32_t meaId = MeasurementAdd(db, chain, m);
    TypeAdd(db, point, kMeaTypeVelocity, 0, &otherId, &chain);
    structRecordKey key;
    key.database = rig.index;
    key.kind = eDataPoint;
    key.recordId = typeId;
    EXPECT_GT(series.Load(&key), 0);
    rig.host.series = &series;
    if (deviceType != m.deviceType) {
      // The pane shows the measurement; its record then says another collector took it.
      EXPECT_GT(db.RecordReadFound(meaId, eSelectRecordId), 0);
      m.deviceType = deviceType;
      EXPECT_GT(db.MeasurementWrite(m), 0);
      EXPECT_GT(db.RecordUpdate(meaId), 0);
    }
    // What the collector gets: the record with bytes 2-3 cleared and byte 11 set.
    sent.assign(m.raw.data, m.raw.data + m.raw.used);
    sent[2] = sent[3] = 0;
    sent[11] = 1;
  }

  CMeasurements series;
  int32_t typeId = 0, otherId = 0;
  std::vector<uint8_t> sent;
};

// The regular memory after the balancing send in each situation: "number name / number name
// records" lines; the first record of the first point is the one sent.
inline const char* BalancingAfter(const std::string& fixture) {
  if (fixture == "balancing_empty.txt") return "1 M001 / 1 P01 1\n";
  if (fixture == "balancing_first.txt") return "1 A / 1 B 2\n";
  return "1 M001 / 1 P01 1\n1 M001 / 1 B 1\n";
}

}  // namespace transfertest
