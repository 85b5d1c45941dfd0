// The sample aircraft loaded quietly for the analysis tests, and an
// executive runner whose traces are swallowed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "analysis/envelope_trim.h"

namespace analysis_sample {

struct QUIET_DELETE {
  void operator()(TARN_DATA* d) const {
    testing::internal::CaptureStderr();
    delete d;
    testing::internal::GetCapturedStderr();
  }
};
using AIRCRAFT = std::unique_ptr<TARN_DATA, QUIET_DELETE>;

// "light/", "f16/": a text data folder of data/; null when unreadable.
inline AIRCRAFT load(const std::string& folder) {
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/" + folder;
  testing::internal::CaptureStderr();
  AIRCRAFT d(new TARN_DATA);
  const int r = d->ReadTxt(path.c_str());
  testing::internal::GetCapturedStderr();
  if (r != 0) d.reset();
  return d;
}

// Runs f with the standard error stream captured (the executive's traces).
template <class F>
auto quiet(F f) -> decltype(f()) {
  testing::internal::CaptureStderr();
  struct RELEASE {
    ~RELEASE() { testing::internal::GetCapturedStderr(); }
  } release;
  return f();
}

// An executive runner on the aircraft, built and destroyed quietly.
struct RUNNER {
  explicit RUNNER(TARN_DATA& data) {
    quiet([&] {
      runner.reset(new EXEC_RUNNER(&data.Airplane, nullptr, data.cDataDir, 0));
      return 0;
    });
  }
  ~RUNNER() {
    quiet([&] {
      runner.reset();
      return 0;
    });
  }
  std::unique_ptr<EXEC_RUNNER> runner;
};

// Lift coefficient at the maximum angle of attack of the first set, alone
// (thrust 0) and with the thrust's share CD tan(alpha) (thrust along the
// body axis balancing the drag; coefficients in velocity axes, rotated
// from body axes where the set is given so).
inline void lift_at_alpha_max(AIRPLANE_DATA& a, double mach, double* lift_only, double* with_thrust) {
  AERO_SET& set = a.Aero[0];
  double v[kFlightVarCount] = {};
  v[FV_MACH] = mach;
  const double alpha = set.AeroData.AeroChar[AC_Alfa_max]->Value(v);
  v[FV_ALPHA_RAD] = alpha;
  v[FV_ALPHA_DEG] = alpha * 180.0 / 3.14159265358979323846;
  const double cz = set.AeroData.AeroChar[AC_Cz]->Value(v);
  const double cx = set.AeroData.AeroChar[AC_Cx]->Value(v);
  const double cl = set.AxisSystem == 1 ? cz : cz * std::cos(alpha) - cx * std::sin(alpha);
  const double cd = set.AxisSystem == 1 ? cx : cx * std::cos(alpha) + cz * std::sin(alpha);
  *lift_only = cl;
  *with_thrust = cl + cd * std::tan(alpha);
}

}  // namespace analysis_sample
