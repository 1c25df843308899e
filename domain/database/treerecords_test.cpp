// The tree records: golden record bytes of each kind written and read back, the comment and signature
// text, records that end early, damaged blocks refused, and the small structure operations.
#include "domain/database/treerecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/db/record.h"

namespace {

using LocationStruct = CRVXTreeRecords::LocationStruct;
using PointStruct = CRVXTreeRecords::PointStruct;
using MeasurementStruct = CRVXTreeRecords::MeasurementStruct;

// A literal with its embedded NULs (without the closing one).
template <size_t N>
std::string S(const char (&s)[N]) {
  // N counts the closing NUL that the compiler adds, so N - 1 keeps embedded NULs and drops only
  // that one; S("\0\0\0\0") is four bytes, where a plain std::string from the same literal would
  // be empty.
  return std::string(s, N - 1);
}
std::string Zeros(size_t n) {
  return std::string(n, '\0');
}
std::string F64(double v) {
  // The bits go through a u64 and are shifted out low byte first, so the expected bytes are
  // little-endian whatever the host's byte order.
  uint64_t u = 0;
  memcpy(&u, &v, 8);
  std::string b;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(u >> (8 * i)));
  return b;
}
void PutF64(uint8_t* p, double v) {
  const std::string b = F64(v);
  // Copying bytes instead of storing a double works at unaligned addresses too.
  memcpy(p, b.data(), 8);
}
std::string Data(const CRecord& r) {
  // An empty buffer may have no data pointer, and a std::string must not be built from null, so
  // the used length decides.
  return r.used > 0 ? std::string(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.used))
                    : std::string();
}
std::string Bytes(const CBuffer& b) {
  return b.used > 0 ? std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.used))
                    : std::string();
}
// A record of the kind holding the bytes.
void RecordLoad(CRecord& r, int32_t kind, const std::string& bytes, uint16_t appBits = 0) {
  r.location.Clear();
  r.location.dataKind = kind;
  // The id is a fixed arbitrary number; tests that check the returned id set their own.
  r.location.recordId = 77;
  r.location.appBits = appBits;
  // The used length must be set before the copy, since the readers take the end of the record from
  // it.
  r.BufferReset(static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) memcpy(r.data, bytes.data(), bytes.size());
}
std::string Text(const CStr& s) {
  // A CStr without a buffer compares as empty text here, so a comparison with "" does not tell a
  // missing buffer from an empty one.
  return s.text ? s.text : "";
}
void BufferSet(CBuffer& b, const std::string& bytes) {
  b.BufferReset(static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) memcpy(b.data, bytes.data(), bytes.size());
}

// --- The golden structures and their record bytes ---

void GroupFill(LocationStruct& l) {
  // Bearings, mask settings and mask lines are left as constructed, which gives the record two
  // empty blocks and 25 zero settings bytes.
  l.name.TextSet("Plant");
  l.comment.TextSet("Hall B");
  l.signature.TextSet("G-01");
  l.relations[0] = 1;
  l.relations[1] = 2;
  l.relations[2] = 30;
  l.level = eLevelGroup;
}
// Offsets: name 0, joined text 6, bearings length 24, counters 28, settings length 40, line list
// length 69, end 73. The damage test overwrites the length at 40, so a change of the texts moves
// that offset.
const std::string kGroupData = S("Plant\0Hall B%K$W#t@G-01\0") + S("\0\0\0\0") +
                               S("\x01\0\0\0\x02\0\0\0\x1e\0\0\0") + S("\x19\0\0\0") + Zeros(25) +
                               S("\0\0\0\0");

// 17 bytes (4 + 1 + 8 + 4), hence the \x11 length in kMachineData. It must stay defined above that
// constant, because these strings are initialised from top to bottom and a later definition would
// still be empty when used.
const std::string kMaskLines = S("\x01\0\0\0") + S("\0") + F64(100.0) + S("\x01M1\0");
// Comment and signature are not set, so the stored text consists of the separator token alone. The
// copy test also relies on this function leaving those two and the bearings untouched.
void MachineFill(LocationStruct& l) {
  l.name.TextSet("Pump 1");
  l.relations[1] = 1;
  l.relations[2] = 4;
  // Writes straight into the buffer, which works only because the constructor already provides the
  // 25-byte settings block.
  PutF64(l.maskSettings.data, 2.5);
  PutF64(l.maskSettings.data + 8, 10.0);
  // Byte 24 is the flag behind the three doubles (3 x 8 = 24).
  l.maskSettings.data[24] = 1;
  BufferSet(l.maskLines, kMaskLines);
  l.level = eLevelMachine;
}
// The doubles are spelled out by hand instead of with F64, as a check independent of that helper:
// 2.5 is 0x4004000000000000 and 10.0 is 0x4024000000000000, low byte first. The line list length
// stands at offset 60 (7 + 8 + 4 + 12 + 4 + 25).
const std::string kMachineData = S("Pump 1\0%K$W#t@\0") + S("\0\0\0\0") + S("\0\0\0\0\x01\0\0\0\x04\0\0\0") +
                                 S("\x19\0\0\0") + S("\0\0\0\0\0\0\x04\x40") + S("\0\0\0\0\0\0\x24\x40") +
                                 Zeros(8) + S("\x01") + S("\x11\0\0\0") + kMaskLines;

