#include "simulation/flight_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kLoadLag_s = 2.0;
constexpr double kLoadLimit_g = 20.0;
constexpr double kLoadMinHeight_m = 15.0;
constexpr int32_t kLoadPasses = 10;
constexpr double kAlphaMinSpeed_m_s = 5.0;
constexpr double kMachLimit = 10.0;
constexpr double kMachMaxHeight_m = 30000.0;
constexpr double kGearDown = 0.75;
constexpr double kImpactSinkRate_m_s = -15.0;
constexpr double kBelowGround_m = -1.0;

void set_message(FLIGHT_CHECK_RESULT& r, const char* text) {
  const size_t n = strnlen(text, sizeof r.message - 1);
  std::memcpy(r.message, text, n);
  r.message[n] = '\0';
}

// Code of a collision of the given point number.
int32_t collision_code(int32_t point) {
  switch (point) {
    case 1: return FLIGHT_NOSE_COLLISION;
    case 2: return FLIGHT_V_TAIL_BOTTOM_WARNING;
    case 3: return FLIGHT_V_TAIL_TOP_COLLISION;
    case 4: return FLIGHT_RIGHT_WING_COLLISION;
    case 5: return FLIGHT_LEFT_WING_COLLISION;
    default: return FLIGHT_UNDEFINED_COLLISION;
  }
}

// An angle [rad] in degrees for a message, within +-999.
double degrees_shown(double rad) {
  const double deg = rad * kRadToDeg;
  return deg < -999.0 ? -999.0 : (deg > 999.0 ? 999.0 : deg);
}

// In the air, where the aerodynamic forces carry the aircraft, the angle of
// attack lies outside the range the data cover; on the wheels at a
// standstill the angle is not defined.
bool alpha_outside_data(const FLIGHT_CHECK_INPUT& in) {
  return !in.on_ground && in.speed > kAlphaMinSpeed_m_s &&
         (in.alpha < in.alpha_data_min || in.alpha > in.alpha_data_max);
}

// value [deg] with the given decimals into text; trailing zeros and a bare
// point dropped when trim is set. Returns the value the text reads as.
double decimal_text(char* text, size_t size, double value, int decimals, bool trim) {
  std::snprintf(text, size, "%.*f", decimals, value);
  if (trim && std::strchr(text, '.')) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  }
  return std::strtod(text, nullptr);
}

// The ending of an angle of attack outside the data: each limit in the
// fewest decimals (up to kMaxDecimals) that give it to a millionth of a
// degree, the angle in as many as it takes to read outside the range shown
// (45.04 deg beyond 45 would read "45.0 ... (-10..45 deg)" at one decimal).
// Where even kMaxDecimals do not part them, the angle is rounded away from
// the range and the limit it broke toward it, which always reads true.
void alpha_outside_message(FLIGHT_CHECK_RESULT& r, const FLIGHT_CHECK_INPUT& in) {
  constexpr int kMaxDecimals = 6;
  constexpr double kScale = 1e6;  // 10^kMaxDecimals
  const bool above = in.alpha > in.alpha_data_max;
  const double alpha = degrees_shown(in.alpha);
  const double lo = degrees_shown(in.alpha_data_min), hi = degrees_shown(in.alpha_data_max);
  char a_text[32], lo_text[32], hi_text[32];
  const auto limit_text = [&](char* text, size_t size, double value) {
    int d = 0;
    while (d < kMaxDecimals && std::fabs(decimal_text(text, size, value, d, true) - value) > 0.5 / kScale) ++d;
    return decimal_text(text, size, value, d, true);
  };
  const double lo_shown = limit_text(lo_text, sizeof lo_text, lo);
  const double hi_shown = limit_text(hi_text, sizeof hi_text, hi);
  bool parted = false;
  for (int d = 1; d <= kMaxDecimals && !parted; ++d) {
    const double a_shown = decimal_text(a_text, sizeof a_text, alpha, d, false);
    parted = above ? a_shown > hi_shown : a_shown < lo_shown;
  }
  if (!parted) {
    if (above) {
      decimal_text(a_text, sizeof a_text, std::ceil(alpha * kScale) / kScale, kMaxDecimals, false);
      decimal_text(hi_text, sizeof hi_text, std::floor(hi * kScale) / kScale, kMaxDecimals, true);
    } else {
      decimal_text(a_text, sizeof a_text, std::floor(alpha * kScale) / kScale, kMaxDecimals, false);
      decimal_text(lo_text, sizeof lo_text, std::ceil(lo * kScale) / kScale, kMaxDecimals, true);
    }
  }
  // Cut, like every message, to the room of the status text.
  const std::string text = std::string("FLIGHT ENDED - Angle of attack ") + a_text +
                           " deg outside the aerodynamic data (" + lo_text + ".." + hi_text + " deg) !";
  set_message(r, text.c_str());
}

