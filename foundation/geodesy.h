// WGS-84 geodesy, normal gravity and reference frames of the flight model.
//
// Geodetic position: VECTOR3 (latitude x [rad], longitude y [rad], height z
// [m] above the ellipsoid, negative inside). Earth-fixed (ECEF) position or
// vector: VECTOR3 [m] with x through latitude 0 / longitude 0 and z through
// the north pole. Local axes: north-east-down (NED), the reference point on
// the ellipsoid (height 0) at the given latitude and longitude. Euler angles:
// VECTOR3 (roll x, pitch y, yaw z) [rad]. Direction-cosine matrices: MATRIX3,
// row by row, taking reference-frame components to body components (3-2-1).
//
// Called every integration step by the simulation executive, the aircraft
// state, kinematics, linearisation and ground contact, gravity, turbulence
// and the flight recorder: nothing allocates. Output arguments may be the
// same objects as inputs.
#pragma once

#include "foundation/vector3.h"

// WGS-84 ellipsoid.
constexpr double kWgs84A_m = 6378137.0;                   // semi-major axis
constexpr double kWgs84B_m = 6356752.314245179;           // semi-minor axis
constexpr double kWgs84A2_m2 = 40680631590769.0;          // a^2
constexpr double kWgs84B2_m2 = 40408299984661.445;        // b^2
constexpr double kWgs84E2 = 0.00669437999014133;          // first eccentricity squared
constexpr double kWgs84E = 0.08181919084262149;           // first eccentricity
constexpr double kWgs84AE_m = 521854.00842338527;         // a e
constexpr double kWgs84OneMinusE2 = 0.9933056200098587;   // 1 - e^2

// The angle [deg] in [-180, 180] for mode 1, otherwise in [0, 360] (both
// ends stay). Infinite angles give NaN.
double wrap_degrees(double angle, int mode);
// Wraps angle [rad] in place into (-pi, pi] for mode 1, otherwise into
// [0, 2 pi); returns it. Infinite angles give NaN.
double wrap_radians(double& angle, int mode);
// wrap_radians on each component.
void wrap_radians3(VECTOR3& v, int mode);

void geodetic_to_ecef(const VECTOR3& geodetic, VECTOR3& out);
// Iterative; the Earth's centre gives latitude 0 and height -a.
void ecef_to_geodetic(const VECTOR3& ecef, VECTOR3& out);

// Sines and cosines of a latitude and a longitude.
struct LATLON_TRIG {
  double sin_lat = 0.0;
  double cos_lat = 1.0;
  double sin_lon = 0.0;
  double cos_lon = 1.0;
};
// ecef_to_geodetic that also gives the sines and cosines of the latitude
// and longitude as the iteration forms them (from the tangent of the
// latitude and the distance from the axis), without further trigonometric
// calls. They agree with std::sin and std::cos of the angles to a few units
// in the last place. Without angles only the height (out.z) and the sines
// and cosines are formed; out.x and out.y are left as they are.
void ecef_to_geodetic(const VECTOR3& ecef, VECTOR3& out, LATLON_TRIG& trig, bool angles = true);
// (cos lat cos lon, cos lat sin lon, sin lat).
void latlon_unit_vector(VECTOR3& out, double latitude, double longitude);

// 9.80665 m/s^2.
double standard_gravity();
// WGS-84 normal gravity [m/s^2] at geodetic latitude [rad] and height [m].
double normal_gravity(double latitude, double height);
// The same from the sine of the latitude.
double normal_gravity_of_sine(double sin_latitude, double height);

// Rows (sin a cos b, -sin b, -cos b cos a), (sin b sin a, cos b,
// -sin b cos a), (cos a, 0, sin a). With a = -latitude and b = longitude its
// columns are the unit north, east and down vectors in Earth-fixed axes.
void earth_axes_matrix(MATRIX3& out, double a, double b);
// earth_axes_matrix(out, -latitude, longitude) from the sines and cosines of
// the latitude and longitude: the columns are north, east and down.
void local_axes_matrix(MATRIX3& out, const LATLON_TRIG& trig);

// Euler angles referred to the Earth-fixed axes -> local NED axes (flag 0),
// or the other way (flag != 0). Output pitch in [-pi/2, pi/2], roll and yaw
// in [-pi, pi]; at pitch +-90 deg the yaw is 0 and the roll reproduces the
// direction-cosine matrix.
void euler_change_frame(const VECTOR3& in, VECTOR3& out, double latitude, double longitude,
                        int flag);
void euler_ned_to_ecef(const VECTOR3& in, VECTOR3& out, double latitude, double longitude);
// Euler angles (roll, pitch, yaw) of a direction-cosine matrix (reference
// axes to body axes), with the same ranges and pitch +-90 deg rule.
void euler_from_dcm(const MATRIX3& dcm, VECTOR3& out);
// Sines and cosines of a roll and a pitch angle.
struct ROLL_PITCH_TRIG {
  double sin_roll = 0.0;
  double cos_roll = 1.0;
  double sin_pitch = 0.0;
  double cos_pitch = 1.0;
};
// euler_from_dcm that also gives the sines and cosines of the roll and the
// pitch, taken from the matrix's elements (-q13 and the cosine of the pitch
// it forms; q23 and q33 over their hypotenuse) without trigonometric calls.
// They agree with std::sin and std::cos of the angles to a few units in the
// last place, except that close to pitch +-90 deg the cosine of the pitch is
// the matrix's own rather than that of the rounded angle. At pitch +-90 deg
// (the rule above) they are std::sin and std::cos of the angles.
void euler_from_dcm(const MATRIX3& dcm, VECTOR3& out, ROLL_PITCH_TRIG& trig);
void euler_ecef_to_ned(const VECTOR3& in, VECTOR3& out, double latitude, double longitude);

// NED offset from the reference point -> Earth-fixed position, and back.
void ned_to_ecef_position(VECTOR3& out, const VECTOR3& ned, double latitude, double longitude);
void ecef_to_ned_position(VECTOR3& out, const VECTOR3& ecef, double latitude, double longitude);
// A vector's NED components -> Earth-fixed components, and back.
void ned_to_ecef_vector(VECTOR3& out, const VECTOR3& ned, double latitude, double longitude);
void ecef_to_ned_vector(VECTOR3& out, const VECTOR3& ecef, double latitude, double longitude);

// Direction-cosine matrix (3-2-1: yaw, pitch, roll) [rad].
void euler_dcm(MATRIX3& out, double yaw, double pitch, double roll);
void euler_dcm(double yaw, double pitch, double roll, MATRIX3& out);
// The same from the sines and cosines of yaw (psi), pitch (theta), roll (phi).
void dcm_from_sincos(double sin_psi, double cos_psi, double sin_theta, double cos_theta,
                     double sin_phi, double cos_phi, MATRIX3& out);
void dcm_from_sincos(MATRIX3& out, double sin_psi, double cos_psi, double sin_theta,
                     double cos_theta, double sin_phi, double cos_phi);

// Uniform pseudo-random number in [a, b] (both ends can occur), from the
// project's generator (foundation/platform/random.h). Main thread only.
double random_uniform(double a, double b);
