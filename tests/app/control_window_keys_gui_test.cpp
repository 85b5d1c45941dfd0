// The Control window beside a flight, as a person uses it: with the window
// focused, the flying keys held on the X server fly the aircraft and move
// none of its widgets (not the wheel-brake lever, not the keyboard focus
// among its buttons), as on the simulation tab; before the flight the
// window's own keyboard use is left alone. Its brake lever releases the
// brakes from a click at its left end, value box included, and a take-off
// roll with the brakes on is said in the status bar and once in TARN.err.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/control_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// The X headers after the project's, whose names their macros would clash with.
#include <FL/x.H>

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kBrakedRoll = "Take-off roll with the wheel brakes on";
// Width of the value box at the left of a horizontal value slider, as the
// toolkit draws it [px].
constexpr int kValueBox = 35;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ControlWindowKeys : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    app_.reset(new APP_RUN({"F-16 sample", kF16}));
    app().dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
    app().bSkipPassSleep = true;
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 1;  // on the wheels: gear down, brakes set at the Start
    c.EngineON = 1;
    c.RecordFlag = 0;
    c.FreezeTime = 0;
    app().LoadSetup();
    app().PostCommand(CMD_RUN_SIMULATION);
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(main_window()));
    app().PostCommand(CMD_CONTROL_WINDOW);
    Passes(2);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(cw().window));
    // The server sends the keys to the control window, as it does to the
    // window a user clicked last.
    XSetInputFocus(fl_display, fl_xid(cw().window), RevertToPointerRoot, CurrentTime);
    XSync(fl_display, False);
    tarn_gui_test::pump(3);
  }
  void TearDown() override {
    for (int key : held_) tarn_gui_test::hold_key(key, false);
    app_.reset();
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  ControlWindow& cw() { return *app().pControlWindow; }
  Fl_Window* main_window() { return app().pMainWindow->main_window; }
  const ACF_OUTPUT& out() { return *app().pAcfOutput; }
  std::string Bar() { return app().pMainWindow->status_bar->label(); }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      Fl::check();
      app().Pass();
    }
  }
  void Press(int command) {
    tarn_gui_test::click_widget(tab().btnCommand[command]);
    Passes(1);
  }
  bool PassUntil(int phase, int n = 300) {
    for (int i = 0; i < n && out().iPhase != phase; ++i) Passes(1);
    return out().iPhase == phase;
  }
  // Holds a key on the X server for n passes and lets it go.
  void HoldFor(int key, int n) {
    ASSERT_TRUE(tarn_gui_test::hold_key(key, true)) << key;
    held_.push_back(key);
    Passes(n);
    ASSERT_TRUE(tarn_gui_test::hold_key(key, false));
    held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
    Passes(1);
  }
  // Gives the keyboard focus to a widget of the control window.
  void FocusOn(Fl_Widget* w) {
    Fl::focus(w);
    ASSERT_EQ(Fl::focus(), w);
  }
  // A click at x pixels from the brake lever's left edge, on its middle.
  void ClickBrakeAt(int dx) {
    Fl_Value_Slider& lever = *cw().sldBrake;
    tarn_gui_test::click(cw().window, lever.x() + dx, lever.y() + lever.h() / 2);
    Passes(2);
  }

  std::unique_ptr<APP_RUN> app_;
  std::vector<int> held_;
};

