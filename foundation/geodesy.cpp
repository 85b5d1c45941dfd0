// WGS-84 geodesy, gravity and frames (see geodesy.h).
#include "foundation/geodesy.h"

#include <cmath>

#include "foundation/linear_solvers.h"
#include "foundation/platform/random.h"
#include "foundation/scalar_helpers.h"
#include "foundation/trig.h"
#include "foundation/units.h"

using units::kStandardGravity_m_s2;

namespace {

using units::kPi;
using units::kTwoPi;

// Turns beyond which an angle is reduced by fmod before the one-turn steps
// (for larger angles the steps would be slow, or would no longer change the
// angle at all); angles below it keep the step-by-step result.
constexpr double kWrapStepTurns = 1024.0;

// ecef_to_geodetic: convergence of the latitude, and a bound on the
// iteration. A few steps suffice near the Earth's surface; deep inside (tens
// of kilometres from the centre) it takes up to a few hundred. The bound
// ends what rounding could turn into an endless cycle.
constexpr double kLatitudeTolerance = 1e-15;
constexpr int kLatitudeMaxIterations = 1000;
constexpr double kWgs84E2Prime = 0.006739496742276442;  // second eccentricity squared
// Away from the axis the latitude's tangent takes Newton steps. A step
// smaller than this (as an angle) leaves an error of the order of its square,
// far below rounding: no further step is taken to confirm it.
constexpr double kNewtonTolerance = 1e-8;
// Newton steps are taken while the fixed-point map's slope stays below this
// (everywhere but deep inside the Earth, where it nears 1); above it the
// plain fixed-point step with the tight tolerance.
constexpr double kNewtonMaxSlope = 0.5;
constexpr double kOneOverA_1_m = 1.0 / kWgs84A_m;
constexpr double kBOverA = kWgs84B_m / kWgs84A_m;
constexpr double kAE2_m = kWgs84A_m * kWgs84E2;  // a e^2

// Normal gravity (WGS-84): equatorial gravity, Somigliana constant, 2/a,
// 1 + f + m and 2f.
constexpr double kGammaEquator_m_s2 = 9.7803253359;
constexpr double kSomigliana = 0.00193185265241;
constexpr double kTwoOverA_1_m = 3.135711885774796e-7;
constexpr double kOnePlusFPlusM = 1.0068025971715884;
constexpr double kTwoF = 0.006705621329494961;

constexpr double kGimbalLock = 1e-12;

// Reduces an angle whose magnitude exceeds kWrapStepTurns turns to within one
// turn (infinity gives NaN).
double reduce_large(double angle, double turn) {
  if (!(std::fabs(angle) <= kWrapStepTurns * turn)) return std::fmod(angle, turn);
  return angle;
}

MATRIX3 local_axes(double latitude, double longitude) {
  MATRIX3 m;
  earth_axes_matrix(m, -latitude, longitude);
  return m;
}

VECTOR3 reference_point(double latitude, double longitude) {
  VECTOR3 geodetic{latitude, longitude, 0.0};
  VECTOR3 ecef;
  geodetic_to_ecef(geodetic, ecef);
  return ecef;
}

}  // namespace

double wrap_degrees(double angle, int mode) {
  angle = reduce_large(angle, 360.0);
  if (mode == 1) {
    if (angle < -180.0) {
      while (angle < -180.0) angle += 360.0;
    } else {
      while (angle > 180.0) angle -= 360.0;
    }
  } else {
    while (angle < 0.0) angle += 360.0;
    while (angle > 360.0) angle -= 360.0;
  }
  return angle;
}

double wrap_radians(double& angle, int mode) {
  angle = reduce_large(angle, kTwoPi);
  if (mode == 1) {
    if (angle <= -kPi) {
      while (angle <= -kPi) angle += kTwoPi;
    } else {
      while (angle > kPi) angle -= kTwoPi;
    }
  } else {
    while (angle < 0.0) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
  }
  return angle;
}

void wrap_radians3(VECTOR3& v, int mode) {
  wrap_radians(v.x, mode);
  wrap_radians(v.y, mode);
  wrap_radians(v.z, mode);
}

void geodetic_to_ecef(const VECTOR3& geodetic, VECTOR3& out) {
  const double lat = geodetic.x;
  const double lon = geodetic.y;
  const double h = geodetic.z;
  const double s = std::sin(lat);
  const double n = kWgs84A_m / std::sqrt(1.0 - kWgs84E2 * s * s);
  const double x = (h + n) * std::cos(lat) * std::cos(lon);
  const double y = (h + n) * std::cos(lat) * std::sin(lon);
  const double z = (n * kWgs84B_m * kWgs84B_m / kWgs84A2_m2 + h) * s;
  out.Set(x, y, z);
}

