// The panels' store and load pairs inside the application: every panel's
// fields go into the configuration and come back; angles keep their
// hemisphere, are truncated on store and survive "Cancel"; the
// "Predefined coordinates" choice shows the names as they are.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/config_transfer.h"
#include "app/main_window.h"
#include "app/save_opt.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/check_data_window.h"
#include "panels/control_window.h"
#include "panels/interpolation_window.h"
#include "panels/environment_window.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"

using tarn_app_test::APP_RUN;

namespace {

class ConfigTransferTest : public tarn_gui_test::GuiTest {};

// A valuator and the configuration value it is stored in.
struct VALUE_FIELD {
  const char* name;
  Fl_Valuator* widget;
  double* value;
};
// A two-state button and its configuration flag.
struct FLAG_FIELD {
  const char* name;
  Fl_Button* widget;
  int32_t* value;
};

// Store: distinct widget values reach the configuration. Load: other
// configuration values reach the widgets.
void round_trip(const std::vector<VALUE_FIELD>& values, const std::vector<FLAG_FIELD>& flags,
                const std::function<void()>& store, const std::function<void()>& load) {
  // Widget values are 10.5, 11.5, 12.5 and so on, one per index, so a store that swapped two
  // fields gives a wrong number. The .5 makes a store that truncated to an integer fail. Halves
  // are exact in binary, so the exact EXPECT_EQ on doubles below is sound.
  for (size_t i = 0; i < values.size(); ++i) values[i].widget->value(10.5 + static_cast<double>(i));
  // Flags alternate 0, 1, 0, … by index, so two neighbouring flags stored into each other's places
  // would be caught.
  for (size_t i = 0; i < flags.size(); ++i) flags[i].widget->value(static_cast<int>(i % 2));
  store();
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(*values[i].value, 10.5 + static_cast<double>(i)) << values[i].name;
  for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(*flags[i].value, static_cast<int>(i % 2)) << flags[i].name;

  // The load values are negative and differ from every stored value, for example -3.25, -4.25. A
  // load that left the widgets alone would still show 10.5 and fail.
  for (size_t i = 0; i < values.size(); ++i) *values[i].value = -3.25 - static_cast<double>(i);
  // The flags are inverted from the stored pattern: (i + 1) % 2 gives 1, 0, 1, … so every flag
  // widget must change on load.
  for (size_t i = 0; i < flags.size(); ++i) *flags[i].value = static_cast<int>((i + 1) % 2);
  load();
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].widget->value(), -3.25 - static_cast<double>(i)) << values[i].name;
  for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i].widget->value(), static_cast<int>((i + 1) % 2)) << flags[i].name;
}

