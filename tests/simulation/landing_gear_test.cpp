// Landing gear: wheel heights over the ground plane, spring and damper,
// friction by runway state, brakes, the standstill hold and a three-wheel
// aircraft resting on flat ground.
//
// The Earth-fixed frame of these tests is a flat north-east-down frame; the
// ground is the plane z = 0 with the upward normal (0, 0, -1).
#include "simulation/landing_gear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"

namespace {

constexpr double kG = 9.80665;

// The progressive spring and the rebound damper, written from their laws.
double compression(double h) { return h / (0.15 - h) * std::fabs(h); }
double spring_load(double k, double h) {
  const double g = compression(h);
  return -k * g * (15.0 * g * g + 1.0);  // pushing load, >= 0
}
double rebound(double c, double wz) {
  return wz > 0.0 ? 0.0 : wz / (0.01 - wz) * (-c * std::fabs(1.5 * wz));
}
double soft(double x, double c) { return x >= 0.0 ? x / (x + c) : x / (c - x); }

MATRIX3 identity() {
  MATRIX3 m;
  m.m[0] = m.m[4] = m.m[8] = 1.0;
  return m;
}

// Earth -> body for a pitch angle theta (nose up positive).
MATRIX3 pitched(double theta) {
  MATRIX3 m;
  const double c = std::cos(theta), s = std::sin(theta);
  m.m[0] = c;
  m.m[2] = -s;
  m.m[4] = 1.0;
  m.m[6] = s;
  m.m[8] = c;
  return m;
}

WHEEL_DATA wheel(double x, double y, double z, double k = 2e5, double c = 4e3) {
  WHEEL_DATA w;
  w.x = x;
  w.y = y;
  w.z = z;
  w.Stiffness = k;
  w.Damping = c;
  w.Type = WHEEL_DATA::FIXED;
  w.Brake = 1;
  w.FrictLong = 0.6;
  w.FrictLat = 0.5;
  w.MaxRunDrag = 0.0;
  w.MaxBrakeForce = 6000.0;
  return w;
}

// A gear read from the given wheels.
class GearFixture : public testing::Test {
 protected:
  void Load(const std::vector<WHEEL_DATA>& wheels) {
    wheels_ = wheels;
    airplane_.NWheels = static_cast<int32_t>(wheels_.size());
    airplane_.Wheels = wheels_.empty() ? nullptr : wheels_.data();
    ASSERT_EQ(gear_.Read(airplane_), 0);
    ASSERT_EQ(gear_.iNWheels, static_cast<int>(wheels_.size()));
  }
  void TearDown() override { airplane_.Wheels = nullptr; }

  // Level aircraft with its reference point at height H above the ground.
  static GEAR_INPUT level(double H) {
    GEAR_INPUT in;
    in.Position.Set(0.0, 0.0, -H);
    in.EarthToBody = identity();
    in.GroundNormal.Set(0.0, 0.0, -1.0);
    in.dGroundOffset = 0.0;
    in.dHeightAboveGround = H;
    return in;
  }
  void Run(const GEAR_INPUT& in) {
    gear_.Contact(in);
    gear_.Compute(in);
  }

