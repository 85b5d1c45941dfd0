// Flight status and crash checks as a table of situations, and the load
// filter of a sustained and a single high-g pass against its closed form.
#include "simulation/flight_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "simulation/acf_buffer.h"
#include "simulation/state.h"
#include "tests/simulation/sample_run.h"

namespace {

// Level flight at 1000 m, 100 m/s, 1 g, after 6 s.
FLIGHT_CHECK_INPUT cruise() {
  // Starts a check at 6 s, one second past the status start time of 5 s, so every check the table
  // exercises is active; a gear of 1.0 is the lever fully down, and the load vector (0, 0, 1) has
  // a magnitude of 1 g.
  FLIGHT_CHECK_INPUT in;
  in.time = 6.0;
  in.step = 0.02;
  in.status_start = 5.0;
  in.height = 1000.0;
  in.speed = 100.0;
  in.mach = 0.3;
  in.load_factor.Set(0.0, 0.0, 1.0);
  in.gear = 1.0;
  return in;
}

// Each row starts from cruise() and changes only what its setup sets, so the expected code shows
// which check wins when several apply. Angle of attack outside the data beats the limit warning,
// and ground impact beats it after 0.5 s but not before.
TEST(CheckFlight, SituationsTable) {
  // Negative codes end the flight and 100 or 101 are warnings. A positive count such as 2 or 3 is
  // a NaN count held back in the first 0.5 s while the message still reads OK.
  struct Case {
    const char* name;
    // A plain function pointer, so each row's setup must be a lambda without captures, which
    // converts to it implicitly.
    void (*setup)(FLIGHT_CHECK_INPUT&);
    int32_t reported;
    const char* message;
  };
  const Case cases[] = {
      {"level flight", [](FLIGHT_CHECK_INPUT&) {}, 0, "Flight OK. !"},
      {"NaN in the first 0.5 s is not reported",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 0.4; in.nan_count = 3; }, 3, "Flight OK. !"},
      {"ground impact in the first 0.5 s is not reported",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 0.3; in.height = -20.0; }, 0, "Flight OK. !"},
      {"NaN after 0.5 s", [](FLIGHT_CHECK_INPUT& in) { in.time = 0.6; in.nan_count = 1; }, -1,
       "General numerical error"},
      {"NaN wins over an angle-of-attack warning",
       [](FLIGHT_CHECK_INPUT& in) { in.nan_count = 2; in.alpha_limit = 1; }, -1,
       "General numerical error"},
      {"angle of attack beyond the limit",
       [](FLIGHT_CHECK_INPUT& in) { in.alpha_limit = 1; }, 100,
       "WARNING - Critical value of Angle of Attack was exceeded !"},
      {"angle-of-attack limit below 5 m/s is ignored",
       [](FLIGHT_CHECK_INPUT& in) { in.alpha_limit = 1; in.speed = 4.0; }, 0, "Flight OK. !"},
      {"angle of attack inside the data",
       [](FLIGHT_CHECK_INPUT& in) { in.alpha = 0.7; in.alpha_data_min = -0.17; in.alpha_data_max = 0.78; },
       0, "Flight OK. !"},
      {"angle of attack below the data ends the flight",
       [](FLIGHT_CHECK_INPUT& in) {
         // The limits are -10 and 45 deg in radians; -0.2 rad is about -11.46 deg, which the
         // message rounds to -11.5.
         in.alpha = -0.2; in.alpha_data_min = -0.17453292519943295; in.alpha_data_max = 0.7853981633974483;
       }, -14, "FLIGHT ENDED - Angle of attack -11.5 deg outside the aerodynamic data (-10..45 deg) !"},
      {"angle of attack above the data wins over the limit warning",
       [](FLIGHT_CHECK_INPUT& in) {
         // 0.8 rad is about 45.84 deg, just above the 45 deg edge, so the flight ends and the
         // alpha_limit warning (code 100) is never given.
         in.alpha = 0.8; in.alpha_limit = 1; in.alpha_data_min = -0.17453292519943295;
         in.alpha_data_max = 0.7853981633974483;
       }, -14, "FLIGHT ENDED - Angle of attack 45.8 deg outside the aerodynamic data (-10..45 deg) !"},
      {"angle of attack outside the data on the wheels or below 5 m/s is not judged",
       [](FLIGHT_CHECK_INPUT& in) {
         // 3.0 rad is far beyond the 0.26 rad edge, yet on the wheels the angle is not judged at
         // all.
         in.alpha = 3.0; in.alpha_data_max = 0.26; in.on_ground = 1; in.height = 0.2;
       }, 0, "Flight OK. !"},
      {"angle of attack outside the data below 5 m/s",
       [](FLIGHT_CHECK_INPUT& in) { in.alpha = 3.0; in.alpha_data_max = 0.26; in.speed = 4.0; }, 0,
       "Flight OK. !"},
      {"angle of attack outside the data ends the flight from its first pass in the air",
       [](FLIGHT_CHECK_INPUT& in) {
         // One 0.02 s step into the flight: the data check is exempt from the 0.5 s quiet period,
         // unlike NaN or ground impact.
         in.time = 0.02; in.alpha = 0.8; in.alpha_data_min = -0.17453292519943295;
         in.alpha_data_max = 0.7853981633974483;
       }, -14, "FLIGHT ENDED - Angle of attack 45.8 deg outside the aerodynamic data (-10..45 deg) !"},
      {"angle of attack outside the data while the start is made (time 0) is not reported",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 0.0; in.alpha = 3.0; in.alpha_data_max = 0.26; }, 0,
       "Flight OK. !"},
      {"angle of attack outside the data in the first 0.5 s on the wheels is not reported",
       [](FLIGHT_CHECK_INPUT& in) {
         // Time 0.4 s on the wheels; the wheels exemption applies even inside the quiet period.
         in.time = 0.4; in.alpha = 3.0; in.alpha_data_max = 0.26; in.on_ground = 1; in.height = 0.2;
       }, 0, "Flight OK. !"},
      {"ground impact in the first 0.5 s with the angle of attack outside the data: the angle ends it",
       [](FLIGHT_CHECK_INPUT& in) {
         // Ground impact alone is silent before 0.5 s (see the earlier row), so here the angle of
         // attack is what ends the flight.
         in.time = 0.3; in.height = -20.0; in.alpha = -0.2; in.alpha_data_min = -0.17453292519943295;
         in.alpha_data_max = 0.7853981633974483;
       }, -14, "FLIGHT ENDED - Angle of attack -11.5 deg outside the aerodynamic data (-10..45 deg) !"},
      {"ground impact wins over the angle of attack",
       [](FLIGHT_CHECK_INPUT& in) { in.alpha = 3.0; in.alpha_data_max = 0.26; in.height = -2.0; }, -9,
       "CRASH - Ground impact !"},
      {"Mach 12 at 40000 m", [](FLIGHT_CHECK_INPUT& in) { in.mach = 12.0; in.height = 40000.0; },
       0, "Flight OK. !"},
      {"Mach 12 at 20000 m", [](FLIGHT_CHECK_INPUT& in) { in.mach = 12.0; in.height = 20000.0; },
       -8, "CRASH - Air Speed to high (Mach Number 12.000000) !"},
      {"touchdown with the gear lever at 0.5",
       [](FLIGHT_CHECK_INPUT& in) { in.on_ground = 1; in.gear = 0.5; in.height = 0.5; }, -7,
       "CRASH - Landing gear is not opened !"},
      {"gear up and sinking fast",
       [](FLIGHT_CHECK_INPUT& in) {
         // A sink of 16 m/s passes the crash rate; the exact-rate row below shows that 15 m/s does
         // not, so the comparison is strict.
         in.on_ground = 1; in.gear = 0.0; in.height = 0.5; in.vertical_speed = -16.0;
       }, -9, "CRASH - Ground impact !"},
      {"gear up and below the ground",
       [](FLIGHT_CHECK_INPUT& in) { in.on_ground = 1; in.gear = 0.75; in.height = -1.5; }, -9,
       "CRASH - Ground impact !"},
      {"gear down, sink rate 16 m/s",
       [](FLIGHT_CHECK_INPUT& in) { in.on_ground = 1; in.height = 0.2; in.vertical_speed = -16.0; },
       -9, "CRASH - Ground impact !"},
      {"gear down, gentle touchdown",
       [](FLIGHT_CHECK_INPUT& in) { in.on_ground = 1; in.height = 0.2; in.vertical_speed = -2.0; },
       0, "Flight OK. !"},
      // The wheels touched in this pass: judged by the sink they arrived
      // with, not what the gear has left of it by the pass's end.
      {"gear down, arrived in this pass at 16.3 m/s, the gear has cut it to 4",
       [](FLIGHT_CHECK_INPUT& in) {
         // With ground_contact set, the arrival speed of -16.3 m/s is judged, not the -4 m/s left
         // after the gear has acted.
         in.ground_contact = 1; in.height = 1.8; in.arrival_vertical_speed = -16.3; in.vertical_speed = -4.0;
       }, -9, "CRASH - Ground impact !"},
      {"gear down, touched and rebounded within the pass at 16.3 m/s",
       [](FLIGHT_CHECK_INPUT& in) {
         in.ground_contact = 1; in.height = 2.5; in.arrival_vertical_speed = -16.3; in.vertical_speed = 3.0;
       }, -9, "CRASH - Ground impact !"},
      {"gear up, arrived in this pass at 44 m/s, the gear has cut it to 12",
       [](FLIGHT_CHECK_INPUT& in) {
         // Gear up with an arrival of 44 m/s counts as ground impact rather than gear not opened;
         // the 4 m/s row below gets -7.
         in.ground_contact = 1; in.gear = 0.0; in.height = 1.5; in.arrival_vertical_speed = -44.0;
         in.vertical_speed = -12.0;
       }, -9, "CRASH - Ground impact !"},
      {"gear up, arrived in this pass at 4 m/s",
       [](FLIGHT_CHECK_INPUT& in) {
         in.ground_contact = 1; in.gear = 0.0; in.height = 1.5; in.arrival_vertical_speed = -4.0;
         in.vertical_speed = -1.0;
       }, -7, "CRASH - Landing gear is not opened !"},
      {"gear down, arrived in this pass at 4 m/s",
       [](FLIGHT_CHECK_INPUT& in) {
         in.ground_contact = 1; in.height = 1.8; in.arrival_vertical_speed = -4.0; in.vertical_speed = -1.0;
       }, 0, "Flight OK. !"},
      {"gear down, arrived at exactly the crash rate",
       [](FLIGHT_CHECK_INPUT& in) {
         // An arrival at exactly -15 m/s is still OK.
         in.ground_contact = 1; in.height = 1.8; in.arrival_vertical_speed = -15.0; in.vertical_speed = -3.0;
       }, 0, "Flight OK. !"},
      {"gear down, a hard arrival that is not on the ground (in the air since) is not judged",
       [](FLIGHT_CHECK_INPUT& in) { in.height = 40.0; in.arrival_vertical_speed = -16.3; }, 0, "Flight OK. !"},
      {"touchdown before the status start time",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 4.0; in.on_ground = 1; in.gear = 0.0; }, 0,
       "Flight OK. !"},
      {"ground start: a hard arrival before the status start time waits",
       [](FLIGHT_CHECK_INPUT& in) {
         // Time 4.0 s is before the status start of 5 s, so a ground start's hard arrival is not
         // judged yet.
         in.time = 4.0; in.ground_contact = 1; in.height = 1.8; in.arrival_vertical_speed = -18.4;
       }, 0, "Flight OK. !"},
      // A flight started in the air has nothing to settle: what it arrives
      // on the ground with is judged from its first pass.
      {"airborne start: gear down, arrived at 18.4 m/s before the status start time",
       [](FLIGHT_CHECK_INPUT& in) {
         // airborne_start removes the wait for the status start time: an 18.4 m/s arrival at 4.46
         // s crashes even though the aircraft is already rising at 11 m/s.
         in.airborne_start = 1; in.time = 4.46; in.ground_contact = 1; in.height = 2.2;
         in.arrival_vertical_speed = -18.4; in.vertical_speed = 11.0;
       }, -9, "CRASH - Ground impact !"},
      {"airborne start: gear up, arrived at 16.8 m/s in the first 0.5 s",
       [](FLIGHT_CHECK_INPUT& in) {
         in.airborne_start = 1; in.time = 0.3; in.gear = 0.0; in.ground_contact = 1; in.height = 1.5;
         in.arrival_vertical_speed = -16.8; in.vertical_speed = -5.0;
       }, -9, "CRASH - Ground impact !"},
      {"airborne start: gear up, a gentle touch before the status start time",
       [](FLIGHT_CHECK_INPUT& in) {
         // A gentle touch with the gear up at 2 s still ends an airborne start as gear not opened.
         in.airborne_start = 1; in.time = 2.0; in.gear = 0.0; in.on_ground = 1; in.height = 0.5;
         in.vertical_speed = -2.0;
       }, -7, "CRASH - Landing gear is not opened !"},
      {"airborne start: gear down, a gentle touch in the first 0.5 s",
       [](FLIGHT_CHECK_INPUT& in) {
         in.airborne_start = 1; in.time = 0.2; in.ground_contact = 1; in.height = 1.8;
         in.arrival_vertical_speed = -3.0;
       }, 0, "Flight OK. !"},
      {"airborne start: nose collision in the first 0.5 s",
       [](FLIGHT_CHECK_INPUT& in) { in.airborne_start = 1; in.time = 0.1; in.below_ground = 1; in.point_number = 1; },
       -3, "CRASH - Fuselage nose collision !"},
      {"airborne start: below the ground plane in the first 0.5 s",
       [](FLIGHT_CHECK_INPUT& in) { in.airborne_start = 1; in.time = 0.3; in.height = -20.0; }, -9,
       "CRASH - Ground impact !"},
      {"airborne start: an arrival wins over the angle of attack outside the data",
       [](FLIGHT_CHECK_INPUT& in) {
         // An arrival with the gear up (-7) wins over an angle of attack of -0.2 rad, which is
         // below the -10 deg edge.
         in.airborne_start = 1; in.time = 0.3; in.gear = 0.0; in.ground_contact = 1; in.height = 1.5;
         in.arrival_vertical_speed = -4.0; in.alpha = -0.2; in.alpha_data_min = -0.17453292519943295;
       }, -7, "CRASH - Landing gear is not opened !"},
      {"airborne start: nothing is judged while the start is made (time 0)",
       [](FLIGHT_CHECK_INPUT& in) {
         // At time 0 not even a gear-up touch below the ground is judged, airborne start or not.
         in.airborne_start = 1; in.time = 0.0; in.gear = 0.0; in.on_ground = 1; in.height = -20.0;
       }, 0, "Flight OK. !"},
      {"airborne start: a NaN in the first 0.5 s is still not reported",
       [](FLIGHT_CHECK_INPUT& in) {
         // The NaN count of 2 comes back as the reported value while the message stays OK.
         in.airborne_start = 1; in.time = 0.3; in.nan_count = 2; in.gear = 0.0; in.on_ground = 1;
       }, 2, "Flight OK. !"},
      {"below the ground plane early",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 2.0; in.height = -1.5; }, -9,
       "CRASH - Ground impact !"},
      {"nose collision", [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 1; },
       -3, "CRASH - Fuselage nose collision !"},
      {"bottom of the V-tail: a warning",
       [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 2; }, 101,
       "WARNING - Bottom of V-tail collision !"},
      {"top of the V-tail", [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 3; },
       -6, "CRASH - Top of V-tail collision !"},
      {"top of the right wing",
       [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 4; }, -4,
       "CRASH - Top of right wing collision !"},
      {"top of the left wing",
       [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 5; }, -5,
       "CRASH - Top of left wing collision !"},
      {"other collision point, named by number and position",
       [](FLIGHT_CHECK_INPUT& in) {
         // With point_known set, the position is printed with two decimals in metres; the row
         // below, without it, names only the number.
         in.below_ground = 1; in.point_number = 8; in.point_known = true;
         in.point_position.Set(3.0, -0.25, 0.7);
       }, -2, "CRASH - Collision of point 8 (x 3.00, y -0.25, z 0.70 m) !"},
      {"other collision point of unknown position, named by number",
       [](FLIGHT_CHECK_INPUT& in) { in.below_ground = 1; in.point_number = 12; }, -2,
       "CRASH - Collision of point 12 !"},
      {"collision before the status start time",
       [](FLIGHT_CHECK_INPUT& in) { in.time = 5.0; in.below_ground = 1; in.point_number = 1; }, 0,
       "Flight OK. !"},
  };
  // Each row gets fresh memory with the filtered load at 1 g, so the load filter stays far below
  // 20 g and cannot add a crash of its own.
  for (const Case& c : cases) {
    FLIGHT_CHECK_INPUT in = cruise();
    c.setup(in);
    FLIGHT_CHECK_MEMORY memory;
    memory.filtered_load = 1.0;
    const FLIGHT_CHECK_RESULT r = check_flight(in, memory);
    EXPECT_EQ(r.reported, c.reported) << c.name;
    // r.early is expected exactly when time is under 0.5 s and the message is still OK, so a
    // flight ended early is not marked early.
    EXPECT_STREQ(r.message, c.message) << c.name;
    // Early passes report nothing, but the angle of attack outside the data
    // and the arrivals of a flight started in the air.
    EXPECT_EQ(r.early, in.time < 0.5 && std::strcmp(c.message, "Flight OK. !") == 0) << c.name;
  }
}

