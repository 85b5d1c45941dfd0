// Take-off and landing of the sample aircraft as a user flies them, through
// the headless driver with its synthetic clock: landings from a 3 deg
// approach touch down gently and stay on the ground; an arrival faster than
// the crash sink rate is a ground impact, gear down or up; the F-16 takes
// off from a Ground Start with the README's stick input and climbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "simulation/acf_buffer.h"
#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

// The channels the first flight switches on: the pilot model and the
// augmentation on all three axes ("Pilot" and "SAS" of the Simulation tab).
void first_flight_channels(ACF_INPUT& in) { ASSERT_EQ(acf_switch_channels("first-flight", in.iLoop), 0); }

double load_factor(const ACF_OUTPUT& out) { return std::sqrt(out.LoadFactor.Dot(out.LoadFactor)); }

TEST(Landing, FromAThreeDegreeApproachTouchesDownGentlyAndStaysDown) {
  struct Case {
    const char* name;
    const char* aircraft;
    bool channels;        // the first flight's control channels
    double airspeed;      // approach speed [m/s]
    double flare_height;  // height of the c.g. where the stick comes back [m]
    float flare_stick;
  };
  // The F-16 flares as the README says: stick back to +0.3 at about 10 m
  // (from the approach's 4.1 m/s of sink); the light aircraft's approach
  // sink of 1.8 m/s needs no flare.
  const Case cases[] = {
      {"F-16, first-flight channels", "f16/", true, 78.0, 10.0, 0.3f},
      {"light aircraft", "light/", false, 35.0, 0.0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT aircraft = load(c.aircraft);
    ASSERT_TRUE(aircraft);
    ACF_RUN_OPTIONS o;
    o.dAltitude = 30.0;
    o.dAirspeed = c.airspeed;
    o.dPath = -3.0;
    o.dGear = 1.0;
    o.iTrimOnInit = 1;
    QuietRun run(&aircraft->Airplane, o);
    ACF_INPUT& in = run.in();
    if (c.channels) first_flight_channels(in);
    ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;

    bool touched = false;
    double sink = 0.0, touchdown_height = 0.0, highest_after = 0.0, peak_g = 0.0;
    double climb_after = -1e9;
    int on_ground_passes = 0;
    const int passes = 1500;  // 30 s: touchdown after 7 or 16 s, then the roll
    for (int k = 0; k < passes; ++k) {
      // After touchdown the stick is centred (keypad 5) and the throttle
      // closed, as a pilot does.
      if (touched) {
        in.fStickPitch = 0.0f;
        in.fThrottle = 0.0f;
      } else if (run.out().dHeightAboveGround < c.flare_height) {
        in.fStickPitch = c.flare_stick;
      }
      run.Pass(PHASE_FLY);
      const ACF_OUTPUT& out = run.out();
      ASSERT_GE(out.iStatus, 0) << "t = " << out.dTime << ": " << out.cMessage;
      if (out.dTime > 1.0) peak_g = std::max(peak_g, load_factor(out));
      if (!touched && out.iOnGround) {
        touched = true;
        sink = -out.dVerticalSpeed;
        touchdown_height = out.dHeightAboveGround;
        continue;
      }
      if (touched) {
        highest_after = std::max(highest_after, out.dHeightAboveGround);
        climb_after = std::max(climb_after, out.dVerticalSpeed);
        on_ground_passes = out.iOnGround ? on_ground_passes + 1 : 0;
      }
    }
    ASSERT_TRUE(touched);
    EXPECT_GE(sink, 1.0);
    EXPECT_LE(sink, 3.0);
    // No bounce into a climb: at most a skip of a few decimetres.
    EXPECT_LT(highest_after, touchdown_height + 0.6);
    EXPECT_LT(climb_after, 1.5);
    // Rolling on its wheels for the last 5 s.
    EXPECT_GE(on_ground_passes, 250);
    EXPECT_LT(peak_g, 5.0);  // at the pilot's eye, 4.8 m ahead of the c.g. on the F-16
    EXPECT_EQ(run.out().iStatus, 0) << run.out().cMessage;
  }
}

// An arrival on the ground is judged by the sink the aircraft comes down
// with, gear down or up: the F-16 trimmed on a 5 deg descent at 200 m/s
// (17 m/s of sink) hits the ground, where the gear would have taken most of
// the sink out by the end of the pass and bounced it back up at some 70 g;
// from a 3 deg approach at 78 m/s (4 m/s of sink) it lands with the gear
// down and ends as a landing without gear with the gear up. The sink is
// read here from the last pass before the wheels touch.
TEST(Arrival, ASinkBeyondTheCrashRateIsAGroundImpactGearDownOrUp) {
  constexpr double kCrashSink_m_s = 15.0;
  struct Case {
    const char* name;
    double altitude, airspeed, path, gear;
    bool hard;             // arrives faster than the crash sink rate
    int status;            // at the end (0: flies on for 5 s after the arrival)
    const char* message;
  };
  const Case cases[] = {
      {"5 deg at 200 m/s, gear down", 300.0, 200.0, -5.0, 1.0, true, -9, "CRASH - Ground impact !"},
      {"5 deg at 200 m/s, gear up", 300.0, 200.0, -5.0, 0.0, true, -9, "CRASH - Ground impact !"},
      {"3 deg at 78 m/s, gear down", 30.0, 78.0, -3.0, 1.0, false, 0, "Flight OK. !"},
      {"3 deg at 78 m/s, gear up", 30.0, 78.0, -3.0, 0.0, false, -7, "CRASH - Landing gear is not opened !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT aircraft = load("f16/");
    ASSERT_TRUE(aircraft);
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dPath = c.path;
    o.dGear = c.gear;
    o.iTrimOnInit = 1;
    QuietRun run(&aircraft->Airplane, o);
    first_flight_channels(run.in());
    ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;

    double sink = 0.0, arrived_at = -1.0;
    for (int k = 0; k < 3000; ++k) {
      const double vertical_speed = run.out().dVerticalSpeed;
      run.Pass(PHASE_FLY);
      const ACF_OUTPUT& out = run.out();
      if (arrived_at < 0.0 && (out.iOnGround || out.iStatus < 0)) {
        arrived_at = out.dTime;
        sink = -vertical_speed;
      }
      if (out.iStatus < 0 || (arrived_at >= 0.0 && out.dTime > arrived_at + 5.0)) break;
    }
    ASSERT_GE(arrived_at, 0.0) << "no arrival in 60 s";
    if (c.hard) {
      EXPECT_GT(sink, kCrashSink_m_s);
    } else {
      EXPECT_LT(sink, kCrashSink_m_s);
    }
    EXPECT_EQ(run.out().iStatus, c.status) << run.out().cMessage << " at " << run.out().dTime << " s, arrival at "
                                           << arrived_at << " s with " << sink << " m/s of sink";
    EXPECT_STREQ(run.out().cMessage, c.message);
    // A crash ends the flight at the arrival, not after a bounce.
    if (c.status < 0) {
      EXPECT_LE(run.out().dTime, arrived_at + 0.05);
    }
  }
}

// A flight started in the air is judged from its first pass: the F-16
// started low (60 m, 150 m/s on a 4 deg descent) and pushed into the ground
// arrives within the first 5 s of model time, where a ground start would
// still be settling, at some 18 m/s of sink; it hits the ground, gear down
// or up, at the arrival, instead of bouncing back up and flying on.
TEST(Arrival, AHardArrivalBeforeTheStatusStartTimeIsAGroundImpact) {
  constexpr double kCrashSink_m_s = 15.0;
  constexpr double kStatusStart_s = 5.0;
  constexpr float kPush = -0.01f;  // stick forward: arrives at 4.4 s with 18.6 m/s of sink
  struct Case {
    const char* name;
    double gear;
  };
  const Case cases[] = {{"gear down", 1.0}, {"gear up", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT aircraft = load("f16/");
    ASSERT_TRUE(aircraft);
    ACF_RUN_OPTIONS o;
    o.dAltitude = 60.0;
    o.dAirspeed = 150.0;
    o.dPath = -4.0;
    o.dGear = c.gear;
    o.iTrimOnInit = 1;
    QuietRun run(&aircraft->Airplane, o);
    ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;
    ASSERT_EQ(run.out().dTime, 0.0);

    run.in().fStickPitch = kPush;
    double sink = 0.0, arrived_at = -1.0;
    for (int k = 0; k < 500; ++k) {
      const double vertical_speed = run.out().dVerticalSpeed;
      run.Pass(PHASE_FLY);
      const ACF_OUTPUT& out = run.out();
      if (arrived_at < 0.0 && (out.iOnGround || out.iStatus < 0)) {
        arrived_at = out.dTime;
        sink = -vertical_speed;
      }
      if (out.iStatus < 0 || (arrived_at >= 0.0 && out.dTime > arrived_at + 5.0)) break;
    }
    ASSERT_GE(arrived_at, 0.0) << "no arrival in 10 s";
    EXPECT_LT(arrived_at, kStatusStart_s);
    EXPECT_GT(sink, kCrashSink_m_s);
    EXPECT_EQ(run.out().iStatus, -9) << run.out().cMessage << " at " << run.out().dTime << " s, arrival at "
                                     << arrived_at << " s with " << sink << " m/s of sink";
    EXPECT_STREQ(run.out().cMessage, "CRASH - Ground impact !");
    EXPECT_LE(run.out().dTime, arrived_at + 0.05);
  }
}

// README, "The first flight": Ground Start, throttle full, brakes released,
// the stick brought back to +0.8 and held; the F-16 lifts off below 110 m/s
// and climbs.
TEST(TakeOff, GroundStartWithTheReadmeStickLiftsOffAndClimbs) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.0;  // Ground Start: altitude and airspeed are not used
  o.dAirspeed = 0.0;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  QuietRun run(&f16->Airplane, o);
  ACF_INPUT& in = run.in();
  first_flight_channels(in);
  in.fBrakeLeft = in.fBrakeRight = 1.0f;
  ASSERT_EQ(run.Initialize(), 0) << run.out().cMessage;
  const double standing = run.out().dHeightAboveGround;

  in.fBrakeLeft = in.fBrakeRight = 0.0f;
  in.fThrottle = 1.0f;
  in.fStickPitch = 0.8f;
  double lift_off_speed = -1.0, peak_alpha = 0.0;
  int k = 0;
  for (; k < 2500; ++k) {
    run.Pass(PHASE_FLY);
    const ACF_OUTPUT& out = run.out();
    ASSERT_GE(out.iStatus, 0) << "t = " << out.dTime << ": " << out.cMessage;
    if (lift_off_speed < 0.0 && !out.iOnGround && out.dHeightAboveGround > standing + 0.1)
      lift_off_speed = out.dTAS;
    if (lift_off_speed > 0.0) peak_alpha = std::max(peak_alpha, out.dAlpha);
    if (lift_off_speed > 0.0 && out.dHeightAboveGround > 300.0) break;
  }
  ASSERT_GT(lift_off_speed, 0.0) << "no lift-off in 50 s";
  EXPECT_LT(lift_off_speed, 110.0);
  EXPECT_GT(lift_off_speed, 60.0);
  // A climb to 300 m within the 50 s, angle of attack inside the data.
  EXPECT_GT(run.out().dHeightAboveGround, 300.0);
  EXPECT_GT(run.out().dVerticalSpeed, 5.0);
  EXPECT_LT(peak_alpha, 25.0);
}

}  // namespace
