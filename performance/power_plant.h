// POWER_PLANT: what the "Power plant" tab of the Performance program shows -
// specific fuel consumption, maximum power or thrust against altitude, and
// available power or thrust against speed and altitude. Owned by PERF_MAIN;
// reads the performance data through a plain pointer.
#pragma once

#include "foundation/memfun.h"

class PERF_DATA;

class POWER_PLANT : public MEMFUN {
 public:
  POWER_PLANT() = default;
  virtual ~POWER_PLANT() = default;
  POWER_PLANT(const POWER_PLANT&) = delete;
  POWER_PLANT& operator=(const POWER_PLANT&) = delete;

  void SetData(PERF_DATA* d) { data = d; }

  int type = -1;  // selected chart: 0 SFC, 1 versus altitude, 2 versus speed and altitude
  PERF_DATA* data = nullptr;
};
