// The simulation tab's loop switches ("ON" and the six Pilot and SAS
// switches) as a person sets them: clicked on the tab, kept by "Options ->
// Save options", shown again and flown after a restart. A tarn.ini that
// holds "ON" together with a loop (written elsewhere, or by hand) loads to
// a state the buttons can reach, and the next save writes what is shown.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/simulation_group.h"
#include "simulation/acf_buffer.h"
#include "simulation/acf_records.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

// The six switches: their configuration keys, the flight's loop index, and
// which tab button.
struct LOOP {
  const char* key;
  int loop;
  bool pilot;  // else SAS
  int axis;    // 0 pitch, 1 roll, 2 yaw
};
const LOOP kLoops[] = {{"Pilot_on_h", LOOP_PILOT_E, true, 0}, {"Pilot_on_a", LOOP_PILOT_A, true, 1},
                       {"Pilot_on_r", LOOP_PILOT_R, true, 2}, {"SAS_on_h", LOOP_SAS_E, false, 0},
                       {"SAS_on_a", LOOP_SAS_A, false, 1},    {"SAS_on_r", LOOP_SAS_R, false, 2}};

// The value of "key: n" in the text of a tarn.ini; -1 when it is missing.
int ini_int(const std::string& ini, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(ini, m, std::regex("(^|\n)" + key + ": *(-?[0-9]+)"))) return -1;
  return std::stoi(m[2]);
}

// The text with "key: ..." set to value.
std::string with_int(const std::string& ini, const std::string& key, int value) {
  return std::regex_replace(ini, std::regex("(^|\n)" + key + ":[^\n]*"), "$1" + key + ": " + std::to_string(value));
}

class LoopSwitches : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    // No folder question; each test starts from the program's defaults.
    tarn_app_test::make_project_folders(tarn_test::home());
    std::remove(user_file("tarn.ini").c_str());
  }
  void TearDown() override { app_.reset(); }

  // The program started (with the F-16 sample when data is true) and the
  // simulation tab shown, as "Run simulation" shows it.
  void Start(bool data) {
    app_.reset();
    app_.reset(data ? new APP_RUN({"F-16 sample", kF16}) : new APP_RUN({}));
    app().Pass();
    if (data) {
      ASSERT_EQ(app().iDataLoaded, 1);
      app().PostCommand(CMD_RUN_SIMULATION);
    } else {
      app().pMainWindow->ShowTab(app().pMainWindow->simulation_tab);
    }
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pMainWindow->main_window));
  }
  void Click(Fl_Button* b) {
    tarn_gui_test::click_widget(b);
    tarn_gui_test::pump(2);
  }
  // Clicked until the switch shows on (1) or off (0).
  void Set(Fl_Button* b, int on) {
    if (b->value() != on) Click(b);
    ASSERT_EQ(b->value(), on) << b->label();
  }
  // "Options -> Save options"; the file as written.
  std::string SaveOptions() {
    app().PostCommand(CMD_SAVE_OPTIONS);
    app().Pass();
    return tarn_test::read_file(user_file("tarn.ini"));
  }
  // Start, then Run until the flight flies a few passes.
  void Fly() {
    Click(tab().btnCommand[CMD_START]);
    for (int i = 0; i < 80 && app().pAcfOutput->iPhase != PHASE_INITIALIZE; ++i) app().Pass();
    ASSERT_EQ(app().pAcfOutput->iPhase, PHASE_INITIALIZE);
    app().Pass();
    app().Pass();
    Click(tab().btnCommand[CMD_RUN]);
    for (int i = 0; i < 80 && app().pAcfOutput->iPhase != PHASE_FLY; ++i) app().Pass();
    ASSERT_EQ(app().pAcfOutput->iPhase, PHASE_FLY);
    for (int i = 0; i < 3; ++i) app().Pass();
  }
  Fl_Button* Button(const LOOP& l) { return l.pilot ? tab().btnPilot[l.axis] : tab().btnSas[l.axis]; }

  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  std::unique_ptr<APP_RUN> app_;
};

// The six on, Pilot Roll and SAS Yaw clicked off, "Save options", a
// restart: those two show off and are flown off, the other four on.
TEST_F(LoopSwitches, SwitchesClickedOffAreSavedShownAndFlownOffAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(Set(tab().btnLqrOn, 0));
  for (const LOOP& l : kLoops) ASSERT_NO_FATAL_FAILURE(Set(Button(l), 1));
  ASSERT_NO_FATAL_FAILURE(Set(tab().btnPilot[1], 0));
  ASSERT_NO_FATAL_FAILURE(Set(tab().btnSas[2], 0));
  const std::string ini = SaveOptions();
  for (const LOOP& l : kLoops) {
    const bool off = std::string(l.key) == "Pilot_on_a" || std::string(l.key) == "SAS_on_r";
    EXPECT_EQ(ini_int(ini, l.key), off ? 0 : 1) << l.key;
  }
  EXPECT_EQ(ini_int(ini, "LQR_on"), 0);

  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(Fly());
  for (const LOOP& l : kLoops) {
    SCOPED_TRACE(l.key);
    const int on = std::string(l.key) == "Pilot_on_a" || std::string(l.key) == "SAS_on_r" ? 0 : 1;
    EXPECT_EQ(Button(l)->value(), on);
    EXPECT_TRUE(Button(l)->active());
    EXPECT_EQ(app().pAcfInput->iLoop[l.loop], on);
    EXPECT_EQ(app().pAcfBuffer->iLoop[l.loop], on);
  }
  EXPECT_EQ(tab().btnLqrOn->value(), 0);
  EXPECT_EQ(app().pAcfBuffer->iLoop[LOOP_LQR], 0);
}

