// Every chart of the six tabs drawn by the running program's passes for the
// invented jet (minimum aero data) and propeller (lift table, power table):
// saved as PNG, read back, checked for the white chart, its frame, axes and
// labels and for the first curve's colour where the chart has curves.
#include <gtest/gtest.h>
#include <png.h>

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Box.H>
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
#include "performance/gui/perf_charts_draw.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "performance/power_plant.h"
#include "tests/performance/perf_file_builder.h"
#include "tests/performance/perf_app_fixture.h"
#include "tests/support/gui_harness.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

namespace {

using tarn_gui_test::IMAGE;

const std::string kFixtures = std::string(TARN_SOURCE_DIR) + "/tests/performance/fixtures/";

class PerfChartsTest : public tarn_gui_test::PerfAppTest {
 protected:
  // Shows a chart of the power-plant tab by its menu code, reads it back
  // and saves it (build folder, performance_charts/).
  IMAGE ShowPowerChart(int code, const std::string& png) {
    Command(code);
    EXPECT_EQ(app_->ui->VisibleTab(), 1);
    const IMAGE image = tarn_gui_test::read_widget(VisibleChart());
    const std::string dir = std::string(TARN_BINARY_DIR) + "/performance_charts/";
    mkdir(dir.c_str(), 0700);
    EXPECT_TRUE(tarn_gui_test::save_png(image, dir + png));
    return image;
  }
  // The power plant's "Apply" held down for one pass.
  void ApplyPower() {
    app_->ui->power_apply->value(1);
    Pass();
    app_->ui->power_apply->value(0);
    Pass();
  }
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

// Whether a pixel shows a palette colour, also where a thin line is blended
// with the white ground: the same channels stand out (by more than 30 over
// the lowest), or, for the greys, a grey darker than the ground.
bool shows(const unsigned char* p, int colour) {
  const CHART_RGB c = palette(colour);
  const double want[3] = {c.r, c.g, c.b};
  const double low_want = std::min({c.r, c.g, c.b});
  const int low = std::min({p[0], p[1], p[2]});
  bool grey = true;
  for (int k = 0; k < 3; ++k) {
    const bool high_want = want[k] - low_want > 0.2;
    const bool high = p[k] - low > 30;
    grey = grey && !high;
    if (high_want != high) return false;
  }
  return !grey || p[0] + p[1] + p[2] < 600;
}

// Whether a pixel near a logical chart point (logical y runs up from the
// bottom) shows a palette colour.
bool logical_near(const IMAGE& image, double lx, double ly, int radius, int colour) {
  const int cx = static_cast<int>(lx * image.w / kChartLogicalWidth);
  const int cy = image.h - 1 - static_cast<int>(ly * image.h / kChartLogicalHeight);
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= image.w || y >= image.h) continue;
      if (shows(image.at(x, y), colour)) return true;
    }
  }
  return false;
}

// Dark (text or line) pixels in a logical box.
int dark_in(const IMAGE& image, const CHART_BOX& b) {
  int n = 0;
  for (int y = 0; y < image.h; ++y) {
    const double ly = (image.h - 1 - y) * static_cast<double>(kChartLogicalHeight) / image.h;
    if (ly < b.bottom || ly > b.top) continue;
    for (int x = 0; x < image.w; ++x) {
      const double lx = x * static_cast<double>(kChartLogicalWidth) / image.w;
      if (lx < b.left || lx > b.right) continue;
      const unsigned char* p = image.at(x, y);
      n += p[0] + p[1] + p[2] < 200 ? 1 : 0;
    }
  }
  return n;
}

