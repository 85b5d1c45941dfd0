/*
 * Decides whether one trim attempt is acceptable and turns the outcome into a message. judge_trim
 * checks a fixed order of conditions and stops at the first that fails: solver failure or a
 * non-finite solution, then the residual sum, the angle of attack, each control's travel, the path
 * angle when one was asked, the roll and the airspeed. The failed condition comes back as a bound
 * with its value and limits. describe_trim_verdict writes one sentence for each bound. The
 * remaining helpers compare the thrust a flight needs with what the engine gives and describe the
 * shortfall.
 */
#include "simulation/trim_acceptance.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const kAxisName[TRIM_AXIS_COUNT] = {"elevator", "aileron", "rudder"};
const TRIM_BOUND kAxisBound[TRIM_AXIS_COUNT] = {TRIM_BOUND_ELEVATOR, TRIM_BOUND_AILERON,
                                                 TRIM_BOUND_RUDDER};

TRIM_VERDICT broken(TRIM_BOUND bound, double value, double lower, double upper) {
  TRIM_VERDICT v;
  v.eBound = bound;
  v.dValue = value;
  v.dLower = lower;
  v.dUpper = upper;
  return v;
}

// Both ends are inclusive, and a NaN value fails both tests, so it counts as outside.
bool inside(double value, double lower, double upper) { return value >= lower && value <= upper; }

// The difference of two angles [deg] folded into -180 .. 180.
double angle_difference_deg(double a, double b) {
  // For example, a = 179 and b = -179 give 358, which folds to -2. An infinite input makes the
  // remainder NaN, so the plain difference is returned instead.
  const double d = std::remainder(a - b, 360.0);
  return std::isfinite(d) ? d : a - b;
}

// A travel as "of 25 deg" when it is symmetric, else "of -20 .. 30 deg".
void travel_text(double lower, double upper, char* text, size_t size) {
  // For example, -25 and 25 give "25 deg", while -20 and 30 give "-20 .. 30 deg".
  if (lower == -upper)
    std::snprintf(text, size, "%g deg", upper);
  else
    std::snprintf(text, size, "%g .. %g deg", lower, upper);
}

}  // namespace

TRIM_VERDICT judge_trim(const TRIM_LIMITS& limits, const TRIM_ATTEMPT& a) {
  if (a.iSolverFailed != 0 || a.iFinite == 0) return broken(TRIM_BOUND_SOLVER, 0.0, 0.0, 0.0);
  // The test is written negated so that a NaN residual sum also fails.
  if (!(a.dResidualSum <= kTrimResidualTolerance))
    return broken(TRIM_BOUND_RESIDUALS, a.dResidualSum, 0.0, kTrimResidualTolerance);
  if (!inside(a.dAlpha_deg, limits.dAlphaMin_deg, limits.dAlphaMax_deg))
    return broken(TRIM_BOUND_ALPHA, a.dAlpha_deg, limits.dAlphaMin_deg, limits.dAlphaMax_deg);
  for (int k = 0; k < TRIM_AXIS_COUNT; ++k) {
    if (!inside(a.dDeflection_deg[k], limits.dTravelLower_deg[k], limits.dTravelUpper_deg[k]))
      return broken(kAxisBound[k], a.dDeflection_deg[k], limits.dTravelLower_deg[k],
                    limits.dTravelUpper_deg[k]);
  }
  // Path and roll are compared through the folded difference, so 359 deg against -1 deg counts as
  // a match.
  if (limits.iPathAsked != 0 &&
      !(std::fabs(angle_difference_deg(a.dPath_deg, limits.dPath_deg)) <= kTrimAngleTolerance_deg))
    return broken(TRIM_BOUND_PATH, a.dPath_deg, limits.dPath_deg, limits.dPath_deg);
  if (!(std::fabs(angle_difference_deg(a.dRoll_deg, limits.dRoll_deg)) <= kTrimAngleTolerance_deg))
    return broken(TRIM_BOUND_ROLL, a.dRoll_deg, limits.dRoll_deg, limits.dRoll_deg);
  // The speed tolerance is relative to the asked airspeed, so an asked speed of 0 is met only by
  // exactly 0.
  if (!(std::fabs(a.dAirspeed - limits.dAirspeed) <= kTrimSpeedTolerance * std::fabs(limits.dAirspeed)))
    return broken(TRIM_BOUND_SPEED, a.dAirspeed, limits.dAirspeed, limits.dAirspeed);
  return TRIM_VERDICT();
}