TEST_F(ControlWindowKeys, FlyingKeysMoveNoWidgetOfTheControlWindowDuringAFlight) {
  // Before the flight the window takes its keys: Right moves the focused
  // lever (so the keys do reach it).
  ASSERT_NO_FATAL_FAILURE(FocusOn(cw().sldBrake));
  const double idle_brake = cw().sldBrake->value();
  ASSERT_NO_FATAL_FAILURE(HoldFor(FL_Right, 3));
  EXPECT_GT(cw().sldBrake->value(), idle_brake) << "the key did not reach the control window";

  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(5);
  ASSERT_GE(out().iStatus, 0) << out().cMessage;
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  ASSERT_EQ(cw().sldBrake->value(), CONTROL_INPUT::kBrakeLimit) << "a ground start sets the brakes";
  XSetInputFocus(fl_display, fl_xid(cw().window), RevertToPointerRoot, CurrentTime);
  XSync(fl_display, False);
  tarn_gui_test::pump(3);

  struct CASE {
    const char* name;
    Fl_Widget* focus;
    int key;
  };
  const CASE cases[] = {{"brake lever, Right", cw().sldBrake, FL_Right},
                        {"brake lever, Left", cw().sldBrake, FL_Left},
                        {"brake lever, Home", cw().sldBrake, FL_Home},
                        {"Elevator actuator, Down", cw().btnActElevator, FL_Down},
                        {"Aileron actuator, Up", cw().btnActAileron, FL_Up},
                        {"Aileron actuator, Right", cw().btnActAileron, FL_Right},
                        {"Rudder actuator, Down", cw().btnActRudder, FL_Down}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(FocusOn(c.focus));
    const double brake = cw().sldBrake->value();
    const int actuators[3] = {cw().btnActElevator->value(), cw().btnActAileron->value(), cw().btnActRudder->value()};
    const CONTROL_INPUT& ci = *app().pCtrlInput;
    const double before[3] = {ci.dStickPitch, ci.dStickRoll, ci.dTrimPitch};
    ASSERT_NO_FATAL_FAILURE(HoldFor(c.key, 3));
    EXPECT_EQ(Fl::focus(), c.focus);
    EXPECT_EQ(cw().sldBrake->value(), brake);
    EXPECT_EQ(cw().btnActElevator->value(), actuators[0]);
    EXPECT_EQ(cw().btnActAileron->value(), actuators[1]);
    EXPECT_EQ(cw().btnActRudder->value(), actuators[2]);
    // The key flew the aircraft instead.
    const bool moved = ci.dStickPitch != before[0] || ci.dStickRoll != before[1] || ci.dTrimPitch != before[2];
    EXPECT_TRUE(moved);
    ASSERT_NO_FATAL_FAILURE(HoldFor(FL_KP + '5', 1));
  }
  EXPECT_EQ(out().iPhase, PHASE_FLY);
  EXPECT_GE(out().iStatus, 0) << out().cMessage;
}

// During a flight, keys typed into a text field of any other dialog reach
// that field only: Left held in the Files location's path field moves its
// text cursor and leaves the stick centred, Ctrl held there (as for Ctrl+A)
// leaves the pedals, and so in the other dialogs' fields. The same key in
// the Control window flies, as before.
TEST_F(ControlWindowKeys, KeysTypedIntoADialogsFieldDuringAFlightReachTheFieldOnly) {
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(5);
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  MainWindow& w = *app().pMainWindow;
  w.files_data_dir->value("/srv/aircraft/trainer/");
  w.record_file->value("/srv/flights/one.txt");

  struct CASE {
    const char* name;
    Fl_Window* dialog;
    Fl_Widget* field;
    Fl_Input_* text;  // the field's text, when the key moves its cursor
    int key;
  };
  const CASE cases[] = {
      {"Files location path, Left", w.files_window, w.files_data_dir, w.files_data_dir, FL_Left},
      {"Files location path, Ctrl", w.files_window, w.files_data_dir, nullptr, FL_Control_L},
      {"Files location path, Down", w.files_window, w.files_data_dir, nullptr, FL_Down},
      {"Recording file name, Left", w.record_window, w.record_file, w.record_file, FL_Left},
      {"Set altitude, Right", w.altitude_window, w.altitude_input, nullptr, FL_Right},
  };
  const CONTROL_INPUT& ci = *app().pCtrlInput;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    w.ShowCentred(c.dialog);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(c.dialog));
    XSetInputFocus(fl_display, fl_xid(c.dialog), RevertToPointerRoot, CurrentTime);
    XSync(fl_display, False);
    tarn_gui_test::pump(3);
    // As a click gives it: a value field hands the focus to its text.
    c.field->take_focus();
    ASSERT_TRUE(Fl::focus() == c.field || c.field->contains(Fl::focus()));
    if (c.text) c.text->position(c.text->size());
    const int end = c.text ? c.text->position() : 0;
    ASSERT_EQ(ci.dStickRoll, 0.0);
    ASSERT_EQ(ci.dStickPitch, 0.0);
    ASSERT_EQ(ci.dPedal, 0.0);
    ASSERT_NO_FATAL_FAILURE(HoldFor(c.key, 3));
    EXPECT_EQ(ci.dStickRoll, 0.0);
    EXPECT_EQ(ci.dStickPitch, 0.0);
    EXPECT_EQ(ci.dPedal, 0.0);
    if (c.text) {
      EXPECT_LT(c.text->position(), end) << "the key did not reach the field";
    }
    c.dialog->hide();
    Passes(1);
  }

  // The Control window's keys fly.
  XSetInputFocus(fl_display, fl_xid(cw().window), RevertToPointerRoot, CurrentTime);
  XSync(fl_display, False);
  tarn_gui_test::pump(3);
  ASSERT_NO_FATAL_FAILURE(FocusOn(cw().sldBrake));
  ASSERT_NO_FATAL_FAILURE(HoldFor(FL_Left, 3));
  EXPECT_LT(ci.dStickRoll, 0.0);
  EXPECT_EQ(out().iPhase, PHASE_FLY);
}

