// Conversions between the executive's exchange records and its buffer.
#include "simulation/acf_buffer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "foundation/geodesy.h"
#include "foundation/scalar_helpers.h"
#include "foundation/units.h"

using units::kDegToRad;
using units::kRadToDeg;

namespace {

// The input's temperature is in degrees Celsius and the buffer's is in kelvin. For example, 15 °C
// becomes 288.15 K.
constexpr double kZeroCelsius_K = 273.15;
constexpr double kMaxAltitude_m = 220000.0;
constexpr double kMaxAirspeed_m_s = 5000.0;
constexpr double kMaxFreezeTime_s = 60.0;
// A ground start needs at most 1 m of altitude, at most 70 m/s of airspeed and at least one wheel.
// Any other start is airborne and is raised to at least 3 m.
constexpr double kGroundStartAltitude_m = 1.0;
constexpr double kGroundStartAirspeed_m_s = 70.0;
constexpr double kLowestAirborneAltitude_m = 3.0;
constexpr double kMinFrameStep_s = 0.001;
constexpr double kMaxFrameStep_s = 0.1;
// While no model exists, the eye is placed this high above the start position.
constexpr double kIdleEyeHeight_m = 5000.0;

// A number that is not finite leaves the target as it was.
void take(double& target, double value, double factor = 1.0) {
  // Infinities and NaN are both rejected here. For example, take(x, 45, kDegToRad) stores about
  // 0.785, while take(x, NaN) keeps the previous x.
  if (std::isfinite(value)) target = value * factor;
}

// NaN leaves the target; anything else (infinities included) is clamped.
void take_clamped(double& target, double value, double lo, double hi) {
  // Only NaN is ignored. An infinity is clamped to the nearer bound, so +inf on a -1..1 stick
  // gives 1.
  if (!std::isnan(value)) target = clamp_d(lo, hi, value);
}

void take_vector(VECTOR3& target, const VECTOR3& value) {
  // Either the whole vector is taken or none of it, so a single bad component cannot mix old and
  // new axes.
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) target = value;
}

// At most size - 1 characters of src, terminated (no formatting on the pass).
void copy_string(char* dest, std::size_t size, const char* src) {
  if (size == 0) return;
  // strnlen never reads past size - 1 characters, so an unterminated source still works. A
  // 150-character source into a 100-byte field gives 99 characters plus the terminator.
  const std::size_t n = strnlen(src, size - 1);
  std::memmove(dest, src, n);
  dest[n] = '\0';
}

}  // namespace

void ACF_BUFFER::Init(ACF_INPUT* input, ACF_OUTPUT* output) {
  pInput = input;
  pInput2 = input;
  pOutput = output;
  ResetCounters();
}

// Init calls this after binding, so every Init restores these defaults. The other fields keep
// their values.
void ACF_BUFFER::ResetCounters() {
  dLoadLimit = kLoadFactorLimit;
  iGroundEffect = 1;
  iGravityType = 0;
  // Every control loop starts switched off until ReadInput copies the input's switches.
  for (int& s : iLoop) s = 0;
  iTestOn = 0;
  Start.dRoll = 0.0;
  Start.dPath = 0.0;
  iNEng = 1;
  iAeroSet = 0;
}

void ACF_BUFFER::SetMessage(const char* text) { copy_string(cMessage, sizeof cMessage, text); }