  std::vector<WHEEL_DATA> wheels_;
  AIRPLANE_DATA airplane_;
  LANDING_GEAR gear_;
};

TEST_F(GearFixture, SpringLoadAlongTheNormal) {
  const double k = 2e5;
  Load({wheel(0.0, 0.0, 1.0, k, 0.0)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  struct { double H, h; } cases[] = {{1.5, 0.5}, {1.0, 0.0}, {0.98, -0.02}, {0.9, -0.1}, {0.7, -0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wheel height " << c.h);
    Run(level(c.H));
    EXPECT_NEAR(gear_.dHwz[0], c.h, 1e-12);
    const double load = c.h > 0.0 ? 0.0 : spring_load(k, c.h);
    EXPECT_NEAR(gear_.TotalForce.z, -load, 1e-9 * (1.0 + load));
    EXPECT_EQ(gear_.TotalForce.x, 0.0);
    EXPECT_EQ(gear_.TotalForce.y, 0.0);
    if (c.h >= 0.0) {
      EXPECT_EQ(gear_.TotalForce.z, 0.0);
    }
  }
}

TEST_F(GearFixture, WheelAboveGroundGivesNothingWhateverItsMotion) {
  Load({wheel(1.0, 0.5, 1.0)});
  gear_.Update(1.0, 1.0, LANDING_GEAR::RCR_DRY, 1.0);
  GEAR_INPUT in = level(1.3);
  in.Velocity.Set(30.0, 2.0, 3.0);
  in.Rates.Set(0.1, 0.2, 0.3);
  in.OtherForces.Set(1e4, 1e3, 0.0);
  Run(in);
  EXPECT_EQ(gear_.TotalForce.x, 0.0);
  EXPECT_EQ(gear_.TotalForce.y, 0.0);
  EXPECT_EQ(gear_.TotalForce.z, 0.0);
  EXPECT_EQ(gear_.TotalMoment.y, 0.0);
}

TEST_F(GearFixture, ReboundDamperOnlyWhileExtending) {
  const double k = 2e5, c = 4e3, H = 0.9;  // 0.1 m penetration
  Load({wheel(0.0, 0.0, 1.0, k, c)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  for (double wz : {0.5, 0.0, -0.05, -0.3}) {
    SCOPED_TRACE(testing::Message() << "w = " << wz);
    GEAR_INPUT in = level(H);
    in.Velocity.Set(0.0, 0.0, wz);
    Run(in);
    const double expected = std::max(spring_load(k, -0.1) - rebound(c, wz), 0.0);
    EXPECT_NEAR(-gear_.Forces[0].z, expected, 1e-9 * expected + 1e-12);
    if (wz < 0.0) {
      EXPECT_LT(-gear_.Forces[0].z, spring_load(k, -0.1));
    }
  }
  // A fast rebound at a barely touching wheel: the ground never pulls.
  GEAR_INPUT in = level(0.999);
  in.Velocity.Set(0.0, 0.0, -2.0);
  Run(in);
  EXPECT_GE(-gear_.Forces[0].z, 0.0);
  EXPECT_EQ(gear_.Forces[0].z, 0.0);
}

// Spring and damper act along the ground normal: a pitched aircraft rolling
// fast along the ground, nose up or down, feels the damper by the wheel's
// speed along the normal only, not by its body z speed, which takes in a
// share of the rolling speed.
TEST_F(GearFixture, DamperReadsTheSpeedAlongTheGroundNormalWhenPitched) {
  const double k = 2e5, c = 4e3;
  Load({wheel(0.0, 0.0, 1.0, k, c)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  for (double theta_deg : {-10.0, 0.0, 12.0}) {
    for (double extension : {0.0, 0.3}) {
      SCOPED_TRACE(testing::Message() << "pitch " << theta_deg << " deg, extending at "
                                      << extension << " m/s");
      const double theta = theta_deg * std::acos(-1.0) / 180.0;
      GEAR_INPUT in;
      in.EarthToBody = pitched(theta);
      // The wheel 0.1 m into the ground.
      in.Position.Set(0.0, 0.0, 0.1 - std::cos(theta));
      in.GroundNormal.Set(0.0, 0.0, -1.0);
      in.dHeightAboveGround = std::cos(theta) - 0.1;
      // 80 m/s along the ground, rising at the extension speed.
      in.Velocity = MATRIX3::MulVector(in.EarthToBody, VECTOR3{80.0, 0.0, -extension});
      Run(in);
      ASSERT_NEAR(gear_.dHwz[0], -0.1, 1e-9);
      const double expected = spring_load(k, -0.1) - rebound(c, -extension);
      const VECTOR3& f = gear_.Forces[0];
      EXPECT_NEAR(std::sqrt(f.Dot(f)), expected, 1e-6 * expected);
      if (extension > 0.0) {
        EXPECT_LT(std::sqrt(f.Dot(f)), 0.9 * spring_load(k, -0.1));
      }
    }
  }
}

TEST_F(GearFixture, ZeroSpringAndDamperGiveNoLoad) {
  Load({wheel(0.0, 0.0, 1.0, 0.0, 0.0)});
  gear_.Update(1.0, 1.0, LANDING_GEAR::RCR_WET, 1.0);
  GEAR_INPUT in = level(0.8);
  in.Velocity.Set(0.1, 0.0, -0.4);
  in.OtherForces.Set(500.0, 0.0, 0.0);
  Run(in);
  EXPECT_EQ(gear_.Forces[0].z, 0.0);
  EXPECT_FALSE(std::isnan(gear_.TotalForce.x));
  EXPECT_FALSE(std::isnan(gear_.TotalMoment.y));
}

// Longitudinal force of one braked main wheel rolling at u on a runway.
double braked_force(double N, double mu, double brake_max, double u) {
  const double us = soft(u, 1.0);
  const double capacity = N * mu * (2.0 - us);
  const double brake = 1.5 * brake_max * (2.5 - 1.5 * us);
  const double fade = std::fabs(u) <= 20.0 ? 1.0 : std::fabs(20.0 / u);
  return -std::min(capacity, brake) * soft(u, 0.75) * fade;
}

TEST_F(GearFixture, RunwayStateScalesFriction) {
  // Wheel 1 (a main wheel) with a brake stronger than any friction.
  WHEEL_DATA main = wheel(0.0, 1.0, 1.0);
  main.MaxBrakeForce = 1e6;
  Load({wheel(3.0, 0.0, 1.0), main});
  struct { int rcr; double divisor; } cases[] = {{0, 1.0}, {1, 2.0}, {2, 4.0}};
  const double u = 4.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "runway " << c.rcr);
    gear_.Update(1.0, 1.0, c.rcr, 1.0);
    GEAR_INPUT in = level(0.9);
    in.Velocity.Set(u, 0.0, 0.0);
    Run(in);
    EXPECT_DOUBLE_EQ(gear_.dFrictLongRcr[1], 0.6 / c.divisor);
    EXPECT_DOUBLE_EQ(gear_.dFrictLaterRcr[1], 0.5 / c.divisor);
    const double N = spring_load(2e5, -0.1);
    EXPECT_NEAR(gear_.Forces[1].x, braked_force(N, 0.6 / c.divisor, 1e6, u), 1e-6);
  }
}

TEST_F(GearFixture, BrakesActOnMainWheelsOnly) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)});
  gear_.Update(1.0, 0.5, LANDING_GEAR::RCR_DRY, 1.0);
  EXPECT_EQ(gear_.dWspHam[0], 0.0);
  EXPECT_EQ(gear_.dWspHam[1], 1.0);
  EXPECT_EQ(gear_.dWspHam[2], 0.5);
  const double u = 2.0;
  GEAR_INPUT in = level(0.8);
  in.Velocity.Set(u, 0.0, 0.0);
  Run(in);
  const double N = spring_load(2e5, -0.2);
  EXPECT_EQ(gear_.Forces[0].x, 0.0);  // nose wheel: no brake, no rolling drag
  EXPECT_NEAR(gear_.Forces[1].x, braked_force(N, 0.6, 6000.0, u), 1e-6);
  // Half the application on the right: brake below the friction capacity.
  const double us = soft(u, 1.0);
  const double right = 0.5 * 1.5 * 6000.0 * (2.5 - 1.5 * us);
  ASSERT_LT(right, N * 0.6 * (2.0 - us));
  EXPECT_NEAR(gear_.Forces[2].x, -right * soft(u, 0.75), 1e-6);
}

TEST_F(GearFixture, ReleasedBrakesWithoutRollingDragGiveNoLongitudinalForce) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  for (double u : {0.5, 12.0, 45.0, -3.0}) {
    GEAR_INPUT in = level(0.9);
    in.Velocity.Set(u, 0.0, 0.0);
    Run(in);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gear_.Forces[i].x, 0.0) << "u=" << u << " wheel " << i;
  }
}