// The F-16's available thrust: one curve per sweep altitude, and a legend
// row for each altitude whose curve shows (those above where the engine
// gives thrust lie on the frame and get none). The legend stays inside the
// frame (in columns where one column would run past its bottom), every
// row's sample shows, and the frame's bottom line and the X caption below
// it are not covered.
TEST_F(PerfChartsTest, TheF16sAvailableThrustLegendStaysInsideTheFrame) {
  Start(std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  const IMAGE image = ShowPowerChart(14, "f16_available_thrust.png");
  ASSERT_GT(image.w, 100);
  Plot2D* chart = VisibleChart();
  const PERF_CHART c = app_->power->Chart();
  EXPECT_EQ(c.upper_caption, "Available thrust");
  ASSERT_GT(c.LegendCount(), 25) << "more altitudes than one column holds";
  const std::vector<std::string>& rows = chart->LegendNames();
  const int n = static_cast<int>(rows.size());
  EXPECT_GT(n, 10);
  EXPECT_LT(n, c.LegendCount()) << "rows for curves that lie on the frame";
  const CHART_AREA area = chart->PlotArea();
  const CHART_BOX legend = chart->LegendBox();
  ASSERT_GT(legend.right, legend.left);
  EXPECT_GE(legend.left, area.left + 1);
  EXPECT_LE(legend.right, area.right);
  EXPECT_GE(legend.bottom, area.bottom + 1) << "the legend runs past the frame's bottom";
  EXPECT_LE(legend.top, area.top);
  // The rows as laid out: every one shown, or the rest named on a last line
  // (the H= rows whose names the line gives).
  const CHART_LEGEND_BOX layout = chart->LegendLayout();
  ASSERT_GT(layout.rows, 0);
  EXPECT_FLOAT_EQ(layout.left, legend.left);
  EXPECT_FLOAT_EQ(layout.bottom, legend.bottom);
  EXPECT_GE(layout.rows * layout.columns, layout.shown);
  int seen = 0, white = 0;
  for (int i = 0, row = 0; i < static_cast<int>(c.curves.size()); ++i) {
    if (c.curves[i].legend.empty()) continue;
    if (std::find(rows.begin(), rows.end(), c.curves[i].legend) == rows.end()) continue;
    const int k = row++;
    if (k >= layout.shown) break;
    if (c.curves[i].colour == 15) {  // a white curve: its sample does not show on white
      ++white;
      continue;
    }
    const double y = layout.first_row_y - 15.0 * (k % layout.rows);
    const double x0 = layout.line_x0 + (k / layout.rows) * layout.column_width;
    EXPECT_GE(x0, legend.left);
    EXPECT_LE(x0 + layout.column_width - 10, legend.right + 0.5);
    bool sample = false;
    for (double x = x0; x <= x0 + 30 && !sample; x += 2) sample = logical_near(image, x, y, 2, c.curves[i].colour);
    EXPECT_TRUE(sample) << c.curves[i].legend << " row " << k;
    seen += sample ? 1 : 0;
    // Its name right of the sample.
    EXPECT_GT(dark_in(image, CHART_BOX{x0 + 40, y - 9, x0 + layout.column_width - 12, y + 5}), 15)
        << c.curves[i].legend;
  }
  if (layout.shown < n) {
    // The line naming the rest, under the columns.
    const double y = layout.first_row_y - 15.0 * layout.rows;
    EXPECT_GT(dark_in(image, CHART_BOX{layout.line_x0, y - 9, legend.right - 4, y + 5}), 60) << "the rest unnamed";
    seen += n - layout.shown;
  }
  EXPECT_EQ(seen + white, n);
  // The frame's bottom line runs on under the legend's columns.
  int on_line = 0, across = 0;
  for (double x = legend.left; x <= legend.right; x += 3, ++across)
    on_line += logical_near(image, x, area.bottom, 1, 0) ? 1 : 0;
  EXPECT_GT(on_line, 0.9 * across);
  // The X caption ("Ma[-]") at the bottom right, below the frame.
  EXPECT_GT(dark_in(image, CHART_BOX{area.right - 60, 3, static_cast<double>(kChartLogicalWidth), 30}), 20);
}

// The light sample's "Power (or Thrust) vs. Altitude" chart reads the data's
// power at the table's first speed at every altitude. Its file holds thrust
// power over airspeed from rest: read here from the file itself, the first
// column is 0 at every altitude, and the chart says so inside its frame with
// a scale on its Y axis; where the column holds power, its curve is drawn.
TEST_F(PerfChartsTest, TheLightSamplesPowerChartShowsPowerOrSaysWhyNone) {
  const std::string file = std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt";
  // The table's first column, from the lines after "# Thrust or power".
  std::vector<double> first;
  {
    FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    bool table = false;
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "# Thrust or power", 17) == 0) {
        table = true;
        continue;
      }
      if (!table) continue;
      if (line[0] == '#') break;
      double v;
      if (std::sscanf(line, "%lf", &v) == 1) first.push_back(v);
    }
    std::fclose(f);
  }
  ASSERT_GE(first.size(), 2u);
  const bool holds_power = *std::max_element(first.begin(), first.end()) > 0;
  Start(file);
  ASSERT_EQ(app_->iDataFileStat, 1);
  ASSERT_EQ(app_->perf->resultsValid, 1) << app_->perf->cStatus;
  const IMAGE image = ShowPowerChart(13, "light_power_altitude.png");
  ASSERT_GT(image.w, 100);
  Plot2D* chart = VisibleChart();
  const CHART_AREA area = chart->PlotArea();
  // A scale on the Y axis: tick labels left of the frame.
  EXPECT_GT(dark_in(image, CHART_BOX{0, area.bottom + 20, area.left - 2, area.top - 20}), 60);
  if (holds_power) {
    EXPECT_GT(count_like(image, 9), 100) << "the curve of the data's power";
    return;
  }
  const CHART_BOX note = chart->OutsideNoteBox();
  ASSERT_GT(note.right, note.left) << "no statement on the chart";
  EXPECT_TRUE(chart_box_inside(note, area));
  EXPECT_GT(dark_in(image, note), 150) << "the statement's text";
  const PERF_CHART c = app_->power->Chart();
  ASSERT_FALSE(c.note.empty());
  EXPECT_NE(c.note[0].find("V = 0.00 m/s"), std::string::npos) << c.note[0];
  EXPECT_NE(c.note[0].find("no power"), std::string::npos) << c.note[0];
}

