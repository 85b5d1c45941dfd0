// The aircraft model flown through the executive with the sample aircraft:
// the parts built by INITIALIZE, hold and first-pass timing, the freezing
// time (also with leftover pilot trims), a ground start, the take-off roll
// with released brakes, standing and creeping on the brakes, 60 s of untrimmed flight of both samples, and the
// phugoid of the light aircraft against Lanchester's period.
#include "simulation/symul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_driver.h"
#include "simulation/lqr_control.h"
#include "simulation/state.h"
#include "tests/simulation/sample_run.h"
#include "foundation/units.h"

namespace {

using sample_run::AIRCRAFT;
using sample_run::QuietRun;
using sample_run::load;
using sample_run::light_cruise;

using units::kPi;

TEST(SymulInit, InitializeBuildsTheModelAndItsPartsInOrder) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  run.Pass(PHASE_IDLE);
  for (int k = 0; k < 10; ++k) run.Pass(PHASE_INITIALIZE);
  EXPECT_EQ(run.out().iPhase, PHASE_IDLE);
  run.Pass(PHASE_INITIALIZE);
  EXPECT_EQ(run.out().iPhase, PHASE_INITIALIZE);
  const std::string err = run.Err();
  std::vector<std::string> objects;
  const std::regex traced("MEMFUN: object (\\S+) allocated, address: 0x[0-9a-f]+  size=[0-9]+\n");
  for (auto it = std::sregex_iterator(err.begin(), err.end(), traced); it != std::sregex_iterator();
       ++it)
    if ((*it)[1] != "(unknown)") objects.push_back((*it)[1]);  // the parts' own members
  const std::vector<std::string> parts = {"SYMUL",      "STATE",        "ENVIRONMENT",
                                          "THRUST",     "INDICATORS",   "GEOM_MASS",
                                          "AERODYNAMICS", "CONTROLS",   "LANDING_GEAR"};
  ASSERT_GE(objects.size(), parts.size()) << err;
  EXPECT_EQ(std::vector<std::string>(objects.begin(), objects.begin() + parts.size()), parts);
  EXPECT_NE(err.find("Initial values: V0 = 55.000000 H = 1000.000000\n"), std::string::npos);
  EXPECT_NE(err.find("ACF Dynamic Model - Equilibrium Solution: \n"), std::string::npos);
  EXPECT_NE(err.find("po init \n"), std::string::npos);
  // The untrimmed airborne start: level, wings level, the start airspeed.
  EXPECT_NEAR(run.out().dU, 55.0, 1e-9);
  // The start altitude counts above the ground plane, 1.5 m above the ellipsoid.
  EXPECT_NEAR(run.out().dHeightAboveGround, 1000.0, 1e-6);
  EXPECT_NEAR(run.out().dAltitude, 1001.5, 1e-6);
  EXPECT_NEAR(run.out().dTheta, 0.0, 1e-9);
  EXPECT_EQ(run.out().iStatus, 0);
}

TEST(SymulPasses, FirstFlyPassStartsAtZeroAndHoldKeepsTheTime) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  EXPECT_DOUBLE_EQ(run.out().dTime, 0.0);
  run.Pass(PHASE_FLY);
  EXPECT_NEAR(run.out().dTime, 0.02, 1e-12);
  run.Pass(PHASE_FLY);
  EXPECT_NEAR(run.out().dTime, 0.04, 1e-12);
  const double altitude = run.out().dAltitude;
  const double u = run.out().dU;
  for (int k = 0; k < 5; ++k) {
    run.Pass(PHASE_HOLD);
    EXPECT_EQ(run.out().iPhase, PHASE_HOLD);
    EXPECT_NEAR(run.out().dTime, 0.04, 1e-12);
    EXPECT_DOUBLE_EQ(run.out().dAltitude, altitude);
    EXPECT_DOUBLE_EQ(run.out().dU, u);
  }
  run.Pass(PHASE_FLY);
  EXPECT_NEAR(run.out().dTime, 0.06, 1e-12);
  EXPECT_NE(run.out().dAltitude, altitude);
}

