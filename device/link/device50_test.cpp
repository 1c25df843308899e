// Protocol 5 on a scripted port: the bytes of the commands whose layout matters most, the balancing
// record's pieces, the speed switch, the time-outs of the slow commands, the Polish letters and the
// record stamp.
#include "device/link/device50.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/scriptport_testutil.h"

namespace {

// Fixture with port 6 open at 4800 baud and the block pair installed, so a scripted reply starts
// with 0x8B. Replies have to be fed before the command that consumes them, since the script is all
// the device can read.
class Device50Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(device.PortOpen(6, 4800), 1);
    device.PairBlockSet();
  }
  // n replies of one status byte 0, block framed.
  void AcksFeed(int n) {
    // One reply is the acknowledge, length 0x00 for one payload byte, status 0, and the checksum
    // 0xC5 XOR 0 = 0xC5. The other replies in these tests follow the same rule: status 1 ends in
    // 0xC4, status 3 in 0xC6, status 4 in 0xC1.
    for (int i = 0; i < n; ++i) port.Feed({0x8B, 0x00, 0x00, 0xC5});
  }

  // Declared before the device because members are destroyed in reverse order and the device's
  // destructor still closes this port.
  CScriptPort port;
  CRVXDevice50 device{&port};
};

TEST(CharacterConvertTest, PolishLettersBothWays) {
  CScriptPort port;
  CRVXDevice50 device(&port);
  // a-ogonek, c-acute, e-ogonek, l-stroke, n-acute, o-acute, s-acute, z-acute, z-dot in code page 1250.
  const uint8_t lower[9] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF};
  // Same letter order as the lower case, so one index serves both: upper case maps to 0x80 + i and
  // lower case to 0x8A + i. For l-stroke, i = 3, that is 0x83 and 0x8D.
  const uint8_t upper[9] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
  for (int i = 0; i < 9; ++i) {
    char l = static_cast<char>(lower[i]), u = static_cast<char>(upper[i]);
    // The cast to uint8_t matters where char is signed: 0x8A would otherwise compare as -118 and
    // not as 138.
    EXPECT_EQ(static_cast<uint8_t>(device.CharacterConvert(kToDevice, l)), 0x8A + i) << i;
    EXPECT_EQ(static_cast<uint8_t>(device.CharacterConvert(kToDevice, u)), 0x80 + i) << i;
    EXPECT_EQ(device.CharacterConvert(kFromDevice, static_cast<char>(0x8A + i)), l) << i;
    EXPECT_EQ(device.CharacterConvert(kFromDevice, static_cast<char>(0x80 + i)), u) << i;
  }
  EXPECT_EQ(device.CharacterConvert(kToDevice, 'a'), 'a');
  EXPECT_EQ(device.CharacterConvert(kFromDevice, 'M'), 'M');
  // 0x89 lies in the gap between the two runs of nine codes (0x80 to 0x88 and 0x8A to 0x92), so it
  // has to pass unchanged.
  EXPECT_EQ(device.CharacterConvert(kFromDevice, '\x89'), '\x89');
  // A direction that is neither 0 nor 1 converts nothing, even for a letter that has a device
  // code.
  EXPECT_EQ(device.CharacterConvert(5, '\xB3'), '\xB3');
}

TEST(StampTest, BcdDateAndTime) {
  // 10:20:30 on 15 March 2024: seconds, minutes, hours, day - 1, month - 1, year - 2000.
  uint8_t r[10] = {'A', 1, 0, 0, 0x30, 0x20, 0x10, 0x14, 0x02, 0x24};
  CDate date;
  CTime time;
  // A zone set beforehand shows that decoding overwrites it: 0 is expected afterwards.
  time.zone = 0x85;
  EXPECT_EQ(DeviceDateTimeDecode(r, 10, &date, &time), 1);
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(time.zone, 0);
  EXPECT_EQ(time.hour, 10);
  EXPECT_EQ(time.minute, 20);
  EXPECT_EQ(time.second, 30);
}

