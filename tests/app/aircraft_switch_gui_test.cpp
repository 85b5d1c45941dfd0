// Another aircraft loaded after a flight and after entries typed on the
// propulsion tab, as a person does it: the F-16 flown from the simulation
// tab, stopped, its propulsion tab set to "User defined" and two entries
// typed key by key and never applied, then the light sample opened from the
// Aircraft menu while that tab is shown. The tabs then show what a program
// that loaded the light sample alone shows: no readout of the flight, no
// entry and no choice of the F-16. An aircraft opened while a flight runs,
// or after Stop, is loaded when the executive is back at Idle, and until
// then every name follows the aircraft flown. Every path that replaces the
// aircraft object rebuilds the charts that drew from the old one. A chart
// whose data are gone (the flight results of another aircraft, a Refresh or
// a new flight; the thrust of a glider) shows the empty frame, and a thrust
// file the propulsion tab refuses leaves the table, the chart and the
// flight's thrust as they were.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/thrust_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/wykres.h"
#include "foundation/modal_ui.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/engine_group.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/data_group.h"
#include "panels/grid_view.h"
#include "panels/interpolation_window.h"
#include "panels/margin_group.h"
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
// Palette colour of a chart that holds no curve (light grey).
constexpr int kEmptyFrame = 7;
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

// The pilot's controls as the simulation tab shows them.
SHOWN control_readouts(const SymulGroup& t) {
  return {{"Stick pitch", t.outStickPitch->value()}, {"stick slider", t.sldStickPitch->value()},
          {"Stick roll", t.sldStickRoll->value()},   {"Pedals", t.sldPedal->value()},
          {"pitch trim", t.sldTrimPitch->value()},   {"roll trim", t.sldTrimRoll->value()},
          {"yaw trim", t.sldTrimYaw->value()},       {"Throttle", t.sldThrottle->value()}};
}

// Pixels of a chart in colour: curves, markers and lit panels are; the
// background, frame, grid lines and texts are grey, black or white.
int coloured_pixels(const tarn_gui_test::IMAGE& image) {
  int n = 0;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x) {
      const unsigned char* p = image.at(x, y);
      const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
      if (hi - lo > 48) ++n;
    }
  return n;
}

int pixels_unlike(const tarn_gui_test::IMAGE& a, const tarn_gui_test::IMAGE& b) {
  if (a.w != b.w || a.h != b.h) return a.w * a.h;
  int n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    if (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 24)
      ++n;
  return n;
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
  // The start of every flight here: in the air at 1000 m, trimmed, the
  // engine on, no record; the simulation tab shown.
  void FlightSettings(double airspeed) {
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.EngineON = 1;
    c.RecordFlag = 0;
    app().PostCommand(CMD_RUN_SIMULATION);
    Run(2);
    ASSERT_TRUE(sim().visible());
    sim().inpAltitude->value(1000);
    sim().inpAirspeed->value(airspeed);
  }
  // Start and Run: the aircraft flies.
  void StartAndFly() {
    Command(CMD_START);
    ASSERT_TRUE(RunUntil(PHASE_INITIALIZE));
    Command(CMD_RUN);
    ASSERT_TRUE(RunUntil(PHASE_FLY));
  }
  // An aircraft opened from the Aircraft menu, the chooser answered.
  void OpenFromMenu(const std::string& path, bool xml) {
    CHOOSER_ANSWER answer;
    answer.outcome = CHOOSER_ANSWER::CHOSEN;
    answer.path = path;
    tarn_test::ui().chooser_answers.push_back(answer);
    ASSERT_TRUE(tarn_gui_test::pick_menu(
        win().menu_bar, xml ? "Aircraft/Open XML data file ..." : "Aircraft/Open data from TXT files ..."));
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  SymulGroup& sim() { return *win().symul_group; }
  PropulsionGroup& prop() { return *win().propulsion_group; }

  std::unique_ptr<APP_RUN> app_;
};

// Every pixel of the picture is the empty frame's: the light grey of a
// chart that holds no curve.
testing::AssertionResult is_empty_frame(const tarn_gui_test::IMAGE& image) {
  CHART_RGB grey;
  if (!chart_palette(kEmptyFrame, &grey)) return testing::AssertionFailure() << "no palette colour";
  if (image.w <= 0 || image.h <= 0) return testing::AssertionFailure() << "no picture read";
  const int other = tarn_gui_test::count_unlike(image, static_cast<int>(grey.r * 255 + 0.5),
                                                static_cast<int>(grey.g * 255 + 0.5),
                                                static_cast<int>(grey.b * 255 + 0.5), 8);
  if (other == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << other << " of " << image.w * image.h << " pixels are not the empty frame's";
}

// Saves a chart's picture into $TARN_SCREENSHOT_DIR, when it is set.
void save_shot(const tarn_gui_test::IMAGE& image, const std::string& name) {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(dir) + "/" + name + ".png"));
}

