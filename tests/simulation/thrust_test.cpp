// THRUST: thrust direction from the incidence angles, force and moment of
// the engines, gyroscopic moments of the spools, and the buffer binding.
#include "simulation/thrust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/units.h"
#include "simulation/acf_buffer.h"

namespace {

using units::kDegToRad;

// Each direction is a unit vector with a forward x part, so only the two ratios carry the angles.
// At alfa = 5 the vector is (cos 5, 0, -sin 5) = (0.99619, 0, -0.08716), and z/x gives -tan 5 =
// -0.08749.
TEST(Thrust, DirectionFromIncidenceAngles) {
  struct {
    double alfa, beta;
  } cases[] = {{0.0, 0.0}, {5.0, 0.0}, {0.0, 5.0}, {-3.0, 2.0}, {10.0, -7.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alfa << " " << c.beta);
    const VECTOR3 d = THRUST::Direction(c.alfa, c.beta);
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-15);
    // Pitched up by alfa: the z component is -tan(alfa) times the x one;
    // yawed by beta: the y component is tan(beta) times it.
    EXPECT_GT(d.x, 0.0);
    EXPECT_NEAR(d.z / d.x, -std::tan(c.alfa * kDegToRad), 1e-15);
    EXPECT_NEAR(d.y / d.x, std::tan(c.beta * kDegToRad), 1e-15);
  }
  const VECTOR3 level = THRUST::Direction(0.0, 0.0);
  EXPECT_EQ(level.x, 1.0);
  EXPECT_EQ(level.y, 0.0);
  EXPECT_EQ(level.z, 0.0);
  const VECTOR3 five = THRUST::Direction(5.0, 0.0);
  EXPECT_NEAR(five.z, -std::sin(5.0 * kDegToRad), 1e-15);
  EXPECT_NEAR(five.x, std::cos(5.0 * kDegToRad), 1e-15);
}

// Builds one ENGINE_STATE from its position relative to the reference point, its incidence angles
// in degrees, its thrust, and the speeds and inertias of its two spools.
ENGINE_STATE engine(double x, double y, double z, double alfa, double beta, double thrust,
                    double om1, double om2, double ix1, double ix2) {
  ENGINE_STATE e;
  e.x = x;
  e.y = y;
  e.z = z;
  e.alfa = alfa;
  e.beta = beta;
  e.dThrust = thrust;
  e.dOm1 = om1;
  e.dOm2 = om2;
  e.dIx1 = ix1;
  e.dIx2 = ix2;
  return e;
}

// r x F by components.
VECTOR3 cross(double rx, double ry, double rz, double fx, double fy, double fz) {
  return VECTOR3{ry * fz - rz * fy, rz * fx - rx * fz, rx * fy - ry * fx};
}

// The spools here stand still, so the rates passed to Compute add nothing. Force and moment come
// only from the two thrust vectors and their arms.
TEST(Thrust, ForceAndMomentOfTwoEngines) {
  const ENGINE_STATE e[2] = {engine(-2.0, 3.0, 0.5, 5.0, 0.0, 1000.0, 0, 0, 0, 0),
                             engine(-2.0, -3.0, 0.5, 0.0, 2.0, 1500.0, 0, 0, 0, 0)};
  THRUST t;
  ASSERT_EQ(t.Init(2, e, 0), 0);
  EXPECT_EQ(t.Total(), 0.0);  // thrust starts at 0
  t.Update(e, 2, 0);
  EXPECT_EQ(t.Total(), 2500.0);
  t.Compute(VECTOR3{0.1, 0.2, 0.3});

  const double f1[3] = {1000.0 * std::cos(5 * kDegToRad), 0.0, -1000.0 * std::sin(5 * kDegToRad)};
  // The direction of engine 2 is (1, tan 2, 0) divided by n2 = 1/cos 2. Its force is therefore
  // 1500 (cos 2, sin 2, 0), about (1499.09, 52.35, 0).
  const double n2 = std::sqrt(1.0 + std::tan(2 * kDegToRad) * std::tan(2 * kDegToRad));
  const double f2[3] = {1500.0 / n2, 1500.0 * std::tan(2 * kDegToRad) / n2, 0.0};
  EXPECT_NEAR(t.Force.x, f1[0] + f2[0], 1e-9);
  EXPECT_NEAR(t.Force.y, f1[1] + f2[1], 1e-9);
  EXPECT_NEAR(t.Force.z, f1[2] + f2[2], 1e-9);
  const VECTOR3 m1 = cross(-2.0, 3.0, 0.5, f1[0], f1[1], f1[2]);
  const VECTOR3 m2 = cross(-2.0, -3.0, 0.5, f2[0], f2[1], f2[2]);
  EXPECT_NEAR(t.Moment.x, m1.x + m2.x, 1e-9);
  EXPECT_NEAR(t.Moment.y, m1.y + m2.y, 1e-9);
  EXPECT_NEAR(t.Moment.z, m1.z + m2.z, 1e-9);

  // SetEqual splits the given total evenly: 3000 over two engines gives 1500 each.
  t.SetEqual(3000.0);
  EXPECT_EQ(t.dEngineThrust[0], 1500.0);
  EXPECT_EQ(t.dEngineThrust[1], 1500.0);
}

