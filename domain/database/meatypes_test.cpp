// Tests of the measurement types: the per-type tables, variant lists, default parameter blocks byte by
// byte, alert channels, limits and their tests, the parameter and code texts and the matching rule.
#include "domain/database/meatypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/base/buffer.h"
#include "foundation/db/db_testutil.h"
#include "foundation/db/record.h"
#include "foundation/texts/texttable.h"

namespace {

using PointStruct = CRVXTreeRecords::PointStruct;
using Bytes = std::vector<uint8_t>;

// Parameter bytes set at offsets: {offset, byte}.
using ByteSet = std::vector<std::pair<int32_t, uint8_t>>;
// Doubles set at byte offsets of a block: {offset, value}.
using DoubleSet = std::vector<std::pair<int32_t, double>>;

// Writes the eight bytes lowest first, whatever the byte order of the host. Going byte by byte
// also allows offsets that are no multiple of 8, such as the speeds at 2 and 10 of a coasting
// block. The memcpy takes the bit pattern without a pointer cast.
void DoublePut(uint8_t* p, double v) {
  uint64_t u;
  memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// A measurement type with the code and the parameter bytes set; doubles at offsets of the parameters.
void PointSet(PointStruct& p, int32_t code, const ByteSet& bytes, const DoubleSet& doubles = {}) {
  // Clearing first matters because some tests set the same structure several times; bytes of the
  // earlier setting must not leak into the next one. The expectations also count on every byte
  // that is not listed reading as 0.
  p.Clear();
  p.typeCode = static_cast<uint16_t>(code);
  uint8_t* params = p.TypeParamsGet();
  // A fatal assertion leaves only this helper, not the calling test. The caller goes on with a
  // structure that has its code but not its parameter bytes.
  ASSERT_NE(params, nullptr);
  for (const auto& b : bytes) params[b.first] = b.second;
  // Doubles go in after the single bytes, so where the two lists overlap the double wins.
  for (const auto& d : doubles) DoublePut(params + d.first, d.second);
}

// An 80-byte alert block with the doubles set.
struct AlertBlock {
  // 80 bytes is the largest alert size in kTypeRows, that of type 7. One block size therefore
  // serves every code, and limits placed behind a smaller type's own part can be tested without
  // leaving the buffer.
  CBuffer buffer{80};
  explicit AlertBlock(const DoubleSet& values) {
    // The fill level is set by hand because the doubles are written straight into the memory.
    // Offsets in the list must stay at or below 72, so that eight bytes still fit.
    buffer.used = 80;
    for (const auto& v : values) DoublePut(buffer.data + v.first, v.second);
  }
  uint8_t* data() { return buffer.data; }
};

// ---------------------------------------------------------------------------------------------------
// The per-type tables.

struct TypeRow {
  int32_t code;
  const char* name;
  // Bit mask of the device variants, bit 0 being "D724 4.1" and bit 6 "D613 5.1". For example 80 =
  // 64 + 16 stands for bits 6 and 4, the two D613 entries.
  uint32_t variants;
  // Bytes of the alert block: 16 for each channel, an alarm and a warning double. Type 7 needs 4 *
  // 16 = 64 and another 16 for the reference values of its two phase channels, which makes 80.
  int32_t alertSize;
  int32_t paramSize;
  // Number of parameter rows. An unknown code gives -1, which keeps it apart from a known type
  // without parameters, which gives 0.
  int32_t rows;
  int32_t ltrSource;
  int32_t channels;
};

// The last three rows lie just outside the valid codes 0 to 17. They pin down that an unknown code
// yields an empty name and zero sizes instead of reading past a table.
const TypeRow kTypeRows[] = {
    {0, "Acceleration", 127, 48, 1, 1, 1, 3},
    {1, "Velocity", 127, 48, 1, 1, 1, 3},
    {2, "Displacement", 127, 48, 1, 1, 1, 3},
    {3, "V/D", 80, 48, 1, 1, 1, 3},
    {4, "Bearing condition - impact pulses", 9, 32, 0, 0, 0, 2},
    {5, "Temperature", 86, 16, 0, 0, 0, 1},
    {6, "Revolutional speed", 95, 16, 1, 1, 0, 1},
    {7, "Vibration phase", 89, 80, 10, 7, 0, 4},
    {8, "FFT", 121, 0, 14, 10, 0, 0},
    {9, "Balancing", 121, 0, 0, 0, 0, 0},
    {10, "Cavitation", 80, 16, 0, 0, 1, 1},
    {11, "Bearing condition - envelope", 80, 32, 1, 1, 1, 2},
    {12, "Bearing condition - impact pulses", 86, 32, 0, 0, 1, 2},
    {13, "Bearing condition - kurtosis", 80, 16, 1, 1, 1, 1},
    {14, "Timing", 64, 0, 16, 8, 0, 0},
    {15, "Free vibration", 64, 0, 18, 13, 0, 0},
    {16, "Coasting start / end", 64, 0, 28, 7, 0, 0},
    {17, "LTR", 64, 0, 14, 6, 0, 0},
    {18, "", 0, 0, 0, -1, 0, 0},
    {19, "", 0, 0, 0, -1, 0, 0},
    {-1, "", 0, 0, 0, -1, 0, 0},
};

TEST(MeaTypeTable, EveryCodeHasItsNameVariantsSizesRowsAndChannels) {
  for (const TypeRow& r : kTypeRows) {
    // Puts the code into each failure message of this pass, since the expectations below do not
    // print it themselves.
    SCOPED_TRACE(r.code);
    EXPECT_STREQ(MeaTypeName(r.code), r.name);
    EXPECT_EQ(MeaTypeVariantMask(r.code), r.variants);
    EXPECT_EQ(AlertLimitsSize(r.code), r.alertSize);
    EXPECT_EQ(TypeParamsSize(r.code), r.paramSize);
    EXPECT_EQ(TypeParamsCount(r.code), r.rows);
    EXPECT_EQ(MeaTypeLTRAllowed(r.code), r.ltrSource);
    EXPECT_EQ(AlertChannelCount(r.code), r.channels);
    // The alert block holds the pairs of every channel.
    EXPECT_GE(AlertLimitsSize(r.code), 16 * r.channels);
  }
}

TEST(MeaTypeTable, NamesAreTheApplicationTexts) {
  // The name is the table's text itself, and the fetch is the current text.
  EXPECT_EQ(MeaTypeName(17), g_TextTable[68]);
  // Has to follow the call for code 17 directly, because the next name fetched moves the current
  // text on.
  EXPECT_EQ(g_pTextCurrent, g_TextTable[68]);
  EXPECT_EQ(MeaTypeName(0), g_TextTable[49]);
  // The two impact-pulse types share the words but not the text entry.
  EXPECT_STREQ(MeaTypeName(4), MeaTypeName(12));
  // Entry 61 is 49 + 12, but code 17 uses entry 68 and not 66. The text index therefore cannot be
  // had by adding 49 to every code.
  EXPECT_EQ(MeaTypeName(12), g_TextTable[61]);
}

TEST(MeaTypeTable, SmallOperations) {
  // Codes 0 to 11 are valid; the entries 12 and -1 check both sides of that range and give 0.
  const std::pair<int32_t, int32_t> ranges[] = {{0, 100},    {1, 200},    {2, 400},  {3, 800},  {4, 1000},
                                                {5, 1600},   {6, 2000},   {7, 3200}, {8, 4000}, {9, 6400},
                                                {10, 12800}, {11, 25600}, {12, 0},   {-1, 0}};
  for (const auto& r : ranges) EXPECT_EQ(FFTRangeFromCode(r.first), r.second) << r.first;

  // The percentage is rounded down to a multiple of 5 and kept within 0 to 100. So 47 becomes 45
  // and 99 becomes 95, not 100, while 104 and 120 both end at 100 and negative values at 0.
  const std::pair<int32_t, int32_t> pretrigger[] = {{47, 45}, {-3, 0}, {120, 100}, {100, 100}, {104, 100},
                                                    {5, 5},   {4, 0},  {0, 0},     {-7, 0},    {99, 95}};
  for (const auto& p : pretrigger) EXPECT_EQ(PretriggerPercentRound(p.first), p.second) << p.first;

  EXPECT_STREQ(MeaUnitText(0), "m/s2");
  EXPECT_STREQ(MeaUnitText(1), "mm/s");
  EXPECT_STREQ(MeaUnitText(2), "um");
  // Only 0 to 2 have a unit. Other values give an empty text, not a null pointer, so the result
  // can be printed without a check.
  EXPECT_STREQ(MeaUnitText(3), "");
  EXPECT_STREQ(MeaUnitText(-1), "");
}

TEST(MeaTypeTable, ParameterRowsUsedByType) {
  struct Case {
    int32_t code;
    uint8_t byte0;
    std::vector<int32_t> rows;
  };
  // For types 8 and 15 the rows depend on byte 0: row 1, the envelope filter, joins in for inputs
  // 3 and 6 but not for 2 and 7. Type 6 uses no row here, although the type table counts one for
  // it.
  const Case cases[] = {
      {0, 0, {0}},
      {3, 9, {0}},
      {11, 0, {0}},
      {13, 6, {0}},
      {7, 0, {0, 4, 6}},
      {8, 2, {0, 2, 9}},
      {8, 3, {0, 1, 2, 9}},
      {15, 6, {0, 1, 2, 9}},
      {15, 7, {0, 2, 9}},
      {14, 0, {0, 1, 7}},
      {16, 0, {0, 2, 3, 5}},
      {17, 0, {0, 1}},
      {4, 0, {}},
      {5, 0, {}},
      {6, 0, {}},
      {9, 0, {}},
      {10, 0, {}},
      {12, 0, {}},
      {18, 0, {}},
      {-1, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> used;
    // Runs from -1 to 15, beyond the largest row count of 13, so that a row outside the type's
    // list is also seen to be unused.
    for (int32_t row = -1; row < 16; ++row) {
      if (TypeParamUsed(row, c.byte0, c.code)) used.push_back(row);
    }
    EXPECT_EQ(used, c.rows) << "code " << c.code << " byte0 " << int(c.byte0);
  }
  // The structure asks for its own code and byte 0.
  PointStruct p;
  // Input 4 is an envelope input, so row 1 is used; with input 2 below it is not. Row 9, the
  // averages, stays in use for input 2.
  PointSet(p, 8, {{0, 4}});
  EXPECT_EQ(PointTypeParamUsed(p, 1), 1);
  PointSet(p, 8, {{0, 2}});
  EXPECT_EQ(PointTypeParamUsed(p, 1), 0);
  EXPECT_EQ(PointTypeParamUsed(p, 9), 1);
}

// ---------------------------------------------------------------------------------------------------
// Variant lists.

TEST(MeaTypeVariants, BitMaskTexts) {
  struct Case {
    uint32_t mask;
    const char* before;
    // The highest number of names to list; when more bits are set, their count is written instead.
    // Mask 80 has two bits: limit 1 gives "2", limit 2 gives both names. With -1 the names are
    // listed whatever their number.
    int32_t limit;
    const char* after;
  };
  // A " / " goes between the present text and the names, but not when that text is empty or only
  // blanks. A mask of 0 appends nothing, not even a count, and bit 7 has no name, so 0x80 leaves
  // the text empty.
  const Case cases[] = {
      {80, "", 1, "2"},
      {80, "", 2, "D613 5.0,D613 5.1"},
      {80, "", -1, "D613 5.0,D613 5.1"},
      {0, "abc", -1, "abc"},
      {0, "abc", 0, "abc"},
      {1, "abc", -1, "abc / D724 4.1"},
      {1, "  ", -1, "  D724 4.1"},
      {127, "x", 0, "x / 7"},
      {127, "", -1, "D724 4.1,D2860 2.1,D2860 2.2,D724 4.3,D613 5.0,D724 3.0,D613 5.1"},
      {0x26, "", 3, "D2860 2.1,D2860 2.2,D724 3.0"},
      {0x80, "", -1, ""},
  };
  for (const Case& c : cases) {
    CStr text(c.before, -1);
    EXPECT_STREQ(BitMaskTextBuild(c.mask, text, c.limit), c.after) << c.mask << " " << c.limit;
  }
  // A text without a buffer grows to take the names.
  CStr empty;
  // 16 is bit 4 alone, hence the single name.
  EXPECT_STREQ(BitMaskTextBuild(16, empty, -1), "D613 5.0");
}

TEST(MeaTypeVariants, ListTexts) {
  struct Case {
    int32_t code;
    uint32_t enabled;
    const char* text;
  };
  // The names listed are those in both the type's own mask and the enabled mask: for type 7, 89 &
  // 25 = 25, bits 0, 3 and 4. With a single variant enabled no list follows, so 16 gives plain
  // "V/D", while 0x90 has two bits and lists the one that type 3 shares. Type 6 shows its name
  // alone in both cases, and type 4 has nothing in common with 80.
  const Case cases[] = {
      {6, 127, "Revolutional speed"},
      {6, 80, "Revolutional speed"},
      {3, 80, "V/D / D613 5.0,D613 5.1"},
      {3, 16, "V/D"},
      {3, 0, "V/D"},
      {3, 0x90, "V/D / D613 5.0"},
      {4, 80, "Bearing condition - impact pulses"},
      {0, 127, "Acceleration / D724 4.1,D2860 2.1,D2860 2.2,D724 4.3,D613 5.0,D724 3.0,D613 5.1"},
      {7, 25, "Vibration phase / D724 4.1,D724 4.3,D613 5.0"},
      {17, 80, "LTR / D613 5.1"},
      {18, 127, ""},
  };
  for (const Case& c : cases) {
    // The text starts out filled to show that this operation replaces it, unlike BitMaskTextBuild,
    // which appends. For the unknown code 18 the earlier text has to go as well.
    CStr text("an earlier text", -1);
    EXPECT_STREQ(MeaTypeListText(c.code, text, c.enabled), c.text) << c.code << " " << c.enabled;
  }
}

// ---------------------------------------------------------------------------------------------------
// Default parameter blocks, byte by byte. The block is filled with 0xAA first so that the bytes a
// default leaves alone show.

constexpr uint8_t A = 0xAA;

// Pads the expected bytes to the full block of 28 with the filler, so the comparison also proves
// that bytes behind the type's own parameters were not touched.
Bytes Tail(Bytes head) {
  head.resize(28, A);
  return head;
}

TEST(MeaTypeDefaults, ParameterBlocksByteExact) {
  // f64 2.0 = 0x4000000000000000, f64 1/60 = 0x3F91111111111111, f32 2.0 = 0x40000000.
  const Bytes f64Two = {0, 0, 0, 0, 0, 0, 0, 0x40};
  // The bytes of 1/60 from lowest to highest, the order in which the block stores its doubles.
  const Bytes f64Sixtieth = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x91, 0x3F};
  // Assembled in the order of the block: two single bytes, doubles at 2, 10 and 18, then bytes 26
  // and 27. That is 2 + 24 + 2 = 28 bytes, so this type needs no filler.
  Bytes coasting = {0, 1};
  coasting.insert(coasting.end(), f64Two.begin(), f64Two.end());
  coasting.insert(coasting.end(), f64Two.begin(), f64Two.end());
  coasting.insert(coasting.end(), f64Sixtieth.begin(), f64Sixtieth.end());
  coasting.push_back(2);
  coasting.push_back(0);

  // Two kinds of result are told apart here. Types 4, 5, 9, 10 and 12 get the whole block zeroed,
  // whereas the others write only their own bytes and leave the filler behind them. In the row of
  // type 7 the float 2.0 occupies bytes 5 to 8, which is why 0x40 stands at byte 8.
  const std::pair<int32_t, Bytes> cases[] = {
      {0, Tail({0})},
      {1, Tail({0})},
      {2, Tail({0})},
      {3, Tail({0})},
      {6, Tail({0})},
      {11, Tail({0})},
      {13, Tail({6})},
      {7, Tail({0, 2, 1, 0, 0, 0, 0, 0, 0x40, 2})},
      {8, Tail({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1})},
      {14, Tail({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
      {15, Tail({0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
      {16, coasting},
      {17, Tail({0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2})},
      {4, Bytes(28, 0)},
      {5, Bytes(28, 0)},
      {9, Bytes(28, 0)},
      {10, Bytes(28, 0)},
      {12, Bytes(28, 0)},
  };
  // Guards the block put together by hand: with a wrong length the comparison below would fail for
  // a reason that has nothing to do with the defaults.
  ASSERT_EQ(coasting.size(), 28u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    PointStruct p;
    p.typeCode = static_cast<uint16_t>(c.first);
    uint8_t* params = p.TypeParamsGet();
    ASSERT_NE(params, nullptr);
    // The fill has to come after TypeParamsGet, which provides the memory, and before the defaults
    // are set.
    memset(params, A, 28);
    EXPECT_EQ(PointTypeParamsDefault(p), 1);
    EXPECT_EQ(Bytes(p.typeParams.data, p.typeParams.data + 28), c.second);
    // The fill level is the full 28 bytes for each type, even for those that write a single byte.
    EXPECT_EQ(p.typeParams.used, 28);
  }
}

TEST(MeaTypeDefaults, CoastingDefaultsReadBackAsTheirValues) {
  PointStruct p;
  p.typeCode = 16;
  ASSERT_EQ(PointTypeParamsDefault(p), 1);
  double v[3];
  // The doubles start at 2, 10 and 18, none of them a multiple of 8, so they are copied out
  // instead of being read through a double pointer.
  memcpy(&v[0], p.typeParams.data + 2, 8);
  memcpy(&v[1], p.typeParams.data + 10, 8);
  memcpy(&v[2], p.typeParams.data + 18, 8);
  EXPECT_EQ(v[0], 2.0);
  EXPECT_EQ(v[1], 2.0);
  // Exact comparison is right here, since the stored bytes are those of the double nearest to
  // 1/60, the same value the division yields.
  EXPECT_EQ(v[2], 1.0 / 60.0);
}

TEST(MeaTypeDefaults, ClearedStructureGetsAFullBlockAndUnknownCodesAreLeftAlone) {
  PointStruct p;
  p.Clear();
  p.typeCode = 1;
  // Clearing leaves a fill level of 0, so the block must be brought to its full size by the call
  // for the defaults itself.
  EXPECT_EQ(p.typeParams.used, 0);
  EXPECT_EQ(PointTypeParamsDefault(p), 1);
  EXPECT_EQ(p.typeParams.used, 28);

  p.typeCode = 18;
  memset(p.typeParams.data, A, 28);
  // An unknown code is reported by 0, and the refusal must come before anything is written, as the
  // untouched filler shows.
  EXPECT_EQ(PointTypeParamsDefault(p), 0);
  EXPECT_EQ(Bytes(p.typeParams.data, p.typeParams.data + 28), Bytes(28, A));
}

TEST(MeaTypeDefaults, NoMemoryForTheBlockWritesNothing) {
  PointStruct p;
  p.typeCode = 8;
  // Take the block away so that it has to be allocated again, and let that fail.
  MemoryFree(p.typeParams.data);
  // Pointer, capacity and fill level are reset together. If the pointer stayed, the structure
  // would still refer to the freed memory; if the capacity stayed, the block would seem large
  // enough and no allocation would be tried.
  p.typeParams.data = nullptr;
  p.typeParams.capacity = 0;
  p.typeParams.used = 0;
  // With 0 the next allocation fails; -1 switches the failures off again.
  g_MemoryFailAfter = 0;
  EXPECT_EQ(PointTypeParamsDefault(p), 0);
  // Restored before anything else can allocate. The check before it is an EXPECT, not an ASSERT,
  // because leaving the test early would keep the failures switched on for the tests that follow.
  g_MemoryFailAfter = -1;
  EXPECT_EQ(p.typeParams.data, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Alert channels and limits.

TEST(MeaTypeAlerts, ChannelCaptions) {
  struct Case {
    int32_t code;
    int32_t channel;
    const char* caption;
  };
  // Types 5 and 6 give their caption for any channel tried here, even 3 and 7, while types 10 and
  // 13 answer only for channel 0. Type 8 shares the captions of type 7 although it has no alert
  // channels, so a caption does not prove that a channel exists.
  const Case cases[] = {
      {0, 0, "RMS"},      {1, 1, "P-K"},      {2, 2, "P-P"},    {2, 3, ""},         {0, -1, ""},
      {3, 0, "RMS V"},    {3, 1, "RMS D"},    {3, 2, "P-P D"},  {4, 0, "AVG"},      {11, 1, "Peak"},
      {12, 2, ""},        {5, 0, "T"},        {5, 3, "T"},      {6, 0, "RPM"},      {6, 7, "RPM"},
      {7, 0, "RMS 1x"},   {7, 1, "Phase 1x"}, {7, 2, "RMS 0x"}, {7, 3, "Phase 0x"}, {7, 4, ""},
      {8, 1, "Phase 1x"}, {8, 2, "RMS 0x"},   {10, 0, "Cav"},   {10, 1, ""},        {13, 0, "KRT"},
      {13, 1, ""},        {9, 0, ""},         {14, 0, ""},      {17, 0, ""},        {18, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(AlertChannelName(c.code, c.channel), c.caption) << c.code << " " << c.channel;
  }
  // One shared text: an earlier result is overwritten by the next call.
  const char* first = AlertChannelName(0, 0);
  // Called only for its effect on the shared text. A caller that needs two captions at once has to
  // copy the first before asking for the second.
  AlertChannelName(7, 3);
  EXPECT_STREQ(first, "Phase 0x");
}

TEST(MeaTypeAlerts, PairAndLimitOffsets) {
  AlertBlock block({});
  uint8_t* b = block.data();
  // Turns the pointer into a byte distance from the start of the block, with -1 for null, so that
  // the tables can state both outcomes as plain numbers.
  auto offset = [&](double* p) { return p ? static_cast<int32_t>(reinterpret_cast<uint8_t*>(p) - b) : -1; };
  struct Pair {
    int32_t code;
    int32_t channel;
    int32_t offset;
  };
  // For most types the pair lies at 16 * channel. Type 7 differs: its amplitudes, channels 0 and
  // 2, are at 0 and 16, its phases, channels 1 and 3, at 48 and 64. The gap from 32 to 47 holds
  // the two references.
  const Pair pairs[] = {
      {0, 0, 0},  {0, 1, 16}, {0, 2, 32},  {0, 3, -1},  {0, -1, -1}, {3, 2, 32},  {4, 0, 0},
      {4, 1, 16}, {4, 2, -1}, {11, 1, 16}, {12, 1, 16}, {5, 0, 0},   {5, 1, -1},  {6, 0, 0},
      {10, 0, 0}, {13, 0, 0}, {13, 1, -1}, {7, 0, 0},   {7, 1, 48},  {7, 2, 16},  {7, 3, 64},
      {7, 4, -1}, {8, 0, -1}, {9, 0, -1},  {14, 0, -1}, {17, 0, -1}, {18, 0, -1},
  };
  for (const Pair& p : pairs) {
    // The channel comes before the code here, while AlertLimitGet takes the code first. Both are
    // plain integers, so a swap would compile unnoticed.
    EXPECT_EQ(offset(AlertLimitPairGet(b, p.channel, p.code)), p.offset) << p.code << " " << p.channel;
  }
  EXPECT_EQ(AlertLimitPairGet(nullptr, 0, 0), nullptr);

  struct Limit {
    int32_t code;
    int32_t channel;
    // 0 is the alarm, 1 the warning and 2 the reference. A reference exists only for the phase
    // channels of type 7, at 32 for channel 1 and at 40 for channel 3; elsewhere 2 yields null.
    int32_t limit;
    int32_t offset;
  };
  const Limit limits[] = {
      {0, 0, 0, 0},   {0, 0, 1, 8},   {0, 2, 1, 40}, {3, 1, 0, 16}, {0, 0, 2, -1}, {0, 0, 3, -1},
      {0, 0, -1, -1}, {4, 1, 1, 24},  {5, 0, 1, 8},  {5, 1, 0, -1}, {7, 0, 0, 0},  {7, 0, 1, 8},
      {7, 1, 0, 48},  {7, 1, 1, 56},  {7, 1, 2, 32}, {7, 2, 0, 16}, {7, 2, 1, 24}, {7, 3, 0, 64},
      {7, 3, 1, 72},  {7, 3, 2, 40},  {7, 0, 2, -1}, {7, 2, 2, -1}, {7, 4, 0, -1}, {8, 0, 0, -1},
      {16, 0, 0, -1}, {18, 0, 0, -1},
  };
  for (const Limit& l : limits) {
    EXPECT_EQ(offset(AlertLimitGet(b, l.code, l.channel, l.limit)), l.offset)
        << l.code << " " << l.channel << " " << l.limit;
  }
  EXPECT_EQ(AlertLimitGet(nullptr, 0, 0, 0), nullptr);
}

TEST(MeaTypeAlerts, PhaseChannelOfValueIndex) {
  // Value 1 belongs to phase channel 0 and value 3 to phase channel 1. The failures are distinct:
  // -1 for 0, 2 and 4, which are no phases, -2 for negative indexes and -3 for those above 4.
  const std::pair<int32_t, int32_t> cases[] = {{1, 0},   {3, 1},   {0, -1}, {2, -1}, {4, -1},
                                               {-1, -2}, {-4, -2}, {5, -3}, {6, -3}, {100, -3}};
  for (const auto& c : cases) EXPECT_EQ(AlertPhaseChannelOfValue(c.first), c.second) << c.first;
}

TEST(MeaTypeAlerts, StatesAndTheirTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // -1 asks for all channels of the type together. Any other channel the type does not have,
    // such as -2 or 3 for type 0, gives the state "None".
    int32_t channel;
    int32_t code;
    DoubleSet values;
    // 1 means that a limit is set, 0 that there are channels but no limit is set, -1 that there is
    // no such channel, and -2 that the code is unknown.
    int32_t state;
    const char* text;
  };
  // A limit counts as set when its magnitude is at least 1e-300, so negative limits count and
  // not-a-number does not. Offsets decide the channel: 40 is 2 * 16 + 8, the warning of channel 2,
  // and for type 7 offset 72 is 64 + 8, the warning of channel 3.
  const Case cases[] = {
      {-1, 8, {{0, 5.0}}, -1, "None"},
      {-1, 9, {}, -1, "None"},
      {-1, 16, {}, -1, "None"},
      {-1, 0, {}, 0, "Inactive"},
      {-1, 0, {{40, 1.5}}, 1, "Active"},  // only the warning of "P-P"
      {2, 0, {{40, 1.5}}, 1, "Active"},
      {1, 0, {{40, 1.5}}, 0, "Inactive"},
      {3, 0, {{40, 1.5}}, -1, "None"},
      {-2, 0, {{40, 1.5}}, -1, "None"},
      {-1, 0, {{48, 1.0}}, 0, "Inactive"},  // behind the type's block
      {-1, 0, {{0, 1e-301}}, 0, "Inactive"},
      {-1, 0, {{0, 1e-300}}, 1, "Active"},
      {-1, 0, {{8, -1e-300}}, 1, "Active"},
      {-1, 0, {{8, -2.0}}, 1, "Active"},
      {-1, 0, {{8, nan}}, 0, "Inactive"},
      {-1, 4, {{24, 1.0}}, 1, "Active"},
      {-1, 4, {{32, 1.0}}, 0, "Inactive"},
      {-1, 5, {{8, 2.0}}, 1, "Active"},
      {1, 5, {{0, 2.0}}, -1, "None"},
      {1, 13, {{0, 2.0}}, -1, "None"},
      {-1, 7, {{32, 5.0}, {40, 5.0}}, 0, "Inactive"},  // references alone are no limits
      {-1, 7, {{72, 1.0}}, 1, "Active"},
      {3, 7, {{72, 1.0}}, 1, "Active"},
      {1, 7, {{72, 1.0}}, 0, "Inactive"},
      {2, 7, {{16, 1.0}}, 1, "Active"},
      {-1, 18, {}, -2, ""},
      {-1, -1, {}, -2, ""},
  };
  for (const Case& c : cases) {
    AlertBlock block(c.values);
    // Reset for every case, so that an unknown code must really store an empty text and cannot
    // pass by leaving the pointer alone.
    const char* text = nullptr;
    EXPECT_EQ(AlertLimitsAnySet(c.channel, c.code, block.data()), c.state) << c.code << " " << c.channel;
    EXPECT_EQ(AlertStateText(c.channel, c.code, block.data(), &text), c.state);
    EXPECT_STREQ(text, c.text) << c.code << " " << c.channel;
    // The text is optional: a null target is accepted and does not change the state.
    EXPECT_EQ(AlertStateText(c.channel, c.code, block.data(), nullptr), c.state);
  }
  // A missing block counts as one without limits for a type that has channels, hence 0 and not -1.
  EXPECT_EQ(AlertLimitsAnySet(-1, 0, nullptr), 0);
  // "Inactive" is the application text.
  const char* text = nullptr;
  AlertStateText(-1, 0, nullptr, &text);
  // Compares the pointers, not the words, so a separate literal "Inactive" would fail and a change
  // of the text table is followed.
  EXPECT_EQ(text, g_TextTable[623]);
}

TEST(MeaTypeAlerts, StructureStateGrowsTheBlockFirst) {
  PointStruct p;
  p.Clear();
  p.typeCode = 7;
  EXPECT_EQ(p.alertLimits.used, 0);
  const char* text = nullptr;
  EXPECT_EQ(PointAlertStateText(p, &text), 0);
  EXPECT_STREQ(text, "Inactive");
  // The block has grown to the 80 bytes that type 7 needs. Only because of this may the next line
  // write at offset 64, the alarm of phase channel 3.
  EXPECT_EQ(p.alertLimits.used, 80);
  DoublePut(p.alertLimits.data + 64, 3.0);
  EXPECT_EQ(PointAlertStateGet(p), 1);
  p.typeCode = 14;
  // The limit written above is still in the block, but type 14 has no channels. The type therefore
  // decides before any content is looked at.
  EXPECT_EQ(PointAlertStateGet(p), -1);
  p.typeCode = 40;
  EXPECT_EQ(PointAlertStateText(p, &text), -2);
  EXPECT_STREQ(text, "");

  // A block that cannot be had is reported, not read.
  MemoryFree(p.alertLimits.data);
  p.alertLimits.data = nullptr;
  p.alertLimits.capacity = 0;
  p.alertLimits.used = 0;
  p.typeCode = 0;
  g_MemoryFailAfter = 0;
  // Set back to null to show that the failing call itself stores an empty text, which lets callers
  // print it whatever the outcome.
  text = nullptr;
  EXPECT_EQ(PointAlertStateText(p, &text), kAlertStateNoBuffer);
  g_MemoryFailAfter = -1;
  EXPECT_STREQ(text, "");
}

TEST(MeaTypeAlerts, ValuesAtAndAroundTheLimits) {
  // The next representable doubles on either side of 5.0. They show that the comparison is exact
  // and that the tolerance applies only to whether a limit is set, not to the value.
  const double above5 = std::nextafter(5.0, 6.0);
  const double below5 = std::nextafter(5.0, 4.0);
  struct Case {
    int32_t code;
    int32_t row;
    DoubleSet limits;
    double v;
    // A combination of bits: alarm and warning are tested independently. With alarm 5 and warning
    // 3, the value 4 gives the warning alone and 6 gives both.
    int32_t hits;
  };
  // A phase is compared with a band around its reference, and a value on an edge does not count.
  // With reference 100, alarm 20 and warning 10 the edges are 80 and 120, and 90 and 110: 115 and
  // 85 give a warning, 125 and 79 both hits. Phase limits are thus widths, whereas amplitude
  // limits are absolute values.
  const Case cases[] = {
      // Plain limits: strictly above counts.
      {0, 0, {{0, 5.0}}, 5.0, 0},
      {0, 0, {{0, 5.0}}, above5, kAlertHitAlarm},
      {0, 0, {{0, 5.0}}, below5, 0},
      {0, 0, {{0, 5.0}, {8, 3.0}}, 4.0, kAlertHitWarning},
      {0, 0, {{0, 5.0}, {8, 3.0}}, 6.0, kAlertHitAlarm | kAlertHitWarning},
      {0, 0, {{8, 3.0}}, 3.0, 0},
      {0, 0, {}, 1e300, 0},           // limits of 0 never trigger
      {0, 0, {{0, 1e-301}}, 1.0, 0},  // below the tolerance: not set
      {0, 0, {{0, 1e-300}}, 1.0, kAlertHitAlarm},
      {0, 0, {{0, -3.0}}, -2.0, kAlertHitAlarm},
      {0, 0, {{0, -3.0}}, -3.0, 0},
      {0, 2, {{32, 5.0}, {40, 3.0}}, 4.0, kAlertHitWarning},
      {0, 3, {{48, 1.0}}, 10.0, 0},  // no fourth channel
      {0, -1, {{0, 1.0}}, 10.0, 0},
      {1, 1, {{16, 4.0}}, 4.5, kAlertHitAlarm},
      {3, 1, {{24, 4.0}}, 4.5, kAlertHitWarning},
      {4, 1, {{16, 2.0}, {24, 1.0}}, 1.5, kAlertHitWarning},
      {11, 1, {{16, 2.0}, {24, 1.0}}, 2.5, kAlertHitAlarm | kAlertHitWarning},
      {12, 2, {{32, 1.0}}, 2.0, 0},
      {5, 0, {{0, 80.0}, {8, 60.0}}, 70.0, kAlertHitWarning},
      {5, 1, {{16, 1.0}}, 100.0, 0},
      {6, 0, {{0, 3000.0}}, 3001.0, kAlertHitAlarm},
      {10, 0, {{0, 2.0}}, 2.0, 0},
      {13, 0, {{8, 4.0}}, 4.1, kAlertHitWarning},
      {8, 0, {{0, 1.0}}, 5.0, 0},
      {9, 0, {{0, 1.0}}, 5.0, 0},
      {14, 0, {{0, 1.0}}, 5.0, 0},
      {17, 0, {{0, 1.0}}, 5.0, 0},
      {18, 0, {{0, 1.0}}, 5.0, 0},
      // Phase amplitudes: plain limits in the pairs at 0 and 16.
      {7, 0, {{0, 2.0}, {8, 1.0}}, 1.5, kAlertHitWarning},
      {7, 2, {{16, 2.0}, {24, 1.0}}, 3.0, kAlertHitAlarm | kAlertHitWarning},
      // Phase channel 0: reference 0, alarm half-width 10, warning half-width 5.
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, 7.0, kAlertHitWarning},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, 12.0, kAlertHitAlarm | kAlertHitWarning},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, -7.0, kAlertHitWarning},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, -12.0, kAlertHitAlarm | kAlertHitWarning},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, 5.0, 0},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, -5.0, 0},
      {7, 1, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, 10.0, kAlertHitWarning},
      // Reference 10: the lower alarm edge is 0 and is not tested.
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, -1.0, kAlertHitWarning},
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, -100.0, kAlertHitWarning},
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, 21.0, kAlertHitAlarm | kAlertHitWarning},
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, 15.0, 0},
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, 5.0, 0},
      {7, 1, {{32, 10.0}, {48, 10.0}, {56, 5.0}}, 4.9, kAlertHitWarning},
      // Reference -5 with warning half-width 5: the upper edge is 0 and is not tested.
      {7, 1, {{32, -5.0}, {56, 5.0}}, 1.0, 0},
      {7, 1, {{32, -5.0}, {56, 5.0}}, -11.0, kAlertHitWarning},
      // No alarm half-width: only the warning band counts.
      {7, 1, {{48, 0.0}, {56, 5.0}}, 60.0, kAlertHitWarning},
      // Phase channel 1 reads its own reference and bands.
      {7, 3, {{40, 100.0}, {64, 20.0}, {72, 10.0}}, 125.0, kAlertHitAlarm | kAlertHitWarning},
      {7, 3, {{40, 100.0}, {64, 20.0}, {72, 10.0}}, 115.0, kAlertHitWarning},
      {7, 3, {{40, 100.0}, {64, 20.0}, {72, 10.0}}, 85.0, kAlertHitWarning},
      {7, 3, {{40, 100.0}, {64, 20.0}, {72, 10.0}}, 79.0, kAlertHitAlarm | kAlertHitWarning},
      {7, 3, {{40, 100.0}, {64, 20.0}, {72, 10.0}}, 100.0, 0},
      {7, 3, {{32, 0.0}, {48, 10.0}, {56, 5.0}}, 50.0, 0},
      // Further rows are not checked.
      {7, 5, {{0, 1.0}, {48, 1.0}, {64, 1.0}}, 1000.0, 0},
      {7, 4, {{0, 1.0}, {48, 1.0}, {64, 1.0}}, 1000.0, 0},
  };
  for (const Case& c : cases) {
    AlertBlock block(c.limits);
    EXPECT_EQ(AlertValueCheck(block.data(), c.code, c.row, c.v), c.hits)
        << "code " << c.code << " row " << c.row << " value " << c.v;
  }
  EXPECT_EQ(AlertValueCheck(nullptr, 0, 0, 10.0), 0);
  // A value that is not a number lies beyond nothing.
  AlertBlock block({{0, 1.0}, {8, 1.0}});
  // Comparisons with not-a-number are false, so neither hit is set although both limits are.
  EXPECT_EQ(AlertValueCheck(block.data(), 0, 0, std::numeric_limits<double>::quiet_NaN()), 0);
}

