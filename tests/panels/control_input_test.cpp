// The pilot's control input: control codes against frame times, the
// commanded phase, and the joystick read through a pipe posing as the
// device.
#include "panels/control_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/joystick.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/platform/joystick.h"

namespace {

// ---------------------------------------------------------------- codes

struct STEP {
  int code;
  int count;      // calls of Apply with this code
  double frame;   // frame time handed to Apply [s]
};

// Every value Apply can move.
struct FIELDS {
  // All fields start at zero, the state the cases expect of a fresh CONTROL_INPUT. Each expected
  // state therefore names only what moved.
  double stick_pitch = 0, stick_roll = 0, pedal = 0;
  double trim_pitch = 0, trim_roll = 0, trim_yaw = 0;
  double throttle = 0, brake = 0;
  int air_brake = 0, flaps = 0, spare_a = 0, spare_b = 0, gear = 0;
  int last_code = 0;
};

// This copies every member Apply can change, so a whole state compares in one call.
FIELDS fields_of(const CONTROL_INPUT& c) {
  FIELDS f;
  f.stick_pitch = c.dStickPitch;
  f.stick_roll = c.dStickRoll;
  f.pedal = c.dPedal;
  f.trim_pitch = c.dTrimPitch;
  f.trim_roll = c.dTrimRoll;
  f.trim_yaw = c.dTrimYaw;
  f.throttle = c.dThrottle;
  f.brake = c.dBrake;
  f.air_brake = c.iAirBrake;
  f.flaps = c.iFlaps;
  f.spare_a = c.iSpareA;
  f.spare_b = c.iSpareB;
  f.gear = c.iGear;
  f.last_code = c.iLastCode;
  return f;
}

// Doubles compare within 1e-9 because they build up by repeated addition, such as 100 steps of
// 0.75. Switches and the last code compare exactly.
void expect_fields(const FIELDS& got, const FIELDS& want) {
  const double tol = 1e-9;
  EXPECT_NEAR(got.stick_pitch, want.stick_pitch, tol);
  EXPECT_NEAR(got.stick_roll, want.stick_roll, tol);
  EXPECT_NEAR(got.pedal, want.pedal, tol);
  EXPECT_NEAR(got.trim_pitch, want.trim_pitch, tol);
  EXPECT_NEAR(got.trim_roll, want.trim_roll, tol);
  EXPECT_NEAR(got.trim_yaw, want.trim_yaw, tol);
  EXPECT_NEAR(got.throttle, want.throttle, tol);
  EXPECT_NEAR(got.brake, want.brake, tol);
  EXPECT_EQ(got.air_brake, want.air_brake);
  EXPECT_EQ(got.flaps, want.flaps);
  EXPECT_EQ(got.spare_a, want.spare_a);
  EXPECT_EQ(got.spare_b, want.spare_b);
  EXPECT_EQ(got.gear, want.gear);
  EXPECT_EQ(got.last_code, want.last_code);
}

// f is taken by value, so with({}, edit) starts from all zeros. The capture-free lambdas convert
// to this function pointer.
FIELDS with(FIELDS f, void (*edit)(FIELDS&)) {
  edit(f);
  return f;
}

struct APPLY_CASE {
  const char* name;
  std::vector<STEP> steps;
  FIELDS want;
};

TEST(ControlInput, CodeSequencesMoveTheControlsByTheirSteps) {
  // Trims move 25 %/s, the throttle 0.1 /s, stick and pedal 0.02 per call.
  const std::vector<APPLY_CASE> cases = {
      {"roll trim at 0.03 s frames", {{210, 100, 0.03}},
       with({}, [](FIELDS& f) { f.trim_roll = 100 * 25.0 * 0.03; f.last_code = 210; })},
      {"stick and pedal move per call whatever the frame time",
       {{200, 10, 0.001}, {203, 10, 0.1}, {205, 5, 0.0}, {202, 3, 1.0}},
       with({}, [](FIELDS& f) {
         // Code 200 lowers the stick pitch 0.02 per call regardless of frame time. Code 203 raises
         // the roll and 202 lowers it, giving 10 × 0.02 − 3 × 0.02 = 0.14. Code 205 moves the
         // pedal even at frame time 0.
         f.stick_pitch = -10 * 0.02;
         f.stick_roll = (10 - 3) * 0.02;
         f.pedal = 5 * 0.02;
         f.last_code = 202;
       })},
      {"stick and pedal stop at their ends", {{201, 60, 0.03}, {202, 51, 0.03}, {204, 70, 0.03}},
       with({}, [](FIELDS& f) { f.stick_pitch = 1; f.stick_roll = -1; f.pedal = -1; f.last_code = 204; })},
      {"frame time 0 counts as 1e-5 s", {{207, 1, 0.0}},
       with({}, [](FIELDS& f) { f.trim_pitch = -25.0 * 1e-5; f.last_code = 207; })},
      {"a negative frame time counts as 1e-5 s", {{208, 1, -3.0}},
       with({}, [](FIELDS& f) { f.trim_pitch = 25.0 * 1e-5; f.last_code = 208; })},
      {"frame time 1 s counts as 0.1 s", {{208, 1, 1.0}, {211, 2, 1.0}},
       with({}, [](FIELDS& f) { f.trim_pitch = 25.0 * 0.1; f.trim_yaw = -2 * 25.0 * 0.1; f.last_code = 211; })},
      {"trims stop at 100 %", {{212, 50, 0.1}, {209, 41, 0.1}},
       with({}, [](FIELDS& f) { f.trim_yaw = 100; f.trim_roll = -100; f.last_code = 209; })},
      {"throttle by 0.1 per second and inside 0..1", {{215, 3, 0.05}, {214, 10, 0.05}},
       with({}, [](FIELDS& f) { f.throttle = 10 * 0.1 * 0.05; f.last_code = 214; })},
      {"throttle stops at 1", {{214, 101, 0.1}},
       with({}, [](FIELDS& f) { f.throttle = 1; f.last_code = 214; })},
      {"centring keeps the trims",
       {{200, 4, 0.03}, {203, 2, 0.03}, {205, 3, 0.03}, {207, 4, 0.03}, {212, 2, 0.03}, {206, 1, 0.03}},
       with({}, [](FIELDS& f) {
         // Before code 206, stick pitch, roll and pedal held −0.08, +0.04 and +0.06, and 206
         // zeroes them. The trims stay at −4 × 0.75 = −3 and 2 × 0.75 = 1.5.
         f.trim_pitch = -4 * 25.0 * 0.03;
         f.trim_yaw = 2 * 25.0 * 0.03;
         f.last_code = 206;
       })},
      {"air brake held flips once", {{217, 20, 0.03}},
       with({}, [](FIELDS& f) { f.air_brake = 1; f.last_code = 217; })},
      {"air brake flips again only after another code", {{217, 3, 0.03}, {0, 1, 0.03}, {217, 3, 0.03}},
       with({}, [](FIELDS& f) { f.last_code = 217; })},
      {"another control code also re-arms the switch", {{217, 1, 0.03}, {201, 1, 0.03}, {217, 1, 0.03}},
       with({}, [](FIELDS& f) { f.stick_pitch = 0.02; f.last_code = 217; })},
      {"spare switches and gear flip once per press",
       {{221, 4, 0.03}, {222, 4, 0.03}, {223, 4, 0.03}, {0, 1, 0.03}, {222, 2, 0.03}},
       with({}, [](FIELDS& f) { f.spare_a = 1; f.spare_b = 0; f.gear = 1; f.last_code = 222; })},
      {"flap selectors are levels, not edges", {{220, 1, 0.03}, {219, 2, 0.03}},
       with({}, [](FIELDS& f) { f.flaps = 1; f.last_code = 219; })},
      {"flaps up", {{220, 1, 0.03}, {218, 1, 0.03}}, with({}, [](FIELDS& f) { f.last_code = 218; })},
      {"button 2 and unknown codes change nothing but the last code", {{213, 3, 0.03}, {5, 1, 0.03}, {224, 1, 0.03}},
       with({}, [](FIELDS& f) { f.last_code = 224; })},
  };
  // Each case gets a fresh CONTROL_INPUT, so no value or switch state carries over. The clamps
  // show in the numbers: 60 calls of 201 would reach 1.2 but stop at 1, and 50 yaw-trim steps of
  // 2.5 stop at 100 instead of 125. Three throttle-down calls from 0 leave the throttle at 0.
  for (const APPLY_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    CONTROL_INPUT input;
    for (const STEP& s : c.steps)
      for (int i = 0; i < s.count; ++i) input.Apply(s.code, s.frame);
    expect_fields(fields_of(input), c.want);
  }
}

// Code 216 raises the brake by 250 %/s × dt, which is 12.5 per 0.05 s frame and 100 after 8
// frames. Apply returns the new brake value, equal to dBrake.
TEST(ControlInput, WheelBrakeRisesWhileHeldAndFallsOnEveryOtherCode) {
  CONTROL_INPUT input;
  const double dt = 0.05;  // 8 frames = 0.4 s
  for (int k = 1; k <= 8; ++k) {
    const double b = input.Apply(216, dt);
    EXPECT_NEAR(b, 250.0 * dt * k, 1e-9) << k;
    EXPECT_DOUBLE_EQ(b, input.dBrake);
  }
  EXPECT_NEAR(input.Apply(216, dt), 100.0, 1e-9);  // held on: stays at full braking
  // A 1 s frame counts as 0.1 s, so holding would add 25, yet the brake stays capped at 100.
  EXPECT_NEAR(input.Apply(216, 1.0), 100.0, 1e-9);
  // Released (nothing pressed, or any other code): 250 % per second of dt.
  const struct {
    int code;
    double frame, brake;
  } release[] = {
      {0, 0.1, 100 - 25.0}, {213, 0.04, 75 - 10.0}, {201, 0.2, 65 - 25.0}, {217, 0.1, 40 - 25.0},
      {0, 0.1, 0.0},        {0, 0.1, 0.0},
  };
  // Each row starts from the previous row's brake. The 0.2 s frame removes only 25 because frame
  // time counts as at most 0.1 s. From 15, a further 25 would go negative, so the brake stops at 0
  // and stays there.
  for (const auto& r : release) {
    EXPECT_NEAR(input.Apply(r.code, r.frame), r.brake, 1e-9) << r.code;
  }
}

// SetPhase maps codes 100 to 104 onto phase words 1000 to 1004 and ignores all others. Only 100
// also clears the three trims, and no code touches the stick.
TEST(ControlInput, SetPhaseTakesOnlyTheFiveCommands) {
  struct Case {
    int code;
    int phase;    // expected phase word (start: 1002)
    bool zeroed;  // trims cleared
  };
  const Case cases[] = {
      {100, 1000, true}, {101, 1001, false}, {102, 1002, false}, {103, 1003, false}, {104, 1004, false},
      {99, 1002, false}, {105, 1002, false}, {0, 1002, false},   {1000, 1002, false}, {-100, 1002, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CONTROL_INPUT input;
    EXPECT_EQ(input.GetPhase(), 0);
    // A known phase is set first, so an ignored code shows as 1002 kept rather than the starting
    // 0.
    input.SetPhase(102);
    input.dTrimPitch = 10;
    input.dTrimRoll = -20;
    input.dTrimYaw = 30;
    input.dStickPitch = 0.5;
    input.SetPhase(c.code);
    EXPECT_EQ(input.GetPhase(), c.phase);
    EXPECT_EQ(input.dTrimPitch, c.zeroed ? 0.0 : 10.0);
    EXPECT_EQ(input.dTrimRoll, c.zeroed ? 0.0 : -20.0);
    EXPECT_EQ(input.dTrimYaw, c.zeroed ? 0.0 : 30.0);
    EXPECT_EQ(input.dStickPitch, 0.5);
  }
}

// CentreControls zeroes the stick and pedal but keeps the trims. ResetTrims then zeroes all three
// trims.
TEST(ControlInput, ResetTrimsAndCentreControls) {
  CONTROL_INPUT input;
  input.dStickPitch = 0.3;
  input.dStickRoll = -0.4;
  input.dPedal = 0.5;
  input.dTrimPitch = 1;
  input.dTrimRoll = 2;
  input.dTrimYaw = 3;
  input.CentreControls();
  EXPECT_EQ(input.dStickPitch, 0.0);
  EXPECT_EQ(input.dStickRoll, 0.0);
  EXPECT_EQ(input.dPedal, 0.0);
  EXPECT_EQ(input.dTrimYaw, 3.0);
  input.ResetTrims();
  EXPECT_EQ(input.dTrimPitch, 0.0);
  EXPECT_EQ(input.dTrimRoll, 0.0);
  EXPECT_EQ(input.dTrimYaw, 0.0);
}

// ---------------------------------------------------------------- joystick

// A pipe posing as the first joystick. It cannot report an axis map, so the
// device has the flight-stick layout: 0 X (roll), 1 Y (pitch), 2 twist
// (rudder), 3 throttle, 4 hat X, 5 hat Y; js button n-1 is button n.
enum { kAxisX = 0, kAxisY = 1, kAxisTwist = 2, kAxisThrottle = 3, kHatX = 4, kHatY = 5 };
// These values go as Poll's first argument. The tests show that kKeyboard never opens the device,
// while kAuto and kJoystick do.
constexpr int kAuto = 0, kKeyboard = 1, kJoystick = 2;

// Each test writes js_event records into a pipe whose read end is the first device path. The
// control input then reads them as joystick reports.
class ScriptedJoystick : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    // A non-blocking write end keeps a full pipe, or one with no reader left, from hanging a
    // write.
    ASSERT_EQ(fcntl(fds_[1], F_SETFL, O_NONBLOCK), 0);
    // Opening /proc/self/fd/N reopens the same pipe, giving the control input its own read
    // descriptor besides the test's.
    path_ = "/proc/self/fd/" + std::to_string(fds_[0]);
    JOYSTICK::SetDevicePath(0, path_.c_str());
    // The second device path points at nothing, so only the pipe can be opened.
    JOYSTICK::SetDevicePath(1, "/nonexistent/js1");
  }
  void TearDown() override {
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
    JOYSTICK::SetDevicePath(0, nullptr);
    JOYSTICK::SetDevicePath(1, nullptr);
  }
  // A js_event is smaller than PIPE_BUF, so each write lands whole. e{} leaves the timestamp at
  // zero.
  void Event(uint8_t type, uint8_t number, int16_t value) {
    js_event e{};
    e.type = type;
    e.number = number;
    e.value = value;
    ASSERT_EQ(write(fds_[1], &e, sizeof e), static_cast<ssize_t>(sizeof e));
  }
  void Axis(uint8_t n, int16_t v) { Event(JS_EVENT_AXIS, n, v); }
  // Buttons are numbered from 1 here, one above the js event number.
  void Button(int button, bool down) { Event(JS_EVENT_BUTTON, static_cast<uint8_t>(button - 1), down ? 1 : 0); }
  void Hat(int16_t x, int16_t y) {
    Axis(kHatX, x);
    Axis(kHatY, y);
  }
  // The device reports only changes, so the hat is centred and buttons 1 to 12 lifted. Otherwise
  // presses from an earlier case would still count.
  void Release() {
    Hat(0, 0);
    for (int b = 1; b <= 12; ++b) Button(b, false);
  }
  // The control input's open record becomes the device's only reader.
  void DropReadEnd() {
    // Closing the test's read end leaves the control input's descriptor as the pipe's only reader.
    close(fds_[0]);
    fds_[0] = -1;
  }
  void Unplug() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  // True when nobody reads the device any more (its reader was closed).
  bool Unread() {
    struct sigaction ign {}, old {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &old);
    js_event e{};
    const ssize_t n = write(fds_[1], &e, sizeof e);
    const int err = errno;
    sigaction(SIGPIPE, &old, nullptr);
    return n == -1 && err == EPIPE;
  }

