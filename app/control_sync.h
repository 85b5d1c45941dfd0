// The rules that connect the pilot's controls with the simulation once per
// main-loop pass, as plain functions: the keyboard's control code (read
// through a replaceable key-state query), the lever smoothing, the wheel
// brake split by the pedal, the throttle reconciliation between the
// simulation tab's slider and the control input, and what the panels show.
//
// Units: stick and pedal -1..1, throttle 0..1 (slider in percent), brake and
// lever displays in percent, levers 0..1, frame times in seconds. The
// application (keyboard_poll.cpp) applies them to its widgets and records.
#pragma once

#include <FL/Enumerations.H>

// Key state query: non-zero while the key (an FLTK key code) is held.
using KEY_STATE_QUERY = int (*)(int key);
// Replaces the query (null restores the query of the X server's key state,
// key_down: the key that carries the key code at any level is held).
void set_key_state_query(KEY_STATE_QUERY query);
int key_state(int key);

// Number of pad buttons, in the order "reset controls", "rudder right",
// "rudder left", "Stick forward", "Stick backward", "Stick right", "Stick
// left" (the order of priority).
constexpr int kPadButtons = 7;

// The control code of this pass: the first pressed pad button (pad[i]
// non-zero), else the first held key of the list keypad 5 (206), keypad -
// (215), keypad + (214), Page Down (212), Delete (211), Page Up (210), Insert
// (209), End (208), Home (207), left Alt or keypad . (205), left Control or
// keypad 0 (204), Right or keypad 6 (203), Left or keypad 4 (202), Down or
// keypad 2 (201), Up or keypad 8 (200); 0 when none. Keypad 5 also counts
// when it was pressed since the previous pass, however briefly
// (button_latch::key_tapped): centring is an action, not a key held. With
// keys false only the pad counts.
int keyboard_control_code(const int pad[kPadButtons], bool keys = true);

// Closer than this, a smoothed lever snaps onto its target.
constexpr double kLeverSnap = 0.001;
// One pass of a lever toward its target: in flight s <- (dt t + s)/(dt + 1)
// (s <- t when dt is 0), snapped onto t when closer than kLeverSnap;
// outside flight s <- t.
double smooth_lever(double s, double target, double dt, bool flying);

// Left and right wheel brakes (0..1) from the pedal and the brake [%]: the
// right pedal eases the left brake, the left pedal the right one.
struct WHEEL_BRAKES {
  double left = 0.0, right = 0.0;
};
WHEEL_BRAKES wheel_brakes(double pedal, double brake_pct);

// A trim [%] that holds a trimmed stick or pedal position (-1..1) with the
// stick or pedal centred, within the trims' -100..100 %.
double trim_percent(double position);

// Below this the slider and the simulation input agree on the throttle.
constexpr double kThrottleTolerance = 1e-7;
// The throttle of this pass from the slider [%], the throttle written into
// the simulation input in the previous pass and the control input's
// throttle: a slider that differs from the input was moved and wins (it is
// copied into control_throttle); otherwise the control input's value holds.
double reconcile_throttle(double slider_pct, float previous_input, double& control_throttle);

// Colour of the throttle slider: below 10 % grey green (9CA89C), up to 70 %
// green (006100), above red (BE2300).
Fl_Color throttle_colour(double throttle_pct);
// The gear lights are lit unless the gear display reads exactly 100 %.
int gear_light(double gear_pct);
// Needle of the flaps dial for a flap position 0..1.
double flaps_dial(double flaps);