TEST(Thrust, GyroscopicMomentOnlyWhenSwitchedOn) {
  // A spool spinning about x at omega1 under body rates (p, q, r) adds
  // Ix * (omega1, 0, 0) x (p, q, r) = Ix * (0, -omega1 r, omega1 q).
  const double om1 = 900.0, om2 = 1400.0, ix1 = 2.5, ix2 = 0.8;
  const ENGINE_STATE e[1] = {engine(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, om1, om2, ix1, ix2)};
  struct {
    double p, q, r;
  } rates[] = {{0.0, 0.0, 0.0}, {0.3, 0.0, 0.0}, {0.0, 0.2, 0.0}, {0.1, -0.2, 0.25}};
  for (int gyro : {0, 1})
    for (const auto& w : rates) {
      SCOPED_TRACE(testing::Message() << "gyro " << gyro << " " << w.p << " " << w.q << " "
                                      << w.r);
      THRUST t;
      // The gyro flag goes to both Init and Update. With 0, h stays zero and the moment stays zero
      // at every rate.
      t.Init(1, e, gyro);
      t.Update(e, 1, gyro);
      t.Compute(VECTOR3{w.p, w.q, w.r});
      // Both spools spin about x, so their momenta add: 2.5 * 900 + 0.8 * 1400 = 3370. At r =
      // 0.25, Moment.y = -842.5.
      const double h = gyro ? ix1 * om1 + ix2 * om2 : 0.0;
      EXPECT_NEAR(t.Moment.x, 0.0, 1e-12);
      EXPECT_NEAR(t.Moment.y, -h * w.r, 1e-12);
      EXPECT_NEAR(t.Moment.z, h * w.q, 1e-12);
      EXPECT_EQ(t.Force.x, 0.0);
    }
}

// Init(buffer) takes the count, the gyro flag, the positions and the inertias. Thrust and spool
// speeds stay zero until Update.
TEST(Thrust, BindsTheBufferEngines) {
  auto buffer = std::make_unique<ACF_BUFFER>();
  buffer->iNEng = 2;
  buffer->iGyroOn = 1;
  buffer->Engine[0] = engine(1.0, 2.0, 3.0, 0.0, 0.0, 500.0, 10.0, 20.0, 1.0, 2.0);
  buffer->Engine[1] = engine(1.0, -2.0, 3.0, 0.0, 0.0, 700.0, 11.0, 21.0, 1.5, 2.5);
  THRUST t;
  ASSERT_EQ(t.Init(*buffer), 0);
  EXPECT_EQ(t.NEng, 2);
  EXPECT_EQ(t.GyroOn, 1);
  EXPECT_EQ(t.R_ENGINE_BC[1].y, -2.0);
  EXPECT_EQ(t.dIx2[1], 2.5);
  EXPECT_EQ(t.Total(), 0.0);
  EXPECT_EQ(t.OMEGA1[0].x, 0.0);

  buffer->iGyroOn = 0;
  // Update(buffer) reads iGyroOn again, so clearing it in the buffer switches the gyro term off.
  t.Update(*buffer);
  EXPECT_EQ(t.Total(), 1200.0);
  EXPECT_EQ(t.OMEGA1[1].x, 11.0);
  EXPECT_EQ(t.OMEGA2[0].x, 20.0);
  EXPECT_EQ(t.GyroOn, 0);
}

TEST(Thrust, CountOutsideTheRangeIsHeld) {
  const ENGINE_STATE e[1] = {engine(0, 0, 0, 0, 0, 100.0, 0, 0, 0, 0)};
  THRUST t;
  // A negative count is held at 0. The Update that follows with one engine still adds nothing,
  // because Update does not raise the count Init bound.
  t.Init(-3, e, 0);
  EXPECT_EQ(t.NEng, 0);
  t.Update(e, 1, 0);
  t.Compute(VECTOR3{});
  EXPECT_EQ(t.Total(), 0.0);
  EXPECT_EQ(t.Force.x, 0.0);
  // A second Init rebinds without leaking the first arrays.
  t.Init(1, e, 0);
  t.Update(e, 1, 0);
  EXPECT_EQ(t.Total(), 100.0);
}

}  // namespace
