// The packet layer on a scripted port: the exact bytes and pauses of both writers, the port failures of
// every step, the time-out records, the version table, connecting and the putting of texts.
#include "device/link/protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/scriptport_testutil.h"

namespace {

// Runs the packet layer on a scripted port: Feed queues what the collector would send, and the
// port logs writes, pauses, read sizes and time-out records for the tests to compare. SetUp has
// already opened the port, so opens and applied hold one entry each before a test body starts;
// tests that count time-out records clear applied first.
class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(device.PortOpen(2, 4800), 1); }
  // The writers and the checksum go by used, not by the capacity, so used is set by hand after the
  // bytes are in. A payload larger than the protocol allows can be put here too, which the refusal
  // tests need.
  void CommandSet(const std::vector<uint8_t>& payload) {
    device.command->BufferReset(static_cast<int32_t>(payload.size()), 0);
    for (size_t i = 0; i < payload.size(); ++i) device.command->data[i] = payload[i];
    device.command->used = static_cast<int32_t>(payload.size());
  }

  // Must stay declared before device: the device keeps working on this port, and members are
  // destroyed in reverse order, so the port outlives it.
  CScriptPort port;
  CRVXDeviceProtocol device{&port};
};

// The checksum starts from 0xC5 and XORs in each used byte: 0xC5 ^ 0x70 = 0xB5, and 0xC5 ^ 0x53 ^
// 0x08 = 0x9E. A buffer with storage but nothing used gives the bare seed, while one without
// storage, or a null packet, gives 0.
TEST(PacketChecksumTest, SeedXorPayload) {
  CBuffer packet(8);
  EXPECT_EQ(CRVXDeviceProtocol::PacketChecksum(&packet), 0xC5);  // nothing used
  packet.data[0] = 0x70;
  packet.used = 1;
  EXPECT_EQ(CRVXDeviceProtocol::PacketChecksum(&packet), 0xB5);
  packet.data[0] = 0x53;
  packet.data[1] = 0x08;
  packet.used = 2;
  EXPECT_EQ(CRVXDeviceProtocol::PacketChecksum(&packet), 0x9E);
  CBuffer empty;
  EXPECT_EQ(CRVXDeviceProtocol::PacketChecksum(&empty), 0);
  EXPECT_EQ(CRVXDeviceProtocol::PacketChecksum(nullptr), 0);
}

TEST_F(ProtocolTest, HandshakeWriteSendsStartThenFrameAfterAck) {
  // The acknowledge has to be queued before the write, because the handshake writer waits for it
  // between 't' and the rest of the frame.
  port.Feed({0x8B});
  CommandSet({'S', 0x07});
  // The result counts the bytes on the line, not the payload: 't', length, two payload bytes and
  // checksum make 5. The length byte holds the payload size minus one, so two bytes are announced
  // as 0x01.
  EXPECT_EQ(device.PacketWriteHandshake(device.command.get()), 5);
  EXPECT_EQ((std::vector<uint8_t>{0x74, 0x01, 0x53, 0x07, 0x91}), port.written);
  EXPECT_EQ((std::vector<int32_t>{8, 8, 8}), port.pauses);
  EXPECT_EQ(port.writeCalls, 4);  // 't', length, payload, checksum
  EXPECT_EQ(device.lastSent, device.command.get());
}

// The frame is the same as in the handshake pair, but nothing is read here: the acknowledge is
// left for PacketReadAcked to take ahead of the reply.
TEST_F(ProtocolTest, BlockWriteSendsWholePacketInOneWrite) {
  CommandSet({'S', 0x07});
  EXPECT_EQ(device.PacketWriteBlock(device.command.get()), 5);
  EXPECT_EQ((std::vector<uint8_t>{0x74, 0x01, 0x53, 0x07, 0x91}), port.written);
  EXPECT_EQ(port.writeCalls, 1);
  EXPECT_TRUE(port.pauses.empty());
  EXPECT_TRUE(port.reads.empty());
}

// Write calls are counted from 1, and 0 in failAt or shortAt leaves that failure out. In the
// handshake pair calls 1 to 4 are 't', length, payload and checksum; the block pair has only call
// 1.
struct structWriteFailCase {
  const char* name;
  bool block;
  int32_t failAt;   // write call that writes nothing
  int32_t shortAt;  // write call that writes one byte fewer
  int32_t expected;
};

