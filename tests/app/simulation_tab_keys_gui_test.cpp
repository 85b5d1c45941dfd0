// The simulation tab as a person uses it between flights: the keys that fly
// the aircraft, held on the X server, type into no field, move no control
// and no keyboard focus unless the flight runs; a start field that holds no
// number refuses the Start and names itself; a start the trim refuses shows
// as refused, is written to TARN.err once, and its reason stays readable
// whole in the status bar however long the data folder's path, until
// another aircraft is loaded.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

// The X headers after the project's, whose names their macros would clash with.
#include <FL/fl_draw.H>
#include <FL/x.H>

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  return (dir ? std::string(dir) : tarn_test::home()) + "/" + name + ".png";
}

class SimulationTabKeys : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  }
  void TearDown() override {
    for (int key : held_) tarn_gui_test::hold_key(key, false);
    app_.reset();
  }
  // The aircraft loaded, the simulation tab shown and the server's keys
  // going to the main window, a trimmed airborne start at altitude and
  // airspeed in the tab's fields.
  void Open(const std::string& title, const std::string& data, double altitude, double airspeed) {
    app_.reset(new APP_RUN({title, data}));
    app().dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
    app().bSkipPassSleep = true;
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.EngineON = 1;
    c.RecordFlag = 0;
    c.FreezeTime = 0;
    app().PostCommand(CMD_RUN_SIMULATION);
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window()));
    XSetInputFocus(fl_display, fl_xid(window()), RevertToPointerRoot, CurrentTime);
    XSync(fl_display, False);
    tarn_gui_test::pump(3);
    tab().inpAltitude->value(altitude);
    tab().inpAirspeed->value(airspeed);
    app().Pass();
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  Fl_Window* window() { return app().pMainWindow->main_window; }
  CONTROL_INPUT& controls() { return *app().pCtrlInput; }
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
  bool PassUntil(int phase, int n = 200) {
    for (int i = 0; i < n && out().iPhase != phase; ++i) Passes(1);
    return out().iPhase == phase;
  }
  // Holds a key on the X server for n passes (its events reach the
  // toolkit inside them) and lets it go.
  void HoldFor(int key, int n) {
    ASSERT_TRUE(tarn_gui_test::hold_key(key, true)) << key;
    held_.push_back(key);
    Passes(n);
    ASSERT_TRUE(tarn_gui_test::hold_key(key, false));
    held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
    Passes(1);
  }
  // Types text into the focused field key by key, as the toolkit delivers
  // a keyboard's keys.
  void Type(const std::string& text) {
    for (char ch : text) tarn_gui_test::send_key(window(), static_cast<unsigned char>(ch));
  }
  // Clicks the field, selects its whole text and types over it ("" erases it).
  void TypeInto(Fl_Value_Input* field, const std::string& text) {
    tarn_gui_test::click_widget(field);
    Passes(1);
    ASSERT_EQ(Fl::focus(), &field->input);
    field->input.position(0, field->input.size());
    Fl_Window* typed_in = field->window();
    if (text.empty()) tarn_gui_test::send_key(typed_in, FL_BackSpace);
    for (char ch : text) tarn_gui_test::send_key(typed_in, static_cast<unsigned char>(ch));
    Passes(1);
    ASSERT_EQ(std::string(field->input.value()), text);
  }
  void Fly() {
    Press(CMD_START);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    Passes(3);
    Press(CMD_RUN);
    ASSERT_TRUE(PassUntil(PHASE_FLY));
  }

  // Everything a key of the tab could change.
  struct SEEN {
    std::string altitude, airspeed;
    int altitude_cursor = 0, airspeed_cursor = 0;
    Fl_Widget* focus = nullptr;
    double stick_pitch = 0, stick_roll = 0, pedal = 0, trims[3] = {}, throttle = 0, throttle_slider = 0;
  };
  SEEN Seen() {
    SEEN s;
    s.altitude = tab().inpAltitude->input.value();
    s.airspeed = tab().inpAirspeed->input.value();
    s.altitude_cursor = tab().inpAltitude->input.position();
    s.airspeed_cursor = tab().inpAirspeed->input.position();
    s.focus = Fl::focus();
    const CONTROL_INPUT& ci = controls();
    s.stick_pitch = ci.dStickPitch;
    s.stick_roll = ci.dStickRoll;
    s.pedal = ci.dPedal;
    s.trims[0] = ci.dTrimPitch;
    s.trims[1] = ci.dTrimRoll;
    s.trims[2] = ci.dTrimYaw;
    s.throttle = ci.dThrottle;
    s.throttle_slider = tab().sldThrottle->value();
    return s;
  }
  // Each key of the tab held with the focus on each kind of widget changes
  // nothing of SEEN.
  void ExpectKeysChangeNothing(const char* state) {
    struct FOCUS {
      const char* name;
      Fl_Widget* widget;
    };
    const FOCUS focuses[] = {{"altitude field", &tab().inpAltitude->input},
                             {"airspeed field", &tab().inpAirspeed->input},
                             {"throttle slider", tab().sldThrottle},
                             {"Reset Clock button", tab().btnResetClock}};
    const int keys[] = {FL_Up,        FL_Down,     FL_Left,      FL_Right,   FL_Delete,   FL_Home,
                        FL_End,       FL_Insert,   FL_Page_Up,   FL_Page_Down, FL_KP + '+', FL_KP + '-',
                        FL_KP + '5',  FL_KP + '8', FL_KP + '0',  FL_KP + '.', FL_Control_L, FL_Alt_L};
    for (const FOCUS& f : focuses) {
      Fl::focus(f.widget);
      ASSERT_EQ(Fl::focus(), f.widget) << f.name;
      // The cursor at the start of the fields, where Delete would erase a
      // digit and the arrows and End would move it.
      tab().inpAltitude->input.position(0);
      tab().inpAirspeed->input.position(0);
      for (int key : keys) {
        SCOPED_TRACE(std::string(state) + ", focus on the " + f.name + ", key " + std::to_string(key));
        const SEEN before = Seen();
        ASSERT_NO_FATAL_FAILURE(HoldFor(key, 3));
        const SEEN after = Seen();
        EXPECT_EQ(after.altitude, before.altitude);
        EXPECT_EQ(after.airspeed, before.airspeed);
        EXPECT_EQ(after.altitude_cursor, before.altitude_cursor);
        EXPECT_EQ(after.airspeed_cursor, before.airspeed_cursor);
        EXPECT_EQ(after.focus, before.focus);
        EXPECT_EQ(after.stick_pitch, before.stick_pitch);
        EXPECT_EQ(after.stick_roll, before.stick_roll);
        EXPECT_EQ(after.pedal, before.pedal);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(after.trims[t], before.trims[t]) << "trim " << t;
        EXPECT_EQ(after.throttle, before.throttle);
        EXPECT_EQ(after.throttle_slider, before.throttle_slider);
        EXPECT_TRUE(tab().visible());
      }
    }
  }

  std::unique_ptr<APP_RUN> app_;
  std::vector<int> held_;
};

