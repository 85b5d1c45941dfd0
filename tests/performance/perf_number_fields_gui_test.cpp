// Performance's number fields typed into key by key through the X server, as
// a person types: every field of the Aero Settings and Power Plant Settings
// windows refuses an entry that its hint or the model reading it excludes
// (beyond its bounds, a divisor of 0, negative, empty, not wholly a number,
// infinite), shows and keeps its previous value - so does what the program
// took from it - and says why in one alert that opens with the field's name
// (its tooltip where its label is no name). A good entry is taken and
// reaches the chart and the computation. The settings windows' buttons take a
// quick click (press and release in one event batch) and the keyboard.
#include "performance/gui/perf_main.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/atmosphere.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "foundation/tarn_config.h"
#include "performance/aero_characteristics.h"
#include "performance/gui/perf_main_window.h"
#include "performance/perf_chart.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

namespace {

using tarn_gui_test::KEYBOARD;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt";
const std::string kJet = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/saker_jet.txt";

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// One number field, the value it holds before each entry, the entries it
// must refuse, and what the program took from it (its value as the model
// holds it after the program's passes).
struct FIELD {
  std::string name;  // as the alert names it
  Fl_Value_Input* field = nullptr;
  double kept = 0;
  std::vector<std::string> refused;
  std::function<double()> taken;
};

// Entries no number field takes: an emptied field, a negative number (every
// field's lower end is 0 or more, or, for the start of the lift coefficient
// range, -1.5), a number cut after its exponent's letter and an infinite one.
// Integer fields filter the letters and the point as they are typed, so
// they get the first two only. (A "nan" never reaches a field: its letters
// are filtered as they are typed or pasted; ExpectLettersIgnored.)
const std::vector<std::string> kRefusedByEveryField = {"", "-5", "1e", "1e999"};
const std::vector<std::string> kRefusedByIntegerFields = {"", "-5"};

std::vector<std::string> refused(const std::vector<std::string>& common, std::vector<std::string> own) {
  own.insert(own.begin(), common.begin(), common.end());
  return own;
}

class PerfNumberFields : public tarn_gui_test::GuiTest {
 protected:
  void TearDown() override {
    app_.reset();
    tarn_gui_test::pump(2);
  }
  // Starts the program on a data file and shows its main window.
  void Start(const std::string& file) {
    args_ = {"Performance", file};
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(&a[0]);
    argv_.push_back(nullptr);
    app_.reset(new PERF_MAIN(2, argv_.data()));
    app_->Start(2, argv_.data());
    ASSERT_EQ(app_->iDataFileStat, 1) << file;
    ASSERT_TRUE(tarn_gui_test::show_and_wait(ui().main_window));
    keys_.Run(2);
  }
  // A menu entry's command, carried out by the next pass.
  void Command(int code) {
    ui().menu->SetCommand(code);
    keys_.Run(1);
  }
  // Settings > Aero with "Automatic computation" switched off, so the
  // approximated polar's fields are active and read every pass.
  void OpenAeroSettings() {
    Command(23);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(ui().aero_window));
    keys_.FocusOn(ui().aero_window);
    tarn_gui_test::click_widget(ui().automatic);
    keys_.Run(2);
    ASSERT_EQ(ui().automatic->value(), 0);
    ASSERT_TRUE(ui().min_drag->active_r());
  }
  void OpenPowerSettings() {
    Command(24);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(ui().power_window));
    keys_.FocusOn(ui().power_window);
  }
  // Clicks into the field, selects what it holds, types text key by key (an
  // empty text deletes the selection) and commits the entry with the key
  // commit. While typing, what the program took from the field stays.
  void Enter(const FIELD& f, const std::string& text, int commit) {
    ASSERT_TRUE(f.field->visible_r() && f.field->active_r()) << f.name << " is not usable";
    tarn_gui_test::click_widget(f.field);
    keys_.Run(1);
    ASSERT_EQ(Fl::focus(), &f.field->input) << f.name;
    const double before = f.taken();
    ASSERT_NO_FATAL_FAILURE(keys_.Press('a', FL_Control_L));  // select all
    if (text.empty()) {
      ASSERT_NO_FATAL_FAILURE(keys_.Press(FL_BackSpace));
    }
    for (char c : text) {
      ASSERT_NO_FATAL_FAILURE(keys_.Press(static_cast<unsigned char>(c)));
      EXPECT_EQ(f.taken(), before) << f.name << " while \"" << text << "\" is typed";
    }
    ASSERT_NO_FATAL_FAILURE(keys_.Press(commit));
    keys_.Run(2);
  }
  // Every refused entry of the field, committed by Tab and Enter in turn.
  void ExpectEveryEntryRefused(const FIELD& f) {
    int n = 0;
    for (const std::string& typed : f.refused) {
      SCOPED_TRACE(f.name + " typed \"" + typed + "\"");
      f.field->value(f.kept);
      keys_.Run(1);
      ASSERT_NEAR(f.taken(), f.kept, 1e-9 * std::max(1.0, std::fabs(f.kept)));
      tarn_test::ui().Clear();
      ASSERT_NO_FATAL_FAILURE(Enter(f, typed, n++ % 2 ? FL_Enter : FL_Tab));
      // The field shows its previous value again, and the program keeps it.
      EXPECT_EQ(f.field->value(), f.kept);
      char shown[64];
      f.field->format(shown);
      EXPECT_STREQ(f.field->input.value(), shown);
      EXPECT_NEAR(f.taken(), f.kept, 1e-9 * std::max(1.0, std::fabs(f.kept)));
      // One alert says what was refused, why and what is kept.
      const auto alerts = tarn_test::ui().Of("alert");
      ASSERT_EQ(alerts.size(), 1u);
      const std::string& said = alerts[0].text;
      const std::string what = typed.empty() ? f.name + ": an empty entry is refused"
                                             : f.name + ": \"" + typed + "\" is refused";
      EXPECT_EQ(said.rfind(what, 0), 0u) << said;
      const std::string bounds = "takes a number from " + number_text(f.field->minimum()) + " to " +
                                 number_text(f.field->maximum()) + " and keeps " + number_text(f.kept);
      EXPECT_NE(said.find(bounds), std::string::npos) << said;
    }
  }

  // "nan" typed over the field's selected text: the field filters its
  // letters, so its text, its value and what the program took stay.
  void ExpectLettersIgnored(const FIELD& f) {
    SCOPED_TRACE(f.name + " typed \"nan\"");
    f.field->value(f.kept);
    keys_.Run(1);
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(Enter(f, "nan", FL_Tab));
    EXPECT_EQ(f.field->value(), f.kept);
    char shown[64];
    f.field->format(shown);
    EXPECT_STREQ(f.field->input.value(), shown);
    EXPECT_NEAR(f.taken(), f.kept, 1e-9 * std::max(1.0, std::fabs(f.kept)));
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  }

  PerfMainWindow& ui() { return *app_->ui; }
  // Opens a settings window through its tab's "Settings" button, clicked
  // quickly.
  void OpenSettings(int tab, Fl_Double_Window* window) {
    ui().ShowTab(tab);
    keys_.Run(1);
    ASSERT_FALSE(window->shown());
    Click(ui().graph[tab]->settings);
    ASSERT_TRUE(window->shown()) << "the Settings button of tab " << tab;
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window));
    keys_.FocusOn(window);
    keys_.Run(1);
  }
  // Clicks into the field, selects its text and types text key by key; the
  // entry is left unfinished (no Enter, no Tab).
  void Type(Fl_Value_Input* field, const std::string& text) {
    ASSERT_TRUE(field->visible_r() && field->active_r());
    tarn_gui_test::click_widget(field);
    keys_.Run(1);
    ASSERT_EQ(Fl::focus(), &field->input);
    ASSERT_NO_FATAL_FAILURE(keys_.Press('a', FL_Control_L));
    for (char c : text) ASSERT_NO_FATAL_FAILURE(keys_.Press(static_cast<unsigned char>(c)));
    ASSERT_STREQ(field->input.value(), text.c_str());
  }
  // A quick click: press and release delivered together, then one pass.
  void Click(Fl_Button* button) {
    tarn_gui_test::click_widget(button);
    EXPECT_EQ(button->value(), 0) << "released before the pass";
    keys_.Run(1);
  }
  // The button given the focus (none: the focus stays), then a key pressed
  // and let go.
  void Key(Fl_Button* button, int key) {
    if (button) Fl::focus(button);
    ASSERT_NO_FATAL_FAILURE(keys_.Press(key));
  }
  void Passes(int n) { keys_.Run(n); }
  PERF_MAIN& app() { return *app_; }

  // The program's pass, as its loop runs it.
  KEYBOARD keys_{[this] {
    if (app_) app_->Pass();
  }};
  std::unique_ptr<PERF_MAIN> app_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

