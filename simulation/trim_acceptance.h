// The rule that decides whether an attempt of the trim (SYMUL::Equilibrium)
// is a trim the aircraft can fly, and the words that say why not. Every trim
// of the program goes through it: the flight start, the stability points and
// grids, the regular turns, the envelope and range points and the design
// points of the regulator.
//
// An attempt is a trim when the solver converged to finite unknowns, the
// force and moment residuals are those of an equilibrium, the angle of attack
// lies inside the aerodynamic data, every deflection inside its travel, and
// the state holds the path angle (when it was asked), roll angle and
// airspeed that were asked.
// The thrust is judged apart: a trim that needs a thrust below zero or above
// what the engine gives is an equilibrium all the same, which the analyses
// keep and mark and a flight start refuses.
//
// Angles in degrees, airspeed in m/s, thrust in N; the residuals are the
// trim's scaled force and moment sums (forces and moments over 0.1 m).
#pragma once

#include <cstddef>
#include <cstdint>

// Largest sum of |residuals| of an equilibrium: with residuals of forces and
// moments over 0.1 m, 0.001 leaves accelerations below 1e-4 m/s^2.
constexpr double kTrimResidualTolerance = 0.001;
// Largest difference between an asked and a held angle [deg].
constexpr double kTrimAngleTolerance_deg = 1.0;
// Largest relative difference between the asked and the held airspeed.
constexpr double kTrimSpeedTolerance = 1e-3;

// Control axes of the travel limits.
enum TRIM_AXIS : int { TRIM_AXIS_ELEVATOR = 0, TRIM_AXIS_AILERON, TRIM_AXIS_RUDDER, TRIM_AXIS_COUNT };

// What a trim must respect.
struct TRIM_LIMITS {
  double dAlphaMin_deg = -1e300;  // the aerodynamic data's angle-of-attack range
  double dAlphaMax_deg = 1e300;
  double dTravelLower_deg[TRIM_AXIS_COUNT] = {-1e300, -1e300, -1e300};
  double dTravelUpper_deg[TRIM_AXIS_COUNT] = {1e300, 1e300, 1e300};
  double dPath_deg = 0.0;         // asked path angle
  // 0 when the trim finds the path angle itself (a glider trims its pitch
  // angle instead of a thrust and glides at the angle its drag gives).
  int32_t iPathAsked = 1;
  double dRoll_deg = 0.0;         // asked roll angle
  double dAirspeed = 0.0;         // asked true airspeed [m/s]
};

// What one attempt gave.
struct TRIM_ATTEMPT {
  int32_t iSolverFailed = 0;      // the Newton iteration failed
  int32_t iFinite = 1;            // every unknown is a finite number
  double dResidualSum = 0.0;      // sum of |residuals|
  double dAlpha_deg = 0.0;
  double dDeflection_deg[TRIM_AXIS_COUNT] = {};
  double dPath_deg = 0.0;         // held by the trim state
  double dRoll_deg = 0.0;
  double dAirspeed = 0.0;
};

// The first bound an attempt breaks, in this order.
enum TRIM_BOUND : int {
  TRIM_BOUND_NONE = 0,
  TRIM_BOUND_SOLVER,
  TRIM_BOUND_RESIDUALS,
  TRIM_BOUND_ALPHA,
  TRIM_BOUND_ELEVATOR,
  TRIM_BOUND_AILERON,
  TRIM_BOUND_RUDDER,
  TRIM_BOUND_PATH,
  TRIM_BOUND_ROLL,
  TRIM_BOUND_SPEED
};

struct TRIM_VERDICT {
  TRIM_BOUND eBound = TRIM_BOUND_NONE;
  double dValue = 0.0;   // the value that broke the bound
  double dLower = 0.0;   // the bound: a range, or the asked value in both
  double dUpper = 0.0;
  bool Accepted() const { return eBound == TRIM_BOUND_NONE; }
  // True when the attempt solved the equations (it may break a later bound).
  bool Solved() const { return eBound == TRIM_BOUND_NONE || eBound > TRIM_BOUND_RESIDUALS; }
};

TRIM_VERDICT judge_trim(const TRIM_LIMITS& limits, const TRIM_ATTEMPT& attempt);

// One line that names the bound, the value and the limit, e.g.
// "trim failed: elevator 37.5 deg beyond its travel of 25 deg"; empty for an
// accepted attempt. Bounded into text (size bytes).
void describe_trim_verdict(const TRIM_VERDICT& verdict, char* text, size_t size);

// Level flight at a trim that needs the thrust needs_N is possible when the
// engine, giving gives_N at full throttle there, can give it: 0 <= needs <=
// gives.
bool level_flight_possible(double needs_N, double gives_N);
// "level flight not possible: needs 65932 N, the engine gives 60015 N".
void describe_level_flight(double needs_N, double gives_N, char* text, size_t size);
// The same for a trim on the path angle asked [deg]: level flight when the
// path is level (within 0.05 deg), else the path itself ("flight on a -9.6
// deg path not possible: needs -6168 N, the engine gives 14090 N").
void describe_path_flight(double needs_N, double gives_N, double path_deg, char* text, size_t size);
// The same for a flight start, with the throttle it would take (thrust
// fraction = throttle^degree, the degree of the thrust characteristic):
// "level flight not possible: needs 65932 N (throttle 468 %), the engine
// gives 14090 N".
void describe_flight_start(double needs_N, double gives_N, int degree, double path_deg, char* text, size_t size);
