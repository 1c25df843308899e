// Protocol 2 (model 2860) on a scripted port: every command with its success and its failures, the
// Polish letters both ways, records whose name runs past the reply, the route name in its slots, the
// route item, the packed clock, and what the mask bits stand for; replies are read only inside
// themselves (the result buffer's tail is guarded).
#include "device/link/device21.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/replyguard_testutil.h"
#include "device/link/scriptport_testutil.h"
#include "device/model2860/commd2860.h"
#include "domain/codes/codes.h"

namespace {

// "Łożysko" in code page 1250 and in the device's codes (Ł 10, ż 17).
const char kBearing1250[] = "\xA3o\xBFysko";
// Counting rows from 0, Ł is row 4 of the device's order in upper case, 2 * 4 + 2 = 10 (0x0A), and
// ż is row 8 in lower case, 2 * 8 + 1 = 17 (0x11). Both escapes end where they should, as o and y
// are no hex digits.
const char kBearingDevice[] = "\x0Ao\x11ysko";

// Runs the device's commands against a scripted port. A test queues the replies first, in the
// order the device will take them, then makes the call and compares the commands written, so it
// has to feed one reply for each command it expects to be answered.
class Device21Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(device.PortOpen(2, 4800), 1); }
  void Answer(enumAnswer how, const TBytes& reply) { port.AnswerFeed(how, reply); }
  void Ok(int n = 1) {
    for (int i = 0; i < n; ++i) port.ReplyFeed({0});
  }
  // Gives the command bytes only, so the expected values leave out what the exchange adds around
  // them. It covers what was written since port.written was last cleared.
  std::vector<TBytes> Sent() { return WrittenPayloads(port.written); }

  // port comes before device, which is given its address: it is built first and destroyed last.
  CScriptPort port;
  TReplyGuard<CRVXCommD2860> device{&port};
};

// --- Characters ---

TEST_F(Device21Test, EighteenPolishLettersTakeTheCodesOneToEighteen) {
  // ąĄćĆęĘóÓłŁńŃśŚźŹżŻ in code page 1250.
  const uint8_t letters[18] = {0xB9, 0xA5, 0xE6, 0xC6, 0xEA, 0xCA, 0xF3, 0xD3, 0xB3,
                               0xA3, 0xF1, 0xD1, 0x9C, 0x8C, 0x9F, 0x8F, 0xBF, 0xAF};
  // Even i is a lower case letter and odd i its upper case, so row k is tried with both codes, 2k
  // + 1 and 2k + 2: i = 9 is row 4, upper case, code 10.
  for (int i = 0; i < 18; ++i) {
    const char letter = static_cast<char>(letters[i]);
    EXPECT_EQ(device.CharacterConvert(kToDevice, letter), static_cast<char>(i + 1)) << i;
    EXPECT_EQ(device.CharacterConvert(kFromDevice, static_cast<char>(i + 1)), letter) << i;
    // Any other direction passes it unchanged.
    EXPECT_EQ(device.CharacterConvert(2, letter), letter) << i;
  }
  // 0 and 19 lie directly outside the codes 1 to 18; the others are ASCII letters and bytes from
  // 0x80 up that are not among the 18 letters.
  for (int c : {0, 19, 65, 122, 0x80, 0x8D, 0xFF}) {
    EXPECT_EQ(device.CharacterConvert(kToDevice, static_cast<char>(c)), static_cast<char>(c)) << c;
    EXPECT_EQ(device.CharacterConvert(kFromDevice, static_cast<char>(c)), static_cast<char>(c)) << c;
  }
}

// --- Identity, counts, acknowledge ---

class IdentityText21Test : public Device21Test, public ::testing::WithParamInterface<structIdentityCase> {};

TEST_P(IdentityText21Test, TextFromByteTwoUpToItsNul) {
  const structIdentityCase& c = GetParam();
  Answer(c.how, c.reply);
  CStr text(64);
  // Old text in the buffer shows that a failure empties it rather than leaving the last text.
  text.TextSet("old");
  EXPECT_EQ(device.IdentityTextRead(text), c.result);
  EXPECT_STREQ(text.text, c.text);
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0xA6, 0x0A}}));
}

