// ACF_BUFFER: the simulation executive's working record. It holds the
// converted copy of the driver's ACF_INPUT, the values the aircraft model
// writes for ACF_OUTPUT, the engine results, the terrain record, the
// linearisation block of the stability analysis and the executive's status.
// The executive (ACF) owns it; the aircraft model (SYMUL) and its parts read
// and write it through the named groups below.
//
// Units inside the buffer: angles in radians unless a name ends in Deg or a
// comment says otherwise; temperature in kelvin; ECEF positions in metres.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "foundation/vector3.h"
#include "simulation/acf_records.h"
#include "simulation/power_records.h"
#include "simulation/stab_records.h"

class STD_ATMOSPHERE;

// Converted start values (the model keeps a reference to this group).
struct ACF_START {
  double dSeaTemperature = 0.0;  // sea-level temperature [K]
  double dSeaPressure = 0.0;     // sea-level pressure [Pa]
  double dLongitude = 0.0;       // [rad]
  double dLatitude = 0.0;        // [rad]
  double dAltitude = 0.0;        // [m], 0..220000, ground-start rule applied
  double dHeadingDeg = 0.0;      // [deg]
  double dHeading = 0.0;         // [rad]
  double dRoll = 0.0;            // [rad]
  double dPath = 0.0;            // [rad]
  double dAirspeed = 0.0;        // [m/s], 0..5000
  int32_t iCasFlag = 0;          // 1: dAirspeed is calibrated
  int32_t iEngineOn = 0;
  int32_t iAirborne = 0;         // 0 ground start, 1 airborne start
  int32_t iTrimOnInit = 0;
  double dFreezeTime = 0.0;      // [s], 0..60
  int32_t iFuelState = 0;
  int32_t iPayloadState = 0;
};

// Pilot's controls as the model reads them.
struct ACF_CONTROLS_IN {
  double dStickPitch = 0.0;  // -1..1
  double dStickRoll = 0.0;   // -1..1
  double dPedal = 0.0;       // -1..1
  double dTrimPitch = 0.0;   // -1..1
  double dTrimRoll = 0.0;    // -1..1
  double dTrimYaw = 0.0;     // -1..1
  double dBrakeLeft = 0.0;   // 0..1
  double dBrakeRight = 0.0;  // 0..1
  double dFlaps = 0.0;       // 0..1
  double dAirBrake = 0.0;    // 0..1
  double dGear = 0.0;        // 0..1
  double dThrottle = 0.0;    // as the driver gave it
};

// Wind and wind-shear settings copied from the input every pass.
struct ACF_WIND_IN {
  double dWsLatitude = 0.0;      // wind-shear centre [deg]
  double dWsLongitude = 0.0;     // [deg]
  double dWsBottom = 0.0;        // [m]
  double dWsHeight = 0.0;        // [m]
  double dWsDiameter = 0.0;      // [m]
  double dWsRootSpeed = 0.0;     // [m/s]
  int32_t iWsOn = 0;
  int32_t iTurbulence = 0;       // 0 NONE .. 3 EXTREME
  double dWindCourse = 0.0;      // [deg]
  double dWindHorizSpeed = 0.0;  // [m/s]
  double dWindVertSpeed = 0.0;   // [m/s]
};

// Values of the previous pass (handed to the engines; read by the analysis).
struct ACF_HISTORY {
  double dTime = 0.0;
  double dStep = 0.0;
  double dTrimThrust = 0.0;
  double dDensity = 0.0;
  double dAltitude = 0.0;
  double dTAS = 0.0;
  double dMach = 0.0;
};

