// CONTROL_INPUT: the pilot's controls and the simulation phase the user
// commands. Once per main-loop pass Poll turns one integer control code
// (from the keyboard poll, or from the joystick when one is read) into
// stick, pedal, trim, throttle, wheel-brake, flap and switch positions, and
// SetPhase turns the simulation tab's Command index (+100) into the
// commanded phase word. It knows nothing of the aircraft: the application
// copies its values into ACF_INPUT.
//
// Units: stick and pedal -1..1 (stick pitch positive backward, roll and
// pedal positive right), trims -100..100 %, throttle 0..1, wheel brake
// 0..100 %. Frame times in seconds. No toolkit; main thread only.
#pragma once

#include <cstdint>

struct JOYSTICK;

// Control codes understood by CONTROL_INPUT::Apply. Any other code (0 when
// nothing is pressed) has no action but is still stored as the last code.
enum CONTROL_CODE : int {
  CTRL_STICK_FORWARD = 200,   // stick pitch -0.02
  CTRL_STICK_BACKWARD = 201,  // stick pitch +0.02
  CTRL_STICK_LEFT = 202,      // stick roll -0.02
  CTRL_STICK_RIGHT = 203,     // stick roll +0.02
  CTRL_PEDAL_LEFT = 204,      // pedal -0.02
  CTRL_PEDAL_RIGHT = 205,     // pedal +0.02
  CTRL_CENTRE = 206,          // stick and pedal to 0, trims kept
  CTRL_TRIM_PITCH_DOWN = 207, // pitch trim -25/s
  CTRL_TRIM_PITCH_UP = 208,   // pitch trim +25/s
  CTRL_TRIM_ROLL_LEFT = 209,  // roll trim -25/s
  CTRL_TRIM_ROLL_RIGHT = 210, // roll trim +25/s
  CTRL_TRIM_YAW_LEFT = 211,   // yaw trim -25/s
  CTRL_TRIM_YAW_RIGHT = 212,  // yaw trim +25/s
  CTRL_NO_ACTION = 213,       // joystick button 2
  CTRL_THROTTLE_UP = 214,     // throttle +0.1/s
  CTRL_THROTTLE_DOWN = 215,   // throttle -0.1/s
  CTRL_BRAKE = 216,           // wheel brake +250/s (falls 250/s otherwise)
  CTRL_AIRBRAKE = 217,        // air-brake switch flipped, once per press
  CTRL_FLAPS_UP = 218,
  CTRL_FLAPS_TAKEOFF = 219,
  CTRL_FLAPS_LANDING = 220,
  CTRL_SPARE_A = 221,         // spare switch A flipped, once per press
  CTRL_SPARE_B = 222,         // spare switch B flipped, once per press
  CTRL_GEAR = 223             // gear switch flipped, once per press
};

// Results of PollJoystick below 0 (0 and above are control codes).
enum JOYSTICK_POLL_RESULT : int {
  JOY_NOT_IN_USE = -1,  // no joystick held, none wanted
  JOY_RELEASED = -2,    // the held joystick was just released
  JOY_FAILED = -3       // the joystick could not be opened or read
};

class CONTROL_INPUT {
 public:
  // Frame-time limits of Apply [s].
  static constexpr double kMinFrameTime_s = 1e-5;
  static constexpr double kMaxFrameTime_s = 0.1;
  // Steps: stick and pedal per call; trims, throttle, brake per second.
  static constexpr double kStickStep = 0.02;
  static constexpr double kTrimRate_per_s = 25.0;
  static constexpr double kThrottleRate_per_s = 0.1;
  static constexpr double kBrakeRate_per_s = 250.0;
  static constexpr double kTrimLimit = 100.0;
  static constexpr double kBrakeLimit = 100.0;

  CONTROL_INPUT() = default;
  // Releases a held joystick record (and so closes its device).
  ~CONTROL_INPUT();
  CONTROL_INPUT(const CONTROL_INPUT&) = delete;
  CONTROL_INPUT& operator=(const CONTROL_INPUT&) = delete;

  int GetPhase() const { return iPhase; }
  // 100 -> 1000 (IDLE) with the three trims at 0; 101..104 -> 1001..1004;
  // any other code changes nothing.
  void SetPhase(int code);
  // Applies one control code with steps scaled by the frame time limited to
  // [kMinFrameTime_s, kMaxFrameTime_s]; returns the new wheel brake.
  double Apply(int code, double frame_time_s);
  // request non-zero wants the joystick (opened on the first device when
  // none is held, then read); 0 releases it. Returns the joystick's control
  // code (0 when nothing is pressed) or a JOYSTICK_POLL_RESULT.
  int PollJoystick(int request);
  // One pass of input: device 0 "Auto", 1 "Keyboard", 2 "Joystick". The
  // joystick's code is applied while one is read, else keyboard_code.
  // Returns PollJoystick's result.
  int Poll(int device, int keyboard_code, double frame_time_s);
  void ResetTrims();
  void CentreControls();

  int32_t iPhase = 0;          // commanded phase word: 0 when new, then 1000..1004
  double dStickPitch = 0.0;    // -1..1, positive backward
  double dStickRoll = 0.0;     // -1..1, positive right
  double dPedal = 0.0;         // -1..1, positive right
  double dTrimPitch = 0.0;     // -100..100 %
  double dTrimRoll = 0.0;      // -100..100 %
  double dTrimYaw = 0.0;       // -100..100 %
  double dThrottle = 0.0;      // 0..1
  double dBrake = 0.0;         // wheel brake 0..100 %
  int32_t iAirBrake = 0;       // 0 / 1
  int32_t iFlaps = 0;          // 0 UP, 1 TakeOff, 2 Landing
  int32_t iSpareA = 0;         // 0 / 1, flipped by 221
  int32_t iSpareB = 0;         // 0 / 1, flipped by 222
  int32_t iGear = 0;           // 0 / 1
  int32_t iLastCode = 0;       // code of the previous Apply
  JOYSTICK* pJoystick = nullptr;  // held only while the joystick is in use
  int32_t iJoystickOpen = 0;   // 1 while pJoystick is held and was read
  // Lever positions smoothed over time (0..1), kept for the control
  // synchronisation of the application, which alone writes and reads them.
  double dFlapsSmooth = 0.0;
  double dAirBrakeSmooth = 0.0;
  double dGearSmooth = 0.0;

 private:
  void ReleaseJoystick();
  // Control code of the held record's hat and buttons (0: none pressed).
  int JoystickCode() const;
};