// The text starts behind the status and one byte that is skipped (22 in most rows). A 0 byte
// straight away is an empty text and still a success, while a reply that ends there has no text
// and fails. In FullWithoutNul 2 + 254 bytes fill the reply, so the search for the 0 byte has to
// stop at the reply's end.
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityText21Test,
    ::testing::Values(structIdentityCase{"Plain", eReply, Cat({{0, 22}, Text(" 2860 V2.2 "), {0}}), 1,
                                         "2860 V2.2"},
                      structIdentityCase{"Empty", eReply, {0, 22, 0}, 1, ""},
                      structIdentityCase{"Status", eReply, Cat({{1, 22}, Text("X"), {0}}), 0, ""},
                      structIdentityCase{"NoNul", eReply, Cat({{0, 22}, Text("2860")}), 0, ""},
                      structIdentityCase{"NoText", eReply, {0, 22}, 0, ""},
                      structIdentityCase{"FullWithoutNul", eReply, Cat({{0, 22}, TBytes(254, 'B')}), 0, ""},
                      structIdentityCase{"NoReply", eNoReply, {}, 0, ""},
                      structIdentityCase{"BadChecksum", eBadChecksum, Cat({{0, 1}, Text("X"), {0}}), 0, ""}),
    [](const ::testing::TestParamInfo<structIdentityCase>& i) { return i.param.name; });

TEST_F(Device21Test, CountOfEitherMemory) {
  // The count comes high byte first: 0x01, 0x02 is 258. A memory with no machines and a failed
  // read both give 0, so a caller can't tell them apart by the result.
  const struct {
    enumAnswer how;
    TBytes reply;
    uint16_t count;
  } cases[] = {
      {eReply, {0, 0x01, 0x02}, 258},
      {eReply, {0, 0, 0}, 0},
      {eReply, {1, 0, 3}, 0},
      {eReply, {0, 3}, 0},
      {eNoReply, {}, 0},
      {eBadChecksum, {0, 0, 3}, 0},
  };
  for (uint8_t selector : {kCountRegular, kCountRoute}) {
    for (const auto& c : cases) {
      port.written.clear();
      Answer(c.how, c.reply);
      EXPECT_EQ(device.CountRead(selector), c.count) << int(c.reply.size());
      EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x13, selector}}));
    }
  }
}

TEST_F(Device21Test, AcknowledgeAndRouteBegin) {
  Ok();
  EXPECT_TRUE(device.CommandAck());
  port.ReplyFeed({2});
  EXPECT_FALSE(device.CommandAck());
  // A raw byte in place of a whole reply makes the exchange itself fail. CommandAck gives false
  // for this as for a status other than 0, and the command is not sent again.
  port.Feed({0x8B});
  EXPECT_FALSE(device.CommandAck());
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x19}, {0x19}, {0x19}}));
  // The begin goes on after a refused 0x19; only the answer to 07 01 counts.
  port.written.clear();
  port.ReplyFeed({5});
  Ok();
  EXPECT_TRUE(device.RouteWriteBegin());
  Ok();
  port.ReplyFeed({1});
  EXPECT_FALSE(device.RouteWriteBegin());
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x19}, {0x07, 0x01}, {0x19}, {0x07, 0x01}}));
}

// --- Names ---

TEST_F(Device21Test, NameWriteSendsTheAcknowledgeThenTheSlot) {
  Ok(2);
  EXPECT_EQ(device.NameWrite(1, kBearing1250), eNameWriteDone);
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x19}, Cat({{'L', 1, 7}, Text(kBearingDevice)})}));
  // At most 16 characters; trailing blanks are sent.
  port.written.clear();
  Ok(2);
  // The 20 characters are cut to the first 16 without an error: the length byte says 16 and the
  // result is still eNameWriteDone.
  EXPECT_EQ(device.NameWrite(0, "Twenty characters.. "), eNameWriteDone);
  EXPECT_EQ(Sent()[1], Cat({{'L', 0, 16}, Text("Twenty character")}));
  port.written.clear();
  Ok(2);
  EXPECT_EQ(device.NameWrite(0, "A  "), eNameWriteDone);
  EXPECT_EQ(Sent()[1], Cat({{'L', 0, 3}, Text("A  ")}));
}

TEST_F(Device21Test, NameWriteFailures) {
  EXPECT_EQ(device.NameWrite(0, nullptr), eNameWriteBlank);
  EXPECT_EQ(device.NameWrite(0, ""), eNameWriteBlank);
  EXPECT_EQ(device.NameWrite(0, "   "), eNameWriteBlank);
  // Blank texts are caught before the acknowledge, so not even 0x19 goes out.
  EXPECT_TRUE(port.written.empty());
  port.ReplyFeed({1});
  EXPECT_EQ(device.NameWrite(0, "R"), eNameWriteAck);
  EXPECT_EQ(Sent().size(), 1u);
  Ok();
  port.Feed({0x8B});
  EXPECT_EQ(device.NameWrite(0, "R"), eNameWriteExchange);
  Ok();
  port.ReplyFeed({3});
  EXPECT_EQ(device.NameWrite(0, "R"), eNameWriteStatus);
}

struct structRouteNameCase {
  const char* name;
  const char* text;
  std::vector<TBytes> replies;
  int32_t result;
  std::vector<TBytes> sent;
};

