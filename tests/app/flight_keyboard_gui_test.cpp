// The F-16 sample flown pass by pass from the simulation tab with keys
// pressed on the X server: the trimmed start, the stick, centring and
// throttle keys, the readouts, the horizon's picture, a dive into the
// ground, the status bar, and the tab's fields in the simulation input.
// Screenshots go to $TARN_SCREENSHOT_DIR when it is set (else the test home).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Line_Dial.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "foundation/units.h"
#include "panels/art_horizon.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/control_window.h"
#include "panels/flight_results.h"
#include "panels/grid_view.h"
#include "surface_grid/grid_arrays.h"
#include "foundation/platform/clock.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

// The X key symbols after the project's headers.
#include <X11/keysym.h>

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;
using tarn_gui_test::IMAGE;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
using units::kDegToRad;
// Model time of one pass: the loop's sleep, as an idle machine passes.
constexpr double kPassTime = TARN_MAIN::kPassSleep_ms * 0.001;

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  return (dir ? std::string(dir) : tarn_test::home()) + "/" + name + ".png";
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The horizon's picture, top row first.
IMAGE horizon_picture(ART_HORIZON* horizon) {
  IMAGE image;
  if (!horizon->MakePictureCurrent()) return image;
  int w = 0, h = 0;
  unsigned char* rows = read_gl_pixels(&w, &h);
  if (!rows) return image;
  image.w = w;
  image.h = h;
  image.rgb.resize(3 * static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3 * w; ++x) image.rgb[3 * static_cast<size_t>(y) * w + x] = rows[y * rgb_row_length(w) + x];
  std::free(rows);
  return image;
}

bool is_sky(const unsigned char* p) { return p[0] < 30 && std::abs(p[1] - 51) < 20 && p[2] > 200; }
bool is_ground(const unsigned char* p) { return p[0] < 30 && std::abs(p[1] - 153) < 20 && p[2] < 30; }

// Row of the change from sky to ground in column x (-1 when none).
double horizon_row(const IMAGE& image, int x) {
  int last_sky = -1;
  for (int y = 0; y < image.h; ++y) {
    if (is_sky(image.at(x, y))) last_sky = y;
    if (is_ground(image.at(x, y)) && last_sky >= 0) return (last_sky + y + 1) / 2.0;
  }
  return -1;
}

// Where the horizon line crosses column x of the 150-pixel instrument: the
// line through R(roll) (0, -sin pitch) along R(roll) (1, 0), R turning
// counter-clockwise, 75 pixels to the unit, y downward.
double expected_horizon_row(double roll, double pitch, int x) {
  const double cu = std::sin(pitch) * std::sin(roll), cv = -std::sin(pitch) * std::cos(roll);
  const double u = (x + 0.5 - 75.0) / 75.0;
  const double v = cv + (u - cu) * std::tan(roll);
  return 75.0 - 75.0 * v;
}

// Takes the keyboard focus and every key, so keys held for the flight reach
// no field of the tab (the keys act through the server's key state).
class KEY_SINK : public Fl_Box {
 public:
  KEY_SINK() : Fl_Box(0, 0, 1, 1) {}
  int handle(int event) override {
    switch (event) {
      case FL_FOCUS:
      case FL_UNFOCUS:
      case FL_KEYBOARD:
      case FL_KEYUP:
        return 1;
      default:
        return Fl_Box::handle(event);
    }
  }
};

