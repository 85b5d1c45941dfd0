// The keyboard focus on the simulation tab: the arrow keys, held on the X
// server, fly the aircraft and leave the focus where it was (a clicked
// field, a button), and a clicked field still takes typing. Before and
// after the flight they leave the focus where it is too.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// The X headers after the project's, whose names their macros would clash with.
#include <FL/x.H>

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

class FocusInFlight : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    app_.reset(new APP_RUN({"F-16 sample", kF16}));
    app().dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.RecordFlag = 0;
    app().PostCommand(CMD_RUN_SIMULATION);  // "Run simulation"
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window()));
    // The server sends the keys to the main window, as it does to the
    // window a user works in.
    XSetInputFocus(fl_display, fl_xid(window()), RevertToPointerRoot, CurrentTime);
    XSync(fl_display, False);
    tarn_gui_test::pump(3);
    tab().inpAltitude->value(3000);
    tab().inpAirspeed->value(180);
  }
  void TearDown() override {
    for (int key : held_) tarn_gui_test::hold_key(key, false);
    app_.reset();
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  Fl_Window* window() { return app().pMainWindow->main_window; }
  CONTROL_INPUT& controls() { return *app().pCtrlInput; }
  void Press(int command) {
    tarn_gui_test::click_widget(tab().btnCommand[command]);
    app().Pass();
  }
  bool PassUntil(int phase, int n = 200) {
    for (int i = 0; i < n && app().pAcfOutput->iPhase != phase; ++i) app().Pass();
    return app().pAcfOutput->iPhase == phase;
  }
  // Holds a key on the X server for n passes (the key events reach the
  // toolkit inside the passes) and releases it.
  void HoldFor(int key, int n) {
    ASSERT_TRUE(tarn_gui_test::hold_key(key, true)) << key;
    held_.push_back(key);
    // As the main loop runs: the toolkit's events, then a pass.
    for (int i = 0; i < n; ++i) {
      Fl::check();
      app().Pass();
    }
    ASSERT_TRUE(tarn_gui_test::hold_key(key, false));
    held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
    Fl::check();
    app().Pass();
  }
  // Clicks the field and returns the widget that then has the focus.
  Fl_Widget* ClickField(Fl_Value_Input* field) {
    tarn_gui_test::click_widget(field);
    app().Pass();
    return Fl::focus();
  }
  void Fly() {
    Press(CMD_START);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    for (int i = 0; i < 3; ++i) app().Pass();
    Press(CMD_RUN);
    ASSERT_TRUE(PassUntil(PHASE_FLY));
  }

  std::unique_ptr<APP_RUN> app_;
  std::vector<int> held_;
};

TEST_F(FocusInFlight, ArrowKeysFlyAndLeaveTheFocusWhereItWas) {
  // Before the flight, Down leaves the focus on a button (as after a click
  // on "Start" or "Run").
  Fl::focus(tab().btnResetClock);
  HoldFor(FL_Down, 1);
  EXPECT_EQ(Fl::focus(), tab().btnResetClock);
  Fl_Widget* field = ClickField(tab().inpAltitude);
  ASSERT_EQ(field, &tab().inpAltitude->input);

  ASSERT_NO_FATAL_FAILURE(Fly());
  EXPECT_TRUE(tab().Flying());

  // Where the focus may be when the user flies: a clicked field, a button
  // of the tab.
  struct CASE {
    const char* name;
    Fl_Widget* focus;
  };
  const CASE cases[] = {
      {"altitude field", &tab().inpAltitude->input},
      {"airspeed field", &tab().inpAirspeed->input},
      {"Reset Clock button", tab().btnResetClock},
      {"Pause button", tab().btnCommand[CMD_PAUSE]},
  };
  for (const CASE& c : cases) {
    Fl::focus(c.focus);
    ASSERT_EQ(Fl::focus(), c.focus) << c.name;
    for (int key : {FL_Down, FL_Up, FL_Right, FL_Left}) {
      const double pitch = controls().dStickPitch, roll = controls().dStickRoll;
      HoldFor(key, 3);
      EXPECT_EQ(Fl::focus(), c.focus) << c.name << " key " << key;
      EXPECT_TRUE(tab().visible()) << c.name << " key " << key;  // no other tab selected
      // The key flew the aircraft all the same.
      if (key == FL_Down || key == FL_Up) {
        EXPECT_NE(controls().dStickPitch, pitch) << c.name << " key " << key;
      } else {
        EXPECT_NE(controls().dStickRoll, roll) << c.name << " key " << key;
      }
    }
  }

  // A clicked field still takes typing during the flight.
  field = ClickField(tab().inpAirspeed);
  ASSERT_EQ(field, &tab().inpAirspeed->input);
  const std::string before = tab().inpAirspeed->input.value();
  HoldFor('7', 1);
  const std::string after = tab().inpAirspeed->input.value();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find('7'), std::string::npos) << after;
  EXPECT_EQ(Fl::focus(), field);

  // Back at "Idle" the focus stays too; the Tab key still moves it.
  Press(CMD_IDLE);
  EXPECT_FALSE(tab().Flying());
  Fl::focus(tab().btnResetClock);
  HoldFor(FL_Down, 1);
  EXPECT_EQ(Fl::focus(), tab().btnResetClock);
  HoldFor(FL_Tab, 1);
  EXPECT_NE(Fl::focus(), tab().btnResetClock) << "the toolkit's navigation did not move the focus";
}

}  // namespace