// The angle of attack that ended the flight reads outside the range shown,
// however close to the limit it is: as many decimals as that takes.
TEST(CheckFlight, AlphaOutsideTheDataReadsOutsideTheRangeShown) {
  // Degrees per radian (180/pi); the check takes angles in radians.
  constexpr double kDeg = 57.29577951308232;
  // The angle gets as many decimals as it needs to read outside the range: 45.004 needs three.
  // With a fractional limit such as 14.99, one decimal (15.1) already reads outside.
  const struct {
    double alpha_deg, lo_deg, hi_deg;
    const char* shown;  // the angle and the range as the message gives them
  } cases[] = {
      {45.8, -10, 45, "45.8 deg outside the aerodynamic data (-10..45 deg)"},
      {45.04, -10, 45, "45.04 deg outside the aerodynamic data (-10..45 deg)"},
      {45.004, -10, 45, "45.004 deg outside the aerodynamic data (-10..45 deg)"},
      {45.0000001, -10, 45, "45.000001 deg outside the aerodynamic data (-10..45 deg)"},
      {-10.03, -10, 45, "-10.03 deg outside the aerodynamic data (-10..45 deg)"},
      {-11.5, -10, 45, "-11.5 deg outside the aerodynamic data (-10..45 deg)"},
      // A limit that is not whole keeps its own decimals.
      {15.06, -5, 14.99, "15.1 deg outside the aerodynamic data (-5..14.99 deg)"},
      {35.02, -5, 34.96, "35.0 deg outside the aerodynamic data (-5..34.96 deg)"},
      {14.9999, -5, 14.9998, "15.0 deg outside the aerodynamic data (-5..14.9998 deg)"},
      {-5.00004, -5.00003, 15, "-5.00004 deg outside the aerodynamic data (-5.00003..15 deg)"},
  };
  for (const auto& c : cases) {
    FLIGHT_CHECK_INPUT in = cruise();
    in.alpha = c.alpha_deg / kDeg;
    in.alpha_data_min = c.lo_deg / kDeg;
    in.alpha_data_max = c.hi_deg / kDeg;
    FLIGHT_CHECK_MEMORY memory;
    const FLIGHT_CHECK_RESULT r = check_flight(in, memory);
    // -14 is the code the table above gives for an angle outside the aerodynamic data.
    EXPECT_EQ(r.reported, -14) << c.shown;
    EXPECT_EQ(std::string(r.message), std::string("FLIGHT ENDED - Angle of attack ") + c.shown + " !");
    // Read back, the angle lies outside the range shown.
    const std::string m = r.message;
    // The range in the message is "(lo..hi deg)", so the low edge lies between '(' and "..", and
    // the high edge follows "..".
    const size_t open = m.find('('), dots = m.find("..", open);
    ASSERT_NE(dots, std::string::npos) << m;
    // std::stod reads the angle that follows the fixed prefix and stops at " deg".
    const double alpha = std::stod(m.substr(std::strlen("FLIGHT ENDED - Angle of attack ")));
    const double lo = std::stod(m.substr(open + 1, dots - open - 1)), hi = std::stod(m.substr(dots + 2));
    // Reading the rounded text back must still place the angle outside [lo, hi]; for example,
    // 45.04 against 45 passes.
    EXPECT_TRUE(alpha < lo || alpha > hi) << m;
  }
}

