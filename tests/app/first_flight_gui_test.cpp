// The first flight of `make run`: scripts/run.sh writes its first-flight
// configuration into a fresh per-user folder, or into one where only
// Performance wrote tarn.ini (and leaves one with TARN's options saved
// alone), and TARN started as the script starts it, on the F-16 as shipped,
// flies from that start after Start and Run: trimmed, engine on, the
// channels on all three axes, holding its altitude and airspeed for ten
// minutes with no input, back in steady flight after a stick pulse made with
// the keys, and in a steady turn after roll and rudder keys left in, as the
// README gives it for the stick and pedal readouts. With the pitch channels
// off the same start departs: the airframe is unstable.
// The passes run on a synthetic clock without the loop's sleep.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/control_sync.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kScript = std::string(TARN_SOURCE_DIR) + "/scripts/run.sh";

// Runs scripts/run.sh on a stand-in build whose program only ends, so the
// script does everything up to starting TARN. Returns its exit status.
int run_script() {
  const std::string build = tarn_test::make_temp_dir("run_build");
  const std::string app_dir = build + "/app";
  if (mkdir(app_dir.c_str(), 0755) != 0) return -1;
  if (symlink("/bin/true", (app_dir + "/TARN").c_str()) != 0) return -1;
  const std::string command = "bash '" + kScript + "' '" + build + "' > /dev/null";
  const int st = std::system(command.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The keys held for the flight (the key state query of the test).
std::set<int> g_held;
int held_key_state(int key) { return g_held.count(key) ? 1 : 0; }

// The range of angle of attack the F-16 sample's aerodynamic tables cover
// [deg] (data/sources/f16/controls.csv, "table_alpha_range").
constexpr double kTableAlphaMin_deg = -10, kTableAlphaMax_deg = 45;
// Model time of one pass: the loop's sleep, as on an idle machine.
constexpr double kPassTime_s = TARN_MAIN::kPassSleep_ms * 0.001;

int passes_for(double seconds) { return static_cast<int>(std::lround(seconds / kPassTime_s)); }

class FirstFlight : public tarn_gui_test::GuiTest {
 protected:
  void TearDown() override {
    set_key_state_query(nullptr);
    g_held.clear();
    app_.reset();
  }
  // TARN as the script starts it (the sample F-16, start function 2), on
  // the configuration the script wrote.
  void Open() {
    app_.reset(new APP_RUN({"F-16 sample", std::string(TARN_SOURCE_DIR) + "/data/f16/", "2"}));
    app().dFixedPassTime = kPassTime_s;
    app().bSkipPassSleep = true;
    set_key_state_query(held_key_state);
    (*app_).Passes(2);
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pMainWindow->main_window));
  }
  bool PassUntil(int phase) {
    for (int i = 0; i < 200 && out().iPhase != phase; ++i) app().Pass();
    return out().iPhase == phase;
  }
  // Start, then Run; the flight past the start's freezing time.
  void StartAndRun() {
    tarn_gui_test::click_widget(tab().btnCommand[CMD_START]);
    tarn_gui_test::pump(2);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    (*app_).Passes(3);
    tarn_gui_test::click_widget(tab().btnCommand[CMD_RUN]);
    tarn_gui_test::pump(2);
    ASSERT_TRUE(PassUntil(PHASE_FLY));
    const double t0 = out().dTime;
    while (out().dTime < t0 + app().pConfig->FreezeTime) app().Pass();
  }
  // Stop, then Idle: the commands ready for the next Start.
  void StopFlight() {
    if (out().iPhase == PHASE_FLY || out().iPhase == PHASE_HOLD) {
      tarn_gui_test::click_widget(tab().btnCommand[CMD_STOP]);
      tarn_gui_test::pump(2);
      (*app_).Passes(3);
    }
    if (tab().btnCommand[CMD_IDLE]->active()) {
      tarn_gui_test::click_widget(tab().btnCommand[CMD_IDLE]);
      tarn_gui_test::pump(2);
    }
    PassUntil(PHASE_IDLE);
  }
  // Holds the key for the model time given.
  void HoldKey(int key, double seconds) {
    g_held.insert(key);
    (*app_).Passes(passes_for(seconds));
    g_held.erase(key);
  }
  // Flies hands off for the model time given and returns the largest
  // departures from 1000 m and 150 m/s; fails on an ended flight.
  void FlyHandsOff(double seconds, double* worst_h, double* worst_v) {
    const double t0 = out().dTime;
    *worst_h = *worst_v = 0;
    while (out().dTime < t0 + seconds) {
      app().Pass();
      ASSERT_GE(out().iStatus, 0) << out().cMessage;
      *worst_h = std::max(*worst_h, std::fabs(out().dAltitude - 1000));
      *worst_v = std::max(*worst_v, std::fabs(out().dTAS - 150));
    }
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  const ACF_OUTPUT& out() { return *app().pAcfOutput; }

  std::unique_ptr<APP_RUN> app_;
};

TEST_F(FirstFlight, RunScriptWritesTheStartOnceAndTheF16FliesIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  ASSERT_EQ(run_script(), 0);
  const std::string ini = tarn_test::read_file(user_file("tarn.ini"));
  for (const char* line : {"TrimOnInit: 1", "EngineON: 1", "GroundFlag: 0", "Altitude: 1000", "Airspeed0: 150",
                           "PredefinedPosition: 1", "PositionNumber: 0", "NumberOfAirports: 1", "SAS_on_h: 1",
                           "SAS_on_a: 1", "SAS_on_r: 1", "Pilot_on_h: 1", "Pilot_on_a: 1", "Pilot_on_r: 1"}) {
    EXPECT_NE(ini.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(ini.find("(invented)"), std::string::npos);
  // A configuration that exists is left as it is.
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini + "\n# mine\n"));
  ASSERT_EQ(run_script(), 0);
  EXPECT_EQ(tarn_test::read_file(user_file("tarn.ini")), ini + "\n# mine\n");
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini));

  ASSERT_NO_FATAL_FAILURE(Open());
  const TARN_config& c = *app().pConfig;
  EXPECT_EQ(c.TrimOnInit, 1);
  EXPECT_EQ(c.EngineON, 1);
  EXPECT_STREQ(c.PortName[0], "Brackenmoor Field (invented)");
  // The pilot model and the augmentation are on, on all three axes; the
  // regulator is off.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(tab().btnPilot[axis]->value(), 1) << axis;
    EXPECT_EQ(tab().btnSas[axis]->value(), 1) << axis;
  }
  EXPECT_EQ(tab().btnLqrOn->value(), 0);
  ASSERT_NO_FATAL_FAILURE(StartAndRun());
  // The start: over the invented airfield, engine running.
  EXPECT_NEAR(out().dLatitude, 47 + 23 / 60.0 + 12 / 3600.0, 0.01);
  EXPECT_NEAR(out().dLongitude, 11 + 37 / 60.0 + 48 / 3600.0, 0.01);
  EXPECT_GT(app().pCtrlInput->dThrottle, 0.05);
  EXPECT_GT(out().dThrust, 0);
  for (int loop : {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R})
    EXPECT_EQ(app().pAcfInput->iLoop[loop], 1) << loop;

  // Ten minutes with no input.
  double worst_h = 0, worst_v = 0;
  ASSERT_NO_FATAL_FAILURE(FlyHandsOff(600, &worst_h, &worst_v));
  EXPECT_LT(worst_h, 30);
  EXPECT_LT(worst_v, 3);
  // The figures go into the test's XML report (the program's own streams
  // are redirected into the per-user folder).
  RecordProperty("hands_off_altitude_m", std::to_string(worst_h));
  RecordProperty("hands_off_airspeed_m_s", std::to_string(worst_v));

  // A stick pulse with the keys: Up arrow held 0.5 s, then Down arrow 0.5 s.
  const CONTROL_INPUT& ci = *app().pCtrlInput;
  const double stick0 = ci.dStickPitch, theta0 = out().dTheta;
  double alpha_min = out().dAlpha, alpha_max = out().dAlpha, theta_min = theta0;
  HoldKey(FL_Up, 0.5);
  EXPECT_LT(ci.dStickPitch, stick0 - 0.3);  // the key moved the stick
  HoldKey(FL_Down, 0.5);
  EXPECT_NEAR(ci.dStickPitch, stick0, 1e-9);  // back where it was
  const double t1 = out().dTime;
  while (out().dTime < t1 + 30) {
    app().Pass();
    ASSERT_GE(out().iStatus, 0) << out().cMessage;
    alpha_min = std::min(alpha_min, out().dAlpha);
    alpha_max = std::max(alpha_max, out().dAlpha);
    theta_min = std::min(theta_min, out().dTheta);
  }
  EXPECT_LT(theta_min, theta0 - 0.02);  // the pulse pitched the nose down
  EXPECT_GT(alpha_min, kTableAlphaMin_deg);
  EXPECT_LT(alpha_max, kTableAlphaMax_deg);
  // Steady again: rates gone, the attitude held, level.
  EXPECT_LT(std::fabs(out().dQ), 0.002);
  EXPECT_LT(std::fabs(out().dP), 0.002);
  EXPECT_LT(std::fabs(out().dR), 0.002);
  EXPECT_NEAR(out().dTheta, theta0, 0.005);
  EXPECT_LT(std::fabs(out().dVerticalSpeed), 1.0);
  RecordProperty("pulse_alpha_min_deg", std::to_string(alpha_min));
  RecordProperty("pulse_alpha_max_deg", std::to_string(alpha_max));
  RecordProperty("pulse_theta_min_rad", std::to_string(theta_min));
  RecordProperty("pulse_theta_after_30s_rad", std::to_string(out().dTheta));
  RecordProperty("pulse_theta_before_rad", std::to_string(theta0));
}

