#include "simulation/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"
#include "simulation/geom_mass.h"

namespace {

using units::kPi;
using units::kDegToRad;
constexpr double kG0 = 9.80665;
// WGS-84
constexpr double kA = 6378137.0;
constexpr double kE2 = 0.00669437999014133;

struct Mat {
  double m[3][3];
};

VECTOR3 MulM(const Mat& M, const VECTOR3& v) {
  return {M.m[0][0] * v.x + M.m[0][1] * v.y + M.m[0][2] * v.z,
          M.m[1][0] * v.x + M.m[1][1] * v.y + M.m[1][2] * v.z,
          M.m[2][0] * v.x + M.m[2][1] * v.y + M.m[2][2] * v.z};
}

VECTOR3 MulMT(const Mat& M, const VECTOR3& v) {
  return {M.m[0][0] * v.x + M.m[1][0] * v.y + M.m[2][0] * v.z,
          M.m[0][1] * v.x + M.m[1][1] * v.y + M.m[2][1] * v.z,
          M.m[0][2] * v.x + M.m[1][2] * v.y + M.m[2][2] * v.z};
}

// Unit north, east and down vectors in ECEF axes at a geodetic point.
struct Ned {
  VECTOR3 n, e, d;
};

Ned NedAxes(double lat, double lon) {
  const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
  return {{-sl * co, -sl * so, cl}, {-so, co, 0.0}, {-cl * co, -cl * so, -sl}};
}

// Textbook 3-2-1 direction cosines: reference components -> body components.
Mat Dcm(double phi, double theta, double psi) {
  const double sf = std::sin(phi), cf = std::cos(phi), st = std::sin(theta), ct = std::cos(theta),
               sp = std::sin(psi), cp = std::cos(psi);
  return {{{ct * cp, ct * sp, -st},
           {sf * st * cp - cf * sp, sf * st * sp + cf * cp, sf * ct},
           {cf * st * cp + sf * sp, cf * st * sp - sf * cp, cf * ct}}};
}

// ECEF -> body for a local attitude at (lat, lon): body row i is
// sum_k C[i][k] * (north, east, down)[k].
Mat EcefToBody(double lat, double lon, double phi, double theta, double psi) {
  const Mat C = Dcm(phi, theta, psi);
  const Ned a = NedAxes(lat, lon);
  Mat R{};
  for (int i = 0; i < 3; ++i) {
    const VECTOR3 row{C.m[i][0] * a.n.x + C.m[i][1] * a.e.x + C.m[i][2] * a.d.x,
                      C.m[i][0] * a.n.y + C.m[i][1] * a.e.y + C.m[i][2] * a.d.y,
                      C.m[i][0] * a.n.z + C.m[i][1] * a.e.z + C.m[i][2] * a.d.z};
    R.m[i][0] = row.x;
    R.m[i][1] = row.y;
    R.m[i][2] = row.z;
  }
  return R;
}

// Euler angles (phi, theta, psi) of a direction-cosine matrix.
VECTOR3 EulerOf(const Mat& R) {
  return {std::atan2(R.m[1][2], R.m[2][2]), -std::asin(R.m[0][2]), std::atan2(R.m[0][1], R.m[0][0])};
}

VECTOR3 EcefOf(double lat, double lon, double h) {
  const double s = std::sin(lat);
  const double n = kA / std::sqrt(1.0 - kE2 * s * s);
  return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
          (n * (1.0 - kE2) + h) * s};
}

// WGS-84 normal gravity: Somigliana's closed formula and the second-order
// free-air reduction with the published constants.
double NormalGravity(double lat, double h) {
  const double ge = 9.7803253359, k = 0.00193185265241, f = 1.0 / 298.257223563;
  const double m = 0.00344978650684;
  const double s2 = std::sin(lat) * std::sin(lat);
  const double g = ge * (1.0 + k * s2) / std::sqrt(1.0 - kE2 * s2);
  return g * (1.0 - 2.0 / kA * (1.0 + f + m - 2.0 * f * s2) * h + 3.0 * h * h / (kA * kA));
}

void ExpectVec(const VECTOR3& got, const VECTOR3& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what << " x";
  EXPECT_NEAR(got.y, want.y, tol) << what << " y";
  EXPECT_NEAR(got.z, want.z, tol) << what << " z";
}

// Difference of two angles folded into (-pi, pi].
double AngleDiff(double a, double b) { return std::remainder(a - b, 2.0 * kPi); }

// A rigid-body state at a geodetic point with a local attitude.
void SetState(double* s, double lat, double lon, double h, const VECTOR3& local_attitude,
              const VECTOR3& uvw, const VECTOR3& pqr) {
  const VECTOR3 pos = EcefOf(lat, lon, h);
  const VECTOR3 e = EulerOf(EcefToBody(lat, lon, local_attitude.x, local_attitude.y, local_attitude.z));
  const double values[12] = {uvw.x, uvw.y, uvw.z, pqr.x, pqr.y, pqr.z, pos.x, pos.y, pos.z, e.x, e.y, e.z};
  for (int i = 0; i < 12; ++i) s[i] = values[i];
}

