// The Setup window cancelled as a person cancels it: its Altitude slider
// moved by keys and its Airspeed slider by the mouse while the Simulation
// tab mirrors both, then Escape, the close box or "Cancel". The tab, the
// window opened again and the next flight all hold the stored start; OK
// keeps what the window shows. Ground Start switched on and cancelled
// leaves the two sliders usable; the round button cancelled leaves the
// predefined positions' choice as the stored setting has it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf_records.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

enum CLOSE { ESCAPE, CLOSE_BOX, CANCEL };
const char* const kCloseNames[] = {"Escape", "close box", "Cancel"};

class SetupCancel : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    tarn_app_test::make_project_folders(tarn_test::home());
    app_.reset(new APP_RUN({"F-16 sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.EngineON = 1;
    c.RecordFlag = 0;
    c.FreezeTime = 0;
    c.PredefinedPosition = 0;
    c.Latitude_deg = 50;
    c.Longitude_deg = 19;
    c.Altitude = kStoredAltitude;
    c.Airspeed0 = kStoredAirspeed;
    app().LoadSetup();
    app().PostCommand(CMD_RUN_SIMULATION);  // the Simulation tab
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pMainWindow->main_window));
  }
  void TearDown() override { app_.reset(); }

  TARN_MAIN& app() { return **app_; }
  SetupWindow& setup() { return *app().pSetupWindow; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }

  void Open(tarn_gui_test::KEYBOARD& keys) {
    tarn_gui_test::click_widget(tab().btnMoreInit);  // "More init var. ..."
    keys.Run(2);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(setup().window));
    keys.FocusOn(setup().window);
  }
  // A click on a slider's track, a few pixels right of the value box (35
  // pixels wide) at its left: the knob jumps there, to a start an F-16 can
  // be trimmed at (a pixel is about 1400 m or 65 m/s).
  void ClickTrack(Fl_Value_Slider* slider, int pixels) {
    tarn_gui_test::click(setup().window, slider->x() + 35 + pixels, slider->y() + slider->h() / 2);
  }
  // Altitude: the slider clicked (it takes the focus; the knob goes where
  // the click is) and then Right pressed five times, a metre each.
  // Airspeed: a click on the slider's track, where the knob jumps to.
  void MoveBoth(tarn_gui_test::KEYBOARD& keys) {
    Fl_Value_Slider* altitude = setup().sldAltitude;
    ClickTrack(altitude, 5);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), altitude);
    const double clicked = altitude->value();
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Right));
    ASSERT_EQ(altitude->value(), clicked + 5);
    Fl_Value_Slider* airspeed = setup().sldAirspeed;
    ClickTrack(airspeed, 12);
    keys.Run(2);
    ASSERT_NE(altitude->value(), kStoredAltitude);
    ASSERT_NE(airspeed->value(), kStoredAirspeed);
    // The tab mirrors the shown window.
    EXPECT_EQ(tab().inpAltitude->value(), altitude->value());
    EXPECT_EQ(tab().inpAirspeed->value(), airspeed->value());
  }
  void Close(tarn_gui_test::KEYBOARD& keys, CLOSE close) {
    if (close == ESCAPE) {
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Escape));
    }
    if (close == CLOSE_BOX) tarn_gui_test::click_close_box(setup().window);
    if (close == CANCEL) tarn_gui_test::click_widget(setup().btnCancel);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] {
      app().Pass();
      return !setup().window->shown();
    }));
    keys.Run(3);
  }
  // The start altitude and airspeed that the tab, the configuration and the
  // window opened again hold.
  void ExpectStart(tarn_gui_test::KEYBOARD& keys, double altitude, double airspeed) {
    EXPECT_EQ(tab().inpAltitude->value(), altitude);
    EXPECT_EQ(tab().inpAirspeed->value(), airspeed);
    EXPECT_EQ(app().pConfig->Altitude, altitude);
    EXPECT_EQ(app().pConfig->Airspeed0, airspeed);
    ASSERT_NO_FATAL_FAILURE(Open(keys));
    EXPECT_EQ(setup().sldAltitude->value(), altitude);
    EXPECT_EQ(setup().sldAirspeed->value(), airspeed);
    EXPECT_EQ(tab().inpAltitude->value(), altitude);
    ASSERT_NO_FATAL_FAILURE(Close(keys, CANCEL));
  }
  // Start pressed: the aircraft is initialised at the start altitude and
  // airspeed (trimmed in level flight there); then Run, Stop and Idle (the
  // keys move the window's sliders again).
  void ExpectFlightStartsAt(tarn_gui_test::KEYBOARD& keys, double altitude, double airspeed) {
    tarn_gui_test::click_widget(tab().btnCommand[CMD_START]);
    keys.Run(1);
    bool initialised = false;
    for (int i = 0; i < 200 && !initialised; ++i) {
      app().Pass();
      initialised = app().pAcfOutput->iPhase == PHASE_INITIALIZE;
    }
    ASSERT_TRUE(initialised) << app().pAcfOutput->cMessage;
    EXPECT_EQ(app().pAcfInput->dAltitude, altitude);
    EXPECT_EQ(app().pAcfInput->dAirspeed, airspeed);
    EXPECT_NEAR(app().pAcfOutput->dHeightAboveGround, altitude, 1.0);
    EXPECT_NEAR(app().pAcfOutput->dTAS, airspeed, 1.0);
    for (int command : {CMD_RUN, CMD_STOP, CMD_IDLE}) {
      ASSERT_TRUE(tab().btnCommand[command]->active()) << command;
      tarn_gui_test::click_widget(tab().btnCommand[command]);
      keys.Run(3);
    }
    keys.Run(3);
    ASSERT_FALSE(tab().Flying());
  }

  static constexpr double kStoredAltitude = 1000;
  static constexpr double kStoredAirspeed = 150;
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(SetupCancel, MovedAltitudeAndAirspeedCancelledAreNeitherShownNorFlownAndOkKeepsThem) {
  tarn_gui_test::KEYBOARD keys([&] { app().Pass(); });
  for (CLOSE close : {ESCAPE, CLOSE_BOX, CANCEL}) {
    SCOPED_TRACE(kCloseNames[close]);
    ASSERT_NO_FATAL_FAILURE(Open(keys));
    ASSERT_NO_FATAL_FAILURE(MoveBoth(keys));
    ASSERT_NO_FATAL_FAILURE(Close(keys, close));
    ASSERT_NO_FATAL_FAILURE(ExpectStart(keys, kStoredAltitude, kStoredAirspeed));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectFlightStartsAt(keys, kStoredAltitude, kStoredAirspeed));

  // OK keeps what the window shows, in the tab and in the next flight.
  ASSERT_NO_FATAL_FAILURE(Open(keys));
  ASSERT_NO_FATAL_FAILURE(MoveBoth(keys));
  const double altitude = setup().sldAltitude->value();
  const double airspeed = setup().sldAirspeed->value();
  tarn_gui_test::click_widget(setup().btnOK);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] {
    app().Pass();
    return !setup().window->shown();
  }));
  keys.Run(3);
  ASSERT_NO_FATAL_FAILURE(ExpectStart(keys, altitude, airspeed));
  ASSERT_NO_FATAL_FAILURE(ExpectFlightStartsAt(keys, altitude, airspeed));
}

