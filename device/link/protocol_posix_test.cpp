// The packet layer against the collector simulator on an in-process line: both packet pairs, every
// framing failure, the largest payload, the version query of every model and the choice of the pair.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "device/link/protocol.h"
#include "device/link/simport_testutil.h"
#include "device/model613/commd613.h"

namespace {

constexpr int32_t kPort = 3;

// A test name for a profile name: "613-99" gives "p613_99".
std::string ProfileTestName(const char* profile) {
  std::string n = profile;
  for (char& ch : n) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return "p" + n;
}

class SimDeviceTest : public ::testing::Test {
 protected:
  void Start(const std::string& profile, const std::vector<std::string>& faults = {}) {
    ASSERT_TRUE(SimStart(sim, profile, "", faults));
    ASSERT_EQ(device.PortOpen(kPort, 4800), 1);
  }
  // Puts the payload into the command buffer.
  void CommandSet(const std::vector<uint8_t>& payload) {
    device.command->BufferReset(static_cast<int32_t>(payload.size()), 0);
    for (size_t i = 0; i < payload.size(); ++i) device.command->data[i] = payload[i];
    device.command->used = static_cast<int32_t>(payload.size());
  }
  std::vector<uint8_t> ResultGet() const {
    return std::vector<uint8_t>(device.result->data, device.result->data + device.result->used);
  }
  std::vector<structSimExchange> Exchanges() { return sim.Device().ExchangesGet(); }
  // The installed writer and reader on the command and result buffers (or on the packet given).
  int32_t Write(CBuffer* packet) { return device.PacketWriteInstalled(packet); }
  int32_t Read(CBuffer* packet) { return device.PacketReadInstalled(packet); }

  CSimInProcess sim;
  CSimPort port{sim};
  CRVXCommD613 device{&port};
};

// --- Both pairs ---

struct structPairCase {
  const char* name;
  bool block;
};

class PairTest : public SimDeviceTest, public ::testing::WithParamInterface<structPairCase> {};

TEST_P(PairTest, VersionAndIdentityExchangeInThePairInstalled) {
  Start("613");
  if (GetParam().block) device.PairBlockSet();
  ASSERT_EQ(device.VersionRead(), eVersionDone);
  EXPECT_EQ(device.versionMajor, 5);
  EXPECT_EQ(device.versionMinor, 0);
  EXPECT_EQ((std::vector<uint8_t>{0x03, '5', '.', '0'}), ResultGet());
  uint16_t value = 0;
  ASSERT_EQ(device.IdentityValueRead(&value), 1);
  EXPECT_EQ(value, 4257);
  EXPECT_EQ(device.lastSent, device.command.get());
  EXPECT_EQ(device.lastReceived, device.result.get());

  std::vector<structSimExchange> log = Exchanges();
  ASSERT_EQ(log.size(), 2u);
  for (const structSimExchange& e : log) EXPECT_EQ(e.pair, GetParam().block ? ePairBlock : ePairHandshake);
  // 't' length payload checksum, as the collector received them.
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x70, 0xB5}), log[0].request);
  EXPECT_EQ((std::vector<uint8_t>{0x01, 0x53, 0x08, 0x9E}), log[1].request);
}

TEST_P(PairTest, LargestPayloadBothWays) {
  Start("613", {"p:max"});
  if (GetParam().block) device.PairBlockSet();
  // 256 bytes out: an access command of the wrong length, which the collector refuses with status 1.
  std::vector<uint8_t> big(256, 0xFF);
  big[0] = 'T';
  CommandSet(big);
  ASSERT_EQ(device.CommandExchange(), 1);
  EXPECT_EQ((std::vector<uint8_t>{0x01}), ResultGet());
  // 256 bytes back: the version reply padded to the largest payload (length byte 0xFF).
  CommandSet({'p'});
  ASSERT_EQ(Write(device.command.get()), 4);
  ASSERT_EQ(Read(device.result.get()), 256);
  std::vector<uint8_t> reply = ResultGet();
  EXPECT_EQ(reply[3], '0');
  EXPECT_EQ(reply[255], 0);

  std::vector<structSimExchange> log = Exchanges();
  ASSERT_GE(log.size(), 1u);
  EXPECT_EQ(log[0].payload, big);
}

