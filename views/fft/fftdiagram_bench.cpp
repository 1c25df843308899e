// Redraw benchmark of the spectrum diagram under the platform's drawing (run under Wine): a spectrum of
// 6400 lines (a model 724 record) with its harmonic and bearing markers, alarm/warning marks and mask
// bars, redrawn whole on a memory bitmap, against the plain 6400-point diagram of the chart benchmark
// (points reduced per pixel column) measured in the same run; and the multiple selection of 20 such
// spectra (staggered in 3-D) against one; besides, the spectrum's redraw after a mask line changed, which
// reads its lines again. Prints milliseconds per redraw (medians, the two sides interleaved) and the
// ratios, the spectrum's against its goal of 1.5 and the plain figure against its goal of 16 ms; a timing
// tool, not a test.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "domain/dataroot/dataroot.h"
#include "domain/kinds/kinds724.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "screens/base/meaview.h"
#include "tests/gui/benchtime_win.h"
#include "tests/gui/harness_win.h"
#include "toolkit/charts/diagram_testutil.h"
#include "views/fft/fftdiagram.h"
#include "views/fft/fftview.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr int kLines = 6400;
constexpr int kRounds = 31;

double Amplitude(int i) {
  const double x = 100.0 * i / (kLines - 1);
  return 0.5 + 0.2 * std::fabs(std::sin(i * 1.3)) + 8 * std::exp(-std::pow(std::fmod(x, 12.5) - 6, 2));
}

// A model 724 spectrum of 6400 lines of 0.5 Hz.
void SpectrumEncode(CRVXDbMea::MeasurementStruct& m, int day) {
  m.Clear();
  m.deviceType = eDeviceKind724V41;
  m.deviceKind = kKind724Spectrum;
  CMeaRecord record;
  meatest::RecordInit(record, 0, kKind724Spectrum, 52 + 3 * kLines);
  uint8_t* b = record.raw.data;
  meatest::U16BEPut(b + 15, 4);
  meatest::DeviceFloatPut(b + 17, 3200.0);
  meatest::DeviceFloatPut(b + 21, 0.5);
  b[25] = 1;
  b[26] = 20;
  b[27] = 2;
  meatest::U16BEPut(b + 28, kLines);
  b[38] = 10;  // no zoom
  for (int i = 0; i < kLines; ++i) meatest::DeviceFloatShortPut(b + 52 + 3 * i, Amplitude(i));
  m.raw.BufferReset(record.raw.used, record.raw.used);
  std::memcpy(m.raw.data, record.raw.data, static_cast<size_t>(record.raw.used));
  m.date.year = 2024;
  m.date.month = 1;
  m.date.day = static_cast<uint8_t>(day);
}

// Works in a fresh folder under the temporary folder.
bool FolderEnter() {
  char base[MAX_PATH];
  if (GetTempPathA(MAX_PATH, base) == 0) return false;
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%skd_fftbench_%lu", base, GetCurrentProcessId());
  CreateDirectoryA(folder, nullptr);
  return SetCurrentDirectoryA(folder) != 0;
}

struct structBench {
  CRVXComm root;
  CMeasurements series{&root};
  CFftViewLines lines;
  uint16_t index = 0;

  // A point with a mask line every 100 Hz, a type with an alarm line every 100 Hz, markers of a 50 Hz
  // base and count spectra.
  bool Store(int count) {
    if (root.DatabaseAdd("bench.db", -1, &index) != eDatabaseAdded) return false;
    CRVXDbMea* db = root.DatabaseGet(index);
    if (!db || db->DatabaseOpenCheck() < 1) return false;
    CRVXDbMea::LocationStruct point;
    point.name.TextSet("P");
    point.level = eLevelPoint;
    CFFTMask mask;
    CFFTAlarmWarning alarm;
    for (int f = 100; f < 3200; f += 100) {
      FftMaskLineToggle(&mask, f + 25.0);
      FftAlarmLineToggle(&alarm, f, 6.0, 4.0);
    }
    if (mask.LinesWrite(&point.maskLines) < 0) return false;
    structMaskSettings settings;
    settings.width = 10.0;
    settings.flags = kMaskShown;
    point.maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
    MaskSettingsWrite(settings, point.maskSettings.data);
    db->location.Clear();
    if (db->LocationWrite(point) < 1 || db->LocationAppend(1) < 1) return false;
    const int32_t pointChain = db->location.ownChainId;
    CRVXDbMea::PointStruct type;
    type.typeCode = kMeaTypeFFT;
    type.name.TextSet("FFT");
    if (alarm.LinesWrite(&type.alertLimits) < 0) return false;
    structFftSettings s;
    s.harmonicBase = 50.0;
    s.flags = kFftFlagsInitial | kFftShowBase;
    s.harmonicCount = 20;
    s.subharmonicCount = 3;
    s.bandWidth = 20.0;
    s.alarmFactor = 1.2;
    s.warningFactor = 1.1;
    FftSettingsWrite(s, type.FFTBlockGet());
    db->location.Clear();
    if (db->PointWrite(type) < 1 || db->PointAppend(pointChain) < 1) return false;
    const int32_t typeId = db->location.recordId;
    const int32_t typeChain = db->location.ownChainId;
    for (int k = 0; k < count; ++k) {
      CRVXDbMea::MeasurementStruct m;
      SpectrumEncode(m, 1 + k);
      db->location.Clear();
      if (db->MeasurementWrite(m) < 1 || db->MeasurementAppend(typeChain) < 1) return false;
    }
    structRecordKey key;
    key.database = index;
    key.recordId = typeId;
    if (series.Load(&key) != count) return false;
    series.currentIndex = count - 1;
    series.flags |= kSeriesCursorShown;
    return lines.FromSeries(&series) == 1;
  }
};

}  // namespace