namespace {

// Height above the ellipsoid of (p, Z) for the latitude with sine s and
// cosine c; negative inside the ellipsoid.
double ellipsoid_height(double p, double Z, double s, double c) {
  const double es = kWgs84E * s;
  const double n = kWgs84A_m / std::sqrt(1.0 - es * es);
  const double dp = p - n * c;
  const double dz = Z - n * kWgs84OneMinusE2 * s;
  const double h = std::sqrt(dp * dp + dz * dz);
  return kWgs84OneMinusE2 * p * p + Z * Z < kWgs84B2_m2 ? -h : h;
}

}  // namespace

void ecef_to_geodetic(const VECTOR3& ecef, VECTOR3& out, LATLON_TRIG& trig, bool angles) {
  const double X = ecef.x;
  const double Y = ecef.y;
  const double Z = ecef.z;
  const double p2 = X * X + Y * Y;
  const double p = std::sqrt(p2);

  // Away from the axis and the centre the latitude iterates on its tangent T,
  // without a trigonometric call per step. T is the fixed point of
  //   g(T) = Z/p + (a e^2/p) T / w,  w = sqrt(1 + (1 - e^2) T^2),
  // with g'(T) = (a e^2/p) / w^3; Newton's step on T - g(T) is
  //   T + w^2 ((Z/p - T) w + (a e^2/p) T) / (w^3 - a e^2/p).
  // Bowring's estimate starts it within about 1e-11 rad of the fixed point
  // near the Earth (1e-8 rad at 10,000 km), so one step reaches rounding.
  if (p > 0.0) {
    // Bowring's estimate, with its parametric latitude u (tan u = a Z / (b p))
    // and the cubes of cos u and sin u cleared of their common divisor; in
    // units of a. Its denominator is positive except deep inside the Earth.
    const double pa2 = p2 * (kOneOverA_1_m * kOneOverA_1_m);
    const double za = Z * kOneOverA_1_m;
    const double za2 = za * za;
    const double r = std::sqrt(kBOverA * kBOverA * pa2 + za2);
    const double r3 = r * r * r;
    const double base = r3 - kWgs84E2 * kBOverA * kBOverA * kBOverA * pa2;
    double T = Z * (r3 + kWgs84E2Prime * kBOverA * za2) / (p * base);
    if (base > 0.0 && std::isfinite(T)) {
      const double inv_p = 1.0 / p;
      const double z_p = Z * inv_p;
      const double k = kAE2_m * inv_p;
      for (int i = 0; i < kLatitudeMaxIterations; ++i) {
        const double w2 = 1.0 + kWgs84OneMinusE2 * T * T;
        const double w = std::sqrt(w2);
        const double w3 = w2 * w;
        const double d = w3 - k;
        double next;
        bool converged;
        // The angle between the two latitudes is atan((next - T) / (1 + T next)).
        if (d >= (1.0 - kNewtonMaxSlope) * w3) {
          next = T + w2 * ((z_p - T) * w + k * T) / d;
          converged = std::fabs(next - T) <= kNewtonTolerance * (1.0 + T * next);
        } else {
          next = z_p + k * T / w;
          converged = std::fabs(next - T) <= kLatitudeTolerance * (1.0 + T * next);
        }
        T = next;
        if (converged || std::isnan(next)) break;
      }
      const double c = 1.0 / std::sqrt(1.0 + T * T);
      const double s = T * c;
      trig.sin_lat = s;
      trig.cos_lat = c;
      trig.sin_lon = Y * inv_p;
      trig.cos_lon = X * inv_p;
      if (angles) {
        out.x = std::atan(T);
        out.y = std::atan2(Y, X);
      }
      // The distance along the normal: (p - N cos)(cos) + (Z - N (1 - e^2) sin)(sin),
      // that is p cos + Z sin - a sqrt(1 - e^2 sin^2), negative inside.
      const double es = kWgs84E * s;
      const double n = kWgs84A_m / std::sqrt(1.0 - es * es);
      out.z = (p - n * c) * c + (Z - n * kWgs84OneMinusE2 * s) * s;
      return;
    }
  }

  // On the axis and deep inside the Earth: the plain estimate and iteration.
  double lat = std::atan2(kWgs84A2_m2 * Z, p * kWgs84B_m * kWgs84B_m);
  for (int i = 0; i < kLatitudeMaxIterations; ++i) {
    const double es = kWgs84E * std::sin(lat);
    const double next = std::atan2(Z + kWgs84AE_m * es / std::sqrt(1.0 - es * es), p);
    const bool converged = std::fabs(next - lat) <= kLatitudeTolerance;
    lat = next;
    if (converged || std::isnan(next)) break;
  }
  const double lon = std::atan2(Y, X);
  trig.sin_lat = std::sin(lat);
  trig.cos_lat = std::cos(lat);
  trig.sin_lon = std::sin(lon);
  trig.cos_lon = std::cos(lon);
  if (angles) {
    out.x = lat;
    out.y = lon;
  }
  out.z = ellipsoid_height(p, Z, trig.sin_lat, trig.cos_lat);
}