TEST(SymulPasses, FreezingTimeHoldsControlsThrustAndWind) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ACF_RUN_OPTIONS o = light_cruise();
  o.dFreezeTime = 1.0;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0);
  const double elevator0 = run.out().dElevator;
  run.in().fStickPitch = 0.5f;
  run.in().dWindHorizSpeed = 10.0;
  run.in().dWindCourse = 90.0;
  double time = 0.0;
  while (time < 0.99) {
    run.Pass(PHASE_FLY);
    time = run.out().dTime;
    ASSERT_DOUBLE_EQ(run.out().dElevator, elevator0) << "t = " << time;
    ASSERT_DOUBLE_EQ(run.out().dThrust, 0.0) << "t = " << time;
    ASSERT_DOUBLE_EQ(run.out().WindNed.y, 0.0) << "t = " << time;
  }
  for (int k = 0; k < 5; ++k) run.Pass(PHASE_FLY);
  EXPECT_NE(run.out().dElevator, elevator0);
  EXPECT_GT(run.out().dThrust, 0.0);
  EXPECT_NEAR(run.out().WindNed.x, 0.0, 1e-9);   // course 90 deg: blowing east
  EXPECT_NEAR(run.out().WindNed.y, 10.0, 1e-9);
}

// Pilot trims left over from an earlier flight stand in the input while the
// model is built; the trimmed start hands over stick positions with the
// trims cleared. The deflections held through the freezing time must be the
// trimmed ones whatever those leftover trims were, so the trimmed aircraft
// keeps flying straight and level while it is frozen.
TEST(SymulPasses, FreezingTimeHoldsTheTrimmedDeflectionsWhatEverTrimsWereSet) {
  AIRCRAFT f16 = load("f16/");
  ASSERT_TRUE(f16);
  ACF_RUN_OPTIONS o;
  o.dAltitude = 3000.0;
  o.dAirspeed = 180.0;
  o.dFreezeTime = 5.0;
  o.iTrimOnInit = 1;
  struct CASE {
    const char* name;
    float pitch_trim, roll_trim;
  };
  const CASE cases[] = {{"no trims", 0.0f, 0.0f},
                        {"nose-up and left trims", 0.3f, -0.2f},
                        {"nose-down and right trims", -0.25f, 0.15f}};
  double elevator_trimmed = 0.0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    QuietRun run(&f16->Airplane, o);
    run.in().fTrimPitch = c.pitch_trim;
    run.in().fTrimRoll = c.roll_trim;
    ASSERT_EQ(run.Initialize(), 0);
    // The hand-over of a trimmed start puts the trimmed positions into the
    // trims, whatever they held, with the stick centred.
    const ACF_BUFFER& b = run.driver->acf.Buffer();
    EXPECT_EQ(run.in().fTrimPitch, static_cast<float>(b.dTrimStickPitch));
    EXPECT_EQ(run.in().fTrimRoll, static_cast<float>(b.dTrimStickRoll));
    EXPECT_EQ(run.in().fStickPitch, 0.0f);
    EXPECT_EQ(run.in().fStickRoll, 0.0f);
    if (c.pitch_trim == 0.0f && c.roll_trim == 0.0f) elevator_trimmed = run.out().dElevator;
    double q_max = 0.0, p_max = 0.0;
    while (run.out().dTime < 4.9 && run.out().iStatus >= 0) {
      run.Pass(PHASE_FLY);
      q_max = std::max(q_max, std::fabs(run.out().dQ));
      p_max = std::max(p_max, std::fabs(run.out().dP));
      ASSERT_NEAR(run.out().dElevator, elevator_trimmed, 1e-9) << "t = " << run.out().dTime;
      ASSERT_NEAR(run.out().dAileron, 0.0, 1e-9) << "t = " << run.out().dTime;
    }
    EXPECT_EQ(run.out().iStatus, 0);
    // Straight and level: the only drift is the slow divergence of the
    // unstable airframe, far below a degree per second in 5 s.
    EXPECT_LT(q_max, 0.01);
    EXPECT_LT(p_max, 1e-6);
    // Thawed, the controls follow the handed-over trims: still trimmed.
    for (int k = 0; k < 25; ++k) run.Pass(PHASE_FLY);
    EXPECT_NEAR(run.out().dElevator, elevator_trimmed, 1e-3);
    EXPECT_LT(std::fabs(run.out().dQ), 0.01);
  }
}

