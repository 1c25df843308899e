// Every protocol 5 command against the collector simulator on an in-process line, with its success and
// its failures; the memory walk over machines and points without children; record round trips with
// bytes that a serial line might treat specially; the memory erase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/device50.h"
#include "device/link/simport_testutil.h"
#include "device/model613/commd613.h"

namespace {

// Regular memory: a machine with Polish letters and two records, a machine without points, a machine
// whose first point has no records, then a balancing record and a record of line control bytes; route
// memory: one machine with a record not yet taken.
std::string FixtureText() {
  // Bytes 4..9 hold the stamp 30 20 10 09 02 23, which decodes to 2023-03-10 10:20:30, since the
  // day and the month are stored less one. The part written here is 11 bytes long, so the control
  // bytes added below start at record byte 11.
  std::string special = "    bytes 41 01 0000 30201009 0223 00";
  const char* kBytes[] = {"11", "13", "0D", "0A", "FF"};
  // Eight rounds of the five values give 40 bytes and a record of 11 + 40 = 51 bytes. The last
  // byte, at index 50, is 0xFF because 39 % 5 is 4.
  for (int i = 0; i < 40; ++i) special += std::string(" ") + kBytes[i % 5];
  return std::string(
             "area 0\n"
             "machine 7 \"Pompa łożysko\" 3 4\n"
             "  point 1 \"P01\" 9 8\n"
             "    record A stamp=2024-03-15T10:20:30 variant=01 size=30\n"
             "    record G stamp=2024-03-15T10:21:30 size=14\n"
             "machine 8 \"Empty\"\n"
             "machine 9 \"M9\"\n"
             "  point 1 \"NoRecords\"\n"
             "  point 2 \"P2\"\n"
             "    record D stamp=2024-03-16T11:00:00 size=614\n") +
         special +
         "\n"
         "area 10\n"
         "machine 1 \"Route\"\n"
         "  point 1 \"R1\"\n"
         "    record A flags=00 stamp=2024-01-02T03:04:05 size=30\n";
}

// Base of the tests that follow: a collector simulator, a port joined to it in the same process,
// and the 613 host object using that port. Tests drive the device, then check three things: its
// results, the exchanges the simulator logged and the memory it holds. A test that needs another
// memory text calls SimStart itself instead of Start.
class Sim50Test : public ::testing::Test {
 protected:
  // The simulator with the fixture, the port open at 4800 and the block pair.
  void Start(const std::vector<std::string>& faults = {}, bool block = true, const char* profile = "613") {
    // An ASSERT inside this helper leaves only the helper, so a test calling it goes on even when
    // the simulator did not start or the port did not open.
    ASSERT_TRUE(SimStart(sim, profile, FixtureText(), faults));
    ASSERT_EQ(device.PortOpen(1, 4800), 1);
    // Without this call the exchanges run on the handshake pair, as the round trip cases with
    // block false check.
    if (block) device.PairBlockSet();
  }
  // Returns the memory by value. A test that keeps references into it must first hold the result
  // in a local variable.
  CSimMemory Memory() { return sim.Device().MemoryGet(); }
  // Selects the point with the balancing record and the record of line control bytes (machine 2,
  // point 1 of the regular area).
  void RecordsPointSelect() {
    // The selection goes downwards: the area first, then the machine, then the point. Each read
    // makes its record the current one, and the next index counts within it.
    ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
    CRVXDevice50::structMachine m;
    ASSERT_EQ(device.MachineRecordRead(2, &m), 1);
    ASSERT_EQ(device.PointRecordRead(1, &m), 1);
    // m was reused for the point, so this is the number of records of the point and not the number
    // of points of the machine.
    ASSERT_EQ(m.count, 2);
  }
  // A machine "M", a point "M" and a 14-byte record written in turn, each against its expected result.
  void HeadersAndRecordWrite(int32_t machine, int32_t point, int32_t record) {
    // The three checks are EXPECTs, so a refused machine does not keep the point and the record
    // from being tried. One struct serves both headers because structPoint is an alias of
    // structMachine.
    CRVXDevice50::structMachine m;
    m.name.TextSet("M");
    EXPECT_EQ(device.MachineRecordWrite(m, kWriteNew), machine);
    EXPECT_EQ(device.PointRecordWrite(m, kWriteNew), point);
    CRVXDevice50::structMeasurement r;
    // Only raw is filled. The write takes the letter from raw byte 0, not from the letter member,
    // so a record can be sent without setting its decoded fields.
    r.raw.BufferReset(14, 14);
    r.raw.data[0] = 'G';
    EXPECT_EQ(device.MeasurementRecordWrite(r, kWriteNew), record);
  }