void ecef_to_geodetic(const VECTOR3& ecef, VECTOR3& out) {
  LATLON_TRIG trig;
  ecef_to_geodetic(ecef, out, trig);
}

void latlon_unit_vector(VECTOR3& out, double latitude, double longitude) {
  const double c = std::cos(latitude);
  out.Set(c * std::cos(longitude), c * std::sin(longitude), std::sin(latitude));
}

double standard_gravity() { return kStandardGravity_m_s2; }

double normal_gravity(double latitude, double height) {
  return normal_gravity_of_sine(std::sin(latitude), height);
}

double normal_gravity_of_sine(double sin_latitude, double height) {
  const double s = sin_latitude * sin_latitude;
  const double g0 = kGammaEquator_m_s2 * (1.0 + kSomigliana * s) / std::sqrt(1.0 - kWgs84E2 * s);
  const double q = height / kWgs84A_m;
  return g0 * (1.0 - kTwoOverA_1_m * (kOnePlusFPlusM - kTwoF * s) * height + 3.0 * q * q);
}

namespace {

// The axes matrix from the sines and cosines of its two angles a and b.
void axes_from_sines(MATRIX3& out, double sa, double ca, double sb, double cb) {
  const double m[9] = {sa * cb, -sb, -cb * ca,  //
                       sb * sa, cb,  -sb * ca,  //
                       ca,      0.0, sa};
  for (int i = 0; i < 9; ++i) out.m[i] = m[i];
}

}  // namespace

void earth_axes_matrix(MATRIX3& out, double a, double b) {
  axes_from_sines(out, std::sin(a), std::cos(a), std::sin(b), std::cos(b));
}

void local_axes_matrix(MATRIX3& out, const LATLON_TRIG& trig) {
  // earth_axes_matrix with sin a = -sin(latitude), cos a = cos(latitude).
  axes_from_sines(out, -trig.sin_lat, trig.cos_lat, trig.sin_lon, trig.cos_lon);
}

void euler_change_frame(const VECTOR3& in, VECTOR3& out, double latitude, double longitude,
                        int flag) {
  MATRIX3 P;
  earth_axes_matrix(P, -latitude, longitude);
  if (flag != 0) {
    MATRIX3 T;
    mat_transpose(P.m, T.m, 3, 3);
    P = T;
  }
  MATRIX3 C;
  euler_dcm(C, in.z, in.y, in.x);
  MATRIX3 Q;
  mat_mul(C.m, P.m, Q.m, 3, 3, 3);
  euler_from_dcm(Q, out);
}

