#include "screens/editors/paramedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The texts of the choices a row offers for the block and mask.
std::vector<std::string> Offered(int32_t code, int32_t row, const uint8_t* params, uint32_t mask) {
  int32_t count = 0;
  const ParamRow* rows = ParamRowsOf(code, &count);
  int32_t indices[16];
  const int32_t n = ParamRowChoicesOffered(code, row, params, mask, indices);
  std::vector<std::string> texts;
  const ParamChoice* choices = ParamRowChoices(rows[row], params, nullptr);
  for (int32_t i = 0; i < n; ++i) texts.push_back(choices[indices[i]].text);
  return texts;
}

// The index in the row's table of the choice with the text; -1 when absent.
int32_t ChoiceIndex(int32_t code, int32_t row, const char* text) {
  const ParamRow& r = ParamRowsOf(code, nullptr)[row];
  for (int32_t i = 0; i < r.choiceCount; ++i)
    if (std::strcmp(r.choices[i].text, text) == 0) return i;
  return -1;
}

uint16_t U16At(const uint8_t* p, int32_t offset) {
  uint16_t v = 0;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

TEST(ParameterEditors, ChoicesFollowTheEnabledVariants) {
  uint8_t params[kTypeParamsCapacity] = {};
  // Only device type 6: the five filters it offers.
  EXPECT_EQ(Offered(1, 0, params, 0x40),
            (std::vector<std::string>{"2Hz - 1kHz", "10Hz - 1kHz", "100Hz - 1kHz", "1kHz - 10kHz",
                                      "10Hz - 10kHz"}));
  // A filter that variant does not offer is refused and nothing changes.
  EXPECT_EQ(ParamRowStore(1, 0, params, 0x40, ChoiceIndex(1, 0, "2Hz - 5kHz"), nullptr), 0);
  EXPECT_EQ(params[0], 0);
  EXPECT_EQ(ParamRowStore(1, 0, params, 0x40, ChoiceIndex(1, 0, "1kHz - 10kHz"), nullptr), 1);
  EXPECT_EQ(params[0], 6);
  CStr text(64);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(1, nullptr)[0], params, text), "1kHz - 10kHz");
  // The bearing filters of types 11 and 13.
  EXPECT_EQ(Offered(11, 0, params, 0x7f).size(), 4u);
  EXPECT_EQ(Offered(13, 0, params, 0x7f),
            (std::vector<std::string>{"5kHz - 10kHz", "10kHz - 20kHz", "15kHz - 30kHz"}));
  // Types without a parameter table open nothing, nor do codes beyond the types.
  for (int32_t code : {4, 5, 9, 10, 12, -1, 18, 255}) {
    int32_t count = -1;
    EXPECT_EQ(ParamRowsOf(code, &count), nullptr) << code;
    EXPECT_EQ(count, 0) << code;
  }
  // The four overall-value types share one filter row.
  for (int32_t code : {0, 1, 2, 3}) {
    int32_t count = 0;
    EXPECT_EQ(ParamRowsOf(code, &count), ParamRowsOf(0, nullptr)) << code;
    EXPECT_EQ(count, 1) << code;
  }
}

TEST(ParameterEditors, NumbersAreReadStrictlyAndLimited) {
  struct Case {
    int32_t code, row;
    const char* typed;
    int32_t stored;  // -1: refused
    int32_t offset, size;
  };
  const Case cases[] = {
      {6, 0, "150", 99, 0, 1},    {6, 0, "0", 1, 0, 1},   {6, 0, "12x", -1, 0, 1}, {6, 0, "", -1, 0, 1},
      {8, 6, "1 000", 999, 6, 2}, {8, 6, "37", 37, 6, 2}, {7, 6, "25", 20, 9, 1},  {7, 2, "7", 7, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " row " + std::to_string(c.row) + " type " + std::to_string(c.code));
    uint8_t params[kTypeParamsCapacity] = {};
    params[c.offset] = 5;
    EXPECT_EQ(ParamRowStore(c.code, c.row, params, 0x7f, -1, c.typed), c.stored < 0 ? 0 : 1);
    const int32_t value = c.size == 2 ? U16At(params, c.offset) : params[c.offset];
    EXPECT_EQ(value, c.stored < 0 ? 5 : c.stored);
  }
}