TEST_F(SimulationTabKeys, WithoutARunningFlightTheKeysChangeNoFieldAndMoveNoControl) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 3000, 180));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysChangeNothing("before any flight"));

  // Paused: the flight holds, and so do its controls.
  ASSERT_NO_FATAL_FAILURE(Fly());
  Press(CMD_PAUSE);
  ASSERT_TRUE(PassUntil(PHASE_HOLD));
  ASSERT_NO_FATAL_FAILURE(ExpectKeysChangeNothing("paused"));

  // Running: the same keys fly (the stick moves) and still reach no field.
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  Fl::focus(&tab().inpAltitude->input);
  const std::string altitude = tab().inpAltitude->input.value();
  const double pitch = controls().dStickPitch;
  ASSERT_NO_FATAL_FAILURE(HoldFor(FL_Down, 3));
  EXPECT_GT(controls().dStickPitch, pitch);
  const double throttle = controls().dThrottle;
  ASSERT_NO_FATAL_FAILURE(HoldFor(FL_KP + '+', 3));
  EXPECT_GT(controls().dThrottle, throttle);
  EXPECT_EQ(tab().inpAltitude->input.value(), altitude);

  // Down to the ground with the stick forward: the crash returns the
  // commands to Idle, and from there the keys do nothing again.
  tab().inpAltitude->value(150);
  tab().inpAirspeed->value(200);
  Press(CMD_STOP);
  Press(CMD_IDLE);
  ASSERT_TRUE(PassUntil(PHASE_IDLE));
  ASSERT_NO_FATAL_FAILURE(Fly());
  ASSERT_TRUE(tarn_gui_test::hold_key(FL_Up, true));
  held_.push_back(FL_Up);
  for (int i = 0; i < 3000 && out().iStatus >= 0; ++i) Passes(1);
  ASSERT_TRUE(tarn_gui_test::hold_key(FL_Up, false));
  held_.clear();
  ASSERT_LT(out().iStatus, 0) << "no crash";
  Passes(3);
  ASSERT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
  ASSERT_NO_FATAL_FAILURE(ExpectKeysChangeNothing("after a crash"));

  // The fields still take the typing keys.
  tarn_gui_test::click_widget(tab().inpAltitude);
  Passes(1);
  ASSERT_EQ(Fl::focus(), &tab().inpAltitude->input);
  tab().inpAltitude->input.position(tab().inpAltitude->input.size());
  ASSERT_NO_FATAL_FAILURE(HoldFor('7', 1));
  EXPECT_EQ(std::string(tab().inpAltitude->input.value()), "1507");
}

