// A flight start the trim refused stays where it was put and never flies;
// the acceptance rule's edges (angles folded, bounds inclusive, NaN refused)
// and its words; the level-flight thrust mark.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "simulation/acf.h"
#include "simulation/acf_buffer.h"
#include "simulation/controls.h"
#include "simulation/symul.h"
#include "simulation/trim_acceptance.h"
#include "tests/simulation/sample_run.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;

// A start whose trim is refused gives -1 from Initialize along with a non-empty reason. Later
// passes must neither rebuild the model nor move the aircraft.
TEST(TrimAcceptance, ARefusedStartStaysWhereItWasPutAndRunEndsTheFlightWithTheReason) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ACF_RUN_OPTIONS o;
  o.dAltitude = 1000.0;
  o.dAirspeed = 150.0;
  o.dGear = 1.0;
  o.iTrimOnInit = 1;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), -1);
  const std::string reason = run.out().cMessage;
  ASSERT_FALSE(reason.empty());
  const double altitude = run.out().dAltitude, latitude = run.out().dLatitude;
  // Further INITIALIZE passes build nothing and trim no more.
  run.Pass(PHASE_INITIALIZE);
  // Err() holds the captured trace. No "Newton" in it shows that the second INITIALIZE pass tried
  // no trim.
  EXPECT_EQ(run.Err().find("Newton"), std::string::npos) << run.Err();
  EXPECT_EQ(run.out().iPhase, PHASE_INITIALIZE);
  for (int k = 0; k < 50; ++k) run.Pass(PHASE_FLY);
  EXPECT_EQ(run.driver->acf.Model(), nullptr);
  EXPECT_EQ(run.out().iPhase, PHASE_FLY);
  // Fifty FLY passes leave no model, the same reason, the start's altitude and latitude, and time
  // 0. The status stays kTrimRefused throughout.
  EXPECT_EQ(run.out().iStatus, ACF::kStatusTrimRefused);
  EXPECT_EQ(reason, run.out().cMessage);
  EXPECT_DOUBLE_EQ(run.out().dAltitude, altitude);
  EXPECT_DOUBLE_EQ(run.out().dLatitude, latitude);
  EXPECT_DOUBLE_EQ(run.out().dTime, 0.0);
  // Back to IDLE, a start that can fly is built again.
  run.Pass(PHASE_IDLE);
  run.Pass(PHASE_IDLE);
  // After the IDLE passes, the start is built again from the input's airspeed, now 55 m/s, and
  // this time the trim is accepted.
  run.in().dAirspeed = 55.0;
  EXPECT_EQ(run.Initialize(), 0) << run.out().cMessage;
  EXPECT_EQ(run.out().iStatus, 0);
}