TEST(ParameterEditors, PhaseSpeedsAndTheHarmonicRule) {
  uint8_t params[kTypeParamsCapacity] = {};
  struct Case {
    const char* rpm;
    float hz;
  };
  for (const Case& c : {Case{"3000", 50.0f}, Case{"10", 2.0f}, Case{"30000", 20000.0f / 60.0f}}) {
    ASSERT_EQ(ParamRowStore(7, 5, params, 0x7f, -1, c.rpm), 1) << c.rpm;
    EXPECT_FLOAT_EQ(PhaseSpeedHz(params), c.hz) << c.rpm;
  }
  CStr text(32);
  ASSERT_EQ(ParamRowStore(7, 5, params, 0x7f, -1, "3000"), 1);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(7, nullptr)[5], params, text), "3000.0");
  // "Harmonic 1" sets N harmonic to 1 and locks its row; "Harmonic N" frees it at 2.
  ASSERT_EQ(ParamRowStore(7, 4, params, 0x50, ChoiceIndex(7, 4, "Harmonic 1"), nullptr), 1);
  EXPECT_EQ(params[9], 1);
  EXPECT_EQ(ParamRowEditable(7, 6, params, 0x50), 0);
  ASSERT_EQ(ParamRowStore(7, 4, params, 0x50, ChoiceIndex(7, 4, "Harmonic N"), nullptr), 1);
  EXPECT_EQ(params[9], 2);
  EXPECT_EQ(ParamRowEditable(7, 6, params, 0x50), 1);
  // The "Harmonic" row only with device type 0 or 3.
  EXPECT_EQ(ParamRowEditable(7, 3, params, 0x50), 0);
  EXPECT_EQ(ParamRowEditable(7, 3, params, 0x09), 1);
}

TEST(ParameterEditors, TheFFTRangeFollowsTheEnvelopeFilterAndLowersTheZoomCentre) {
  uint8_t params[kTypeParamsCapacity] = {};
  params[2] = 7;  // 3.2 kHz
  const uint16_t centre = 3000;
  std::memcpy(params + 11, &centre, sizeof centre);
  // Envelope with "5Hz - 100Hz": only 100 Hz, the range row read-only, the zoom centre lowered.
  ASSERT_EQ(ParamRowStore(8, 0, params, 0x50, ChoiceIndex(8, 0, "Envelope"), nullptr), 1);
  EXPECT_EQ(params[2], 0);
  EXPECT_EQ(ParamRowEditable(8, 2, params, 0x50), 0);
  EXPECT_EQ(Offered(8, 2, params, 0x50), (std::vector<std::string>{"100 Hz"}));
  EXPECT_EQ(U16At(params, 11), 100);
  // Back to velocity: every range of the variants; a lower range lowers the centre typed above it.
  ASSERT_EQ(ParamRowStore(8, 0, params, 0x50, ChoiceIndex(8, 0, "Velocity"), nullptr), 1);
  EXPECT_EQ(ParamRowEditable(8, 2, params, 0x50), 1);
  ASSERT_EQ(ParamRowStore(8, 2, params, 0x50, ChoiceIndex(8, 2, "6.4 kHz"), nullptr), 1);
  ASSERT_EQ(ParamRowStore(8, 8, params, 0x50, -1, "5000"), 1);
  EXPECT_EQ(U16At(params, 11), 5000);
  ASSERT_EQ(ParamRowStore(8, 8, params, 0x50, -1, "9000"), 1);
  EXPECT_EQ(U16At(params, 11), 6400);  // limited to the range
  ASSERT_EQ(ParamRowStore(8, 2, params, 0x50, ChoiceIndex(8, 2, "800 Hz"), nullptr), 1);
  EXPECT_EQ(U16At(params, 11), 800);
  // With two channels "1600 lines" is not offered to device types 4 and 6.
  params[13] = 2;
  const std::vector<std::string> two = Offered(8, 3, params, 0x50);
  EXPECT_EQ(std::count(two.begin(), two.end(), "1600 lines"), 0);
  params[13] = 1;
  const std::vector<std::string> one = Offered(8, 3, params, 0x50);
  EXPECT_EQ(std::count(one.begin(), one.end(), "1600 lines"), 1);
}

TEST(ParameterEditors, TimingAndCoastingRows) {
  uint8_t params[kTypeParamsCapacity] = {};
  params[15] = 1;
  // One channel: "8 s" is code 1; the toggle to two keeps 8 s as code 0, and the list follows.
  const int32_t eight = 1;  // "8 s" among the one-channel times
  ASSERT_EQ(ParamRowStore(14, 1, params, 0x50, eight, nullptr), 1);
  EXPECT_EQ(params[1], 1);
  CStr text(64);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(14, nullptr)[1], params, text), "8 s");
  params[15] = 2;
  params[1] = 0;
  EXPECT_STREQ(ParamValueText(ParamRowsOf(14, nullptr)[1], params, text), "8 s");
  int32_t indices[16];
  ASSERT_EQ(ParamRowChoicesOffered(14, 1, params, 0x50, indices), 9);
  EXPECT_EQ(ParamRowChoicesOffered(14, 1, params, 0x09, indices), 0);  // offered by types 4 and 6 only
  // A pretrigger of 37 is stored as 35; the trigger level with its percent sign.
  ASSERT_EQ(ParamRowStore(14, 3, params, 0x50, -1, "37"), 1);
  EXPECT_EQ(params[3], 35);
  ASSERT_EQ(ParamRowStore(14, 6, params, 0x50, -1, "-12,5"), 1);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(14, nullptr)[6], params, text), "-12.50 %");
  // Coasting speeds in rpm: 3000 rpm is 50 Hz, a resolution below 1 rpm is 1 rpm.
  uint8_t c[kTypeParamsCapacity] = {};
  ASSERT_EQ(ParamRowStore(16, 2, c, 0x7f, -1, "3000"), 1);
  EXPECT_DOUBLE_EQ(ParamF64At(c, 2), 50.0);
  ASSERT_EQ(ParamRowStore(16, 4, c, 0x7f, -1, "0.5"), 1);
  EXPECT_DOUBLE_EQ(ParamF64At(c, 18), 1.0 / 60.0);
  // The coasting choices, which carry no variant of their own, are offered to every variant.
  EXPECT_EQ(Offered(16, 6, c, 0x01).size(), 3u);
}