MASS_ELEMENT Element(double m, double x, double y, double z, double ix, double iy, double iz,
                     double ixy = 0, double ixz = 0, double iyz = 0) {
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

// Masses read from an aircraft record that borrows the test's array.
void ReadMasses(GEOM_MASS& gm, std::vector<MASS_ELEMENT> elements) {
  AIRPLANE_DATA data;
  data.NConfig = static_cast<int32_t>(elements.size());
  data.Masses = elements.data();
  ASSERT_EQ(gm.Read(data), 0);
  data.Masses = nullptr;
  gm.Compute();
}

// One evaluation of the rigid body under its weight and the given loads.
int Derivatives(STATE& st, GEOM_MASS& gm, const double* s, double* d, const VECTOR3& force = {},
                const VECTOR3& moment = {}) {
  st.Unpack(s);
  gm.Weight(st.GravBody);
  st.InertialTerms(gm);
  VECTOR3 F = st.InertialForce();
  F.AddAssign(gm.GravityForce);
  F.AddAssign(force);
  VECTOR3 M = st.InertialMoment();
  M.AddAssign(gm.GravityMoment);
  M.AddAssign(moment);
  const double loads[6] = {F.x, F.y, F.z, M.x, M.y, M.z};
  return st.SolveMotion(gm, nullptr, loads, d);
}

// ------------------------------------------------------------------ frames

struct FrameCase {
  const char* name;
  double lat, lon, h;
  VECTOR3 attitude;  // local phi, theta, psi
  VECTOR3 uvw;
};

const FrameCase kFrameCases[] = {
    {"north pole, heading north", 90 * kDegToRad, 0.0, 1000.0, {0, 0, 0}, {100, 0, 0}},
    {"50 N 20 E, level east", 50 * kDegToRad, 20 * kDegToRad, 2000.0, {0, 0, 90 * kDegToRad}, {80, 0, 0}},
    {"50 N 20 E, banked climbing south-west", 50 * kDegToRad, 20 * kDegToRad, 500.0,
     {20 * kDegToRad, 10 * kDegToRad, 225 * kDegToRad}, {120, 4, -6}},
    {"equator 75 W, descending", 0.0, -75 * kDegToRad, 3000.0, {-5 * kDegToRad, -8 * kDegToRad, 10 * kDegToRad}, {60, 0, 3}},
};

TEST(StateUnpack, FramesAgainstHandComputedAxes) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    STATE st;
    double s[12];
    SetState(s, c.lat, c.lon, c.h, c.attitude, c.uvw, {});
    st.Unpack(s);

    EXPECT_NEAR(st.Latitude, c.lat, 1e-12);
    if (c.lat < 89 * kDegToRad) {
      EXPECT_NEAR(AngleDiff(st.Longitude, c.lon), 0.0, 1e-12);
    }
    EXPECT_NEAR(st.Altitude, c.h, 1e-6);

    const Mat R = EcefToBody(c.lat, c.lon, c.attitude.x, c.attitude.y, c.attitude.z);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(st.EcefToBodyM.m[3 * i + j], R.m[i][j], 1e-12);
    }
    EXPECT_NEAR(AngleDiff(st.Phi, c.attitude.x), 0.0, 1e-10);
    EXPECT_NEAR(AngleDiff(st.Theta, c.attitude.y), 0.0, 1e-10);
    EXPECT_NEAR(AngleDiff(st.Psi, c.attitude.z), 0.0, 1e-10);
    EXPECT_NEAR(AngleDiff(st.HeadingDeg * kDegToRad, c.attitude.z), 0.0, 1e-10);
    EXPECT_GE(st.HeadingDeg, 0.0);
    EXPECT_LE(st.HeadingDeg, 360.0);

    // Velocity: NED components are C^T (u, v, w); ECEF the same on the axes.
    const Mat C = Dcm(c.attitude.x, c.attitude.y, c.attitude.z);
    const VECTOR3 ned = MulMT(C, c.uvw);
    const Ned axes = NedAxes(c.lat, c.lon);
    const VECTOR3 ecef{ned.x * axes.n.x + ned.y * axes.e.x + ned.z * axes.d.x,
                       ned.x * axes.n.y + ned.y * axes.e.y + ned.z * axes.d.y,
                       ned.x * axes.n.z + ned.y * axes.e.z + ned.z * axes.d.z};
    ExpectVec(st.VelLocal, ned, 1e-9, "local velocity");
    ExpectVec(st.VelEcef, ecef, 1e-9, "ECEF velocity");
    EXPECT_NEAR(st.VelMag, std::sqrt(c.uvw.Dot(c.uvw)), 1e-12);

    // Gravity points down the ellipsoid normal.
    ExpectVec(st.DownEcef, axes.d, 1e-12, "down ECEF");
    ExpectVec(st.DownBody, MulM(C, {0, 0, 1}), 1e-12, "down body");
    ExpectVec(st.GravBody, VECTOR3::MulScalar(MulM(C, {0, 0, 1}), kG0), 1e-11, "gravity body");

    // Local copy: the local angles in the attitude slots.
    EXPECT_EQ(st.state_local[STATE::PHI], st.Phi);
    EXPECT_EQ(st.state_local[STATE::PSI], st.Psi);
    EXPECT_EQ(st.state_local[STATE::X], s[STATE::X]);
  }
}

// An unpack keeps the frames of its position and attitude for the next one:
// whatever came before, every derived quantity and the kinematics are those
// of a fresh state that unpacks the same state vector alone.
TEST(StateUnpack, KeptFramesAgreeWithAFreshUnpack) {
  double a[12], moved[12], turned[12], other[12];
  SetState(a, 50 * kDegToRad, 20 * kDegToRad, 2000.0, {0.2, 0.1, 1.2}, {120, 3, -5}, {0.1, -0.2, 0.05});
  // The same position with other ECEF angles, and the same ECEF angles at
  // another position.
  for (int i = 0; i < 12; ++i) turned[i] = moved[i] = a[i];
  turned[STATE::THETA] += 0.05;
  turned[STATE::PSI] -= 0.3;
  moved[STATE::X] += 250.0;
  moved[STATE::Z] -= 120.0;
  SetState(other, -33 * kDegToRad, 151 * kDegToRad, 50.0, {-0.4, 0.3, -2.0}, {60, -2, 4}, {0.3, 0.2, -0.1});

  struct STEP {
    const double* s;
    bool angles;
  };
  struct Case {
    const char* name;
    std::vector<STEP> before;
    STEP target;
  };
  const Case cases[] = {
      {"the same state again", {{a, true}}, {a, true}},
      {"moved with the same attitude", {{a, true}}, {moved, true}},
      {"turned at the same position", {{a, true}}, {turned, true}},
      {"back after another state", {{a, true}, {other, true}}, {a, true}},
      {"angles after an unpack without them", {{a, false}}, {a, true}},
      {"without angles after one with them", {{other, true}, {a, true}}, {a, false}},
      {"moved, then turned back", {{turned, true}, {moved, false}}, {turned, true}},
  };
  const VECTOR3 wind{4.0, -3.0, 0.5};
  auto unpack = [&](STATE& st, const STEP& step) {
    st.GravityType = 1;
    st.Wind = wind;
    st.TerrainHeight = 120.0;
    if (step.angles)
      st.Unpack(step.s);
    else
      st.UnpackLoads(step.s, false);
  };
  auto expect_same = [](const VECTOR3& got, const VECTOR3& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
  };
  auto expect_same_matrix = [](const MATRIX3& got, const MATRIX3& want, const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], want.m[i]) << what << " element " << i;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE kept, fresh;
    for (const STEP& step : c.before) unpack(kept, step);
    unpack(kept, c.target);
    unpack(fresh, c.target);

    EXPECT_EQ(kept.Altitude, fresh.Altitude);
    EXPECT_EQ(kept.HeightAGL, fresh.HeightAGL);
    EXPECT_EQ(kept.Gravity, fresh.Gravity);
    expect_same_matrix(kept.EcefToBodyM, fresh.EcefToBodyM, "ECEF to body");
    expect_same_matrix(kept.EcefToLocalM, fresh.EcefToLocalM, "ECEF to local");
    expect_same_matrix(kept.BodyToLocalM, fresh.BodyToLocalM, "body to local");
    expect_same(kept.SinEcef, fresh.SinEcef, "sines");
    expect_same(kept.CosEcef, fresh.CosEcef, "cosines");
    expect_same(kept.DownEcef, fresh.DownEcef, "down ECEF");
    expect_same(kept.GravBody, fresh.GravBody, "gravity body");
    expect_same(kept.VelEcef, fresh.VelEcef, "ECEF velocity");
    expect_same(kept.VelLocal, fresh.VelLocal, "local velocity");
    expect_same(kept.VelAir, fresh.VelAir, "air velocity");
    EXPECT_EQ(kept.LocalAttitudeFresh, fresh.LocalAttitudeFresh);
    if (c.target.angles) {
      EXPECT_EQ(kept.Latitude, fresh.Latitude);
      EXPECT_EQ(kept.Longitude, fresh.Longitude);
      expect_same(kept.EulerLocal, fresh.EulerLocal, "local attitude");
      EXPECT_EQ(kept.HeadingDeg, fresh.HeadingDeg);
    }

    double dk[12], df[12];
    kept.Kinematics(dk);
    fresh.Kinematics(df);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dk[i], df[i]) << "derivative " << i;
    if (c.target.angles) {
      for (int i = 0; i < 12; ++i)
        EXPECT_EQ(kept.ds_dt_local[i], fresh.ds_dt_local[i]) << "local derivative " << i;
    }
  }
}