class RouteName21Test : public Device21Test, public ::testing::WithParamInterface<structRouteNameCase> {};

TEST_P(RouteName21Test, TwoSlotsOfSixteen) {
  const structRouteNameCase& c = GetParam();
  for (const TBytes& r : c.replies) port.ReplyFeed(r);
  EXPECT_EQ(device.RouteNameWrite(c.text), c.result);
  EXPECT_EQ(Sent(), c.sent);
}

const TBytes kAck = {0x19};

// A name in one slot takes two commands and a name in two slots four, as NameWrite sends 0x19
// before each slot. Of the 40 characters in Forty the last 8 are dropped and the result is still
// success. After a refused slot 0 nothing more is sent; when slot 1 is refused slot 0 has already
// gone out, and the result tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Names, RouteName21Test,
    ::testing::Values(
        structRouteNameCase{"Short", "Route A", {{0}, {0}}, 1, {kAck, Cat({{'L', 0, 7}, Text("Route A")})}},
        structRouteNameCase{"Sixteen",
                            "Sixteen chars ok",
                            {{0}, {0}},
                            1,
                            {kAck, Cat({{'L', 0, 16}, Text("Sixteen chars ok")})}},
        structRouteNameCase{
            "Twenty",
            "Route of twenty ch.X",
            {{0}, {0}, {0}, {0}},
            1,
            {kAck, Cat({{'L', 0, 16}, Text("Route of twenty ")}), kAck, Cat({{'L', 1, 4}, Text("ch.X")})}},
        // The characters after the 16th are blanks: slot 1 is not sent, as for a name of 16.
        structRouteNameCase{"TwentyBlankTail",
                            "Route of sixteen    ",
                            {{0}, {0}},
                            1,
                            {kAck, Cat({{'L', 0, 16}, Text("Route of sixteen")})}},
        structRouteNameCase{"Forty",
                            "0123456789abcdefGHIJKLMNOPQRSTUVwxyz0123",
                            {{0}, {0}, {0}, {0}},
                            1,
                            {kAck, Cat({{'L', 0, 16}, Text("0123456789abcdef")}), kAck,
                             Cat({{'L', 1, 16}, Text("GHIJKLMNOPQRSTUV")})}},
        structRouteNameCase{"Blank", "    ", {}, eRouteNameBlank, {}},
        structRouteNameCase{"FirstRefused",
                            "Route A",
                            {{0}, {1}},
                            eRouteNameFirst,
                            {kAck, Cat({{'L', 0, 7}, Text("Route A")})}},
        structRouteNameCase{
            "SecondRefused",
            "Route of twenty ch.X",
            {{0}, {0}, {0}, {1}},
            eRouteNameSecond,
            {kAck, Cat({{'L', 0, 16}, Text("Route of twenty ")}), kAck, Cat({{'L', 1, 4}, Text("ch.X")})}}),
    [](const ::testing::TestParamInfo<structRouteNameCase>& i) { return i.param.name; });

// --- Machine and point records ---

struct structRecordCase {
  // Also the suffix of the test's name, where gtest takes only letters, digits and underscores,
  // and no name twice in one suite.
  const char* name;
  enumAnswer how;
  TBytes reply;
  bool read;        // a record comes back
  uint16_t number;  // machine number / point number
  uint8_t count;    // point count (machine)
  uint16_t route;   // masks (point)
  uint16_t measured;
  std::string text;  // the name read
};

// A record reply that must be refused.
structRecordCase Refused(const char* name, enumAnswer how, const TBytes& reply) {
  // The zeros and the empty text are never compared: with read false the tests return before they
  // reach them and check the held record instead.
  return {name, how, reply, false, 0, 0, 0, 0, ""};
}

class MachineRecord21Test : public Device21Test, public ::testing::WithParamInterface<structRecordCase> {};

TEST_P(MachineRecord21Test, HeaderAndNameInsideTheReply) {
  const structRecordCase& c = GetParam();
  // A sound record first: a refused one keeps it.
  port.ReplyFeed(Cat({{0, 0x00, 0x09, 2, 3}, Text("Old")}));
  ASSERT_NE(device.MachineRecordRead(1), nullptr);
  Answer(c.how, c.reply);
  CRVXDevice21::structMachine* m = device.MachineRecordRead(0x0102);
  EXPECT_EQ(Sent().back(), (TBytes{0x14, 0x01, 0x02}));
  if (!c.read) {
    EXPECT_EQ(m, nullptr);
    // MachineRecordRead checks the status and both lengths before it touches machine, so the
    // number, point count and name of the first record are all still there.
    EXPECT_EQ(device.machine.number, 9);
    EXPECT_EQ(device.machine.pointCount, 2);
    EXPECT_STREQ(device.machine.name.text, "Old");
    return;
  }
  ASSERT_EQ(m, &device.machine);
  EXPECT_EQ(m->number, c.number);
  EXPECT_EQ(m->pointCount, c.count);
  EXPECT_EQ(std::string(m->name.text), c.text);
}