// A collision of a point the checks have no name for: its number and, when
// known, where it sits on the aircraft.
void name_collision(FLIGHT_CHECK_RESULT& r, const FLIGHT_CHECK_INPUT& in) {
  if (in.point_known) {
    const VECTOR3& p = in.point_position;
    std::snprintf(r.message, sizeof r.message,
                  "CRASH - Collision of point %d (x %.2f, y %.2f, z %.2f m) !", in.point_number,
                  p.x, p.y, p.z);
  } else {
    std::snprintf(r.message, sizeof r.message, "CRASH - Collision of point %d !", in.point_number);
  }
}

// Message of a code set by the checks (0 and 100 keep theirs).
void message_by_code(FLIGHT_CHECK_RESULT& r, double load, double mach, const FLIGHT_CHECK_INPUT& in) {
  switch (r.code) {
    case FLIGHT_ALPHA_OUTSIDE_DATA:
      alpha_outside_message(r, in);
      break;
    case FLIGHT_G_FORCE:
      std::snprintf(r.message, sizeof r.message, "CRASH - G-force to high ! (G = %f )", load);
      break;
    case FLIGHT_MACH:
      std::snprintf(r.message, sizeof r.message, "CRASH - Air Speed to high (Mach Number %f) !",
                    mach);
      break;
    case FLIGHT_GROUND_IMPACT:
      set_message(r, "CRASH - Ground impact !");
      break;
    case FLIGHT_NUMERICAL:
      set_message(r, "General numerical error");
      r.code = FLIGHT_G_FORCE;
      break;
    case FLIGHT_NOSE_COLLISION:
      set_message(r, "CRASH - Fuselage nose collision !");
      break;
    case FLIGHT_RIGHT_WING_COLLISION:
      set_message(r, "CRASH - Top of right wing collision !");
      break;
    case FLIGHT_LEFT_WING_COLLISION:
      set_message(r, "CRASH - Top of left wing collision !");
      break;
    case FLIGHT_V_TAIL_TOP_COLLISION:
      set_message(r, "CRASH - Top of V-tail collision !");
      break;
    case FLIGHT_V_TAIL_BOTTOM_WARNING:
      set_message(r, "WARNING - Bottom of V-tail collision !");
      break;
    case FLIGHT_UNDEFINED_COLLISION:
      name_collision(r, in);
      break;
    default:
      break;
  }
}

// Collisions and the arrival on the ground: sets the code of a collision
// (named later by finish_by_code) and returns true when the landing itself
// decides the pass (its code and message set).
bool judge_landing(const FLIGHT_CHECK_INPUT& in, FLIGHT_CHECK_RESULT& r) {
  if (in.below_ground) r.code = FLIGHT_UNDEFINED_COLLISION;
  if (!in.on_ground && !in.ground_contact) return false;
  // The gear takes the sink out within a pass or two of the arrival: the
  // speed at the end of the pass alone would let a hard arrival pass for a
  // landing.
  const double sink = std::min(in.vertical_speed, in.arrival_vertical_speed);
  if (in.gear <= kGearDown) {
    r.code = FLIGHT_GEAR_NOT_OPENED;
    if (sink < kImpactSinkRate_m_s || in.height < kBelowGround_m) {
      r.code = FLIGHT_GROUND_IMPACT;
      set_message(r, "CRASH - Ground impact !");
    } else {
      set_message(r, "CRASH - Landing gear is not opened !");
    }
    return true;
  }
  if (sink < kImpactSinkRate_m_s) {
    r.code = FLIGHT_GROUND_IMPACT;
    set_message(r, "CRASH - Ground impact !");
    return true;
  }
  return false;
}

