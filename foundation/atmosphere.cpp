// Standard atmosphere (see atmosphere.h).
#include "foundation/atmosphere.h"

#include "foundation/units.h"

#include <cmath>

using units::kStandardGravity_m_s2;

namespace {

// Model constants; the viscosity follows a power law in T / T_mu0 with exponent 0.8.
constexpr double kGasConstant_J_kgK = 287.1;
constexpr double kKappa = 1.4;
constexpr double kEarthRadius_m = 6356766.0;
constexpr double kViscosity_kg_ms = 1.7894e-5;
constexpr double kViscosityRefTemperature_K = 288.15;
constexpr double kViscosityExponent = 0.8;

constexpr double kSeaLevelTemperature_K = 288.15;
constexpr double kSeaLevelPressure_Pa = 101325.0;
constexpr double kSeaLevelDensity_kg_m3 = 1.2247989235549592;   // 101325 / (287.1 * 288.15)
constexpr double kSeaLevelSoundSpeed_m_s = 340.3219225968259;   // sqrt(1.4 * 287.1 * 288.15)

// The tropospheric model that SetConditions moves; the standard tropopause is (288.15 - 216.65) /
// 0.0065 = 11000 m.
constexpr double kTropopause_m = 11000.0;
constexpr double kTropopauseTemperature_K = 216.65;
constexpr double kIsothermalTop_m = 20000.0;
constexpr double kTroposphereLapse_K_m = -0.0065;
constexpr int kIsothermalTopLayer = 2;  // the layer starting at 20000 m

constexpr double kLayerBase_m[] = {0, 11000, 20000, 32000, 47000, 51000, 71000, 84852};
constexpr double kLayerLapse_K_m[] = {-0.0065, 0, 0.001, 0.0028, 0, -0.0028, -0.002};

constexpr double kUpperAltitude_m[] = {84852,  90000,  100000, 110000, 120000, 130000,
                                       140000, 150000, 160000, 180000, 200000, 220000};
constexpr double kUpperTemperature_K[] = {0, 200, 240, 270, 330, 390,
                                          447, 503, 560, 676.9, 792.5, 906.6};
constexpr double kUpperPressure_Pa[] = {0,
                                        0.239980266,
                                        0.079993422,
                                        0.026664474,
                                        0.0079993422,
                                        0.0026664474,
                                        0.0009332566,
                                        0.0004932928,
                                        0.0002666447,
                                        9.3325659e-5,
                                        3.9996711e-5,
                                        1.86651318e-5};
constexpr double kUpperTop_m = 220000.0;

// Newton search: central-difference slope step, converged once |density error| < 1e-17 kg/m^3.
constexpr int kDensityMaxIterations = 1000;
constexpr double kDensityStep_m = 1e-5;
constexpr double kDensityConverged = 1e-34;

}  // namespace

