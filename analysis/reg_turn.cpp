/*
 * Computes regular-turn tables on a condition runner. Each condition sets the input's aero set,
 * altitude (at least 10 m), airspeed and roll, runs one pass, clears the loop switches and
 * initialises. get_turn_point and read_turn then turn the executive's output into a TURN_POINT
 * with airspeeds in km/h and a status, and run_idle brings the executive back before the next
 * condition. compute_turn_tab searches each altitude and airspeed for the steepest bank that trims
 * with thrust to spare within nmax; compute_turn_tab_fi trims given roll angles at one altitude.
 */
#include "analysis/reg_turn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulation/indicators.h"

namespace {

// Factor from m/s to km/h: 100 m/s reads as 360 km/h.
constexpr double kKmh = 3.6;

int grid_count(double lo, double hi, double step) {
  // A non-positive or NaN step, or an inverted range, gives one point. Otherwise the count is
  // floor((hi - lo) / step) + 1, capped at kMaxGridCount: 0..5000 with step 1000 gives 6, with
  // step 1500 gives 4.
  if (!(step > 0.0) || !(hi >= lo)) return 1;
  const double n = std::floor((hi - lo) / step) + 1.0;
  return static_cast<int>(std::min(n, static_cast<double>(REG_TURN::kMaxGridCount)));
}

// Aero set of a data-set pass: the first pass by the argument's parity, the
// second always the second set.
int pass_set(int sets, int pass) { return pass == 0 ? (sets % 2 != 0 ? 1 : 0) : 1; }

// A row that was not computed.
TURN_POINT failed_row(double H, double phi_rad) {
  // The roll is stored as given; every caller passes it in radians, as computed rows hold it.
  TURN_POINT p;
  p.dH = H;
  p.dPhi = phi_rad;
  p.iStatus = -1;
  p.iTrimFail = 1;
  std::snprintf(p.cTrimFailure, sizeof p.cTrimFailure, "%s", kConditionNotStarted);
  return p;
}

// IDLE once, then the trim of the input's condition; a condition that does
// not initialise is marked as a failed trim in the output.
int32_t trim_turn(CONDITION_RUNNER& runner) {
  runner.Pass();
  // Loop switches are cleared after the pass and before initialising, so the trim runs with all
  // loops off.
  clear_loop_switches(runner.Input());
  if (run_initialize(runner) == 0) return 0;
  // Callers still run read_turn after a failure; the flag set here makes get_turn_point report
  // status -1.
  TRIM_POINT& t = runner.Output().Trim;
  t.iTrimFail = 1;
  std::snprintf(t.cTrimFailure, sizeof t.cTrimFailure, "%s", kConditionNotStarted);
  return -1;
}

// The turn of the output after a trim, with the angle of attack also
// checked from the body velocities (see alpha_beyond_max).
int32_t read_turn(CONDITION_RUNNER& runner, TURN_POINT* row) {
  const ACF_OUTPUT& o = runner.Output();
  get_turn_point(o, row);
  const ACF_INPUT& in = runner.Input();
  // Checked only when the model did not flag the limit itself; a flag here forces status -1 even
  // if the trim otherwise passed.
  if (row->iAlphaLimit == 0 && alpha_beyond_max(in.pAirplane, in.iAeroSet, o.dU, o.dW, o.dMach, o.dTAS, o.dAltitude)) {
    row->iAlphaLimit = 1;
    row->iStatus = -1;
  }
  return row->iStatus;
}

// The airspeeds [km/h] and Mach number of the condition asked, at
// altitude H [m] and true airspeed V [m/s], into the row.
void attempt_airspeeds(double H, double V, TURN_POINT* row) {
  INDICATORS indicators;
  row->dTAS = V * kKmh;
  row->dEAS = indicators.EAS(V, H) * kKmh;
  row->dIAS = indicators.CAS(V, H) * kKmh;
  row->dMach = indicators.Mach(V, H);
}

}  // namespace

TURN_GRID TURN_GRID::FromSteps(double h_min, double h_max, double h_step, double v_min, double v_max,
                               double v_step) {
  TURN_GRID g;
  g.dHmin = h_min;
  g.dHmax = h_max;
  g.dVmin = v_min;
  g.dVmax = v_max;
  g.nH = grid_count(h_min, h_max, h_step);
  g.nV = grid_count(v_min, v_max, v_step);
  // The spacing comes from the count, so the last point lands on the maximum: 0..5000 with step
  // 1500 gives 0, 1666.7, 3333.3 and 5000 m.
  g.dDH = g.nH > 1 ? (h_max - h_min) / (g.nH - 1) : 0.0;
  g.dDV = g.nV > 1 ? (v_max - v_min) / (g.nV - 1) : 0.0;
  return g;
}