void ACF_BUFFER::ReadInput() {
  const ACF_INPUT& in = *pInput;

  // References, flags and strings.
  pAirplane = in.pAirplane;
  pLqr = in.pLqr;
  iLqrState = in.iLqrState;
  iCommandedPhase = in.uPhase;
  iClosedLoop = in.iClosedLoop;
  iAnalysis = in.iAnalysis;
  copy_string(cDataDir, sizeof cDataDir, in.cDataDir);
  copy_string(cLqrFile, sizeof cLqrFile, in.cLqrFile);

  // Start position and attitude.
  take(Start.dLatitude, in.dLatitude, kDegToRad);
  take(Start.dLongitude, in.dLongitude, kDegToRad);
  take_clamped(Start.dAltitude, in.dAltitude, 0.0, kMaxAltitude_m);
  // The degree and radian forms are written together, so they always describe the same heading.
  if (std::isfinite(in.dHeading)) {
    Start.dHeadingDeg = in.dHeading;
    Start.dHeading = in.dHeading * kDegToRad;
  }
  take(Start.dRoll, in.dRoll, kDegToRad);
  take(Start.dPath, in.dPath, kDegToRad);
  take_clamped(Start.dAirspeed, in.dAirspeed, 0.0, kMaxAirspeed_m_s);
  Start.iFuelState = in.iFuelState;
  Start.iPayloadState = in.iPayloadState;
  Start.iEngineOn = in.bEngineOn;
  Start.iCasFlag = in.bCasFlag;
  Start.iTrimOnInit = in.bTrimOnInit;
  take_clamped(Start.dFreezeTime, in.dFreezeTime, 0.0, kMaxFreezeTime_s);

  // Day.
  take(Start.dSeaTemperature, static_cast<double>(in.fTemperature) + kZeroCelsius_K);
  take(Start.dSeaPressure, in.fPressure);

  // Ground start: low and slow with wheels.
  const bool wheels = pAirplane != nullptr && pAirplane->NWheels >= 1;
  // The test uses the already clamped altitude and airspeed. For example, 0.5 m and 60 m/s with
  // wheels gives a ground start at 0 m and 0 m/s. With 80 m/s instead, the start is airborne at 3
  // m.
  if (Start.dAltitude <= kGroundStartAltitude_m && Start.dAirspeed <= kGroundStartAirspeed_m_s &&
      wheels) {
    Start.dAltitude = 0.0;
    Start.dAirspeed = 0.0;
    Start.iAirborne = 0;
  } else {
    if (Start.dAltitude < kLowestAirborneAltitude_m) Start.dAltitude = kLowestAirborneAltitude_m;
    // A trimmed airborne start below 5 m/s is raised to 5 m/s. Untrimmed starts keep their
    // airspeed.
    if (Start.iTrimOnInit && Start.dAirspeed < ACF_BUFFER::kLowestTrimAirspeed_m_s)
      Start.dAirspeed = ACF_BUFFER::kLowestTrimAirspeed_m_s;
    Start.iAirborne = 1;
  }

  // Terrain.
  Terrain.iExternal = in.bExternalTerrain;
  take(Terrain.dGroundLongitude, in.dGroundLongitude);
  take(Terrain.dGroundLatitude, in.dGroundLatitude);
  take(Terrain.dGroundHeight, in.dGroundHeight);
  take_vector(Terrain.GroundNormalLocal, in.GroundNormalLocal);
  // An external source supplies the ECEF point and normal directly. Otherwise they are built from
  // the geodetic degrees and the NED normal read above.
  if (Terrain.iExternal) {
    take_vector(Terrain.GroundPoint, in.GroundPoint);
    take_vector(Terrain.GroundNormal, in.GroundNormal);
    Terrain.iValid = in.bGroundValid;
  } else {
    // The input's ground position is in degrees, while the geodesy helpers take radians.
    const double lat = Terrain.dGroundLatitude * kDegToRad;
    const double lon = Terrain.dGroundLongitude * kDegToRad;
    VECTOR3 geo;
    geo.Set(lat, lon, Terrain.dGroundHeight);
    geodetic_to_ecef(geo, Terrain.GroundPoint);
    ned_to_ecef_vector(Terrain.GroundNormal, Terrain.GroundNormalLocal, lat, lon);
    Terrain.iValid = in.bGroundValidLocal;
  }
  Terrain.iBelowGround = in.iBelowGround;
  Terrain.iPointNumber = in.iPointNumber;

  // Controls.
  take_clamped(Ctrl.dStickPitch, in.fStickPitch, -1.0, 1.0);
  take_clamped(Ctrl.dStickRoll, in.fStickRoll, -1.0, 1.0);
  take_clamped(Ctrl.dPedal, in.fPedal, -1.0, 1.0);
  take_clamped(Ctrl.dTrimPitch, in.fTrimPitch, -1.0, 1.0);
  take_clamped(Ctrl.dTrimRoll, in.fTrimRoll, -1.0, 1.0);
  take_clamped(Ctrl.dTrimYaw, in.fTrimYaw, -1.0, 1.0);
  take_clamped(Ctrl.dBrakeLeft, in.fBrakeLeft, 0.0, 1.0);
  take_clamped(Ctrl.dBrakeRight, in.fBrakeRight, 0.0, 1.0);
  take_clamped(Ctrl.dAirBrake, in.fAirBrake, 0.0, 1.0);
  take_clamped(Ctrl.dGear, in.fGear, 0.0, 1.0);
  take_clamped(Ctrl.dFlaps, in.fFlaps, 0.0, 1.0);
  take(Ctrl.dThrottle, in.fThrottle);

  // Switches and the flight-test block.
  iTestOn = in.iTestOn;
  iGyroOn = in.iGyroOn;
  iGravityType = in.iGravityType;
  for (int k = 0; k < LOOP_COUNT; ++k) iLoop[k] = in.iLoop[k];
  for (int k = 0; k < FLIGHT_TEST_BLOCK::TEST_SET_COUNT; ++k) {
    take(Test.Ctrl[k].dStartTime, in.Test.Ctrl[k].dStartTime);
    take(Test.Ctrl[k].dStepTime, in.Test.Ctrl[k].dStepTime);
    take(Test.Ctrl[k].dValue, in.Test.Ctrl[k].dValue);
    Test.Ctrl[k].iType = in.Test.Ctrl[k].iType;
  }
  take(Test.dAlpha, in.Test.dAlpha);
  take(Test.dBeta, in.Test.dBeta);
  take(Test.dAirspeed, in.Test.dAirspeed);
  take(Test.dRollRate, in.Test.dRollRate);
  take(Test.dPitchRate, in.Test.dPitchRate);
  take(Test.dYawRate, in.Test.dYawRate);
  take(Test.dPhi, in.Test.dPhi);
  take(Test.dTheta, in.Test.dTheta);
  Test.iControlTest = in.Test.iControlTest;
  Test.iChannel = in.Test.iChannel;
  Test.iDisturbance = in.Test.iDisturbance;
  // The runway state is capped at 2 (ICE).
  iRunwayState = in.bRunwayState > 2 ? 2 : in.bRunwayState;
  take(Linear.dAilStep, in.dAilStep);

  // Frame step from the driver's clock.
  if (!std::isnan(in.dRealTime)) {
    // The frame step is the time since the previous finite real time, limited to 0.001..0.1 s. A
    // driver time of 10.02 after 10.00 gives 0.02. A first pass at 1000 s after the initial 0
    // gives 0.1.
    dFrameStep = clamp_d(kMinFrameStep_s, kMaxFrameStep_s, in.dRealTime - dPrevRealTime);
    if (std::isnan(dFrameStep)) dFrameStep = kMaxFrameStep_s;  // inf - inf
    // Only a finite time becomes the reference, so an infinite time produces one 0.1 s step and
    // the next difference is still computable.
    if (std::isfinite(in.dRealTime)) dPrevRealTime = in.dRealTime;
  }

  iAeroSet = in.iAeroSet;
  iAeroType = in.iAeroType;
}