TEST_F(GearFixture, RollingDragGrowsWithCompression) {
  WHEEL_DATA w = wheel(0.0, 1.0, 1.0);
  w.MaxRunDrag = 40.0;
  Load({wheel(3.0, 0.0, 1.0), w});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  const double u = 10.0;
  for (double h : {-0.05, -0.1}) {
    GEAR_INPUT in = level(1.0 + h);
    in.Velocity.Set(u, 0.0, 0.0);
    Run(in);
    const double g = compression(h);
    const double rolling = (2.0 - soft(u, 1.0)) * 25.0 * 40.0 * g * g;
    EXPECT_NEAR(gear_.Forces[1].x, -rolling * soft(u, 0.75), 1e-9) << "h=" << h;
  }
}

TEST_F(GearFixture, FreeWheelSideFriction) {
  WHEEL_DATA free_wheel = wheel(0.0, 0.0, 1.0);
  free_wheel.Type = WHEEL_DATA::FREE;
  Load({wheel(3.0, 0.0, 1.0), free_wheel, wheel(0.0, 0.0, 1.0)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);
  GEAR_INPUT in = level(0.9);
  in.Velocity.Set(1.0, 0.5, 0.0);
  Run(in);
  // Slow and hardly turning: three times the lateral coefficient.
  EXPECT_NEAR(gear_.Forces[1].y, 3.0 * gear_.Forces[2].y, 1e-9);
  EXPECT_LT(gear_.Forces[2].y, 0.0);
  // Turning: the coefficient becomes at least 1.
  in.Rates.Set(0.0, 0.0, 0.05);
  Run(in);
  const double wheel_v = 0.5;  // the yaw rate moves a wheel at x = 0, y = 0 not at all
  const double N = spring_load(2e5, -0.1);
  const double capacity = N * 0.6 * (2.0 - soft(1.0, 1.0));
  EXPECT_NEAR(gear_.Forces[1].y, -1.0 * capacity * soft(wheel_v, 0.75), 1e-6);
}

// At rest each wheel in contact takes its load's share of the other forces;
// a wheel holds it only while the thrust stays below twice its applied brake
// force. The nose wheel (wheel 0) never brakes: it holds while a braked wheel
// holds, so that the brakes keep the whole of the other forces, and else only
// against reverse thrust. Every wheel of this gear has a brake force of
// 6000 N in its data, the nose wheel's included.
TEST_F(GearFixture, StandstillHoldOnTheWheelsWhoseBrakesKeepTheThrust) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0, 3e5)});
  const double brake = 6000.0;
  struct Case {
    double left, right, thrust;
    bool held[3];
  } cases[] = {
      {0.0, 0.0, 0.0, {false, false, false}},            // released: nothing holds
      {1.0, 1.0, 0.0, {true, true, true}},               // braked, no thrust
      {1.0, 0.5, 0.5 * 2.0 * brake - 1.0, {true, true, true}},
      {1.0, 0.5, 0.5 * 2.0 * brake, {true, true, false}},  // right brake lets go
      {0.0, 1.0, 0.0, {true, false, true}},              // one brake alone
      {1.0, 1.0, 2.0 * brake - 1.0, {true, true, true}},
      {1.0, 1.0, 2.0 * brake, {false, false, false}},    // both let go, the nose wheel with them
      {0.0, 0.0, 40000.0, {false, false, false}},
      {1.0, 1.0, -100.0, {true, true, true}},            // reverse thrust: every wheel
  };
  const VECTOR3 other{800.0, -300.0, 9000.0};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "brakes " << c.left << "/" << c.right << " thrust " << c.thrust);
    gear_.Update(c.left, c.right, LANDING_GEAR::RCR_DRY, 1.0);
    GEAR_INPUT in = level(0.92);
    in.OtherForces = other;
    in.dThrust = c.thrust;
    Run(in);
    double load = 0.0;
    for (int i = 0; i < 3; ++i) load += gear_.Forces[i].z;
    ASSERT_LT(load, 0.0);
    // At rest the wheel forces have no horizontal part; the holds are the
    // shares of the other forces by wheel load.
    VECTOR3 force, moment;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(gear_.Forces[i].x, 0.0);
      EXPECT_EQ(gear_.Forces[i].y, 0.0);
      const double share = gear_.Forces[i].z / load;
      const VECTOR3 hold{other.x * share, other.y * share, 0.0};
      EXPECT_NEAR(gear_.ForcesStat[i].x, hold.x, 1e-9) << "wheel " << i;
      EXPECT_NEAR(gear_.ForcesStat[i].y, hold.y, 1e-9) << "wheel " << i;
      const VECTOR3 r{wheels_[i].x, wheels_[i].y, wheels_[i].z};
      const VECTOR3 contact{r.x, r.y, r.z + gear_.dHwz[i]};
      force.AddAssign(gear_.Forces[i]);
      moment.AddAssign(VECTOR3::Cross(contact, gear_.Forces[i]));
      if (c.held[i]) {
        force.SubAssign(hold);
        moment.SubAssign(VECTOR3::Cross(r, hold));
      }
    }
    EXPECT_NEAR(gear_.TotalForce.x, force.x, 1e-9);
    EXPECT_NEAR(gear_.TotalForce.y, force.y, 1e-9);
    EXPECT_NEAR(gear_.TotalForce.z, force.z, 1e-9);
    EXPECT_NEAR(gear_.TotalMoment.x, moment.x, 1e-6);
    EXPECT_NEAR(gear_.TotalMoment.y, moment.y, 1e-6);
    EXPECT_NEAR(gear_.TotalMoment.z, moment.z, 1e-6);
    if (c.held[0] && c.held[1] && c.held[2]) {
      // All wheels holding take the other forces whole.
      EXPECT_NEAR(gear_.TotalForce.x, -other.x, 1e-9);
      EXPECT_NEAR(gear_.TotalForce.y, -other.y, 1e-9);
    }
  }
}

