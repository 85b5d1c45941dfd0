// Every chart of the six tabs drawn by the running program's passes for the
// invented jet (minimum aero data) and propeller (lift table, power table):
// saved as PNG, read back, checked for the white chart, its frame, axes and
// labels and for the first curve's colour where the chart has curves.
#include <gtest/gtest.h>
#include <png.h>

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Input.H>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  // The power plant's "Apply" held down for one pass.
  void ApplyPower() {
    app_->ui->power_apply->value(1);
    Pass();
    app_->ui->power_apply->value(0);
    Pass();
  }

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
// 9 for the characteristics, SFC and maximum power; 1 where the first curve
// is the lowest altitude's or the first phase's.
int first_colour(int code) { return code <= 13 ? 9 : 1; }

// Runs every chart code; a code in `nothing` leaves its chart as it was.
void draw_all(PERF_MAIN* app, const std::string& stem, const std::vector<int>& nothing,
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
}

TEST_F(PerfChartsTest, EveryChartOfTheJet) {
  Start(kFixtures + "saker_jet.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  ASSERT_EQ(app_->perf->resultsValid, 1) << app_->perf->cStatus;
  // Minimum aero data: no lift curve and no trim angle of attack.
  draw_all(app_, "jet", {5, 10}, {});
}

TEST_F(PerfChartsTest, EveryChartOfThePropeller) {
  Start(kFixtures + "linnet_prop.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  ASSERT_EQ(app_->perf->resultsValid, 1) << app_->perf->cStatus;
  draw_all(app_, "prop", {}, {});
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
  draw_all(app_, "failing", {21, 22}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  app_->ui->menu->SetCommand(3);
  app_->Dispatch();
  const std::string report = tarn_test::read_file(std::string(app_->config->PerfOUTdir) + "/perf.out");
  EXPECT_NE(report.find("Take-off and Landing: computation failed\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Max climb rate"), std::string::npos);
  EXPECT_NE(report.find("Max Range"), std::string::npos);
}

}  // namespace

namespace {

// The report with the data file's path (header line 2) masked.
std::string masked_report(const std::string& text) {
  const size_t at = text.find("\nData file: ");
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  return text.substr(0, at) + "\nData file: <path>" + text.substr(end);
}

double report_value(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  if (at == std::string::npos) return NAN;
  const size_t bar = report.find('|', at);
  return std::atof(report.c_str() + bar + 1);
}

TEST_F(PerfChartsTest, ReportsOfBothAircraftMatchTheirGoldenFiles) {
  for (const char* stem : {"saker_jet", "linnet_prop"}) {
    Start(kFixtures + stem + ".txt");
    ASSERT_EQ(app_->iDataFileStat, 1) << stem;
    app_->ui->menu->SetCommand(3);
    app_->Dispatch();
    const std::string report = tarn_test::read_file(std::string(app_->config->PerfOUTdir) + "/perf.out");
    const std::string golden = tarn_test::read_file(kFixtures + stem + ".perf.out");
    EXPECT_EQ(masked_report(report), golden) << stem;
    if (std::getenv("TARN_WRITE_GOLDEN"))
      tarn_test::write_file(std::string(TARN_BINARY_DIR) + "/" + stem + ".perf.out", masked_report(report));
    // The speeds at 0 m are those of the grid's first altitude.
    EXPECT_NEAR(report_value(report, "Min. velocity (H=0)"), app_->perf->dVVmin[0], 0.005) << stem;
    EXPECT_NEAR(report_value(report, "Max. velocity (H=0)"), app_->perf->dVW0[0], 0.005) << stem;
    EXPECT_NEAR(report_value(report, "Theoretical ceiling"), app_->data.dCeiling / 1000, 0.005) << stem;
    delete app_;
    app_ = nullptr;
  }
}

TEST_F(PerfChartsTest, SettingsWindowsReachTheModel) {
  // A lift table not sorted by CL: the automatic approximation runs from the
  // first to the last point in file order.
  perf_test::PERF_FILE f;
  f.aero_kind = 2;
  f.points = {{6, 0.9, 0.066}, {-2, 0.1, 0.031}, {10, 1.3, 0.11}, {2, 0.5, 0.042}};
  const std::string path = tarn_test::make_temp_dir("unsorted") + "/heron.txt";
  ASSERT_TRUE(tarn_test::write_file(path, f.Text()));
  Start(path);
  ASSERT_EQ(app_->iDataFileStat, 1);
  Pass();
  AERO_CHARACTERISTICS* aero = app_->aero;
  EXPECT_DOUBLE_EQ(aero->CLapprox[0], 0.9);
  EXPECT_DOUBLE_EQ(aero->CLapprox[199], 0.5);
  EXPECT_NEAR(aero->CDapprox[199], 0.25 / (3.14159265358979323846 * app_->data.dARe) + app_->data.dCD0, 1e-15);

  // Inputs follow into the model on the next pass.
  PerfMainWindow* ui = app_->ui;
  ui->kf->value(12);
  ui->ef->value(250);
  ui->vmin->value(40);
  ui->vmax->value(90);
  ui->trim_altitude->value(1500);
  Pass();
  EXPECT_EQ(aero->Kf, 12);
  EXPECT_EQ(aero->Ef, 250);
  EXPECT_EQ(app_->data.dVminTrim, 40);
  EXPECT_EQ(app_->data.dVmaxTrim, 90);
  EXPECT_EQ(aero->Htrim, 1500);

  // "Automatic computation" off: the approximation follows the inputs while
  // the window is shown.
  app_->ShowAeroSettings();
  ui->automatic->value(0);
  ui->cl_from->value(-0.2);
  ui->cl_to->value(1.2);
  ui->min_drag->value(0.04);
  ui->aspect_ratio->value(6);
  Pass();
  EXPECT_DOUBLE_EQ(aero->CLapprox[0], -0.2);
  EXPECT_DOUBLE_EQ(aero->CLapprox[199], 1.2);
  EXPECT_NEAR(aero->CDapprox[199], 1.44 / (3.14159265358979323846 * 6) + 0.04, 1e-15);
  ui->aero_window->hide();

  // "Compute Vmin / Vmax" takes the envelope's speeds at the trim altitude.
  ui->trim_altitude->value(0);
  app_->TrimSpeedRange();
  EXPECT_NEAR(ui->vmin->value(), app_->perf->dVVmin[0], 1e-9);
  EXPECT_NEAR(ui->vmax->value(), app_->perf->dVW0[0], 1e-9);
  // Above the ceiling: an alert and the altitude back to 0.
  ui->trim_altitude->value(app_->data.dCeiling + 1000);
  app_->TrimSpeedRange();
  ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("alert")[0].text.rfind("Altitude should be less than ", 0), 0u);
  EXPECT_EQ(ui->trim_altitude->value(), 0);

  // Power plant: a by-pass jet of ratio 5 : 1 through "Apply".
  ui->bypass->setonly();
  ui->bypass_a->value(5);
  ui->bypass_b->value(1);
  ApplyPower();
  EXPECT_DOUBLE_EQ(app_->data.dBypassRatio, 5);
  EXPECT_TRUE(ui->bypass_ratio->active());
  ui->axial->setonly();
  ui->engine_factor->value(0.15);
  ApplyPower();
  EXPECT_DOUBLE_EQ(app_->data.dBypassRatio, 0);
  EXPECT_DOUBLE_EQ(app_->data.dEngineFactor, 0.15);
  EXPECT_FALSE(ui->bypass_ratio->active());
}

TEST_F(PerfChartsTest, SavePictureWithTheClimbTabSavesTheClimbChart) {
  Start(kFixtures + "saker_jet.txt");
  Command(15);
  ASSERT_EQ(app_->ui->VisibleTab(), PerfMainWindow::TAB_CLIMB);
  Plot2D* climb = app_->ui->graph[PerfMainWindow::TAB_CLIMB]->chart;
  const IMAGE shown = tarn_gui_test::read_widget(climb);
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = tarn_test::make_temp_dir("climb_picture") + "/climb.png";
  tarn_test::ui().chooser_answers.push_back(answer);
  app_->ui->menu->SetCommand(30);
  app_->Dispatch();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, answer.path.c_str()));
  image.format = PNG_FORMAT_RGB;
  IMAGE saved;
  saved.w = static_cast<int>(image.width);
  saved.h = static_cast<int>(image.height);
  saved.rgb.resize(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, saved.rgb.data(), 0, nullptr));
  ASSERT_EQ(saved.w, shown.w);
  ASSERT_EQ(saved.h, shown.h);
  // The climb chart's curves (palette colour 1 for the lowest altitude) are in the file.
  EXPECT_GT(count_like(saved, 1), 100);
  int differing = 0;
  for (size_t i = 0; i < saved.rgb.size(); ++i) differing += std::abs(saved.rgb[i] - shown.rgb[i]) > 8;
  EXPECT_LT(differing, static_cast<int>(saved.rgb.size() / 100));
}

}  // namespace