// ---------------------------------------------------------------------------------------------------
// Texts of a measurement type.

struct TextCase {
  int32_t code;
  ByteSet bytes;
  DoubleSet doubles;
  const char* text;
};

TEST(MeaTypeTexts, OneLineParameterTexts) {
  // The number of averages appears only above 1, so byte 13 = 4 adds " #4" and 1 adds nothing.
  // Range byte 5 stands for 1600 and prints as "1.6 kHz"; byte 12 is outside the table and leaves
  // two blanks in a row. Byte 0 is not numbered alike: 2 is Acceleration for types 7 and 8, but
  // Displacement for 14 and 16. A coasting is a begin only if the speed at 2 is below the one at
  // 10; equal speeds read as an end.
  const TextCase cases[] = {
      {1, {{0, 1}}, {}, "10Hz - 1kHz"},
      {0, {{0, 9}}, {}, "10Hz - 10kHz"},
      {3, {{0, 10}}, {}, ""},
      {7, {{0, 1}, {4, 0}, {9, 2}}, {}, " 2x Velocity"},
      {7, {{0, 2}, {4, 1}, {9, 3}}, {}, "Phase difference 3x Acceleration"},
      {7, {{0, 0}, {4, 3}, {9, 3}}, {}, "Displacement"},
      {8, {{0, 4}, {1, 2}, {2, 5}, {13, 4}}, {}, "Envelope E1 1.6 kHz 500Hz - 10kHz #4"},
      {8, {{0, 6}, {1, 6}, {2, 0}, {13, 2}}, {}, "Envelope E3 100 Hz 8kHz - 32kHz #2"},
      {15, {{0, 1}, {1, 2}, {2, 11}, {13, 1}}, {}, "Velocity 25.6 kHz"},
      {8, {{0, 2}, {2, 12}, {13, 2}}, {}, "Acceleration  #2"},
      {8, {}, {}, "Displacement 100 Hz"},
      {11, {{0, 7}}, {}, "15kHz - 30kHz"},
      {13, {{0, 6}}, {}, "10kHz - 20kHz"},
      {14, {{0, 0}, {1, 0}, {15, 1}}, {}, "Acceleration 16 s"},
      {14, {{0, 0}, {1, 8}, {15, 2}}, {}, "Acceleration 31.25 ms #2"},
      {14, {{0, 2}, {1, 8}, {15, 0}}, {}, "Displacement 62.5 ms"},
      {16, {{0, 1}, {26, 3}}, {{2, 10.0}, {10, 50.0}}, "Coasting begin Velocity 3x"},
      {16, {{0, 1}, {26, 3}}, {{2, 50.0}, {10, 10.0}}, "Coasting end Velocity 3x"},
      {16, {{0, 2}, {26, 1}}, {{2, 20.0}, {10, 20.0}}, "Coasting end Displacement 1x"},
      {17, {{0, 1}, {2, 1}}, {}, "Velocity 10Hz - 1kHz"},
      {17, {{0, 11}, {2, 3}}, {}, "Bearing condition - envelope 5kHz - 30kHz"},
      {17, {{0, 13}, {2, 7}}, {}, "Bearing condition - kurtosis 15kHz - 30kHz"},
      {17, {{0, 10}, {2, 3}}, {}, "Cavitation "},
      {17, {{0, 16}}, {}, "Coasting start"},    // cut before the " / " of the name
      {17, {{0, 1}, {1, 1}, {2, 1}}, {}, " "},  // source 257: no name
      {4, {{0, 3}}, {}, ""},
      {5, {}, {}, ""},
      {6, {{0, 3}}, {}, ""},
      {9, {}, {}, ""},
      {10, {}, {}, ""},
      {12, {}, {}, ""},
      {18, {}, {}, ""},
  };
  for (const TextCase& c : cases) {
    PointStruct p;
    PointSet(p, c.code, c.bytes, c.doubles);
    // Large enough for the longest expected text, since the operation cuts to the buffer instead
    // of enlarging it.
    CStr text(256);
    // The result is 1 even where no text comes out, as for temperature or the unknown code 18. An
    // empty text is therefore no sign of failure.
    EXPECT_EQ(PointParamsText(&p, text), 1);
    EXPECT_STREQ(text.text, c.text) << "code " << c.code;
  }
}