TEST_F(GearFixture, HoldOnlyAtOrBelowTwoTenthsOfAMetrePerSecond) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)});
  gear_.Update(1.0, 1.0, LANDING_GEAR::RCR_DRY, 1.0);
  struct { double speed; bool held; } cases[] = {{0.0, true}, {0.19, true}, {0.2, true}, {0.21, false}, {3.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    GEAR_INPUT in = level(0.92);
    in.Velocity.Set(0.0, c.speed, 0.0);  // sideways: no brake term in the check
    in.OtherForces.Set(500.0, 0.0, 0.0);
    Run(in);
    VECTOR3 sum;
    double load = 0.0;
    for (int i = 0; i < 3; ++i) {
      sum.AddAssign(gear_.Forces[i]);
      load += gear_.Forces[i].z;
    }
    for (int i = 0; i < 3; ++i) {
      const double creep = c.held ? 1e4 * c.speed / (c.speed + 0.01) : 0.0;
      EXPECT_NEAR(gear_.ForcesStat[i].y, creep, 1e-9);
    }
    // Braked, no thrust: every wheel holds its share and its creep term,
    // the unbraked nose wheel with the braked ones.
    ASSERT_LT(load, 0.0);
    const double held_x = c.held ? 500.0 : 0.0;
    const double held_y = c.held ? 3.0 * 1e4 * c.speed / (c.speed + 0.01) : 0.0;
    EXPECT_NEAR(gear_.TotalForce.x, sum.x - held_x, 1e-9);
    EXPECT_NEAR(gear_.TotalForce.y, sum.y - held_y, 1e-9);
  }
}

