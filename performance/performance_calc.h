// PERFORMANCE_CALC: the Performance program's computation object. The
// driver (Compute) runs, in order, the climb stage (lift-coefficient list,
// theoretical ceiling, altitude grid, climb tables, operating envelope and
// time to climb), range and endurance at dAltRE, and take-off and landing at
// sea level; it keeps every table, selects the chart of the four
// performance tabs and writes the body of the report "perf.out".
//
// Units: altitudes [m] (the *_km tables [km]), speeds [m/s], rates of climb
// [m/s], angles [deg], times [s] (dTH_min [min]), endurance [h], range [km],
// distances and heights [m]. g = kPerfGravity_m_s2. All data come from
// PERF_DATA through a plain pointer: MTOW is the mass, the polar view the
// drag polar, the engine model the available power or thrust.
//
// Owned by PERF_MAIN. The tables are owned containers: a new run replaces
// them, nothing leaks. No toolkit here; the drawing of the charts is done by
// perf_draw_chart (performance/gui/) from the descriptions made here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/memfun.h"
#include "performance/perf_chart.h"

class PERF_DATA;
class Plot2D;

class PERFORMANCE_CALC : public MEMFUN {
 public:
  static constexpr int kMethods = 3;
  static constexpr int kPhases = 4;
  // Ceiling search: first upper bound, its growth and the number of tries.
  static constexpr double kCeilingFirstBound_m = 5000;
  static constexpr double kCeilingBoundStep_m = 1000;
  static constexpr int kCeilingTries = 50;
  static constexpr double kCeilingTolerance_m = 1e-6;
  // Integrand of the time to climb at the ceiling itself [s/m].
  static constexpr double kCeilingIntegrand = 1e6;
  // Simpson half-count of the endurance integration over the mass.
  static constexpr int kEnduranceSteps = 500;
  // Fastest level speed beyond the lift-coefficient list: halvings of the
  // smallest lift coefficient, relative tolerance of the bisection.
  static constexpr int kBeyondListHalvings = 60;
  static constexpr double kBeyondListTolerance = 1e-12;
  // Take-off and landing: mass limit of the light category [kg].
  static constexpr double kLightMassLimit_kg = 5700;
  static constexpr int kStatusSize = 200;

  PERFORMANCE_CALC();
  virtual ~PERFORMANCE_CALC();
  PERFORMANCE_CALC(const PERFORMANCE_CALC&) = delete;
  PERFORMANCE_CALC& operator=(const PERFORMANCE_CALC&) = delete;

  void SetData(PERF_DATA* d) { data = d; }
  // 0 or 1: climb chart; 2 or 3: envelope chart; 4 or 5: range chart;
  // 6 or 7: take-off and landing chart; any other value changes nothing.
  void SetChart(unsigned t);

  // ---- driver
  void Compute();
  // Releases every table (traced), resultsValid = 0.
  void FreeTables();
  // FreeTables when results exist.
  void Clear();

  // ---- climb
  // Airspeed V [m/s], rate of climb w [m/s] and climb angle gamma [deg] at
  // lift coefficient CL and altitude H [m]; gamma is +-90 deg where |w|
  // exceeds V (the path can be vertical).
  void ClimbPoint(double CL, double H, double* V, double* w, double* gamma);
  // Largest rate of climb over the lift-coefficient list at H.
  double MaxClimbRate(double H);
  // Theoretical ceiling [m] by bisection on MaxClimbRate. found (when
  // given) says whether a try ended on a change of sign; when none did,
  // the value is only the middle of the last try's interval.
  double Ceiling(bool* found = nullptr);
  // The lift-coefficient list for CLmax (counted by repeated addition).
  void BuildCLList(double CLmax);
  void ComputeClimb();
  // The altitude grid up to the ceiling: dHmin by dHstep while below it,
  // three halvings of the rest, the ceiling itself.
  void BuildAltitudeGrid(double ceiling);
  // Time [s] from H1 to H2 by Simpson's rule with 2N subintervals.
  double TimeToClimb(double H1, double H2, int N, int flag);
  double ClimbTimeIntegrand(double H);

  // ---- envelope
  // Operating envelope. The fastest level speed dVW0 is where the climb rate
  // falls to 0 on the fast side; when it is still positive at the smallest
  // lift coefficient of the list, LevelSpeedBeyondList finds it below the list.
  void ComputeEnvelope();
  // Speed [m/s] at H where the climb rate is 0 at a lift coefficient below
  // the list (halved from the list's smallest until the climb rate is not
  // positive, then bisected); the speed of the last halving when the climb
  // rate never falls to 0.
  double LevelSpeedBeyondList(double H);
  // What of level flight at H [m] and V [m/s] lies beyond the data: the
  // power or thrust table held at its nearest node (first parameter beyond
  // its nodes) or extrapolated (altitude beyond its nodes), or the polar
  // extrapolated (the lift coefficient of level flight at MTOW outside its
  // points). "" when nothing does, else
  // "beyond the data: " and the items.
  std::string BeyondDataNote(double H, double V);
  // The abscissa at which the tabulated q(p) peaks.
  static double PeakArgument(const double* p, const double* q, int n);