  int fds_[2] = {-1, -1};
  std::string path_;
};

// Windows-style position p in 0..65535 -> stick and throttle values.
double stick_of(int p) { return static_cast<double>((p - 32768) / 256) / 128.0; }
// The throttle runs the other way: p = 0 gives 1.0, p = 32767 gives 0.5 and p = 65535 gives 1/256.
double throttle_of(int p) { return 0.5 - static_cast<double>((p - 32768) / 256) / 256.0; }

// Linux values −32767, 0 and 32767 stand for positions 0, 32767 and 65535. Each joystick-mode Poll
// with no button returns code 0, and the first one opens the device and keeps it.
TEST_F(ScriptedJoystick, FullDeflectionsReachTheEndsOfEachAxis) {
  struct Case {
    int16_t value;  // Linux axis value
    int position;   // the Windows position it stands for
  };
  const Case cases[] = {{-32767, 0}, {32767, 65535}, {0, 32767}};
  CONTROL_INPUT input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Axis(kAxisX, c.value);
    Axis(kAxisY, c.value);
    Axis(kAxisTwist, c.value);
    Axis(kAxisThrottle, c.value);
    EXPECT_EQ(input.Poll(kJoystick, 0, 0.03), 0);
    EXPECT_DOUBLE_EQ(input.dStickRoll, stick_of(c.position));
    EXPECT_DOUBLE_EQ(input.dStickPitch, stick_of(c.position));
    EXPECT_DOUBLE_EQ(input.dPedal, stick_of(c.position));
    EXPECT_DOUBLE_EQ(input.dThrottle, throttle_of(c.position));
    EXPECT_EQ(input.iJoystickOpen, 1);
    EXPECT_NE(input.pJoystick, nullptr);
  }
  // The ends themselves, as the device's documented span.
  Axis(kAxisY, -32767);
  Axis(kAxisThrottle, -32767);
  // kAuto reads the held device just as kJoystick does.
  input.Poll(kAuto, 0, 0.03);
  EXPECT_DOUBLE_EQ(input.dStickPitch, -1.0);
  EXPECT_DOUBLE_EQ(input.dThrottle, 1.0);
  Axis(kAxisY, 32767);
  Axis(kAxisThrottle, 32767);
  input.Poll(kAuto, 0, 0.03);
  EXPECT_DOUBLE_EQ(input.dStickPitch, 127.0 / 128.0);
  EXPECT_DOUBLE_EQ(input.dThrottle, 1.0 / 256.0);
}

