// The Performance program's computation: one whole run of the driver (climb,
// ceiling, envelope, time to climb, range and endurance, take-off and
// landing), which a data load performs inside one pass of the program's
// loop, for the two sample aircraft of data/perf/; and one climb point, the
// unit of the ceiling search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "performance/perf_data.h"
#include "performance/performance_calc.h"

namespace {

// The stages' progress lines go to the standard error stream; keep them off
// the benchmark's output.
void quiet() {
  static bool done = false;
  if (!done && std::freopen("/dev/null", "w", stderr)) done = true;
}

void load(PERF_DATA& data, const char* name) {
  quiet();
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/perf/" + name;
  if (data.Read(path.c_str()) != 0 || !data.iUsable) std::fprintf(stdout, "cannot load %s\n", path.c_str());
  data.dBypassRatio = 0;
}

void BM_ComputeAll(benchmark::State& state, const char* name) {
  PERF_DATA data;
  load(data, name);
  PERFORMANCE_CALC calc;
  calc.SetData(&data);
  for (auto _ : state) {
    calc.Compute();
    benchmark::DoNotOptimize(calc.resultsValid);
  }
  state.counters["altitudes"] = calc.nAltitudes;
  state.counters["lift_coefficients"] = calc.nCL;
}
BENCHMARK_CAPTURE(BM_ComputeAll, f16, "f16.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputeAll, light, "light.txt")->Unit(benchmark::kMillisecond);

void BM_ClimbPoint(benchmark::State& state) {
  PERF_DATA data;
  load(data, "f16.txt");
  PERFORMANCE_CALC calc;
  calc.SetData(&data);
  double V, w, gamma;
  for (auto _ : state) {
    calc.ClimbPoint(0.6, 5000, &V, &w, &gamma);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_ClimbPoint);

}  // namespace
