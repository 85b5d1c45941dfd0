// Thrust force and moment of the engines in body axes (THRUST), part of the
// aircraft model. Each engine sits at its position r [m] (from the centre of
// gravity, body axes x forward, y right, z down) and pushes along its unit
// direction d, tilted by its incidence angles alfa and beta [deg]; its two
// spools spin about the body x axis at omega1, omega2 [rad/s] with inertias
// Ix1, Ix2 [kg m^2] and add gyroscopic moments when switched on.
//
// The model initialises it from the executive's engine records (geometry and
// inertias), updates the thrust [N] and spool speeds once per pass from the
// engine set's results, and calls Compute in every force evaluation with the
// body rates [rad/s]. Compute allocates nothing.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "foundation/vector3.h"
#include "simulation/power_records.h"

struct ACF_BUFFER;

class THRUST : public MEMFUN {
 public:

  int32_t NEng = 0;
  double* dEngineThrust = nullptr;  // [N]
  VECTOR3* R_ENGINE_BC = nullptr;   // position [m]
  VECTOR3* F_ENGINE_BC = nullptr;   // unit thrust direction
  VECTOR3* GYRO_MOMENT = nullptr;   // per engine; cleared, not otherwise used
  VECTOR3* OMEGA1 = nullptr;        // spool angular velocities [rad/s]
  VECTOR3* OMEGA2 = nullptr;
  double* dIx1 = nullptr;           // spool inertias [kg m^2]
  double* dIx2 = nullptr;
  int32_t GyroOn = 0;
  VECTOR3 Force;   // total thrust force [N]
  VECTOR3 Moment;  // total thrust moment about the origin of r [N m]

  THRUST();
  virtual ~THRUST();
  THRUST(const THRUST&) = delete;
  THRUST& operator=(const THRUST&) = delete;

  // Takes n engine records (n clamped to 0..kMaxEngines): position,
  // direction, inertias; thrust and spool speeds 0. Returns 0.
  int Init(int n, const ENGINE_STATE* engines, int gyro_on);
  // Init from the buffer's engine records, count and gyroscopic switch.
  int Init(const ACF_BUFFER& buffer);
  // Thrust and spool speeds of the first NEng records, and the switch.
  void Update(const ENGINE_STATE* engines, int n, int gyro_on);
  void Update(const ACF_BUFFER& buffer);
  // Total force and moment at the body rates omega [rad/s].
  void Compute(const VECTOR3& omega);
  // Sum of the engines' thrusts [N].
  double Total() const;
  // Every engine's thrust := total / NEng.
  void SetEqual(double total);

  // Unit thrust direction for the incidence angles [deg]:
  // (1, tan beta, -tan alfa) / sqrt(1 + tan^2 alfa + tan^2 beta).
  static VECTOR3 Direction(double alfa_deg, double beta_deg);

 private:
  void Release();
};