// A field that holds no number refuses the Start, names itself in an
// alert and the status bar, and nothing starts; with both fields wrong both
// are named; with numbers the Start goes ahead.
TEST_F(SimulationTabKeys, AFieldWithoutANumberRefusesTheStartAndNamesItself) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 3000, 180));
  struct CASE {
    const char* altitude;  // typed into "Altitude AGL [m]"; nullptr: left holding 3000
    const char* airspeed;  // typed into "Airspeed [m/s]"; nullptr: left holding 180
  };
  const CASE cases[] = {{"++", nullptr}, {"", nullptr},  {nullptr, "1e"},
                        {nullptr, "-"},  {"1e999", nullptr}, {"++", "1e"}};
  const std::string altitude_name = "\"Altitude AGL [m]\"", airspeed_name = "\"Airspeed [m/s]\"";
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string("altitude ") + (c.altitude ? c.altitude : "(good)") + ", airspeed " +
                 (c.airspeed ? c.airspeed : "(good)"));
    if (c.altitude) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAltitude, c.altitude));
    }
    if (c.airspeed) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAirspeed, c.airspeed));
    }
    tarn_test::ui().Clear();
    Press(CMD_START);
    Passes(10);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    const std::string& alert = alerts[0].text;
    // Every bad field named, the altitude first; a good one not.
    const size_t at_altitude = alert.find(altitude_name), at_airspeed = alert.find(airspeed_name);
    EXPECT_EQ(at_altitude != std::string::npos, c.altitude != nullptr) << alert;
    EXPECT_EQ(at_airspeed != std::string::npos, c.airspeed != nullptr) << alert;
    if (c.altitude && c.airspeed) {
      EXPECT_LT(at_altitude, at_airspeed) << alert;
    }
    EXPECT_NE(alert.find("not a number"), std::string::npos) << alert;
    const std::string first = c.altitude ? altitude_name : airspeed_name;
    EXPECT_EQ(Bar().rfind("Simulation status : Start refused: the field " + first, 0), 0u) << Bar();
    if (c.altitude && c.airspeed) {
      EXPECT_NE(Bar().find("; the field " + airspeed_name), std::string::npos) << Bar();
    }
    // Nothing started: the commands as before a flight.
    EXPECT_EQ(out().iPhase, PHASE_IDLE);
    EXPECT_EQ(controls().GetPhase(), PHASE_IDLE);
    EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
    EXPECT_TRUE(tab().btnCommand[CMD_START]->active());
    EXPECT_FALSE(tab().btnCommand[CMD_RUN]->active());
    if (c.altitude) {
      EXPECT_EQ(std::string(tab().inpAltitude->input.value()), c.altitude) << "the text stays to be mended";
    }
    if (c.airspeed) {
      EXPECT_EQ(std::string(tab().inpAirspeed->input.value()), c.airspeed) << "the text stays to be mended";
    }
    if (c.altitude) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAltitude, "3000"));
    }
    if (c.airspeed) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAirspeed, "180"));
    }
  }
  // Numbers in both: the Start goes ahead, and the refusal is no longer said.
  tarn_test::ui().Clear();
  Press(CMD_START);
  EXPECT_TRUE(PassUntil(PHASE_INITIALIZE));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(Bar().find("refused"), std::string::npos) << Bar();
  EXPECT_EQ(app().pAcfInput->dAltitude, 3000);
}