// Date and time are judged separately. The half that is out of range keeps its old value while the
// valid half is still stored, although the result reports a rejection for the whole stamp.
TEST(StampTest, OutOfRangeLeavesTargetUnchanged) {
  uint8_t r[10] = {'A', 1, 0, 0, 0x05, 0x04, 0x03, 0x00, 0x12, 0x24};  // 13th month
  CDate date;
  date.DateSet(2001, 2, 3);
  CTime time;
  EXPECT_EQ(DeviceDateTimeDecode(r, 10, &date, &time), eDateTimeRejected);
  EXPECT_EQ(date.year, 2001);
  EXPECT_EQ(date.month, 2);
  // The time bytes 0x05, 0x04, 0x03 were valid, so hour 3 and second 5 arrive although month 0x12
  // + 1 = 13 was refused.
  EXPECT_EQ(time.hour, 3);
  EXPECT_EQ(time.second, 5);
  r[6] = 0x24;  // hour 24
  r[8] = 0x11;  // December
  EXPECT_EQ(DeviceDateTimeDecode(r, 10, &date, &time), eDateTimeRejected);
  // Now the halves change places: hour 24 is refused and hour 3 stays from the first call, while
  // month 0x11 + 1 = 12 is stored in the date.
  EXPECT_EQ(time.hour, 3);
  EXPECT_EQ(date.month, 12);
}

// The year is byte 9, so nine bytes cannot hold a stamp. A null record counts as having none
// either, whatever length is passed, and the date stays empty.
TEST(StampTest, ShortRecordHasNoStamp) {
  uint8_t r[9] = {'A', 1, 0, 0, 0x30, 0x20, 0x10, 0x14, 0x02};
  CDate date;
  CTime time;
  EXPECT_EQ(DeviceDateTimeDecode(r, 9, &date, &time), 0);
  EXPECT_EQ(DeviceDateTimeDecode(nullptr, 10, &date, &time), 0);
  EXPECT_TRUE(date.IsEmpty());
}

// --- The balancing record ---

struct structBalancingCase {
  const char* name;
  int32_t length;
  int32_t result;
  std::vector<int32_t> pieces;  // sizes of the 'a' pieces
};

class BalancingWriteTest : public Device50Test, public ::testing::WithParamInterface<structBalancingCase> {};

// Checks the frames of a balancing record against the split in the parameter. Refused lengths must
// fail before a single byte is written, so a collector is not left with a head whose pieces do not
// follow.
TEST_P(BalancingWriteTest, HeadThenPiecesBoundByTheAnnouncedRest) {
  const structBalancingCase& c = GetParam();
  // Enough for the longest case, one head and three pieces; the shorter cases leave replies
  // unread.
  AcksFeed(4);
  CRVXDevice50::structMeasurement m;
  m.index = 3;
  m.raw.BufferReset(c.length, c.length);
  // The factor 7 gives neighbouring bytes different values, so a piece cut one byte too early or
  // too late shows up in the checks below.
  for (int32_t i = 0; i < c.length; ++i) m.raw.data[i] = static_cast<uint8_t>(i * 7);
  m.raw.data[0] = 'D';
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), c.result);
  std::vector<std::vector<uint8_t>> sent = WrittenPayloads(port.written);
  if (c.result < 1) {
    EXPECT_TRUE(sent.empty());
    return;
  }
  // One frame for the head and one for each piece.
  ASSERT_EQ(sent.size(), c.pieces.size() + 1);
  const std::vector<uint8_t>& head = sent[0];
  ASSERT_EQ(head.size(), 47u);  // 'd', index, rest, 42 record bytes
  EXPECT_EQ(head[0], 'd');
  EXPECT_EQ(head[1], 3);
  EXPECT_EQ(head[2], 0);
  // The announced rest goes low byte first: 572 = 0x023C is sent as 0x3C, 0x02. With no pieces to
  // come the field holds 0xFFFF and not 0.
  uint16_t rest = static_cast<uint16_t>(head[3] | (head[4] << 8));
  EXPECT_EQ(rest, c.pieces.empty() ? 0xFFFF : 572);
  EXPECT_EQ(head[5], 'D');
  // The last head byte is record byte 41: 41 * 7 = 287, which is 31 in eight bits.
  EXPECT_EQ(head[46], static_cast<uint8_t>(41 * 7));
  int32_t offset = 0;
  for (size_t k = 0; k < c.pieces.size(); ++k) {
    const std::vector<uint8_t>& p = sent[k + 1];
    // Each piece carries 'a' and a two-byte offset in front of its data, so 197 data bytes make a
    // payload of 200.
    ASSERT_EQ(static_cast<int32_t>(p.size()), c.pieces[k] + 3) << k;
    EXPECT_EQ(p[0], 'a');
    EXPECT_EQ(p[1] | (p[2] << 8), offset);
    // Offsets count from the end of the head, not from the start of the record. The second piece
    // has offset 197 and therefore starts with record byte 42 + 197 = 239.
    EXPECT_EQ(p[3], static_cast<uint8_t>((42 + offset) * 7));
    offset += c.pieces[k];
  }
  // Every piece waits 500 ms for its answer.
  EXPECT_EQ(std::vector<int32_t>(c.pieces.size(), 500), port.pauses);
}

