// Both sample aircraft standing on their wheels from a Ground Start with the
// brakes on and the throttle up against them, flown through the headless
// driver at the pass lengths of the tools (0.02 s) and of the GUI (0.1 s, and
// 0.13 s, which the executive flies as its longest step of 0.1 s): each stays
// where it stands, heading and all, without rocking; released, it rolls and
// takes off along the runway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

constexpr double kRunwayHeading_deg = 90.0;
constexpr double kEarthRadius_m = 6371000.0;

struct SAMPLE {
  const char* folder;
  double throttle;    // up, yet below what the brakes keep
  bool channels;      // the first flight's control channels
  float rotate_stick; // stick pitch of the take-off
};
// The F-16 flies its first flight's channels and the README's stick; the
// light aircraft rotates with a little back stick.
const SAMPLE kSamples[] = {{"light/", 0.7, false, 0.3f}, {"f16/", 0.3, true, 0.8f}};

// A Ground Start on the runway heading with the brakes on, the throttle up.
ACF_RUN_OPTIONS ground_start(double step) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.0;  // Ground Start: altitude and airspeed are not used
  o.dAirspeed = 0.0;
  o.dHeading = kRunwayHeading_deg;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  o.dStep = step;
  return o;
}

void start_braked(QuietRun& run, const SAMPLE& s) {
  if (s.channels) {
    ASSERT_EQ(acf_switch_channels("first-flight", run.in().iLoop), 0);
  }
  run.in().fBrakeLeft = run.in().fBrakeRight = 1.0f;
  ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;
  ASSERT_EQ(run.out().iOnGround, 1);
  run.in().fBrakeLeft = run.in().fBrakeRight = 1.0f;
  run.in().fThrottle = static_cast<float>(s.throttle);
}

// Heading difference folded into -180..180 [deg].
double heading_off(double heading_deg) {
  return std::remainder(heading_deg - kRunwayHeading_deg, 360.0);
}

// Distance over the ground between two positions of the c.g. [m].
double moved(const ACF_OUTPUT& a, const ACF_OUTPUT& b) {
  const double rad = std::acos(-1.0) / 180.0;
  const double north = (b.dLatitude - a.dLatitude) * rad;
  const double east = (b.dLongitude - a.dLongitude) * rad * std::cos(a.dLatitude * rad);
  return kEarthRadius_m * std::hypot(north, east);
}

TEST(StandingOnBrakes, EachSampleStaysWhereItStandsWithTheThrottleUp) {
  for (const SAMPLE& s : kSamples) {
    AIRCRAFT aircraft = load(s.folder);
    ASSERT_TRUE(aircraft);
    ASSERT_GE(aircraft->Airplane.NWheels, 3);
    const double brake_force = aircraft->Airplane.Wheels[1].MaxBrakeForce;
    for (double step : {0.02, 0.1, 0.13}) {
      SCOPED_TRACE(testing::Message() << s.folder << " passes of " << step << " s");
      QuietRun run(&aircraft->Airplane, ground_start(step));
      start_braked(run, s);
      const ACF_OUTPUT start = run.out();
      double heading_max = 0.0, rate_max = 0.0, settled_speed_max = 0.0, thrust_min = 1e30;
      int passes = 0;
      while (run.out().dTime < 20.0 - 1e-9) {
        run.Pass(PHASE_FLY);
        ++passes;
        const ACF_OUTPUT& out = run.out();
        ASSERT_EQ(out.iStatus, 0) << "t = " << out.dTime << ": " << out.cMessage;
        ASSERT_EQ(out.iOnGround, 1) << "t = " << out.dTime;
        heading_max = std::max(heading_max, std::fabs(heading_off(out.dHeading)));
        rate_max = std::max({rate_max, std::fabs(out.dP), std::fabs(out.dR)});
        // The aircraft nods on its struts as the thrust comes on; then it rests.
        if (out.dTime > 3.0) {
          settled_speed_max = std::max(settled_speed_max, out.dGroundSpeed);
          thrust_min = std::min(thrust_min, out.dThrust);
        }
      }
      ASSERT_GE(passes, 200);
      // The throttle is up, yet the thrust stays below what the brakes keep.
      EXPECT_GT(thrust_min, 0.5 * brake_force);
      EXPECT_LT(run.out().dThrust, 2.0 * brake_force);
      EXPECT_LT(heading_max, 0.1);
      EXPECT_LT(rate_max, 1e-3);  // no rocking from side to side
      EXPECT_LT(settled_speed_max, 0.01);
      EXPECT_LT(moved(start, run.out()), 0.05);
    }
  }
}

TEST(StandingOnBrakes, ReleasedEachSampleTakesOffAlongTheRunway) {
  for (const SAMPLE& s : kSamples) {
    AIRCRAFT aircraft = load(s.folder);
    ASSERT_TRUE(aircraft);
    for (double step : {0.02, 0.1}) {
      SCOPED_TRACE(testing::Message() << s.folder << " passes of " << step << " s");
      QuietRun run(&aircraft->Airplane, ground_start(step));
      start_braked(run, s);
      while (run.out().dTime < 5.0 - 1e-9) run.Pass(PHASE_FLY);
      ASSERT_EQ(run.out().iStatus, 0) << run.out().cMessage;
      const double standing = run.out().dHeightAboveGround;
      run.in().fBrakeLeft = run.in().fBrakeRight = 0.0f;
      run.in().fThrottle = 1.0f;
      run.in().fStickPitch = s.rotate_stick;
      double heading_max = 0.0, lift_off_time = -1.0;
      while (run.out().dTime < 70.0 && run.out().dHeightAboveGround < 50.0) {
        run.Pass(PHASE_FLY);
        const ACF_OUTPUT& out = run.out();
        ASSERT_EQ(out.iStatus, 0) << "t = " << out.dTime << ": " << out.cMessage;
        heading_max = std::max(heading_max, std::fabs(heading_off(out.dHeading)));
        if (lift_off_time < 0.0 && !out.iOnGround && out.dHeightAboveGround > standing + 0.1)
          lift_off_time = out.dTime;
      }
      ASSERT_GT(lift_off_time, 5.0) << "no lift-off";
      EXPECT_GE(run.out().dHeightAboveGround, 50.0);
      // Rolled and climbed along the runway.
      EXPECT_LT(heading_max, 0.1);
      EXPECT_LT(std::fabs(std::remainder(run.out().dTrack - kRunwayHeading_deg, 360.0)), 0.1);
    }
  }
}

}  // namespace