// A point below the ground plane, else the message of the code set so far.
void finish_by_code(FLIGHT_CHECK_RESULT& r, double load, const FLIGHT_CHECK_INPUT& in) {
  if (in.height < kBelowGround_m) {
    r.code = FLIGHT_GROUND_IMPACT;
    set_message(r, "CRASH - Ground impact !");
    return;
  }
  if (r.code == FLIGHT_UNDEFINED_COLLISION) r.code = collision_code(in.point_number);
  message_by_code(r, load, in.mach, in);
}

// A ground start waits for the status start time, so the aircraft settles
// on its wheels; a flight started in the air has nothing to settle, and
// whatever it arrives on the ground with is judged from its first pass.
bool arrivals_from_start(const FLIGHT_CHECK_INPUT& in) { return in.airborne_start && in.time > 0.0; }

}  // namespace

FLIGHT_CHECK_RESULT check_flight(const FLIGHT_CHECK_INPUT& in, FLIGHT_CHECK_MEMORY& memory) {
  FLIGHT_CHECK_RESULT r;
  set_message(r, "Flight OK. !");
  r.code = in.nan_count > 0 ? FLIGHT_NUMERICAL : FLIGHT_OK;
  const double t = in.time;
  const double ts = in.status_start;
  if (!(t >= 0.1 * ts)) {
    if (in.nan_count == 0 && arrivals_from_start(in)) {
      FLIGHT_CHECK_RESULT a = r;
      if (!judge_landing(in, a)) finish_by_code(a, 0.0, in);
      if (a.code != FLIGHT_OK) {
        a.reported = a.code < 100 ? -a.code : a.code;
        return a;
      }
    }
    // The other checks wait for the aircraft to settle; an angle of attack
    // outside the data ends the flight from its first pass in the air (the
    // model time is 0 while the start is made), before the extrapolated
    // tables can give it energy no air gives.
    if (t > 0.0 && in.nan_count == 0 && alpha_outside_data(in)) {
      r.code = FLIGHT_ALPHA_OUTSIDE_DATA;
      alpha_outside_message(r, in);
      r.reported = -r.code;
      return r;
    }
    r.early = true;
    r.reported = in.nan_count;
    return r;
  }

  if (in.alpha_limit && in.speed > kAlphaMinSpeed_m_s) {
    r.code = FLIGHT_ALPHA_WARNING;
    set_message(r, "WARNING - Critical value of Angle of Attack was exceeded !");
  }
  if (alpha_outside_data(in)) r.code = FLIGHT_ALPHA_OUTSIDE_DATA;
  if (in.mach > kMachLimit && in.height < kMachMaxHeight_m) r.code = FLIGHT_MACH;

  const double n = std::sqrt(in.load_factor.Dot(in.load_factor));
  if (in.step != 0.0)
    memory.filtered_load = (n * in.step + kLoadLag_s * memory.filtered_load) / (in.step + kLoadLag_s);
  else
    memory.filtered_load = n;
  if (memory.filtered_load > kLoadLimit_g && in.height > kLoadMinHeight_m && t > ts) {
    if (memory.g_counter + 1 > kLoadPasses) {
      r.code = FLIGHT_G_FORCE;
      memory.g_counter = kLoadPasses;
    } else {
      ++memory.g_counter;
    }
  } else {
    memory.g_counter = memory.g_counter > 0 ? memory.g_counter - 1 : 0;
  }

  const bool landing_decided = (t > ts || arrivals_from_start(in)) && judge_landing(in, r);
  if (!landing_decided) finish_by_code(r, n, in);

  // A state with NaN cannot fly on, whatever the other checks say.
  if (in.nan_count > 0) {
    r.code = FLIGHT_NUMERICAL;
    message_by_code(r, n, in.mach, in);
  }

  r.reported = r.code < 100 ? -r.code : r.code;
  return r;
}