void PointLocationFill(LocationStruct& l) {
  l.name.TextSet("DE");
  l.comment.TextSet("drive end");
  l.signature.TextSet("P7");
  // Manufacturer and bearing type are appended in turn; the order of the calls is what makes the
  // pairs.
  l.bearings.ItemTextAppend("SKF");
  l.bearings.ItemTextAppend("6205");
  l.bearings.ItemTextAppend("FAG");
  l.bearings.ItemTextAppend("6206");
  l.level = eLevelPoint;
}
// The separators are written \000 with three octal digits because a digit follows: "\06205" would
// be read as the character \062 and "05". The last item has no NUL, so the block is 4 + 5 + 4 + 4
// = 17 bytes (\x11). Its length field stands at offset 22.
const std::string kPointLocationData = S("DE\0drive end%K$W#t@P7\0") + S("\x11\0\0\0") +
                                       S("SKF\0006205\0FAG\0006206") + Zeros(12) + S("\x19\0\0\0") +
                                       Zeros(25) + S("\0\0\0\0");

// Ten bytes, the stored parameter size of type 7. The reader test expects them back unchanged.
const std::string kPhaseParams = S("\x02\x02\x01\0\0\0\0\0\x40\x02");
void PhaseTypeFill(PointStruct& p) {
  p.name.TextSet("Phase 1x");
  p.typeCode = 7;
  p.comment.TextSet("DE horizontal");
  // The getter grows the block to 80 bytes first, which the ten doubles below fill exactly.
  uint8_t* a = p.AlertLimitsGet();
  const double limits[10] = {1.5, 1.2, 2.5, 2.0, 90.0, 270.0, 45.0, 30.0, 40.0, 20.0};
  for (int i = 0; i < 10; ++i) PutF64(a + 8 * i, limits[i]);
  BufferSet(p.typeParams, kPhaseParams);
  p.relations[1] = 1;
  p.relations[2] = 5;
  p.definedDate.year = 2023;
  p.definedDate.month = 4;
  p.definedDate.day = 5;
  // Five flag bytes to match the five measurements in relations[2].
  BufferSet(p.displayFlags, S("\x03\x03\x01\x02\x03"));
  uint8_t* f = p.FFTBlockGet();
  PutF64(f, 0.5);
  PutF64(f + 8, 400.0);
  f[24] = 0x80;
  f[25] = 0x0c;
  // Offset 44 is byte 8 of the marker part (36 + 8) and offset 72 below is the last double of the
  // tail (56 + 16). The golden test reads both back through the part getters.
  f[44] = 5;
  PutF64(f + 72, -5.0);
}
// Length fields stand at 25 (alert limits), 109 (parameters), 139 (display flags) and 148 (FFT
// block), and the defined date at 135. The tests that cut or damage this record use these numbers,
// so a longer name or comment here shifts them all.
std::string PhaseTypeData() {
  std::string alerts;
  for (double v : {1.5, 1.2, 2.5, 2.0, 90.0, 270.0, 45.0, 30.0, 40.0, 20.0}) alerts += F64(v);
  // The pieces add up to 80 bytes: 24 for three doubles, 4, 16, 4 at offset 44, 24, and the last
  // double at 72.
  const std::string fft = F64(0.5) + F64(400.0) + Zeros(8) + S("\x80\x0c\0\0") + Zeros(16) + S("\x05\0\0\0") +
                          Zeros(24) + F64(-5.0);
  // The year 2023 is 0x07e7, stored as e7 07, followed by month and day.
  return S("Phase 1x\0") + S("\x07\0") + S("DE horizontal\0") + S("\x50\0\0\0") + alerts + S("\x0a\0\0\0") +
         kPhaseParams + S("\0\0\0\0\x01\0\0\0\x05\0\0\0") + S("\xe7\x07\x04\x05") + S("\x05\0\0\0") +
         S("\x03\x03\x01\x02\x03") + S("\x50\0\0\0") + fft;
}