// Hat directions come first: forward, a negative Y, gives 207, then back 208, left 209 and right
// 210. A diagonal gives none. Buttons rank 1, 3, 2, 6, 11, 7, 8, 4, and 5, 9, 10 and 12 give no
// code.
TEST_F(ScriptedJoystick, HatAndButtonsGiveCodesInTheirPriority) {
  struct Case {
    const char* name;
    int16_t hat_x, hat_y;
    std::vector<int> buttons;
    int code;
  };
  const std::vector<Case> cases = {
      {"hat forward beats button 1", 0, -32767, {1}, 207},
      {"hat back", 0, 32767, {1, 3}, 208},
      {"hat left", -32767, 0, {2}, 209},
      {"hat right", 32767, 0, {4}, 210},
      {"hat diagonal is no direction", 32767, 32767, {}, 0},
      {"button 1 beats 3", 0, 0, {3, 1}, 216},
      {"button 3 beats 2", 0, 0, {2, 3}, 217},
      {"button 2 alone", 0, 0, {2}, 213},
      {"button 2 beats 6", 0, 0, {6, 2}, 213},
      {"button 6 beats 11", 0, 0, {11, 6}, 222},
      {"button 11 beats 7", 0, 0, {7, 11}, 218},
      {"button 7 beats 8", 0, 0, {8, 7}, 219},
      {"button 8 beats 4", 0, 0, {4, 8}, 220},
      {"button 4", 0, 0, {4}, 223},
      {"unmapped buttons", 0, 0, {5, 9, 10, 12}, 0},
      {"nothing pressed", 0, 0, {}, 0},
  };
  // One input serves every case. Release between cases keeps each case's presses its own.
  CONTROL_INPUT input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Release();
    Hat(c.hat_x, c.hat_y);
    for (int b : c.buttons) Button(b, true);
    EXPECT_EQ(input.PollJoystick(1), c.code);
  }
}

