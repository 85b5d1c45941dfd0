// Another aircraft loaded after a flight and after entries typed on the
// propulsion tab, as a person does it: the F-16 flown from the simulation
// tab, stopped, its propulsion tab set to "User defined" and two entries
// typed key by key and never applied, then the light sample opened from the
// Aircraft menu while that tab is shown. The tabs then show what a program
// that loaded the light sample alone shows: no readout of the flight, no
// entry and no choice of the F-16.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/engine_group.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/propulsion_group.h"
#include "panels/simulation_group.h"
#include "simulation/acf_records.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;
using tarn_gui_test::KEYBOARD;

namespace {

constexpr double kPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
const char kTyped[] = "1999";

std::string sample_copy(const std::string& sample) {
  const std::string dir = tarn_test::make_temp_dir("switch_data") + "/" + sample + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
  return dir;
}

// What the tabs show, by name.
using SHOWN = std::map<std::string, double>;

SHOWN simulation_readouts(const SymulGroup& t) {
  return {{"Altitude AGL", t.outAltitude->value()},  {"Ground Speed", t.outGroundSpeed->value()},
          {"Vertical velocity", t.outVertical->value()}, {"Horizontal velocity", t.outHorizontal->value()},
          {"Airspeed", t.outAirspeed->value()},       {"IAS", t.outIas->value()},
          {"Mach number", t.outMach->value()},        {"Angle of attack", t.outAlpha->value()},
          {"Sideslip angle", t.outBeta->value()},     {"Heading", t.outHeading->value()},
          {"Velocity course", t.outCourse->value()},  {"Path angle", t.outPath->value()},
          {"Max. performed Gz", t.outMaxGz->value()}, {"simul time", t.outSimulTime->value()}};
}

SHOWN propulsion_fields(const PropulsionGroup& p) {
  SHOWN s = {{"Ma min", p.ma_min->value()},
             {"Ma max", p.ma_max->value()},
             {"Ma step", p.ma_step->value()},
             {"H min", p.h_min->value()},
             {"H max", p.h_max->value()},
             {"H step", p.h_step->value()},
             {"Altitude power factor", p.power_factor->value()},
             {"Maximum power", p.max_power->value()},
             {"By-pass a", p.bypass_a->value()},
             {"By-pass b", p.bypass_b->value()},
             {"Altitude thrust factor", p.thrust_factor->value()},
             {"Maximum thrust", p.max_thrust->value()},
             {"Number of Engines", p.counter->value()},
             {"Propulsion data", static_cast<double>(radio_get_index(p.data_pack))},
             {"Engines Type", static_cast<double>(radio_get_index(p.type_pack))}};
  for (int e = 0; e < PropulsionGroup::kPanels; ++e)
    for (int f = 0; f < EngineGroup::kFields; ++f)
      s["engine " + std::to_string(e + 1) + " field " + std::to_string(f)] = p.engines[e]->fields[f]->value();
  return s;
}

void expect_same(const SHOWN& expected, const SHOWN& shown, const char* what) {
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(shown.count(name)) << name;
    EXPECT_EQ(shown.at(name), value) << what << ": " << name;
  }
}

class AircraftSwitchTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override { app_.reset(); }
  void Open(const std::string& title, const std::string& data) {
    app_.reset(new APP_RUN({title, data}));
    app().dFixedPassTime = kPassTime;
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  }
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      app().Pass();
      tarn_gui_test::pump(1);
    }
  }
  void Command(int command) {
    tarn_gui_test::click_widget(sim().btnCommand[command]);
    Run(1);
  }
  bool RunUntil(int phase, int n = 200) {
    for (int i = 0; i < n && app().pAcfOutput->iPhase != phase; ++i) Run(1);
    return app().pAcfOutput->iPhase == phase;
  }
  // Clicks into the field, types text key by key and leaves it with Tab.
  void Type(KEYBOARD& keys, Fl_Value_Input* field, const std::string& text) {
    tarn_gui_test::click_widget(field);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &field->input) << (field->label() ? field->label() : "");
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (char c : text) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(c)));
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    EXPECT_EQ(field->value(), std::stod(text)) << (field->label() ? field->label() : "");
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  SymulGroup& sim() { return *win().symul_group; }
  PropulsionGroup& prop() { return *win().propulsion_group; }

  std::unique_ptr<APP_RUN> app_;
};