namespace {

// The angles of euler_from_dcm, with the sines and cosines of the roll and
// the pitch when trig is given.
void euler_angles_of(const MATRIX3& Q, VECTOR3& out, ROLL_PITCH_TRIG* trig) {
  const double q11 = Q.m[0], q12 = Q.m[1], q13 = Q.m[2];
  const double q21 = Q.m[3], q23 = Q.m[5];
  const double q31 = Q.m[6], q33 = Q.m[8];
  const double cos_pitch = std::sqrt(1.0 - min_d(1.0, q13 * q13));
  const double pitch = arc_tan2(-q13, cos_pitch);
  double roll;
  double yaw;
  if (cos_pitch > kGimbalLock) {
    roll = atan2_safe(q23, q33);
    yaw = atan2_safe(q12, q11);
    if (trig) {
      // The roll's sine and cosine are q23 and q33 over cos(pitch); their own
      // hypotenuse keeps them consistent where the matrix is not quite
      // orthonormal. Both 0 gives roll 0.
      const double hypot2 = q23 * q23 + q33 * q33;
      if (hypot2 == 0.0) {
        trig->sin_roll = 0.0;
        trig->cos_roll = 1.0;
      } else {
        const double inv = 1.0 / std::sqrt(hypot2);
        trig->sin_roll = q23 * inv;
        trig->cos_roll = q33 * inv;
      }
      trig->sin_pitch = -q13;
      trig->cos_pitch = cos_pitch;
    }
  } else {
    // Pitch +-90 deg: only roll - yaw (at +90) or roll + yaw (at -90) is
    // defined; with yaw = 0 these rolls reproduce the matrix.
    yaw = 0.0;
    roll = pitch > 0 ? atan2_safe(q21, q31) : atan2_safe(-q21, -q31);
    if (trig) {
      trig->sin_roll = std::sin(roll);
      trig->cos_roll = std::cos(roll);
      trig->sin_pitch = std::sin(pitch);
      trig->cos_pitch = std::cos(pitch);
    }
  }
  out.Set(roll, pitch, yaw);
}

}  // namespace

void euler_from_dcm(const MATRIX3& Q, VECTOR3& out) { euler_angles_of(Q, out, nullptr); }

void euler_from_dcm(const MATRIX3& Q, VECTOR3& out, ROLL_PITCH_TRIG& trig) {
  euler_angles_of(Q, out, &trig);
}

void euler_ned_to_ecef(const VECTOR3& in, VECTOR3& out, double latitude, double longitude) {
  euler_change_frame(in, out, latitude, longitude, 1);
}

void euler_ecef_to_ned(const VECTOR3& in, VECTOR3& out, double latitude, double longitude) {
  euler_change_frame(in, out, latitude, longitude, 0);
}

void ned_to_ecef_position(VECTOR3& out, const VECTOR3& ned, double latitude, double longitude) {
  const VECTOR3 offset = MATRIX3::MulVector(local_axes(latitude, longitude), ned);
  out = VECTOR3::Add(reference_point(latitude, longitude), offset);
}

void ecef_to_ned_position(VECTOR3& out, const VECTOR3& ecef, double latitude, double longitude) {
  const VECTOR3 d = VECTOR3::Sub(ecef, reference_point(latitude, longitude));
  out = MATRIX3::VectorMul(d, local_axes(latitude, longitude));  // P^T d
}

void ned_to_ecef_vector(VECTOR3& out, const VECTOR3& ned, double latitude, double longitude) {
  out = MATRIX3::MulVector(local_axes(latitude, longitude), ned);
}

void ecef_to_ned_vector(VECTOR3& out, const VECTOR3& ecef, double latitude, double longitude) {
  out = MATRIX3::VectorMul(ecef, local_axes(latitude, longitude));
}

void dcm_from_sincos(double sin_psi, double cos_psi, double sin_theta, double cos_theta,
                     double sin_phi, double cos_phi, MATRIX3& out) {
  const double m[9] = {
      cos_theta * cos_psi,
      cos_theta * sin_psi,
      -sin_theta,
      sin_phi * sin_theta * cos_psi - cos_phi * sin_psi,
      sin_phi * sin_theta * sin_psi + cos_phi * cos_psi,
      sin_phi * cos_theta,
      cos_phi * sin_theta * cos_psi + sin_phi * sin_psi,
      cos_phi * sin_theta * sin_psi - sin_phi * cos_psi,
      cos_phi * cos_theta,
  };
  for (int i = 0; i < 9; ++i) out.m[i] = m[i];
}

void dcm_from_sincos(MATRIX3& out, double sin_psi, double cos_psi, double sin_theta,
                     double cos_theta, double sin_phi, double cos_phi) {
  dcm_from_sincos(sin_psi, cos_psi, sin_theta, cos_theta, sin_phi, cos_phi, out);
}

void euler_dcm(MATRIX3& out, double yaw, double pitch, double roll) {
  dcm_from_sincos(std::sin(yaw), std::cos(yaw), std::sin(pitch), std::cos(pitch), std::sin(roll),
                  std::cos(roll), out);
}

void euler_dcm(double yaw, double pitch, double roll, MATRIX3& out) {
  euler_dcm(out, yaw, pitch, roll);
}

double random_uniform(double a, double b) {
  return tarn_rand() * (b - a) / TARN_RAND_MAX + a;
}