// The approximated polar's CD0 and effective aspect ratio as the program
// built it: CD = CD0 + CL^2 / (pi ARe) through its first and last points.
double polar_aspect_ratio(const AERO_CHARACTERISTICS& a) {
  const int last = AERO_CHARACTERISTICS::kApproxPoints - 1;
  const double cl0 = a.CLapprox[0], cl1 = a.CLapprox[last];
  return (cl1 * cl1 - cl0 * cl0) / (M_PI * (a.CDapprox[last] - a.CDapprox[0]));
}
double polar_minimum_drag(const AERO_CHARACTERISTICS& a) {
  return a.CDapprox[0] - a.CLapprox[0] * a.CLapprox[0] / (M_PI * polar_aspect_ratio(a));
}

// The light sample (a propeller): the aero settings and the engine factor.
TEST_F(PerfNumberFields, PropellerSettingsRefuseWhatTheirHintsOrTheModelExclude) {
  ASSERT_NO_FATAL_FAILURE(Start(kLight));
  ASSERT_NO_FATAL_FAILURE(OpenAeroSettings());
  PerfMainWindow& w = ui();
  AERO_CHARACTERISTICS& aero = *app_->aero;
  PERF_DATA& data = app_->data;
  const int last = AERO_CHARACTERISTICS::kApproxPoints - 1;
  const FIELD aero_fields[] = {
      // Divisors of the lift-to-drag and CL^3/CD^2 curves ("K/0" drew nothing).
      {"Kf", w.kf, 10, refused(kRefusedByIntegerFields, {"0", "1000"}), [&] { return double(aero.Kf); }},
      {"Ef", w.ef, 200, refused(kRefusedByIntegerFields, {"0", "1000"}), [&] { return double(aero.Ef); }},
      {"from", w.cl_from, -0.5, refused(kRefusedByEveryField, {"-2", "0.5"}), [&] { return aero.CLapprox[0]; }},
      {"to", w.cl_to, 1.5, refused(kRefusedByEveryField, {"3"}), [&] { return aero.CLapprox[last]; }},
      // A drag coefficient of 0 makes the lift-to-drag ratio infinite; the
      // aspect ratio divides the induced drag.
      {"Minimum drag", w.min_drag, 0.025, refused(kRefusedByEveryField, {"0", "3"}),
       [&] { return polar_minimum_drag(aero); }},
      {"Effective aspect ratio", w.aspect_ratio, 7.5, refused(kRefusedByEveryField, {"0", "101"}),
       [&] { return polar_aspect_ratio(aero); }},
      // The trimmed lift coefficient divides by the speed squared.
      {"Vmin", w.vmin, 30, refused(kRefusedByEveryField, {"0", "1e9"}), [&] { return data.dVminTrim; }},
      {"Vmax", w.vmax, 100, refused(kRefusedByEveryField, {"0", "1001"}), [&] { return data.dVmaxTrim; }},
      {"Altitude [m]", w.trim_altitude, 500, refused(kRefusedByEveryField, {"1e9"}), [&] { return aero.Htrim; }},
  };
  // The approximated polar follows the fields: the other fields hold their
  // values while one is tried.
  w.aspect_ratio->value(7.5);
  w.min_drag->value(0.025);
  for (const FIELD& f : aero_fields) {
    ASSERT_NO_FATAL_FAILURE(ExpectEveryEntryRefused(f));
    if (f.field != w.kf && f.field != w.ef) {
      ASSERT_NO_FATAL_FAILURE(ExpectLettersIgnored(f));
    }
  }

  w.aero_window->hide();
  ASSERT_NO_FATAL_FAILURE(OpenPowerSettings());
  ASSERT_TRUE(w.engine_factor->active_r());
  // Apply (held through one pass, as a click is) hands the fields to the data.
  auto applied = [&] {
    w.power_apply->value(1);
    app_->PowerPass();
    w.power_apply->value(0);
    return data.dEngineFactor;
  };
  // The hint says "min 0.08 , max 0.25"; the model divides by 1 - factor.
  const FIELD engine{"Engine factor", w.engine_factor, 0.2, refused(kRefusedByEveryField, {"1e9", "0.3", "0.05", "1"}),
                     applied};
  ASSERT_NO_FATAL_FAILURE(ExpectEveryEntryRefused(engine));
  ASSERT_NO_FATAL_FAILURE(ExpectLettersIgnored(engine));
}

