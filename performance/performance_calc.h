// PERFORMANCE_CALC: the Performance program's computation object - climb,
// ceiling and time to climb, operating envelope, range and endurance,
// take-off and landing - with the chart selection of the four performance
// tabs. Owned by PERF_MAIN; reads the performance data through a plain
// pointer. Units: altitudes [m], speeds [m/s].
#pragma once

#include <vector>

#include "foundation/memfun.h"

class PERF_DATA;

class PERFORMANCE_CALC : public MEMFUN {
 public:
  PERFORMANCE_CALC() = default;
  virtual ~PERFORMANCE_CALC() = default;
  PERFORMANCE_CALC(const PERFORMANCE_CALC&) = delete;
  PERFORMANCE_CALC& operator=(const PERFORMANCE_CALC&) = delete;

  void SetData(PERF_DATA* d) { data = d; }
  // 0 or 1: climb chart; 2 or 3: envelope chart; 4 or 5: range chart;
  // 6 or 7: take-off and landing chart; any other value changes nothing.
  void SetChart(unsigned t);

  int climbChart = 0;     // 0 rate of climb, 1 angle of climb
  int rangeChart = 4;     // 4 range, 5 endurance
  int envelopeChart = 3;  // 2 rate and angle of climb, 3 operating envelope
  int takeOffChart = 6;   // 6 take-off, 7 landing
  int climbValid = 0, rangeValid = 0, takeOffValid = 0;
  int resultsValid = 0;
  PERF_DATA* data = nullptr;

  // Operating envelope over the grid altitudes (the last is the ceiling).
  int nAltitudes = 0;
  std::vector<double> dAlt;    // grid altitudes [m]
  std::vector<double> dVVmin;  // smallest speed [m/s]
  std::vector<double> dVW0;    // largest level-flight speed [m/s]
};
