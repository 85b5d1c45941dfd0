// The range-and-endurance command: for each aero data set and altitude of
// a grid, the airspeed limits of the flight envelope, the drag polar of
// the set at that altitude, and range and endurance by the three methods at
// airspeeds spread over the envelope's limits (or over the given airspeed
// range clipped to them). Rows of an altitude where no band was found, of
// altitudes above it, of a set not computed and of refused inputs are
// marked as no data.
//
// Speeds m/s, altitudes m, range km, endurance h. fill_range_levels is the
// one loop: the Range tab's handler (app/range_driver.cpp) runs it on the
// application's speed-limit search and hands the rows to the results holder
// and the range chart; range_compute runs it on a trim source.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/envelope_search.h"
#include "analysis/perf_records.h"

struct AIRPLANE_DATA;

struct RANGE_SETTINGS {
  static constexpr int kEnvelopePoints = 31;

  double dHmin = 0.0, dHmax = 5000.0, dDH = 1000.0;  // [m]
  double dVmin = 100.0, dVmax = 200.0, dDV = 10.0;   // [m/s]
  int iFromEnvelope = 0;  // 1: the airspeeds span the envelope's limits
  int iSets = 0;          // 0 first set, 1 second, 2 both

  // Airspeeds per altitude and altitudes: int((max - min) / step) + 1 for a
  // positive step, else 1 (ANALYSIS_ENGINE::GridCount); 31 airspeeds from
  // the envelope.
  int Speeds() const;
  int Altitudes() const;
};

// What an altitude of a pass gave: its rows computed; no level flight
// there (the pass ends); level flight, but not at the airspeeds asked; not
// computed (above an altitude without level flight, or a block not run).
enum RANGE_LEVEL { RANGE_LEVEL_DONE = 0, RANGE_LEVEL_NO_FLIGHT, RANGE_LEVEL_OUTSIDE_BAND, RANGE_LEVEL_NOT_COMPUTED };

// Rows of the command: block p (pass p) holds the set of that pass, so with
// one set chosen block 0 holds it (first or second), with both the first
// set's rows come first. A row without data holds its altitude and zeros.
struct RANGE_TABLE {
  std::vector<RANGE_POINT> rows;  // two blocks x altitudes x speeds, altitude-major
  std::vector<int> levels;        // two blocks x altitudes: RANGE_LEVEL
  int iNoAlt = 0;
  int iNoSpeeds = 0;
  int iSetDone[2] = {0, 0};       // 1 when the block's rows were computed
  std::string message;            // why the command refused, empty otherwise

  RANGE_POINT* Row(int set, int alt, int speed) {
    return &rows[(static_cast<size_t>(set) * iNoAlt + alt) * iNoSpeeds + speed];
  }
  int& Level(int set, int alt) { return levels[static_cast<size_t>(set) * iNoAlt + alt]; }
  int Level(int set, int alt) const { return levels[static_cast<size_t>(set) * iNoAlt + alt]; }
};

// Progress after each altitude computed: int(j * 100 / altitudes) with j
// the altitude's index.
using RANGE_PROGRESS = std::function<void(int percent)>;

// The speed-limit search of one altitude as the command runs it:
// (vmin out, vmax out, H, start speed, set 0 or 1) -> as find_speed_limits.
using RANGE_SPEED_LIMITS = std::function<int32_t(ENVELOPE_POINT*, ENVELOPE_POINT*, double, double, int)>;


// Runs the command: each pass (one, or two when both sets are chosen) goes
// up the altitudes, each search starting from the minimum speed of the
// altitude before (carried on into the second pass), and ends at the first
// altitude without both limits. An altitude whose asked airspeeds lie
// outside its band holds no data. 0 when computed (some rows may hold no
// data; range_gaps_text says which); -1 when the grid is refused (message
// kPerfGridRefused) or the mass, fuel or fuel-consumption inputs are
// (table.message says why); a refusal leaves no rows.
int32_t fill_range_levels(const RANGE_SPEED_LIMITS& search, AIRPLANE_DATA* airplane,
                          const RANGE_SETTINGS& settings, RANGE_TABLE* table,
                          const RANGE_PROGRESS& progress = nullptr);

// The altitudes of the computed passes (settings as computed) without a
// result, in one line, runs of altitudes joined: "No range and endurance:
// no level flight at H = 17000 m, none sought above (H = 18000-20000 m)";
// "No range and endurance at any altitude: ..." when no altitude has one;
// with both sets each set's part is named ("1st set: ..."). Empty when
// every altitude has its rows.
std::string range_gaps_text(const RANGE_TABLE& table, const RANGE_SETTINGS& settings);

// The same with find_speed_limits on a trim source.
int32_t range_compute(TRIM_SOURCE& source, AIRPLANE_DATA* airplane, const RANGE_SETTINGS& settings,
                      RANGE_TABLE* table, const RANGE_PROGRESS& progress = nullptr);