STD_ATMOSPHERE::STD_ATMOSPHERE()
    : R(kGasConstant_J_kgK),
      kappa(kKappa),
      g0(kStandardGravity_m_s2),
      r0(kEarthRadius_m),
      mu0(kViscosity_kg_ms),
      T_mu0(kViscosityRefTemperature_K),
      T_sl(kSeaLevelTemperature_K),
      p_sl(kSeaLevelPressure_Pa),
      T(kSeaLevelTemperature_K),
      p(kSeaLevelPressure_Pa),
      rho(kSeaLevelDensity_kg_m3),
      a(kSeaLevelSoundSpeed_m_s),
      mu(0.0),
      nu(0.0),
      dT_sl(0.0),
      dp_sl(0.0),
      H_base(),
      lapse(),
      T_base(),
      p_base(),
      H_upper(),
      T_upper(),
      p_upper(),
      H_tropo(kTropopause_m),
      T_tropo(kTropopauseTemperature_K),
      H_iso_top(kIsothermalTop_m),
      lapse_tropo(kTroposphereLapse_K_m),
      H(0.0) {
  // Bases are built upward from sea level, each from the one below, so the layers join
  // continuously; e.g. 288.15 - 0.0065 * 11000 = 216.65 K at 11000 m.
  for (int i = 0; i < kLayerBases; ++i) H_base[i] = kLayerBase_m[i];
  for (int i = 0; i < kLayerBases - 1; ++i) lapse[i] = kLayerLapse_K_m[i];
  T_base[0] = kSeaLevelTemperature_K;
  p_base[0] = kSeaLevelPressure_Pa;
  for (int i = 0; i + 1 < kLayerBases; ++i) {
    const double dH = H_base[i + 1] - H_base[i];
    T_base[i + 1] = T_base[i] + dH * lapse[i];
    double f;
    // A layer with a lapse rate uses the power law of the temperature ratio; an isothermal layer
    // uses exponential decay, where T_base[i + 1] equals T_base[i].
    if (lapse[i] != 0.0) {
      f = std::pow(T_base[i + 1] / T_base[i], -g0 / (lapse[i] * R));
    } else {
      f = std::exp(-g0 * dH / (R * T_base[i + 1]));
    }
    p_base[i + 1] = p_base[i] * f;
  }
  for (int i = 0; i < kUpperRows; ++i) {
    H_upper[i] = kUpperAltitude_m[i];
    T_upper[i] = kUpperTemperature_K[i];
    p_upper[i] = kUpperPressure_Pa[i];
  }
  // Row 0 of the upper table takes the state at the last layer base, so interpolation above 84852
  // m starts from the layered model's top.
  T_upper[0] = T_base[kLayerBases - 1];
  p_upper[0] = p_base[kLayerBases - 1];
}

// E.g. h = 10000 m gives 9984.3 m; GeometricAltitude inverts it.
double STD_ATMOSPHERE::GeopotentialAltitude(double h) const { return r0 * h / (r0 + h); }

double STD_ATMOSPHERE::GeometricAltitude(double H_geo) const { return r0 * H_geo / (r0 - H_geo); }

int STD_ATMOSPHERE::LayerAbove20km(double H_geo) const {
  // Stops at the last layer (index kLayerBases - 2), which then takes anything above it. E.g.
  // 40000 m: 32000 < 40000 moves to layer 3, and 47000 >= 40000 stops there.
  int i = kIsothermalTopLayer;
  while (i < kLayerBases - 2 && !(H_geo <= H_base[i + 1])) ++i;
  return i;
}

double STD_ATMOSPHERE::Temperature(double H_geo) {
  // The troposphere follows the day's T_sl and movable tropopause; above 220000 m the table is
  // clamped, so its top row holds. E.g. H = 5000 m on the standard day: 288.15 - 32.5 = 255.65 K.
  if (H_geo <= H_tropo) {
    T = T_sl + H_geo * lapse_tropo;
  } else if (H_geo <= H_iso_top) {
    T = T_tropo;
  } else if (H_geo > H_base[kLayerBases - 1]) {
    T = TableValue(H_upper, T_upper, kUpperRows, H_geo, H_geo <= kUpperTop_m);
  } else {
    const int i = LayerAbove20km(H_geo);
    T = T_base[i] + lapse[i] * (H_geo - H_base[i]);
  }
  return T;
}

double STD_ATMOSPHERE::Pressure(double H_geo) {
  // Reads T, so Temperature must run first for the same altitude. From 20000 m up, the
  // standard-day bases built in the constructor apply.
  const double exponent_tropo = -g0 / (R * lapse_tropo);
  if (H_geo <= H_tropo) {
    p = p_sl * std::pow(T / T_sl, exponent_tropo);
  } else if (H_geo <= H_iso_top) {
    p = p_sl * std::pow(T_tropo / T_sl, exponent_tropo) *
        std::exp(-g0 * (H_geo - H_tropo) / (R * T));
  } else if (H_geo > H_base[kLayerBases - 1]) {
    p = TableValue(H_upper, p_upper, kUpperRows, H_geo, H_geo <= kUpperTop_m);
  } else {
    const int i = LayerAbove20km(H_geo);
    if (lapse[i] != 0.0) {
      p = p_base[i] * std::pow(T / T_base[i], -g0 / (R * lapse[i]));
    } else {
      p = p_base[i] * std::exp(-g0 * (H_geo - H_base[i]) / (R * T));
    }
  }
  return p;
}

