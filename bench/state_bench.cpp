// Speed of the aircraft state's share of one derivative evaluation: unpacking
// the state (geodetic position, frames, gravity, air data), the inertial
// terms and weight, and the equations of motion through the mass matrix;
// and of the per-substep update.
#include <benchmark/benchmark.h>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "foundation/units.h"
#include "simulation/geom_mass.h"
#include "simulation/state.h"

using units::kDegToRad;

namespace {


// Builds a two-element mass set, where the second element has only a mass and a position, and then
// runs Read followed by Compute on it.
void ReadMasses(GEOM_MASS& gm) {
  MASS_ELEMENT elements[2];
  elements[0].M = 1100.0;
  elements[0].x = 0.4;
  elements[0].z = 0.3;
  elements[0].Ix = 900.0;
  elements[0].Iy = 2400.0;
  elements[0].Iz = 3000.0;
  elements[0].Ixz = -60.0;
  elements[1].M = 90.0;
  elements[1].x = 1.8;
  elements[1].z = -0.5;
  AIRPLANE_DATA data;
  data.NConfig = 2;
  data.Masses = elements;
  gm.Read(data);
  // Masses points at the local array only for the Read call and is reset before data goes out of
  // scope.
  data.Masses = nullptr;
  gm.Compute();
}

// Fills the 12 state slots: three velocity components and three rates, then the ECEF position of
// latitude 50°, longitude 20° and height 1500 m, then attitude angles turned from NED to ECEF at
// that same place.
void FillState(double* s) {
  VECTOR3 pos;
  geodetic_to_ecef(VECTOR3{50 * kDegToRad, 20 * kDegToRad, 1500.0}, pos);
  VECTOR3 earth;
  euler_ned_to_ecef(VECTOR3{0.2, 0.05, 1.0}, earth, 50 * kDegToRad, 20 * kDegToRad);
  const double values[12] = {80, 2, 4, 0.1, -0.05, 0.02, pos.x, pos.y, pos.z, earth.x, earth.y, earth.z};
  for (int i = 0; i < 12; ++i) s[i] = values[i];
}

// Follows the order of one derivative evaluation. Unpack yields GravBody, which Weight then uses;
// InertialTerms precedes the inertial force and moment; gravity is added to both before
// SolveMotion.
void BM_RigidBodyDerivatives(benchmark::State& bench) {
  GEOM_MASS gm;
  ReadMasses(gm);
  STATE st;
  st.SoundSpeed = 335.0;
  st.AirDensity = 1.05;
  double s[12], d[12];
  FillState(s);
  // These fixed rate derivatives go to SolveMotion unchanged on every pass.
  const double rate_derivatives[12] = {1, 0, 20, 0, -300, 0, 0, 4, 0, 50, 0, -60};
  for (auto _ : bench) {
    st.Unpack(s);
    gm.Weight(st.GravBody);
    st.InertialTerms(gm);
    const VECTOR3 F = VECTOR3::Add(st.InertialForce(), gm.GravityForce);
    const VECTOR3 M = VECTOR3::Add(st.InertialMoment(), gm.GravityMoment);
    const double loads[6] = {F.x, F.y, F.z, M.x, M.y, M.z};
    // Both the result and d are passed to DoNotOptimize so the solve cannot be dropped as unused.
    benchmark::DoNotOptimize(st.SolveMotion(gm, rate_derivatives, loads, d));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_RigidBodyDerivatives);

// Here the state array is filled directly and only Update is timed; reading TAS afterwards keeps
// the update live.
void BM_StateUpdate(benchmark::State& bench) {
  STATE st;
  st.SoundSpeed = 335.0;
  st.AirDensity = 1.05;
  st.EyeBody.Set(2.5, 0.0, -0.8);
  FillState(st.state);
  for (auto _ : bench) {
    st.Update();
    benchmark::DoNotOptimize(st.TAS);
  }
}
BENCHMARK(BM_StateUpdate);

}  // namespace
