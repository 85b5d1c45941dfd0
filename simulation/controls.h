// Control devices of the aircraft model. CONTROLS turns the pilot's stick,
// trim and pedal positions (each -1..1) into elevator, aileron and rudder
// deflections [deg] through one CTRL_DEVICE per surface, carries the flap,
// air-brake and gear levers (0..1) and the ground-effect switch to the
// aerodynamics, and during a flight test replaces one channel's deflection by
// a step, single step or doublet. It also inverts the gearing: for given
// deflections it finds the stick positions that produce them.
//
// The aircraft model owns one CONTROLS, initialises it once and steps it once
// per executive pass; every operation reads a plain CONTROLS_INPUT that the
// model fills (or the buffer forms below fill from the executive's buffer),
// so the devices run and are tested without the executive.
// Nothing here allocates after construction; the only message is the
// solver's, for a gearing whose law has a flat point and cannot be inverted.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "simulation/acf_records.h"

struct CONTROL_GEARING;
struct AIRPLANE_DATA;
struct ACF_BUFFER;

// What one step of the controls reads: frame time and step, the test
// settings, the pilot's positions after the executive's conversion and the
// levers.
struct CONTROLS_INPUT {
  enum { CHANNEL_ELEVATOR = 0, CHANNEL_AILERONS = 1, CHANNEL_RUDDER = 2 };

  double dTime = 0.0;        // frame time [s]
  double dStep = 0.0;        // frame step [s]; 0 runs the laws without lag
  int32_t iFlying = 0;       // 1 when the commanded phase is FLY
  int32_t iTestOn = 0;       // flight-test switch
  int32_t iTestControl = 0;  // 1 when the test drives a control surface
  int32_t iTestChannel = 0;  // CHANNEL_*; any other value changes nothing
  // In the flight-test block's order (FLIGHT_TEST_BLOCK::TEST_ELEVATOR,
  // TEST_RUDDER, TEST_AILERON).
  TEST_CONTROL_INPUT Test[FLIGHT_TEST_BLOCK::TEST_SET_COUNT];
  double dPitchStick = 0.0;  // -1..1
  double dRollStick = 0.0;
  double dPedal = 0.0;
  double dPitchTrim = 0.0;
  double dRollTrim = 0.0;
  double dYawTrim = 0.0;
  double dFlaps = 0.0;       // 0..1
  double dAirBrake = 0.0;
  double dGear = 0.0;
  int32_t iGroundEffect = 1;

  // The same values from the executive's buffer: model time, frame step,
  // commanded phase, test switch and block, pilot's controls and levers.
  static CONTROLS_INPUT FromBuffer(const ACF_BUFFER& buffer);
};

// Gearing of one surface, deflection = A * x + B [deg] for the stick state x,
// with the surface's lag time constant [s], sine correction [-] and the
// travel limits B -/+ |A|.
class CTRL_DATA : public MEMFUN {
 public:
  double dA = 0.0;        // gain [deg per unit input]
  double dB = 0.0;        // offset [deg]
  double dDelay = 0.0;    // lag time constant tau [s]
  double dSinCorr = 0.0;  // sine correction k [-]
  double dLower = 0.0;    // B - |A| [deg]
  double dUpper = 0.0;    // B + |A| [deg]

  virtual ~CTRL_DATA() = default;
  // Copies A, B, Delay and SinCorr and sets the limits.
  void SetGearing(const CONTROL_GEARING& gearing);
  void SetLimits();
};

// One control surface: the shaped and lagged stick law, its inversion and
// the flight-test signals.
class CTRL_DEVICE : public CTRL_DATA {
 public:
  // Test signal types (TEST_CONTROL_INPUT::iType).
  enum { TEST_STEP = 0, TEST_SINGLE_STEP = 1, TEST_DOUBLE_STEP = 2 };

  double dStick = 0.0;        // stick state: corrected and lagged input
  double dDeflection = 0.0;   // A * dStick + B of the last evaluation [deg]
  double dTestBase = 0.0;     // deflection the test signals start from [deg]
  int32_t iTestLatch = 0;     // 1 once the test base is taken
  double dFoundStick = 0.0;   // stick position of the last inversion
  double dTarget = 0.0;       // target deflection of the inversion [deg]