// The F-16's thrust chart shown on the propulsion tab; Cancel in each of the
// tab's choosers, then "Load" of a thrust file cut short in its values: one
// alert names the file and the line, the field still names the table in
// use, the chart's pixels are those before, and a flight then has the
// thrust of the table loaded.
TEST_F(AircraftSwitchTest, ARefusedThrustFileKeepsTheTableTheChartAndTheFlightsThrust) {
  const std::string f16 = sample_copy("f16");
  const std::string cut = tarn_test::make_temp_dir("cut_thrust") + "/cut_thrust.cfg";
  const std::string whole = tarn_test::read_file(f16 + "thrust.cfg");
  ASSERT_GT(whole.size(), 200u);
  ASSERT_TRUE(tarn_test::write_file(cut, whole.substr(0, whole.size() - 120)));
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", f16));
  win().ShowTab(win().propulsion_tab);
  Run(2);
  tarn_gui_test::click_widget(prop().show_button);
  Run(3);
  ASSERT_TRUE(prop().graph->chart->visible_r());
  tarn_gui_test::pump(3);
  const tarn_gui_test::IMAGE before = tarn_gui_test::read_widget(prop().graph->chart);
  ASSERT_GT(coloured_pixels(before), 200) << "the F-16's thrust curves";
  const std::string field = prop().thrust_file->value();
  ASSERT_EQ(field, f16 + "thrust.cfg");
  const THRUST_DATA& table = *app().pTarnData->Airplane.Thrust;
  const std::vector<double> values(table.dTab_Val, table.dTab_Val + table.NX * table.NY);

  // Cancel in each of the tab's four choosers: no file opened (TARN.err
  // has no new open), nothing said, the table, the names and the chart's
  // pixels as they were.
  const std::string log = tarn_test::home() + "/.tarn/TARN.err";
  const double* table_values = table.dTab_Val;
  const ENGINE_DATA* engines = app().pTarnData->Airplane.Engines;
  const std::string power_field = prop().config_file->value();
  for (Fl_Button* PropulsionGroup::*button : {&PropulsionGroup::load_config, &PropulsionGroup::save_config,
                                             &PropulsionGroup::load_thrust, &PropulsionGroup::save_thrust}) {
    std::fflush(stderr);
    const size_t logged = tarn_test::read_file(log).size();
    tarn_test::ui().Clear();  // no answer queued: the chooser is cancelled
    tarn_gui_test::click_widget(prop().*button);
    Run(3);
    tarn_gui_test::pump(3);
    std::fflush(stderr);
    SCOPED_TRACE((prop().*button)->label());
    EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
    EXPECT_EQ(tarn_test::ui().entries.size(), tarn_test::ui().Of("chooser").size()) << "something was said";
    const std::string added = tarn_test::read_file(log).substr(logged);
    EXPECT_EQ(added.find("opened"), std::string::npos) << added;
    EXPECT_EQ(table.dTab_Val, table_values);
    EXPECT_EQ(app().pTarnData->Airplane.Engines, engines);
    EXPECT_STREQ(prop().thrust_file->value(), field.c_str());
    EXPECT_STREQ(prop().config_file->value(), power_field.c_str());
    EXPECT_EQ(pixels_unlike(before, tarn_gui_test::read_widget(prop().graph->chart)), 0);
  }

  tarn_test::ui().Clear();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = cut;
  tarn_test::ui().chooser_answers.push_back(answer);
  tarn_gui_test::click_widget(prop().load_thrust);
  Run(4);
  tarn_gui_test::pump(3);
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  const std::vector<RECORDING_UI::ENTRY> alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find(cut + ": line "), std::string::npos) << alerts[0].text;
  EXPECT_STREQ(prop().thrust_file->value(), field.c_str());
  EXPECT_EQ(std::string(app().pTarnData->Airplane.cThrustFile), field);
  ASSERT_EQ(table.NX * table.NY, static_cast<int>(values.size()));
  EXPECT_EQ(std::vector<double>(table.dTab_Val, table.dTab_Val + values.size()), values);
  const tarn_gui_test::IMAGE after = tarn_gui_test::read_widget(prop().graph->chart);
  save_shot(after, "thrust_after_refused_load");
  EXPECT_EQ(pixels_unlike(before, after), 0) << "the thrust chart changed";

  ASSERT_NO_FATAL_FAILURE(FlightSettings(200));
  ASSERT_NO_FATAL_FAILURE(StartAndFly());
  Run(10);
  // The trimmed F-16 at 1000 m and 200 m/s needs some thousands of newtons.
  EXPECT_GT(app().pAcfOutput->dThrust, 1000.0) << "the flight has no thrust table";
  Command(CMD_STOP);
  Command(CMD_IDLE);
  ASSERT_TRUE(RunUntil(PHASE_IDLE));
}