class FlownFromTheKeyboard : public tarn_gui_test::GuiTest {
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
  // The sample loaded, its simulation tab shown, a trimmed airborne start
  // at altitude and airspeed.
  void Open(const std::string& data, double altitude, double airspeed) {
    app_.reset(new APP_RUN({"F-16 sample", data}));
    // Every pass flies the same model time whatever the machine's load, so
    // what a number of passes does is the same on every run.
    app().dFixedPassTime = kPassTime;
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    TARN_config& c = *app().pConfig;
    c.GroundFlag = 0;
    c.TrimOnInit = 1;
    c.EngineON = 1;
    c.RecordFlag = 0;
    c.FreezeTime = 0;
    c.Latitude_deg = 50;
    c.Latitude_min = 12;
    c.Longitude_deg = 19;
    c.Longitude_min = 48;
    app().PostCommand(CMD_RUN_SIMULATION);  // "Run simulation"
    app().Pass();
    ASSERT_TRUE(tab().visible());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pMainWindow->main_window));
    tab().inpAltitude->value(altitude);
    tab().inpAirspeed->value(airspeed);
    sink_ = new KEY_SINK();
    app().pMainWindow->main_window->add(sink_);
    Fl::focus(sink_);
  }
  void Press(int command) {
    tarn_gui_test::click_widget(tab().btnCommand[command]);
    tarn_gui_test::pump(2);
    Fl::focus(sink_);
  }
  // Passes until the executive reports the phase (at most n).
  bool PassUntil(int phase, int n = 80) {
    for (int i = 0; i < n; ++i) {
      if (app().pAcfOutput->iPhase == phase) return true;
      app().Pass();
    }
    return app().pAcfOutput->iPhase == phase;
  }
  void Hold(int key, bool down) {
    ASSERT_TRUE(tarn_gui_test::hold_key(key, down)) << key;
    if (down) held_.push_back(key);
    else held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) app().Pass();
  }
  // Start, settle passes of the initialisation, Run: the aircraft flies.
  void StartAndFly(int settle) {
    Press(CMD_START);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    Passes(settle);
    Press(CMD_RUN);
    ASSERT_TRUE(PassUntil(PHASE_FLY));
  }
  // Passes until pred() holds; false when it still does not after timeout_s
  // seconds of wall-clock time times the suite's time factor. A pass
  // advances the flight by its frame time, so how far a number of passes
  // flies depends on the machine's load.
  bool PassUntilHolds(const std::function<bool()>& pred, double timeout_s = 120) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s * tarn_test::time_factor());
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return pred();
      app().Pass();
    }
    return true;
  }
  TARN_MAIN& app() { return **app_; }
  SymulGroup& tab() { return *app().pMainWindow->symul_group; }
  CONTROL_INPUT& controls() { return *app().pCtrlInput; }
  const ACF_OUTPUT& out() { return *app().pAcfOutput; }
  // The horizon's rows, against the line worked out from the output's roll
  // and pitch, in the columns where that line lies well inside the dial and
  // clear of the aircraft symbol (rows 70 to 84 beside the centre).
  void ExpectHorizon(const char* name) {
    const IMAGE picture = horizon_picture(tab().horizon);
    ASSERT_EQ(picture.w, 150);
    EXPECT_TRUE(tarn_gui_test::save_png(picture, shot_path(std::string("horizon_") + name)));
    const double phi = out().dPhi, theta = out().dTheta;
    int checked = 0;
    for (int x : {14, 24, 35, 45, 105, 115, 126, 136}) {
      const double row = expected_horizon_row(phi, theta, x);
      const double u = (x + 0.5 - 75) / 75, v = (75 - row) / 75;
      const bool symbol = (x < 55 || x > 95) && x > 20 && x < 130 && row > 68 && row < 86;
      if (std::hypot(u, v) > 0.85 || symbol) continue;
      ++checked;
      EXPECT_NEAR(horizon_row(picture, x), row, 2.5) << name << " column " << x << " phi " << phi << " theta " << theta;
    }
    EXPECT_GE(checked, 2) << name;
  }

  std::unique_ptr<APP_RUN> app_;
  std::vector<int> held_;
  KEY_SINK* sink_ = nullptr;
};

