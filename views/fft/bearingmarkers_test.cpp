#include "views/fft/bearingmarkers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "tests/workdir.h"

namespace {

struct structReferenceBearing {
  const char* manufacturer;
  const char* type;
  double factors[4];
};

#include "views/fft/bearingmarkers_reference.inc"

const char kCatalogue[] = "Bearing.db";

// The catalogue fixture: the reference bearings as the catalogue stores them, one line that is no
// bearing between them.
void CatalogueWrite() {
  FILE* f = std::fopen(kCatalogue, "wb");
  ASSERT_NE(f, nullptr);
  bool first = true;
  for (const structReferenceBearing& b : g_ReferenceBearings) {
    std::fprintf(f, "%s\t%s\t%.9f\t%.9f\t%.9f\t%.9f\r\n", b.manufacturer, b.type, b.factors[0], b.factors[1],
                 b.factors[2], b.factors[3]);
    if (first) std::fprintf(f, "a note, not a bearing\r\n");
    first = false;
  }
  std::fclose(f);
}

class BearingMarkers_ : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp dir;
  void SetUp() override { CatalogueWrite(); }
};

// The table shows factor x shaft frequency (the markers at its harmonics: the spectrum rules' test).
TEST_F(BearingMarkers_, FaultFrequenciesFromTheCatalogueFactors) {
  for (const structReferenceBearing& b : g_ReferenceBearings) {
    SCOPED_TRACE(b.type);
    structBearingMarkers record;
    const std::string pair = std::string(b.manufacturer) + ":" + b.type;
    // Letters are compared ignoring case.
    std::string typed = pair;
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(BearingMarkersLoad(&record, typed.c_str(), kCatalogue), eBearingMarkersFound);
    record.frequency = 24.5;
    BearingMarkersHarmonicsSet(&record, 3);
    CStr cell;
    for (int32_t i = 0; i < kBearingMarkerFaults; ++i) {
      EXPECT_NEAR(BearingMarkersFaultFrequency(record, i), b.factors[i] * 24.5, 1e-9);
      char want[64];
      std::snprintf(want, sizeof want, "%.3f", b.factors[i] * 24.5);
      EXPECT_STREQ(BearingMarkersCellText(record, 3 + i, 3, cell), want);
    }
  }
}

// A pair no longer in the catalogue clears the factors of the bearing before: no fault frequencies and
// no markers, and the table says why.
TEST_F(BearingMarkers_, APairNotInTheCatalogueHasNoFactors) {
  structBearingMarkers record;
  ASSERT_EQ(BearingMarkersLoad(&record, "Northwind:6205", kCatalogue), eBearingMarkersFound);
  record.frequency = 10.0;
  ASSERT_GT(BearingMarkersFaultFrequency(record, 0), 0.0);
  struct Case {
    const char* pair;
    const char* file;
    int32_t result;
  } cases[] = {
      {"Northwind:6206", kCatalogue, eBearingMarkersNotFound},
      {"Northwind", kCatalogue, eBearingMarkersNoPair},
      {"Northwind:6205", "missing.db", eBearingMarkersNoCatalogue},
  };
  CStr cell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    ASSERT_EQ(BearingMarkersLoad(&record, "Northwind:6205", kCatalogue), eBearingMarkersFound);
    EXPECT_EQ(BearingMarkersLoad(&record, c.pair, c.file), c.result);
    EXPECT_STREQ(record.bearing.text, c.pair);
    for (int32_t i = 0; i < kBearingMarkerFaults; ++i) {
      EXPECT_EQ(record.factors[i], 0.0);
      EXPECT_EQ(BearingMarkersFaultFrequency(record, i), 0.0);
      EXPECT_STREQ(BearingMarkersCellText(record, 3 + i, 2, cell), "-");
    }
    EXPECT_EQ(std::string(BearingMarkersCellText(record, 0, 2, cell)),
              std::string(c.pair) + " (not in the bearing catalogue)");
  }
  EXPECT_EQ(BearingMarkersLoad(&record, "", kCatalogue), eBearingMarkersNoPair);
  EXPECT_STREQ(BearingMarkersCellText(record, 0, 2, cell), "Bearing not defined!");
}

TEST(BearingMarkers, TypedHarmonicsAndFrequency) {
  structBearingMarkers record;
  EXPECT_EQ(record.mask, 0u);  // all four start hidden
  struct Case {
    const char* text;
    int32_t harmonics;
  } cases[] = {{"0", 1}, {"250", 100}, {"7", 7}, {"1 2", 12}, {"x", 1}, {"", 1}, {"-3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BearingMarkersHarmonicsRead(&record, c.text);
    EXPECT_EQ(record.harmonics, c.harmonics);
  }
  EXPECT_EQ(BearingMarkersFrequencyRead(&record, "12.5"), 1);
  EXPECT_EQ(record.frequency, 12.5);
  // A text that is no number leaves the frequency as it was (it does not become 0).
  for (const char* bad : {"abc", "", "1.2.3", "-4", "1e999"}) {
    SCOPED_TRACE(bad);
    EXPECT_LT(BearingMarkersFrequencyRead(&record, bad), 1);
    EXPECT_EQ(record.frequency, 12.5);
  }
  CStr cell;
  EXPECT_STREQ(BearingMarkersCellText(record, 1, 2, cell), "12.50");
  EXPECT_STREQ(BearingMarkersCellText(record, 2, 2, cell), "1");
  EXPECT_STREQ(BearingMarkersCellText(record, 7, 2, cell), "");
}

}  // namespace
