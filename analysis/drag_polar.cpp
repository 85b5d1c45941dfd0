/*
 * Builds a drag polar for one aero data set at one altitude and derives range and endurance from
 * it. Build samples the coefficient tables from the maximum angle of attack downward, solving each
 * point for the Mach number of level flight at maximum take-off mass. It then estimates CD0 and
 * ARe and refines them with a least-squares fit. RangeEndurance needs a prior Build, because it
 * reads the stored samples, the mass data, the engine kind and the fitted constants. CheckInputs
 * and InputsFault report the first input that is out of range.
 */
#include "analysis/drag_polar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "foundation/interpolation.h"
#include "foundation/memfun.h"
#include "foundation/polar_fit.h"
#include "foundation/units.h"

using units::kDegToRad;
using units::kRadToDeg;
using units::kStandardGravity_m_s2;

namespace {

using units::kPi;

// One lookup of a coefficient table; an absent table reads 0.
double table_value(AERO_DATA& aero, int id, const double* v) {
  // A missing table array or entry reads as zero instead of failing, so a set without a
  // maximum-alpha table starts the sweep at 0 degrees.
  if (aero.AeroChar == nullptr || aero.AeroChar[id] == nullptr) return 0.0;
  return aero.AeroChar[id]->Value(v, kFlightVarCount);
}

}  // namespace

POLAR_DATA::~POLAR_DATA() { Release(); }

void POLAR_DATA::Release() {
  delete_tab(dCL, "dCL");
  delete_tab(dCD, "dCD");
  pCL = nullptr;
  pCD = nullptr;
}

void POLAR_DATA::Init() {
  Release();
  dCLCur = dCDCur = dKCur = 0.0;
  dCD0 = dARe = 0.0;
  iNoPoints = 0;
  iEngine = 0;
  dSFC = dEta = dMass0 = dFuel = dFuelMass = dS = dRhoH = dVel = 0.0;
  dRangeCL = dRangeV1 = dRangeV2 = 0.0;
  dEndurCL = dEndurV1 = dEndurV2 = 0.0;
}

