// Exchange records between the simulation executive and its engine set
// (POWER): the flight condition and throttles going in (POWER_INPUT), the
// state of every engine coming out (POWER_OUTPUT). ENGINE_STATE is the
// per-engine record of ten doubles shared by the engine set, its output and
// the executive's buffer. Units: s, N, kg/m^3, m, m/s, rad/s, kg m^2, deg.
#pragma once

#include <cstdint>

struct AIRPLANE_DATA;

constexpr int kMaxEngines = 12;

// One engine: position [m, body axes], incidence angles alfa, beta [deg],
// thrust [N], spool speeds [rad/s], spool inertias [kg m^2].
struct ENGINE_STATE {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double alfa = 0.0;
  double beta = 0.0;
  double dThrust = 0.0;
  double dOm1 = 0.0;
  double dOm2 = 0.0;
  double dIx1 = 0.0;
  double dIx2 = 0.0;
};

// Filled by the executive before every engine call.
struct POWER_INPUT {
  double dTime = 0.0;          // model time [s]
  double dStep = 0.0;          // frame step [s]
  double dTrimThrust = 0.0;    // [N]
  double dDensity = 0.0;       // [kg/m^3]
  double dAltitude = 0.0;      // [m]
  double dTAS = 0.0;           // true airspeed [m/s]
  double dMach = 0.0;
  double dThrottle[kMaxEngines] = {};  // 0..1; the executive fills each from the lever
  AIRPLANE_DATA* pAirplane = nullptr;
};

// Written by the engine set.
struct POWER_OUTPUT {
  ENGINE_STATE Engine[kMaxEngines];
  int32_t iNEng = 0;           // engine count
  int32_t iStatus = 0;         // power-unit status (0 no power unit)
  double dThrottle[kMaxEngines] = {};  // written by the initialisation with status 1
  double dThrustFull = 0.0;    // sum of the table thrusts at full spool speed [N]
};
