// The flight-envelope search: at one altitude, the lowest and the highest
// airspeed at which the aircraft trims in level flight without running out
// of thrust; and the envelope of a column of altitudes up to the
// theoretical ceiling, optionally refined there.
//
// The band is found from any start speed: the search walks from the start,
// halves the interval wherever a step jumps from "not trimmed" to "short
// of thrust" (the band may lie between), and at last follows the excess
// thrust upward from the lowest trimmed speed to its largest value, so it
// reports "no equilibrium" only where the best-speed trim is short of
// thrust. Both edges are then halved down to the smallest step.
//
// The trims come from a TRIM_SOURCE (the analysis engine in trim mode), so
// the search itself needs no executive and no toolkit. Speeds m/s,
// altitudes m. Called by the envelope chart's search
// (ENVELOPE_GRAPH::FindSpeedLimits, which the application's envelope and
// range drivers run), the envelope tab's handler (fill_envelope_levels,
// app/envelope_driver.cpp) and the range command (range_endur.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/perf_records.h"
#include "simulation/stab_records.h"

// One level-flight trim at airspeed V and altitude H with aero data set
// `set` (0 first, 1 second), all loop switches off.
class TRIM_SOURCE {
 public:
  virtual ~TRIM_SOURCE() = default;
  // Fills point (airspeeds, altitude, status) and returns its iStatus:
  // 1 trimmed with thrust to spare, 0 trimmed short of thrust, -1 not
  // trimmed.
  virtual int32_t TrimPoint(double V, double H, int set, TRIM_POINT* point) = 0;
  // Lets the user interface process pending events between trims.
  virtual void Poll() {}
};

// Constants of the search.
struct ENVELOPE_SEARCH {
  static constexpr double kLowestStart_m_s = 15.0;
  static constexpr double kLargestStep_m_s = 15.0;
  static constexpr double kStartStepFactor = 0.5;
  static constexpr double kSmallestStep_m_s = 0.1;
  static constexpr double kLowestSpeed_m_s = 5.0;
  static constexpr double kHighestSpeed_m_s = 1000.0;
  static constexpr double kVmaxStartFactor = 1.5;
  // Bound of the maximum-speed search: the trim speed never passes this,
  // and no search makes more trims than kMaxTrims.
  static constexpr double kVmaxCeiling_m_s = 1000.0;
  static constexpr int kMaxTrims = 400;
  // Speed step of the excess-thrust slope probe, and of the upward scan
  // (the larger of the two values) [m/s].
  static constexpr double kSlopeProbe_m_s = 0.5;
  static constexpr double kScanStep_m_s = 1.0;
  static constexpr double kScanStepFactor = 0.05;
  // Altitude column of the envelope; its step lies in [kLowestStepH_m,
  // kTopAltitude_m].
  static constexpr double kTopAltitude_m = 20000.0;
  static constexpr double kLowestStepH_m = 1.0;
  static constexpr int kRefineAttempts = 100;
  static constexpr double kRefineStep_m = 1.0;
};

// 1 both limits found; 0 minimum found, maximum not (vmax then a copy of
// vmin); -1 no trimmed point (rows untouched). Messages on standard error.
int32_t find_speed_limits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                          double start_speed, int set);

// Whether the envelope takes this altitude step: kLowestStepH_m ..
// kTopAltitude_m (a non-number is refused); kAltitudeStepRefused says so.
bool envelope_step_ok(double step);
extern const char kAltitudeStepRefused[];

// The envelope of one aero data set.
struct ENVELOPE_FILL {
  std::vector<ENVELOPE_POINT> vmin;  // one row per level, then the closing rows
  std::vector<ENVELOPE_POINT> vmax;
  double ceiling = 0.0;              // dH of the last minimum-speed row in hand [m]
  int levels = 0;                    // levels whose limits were both found
};

// Progress: text ("Computed %d %", "Refining %d %") and the bar value.
using ENVELOPE_PROGRESS = std::function<void(const char* text, int value)>;

// The speed-limit search of one altitude as the envelope runs it:
// (vmin out, vmax out, H, start speed) -> as find_speed_limits.
using SPEED_LIMITS = std::function<int32_t(ENVELOPE_POINT*, ENVELOPE_POINT*, double, double)>;

// Levels 0, step, 2 step ... up to kTopAltitude_m (a step that
// envelope_step_ok refuses gives an empty fill) until the first altitude whose limits are not both found,
// each level's search starting from the minimum speed of the level below;
// with refine, a bisection of the ceiling to within kRefineStep_m and two
// closing rows at the highest altitude with a band (its rows, then their
// mean speeds) so the two curves meet there. The ceiling is that altitude
// (refined) or the last level's (0 when no level has a band).
ENVELOPE_FILL fill_envelope_levels(const SPEED_LIMITS& search, double step, int refine,
                                   const ENVELOPE_PROGRESS& progress = nullptr);

// The same with find_speed_limits on a trim source.
ENVELOPE_FILL fill_envelope(TRIM_SOURCE& source, double step, int refine, int set,
                            const ENVELOPE_PROGRESS& progress = nullptr);
