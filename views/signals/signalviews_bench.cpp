// Redraw benchmark of the signal views under Wine: a long-time recording of 32 767 points on two inputs
// (the largest count its signed 16-bit count field holds) and a time signal of 4096 samples, appended to
// the sample measurement database and shown by their views as the client program shows them; each
// diagram redrawn whole on an 800 x 500 memory bitmap in turns with a plain 6400-point diagram (the chart
// benchmark's reference, points reduced per pixel column) on a bitmap of the same size, round after
// round, and in its window. Prints the smallest and median milliseconds per redraw, the ratio of the
// medians against its goal of 1.5 and the reference against its goal of 16 ms; a timing tool, not a
// test.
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

// A diagram and the reference each drawn whole on a memory bitmap of the benchmark's size, their drawing
// flushed, in turns for the rounds after one each to warm up.
template <class TDiagram>
void BitmapRedraws(TDiagram& diagram, CUIDiagram& reference, kdgui::structBenchTimes& times,
                   kdgui::structBenchTimes& referenceTimes) {
  kdgui::structBenchBitmap bitmap(kWidth, kHeight), other(kWidth, kHeight);
  auto draw = [&] {
    CIntRect r = bitmap.area;
    diagram.DiagramDraw(bitmap.canvas, &r);
    GdiFlush();
  };
  auto drawReference = [&] {
    CIntRect r = other.area;
    reference.DiagramDraw(other.canvas, &r);
    GdiFlush();
  };
  draw();
  drawReference();
  for (int i = 0; i < kRounds; ++i) {
    referenceTimes.Time(drawReference);
    times.Time(draw);
  }
}

// The median milliseconds of the whole paint of a diagram's window, as the system asks for it.
double WindowRedraw(CUIWin* window) {
  HWND handle = WindowHandleGet(window);
  return kdgui::BenchMedian(kRounds, [&] {
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    GdiFlush();
  });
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

constexpr double kRatioGoal = 1.5;
constexpr double kReferenceGoalMs = 16.0;

// The diagram's bitmap redraw against the reference's in the same rounds, and its window's redraw.
template <class TDiagram>
void Print(const char* what, TDiagram& diagram, CUIDiagram& reference, CUIWin* window) {
  kdgui::structBenchTimes times, referenceTimes;
  BitmapRedraws(diagram, reference, times, referenceTimes);
  const double ratio = referenceTimes.Median() > 0 ? times.Median() / referenceTimes.Median() : 0.0;
  std::printf("%-34s %8.2f %8.2f %8.2f %8.2f %8.2f %6.2f  goal at most %.1f%s\n", what, times.Smallest(),
              times.Median(), referenceTimes.Smallest(), referenceTimes.Median(), WindowRedraw(window), ratio,
              kRatioGoal, ratio <= kRatioGoal ? "" : ": not met");
  if (referenceTimes.Median() > kReferenceGoalMs)
    std::printf("%-34s the plain diagram's median %.2f ms, goal at most %.0f ms: not met\n", "",
                referenceTimes.Median(), kReferenceGoalMs);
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
  std::printf(
      "Signal views' redraw, %d x %d pixels, milliseconds per redraw, %d rounds in turns with a plain\n"
      "6400-point diagram (points reduced per pixel column) on a bitmap of the same size\n",
      kWidth, kHeight, kRounds);
  std::printf("%-34s %8s %8s %8s %8s %8s %6s\n", "diagram", "bitmap", "bitmap", "plain", "plain", "window",
              "ratio");
  std::printf("%-34s %8s %8s %8s %8s %8s %6s\n", "", "min", "median", "min", "median", "median", "median");
  CUIMeaLTR* ltr = client.TypeShow<CUIMeaLTR>("Housing", 2);
  if (!ltr || ltr->countInUse != 2 || ltr->diagrams[0]->pointCount != kPoints) {
    std::printf("the recording of %d points is not shown\n", kPoints);
    return 1;
  }
  for (int32_t i = 0; i < 2; ++i)
    Print(i == 0 ? "recording, 32767 points, input A" : "recording, 32767 points, input B", *ltr->diagrams[i],
          plain, ltr->diagrams[i]);
  CUIMeaTiming* timing = client.TypeShow<CUIMeaTiming>("Input shaft", 4);
  if (!timing || !timing->diagrams[0] || timing->diagrams[0]->sampleCount != 4096) {
    std::printf("the time signal of 4096 samples is not shown\n");
    return 1;
  }
  Print("time signal, 4096 samples", *timing->diagrams[0], plain, timing->diagrams[0]);
  return 0;
}