TEST(MeaTypeTexts, ParameterTextIsAppendedAndCutToTheBuffer) {
  PointStruct p;
  PointSet(p, 1, {{0, 1}});
  // Appended behind the present text, whose own " / " stays.
  CStr text(64);
  text.TextCopy("Pump / ");
  EXPECT_EQ(PointParamsText(&p, text), 1);
  EXPECT_STREQ(text.text, "Pump / 10Hz - 1kHz");
  // Cut to the buffer, never grown.
  CStr small(8);
  EXPECT_EQ(PointParamsText(&p, small), 1);
  // Seven characters and the terminator fill the 8 bytes.
  EXPECT_STREQ(small.text, "10Hz - ");
  EXPECT_EQ(small.size, 8);
  CStr none;
  EXPECT_EQ(PointParamsText(&p, none), 1);
  // Without a buffer there is nothing to append to: the call still succeeds, and the text stays
  // null, so the caller must not print it unchecked.
  EXPECT_EQ(none.text, nullptr);
  EXPECT_EQ(PointParamsText(nullptr, text), 0);
  // The null structure is refused with 0 before the text is touched, so the earlier content
  // survives.
  EXPECT_STREQ(text.text, "Pump / 10Hz - 1kHz");
}

TEST(MeaTypeTexts, CodeTexts) {
  struct Case {
    int32_t code;
    ByteSet bytes;
    DoubleSet doubles;
    // Number supplied by the caller, written as the last field for most types. Types 8, 11, 13, 14
    // and 15 leave it out. A value of -1 is refused for type 0 but written as it is for type 9.
    int32_t n;
    int32_t result;
    const char* text;
  };
  // After the code come pairs of row and value: ":7*0*2*4*1*6*3*1:" is type 7 with row 0 = 2, row
  // 4 = 1, row 6 = 3 and then the number 1. For type 8 the filter row 1 follows row 2, and
  // averages of 1 are omitted. Coasting writes "2*3*" and then 1 for rising or 0 for other speeds.
  // The source of type 17 has two bytes: 0x2C + 256 * 1 = 300.
  const Case cases[] = {
      {1, {{0, 1}}, {}, 2, 1, ":1*0*1*2:"},
      {3, {{0, 9}}, {}, 0, 1, ":3*0*9*0:"},
      {0, {{0, 1}}, {}, -1, 0, ""},
      {5, {}, {}, 0, 1, ":5*0:"},
      {9, {}, {}, -1, 1, ":9*-1:"},
      {6, {{0, 4}}, {}, 3, 1, ":6*3:"},
      {7, {{0, 2}, {4, 1}, {9, 3}}, {}, 1, 1, ":7*0*2*4*1*6*3*1:"},
      {8, {{0, 4}, {1, 2}, {2, 5}, {13, 4}}, {}, 1, 1, ":8*0*4*2*5*1*2*9*4:"},
      {8, {{0, 1}, {1, 2}, {2, 5}, {13, 1}}, {}, 1, 1, ":8*0*1*2*5:"},
      {15, {{0, 7}, {1, 2}, {2, 5}, {13, 2}}, {}, 1, 1, ":15*0*7*2*5*9*2:"},
      {11, {{0, 3}}, {}, 5, 1, ":11*0*3:"},
      {13, {{0, 6}}, {}, 5, 1, ":13*0*6:"},
      {14, {{0, 1}, {1, 4}, {15, 3}}, {}, 0, 1, ":14*0*1*1*4:"},
      {16, {{0, 1}, {26, 3}}, {{2, 10.0}, {10, 50.0}}, 0, 1, ":16*0*1*2*3*1*5*3*0:"},
      {16, {{0, 1}, {26, 3}}, {{2, 50.0}, {10, 10.0}}, 0, 1, ":16*0*1*2*3*0*5*3*0:"},
      {16, {{0, 1}, {26, 3}}, {{2, 20.0}, {10, 20.0}}, 2, 1, ":16*0*1*2*3*0*5*3*2:"},
      {17, {{0, 0x2C}, {1, 0x01}, {2, 2}}, {}, 1, 1, ":17*0*300*1*2*1:"},
      {18, {}, {}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    PointStruct p;
    PointSet(p, c.code, c.bytes, c.doubles);
    // Deliberately too small and already filled: unlike PointParamsText, this operation replaces
    // the text and enlarges the buffer to at least 64 bytes, also when it fails.
    CStr text(4);
    text.TextCopy("old");
    EXPECT_EQ(PointParamsCodeText(&p, text, c.n), c.result) << c.code;
    EXPECT_STREQ(text.text, c.text) << c.code;
    EXPECT_GE(text.size, 64);
  }
  CStr text;
  EXPECT_EQ(PointParamsCodeText(nullptr, text, 0), 0);
  // Even a refused call leaves a readable empty text, although this one started without a buffer.
  EXPECT_STREQ(text.text, "");
}

// ---------------------------------------------------------------------------------------------------
// The matching rule of the transfers.

TEST(MeaTypeMatch, SameTypesByKeyParameters) {
  struct Case {
    const char* what;
    int32_t codeA;
    ByteSet a;
    DoubleSet da;
    int32_t codeB;
    ByteSet b;
    DoubleSet db;
    int32_t same;
  };
  // The speeds are at offsets 2 and 10 of the coasting block. Only their order counts for a match:
  // upOther rises from 1 to 2 and still matches the rise from 10 to 50.
  const DoubleSet up = {{2, 10.0}, {10, 50.0}};
  const DoubleSet down = {{2, 50.0}, {10, 10.0}};
  const DoubleSet flat = {{2, 20.0}, {10, 20.0}};
  const DoubleSet upOther = {{2, 1.0}, {10, 2.0}};
  // Only the parameters that identify a type are compared; lines, for instance, may differ. The
  // filter of type 8 counts for the inputs 3 and 7 but not for 2, so the rule is wider than that
  // of TypeParamUsed, which leaves the filter out for input 7 of type 15. Two coastings with equal
  // speeds do not match, even when identical, and an unknown code matches on the code alone.
  const Case cases[] = {
      {"other code", 0, {}, {}, 1, {}, {}, 0},
      {"velocity filter", 1, {{0, 1}}, {}, 1, {{0, 2}}, {}, 0},
      {"velocity other bytes", 1, {{0, 1}, {1, 7}}, {}, 1, {{0, 1}}, {}, 1},
      {"speed byte 0", 6, {{0, 1}}, {}, 6, {{0, 2}}, {}, 1},
      {"temperature", 5, {{0, 1}}, {}, 5, {{3, 1}}, {}, 1},
      {"phase input", 7, {{0, 1}}, {}, 7, {{0, 2}}, {}, 0},
      {"phase mode", 7, {{4, 1}}, {}, 7, {{4, 2}}, {}, 0},
      {"phase harmonic", 7, {{9, 1}}, {}, 7, {{9, 2}}, {}, 0},
      {"phase other", 7, {{1, 1}, {5, 9}}, {}, 7, {{1, 2}}, {}, 1},
      {"fft averages", 8, {{13, 1}}, {}, 8, {{13, 2}}, {}, 0},
      {"fft range", 15, {{2, 1}}, {}, 15, {{2, 2}}, {}, 0},
      {"fft filter, plain input", 8, {{0, 2}, {1, 1}}, {}, 8, {{0, 2}, {1, 2}}, {}, 1},
      {"fft filter, envelope", 8, {{0, 3}, {1, 1}}, {}, 8, {{0, 3}, {1, 2}}, {}, 0},
      {"fft filter, input 7", 8, {{0, 7}, {1, 1}}, {}, 8, {{0, 7}, {1, 2}}, {}, 0},
      {"fft lines", 8, {{0, 3}, {3, 1}}, {}, 8, {{0, 3}, {3, 2}}, {}, 1},
      {"envelope band", 11, {{0, 1}}, {}, 11, {{0, 2}}, {}, 0},
      {"kurtosis band", 13, {{0, 6}}, {}, 13, {{0, 6}}, {}, 1},
      {"timing averages", 14, {{15, 1}}, {}, 14, {{15, 2}}, {}, 0},
      {"timing sample time", 14, {{1, 1}}, {}, 14, {{1, 2}}, {}, 0},
      {"timing other", 14, {{2, 1}}, {}, 14, {{2, 2}}, {}, 1},
      {"coasting both up", 16, {}, up, 16, {}, upOther, 1},
      {"coasting both down", 16, {}, down, 16, {}, down, 1},
      {"coasting up and down", 16, {}, up, 16, {}, down, 0},
      {"coasting equal speeds", 16, {}, flat, 16, {}, flat, 0},
      {"coasting input", 16, {{0, 1}}, up, 16, {{0, 2}}, up, 0},
      {"coasting harmonics", 16, {{26, 1}}, up, 16, {{26, 2}}, up, 0},
      {"ltr source high byte", 17, {{0, 1}}, {}, 17, {{0, 1}, {1, 1}}, {}, 0},
      {"ltr filter", 17, {{0, 1}, {2, 1}}, {}, 17, {{0, 1}, {2, 2}}, {}, 0},
      {"ltr other", 17, {{0, 1}, {3, 1}}, {}, 17, {{0, 1}, {3, 2}}, {}, 1},
      {"unknown code", 20, {{0, 1}}, {}, 20, {{0, 2}}, {}, 1},
  };
  for (const Case& c : cases) {
    PointStruct a;
    PointStruct b;
    PointSet(a, c.codeA, c.a, c.da);
    PointSet(b, c.codeB, c.b, c.db);
    EXPECT_EQ(PointsSame(a, b), c.same) << c.what;
    // The rule must not depend on which side is the stored type and which the searched one.
    EXPECT_EQ(PointsSame(b, a), c.same) << c.what << " (reversed)";
  }
}

const std::string kFindName = "kd_domain_meatypes.db";

// Gives each test a newly created database and two helpers that append records to a chain. The
// working directory is declared before the database, so it is set up first and is still there when
// the database is destroyed.
class MeaTypeFind : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  // If the database cannot be created, the fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(db.DatabaseCreate(), 1); }
  void TearDown() override { (void)db.DatabaseClose(); }  // some cases close it themselves
  // Appends a measurement type to the chain; its record id.
  int32_t PointAppend(int32_t chain, const PointStruct& p, uint16_t flags = 0) {
    CRecord source;
    if (CRVXTreeRecords::PointRecordWrite(p, source) < 1) return -1;
    // Kind and flags are set on the location after the record has been written, because the search
    // relies on them and PointRecordWrite is given neither.
    source.location.dataKind = eDataPoint;
    source.location.flags = flags;
    if (db.ChainAppend(chain, &source) != 1) return -1;
    // After the append the database stands on the new record, so its id must be taken before any
    // further access moves the position.
    return db.location.recordId;
  }
  int32_t OtherAppend(int32_t chain, int32_t kind) {
    CRecord source;
    // The length is given explicitly so that the terminating zero belongs to the record; the plain
    // literal would stop before it.
    dbtest::RecordSet(source, 0, 0, 0, kind, std::string("Pump\0", 5));
    if (db.ChainAppend(chain, &source) != 1) return -1;
    return db.location.recordId;
  }
  dbtest::CIndexedDb db{kFindName};
};

