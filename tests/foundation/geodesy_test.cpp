#include "foundation/geodesy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "foundation/platform/random.h"
#include "foundation/units.h"

namespace {

using units::kPi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void ExpectVecNear(const VECTOR3& got, const VECTOR3& want, double tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

void ExpectMatNear(const MATRIX3& got, const MATRIX3& want, double tol) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << "element " << i;
}

TEST(Geodesy, WrapDegrees) {
  struct Case {
    double angle;
    int mode;
    double expected;
  };
  const Case cases[] = {
      {540, 1, 180},  {-180, 1, -180}, {180, 1, 180},   {-190, 1, 170}, {-30, 0, 330},
      {720, 0, 360},  {0, 0, 0},       {360, 0, 360},   {-720, 0, 0},   {725, 2, 5},
      {1e6 + 30, 1, -50},  // 2778 turns: reduced, same result as the steps
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(wrap_degrees(c.angle, c.mode), c.expected) << c.angle << " " << c.mode;
  }
}

TEST(Geodesy, WrapRadians) {
  struct Case {
    double angle;
    int mode;
    double expected;
  };
  const Case cases[] = {
      {-kPi, 1, kPi},          {kPi, 1, kPi},       {2 * kPi, 0, 0.0},
      {-0.5, 0, 2 * kPi - 0.5}, {3 * kPi, 1, kPi},  {7.0, 1, 7.0 - 2 * kPi},
      {-7.0, 0, 4 * kPi - 7.0},
  };
  for (const Case& c : cases) {
    double a = c.angle;
    EXPECT_NEAR(wrap_radians(a, c.mode), c.expected, 1e-15) << c.angle << " " << c.mode;
    EXPECT_NEAR(a, c.expected, 1e-15);
  }
  VECTOR3 v{-kPi, 4.0, -4.0};
  wrap_radians3(v, 1);
  ExpectVecNear(v, VECTOR3{kPi, 4.0 - 2 * kPi, 2 * kPi - 4.0}, 1e-15, "wrap_radians3");
}

TEST(Geodesy, WrappingEndsOnNonFiniteAndHugeAngles) {
  for (int mode : {0, 1}) {
    EXPECT_TRUE(std::isnan(wrap_degrees(kNaN, mode)));
    EXPECT_TRUE(std::isnan(wrap_degrees(kInf, mode)));
    EXPECT_TRUE(std::isnan(wrap_degrees(-kInf, mode)));
    double r = kInf;
    EXPECT_TRUE(std::isnan(wrap_radians(r, mode)));
    r = kNaN;
    EXPECT_TRUE(std::isnan(wrap_radians(r, mode)));
    // So large that one turn no longer changes them: reduced into range.
    const double d = wrap_degrees(1e300, mode);
    EXPECT_GE(d, mode == 1 ? -180.0 : 0.0);
    EXPECT_LE(d, mode == 1 ? 180.0 : 360.0);
    r = -1e300;
    wrap_radians(r, mode);
    EXPECT_GE(r, mode == 1 ? -kPi : 0.0);
    EXPECT_LE(r, mode == 1 ? kPi : 2 * kPi);
  }
}

TEST(Geodesy, GeodeticToEcefKnownPoints) {
  VECTOR3 out;
  geodetic_to_ecef(VECTOR3{0, 0, 0}, out);
  ExpectVecNear(out, VECTOR3{6378137.0, 0, 0}, 1e-9, "equator");
  geodetic_to_ecef(VECTOR3{kPi / 2, 0, 0}, out);
  ExpectVecNear(out, VECTOR3{0, 0, 6356752.314245179}, 1e-6, "pole");
  geodetic_to_ecef(VECTOR3{0, kPi / 2, 1000}, out);
  ExpectVecNear(out, VECTOR3{0, 6379137.0, 0}, 1e-6, "equator east, 1 km up");
  // Latitude 45 deg: N = a / sqrt(1 - e^2/2); x = N cos, z = N (1 - e^2) sin.
  const double n45 = 6378137.0 / std::sqrt(1 - 0.00669437999014133 / 2);
  geodetic_to_ecef(VECTOR3{kPi / 4, 0, 0}, out);
  ExpectVecNear(out, VECTOR3{n45 * std::sqrt(0.5), 0, n45 * 0.9933056200098587 * std::sqrt(0.5)},
                1e-6, "45 deg");
}

TEST(Geodesy, EcefToGeodeticInvertsFromMinus1000MetresTo100Km) {
  const double lats[] = {-kPi / 2, -1.2, -0.3, 0.0, 0.1, 0.7854, 1.4, kPi / 2 - 1e-9, kPi / 2};
  const double lons[] = {-3.0, 0.0, 0.5, 2.9};
  const double heights[] = {-1000.0, 0.0, 12.5, 11000.0, 100000.0};
  for (double lat : lats) {
    for (double lon : lons) {
      for (double h : heights) {
        VECTOR3 ecef, back;
        geodetic_to_ecef(VECTOR3{lat, lon, h}, ecef);
        ecef_to_geodetic(ecef, back);
        EXPECT_NEAR(back.z, h, 1e-8) << lat << " " << lon << " " << h;
        // Latitude and longitude as distances along the surface.
        EXPECT_NEAR((back.x - lat) * 6.4e6, 0.0, 1e-8) << lat << " " << lon << " " << h;
        if (std::fabs(lat) < kPi / 2 - 1e-6) {
          EXPECT_NEAR(std::remainder(back.y - lon, 2 * kPi) * 6.4e6 * std::cos(lat), 0.0, 1e-8);
        }
      }
    }
  }
}

// Geodetic position of an Earth-fixed point in extended precision: the
// latitude iterated on its angle until it no longer changes, the height
// as the distance along the normal, p cos + Z sin - a sqrt(1 - e^2 sin^2).
struct PreciseGeodetic {
  long double latitude, height, sin_lat, cos_lat, sin_lon, cos_lon;
};

PreciseGeodetic precise_geodetic(const VECTOR3& ecef) {
  const long double a = 6378137.0L, e2 = 0.00669437999014133L;
  const long double x = ecef.x, y = ecef.y, z = ecef.z;
  const long double p = std::sqrt(x * x + y * y);
  long double lat = std::atan2(z, p * (1.0L - e2));
  for (int i = 0; i < 100000; ++i) {
    const long double s = std::sin(lat);
    const long double next = std::atan2(z + a * e2 * s / std::sqrt(1.0L - e2 * s * s), p);
    if (next == lat) break;
    lat = next;
  }
  const long double s = std::sin(lat), c = std::cos(lat);
  return {lat, p * c + z * s - a * std::sqrt(1.0L - e2 * s * s), s, c, y / p, x / p};
}

// The Earth-fixed point of a geodetic position, in extended precision and
// then rounded.
VECTOR3 precise_ecef(long double lat, long double lon, long double h) {
  const long double a = 6378137.0L, e2 = 0.00669437999014133L;
  const long double s = std::sin(lat), c = std::cos(lat);
  const long double n = a / std::sqrt(1.0L - e2 * s * s);
  return VECTOR3{static_cast<double>((n + h) * c * std::cos(lon)),
                 static_cast<double>((n + h) * c * std::sin(lon)),
                 static_cast<double>((n * (1.0L - e2) + h) * s)};
}

// Units in the last place of a double near the value.
double ulps(double got, long double want) {
  if (want == 0.0L) return got == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  return static_cast<double>(std::fabs(got - want) /
                             (std::fabs(want) * std::numeric_limits<double>::epsilon()));
}

// Against the extended-precision conversion from the equator to the poles,
// in every quadrant of longitude, from 10 km below the ellipsoid to 10,000
// km above it: the latitude to rounding, the height to about a nanometre
// (a unit in the last place of the Earth's radius is 0.9 nm) and the sines
// and cosines to a few units in the last place.
TEST(Geodesy, EcefToGeodeticAgreesWithExtendedPrecision) {
  if (std::numeric_limits<long double>::digits < 60) GTEST_SKIP() << "no extended precision";
  const long double half_pi = 1.5707963267948966192L;
  const long double lats[] = {-half_pi, -half_pi + 1e-12L, -1.5707L, -1.4L, -1.0L, -0.6L,
                              -0.2L,    -1e-7L,            0.0L,     1e-12L, 0.3L, 0.7853981L,
                              1.1L,     1.5L,              1.5707L,  half_pi - 1e-9L, half_pi};
  const long double lons[] = {-3.1L, -2.0L, -1.0L, 0.0L, 0.4L, 1.6L, 2.7L, 3.14159265358979L};
  const long double heights[] = {-1e4L, -1000.0L, -0.5L, 0.0L, 0.5L, 300.0L, 5000.0L,
                                 12000.0L, 1e5L, 1e6L, 3.6e6L, 1e7L};
  double worst_lat = 0.0, worst_height = 0.0, worst_ulps = 0.0;
  for (long double lat : lats) {
    for (long double lon : lons) {
      for (long double h : heights) {
        const VECTOR3 ecef = precise_ecef(lat, lon, h);
        const PreciseGeodetic want = precise_geodetic(ecef);
        VECTOR3 got;
        LATLON_TRIG trig;
        ecef_to_geodetic(ecef, got, trig);
        const double lat_error = static_cast<double>(std::fabs(got.x - want.latitude));
        const double height_error = static_cast<double>(std::fabs(got.z - want.height));
        EXPECT_LE(lat_error, 3e-16) << ecef;
        EXPECT_LE(height_error, 2.5e-9) << ecef;
        const long double lon_error = std::remainder(got.y - std::atan2(want.sin_lon, want.cos_lon),
                                                     2.0L * 3.14159265358979323846L);
        EXPECT_LE(std::fabs(lon_error), 3e-16L) << ecef;
        const double trig_ulps[] = {ulps(trig.sin_lat, want.sin_lat), ulps(trig.cos_lat, want.cos_lat),
                                    ulps(trig.sin_lon, want.sin_lon), ulps(trig.cos_lon, want.cos_lon)};
        for (double u : trig_ulps) {
          EXPECT_LE(u, 3.0) << ecef;
          worst_ulps = std::max(worst_ulps, u);
        }
        worst_lat = std::max(worst_lat, lat_error);
        worst_height = std::max(worst_height, height_error);
      }
    }
  }
  std::printf("largest errors: latitude %.3g rad, height %.3g m, sines and cosines %.3g ulp\n",
              worst_lat, worst_height, worst_ulps);
}

// Deep inside the Earth, where the latitude's iteration contracts slowly
// (tens to thousands of kilometres from the centre), it still converges to
// the extended-precision answer (the problem itself loses digits there).
TEST(Geodesy, EcefToGeodeticDeepInsideAgreesWithExtendedPrecision) {
  if (std::numeric_limits<long double>::digits < 60) GTEST_SKIP() << "no extended precision";
  const double radii[] = {45000.0, 60000.0, 85000.0, 120000.0, 1e6, 3e6};
  const double directions[] = {0.0, 0.02, 0.3, 1.0, 1.5};  // latitude of the point's direction
  for (double radius : radii) {
    for (double direction : directions) {
      for (double sign : {-1.0, 1.0}) {
        const VECTOR3 ecef{radius * std::cos(direction) * 0.6, radius * std::cos(direction) * 0.8,
                           sign * radius * std::sin(direction)};
        const PreciseGeodetic want = precise_geodetic(ecef);
        VECTOR3 got;
        ecef_to_geodetic(ecef, got);
        EXPECT_NEAR(got.x, static_cast<double>(want.latitude), 1e-13) << ecef;
        EXPECT_NEAR(got.z, static_cast<double>(want.height), 5e-9) << ecef;
      }
    }
  }
}

TEST(Geodesy, EcefToGeodeticSpecialPoints) {
  VECTOR3 out;
  ecef_to_geodetic(VECTOR3{0, 0, 0}, out);
  EXPECT_EQ(out.x, 0.0);
  EXPECT_NEAR(out.z, -6378137.0, 1e-6);
  // Deep inside the iteration converges slowly (about 180 steps for the
  // first point); the answer still leads back to the same point.
  const VECTOR3 inside[] = {{50000.0, 0.0, 100.0}, {1000.0, 0.0, 2000.0}, {0.0, 3000.0, -10.0}};
  for (const VECTOR3& point : inside) {
    VECTOR3 again;
    ecef_to_geodetic(point, out);
    EXPECT_LT(out.z, -6.0e6);
    geodetic_to_ecef(out, again);
    ExpectVecNear(again, point, 1e-6, "deep inside");
  }
  ecef_to_geodetic(VECTOR3{kNaN, 0, 0}, out);
  EXPECT_TRUE(std::isnan(out.z));
  ecef_to_geodetic(VECTOR3{kInf, 0, kInf}, out);
  EXPECT_FALSE(std::isfinite(out.z));
}

// The sines and cosines that come with the geodetic position are those of
// its angles (to a few units in the last place), the position itself is the
// plain conversion's, and the local axes built from them are the ones
// earth_axes_matrix builds from the angles.
TEST(Geodesy, EcefToGeodeticGivesTheSinesAndCosinesOfItsAngles) {
  std::vector<VECTOR3> points;
  const double lats[] = {-kPi / 2, -1.2, -0.3, 0.0, 0.1, 0.7854, 1.4, kPi / 2 - 1e-9, kPi / 2};
  const double lons[] = {-3.0, -kPi / 2, 0.0, 0.5, 2.9, kPi};
  const double heights[] = {-1000.0, 0.0, 5000.0, 100000.0};
  for (double lat : lats) {
    for (double lon : lons) {
      for (double h : heights) {
        VECTOR3 ecef;
        geodetic_to_ecef(VECTOR3{lat, lon, h}, ecef);
        points.push_back(ecef);
      }
    }
  }
  // On the axis, at the centre and deep inside (the second iteration).
  points.push_back(VECTOR3{0.0, 0.0, 6356752.3});
  points.push_back(VECTOR3{0.0, 0.0, -6000000.0});
  points.push_back(VECTOR3{0.0, 0.0, 0.0});
  points.push_back(VECTOR3{50000.0, 0.0, 100.0});
  points.push_back(VECTOR3{0.0, -3000.0, -10.0});
  for (const VECTOR3& p : points) {
    VECTOR3 geo;
    LATLON_TRIG trig;
    ecef_to_geodetic(p, geo, trig);
    EXPECT_NEAR(trig.sin_lat, std::sin(geo.x), 4e-16) << p;
    EXPECT_NEAR(trig.cos_lat, std::cos(geo.x), 4e-16) << p;
    EXPECT_NEAR(trig.sin_lon, std::sin(geo.y), 4e-16) << p;
    EXPECT_NEAR(trig.cos_lon, std::cos(geo.y), 4e-16) << p;
    MATRIX3 from_trig, from_angles;
    local_axes_matrix(from_trig, trig);
    earth_axes_matrix(from_angles, -geo.x, geo.y);
    ExpectMatNear(from_trig, from_angles, 1e-15);

    // Without the angles: the same height, sines and cosines; latitude and
    // longitude are left alone.
    VECTOR3 height_only{-7.0, -8.0, 0.0};
    LATLON_TRIG same;
    ecef_to_geodetic(p, height_only, same, false);
    EXPECT_EQ(height_only.x, -7.0);
    EXPECT_EQ(height_only.y, -8.0);
    EXPECT_EQ(height_only.z, geo.z);
    EXPECT_EQ(same.sin_lat, trig.sin_lat);
    EXPECT_EQ(same.cos_lat, trig.cos_lat);
    EXPECT_EQ(same.sin_lon, trig.sin_lon);
    EXPECT_EQ(same.cos_lon, trig.cos_lon);
  }
}

TEST(Geodesy, Gravity) {
  EXPECT_EQ(standard_gravity(), 9.80665);
  EXPECT_DOUBLE_EQ(normal_gravity(0, 0), 9.7803253359);
  EXPECT_DOUBLE_EQ(normal_gravity(kPi / 2, 0),
                   9.7803253359 * (1 + 0.00193185265241) / std::sqrt(1 - 0.00669437999014133));
  // Published WGS-84 normal gravity at the pole: 9.8321849378 m/s^2.
  EXPECT_NEAR(normal_gravity(kPi / 2, 0), 9.8321849378, 1e-9);
  // Free-air gradient at the equator about -3.086e-6 s^-2.
  EXPECT_NEAR((normal_gravity(0, 1000) - normal_gravity(0, 0)) / 1000, -3.086e-6, 0.005e-6);
  // From the sine of the latitude: the published equator and pole values.
  EXPECT_NEAR(normal_gravity_of_sine(0.0, 0.0), 9.7803253359, 1e-10);
  EXPECT_NEAR(normal_gravity_of_sine(1.0, 0.0), 9.8321849378, 1e-9);
  EXPECT_NEAR(normal_gravity_of_sine(-1.0, 0.0), 9.8321849378, 1e-9);
}

TEST(Geodesy, LocalAxesAreNorthEastDown) {
  const double lats[] = {0.0, 0.6, -1.1};
  const double lons[] = {0.0, 2.0, -0.4};
  for (double lat : lats) {
    for (double lon : lons) {
      MATRIX3 m;
      earth_axes_matrix(m, -lat, lon);
      const VECTOR3 north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon),
                          std::cos(lat)};
      const VECTOR3 east{-std::sin(lon), std::cos(lon), 0};
      VECTOR3 up;
      latlon_unit_vector(up, lat, lon);
      ExpectVecNear(VECTOR3{m.m[0], m.m[3], m.m[6]}, north, 1e-15, "north column");
      ExpectVecNear(VECTOR3{m.m[1], m.m[4], m.m[7]}, east, 1e-15, "east column");
      ExpectVecNear(VECTOR3{m.m[2], m.m[5], m.m[8]}, VECTOR3::Negate(up), 1e-15, "down column");

      // 100 m up in NED is the point 100 m above the ellipsoid.
      VECTOR3 above, expected;
      ned_to_ecef_position(above, VECTOR3{0, 0, -100}, lat, lon);
      geodetic_to_ecef(VECTOR3{lat, lon, 100}, expected);
      ExpectVecNear(above, expected, 1e-7, "100 m above");

      const VECTOR3 offset{1234.5, -678.0, 90.0};
      VECTOR3 ecef, back;
      ned_to_ecef_position(ecef, offset, lat, lon);
      ecef_to_ned_position(back, ecef, lat, lon);
      ExpectVecNear(back, offset, 1e-7, "position round trip");

      VECTOR3 v;
      ned_to_ecef_vector(v, VECTOR3{1, 0, 0}, lat, lon);
      ExpectVecNear(v, north, 1e-15, "north vector");
      ecef_to_ned_vector(back, VECTOR3{0, 0, 1}, lat, lon);  // Earth's axis
      ExpectVecNear(back, VECTOR3{std::cos(lat), 0, -std::sin(lat)}, 1e-15, "axis in NED");
    }
  }
}