// With the device read, its code replaces the keyboard's. Gear code 223 is dropped and 207 moves
// the pitch trim by −25 %/s × 0.04 s = −1.
TEST_F(ScriptedJoystick, AReadJoystickOverridesTheKeyboardCode) {
  CONTROL_INPUT input;
  Hat(0, -32767);  // forward: pitch trim down
  Button(1, true);
  const double dt = 0.04;
  EXPECT_EQ(input.Poll(kJoystick, 223, dt), 207);
  EXPECT_EQ(input.iGear, 0);  // the keyboard's gear press is ignored
  EXPECT_NEAR(input.dTrimPitch, -25.0 * dt, 1e-12);
  EXPECT_EQ(input.iLastCode, 207);

  Release();
  Button(2, true);
  // Under kAuto the device also wins. Code 213 changes only the last code, so the trim keeps −1,
  // and the keyboard's 201 leaves no +0.02.
  EXPECT_EQ(input.Poll(kAuto, 201, dt), 213);
  EXPECT_EQ(input.iLastCode, 213);
  EXPECT_NEAR(input.dTrimPitch, -25.0 * dt, 1e-12);
  EXPECT_EQ(input.dStickPitch, 0.0);  // the stick is the joystick's, centred
}

// The first poll opens the device, then the test closes its own read end. Unread then reporting
// false shows the control input still holds the device.
TEST_F(ScriptedJoystick, SwitchingToTheKeyboardReleasesTheJoystickOnce) {
  CONTROL_INPUT input;
  EXPECT_EQ(input.Poll(kJoystick, 0, 0.03), 0);
  DropReadEnd();
  ASSERT_FALSE(Unread());
  // The switch closes the device and returns JOY_RELEASED in the same pass that applies the
  // keyboard code. The throttle becomes 0.5 from the centred axis plus 0.1 /s × 0.1 s. Later
  // passes return JOY_NOT_IN_USE and keep adding 0.01.
  EXPECT_EQ(input.Poll(kKeyboard, 214, 0.1), JOY_RELEASED);
  EXPECT_TRUE(Unread());  // the device was closed
  EXPECT_EQ(input.pJoystick, nullptr);
  EXPECT_EQ(input.iJoystickOpen, 0);
  EXPECT_NEAR(input.dThrottle, throttle_of(32767) + 0.1 * 0.1, 1e-12);  // keyboard applied
  EXPECT_EQ(input.Poll(kKeyboard, 214, 0.1), JOY_NOT_IN_USE);
  EXPECT_NEAR(input.dThrottle, throttle_of(32767) + 2 * 0.1 * 0.1, 1e-12);
}