int32_t get_turn_point(const ACF_OUTPUT& o, TURN_POINT* p) {
  p->dTAS = o.dTAS * kKmh;
  p->dEAS = o.dEAS * kKmh;
  p->dIAS = o.dIAS * kKmh;
  p->dMach = o.dMach;
  p->dH = o.dAltitude;
  p->dGz = o.LoadFactor.z;
  p->dP = o.dP;
  p->dQ = o.dQ;
  p->dR = o.dR;
  // The turn rate is the magnitude of the body rates. Radius = TAS / rate, and half-turn time = pi
  // / rate: 0.1 rad/s at 100 m/s gives 1000 m and 31.4 s. Below kSmallestRate_rad_s both are 0
  // instead.
  p->dOmega = std::sqrt(o.dP * o.dP + o.dQ * o.dQ + o.dR * o.dR);
  if (p->dOmega < REG_TURN::kSmallestRate_rad_s) {
    p->dRadius = 0.0;
    p->dHalfTurn = 0.0;
  } else {
    p->dRadius = o.dTAS / p->dOmega;
    p->dHalfTurn = REG_TURN::kPi * p->dRadius / o.dTAS;
  }
  p->dAlpha = o.dAlpha;
  p->dBeta = o.dBeta;
  p->dTheta = o.dTheta;
  p->dPhi = o.dPhi;
  p->dElev = o.dElevator;
  p->dAil = o.dAileron;
  p->dRud = o.dRudder;
  p->dThrust = o.dThrust;
  p->iAlphaLimit = o.iAlphaLimit;
  p->dThrustExcess = o.Trim.dThrustExcess;
  p->iTrimFail = o.Trim.iTrimFail;
  p->iThrustShort = o.Trim.iThrustShort;
  p->dThrustGives = o.Trim.dThrustGives;
  // The failure text is copied only while the flag is set; otherwise it is emptied.
  std::snprintf(p->cTrimFailure, sizeof p->cTrimFailure, "%s", p->iTrimFail ? o.Trim.cTrimFailure : "");
  // Status -1 for an angle-of-attack limit or a failed trim; otherwise 1 when the thrust excess is
  // at least 0 (exactly 0 counts) and 0 when it falls short.
  if (p->iAlphaLimit != 0 || p->iTrimFail != 0)
    p->iStatus = -1;
  else
    p->iStatus = p->dThrustExcess >= 0.0 ? 1 : 0;
  return p->iStatus;
}

// Returns -1 only when initialisation fails. A trim that ran but failed returns 0 with
// point->iStatus -1, so callers must check the row too. Both paths end in IDLE.
int32_t analyse_turn_point(CONDITION_RUNNER& runner, double H, double V, double phi, int set,
                           TURN_POINT* point) {
  ACF_INPUT& in = runner.Input();
  in.iAeroSet = set;
  runner.Pass();
  clear_loop_switches(in);
  in.dAltitude = std::max(H, CONDITION_RUNNER::kLowestAltitude_m);
  in.dAirspeed = V;
  in.dRoll = phi;
  // phi is in degrees here; the failed row stores it in radians, with its dH as asked but its
  // airspeeds from the raised altitude.
  if (run_initialize(runner) != 0) {
    *point = failed_row(H, phi / 180.0 * REG_TURN::kPi);
    attempt_airspeeds(in.dAltitude, V, point);
    run_idle(runner);
    return -1;
  }
  read_turn(runner, point);
  // A turn that did not trim still has the airspeeds of its attempt.
  if (point->iStatus == -1) attempt_airspeeds(in.dAltitude, V, point);
  run_idle(runner);
  return 0;
}

