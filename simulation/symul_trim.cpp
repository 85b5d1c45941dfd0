// Initial state of the model: ground start, untrimmed airborne start, and
// the trim state built from the six trim unknowns.
#include <cmath>
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "foundation/geodesy.h"
#include "simulation/acf_buffer.h"
#include "simulation/controls.h"
#include "simulation/landing_gear.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "simulation/thrust.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr int kUnknowns = 6;

}  // namespace

void SYMUL::SetEquilibrium(const double* x) {
  const ACF_START& st = *Start;
  double* s = trim_state_.data();
  const double altitude = State->TerrainHeight + dTrimAltitude;
  Ctrl->SetDeflections(x[1], x[2], x[3]);

  const double alpha = x[5] * kDegToRad;
  const double phi = st.dRoll;
  double beta = 0.0;
  double omega = 0.0;
  if (phi == 0.0)
    beta = x[4] * kDegToRad;
  else
    omega = x[4];

  const bool powered = Buffer->iPowerStatus != 0;
  double theta = st.dPath;
  if (powered || !st.iTrimOnInit) {
    if (st.iTrimOnInit) theta += alpha * std::cos(phi);
  } else {
    theta = x[0] * kDegToRad;
  }

  VECTOR3 local;
  local.Set(phi, theta, st.dHeading);
  VECTOR3 earth;
  euler_ned_to_ecef(local, earth, st.dLatitude, st.dLongitude);
  wrap_radians3(earth, 1);
  VECTOR3 geo;
  geo.Set(st.dLatitude, st.dLongitude, altitude);
  VECTOR3 position;
  geodetic_to_ecef(geo, position);

  const double v = st.dAirspeed;
  s[STATE::U] = v * std::cos(alpha) * std::cos(beta);
  s[STATE::V] = v * std::sin(beta);
  s[STATE::W] = v * std::sin(alpha) * std::cos(beta);
  s[STATE::P] = -omega * std::sin(theta);
  s[STATE::Q] = omega * std::sin(phi) * std::cos(theta);
  s[STATE::R] = omega * std::cos(phi) * std::cos(theta);
  s[STATE::X] = position.x;
  s[STATE::Y] = position.y;
  s[STATE::Z] = position.z;
  s[STATE::PHI] = earth.x;
  s[STATE::THETA] = earth.y;
  s[STATE::PSI] = earth.z;
}

void SYMUL::Equilibrium(double* s, double* d) {
  ACF_START& st = *Start;
  ACF_BUFFER& b = *Buffer;
  iTrimMode = TRIM_RUNNING;
  double x[kUnknowns] = {};
  int failed = 0;

  if (!st.iAirborne) {
    // Both first wheels on the ground: the height of the reference point.
    const AIRPLANE_DATA* aircraft = b.pAirplane;
    if (aircraft && aircraft->NWheels >= 2 && aircraft->Wheels) {
      const WHEEL_DATA& wa = aircraft->Wheels[0];
      const WHEEL_DATA& wb = aircraft->Wheels[1];
      if (wa.x != wb.x) {
        const double slope = (wa.z - wb.z) / (wa.x - wb.x);
        st.dAltitude = wa.z - wa.x * slope;
      }
    }
  } else if (st.iTrimOnInit) {
    // The trim solver is not part of this model yet: the start stays
    // untrimmed and says so.
    failed = 1;
  }

  b.iTrimFail = failed;
  for (double v : x)
    if (std::isnan(v)) b.iTrimFail = 1;
  const bool powered = b.iPowerStatus != 0;
  Thrust->SetEqual(powered ? x[0] : 0.0);
  dTrimAltitude = st.dAltitude;

  const char* name = b.cModelName;
  std::fprintf(stderr, "%s - Equilibrium Solution: \n", name);
  const bool banked = st.dRoll != 0.0;
  if (powered)
    std::fprintf(stderr, banked ? "  Thrust, Omega, Pitch angle\n" : "  Thrust, Beta, Pitch angle\n");
  else
    std::fprintf(stderr, banked ? "  Alpha, Omega, Pitch angle\n" : "  Alpha, Beta, Pitch angle\n");
  std::fprintf(stderr, "  %f %f %f\n", x[0], x[4], x[5]);
  std::fprintf(stderr, "  Controls deflection (elevator, ailerones, rudder)\n  ");
  for (int i = 1; i <= 3; ++i) std::fprintf(stderr, "%f ", x[i]);
  std::fprintf(stderr, "\n");
  std::fflush(stderr);

  SetEquilibrium(x);
  const int n = State->NStates;
  for (int i = 0; i < n; ++i) {
    s[i] = i < kRigidStates ? trim_state_[static_cast<size_t>(i)] : s[i];
    d[i] = 0.0;
  }
  iTrimMode = TRIM_APPLIED;
  std::fprintf(stderr, "po equ \n");
  std::fflush(stderr);
}