void MeasurementFill(MeasurementStruct& m) {
  m.deviceType = 4;
  m.deviceKind = 'A';
  m.date.year = 2024;
  m.date.month = 2;
  m.date.day = 29;
  // A value above 127, so a zone byte that passed through a signed type would come back changed;
  // it is still below the limit of 151 that TimeCheck accepts.
  m.time.zone = 0x81;
  m.time.hour = 13;
  m.time.minute = 45;
  m.time.second = 7;
  m.comment.TextSet("after repair");
  std::string raw;
  for (int i = 0; i < 20; ++i) raw.push_back(static_cast<char>(i));
  BufferSet(m.raw, raw);
}
std::string MeasurementData() {
  // The raw bytes begin with a NUL, so they survive only if they are handled by length and not as
  // text.
  std::string raw;
  for (int i = 0; i < 20; ++i) raw.push_back(static_cast<char>(i));
  // Year 2024 is 0x07e8, day 29 is 0x1d, and 13:45:07 is 0d 2d 07. No length precedes the raw
  // bytes; they run to the end of the record.
  return S("\x04\0\x41\0\xe8\x07\x02\x1d\x81\x0d\x2d\x07") + S("after repair\0") + raw;
}

void LocationExpectEqual(const LocationStruct& a, const LocationStruct& b) {
  EXPECT_EQ(Text(a.name), Text(b.name));
  EXPECT_EQ(Text(a.comment), Text(b.comment));
  EXPECT_EQ(Text(a.signature), Text(b.signature));
  // Compared as bytes, so the separators between the bearing items count as well.
  EXPECT_EQ(Bytes(a.bearings), Bytes(b.bearings));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.relations[i], b.relations[i]);
  EXPECT_EQ(Bytes(a.maskSettings), Bytes(b.maskSettings));
  EXPECT_EQ(Bytes(a.maskLines), Bytes(b.maskLines));
  EXPECT_EQ(a.level, b.level);
}

// --- Golden records ---

struct structLocationGolden {
  const char* what;
  // A fill function instead of a ready structure, because LocationStruct cannot be
  // copy-constructed.
  void (*fill)(LocationStruct&);
  const std::string* data;
  int32_t length;       // counted by hand from the layout
  uint16_t bitsBefore;  // header user bits before the write
  uint16_t bitsAfter;
};