// The limits are alpha -10 .. 45, travel ±25 except the rudder's -20 .. 30, roll asked 180 and
// airspeed 100. The good attempt sits exactly on each edge: alpha 45, elevator -25, residuals
// equal to the tolerance. Its roll of -179.5 and path of 359.5 lie within 0.5 deg of 180 and 0
// once folded. It is accepted, so the bounds are inclusive.
TEST(TrimAcceptance, TheRuleFoldsAnglesKeepsItsBoundsAndRefusesWhatIsNotANumber) {
  TRIM_LIMITS limits;
  limits.dAlphaMin_deg = -10.0;
  limits.dAlphaMax_deg = 45.0;
  for (int k = 0; k < TRIM_AXIS_COUNT; ++k) {
    limits.dTravelLower_deg[k] = -25.0;
    limits.dTravelUpper_deg[k] = 25.0;
  }
  limits.dTravelLower_deg[TRIM_AXIS_RUDDER] = -20.0;
  limits.dTravelUpper_deg[TRIM_AXIS_RUDDER] = 30.0;
  limits.dRoll_deg = 180.0;
  limits.dAirspeed = 100.0;
  TRIM_ATTEMPT good;
  good.dAlpha_deg = 45.0;                             // on the data's edge
  good.dDeflection_deg[TRIM_AXIS_ELEVATOR] = -25.0;   // on the travel's edge
  good.dRoll_deg = -179.5;                            // 180 folded
  good.dPath_deg = 359.5;                             // 0 folded
  good.dAirspeed = 100.05;
  good.dResidualSum = kTrimResidualTolerance;
  struct Case {
    const char* name;
    void (*change)(TRIM_ATTEMPT&);
    TRIM_BOUND bound;
    const char* text;
  };
  // judge_trim reports one bound only. In the last case the alpha of -11 is named even though the
  // path of 30 also fails. The texts show one decimal for the values checked, "nan" for a NaN
  // residual sum, a single travel for an even elevator and both ends for the uneven rudder.
  const Case cases[] = {
      {"on every edge", [](TRIM_ATTEMPT&) {}, TRIM_BOUND_NONE, ""},
      {"solver failed", [](TRIM_ATTEMPT& a) { a.iSolverFailed = 1; }, TRIM_BOUND_SOLVER,
       "trim failed: the trim equations found no solution"},
      {"residuals NaN", [](TRIM_ATTEMPT& a) { a.dResidualSum = std::nan(""); }, TRIM_BOUND_RESIDUALS,
       "trim failed: force and moment residuals nan beyond the tolerance of 0.001"},
      {"residuals of the later attempts", [](TRIM_ATTEMPT& a) { a.dResidualSum = 10.4; },
       TRIM_BOUND_RESIDUALS, "trim failed: force and moment residuals 10.4 beyond the tolerance of 0.001"},
      {"alpha", [](TRIM_ATTEMPT& a) { a.dAlpha_deg = 85.5; }, TRIM_BOUND_ALPHA,
       "trim failed: angle of attack 85.5 deg outside the data's -10 .. 45 deg"},
      {"alpha beyond a half turn", [](TRIM_ATTEMPT& a) { a.dAlpha_deg = 630.0; }, TRIM_BOUND_ALPHA,
       "trim failed: angle of attack 630.0 deg (past a half turn) outside the data's -10 .. 45 deg"},
      {"elevator", [](TRIM_ATTEMPT& a) { a.dDeflection_deg[TRIM_AXIS_ELEVATOR] = 37.5; }, TRIM_BOUND_ELEVATOR,
       "trim failed: elevator 37.5 deg beyond its travel of 25 deg"},
      {"rudder, uneven travel", [](TRIM_ATTEMPT& a) { a.dDeflection_deg[TRIM_AXIS_RUDDER] = -20.5; },
       TRIM_BOUND_RUDDER, "trim failed: rudder -20.5 deg beyond its travel of -20 .. 30 deg"},
      {"path", [](TRIM_ATTEMPT& a) { a.dPath_deg = 89.9; }, TRIM_BOUND_PATH,
       "trim failed: path angle 89.9 deg where 0.0 deg was asked"},
      {"roll", [](TRIM_ATTEMPT& a) { a.dRoll_deg = 90.0; }, TRIM_BOUND_ROLL,
       "trim failed: roll angle 90.0 deg where 180.0 deg was asked"},
      {"speed", [](TRIM_ATTEMPT& a) { a.dAirspeed = 5.0; }, TRIM_BOUND_SPEED,
       "trim failed: airspeed 5.0 m/s where 100.0 m/s was asked"},
      {"the first bound of several", [](TRIM_ATTEMPT& a) { a.dAlpha_deg = -11.0, a.dPath_deg = 30.0; },
       TRIM_BOUND_ALPHA, "trim failed: angle of attack -11.0 deg outside the data's -10 .. 45 deg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRIM_ATTEMPT a = good;
    TRIM_LIMITS glide = limits;
    // With iPathAsked 0 the path is not judged, while every other bound still holds.
    glide.iPathAsked = 0;
    // Only the path angle is free without a power unit.
    const TRIM_BOUND glide_bound = c.bound == TRIM_BOUND_PATH ? TRIM_BOUND_NONE : c.bound;
    c.change(a);
    const TRIM_VERDICT v = judge_trim(limits, a);
    EXPECT_EQ(v.eBound, c.bound);
    EXPECT_EQ(judge_trim(glide, a).eBound, glide_bound);
    // All the expected texts fit in 128 bytes; describe_trim_verdict is given that size.
    char text[128];
    describe_trim_verdict(v, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(TrimAcceptance, LevelFlightNeedsAThrustTheEngineCanGive) {
  struct Case {
    double needs, gives;
    bool possible;
  };
  const Case cases[] = {{0.0, 1000.0, true}, {1000.0, 1000.0, true}, {1000.5, 1000.0, false},
                        {-1.0, 1000.0, false}, {std::nan(""), 1000.0, false}};
  // Level flight is possible only when the need lies in [0, gives]. 1000.5 > 1000 is refused, and
  // so are the negative need and the NaN.
  for (const Case& c : cases) EXPECT_EQ(level_flight_possible(c.needs, c.gives), c.possible) << c.needs;
  char text[128];
  // Thrusts are written to the whole newton: 65932.24 gives 65932 and 60015.4 gives 60015.
  describe_level_flight(65932.24, 60015.4, text, sizeof text);
  EXPECT_STREQ(text, "level flight not possible: needs 65932 N, the engine gives 60015 N");
  // A start names the throttle: thrust fraction = throttle^degree.
  describe_flight_start(4.0 * 1000.0, 1000.0, 2, 0.0, text, sizeof text);
  EXPECT_STREQ(text, "level flight not possible: needs 4000 N (throttle 200 %), the engine gives 1000 N");
  // The words name the path asked: level only when it is.
  struct Words {
    double needs, path_deg;
    const char* said;
  };
  // A negative need gets no throttle part. A path of 0.04 deg is worded as level, while -9.6 and
  // 12.0 are named.
  const Words words[] = {
      {-6168.4, -9.6, "flight on a -9.6 deg path not possible: needs -6168 N, the engine gives 1000 N"},
      {4000.0, 12.0, "flight on a 12.0 deg path not possible: needs 4000 N (throttle 200 %), the engine gives 1000 N"},
      {-50.0, 0.04, "level flight not possible: needs -50 N, the engine gives 1000 N"},
  };
  for (const Words& w : words) {
    describe_flight_start(w.needs, 1000.0, 2, w.path_deg, text, sizeof text);
    EXPECT_STREQ(text, w.said) << w.path_deg;
  }
  // describe_path_flight names the path and the engine's thrust as given, with no throttle part.
  describe_path_flight(-6168.4, 14090.0, -9.6, text, sizeof text);
  EXPECT_STREQ(text, "flight on a -9.6 deg path not possible: needs -6168 N, the engine gives 14090 N");
}

}  // namespace
