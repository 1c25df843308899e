// Redraw benchmark of the signal views under Wine: a long-time recording of 32 767 points on two inputs
// (the largest count its signed 16-bit count field holds) and a time signal of 4096 samples, appended to
// the sample measurement database and shown by their views as the client program shows them; each
// diagram redrawn whole on an 800 x 500 memory bitmap and in its window, beside a plain 6400-point
// diagram drawn the same way in the same run (the chart benchmark's reference). Prints milliseconds per
// redraw (median) and the ratio to the reference; a timing tool, not a test.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "domain/series/measseries.h"
#include "tests/gui/benchtime_win.h"
#include "toolkit/charts/diagram_testutil.h"
#include "views/signals/ltr.h"
#include "views/signals/timing.h"
#include "views/testutil/signalviews_testutil.h"
#include "views/testutil/viewrecords_testutil.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr int kRounds = 31;

// The median milliseconds of a draw with its drawing flushed.
template <typename TDraw>
double Median(TDraw draw) {
  return kdgui::BenchMedian(kRounds, [&] {
    draw();
    GdiFlush();
  });
}

// A diagram drawn whole on a memory bitmap of the benchmark's size.
template <class TDiagram>
double BitmapRedraw(TDiagram& diagram) {
  kdgui::structBenchBitmap bitmap(kWidth, kHeight);
  return Median([&] { diagram.DiagramDraw(bitmap.canvas, &bitmap.area); });
}

// The whole paint of a diagram's window, as the system asks for it.
double WindowRedraw(CUIWin* window) {
  HWND handle = WindowHandleGet(window);
  return Median([&] { RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); });
}

// Appends the record to the chain of the type the view shows (with a stamp after every sample's).
bool Append(CUIMea* view, viewtest::structRecord& r, CRVXDbMea* db) {
  CMeasurements* s = view ? view->SeriesGet() : nullptr;
  if (!s || !db) return false;
  meatest::Stamp613Put(r.record.raw.data, 2030, 6, 1, 12, 0, 0);
  r.record.date.year = 2030;
  r.record.date.month = 6;
  r.record.date.day = 1;
  db->location.Clear();
  return db->MeasurementWrite(r.record) > 0 && db->MeasurementAppend(s->typeLocation.ownChainId) > 0;
}

void Print(const char* what, double bitmap, double window, double reference) {
  std::printf("%-44s %10.2f %10.2f %10.2f\n", what, bitmap, window, reference > 0 ? bitmap / reference : 0.0);
}

}  // namespace

int main() {
  signaltest::CSampleClient client;
  if (!client.Start()) {
    std::printf("the sample client could not start\n");
    return 1;
  }
  CRVXDbMea* db = client.root->DatabaseGet(1);

  // The reference: 6400 points of a spectrum-like series, reduced per pixel column.
  CValuesDiagram plain;
  plain.series.assign(1, {});
  for (int i = 0; i < 6400; ++i) {
    const double x = 100.0 * i / 6399;
    plain.series[0].push_back(
        {x, 0.5 + 0.2 * std::fabs(std::sin(i * 1.3)) + 8 * std::exp(-std::pow(std::fmod(x, 12.5) - 6, 2))});
  }
  plain.RangesSet(0, 100, 0, 10);
  plain.Chart().pointReduce = 1;
  const double reference = BitmapRedraw(plain);

  // The recording: RMS, P-K and P-P of the velocity on inputs A and B every second.
  constexpr int32_t kPoints = 32767;
  std::vector<double> values(static_cast<size_t>(kPoints) * 6);
  for (int32_t k = 0; k < 6; ++k)
    for (int32_t i = 0; i < kPoints; ++i)
      values[static_cast<size_t>(k) * kPoints + i] =
          (1 + k % 3) * (2.0 + std::sin(i / 300.0) + 0.3 * std::sin(i * 0.7));
  viewtest::structRecord recording;
  viewtest::RecordingRecordBuild(recording, 10, kPoints, 'A', 1, 0x03, values);
  // The time signal: 4096 samples of one channel at 4096 Hz.
  std::vector<double> samples(4096);
  for (int32_t i = 0; i < 4096; ++i) samples[i] = 3.0 * std::sin(6.283185307179586 * 50.0 * i / 4096.0);
  viewtest::structRecord signal;
  viewtest::TimingRecordBuild(signal, 'I', 1, 4, 4, samples);

  if (!Append(client.TypeShow<CUIMeaLTR>("Housing", 2), recording, db) ||
      !Append(client.TypeShow<CUIMeaTiming>("Input shaft", 4), signal, db)) {
    std::printf("the records could not be appended\n");
    return 1;
  }
  std::printf("Signal views' redraw, %d x %d pixels, median milliseconds per redraw of %d\n", kWidth, kHeight,
              kRounds);
  std::printf("%-44s %10s %10s %10s\n", "diagram", "bitmap", "window", "/6400");
  Print("plain diagram of 6400 points (reference)", reference, 0.0, reference);
  CUIMeaLTR* ltr = client.TypeShow<CUIMeaLTR>("Housing", 2);
  if (!ltr || ltr->countInUse != 2 || ltr->diagrams[0]->pointCount != kPoints) {
    std::printf("the recording of %d points is not shown\n", kPoints);
    return 1;
  }
  for (int32_t i = 0; i < 2; ++i)
    Print(i == 0 ? "recording, 32767 points, input A" : "recording, 32767 points, input B",
          BitmapRedraw(*ltr->diagrams[i]), WindowRedraw(ltr->diagrams[i]), reference);
  CUIMeaTiming* timing = client.TypeShow<CUIMeaTiming>("Input shaft", 4);
  if (!timing || !timing->diagrams[0] || timing->diagrams[0]->sampleCount != 4096) {
    std::printf("the time signal of 4096 samples is not shown\n");
    return 1;
  }
  Print("time signal, 4096 samples", BitmapRedraw(*timing->diagrams[0]), WindowRedraw(timing->diagrams[0]),
        reference);
  return 0;
}
