// The two exchange records of a simulation executive (ACF): ACF_INPUT,
// written by the driver before each pass, and ACF_OUTPUT, written by the
// executive at the end of each pass. The driver (the application or the
// analysis engine) owns both, creates them zero-filled and hands both to
// every ACF::UpdateTerrain and ACF::Step.
//
// Units: ACF_INPUT carries angles in degrees and the sea-level temperature
// in deg C; ACF_OUTPUT gives the unit per field (degrees, radians, m, m/s,
// kelvin). Geodetic positions are WGS-84 (latitude, longitude, height above
// the ellipsoid); ECEF is the Earth-centred, Earth-fixed frame [m]; local
// axes are north, east, down at the aircraft.
#pragma once

#include <cstdint>

#include "foundation/vector3.h"
#include "simulation/stab_records.h"

struct AIRPLANE_DATA;
class LQR_CONTROL;

// Phases of the executive, commanded in ACF_INPUT::uPhase and reported in
// ACF_OUTPUT::iPhase. PHASE_NONE leads to IDLE.
enum ACF_PHASE : int32_t {
  PHASE_NONE = -1,
  PHASE_IDLE = 1000,
  PHASE_INITIALIZE = 1001,
  PHASE_FLY = 1002,
  PHASE_STOP = 1003,
  PHASE_HOLD = 1004
};

// The ten loop switches, in their storage order in ACF_INPUT::iLoop and in
// the executive's buffer. Other lists name the same switches in another
// order; that is only the order in which they are assigned.
enum LOOP_SWITCH : int {
  LOOP_LQR = 0,
  LOOP_PILOT_E = 1,
  LOOP_PILOT_A = 2,
  LOOP_PILOT_R = 3,
  LOOP_SAS_E = 4,
  LOOP_SAS_A = 5,
  LOOP_SAS_R = 6,
  LOOP_ACT_E = 7,
  LOOP_ACT_A = 8,
  LOOP_ACT_R = 9,
  LOOP_COUNT = 10
};

// One control-input set of a flight test.
struct TEST_CONTROL_INPUT {
  double dStartTime = 0.0;   // "StartCtrlTime" [s]
  double dStepTime = 0.0;    // "StepCtrlTime" [s]
  double dValue = 0.0;       // "CtrlValue" [deg]
  int32_t iType = 0;         // "CtrlType": 0 step function, 1 single step, 2 double step
};

// The flight-test block: three control-input sets, the initial disturbances
// and the derived switches.
struct FLIGHT_TEST_BLOCK {
  // Index of the control-input sets: the first belongs to channel choice 0,
  // the second to choice 2, the third to choice 1.
  enum { TEST_ELEVATOR = 0, TEST_RUDDER = 1, TEST_AILERON = 2, TEST_SET_COUNT = 3 };

  TEST_CONTROL_INPUT Ctrl[TEST_SET_COUNT];
  double dAlpha = 0.0;       // "Alpha" [deg]
  double dBeta = 0.0;        // "Beta" [deg]
  double dAirspeed = 0.0;    // "Airspeed" [% of the trimmed airspeed]
  double dRollRate = 0.0;    // "RollRate" [deg/s]
  double dPitchRate = 0.0;   // "PitchRate" [deg/s]
  double dYawRate = 0.0;     // "YawRate" [deg/s]
  double dPhi = 0.0;         // "Phi" [deg]
  double dTheta = 0.0;       // "Theta" [deg]
  int32_t iControlTest = 0;  // 1 when the test type is 1 or 3
  int32_t iChannel = 0;      // channel choice
  int32_t iDisturbance = 0;  // 1 when the test type is greater than 1
};

// Written by the driver (A application, E analysis engine); the executive
// only reads it, except for the terrain fields that ACF::UpdateTerrain fills.
struct ACF_INPUT {
  static constexpr int kPathSize = 256;