// A jet with the by-pass choice: both terms of the ratio a : b.
TEST_F(PerfNumberFields, ByPassRatioTermsRefuseWhatTheirBoundsExclude) {
  ASSERT_NO_FATAL_FAILURE(Start(kJet));
  ASSERT_NO_FATAL_FAILURE(OpenPowerSettings());
  PerfMainWindow& w = ui();
  tarn_gui_test::click_widget(w.bypass);
  keys_.Run(2);
  ASSERT_EQ(w.bypass->value(), 1);
  PERF_DATA& data = app_->data;
  auto apply = [&] {
    w.power_apply->value(1);
    app_->PowerPass();
    w.power_apply->value(0);
  };
  const FIELD terms[] = {
      {"By-pass ratio", w.bypass_a, 4, refused(kRefusedByEveryField, {"0", "100"}),
       [&] { return apply(), data.dBypassRatio * w.bypass_b->value(); }},
      // The field is labelled ": " only: the alert names it by its tooltip.
      // The ratio divides by it.
      {"Second term of the by-pass ratio", w.bypass_b, 2, refused(kRefusedByEveryField, {"0", "1e9"}),
       [&] { return apply(), w.bypass_a->value() / data.dBypassRatio; }},
  };
  for (const FIELD& f : terms) ASSERT_NO_FATAL_FAILURE(ExpectEveryEntryRefused(f));
}