TEST_F(FlownFromTheKeyboard, TrimmedStartStickThrottleReadoutsAndHorizon) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));

  // "Start": the commands follow the table; while INITIALIZE is reported
  // the trims take the trimmed stick and pedal positions (whatever they
  // held before) and the stick and pedals are centred.
  Press(CMD_START);
  EXPECT_FALSE(tab().btnCommand[CMD_START]->active());
  EXPECT_TRUE(tab().btnCommand[CMD_RUN]->active());
  controls().dTrimPitch = 30;
  controls().dTrimRoll = -20;
  controls().dTrimYaw = 15;
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(3);
  const ACF_BUFFER& trimmed = app().pAcf->Buffer();
  EXPECT_EQ(controls().dStickPitch, 0.0);
  EXPECT_EQ(controls().dStickRoll, 0.0);
  EXPECT_EQ(controls().dPedal, 0.0);
  EXPECT_EQ(controls().dThrottle, app().pAcf->PowerOutput().dThrottle[0]);
  EXPECT_GT(controls().dThrottle, 0.0);
  EXPECT_DOUBLE_EQ(controls().dTrimPitch, 100 * trimmed.dTrimStickPitch);
  EXPECT_DOUBLE_EQ(controls().dTrimRoll, 100 * trimmed.dTrimStickRoll);
  EXPECT_DOUBLE_EQ(controls().dTrimYaw, 100 * trimmed.dTrimPedal);
  EXPECT_NE(trimmed.dTrimStickPitch, 0.0);
  // The slider shows the trimmed throttle; the grid was read once.
  EXPECT_NEAR(tab().sldThrottle->value(), 100.0 * controls().dThrottle, 1e-4);
  const std::string err = tarn_test::read_file(user_file("TARN.err"));
  EXPECT_EQ(count_of(err, "grid = "), 1) << err;
  EXPECT_EQ(count_of(err, "grid = " + std::string(app().pConfig->DataDir) + "grid/grid.inp\n"), 1);
  EXPECT_GT(app().pGrid->iNpan, 0);
  EXPECT_EQ(tab().gridView->pPoints, app().pGrid->dX);
  EXPECT_EQ(tab().btnStatus[CMD_START]->value(), 1);  // "Ready"

  // "Run".
  Press(CMD_RUN);
  ASSERT_TRUE(PassUntil(PHASE_FLY));
  Passes(5);
  EXPECT_EQ(tab().btnStatus[CMD_RUN]->value(), 1);
  EXPECT_TRUE(tab().btnCommand[CMD_PAUSE]->active());
  EXPECT_TRUE(tab().btnCommand[CMD_STOP]->active());

  // The horizon's picture follows pitch and roll: level first.
  ExpectHorizon("level");

  // A roll to the right banks the horizon (flown before the pull-up, which
  // soon lifts the horizon out of the dial).
  const double phi0 = out().dPhi;
  Hold(FL_Right, true);
  Passes(10);
  Hold(FL_Right, false);
  EXPECT_NEAR(controls().dStickRoll, 0.2, 1e-9);
  EXPECT_TRUE(PassUntilHolds([&] { return out().dPhi > 3 * kDegToRad; }));
  EXPECT_GT(out().dPhi, 3 * kDegToRad);
  EXPECT_LT(std::abs(phi0), 0.5 * kDegToRad);  // level before: the bank comes from the keys
  ExpectHorizon("banked");

  // Keypad 5 centres stick and pedal.
  Hold(FL_KP + '5', true);
  Passes(1);
  Hold(FL_KP + '5', false);
  EXPECT_EQ(controls().dStickPitch, 0.0);
  EXPECT_EQ(controls().dStickRoll, 0.0);
  EXPECT_EQ(controls().dPedal, 0.0);

  // Down arrow for 25 passes: +0.02 a pass, so +0.5, the stick stopping at 1.
  const double pitch0 = controls().dStickPitch;
  const double elevator0 = out().dElevator;
  const double theta0 = out().dTheta;
  const double q0 = out().dQ;
  Hold(FL_Down, true);
  Passes(25);
  Hold(FL_Down, false);
  EXPECT_NEAR(controls().dStickPitch, std::min(pitch0 + 0.5, 1.0), 1e-9);
  EXPECT_EQ(tab().outStickPitch->value(), controls().dStickPitch);
  EXPECT_EQ(tab().sldStickPitch->value(), controls().dStickPitch);
  app().Pass();
  EXPECT_NEAR(controls().dStickPitch, std::min(pitch0 + 0.5, 1.0), 1e-9);  // released: no more steps
  EXPECT_TRUE(PassUntilHolds([&] { return out().dQ > q0 + 0.1 && out().dTheta > theta0; }));
  // The sample's elevator gearing is negative: the stick pulled back
  // deflects the elevator trailing edge up, and with the elevator's
  // negative pitching moment derivative the nose rises.
  EXPECT_LT(out().dElevator, elevator0 - 2.0);
  EXPECT_GT(out().dQ, q0 + 0.1);
  EXPECT_GT(out().dQ, 0.0);
  EXPECT_GT(out().dTheta, theta0);
  ExpectHorizon("pulled_up");

  // Keypad + raises the throttle 0.1 dt a pass, dt being the pass's frame
  // time limited to 0.1 s.
  const double throttle0 = controls().dThrottle;
  double expected = throttle0;
  Hold(FL_KP + '+', true);
  for (int i = 0; i < 5; ++i) {
    app().Pass();
    expected += 0.1 * std::min(std::max(app().pClock->delta, 1e-5), 0.1);
  }
  Hold(FL_KP + '+', false);
  EXPECT_NEAR(controls().dThrottle, std::min(expected, 1.0), 1e-12);
  EXPECT_GT(controls().dThrottle, throttle0);
  app().Pass();  // the slider follows in the next pass
  EXPECT_NEAR(tab().sldThrottle->value(), 100.0 * controls().dThrottle, 1e-4);
  EXPECT_EQ(app().pAcfInput->fThrottle, static_cast<float>(controls().dThrottle));

  // The control window's levers in flight (no joystick: the window is the
  // source): "Landing" moves the flaps dt / (1 + dt) of the way in the first
  // pass, the brake lever splits by the centred pedal; the displays follow.
  ControlWindow& cw = *app().pControlWindow;
  radio_set_index(cw.grpFlaps, 2);
  cw.sldBrake->value(80);
  app().Pass();
  const double dt = app().pClock->delta;
  const double flaps = dt / (1.0 + dt);
  EXPECT_EQ(controls().iFlaps, 2);
  EXPECT_DOUBLE_EQ(controls().dFlapsSmooth, flaps);
  EXPECT_EQ(app().pAcfInput->fFlaps, static_cast<float>(flaps));
  EXPECT_DOUBLE_EQ(cw.outFlaps->value(), 100.0 * flaps);
  EXPECT_DOUBLE_EQ(cw.dialFlaps->value(), -120.0 - 80.0 * flaps);
  EXPECT_EQ(app().pAcfInput->fBrakeLeft, 0.8f);
  EXPECT_EQ(app().pAcfInput->fBrakeRight, 0.8f);
  EXPECT_DOUBLE_EQ(cw.sldBrakeL->value(), 100.0 * static_cast<double>(0.8f));
  EXPECT_DOUBLE_EQ(cw.sldThrust->value(), out().dThrust / 1000.0);
  EXPECT_EQ(cw.outElevator->value(), out().dElevator);
  // With a joystick read in flight the control input is the source, and
  // the window shows its levers.
  controls().iFlaps = 1;
  controls().iAirBrake = 1;
  controls().iGear = 1;
  controls().dBrake = 40;
  app().iCtrlState = 0;  // what the poll returns while a joystick is read
  app().Pass();
  EXPECT_EQ(radio_get_index(cw.grpFlaps), 1);
  EXPECT_EQ(cw.btnAirBrake->value(), 1);
  EXPECT_EQ(cw.btnGear->value(), 1);
  EXPECT_EQ(cw.sldBrake->value(), 40);
  EXPECT_EQ(app().pAcfInput->fBrakeLeft, 0.4f);
  radio_set_index(cw.grpFlaps, 0);
  cw.btnAirBrake->value(0);
  cw.btnGear->value(0);
  cw.sldBrake->value(0);

  // Readouts equal the output with their factors.
  const ACF_OUTPUT& o = out();
  EXPECT_EQ(tab().outAltitude->value(), o.dHeightAboveGround);
  EXPECT_EQ(tab().outGroundSpeed->value(), o.dGroundSpeed * 3.6);
  EXPECT_EQ(tab().outAirspeed->value(), o.dTAS);
  EXPECT_EQ(tab().outIas->value(), o.dIAS);
  EXPECT_EQ(tab().outMach->value(), o.dMach);
  EXPECT_EQ(tab().outVertical->value(), o.dVerticalSpeed);
  EXPECT_EQ(tab().outHorizontal->value(), o.dHorizGroundSpeed);
  EXPECT_EQ(tab().outAlpha->value(), o.dAlpha);
  EXPECT_EQ(tab().outBeta->value(), o.dBeta);
  EXPECT_EQ(tab().outHeading->value(), o.dHeading);
  EXPECT_EQ(tab().outCourse->value(), o.dTrack);
  EXPECT_EQ(tab().outPath->value(), o.dPath);
  EXPECT_EQ(tab().sldBall->value(), o.dBall);
  EXPECT_GE(tab().outMaxGz->value(), o.LoadFactor.z);
  EXPECT_GE(tab().outMaxGz->value(), 1.0);
  EXPECT_EQ(tab().outSimulTime->value(), o.dTime);
  EXPECT_EQ(tab().outTimeStep->value(), o.dStep);
  const SimResultsWindow& r = *app().pSimResults;
  EXPECT_EQ(r.outTheta->value(), o.dTheta * units::kRadToDeg);
  EXPECT_EQ(r.outPhi->value(), o.dPhi * units::kRadToDeg);
  EXPECT_EQ(r.outPsiWgs->value(), o.EarthAttitude.z * units::kRadToDeg);
  EXPECT_EQ(r.outQ->value(), o.dQ);
  EXPECT_EQ(r.outGz->value(), o.LoadFactor.z);
  EXPECT_EQ(r.outLatitude->value(), o.dLatitude);
  EXPECT_EQ(r.outX->value(), o.CgEcef.x);

  // The tab in flight and the results window.
  tarn_gui_test::pump(3);
  const IMAGE shot = tarn_gui_test::read_window(app().pMainWindow->main_window);
  EXPECT_TRUE(tarn_gui_test::save_png(shot, shot_path("simulation_tab_in_flight")));
  app().pSimResults->Show();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(app().pSimResults->window));
  app().Pass();
  tarn_gui_test::pump(3);
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(app().pSimResults->window),
                                      shot_path("results_window")));

  // The status bar.
  const std::string bar = app().pMainWindow->status_bar->label();
  EXPECT_EQ(bar, "Simulation status : " + std::string(out().cMessage) + " | F-16 sample | Data from: " +
                     std::string(app().pConfig->DataDir));
}