class WriteFailTest : public ProtocolTest, public ::testing::WithParamInterface<structWriteFailCase> {};

TEST_P(WriteFailTest, FailedWriteNamesTheStep) {
  const structWriteFailCase& c = GetParam();
  // Only the handshake writer needs this acknowledge; without it the steps after 't' would never
  // be reached.
  port.Feed({0x8B});
  port.writeFailAt = c.failAt;
  port.writeShortAt = c.shortAt;
  CommandSet({'S', 0x07});
  int32_t r = c.block ? device.PacketWriteBlock(device.command.get())
                      : device.PacketWriteHandshake(device.command.get());
  EXPECT_EQ(r, c.expected);
  // A packet becomes lastSent only once it is completely written, so a failure at any of these
  // steps leaves it null.
  EXPECT_EQ(device.lastSent, nullptr);
}

// A short write counts as a failed one: PayloadShort gets one of two payload bytes out and
// BlockShort four of five, and both report the payload step.
INSTANTIATE_TEST_SUITE_P(
    Steps, WriteFailTest,
    ::testing::Values(structWriteFailCase{"Start", false, 1, 0, ePacketWriteStart},
                      structWriteFailCase{"Length", false, 2, 0, ePacketWriteLength},
                      structWriteFailCase{"Payload", false, 3, 0, ePacketWritePayload},
                      structWriteFailCase{"PayloadShort", false, 0, 3, ePacketWritePayload},
                      structWriteFailCase{"Checksum", false, 4, 0, ePacketWriteChecksum},
                      structWriteFailCase{"Block", true, 1, 0, ePacketWritePayload},
                      structWriteFailCase{"BlockShort", true, 0, 1, ePacketWritePayload}),
    [](const ::testing::TestParamInfo<structWriteFailCase>& i) { return i.param.name; });

TEST_F(ProtocolTest, HandshakeWriteRefusesOverlongPacketBeforeSending) {
  std::vector<uint8_t> big(257, 0x11);
  CommandSet(big);
  EXPECT_EQ(device.PacketWriteHandshake(device.command.get()), ePacketWriteLong);
  EXPECT_EQ(device.PacketWriteBlock(device.command.get()), ePacketWriteBlockLong);
  EXPECT_TRUE(port.written.empty());
  big.resize(256);
  CommandSet(big);
  // The largest payload is 256 bytes: with 't', length and checksum that makes 259, and the length
  // byte is 256 - 1 = 0xFF. Since the refusals above wrote nothing, written[1] is this frame's
  // length byte.
  EXPECT_EQ(device.PacketWriteBlock(device.command.get()), 259);
  EXPECT_EQ(port.written[1], 0xFF);
}

// The length byte, then the payload with its checksum; in the block pair the acknowledge is read alone
// before them, so that its wait is that of one byte.
TEST_F(ProtocolTest, ReadTakesTheLengthThenPayloadAndChecksumTogether) {
  // Length byte 0x02 announces three payload bytes, so the second read asks for 3 + 1 = 4 bytes,
  // checksum included. The checksum is 0xC5 ^ 0x00 ^ 0x64 ^ 0x00 = 0xA1.
  port.Feed({0x02, 0x00, 0x64, 0x00, 0xA1});
  EXPECT_EQ(device.PacketRead(device.result.get()), 3);
  EXPECT_EQ((std::vector<int32_t>{1, 4}), port.reads);
  port.reads.clear();
  port.Feed({0x8B, 0x02, 0x00, 0x64, 0x00, 0xA1});
  EXPECT_EQ(device.PacketReadAcked(device.result.get()), 3);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 4}), port.reads);
  EXPECT_EQ(device.result->data[1], 0x64);
  EXPECT_EQ(device.lastReceived, device.result.get());
}

// The reader enlarges a buffer that has storage but is too small, here from 2 to at least 3 bytes.
// A buffer that never had storage is refused instead, even for a one-byte reply.
TEST_F(ProtocolTest, ReadGrowsASmallPacketToTheAnnouncedLength) {
  CBuffer small(2);
  port.Feed({0x02, 0x00, 0xA1, 0x10, 0x74});
  EXPECT_EQ(device.PacketRead(&small), 3);
  EXPECT_GE(small.capacity, 3);
  EXPECT_EQ(small.data[2], 0x10);
  CBuffer none;
  port.Feed({0x00, 0x00, 0xC5});
  EXPECT_EQ(device.PacketRead(&none), ePacketReadNoData);
}

