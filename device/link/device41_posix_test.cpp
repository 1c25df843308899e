// Protocol 4 (model 724) against the collector simulator on an in-process line: every command with its
// success and its failures, each profile's memory read whole (blocks over 255 bytes and of 12000 bytes,
// the same identity twice, a record type outside the table, an empty memory), the pause of a version 3
// collector seen on the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/replyguard_testutil.h"
#include "device/link/simport_testutil.h"
#include "device/model724/commd724.h"
#include "device/testutil/collectormemory_testutil.h"
#include "tools/collector-sim/sim_fixture.h"

namespace {

std::string Fixture(const char* name) {
  std::string text;
  EXPECT_TRUE(SimFileRead(std::string(KD_DEVICE_TESTDATA) + "/" + name, &text)) << name;
  return text;
}

class Sim41Test : public ::testing::Test {
 protected:
  void Start(const char* profile, const std::string& fixture, const std::vector<std::string>& faults = {}) {
    ASSERT_TRUE(link.Connect(profile, fixture, faults));
  }

  TSimConnection<TReplyGuard<CRVXCommD724>> link;
  CSimInProcess& sim = link.sim;
  CSimPort& port = link.port;
  TReplyGuard<CRVXCommD724>& device = link.device;
};

TEST_F(Sim41Test, EveryProfileReadsItsMemoryWhole) {
  const struct {
    const char* profile;
    const char* fixture;
    int32_t kind;
    const std::vector<structBlockExpected>* blocks;
  } cases[] = {
      {"724-4.1", "memory724.txt", eDeviceKind724V41, &Blocks724V4()},
      {"724-4.3", "memory724.txt", eDeviceKind724V43, &Blocks724V4()},
      {"724-3.0", "memory724_30.txt", eDeviceKind724V30, &Blocks724V30()},
  };
  for (const auto& c : cases) {
    TSimConnection<TReplyGuard<CRVXCommD724>> each;
    ASSERT_TRUE(each.Connect(c.profile, Fixture(c.fixture)));
    TReplyGuard<CRVXCommD724>& device = each.device;
    EXPECT_EQ(device.kind, c.kind);
    EXPECT_EQ(device.MeasurementDeviceKind(), c.kind);
    EXPECT_EQ(Memory724Check(device, *c.blocks), "") << c.profile;
    // The largest block grew the buffer to its size.
    EXPECT_EQ(device.block->capacity, 12000) << c.profile;
  }
}

TEST_F(Sim41Test, IdentityTextAndEmptyMemory) {
  Start("724-4.3", "");
  CStr text(64);
  EXPECT_EQ(device.IdentityTextRead(text), 1);
  EXPECT_STREQ(text.text, "724 V4.3");
  // No measurements and a failed count look the same.
  EXPECT_EQ(device.MeaCountRead(), 0);
  EXPECT_EQ(device.MemoryBlockRead(0, nullptr), 0);
}

TEST_F(Sim41Test, VersionThreeWaitsBeforeEveryChunkReply) {
  Start("724-3.0", Fixture("memory724_30.txt"));
  port.pauses.clear();
  ASSERT_EQ(device.MemoryBlockRead(2, nullptr), 700);
  // 'A' and three chunks, each with the handshake's three pauses; a chunk then waits 100 ms.
  std::vector<int32_t> expected = {8, 8, 8};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {8, 8, 8, 100});
  EXPECT_EQ(port.pauses, expected);
  std::vector<structSimExchange> log = sim.Device().ExchangesGet();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.back().payload, (std::vector<uint8_t>{'v', 2, 0x01, 0xFE}));
}

struct structFaultCase {
  const char* name;
  std::vector<std::string> faults;
  int32_t count;     // MeaCountRead
  int32_t size;      // MemoryBlockRead of block 2 (700 bytes)
  int32_t identity;  // IdentityTextRead; -1: the line may still be out of step
};

class Fault41Test : public Sim41Test, public ::testing::WithParamInterface<structFaultCase> {};

TEST_P(Fault41Test, CommandsFailOnTheCollectorsFaults) {
  const structFaultCase& c = GetParam();
  Start("724-4.1", Fixture("memory724.txt"), c.faults);
  EXPECT_EQ(device.MeaCountRead(), c.count);
  EXPECT_EQ(device.MemoryBlockRead(2, nullptr), c.size);
  if (c.size == 0) {
    EXPECT_EQ(device.block->used, 0);
  }
  CStr text(64);
  int32_t identity = device.IdentityTextRead(text);
  if (c.identity >= 0) {
    EXPECT_EQ(identity, c.identity);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Fault41Test,
    ::testing::Values(structFaultCase{"None", {}, 9, 700, 1},
                      structFaultCase{"CountLost", {"07:noreply"}, 0, 700, 1},
                      structFaultCase{"CountChecksum", {"07:badsum"}, 0, 700, 1},
                      structFaultCase{"SizeStatus", {"41:status=1"}, 9, 0, 1},
                      structFaultCase{"SizeShort", {"41:len=2"}, 9, 0, 1},
                      structFaultCase{"SecondChunkStatus", {"v@2:status=9"}, 9, 0, 1},
                      structFaultCase{"ThirdChunkLost", {"v@3:noreply"}, 9, 0, 1},
                      structFaultCase{"ChunkStatusOnly", {"v@1:len=1"}, 9, 0, 1},
                      structFaultCase{"ChunkChecksum", {"v@2:badsum"}, 9, 0, 1},
                      // A shorter chunk than asked for: the next one is asked at the offset reached.
                      structFaultCase{"ChunkShorterThanAsked", {"v@2:len=100"}, 9, 700, 1},
                      structFaultCase{"NoAcknowledge", {"*@3:noack"}, 9, 0, -1},
                      structFaultCase{"IdentityWithoutNul", {"A607:len=5"}, 9, 700, 0},
                      structFaultCase{"IdentityStatus", {"A607:status=2"}, 9, 700, 0},
                      structFaultCase{"IdentityFull", {"A607:max"}, 9, 700, 1}),
    [](const ::testing::TestParamInfo<structFaultCase>& i) { return i.param.name; });

}  // namespace
