// Control devices: stick shaping, lag, gearing, its inversion and the
// flight-test signals.
#include "simulation/controls.h"

#include <cmath>

#include "aircraft_data/tarn_data.h"
#include "foundation/linear_solvers.h"
#include "simulation/acf_buffer.h"
#include "foundation/units.h"

namespace {

using units::kPi;

}  // namespace

// ------------------------------------------------------------ CTRL_DATA

void CTRL_DATA::SetGearing(const CONTROL_GEARING& gearing) {
  dA = gearing.A;
  dB = gearing.B;
  dDelay = gearing.Delay;
  dSinCorr = gearing.SinCorr;
  SetLimits();
}

void CTRL_DATA::SetLimits() {
  // Taking |A| keeps dLower <= dUpper when the gain is negative.
  dLower = dB - std::fabs(dA);
  dUpper = dB + std::fabs(dA);
}

// ------------------------------------------------------------ CTRL_DEVICE

void CTRL_DEVICE::Init() {
  // Only the lag time and sine correction are cleared here, not A and B. CONTROLS::Init therefore
  // sets the gearing after Reset, or these two would stay zero.
  dDelay = 0.0;
  dSinCorr = 0.0;
  dStick = 0.0;
  dTestBase = 0.0;
  iTestLatch = 0;
}

double CTRL_DEVICE::StickLagged(double u, double dt) {
  // Example: u = 0.5 and k = 0.1 give 0.5 - 0.1 sin(pi/2) = 0.4.
  const double shaped = u - dSinCorr * std::sin(kPi * u);
  double x = shaped;
  // The readers take no negative lag time; one set otherwise is no lag, so
  // the divisor never reaches zero.
  const double lag = dDelay > 0.0 ? dDelay : 0.0;
  // Implicit first-order lag. Example: tau = 0.1, dt = 0.02, previous state 0 and shaped 0.4 give
  // 0.008 / 0.12 = 0.0667. A dt of 0 leaves x at the shaped value.
  if (dt != 0.0 && dt + lag > 0.0) x = (lag * dStick + dt * shaped) / (dt + lag);
  // 0.0667 is 0.33 from 0.4, so it is not snapped; only a gap below 0.01 jumps to the target.
  if (std::fabs(x - shaped) < kSnap) x = shaped;
  dStick = x;
  return x;
}

double CTRL_DEVICE::StickLawLagged(double u, double dt) {
  // The deflection is not clamped to dLower..dUpper here.
  dDeflection = dA * StickLagged(u, dt) + dB;
  return dDeflection;
}

double CTRL_DEVICE::StickLaw(double x) {
  // Each evaluation overwrites dStick and dDeflection, so every trial point of the inversion moves
  // the device state.
  dStick = x - dSinCorr * std::sin(kPi * x);
  dDeflection = dA * dStick + dB;
  return dDeflection - dTarget;
}

double CTRL_DEVICE::StickFromDeflection(double delta) {
  dTarget = delta;
  if (dA == 0.0) {
    // Every stick position gives B: keep the stick neutral.
    StickLaw(0.0);
    dFoundStick = 0.0;
    return 0.0;
  }
  // The start point is the linear inverse that ignores the sine correction. With k = 0 it is exact
  // and the loop does not run.
  double x = (delta - dB) / dA;
  double r = StickLaw(x);
  for (int i = 0; i < kMaxCorrections && r * r >= kResidualSq; ++i) {
    // Forward-difference slope of the residual, reusing r at x.
    double jacobian = (StickLaw(x + kDiffStep) - r) / kDiffStep;
    double correction = r;
    int perm[1] = {0};
    // A nonzero return from the 1x1 solve ends the iteration at the current x.
    if (GEN_SOLV(&correction, &jacobian, perm, 1, 1, kSolveTol) != 0) break;
    // Half Newton steps; where the sine correction bends the law strongly a
    // step can overshoot, so it is halved until the residual falls.
    double step = kRelaxation * correction;
    double r_next = StickLaw(x - step);
    for (int j = 0; j < kMaxBacktracks && r_next * r_next >= r * r; ++j) {
      step *= 0.5;
      r_next = StickLaw(x - step);
    }
    // The iteration stops once the squared residual falls by less than 1e-30.
    if (r * r - r_next * r_next < kStallSq) break;  // no progress left
    x -= step;
    r = r_next;
  }
  // Leave the device at the position found, whatever the last evaluation.
  StickLaw(x);
  dFoundStick = x;
  return x;
}