  // The order of the three members matters: the port refers to sim and the device points to the
  // port. They are constructed in this order and destroyed in the reverse one, so neither
  // reference outlives its target.
  CSimInProcess sim;
  CSimPort port{sim};
  CRVXCommD613 device{&port};
};

// --- Identity ---

TEST_F(Sim50Test, IdentityNumberAndValue) {
  Start();
  CStr text(128);
  EXPECT_EQ(device.IdentityTextRead(text), 1);
  EXPECT_STREQ(text.text, "100");
  uint16_t value = 0;
  EXPECT_EQ(device.IdentityValueRead(&value), 1);
  EXPECT_EQ(value, 4257);
}

// One injected failure and the result expected for it. A fault text names the command by its
// letter or by its first bytes in hex (5308 is 'S' 08), then optionally @n for the n-th such
// command, then after the colon what happens to the reply.
struct structFaultCase {
  const char* name;
  const char* fault;
  int32_t result;
};

class IdentityFaultTest : public Sim50Test, public ::testing::WithParamInterface<structFaultCase> {};

TEST_P(IdentityFaultTest, ValueReadFails) {
  Start({GetParam().fault});
  // 77 is a marker: a failed read must leave the caller's variable as it was.
  uint16_t value = 77;
  EXPECT_EQ(device.IdentityValueRead(&value), GetParam().result);
  EXPECT_EQ(value, 77);
}

// A good reply has 3 bytes, the status and a 16-bit value. Both 2 and 4 bytes are refused, so the
// length has to match exactly. A wrong checksum counts as a failed exchange, as silence does, and
// never reaches the length or status check.
INSTANTIATE_TEST_SUITE_P(Faults, IdentityFaultTest,
                         ::testing::Values(structFaultCase{"Status", "5308:status=1", eCommandStatus},
                                           structFaultCase{"TooShort", "5308:len=2", eCommandLength},
                                           structFaultCase{"TooLong", "5308:len=4", eCommandLength},
                                           structFaultCase{"NoReply", "5308:noreply", eCommandExchange},
                                           structFaultCase{"BadChecksum", "5308:badsum", eCommandExchange}),
                         [](const ::testing::TestParamInfo<structFaultCase>& i) { return i.param.name; });

// --- Speed switch ---

TEST_F(Sim50Test, SpeedSwitchReopensThePortAtTheNewRate) {
  Start();
  ASSERT_EQ(device.BaudRateSwitch(5), 1);
  EXPECT_EQ(sim.Device().RateGet(), 57600u);
  // Two entries mean the port was opened once by Start and once more by the switch, with no
  // attempt at another rate between them.
  EXPECT_EQ((std::vector<uint32_t>{4800, 57600}), port.opens);
  // The collector hears the next command only at the new rate.
  structMemoryDetail d;
  EXPECT_EQ(device.Memory(kAreaRegular, &d, nullptr), 1);
  std::vector<structSimExchange> log = sim.Device().ExchangesGet();
  EXPECT_EQ(log.back().hostSpeed, 57600u);
  // The speed command itself still travels at the old rate; the change comes only after its reply.
  EXPECT_EQ(log.front().hostSpeed, 4800u);
}

TEST_F(Sim50Test, SpeedSwitchToRouteRateAndUnknownCode) {
  Start();
  ASSERT_EQ(device.BaudRateSwitch(4), 1);
  EXPECT_EQ(port.baudRate, 38400u);
  // This has to be the last command of the test, because the port stays closed afterwards and
  // nothing more could be sent.
  EXPECT_EQ(device.BaudRateSwitch(7), kBaudCode);
  EXPECT_EQ(port.PortIsOpen(), 0);
}

TEST_F(Sim50Test, RefusedSpeedSwitchKeepsThePort) {
  Start({"Q:status=2"});
  // The port is closed only after a reply with status 0. With status 2 the collector has kept its
  // rate, so the host must stay at 4800 to be heard, and the list of openings keeps its single
  // entry.
  EXPECT_EQ(device.BaudRateSwitch(5), eCommandStatus);
  EXPECT_EQ(port.PortIsOpen(), 1);
  EXPECT_EQ((std::vector<uint32_t>{4800}), port.opens);
}

// --- Memory areas and contexts ---

TEST_F(Sim50Test, MemoryGivesTheMachineCountOfEachArea) {
  Start();
  structMemoryDetail d;
  ASSERT_EQ(device.Memory(kAreaRegular, &d, nullptr), 1);
  EXPECT_EQ(d.area, 0);
  EXPECT_EQ(d.value, 3);
  // The fixture has no section for area 1, so the notepad is empty: the command succeeds with a
  // count of 0, which is different from a failure.
  ASSERT_EQ(device.Memory(kAreaNotepad, &d, nullptr), 1);
  EXPECT_EQ(d.value, 0);
  ASSERT_EQ(device.Memory(kAreaRoute, &d, nullptr), 1);
  EXPECT_EQ(d.area, 10);
  EXPECT_EQ(d.value, 1);
  // No area 5: refused with the single status byte, a reply of the wrong length.
  CStr report(128);
  // The length is checked before the status. A one-byte refusal therefore gives -3 and not -4, and
  // the same number appears in the report text.
  EXPECT_EQ(device.Memory(5, &d, &report), eCommandLength);
  EXPECT_STREQ(report.text, "CRVXDevice50::Memory::-3\nResult buffer has wrong size.");
}

TEST_F(Sim50Test, MemoryFailures) {
  Start({"U@1:status=9", "U@2:noreply"});
  CStr report(128);
  EXPECT_EQ(device.Memory(kAreaRegular, nullptr, &report), eCommandStatus);
  EXPECT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), eCommandExchange);
  // Checked after both calls on purpose: the second one got no report, so the text of the first
  // failure must still be there.
  EXPECT_STREQ(report.text, "CRVXDevice50::Memory::-4\nCammand status error.");
}

TEST_F(Sim50Test, ContextCommandsSelectAreaMachinePointRecord) {
  Start();
  EXPECT_EQ(device.MemoryContextSet(kAreaRegular), eAreaContextDone);
  EXPECT_EQ(device.MemoryContextSet(kAreaNotepad), eAreaContextDone);
  EXPECT_EQ(device.MemoryContextSet(kAreaRoute), eAreaContextDone);
  // The route area was selected last, and the fixture gives it one machine with one point and one
  // record, so index 0 exists at each level.
  EXPECT_EQ(device.MachineContextSet(0), 1);
  EXPECT_EQ(device.PointContextSet(0), 1);
  EXPECT_EQ(device.MeasurementContextSet(0), 1);
  EXPECT_EQ(device.MemoryContextSet(4), eAreaContextArea);
  std::vector<structSimExchange> log = sim.Device().ExchangesGet();
  // Seven calls but six exchanges: area 4 is rejected by the host before anything is sent. The
  // check is an ASSERT because the lines below index into the log.
  ASSERT_EQ(log.size(), 6u);
  // Area 10 goes out as code 2, in two bytes with the low one first.
  EXPECT_EQ((std::vector<uint8_t>{'[', 0x14, 2, 0}), log[2].payload);
  EXPECT_EQ((std::vector<uint8_t>{'[', 0x1E, 0, 0}), log[3].payload);
  EXPECT_EQ((std::vector<uint8_t>{'[', 0x28, 0, 0}), log[4].payload);
  EXPECT_EQ((std::vector<uint8_t>{'[', 0x32, 0, 0}), log[5].payload);
}