// The F-16 with a one-point thrust table: the ceiling search fails, so
// there is no operating envelope to set the trim speed range from, and it
// stays at its defaults 30 - 100 m/s, partly below the 54 m/s stall speed.
// The status line says the range was not set and why; the trim chart of the
// angle of attack, shown through the menu, charts no point beyond the
// data's 35 deg (its description and its picture) and says why the slow
// speeds are left out; "Compute Vmin / Vmax" in Settings > Aero says why it
// computes nothing; and the report gives each stage's reason.
TEST_F(PerfChartsTest, AfterAFailedCeilingSearchTheTrimChartsChartOnlyWhatTheDataFly) {
  const std::string f16 = tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt");
  const std::string text = perf_test::with_one_point_thrust_table(f16);
  ASSERT_FALSE(text.empty());
  const std::string file = tarn_test::make_temp_dir("held_thrust") + "/f16_one_point.txt";
  ASSERT_TRUE(tarn_test::write_file(file, text));
  Start(file);
  ASSERT_EQ(app_->iDataFileStat, 1) << app_->message;
  ASSERT_EQ(app_->perf->climbValid, 0);
  PerfMainWindow* ui = app_->ui;
  const std::string status = ui->status->label();
  EXPECT_EQ(status.rfind("Theoretical ceiling search failed", 0), 0u) << status;
  EXPECT_NE(status.find("; trim speed range not set (no operating envelope) - current data file:"), std::string::npos)
      << status;
  EXPECT_EQ(ui->vmin->value(), 30);
  EXPECT_EQ(ui->vmax->value(), 100);

  // The data's largest angle of attack and CLmax, and the stall speed at 0 m.
  const PERF_DATA& data = app_->data;
  const double aoa_max = *std::max_element(data.dPolarAoA, data.dPolarAoA + data.NAero);
  ASSERT_EQ(aoa_max, 35.0);
  ASSERT_EQ(data.dCLmax, 1.83);
  const double rho0 = 1.225;
  const double v_stall = std::sqrt(2 * data.dMTOW * 9.8065 / (rho0 * data.dSref * data.dCLmax));
  ASSERT_GT(v_stall, 53.5);
  ASSERT_LT(v_stall, 54.5);

  ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "Aero/Trim graphs/Angle of Attack"));
  Pass();
  Pass();
  ASSERT_EQ(ui->VisibleTab(), PerfMainWindow::TAB_CHARACTERISTICS);
  ASSERT_EQ(app_->aero->type, 5);
  const PERF_CHART c = app_->aero->Chart();
  ASSERT_EQ(c.curves.size(), 1u);
  const PERF_CURVE& curve = c.curves[0];
  ASSERT_GT(curve.x.size(), 100u);
  int beyond_the_data = 0, below_stall = 0;
  for (size_t i = 0; i < curve.x.size(); ++i) {
    beyond_the_data += curve.y[i] > aoa_max + 1e-9 ? 1 : 0;
    below_stall += curve.x[i] < v_stall * (1 - 1e-6) ? 1 : 0;
  }
  EXPECT_EQ(beyond_the_data, 0) << "points above " << aoa_max << " deg";
  EXPECT_EQ(below_stall, 0) << "points below " << v_stall << " m/s";
  EXPECT_LE(c.y_to, 1.2 * aoa_max + 1e-9);
  std::string notes;
  for (const std::string& line : c.note) notes += line + "\n";
  EXPECT_NE(notes.find("Vmin / Vmax not computed: there is no operating envelope to read them from\n"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find("Below 54.0 m/s not charted: the trim lift coefficient exceeds CLmax 1.83 (angle of attack "
                       "35.0 deg)\n"),
            std::string::npos)
      << notes;

  // The picture: the curve's colour nowhere above 35 deg nor left of the
  // stall speed inside the frame, the curve drawn, and the notes written.
  Plot2D* chart = VisibleChart();
  const IMAGE image = tarn_gui_test::read_widget(chart);
  ASSERT_GT(image.w, 100);
  const std::string dir = std::string(TARN_BINARY_DIR) + "/performance_charts/";
  mkdir(dir.c_str(), 0700);
  EXPECT_TRUE(tarn_gui_test::save_png(image, dir + "f16_one_point_trim_aoa.png"));
  const CHART_AREA area = chart->PlotArea();
  const double y35 = chart_position(chart->YAxis(), aoa_max);
  const double x_stall = chart_position(chart->XAxis(), v_stall);
  ASSERT_TRUE(std::isfinite(y35) && std::isfinite(x_stall));
  ASSERT_GT(x_stall, area.left + 50) << "the axis keeps the speeds asked for";
  int beyond = 0, within = 0;
  for (double lx = area.left + 2; lx < area.right - 2; lx += 1) {
    for (double ly = area.bottom + 2; ly < area.top - 2; ly += 1) {
      if (!logical_near(image, lx, ly, 0, 9)) continue;
      const bool out = ly > y35 + 3 || lx < x_stall - 3;
      (out ? beyond : within) += 1;
    }
  }
  EXPECT_EQ(beyond, 0);
  EXPECT_GT(within, 100);
  const CHART_BOX note = chart->OutsideNoteBox();
  EXPECT_GT(note.right, note.left) << "no note on the chart";
  if (note.right > note.left) {
    EXPECT_TRUE(chart_box_inside(note, area));
    EXPECT_GT(dark_in(image, note), 300) << "the notes' two lines";
  }

  // Settings > Aero, "Compute Vmin / Vmax": an alert says why nothing is
  // computed, and the range stays.
  ASSERT_TRUE(tarn_gui_test::pick_menu(ui->menu, "Settings/Aero"));
  Pass();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui->aero_window));
  ASSERT_TRUE(ui->compute_vmin_vmax->active_r());
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(ui->compute_vmin_vmax);
  // The program's own pass takes the click.
  app_->Pass();
  tarn_gui_test::pump(2);
  const auto alerts = tarn_test::ui().Of("alert");
  EXPECT_EQ(alerts.size(), 1u);
  if (!alerts.empty()) {
    EXPECT_EQ(alerts[0].text,
              "Vmin / Vmax not computed: there is no operating envelope to read them from: Theoretical ceiling "
              "search failed (the climb rate does not fall to 0 below 53000 m): climb and performance not computed");
  }
  EXPECT_EQ(ui->vmin->value(), 30);
  EXPECT_EQ(ui->vmax->value(), 100);
  app_->Pass();
  EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u) << "said once per click";

  // The report: each stage and its reason.
  const std::string out = tarn_test::make_temp_dir("held_thrust_report");
  std::snprintf(app_->config->PerfOUTdir, sizeof app_->config->PerfOUTdir, "%s", out.c_str());
  Command(3);
  const std::string report = tarn_test::read_file(out + "/perf.out");
  for (const char* said :
       {"Climb and operating envelope: computation failed\nTheoretical ceiling search failed (the climb rate does "
        "not fall to 0 below 53000 m): climb and performance not computed\n",
        "Range and Endurance: computation failed\nRange and endurance not computed: the climb stage, which gives "
        "their lift coefficients and the ceiling, failed\n",
        "Take-off and Landing: computation failed\nTake-off and landing not computed: the climb stage, which gives "
        "the take-off climb and approach angles, failed\n"})
    EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;
}

