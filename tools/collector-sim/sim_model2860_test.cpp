// The simulated model 2860: its memory fixture and dump, the record, data and count commands, the
// clock, the route write that builds the route memory, the refusals and the fault rules on them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/collector-sim/sim_inprocess_testutil.h"
#include "tools/collector-sim/sim_memory2860.h"

namespace {

// ł and ż in UTF-8.
const char g_Memory[] =
    "year-base 1996\n"
    "area regular\n"
    "machine 4 \"\xC5\x81o\xC5\xBCysko\"\n"
    "  point 1 \"P01\" route=5\n"
    "    data 1 stamp=2008-01-10T00:00:00 size=17\n"
    "    data 4 body=AABB\n"
    "    bytes 128 01 02 03 04\n"
    "    + 05 06\n"
    "  point 2 \"\" mask=64\n"
    "machine 5 \"\"\n"
    "area route\n"
    "machine 0 \"Route\"\n"
    "  point 0 \"R\" route=256\n";

// Looks at the parsed structures directly, without a device in between. Point 1 gets two generated
// records ('data') and one spelled out ('bytes' with '+'), each under a mask bit that has to land
// at its own index.
TEST(SimMemory2860, FixtureFillsAreasPointsAndData) {
  CSimMemory2860 m;
  std::string error;
  ASSERT_EQ(m.FixtureParse(g_Memory, &error), CSimMemory2860::eParseDone) << error;
  ASSERT_EQ(m.areas[0].machines.size(), 2u);
  const CSimMemory2860::structMachine& machine = m.areas[0].machines[0];
  EXPECT_EQ(machine.number, 4);
  // Ł and ż in the device's codes 10 and 17.
  EXPECT_EQ(machine.name, std::string("\x0Ao\x11ysko"));
  ASSERT_EQ(machine.points.size(), 2u);
  const CSimMemory2860::structPoint& p = machine.points[0];
  EXPECT_EQ(p.routeMask, 5);
  // The mask follows the data held: bits 1, 4 and 128 (indices 0, 2 and 8).
  EXPECT_EQ(p.MeasurementMask(), 1 + 4 + 128);
  // 10 January 2008 00:00:00: stamp 00 00 28 4C.
  ASSERT_EQ(p.data[0].size(), 17u);
  // 2008 is 12 years after 1996 (0x0C), month 1 shifted by 6 is 0x40 and day 10 shifted by 10 is
  // 0x2800, which add up to 0x284C. Midnight leaves the upper bits zero.
  EXPECT_EQ(TBytes(p.data[0].begin(), p.data[0].begin() + 4), (TBytes{0x00, 0x00, 0x28, 0x4C}));
  // The size of 17 includes the four stamp bytes, and the default fill gives a byte its position
  // in the whole record.
  EXPECT_EQ(p.data[0][16], 16);
  ASSERT_EQ(p.data[2].size(), 6u);
  // The body starts right after the stamp, and without a size the record ends with it: 4 + 2
  // bytes.
  EXPECT_EQ(p.data[2][4], 0xAA);
  // A 'bytes' record is stored exactly as written, so its first four bytes are the given ones and
  // no stamp is generated. Bit 128 goes to index 8, not 7.
  EXPECT_EQ(p.data[8], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // A declared mask stands as given, without data.
  EXPECT_EQ(machine.points[1].MeasurementMask(), 64);
  // The value needs the ninth bit, so this also shows that a route mask is not cut to one byte.
  EXPECT_EQ(m.areas[1].machines[0].points[0].routeMask, 256);
  EXPECT_EQ(m.yearBase, 1996);
}

// Adds a clock and a route name to the shared fixture, which has neither, so that the round trip
// covers them too.
TEST(SimMemory2860, DumpReadsBackToTheSameMemory) {
  CSimMemory2860 m;
  std::string error;
  ASSERT_EQ(
      m.FixtureParse(std::string(g_Memory) + "clock 2024-03-15T10:20:30\nroute-name \"First\" \"Second\"\n",
                     &error),
      CSimMemory2860::eParseDone)
      << error;
  CSimMemory2860 again;
  std::string dump = m.FixtureFormat();
  ASSERT_EQ(again.FixtureParse(dump, &error), CSimMemory2860::eParseDone) << error << "\n" << dump;
  // The second dump must equal the first; the checks after it look at the parsed values
  // themselves, as a value missing from both dumps would go unnoticed here.
  EXPECT_EQ(again.FixtureFormat(), dump);
  EXPECT_TRUE(again.clockSet);
  EXPECT_EQ(again.clock[5], 30);
  EXPECT_EQ(again.routeName[1], "Second");
  EXPECT_EQ(again.areas[0].machines[0].points[0].data[8], m.areas[0].machines[0].points[0].data[8]);
  // The dump writes names with readable letters, not with the device codes held in memory.
  EXPECT_NE(dump.find("machine 4 \"\xC5\x81o\xC5\xBCysko\""), std::string::npos) << dump;
}

TEST(SimMemory2860, EveryPolishLetterHasItsCode) {
  // ąĄćĆęĘóÓłŁńŃśŚźŹżŻ take the codes 1..18 in this order.
  const std::string letters =
      "\xC4\x85\xC4\x84\xC4\x87\xC4\x86\xC4\x99\xC4\x98\xC3\xB3\xC3\x93\xC5\x82\xC5\x81\xC5\x84\xC5\x83\xC5"
      "\x9B"
      "\xC5\x9A\xC5\xBA\xC5\xB9\xC5\xBC\xC5\xBB";
  std::string bytes, error;
  ASSERT_TRUE(SimNameFromText(letters, &bytes, &error, eCharset2860)) << error;
  ASSERT_EQ(bytes.size(), 18u);
  // The position in the list gives the code: the first letter becomes 1 and the eighteenth 18.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(bytes[i], i + 1) << i;
  EXPECT_EQ(SimNameToText(bytes, eCharset2860), letters);
  // Characters of the other character set are plain bytes here.
  EXPECT_EQ(SimNameToText("\x8D", eCharset2860), "\\x8D");
  // A letter for which this character set has no code is an error and is not replaced by another
  // character.
  EXPECT_FALSE(SimNameFromText("\xC3\xA9", &bytes, &error, eCharset2860));
}

// Messages are compared in full here, so a change of wording in the parser has to be made in this
// table too.
TEST(SimMemory2860, BadLinesAreReportedWithTheirNumber) {
  // Several rows sit next to a limit: 3 joins two mask bits, 512 is one bit past the last, size=2
  // cannot hold the stamp, and point 256 does not fit the one-byte number.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"point 1 \"P\"\n", "line 1: point before any machine"},
      {"machine 1 \"M\"\ndata 1\n", "line 2: data before any point"},
      {"machine 1 \"M\"\npoint 1 \"P\"\ndata 3\n", "line 3: data takes a mask bit 1, 2, 4, ..., 256"},
      {"machine 1 \"M\"\npoint 1 \"P\"\ndata 512\n", "line 3: data takes a mask bit 1, 2, 4, ..., 256"},
      {"machine 1 \"M\"\npoint 1 \"P\"\ndata 1 size=2\n", "line 3: size is below 4 + the body"},
      {"machine 1 \"M\"\npoint 1 \"P\"\ndata 1 size=256\n", "line 3: bad field size=256"},
      {"machine 1 \"M\"\npoint 1 \"P\"\nbytes 2\n", "line 3: empty data record"},
      {"machine 1 \"M\"\npoint 1 \"P\" route=x\n", "line 2: bad field route=x"},
      {"machine 1 \"M\"\npoint 256 \"P\"\n", "line 2: point takes a number and a name"},
      {"machine 1\n", "line 1: machine takes a number and a name"},
      {"area notepad\n", "line 1: area is regular (0) or route (1)"},
      {"clock 2024-13-01T00:00:00\n", "line 1: clock takes YYYY-MM-DDTHH:MM:SS"},
      {"route-name\n", "line 1: route-name takes one or two texts"},
      {"+ 01\n", "line 1: '+' without a data record before it"},
      {"record A\n", "line 1: unknown line record"},
  };
  for (const auto& c : cases) {
    CSimMemory2860 m;
    std::string error;
    EXPECT_EQ(m.FixtureParse(c.text, &error), CSimMemory2860::eParseLine) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(m.areas[0].machines.empty()) << c.text;
  }
}

// Helpers that speak the host's side of a write. The device refuses a write that does not follow
// 0x19, so Write sends that first. ItemWrite announces a machine and a point, which the device
// only keeps pending; 'K' is what puts them into the route memory.
class Sim2860 : public SimDevice {
 protected:
  // 0x19 and then the write.
  TBytes Write(const TBytes& command) {
    // A failed expectation here is recorded but does not stop the test, so the command is sent in
    // any case.
    EXPECT_EQ(host.Ask({0x19}), TBytes{0});
    return host.Ask(command);
  }
  // A route item as the program sends it: machine, point, 0x19, 'K'.
  void ItemWrite(uint16_t machine, const std::string& machineName, uint8_t point, uint16_t mask,
                 const std::string& pointName) {
    // The length byte counts device bytes, so the names passed in must already be in device codes,
    // one byte a letter.
    Ok(Cat({{0x1E}, U16High(machine), {static_cast<uint8_t>(machineName.size())}, Text(machineName)}));
    Ok(Cat({{'*', point}, U16High(mask), {static_cast<uint8_t>(pointName.size())}, Text(pointName)}));
    EXPECT_EQ(Write({'K'}), TBytes{0}) << Last().note;
  }
};

// The commands build on each other: 0x13 picks the area for 0x14, 0x14 the machine for '#', and
// '#' the point for '1'. The same 0x14 request therefore returns another machine once 0x13 has
// chosen the route area. Moving a line changes what later ones read.
TEST_F(Sim2860, CountsRecordsAndDataOfBothAreas) {
  Start("2860-2.2", g_Memory);
  EXPECT_EQ(host.Ask({0x13, 0}), Cat({{0}, U16High(2)}));
  // Machine 0: number, point count, name length, the name in device codes.
  EXPECT_EQ(host.Ask({0x14, 0, 0}), Cat({{0}, U16High(4), {2, 7}, Text("\x0Ao\x11ysko")}));
  // The two masks are the route mask 5 as declared and the measurement mask 133 = 1 + 4 + 128,
  // worked out from the data held.
  EXPECT_EQ(host.Ask({'#', 0}), Cat({{0, 1}, U16High(5), U16High(133), {3}, Text("P01")}));
  TBytes data = host.Ask({'1', 8});
  EXPECT_EQ(data, (TBytes{0, 1, 2, 3, 4, 5, 6}));
  // The status byte comes before the 17 bytes of the record.
  EXPECT_EQ(host.Ask({'1', 0}).size(), 18u);
  EXPECT_EQ(host.Ask({'#', 1}), Cat({{0, 2}, U16High(0), U16High(64), {0}}));
  // A mask bit without data is refused.
  EXPECT_EQ(host.Ask({'1', 6}), TBytes{1});
  // Machine 1 has neither points nor a name, so the reply ends after its two zero counts.
  EXPECT_EQ(host.Ask({0x14, 0, 1}), Cat({{0}, U16High(5), {0, 0}}));
  EXPECT_EQ(host.Ask({0x13, 1}), Cat({{0}, U16High(1)}));
  EXPECT_EQ(host.Ask({0x14, 0, 0}), Cat({{0}, U16High(0), {1, 5}, Text("Route")}));
  EXPECT_EQ(host.Ask({'#', 0}), Cat({{0, 0}, U16High(256), U16High(0), {1}, Text("R")}));
  EXPECT_EQ(host.Ask({0xA6, 0x0A}), Cat({{0, 22}, Text("2860 V2.2"), {0}}));
  EXPECT_EQ(host.Ask({0xA1, 0x08}), Cat({{0}, U16High(1996)}));
}

// Expects a refused command to be answered with the single status byte 1, while the reason appears
// only in the device's log note.
TEST_F(Sim2860, RefusalsHaveTheStatusOne) {
  Start("2860-2.1", g_Memory);
  // The rows run in order on one device. The first two depend on no machine or point having been
  // read yet, so rows that read one successfully must not be put before them.
  const struct {
    TBytes command;
    const char* note;
  } cases[] = {
      {{'#', 0}, "refused: no machine read before"},
      {{'1', 0}, "refused: no point read before"},
      {{0x13, 2}, "refused: count selector 2"},
      {{0x14, 0, 2}, "refused: no machine 2"},
      {{0x14, 0}, "refused: command of 2 bytes"},
      {{'K'}, "refused: write without 19 before it"},
      {{'L', 0, 1, 'A'}, "refused: write without 19 before it"},
      {Cat({{0x95}, {0, 0, 0, 0}}), "refused: write without 19 before it"},
      {{0x07, 0x01}, "refused: write without 19 before it"},
      {{'*', 0, 0, 1, 1, 'P'}, "refused: route point without its machine"},
      {{0x1E, 0, 0, 2, 'M'}, "refused: length byte 2 in 5 bytes"},
      {Cat({{0x1E}, U16High(0), {51}, TBytes(51, 'M')}), "refused: a text of 51 characters (1..50)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host.Ask(c.command), TBytes{1}) << SimHex(c.command);
    EXPECT_EQ(Last().note, c.note) << SimHex(c.command);
  }
  // After all the refusals the device still answers normally, with the status and a two-byte
  // count.
  EXPECT_EQ(host.Ask({0x13, 0}).size(), 3u);
  Ok({0x14, 0, 0});
  // A machine has now been read, so this refusal is about the point: machine 0 has only the
  // indices 0 and 1.
  EXPECT_EQ(host.Ask({'#', 2}), TBytes{1});
  Ok({'#', 0});
  // Indices run from 0 to 15, so 16 is the first one out of range.
  EXPECT_EQ(host.Ask({'1', 16}), TBytes{1});
  EXPECT_EQ(Last().note, "refused: no data at index 16");
  // The block pair and the other generations' commands get nothing.
  EXPECT_TRUE(host.Raw({0x13, 0}, ePairBlock).empty());
  TBytes reply;
  // A command this model does not know brings no status 1; the host sees that no reply length
  // arrives, which it must tell apart from a refusal.
  EXPECT_EQ(host.Exchange({'U', 0}, &reply), CTestHost::eNoLength);
  EXPECT_EQ(host.Exchange({0xA6, 0x07}, &reply), CTestHost::eNoLength);
}

TEST_F(Sim2860, ClockFromTheYearBase) {
  Start("2860-2.2", "year-base 2000\n");
  // 15 March 2024 10:20:30 from the year base 2000.
  EXPECT_EQ(Write({0x95, 0x79, 0x45, 0x3C, 0xD8}), TBytes{0});
  // The stamp 0x793C's layout aside, the whole value 0x79453CD8 unpacks to year 24, month 3, day
  // 15, hour 10, minute 20 and second 30. Year 24 counts from the fixture's base 2000; with a base
  // of 1996 it would mean 2020.
  EXPECT_EQ(Last().note, "clock set to 2024-03-15 10:20:30");
  CSimMemory2860 m = sim.Device().Memory2860Get();
  ASSERT_TRUE(m.clockSet);
  EXPECT_EQ(m.clock[0], 2024);
  EXPECT_EQ(m.clock[2], 15);
  EXPECT_NE(sim.Device().MemoryDump().find("clock 2024-03-15T10:20:30"), std::string::npos);
  // Month 0 is no date.
  EXPECT_EQ(Write({0x95, 0x79, 0x45, 0x3C, 0x18}), TBytes{1});
  // Only the last byte differs, 18 in place of D8, which clears the month bits and keeps year 24.
  EXPECT_EQ(Last().note, "refused: clock 2024-00-15 10:20:30 out of range");
  // The command needs four stamp bytes, so two are refused before there is a date to judge.
  EXPECT_EQ(Write({0x95, 0, 0}), TBytes{1});
}

// Walks through a complete route write: clear with 07 01, two route name parts, then the items one
// by one. It then reads the result back through the same commands that serve the regular area.
TEST_F(Sim2860, RouteWriteBuildsTheRouteMemoryThatReadsBack) {
  Start("2860-2.1", g_Memory);
  EXPECT_EQ(Write({0x07, 0x01}), TBytes{0});
  EXPECT_TRUE(sim.Device().Memory2860Get().areas[1].machines.empty());
  EXPECT_EQ(Write(Cat({{'L', 0, 16}, Text("Route name of 16")})), TBytes{0});
  EXPECT_EQ(Write(Cat({{'L', 1, 4}, Text("more")})), TBytes{0});
  ItemWrite(0, "Pompa \x11", 0, 1 + 128, "P\x0A");
  // Naming machine 0 again adds a second point to it and does not create another machine.
  ItemWrite(0, "Pompa \x11", 1, 8, "P2");
  ItemWrite(1, "Fan", 0, 256, "F");
  // A point index that leaves a gap is refused and adds no machine.
  Ok(Cat({{0x1E}, U16High(2), {1}, Text("X")}));
  Ok(Cat({{'*', 1}, U16High(1), {1}, Text("Y")}));
  // The machine and the point were both accepted when announced; the gap is only noticed when 'K'
  // tries to store them.
  EXPECT_EQ(Write({'K'}), TBytes{1});
  EXPECT_EQ(Last().note, "refused: point index 1 with 0 present");

  CSimMemory2860 m = sim.Device().Memory2860Get();
  EXPECT_EQ(m.routeName[0], "Route name of 16");
  EXPECT_EQ(m.routeName[1], "more");
  // Machine 2 would have been the next in order, but its refused point keeps it out, so two
  // remain.
  ASSERT_EQ(m.areas[1].machines.size(), 2u);
  // The regular memory is left alone.
  EXPECT_EQ(m.areas[0].machines.size(), 2u);
  EXPECT_EQ(host.Ask({0x13, 1}), Cat({{0}, U16High(2)}));
  EXPECT_EQ(host.Ask({0x14, 0, 0}), Cat({{0}, U16High(0), {2, 7}, Text("Pompa \x11")}));
  // A route item brings a route mask (1 + 128 = 129) but no data, so the measurement mask reads 0.
  EXPECT_EQ(host.Ask({'#', 0}), Cat({{0, 0}, U16High(129), U16High(0), {2}, Text("P\x0A")}));
  EXPECT_EQ(host.Ask({'#', 1}), Cat({{0, 1}, U16High(8), U16High(0), {2}, Text("P2")}));
  EXPECT_EQ(host.Ask({0x14, 0, 1}), Cat({{0}, U16High(1), {1, 3}, Text("Fan")}));
  EXPECT_NE(sim.Device().MemoryDump().find("machine 0 \"Pompa \xC5\xBC\""), std::string::npos);
  // A new route write starts from an empty route memory.
  EXPECT_EQ(Write({0x07, 0x01}), TBytes{0});
  EXPECT_EQ(host.Ask({0x13, 1}), Cat({{0}, U16High(0)}));
  // 07 01 clears the route name along with the machines.
  EXPECT_TRUE(sim.Device().Memory2860Get().routeName[0].empty());
}

// The faults of a line that dies in the middle of a route write: garbage in place of a reply (the
// command itself carried out) and a cut line, after which nothing is answered or carried out.
TEST_F(Sim2860, RouteWriteUnderGarbageAndACutLine) {
  Start("2860-2.1", g_Memory);
  // The number after @ picks the occurrence: garbage answers the second '*' (2A), and the line is
  // cut at the third 0x1E. An extra item ahead of these points would shift both.
  Fault("2A@2:garbage=5A00FF");
  Fault("1E@3:hold");
  EXPECT_EQ(Write({0x07, 0x01}), TBytes{0});
  ItemWrite(0, "M", 0, 1, "A");
  Ok(Cat({{0x1E}, U16High(0), {1}, Text("M")}));
  TBytes reply;
  EXPECT_NE(host.Exchange(Cat({{'*', 1}, U16High(4), {1}, Text("B")}), &reply), CTestHost::eOk);
  // One regular byte goes out before the garbage, so the host has begun to receive a reply when it
  // breaks.
  EXPECT_EQ(SimHex(Last().sent), "8B 5A 00 FF");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // 'K' succeeds because the point behind the garbled reply was taken over all the same.
  EXPECT_EQ(Write({'K'}), TBytes{0});
  EXPECT_EQ(host.Exchange(Cat({{0x1E}, U16High(1), {1}, Text("N")}), &reply), CTestHost::eNoLength);
  EXPECT_TRUE(sim.Device().Holding());
  // The cut command still got as far as a missing length; from then on not even the
  // acknowledgement comes.
  EXPECT_EQ(host.Exchange({0x19}, &reply), CTestHost::eNoAck);
  CSimMemory2860 m = sim.Device().Memory2860Get();
  // Machine "N" fell to the cut line and is absent, while both points of "M" are stored.
  ASSERT_EQ(m.areas[1].machines.size(), 1u);
  EXPECT_EQ(m.areas[1].machines[0].points.size(), 2u);
}

TEST_F(Sim2860, FaultRulesHitTheCommands) {
  // A rule with @1 applies to the first such command only, so the second 0x13 below gets its
  // normal reply. The rules without a number hit the one 0x14 and the one '#' (23) sent here.
  Start("2860-2.2", g_Memory);
  Fault("13@1:status=3");
  Fault("14:len=4");
  Fault("23:badsum");
  EXPECT_EQ(host.Ask({0x13, 0})[0], 3);
  EXPECT_EQ(host.Ask({0x13, 0}).size(), 3u);
  // The full reply would have 12 bytes: status, number, two counts and seven name bytes.
  EXPECT_EQ(host.Ask({0x14, 0, 0}).size(), 4u);
  TBytes reply;
  EXPECT_EQ(host.Exchange({'#', 0}, &reply), CTestHost::eChecksum);
}

}  // namespace
