// Flight status and crash checks: after every model pass the aircraft's
// condition is judged as fine, a warning (positive code) or a crash or
// numerical failure (negative code), with its message. check_flight works on
// plain values so it can be tested alone; STATE::CheckFlight feeds it from
// the state and the executive's buffer and writes the result into the
// buffer (the executive deletes the model on a negative code).
//
// Units: s, m, m/s, load factor in g.
#pragma once

#include <cstdint>

#include "foundation/vector3.h"

// Codes kept by the check (the buffer receives -code below 100, else +code).
enum FLIGHT_CODE : int32_t {
  FLIGHT_OK = 0,
  FLIGHT_G_FORCE = 1,
  FLIGHT_UNDEFINED_COLLISION = 2,
  FLIGHT_NOSE_COLLISION = 3,
  FLIGHT_RIGHT_WING_COLLISION = 4,
  FLIGHT_LEFT_WING_COLLISION = 5,
  FLIGHT_V_TAIL_TOP_COLLISION = 6,
  FLIGHT_GEAR_NOT_OPENED = 7,
  FLIGHT_MACH = 8,
  FLIGHT_GROUND_IMPACT = 9,
  FLIGHT_NUMERICAL = 10,
  // The angle of attack left the range the aerodynamic data cover: beyond
  // it the tables only extrapolate, and far beyond it the extrapolated
  // coefficients give forces no air can give (energy from nowhere), so the
  // flight ends there.
  FLIGHT_ALPHA_OUTSIDE_DATA = 14,
  FLIGHT_ALPHA_WARNING = 100,
  FLIGHT_V_TAIL_BOTTOM_WARNING = 101
};

struct FLIGHT_CHECK_INPUT {
  int32_t nan_count = 0;        // NaN values found in the state this pass
  int32_t alpha_limit = 0;      // |alpha| beyond the aircraft's limit
  double alpha = 0.0;           // angle of attack [rad]
  // The range of angle of attack the aerodynamic data cover [rad].
  double alpha_data_min = -1e300, alpha_data_max = 1e300;
  double time = 0.0;            // model time [s]
  double step = 0.0;            // frame step [s]
  double status_start = 5.0;    // status start time T_s [s]
  double height = 0.0;          // height above ground [m]
  double speed = 0.0;           // |(u, v, w)| [m/s]
  double vertical_speed = 0.0;  // up positive [m/s]
  double mach = 0.0;
  VECTOR3 load_factor;          // at the pilot's eye [g]
  int32_t below_ground = 0;     // collision point under test below the ground plane
  int32_t point_number = 0;     // that point (1-based)
  bool point_known = false;     // point_position holds that point
  VECTOR3 point_position;       // its position in body axes [m]
  int32_t on_ground = 0;        // as the model wrote it at the end of the previous pass
  int32_t ground_contact = 0;   // the wheels touched the ground in this pass
  double arrival_vertical_speed = 0.0;  // at the last arrival on the ground, up positive [m/s]
  double gear = 0.0;            // gear lever 0..1
  // The flight started in the air: arrivals are judged from its first pass
  // (a ground start waits for the status start time to settle on its wheels).
  int32_t airborne_start = 0;
};

// Kept by the state from pass to pass.
struct FLIGHT_CHECK_MEMORY {
  double filtered_load = 0.0;   // load factor through a 2 s lag [g]
  int32_t g_counter = 0;        // passes above the load limit (0..10)
};

struct FLIGHT_CHECK_RESULT {
  static constexpr int kMessageSize = 100;
  int32_t code = FLIGHT_OK;     // kept code (a numerical error ends as 1)
  int32_t reported = 0;         // -code below 100, else code
  bool early = false;           // the first 0.1 T_s: nothing to report
  char message[kMessageSize] = {};
};

// Judges one pass. Nothing is reported during the first tenth of the status
// start time but an angle of attack outside the aerodynamic data in the air
// after the start (model time above 0), which ends the flight from its first
// pass, and, for a flight started in the air, a collision or an arrival on
// the ground, judged from its first pass as after the status start time (a
// ground start's arrivals wait for that time); the angle's message gives
// the angle in as many decimals as it takes to read outside the range
// shown. A NaN in the state (after that) always ends the flight as a
// numerical failure, whatever else the pass shows. A collision of a point
// without a name of its own (beyond the fifth) is named by its number and,
// when known, its position. An aircraft on the ground (after the last pass
// or in this one) that came down faster than the crash sink rate has hit
// the ground, gear down or up: the sink is the one it arrived with, not
// what the gear has left of it by the end of the pass; within the rate,
// with the gear not down, the flight ends as a landing without gear.
FLIGHT_CHECK_RESULT check_flight(const FLIGHT_CHECK_INPUT& in, FLIGHT_CHECK_MEMORY& memory);