// The filtered load is a first-order lag with a 2 s time constant. At 0.02 s per pass, the 25 g
// input first lifts it above 20 g at pass k20 = 158 (24 * (2/2.02)^158 < 5).
TEST(CheckFlight, Sustained25gCrashesOnTheEleventhPassAboveTheLimit) {
  const double dt = 0.02;
  // The 2 s lag from 1 g: n_k = 25 - 24 (2 / (2 + dt))^k; first k above 20.
  int k20 = 1;
  while (25.0 - 24.0 * std::pow(2.0 / (2.0 + dt), k20) <= 20.0) ++k20;

  FLIGHT_CHECK_INPUT in = cruise();
  // (0, 15, 20) has magnitude 25 (a 3-4-5 triangle scaled by 5). The crash message prints this raw
  // 25, not the filtered load, which is about 20.5 at that pass.
  in.load_factor.Set(0.0, 15.0, 20.0);  // |n| = 25
  FLIGHT_CHECK_MEMORY memory;
  // Starting from 1 g makes the filtered load follow the closed form 25 - 24 * (2/2.02)^k checked
  // on each pass.
  memory.filtered_load = 1.0;
  // The counter reaches 10 on the tenth pass above 20 g (pass k20 + 9). The eleventh pass reports
  // the crash with the counter left at 10.
  for (int k = 1; k <= k20 + 10; ++k) {
    // The time grows from 6 s, so every pass stays past the 5 s status start.
    in.time += dt;
    const FLIGHT_CHECK_RESULT r = check_flight(in, memory);
    EXPECT_NEAR(memory.filtered_load, 25.0 - 24.0 * std::pow(2.0 / (2.0 + dt), k), 1e-9);
    // Until the crash pass nothing is reported: the counter stays 0 below 20 g and then climbs by
    // one per pass.
    if (k < k20 + 10) {
      ASSERT_EQ(r.reported, 0) << "pass " << k;
      EXPECT_EQ(memory.g_counter, k < k20 ? 0 : k - k20 + 1) << "pass " << k;
    } else {
      EXPECT_EQ(r.reported, -1);
      EXPECT_STREQ(r.message, "CRASH - G-force to high ! (G = 25.000000 )");
      EXPECT_EQ(memory.g_counter, 10);
    }
  }
}