// Short600 is long enough for the head but leaves 558 bytes where 572 are needed; Short41 does not
// even fill the head. The case names become part of the test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lengths, BalancingWriteTest,
    ::testing::Values(structBalancingCase{"Full614", 614, 1, {197, 197, 178}},
                      // Longer than the collector's record: only what it holds goes out.
                      structBalancingCase{"Long700", 700, 1, {197, 197, 178}},
                      structBalancingCase{"HeadOnly42", 42, 1, {}},
                      structBalancingCase{"Short600", 600, eRecordWriteBalancingRest, {}},
                      structBalancingCase{"Short41", 41, eRecordWriteBalancingShort, {}}),
    [](const ::testing::TestParamInfo<structBalancingCase>& i) { return i.param.name; });

// Each write gets a good head reply first, so the error arises in a piece and must come back as a
// piece error, distinct from the head's errors.
TEST_F(Device50Test, BalancingPieceFailuresNameTheirStep) {
  CRVXDevice50::structMeasurement m;
  m.raw.BufferReset(614, 614);
  m.raw.data[0] = 'D';
  // The second piece is refused.
  AcksFeed(2);
  port.Feed({0x8B, 0x00, 0x01, 0xC4});
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteReplace), eRecordWritePieceStatus);
  // Emptied so that a leftover reply cannot be taken for the answer to the next head.
  port.input.clear();
  AcksFeed(1);
  // A well-formed packet with a right checksum but two payload bytes, where a piece expects the
  // status byte alone.
  port.Feed({0x8B, 0x01, 0x00, 0x00, 0xC5});
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWritePut), eRecordWritePieceLength);
  port.input.clear();
  AcksFeed(1);
  // The head is answered and the first piece is not, so the exchange itself fails.
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), eRecordWritePieceExchange);
}

// A record other than balancing goes out in a single 'l' frame. The refusals for a missing record
// and an unknown mode come first, while no reply is scripted.
TEST_F(Device50Test, RecordWriteModesAndRefusals) {
  CRVXDevice50::structMeasurement m;
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), eRecordWriteNoRecord);
  m.raw.BufferReset(12, 12);
  m.raw.data[0] = 'G';
  EXPECT_EQ(device.MeasurementRecordWrite(m, 3), eRecordWriteMode);
  EXPECT_EQ(device.MeasurementRecordWrite(m, -1), eRecordWriteMode);
  AcksFeed(2);
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteReplace), 1);
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWritePut), 1);
  std::vector<std::vector<uint8_t>> sent = WrittenPayloads(port.written);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ((std::vector<uint8_t>{'l', 2, 0, 0, 0xFF, 0xFF, 'G'}),
            std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 7));
  // Six bytes in front of the 12 record bytes. The second byte carries the mode: 2 for replace, 0
  // for put.
  EXPECT_EQ(sent[0].size(), 18u);
  EXPECT_EQ(sent[1][1], 0);
  port.Feed({0x8B, 0x00, 0x04, 0xC1});
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), eRecordWriteStatus);
  port.Feed({0x8B, 0x01, 0x00, 0x00, 0xC5});
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), eRecordWriteLength);
  // Nothing is left in the script, so the reply read fails.
  EXPECT_EQ(device.MeasurementRecordWrite(m, kWriteNew), eRecordWriteExchange);
}

// --- Machine and point writes ---

