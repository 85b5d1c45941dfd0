// Stability augmentation channel of one control axis (SAS_CHANNEL) and the
// authority limit of its increment. A channel feeds one body rate y back
// into the surface command u [rad]:
//   type 0  proportional:          u += K y                  (no state)
//   type 1  first-order lag:       u += x,  x' = (K y - x) / T
//   type 2  proportional plus lag: u += K y + x
// Its state, when it has one, is an entry of the model's state vector.
// A time constant of 0 (or less) makes the lag follow K y at once: the state
// then stays put and K y takes its place in the output. A type outside
// 0..2 is treated as type 0.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"

class SAS_CHANNEL : public MEMFUN {
 public:
  enum { PROPORTIONAL = 0, LAG = 1, PROPORTIONAL_LAG = 2 };
  static constexpr double kTinyRate = 1e-20;

  double K = 0.0;   // gain
  double T = 0.0;   // time constant [s]
  double c1 = 0.0;  // type 0: K; types 1, 2: -1/T
  double c2 = 0.0;  // type 0: 0; types 1, 2: K/T
  int32_t Type = PROPORTIONAL;
  int32_t NStates = 0;       // 1 for types 1 and 2
  int32_t* Index = nullptr;  // its state index (owned; types 1 and 2)
  int32_t Fed = 0;           // state index of the fed-back rate
  int32_t On = 0;

  SAS_CHANNEL() = default;
  virtual ~SAS_CHANNEL();
  SAS_CHANNEL(const SAS_CHANNEL&) = delete;
  SAS_CHANNEL& operator=(const SAS_CHANNEL&) = delete;

  // Types 1 and 2 take state index base + running (running += 1); off.
  void Init(int type, int base, int& running, int fed, double gain, double time_constant);
  // Zeroes the lag state.
  void Reset(double* state);
  // The lag state's derivative (an exact 0 below 1e-20; 0 when off).
  void Derivatives(double* derivatives, const double* state) const;
  // When on, adds the channel's increment to u [rad].
  void Output(double& u, const double* state) const;

  bool HasState() const { return NStates > 0; }
};

// Authority limit of the augmentation: with delta the pilot's deflection
// [deg], u the augmented command [rad], A the gearing gain of the surface
// [deg] and range the authority [percent], the increment 57.3 u - delta is
// cut to +-|A| range / 100 deg, and the result to +-|A| range deg. Returns
// the limited command [rad].
double sas_authority_limit(double u, double delta_deg, double gearing_gain, double range_pct);