TEST_F(Sim50Test, ContextFailures) {
  // 5B is '[' and the byte behind it chooses the level, so each level can be made to fail
  // separately. The area command has its own result numbers, shifted by one from enumCommand: a
  // bad status is -5 there and -4 for the other three. The two sets must not be mixed up in a
  // caller.
  Start({"5B14@1:status=1", "5B14@2:len=1", "5B14@3:noreply", "5B1E:status=3", "5B28:len=2", "5B32:noreply"});
  EXPECT_EQ(device.MemoryContextSet(kAreaRegular), eAreaContextStatus);
  EXPECT_EQ(device.MemoryContextSet(kAreaRegular), eAreaContextLength);
  EXPECT_EQ(device.MemoryContextSet(kAreaRegular), eAreaContextExchange);
  EXPECT_EQ(device.MachineContextSet(1), eCommandStatus);
  EXPECT_EQ(device.PointContextSet(1), eCommandLength);
  EXPECT_EQ(device.MeasurementContextSet(1), eCommandExchange);
}

// --- Record reads ---

TEST_F(Sim50Test, MachineAndPointRecordsWithPolishNames) {
  Start();
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  CRVXDevice50::structMachine m;
  ASSERT_EQ(device.MachineRecordRead(0, &m), 1);
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.number, 7);
  EXPECT_EQ(m.byte5, 3);
  EXPECT_EQ(m.byte6, 4);
  // 0xB3 and 0xBF are the code page 1250 letters; the device codes have already been converted
  // back by the read. Each hex escape ends where it should because 'o' and 'y' are not hex digits.
  EXPECT_STREQ(m.name.text, "Pompa \xB3o\xBFysko");
  CRVXDevice50::structPoint p;
  ASSERT_EQ(device.PointRecordRead(0, &p), 1);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(p.byte5, 9);
  EXPECT_STREQ(p.name.text, "P01");
  // A point that is not there is refused with one status byte.
  EXPECT_EQ(device.PointRecordRead(5, &p), eCommandLength);
}

TEST_F(Sim50Test, EmptyAndBlankNames) {
  // A text without an area line fills the regular area, which is the one selected below.
  ASSERT_TRUE(SimStart(sim, "613", "machine 4 \"\"\n point 1 \"   \"\n  record A\n"));
  ASSERT_EQ(device.PortOpen(1, 4800), 1);
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  CRVXDevice50::structMachine m;
  // The old text shows that reading an empty name really empties the target instead of leaving
  // what was there.
  m.name.TextSet("old");
  ASSERT_EQ(device.MachineRecordRead(0, &m), 1);
  EXPECT_STREQ(m.name.text, "");
  EXPECT_EQ(m.number, 4);
  ASSERT_EQ(device.PointRecordRead(0, &m), 1);
  // Blanks are part of the name and are not trimmed on reading, so an empty name and a blank one
  // stay distinct.
  EXPECT_STREQ(m.name.text, "   ");
}

TEST_F(Sim50Test, RecordReadFailures) {
  // The name starts at reply byte 7. A reply of 7 bytes is therefore too short, while one of 10
  // bytes passes the length check and holds only the first three letters, without the closing NUL.
  Start({"V@1:status=1", "V@2:len=7", "V@3:len=10", "W:noreply"});
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  CRVXDevice50::structMachine m;
  EXPECT_EQ(device.MachineRecordRead(0, &m), eCommandStatus);
  EXPECT_EQ(device.MachineRecordRead(0, &m), eCommandLength);
  // Cut inside the name: its NUL is not in the reply.
  EXPECT_EQ(device.MachineRecordRead(0, &m), kRecordNameOpen);
  // The fourth read meets no fault. It makes machine 0 current, which the point read below depends
  // on.
  EXPECT_EQ(device.MachineRecordRead(0, &m), 1);
  EXPECT_EQ(device.PointRecordRead(0, &m), eCommandExchange);
}

TEST_F(Sim50Test, LongNameReadWhole) {
  // The reply is stretched to 256 bytes, well past the 128 bytes a name normally has. The text
  // must still end at its first NUL.
  Start({"V:len=256"});
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  CRVXDevice50::structMachine m;
  ASSERT_EQ(device.MachineRecordRead(0, &m), 1);
  EXPECT_STREQ(m.name.text, "Pompa \xB3o\xBFysko");
}

