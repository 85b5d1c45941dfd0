// Every chart of the six tabs drawn by the running program's passes for the
// invented jet (minimum aero data) and propeller (lift table, power table):
// saved as PNG, read back, checked for the white chart, its frame, axes and
// labels and for the first curve's colour where the chart has curves.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Tabs.H>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/wykres.h"
#include "foundation/tarn_config.h"
#include "performance/aero_characteristics.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_gui_test::IMAGE;

const std::string kFixtures = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/";

class PerfChartsTest : public tarn_gui_test::GuiTest {
 protected:
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    tarn_gui_test::pump(2);
  }
  void Start(const std::string& file) {
    args_ = {"Performance", file};
    argv_ = {&args_[0][0], &args_[1][0], nullptr};
    app_ = new PERF_MAIN(2, argv_.data());
    app_->Start(2, argv_.data());
    ASSERT_TRUE(tarn_gui_test::show_and_wait(app_->ui->main_window));
    Pass();
  }
  // One pass of the program's loop.
  void Pass() {
    app_->Dispatch();
    app_->AeroPass();
    app_->PowerPass();
    app_->PerformancePass();
    tarn_gui_test::pump(2);
  }
  void Command(int code) {
    app_->ui->menu->SetCommand(code);
    Pass();
    Pass();
  }
  Plot2D* VisibleChart() { return app_->ui->graph[app_->ui->VisibleTab()]->chart; }

  PERF_MAIN* app_ = nullptr;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

CHART_RGB palette(int i) {
  CHART_RGB c;
  chart_palette(i, &c);
  return c;
}

int count_like(const IMAGE& image, int colour) {
  const CHART_RGB c = palette(colour);
  return image.w * image.h - tarn_gui_test::count_unlike(image, static_cast<int>(c.r * 255 + 0.5),
                                                         static_cast<int>(c.g * 255 + 0.5),
                                                         static_cast<int>(c.b * 255 + 0.5), 30);
}

// Palette colour of the first curve of the chart each code shows.
int first_colour(int code) {
  if (code <= 13) return 9;   // characteristics, SFC and maximum power
  if (code == 14) return 1;   // one curve per altitude
  return 1;                   // performance charts
}

// Runs every chart code; a code in `nothing` leaves its chart as it was.
void draw_all(PerfChartsTest* t, PERF_MAIN* app, const std::string& stem, const std::vector<int>& nothing,
              const std::vector<int>& skipped) {
  const std::string dir = std::string(TARN_BINARY_DIR) + "/performance_charts/";
  mkdir(dir.c_str(), 0700);
  for (int code = 5; code <= 22; ++code) {
    if (std::find(skipped.begin(), skipped.end(), code) != skipped.end()) continue;
    const int tab = code <= 11 ? 0 : code <= 14 ? 1 : code <= 16 ? 2 : code <= 18 ? 4 : code <= 20 ? 3 : 5;
    Plot2D* chart = app->ui->graph[tab]->chart;
    const IMAGE before = chart->shown() ? tarn_gui_test::read_widget(chart) : IMAGE{};
    app->ui->menu->SetCommand(code);
    for (int i = 0; i < 2; ++i) {
      app->Dispatch();
      app->AeroPass();
      app->PowerPass();
      app->PerformancePass();
      tarn_gui_test::pump(2);
    }
    ASSERT_EQ(app->ui->VisibleTab(), tab) << code;
    const IMAGE image = tarn_gui_test::read_widget(chart);
    ASSERT_GT(image.w, 100);
    char name[64];
    std::snprintf(name, sizeof name, "%s_%02d.png", stem.c_str(), code);
    EXPECT_TRUE(tarn_gui_test::save_png(image, dir + name));
    if (std::find(nothing.begin(), nothing.end(), code) != nothing.end()) {
      if (before.w == image.w && before.h == image.h) {
        EXPECT_TRUE(before.rgb == image.rgb) << stem << " " << code << " was redrawn";
      }
      continue;
    }
    EXPECT_GT(count_like(image, 15), image.w * image.h / 2) << stem << " " << code;  // white chart
    EXPECT_GT(count_like(image, 0), 200) << stem << " " << code;                     // frame, axes, labels
    EXPECT_GT(count_like(image, first_colour(code)), 100) << stem << " " << code;    // the first curve
  }
  (void)t;
}

TEST_F(PerfChartsTest, EveryChartOfTheJet) {
  Start(kFixtures + "saker_jet.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  ASSERT_EQ(app_->perf->resultsValid, 1) << app_->perf->cStatus;
  // Minimum aero data: no lift curve and no trim angle of attack.
  draw_all(this, app_, "jet", {5, 10}, {});
}

TEST_F(PerfChartsTest, EveryChartOfThePropeller) {
  Start(kFixtures + "linnet_prop.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  ASSERT_EQ(app_->perf->resultsValid, 1) << app_->perf->cStatus;
  draw_all(this, app_, "prop", {}, {});
}

TEST_F(PerfChartsTest, AFailedTakeOffStillDrawsClimbEnvelopeAndRange) {
  perf_test::PERF_FILE f;
  f.plant = 2;
  f.pmax = 10;
  f.mtow = 1100;
  f.mfuel = 150;
  f.S = 15;
  f.sfc = 0.28;
  f.clmax = 1.4;
  f.clto = 1.7;
  f.cll = 1.9;
  f.cd0 = "0.03";
  f.are = "7";
  f.power_kind = 2;
  f.first_par = 2;
  f.par = {0, 100};
  f.alt_km = {0, 10};
  f.power = {{400, 400}, {150, 150}};
  const std::string path = tarn_test::make_temp_dir("failing") + "/ridge_glider.txt";
  ASSERT_TRUE(tarn_test::write_file(path, f.Text()));
  Start(path);
  ASSERT_EQ(app_->iDataFileStat, 1);
  EXPECT_EQ(app_->perf->takeOffValid, 0);
  EXPECT_NE(std::string(app_->message).find("Take-off and landing not computed"), std::string::npos) << app_->message;
  // Take-off and landing: nothing drawn (the chart keeps its cleared state).
  draw_all(this, app_, "failing", {21, 22}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  app_->ui->menu->SetCommand(3);
  app_->Dispatch();
  const std::string report = tarn_test::read_file(std::string(app_->config->PerfOUTdir) + "/perf.out");
  EXPECT_NE(report.find("Take-off and Landing: computation failed\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Max climb rate"), std::string::npos);
  EXPECT_NE(report.find("Max Range"), std::string::npos);
}

}  // namespace