TEST(SymulInit, GroundStartSettlesAtRestWingsLevelOnTheStartHeading) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.5;
  o.dAirspeed = 0.0;
  o.dHeading = 75.0;
  o.dGear = 1.0;
  QuietRun run(&light->Airplane, o);
  ASSERT_EQ(run.Initialize(), 0);
  const std::string err = run.Err();
  EXPECT_NE(err.find("After ground init\n"), std::string::npos);
  const ACF_OUTPUT& out = run.out();
  for (double v : {out.dU, out.dV, out.dW, out.dP, out.dQ, out.dR}) EXPECT_DOUBLE_EQ(v, 0.0);
  EXPECT_NEAR(out.dPhi, 0.0, 1e-9);
  EXPECT_NEAR(out.dPsi, 75.0 * kPi / 180.0, 1e-6);
  EXPECT_EQ(out.iOnGround, 1);
  EXPECT_LT(out.dHeightAboveGround, 3.0);
  EXPECT_GT(out.dHeightAboveGround, -1.0);
  EXPECT_EQ(out.iStatus, 0);
  // Standing with the brakes on: it stays where it is.
  run.in().fBrakeLeft = 1.0f;
  run.in().fBrakeRight = 1.0f;
  for (int k = 0; k < 100; ++k) run.Pass(PHASE_FLY);
  EXPECT_GE(out.iStatus, 0);
  EXPECT_LT(std::fabs(out.dU), 0.5);
  EXPECT_LT(out.dHeightAboveGround, 3.0);
}

// Standing on its wheels at the given throttle.
ACF_RUN_OPTIONS on_wheels(double throttle) {
  ACF_RUN_OPTIONS o;
  o.dAltitude = 0.5;
  o.dAirspeed = 0.0;
  o.dGear = 1.0;
  o.dThrottle = throttle;
  return o;
}

// Standing on its wheels with the brakes released, the aircraft at the given
// throttle starts its take-off roll: the wheels resist only with rolling
// drag, so between 4 s and 6 s at low speed (below u_max) m du/dt lies
// between the thrust less a generous rolling allowance of 5 % of the weight
// (tyre drag and the little air drag) and the thrust.
void expect_free_roll(const std::string& folder, double throttle, double u_max) {
  AIRCRAFT aircraft = load(folder);
  ASSERT_TRUE(aircraft);
  QuietRun run(&aircraft->Airplane, on_wheels(throttle));
  ASSERT_EQ(run.Initialize(), 0);
  ASSERT_EQ(run.out().iOnGround, 1);
  ASSERT_EQ(run.in().fBrakeLeft, 0.0f);
  ASSERT_EQ(run.in().fBrakeRight, 0.0f);
  while (run.out().dTime < 4.0 - 1e-9 && run.out().iStatus >= 0) run.Pass(PHASE_FLY);
  ASSERT_EQ(run.out().iStatus, 0);
  EXPECT_GT(run.out().dU, 1.0);  // well past the standstill hold
  const double u0 = run.out().dU, t0 = run.out().dTime;
  double thrust_min = run.out().dThrust, thrust_max = run.out().dThrust;
  while (run.out().dTime < 6.0 - 1e-9 && run.out().iStatus >= 0) {
    run.Pass(PHASE_FLY);
    thrust_min = std::min(thrust_min, run.out().dThrust);
    thrust_max = std::max(thrust_max, run.out().dThrust);
  }
  ASSERT_EQ(run.out().iStatus, 0);
  EXPECT_EQ(run.out().iOnGround, 1);
  EXPECT_LT(run.out().dU, u_max);  // still slow: the air's drag stays small
  const double mass = run.out().dMass;
  ASSERT_GT(thrust_min, 0.0);
  const double accel = (run.out().dU - u0) / (run.out().dTime - t0);
  EXPECT_LE(accel, thrust_max / mass);
  EXPECT_GE(accel, (thrust_min - 0.05 * mass * 9.80665) / mass);
}