// The flight results chart of a light sample's flight, then the F-16 opened
// from the menu: the chart shows the empty frame the results tab showed
// before any flight, also after its "Default"; the same after a Refresh of
// a flown F-16 and at the Start of a new flight.
TEST_F(AircraftSwitchTest, TheFlightResultsChartIsEmptyOnceItsFlightIsGone) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");
  ASSERT_NO_FATAL_FAILURE(Open("Light sample", light));
  GRAPH2D_CLASS& results = *win().results_group->graph;
  auto show_results = [&] {
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Simulation/Show results (graphs) ..."));
    Run(3);
    ASSERT_TRUE(results.chart->visible_r());
    tarn_gui_test::pump(3);
  };
  ASSERT_NO_FATAL_FAILURE(show_results());
  const tarn_gui_test::IMAGE never_flown = tarn_gui_test::read_widget(results.chart);
  EXPECT_TRUE(is_empty_frame(never_flown));

  // A flight of the given aircraft, stopped and back at Idle, then its
  // curves on the results tab.
  auto fly_and_show = [&](double airspeed, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(FlightSettings(airspeed));
    ASSERT_NO_FATAL_FAILURE(StartAndFly());
    Run(30);
    Command(CMD_STOP);
    Command(CMD_IDLE);
    ASSERT_TRUE(RunUntil(PHASE_IDLE));
    ASSERT_GT(app().pFlightRecord->iRows, 10);
    ASSERT_NO_FATAL_FAILURE(show_results());
  };
  auto expect_emptied = [&](const tarn_gui_test::IMAGE& flown, const char* when) {
    tarn_gui_test::pump(3);
    const tarn_gui_test::IMAGE now = tarn_gui_test::read_widget(results.chart);
    save_shot(now, std::string("results_") + when);
    EXPECT_TRUE(is_empty_frame(now)) << when;
    EXPECT_EQ(pixels_unlike(never_flown, now), 0) << when;
    EXPECT_GT(pixels_unlike(flown, now), flown.w * flown.h / 100) << when << ": the flight's picture stays";
  };

  ASSERT_NO_FATAL_FAILURE(fly_and_show(50, "the light sample"));
  const tarn_gui_test::IMAGE light_flight = tarn_gui_test::read_widget(results.chart);
  save_shot(light_flight, "results_light_flight");
  ASSERT_GT(coloured_pixels(light_flight), 200) << "the light's curves";

  tarn_test::ui().Clear();
  ASSERT_NO_FATAL_FAILURE(OpenFromMenu(f16, false));
  Run(4);
  ASSERT_EQ(std::string(app().pConfig->DataDir), f16);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  ASSERT_TRUE(results.chart->visible_r()) << "the results tab stays shown";
  expect_emptied(light_flight, "the F-16 opened");
  results.default_button->value(1);
  Run(2);
  results.default_button->value(0);
  Run(2);
  expect_emptied(light_flight, "Default pressed");

  ASSERT_NO_FATAL_FAILURE(fly_and_show(200, "the F-16"));
  const tarn_gui_test::IMAGE f16_flight = tarn_gui_test::read_widget(results.chart);
  ASSERT_GT(coloured_pixels(f16_flight), 200) << "the F-16's curves";
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Refresh data"));
  Run(4);
  expect_emptied(f16_flight, "Refresh data");

  ASSERT_NO_FATAL_FAILURE(fly_and_show(200, "the F-16 again"));
  const tarn_gui_test::IMAGE again = tarn_gui_test::read_widget(results.chart);
  ASSERT_GT(coloured_pixels(again), 200);
  FlightSettings(200);
  Command(CMD_START);
  ASSERT_TRUE(RunUntil(PHASE_INITIALIZE));
  ASSERT_NO_FATAL_FAILURE(show_results());
  expect_emptied(again, "a new flight's Start");
}