void ACF_BUFFER::WriteOutput() {
  ACF_OUTPUT& out = *pOutput;
  const ACF_MODEL_OUT& m = Model;

  out.dTime = m.dTime;
  out.dStep = m.dStep;
  // Position, alpha and beta go from radians to degrees. The other fields are copied in the units
  // the model wrote them.
  out.dLongitude = m.dLongitude * kRadToDeg;
  out.dLatitude = m.dLatitude * kRadToDeg;
  out.dAltitude = m.dAltitude;
  out.dHeightAboveGround = m.dHeightAboveGround;
  out.dU = m.dU;
  out.dV = m.dV;
  out.dW = m.dW;
  out.dP = m.dP;
  out.dQ = m.dQ;
  out.dR = m.dR;
  out.dPhi = m.dPhi;
  out.dTheta = m.dTheta;
  out.dPsi = m.dPsi;
  out.dTAS = m.dTAS;
  out.dIAS = m.dIAS;
  out.dCAS = m.dCAS;
  out.dEAS = m.dEAS;
  out.dVerticalSpeed = m.dVerticalSpeed;
  out.dHorizGroundSpeed = m.dHorizGroundSpeed;
  out.dGroundSpeed = m.dGroundSpeed;
  out.dMach = m.dMach;
  out.dPath = m.dPath;
  out.dAlpha = m.dAlpha * kRadToDeg;
  out.dBeta = m.dBeta * kRadToDeg;
  out.dBall = m.dBall;
  out.dElevator = m.dElevator;
  out.dAileron = m.dAileron;
  out.dRudder = m.dRudder;
  out.dHeading = m.dHeading;
  out.dTrack = m.dTrack;
  // The thrust is the buffer's total, not a field of the model block.
  out.dThrust = dThrust;
  out.dMass = m.dMass;
  out.iAlphaLimit = m.iAlphaLimit;
  // The feedback law's state while the LQR loop is switched on, else 0.
  out.iLqrLawState = iLoop[LOOP_LQR] ? iLqrLaw : 0;
  out.dDensity = dDensity;
  out.dTemperature = dTemperature;
  out.dPressure = dPressure;
  out.dSoundSpeed = dSoundSpeed;
  out.WindNed = m.WindNed;

  // Load factor limited to dLoadLimit in magnitude.
  VECTOR3 n = m.LoadFactor;
  // The vector is scaled down only when its length exceeds the limit. (0, 0, 250) with limit 100
  // gives s = 2.5 and (0, 0, 100). A vector of length 80 gives s = 1 and stays unchanged. A limit
  // of 0 or less falls back to kLoadFactorLimit.
  const double length = std::sqrt(n.Dot(n));
  const double limit = dLoadLimit > 0.0 ? dLoadLimit : kLoadFactorLimit;
  const double s = length / limit > 1.0 ? length / limit : 1.0;
  n.DivAssign(s);
  out.LoadFactor = n;
  // The limited vector is written back, so the model block and the output agree.
  Model.LoadFactor = n;

  // Eye block, centre of mass, status.
  out.EyeEcef = Eye.EyeEcef;
  out.EarthAttitudeDeg = Eye.EarthAttitudeDeg;
  out.LocalDown = Eye.LocalDown;
  out.CgEcef = Eye.CgEcef;
  out.CollisionOffset = Eye.CollisionOffset;
  out.iLow = Eye.iLow;
  out.iCollisionPoint = Eye.iCollisionPoint;
  out.dEyeLongitude = Eye.dEyeLongitude;
  out.dEyeLatitude = Eye.dEyeLatitude;
  out.dEyeHeight = Eye.dEyeHeight;
  out.dEyeHeading = Eye.dEyeHeading;
  out.dEyePitch = Eye.dEyePitch;
  out.dEyeRoll = Eye.dEyeRoll;
  out.CgEcefCopy = Cg.CgEcef;
  out.EarthAttitude = Cg.EarthAttitude;
  out.iOnGround = m.iOnGround;
  out.iPhase = iPhase;
  out.iStatus = iStatus;
  out.iLqrState = iLqrState;
  copy_string(out.cMessage, sizeof out.cMessage, cMessage);

  // After this, the history holds this pass's values, which FillPowerInput hands to the engines.
  SaveHistory();
}

