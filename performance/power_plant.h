// POWER_PLANT: what the "Power plant" tab of the Performance program shows -
// the specific fuel consumption against the setting [%], the maximum power
// [kW] or thrust [kN] against altitude [km], and the available power or
// thrust against airspeed [m/s] (propeller) or Mach number (jet) for every
// altitude of the sweep dHmin..dHmax by dHstep. Evaluates the engine model
// of PERF_DATA. Owned by PERF_MAIN.
#pragma once

#include <vector>

#include "foundation/memfun.h"
#include "performance/perf_chart.h"

class PERF_DATA;
class Plot2D;

class POWER_PLANT : public MEMFUN {
 public:
  static constexpr int kSFCPoints = 51;
  static constexpr int kSpeeds = 50;

  POWER_PLANT() = default;
  virtual ~POWER_PLANT() = default;
  POWER_PLANT(const POWER_PLANT&) = delete;
  POWER_PLANT& operator=(const POWER_PLANT&) = delete;

  void SetData(PERF_DATA* d) { data = d; }
  void ComputeSFC();
  void ComputeAltitude();
  void ComputeSpeedAltitude();
  // ComputeSFC, ComputeSpeedAltitude, type 0 (after every load).
  void Compute();
  // The chart of the current type (charts 1 and 2 compute first).
  PERF_CHART Chart();
  void Draw(Plot2D* plot);

  int type = -1;  // selected chart: 0 SFC, 1 versus altitude, 2 versus speed and altitude
  PERF_DATA* data = nullptr;
  Plot2D* chart = nullptr;
  std::vector<double> Pdata, SFCv, Ppercent, Ptab, Hkm, Mach, Vtab;
  int nSFC = kSFCPoints;
  int nAlt = 0;
  int nV = kSpeeds;

 private:
  // Sweep altitudes and their count from the data's settings.
  void SetAltitudes();
  // Says on the altitude chart of power data kind 2 that the column it
  // reads (the table's first parameter value) holds no power or thrust, as
  // a propeller's thrust power at rest, and keeps the frame's scale.
  void NoPowerInFirstColumn(PERF_CHART& c) const;
};