// A good Kf is taken and reaches the lift-to-drag chart: each value the
// polar's CL/CD divided by 20, legend "K/20", curves drawn on screen.
TEST_F(PerfNumberFields, AGoodKfReachesTheLiftToDragChart) {
  ASSERT_NO_FATAL_FAILURE(Start(kLight));
  ASSERT_NO_FATAL_FAILURE(OpenAeroSettings());
  PerfMainWindow& w = ui();
  AERO_CHARACTERISTICS& aero = *app_->aero;
  PERF_DATA& data = app_->data;
  tarn_test::ui().Clear();
  const FIELD kf{"Kf", w.kf, 10, {}, [&] { return double(aero.Kf); }};
  ASSERT_NO_FATAL_FAILURE(Enter(kf, "20", FL_Tab));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(w.kf->value(), 20);
  EXPECT_EQ(aero.Kf, 20);
  w.aero_window->hide();
  Command(7);  // Aero > Main graphs > CL/CD and CL^3/CD^2
  keys_.Run(3);
  ASSERT_EQ(aero.type, 2);
  const PERF_CHART chart = aero.Chart();
  ASSERT_EQ(chart.kind, PERF_CHART::CURVES);
  ASSERT_EQ(chart.curves.size(), 2u);
  EXPECT_EQ(chart.curves[0].legend.rfind("K/20", 0), 0u) << chart.curves[0].legend;
  ASSERT_EQ(chart.curves[0].y.size(), static_cast<size_t>(data.NAero));
  for (int i = 0; i < data.NAero; ++i)
    EXPECT_NEAR(chart.curves[0].y[i], data.dPolarCL[i] / data.dPolarCD[i] / 20, 1e-9) << i;
  const tarn_gui_test::IMAGE picture =
      tarn_gui_test::read_widget(w.graph[PerfMainWindow::TAB_CHARACTERISTICS]->chart);
  // The K curve is drawn in blue across the chart.
  int blue = 0;
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x) {
      const unsigned char* c = picture.at(x, y);
      if (c[2] > 150 && c[0] < 100 && c[1] < 100) ++blue;
    }
  EXPECT_GT(blue, picture.w / 2);
  const char* shots = std::getenv("TARN_SCREENSHOT_DIR");
  const std::string dir = shots ? shots : tarn_test::home();
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(w.main_window), dir + "/perf_kf_20.png"));
}

// A good engine factor typed and Enter pressed at once (Enter is the
// window's OK) is taken and reaches the power model of a propeller without
// power data: the P(H) chart is Pmax (sigma - c) / (1 - c), and 0 where
// that is negative.
TEST_F(PerfNumberFields, AGoodEngineFactorReachesThePowerModel) {
  perf_test::PERF_FILE file;
  file.plant = 2;
  file.pmax = 150;
  file.sfc = 0.3;
  const std::string path = tarn_test::make_temp_dir("engine_factor") + "/model_prop.txt";
  ASSERT_TRUE(tarn_test::write_file(path, file.Text()));
  ASSERT_NO_FATAL_FAILURE(Start(path));
  ASSERT_NO_FATAL_FAILURE(OpenPowerSettings());
  PerfMainWindow& w = ui();
  PERF_DATA& data = app_->data;
  tarn_test::ui().Clear();
  const FIELD engine{"Engine factor", w.engine_factor, 0.2, {}, [&] { return data.dEngineFactor; }};
  ASSERT_NO_FATAL_FAILURE(Enter(engine, "0.15", FL_Enter));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(w.engine_factor->value(), 0.15);
  // OK acted: the model holds the value shown, and the window is closed.
  EXPECT_EQ(data.dEngineFactor, 0.15);
  EXPECT_FALSE(w.power_window->shown());
  Command(13);  // Power > P(H)
  ASSERT_EQ(app_->power->type, 1);
  const PERF_CHART power = app_->power->Chart();
  ASSERT_FALSE(power.curves.empty());
  STD_ATMOSPHERE air;
  air.Compute(0);
  const double rho0 = air.rho;
  const PERF_CURVE& p = power.curves[0];
  ASSERT_GT(p.x.size(), 2u);
  for (size_t i = 0; i < p.x.size(); ++i) {
    air.Compute(p.x[i] * 1000);
    const double sigma = air.rho / rho0;
    // Where the air is thinner than the factor, the model gives no power.
    EXPECT_NEAR(p.y[i], std::max(0.0, 150 * (sigma - 0.15) / (1 - 0.15)), 1e-6 * 150) << p.x[i] << " km";
  }
}