int32_t POLAR_DATA::Build(AIRPLANE_DATA* airplane, int set, double altitude) {
  if (airplane == nullptr) return -1;
  const double m0 = airplane->dMaxTOMass;
  const double fuel = airplane->dFuelMass * (1.0 - 0.01 * airplane->dFuelReserve);
  const double sfc = airplane->dSFC;
  // Odd engine types become 1 and even ones become 2. RangeEndurance uses the first formula set
  // only for 1.
  const int32_t engine = (airplane->iEngineType % 2 != 0) ? 1 : 2;
  // Set 2 selects the second aero set; any other value selects the first.
  AERO_SET& aero_set = airplane->Aero[set == 2 ? 1 : 0];
  AERO_DATA& aero = aero_set.AeroData;

  // Earlier samples are freed first, so building again does not leak them.
  Release();
  dCL = new double[kPoints]();
  dCD = new double[kPoints]();

  STD_ATMOSPHERE atmosphere;
  atmosphere.Compute(altitude);
  const double rho = atmosphere.rho;
  const double sound = atmosphere.a;
  dRhoH = rho;

  double v[kFlightVarCount + 1] = {};
  v[FV_RHO] = rho;
  v[FV_ALT] = altitude;

  // Mach and airspeed are held inside their grids while the polar is sampled.
  int32_t kept[kFlightVarCount];
  // The flags are saved here and restored after the sweep, so the aero set's interpolation options
  // are unchanged afterwards.
  for (int i = 0; i < kFlightVarCount; ++i) kept[i] = aero_set.Interp.Opt[INTERP_OPTIONS::kFlagBase + i];
  aero_set.Interp.Opt[INTERP_OPTIONS::kFlagBase + FV_MACH] = 0;
  aero_set.Interp.Opt[INTERP_OPTIONS::kFlagBase + FV_TAS] = 0;
  aero.SetInterpOptions(aero_set.Interp);

  const double alpha_max = table_value(aero, AC_Alfa_max, v) * kRadToDeg;
  // For example, with a maximum of 15 degrees, a lowest angle of -5 and 21 points, the step is 1
  // degree and point i lies at 15 - i.
  const double step = (alpha_max - kLowestAlpha_deg) / (kPoints - 1);
  const double area = aero_set.S;
  // If the density or the area is not positive, the factor is 0, so the speed and Mach stay 0 and
  // the tables are read at Mach 0.
  const double lift_factor = (rho > 0.0 && area > 0.0) ? rho * area : 0.0;
  for (int i = 0; i < kPoints; ++i) {
    const double alpha = alpha_max - i * step;
    v[FV_ALPHA_DEG] = alpha;
    v[FV_ALPHA_RAD] = alpha * kDegToRad;
    double cl = table_value(aero, AC_Cz, v);
    double cl_next = cl;
    // This is a fixed-point iteration: the level-flight speed at mass m0 for the current CL gives
    // a Mach number, which gives a new CL. It stops once CL changes by no more than the tolerance,
    // or after kMachPasses passes. kSmallestLift keeps a near-zero CL from dividing by zero.
    for (int pass = 0; pass < kMachPasses; ++pass) {
      const double lift = std::max(std::fabs(cl), kSmallestLift) * lift_factor;
      const double speed = lift > 0.0 ? std::sqrt(2.0 * m0 * kStandardGravity_m_s2 / lift) : 0.0;
      v[FV_MACH] = sound > 0.0 ? speed / sound : 0.0;
      cl_next = table_value(aero, AC_Cz, v);
      if (std::fabs(cl_next - cl) <= kMachTolerance) break;
      cl = cl_next;
    }
    const double cd = table_value(aero, AC_Cx, v);
    // With AxisSystem 1 the table values are stored as read; otherwise both coefficients are
    // rotated through alpha.
    if (aero_set.AxisSystem == 1) {
      dCL[i] = cl_next;
      dCD[i] = cd;
    } else {
      const double a = alpha * kDegToRad;
      dCL[i] = cl_next * std::cos(a) - cd * std::sin(a);
      dCD[i] = cd * std::cos(a) + cl_next * std::sin(a);
    }
  }

  for (int i = 0; i < kFlightVarCount; ++i) aero_set.Interp.Opt[INTERP_OPTIONS::kFlagBase + i] = kept[i];
  aero.SetInterpOptions(aero_set.Interp);

  iNoPoints = kPoints;
  pCL = dCL;
  pCD = dCD;
  dS = area;
  iEngine = engine;
  dSFC = sfc;
  dEta = kPropEfficiency;
  dMass0 = m0;
  dFuel = fuel;
  dFuelMass = airplane->dFuelMass;

  // The first estimates take the smallest CD as CD0 and solve CD = CD0 + CL²/(pi·ARe) at the
  // middle sample. The fit replaces them only when it reports status 0 and both coefficients are
  // positive.
  dCD0 = *std::min_element(dCD, dCD + kPoints);
  const int mid = kPoints / 2;
  const double excess = (dCD[mid] - dCD0) * kPi;
  dARe = excess > 0.0 ? dCL[mid] * dCL[mid] / excess : 0.0;
  double c[2] = {0.0, 0.0};
  int status = -1;
  least_squares_fit2(dCL, dCD, kPoints, c, &status);
  if (status == 0 && c[0] > 0.0 && c[1] > 0.0) {
    dCD0 = c[0];
    dARe = 1.0 / (kPi * c[1]);
  }
  return status;
}

int32_t POLAR_DATA::CheckInputs(char* message, int size) const {
  const std::string why = InputsFault();
  if (why.empty()) return 0;
  if (message != nullptr && size > 0) std::snprintf(message, static_cast<size_t>(size), "%s", why.c_str());
  return -1;
}

std::string POLAR_DATA::InputsFault() const {
  const std::string inputs = range_inputs_fault(dMass0, dFuelMass, dSFC);
  if (!inputs.empty()) return inputs;
  // The negated comparisons also reject NaN.
  if (!(dFuel >= 0.0) || !(dFuel < dMass0)) {
    // Only a reserve outside 0..100 % takes the usable fuel there.
    char text[160];
    std::snprintf(text, sizeof text,
                  "Fuel reserve [%%] refused: it leaves %.6g kg of usable fuel, which must be from 0 up to below "
                  "the Max TO mass",
                  dFuel);
    return text;
  }
  if (!(dS > 0.0)) return "Wing area of the aero data set must be positive";
  return "";
}

double POLAR_DATA::PolarCD(double cl) const {
  if (pCL == nullptr || pCD == nullptr || iNoPoints < 1) return 0.0;
  return interp_1d(pCL, pCD, iNoPoints, cl, 1, 1);
}