TEST_F(ConfigTransferTest, EveryPanelStoresAndLoadsItsFields) {
  // Each test starts its own application with no arguments. The window and configuration pointers
  // below are dereferenced without checks, so the run must have created them all.
  APP_RUN app({});
  TARN_MAIN& a = *app;
  MainWindow& w = *a.pMainWindow;
  TARN_config& c = *a.pConfig;
  SetupWindow& s = *a.pSetupWindow;
  EnvironmentWindow& e = *a.pEnvWindow;
  ControlWindow& k = *a.pControlWindow;
  StabilityGroup& g = *w.stability_group;
  {
    SCOPED_TRACE("test flight");
    // In this block, Dispatch(39) is used as the store step and Dispatch(40) as the load step.
    round_trip({{"StartCtrlTime", w.test_start_time, &c.StartCtrlTime},
                {"StepCtrlTime", w.test_step_time, &c.StepCtrlTime},
                {"CtrlValue", w.test_deflection, &c.CtrlValue},
                {"Alpha", w.test_alpha, &c.Alpha},
                {"Beta", w.test_beta, &c.Beta},
                {"Airspeed", w.test_airspeed, &c.Airspeed},
                {"RollRate", w.test_roll_rate, &c.RollRate},
                {"PitchRate", w.test_pitch_rate, &c.PitchRate},
                {"YawRate", w.test_yaw_rate, &c.YawRate},
                {"Phi", w.test_roll, &c.Phi},
                {"Theta", w.test_pitch, &c.Theta}},
               {{"DhFlag", w.test_elevator, &c.DhFlag}, {"DlFlag", w.test_ailerons, &c.DlFlag}},
               [&] { a.Dispatch(39); }, [&] { a.Dispatch(40); });
    // Choices and the control type.
    w.test_disturbance->value(2);
    // Ticking the third step button on store yields CtrlType 2. On load, CtrlType 1 must tick
    // test_step[1] and clear test_step[2], so only one control type shows at a time.
    w.test_step[2]->value(1);
    a.Dispatch(39);
    EXPECT_EQ(c.TestType, 2);
    EXPECT_EQ(c.CtrlType, 2);
    c.CtrlType = 1;
    a.Dispatch(40);
    EXPECT_EQ(w.test_step[1]->value(), 1);
    EXPECT_EQ(w.test_step[2]->value(), 0);
  }
  {
    SCOPED_TRACE("recording");
    round_trip({{"StartRecordingTime", w.record_start, &c.StartRecordingTime},
                {"EndRecordingTime", w.record_end, &c.EndRecordingTime}},
               {{"RecordFlag", w.record_on, &c.RecordFlag}}, [&] { a.Dispatch(42); }, [&] { a.Dispatch(43); });
    // 1234.9 is stored as 1234, not rounded to 1235, so MaxNumberOfRows takes the integer part of
    // the widget value.
    w.record_length->value(1234.9);
    w.record_file->value("flights/heron.txt");
    a.Dispatch(42);
    EXPECT_EQ(c.MaxNumberOfRows, 1234);  // truncated
    EXPECT_STREQ(c.PathFileName, "flights/heron.txt");
  }
  {
    SCOPED_TRACE("setup");
    s.btnPredefined->value(0);  // no predefined position overrides the heading
    round_trip({{"Heading", s.sldHeading, &c.Heading},
                {"Path", s.sldPath, &c.Path},
                {"Roll", s.sldRoll, &c.Roll},
                {"FreezeTime", s.sldFreezeTime, &c.FreezeTime}},
               {{"GroundFlag", s.btnGroundStart, &c.GroundFlag},
                {"EngineON", s.btnEngineOn, &c.EngineON},
                {"TrimOnInit", s.btnTrimOnInit, &c.TrimOnInit}},
               [&] { a.StoreSetup(); }, [&] { a.LoadSetup(); });
    // Airspeed and altitude: while the setup window is hidden the
    // simulation tab's values are stored (and copied into the window); a
    // load gives the tab the window's values.
    SymulGroup& tab = *w.symul_group;
    // The tab-versus-window choice below depends on whether the setup window is shown, so the test
    // stops unless it is hidden.
    ASSERT_FALSE(s.window->shown());
    tab.inpAirspeed->value(87.5);
    tab.inpAltitude->value(1450);
    // The slider starts at 10, so the copy of the tab's 87.5 into it on store is visible.
    s.sldAirspeed->value(10);
    a.StoreSetup();
    EXPECT_EQ(c.Airspeed0, 87.5);
    EXPECT_EQ(c.Altitude, 1450);
    EXPECT_EQ(s.sldAirspeed->value(), 87.5);
    // New configuration values that match neither the tab nor the slider show which one the load
    // writes.
    c.Airspeed0 = 64;
    c.Altitude = 900;
    a.LoadSetup();
    EXPECT_EQ(s.sldAirspeed->value(), 64);
    EXPECT_EQ(tab.inpAirspeed->value(), 64);
    EXPECT_EQ(tab.inpAltitude->value(), 900);
  }
  {
    SCOPED_TRACE("environment");
    round_trip({{"Temperature", e.inpTemperature, &c.Temperature},
                {"Pressure", e.inpPressure, &c.Pressure},
                {"WindCourse", e.sldWindCourse, &c.WindCourse},
                {"WindHorizSpeed", e.sldWindHoriz, &c.WindHorizSpeed},
                {"WindVertSpeed", e.sldWindVert, &c.WindVertSpeed},
                {"WS_bottom", e.sldWsBottom, &c.WS_bottom},
                {"WS_height", e.sldWsHeight, &c.WS_height},
                {"WS_rootSpeed", e.sldWsRootSpeed, &c.WS_rootSpeed},
                {"WS_diameter", e.sldWsDiameter, &c.WS_diameter}},
               {{"GroundEffect", e.btnGroundEffect, &c.GroundEffect}, {"WS_flag", e.chkWindShear, &c.WS_flag}},
               [&] { a.Dispatch(51); }, [&] { a.Dispatch(52); });
    // The radio groups are set by index, and the same indices come back as the Turbulence and RCR
    // numbers.
    radio_set_index(e.grpTurbulence, 3);
    radio_set_index(e.grpRunway, 2);
    a.Dispatch(51);
    EXPECT_EQ(c.Turbulence, 3);
    EXPECT_EQ(c.RCR, 2);
  }
  {
    SCOPED_TRACE("control");
    round_trip({},
               {{"Act_on_h", k.btnActElevator, &c.Act_on_h},
                {"Act_on_a", k.btnActAileron, &c.Act_on_a},
                {"Act_on_r", k.btnActRudder, &c.Act_on_r},
                {"Gear_down", k.btnGear, &c.Gear_down},
                {"AirBrake", k.btnAirBrake, &c.AirBrake},
                {"LQR_on", w.symul_group->btnLqrOn, &c.LQR_on},
                {"SAS_on_h", w.symul_group->btnSas[0], &c.SAS_on_h},
                {"SAS_on_a", w.symul_group->btnSas[1], &c.SAS_on_a},
                {"SAS_on_r", w.symul_group->btnSas[2], &c.SAS_on_r},
                {"Pilot_on_h", w.symul_group->btnPilot[0], &c.Pilot_on_h},
                {"Pilot_on_a", w.symul_group->btnPilot[1], &c.Pilot_on_a},
                {"Pilot_on_r", w.symul_group->btnPilot[2], &c.Pilot_on_r}},
               [&] { a.Dispatch(46); }, [&] { a.Dispatch(47); });
    radio_set_index(k.grpFlaps, 2);
    // The gravity radio group belongs to the environment window but is stored by the control
    // dispatch (46).
    radio_set_index(e.grpGravity, 1);
    w.mi_gyro->set();
    // Auto is cleared and joystick ticked. The store yields KeyControl 2, the same number that
    // ticks the joystick item on load in KeyControlOtherThanOneOrTwoTicksAuto.
    w.mi_device_auto->clear();
    w.mi_device_joystick->set();
    a.Dispatch(46);
    EXPECT_EQ(c.Flaps, 2);
    EXPECT_EQ(c.GravityType, 1);
    EXPECT_EQ(c.GyroOn, 1);
    EXPECT_EQ(c.KeyControl, 2);
  }
  {
    SCOPED_TRACE("stability tab");
    round_trip({{"V0", g.v_point, &c.V0},
                {"Vmin", g.v_min, &c.Vmin},
                {"Vmax", g.v_max, &c.Vmax},
                {"dV", g.v_step, &c.dV},
                {"H0", g.h_point, &c.H0},
                {"Hmin", g.h_min, &c.Hmin},
                {"Hmax", g.h_max, &c.Hmax},
                {"dH", g.h_step, &c.dH},
                {"Ailerones_deflection", g.aileron, &c.Ailerones_deflection}},
               {{"LQR", g.lqr, &c.LQR}}, [&] { a.StoreStabilityTab(); }, [&] { a.LoadStabilityTab(); });
  }
  {
    SCOPED_TRACE("JPEG options");
    round_trip({}, {{"JpegProgressive", w.jpeg_progressive, &c.JpegOptions.progressive},
                    {"JpegOptimise", w.jpeg_optimise, &c.JpegOptions.optimise},
                    {"JpegAskEachTime", w.jpeg_ask, &c.JpegAskEachTime}},
               [&] { a.Dispatch(48); }, [&] { a.Dispatch(49); });
    // Quality 71.8 is stored as 71, truncated like the recording length.
    w.jpeg_quality->value(71.8);
    a.Dispatch(48);
    EXPECT_EQ(c.JpegOptions.quality, 71);
  }
  {
    SCOPED_TRACE("result selection");
    SaveOpt& o1 = *w.save_set1;
    SaveOpt& o2 = *w.save_set2;
    round_trip({},
               {{"iSet_1", o1.set_switch, &c.iSet_1}, {"iStab_1", o1.stability, &c.iStab_1},
                {"iEnv_1", o1.envelope, &c.iEnv_1},   {"iTurn_1", o1.turn, &c.iTurn_1},
                {"iRange_1", o1.range, &c.iRange_1},  {"iSet_2", o2.set_switch, &c.iSet_2},
                {"iStab_2", o2.stability, &c.iStab_2}, {"iEnv_2", o2.envelope, &c.iEnv_2},
                {"iTurn_2", o2.turn, &c.iTurn_2},     {"iRange_2", o2.range, &c.iRange_2}},
               [&] { a.Dispatch(80); }, [&] { a.Dispatch(81); });
    // The load greys the groups of a set that is not chosen.
    c.iSet_1 = 0;
    // Set 1 is unchosen and set 2 chosen, so the expectations below tell the two SaveOpt panels
    // apart.
    c.iSet_2 = 1;
    a.Dispatch(81);
    EXPECT_FALSE(o1.groups->active());
    EXPECT_TRUE(o2.groups->active());
  }
}

