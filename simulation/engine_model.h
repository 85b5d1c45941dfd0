// POWER_TABLE: a thrust characteristic (maximum thrust [N] over Mach number
// and altitude [m]) built from a simple engine model when no measured thrust
// data exist. Four engine types: turbo prop and piston propeller from the
// maximum power [kW] with a propeller efficiency of 0.8, turbo jet and turbo
// fan from the maximum static sea-level thrust [N]; altitude enters through
// the standard-atmosphere density ratio sigma.
//
// The propulsion tab fills it with Build, shows it and hands it to the
// aircraft's thrust characteristic with ToTable. Main thread only.
#pragma once

#include <cstdint>

#include "aircraft_data/thrust_data.h"
#include "foundation/atmosphere.h"

// Engine types in the order of the tab's choices.
enum ENGINE_TYPE : int32_t {
  ENGINE_TURBO_PROP = 0,
  ENGINE_TURBO_JET = 1,
  ENGINE_PISTON_PROP = 2,
  ENGINE_TURBO_FAN = 3
};

class POWER_TABLE {
 public:
  // Smallest steps and the most nodes per axis a Build makes.
  static constexpr double kMinHStep_m = 100.0;
  static constexpr double kMinMaStep = 0.05;
  static constexpr int32_t kMaxNodes = 4096;

  int32_t NMa = 0;          // Mach nodes
  int32_t NH = 0;           // altitude nodes
  double dMaStep = 0.0;     // Mach step
  double dHStep = 0.0;      // altitude step [m]
  double* Tab_Ma = nullptr;   // NMa Mach numbers
  double* Tab_H = nullptr;    // NH altitudes [m]
  double* Tab_Val = nullptr;  // NH x NMa thrust [N], entry i*NMa + j (altitude i, Mach j)
  int32_t iType = ENGINE_TURBO_PROP;  // ENGINE_TYPE
  STD_ATMOSPHERE Atm;
  double dTmax = 0.0;  // maximum thrust at H = 0, Ma = 0 [N]
  double dPmax = 0.0;  // maximum power [kW]
  double dBPR = 0.0;   // by-pass ratio
  double dF = 0.0;     // altitude power factor (piston propeller)
  double dN = 0.0;     // altitude thrust factor (exponent of sigma)

  POWER_TABLE() = default;
  ~POWER_TABLE();
  POWER_TABLE(const POWER_TABLE&) = delete;
  POWER_TABLE& operator=(const POWER_TABLE&) = delete;

  // Releases the three arrays (each traced as " Delete tab: <name> ...").
  void Clear();
  // Fills the table over [H_min, H_max] and [Ma_min, Ma_max]: steps raised
  // to 100 m and 0.05, at least two nodes per axis (the second may lie
  // beyond the range end), at most kMaxNodes (reported when cut).
  void Build(double H_min, double H_max, double H_step, double Ma_min, double Ma_max,
             double Ma_step, int32_t type, double T_max, double P_max, double BPR, double f,
             double n);
  // Maximum thrust [N] of the engine model at altitude H [m] and Mach Ma;
  // never negative.
  double Value(double H, double Ma);
  // Hands the table to the thrust characteristic (Mach on X, altitude on Y,
  // degree 3). Nothing when the table was never built.
  void ToTable(THRUST_DATA& table) const;
};