double CTRL_DEVICE::SingleStep(double amplitude, double t, double t0, double T) const {
  // The pulse covers t0 <= t < t0 + T; at t0 + T the output is back at the base.
  if (t >= t0 && t < t0 + T) return dTestBase + amplitude;
  return dTestBase;
}

double CTRL_DEVICE::DoubleStep(double amplitude, double t, double t0, double T) const {
  if (t >= t0 && t < t0 + T) return dTestBase + amplitude;
  // Example: t0 = 1 and T = 0.5 give base + amplitude over 1..1.5 s, base - amplitude over 1.5..2
  // s, then the base again.
  if (t >= t0 + T && t < t0 + 2.0 * T) return dTestBase - amplitude;
  return dTestBase;
}

double CTRL_DEVICE::TestInput(const TEST_CONTROL_INPUT& signal, double t) {
  // dTarget here is the target of the last inversion. Later calls reset it through SetDeflections,
  // but the latch keeps the base from the first call after Init.
  if (!iTestLatch) {
    dTestBase = dTarget;
    iTestLatch = 1;
  }
  switch (signal.iType) {
    case TEST_STEP:
      // A step is a single step lasting 1e9 s.
      return SingleStep(signal.dValue, t, signal.dStartTime, kEndlessStep_s);
    case TEST_SINGLE_STEP:
      return SingleStep(signal.dValue, t, signal.dStartTime, signal.dStepTime);
    case TEST_DOUBLE_STEP:
      return DoubleStep(signal.dValue, t, signal.dStartTime, signal.dStepTime);
    default:
      // An unknown type holds the last evaluated deflection.
      return dDeflection;
  }
}

// ------------------------------------------------------------ CONTROLS_INPUT

CONTROLS_INPUT CONTROLS_INPUT::FromBuffer(const ACF_BUFFER& buffer) {
  CONTROLS_INPUT in;
  in.dTime = buffer.Model.dTime;
  in.dStep = buffer.dFrameStep;
  in.iFlying = buffer.iCommandedPhase == PHASE_FLY ? 1 : 0;
  in.iTestOn = buffer.iTestOn;
  in.iTestControl = buffer.Test.iControlTest;
  in.iTestChannel = buffer.Test.iChannel;
  for (int i = 0; i < FLIGHT_TEST_BLOCK::TEST_SET_COUNT; ++i) in.Test[i] = buffer.Test.Ctrl[i];
  in.dPitchStick = buffer.Ctrl.dStickPitch;
  in.dRollStick = buffer.Ctrl.dStickRoll;
  in.dPedal = buffer.Ctrl.dPedal;
  in.dPitchTrim = buffer.Ctrl.dTrimPitch;
  in.dRollTrim = buffer.Ctrl.dTrimRoll;
  in.dYawTrim = buffer.Ctrl.dTrimYaw;
  in.dFlaps = buffer.Ctrl.dFlaps;
  in.dAirBrake = buffer.Ctrl.dAirBrake;
  in.dGear = buffer.Ctrl.dGear;
  in.iGroundEffect = buffer.iGroundEffect;
  return in;
}

// ------------------------------------------------------------ CONTROLS

CONTROLS::CONTROLS() {
  Elevator = new ELEVATOR;
  Ailerons = new AILERONS;
  Rudder = new RUDDER;
}

