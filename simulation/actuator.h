// First-order actuator of one control surface (ACTUATOR): the surface
// follows its command u [rad] with x' = -x/T + (K/T) u; its state is one
// entry of the model's state vector, integrated with the rigid body.
// Deflections come in and go out in degrees. The aircraft model owns one per
// axis (elevator, aileron, rudder).
#pragma once

#include <cstdint>

#include "foundation/memfun.h"

class ACTUATOR : public MEMFUN {
 public:
  static constexpr double kTinyRate = 1e-20;

  double K = 0.0;          // gain
  double T = 0.0;          // time constant [s]
  double a = 0.0;          // -1/T
  double b = 0.0;          // K/T
  int32_t NStates = 1;
  int32_t* Index = nullptr;  // its state index (owned, one entry)
  double dCommand = 0.0;   // last command [rad]
  int32_t On = 0;

  ACTUATOR() = default;
  virtual ~ACTUATOR();
  ACTUATOR(const ACTUATOR&) = delete;
  ACTUATOR& operator=(const ACTUATOR&) = delete;

  // State index := base + running; running += 1; coefficients; off.
  void Init(int base, int& running, double gain, double time_constant);
  // Own state := delta0 [deg] in radians; last command := command [deg] in radians.
  void Reset(double* state, double delta0_deg, double command_deg);
  // x' = a x + b u when on (an exact 0 below 1e-20), else 0.
  void Derivatives(double* derivatives, const double* state, double command);
  // When on, delta := the state in degrees (without a time constant: K times
  // the last command) (limited to [lower, upper] when
  // clamp is set); when off delta is left as it is.
  void Output(double& delta_deg, const double* state, double lower, double upper,
              int clamp) const;
};