// The local Euler rates follow local angles set by hand after an unpack.
TEST(StateMotion, LocalEulerRatesFollowTheLocalAngles) {
  STATE st;
  double s[12];
  SetState(s, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {0.3, 0.2, 1.0}, {}, {0.2, -0.3, 0.4});
  st.Unpack(s);
  double d[12];
  st.Kinematics(d);
  st.Phi = -0.6;
  st.Theta = 0.45;
  st.Kinematics(d);
  const double p = 0.2, q = -0.3, r = 0.4, f = -0.6, t = 0.45;
  EXPECT_NEAR(st.ds_dt_local[STATE::PHI], p + (q * std::sin(f) + r * std::cos(f)) * std::tan(t), 1e-14);
  EXPECT_NEAR(st.ds_dt_local[STATE::THETA], q * std::cos(f) - r * std::sin(f), 1e-14);
  EXPECT_NEAR(st.ds_dt_local[STATE::PSI], (q * std::sin(f) + r * std::cos(f)) / std::cos(t), 1e-14);
}

// The local Euler rates take the sines and cosines of the local roll and
// pitch from the body-to-local matrix: they are the textbook rates of the
// unpacked local angles, from level flight to close to the vertical and
// with the roll at +-180 deg; at pitch +-90 deg the rates fall back to
// phi' = p, psi' = 0 as with the angles' own cosines.
TEST(StateMotion, LocalEulerRatesOfTheUnpackedAttitude) {
  const double half_pi = kPi / 2;
  const VECTOR3 attitudes[] = {
      {0.0, 0.0, 0.3},  {0.5, -0.7, 1.9},  {-2.9, 1.2, -3.0},   {kPi, 0.2, 0.0},
      {-kPi, -0.4, 2.0}, {1.0, half_pi - 1e-5, 0.6}, {-0.3, -half_pi + 1e-7, -1.2},
  };
  const VECTOR3 pqr{0.2, -0.3, 0.4};
  for (const VECTOR3& a : attitudes) {
    SCOPED_TRACE(testing::Message() << a);
    STATE st;
    double s[12], d[12];
    SetState(s, 35 * kDegToRad, -70 * kDegToRad, 3000.0, a, {80, 2, 5}, pqr);
    st.Unpack(s);
    st.Kinematics(d);
    // The unpacked local attitude is the one set, to the rounding of the
    // conversions (which grows as the pitch nears +-90 deg).
    const double conversion = 1e-14 / std::fabs(std::cos(a.y));
    EXPECT_NEAR(AngleDiff(st.Phi, a.x), 0.0, conversion);
    EXPECT_NEAR(st.Theta, a.y, conversion);
    const double f = st.Phi, t = st.Theta;
    const double qr = pqr.y * std::sin(f) + pqr.z * std::cos(f);
    const double scale = 1.0 / std::fabs(std::cos(t));
    EXPECT_NEAR(st.ds_dt_local[STATE::PHI], pqr.x + qr * std::tan(t), 1e-15 * scale * scale);
    EXPECT_NEAR(st.ds_dt_local[STATE::THETA], pqr.y * std::cos(f) - pqr.z * std::sin(f), 1e-15);
    EXPECT_NEAR(st.ds_dt_local[STATE::PSI], qr / std::cos(t), 1e-15 * scale * scale);
  }

  // Pitch 90 deg: at latitude and longitude 0 the body axes along the ECEF
  // axes point the nose straight up (the matrices hold exact zeros and ones).
  STATE st;
  double s[12] = {80, 2, 5, pqr.x, pqr.y, pqr.z, kA + 3000.0, 0, 0, 0, 0, 0};
  st.Unpack(s);
  ASSERT_EQ(st.BodyToLocalM.m[6], -1.0);
  EXPECT_EQ(st.Theta, half_pi);
  double d[12];
  testing::internal::CaptureStderr();
  st.Kinematics(d);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(st.ds_dt_local[STATE::PHI], pqr.x);
  EXPECT_EQ(st.ds_dt_local[STATE::PSI], 0.0);
  EXPECT_EQ(st.ds_dt_local[STATE::THETA], pqr.y * std::cos(st.Phi) - pqr.z * std::sin(st.Phi));
  EXPECT_NE(err.find("WARNING!!! cos_teta"), std::string::npos) << err;
}