// The number a line "key: value" of tarn.ini holds (NaN when there is no
// such line).
double ini_value(const std::string& key) {
  const std::string text = "\n" + tarn_test::read_file(user_file("tarn.ini"));
  const size_t at = text.find("\n" + key + ": ");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

// A start field that holds no number gives nothing to the configuration,
// the setup window or the saved options: "Save options" keeps the value
// from before and says so, and the program started again flies from it.
TEST_F(SimulationTabKeys, AStartFieldWithoutANumberNeverReachesTheSavedOptions) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 1200, 160));
  const auto save_options = [&] {
    ASSERT_TRUE(tarn_gui_test::pick_menu(app().pMainWindow->menu_bar, "Options/Save options"));
    Passes(2);
  };
  ASSERT_NO_FATAL_FAILURE(save_options());
  ASSERT_EQ(ini_value("Altitude"), 1200);
  ASSERT_EQ(ini_value("Airspeed0"), 160);

  struct CASE {
    bool altitude;  // else the airspeed field
    const char* typed;
    const char* name;
    const char* key;
    double previous;
  };
  const CASE cases[] = {{true, "++", "Altitude AGL [m]", "Altitude", 1200},
                        {false, "1e", "Airspeed [m/s]", "Airspeed0", 160},
                        {true, "", "Altitude AGL [m]", "Altitude", 1200},
                        {false, "-", "Airspeed [m/s]", "Airspeed0", 160}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " holding \"" + c.typed + "\"");
    Fl_Value_Input* field = c.altitude ? tab().inpAltitude : tab().inpAirspeed;
    ASSERT_NO_FATAL_FAILURE(TypeInto(field, c.typed));
    Passes(5);
    const double configured = c.altitude ? app().pConfig->Altitude : app().pConfig->Airspeed0;
    EXPECT_EQ(configured, c.previous);
    Fl_Valuator* setup = c.altitude ? static_cast<Fl_Valuator*>(app().pSetupWindow->sldAltitude)
                                    : static_cast<Fl_Valuator*>(app().pSetupWindow->sldAirspeed);
    EXPECT_EQ(setup->value(), c.previous);
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(save_options());
    EXPECT_EQ(ini_value(c.key), c.previous);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find(std::string("\"") + c.name + "\""), std::string::npos) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find(c.altitude ? "1200" : "160"), std::string::npos) << alerts[0].text;
    EXPECT_EQ(std::string(field->input.value()), c.typed) << "the typed text stays to be mended";
    ASSERT_NO_FATAL_FAILURE(TypeInto(field, c.altitude ? "1200" : "160"));
  }

  // "++" left in the altitude field, saved, and the program started again.
  ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAltitude, "++"));
  Passes(3);
  ASSERT_NO_FATAL_FAILURE(save_options());
  app_.reset();
  app_.reset(new APP_RUN({"F-16 sample", kF16}));
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pConfig->Altitude, 1200);
  EXPECT_EQ(tab().inpAltitude->value(), 1200);
  EXPECT_EQ(std::string(tab().inpAltitude->input.value()), "1200");
  EXPECT_EQ(app().pAcfInput->dAltitude, 1200);
}

