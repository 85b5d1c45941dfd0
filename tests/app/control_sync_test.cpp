// The rules between the pilot's controls and the simulation, without a
// display: the keyboard's control code from a scripted key state, lever
// smoothing, the brake split, the throttle reconciliation, the panels'
// colours and lights, the Command buttons' table, the grid file of a flight
// and the status-bar text.
#include "app/control_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/step_displays.h"
#include "panels/grid_view_geometry.h"
#include "panels/simulation_group.h"
#include "simulation/acf_records.h"
#include "tests/support/test_support.h"

namespace {

std::set<int> g_held;
int scripted_keys(int key) { return g_held.count(key) ? 1 : 0; }

class KeyboardCode : public testing::Test {
 protected:
  void SetUp() override {
    g_held.clear();
    set_key_state_query(scripted_keys);
  }
  void TearDown() override { set_key_state_query(nullptr); }
  int Code(std::vector<int> keys, std::vector<int> pressed_pads = {}) {
    g_held = std::set<int>(keys.begin(), keys.end());
    int pad[kPadButtons] = {};
    for (int p : pressed_pads) pad[p] = 1;
    return keyboard_control_code(pad);
  }
};

TEST_F(KeyboardCode, EachKeyAloneGivesItsCode) {
  struct CASE {
    int key;
    int code;
  };
  const CASE cases[] = {{FL_KP + '5', 206},    {FL_KP + '-', 215},   {FL_KP + '+', 214},  {FL_Page_Down, 212},
                        {FL_Delete, 211},      {FL_Page_Up, 210},    {FL_Insert, 209},    {FL_End, 208},
                        {FL_Home, 207},        {FL_Alt_L, 205},      {FL_KP + '.', 205},  {FL_Control_L, 204},
                        {FL_KP + '0', 204},    {FL_Right, 203},      {FL_KP + '6', 203},  {FL_Left, 202},
                        {FL_KP + '4', 202},    {FL_Down, 201},       {FL_KP + '2', 201},  {FL_Up, 200},
                        {FL_KP + '8', 200},    {'a', 0},             {FL_Alt_R, 0},       {FL_Shift_L, 0}};
  for (const CASE& c : cases) EXPECT_EQ(Code({c.key}), c.code) << c.key;
  EXPECT_EQ(Code({}), 0);
}

TEST_F(KeyboardCode, TheEarlierRuleWinsWhenSeveralAreHeld) {
  EXPECT_EQ(Code({FL_Up, FL_Down}), 201);
  for (int arrow : {FL_Up, FL_Down, FL_Left, FL_Right}) EXPECT_EQ(Code({FL_KP + '5', arrow}), 206) << arrow;
  EXPECT_EQ(Code({FL_KP + '+', FL_KP + '-'}), 215);
  EXPECT_EQ(Code({FL_Left, FL_Right}), 203);
  EXPECT_EQ(Code({FL_Home, FL_Page_Down}), 212);
}

TEST_F(KeyboardCode, APressedPadButtonBeatsEveryKey) {
  const std::vector<int> all = {FL_KP + '5', FL_KP + '-', FL_Page_Down, FL_Up, FL_Down, FL_Alt_L};
  const int pad_codes[kPadButtons] = {206, 205, 204, 200, 201, 203, 202};
  for (int p = 0; p < kPadButtons; ++p) EXPECT_EQ(Code(all, {p}), pad_codes[p]) << p;
  // Among the pad buttons: reset, rudder right, rudder left, forward,
  // backward, right, left.
  EXPECT_EQ(Code({}, {PAD_LEFT, PAD_FORWARD}), 200);
  EXPECT_EQ(Code({}, {PAD_RUDDER_LEFT, PAD_RUDDER_RIGHT}), 205);
  EXPECT_EQ(Code({}, {PAD_RESET, PAD_RUDDER_RIGHT, PAD_BACKWARD}), 206);
}

// Every key that flies the aircraft or moves the grid view is one that the
// simulation tab keeps from its widgets (and no other key is).
TEST_F(KeyboardCode, EveryKeyReadFromTheKeyStateIsKeptFromTheTabsWidgets) {
  grid_view_set_key_state(scripted_keys);
  std::vector<int> keys;
  for (int key = 0x20; key < 0x7f; ++key) keys.push_back(key);
  for (int key = 0xfe00; key <= 0xffff; ++key) keys.push_back(key);
  int read = 0;
  for (int key : keys) {
    const bool flies = Code({key}) != 0;
    const bool moves_grid = grid_view_poll_keys() != 0;
    EXPECT_EQ(SymulGroup::IsTabKey(key), flies || moves_grid) << std::hex << key;
    read += flies || moves_grid ? 1 : 0;
  }
  grid_view_set_key_state(nullptr);
  EXPECT_EQ(read, 25);
}

TEST(LeverSmoothing, FlapsTowardLandingInFlightAtThirtyMilliseconds) {
  const double dt = 0.03;
  double s = 0.0;
  std::vector<double> seen;
  double expected = 0.0;
  for (int pass = 0; pass < 1000 && s != 1.0; ++pass) {
    const double before = s;
    s = smooth_lever(s, 1.0, dt, true);
    seen.push_back(s);
    expected = (dt * 1.0 + before) / (dt + 1.0);
    if (s != 1.0) {
      EXPECT_DOUBLE_EQ(s, expected);
    } else {
      // The snap: the step it replaced ended closer than a thousandth.
      EXPECT_LT(1.0 - expected, 0.001);
    }
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 0.0291, 5e-5);
  EXPECT_NEAR(seen[1], 0.0574, 5e-5);
  EXPECT_EQ(seen.back(), 1.0);
  // The gap shrinks by 1/1.03 a pass: the first pass below 0.001 is
  // ln(1000)/ln(1.03) passes from the start.
  EXPECT_EQ(static_cast<double>(seen.size()), std::ceil(std::log(1000.0) / std::log(1.03)));
}

TEST(LeverSmoothing, OutsideFlightOrWithoutTimeTheTargetAtOnce) {
  struct CASE {
    double s, target, dt;
    bool flying;
  };
  const CASE cases[] = {{0.0, 1.0, 0.03, false}, {1.0, 0.0, 0.03, false}, {0.3, 0.5, 0.0, true},
                        {0.0, 1.0, 0.0, true},   {0.9995, 1.0, 0.03, true}};
  for (const CASE& c : cases) EXPECT_EQ(smooth_lever(c.s, c.target, c.dt, c.flying), c.target) << c.s;
}

TEST(WheelBrakes, ThePedalEasesTheOtherSide) {
  struct CASE {
    double pedal, brake, left, right;
  };
  const CASE cases[] = {{0.5, 80, 0.4, 0.8}, {-1, 80, 0.8, 0.0}, {1, 80, 0.0, 0.8}, {0, 50, 0.5, 0.5},
                        {-0.25, 100, 1.0, 0.75}, {0.3, 0, 0.0, 0.0}};
  for (const CASE& c : cases) {
    const WHEEL_BRAKES b = wheel_brakes(c.pedal, c.brake);
    EXPECT_DOUBLE_EQ(b.left, c.left) << c.pedal;
    EXPECT_DOUBLE_EQ(b.right, c.right) << c.pedal;
  }
}

TEST(Throttle, AMovedSliderWinsOtherwiseTheControlInputHolds) {
  // The slider was at 50 % last pass; keypad + has since raised the control
  // input's throttle. Dragged to 55 the slider wins.
  double control = 0.5 + 0.1 * 0.03;
  EXPECT_DOUBLE_EQ(reconcile_throttle(55.0, 0.5f, control), 0.55);
  EXPECT_DOUBLE_EQ(control, 0.55);
  // Left alone (it shows last pass's single-precision value), the key's
  // change holds.
  const float last = 0.123456f;
  control = 0.2;
  EXPECT_DOUBLE_EQ(reconcile_throttle(static_cast<double>(last) * 100.0, last, control), 0.2);
  EXPECT_DOUBLE_EQ(control, 0.2);
  // The first pass after start-up (input zero-filled) takes the slider's
  // initial 10 %.
  control = 0.0;
  EXPECT_DOUBLE_EQ(reconcile_throttle(10.0, 0.0f, control), 0.1);
  EXPECT_DOUBLE_EQ(control, 0.1);
}

TEST(Panels, ThrottleColoursGearLightsAndFlapsDial) {
  const Fl_Color grey_green = fl_rgb_color(156, 168, 156), green = fl_rgb_color(0, 97, 0),
                 red = fl_rgb_color(190, 35, 0);
  struct CASE {
    double pct;
    Fl_Color colour;
  };
  const CASE cases[] = {{5, grey_green}, {9.99, grey_green}, {10, green}, {70, green}, {70.01, red}, {75, red}};
  for (const CASE& c : cases) EXPECT_EQ(throttle_colour(c.pct), c.colour) << c.pct;

  for (double pct : {0.0, 50.0, 99.9, 99.999999, 100.000001}) EXPECT_EQ(gear_light(pct), 1) << pct;
  EXPECT_EQ(gear_light(100.0), 0);

  EXPECT_EQ(flaps_dial(0.0), -120.0);
  EXPECT_EQ(flaps_dial(0.5), -160.0);
  EXPECT_EQ(flaps_dial(1.0), -200.0);
}

TEST(CommandButtons, EachPressActivatesAndDeactivatesItsSet) {
  auto mask = [](std::initializer_list<int> ids) {
    unsigned m = 0;
    for (int i : ids) m |= 1u << i;
    return m;
  };
  struct CASE {
    int pressed;
    unsigned activate, deactivate;
  };
  const CASE cases[] = {{CMD_IDLE, mask({CMD_START, CMD_IDLE}), 0},
                        {CMD_START, mask({CMD_RUN}), mask({CMD_START})},
                        {CMD_RUN, mask({CMD_PAUSE, CMD_STOP}), mask({CMD_RUN})},
                        {CMD_PAUSE, mask({CMD_STOP, CMD_RUN}), mask({CMD_PAUSE})},
                        {CMD_STOP, mask({CMD_IDLE}), mask({CMD_PAUSE, CMD_STOP})},
                        {-1, 0, 0},
                        {5, 0, 0}};
  for (const CASE& c : cases) {
    const COMMAND_ACTIVATION a = symul_command_activation(c.pressed);
    EXPECT_EQ(a.activate, c.activate) << c.pressed;
    EXPECT_EQ(a.deactivate, c.deactivate) << c.pressed;
  }
}

TEST(GridFile, DefaultSelectedAndMovedFiles) {
  const std::string dir = tarn_test::make_temp_dir("grid_names");
  const std::string selected = dir + "/Wing.Inp";
  ASSERT_TRUE(tarn_test::write_file(selected, "x"));
  EXPECT_EQ(grid_file_name(false, "/data/f16/", selected.c_str(), "/cfg/"), "/data/f16/grid/grid.inp");
  EXPECT_EQ(grid_file_name(true, "/data/f16/", selected.c_str(), "/cfg/"), selected);
  // A selected file that is gone is looked for under its name in the
  // configured data folder's grid folder.
  EXPECT_EQ(grid_file_name(true, "/data/f16/", "/gone/away/body.dat", "/cfg/"), "/cfg/grid/body.dat");
  EXPECT_EQ(grid_file_name(true, "/data/f16/", "C:\\old\\body.dat", "/cfg/"), "/cfg/grid/body.dat");
}

TEST(GridFile, TheKindFollowsTheEndingInAnyCaseAndTheNameStays) {
  struct CASE {
    const char* name;
    bool inp;
  };
  const CASE cases[] = {{"grid/grid.inp", true}, {"grid/GRID.INP", true}, {"a.InP", true}, {".inp", true},
                        {"grid/grid.dat", false}, {"grid/grid.DAT", false}, {"grid/grid", false},
                        {"inp", false},          {"", false},              {"x.inpx", false}};
  for (const CASE& c : cases) {
    char copy[64];
    std::snprintf(copy, sizeof copy, "%s", c.name);
    EXPECT_EQ(grid_file_is_inp(copy), c.inp) << c.name;
    EXPECT_STREQ(copy, c.name);
  }
}

TEST(StatusBar, StatusFirstThenTitleAndOrigin) {
  struct CASE {
    STATUS_BAR_PARTS parts;
    const char* line;
  };
  const CASE cases[] = {
      {{"", "", "", ""}, "Data from: "},
      {{"Test plane", "", "", ""}, "Test plane | Data from: "},
      {{"Test plane", "/data/f16/", "Flight OK. !", ""}, "Simulation status : Flight OK. ! | Test plane | Data from: /data/f16/"},
      {{"", "/x/plane.xml", "Init", ""}, "Simulation status : Init | Data from: /x/plane.xml"},
      // A failed save that is not a flight's stands under its own heading.
      {{"", "/d/", "", "Not saved: /o/r.txt: Permission denied"},
       "Not saved: /o/r.txt: Permission denied | Data from: /d/"},
      {{"T", "/d/", "Flight OK. !", "Not saved: /o/r.txt: Permission denied"},
       "Simulation status : Flight OK. ! | Not saved: /o/r.txt: Permission denied | T | Data from: /d/"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(status_bar_line(c.parts, nullptr, 0), c.line);
    // A line that fits is left whole.
    EXPECT_EQ(status_bar_line(c.parts, [](const std::string& t) { return 7.0 * t.size(); }, 1e6), c.line);
  }
}

// With a measure of 6 pixels a character: the message stays whole and
// first, the path loses its middle just enough, and without room for even
// that the message stands alone.
TEST(StatusBar, ALongPathLosesItsMiddleNeverTheMessage) {
  const auto measure = [](const std::string& t) { return 6.0 * t.size(); };
  const std::string path = "/home/pilot/" + std::string(180, 'p') + "/aircraft/f16/";
  const std::string reason = "level flight not possible: needs 65932 N (throttle 468 %), the engine gives 1204 N";
  const STATUS_BAR_PARTS parts{"F-16 sample", path, reason, ""};
  for (double width : {1200.0, 1000.0, 900.0}) {
    SCOPED_TRACE(width);
    const std::string line = status_bar_line(parts, measure, width);
    EXPECT_LE(measure(line), width) << line;
    EXPECT_EQ(line.rfind("Simulation status : " + reason, 0), 0u) << line;
    const size_t gap = line.find(kStatusPathGap);
    ASSERT_NE(gap, std::string::npos) << line;
    // The start of the path before the gap, its end (the aircraft's folder)
    // after it, and one more character kept would not fit.
    const std::string head = line.substr(line.find("Data from: ") + 11, gap - line.find("Data from: ") - 11);
    const std::string tail = line.substr(gap + std::strlen(kStatusPathGap));
    EXPECT_EQ(path.rfind(head, 0), 0u) << head;
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    EXPECT_GT(measure(line) + 6.0, width) << "shortened more than needed: " << line;
    EXPECT_NE(line.find(" | F-16 sample | Data from: "), std::string::npos) << line;
  }
  // No room for the data part: the message alone.
  EXPECT_EQ(status_bar_line(parts, measure, 6.0 * (20 + reason.size())), "Simulation status : " + reason);
  // A save note is never shortened either, and stands without the heading
  // of the simulation status.
  const std::string note = "Not saved: " + path + "r.txt: Permission denied";
  const STATUS_BAR_PARTS saved{"", path, "", note};
  EXPECT_EQ(status_bar_line(saved, measure, 600), note);
  // Without a message the shortest data part is kept.
  const STATUS_BAR_PARTS idle{"", path, "", ""};
  EXPECT_EQ(status_bar_line(idle, measure, 60), std::string("Data from: ") + kStatusPathGap);
}

TEST(StatusBar, ScreenTextSaysTooHigh) {
  EXPECT_EQ(status_display_text("CRASH - G-force to high ! (G = 25.000000 )"),
            "CRASH - G-force too high ! (G = 25.000000 )");
  EXPECT_EQ(status_display_text("CRASH - Air Speed to high (Mach Number 2.1) ! to high"),
            "CRASH - Air Speed too high (Mach Number 2.1) ! too high");
  EXPECT_EQ(status_display_text("Flight OK. !"), "Flight OK. !");
}

// A flight told pass by pass: commanded phase, reported phase and status,
// and an altitude that marks each report.
TEST(FlightStory, KeepsTheEndingAndTheLastFlyingStateUntilTheNextStart) {
  FLIGHT_STORY story;
  struct PASS {
    int commanded, reported, status;
    double altitude;
    const char* message;
    const char* ending;      // kept message after the pass
    double shown_altitude;   // altitude the readouts show
  };
  const PASS passes[] = {
      {PHASE_IDLE, PHASE_IDLE, 0, 0, "", "", 0},
      {PHASE_INITIALIZE, PHASE_IDLE, 0, 1000, "", "", 1000},
      {PHASE_INITIALIZE, PHASE_INITIALIZE, 0, 1000, "", "", 1000},
      {PHASE_FLY, PHASE_FLY, 0, 990, "Flight OK. !", "", 990},
      {PHASE_HOLD, PHASE_HOLD, 0, 980, "Flight OK. !", "", 980},
      {PHASE_FLY, PHASE_FLY, 0, 970, "Flight OK. !", "", 970},
      // The crash pass reports the start conditions mixed with the crash.
      {PHASE_FLY, PHASE_FLY, -1, 1000, "CRASH - Ground impact !", "CRASH - Ground impact !", 970},
      {PHASE_IDLE, PHASE_STOP, -1, 1000, "CRASH - Ground impact !", "CRASH - Ground impact !", 970},
      {PHASE_IDLE, PHASE_IDLE, 0, 1000, "", "CRASH - Ground impact !", 970},
      {PHASE_IDLE, PHASE_IDLE, 0, 1000, "", "CRASH - Ground impact !", 970},
      // The next Start shows what the executive reports again.
      {PHASE_INITIALIZE, PHASE_IDLE, 0, 2000, "", "", 2000},
      // A trim that fails while the flight starts is its ending.
      {PHASE_INITIALIZE, PHASE_IDLE, -2, 2000, "Trim failed", "Trim failed", 2000},
      {PHASE_INITIALIZE, PHASE_IDLE, 0, 2000, "", "Trim failed", 2000},
      // Stopped: the readouts keep the state at the stop.
      {PHASE_IDLE, PHASE_IDLE, 0, 0, "", "Trim failed", 0},
      {PHASE_INITIALIZE, PHASE_INITIALIZE, 0, 500, "", "", 500},
      {PHASE_FLY, PHASE_FLY, 0, 510, "Flight OK. !", "", 510},
      {PHASE_STOP, PHASE_STOP, 0, 0, "", "", 510},
      {PHASE_IDLE, PHASE_IDLE, 0, 0, "", "", 510},
  };
  int k = 0;
  for (const PASS& p : passes) {
    SCOPED_TRACE(k++);
    ACF_OUTPUT out;
    out.iPhase = p.reported;
    out.iStatus = p.status;
    out.dAltitude = p.altitude;
    std::snprintf(out.cMessage, sizeof out.cMessage, "%s", p.message);
    flight_story_step(story, p.commanded, out);
    EXPECT_EQ(story.ending, p.ending);
    EXPECT_EQ(flight_story_readouts(story, out).dAltitude, p.shown_altitude);
  }
}

// The error stream hears of a crash or a refused start once, of a warning
// once while it lasts (again when it comes back after a pass without it, or
// after another warning); a Start lets the same crash be said again.
TEST(FlightStory, ACrashLineIsWrittenOnceAWarningOncePerEpisode) {
  FLIGHT_STORY story;
  ACF_OUTPUT out;
  out.iPhase = PHASE_INITIALIZE;
  out.iStatus = -13;
  std::snprintf(out.cMessage, sizeof out.cMessage, "%s", "trim failed: the trim equations found no solution");
  const std::string line = "Crash -13 - trim failed: the trim equations found no solution\n";
  flight_story_step(story, PHASE_INITIALIZE, out);
  EXPECT_EQ(flight_story_crash_line(story, out), line);
  for (int pass = 0; pass < 50; ++pass) {
    flight_story_step(story, PHASE_INITIALIZE, out);
    EXPECT_EQ(flight_story_crash_line(story, out), "");
  }
  flight_story_step(story, PHASE_IDLE, out);
  flight_story_step(story, PHASE_INITIALIZE, out);
  EXPECT_EQ(flight_story_crash_line(story, out), line);
  // Warnings: the angle-of-attack warning over 90 passes is one line; the
  // tail-bottom warning that follows is another; after passes without a
  // warning the first one comes back, and is written again.
  const auto warning = [&](int32_t status, const char* message) {
    out.iPhase = PHASE_FLY;
    out.iStatus = status;
    std::snprintf(out.cMessage, sizeof out.cMessage, "%s", message);
    return flight_story_crash_line(story, out);
  };
  const char* alpha = "WARNING - Critical value of Angle of Attack was exceeded !";
  const char* tail = "WARNING - Bottom of V-tail collision !";
  const std::string alpha_line = std::string("Crash 100 - ") + alpha + "\n";
  EXPECT_EQ(warning(100, alpha), alpha_line);
  for (int pass = 0; pass < 90; ++pass) EXPECT_EQ(warning(100, alpha), "") << pass;
  EXPECT_EQ(warning(101, tail), std::string("Crash 101 - ") + tail + "\n");
  EXPECT_EQ(warning(101, tail), "");
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(warning(0, "Flight OK. !"), "");
  EXPECT_EQ(warning(100, alpha), alpha_line);
  EXPECT_EQ(warning(100, alpha), "");
  // A crash after the warning is written once, as always.
  EXPECT_EQ(warning(-14, "FLIGHT ENDED - Angle of attack 45.2 deg outside the aerodynamic data (-10..45 deg) !"),
            "Crash -14 - FLIGHT ENDED - Angle of attack 45.2 deg outside the aerodynamic data (-10..45 deg) !\n");
  EXPECT_EQ(warning(-14, "FLIGHT ENDED - Angle of attack 45.2 deg outside the aerodynamic data (-10..45 deg) !"), "");
}

// A roll on the wheels at take-off throttle with a brake applied is a
// braked take-off roll; a landing roll braked at idle, a held brake
// standing still, a roll without brakes or a flight in the air is not.
TEST(FlightStory, ABrakedTakeOffRollIsSaidWhileItLastsAndWrittenOnceAFlight) {
  struct CASE {
    const char* name;
    int phase, status, on_ground;
    double ground_speed;
    float brake_left, brake_right, throttle;
    bool said;
  };
  const CASE cases[] = {{"full throttle, both brakes", PHASE_FLY, 0, 1, 12.0, 1.0f, 1.0f, 1.0f, true},
                        {"take-off throttle, right brake only", PHASE_FLY, 0, 1, 3.0, 0.0f, 0.4f, 0.5f, true},
                        {"a warning does not hide it", PHASE_FLY, 2, 1, 3.0, 1.0f, 1.0f, 0.9f, true},
                        {"brakes released", PHASE_FLY, 0, 1, 40.0, 0.0f, 0.0f, 1.0f, false},
                        {"landing roll at idle", PHASE_FLY, 0, 1, 60.0, 1.0f, 1.0f, 0.05f, false},
                        {"standing still", PHASE_FLY, 0, 1, 0.0, 1.0f, 1.0f, 1.0f, false},
                        {"in the air", PHASE_FLY, 0, 0, 90.0, 1.0f, 1.0f, 1.0f, false},
                        {"paused", PHASE_HOLD, 0, 1, 12.0, 1.0f, 1.0f, 1.0f, false},
                        {"crashed", PHASE_FLY, -3, 1, 12.0, 1.0f, 1.0f, 1.0f, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ACF_INPUT in;
    ACF_OUTPUT out;
    out.iPhase = c.phase;
    out.iStatus = c.status;
    out.iOnGround = c.on_ground;
    out.dGroundSpeed = c.ground_speed;
    in.fBrakeLeft = c.brake_left;
    in.fBrakeRight = c.brake_right;
    in.fThrottle = c.throttle;
    const std::string note = braked_take_off_note(in, out);
    EXPECT_EQ(!note.empty(), c.said) << note;
    if (c.said) {
      EXPECT_NE(note.find("Control window"), std::string::npos) << note;
    }
  }

  // Written the first time in a flight, shown while it lasts; a new Start
  // writes it again.
  FLIGHT_STORY story;
  ACF_INPUT in;
  ACF_OUTPUT out;
  out.iPhase = PHASE_FLY;
  out.iOnGround = 1;
  out.dGroundSpeed = 5;
  in.fThrottle = 1.0f;
  in.fBrakeLeft = in.fBrakeRight = 1.0f;
  const std::string line = flight_story_braked_roll(story, in, out);
  EXPECT_EQ(line, "Take-off roll with the wheel brakes on (100 %): release them in the Control window\n");
  EXPECT_EQ(story.braked + "\n", line);
  EXPECT_EQ(flight_story_braked_roll(story, in, out), "");
  in.fBrakeLeft = in.fBrakeRight = 0.0f;
  EXPECT_EQ(flight_story_braked_roll(story, in, out), "");
  EXPECT_TRUE(story.braked.empty());
  in.fBrakeLeft = in.fBrakeRight = 0.5f;
  EXPECT_EQ(flight_story_braked_roll(story, in, out), "");
  EXPECT_NE(story.braked.find("(50 %)"), std::string::npos) << story.braked;
  flight_story_step(story, PHASE_IDLE, out);
  flight_story_step(story, PHASE_INITIALIZE, out);
  EXPECT_TRUE(story.braked.empty());
  EXPECT_NE(flight_story_braked_roll(story, in, out), "");
}

// Another aircraft's data: the kept message and state are gone.
TEST(FlightStory, ForgettingDropsTheEndingAndTheKeptState) {
  FLIGHT_STORY story;
  story.ending = "trim failed: elevator 37.5 deg beyond its travel of 25 deg";
  story.recording = "Not recorded: cannot write in /nowhere/";
  story.flew = story.ended = true;
  story.last.dAltitude = 970;
  flight_story_forget(story);
  EXPECT_TRUE(story.ending.empty());
  EXPECT_TRUE(story.recording.empty());
  ACF_OUTPUT out;
  out.dAltitude = 1000;
  EXPECT_EQ(flight_story_readouts(story, out).dAltitude, 1000);
}

}  // namespace
