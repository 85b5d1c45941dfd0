/*
 * Holds the pilot controls (stick, pedal, trims, throttle, brake, flaps, gear, airbrake and spare
 * flags) and changes them once per frame from a single command code. Poll is the frame entry:
 * PollJoystick opens, reads or releases the joystick by device number and, when read, overwrites
 * stick, pedal and throttle and reports a hat or button code; Apply then steps the state with that
 * code or, on a negative result, the keyboard's.
 */
#include "panels/control_input.h"

#include "foundation/platform/joystick.h"

namespace {

double limit(double value, double lo, double hi) { return value < lo ? lo : (value > hi ? hi : value); }

// Joystick buttons in the order they are looked at: the first pressed one
// gives the code. Button n is flag n-1 of the record.
struct BUTTON_CODE {
  int button;
  int code;
};
constexpr BUTTON_CODE kButtonCodes[] = {
    {1, CTRL_BRAKE},      {3, CTRL_AIRBRAKE},      {2, CTRL_NO_ACTION},      {6, CTRL_SPARE_B},
    {11, CTRL_FLAPS_UP},  {7, CTRL_FLAPS_TAKEOFF}, {8, CTRL_FLAPS_LANDING},  {4, CTRL_GEAR},
};

}  // namespace

CONTROL_INPUT::~CONTROL_INPUT() { ReleaseJoystick(); }

void CONTROL_INPUT::SetPhase(int code) {
  // Only codes 100..104 count: 102 gives phase 1002; 100 also zeroes the trims.
  if (code < 100 || code > 104) return;
  iPhase = 1000 + (code - 100);
  if (code == 100) ResetTrims();
}

double CONTROL_INPUT::Apply(int code, double frame_time_s) {
  // Clamping keeps a stalled frame from making a large trim, throttle or brake jump; stick steps
  // ignore dt.
  const double dt = limit(frame_time_s, kMinFrameTime_s, kMaxFrameTime_s);
  // edge is true only on the first frame of a code, so holding a toggle key flips it once.
  const bool edge = code != iLastCode;
  const double trim_step = kTrimRate_per_s * dt;
  const double throttle_step = kThrottleRate_per_s * dt;
  switch (code) {
    case CTRL_STICK_FORWARD: dStickPitch = limit(dStickPitch - kStickStep, -1.0, 1.0); break;
    case CTRL_STICK_BACKWARD: dStickPitch = limit(dStickPitch + kStickStep, -1.0, 1.0); break;
    case CTRL_STICK_LEFT: dStickRoll = limit(dStickRoll - kStickStep, -1.0, 1.0); break;
    case CTRL_STICK_RIGHT: dStickRoll = limit(dStickRoll + kStickStep, -1.0, 1.0); break;
    case CTRL_PEDAL_LEFT: dPedal = limit(dPedal - kStickStep, -1.0, 1.0); break;
    case CTRL_PEDAL_RIGHT: dPedal = limit(dPedal + kStickStep, -1.0, 1.0); break;
    case CTRL_CENTRE: CentreControls(); break;
    case CTRL_TRIM_PITCH_DOWN: dTrimPitch = limit(dTrimPitch - trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_TRIM_PITCH_UP: dTrimPitch = limit(dTrimPitch + trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_TRIM_ROLL_LEFT: dTrimRoll = limit(dTrimRoll - trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_TRIM_ROLL_RIGHT: dTrimRoll = limit(dTrimRoll + trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_TRIM_YAW_LEFT: dTrimYaw = limit(dTrimYaw - trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_TRIM_YAW_RIGHT: dTrimYaw = limit(dTrimYaw + trim_step, -kTrimLimit, kTrimLimit); break;
    case CTRL_THROTTLE_UP: dThrottle = limit(dThrottle + throttle_step, 0.0, 1.0); break;
    case CTRL_THROTTLE_DOWN: dThrottle = limit(dThrottle - throttle_step, 0.0, 1.0); break;
    case CTRL_BRAKE: dBrake = limit(dBrake + kBrakeRate_per_s * dt, 0.0, kBrakeLimit); break;
    case CTRL_AIRBRAKE:
      if (edge) iAirBrake = iAirBrake ? 0 : 1;
      break;
    case CTRL_FLAPS_UP: iFlaps = 0; break;
    case CTRL_FLAPS_TAKEOFF: iFlaps = 1; break;
    case CTRL_FLAPS_LANDING: iFlaps = 2; break;
    case CTRL_SPARE_A:
      if (edge) iSpareA = iSpareA ? 0 : 1;
      break;
    case CTRL_SPARE_B:
      if (edge) iSpareB = iSpareB ? 0 : 1;
      break;
    case CTRL_GEAR:
      if (edge) iGear = iGear ? 0 : 1;
      break;
    default: break;
  }
  iLastCode = code;
  // The brake bleeds off at the same rate on every frame without CTRL_BRAKE; the returned value is
  // after this decay.
  if (code != CTRL_BRAKE) dBrake = limit(dBrake - kBrakeRate_per_s * dt, 0.0, kBrakeLimit);
  return dBrake;
}

void CONTROL_INPUT::ReleaseJoystick() {
  delete pJoystick;
  pJoystick = nullptr;
  iJoystickOpen = 0;
}

int CONTROL_INPUT::JoystickCode() const {
  // Needs pJoystick set; hat directions win over buttons, in forward, back, left, right order; 0
  // when nothing is pressed.
  const JOYSTICK& js = *pJoystick;
  if (js.hat_forward) return CTRL_TRIM_PITCH_DOWN;
  if (js.hat_back) return CTRL_TRIM_PITCH_UP;
  if (js.hat_left) return CTRL_TRIM_ROLL_LEFT;
  if (js.hat_right) return CTRL_TRIM_ROLL_RIGHT;
  for (const BUTTON_CODE& b : kButtonCodes)
    if (js.buttons[b.button - 1]) return b.code;
  return 0;
}

int CONTROL_INPUT::PollJoystick(int request) {
  if (request == 0) {
    if (!iJoystickOpen) return JOY_NOT_IN_USE;
    ReleaseJoystick();
    return JOY_RELEASED;
  }
  if (!iJoystickOpen || !pJoystick) {
    delete pJoystick;  // none is held here unless a caller broke the pairing
    pJoystick = new JOYSTICK;
    pJoystick->Open(1);
  }
  // A failed read drops the joystick, so the next request opens a fresh one.
  if (pJoystick->Poll() != 0) {
    ReleaseJoystick();
    return JOY_FAILED;
  }
  // Axis readings replace the keyboard-driven stick, pedal and throttle on every joystick frame.
  dStickPitch = static_cast<double>(pJoystick->pitch);
  dStickRoll = static_cast<double>(pJoystick->roll);
  dPedal = static_cast<double>(pJoystick->rudder);
  dThrottle = static_cast<double>(pJoystick->throttle);
  iJoystickOpen = 1;
  return JoystickCode();
}

int CONTROL_INPUT::Poll(int device, int keyboard_code, double frame_time_s) {
  // request is 0 only when device % 2 is 1; even numbers, and negative odd ones, ask for the
  // joystick.
  const int request = 1 - (device % 2);
  const int r = PollJoystick(request);
  // The joystick's code, 0 included, is applied as is; a negative status falls back to the
  // keyboard code.
  Apply(r < 0 ? keyboard_code : r, frame_time_s);
  return r;
}

void CONTROL_INPUT::ResetTrims() { dTrimPitch = dTrimRoll = dTrimYaw = 0.0; }

void CONTROL_INPUT::CentreControls() { dStickPitch = dStickRoll = dPedal = 0.0; }
