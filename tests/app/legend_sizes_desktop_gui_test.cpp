// Legends of crowded charts of both programs at a window enlarged to a
// desktop screen (1600 x 1200) and at the smallest window: TARN's
// closed-loop "Stability - Dutch Roll" chart of the F-16 (twelve curves,
// dashed and solid in one colour), Performance's operating envelope,
// climb rate, take-off and landing charts of the F-16. Every curve that
// shows has its row among the rows shown (none only on the "+N more"
// line), its sample in the curve's colour, and the sample of a dashed
// curve reads back with a gap where a solid one's reads back whole. The
// names stand no smaller than the legend's floor. Pictures are saved in
// the build folder (legend_sizes_*.png).
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/chart_table.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/stability_group.h"
#include "criteria_charts/tarn_graph.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/plot2d.h"
#include "panels/command_codes.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "performance/performance_calc.h"
#include "tests/app/app_test_support.h"
#include "tests/performance/perf_app_fixture.h"
#include "tests/support/gui_harness.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

constexpr int kLargeW = 1600, kLargeH = 1200;
constexpr int kLegendFloor = 11;  // px, the smallest the legend writes its names

// A curve a legend must name: its name, colour and dash pattern.
struct ROW {
  std::string name;
  int colour = 0;
  int stipple = 0xFFFF;
  int marker = 0;
};
// Pixels of a dash at the least: what a row's sample shows beside its
// marker (a dash of the curves' 0x0FF0 pattern is 8 long).
constexpr int kDashPixels = 5;

// Every row among those the legend shows, its sample in its colour, with a
// gap where its line is dashed and none where it is solid; every name
// readable and written no smaller than the floor.
void expect_rows(const tarn_gui_test::IMAGE& image, const WYKRES& chart, const std::vector<ROW>& rows) {
  const std::vector<std::string>& names = chart.LegendNames();
  const CHART_LEGEND_BOX layout = chart.LegendLayout();
  ASSERT_FALSE(names.empty()) << "no legend";
  const int shown = layout.shown > 0 ? layout.shown : static_cast<int>(names.size());
  EXPECT_GE(layout.font_size, kLegendFloor);
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    const auto at = std::find(names.begin(), names.end(), row.name);
    if (at == names.end()) {
      ADD_FAILURE() << "no legend row";
      continue;
    }
    const int i = static_cast<int>(at - names.begin());
    if (i >= shown) {
      ADD_FAILURE() << "named only on the legend's last line (" << shown << " of " << names.size() << " rows shown)";
      continue;
    }
    const double marker_half = row.marker > 0 ? 0.5 * chart.marker_size : 0.0;
    const legend_check::SAMPLE_READ read = legend_check::read_sample(image, layout, i, row.colour, marker_half);
    EXPECT_GT(read.coloured, 3) << "the row's sample not in its colour";
    // A dash (not a dot) on each side of the marker.
    EXPECT_GE(std::min(read.left_run, read.right_run), kDashPixels)
        << "the sample shows " << read.left_run << " and " << read.right_run << " pixels beside its marker";
    if (row.stipple == 0xFFFF)
      EXPECT_FALSE(read.gap) << "a solid line's sample with a gap";
    else
      EXPECT_TRUE(read.gap) << "a dashed line's sample with no gap";
  }
  EXPECT_EQ(legend_check::unreadable_names(image, layout, names), std::vector<std::string>{});
}

// ------------------------------------------------------------------ TARN

class TarnLegendSizes : public tarn_app_test::WorkFolderTest {};

// The curves a characteristics chart draws that show in its view: the
// first set's rows, then the second set's, each quantity's in turn.
std::vector<ROW> shown_rows(const TARN_GRAPH& c, const WYKRES& plot) {
  std::vector<ROW> out;
  const TARN_GRAPH* other = c.iSecond == 1 ? c.pNext : nullptr;
  const auto add = [&](const TARN_GRAPH& g, bool second_y, int set, const char* set_name) {
    const std::vector<std::vector<double>>& ys = second_y ? g.dYR2 : g.dYR;
    for (int r = 0; r < g.iNoRows && r < static_cast<int>(ys.size()); ++r) {
      const int e = r % c.iNoStyles, legend = second_y ? g.iNoRows + r : r;
      const std::vector<double> x(g.dXR[r].begin(), g.dXR[r].begin() + g.iNoRD[r]);
      const std::vector<double> y(ys[r].begin(), ys[r].begin() + g.iNoRD[r]);
      if (!legend_check::shows_or_marked(plot.PlotArea(), legend_check::logical_line(&plot, x, y), c.iCenR[set][e]))
        continue;
      out.push_back(ROW{std::string(g.cLegend[legend].data()) + (set_name ? set_name : ""), c.iColR[set][e],
                        c.iStylR[set][e], c.iCenR[set][e]});
    }
  };
  const bool two = !c.dYR2.empty();
  add(c, false, 0, c.cSetName1);
  if (two) add(c, true, 1, c.cSetName1);
  if (other) {
    add(*other, false, 2, c.cSetName2);
    if (two) add(*other, true, 3, c.cSetName2);
  }
  return out;
}