// Centring is an action: keypad 5 pressed and let go in one batch of
// events, before any pass reads the key state, centres the stick and the
// pedals; so does a quick click on the pad's "reset controls" button.
TEST_F(FlownFromTheKeyboard, AnInstantTapOfKeypadFiveCentresTheControls) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));
  ASSERT_NO_FATAL_FAILURE(StartAndFly(3));
  tarn_gui_test::KEYBOARD keys([this] { app().Pass(); });
  keys.FocusOn(app().pMainWindow->main_window);
  struct CENTRING {
    const char* what;
    std::function<void()> act;
  } const centrings[] = {
      {"keypad 5 tapped", [&] { ASSERT_NO_FATAL_FAILURE(keys.Press(FL_KP + '5')); }},
      {"reset button clicked", [&] {
         tarn_gui_test::click_widget(tab().btnPad[PAD_RESET]);
         ASSERT_EQ(tab().btnPad[PAD_RESET]->value(), 0) << "released before the pass";
         keys.Run(1);
       }},
  };
  for (const CENTRING& c : centrings) {
    SCOPED_TRACE(c.what);
    // One key is read per pass: the stick, then the pedals.
    Hold(FL_Right, true);
    Passes(10);
    Hold(FL_Right, false);
    Hold(FL_Control_L, true);
    Passes(10);
    Hold(FL_Control_L, false);
    ASSERT_NEAR(controls().dStickRoll, 0.2, 1e-9);
    ASSERT_LT(controls().dPedal, -0.1);
    c.act();
    EXPECT_EQ(controls().dStickRoll, 0.0);
    EXPECT_EQ(controls().dPedal, 0.0);
    // Used up: the next passes leave the stick where a key puts it.
    Hold(FL_Right, true);
    Passes(3);
    Hold(FL_Right, false);
    Passes(2);
    EXPECT_NEAR(controls().dStickRoll, 0.06, 1e-9);
    // Centred with the key held; its events taken before the next case.
    Hold(FL_KP + '5', true);
    Passes(1);
    Hold(FL_KP + '5', false);
    keys.Run(2);
  }
}