void describe_trim_verdict(const TRIM_VERDICT& v, char* text, size_t size) {
  // A zero-sized buffer is left untouched, not even terminated.
  if (size == 0) return;
  char range[64];
  switch (v.eBound) {
    case TRIM_BOUND_NONE:
      text[0] = '\0';
      break;
    case TRIM_BOUND_SOLVER:
      std::snprintf(text, size, "trim failed: the trim equations found no solution");
      break;
    case TRIM_BOUND_RESIDUALS:
      std::snprintf(text, size, "trim failed: force and moment residuals %.3g beyond the tolerance of %g",
                    v.dValue, v.dUpper);
      break;
    case TRIM_BOUND_ALPHA:
      // The solver may wander beyond a half turn: such a number is no angle
      // the aircraft could be said to hold, and the text says so.
      if (std::fabs(v.dValue) > 180.0)
        std::snprintf(text, size,
                      "trim failed: angle of attack %.1f deg (past a half turn) outside the data's %g .. %g deg",
                      v.dValue, v.dLower, v.dUpper);
      else
        std::snprintf(text, size, "trim failed: angle of attack %.1f deg outside the data's %g .. %g deg",
                      v.dValue, v.dLower, v.dUpper);
      break;
    case TRIM_BOUND_ELEVATOR:
    case TRIM_BOUND_AILERON:
    case TRIM_BOUND_RUDDER:
      travel_text(v.dLower, v.dUpper, range, sizeof range);
      // The index assumes the three control bounds are consecutive, in the same order as
      // kAxisName.
      std::snprintf(text, size, "trim failed: %s %.1f deg beyond its travel of %s",
                    kAxisName[v.eBound - TRIM_BOUND_ELEVATOR], v.dValue, range);
      break;
    case TRIM_BOUND_PATH:
      std::snprintf(text, size, "trim failed: path angle %.1f deg where %.1f deg was asked", v.dValue,
                    v.dLower);
      break;
    case TRIM_BOUND_ROLL:
      std::snprintf(text, size, "trim failed: roll angle %.1f deg where %.1f deg was asked", v.dValue,
                    v.dLower);
      break;
    case TRIM_BOUND_SPEED:
      std::snprintf(text, size, "trim failed: airspeed %.1f m/s where %.1f m/s was asked", v.dValue,
                    v.dLower);
      break;
  }
}

// A negative need also counts as not possible, as does a need above what the engine gives.
bool level_flight_possible(double needs_N, double gives_N) { return needs_N >= 0.0 && needs_N <= gives_N; }

void describe_level_flight(double needs_N, double gives_N, char* text, size_t size) {
  if (size == 0) return;
  std::snprintf(text, size, "level flight not possible: needs %.0f N, the engine gives %.0f N", needs_N,
                gives_N);
}

namespace {

// A path within half the last shown decimal of level is level flight.
constexpr double kLevelPath_deg = 0.05;

// "level flight" or "flight on a -9.6 deg path".
std::string flight_words(double path_deg) {
  // For example, -0.04 deg reads as "level flight" and -9.6 deg as "flight on a -9.6 deg path".
  // The negated test also makes a NaN path read as level.
  if (!(std::fabs(path_deg) >= kLevelPath_deg)) return "level flight";
  char words[64];
  std::snprintf(words, sizeof words, "flight on a %.1f deg path", path_deg);
  return words;
}

}  // namespace

void describe_path_flight(double needs_N, double gives_N, double path_deg, char* text, size_t size) {
  if (size == 0) return;
  std::snprintf(text, size, "%s not possible: needs %.0f N, the engine gives %.0f N", flight_words(path_deg).c_str(),
                needs_N, gives_N);
}

void describe_flight_start(double needs_N, double gives_N, int degree, double path_deg, char* text, size_t size) {
  if (size == 0) return;
  // When the need is negative or the engine gives nothing, no throttle can be formed, so the plain
  // path message is written instead, which also avoids dividing by zero.
  if (!(needs_N >= 0.0 && gives_N > 0.0)) {
    describe_path_flight(needs_N, gives_N, path_deg, text, size);
    return;
  }
  // For example, a need of 4000 N against 16000 N with degree 2 gives 100 * sqrt(0.25) = 50 %. A
  // degree below 1 is treated as 1.
  const double throttle = 100.0 * std::pow(needs_N / gives_N, 1.0 / (degree < 1 ? 1 : degree));
  std::snprintf(text, size, "%s not possible: needs %.0f N (throttle %.0f %%), the engine gives %.0f N",
                flight_words(path_deg).c_str(), needs_N, throttle, gives_N);
}