TEST_F(ConfigTransferTest, PositionsKeepTheirHemisphereAndAreTruncatedOnStore) {
  APP_RUN app({});
  TARN_MAIN& a = *app;
  TARN_config& c = *a.pConfig;
  SetupWindow& s = *a.pSetupWindow;
  // PredefinedPosition is cleared before the first load so the latitude cases start from the
  // configuration's own position.
  c.PredefinedPosition = 0;
  a.LoadSetup();

  struct CASE {
    const char* what;
    bool north;
    double deg, min, sec, hdr;
    int32_t parts[4];
  };
  // South negates every part: "S 12 30" gives -12, -30. Fractions are cut: 12.9, 59.99 and 7.5
  // become 12, 59 and 7. When the degrees are 0, the hemisphere survives only through the sign of
  // the first nonzero part, which is why the last two cases exist.
  const CASE cases[] = {
      {"S 12 30", false, 12.0, 30.0, 0.0, 0.0, {-12, -30, 0, 0}},
      {"N 12.9 truncated", true, 12.9, 59.99, 7.5, 99.0, {12, 59, 7, 99}},
      {"N under one degree", true, 0.0, 30.0, 15.0, 2.0, {0, 30, 15, 2}},
      {"S under one minute", false, 0.0, 0.0, 45.0, 0.0, {0, 0, -45, 0}},
  };
  for (const CASE& k : cases) {
    // Both round buttons are set by hand, because setting one button's value does not clear its
    // partner outside event handling.
    s.btnN->value(k.north ? 1 : 0);
    s.btnS->value(k.north ? 0 : 1);
    s.cntLatDeg->value(k.deg);
    s.cntLatMin->value(k.min);
    s.cntLatSec->value(k.sec);
    s.cntLatHdr->value(k.hdr);
    a.StoreSetup();
    EXPECT_EQ(std::vector<int32_t>({c.Latitude_deg, c.Latitude_min, c.Latitude_sec, c.Latitude_hdr}),
              std::vector<int32_t>(k.parts, k.parts + 4))
        << k.what;
    // Cancel loads and stores again: nothing is lost, the hemisphere stays.
    a.Dispatch(45);
    EXPECT_EQ(std::vector<int32_t>({c.Latitude_deg, c.Latitude_min, c.Latitude_sec, c.Latitude_hdr}),
              std::vector<int32_t>(k.parts, k.parts + 4))
        << k.what;
    // After the cancel, the widgets must still show the chosen hemisphere, even for "S under one
    // minute", where only the seconds carry the minus sign.
    EXPECT_EQ(s.btnN->value(), k.north ? 1 : 0) << k.what;
    EXPECT_EQ(s.btnS->value(), k.north ? 0 : 1) << k.what;
    // The counters always show magnitudes: -30 minutes is shown as 30.
    EXPECT_EQ(s.cntLatMin->value(), std::abs(k.parts[1])) << k.what;
  }
  // Longitude west, loaded: "W" and the absolute values.
  c.Longitude_deg = -3;
  c.Longitude_min = -12;
  c.Longitude_sec = 0;
  c.Longitude_hdr = -40;
  a.LoadSetup();
  EXPECT_EQ(s.btnW->value(), 1);
  EXPECT_EQ(s.btnE->value(), 0);
  EXPECT_EQ(s.cntLonDeg->value(), 3);
  EXPECT_EQ(s.cntLonMin->value(), 12);
  EXPECT_EQ(s.cntLonHdr->value(), 40);
}