// The legend of a chart lists the curves that show in its view, names each
// readably (the F-16's envelope, a short legend of long names, and its
// climb rate, twenty altitudes beside the curves, among them),
// and stands where it covers none of them: no curve passes under its box, and in the
// same chart drawn without a legend no curve's colour shows where the box
// stands. Charts whose curves fill the top right of the frame are here.
struct LEGEND_CASE {
  const char* name;
  const char* file;  // under data/perf/
  int code;          // the menu command that shows the chart
  PERF_CHART (*describe)(PERF_MAIN*);
  bool has_legend;   // false: no curve shows, and no legend stands
};

PERF_CHART power_chart(PERF_MAIN* app) { return app->power->Chart(); }
PERF_CHART climb_chart(PERF_MAIN* app) { return app->perf->ClimbChart(); }
PERF_CHART envelope_chart(PERF_MAIN* app) { return app->perf->EnvelopeChart(); }

const LEGEND_CASE kLegendCases[] = {
    {"F16AvailableThrust", "f16.txt", 14, power_chart, true},
    {"F16ClimbRate", "f16.txt", 15, climb_chart, true},
    {"F16OperatingEnvelope", "f16.txt", 19, envelope_chart, true},
    {"LightAvailablePower", "light.txt", 14, power_chart, true},
    {"LightOperatingEnvelope", "light.txt", 19, envelope_chart, true},
    {"LightPowerOverAltitude", "light.txt", 13, power_chart, false},
};

