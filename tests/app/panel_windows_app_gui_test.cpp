// The setup, environment and control windows and the control input inside
// the application: the commands that show the windows, their held buttons
// read by the main loop's button poll, and the control input polled once
// per pass with the configured device.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Input.H>

#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Round_Button.H>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/platform/joystick.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/flight_record.h"
#include "simulation/acf_records.h"
#include "panels/simulation_group.h"
#include "tests/support/test_support.h"
#include "panels/control_input.h"
#include "panels/control_window.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"

using tarn_app_test::APP_RUN;

namespace {

class PanelWindowsInApp : public tarn_gui_test::GuiTest {};

int centre_x(const Fl_Window* w) { return w->x() + w->w() / 2; }
int centre_y(const Fl_Window* w) { return w->y() + w->h() / 2; }

TEST_F(PanelWindowsInApp, CommandsShowTheWindowsCentredWhereTheyAreDialogs) {
  APP_RUN app({});
  Fl_Window* main = app->pMainWindow->main_window;
  struct Case {
    int code;
    Fl_Window* window;
    bool centred;
  };
  const Case cases[] = {
      {CMD_INITIAL_CONDITIONS, app->pSetupWindow->window, true},
      {CMD_ENVIRONMENT, app->pEnvWindow->window, true},
      {CMD_CONTROL_WINDOW, app->pControlWindow->window, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_FALSE(c.window->shown());
    app->PostCommand(c.code);
    app->Pass();
    EXPECT_TRUE(c.window->shown());
    if (c.centred) {
      EXPECT_NEAR(centre_x(c.window), centre_x(main), 1);
      EXPECT_NEAR(centre_y(c.window), centre_y(main), 1);
    }
    c.window->hide();
    tarn_gui_test::pump(2);
  }
}

// A settings window closed by Escape or by its close box (the window
// manager's close request) acts as its "Cancel": the configuration keeps
// its value, and the window opened again shows that value, whether the
// entry typed in it was finished (Tab) or not. The environment window's
// "Air temperature [C]:" typed key by key; then the dialog "Flight
// recording ..."'s "start of recording [s]:" the same way.
TEST_F(PanelWindowsInApp, ASettingsWindowClosedWithoutOkShowsTheStoredValueWhenOpenedAgain) {
  APP_RUN app({});
  app.Passes(1);
  MainWindow& mw = *app->pMainWindow;
  tarn_gui_test::KEYBOARD keys([&] { app->Pass(); });
  struct WINDOW_ROW {
    const char* name;
    std::function<void()> open;
    Fl_Window* window;
    Fl_Value_Input* field;
    std::function<double()> stored;
  };
  const WINDOW_ROW windows[] = {
      {"environment", [&] { app->PostCommand(CMD_ENVIRONMENT); }, app->pEnvWindow->window,
       app->pEnvWindow->inpTemperature, [&] { return app->pConfig->Temperature; }},
      {"flight recording", [&] { ASSERT_TRUE(tarn_gui_test::pick_menu(mw.menu_bar, "Options/Recording ...")); },
       mw.record_window, mw.record_start, [&] { return app->pConfig->StartRecordingTime; }},
  };
  struct CLOSE_ROW {
    const char* name;
    int finish;  // 0: the entry is left unfinished
    bool close_box;
  };
  const CLOSE_ROW closes[] = {
      {"unfinished, Escape", 0, false},
      {"finished with Tab, Escape", FL_Tab, false},
      {"finished with Tab, close box", FL_Tab, true},
  };
  for (const WINDOW_ROW& row : windows) {
    const double stored = row.stored();
    for (const CLOSE_ROW& close : closes) {
      SCOPED_TRACE(std::string(row.name) + ": " + close.name);
      row.open();
      keys.Run(1);
      ASSERT_TRUE(tarn_gui_test::show_and_wait(row.window));
      keys.FocusOn(row.window);
      ASSERT_TRUE(row.field->active_r());
      tarn_gui_test::click_widget(row.field);
      keys.Run(1);
      ASSERT_EQ(Fl::focus(), &row.field->input);
      ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
      for (char c : std::string("31")) ASSERT_NO_FATAL_FAILURE(keys.Press(c));
      if (close.finish) {
        ASSERT_NO_FATAL_FAILURE(keys.Press(close.finish));
        ASSERT_EQ(row.field->value(), 31);
      }
      if (close.close_box) {
        tarn_gui_test::click_close_box(row.window);
      } else {
        ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Escape));
      }
      ASSERT_TRUE(tarn_gui_test::pump_until([&] {
        app->Pass();
        return !row.window->shown();
      }));
      keys.Run(2);
      EXPECT_EQ(row.stored(), stored);
      row.open();
      keys.Run(1);
      ASSERT_TRUE(tarn_gui_test::show_and_wait(row.window));
      EXPECT_EQ(row.field->value(), stored);
      char shown[64];
      row.field->format(shown);
      EXPECT_STREQ(row.field->input.value(), shown);
      row.window->hide();
      keys.Run(2);
    }
  }
}

