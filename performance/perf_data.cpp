// Performance data: the polar built after each read and the engine model.
#include "performance/perf_data.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/interpolation.h"
#include "foundation/modal_ui.h"
#include "foundation/polar_fit.h"
#include "foundation/text_io_locale.h"
#include "foundation/units.h"

namespace {

using units::kPi;

// Propeller efficiency polynomial in V [m/s], in percent.
constexpr double kEtaA = -0.0084;
constexpr double kEtaB = 1.2055;
constexpr double kEtaC = 43.455;
constexpr double kPercent = 100.0;

// Jet thrust lapse with density ratio: T = T0 sigma^0.85.
constexpr double kJetDensityExponent = 0.85;
// Axial-flow turbojet speed law: 1 - 0.605 M + 0.725 M^2.
constexpr double kAxialM1 = 0.605;
constexpr double kAxialM2 = 0.725;
// By-pass ratio against speed-loss factor k, interpolated linearly.
constexpr double kBypassRatios[3] = {1.0, 8.0, 9.0};
constexpr double kBypassLoss[3] = {0.3, 0.65, 0.65};

bool finite_positive(double x) { return std::isfinite(x) && x > 0.0; }

// An engine gives nothing rather than a negative power or thrust: above the
// altitude where the propeller model's power runs out, beyond the Mach number
// where a by-pass jet's speed law reaches zero, and where a table's
// extrapolation falls below zero.
double not_negative(double power_or_thrust) { return power_or_thrust < 0.0 ? 0.0 : power_or_thrust; }

double* new_array(int n) { return new double[n > 0 ? n : 0](); }

}  // namespace

PERF_DATA::PERF_DATA() {
  atmosphere.Compute(0.0);
  nPolar = NAero;
  dViewCL = dPolarCL;
  dViewCD = dPolarCD;
}

void PERF_DATA::Refuse(const char* reason) {
  iUsable = 0;
  std::snprintf(cLoadError, sizeof cLoadError, "%s", reason);
  nPolar = 0;
  dViewCL = nullptr;
  dViewCD = nullptr;
}

int PERF_DATA::Read(const char* path) {
  const int result = PERF_DATA_BASE::Read(path);
  if (result != 0) Refuse(cReadError[0] ? cReadError : "the file could not be read");
  return result;
}

void PERF_DATA::AfterRead() {
  iUsable = 0;
  cLoadError[0] = '\0';
  bool polar_ok = iAeroKind == AERO_MINIMUM ? BuildMinimumPolar() : FitTablePolar();
  if (!polar_ok) return;
  nPolar = NAero;
  dViewCL = dPolarCL;
  dViewCD = dPolarCD;
  if (!ParabolaUsable()) return;
  if (iPlantType != PLANT_JET && iPlantType != PLANT_PROPELLER) {
    char reason[kLoadErrorSize];
    std::snprintf(reason, sizeof reason, "unknown power plant type (%d)", iPlantType);
    Refuse(reason);
    return;
  }
  iUsable = 1;
}

bool PERF_DATA::ParabolaUsable() {
  if (finite_positive(dCD0) && finite_positive(dARe)) return true;
  char reason[kLoadErrorSize];
  std::snprintf(reason, sizeof reason, "the drag polar needs a finite positive CD0 and ARe (CD0 = %g, ARe = %g)",
                dCD0, dARe);
  Refuse(reason);
  return false;
}

// Minimum aero data: the parabolic polar from CD0 and ARe, CL from -0.5 in
// steps of 0.05, the last point at CLmax exactly.
bool PERF_DATA::BuildMinimumPolar() {
  if (!ParabolaUsable()) return false;
  const double count = std::isfinite(dCLmax) ? (dCLmax - kMinimumPolarCL) / kMinimumPolarStep : -1.0;
  if (!(count > -1.0) || count >= kMaxPoints) {
    char reason[kLoadErrorSize];
    std::snprintf(reason, sizeof reason, "CLmax = %g gives no usable polar point count", dCLmax);
    Refuse(reason);
    return false;
  }
  const int n = static_cast<int>(count) + 1;
  delete[] dPolarCL;
  delete[] dPolarCD;
  dPolarCL = new_array(n);
  dPolarCD = new_array(n);
  NAero = n;
  const double k = 1.0 / (kPi * dARe);
  for (int i = 0; i < n; ++i) {
    const double cl = i < n - 1 ? kMinimumPolarCL + kMinimumPolarStep * i : dCLmax;
    dPolarCL[i] = cl;
    dPolarCD[i] = dCD0 + cl * cl * k;
  }
  return true;
}

// Partial or full aero data: CD0 and ARe from the points, first estimated
// from the smallest drag and the middle point, then fitted by least squares.
bool PERF_DATA::FitTablePolar() {
  if (NAero < 2 || !dPolarCL || !dPolarCD) {
    char reason[kLoadErrorSize];
    std::snprintf(reason, sizeof reason, "the drag polar needs at least 2 points (%d given)", NAero);
    Refuse(reason);
    return false;
  }
  double cd0 = dPolarCD[0];
  for (int i = 1; i < NAero; ++i) cd0 = std::fmin(cd0, dPolarCD[i]);
  const int m = NAero / 2;
  dCD0 = cd0;
  dARe = dPolarCL[m] * dPolarCL[m] / (dPolarCD[m] - cd0) / kPi;
  double c[2] = {0.0, 0.0};
  int status = -1;
  least_squares_fit2(dPolarCL, dPolarCD, NAero, c, &status);
  if (status == 0 && c[0] > 0.0 && c[1] > 0.0) {
    dCD0 = c[0];
    dARe = 1.0 / (kPi * c[1]);
  }
  return true;
}

