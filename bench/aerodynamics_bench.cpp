// Speed of the force-evaluation parts of this folder's aircraft model: one
// aerodynamic evaluation of the F-16 sample through its 29 tables (set 1) and
// through its compact characteristic tables (set 2), the thrust force and
// moment of four engines with gyroscopic terms, and one wind rebuild with a
// microburst and gusts (once per pass).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "foundation/units.h"
#include "simulation/aerodynamics.h"
#include "simulation/environment.h"
#include "simulation/thrust.h"

using units::kDegToRad;

namespace {


TARN_DATA& F16() {
  static TARN_DATA* data = [] {
    auto* d = new TARN_DATA;
    const std::string folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
    d->ReadTxt(folder.c_str());
    return d;
  }();
  return *data;
}

void BM_AeroCompute(benchmark::State& bench) {
  AERODYNAMICS aero;
  if (aero.Read(&F16().Airplane, static_cast<int>(bench.range(0))) < 0) {
    bench.SkipWithError("F-16 sample not readable");
    return;
  }
  aero.SetAtmosphere(1.0, 330.0, 2000.0);
  aero.SetDeflections(-2.0, 1.5, 3.0);
  double alpha = 2.0 * kDegToRad;
  for (auto _ : bench) {
    alpha = alpha > 20.0 * kDegToRad ? 2.0 * kDegToRad : alpha + 0.01 * kDegToRad;
    aero.Compute(VECTOR3{120.0 * std::cos(alpha), 4.0, 120.0 * std::sin(alpha)},
                 VECTOR3{0.05, -0.02, 0.01});
    benchmark::DoNotOptimize(aero.Out.Force);
    benchmark::DoNotOptimize(aero.Out.Moment);
  }
}
// Argument: the set (0 one table per coefficient, 1 compact matrices).
BENCHMARK(BM_AeroCompute)->ArgName("set")->Arg(0)->Arg(1);

void BM_ThrustCompute(benchmark::State& bench) {
  ENGINE_STATE e[4];
  for (int i = 0; i < 4; ++i) {
    e[i].x = -2.0;
    e[i].y = -6.0 + 4.0 * i;
    e[i].alfa = 2.0;
    e[i].dThrust = 20000.0;
    e[i].dOm1 = 900.0;
    e[i].dOm2 = 1300.0;
    e[i].dIx1 = 3.0;
    e[i].dIx2 = 1.0;
  }
  THRUST t;
  t.Init(4, e, 1);
  t.Update(e, 4, 1);
  double p = 0.0;
  for (auto _ : bench) {
    p += 1e-6;
    t.Compute(VECTOR3{p, 0.02, -0.01});
    benchmark::DoNotOptimize(t.Moment);
  }
}
BENCHMARK(BM_ThrustCompute);

void BM_WindRebuild(benchmark::State& bench) {
  ENVIRONMENT env;
  env.dLatitude = env.dWsLatitude = 0.8;
  env.dLongitude = env.dWsLongitude = 0.3;
  env.WS_flag = 1;
  env.WS_bottom = 50.0;
  env.WS_height = 900.0;
  env.WS_diameter = 2000.0;
  env.WS_rootSpeed = 12.0;
  env.Turbulence = 2;
  env.WindCourse = 240.0;
  env.WindHorizSpeed = 8.0;
  env.Velocity.Set(70.0, 1.0, 2.0);
  VECTOR3 ned{300.0, -200.0, -400.0};
  ned_to_ecef_position(env.Position, ned, env.dWsLatitude, env.dWsLongitude);
  for (auto _ : bench) {
    env.dTime += 0.01;
    env.Wind();
    benchmark::DoNotOptimize(env.WindECEF);
  }
}
BENCHMARK(BM_WindRebuild);

}  // namespace