class PerfLegends : public PerfChartsTest, public testing::WithParamInterface<LEGEND_CASE> {};

TEST_P(PerfLegends, TheLegendListsTheCurvesShownAndCoversNone) {
  const LEGEND_CASE& k = GetParam();
  Start(std::string(TARN_SOURCE_DIR) + "/data/perf/" + k.file);
  ASSERT_EQ(app_->iDataFileStat, 1);
  Command(k.code);
  Plot2D* chart = VisibleChart();
  const IMAGE image = tarn_gui_test::read_widget(chart);
  ASSERT_GT(image.w, 100);
  const std::string dir = std::string(TARN_BINARY_DIR) + "/performance_charts/";
  mkdir(dir.c_str(), 0700);
  EXPECT_TRUE(tarn_gui_test::save_png(image, dir + "legend_" + k.name + ".png"));
  const PERF_CHART c = k.describe(app_);
  ASSERT_EQ(c.kind, PERF_CHART::CURVES);
  const CHART_AREA area = chart->PlotArea();
  // The rows a person expects: the named curves that show in the view or
  // mark points beyond it on the frame.
  std::vector<std::string> shown;
  for (const PERF_CURVE& curve : c.curves) {
    if (curve.legend.empty()) continue;
    if (legend_check::shows_or_marked(area, legend_check::logical_line(chart, curve.x, curve.y), 0))
      shown.push_back(curve.legend);
  }
  EXPECT_EQ(chart->LegendNames(), shown);
  const CHART_BOX legend = chart->LegendBox();
  if (!k.has_legend) {
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(legend.right > legend.left) << "a legend on a chart that shows no curve";
    return;
  }
  ASSERT_LE(shown.size(), static_cast<size_t>(c.LegendCount()));
  ASSERT_GT(legend.right, legend.left);
  EXPECT_TRUE(chart_box_inside(legend, area));
  // Every row shown, or the rest named on the last line.
  const CHART_LEGEND_BOX layout = chart->LegendLayout();
  EXPECT_GE(layout.shown, 1);
  EXPECT_LE(layout.shown, static_cast<int>(shown.size()));
  // Every name readable in the picture: on its row, or on the last line.
  EXPECT_EQ(legend_check::unreadable_names(image, layout, shown), std::vector<std::string>{});
  std::vector<int> colours;
  for (const PERF_CURVE& curve : c.curves) {
    CHART_POINT at;
    EXPECT_FALSE(legend_check::line_under(legend_check::logical_line(chart, curve.x, curve.y), legend, &at))
        << (curve.legend.empty() ? "a curve" : curve.legend) << " under the legend at " << at.x << ", " << at.y;
    if (legend_check::chromatic(curve.colour)) colours.push_back(curve.colour);
  }
  ASSERT_FALSE(colours.empty());
  // The same chart without its legend: nothing of a curve where it stood.
  PERF_CHART bare = c;
  for (PERF_CURVE& curve : bare.curves) curve.legend.clear();
  perf_draw_chart(chart, bare);
  const IMAGE without = tarn_gui_test::read_widget(chart);
  EXPECT_TRUE(tarn_gui_test::save_png(without, dir + "legend_" + k.name + "_without.png"));
  EXPECT_FALSE(chart->LegendBox().right > chart->LegendBox().left);
  EXPECT_EQ(legend_check::colour_pixels_in(without, legend, colours), 0);
  // And the curves do show there in the picture: the check sees colours.
  EXPECT_GT(legend_check::colour_pixels_in(without, CHART_BOX{area.left, area.bottom, area.right, area.top}, colours),
            200);
}