// The header takes 5 bytes, so a reply of 256 has room for a name of 251; a length of 255 would
// need 260 and is refused. In NoLengthByte the 4 bytes stop short of the header, and the size is
// tested before the length byte is used. NoName has to empty the Old of the first record. Blank
// comes back as it is, since NameTake leaves a blank name unconverted.
INSTANTIATE_TEST_SUITE_P(
    Replies, MachineRecord21Test,
    ::testing::Values(structRecordCase{"Polish", eReply, Cat({{0, 0x01, 0x04, 3, 7}, Text(kBearingDevice)}),
                                       true, 260, 3, 0, 0, kBearing1250},
                      structRecordCase{"NoName", eReply, {0, 0, 4, 0, 0}, true, 4, 0, 0, 0, ""},
                      structRecordCase{"Blank", eReply, {0, 0, 4, 1, 2, ' ', ' '}, true, 4, 1, 0, 0, "  "},
                      // Bytes behind the name are not part of it.
                      structRecordCase{"Longer", eReply, Cat({{0, 0, 1, 1, 2}, Text("M1xyz")}), true, 1, 1, 0,
                                       0, "M1"},
                      structRecordCase{"LongestName", eReply, Cat({{0, 0, 1, 1, 251}, TBytes(251, 'n')}),
                                       true, 1, 1, 0, 0, std::string(251, 'n')},
                      // The name's length runs past the reply: refused, nothing read behind it.
                      Refused("NamePastReply", eReply, Cat({{0, 0, 1, 1, 10}, Text("Short")})),
                      Refused("NameOf255", eReply, Cat({{0, 0, 1, 1, 255}, TBytes(251, 'n')})),
                      Refused("NoLengthByte", eReply, {0, 0, 1, 1}),
                      Refused("Status", eReply, Cat({{1, 0, 1, 1, 2}, Text("M1")})),
                      Refused("NoReply", eNoReply, {}),
                      Refused("BadChecksum", eBadChecksum, Cat({{0, 0, 1, 1, 2}, Text("M1")}))),
    [](const ::testing::TestParamInfo<structRecordCase>& i) { return i.param.name; });

class PointRecord21Test : public Device21Test, public ::testing::WithParamInterface<structRecordCase> {};

TEST_P(PointRecord21Test, HeaderAndNameInsideTheReply) {
  const structRecordCase& c = GetParam();
  port.ReplyFeed(Cat({{0, 9, 0, 1, 0, 2, 3}, Text("Old")}));
  ASSERT_NE(device.PointRecordRead(1), nullptr);
  Answer(c.how, c.reply);
  CRVXDevice21::structPoint* p = device.PointRecordRead(200);
  EXPECT_EQ(Sent().back(), (TBytes{'#', 200}));
  if (!c.read) {
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(device.point.number, 9);
    EXPECT_EQ(device.point.routeMask, 1);
    EXPECT_EQ(device.point.measurementMask, 2);
    EXPECT_STREQ(device.point.name.text, "Old");
    return;
  }
  ASSERT_EQ(p, &device.point);
  EXPECT_EQ(p->number, c.number);
  EXPECT_EQ(p->routeMask, c.route);
  EXPECT_EQ(p->measurementMask, c.measured);
  EXPECT_EQ(std::string(p->name.text), c.text);
}

// In Polish the masks are 0x0105 = 256 + 4 + 1 and 0x0081 = 128 + 1; in NoName the bytes 1, 0 are
// a measurement mask of 256. With a header of 7 bytes the longest name is 256 - 7 = 249.
// NamePastReply misses by one byte: 7 + 3 = 10 are announced and 9 are there.
INSTANTIATE_TEST_SUITE_P(
    Replies, PointRecord21Test,
    ::testing::Values(structRecordCase{"Polish", eReply,
                                       Cat({{0, 5, 0x01, 0x05, 0x00, 0x81, 7}, Text(kBearingDevice)}), true,
                                       5, 0, 0x0105, 0x0081, kBearing1250},
                      structRecordCase{"NoName", eReply, {0, 1, 0, 0, 1, 0, 0}, true, 1, 0, 0, 256, ""},
                      structRecordCase{"LongestName", eReply,
                                       Cat({{0, 1, 0, 0, 0, 0, 249}, TBytes(249, 'p')}), true, 1, 0, 0, 0,
                                       std::string(249, 'p')},
                      // 7 header bytes and a name of 255 do not fit a reply of 256 bytes.
                      Refused("NameOf255", eReply, Cat({{0, 1, 0, 0, 0, 0, 255}, TBytes(249, 'p')})),
                      Refused("NamePastReply", eReply, Cat({{0, 1, 0, 0, 0, 0, 3}, Text("P1")})),
                      Refused("NoLengthByte", eReply, {0, 1, 0, 0, 0, 0}),
                      Refused("Status", eReply, Cat({{2, 1, 0, 0, 0, 0, 2}, Text("P1")})),
                      Refused("NoReply", eNoReply, {})),
    [](const ::testing::TestParamInfo<structRecordCase>& i) { return i.param.name; });