TEST_F(MeaTypeFind, FirstLiveMatchOfTheChainIsFound) {
  const int32_t chain = 7;
  PointStruct velocity1;
  PointStruct velocity2;
  PointStruct other;
  PointSet(velocity1, 1, {{0, 1}});
  PointSet(velocity2, 1, {{0, 2}});
  // A separate structure with the same key byte as velocity1, so the match has to come from the
  // parameters and not from the identity of the object.
  PointSet(other, 1, {{0, 1}});
  ASSERT_GE(OtherAppend(chain, eDataMeasurement), 0);
  ASSERT_GE(PointAppend(chain, velocity1, kRecordFlagRemoved), 0);  // removed: never found
  ASSERT_GE(PointAppend(chain, velocity2), 0);
  const int32_t wanted = PointAppend(chain, velocity1);
  ASSERT_GE(wanted, 0);
  // A second match in the same chain, and below a match in another chain: the first is the right
  // answer only if the search stops there and keeps to its chain.
  ASSERT_GE(PointAppend(chain, velocity1), 0);
  ASSERT_GE(PointAppend(chain + 1, velocity1), 0);

  CRecordLocation found;
  EXPECT_EQ(PointFindSame(db, other, chain, &found), 1);
  EXPECT_EQ(found.recordId, wanted);
  EXPECT_EQ(db.location.recordId, wanted);  // the found record is the current one
  PointStruct read;
  // Reads without positioning first, which works only because the search has left the database on
  // the found record.
  EXPECT_GE(CRVXTreeRecords::PointRecordRead(db, read, nullptr), 1);
  EXPECT_EQ(read.typeParams.data[0], 1);
  EXPECT_EQ(PointFindSame(db, other, chain, nullptr), 1);
}

