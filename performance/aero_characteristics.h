// AERO_CHARACTERISTICS: what the "Characteristics" tab of the Performance
// program shows - the drag polar of the data and its approximation, the
// lift-to-drag factors and the trim characteristics at one altitude. Owned
// by PERF_MAIN; reads the performance data through a plain pointer.
#pragma once

#include "foundation/memfun.h"

class PERF_DATA;

class AERO_CHARACTERISTICS : public MEMFUN {
 public:
  AERO_CHARACTERISTICS() = default;
  virtual ~AERO_CHARACTERISTICS() = default;
  AERO_CHARACTERISTICS(const AERO_CHARACTERISTICS&) = delete;
  AERO_CHARACTERISTICS& operator=(const AERO_CHARACTERISTICS&) = delete;

  void SetData(PERF_DATA* d) { data = d; }

  PERF_DATA* data = nullptr;
  int type = -1;     // selected chart 0..6; -1: nothing drawn
  int Kf = 10;       // divisor of the CL/CD curve
  int Ef = 200;      // divisor of the CL^3/CD^2 curve
  double Htrim = 0;  // trim altitude [m]
  int rebuild = 0;   // 1: rebuild the approximated polar once
};
