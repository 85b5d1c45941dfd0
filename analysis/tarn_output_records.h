// Update records of the results holder (TARN_OUT, tarn_output.h): the
// application's envelope, range and turn commands fill one of these after a
// run and hand it to TARN_OUT::UpdateEnvelope, UpdateRange, UpdateTurnFi or
// UpdateTurnRad. A set flag of 1 means "rows for that result set"; the row
// pointers are not owned and are read during the update only.
#pragma once

#include <cstdint>

#include "analysis/perf_records.h"
#include "simulation/stab_records.h"

// Envelope rows of both result sets.
struct ENVELOPE_RESULTS {
  int32_t iSet1 = 0;  // 1: set-1 rows present
  int32_t iSet2 = 0;
  int32_t iNoAlt1 = 0;  // rows of set 1
  int32_t iNoAlt2 = 0;  // rows of set 2
  const ENVELOPE_POINT* pVmin1 = nullptr;
  const ENVELOPE_POINT* pVmax1 = nullptr;
  const ENVELOPE_POINT* pVmin2 = nullptr;
  const ENVELOPE_POINT* pVmax2 = nullptr;
  double dHTeo1 = 0.0;  // theoretical ceiling of set 1 [m]
  double dHTeo2 = 0.0;
  // Largest Mach number the aircraft data of each set cover (0: no limit);
  // the results files mark the rows beyond it.
  double dMachData1 = 0.0;
  double dMachData2 = 0.0;
  // Largest angle of attack [deg] the aero tables of each set cover (0: no
  // limit); the results files mark the rows whose trim lies beyond it.
  double dAlphaData1 = 0.0;
  double dAlphaData2 = 0.0;
};

// Range and endurance rows of both result sets, altitude-major
// (altitude i, airspeed k at i * iNoSpeeds + k).
struct RANGE_RESULTS {
  int32_t iSet1 = 0;
  int32_t iSet2 = 0;
  int32_t iNoAlt = 0;     // altitudes
  int32_t iNoSpeeds = 0;  // airspeeds per altitude
  const RANGE_POINT* pRows1 = nullptr;
  const RANGE_POINT* pRows2 = nullptr;
};

// One turn table of both result sets (iDim1 x iDim2 rows each).
struct TURN_RESULTS_PART {
  int32_t iSet1 = 0;
  int32_t iSet2 = 0;
  int32_t iDim1 = 0;
  int32_t iDim2 = 0;
  const TURN_POINT* pRows1 = nullptr;
  const TURN_POINT* pRows2 = nullptr;
};

// The minimum-radius table and the three fixed-roll-angle tables. The
// fixed-roll-angle update takes its set flags from FixedRoll[0].
struct TURN_RESULTS {
  static constexpr int kRollAngles = 3;

  TURN_RESULTS_PART MinRadius;
  TURN_RESULTS_PART FixedRoll[kRollAngles];
};