// A start field edited at a person's pace, a pass of the program between
// the keys: no text the field passes through reaches the configuration, the
// setup window, the simulation input, the saved options or the next launch
// until the entry is finished, and then only one number within the
// field's bounds. BackSpace over "1000" passes through "100", "10", "1"
// and nothing; "1e" typed over "150" passes through "1".
TEST_F(SimulationTabKeys, AStartFieldEditedKeyByKeyChangesNothingUntilItsEntryIsCommitted) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 1000, 150));
  TARN_config& c = *app().pConfig;
  SetupWindow& setup = *app().pSetupWindow;
  const auto save_options = [&] {
    ASSERT_TRUE(tarn_gui_test::pick_menu(app().pMainWindow->menu_bar, "Options/Save options"));
    Passes(2);
  };
  // Nothing of the edit anywhere: the values from before it.
  const auto expect_before = [&](const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(c.Altitude, 1000);
    EXPECT_EQ(c.Airspeed0, 150);
    EXPECT_EQ(setup.sldAltitude->value(), 1000);
    EXPECT_EQ(setup.sldAirspeed->value(), 150);
    EXPECT_EQ(app().pAcfInput->dAltitude, 1000);
    EXPECT_EQ(app().pAcfInput->dAirspeed, 150);
  };
  // One key, then three passes of the program.
  const auto key = [&](int k) {
    tarn_gui_test::send_key(window(), k);
    Passes(3);
  };
  ASSERT_NO_FATAL_FAILURE(save_options());
  ASSERT_EQ(ini_value("Altitude"), 1000);
  ASSERT_EQ(ini_value("Airspeed0"), 150);

  // Click after "1000", BackSpace six times, then "++".
  tarn_gui_test::click_widget(tab().inpAltitude);
  Passes(1);
  ASSERT_EQ(Fl::focus(), &tab().inpAltitude->input);
  tab().inpAltitude->input.position(tab().inpAltitude->input.size());
  const char* const shown[] = {"100", "10", "1", "", "", ""};
  for (const char* text : shown) {
    key(FL_BackSpace);
    ASSERT_EQ(std::string(tab().inpAltitude->input.value()), text);
    expect_before(std::string("altitude field at \"") + text + "\"");
  }
  key('+');
  key('+');
  ASSERT_EQ(std::string(tab().inpAltitude->input.value()), "++");
  expect_before("altitude field at \"++\"");

  // "1e" over "150": the click moves the focus, and "++" is not taken.
  tarn_gui_test::click_widget(tab().inpAirspeed);
  Passes(1);
  ASSERT_EQ(Fl::focus(), &tab().inpAirspeed->input);
  expect_before("focus left \"++\"");
  EXPECT_EQ(std::string(tab().inpAltitude->input.value()), "++") << "the typed text stays to be mended";
  tab().inpAirspeed->input.position(0, tab().inpAirspeed->input.size());
  key('1');
  ASSERT_EQ(std::string(tab().inpAirspeed->input.value()), "1");
  expect_before("airspeed field at \"1\"");
  key('e');
  ASSERT_EQ(std::string(tab().inpAirspeed->input.value()), "1e");
  expect_before("airspeed field at \"1e\"");

  // Saved: the values from before the edit, and the alert says so.
  tarn_test::ui().Clear();
  ASSERT_NO_FATAL_FAILURE(save_options());
  EXPECT_EQ(ini_value("Altitude"), 1000);
  EXPECT_EQ(ini_value("Airspeed0"), 150);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("\"Altitude AGL [m]\" holds \"++\", which is not a number: its value saved is the "
                                "previous one, 1000"),
            std::string::npos)
      << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("\"Airspeed [m/s]\" holds \"1e\", which is not a number: its value saved is the "
                                "previous one, 150"),
            std::string::npos)
      << alerts[0].text;

  // The program started again flies from 1000 m and 150 m/s.
  app_.reset();
  app_.reset(new APP_RUN({"F-16 sample", kF16}));
  app().dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
  app().bSkipPassSleep = true;
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(app().pConfig->Altitude, 1000);
  EXPECT_EQ(app().pConfig->Airspeed0, 150);
  EXPECT_EQ(std::string(tab().inpAltitude->input.value()), "1000");
  EXPECT_EQ(std::string(tab().inpAirspeed->input.value()), "150");
  app().pConfig->GroundFlag = 0;
  app().pConfig->TrimOnInit = 1;
  app().pConfig->FreezeTime = 0;
  app().PostCommand(CMD_RUN_SIMULATION);
  app().Pass();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window()));
  ASSERT_NO_FATAL_FAILURE(Fly());
  Passes(5);
  EXPECT_NEAR(out().dHeightAboveGround, 1000, 5);
  EXPECT_NEAR(out().dTAS, 150, 2);
}