TEST_F(ProtocolTest, AckedReadWantsTheAcknowledgeFirst) {
  port.Feed({0x8B, 0x00, 0x00, 0xC5});
  EXPECT_EQ(device.PacketReadAcked(device.result.get()), 1);
  port.Feed({0x00, 0x00, 0xC5});
  EXPECT_EQ(device.PacketReadAcked(device.result.get()), ePacketReadWrongAck);
  // Empties whatever the refused reply left queued; a leftover byte would be taken for another
  // wrong acknowledge instead of a missing one.
  port.input.clear();
  EXPECT_EQ(device.PacketReadAcked(device.result.get()), ePacketReadNoAck);
}

TEST_F(ProtocolTest, ClosedPortReadsNothing) {
  device.PortClose();
  EXPECT_EQ(port.BytesRead(1, device.result->data), 0);
  EXPECT_EQ(device.PacketRead(device.result.get()), ePacketReadLength);
}

// Opening applies read and write values together in one record, unlike TimeoutsDefaultSet, which
// takes two steps.
TEST_F(ProtocolTest, PortOpenAppliesDefaultTimeouts) {
  ASSERT_EQ(port.applied.size(), 1u);
  const structCommTimeouts& t = port.applied[0];
  EXPECT_EQ(t.readInterval, 0u);
  EXPECT_EQ(t.readMultiplier, 100u);
  EXPECT_EQ(t.readConstant, 100u);
  EXPECT_EQ(t.writeMultiplier, 100u);
  EXPECT_EQ(t.writeConstant, 100u);
  // Open already: nothing changes, the old rate stays.
  EXPECT_EQ(device.PortOpen(2, 57600), 1);
  EXPECT_EQ((std::vector<uint32_t>{4800}), port.opens);
}

TEST(DevicePortTest, OpenFailures) {
  CScriptPort port;
  CRVXDeviceProtocol device(&port);
  EXPECT_EQ(device.PortOpen(0, 4800), 0);
  EXPECT_EQ(device.PortOpen(-3, 4800), 0);
  port.openFails = true;
  EXPECT_EQ(device.PortOpen(4, 4800), 0);
  EXPECT_EQ(port.PortIsOpen(), 0);
  // Time-outs refused: the port still counts as open.
  port.openFails = false;
  // Apply calls are counted from 1, so this hits the next open only because the failed opens above
  // applied no time-outs.
  port.applyFailAt = 1;
  EXPECT_EQ(device.PortOpen(4, 4800), 1);
  EXPECT_EQ(port.PortIsOpen(), 1);
}

TEST(DevicePortTest, NativeSystemPortNeverOpens) {
#ifndef _WIN32
  CRVXDeviceProtocol device;
  EXPECT_EQ(device.PortOpen(1, 4800), 0);
  EXPECT_EQ(device.VersionRead(), eVersionExchange);
#endif
}

// The read values go out first with the write values still as they were (constant 9), then the
// write values follow. The result tells which step failed: 0 for the first, -1 for the second. As
// -1 is non-zero, callers must compare with 1 and not test for truth.
TEST_F(ProtocolTest, DefaultTimeoutsApplyReadValuesThenWriteValues) {
  port.timeouts.writeMultiplier = 7;
  port.timeouts.writeConstant = 9;
  port.applied.clear();
  EXPECT_EQ(device.TimeoutsDefaultSet(), 1);
  ASSERT_EQ(port.applied.size(), 2u);
  EXPECT_EQ(port.applied[0].readConstant, 100u);
  EXPECT_EQ(port.applied[0].writeConstant, 9u);
  EXPECT_EQ(port.applied[1].writeMultiplier, 100u);
  EXPECT_EQ(port.applied[1].writeConstant, 100u);
  port.applyFailAt = port.applyCalls + 1;
  EXPECT_EQ(device.TimeoutsDefaultSet(), 0);
  port.applyFailAt = port.applyCalls + 2;
  EXPECT_EQ(device.TimeoutsDefaultSet(), -1);
}

