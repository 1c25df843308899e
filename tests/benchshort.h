// The short mode of the benchmarks: with KD_BENCH_SHORT set (to anything but "" or "0"), a benchmark runs
// each of its measurements once at a small size, in a fraction of a second, so that a run shows that it
// still builds, runs and ends cleanly (the test runs of both builds run every benchmark so); its figures
// then mean nothing and no goal is judged.
#pragma once

#include <cstdlib>
#include <cstring>

// true in the short mode.
inline bool BenchShortIs() {
  const char* value = std::getenv("KD_BENCH_SHORT");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// true with KD_BENCH_FULL set (to anything but "" or "0"; scripts/bench full): the benchmarks that have a
// quicker default (fewer repetitions, shorter transfers, still every ratio shown) run at their full size.
inline bool BenchFullIs() {
  const char* value = std::getenv("KD_BENCH_FULL");
  return !BenchShortIs() && value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// full in a full run, small in the short mode.
template <typename T>
T BenchSize(T full, T small) {
  return BenchShortIs() ? small : full;
}

// full with KD_BENCH_FULL, quick in a default run, small in the short mode.
template <typename T>
T BenchSize(T full, T quick, T small) {
  return BenchShortIs() ? small : BenchFullIs() ? full : quick;
}
