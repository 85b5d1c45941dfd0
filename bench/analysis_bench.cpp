// Cost of the analysis engine on the F-16 sample: an open-loop grid of
// 20 altitudes (0..10000 m) x 20 airspeeds (120..300 m/s), each point
// trimmed, linearised, eigen-analysed and its modes recognised (no report,
// as grids write none); and one condition with its report "stab.out"
// rewritten. The model's traces go to /dev/null while the clock runs,
// through a fully buffered error stream as in the main program.
// Reported: time per grid and per point, points per second, and the
// standard error of the repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "foundation/memfun.h"

namespace {

// The main program buffers its error stream from its first line
// (buffer_error_stream in main), so a grid's thousands of trace lines go
// out in blocks; the benchmark does the same to measure what the program
// does.
[[maybe_unused]] const bool kBufferedErrors = [] {
  buffer_error_stream();
  return true;
}();

// Standard and diagnostic output to /dev/null while alive.
class SILENCE {
 public:
  SILENCE() {
    std::fflush(stdout);
    std::fflush(stderr);
    null_ = open("/dev/null", O_WRONLY);
    out_ = dup(1);
    err_ = dup(2);
    dup2(null_, 1);
    dup2(null_, 2);
  }
  ~SILENCE() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, 1);
    dup2(err_, 2);
    close(out_);
    close(err_);
    close(null_);
  }

 private:
  int null_ = -1, out_ = -1, err_ = -1;
};

TARN_DATA* f16() {
  static TARN_DATA* data = [] {
    SILENCE quiet;
    TARN_DATA* d = new TARN_DATA;
    const std::string path = std::string(TARN_SOURCE_DIR) + "/data/f16/";
    if (d->ReadTxt(path.c_str()) != 0) {
      delete d;
      d = nullptr;
    }
    return d;
  }();
  return data;
}

double standard_error(const std::vector<double>& v) {
  if (v.size() < 2) return 0.0;
  const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
  double s = 0.0;
  for (double x : v) s += (x - mean) * (x - mean);
  return std::sqrt(s / (v.size() - 1)) / std::sqrt(static_cast<double>(v.size()));
}

void BM_F16Grid20x20OpenLoop(benchmark::State& state) {
  TARN_DATA* data = f16();
  if (data == nullptr) {
    state.SkipWithError("cannot read the F-16 sample");
    return;
  }
  constexpr int kN = 20;
  std::unique_ptr<ANALYSIS_ENGINE> engine;
  {
    SILENCE quiet;
    engine.reset(new ANALYSIS_ENGINE());
  }
  engine->pAirplane = &data->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  engine->SetEnvelope("/dev/null/", 120.0, 300.0, 0.0, 10000.0, kN, kN, 0);
  int64_t failed = 0;
  for (auto _ : state) {
    SILENCE quiet;
    const int64_t before = engine->nFailed;
    engine->AnalyseEnvelope(nullptr);
    failed += engine->nFailed - before;
  }
  const double points = static_cast<double>(kN * kN);
  state.counters["points_per_s"] =
      benchmark::Counter(points * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["ms_per_point"] = benchmark::Counter(
      points * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["failed_points"] = static_cast<double>(failed) / state.iterations();
  state.counters["passes_per_point"] =
      static_cast<double>(engine->nPasses) / (points * state.iterations());
  {
    SILENCE quiet;
    engine.reset();
  }
}
BENCHMARK(BM_F16Grid20x20OpenLoop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("stderr", standard_error);

void BM_F16OnePointWithReport(benchmark::State& state) {
  TARN_DATA* data = f16();
  char folder[] = "/tmp/tarn_analysis_bench_XXXXXX";
  if (data == nullptr || mkdtemp(folder) == nullptr) {
    state.SkipWithError("cannot read the F-16 sample or make a folder");
    return;
  }
  const std::string dir = std::string(folder) + "/";
  std::unique_ptr<ANALYSIS_ENGINE> engine;
  {
    SILENCE quiet;
    engine.reset(new ANALYSIS_ENGINE());
  }
  engine->pAirplane = &data->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_OPEN_LOOP;
  for (auto _ : state) {
    SILENCE quiet;
    engine->AnalysePoint(dir.c_str(), 153.0, 0.0, 0, nullptr, ANALYSIS_ENGINE::REPORT_NEW);
  }
  {
    SILENCE quiet;
    engine.reset();
  }
  std::remove((dir + "stab.out").c_str());
  rmdir(folder);
}
BENCHMARK(BM_F16OnePointWithReport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("stderr", standard_error);

}  // namespace
