// The median time of a call of the redraw benchmarks under Wine over several rounds, on the harness's
// clock (the machine may be busy with other work, which a median
// passes over).
#pragma once

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/harness_win.h"
#include "toolkit/window/draw.h"

namespace kdgui {

// The milliseconds of single calls, one a round, for sides measured in turns: their median and their
// smallest (0 before the first).
struct structBenchTimes {
  std::vector<double> times;
  template <typename TDraw>
  void Time(TDraw draw) {
    const double start = MillisecondsNow();
    draw();
    times.push_back(MillisecondsNow() - start);
  }
  double Median() const {
    if (times.empty()) return 0.0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Smallest() const { return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end()); }
};

// The median milliseconds of one call of draw over rounds calls (at least 1), after one to warm up.
template <typename TDraw>
double BenchMedian(int rounds, TDraw draw) {
  draw();
  structBenchTimes t;
  for (int i = 0; i < (rounds > 0 ? rounds : 1); ++i) t.Time(draw);
  return t.Median();
}

// A fresh working folder under the system's temporary directory, named after the benchmark and the
// process, made the working directory; the one before is back and the folder removed when this goes.
class CBenchFolder {
 public:
  explicit CBenchFolder(const std::string& name) {
    std::error_code e;
    before = std::filesystem::current_path(e);
    folder = std::filesystem::temp_directory_path(e) / (name + "_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder, e);
    std::filesystem::current_path(folder, e);
  }
  ~CBenchFolder() {
    std::error_code e;
    std::filesystem::current_path(before, e);
    std::filesystem::remove_all(folder, e);
  }
  CBenchFolder(const CBenchFolder&) = delete;
  CBenchFolder& operator=(const CBenchFolder&) = delete;
  std::filesystem::path before, folder;
};

// A white memory bitmap with its canvas open, and its whole area.
struct structBenchBitmap {
  CUIPicture picture;
  CCanvas* canvas = nullptr;
  CIntRect area;
  structBenchBitmap(int width, int height) : area(0, 0, width - 1, height - 1) {
    CColor white = {255, 255, 255};
    (void)picture.PictureCreate(width, height, &white);
    (void)picture.CanvasGet(&canvas);
  }
  ~structBenchBitmap() { Close(); }
  void Close() {
    if (canvas) picture.CanvasClose();
    canvas = nullptr;
  }
};

}  // namespace kdgui
