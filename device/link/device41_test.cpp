// Protocol 4 (model 724) on a scripted port: every command with its success and its failures, the
// pause of a version 3 collector, the block read in chunks, the identity of both block layouts and what
// a block stands for; replies are read only inside themselves (the result buffer's tail is guarded).
#include "device/link/device41.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/replyguard_testutil.h"
#include "device/link/scriptport_testutil.h"
#include "device/model724/commd724.h"
#include "domain/codes/codes.h"

namespace {

class Device41Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(device.PortOpen(3, 4800), 1); }
  void Answer(enumAnswer how, const TBytes& reply) { port.AnswerFeed(how, reply); }
  // A block of `size` bytes served in chunks of at most `chunk` bytes: the size reply, then one chunk
  // reply per offset, byte i holding i mod 251.
  void BlockFeed(uint16_t size, int32_t chunk) {
    port.ReplyFeed({0, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size & 0xFF)});
    for (int32_t offset = 0; offset < size; offset += chunk) {
      TBytes reply = {0};
      for (int32_t i = offset; i < size && i < offset + chunk; ++i)
        reply.push_back(static_cast<uint8_t>(i % 251));
      port.ReplyFeed(reply);
    }
  }

  CScriptPort port;
  TReplyGuard<CRVXCommD724> device{&port};
};

// --- The commands ---

class IdentityText41Test : public Device41Test, public ::testing::WithParamInterface<structIdentityCase> {};

