// The sample aircraft loaded quietly for the analysis tests, and an
// executive runner whose traces are swallowed.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace analysis_sample