TEST_F(SetupCancel, GroundStartCancelledLeavesTheSlidersUsable) {
  tarn_gui_test::KEYBOARD keys([&] { app().Pass(); });
  for (CLOSE close : {ESCAPE, CLOSE_BOX, CANCEL}) {
    SCOPED_TRACE(kCloseNames[close]);
    ASSERT_NO_FATAL_FAILURE(Open(keys));
    // The stored position is typed, not predefined: the choice is greyed.
    ASSERT_FALSE(setup().chcPosition->active());
    tarn_gui_test::click_widget(setup().btnGroundStart);
    tarn_gui_test::click_widget(setup().btnPredefined);
    keys.Run(1);
    ASSERT_EQ(setup().btnGroundStart->value(), 1);
    ASSERT_FALSE(setup().sldAltitude->active());
    ASSERT_FALSE(setup().sldAirspeed->active());
    ASSERT_TRUE(setup().chcPosition->active());
    ASSERT_NO_FATAL_FAILURE(Close(keys, close));
    EXPECT_EQ(app().pConfig->GroundFlag, 0);
    EXPECT_EQ(app().pConfig->PredefinedPosition, 0);
    ASSERT_NO_FATAL_FAILURE(Open(keys));
    EXPECT_EQ(setup().btnGroundStart->value(), 0);
    EXPECT_TRUE(setup().sldAltitude->active());
    EXPECT_TRUE(setup().sldAirspeed->active());
    EXPECT_EQ(setup().btnPredefined->value(), 0);
    EXPECT_FALSE(setup().chcPosition->active());
    // Usable: the keys move the altitude at once.
    tarn_gui_test::click_widget(setup().sldAltitude);
    keys.Run(1);
    const double clicked = setup().sldAltitude->value();
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Right));
    EXPECT_EQ(setup().sldAltitude->value(), clicked + 1);
    ASSERT_NO_FATAL_FAILURE(Close(keys, CANCEL));
  }
  // A Ground Start stored with OK is loaded greyed; cancelled off again,
  // the sliders are usable once more.
  ASSERT_NO_FATAL_FAILURE(Open(keys));
  tarn_gui_test::click_widget(setup().btnGroundStart);
  keys.Run(1);
  tarn_gui_test::click_widget(setup().btnOK);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] {
    app().Pass();
    return !setup().window->shown();
  }));
  keys.Run(2);
  ASSERT_EQ(app().pConfig->GroundFlag, 1);
  ASSERT_NO_FATAL_FAILURE(Open(keys));
  EXPECT_EQ(setup().btnGroundStart->value(), 1);
  EXPECT_FALSE(setup().sldAltitude->active());
  EXPECT_FALSE(setup().sldAirspeed->active());
  tarn_gui_test::click_widget(setup().btnGroundStart);
  keys.Run(1);
  EXPECT_TRUE(setup().sldAltitude->active());
  ASSERT_NO_FATAL_FAILURE(Close(keys, ESCAPE));
  ASSERT_NO_FATAL_FAILURE(Open(keys));
  EXPECT_EQ(setup().btnGroundStart->value(), 1);
  EXPECT_FALSE(setup().sldAltitude->active());
  EXPECT_FALSE(setup().sldAirspeed->active());
  ASSERT_NO_FATAL_FAILURE(Close(keys, CANCEL));
}

}  // namespace