TEST_F(ConfigTransferTest, KeyControlOtherThanOneOrTwoTicksAuto) {
  APP_RUN app({});
  MainWindow& w = *app->pMainWindow;
  struct CASE {
    int key;
    Fl_Menu_Item* ticked;
  };
  // Only 1 and 2 pick a specific device. Zero, the larger 5 and the negative -1 all fall back to
  // the auto item.
  const CASE cases[] = {{0, w.mi_device_auto},     {1, w.mi_device_keyboard}, {2, w.mi_device_joystick},
                        {5, w.mi_device_auto},     {-1, w.mi_device_auto}};
  for (const CASE& k : cases) {
    app->pConfig->KeyControl = k.key;
    app->LoadControl();
    for (Fl_Menu_Item* item : {w.mi_device_auto, w.mi_device_keyboard, w.mi_device_joystick}) {
      // Every item is checked each time: exactly the expected one is ticked and the other two are
      // clear.
      EXPECT_EQ(item->value() != 0, item == k.ticked) << k.key << " " << item->label();
    }
  }
}

// The loop switches loaded are usable as their buttons leave them: "ON"
// greys the six Pilot and SAS switches, any of those greys "ON".
TEST_F(ConfigTransferTest, LoadedLoopSwitchesAreGreyedAsTheirButtonsGreyThem) {
  APP_RUN app({});
  SymulGroup& tab = *app->pMainWindow->symul_group;
  TARN_config& c = *app->pConfig;
  struct CASE {
    const char* name;
    int lqr, sas_a, pilot_r;
    bool lqr_usable, loops_usable;
  };
  // LQR is usable only when all six loop flags are 0, and the six loop switches only when LQR is
  // 0. With "all off", both kinds are usable.
  const CASE cases[] = {{"LQR on", 1, 0, 0, true, false},
                        {"SAS roll on", 0, 1, 0, false, true},
                        {"Pilot yaw on", 0, 0, 1, false, true},
                        {"all off", 0, 0, 0, true, true}};
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    c.LQR_on = k.lqr;
    // The loop flags that no case sets are cleared on each pass, so an earlier case cannot leave a
    // flag on.
    c.SAS_on_h = c.SAS_on_r = c.Pilot_on_h = c.Pilot_on_a = 0;
    c.SAS_on_a = k.sas_a;
    c.Pilot_on_r = k.pilot_r;
    app->LoadControl();
    EXPECT_EQ(tab.btnLqrOn->value(), k.lqr);
    EXPECT_EQ(tab.btnSas[1]->value(), k.sas_a);
    EXPECT_EQ(tab.btnPilot[2]->value(), k.pilot_r);
    EXPECT_EQ(tab.btnLqrOn->active() != 0, k.lqr_usable);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tab.btnSas[i]->active() != 0, k.loops_usable) << i;
      EXPECT_EQ(tab.btnPilot[i]->active() != 0, k.loops_usable) << i;
    }
  }
}

