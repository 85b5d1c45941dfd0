// The control channels of the first flight ("first-flight": the pilot
// model's pitch, bank and sideslip holds and the pitch, roll and yaw
// dampers) on the F-16 sample, over the grid of `make run` (the altitudes
// and airspeeds of its batch file), with the actuators in the loop as in
// flight: every root of TARN's closed-loop linear model is stable; the
// lateral roots, those of the lateral states and channels, are damped; and
// each lateral gain halved or raised by half still leaves every root
// stable, the margins data/README.md gives for the sample's gains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "linalg.h"
#include "simulation/acf_buffer.h"
#include "simulation/actuator.h"
#include "simulation/control_channels.h"
#include "simulation/pilot_model.h"
#include "tests/analysis/analysed_run.h"
#include "tests/support/test_support.h"

namespace {

using analysed_run::RUN;
using ROOTS = std::vector<std::complex<double>>;

constexpr int kNcl = ACF_LINEAR_BLOCK::kNcl;

// Eigenvalues of the n x n matrix a (row stride kNcl) restricted to the
// rows and columns in keep.
ROOTS roots_of(const double (*a)[kNcl], const std::vector<int>& keep) {
  const int n = static_cast<int>(keep.size());
  alglib::real_2d_array m;
  m.setlength(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = a[keep[static_cast<size_t>(i)]][keep[static_cast<size_t>(j)]];
  alglib::real_1d_array wr, wi;
  alglib::real_2d_array vl, vr;
  EXPECT_TRUE(alglib::rmatrixevd(m, n, 0, wr, wi, vl, vr));
  ROOTS z;
  for (int i = 0; i < n; ++i) z.emplace_back(wr[i], wi[i]);
  return z;
}

// The grid of the batch file: its first two value lines, "min max step"
// of the altitudes and of the airspeeds.
struct GRID {
  std::vector<double> altitudes, airspeeds;
};

std::vector<double> range_of(const std::string& line) {
  double lo = 0, hi = 0, step = 0;
  std::vector<double> values;
  if (std::sscanf(line.c_str(), "%lf %lf %lf", &lo, &hi, &step) != 3 || step <= 0) return values;
  for (double v = lo; v <= hi + 1e-9; v += step) values.push_back(v);
  return values;
}

GRID make_run_grid() {
  std::istringstream file(tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/data/batch/f16_stability.txt"));
  std::string line;
  GRID g;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (g.altitudes.empty()) {
      g.altitudes = range_of(line);
    } else {
      g.airspeeds = range_of(line);
      break;
    }
  }
  return g;
}

// Closed-loop places of the lateral states: v, p, r, phi, then the lateral
// channels' own states (model state k sits at 8 + k - 12).
std::vector<int> lateral_places(const SYMUL& m) {
  std::vector<int> keep = {LIN_V, LIN_P, LIN_R, LIN_PHI};
  const auto place = [](int model_index) { return LIN_STATE_COUNT + model_index - SYMUL::kRigidStates; };
  for (int axis : {SYMUL::AXIS_AILERON, SYMUL::AXIS_RUDDER}) {
    keep.push_back(place(m.Actuator[axis]->Index[0]));
    if (m.Sas[axis]->HasState()) keep.push_back(place(m.Sas[axis]->Index[0]));
    for (int k = 0; k < m.Pilot[axis]->NOwn; ++k) keep.push_back(place(m.Pilot[axis]->Index[k]));
  }
  return keep;
}

struct CONDITION_ROOTS {
  ROOTS all, lateral;
};

// Trims the sample at h, v with the first flight's channels on and takes
// the roots of TARN's closed-loop linear model. scale multiplies the gain
// given by which (0 none, 1 bank hold, 2 sideslip hold, 3 roll damper, 4
// yaw damper).
CONDITION_ROOTS closed_loop(double h, double v, int which = 0, double scale = 1.0) {
  RUN run;
  run.data = sample_run::load("f16/");
  EXPECT_TRUE(run.data);
  CONDITION_ROOTS r;
  if (!run.data) return r;
  FCS_PARAMS& fcs = run.data->Airplane.FCS;
  double* gains[] = {nullptr, &fcs.Pilot.Roll.K_2, &fcs.Pilot.Yaw.K_2, &fcs.SAS.K_p, &fcs.SAS.K_r};
  if (which > 0) *gains[which] *= scale;
  int loops[LOOP_COUNT] = {};
  EXPECT_EQ(acf_switch_channels("first-flight", loops), 0);
  // The surfaces' actuators are in the loop, as they always are in flight.
  for (int loop : {LOOP_ACT_E, LOOP_ACT_A, LOOP_ACT_R}) loops[loop] = 1;
  EXPECT_EQ(run.Start("f16/", h, v, 0, 0, loops), 0) << run.result().cMessage;
  SYMUL* m = run.model();
  EXPECT_NE(m, nullptr);
  if (!m) return r;
  m->LinearizeClosedLoop();
  const ACF_LINEAR_BLOCK& lin = m->Buffer->Linear;
  std::vector<int> every(kNcl);
  for (int i = 0; i < kNcl; ++i) every[static_cast<size_t>(i)] = i;
  r.all = roots_of(lin.dAcl, every);
  r.lateral = roots_of(lin.dAcl, lateral_places(*m));
  return r;
}

double damping(std::complex<double> z) { return -z.real() / std::abs(z); }

TEST(FirstFlightLoops, EveryRootOfTheMakeRunGridIsStableAndTheLateralMotionDamped) {
  const GRID grid = make_run_grid();
  ASSERT_EQ(grid.altitudes.size(), 3u);
  ASSERT_EQ(grid.airspeeds.size(), 3u);
  int32_t loops[LOOP_COUNT] = {};
  ASSERT_EQ(acf_switch_channels("first-flight", loops), 0);
  for (int loop : {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R})
    EXPECT_EQ(loops[loop], 1) << loop;
  EXPECT_EQ(loops[LOOP_LQR], 0);

  double slowest = -1e300, least_damped = 1e300;
  for (double h : grid.altitudes) {
    for (double v : grid.airspeeds) {
      SCOPED_TRACE("H " + std::to_string(h) + " m, V " + std::to_string(v) + " m/s");
      const CONDITION_ROOTS r = closed_loop(h, v);
      ASSERT_EQ(r.all.size(), static_cast<size_t>(kNcl));
      for (const auto& z : r.all) {
        EXPECT_LT(z.real(), 0.0) << z;
        slowest = std::max(slowest, z.real());
      }
      // In level flight the lateral motion hardly touches the longitudinal
      // (the engine's spin couples pitch and yaw a little): each root of
      // the lateral block is a root of the whole model.
      for (const auto& z : r.lateral) {
        double nearest = 1e300;
        for (const auto& w : r.all) nearest = std::min(nearest, std::abs(w - z));
        EXPECT_LT(nearest, 0.01 * std::abs(z) + 1e-3) << z;
        EXPECT_LT(z.real(), -0.5) << z;  // no slow lateral motion: the bank is held
        if (std::fabs(z.imag()) > 1e-9) {
          EXPECT_GT(damping(z), 0.2) << z;
          least_damped = std::min(least_damped, damping(z));
        }
      }
    }
  }
  RecordProperty("slowest_root_1_s", std::to_string(slowest));
  RecordProperty("least_lateral_damping", std::to_string(least_damped));
}

TEST(FirstFlightLoops, EachLateralGainHalvedOrRaisedByHalfLeavesTheMakeRunGridStable) {
  const GRID grid = make_run_grid();
  const char* names[] = {"", "bank hold", "sideslip hold", "roll damper", "yaw damper"};
  for (int which = 1; which <= 4; ++which) {
    for (double scale : {0.5, 1.5}) {
      for (double h : grid.altitudes) {
        for (double v : grid.airspeeds) {
          SCOPED_TRACE(std::string(names[which]) + " x " + std::to_string(scale) + ", H " + std::to_string(h) +
                       " m, V " + std::to_string(v) + " m/s");
          const CONDITION_ROOTS r = closed_loop(h, v, which, scale);
          for (const auto& z : r.all) EXPECT_LT(z.real(), 0.0) << z;
        }
      }
    }
  }
}

}  // namespace