// A lag from n_f gives (0.5 + 2 n_f) / 2.02 after one 25 g pass. From 30 g that is 29.95, which
// counts, so the counter goes from 3 to 4. From 1 g it is about 1.24, so the counter drops from 3
// to 2.
TEST(CheckFlight, SingleHighGPassAndLoadsThatNeverCount) {
  struct Case {
    const char* name;
    double time, height, n_f;
    int32_t counter_after;
  };
  // A lagged load above 20 g counts only above 15 m and after 5 s.
  const Case cases[] = {
      {"counts", 6.0, 1000.0, 30.0, 4},
      {"too low", 6.0, 14.0, 30.0, 2},
      {"too early", 5.0, 1000.0, 30.0, 2},
      {"single 25 g pass from 1 g stays below 20 g", 6.0, 1000.0, 1.0, 2},
  };
  // Each row starts the counter at 3, so a pass that does not count can be seen lowering it by
  // one. This holds at 14 m, below 15 m, and at 5.0 s, which is not after the status start.
  for (const Case& c : cases) {
    FLIGHT_CHECK_INPUT in = cruise();
    in.time = c.time;
    in.height = c.height;
    in.load_factor.Set(0.0, 0.0, 25.0);
    FLIGHT_CHECK_MEMORY memory;
    memory.filtered_load = c.n_f;
    memory.g_counter = 3;
    const FLIGHT_CHECK_RESULT r = check_flight(in, memory);
    EXPECT_EQ(r.reported, 0) << c.name;
    EXPECT_EQ(memory.g_counter, c.counter_after) << c.name;
    EXPECT_NEAR(memory.filtered_load, (25.0 * 0.02 + 2.0 * c.n_f) / 2.02, 1e-12) << c.name;
  }
  // A zero step takes the load unfiltered.
  FLIGHT_CHECK_INPUT in = cruise();
  // With a zero step the lag is skipped, and the filtered load becomes |(3, 4, 0)| = 5.
  in.step = 0.0;
  in.load_factor.Set(3.0, 4.0, 0.0);
  FLIGHT_CHECK_MEMORY memory;
  check_flight(in, memory);
  EXPECT_DOUBLE_EQ(memory.filtered_load, 5.0);
}