TEST_F(FlownFromTheKeyboard, ADiveIntoTheGroundReturnsTheCommandsToIdle) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 150, 200));
  ASSERT_NO_FATAL_FAILURE(StartAndFly(2));
  // Stick fully forward.
  Hold(FL_Up, true);
  EXPECT_TRUE(PassUntilHolds([&] { return out().iStatus < 0; }));
  Hold(FL_Up, false);
  ASSERT_LT(out().iStatus, 0) << "no crash";
  // The push ends the flight once the angle of attack leaves the data
  // (before the stick reaches its stop), or on the ground.
  EXPECT_LT(controls().dStickPitch, -0.3);
  EXPECT_EQ(controls().GetPhase(), PHASE_IDLE);
  EXPECT_EQ(tab().btnCommand[CMD_IDLE]->value(), 1);
  for (int i = CMD_START; i < CMD_COUNT; ++i) EXPECT_EQ(tab().btnCommand[i]->value(), 0) << i;
  EXPECT_TRUE(tab().btnCommand[CMD_START]->active());
  EXPECT_TRUE(tab().btnCommand[CMD_IDLE]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_STOP]->active());
  EXPECT_FALSE(tab().btnCommand[CMD_PAUSE]->active());
  const std::string err = tarn_test::read_file(user_file("TARN.err"));
  EXPECT_NE(err.find("Crash " + std::to_string(out().iStatus) + " - " + out().cMessage + "\n"), std::string::npos);
  // The executive returns to IDLE.
  EXPECT_TRUE(PassUntil(PHASE_IDLE, 20));
}

// After the crash the status bar keeps its message, as the screen spells
// it, pass after pass while the executive returns to IDLE, and the
// readouts keep the state in which the flight ended, until the next Start.
TEST_F(FlownFromTheKeyboard, ACrashKeepsItsTextAndItsStateUntilTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 150, 200));
  ASSERT_NO_FATAL_FAILURE(StartAndFly(2));
  Hold(FL_Up, true);
  // The last report in flight before the crash, which the readouts keep.
  ACF_OUTPUT last = out();
  EXPECT_TRUE(PassUntilHolds([&] {
    if (out().iStatus < 0) return true;
    last = out();
    return false;
  }));
  Hold(FL_Up, false);
  ASSERT_LT(out().iStatus, 0) << "no crash";
  const std::string crash = out().cMessage;
  ASSERT_TRUE(crash.rfind("CRASH", 0) == 0 || crash.rfind("FLIGHT ENDED", 0) == 0) << crash;
  std::string shown = crash;
  for (size_t at = shown.find(" to high"); at != std::string::npos; at = shown.find(" to high"))
    shown.replace(at, 8, " too high");
  for (int pass = 0; pass < 20; ++pass) {
    SCOPED_TRACE(pass);
    app().Pass();
    const std::string bar = app().pMainWindow->status_bar->label();
    EXPECT_EQ(bar.rfind("Simulation status : " + shown + " | ", 0), 0u) << bar;
    EXPECT_EQ(tab().outAltitude->value(), last.dHeightAboveGround);
    EXPECT_EQ(tab().outAirspeed->value(), last.dTAS);
    EXPECT_EQ(tab().outGroundSpeed->value(), last.dGroundSpeed * 3.6);
    EXPECT_EQ(tab().outPath->value(), last.dPath);
    EXPECT_EQ(app().pSimResults->outGz->value(), last.LoadFactor.z);
  }
  EXPECT_EQ(out().iPhase, PHASE_IDLE);
  // The Start is polled in one pass and commanded from the next.
  Press(CMD_START);
  Passes(2);
  ASSERT_EQ(controls().GetPhase(), PHASE_INITIALIZE);
  const std::string bar = app().pMainWindow->status_bar->label();
  EXPECT_EQ(bar.find(shown), std::string::npos) << bar;
}

TEST_F(FlownFromTheKeyboard, HiddenTabGivesNoCodeAndTheTabsFieldsReachTheInput) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));
  // Shown: the second data set and the calibrated airspeed are taken.
  EXPECT_TRUE(tab().packAeroSet->active());
  radio_set_index(tab().packAeroSet, 1);
  radio_set_index(tab().packAirspeedType, 1);
  app().Pass();
  EXPECT_EQ(app().pAcfInput->iAeroSet, 1);
  EXPECT_EQ(app().pAcfInput->bCasFlag, 1);

  // Hidden: the airspeed kind back to TAS.
  app().pMainWindow->ShowTab(app().pMainWindow->background);
  Passes(1);
  EXPECT_EQ(app().pAcfInput->bCasFlag, 0);

  // "More results. ..." shows the results window, "More init var. ..." the
  // setup window, which then is the source of airspeed and altitude.
  app().pMainWindow->ShowTab(app().pMainWindow->simulation_tab);
  tab().btnMoreResults->value(1);
  tab().btnMoreInit->value(1);
  app().Pass();
  tab().btnMoreResults->value(0);
  tab().btnMoreInit->value(0);
  tarn_gui_test::pump(5);
  EXPECT_TRUE(app().pSimResults->window->shown());
  ASSERT_TRUE(app().pSetupWindow->window->shown());
  app().pSetupWindow->sldAirspeed->value(123);
  app().Pass();
  EXPECT_EQ(tab().inpAirspeed->value(), 123);
  app().pSetupWindow->Hide();
  tab().inpAltitude->value(4321);
  app().Pass();
  EXPECT_EQ(app().pSetupWindow->sldAltitude->value(), 4321);
  EXPECT_EQ(app().pAcfInput->dAltitude, 4321);

  // While the flight runs, a held key and a pressed pad button count while
  // the tab is shown; hidden, the key gives no code and moves nothing.
  app().pMainWindow->ShowTab(app().pMainWindow->simulation_tab);
  radio_set_index(tab().packAeroSet, 0);
  radio_set_index(tab().packAirspeedType, 0);
  tab().inpAltitude->value(3000);
  tab().inpAirspeed->value(180);
  Passes(1);
  ASSERT_NO_FATAL_FAILURE(StartAndFly(2));
  Passes(1);
  tab().btnPad[PAD_RUDDER_LEFT]->value(1);
  EXPECT_EQ(app().PollKeyboard(), 204);
  tab().btnPad[PAD_RUDDER_LEFT]->value(0);
  EXPECT_EQ(app().PollKeyboard(), 0);
  Hold(FL_Down, true);
  EXPECT_EQ(app().PollKeyboard(), 201);
  app().pMainWindow->ShowTab(app().pMainWindow->background);
  EXPECT_EQ(app().PollKeyboard(), 0);
  const double pitch = controls().dStickPitch;
  Passes(3);
  EXPECT_EQ(controls().dStickPitch, pitch);
  Hold(FL_Down, false);
}

