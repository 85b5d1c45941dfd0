// Another aircraft loaded after analyses of the first, as a person does it:
// the F-16's stability grid and one point, its speed limits, turns and range
// computed from the tabs' buttons, then the light sample opened from the
// Aircraft menu. Nothing of the F-16 stays: no "Show results" button is
// active, no chart shows its points or curves, no report prints its
// eigenvalues and no tab output shows its numbers.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/analysis_engine.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_group.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/plot2d.h"
#include "foundation/tarn_config.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

// A copy of a sample folder (the one-point analysis writes its report into
// the data folder).
std::string sample_copy(const std::string& sample) {
  const std::string dir = tarn_test::make_temp_dir("drop_data") + "/" + sample + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
  return dir;
}

std::string console_text(TARN_MAIN& app) {
  if (!app.pConsole) return "";
  char* text = app.pConsole->text_buffer->text();
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

// Pixels of two pictures of one size that differ by more than 16 in a
// channel.
int differing(const tarn_gui_test::IMAGE& a, const tarn_gui_test::IMAGE& b) {
  if (a.w != b.w || a.h != b.h) return a.w * a.h + b.w * b.h;
  int n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 16) {
          ++n;
          break;
        }
  return n;
}

// Pixels unlike the picture's first pixel: 0 for an empty, uniform chart.
int unlike_corner(const tarn_gui_test::IMAGE& image) {
  if (image.w < 1 || image.h < 1) return 0;
  const unsigned char* c = image.at(0, 0);
  return tarn_gui_test::count_unlike(image, c[0], c[1], c[2]);
}

class ResultsDropTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    previous_ = fs::current_path();
    // The automatic save of a grid analysis writes below the working folder.
    fs::current_path(tarn_test::make_temp_dir("drop_work"));
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    app_.reset();
    fs::current_path(previous_);
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  // Passes of the program with the toolkit's events between them.
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      app().Pass();
      tarn_gui_test::pump(1);
    }
  }
  void Menu(const char* path) {
    ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, path)) << path;
    Run(3);
  }
  // A click on a button of the shown tab, then passes until done holds.
  void Press(Fl_Widget* button, const std::function<bool()>& done) {
    tarn_gui_test::click_widget(button);
    for (int i = 0; i < 20 && !done(); ++i) Run(1);
    ASSERT_TRUE(done()) << (button->label() ? button->label() : "");
  }
  fs::path previous_;
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(ResultsDropTest, AnotherAircraftLeavesNoOldResultInAnyTabChartOrReport) {
  const std::string f16 = sample_copy("f16"), light = sample_copy("light");
  app_.reset(new APP_RUN({"F-16 sample", f16}));
  app().Pass();
  ASSERT_EQ(app().iDataLoaded, 1);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));

  // ---- the F-16's analyses
  ASSERT_NO_FATAL_FAILURE(Menu("Stability/Eigenvalues ..."));
  StabilityGroup& g = *win().stability_group;
  ASSERT_TRUE(app().StabilityTabShown());
  Run(2);
  const tarn_gui_test::IMAGE empty_criterion = tarn_gui_test::read_widget(g.chart);
  g.v_min->value(150);
  g.v_max->value(200);
  g.v_step->value(50);
  g.h_min->value(1000);
  g.h_max->value(1000);
  g.h_step->value(0);
  g.v_point->value(150);
  g.h_point->value(1000);
  ASSERT_NO_FATAL_FAILURE(Press(g.start, [&] { return g.show_results->active() != 0; }));
  ASSERT_NO_FATAL_FAILURE(Press(g.compute_point, [&] { return g.show_point->active() != 0; }));
  Run(2);
  const tarn_gui_test::IMAGE analysed = tarn_gui_test::read_widget(g.chart);
  EXPECT_GT(differing(analysed, empty_criterion), 100) << "the F-16's points are on the chart";
  // The report of the charts' results (the point's, analysed last).
  ASSERT_NO_FATAL_FAILURE(Press(g.show_results, [&] {
    return console_text(app()).find("V=    150.0 [m/s]") != std::string::npos;
  })) << console_text(app()).substr(0, 3000);
  // The console is closed, as a person closes it, before the other tabs.
  app().pConsole->window->hide();
  Run(1);

  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Envelope ..."));
  EnvelopeGroup& e = *win().envelope_group;
  ASSERT_NO_FATAL_FAILURE(Press(e.compute, [&] { return e.tas_max->value() > 0; }));

  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Manoeuvres ..."));
  TurnGroup& t = *win().turn_group;
  t.h_min->value(1000);
  t.h_max->value(1000);
  t.v_min->value(150);
  t.v_max->value(200);
  t.v_step->value(50);
  t.altitude->value(1000);
  t.airspeed->value(150);
  t.roll->value(30);
  Run(1);
  ASSERT_NO_FATAL_FAILURE(Press(t.compute_min, [&] { return !app().PerfState().sTurnTables.min_radius.empty(); }));
  ASSERT_NO_FATAL_FAILURE(Press(t.compute_turn, [&] { return t.radius->value() > 0; }));
  Run(2);
  EXPECT_GT(unlike_corner(tarn_gui_test::read_widget(t.graph->chart)), 200) << "the F-16's turn curves";

  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Range and Endurance ..."));
  RangeGroup& r = *win().range_group;
  if (r.from_envelope->value()) {
    tarn_gui_test::click_widget(r.from_envelope);
    Run(1);
  }
  r.h_min->value(1000);
  r.h_max->value(1000);
  r.v_min->value(150);
  r.v_max->value(200);
  r.v_step->value(50);
  Run(1);
  ASSERT_NO_FATAL_FAILURE(Press(r.compute, [&] { return app().pRangeOut != nullptr; }));
  Run(2);
  EXPECT_GT(unlike_corner(tarn_gui_test::read_widget(r.graph->chart)), 200) << "the F-16's range curves";

  // ---- the light sample, opened from the menu while the Range tab is shown
  tarn_test::ui().Clear();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = light;
  tarn_test::ui().chooser_answers.push_back(answer);
  ASSERT_NO_FATAL_FAILURE(Menu("Aircraft/Open data from TXT files ..."));
  ASSERT_EQ(app().iDataLoaded, 1);
  ASSERT_EQ(std::string(app().pConfig->DataDir), light);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());

  // The shown Range tab: an empty chart.
  Run(2);
  EXPECT_EQ(app().pRangeOut, nullptr);
  EXPECT_EQ(unlike_corner(tarn_gui_test::read_widget(r.graph->chart)), 0) << "range curves stayed";

  // The Stability tab: no "Show results", the chart as before any analysis,
  // no report.
  ASSERT_NO_FATAL_FAILURE(Menu("Stability/Eigenvalues ..."));
  Run(2);
  EXPECT_FALSE(g.show_results->active());
  EXPECT_FALSE(g.show_point->active());
  EXPECT_EQ(app().pCharts->pSet1, nullptr);
  EXPECT_EQ(app().StabOut1, nullptr);
  EXPECT_EQ(app().pAnalysis->iEnvelopeDone, 0);
  EXPECT_EQ(app().pAnalysis->iPointDone, 0);
  const tarn_gui_test::IMAGE after = tarn_gui_test::read_widget(g.chart);
  EXPECT_LT(differing(after, empty_criterion), 20) << "the F-16's points stayed on the chart";
  EXPECT_TRUE(tarn_gui_test::save_png(after, tarn_test::home() + "/stability_after_load.png"));
  tarn_gui_test::click_widget(g.show_results);
  tarn_gui_test::click_widget(g.show_point);
  Run(2);
  const std::string report = console_text(app());
  EXPECT_EQ(report.find("Point 1"), std::string::npos) << report;
  EXPECT_EQ(report.find("Stability analysis - Results"), std::string::npos) << report;
  EXPECT_EQ(report.find("V=    150.0 [m/s]"), std::string::npos) << report;

  // The Envelope tab: no speed limits shown.
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Envelope ..."));
  for (Fl_Value_Output* o : {e.tas_min, e.tas_max, e.ias_min, e.ias_max, e.mach_max, e.ceiling})
    EXPECT_EQ(o->value(), 0) << o->label();

  // The Turn tab: no turn, no curve.
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Manoeuvres ..."));
  Run(2);
  for (Fl_Value_Output* o : {t.radius, t.gz, t.half_turn, t.eas, t.mach}) EXPECT_EQ(o->value(), 0) << o->label();
  EXPECT_TRUE(app().PerfState().sTurnTables.min_radius.empty());
  EXPECT_EQ(unlike_corner(tarn_gui_test::read_widget(t.graph->chart)), 0) << "turn curves stayed";
}

}  // namespace