TEST(SymulFlight, FighterOnItsWheelsRollsUnderFullThrustWithReleasedBrakes) {
  expect_free_roll("f16/", 1.0, 40.0);
}

// The light aircraft rolls as the fighter does: the nose wheel has no brake,
// so nothing holds it once the thrust is set.
TEST(SymulFlight, LightAircraftOnItsWheelsRollsWithReleasedBrakes) {
  for (double throttle : {0.5, 1.0}) {
    SCOPED_TRACE(testing::Message() << "throttle " << throttle);
    expect_free_roll("light/", throttle, 20.0);
  }
}

// Flies the light aircraft standing on its wheels for 10 s with the given
// throttle and brake application; returns the largest |u|, the mean u over
// the last 2 s, u at the end, the thrust and the mass.
struct STANDING_RUN {
  double max_speed = 0.0, mean_speed = 0.0, end_speed = 0.0, thrust = 0.0, mass = 0.0;
  int status = 0;
};
STANDING_RUN stand_light(AIRPLANE_DATA* aircraft, double throttle, float brakes) {
  QuietRun run(aircraft, on_wheels(throttle));
  STANDING_RUN r;
  if (run.Initialize() != 0 || run.out().iOnGround != 1) {
    r.status = -1;
    return r;
  }
  run.in().fBrakeLeft = brakes;
  run.in().fBrakeRight = brakes;
  double sum = 0.0;
  int n = 0;
  while (run.out().dTime < 10.0 - 1e-9 && run.out().iStatus >= 0) {
    run.Pass(PHASE_FLY);
    r.max_speed = std::max(r.max_speed, std::fabs(run.out().dU));
    if (run.out().dTime > 8.0 + 1e-9) {
      sum += run.out().dU;
      ++n;
    }
  }
  r.status = run.out().iStatus;
  r.mean_speed = n > 0 ? sum / n : 0.0;
  r.end_speed = run.out().dU;
  r.thrust = run.out().dThrust;
  r.mass = run.out().dMass;
  return r;
}

// Standing with no thrust, or braked with a thrust below twice the brake
// force of a main wheel, the light aircraft stays where it is: its speed never
// leaves the standstill hold's range and on average it hardly moves.
TEST(SymulFlight, LightAircraftStandsWithoutThrustOrWhileItsBrakesHoldTheThrust) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ASSERT_GE(light->Airplane.NWheels, 3);
  const double brake_force = light->Airplane.Wheels[1].MaxBrakeForce;
  ASSERT_GT(brake_force, 0.0);
  struct { double throttle; float brakes; } cases[] = {{0.0, 0.0f}, {0.0, 1.0f}, {0.5, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "throttle " << c.throttle << " brakes " << c.brakes);
    const STANDING_RUN r = stand_light(&light->Airplane, c.throttle, c.brakes);
    ASSERT_EQ(r.status, 0);
    if (c.throttle == 0.0) {
      EXPECT_EQ(r.thrust, 0.0);
    } else {
      EXPECT_LT(r.thrust, 2.0 * brake_force * c.brakes);
    }
    EXPECT_LE(r.max_speed, 0.2);
    EXPECT_LT(std::fabs(r.mean_speed), 0.05);  // under 10 cm in the last 2 s
  }
}

