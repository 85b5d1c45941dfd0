// Range and endurance on the sample aircraft: the drag polar built once per
// altitude and aero set (31 points, each with its Mach iteration), and one
// airspeed's six results (one polar lookup and a 1000-interval Simpson
// integral), the unit of the range command's inner loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/drag_polar.h"

namespace {

void quiet() {
  static bool done = false;
  if (!done && std::freopen("/dev/null", "w", stderr)) done = true;
}

TARN_DATA* load(const char* folder) {
  quiet();
  TARN_DATA* data = new TARN_DATA;
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/" + folder;
  if (data->ReadTxt(path.c_str()) != 0) std::fprintf(stdout, "cannot load %s\n", path.c_str());
  AIRPLANE_DATA& a = data->Airplane;
  a.dMaxTOMass = a.NConfig > 0 ? a.Masses[0].M : 1000.0;
  a.dFuelMass = 0.2 * a.dMaxTOMass;
  a.dFuelReserve = 10.0;
  a.dSFC = 0.3;
  a.iEngineType = 1;
  return data;
}

void BM_PolarBuild(benchmark::State& state, const char* folder) {
  TARN_DATA* data = load(folder);
  POLAR_DATA polar;
  for (auto _ : state) {
    benchmark::DoNotOptimize(polar.Build(&data->Airplane, 1, 3000.0));
  }
  polar.Release();
  delete data;
}

void BM_RangeEndurance(benchmark::State& state, const char* folder) {
  TARN_DATA* data = load(folder);
  POLAR_DATA polar;
  polar.Build(&data->Airplane, 1, 3000.0);
  const double V = data->Airplane.dMaxTOMass > 5000.0 ? 200.0 : 60.0;
  for (auto _ : state) {
    polar.RangeEndurance(polar.dRhoH, V);
    benchmark::DoNotOptimize(polar.dRangeV2);
  }
  polar.Release();
  delete data;
}

BENCHMARK_CAPTURE(BM_PolarBuild, f16, "f16/");
BENCHMARK_CAPTURE(BM_PolarBuild, light, "light/");
BENCHMARK_CAPTURE(BM_RangeEndurance, f16, "f16/");
BENCHMARK_CAPTURE(BM_RangeEndurance, light, "light/");

}  // namespace