TEST_F(PanelWindowsInApp, AHeldPanelButtonReplacesACodePostedInThePass) {
  APP_RUN app({});
  app.Passes(1);
  struct Case {
    const char* name;
    Fl_Button* button;
  };
  const Case cases[] = {
      {"setup OK", app->pSetupWindow->btnOK},         {"setup Apply", app->pSetupWindow->btnApply},
      {"setup Cancel", app->pSetupWindow->btnCancel}, {"environment OK", app->pEnvWindow->btnOK},
      {"environment Apply", app->pEnvWindow->btnApply}, {"environment Cancel", app->pEnvWindow->btnCancel},
      {"control OK", app->pControlWindow->btnOK},     {"control Apply", app->pControlWindow->btnApply},
      {"control Cancel", app->pControlWindow->btnCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.button->value(1);  // held down
    app->PostCommand(CMD_EXIT);
    app->Pass();
    EXPECT_EQ(app->iQuit, 0);  // the exit code was replaced by the panel's
    EXPECT_EQ(app->PendingCommand(), -1);
    c.button->value(0);
  }
  app->PostCommand(CMD_EXIT);  // nothing held: the menu code stands
  app->Pass();
  EXPECT_EQ(app->iQuit, 1);
}

TEST_F(PanelWindowsInApp, APickedPredefinedPositionReachesTheSetupWindowInThePass) {
  APP_RUN app({});
  SetupWindow& s = *app->pSetupWindow;
  ASSERT_GE(app->pConfig->NumberOfAirports, 1);
  AIRPORT& a = app->pConfig->Airport[0];
  a = {-41, -17, -20, -50, 174, 46, 30, 0, 215.0};
  const double shown = s.cntLatDeg->value();  // loaded from the configuration at start-up
  app->Pass();  // not picked: the fields keep their values
  EXPECT_EQ(s.cntLatDeg->value(), shown);
  s.chcPosition->value(0);
  s.chcPosition->set_changed();  // as a pick from the list leaves it
  app->Pass();
  EXPECT_EQ(s.btnS->value(), 1);
  EXPECT_EQ(s.btnE->value(), 1);
  const double lat[] = {s.cntLatDeg->value(), s.cntLatMin->value(), s.cntLatSec->value(), s.cntLatHdr->value()};
  const double lon[] = {s.cntLonDeg->value(), s.cntLonMin->value(), s.cntLonSec->value(), s.cntLonHdr->value()};
  EXPECT_EQ(std::vector<double>(lat, lat + 4), (std::vector<double>{41, 17, 20, 50}));
  EXPECT_EQ(std::vector<double>(lon, lon + 4), (std::vector<double>{174, 46, 30, 0}));
  EXPECT_EQ(s.sldHeading->value(), 215.0);
  EXPECT_TRUE(s.chcPosition->changed());
}

TEST_F(PanelWindowsInApp, TheControlInputStartsIdleAndIsPolledEveryPass) {
  JOYSTICK::SetDevicePath(0, "/nonexistent/js0");
  APP_RUN app({});
  CONTROL_INPUT& input = *app->pCtrlInput;
  EXPECT_EQ(input.GetPhase(), 1000);
  struct Case {
    int device;
    int state;  // iCtrlState after the pass
  };
  const Case cases[] = {{1, JOY_NOT_IN_USE}, {0, JOY_FAILED}, {2, JOY_FAILED}, {1, JOY_NOT_IN_USE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    app->pConfig->KeyControl = c.device;
    input.iLastCode = 999;
    app->Pass();
    EXPECT_EQ(app->iCtrlState, c.state);
    EXPECT_EQ(input.iLastCode, app->iKeyCode);  // the keyboard code was applied
    EXPECT_EQ(input.pJoystick, nullptr);
  }
  JOYSTICK::SetDevicePath(0, nullptr);
}

// ------------------------------------------------------------ handlers

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

TEST_F(PanelWindowsInApp, HandlersHandTheSettingsToTheSimulationInput) {
  APP_RUN app({"Sample", kF16});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  TARN_config& c = *app->pConfig;
  c.Latitude_deg = -52;
  c.Latitude_min = -30;
  // The simulation tab is the source of the start altitude while the setup
  // window is hidden.
  app->pMainWindow->symul_group->inpAltitude->value(2100);
  c.Temperature = -5;
  c.WS_height = 0;
  c.TestType = 1;
  c.TestONflag = 1;
  c.CtrlValue = 3;
  radio_set_index(app->pSetupWindow->grpFuel, 1);  // inactive in the window, set here directly
  MainWindow& w = *app->pMainWindow;
  w.test_elevator->value(0);
  w.test_ailerons->value(0);
  w.test_rudder->value(1);
  for (Fl_Button* b : w.test_step) b->value(0);
  w.test_step[2]->value(1);
  app->Pass();
  const ACF_INPUT& in = *app->pAcfInput;
  EXPECT_DOUBLE_EQ(in.dLatitude, -52.5);
  EXPECT_EQ(in.dAltitude, 2100);
  EXPECT_EQ(in.iFuelState, 1);
  EXPECT_EQ(in.iPayloadState, 2);
  EXPECT_EQ(in.fTemperature, -5.0f);
  EXPECT_EQ(in.dWsHeight, 0);
  EXPECT_EQ(in.iTestOn, 1);
  EXPECT_EQ(in.Test.iChannel, 2);
  EXPECT_EQ(in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER].dValue, 3);
  EXPECT_EQ(in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_RUDDER].iType, 2);
  EXPECT_EQ(in.Test.Ctrl[FLIGHT_TEST_BLOCK::TEST_ELEVATOR].dValue, 0);
}

