// Rows of the performance analyses: one limit speed of the flight envelope
// at one altitude (ENVELOPE_POINT, used for the minimum and the maximum
// speed alike) and one range-and-endurance condition (RANGE_POINT).
//
// Plain fixed-size data, copied whole by value. Speeds in m/s, altitude in
// m, range in km, endurance in h. Written by the envelope search and the
// range command, kept by the results holder (tarn_output.h) and read by
// its text and XML writers and by the charts.
#pragma once

#include <cstdint>

// One limit speed at one altitude.
struct ENVELOPE_POINT {
  double dTAS = 0.0;     // true airspeed [m/s]
  double dEAS = 0.0;     // equivalent airspeed [m/s]
  double dUnused = 0.0;  // not filled by the search (0 in a zeroed row)
  double dIAS = 0.0;     // indicated airspeed [m/s]
  double dMach = 0.0;
  double dH = 0.0;       // altitude of the analysed point [m]
  double dAlpha = 0.0;   // angle of attack of the trim [deg]
};

// Methods of the range and endurance results, in storage order.
enum RANGE_METHOD : int {
  RANGE_CL_CONST = 0,  // constant lift coefficient
  RANGE_V_CONST1 = 1,  // constant speed, closed formula
  RANGE_V_CONST2 = 2,  // constant speed, integration
  RANGE_METHOD_COUNT = 3
};

// One range-and-endurance condition. When iNoData is 1 the range command
// found no equilibrium at the row's altitude and set none of the other
// values.
struct RANGE_POINT {
  double dTAS = 0.0;     // [m/s]
  double dEAS = 0.0;     // [m/s]
  double dUnused = 0.0;  // not filled
  double dIAS = 0.0;     // [m/s]
  double dMach = 0.0;
  double dH = 0.0;       // [m]
  double dRange[RANGE_METHOD_COUNT] = {};  // [km], by RANGE_METHOD
  double dEndur[RANGE_METHOD_COUNT] = {};  // [h], by RANGE_METHOD
  int32_t iNoData = 0;   // 1: no equilibrium, row not computed
};

// Largest grid the turn and range commands accept (altitudes x airspeeds).
constexpr long kPerfMaxGridPoints = 100000;

// Whether a grid of nH x nV points can be computed (both counts at least 1,
// the product at most kPerfMaxGridPoints).
inline bool perf_grid_ok(int nH, int nV) {
  return nH >= 1 && nV >= 1 && static_cast<long>(nH) * nV <= kPerfMaxGridPoints;
}

// What the turn and range commands say of a grid perf_grid_ok refuses.
inline constexpr char kPerfGridRefused[] = "The altitude and airspeed ranges give no grid that can be computed !";