// --- Route item ---

TEST_F(Device21Test, RouteItemMachinePointAcknowledgeEnd) {
  CRVXDevice21::structRouteItem item;
  item.machineIndex = 0x0203;
  item.pointIndex = 4;
  item.mask = 8 + 128;
  item.machineName.TextSet(kBearing1250);
  item.pointName.TextSet("P\xB3");  // l-stroke: code 9
  port.ReplyFeed({0});
  port.ReplyFeed({0});
  port.ReplyFeed({7});  // the acknowledge's answer is not looked at
  port.ReplyFeed({0});
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemDone);
  EXPECT_EQ(Sent(), (std::vector<TBytes>{Cat({{0x1E, 0x02, 0x03, 7}, Text(kBearingDevice)}),
                                         {'*', 4, 0x00, 0x88, 2, 'P', 9},
                                         {0x19},
                                         {'K'}}));
}

TEST_F(Device21Test, RouteItemNamesAreCutToFiftyAndTen) {
  CRVXDevice21::structRouteItem item;
  std::string machine(60, 'm'), point = "Point name12";
  item.machineName.TextSet(machine.c_str());
  item.pointName.TextSet(point.c_str());
  Ok(4);
  // Names over the limits are shortened, not refused: 60 characters go out as 50 and 12 as 10,
  // with length bytes to match, and the item counts as done.
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemDone);
  std::vector<TBytes> sent = Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], Cat({{0x1E, 0, 0, 50}, TBytes(50, 'm')}));
  EXPECT_EQ(sent[1], Cat({{'*', 0, 0, 0, 10}, Text("Point name")}));
}

TEST_F(Device21Test, RouteItemFailuresNameTheirStep) {
  CRVXDevice21::structRouteItem item;
  item.pointName.TextSet("P");
  item.machineName.TextSet("  ");
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemMachine);
  EXPECT_TRUE(port.written.empty());
  item.machineName.TextSet("M");
  port.ReplyFeed({1});
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemMachine);
  Ok();
  port.ReplyFeed({1});
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemPoint);
  item.pointName.TextSet("");
  // The point name is looked at only after the machine has been sent and accepted, so this case
  // needs one reply although the name is blank. The collector has been given the machine by then,
  // without its point.
  Ok();
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemPoint);
  item.pointName.TextSet("P");
  Ok(3);
  port.ReplyFeed({1});
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemEnd);
  Ok(3);
  port.Feed({0x8B});
  EXPECT_EQ(device.RouteItemWrite(item), eRouteItemEndLine);
}

// A failed exchange at any step is told apart from a refusal: silence, a damaged reply and a wrong
// acknowledge each name their step as a failed exchange.
TEST_F(Device21Test, RouteItemFailedExchangesAreNoRefusals) {
  CRVXDevice21::structRouteItem item;
  item.machineName.TextSet("M");
  item.pointName.TextSet("P");
  const struct {
    int okBefore;  // steps answered before the failing one
    int how;       // enumAnswer of the failing step
    int32_t result;
  } cases[] = {
      {0, eNoReply, eRouteItemMachineLine}, {0, eBadChecksum, eRouteItemMachineLine},
      {1, eWrongAck, eRouteItemPointLine},  {1, eNoReply, eRouteItemPointLine},
      {2, eNoReply, eRouteItemAckLine},     {2, eBadChecksum, eRouteItemAckLine},
      {3, eBadChecksum, eRouteItemEndLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.okBefore << " " << c.how);
    // A damaged or wrong answer may leave bytes unread; without this they could be taken as the
    // first reply of the next case.
    port.input.clear();
    port.written.clear();
    Ok(c.okBefore);
    // The status inside the answer is 0, so the failure can come only from the exchange.
    port.AnswerFeed(c.how, {0});
    const int32_t r = device.RouteItemWrite(item);
    EXPECT_EQ(r, c.result);
    // The codes of a failed exchange run from -4 down to -7 and the refusals from -1 to -3.
    // RouteItemLineFailed relies on this with its single comparison, so a new code has to go on
    // the right side of -4.
    EXPECT_TRUE(RouteItemLineFailed(r));
  }
}

// --- Point data ---