TEST_F(FlownFromTheKeyboard, OneAeroSetForcesTheFirstAndGreysTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Open(kLight, 1000, 50));
  ASSERT_EQ(app().pTarnData->Airplane.iAero2, 0);
  radio_set_index(tab().packAeroSet, 1);
  app().Pass();
  EXPECT_FALSE(tab().packAeroSet->active());
  EXPECT_EQ(tab().btnAero1->value(), 1);
  EXPECT_EQ(app().pAcfInput->iAeroSet, 0);
}

// The trimmed start leaves the trim in the trims: centring the controls
// keeps the aircraft in trim, the trim keys move the trims and their
// sliders, and the yaw trim moves the rudder as the pedal does.
TEST_F(FlownFromTheKeyboard, TheTrimsHoldTheTrimmedControlsAndFollowTheKeys) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));
  ASSERT_NO_FATAL_FAILURE(StartAndFly(3));
  Passes(5);
  const ACF_BUFFER& trimmed = app().pAcf->Buffer();
  ASSERT_GT(std::fabs(trimmed.dTrimStickPitch), 0.01) << "a trim the stick would have to hold";
  // The sliders show the trims (the yaw slider's scale runs -1..1).
  EXPECT_DOUBLE_EQ(tab().sldTrimPitch->value(), controls().dTrimPitch);
  EXPECT_DOUBLE_EQ(tab().sldTrimRoll->value(), controls().dTrimRoll);
  EXPECT_DOUBLE_EQ(tab().sldTrimYaw->value(), controls().dTrimYaw / 100);
  const double elevator0 = out().dElevator, theta0 = out().dTheta, alpha0 = out().dAlpha;

  // Keypad 5 right after the start: the elevator stays at its trimmed
  // deflection and the aircraft in trim five seconds later.
  Hold(FL_KP + '5', true);
  Passes(1);
  Hold(FL_KP + '5', false);
  EXPECT_EQ(controls().dStickPitch, 0.0);
  Passes(static_cast<int>(5.0 / kPassTime));
  EXPECT_NEAR(out().dElevator, elevator0, 0.05);
  EXPECT_NEAR(out().dAlpha, alpha0, 0.5);
  EXPECT_NEAR(out().dTheta, theta0, 0.5 * kDegToRad);
  EXPECT_LT(std::fabs(out().dQ), 0.01);

  // The stick moved, then centred: the elevator is back at its trimmed
  // deflection once the surface has followed.
  Hold(FL_Down, true);
  Passes(5);
  Hold(FL_Down, false);
  Passes(3);
  EXPECT_LT(out().dElevator, elevator0 - 1.0);
  Hold(FL_KP + '5', true);
  Passes(1);
  Hold(FL_KP + '5', false);
  Passes(20);
  EXPECT_NEAR(out().dElevator, elevator0, 0.05);

  // Trim keys: End (nose up), Insert (roll left), Page Down (yaw right),
  // each 10 passes at 25 % a second; the sliders follow in the same pass.
  struct TRIM_KEY {
    int key;
    double* trim;
    Fl_Slider* slider;
    double scale;  // slider units per percent
    double sign;
  } keys[] = {{FL_End, &controls().dTrimPitch, tab().sldTrimPitch, 1.0, +1.0},
              {FL_Insert, &controls().dTrimRoll, tab().sldTrimRoll, 1.0, -1.0},
              {FL_Page_Down, &controls().dTrimYaw, tab().sldTrimYaw, 0.01, +1.0}};
  for (const TRIM_KEY& k : keys) {
    SCOPED_TRACE(k.key);
    const double before = *k.trim;
    const double rudder0 = out().dRudder;
    double expected = before;
    Hold(k.key, true);
    for (int i = 0; i < 10; ++i) {
      app().Pass();
      expected += k.sign * 25.0 * std::min(std::max(app().pClock->delta, 1e-5), 0.1);
      EXPECT_DOUBLE_EQ(k.slider->value(), *k.trim * k.scale);
    }
    Hold(k.key, false);
    EXPECT_NEAR(*k.trim, expected, 1e-9);
    if (k.key == FL_Page_Down) {
      // The yaw trim reaches the rudder like the pedal: its gearing times
      // the trim, the pedal staying centred.
      Passes(20);
      EXPECT_EQ(controls().dPedal, 0.0);
      EXPECT_EQ(app().pAcfInput->fTrimYaw, static_cast<float>(*k.trim / 100));
      const double gearing = app().pTarnData->Airplane.Rudder.A;
      EXPECT_NEAR(out().dRudder - rudder0, gearing * (*k.trim - before) / 100, 0.05);
      EXPECT_LT(out().dRudder, rudder0 - 1.0);
    }
  }
}