TEST_F(Sim50Test, MeasurementRecordInPieces) {
  Start();
  // The helper's own ASSERTs leave only the helper; this wrapper also stops the test when one of
  // them fails.
  ASSERT_NO_FATAL_FAILURE(RecordsPointSelect());
  CRVXDevice50::structMeasurement r;
  ASSERT_EQ(device.MeasurementRecordRead(0, &r), 1);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.letter, 'D');
  EXPECT_EQ(r.flags, 1);
  EXPECT_EQ(r.date.year, 2024);
  EXPECT_EQ(r.date.month, 3);
  EXPECT_EQ(r.date.day, 16);
  EXPECT_EQ(r.time.hour, 11);
  // The copy is held here because the reference on the next line points into it.
  CSimMemory mem = Memory();
  const std::vector<uint8_t>& stored = mem.areas[0].machines[2].points[1].records[0];
  ASSERT_EQ(r.raw.used, 614);
  EXPECT_EQ(std::vector<uint8_t>(r.raw.data, r.raw.data + r.raw.used), stored);
  // 'X' with the first 253 bytes, then 'Y' 0 and 'Y' 255.
  std::vector<structSimExchange> log = sim.Device().ExchangesGet();
  ASSERT_GE(log.size(), 3u);
  // Piece offsets count from the end of the first part, not from the start of the record. After
  // 253 bytes 361 remain: offset 0 brings 255 of them and offset 255 the last 106.
  EXPECT_EQ((std::vector<uint8_t>{'Y', 0xFF, 0x00}), log.back().payload);
  EXPECT_EQ(log[log.size() - 3].reply.size(), 256u);  // the largest reply
}

TEST_F(Sim50Test, MeasurementRecordOfLineControlBytes) {
  Start();
  ASSERT_NO_FATAL_FAILURE(RecordsPointSelect());
  CRVXDevice50::structMeasurement r;
  ASSERT_EQ(device.MeasurementRecordRead(1, &r), 1);
  ASSERT_EQ(r.raw.used, 51);
  // The 11 fixed bytes come first, so index 11 is the first control byte. 0x11 and 0x13 are XON
  // and XOFF, which a line with software flow control would swallow.
  EXPECT_EQ(r.raw.data[11], 0x11);
  EXPECT_EQ(r.raw.data[12], 0x13);
  EXPECT_EQ(r.raw.data[13], 0x0D);
  EXPECT_EQ(r.raw.data[14], 0x0A);
  EXPECT_EQ(r.raw.data[50], 0xFF);
}

TEST_F(Sim50Test, MeasurementReadFailures) {
  // Faults are counted per command, not per call. Reads 1 and 2 fail at 'X' and send no 'Y'. Reads
  // 3, 4 and 5 fail at their first piece, which uses up Y 1 to 3. Read 6 gets Y 4 whole and fails
  // at Y 5, whose 200 bytes are a status and 199 record bytes. Read 7 runs without a fault.
  Start({"X@1:status=1", "X@2:len=2", "Y@1:status=1", "Y@2:len=1", "Y@3:noreply", "Y@5:len=200"});
  ASSERT_NO_FATAL_FAILURE(RecordsPointSelect());
  CRVXDevice50::structMeasurement r;
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eCommandStatus);
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eCommandLength);
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eMeaReadPieceStatus);
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eMeaReadPieceShort);
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eMeaReadPieceExchange);
  // The second piece brings more than the 106 bytes still announced.
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), eMeaReadPieceExcess);
  // The surplus bytes must not be counted as stored: whatever the failed read left, used stays
  // within the buffer.
  EXPECT_LE(r.raw.used, r.raw.capacity);
  EXPECT_EQ(device.MeasurementRecordRead(0, &r), 1);
  EXPECT_EQ(r.raw.used, 614);
}

TEST_F(Sim50Test, SmallFirstPartsStillGiveTheStamp) {
  ASSERT_TRUE(SimStart(sim, "613", FixtureText()));
  // The simulator is stopped while its options change and is then started again. The port is
  // opened only after that, which is why this test does not use Start.
  structSimOptions o = sim.Device().Options();
  sim.Stop();
  // The stamp lies in record bytes 4..9, so with four bytes in the first part none of it has
  // arrived yet. It can be decoded only after pieces have been joined. Of the 30 bytes 26 are
  // left, which takes nine pieces of at most three bytes.
  o.firstPartMax = 4;
  o.pieceMax = 3;
  sim.Device().OptionsSet(o);
  ASSERT_EQ(sim.Start(), 1);
  ASSERT_EQ(device.PortOpen(1, 4800), 1);
  device.PairBlockSet();
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  CRVXDevice50::structMachine m;
  ASSERT_EQ(device.MachineRecordRead(0, &m), 1);
  ASSERT_EQ(device.PointRecordRead(0, &m), 1);
  CRVXDevice50::structMeasurement r;
  ASSERT_EQ(device.MeasurementRecordRead(0, &r), 1);
  EXPECT_EQ(r.raw.used, 30);
  EXPECT_EQ(r.letter, 'A');
  EXPECT_EQ(r.date.day, 15);
  EXPECT_EQ(r.time.second, 30);
}

// --- Writes ---

TEST_F(Sim50Test, AccessWordOpensTheMemory) {
  Start();
  // Works without AccessWordSet because the device starts with the word the simulator accepts.
  EXPECT_EQ(device.MemoryAccessOpen(), 1);
  EXPECT_TRUE(sim.Device().AccessOpen());
  device.AccessWordSet("Wrong!");
  EXPECT_EQ(device.MemoryAccessOpen(), eCommandStatus);
  // A wrong word does not just fail: it also ends the access that the right word had opened
  // before.
  EXPECT_FALSE(sim.Device().AccessOpen());
}

TEST_F(Sim50Test, WritesNeedTheAccessWord) {
  Start();
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  // The notepad is selected but 'T' was never sent, so each write reaches the collector and is
  // refused by its status.
  HeadersAndRecordWrite(eHeaderWriteStatus, eHeaderWriteStatus, eRecordWriteStatus);
  structMemoryDetail d;
  d.value = 2;
  EXPECT_EQ(device.MemoryAllocate(d), eCommandStatus);
  // MemoryErase gives -3 for any status other than 0 and 2. The number equals eCommandLength, but
  // here it stands for a refusal and not for a wrong length.
  EXPECT_EQ(device.MemoryErase(), eCommandLength);
  EXPECT_TRUE(Memory().areas[1].machines.empty());
}