TEST_P(PairTest, MoreThanTheLargestPayloadIsRefusedBeforeAnythingIsSent) {
  Start("613");
  if (GetParam().block) device.PairBlockSet();
  CommandSet(std::vector<uint8_t>(257, 0x41));
  EXPECT_EQ(Write(device.command.get()), GetParam().block ? ePacketWriteBlockLong : ePacketWriteLong);
  EXPECT_EQ(device.lastSent, nullptr);
  // The line stays quiet: the next exchange is the collector's first.
  ASSERT_EQ(device.VersionRead(), eVersionDone);
  std::vector<structSimExchange> log = Exchanges();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].number, 1u);
}

TEST_P(PairTest, EmptyPacketIsRefused) {
  Start("613");
  if (GetParam().block) device.PairBlockSet();
  device.command->used = 0;
  EXPECT_EQ(Write(device.command.get()), ePacketWriteEmpty);
  EXPECT_EQ(Write(nullptr), ePacketWriteNull);
  EXPECT_EQ(Read(nullptr), ePacketReadNull);
  EXPECT_TRUE(Exchanges().empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, PairTest,
                         ::testing::Values(structPairCase{"Handshake", false}, structPairCase{"Block", true}),
                         [](const ::testing::TestParamInfo<structPairCase>& i) { return i.param.name; });

// --- Framing failures ---

struct structFramingCase {
  const char* name;
  bool block;
  const char* fault;
  int32_t write;  // expected writer result for 'p'
  int32_t read;   // expected reader result (not read when the write failed)
};

class FramingErrorTest : public SimDeviceTest, public ::testing::WithParamInterface<structFramingCase> {};

TEST_P(FramingErrorTest, VersionQueryUnderFault) {
  const structFramingCase& c = GetParam();
  Start("613", {c.fault});
  if (c.block) device.PairBlockSet();
  CommandSet({'p'});
  ASSERT_EQ(Write(device.command.get()), c.write);
  if (c.write < 1) {
    EXPECT_EQ(device.lastSent, nullptr);
    return;
  }
  EXPECT_EQ(Read(device.result.get()), c.read);
  // Only a complete, checked reply becomes the last packet received.
  EXPECT_EQ(device.lastReceived, c.read > 0 ? device.result.get() : nullptr);
  if (c.read > 0) {
    EXPECT_EQ((std::vector<uint8_t>{0x03, '5', '.', '0'}), ResultGet());
  }
}

const structFramingCase kFramingCases[] = {
    // Handshake writer: the acknowledge of 't'.
    {"HandshakeNoAck", false, "*@1:noack", ePacketWriteNoAck, 0},
    {"HandshakeWrongAck", false, "*@1:ack=8A", ePacketWriteWrongAck, 0},
    {"HandshakeStrayBeforeAck", false, "*@1:preack=00", ePacketWriteWrongAck, 0},
    // Plain reader.
    {"HandshakeNoReply", false, "p:noreply", 4, ePacketReadLength},
    {"HandshakeReplyTooLate", false, "p:delay=600", 4, ePacketReadLength},
    {"HandshakeReplyLateWithinTimeout", false, "p:delay=120", 4, 4},
    {"HandshakeShortPayload", false, "p:short", 4, ePacketReadShort},
    {"HandshakeLengthByteOnly", false, "p:short=0", 4, ePacketReadShort},
    {"HandshakeBadChecksum", false, "p:badsum", 4, ePacketReadChecksum},
    {"HandshakeNoChecksum", false, "p:nosum", 4, ePacketReadChecksum},
    {"HandshakeStrayByteBeforeReply", false, "p:pre=00", 4, ePacketReadChecksum},
    {"HandshakeStrayByteAfterReply", false, "p:post=74", 4, 4},
    // Block pair: the reply's acknowledge, then the same reader.
    {"BlockNoAck", true, "*@1:noack", 4, ePacketReadWrongAck},
    {"BlockWrongAck", true, "*@1:ack=8A", 4, ePacketReadWrongAck},
    {"BlockStrayBeforeAck", true, "*@1:preack=00", 4, ePacketReadWrongAck},
    {"BlockNoReply", true, "p:noreply", 4, ePacketReadLength},  // the acknowledge alone comes
    {"BlockSilent", true, "*@1:noreply,noack", 4, ePacketReadNoAck},
    {"BlockShortPayload", true, "p:short", 4, ePacketReadShort},
    {"BlockLengthByteOnly", true, "p:short=0", 4, ePacketReadShort},
    {"BlockBadChecksum", true, "p:badsum", 4, ePacketReadChecksum},
    {"BlockNoChecksum", true, "p:nosum", 4, ePacketReadChecksum},
    {"BlockReplyTooLate", true, "p:delay=600", 4, ePacketReadNoAck},
    // The reply's first byte is awaited as long as one byte may take (100 ms + 100 ms), in both pairs.
    {"HandshakeFirstByteLate250", false, "p:delay=250", 4, ePacketReadLength},
    {"HandshakeFirstByteLate150", false, "p:delay=150", 4, 4},
    {"BlockFirstByteLate250", true, "p:delay=250", 4, ePacketReadNoAck},
    {"BlockFirstByteLate150", true, "p:delay=150", 4, 4},
};

INSTANTIATE_TEST_SUITE_P(Faults, FramingErrorTest, ::testing::ValuesIn(kFramingCases),
                         [](const ::testing::TestParamInfo<structFramingCase>& i) { return i.param.name; });

TEST_F(SimDeviceTest, WrongAckSendsNothingMore) {
  Start("613", {"*@1:ack=8A"});
  EXPECT_EQ(device.VersionRead(), eVersionExchange);
  // The collector drops the packet it waited for after its inter-byte time-out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<structSimExchange> log = Exchanges();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].request.empty());
}

TEST_F(SimDeviceTest, StaleReplyIsNoVersion) {
  // The collector answers the version query with the identity reply of the exchange before it.
  Start("613", {"p@1:stale"});
  uint16_t value = 0;
  ASSERT_EQ(device.IdentityValueRead(&value), 1);
  EXPECT_EQ(device.VersionRead(), eVersionCount);
  EXPECT_EQ(device.KindFromVersion(), eDeviceKindNone);
}

TEST_F(SimDeviceTest, BadChecksumKeepsThePacketsRemembered) {
  Start("613", {"p@2:badsum"});
  ASSERT_EQ(device.VersionRead(), eVersionDone);
  CBuffer* received = device.lastReceived;
  ASSERT_EQ(received, device.result.get());
  EXPECT_EQ(device.VersionRead(), eVersionExchange);
  EXPECT_EQ(device.lastReceived, received);
}

// --- Version query and kinds ---

struct structProfileCase {
  const char* profile;
  int32_t read;     // VersionRead
  int32_t kind;     // KindFromVersion
  int32_t connect;  // DeviceConnect
  const char* name;
};

class VersionTest : public SimDeviceTest, public ::testing::WithParamInterface<structProfileCase> {};

TEST_P(VersionTest, VersionMapsToKindAndName) {
  const structProfileCase& c = GetParam();
  Start(c.profile);
  // As detection does: the kind is asked for only when a version was read.
  int32_t read = device.VersionRead();
  EXPECT_EQ(read, c.read);
  int32_t kind = read < 1 ? eDeviceKindNone : device.KindFromVersion();
  EXPECT_EQ(kind, c.kind);
  EXPECT_STREQ(DeviceKindNameGet(kind), c.name);
}

TEST_P(VersionTest, ConnectClosesThePortUnlessTheKindIsKnown) {
  const structProfileCase& c = GetParam();
  Start(c.profile);
  EXPECT_EQ(device.DeviceConnect(), c.connect);
  EXPECT_EQ(port.PortIsOpen(), c.connect == eConnectDone ? 1 : 0);
  EXPECT_EQ(device.kind, c.kind);
}

const structProfileCase kProfiles[] = {
    {"724-4.1", 1, 0, 1, "DEVICE 724 V4.1"},
    {"2860-2.1", 1, 1, 1, "DEVICE 2860 V2.1"},
    {"2860-2.2", 1, 2, 1, "DEVICE 2860 V2.2"},
    {"724-4.3", 1, 3, 1, "DEVICE 724 V4.3"},
    {"613", 1, 4, 1, "DEVICE 613 V5.0"},
    {"724-3.0", 1, 5, 1, "DEVICE 724 V3.0"},
    {"kr480", 1, 6, 1, "Sonvek KR480"},
    {"unknown-4.2", 1, 8, eConnectUnknown, "Device not recognized!"},
    {"unknown-6.0", 1, 8, eConnectUnknown, "Device not recognized!"},
    {"short", eVersionCount, 8, eConnectVersion, "Device not recognized!"},
    {"comma", eVersionPoint, 8, eConnectVersion, "Device not recognized!"},
    {"silent", eVersionExchange, 8, eConnectVersion, "Device not recognized!"},
};

INSTANTIATE_TEST_SUITE_P(Profiles, VersionTest, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<structProfileCase>& i) {
                           return ProfileTestName(i.param.profile);
                         });