// The F-16's thrust chart shown, then an aircraft without a power unit (the
// light sample's folder without power.cfg) opened from the menu: the chart
// shows the empty frame.
TEST_F(AircraftSwitchTest, TheThrustChartOfAGliderIsAnEmptyFrame) {
  const std::string f16 = sample_copy("f16"), glider = sample_copy("light");
  ASSERT_TRUE(fs::remove(glider + "power.cfg"));
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", f16));
  win().ShowTab(win().propulsion_tab);
  Run(2);
  tarn_gui_test::click_widget(prop().show_button);
  Run(3);
  ASSERT_TRUE(prop().graph->chart->visible_r());
  tarn_gui_test::pump(3);
  const tarn_gui_test::IMAGE f16_thrust = tarn_gui_test::read_widget(prop().graph->chart);
  ASSERT_GT(coloured_pixels(f16_thrust), 200) << "the F-16's thrust curves";

  tarn_test::ui().Clear();
  ASSERT_NO_FATAL_FAILURE(OpenFromMenu(glider, false));
  Run(4);
  tarn_gui_test::pump(3);
  ASSERT_EQ(std::string(app().pConfig->DataDir), glider);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  ASSERT_EQ(app().pTarnData->Airplane.NEng, 0);
  EXPECT_EQ(radio_get_index(prop().data_pack), PropulsionGroup::DATA_NONE);
  ASSERT_TRUE(prop().graph->chart->visible_r());
  const tarn_gui_test::IMAGE glider_thrust = tarn_gui_test::read_widget(prop().graph->chart);
  save_shot(f16_thrust, "thrust_f16");
  save_shot(glider_thrust, "thrust_glider");
  EXPECT_TRUE(is_empty_frame(glider_thrust));
  EXPECT_GT(pixels_unlike(f16_thrust, glider_thrust), f16_thrust.w * f16_thrust.h / 100)
      << "the F-16's curves stay";
}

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
  ASSERT_NO_FATAL_FAILURE(FlightSettings(200));
  ASSERT_NO_FATAL_FAILURE(StartAndFly());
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