TEST_F(ConfigTransferTest, PredefinedNamesAreShownAsTheyAreAndStaySeparate) {
  // The choice lives in its own window with no application, so fill_position_choice is tested on a
  // bare Fl_Choice.
  Fl_Double_Window window(300, 100);
  Fl_Choice choice(100, 10, 180, 25, "Predefined coordinates");
  window.end();
  // The list includes a duplicate name, a '&', a leading '_', a '/' and a backslash. FLTK menu
  // adding treats these specially, but each must still come out as exactly one item.
  const char* names[] = {"Strip/North", "Strip/North", "R&D field", "_Heliport", "Back\\slash"};
  // Five names are passed, and index 3 should be selected.
  fill_position_choice(&choice, names, 5, 3);
  // The duplicate "Strip/North" gives two items instead of being merged, and '/' makes no submenu.
  ASSERT_EQ(choice.size(), 6);  // five items and the end mark
  // "&" is expected doubled as "&&", which an FLTK menu draws as a single '&' rather than a
  // shortcut mark. Every other label matches its name unchanged.
  const char* shown[] = {"Strip/North", "Strip/North", "R&&D field", "_Heliport", "Back\\slash"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(choice.menu()[i].label(), shown[i]) << i;
  EXPECT_EQ(choice.value(), 3);
  // An index outside the list, or an empty list, selects nothing.
  fill_position_choice(&choice, names, 5, 5);
  EXPECT_EQ(choice.value(), -1);
  fill_position_choice(&choice, names, 0, 0);
  EXPECT_EQ(choice.value(), -1);
  // An empty fill leaves no items at all, so size() is 0, not 1 for an end mark.
  EXPECT_EQ(choice.size(), 0);
}

TEST_F(ConfigTransferTest, APositionNumberOutsideTheListSelectsNothingAndKeepsThePosition) {
  APP_RUN app({});
  TARN_config& c = *app->pConfig;
  SetupWindow& s = *app->pSetupWindow;
  // With at least one airport, NumberOfAirports + 3 is surely past the end of the list.
  ASSERT_GE(c.NumberOfAirports, 1);
  c.PredefinedPosition = 1;
  c.PositionNumber = c.NumberOfAirports + 3;
  c.Latitude_deg = 47;
  c.Latitude_min = 5;
  // The position number is out of range, so the load keeps the configuration's 47° 5' in both the
  // configuration and the counters.
  app->LoadSetup();
  EXPECT_EQ(s.chcPosition->value(), -1);
  EXPECT_EQ(c.Latitude_deg, 47);
  EXPECT_EQ(s.cntLatDeg->value(), 47);
  EXPECT_EQ(s.cntLatMin->value(), 5);
  // In the list: the entry's position and heading are taken.
  c.PositionNumber = 0;
  // Of this entry, the test relies on four values: the first is read back as Latitude_deg, the
  // third as the seconds (shown as 20 with "S" ticked) and the last as the heading.
  c.Airport[0] = {-41, -17, -20, -50, 174, 46, 30, 0, 215.0};
  app->LoadSetup();
  EXPECT_EQ(s.chcPosition->value(), 0);
  EXPECT_EQ(c.Latitude_deg, -41);
  EXPECT_EQ(s.btnS->value(), 1);
  EXPECT_EQ(s.cntLatSec->value(), 20);
  EXPECT_EQ(s.sldHeading->value(), 215.0);
}

}  // namespace