void ACF_BUFFER::WriteIdleOutput() {
  ACF_OUTPUT& out = *pOutput;
  const double lat = Start.dLatitude;
  const double lon = Start.dLongitude;

  VECTOR3 geo;
  // The eye and the centre of mass share one point 5000 m above the start latitude and longitude.
  geo.Set(lat, lon, kIdleEyeHeight_m);
  geodetic_to_ecef(geo, out.EyeEcef);
  out.CgEcef = out.EyeEcef;
  VECTOR3 local;
  // With no model, the attitude is wings level and nose level at the start heading.
  local.Set(0.0, 0.0, Start.dHeading);
  VECTOR3 earth;
  euler_ned_to_ecef(local, earth, lat, lon);
  // The components are written in reverse order because the eye block orders its angles psi,
  // theta, phi, while the converted attitude orders them phi, theta, psi.
  out.EarthAttitudeDeg.Set(earth.z * kRadToDeg, earth.y * kRadToDeg, earth.x * kRadToDeg);
  latlon_unit_vector(out.LocalDown, lat, lon);
  // The vector is negated so that LocalDown holds the local-down direction.
  out.LocalDown.MulAssign(-1.0);
  out.CollisionOffset.Zero();
  out.iLow = 0;
  out.iCollisionPoint = -1;
  out.dEyeLongitude = lon * kRadToDeg;
  out.dEyeLatitude = lat * kRadToDeg;
  out.dEyeHeight = kIdleEyeHeight_m;
  out.dEyeHeading = Start.dHeadingDeg;
  out.dEyePitch = 0.0;
  out.dEyeRoll = 0.0;

  out.dU = Start.dAirspeed;
  out.dV = 0.0;
  out.dW = 0.0;
  out.dP = 0.0;
  out.dQ = 0.0;
  out.dR = 0.0;
  out.dPhi = 0.0;
  out.dTheta = 0.0;
  out.dPsi = Start.dHeading;
  out.dTAS = Start.dAirspeed;
  out.dHorizGroundSpeed = Start.dAirspeed;
  // Before any atmosphere has been computed the sound speed is 0, and Mach is then reported as 0
  // instead of dividing by zero.
  out.dMach = dSoundSpeed > 0.0 ? Start.dAirspeed / dSoundSpeed : 0.0;
  out.dAlpha = 0.0;
  out.dBeta = 0.0;
  out.dBall = 0.0;
  out.dVerticalSpeed = 0.0;
  // The idle load factor is 1 g along the body z axis. It is also copied into the model block so
  // both report the same value.
  out.LoadFactor.Set(0.0, 0.0, 1.0);
  Model.LoadFactor = out.LoadFactor;
  out.dLongitude = lon * kRadToDeg;
  out.dLatitude = lat * kRadToDeg;
  out.dAltitude = Start.dAltitude;
  out.dHeightAboveGround = Start.dAltitude;
  out.dHeading = Start.dHeadingDeg;
  out.dTrack = Start.dHeadingDeg;
  out.dThrust = 0.0;
  out.iAlphaLimit = 0;
  out.iOnGround = 0;
  out.WindNed.Zero();

  out.CgEcefCopy = Cg.CgEcef;
  out.EarthAttitude = Cg.EarthAttitude;
  out.dDensity = dDensity;
  out.dTemperature = dTemperature;
  out.dPressure = dPressure;
  out.dSoundSpeed = dSoundSpeed;
  out.iPhase = iPhase;
  out.iStatus = iStatus;
  out.iLqrState = iLqrState;
  copy_string(out.cMessage, sizeof out.cMessage, cMessage);
}

