// POLAR_DATA: the drag polar of one aerodynamic data set at one altitude and
// the range and endurance it gives by three methods - constant lift
// coefficient, constant airspeed in closed form, constant airspeed
// integrated over the fuel burnt.
//
// Build samples 31 points of the lift and drag tables from the largest angle
// of attack down to -2 deg (each at the Mach number of level flight with the
// take-off mass) and fits CD = CD0 + CL^2/(pi ARe). RangeEndurance then
// works at one density and airspeed. Units: masses kg, speeds m/s, density
// kg/m^3, range km, endurance h; SFC in kg/(daN h) for jets and kg/(kW h)
// for propellers. Called by the range command (range_endur.h).
#pragma once

#include <cstdint>
#include <string>

#include "aircraft_data/perf_data.h"
#include "foundation/units.h"

struct AIRPLANE_DATA;

class POLAR_DATA {
 public:
  static constexpr int kPoints = 31;
  static constexpr double kTwoGravity_m_s2 = 2.0 * units::kStandardGravity_m_s2;
  // The one propeller efficiency of both programs: shaft power = thrust
  // power / efficiency.
  static constexpr double kPropEfficiency = PERF_DATA_BASE::kPropellerEfficiency;
  static constexpr double kLowestAlpha_deg = -2.0;
  static constexpr int kMachPasses = 20;
  static constexpr double kMachTolerance = 0.001;
  static constexpr double kSmallestLift = 0.0001;
  static constexpr int kSimpsonIntervals = 1000;

  double dCLCur = 0.0;  // lift coefficient of the last evaluation
  double dCDCur = 0.0;  // drag coefficient of the last evaluation
  double dKCur = 0.0;   // their ratio
  double dCD0 = 0.0;    // zero-lift drag of the fitted polar
  double dARe = 0.0;    // effective aspect ratio of the fitted polar
  double* dCL = nullptr;  // kPoints lift coefficients (descending)
  double* dCD = nullptr;  // kPoints drag coefficients
  int32_t iNoPoints = 0;
  const double* pCL = nullptr;  // the arrays the evaluations read
  const double* pCD = nullptr;
  int32_t iEngine = 0;  // 1 jet, 2 propeller
  double dSFC = 0.0;
  double dEta = 0.0;    // propeller efficiency
  double dMass0 = 0.0;  // initial mass [kg]
  double dFuel = 0.0;   // usable fuel [kg]
  double dFuelMass = 0.0;  // fuel on board [kg]: the usable fuel and the reserve
  double dS = 0.0;      // reference area [m^2]
  double dRhoH = 0.0;   // density at the polar's altitude [kg/m^3]
  double dVel = 0.0;    // airspeed of the last evaluation [m/s]
  double dRangeCL = 0.0, dRangeV1 = 0.0, dRangeV2 = 0.0;  // [km]
  double dEndurCL = 0.0, dEndurV1 = 0.0, dEndurV2 = 0.0;  // [h]

  POLAR_DATA() = default;
  ~POLAR_DATA();
  POLAR_DATA(const POLAR_DATA&) = delete;
  POLAR_DATA& operator=(const POLAR_DATA&) = delete;

  // Every field 0, no arrays (the arrays held are released first).
  void Init();
  // Releases dCL and dCD with their traces.
  void Release();

  // Builds and fits the polar of set (2: the second set, any other value the
  // first) at altitude [m]. Returns the status of the least-squares fit
  // (0 fitted); a failed fit keeps the start values of dCD0 and dARe.
  int32_t Build(AIRPLANE_DATA* airplane, int set, double altitude);

  // 0 when the mass, fuel and SFC of the last Build allow a range: the
  // take-off mass, fuel mass and SFC as the performance data file's reader
  // takes them (range_inputs_fault: the whole fuel mass below the take-off
  // mass, whatever the reserve), a usable fuel from 0 up to below the
  // take-off mass, reference area > 0; otherwise -1 and message holds why,
  // naming the Range tab's field (bounded copy).
  int32_t CheckInputs(char* message, int size) const;

  // Range and endurance at density rho and airspeed V by the three methods.
  // Inputs that CheckInputs refuses (or a non-positive rho or V) give -1 and
  // six zeros; otherwise 0.
  int32_t RangeEndurance(double rho, double V);

  // (CL/CD)/(m g SFC) at the stored density and airspeed.
  double SpecificRange(double mass);
  // Simpson's rule over [ma, mb] with 2n intervals of SpecificRange.
  double IntegrateSpecificRange(double ma, double mb, int n);

  // CD of the polar at CL (linear, extrapolating beyond the end points).
  double PolarCD(double cl) const;

 private:
  // What CheckInputs says ("" when the inputs allow a range).
  std::string InputsFault() const;
};