// Keys as a newcomer presses them, from the first-flight configuration
// started at 3000 m (the ground out of play), each case on a fresh start: a
// pitch key held up to 2 s and let go, or a pitch trim key held 1 s, leaves
// the F-16 at a new steady attitude within 20 s with the angle of attack
// inside the tables throughout; keypad 5 (or, for a trim, the opposite trim
// key held as long: keypad 5 keeps the trims) brings it back to its trim
// attitude within 60 s. A roll or pedal key held 0.5 s and then keypad 5
// leaves it flying, no departure in 60 s.
TEST_F(FirstFlight, HeldKeysLetGoSettleAndKeypadFiveReturnsToTrim) {
  ASSERT_EQ(run_script(), 0);
  std::string ini = tarn_test::read_file(user_file("tarn.ini"));
  const size_t at = ini.find("Altitude: 1000\n");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, std::strlen("Altitude: 1000\n"), "Altitude: 3000\n");
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini));
  ASSERT_NO_FATAL_FAILURE(Open());

  constexpr double kDeg = 57.29577951308232;
  enum KIND { PITCH, TRIM, LATERAL };
  const struct {
    const char* name;
    int key;
    double held_s;
    KIND kind;
    int undo;  // the trim key that takes a trim back
  } cases[] = {
      {"Up 0.5 s", FL_Up, 0.5, PITCH, 0},         {"Up 1 s", FL_Up, 1.0, PITCH, 0},
      {"Up 2 s", FL_Up, 2.0, PITCH, 0},           {"Down 0.5 s", FL_Down, 0.5, PITCH, 0},
      {"Down 1 s", FL_Down, 1.0, PITCH, 0},       {"Down 2 s", FL_Down, 2.0, PITCH, 0},
      {"Home 1 s", FL_Home, 1.0, TRIM, FL_End},   {"End 1 s", FL_End, 1.0, TRIM, FL_Home},
      {"Left 0.5 s", FL_Left, 0.5, LATERAL, 0},   {"Right 0.5 s", FL_Right, 0.5, LATERAL, 0},
      {"pedal left 0.5 s", FL_KP + '0', 0.5, LATERAL, 0},
      {"pedal right 0.5 s", FL_KP + '.', 0.5, LATERAL, 0},
  };
  const CONTROL_INPUT& ci = *app().pCtrlInput;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAndRun());
    ASSERT_EQ(out().iPhase, PHASE_FLY);
    const double theta_trim = out().dTheta;
    double alpha_min = out().dAlpha, alpha_max = out().dAlpha;
    bool ended = false;
    // Flies the model time given; false once the flight has ended.
    auto fly = [&](double seconds, const std::function<void()>& each) {
      const double t_end = out().dTime + seconds;
      while (out().dTime < t_end) {
        app().Pass();
        if (out().iStatus < 0) {
          ended = true;
          ADD_FAILURE() << out().cMessage << " at " << out().dTime << " s";
          return false;
        }
        alpha_min = std::min(alpha_min, out().dAlpha);
        alpha_max = std::max(alpha_max, out().dAlpha);
        if (each) each();
      }
      return true;
    };
    const double trim0 = ci.dTrimPitch;
    HoldKey(c.key, c.held_s);
    // The key left its offset: the stick, or the trim, by 25 % a second.
    if (c.kind == PITCH) {
      EXPECT_NEAR(std::fabs(ci.dStickPitch), std::min(1.0, 0.02 * passes_for(c.held_s)), 1e-9);
    } else if (c.kind == TRIM) {
      EXPECT_NEAR(std::fabs(ci.dTrimPitch - trim0), 25.0 * c.held_s, 1.0);
    } else {
      HoldKey(FL_KP + '5', kPassTime_s);
    }

    // Within 20 s: a steady attitude, the pitch rate below 1 deg/s over the
    // window's last 5 s.
    double q_late = 0.0;
    const double t_release = out().dTime;
    fly(20.0, [&] {
      if (out().dTime > t_release + 15.0) q_late = std::max(q_late, std::fabs(out().dQ) * kDeg);
    });
    if (ended) {
      StopFlight();
      continue;
    }
    if (c.kind != LATERAL) {
      EXPECT_LT(q_late, 1.0);
    }
    const double theta_held = out().dTheta;

    // Back to the trim: keypad 5, for a trim the opposite trim key as well.
    HoldKey(FL_KP + '5', kPassTime_s);
    if (c.kind == TRIM) {
      HoldKey(c.undo, c.held_s);
    }
    double back_at = -1.0;
    const double t_centre = out().dTime;
    fly(60.0, [&] {
      const bool at_trim = std::fabs(out().dTheta - theta_trim) < 0.5 / kDeg && std::fabs(out().dQ) * kDeg < 0.2;
      if (at_trim && back_at < 0) back_at = out().dTime - t_centre;
      if (!at_trim) back_at = -1.0;
    });
    if (!ended) {
      EXPECT_GE(back_at, 0.0) << "theta " << out().dTheta * kDeg << " deg, trim " << theta_trim * kDeg;
      // No departure: wings level again and the rates gone.
      EXPECT_LT(std::fabs(out().dPhi) * kDeg, 30.0);
      EXPECT_LT(std::fabs(out().dP) * kDeg, 1.0);
      EXPECT_LT(std::fabs(out().dR) * kDeg, 1.0);
    }
    EXPECT_GT(alpha_min, kTableAlphaMin_deg);
    EXPECT_LT(alpha_max, kTableAlphaMax_deg);
    RecordProperty(std::string(c.name) + " theta_held_deg", std::to_string(theta_held * kDeg));
    RecordProperty(std::string(c.name) + " alpha_deg", std::to_string(alpha_min) + ".." + std::to_string(alpha_max));
    RecordProperty(std::string(c.name) + " back_at_trim_s", std::to_string(back_at));
    StopFlight();
  }
}