TEST(StateUnpack, PoleAttitudeToEarthAxes) {
  // At the north pole on longitude 0 north is -X, east +Y and down -Z: a
  // level aircraft heading north is rolled and yawed half a turn against
  // the ECEF axes.
  const Mat R = EcefToBody(90 * kDegToRad, 0.0, 0, 0, 0);
  const double want[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) ASSERT_NEAR(R.m[i][j], want[i][j], 1e-15);
  }
  STATE st;
  double s[12] = {100, 0, 0, 0, 0, 0, 0, 0, 6356752.314245179 + 1000.0, kPi, 0, kPi};
  st.Unpack(s);
  EXPECT_NEAR(st.Latitude, 90 * kDegToRad, 1e-15);
  EXPECT_NEAR(st.Altitude, 1000.0, 1e-6);
  EXPECT_NEAR(AngleDiff(st.Phi, 0.0), 0.0, 1e-12);
  EXPECT_NEAR(st.Theta, 0.0, 1e-12);
  EXPECT_NEAR(AngleDiff(st.Psi, 0.0), 0.0, 1e-12);
  ExpectVec(st.VelEcef, {-100, 0, 0}, 1e-12, "ECEF velocity");
  ExpectVec(st.VelLocal, {100, 0, 0}, 1e-12, "local velocity");
  ExpectVec(st.DownEcef, {0, 0, -1}, 1e-15, "down");
}

TEST(StateFrames, LocalAndEarthAxesAttitudeRoundTrip) {
  const VECTOR3 attitudes[] = {{0, 0, 0}, {0.3, -0.2, 2.5}, {-1.2, 0.7, -3.0}, {3.0, 1.2, 0.1}};
  const double places[][2] = {{50 * kDegToRad, 20 * kDegToRad}, {-33 * kDegToRad, 151 * kDegToRad}, {90 * kDegToRad, 0}, {0, 0}};
  for (const auto& place : places) {
    for (const VECTOR3& a : attitudes) {
      STATE st;
      st.Latitude = place[0];
      st.Longitude = place[1];
      const VECTOR3 earth = st.EarthAxesAttitude(a);
      const VECTOR3 want = EulerOf(EcefToBody(place[0], place[1], a.x, a.y, a.z));
      EXPECT_NEAR(AngleDiff(earth.x, want.x), 0.0, 1e-10) << place[0] << " " << a.x;
      EXPECT_NEAR(AngleDiff(earth.y, want.y), 0.0, 1e-10);
      EXPECT_NEAR(AngleDiff(earth.z, want.z), 0.0, 1e-10);
      for (double v : {earth.x, earth.y, earth.z}) {
        EXPECT_GT(v, -kPi);
        EXPECT_LE(v, kPi);
      }
      const VECTOR3 back = st.LocalAttitude(earth);
      EXPECT_NEAR(AngleDiff(back.x, a.x), 0.0, 1e-10);
      EXPECT_NEAR(AngleDiff(back.y, a.y), 0.0, 1e-10);
      EXPECT_NEAR(AngleDiff(back.z, a.z), 0.0, 1e-10);
    }
  }
}

TEST(StateFrames, ConversionFamily) {
  const FrameCase& c = kFrameCases[2];
  STATE st;
  double s[12];
  SetState(s, c.lat, c.lon, c.h, c.attitude, c.uvw, {});
  st.Unpack(s);
  const Ned axes = NedAxes(c.lat, c.lon);
  const Mat C = Dcm(c.attitude.x, c.attitude.y, c.attitude.z);
  const VECTOR3 x{1.5, -2.0, 0.25};

  ExpectVec(st.LocalToEcef(1, 0, 0), axes.n, 1e-12, "north");
  ExpectVec(st.LocalToEcef(0, 1, 0), axes.e, 1e-12, "east");
  ExpectVec(st.EcefToLocal(axes.d), {0, 0, 1}, 1e-12, "down");
  ExpectVec(st.BodyToLocal(x), MulMT(C, x), 1e-12, "body to local");
  ExpectVec(st.LocalToBody(MulMT(C, x)), x, 1e-12, "local to body");
  ExpectVec(st.EcefToBody(st.BodyToEcef(x)), x, 1e-12, "body round trip");
  ExpectVec(st.EcefToLocal(st.BodyToEcef(x)), st.BodyToLocal(x), 1e-12, "body to local via ECEF");
  ExpectVec(st.BodyPointToEcef(x), VECTOR3::Add(EcefOf(c.lat, c.lon, c.h), st.BodyToEcef(x)), 1e-6,
            "body point");
  ExpectVec(st.BodyToEcef(x.x, x.y, x.z), st.BodyToEcef(x), 0.0, "component form");
  st.TerrainHeight = 120.0;
  EXPECT_NEAR(st.HeightAboveGround(), c.h - 120.0, 1e-6);
}

// ------------------------------------------------------------ free fall

