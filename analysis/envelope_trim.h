// Trims of single flight conditions on a private simulation executive, run
// the way the analysis engine runs its conditions: IDLE once, INITIALIZE
// until the executive reports 1001 (at most 101 passes), read the output,
// IDLE until it reports 1000. CONDITION_RUNNER is what the envelope search,
// the regular turns and the range command need of that executive;
// EXEC_RUNNER is a runner of its own, with a trim step that rates each
// trimmed condition (status from the angle-of-attack limit, the trim
// failure flag and the thrust excess) into the output's TRIM_POINT.
//
// Units as in the exchange records (speeds m/s, altitudes m, angles deg).
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/envelope_search.h"
#include "simulation/acf.h"
#include "simulation/acf_records.h"

struct AIRPLANE_DATA;
class LQR_CONTROL;

class CONDITION_RUNNER {
 public:
  static constexpr int kMaxInitPasses = 101;
  static constexpr double kLowestAltitude_m = 10.0;

  virtual ~CONDITION_RUNNER() = default;
  virtual ACF_INPUT& Input() = 0;
  virtual ACF_OUTPUT& Output() = 0;
  // One pass of the executive with the input's commanded phase (terrain
  // update first), standard error flushed afterwards.
  virtual void Pass() = 0;
  // Lets the user interface process pending events.
  virtual void Poll() {}
};

// INITIALIZE until the output reads 1001, at most kMaxInitPasses passes:
// 0 when it did, -1 when not.
int32_t run_initialize(CONDITION_RUNNER& runner);
// IDLE until the output reads 1000 (at most kMaxInitPasses passes).
void run_idle(CONDITION_RUNNER& runner);
// The ten loop switches of the input cleared.
void clear_loop_switches(ACF_INPUT& input);

// Whether body velocities u, w [m/s] put the angle of attack beyond the
// maximum of aero set `set` (0 first, 1 second) at the given Mach number,
// true airspeed [m/s] and altitude [m]. The model reports no angle of
// attack while its forward speed is very low, so a trim that hangs the
// aircraft on its thrust near 90 deg would otherwise pass unflagged.
bool alpha_beyond_max(const AIRPLANE_DATA* airplane, int set, double u, double w, double mach, double tas,
                      double altitude);
// The largest angle of attack [deg] of aero set `set` at the given Mach
// number, true airspeed [m/s] and altitude [m] (the limit alpha_beyond_max
// and the model's own flag compare with); false when the set has no such
// table.
bool alpha_max_at(const AIRPLANE_DATA* airplane, int set, double mach, double tas, double altitude,
                  double* alpha_deg);

// The largest Mach number the aircraft data of aero set `set` (0 first, 1
// second) cover: the smallest last Mach node among its coefficient tables
// with a Mach axis and the thrust table (when in use); 0 when no table has
// a Mach axis. Results above it come from extrapolated tables.
double data_mach_limit(const AIRPLANE_DATA* airplane, int set);

// The largest angle of attack [deg] the coefficient tables of aero set
// `set` cover: the smallest last angle-of-attack node among its tables with
// an angle-of-attack axis; 0 when none has one. A trim beyond it reads
// extrapolated coefficients.
double data_alpha_limit(const AIRPLANE_DATA* airplane, int set);

// Level-flight trims and turns on an executive of its own.
class EXEC_RUNNER : public CONDITION_RUNNER, public TRIM_SOURCE {
 public:
  // airplane, lqr: not owned; folder: the aircraft text data folder handed
  // to the executive (bounded copy).
  EXEC_RUNNER(AIRPLANE_DATA* airplane, LQR_CONTROL* lqr, const char* folder, int aero_type);
  ~EXEC_RUNNER() override;
  EXEC_RUNNER(const EXEC_RUNNER&) = delete;
  EXEC_RUNNER& operator=(const EXEC_RUNNER&) = delete;

  ACF_INPUT& Input() override { return in; }
  ACF_OUTPUT& Output() override { return out; }
  void Pass() override;

  // One level-flight trim (all loop switches off, roll 0, altitude at least
  // 10 m); a condition that does not initialise gets status -1.
  int32_t TrimPoint(double V, double H, int set, TRIM_POINT* point) override;

  ACF acf;
  ACF_INPUT in;
  ACF_OUTPUT out;

 private:
  class RATING;
  std::unique_ptr<RATING> rating_;
  double clock_ = 0.0;
};
