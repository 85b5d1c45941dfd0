// Speed of the aircraft parts that run in every force evaluation or pass:
// the landing-gear loads of a tricycle aircraft rolling on its wheels
// (heights, then forces), and the inversion deflection -> stick of one
// control surface with a sine-corrected gearing.
#include <benchmark/benchmark.h>

#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/controls.h"
#include "simulation/landing_gear.h"

namespace {

WHEEL_DATA wheel(double x, double y) {
  WHEEL_DATA w;
  w.x = x;
  w.y = y;
  w.z = 1.2;
  w.Stiffness = 2e5;
  w.Damping = 4e3;
  w.FrictLong = 0.6;
  w.FrictLat = 0.5;
  w.MaxRunDrag = 50.0;
  w.MaxBrakeForce = 6000.0;
  return w;
}

void BM_GearContactAndLoads(benchmark::State& state) {
  std::vector<WHEEL_DATA> wheels = {wheel(2.1, 0.0), wheel(-0.6, 1.25), wheel(-0.6, -1.25)};
  AIRPLANE_DATA airplane;
  airplane.NWheels = 3;
  airplane.Wheels = wheels.data();
  LANDING_GEAR gear;
  gear.Read(airplane);
  gear.Update(0.5, 0.5, LANDING_GEAR::RCR_WET, 1.0);
  GEAR_INPUT in;
  in.EarthToBody.m[0] = in.EarthToBody.m[4] = in.EarthToBody.m[8] = 1.0;
  in.GroundNormal.Set(0.0, 0.0, -1.0);
  in.Rates.Set(0.01, 0.02, 0.03);
  int k = 0;
  for (auto _ : state) {
    const double H = 1.12 + 0.0001 * (k & 63);
    in.Position.Set(0.0, 0.0, -H);
    in.dHeightAboveGround = H;
    in.Velocity.Set(25.0, 0.3, 0.05 * ((k & 1) ? 1.0 : -1.0));
    gear.Contact(in);
    gear.Compute(in);
    benchmark::DoNotOptimize(gear.TotalForce);
    ++k;
  }
  airplane.Wheels = nullptr;
}
BENCHMARK(BM_GearContactAndLoads);

void BM_StickFromDeflection(benchmark::State& state) {
  ELEVATOR elevator;
  CONTROL_GEARING g;
  g.A = 25.0;
  g.B = -2.0;
  g.SinCorr = 0.2;
  elevator.SetGearing(g);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elevator.StickFromDeflection(-20.0 + 0.37 * (k % 100)));
    ++k;
  }
}
BENCHMARK(BM_StickFromDeflection);

}  // namespace
