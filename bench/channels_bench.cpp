// Cost of the control channels: one right-hand-side evaluation of the F-16
// sample at its trimmed state with every channel switch off, and with the
// three augmentation channels and the three pilot models on (remnant noise
// included), and the control laws alone with every law on. The standard
// error stream (the model's traces) goes to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"
#include "simulation/state.h"
#include "simulation/symul.h"

namespace {

const bool kQuiet = [] { return std::freopen("/dev/null", "w", stderr) != nullptr; }();

TARN_DATA& F16() {
  static TARN_DATA* data = nullptr;
  if (!data) {
    data = new TARN_DATA;
    data->ReadTxt((std::string(TARN_SOURCE_DIR) + "/data/f16/").c_str());
    FCS_PARAMS& fcs = data->Airplane.FCS;
    fcs.SAS.K_q = fcs.SAS.K_p = fcs.SAS.K_r = 0.1;
    for (PILOT_MODEL_AXIS* a : {&fcs.Pilot.Pitch, &fcs.Pilot.Roll, &fcs.Pilot.Yaw}) {
      a->K_2 = 0.05;
      a->W = 0.2;
    }
  }
  return *data;
}

struct BUILT {
  ACF_DRIVER driver;
  SYMUL* model = nullptr;
  explicit BUILT(bool laws) : driver(&F16().Airplane, Options()) {
    if (laws)
      for (int s : {LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R, LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R})
        driver.in.iLoop[s] = 1;
    if (driver.Initialize() == 0) model = dynamic_cast<SYMUL*>(driver.acf.Model());
  }
  static ACF_RUN_OPTIONS Options() {
    ACF_RUN_OPTIONS o;
    o.dAltitude = 5000.0;
    o.dAirspeed = 150.0;
    o.iTrimOnInit = 1;
    return o;
  }
};

void BM_DerivativesWithChannels(benchmark::State& bench) {
  BUILT built(bench.range(0) != 0);
  if (!built.model) {
    bench.SkipWithError("model not built");
    return;
  }
  SYMUL& m = *built.model;
  const int n = m.State->NStates;
  std::vector<double> s(m.State->state, m.State->state + n);
  std::vector<double> d(static_cast<size_t>(n));
  for (auto _ : bench) {
    m.Derivatives(d.data(), s.data(), n, 0.01);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_DerivativesWithChannels)->Arg(0)->Arg(1)->ArgName("laws");

void BM_ControlLaws(benchmark::State& bench) {
  BUILT built(true);
  if (!built.model) {
    bench.SkipWithError("model not built");
    return;
  }
  SYMUL& m = *built.model;
  const int n = m.State->NStates;
  std::vector<double> s(m.State->state, m.State->state + n);
  std::vector<double> d(static_cast<size_t>(n));
  m.State->Unpack(s.data());
  for (auto _ : bench) {
    m.ControlLaws(d.data(), s.data(), 0.01);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_ControlLaws);

}  // namespace