double POLAR_DATA::SpecificRange(double mass) {
  const double g = kStandardGravity_m_s2;
  // The lift coefficient comes from level flight at this mass, using the density, area and speed
  // that RangeEndurance stored. The result is L/D divided by weight times SFC.
  const double cl = 2.0 * mass * g / (dRhoH * dS * dVel * dVel);
  const double cd = PolarCD(cl);
  dCLCur = cl;
  dCDCur = cd;
  dKCur = cl / cd;
  return dKCur / (mass * g * dSFC);
}

double POLAR_DATA::IntegrateSpecificRange(double ma, double mb, int n) {
  if (n < 1) return 0.0;
  // This is Simpson's rule over 2n intervals: the halved ends plus the doubled odd samples, times
  // 2h/3, equal h/3·(ends + 4·odd + 2·even). For n = 1 it is h/3·(f(ma) + 4·f(mid) + f(mb)).
  const int intervals = 2 * n;
  const double h = (mb - ma) / intervals;
  const double f_a = SpecificRange(ma);
  const double f_b = SpecificRange(mb);
  double sum = 0.5 * (f_a + f_b);
  for (int i = 1; i < intervals; ++i) {
    const double f = SpecificRange(ma + i * h);
    sum += (i % 2 != 0) ? 2.0 * f : f;
  }
  return 2.0 * h / 3.0 * sum;
}

int32_t POLAR_DATA::RangeEndurance(double rho, double V) {
  dRangeCL = dRangeV1 = dRangeV2 = 0.0;
  dEndurCL = dEndurV1 = dEndurV2 = 0.0;
  // On invalid inputs, or when the polar has no positive CD0 and ARe, all results stay zero and
  // the call returns -1.
  if (CheckInputs(nullptr, 0) != 0 || !(rho > 0.0) || !(V > 0.0) || !(dCD0 > 0.0) || !(dARe > 0.0))
    return -1;
  const double g = kStandardGravity_m_s2;
  dRhoH = rho;
  dVel = V;
  const double m0 = dMass0;
  const double m1 = m0 - dFuel;
  // Non-positive usable fuel returns 0 with zeroed results.
  if (m1 >= m0) return 0;  // nothing to burn

  const double cl0 = 2.0 * m0 * g / (rho * dS * V * V);
  const double cd0 = PolarCD(cl0);
  const double k0 = cl0 / cd0;
  dCLCur = cl0;
  dCDCur = cd0;
  dKCur = k0;

  const double q = rho * V * V * dS * std::sqrt(kPi * dARe * dCD0);
  const double u = std::sqrt(kPi * dARe / dCD0);
  // The difference of the arctangents at the start mass and the end mass feeds the closed-form V1
  // endurance of both engine kinds.
  const double delta = std::atan(kTwoGravity_m_s2 * m0 / q) - std::atan(kTwoGravity_m_s2 * m1 / q);
  const double integral = IntegrateSpecificRange(m1, m0, kSimpsonIntervals / 2);

  if (iEngine == 1) {
    dEndurCL = k0 * 10.0 * std::log(m0 / m1) / (dSFC * g);
    dRangeCL = std::sqrt(2.0 * cl0 / (rho * g * dS)) * 72.0 * (std::sqrt(m0) - std::sqrt(m1)) / (dSFC * cd0);
    dEndurV1 = u * 10.0 * delta / (dSFC * g);
    dEndurV2 = 10.0 * integral;
  } else {
    dEndurCL = 2000.0 * std::pow(cl0, 1.5) * std::sqrt(dS * rho / kTwoGravity_m_s2) * dEta *
               (1.0 / std::sqrt(m1) - 1.0 / std::sqrt(m0)) / (cd0 * dSFC * g);
    dRangeCL = k0 * 3600.0 * dEta * std::log(m0 / m1) / (dSFC * g);
    dEndurV1 = dEta * 1000.0 / (g * V * dSFC) * u * delta;
    dEndurV2 = (dEta * 1000.0 / V) * integral;
  }
  // Since 3.6·V is the speed in km/h, each range is that speed times the matching endurance.
  dRangeV1 = 3.6 * V * dEndurV1;
  dRangeV2 = 3.6 * V * dEndurV2;
  return 0;
}
