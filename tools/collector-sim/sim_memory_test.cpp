/*
 * Tests the fixture text of the simulated memory in both directions, along with the name and hex
 * conversions it rests on. One shared fixture is parsed and inspected field by field, then dumped
 * and parsed again to show that nothing is lost. Tables of bad lines check that a failure names
 * its line and leaves the memory empty. The name tests go from text to device bytes and back.
 */
#include "tools/collector-sim/sim_memory.h"

#include <gtest/gtest.h>

namespace {

// Mixes the forms a record can take: spelled out with 'bytes' and '+', generated with all fields
// given, and generated from defaults. Area 1 is not mentioned, so it has to come out empty.
const char g_Fixture[] =
    "# two areas\n"
    "access-word \"Abcdef\"\n"
    "area regular\n"
    "machine 7 \"Pompa \xC5\x82o\xC5\xBCysko\" 3 4 declared=2   # ł and ż\n"
    "  point 1 \"P01\"\n"
    "    bytes 41 01 0000 30201009 0223 00 1113\n"
    "    + FF 74\n"
    "    record D flags=00 stamp=2024-03-15T10:20:30 variant=02 size=20 body=AABB fill=EE\n"
    "  point 2 \"\\x11\\\"x\\\\\"\n"
    "machine 8 \"\"\n"
    "area 10\n"
    "machine 1 \"Route\"\n"
    "  point 1 \"P\"\n"
    "    record A size=14\n"
    "    record A\n";

TEST(SimMemory, FixtureFillsAreasMachinesPointsAndRecords) {
  CSimMemory m;
  std::string error;
  ASSERT_EQ(m.FixtureParse(g_Fixture, &error), CSimMemory::eParseDone) << error;
  EXPECT_EQ(m.accessWord, "Abcdef");
  const CSimMemory::structArea* regular = m.AreaGet(0);
  ASSERT_EQ(regular->machines.size(), 2u);
  const CSimMemory::structMachine& pump = regular->machines[0];
  EXPECT_EQ(pump.number, 7);
  EXPECT_EQ(pump.byte5, 3);
  EXPECT_EQ(pump.byte6, 4);
  EXPECT_EQ(pump.countDeclared, 2);
  // ł and ż are stored in the device's own codes.
  EXPECT_EQ(pump.name, std::string("Pompa \x8Do\x92ysko"));
  ASSERT_EQ(pump.points.size(), 2u);
  // The 13 bytes of the 'bytes' line and the 2 of '+' form one record of 15. The generated one
  // reaches size=20 with 11 bytes up to the variant, 2 of body and 7 of fill; its stamp holds 15
  // March as day 14 and month 2.
  ASSERT_EQ(pump.points[0].records.size(), 2u);
  EXPECT_EQ(pump.points[0].records[0], (std::vector<uint8_t>{0x41, 1, 0, 0, 0x30, 0x20, 0x10, 0x09, 0x02,
                                                             0x23, 0, 0x11, 0x13, 0xFF, 0x74}));
  // Generated record: letter, flags, two zero bytes, BCD stamp s m h day-1 month-1 year-2000, variant, body,
  // fill.
  EXPECT_EQ(pump.points[0].records[1],
            (std::vector<uint8_t>{'D', 0,    0,    0,    0x30, 0x20, 0x10, 0x14, 0x02, 0x24,
                                  2,   0xAA, 0xBB, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  // The fixture escapes a control code, a quote and a backslash; the stored name holds the plain
  // bytes.
  EXPECT_EQ(pump.points[1].name, std::string("\x11\"x\\"));
  EXPECT_TRUE(pump.points[1].records.empty());
  EXPECT_TRUE(regular->machines[1].points.empty());
  EXPECT_TRUE(m.AreaGet(1)->machines.empty());
  const CSimMemory::structPoint& route = m.AreaGet(10)->machines[0].points[0];
  ASSERT_EQ(route.records.size(), 2u);
  // Default fill is the position pattern; default flags 01; default stamps differ.
  EXPECT_EQ(route.records[0].size(), 14u);
  EXPECT_EQ(route.records[0][1], 1);
  EXPECT_EQ(route.records[0][11], 11);
  EXPECT_EQ(route.records[0][13], 13);
  // Without size and body a record ends after the variant: letter, flags, two zero bytes, six
  // stamp bytes and the variant make 11.
  EXPECT_EQ(route.records[1].size(), 11u);
  EXPECT_NE(std::vector<uint8_t>(route.records[0].begin() + 4, route.records[0].begin() + 10),
            std::vector<uint8_t>(route.records[1].begin() + 4, route.records[1].begin() + 10));
  // The areas are numbered 0, 1 and 10, so 2 yields a null pointer and not an empty area.
  EXPECT_EQ(m.AreaGet(2), nullptr);
}

TEST(SimMemory, DumpReadsBackToTheSameMemory) {
  CSimMemory m;
  std::string error;
  ASSERT_EQ(m.FixtureParse(g_Fixture, &error), CSimMemory::eParseDone) << error;
  // A record longer than one dump line.
  m.AreaGet(1)->machines.resize(1);
  m.AreaGet(1)->machines[0].points.resize(1);
  std::vector<uint8_t> big(614);
  // The product wraps at 256, and since 7 is odd the values repeat only after 256 bytes, so a lost
  // or swapped dump line changes the result.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  m.AreaGet(1)->machines[0].points[0].records.push_back(big);
  std::string text = m.FixtureFormat();
  CSimMemory back;
  ASSERT_EQ(back.FixtureParse(text, &error), CSimMemory::eParseDone) << error << "\n" << text;
  // Equal dumps alone would not reveal something the dump leaves out both times, so the contents
  // are compared directly as well.
  EXPECT_EQ(back.FixtureFormat(), text);
  EXPECT_EQ(back.AreaGet(1)->machines[0].points[0].records[0], big);
  EXPECT_EQ(back.AreaGet(0)->machines[0].name, m.AreaGet(0)->machines[0].name);
  EXPECT_EQ(back.accessWord, "Abcdef");
  // The dump also shows the stamp in readable form, with a blank where the fixture's stamp field
  // has a T.
  EXPECT_NE(text.find("2024-03-15 10:20:30"), std::string::npos);
}

// Each row holds a text that must fail and the beginning of its message, line number included.
TEST(SimMemory, BadFixtureLinesAreReportedWithTheirNumber) {
  struct structCase {
    const char* text;
    const char* error;
  };
  const structCase cases[] = {
      {"area 2\n", "line 1: area is"},
      {"\nmachine x \"M\"\n", "line 2: machine takes"},
      {"machine 70000 \"M\"\n", "line 1: machine takes"},
      {"point 1 \"P\"\n", "line 1: point before any machine"},
      {"machine 1 \"M\"\nbytes 41\n", "line 2: record before any point"},
      {"machine 1 \"M\"\npoint 1 \"P\"\nbytes 4\n", "line 3: bad hex"},
      {"machine 1 \"M\"\npoint 1 \"P\"\n+ 41\n", "line 3: '+' without"},
      {"machine 1 \"M\"\npoint 1 \"P\"\nrecord AB\n", "line 3: record takes a letter"},
      {"machine 1 \"M\"\npoint 1 \"P\"\nrecord A stamp=2024-13-01T00:00:00\n", "line 3: bad field"},
      {"machine 1 \"M\"\npoint 1 \"P\"\nrecord A size=5\n", "line 3: size is below"},
      {"machine 1 \"M\n", "line 1: unterminated quote"},
      {"machine 1 \"\xE2\x82\xAC\"\n", "line 1: character without a device code"},
      {"machine 1 \"M\" 300 0\n", "line 1: bytes 5 and 6"},
      {"machine 1 \"M\" 1 2 weight=3\n", "line 1: unknown field"},
      {"access-word \"short\"\n", "line 1: the access word"},
      {"areas 0\n", "line 1: unknown line"},
  };
  for (const structCase& c : cases) {
    CSimMemory m;
    std::string error;
    // Puts machines in beforehand, so that finding the area empty afterwards proves that a failed
    // parse discards the old contents too.
    m.AreaGet(0)->machines.resize(3);
    EXPECT_EQ(m.FixtureParse(c.text, &error), CSimMemory::eParseLine) << c.text;
    // Compares only the beginning, so the tail of a message can be reworded without touching the
    // table.
    EXPECT_EQ(error.compare(0, strlen(c.error), c.error), 0) << c.text << " -> " << error;
    EXPECT_TRUE(m.AreaGet(0)->machines.empty()) << c.text;
  }
}

// A file that cannot be read has its own result code, apart from the one for a bad line.
TEST(SimMemory, MissingFixtureFileIsReported) {
  CSimMemory m;
  std::string error;
  EXPECT_EQ(m.FixtureLoad("no-such-dir/no-such-fixture.txt", &error), CSimMemory::eParseFile);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(SimMemory, NamesMapPolishLettersToDeviceCodesBothWays) {
  struct structCase {
    const char* text;
    const char* bytes;
  };
  // Small letters take the codes 8A to 92 and capitals 80 to 88. The literals with \x89 are split
  // because C++ would otherwise read the following b as another hex digit.
  const structCase cases[] = {
      {"\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC",
       "\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92"},
      {"\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB",
       "\x80\x81\x82\x83\x84\x85\x86\x87\x88"},
      {"a\\x89b\\xFF",
       "a\x89"
       "b\xFF"},
      {"plain text", "plain text"},
  };
  for (const structCase& c : cases) {
    std::string bytes, error;
    ASSERT_TRUE(SimNameFromText(c.text, &bytes, &error)) << error;
    EXPECT_EQ(bytes, c.bytes);
    std::string again;
    ASSERT_TRUE(SimNameFromText(SimNameToText(bytes), &again, &error)) << error;
    // Compares bytes and not text, so the test does not depend on how SimNameToText spells an
    // escape.
    EXPECT_EQ(again, bytes);
  }
  std::string bytes, error;
  // An unknown escape and a \x with a single digit are both errors, not literal text.
  EXPECT_FALSE(SimNameFromText("\\q", &bytes, &error));
  EXPECT_FALSE(SimNameFromText("\\x4", &bytes, &error));
}

TEST(SimMemory, HexParsing) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(SimHexParse("0a Ff 1213", &b));
  // Either letter case is accepted, and blanks between bytes are optional.
  EXPECT_EQ(b, (std::vector<uint8_t>{0x0A, 0xFF, 0x12, 0x13}));
  EXPECT_EQ(SimHex(b), "0A FF 12 13");
  b.clear();
  // Two digits in all, yet a blank may not part the two digits of one byte.
  EXPECT_FALSE(SimHexParse("1 2", &b));
  EXPECT_FALSE(SimHexParse("123", &b));
  EXPECT_FALSE(SimHexParse("zz", &b));
}

}  // namespace
