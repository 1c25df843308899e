// Protocol 2 (model 2860) against the collector simulator on an in-process line: both profiles read both
// memories whole, take the clock and a route that reads back equal, names with every Polish letter make
// the round trip through the device codes, and every command fails as it should on the collector's
// faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/link/replyguard_testutil.h"
#include "device/link/simport_testutil.h"
#include "device/model2860/commd2860.h"
#include "device/testutil/collectormemory_testutil.h"
#include "tools/collector-sim/sim_fixture.h"

namespace {

// EXPECT_TRUE stands here because gtest's fatal assertions need a function that returns void. When
// the file can't be read the failure is recorded and the calling test goes on with whatever text
// was loaded.
std::string Fixture() {
  std::string text;
  EXPECT_TRUE(SimFileRead(std::string(KD_DEVICE_TESTDATA) + "/memory2860.txt", &text));
  return text;
}

// Every Polish letter in code page 1250: ąĄćĆęĘóÓłŁńŃśŚźŹżŻ.
const char kLetters[] = "\xB9\xA5\xE6\xC6\xEA\xCA\xF3\xD3\xB3\xA3\xF1\xD1\x9C\x8C\x9F\x8F\xBF\xAF";

class Sim21Test : public ::testing::Test {
 protected:
  // A fatal failure in here ends only this helper, not the test that called it: the test body runs
  // on after a failed connect.
  void Start(const char* profile, const std::vector<std::string>& faults = {}) {
    ASSERT_TRUE(link.Connect(profile, Fixture(), faults));
  }
  // A route item of the given names and mask.
  static CRVXDevice21::structRouteItem Item(uint16_t machine, const char* machineName, uint8_t point,
                                            uint16_t mask, const char* pointName) {
    CRVXDevice21::structRouteItem item;
    item.machineIndex = machine;
    item.pointIndex = point;
    item.mask = mask;
    item.machineName.TextSet(machineName);
    item.pointName.TextSet(pointName);
    return item;
  }