// The F-16 flown into a dive (stick held forward, throttle pushed up), and
// the light sample opened from the menu while it flies, or after Stop. Until
// the executive is at Idle the F-16 stays loaded, and every name follows it:
// its folder, its title, the status bar. At Idle the light sample is loaded
// and the simulation tab shows what a program that loaded it alone shows:
// its controls, and no F-16 in the 3-D view; its Start trims the light.
TEST_F(AircraftSwitchTest, AnAircraftOpenedInFlightOrAfterStopIsLoadedAtIdleAndNamedOnlyThen) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");
  constexpr double kLightAirspeed = 50;

  // ---- a program that loaded the light sample alone: its controls, then
  // its controls at a Start
  ASSERT_NO_FATAL_FAILURE(Open("Light sample", light));
  ASSERT_NO_FATAL_FAILURE(FlightSettings(kLightAirspeed));
  const SHOWN light_controls = control_readouts(sim());
  Command(CMD_START);
  ASSERT_TRUE(RunUntil(PHASE_INITIALIZE));
  Run(3);
  const SHOWN light_start = control_readouts(sim());
  app_.reset();

  for (const bool after_stop : {false, true}) {
    SCOPED_TRACE(after_stop ? "opened after Stop" : "opened during the flight");
    ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", f16));
    ASSERT_NO_FATAL_FAILURE(FlightSettings(200));
    ASSERT_NO_FATAL_FAILURE(StartAndFly());
    sim().btnPad[PAD_FORWARD]->value(1);
    sim().sldThrottle->value(17);
    Run(15);
    sim().btnPad[PAD_FORWARD]->value(0);
    Run(2);
    ASSERT_NE(sim().outStickPitch->value(), light_controls.at("Stick pitch"));
    ASSERT_NE(sim().sldThrottle->value(), light_controls.at("Throttle"));
    const TARN_DATA* f16_data = app().pTarnData;
    if (after_stop) Command(CMD_STOP);
    Run(2);
    const tarn_gui_test::IMAGE f16_view = tarn_gui_test::read_widget(sim().gridView);
    ASSERT_GT(coloured_pixels(f16_view), 100) << "the F-16 is drawn";

    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu(light, false));
    auto expect_f16 = [&](const char* when) {
      EXPECT_EQ(app().pTarnData, f16_data) << when;
      EXPECT_EQ(std::string(app().pConfig->DataDir), f16) << when;
      EXPECT_EQ(std::string(app().pAcfInput->cDataDir), f16) << when;
      EXPECT_EQ(app().iXmlData, 0) << when;
      EXPECT_EQ(app().sAircraftTitle, "F-16 sample") << when;
      const std::string status = app().cStatusText;
      EXPECT_NE(status.find("Data from: " + f16), std::string::npos) << when << ": " << status;
      EXPECT_EQ(status.find(light), std::string::npos) << when << ": " << status;
    };
    Run(5);
    expect_f16("after the open");
    if (!after_stop) {
      Command(CMD_STOP);
      Run(3);
      expect_f16("after Stop");
    }
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());

    Command(CMD_IDLE);
    ASSERT_TRUE(RunUntil(PHASE_IDLE));
    Run(3);
    EXPECT_NE(app().pTarnData, f16_data);
    EXPECT_EQ(app().iDataLoaded, 1);
    EXPECT_EQ(std::string(app().pConfig->DataDir), light);
    EXPECT_EQ(std::string(app().pAcfInput->cDataDir), light);
    EXPECT_NE(app().sAircraftTitle, "F-16 sample");
    EXPECT_NE(std::string(app().cStatusText).find("Data from: " + light), std::string::npos) << app().cStatusText;
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
    expect_same(light_controls, control_readouts(sim()), "controls after the load");
    const tarn_gui_test::IMAGE loaded_view = tarn_gui_test::read_widget(sim().gridView);
    EXPECT_GT(pixels_unlike(f16_view, loaded_view), f16_view.w * f16_view.h / 100) << "the F-16 is still drawn";
    EXPECT_LT(coloured_pixels(loaded_view), 100) << "an aircraft is drawn before its Start";

    // Its Start is the light sample's.
    sim().inpAltitude->value(1000);
    sim().inpAirspeed->value(kLightAirspeed);
    Command(CMD_START);
    ASSERT_TRUE(RunUntil(PHASE_INITIALIZE));
    Run(3);
    expect_same(light_start, control_readouts(sim()), "controls at the Start");
    EXPECT_GT(coloured_pixels(tarn_gui_test::read_widget(sim().gridView)), 100) << "the light sample is drawn";
    app_.reset();
  }
}

