/*
 * Holds per-engine arrays of position, unit thrust direction, spool inertias, thrust and spool
 * speeds, and sums them into one body-axis force and moment. Init frees the old arrays and builds
 * new ones from the engine records. Update copies each pass's thrust and spool speeds, SetEqual
 * splits one total among the engines, and Compute reads all of them. Until Init runs, NEng is 0,
 * so Update, SetEqual and Compute act on no engine.
 */
#include "simulation/thrust.h"

#include <cmath>

#include "foundation/units.h"
#include "simulation/acf_buffer.h"

using units::kDegToRad;

THRUST::THRUST() {
  Force.Zero();
  Moment.Zero();
}

THRUST::~THRUST() { Release(); }

// Init calls this first, so a second Init frees the previous arrays before allocating new ones.
void THRUST::Release() {
  delete_tab(dIx1, "dIx1");
  delete_tab(dIx2, "dIx2");
  delete_tab(OMEGA1, "OMEGA1");
  delete_tab(OMEGA2, "OMEGA2");
  delete_tab(GYRO_MOMENT, "GYRO_MOMENT");
  delete_tab(F_ENGINE_BC, "F_ENGINE_BC");
  delete_tab(R_ENGINE_BC, "R_ENGINE_BC");
  delete_tab(dEngineThrust, "dEngineThrust");
  NEng = 0;
}

// For example, alfa 0 and beta 0 give (1, 0, 0), and alfa 45 gives ta = 1, n = sqrt 2, so the
// direction is (0.707, 0, -0.707): a positive alfa tilts the thrust towards negative z.
VECTOR3 THRUST::Direction(double alfa_deg, double beta_deg) {
  const double ta = std::tan(alfa_deg * kDegToRad);
  const double tb = std::tan(beta_deg * kDegToRad);
  const double n = std::sqrt(1.0 + ta * ta + tb * tb);
  return VECTOR3{1.0 / n, tb / n, -ta / n};
}

int THRUST::Init(int n, const ENGINE_STATE* engines, int gyro_on) {
  Release();
  if (!engines || n < 0) n = 0;
  if (n > kMaxEngines) n = kMaxEngines;
  NEng = n;
  // Zero-filled arrays (at least one element, so a set without engines
  // still owns valid arrays).
  const int size = n > 0 ? n : 1;
  // The () zero-fills the double arrays, so thrusts and inertias start at 0.
  dEngineThrust = new double[size]();
  R_ENGINE_BC = new VECTOR3[size];
  F_ENGINE_BC = new VECTOR3[size];
  GYRO_MOMENT = new VECTOR3[size];
  OMEGA1 = new VECTOR3[size];
  OMEGA2 = new VECTOR3[size];
  dIx1 = new double[size]();
  dIx2 = new double[size]();
  for (int i = 0; i < n; ++i) {
    const ENGINE_STATE& e = engines[i];
    R_ENGINE_BC[i].Set(e.x, e.y, e.z);
    F_ENGINE_BC[i] = Direction(e.alfa, e.beta);
    dIx1[i] = e.dIx1;
    dIx2[i] = e.dIx2;
  }
  GyroOn = gyro_on;
  Force.Zero();
  Moment.Zero();
  return 0;
}

int THRUST::Init(const ACF_BUFFER& buffer) {
  return Init(buffer.iNEng, buffer.Engine, buffer.iGyroOn);
}

void THRUST::Update(const ENGINE_STATE* engines, int n, int gyro_on) {
  // Only min(n, NEng) records are copied: extra records are ignored, and engines past n keep their
  // earlier thrust and spool speeds.
  const int m = engines ? (n < NEng ? n : NEng) : 0;
  for (int i = 0; i < m; ++i) {
    dEngineThrust[i] = engines[i].dThrust;
    OMEGA1[i].Set(engines[i].dOm1, 0.0, 0.0);
    OMEGA2[i].Set(engines[i].dOm2, 0.0, 0.0);
  }
  GyroOn = gyro_on;
}

void THRUST::Update(const ACF_BUFFER& buffer) {
  Update(buffer.Engine, buffer.iNEng, buffer.iGyroOn);
}

// Each engine adds r x f, and with GyroOn each spool adds Ix (Omega x omega) with Omega along body
// x.
void THRUST::Compute(const VECTOR3& omega) {
  Force.Zero();
  Moment.Zero();
  for (int i = 0; i < NEng; ++i) {
    const VECTOR3 f = VECTOR3::MulScalar(F_ENGINE_BC[i], dEngineThrust[i]);
    Force.AddAssign(f);
    Moment.AddAssign(VECTOR3::Cross(R_ENGINE_BC[i], f));
    if (GyroOn) {
      Moment.AddAssign(VECTOR3::ScalarMul(dIx1[i], VECTOR3::Cross(OMEGA1[i], omega)));
      Moment.AddAssign(VECTOR3::ScalarMul(dIx2[i], VECTOR3::Cross(OMEGA2[i], omega)));
    }
  }
}

double THRUST::Total() const {
  double total = 0.0;
  for (int i = 0; i < NEng; ++i) total += dEngineThrust[i];
  return total;
}

void THRUST::SetEqual(double total) {
  if (NEng < 1) return;
  // For example, a total of 9000 N with three engines gives each 3000 N.
  for (int i = 0; i < NEng; ++i) dEngineThrust[i] = total / NEng;
}
