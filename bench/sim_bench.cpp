// Speed of the simulation: the executive driven with a synthetic clock at
// 0.03 s per pass through INITIALIZE (trimmed airborne start) and 300 s of
// level flight of the F-16 sample (text data folder, aerodynamic set 1 and
// the compact matrices of set 2) and of the light sample; one airborne trim;
// one ground start; one right-hand-side evaluation (at one state, and at two
// states in turn); one CSV row. Reported
// counters: sim_s_per_s (simulated seconds per CPU second of the flights),
// evals_per_s and ns_per_eval (derivative evaluations, over the thread's CPU
// time) and, where the kernel offers the hardware instruction counter
// (perf_event_open), instr_per_eval: user-space instructions retired per
// derivative evaluation (a flight's count includes the rest of its passes).
// Without the counter the label says "time only". The standard error stream
// (the model's traces) goes to /dev/null.
#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"
#include "simulation/state.h"
#include "simulation/symul.h"

namespace {

const bool kQuiet = [] { return std::freopen("/dev/null", "w", stderr) != nullptr; }();

enum { F16_SET1 = 0, F16_SET2 = 1, LIGHT = 2 };

TARN_DATA& Sample(int which) {
  static TARN_DATA* data[2] = {nullptr, nullptr};
  const int k = which == LIGHT ? 1 : 0;
  if (!data[k]) {
    data[k] = new TARN_DATA;
    const std::string folder = std::string(TARN_SOURCE_DIR) + (k == 0 ? "/data/f16/" : "/data/light/");
    data[k]->ReadTxt(folder.c_str());
  }
  return *data[k];
}

ACF_RUN_OPTIONS Level(int which) {
  ACF_RUN_OPTIONS o;
  // The F-16 sample has an unstable pitch mode: at 5000 m and 150 m/s it
  // departs slowly enough to fly the 300 s without a controller.
  o.dAltitude = which == LIGHT ? 1000.0 : 5000.0;
  o.dAirspeed = which == LIGHT ? 55.0 : 150.0;
  o.dGear = which == LIGHT ? 1.0 : 0.0;
  o.dStep = 0.03;
  o.iTrimOnInit = 1;
  return o;
}

// CPU time of this thread [s]: other programs on the machine do not count.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// User-space instructions of this thread from the hardware counter, when
// the kernel offers one (often not in virtual machines or containers).
class INSTRUCTION_COUNTER {
 public:
  INSTRUCTION_COUNTER() {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~INSTRUCTION_COUNTER() {
    if (fd_ >= 0) close(fd_);
  }
  bool Available() const { return fd_ >= 0; }
  void Start() {
    if (fd_ < 0) return;
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  // Instructions since Start (0 without the counter).
  int64_t Stop() {
    if (fd_ < 0) return 0;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
    return count;
  }

 private:
  int fd_ = -1;
};

void ReportInstructions(benchmark::State& bench, const INSTRUCTION_COUNTER& counter,
                        int64_t instructions, int64_t evaluations) {
  if (counter.Available() && evaluations > 0) {
    bench.counters["instr_per_eval"] =
        static_cast<double>(instructions) / static_cast<double>(evaluations);
  } else {
    bench.SetLabel("no instruction counter: time only");
  }
}

int64_t Evaluations(ACF& acf) {
  SYMUL* model = dynamic_cast<SYMUL*>(acf.Model());
  return model ? model->nDerivatives : 0;
}

// INITIALIZE and 300 s of level flight per iteration.
void BM_LevelFlight300s(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  const int passes = static_cast<int>(300.0 / 0.03 + 0.5);
  int64_t evaluations = 0;
  int64_t instructions = 0;
  double simulated = 0.0;
  double flight_seconds = 0.0;
  INSTRUCTION_COUNTER counter;
  for (auto _ : bench) {
    ACF_DRIVER driver(&Sample(which).Airplane, Level(which));
    driver.in.iAeroSet = which == F16_SET2 ? 1 : 0;
    if (driver.Initialize() != 0) {
      bench.SkipWithError("model not built");
      return;
    }
    const int64_t before = Evaluations(driver.acf);
    const double start = thread_seconds();
    counter.Start();
    const int flown = driver.Fly(passes);
    instructions += counter.Stop();
    const double end = thread_seconds();
    evaluations += Evaluations(driver.acf) - before;
    simulated += flown * 0.03;
    flight_seconds += end - start;
    if (driver.out.iStatus < 0) {
      bench.SkipWithError("the flight ended in a crash");
      return;
    }
  }
  bench.counters["sim_s_per_s"] = simulated / flight_seconds;
  bench.counters["evals_per_s"] = evaluations / flight_seconds;
  bench.counters["ns_per_eval"] = evaluations > 0 ? 1e9 * flight_seconds / evaluations : 0.0;
  ReportInstructions(bench, counter, instructions, evaluations);
}
BENCHMARK(BM_LevelFlight300s)
    ->Arg(F16_SET1)->Arg(F16_SET2)->Arg(LIGHT)
    ->ArgName("aircraft")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The driver's model trimmed for level flight, or null with the bench
// skipped when it cannot be built.
SYMUL* TrimmedModel(benchmark::State& bench, ACF_DRIVER& driver, int which) {
  driver.in.iAeroSet = which == F16_SET2 ? 1 : 0;
  if (driver.Initialize() != 0) {
    bench.SkipWithError("model not built");
    return nullptr;
  }
  return dynamic_cast<SYMUL*>(driver.acf.Model());
}

// One right-hand-side evaluation at the trimmed state. Evaluated again and
// again at the same state, it takes the frames of its position and attitude
// from the previous evaluation (as the trim's evaluations do);
// BM_DerivativesMoving below alternates two states, as the integration's
// stages do, and forms them every time.
void BM_Derivatives(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  ACF_DRIVER driver(&Sample(which).Airplane, Level(which));
  SYMUL* model = TrimmedModel(bench, driver, which);
  if (model == nullptr) return;
  const int n = model->State->NStates;
  std::vector<double> s(model->State->state, model->State->state + n);
  std::vector<double> d(static_cast<size_t>(n));
  INSTRUCTION_COUNTER counter;
  int64_t evaluations = 0;
  counter.Start();
  for (auto _ : bench) {
    model->Derivatives(d.data(), s.data(), n, 0.0);
    benchmark::DoNotOptimize(d.data());
    ++evaluations;
  }
  ReportInstructions(bench, counter, counter.Stop(), evaluations);
}
BENCHMARK(BM_Derivatives)->Arg(F16_SET1)->Arg(F16_SET2)->Arg(LIGHT)->ArgName("aircraft");

// One evaluation at two states in turn, as the integration's stages see
// them: the trimmed one and an Euler step of 0.01 s from it (every state
// moved by its derivative) with the attitude turned by 1e-4 rad about each
// angle and w changed by 0.01 m/s (the trimmed rates and accelerations are
// 0).
void BM_DerivativesMoving(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  ACF_DRIVER driver(&Sample(which).Airplane, Level(which));
  SYMUL* model = TrimmedModel(bench, driver, which);
  if (model == nullptr) return;
  const int n = model->State->NStates;
  std::vector<double> s0(model->State->state, model->State->state + n), s1 = s0;
  std::vector<double> d(static_cast<size_t>(n));
  model->Derivatives(d.data(), s0.data(), n, 0.0);
  const double dt = 0.01;
  for (size_t i = 0; i < s1.size(); ++i) s1[i] += dt * d[i];
  for (int i = STATE::PHI; i <= STATE::PSI; ++i) s1[static_cast<size_t>(i)] += 1e-4;
  s1[STATE::W] += 0.01;
  const double* states[2] = {s0.data(), s1.data()};
  INSTRUCTION_COUNTER counter;
  int64_t evaluations = 0;
  counter.Start();
  for (auto _ : bench) {
    model->Derivatives(d.data(), states[evaluations & 1], n, 0.0);
    benchmark::DoNotOptimize(d.data());
    ++evaluations;
  }
  ReportInstructions(bench, counter, counter.Stop(), evaluations);
}
BENCHMARK(BM_DerivativesMoving)->Arg(F16_SET1)->Arg(LIGHT)->ArgName("aircraft");

// One airborne trim of the F-16 (set 1) at 5000 m and 150 m/s.
void BM_AirborneTrim(benchmark::State& bench) {
  ACF_DRIVER driver(&Sample(F16_SET1).Airplane, Level(F16_SET1));
  if (driver.Initialize() != 0) {
    bench.SkipWithError("model not built");
    return;
  }
  SYMUL* model = dynamic_cast<SYMUL*>(driver.acf.Model());
  const int n = model->State->NStates;
  std::vector<double> s(static_cast<size_t>(n)), d(static_cast<size_t>(n));
  for (auto _ : bench) {
    model->Equilibrium(s.data(), d.data());
    benchmark::DoNotOptimize(s.data());
  }
  if (driver.acf.Buffer().iTrimFail) bench.SkipWithError("the trim failed");
}
BENCHMARK(BM_AirborneTrim)->Unit(benchmark::kMicrosecond);

// One ground start of the light sample: INITIALIZE with 1000 settling steps.
void BM_GroundStart(benchmark::State& bench) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.0;
  o.dAirspeed = 0.0;
  o.dGear = 1.0;
  o.dStep = 0.03;
  for (auto _ : bench) {
    ACF_DRIVER driver(&Sample(LIGHT).Airplane, o);
    if (driver.Initialize() != 0) {
      bench.SkipWithError("model not built");
      return;
    }
  }
}
BENCHMARK(BM_GroundStart)->Unit(benchmark::kMillisecond);

// One CSV row of the output record after a short F-16 flight, written to
// /dev/null through a buffered stream.
void BM_CsvRow(benchmark::State& bench) {
  ACF_DRIVER driver(&Sample(F16_SET1).Airplane, Level(F16_SET1));
  if (driver.Initialize() != 0) {
    bench.SkipWithError("model not built");
    return;
  }
  driver.Fly(10);
  FILE* sink = std::fopen("/dev/null", "w");
  if (!sink) {
    bench.SkipWithError("no /dev/null");
    return;
  }
  for (auto _ : bench) acf_csv_row(sink, driver.out);
  std::fclose(sink);
}
BENCHMARK(BM_CsvRow);

}  // namespace
