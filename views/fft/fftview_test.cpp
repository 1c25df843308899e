#include "views/fft/fftview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "screens/base/meaview.h"
#include "tests/workdir.h"
#include "views/fft/fftmea.h"

#ifndef _WIN32
#include "toolkit/window/drawrecord.h"
#endif

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

// A spectrum whose lines and amplitudes are given.
class CSpectrumFake : public CRVXMeaFourierTransform {
 public:
  explicit CSpectrumFake(int32_t channels = 1) : CRVXMeaFourierTransform(nullptr, 0, nullptr) {
    channelCount = channels;
  }
  int32_t LineCountGet() override { return static_cast<int32_t>(amplitudes.size()); }
  double LineFrequencyGet(int32_t i) override { return first + step * i; }
  int32_t ZoomFactorGet() override { return 1; }
  double LineAmplitudeGet(int32_t i, int32_t channel) override {
    return amplitudes[static_cast<size_t>(i)] * (channel == 0 ? 1.0 : 10.0);
  }
  const char* AmplitudeNameGet() override { return "v"; }
  const char* AmplitudeUnitGet() override { return "mm/s"; }
  const char* FrequencyNameGet() override { return "Frequency"; }
  const char* FrequencyUnitGet() override { return "Hz"; }

  double first = 0.0;
  double step = 2.5;
  std::vector<double> amplitudes;
};

std::string Bytes(const CBuffer& b) {
  return b.used > 0 ? std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.used))
                    : std::string();
}

std::vector<double> Frequencies(CFFTAlarmWarning& list) {
  std::vector<double> f;
  for (int32_t k = 0; k < list.ItemCount(); ++k) f.push_back(list.LineGet(k)->frequency);
  return f;
}
std::vector<double> Frequencies(CFFTMask& list) {
  std::vector<double> f;
  for (int32_t k = 0; k < list.ItemCount(); ++k) f.push_back(list.LineGet(k)->frequency);
  return f;
}

