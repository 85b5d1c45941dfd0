/*
 * Builds the wind and atmosphere the aircraft model reads each pass. Update copies settings and
 * aircraft state from the executive's buffer, then calls Wind. Wind sets the steady wind in
 * north-east-down axes and rotates it to ECEF. It then adds the microburst when it is switched on,
 * and the gust term, to both vectors. The gust term keeps a counter and three random factors
 * across calls, so each rebuild advances the counter and may draw from the shared generator.
 */
#include "simulation/environment.h"

#include <cmath>

#include "foundation/geodesy.h"
#include "foundation/scalar_helpers.h"
#include "foundation/units.h"
#include "simulation/acf_buffer.h"

using units::kDegToRad;

constexpr int ENVIRONMENT::kGustPeriod[3];

ENVIRONMENT::ENVIRONMENT() {
  Position.Zero();
  Velocity.Zero();
  WindECEF.Zero();
  WindNED.Zero();
  fGust[0] = fGust[1] = fGust[2] = 0.0f;
  iGustCounter = 0;
}

void ENVIRONMENT::Update(const ACF_BUFFER& buffer) {
  const ACF_WIND_IN& w = buffer.Wind;
  dWsLatitude = w.dWsLatitude * kDegToRad;
  dWsLongitude = w.dWsLongitude * kDegToRad;
  WS_bottom = w.dWsBottom;
  WS_height = w.dWsHeight;
  WS_diameter = w.dWsDiameter;
  WS_rootSpeed = w.dWsRootSpeed;
  WS_flag = w.iWsOn != 0;
  // Levels outside 0..3 are clamped, so the gust amplitude never exceeds that of level 3.
  Turbulence = static_cast<uint8_t>(clamp_i(0, 3, w.iTurbulence));
  WindCourse = w.dWindCourse;
  WindHorizSpeed = w.dWindHorizSpeed;
  WindVertSpeed = w.dWindVertSpeed;

  dLongitude = buffer.Model.dLongitude;
  dLatitude = buffer.Model.dLatitude;
  dTime = buffer.Model.dTime;
  Position = buffer.Cg.CgEcef;
  Velocity.Set(buffer.Model.dU, buffer.Model.dV, buffer.Model.dW);

  dRho = buffer.dDensity;
  dTemperature = buffer.dTemperature;
  // Celsius from Kelvin by adding the negative offset: 288.15 K gives 15 degC.
  dTemperatureC = buffer.dTemperature + kZeroKelvin_C;
  dPressure = buffer.dPressure;
  dSoundSpeed = buffer.dSoundSpeed;
  Wind();
}

void ENVIRONMENT::Wind() {
  WindNED.Zero();
  WindECEF.Zero();
  const double course = WindCourse * kDegToRad;
  WindNED.Set(WindHorizSpeed * std::cos(course), WindHorizSpeed * std::sin(course),
              WindVertSpeed);
  // The steady wind and the gusts share the local axes at the aircraft.
  MATRIX3 local_axes;
  earth_axes_matrix(local_axes, -dLatitude, dLongitude);
  WindECEF = MATRIX3::MulVector(local_axes, WindNED);
  if (WS_flag) Microburst();
  GustsIn(local_axes);
}

VECTOR3 ENVIRONMENT::ShearAt(double z, double north, double east) const {
  const double hb = WS_bottom, H = WS_height, D = WS_diameter, Vr = WS_rootSpeed;
  const double h = hb + kShearRampHeight_m;
  double l = 0.0, m = 0.0;
  // Below the bottom or above the top band the burst adds nothing; in the first 5 m above h_b, l
  // ramps from 0 to V_r.
  if (z <= hb || z > h + H) return VECTOR3{};
  if (z <= h) {
    l = (z - hb) * Vr / kShearRampHeight_m;
    m = 0.5 * D;
  } else {
    // The core radius shrinks along a quarter cosine to zero at z = h + H; the check on m below
    // then returns zero instead of dividing by it.
    m = 0.5 * D * std::cos(0.5 * M_PI * (z - h) / H);
    l = (z <= h + 0.9 * H) ? Vr : 10.0 * Vr * (1.0 - z / (H + h));
  }
  if (m < kShearTiny_m) return VECTOR3{};
  const double r = std::sqrt(north * north + east * east);
  // At r = m, o is about 0.368, so down is about 0.135 l and radial = l o sqrt(1 - o^2) is about
  // 0.342 l; at the centre o = 1 and the flow is all downward.
  const double o = std::exp(-(r * r) / (m * m));
  const double down = l * o * o;
  const double radial = std::sqrt(max_d(0.0, (l * o) * (l * o) - down * down));
  // On the axis the outflow has no direction, so only the downflow is returned, avoiding a
  // division by r.
  if (r < kShearTiny_m) return VECTOR3{0.0, 0.0, down};
  return VECTOR3{radial * north / r, radial * east / r, down};
}

void ENVIRONMENT::Microburst() {
  VECTOR3 ned;
  ecef_to_ned_position(ned, Position, dWsLatitude, dWsLongitude);
  // Height above the centre's point is the negated NED down; x and y are the north and east
  // offsets.
  const VECTOR3 shear = ShearAt(-ned.z, ned.x, ned.y);
  VECTOR3 ecef;
  ned_to_ecef_vector(ecef, shear, dWsLatitude, dWsLongitude);
  WindNED.AddAssign(shear);
  WindECEF.AddAssign(ecef);
}

void ENVIRONMENT::Gusts() {
  MATRIX3 local_axes;
  earth_axes_matrix(local_axes, -dLatitude, dLongitude);
  GustsIn(local_axes);
}

void ENVIRONMENT::GustsIn(const MATRIX3& local_axes) {
  const int k = iGustCounter;
  // On the first call the counter is 0, so all three factors are redrawn. Afterwards factor 0 is
  // redrawn at 5 and 10, factor 1 at 9 and factor 2 at 13, and then the counter wraps to 1.
  for (int i = 0; i < 3; ++i)
    if (k % kGustPeriod[i] == 0) fGust[i] = static_cast<float>(random_uniform(-1.0, 1.0));
  iGustCounter = k < kGustCycle ? k + 1 : 1;

  // Clamping the speeds to 1..10 m/s keeps the divisor off zero: level 2 at |u| = 50 m/s gives a
  // north amplitude of 0.4 m/s.
  const float au = clamp_f(1.0f, 10.0f, std::fabs(static_cast<float>(Velocity.x)));
  const float av = clamp_f(1.0f, 10.0f, std::fabs(static_cast<float>(Velocity.y)));
  // Level 0 gives a zero gust, yet the counter and the draws still advance.
  const double level = Turbulence;
  const double t = dTime;
  const VECTOR3 gust{(2.0 * level / au) * std::sin(15.0 * t) * fGust[0],
                     (2.0 * level / av) * std::sin(15.0 * t) * fGust[1],
                     (2.0 * std::sin(2.0 * t) + std::sin(20.0 * t)) * 2.0 * level * fGust[2]};
  WindNED.AddAssign(gust);
  WindECEF.AddAssign(MATRIX3::MulVector(local_axes, gust));
}