namespace {

TEST_F(ConfigTransferTest, CheckDataAndInterpolationWindowsGoToTheConfigurationAndBack) {
  APP_RUN app({});
  TARN_MAIN& a = *app;
  TARN_config& c = *a.pConfig;
  // These two windows are checked before the references below are formed, so a missing window
  // stops the test instead of crashing it.
  ASSERT_NE(a.pCheckDataWindow, nullptr);
  ASSERT_NE(a.pInterpWindow, nullptr);
  CheckDataWindow& k = *a.pCheckDataWindow;
  InterpolationWindow& iw = *a.pInterpWindow;

  // Check data: every row's minimum and maximum, through the row names.
  ANALYSER_RANGE shown[kAnalyserRanges];
  // Row i gets minimum -1 - i and maximum 0.5 + i. For example, row 2 is -3 to 2.5, so no two rows
  // share a value.
  for (int i = 0; i < kAnalyserRanges; ++i) shown[i] = {-1.0 - i, 0.5 + i};
  k.SetRanges(shown);
  // Dispatch(54) stores the check-data ranges and Dispatch(53) loads them.
  a.Dispatch(54);
  for (int i = 0; i < kAnalyserRanges; ++i) {
    EXPECT_EQ(c.Analyser[i].min, -1.0 - i) << kAnalyserNames[i];
    EXPECT_EQ(c.Analyser[i].max, 0.5 + i) << kAnalyserNames[i];
  }
  // On load only the maxima vary by row, and only they are compared with the widgets.
  for (int i = 0; i < kAnalyserRanges; ++i) c.Analyser[i] = {-3.0, 3.0 + i};
  a.Dispatch(53);
  ANALYSER_RANGE back[kAnalyserRanges];
  k.GetRanges(back);
  for (int i = 0; i < kAnalyserRanges; ++i) EXPECT_EQ(back[i].max, 3.0 + i) << kAnalyserNames[i];

  // Interpolation: the chosen set's eleven flags and degrees.
  struct CASE {
    int set;
    int32_t* flags;
    int32_t* degrees;
    int32_t* other_flags;
  };
  // Set 0 must write DATA_extr and DATA_degr, and set 1 DATA_extr2 and DATA_degr2. Each case names
  // the other set's flags so the test can check they stay untouched.
  const CASE cases[] = {{0, c.DATA_extr, c.DATA_degr, c.DATA_extr2}, {1, c.DATA_extr2, c.DATA_degr2, c.DATA_extr}};
  for (const CASE& t : cases) {
    iw.set_buttons[0]->value(t.set == 0);
    iw.set_buttons[1]->value(t.set == 1);
    int32_t other[kInterpolationRows];
    // The other set's flags are copied before the store so they can be compared afterwards.
    for (int i = 0; i < kInterpolationRows; ++i) other[i] = t.other_flags[i];
    int flags[kInterpolationRows], degrees[kInterpolationRows];
    for (int i = 0; i < kInterpolationRows; ++i) {
      // Flags alternate and degrees cycle 1, 2, 3. Both are offset by the set number, so the two
      // passes write different patterns, for example row 0 gives flag 0 and degree 1 for set 0 but
      // flag 1 and degree 2 for set 1.
      flags[i] = (i + t.set) % 2;
      degrees[i] = 1 + (i + t.set) % 3;
    }
    group_set_buttons(iw.extrapolation, flags, kInterpolationRows);
    group_set_values_int(iw.degrees, degrees, kInterpolationRows);
    // iReloadInterp is reset first, so the value 1 after the store shows that the store itself
    // requested the reload.
    a.iReloadInterp = 0;
    a.Dispatch(56);
    EXPECT_EQ(a.iReloadInterp, 1) << t.set;
    for (int i = 0; i < kInterpolationRows; ++i) {
      EXPECT_EQ(t.flags[i], flags[i]) << t.set << " " << i;
      EXPECT_EQ(t.degrees[i], degrees[i]) << t.set << " " << i;
      EXPECT_EQ(t.other_flags[i], other[i]) << t.set << " " << i;  // the other set untouched
    }
    // Every degree of the chosen set becomes 3, which matches neither stored pattern throughout,
    // and Dispatch(55) must bring these into the widgets.
    for (int i = 0; i < kInterpolationRows; ++i) t.degrees[i] = 3;
    a.Dispatch(55);
    int loaded[kInterpolationRows];
    group_get_values_int(iw.degrees, loaded, kInterpolationRows);
    for (int i = 0; i < kInterpolationRows; ++i) EXPECT_EQ(loaded[i], 3) << t.set << " " << i;
  }
}

}  // namespace