// The buffer is preset to status 77 and "previous" so that a check that leaves it alone is
// visible. stderr is captured to compare the numeric and crash lines it prints.
TEST(StateCheckFlight, WritesTheBufferAndTheCrashLine) {
  struct Case {
    const char* name;
    double time;
    bool nan;
    double height;
    int32_t expected_status;       // in the buffer afterwards
    const char* expected_message;  // in the buffer afterwards
    const char* expected_err;
  };
  const Case cases[] = {
      {"fine", 6.0, false, 100.0, 0, "Flight OK. !", ""},
      {"early NaN: buffer untouched", 0.2, true, 100.0, 77, "previous",
       "General Numerical Error = 1 \n"},
      {"NaN", 0.7, true, 100.0, -1, "General numerical error",
       "General Numerical Error = 1 \nACF Dynamic Model - General numerical error\n"},
      {"below the ground", 3.0, false, -2.0, -9, "CRASH - Ground impact !",
       "ACF Dynamic Model - CRASH - Ground impact !\n"},
  };
  for (const Case& c : cases) {
    ACF_BUFFER buffer;
    // The model name is the prefix of each line written to stderr, as in "ACF Dynamic Model -
    // ...".
    std::snprintf(buffer.cModelName, sizeof buffer.cModelName, "%s", "ACF Dynamic Model");
    buffer.iStatus = 77;
    buffer.SetMessage("previous");
    // Gear down, so the gear-not-opened crash cannot mask the case under test.
    buffer.Ctrl.dGear = 1.0;
    testing::internal::CaptureStderr();
    {
      STATE state;
      state.Buffer = &buffer;
      state.Time = c.time;
      state.HeightAGL = c.height;
      state.LoadFactor.Set(0.0, 0.0, 1.0);
      state.FilteredLoad = 1.0;
      // One NaN component, which the numeric check counts as 1.
      if (c.nan) state.state[4] = std::numeric_limits<double>::quiet_NaN();
      const int r = state.CheckFlight(0);
      // A NaN before 0.5 s returns its count (1) and leaves the buffer untouched. Otherwise the
      // return is the status written to the buffer.
      EXPECT_EQ(r, c.nan && c.time < 0.5 ? 1 : c.expected_status) << c.name;
      // The state's Status is the crash code without its sign (9 for -9, 1 for -1), and 10 for a
      // counted numeric error.
      EXPECT_EQ(state.Status, c.nan ? (c.time < 0.5 ? 10 : 1) : (c.height < -1.0 ? 9 : 0))
          << c.name;
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err, c.expected_err) << c.name;
      // Capture is restarted before the block ends, so anything printed while state is destroyed
      // is discarded at the next line rather than shown.
      testing::internal::CaptureStderr();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffer.iStatus, c.expected_status) << c.name;
    EXPECT_STREQ(buffer.cMessage, c.expected_message) << c.name;
  }
}