TEST_F(ProtocolTest, ReadTimeoutSetKeepsWriteValues) {
  port.applied.clear();
  // Differs from the default of 100, so that a call which reset the write values would show.
  port.timeouts.writeConstant = 55;
  EXPECT_EQ(port.ReadTimeoutSet(20000), 1);
  ASSERT_EQ(port.applied.size(), 1u);
  EXPECT_EQ(port.applied[0].readConstant, 20000u);
  EXPECT_EQ(port.applied[0].readMultiplier, 100u);
  EXPECT_EQ(port.applied[0].readInterval, 0u);
  EXPECT_EQ(port.applied[0].writeConstant, 55u);
}

// The argument counts steps of 10 ms and the result is held between 100 and 20000 ms: 9 gives 90
// and is raised to 100, 35 gives 350, and 65535 would give 655350 and is cut to 20000.
TEST(TimeoutSlowTest, TenMillisecondsEachWithinBounds) {
  EXPECT_EQ(TimeoutSlowGet(0), 100u);
  EXPECT_EQ(TimeoutSlowGet(9), 100u);
  EXPECT_EQ(TimeoutSlowGet(35), 350u);
  EXPECT_EQ(TimeoutSlowGet(2000), 20000u);
  EXPECT_EQ(TimeoutSlowGet(65535), 20000u);
}

// --- Version and kind ---

TEST(KindTest, EveryVersionOfTheTableAndOthers) {
  struct {
    uint8_t major, minor;
    // Kind 8 stands for every version outside the table, and no version here leads to 7. Both
    // numbers must match: 5.0 and 5.1 are different kinds, and 5.2 is none.
    int32_t kind;
  } cases[] = {{4, 1, 0}, {2, 1, 1}, {2, 2, 2}, {4, 3, 3}, {5, 0, 4}, {3, 0, 5},
               {5, 1, 6}, {4, 2, 8}, {6, 0, 8}, {0, 0, 8}, {5, 2, 8}};
  CScriptPort port;
  CRVXDeviceProtocol device(&port);
  for (const auto& c : cases) {
    device.versionMajor = c.major;
    device.versionMinor = c.minor;
    // The kind comes from the stored version numbers alone, without an exchange, and is both
    // returned and kept in device.kind. The casts make the message print numbers, since a uint8_t
    // streams as a character.
    EXPECT_EQ(device.KindFromVersion(), c.kind) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(device.kind, c.kind);
  }
}

TEST(KindTest, Names) {
  EXPECT_STREQ(DeviceKindNameGet(0), "DEVICE 724 V4.1");
  EXPECT_STREQ(DeviceKindNameGet(4), "DEVICE 613 V5.0");
  EXPECT_STREQ(DeviceKindNameGet(6), "Sonvek KR480");
  for (int32_t k : {7, 8, 200, -1}) EXPECT_STREQ(DeviceKindNameGet(k), "Device not recognized!");
}

struct structReplyCase {
  const char* name;
  std::vector<uint8_t> frame;  // what the collector sends after the acknowledge
  int32_t read;
  int32_t connect;
};

class VersionReplyTest : public ProtocolTest, public ::testing::WithParamInterface<structReplyCase> {};

// VersionRead and DeviceConnect each send their own version query, so acknowledge and reply are
// fed once for each. The written bytes are compared only up to the first query's four, as the
// second follows them.
TEST_P(VersionReplyTest, ReplyDecidesVersionAndConnect) {
  const structReplyCase& c = GetParam();
  port.Feed({0x8B});
  port.Feed(c.frame);
  EXPECT_EQ(device.VersionRead(), c.read);
  port.Feed({0x8B});
  port.Feed(c.frame);
  EXPECT_EQ(device.DeviceConnect(), c.connect);
  EXPECT_EQ(port.PortIsOpen(), c.connect == eConnectDone ? 1 : 0);
  EXPECT_EQ((std::vector<uint8_t>{0x74, 0x00, 0x70, 0xB5}),
            std::vector<uint8_t>(port.written.begin(), port.written.begin() + 4));
}

