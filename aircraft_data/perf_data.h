// Performance data file: the '#'-commented text file through which the main
// program hands an aircraft to the Performance program - masses, reference
// area, drag polar, power-plant table and specific fuel consumption.
//
// PERF_DATA_BASE holds the file's contents and owns its reader and writer,
// which both programs share; Read ends with the virtual AfterRead, the
// Performance program's hook for building its own polar. TARN_PERF_DATA is
// the main program's variant: SetFromAircraft fills the contents from a
// loaded aircraft data object before the shell writes the file.
//
// Units in memory: masses [kg], area [m^2], angles [deg], altitudes [m]
// (kilometres in the file), power [kW] for a propeller plant and thrust
// [kN] for a jet, first parameter Mach number or velocity [m/s].
#pragma once

#include <cstdio>
#include <string>

#include "foundation/memfun.h"

class TARN_DATA;

// Why a take-off mass [kg], fuel mass [kg] and specific fuel consumption
// cannot make a range ("" when they can), by the rules of the file's
// reader (PERF_DATA_BASE::Read): the mass positive, the fuel mass not
// negative and below the mass, the consumption positive, each finite
// within the data bound. Said with the fields as the Range tab shows them
// ("Fuel mass (10000 kg) refused: it must be below the Max TO mass
// (9295.44 kg)"), for both users take them from there: the Range tab's
// computation and the file the main program writes for Performance.
std::string range_inputs_fault(double mtow, double fuel, double sfc);

class PERF_DATA_BASE : public MEMFUN, public IOFUN {
 public:
  enum { AERO_MINIMUM = 0, AERO_PARTIAL = 1, AERO_FULL = 2 };
  enum { POWER_NONE = 0, POWER_VS_ALTITUDE = 1, POWER_VS_ALTITUDE_AND_PAR = 2 };
  enum { PLANT_JET = 1, PLANT_PROPELLER = 2 };
  enum { PAR_MACH = 1, PAR_VELOCITY = 2 };
  enum { SFC_AVERAGE = 1, SFC_TABLE = 2 };
  // Largest count the reader accepts for the polar points, for the SFC rows,
  // and for the values of the power table (NPar x NAlt).
  static constexpr int kMaxPoints = 1 << 20;
  static constexpr long long kMaxPowerValues = 1 << 24;
  // Propeller efficiency shared by both programs: a propeller plant's power
  // table of thrust power (power kind 2) stands for shaft power = thrust
  // power / kPropellerEfficiency, which is what burns the fuel (range and
  // endurance) and what rates the engine (the take-off's static thrust).
  static constexpr double kPropellerEfficiency = 0.8;

  int iAeroKind = 0;   // AERO_*: 0 minimum, 1 partial, 2 full
  int iPowerKind = 0;  // POWER_*: 0 none, 1 versus altitude, 2 versus altitude and first parameter
  int iPlantType = 0;  // PLANT_*: 1 jet, 2 propeller
  double dCD0 = 0.0;      // zero-lift drag coefficient
  double dARe = 0.0;      // effective aspect ratio: CD = CD0 + CL^2 / (pi ARe)
  double dCLmax = 0.0;    // maximum lift coefficient
  double dCLg = 0.0;      // lift coefficient of the ground run
  double dCLmaxTO = 0.0;  // maximum lift coefficient for take-off
  double dCLmaxL = 0.0;   // maximum lift coefficient for landing
  double dMTOW = 0.0;     // maximum take-off mass [kg]
  double dMFuel = 0.0;    // fuel mass [kg]
  double dSref = 0.0;     // reference area [m^2]
  double dSFCavg = 0.0;   // average SFC [kg/(kW h)] propeller, [kg/(daN h)] jet
  double dPmax = 0.0;     // maximum power [kW] (propeller) or thrust [kN] (jet)
  int NAero = 200;        // number of polar points
  double* dPolarCL = nullptr;   // NAero lift coefficients
  double* dPolarAoA = nullptr;  // NAero angles of attack [deg]
  double* dPolarCD = nullptr;   // NAero drag coefficients
  int NPar = 0;                 // first-parameter values of the power table
  int NAlt = 0;                 // altitudes of the power table
  int iFirstPar = 0;            // PAR_*: 1 Mach number, 2 velocity [m/s]
  double* dPower = nullptr;     // NAlt rows of NPar values [kW] or [kN]
  double* dAlt = nullptr;       // NAlt altitudes [m]
  double* dPar = nullptr;       // NPar first-parameter values
  int NSFC = 0;                 // rows of the SFC table
  int iSFCstatus = SFC_AVERAGE; // SFC_*: 1 average SFC, 2 SFC table
  double* dSFCtab = nullptr;    // NSFC specific fuel consumptions
  double* dPpct = nullptr;      // NSFC power fractions (0..1)
  double* dPowerFirst = nullptr;  // NAlt first values of the power rows (reader)
  // Why the last Read refused a value ("" when it did not).
  char cReadError[512] = {};
  // The same without the file's name: the line and the rule ("line 5: fuel
  // mass is 10000: it must be below the MTOW").
  char cReadRule[512] = {};