// What the aircraft model writes every pass (cleared as one block).
struct ACF_MODEL_OUT {
  double dTime = 0.0;             // model time [s]
  double dStep = 0.0;             // frame step [s]
  VECTOR3 EcefVelocity;           // [m/s]
  VECTOR3 EcefOmega;              // angular velocity in ECEF axes [rad/s]
  VECTOR3 EcefAccel;              // [m/s^2]
  VECTOR3 EcefAngAccel;           // [rad/s^2]
  double dWindHorizSpeed = 0.0;   // [m/s]
  double dWindDirection = 0.0;    // [deg]
  VECTOR3 WindNed;                // local wind [m/s]
  double dLongitude = 0.0;        // centre of mass [rad]
  double dLatitude = 0.0;         // [rad]
  double dAltitude = 0.0;         // above the ellipsoid [m]
  double dHeightAboveGround = 0.0;  // [m]
  double dU = 0.0;                // body velocities [m/s]
  double dV = 0.0;
  double dW = 0.0;
  double dP = 0.0;                // body rates [rad/s]
  double dQ = 0.0;
  double dR = 0.0;
  double dHorizGroundSpeed = 0.0; // [m/s]
  double dVerticalSpeed = 0.0;    // up positive [m/s]
  double dGroundSpeed = 0.0;      // [m/s]
  double dTAS = 0.0;              // [m/s]
  double dIAS = 0.0;
  double dCAS = 0.0;
  double dEAS = 0.0;
  double dMach = 0.0;
  double dPressureAltitude = 0.0; // [m]
  double dPhi = 0.0;              // local attitude [rad]
  double dTheta = 0.0;
  double dPsi = 0.0;
  double dHeading = 0.0;          // 0..360 [deg]
  double dAlpha = 0.0;            // [rad]
  double dBeta = 0.0;             // [rad]
  double dPath = 0.0;             // [deg]
  double dTrack = 0.0;            // 0..360 [deg]
  double dBall = 0.0;             // [deg]
  VECTOR3 LoadFactor;             // at the eye, body axes [g]
  double dDynPressure = 0.0;      // [Pa]
  int32_t iGearDown = 0;
  int32_t iOnGround = 0;
  double dElevator = 0.0;         // [deg]
  double dAileron = 0.0;
  double dRudder = 0.0;
  double dTrimThrust = 0.0;       // [N]
  double dMass = 0.0;             // [kg]
  int32_t iAlphaLimit = 0;
};

// Pilot's eye and collision point, copied whole into the output.
struct ACF_EYE_BLOCK {
  VECTOR3 EyeEcef;               // [m]
  VECTOR3 EarthAttitudeDeg;      // x psi, y theta, z phi to the ECEF axes [deg]
  VECTOR3 LocalDown;             // unit local down in ECEF
  VECTOR3 CgEcef;                // [m]
  VECTOR3 CollisionOffset;       // ECEF [m]
  int32_t iLow = 0;
  int32_t iCollisionPoint = 0;
  double dEyeLongitude = 0.0;    // [deg]
  double dEyeLatitude = 0.0;     // [deg]
  double dEyeHeight = 0.0;       // [m]
  double dEyeHeading = 0.0;      // [deg]
  double dEyePitch = 0.0;        // [deg]
  double dEyeRoll = 0.0;         // [deg]
};

// Centre of mass and attitude to the ECEF axes.
struct ACF_CG_BLOCK {
  VECTOR3 CgEcef;                // [m]
  VECTOR3 EarthAttitude;         // x phi, y theta, z psi [rad]
};

// The ground plane under the aircraft.
struct ACF_TERRAIN {
  VECTOR3 GroundPoint;           // ECEF [m]
  VECTOR3 GroundNormal;          // ECEF, pointing up
  int32_t iValid = 0;
  int32_t iBelowGround = 0;      // collision point under test below the plane
  int32_t iPointNumber = 0;      // that point (1-based)
  int32_t iExternal = 0;         // the ground comes from an external source
  double dTerrainHeight = 0.0;   // height of the ground point above the ellipsoid [m]
  VECTOR3 GroundGeodetic;        // latitude, longitude [rad], height [m] of GroundPoint
                                 // (as the last start-position check found it)
  double dGroundLongitude = 0.0; // as read from the input [deg]
  double dGroundLatitude = 0.0;  // [deg]
  double dGroundHeight = 0.0;    // [m]
  VECTOR3 GroundNormalLocal;     // NED
};

// Linear models and reference values of the stability analysis.
struct ACF_LINEAR_BLOCK {
  static constexpr int kN = LIN_STATE_COUNT;
  static constexpr int kM = LIN_CONTROL_COUNT;
  static constexpr int kNcl = 28;

  double dAol[kN][kN] = {};       // open-loop state matrix, row-major
  double dX0ol[kN] = {};          // open-loop trim state
  double dAcl[kNcl][kNcl] = {};   // closed-loop state matrix
  double dX0cl[kNcl] = {};        // closed-loop trim state
  double dBol[kN][kM] = {};       // open-loop control matrix (per degree)
  double dDeflTrim[kM] = {};      // trim deflections [deg]
  double dMAC = 0.0;              // [m]
  double dSpan = 0.0;             // [m]
  double dSref = 0.0;             // [m^2]
  double dClDa = 0.0;             // [1/rad]
  double dClp = 0.0;
  double dIx = 0.0;               // [kg m^2]
  double dDensity = 0.0;          // [kg/m^3]
  double dNAlpha = 0.0;           // [1/rad]
  double dAilStep = 0.0;          // roll-response aileron step [deg]
  double dCLCD = 0.0;
  double dCLTrim = 0.0;
  double dCDTrim = 0.0;
  double dK[kN][kN] = {};         // descriptor form E x' = K x
  double dE[kN][kN] = {};
};

