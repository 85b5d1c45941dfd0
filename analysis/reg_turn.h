// Regular (steady coordinated) turns: the executive trims the aircraft in a
// turn at a given altitude, airspeed and roll angle, and the result becomes
// a TURN_POINT (speeds km/h, radius m, half-turn time s). One turn; a table
// of minimum-radius turns over an altitude x airspeed grid under a
// load-factor limit (the largest feasible roll angle, found by halving a
// roll step); a table of turns at three fixed roll angles over the airspeed
// range at one altitude.
//
// The tables are plain vectors of rows, the rows of one curve consecutive,
// those of the second aero data set after the first. Rows that were not
// computed or whose trim failed carry iTrimFail 1 and iStatus -1. Called by
// the turn tab's handler.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/envelope_trim.h"
#include "simulation/stab_records.h"
#include "foundation/units.h"

// Altitude x airspeed grid (m, m/s); a step is 0 when its count is below 2.
struct TURN_GRID {
  double dHmin = 0.0, dHmax = 0.0, dVmin = 0.0, dVmax = 0.0;
  int nH = 1, nV = 1;
  double dDH = 0.0, dDV = 0.0;

  // Counts int((max - min)/step) + 1 for a positive step, else 1 (bounded).
  static TURN_GRID FromSteps(double h_min, double h_max, double h_step, double v_min, double v_max,
                             double v_step);
};

// Progress of a table: (counter before its increment, total).
using TURN_PROGRESS = std::function<void(int counter, int total)>;

struct REG_TURN {
  static constexpr double kPi = units::kPi;
  static constexpr double kSmallestRate_rad_s = 1e-7;
  static constexpr double kFirstRoll_deg = 30.0;
  static constexpr double kFirstRollStep_deg = 15.0;
  static constexpr double kLargestRoll_deg = 89.0;
  static constexpr double kSmallestRollStep_deg = 0.001;
  // Below this roll angle a turn attempt counts as wings level.
  static constexpr double kLevelRoll_deg = 0.001;
  static constexpr int kMaxAttempts = 1000;
  static constexpr int kRollAngles = 3;
  static constexpr int kMaxGridCount = 10000;
};

// The turn in the executive's output (after a turn trim); returns iStatus.
int32_t get_turn_point(const ACF_OUTPUT& output, TURN_POINT* point);

// One turn at altitude H [m], airspeed V [m/s], roll angle phi [deg] with
// aero data set `set` (0 first, 1 second). 0 on success; -1 when the
// executive does not initialise: point then has iStatus -1 and iTrimFail 1,
// and the executive is back in IDLE. A turn without a trim (iStatus -1)
// holds the airspeeds and Mach number of the condition asked.
int32_t analyse_turn_point(CONDITION_RUNNER& runner, double H, double V, double phi, int set,
                           TURN_POINT* point);

// Minimum-radius turns: nH*nV rows per set, row (set*nH + i)*nV + k.
// sets: 2 both data sets, otherwise the set given by its parity. A point's
// search ends at the first attempt that fails where a smaller bank cannot
// mend it (wings level, or a model that could not be set up), and after a
// success at the largest roll angle; a point without any feasible turn
// ends with iTrimFail 1 and iStatus -1.
std::vector<TURN_POINT> compute_turn_tab(CONDITION_RUNNER& runner, const TURN_GRID& grid, double nmax, int sets,
                                         const TURN_PROGRESS& progress = nullptr);

// Fixed-roll-angle turns at altitude H over the grid's airspeeds: nV rows
// per angle and set, row (set*3 + angle)*nV + k.
std::vector<TURN_POINT> compute_turn_tab_fi(CONDITION_RUNNER& runner, const TURN_GRID& grid,
                                            const double phi[REG_TURN::kRollAngles], double H, int sets,
                                            const TURN_PROGRESS& progress = nullptr);

// Number of data-set passes of a sets argument.
inline int turn_set_count(int sets) { return sets == 2 ? 2 : 1; }