TEST_F(Device21Test, PointDataBehindTheStatus) {
  // The length is the reply's size without its status byte. A reply of 256 bytes gives 255, which
  // just fits the uint8_t returned.
  const struct {
    enumAnswer how;
    TBytes reply;
    uint8_t length;
  } cases[] = {
      {eReply, {0, 1, 2, 3, 4, 5}, 5},
      {eReply, Cat({{0}, TBytes(255, 0x33)}), 255},
      {eReply, {0}, 0},
      {eReply, {4, 1, 2}, 0},
      {eNoReply, {}, 0},
      {eBadChecksum, {0, 1}, 0},
  };
  for (const auto& c : cases) {
    port.written.clear();
    Answer(c.how, c.reply);
    const uint8_t* data = nullptr;
    EXPECT_EQ(device.PointDataRead(8, &data), c.length) << int(c.reply.size());
    EXPECT_EQ(Sent(), (std::vector<TBytes>{{'1', 8}}));
    if (c.length > 0) {
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(TBytes(data, data + c.length), TBytes(c.reply.begin() + 1, c.reply.end()));
    } else if (c.how != eReply || c.reply[0] != 0) {
      // On a failure the pointer is left alone and stays null. The reply of a status alone is kept
      // out of both branches: it gives 0 like a failure, but its status is good, so data has been
      // set. The test of c.how comes first because c.reply is empty for eNoReply.
      EXPECT_EQ(data, nullptr);
    }
  }
}

// --- Clock ---

TEST_F(Device21Test, YearBaseRead) {
  uint16_t base = 0;
  EXPECT_EQ(device.ClockYearBaseRead(nullptr), eYearBaseNoTarget);
  EXPECT_TRUE(port.written.empty());
  port.ReplyFeed({0, 0x07, 0xCC});
  EXPECT_EQ(device.ClockYearBaseRead(&base), eYearBaseDone);
  // 0x07CC = 7 * 256 + 204 = 1996.
  EXPECT_EQ(base, 1996);
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0xA1, 0x08}}));
  port.Feed({0x8B});
  EXPECT_EQ(device.ClockYearBaseRead(&base), eYearBaseExchange);
  port.ReplyFeed({1, 0x07, 0xD0});
  EXPECT_EQ(device.ClockYearBaseRead(&base), eYearBaseRefused);
  port.ReplyFeed({0, 0x07});
  EXPECT_EQ(device.ClockYearBaseRead(&base), eYearBaseRefused);
  // The refused reply carried 0x07D0 (2000), yet base still holds the last year that was read with
  // success.
  EXPECT_EQ(base, 1996);
}

TEST(ClockPackTest, FieldsInTheirBits) {
  CDate date;
  date.DateSet(2024, 3, 15);
  CTime time;
  time.hour = 10;
  time.minute = 20;
  time.second = 30;
  // Year 24, month 3 << 6 and day 15 << 10 make 0x3CD8; hour 10 << 15 is 0x50000, minute 20 << 20
  // is 0x1400000 and second 30 << 26 is 0x78000000.
  EXPECT_EQ(CRVXDevice21::ClockPack(2000, date, time), 0x79453CD8u);
  // Years wrap modulo 64 and every field is masked to its width.
  date.year = 2000 + 64 + 5;
  EXPECT_EQ(CRVXDevice21::ClockPack(2000, date, time) & 0x3F, 5u);
  date.year = 1990;
  // 1990 - 2000 = -10, whose low six bits are 64 - 10 = 54: a year before the base is not refused
  // but packed as 54 years after it.
  EXPECT_EQ(CRVXDevice21::ClockPack(2000, date, time) & 0x3F, 54u);
  time.hour = 0;
  time.minute = 0;
  time.second = 0;
  date.DateSet(2008, 1, 10);
  EXPECT_EQ(CRVXDevice21::ClockPack(1996, date, time), 0x0000284Cu);
}

TEST_F(Device21Test, ClockWriteSendsTheYearBaseQueryAcknowledgeAndValue) {
  CDate date;
  date.DateSet(2024, 3, 15);
  CTime time;
  time.hour = 10;
  time.minute = 20;
  time.second = 30;
  // The year base 0x07D0 is 2000, so the value is the one worked out in ClockPackTest; here its
  // four bytes follow 0x95, highest first.
  port.ReplyFeed({0, 0x07, 0xD0});
  Ok(2);
  EXPECT_EQ(device.ClockWrite(date, time), eClockWriteDone);
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0xA1, 0x08}, {0x19}, {0x95, 0x79, 0x45, 0x3C, 0xD8}}));
  const struct {
    // The last reply in each list is the one that fails the write; those before it carry it to
    // that step. An empty entry stands for a failed exchange.
    std::vector<TBytes> replies;
    int32_t result;
  } failures[] = {
      {{{1, 0x07, 0xD0}}, eClockWriteYearBase},
      {{{0, 0x07, 0xD0}, {1}}, eClockWriteAck},
      {{{0, 0x07, 0xD0}, {0}, {}}, eClockWriteExchange},
      {{{0, 0x07, 0xD0}, {0}, {6}}, eClockWriteStatus},
  };
  for (const auto& f : failures) {
    for (const TBytes& r : f.replies) {
      if (r.empty()) {
        port.Feed({0x8B});
      } else {
        port.ReplyFeed(r);
      }
    }
    EXPECT_EQ(device.ClockWrite(date, time), f.result);
    port.input.clear();
  }
}