// A collision of a point the checks have no name for names the point by
// its number and its position on the aircraft the buffer flies, and writes
// the crash line.
TEST(StateCheckFlight, NamesTheCollisionPointOfTheAircraft) {
  // Points 1 to 5 have their own messages, so points 6 and 8 exercise the numbered form, and the
  // sample must have at least 8 points.
  sample_run::AIRCRAFT f16 = sample_run::load("f16/");
  ASSERT_TRUE(f16);
  const AIRPLANE_DATA& a = f16->Airplane;
  ASSERT_GE(a.NPts, 8);
  for (int point : {6, 8}) {
    // Point numbers start at 1 while CollPoints is indexed from 0.
    const COLL_POINT& p = a.CollPoints[point - 1];
    char expected[100];
    std::snprintf(expected, sizeof expected, "CRASH - Collision of point %d (x %.2f, y %.2f, z %.2f m) !",
                  point, p.x, p.y, p.z);
    ACF_BUFFER buffer;
    std::snprintf(buffer.cModelName, sizeof buffer.cModelName, "%s", "F-16");
    // pAirplane is what lets the check look up the point's position for the message.
    buffer.pAirplane = &f16->Airplane;
    buffer.Ctrl.dGear = 1.0;
    buffer.Terrain.iBelowGround = 1;
    buffer.Terrain.iPointNumber = point;
    testing::internal::CaptureStderr();
    STATE state;
    state.Buffer = &buffer;
    state.Time = 6.0;
    state.HeightAGL = 0.5;
    state.LoadFactor.Set(0.0, 0.0, 1.0);
    state.FilteredLoad = 1.0;
    // -2 is the code for a collision of a point with no name of its own.
    EXPECT_EQ(state.CheckFlight(0), -2) << point;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(buffer.cMessage, expected);
    EXPECT_EQ(err, std::string("F-16 - ") + expected + "\n");
  }
}