TEST(StateMotion, FreeFallAcceleratesAtGravity) {
  struct Case {
    const char* name;
    int gravity_type;
    double lat, lon, h;
  };
  const Case cases[] = {
      {"standard, 50 N", 0, 50 * kDegToRad, 20 * kDegToRad, 3000.0},
      {"standard, pole", 0, 90 * kDegToRad, 0.0, 100.0},
      {"normal, equator", 1, 0.0, 10 * kDegToRad, 0.0},
      {"normal, 50 N at 3000 m", 1, 50 * kDegToRad, 20 * kDegToRad, 3000.0},
      {"normal, pole at 10000 m", 1, 90 * kDegToRad, 0.0, 10000.0},
  };
  GEOM_MASS gm;
  // The reference point is not the centre of gravity and the products of
  // inertia are not zero: the body still falls without turning.
  ReadMasses(gm, {Element(1100.0, 0.4, 0.05, 0.3, 900, 2400, 3000, 20, -60, 5),
                  Element(90.0, 1.8, -0.3, -0.5, 5, 6, 7)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE st;
    st.GravityType = c.gravity_type;
    double s[12], d[12];
    const VECTOR3 attitude{25 * kDegToRad, -15 * kDegToRad, 140 * kDegToRad};
    SetState(s, c.lat, c.lon, c.h, attitude, {70, -4, 9}, {});
    ASSERT_EQ(Derivatives(st, gm, s, d), 0);
    const double g = c.gravity_type == 1 ? NormalGravity(c.lat, c.h) : kG0;
    const VECTOR3 want = VECTOR3::MulScalar(MulM(Dcm(attitude.x, attitude.y, attitude.z), {0, 0, 1}), g);
    EXPECT_NEAR(d[STATE::U], want.x, 1e-9);
    EXPECT_NEAR(d[STATE::V], want.y, 1e-9);
    EXPECT_NEAR(d[STATE::W], want.z, 1e-9);
    for (int i = STATE::P; i <= STATE::R; ++i) EXPECT_NEAR(d[i], 0.0, 1e-10) << i;
    // In ECEF axes: g along the local down.
    st.Unpack(s);
    const Ned axes = NedAxes(c.lat, c.lon);
    ExpectVec(st.AccEcef, VECTOR3::MulScalar(axes.d, g), 1e-9, "ECEF acceleration");
    // The position moves with the ECEF velocity.
    ExpectVec({d[STATE::X], d[STATE::Y], d[STATE::Z]}, st.VelEcef, 0.0, "position rates");
    // Free fall: the load factor is zero.
    ExpectVec(st.LoadFactor, {0, 0, 0}, 1e-10, "load factor");
  }
}

TEST(StateMotion, NormalGravityVariesStandardDoesNot) {
  STATE st;
  double s[12];
  st.GravityType = 0;
  for (double lat : {0.0, 45 * kDegToRad, 90 * kDegToRad}) {
    SetState(s, lat, 0.0, 8000.0, {}, {}, {});
    st.Unpack(s);
    EXPECT_NEAR(std::sqrt(st.GravEcef.Dot(st.GravEcef)), kG0, 1e-12);
  }
  st.GravityType = 1;
  SetState(s, 0.0, 0.0, 0.0, {}, {}, {});
  st.Unpack(s);
  const double equator = std::sqrt(st.GravEcef.Dot(st.GravEcef));
  SetState(s, 90 * kDegToRad, 0.0, 0.0, {}, {}, {});
  st.Unpack(s);
  const double pole = std::sqrt(st.GravEcef.Dot(st.GravEcef));
  EXPECT_NEAR(equator, 9.7803253359, 1e-9);
  EXPECT_NEAR(pole, 9.8321849378, 1e-9);
}

// ----------------------------------------------------------- Euler rates

TEST(StateMotion, PureRatesGiveEulerRates) {
  GEOM_MASS gm;
  ReadMasses(gm, {Element(1000.0, 0, 0, 0, 1200, 2500, 3300)});
  struct Case {
    const char* name;
    VECTOR3 pqr;
    VECTOR3 attitude;  // local
    bool earth_axes;   // the ECEF-referenced angles or the local ones
    int index;         // the rate that equals the body rate
    double rate;
  };
  const Case cases[] = {
      {"roll rate, ECEF angles", {0.8, 0, 0}, {0.3, 0.2, 1.0}, true, STATE::PHI, 0.8},
      {"roll rate, local angles", {0.8, 0, 0}, {0.3, 0.2, 1.0}, false, STATE::PHI, 0.8},
      {"pitch rate, local roll 0", {0, 0.5, 0}, {0.0, 0.4, 2.0}, false, STATE::THETA, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE st;
    double s[12], d[12];
    SetState(s, 50 * kDegToRad, 20 * kDegToRad, 1000.0, c.attitude, {}, c.pqr);
    ASSERT_EQ(Derivatives(st, gm, s, d), 0);
    // Zero moments about a principal axis: the rate stays.
    for (int i = STATE::P; i <= STATE::R; ++i) EXPECT_NEAR(d[i], 0.0, 1e-12) << i;
    const double* rates = c.earth_axes ? d : st.ds_dt_local;
    EXPECT_NEAR(rates[c.index], c.rate, 1e-12);
    for (int i = STATE::PHI; i <= STATE::PSI; ++i) {
      if (i != c.index) {
        EXPECT_NEAR(rates[i], 0.0, 1e-12) << i;
      }
    }
  }

  // Pitch rate with the ECEF-referenced roll at 0.
  STATE st;
  double s[12], d[12];
  SetState(s, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {}, {0, 0.5, 0});
  s[STATE::PHI] = 0.0;
  s[STATE::THETA] = 0.6;
  s[STATE::PSI] = -1.1;
  ASSERT_EQ(Derivatives(st, gm, s, d), 0);
  EXPECT_NEAR(d[STATE::THETA], 0.5, 1e-12);
  EXPECT_NEAR(d[STATE::PHI], 0.0, 1e-12);
  EXPECT_NEAR(d[STATE::PSI], 0.0, 1e-12);
}

TEST(StateMotion, GeneralEulerRates) {
  STATE st;
  double s[12] = {};
  SetState(s, 10 * kDegToRad, 5 * kDegToRad, 0.0, {}, {}, {0.2, -0.3, 0.4});
  s[STATE::PHI] = 0.5;
  s[STATE::THETA] = -0.7;
  s[STATE::PSI] = 1.9;
  st.Unpack(s);
  double d[12];
  st.Kinematics(d);
  const double p = 0.2, q = -0.3, r = 0.4, f = 0.5, t = -0.7;
  EXPECT_NEAR(d[STATE::PHI], p + (q * std::sin(f) + r * std::cos(f)) * std::tan(t), 1e-14);
  EXPECT_NEAR(d[STATE::THETA], q * std::cos(f) - r * std::sin(f), 1e-14);
  EXPECT_NEAR(d[STATE::PSI], (q * std::sin(f) + r * std::cos(f)) / std::cos(t), 1e-14);
}

TEST(StateMotion, EulerSingularityFallsBack) {
  STATE st;
  double s[12] = {};
  SetState(s, 0.0, 0.0, 0.0, {}, {}, {0.2, -0.3, 0.4});
  s[STATE::PHI] = 0.5;
  s[STATE::THETA] = kPi / 2;
  s[STATE::PSI] = 0.0;
  st.Unpack(s);
  double d[12];
  testing::internal::CaptureStderr();
  st.Kinematics(d);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(d[STATE::PHI], 0.2);
  EXPECT_EQ(d[STATE::PSI], 0.0);
  EXPECT_NEAR(d[STATE::THETA], -0.3 * std::cos(0.5) - 0.4 * std::sin(0.5), 1e-15);
  EXPECT_NE(err.find("WARNING!!! cos_teta"), std::string::npos) << err;
}

// -------------------------------------------------------- conservation

// A torque-free body spinning about a non-principal axis keeps its
// rotational energy and its angular momentum (in magnitude, and as a vector
// in the non-rotating ECEF axes).
TEST(StateMotion, TorqueFreeSpinConservesEnergyAndMomentum) {
  GEOM_MASS gm;
  ReadMasses(gm, {Element(1500.0, 0, 0, 0, 1200, 2600, 3400, 150, -220, 90)});
  STATE st;
  double s[12];
  // Spinning mostly about body z, which points along the ECEF z axis: the
  // body wobbles but its x axis stays far from the ECEF pole, where the
  // Euler angles would be singular.
  SetState(s, 45 * kDegToRad, 10 * kDegToRad, 8000.0, {}, {0, 0, 0}, {0.25, -0.2, 1.2});
  s[STATE::PHI] = 0.05;
  s[STATE::THETA] = 0.05;
  s[STATE::PSI] = 0.3;

  const MATRIX3& J = gm.J;
  auto energy = [&](const double* y) {
    const VECTOR3 w{y[3], y[4], y[5]};
    return 0.5 * w.Dot(MATRIX3::MulVector(J, w));
  };
  auto momentum_ecef = [&](const double* y) {
    const VECTOR3 w{y[3], y[4], y[5]};
    const Mat R = Dcm(y[STATE::PHI], y[STATE::THETA], y[STATE::PSI]);
    return MulMT(R, MATRIX3::MulVector(J, w));
  };
  const double E0 = energy(s);
  const VECTOR3 H0 = momentum_ecef(s);
  const double H0mag = std::sqrt(H0.Dot(H0));

  // Classical fourth-order Runge-Kutta, fixed step.
  const double h = 1e-3;
  const int steps = 10000;
  double k1[12], k2[12], k3[12], k4[12], y[12];
  double max_theta = 0.0;
  for (int n = 0; n < steps; ++n) {
    Derivatives(st, gm, s, k1);
    for (int i = 0; i < 12; ++i) y[i] = s[i] + 0.5 * h * k1[i];
    Derivatives(st, gm, y, k2);
    for (int i = 0; i < 12; ++i) y[i] = s[i] + 0.5 * h * k2[i];
    Derivatives(st, gm, y, k3);
    for (int i = 0; i < 12; ++i) y[i] = s[i] + h * k3[i];
    Derivatives(st, gm, y, k4);
    for (int i = 0; i < 12; ++i) s[i] += h / 6.0 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    max_theta = std::max(max_theta, std::fabs(s[STATE::THETA]));
  }
  ASSERT_LT(max_theta, 80 * kDegToRad) << "the attitude must stay clear of the Euler singularity";
  // The body did tumble: the rates changed.
  EXPECT_GT(std::fabs(s[STATE::P] - 0.25), 1e-2);

  EXPECT_NEAR(energy(s) / E0, 1.0, 1e-9);
  const VECTOR3 H = momentum_ecef(s);
  const VECTOR3 Hb = MATRIX3::MulVector(J, VECTOR3{s[3], s[4], s[5]});
  EXPECT_NEAR(std::sqrt(Hb.Dot(Hb)) / H0mag, 1.0, 1e-9);
  EXPECT_NEAR(H.x / H0mag, H0.x / H0mag, 1e-9);
  EXPECT_NEAR(H.y / H0mag, H0.y / H0mag, 1e-9);
  EXPECT_NEAR(H.z / H0mag, H0.z / H0mag, 1e-9);
}

// ------------------------------------------------------------ mass matrix

TEST(StateMotion, SingularMassMatrixIsAFailureNotAnAcceleration) {
  GEOM_MASS gm;
  ReadMasses(gm, {Element(0.0, 1.0, 0.0, 0.0, 0, 0, 0)});
  STATE st;
  double s[12], d[12];
  SetState(s, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {50, 0, 0}, {0.1, 0, 0});
  for (double& v : d) v = 7.0;
  testing::internal::CaptureStderr();
  const int status = Derivatives(st, gm, s, d, {100, 0, 0}, {0, 10, 0});
  testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  EXPECT_EQ(st.SolveFailures, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], 0.0) << i;
  // The matrix is the rigid-body one again, not the solver's reduced copy.
  const MATRIX6 kept = gm.MassMat;
  gm.MassMatrix(nullptr);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(gm.MassMat.m[k], kept.m[k]) << k;
}

TEST(StateMotion, RepeatedSolvesAgree) {
  GEOM_MASS gm;
  ReadMasses(gm, {Element(1100.0, 0.4, 0.05, 0.3, 900, 2400, 3000, 20, -60, 5)});
  STATE st;
  double s[12], d1[12], d2[12];
  SetState(s, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {0.1, 0.05, 1.0}, {60, 2, 3}, {0.1, -0.2, 0.05});
  const double rd[12] = {1, 0, 20, 0, -300, 0, 0, 4, 0, 50, 0, -60};
  st.Unpack(s);
  const double loads[6] = {500, -200, -9000, 300, -1500, 80};
  ASSERT_EQ(st.SolveMotion(gm, rd, loads, d1), 0);
  ASSERT_EQ(st.SolveMotion(gm, rd, loads, d2), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(d1[i], d2[i]) << i;
  // The solution satisfies the matrix that includes the rate derivatives.
  for (int i = 0; i < 6; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 6; ++j) sum += gm.MassMat(i, j) * d1[j];
    EXPECT_NEAR(sum, loads[i], 1e-8) << i;
  }
}

// ------------------------------------------------- air data and load factor

TEST(StateUpdate, FlowAnglesAndSpeeds) {
  struct Case {
    const char* name;
    VECTOR3 uvw;
    VECTOR3 wind;  // NED
    VECTOR3 air;   // expected air-relative velocity, body axes
  };
  // Level, heading north: body axes are north, east, down.
  const Case cases[] = {
      {"still air", {100, 5, 8}, {0, 0, 0}, {100, 5, 8}},
      {"tailwind", {100, 0, 0}, {10, 0, 0}, {90, 0, 0}},
      {"wind from the left", {100, 0, 4}, {0, 20, 0}, {100, -20, 4}},
      // Below the low-speed threshold (5 m/s) in u and in sqrt(u^2 + w^2):
      // no angles; the symmetric speed just above it: sideslip, no alpha.
      // (Both clear of the threshold, which rounding of the frames could
      // tip either way.)
      {"slow: no angles", {4, 1, 2.5}, {0, 0, 0}, {4, 1, 2.5}},
      {"slow u: sideslip only", {4, 1, 3.1}, {0, 0, 0}, {4, 1, 3.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE st;
    st.SoundSpeed = 320.0;
    st.AirDensity = 0.9;
    st.Wind = c.wind;
    SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, c.uvw, {});
    st.Update();
    ExpectVec(st.VelAir, c.air, 1e-9, "air-relative velocity");
    const double tas = std::sqrt(c.air.Dot(c.air));
    EXPECT_NEAR(st.TAS, tas, 1e-9);
    EXPECT_NEAR(st.Mach, tas / 320.0, 1e-12);
    EXPECT_NEAR(st.DynPressure, 0.5 * 0.9 * tas * tas, 1e-6);
    const double sym = std::sqrt(c.air.x * c.air.x + c.air.z * c.air.z);
    const double alpha = std::fabs(c.uvw.x) < 5.0 ? 0.0 : std::atan2(c.air.z, c.air.x);
    const double beta = sym < 5.0 ? 0.0 : std::atan2(c.air.y, sym);
    EXPECT_NEAR(st.Alpha, alpha, 1e-12);
    EXPECT_NEAR(st.Beta, beta, 1e-12);
    EXPECT_NEAR(st.GammaDeg, -alpha / kDegToRad, 1e-9);
    EXPECT_NEAR(st.HorizSpeed, std::hypot(c.uvw.x, c.uvw.y), 1e-9);
    EXPECT_NEAR(st.VerticalSpeed, -c.uvw.z, 1e-9);
    EXPECT_NEAR(st.GroundSpeed, std::sqrt(c.uvw.Dot(c.uvw)), 1e-9);
  }
}

TEST(StateUpdate, TrackAndVerticalSpeedOfAClimbingTurn) {
  STATE st;
  const VECTOR3 attitude{0.0, 20 * kDegToRad, 300 * kDegToRad};
  SetState(st.state, -30 * kDegToRad, 140 * kDegToRad, 500.0, attitude, {50, 0, 0}, {});
  st.Update();
  EXPECT_NEAR(st.TrackDeg, 300.0, 1e-9);
  EXPECT_NEAR(st.VerticalSpeed, 50 * std::sin(20 * kDegToRad), 1e-9);
  EXPECT_NEAR(st.HorizSpeed, 50 * std::cos(20 * kDegToRad), 1e-9);
  EXPECT_NEAR(st.GammaDeg, 20.0, 1e-9);
}

TEST(StateUpdate, EyePosition) {
  STATE st;
  st.EyeBody.Set(3.0, 0.0, -1.0);
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {0, 0, 90 * kDegToRad}, {80, 0, 0}, {});
  st.Update();
  // Heading east: the eye is 3 m east of and 1 m above the reference point.
  const Ned a = NedAxes(50 * kDegToRad, 20 * kDegToRad);
  VECTOR3 want = EcefOf(50 * kDegToRad, 20 * kDegToRad, 1000.0);
  want.AddAssign(VECTOR3::MulScalar(a.e, 3.0));
  want.AddAssign(VECTOR3::MulScalar(a.d, -1.0));
  ExpectVec(st.EyeEcef, want, 1e-6, "eye");
  EXPECT_NEAR(st.EyeGeodetic.z, 1001.0, 1e-5);
}

TEST(StateUpdate, LoadFactorOfAPullUp) {
  GEOM_MASS gm;
  ReadMasses(gm, {Element(1000.0, 0, 0, 0, 1000, 2000, 2500)});
  const double V = 100.0, q = 0.2, l = 3.0;
  STATE st;
  st.EyeBody.Set(l, 0.0, 0.0);
  double d[12];
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {V, 0, 0}, {0, q, 0});
  // Lift balancing the weight and turning the path: m (g + V q).
  Derivatives(st, gm, st.state, d, {0, 0, -1000.0 * (kG0 + V * q)});
  st.Update();
  // Textbook pull-up: n = 1 + V q / g; the eye ahead of the pivot feels the
  // centripetal -q^2 l.
  EXPECT_NEAR(st.LoadFactor.z, -(1.0 + V * q / kG0), 1e-9);
  EXPECT_NEAR(st.LoadFactor.x, -q * q * l / kG0, 1e-9);
  EXPECT_NEAR(st.LoadFactor.y, 0.0, 1e-12);
}