  // ---- range and endurance
  void ComputeRangeEndurance();
  double EnduranceIntegrand(double m, double rho, double V);
  double IntegrateEndurance(double m2, double m1, int N, double rho, double V);
  void RangeIfClimbValid();

  // ---- take-off and landing
  void ComputeTakeOff();
  void ComputeLanding();

  // Drag coefficient of the polar view at CL (pairs sorted by CL,
  // extrapolated linearly).
  double PolarCD(double CL);

  // ---- report
  void WriteReport(FILE* f);

  // ---- charts
  PERF_CHART ClimbChart() const;
  PERF_CHART EnvelopeChart() const;
  PERF_CHART RangeChart();
  PERF_CHART TakeOffLandingChart();
  void DrawClimb(Plot2D* plot);
  void DrawEnvelope(Plot2D* plot);
  void DrawRange(Plot2D* plot);
  void DrawTakeOffLanding(Plot2D* plot);
  void DrawClimbIfValid(Plot2D* plot);
  void DrawEnvelopeIfValid(Plot2D* plot);
  void DrawRangeIfValid(Plot2D* plot);
  void DrawTakeOffLandingIfValid(Plot2D* plot);

  int climbChart = 0;     // 0 rate of climb, 1 angle of climb
  int rangeChart = 4;     // 4 range, 5 endurance
  int envelopeChart = 3;  // 2 rate and angle of climb, 3 operating envelope
  int takeOffChart = 6;   // 6 take-off, 7 landing
  int climbValid = 0, rangeValid = 0, takeOffValid = 0;
  int resultsValid = 0;
  PERF_DATA* data = nullptr;
  Plot2D* chart = nullptr;
  double hObstacle = 0, hFlare = 0;  // [m]
  double dCLstart = 0.05, dCLend = 0, dCLstep = 0.05;
  int nAltitudes = 0, nCL = 0;
  int ttcFlag = 0;
  int nMethods = kMethods;
  int nTransition = 29, nFlare = 19;

  // Climb tables per grid altitude and lift coefficient.
  std::vector<std::vector<double>> dClimbR, dGamma, dVel;
  std::vector<double> dCL;
  std::vector<double> dAlt, dAlt_km;
  // Operating envelope per grid altitude.
  std::vector<double> dWmax, dGmax, dVW0, dVWmax, dVVmin, dVG;
  std::vector<double> dTH, dTH_min;
  // Lowest and highest grid altitude [m] whose dVW0 lies beyond the data
  // (BeyondDataNote); -1 when none does.
  double dVmaxBeyondFrom = -1, dVmaxBeyondTo = -1;
  // Range and endurance per lift coefficient.
  std::vector<double> dVER;
  std::vector<double> dEndur[kMethods], dRange[kMethods];
  // Take-off and landing phases.
  std::vector<double> dSStart[kPhases], dSLand[kPhases], dTStart[kPhases], dTLand[kPhases];
  std::vector<double> dHStart[kPhases], dHLand[kPhases];

  // Why each stage of the last run was not done ("" when it was). The
  // climb stage covers the lift-coefficient list, the ceiling, the climb
  // tables, the operating envelope and the time to climb. Range and
  // endurance are refused (cRangeRefusal) at an altitude above the
  // theoretical ceiling, where no level flight is possible, and fail
  // (cRangeFailure) without the climb stage or without finite results.
  char cClimbFailure[kStatusSize] = {};
  char cRangeRefusal[kStatusSize] = {};
  char cRangeFailure[kStatusSize] = {};
  char cTakeOffFailure[kStatusSize] = {};
  // What the status line says of the last run: the climb stage's failure,
  // else the range's and the take-off's reasons (joined by "; "), else
  // that the aircraft has no fuel (kNoFuel: range and endurance are then 0);
  // "" when every stage was done.
  char cStatus[3 * kStatusSize] = {};
  static constexpr const char* kNoFuel = "No fuel (fuel mass 0 kg): range and endurance are 0";

 private:
  // The climb stage fails: its reason, on standard error too; no climb
  // table is kept, and the ceiling is 0.
  void ClimbFails(const char* why);
  // A climb table, envelope or time-to-climb value that is not finite: the
  // stage fails naming it. False when every value is finite.
  bool ClimbResultsNotFinite();
  bool ClimbBelowTheCeilingNotPositive(double ceiling);
  void RangeFails(const char* why);
  bool TakeOffFails(const char* why);
  void ComposeStatus();
  // Sorted copy of the polar view, remade when the view changes.
  void PreparePolar();
  std::vector<double> polar_cl_, polar_cd_;
  const double* polar_source_ = nullptr;
  int polar_count_ = -1;
};