  double dLatitude = 0.0;        // start latitude [deg]
  double dLongitude = 0.0;       // start longitude [deg]
  double dAltitude = 0.0;        // start altitude [m]
  double dAirspeed = 0.0;        // start airspeed [m/s]
  double dHeading = 0.0;         // start heading [deg]
  double dPath = 0.0;            // start flight-path angle [deg]
  double dRoll = 0.0;            // start roll angle [deg]
  double dFreezeTime = 0.0;      // initial freezing time [s]
  uint8_t bEngineOn = 0;
  uint8_t bCasFlag = 0;          // 1: dAirspeed is a calibrated airspeed
  uint8_t bTrimOnInit = 0;
  int32_t iFuelState = 0;        // fuel state code
  int32_t iPayloadState = 0;     // payload state code
  float fStickPitch = 0.0f;      // -1..1
  float fStickRoll = 0.0f;       // -1..1
  float fPedal = 0.0f;           // -1..1
  float fThrottle = 0.0f;        // 0..1, handed to the engines unconverted
  float fTrimPitch = 0.0f;       // -1..1
  float fTrimRoll = 0.0f;        // -1..1
  float fTrimYaw = 0.0f;         // -1..1, added to the pedal
  float fAirBrake = 0.0f;        // 0..1
  float fGear = 0.0f;            // 0..1
  float fBrakeLeft = 0.0f;       // 0..1
  float fBrakeRight = 0.0f;      // 0..1
  float fFlaps = 0.0f;           // 0 up, 0.5 take-off, 1 landing
  int32_t iTestOn = 0;           // flight test switch
  int32_t iLoop[LOOP_COUNT] = {};  // loop switches (LOOP_SWITCH)
  double dAilStep = 0.0;         // roll-response aileron step [deg]
  int32_t iGyroOn = 0;           // gyroscopic moments
  int32_t iGravityType = 0;      // 0 standard, 1 WGS-84 normal gravity
  FLIGHT_TEST_BLOCK Test;
  const STAB_POINT* pRefPoint = nullptr;  // reference of the closed-loop mode matching
  float fTemperature = 0.0f;     // sea-level temperature [deg C]
  float fPressure = 0.0f;        // sea-level pressure [Pa]
  double dWsLatitude = 0.0;      // wind-shear centre [deg]
  double dWsLongitude = 0.0;
  double dWsBottom = 0.0;        // [m]
  double dWsHeight = 0.0;        // [m]
  double dWsDiameter = 0.0;      // [m]
  double dWsRootSpeed = 0.0;     // [m/s]
  uint8_t bWsOn = 0;
  uint8_t bTurbulence = 0;       // 0 NONE, 1 LIGHT, 2 MEDIUM, 3 EXTREME
  double dWindCourse = 0.0;      // [deg]
  double dWindHorizSpeed = 0.0;  // [m/s]
  double dWindVertSpeed = 0.0;   // [m/s]
  uint8_t bRunwayState = 0;      // 0 DRY, 1 WET, 2 ICE
  // Terrain under the aircraft (filled by the executive's terrain emulation
  // unless bExternalTerrain is set).
  uint8_t bExternalTerrain = 0;
  VECTOR3 GroundPoint;           // ECEF point of the ground plane [m]
  VECTOR3 GroundNormal;          // ECEF normal, pointing up
  uint8_t bGroundValid = 0;
  int32_t iBelowGround = 0;      // 1 when the collision point under test is below
  int32_t iPointNumber = 0;      // that collision point (1-based)
  double dGroundLongitude = 0.0; // [deg]
  double dGroundLatitude = 0.0;  // [deg]
  double dGroundHeight = 0.0;    // above the ellipsoid [m]
  VECTOR3 GroundNormalLocal;     // the normal in local NED axes
  uint8_t bGroundValidLocal = 0;
  double dRealTime = 0.0;        // driver's clock [s]
  uint16_t uPhase = 0;           // commanded phase (ACF_PHASE)
  int32_t iReport = 0;           // stability report: 0 none, 1 new, 2 closed loop, else 2nd set
  int32_t iAnalysis = 0;         // 1: INITIALIZE also analyses the stability
  int32_t iClosedLoop = 0;       // 1 during a closed-loop analysis
  char cDataDir[kPathSize] = {}; // aircraft text data folder
  char cLqrFile[kPathSize] = {}; // regulator gain file
  AIRPLANE_DATA* pAirplane = nullptr;
  int32_t iAeroSet = 0;          // 0 first, 1 second aerodynamic data set
  int32_t iAeroType = 0;         // 0 or 1
  LQR_CONTROL* pLqr = nullptr;
  int32_t iLqrState = 0;         // non-zero when the gain tables are loaded
};

// Written by the executive at the end of each pass. Comments give the unit
// and, in brackets, what the executive writes while no model exists
// ("kept": the value of the last pass with a model stays).
struct ACF_OUTPUT {
  static constexpr int kMessageSize = 100;

