#pragma once
// The one-pass smoke run of the benchmarks (KORIMO_BENCH_SMOKE=1, as the bench_smoke test runs
// them): every benchmark once, on small data, so that a benchmark that no longer runs to its end
// is found at once. Sizes, iteration counts and times are written through these.
#include <cstdlib>

namespace korimo::bench {

inline bool Smoke() {
  static const bool smoke = [] {
    const char* value = std::getenv("KORIMO_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && *value != '0';
  }();
  return smoke;
}

// A data size: `full` for a measurement, `small` in the smoke run.
inline int Sized(int full, int small) { return Smoke() ? small : full; }
// Iterations or repetitions: one in the smoke run.
inline int Runs(int full) { return Smoke() ? 1 : full; }
// A benchmark's least time in seconds: next to nothing (one iteration) in the smoke run.
inline double Seconds(double full) { return Smoke() ? 1e-9 : full; }

}  // namespace korimo::bench
