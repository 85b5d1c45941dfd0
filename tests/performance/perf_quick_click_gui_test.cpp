// Performance's polled buttons worked as a person works them: a value typed
// key by key and not yet committed, then a click whose press and release
// arrive in one event batch (a touchpad tap), so both come and go between
// two passes of the program's loop; or the keyboard (Enter on OK, the space
// bar on the focused button). The pass that follows carries the button out
// once: OK takes the window's values before the window closes, Apply and
// Default act and the window stays, Compute and Settings act; a later pass
// without a click does nothing more.
#include "performance/gui/perf_main.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "performance/aero_characteristics.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt";
const std::string kJet = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/saker_jet.txt";

class PerfQuickClick : public tarn_gui_test::GuiTest {
 public:
  void TearDown() override {
    app_.reset();
    tarn_gui_test::pump(2);
  }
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
  // Press and release delivered together, then one pass of the loop.
  void Click(Fl_Button* button) {
    tarn_gui_test::click_widget(button);
    EXPECT_EQ(button->value(), 0) << "released before the pass";
    keys_.Run(1);
  }
  // The button given the focus, then a key pressed and let go.
  void Key(Fl_Button* button, int key) {
    Fl::focus(button);
    ASSERT_NO_FATAL_FAILURE(keys_.Press(key));
  }
  void Passes(int n) { keys_.Run(n); }

  PerfMainWindow& ui() { return *app_->ui; }
  PERF_MAIN& app() { return *app_; }

  std::unique_ptr<PERF_MAIN> app_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  tarn_gui_test::KEYBOARD keys_{[this] {
    if (app_) app_->Pass();
  }};
};

struct ROW {
  const char* name;
  std::function<void(PerfQuickClick&)> walk;
};
void PrintTo(const ROW& row, std::ostream* os) { *os << row.name; }

class PerfQuickClickRow : public PerfQuickClick, public testing::WithParamInterface<ROW> {};

TEST_P(PerfQuickClickRow, TheClickActsOnce) { GetParam().walk(*this); }

void open_power(PerfQuickClick& t, const std::string& file) {
  ASSERT_NO_FATAL_FAILURE(t.Start(file));
  ASSERT_NO_FATAL_FAILURE(t.OpenSettings(PerfMainWindow::TAB_POWER, t.ui().power_window));
}

void open_aero(PerfQuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Start(kLight));
  ASSERT_NO_FATAL_FAILURE(t.OpenSettings(PerfMainWindow::TAB_CHARACTERISTICS, t.ui().aero_window));
}

// The engine factor typed and OK clicked: the model takes it, then the
// window closes; the field typed afterwards is not taken without a click.
void power_ok(PerfQuickClick& t) {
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

void power_apply(PerfQuickClick& t) {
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

void power_default(PerfQuickClick& t) {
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
void power_ok_bypass(PerfQuickClick& t) {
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
void power_keys(PerfQuickClick& t) {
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

// "Automatic computation" off, the minimum drag and the aspect ratio typed
// (the last left unfinished) and OK clicked: the approximated polar is
// CL^2 / (pi ARe) + CD0 with the typed values, and Kf is taken.
void aero_ok(PerfQuickClick& t) {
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
    EXPECT_NEAR(a.CDapprox[i], cl * cl / (kPi * 8.5) + 0.031, 1e-12) << "CL " << cl;
  }
  EXPECT_DOUBLE_EQ(a.CLapprox[0], w.cl_from->value());
  EXPECT_DOUBLE_EQ(a.CLapprox[last], w.cl_to->value());
}

void aero_default(PerfQuickClick& t) {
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
void compute_vmin_vmax(PerfQuickClick& t) {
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
    {"AeroDefault", aero_default},
    {"ComputeVminVmax", compute_vmin_vmax},
};

INSTANTIATE_TEST_SUITE_P(Buttons, PerfQuickClickRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ROW>& info) { return std::string(info.param.name); });

}  // namespace
