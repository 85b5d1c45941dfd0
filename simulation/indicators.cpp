// Air-data indicators (see indicators.h).
#include "simulation/indicators.h"

#include <cmath>
#include <limits>

#include "foundation/scalar_helpers.h"
#include "foundation/units.h"

using units::kPerfGravity_m_s2;

namespace {

// Ratio of specific heats for air.
constexpr double kKappa = 1.4;
// (kappa - 1) / 2, kappa / (kappa - 1) and (kappa - 1) / kappa.
constexpr double kHalfKappaMinus1 = (kKappa - 1.0) / 2.0;
constexpr double kImpactExponent = kKappa / (kKappa - 1.0);
constexpr double kRecoveryExponent = (kKappa - 1.0) / kKappa;
// 2 / (kappa - 1): the factor under the square root of the airspeed formulas.
constexpr double kTwoOverKappaMinus1 = 2.0 / (kKappa - 1.0);

constexpr double kLowLayerTop_m = 11000.0;
constexpr double kHighLayerBase_m = 25000.0;
constexpr double kLapseLow_K_m = -0.0065;
constexpr double kLapseHigh_K_m = 0.003;
constexpr double kGasConstant_J_kgK = 287.1;

// tan 15 deg: the largest side or vertical flow the probe follows.
constexpr double kTan15 = 0.2679491924311227;

// Takes the sea-level state from the atmosphere as it stands, then the
// states at the two layer boundaries, and the fixed layer constants.
void take_constants(INDICATORS& ind) {
  // The atmosphere's current state is taken as sea level, so it must hold altitude 0 here. The
  // constructor relies on the fresh record; RecomputeConstants computes 0 first.
  ind.a0 = ind.Atmosphere.a;
  ind.T0 = ind.Atmosphere.T;
  ind.p0 = ind.Atmosphere.p;
  ind.rho0 = ind.Atmosphere.rho;
  // Resetting the reference here undoes any earlier SetReference.
  ind.p_ref = ind.p0;
  ind.T_ref = ind.T0;
  // Each Compute overwrites the record, so afterwards Atmosphere holds the 25000 m state.
  ind.Atmosphere.Compute(kLowLayerTop_m);
  ind.p_11km = ind.Atmosphere.p;
  ind.T_11km = ind.Atmosphere.T;
  ind.Atmosphere.Compute(kHighLayerBase_m);
  ind.p_25km = ind.Atmosphere.p;
  ind.T_25km = ind.Atmosphere.T;
  ind.lapse_low = kLapseLow_K_m;
  ind.lapse_high = kLapseHigh_K_m;
  ind.R = kGasConstant_J_kgK;
  ind.g = kPerfGravity_m_s2;
}

}  // namespace

INDICATORS::INDICATORS() {
  // A fresh atmosphere record holds the sea-level state of the standard day.
  take_constants(*this);
}

void INDICATORS::RecomputeConstants() {
  Atmosphere.Compute(0.0);
  take_constants(*this);
}

void INDICATORS::SetReference(double p, double T) {
  p_ref = p;
  T_ref = T;
}

double INDICATORS::Mach(double V, double H) {
  // Mach, EAS and CAS(V, H) overwrite Atmosphere, which is why they are not const.
  Atmosphere.Compute(H);
  return V / Atmosphere.a;
}

double INDICATORS::EAS(double V, double H) {
  Atmosphere.Compute(H);
  // EAS = V sqrt(rho / rho0): where the density is a quarter of sea level's, EAS is V / 2.
  return V / std::sqrt(rho0 / Atmosphere.rho);
}

double INDICATORS::CAS(double V, double H) {
  Atmosphere.Compute(H);
  return CAS(V, Atmosphere.p, Atmosphere.rho);
}

double INDICATORS::CAS(double V, double p, double rho) const {
  // The negated tests also turn away NaN pressures and densities.
  if (!(p > 0.0) || !(rho > 0.0)) return 0.0;
  CAS_MEMO& m = cas_memo_;
  // The memo keeps the sea-level values too, so RecomputeConstants makes an old result miss.
  if (m.valid && V == m.V && p == m.p && rho == m.rho && a0 == m.a0 && p0 == m.p0 &&
      rho0 == m.rho0)
    return m.cas;
  const double eas = V * std::sqrt(rho / rho0);
  const double ratio = eas / a0;
  // The squared Mach number, V^2 rho / (kappa p), is formed from a0, p0 and rho0. Then the impact
  // pressure over p0 is taken from it, and that is reversed at sea level. At p0 and rho0, q + 1 =
  // (1 + 0.2 M^2)^3.5, so the result comes back to V.
  const double mach2 = ratio * ratio * (p0 / p);
  const double q = (std::pow(1.0 + kHalfKappaMinus1 * mach2, kImpactExponent) - 1.0) * p / p0;
  const double cas =
      a0 * std::sqrt(kTwoOverKappaMinus1) * std::sqrt(std::pow(q + 1.0, kRecoveryExponent) - 1.0);
  m = CAS_MEMO{V, p, rho, a0, p0, rho0, cas, 1};
  return cas;
}

double INDICATORS::TasFromCas(double Vc, double p, double rho) const {
  if (!(p > 0.0) || !(rho > 0.0)) return 0.0;
  const double ratio = Vc / a0;
  // The steps of CAS are reversed: the impact pressure from Vc at sea level, referred to the local
  // pressure, then scaled by sqrt(p / p0) and sqrt(rho0 / rho).
  const double q = (std::pow(1.0 + kHalfKappaMinus1 * ratio * ratio, kImpactExponent) - 1.0) * p0 / p;
  return a0 * std::sqrt(kTwoOverKappaMinus1) * std::sqrt(std::pow(q + 1.0, kRecoveryExponent) - 1.0) *
         std::sqrt(p / p0) * std::sqrt(rho0 / rho);
}

double INDICATORS::IAS(const VECTOR3& body_velocity, double p, double rho) const {
  // For a negative u the bound is 0, so v and w are zeroed as well and IAS is 0. For u = 100 and v
  // = 50, v is cut to 26.8.
  const double u = max_d(body_velocity.x, 0.0);
  const double bound = kTan15 * u;
  const double v = limit_abs(body_velocity.y, bound);
  const double w = limit_abs(body_velocity.z, bound);
  return CAS(std::sqrt(u * u + v * v + w * w), p, rho);
}

double INDICATORS::PressureAltitude(double p) const {
  if (!(p > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  // Three layers: a linear lapse from p_ref and T_ref down to p_11km, isothermal at T_11km up to
  // p_25km, and the upper lapse beyond. SetReference moves only the lowest layer.
  if (p >= p_11km) {
    return T_ref / lapse_low * (std::pow(p / p_ref, -lapse_low * R / g) - 1.0);
  }
  if (p >= p_25km) {
    return kLowLayerTop_m - R * T_11km / g * std::log(p / p_11km);
  }
  return kHighLayerBase_m + T_25km / lapse_high * (std::pow(p / p_25km, -lapse_high * R / g) - 1.0);
}
