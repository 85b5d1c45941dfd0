// Records of analysed flight conditions: one stability point (STAB_POINT)
// with its eigen analysis (EIGEN_RESULT) and roll response (ROLL_RESULT),
// one trim point (TRIM_POINT) and one regular turn (TURN_POINT), and the
// mode codes that name the aircraft modes.
//
// Plain fixed-size data, copied whole by value; tables of them are
// altitude-major (altitude i, airspeed k at i * nV + k) and zero-filled when
// allocated. State order everywhere: u, v, w [m/s], p, q, r [rad/s], theta,
// phi [rad] (LIN_STATE); control order: elevator, aileron, rudder
// (LIN_CONTROL). Written by the stability analysis into the executive's
// output record; read by the analysis engine, result files, reports, charts.
#pragma once

#include <cstdint>

// Mode code of an eigenvalue.
enum MODE_CODE : int32_t {
  MODE_UNIDENTIFIED = 0,
  MODE_PHUGOID = 1,
  MODE_SHORT_PERIOD = 2,
  MODE_DUTCH_ROLL = 3,
  MODE_ROLL = 4,
  MODE_SPIRAL = 5,
  MODE_ROLL_SPIRAL = 6,
  MODE_COUNT = 7
};

// Long and short (blank-padded to seven characters) names of a mode code;
// a code outside 0..6 gives the names of MODE_UNIDENTIFIED.
const char* mode_long_name(int32_t code);
const char* mode_short_name(int32_t code);

// States of the linear model and of the regulator, in storage order.
enum LIN_STATE : int {
  LIN_U = 0,
  LIN_V = 1,
  LIN_W = 2,
  LIN_P = 3,
  LIN_Q = 4,
  LIN_R = 5,
  LIN_THETA = 6,
  LIN_PHI = 7,
  LIN_STATE_COUNT = 8
};

// Controls of the linear model, in storage order (deflections in degrees).
enum LIN_CONTROL : int {
  LIN_ELEVATOR = 0,
  LIN_AILERON = 1,
  LIN_RUDDER = 2,
  LIN_CONTROL_COUNT = 3
};

// Eight eigenvalues in the solver's order; a complex pair takes two
// adjacent indices, the member with positive imaginary part first.
// Matrices: row = state (LIN_STATE), column = eigenvalue index.
struct EIGEN_RESULT {
  static constexpr int kN = LIN_STATE_COUNT;

  double dUFreq[kN] = {};       // undamped natural frequency |lambda| [rad/s]
  double dDampR[kN] = {};       // damping ratio -Re/|lambda|
  double dPeriod[kN] = {};      // 2 pi/|Im| [s]; 0 for a real eigenvalue
  double dTHalf[kN] = {};       // -ln 2/Re [s]; negative when unstable
  int32_t iMode[kN] = {};       // MODE_CODE of each eigenvalue
  double dPhase[kN][kN] = {};   // phase [deg] to the largest component (1e8 marks it)
  double dPhys[kN][kN] = {};    // physically normed magnitudes
  double dRe[kN] = {};          // real parts [1/s]
  double dIm[kN] = {};          // imaginary parts [rad/s]
  double dVecRe[kN][kN] = {};   // eigenvectors (unit norm), real parts
  double dVecIm[kN][kN] = {};   // imaginary parts
  // Closed loop only (iClosedLoop 1): the roots of the closed-loop matrix
  // beside the eight, so that every root is in the results once. Listed
  // here: the roots of the channel states that no aircraft state drives
  // (the pilot's remnant filter, the frozen states of the channels that
  // are off) and the other roots that move the channel states more than
  // the aircraft (actuators, filters), iChannelAircraft 0; and roots of the
  // aircraft's motion that no mode place took, iChannelAircraft 1. Not
  // listed: a root whose conjugate is among the eight (the pair is shown
  // there). Each distinct root once, a pair by its member with Im > 0. At
  // most the 28 closed-loop states less the eight of the aircraft.
  int32_t iClosedLoop = 0;
  static constexpr int kChannelMax = 20;
  int32_t nChannel = 0;
  double dChannelRe[kChannelMax] = {};  // [1/s]
  double dChannelIm[kChannelMax] = {};  // [rad/s], >= 0
  int32_t iChannelAircraft[kChannelMax] = {};
};

// Roll response to an aileron step.
struct ROLL_RESULT {
  static constexpr int kAngles = 4;
  static constexpr int kSamples = 1000;

  double dPhiTab[kAngles] = {};    // roll angles 30, 45, 60, 90 [deg]
  double dOmxTab[kAngles] = {};    // roll rate when each is first exceeded [deg/s]
  double dTimeTab[kAngles] = {};   // time when each is first exceeded [s]
  double dTR = 0.0;                // roll time constant [s]
  double dOmxConst = 0.0;          // steady roll rate [deg/s]
  double dOmxTR = 0.0;             // roll rate at t = dTR [deg/s]
  double dOmxDotTR = 0.0;          // roll acceleration at t = dTR [deg/s^2]
  double dT[kSamples] = {};        // sample times, every 0.05 s from 0.05 s [s]
  double dPhi[kSamples] = {};      // roll angle [deg]
  double dOmx[kSamples] = {};      // roll rate [deg/s]
  double dOmxDot[kSamples] = {};   // roll acceleration [deg/s^2]
  int32_t iCount = 0;              // valid samples (at most kSamples)
};