  VECTOR3 EyeEcef;               // pilot's eye [m] (start point at 5000 m)
  VECTOR3 EarthAttitudeDeg;      // x psi, y theta, z phi to the ECEF axes [deg] (from heading)
  VECTOR3 LocalDown;             // unit local down in ECEF (at the start point)
  VECTOR3 CgEcef;                // centre of mass [m] (copy of EyeEcef)
  VECTOR3 CollisionOffset;       // centre of mass to the point under test, ECEF [m] (0)
  int32_t iLow = 0;              // height above ground below 20 m (0)
  int32_t iCollisionPoint = 0;   // point under test, 1-based (-1)
  double dEyeLongitude = 0.0;    // [deg] (start)
  double dEyeLatitude = 0.0;     // [deg] (start)
  double dEyeHeight = 0.0;       // [m] (5000)
  double dEyeHeading = 0.0;      // psi [deg] (input heading)
  double dEyePitch = 0.0;        // theta [deg] (0)
  double dEyeRoll = 0.0;         // phi [deg] (0)
  double dU = 0.0;               // body velocities [m/s] (airspeed, 0, 0)
  double dV = 0.0;
  double dW = 0.0;
  double dP = 0.0;               // body rates [rad/s] (0)
  double dQ = 0.0;
  double dR = 0.0;
  double dPhi = 0.0;             // local attitude [rad] (0, 0, heading)
  double dTheta = 0.0;
  double dPsi = 0.0;
  double dPath = 0.0;            // theta - alpha [deg] (kept)
  double dLongitude = 0.0;       // centre of mass [deg] (start)
  double dLatitude = 0.0;        // [deg] (start)
  double dAltitude = 0.0;        // above the ellipsoid [m] (start altitude)
  double dHeightAboveGround = 0.0;  // [m] (start altitude)
  VECTOR3 CgEcefCopy;            // as CgEcef [m] (kept)
  VECTOR3 EarthAttitude;         // x phi, y theta, z psi to the ECEF axes [rad] (kept)
  VECTOR3 LoadFactor;            // at the eye, body axes [g], magnitude <= 100 ((0, 0, 1))
  double dTAS = 0.0;             // [m/s] (input airspeed)
  double dIAS = 0.0;             // [m/s] (kept)
  double dCAS = 0.0;             // [m/s] (kept)
  double dEAS = 0.0;             // [m/s] (kept)
  double dVerticalSpeed = 0.0;   // up positive [m/s] (0)
  double dHorizGroundSpeed = 0.0;  // [m/s] (input airspeed)
  double dGroundSpeed = 0.0;     // [m/s] (kept)
  double dMach = 0.0;            // (airspeed / speed of sound)
  double dAlpha = 0.0;           // [deg] (0)
  double dBeta = 0.0;            // [deg] (0)
  double dBall = 0.0;            // ball angle [deg] (0)
  double dElevator = 0.0;        // deflections [deg] (kept)
  double dAileron = 0.0;
  double dRudder = 0.0;
  double dThrust = 0.0;          // total thrust [N] (0)
  double dMass = 0.0;            // total mass [kg] (kept)
  double dFuelMass = 0.0;        // [kg]; not written by the executive
  double dHeading = 0.0;         // 0..360 [deg] (input heading)
  double dTrack = 0.0;           // 0..360 [deg] (input heading)
  double dTime = 0.0;            // model time [s] (kept)
  double dStep = 0.0;            // time step of the last pass [s] (kept)
  int32_t iOnGround = 0;         // (0)
  double dDensity = 0.0;         // [kg/m^3]
  double dTemperature = 0.0;     // [K]
  double dPressure = 0.0;        // [Pa]
  double dSoundSpeed = 0.0;      // [m/s]
  int32_t iAlphaLimit = 0;       // 1 when |alpha| exceeds the aircraft's limit (0)
  int32_t iLqrLawState = 0;      // LQR loop on: 1 + the feedback law's result (0 no gains,
                                 // 1 table gains, 2 the table's nearest edge); else 0 (kept)
  STAB_POINT Stab;               // written by the stability analysis only
  TRIM_POINT Trim;               // written by the stability analysis only
  int32_t iStatus = 0;           // 0 "Flight OK. !", negative crash, positive warning
  int32_t iPhase = 0;            // ACF_PHASE reported by the executive
  int32_t iLqrState = 0;         // copy of the input's LQR state
  char cMessage[kMessageSize] = {};  // text of the last status
  VECTOR3 WindNed;               // local wind, north, east, down [m/s] (0)
};
