// Roll response to an aileron step with a one-degree-of-freedom roll model
// Ix p' = L_p p + L_da da: roll time constant, steady roll rate, the times
// to reach 30, 45, 60 and 90 degrees of bank, and a time history every
// 0.05 s. The signs are forced so the aircraft always rolls to positive
// bank. Inputs in SI (derivatives per rad, aileron step in degrees); the
// result in degrees, deg/s and deg/s^2. Used by the stability analysis.
#pragma once

#include <cstdio>

#include "simulation/stab_records.h"

class ROLL_RESPONSE {
 public:
  static constexpr double kDefaultStep_deg = 30.0;
  static constexpr double kNeverReached_s = 1000000.0;
  static constexpr double kSearchLimit_s = 20.0;  // the history's 1000 samples
  static constexpr double kSample_s = 0.05;

  double dClDa = 0.0;      // -|dCl/d aileron| [1/rad]
  double dClp2 = 0.0;      // 0.5 Clp
  double dSref = 0.0;      // [m^2]
  double dSpan = 0.0;      // [m]
  double dV = 0.0;         // [m/s]
  double dIx = 0.0;        // [kg m^2]
  double dDensity = 1.225; // [kg/m^3]
  double dDa = 0.0;        // -|aileron step| [rad]
  double dLp = 0.0;        // [N m s]
  double dLda = 0.0;       // [N m / rad]

  void SetUp(double cl_da, double clp, double sref, double span, double v, double ix,
             double density, double ail_step_deg);
  // Each fills its own fields of r (together: every field).
  void Summary(ROLL_RESULT& r) const;
  void Table(ROLL_RESULT& r) const;
  // The samples up to iCount; the rest of the sample arrays is cleared.
  void History(ROLL_RESULT& r) const;
};

// The whole computation into every field of result; an aileron step of 0
// becomes 30 degrees in the caller's value as well. inputs: Cl_da, Clp,
// Sref, span, V, Ix, density, aileron step [deg].
void roll_response_compute(double* inputs, ROLL_RESULT& result);

// The report section of one roll response (bounded lines).
void roll_response_report(FILE* f, double v, double h, double ail_step_deg,
                          const ROLL_RESULT& r);