TEST(FftLineToggle, AddsInFrequencyOrderAndRemovesTheSameFrequency) {
  CFFTAlarmWarning alarm;
  CFFTMask mask;
  struct Step {
    double f;
    int32_t result;
    std::vector<double> after;
  } steps[] = {
      {100.0, eFftLineAdded, {100.0}},
      {25.0, eFftLineAdded, {25.0, 100.0}},
      {50.0, eFftLineAdded, {25.0, 50.0, 100.0}},  // between 25 and 100
      {200.0, eFftLineAdded, {25.0, 50.0, 100.0, 200.0}},
      {50.0, eFftLineRemoved, {25.0, 100.0, 200.0}},  // a second toggle takes it away again
      {NAN, eFftLineNoFrequency, {25.0, 100.0, 200.0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.f);
    EXPECT_EQ(FftAlarmLineToggle(&alarm, s.f, 2.0 * s.f, s.f), s.result);
    EXPECT_EQ(Frequencies(alarm), s.after);
    EXPECT_EQ(FftMaskLineToggle(&mask, s.f), s.result);
    EXPECT_EQ(Frequencies(mask), s.after);
  }
  const CFFTAlarmWarning::CLine* line = alarm.LineGet(0);
  EXPECT_EQ(line->alarmLevel, 50.0);
  EXPECT_EQ(line->warningLevel, 25.0);
  EXPECT_EQ(line->flags, kFFTLineActive);
  EXPECT_EQ(mask.LineGet(2)->flags, kFFTLineActive);
  EXPECT_EQ(FftAlarmLineToggle(nullptr, 1.0, 1.0, 1.0), eFftLineNoList);
  EXPECT_EQ(FftMaskLineToggle(nullptr, 1.0), eFftLineNoList);
}

// A full list takes no further line (a stored list holds at most 3000), but still gives one back.
TEST(FftLineToggle, FullListAddsNothing) {
  CFFTMask mask;
  for (uint32_t k = 0; k < kFFTLinesMax; ++k) ASSERT_EQ(FftMaskLineToggle(&mask, 10.0 + k), eFftLineAdded);
  EXPECT_EQ(FftMaskLineToggle(&mask, 1.0), eFftLineListFull);
  EXPECT_EQ(mask.ItemCount(), static_cast<int32_t>(kFFTLinesMax));
  EXPECT_EQ(FftMaskLineToggle(&mask, 10.0), eFftLineRemoved);
  EXPECT_EQ(FftMaskLineToggle(&mask, 1.0), eFftLineAdded);
  EXPECT_EQ(mask.LineGet(0)->frequency, 1.0);
}

// Choosing the default takes the default and marks it; typing clears the mark; the previous value keeps
// the last value that was not the default; a text that is no number changes nothing (it is not 0).
TEST(FftEditors, HeaderRowCommits) {
  structFftSettingEdit e;
  e.value = 1.5;
  e.fallback = 1.09;
  struct Step {
    const char* text;
    bool chooseDefault;
    bool percent;
    int32_t result;
    double value, previous;
    bool isDefault;
  } steps[] = {
      {"", true, false, 1, 1.09, 1.5, true},        // the default item
      {"2 .5", false, false, -1, 1.09, 1.5, true},  // refused: nothing changes
      {"2.5", false, false, 1, 2.5, 1.5, false},    // the default was current: previous stays
      {"3", false, false, 1, 3.0, 2.5, false},
      {"", false, false, eNumberEmpty, 3.0, 2.5, false},
      {"5%", false, true, 1, -5.0, 3.0, false},  // a percentage is stored negated
      {"5%", false, false, -1, -5.0, 3.0, false},
      {"1e999", false, false, eNumberOutOfRange, -5.0, 3.0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(FftSettingEditCommit(&e, s.text, s.chooseDefault, s.percent), s.result);
    EXPECT_DOUBLE_EQ(e.value, s.value);
    EXPECT_DOUBLE_EQ(e.previous, s.previous);
    EXPECT_EQ(e.isDefault, s.isDefault);
  }
  // A typed level of 52 characters or more is refused, not stored as 0.
  CFFTAlarmWarning list;
  ASSERT_EQ(FftAlarmLineToggle(&list, 10.0, 4.0, 2.0), eFftLineAdded);
  CFFTAlarmWarning::CLine* line = list.LineGet(0);
  const std::string longText(52, '1');
  EXPECT_EQ(FftAlarmLineCommit(line, longText.c_str(), " 1 500.25", "bearing"), -kFftLevelAlarmRefused);
  EXPECT_EQ(line->alarmLevel, 4.0);
  EXPECT_EQ(line->warningLevel, 1500.25);
  EXPECT_STREQ(line->NameGet()->text, "bearing");
  EXPECT_EQ(FftAlarmLineCommit(line, "x", "", ""), -(kFftLevelAlarmRefused | kFftLevelWarningRefused));
  EXPECT_EQ(FftAlarmLineCommit(line, "7", "3", "n"), 1);
  EXPECT_EQ(line->alarmLevel, 7.0);
  EXPECT_EQ(line->warningLevel, 3.0);
}

// The panes' rows: the factors and widths with the default mark, then one row per line.
TEST(FftPanes, RowTexts) {
  CFftViewLines lines;
  ASSERT_EQ(FftAlarmLineToggle(lines.alarm.get(), 200.0, 6.5, 3.25), eFftLineAdded);
  ASSERT_EQ(FftMaskLineToggle(lines.mask.get(), 50.0), eFftLineAdded);
  lines.mask->LineGet(0)->NameGet()->TextSet("gear");
  structFftPaneValues v;
  v.alarmFactor = 1.09;
  v.alarmDefault = true;
  v.warningFactor = 1.5;
  v.bandWidth = -5.0;
  v.maskWidth = 0.0;
  v.cursorFrequency = 200.0;
  struct Case {
    bool mask;
    int32_t row;
    const char* text;
  } cases[] = {
      {false, 0, "1.09 - Default value"},        {false, 1, "1.50"}, {false, 2, "5.00 % / 10.00"},
      {false, 3, "200.00[Hz] 6.500 3.250 \"\""}, {false, 4, ""},     {true, 0, "0.00 / 0.00 %"},
      {true, 1, "50.00[Hz] \"gear\""},           {true, 2, ""},
  };
  CStr out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_STREQ(FftPaneRowText(lines, v, c.mask, c.row, out), c.text);
  }
  EXPECT_EQ(FftPaneRowCount(lines, false), 4);
  EXPECT_EQ(FftPaneRowCount(lines, true), 2);
}

// The export reads back as a table: the header names the channels only with two of them.
TEST(FftDataExport, HeaderAndOneLinePerSpectrumLine) {
  struct Case {
    int32_t channels;
    int32_t typeCode;
    const char* header;
  } cases[] = {
      {1, kMeaTypeFFT, "FFT\n#\tFrequency[Hz]\t v[mm/s]\n"},
      {2, kMeaTypeFreeVibration, "Free vibration\n#\tFrequency[Hz]\tChannel A v[mm/s]\tChannel B v[mm/s]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    CSpectrumFake s(c.channels);
    s.amplitudes = {0.5, 1.25, 3.0, 0.0};
    CStr out;
    ASSERT_EQ(FftDataExportText(&s, c.typeCode, out), 4);
    const std::string text = out.text;
    ASSERT_EQ(text.compare(0, std::strlen(c.header), c.header), 0) << text;
    std::istringstream rows(text.substr(std::strlen(c.header)));
    std::string row;
    int32_t i = 0;
    while (std::getline(rows, row)) {
      int32_t index = -1;
      double f = -1.0, a = -1.0, b = -1.0;
      const int n = std::sscanf(row.c_str(), "%d\t%lf\t%lf\t%lf", &index, &f, &a, &b);
      ASSERT_EQ(n, 2 + c.channels) << row;
      EXPECT_EQ(index, i);
      EXPECT_DOUBLE_EQ(f, 2.5 * i);
      EXPECT_DOUBLE_EQ(a, s.amplitudes[static_cast<size_t>(i)]);
      if (c.channels == 2) {
        EXPECT_DOUBLE_EQ(b, 10.0 * s.amplitudes[static_cast<size_t>(i)]);
      }
      ++i;
    }
    EXPECT_EQ(i, 4);
    EXPECT_EQ(text.back(), '\n');
  }
  CStr out;
  out.TextSet("kept");
  EXPECT_EQ(FftDataExportText(nullptr, kMeaTypeFFT, out), 0);
  EXPECT_STREQ(out.text, "");
}

// The kinds answer the amplitude's name and unit from one text buffer, as this fake does: the texts
// built from both must hold each.
class CSharedTextSpectrum : public CSpectrumFake {
 public:
  const char* AmplitudeNameGet() override { return std::strcpy(buffer, "v"); }
  const char* AmplitudeUnitGet() override { return std::strcpy(buffer, "mm/s"); }
  char buffer[16] = {};
};

TEST(FftTexts, AmplitudeNameAndUnitBothShown) {
  CSharedTextSpectrum s;
  s.amplitudes = {1.0, 2.0, 1.0};
  s.LocalMaximaFind();
  CStr out;
  ASSERT_EQ(FftDataExportText(&s, kMeaTypeFFT, out), 3);
  EXPECT_NE(std::string(out.text).find("\t v[mm/s]\n"), std::string::npos) << out.text;
  ASSERT_EQ(LocalMaximaCellText(&s, 0, 1, out), 1);
  EXPECT_STREQ(out.text, "\nv\n[mm/s]");
}

TEST(FftTrend, PointValueAtTheFrequencyOrTheBandSum) {
  CSpectrumFake s;
  s.amplitudes = {1.0, 2.0, 3.0, 4.0, 5.0};  // 0, 2.5, 5, 7.5, 10 Hz
  double v = -1.0;
  EXPECT_EQ(FftTrendValueGet(&s, 0, -1.0, 0.0, 0.0, 0.0, &v), 0);  // not yet set by the spectrum
  EXPECT_EQ(FftTrendValueGet(&s, 0, 3.0, 0.0, 0.0, 0.0, &v), 0);   // on no line
  EXPECT_EQ(FftTrendValueGet(&s, 0, NAN, 0.0, 0.0, 0.0, &v), 0);
  EXPECT_EQ(v, -1.0);
  EXPECT_EQ(FftTrendValueGet(&s, 0, 7.5, 0.0, 0.0, 0.0, &v), 1);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(FftTrendValueGet(&s, 1, 7.5, 0.0, 0.0, 0.0, &v), 1);
  EXPECT_EQ(v, 40.0);
  // With a delta reference: lines 1 and 2 from 2.5 Hz up to but without 7.5 Hz.
  EXPECT_EQ(FftTrendValueGet(&s, 0, 7.5, 2.5, 7.5, 2.5, &v), 1);
  EXPECT_DOUBLE_EQ(v, std::sqrt(4.0 + 9.0));
  EXPECT_EQ(FftTrendValueGet(nullptr, 0, 7.5, 0.0, 0.0, 0.0, &v), 0);
}

struct structReferenceBearing {
  const char* manufacturer;
  const char* type;
  double factors[4];
};

#include "views/fft/bearingmarkers_reference.inc"

// The fault markers of bearings whose factors come from their geometry stand at k x factor x shaft
// frequency for k = 1..harmonics.
TEST(FftBearingMarkers, MarkersAtTheHarmonicsOfTheGeometricFaultFrequencies) {
  for (const structReferenceBearing& b : g_ReferenceBearings) {
    SCOPED_TRACE(b.type);
    structBearingMarker m[32];
    const int32_t n = BearingMarkersInRange(b.factors, 0xF, 4, 24.5, 0.0, 1e6, m, 32);
    ASSERT_EQ(n, 16);
    for (int32_t k = 0; k < n; ++k) {
      EXPECT_EQ(m[k].fault, k / 4);
      EXPECT_EQ(m[k].harmonic, k % 4 + 1);
      EXPECT_NEAR(m[k].frequency, (k % 4 + 1) * b.factors[k / 4] * 24.5, 1e-9);
    }
  }
}

// --- The view's lists across the series' reloads ---

class CRootNoApp : public CRVXMain {
 public:
  CRVXAppInterface* AppGet() override { return nullptr; }
};

// A 100-line model 613 spectrum 'C' (line i at i + 1 Hz) by a device type, with one peak.
void SpectrumEncode(MeasurementStruct& m, uint16_t deviceType, int32_t day, int32_t peakLine, float peak) {
  const size_t size = 427;
  std::vector<uint8_t> raw(size, 0);
  CDate d;
  d.year = 2024;
  d.month = 1;
  d.day = static_cast<uint8_t>(day);
  raw[5] = meatest::Bcd(30);
  raw[6] = meatest::Bcd(8);
  raw[7] = meatest::Bcd(d.day - 1);
  raw[8] = meatest::Bcd(d.month - 1);
  raw[9] = meatest::Bcd(d.year - 2000);
  meatest::Float32Put(&raw[27 + 4 * static_cast<size_t>(peakLine)], peak);
  m.Clear();
  m.deviceType = deviceType;
  m.deviceKind = 'C';
  m.date = d;
  m.raw.BufferReset(static_cast<int32_t>(size), static_cast<int32_t>(size));
  std::memcpy(m.raw.data, raw.data(), size);
}

class FftViewLines_ : public ::testing::Test {
 protected:
  kdtest::CWorkDirTemp dir;
  std::unique_ptr<CRootNoApp> root{new CRootNoApp()};
  uint16_t index = 0;
  CRVXDbMea* db = nullptr;
  std::unique_ptr<CMeasurements> series;
  int32_t typeId = 0;
  int32_t pointId = 0;
  CFftViewLines view;

  // A point with a mask line at 20 Hz (masks shown, width 2 Hz) and an FFT type with an alarm line at
  // 30 Hz, with three spectra: device types 4, 6 and 4.
  void SetUp() override {
    ASSERT_EQ(root->DatabaseAdd("fftview.db", -1, &index), eDatabaseAdded);
    db = root->DatabaseGet(index);
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->DatabaseOpenCheck(), 0);
    LocationStruct point;
    point.name.TextSet("P");
    point.level = eLevelPoint;
    CFFTMask mask;
    ASSERT_EQ(FftMaskLineToggle(&mask, 20.0), eFftLineAdded);
    ASSERT_GT(mask.LinesWrite(&point.maskLines), 0);
    structMaskSettings settings;
    settings.width = 2.0;
    settings.fallback = 1.5;
    settings.flags = kMaskShown;
    point.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
    MaskSettingsWrite(settings, point.maskSettings.data);
    db->location.Clear();
    ASSERT_GT(db->LocationWrite(point), 0);
    ASSERT_GT(db->LocationAppend(1), 0);
    pointId = db->location.recordId;
    const int32_t pointChain = db->location.ownChainId;
    PointStruct type;
    type.typeCode = kMeaTypeFFT;
    CFFTAlarmWarning alarm;
    ASSERT_EQ(FftAlarmLineToggle(&alarm, 30.0, 6.0, 3.0), eFftLineAdded);
    ASSERT_GT(alarm.LinesWrite(&type.alertLimits), 0);
    std::memset(type.FFTBlockGet(), 0, kFFTBlockSize);
    db->location.Clear();
    ASSERT_GT(db->PointWrite(type), 0);
    ASSERT_GT(db->PointAppend(pointChain), 0);
    typeId = db->location.recordId;
    const int32_t typeChain = db->location.ownChainId;
    const uint16_t devices[] = {eDeviceKind613V50, eDeviceKindKR480, eDeviceKind613V50};
    for (int32_t k = 0; k < 3; ++k) {
      MeasurementStruct m;
      SpectrumEncode(m, devices[k], 10 + k, 19, 5.0f);
      db->location.Clear();
      ASSERT_GT(db->MeasurementWrite(m), 0);
      ASSERT_GT(db->MeasurementAppend(typeChain), 0);
    }
    series.reset(new CMeasurements(root.get()));
    ASSERT_EQ(Show(), 3);
    ASSERT_EQ(view.FromSeries(series.get()), 1);
  }
  void TearDown() override {
    series.reset();
    root.reset();
  }
  int32_t Show() {
    structRecordKey key;
    key.database = index;
    key.recordId = typeId;
    return series->Load(&key);
  }
  // The user's edits: an alarm line at 50 Hz and a mask line at 40 Hz on the lists the shown spectrum
  // has, and a mask width of 4 Hz.
  void Edit(CRVXMeaFourierTransform* shown) {
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(FftAlarmLineToggle(shown->alarmList.get(), 50.0, 8.0, 4.0), eFftLineAdded);
    ASSERT_EQ(FftMaskLineToggle(shown->maskList.get(), 40.0), eFftLineAdded);
    view.maskSettings.width = 4.0;
  }
  // The edits are on the object of entry i, and they reach the records when the view is left.
  void ExpectEdited(int32_t entry) {
    CRVXMeaFourierTransform* mea = FftViewMeaLoad(series.get(), entry, view);
    ASSERT_NE(mea, nullptr);
    EXPECT_EQ(mea->alarmList.get(), view.alarm.get());
    EXPECT_EQ(mea->maskList.get(), view.mask.get());
    EXPECT_EQ(Frequencies(*mea->alarmList), (std::vector<double>{30.0, 50.0}));
    EXPECT_EQ(Frequencies(*mea->maskList), (std::vector<double>{20.0, 40.0}));
    EXPECT_EQ(mea->maskTolerance, 4.0);
    // Line 39 (40 Hz) is masked with the view's settings.
    EXPECT_EQ(mea->LineAmplitudeGet(39, 0), 0.0);

    ASSERT_EQ(view.ToSeries(series.get()), 1);
    ASSERT_GT(series->SelectionSave(), 0);
    PointStruct type;
    ASSERT_GT(db->PointGet(typeId, type), 0);
    CFFTAlarmWarning alarm;
    ASSERT_GT(alarm.LinesRead(&type.alertLimits), kFFTLinesReadEmpty);
    EXPECT_EQ(Frequencies(alarm), (std::vector<double>{30.0, 50.0}));
    LocationStruct point;
    ASSERT_GT(db->LocationGet(pointId, point), 0);
    CFFTMask mask;
    ASSERT_GT(mask.LinesRead(&point.maskLines), kFFTLinesReadEmpty);
    EXPECT_EQ(Frequencies(mask), (std::vector<double>{20.0, 40.0}));
    structMaskSettings settings;
    ASSERT_EQ(
        MaskSettingsRead(point.maskSettings.data, static_cast<size_t>(point.maskSettings.used), &settings),
        1);
    EXPECT_EQ(settings.width, 4.0);
    EXPECT_EQ(settings.fallback, 1.5);
    EXPECT_EQ(settings.flags, kMaskShown);
  }
};

TEST_F(FftViewLines_, ReadOnceFromTheRecords) {
  EXPECT_EQ(Frequencies(*view.alarm), (std::vector<double>{30.0}));
  EXPECT_EQ(Frequencies(*view.mask), (std::vector<double>{20.0}));
  EXPECT_EQ(view.maskSettings.width, 2.0);
  CRVXMeaFourierTransform* mea = FftViewMeaLoad(series.get(), 0, view);
  ASSERT_NE(mea, nullptr);
  EXPECT_TRUE(mea->LinesLent());
  EXPECT_EQ(mea->LineAmplitudeGet(19, 0), 0.0);  // the peak at 20 Hz lies under the mask
  view.maskSettings.flags = 0;
  mea = FftViewMeaLoad(series.get(), 0, view);
  EXPECT_NEAR(mea->LineAmplitudeGet(19, 0), 5.0, 1e-6);
  EXPECT_EQ(FftViewMeaLoad(series.get(), 3, view), nullptr);
}

// The spectrum view loads the shown spectrum once per data load (the series counts the records read
// into its current measurement); the drawings of its diagram load none and leave the series' current
// record as it was. In multiple selection the drawing reads the shown spectra one after the other and
// ends on the current record. The drawings go to the native build's recording back end (the views'
// window test counts the loads under Windows).
#ifndef _WIN32
TEST_F(FftViewLines_, TheViewLoadsTheSpectrumOncePerDataLoadAndItsDrawingsNone) {
  structMeaViewContext context;
  context.series = series.get();
  context.root = root.get();
  CUIMeaFourierTransform spectrum(context, nullptr);
  ASSERT_EQ(spectrum.lines.FromSeries(series.get()), 1);
  CUIDiagramFourierTransform* d = spectrum.spectra[0];
  ASSERT_NE(d, nullptr);
  const auto currentRecord = [&] {
    const CBufferMeasurements::structEntry* entry = series->entries.EntryGet(series->CurrentIndexGet());
    return entry ? entry->recordId : -1;
  };
  CDrawRecorder recorder;
  CDrawRecorderUse use(&recorder);
  CCanvas canvas;
  ASSERT_EQ(canvas.ResourceOpen(), 1);
  const CIntRect area(0, 0, 639, 399);
  const uint32_t before = series->meaSelectCount;
  ASSERT_EQ(spectrum.DiagramsDataLoad(0), 1);
  EXPECT_EQ(series->meaSelectCount - before, 1u);
  ASSERT_NE(d->mea, nullptr);
  EXPECT_EQ(d->mea->alarmList.get(), spectrum.lines.alarm.get());
  for (int32_t k = 0; k < 3; ++k) d->DiagramDraw(&canvas, &area);
  EXPECT_GT(d->lineCount, 0);
  EXPECT_FALSE(recorder.CallsOf(eDrawLine).empty());
  EXPECT_EQ(series->meaSelectCount - before, 1u);
  EXPECT_EQ(series->meaLocation.recordId, currentRecord());

  series->flags |= kViewMultiple;
  ASSERT_GT(series->ShownCount(), 1);
  series->currentIndex = 1;
  ASSERT_EQ(spectrum.DiagramsDataLoad(1), 1);
  d->DiagramDraw(&canvas, &area);
  EXPECT_EQ(series->currentIndex, 1);
  EXPECT_EQ(series->meaLocation.recordId, currentRecord());
  EXPECT_EQ(d->loadedEntry, 1);
}
#endif

// A saved comment loads the series again: a new kind cache.
TEST_F(FftViewLines_, EditsSurviveTheReloadOfASavedComment) {
  Edit(FftViewMeaLoad(series.get(), 0, view));
  ASSERT_EQ(Show(), 3);
  ExpectEdited(0);
}

// Removing a measurement (and saving properties) reloads the series as well.
TEST_F(FftViewLines_, EditsSurviveTheRemovalOfAMeasurement) {
  Edit(FftViewMeaLoad(series.get(), 0, view));
  series->currentIndex = 2;
  ASSERT_EQ(series->MeaRemove(), 1);
  ASSERT_EQ(series->count, 2);
  ExpectEdited(0);
}

// The cache keeps one object per device type: moving from a 613 spectrum to a KR480 one gives another
// object, which must show the same lists.
TEST_F(FftViewLines_, EditsFollowTheCurrentResultAcrossDeviceTypes) {
  CRVXMeaFourierTransform* first = FftViewMeaLoad(series.get(), 0, view);
  Edit(first);
  CRVXMeaFourierTransform* other = FftViewMeaLoad(series.get(), 1, view);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  ExpectEdited(1);
}

// The recount of the shown type after a save uses the view's lists and leaves them whole.
TEST_F(FftViewLines_, RecountLeavesTheLentListsAsTheyAre) {
  Edit(FftViewMeaLoad(series.get(), 0, view));
  ASSERT_EQ(series->RelationsUpdate(-1, 1), 1);
  EXPECT_EQ(Frequencies(*view.alarm), (std::vector<double>{30.0, 50.0}));
  EXPECT_EQ(Frequencies(*view.mask), (std::vector<double>{20.0, 40.0}));
}

// A damaged stored list keeps the lines read before the damage; nothing readable gives an empty list.
// Left unchanged, neither is written back: the stored bytes stay as they are.
TEST_F(FftViewLines_, DamagedStoredListsKeepWhatReads) {
  CFFTAlarmWarning two;
  ASSERT_EQ(FftAlarmLineToggle(&two, 30.0, 6.0, 3.0), eFftLineAdded);
  ASSERT_EQ(FftAlarmLineToggle(&two, 60.0, 6.0, 3.0), eFftLineAdded);
  ASSERT_GT(two.LinesWrite(&series->type.alertLimits), 0);
  series->type.alertLimits.used -= 3;  // the second line's name is cut
  series->point.maskLines.used = 2;    // not even the count
  series->point.maskSettings.used = 10;
  const std::string alarmBytes = Bytes(series->type.alertLimits);
  const std::string maskBytes = Bytes(series->point.maskLines);
  const std::string settingBytes = Bytes(series->point.maskSettings);
  CFftViewLines lines;
  EXPECT_EQ(lines.ToSeries(series.get()), kFftLinesWriteNoSeries);  // nothing read yet
  ASSERT_EQ(lines.FromSeries(series.get()), 1);
  EXPECT_EQ(Frequencies(*lines.alarm), (std::vector<double>{30.0}));
  EXPECT_EQ(lines.mask->ItemCount(), 0);
  EXPECT_EQ(lines.maskSettings.width, 0.0);
  ASSERT_EQ(lines.ToSeries(series.get()), 1);
  EXPECT_EQ(Bytes(series->type.alertLimits), alarmBytes);
  EXPECT_EQ(Bytes(series->point.maskLines), maskBytes);
  EXPECT_EQ(Bytes(series->point.maskSettings), settingBytes);
  // A change writes that list (and settings) only.
  ASSERT_EQ(FftMaskLineToggle(lines.mask.get(), 40.0), eFftLineAdded);
  lines.maskSettings.flags = kMaskShown;
  ASSERT_EQ(lines.ToSeries(series.get()), 1);
  EXPECT_EQ(Bytes(series->type.alertLimits), alarmBytes);
  CFFTMask mask;
  ASSERT_GT(mask.LinesRead(&series->point.maskLines), kFFTLinesReadEmpty);
  EXPECT_EQ(Frequencies(mask), (std::vector<double>{40.0}));
  ASSERT_EQ(series->point.maskSettings.used, kMaskSettingsSize);
  EXPECT_EQ(series->point.maskSettings.data[24], kMaskShown);
}

// Looking at a type changes nothing: the view leaves the records byte for byte as they were.
TEST_F(FftViewLines_, BrowsingWritesNothing) {
  FftViewMeaLoad(series.get(), 0, view);
  FftViewMeaLoad(series.get(), 1, view);
  ASSERT_EQ(view.ToSeries(series.get()), 1);
  EXPECT_EQ(series->SelectionSave(), eSaveNothing);
}

}  // namespace
