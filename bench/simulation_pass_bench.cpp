// Speed of one executive pass with the aircraft model (three Runge-Kutta-Gill
// substeps, twelve right-hand-side evaluations) for the F-16 and light
// samples, and of one right-hand-side evaluation alone. The executive is
// driven with a synthetic clock; traces go to the error stream once at the
// start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"
#include "simulation/state.h"
#include "simulation/symul.h"

namespace {

TARN_DATA& Sample(int which) {
  static TARN_DATA* data[2] = {nullptr, nullptr};
  if (!data[which]) {
    data[which] = new TARN_DATA;
    const std::string folder =
        std::string(TARN_SOURCE_DIR) + (which == 0 ? "/data/f16/" : "/data/light/");
    data[which]->ReadTxt(folder.c_str());
  }
  return *data[which];
}

ACF_RUN_OPTIONS Options(int which) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = which == 0 ? 6000.0 : 1000.0;
  o.dAirspeed = which == 0 ? 200.0 : 55.0;
  o.dThrottle = 0.7;
  o.dGear = 1.0;
  return o;
}

void BM_ExecutivePass(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  ACF_DRIVER driver(&Sample(which).Airplane, Options(which));
  if (driver.Initialize() != 0) {
    bench.SkipWithError("model not built");
    return;
  }
  int passes = 0;
  for (auto _ : bench) {
    // A new start every 10 s of flight keeps the aircraft in the air.
    if (++passes == 500) {
      bench.PauseTiming();
      driver.Pass(PHASE_STOP);
      driver.Pass(PHASE_IDLE);
      driver.Initialize();
      passes = 0;
      bench.ResumeTiming();
    }
    benchmark::DoNotOptimize(driver.Pass(PHASE_FLY));
  }
}
BENCHMARK(BM_ExecutivePass)->Arg(0)->Arg(1)->ArgName("light");

void BM_Derivatives(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  ACF_DRIVER driver(&Sample(which).Airplane, Options(which));
  if (driver.Initialize() != 0) {
    bench.SkipWithError("model not built");
    return;
  }
  SYMUL* model = dynamic_cast<SYMUL*>(driver.acf.Model());
  const int n = model->State->NStates;
  std::vector<double> s(model->State->state, model->State->state + n);
  std::vector<double> d(static_cast<size_t>(n));
  for (auto _ : bench) {
    model->Derivatives(d.data(), s.data(), n, 0.0);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_Derivatives)->Arg(0)->Arg(1)->ArgName("light");

}  // namespace