TEST(StateUpdate, LoadFactorStandingOnTheGround) {
  STATE st;
  st.OnGround = 1;
  // Slow on the ground with a wheel pushing up harder than the weight.
  st.BodyAcc[2] = -3.0;
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 200.0, {0.0, 0.05, 1.0}, {2, 0, 0}, {});
  st.Update();
  EXPECT_NEAR(std::sqrt(st.LoadFactor.Dot(st.LoadFactor)), 1.0, 1e-12);
  // Faster, the factor is the real one.
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 200.0, {}, {20, 0, 0}, {});
  st.Update();
  EXPECT_NEAR(st.LoadFactor.z, (-3.0 - kG0) / kG0, 1e-9);
}

TEST(StateUpdate, BallAngleLagsItsTarget) {
  STATE st;
  // A steady side acceleration of 2 m/s^2 in level flight.
  st.BodyAcc[1] = 2.0;
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {80, 0, 0}, {});
  const double target = std::atan2(-2.0 / kG0, 1.0) / kDegToRad;
  st.dt = 0.0;
  st.Update();
  EXPECT_NEAR(st.BallDeg, target, 1e-12);

  // From 0 with frame steps of 0.05 s: a first-order lag of 2 s (in its
  // discrete form) until within 0.01 deg, then the target itself.
  st.BallDeg = 0.0;
  st.dt = 0.05;
  const double decay = 2.0 / (2.0 + st.dt);
  for (int k = 1; k <= 40; ++k) {
    st.Update();
    const double want = target * (1.0 - std::pow(decay, k));
    if (std::fabs(want - target) >= 0.01) {
      EXPECT_NEAR(st.BallDeg, want, 1e-9) << k;
    }
  }
  // Without the snap it would still be 2e-4 deg away after these passes.
  for (int k = 0; k < 400; ++k) st.Update();
  EXPECT_NEAR(st.BallDeg, target, 1e-9);
}