TEST(ParameterEditors, TheLTRSourceChoosesItsFiltersAndTheTimesAreTheirTexts) {
  uint8_t params[kTypeParamsCapacity] = {};
  // Only the types an LTR may record are offered; another is refused and nothing changes.
  const std::vector<std::string> sources = Offered(17, 0, params, 0x40);
  EXPECT_EQ(sources.size(), 8u);
  EXPECT_EQ(ParamRowStore(17, 0, params, 0x40, 8, nullptr), 0);  // the spectrum
  EXPECT_EQ(params[0], 0);
  // The source 13 sets its first filter (code 5) and offers its three; 10 leaves the filter row closed.
  ASSERT_EQ(ParamRowStore(17, 0, params, 0x40, 13, nullptr), 1);
  EXPECT_EQ(params[0] | (params[1] << 8), 13);
  EXPECT_EQ(params[2], 5);
  EXPECT_EQ(Offered(17, 1, params, 0x7f),
            (std::vector<std::string>{"5kHz - 10kHz", "10kHz - 20kHz", "15kHz - 30kHz"}));
  EXPECT_EQ(ParamRowEditable(17, 1, params, 0x40), 1);
  ASSERT_EQ(ParamRowStore(17, 0, params, 0x40, 10, nullptr), 1);
  EXPECT_EQ(ParamRowEditable(17, 1, params, 0x40), 0);
  CStr text(64);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(17, nullptr)[1], params, text), "(None)");
  // The times: "2.5s" is 25 tenths, "1h 02m 03.4s" 37234, each shown again as typed.
  ASSERT_EQ(ParamRowStore(17, 2, params, 0x40, -1, "2.5s"), 1);
  EXPECT_EQ(U16At(params, 3), 25);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(17, nullptr)[2], params, text), "2.5s");
  ASSERT_EQ(ParamRowStore(17, 3, params, 0x40, -1, "1h 02m 03.4s"), 1);
  uint32_t step = 0;
  std::memcpy(&step, params + 5, sizeof step);
  EXPECT_EQ(step, 37234u);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(17, nullptr)[3], params, text), "1h 02m 03.4s");
}

TEST(ParameterEditors, FreeVibrationTakesTheSpectrumRowsAndItsTriggerRows) {
  uint8_t params[kTypeParamsCapacity] = {};
  EXPECT_EQ(Offered(15, 0, params, 0x40),
            (std::vector<std::string>{"Displacement", "Velocity", "Acceleration"}));
  EXPECT_EQ(Offered(15, 4, params, 0x40), (std::vector<std::string>{"Exponential"}));
  for (int32_t row : {1, 7, 8, 10}) EXPECT_EQ(ParamRowEditable(15, row, params, 0x40), 0) << row;
  ASSERT_EQ(ParamRowStore(15, 11, params, 0x40, -1, "37"), 1);
  EXPECT_EQ(params[15], 35);
  ASSERT_EQ(ParamRowStore(15, 12, params, 0x40, -1, "-150"), 1);
  int16_t level = 0;
  std::memcpy(&level, params + 16, sizeof level);
  EXPECT_EQ(level, -100);
  CStr text(32);
  EXPECT_STREQ(ParamValueText(ParamRowsOf(15, nullptr)[12], params, text), "-100");
}

}  // namespace

// A parameter dialog that cannot open (here: it has no parent) leaves the type's parameters as they
// were, also when it was to start them at the defaults.
TEST(ParameterDialog, OneThatCannotOpenGivesTheDefaultsBack) {
  CRVXDbMea::PointStruct point;
  point.typeCode = 7;
  uint8_t* params = point.TypeParamsGet();
  ASSERT_NE(params, nullptr);
  std::memset(params, 0x5a, kTypeParamsCapacity);
  std::vector<uint8_t> before(params, params + kTypeParamsCapacity);
  CUIMeaPointTypeParamDialog dialog(nullptr);
  EXPECT_EQ(dialog.Open(&point, 0, 0x7f, 1), 0);
  const uint8_t* after = point.TypeParamsGet();
  EXPECT_EQ(std::vector<uint8_t>(after, after + kTypeParamsCapacity), before);
}