// From a configuration with the six on (as the first flight's), the six
// clicked off, "ON" on, "Save options", a restart: "ON" on and usable, the
// six off; clicking "ON" off makes the six usable again.
TEST_F(LoopSwitches, TheRegulatorSwitchedOnIsSavedAndUsableAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  std::string six_on = with_int(SaveOptions(), "LQR_on", 0);
  for (const LOOP& l : kLoops) six_on = with_int(six_on, l.key, 1);
  app_.reset();
  ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), six_on));
  ASSERT_NO_FATAL_FAILURE(Start(true));
  for (const LOOP& l : kLoops) ASSERT_EQ(Button(l)->value(), 1) << l.key;

  for (const LOOP& l : kLoops) ASSERT_NO_FATAL_FAILURE(Set(Button(l), 0));
  ASSERT_NO_FATAL_FAILURE(Set(tab().btnLqrOn, 1));
  const std::string ini = SaveOptions();
  EXPECT_EQ(ini_int(ini, "LQR_on"), 1);
  for (const LOOP& l : kLoops) EXPECT_EQ(ini_int(ini, l.key), 0) << l.key;

  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_EQ(tab().btnLqrOn->value(), 1);
  EXPECT_TRUE(tab().btnLqrOn->active());
  for (const LOOP& l : kLoops) {
    EXPECT_EQ(Button(l)->value(), 0) << l.key;
    EXPECT_FALSE(Button(l)->active()) << l.key;
  }
  ASSERT_NO_FATAL_FAILURE(Fly());
  EXPECT_EQ(app().pAcfBuffer->iLoop[LOOP_LQR], 1);
  for (const LOOP& l : kLoops) EXPECT_EQ(app().pAcfBuffer->iLoop[l.loop], 0) << l.key;
  Click(tab().btnCommand[CMD_STOP]);
  app().Pass();
  Click(tab().btnCommand[CMD_IDLE]);
  app().Pass();
  Click(tab().btnLqrOn);
  EXPECT_EQ(tab().btnLqrOn->value(), 0);
  for (const LOOP& l : kLoops) EXPECT_TRUE(Button(l)->active()) << l.key;
}

// tarn.ini files holding "ON" with one of the six: after the load no two
// sides are on, a switch is usable, the input record flies what the tab
// shows, and "Save options" at once writes what is shown.
TEST_F(LoopSwitches, AFileHoldingTheRegulatorWithALoopLoadsToAReachableState) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  std::string base = SaveOptions();
  for (const LOOP& l : kLoops) base = with_int(base, l.key, 0);
  base = with_int(base, "LQR_on", 0);
  for (const LOOP& l : kLoops) {
    SCOPED_TRACE(l.key);
    app_.reset();
    const std::string ini = with_int(with_int(base, "LQR_on", 1), l.key, 1);
    ASSERT_EQ(ini_int(ini, "LQR_on"), 1);
    ASSERT_EQ(ini_int(ini, l.key), 1);
    ASSERT_TRUE(tarn_test::write_file(user_file("tarn.ini"), ini));
    ASSERT_NO_FATAL_FAILURE(Start(false));

    int loops_on = 0;
    bool usable = tab().btnLqrOn->active() != 0;
    for (const LOOP& k : kLoops) {
      loops_on += Button(k)->value() ? 1 : 0;
      usable = usable || Button(k)->active();
      EXPECT_EQ(app().pAcfInput->iLoop[k.loop], Button(k)->value()) << k.key;
    }
    EXPECT_EQ(app().pAcfInput->iLoop[LOOP_LQR], tab().btnLqrOn->value());
    EXPECT_FALSE(tab().btnLqrOn->value() && loops_on > 0) << "ON and " << loops_on << " loops on";
    EXPECT_TRUE(usable);
    // The rule the buttons follow when "ON" is clicked last: the regulator
    // stays, the loop goes.
    EXPECT_EQ(tab().btnLqrOn->value(), 1);
    EXPECT_EQ(loops_on, 0);

    const std::string saved = SaveOptions();
    EXPECT_EQ(ini_int(saved, "LQR_on"), tab().btnLqrOn->value());
    for (const LOOP& k : kLoops) EXPECT_EQ(ini_int(saved, k.key), Button(k)->value()) << k.key;
  }
}

}  // namespace