// A settings window closed with Escape takes nothing of what was typed in
// it; opened again, it shows the settings the program uses. The by-pass
// ratio 5 : 2.5 applied, then 1.5 typed key by key into its second term,
// left unfinished or finished with Tab, and Escape pressed: the model keeps
// the ratio 2, and the window opened again through the tab's "Settings"
// shows 5 : 2.5 with the by-pass choice; OK then keeps the ratio.
TEST_F(PerfNumberFields, APowerSettingsWindowOpenedAgainAfterEscapeShowsTheSettingsInUse) {
  ASSERT_NO_FATAL_FAILURE(Start(kJet));
  PerfMainWindow& w = ui();
  PERF_DATA& data = app_->data;
  ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window));
  tarn_gui_test::click_widget(w.bypass);
  keys_.Run(2);
  ASSERT_EQ(w.bypass->value(), 1);
  ASSERT_NO_FATAL_FAILURE(Type(w.bypass_a, "5"));
  ASSERT_NO_FATAL_FAILURE(Type(w.bypass_b, "2.5"));
  ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Tab));
  Click(w.power_apply);
  ASSERT_EQ(data.dBypassRatio, 2.0);
  struct FINISH {
    const char* name;
    int key;  // 0: the entry is left unfinished
  };
  for (const FINISH& finish : {FINISH{"unfinished", 0}, FINISH{"finished with Tab", FL_Tab}}) {
    SCOPED_TRACE(finish.name);
    ASSERT_TRUE(w.power_window->shown());
    ASSERT_NO_FATAL_FAILURE(Type(w.bypass_b, "1.5"));
    if (finish.key) {
      ASSERT_NO_FATAL_FAILURE(Key(nullptr, finish.key));
      ASSERT_EQ(w.bypass_b->value(), 1.5);
    }
    ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Escape));
    Passes(2);
    EXPECT_FALSE(w.power_window->shown());
    EXPECT_EQ(data.dBypassRatio, 2.0);
    ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window));
    EXPECT_EQ(w.bypass_b->value(), 2.5);
    EXPECT_EQ(w.bypass_a->value(), 5);
    for (Fl_Value_Input* term : {w.bypass_a, w.bypass_b}) {
      char shown[64];
      term->format(shown);
      EXPECT_STREQ(term->input.value(), shown) << "the field's text is its value's";
    }
    EXPECT_STREQ(w.bypass_b->input.value(), "2.5");
    EXPECT_EQ(w.bypass->value(), 1);
    EXPECT_EQ(w.axial->value(), 0);
    EXPECT_TRUE(w.bypass_ratio->active());
    const tarn_gui_test::IMAGE shown = tarn_gui_test::read_window(w.power_window);
    EXPECT_TRUE(tarn_gui_test::save_png(shown, tarn_test::home() + "/power_settings_reopened.png"));
  }
  // Nothing typed was kept anywhere: OK applies what the window shows.
  tarn_gui_test::click_widget(w.bypass_b);
  Passes(1);
  Click(w.power_ok);
  EXPECT_EQ(data.dBypassRatio, 2.0);
  EXPECT_FALSE(w.power_window->shown());
}

// The same for a propeller's engine factor, and after "Default": the
// window shows what "Default" set.
TEST_F(PerfNumberFields, AnEngineFactorTypedAndEscapedIsNotShownAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(kLight));
  PerfMainWindow& w = ui();
  PERF_DATA& data = app_->data;
  ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window));
  ASSERT_NO_FATAL_FAILURE(Type(w.engine_factor, "0.14"));
  Click(w.power_apply);
  ASSERT_EQ(data.dEngineFactor, 0.14);
  ASSERT_NO_FATAL_FAILURE(Type(w.engine_factor, "0.22"));
  ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Tab));
  ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Escape));
  Passes(2);
  ASSERT_FALSE(w.power_window->shown());
  EXPECT_EQ(data.dEngineFactor, 0.14);
  ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window));
  EXPECT_EQ(w.engine_factor->value(), 0.14);
  EXPECT_STREQ(w.engine_factor->input.value(), "0.14");
}