void STD_ATMOSPHERE::Compute(double h) {
  // Pressure reads the stored T. E.g. standard sea level: rho = 101325 / (287.1 * 288.15) = 1.2248
  // kg/m^3, and mu = mu0.
  H = GeopotentialAltitude(h);
  Temperature(H);
  Pressure(H);
  rho = p / (R * T);
  a = std::sqrt(kappa * R * T);
  mu = mu0 * std::pow(T / T_mu0, kViscosityExponent);
  nu = mu / rho;
}

double STD_ATMOSPHERE::SetConditions(double h, double T_h, double p_h) {
  // The measuring altitude counts at most up to the current tropopause; dividing out the
  // tropospheric pressure ratio gives the sea-level pressure. E.g. 293.15 K at h = 0: f = 1, and
  // the tropopause moves to 76.5 / 0.0065 = 11769 m.
  const double h_tropo = h < H_tropo ? h : H_tropo;
  const double T_new = T_h - lapse_tropo * h_tropo;
  const double f = std::pow(T_h / T_new, -g0 / (R * lapse_tropo));
  const double p_new = p_h / f;
  // Offsets are from the previous sea-level state, so repeated calls record only the last change.
  dT_sl = T_new - T_sl;
  dp_sl = p_new - p_sl;
  T_sl = T_new;
  p_sl = p_new;
  H_tropo = (T_new - T_tropo) / -lapse_tropo;
  return H_tropo;
}

double STD_ATMOSPHERE::AltitudeForDensity(double rho_wanted, double h_start) {
  // Three evaluations per step; on convergence the stored state belongs to the returned h.
  double h = h_start;
  for (int iteration = 0; iteration < kDensityMaxIterations; ++iteration) {
    Compute(h);
    const double d = rho - rho_wanted;
    if (d * d < kDensityConverged) return h;
    Compute(h + kDensityStep_m);
    const double rho_up = rho;
    Compute(h - kDensityStep_m);
    const double slope = (rho_up - rho) / (2.0 * kDensityStep_m);
    h -= d / slope;
  }
  return h;
}

double STD_ATMOSPHERE::ClampToTable(const double* table, int n, double x) const {
  // Either table order works; an empty table leaves x unchanged.
  if (n < 1) return x;
  const double first = table[0];
  const double last = table[n - 1];
  const double lo = first < last ? first : last;
  const double hi = first < last ? last : first;
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

int STD_ATMOSPHERE::FindInterval(const double* table, int n, double x) const {
  if (n < 2) return 0;
  const bool ascending = table[n - 1] >= table[0];
  auto below = [ascending](double u, double v) { return ascending ? u <= v : u >= v; };
  if (below(x, table[0])) return 0;
  if (below(table[n - 1], x)) return n - 2;
  // Bisection keeps table[lo] at or below x and table[hi] above it. E.g. H_upper with x = 95000:
  // hi goes 11, 5, 2 and lo goes 0, 1, giving the 90000..100000 interval.
  int lo = 0;
  int hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (below(table[mid], x)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

double STD_ATMOSPHERE::TableValue(const double* altitudes, const double* values, int n, double x,
                                  int no_clamp) const {
  // Unclamped, an x outside the table extrapolates along the end interval. E.g. 95000 m: (5000 *
  // 240 + 5000 * 200) / 10000 = 220 K.
  if (n < 1) return 0.0;
  if (n == 1) return values[0];
  if (!no_clamp) x = ClampToTable(altitudes, n, x);
  const int i = FindInterval(altitudes, n, x);
  return ((x - altitudes[i]) * values[i + 1] + (altitudes[i + 1] - x) * values[i]) /
         (altitudes[i + 1] - altitudes[i]);
}
