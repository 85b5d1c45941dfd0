// Pilot-in-the-loop channel of the aircraft model. PILOT_MODEL holds one
// variable of the model's state (pitch angle, roll angle or lateral
// velocity) at a reference value by subtracting a correction from the
// surface command [rad]. Its five states, appended to the model's state
// vector, are:
//   x5       first-order Pade delay of the error (delay time T),
//   x1, x2   lead-lag K (tau3 s + 1) / ((tau1 s + 1)(tau2 s + 1)) of the
//            delayed error,
//   x3, x4   remnant: x3'' = -zeta x3' - omega^2 x3 + W n(t), with n the
//            unit-RMS white noise (zeta multiplies x3' directly).
// The correction is x1 + x3.
//
// A delay time of 0 passes the error undelayed; a lag time of 0 (either)
// reduces the lead-lag to its static gain K, applied directly to the
// delayed error (the lead cannot be realised without lag).
#pragma once

#include <cstdint>

#include "foundation/memfun.h"

class WHITE_NOISE;

// Parameters of one pilot channel.
class PILOT_PAR : public MEMFUN {
 public:
  double K = 0.0;      // gain
  double Tau1 = 0.0;   // lag time [s]
  double Tau2 = 0.0;   // lag time [s]
  double Tau3 = 0.0;   // lead time [s]
  double T = 0.0;      // delay time [s]
  double Omega = 0.0;  // remnant frequency [rad/s]
  double Zeta = 0.0;   // remnant damping coefficient
  double W = 0.0;      // remnant amplitude

  virtual ~PILOT_PAR() = default;
  void Set(double k, double tau1, double tau2, double tau3, double t, double omega, double zeta,
           double w);
  void Copy(const PILOT_PAR& other);
  // 0.5, 0.1, 0.1, 0.5, 0.05, 3.2, 4.43, 0.5.
  void Defaults();
};

class PILOT_MODEL : public MEMFUN {
 public:
  static constexpr int kBaseStates = 12;
  static constexpr int kOwnStates = 5;
  // Own-state slots of Index[].
  enum { X1 = 0, X2, X3, X4, X5 };

  double a0 = 0.0;  // 1 / (tau1 tau2)
  double a1 = 0.0;  // (tau1 + tau2) / (tau1 tau2)
  double b0 = 0.0;  // K / (tau1 tau2)
  double b1 = 0.0;  // K tau3 / (tau1 tau2)
  PILOT_PAR* Par = nullptr;            // "Par" (owned copy)
  WHITE_NOISE* WhiteNoise = nullptr;   // "WhiteNoise" (owned)
  int32_t NBase = 0;                   // 12
  int32_t NOwn = 0;                    // 5
  int32_t* Index = nullptr;            // state indices of x1 .. x5 (owned)
  int32_t Controlled = 0;              // state index of the held variable
  int32_t On = 0;
  double Reference[kBaseStates] = {};  // base states when the reference was taken
  double RefAttitude[3] = {};          // phi, theta, psi [rad], local
  double DelayedError = 0.0;           // delayed error of the last evaluation

  PILOT_MODEL() = default;
  virtual ~PILOT_MODEL();
  PILOT_MODEL(const PILOT_MODEL&) = delete;
  PILOT_MODEL& operator=(const PILOT_MODEL&) = delete;

  // base must be 12: any other count is a programming error and ends the
  // program with a non-zero status. Own states 12 + running .. 16 + running;
  // running += 5; copies par, forms the coefficients, builds the noise
  // table; off.
  void Init(int base, int& running, int controlled, const PILOT_PAR& par);
  // Reference := the 12 base states of state and the local attitude given;
  // own states := 0.
  void SetReference(double* state, double phi, double theta, double psi);
  // The five own derivatives at state and model time t [s] (all 0 when
  // off). attitude: the local phi, theta, psi of state, against which an
  // attitude index (9, 10, 11) is compared with its reference attitude;
  // null compares the state's own entries.
  void Derivatives(double* derivatives, const double* state, double t,
                   const double* attitude = nullptr);
  // When on: u -= the correction. Reads the delayed error of the last
  // Derivatives call when a lag time is 0.
  void Output(double& u, const double* state) const;

  // Error reference - current value of the held variable (an angle error
  // wrapped into (-pi, pi]); for the lateral velocity, held at 0 through
  // the rudder, v itself (the rudder's sign is the other way round).
  double Error(const double* state, const double* attitude) const;
  bool HasLag() const { return lag_; }
  bool HasDelay() const { return delay_; }

 private:
  bool lag_ = false;
  bool delay_ = false;
};