TEST(StateUpdate, NaNStatesAreListed) {
  STATE st;
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {80, 0, 0}, {});
  st.state[3] = std::nan("");
  st.state[10] = std::nan("");
  testing::internal::CaptureStderr();
  st.Unpack(st.state);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("NaN in s[3]\nNaN in s[10]\n"), 0u) << err;
}

// ----------------------------------------------------------- time and arrays

TEST(StateTime, FrameStepLimits) {
  struct Case {
    double dt, want;
  };
  const Case cases[] = {{0.0, 0.001}, {-1.0, 0.001}, {0.0005, 0.001}, {0.02, 0.02}, {0.1, 0.1},
                        {0.5, 0.1},   {std::nan(""), 0.001}};
  for (const Case& c : cases) {
    STATE st;
    st.dt = c.dt;
    st.BeginStep();
    EXPECT_EQ(st.dt, c.want) << c.dt;
    EXPECT_EQ(st.dtSub, c.want / 3.0) << c.dt;
    EXPECT_EQ(st.StepCount, 1);
  }
}

TEST(StateTime, PassesAdvanceTheClockUnlessHeld) {
  STATE st;
  st.dt = 0.05;
  for (int pass = 0; pass < 4; ++pass) {
    st.BeginStep();
    for (int k = 0; k < st.SubSteps; ++k) st.AdvanceTime();
    st.EndStep();
  }
  EXPECT_NEAR(st.Time, 0.2, 1e-15);
  st.Hold = 1;
  st.BeginStep();
  st.EndStep();
  EXPECT_NEAR(st.Time, 0.2, 1e-15);
  EXPECT_EQ(st.PassEndTime, st.Time);
  st.ResetTime();
  EXPECT_EQ(st.Time, 0.0);
  EXPECT_EQ(st.StepCount, 0);
}

