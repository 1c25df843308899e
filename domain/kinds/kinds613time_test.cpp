/*
 * Checks how raw 613 records of four kinds become row values, texts, samples and return codes,
 * after testing the duration texts on their own. A builder per kind writes header, stamp and data
 * whose values encode their own position, so a wrong offset shows up as a wrong number. The
 * measurement object keeps reading the record it was made from: tests change bytes, call Commit()
 * and question the same object again. Further tests cut a record at each length from 0 to its full
 * size, or give it an oversized count, and expect 0.0 for data beyond the used bytes.
 */
#include "domain/kinds/kinds613time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "domain/kinds/kindcheck_testutil.h"
#include "domain/kinds/kinds613_testutil.h"

namespace {

using meatest::RowsCheck;
using meatest::structRowExpect;
using meatest::ValueKindsCheck;
using meatest::ValueNear;

// The type number must suit the letter of the record: in these tests 14 goes with 'I' and 'N', 15
// with 'J' and 'O', 16 with 'K' and 17 with 'L'. The record has to outlive the object, which goes
// on reading it after construction.
std::unique_ptr<CRVXMea> Make(CMeaRecord& record, int32_t type) {
  return Make613(record, type);
}

// Gives access to methods that the base class lacks, and null if the factory built another class.
// The pointer is borrowed: the unique_ptr passed in stays the owner and must outlive it.
template <class T>
T* As(const std::unique_ptr<CRVXMea>& mea) {
  return dynamic_cast<T*>(mea.get());
}

// Expects the stamp that the four record builders write as 0x58, 0x59, 0x23, 0x30, 0x11, 0x23. The
// digits are binary coded decimal, and day and month count from zero: 0x30 gives day 31 and 0x11
// gives month 12.
void StampCheck(CRVXMea& mea) {
  StampCheck613(mea, 2023, 12, 31, 23, 59, 58);
}

// --- Durations ---

TEST(Durations, TextFormatByIntegerDivision) {
  // 2475 is 4 x 600 + 7 x 10 + 5, hence 4 minutes 7.5 seconds. The last case shows that formatting
  // does not limit the hours to 9 as parsing does: 34 x 36000 leaves 10567, which is 17 minutes
  // and 367 tenths.
  struct {
    int32_t tenths;
    const char* text;
  } cases[] = {{0, "0h 00m 00.0s"},       {2475, "0h 04m 07.5s"},  {9, "0h 00m 00.9s"},
               {600, "0h 01m 00.0s"},     {36000, "1h 00m 00.0s"}, {359999, "9h 59m 59.9s"},
               {1234567, "34h 17m 36.7s"}};
  for (const auto& c : cases) {
    CStr text(64);
    EXPECT_STREQ(DurationTextFormat(c.tenths, text), c.text) << c.tenths;
    // Back through the parts: hours x 36000 + minutes x 600 + seconds x 10 + tenths.
    const int32_t h = c.tenths / 36000, m = c.tenths % 36000 / 600, s = c.tenths % 600 / 10,
                  t = c.tenths % 10;
    EXPECT_EQ(((h * 60 + m) * 60 + s) * 10 + t, c.tenths);
  }
  // A CStr made without a size has no buffer to write to; the result must still be an empty string
  // that a caller can print.
  CStr none;
  EXPECT_STREQ(DurationTextFormat(10, none), "");
}

TEST(Durations, TextParse) {
  // Each field is clamped on its own, so nothing carries over: 75 minutes become 59, not 1 hour
  // 15. In "7.25s" the tenths field reads 25 and is clamped to 9, a negative hour becomes 0, and
  // an hour count too large for 32 bits still ends at 9. A duration of zero is stored as 1, the
  // smallest value the parser gives.
  struct {
    const char* text;
    int32_t tenths;
  } cases[] = {
      {"0h 00m 00.0s", 1},
      {"12h 75m 80.9s", 359999},  // clamped to 9 h 59 m 59.9 s
      {"1h 02m 03.4s", ((1 * 60 + 2) * 60 + 3) * 10 + 4},
      {"0h 08m 09.0s", (8 * 60 + 9) * 10},  // leading zeros are decimal
      {"0h 04m 07.5s", 2475},
      {"5h", 5 * 36000},
      {"2h 5m 7.25s", ((2 * 60 + 5) * 60 + 7) * 10 + 9},
      {"-3h 10m 00.0s", 10 * 600},
      {"3h 123m", 3 * 36000 + 12 * 600},  // two digits of minutes, then no 'm': the rest is 0
      {"", 1},
      {"abc", 1},
      {"99999999999h", 9 * 36000},
  };
  for (const auto& c : cases) {
    // The parser stores 1 to 359999, so -7 can only survive if nothing was stored.
    int32_t tenths = -7;
    EXPECT_EQ(DurationTextParse(c.text, &tenths), 1) << c.text;
    EXPECT_EQ(tenths, c.tenths) << c.text;
  }
  int32_t tenths = -7;
  EXPECT_EQ(DurationTextParse(nullptr, &tenths), 0);
  EXPECT_EQ(tenths, -7);
  EXPECT_EQ(DurationTextParse("1h", nullptr), 0);
  // What the format writes reads back.
  for (int32_t v : {1, 2475, 4890, 35999, 359999}) {
    // The round trip holds for 1 to 359999 only: 0 would come back as 1, and longer durations
    // would be cut to 9 hours. 4890 is "0h 08m 09.0s", whose 08 and 09 would fail if a leading
    // zero meant octal.
    CStr text(64);
    EXPECT_EQ(DurationTextParse(DurationTextFormat(v, text), &tenths), 1);
    EXPECT_EQ(tenths, v) << text.text;
  }
}

TEST(Durations, ShortTextParse) {
  // Seconds are clamped to 10 but the tenths are still added, so "12.5s" gives 100 + 5 and 109 is
  // the highest result. ".5" has no seconds number, so the scan ends before the tenths and the
  // zero total becomes 1. "-1.5s" keeps its 5 tenths after the seconds are clamped to 0.
  struct {
    const char* text;
    int32_t tenths;
  } cases[] = {{"12.5s", 105}, {"0.0s", 1},  {"3.7s", 37},  {"7", 70},     {".5", 1},
               {"10.9s", 109}, {"-1.5s", 5}, {"2.15s", 29}, {"08.1s", 81}, {"", 1}};
  for (const auto& c : cases) {
    int32_t tenths = -7;
    EXPECT_EQ(DurationShortTextParse(c.text, &tenths), 1) << c.text;
    EXPECT_EQ(tenths, c.tenths) << c.text;
  }
  int32_t tenths = -7;
  EXPECT_EQ(DurationShortTextParse(nullptr, &tenths), 0);
  EXPECT_EQ(tenths, -7);
}

// --- Time signal ---

// A timing record: quantity, sampling code, sample code and samples (value of element k: k - 0.5).
CRaw613 TimingRecord(char kind, uint8_t samplingCode, uint8_t sampleCode, size_t elements) {
  // The samples start right behind the 24 header bytes, element k at 24 + 4k. For two channels the
  // same run of elements holds channel 0 first and then channel 1.
  CRaw613 raw(kind, 24);
  raw.Stamp(0x58, 0x59, 0x23, 0x30, 0x11, 0x23);
  raw.U8(10, 1);
  raw.U8(11, samplingCode);
  raw.U8(13, 2);
  raw.U8(14, 1);
  raw.U16(15, 8);
  raw.U8(17, 25);
  raw.U8(18, sampleCode);
  raw.U8(20, 3);
  // Whole part 150 - 128 = 22, and 0xF6 as a signed byte is -10 hundredths: together 21.90 %.
  raw.U8(21, 150);
  raw.U8(22, 0xF6);
  for (size_t k = 0; k < elements; ++k) raw.F32(24 + 4 * k, static_cast<float>(k) - 0.5f);
  raw.Commit();
  return raw;
}

TEST(Kinds613Timing, RowsTextsAndDate) {
  CRaw613 raw = TimingRecord('I', 3, 2, 4);
  auto mea = Make(raw.record, 14);
  // The level is computed in single precision, so the expected number must pass through float too;
  // the double 21.9 would not compare equal.
  const double level = static_cast<float>(22 - 0.1);
  // Entries stand in row order from 0. The logging time is 1024 samples at 2048 Hz, so 500 ms.
  // Rows 0 and 4 are computed texts without a stored value, hence the 0 beside them; row 4 repeats
  // the number of row 9 while averaging is on.
  RowsCheck(*mea, {
                      {"Logging time", "", 0, 2, "500[ms]"},
                      {"Triggering", "", 2, 2, "INT."},
                      {"Trigger level", "%", level, 2, "21.90 %"},
                      {"Pretrigger", "%", 25, 2, "25"},
                      {"Averages", "", 0, 2, "8"},
                      {"Filter HP", "", 3, 0, ""},
                      {"Velocity", "", 1, 0, "v"},
                      {"Sampling frequency", "", 3, 0, ""},
                      {"Averages", "", 1, 0, "ON"},
                      {"Number of averages", "", 8, 0, "8"},
                      {"", "", 2, 0, ""},
                      {"", "", -0.5, 0, ""},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
  // Averaging off: the averages text is that of the switch.
  raw.U8(14, 0);
  // The object made above is used again on purpose: its texts must follow the bytes now in the
  // record, not those present at construction.
  raw.Commit();
  EXPECT_STREQ(mea->ParamTextGet(4), "OFF");
  // Quantity names and letters by code.
  const char* names[] = {"Acceleration", "Velocity", "Displacement", ""};
  const char* letters[] = {"a", "v", "d", ""};
  // Code 3 is the first one without a quantity, so both name and letter must be empty there.
  for (uint8_t q = 0; q < 4; ++q) {
    raw.U8(10, q);
    raw.Commit();
    EXPECT_STREQ(mea->ParamNameGet(6), names[q]);
    EXPECT_STREQ(mea->ParamTextGet(6), letters[q]);
  }
  // Trigger level: (byte 21 - 128) + signed byte 22 / 100, in single precision.
  struct {
    // The fraction has its own sign and is simply added: 100 and 0x05 give -28 + 0.05 = -27.95,
    // not -28.05. The last two pairs are the extremes, 127 + 1.27 and -128 - 1.28.
    uint8_t whole, fraction;
    double value;
  } levels[] = {
      {150, 0xF6, 21.9}, {100, 0x05, -27.95}, {128, 0, 0.0}, {255, 0x7F, 128.27}, {0, 0x80, -129.28}};
  for (const auto& l : levels) {
    raw.U8(21, l.whole);
    raw.U8(22, l.fraction);
    raw.Commit();
    EXPECT_EQ(mea->ParamValueGet(2, 0, nullptr), static_cast<double>(static_cast<float>(l.value)));
  }
}

TEST(Kinds613Timing, SampleCountsTimesAndLoggingTexts) {
  // The text is sample count / sampling frequency: 4096 / 256 Hz gives 16 s, and 128 / 8192 Hz
  // gives 15.625 ms, shown as 15.6. From one second on the unit is [s], below it [ms]. The last
  // two cases have no frequency and no samples, and both must give 0 ms without a division by
  // zero.
  struct {
    char kind;
    uint8_t samplingCode, sampleCode;
    const char* text;
  } cases[] = {
      {'I', 3, 2, "500[ms]"}, {'I', 4, 0, "62.5[ms]"}, {'I', 0, 4, "16[s]"},   {'N', 0, 4, "8[s]"},
      {'I', 0, 0, "1[s]"},    {'N', 3, 0, "62.5[ms]"}, {'I', 1, 0, "500[ms]"}, {'N', 5, 0, "15.6[ms]"},
      {'I', 25, 2, "0[ms]"},  {'I', 2, 5, "0[ms]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " sampling " << int(c.samplingCode) << " samples "
                                    << int(c.sampleCode));
    CRaw613 raw = TimingRecord(c.kind, c.samplingCode, c.sampleCode, 0);
    auto mea = Make(raw.record, 14);
    auto* tim = As<CRVXMea_D613_TIM>(mea);
    const int32_t channels = c.kind == 'N' ? 2 : 1;
    // Codes 0 to 4 double the count from 256 to 4096, and two channels share that total. Any other
    // code means no samples.
    const int32_t n = c.sampleCode <= 4 ? (256 << c.sampleCode) / channels : 0;
    // 256 x 2^22 is 2^30, the last doubling that fits a signed 32-bit integer; code 23 would need
    // 2^31, so from there the frequency is 0.
    const int32_t fs = c.samplingCode <= 22 ? 256 << c.samplingCode : 0;
    EXPECT_EQ(tim->SampleCountGet(), n);
    EXPECT_EQ(tim->SamplingFrequencyGet(), fs);
    // Index n is allowed for times, though not for samples, and gives the end of the signal. With
    // n = 0 the entry n - 1 is negative and is skipped, since a negative index asks for the whole
    // duration, checked below.
    for (int32_t i : {0, 1, 7, n - 1, n}) {
      if (i < 0) continue;
      EXPECT_EQ(tim->SampleTimeGet(i), fs ? static_cast<double>(i) / fs : 0.0) << i;
    }
    EXPECT_EQ(tim->SampleTimeGet(-1), fs ? static_cast<double>(n) / fs : 0.0);
    EXPECT_STREQ(tim->ParamTextGet(0), c.text);
  }
}

TEST(Kinds613Timing, SamplesOfBothChannels) {
  // Element k holds k - 0.5, so a returned value names the element it was read from, and even
  // element 0 differs from the 0.0 returned for a missing sample.
  CRaw613 one = TimingRecord('I', 3, 2, 1024);
  auto a = Make(one.record, 14);
  auto* ta = As<CRVXMea_D613_TIM>(a);
  ASSERT_EQ(ta->SampleCountGet(), 1024);
  EXPECT_EQ(ta->SampleGet(0, 0), -0.5);
  EXPECT_EQ(ta->SampleGet(1023, 0), 1022.5);
  EXPECT_EQ(ta->SampleGet(1024, 0), 0.0);
  EXPECT_EQ(ta->SampleGet(-1, 0), 0.0);
  EXPECT_EQ(ta->SampleGet(3, 1), 0.0);  // channel 1 lies beyond the record

  // The same 1024 elements now serve two channels of 512, so channel 1 begins at element 512 and
  // the logging time halves to 250 ms.
  CRaw613 two = TimingRecord('N', 3, 2, 1024);
  auto b = Make(two.record, 14);
  auto* tb = As<CRVXMea_D613_TIM>(b);
  ASSERT_EQ(tb->SampleCountGet(), 512);
  EXPECT_EQ(tb->SampleGet(0, 1), 511.5);  // element 512
  EXPECT_EQ(tb->SampleGet(511, 1), 1022.5);
  EXPECT_EQ(tb->SampleGet(511, 0), 510.5);
  EXPECT_EQ(tb->SampleGet(512, 1), 0.0);
  EXPECT_STREQ(tb->ParamTextGet(0), "250[ms]");
}

TEST(Kinds613Timing, CutRecords) {
  // Sample code 0 is chosen because a cut code byte also reads as 0: the count stays 128 at every
  // length, and the loops below need no special case. It stays 128 even at length 0, so the number
  // of channels does not depend on the bytes that were cut.
  CRaw613 raw = TimingRecord('N', 3, 0, 256);  // 128 samples a channel
  const size_t size = raw.bytes.size();
  for (size_t n = 0; n <= size; ++n) {
    raw.Truncate(n);
    auto mea = Make(raw.record, 14);
    auto* tim = As<CRVXMea_D613_TIM>(mea);
    // A cut sample code reads 0: 256 samples, 128 a channel.
    ASSERT_EQ(tim->SampleCountGet(), 128) << n;
    for (int32_t i = 0; i < 128; ++i) {
      for (int32_t ch = 0; ch < 2; ++ch) {
        const size_t element = static_cast<size_t>(ch * 128 + i);
        // A sample counts as present only when its last byte is inside: element 0 occupies bytes
        // 24 to 27 and needs a length of 28.
        const bool inside = 24 + 4 * (element + 1) <= n;
        ASSERT_EQ(tim->SampleGet(i, ch), inside ? static_cast<double>(element) - 0.5 : 0.0) << n;
      }
    }
    // The level takes bytes 21 and 22. With only byte 21 left the whole row reads 0.0, not the
    // whole part 22 alone.
    EXPECT_EQ(tim->ParamValueGet(2, 0, nullptr),
              n >= 23 ? static_cast<double>(static_cast<float>(21.9)) : 0.0);
    // Rows -1 and 12 lie just outside the table of 12 rows. No result is compared; the calls must
    // merely return at every length.
    for (int32_t r = -1; r <= 12; ++r) {
      tim->ParamTextGet(r);
      tim->ParamNameGet(r);
    }
    tim->SampleTimeGet(-1);
  }
}

// --- Free vibration ---

CRaw613 FreeVibrationRecord(char kind, size_t elements) {
  // The lines start at byte 33, element k holding 2k. As in the time signal, channel 1 follows
  // channel 0 in one run.
  CRaw613 raw(kind, 33);
  raw.Stamp(0x58, 0x59, 0x23, 0x30, 0x11, 0x23);
  raw.U8(10, 0);
  raw.U8(12, 3);  // 800 Hz
  raw.U8(13, 1);  // 200 lines (100 a channel for two)
  raw.U8(15, 1);  // 1:4
  raw.U8(16, 0);  // RMS
  raw.U16(17, 4);
  raw.U8(19, 1);
  raw.U8(23, 1);  // zoomed
  raw.U16(24, 50);
  raw.U8(27, 3);   // trigger code
  raw.U8(28, 20);  // pretrigger
  raw.U8(29, 150);
  for (size_t k = 0; k < elements; ++k) raw.F32(33 + 4 * k, 2.0f * static_cast<float>(k));
  raw.Commit();
  return raw;
}

TEST(Kinds613FreeVibration, RowsTextsAndLines) {
  CRaw613 raw = FreeVibrationRecord('J', 200);
  auto mea = Make(raw.record, 15);
  auto* mod = As<CRVXMea_D613_MOD>(mea);
  ASSERT_NE(mod, nullptr);
  // The window row must say "Exponential" for the stored code 1, and the trigger level is 150 -
  // 128 = 22, without the hundredths that the time signal has.
  RowsCheck(*mea, {
                      {"Range", "Hz", 3, 3, "800"},
                      {"Lines", "", 1, 3, "200"},
                      {"Zoom line", "", 50, 0, "200"},
                      {"Zoom scale", "", 1, 0, "1:4"},
                      {"", "", 0, 0, "0"},
                      {"a", "m/s2", 0, 0, "0"},
                      {"ZEN", "", 1, 0, "1"},
                      {"Aver.", "", 0, 3, "RMS"},
                      {"# of aver.", "", 4, 3, "4"},
                      {"Window", "", 1, 3, "Exponential"},
                      {"Triggering", "", 3, 0, "3"},
                      {"Trigger level", "%", 22, 3, "22"},
                      {"Pretrigger", "", 20, 3, "20"},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
  // Zoomed: 800 Hz, 200 lines (step 4 Hz), zoom line 50, 1:4: line i at 200 + (i + 1 - 100) Hz.
  ASSERT_EQ(mod->LineCountGet(), 200);
  for (int32_t i = 0; i < 200; ++i) {
    ValueNear(mod->LineFrequencyGet(i), 200.0 + (i + 1 - 100));
    EXPECT_EQ(mod->LineAmplitudeGet(i, 0), 2.0 * i);
  }
  // The inverse of the formula above: 150 = 200 + (i + 1 - 100) gives i = 49.
  EXPECT_EQ(mod->LineAtFrequency(150.0), 49);
  raw.U8(29, 100);
  raw.Commit();
  EXPECT_EQ(mea->ParamValueGet(11, 0, nullptr), -28.0);

  CRaw613 two = FreeVibrationRecord('O', 200);
  auto b = Make(two.record, 15);
  auto* mod2 = As<CRVXMea_D613_MOD>(b);
  ASSERT_EQ(mod2->LineCountGet(), 100);
  EXPECT_EQ(mod2->LineAmplitudeGet(0, 1), 200.0);
  EXPECT_STREQ(mod2->ParamTextGet(1), "100");
}

TEST(Kinds613FreeVibration, CutRecords) {
  CRaw613 raw = FreeVibrationRecord('O', 200);
  for (size_t n = 0; n <= raw.bytes.size(); ++n) {
    raw.Truncate(n);
    auto mea = Make(raw.record, 15);
    auto* mod = As<CRVXMea_D613_MOD>(mea);
    EXPECT_EQ(mod->ParamValueGet(11, 0, nullptr), n >= 30 ? 22.0 : 0.0) << n;
    // The line code itself may be cut off, so the expected element is worked out from the count
    // the object reports for this length, not from a fixed 100.
    const int32_t lines = mod->LineCountGet();
    for (int32_t i = 0; i < lines; ++i) {
      for (int32_t ch = 0; ch < 2; ++ch) {
        const size_t element = static_cast<size_t>(ch * lines + i);
        const bool inside = 33 + 4 * (element + 1) <= n;
        ASSERT_EQ(mod->LineAmplitudeGet(i, ch), inside ? 2.0 * static_cast<double>(element) : 0.0) << n;
      }
    }
    for (int32_t r = 0; r < 13; ++r) mod->ParamTextGet(r);
    // The search runs on spectra that are partly or wholly zero here and must finish at each
    // length.
    mod->LocalMaximaFind();
  }
}

// --- Coasting ---

// A coasting record: start and stop speeds, resolution, point count and count blocks (block j: speed
// from the start speed stepping by the resolution towards the stop speed; the pair of (input, component)
// = 100 j + 10 input + component + 0.25 and the same + 0.5).
CRaw613 CoastingRecord(float start, float stop, float resolution, uint16_t count, size_t blocks) {
  // Blocks of 37 bytes follow the 40 header bytes: a speed of 4 bytes, eight f32 in 32 bytes and
  // one byte more.
  CRaw613 raw('K', 40);
  raw.Stamp(0x58, 0x59, 0x23, 0x30, 0x11, 0x23);
  raw.U8(10, 1);
  raw.U8(11, 2);
  raw.U8(12, 0x02);
  raw.F32(13, start);
  raw.F32(17, stop);
  raw.F32(21, resolution);
  raw.U16(25, count);
  raw.U16(27, 9);
  raw.U8(29, 4);
  raw.U8(31, 0x10);
  raw.U8(34, 2);
  // The low five bits of 0xE5 are 5. The three high bits are set so that a reader that forgets to
  // mask them gets another number.
  raw.U8(36, 0xE5);
  // Speeds are written in the order they were measured, falling for a run-down. The object under
  // test has to turn that order round.
  const float step = start > stop ? -resolution : resolution;
  for (size_t j = 0; j < blocks; ++j) {
    const size_t at = 40 + 37 * j;
    raw.F32(at, start + step * static_cast<float>(j));
    for (int input = 0; input < 2; ++input) {
      for (int component = 0; component < 2; ++component) {
        const float v = static_cast<float>(100 * j + 10 * input + component);
        // Input 1, component 1 starts 4 + 16 + 8 = 28 bytes into the block. In block 3 its pair is
        // 311.25 and 311.5, so block, input, component and half of the pair can all be read off
        // the value.
        raw.F32(at + 4 + 16 * input + 8 * component, v + 0.25f);
        raw.F32(at + 8 + 16 * input + 8 * component, v + 0.5f);
      }
    }
    // The last byte of the block belongs to no value; a nonzero filler shows up if a read strays
    // over it.
    raw.U8(at + 36, 0xAA);
  }
  raw.Commit();
  return raw;
}

TEST(Kinds613Coasting, RowsAndTexts) {
  CRaw613 raw = CoastingRecord(50.0f, 10.0f, 0.5f, 81, 81);
  auto mea = Make(raw.record, 16);
  // Speeds are stored in Hz and shown in rpm, so 50 becomes 3000 and the 0.5 resolution 30. The
  // point count text is (50 - 10) / 0.5 = 80 steps, one less than the 81 stored points. For rows
  // 10 to 13 and 15 the qualified call skips the overrides, so the expected value is simply what
  // the base class reads.
  RowsCheck(*mea, {
                      {"Parameter", "", 1, 0, "Velocity"},
                      {"Type", "", 0, 3, "Coasting end"},
                      {"Range", "", 2, 0, "2"},
                      {"Input", "", 2, 0, "2"},
                      {"Start", "RPM", 50, 3, "3000"},
                      {"Stop", "RPM", 10, 3, "600"},
                      {"Resolution", "", 0.5, 3, "30"},
                      {"", "", 81, 0, "81"},
                      {"", "", 9, 0, "9"},
                      {"Number of averages", "", 4, 3, "4"},
                      {"", "", mea->CRVXMea::ParamValueGet(10, 0, nullptr), 0, nullptr},
                      {"", "", mea->CRVXMea::ParamValueGet(11, 0, nullptr), 0, nullptr},
                      {"", "", mea->CRVXMea::ParamValueGet(12, 0, nullptr), 0, nullptr},
                      {"", "", mea->CRVXMea::ParamValueGet(13, 0, nullptr), 0, nullptr},
                      {"", "", 2, 0, "RPM"},
                      {"", "", mea->CRVXMea::ParamValueGet(15, 0, nullptr), 0, nullptr},
                      {"", "", 0, 0, "0"},
                      {"Points", "", 0, 3, "80"},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
  struct {
    uint8_t code;
    const char* text;
  } displays[] = {{1, "Hz"}, {2, "RPM"}, {0, ""}, {3, ""}};
  for (const auto& d : displays) {
    raw.U8(34, d.code);
    raw.Commit();
    EXPECT_STREQ(mea->ParamTextGet(14), d.text);
  }
  raw.U8(10, 7);  // a quantity without a name: the number
  raw.Commit();
  EXPECT_STREQ(mea->ParamTextGet(0), "7");
  // The step count divides by the resolution, so 0 needs its own answer.
  raw.F32(21, 0.0f);  // no resolution: no step count
  raw.Commit();
  EXPECT_STREQ(mea->ParamTextGet(17), "0");
  CRaw613 up = CoastingRecord(10.0f, 50.0f, 2.0f, 21, 21);
  auto b = Make(up.record, 16);
  EXPECT_STREQ(b->ParamTextGet(1), "Coasting begin");
  EXPECT_STREQ(b->ParamTextGet(17), "20");
}

TEST(Kinds613Coasting, PointsRunFromTheLowerSpeedUp) {
  for (bool down : {true, false}) {
    SCOPED_TRACE(down ? "run-down" : "run-up");
    const float start = down ? 50.0f : 10.0f, stop = down ? 10.0f : 50.0f;
    CRaw613 raw = CoastingRecord(start, stop, 0.5f, 81, 81);
    auto mea = Make(raw.record, 16);
    auto* csd = As<CRVXMea_D613_CSD>(mea);
    ASSERT_EQ(csd->PointCountGet(), 81);
    EXPECT_EQ(csd->DescendingGet(), down ? 1 : 0);
    for (int32_t i = 0; i < 81; ++i) {
      double speed = -1.0;
      ASSERT_EQ(csd->PointSpeedGet(i, &speed), 1);
      EXPECT_EQ(speed, 10.0 + 0.5 * i) << i;  // always from the lower speed up
      // In a run-down, block 0 holds the highest speed, so point 0 must come from block 80. The
      // pair values prove that the pairs are reversed together with the speeds.
      const int32_t block = down ? 80 - i : i;
      for (int32_t input = 0; input < 2; ++input) {
        for (int32_t component = 0; component < 2; ++component) {
          double first = 0, second = 0;
          ASSERT_EQ(csd->PointValueGet(i, input, component, &first, &second), 1);
          const double v = 100.0 * block + 10 * input + component;
          EXPECT_EQ(first, v + 0.25);
          EXPECT_EQ(second, v + 0.5);
        }
      }
    }
    // The two getters report a bad index differently: the speed gives 0 on both sides, the pair
    // gives 0 below the range and -1 above it. Only 1 means success, so a caller must not test for
    // nonzero.
    double x = 0, y = 0;
    EXPECT_EQ(csd->PointSpeedGet(81, &x), 0);
    EXPECT_EQ(csd->PointSpeedGet(-1, &x), 0);
    EXPECT_EQ(csd->PointValueGet(0, 2, 0, &x, &y), -3);
    EXPECT_EQ(csd->PointValueGet(0, 0, 2, &x, &y), -3);
    EXPECT_EQ(csd->PointValueGet(81, 0, 0, &x, &y), -1);
    EXPECT_EQ(csd->PointValueGet(-1, 0, 0, &x, &y), 0);
    EXPECT_EQ(csd->InputEnabledGet(0), 0u);
    EXPECT_EQ(csd->InputEnabledGet(1), 1u);
    EXPECT_EQ(csd->InputEnabledGet(2), 0u);
    EXPECT_EQ(csd->HarmonicOrderGet(), 5u);  // bit 4 of byte 31 set: byte 36 bits 0-4
  }
  CRaw613 raw = CoastingRecord(50.0f, 10.0f, 0.5f, 3, 3);
  // 0xEF clears just bit 4. The order then falls back to 2, although byte 36 still holds 5.
  raw.U8(31, 0xEF);
  raw.Commit();
  auto mea = Make(raw.record, 16);
  EXPECT_EQ(As<CRVXMea_D613_CSD>(mea)->HarmonicOrderGet(), 2u);
  // Without raw bytes the pair getter answers -2, although index 0 is also outside an empty
  // record: the missing data is noticed before the index.
  CRaw613 empty('K', 0);
  auto none = Make(empty.record, 16);
  auto* csd = As<CRVXMea_D613_CSD>(none);
  double x = 0, y = 0;
  EXPECT_EQ(csd->PointValueGet(0, 0, 0, &x, &y), -2);
  EXPECT_EQ(csd->PointSpeedGet(0, &x), 0);
  EXPECT_EQ(csd->HarmonicOrderGet(), 0u);
}

TEST(Kinds613Coasting, DirectionFollowsTheRecordWhenTheObjectIsReused) {
  CRaw613 down = CoastingRecord(50.0f, 10.0f, 10.0f, 5, 5);
  CRVXMea* mea = nullptr;
  // The object comes back as a plain pointer that belongs to the test, hence the delete at the
  // end.
  ASSERT_EQ(CRVXMea::MeaCreate(&down.record, &mea, 16), kMeaCreated);
  auto* csd = static_cast<CRVXMea_D613_CSD*>(mea);
  double speed = 0;
  // This call makes the object note a run-down in its descending field. The steps below fail if
  // that note outlives the record it was taken from.
  csd->PointSpeedGet(0, &speed);
  EXPECT_EQ(speed, 10.0);
  // The next measurement is read into the same record structure: a run-up.
  CRaw613 up = CoastingRecord(10.0f, 50.0f, 10.0f, 5, 5);
  up.Commit();
  // Only the contents change; the record structure the object refers to stays the same one.
  down.bytes = up.bytes;
  down.Commit();
  // With the old direction kept, point 0 would come from block 4 and read 50.0, with 400.25 as its
  // first value.
  csd->PointSpeedGet(0, &speed);
  EXPECT_EQ(speed, 10.0);
  double first = 0, second = 0;
  csd->PointValueGet(0, 0, 0, &first, &second);
  EXPECT_EQ(first, 0.25);  // block 0
  EXPECT_EQ(csd->descending, 0);
  delete mea;
}

TEST(Kinds613Coasting, CutAndDamagedRecords) {
  CRaw613 raw = CoastingRecord(50.0f, 10.0f, 10.0f, 5, 5);
  for (size_t n = 0; n <= raw.bytes.size(); ++n) {
    raw.Truncate(n);
    auto mea = Make(raw.record, 16);
    auto* csd = As<CRVXMea_D613_CSD>(mea);
    const int32_t count = csd->PointCountGet();
    // The count lies in bytes 25 and 26, behind both speeds. A length that leaves any points
    // therefore leaves the direction known as well.
    ASSERT_EQ(count, n >= 27 ? 5 : 0) << n;
    const bool down = n >= 21;  // both speeds read: a run-down
    for (int32_t i = 0; i < count; ++i) {
      const size_t block = down ? static_cast<size_t>(4 - i) : static_cast<size_t>(i);
      double speed = -1;
      // A point whose block is cut off still returns 1, with 0.0 as its value: the return code
      // covers the index, not the presence of the data.
      ASSERT_EQ(csd->PointSpeedGet(i, &speed), 1);
      EXPECT_EQ(speed, 40 + 37 * block + 4 <= n ? 50.0 - 10.0 * block : 0.0) << n;
      double first = -1, second = -1;
      ASSERT_EQ(csd->PointValueGet(i, 1, 1, &first, &second), 1);
      const size_t at = 40 + 37 * block + 4 + 16 + 8;
      // The two floats of a pair are cut independently, so at some lengths the first is real and
      // the second reads 0.0.
      EXPECT_EQ(first, at + 4 <= n ? 100.0 * block + 11.25 : 0.0) << n;
      EXPECT_EQ(second, at + 8 <= n ? 100.0 * block + 11.5 : 0.0) << n;
    }
    for (int32_t r = 0; r < 18; ++r) csd->ParamTextGet(r);
    csd->HarmonicOrderGet();
  }
  // A damaged count of 65535 points over three blocks: every missing point reads 0.0.
  CRaw613 damaged = CoastingRecord(10.0f, 50.0f, 10.0f, 65535, 3);
  auto mea = Make(damaged.record, 16);
  auto* csd = As<CRVXMea_D613_CSD>(mea);
  ASSERT_EQ(csd->PointCountGet(), 65535);
  // The step of 97 visits 676 indices up to 65534, of which only i = 0 falls on one of the three
  // real blocks.
  for (int32_t i = 0; i < 65535; i += 97) {
    double speed = -1, first = -1, second = -1;
    csd->PointSpeedGet(i, &speed);
    csd->PointValueGet(i, 1, 1, &first, &second);
    EXPECT_EQ(speed, i < 3 ? 10.0 + 10 * i : 0.0);
    EXPECT_EQ(second, i < 3 ? 100.0 * i + 11.5 : 0.0);
  }
  // A start of 60 above the stop of 50 reverses the order, while the blocks keep their speeds.
  // Point i now maps to block 65534 - i, so the last point finds block 0 with its 10.0 and point 0
  // lies far beyond the record.
  damaged.F32(13, 60.0f);  // now a run-down: blocks counted from 65534 down
  damaged.Commit();
  double speed = -1;
  csd->PointSpeedGet(65534, &speed);
  EXPECT_EQ(speed, 10.0);
  csd->PointSpeedGet(0, &speed);
  EXPECT_EQ(speed, 0.0);
}

// --- Long-time recording ---

struct structSeries {
  // Letter and sub-kind together choose the series type, for example 'B' with 1 gives type 12.
  char letter;
  // A value mask without bit 7 leaves the number of values to the series type; the input mask has
  // bit 0 for input A and bit 1 for B.
  uint8_t sub, valueMask, inputMask;
};

// A recording of n samples with the given series; the sample region is written for the layout of series
// 0, walking inputs, then values, then samples, each sample holding 10000 input + 1000 value + i.
CRaw613 RecordingRecord(uint32_t period, int16_t n, const std::vector<structSeries>& series, int32_t inputs,
                        int32_t values) {
  // Four series blocks of 7 bytes from byte 31 end at 31 + 28 = 59, where the samples begin. A
  // fifth series would run into them.
  CRaw613 raw('L', 59);
  raw.Stamp(0x58, 0x59, 0x23, 0x30, 0x11, 0x23);
  raw.U16(11, 15);
  raw.U32(13, period);
  raw.I16(22, n);
  for (size_t s = 0; s < series.size(); ++s) {
    raw.U8(31 + 7 * s, static_cast<uint8_t>(series[s].letter));
    raw.U8(32 + 7 * s, series[s].sub);
    raw.U8(33 + 7 * s, 0x5A);
    raw.U8(34 + 7 * s, series[s].valueMask);
    raw.U8(35 + 7 * s, series[s].inputMask);
  }
  size_t at = 59;
  for (int32_t a = 0; a < inputs; ++a) {
    for (int32_t b = 0; b < values; ++b) {
      for (int32_t i = 0; i < n; ++i) {
        // Sample 5 of input 1 and value 2 holds 12005. The digits stay separate as long as n is at
        // most 1000.
        raw.F32(at, static_cast<float>(10000 * a + 1000 * b + i));
        at += 4;
      }
    }
  }
  raw.Commit();
  return raw;
}

// The types are 1, 12, 10 and 13. All four series address the same sample region from its start,
// with no offset per series, so the tests can read one written block through each of them.
const std::vector<structSeries> kSeries = {
    {'A', 1, 0x00, 0x03},  // velocity, inputs A and B, RMS P-K P-P
    {'B', 1, 0x00, 0x02},  // impact pulses (12), input B alone
    {'H', 0, 0x00, 0x01},  // cavitation
    {'B', 2, 0x88, 0x01},  // kurtosis, value mask with bit 7
};

TEST(Kinds613Recording, RowsTextsAndSampleTimes) {
  CRaw613 raw = RecordingRecord(25, 100, kSeries, 2, 3);
  auto mea = Make(raw.record, 17);
  auto* ltr = As<CRVXMea_D613_LTR>(mea);
  // The real time spans the gaps between samples, not their number: 25 x 99 = 2475 tenths, shown
  // as 4 minutes 7.5 seconds.
  RowsCheck(*mea, {
                      {"Real time", "h mm ss.s", 0, 3, "0h 04m 07.5s"},
                      {"Period", "h mm ss.s", 25, 3, "0h 00m 02.5s"},
                      {"Average time", "h mm ss.s", 15, 3, "0h 00m 01.5s"},
                      {"Points", "", 100, 3, "100"},
                      {"", "", 'A', 0, nullptr},
                      {"", "", 0, 0, nullptr},
                  });
  ValueKindsCheck(*mea, {-1, -1, -1, -1, -1});
  StampCheck(*mea);
  ASSERT_EQ(ltr->SampleCountGet(), 100);
  double t = -1;
  EXPECT_EQ(ltr->SampleTimeGet(10, &t), 1);
  EXPECT_EQ(t, 25.0);
  EXPECT_EQ(ltr->SampleTimeGet(-1, &t), -1);
  EXPECT_EQ(ltr->SampleTimeGet(100, &t), -2);
  // Times: period x i tenths of a second, as f32.
  for (uint32_t period : {1u, 7u, 25u, 36000u}) {
    raw.U32(13, period);
    raw.Commit();
    for (int32_t i : {0, 1, 3, 33, 99}) {
      ASSERT_EQ(ltr->SampleTimeGet(i, &t), 1);
      // 7 x 33 = 231 tenths is 23.1 s, which binary floats cannot hold exactly. The expected value
      // is therefore rounded to f32 like the result before the exact comparison.
      EXPECT_EQ(t, static_cast<double>(static_cast<float>(period * static_cast<uint32_t>(i) / 10.0)))
          << period << " " << i;
    }
  }
  // With no samples the formula period x (n - 1) would give -25 tenths; the text must show zero
  // instead.
  raw.I16(22, 0);
  raw.Commit();
  EXPECT_STREQ(mea->ParamTextGet(0), "0h 00m 00.0s");
  // The count is a signed 16-bit number. With -5, index 0 already lies beyond the end and gives
  // -2, the code for an index that is too large.
  raw.I16(22, -5);
  raw.Commit();
  EXPECT_EQ(ltr->SampleTimeGet(0, &t), -2);
  EXPECT_STREQ(mea->ParamTextGet(0), "0h 00m 00.0s");
}

TEST(Kinds613Recording, SeriesTypesValuesNamesAndUnits) {
  // No samples are written, because type, names, units and value counts depend on the series
  // blocks alone.
  CRaw613 raw = RecordingRecord(25, 4, kSeries, 0, 0);
  auto mea = Make(raw.record, 17);
  auto* ltr = As<CRVXMea_D613_LTR>(mea);
  const int32_t types[] = {1, 12, 10, 13};
  // The last series has value mask 0x88: two bits set, less bit 7 itself, leaves one value.
  const int32_t counts[] = {3, 2, 1, 1};
  const uint8_t inputs[] = {3, 2, 1, 1};
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(ltr->SeriesTypeGet(s), types[s]) << s;
    EXPECT_EQ(ltr->SeriesValueCountGet(s), counts[s]) << s;
    EXPECT_EQ(ltr->SeriesInputMaskGet(s), inputs[s]) << s;
  }
  EXPECT_EQ(ltr->SeriesTypeGet(4), 19);
  EXPECT_EQ(ltr->SeriesTypeGet(-1), 19);
  EXPECT_EQ(ltr->SeriesInputMaskGet(4), 0);
  EXPECT_EQ(ltr->SeriesValueCountGet(4), -1);

  // Series types by letter and sub-kind.
  struct {
    char letter;
    uint8_t sub;
    int32_t type;
  } letters[] = {{'A', 0, 0},  {'A', 3, 3},  {'A', 4, 19}, {'B', 0, 11},
                 {'B', 3, 19}, {'H', 9, 10}, {'C', 0, 19}};
  for (const auto& l : letters) {
    raw.U8(31, static_cast<uint8_t>(l.letter));
    raw.U8(32, l.sub);
    raw.U8(34, 0);
    raw.Commit();
    EXPECT_EQ(ltr->SeriesTypeGet(0), l.type) << l.letter << int(l.sub);
  }
  // A value mask with bit 7: the number of its other bits.
  for (uint8_t mask : {0x80, 0x81, 0x87, 0xFF, 0x7F}) {
    raw.U8(31, 'A');
    raw.U8(32, 0);
    raw.U8(34, mask);
    raw.Commit();
    // Bit 7 says that the mask is in use and is not counted: 0x87 gives 3, 0xFF gives 7 and 0x80
    // gives 0. 0x7F lacks it, so its seven bits are ignored and type 0 supplies its 3 values.
    int32_t bits = 0;
    for (int b = 0; b < 7; ++b) bits += (mask >> b) & 1;
    EXPECT_EQ(ltr->SeriesValueCountGet(0), (mask & 0x80) ? bits : 3) << int(mask);
  }

  // Names, units and the cycle of value codes, per series type.
  struct {
    // Entry v of each array is the answer for value code v. A code the series does not offer leads
    // to 5, and 5 leads to the first offered one, so a foreign code needs two steps to get back
    // into the cycle. Impact pulses alternate between 1 and 4, kurtosis stays on 3, and an unknown
    // letter stays on 5. Cavitation has its name and unit under every code, yet its cycle settles
    // on 4.
    char letter;
    uint8_t sub;
    const char* names[6];
    const char* units[6];
    int32_t next[6];
  } tables[] = {
      {'A', 0, {"RMS", "P-K", "P-P", "", "", ""}, {"m/s2", "m/s2", "m/s2", "", "", ""}, {1, 2, 0, 5, 5, 0}},
      {'A', 1, {"RMS", "P-K", "P-P", "", "", ""}, {"mm/s", "mm/s", "mm/s", "", "", ""}, {1, 2, 0, 5, 5, 0}},
      {'A', 2, {"RMS", "P-K", "P-P", "", "", ""}, {"um", "um", "um", "", "", ""}, {1, 2, 0, 5, 5, 0}},
      {'A', 3, {"RMS V", "RMS D", "P-P D", "", "", ""}, {"mm/s", "um", "um", "", "", ""}, {1, 2, 0, 5, 5, 0}},
      {'H',
       0,
       {"Cav", "Cav", "Cav", "Cav", "Cav", "Cav"},
       {"dB", "dB", "dB", "dB", "dB", "dB"},
       {5, 5, 5, 5, 4, 4}},
      {'B', 0, {"", "P-K", "", "", "AVG", ""}, {"", "", "", "", "", ""}, {5, 4, 5, 5, 1, 1}},
      {'B', 1, {"", "P-K", "", "", "AVG", ""}, {"", "", "", "", "", ""}, {5, 4, 5, 5, 1, 1}},
      {'B', 2, {"", "", "", "KRT", "", ""}, {"", "", "", "", "", ""}, {5, 5, 5, 3, 5, 3}},
      {'X', 0, {"", "", "", "", "", ""}, {"", "", "", "", "", ""}, {5, 5, 5, 5, 5, 5}},
  };
  for (const auto& t : tables) {
    raw.U8(31, static_cast<uint8_t>(t.letter));
    raw.U8(32, t.sub);
    // Mask 0 clears what the loop above left behind, so the values follow from the type again.
    raw.U8(34, 0);
    raw.Commit();
    for (int32_t v = 0; v < 6; ++v) {
      SCOPED_TRACE(testing::Message() << t.letter << int(t.sub) << " value " << v);
      EXPECT_STREQ(ltr->SeriesValueNameGet(v, 0), t.names[v]);
      EXPECT_STREQ(ltr->SeriesValueUnitGet(v, 0), t.units[v]);
      EXPECT_EQ(ltr->SeriesValueNextGet(v, 0), t.next[v]);
    }
    EXPECT_EQ(ltr->SeriesValueNextGet(9, 0), t.next[5]);  // outside 0..5 counts as 5
    EXPECT_EQ(ltr->SeriesValueNextGet(-2, 0), t.next[5]);
  }
  // The overall cycle from "none": 0, 1, 2, 0 ...
  raw.U8(31, 'A');
  raw.U8(32, 1);
  raw.Commit();
  int32_t v = 5;
  const int32_t cycle[] = {0, 1, 2, 0, 1};
  // The result is fed back into v, as a caller stepping through the values would do.
  for (int32_t expected : cycle) EXPECT_EQ(v = ltr->SeriesValueNextGet(v, 0), expected);
}

TEST(Kinds613Recording, SamplesByInputAndValue) {
  const int16_t n = 40;
  CRaw613 raw = RecordingRecord(25, n, kSeries, 2, 3);
  auto mea = Make(raw.record, 17);
  auto* ltr = As<CRVXMea_D613_LTR>(mea);
  // Series 0: two inputs, RMS / P-K / P-P at positions 0..2.
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t v = 0; v < 3; ++v) {
      for (int32_t i = 0; i < n; ++i) {
        double y = -1;
        ASSERT_EQ(ltr->SeriesSampleGet(i, k, v, &y, 0), 1);
        ASSERT_EQ(y, 10000.0 * k + 1000.0 * v + i) << k << " " << v << " " << i;
      }
    }
  }
  double y = -1;
  // Series 1 (impact pulses, one input): P-K at position 0, AVG at 1, whatever input is asked.
  EXPECT_EQ(ltr->SeriesSampleGet(5, 1, CRVXMea_D613_LTR::eValuePK, &y, 1), 1);
  EXPECT_EQ(y, 5.0);
  // AVG is code 4 but the second value stored, so sample 5 is element 1 x 40 + 5 and holds 1005.
  EXPECT_EQ(ltr->SeriesSampleGet(5, 0, CRVXMea_D613_LTR::eValueAverage, &y, 1), 1);
  EXPECT_EQ(y, 1005.0);
  // Series 2 (cavitation): code 4 at position 0.
  EXPECT_EQ(ltr->SeriesSampleGet(7, 0, CRVXMea_D613_LTR::eValueAverage, &y, 2), 1);
  EXPECT_EQ(y, 7.0);
  // Errors in their order.
  EXPECT_EQ(ltr->SeriesSampleGet(-1, 0, 0, &y, 0), -1);
  EXPECT_EQ(ltr->SeriesSampleGet(n, 0, 0, &y, 0), -1);
  EXPECT_EQ(ltr->SeriesSampleGet(0, 2, 0, &y, 0), -2);
  EXPECT_EQ(ltr->SeriesSampleGet(0, 0, 3, &y, 0), -3);
  // Cavitation offers code 4 alone for samples, although its name is returned for code 0 too.
  EXPECT_EQ(ltr->SeriesSampleGet(0, 0, 0, &y, 2), -3);
  // A series outside 0 to 3 has input mask 0, so the input check answers with -2 before the series
  // itself is judged.
  EXPECT_EQ(ltr->SeriesSampleGet(0, 0, 0, &y, 5), -2);
  raw.U8(35, 0);  // series 0 records no input
  raw.Commit();
  EXPECT_EQ(ltr->SeriesSampleGet(0, 0, 0, &y, 0), -2);
  raw.I16(22, 0);
  raw.Commit();
  // The input mask is still 0 from the step above, so the answer 0 shows that an empty recording
  // is noticed before a missing input.
  EXPECT_EQ(ltr->SeriesSampleGet(0, 0, 0, &y, 0), 0);
}

TEST(Kinds613Recording, CutAndDamagedRecords) {
  const int16_t n = 6;
  CRaw613 raw = RecordingRecord(25, n, kSeries, 2, 3);
  for (size_t cut = 0; cut <= raw.bytes.size(); ++cut) {
    raw.Truncate(cut);
    auto mea = Make(raw.record, 17);
    auto* ltr = As<CRVXMea_D613_LTR>(mea);
    ASSERT_EQ(ltr->SampleCountGet(), cut >= 24 ? n : 0) << cut;
    const bool seriesRead = cut >= 31 + 5;  // letter, sub-kind, value mask and input mask of series 0
    // With 32 bytes the letter 'A' is there but its sub-kind reads 0, so the type is 0 for one
    // length before it becomes 1.
    EXPECT_EQ(ltr->SeriesTypeGet(0), cut >= 33 ? 1 : (cut >= 32 ? 0 : 19)) << cut;
    EXPECT_EQ(ltr->SeriesInputMaskGet(0), seriesRead ? 3 : 0) << cut;
    for (int32_t i = 0; i < ltr->SampleCountGet(); ++i) {
      double y = -1;
      const int32_t r = ltr->SeriesSampleGet(i, 1, 2, &y, 0);
      // With the block incomplete the masks read 0 and the return code is an error that depends on
      // the length, so no sample is compared.
      if (!seriesRead) continue;
      ASSERT_EQ(r, 1) << cut;
      // Two inputs of three values each: input 1, value 2 is run 5, which starts at element 30 for
      // n = 6.
      const size_t element = static_cast<size_t>((3 * 1 + 2) * n + i);
      EXPECT_EQ(y, 59 + 4 * (element + 1) <= cut ? 10000.0 + 2000.0 + i : 0.0) << cut;
    }
    for (int32_t r = 0; r < 6; ++r) ltr->ParamTextGet(r);
    for (int32_t s = 0; s < 5; ++s) {
      ltr->SeriesValueCountGet(s);
      ltr->SeriesValueNameGet(0, s);
      ltr->SeriesValueUnitGet(0, s);
    }
  }
  // A damaged count far beyond the record: every sample outside it reads 0.0.
  CRaw613 damaged = RecordingRecord(36000, n, kSeries, 2, 3);
  damaged.I16(22, 32767);
  damaged.Commit();
  auto mea = Make(damaged.record, 17);
  auto* ltr = As<CRVXMea_D613_LTR>(mea);
  // The run now starts at element 5 x 32767, far behind the 36 samples written. The calls still
  // return 1, because the index is within the stated count.
  for (int32_t i = 0; i < 32767; i += 331) {
    double y = -1;
    ASSERT_EQ(ltr->SeriesSampleGet(i, 1, 2, &y, 0), 1);
    EXPECT_EQ(y, 0.0) << i;
  }
  EXPECT_STREQ(mea->ParamTextGet(0), "32766h 00m 00.0s");  // 36000 x 32766 tenths
  // With the largest period, 32766 periods exceed 32 bits. No text is compared; the calls must
  // return, and the sample time must still report success.
  damaged.U32(13, 0xFFFFFFFFu);
  damaged.Commit();
  mea->ParamTextGet(0);
  mea->ParamTextGet(1);
  double t = 0;
  EXPECT_EQ(ltr->SampleTimeGet(32766, &t), 1);
}

}  // namespace
