/*
 * Tests the mass-property record GEOM_MASS, which Read fills from an aircraft record and Compute
 * turns into the total mass, centre of gravity, inertia tensor and 6x6 rigid-body mass matrix.
 * Each test calls Read and then Compute before looking at any result. The hand-built aircraft lend
 * their mass and collision-point arrays to the record. Expected values are summed independently
 * here with the parallel-axis rule or with point-mass dynamics, then compared. Later tests change
 * the mass matrix through MassMatrix, solve it with Solve, and compute the weight force and moment
 * with Weight.
 */
#include "simulation/geom_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aircraft_data/tarn_data.h"

namespace {

// An aircraft record that borrows the test's arrays (the record never frees them).
struct Aircraft {
  // Points into the two vectors below, so an Aircraft must outlive any read of data.
  AIRPLANE_DATA data;
  std::vector<MASS_ELEMENT> masses;
  std::vector<COLL_POINT> points;

  // An empty vector leaves a null pointer with a zero count, which the refusal and collision-point
  // tests rely on; the eye point is set so Eye can be checked after Read.
  explicit Aircraft(std::vector<MASS_ELEMENT> m, std::vector<COLL_POINT> p = {})
      : masses(std::move(m)), points(std::move(p)) {
    data.NConfig = static_cast<int32_t>(masses.size());
    data.Masses = masses.empty() ? nullptr : masses.data();
    data.NPts = static_cast<int32_t>(points.size());
    data.CollPoints = points.empty() ? nullptr : points.data();
    data.PilotEye = EYE_POINT{2.5, -0.1, -0.8};
  }
  // Clears the borrowed pointers so the record is left holding no address into the vectors that
  // are about to be destroyed.
  ~Aircraft() {
    data.Masses = nullptr;
    data.CollPoints = nullptr;
  }
};

// The inertia arguments default to zero, so a call with only mass and position gives a point mass.
MASS_ELEMENT Element(double m, double x, double y, double z, double ix = 0, double iy = 0,
                     double iz = 0, double ixy = 0, double ixz = 0, double iyz = 0) {
  MASS_ELEMENT e;
  e.M = m;
  e.x = x;
  e.y = y;
  e.z = z;
  e.Ix = ix;
  e.Iy = iy;
  e.Iz = iz;
  e.Ixy = ixy;
  e.Ixz = ixz;
  e.Iyz = iyz;
  return e;
}

// Right-handed cross product, for example Cross({1,0,0},{0,1,0}) = {0,0,1}.
VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST(GeomMass, OneElementAtTheOrigin) {
  Aircraft ac({Element(1200.0, 0, 0, 0, 900.0, 2500.0, 3200.0, 15.0, -40.0, 7.0)});
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  EXPECT_DOUBLE_EQ(gm.Mass, 1200.0);
  EXPECT_DOUBLE_EQ(gm.MassBasic, 1200.0);
  // The weight uses g = 9.80665, so 1200 kg gives 11767.98 N.
  EXPECT_DOUBLE_EQ(gm.Weight_N, 1200.0 * 9.80665);
  EXPECT_EQ(gm.r_cg.x, 0.0);
  EXPECT_EQ(gm.r_cg.y, 0.0);
  EXPECT_EQ(gm.r_cg.z, 0.0);
  // The tensor is stored row-major with products of inertia negated off the diagonal: Ixy = 15
  // gives -15 at indices 1 and 3, Ixz = -40 gives 40 at 2 and 6, and Iyz = 7 gives -7 at 5 and 7.
  const double want[9] = {900.0, -15.0, 40.0, -15.0, 2500.0, -7.0, 40.0, -7.0, 3200.0};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(gm.J.m[i], want[i]) << i;
  EXPECT_DOUBLE_EQ(gm.Eye.x, 2.5);
  EXPECT_DOUBLE_EQ(gm.Eye.z, -0.8);
}

TEST(GeomMass, TwoElementsParallelAxes) {
  struct Case {
    const char* name;
    MASS_ELEMENT a, b;
  };
  const Case cases[] = {
      {"equal masses at +-y", Element(50.0, 1.0, 3.0, 0.5, 2, 3, 4), Element(50.0, 1.0, -3.0, 0.5, 2, 3, 4)},
      {"aircraft and pilot", Element(900.0, 0.2, 0.0, 0.1, 800, 1900, 2500, 0, 30, 0),
       Element(80.0, 2.0, -0.3, -0.4, 5, 6, 7, 1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third element, 500 kg at x = 3, would move both the mass and the centre of gravity, so
    // the results show whether NConfig limits the sum.
    Aircraft ac({c.a, c.b, Element(500.0, 3.0, 0.0, 0.0)});
    ac.data.NConfig = 2;  // only the first two count
    GEOM_MASS gm;
    ASSERT_EQ(gm.Read(ac.data), 0);
    gm.Compute();
    const MASS_ELEMENT* e[2] = {&c.a, &c.b};
    // Reference totals built independently of GEOM_MASS.
    double m = 0, sx = 0, sy = 0, sz = 0, jxx = 0, jyy = 0, jzz = 0, jxy = 0, jxz = 0, jyz = 0;
    for (const MASS_ELEMENT* p : e) {
      m += p->M;
      sx += p->M * p->x;
      sy += p->M * p->y;
      sz += p->M * p->z;
      // Steiner: own inertia plus the point mass about the origin.
      jxx += p->Ix + p->M * (p->y * p->y + p->z * p->z);
      jyy += p->Iy + p->M * (p->x * p->x + p->z * p->z);
      jzz += p->Iz + p->M * (p->x * p->x + p->y * p->y);
      // The offset product M*x*y is added with the same sign as the element's own Ixy, and both
      // are negated together when the tensor is built below.
      jxy += p->Ixy + p->M * p->x * p->y;
      jxz += p->Ixz + p->M * p->x * p->z;
      jyz += p->Iyz + p->M * p->y * p->z;
    }
    EXPECT_DOUBLE_EQ(gm.Mass, m);
    EXPECT_DOUBLE_EQ(gm.MassBasic, m);
    EXPECT_NEAR(gm.Sx, sx, 1e-12);
    EXPECT_NEAR(gm.Sy, sy, 1e-12);
    EXPECT_NEAR(gm.Sz, sz, 1e-12);
    EXPECT_NEAR(gm.r_cg.x, sx / m, 1e-14);
    EXPECT_NEAR(gm.r_cg.y, sy / m, 1e-14);
    EXPECT_NEAR(gm.r_cg.z, sz / m, 1e-14);
    const double want[9] = {jxx, -jxy, -jxz, -jxy, jyy, -jyz, -jxz, -jyz, jzz};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(gm.J.m[i], want[i], 1e-9) << i;
  }
}

TEST(GeomMass, EqualMassesAtPlusMinusYAddToRoll) {
  const double m = 50.0, y = 3.0;
  // MassBasic is expected to cover the first two elements (1050 kg) and Mass all three (1100 kg).
  Aircraft ac({Element(1000.0, 0, 0, 0, 700, 1500, 2000), Element(m, 0, y, 0), Element(m, 0, -y, 0)});
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  // The moments 50*3 and 50*(-3) cancel exactly, so an exact comparison is valid.
  EXPECT_EQ(gm.Sy, 0.0);
  // Jxx = 700 + 2*50*9 = 1600; Jyy stays at 1500 because the added masses have x = z = 0.
  EXPECT_DOUBLE_EQ(gm.J.m[0], 700.0 + 2.0 * m * y * y);
  EXPECT_DOUBLE_EQ(gm.J.m[4], 1500.0);
  EXPECT_DOUBLE_EQ(gm.MassBasic, 1000.0 + m);
  EXPECT_DOUBLE_EQ(gm.Mass, 1000.0 + 2.0 * m);
}

TEST(GeomMass, CollisionPoints) {
  {
    // With no collision points given, Read supplies a single point at the origin.
    Aircraft ac({Element(10.0, 0, 0, 0)});
    GEOM_MASS gm;
    ASSERT_EQ(gm.Read(ac.data), 0);
    ASSERT_EQ(gm.nCollision, 1);
    EXPECT_EQ(gm.r_collision[0].x, 0.0);
    EXPECT_EQ(gm.r_collision[0].y, 0.0);
    EXPECT_EQ(gm.r_collision[0].z, 0.0);
  }
  {
    Aircraft ac({Element(10.0, 0, 0, 0)}, {COLL_POINT{4.0, 0.0, 0.2}, COLL_POINT{-3.0, 0.0, -1.5}});
    GEOM_MASS gm;
    ASSERT_EQ(gm.Read(ac.data), 0);
    // Read again, as the mass panel does: the arrays are replaced.
    ASSERT_EQ(gm.Read(ac.data), 0);
    ASSERT_EQ(gm.nCollision, 2);
    EXPECT_EQ(gm.r_collision[1].x, -3.0);
    EXPECT_EQ(gm.r_collision[1].z, -1.5);
  }
  {
    // A count without its array is no collision point at all.
    Aircraft ac({Element(10.0, 0, 0, 0)});
    ac.data.NPts = 3;
    GEOM_MASS gm;
    ASSERT_EQ(gm.Read(ac.data), 0);
    EXPECT_EQ(gm.nCollision, 1);
  }
}

TEST(GeomMass, RefusesAnAircraftWithoutMasses) {
  Aircraft empty({});
  GEOM_MASS gm;
  // An empty element list means a null Masses pointer and NConfig = 0, and Read refuses it.
  EXPECT_EQ(gm.Read(empty.data), -1);
  EXPECT_EQ(gm.Read(static_cast<const AIRPLANE_DATA*>(nullptr)), -1);
  Aircraft negative({Element(10.0, 0, 0, 0)});
  negative.data.NConfig = -4;
  EXPECT_EQ(gm.Read(negative.data), -1);
  // After only failed reads, Compute must give zero mass and a finite centre of gravity, not a
  // division by zero.
  gm.Compute();
  EXPECT_EQ(gm.Mass, 0.0);
  EXPECT_FALSE(std::isnan(gm.r_cg.x));
}

// The mass matrix times the accelerations must give the force and moment
// that the accelerated point masses (with their own inertia) need.
TEST(GeomMass, RigidBodyMassMatrixMatchesPointMasses) {
  const std::vector<MASS_ELEMENT> elements = {Element(900.0, 0.3, 0.0, 0.2, 800, 1900, 2500, 10, 30, -5),
                                              Element(80.0, 2.0, -0.4, -0.5, 5, 6, 7, 1, 2, 3),
                                              Element(150.0, -1.0, 2.5, 0.1)};
  Aircraft ac(elements);
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  // Arbitrary non-zero values, so every entry of the matrix takes part in the products.
  const VECTOR3 a{0.7, -1.3, 2.1};       // acceleration of the origin
  const VECTOR3 alpha{0.4, -0.25, 0.9};  // angular acceleration
  VECTOR3 force, moment;
  for (const MASS_ELEMENT& e : elements) {
    const VECTOR3 r{e.x, e.y, e.z};
    const VECTOR3 wr = Cross(alpha, r);
    const VECTOR3 ai{a.x + wr.x, a.y + wr.y, a.z + wr.z};
    const VECTOR3 fi{e.M * ai.x, e.M * ai.y, e.M * ai.z};
    const VECTOR3 mi = Cross(r, fi);
    force.x += fi.x;
    force.y += fi.y;
    force.z += fi.z;
    // The element's own inertia adds J*alpha, with products entering negatively, which matches the
    // tensor layout checked above.
    moment.x += mi.x + e.Ix * alpha.x - e.Ixy * alpha.y - e.Ixz * alpha.z;
    moment.y += mi.y - e.Ixy * alpha.x + e.Iy * alpha.y - e.Iyz * alpha.z;
    moment.z += mi.z - e.Ixz * alpha.x - e.Iyz * alpha.y + e.Iz * alpha.z;
  }
  const double acc[6] = {a.x, a.y, a.z, alpha.x, alpha.y, alpha.z};
  const double want[6] = {force.x, force.y, force.z, moment.x, moment.y, moment.z};
  for (int i = 0; i < 6; ++i) {
    double got = 0.0;
    // Rows hold force then moment, and columns hold the origin's linear acceleration then the
    // angular acceleration; the tolerance is relative to each expected value.
    for (int j = 0; j < 6; ++j) got += gm.MassMat(i, j) * acc[j];
    EXPECT_NEAR(got, want[i], 1e-9 * (1.0 + std::fabs(want[i]))) << "row " << i;
  }

  // And the solution gives the accelerations back.
  double solved[6];
  // Solve applied to these loads must give back the accelerations used to build them.
  ASSERT_EQ(gm.Solve(want, solved), 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(solved[i], acc[i], 1e-10) << i;
}

TEST(GeomMass, RateDerivativesEnterTheVAndWColumns) {
  Aircraft ac({Element(1000.0, 0.5, 0.1, -0.2, 700, 1500, 2000, 3, 4, 5)});
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  // Copied so the rigid-body matrix can be compared after rate derivatives are added.
  const MATRIX6 rigid = gm.MassMat;
  double d[GEOM_MASS::kRateDerivatives];
  // d = 10, 20, 30, and so on; d[0..5] are subtracted from column 2 and d[6..11] from column 1.
  // For example, entry (0,2) drops by 10 and entry (0,1) by 70.
  for (int i = 0; i < GEOM_MASS::kRateDerivatives; ++i) d[i] = 10.0 * (i + 1);
  gm.MassMatrix(d);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double delta = 0.0;
      if (j == 1) delta = -d[6 + i];  // v-dot column: the beta-dot derivatives
      if (j == 2) delta = -d[i];      // w-dot column: the alpha-dot derivatives
      EXPECT_DOUBLE_EQ(gm.MassMat(i, j), rigid(i, j) + delta) << i << "," << j;
    }
  }
  // A null pointer restores the rigid-body matrix bit for bit.
  gm.MassMatrix(nullptr);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(gm.MassMat.m[k], rigid.m[k]) << k;
}

TEST(GeomMass, WeightActsAtTheCentreOfGravity) {
  Aircraft ac({Element(600.0, 1.0, 0.5, 0.0), Element(400.0, 1.0, 0.5, 0.0)});
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  const double g = 9.80665;
  // The gravity vector is given in body axes, here straight down along z.
  gm.Weight(VECTOR3{0.0, 0.0, g});
  const double W = 1000.0 * g;
  EXPECT_DOUBLE_EQ(gm.GravityForce.z, W);
  EXPECT_EQ(gm.GravityForce.x, 0.0);
  // r_cg = (1, 0.5, 0): (y W, -x W, 0)
  EXPECT_NEAR(gm.GravityMoment.x, 0.5 * W, 1e-9);
  EXPECT_NEAR(gm.GravityMoment.y, -1.0 * W, 1e-9);
  EXPECT_NEAR(gm.GravityMoment.z, 0.0, 1e-9);
}

TEST(GeomMass, SolveKeepsTheMatrixAndReportsASingularOne) {
  Aircraft ac({Element(1000.0, 0.5, 0.1, -0.2, 700, 1500, 2000, 3, 4, 5)});
  GEOM_MASS gm;
  ASSERT_EQ(gm.Read(ac.data), 0);
  gm.Compute();
  // Solving twice must not change MassMat, and it must give identical answers both times.
  const MATRIX6 before = gm.MassMat;
  const double loads[6] = {100.0, -20.0, 3000.0, 5.0, -70.0, 8.0};
  double first[6], second[6];
  ASSERT_EQ(gm.Solve(loads, first), 0);
  ASSERT_EQ(gm.Solve(loads, second), 0);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(gm.MassMat.m[k], before.m[k]) << k;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first[i], second[i]) << i;

  // Changed rate derivatives change the solution, and going back to the
  // rigid-body matrix gives the first one again, bit for bit.
  double rd[GEOM_MASS::kRateDerivatives] = {};
  rd[2] = 40.0;   // Z with respect to w-dot
  rd[4] = -90.0;  // M with respect to w-dot
  gm.MassMatrix(rd);
  double with_rates[6];
  ASSERT_EQ(gm.Solve(loads, with_rates), 0);
  for (int i = 0; i < 6; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 6; ++j) sum += gm.MassMat(i, j) * with_rates[j];
    // The residual tolerance scales with the largest load, 3000.
    EXPECT_NEAR(sum, loads[i], 1e-9 * 3000.0) << i;
  }
  EXPECT_NE(with_rates[2], first[2]);
  gm.MassMatrix(nullptr);
  double again[6];
  ASSERT_EQ(gm.Solve(loads, again), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(again[i], first[i]) << i;
  EXPECT_FALSE(gm.MassMatrixHasNaN());
  // A NaN in rd[3] reaches the w-dot column in row 3, and MassMatrixHasNaN must report it until
  // the matrix is reset.
  rd[3] = std::nan("");
  gm.MassMatrix(rd);
  EXPECT_TRUE(gm.MassMatrixHasNaN());
  gm.MassMatrix(nullptr);
  EXPECT_FALSE(gm.MassMatrixHasNaN());

  // Massless points: no inertia at all, the matrix is singular.
  Aircraft massless({Element(0.0, 1.0, 0.0, 0.0)});
  // Reading a second aircraft into the same record replaces its earlier data.
  ASSERT_EQ(gm.Read(massless.data), 0);
  gm.Compute();
  double acc[6] = {1, 1, 1, 1, 1, 1};
  // On a singular matrix Solve reports failure and zeroes the output, rather than leaving the
  // caller's earlier values of 1.
  EXPECT_NE(gm.Solve(loads, acc), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(acc[i], 0.0) << i;
}

}  // namespace