// Room of the one-line reason a trim failed (describe_trim_verdict's text).
constexpr int kTrimReasonSize = 100;
// The reason of a condition whose model could not be set up at all.
inline constexpr char kConditionNotStarted[] = "the model could not be set up at this condition";

// Where the regulator took its gains for a closed-loop condition.
enum LQR_GAINS_SOURCE : int32_t {
  LQR_GAINS_NONE = 0,     // the regulator is not in the loop (or the point is open loop)
  LQR_GAINS_TABLE = 1,    // the gain table at the condition
  LQR_GAINS_EDGE = 2,     // the condition is outside the table: its nearest edge
  LQR_GAINS_MISSING = 3,  // no gains (an undesigned point): the regulator's loop stayed open
};

// One analysed flight condition. Valid when iTrimFail is 0.
struct STAB_POINT {
  double dTAS = 0.0;      // true airspeed [m/s]
  double dEAS = 0.0;      // equivalent airspeed [m/s]
  double dCAS = 0.0;      // calibrated airspeed [m/s]
  double dIAS = 0.0;      // indicated airspeed [m/s]
  double dMach = 0.0;
  double dH = 0.0;        // requested altitude [m]
  int32_t iTrimFail = 0;  // 0 trimmed; non-zero trim failed or NaN
  EIGEN_RESULT Eigen;
  ROLL_RESULT Roll;
  double dThrust = 0.0;   // thrust at trim [N]
  double dPath = 0.0;     // flight-path angle [deg]
  double dAlpha = 0.0;    // angle of attack [deg]
  double dBeta = 0.0;     // sideslip [deg]
  double dElev = 0.0;     // elevator [deg]
  double dAil = 0.0;      // aileron [deg]
  double dRud = 0.0;      // rudder [deg]
  double dNAlpha = 0.0;   // load-factor gradient n/alpha [1/rad]
  double dCLTrim = 0.0;   // lift coefficient at trim
  double dCDTrim = 0.0;   // drag coefficient at trim
  double dCLCD = 0.0;     // lift-to-drag ratio at trim
  int32_t iLqrGains = LQR_GAINS_NONE;  // LQR_GAINS_SOURCE of a closed-loop condition
  // 1 when level flight is not possible: the trim needs a thrust below zero
  // or above dThrustGives, what the engine gives at full throttle [N].
  int32_t iThrustShort = 0;
  double dThrustGives = 0.0;
  // Why the trim failed, one line (empty while iTrimFail is 0).
  char cTrimFailure[kTrimReasonSize] = {};
};

// One trimmed condition with its open-loop linear model.
struct TRIM_POINT {
  static constexpr int kN = LIN_STATE_COUNT;
  static constexpr int kM = LIN_CONTROL_COUNT;

  double dTAS = 0.0;          // [m/s]
  double dEAS = 0.0;          // [m/s]
  double dIAS = 0.0;          // [m/s]
  double dMach = 0.0;
  double dH = 0.0;            // the executive's altitude [m]
  int32_t iStatus = 0;        // -1 failed or alpha limit; 1 thrust excess >= 0; else 0
  int32_t iTrimFail = 0;      // the executive's trim-failure flag
  double dA[kN][kN] = {};     // state matrix, row-major
  double dB[kN][kM] = {};     // control matrix (per degree)
  double dX0[kN] = {};        // trim state
  double dElev = 0.0;         // trim deflections [deg]
  double dAil = 0.0;
  double dRud = 0.0;
  double dThrustExcess = 0.0; // available minus trim thrust [N]
  int32_t iThrustShort = 0;   // as STAB_POINT's: the trim's thrust mark
  double dThrustGives = 0.0;  // [N]
  char cTrimFailure[kTrimReasonSize] = {};  // as STAB_POINT's
};

// One regular turn (speeds in km/h).
struct TURN_POINT {
  double dTAS = 0.0;          // [km/h]
  double dEAS = 0.0;          // [km/h]
  double dIAS = 0.0;          // [km/h]
  double dMach = 0.0;
  double dH = 0.0;            // altitude [m]
  int32_t iStatus = 0;        // -1 failed or alpha limit; 1 thrust excess >= 0; else 0
  int32_t iTrimFail = 0;
  double dGz = 0.0;           // normal load factor (1 in level flight)
  double dP = 0.0;            // body rates [rad/s]
  double dQ = 0.0;
  double dR = 0.0;
  double dOmega = 0.0;        // total angular rate [rad/s]
  double dRadius = 0.0;       // turn radius [m]; 0 when dOmega < 1e-7
  double dHalfTurn = 0.0;     // time of a half turn [s]; 0 when dOmega < 1e-7
  double dAlpha = 0.0;        // [deg]
  double dBeta = 0.0;         // [deg]
  double dTheta = 0.0;        // pitch angle [rad]
  double dPhi = 0.0;          // roll angle [rad]
  double dElev = 0.0;         // [deg]
  double dAil = 0.0;
  double dRud = 0.0;
  double dThrust = 0.0;       // [N]
  int32_t iAlphaLimit = 0;    // angle-of-attack limit flag
  double dThrustExcess = 0.0; // [N]
  int32_t iThrustShort = 0;   // as STAB_POINT's: the trim's thrust mark
  double dThrustGives = 0.0;  // [N]
  char cTrimFailure[kTrimReasonSize] = {};  // as STAB_POINT's
};

// The reason a condition was not analysed, for a record whose iTrimFail is
// not 0: the trim's own line, else a general one.
const char* trim_failure_text(const char* reason);
