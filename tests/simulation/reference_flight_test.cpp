// Reference flights through the headless driver: a steady turn holds its
// bank, an elevator doublet excites the phugoid at Lanchester's period, a
// ground roll with brakes comes to rest, a gear-up landing ends with -7 and
// a dive into the ground with -9, the yaw pilot model drives a sideslip out
// of the F-16.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "simulation/acf_buffer.h"
#include "simulation/lqr_matrix.h"
#include "simulation/state.h"
#include "simulation/symul.h"
#include "tests/simulation/sample_run.h"
#include "foundation/units.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

using units::kPi;
constexpr double kG = 9.80665;

ACF_RUN_OPTIONS light_at(double altitude, double airspeed) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = altitude;
  o.dAirspeed = airspeed;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  return o;
}

TEST(ReferenceFlight, SteadyTurnHoldsItsBank) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ACF_RUN_OPTIONS o = light_at(1000.0, 55.0);
  o.dRoll = 30.0;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0);
  const double h0 = run.out().dAltitude;
  const double heading0 = run.out().dHeading;
  for (int k = 0; k < 1000; ++k) {
    run.Pass(PHASE_FLY);
    ASSERT_EQ(run.out().iStatus, 0);
    ASSERT_NEAR(run.out().dPhi * 180.0 / kPi, 30.0, 2.0) << "t = " << run.out().dTime;
  }
  EXPECT_NEAR(run.out().dAltitude, h0, 15.0);
  // 20 s at g tan(phi) / V: the heading has turned by that much.
  const double turned = 20.0 * kG * std::tan(30.0 * kPi / 180.0) / 55.0 * 180.0 / kPi;
  const double heading_change = std::fmod(run.out().dHeading - heading0 + 360.0, 360.0);
  EXPECT_NEAR(heading_change, turned, 0.05 * turned);
}

// Period [s] of the slowest oscillatory mode of the model linearised at its
// current state by central differences of the state derivatives; 0 when
// there is none.
double slowest_oscillation_period(SYMUL& model) {
  const int n = model.State->NStates;
  std::vector<double> s(model.State->state, model.State->state + n), sp(s), sm(s);
  std::vector<double> dp(n), dm(n), a(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    const double h = 1e-6 * std::max(1.0, std::fabs(s[j]));
    sp = s;
    sm = s;
    sp[j] += h;
    sm[j] -= h;
    model.Derivatives(dp.data(), sp.data(), n, 0.0);
    model.Derivatives(dm.data(), sm.data(), n, 0.0);
    for (int i = 0; i < n; ++i) a[i + n * j] = (dp[i] - dm[i]) / (2.0 * h);
  }
  std::vector<double> re(n), im(n), vr(static_cast<size_t>(n) * n), vi(vr.size());
  testing::internal::CaptureStdout();
  const int failed = EIGEN_MAT(a.data(), n, re.data(), im.data(), vr.data(), vi.data());
  testing::internal::GetCapturedStdout();
  if (failed) return 0.0;
  double slowest = 0.0;
  for (int i = 0; i < n; ++i)
    if (im[i] > 1e-3 && (slowest == 0.0 || im[i] < slowest)) slowest = im[i];
  return slowest > 0.0 ? 2.0 * kPi / slowest : 0.0;
}

TEST(ReferenceFlight, ElevatorDoubletExcitesThePhugoid) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_at(1500.0, 55.0));
  ASSERT_EQ(run.Initialize(), 0);
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);
  testing::internal::CaptureStderr();
  const double linear_period = slowest_oscillation_period(*model);
  testing::internal::GetCapturedStderr();
  ASSERT_GT(linear_period, 0.0);
  ACF_INPUT& in = run.in();
  in.iTestOn = 1;
  in.Test.iControlTest = 1;
  in.Test.iChannel = 0;
  TEST_CONTROL_INPUT& doublet = in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_ELEVATOR];
  doublet.dStartTime = 6.0;
  doublet.dStepTime = 1.0;
  doublet.dValue = 2.0;
  doublet.iType = 2;
  std::vector<double> up_crossings;
  double previous = 0.0, speed_sum = 0.0;
  int n = 0;
  for (int k = 0; k < 5000; ++k) {
    run.Pass(PHASE_FLY);
    const ACF_OUTPUT& out = run.out();
    ASSERT_EQ(out.iStatus, 0);
    if (out.dTime > 10.0) {
      speed_sum += out.dTAS;
      ++n;
      if (previous < 0.0 && out.dVerticalSpeed >= 0.0) up_crossings.push_back(out.dTime);
      previous = out.dVerticalSpeed;
    }
  }
  ASSERT_GE(up_crossings.size(), 3u);
  const double period = (up_crossings.back() - up_crossings.front()) / (up_crossings.size() - 1);
  // The period of the linearised model; Lanchester's estimate, which
  // neglects the speed dependence of thrust and drag, only as a bound.
  EXPECT_NEAR(period, linear_period, 0.1 * linear_period);
  const double lanchester = kPi * std::sqrt(2.0) * (speed_sum / n) / kG;
  EXPECT_NEAR(period, lanchester, 0.3 * lanchester);
  std::printf("phugoid: %.2f s flown, %.2f s linearised, %.2f s Lanchester\n", period,
              linear_period, lanchester);
}