// What commits a start field's entry, and what an entry must be: Enter,
// Tab, a click elsewhere, Start and "Save options" each commit one number
// within the field's bounds (altitude 0 to 220000 m, airspeed 0 to 10000
// m/s); an entry beyond them is kept as typed and refuses the Start, naming
// the bounds.
TEST_F(SimulationTabKeys, AStartFieldTakesAFinishedEntryWithinItsBounds) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 1000, 150));
  TARN_config& c = *app().pConfig;
  struct CASE {
    const char* how;
    bool altitude;  // else the airspeed field
    const char* typed;
    double taken;
    bool refused;
  };
  const CASE cases[] = {{"Enter", true, "2500", 2500, false},   {"Tab", false, "180", 180, false},
                        {"click", true, "1.5e3", 1500, false},  {"save", false, "165", 165, false},
                        {"Enter", true, "-5", 1500, true},      {"Enter", true, "2e5", 200000, false},
                        {"Enter", false, "10001", 165, true},   {"Enter", true, "3000", 3000, false}};
  for (const CASE& k : cases) {
    SCOPED_TRACE(std::string(k.how) + " after \"" + k.typed + "\"");
    Fl_Value_Input* field = k.altitude ? tab().inpAltitude : tab().inpAirspeed;
    double& configured = k.altitude ? c.Altitude : c.Airspeed0;
    const double before = configured;
    ASSERT_NO_FATAL_FAILURE(TypeInto(field, k.typed));
    Passes(3);
    EXPECT_EQ(configured, before) << "taken before the entry was finished";
    tarn_test::ui().Clear();
    const std::string how = k.how;
    if (how == "Enter") {
      tarn_gui_test::send_key(window(), FL_Enter);
    } else if (how == "Tab") {
      tarn_gui_test::send_key(window(), FL_Tab);
      EXPECT_NE(Fl::focus(), &field->input);
    } else if (how == "click") {
      tarn_gui_test::click_widget(tab().btnResetClock);
    } else {
      ASSERT_TRUE(tarn_gui_test::pick_menu(app().pMainWindow->menu_bar, "Options/Save options"));
    }
    Passes(3);
    EXPECT_EQ(configured, k.taken);
    EXPECT_EQ(field->value(), k.taken);
    EXPECT_EQ(app().pSetupWindow->sldAltitude->value(), c.Altitude);
    EXPECT_EQ(app().pSetupWindow->sldAirspeed->value(), c.Airspeed0);
    if (how == "save") {
      EXPECT_EQ(ini_value("Airspeed0"), k.taken);
    }
    if (k.refused) {
      EXPECT_EQ(std::string(field->input.value()), k.typed) << "the typed text stays to be mended";
      // The Start is refused and names the field's bounds.
      Press(CMD_START);
      Passes(3);
      const auto alerts = tarn_test::ui().Of("alert");
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_NE(alerts[0].text.find(std::string("holds \"") + k.typed + "\", which is not within " +
                                    (k.altitude ? "0 to 220000" : "0 to 10000")),
                std::string::npos)
          << alerts[0].text;
      EXPECT_EQ(out().iPhase, PHASE_IDLE);
      EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
      EXPECT_EQ(configured, before);
    }
  }
  // A Start commits what the fields hold.
  ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAirspeed, "170"));
  Passes(3);
  EXPECT_EQ(c.Airspeed0, 165);
  tarn_test::ui().Clear();
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(c.Airspeed0, 170);
  EXPECT_EQ(c.Altitude, 3000);
  EXPECT_EQ(app().pAcfInput->dAirspeed, 170);
  EXPECT_EQ(app().pAcfInput->dAltitude, 3000);
}

