// The simulated model 724: its memory fixture and dump, the block commands with their refusals, the
// fault rules on them and the pacing at the line rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/collector-sim/sim_inprocess_testutil.h"
#include "tools/collector-sim/sim_memory724.h"

namespace {

const char g_Blocks[] =
    "# five blocks\n"
    "block 1 \"PUMP-01\" size=40 at=16:14 at=17:1E\n"
    "block 8 \"FAN\" layout=3 size=300 fill=EE\n"
    "bytes 09 41 42\n"
    "+ 43\n"
    "block 200\n"
    "block 6 size=12000\n";

TEST(SimMemory724, FixtureBuildsBlocksInStorageOrder) {
  CSimMemory724 m;
  std::string error;
  ASSERT_EQ(m.FixtureParse(g_Blocks, &error), CSimMemory724::eParseDone) << error;
  ASSERT_EQ(m.blocks.size(), 5u);
  const std::vector<uint8_t>& pump = m.blocks[0];
  ASSERT_EQ(pump.size(), 40u);
  EXPECT_EQ(pump[0], 1);
  // The identity at byte 1, padded with blanks to ten characters; the fill is the position pattern.
  EXPECT_EQ(std::string(pump.begin() + 1, pump.begin() + 11), "PUMP-01   ");
  EXPECT_EQ(pump[11], 11);
  EXPECT_EQ(pump[16], 0x14);
  EXPECT_EQ(pump[17], 0x1E);
  EXPECT_EQ(pump[39], 39);
  const std::vector<uint8_t>& fan = m.blocks[1];
  ASSERT_EQ(fan.size(), 300u);
  EXPECT_EQ(std::string(fan.begin() + 24, fan.begin() + 34), "FAN       ");
  EXPECT_EQ(fan[1], 0xEE);
  EXPECT_EQ(fan[299], 0xEE);
  EXPECT_EQ(m.blocks[2], (std::vector<uint8_t>{0x09, 0x41, 0x42, 0x43}));
  EXPECT_EQ(m.blocks[3], (std::vector<uint8_t>{200}));
  ASSERT_EQ(m.blocks[4].size(), 12000u);
  EXPECT_EQ(m.blocks[4][11999], static_cast<uint8_t>(11999 & 0xFF));
}

TEST(SimMemory724, DumpReadsBackToTheSameMemory) {
  CSimMemory724 m;
  std::string error;
  ASSERT_EQ(m.FixtureParse(g_Blocks, &error), CSimMemory724::eParseDone) << error;
  std::string dump = m.FixtureFormat();
  EXPECT_NE(dump.find("# block 0: type 1, 40 bytes, identity \"PUMP-01   \""), std::string::npos) << dump;
  CSimMemory724 again;
  ASSERT_EQ(again.FixtureParse(dump, &error), CSimMemory724::eParseDone) << error;
  EXPECT_EQ(again.blocks, m.blocks);
}

TEST(SimMemory724, BadLinesAreReportedWithTheirNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"block\n", "line 1: block takes a record type 0..255"},
      {"block 256\n", "line 1: block takes a record type 0..255"},
      {"block 1\n\nblock 1 \"ELEVEN CHARS\"\n", "line 3: an identity has at most 10 characters"},
      {"block 1 \"ID\" size=5\n", "line 1: size is below the bytes the block sets"},
      {"block 1 at=20:01 size=20\n", "line 1: size is below the bytes the block sets"},
      {"block 1 size=65536\n", "line 1: bad field size=65536"},
      {"block 1 layout=5\n", "line 1: bad field layout=5"},
      {"block 1 at=3\n", "line 1: bad field at=3"},
      {"+ 01\n", "line 1: '+' without a block before it"},
      {"bytes\n", "line 1: empty block"},
      {"bytes 0\n", "line 1: bad hex 0"},
      {"machine 1 \"M\"\n", "line 1: unknown line machine"},
  };
  for (const auto& c : cases) {
    CSimMemory724 m;
    std::string error;
    EXPECT_EQ(m.FixtureParse(c.text, &error), CSimMemory724::eParseLine) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // A bad line leaves the memory empty, also of the sound blocks in front of it.
    EXPECT_TRUE(m.blocks.empty()) << c.text;
  }
}

