// The air around the aircraft for one executive pass (ENVIRONMENT): the
// atmosphere at the aircraft (density [kg/m^3], temperature [K] and [degC],
// pressure [Pa], speed of sound [m/s]) and the wind [m/s], built from a steady
// wind given by course and speeds, an optional microburst centred at a given
// latitude and longitude, and a gust term whose strength follows the
// turbulence level (0 NONE, 1 LIGHT, 2 MEDIUM, 3 EXTREME). The wind is kept
// both in local north-east-down axes at the aircraft and in Earth-fixed
// (ECEF) axes.
//
// The aircraft model updates it from the executive's buffer at
// initialisation and once per pass, copies the NED wind into its state and
// hands density and speed of sound to the aerodynamics. The gusts draw from
// the project's random generator (foundation/platform/random.h): a run is
// reproducible for a given seed.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "foundation/vector3.h"

struct ACF_BUFFER;

class ENVIRONMENT : public MEMFUN {
 public:
  static constexpr double kZeroKelvin_C = -273.15;
  // Height of the bottom band of the microburst [m] and the smallest core
  // radius and horizontal distance [m] it takes into account.
  static constexpr double kShearRampHeight_m = 5.0;
  static constexpr double kShearTiny_m = 1e-6;
  // Counter periods of the three gust factors and the counter's cycle.
  static constexpr int kGustPeriod[3] = {5, 9, 13};
  static constexpr int kGustCycle = 13;

  // Wind shear (microburst).
  double dWsLatitude = 0.0;   // centre [rad]
  double dWsLongitude = 0.0;  // [rad]
  double WS_bottom = 0.0;     // h_b [m]
  double WS_height = 0.0;     // H [m]
  double WS_diameter = 0.0;   // D [m]
  double WS_rootSpeed = 0.0;  // V_r [m/s]
  uint8_t WS_flag = 0;
  uint8_t Turbulence = 0;     // 0..3

  // Steady wind.
  double WindCourse = 0.0;      // direction the wind blows towards [deg]
  double WindHorizSpeed = 0.0;  // [m/s]
  double WindVertSpeed = 0.0;   // down positive [m/s]

  // Gusts.
  float fGust[3] = {};        // random factors in [-1, 1]
  int32_t iGustCounter = 0;   // cycles 1..kGustCycle after the first call

  // Aircraft.
  double dLongitude = 0.0;  // [rad]
  double dLatitude = 0.0;   // [rad]
  double dTime = 0.0;       // model time [s]
  VECTOR3 Position;         // ECEF [m]
  VECTOR3 Velocity;         // body u, v, w [m/s]

  // Atmosphere at the aircraft.
  double dRho = 0.0;          // [kg/m^3]
  double dTemperature = 0.0;  // [K]
  double dTemperatureC = 0.0; // [degC]
  double dPressure = 0.0;     // [Pa]
  double dSoundSpeed = 0.0;   // [m/s]

  VECTOR3 WindECEF;  // [m/s]
  VECTOR3 WindNED;   // [m/s]

  ENVIRONMENT();
  virtual ~ENVIRONMENT() = default;

  // Copies the wind settings (wind-shear centre converted to radians), the
  // aircraft's position, velocity and model time and the atmosphere from
  // the buffer, then rebuilds the wind.
  void Update(const ACF_BUFFER& buffer);
  // Rebuilds both wind vectors: steady wind, the microburst when switched
  // on, then the gusts.
  void Wind();
  // Adds the microburst at the aircraft's position.
  void Microburst();
  // Adds the gust term (and advances the gust counter and factors).
  void Gusts();

  // Microburst at height z [m] above the centre's ellipsoid point and
  // horizontal offset (north, east) [m] from it: the NED wind it adds.
  // Zero outside its height bands.
  VECTOR3 ShearAt(double z, double north, double east) const;

 private:
  // Gusts with the local axes at the aircraft (columns north, east, down).
  void GustsIn(const MATRIX3& local_axes);
};