TEST_F(MeaTypeFind, NoMatchLeavesTheLastReadRecord) {
  const int32_t chain = 3;
  PointStruct velocity1;
  PointStruct key;
  PointSet(velocity1, 1, {{0, 1}});
  PointSet(key, 1, {{0, 5}});
  ASSERT_GE(PointAppend(chain, velocity1), 0);
  // Its id is kept because this is the last measurement type of the chain. The record appended
  // next is of another kind and must not replace it as the last one read.
  const int32_t last = PointAppend(chain, velocity1);
  ASSERT_GE(OtherAppend(chain, eDataMeasurement), 0);
  CRecordLocation found;
  EXPECT_EQ(PointFindSame(db, key, chain, &found), 0);
  // The location is filled even when nothing matches, so callers must decide by the result and not
  // by whether the location is set.
  EXPECT_EQ(found.recordId, last);
  // An empty chain, and a closed database.
  EXPECT_EQ(PointFindSame(db, velocity1, 99, nullptr), 0);
  EXPECT_GT(db.DatabaseClose(), 0);
  // A closed database gives the same 0 as a chain without a match; the result does not tell them
  // apart.
  EXPECT_EQ(PointFindSame(db, velocity1, chain, nullptr), 0);
}

TEST(MeaTypeNameAppend, NameOfTheRecordsType) {
  PointStruct p;
  p.Clear();
  p.typeCode = 12;
  CRecord record;
  ASSERT_GE(CRVXTreeRecords::PointRecordWrite(p, record), 1);
  // The kind is set by hand, as in PointAppend, because the name is only appended for a record
  // marked as a measurement type.
  record.location.dataKind = eDataPoint;
  CStr text(64);
  text.TextCopy("Type: ");
  EXPECT_STREQ(PointTypeNameAppend(record, text), "Type: Bearing condition - impact pulses");
  // Cut to the buffer.
  CStr small(10);
  // Nine characters and the terminator fill the buffer of 10.
  EXPECT_STREQ(PointTypeNameAppend(record, small), "Bearing c");
  // A code above 17, or another kind of record, appends nothing.
  p.typeCode = 19;
  ASSERT_GE(CRVXTreeRecords::PointRecordWrite(p, record), 1);
  record.location.dataKind = eDataPoint;
  CStr none(32);
  EXPECT_STREQ(PointTypeNameAppend(record, none), "");
  // A valid code again, so that in the last check the kind of the record is the only reason for
  // the empty text.
  p.typeCode = 2;
  ASSERT_GE(CRVXTreeRecords::PointRecordWrite(p, record), 1);
  record.location.dataKind = eDataLocation;
  EXPECT_STREQ(PointTypeNameAppend(record, none), "");
}