// Braked at full thrust, which exceeds twice a main wheel's brake force, the
// hold lets go and only the brakes resist: each main wheel gives
// min(capacity, 1.5 F (2.5 - 1.5 u')) u / (u + 0.75) with u' = u / (u + 1),
// capacity N mu (2 - u'). The aircraft creeps at a steady speed that lies
// between the speed where the full brake force of both main wheels meets the
// thrust less the rolling allowance (the capacity can only lower the brake
// force) and the speed where the friction capacity of main wheels carrying half
// the weight meets the whole thrust.
TEST(SymulFlight, LightAircraftBrakedAtFullThrustCreepsAtTheBrakesBalance) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  ASSERT_GE(light->Airplane.NWheels, 3);
  const WHEEL_DATA& main_wheel = light->Airplane.Wheels[1];
  const double F = main_wheel.MaxBrakeForce, mu = main_wheel.FrictLong;
  const STANDING_RUN r = stand_light(&light->Airplane, 1.0, 1.0f);
  ASSERT_EQ(r.status, 0);
  const double weight = 9.80665 * r.mass;
  ASSERT_GT(r.thrust, 2.0 * F);

  auto soft = [](double x, double c) { return x / (x + c); };
  auto brakes = [&](double u) { return 2.0 * 1.5 * F * (2.5 - 1.5 * soft(u, 1.0)) * soft(u, 0.75); };
  auto capacity = [&](double u) { return 0.5 * weight * mu * (2.0 - soft(u, 1.0)) * soft(u, 0.75); };
  // Both rise with u over the range searched; the speed where each meets f.
  auto meet = [](auto resist, double f) {
    double lo = 0.0, hi = 10.0;
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (lo + hi);
      (resist(mid) < f ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };
  const double slowest = meet(brakes, r.thrust - 0.05 * weight);
  const double fastest = meet([&](double u) { return std::min(brakes(u), capacity(u)); }, r.thrust);
  ASSERT_GT(slowest, 0.2);
  ASSERT_LT(fastest, 10.0);
  EXPECT_GT(r.mean_speed, slowest);
  EXPECT_LT(r.mean_speed, fastest);
  // Steady: the last two seconds hold the speed.
  EXPECT_NEAR(r.end_speed, r.mean_speed, 0.05 * r.mean_speed);
}

TEST(SymulFlight, SamplesFly60SecondsUntrimmedWithoutNaNOrEarlyCrash) {
  struct Case {
    const char* aircraft;
    double altitude, airspeed, throttle;
    double alpha_min, alpha_max;  // the tables' range [deg]
  };
  const Case cases[] = {{"f16/", 3000.0, 150.0, 0.6, -10.0, 45.0},
                        {"xml/f16.xml", 3000.0, 150.0, 0.6, -10.0, 45.0},
                        {"light/", 1000.0, 55.0, 0.7, -5.0, 15.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aircraft);
    AIRCRAFT data = load(c.aircraft);
    ASSERT_TRUE(data);
    ACF_RUN_OPTIONS o;
    o.dAltitude = c.altitude;
    o.dAirspeed = c.airspeed;
    o.dThrottle = c.throttle;
    o.dGear = 1.0;
    QuietRun run(&data->Airplane, o);
    run.driver->acf.KeepCrashState(true);  // the last pass's output shows where it ended
    ASSERT_EQ(run.Initialize(), 0);
    double height = c.altitude;
    int passes = 0;
    for (; passes < 3000; ++passes) {
      run.Pass(PHASE_FLY);
      const ACF_OUTPUT& out = run.out();
      if (out.iStatus < 0) {
        // Only the ground ends the flight, or an angle of attack the
        // tables no longer cover (the untrimmed F-16 noses down).
        if (out.iStatus == -14) {
          EXPECT_TRUE(out.dAlpha < c.alpha_min || out.dAlpha > c.alpha_max) << out.dAlpha;
        } else {
          EXPECT_LT(height, 30.0) << "crash " << out.iStatus << " " << out.cMessage;
        }
        break;
      }
      for (double v : {out.dU, out.dV, out.dW, out.dP, out.dQ, out.dR, out.dAltitude, out.dTAS,
                       out.dAlpha, out.LoadFactor.z})
        ASSERT_FALSE(std::isnan(v)) << "pass " << passes;
      height = out.dHeightAboveGround;
    }
    if (passes == 3000) {
      EXPECT_NEAR(run.out().dTime, 60.0, 1e-9);
    }
  }
}