class Sim724 : public SimDevice {
 protected:
  // The chunks of block `number` read in turn from offset 0, as the program does.
  TBytes BlockRead(uint8_t number) {
    TBytes size = host.Ask({'A', number});
    if (size.size() != 3 || size[0] != 0) return {};
    size_t n = static_cast<size_t>(size[1]) << 8 | size[2];
    TBytes all;
    while (all.size() < n) {
      TBytes chunk = host.Ask(Cat({{'v', number}, U16High(static_cast<uint32_t>(all.size()))}));
      if (chunk.size() < 2 || chunk[0] != 0) return {};
      all.insert(all.end(), chunk.begin() + 1, chunk.end());
    }
    return all;
  }
};

TEST_F(Sim724, CountSizesAndChunksReadEveryBlockWhole) {
  Start("724-4.3", g_Blocks);
  // The count comes alone, without a status byte.
  EXPECT_EQ(host.Ask({0x07}), TBytes{5});
  CSimMemory724 memory = sim.Device().Memory724Get();
  for (uint8_t i = 0; i < 5; ++i) {
    TBytes size = host.Ask({'A', i});
    EXPECT_EQ(size, Cat({{0}, U16High(static_cast<uint32_t>(memory.blocks[i].size()))})) << int(i);
    EXPECT_EQ(BlockRead(i), memory.blocks[i]) << int(i);
  }
  // A chunk is at most 255 bytes: the reply holds the status and 255 bytes.
  EXPECT_EQ(host.Ask(Cat({{'v', 4}, U16High(0)})).size(), 256u);
  EXPECT_EQ(host.Ask(Cat({{'v', 4}, U16High(11990)})).size(), 11u);
  EXPECT_NE(Last().note.find("block 4 chunk at 11990, 10 bytes"), std::string::npos) << Last().note;
}

TEST_F(Sim724, ChunkSizeOption) {
  structSimOptions o = Quick();
  o.chunkMax = 100;
  Start("724-3.0", g_Blocks, o);
  EXPECT_EQ(host.Ask(Cat({{'v', 1}, U16High(0)})).size(), 101u);
  EXPECT_EQ(BlockRead(1), sim.Device().Memory724Get().blocks[1]);
}

TEST_F(Sim724, EmptyMemoryCountsZero) {
  Start("724-4.1");
  EXPECT_EQ(host.Ask({0x07}), TBytes{0});
  EXPECT_EQ(host.Ask({'A', 0}), TBytes{1});
}

TEST_F(Sim724, RefusalsHaveTheStatusOne) {
  Start("724-4.1", g_Blocks);
  const struct {
    TBytes command;
    const char* note;
  } cases[] = {
      {{'A', 5}, "refused: no block 5"},
      {{'A', 0, 0}, "refused: command of 3 bytes"},
      {{'v', 0, 0}, "refused: command of 3 bytes"},
      {Cat({{'v', 2}, U16High(4)}), "refused: offset 4 past block 2 of 4 bytes"},
      {Cat({{'v', 9}, U16High(0)}), "refused: no block 9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host.Ask(c.command), TBytes{1}) << SimHex(c.command);
    EXPECT_EQ(Last().note, c.note);
  }
  // Commands of another generation get no reply.
  TBytes reply;
  EXPECT_EQ(host.Exchange({'U', 0}, &reply), CTestHost::eNoLength);
  EXPECT_EQ(host.Exchange({0x13, 0}, &reply), CTestHost::eNoLength);
}

TEST_F(Sim724, FaultRulesHitTheBlockCommands) {
  Start("724-4.1", g_Blocks);
  Fault("v@2:status=4");
  Fault("41@2:len=2");
  Fault("07:noreply");
  EXPECT_EQ(host.Ask(Cat({{'v', 0}, U16High(0)}))[0], 0);
  EXPECT_EQ(host.Ask(Cat({{'v', 0}, U16High(0)}))[0], 4);
  EXPECT_EQ(host.Ask({'A', 0}).size(), 3u);
  EXPECT_EQ(host.Ask({'A', 0}), (TBytes{0, 0}));
  TBytes reply;
  EXPECT_EQ(host.Exchange({0x07}, &reply), CTestHost::eNoLength);
}

TEST_F(Sim724, LineTimingPacesTheReplyAtTheRate) {
  structSimOptions o = Quick();
  o.lineTiming = true;
  Start("724-4.1", g_Blocks, o);
  // 't', length, 4 command bytes and the checksum in; 0x8B, length, 256 bytes and the checksum out: 265
  // bytes take at least 552 ms at 4800 baud.
  int64_t start = SimClockMs();
  EXPECT_EQ(host.Ask(Cat({{'v', 4}, U16High(0)})).size(), 256u);
  EXPECT_GE(SimClockMs() - start, 552);
}

}  // namespace
