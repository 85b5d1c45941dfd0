// The range-and-endurance command: for each aero data set and altitude of
// a grid, the airspeed limits of the flight envelope, the drag polar of
// the set at that altitude, and range and endurance by the three methods at
// airspeeds spread over the envelope's limits (or over the given airspeed
// range clipped to them). Rows of an altitude where no band was found, of
// altitudes above it, of a set not computed and of refused inputs are
// marked as no data.
//
// Speeds m/s, altitudes m, range km, endurance h. Called by the range tab's
// handler, which hands the rows to the results holder and the range chart.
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
  static constexpr int kMaxCount = 10000;

  double dHmin = 0.0, dHmax = 5000.0, dDH = 1000.0;  // [m]
  double dVmin = 100.0, dVmax = 200.0, dDV = 10.0;   // [m/s]
  int iFromEnvelope = 0;  // 1: the airspeeds span the envelope's limits
  int iSets = 0;          // 0 first set, 1 second, 2 both

  // Airspeeds per altitude and altitudes, as the command counts them.
  int Speeds() const;
  int Altitudes() const;
};

struct RANGE_TABLE {
  std::vector<RANGE_POINT> rows;  // two sets x altitudes x speeds, altitude-major
  int iNoAlt = 0;
  int iNoSpeeds = 0;
  int iSetDone[2] = {0, 0};       // 1 when the set's rows were computed
  std::string message;            // why the command refused, empty otherwise

  RANGE_POINT* Row(int set, int alt, int speed) {
    return &rows[(static_cast<size_t>(set) * iNoAlt + alt) * iNoSpeeds + speed];
  }
};

// Progress: the percentage of the altitudes of the current set done.
using RANGE_PROGRESS = std::function<void(int percent)>;

// Runs the command. 0 when computed (some rows may hold no data); -1 when
// the mass, fuel or fuel-consumption inputs are refused (table.message says
// why and every row holds no data).
int32_t range_compute(TRIM_SOURCE& source, AIRPLANE_DATA* airplane, const RANGE_SETTINGS& settings,
                      RANGE_TABLE* table, const RANGE_PROGRESS& progress = nullptr);