  // link has to stay the first member: sim and device are references into it and are bound in
  // declaration order.
  TSimConnection<TReplyGuard<CRVXCommD2860>> link;
  CSimInProcess& sim = link.sim;
  TReplyGuard<CRVXCommD2860>& device = link.device;
};

TEST_F(Sim21Test, BothProfilesReadBothMemoriesWhole) {
  for (const char* profile : {"2860-2.1", "2860-2.2"}) {
    TSimConnection<TReplyGuard<CRVXCommD2860>> each;
    ASSERT_TRUE(each.Connect(profile, Fixture()));
    TReplyGuard<CRVXCommD2860>& device = each.device;
    const bool v22 = std::string(profile) == "2860-2.2";
    EXPECT_EQ(device.kind, v22 ? eDeviceKind2860V22 : eDeviceKind2860V21);
    EXPECT_EQ(device.MeasurementDeviceKind(), device.kind);
    EXPECT_EQ(Memory2860Check(device, kCountRegular, Regular2860()), "") << profile;
    EXPECT_EQ(Memory2860Check(device, kCountRoute, Route2860()), "") << profile;
    // Bit 1 is acceleration with the filter the version gives it.
    int32_t param = -1;
    // param starts at -1, which is neither expected value (0 on 2.1, 4 on 2.2), so a call that
    // leaves it alone fails the check.
    EXPECT_EQ(device.MaskBitKind(1, &param), kMeaTypeAcceleration);
    EXPECT_EQ(param, v22 ? 4 : 0);
  }
}

TEST_F(Sim21Test, ClockTakesTheLocalTime) {
  Start("2860-2.2");
  ASSERT_EQ(device.ClockSet(), eClockSetDone);
  CSimMemory2860 m = sim.Device().Memory2860Get();
  ASSERT_TRUE(m.clockSet);
  CDate date;
  date.DateSet(static_cast<uint16_t>(m.clock[0]), static_cast<uint8_t>(m.clock[1]),
               static_cast<uint8_t>(m.clock[2]));
  CTime time;
  time.hour = static_cast<uint8_t>(m.clock[3]);
  time.minute = static_cast<uint8_t>(m.clock[4]);
  time.second = static_cast<uint8_t>(m.clock[5]);
  CDate today;
  CTime now;
  ASSERT_EQ(today.TodaySet(), 1);
  ASSERT_GE(now.NowSet(), 1);
  // The clock value sent to the collector has no time zone in it (ClockPack packs date and time
  // fields only), so the host's zone is dropped too and plain local fields are compared.
  now.zone = 0;
  // The host clock is read again after the collector was set, so a difference of up to 2 seconds
  // is accepted. The dates go in with the times: 23:59:59 and 00:00:00 of the next day are 1
  // second apart.
  EXPECT_LE(std::llabs(DateTimeSecondsBetween(date, time, today, now)), 2);
}

TEST_F(Sim21Test, RouteWrittenReadsBackEqual) {
  for (const char* profile : {"2860-2.1", "2860-2.2"}) {
    TSimConnection<TReplyGuard<CRVXCommD2860>> each;
    ASSERT_TRUE(each.Connect(profile, Fixture()));
    TReplyGuard<CRVXCommD2860>& device = each.device;
    ASSERT_TRUE(device.RouteWriteBegin());
    ASSERT_EQ(device.RouteNameWrite("Route of twenty ch.X"), eRouteNameDone);
    // Four items make two machines of two points, as each item repeats its machine's index and
    // name. The literals are split after \xBF because a hex escape takes in every hex digit that
    // follows, and the a of arka is one. The last two point names share the 18 letters as 10 and
    // 8, since a point name is cut at 10 characters.
    const CRVXDevice21::structRouteItem items[] = {
        Item(0,
             "Spr\xEA\xBF"
             "arka g\xB3\xF3wna",
             0, 1 + 128, "\xA3o\xBFysko"),
        Item(0,
             "Spr\xEA\xBF"
             "arka g\xB3\xF3wna",
             1, 8, "P2"),
        Item(1, kLetters, 0, 256, "\xB9\xA5\xE6\xC6\xEA\xCA\xF3\xD3\xB3\xA3"),
        Item(1, kLetters, 1, 64, "\xF1\xD1\x9C\x8C\x9F\x8F\xBF\xAF"),
    };
    for (const CRVXDevice21::structRouteItem& item : items)
      ASSERT_EQ(device.RouteItemWrite(item), eRouteItemDone);
    CSimMemory2860 m = each.sim.Device().Memory2860Get();
    EXPECT_EQ(m.routeName[0], "Route of twenty ");
    EXPECT_EQ(m.routeName[1], "ch.X");
    // The collector holds the device's codes 1..18 for the letters.
    std::string codes;
    // kLetters follows the order of the device codes, lower case before upper case, so its
    // conversion is the bytes 1, 2, ... 18.
    for (int i = 1; i <= 18; ++i) codes.push_back(static_cast<char>(i));
    ASSERT_EQ(m.areas[1].machines.size(), 2u);
    EXPECT_EQ(m.areas[1].machines[1].name, codes);
    // Read back: the same machines, points, names and route masks.
    ASSERT_EQ(device.CountRead(kCountRoute), 2);
    size_t k = 0;
    for (uint16_t mi = 0; mi < 2; ++mi) {
      // rm points at the device's held machine record. Reading points fills only the held point
      // record, so rm stays good through the inner loop.
      CRVXDevice21::structMachine* rm = device.MachineRecordRead(mi);
      ASSERT_NE(rm, nullptr);
      EXPECT_EQ(rm->number, mi);
      ASSERT_EQ(rm->pointCount, 2);
      // k counts on across both loops, so point pi of machine mi is compared with items[2 * mi +
      // pi]: machine 1, point 0 is items[2].
      for (uint8_t pi = 0; pi < 2; ++pi, ++k) {
        CRVXDevice21::structPoint* rp = device.PointRecordRead(pi);
        ASSERT_NE(rp, nullptr);
        EXPECT_STREQ(rm->name.text, items[k].machineName.text) << profile << " " << k;
        EXPECT_STREQ(rp->name.text, items[k].pointName.text) << profile << " " << k;
        EXPECT_EQ(rp->routeMask, items[k].mask) << profile << " " << k;
        EXPECT_EQ(rp->measurementMask, 0);
      }
    }
    // The regular memory is untouched.
    EXPECT_EQ(Memory2860Check(device, kCountRegular, Regular2860()), "") << profile;
  }
}

TEST_F(Sim21Test, RouteNameWithABlankSecondHalfGoesInOneSlot) {
  Start("2860-2.1");
  ASSERT_TRUE(device.RouteWriteBegin());
  // The first 16 characters fill slot 0, and the 4 blanks behind them are tested before slot 1 is
  // tried. Given to NameWrite they would come back as eNameWriteBlank, and the whole name would be
  // reported as eRouteNameSecond.
  EXPECT_EQ(device.RouteNameWrite("Route of sixteen    "), eRouteNameDone);
  CSimMemory2860 m = sim.Device().Memory2860Get();
  EXPECT_EQ(m.routeName[0], "Route of sixteen");
  EXPECT_EQ(m.routeName[1], "");
}

TEST_F(Sim21Test, IdentityText) {
  Start("2860-2.1");
  CStr text(64);
  EXPECT_EQ(device.IdentityTextRead(text), 1);
  EXPECT_STREQ(text.text, "2860 V2.1");
}

struct structFaultCase {
  const char* name;
  // Each entry names a command by its bytes in hex, with @n for its n-th use in the run, and after
  // the colon what goes wrong.
  std::vector<std::string> faults;
  const char* failing;  // the command that fails, "" none
};

class Fault21Test : public Sim21Test, public ::testing::WithParamInterface<structFaultCase> {};

// Runs every command once; the one named fails, the others succeed.
TEST_P(Fault21Test, OnlyTheFaultyCommandFails) {
  // The order of the calls is part of the cases. 0x19 goes out first for the clock, second for the
  // begin and third for the name; A1 08 goes out first for the year base and second inside the
  // clock. A call added or moved shifts the @n of the fault entries.
  const structFaultCase& c = GetParam();
  Start("2860-2.2", c.faults);
  const std::string failing = c.failing;
  auto expect = [&](const char* command, bool done) { EXPECT_EQ(done, failing != command) << command; };
  CStr text(64);
  expect("identity", device.IdentityTextRead(text) == 1);
  expect("count", device.CountRead(kCountRegular) == 2);
  expect("machine", device.MachineRecordRead(0) != nullptr);
  expect("point", device.PointRecordRead(0) != nullptr);
  // The data belongs to the point read just before, and is expected even in the cases that cut or
  // lose that record's reply. A null data pointer is allowed when only the length is wanted.
  expect("data", device.PointDataRead(0, nullptr) == 17);
  uint16_t base = 0;
  expect("year base", device.ClockYearBaseRead(&base) == eYearBaseDone);
  expect("clock", device.ClockSet() == eClockSetDone);
  expect("begin", device.RouteWriteBegin());
  expect("name", device.RouteNameWrite("R") == eRouteNameDone);
  expect("item", device.RouteItemWrite(Item(0, "M", 0, 1, "P")) == eRouteItemDone);
}

// The cut lengths fall where a check has to catch them: a count needs 3 bytes and gets 2, a
// machine name starts at byte 5 of a reply cut to 8, a point name at byte 7 of one cut to 9, and
// an identity cut to 4 has lost its 0 byte. A data reply of its status alone gives length 0, not
// the 17 expected.
INSTANTIATE_TEST_SUITE_P(Faults, Fault21Test,
                         ::testing::Values(structFaultCase{"None", {}, ""},
                                           structFaultCase{"IdentityWithoutNul", {"A60A:len=4"}, "identity"},
                                           structFaultCase{"CountStatus", {"13:status=1"}, "count"},
                                           structFaultCase{"CountShort", {"13:len=2"}, "count"},
                                           // A reply cut inside the name: the name's length runs past it.
                                           structFaultCase{"MachineNamePastReply", {"14:len=8"}, "machine"},
                                           structFaultCase{"MachineChecksum", {"14:badsum"}, "machine"},
                                           structFaultCase{"PointNamePastReply", {"23:len=9"}, "point"},
                                           structFaultCase{"PointLost", {"23:lost"}, "point"},
                                           structFaultCase{"DataStatus", {"31:status=5"}, "data"},
                                           structFaultCase{"DataStatusOnly", {"31:len=1"}, "data"},
                                           structFaultCase{
                                               "YearBaseStatus", {"A108@1:status=1"}, "year base"},
                                           structFaultCase{"ClockYearBase", {"A108@2:noreply"}, "clock"},
                                           structFaultCase{"ClockRefused", {"95:status=2"}, "clock"},
                                           structFaultCase{"ClockAcknowledge", {"19@1:status=1"}, "clock"},
                                           structFaultCase{"BeginRefused", {"0701:status=1"}, "begin"},
                                           // The begin does not look at the answer to its acknowledge.
                                           structFaultCase{"BeginAcknowledge", {"19@2:status=1"}, ""},
                                           structFaultCase{"NameAcknowledge", {"19@3:status=1"}, "name"},
                                           structFaultCase{"NameRefused", {"4C:status=1"}, "name"},
                                           structFaultCase{"ItemMachine", {"1E:status=1"}, "item"},
                                           structFaultCase{"ItemPoint", {"2A:noreply"}, "item"},
                                           structFaultCase{"ItemEnd", {"4B:status=1"}, "item"}),
                         [](const ::testing::TestParamInfo<structFaultCase>& i) { return i.param.name; });

}  // namespace