TEST_P(IdentityText41Test, TextFromByteThreeUpToItsNul) {
  const structIdentityCase& c = GetParam();
  Answer(c.how, c.reply);
  CStr text(64);
  text.TextSet("old");
  EXPECT_EQ(device.IdentityTextRead(text), c.result);
  EXPECT_STREQ(text.text, c.text);
  // A collector that does not acknowledge gets the start byte alone.
  EXPECT_EQ(WrittenPayloads(port.written).size(), c.how == eWrongAck ? 0u : 1u);
  if (c.how != eWrongAck) {
    EXPECT_EQ(WrittenPayloads(port.written)[0], (TBytes{0xA6, 0x07}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityText41Test,
    ::testing::Values(
        structIdentityCase{"Plain", eReply, Cat({{0, 0x01, 0x9A}, Text("724 V4.1"), {0}}), 1, "724 V4.1"},
        structIdentityCase{"BlanksStripped", eReply, Cat({{0, 0, 0}, Text("  X 1  "), {0, 'Y'}}), 1, "X 1"},
        structIdentityCase{"Empty", eReply, {0, 0, 0, 0}, 1, ""},
        structIdentityCase{"Status", eReply, Cat({{1, 0, 0}, Text("X"), {0}}), 0, ""},
        structIdentityCase{"NoNul", eReply, Cat({{0, 0, 0}, Text("724 V4.1")}), 0, ""},
        structIdentityCase{"NoText", eReply, {0, 0, 0}, 0, ""},
        // A full reply without a 0 byte: nothing behind the buffer is looked at.
        structIdentityCase{"FullWithoutNul", eReply, Cat({{0, 0, 0}, TBytes(253, 'A')}), 0, ""},
        structIdentityCase{"NoReply", eNoReply, {}, 0, ""},
        structIdentityCase{"BadChecksum", eBadChecksum, Cat({{0, 0, 0}, Text("X"), {0}}), 0, ""},
        structIdentityCase{"WrongAck", eWrongAck, {}, 0, ""}),
    [](const ::testing::TestParamInfo<structIdentityCase>& i) { return i.param.name; });

struct structValueCase {
  const char* name;
  enumAnswer how;
  TBytes reply;
  int32_t result;
};

class Count41Test : public Device41Test, public ::testing::WithParamInterface<structValueCase> {};

TEST_P(Count41Test, FirstByteWithoutStatus) {
  Answer(GetParam().how, GetParam().reply);
  EXPECT_EQ(device.MeaCountRead(), GetParam().result);
  EXPECT_EQ(WrittenPayloads(port.written), (std::vector<TBytes>{{0x07}}));
}

INSTANTIATE_TEST_SUITE_P(Replies, Count41Test,
                         ::testing::Values(structValueCase{"Five", eReply, {5}, 5},
                                           structValueCase{"Full", eReply, {255, 7}, 255},
                                           structValueCase{"Zero", eReply, {0}, 0},
                                           structValueCase{"NoReply", eNoReply, {}, 0},
                                           structValueCase{"BadChecksum", eBadChecksum, {5}, 0}),
                         [](const ::testing::TestParamInfo<structValueCase>& i) { return i.param.name; });

class BlockSize41Test : public Device41Test, public ::testing::WithParamInterface<structValueCase> {};

TEST_P(BlockSize41Test, SizeHighByteFirst) {
  Answer(GetParam().how, GetParam().reply);
  EXPECT_EQ(device.MemoryBlockSizeRead(7), GetParam().result);
  EXPECT_EQ(WrittenPayloads(port.written), (std::vector<TBytes>{{'A', 7}}));
}

INSTANTIATE_TEST_SUITE_P(Replies, BlockSize41Test,
                         ::testing::Values(structValueCase{"Seven", eReply, {0, 0x02, 0xBC}, 700},
                                           structValueCase{"Largest", eReply, {0, 0xFF, 0xFF}, 65535},
                                           structValueCase{"Status", eReply, {2, 0x02, 0xBC}, 0},
                                           structValueCase{"Short", eReply, {0, 0x02}, 0},
                                           structValueCase{"NoReply", eNoReply, {}, 0},
                                           structValueCase{"BadChecksum", eBadChecksum, {0, 1, 1}, 0}),
                         [](const ::testing::TestParamInfo<structValueCase>& i) { return i.param.name; });

class Chunk41Test : public Device41Test, public ::testing::WithParamInterface<structValueCase> {};

TEST_P(Chunk41Test, ChunkBehindTheStatus) {
  Answer(GetParam().how, GetParam().reply);
  const uint8_t* chunk = nullptr;
  EXPECT_EQ(device.MemoryChunkRead(2, 0x1234, &chunk), GetParam().result);
  if (GetParam().how != eWrongAck) {
    EXPECT_EQ(WrittenPayloads(port.written), (std::vector<TBytes>{{'v', 2, 0x12, 0x34}}));
  }
  if (GetParam().result > 0) {
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(TBytes(chunk, chunk + GetParam().result),
              TBytes(GetParam().reply.begin() + 1, GetParam().reply.end()));
  } else {
    EXPECT_EQ(chunk, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, Chunk41Test,
                         ::testing::Values(structValueCase{"Two", eReply, {0, 0xAA, 0xBB}, 2},
                                           structValueCase{"Full", eReply, Cat({{0}, TBytes(255, 0x11)}),
                                                           255},
                                           structValueCase{"StatusOnly", eReply, {0}, 0},
                                           structValueCase{"Status", eReply, {3, 0xAA}, 0},
                                           structValueCase{"NoReply", eNoReply, {}, 0},
                                           structValueCase{"WrongAck", eWrongAck, {}, 0}),
                         [](const ::testing::TestParamInfo<structValueCase>& i) { return i.param.name; });

TEST_F(Device41Test, VersionThreeWaitsBetweenChunkCommandAndReply) {
  for (uint8_t major : {3, 4}) {
    device.versionMajor = major;
    port.pauses.clear();
    port.ReplyFeed({0, 1});
    ASSERT_EQ(device.MemoryChunkRead(0, 0, nullptr), 1);
    // The handshake writer's three pauses, then 100 ms for a version 3 collector only.
    std::vector<int32_t> expected = {8, 8, 8};
    if (major == 3) expected.push_back(100);
    EXPECT_EQ(port.pauses, expected) << int(major);
    // The other commands never wait.
    port.pauses.clear();
    port.ReplyFeed({0, 0, 5});
    ASSERT_EQ(device.MemoryBlockSizeRead(0), 5);
    EXPECT_EQ(port.pauses, (std::vector<int32_t>{8, 8, 8}));
  }
}

// --- The block read ---

TEST_F(Device41Test, BlockOf700BytesInChunksOf255) {
  BlockFeed(700, 255);
  uint8_t* data = nullptr;
  EXPECT_EQ(device.MemoryBlockRead(4, &data), 700);
  EXPECT_EQ(data, device.block->data);
  EXPECT_EQ(device.block->used, 700);
  EXPECT_EQ(device.block->capacity, kBlockBufferInitial);
  for (int32_t i = 0; i < 700; ++i) ASSERT_EQ(data[i], i % 251) << i;
  std::vector<TBytes> sent = WrittenPayloads(port.written);
  EXPECT_EQ(sent,
            (std::vector<TBytes>{{'A', 4}, {'v', 4, 0, 0}, {'v', 4, 0x00, 0xFF}, {'v', 4, 0x01, 0xFE}}));
}

TEST_F(Device41Test, BlockOf12000BytesGrowsTheBufferAndReadsWhole) {
  BlockFeed(12000, 255);
  uint8_t* data = nullptr;
  EXPECT_EQ(device.MemoryBlockRead(0, &data), 12000);
  EXPECT_EQ(device.block->capacity, 12000);
  EXPECT_EQ(device.block->used, 12000);
  for (int32_t i = 0; i < 12000; ++i) ASSERT_EQ(data[i], i % 251) << i;
  EXPECT_EQ(WrittenPayloads(port.written).size(), 1u + 48u);
}

TEST_F(Device41Test, ChunkPastTheSizeIsCutThere) {
  // 10300 bytes announced, more than the buffer holds: it grows to exactly 10300 (the heap's guard
  // behind it), and the last of the 41 chunks brings 255 bytes where 100 are left: the buffer is never
  // written past.
  const uint16_t size = 10300;
  const int32_t chunks = 41;
  port.ReplyFeed({0, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size & 0xFF)});
  for (int32_t i = 1; i <= chunks; ++i) port.ReplyFeed(Cat({{0}, TBytes(255, static_cast<uint8_t>(i))}));
  EXPECT_EQ(device.MemoryBlockRead(0, nullptr), size);
  EXPECT_EQ(device.block->capacity, size);
  EXPECT_EQ(device.block->used, size);
  EXPECT_EQ(device.block->data[size - 1], chunks);
  EXPECT_EQ(WrittenPayloads(port.written).size(), 1u + chunks);
}

TEST_F(Device41Test, FailedBlockReadsHoldNoBlock) {
  const struct {
    const char* name;
    std::vector<TBytes> replies;
  } cases[] = {
      {"SizeRefused", {{1, 0, 10}}},
      {"SizeZero", {{0, 0, 0}}},
      {"ChunkRefused", {{0, 0x01, 0x2C}, Cat({{0}, TBytes(255, 1)}), {4}}},
      {"ChunkEmpty", {{0, 0x01, 0x2C}, {0}}},
  };
  for (const auto& c : cases) {
    // A sound block first, so that a failed read has something to leave behind.
    BlockFeed(20, 255);
    ASSERT_EQ(device.MemoryBlockRead(0, nullptr), 20) << c.name;
    for (const TBytes& r : c.replies) port.ReplyFeed(r);
    EXPECT_EQ(device.MemoryBlockRead(1, nullptr), 0) << c.name;
    EXPECT_EQ(device.block->used, 0) << c.name;
    EXPECT_EQ(device.BlockByteGet(0), -1) << c.name;
    port.input.clear();
  }
  // A chunk exchange that fails at once.
  port.ReplyFeed({0, 0, 5});
  EXPECT_EQ(device.MemoryBlockRead(1, nullptr), 0);
}

// --- Identity and kind of a block ---

// Feeds and reads a block of the given bytes.
void BlockServe(CScriptPort& port, CRVXCommD724& device, const TBytes& bytes) {
  port.ReplyFeed({0, static_cast<uint8_t>(bytes.size() >> 8), static_cast<uint8_t>(bytes.size() & 0xFF)});
  for (size_t offset = 0; offset < bytes.size(); offset += 255) {
    TBytes reply = {0};
    reply.insert(reply.end(), bytes.begin() + static_cast<long>(offset),
                 bytes.begin() + static_cast<long>(std::min(bytes.size(), offset + 255)));
    port.ReplyFeed(reply);
  }
  ASSERT_EQ(device.MemoryBlockRead(0, nullptr), bytes.size());
  // Whatever lies behind the block in the buffer stays out of reach.
  BufferGuard(device.block.get());
}

TEST_F(Device41Test, IdentityOfBothLayoutsWithinTheBlock) {
  TBytes block(40, 'x');
  std::copy_n("PUMP-01   ", 10, block.begin() + 1);
  std::copy_n("FAN 3     ", 10, block.begin() + 24);
  const struct {
    uint8_t major;
    size_t size;
    const char* identity;
  } cases[] = {
      {4, 40, "PUMP-01   "},
      {3, 40, "FAN 3     "},
      // Blocks that end inside the field or before it.
      {4, 6, "PUMP-"},
      {3, 30, "FAN 3 "},
      {3, 24, ""},
      {4, 1, ""},
  };
  for (const auto& c : cases) {
    device.versionMajor = c.major;
    BufferGuardLift(device.block.get());
    BlockServe(port, device, TBytes(block.begin(), block.begin() + static_cast<long>(c.size)));
    EXPECT_STREQ(device.IdentityCopy().text, c.identity) << int(c.major) << " " << c.size;
  }
  // With no block held the identity stays.
  BufferGuardLift(device.block.get());
  port.ReplyFeed({1, 0, 0});
  EXPECT_EQ(device.MemoryBlockRead(0, nullptr), 0);
  device.identity.TextCopy("KEPT");
  EXPECT_STREQ(device.IdentityCopy().text, "KEPT");
}

struct structKindCase {
  uint8_t major;
  uint8_t minor;
  TBytes block;  // the block's bytes from byte 0
  int32_t type;  // RecordTypeGet
  int32_t code;  // KindFromBlock
  uint8_t param;
};

// A block of `size` bytes of fill 0xEE with byte 0 = t and the given bytes at their offsets.
TBytes BlockOf(uint8_t t, size_t size, std::initializer_list<std::pair<size_t, uint8_t>> fields) {
  TBytes b(size, 0xEE);
  b[0] = t;
  for (const auto& f : fields) b[f.first] = f.second;
  return b;
}

TEST_F(Device41Test, KindOfEveryRecordTypeByVersion) {
  const structKindCase cases[] = {
      // Version 4.x: quantity byte 16, parameters at 17, 16 and 26.
      {4, 1, BlockOf(1, 30, {{16, 20}, {17, 30}}), 1, kMeaTypeVelocity, 2},
      {4, 1, BlockOf(1, 30, {{16, 10}, {17, 10}}), 1, kMeaTypeAcceleration, 0},
      {4, 3, BlockOf(1, 30, {{16, 30}, {17, 40}}), 1, kMeaTypeDisplacement, 3},
      {4, 3, BlockOf(1, 30, {{16, 30}, {17, 41}}), 1, kMeaTypeDisplacement, 0},
      {4, 1, BlockOf(1, 30, {{16, 40}, {17, 10}}), 1, kMeaTypeNone, 0},
      {4, 1, BlockOf(4, 30, {{16, 10}}), 4, kMeaTypePhase, 2},
      {4, 1, BlockOf(4, 30, {{16, 30}}), 4, kMeaTypePhase, 0},
      {4, 1, BlockOf(5, 30, {}), 5, kMeaTypeSpeed, 0},
      {4, 1, BlockOf(6, 30, {}), 6, kMeaTypeBalancing, 0},
      {4, 3, BlockOf(7, 30, {}), 7, kMeaTypeBalancing, 0},
      {4, 1, BlockOf(8, 30, {{26, 47}}), 8, kMeaTypeFFT, 6},
      {4, 1, BlockOf(8, 30, {{26, 20}}), 8, kMeaTypeFFT, 1},
      {4, 1, BlockOf(9, 30, {}), 9, kMeaTypeBearing724, 0},
      {4, 1, BlockOf(2, 30, {}), 2, kMeaTypeNone, 0},
      {4, 3, BlockOf(200, 30, {}), 200, kMeaTypeNone, 0},
      // Short blocks: a field past the end holds no value.
      {4, 1, BlockOf(1, 16, {}), 1, kMeaTypeNone, 0},
      {4, 1, BlockOf(1, 17, {{16, 20}}), 1, kMeaTypeVelocity, 0},
      {4, 1, BlockOf(8, 26, {}), 8, kMeaTypeFFT, 0},
      // Version 3.0: byte 2 & 5 the quantity, byte 1 & 0x60 the filter; only types 1, 6, 7, 8 kept.
      {3, 0, BlockOf(1, 40, {{1, 0x20}, {2, 0x01}}), 1, kMeaTypeVelocity, 1},
      {3, 0, BlockOf(1, 40, {{1, 0x7F}, {2, 0x05}}), 1, kMeaTypeNone, 0},
      {3, 0, BlockOf(1, 40, {{1, 0x9F}, {2, 0xFE}}), 1, kMeaTypeDisplacement, 7},
      {3, 0, BlockOf(1, 40, {{1, 0x60}, {2, 0x00}}), 1, kMeaTypeAcceleration, 8},
      {3, 0, BlockOf(8, 40, {{2, 0x04}}), 8, kMeaTypeFFT, 0},
      {3, 0, BlockOf(8, 40, {{2, 0x00}}), 8, kMeaTypeFFT, 2},
      {3, 0, BlockOf(6, 40, {}), 6, kMeaTypeBalancing, 0},
      {3, 0, BlockOf(4, 40, {}), 0, kMeaTypeNone, 0},
      {3, 0, BlockOf(9, 40, {}), 0, kMeaTypeNone, 0},
      {3, 0, BlockOf(1, 2, {{1, 0x20}}), 1, kMeaTypeNone, 0},
  };
  for (const structKindCase& c : cases) {
    device.versionMajor = c.major;
    device.versionMinor = c.minor;
    BufferGuardLift(device.block.get());
    BlockServe(port, device, c.block);
    const int32_t t = device.RecordTypeGet();
    EXPECT_EQ(t, c.type) << int(c.major) << " type " << int(c.block[0]);
    uint8_t param = 99;
    EXPECT_EQ(device.KindFromBlock(t, &param), c.code) << int(c.major) << " type " << int(c.block[0]);
    EXPECT_EQ(param, c.param) << int(c.major) << " type " << int(c.block[0]);
  }
  // Nothing held: no type.
  BufferGuardLift(device.block.get());
  port.ReplyFeed({1, 0, 0});
  device.MemoryBlockRead(0, nullptr);
  EXPECT_EQ(device.RecordTypeGet(), -1);
  EXPECT_EQ(device.KindFromBlock(1, nullptr), kMeaTypeNone);
}

TEST_F(Device41Test, DeviceKindOfTheMeasurements) {
  const struct {
    uint8_t major, minor;
    int32_t kind;
  } cases[] = {{3, 0, eDeviceKind724V30}, {4, 3, eDeviceKind724V43}, {4, 1, eDeviceKind724V41}};
  for (const auto& c : cases) {
    device.versionMajor = c.major;
    device.versionMinor = c.minor;
    EXPECT_EQ(device.MeasurementDeviceKind(), c.kind);
  }
}

}  // namespace