int FixedClock(structClockReading* out) {
  *out = structClockReading();
  // tm_year counts from 1900 and tm_mon from 0, so 124 is 2024 and 2 is March: the same moment as
  // in the ClockWrite test, and so the same bytes sent.
  out->local.tm_year = 124;
  out->local.tm_mon = 2;
  out->local.tm_mday = 15;
  out->local.tm_hour = 10;
  out->local.tm_min = 20;
  out->local.tm_sec = 30;
  out->local.tm_isdst = 0;
  return 1;
}

int NoClock(structClockReading*) {
  return 0;
}

// Only the hour is bad, so the date part of ClockSet passes and the failure falls on the time.
int HourOutOfRange(structClockReading* out) {
  FixedClock(out);
  out->local.tm_hour = 25;
  return 1;
}

TEST_F(Device21Test, ClockSetFromTheLocalClock) {
  // The clock function is set outside this fixture and would outlast the test, so the previous one
  // is put back at the end. The checks in between are EXPECT, as a failed ASSERT would leave the
  // test before that line.
  ClockReadFunc previous = ClockReadSet(FixedClock);
  port.ReplyFeed({0, 0x07, 0xD0});
  Ok(2);
  EXPECT_EQ(device.ClockSet(), eClockSetDone);
  EXPECT_EQ(Sent().back(), (TBytes{0x95, 0x79, 0x45, 0x3C, 0xD8}));
  EXPECT_EQ(device.clockDate.day, 15);
  EXPECT_EQ(device.clockTime.second, 30);
  port.ReplyFeed({1, 0, 0});
  EXPECT_EQ(device.ClockSet(), eClockSetWrite);
  port.written.clear();
  ClockReadSet(NoClock);
  EXPECT_EQ(device.ClockSet(), eClockSetDate);
  ClockReadSet(HourOutOfRange);
  EXPECT_EQ(device.ClockSet(), eClockSetTime);
  // A clock that can't be read or gives an hour of 25 is found before anything is sent to the
  // collector.
  EXPECT_TRUE(port.written.empty());
  ClockReadSet(previous);
}

// --- Mask bits ---

TEST(MaskBitTest, IndexOfEveryBit) {
  // The index is not the bit's position throughout: 1 to 64 give 0 to 6, but 128 gives 8 and 256
  // gives 10. A value that is not exactly one used bit, such as 0, 3 = 2 + 1 or 512, gives 255.
  const struct {
    uint32_t bit;
    uint8_t index;
  } cases[] = {{1, 0},   {2, 1},    {4, 2},   {8, 3},   {16, 4},    {32, 5},           {64, 6},
               {128, 8}, {256, 10}, {0, 255}, {3, 255}, {512, 255}, {0x80000000u, 255}};
  for (const auto& c : cases) EXPECT_EQ(CRVXOnyxel2860::MaskBitIndex(c.bit), c.index) << c.bit;
}

TEST_F(Device21Test, KindOfEveryMaskBitAndBack) {
  // Only bit 1 depends on the version: its parameter is 0 on 2.1 and 4 on 2.2. A mask that is not
  // a single used bit has no type and no parameter.
  const struct {
    uint32_t bit;
    int32_t type;
    int32_t param21;
    int32_t param22;
  } cases[] = {
      {1, kMeaTypeAcceleration, 0, 4},
      {2, kMeaTypeAcceleration, 1, 1},
      {4, kMeaTypeVelocity, 0, 0},
      {8, kMeaTypeVelocity, 1, 1},
      {16, kMeaTypeDisplacement, 0, 0},
      {32, kMeaTypeDisplacement, 1, 1},
      {64, kMeaTypeImpulses, kMaskParamNone, kMaskParamNone},
      {128, kMeaTypeTemperature, kMaskParamNone, kMaskParamNone},
      {256, kMeaTypeSpeed, kMaskParamNone, kMaskParamNone},
      {0, kMeaTypeNone, kMaskParamNone, kMaskParamNone},
      {512, kMeaTypeNone, kMaskParamNone, kMaskParamNone},
      {3, kMeaTypeNone, kMaskParamNone, kMaskParamNone},
  };
  for (uint8_t minor : {1, 2}) {
    // The version fields are set by hand, as no collector is connected here; the device kind and
    // the mapping of the mask bits follow them.
    device.versionMajor = 2;
    device.versionMinor = minor;
    EXPECT_EQ(device.MeasurementDeviceKind(), minor == 2 ? eDeviceKind2860V22 : eDeviceKind2860V21);
    for (const auto& c : cases) {
      // 99 is in no row, so the check below fails if MaskBitKind leaves param unwritten, also for
      // a mask without a kind.
      int32_t param = 99;
      EXPECT_EQ(device.MaskBitKind(c.bit, &param), c.type) << c.bit;
      EXPECT_EQ(param, minor == 2 ? c.param22 : c.param21) << c.bit;
      if (c.type == kMeaTypeNone) continue;
      // The kind of a bit maps back to the bit.
      uint16_t bit = 0;
      // KindMaskBit takes the parameter as a uint8_t, which can't hold a negative one, so 0 is
      // passed in its place.
      EXPECT_EQ(device.KindMaskBit(c.type, static_cast<uint8_t>(param < 0 ? 0 : param), &bit),
                eKindMaskBitDone);
      EXPECT_EQ(bit, c.bit) << c.bit << " on 2." << int(minor);
    }
  }
}