// Writes a machine, a point and the record into the notepad area and reads them back.
void RoundTrip(CRVXCommD613& device, CSimInProcess& sim, const std::vector<uint8_t>& record) {
  // The steps follow the order of a transfer to the collector: area, access word, room for the
  // machines, then machine, point and record, each after its context command, and 'R' at the end.
  // The ASSERTs leave only this function.
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  structMemoryDetail d;
  // Only value is set. The allocate command carries just the machine count, so the area it applies
  // to is the one selected by the context command below.
  d.value = 1;
  ASSERT_EQ(device.MemoryContextSet(kAreaNotepad), 1);
  ASSERT_EQ(device.MemoryAllocate(d), 1);
  CRVXDevice50::structMachine m;
  m.number = 12;
  // The header announces how many children will follow, so the count has to match the one point
  // written next. It also sets the wait for the reply, here 1 x 10 ms.
  m.count = 1;
  // The letter d is written as \x64 because a plain d is a hex digit and would be drawn into the
  // escape before it.
  m.name.TextSet("\xA3\xF3\x64\xBC");  // capital L-stroke, o-acute, d, l-caron (kept as it is)
  ASSERT_EQ(device.MachineContextSet(0), 1);
  ASSERT_EQ(device.MachineRecordWrite(m, kWriteNew), 1);
  CRVXDevice50::structPoint p;
  p.number = 3;
  p.count = 1;
  p.name.TextSet("P03");
  ASSERT_EQ(device.PointContextSet(0), 1);
  ASSERT_EQ(device.PointRecordWrite(p, kWriteNew), 1);
  CRVXDevice50::structMeasurement w;
  w.raw.BufferReset(static_cast<int32_t>(record.size()), static_cast<int32_t>(record.size()));
  for (size_t i = 0; i < record.size(); ++i) w.raw.data[i] = record[i];
  ASSERT_EQ(device.MeasurementContextSet(0), 1);
  ASSERT_EQ(device.MeasurementRecordWrite(w, kWriteNew), 1);
  ASSERT_EQ(device.TransferEnd(), 1);

  const CSimMemory::structArea& notepad = sim.Device().MemoryGet().areas[1];
  ASSERT_EQ(notepad.machines.size(), 1u);
  // The collector stores its own codes: 0xA3 became 0x83 and 0xF3 became 0x8F. 0x64 and 0xBC are
  // not among the nine letters and pass unchanged.
  EXPECT_EQ(notepad.machines[0].name, std::string("\x83\x8F\x64\xBC"));
  ASSERT_EQ(notepad.machines[0].points.size(), 1u);
  ASSERT_EQ(notepad.machines[0].points[0].records.size(), 1u);
  EXPECT_EQ(notepad.machines[0].points[0].records[0], record);

  CRVXOnyxel613::structMemoryInspect walk;
  // The same data is now read through the walk, which covers the way back: the stored codes must
  // turn into the original code page letters, and the second RecordsRead must find the end after
  // one record.
  ASSERT_EQ(device.MemoryDetailsRead(walk, kAreaNotepad), 1);
  ASSERT_EQ(device.RecordsRead(walk), CRVXOnyxel613::eWalkRecord);
  EXPECT_STREQ(walk.machine.name.text, "\xA3\xF3\x64\xBC");
  EXPECT_EQ(walk.machine.number, 12);
  EXPECT_STREQ(walk.point.name.text, "P03");
  EXPECT_EQ(
      std::vector<uint8_t>(walk.measurement.raw.data, walk.measurement.raw.data + walk.measurement.raw.used),
      record);
  EXPECT_EQ(device.RecordsRead(walk), CRVXOnyxel613::eWalkEnd);
  EXPECT_TRUE(device.MemoryInspectEnd(walk));
}

struct structRoundTripCase {
  const char* name;
  bool block;
  uint8_t letter;
  int32_t size;
  bool special;  // bytes 0x11, 0x13, 0x0D, 0x0A, 0xFF in turn
};

class RoundTripTest : public Sim50Test, public ::testing::WithParamInterface<structRoundTripCase> {};

TEST_P(RoundTripTest, WrittenRecordReadsBackByteForByte) {
  const structRoundTripCase& c = GetParam();
  Start({}, c.block);
  const uint8_t kSpecial[] = {0x11, 0x13, 0x0D, 0x0A, 0xFF};
  std::vector<uint8_t> record(static_cast<size_t>(c.size));
  for (size_t i = 0; i < record.size(); ++i) {
    // 13 is odd, so 256 neighbouring bytes all differ. A lost, repeated or shifted piece of a
    // record would show up in the comparison.
    record[i] = c.special ? kSpecial[i % 5] : static_cast<uint8_t>(i * 13 + 1);
  }
  // Set after the pattern, because the letter decides how the record is sent: 'D' is split into a
  // head and pieces, any other letter goes in one command.
  record[0] = c.letter;
  RoundTrip(device, sim, record);
  for (const structSimExchange& e : sim.Device().ExchangesGet()) {
    // Confirms that each exchange really ran on the pair the case asks for; otherwise the
    // handshake cases could pass without testing that pair.
    EXPECT_EQ(e.pair, c.block ? ePairBlock : ePairHandshake);
  }
}

