// The flight-envelope search: at one altitude, the lowest and the highest
// airspeed at which the aircraft trims in level flight without running out
// of thrust, found by stepping a trim speed and halving the step wherever
// the trim status changes; and the envelope of a column of altitudes up to
// the theoretical ceiling, optionally refined there.
//
// The trims come from a TRIM_SOURCE (the analysis engine in trim mode), so
// the search itself needs no executive and no toolkit. Speeds m/s,
// altitudes m. Called by the envelope tab's handler and the range command.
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
  // Altitude column of the envelope.
  static constexpr double kTopAltitude_m = 20000.0;
  static constexpr double kLowestStepH_m = 50.0;
  static constexpr double kLargestStepH_m = 1000.0;
  static constexpr int kRefineAttempts = 100;
};

// 1 both limits found; 0 minimum found, maximum not (vmax then a copy of
// vmin); -1 no trimmed point (rows untouched). Messages on standard error.
int32_t find_speed_limits(TRIM_SOURCE& source, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                          double start_speed, int set);

// The altitude step of the envelope held in [kLowestStepH_m, kLargestStepH_m]
// (a non-number gives the lowest).
double clamp_altitude_step(double step);

// The envelope of one aero data set.
struct ENVELOPE_FILL {
  std::vector<ENVELOPE_POINT> vmin;  // one row per level, then the closing rows
  std::vector<ENVELOPE_POINT> vmax;
  double ceiling = 0.0;              // dH of the last minimum-speed row in hand [m]
  int levels = 0;                    // levels whose limits were both found
};

// Progress: text ("Computed %d %", "Refining %d %") and the bar value.
using ENVELOPE_PROGRESS = std::function<void(const char* text, int value)>;

// Levels 0, step, 2 step ... up to kTopAltitude_m until the first altitude
// whose limits are not both found; with refine, a bisection of the ceiling
// and two closing rows so the two curves meet there.
ENVELOPE_FILL fill_envelope(TRIM_SOURCE& source, double step, int refine, int set,
                            const ENVELOPE_PROGRESS& progress = nullptr);
