// Air-data indicators: what the cockpit instruments show for a true airspeed
// and the static conditions around the aircraft - Mach number, equivalent,
// calibrated and indicated airspeed, true airspeed back from a calibrated
// one, and pressure altitude.
//
// Units: speeds [m/s], altitudes [m] (geometric, as the standard atmosphere
// takes them), pressures [Pa], densities [kg/m^3], temperatures [K]; the
// ratio of specific heats is 1.4 throughout. The aircraft model keeps one
// for its outputs and for a calibrated start airspeed; the range and
// endurance driver builds its own. Nothing here allocates after construction.
#pragma once

#include <cstdint>

#include "foundation/atmosphere.h"
#include "foundation/memfun.h"
#include "foundation/vector3.h"

class INDICATORS : public MEMFUN {
 public:
  // Sea level of the standard day.
  double a0 = {};    // speed of sound [m/s]
  double T0 = {};    // temperature [K]
  double p0 = {};    // pressure [Pa]
  double rho0 = {};  // density [kg/m^3]

  // Reference of the lowest layer of the pressure altitude (p0, T0 at first).
  double p_ref = {};  // [Pa]
  double T_ref = {};  // [K]

  // The atmosphere at the two layer boundaries of the pressure altitude.
  double p_11km = {};  // [Pa] at 11000 m
  double T_11km = {};  // [K]
  double p_25km = {};  // [Pa] at 25000 m
  double T_25km = {};  // [K]

  double lapse_low = {};   // -0.0065 K/m, up to 11000 m
  double lapse_high = {};  // 0.003 K/m, above 25000 m

  double R = {};  // gas constant 287.1 J/(kg K)
  double g = {};  // 9.8065 m/s^2: the pressure altitude's own gravity

  STD_ATMOSPHERE Atmosphere;

  INDICATORS();
  virtual ~INDICATORS() = default;

  // True airspeed V at altitude H -> Mach number (evaluates the atmosphere).
  double Mach(double V, double H);
  // True airspeed V at altitude H -> equivalent airspeed.
  double EAS(double V, double H);
  // True airspeed V at altitude H -> calibrated airspeed.
  double CAS(double V, double H);
  // True airspeed V at static pressure p and density rho -> calibrated
  // airspeed; 0 without air (p or rho not positive).
  double CAS(double V, double p, double rho) const;
  // Calibrated airspeed Vc at p, rho -> true airspeed; 0 without air.
  double TasFromCas(double Vc, double p, double rho) const;
  // Indicated airspeed of a body-axis velocity (u, v, w) at p, rho: the
  // probe sees no reverse flow and at most 15 degrees of side and vertical
  // flow.
  double IAS(const VECTOR3& body_velocity, double p, double rho) const;
  // Static pressure -> pressure altitude [m]; NaN for a pressure that is
  // not positive.
  double PressureAltitude(double p) const;

  // Sea-level, boundary and layer constants again from the atmosphere as it
  // stands.
  void RecomputeConstants();
  // Reference pressure and temperature of the lowest pressure-altitude layer.
  void SetReference(double p, double T);

 private:
  // The last calibrated airspeed and everything it was computed from: the
  // model asks for the same one twice a pass (the indicated airspeed is the
  // calibrated one while the flow angles are inside the probe's limits).
  struct CAS_MEMO {
    double V = {}, p = {}, rho = {}, a0 = {}, p0 = {}, rho0 = {};
    double cas = {};
    int32_t valid = {};
  };
  mutable CAS_MEMO cas_memo_;
};