  PERF_DATA_BASE() = default;
  virtual ~PERF_DATA_BASE();
  PERF_DATA_BASE(const PERF_DATA_BASE&) = delete;
  PERF_DATA_BASE& operator=(const PERF_DATA_BASE&) = delete;

  // Hook run at the end of every successful Read; empty here.
  virtual void AfterRead();

  // Releases every array; the counts stay.
  void DeleteArrays();
  // Reads the file at path (UTF-8). Each value line and each row of a table
  // (polar points, the power table's axes and rows, SFC rows) holds exactly
  // its numbers; they may stand on several lines, and the row ends with the
  // line of its last value (a remark may follow there). 0 on success, 1
  // with cReadError, also on the standard error stream: "Wrong data file
  // <path> (line <n>): <field> ..." for a row short of a value, a number
  // too many on it, a word that is not a number (or an integer for a kind
  // or count), and a number left after the file's last row, with what the
  // counts give. A failed read keeps what it read so far. Every number
  // must be finite and within the aircraft readers' bound; reference area,
  // the MTOW, the maximum lift coefficients, CD0, ARe and the fuel
  // consumptions must be positive, the maximum power or thrust not
  // negative, and the fuel mass below the MTOW. A value that breaks its rule
  // refuses the file with cReadError naming the line, the field and the
  // value (also on the standard error stream). The fuel mass and the
  // values of the power table may be 0 but not negative, and the table's
  // altitude and first-parameter axes must ascend (the altitudes of power
  // kind 1, a single column sorted where it is used, must only differ).
  int Read(const char* path);
  // Writes the file layout to an open stream.
  void Write(FILE* f) const;
  // 0 when the file that Write makes reads back through Read, as
  // Performance reads it; else 1 and why holds the line and the rule it
  // breaks (cReadRule of that read). Values that are sound in memory may
  // still be refused as written: a drag coefficient below the file's five
  // decimals reads as 0.
  int ReadsBack(std::string* why) const;
  // Writes the whole file at path through a temporary file that replaces
  // it only when every byte and the close succeeded. 0, or 1 with
  // cWriteError naming the file and the reason (also on the standard error
  // stream); the file that was there is then untouched.
  int WriteFile(const char* path);
  // Why the last WriteFile failed ("" when it did not): the whole line and
  // the system's reason alone ("No space left on device").
  char cWriteError[512] = {};
  char cWriteReason[128] = {};

 private:
  // Read on an open stream, closed on return; name is the file's name in
  // the messages.
  int ReadOpen(FILE* f, const char* name);
};

class TARN_PERF_DATA : public PERF_DATA_BASE {
 public:
  // Number of polar points made from the aircraft.
  static constexpr int kPolarPoints = 51;
  // Altitude at which the polar is computed [m].
  static constexpr double kPolarAltitude_m = 4000.0;

  TARN_PERF_DATA() = default;
  ~TARN_PERF_DATA() override = default;

  // Fills every member from the aircraft: set 2 selects the second
  // aerodynamic data set, any other value the first. The set's extrapolation
  // options are changed during the polar sweep and put back afterwards.
  // The polar's CD0 and ARe are fitted to its points of attached flow only
  // (see FitPolar). 0 on success; 1 when the data would make a file that
  // Performance refuses - a take-off mass, fuel mass or fuel consumption
  // that range_inputs_fault refuses, a fit that gives no positive CD0 and
  // CL^2 coefficient, or any value of the file as written that its reader
  // refuses (ReadsBack): cRefusal then says why (also on the standard
  // error stream), and the data must not be written.
  int SetFromAircraft(TARN_DATA& data, int set);

  // Why the last SetFromAircraft refused the data (empty when it did not).
  char cRefusal[768] = {};
  // Highest angle of attack [deg] of the points the polar was fitted to.
  double dFitAlpha = 0.0;

 private:
  int SetPolar(TARN_DATA& data, int set);
  // CD = CD0 + CL^2 / (pi ARe) by least squares over the points from the
  // lowest angle of attack up to the break of the lift curve (the first
  // interval whose lift slope is below half the slope at the lowest angles)
  // and at most 15 deg; 1 when the fit fails or CD0 or the CL^2
  // coefficient is not positive.
  int FitPolar();
  void SetPowerPlant(TARN_DATA& data);
};
