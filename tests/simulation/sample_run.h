// Helpers of the model tests: the sample aircraft loaded quietly and a
// headless driver whose traces are captured instead of printed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"

namespace sample_run {

// Loads an aircraft quietly; null when it cannot be read.
struct QUIET_DELETE {
  void operator()(TARN_DATA* d) const {
    testing::internal::CaptureStderr();
    delete d;
    testing::internal::GetCapturedStderr();
  }
};
using AIRCRAFT = std::unique_ptr<TARN_DATA, QUIET_DELETE>;

inline AIRCRAFT load(const std::string& relative) {
  const std::string path = std::string(TARN_SOURCE_DIR) + "/data/" + relative;
  testing::internal::CaptureStderr();
  AIRCRAFT d(new TARN_DATA);
  const bool xml = path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0;
  const int r = xml ? d->ReadXml(path.c_str()) : d->ReadTxt(path.c_str());
  testing::internal::GetCapturedStderr();
  if (r != 0) d.reset();
  return d;
}

// Level cruise of the light sample: 1000 m, 55 m/s, throttle 0.7, gear down.
inline ACF_RUN_OPTIONS light_cruise() {
  ACF_RUN_OPTIONS o;
  o.dAltitude = 1000.0;
  o.dAirspeed = 55.0;
  o.dThrottle = 0.7;
  o.dGear = 1.0;
  return o;
}

// A driver whose traces are swallowed.
class QuietRun {
 public:
  QuietRun(AIRPLANE_DATA* aircraft, const ACF_RUN_OPTIONS& options) {
    testing::internal::CaptureStderr();
    driver.reset(new ACF_DRIVER(aircraft, options));
    err_ = testing::internal::GetCapturedStderr();
  }
  ~QuietRun() {
    testing::internal::CaptureStderr();
    driver.reset();
    testing::internal::GetCapturedStderr();
  }
  int Initialize() { return Quiet([&] { return driver->Initialize(); }); }
  int Pass(int32_t phase) { return Quiet([&] { return driver->Pass(phase); }); }
  const std::string& Err() const { return err_; }
  ACF_OUTPUT& out() { return driver->out; }
  ACF_INPUT& in() { return driver->in; }
  std::unique_ptr<ACF_DRIVER> driver;

 private:
  template <class F>
  int Quiet(F f) {
    testing::internal::CaptureStderr();
    const int r = f();
    err_ = testing::internal::GetCapturedStderr();
    return r;
  }
  std::string err_;
};

}  // namespace sample_run