// Performance's windows that Escape and the close box cancel (and their
// "Cancel", where they have one), each way the same: text typed key by key
// in a field (within its bounds or beyond them) is dropped without an
// alert, the setting in use stays, and the window opened again shows it.
TEST_F(PerfNumberFields, EscapeTheCloseBoxAndCancelDropWhatWasTypedWithoutAnAlert) {
  ASSERT_NO_FATAL_FAILURE(Start(kLight));
  PerfMainWindow& w = ui();
  PERF_DATA& data = app_->data;
  ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window));
  ASSERT_NO_FATAL_FAILURE(Type(w.engine_factor, "0.14"));
  Click(w.power_apply);
  ASSERT_EQ(data.dEngineFactor, 0.14);
  w.power_window->hide();
  Passes(2);
  const std::string folder = app_->config->PerfDATdir;

  enum CLOSE { ESCAPE, CLOSE_BOX, CANCEL };
  struct ROW {
    const char* name;
    std::function<void()> open;
    Fl_Window* window;
    Fl_Input* typed_into;
    std::string typed;
    CLOSE close;
    std::function<std::string()> in_use;  // the setting, as the field shows it
  };
  auto open_power = [&] { ASSERT_NO_FATAL_FAILURE(OpenSettings(PerfMainWindow::TAB_POWER, w.power_window)); };
  auto open_files = [&] {
    ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu, "Settings/Files location ..."));
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w.files_window));
    keys_.FocusOn(w.files_window);
  };
  auto factor = [&] { return number_text(data.dEngineFactor); };
  auto data_folder = [&] { return std::string(app_->config->PerfDATdir); };
  Fl_Input* factor_text = &w.engine_factor->input;
  const ROW rows[] = {
      {"power, in bounds, Escape", open_power, w.power_window, factor_text, "0.22", ESCAPE, factor},
      {"power, in bounds, close box", open_power, w.power_window, factor_text, "0.22", CLOSE_BOX, factor},
      {"power, beyond bounds, Escape", open_power, w.power_window, factor_text, "0.9", ESCAPE, factor},
      {"power, beyond bounds, close box", open_power, w.power_window, factor_text, "0.9", CLOSE_BOX, factor},
      {"files, Escape", open_files, w.files_window, w.data_dir, "/typed/", ESCAPE, data_folder},
      {"files, close box", open_files, w.files_window, w.data_dir, "/typed/", CLOSE_BOX, data_folder},
      {"files, Cancel", open_files, w.files_window, w.data_dir, "/typed/", CANCEL, data_folder},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    tarn_test::ui().Clear();
    ASSERT_NO_FATAL_FAILURE(row.open());
    EXPECT_STREQ(row.typed_into->value(), row.in_use().c_str());
    tarn_gui_test::click_widget(row.typed_into);
    Passes(1);
    ASSERT_EQ(Fl::focus(), row.typed_into);
    ASSERT_NO_FATAL_FAILURE(keys_.Press('a', FL_Control_L));
    for (char c : row.typed) ASSERT_NO_FATAL_FAILURE(keys_.Press(static_cast<unsigned char>(c)));
    ASSERT_EQ(row.typed_into->value(), row.typed);
    if (row.close == ESCAPE) {
      ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Escape));
    }
    if (row.close == CLOSE_BOX) tarn_gui_test::click_close_box(row.window);
    if (row.close == CANCEL) tarn_gui_test::click_widget(w.files_cancel);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] {
      app_->Pass();
      return !row.window->shown();
    }));
    Passes(2);
    EXPECT_TRUE(tarn_test::ui().Of("alert").empty()) << tarn_test::ui().Of("alert")[0].text;
    EXPECT_EQ(data.dEngineFactor, 0.14);
    EXPECT_EQ(data_folder(), folder);
    ASSERT_NO_FATAL_FAILURE(row.open());
    EXPECT_STREQ(row.typed_into->value(), row.in_use().c_str());
    row.window->hide();
    Passes(2);
  }
}

// The modal settings windows: Escape acts as "Cancel", so each opened again
// shows the configuration's values, not the text left in it.
TEST_F(PerfNumberFields, EscapeInTheFilesLocationWindowCancels) {
  ASSERT_NO_FATAL_FAILURE(Start(kLight));
  PerfMainWindow& w = ui();
  const std::string kept = app_->config->PerfDATdir;
  ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu, "Settings/Files location ..."));
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.files_window));
  keys_.FocusOn(w.files_window);
  tarn_gui_test::click_widget(w.data_dir);
  Passes(1);
  ASSERT_EQ(Fl::focus(), w.data_dir);
  ASSERT_NO_FATAL_FAILURE(keys_.Press('a', FL_Control_L));
  for (char c : std::string("/typed/")) ASSERT_NO_FATAL_FAILURE(keys_.Press(static_cast<unsigned char>(c)));
  ASSERT_STREQ(w.data_dir->value(), "/typed/");
  ASSERT_NO_FATAL_FAILURE(Key(nullptr, FL_Escape));
  Passes(2);
  EXPECT_FALSE(w.files_window->shown());
  EXPECT_STREQ(app_->config->PerfDATdir, kept.c_str());
  ASSERT_TRUE(tarn_gui_test::pick_menu(w.menu, "Settings/Files location ..."));
  EXPECT_STREQ(w.data_dir->value(), kept.c_str());
  w.files_window->hide();
}

// Polled buttons worked as a person works them: a value typed key by key
// and not yet committed, then a click whose press and release arrive in one
// event batch (a touchpad tap), so both come and go between two passes; or
// the keyboard (Enter on OK, the space bar on the focused button). The pass
// that follows carries the button out once: OK takes the window's values
// before the window closes, Apply and Default act and the window stays,
// Compute and Settings act; a later pass without a click does nothing more.