TEST_F(Device50Test, MachineWriteLayoutAndSlowTimeout) {
  AcksFeed(1);
  CRVXDevice50::structMachine m;
  m.index = 0x0102;
  m.number = 0x0304;
  m.byte5 = 5;
  m.byte6 = 6;
  m.count = 35;
  m.name.TextSet("Wa\xB3 ");  // "Wal " with l-stroke: the device code 0x8D in its place
  // Drops the apply made by PortOpen in the fixture, so that index 0 below is the command's own
  // slow time-out.
  port.applied.clear();
  EXPECT_EQ(device.MachineRecordWrite(m, kWriteNew), 1);
  std::vector<std::vector<uint8_t>> sent = WrittenPayloads(port.written);
  ASSERT_EQ(sent.size(), 1u);
  // Index, number and count go low byte first, so 0x0102 is sent as 0x02, 0x01. The trailing space
  // of the name is kept and a 0 byte closes it.
  EXPECT_EQ((std::vector<uint8_t>{'b', 0x02, 0x01, 0x04, 0x03, 5, 6, 35, 0, 'W', 'a', 0x8D, ' ', 0}),
            sent[0]);
  // count x 10 ms while waiting, the default time-outs again after the reply.
  ASSERT_EQ(port.applied.size(), 3u);
  // 35 things at 10 ms each. The three applies fit one slow setting followed by the two that
  // TimeoutsDefaultSet makes.
  EXPECT_EQ(port.applied[0].readConstant, 350u);
  EXPECT_EQ(port.applied[2].readConstant, 100u);
}

TEST_F(Device50Test, PointWriteSubBytesAndRefusals) {
  CRVXDevice50::structPoint p;
  p.name.TextSet("P01");
  AcksFeed(2);
  EXPECT_EQ(device.PointRecordWrite(p, kWriteReplace), 1);
  EXPECT_EQ(device.PointRecordWrite(p, kWritePut), 1);
  std::vector<std::vector<uint8_t>> sent = WrittenPayloads(port.written);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][0], 'k');
  EXPECT_EQ(sent[0][1], 2);
  EXPECT_EQ(sent[1][1], 0);
  EXPECT_EQ(sent[0].size(), 14u);
  EXPECT_EQ(device.PointRecordWrite(p, 4), eHeaderWriteMode);
  p.name.TextSet("  ");
  EXPECT_EQ(device.PointRecordWrite(p, kWriteNew), eHeaderWriteName);
  p.name.TextSet("P02");
  // Lets the very next apply fail, which is the one that sets the slow time-out.
  port.applyFailAt = port.applyCalls + 1;
  EXPECT_EQ(device.PointRecordWrite(p, kWriteNew), kTimeoutNotSet);
  port.Feed({0x8B, 0x00, 0x00, 0xC5});
  // The first apply now succeeds and the second fails. The reply is needed because the exchange
  // runs between them; a good answer does not hide that the default time-outs are not back.
  port.applyFailAt = port.applyCalls + 2;
  EXPECT_EQ(device.PointRecordWrite(p, kWriteNew), kTimeoutNotRestored);
}

// Nine bytes in front of the name, 250 characters and the closing 0 make 260, above the 256 a
// packet can carry. The block writer checks this before writing, so the line stays untouched.
TEST_F(Device50Test, OverlongNameIsRefusedByTheWriter) {
  CRVXDevice50::structMachine m;
  std::string name(250, 'n');
  m.name.TextSet(name.c_str());
  EXPECT_EQ(device.MachineRecordWrite(m, kWriteNew), eHeaderWriteExchange);
  EXPECT_TRUE(port.written.empty());
}

// --- Speed switch, access word, allocation ---

TEST_F(Device50Test, SpeedSwitchReopensAtTheCodesRate) {
  AcksFeed(1);
  EXPECT_EQ(device.BaudRateSwitch(4), 1);
  // The port is opened a second time under the same number, at the rate that belongs to code 4.
  EXPECT_EQ((std::vector<uint32_t>{4800, 38400}), port.opens);
  EXPECT_EQ(port.portNumber, 6);
  EXPECT_EQ(port.PortIsOpen(), 1);
  EXPECT_EQ((std::vector<int32_t>{100}), port.pauses);
  // The default time-outs again on the new line.
  EXPECT_EQ(port.applied.back().readConstant, 100u);
}

// The code is sent and acknowledged before the missing rate is noticed, so the old connection is
// already given up when kBaudCode is returned.
TEST_F(Device50Test, SpeedSwitchWithUnknownCodeLeavesPortClosed) {
  AcksFeed(1);
  EXPECT_EQ(device.BaudRateSwitch(7), kBaudCode);
  EXPECT_EQ(port.PortIsOpen(), 0);
  EXPECT_EQ(WrittenPayloads(port.written)[0], (std::vector<uint8_t>{'Q', 7}));
}