TEST(Geodesy, DirectionCosines) {
  MATRIX3 m;
  euler_dcm(m, kPi / 2, 0, 0);  // yaw 90 deg: body x points east
  MATRIX3 expected;
  const double e[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) expected.m[i] = e[i];
  ExpectMatNear(m, expected, 1e-15);

  const double yaw = 0.7, pitch = -0.3, roll = 2.1;
  euler_dcm(m, yaw, pitch, roll);
  // Product of the elementary rotations R_x(roll) R_y(pitch) R_z(yaw).
  auto rz = [](double a) {
    MATRIX3 r;
    const double v[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    return r;
  };
  auto ry = [](double a) {
    MATRIX3 r;
    const double v[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
    for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    return r;
  };
  auto rx = [](double a) {
    MATRIX3 r;
    const double v[9] = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
    for (int i = 0; i < 9; ++i) r.m[i] = v[i];
    return r;
  };
  ExpectMatNear(m, MATRIX3::Mul(rx(roll), MATRIX3::Mul(ry(pitch), rz(yaw))), 1e-15);

  MATRIX3 a, b, c;
  euler_dcm(yaw, pitch, roll, a);
  dcm_from_sincos(std::sin(yaw), std::cos(yaw), std::sin(pitch), std::cos(pitch), std::sin(roll),
                  std::cos(roll), b);
  dcm_from_sincos(c, std::sin(yaw), std::cos(yaw), std::sin(pitch), std::cos(pitch),
                  std::sin(roll), std::cos(roll));
  ExpectMatNear(a, m, 0);
  ExpectMatNear(b, m, 0);
  ExpectMatNear(c, m, 0);
}

// Direction cosines of body w.r.t. Earth-fixed axes for NED Euler angles.
MATRIX3 body_from_ecef(const VECTOR3& ned_euler, double lat, double lon) {
  MATRIX3 c, p;
  euler_dcm(c, ned_euler.z, ned_euler.y, ned_euler.x);
  earth_axes_matrix(p, -lat, lon);
  return MATRIX3::Mul(c, MATRIX3::Transpose(p));
}

TEST(Geodesy, EulerAnglesBetweenFrames) {
  const VECTOR3 attitudes[] = {{0.1, 0.2, 0.3}, {-2.5, 1.2, -3.0}, {3.0, -1.4, 1.0}, {0, 0, 0}};
  const double places[][2] = {{0.3, 0.5}, {-1.0, 2.5}, {1.5, -2.0}, {0.0, 0.0}};
  for (const VECTOR3& ned : attitudes) {
    for (const auto& place : places) {
      VECTOR3 ecef, back;
      euler_ned_to_ecef(ned, ecef, place[0], place[1]);
      // The Earth-fixed angles describe the same body orientation.
      MATRIX3 direct;
      euler_dcm(direct, ecef.z, ecef.y, ecef.x);
      ExpectMatNear(direct, body_from_ecef(ned, place[0], place[1]), 1e-12);
      EXPECT_LE(std::fabs(ecef.y), kPi / 2);
      euler_ecef_to_ned(ecef, back, place[0], place[1]);
      ExpectVecNear(back, ned, 1e-12, "round trip");
    }
  }
}

TEST(Geodesy, EulerAnglesAtPlusAndMinusNinetyDegreesPitch) {
  // At latitude 0 and longitude 0 north is +z, east +y and down -x. Level
  // flight heading north has its nose along +z: Earth-fixed pitch -90 deg
  // (also with 1 rad of bank); heading south (yaw 180 deg) with 0.4 rad of
  // bank: pitch +90 deg. Yaw is 0 there and the roll reproduces the matrix.
  const VECTOR3 cases[] = {{0, 0, 0}, {0.4, 0, kPi}, {-1.0, 0, 0}};
  const double expected_pitch[] = {-kPi / 2, kPi / 2, -kPi / 2};
  for (int i = 0; i < 3; ++i) {
    VECTOR3 ecef;
    euler_ned_to_ecef(cases[i], ecef, 0.0, 0.0);
    EXPECT_NEAR(ecef.y, expected_pitch[i], 1e-7) << i;
    EXPECT_EQ(ecef.z, 0.0) << i;
    MATRIX3 direct;
    euler_dcm(direct, ecef.z, ecef.y, ecef.x);
    ExpectMatNear(direct, body_from_ecef(cases[i], 0.0, 0.0), 1e-12);
  }
}

// The sines and cosines of the roll and pitch that come with the angles
// of a matrix agree with those of the angles; the angles are those of the
// plain conversion. At pitch +-90 deg they are the trigonometric functions
// of the angles themselves.
TEST(Geodesy, EulerFromDcmGivesTheSinesAndCosinesOfRollAndPitch) {
  const double half_pi = kPi / 2;
  // Level, general, roll +-180 deg, near 0, near and at pitch +-90 deg.
  const VECTOR3 attitudes[] = {
      {0.0, 0.0, 0.0},          {0.3, 0.2, 1.0},          {-2.5, 1.2, -3.0},
      {3.0, -1.4, 1.0},         {kPi, 0.1, -kPi},         {-kPi, -0.3, 2.0},
      {1e-9, -1e-9, 0.5},       {-0.5 * kPi, 0.7, 0.0},   {0.9, half_pi - 1e-6, 0.4},
      {-2.0, -half_pi + 1e-9, -1.0}, {0.4, half_pi, 0.0}, {-1.0, -half_pi, 0.0},
  };
  for (const VECTOR3& a : attitudes) {
    MATRIX3 m;
    euler_dcm(m, a.z, a.y, a.x);
    VECTOR3 plain, with_trig;
    ROLL_PITCH_TRIG trig;
    euler_from_dcm(m, plain);
    euler_from_dcm(m, with_trig, trig);
    EXPECT_EQ(with_trig.x, plain.x) << a;
    EXPECT_EQ(with_trig.y, plain.y) << a;
    EXPECT_EQ(with_trig.z, plain.z) << a;
    const double roll = plain.x, pitch = plain.y;
    const double cos_pitch = std::sqrt(1.0 - std::min(1.0, m.m[2] * m.m[2]));
    if (cos_pitch > 1e-12) {
      // The roll angle itself is rounded to a couple of units in its last
      // place (up to 9e-16 rad near 180 deg).
      EXPECT_NEAR(trig.sin_roll, std::sin(roll), 1e-15) << a;
      EXPECT_NEAR(trig.cos_roll, std::cos(roll), 1e-15) << a;
      EXPECT_NEAR(trig.sin_pitch, std::sin(pitch), 4e-16) << a;
      EXPECT_NEAR(trig.cos_pitch, std::cos(pitch), 4e-16) << a;
      // They rebuild the matrix with the yaw (near +-90 deg to what the
      // rounding of q13 leaves of the pitch's cosine).
      MATRIX3 again;
      dcm_from_sincos(again, std::sin(plain.z), std::cos(plain.z), trig.sin_pitch, trig.cos_pitch,
                      trig.sin_roll, trig.cos_roll);
      ExpectMatNear(again, m, 1e-15 + 2.5e-16 / cos_pitch);
    } else {
      EXPECT_EQ(trig.sin_roll, std::sin(roll)) << a;
      EXPECT_EQ(trig.cos_roll, std::cos(roll)) << a;
      EXPECT_EQ(trig.sin_pitch, std::sin(pitch)) << a;
      EXPECT_EQ(trig.cos_pitch, std::cos(pitch)) << a;
    }
  }
  // Roll undefined (q23 = q33 = 0 away from +-90 deg pitch): roll 0.
  MATRIX3 flat;
  const double degenerate[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) flat.m[i] = degenerate[i];
  VECTOR3 angles;
  ROLL_PITCH_TRIG trig;
  euler_from_dcm(flat, angles, trig);
  EXPECT_EQ(angles.x, 0.0);
  EXPECT_EQ(trig.sin_roll, 0.0);
  EXPECT_EQ(trig.cos_roll, 1.0);
  // NaN stays NaN.
  flat.m[5] = kNaN;
  euler_from_dcm(flat, angles, trig);
  EXPECT_TRUE(std::isnan(angles.x));
  EXPECT_TRUE(std::isnan(trig.sin_roll));
}

TEST(Geodesy, GeneratorAndUniformNumbers) {
  tarn_srand(1);
  EXPECT_EQ(tarn_rand(), 41);
  EXPECT_EQ(tarn_rand(), 18467);
  EXPECT_EQ(tarn_rand(), 6334);
  tarn_srand(1);
  EXPECT_EQ(random_uniform(0.0, 32767.0), 41.0);
  EXPECT_EQ(random_uniform(0.0, 32767.0), 18467.0);
  EXPECT_EQ(random_uniform(-32767.0, 0.0), 6334.0 - 32767.0);
  int low = 0, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const double u = random_uniform(-2.0, 3.0);
    ASSERT_GE(u, -2.0);
    ASSERT_LE(u, 3.0);
    const int r = tarn_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, TARN_RAND_MAX);
    if (u < 0.5) ++low; else ++high;
  }
  EXPECT_NEAR(low, 50000, 1500);
  EXPECT_NEAR(high, 50000, 1500);
}

}  // namespace
