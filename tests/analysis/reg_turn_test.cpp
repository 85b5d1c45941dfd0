// Regular turns: the turn record against the kinematics of a coordinated
// turn (n = 1/cos phi, R = V^2/(g tan phi), half turn pi R/V) on the light
// sample, and the minimum-radius and fixed-roll-angle searches against a
// scripted executive whose turns follow the same closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/reg_turn.h"
#include "foundation/atmosphere.h"
#include "foundation/units.h"
#include "tests/analysis/analysis_sample.h"

namespace {

using units::kPi;
constexpr double g = 9.80665;
using units::kDegToRad;

// An executive whose INITIALIZE trims a coordinated turn at once: load
// factor 1/cos phi, rate g tan(phi)/V, thrust excess from a parabolic polar.
struct SCRIPTED_RUNNER : CONDITION_RUNNER {
  ACF_INPUT in;
  ACF_OUTPUT out;
  double mass = 1000.0, area = 16.0, rho = 1.225, cd0 = 0.03, k = 0.05;
  double thrust = 6000.0;
  double alpha_limit_n = 100.0;  // load factor beyond which the alpha limit is hit
  bool never_initialises = false;
  int passes = 0, inits = 0;

  ACF_INPUT& Input() override { return in; }
  ACF_OUTPUT& Output() override { return out; }
  void Pass() override {
    ++passes;
    if (in.uPhase != PHASE_INITIALIZE) {
      out.iPhase = PHASE_IDLE;
      return;
    }
    if (never_initialises) return;
    ++inits;
    out.iPhase = PHASE_INITIALIZE;
    const double phi = in.dRoll * kDegToRad, V = in.dAirspeed;
    const double n = 1.0 / std::cos(phi);
    const double omega = g * std::tan(phi) / V;
    const double qS = 0.5 * rho * V * V * area;
    const double cl = n * mass * g / qS;
    out.dTAS = V;
    out.dEAS = V;
    out.dIAS = V;
    out.dMach = V / 340.0;
    out.dAltitude = in.dAltitude;
    out.LoadFactor.z = n;
    out.dP = 0.0;
    out.dQ = omega * std::sin(phi);
    out.dR = omega * std::cos(phi);
    out.dPhi = phi;
    out.dThrust = qS * (cd0 + k * cl * cl);
    out.iAlphaLimit = n > alpha_limit_n ? 1 : 0;
    out.Trim.iTrimFail = 0;
    out.Trim.dThrustExcess = thrust - out.dThrust;
  }
  // Largest bank angle the thrust allows at V.
  double thrust_limited_phi(double V) const {
    const double qS = 0.5 * rho * V * V * area;
    const double cl = std::sqrt((thrust / qS - cd0) / k);
    return std::acos(std::min(1.0, mass * g / (cl * qS)));
  }
};

TEST(TurnPoint, RecordFollowsOutputAndStatusRules) {
  const struct {
    int alpha_limit, trim_fail;
    double excess;
    int status;
  } cases[] = {{0, 0, 10.0, 1}, {0, 0, 0.0, 1}, {0, 0, -5.0, 0}, {1, 0, 10.0, -1}, {0, 1, 10.0, -1}};
  for (const auto& c : cases) {
    ACF_OUTPUT o;
    o.dTAS = 50.0;
    o.dEAS = 40.0;
    o.dIAS = 41.0;
    o.dQ = 0.3;
    o.dR = 0.4;
    o.iAlphaLimit = c.alpha_limit;
    o.Trim.iTrimFail = c.trim_fail;
    o.Trim.dThrustExcess = c.excess;
    TURN_POINT p;
    EXPECT_EQ(get_turn_point(o, &p), c.status);
    EXPECT_EQ(p.iStatus, c.status);
    EXPECT_DOUBLE_EQ(p.dTAS, 180.0);
    EXPECT_DOUBLE_EQ(p.dEAS, 144.0);
    EXPECT_DOUBLE_EQ(p.dOmega, 0.5);
    EXPECT_DOUBLE_EQ(p.dRadius, 100.0);
    EXPECT_DOUBLE_EQ(p.dHalfTurn, kPi * 100.0 / 50.0);
  }
  ACF_OUTPUT level;
  level.dTAS = 50.0;
  TURN_POINT p;
  get_turn_point(level, &p);
  EXPECT_EQ(p.dRadius, 0.0);
  EXPECT_EQ(p.dHalfTurn, 0.0);
}

TEST(TurnPoint, FailedTrimMarksRecordAndLeavesIdle) {
  SCRIPTED_RUNNER r;
  r.never_initialises = true;
  TURN_POINT p;
  p.iTrimFail = 0;
  EXPECT_EQ(analyse_turn_point(r, 1000.0, 60.0, 45.0, 0, &p), -1);
  EXPECT_EQ(p.iStatus, -1);
  EXPECT_EQ(p.iTrimFail, 1);
  // The airspeeds [km/h] and Mach number of the attempt are kept.
  STD_ATMOSPHERE air;
  air.Compute(1000.0);
  EXPECT_NEAR(p.dTAS, 60.0 * 3.6, 1e-9);
  EXPECT_NEAR(p.dEAS, 60.0 * std::sqrt(air.rho / 1.225) * 3.6, 0.05);
  EXPECT_NEAR(p.dMach, 60.0 / air.a, 1e-4);
  EXPECT_EQ(r.out.iPhase, PHASE_IDLE);
  EXPECT_EQ(r.in.uPhase, PHASE_IDLE);
  EXPECT_LE(r.passes, 1 + CONDITION_RUNNER::kMaxInitPasses + CONDITION_RUNNER::kMaxInitPasses);
}

TEST(TurnPoint, SixtyDegreeTurnOfLightSample) {
  auto data = analysis_sample::load("light/");
  ASSERT_TRUE(data);
  analysis_sample::RUNNER run(*data);
  const struct {
    double phi, V, H;
  } cases[] = {{60.0, 60.0, 1000.0}, {30.0, 55.0, 300.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phi);
    TURN_POINT p;
    const int r = analysis_sample::quiet([&] { return analyse_turn_point(*run.runner, c.H, c.V, c.phi, 0, &p); });
    ASSERT_EQ(r, 0);
    EXPECT_EQ(p.iTrimFail, 0);
    const double n = 1.0 / std::cos(c.phi * kDegToRad);
    const double radius = c.V * c.V / (g * std::tan(c.phi * kDegToRad));
    EXPECT_NEAR(p.dGz, n, 0.02 * n);
    EXPECT_NEAR(p.dRadius, radius, 0.02 * radius);
    EXPECT_NEAR(p.dHalfTurn, kPi * radius / c.V, 0.02 * kPi * radius / c.V);
    EXPECT_NEAR(p.dPhi, c.phi * kDegToRad, 0.02 * c.phi * kDegToRad);
    EXPECT_NEAR(p.dTAS, c.V * 3.6, 1e-6);
    EXPECT_EQ(run.runner->out.iPhase, PHASE_IDLE);
  }
}

TEST(MinimumRadius, LargestFeasibleRollUnderLoadAndThrustLimits) {
  const struct {
    double nmax, thrust, V;
  } cases[] = {
      {2.0, 20000.0, 60.0},  // load limit: 60 deg
      {4.0, 20000.0, 60.0},  // load limit: 75.5 deg
      {9.0, 2500.0, 60.0},   // thrust limit
      {100.0, 1e9, 60.0},    // neither: held at 89 deg
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nmax);
    SCRIPTED_RUNNER r;
    r.thrust = c.thrust;
    const TURN_GRID grid = TURN_GRID::FromSteps(500.0, 500.0, 0.0, c.V, c.V, 0.0);
    int last_counter = -1, total = 0;
    const std::vector<TURN_POINT> tab =
        compute_turn_tab(r, grid, c.nmax, 0, [&](int counter, int t) { last_counter = counter, total = t; });
    ASSERT_EQ(tab.size(), 1u);
    const double expected =
        std::min({std::acos(1.0 / c.nmax), r.thrust_limited_phi(c.V), 89.0 * kDegToRad}) / kDegToRad;
    EXPECT_NEAR(tab[0].dPhi / kDegToRad, expected, 0.01);
    EXPECT_LE(tab[0].dGz, c.nmax + 1e-9);
    EXPECT_EQ(tab[0].iStatus, 1);
    EXPECT_DOUBLE_EQ(tab[0].dH, 500.0);
    EXPECT_EQ(last_counter, 0);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(r.in.uPhase, PHASE_IDLE);
  }
}