// Roll and rudder keys left in, pressed on the keyboard (real key events
// through the X server), in one flight from the first start: Left, Right,
// left Ctrl and left Alt each held 0.5 s and let go, 15 s apart, each
// leaving a steady bank or turn or taking the last one back; then Left
// tapped twice and a minute without keys: the flight runs on, the angle of
// attack inside the data, the roll rate near zero. Keypad 5 then brings the
// wings level (it keeps the trims, which no key here has moved).
TEST_F(FirstFlight, RollAndRudderKeysLetGoLeaveASteadyTurnAndKeypadFiveLevelsTheWings) {
  ASSERT_EQ(run_script(), 0);
  ASSERT_NO_FATAL_FAILURE(Open());
  set_key_state_query(nullptr);  // the keys as the X server holds them
  std::vector<int> held;
  struct RELEASE {
    std::vector<int>& keys;
    ~RELEASE() {
      for (int key : keys) tarn_gui_test::hold_key(key, false);
    }
  } release{held};
  const auto key = [&](int k, bool down) {
    ASSERT_TRUE(tarn_gui_test::hold_key(k, down)) << k;
    if (down) held.push_back(k);
    else held.erase(std::remove(held.begin(), held.end(), k), held.end());
  };
  ASSERT_NO_FATAL_FAILURE(StartAndRun());
  const CONTROL_INPUT& ci = *app().pCtrlInput;
  const double trim_roll = ci.dTrimRoll, trim_yaw = ci.dTrimYaw;
  constexpr double kDeg = 57.29577951308232;
  double alpha_min = out().dAlpha, alpha_max = out().dAlpha;
  // Flies the model time given; false once the flight has ended.
  const auto fly = [&](double seconds) {
    const double t_end = out().dTime + seconds;
    while (out().dTime < t_end) {
      app().Pass();
      if (out().iStatus < 0) return false;
      alpha_min = std::min(alpha_min, out().dAlpha);
      alpha_max = std::max(alpha_max, out().dAlpha);
    }
    return true;
  };
  // A key held for the passes given, then let go.
  const auto press = [&](int k, int passes) {
    key(k, true);
    (*app_).Passes(passes);
    key(k, false);
  };

  const struct {
    const char* name;
    int key;
    double stick, pedal;  // where the key leaves them
    double bank_deg;      // the steady bank that follows, about
  } steps[] = {
      {"Left 0.5 s", FL_Left, -0.34, 0.0, -5.0},
      {"Right 0.5 s", FL_Right, 0.0, 0.0, 0.0},
      {"left Ctrl 0.5 s", FL_Control_L, 0.0, -0.34, -1.3},
      {"left Alt 0.5 s", FL_Alt_L, 0.0, 0.0, 0.0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    press(step.key, passes_for(0.5));
    EXPECT_NEAR(ci.dStickRoll, step.stick, 1e-9);
    EXPECT_NEAR(ci.dPedal, step.pedal, 1e-9);
    ASSERT_TRUE(fly(15.0)) << out().cMessage << " at " << out().dTime << " s";
    EXPECT_NEAR(out().dPhi * kDeg, step.bank_deg, 1.5);
    EXPECT_LT(std::fabs(out().dP) * kDeg, 1.0);
  }
  // Two taps of Left, a pass each.
  for (int tap = 0; tap < 2; ++tap) {
    press(FL_Left, 1);
    (*app_).Passes(5);
  }
  EXPECT_NEAR(ci.dStickRoll, -0.04, 1e-9);
  EXPECT_NEAR(ci.dPedal, 0.0, 1e-9);

  // A minute without keys.
  ASSERT_TRUE(fly(50.0)) << out().cMessage << " at " << out().dTime << " s";
  double p_late = 0.0;
  const double bank_50 = out().dPhi * kDeg, t_late = out().dTime;
  while (out().dTime < t_late + 10.0) {
    app().Pass();
    ASSERT_GE(out().iStatus, 0) << out().cMessage << " at " << out().dTime << " s";
    p_late = std::max(p_late, std::fabs(out().dP) * kDeg);
  }
  EXPECT_EQ(out().iPhase, PHASE_FLY);
  EXPECT_GT(alpha_min, kTableAlphaMin_deg);
  EXPECT_LT(alpha_max, kTableAlphaMax_deg);
  EXPECT_LT(p_late, 0.2);                           // roll rate [deg/s]
  EXPECT_NEAR(out().dPhi * kDeg, bank_50, 0.2);     // a steady bank
  EXPECT_LT(std::fabs(out().dPhi) * kDeg, 2.0);     // of about half a degree
  RecordProperty("bank_after_taps_deg", std::to_string(out().dPhi * kDeg));
  RecordProperty("roll_rate_last_10_s_deg_s", std::to_string(p_late));
  RecordProperty("alpha_deg", std::to_string(alpha_min) + ".." + std::to_string(alpha_max));

  // Keypad 5: stick and pedals centred, the trims kept; wings level.
  press(FL_KP + '5', 1);
  EXPECT_EQ(ci.dStickRoll, 0.0);
  EXPECT_EQ(ci.dPedal, 0.0);
  EXPECT_EQ(ci.dTrimRoll, trim_roll);
  EXPECT_EQ(ci.dTrimYaw, trim_yaw);
  ASSERT_TRUE(fly(10.0)) << out().cMessage;
  EXPECT_LT(std::fabs(out().dPhi) * kDeg, 0.2);
  EXPECT_LT(std::fabs(out().dP) * kDeg, 0.2);
  EXPECT_LT(std::fabs(out().dR) * kDeg, 0.2);
}

// The README's flying figures, as a newcomer reads them off the "Stick
// roll", "Stick pitch" and "Pedals" readouts: from the first start a key
// held until its readout shows the offset and let go, at the shortest and
// the longest pass the window runs with software drawing (50 and 130 ms;
// how far a second of key moves the stick depends on it, what an offset
// does does not). Each case on a fresh start; the README's figure within
// its rounding.
TEST_F(FirstFlight, ReadmeFiguresHoldForTheReadoutsAtTheWindowsPassLengths) {
  ASSERT_EQ(run_script(), 0);
  ASSERT_NO_FATAL_FAILURE(Open());
  constexpr double kDeg = 57.29577951308232;
  constexpr double kNone = -1;  // no figure to check
  enum AXIS { ROLL, PITCH, PEDAL };
  const struct {
    const char* name;
    AXIS axis;
    int key;
    double offset;   // the readout the key is held to
    double fly_s;    // then flown without keys
    double bank_deg, turn_deg_s, beta_deg;  // steady over the last 10 s
    double climb_deg, tas_40_m_s, end_s;    // highest pitch, TAS 40 s on, end
    double centre_s;                        // keypad 5 that long after: it levels off
    bool full_throttle;                     // keypad + held up to full throttle after the key
    double tas_min_m_s, height_m;           // slowest in the first 2 min, height at 2.5 min
    double nose_down_deg = -1;              // lowest pitch, nose down (-1: no figure)
    const char* end_message = nullptr;      // how the flight ends
  } cases[] = {
      {"Stick roll -0.20", ROLL, FL_Left, -0.2, 60, -2.5, -0.15, kNone, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Stick roll -0.40", ROLL, FL_Left, -0.4, 60, -6.5, -0.4, kNone, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Stick roll -0.80", ROLL, FL_Left, -0.8, 60, -21, -1.3, kNone, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Stick roll -1.00", ROLL, FL_Left, -1.0, 60, -30, -2, kNone, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Pedals -0.20", PEDAL, FL_Control_L, -0.2, 60, kNone, -0.35, 1.7, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Pedals -1.00", PEDAL, FL_Control_L, -1.0, 60, kNone, kNone, 8, kNone, kNone, kNone, kNone, false, kNone, kNone},
      {"Stick pitch -1.00", PITCH, FL_Up, -1.0, 40, kNone, kNone, kNone, kNone, kNone, 24, kNone, false, kNone, kNone,
       13, "CRASH - Ground impact !"},
      {"Stick pitch 0.80", PITCH, FL_Down, 0.8, 120, kNone, kNone, kNone, 17, 80, 80, kNone, false, kNone, kNone},
      {"Stick pitch 1.00", PITCH, FL_Down, 1.0, 120, kNone, kNone, kNone, 22, 55, 48, kNone, false, kNone, kNone},
      {"Stick pitch 1.00, keypad 5 at 40 s", PITCH, FL_Down, 1.0, 100, kNone, kNone, kNone, kNone, kNone, kNone, 40, false, kNone, kNone},
      {"Stick pitch 1.00, full throttle", PITCH, FL_Down, 1.0, 150, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
       true, 130, 8000},
  };
  const CONTROL_INPUT& ci = *app().pCtrlInput;
  for (double pass_s : {0.05, 0.13}) {
    app().dFixedPassTime = pass_s;
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + ", passes of " + std::to_string(pass_s) + " s";
      SCOPED_TRACE(name);
      ASSERT_NO_FATAL_FAILURE(StartAndRun());
      const double theta_trim = out().dTheta * kDeg;
      const auto readout = [&] {
        return c.axis == ROLL ? ci.dStickRoll : c.axis == PITCH ? ci.dStickPitch : ci.dPedal;
      };
      g_held.insert(c.key);
      for (int i = 0; i < 200 && std::fabs(readout()) < std::fabs(c.offset) - 1e-9; ++i) app().Pass();
      g_held.erase(c.key);
      ASSERT_NEAR(readout(), c.offset, 1e-9);
      const double t0 = out().dTime;
      if (c.full_throttle) {
        g_held.insert(FL_KP + '+');
        while (ci.dThrottle < 1.0 && out().dTime < t0 + 20) app().Pass();
        g_held.erase(FL_KP + '+');
      }
      double tas_min = out().dTAS;
      double heading_prev = out().dHeading, turned_late = 0, climb = -90, tas_40 = -1, end = -1;
      double beta_late = 0, bank_late = 0, pitch_lowest = 90;
      int late = 0;
      bool centred = false;
      while (out().dTime < t0 + c.fly_s) {
        if (c.centre_s > 0 && !centred && out().dTime >= t0 + c.centre_s) {
          HoldKey(FL_KP + '5', pass_s);
          centred = true;
        }
        app().Pass();
        if (out().iStatus < 0) {
          end = out().dTime - t0;
          break;
        }
        double turn = out().dHeading - heading_prev;
        turn += turn > 180 ? -360 : (turn < -180 ? 360 : 0);
        heading_prev = out().dHeading;
        if (out().dTime > t0 + c.fly_s - 10) {
          turned_late += turn;
          beta_late += out().dBeta;
          bank_late += out().dPhi * kDeg;
          ++late;
        }
        climb = std::max(climb, out().dTheta * kDeg);
        pitch_lowest = std::min(pitch_lowest, out().dTheta * kDeg);
        if (tas_40 < 0 && out().dTime >= t0 + 40) tas_40 = out().dTAS;
        if (out().dTime < t0 + 120) tas_min = std::min(tas_min, out().dTAS);
      }
      if (c.bank_deg != kNone) {
        EXPECT_NEAR(bank_late / std::max(late, 1), c.bank_deg, 0.1 * std::fabs(c.bank_deg) + 0.3);
      }
      if (c.turn_deg_s != kNone) {
        EXPECT_NEAR(turned_late / 10.0, c.turn_deg_s, 0.1 * std::fabs(c.turn_deg_s) + 0.03);
      }
      if (c.beta_deg != kNone) {
        EXPECT_NEAR(beta_late / std::max(late, 1), c.beta_deg, 0.1 * c.beta_deg + 0.2);
      }
      if (c.climb_deg != kNone) {
        EXPECT_NEAR(climb, c.climb_deg, 1.0);
      }
      if (c.tas_40_m_s != kNone) {
        EXPECT_NEAR(tas_40, c.tas_40_m_s, 6);
      }
      if (c.end_s != kNone) {
        EXPECT_NEAR(end, c.end_s, 0.12 * c.end_s) << out().cMessage;
      } else {
        EXPECT_LT(end, 0) << out().cMessage << " at " << end << " s";
      }
      if (c.nose_down_deg != kNone) {
        EXPECT_NEAR(-pitch_lowest, c.nose_down_deg, 1.0);
      }
      if (c.end_message) {
        EXPECT_STREQ(out().cMessage, c.end_message);
      }
      if (c.tas_min_m_s != kNone) {
        EXPECT_GT(tas_min, c.tas_min_m_s);
        EXPECT_NEAR(out().dAltitude, c.height_m, 800);
      }
      if (c.centre_s != kNone) {
        EXPECT_LT(std::fabs(out().dQ) * kDeg, 0.5);
        EXPECT_NEAR(out().dTheta * kDeg, theta_trim, 1.0);  // back at the trim attitude
      }
      RecordProperty(name, "bank " + std::to_string(bank_late / std::max(late, 1)) + " turn " +
                               std::to_string(turned_late / 10.0) + " beta " + std::to_string(beta_late / std::max(late, 1)) +
                               " climb " + std::to_string(climb) + " tas40 " + std::to_string(tas_40) + " end " +
                               std::to_string(end) + " nose_down " + std::to_string(-pitch_lowest) + " tas_min " +
                               std::to_string(tas_min) + " h " +
                               std::to_string(out().dAltitude));
      StopFlight();
    }
  }
}

// The same start with the two pitch channels switched off on the tab: the
// airframe holds its trim for a while, then departs in pitch.
// tarn.ini as a program's first start writes it (the defaults), with
// `change` applied before the configuration is written again, as a save
// writes it; err_file names the program ("Perform.err": Performance).
void write_saved_configuration(const char* err_file, const std::function<void(TARN_config&)>& change) {
  std::remove(user_file("tarn.ini").c_str());
  TARN_config* c = new ("TARN_config", 0) TARN_config;
  c->Locate("program", err_file, nullptr);
  c->Read();
  change(*c);
  ASSERT_TRUE(c->Write());
  delete c;  // the standard streams back where they were
}

// Performance started first writes tarn.ini whole with the defaults, and
// again when its user saves its folders: TARN's own options were never
// saved, so `make run` still gives the first flight, and keeps the folder
// Performance's user saved. One TARN option a person saved (a start
// heading) keeps the file as it is, byte for byte. The first flight then
// flies a minute at 1000 m and 150 m/s with no input.
TEST_F(FirstFlight, AfterPerformanceAloneTheRunScriptStillGivesTheFirstFlight) {
  ASSERT_NO_FATAL_FAILURE(write_saved_configuration("TARN.err", [](TARN_config& c) { c.Heading = 45; }));
  const std::string saved = tarn_test::read_file(user_file("tarn.ini"));
  ASSERT_EQ(run_script(), 0);
  EXPECT_EQ(tarn_test::read_file(user_file("tarn.ini")), saved);

  const std::string perf_data = tarn_test::home() + "/kestrel/perf/";
  ASSERT_NO_FATAL_FAILURE(write_saved_configuration(
      "Perform.err", [&](TARN_config& c) { copy_bounded(c.PerfDATdir, perf_data.c_str(), sizeof c.PerfDATdir); }));
  ASSERT_EQ(chmod(user_file("tarn.ini").c_str(), 0600), 0);
  ASSERT_EQ(run_script(), 0);
  struct stat st;
  ASSERT_EQ(stat(user_file("tarn.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // a private file stays private

  ASSERT_NO_FATAL_FAILURE(Open());
  const TARN_config& c = *app().pConfig;
  EXPECT_STREQ(c.PerfDATdir, perf_data.c_str());
  EXPECT_EQ(c.Airspeed0, 150);
  EXPECT_EQ(c.Altitude, 1000);
  EXPECT_EQ(c.Heading, 90);
  EXPECT_EQ(c.EngineON, 1);
  EXPECT_EQ(c.TrimOnInit, 1);
  EXPECT_EQ(c.NumberOfAirports, 1);
  EXPECT_STREQ(c.PortName[0], "Brackenmoor Field (invented)");
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(tab().btnPilot[axis]->value(), 1) << axis;
    EXPECT_EQ(tab().btnSas[axis]->value(), 1) << axis;
  }
  ASSERT_NO_FATAL_FAILURE(StartAndRun());
  double worst_h = 0, worst_v = 0;
  ASSERT_NO_FATAL_FAILURE(FlyHandsOff(60, &worst_h, &worst_v));
  EXPECT_LT(worst_h, 30);
  EXPECT_LT(worst_v, 3);
}

TEST_F(FirstFlight, WithTheChannelsOffTheSameStartDeparts) {
  ASSERT_EQ(run_script(), 0);
  ASSERT_NO_FATAL_FAILURE(Open());
  for (Fl_Button* b : {tab().btnPilot[0], tab().btnSas[0]}) {
    tarn_gui_test::click_widget(b);
    tarn_gui_test::pump(2);
    EXPECT_EQ(b->value(), 0);
  }
  ASSERT_NO_FATAL_FAILURE(StartAndRun());
  EXPECT_EQ(app().pAcfInput->iLoop[LOOP_PILOT_E], 0);
  EXPECT_EQ(app().pAcfInput->iLoop[LOOP_SAS_E], 0);
  const double t0 = out().dTime;
  double worst_h = 0;
  bool ended = false;
  while (out().dTime < t0 + 180 && !ended) {
    app().Pass();
    ended = out().iStatus < 0;
    if (!ended) worst_h = std::max(worst_h, std::fabs(out().dAltitude - 1000));
  }
  EXPECT_TRUE(ended || worst_h > 300) << "altitude within " << worst_h << " m for three minutes";
  RecordProperty("channels_off_end", ended ? out().cMessage : "flying");
  RecordProperty("channels_off_time_s", std::to_string(out().dTime - t0));
  RecordProperty("channels_off_altitude_m", std::to_string(worst_h));
}

}  // namespace
