/*
 * Drives the simulated collector as a host would, over an in-process link, and checks the reply
 * bytes, the exchange records and the state left in the device. A test sets profile, fixture,
 * options and fault rules first, then starts the session, because occurrence counts and the
 * exchange list begin afresh with it while memory and line rate carry over. Commands build on a
 * context kept in the device: 'U' selects the area, 'V' the machine, 'W' the point, 'X' the
 * record, and '[' sets the place for a write, so the order of calls inside a test matters.
 * CommandLayerWithoutTheLine alone goes round the link and calls RequestHandle directly.
 */
#include "tools/collector-sim/sim_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tools/collector-sim/sim_inprocess_testutil.h"

namespace {

// ----------------------------------------------------------------------------------------------------
// Profiles

TEST_F(SimDevice, VersionReplyOfEveryProfile) {
  struct structCase {
    const char* profile;
    const char* reply;
  };
  // The first reply byte is the number of text bytes that follow, the rest is ASCII: 03 33 2E 30
  // is "3.0". "short" and "comma" give odd but well-framed texts, "5." and "5,0".
  const structCase cases[] = {
      {"724-3.0", "03 33 2E 30"},  {"724-4.1", "03 34 2E 31"},     {"724-4.3", "03 34 2E 33"},
      {"2860-2.1", "03 32 2E 31"}, {"2860-2.2", "03 32 2E 32"},    {"613", "03 35 2E 30"},
      {"kr480", "03 35 2E 31"},    {"unknown-4.2", "03 34 2E 32"}, {"unknown-6.0", "03 36 2E 30"},
      {"short", "02 35 2E"},       {"comma", "03 35 2C 30"},
  };
  for (const structCase& c : cases) {
    // The profile is changed between sessions: each pass stops the device before the next one
    // selects its profile.
    ASSERT_EQ(sim.Device().ProfileSet(c.profile), CSimDevice::eDone);
    sim.Start();
    EXPECT_EQ(SimHex(host.Ask({'p'})), c.reply) << c.profile;
    sim.Stop();
  }
  EXPECT_EQ(sim.Device().ProfileSet("613-5.0x"), CSimDevice::eUnknownProfile);
}

TEST_F(SimDevice, FullVersionFrameOnTheWire) {
  Start();
  // After the acknowledge 8B comes the length byte, which is the payload size minus one (03 for
  // four bytes), then the payload and a checksum. The checksum is the XOR of the payload bytes and
  // C5, without the length: 03^35^2E^30 = 28, and 28^C5 = ED.
  EXPECT_EQ(SimHex(host.Raw({'p'}, ePairHandshake)), "8B 03 03 35 2E 30 ED");
  EXPECT_EQ(SimHex(host.Raw({'S', 0x07}, ePairBlock)), "8B 02 00 64 00 A1");
}

TEST_F(SimDevice, SilentProfileSendsNothing) {
  Start("silent");
  TBytes reply;
  // No acknowledge at all, which the host tells apart from eNoLength, an acknowledge with no reply
  // behind it.
  EXPECT_EQ(host.Exchange({'p'}, &reply), CTestHost::eNoAck);
  EXPECT_TRUE(host.Raw({'p'}, ePairBlock).empty());
}

TEST_F(SimDevice, IdentityNumberAndValue) {
  struct structCase {
    const char* profile;
    int32_t identity, value;
  };
  // Identity and value vary independently: "613-99" changes what 'S' 07 returns, "613-4256" what
  // 'S' 08 returns.
  const structCase cases[] = {
      {"613", 100, 4257},       {"613-99", 99, 4257},    {"613-999", 999, 4257},
      {"613-1000", 1000, 4257}, {"613-4256", 100, 4256}, {"kr480", 210, 4300},
  };
  for (const structCase& c : cases) {
    ASSERT_EQ(sim.Device().ProfileSet(c.profile), CSimDevice::eDone);
    sim.Start();
    // Status 0, then the number with its low byte first, so 100 travels as 64 00.
    EXPECT_EQ(host.Ask({'S', 0x07}), Cat({{0}, U16(c.identity)})) << c.profile;
    EXPECT_EQ(host.Ask({'S', 0x08}, ePairBlock), Cat({{0}, U16(c.value)})) << c.profile;
    sim.Stop();
  }
  structSimOptions o = Quick();
  o.identity = 4257;
  // Zero is a real override, since -1 is what stands for "use the profile's value". A test for
  // non-zero in the device would bring back 4257 here.
  o.identityValue = 0;
  Start("613", "", o);
  EXPECT_EQ(host.Ask({'S', 0x07}), Cat({{0}, U16(4257)}));
  EXPECT_EQ(host.Ask({'S', 0x08}), Cat({{0}, U16(0)}));
}

TEST_F(SimDevice, IdentityTextsOfTheOlderProtocols) {
  Start("724-4.1");
  EXPECT_EQ(host.Ask({0xA6, 0x07}), Cat({{0}, U16(410), Text("724 V4.1"), {0}}));
  // Protocol 5 commands mean nothing to it.
  TBytes reply;
  // The packet itself is sound, so the device acknowledges it and then stays silent.
  EXPECT_EQ(host.Exchange({'S', 0x07}, &reply), CTestHost::eNoLength);
  sim.Stop();
  Start("2860-2.2");
  // One byte stands between the status and the text here, where the 724 reply above has a two-byte
  // number.
  EXPECT_EQ(host.Ask({0xA6, 0x0A}), Cat({{0, 22}, Text("2860 V2.2"), {0}}));
}

// ----------------------------------------------------------------------------------------------------
// Framing

TEST_F(SimDevice, BothPairsCarryEveryByteValue) {
  Start("613", "machine 1 \"M\"\npoint 1 \"P\"\n");
  AccessOpen();
  // Flow-control, line-end, start, acknowledge and 0xFF bytes, in a record and (for some) in the checksum.
  TBytes record = {'A', 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x74, 0x8B, 0x11, 0x13, 0x00, 0xFF};
  for (int pair : {ePairHandshake, ePairBlock}) {
    // A rest of 0xFFFF means that no continuation follows. The record is complete with this
    // command, and 'X' below reports 0 bytes remaining.
    Ok(Cat({{'d'}, U16(0), U16(0xFFFF), record}), pair);
    EXPECT_EQ(Last().pair, pair);
    Ok({'U', 0}, pair);
    host.Ask({'V', 0, 0}, pair);
    host.Ask({'W', 0, 0}, pair);
    EXPECT_EQ(host.Ask({'X', 0, 0}, pair), Cat({{0}, U16(0), record})) << pair;
    EXPECT_EQ(Last().pair, pair);
    // Sets the record index back to 0 for the next write. 'd' inserts instead of replacing, so the
    // second pass leaves two equal records, which the count after the loop confirms.
    Ok({'[', 0x32, 0, 0}, pair);
  }
  EXPECT_EQ(sim.Device().MemoryGet().AreaGet(0)->machines[0].points[0].records.size(), 2u);
}

TEST_F(SimDevice, MaximumPayloadBothWays) {
  structSimOptions o = Quick();
  o.accessRequired = false;
  Start("613", "machine 1 \"M\"\npoint 1 \"P\"\n", o);
  // 256-byte command: 'd', index, rest and 251 record bytes.
  TBytes record(251);
  // Runs from FF down to 05, so nearly every byte value crosses the line in one packet.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0xFF - i);
  TBytes command = Cat({{'d'}, U16(0), U16(0xFFFF), record});
  // 1 + 2 + 2 + 251 = 256 bytes, the most a one-byte length can express, sent as FF.
  ASSERT_EQ(command.size(), 256u);
  Ok(command, ePairBlock);
  // 256-byte reply: status, remaining and the 253 first record bytes of a longer record.
  TBytes longer(300, 0x5A);
  // MemoryGet returns a copy, so the edit takes effect only through MemorySet. The long record is
  // put in this way because one 'd' command cannot carry 300 bytes.
  CSimMemory m = sim.Device().MemoryGet();
  m.AreaGet(0)->machines[0].points[0].records.push_back(longer);
  sim.Device().MemorySet(m);
  Ok({'U', 0});
  host.Ask({'V', 0, 0});
  host.Ask({'W', 0, 0});
  // Index 1 is the record pushed behind the one written over the line. The reply carries 3 + 253
  // bytes and announces the other 47.
  TBytes reply = host.Ask({'X', 1, 0});
  ASSERT_EQ(reply.size(), 256u);
  EXPECT_EQ(reply[1] | reply[2] << 8, 300 - 253);
}

TEST_F(SimDevice, PartialPacketIsDroppedAndTheDeviceResynchronises) {
  Start();
  // Handshake host that gives up after the length byte.
  host.Write({0x74});
  host.Drain(60);
  // Length 01 promises two payload bytes and a checksum, but a single byte follows. The wait after
  // it has to outlast the byte timeout, or the note checked next is not there yet.
  host.Write({0x01, 0x53});
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_NE(Last().note.find("partial packet dropped"), std::string::npos) << Last().note;
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  // 't' with nothing after it.
  host.Write({0x74});
  host.Drain(250);
  EXPECT_NE(Last().note.find("no length byte"), std::string::npos);
  EXPECT_EQ(host.Ask({'p'}, ePairBlock), Hex("03 35 2E 30"));
}

TEST_F(SimDevice, DamagedPacketGetsNoAnswer) {
  Start();
  // The right checksum is 70^C5 = B5. All four bytes go out in one write, so the device sees bytes
  // right behind 't' and takes the packet for the block pair.
  host.Write({0x74, 0x00, 0x70, 0xB4});
  EXPECT_EQ(SimHex(host.Drain(200)), "8B");  // the acknowledge of the block pair only
  EXPECT_NE(Last().note.find("checksum B4, expected B5"), std::string::npos) << Last().note;
  // Stray bytes before a packet are skipped.
  host.Write({0x00, 0x8B, 0xFF});
  // None of the stray bytes is 74, so the device is still waiting for a start byte when this
  // packet comes.
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
}

TEST_F(SimDevice, UnknownCommandGetsOnlyTheAcknowledge) {
  Start();
  // The acknowledge answers a sound packet, not a known command. The host therefore gets 8B and
  // then has to run into its own timeout.
  EXPECT_EQ(SimHex(host.Raw({'Z', 1}, ePairBlock)), "8B");
  EXPECT_NE(Last().note.find("unknown command"), std::string::npos);
  EXPECT_EQ(SimHex(host.Raw({'S', 0x09}, ePairHandshake)), "8B");
}

TEST_F(SimDevice, OlderModelsIgnoreTheBlockPair) {
  Start("724-4.3");
  EXPECT_EQ(host.Ask({'p'}), Hex("03 34 2E 33"));
  // Not even the acknowledge comes back, so a host that probes with the block pair sees the same
  // as with a dead line. The exchange is still recorded, and its note gives the reason.
  EXPECT_TRUE(host.Raw({'p'}, ePairBlock).empty());
  EXPECT_NE(Last().note.find("does not answer the block pair"), std::string::npos);
}

TEST_F(SimDevice, AcknowledgeAtOnceWithoutProbe) {
  structSimOptions o = Quick();
  // Without the probe the device acknowledges right after 't', before it could see whether more
  // bytes are on their way. A block host gets the same bytes in the same order, only with the
  // acknowledge earlier.
  o.ackProbeMs = 0;
  Start("613", "", o);
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  EXPECT_EQ(Last().pair, ePairHandshake);
  EXPECT_EQ(host.Ask({'p'}, ePairBlock), Hex("03 35 2E 30"));
}

// ----------------------------------------------------------------------------------------------------
// Speed

TEST_F(SimDevice, SpeedSwitchAnswersAtTheOldRateThenNeedsTheNewOne) {
  Start();
  // Telling the link a host speed turns the speed check on in effect; while the speed is unknown
  // the device answers at any rate.
  sim.SpeedSet(4800);
  // The reply to the switch still leaves at 4800, so the host can read it before changing its own
  // speed. Only then does the device move to 57600.
  Ok({'Q', 5});
  EXPECT_EQ(sim.Device().RateGet(), 57600u);
  // Still at 4800: noise to the device.
  TBytes reply;
  EXPECT_EQ(host.Exchange({'p'}, &reply), CTestHost::eNoAck);
  sim.SpeedSet(57600);
  host.Drain(50);
  EXPECT_EQ(host.Ask({'p'}, ePairBlock), Hex("03 35 2E 30"));
  EXPECT_EQ(Last().hostSpeed, 57600u);
  EXPECT_EQ(Last().deviceSpeed, 57600u);
  // 'R' ends the transfer and returns to 4800 once its reply is out.
  Ok({'R'}, ePairBlock);
  EXPECT_EQ(sim.Device().RateGet(), 4800u);
  sim.SpeedSet(4800);
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  // Code 7 is acknowledged and changes nothing.
  Ok({'Q', 7});
  EXPECT_EQ(sim.Device().RateGet(), 4800u);
}

TEST_F(SimDevice, SpeedCodesAndLineReset) {
  const uint32_t rates[] = {4800, 9600, 19200, 38400, 57600, 115200};
  Start();
  for (uint8_t code = 1; code <= 6; ++code) {
    // The host has to follow to the rate the previous code left behind, otherwise the next 'Q'
    // would be noise to the device and go unanswered.
    sim.SpeedSet(sim.Device().RateGet());
    Ok({'Q', code});
    EXPECT_EQ(sim.Device().RateGet(), rates[code - 1]);
  }
  sim.Device().LineReset();
  // LineReset only leaves a request for the serving thread, which acts on it within about 50 ms,
  // so the rate must not be read at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(sim.Device().RateGet(), 4800u);
}

TEST_F(SimDevice, IdleResetReturnsTo4800) {
  structSimOptions o = Quick();
  o.idleResetMs = 200;
  Start("613", "", o);
  Ok({'Q', 4});
  AccessOpen();
  // A host that never told its speed is answered at any rate.
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  // Twice the idle limit of 200 ms, with nothing sent meanwhile. The silence must undo both the
  // rate of code 4 (38400) and the access opened above.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(sim.Device().RateGet(), 4800u);
  EXPECT_FALSE(sim.Device().AccessOpen());
}

// ----------------------------------------------------------------------------------------------------
// Memory walk

const char g_WalkFixture[] =
    "area 0\n"
    "machine 1 \"Pump\"\n"
    "  point 1 \"P01\"\n"
    "    record A stamp=2024-03-01T10:00:00 size=30\n"
    "    record B stamp=2024-03-01T10:01:00 size=36\n"
    "  point 2 \"empty point\"\n"
    "machine 2 \"no points\"\n"
    "machine 3 \"\"\n"
    "  point 7 \"\"\n"
    "    record D stamp=2024-03-01T10:02:00 size=614\n"
    "area 10\n"
    "machine 1 \"Route\"\n"
    "  point 1 \"R01\"\n"
    "    record A flags=00 size=30\n"
    "    record A flags=01 size=30\n";

// A sound host walk: machine, point, record order, never asking past a count.
std::vector<TBytes> Walk(CTestHost& host, uint8_t area, std::vector<std::string>* names) {
  std::vector<TBytes> records;
  TBytes u = host.Ask({'U', area});
  // A refused 'U' yields an empty walk and not a failure here; the callers notice it by comparing
  // the records.
  if (u.size() != 3 || u[0] != 0) return records;
  uint32_t machines = u[1] | u[2] << 8;
  for (uint32_t m = 0; m < machines; ++m) {
    TBytes v = host.Ask(Cat({{'V'}, U16(m)}));
    EXPECT_GT(v.size(), 7u);
    // EXPECT_GT records the failure but goes on, so the return is needed to keep the iterators
    // below in range. Seven header bytes and the closing zero make 8 the smallest sound reply, the
    // one with an empty name.
    if (v.size() <= 7) return records;
    // Skips status, count, number and two more bytes (1 + 2 + 2 + 2 = 7) and leaves out the zero
    // at the end.
    names->push_back(std::string(v.begin() + 7, v.end() - 1));
    uint32_t points = v[1] | v[2] << 8;
    for (uint32_t p = 0; p < points; ++p) {
      TBytes w = host.Ask(Cat({{'W'}, U16(p)}));
      EXPECT_GT(w.size(), 7u);
      if (w.size() <= 7) return records;
      names->push_back(std::string(w.begin() + 7, w.end() - 1));
      uint32_t count = w[1] | w[2] << 8;
      for (uint32_t k = 0; k < count; ++k) {
        // Odd records are asked for with the other pair, so one walk mixes both in a session.
        TBytes x = host.Ask(Cat({{'X'}, U16(k)}), k % 2 ? ePairBlock : ePairHandshake);
        EXPECT_GE(x.size(), 3u);
        if (x.size() < 3) return records;
        size_t rest = x[1] | x[2] << 8;
        TBytes r(x.begin() + 3, x.end());
        size_t offset = 0;
        while (offset < rest) {
          // The offset counts from the end of the 'X' part, not from the start of the record. With
          // 614 bytes, 'X' brings 253 and leaves 361; 'Y' 0 then brings 255 and 'Y' 255 the last
          // 106.
          TBytes y = host.Ask(Cat({{'Y'}, U16(static_cast<uint32_t>(offset))}));
          EXPECT_GE(y.size(), 2u);
          // A reply with a status and no data would not advance the offset, and the loop would
          // never end.
          if (y.size() < 2) return records;
          r.insert(r.end(), y.begin() + 1, y.end());
          offset += y.size() - 1;
        }
        EXPECT_EQ(offset, rest);
        records.push_back(r);
      }
    }
  }
  return records;
}

TEST_F(SimDevice, WalkReadsEveryRecordOnceInPieces) {
  // The second pass uses small parts: of the 614-byte record 20 bytes come first, then 594 in
  // pieces of 40, which makes 14 full pieces and one of 34.
  for (int32_t piece : {255, 40}) {
    structSimOptions o = Quick();
    o.firstPartMax = piece == 255 ? 253 : 20;
    o.pieceMax = piece;
    Start("613", g_WalkFixture, o);
    CSimMemory m = sim.Device().MemoryGet();
    std::vector<std::string> names;
    std::vector<TBytes> records = Walk(host, 0, &names);
    const CSimMemory::structArea& a = *m.AreaGet(0);
    // The point without records and the machine without points add names to the walk but no
    // records, so three records stand against six names.
    std::vector<TBytes> expected = {a.machines[0].points[0].records[0], a.machines[0].points[0].records[1],
                                    a.machines[2].points[0].records[0]};
    EXPECT_EQ(records, expected) << "piece " << piece;
    EXPECT_EQ(names, (std::vector<std::string>{"Pump", "P01", "empty point", "no points", "", ""}));
    std::vector<std::string> routeNames;
    EXPECT_EQ(Walk(host, 10, &routeNames).size(), 2u);
    Ok({'R'});
    sim.Stop();
  }
}

TEST_F(SimDevice, WalkRepliesCarryCountsNumbersAndNames) {
  Start("613",
        "machine 513 \"Wa\xC5\x82\" 5 6\n  point 2 \"P\" 7 8\n    record A size=11\n    record B size=11\n");
  EXPECT_EQ(host.Ask({'U', 0}), Cat({{0}, U16(1)}));
  // Point count 1, number 513 (01 02), the two bytes 5 and 6, then the name. The fixture holds the
  // name in UTF-8, where the last letter is C5 82; on the line it is the single byte 8D.
  EXPECT_EQ(host.Ask({'V', 0, 0}), Cat({{0}, U16(1), U16(513), {5, 6}, Text("Wa\x8D"), {0}}));
  EXPECT_EQ(host.Ask({'W', 0, 0}), Cat({{0}, U16(2), U16(2), {7, 8, 'P', 0}}));
  EXPECT_EQ(host.Ask({'[', 0x1E, 0, 0}), Cat({{0}, U16(1)}));
}

TEST_F(SimDevice, WalkPastTheCountsIsRefused) {
  Start("613", g_WalkFixture);
  struct structCase {
    TBytes command;
    TBytes reply;
  };
  // Asking X 0 of a point without records or W 0 of a machine without points is the host's mistake.
  const structCase cases[] = {
      {{'U', 0}, Cat({{0}, U16(3)})},
      {{'Y', 0, 0}, {1}},  // no record read yet
      {{'V', 0, 0}, {}},
      {{'W', 1, 0}, {}},
      {{'X', 0, 0}, {1}},  // point 1 has no records
      {{'X', 1, 0}, {1}},
      {{'V', 1, 0}, {}},
      {{'W', 0, 0}, {1}},  // machine 1 has no points
      {{'V', 3, 0}, {1}},
      {{'U', 2}, {1}},
      {{'V', 0}, {1}},  // short command
  };
  // The cases form one sequence, each relying on the selection the earlier ones left. Those with
  // an empty expected reply just move the selection and are not compared.
  for (const structCase& c : cases) {
    TBytes reply = host.Ask(c.command);
    if (!c.reply.empty()) {
      EXPECT_EQ(reply, c.reply) << SimHex(c.command) << " " << Last().note;
    }
  }
  // Y past the record.
  Ok({'U', 0});
  // Index 2 is the third machine, whose only point holds the 614-byte record.
  host.Ask({'V', 2, 0});
  host.Ask({'W', 0, 0});
  TBytes x = host.Ask({'X', 0, 0});
  ASSERT_EQ(x.size(), 256u);
  EXPECT_EQ(x[1] | x[2] << 8, 614 - 253);
  // The rest is 361 bytes, so offset 361 is the first one refused. Offset 360 still gives the last
  // byte, a reply of two bytes with its status.
  EXPECT_EQ(host.Ask(Cat({{'Y'}, U16(614 - 253)})), TBytes{1});
  EXPECT_EQ(host.Ask(Cat({{'Y'}, U16(614 - 253 - 1)})).size(), 2u);
}

// ----------------------------------------------------------------------------------------------------
// Writes

TBytes HeaderWrite(const TBytes& command, uint32_t index, uint32_t number, uint32_t count,
                   const std::string& name) {
  // Command, index, number, two zero bytes, count, name and closing zero. The command may have two
  // bytes, as in 'j' 2. The count is what the host announces, kept as "declared" in the fixture
  // text, and need not match what is written later.
  return Cat({command, U16(index), U16(number), {0, 0}, U16(count), Text(name), {0}});
}

TEST_F(SimDevice, RouteWriteBuildsTheRouteArea) {
  Start("613", "area 10\nmachine 9 \"old\"\n");
  // Selects the area that the erase below works on.
  Ok({'U', 10});
  // Without the access word the erase is refused.
  EXPECT_EQ(host.Ask({'e', 0x14}), TBytes{1});
  EXPECT_EQ(host.Ask(Text("TRarar\x01")), TBytes{1});
  AccessOpen();
  EXPECT_TRUE(sim.Device().AccessOpen());
  Ok({'e', 0x14});
  // '[' 14 names the route area 2, where 'U' calls it 10.
  Ok({'[', 0x14, 2, 0}, ePairBlock);
  // Asks for room for two machines; this is the limit the third 'b' runs into after the loop.
  Ok(Cat({{0x60}, U16(2)}));
  // Builds from the top down. Each write goes to the place the last '[' set: 1E for the machine,
  // 28 for the point, 32 for the record. The parent must therefore exist and be selected before
  // its children are sent.
  for (uint32_t m = 0; m < 2; ++m) {
    Ok({'[', 0x14, 2, 0});
    Ok(Cat({{'[', 0x1E}, U16(m)}));
    Ok(HeaderWrite({'b'}, m, m, 1, "M\x8D" + std::to_string(m)));
    Ok(Cat({{'[', 0x28}, U16(0)}));
    Ok(HeaderWrite({'c'}, 0, 0, 2, "P"));
    for (uint32_t t = 0; t < 2; ++t) {
      Ok(Cat({{'[', 0x32}, U16(t)}));
      Ok(Cat(
          {{'d'}, U16(t), U16(0xFFFF), {'A', static_cast<uint8_t>(m), static_cast<uint8_t>(t), 0x11, 0x13}}));
    }
  }
  // A third machine finds no room.
  Ok(Cat({{'[', 0x1E}, U16(2)}));
  EXPECT_EQ(host.Ask(HeaderWrite({'b'}, 2, 2, 1, "M3")), TBytes{1});
  EXPECT_NE(Last().note.find("no room"), std::string::npos);
  // Ends the transfer, and with it the access the word had opened.
  Ok({'R'});
  EXPECT_FALSE(sim.Device().AccessOpen());
  CSimMemory expected;
  std::string error;
  // The expected memory is parsed and formatted again, so both sides of the comparison have the
  // same layout. The names are split into two literals because a hex escape would otherwise
  // swallow the digit after it.
  ASSERT_EQ(expected.FixtureParse("area 10\n"
                                  "machine 0 \"M\xC5\x82"
                                  "0\" declared=1\n"
                                  "  point 0 \"P\" declared=2\n"
                                  "    bytes 41 00 00 11 13\n"
                                  "    bytes 41 00 01 11 13\n"
                                  "machine 1 \"M\xC5\x82"
                                  "1\" declared=1\n"
                                  "  point 0 \"P\" declared=2\n"
                                  "    bytes 41 01 00 11 13\n"
                                  "    bytes 41 01 01 11 13\n",
                                  &error),
            CSimMemory::eParseDone)
      << error;
  EXPECT_EQ(sim.Device().MemoryDump(), expected.FixtureFormat());
  // The walk reads the route back.
  std::vector<std::string> names;
  // Two machines with one point of two records each.
  EXPECT_EQ(Walk(host, 10, &names).size(), 4u);
}

TEST_F(SimDevice, WritesNeedAPlaceAndTheAccessWord) {
  Start("613", "machine 1 \"A\"\nmachine 2 \"B\"\n  point 1 \"P\"\n    bytes 41\n");
  struct structCase {
    TBytes command;
    uint8_t status;
  };
  const structCase beforeAccess[] = {
      {HeaderWrite({'b'}, 0, 5, 0, "N"), 1},
      {Cat({{0x60}, U16(1)}), 1},
      {Cat({{'d'}, U16(0), U16(0xFFFF), {'A'}}), 1},
  };
  for (const structCase& c : beforeAccess)
    EXPECT_EQ(host.Ask(c.command), TBytes{c.status}) << SimHex(c.command);
  AccessOpen();
  // Order matters, since each write shifts what the next index means. From A, B: 'j' 0 at 2
  // appends C, 'b' at 0 puts Z in front, so index 2 is then B, which 'j' 2 turns into B2. '['
  // accepts index 3 although nothing is there; it is the write after it that is refused.
  const structCase cases[] = {
      {{'[', 0x1E, 3, 0}, 0},
      {HeaderWrite({'j', 2}, 3, 5, 0, "N"), 1},  // nothing to replace at 3
      {HeaderWrite({'b'}, 3, 5, 0, "N"), 1},     // past the end
      {{'[', 0x1E, 2, 0}, 0},
      {HeaderWrite({'j', 0}, 2, 5, 0, "C"), 0},  // put at the end appends
      {{'[', 0x1E, 0, 0}, 0},
      {HeaderWrite({'b'}, 0, 4, 0, "Z"), 0},     // new at 0 goes in front
      {HeaderWrite({'j', 1}, 0, 4, 0, "Z"), 1},  // unknown sub-byte
      {{'[', 0x1E, 2, 0}, 0},
      {HeaderWrite({'j', 2}, 2, 22, 1, "B2"), 0},  // replace keeps the points
      {{'[', 0x28, 1, 0}, 0},
      {HeaderWrite({'c'}, 1, 2, 0, "Q"), 0},
      {{'[', 0x28, 0, 0}, 0},
      {{'[', 0x32, 0, 0}, 0},
      {Cat({{'l', 2}, U16(0), U16(0xFFFF), {'B', 'B'}}), 0},
      {Cat({{'l', 2}, U16(1), U16(0xFFFF), {'C'}}), 0},  // header index differs: the context counts
      {{'[', 0x32, 2, 0}, 0},
      {Cat({{'l', 2}, U16(2), U16(0xFFFF), {'C'}}), 1},
      {Cat({{'d'}, U16(2), U16(0xFFFF)}), 1},  // no record bytes
      {{'[', 0x1E, 0, 0}, 0},
      {{'[', 0x28, 0, 0}, 0},
      {Cat({{'d'}, U16(0), U16(0xFFFF), {'A'}}), 1},  // machine Z has no point 0
      {{'[', 0x14, 3, 0}, 1},
      {{'[', 0x40, 0, 0}, 1},
  };
  for (const structCase& c : cases) {
    TBytes reply = host.Ask(c.command);
    // Stops before reply[0] is read from an empty reply.
    ASSERT_FALSE(reply.empty()) << SimHex(c.command);
    EXPECT_EQ(reply[0], c.status) << SimHex(c.command) << " " << Last().note;
  }
  CSimMemory m = sim.Device().MemoryGet();
  const std::vector<CSimMemory::structMachine>& ms = m.AreaGet(0)->machines;
  ASSERT_EQ(ms.size(), 4u);
  EXPECT_EQ(ms[0].name, "Z");
  EXPECT_EQ(ms[1].name, "A");
  EXPECT_EQ(ms[2].name, "B2");
  EXPECT_EQ(ms[2].number, 22);
  EXPECT_EQ(ms[3].name, "C");
  ASSERT_EQ(ms[2].points.size(), 2u);
  // One record, 'C': the second 'l' named index 1 in its header, yet it replaced the record at
  // context index 0, overwriting "BB".
  EXPECT_EQ(ms[2].points[0].records, (std::vector<TBytes>{{'C'}}));
  EXPECT_EQ(ms[2].points[1].name, "Q");
}

// Makes a record of type 'D' with a pattern behind it; size must be at least 1. The step of 13
// repeats only after 256 bytes, so a piece stored 197 bytes out of place does not match.
TBytes Balancing(size_t size) {
  TBytes r(size);
  r[0] = 'D';
  for (size_t i = 1; i < size; ++i) r[i] = static_cast<uint8_t>(i * 13 + 0x11);
  return r;
}

TEST_F(SimDevice, BalancingRecordWithItsContinuation) {
  Start("613", "machine 1 \"M001\"\n  point 1 \"P01\"\n    bytes 41 01\n");
  AccessOpen();
  Ok({'U', 0});
  // 7 header bytes, the 4 letters of the name and the closing zero; the point reply is one
  // shorter.
  EXPECT_EQ(host.Ask({'V', 0, 0}).size(), 12u);
  EXPECT_EQ(host.Ask({'W', 0, 0}).size(), 11u);
  Ok({'[', 0x32, 0, 0});
  // 42 bytes first with a rest of 572, then pieces of 197, 197 and 178 bytes.
  TBytes record = Balancing(614);
  // 'l' 2 replaces the record at index 0 and announces 572 more bytes, 42 + 572 = 614. The 'a'
  // commands have to follow directly, as another command ends the continuation.
  Ok(Cat({{'l', 2}, U16(0), U16(572), TBytes(record.begin(), record.begin() + 42)}));
  for (size_t offset = 0; offset < 572; offset += 197) {
    size_t n = std::min<size_t>(197, 572 - offset);
    auto from = record.begin() + 42 + static_cast<std::ptrdiff_t>(offset);
    // As with 'Y', the offset starts at 0 behind the first part and not at 42.
    Ok(Cat({{'a'}, U16(static_cast<uint32_t>(offset)), TBytes(from, from + static_cast<std::ptrdiff_t>(n))}),
       ePairBlock);
  }
  EXPECT_NE(Last().note.find("record complete, 614 bytes"), std::string::npos) << Last().note;
  EXPECT_EQ(sim.Device().MemoryGet().AreaGet(0)->machines[0].points[0].records,
            (std::vector<TBytes>{record}));
  // No record awaits a piece now.
  EXPECT_EQ(host.Ask(Cat({{'a'}, U16(0), {1, 2, 3}})), TBytes{1});
}

TEST_F(SimDevice, ContinuationPastTheAnnouncedRestIsRefused) {
  Start("613", "machine 1 \"M001\"\n  point 1 \"P01\"\n");
  AccessOpen();
  // Longer than the 614 bytes announced below, so that a full third piece can be cut from it.
  TBytes record = Balancing(700);
  Ok(Cat({{'d'}, U16(0), U16(572), TBytes(record.begin(), record.begin() + 42)}));
  Ok(Cat({{'a'}, U16(0), TBytes(record.begin() + 42, record.begin() + 42 + 197)}));
  Ok(Cat({{'a'}, U16(197), TBytes(record.begin() + 42 + 197, record.begin() + 42 + 394)}));
  // 394 + 197 = 591 > 572: would run over the record.
  EXPECT_EQ(host.Ask(Cat({{'a'}, U16(394), TBytes(record.begin() + 42 + 394, record.begin() + 42 + 591)})),
            TBytes{1});
  EXPECT_NE(Last().note.find("past the announced 572"), std::string::npos);
  // Another command ends the continuation; its note says how much came.
  Ok({'U', 0});
  EXPECT_NE(Last().note.find("continuation ended after 394 of 572"), std::string::npos) << Last().note;
  // An unfinished record is kept with what had arrived, 436 bytes; the refused piece left nothing
  // behind.
  EXPECT_EQ(sim.Device().MemoryGet().AreaGet(0)->machines[0].points[0].records[0].size(), 42u + 394u);
}

TEST_F(SimDevice, EmptyRegularAreaGetsTheBalancingMachine) {
  Start();
  AccessOpen();
  // Count 0, so there is nothing to replace: machine, point and record all have to be created with
  // 'b', 'c' and 'd'.
  EXPECT_EQ(host.Ask({'U', 0}), Cat({{0}, U16(0)}));
  Ok({'[', 0x14, 0, 0});
  Ok(Cat({{0x60}, U16(1)}));
  Ok({'[', 0x1E, 0, 0});
  Ok(HeaderWrite({'b'}, 0, 1, 1, "M001"));
  Ok({'[', 0x28, 0, 0});
  Ok(HeaderWrite({'c'}, 0, 1, 1, "P01"));
  Ok({'[', 0x32, 0, 0});
  TBytes record = Balancing(614);
  Ok(Cat({{'d'}, U16(0), U16(572), TBytes(record.begin(), record.begin() + 42)}));
  for (uint32_t offset : {0u, 197u, 394u}) {
    // Gives 197, 197 and 572 - 394 = 178 bytes.
    size_t n = std::min<size_t>(197, 572 - offset);
    Ok(Cat({{'a'}, U16(offset), TBytes(record.begin() + 42 + offset, record.begin() + 42 + offset + n)}));
  }
  CSimMemory m = sim.Device().MemoryGet();
  ASSERT_EQ(m.AreaGet(0)->machines.size(), 1u);
  EXPECT_EQ(m.AreaGet(0)->machines[0].name, "M001");
  EXPECT_EQ(m.AreaGet(0)->machines[0].number, 1);
  EXPECT_EQ(m.AreaGet(0)->machines[0].points[0].name, "P01");
  EXPECT_EQ(m.AreaGet(0)->machines[0].points[0].records, (std::vector<TBytes>{record}));
}

TEST_F(SimDevice, AccessWordFromTheFixtureAndBlankWord) {
  Start("613", "access-word \"Qwerty\"\n");
  // A word set in the fixture takes the place of the usual one, which is refused from then on.
  EXPECT_EQ(host.Ask(Cat({Text("TRarara"), {0}})), TBytes{1});
  Ok(Cat({Text("TQwerty"), {0}}));
  sim.Stop();
  Start("613", "access-word \"      \"\n");
  EXPECT_EQ(host.Ask(Cat({Text("T      "), {0}})), TBytes{1});
  // A blank word is opened with zero bytes and not with spaces. The command must still have its
  // full eight bytes, 'T' and seven more.
  Ok({'T', 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(host.Ask({'T', 0, 0, 0, 0, 0, 0}), TBytes{1});  // seven bytes
}

TEST_F(SimDevice, EraseEmptiesOnlyTheSelectedArea) {
  Start("613", g_WalkFixture);
  AccessOpen();
  Ok({'U', 10});
  // Refused although access is open and the area selected: the erase takes 14 as its second byte.
  EXPECT_EQ(host.Ask({'e', 0x15}), TBytes{1});
  Ok({'e', 0x14});
  CSimMemory m = sim.Device().MemoryGet();
  EXPECT_TRUE(m.AreaGet(10)->machines.empty());
  EXPECT_EQ(m.AreaGet(0)->machines.size(), 3u);
}

TEST_F(SimDevice, CommandLayerWithoutTheLine) {
  CSimDevice d;
  std::string error;
  ASSERT_EQ(d.FixtureLoad("machine 4 \"M\"\n", &error), CSimDevice::eDone);
  TBytes reply;
  // No link and no Serve thread are involved; the call returns the payload without length or
  // checksum.
  EXPECT_TRUE(d.RequestHandle({'U', 0}, &reply));
  EXPECT_EQ(reply, Cat({{0}, U16(1)}));
  EXPECT_TRUE(d.RequestHandle({'Q', 6}, &reply));
  // With no reply to wait for on a line, the new rate holds as soon as the call returns.
  EXPECT_EQ(d.RateGet(), 115200u);
  EXPECT_FALSE(d.RequestHandle({'S', 1}, &reply));
  EXPECT_EQ(d.FixtureLoad("bogus\n", &error), CSimDevice::eBadFixture);
  EXPECT_EQ(d.FaultAdd("p:bogus", &error), CSimDevice::eBadRule);
}

// ----------------------------------------------------------------------------------------------------
// Faults

TEST_F(SimDevice, FaultsOnTheReplyBytes) {
  struct structCase {
    const char* rule;
    int pair;
    const char* bytes;  // every byte back, acknowledge included
  };
  // A rule names a command, or * for any, an optional occurrence after @, and the fault. In the
  // handshake pair the acknowledge leaves before the command is known, so only * rules can change
  // it. "status" and "len" keep the frame valid with a new checksum (03^35^C5 = F3), while
  // "badsum" inverts it, ED to 12.
  const structCase cases[] = {
      {"", ePairBlock, "8B 03 03 35 2E 30 ED"},
      {"p:noack", ePairBlock, "03 03 35 2E 30 ED"},
      {"p:ack=8C", ePairBlock, "8C 03 03 35 2E 30 ED"},
      {"p:preack=11", ePairBlock, "11 8B 03 03 35 2E 30 ED"},
      {"*@1:noack", ePairHandshake, ""},
      {"*@1:ack=00", ePairHandshake, "00"},
      {"*@1:preack=1311", ePairHandshake, "13"},  // the host takes the first byte as the acknowledge
      {"p:noack", ePairHandshake, "8B 03 03 35 2E 30 ED"},  // the command is not known yet
      {"p:noreply", ePairBlock, "8B"},
      {"p:lost", ePairHandshake, "8B"},
      {"p:short", ePairBlock, "8B 03 03 35 2E"},
      {"p:short=1", ePairHandshake, "8B 03 03"},
      {"p:short=0", ePairBlock, "8B 03"},
      {"p:badsum", ePairBlock, "8B 03 03 35 2E 30 12"},
      {"p:badsum=00", ePairHandshake, "8B 03 03 35 2E 30 00"},
      {"p:nosum", ePairBlock, "8B 03 03 35 2E 30"},
      {"p:pre=00FF", ePairBlock, "8B 00 FF 03 03 35 2E 30 ED"},
      {"p:post=74", ePairHandshake, "8B 03 03 35 2E 30 ED 74"},
      {"p:flood=3", ePairBlock, "8B 03 03 35 2E 30 ED 00 01 02"},
      {"p:status=7", ePairBlock, "8B 03 07 35 2E 30 E9"},
      {"p:len=2", ePairBlock, "8B 01 03 35 F3"},
      {"p:len=5", ePairBlock, "8B 04 03 35 2E 30 00 ED"},
      {"p:stale", ePairBlock, "8B"},                       // no reply before it
      {"S:status=1", ePairBlock, "8B 03 03 35 2E 30 ED"},  // another command
      {"p@2:noreply", ePairBlock, "8B 03 03 35 2E 30 ED"},
  };
  for (const structCase& c : cases) {
    if (*c.rule) Fault(c.rule);
    // A new session for each case sets the occurrence counts back, so "@1" and "@2" mean the same
    // in every row.
    sim.Start();
    EXPECT_EQ(SimHex(host.Raw({'p'}, c.pair)), c.bytes) << c.rule;
    // Where the normal bytes came back the rule did not hit, so there is no fault entry to look
    // for.
    if (strcmp(c.bytes, "8B 03 03 35 2E 30 ED") != 0) {
      // A host that gave up leaves the device waiting for the rest of the packet a while.
      for (int i = 0; i < 100 && sim.Device().ExchangesGet().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_NE(Last().faults.find(c.rule), std::string::npos) << c.rule;
    }
    sim.Stop();
    sim.Device().FaultsClear();
  }
}

TEST_F(SimDevice, MaximumReplyFault) {
  Fault("U:max");
  Start("613", g_WalkFixture);
  TBytes got = host.Raw({'U', 0}, ePairBlock);
  // Acknowledge, length FF, 256 payload bytes and checksum. The true status and count stay in
  // front, and the checksum matches the padded payload.
  ASSERT_EQ(got.size(), 1u + 1u + 256u + 1u);
  EXPECT_EQ(got[1], 0xFF);
  EXPECT_EQ(got[2], 0);
  EXPECT_EQ(got[3], 3);
  EXPECT_EQ(got.back(), CTestHost::Checksum(TBytes(got.begin() + 2, got.end() - 1)));
}

TEST_F(SimDevice, StaleReplyRepeatsThePreviousOne) {
  // The occurrence counts 'p' commands, not exchanges: the 'S' queries in between do not use it
  // up, and the third 'p' is answered normally again.
  Fault("p@2:stale");
  Start();
  EXPECT_EQ(host.Ask({'S', 7}), Cat({{0}, U16(100)}));
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  EXPECT_EQ(host.Ask({'S', 8}), Cat({{0}, U16(4257)}));
  // The version query gets the 'S' 08 reply.
  EXPECT_EQ(host.Ask({'p'}), Cat({{0}, U16(4257)}));
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
}

TEST_F(SimDevice, IgnoredCommandIsNotCarriedOutLostOneIs) {
  Fault("T@1:noreply");
  Fault("T@2:lost");
  Start();
  TBytes reply;
  TBytes word = Cat({Text("TRarara"), {0}});
  // The host sees the same result both times. Only the access state shows that "noreply" skips the
  // command and "lost" carries it out and drops the answer.
  EXPECT_EQ(host.Exchange(word, &reply, ePairHandshake, 150), CTestHost::eNoLength);
  EXPECT_FALSE(sim.Device().AccessOpen());
  EXPECT_EQ(host.Exchange(word, &reply, ePairHandshake, 150), CTestHost::eNoLength);
  EXPECT_TRUE(sim.Device().AccessOpen());
}

TEST_F(SimDevice, DelayedReply) {
  Fault("p:delay=300");
  Start();
  TBytes reply;
  host.Write({0x74, 0x00, 0x70, 0xB5});
  TBytes early = host.Drain(100);
  // The packet was complete at once, yet the delay holds back the acknowledge too and not just the
  // reply.
  EXPECT_TRUE(early.empty());
  std::vector<uint8_t> late(7);
  // Cut to the bytes that really came, so a timeout shows as a short text instead of trailing
  // zeros.
  late.resize(static_cast<size_t>(sim.BytesRead(late.data(), 7, 2000)));
  EXPECT_EQ(SimHex(late), "8B 03 03 35 2E 30 ED");
}

// With line timing the host's bytes take their time after a pause of the host too: the reply to a
// payload sent 50 ms after the length byte is all there no sooner than 50 ms, the payload's two bytes
// and the reply's six bytes at 4800 baud (2.08 ms each) after the length byte went.
TEST_F(SimDevice, LineTimingPacesTheBytesAfterAPauseOfTheHost) {
  structSimOptions o = Quick();
  o.lineTiming = true;
  Start("613", "", o);
  host.Write({0x74});
  TBytes ack(1);
  ack.resize(static_cast<size_t>(sim.BytesRead(ack.data(), 1, 200)));
  // Waiting for the acknowledge makes this a handshake exchange, and the measured time starts
  // after it.
  ASSERT_EQ(SimHex(ack), "8B");
  const int64_t start = SimClockUs();
  host.Write({0x00});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host.Write({0x70, 0xB5});
  TBytes reply(6);
  reply.resize(static_cast<size_t>(sim.BytesRead(reply.data(), 6, 1000)));
  EXPECT_EQ(SimHex(reply), "03 03 35 2E 30 ED");
  // 50000 + 16664 = 66664 microseconds. This is a lower bound only, so a slow machine cannot fail
  // the test.
  EXPECT_GE(SimClockUs() - start, 50000 + 8 * 2083);
}

TEST_F(SimDevice, HoldStopsAnsweringUntilReleased) {
  Fault("*@2:hold");
  Start();
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
  TBytes reply;
  // The hold begins before the acknowledge, unlike the hold on a named command in the next test.
  EXPECT_EQ(host.Exchange({'p'}, &reply), CTestHost::eNoAck);
  EXPECT_TRUE(sim.Device().Holding());
  EXPECT_TRUE(host.Raw({'p'}, ePairBlock).empty());
  sim.Device().HoldRelease();
  // The release is a request to the serving thread, so the state is polled for up to about half a
  // second.
  for (int i = 0; i < 100 && sim.Device().Holding(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(sim.Device().Holding());
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
}

TEST_F(SimDevice, HoldOnACommandSendsItsReplyOnRelease) {
  Fault("X@2:holdreply");
  Start("613", g_WalkFixture);
  Ok({'U', 0});
  host.Ask({'V', 0, 0});
  host.Ask({'W', 0, 0});
  // Status, two bytes of remaining count and the 30 record bytes.
  EXPECT_EQ(host.Ask({'X', 0, 0}).size(), 33u);
  // The acknowledge went out before the device knew that this was the second 'X'; the hold then
  // keeps back the rest.
  EXPECT_EQ(SimHex(host.Raw({'X', 1, 0}, ePairHandshake)), "8B");
  ASSERT_TRUE(sim.Device().Holding());
  sim.Device().HoldRelease();
  TBytes late = host.Drain(200);
  // Length, 3 + 36 payload bytes and checksum, with no second acknowledge. Index 4 is the first
  // record byte, behind length, status and remaining count.
  ASSERT_EQ(late.size(), 1u + 39u + 1u);
  EXPECT_EQ(late[1], 0);
  EXPECT_EQ(late[4], 'B');
  // Timed hold ends by itself and drops the reply.
  sim.Stop();
  sim.Device().FaultsClear();
  Fault("*@1:hold=100");
  sim.Start();
  EXPECT_TRUE(host.Raw({'p'}, ePairBlock, 250).empty());
  EXPECT_FALSE(sim.Device().Holding());
  EXPECT_EQ(host.Ask({'p'}), Hex("03 35 2E 30"));
}

TEST_F(SimDevice, ExchangeRecordAndLog) {
  char* text = nullptr;
  size_t size = 0;
  // The text and its size are valid only after a flush or fclose, and the buffer is the caller's
  // to free.
  FILE* log = open_memstream(&text, &size);
  sim.Device().LogSet(log);
  Fault("S:badsum");
  Start();
  sim.SpeedSet(4800);
  host.Ask({'p'});
  host.Ask({'S', 7}, ePairBlock);
  // The session ends and the device lets go of the stream before it is closed; the device does not
  // own it and would otherwise write to a closed file.
  sim.Stop();
  sim.Device().LogSet(nullptr);
  fclose(log);
  std::string all(text, size);
  free(text);
  EXPECT_NE(all.find("#1 handshake host 4800 device 4800 | 74 00 70 B5 | 8B 03 03 35 2E 30 ED | version"),
            std::string::npos)
      << all;
  // The log shows the bytes as sent, with the checksum A1 inverted to 5E.
  EXPECT_NE(
      all.find("#2 block host 4800 device 4800 | 74 01 53 07 91 | 8B 02 00 64 00 5E | identity number 100 | "
               "faults: S:badsum"),
      std::string::npos)
      << all;
  std::vector<structSimExchange> e = sim.Device().ExchangesGet();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].payload, (TBytes{'S', 7}));
  // The record keeps the reply the device meant to send, before the fault touched the frame.
  EXPECT_EQ(e[1].reply, Cat({{0}, U16(100)}));
  EXPECT_EQ(e[1].pair, ePairBlock);
}

}  // namespace