// The same for the other fields the flight starts from: the environment
// window's sea-level air and the flight-test dialog's disturbances: an
// entry without a number is refused when the field is left, named in an
// alert, and "OK" keeps the configuration's value.
TEST_F(SimulationTabKeys, ADialogFieldWithoutANumberKeepsItsValueAndNamesItself) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 1200, 160));
  MainWindow& w = *app().pMainWindow;
  EnvironmentWindow& env = *app().pEnvWindow;
  TARN_config& c = *app().pConfig;
  c.Temperature = 12.5;
  c.Alpha = 1.5;
  c.TestType = 2;  // state disturbances: their fields usable
  app().LoadEnvironment();
  app().LoadTestFlight();
  struct CASE {
    const char* name;
    Fl_Window* window;
    Fl_Value_Input* field;
    Fl_Button* ok;
    double* value;
    double previous;
  };
  const CASE cases[] = {{"Air temperature [C]", env.window, env.inpTemperature, env.btnOK, &c.Temperature, 12.5},
                        {w.test_alpha->label(), w.test_window, w.test_alpha, w.test_ok, &c.Alpha, 1.5}};
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(k.window));
    ASSERT_NO_FATAL_FAILURE(TypeInto(k.field, "++"));
    tarn_test::ui().Clear();
    tarn_gui_test::click_widget(k.ok);
    Passes(3);
    EXPECT_EQ(*k.value, k.previous);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    std::string name = k.name;
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    // The field refuses the entry when it is left (the click on "OK"):
    // the alert names it and it shows its previous value again.
    EXPECT_EQ(alerts[0].text.rfind(name + ": \"++\" is refused", 0), 0u) << alerts[0].text;
    EXPECT_EQ(k.field->value(), k.previous);
  }
  // A number is taken as before.
  ASSERT_TRUE(tarn_gui_test::show_and_wait(env.window));
  ASSERT_NO_FATAL_FAILURE(TypeInto(env.inpTemperature, "21.5"));
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(env.btnOK);
  Passes(3);
  EXPECT_EQ(c.Temperature, 21.5);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
}

// The F-16 cannot fly level at 45 m/s: the trim refuses the Start, and the
// tab is left as before it, so the airspeed typed again starts the flight.
TEST_F(SimulationTabKeys, AStartTheTrimRefusedIsCorrectedAndStarted) {
  ASSERT_NO_FATAL_FAILURE(Open("F-16 sample", kF16, 1000, 150));
  ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAirspeed, "45"));
  Press(CMD_START);
  bool refused = false;
  for (int i = 0; i < 200 && !refused; ++i) {
    Passes(1);
    refused = out().iStatus == ACF::kStatusTrimRefused;
  }
  ASSERT_TRUE(refused) << "the trim took 45 m/s";
  const std::string reason = out().cMessage;
  Passes(5);
  EXPECT_EQ(out().iPhase, PHASE_IDLE);
  EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
  EXPECT_TRUE(tab().btnCommand[CMD_START]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_RUN]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_STOP]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_PAUSE]->active());
  EXPECT_EQ(Bar().rfind("Simulation status : " + reason, 0), 0u) << Bar();
  EXPECT_EQ(std::string(tab().inpAirspeed->input.value()), "45");

  // Mended and started: the trim takes 150 m/s and the flight runs.
  ASSERT_NO_FATAL_FAILURE(TypeInto(tab().inpAirspeed, "150"));
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(5);
  ASSERT_EQ(out().iPhase, PHASE_INITIALIZE);
  ASSERT_GE(out().iStatus, 0) << out().cMessage;
  EXPECT_FALSE(tab().btnCommand[CMD_START]->active());
  EXPECT_TRUE(tab().btnCommand[CMD_RUN]->active());
  EXPECT_STREQ(tab().btnStatus[CMD_START]->label(), "Ready");
  EXPECT_EQ(Bar().find(reason), std::string::npos) << Bar();
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  Passes(20);
  EXPECT_EQ(out().iPhase, PHASE_FLY);
  EXPECT_GE(out().iStatus, 0) << out().cMessage;
  EXPECT_NEAR(out().dTAS, 150, 5);
  EXPECT_NEAR(out().dHeightAboveGround, 1000, 20);
}