// Every key of the key table acts when the key itself is pressed on a PC
// keyboard (its X key code on the standard key map), with Num Lock on and
// off: keypad '.' (KP_Delete, with KP_Decimal on its second level) and left
// Alt move the pedals right, keypad 0 and left Ctrl left, the keypad digits
// and the arrows the stick, Home .. Page Down the trims, keypad + and - the
// throttle. Each key moves its control and no other.
TEST_F(FlownFromTheKeyboard, EveryKeyOfTheTableActsOnAPcKeyboardWithNumLockOnAndOff) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));
  ASSERT_NO_FATAL_FAILURE(StartAndFly(3));
  using VALUE = double CONTROL_INPUT::*;
  struct KEY {
    int code;
    unsigned long symbol;  // at the key's first level on the standard map
    const char* name;
    VALUE value;
    double sign;
  };
  const KEY keys[] = {
      {91, XK_KP_Delete, "keypad .", &CONTROL_INPUT::dPedal, +1},
      {64, XK_Alt_L, "left Alt", &CONTROL_INPUT::dPedal, +1},
      {90, XK_KP_Insert, "keypad 0", &CONTROL_INPUT::dPedal, -1},
      {37, XK_Control_L, "left Ctrl", &CONTROL_INPUT::dPedal, -1},
      {85, XK_KP_Right, "keypad 6", &CONTROL_INPUT::dStickRoll, +1},
      {114, XK_Right, "Right", &CONTROL_INPUT::dStickRoll, +1},
      {83, XK_KP_Left, "keypad 4", &CONTROL_INPUT::dStickRoll, -1},
      {113, XK_Left, "Left", &CONTROL_INPUT::dStickRoll, -1},
      {88, XK_KP_Down, "keypad 2", &CONTROL_INPUT::dStickPitch, +1},
      {116, XK_Down, "Down", &CONTROL_INPUT::dStickPitch, +1},
      {80, XK_KP_Up, "keypad 8", &CONTROL_INPUT::dStickPitch, -1},
      {111, XK_Up, "Up", &CONTROL_INPUT::dStickPitch, -1},
      {110, XK_Home, "Home", &CONTROL_INPUT::dTrimPitch, -1},
      {115, XK_End, "End", &CONTROL_INPUT::dTrimPitch, +1},
      {118, XK_Insert, "Insert", &CONTROL_INPUT::dTrimRoll, -1},
      {112, XK_Prior, "Page Up", &CONTROL_INPUT::dTrimRoll, +1},
      {119, XK_Delete, "Delete", &CONTROL_INPUT::dTrimYaw, -1},
      {117, XK_Next, "Page Down", &CONTROL_INPUT::dTrimYaw, +1},
      {82, XK_KP_Subtract, "keypad -", &CONTROL_INPUT::dThrottle, -1},
      {86, XK_KP_Add, "keypad +", &CONTROL_INPUT::dThrottle, +1},
  };
  const VALUE watched[] = {&CONTROL_INPUT::dPedal,     &CONTROL_INPUT::dStickRoll, &CONTROL_INPUT::dStickPitch,
                           &CONTROL_INPUT::dTrimPitch, &CONTROL_INPUT::dTrimRoll,  &CONTROL_INPUT::dTrimYaw,
                           &CONTROL_INPUT::dThrottle};
  // A key held when an assertion ends the test is let go, and Num Lock off.
  struct RELEASE {
    int code = 0;
    ~RELEASE() {
      if (code) tarn_gui_test::hold_keycode(code, false);
      tarn_gui_test::set_num_lock(false);
    }
  } release;
  for (bool num_lock : {true, false}) {
    ASSERT_TRUE(tarn_gui_test::set_num_lock(num_lock));
    for (const KEY& k : keys) {
      SCOPED_TRACE(std::string(k.name) + (num_lock ? ", Num Lock on" : ", Num Lock off"));
      ASSERT_EQ(tarn_gui_test::keycode_symbol(k.code, 0), k.symbol) << "not the standard key map";
      if (k.code == 91) {
        ASSERT_EQ(tarn_gui_test::keycode_symbol(k.code, 1), static_cast<unsigned long>(XK_KP_Decimal));
      }
      double before[std::size(watched)];
      for (size_t i = 0; i < std::size(watched); ++i) before[i] = controls().*watched[i];
      ASSERT_TRUE(tarn_gui_test::hold_keycode(k.code, true));
      release.code = k.code;
      Passes(4);
      ASSERT_TRUE(tarn_gui_test::hold_keycode(k.code, false));
      release.code = 0;
      Passes(1);
      for (size_t i = 0; i < std::size(watched); ++i) {
        const double moved = controls().*watched[i] - before[i];
        if (watched[i] == k.value) {
          EXPECT_GT(k.sign * moved, 0.0) << "its control stayed at " << before[i];
        } else {
          EXPECT_EQ(moved, 0.0) << "control " << i << " moved";
        }
      }
    }
  }
}