struct ACF_BUFFER : public MEMFUN {
  static constexpr int kNameSize = 100;
  static constexpr int kPathSize = ACF_INPUT::kPathSize;
  static constexpr double kLoadFactorLimit = 100.0;
  // An airborne start trimmed at initialisation flies at least this fast [m/s].
  static constexpr double kLowestTrimAirspeed_m_s = 5.0;

  // Binding (set by Init).
  ACF_INPUT* pInput = nullptr;
  ACF_INPUT* pInput2 = nullptr;
  ACF_OUTPUT* pOutput = nullptr;
  double dLoadLimit = 0.0;
  int32_t iWarnCounter = 0;      // warning counter of ACF::READ_BUFFER

  // Atmosphere at the aircraft, wind settings, runway.
  double dDensity = 0.0;         // [kg/m^3]
  double dTemperature = 0.0;     // [K]
  double dPressure = 0.0;        // [Pa]
  double dSoundSpeed = 0.0;      // [m/s]
  ACF_WIND_IN Wind;
  int32_t iRunwayState = 0;      // 0 DRY, 1 WET, 2 ICE

  // Start values, controls and switches.
  ACF_START Start;
  ACF_CONTROLS_IN Ctrl;
  int32_t iGravityType = 0;
  int32_t iLoop[LOOP_COUNT] = {};
  int32_t iTestOn = 0;
  int32_t iGyroOn = 0;
  FLIGHT_TEST_BLOCK Test;
  double dTrimStickPitch = 0.0;  // trimmed stick positions (model's initialisation)
  double dTrimStickRoll = 0.0;
  double dTrimPedal = 0.0;
  int32_t iGroundEffect = 0;     // 1 from binding on

  // Engines (copied from POWER_OUTPUT).
  ENGINE_STATE Engine[kMaxEngines];
  int32_t iNEng = 0;             // at least 1
  int32_t iPowerStatus = 0;      // 0 = no power unit

  ACF_HISTORY History;
  ACF_MODEL_OUT Model;
  double dThrust = 0.0;          // total thrust [N]
  ACF_LINEAR_BLOCK Linear;
  ACF_EYE_BLOCK Eye;
  ACF_CG_BLOCK Cg;
  ACF_TERRAIN Terrain;

  // Phase, time, status.
  int32_t iCommandedPhase = 0;
  double dFrameStep = 0.0;       // [s], 0.001..0.1
  double dPrevRealTime = 0.0;    // [s]
  int32_t iPhase = 0;            // reported phase word
  char cModelName[kNameSize] = {};
  char cMessage[kNameSize] = {};
  int32_t iStatus = 0;

  char cDataDir[kPathSize] = {};
  char cLqrFile[kPathSize] = {};
  int32_t iClosedLoop = 0;
  int32_t iAnalysis = 0;
  int32_t iTrimFail = 0;         // written by the model's trim
  // Why the model's trim failed (empty when it held): the bound, the value
  // and the limit in one line.
  char cTrimFailure[kNameSize] = {};
  // A trim that needs a thrust below zero or above what the engine gives at
  // full throttle there (iTrimThrustShort 1): the two thrusts [N].
  int32_t iTrimThrustShort = 0;
  double dTrimThrustNeeds = 0.0;
  double dTrimThrustGives = 0.0;
  int32_t iAeroSet = 0;
  int32_t iAeroType = 0;
  AIRPLANE_DATA* pAirplane = nullptr;
  LQR_CONTROL* pLqr = nullptr;
  int32_t iLqrState = 0;         // non-zero while the regulator's gain tables are loaded
  // 1 + the feedback law's last result: 0 no gains, 1 the table's gains at
  // the condition, 2 those of the table's nearest edge. A lookup never
  // changes iLqrState, so a condition without gains does not reload them.
  int32_t iLqrLaw = 0;

  // Binds the driver's records and applies the first-pass settings.
  void Init(ACF_INPUT* input, ACF_OUTPUT* output);
  // The counter part of Init without re-binding.
  void ResetCounters();
  // Converts the bound input into the buffer.
  void ReadInput();
  // Fills the output from the model's values (a model exists).
  void WriteOutput();
  // Fills the output while no model exists.
  void WriteIdleOutput();
  // Thrust and the model-output block := 0.
  void ClearOutputs();
  // Sea-level state of the day (altitude 0, start temperature and pressure).
  void SetAtmosphere(STD_ATMOSPHERE& atmosphere);
  // Atmosphere at the aircraft (at the terrain plus start altitude while
  // INITIALIZE is commanded, else at the model's altitude).
  void UpdateEnvironment(STD_ATMOSPHERE& atmosphere);
  // Shifts the history and fills the engines' input from it.
  void FillPowerInput(POWER_INPUT& input);
  void CopyPowerOutput(const POWER_OUTPUT& output);
  // History copy alone.
  void SaveHistory();

  // Copies a message into cMessage (bounded).
  void SetMessage(const char* text);
};