// The numeric check counts NaN components only (an infinite component is
// no NaN), adds the failed solutions of the equations of motion, and only
// a count above zero sets the status and writes the line.
TEST(StateNumericCheck, CountsNaNComponentsAndFailedSolutions) {
  // NumericCheck counts NaN components plus SolveFailures; infinities do not count, and index 11
  // is used as the last state component.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<int> nan_at;
    std::vector<int> inf_at;
    int solve_failures;
    int expected;
  };
  // "both" adds one NaN and one failed solution for a count of 2.
  const Case cases[] = {
      {"clean", {}, {}, 0, 0},
      {"infinite only", {}, {2, 11}, 0, 0},
      {"one NaN in the last state", {11}, {}, 0, 1},
      {"NaN in the first and a middle state", {0, 6}, {3}, 0, 2},
      {"failed solutions", {}, {}, 2, 2},
      {"both", {5}, {}, 1, 2},
  };
  for (const Case& c : cases) {
    STATE state;
    for (int i : c.nan_at) state.state[i] = nan;
    for (int i : c.inf_at) state.state[i] = inf;
    state.SolveFailures = c.solve_failures;
    // Status starts at 0, so a count of 0 must leave it there, while any count sets 10.
    state.Status = 0;
    testing::internal::CaptureStderr();
    const int count = state.NumericCheck();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, c.expected) << c.name;
    // Each call resets SolveFailures to 0, so failures are counted once only.
    EXPECT_EQ(state.SolveFailures, 0) << c.name;
    EXPECT_EQ(state.Status, c.expected > 0 ? 10 : 0) << c.name;
    EXPECT_EQ(err, c.expected > 0
                       ? "General Numerical Error = " + std::to_string(c.expected) + " \n"
                       : std::string())
        << c.name;
  }
}

}  // namespace