CONTROLS::~CONTROLS() {
  // The devices are deleted in the reverse of their construction order.
  MEMFUN::Delete(Rudder, "Rudder");
  MEMFUN::Delete(Ailerons, "Ailerons");
  MEMFUN::Delete(Elevator, "Elevator");
}

void CONTROLS::Reset() {
  dElevator = dAileron = dRudder = 0.0;
  dElevatorInput = dAileronInput = dRudderInput = 0.0;
  Elevator->Init();
  Ailerons->Init();
  Rudder->Init();
  iGroundEffect = 1;
}

int CONTROLS::Init(const AIRPLANE_DATA& airplane, const CONTROLS_INPUT& in) {
  Reset();
  Elevator->SetGearing(airplane.Elevator);
  Ailerons->SetGearing(airplane.Ailerons);
  Rudder->SetGearing(airplane.Rudder);
  // Runs one step so the deflections match in from the start.
  Step(in);
  return 0;
}

int CONTROLS::Init(const ACF_BUFFER& buffer) {
  if (buffer.pAirplane == nullptr) return -1;
  return Init(*buffer.pAirplane, CONTROLS_INPUT::FromBuffer(buffer));
}

void CONTROLS::Step(const ACF_BUFFER& buffer) { Step(CONTROLS_INPUT::FromBuffer(buffer)); }

void CONTROLS::Step(const CONTROLS_INPUT& in) {
  // Each surface input is the stick or pedal position plus its trim.
  dElevatorInput = in.dPitchStick + in.dPitchTrim;
  dAileronInput = in.dRollStick + in.dRollTrim;
  dRudderInput = in.dPedal + in.dYawTrim;
  Update(in);
}

bool CONTROLS::TestActive(const CONTROLS_INPUT& in) {
  return in.iTestOn != 0 && in.iTestControl != 0 && in.iFlying != 0;
}

void CONTROLS::Update(const CONTROLS_INPUT& in) {
  // Untested surfaces keep their previous deflections. SetDeflections then inverts all three, so
  // inputs and stick states stay consistent with the deflections and the lag continues without a
  // jump once the test ends.
  if (TestActive(in)) {
    double elevator = dElevator;
    double aileron = dAileron;
    double rudder = dRudder;
    switch (in.iTestChannel) {
      case CONTROLS_INPUT::CHANNEL_ELEVATOR:
        elevator = Elevator->TestInput(in.Test[FLIGHT_TEST_BLOCK::TEST_ELEVATOR], in.dTime);
        break;
      case CONTROLS_INPUT::CHANNEL_AILERONS:
        aileron = Ailerons->TestInput(in.Test[FLIGHT_TEST_BLOCK::TEST_AILERON], in.dTime);
        break;
      case CONTROLS_INPUT::CHANNEL_RUDDER:
        rudder = Rudder->TestInput(in.Test[FLIGHT_TEST_BLOCK::TEST_RUDDER], in.dTime);
        break;
      default:
        break;
    }
    SetDeflections(elevator, aileron, rudder);
  } else {
    // A frame step of 0 runs the laws without lag.
    dElevator = Elevator->StickLawLagged(dElevatorInput, in.dStep);
    dAileron = Ailerons->StickLawLagged(dAileronInput, in.dStep);
    dRudder = Rudder->StickLawLagged(dRudderInput, in.dStep);
  }
  // The levers and the ground-effect switch are passed through unchanged, in and out of a test.
  dFlaps = in.dFlaps;
  dAirBrake = in.dAirBrake;
  dGear = in.dGear;
  iGroundEffect = in.iGroundEffect;
}

void CONTROLS::SetDeflections(double elevator, double aileron, double rudder) {
  dElevator = elevator;
  dAileron = aileron;
  dRudder = rudder;
  // Each inversion also sets that device's dStick and dDeflection.
  dElevatorInput = Elevator->StickFromDeflection(elevator);
  dAileronInput = Ailerons->StickFromDeflection(aileron);
  dRudderInput = Rudder->StickFromDeflection(rudder);
}