TEST_F(AircraftSwitchTest, TheLightSampleAfterAnF16FlightAndUnappliedEntriesShowsNothingOfTheF16) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");

  // ---- what a program that loaded the light sample alone shows
  ASSERT_NO_FATAL_FAILURE(Open("Light sample", light));
  app().PostCommand(CMD_RUN_SIMULATION);
  Run(3);
  ASSERT_TRUE(sim().visible());
  const SHOWN light_readouts = simulation_readouts(sim());
  // The start fields are the person's, kept across aircraft: the F-16's
  // flight starts elsewhere and they are put back before the load.
  const double start_altitude = sim().inpAltitude->value(), start_airspeed = sim().inpAirspeed->value();
  win().ShowTab(win().propulsion_tab);
  Run(3);
  ASSERT_TRUE(prop().visible());
  const SHOWN light_propulsion = propulsion_fields(prop());
  app_.reset();

  // ---- the F-16 flown: Start, Run, some seconds of flight, Stop, Idle
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", f16));
  TARN_config& c = *app().pConfig;
  c.GroundFlag = 0;
  c.TrimOnInit = 1;
  c.EngineON = 1;
  c.RecordFlag = 0;
  app().PostCommand(CMD_RUN_SIMULATION);
  Run(2);
  ASSERT_TRUE(sim().visible());
  sim().inpAltitude->value(1000);
  sim().inpAirspeed->value(200);
  Command(CMD_START);
  ASSERT_TRUE(RunUntil(PHASE_INITIALIZE));
  Command(CMD_RUN);
  ASSERT_TRUE(RunUntil(PHASE_FLY));
  Run(60);
  Command(CMD_STOP);
  Command(CMD_IDLE);
  ASSERT_TRUE(RunUntil(PHASE_IDLE));
  Run(2);
  // The flight's readouts (about 720 km/h at 200 m/s).
  EXPECT_GT(sim().outGroundSpeed->value(), 500.0);
  EXPECT_GT(sim().outIas->value(), 100.0);
  EXPECT_GT(sim().outSimulTime->value(), 0.0);
  EXPECT_GT(app().pFlightRecord->iRows, 10) << "the flight's samples are held";

  // ---- the propulsion tab: "User defined", two entries typed, no Apply
  win().ShowTab(win().propulsion_tab);
  Run(3);
  ASSERT_TRUE(prop().visible());
  KEYBOARD keys([this] {
    app().Pass();
  });
  keys.FocusOn(win().main_window);
  tarn_gui_test::click_widget(prop().data_buttons[PropulsionGroup::DATA_USER]);
  keys.Run(2);
  ASSERT_EQ(radio_get_index(prop().data_pack), PropulsionGroup::DATA_USER);
  ASSERT_NO_FATAL_FAILURE(Type(keys, prop().max_power, kTyped));
  ASSERT_NO_FATAL_FAILURE(Type(keys, prop().engines[0]->fields[5], kTyped));
  keys.Run(2);
  EXPECT_EQ(app().pConfig->MaxPower, 1999.0);  // the tab's settings follow it while shown

  sim().inpAltitude->value(start_altitude);
  sim().inpAirspeed->value(start_airspeed);

  // ---- the light sample, opened from the menu while that tab is shown
  tarn_test::ui().Clear();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = light;
  tarn_test::ui().chooser_answers.push_back(answer);
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Open data from TXT files ..."));
  Run(3);
  ASSERT_EQ(std::string(app().pConfig->DataDir), light);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());

  const SHOWN propulsion = propulsion_fields(prop());
  expect_same(light_propulsion, propulsion, "propulsion tab");
  for (const auto& [name, value] : propulsion) EXPECT_NE(value, 1999.0) << name;
  EXPECT_NE(app().pConfig->MaxPower, 1999.0);

  app().PostCommand(CMD_RUN_SIMULATION);
  Run(3);
  ASSERT_TRUE(sim().visible());
  expect_same(light_readouts, simulation_readouts(sim()), "simulation tab");

  // Nor does the flight results tab hold the F-16's flight: no row to plot
  // or save.
  EXPECT_EQ(app().pFlightRecord->iRows, 0);
  win().ShowTab(win().results_tab);
  Run(3);
  ASSERT_TRUE(win().results_tab->visible());
  EXPECT_FALSE(win().results_group->btnSaveAs->active());
}

}  // namespace