void ACF_BUFFER::ClearOutputs() {
  dThrust = 0.0;
  // The model block is value-initialised, which returns every field to its default of zero.
  Model = ACF_MODEL_OUT();
}

void ACF_BUFFER::SetAtmosphere(STD_ATMOSPHERE& atmosphere) {
  // The atmosphere is anchored at altitude 0 with the day's sea-level temperature and pressure
  // from the start block.
  atmosphere.SetConditions(0.0, Start.dSeaTemperature, Start.dSeaPressure);
}

void ACF_BUFFER::UpdateEnvironment(STD_ATMOSPHERE& atmosphere) {
  // While INITIALIZE is commanded, the height is the terrain plus the start altitude. For example,
  // terrain at 400 m and a start altitude of 300 m give 700 m. In every other phase it is the
  // model's altitude.
  const double h = iCommandedPhase == PHASE_INITIALIZE
                       ? Terrain.dTerrainHeight + Start.dAltitude
                       : Model.dAltitude;
  // A non-finite height skips Compute. The copies below then take the atmosphere's existing
  // values, and any non-finite value leaves the buffer's value unchanged.
  if (std::isfinite(h)) atmosphere.Compute(h);
  take(dDensity, atmosphere.rho);
  take(dTemperature, atmosphere.T);
  take(dPressure, atmosphere.p);
  take(dSoundSpeed, atmosphere.a);

  const ACF_INPUT& in = *pInput;
  take(Wind.dWsLatitude, in.dWsLatitude);
  take(Wind.dWsLongitude, in.dWsLongitude);
  take(Wind.dWsBottom, in.dWsBottom);
  take(Wind.dWsHeight, in.dWsHeight);
  take(Wind.dWsDiameter, in.dWsDiameter);
  take(Wind.dWsRootSpeed, in.dWsRootSpeed);
  Wind.iWsOn = in.bWsOn;
  // Turbulence is capped at 3 (EXTREME).
  Wind.iTurbulence = in.bTurbulence > 3 ? 3 : in.bTurbulence;
  take(Wind.dWindCourse, in.dWindCourse);
  take(Wind.dWindHorizSpeed, in.dWindHorizSpeed);
  take(Wind.dWindVertSpeed, in.dWindVertSpeed);
}

void ACF_BUFFER::SaveHistory() {
  History.dTime = Model.dTime;
  History.dStep = Model.dStep;
  History.dTrimThrust = Model.dTrimThrust;
  History.dDensity = dDensity;
  History.dAltitude = Model.dAltitude;
  History.dTAS = Model.dTAS;
  History.dMach = Model.dMach;
}

void ACF_BUFFER::FillPowerInput(POWER_INPUT& input) {
  // The history is refreshed first, so the engines receive the model values as they stand at this
  // call.
  SaveHistory();
  input.dTime = History.dTime;
  input.dStep = History.dStep;
  input.dTrimThrust = History.dTrimThrust;
  input.dDensity = History.dDensity;
  input.dAltitude = History.dAltitude;
  input.dTAS = History.dTAS;
  input.dMach = History.dMach;
  // One throttle lever drives every engine.
  for (double& throttle : input.dThrottle) throttle = Ctrl.dThrottle;
  input.pAirplane = pAirplane;
}

void ACF_BUFFER::CopyPowerOutput(const POWER_OUTPUT& output) {
  int n = output.iNEng;
  // The engine count is kept within 1..kMaxEngines. A reported 0 still copies Engine[0], and a
  // larger count cannot index past Engine. Slots beyond n keep their old contents.
  if (n < 1) n = 1;
  if (n > kMaxEngines) n = kMaxEngines;
  iNEng = n;
  iPowerStatus = output.iStatus;
  for (int k = 0; k < n; ++k) Engine[k] = output.Engine[k];
}