// The creep term of the hold (1e4 N times w / (|w| + 0.01) per axis) is
// bounded once a pass by the step and the aircraft's mass and inertia: its
// slope stays at or below 1 / (3 n k h), k = 1/m + (r x e) . I^-1 (r x e)
// being the speed a unit impulse along axis e at the wheel gives there (r
// from the c.g., I about the c.g.). All wheels on all axes together then
// take out at most the creep speed of one step, so the hold cannot throw
// the wheels back past rest. Long steps bound it; a very short step, or no
// bound at all, leaves the law as it is.
TEST_F(GearFixture, CreepTermBoundedByWhatStopsTheWheelInOneStep) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)});
  const double mass = 1200.0;
  const VECTOR3 cg{0.2, 0.0, 0.3};
  const double Ixx = 1300.0, Iyy = 1800.0, Izz = 2700.0;  // about the c.g.
  // The tensor about the body-axis origin (parallel axes; the c.g. lies in
  // the plane of symmetry): what the mass model hands over.
  MATRIX3 J;
  J.m[0] = Ixx + mass * (cg.y * cg.y + cg.z * cg.z);
  J.m[4] = Iyy + mass * (cg.x * cg.x + cg.z * cg.z);
  J.m[8] = Izz + mass * (cg.x * cg.x + cg.y * cg.y);
  J.m[2] = J.m[6] = -mass * cg.x * cg.z;
  auto mobility = [&](int i, int axis) {
    const VECTOR3 r{wheels_[i].x - cg.x, wheels_[i].y - cg.y, wheels_[i].z - cg.z};
    const VECTOR3 e{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
    const VECTOR3 l = VECTOR3::Cross(r, e);
    return 1.0 / mass + l.x * l.x / Ixx + l.y * l.y / Iyy + l.z * l.z / Izz;
  };
  gear_.Update(1.0, 1.0, LANDING_GEAR::RCR_DRY, 1.0);
  const double law_slope = 1e4 / 0.01;  // the creep term's slope at rest
  for (double step : {0.02 / 3.0, 0.1 / 3.0, 1e-5}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    gear_.SetHoldBound(mass, cg, J, step);
    Run(level(0.92));  // at rest: the hold forms its bound
    double removed = 0.0;  // sum of limit * k * h over wheels and axes
    for (int i = 0; i < 3; ++i) {
      const double limits[3] = {gear_.HoldLimit[i].x, gear_.HoldLimit[i].y, gear_.HoldLimit[i].z};
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(limits[a], 1.0 / (9.0 * mobility(i, a) * step), 1e-9 * limits[a]) << i << " " << a;
        removed += limits[a] * mobility(i, a) * step;
      }
    }
    EXPECT_NEAR(removed, 1.0, 1e-12);
    // The creep term of each wheel: the law, or the bound where it is lower.
    for (double speed : {1e-4, 0.003, 0.12}) {  // |v| = 1.5 speed, within the hold
      GEAR_INPUT in = level(0.92);
      in.Velocity.Set(speed, -speed, 0.5 * speed);
      Run(in);
      const double law = 1e4 * speed / (speed + 0.01);
      for (int i = 0; i < 3; ++i) {
        const VECTOR3& w = gear_.WheelVel[i];
        const double expected_x = std::min(law, gear_.HoldLimit[i].x * speed);
        const double expected_y = -std::min(law, gear_.HoldLimit[i].y * speed);
        const double law_z = 1e4 * w.z / (std::fabs(w.z) + 0.01);
        const double expected_z = std::min(law_z, gear_.HoldLimit[i].z * w.z);
        EXPECT_NEAR(gear_.ForcesStat[i].x, expected_x, 1e-9 * law) << i;
        EXPECT_NEAR(gear_.ForcesStat[i].y, expected_y, 1e-9 * law) << i;
        EXPECT_NEAR(gear_.ForcesStat[i].z, expected_z, 1e-9 * law) << i;
      }
    }
    if (step < 1e-4) {
      // Short step: the bound lies above the law's steepest slope.
      for (int i = 0; i < 3; ++i) EXPECT_GT(gear_.HoldLimit[i].x, law_slope) << i;
    } else {
      // A pass of the GUI or the tools: far below it.
      for (int i = 0; i < 3; ++i) EXPECT_LT(gear_.HoldLimit[i].x, 0.05 * law_slope) << i;
    }
  }
  // No mass or no step: the law unbounded again.
  gear_.SetHoldBound(0.0, cg, J, 0.02);
  GEAR_INPUT in = level(0.92);
  in.Velocity.Set(0.003, 0.0, 0.0);
  Run(in);
  EXPECT_NEAR(gear_.ForcesStat[1].x, 1e4 * 0.003 / 0.013, 1e-9);
}