// The bit columns show the replacement of the level: 0x09 becomes 0x0a, as Group gives way to
// Machine while the transmission bit stays, and 0x10 becomes 0x14, as bit 4 is kept when the level
// is Point.
TEST(TreeRecords, LocationGoldenRecordsWrittenAndReadBack) {
  const structLocationGolden cases[] = {
      {"group", GroupFill, &kGroupData, 73, 0x08, 0x09},
      {"machine that was a group, transmitted", MachineFill, &kMachineData, 81, 0x09, 0x0a},
      {"point with a bearing set", PointLocationFill, &kPointLocationData, 88, 0x10, 0x14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocationStruct l;
    c.fill(l);
    CRecord r;
    r.location.dataKind = eDataLocation;
    r.location.appBits = c.bitsBefore;
    ASSERT_EQ(CRVXTreeRecords::LocationRecordWrite(l, r), c.length);
    EXPECT_EQ(Data(r), *c.data);
    EXPECT_EQ(r.location.appBits, c.bitsAfter);

    LocationStruct back;
    // Starts at a value no case uses, so the check below fails if the reader does not set the id.
    int32_t id = -5;
    r.location.recordId = 12;
    ASSERT_EQ(CRVXTreeRecords::LocationRecordRead(r, back, &id), kTreeReadDone);
    EXPECT_EQ(id, 12);
    // The level is not part of the record data; it compares equal only because the writer put it
    // in the header bits and the reader took it from there.
    LocationExpectEqual(back, l);
    // Written again, the record is the same byte for byte.
    CRecord again;
    again.location.appBits = c.bitsAfter;
    EXPECT_GT(CRVXTreeRecords::LocationRecordWrite(back, again), 0);
    EXPECT_EQ(Data(again), *c.data);
  }
}

TEST(TreeRecords, PointGoldenRecordWithParametersAndAlertLimits) {
  PointStruct p;
  PhaseTypeFill(p);
  CRecord r;
  r.location.dataKind = eDataPoint;
  r.location.appBits = 0x0d;  // bits 0 and 2 go, bit 3 stays
  // 9 name, 2 code, 14 comment, 84 alert limits, 14 parameters, 12 counters, 4 date, 9 display
  // flags and 84 FFT block make 232; each block includes its 4-byte length.
  ASSERT_EQ(CRVXTreeRecords::PointRecordWrite(p, r), 232);
  EXPECT_EQ(Data(r), PhaseTypeData());
  EXPECT_EQ(r.location.appBits, 0x08);
  EXPECT_EQ(CRVXTreeRecords::RecordPointTypeCode(r), 7);

  PointStruct back;
  ASSERT_EQ(CRVXTreeRecords::PointRecordRead(r, back, nullptr), kTreeReadDone);
  EXPECT_EQ(Text(back.name), "Phase 1x");
  EXPECT_EQ(back.typeCode, 7);
  EXPECT_EQ(Text(back.comment), "DE horizontal");
  EXPECT_EQ(Bytes(back.alertLimits), Bytes(p.alertLimits));
  EXPECT_EQ(Bytes(back.typeParams), kPhaseParams);
  EXPECT_EQ(back.relations[1], 1);
  EXPECT_EQ(back.relations[2], 5);
  EXPECT_EQ(back.definedDate.year, 2023);
  EXPECT_EQ(back.definedDate.day, 5);
  EXPECT_EQ(Bytes(back.displayFlags), S("\x03\x03\x01\x02\x03"));
  EXPECT_EQ(Bytes(back.fftBlock), Bytes(p.fftBlock));
  double tail = 0;
  // Tail offset 56 plus 16 is byte 72, the last double of the block.
  memcpy(&tail, back.FFTBlockTailGet() + 16, 8);
  EXPECT_EQ(tail, -5.0);
  EXPECT_EQ(back.FFTBlockMarkersGet()[8], 5);
  CRecord again;
  EXPECT_GT(CRVXTreeRecords::PointRecordWrite(back, again), 0);
  EXPECT_EQ(Data(again), PhaseTypeData());
}

TEST(TreeRecords, MeasurementGoldenRecord) {
  MeasurementStruct m;
  MeasurementFill(m);
  CRecord r;
  r.location.dataKind = eDataMeasurement;
  r.location.appBits = 0x0c;
  // 12 header bytes, 13 for the comment with its NUL, and 20 raw bytes.
  ASSERT_EQ(CRVXTreeRecords::MeasurementRecordWrite(m, r), 45);
  EXPECT_EQ(Data(r), MeasurementData());
  EXPECT_EQ(r.location.appBits, 0x08);
  MeasurementStruct back;
  ASSERT_EQ(CRVXTreeRecords::MeasurementRecordRead(r, back, nullptr), kTreeReadDone);
  EXPECT_EQ(back.deviceType, 4);
  EXPECT_EQ(back.deviceKind, 'A');
  EXPECT_EQ(back.date.month, 2);
  EXPECT_EQ(back.time.zone, 0x81);
  EXPECT_EQ(back.time.second, 7);
  EXPECT_EQ(Text(back.comment), "after repair");
  EXPECT_EQ(Bytes(back.raw), Bytes(m.raw));

  // An empty comment and no raw bytes: 13 bytes of data, read back as empty.
  MeasurementStruct empty;
  CRecord e;
  e.location.dataKind = eDataMeasurement;
  EXPECT_EQ(CRVXTreeRecords::MeasurementRecordWrite(empty, e), 13);
  // Reads into the structure still filled from the first record, so the empty results also show
  // that old values are cleared.
  ASSERT_EQ(CRVXTreeRecords::MeasurementRecordRead(e, back, nullptr), kTreeReadDone);
  EXPECT_EQ(back.raw.used, 0);
  EXPECT_EQ(Text(back.comment), "");
}

// --- Comment and signature ---

TEST(TreeRecords, CommentAndSignatureTexts) {
  struct structCase {
    const char* stored;  // the joined text of the record
    const char* comment;
    const char* signature;
  } cases[] = {
      {"c%K$W#t@s", "c", "s"},
      {"plain comment", "plain comment", ""},
      {"c%k$w#T@sig", "c", "sig"},             // the token is found ignoring case
      {"c%K$W#t@sig%K$W#t@more", "c", "sig"},  // a second token ends the signature
      {"%K$W#t@only sig", "", "only sig"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    CRecord r;
    // The record ends right behind the joined text. Counters and blocks are missing altogether,
    // which the reader must accept as zero or empty, not as damage.
    RecordLoad(r, eDataLocation, S("n\0") + std::string(c.stored) + S("\0"));
    LocationStruct l;
    ASSERT_EQ(CRVXTreeRecords::LocationRecordRead(r, l, nullptr), kTreeReadDone);
    EXPECT_EQ(Text(l.comment), c.comment);
    EXPECT_EQ(Text(l.signature), c.signature);
  }
  // One-letter comment and signature: one text of nine characters.
  LocationStruct l;
  l.comment.TextSet("c");
  l.signature.TextSet("s");
  CRecord r;
  EXPECT_GT(CRVXTreeRecords::LocationRecordWrite(l, r), 0);
  // The empty name leaves only its NUL, then come nine characters and their NUL: 11 bytes.
  EXPECT_EQ(Data(r).substr(0, 11), S("\0c%K$W#t@s\0"));
  EXPECT_EQ(Text(l.comment), "c");  // the structure is unchanged
  // A comment that already ends with the token does not get it twice.
  l.comment.TextSet("c%K$W#t@");
  EXPECT_GT(CRVXTreeRecords::LocationRecordWrite(l, r), 0);
  EXPECT_EQ(Data(r).substr(0, 11), S("\0c%K$W#t@s\0"));
}

// --- Records that end early, damaged blocks ---

TEST(TreeRecords, LocationEndingAfterCountersReadsEmptyMask) {
  CRecord r;
  // Name, joined text, empty bearings block and counters: the cut at 31 falls exactly before the
  // length field of the mask settings. One to three bytes more would be a cut length and therefore
  // damage.
  RecordLoad(r, eDataLocation, kMachineData.substr(0, 7 + 8 + 4 + 12), kUserBitMachine);
  LocationStruct l;
  BufferSet(l.maskLines, "stale");
  ASSERT_EQ(CRVXTreeRecords::LocationRecordRead(r, l, nullptr), kTreeReadDone);
  EXPECT_EQ(Text(l.name), "Pump 1");
  EXPECT_EQ(l.relations[2], 4);
  // The settings block keeps its fixed 25 bytes even when the record has none, while the line list
  // becomes empty.
  EXPECT_EQ(Bytes(l.maskSettings), Zeros(25));
  EXPECT_EQ(l.maskLines.used, 0);
  EXPECT_EQ(l.level, eLevelMachine);
}

TEST(TreeRecords, PointEndingAfterDefinedDateReadsShort) {
  PointStruct p;
  CRecord full;
  full.location.dataKind = eDataPoint;
  PhaseTypeFill(p);
  EXPECT_GT(CRVXTreeRecords::PointRecordWrite(p, full), 0);
  PointStruct back;
  // This first read matters: clearing keeps the used length of the display flags, so the short
  // read below finds five bytes to set to 3. In a new structure there would be none.
  ASSERT_EQ(CRVXTreeRecords::PointRecordRead(full, back, nullptr), kTreeReadDone);  // five flag bytes
  CRecord r;
  // 139 is the offset just behind the defined date, where the display flag length would begin.
  RecordLoad(r, eDataPoint, PhaseTypeData().substr(0, 139));
  ASSERT_EQ(CRVXTreeRecords::PointRecordRead(r, back, nullptr), kTreeReadShort);
  EXPECT_EQ(back.definedDate.year, 2023);
  EXPECT_EQ(Bytes(back.displayFlags), S("\x03\x03\x03\x03\x03"));
  EXPECT_EQ(Bytes(back.fftBlock), Zeros(80));
}

TEST(TreeRecords, ShortAlertBlockReadsIntoTheTypeSize) {
  // Type 0 with 16 stored alert bytes: a 48-byte block whose last 32 bytes are zero.
  const std::string stored = F64(3.0) + F64(2.0);
  CRecord r;
  // Name "v", type code 0 and an empty comment take five bytes. The record stops after the
  // parameter block, so counters and date are missing too, and the result is still kTreeReadShort.
  RecordLoad(r, eDataPoint, S("v\0\0\0\0") + S("\x10\0\0\0") + stored + S("\x01\0\0\0\x04"));
  PointStruct p;
  ASSERT_EQ(CRVXTreeRecords::PointRecordRead(r, p, nullptr), kTreeReadShort);
  EXPECT_EQ(Bytes(p.alertLimits), stored + Zeros(32));
  EXPECT_EQ(Bytes(p.typeParams), S("\x04"));
}

// A u32 at offset of the bytes.
std::string U32At(std::string bytes, size_t offset, uint32_t v) {
  // The string is taken by value, so patching it leaves the golden constants intact for the other
  // cases.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(v >> (8 * i));
  return bytes;
}

TEST(TreeRecords, DamagedBlocksAreRefused) {
  const std::string point = PhaseTypeData();
  // Several lengths are exactly one too large, to catch an off-by-one in the bounds check: behind
  // the length field at 40, kGroupData has 73 - 44 = 29 bytes and the case promises 30; likewise
  // 18 of 17 mask line bytes, 90 of 89 and 81 of 80. The huge values cover overflow: 0xffffffff is
  // -1 as a signed number, and offset plus 0x7fffffff does not fit an int32.
  struct structCase {
    const char* what;
    int32_t kind;
    std::string bytes;
  } cases[] = {
      {"bearings one byte past the end", eDataLocation,
       U32At(kPointLocationData, 22, static_cast<uint32_t>(kPointLocationData.size() - 22 - 4 + 1))},
      {"bearings 4 GiB", eDataLocation, U32At(kPointLocationData, 22, 0xffffffffu)},
      {"mask settings past the end", eDataLocation, U32At(kGroupData, 40, 30)},
      {"mask lines past the end", eDataLocation, U32At(kMachineData, 60, 18)},
      {"bearings cut inside", eDataLocation, kPointLocationData.substr(0, 22 + 4 + 5)},
      {"length field cut", eDataLocation, kPointLocationData.substr(0, 22 + 2)},
      {"alert limits past the end", eDataPoint, U32At(point, 25, 0x7fffffffu)},
      {"parameters past the end", eDataPoint, U32At(point, 109, 200)},
      {"display flags past the end", eDataPoint, U32At(point, 139, 90)},
      {"FFT block past the end", eDataPoint, U32At(point, 148, 81)},
      {"FFT block cut inside", eDataPoint, point.substr(0, 200)},
      {"display-flag length cut", eDataPoint, point.substr(0, 141)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecord r;
    RecordLoad(r, c.kind, c.bytes);
    if (c.kind == eDataLocation) {
      LocationStruct l;
      // Filled beforehand, so the empty name below proves that the refusal cleared the old
      // content.
      GroupFill(l);
      EXPECT_EQ(CRVXTreeRecords::LocationRecordRead(r, l, nullptr), kTreeReadDamaged);
      EXPECT_EQ(Text(l.name), "");  // left cleared, nothing half-read
      EXPECT_EQ(l.bearings.used, 0);
      EXPECT_EQ(l.level, eLevelNone);
    } else {
      PointStruct p;
      EXPECT_EQ(CRVXTreeRecords::PointRecordRead(r, p, nullptr), kTreeReadDamaged);
      EXPECT_EQ(Text(p.name), "");
      // In the later cases the alert limits were already passed intact before the damaged block,
      // so this checks that they are not left behind.
      EXPECT_EQ(p.alertLimits.used, 0);
    }
  }
}

TEST(TreeRecords, EveryCutOfAGoldenRecordReadsOrIsRefused) {
  const std::string records[] = {kGroupData, kMachineData, kPointLocationData, PhaseTypeData(),
                                 MeasurementData()};
  // Runs parallel to records: the entry at the same index names the reader to use.
  const int32_t kinds[] = {eDataLocation, eDataLocation, eDataLocation, eDataPoint, eDataMeasurement};
  for (int i = 0; i < 5; ++i) {
    // Includes cut 0, a record without data, and the full length.
    for (size_t cut = 0; cut <= records[i].size(); ++cut) {
      SCOPED_TRACE(testing::Message() << i << " cut " << cut);
      CRecord r;
      RecordLoad(r, kinds[i], records[i].substr(0, cut));
      int32_t result = 0;
      if (kinds[i] == eDataLocation) {
        LocationStruct l;
        result = CRVXTreeRecords::LocationRecordRead(r, l, nullptr);
      } else if (kinds[i] == eDataPoint) {
        PointStruct p;
        result = CRVXTreeRecords::PointRecordRead(r, p, nullptr);
      } else {
        MeasurementStruct m;
        result = CRVXTreeRecords::MeasurementRecordRead(r, m, nullptr);
      }
      // kTreeReadRefused is not accepted, since the kind is right in each case. For measurements a
      // cut within the raw bytes cannot be noticed, because no length is stored for them.
      EXPECT_TRUE(result == kTreeReadDone || result == kTreeReadShort || result == kTreeReadDamaged)
          << result;
      if (cut == records[i].size()) {
        EXPECT_EQ(result, kTreeReadDone);
      }
    }
  }
}

TEST(TreeRecords, ReaderOfAnotherKindLeavesTheStructure) {
  CRecord r;
  RecordLoad(r, eDataPoint, PhaseTypeData());
  LocationStruct l;
  // Filled first, since only a structure with content can show that the kind is tested before
  // anything is cleared.
  GroupFill(l);
  EXPECT_EQ(CRVXTreeRecords::LocationRecordRead(r, l, nullptr), kTreeReadRefused);
  EXPECT_EQ(Text(l.name), "Plant");
  MeasurementStruct m;
  MeasurementFill(m);
  EXPECT_EQ(CRVXTreeRecords::MeasurementRecordRead(r, m, nullptr), kTreeReadRefused);
  EXPECT_EQ(m.deviceType, 4);
  RecordLoad(r, eDataLocation, kGroupData);
  PointStruct p;
  PhaseTypeFill(p);
  EXPECT_EQ(CRVXTreeRecords::PointRecordRead(r, p, nullptr), kTreeReadRefused);
  EXPECT_EQ(p.typeCode, 7);
  // The record now holds a location, so there is no type code to return, although bytes follow the
  // name's NUL.
  EXPECT_EQ(CRVXTreeRecords::RecordPointTypeCode(r), -1);
}

TEST(TreeRecords, WriterWithoutTextBuffersWritesNothing) {
  LocationStruct l;
  CStr none;
  // Swapping with an unused CStr takes the buffer away from the name; the size goes with it so
  // that pointer and size still agree.
  std::swap(l.name.text, none.text);
  std::swap(l.name.size, none.size);
  CRecord r;
  // Old content in the record shows that the writer checks the structure before it resets the
  // record buffer.
  BufferSet(r, "keep");
  EXPECT_EQ(CRVXTreeRecords::LocationRecordWrite(l, r), 0);
  EXPECT_EQ(Data(r), "keep");
}

TEST(TreeRecords, DefinedDateSetInPlace) {
  CRecord r;
  RecordLoad(r, eDataPoint, PhaseTypeData());
  CDate d;
  d.year = 2025;
  d.month = 12;
  d.day = 31;
  ASSERT_EQ(CRVXTreeRecords::PointRecordDefinedDateSet(r, d), 1);
  EXPECT_EQ(r.used, 232);
  // Offset 135 lies behind the counters; 2025 is 0x07e9, then month 12 and day 31.
  EXPECT_EQ(Data(r).substr(135, 4), S("\xe9\x07\x0c\x1f"));
  // Cut at 137, the record holds the year but neither month nor day, and a partial date counts as
  // damage.
  RecordLoad(r, eDataPoint, PhaseTypeData().substr(0, 137));
  EXPECT_EQ(CRVXTreeRecords::PointRecordDefinedDateSet(r, d), kTreeReadDamaged);
}

// --- Small operations ---

TEST(TreeRecords, LevelFromFlagsAndTypeList) {
  // The highest level bit wins: 0x07 has all three and gives Point, 0x0b has bits 0, 1 and 3 and
  // gives Machine. 0x18 has no level bit at all.
  EXPECT_EQ(LocationStruct::LevelFromFlags(0x07), eLevelPoint);
  EXPECT_EQ(LocationStruct::LevelFromFlags(0x0b), eLevelMachine);
  EXPECT_EQ(LocationStruct::LevelFromFlags(0x09), eLevelGroup);
  EXPECT_EQ(LocationStruct::LevelFromFlags(0x18), eLevelNone);

  class CCollect : public LocationStruct::CTypeListScan {
   public:
    std::vector<int32_t> offered;
    // -1 matches no level, so by default the offer runs to its end.
    int32_t stopAt = -1;
    int32_t Visit() override {
      // Checked before the push, when the size still equals the position expected for this visit.
      EXPECT_EQ(ordinal, static_cast<int32_t>(offered.size()));
      offered.push_back(level);
      return level == stopAt ? 0 : 1;
    }
  };
  struct structCase {
    int32_t parent;
    std::vector<int32_t> offered;
    int32_t result;
  } cases[] = {
      {eLevelNone, {0, 1, 2}, 3},
      {eLevelGroup, {0, 1}, 2},
      {eLevelMachine, {2}, 1},
      {eLevelPoint, {}, 0},
  };
  for (const auto& c : cases) {
    CCollect v;
    EXPECT_EQ(LocationStruct::TypeListScan(c.parent, &v), c.result);
    EXPECT_EQ(v.offered, c.offered);
  }
  CCollect stop;
  stop.stopAt = eLevelMachine;
  // The visitor stops at the second offer, and the result is 0, not the two levels already
  // offered; a caller cannot tell this from an empty offer.
  EXPECT_EQ(LocationStruct::TypeListScan(eLevelNone, &stop), 0);
  EXPECT_EQ(stop.offered.size(), 2u);
}

TEST(TreeRecords, MeasurementTimeAndDateChecks) {
  struct structCase {
    // The first row puts each field at its upper limit; in every other row exactly one field is
    // one past it, so each result code has a single cause.
    uint8_t zone, hour, minute, second;
    int32_t result;
  } cases[] = {
      {151, 23, 59, 59, 1}, {152, 0, 0, 0, 0}, {0, 24, 0, 0, -1}, {0, 0, 60, 0, -2}, {0, 0, 0, 60, -3},
  };
  for (const auto& c : cases) {
    MeasurementStruct m;
    m.time.zone = c.zone;
    m.time.hour = c.hour;
    m.time.minute = c.minute;
    m.time.second = c.second;
    CTime out;
    // No case uses hour 99, so it shows whether out was written.
    out.hour = 99;
    EXPECT_EQ(m.TimeCheck(&out), c.result);
    EXPECT_EQ(out.hour, c.result == 1 ? c.hour : 99);  // nothing copied on failure
  }
  MeasurementStruct m;
  m.date.month = 12;
  m.date.day = 31;
  CDate d;
  EXPECT_EQ(m.DateCheck(&d), 1);
  EXPECT_EQ(d.day, 31);
  m.date.month = 13;
  EXPECT_EQ(m.DateCheck(&d), 0);
}

TEST(TreeRecords, CopiesAndClears) {
  LocationStruct a;
  PointLocationFill(a);
  // Laid over the point location on purpose: name, counters, mask and level are replaced while
  // comment, signature and bearings remain, so the copy is tested with texts, bearings and both
  // blocks filled at once.
  MachineFill(a);
  LocationStruct b;
  b = a;
  LocationExpectEqual(b, a);
  b.Clear();
  EXPECT_EQ(Text(b.name), "");
  // Clearing empties the text but keeps the buffer at its full size, so the structure can be
  // filled again.
  EXPECT_EQ(b.name.size, kTreeNameSize);
  EXPECT_EQ(b.level, eLevelNone);
  EXPECT_EQ(Bytes(b.maskSettings), Zeros(25));

  PointStruct p;
  PhaseTypeFill(p);
  PointStruct q;
  q = p;
  EXPECT_EQ(Bytes(q.fftBlock), Bytes(p.fftBlock));
  EXPECT_EQ(Bytes(q.typeParams), kPhaseParams);
  q.Clear();
  EXPECT_EQ(q.typeCode, 0);
  EXPECT_EQ(q.alertLimits.used, 0);
  EXPECT_EQ(Bytes(q.displayFlags), S("\x03\x03\x03\x03\x03"));
  EXPECT_EQ(Bytes(q.fftBlock), Zeros(80));
  // After Clear the used length is 0; the getter raises it to the full capacity of 28, not to the
  // size of the current type.
  EXPECT_NE(q.TypeParamsGet(), nullptr);
  EXPECT_EQ(q.typeParams.used, kTypeParamsCapacity);

  MeasurementStruct m;
  MeasurementFill(m);
  MeasurementStruct n;
  n = m;
  EXPECT_EQ(Bytes(n.raw), Bytes(m.raw));
  EXPECT_EQ(n.time.minute, 45);
}

TEST(TreeRecords, BlockSizesByType) {
  // Both tables are indexed by type code and must follow any change to the size functions; entry
  // 7, for example, is 80 alert bytes and 10 parameter bytes, the phase type used above.
  const int32_t alerts[kMeaTypeCount] = {48, 48, 48, 48, 32, 16, 16, 80, 0, 0, 16, 32, 32, 16, 0, 0, 0, 0};
  const int32_t params[kMeaTypeCount] = {1, 1, 1, 1, 0, 0, 1, 10, 14, 0, 0, 1, 0, 1, 16, 18, 28, 14};
  for (int32_t code = 0; code < kMeaTypeCount; ++code) {
    EXPECT_EQ(AlertLimitsSize(code), alerts[code]) << code;
    EXPECT_EQ(TypeParamsSize(code), params[code]) << code;
  }
  // One past the last code and one below the first: codes outside the range give 0.
  EXPECT_EQ(AlertLimitsSize(18), 0);
  EXPECT_EQ(TypeParamsSize(-1), 0);
}

}  // namespace