std::vector<TURN_POINT> compute_turn_tab(CONDITION_RUNNER& runner, const TURN_GRID& grid, double nmax, int sets,
                                         const TURN_PROGRESS& progress) {
  const int s = turn_set_count(sets);
  // Rows are set-major, then altitude, then airspeed; counts below 1 are raised to 1.
  const int nH = std::max(grid.nH, 1), nV = std::max(grid.nV, 1);
  std::vector<TURN_POINT> tab(static_cast<size_t>(nH) * nV * s);
  ACF_INPUT& in = runner.Input();
  int counter = 0;
  const int total = nH * nV * s;
  for (int set = 0; set < s; ++set) {
    in.iAeroSet = pass_set(sets, set);
    for (int i = 0; i < nH; ++i) {
      for (int k = 0; k < nV; ++k) {
        const double H = grid.dHmin + i * grid.dDH;
        TURN_POINT& row = tab[(static_cast<size_t>(set) * nH + i) * nV + k];
        double phi = REG_TURN::kFirstRoll_deg;
        in.dAltitude = std::max(H, CONDITION_RUNNER::kLowestAltitude_m);
        in.dAirspeed = grid.dVmin + k * grid.dDV;
        // Progress is reported before each point, so it runs from 0 to total - 1.
        if (progress) progress(counter, total);
        ++counter;
        runner.Poll();
        // Bank search: each success keeps the row as best and steps up, and each failure steps
        // down from the last roll. The step halves on a success at the start or after a failure,
        // and on a failure after a success. The search ends at kLargestRoll_deg, when the step
        // reaches kSmallestRollStep_deg, or after kMaxAttempts.
        double delta = REG_TURN::kFirstRollStep_deg;
        bool previous_success = false, any_success = false;
        TURN_POINT best;
        for (int attempt = 0; attempt < REG_TURN::kMaxAttempts; ++attempt) {
          in.dRoll = phi;
          const int32_t trimmed = trim_turn(runner);
          read_turn(runner, &row);
          row.dH = H;
          // After a failed initialisation the output is stale, so the attempted roll is written in
          // radians.
          if (trimmed != 0) row.dPhi = phi / 180.0 * REG_TURN::kPi;
          // The first attempt is the fallback row until something succeeds.
          if (attempt == 0) best = row;
          run_idle(runner);
          // Success needs a trim with thrust to spare and a load factor no larger than nmax.
          const bool success = row.iStatus == 1 && row.dGz <= nmax;
          if (success) {
            if (!previous_success) delta *= 0.5;
            best = row;
            any_success = true;
            // Nothing steeper is tried beyond the largest roll angle.
            if (phi >= REG_TURN::kLargestRoll_deg) break;
            phi = std::min(phi + delta, REG_TURN::kLargestRoll_deg);
          } else {
            // A smaller bank mends nothing at wings level, nor where the
            // model could not be set up at all: the search ends there.
            if (phi < REG_TURN::kLevelRoll_deg || trimmed != 0) {
              if (any_success) {
                row = best;
              } else {
                row.iTrimFail = 1;
                row.iStatus = -1;
              }
              break;
            }
            if (previous_success) delta *= 0.5;
            // Never below wings level. The row falls back to the best so far, so a failed steeper
            // try does not remain.
            phi = std::max(phi - delta, 0.0);
            row = best;
          }
          previous_success = success;
          if (delta <= REG_TURN::kSmallestRollStep_deg) break;
        }
      }
    }
  }
  return tab;
}

std::vector<TURN_POINT> compute_turn_tab_fi(CONDITION_RUNNER& runner, const TURN_GRID& grid,
                                            const double phi[REG_TURN::kRollAngles], double H, int sets,
                                            const TURN_PROGRESS& progress) {
  const int s = turn_set_count(sets);
  const int nV = std::max(grid.nV, 1);
  const int angles = REG_TURN::kRollAngles;
  // Rows are set-major, then angle, then airspeed, all prefilled as failed rows until trimmed.
  std::vector<TURN_POINT> tab(static_cast<size_t>(nV) * s * angles);
  for (int set = 0; set < s; ++set)
    for (int a = 0; a < angles; ++a)
      for (int k = 0; k < nV; ++k)
        tab[(static_cast<size_t>(set) * angles + a) * nV + k] = failed_row(H, phi[a] / 180.0 * REG_TURN::kPi);
  ACF_INPUT& in = runner.Input();
  int counter = 0;
  const int total = s * nV * angles;
  for (int set = 0; set < s; ++set) {
    in.iAeroSet = pass_set(sets, set);
    for (int a = 0; a < angles; ++a) {
      for (int k = 0; k < nV; ++k) {
        in.dAltitude = std::max(H, CONDITION_RUNNER::kLowestAltitude_m);
        in.dAirspeed = grid.dVmin + k * grid.dDV;
        in.dRoll = phi[a];
        runner.Poll();
        if (trim_turn(runner) != 0) {
          run_idle(runner);
          break;  // the remaining airspeeds of this angle stay failed rows
        }
        // Only trimmed conditions are counted, so after a break progress stops short of total.
        if (progress) progress(counter, total);
        ++counter;
        TURN_POINT& row = tab[(static_cast<size_t>(set) * angles + a) * nV + k];
        // A condition that initialised but did not trim still replaces the prefilled row with its
        // own output and status.
        read_turn(runner, &row);
        run_idle(runner);
      }
    }
  }
  return tab;
}