TEST(ReferenceFlight, GroundRollWithBrakesComesToRest) {
  // A gentle approach with the gear down; on the ground, throttle closed and
  // full brakes until the aircraft stands.
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ACF_RUN_OPTIONS o = light_at(8.0, 40.0);
  o.dPath = -2.0;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0);
  ACF_INPUT& in = run.in();
  int k = 0;
  for (; k < 1500 && !run.out().iOnGround; ++k) {
    run.Pass(PHASE_FLY);
    ASSERT_EQ(run.out().iStatus, 0) << run.out().cMessage;
  }
  ASSERT_EQ(run.out().iOnGround, 1);
  const double touchdown_speed = run.out().dGroundSpeed;
  EXPECT_GT(touchdown_speed, 20.0);
  in.fThrottle = 0.0f;
  in.fBrakeLeft = 1.0f;
  in.fBrakeRight = 1.0f;
  for (k = 0; k < 3000; ++k) {
    run.Pass(PHASE_FLY);
    ASSERT_GE(run.out().iStatus, 0) << run.out().cMessage;
  }
  EXPECT_LT(run.out().dGroundSpeed, 0.1);
  EXPECT_EQ(run.out().iOnGround, 1);
  EXPECT_LT(run.out().dHeightAboveGround, 3.0);
}

TEST(ReferenceFlight, LandingsThatEndInACrash) {
  struct Case {
    const char* name;
    double altitude, airspeed, path, gear;
    int trim;
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {"gear-up landing", 25.0, 45.0, -3.0, 0.0, 1, -7, "CRASH - Landing gear is not opened !"},
      {"dive into the ground", 100.0, 80.0, -80.0, 1.0, 0, -9, "CRASH - Ground impact !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT light = load("light/");
    ASSERT_TRUE(light);
    ACF_RUN_OPTIONS o = light_at(c.altitude, c.airspeed);
    o.dPath = c.path;
    o.dGear = c.gear;
    o.iTrimOnInit = c.trim;
    QuietRun run(&light->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0);
    double height = c.altitude;
    int k = 0;
    for (; k < 3000 && run.out().iStatus >= 0; ++k) {
      height = run.out().dHeightAboveGround;
      run.Pass(PHASE_FLY);
    }
    EXPECT_EQ(run.out().iStatus, c.code);
    EXPECT_STREQ(run.out().cMessage, c.message);
    EXPECT_LT(height, 5.0);
    EXPECT_EQ(run.driver->acf.Model(), nullptr);
  }
}

// The F-16 with its c.g. at 0.30 cbar, trimmed at 1000 m and 150 m/s, set
// off with 5 m/s of lateral velocity: the yaw pilot model with a positive
// gain drives it to 0 through the rudder. The same gain of the other sign
// makes the Dutch roll diverge.
TEST(ReferenceFlight, YawPilotDrivesTheLateralVelocityOut) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  AIRPLANE_DATA& a = f16->Airplane;
  ASSERT_EQ(a.NConfig, 1);
  a.Masses[0].x += 0.05 * a.Aero[0].MAC;  // 0.35 -> 0.30 cbar: forward
  struct CASE {
    double gain;
    bool held;
  } cases[] = {{0.01, true}, {-0.01, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.gain);
    a.FCS.Pilot.Yaw.K_2 = c.gain;
    ACF_RUN_OPTIONS o;
    o.dAltitude = 1000.0;
    o.dAirspeed = 150.0;
    o.iTrimOnInit = 1;
    QuietRun run(&a, o);
    ACF_INPUT& in = run.in();
    in.iLoop[LOOP_PILOT_R] = 1;
    in.iTestOn = 1;
    in.Test.iDisturbance = 1;
    in.Test.dBeta = std::asin(5.0 / 150.0) * 180.0 / kPi;
    ASSERT_EQ(run.Initialize(), 0);
    run.Pass(PHASE_FLY);
    EXPECT_NEAR(run.out().dV, 5.0, 0.3);
    double late = 0.0;  // largest |v| over the last 10 of 30 s
    for (int k = 0; k < 1500 && run.out().iStatus >= 0; ++k) {
      run.Pass(PHASE_FLY);
      if (run.out().dTime > 20.0) late = std::max(late, std::fabs(run.out().dV));
    }
    if (c.held) {
      ASSERT_EQ(run.out().iStatus, 0) << run.out().cMessage;
      EXPECT_LT(late, 0.5);
    } else {
      EXPECT_TRUE(run.out().iStatus < 0 || late > 5.0) << late;
    }
  }
}

}  // namespace