// Every frame here carries a correct checksum, so the refusals come from the version check and not
// from the framing. A good payload is four bytes: the count 3, then digit, point, digit.
// V42Unknown reads well but has no kind, so only connecting fails.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionReplyTest,
    ::testing::Values(
        structReplyCase{"V50", {0x03, 0x03, 0x35, 0x2E, 0x30, 0xED}, eVersionDone, eConnectDone},
        structReplyCase{"V41", {0x03, 0x03, 0x34, 0x2E, 0x31, 0xED}, eVersionDone, eConnectDone},
        structReplyCase{"V22", {0x03, 0x03, 0x32, 0x2E, 0x32, 0xE8}, eVersionDone, eConnectDone},
        structReplyCase{"V42Unknown", {0x03, 0x03, 0x34, 0x2E, 0x32, 0xEE}, eVersionDone, eConnectUnknown},
        structReplyCase{"CountTwo", {0x03, 0x02, 0x35, 0x2E, 0x30, 0xEC}, eVersionCount, eConnectVersion},
        structReplyCase{"ThreeBytesOnly", {0x02, 0x03, 0x35, 0x2E, 0xDD}, eVersionCount, eConnectVersion},
        structReplyCase{"Comma", {0x03, 0x03, 0x35, 0x2C, 0x30, 0xEF}, eVersionPoint, eConnectVersion},
        structReplyCase{"NoReply", {}, eVersionExchange, eConnectVersion}),
    [](const ::testing::TestParamInfo<structReplyCase>& i) { return i.param.name; });

// --- Texts into commands ---

class TextPutTest : public ProtocolTest {};

// The offset leaves bytes 0 to 2 free; three characters and the counted NUL follow, so used is 3 +
// 3 + 1 = 7.
TEST_F(TextPutTest, NulEndedTextBehindOffset) {
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, kTextPutNulEnded, kToDevice, "ab ", 3), 1);
  EXPECT_EQ(device.command->used, 7);  // trailing blank kept
  EXPECT_EQ(device.command->data[3], 'a');
  EXPECT_EQ(device.command->data[5], ' ');
  EXPECT_EQ(device.command->data[6], 0);
}

// The second argument limits the text: with 2, "abc" becomes the count byte 2 followed by "ab",
// three bytes in all. The other tests pass 0, which sets no limit of its own.
TEST_F(TextPutTest, CountedTextAndMaximum) {
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 2, kTextPutCounted, kToDevice, "abc", 0), 1);
  EXPECT_EQ(device.command->used, 3);
  EXPECT_EQ(device.command->data[0], 2);
  EXPECT_EQ(device.command->data[2], 'b');
}

TEST_F(TextPutTest, UncountedNulForOtherModes) {
  // A non-zero mark, so that the NUL behind the text is seen to be written although used does not
  // count it.
  device.command->data[4] = 0x55;
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 2, kFromDevice, "abcd", 0), 1);
  EXPECT_EQ(device.command->used, 4);
  EXPECT_EQ(device.command->data[4], 0);
}

// At most 255 characters are taken, which with the NUL fill 256 bytes.
TEST_F(TextPutTest, LongTextCutAt255) {
  std::string text(300, 'x');
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, kTextPutNulEnded, kToDevice, text.c_str(), 0), 1);
  EXPECT_EQ(device.command->used, 256);
  EXPECT_EQ(device.command->data[254], 'x');
  EXPECT_EQ(device.command->data[255], 0);
}

TEST_F(TextPutTest, Refusals) {
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, nullptr, 0), eTextPutBlank);
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, "   ", 0), eTextPutBlank);
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(nullptr, 0, 0, 0, "a", 0), eTextPutNoBuffer);
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, "a", -1), eTextPutOffset);
  // The text needs its offset, its characters and a NUL within 256 bytes: 253 + 3 + 1 = 257 is
  // refused, 252 + 3 + 1 = 256 just fits.
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, "abc", 253), eTextPutCapacity);
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, "abc", 252), eTextPutDone);
  // Stays last in this test, because it replaces the command buffer with one that has no storage.
  device.command.reset(new CBuffer());
  EXPECT_EQ(CRVXDeviceProtocol::CommandTextPut(&device, 0, 0, 0, "a", 0), eTextPutNoData);
}

// Without a model's own class the identity text succeeds but comes back empty, the identity value
// reports 0, and characters pass unchanged. None of these sends anything to the collector.
TEST_F(ProtocolTest, BaseIdentityOperations) {
  CStr text("old", -1);
  EXPECT_EQ(device.IdentityTextRead(text), 1);
  EXPECT_STREQ(text.text, "");
  uint16_t value = 7;
  EXPECT_EQ(device.IdentityValueRead(&value), 0);
  EXPECT_EQ(device.CharacterConvert(kToDevice, '\xB3'), '\xB3');
  EXPECT_TRUE(port.written.empty());
}

}  // namespace