TEST(StateArrays, DefaultsAndAppendedStates) {
  STATE st;
  EXPECT_EQ(st.NStates, 12);
  EXPECT_EQ(st.SubSteps, 3);
  EXPECT_EQ(st.dt, 0.02);
  EXPECT_EQ(st.FreezeTime, 5.0);
  EXPECT_EQ(st.StatusStartTime, 5.0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(st.Index[i], i);
  st.state[5] = 1.0;
  st.AddStates(20);
  EXPECT_EQ(st.NStates, 32);
  EXPECT_EQ(st.NRigid, 12);
  ASSERT_EQ(st.NAppended, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(st.AppendedIndex[i], 12 + i);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(st.state[i], 0.0);
    EXPECT_EQ(st.ds_dt_local[i], 0.0);
  }
  // An evaluation of the longer vector copies every state into the local copy.
  SetState(st.state, 50 * kDegToRad, 20 * kDegToRad, 1000.0, {}, {80, 0, 0}, {});
  st.state[31] = 4.5;
  st.Unpack(st.state);
  EXPECT_EQ(st.state_local[31], 4.5);
}

TEST(StateInit, StartValues) {
  STATE st;
  STATE_START start;
  start.latitude = 50 * kDegToRad;
  start.longitude = 20 * kDegToRad;
  start.altitude = 1500.0;
  start.heading = 135 * kDegToRad;
  start.heading_deg = 135.0;
  start.airspeed = 70.0;
  start.freeze_time = 2.0;
  start.gravity_type = 1;
  start.ground_valid = 1;
  start.ground_point.Set(1, 2, 3);
  start.ground_normal.Set(0, 0, 1);
  st.Time = 9.0;
  st.StepCount = 4;
  st.Init(start);
  EXPECT_EQ(st.Time, 0.0);
  EXPECT_EQ(st.PassEndTime, 0.0);
  EXPECT_EQ(st.StepCount, 0);
  EXPECT_EQ(st.HeightAGL, 1500.0);
  EXPECT_EQ(st.TerrainHeight, 0.0);
  EXPECT_EQ(st.GravityType, 1);
  EXPECT_EQ(st.TAS, 70.0);
  EXPECT_EQ(st.FreezeTime, 2.0);
  EXPECT_EQ(st.HeadingDeg, 135.0);
  EXPECT_EQ(st.GroundValid, 1);
  EXPECT_EQ(st.GroundPoint.y, 2.0);
  ExpectVec(st.EulerLocal, {0, 0, 135 * kDegToRad}, 0.0, "local attitude");
  const VECTOR3 want = EulerOf(EcefToBody(50 * kDegToRad, 20 * kDegToRad, 0, 0, 135 * kDegToRad));
  ExpectVec(st.EulerEcef, want, 1e-12, "attitude to earth axes");
}

TEST(StateInit, FromTheExecutivesBuffer) {
  ACF_BUFFER buffer;
  buffer.Start.dLatitude = -20 * kDegToRad;
  buffer.Start.dLongitude = 45 * kDegToRad;
  buffer.Start.dAltitude = 800.0;
  buffer.Start.dHeading = 270 * kDegToRad;
  buffer.Start.dHeadingDeg = 270.0;
  buffer.Start.dAirspeed = 95.0;
  buffer.Start.dFreezeTime = 3.0;
  buffer.iGravityType = 1;
  buffer.Terrain.iValid = 1;
  buffer.Terrain.GroundNormal.Set(0.0, 1.0, 0.0);
  buffer.dSoundSpeed = 330.0;
  buffer.dDensity = 1.1;
  STATE st;
  st.Init(&buffer);
  EXPECT_EQ(st.Buffer, &buffer);
  EXPECT_EQ(st.Latitude, -20 * kDegToRad);
  EXPECT_EQ(st.HeightAGL, 800.0);
  EXPECT_EQ(st.TAS, 95.0);
  EXPECT_EQ(st.FreezeTime, 3.0);
  EXPECT_EQ(st.GravityType, 1);
  EXPECT_EQ(st.GroundValid, 1);
  EXPECT_EQ(st.GroundNormal.y, 1.0);
  const VECTOR3 want = EulerOf(EcefToBody(-20 * kDegToRad, 45 * kDegToRad, 0, 0, 270 * kDegToRad));
  EXPECT_NEAR(AngleDiff(st.EulerEcef.x, want.x), 0.0, 1e-12);
  EXPECT_NEAR(AngleDiff(st.EulerEcef.y, want.y), 0.0, 1e-12);
  EXPECT_NEAR(AngleDiff(st.EulerEcef.z, want.z), 0.0, 1e-12);

  // Every evaluation reads the air at the aircraft from the buffer.
  SetState(st.state, -20 * kDegToRad, 45 * kDegToRad, 800.0, {0, 0, 270 * kDegToRad}, {66, 0, 0}, {});
  buffer.dSoundSpeed = 300.0;
  buffer.dDensity = 0.8;
  st.Update();
  EXPECT_NEAR(st.Mach, 66.0 / 300.0, 1e-12);
  EXPECT_NEAR(st.DynPressure, 0.5 * 0.8 * 66.0 * 66.0, 1e-9);
}

}  // namespace
