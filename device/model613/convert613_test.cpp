// The model 613 record conversion both ways: the bytes a measurement type becomes, the type a record
// reads as, round trips of every type, and the refusals with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/model613/commd613.h"
#include "domain/kinds/measurement.h"

namespace {

using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;
using structMeasurement = CRVXDevice50::structMeasurement;

// A measurement type of the code with its parameter bytes (the rest zero).
void TypeMake(PointStruct& type, int32_t code, const std::vector<uint8_t>& params) {
  // Clearing first lets a caller reuse one type object without alert limits or parameters of an
  // earlier case leaking into the next.
  type.Clear();
  type.typeCode = static_cast<uint16_t>(code);
  const int32_t size = TypeParamsSize(code);
  // A type without parameters still asks for one byte but gets a length of 0, so Params gives an
  // empty vector for it, equal to what RecordToMea leaves for a type of size 0.
  type.typeParams.BufferReset(size > 0 ? size : 1, size);
  // Both bounds matter: a short list leaves the remaining parameters at zero, and a list longer
  // than the type's block is cut off instead of being written past the buffer.
  for (size_t i = 0; i < params.size() && static_cast<int32_t>(i) < size; ++i)
    type.typeParams.data[i] = params[i];
}

// Takes only the used bytes, so comparing two results checks the length of the parameter block as
// well as its contents.
std::vector<uint8_t> Params(const PointStruct& type) {
  return std::vector<uint8_t>(type.typeParams.data, type.typeParams.data + type.typeParams.used);
}

// A record of the letter with bytes set at offsets.
void RecordMake(structMeasurement& record, uint8_t letter, int32_t size,
                const std::vector<std::pair<int32_t, uint8_t>>& bytes) {
  // The offsets are not checked against the size, so each pair must lie inside the record. The
  // letter goes both into byte 0 and into the field, because RecordToMea picks its rule from
  // record.letter and does not read byte 0.
  record.Clear();
  record.raw.BufferReset(size, size);
  record.raw.data[0] = letter;
  for (const auto& b : bytes) record.raw.data[b.first] = b.second;
  record.letter = letter;
}

// Grows the vector when the eight bytes do not fit, then stores the double in the machine's own
// byte order, the same raw copy that GetDouble and SetDouble make. A later byte still needs its
// own resize.
void DoubleAt(std::vector<uint8_t>& p, size_t at, double v) {
  if (p.size() < at + 8) p.resize(at + 8);
  std::memcpy(p.data() + at, &v, 8);
}

// Converts without a source and checks just the bytes listed in each row. Codes come from list
// positions: passband 6 is fourth in {0, 1, 5, 6, 9}, so byte 12 is 3, while 7 is not in the list
// and falls back to 0. Free vibration stores a signed value with an offset of 128: 0xFFF6 is -10,
// so byte 29 is 118. In the phase row with input 1 the input byte is 0xC0 | 0x01 | 0x10 = 0xD1,
// which forces harmonic 1 in place of the 5 given.
TEST(Convert613, TypesBecomeTheBytesOfTheirRecord) {
  struct structCase {
    const char* name;
    int32_t code;
    std::vector<uint8_t> params;
    int32_t size;
    std::vector<std::pair<int32_t, uint8_t>> bytes;  // offset, value
  } cases[] = {
      {"velocity 6", kMeaTypeVelocity, {6}, 30, {{0, 'A'}, {10, 1}, {12, 3}}},
      {"V/D off the list", kMeaTypeVD, {7}, 30, {{0, 'A'}, {10, 3}, {12, 0}}},
      {"envelope 5", kMeaTypeEnvelope, {5}, 36, {{0, 'B'}, {10, 0}, {11, 5}}},
      {"kurtosis 7", kMeaTypeKurtosis, {7}, 36, {{0, 'B'}, {10, 2}, {13, 7}}},
      {"impulses", kMeaTypeImpulses, {3}, 36, {{0, 'B'}, {10, 1}, {11, 0}}},
      // Averages 45 as BCD, hundreds in r18.
      {"spectrum",
       kMeaTypeFFT,
       {0, 0, 9, 5, 1, 2, 45, 0, 0, 0, 3, 0x10, 0x02, 1},
       27,
       {{0, 'C'},
        {10, 2},
        {12, 6},
        {13, 2},
        {19, 1},
        {16, 2},
        {17, 0x45},
        {18, 0},
        {23, 1},
        {15, 2},
        {24, 0x10},
        {25, 2}}},
      // Averages 1234 (0x04D2): the low byte 210 has no two BCD digits and goes as 0, the high one as 04.
      {"spectrum averages 1234",
       kMeaTypeFFT,
       {1, 0, 0, 1, 0, 0, 0xD2, 0x04, 0, 0, 0, 0, 0, 1},
       27,
       {{0, 'C'}, {10, 1}, {17, 0}, {18, 0x04}, {23, 0}}},
      {"two-channel lines 1",
       kMeaTypeFFT,
       {3, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       27,
       {{0, 'M'}, {10, 3}, {11, 2}, {13, 1}}},
      {"free vibration",
       kMeaTypeFreeVibration,
       {2, 0, 1, 3, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 4, 25, 0xF6, 0xFF},
       33,
       {{0, 'J'}, {10, 0}, {12, 1}, {13, 1}, {23, 0}, {15, 0}, {27, 4}, {28, 25}, {29, 118}}},
      {"speed 42", kMeaTypeSpeed, {42}, 15, {{0, 'F'}, {10, 0x42}}},
      {"temperature", kMeaTypeTemperature, {}, 14, {{0, 'G'}}},
      {"cavitation", kMeaTypeCavitation, {}, 17, {{0, 'H'}}},
      {"balancing", kMeaTypeBalancing, {}, kBalancingRecordSize, {{0, 'D'}, {10, 2}, {11, 1}}},
      // Phase of velocity (variant 1): type byte r12, input byte r11, order byte r13.
      {"phase",
       kMeaTypePhase,
       {1, 3, 12, 0, 0, 0, 0, 0, 0, 5},
       37,
       {{0, 'E'}, {10, 1}, {12, 1}, {15, 0x12}, {11, 0x10}, {13, 5}}},
      {"phase with input 1",
       kMeaTypePhase,
       {2, 2, 5, 0, 1, 0, 0, 0x80, 0x3F, 5},
       37,
       {{0, 'E'}, {10, 0}, {11, 0}, {12, 0xD1}, {13, 1}, {15, 0x05}, {18, 0x80}, {19, 0x3F}}},
      {"timing",
       kMeaTypeTiming,
       {1, 2, 3, 4, 5, 0x34, 0x12},
       24,
       {{0, 'I'},
        {10, 1},
        {11, 2},
        {13, 3},
        {17, 4},
        {14, 5},
        {15, 0x34},
        {16, 0x12},
        {18, 4},
        {21, 128},
        {22, 0}}},
      {"coasting", kMeaTypeCoasting, {3, 9}, 40, {{0, 'K'}, {10, 3}, {29, 9}, {31, 0x10}, {36, 0}, {12, 1}}},
      {"LTR of envelope 6",
       kMeaTypeLTR,
       {11, 0, 6, 0x22, 0x11, 1, 2, 3, 4, 5, 6, 7, 8, 2},
       59,
       {{0, 'L'},
        {31, 'B'},
        {32, 0},
        {33, 6},
        {35, 3},
        {11, 0x22},
        {12, 0x11},
        {13, 1},
        {16, 4},
        {17, 5},
        {20, 8},
        {21, 1}}},
      {"LTR of velocity 9", kMeaTypeLTR, {1, 0, 9}, 59, {{0, 'L'}, {31, 'A'}, {32, 1}, {33, 4}, {35, 1}}},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    PointStruct type;
    TypeMake(type, c.code, c.params);
    structMeasurement out;
    // These two checks must stop the case on failure: a refused conversion leaves no bytes, and
    // the loop below indexes the buffer by the offsets of the row.
    ASSERT_EQ(CRVXCommD613::Convert(nullptr, out, type, nullptr), eConvertDone);
    ASSERT_EQ(out.raw.used, c.size);
    for (const auto& b : c.bytes) EXPECT_EQ(out.raw.data[b.first], b.second) << "byte " << b.first;
    // The letter is set from the finished bytes at the end of Convert, so it has to agree with
    // byte 0 whichever writer filled the record.
    EXPECT_EQ(out.letter, out.raw.data[0]);
    EXPECT_EQ(out.flags, 0);  // a route's type: not taken yet
  }
}

TEST(Convert613, TimingValuesInHundredths) {
  struct structCase {
    double value;
    uint8_t whole, hundredths;
  } cases[] = {{12.34, 140, 34},    {-0.5, 128, 0xCE}, {0.0, 128, 0},
               {-12.34, 116, 0xDE}, {250.0, 228, 0},   {-1e9, 28, 0}};
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.value);
    uint8_t bytes[2] = {};
    DeviceValueEncode(c.value, bytes);
    EXPECT_EQ(bytes[0], c.whole);
    EXPECT_EQ(bytes[1], c.hundredths);
    // A clamped value decodes to the limit and not to what went in, so only values within the
    // range are compared on the way back.
    if (c.value >= -100.0 && c.value <= 100.0) {
      EXPECT_NEAR(DeviceValueDecode(bytes), c.value, 1e-9);
    }
  }
}