TEST(SymulFlight, LightAircraftPhugoidNearLanchestersPeriod) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  std::vector<double> down_crossings;
  double previous = 0.0, speed_sum = 0.0;
  int n = 0;
  for (int k = 0; k < 3000; ++k) {
    run.Pass(PHASE_FLY);
    const ACF_OUTPUT& out = run.out();
    ASSERT_EQ(out.iStatus, 0);
    speed_sum += out.dTAS;
    ++n;
    if (previous > 0.0 && out.dVerticalSpeed <= 0.0) down_crossings.push_back(out.dTime);
    previous = out.dVerticalSpeed;
  }
  ASSERT_GE(down_crossings.size(), 2u);
  const double period = down_crossings[1] - down_crossings[0];
  // Lanchester: T = pi sqrt(2) V / g. The large-amplitude oscillation with
  // thrust and drag runs somewhat slower; a wrong unit would be far off.
  const double lanchester = kPi * std::sqrt(2.0) * (speed_sum / n) / 9.80665;
  EXPECT_GT(period, 0.9 * lanchester);
  EXPECT_LT(period, 1.35 * lanchester);
}

TEST(SymulPasses, EachCollisionPointIsTestedForFivePassesInTurn) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  const int points = light->Airplane.NPts;
  ASSERT_GE(points, 2);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  std::vector<int> seen;
  for (int k = 0; k < 12 * points; ++k) {
    run.Pass(PHASE_FLY);
    seen.push_back(run.out().iCollisionPoint);
  }
  // Runs of five passes per point, 1, 2, ..., points, 1, ... (the first run
  // may be cut by the passes of the initialisation).
  size_t k = 0;
  while (k < seen.size() && seen[k] == seen[0]) ++k;
  int expected = seen[k];
  for (; k + 5 <= seen.size(); k += 5) {
    for (size_t j = k; j < k + 5; ++j) ASSERT_EQ(seen[j], expected) << "pass " << j;
    expected = expected % points + 1;
  }
}

TEST(SymulPasses, WriteBufferKeepsThePreviousValueOfANaN) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  run.Pass(PHASE_FLY);
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);
  ACF_BUFFER& buffer = run.driver->acf.Buffer();
  const double u = buffer.Model.dU;
  const double altitude = buffer.Model.dAltitude;
  model->State->Vel.x = std::nan("");
  model->State->Altitude = std::nan("");
  model->State->TAS = 33.0;
  model->WriteBuffer(buffer);
  EXPECT_DOUBLE_EQ(buffer.Model.dU, u);
  EXPECT_DOUBLE_EQ(buffer.Model.dAltitude, altitude);
  EXPECT_DOUBLE_EQ(buffer.Model.dTAS, 33.0);
}

TEST(SymulPasses, NaNInTheStateEndsTheFlightAsANumericalFailure) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  for (int k = 0; k < 30; ++k) run.Pass(PHASE_FLY);  // past 0.5 s
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);
  model->State->state[STATE::Q] = std::nan("");
  EXPECT_EQ(run.Pass(PHASE_FLY), -1);
  EXPECT_EQ(run.out().iStatus, -1);
  EXPECT_STREQ(run.out().cMessage, "General numerical error");
  EXPECT_EQ(run.driver->acf.Model(), nullptr);
  EXPECT_NE(run.Err().find("ACF Dynamic Model - General numerical error\n"), std::string::npos);
}

