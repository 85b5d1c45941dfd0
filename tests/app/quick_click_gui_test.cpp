// TARN's buttons that the main loop polls, clicked as a touchpad tap or a
// scripted click clicks them: press and release delivered in one event
// batch, so both come and go between two passes. The pass that follows
// carries the button out once, and a later pass without a click does
// nothing more. One row per button (the panel windows' OK, Apply and
// Cancel and the analysis tabs' Compute buttons have their rows in the
// command walk and the driver tests).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/engine_group.h"
#include "panels/propulsion_group.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

class QuickClick : public tarn_gui_test::GuiTest {
 public:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    app_.reset();
    std::remove(tarn_app_test::user_file("tarn.ini").c_str());
    tarn_gui_test::GuiTest::TearDown();
  }
  // A copy of the sample loaded, the main window on screen and the tab
  // shown.
  void Open(const std::string& sample, Fl_Group* MainWindow::*tab) {
    const std::string dir = tarn_test::make_temp_dir("quick_click") + "/" + sample + "/";
    fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
    app_.reset(new APP_RUN({"QuickClick", dir}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
    win().ShowTab(win().*tab);
    tarn_gui_test::pump(3);
    Passes(2);
  }
  // Press and release delivered together, then one pass.
  void Click(Fl_Button* button) {
    ASSERT_TRUE(button->visible_r() && button->active_r()) << button->label();
    tarn_gui_test::click_widget(button);
    EXPECT_EQ(button->value(), 0) << "released before the pass";
    app().Pass();
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) app().Pass();
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  PropulsionGroup& propulsion() { return *win().propulsion_group; }
  AIRPLANE_DATA& airplane() { return app().pTarnData->Airplane; }
  std::unique_ptr<APP_RUN> app_;
};

struct ROW {
  const char* name;
  std::function<void(QuickClick&)> walk;
};
void PrintTo(const ROW& row, std::ostream* os) { *os << row.name; }

class QuickClickRow : public QuickClick, public testing::WithParamInterface<ROW> {};

TEST_P(QuickClickRow, TheClickActsOnce) { GetParam().walk(*this); }

// Propulsion "Apply": the first engine's position goes into the aircraft.
void propulsion_apply(QuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16", &MainWindow::propulsion_tab));
  PropulsionGroup& p = t.propulsion();
  ASSERT_GE(t.airplane().NEng, 1);
  const double x = t.airplane().Engines[0].x;
  p.engines[0]->fields[0]->value(x - 1.25);
  t.Passes(1);
  ASSERT_EQ(t.airplane().Engines[0].x, x);
  t.Click(p.apply_button);
  EXPECT_EQ(t.airplane().Engines[0].x, x - 1.25);
  p.engines[0]->fields[0]->value(x - 2.5);
  t.Passes(2);
  EXPECT_EQ(t.airplane().Engines[0].x, x - 1.25);
}

// Propulsion "Default": the engine model's settings go back to the
// configuration's defaults.
void propulsion_default(QuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16", &MainWindow::propulsion_tab));
  PropulsionGroup& p = t.propulsion();
  auto defaults = std::make_unique<TARN_config>();
  defaults->ResetPropulsion();
  const double other = defaults->MaxPower + 111;
  p.max_power->value(other);
  t.Passes(1);
  ASSERT_EQ(t.app().pConfig->MaxPower, other);
  t.Click(p.default_button);
  EXPECT_EQ(t.app().pConfig->MaxPower, defaults->MaxPower);
  EXPECT_EQ(p.max_power->value(), defaults->MaxPower);
}

// "Compute thrust" of user-defined propulsion: a table over the ranges set,
// Mach 0.1 .. 0.5 by 0.1 and 0 .. 9000 m by 1000 m.
void propulsion_compute(QuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16", &MainWindow::propulsion_tab));
  PropulsionGroup& p = t.propulsion();
  radio_set_index(p.data_pack, PropulsionGroup::DATA_USER);
  p.data_buttons[PropulsionGroup::DATA_USER]->do_callback();
  t.Passes(1);
  p.h_min->value(0);
  p.h_max->value(9000);
  p.h_step->value(1000);
  p.ma_min->value(0.1);
  p.ma_max->value(0.5);
  p.ma_step->value(0.1);
  radio_set_index(p.type_pack, 1);
  t.Passes(1);
  const THRUST_DATA* before = t.airplane().Thrust;
  ASSERT_TRUE(!before || before->NX != 5 || before->NY != 10);
  t.Click(p.compute_button);
  const THRUST_DATA* table = t.airplane().Thrust;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->iDim, 2);
  EXPECT_EQ(table->NX, 5);
  EXPECT_EQ(table->NY, 10);
  EXPECT_NEAR(table->dTab_Y[9], 9000, 1e-9);
}

// The thrust chart's "zoom x in": one step keeps 90 % of the range.
void thrust_chart_zoom(QuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16", &MainWindow::propulsion_tab));
  PropulsionGroup& p = t.propulsion();
  tarn_gui_test::click_widget(p.show_button);
  t.Passes(2);
  ASSERT_TRUE(p.graph->visible_r());
  ASSERT_TRUE(p.graph->data_present);
  const double range = p.graph->x_range;
  ASSERT_GT(range, 0);
  // The chart's lower buttons reach below the tab's group, which takes
  // clicks only above its lower edge: the click lands on the button's
  // upper half.
  Fl_Button* zoom = p.graph->zoom_x_in;
  tarn_gui_test::click(zoom->window(), zoom->x() + zoom->w() / 2, zoom->y() + zoom->h() / 4);
  EXPECT_EQ(zoom->value(), 0);
  t.Passes(1);
  EXPECT_NEAR(p.graph->x_range, 0.9 * range, 1e-9 * range);
  t.Passes(2);
  EXPECT_NEAR(p.graph->x_range, 0.9 * range, 1e-9 * range);
}

// The Stability tab's criteria chart: "pan up" moves the view one step.
void stability_pan(QuickClick& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light", &MainWindow::stability_tab));
  StabilityGroup& g = *t.win().stability_group;
  const int pan = g.chart->pan_y;
  const int zoom = g.chart->zoom_x;
  t.Click(g.pan_up);
  EXPECT_EQ(g.chart->pan_y, pan + 1);
  t.Click(g.zoom_x_in);
  EXPECT_EQ(g.chart->zoom_x, zoom + 1);
  t.Passes(2);
  EXPECT_EQ(g.chart->pan_y, pan + 1);
  EXPECT_EQ(g.chart->zoom_x, zoom + 1);
}

const ROW kRows[] = {
    {"PropulsionApply", propulsion_apply},   {"PropulsionDefault", propulsion_default},
    {"PropulsionCompute", propulsion_compute}, {"ThrustChartZoom", thrust_chart_zoom},
    {"StabilityChartView", stability_pan},
};

INSTANTIATE_TEST_SUITE_P(Buttons, QuickClickRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ROW>& info) { return std::string(info.param.name); });

}  // namespace