// The F-16's charts drawn (thrust on the propulsion tab, the Data tab, the
// margins tab), then the aircraft object replaced along every path that
// replaces it, the thrust chart shown meanwhile; after each, every tab is
// drawn and its chart holds curves of the new object. A chart that drew
// from the freed object fails the sanitizer build.
TEST_F(AircraftSwitchTest, EveryPathThatReplacesTheAircraftRebuildsTheChartsFromTheNewOne) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");
  const std::string xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", f16));
  struct CHART {
    std::string name;
    Fl_Group* MainWindow::*tab;
    std::function<Fl_Widget*(MainWindow&)> chart;
  };
  const CHART charts[] = {
      {"thrust", &MainWindow::propulsion_tab, [](MainWindow& w) -> Fl_Widget* { return w.propulsion_group->graph->chart; }},
      {"data", &MainWindow::data_tab, [](MainWindow& w) -> Fl_Widget* { return w.data_group->graph->chart; }},
      {"margins", &MainWindow::margins_tab, [](MainWindow& w) -> Fl_Widget* { return w.margin_group->graph->chart; }},
  };
  auto draw_every_tab = [&](const std::string& when) {
    for (const CHART& c : charts) {
      win().ShowTab(win().*(c.tab));
      if (c.name == "thrust") {
        prop().show_button->value(1);
        prop().show_button->do_callback();
      }
      Run(3);
      tarn_gui_test::pump(3);
      const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(c.chart(win()));
      // A curve across the chart is some hundreds of pixels; an empty frame
      // has none in colour.
      EXPECT_GT(coloured_pixels(image), 200) << when << ": the " << c.name << " chart draws no curve";
    }
    win().ShowTab(win().simulation_tab);
    Run(2);
  };
  draw_every_tab("the F-16 loaded");

  auto interpolation = [&](Fl_Button* InterpolationWindow::*button) {
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Data interpolation options ..."));
    Run(2);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pInterpWindow->window));
    tarn_gui_test::click_widget(app().pInterpWindow->*button);
  };
  struct PATH {
    const char* name;
    std::function<void()> act;
    std::string folder;
    int xml;
  };
  const PATH paths[] = {
      {"interpolation options, OK", [&] { interpolation(&InterpolationWindow::ok_button); }, f16, 0},
      {"interpolation options, Apply", [&] { interpolation(&InterpolationWindow::apply_button); }, f16, 0},
      {"Refresh data", [&] { ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Refresh data")); }, f16, 0},
      {"the light sample from the menu", [&] { OpenFromMenu(light, false); }, light, 0},
      {"the XML file", [&] { OpenFromMenu(xml, true); }, light, 1},
      {"the F-16 from the menu", [&] { OpenFromMenu(f16, false); }, f16, 0},
  };
  for (const PATH& p : paths) {
    SCOPED_TRACE(p.name);
    win().ShowTab(win().propulsion_tab);
    Run(2);
    ASSERT_TRUE(prop().graph->chart->visible_r());
    const TARN_DATA* before = app().pTarnData;
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(p.act());
    Run(4);
    ASSERT_NE(app().pTarnData, before) << "nothing was loaded";
    if (app().pInterpWindow->window->shown()) app().pInterpWindow->window->hide();
    EXPECT_EQ(app().iDataLoaded, 1);
    EXPECT_EQ(app().iXmlData, p.xml);
    EXPECT_EQ(std::string(app().pConfig->DataDir), p.folder);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
    draw_every_tab(p.name);
  }
}

}  // namespace