// The plain cases fill one command exactly: 1 + 2 + 2 + 251 = 256 bytes. The balancing cases have
// 614 = 42 + 572 bytes, and the 572 go out in three pieces of 197, 197 and 178.
INSTANTIATE_TEST_SUITE_P(Records, RoundTripTest,
                         ::testing::Values(
                             // 'd', index, rest and 251 record bytes: the largest command.
                             structRoundTripCase{"LineControlBytesHandshake", false, 'A', 251, true},
                             structRoundTripCase{"LineControlBytesBlock", true, 'A', 251, true},
                             structRoundTripCase{"BalancingHandshake", false, 'D', 614, false},
                             structRoundTripCase{"BalancingBlock", true, 'D', 614, true}),
                         [](const ::testing::TestParamInfo<structRoundTripCase>& i) { return i.param.name; });

TEST_F(Sim50Test, ReplaceModesKeepChildren) {
  Start();
  ASSERT_EQ(device.Memory(kAreaRegular, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  CRVXDevice50::structMachine m;
  // The record is read first so that its count and bytes 5 and 6 go back unchanged; only the
  // number and the name are replaced.
  ASSERT_EQ(device.MachineRecordRead(0, &m), 1);
  m.number = 1;
  m.name.TextSet("M001");
  ASSERT_EQ(device.MachineContextSet(0), 1);
  ASSERT_EQ(device.MachineRecordWrite(m, kWriteReplace), 1);
  CRVXDevice50::structMeasurement r;
  r.raw.BufferReset(14, 14);
  r.raw.data[0] = 'G';
  r.raw.data[1] = 1;
  ASSERT_EQ(device.PointContextSet(0), 1);
  // The context picks the record to be overwritten. A replace acts on the current record, unlike a
  // new one, which is added.
  ASSERT_EQ(device.MeasurementContextSet(0), 1);
  ASSERT_EQ(device.MeasurementRecordWrite(r, kWriteReplace), 1);
  CSimMemory mem = Memory();
  EXPECT_EQ(mem.areas[0].machines[0].name, "M001");
  EXPECT_EQ(mem.areas[0].machines[0].number, 1);
  ASSERT_EQ(mem.areas[0].machines[0].points.size(), 1u);
  ASSERT_EQ(mem.areas[0].machines[0].points[0].records.size(), 2u);
  // The record had 30 bytes before, so the size shows that it was replaced, while the count of 2
  // above shows that nothing was added.
  EXPECT_EQ(mem.areas[0].machines[0].points[0].records[0].size(), 14u);
}

TEST_F(Sim50Test, WriteFailures) {
  // The three writes fail in three different checks: no answer, a reply longer than the single
  // status byte, and a bad status. Each has its own number in the enums of the header and record
  // writes.
  Start({"b:noreply", "c:len=2", "d:status=1"});
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  HeadersAndRecordWrite(eHeaderWriteExchange, eHeaderWriteLength, eRecordWriteStatus);
}

TEST_F(Sim50Test, BalancingPieceRefused) {
  Start({"a@2:status=1"});
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  CRVXDevice50::structMachine m;
  m.name.TextSet("M");
  m.count = 1;
  ASSERT_EQ(device.MachineRecordWrite(m, kWriteNew), 1);
  ASSERT_EQ(device.PointRecordWrite(m, kWriteNew), 1);
  CRVXDevice50::structMeasurement r;
  r.raw.BufferReset(614, 614);
  r.raw.data[0] = 'D';
  // The first 42 bytes and the first piece were accepted, so the collector may hold part of the
  // record. RecordWriteCut is true for this result, -15, as it is for all results from -11 down.
  EXPECT_EQ(device.MeasurementRecordWrite(r, kWriteNew), eRecordWritePieceStatus);
}

TEST_F(Sim50Test, AllocateAndEraseStatuses) {
  // 60 is the hex code of the allocate command '`'. The first erase has no fault, the second
  // answers 2 and the third 1.
  Start({"60:status=1", "e@2:status=2", "e@3:status=1"});
  ASSERT_EQ(device.Memory(kAreaRoute, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  structMemoryDetail d;
  d.value = 4;
  EXPECT_EQ(device.MemoryAllocate(d), eCommandStatus);
  EXPECT_EQ(device.MemoryErase(), 1);
  EXPECT_TRUE(Memory().areas[2].machines.empty());
  EXPECT_EQ(device.MemoryErase(), 1);  // status 2 counts as done
  EXPECT_EQ(device.MemoryErase(), eCommandLength);
  // The erase works on the selected area alone: the route memory was selected at the start, and
  // the regular one keeps its three machines.
  EXPECT_EQ(Memory().areas[0].machines.size(), 3u);
}

TEST_F(Sim50Test, EraseRunEmptiesTheRouteMemoryOnly) {
  Start();
  // Cleared so that entry 0 is the first set of time-outs applied by the erase run and not one
  // from opening the port.
  port.applied.clear();
  EXPECT_EQ(device.MemoryEraseRun(), CRVXOnyxel613::eEraseDone);
  CSimMemory mem = Memory();
  EXPECT_TRUE(mem.areas[2].machines.empty());
  EXPECT_EQ(mem.areas[0].machines.size(), 3u);
  ASSERT_EQ(port.applied.size(), 3u);
  // The long wait is already in place before the first command of the run, and the last entry
  // shows the normal one restored.
  EXPECT_EQ(port.applied[0].readConstant, 33333u);
  EXPECT_EQ(port.applied[2].readConstant, 100u);
}

struct structEraseCase {
  const char* name;
  const char* fault;
  int32_t result;
  size_t machinesLeft;  // in the route memory
};

// Runs the whole erase sequence with one step failing. A failed area or access step stops the run
// before the erase is sent, so the route machine must still be there.
class EraseFaultTest : public Sim50Test, public ::testing::WithParamInterface<structEraseCase> {};

TEST_P(EraseFaultTest, EachStepNamesItsFailure) {
  Start({GetParam().fault});
  EXPECT_EQ(device.MemoryEraseRun(), GetParam().result);
  EXPECT_EQ(Memory().areas[2].machines.size(), GetParam().machinesLeft);
  // The erase's long wait ends with it, whichever step failed.
  ASSERT_FALSE(port.applied.empty());
  EXPECT_EQ(port.applied.back().readConstant, kTimeoutDefaultMs);
}

// The allocation and the record writes wait longer for their answer; a failed one puts the default
// time-outs back, so the next command does not wait up to 20 seconds for a reply that never comes.
TEST_F(Sim50Test, FailedSlowCommandsPutTheDefaultTimeoutsBack) {
  Start({"`:noreply", "b:noreply", "c:noreply"});
  ASSERT_EQ(device.Memory(kAreaNotepad, nullptr, nullptr), 1);
  ASSERT_EQ(device.MemoryAccessOpen(), 1);
  structMemoryDetail d;
  // 30 machines at 10 ms each give the 300 ms checked below; the 40 children of the machine record
  // give 400 ms in the same way.
  d.value = 30;
  port.applied.clear();
  EXPECT_EQ(device.MemoryAllocate(d), eCommandExchange);
  ASSERT_FALSE(port.applied.empty());
  EXPECT_EQ(port.applied.front().readConstant, 300u);
  EXPECT_EQ(port.applied.back().readConstant, kTimeoutDefaultMs);
  CRVXDevice50::structMachine m;
  // The name is needed here: a blank one is refused by the host with eHeaderWriteName, and the
  // command that should time out would never be sent.
  m.name.TextSet("M");
  m.count = 40;
  port.applied.clear();
  EXPECT_EQ(device.MachineRecordWrite(m, kWriteNew), eHeaderWriteExchange);
  EXPECT_EQ(port.applied.front().readConstant, 400u);
  EXPECT_EQ(port.applied.back().readConstant, kTimeoutDefaultMs);
  port.applied.clear();
  EXPECT_EQ(device.PointRecordWrite(m, kWriteNew), eHeaderWriteExchange);
  EXPECT_EQ(port.applied.back().readConstant, kTimeoutDefaultMs);
}

// A reply that comes after the host gave up on it (within the quiet time of the drain) and stray bytes
// behind a cut reply are drained from the line, so the next command reads its own reply.
TEST_F(Sim50Test, LateRepliesAndStrayBytesAreDrainedAfterAFailedExchange) {
  // Both pairs are tried, each with a new simulator and port, so the fault counts start again and
  // no bytes are left over from the pass before.
  for (bool block : {true, false}) {
    SCOPED_TRACE(block ? "block pair" : "handshake pair");
    CSimInProcess line;
    CSimPort linePort{line};
    CRVXCommD613 collector{&linePort};
    // The first reply comes 350 ms late, after the host has stopped waiting. The second is cut
    // short and followed by three extra bytes.
    ASSERT_TRUE(SimStart(line, "613", FixtureText(), {"U@1:delay=350", "U@2:short,post=74008B"}));
    ASSERT_EQ(collector.PortOpen(1, 4800), 1);
    if (block) collector.PairBlockSet();
    structMemoryDetail detail;
    EXPECT_EQ(collector.Memory(kAreaRegular, &detail, nullptr), eCommandExchange);
    EXPECT_EQ(collector.Memory(kAreaRegular, &detail, nullptr), eCommandExchange);
    // Asks for another area on purpose. The regular memory has 3 machines and the route memory 1,
    // so a leftover reply taken for this one would show in the value.
    EXPECT_EQ(collector.Memory(kAreaRoute, &detail, nullptr), 1);
    EXPECT_EQ(detail.area, kAreaRoute);
    EXPECT_EQ(detail.value, 1);
    EXPECT_EQ(collector.TransferEnd(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EraseFaultTest,
    ::testing::Values(structEraseCase{"Area", "U:status=1", CRVXOnyxel613::eEraseArea, 1},
                      structEraseCase{"Access", "T:status=1", CRVXOnyxel613::eEraseAccess, 1},
                      // Erased, but the collector reports a status the host does not take as done.
                      structEraseCase{"Erase", "e:status=1", CRVXOnyxel613::eEraseCommand, 0}),
    [](const ::testing::TestParamInfo<structEraseCase>& i) { return i.param.name; });

TEST_F(Sim50Test, TransferEndAndItsFailure) {
  Start({"R@2:status=1"});
  EXPECT_EQ(device.TransferEnd(), 1);
  EXPECT_EQ(device.TransferEnd(), eCommandStatus);
}

// --- The memory walk ---

struct structWalkStep {
  // One stop of the walk, copied out so that a whole walk can be compared with a table.
  uint16_t machine, point, measurement;
  uint32_t newFlags;  // kWalkNewMachine / kWalkNewPoint
  uint8_t letter;
};

std::vector<structWalkStep> WalkAll(CRVXCommD613& device, uint8_t area, int32_t* end) {
  std::vector<structWalkStep> steps;
  CRVXOnyxel613::structMemoryInspect walk;
  *end = device.MemoryDetailsRead(walk, area);
  // The area could not be opened. The caller gets no steps and finds the reason in end.
  if (*end < 1) return steps;
  // Limits a walk that would never finish. If the limit is reached, end still holds eWalkRecord,
  // and the callers' comparison with the expected end fails.
  for (int guard = 0; guard < 100; ++guard) {
    *end = device.RecordsRead(walk);
    if (*end != CRVXOnyxel613::eWalkRecord) break;
    steps.push_back({walk.machineIndex, walk.pointIndex, walk.measurementIndex,
                     walk.flags & (CRVXOnyxel613::kWalkNewMachine | CRVXOnyxel613::kWalkNewPoint),
                     walk.measurement.letter});
  }
  return steps;
}

bool operator==(const structWalkStep& a, const structWalkStep& b) {
  return a.machine == b.machine && a.point == b.point && a.measurement == b.measurement &&
         a.newFlags == b.newFlags && a.letter == b.letter;
}

// Lets a failed comparison print the steps in readable form, for example {0,0,1,f0,G}.
std::ostream& operator<<(std::ostream& o, const structWalkStep& s) {
  return o << "{" << s.machine << "," << s.point << "," << s.measurement << ",f" << s.newFlags << ","
           << static_cast<char>(s.letter) << "}";
}

constexpr uint32_t kM = CRVXOnyxel613::kWalkNewMachine;
constexpr uint32_t kP = CRVXOnyxel613::kWalkNewPoint;

TEST_F(Sim50Test, WalkPassesOverMachinesAndPointsWithoutChildren) {
  Start();
  int32_t end = 0;
  std::vector<structWalkStep> steps = WalkAll(device, kAreaRegular, &end);
  EXPECT_EQ(end, CRVXOnyxel613::eWalkEnd);
  // Machine 1 has no points and point 0 of machine 2 has no records, so neither appears. The walk
  // goes from {0,0,1} straight to {2,1,0}, where both flags are set again because machine and
  // point have changed.
  std::vector<structWalkStep> expected = {
      {0, 0, 0, kM | kP, 'A'},
      {0, 0, 1, 0, 'G'},
      {2, 1, 0, kM | kP, 'D'},
      {2, 1, 1, 0, 'A'},
  };
  EXPECT_EQ(steps, expected);
  // No record or point that is not there was asked for: the collector refused nothing.
  for (const structSimExchange& e : sim.Device().ExchangesGet()) {
    ASSERT_FALSE(e.reply.empty());
    // Reply byte 0 is the status. The walk must rely on the counts in the headers and not probe
    // for children until the collector refuses.
    EXPECT_EQ(e.reply[0], 0) << e.note;
  }
  steps = WalkAll(device, kAreaRoute, &end);
  EXPECT_EQ(end, CRVXOnyxel613::eWalkEnd);
  EXPECT_EQ(steps, (std::vector<structWalkStep>{{0, 0, 0, kM | kP, 'A'}}));
  steps = WalkAll(device, kAreaNotepad, &end);
  EXPECT_EQ(end, CRVXOnyxel613::eWalkEnd);
  EXPECT_TRUE(steps.empty());
}

TEST_F(Sim50Test, WalkOfTwoMachinesWithThreeRecordsEach) {
  ASSERT_TRUE(SimStart(sim, "613",
                       "machine 1 \"A\"\n point 1 \"P\"\n  record A\n  record B\n  record C\n"
                       "machine 2 \"B\"\n point 1 \"P\"\n  record E\n  record F\n  record G\n"));
  ASSERT_EQ(device.PortOpen(1, 4800), 1);
  int32_t end = 0;
  std::vector<structWalkStep> steps = WalkAll(device, kAreaRegular, &end);
  EXPECT_EQ(end, CRVXOnyxel613::eWalkEnd);
  // Passing to the second machine sets the point and record indices back to 0 and raises both
  // flags, although the point index and the point name are the same as before.
  std::vector<structWalkStep> expected = {
      {0, 0, 0, kM | kP, 'A'}, {0, 0, 1, 0, 'B'}, {0, 0, 2, 0, 'C'},
      {1, 0, 0, kM | kP, 'E'}, {1, 0, 1, 0, 'F'}, {1, 0, 2, 0, 'G'},
  };
  EXPECT_EQ(steps, expected);
}

TEST_F(Sim50Test, WalkFailuresNameTheRecordKind) {
  // Each fault hits the second read of its kind, so the walk has already delivered data when it
  // breaks off. The result then names the level that failed.
  struct {
    const char* fault;
    int32_t result;
  } cases[] = {{"V@2:noreply", CRVXOnyxel613::eWalkMachine},
               {"W@2:noreply", CRVXOnyxel613::eWalkPoint},
               {"X@2:noreply", CRVXOnyxel613::eWalkMeasurement}};
  for (const auto& c : cases) {
    // Each case needs its own simulator, because the faults are given at the start and counted
    // from there.
    CSimInProcess s;
    CSimPort p(s);
    CRVXCommD613 d(&p);
    ASSERT_TRUE(SimStart(s, "613", FixtureText(), {c.fault}));
    ASSERT_EQ(d.PortOpen(1, 4800), 1);
    d.PairBlockSet();
    int32_t end = 0;
    WalkAll(d, kAreaRegular, &end);
    EXPECT_EQ(end, c.result) << c.fault;
  }
}

TEST_F(Sim50Test, AreaWithoutMachinesEndsAtOnce) {
  // The first 'U' belongs to the notepad and succeeds; the second, for the regular area, gets no
  // answer.
  Start({"U@2:noreply"});
  CRVXOnyxel613::structMemoryInspect walk;
  ASSERT_EQ(device.MemoryDetailsRead(walk, kAreaNotepad), 1);
  EXPECT_EQ(walk.flags, CRVXOnyxel613::kWalkFirst);
  // An area with no machines is a normal end and not an error, although the walk had been opened
  // successfully.
  EXPECT_EQ(device.RecordsRead(walk), CRVXOnyxel613::eWalkEnd);
  EXPECT_EQ(device.MemoryDetailsRead(walk, kAreaRegular), 0);
  // A failed start also clears the state left by the earlier walk, so kWalkFirst is no longer set.
  EXPECT_EQ(walk.flags, 0u);
}

}  // namespace