// Bytes not named in a row are zero, and this shows in the expected parameters: a spectrum's byte
// 10 of 0 reads as parameter 0 = 2, and line code 0 as 1. The averages are decimal digits here:
// 0x12 and 0x34 give 12 x 100 + 34 = 1234, which is 0x04D2 in parameters 6 and 7. Zoom code 4
// reads as 5, since 0 in the type means no zoom.
TEST(Convert613, RecordsReadAsTheirTypes) {
  struct structCase {
    const char* name;
    uint8_t letter;
    std::vector<std::pair<int32_t, uint8_t>> bytes;
    int32_t result;
    int32_t code;
    std::vector<uint8_t> params;
  } cases[] = {
      {"averages 1234",
       'C',
       {{17, 0x34}, {18, 0x12}},
       eToMeaDone,
       kMeaTypeFFT,
       {2, 0, 0, 1, 0, 0, 0xD2, 0x04, 0, 0, 0, 0, 0, 1}},
      // Lines code 1 of a two-channel record is 3, as in a one-channel one.
      {"two channels", 'M', {{13, 1}}, eToMeaDone, kMeaTypeFFT, {2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"zoom",
       'C',
       {{23, 1}, {15, 4}, {24, 7}},
       eToMeaDone,
       kMeaTypeFFT,
       {2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 7, 0, 1}},
      {"acceleration passband 4", 'A', {{10, 0}, {12, 4}}, eToMeaDone, kMeaTypeAcceleration, {9}},
      {"A variant 4", 'A', {{10, 4}}, eToMeaVariantA, 0, {}},
      {"A passband 5", 'A', {{12, 5}}, eToMeaPassband, 0, {}},
      {"B variant 3", 'B', {{10, 3}}, eToMeaVariantB, 0, {}},
      {"B filter 8", 'B', {{10, 2}, {13, 8}}, eToMeaFilter, 0, {}},
      {"X", 'X', {}, eToMeaUnknownLetter, 0, {}},
      {"coasting without order", 'K', {{12, 0}, {31, 0}}, eToMeaDone, kMeaTypeCoasting, {}},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    structMeasurement record;
    RecordMake(record, c.letter, 40, c.bytes);
    PointStruct type;
    EXPECT_EQ(CRVXCommD613::RecordToMea(type, record), c.result);
    // The code and parameters of a refused row are not compared. A passband or filter refusal
    // comes after the type code and buffers are already set, so the type is then partly filled and
    // only the result tells that it was refused.
    if (c.result != eToMeaDone) continue;
    EXPECT_EQ(type.typeCode, c.code);
    EXPECT_EQ(type.typeParams.used, TypeParamsSize(c.code));
    // Checked by single bytes because its row lists no parameters. Bit 0x10 of byte 31 is clear,
    // so byte 36 is ignored and 2 is taken; byte 12 is stored one up, and 0 stays 0 instead of
    // going below it.
    if (c.code == kMeaTypeCoasting) {
      EXPECT_EQ(type.typeParams.data[26], 2);  // no order given: the second harmonic
      EXPECT_EQ(type.typeParams.data[27], 0);
    } else {
      EXPECT_EQ(Params(type), c.params);
    }
    // RecordToMea also sizes the alert limits for the type, even though the record supplies no
    // values for them.
    EXPECT_EQ(type.alertLimits.used, AlertLimitsSize(c.code));
  }
}

// Every measurement type the family has a record of comes back from its record as it went, as far as
// the record's rules carry its values: a two-channel type's line code is written one code up and read
// back as that code, so it comes back as the next one.
TEST(Convert613, EveryTypeRoundTrips) {
  // The double fills bytes 7 to 14, so the resize to 16 adds byte 15, the number of inputs; 2
  // there makes the record an N instead of an I. The value -12.5 is a whole number of hundredths
  // within the limits, so it comes back bit for bit.
  std::vector<uint8_t> timing = {1, 2, 3, 4, 5, 0x34, 0x12};
  DoubleAt(timing, 7, -12.5);
  timing.resize(16);
  timing[15] = 2;
  // The run-down values are doubles in the type but floats in the record. 1.5, -250.25 and 3000
  // are exact in a float, which the byte comparison needs; a value such as 0.1 would come back
  // changed.
  std::vector<uint8_t> coasting = {4, 7};
  DoubleAt(coasting, 2, 1.5);
  DoubleAt(coasting, 10, -250.25);
  DoubleAt(coasting, 18, 3000.0);
  coasting.resize(28);
  coasting[26] = 3;
  coasting[27] = 5;
  // The values are chosen to survive the record's rules: averages stay below 100, passbands and
  // ranges are in their lists, and zoom appears only for the FFT type, as free vibration does not
  // write it. In the two-channel FFT row, line code 7 has position 3, is written as 4 and reads
  // back as 9. The bytes 0x80, 0xFF are -128, the lowest value the offset of 128 can hold in one
  // byte.
  const struct structCase {
    int32_t code;
    std::vector<uint8_t> params;
    std::vector<uint8_t> back;  // what comes back where it differs (empty: the parameters as they went)
  } cases[] = {
      {kMeaTypeAcceleration, {0}, {}},
      {kMeaTypeVelocity, {5}, {}},
      {kMeaTypeDisplacement, {9}, {}},
      {kMeaTypeVD, {1}, {}},
      {kMeaTypeEnvelope, {7}, {}},
      {kMeaTypeImpulses, {}, {}},
      {kMeaTypeKurtosis, {3}, {}},
      {kMeaTypeTemperature, {}, {}},
      {kMeaTypeSpeed, {99}, {}},
      {kMeaTypeCavitation, {}, {}},
      {kMeaTypeFFT, {3, 1, 11, 9, 1, 2, 99, 0, 0, 0, 5, 0x34, 0x12, 1}, {}},
      {kMeaTypeFFT, {0, 0, 5, 7, 0, 1, 99, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 5, 9, 0, 1, 99, 0, 0, 0, 0, 0, 0, 2}},
      {kMeaTypeFreeVibration, {1, 0, 3, 3, 1, 0, 12, 0, 0, 0, 0, 0, 0, 1, 8, 50, 0x80, 0xFF}, {}},
      {kMeaTypeFreeVibration,
       {1, 0, 3, 3, 1, 0, 12, 0, 0, 0, 0, 0, 0, 2, 8, 50, 0x80, 0xFF},
       {1, 0, 3, 5, 1, 0, 12, 0, 0, 0, 0, 0, 0, 2, 8, 50, 0x80, 0xFF}},
      {kMeaTypePhase, {0, 4, 77, 0, 2, 0x00, 0x00, 0x20, 0x41, 1}, {}},
      {kMeaTypePhase, {2, 2, 10, 0, 0, 0, 0, 0, 0, 7}, {}},
      {kMeaTypeTiming, timing, {}},
      {kMeaTypeCoasting, coasting, {}},
      {kMeaTypeLTR, {0, 0, 5, 1, 2, 9, 8, 7, 6, 5, 4, 3, 2, 4}, {}},
      {kMeaTypeLTR, {13, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.code);
    PointStruct type;
    TypeMake(type, c.code, c.params);
    structMeasurement record;
    ASSERT_EQ(CRVXCommD613::Convert(nullptr, record, type, nullptr), eConvertDone);
    PointStruct back;
    ASSERT_EQ(CRVXCommD613::RecordToMea(back, record), eToMeaDone);
    EXPECT_EQ(back.typeCode, type.typeCode);
    // An empty list stands for "unchanged", so a type expected to come back with no parameters at
    // all has to be given none in the first place.
    EXPECT_EQ(Params(back), c.back.empty() ? Params(type) : c.back);
  }
}

// The spectrum records' line codes and number of averages by the record's rule: r13 0..4 are the
// lines 1, 3, 5, 7, 9 of every record (5 and above: no value), and the write raises the code by one for
// a two-channel type; r17 is the BCD of the averages' low byte and r18 of the high byte, each 0 when
// that byte is 100 or more, and the read takes BCD(r18) x 100 + BCD(r17).
TEST(Convert613, SpectrumLinesAndAveragesFollowTheRecordRule) {
  struct structRecord {
    uint8_t letter;
    int32_t code;
    uint8_t channels;
    int32_t size;
  } records[] = {
      {'C', kMeaTypeFFT, 1, 27}, {'M', kMeaTypeFFT, 2, 27}, {'O', kMeaTypeFreeVibration, 2, 33},
      {'J', kMeaTypeFreeVibration, 1, 33}};
  // The last entry is for code 5, where the read sets no line value and the parameter is expected
  // to stay 0. The write loop below therefore uses only the first five entries.
  const uint8_t linesRead[] = {1, 3, 5, 7, 9, 0};  // by r13 0..5
  for (const structRecord& rec : records) {
    SCOPED_TRACE(std::string(1, static_cast<char>(rec.letter)));
    for (uint8_t r13 = 0; r13 <= 5; ++r13) {
      SCOPED_TRACE(r13);
      structMeasurement record;
      // The record has the size Convert builds for its type, so the read is tried on real lengths:
      // an FFT record ends at byte 26, and only the longer free vibration record has bytes 27 to
      // 29.
      RecordMake(record, rec.letter, rec.size, {{13, r13}});
      PointStruct type;
      ASSERT_EQ(CRVXCommD613::RecordToMea(type, record), eToMeaDone);
      EXPECT_EQ(type.typeCode, rec.code);
      EXPECT_EQ(type.typeParams.data[3], linesRead[r13]);
      EXPECT_EQ(type.typeParams.data[13], rec.channels);
    }
    // Runs the list the other way: position 2, five lines, must be written as 2 for one channel
    // and as 3 for two. The channel count also chooses the letter, C or M for FFT and J or O for
    // free vibration.
    for (uint8_t position = 0; position < 5; ++position) {
      SCOPED_TRACE(position);
      PointStruct type;
      TypeMake(type, rec.code, {0, 0, 0, linesRead[position], 0, 0, 0, 0, 0, 0, 0, 0, 0, rec.channels});
      structMeasurement out;
      ASSERT_EQ(CRVXCommD613::Convert(nullptr, out, type, nullptr), eConvertDone);
      EXPECT_EQ(out.raw.data[0], rec.letter);
      EXPECT_EQ(out.raw.data[13], position + (rec.channels == 2 ? 1 : 0));
    }
  }
  // The write splits the count by 256, but the read weighs the high byte by 100, so only counts
  // below 100 come back unchanged. 256 is 0x0100, written as 00 and 01 and read as 100. 999 is
  // 0x03E7: the low byte 231 does not fit two digits and goes as 0, the high byte 3 gives 300.
  struct structAverages {
    uint16_t averages;
    uint8_t r17, r18;
    uint16_t back;
  } averages[] = {
      {2, 0x02, 0x00, 2},   {99, 0x99, 0x00, 99}, {100, 0x00, 0x00, 0},  {128, 0x00, 0x00, 0},
      {255, 0x00, 0x00, 0}, {256, 0x00, 0x01, 100}, {999, 0x00, 0x03, 300},
  };
  for (const structRecord& rec : records) {
    for (const structAverages& a : averages) {
      SCOPED_TRACE(std::string(1, static_cast<char>(rec.letter)) + " " + std::to_string(a.averages));
      PointStruct type;
      TypeMake(type, rec.code,
               {0, 0, 0, 1, 0, 1, static_cast<uint8_t>(a.averages & 0xFF), static_cast<uint8_t>(a.averages >> 8),
                0, 0, 0, 0, 0, rec.channels});
      structMeasurement out;
      ASSERT_EQ(CRVXCommD613::Convert(nullptr, out, type, nullptr), eConvertDone);
      EXPECT_EQ(out.raw.data[17], a.r17);
      EXPECT_EQ(out.raw.data[18], a.r18);
      PointStruct back;
      ASSERT_EQ(CRVXCommD613::RecordToMea(back, out), eToMeaDone);
      EXPECT_EQ(back.typeParams.data[6] | (back.typeParams.data[7] << 8), a.back);
    }
  }
}

// The rows follow the order of the checks: a source under four bytes is refused before the type is
// looked at, and a balancing source is then checked for device, length and letter. Kinds 4 and 6
// pass the device check and 0 does not; 600 bytes is below kBalancingRecordSize and 614 is not.
// The heading ends with the result code, so 0 is a refusal here and success must be tested against
// eConvertDone.
TEST(Convert613, RefusalsAppendTheirMessage) {
  struct structCase {
    const char* name;
    int32_t code;
    int32_t sourceType;  // -1: no source
    int32_t sourceSize;
    uint8_t letter;
    int32_t result;
    const char* message;
  } cases[] = {
      {"impulses of the 724", kMeaTypeBearing724, -1, 0, 0, eConvertUnknownType,
       "CRVXCommD613::Convert::-1\nUnknown measuremnt type."},
      {"no type", kMeaTypeNone, -1, 0, 0, eConvertUnknownType,
       "CRVXCommD613::Convert::-1\nUnknown measuremnt type."},
      {"other device", kMeaTypeBalancing, 0, 614, 'D', eConvertIncompatible,
       "CRVXCommD613::Convert::-3\nMeasurement data are incompatible with device."},
      {"short", kMeaTypeBalancing, 4, 600, 'D', eConvertBalancingShort,
       "CRVXCommD613::Convert::-4\nPassed balancing measurement size is less than required."},
      {"not balancing", kMeaTypeBalancing, 6, 614, 'A', eConvertNotBalancing,
       "CRVXCommD613::Convert::-5\nIncorrect measurement type retrived from source."},
      {"three bytes", kMeaTypeBalancing, 4, 3, 'D', eConvertShortSource,
       "CRVXCommD613::Convert::0\nExtended data has wrong format."},
  };
  for (const structCase& c : cases) {
    SCOPED_TRACE(c.name);
    PointStruct type;
    TypeMake(type, c.code, {});
    MeasurementStruct source;
    if (c.sourceType >= 0) {
      source.deviceType = static_cast<uint16_t>(c.sourceType);
      source.raw.BufferReset(c.sourceSize, c.sourceSize);
      // Only byte 0 is set, since the balancing check reads the letter from the raw bytes and not
      // from a field of the source.
      source.raw.data[0] = c.letter;
    }
    CStr report(512);
    structMeasurement out;
    EXPECT_EQ(CRVXCommD613::Convert(&report, out, type, c.sourceType >= 0 ? &source : nullptr), c.result);
    EXPECT_STREQ(report.text, c.message);
    // A refusal must leave no bytes behind, even in the "not balancing" row, where the source has
    // already been copied into the output when its letter is checked.
    EXPECT_EQ(out.raw.used, 0);
  }
}

// A balancing measurement read from the collector goes back whole, with bytes 2-3 cleared and the
// flag of byte 11 set; a longer one keeps its length.
TEST(Convert613, ABalancingMeasurementGoesBackWhole) {
  // The second size shows that the output takes its length from the source and not from the fixed
  // record size that Convert allocates first.
  for (int32_t size : {kBalancingRecordSize, kBalancingRecordSize + 10}) {
    SCOPED_TRACE(size);
    MeasurementStruct source;
    source.deviceType = eDeviceKindKR480;
    source.raw.BufferReset(size, size);
    // Steps of 7 give neighbouring bytes different values, so a shifted or shortened copy is
    // noticed. They also put 14, 21 and 77 at offsets 2, 3 and 11, so the bytes that Convert
    // overwrites really change.
    for (int32_t i = 0; i < size; ++i) source.raw.data[i] = static_cast<uint8_t>(i * 7);
    // Set after the pattern, which would leave 0 here and have the source refused as not
    // balancing. The 1 in the flags byte must come back as it is, unlike in a record built without
    // a source.
    source.raw.data[0] = 'D';
    source.raw.data[1] = 1;
    PointStruct type;
    TypeMake(type, kMeaTypeBalancing, {});
    CStr report(512);
    structMeasurement out;
    ASSERT_EQ(CRVXCommD613::Convert(&report, out, type, &source), eConvertDone);
    // A success matches no rule, so not even the heading may reach the report.
    EXPECT_TRUE(report.TextIsBlank());
    ASSERT_EQ(out.raw.used, size);
    for (int32_t i = 0; i < size; ++i) {
      uint8_t want = source.raw.data[i];
      if (i == 2 || i == 3) want = 0;
      if (i == 11) want = 1;
      ASSERT_EQ(out.raw.data[i], want) << i;
    }
  }
}

}  // namespace