// The F-16 with every pilot and damper in the loop over 1000 .. 9000 m and
// 140 .. 300 m/s: "Stability - Dutch Roll" shows the damping ratio and the
// frequency of both sets at three altitudes, twelve curves, the
// frequencies dashed in the colours of the damping ratios.
TEST_F(TarnLegendSizes, ClosedLoopDutchRollNamesEveryCurveAtTheLargeAndTheSmallestWindow) {
  const std::string data = tarn_test::make_temp_dir("legend_data") + "/f16/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/f16", data, fs::copy_options::recursive);
  APP_RUN app({"Legend sizes", data});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  MainWindow& mw = *app->pMainWindow;
  mw.main_window->resize(0, 0, kLargeW, kLargeH);
  app->PostCommand(CMD_EIGENVALUES);
  app.Passes(1);
  ASSERT_TRUE(app->StabilityTabShown());
  StabilityGroup& g = *mw.stability_group;
  tarn_app_test::analyse_closed_loop(app, g, 140, 300, 40, 1000, 9000, 4000);
  ASSERT_NE(app->StabOut2, nullptr) << "no closed-loop set";
  tarn_gui_test::click_widget(g.kind[1]);
  app.Passes(1);
  const int index = chart_group_first(CHART_CHARACTERISTIC) + 2;
  ASSERT_STREQ(kChartTable[index].title, "Stability - Dutch Roll");
  int dashed = 0;
  for (const int size : {0, 1}) {
    SCOPED_TRACE(size ? "smallest window" : "1600 x 1200");
    if (size == 1) mw.main_window->resize(0, 0, MainWindow::kMinW, MainWindow::kMinH);
    tarn_gui_test::pump(3);
    tarn_gui_test::click_widget(g.characteristic[2]);
    app.Passes(2);
    tarn_gui_test::pump(5);
    ASSERT_EQ(g.ChartIndex(), index);
    ASSERT_EQ(mw.main_window->w(), size ? MainWindow::kMinW : kLargeW);
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(g.chart);
    EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/legend_sizes_dutch_roll_" +
                                                   (size ? "smallest" : "large") + ".png"));
    const std::vector<ROW> rows = shown_rows(*app->pCharts->Chart(index), *g.chart);
    EXPECT_EQ(rows.size(), 12u);
    for (const ROW& r : rows) dashed += r.stipple != 0xFFFF ? 1 : 0;
    expect_rows(image, *g.chart, rows);
    // Every other chart of the tab at this size: no row left to the
    // legend's "+N more" line, no name below the floor.
    int legends = 0;
    const auto check = [&](const std::string& what) {
      app.Passes(2);
      tarn_gui_test::pump(3);
      const std::vector<std::string>& names = g.chart->LegendNames();
      if (names.empty()) return;
      ++legends;
      const CHART_LEGEND_BOX& layout = g.chart->LegendLayout();
      EXPECT_TRUE(layout.shown == 0 || layout.shown == static_cast<int>(names.size()))
          << "chart " << g.ChartIndex() << " (" << what << "): " << layout.shown << " of " << names.size()
          << " rows shown";
      EXPECT_GE(layout.font_size, kLegendFloor) << "chart " << g.ChartIndex() << " (" << what << ")";
    };
    for (int k = 0; k < StabilityGroup::kCharacteristics; ++k) {
      tarn_gui_test::click_widget(g.characteristic[k]);
      check("characteristic " + std::to_string(k));
    }
    tarn_gui_test::click_widget(g.kind[2]);
    for (int k = 0; k < StabilityGroup::kTrimItems; ++k) {
      tarn_gui_test::click_widget(g.trim[k]);
      check("trim " + std::to_string(k));
    }
    tarn_gui_test::click_widget(g.kind[0]);
    for (int m = 0; m < StabilityGroup::kMotions; ++m) {
      tarn_gui_test::click_widget(g.motion[m]);
      for (int c = 0; c + 1 < g.criterion[m]->size(); ++c) {
        g.criterion[m]->value(c);
        g.criterion[m]->do_callback();
        check("motion " + std::to_string(m) + ", criterion " + std::to_string(c));
      }
    }
    EXPECT_GT(legends, 20);
    tarn_gui_test::click_widget(g.kind[1]);
    app.Passes(1);
  }
  EXPECT_GT(dashed, 0) << "no dashed curve to check";
}

// ----------------------------------------------------------- Performance

using PerfLegendSizes = tarn_gui_test::PerfAppTest;