TEST_F(SimDeviceTest, CommaVersionKeepsTheMajor) {
  Start("comma");
  EXPECT_EQ(device.VersionRead(), eVersionPoint);
  EXPECT_EQ(device.versionMajor, 5);
  EXPECT_EQ(device.versionMinor, 0);
}

// --- The packet pair of the 613 family ---

struct structIdentityCase {
  const char* profile;
  bool block;
};

class PairChoiceTest : public SimDeviceTest, public ::testing::WithParamInterface<structIdentityCase> {};

TEST_P(PairChoiceTest, IdentityFromOneHundredSwitchesToBlockPair) {
  Start(GetParam().profile);
  ASSERT_EQ(device.DeviceConnect(), eConnectDone);
  // A pair left from an earlier transfer does not matter: the choice starts from the handshake pair.
  device.PairBlockSet();
  ASSERT_EQ(device.ProtocolOptimize(), 1);
  EXPECT_EQ(device.PairBlockIs(), GetParam().block ? 1 : 0);
  ASSERT_EQ(device.TransferEnd(), 1);

  std::vector<structSimExchange> log = Exchanges();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].pair, ePairHandshake);  // the identity query itself
  EXPECT_EQ(log[2].pair, GetParam().block ? ePairBlock : ePairHandshake);
}

INSTANTIATE_TEST_SUITE_P(
    Identities, PairChoiceTest,
    ::testing::Values(structIdentityCase{"613-99", false}, structIdentityCase{"613", true},
                      structIdentityCase{"613-999", true}, structIdentityCase{"613-1000", true},
                      structIdentityCase{"kr480", true}),
    [](const ::testing::TestParamInfo<structIdentityCase>& i) { return ProfileTestName(i.param.profile); });

TEST_F(SimDeviceTest, IdentityTextGroupsDigits) {
  Start("613-1000");
  CStr text(128);
  ASSERT_EQ(device.IdentityTextRead(text), 1);
  EXPECT_STREQ(text.text, "1 000");
}

TEST_F(SimDeviceTest, UnreadableIdentityKeepsHandshakePair) {
  Start("613", {"5307:noreply"});
  device.PairBlockSet();
  EXPECT_EQ(device.ProtocolOptimize(), 0);
  EXPECT_EQ(device.PairBlockIs(), 0);
}

}  // namespace