TEST_F(Device50Test, SpeedSwitchFailures) {
  port.Feed({0x8B, 0x00, 0x03, 0xC6});
  // A refusal by the collector comes before the port is closed, so the connection stays usable at
  // the old rate.
  EXPECT_EQ(device.BaudRateSwitch(5), eCommandStatus);
  EXPECT_EQ(port.PortIsOpen(), 1);
  AcksFeed(1);
  port.openFails = true;
  EXPECT_EQ(device.BaudRateSwitch(5), kBaudReopen);
  EXPECT_EQ(port.PortIsOpen(), 0);
}

// The frame has one size for any word: 'T', six characters and a 0. An unset word sends the
// built-in default, a blank one sends zeros, and a short one is filled up with spaces.
TEST_F(Device50Test, AccessWordGoesAsEightBytes) {
  AcksFeed(3);
  EXPECT_EQ(device.MemoryAccessOpen(), 1);
  device.AccessWordSet("      ");
  EXPECT_EQ(device.MemoryAccessOpen(), 1);
  device.AccessWordSet("Ab");
  EXPECT_EQ(device.MemoryAccessOpen(), 1);
  std::vector<std::vector<uint8_t>> sent = WrittenPayloads(port.written);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ((std::vector<uint8_t>{'T', 'R', 'a', 'r', 'a', 'r', 'a', 0}), sent[0]);
  EXPECT_EQ((std::vector<uint8_t>{'T', 0, 0, 0, 0, 0, 0, 0}), sent[1]);
  EXPECT_EQ((std::vector<uint8_t>{'T', 'A', 'b', ' ', ' ', ' ', ' ', 0}), sent[2]);
}

TEST_F(Device50Test, AllocateWaitsTenMillisecondsAMachine) {
  AcksFeed(1);
  port.applied.clear();
  structMemoryDetail d;
  d.value = 300;
  EXPECT_EQ(device.MemoryAllocate(d), 1);
  // 300 = 0x012C, low byte first. The same count gives the read time-out of 300 * 10 = 3000 ms.
  EXPECT_EQ((std::vector<uint8_t>{0x60, 0x2C, 0x01}), WrittenPayloads(port.written)[0]);
  ASSERT_EQ(port.applied.size(), 3u);
  EXPECT_EQ(port.applied[0].readConstant, 3000u);
  EXPECT_EQ(port.applied[2].readConstant, 100u);
  port.applyFailAt = port.applyCalls + 1;
  EXPECT_EQ(device.MemoryAllocate(d), kTimeoutNotSet);
  AcksFeed(1);
  port.applyFailAt = port.applyCalls + 2;
  EXPECT_EQ(device.MemoryAllocate(d), kTimeoutNotRestored);
}

// Without a command buffer each command must report its own error and write nothing.
TEST_F(Device50Test, MissingCommandBuffer) {
  device.command.reset();
  CRVXDevice50::structMachine m;
  EXPECT_EQ(device.TransferEnd(), eCommandNoBuffer);
  EXPECT_EQ(device.MachineRecordRead(0, &m), eCommandNoBuffer);
  EXPECT_EQ(device.MemoryContextSet(kAreaRoute), eAreaContextNoBuffer);
  // The area is checked before the buffer, so an unknown area is reported even though the buffer
  // is missing too.
  EXPECT_EQ(device.MemoryContextSet(5), eAreaContextArea);
  EXPECT_TRUE(port.written.empty());
}

// Each failure is appended to the report on a new line, so the text of the first call survives the
// second.
TEST_F(Device50Test, MemoryReportNamesTheFailure) {
  port.Feed({0x8B, 0x01, 0x00, 0x00, 0xC5});
  CStr report(256);
  EXPECT_EQ(device.Memory(kAreaRegular, nullptr, &report), eCommandLength);
  EXPECT_STREQ(report.text, "CRVXDevice50::Memory::-3\nResult buffer has wrong size.");
  EXPECT_EQ(device.Memory(kAreaRegular, nullptr, &report), eCommandExchange);
  EXPECT_STREQ(report.text,
               "CRVXDevice50::Memory::-3\nResult buffer has wrong size.\n"
               "CRVXDevice50::Memory::-1\nCommand execute error.");
}

}  // namespace