// Y at 32767 sets the stick pitch to 127/128. Closing both pipe ends makes the held descriptor
// fail on its next read.
TEST_F(ScriptedJoystick, ADeviceThatStopsAnsweringFailsOnTheNextPass) {
  CONTROL_INPUT input;
  Axis(kAxisY, 32767);
  EXPECT_EQ(input.Poll(kJoystick, 0, 0.03), 0);
  DropReadEnd();
  Unplug();
  // The failing read still counts as a reading in this pass: the record
  // keeps its last values and the keyboard code is ignored.
  EXPECT_EQ(input.Poll(kJoystick, 200, 0.03), 0);
  EXPECT_EQ(input.iJoystickOpen, 1);
  EXPECT_DOUBLE_EQ(input.dStickPitch, 127.0 / 128.0);
  // Next pass: the closed record is released and the keyboard drives.
  EXPECT_EQ(input.Poll(kJoystick, 200, 0.03), JOY_FAILED);
  EXPECT_EQ(input.pJoystick, nullptr);
  EXPECT_EQ(input.iJoystickOpen, 0);
  EXPECT_NEAR(input.dStickPitch, 127.0 / 128.0 - 0.02, 1e-12);
  EXPECT_EQ(input.iLastCode, 200);
  // Every later pass tries again and falls back again.
  EXPECT_EQ(input.Poll(kJoystick, 200, 0.03), JOY_FAILED);
  EXPECT_NEAR(input.dStickPitch, 127.0 / 128.0 - 0.04, 1e-12);
}

