// Helpers of the regulator tests: a fixture that runs each test in a fresh
// working folder below the temporary home (the regulator writes some files
// into the current folder), and a gain table whose gains are a known
// bilinear function of altitude and airspeed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "simulation/lqr_control.h"
#include "tests/support/test_support.h"

namespace lqr_test {

class InTempFolder : public testing::Test {
 protected:
  void SetUp() override {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    folder_ = tarn_test::make_temp_dir("lqr");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }

  const std::string& folder() const { return folder_; }

 private:
  std::string previous_, folder_;
};

inline std::unique_ptr<LQR_CONTROL> make_regulator() {
  return std::unique_ptr<LQR_CONTROL>(new ("LQR_CONTROL", 0) LQR_CONTROL);
}

// Gain g at altitude H [m] and airspeed V [m/s]: bilinear in (H, V), so a
// bilinear interpolation between grid points reproduces it exactly.
inline double bilinear_gain(int g, double H, double V) {
  return 0.5 + 0.1 * g + (g % 5 - 2) * 1e-4 * H + (g % 3 - 1) * 2e-3 * V +
         (g % 2 ? 1e-7 : -2e-7) * H * V;
}

// A designed grid over the given axes with bilinear_gain at every point;
// H_min ... V_max set from the ends, as the design handler does.
inline void fill_grid(LQR_CONTROL& lqr, const std::vector<double>& H,
                      const std::vector<double>& V) {
  lqr.Clear(static_cast<int32_t>(H.size()), static_cast<int32_t>(V.size()));
  for (int32_t i = 0; i < lqr.n_H; ++i) lqr.H_env[i] = H[i];
  for (int32_t j = 0; j < lqr.n_Vel; ++j) lqr.V_env[j] = V[j];
  for (int32_t i = 0; i < lqr.n_H; ++i) {
    for (int32_t j = 0; j < lqr.n_Vel; ++j) {
      FCS_OUT& o = lqr.Tab_Out[i * lqr.n_Vel + j];
      o.dH = H[i];
      o.dTAS = V[j];
      o.iFlag = 1;
      for (int g = 0; g < kLqrGains; ++g) o.K[g] = bilinear_gain(g, H[i], V[j]);
    }
  }
  lqr.H_min = H.front();
  lqr.H_max = H.back();
  lqr.V_min = V.front();
  lqr.V_max = V.back();
}

}  // namespace lqr_test
