// PERF_DATA: the Performance program's performance data. It extends the
// shared performance data file (PERF_DATA_BASE) with the drag polar that the
// computations use, their settings, the program's one standard atmosphere
// and the engine model: available power (propeller) or thrust (jet) at an
// altitude and airspeed, maximum power or thrust against altitude, specific
// fuel consumption and propeller efficiency.
//
// Units inside are SI: altitudes [m], speeds [m/s], power [W], thrust [N],
// masses [kg]. The file's maximum power [kW] or thrust [kN] and its table
// values are multiplied by 1000 where they enter a result. The Performance
// program uses g = kPerfGravity_m_s2 in every computation.
//
// The polar view (nPolar, dViewCL, dViewCD) is what the climb, range and
// take-off computations read: after every read it points at the base's
// arrays (dPolarCL, dPolarCD, NAero), and the aerodynamic settings may point
// it at their approximated polar. The trim charts read the base's arrays.
// The view never owns what it points at.
//
// A file whose values the reader refuses (cReadError) is not loaded; a read
// file that the computations cannot use (too few polar points, an unknown
// power plant type, a fitted drag coefficient or aspect ratio that is not
// finite and positive) is marked unusable by AfterRead with one reason in
// cLoadError; the application treats either as data not loaded.
//
// Owned by PERF_MAIN; the aerodynamic, power-plant and computation objects
// keep plain pointers to it. No toolkit here: alerts go through the modal-UI
// gateway.
#pragma once

#include "aircraft_data/perf_data.h"
#include "foundation/atmosphere.h"
#include "foundation/units.h"

using units::kPerfGravity_m_s2;

// W per kW and N per kN.
constexpr double kPerfUnitsPerKilo = 1000.0;

class PERF_DATA : public PERF_DATA_BASE {
 public:
  static constexpr int kLoadErrorSize = 160;
  // Polar of minimum aero data: lift coefficients from kMinimumPolarCL in
  // steps of kMinimumPolarStep.
  static constexpr double kMinimumPolarCL = -0.5;
  static constexpr double kMinimumPolarStep = 0.05;

  PERF_DATA();
  ~PERF_DATA() override = default;

  // The base's read; a failed read also empties the polar view and leaves
  // the data unusable, so nothing keeps pointing at the released arrays.
  int Read(const char* path);
  // Builds the polar after a successful read (see the file comment).
  void AfterRead() override;

  // Specific fuel consumption at a setting given as a fraction (0..1) of the
  // maximum power or thrust: the average, or the SFC table interpolated
  // linearly (extrapolated beyond its rows).
  double SFC(double fraction) const;
  // Propeller efficiency at V [m/s]: kPropellerEfficiency with a table of
  // thrust power over speed (power data kind 2), which is shaft power =
  // thrust power / kPropellerEfficiency; else the polynomial
  // (-0.0084 V^2 + 1.2055 V + 43.455) / 100 of the altitude models.
  double PropEfficiency(double V) const;
  // The engine's rated shaft power [kW] of a propeller plant: the file's
  // maximum power, which is thrust power with a table over speed (kind 2)
  // and is turned back into shaft power with kPropellerEfficiency.
  double RatedShaftPower() const;
  // Maximum power [W] or thrust [N] at H [m] from the altitude model, never
  // below 0 (the propeller model's power runs out at altitude); leaves the
  // atmosphere evaluated at H.
  double MaxPowerModel(double H);
  // Maximum power or thrust at H from the power data (model without data).
  double MaxPower(double H);
  // Available power [W] (propeller) or thrust [N] (jet) at H [m] and V
  // [m/s], never below 0 (beyond a table's nodes or the speed law's zero
  // the engine gives nothing); leaves the atmosphere evaluated at H.
  double AvailablePower(double H, double V);

  // Power or thrust of the single-column table at H [kW or kN], pairs
  // sorted by altitude, extrapolated linearly down to 0 at most.
  double TableColumnAt(double H) const;
  // Speed-loss factor k of a jet with by-pass ratio B: T = T0 (1 - k M).
  static double BypassThrustLoss(double B);

  // Polar view: what the computations use.
  int nPolar = 0;
  double* dViewCL = nullptr;
  double* dViewCD = nullptr;

  STD_ATMOSPHERE atmosphere;

  double dVminTrim = 0;         // lower end of the trim speed range [m/s]
  double dVmaxTrim = 0;         // upper end [m/s]
  double dEngineFactor = 0.2;   // altitude factor c of the propeller model
  double dHmin = 0;             // lowest altitude of the sweeps [m]
  double dHmax = 50000;         // highest altitude of the power-plant sweeps [m]
  double dHstep = 1000;         // altitude step of every sweep [m]
  double dCeiling = 0;          // theoretical ceiling [m] (climb computation)
  double dAltRE = 4000;         // range-and-endurance altitude [m]
  double dFuelReserve = 0.1;    // fraction of the fuel not burnt
  double dMuRoll = 0.03;        // rolling friction of the take-off run
  double dThrustTO = 0.9;       // fraction of the maximum thrust on the take-off run
  double dMuBrake = 0.25;       // braking friction of the landing run
  double dBypassRatio = 1.0;    // jet by-pass ratio; 0 selects the axial-flow turbojet

  // Takes the range-and-endurance altitude [m] from a command-line text:
  // the whole text must be one finite number from dHmin to dHmax, the
  // altitudes the program analyses. "" when taken; else the one-line
  // refusal naming the text, and dAltRE keeps its value.
  std::string SetRangeAltitude(const char* text);

  // 1 when the last read gave data the computations can use.
  int iUsable = 0;
  // Why the last read is unusable ("" when it is usable).
  char cLoadError[kLoadErrorSize] = {};

 private:
  // False, after refusing the data, unless CD0 and ARe are finite and positive.
  bool ParabolaUsable();
  bool BuildMinimumPolar();
  bool FitTablePolar();
  void Refuse(const char* reason);
  double WrongEngineType();
};