// The operations as members of the structure and of the database, the way screens and transfers call
// them.
TEST(MeaTypeMembers, StructureAndDatabaseMembers) {
  PointStruct p;
  p.Clear();
  p.typeCode = 13;
  EXPECT_EQ(p.TypeParamsDefault(), 1);
  EXPECT_EQ(p.typeParams.data[0], 6);
  EXPECT_EQ(p.TypeParamUsed(0), 1);
  EXPECT_EQ(p.TypeParamUsed(1), 0);
  p.typeCode = 8;
  ASSERT_EQ(p.TypeParamsDefault(), 1);
  // The default input of type 8 is 0, no envelope input, so the filter row is not in use until
  // byte 0 changes.
  EXPECT_EQ(p.TypeParamUsed(1), 0);
  p.typeParams.data[0] = 4;  // an envelope input uses the envelope filter
  EXPECT_EQ(p.TypeParamUsed(1), 1);

  p.typeCode = 0;
  const char* text = nullptr;
  // This call also provides the alert block, which a cleared structure does not have filled. The
  // write to offset 40 below depends on it.
  EXPECT_EQ(p.AlertStateText(&text), kAlertStateInactive);
  EXPECT_STREQ(text, "Inactive");
  DoublePut(p.alertLimits.data + 40, 2.5);  // the warning of "P-P"
  EXPECT_EQ(p.AlertStateGet(), kAlertStateActive);
  EXPECT_EQ(p.AlertStateText(&text), kAlertStateActive);
  EXPECT_STREQ(text, "Active");

  PointSet(p, 1, {{0, 1}});
  CStr line(64);
  EXPECT_EQ(PointStruct::ParamsText(&p, line), 1);
  EXPECT_STREQ(line.text, "10Hz - 1kHz");
  EXPECT_EQ(PointStruct::ParamsText(nullptr, line), 0);
  CStr code;
  EXPECT_EQ(PointStruct::ParamsCodeText(&p, code, 2), 1);
  EXPECT_STREQ(code.text, ":1*0*1*2:");
  // The refused number also empties the text, so the code of the successful call before cannot be
  // mistaken for a new result.
  EXPECT_EQ(PointStruct::ParamsCodeText(&p, code, -1), 0);
  EXPECT_STREQ(code.text, "");

  CRecord record;
  ASSERT_GE(CRVXTreeRecords::PointRecordWrite(p, record), 1);
  record.location.dataKind = eDataPoint;
  CStr name(64);
  EXPECT_STREQ(CRVXDbMea::PointTypeNameAppend(record, name), "Velocity");
}

}  // namespace