class PerfQuickClickRow;
struct ROW {
  const char* name;
  std::function<void(PerfQuickClickRow&)> walk;
};
void PrintTo(const ROW& row, std::ostream* os) { *os << row.name; }

class PerfQuickClickRow : public PerfNumberFields, public testing::WithParamInterface<ROW> {
 public:
  using PerfNumberFields::app;
  using PerfNumberFields::Click;
  using PerfNumberFields::Key;
  using PerfNumberFields::OpenSettings;
  using PerfNumberFields::Passes;
  using PerfNumberFields::Start;
  using PerfNumberFields::Type;
  using PerfNumberFields::ui;
};

TEST_P(PerfQuickClickRow, TheClickActsOnce) { GetParam().walk(*this); }

void open_power(PerfQuickClickRow& t, const std::string& file) {
  ASSERT_NO_FATAL_FAILURE(t.Start(file));
  ASSERT_NO_FATAL_FAILURE(t.OpenSettings(PerfMainWindow::TAB_POWER, t.ui().power_window));
}

void open_aero(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Start(kLight));
  ASSERT_NO_FATAL_FAILURE(t.OpenSettings(PerfMainWindow::TAB_CHARACTERISTICS, t.ui().aero_window));
}

// The engine factor typed and OK clicked: the model takes it, then the
// window closes; the field typed afterwards is not taken without a click.
void power_ok(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_power(t, kLight));
  PerfMainWindow& w = t.ui();
  ASSERT_EQ(t.app().data.dEngineFactor, 0.2);
  ASSERT_NO_FATAL_FAILURE(t.Type(w.engine_factor, "0.15"));
  t.Click(w.power_ok);
  EXPECT_EQ(w.engine_factor->value(), 0.15);
  EXPECT_EQ(t.app().data.dEngineFactor, 0.15);
  EXPECT_FALSE(w.power_window->shown());
  w.engine_factor->value(0.1);
  t.Passes(2);
  EXPECT_EQ(t.app().data.dEngineFactor, 0.15);
}

void power_apply(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_power(t, kLight));
  PerfMainWindow& w = t.ui();
  ASSERT_NO_FATAL_FAILURE(t.Type(w.engine_factor, "0.13"));
  t.Click(w.power_apply);
  EXPECT_EQ(t.app().data.dEngineFactor, 0.13);
  EXPECT_TRUE(w.power_window->shown());
  w.engine_factor->value(0.1);
  t.Passes(2);
  EXPECT_EQ(t.app().data.dEngineFactor, 0.13);
}

void power_default(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_power(t, kLight));
  PerfMainWindow& w = t.ui();
  ASSERT_NO_FATAL_FAILURE(t.Type(w.engine_factor, "0.15"));
  t.Click(w.power_apply);
  ASSERT_EQ(t.app().data.dEngineFactor, 0.15);
  t.Click(w.power_default);
  EXPECT_EQ(w.engine_factor->value(), 0.2);
  EXPECT_EQ(t.app().data.dEngineFactor, 0.2);
  EXPECT_TRUE(w.power_window->shown());
}

// A jet's by-pass ratio 3 : 1 typed and OK clicked.
void power_ok_bypass(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_power(t, kJet));
  PerfMainWindow& w = t.ui();
  tarn_gui_test::click_widget(w.bypass);
  t.Passes(1);
  ASSERT_EQ(w.bypass->value(), 1);
  ASSERT_NO_FATAL_FAILURE(t.Type(w.bypass_a, "3"));
  t.Click(w.power_ok);
  EXPECT_EQ(t.app().data.dBypassRatio, 3.0 / w.bypass_b->value());
  EXPECT_FALSE(w.power_window->shown());
}

// The keyboard: the space bar on the focused Apply, Enter (OK's key)
// anywhere but in a field.
void power_keys(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_power(t, kLight));
  PerfMainWindow& w = t.ui();
  ASSERT_NO_FATAL_FAILURE(t.Type(w.engine_factor, "0.14"));
  ASSERT_NO_FATAL_FAILURE(t.Key(w.power_apply, ' '));
  EXPECT_EQ(t.app().data.dEngineFactor, 0.14);
  EXPECT_TRUE(w.power_window->shown());
  ASSERT_NO_FATAL_FAILURE(t.Type(w.engine_factor, "0.16"));
  ASSERT_NO_FATAL_FAILURE(t.Key(w.power_default, FL_Enter));
  EXPECT_EQ(t.app().data.dEngineFactor, 0.16);
  EXPECT_FALSE(w.power_window->shown());
}