INSTANTIATE_TEST_SUITE_P(Charts, PerfLegends, testing::ValuesIn(kLegendCases),
                         [](const testing::TestParamInfo<LEGEND_CASE>& info) { return std::string(info.param.name); });

// A climb chart of more altitudes than two rounds of colours (a ceiling
// above 27 km at the 1000 m step): every curve keeps a colour of the
// palette, and the third round is drawn in a dash of its own, so that no
// two rows of its legend look alike; read back from the rows' samples.
TEST_F(PerfChartsTest, AltitudesBeyondTwoRoundsOfColoursAreDashedAndTheirRowsUnlike) {
  Start(std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  Command(15);
  Plot2D* chart = VisibleChart();
  PERF_CHART c = app_->perf->ClimbChart();
  ASSERT_FALSE(c.curves.empty());
  const PERF_CURVE first = c.curves[0];
  c.curves.clear();
  const int n = 30;
  for (int j = 0; j < n; ++j) {
    std::vector<double> y = first.y;
    for (double& v : y) v *= 1 - 0.03 * j;
    c.curves.push_back(perf_curve(first.x, y, altitude_curve_colour(j), altitude_legend(j), altitude_curve_stipple(j)));
  }
  c.y_from = -2;
  perf_draw_chart(chart, c);
  tarn_gui_test::pump(3);
  const std::vector<WYKRES::LEGEND_SAMPLE>& samples = chart->LegendSamples();
  const std::vector<std::string>& names = chart->LegendNames();
  ASSERT_EQ(samples.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(samples[i].colour, 1);
    EXPECT_LE(samples[i].colour, 14) << "a colour the background does not hide";
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(samples[i].colour == samples[j].colour && samples[i].stipple == samples[j].stipple)
          << "rows '" << names[j] << "' and '" << names[i] << "' look alike";
  }
  const IMAGE image = tarn_gui_test::read_widget(chart);
  const std::string dir = std::string(TARN_BINARY_DIR) + "/performance_charts/";
  mkdir(dir.c_str(), 0700);
  EXPECT_TRUE(tarn_gui_test::save_png(image, dir + "climb_thirty_altitudes.png"));
  const CHART_LEGEND_BOX layout = chart->LegendLayout();
  if (layout.shown == 0 || layout.shown == n) {
    // Rows 0, 14 and 28: one colour, solid, dashed and a third pattern.
    const legend_check::SAMPLE_READ solid = legend_check::read_sample(image, layout, 0, samples[0].colour, 0);
    const legend_check::SAMPLE_READ third = legend_check::read_sample(image, layout, 28, samples[28].colour, 0);
    EXPECT_FALSE(solid.gap);
    EXPECT_TRUE(third.gap);
    EXPECT_NE(samples[28].stipple, samples[14].stipple);
  }
}

}  // namespace