TEST(MinimumRadius, NoThrustEvenWingsLevelEndsFailed) {
  SCRIPTED_RUNNER r;
  r.thrust = 10.0;
  const TURN_GRID grid = TURN_GRID::FromSteps(0.0, 1000.0, 1000.0, 50.0, 60.0, 10.0);
  const std::vector<TURN_POINT> tab = compute_turn_tab(r, grid, 4.0, 2);
  ASSERT_EQ(tab.size(), 8u);  // 2 altitudes x 2 airspeeds x 2 sets
  for (const TURN_POINT& p : tab) {
    EXPECT_EQ(p.iTrimFail, 1);
    EXPECT_GE(p.dPhi, 0.0);
    EXPECT_LE(p.dPhi, 89.0 * kDegToRad);
  }
  EXPECT_DOUBLE_EQ(tab[2].dH, 1000.0);  // row (set 0, altitude 1, airspeed 0)
  EXPECT_EQ(r.in.iAeroSet, 1);          // the second pass flies the second set
}

// A point without any feasible turn ends its search at the first failure a
// smaller bank cannot mend, whatever the cause: three trims (30, 15, 0 deg)
// for a failure at every bank, one for a model that is never set up; a
// success at the largest roll angle ends it too.
TEST(MinimumRadius, SearchEndsWhereASmallerBankMendsNothing) {
  const struct {
    const char* name;
    double alpha_limit_n, thrust;
    bool never_initialises;
    int most_inits;  // INITIALIZE sequences per grid point
    int status;
  } cases[] = {
      {"angle of attack beyond the data at every bank", 0.5, 20000.0, false, 3, -1},
      {"no thrust even wings level", 100.0, 10.0, false, 3, -1},
      {"the model is never set up", 100.0, 20000.0, true, 1, -1},
      {"held at the largest roll angle", 1e9, 1e12, false, 20, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SCRIPTED_RUNNER r;
    r.alpha_limit_n = c.alpha_limit_n;
    r.thrust = c.thrust;
    r.never_initialises = c.never_initialises;
    int starts = 0;
    // Counts the INITIALIZE sequences: each begins with the first pass
    // commanded INITIALIZE after one commanded otherwise.
    struct COUNTING : CONDITION_RUNNER {
      SCRIPTED_RUNNER& r;
      int& starts;
      unsigned last = PHASE_IDLE;
      COUNTING(SCRIPTED_RUNNER& r, int& starts) : r(r), starts(starts) {}
      ACF_INPUT& Input() override { return r.in; }
      ACF_OUTPUT& Output() override { return r.out; }
      void Pass() override {
        if (r.in.uPhase == PHASE_INITIALIZE && last != PHASE_INITIALIZE) ++starts;
        last = r.in.uPhase;
        r.Pass();
      }
    } counting(r, starts);
    const TURN_GRID grid = TURN_GRID::FromSteps(0.0, 1000.0, 1000.0, 50.0, 70.0, 10.0);
    const std::vector<TURN_POINT> tab = compute_turn_tab(counting, grid, 1e6, 0);
    ASSERT_EQ(tab.size(), 6u);
    EXPECT_LE(starts, 6 * c.most_inits);
    for (const TURN_POINT& p : tab) {
      EXPECT_EQ(p.iStatus, c.status);
      EXPECT_EQ(p.iTrimFail, c.status == 1 ? 0 : 1);
    }
    if (c.status == 1) {
      EXPECT_NEAR(tab[0].dPhi / kDegToRad, 89.0, 1e-9);
    }
  }
}

// The F-16 over the speeds of the Turn tab's 0 .. 80 m/s at sea level and
// 5000 m, most of which it cannot trim at: the search ends after a bounded
// number of executive passes and with bounded diagnostics; the slowest
// speeds give no turn, 80 m/s at sea level one within the load limit.
TEST(MinimumRadius, SpeedsTheF16CannotTrimAtCostABoundedSearch) {
  auto data = analysis_sample::load("f16/");
  ASSERT_TRUE(data);
  analysis_sample::RUNNER run(*data);
  struct COUNTING : CONDITION_RUNNER {
    CONDITION_RUNNER& r;
    long passes = 0;
    explicit COUNTING(CONDITION_RUNNER& r) : r(r) {}
    ACF_INPUT& Input() override { return r.Input(); }
    ACF_OUTPUT& Output() override { return r.Output(); }
    void Pass() override {
      ++passes;
      r.Pass();
    }
  } counting(*run.runner);
  const TURN_GRID grid = TURN_GRID::FromSteps(0.0, 5000.0, 5000.0, 0.0, 80.0, 10.0);
  testing::internal::CaptureStderr();
  const std::vector<TURN_POINT> tab = compute_turn_tab(counting, grid, 4.0, 0);
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  ASSERT_EQ(tab.size(), 18u);  // 2 altitudes x 9 airspeeds
  int without = 0;
  for (const TURN_POINT& p : tab) without += p.iStatus == -1 ? 1 : 0;
  std::printf("F-16 minimum radius over 0..80 m/s at 0 and 5000 m: %ld passes, %zu bytes of diagnostics, "
              "%d of 18 points without a turn\n",
              counting.passes, diagnostics.size(), without);
  EXPECT_EQ(tab[0].iStatus, -1);  // 0 m/s
  EXPECT_EQ(tab[9].iStatus, -1);
  EXPECT_GE(without, 8);
  // About 2300 passes and 1 MB here (a search that never ends early at a
  // speed without a turn: about 86000 passes and 40 MB).
  EXPECT_LT(counting.passes, 20000);
  EXPECT_LT(diagnostics.size(), 5u * 1000 * 1000);
}

TEST(FixedRoll, RowsPerAngleAndUncomputedRowsFailed) {
  SCRIPTED_RUNNER r;
  const TURN_GRID grid = TURN_GRID::FromSteps(0.0, 0.0, 0.0, 40.0, 60.0, 10.0);
  const double phi[3] = {30.0, 45.0, 60.0};
  std::vector<TURN_POINT> tab = compute_turn_tab_fi(r, grid, phi, 5.0, 1);
  ASSERT_EQ(tab.size(), 9u);
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) {
      const TURN_POINT& p = tab[a * 3 + k];
      const double V = 40.0 + 10.0 * k;
      EXPECT_EQ(p.iTrimFail, 0);
      EXPECT_NEAR(p.dRadius, V * V / (g * std::tan(phi[a] * kDegToRad)), 1e-9);
      EXPECT_DOUBLE_EQ(p.dH, 10.0);  // trimmed at 10 m
    }
  }
  EXPECT_EQ(r.in.iAeroSet, 1);  // an odd sets argument flies the second set

  SCRIPTED_RUNNER stuck;
  stuck.never_initialises = true;
  tab = compute_turn_tab_fi(stuck, grid, phi, 1000.0, 0);
  ASSERT_EQ(tab.size(), 9u);
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tab[a * 3 + k].iTrimFail, 1);
      EXPECT_EQ(tab[a * 3 + k].iStatus, -1);
      EXPECT_NEAR(tab[a * 3 + k].dPhi, phi[a] * kDegToRad, 1e-12);
    }
  }
  // One attempt per angle: the other airspeeds of a failed angle are skipped.
  EXPECT_LE(stuck.passes, 3 * (2 + 2 * CONDITION_RUNNER::kMaxInitPasses));
}

TEST(TurnGrid, CountsAndSteps) {
  const struct {
    double lo, hi, step;
    int n;
    double d;
  } cases[] = {{0, 5000, 1000, 6, 1000}, {100, 200, 0, 1, 0}, {100, 200, -5, 1, 0}, {0, 50, 20, 3, 25}};
  for (const auto& c : cases) {
    const TURN_GRID grid = TURN_GRID::FromSteps(c.lo, c.hi, c.step, c.lo, c.hi, c.step);
    EXPECT_EQ(grid.nH, c.n);
    EXPECT_EQ(grid.nV, c.n);
    EXPECT_DOUBLE_EQ(grid.dDH, c.d);
  }
}

}  // namespace