// Standing pitched, the wheels push along the ground normal, which has a
// body x part; the holds take it in with the other forces, so that the
// aircraft held by its brakes feels no force along the ground at rest.
TEST_F(GearFixture, HoldTakesInTheGroundPushOfAPitchedStance) {
  Load({wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)});
  gear_.Update(1.0, 1.0, LANDING_GEAR::RCR_DRY, 1.0);
  for (double theta_deg : {-2.0, 0.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "pitch " << theta_deg << " deg");
    const double theta = theta_deg * std::acos(-1.0) / 180.0;
    GEAR_INPUT in;
    in.EarthToBody = pitched(theta);
    in.Position.Set(0.0, 0.0, -0.92);
    in.GroundNormal.Set(0.0, 0.0, -1.0);
    in.dHeightAboveGround = 0.92;
    // Weight in body axes and 900 N of thrust.
    const VECTOR3 weight = MATRIX3::MulVector(in.EarthToBody, VECTOR3{0.0, 0.0, 11000.0});
    in.OtherForces = VECTOR3::Add(weight, VECTOR3{900.0, 0.0, 0.0});
    in.dThrust = 900.0;
    Run(in);
    double push_x = 0.0;
    for (int i = 0; i < 3; ++i) push_x += gear_.Forces[i].x;
    if (theta_deg != 0.0) {
      EXPECT_GT(std::fabs(push_x), 100.0);  // the push leans with the aircraft
    }
    EXPECT_NEAR(gear_.TotalForce.x + in.OtherForces.x, 0.0, 1e-6);
    EXPECT_NEAR(gear_.TotalForce.y + in.OtherForces.y, 0.0, 1e-6);
  }
}

TEST_F(GearFixture, ContactHeightRules) {
  Load({wheel(0.0, 0.0, 1.0)});
  // High above the ground the height counts as positive whatever the sign of
  // the plane; penetration is bounded.
  GEAR_INPUT in = level(5.0);
  in.GroundNormal.Set(0.0, 0.0, 1.0);  // plane seen from below: a < 0
  gear_.Contact(in);
  EXPECT_NEAR(gear_.dHwz[0], 4.0, 1e-12);
  in = level(-2.0);
  gear_.Contact(in);
  EXPECT_EQ(gear_.dHwz[0], -0.75);
  // A normal of any length gives the same heights and loads as the unit one.
  in = level(0.9);
  in.GroundNormal.Set(0.0, 0.0, -3.0);
  Run(in);
  const double z_scaled = gear_.TotalForce.z;
  Run(level(0.9));
  EXPECT_NEAR(z_scaled, gear_.TotalForce.z, 1e-9);
  EXPECT_NEAR(gear_.WheelNorm[0].z, -1.0, 1e-15);
}

TEST_F(GearFixture, GroundPlaneThroughAPoint) {
  // A plane tilted by 30 degrees about the x axis, through (5, 2, -1); the
  // wheel's height is its distance from that plane along the unit normal.
  Load({wheel(0.0, 0.0, 0.0)});
  const double a = 30.0 * 3.14159265358979323846 / 180.0;
  const VECTOR3 point{5.0, 2.0, -1.0};
  const VECTOR3 normal{0.0, 2.0 * std::sin(a), -2.0 * std::cos(a)};
  GEAR_INPUT in = level(0.0);
  in.Position.Set(1.0, 4.0, -3.0);
  in.SetGround(point, normal);
  gear_.Contact(in);
  const double expected = (0.0 * (1.0 - 5.0) + std::sin(a) * (4.0 - 2.0) - std::cos(a) * (-3.0 + 1.0));
  EXPECT_NEAR(gear_.dHwz[0], expected, 1e-12);
}

TEST_F(GearFixture, HeightRateLimitAfterTenSeconds) {
  Load({wheel(0.0, 0.0, 1.0)});
  struct { double t, H, raw, filtered; } steps[] = {
      {0.0, 2.0, 1.0, 1.0},     // before 10 s: follows
      {9.9, 1.0, 0.0, 0.0},     {10.0, 26.0, 25.0, 10.0},  // jump of 25 m: 10 m at a time
      {10.1, 26.0, 25.0, 20.0}, {10.2, 26.0, 25.0, 25.0}, {10.3, 1.5, 0.5, 15.0},
      {10.4, 1.5, 0.5, 5.0},    {10.5, 1.5, 0.5, 0.5}};
  for (const auto& s : steps) {
    GEAR_INPUT in = level(s.H);
    in.dTime = s.t;
    in.dHeightAboveGround = 0.0;
    gear_.Contact(in);
    EXPECT_NEAR(gear_.dHwzRob[0], s.raw, 1e-12) << "t=" << s.t;
    EXPECT_NEAR(gear_.dHwz[0], s.filtered, 1e-12) << "t=" << s.t;
  }
}