// The light sample cannot fly level at 150 m/s: its Start is refused by
// the trim. From a data folder whose path is 200 characters long.
TEST_F(SimulationTabKeys, ARefusedStartShowsItselfOnceAndItsWholeReasonUntilAnotherAircraft) {
  std::string folder = tarn_test::make_temp_dir("aircraft");
  while (folder.size() < 190) folder += "/hangar_of_the_northern_airfield_";
  folder = folder.substr(0, 190) + "/light/";
  ASSERT_EQ(folder.size(), 197u);
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  fs::copy(kLight, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(Open("Light sample", folder, 1000, 150));
  ASSERT_GE(std::string(app().pConfig->DataDir).size(), 197u);

  const std::string log_before = tarn_test::read_file(user_file("TARN.err"));
  Press(CMD_START);
  for (int i = 0; i < 100 && !(out().iPhase == PHASE_INITIALIZE && out().iStatus < 0); ++i) Passes(1);
  ASSERT_EQ(out().iPhase, PHASE_INITIALIZE);
  ASSERT_EQ(out().iStatus, ACF::kStatusTrimRefused);
  const std::string reason = out().cMessage;
  ASSERT_NE(reason.find("level flight not possible"), std::string::npos) << reason;
  // Its own status, not "Ready", in the pass that refuses it.
  EXPECT_EQ(tab().btnStatus[CMD_START]->value(), 1);
  EXPECT_STREQ(tab().btnStatus[CMD_START]->label(), "Refused");
  Passes(60);

  // Then the tab is as before the Start: Idle, Start usable, Run not.
  EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
  EXPECT_TRUE(tab().btnCommand[CMD_START]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_RUN]->active());
  EXPECT_EQ(out().iPhase, PHASE_IDLE);
  EXPECT_EQ(tab().btnStatus[CMD_IDLE]->value(), 1);
  EXPECT_STREQ(tab().btnStatus[CMD_START]->label(), "Ready");
  // One line in TARN.err for the whole refused start.
  const std::string log = tarn_test::read_file(user_file("TARN.err")).substr(log_before.size());
  EXPECT_EQ(count_of(log, "Crash " + std::to_string(ACF::kStatusTrimRefused) + " - " + reason + "\n"), 1) << log;

  // The whole reason first in the status bar, and the bar's line within
  // the part of the bar the window shows.
  const Fl_Widget& bar = *app().pMainWindow->status_bar;
  const auto expect_reason_whole = [&] {
    const std::string line = Bar();
    EXPECT_EQ(line.rfind("Simulation status : " + reason, 0), 0u) << line;
    fl_font(bar.labelfont(), bar.labelsize());
    const int visible = std::min(bar.x() + bar.w(), window()->w()) - bar.x() - Fl::box_dw(bar.box()) - 6;
    EXPECT_LE(fl_width(line.c_str()), visible) << line;
    // The aircraft's own folder is still named.
    EXPECT_NE(line.find("/light/"), std::string::npos) << line;
  };
  expect_reason_whole();
  tarn_gui_test::pump(3);
  const tarn_gui_test::IMAGE picture =
      tarn_gui_test::read_window(window(), bar.x(), bar.y(), std::min(bar.w(), window()->w() - bar.x()),
                                 std::min(bar.h(), window()->h() - bar.y()));
  EXPECT_TRUE(tarn_gui_test::save_png(picture, shot_path("status_bar_refused_start")));

  // Run, clicked or by its Escape key, starts nothing; the reason, said
  // no more than once, stays until something else is started or loaded.
  Press(CMD_RUN);
  tarn_gui_test::send_key(window(), FL_Escape);
  Passes(5);
  EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
  EXPECT_EQ(out().iPhase, PHASE_IDLE);
  EXPECT_EQ(controls().GetPhase(), PHASE_IDLE);
  EXPECT_STREQ(tab().btnStatus[CMD_START]->label(), "Ready");
  EXPECT_EQ(tab().btnStatus[CMD_IDLE]->value(), 1);
  expect_reason_whole();
  const std::string later = tarn_test::read_file(user_file("TARN.err")).substr(log_before.size());
  EXPECT_EQ(count_of(later, "Crash " + std::to_string(ACF::kStatusTrimRefused) + " - " + reason + "\n"), 1) << later;

  // Another aircraft: nothing of the light sample's start is said.
  app().pMainWindow->files_data_dir->value(kF16.c_str());
  app().PostCommand(CMD_OPEN_TXT_DATA);
  Passes(3);
  ASSERT_EQ(std::string(app().pConfig->DataDir), kF16);
  ASSERT_EQ(app().iDataLoaded, 1);
  EXPECT_EQ(Bar().find(reason), std::string::npos) << Bar();
  // The bar names the aircraft loaded now, by its folder's name, not the
  // title the program was started with for the light sample.
  EXPECT_EQ(Bar(), "f16 | Data from: " + kF16);
}

}  // namespace