  ~CTRL_DEVICE() override = default;
  // Clears tau, k, the stick state, the test base and the latch.
  virtual void Init();
  // Residual of the inversion at stick position x: stores the corrected
  // state and its deflection and returns deflection - target.
  virtual double StickLaw(double x);
  virtual double SingleStep(double amplitude, double t, double t0, double T) const;
  virtual double DoubleStep(double amplitude, double t, double t0, double T) const;

  // x* = u - k sin(pi u), lagged with tau over dt (dt = 0: no lag), snapped
  // to x* within 0.01; returns and stores the unclamped deflection.
  double StickLawLagged(double u, double dt);
  // The same law returning the lagged state without the gearing.
  double StickLagged(double u, double dt);
  // Stick position that gives the deflection delta (half Newton steps,
  // each halved further until the residual falls). The stick state becomes the corrected value of that
  // position, so the lagged law continues from it without a jump. A zero
  // gain leaves the deflection independent of the stick: the answer is the
  // neutral stick 0.
  double StickFromDeflection(double delta);
  // Deflection of a test signal at frame time t. The first call in the
  // device's life takes the current target deflection as the base.
  double TestInput(const TEST_CONTROL_INPUT& signal, double t);

  // Corrections at most, relaxation, stop thresholds and difference step of
  // the inversion.
  static constexpr int kMaxCorrections = 500;
  static constexpr double kRelaxation = 0.5;
  static constexpr double kResidualSq = 1e-24;
  static constexpr double kStallSq = 1e-30;
  static constexpr int kMaxBacktracks = 60;
  static constexpr double kDiffStep = 1e-5;
  static constexpr double kSolveTol = 1e-15;
  static constexpr double kSnap = 0.01;           // lag snap band
  static constexpr double kEndlessStep_s = 1e9;   // duration of a step signal
};

class ELEVATOR : public CTRL_DEVICE {
 public:
  ~ELEVATOR() override {}
};

class AILERONS : public CTRL_DEVICE {
 public:
  ~AILERONS() override {}
};

class RUDDER : public CTRL_DEVICE {
 public:
  ~RUDDER() override {}
};

class CONTROLS : public MEMFUN {
 public:
  double dFlaps = 0.0;     // flap lever 0..1
  double dAirBrake = 0.0;  // air-brake lever 0..1
  double dGear = 0.0;      // landing-gear lever 0..1
  int32_t iGroundEffect = 1;
  double dElevator = 0.0;  // deflections [deg]
  double dAileron = 0.0;
  double dRudder = 0.0;
  double dElevatorInput = 0.0;  // pitch stick + pitch trim
  double dAileronInput = 0.0;   // roll stick + roll trim
  double dRudderInput = 0.0;    // pedal + yaw trim
  ELEVATOR* Elevator = nullptr;
  AILERONS* Ailerons = nullptr;
  RUDDER* Rudder = nullptr;

  CONTROLS();
  virtual ~CONTROLS();
  CONTROLS(const CONTROLS&) = delete;
  CONTROLS& operator=(const CONTROLS&) = delete;

  // Clears deflections, inputs and history, takes the three gearings of the
  // aircraft, sets the inputs from in and runs Update. Returns 0.
  int Init(const AIRPLANE_DATA& airplane, const CONTROLS_INPUT& in);
  // The same from the executive's buffer and its aircraft; -1 when the
  // buffer names no aircraft.
  int Init(const ACF_BUFFER& buffer);
  void Step(const ACF_BUFFER& buffer);
  // Inputs from the pilot's positions, then Update.
  void Step(const CONTROLS_INPUT& in);
  // Test signal or lagged stick laws, then the levers and the ground-effect
  // switch.
  void Update(const CONTROLS_INPUT& in);
  // Stores the deflections and inverts each device; the stick positions
  // found become the three inputs.
  void SetDeflections(double elevator, double aileron, double rudder);
  // Clears deflections, inputs and history; ground-effect switch 1.
  void Reset();

  // True when in puts a test signal on a surface.
  static bool TestActive(const CONTROLS_INPUT& in);
};