TEST_F(ControlWindowKeys, AClickAtTheBrakeLeversLeftEndReleasesTheBrakesAndABrakedRollIsSaidOnce) {
  const std::string log_before = tarn_test::read_file(user_file("TARN.err"));
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(5);
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  ASSERT_EQ(cw().sldBrake->value(), CONTROL_INPUT::kBrakeLimit);

  // Full throttle against the brakes: the roll says so.
  tab().sldThrottle->value(100);
  for (int i = 0; i < 600 && Bar().find(kBrakedRoll) == std::string::npos; ++i) Passes(1);
  ASSERT_NE(Bar().find(kBrakedRoll), std::string::npos) << Bar();
  EXPECT_NE(Bar().find("Control window"), std::string::npos) << Bar();
  Passes(30);
  ASSERT_EQ(out().iOnGround, 1);
  EXPECT_NE(Bar().find(kBrakedRoll), std::string::npos) << "said while it lasts: " << Bar();
  EXPECT_EQ(count_of(tarn_test::read_file(user_file("TARN.err")).substr(log_before.size()), kBrakedRoll), 1);

  // A click on the lever's value box, at its left end: the brakes are off,
  // and the note goes.
  ClickBrakeAt(2);
  EXPECT_EQ(cw().sldBrake->value(), 0);
  Passes(3);
  EXPECT_EQ(app().pAcfInput->fBrakeLeft, 0.0f);
  EXPECT_EQ(app().pAcfInput->fBrakeRight, 0.0f);
  EXPECT_EQ(Bar().find(kBrakedRoll), std::string::npos) << Bar();

  // The lever still sets a brake where it is clicked, and its track's left
  // end releases it as well.
  const Fl_Value_Slider& lever = *cw().sldBrake;
  ClickBrakeAt(lever.w() - 4);
  EXPECT_GT(lever.value(), 80);
  ClickBrakeAt(kValueBox + 2);
  EXPECT_EQ(lever.value(), 0);
  // A few pixels inside the track's left end, where the knob stands at
  // zero, release it too.
  for (int inside : {3, 4, 5, 8}) {
    ClickBrakeAt(lever.w() - 4);
    ASSERT_GT(lever.value(), 80);
    ClickBrakeAt(kValueBox + inside);
    EXPECT_EQ(lever.value(), 0) << inside << " px inside the track";
  }
  ClickBrakeAt((lever.w() + kValueBox) / 2);
  EXPECT_GT(lever.value(), 20);
  EXPECT_LT(lever.value(), 80);
  // Braked again while rolling: said on the bar, not written a second
  // time in this flight.
  Passes(3);
  ASSERT_EQ(out().iOnGround, 1);
  EXPECT_NE(Bar().find(kBrakedRoll), std::string::npos) << Bar();
  EXPECT_EQ(count_of(tarn_test::read_file(user_file("TARN.err")).substr(log_before.size()), kBrakedRoll), 1);
  ClickBrakeAt(1);
  EXPECT_EQ(lever.value(), 0);
}

}  // namespace