struct PERF_CASE {
  const char* name;
  int code;  // the menu command that shows the chart
  PERF_CHART (*describe)(PERF_MAIN*);
};
const PERF_CASE kPerfCases[] = {
    {"climb_rate", 15, [](PERF_MAIN* a) { return a->perf->ClimbChart(); }},
    {"envelope", 19, [](PERF_MAIN* a) { return a->perf->EnvelopeChart(); }},
    {"take_off", 21, [](PERF_MAIN* a) { return a->perf->TakeOffLandingChart(); }},
    {"landing", 22, [](PERF_MAIN* a) { return a->perf->TakeOffLandingChart(); }},
};

// The F-16's file as TARN writes it, at 1600 x 1200 and at the window's
// own size (800 x 600): every named curve that shows has its row; a line
// named beside it (the ceiling) has its name there or a row.
TEST_F(PerfLegendSizes, EveryCurveOfTheF16HasItsRowAtTheLargeAndTheBuiltSize) {
  Start(std::string(TARN_SOURCE_DIR) + "/data/perf/f16.txt");
  ASSERT_EQ(app_->iDataFileStat, 1);
  Fl_Double_Window* window = app_->ui->main_window;
  const int built_w = window->w(), built_h = window->h();
  int dashed = 0, line_names = 0;
  for (const int size : {0, 1}) {
    SCOPED_TRACE(size ? "built size" : "1600 x 1200");
    window->resize(0, 0, size ? built_w : kLargeW, size ? built_h : kLargeH);
    tarn_gui_test::pump(3);
    for (const PERF_CASE& k : kPerfCases) {
      SCOPED_TRACE(k.name);
      Command(k.code);
      Plot2D* chart = VisibleChart();
      const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
      ASSERT_GT(image.w, size ? 500 : 1200);
      EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/legend_sizes_perf_" + k.name +
                                                     (size ? "_built" : "_large") + ".png"));
      const PERF_CHART c = k.describe(app_);
      ASSERT_EQ(c.kind, PERF_CHART::CURVES);
      std::vector<ROW> rows;
      for (const PERF_CURVE& curve : c.curves) {
        // Shown: a point inside the chart's ranges (the ground run of the
        // take-off at height 0 included, just above the frame's bottom).
        bool inside = false;
        for (size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i)
          inside = inside || (curve.x[i] > c.x_from && curve.x[i] < c.x_to && curve.y[i] > c.y_from && curve.y[i] < c.y_to);
        if (!inside) continue;
        if (!curve.legend.empty()) {
          rows.push_back(ROW{curve.legend, curve.colour, curve.stipple});
          dashed += curve.stipple != 0xFFFF ? 1 : 0;
          continue;
        }
        // A line without a row of its own is named beside it, or by a row
        // where it has no room there.
        if (curve.label.empty()) {
          ADD_FAILURE() << "a line with neither a legend row nor a name beside it";
          continue;
        }
        ++line_names;
        bool beside = false;
        for (const WYKRES::PLACED_TEXT& t : chart->PlacedTexts())
          beside = beside || (t.shown && !t.lines.empty() && t.lines[0] == curve.label);
        if (!beside) rows.push_back(ROW{curve.label, curve.colour, curve.stipple});
      }
      EXPECT_FALSE(rows.empty());
      expect_rows(image, *chart, rows);
    }
  }
  EXPECT_GT(dashed, 0) << "no dashed curve to check";
  EXPECT_EQ(line_names, 2) << "the ceiling's line, at both sizes";
}

// Every chart of the three tabs (aerodynamic characteristics, power plant,
// performance) of both samples' files at both sizes: no row left to the
// legend's "+N more" line, no name below the floor.
TEST_F(PerfLegendSizes, EveryChartOfBothSamplesKeepsEveryRowAtTheLargeAndTheBuiltSize) {
  for (const char* sample : {"f16", "light"}) {
    SCOPED_TRACE(sample);
    Start(std::string(TARN_SOURCE_DIR) + "/data/perf/" + sample + ".txt");
    ASSERT_EQ(app_->iDataFileStat, 1);
    Fl_Double_Window* window = app_->ui->main_window;
    const int built_w = window->w(), built_h = window->h();
    int legends = 0;
    for (const int size : {0, 1}) {
      SCOPED_TRACE(size ? "built size" : "1600 x 1200");
      window->resize(0, 0, size ? built_w : kLargeW, size ? built_h : kLargeH);
      tarn_gui_test::pump(3);
      for (int code = 5; code <= 22; ++code) {
        Command(code);
        const WYKRES& chart = *VisibleChart();
        const std::vector<std::string>& names = chart.LegendNames();
        if (names.empty()) continue;
        ++legends;
        const CHART_LEGEND_BOX& layout = chart.LegendLayout();
        EXPECT_TRUE(layout.shown == 0 || layout.shown == static_cast<int>(names.size()))
            << "command " << code << ": " << layout.shown << " of " << names.size() << " rows shown";
        EXPECT_GE(layout.font_size, kLegendFloor) << "command " << code;
      }
    }
    EXPECT_GT(legends, 8);
    TearDown();
  }
}

}  // namespace