// Enter right after a value typed: the value is taken and OK closes the
// window; opened again, Enter in a field with nothing typed closes it too.
void aero_enter(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_aero(t));
  PerfMainWindow& w = t.ui();
  ASSERT_NO_FATAL_FAILURE(t.Type(w.kf, "15"));
  t.Key(nullptr, FL_Enter);
  t.Passes(1);
  EXPECT_EQ(w.kf->value(), 15);
  EXPECT_EQ(t.app().aero->Kf, 15);
  EXPECT_FALSE(w.aero_window->shown());
  ASSERT_NO_FATAL_FAILURE(t.OpenSettings(PerfMainWindow::TAB_CHARACTERISTICS, w.aero_window));
  tarn_gui_test::click_widget(w.kf);
  t.Passes(1);
  ASSERT_EQ(Fl::focus(), &w.kf->input);
  t.Key(nullptr, FL_Enter);
  t.Passes(1);
  EXPECT_FALSE(w.aero_window->shown());
  EXPECT_EQ(t.app().aero->Kf, 15);
}

// "Automatic computation" off, the minimum drag and the aspect ratio typed
// (the last left unfinished) and OK clicked: the approximated polar is
// CL^2 / (pi ARe) + CD0 with the typed values, and Kf is taken.
void aero_ok(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_aero(t));
  PerfMainWindow& w = t.ui();
  tarn_gui_test::click_widget(w.automatic);
  t.Passes(1);
  ASSERT_EQ(w.automatic->value(), 0);
  ASSERT_NO_FATAL_FAILURE(t.Type(w.kf, "15"));
  ASSERT_NO_FATAL_FAILURE(t.Type(w.min_drag, "0.031"));
  ASSERT_NO_FATAL_FAILURE(t.Type(w.aspect_ratio, "8.5"));
  t.Click(w.aero_ok);
  EXPECT_FALSE(w.aero_window->shown());
  EXPECT_EQ(t.app().aero->Kf, 15);
  const AERO_CHARACTERISTICS& a = *t.app().aero;
  const int last = AERO_CHARACTERISTICS::kApproxPoints - 1;
  for (int i : {0, last / 2, last}) {
    const double cl = a.CLapprox[i];
    EXPECT_NEAR(a.CDapprox[i], cl * cl / (M_PI * 8.5) + 0.031, 1e-12) << "CL " << cl;
  }
  EXPECT_DOUBLE_EQ(a.CLapprox[0], w.cl_from->value());
  EXPECT_DOUBLE_EQ(a.CLapprox[last], w.cl_to->value());
}

void aero_default(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_aero(t));
  PerfMainWindow& w = t.ui();
  ASSERT_NO_FATAL_FAILURE(t.Type(w.kf, "15"));
  ASSERT_NO_FATAL_FAILURE(t.Type(w.ef, "300"));
  ASSERT_EQ(t.app().aero->Kf, 15);
  t.Click(w.aero_default);
  EXPECT_EQ(w.kf->value(), 10);
  EXPECT_EQ(t.app().aero->Kf, 10);
  EXPECT_EQ(t.app().aero->Ef, 200);
  EXPECT_TRUE(w.aero_window->shown());
}

// "Compute Vmin / Vmax" at the altitude 0 m: the envelope's least and
// greatest level-flight speeds at sea level.
void compute_vmin_vmax(PerfQuickClickRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_aero(t));
  PerfMainWindow& w = t.ui();
  const PERFORMANCE_CALC& perf = *t.app().perf;
  ASSERT_TRUE(perf.climbValid);
  ASSERT_GE(perf.nAltitudes, 2);
  ASSERT_EQ(perf.dAlt[0], 0.0);
  ASSERT_EQ(w.trim_altitude->value(), 0.0);
  w.vmin->value(1);
  w.vmax->value(2);
  t.Passes(1);
  t.Click(w.compute_vmin_vmax);
  EXPECT_DOUBLE_EQ(w.vmin->value(), perf.dVVmin[0]);
  EXPECT_DOUBLE_EQ(w.vmax->value(), perf.dVW0[0]);
  EXPECT_GT(w.vmax->value(), w.vmin->value());
  // Used up: fields set afterwards stay.
  w.vmin->value(1);
  t.Passes(2);
  EXPECT_EQ(w.vmin->value(), 1);
}

const ROW kRows[] = {
    {"PowerOk", power_ok},
    {"PowerApply", power_apply},
    {"PowerDefault", power_default},
    {"PowerOkByPassRatio", power_ok_bypass},
    {"PowerKeyboard", power_keys},
    {"AeroOk", aero_ok},
    {"AeroEnterInAField", aero_enter},
    {"AeroDefault", aero_default},
    {"ComputeVminVmax", compute_vmin_vmax},
};

INSTANTIATE_TEST_SUITE_P(Buttons, PerfQuickClickRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ROW>& info) { return std::string(info.param.name); });

}  // namespace