class ShortFlight : public PanelWindowsInApp, public testing::WithParamInterface<int> {};

TEST_P(ShortFlight, RecordsTheSamplesAndWritesTheFilesOnlyWhenRecording) {
  const int record_flag = GetParam();
  APP_RUN app({"Sample", kF16});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  TARN_config& c = *app->pConfig;
  const std::string out = tarn_test::make_temp_dir("flight_out") + "/made/";
  std::snprintf(c.OUTdir, sizeof c.OUTdir, "%s", out.c_str());
  std::snprintf(c.PathFileName, sizeof c.PathFileName, "%sflight.txt", out.c_str());
  c.RecordFlag = record_flag;
  c.StartRecordingTime = 0;
  c.EndRecordingTime = 500;
  c.GroundFlag = 0;
  SymulGroup& tab = *app->pMainWindow->symul_group;
  tab.inpAltitude->value(3000);
  tab.inpAirspeed->value(180);
  // The simulation tab's Command buttons set the commanded phase.
  auto command = [&](int index) { radio_set_index(tab.packCommand, index); };
  command(1);  // Start
  for (int i = 0; i < 40 && app->pAcfOutput->iPhase != PHASE_INITIALIZE; ++i) app->Pass();
  app.Passes(2);
  command(2);  // Run
  for (int i = 0; i < 40 && app->pAcfOutput->iPhase != PHASE_FLY; ++i) app->Pass();
  ASSERT_EQ(app->pAcfOutput->iPhase, PHASE_FLY);
  app.Passes(10);
  command(3);  // Stop: the handlers see it in the pass after the poll
  app.Passes(2);
  const FLIGHT_RECORD& record = *app->pFlightRecord;
  EXPECT_GE(record.iRows, 10);
  EXPECT_NEAR(record.Value(14, 0), 180 * 3.6, 180 * 3.6 * 0.1);  // km/h near the start airspeed
  const std::string text = tarn_test::read_file(out + "flight.txt");
  const std::string csv = tarn_test::read_file(out + "flight.csv");
  if (record_flag) {
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), record.iRows + 1);
    EXPECT_EQ(static_cast<int>(std::count(csv.begin(), csv.end(), '\n')), record.iRows + 1);
  } else {
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(csv.empty());
    // "Save results as ..." writes both.
    app->pFlightRecord->SaveAs((out + "saved.txt").c_str());
    EXPECT_FALSE(tarn_test::read_file(out + "saved.txt").empty());
    EXPECT_FALSE(tarn_test::read_file(out + "saved.csv").empty());
  }
  command(0);
  app->Pass();
}

INSTANTIATE_TEST_SUITE_P(RecordFlag, ShortFlight, testing::Values(0, 1));

}  // namespace