TEST(SymulInit, RegulatorTakesTheTrimmedStateWhenItsGainsAreLoaded) {
  struct Case {
    const char* name;
    int32_t lqr_state;     // the driver's: gain tables loaded
    const char* file;      // gain file named by the aircraft data
    int32_t expected_state;
    bool reference_set;
  };
  const Case cases[] = {
      {"gains loaded", 1, "", 1, true},
      {"no gains and no file", 0, "/nonexistent/LQRmatrices.out", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIRCRAFT light = load("light/");
    ASSERT_TRUE(light);
    std::unique_ptr<LQR_CONTROL> lqr(new LQR_CONTROL());
    QuietRun run(&light->Airplane, light_cruise());
    run.in().pLqr = lqr.get();
    run.in().iLqrState = c.lqr_state;
    run.in().iLoop[LOOP_LQR] = 1;
    std::snprintf(run.in().cLqrFile, sizeof run.in().cLqrFile, "%s", c.file);
    testing::internal::CaptureStdout();
    ASSERT_EQ(run.Initialize(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(run.Err().find("Lqr->Init()\n"), std::string::npos);
    EXPECT_EQ(run.out().iLqrState, c.expected_state);
    SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->iLqrRefSet, c.reference_set ? 1 : 0);
    EXPECT_EQ(out.find("LQR_CONTROL::InitialState") != std::string::npos, c.reference_set) << out;
  }
}

TEST(SymulOffered, HelpersOfferedToTheAnalyses) {
  AIRCRAFT light = load("light/");
  ASSERT_TRUE(light);
  QuietRun run(&light->Airplane, light_cruise());
  ASSERT_EQ(run.Initialize(), 0);
  for (int k = 0; k < 10; ++k) run.Pass(PHASE_FLY);
  SYMUL* model = dynamic_cast<SYMUL*>(run.driver->acf.Model());
  ASSERT_NE(model, nullptr);

  const double values[4] = {1.0, std::nan(""), 2.0, std::nan("")};
  EXPECT_EQ(SYMUL::CountNaN(values, 4), 2);

  const double m[4] = {1.0, -2.0, 0.5, 4.0};
  ASSERT_TRUE(model->ScaleMatrix(m, 2, -3.0));
  EXPECT_DOUBLE_EQ(model->MatrixStore()[0], -3.0);
  EXPECT_DOUBLE_EQ(model->MatrixStore()[3], -12.0);
  EXPECT_FALSE(model->ScaleMatrix(m, 1000, 1.0));

  const double before0 = model->HistState[4][0];
  const double before5 = model->HistState[4][5];
  model->HistoryAdd(4, 0.25);
  EXPECT_DOUBLE_EQ(model->HistState[4][0], before0 + 0.25);
  EXPECT_DOUBLE_EQ(model->HistState[4][5], before5 + 0.25);

  // The history keeps the newest sample first and drops the oldest; a
  // sample not later than the newest is not taken.
  const int kLength = SYMUL::kHistoryLength;
  const double t0 = model->HistTime[0];
  for (int k = 1; k <= kLength + 3; ++k) {
    double sample[SYMUL::kRigidStates];
    for (int i = 0; i < SYMUL::kRigidStates; ++i) sample[i] = 100.0 * i + k;
    model->History(t0 + k, sample);
  }
  const double stale[SYMUL::kRigidStates] = {};
  model->History(t0 + 1.5, stale);
  for (int k = 0; k < kLength; ++k) {
    const int sample = kLength + 3 - k;
    EXPECT_EQ(model->HistTime[k], t0 + sample) << k;
    for (int i = 0; i < SYMUL::kRigidStates; ++i)
      EXPECT_EQ(model->HistState[i][k], 100.0 * i + sample) << i << " " << k;
  }

  // Reinit starts the flight condition again: back at the start values.
  testing::internal::CaptureStderr();
  EXPECT_EQ(model->Reinit(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Initial values: V0 = 55.000000 H = 1000.000000\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(model->State->Time, 0.0);
  EXPECT_NEAR(model->State->state[STATE::U], 55.0, 1e-9);
}

}  // namespace