TEST_F(Device21Test, MaskBitOfMeasurementTypes) {
  // 1 in a result column is success. The versions differ in acceleration: 2.1 takes parameters 0
  // and 4 both to bit 1, while 2.2 takes only 4 there and answers 0 with eKindMaskBitNotMeasured.
  // For impulses the parameter makes no difference between 0 and 7: both give 64.
  const struct {
    int32_t type;
    uint8_t param;
    int32_t result21;
    uint16_t bit21;
    int32_t result22;
    uint16_t bit22;
  } cases[] = {
      {kMeaTypeAcceleration, 0, 1, 1, eKindMaskBitNotMeasured, 0},
      {kMeaTypeAcceleration, 4, 1, 1, 1, 1},
      {kMeaTypeAcceleration, 1, 1, 2, 1, 2},
      {kMeaTypeAcceleration, 2, eKindMaskBitNotMeasured, 0, eKindMaskBitNotMeasured, 0},
      {kMeaTypeAcceleration, 3, eKindMaskBitNotMeasured, 0, eKindMaskBitNotMeasured, 0},
      {kMeaTypeAcceleration, 5, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {kMeaTypeVelocity, 1, 1, 8, 1, 8},
      {kMeaTypeVelocity, 2, eKindMaskBitVelocityFilter, 0, eKindMaskBitVelocityFilter, 0},
      {kMeaTypeVelocity, 4, eKindMaskBitVelocityCode, 0, eKindMaskBitVelocityCode, 0},
      {kMeaTypeDisplacement, 0, 1, 16, 1, 16},
      {kMeaTypeDisplacement, 3, eKindMaskBitDisplacementFilter, 0, eKindMaskBitDisplacementFilter, 0},
      {kMeaTypeDisplacement, 9, eKindMaskBitDisplacementCode, 0, eKindMaskBitDisplacementCode, 0},
      {kMeaTypeImpulses, 7, 1, 64, 1, 64},
      {kMeaTypeTemperature, 0, 1, 128, 1, 128},
      {kMeaTypeSpeed, 0, 1, 256, 1, 256},
      {kMeaTypePhase, 0, eKindMaskBitNotMeasured, 0, eKindMaskBitNotMeasured, 0},
      {kMeaTypeFFT, 0, eKindMaskBitNotMeasured, 0, eKindMaskBitNotMeasured, 0},
      {kMeaTypeBalancing, 0, eKindMaskBitNotMeasured, 0, eKindMaskBitNotMeasured, 0},
      {kMeaTypeVD, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {kMeaTypeBearing724, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {kMeaTypeCavitation, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {kMeaTypeEnvelope, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {13, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
      {kMeaTypeNone, 0, eKindMaskBitNoKind, 0, eKindMaskBitNoKind, 0},
  };
  for (uint8_t minor : {1, 2}) {
    device.versionMajor = 2;
    device.versionMinor = minor;
    for (const auto& c : cases) {
      uint16_t bit = 0;
      EXPECT_EQ(device.KindMaskBit(c.type, c.param, &bit), minor == 2 ? c.result22 : c.result21)
          << c.type << "/" << int(c.param) << " on 2." << int(minor);
      EXPECT_EQ(bit, minor == 2 ? c.bit22 : c.bit21) << c.type << "/" << int(c.param);
    }
  }
  // A missing target has its own result even for a type that does have a bit.
  EXPECT_EQ(device.KindMaskBit(kMeaTypeSpeed, 0, nullptr), eKindMaskBitNoTarget);
}

}  // namespace
