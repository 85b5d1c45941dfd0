/*
 * Turns the pilot's controls into simulation inputs and panel readings once per pass.
 * keyboard_control_code picks one code: pad buttons first, then the key table, read through the
 * query held in g_query. set_key_state_query replaces that query at any time, and key_state goes
 * through it. The lever, brake, throttle and display functions are pure arithmetic on their
 * arguments.
 */
#include "app/control_sync.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>

#include "foundation/gui/button_latch.h"
#include "foundation/gui/key_down.h"
#include "panels/control_input.h"

namespace {

KEY_STATE_QUERY g_query = key_down;

struct KEY_RULE {
  int key;
  int alternative;  // 0: none
  int code;
  bool once;  // an action: a press since the last pass counts however short
};

// The keys after the pad buttons, in their order of priority. Keypad 5
// (centre the controls) acts once; the others act for as long as they are
// held.
const KEY_RULE kKeyRules[] = {
    {FL_KP + '5', 0, 206, true},           {FL_KP + '-', 0, 215, false},
    {FL_KP + '+', 0, 214, false},          {FL_Page_Down, 0, 212, false},
    {FL_Delete, 0, 211, false},            {FL_Page_Up, 0, 210, false},
    {FL_Insert, 0, 209, false},            {FL_End, 0, 208, false},
    {FL_Home, 0, 207, false},              {FL_Alt_L, FL_KP + '.', 205, false},
    {FL_Control_L, FL_KP + '0', 204, false}, {FL_Right, FL_KP + '6', 203, false},
    {FL_Left, FL_KP + '4', 202, false},    {FL_Down, FL_KP + '2', 201, false},
    {FL_Up, FL_KP + '8', 200, false}};

// Pad codes in the pad's order of priority.
const int kPadCodes[kPadButtons] = {206, 205, 204, 200, 201, 203, 202};

}  // namespace

void set_key_state_query(KEY_STATE_QUERY query) { g_query = query ? query : key_down; }

int key_state(int key) { return g_query(key); }

int keyboard_control_code(const int pad[kPadButtons], bool keys) {
  for (int i = 0; i < kPadButtons; ++i) {
    // The lowest pressed pad index wins, and any pressed pad button overrides every key.
    if (pad[i]) return kPadCodes[i];
  }
  if (!keys) return 0;
  for (const KEY_RULE& rule : kKeyRules) {
    // An alternative of 0 is skipped, so key code 0 is never queried. Only once-rules consult the
    // tap latch.
    if (key_state(rule.key) || (rule.alternative && key_state(rule.alternative)) ||
        (rule.once && button_latch::key_tapped(rule.key)))
      return rule.code;
  }
  return 0;
}

double smooth_lever(double s, double target, double dt, bool flying) {
  if (!flying) return target;
  // With dt 0 the formula would return s unchanged and the lever would never move, hence the jump
  // to target. Example: s=0, t=1, dt=1 gives 0.5, then 0.75.
  s = dt == 0.0 ? target : (dt * target + s) / (dt + 1.0);
  if (std::fabs(s - target) < kLeverSnap) s = target;
  return s;
}

WHEEL_BRAKES wheel_brakes(double pedal, double brake_pct) {
  WHEEL_BRAKES b;
  // pedal 0.5 at 80 % gives left 0.4 and right 0.8. The min caps the other side at the full brake.
  b.left = std::min(1.0 - pedal, 1.0) * brake_pct * 0.01;
  b.right = std::min(1.0 + pedal, 1.0) * brake_pct * 0.01;
  return b;
}

double reconcile_throttle(double slider_pct, float previous_input, double& control_throttle) {
  const double s = slider_pct / 100.0;
  // The tolerance absorbs the rounding of the throttle stored as a float.
  if (std::fabs(s - static_cast<double>(previous_input)) > kThrottleTolerance) {
    control_throttle = s;
    return s;
  }
  return control_throttle;
}

Fl_Color throttle_colour(double throttle_pct) {
  if (throttle_pct < 10.0) return fl_rgb_color(0x9C, 0xA8, 0x9C);
  if (throttle_pct <= 70.0) return fl_rgb_color(0x00, 0x61, 0x00);
  return fl_rgb_color(0xBE, 0x23, 0x00);
}

int gear_light(double gear_pct) { return gear_pct == 100.0 ? 0 : 1; }

double trim_percent(double position) {
  return std::clamp(100.0 * position, -CONTROL_INPUT::kTrimLimit, CONTROL_INPUT::kTrimLimit);
}

// Flaps 0 give -120 and flaps 1 give -200.
double flaps_dial(double flaps) { return -120.0 - 80.0 * flaps; }