// The gear is clear of the ground while the reference point is higher above
// the plane than its farthest wheel (here 5 m away) plus 1 m: the loads are
// then zero without forming the heights, which the next contact takes as
// they are even after the rate limit has begun.
TEST_F(GearFixture, ClearOfTheGroundAboveTheReachOfEveryWheel) {
  Load({wheel(3.0, 0.0, 4.0), wheel(-1.0, 2.0, 1.5), wheel(-1.0, -2.0, 1.5)});
  EXPECT_NEAR(gear_.dReach, 5.0, 1e-12);
  GEAR_INPUT low = level(4.5);  // wheel 0 is 0.5 m above the ground
  low.dTime = 20.0;
  low.Velocity.Set(60.0, 0.0, 3.0);
  EXPECT_FALSE(gear_.ClearOfGround(low));
  GEAR_INPUT touching = level(3.8);  // wheel 0 compressed by 0.2 m
  touching.dTime = 20.0;
  touching.dHeightAboveGround = 0.0;
  touching.Velocity.Set(60.0, 0.0, 0.0);
  Run(touching);
  ASSERT_LT(gear_.TotalForce.z, 0.0);
  ASSERT_NE(gear_.Forces[0].z, 0.0);
  // The heights last formed 100 m up, before the rate limit begins.
  GEAR_INPUT high = level(100.0);
  high.dTime = 5.0;
  gear_.Contact(high);
  ASSERT_NEAR(gear_.dHwz[0], 96.0, 1e-12);

  struct { double H; bool clear; } cases[] = {{5.9, false}, {6.0, false}, {6.01, true}, {500.0, true}};
  for (const auto& c : cases) {
    GEAR_INPUT in = level(c.H);
    in.dTime = 20.0;
    EXPECT_EQ(gear_.ClearOfGround(in), c.clear) << "H=" << c.H;
  }
  // Clear: no load anywhere, per wheel or in total.
  ASSERT_TRUE(gear_.ClearOfGround(level(100.0)));
  EXPECT_EQ(gear_.TotalForce.z, 0.0);
  EXPECT_EQ(gear_.TotalMoment.y, 0.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gear_.Forces[i].z, 0.0) << i;
    EXPECT_EQ(gear_.Moments[i].y, 0.0) << i;
  }
  // Back low after a clear stretch (the heights last formed 100 m up): the
  // heights are taken unfiltered, as a gear that never stopped following
  // them would hold them (the rate limit alone would give 86 m).
  GEAR_INPUT back = level(4.5);
  back.dTime = 40.0;
  gear_.Contact(back);
  EXPECT_NEAR(gear_.dHwz[0], 0.5, 1e-12);
  EXPECT_NEAR(gear_.dHwz[1], 3.0, 1e-12);
  // The stale mark is spent: the rate limit holds again for a jump.
  GEAR_INPUT jump = level(30.0);
  jump.dTime = 40.1;
  jump.dHeightAboveGround = 0.0;
  gear_.Contact(jump);
  EXPECT_NEAR(gear_.dHwz[0], 10.5, 1e-12);
}

TEST_F(GearFixture, UpdateFlagsAndOneWheelOnly) {
  Load({wheel(0.0, 0.0, 1.0)});
  gear_.Update(1.0, 1.0, 7, 0.7);  // only wheel 0, which never brakes
  EXPECT_EQ(gear_.dWspHam[0], 0.0);
  EXPECT_EQ(gear_.iRCR, LANDING_GEAR::RCR_ICE);
  EXPECT_EQ(gear_.iGearDown, 0);
  gear_.Update(0.0, 0.0, -1, 0.71);
  EXPECT_EQ(gear_.iRCR, LANDING_GEAR::RCR_DRY);
  EXPECT_EQ(gear_.iGearDown, 1);
  // One wheel just touching (no contact, no load): no share to divide.
  GEAR_INPUT in = level(1.0);
  in.OtherForces.Set(100.0, 50.0, 0.0);
  Run(in);
  EXPECT_EQ(gear_.ForcesStat[0].x, 0.0);
  EXPECT_EQ(gear_.TotalForce.x, 0.0);
  EXPECT_EQ(gear_.TotalForce.y, 0.0);
  // Resting alone it carries all the other forces as its share, but without
  // a brake it holds them only against reverse thrust.
  in = level(0.9);
  in.OtherForces.Set(100.0, 50.0, 0.0);
  Run(in);
  EXPECT_NEAR(gear_.ForcesStat[0].x, 100.0, 1e-9);
  EXPECT_NEAR(gear_.ForcesStat[0].y, 50.0, 1e-9);
  EXPECT_EQ(gear_.TotalForce.x, 0.0);
  EXPECT_EQ(gear_.TotalForce.y, 0.0);
  in.dThrust = -1.0;
  Run(in);
  EXPECT_NEAR(gear_.TotalForce.x, -100.0, 1e-9);
  EXPECT_NEAR(gear_.TotalForce.y, -50.0, 1e-9);
}

TEST_F(GearFixture, ReadsTheExecutiveBuffer) {
  std::unique_ptr<ACF_BUFFER> buffer(new ACF_BUFFER);
  EXPECT_EQ(gear_.Read(*buffer), -1);  // no aircraft named
  wheels_ = {wheel(3.0, 0.0, 1.0), wheel(-0.5, 1.2, 1.0), wheel(-0.5, -1.2, 1.0)};
  airplane_.NWheels = 3;
  airplane_.Wheels = wheels_.data();
  buffer->pAirplane = &airplane_;
  ASSERT_EQ(gear_.Read(*buffer), 0);
  ASSERT_EQ(gear_.iNWheels, 3);
  EXPECT_EQ(gear_.Wheel_BC[2].y, -1.2);
  EXPECT_EQ(gear_.dCBreak[1], 6000.0);
  buffer->Ctrl.dBrakeLeft = 0.3;
  buffer->Ctrl.dBrakeRight = 0.6;
  buffer->iRunwayState = LANDING_GEAR::RCR_WET;
  buffer->Ctrl.dGear = 0.9;
  gear_.Update(*buffer);
  EXPECT_EQ(gear_.dWspHam[0], 0.0);
  EXPECT_EQ(gear_.dWspHam[1], 0.3);
  EXPECT_EQ(gear_.dWspHam[2], 0.6);
  EXPECT_EQ(gear_.iRCR, LANDING_GEAR::RCR_WET);
  EXPECT_EQ(gear_.iGearDown, 1);
}

