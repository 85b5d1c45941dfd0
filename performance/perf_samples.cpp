// Sample performance data files from the sample aircraft.
#include "performance/perf_samples.h"

#include <memory>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"

using units::kLbm_kg;

namespace {

constexpr double kHorsepower_kW = 0.745699872;
constexpr double kPoundForce_daN = 0.444822161526;
constexpr double kAvgas_lb_per_usgal = 6.0;

}  // namespace

// F-16: the model's mass (636.94 slug, 20490 lb) is a mid-mission weight,
// not a full one: the F-16A's empty weight (about 15590 lb) and a pilot
// (about 200 lb) leave room for about 4700 lb of its 6972-lb internal fuel,
// so the file carries 4500 lb and the aircraft never burns below its empty
// mass. F100 turbofan at military thrust 0.76 lb/(lbf h).
// Cessna 182: 56 US gal of usable avgas at 6 lb/gal; O-470 piston engine at
// 0.45 lb/(hp h).
constexpr double kF16Fuel_lb = 4500.0;

const PERF_SAMPLE kPerfSamples[kPerfSampleCount] = {
    {"f16/", "f16.txt", AIRPLANE_DATA::ENGINE_TURBO_FAN, kF16Fuel_lb * kLbm_kg,
     0.76 * kLbm_kg / kPoundForce_daN},
    {"light/", "light.txt", AIRPLANE_DATA::ENGINE_PISTON_PROP, 56.0 * kAvgas_lb_per_usgal * kLbm_kg,
     0.45 * kLbm_kg / kHorsepower_kW},
};

int write_perf_sample(const std::string& aircraft_folder, const PERF_SAMPLE& sample,
                      const std::string& out_path) {
  std::unique_ptr<TARN_DATA> aircraft(new TARN_DATA);
  if (aircraft->ReadTxt(aircraft_folder.c_str()) != 0) return 1;
  AIRPLANE_DATA& airplane = aircraft->Airplane;
  // The take-off mass is the aircraft's own mass: the sum of its elements.
  double mass = 0.0;
  for (int i = 0; i < airplane.NConfig; ++i) mass += airplane.Masses[i].M;
  airplane.dMaxTOMass = mass;
  airplane.dFuelMass = sample.fuel_kg;
  airplane.dSFC = sample.sfc;
  airplane.iEngineType = sample.engine_type;
  TARN_PERF_DATA perf;
  if (perf.SetFromAircraft(*aircraft, 1) != 0) return 1;
  return perf.WriteFile(out_path.c_str()) == 0 ? 0 : 1;
}