double PERF_DATA::SFC(double fraction) const {
  if (iSFCstatus == SFC_AVERAGE || NSFC < 1 || !dPpct || !dSFCtab) return dSFCavg;
  return interp_1d(dPpct, dSFCtab, NSFC, fraction, 1, 1);
}

double PERF_DATA::PropEfficiency(double V) const {
  // A table over the first parameter holds thrust power: the efficiency
  // that turned the shaft power into it.
  if (iPowerKind == POWER_VS_ALTITUDE_AND_PAR) return kPropellerEfficiency;
  return (kEtaA * V * V + kEtaB * V + kEtaC) / kPercent;
}

double PERF_DATA::RatedShaftPower() const {
  if (iPowerKind == POWER_VS_ALTITUDE_AND_PAR) return dPmax / kPropellerEfficiency;
  return dPmax;
}

double PERF_DATA::WrongEngineType() {
  modal_ui().Alert("Wrong engine type");
  return 0.0;
}

double PERF_DATA::MaxPowerModel(double H) {
  atmosphere.Compute(0.0);
  const double rho0 = atmosphere.rho;
  atmosphere.Compute(H);
  const double sigma = atmosphere.rho / rho0;
  if (iPlantType == PLANT_PROPELLER) {
    const double c = dEngineFactor;
    return not_negative(kPerfUnitsPerKilo * dPmax * (sigma - c) / (1.0 - c));
  }
  if (iPlantType == PLANT_JET) return kPerfUnitsPerKilo * dPmax * std::pow(sigma, kJetDensityExponent);
  return WrongEngineType();
}

double PERF_DATA::TableColumnAt(double H) const {
  if (NAlt < 1 || NPar < 1 || !dAlt || !dPower) return 0.0;
  if (NPar == 1) return not_negative(interp_linear_unsorted(dAlt, dPower, NAlt, H, 1));
  // The column of the first parameter.
  std::vector<double> column(NAlt);
  for (int k = 0; k < NAlt; ++k) column[k] = dPower[static_cast<long long>(k) * NPar];
  return not_negative(interp_linear_unsorted(dAlt, column.data(), NAlt, H, 1));
}

double PERF_DATA::MaxPower(double H) {
  if (iPowerKind == POWER_NONE) return MaxPowerModel(H);
  if (iPowerKind == POWER_VS_ALTITUDE) return kPerfUnitsPerKilo * TableColumnAt(H);
  return 0.0;
}

double PERF_DATA::BypassThrustLoss(double B) { return interp_1d(kBypassRatios, kBypassLoss, 3, B, 1, 1); }

double PERF_DATA::AvailablePower(double H, double V) {
  atmosphere.Compute(H);
  const double mach = V / atmosphere.a;
  if (iPowerKind == POWER_VS_ALTITUDE_AND_PAR) {
    if (NPar < 1 || NAlt < 1 || !dPar || !dAlt || !dPower) return 0.0;
    const double par = iPlantType == PLANT_PROPELLER ? V : mach;
    return not_negative(kPerfUnitsPerKilo * interp_2d(dPar, dAlt, dPower, NPar, NAlt, par, H, 0, 1, 1, 1));
  }
  double x0;
  if (iPowerKind == POWER_NONE) {
    x0 = MaxPowerModel(H);
  } else {
    x0 = kPerfUnitsPerKilo * TableColumnAt(H);
    atmosphere.Compute(H);
  }
  if (iPlantType == PLANT_PROPELLER) return not_negative(x0 * PropEfficiency(V));
  if (iPlantType == PLANT_JET) {
    if (dBypassRatio == 0.0) return not_negative(x0 * (1.0 - kAxialM1 * mach + kAxialM2 * mach * mach));
    return not_negative(x0 * (1.0 - BypassThrustLoss(dBypassRatio) * mach));
  }
  return WrongEngineType();
}

std::string PERF_DATA::SetRangeAltitude(const char* text) {
  const C_NUMERIC_SCOPE numbers_with_point;
  const char* begin = text ? text : "";
  char* end = nullptr;
  errno = 0;
  const double h = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  const bool number = end != begin && end && *end == '\0' && errno != ERANGE && std::isfinite(h);
  if (number && h >= dHmin && h <= dHmax) {
    dAltRE = h;
    return std::string();
  }
  char line[256];
  std::snprintf(line, sizeof line,
                "Range and endurance altitude \"%.64s\" refused: %s %.0f to %.0f [m]; %.0f [m] kept", begin,
                number ? "it lies outside the altitudes analysed," : "not a number of metres from", dHmin, dHmax,
                dAltRE);
  return line;
}