// "Ground Start" on in the setup window: the start stands on its wheels at
// the chosen place, gear down and brakes set, whatever altitude and
// airspeed the greyed sliders hold, and a minute later it still does. The
// height above ground is the c.g.'s: the F-16 stands 1.5 m tall on its
// gear.
TEST_F(FlownFromTheKeyboard, AGroundStartStandsOnItsWheels) {
  ASSERT_NO_FATAL_FAILURE(Open(kF16, 3000, 180));
  app().bSkipPassSleep = true;
  SetupWindow& setup = *app().pSetupWindow;
  app().pConfig->PredefinedPosition = 0;  // the place Open chose, no airfield's
  app().LoadSetup();                      // the window shows the start Open configured
  setup.btnGroundStart->value(1);
  setup.btnGroundStart->do_callback();
  EXPECT_FALSE(setup.sldAltitude->active());
  app().PostCommand(CMD_SETUP_APPLY);
  app().Pass();
  ASSERT_EQ(app().pConfig->GroundFlag, 1);
  ASSERT_NO_FATAL_FAILURE(StartAndFly(3));
  Passes(2);
  ASSERT_GE(out().iStatus, 0) << out().cMessage;
  const double standing = out().dHeightAboveGround;
  EXPECT_GT(standing, 1.0);
  EXPECT_LT(standing, 2.0);
  EXPECT_LT(out().dTAS, 0.5);
  EXPECT_LT(out().dGroundSpeed, 0.5);
  EXPECT_EQ(out().iOnGround, 1);
  EXPECT_EQ(app().pAcfInput->fGear, 1.0f);
  EXPECT_EQ(app().pControlWindow->btnGear->value(), 1);
  EXPECT_EQ(app().pAcfInput->fBrakeLeft, 1.0f);
  EXPECT_EQ(app().pAcfInput->fBrakeRight, 1.0f);
  EXPECT_NEAR(out().dLatitude, 50.2, 0.01);
  EXPECT_NEAR(out().dLongitude, 19.8, 0.01);
  const double t0 = out().dTime;
  double settled = 0, fastest = 0;
  while (out().dTime < t0 + 60) {
    app().Pass();
    ASSERT_GE(out().iStatus, 0) << out().cMessage;
    ASSERT_EQ(out().iPhase, PHASE_FLY);
    settled = std::max(settled, std::fabs(out().dHeightAboveGround - standing));
    fastest = std::max(fastest, out().dGroundSpeed);
  }
  EXPECT_LT(settled, 0.05);
  EXPECT_LT(fastest, 0.5);
  EXPECT_EQ(out().iOnGround, 1);
}

// The grid view reads any grid within the grid's own limits: a grid file
// of more than 16 MB (the sample's 32 panels, 3613 times over: 115,616
// panels) is read at the Start and drawn in the view.
TEST_F(FlownFromTheKeyboard, AGridFileOfMoreThan16MegabytesOpensInTheGridView) {
  const std::string data = tarn_test::make_temp_dir("large_grid") + "/f16/";
  std::filesystem::copy(kF16, data, std::filesystem::copy_options::recursive);
  const std::string grid_file = data + "grid/grid.inp";
  // The sample's panel rows: twelve corner coordinates each.
  std::vector<std::vector<double>> sample;
  {
    FILE* f = std::fopen(grid_file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    for (int n = 0; n < 3 && std::fgets(line, sizeof line, f); ++n) {
    }
    int number = 0;
    std::vector<double> c(12);
    while (std::fscanf(f, "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &number, &c[0], &c[1], &c[2], &c[3],
                       &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11]) == 13)
      sample.push_back(c);
    std::fclose(f);
  }
  ASSERT_EQ(sample.size(), 32u);
  constexpr int kCopies = 3613;
  const int panels = kCopies * static_cast<int>(sample.size());
  {
    FILE* f = std::fopen(grid_file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "PANELS\nver  4.00 0\n %d 0.0 0.0 0.0 0.0 0.0 1.0\n", panels);
    int number = 0;
    for (int k = 0; k < kCopies; ++k)
      for (const std::vector<double>& c : sample) {
        std::fprintf(f, "%7d", ++number);
        for (double v : c) std::fprintf(f, " %11.7f", v);
        std::fputc('\n', f);
      }
    std::fprintf(f, "0\n 1\n 1 %d 0 0 0 0 0 0 0 copies\n", panels);
    ASSERT_EQ(std::fclose(f), 0);
  }
  ASSERT_GT(std::filesystem::file_size(grid_file), 16u << 20);

  ASSERT_NO_FATAL_FAILURE(Open(data, 3000, 180));
  Press(CMD_START);
  ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
  Passes(2);
  const std::string err = tarn_test::read_file(user_file("TARN.err"));
  EXPECT_EQ(count_of(err, "grid = " + grid_file + "\n"), 1) << err;
  EXPECT_EQ(err.find("file format error"), std::string::npos) << err;
  ASSERT_EQ(app().pGrid->iNpan, panels);
  EXPECT_EQ(tab().gridView->pPoints, app().pGrid->dX);
  EXPECT_EQ(tab().gridView->iCount, panels);
  // The last panel is the sample's last (x of corner 2; scale 1).
  EXPECT_NEAR(app().pGrid->dX[(4 * 0 + 2) * panels + panels - 1], sample.back()[6], 1e-6);
  // The view shows the plate: panels drawn over the background.
  tarn_gui_test::pump();
  const tarn_gui_test::IMAGE shot = tarn_gui_test::read_widget(tab().gridView);
  tarn_gui_test::save_png(shot, shot_path("large_grid_view"));
  EXPECT_GT(tarn_gui_test::count_unlike(shot, 84, 84, 84), shot.w * shot.h / 100);
}

}  // namespace