TEST_F(GearFixture, NoWheelsNoLoads) {
  Load({});
  gear_.Update(1.0, 1.0, 1, 1.0);
  GEAR_INPUT in = level(0.5);
  in.OtherForces.Set(100.0, 0.0, 0.0);
  Run(in);
  EXPECT_EQ(gear_.TotalForce.x, 0.0);
  EXPECT_EQ(gear_.TotalForce.z, 0.0);
  EXPECT_EQ(gear_.TotalMoment.y, 0.0);
  EXPECT_EQ(gear_.iGearDown, 0);
}

// A tricycle aircraft at rest on flat ground: find the height and pitch at
// which the wheels carry the weight with no pitching moment about the c.g.,
// then compare the wheel loads with the statics of the three supports.
TEST_F(GearFixture, ThreeWheelsCarryTheWeightSplitByMoments) {
  const double mass = 1150.0, W = mass * kG;
  const VECTOR3 cg{-0.15, 0.0, 0.3};
  const double zw = 1.2;
  Load({wheel(2.1, 0.0, zw, 1.5e5), wheel(-0.6, 1.25, zw, 2.5e5), wheel(-0.6, -1.25, zw, 2.5e5)});
  gear_.Update(0.0, 0.0, LANDING_GEAR::RCR_DRY, 1.0);

  // Residuals: vertical force balance (Earth axes) and pitching moment
  // about the c.g., both scaled by the weight.
  auto residual = [&](double H, double theta, double f[2]) {
    GEAR_INPUT in = level(H);
    in.EarthToBody = pitched(theta);
    Run(in);
    const VECTOR3 up = MATRIX3::VectorMul(gear_.TotalForce, in.EarthToBody);  // body -> Earth
    const VECTOR3 weight = MATRIX3::MulVector(in.EarthToBody, VECTOR3{0.0, 0.0, W});
    f[0] = (up.z + W) / W;
    f[1] = (gear_.TotalMoment.y + VECTOR3::Cross(cg, weight).y) / W;
  };
  double H = zw - 0.05, theta = 0.0;
  double f[2];
  for (int it = 0; it < 60; ++it) {
    residual(H, theta, f);
    if (std::fabs(f[0]) < 1e-13 && std::fabs(f[1]) < 1e-13) break;
    const double e = 1e-7;
    double fh[2], ft[2];
    residual(H + e, theta, fh);
    residual(H, theta + e, ft);
    const double a = (fh[0] - f[0]) / e, b = (ft[0] - f[0]) / e;
    const double c = (fh[1] - f[1]) / e, d = (ft[1] - f[1]) / e;
    const double det = a * d - b * c;
    ASSERT_NE(det, 0.0);
    H -= (d * f[0] - b * f[1]) / det;
    theta -= (-c * f[0] + a * f[1]) / det;
  }
  residual(H, theta, f);
  ASSERT_LT(std::fabs(f[0]), 1e-9);
  ASSERT_LT(std::fabs(f[1]), 1e-9);

  // Loads along the ground normal, and where the wheels touch (Earth x).
  const MATRIX3 M = pitched(theta);
  double loads[3], x_touch[3], sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    loads[i] = -MATRIX3::VectorMul(gear_.Forces[i], M).z;
    sum += loads[i];
    const VECTOR3 contact{wheels_[i].x, wheels_[i].y, wheels_[i].z + gear_.dHwz[i]};
    x_touch[i] = MATRIX3::VectorMul(contact, M).x;
    EXPECT_LT(gear_.dHwz[i], 0.0);
  }
  const double x_cg = MATRIX3::VectorMul(cg, M).x;
  EXPECT_NEAR(sum, W, 1e-3 * W);
  // Statics: nose load (x_cg - x_main) / (x_nose - x_main) of the weight.
  const double nose = W * (x_cg - x_touch[1]) / (x_touch[0] - x_touch[1]);
  EXPECT_NEAR(loads[0], nose, 1e-3 * nose);
  EXPECT_NEAR(loads[1] + loads[2], W - nose, 1e-3 * (W - nose));
  EXPECT_NEAR(loads[1], loads[2], 1e-9 * W);
  EXPECT_NEAR(gear_.TotalMoment.x, 0.0, 1e-9 * W);
}

}  // namespace