// With the first path pointing at nothing, kAuto returns JOY_FAILED every pass and writes nothing
// to stdout or stderr. Meanwhile 214 raises the throttle 0.01 per pass, reaching 0.05 after five
// passes.
TEST_F(ScriptedJoystick, AutoWithoutADeviceFallsBackQuietlyEveryPass) {
  JOYSTICK::SetDevicePath(0, "/nonexistent/js0");
  CONTROL_INPUT input;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  for (int pass = 1; pass <= 5; ++pass) {
    EXPECT_EQ(input.Poll(kAuto, 214, 0.1), JOY_FAILED);
    EXPECT_EQ(input.pJoystick, nullptr);
    EXPECT_NEAR(input.dThrottle, pass * 0.1 * 0.1, 1e-12);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The keyboard setting never tries the device.
  EXPECT_EQ(input.Poll(kKeyboard, 215, 0.1), JOY_NOT_IN_USE);
  EXPECT_NEAR(input.dThrottle, 4 * 0.1 * 0.1, 1e-12);
}

// Inside the block the input is the pipe's last reader. Once it is destroyed, writes find no
// reader.
TEST_F(ScriptedJoystick, DestroyingTheInputClosesAHeldDevice) {
  {
    CONTROL_INPUT input;
    EXPECT_EQ(input.Poll(kJoystick, 0, 0.03), 0);
    DropReadEnd();
    ASSERT_FALSE(Unread());
  }
  EXPECT_TRUE(Unread());
}

}  // namespace