int main() {
  if (!kdgui::HarnessStart()) {
    std::printf("the test application could not start\n");
    return 1;
  }
  if (!FolderEnter()) {
    std::printf("no working folder\n");
    return 1;
  }
  structBench bench;
  if (!bench.Store(20)) {
    std::printf("the spectra could not be stored\n");
    return 1;
  }
  CUIPicture picture;
  CColor white = {255, 255, 255};
  (void)picture.PictureCreate(kWidth, kHeight, &white);
  CCanvas* canvas = nullptr;
  (void)picture.CanvasGet(&canvas);
  // The drawing takes the read-out strip off the rectangle it is given: every drawing gets its own.
  const CIntRect whole(0, 0, kWidth - 1, kHeight - 1);
  CIntRect area = whole;
  auto draw = [&](CUIDiagram& d) {
    area = whole;
    d.DiagramDraw(canvas, &area);
  };

  // The plain diagram of the chart benchmark: 6400 points, reduced per pixel column.
  CValuesDiagram plain;
  plain.series.assign(1, {});
  for (int i = 0; i < kLines; ++i) plain.series[0].push_back({100.0 * i / (kLines - 1), Amplitude(i)});
  plain.RangesSet(0, 100, 0, 10);
  plain.Chart().pointReduce = 1;

  CUIDiagramFourierTransform spectrum(&bench.root, &bench.series, nullptr, 0, &bench.lines);
  draw(plain);
  draw(spectrum);
  spectrum.CursorSet(canvas, kLines / 2);
  kdgui::structBenchTimes plainTimes, spectrumTimes;
  for (int r = 0; r < kRounds; ++r) {
    plainTimes.Time([&] { draw(plain); });
    spectrumTimes.Time([&] { draw(spectrum); });
  }
  const int markers = spectrum.markersDrawn, marks = spectrum.marksDrawn, masks = spectrum.masksDrawn;

  // The redraw after a mask line was added or removed: the diagram reads and masks its lines again.
  kdgui::structBenchTimes changedTimes;
  for (int r = 0; r < kRounds; ++r) {
    FftMaskLineToggle(bench.lines.mask.get(), 3150.0);
    changedTimes.Time([&] { draw(spectrum); });
  }
  if (kRounds % 2) FftMaskLineToggle(bench.lines.mask.get(), 3150.0);

  // Multiple selection: the 20 checked spectra staggered, against one.
  bench.series.flags |= kViewMultiple;
  spectrum.Chart().StyleSet(eChart3D | eChartOffsetFit);
  spectrum.scaleReset = 1;
  draw(spectrum);
  const int shown = spectrum.shownCount;
  kdgui::structBenchTimes multipleTimes, singleTimes;
  for (int r = 0; r < kRounds / 2; ++r) {
    bench.series.flags |= kViewMultiple;
    multipleTimes.Time([&] { draw(spectrum); });
    bench.series.flags &= ~kViewMultiple;
    singleTimes.Time([&] { draw(spectrum); });
  }
  picture.CanvasClose();

  const double p = plainTimes.Median(), s = spectrumTimes.Median();
  const double m = multipleTimes.Median(), o = singleTimes.Median();
  std::printf("Spectrum redraw, %d x %d pixels, %d lines, median milliseconds per redraw (%d rounds)\n",
              kWidth, kHeight, kLines, kRounds);
  std::printf("  plain 6400-point diagram (points reduced):   %8.2f  (smallest %.2f)\n", p,
              plainTimes.Smallest());
  std::printf("  spectrum with %d markers, %d marks, %d mask bars: %8.2f  (smallest %.2f)\n", markers, marks,
              masks, s, spectrumTimes.Smallest());
  const double ratio = p > 0 ? s / p : 0.0;
  std::printf("  ratio spectrum / plain: %.2f, goal at most 1.5%s\n", ratio, ratio <= 1.5 ? "" : ": not met");
  std::printf("  plain diagram %.2f ms, goal at most 16 ms%s\n", p, p <= 16.0 ? "" : ": not met");
  std::printf("  spectrum after a mask line changed (its lines read again): %8.2f\n", changedTimes.Median());
  std::printf("  multiple selection of %d spectra, staggered: %8.2f; one spectrum: %8.2f; ratio %.2f\n",
              shown, m, o, o > 0 ? m / o : 0.0);
  return 0;
}
