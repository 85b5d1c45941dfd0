// Legend rows that look alike, in every chart of both programs: every chart
// of TARN's Stability tab for the closed-loop F-16 and the light sample
// (default axes and fitted to the data) and every chart of Performance for
// both samples' files, at a window of 1920 x 1200 and at 1024 x 768. Two
// rows of one legend whose samples have one colour and one dash pattern
// and that name different things must be told apart on the picture: by
// their markers (the glyphs read back from the samples differ) or by the
// tags of rows naming lines (a letter in the middle of the sample, the same
// letter beside or on the line in its colour, read back in both places).
// The MIL-F-8785C Phase A frequency chart names its two light-green limits
// of one line ("Level 2" above, "Level 2 & 3" below) beside the piece of
// the line each names, by a label or by its row's tag. Pictures of the
// charts with such rows are saved in the build folder
// (legend_samples_png/).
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
#include "foundation/gui/plot2d.h"
#include "panels/command_codes.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/performance/perf_app_fixture.h"
#include "tests/support/gui_harness.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

struct WINDOW_SIZE {
  const char* name;
  int w, h;
};
const WINDOW_SIZE kSizes[] = {{"1920x1200", 1920, 1200}, {"1024x768", 1024, 768}};

std::string png_dir() {
  const std::string dir = std::string(TARN_BINARY_DIR) + "/legend_samples_png";
  fs::create_directories(dir);
  return dir;
}

std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  return t;
}

// The pairs of rows the legend shows with one colour and one dash pattern
// and different names.
std::vector<std::pair<int, int>> alike_rows(const WYKRES& chart) {
  std::vector<std::pair<int, int>> out;
  const std::vector<std::string>& names = chart.LegendNames();
  const std::vector<WYKRES::LEGEND_SAMPLE>& samples = chart.LegendSamples();
  const CHART_LEGEND_BOX& layout = chart.LegendLayout();
  const int n = static_cast<int>(std::min(names.size(), samples.size()));
  const int shown = layout.shown > 0 ? std::min(layout.shown, n) : n;
  for (int i = 0; i < shown; ++i)
    for (int j = i + 1; j < shown; ++j)
      if (samples[i].colour == samples[j].colour && samples[i].stipple == samples[j].stipple &&
          trimmed(names[i]) != trimmed(names[j]))
        out.emplace_back(i, j);
  return out;
}

// The placed tag of a legend row (null when none shows).
const WYKRES::PLACED_TEXT* placed_tag(const WYKRES& chart, const std::string& tag) {
  for (const WYKRES::PLACED_TEXT& t : chart.PlacedTexts())
    if (t.tag && t.shown && t.lines.size() == 1 && t.lines[0] == tag) return &t;
  return nullptr;
}

// Where the legend writes a row's tag: as wide as its placed box, in the
// middle of the row's sample, as tall as the row.
CHART_BOX legend_tag_box(const CHART_LEGEND_BOX& layout, int row, const CHART_BOX& placed) {
  const double x = chart_legend_row_x0(layout, row) + (layout.marker_x - layout.line_x0);
  const double y = chart_legend_row_y(layout, row);
  const double hw = 0.5 * (placed.right - placed.left), hh = 0.5 * layout.row_h;
  return CHART_BOX{x - hw, y - hh, x + hw, y + hh};
}

// Distance from a logical point to a polyline's segment k.
double segment_distance(const std::vector<CHART_POINT>& line, size_t k, const CHART_POINT& p) {
  const CHART_POINT a = line[k], b = line[k + 1];
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::min(1.0, std::max(0.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
// Distance from a box to segment k (sampled along the box's edges).
double box_distance(const std::vector<CHART_POINT>& line, size_t k, const CHART_BOX& b) {
  double d = HUGE_VAL;
  for (int i = 0; i <= 8; ++i) {
    const double fx = b.left + (b.right - b.left) * i / 8.0, fy = b.bottom + (b.top - b.bottom) * i / 8.0;
    for (const CHART_POINT& p : {CHART_POINT{fx, b.bottom}, CHART_POINT{fx, b.top}, CHART_POINT{b.left, fy},
                                 CHART_POINT{b.right, fy}})
      d = std::min(d, segment_distance(line, k, p));
  }
  return d;
}

// Every pair of alike rows told apart on the picture: by their markers'
// glyphs or by their tags (each different, the same letter read back in
// the row's sample and in the frame, where it stands beside its line or on
// it).
void expect_told_apart(const tarn_gui_test::IMAGE& image, const WYKRES& chart) {
  const std::vector<std::string>& names = chart.LegendNames();
  const std::vector<WYKRES::LEGEND_SAMPLE>& samples = chart.LegendSamples();
  const CHART_LEGEND_BOX& layout = chart.LegendLayout();
  for (const auto& pair : alike_rows(chart)) {
    const WYKRES::LEGEND_SAMPLE &a = samples[pair.first], &b = samples[pair.second];
    SCOPED_TRACE("rows '" + names[pair.first] + "' and '" + names[pair.second] + "'");
    if (a.tag.empty() && b.tag.empty() && a.marker != b.marker) {
      const double unlike =
          legend_check::glyph_difference(legend_check::marker_glyph(image, layout, pair.first, a.colour, chart.marker_size),
                                         legend_check::marker_glyph(image, layout, pair.second, b.colour, chart.marker_size));
      EXPECT_GT(unlike, 0.3) << "their markers read back alike";
      continue;
    }
    EXPECT_FALSE(a.tag == b.tag) << "one sample and one tag ('" << a.tag << "') for two names";
    for (int row : {pair.first, pair.second}) {
      const WYKRES::LEGEND_SAMPLE& s = samples[row];
      if (s.tag.empty()) {
        // A curve's row beside a tagged line's: its sample shows no tag.
        EXPECT_FALSE(samples[row == pair.first ? pair.second : pair.first].tag.empty());
        continue;
      }
      SCOPED_TRACE("tag " + s.tag + " of '" + names[row] + "'");
      const WYKRES::PLACED_TEXT* t = placed_tag(chart, s.tag);
      if (!t) {
        ADD_FAILURE() << "the tag stands nowhere in the frame";
        continue;
      }
      EXPECT_TRUE(chart_box_inside(t->box, chart.PlotArea()));
      // The letters: the largest pieces of the colour in their boxes (a
      // line passing by stays apart from them).
      const legend_check::MASK on_chart = legend_check::largest_piece(legend_check::colour_mask(image, t->box, s.colour));
      const legend_check::MASK in_row =
          legend_check::largest_piece(legend_check::colour_mask(image, legend_tag_box(layout, row, t->box), s.colour));
      EXPECT_GT(on_chart.count(), 8) << "no letter read back beside the line";
      EXPECT_TRUE(legend_check::same_glyph(on_chart, in_row))
          << "the row's tag and the one on the chart differ: " << in_row.w << " x " << in_row.h << " ("
          << in_row.count() << ") and " << on_chart.w << " x " << on_chart.h << " (" << on_chart.count() << ")";
      // Beside its line (a few units off it) or on it.
      const std::vector<CHART_POINT> line = chart.BoundaryLine(t->line);
      double d = HUGE_VAL;
      for (size_t k = 0; k + 1 < line.size(); ++k) d = std::min(d, box_distance(line, k, t->box));
      EXPECT_LE(d, 5.0) << "the tag stands away from the line it names";
    }
  }
}

// ------------------------------------------------------------------ TARN

struct TARN_CASE {
  const char* name;
  const char* folder;
  double v0, v1, dv, h0, h1, dh;  // the tab's grid [m/s], [m]
  int size;                       // in kSizes
};
const TARN_CASE kTarnCases[] = {
    {"F16Desktop", "f16", 140, 300, 40, 1000, 9000, 4000, 0},
    {"F16Smallest", "f16", 140, 300, 40, 1000, 9000, 4000, 1},
    {"LightDesktop", "light", 40, 80, 10, 1000, 3000, 1000, 0},
    {"LightSmallest", "light", 40, 80, 10, 1000, 3000, 1000, 1},
};

class TarnLegendSamples : public tarn_app_test::WorkFolderTest, public testing::WithParamInterface<const TARN_CASE*> {};

// The MIL-F-8785C Phase A frequency chart: its Level 2 line (boundary 1,
// points (100, 4), (2.5, 0.6), (1, 0.6), (1, 3.2), (100, 32.5)) is named
// "Level 2 & 3" along its lower slope (segment 0) and "Level 2" along the
// rest. Each text stands by the piece it names (its label, or its row's
// tag), nearer to it than to the other pieces.
void expect_cap_pieces_named(const WYKRES& plot, const TARN_GRAPH& chart) {
  ASSERT_GE(chart.iNoCurves, 2);
  const int first = chart.iNoD[0];
  const std::vector<double> x(chart.dX.begin() + first, chart.dX.begin() + first + chart.iNoD[1]);
  const std::vector<double> y(chart.dY.begin() + first, chart.dY.begin() + first + chart.iNoD[1]);
  const std::vector<CHART_POINT> line = legend_check::logical_line(&plot, x, y);
  ASSERT_EQ(line.size(), 5u);
  struct NAMED {
    const char* text;
    std::vector<size_t> pieces;  // the segments the text names
  };
  for (const NAMED& named : {NAMED{"Level 2 & 3", {0}}, NAMED{"Level 2", {1, 3}}}) {
    SCOPED_TRACE(named.text);
    std::vector<CHART_BOX> where;
    for (const WYKRES::PLACED_TEXT& t : plot.PlacedTexts())
      if (t.shown && !t.tag && t.line == 1 && t.lines.size() == 1 && t.lines[0] == named.text) where.push_back(t.box);
    const std::vector<std::string>& names = plot.LegendNames();
    for (size_t r = 0; r < names.size(); ++r) {
      if (names[r] != named.text) continue;
      const std::string& tag = plot.LegendSamples()[r].tag;
      ASSERT_FALSE(tag.empty()) << "a row for a piece of the line without a tag";
      const WYKRES::PLACED_TEXT* t = placed_tag(plot, tag);
      ASSERT_NE(t, nullptr) << "the row's tag stands nowhere";
      where.push_back(t->box);
    }
    ASSERT_FALSE(where.empty()) << "named nowhere";
    for (const CHART_BOX& b : where) {
      double own = HUGE_VAL, other = HUGE_VAL;
      for (size_t k = 0; k + 1 < line.size(); ++k) {
        const double d = box_distance(line, k, b);
        const bool named_piece = std::find(named.pieces.begin(), named.pieces.end(), k) != named.pieces.end();
        (named_piece ? own : other) = std::min(named_piece ? own : other, d);
      }
      EXPECT_LE(own, 5.0) << "not beside the piece it names";
      EXPECT_LT(own, other) << "nearer to another piece of the line";
    }
  }
}

// The tab's grid analysed with every pilot and damper in the loop; every
// chart of the tab at one window size (the criteria with the default axes
// and fitted to the data): alike rows told apart.
TEST_P(TarnLegendSamples, AlikeRowsAreToldApartInEveryChart) {
  const TARN_CASE& c = *GetParam();
  const WINDOW_SIZE& size = kSizes[c.size];
  const std::string data = tarn_test::make_temp_dir("legend_data") + "/" + c.folder + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + c.folder, data, fs::copy_options::recursive);
  APP_RUN app({"Legend samples", data});
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  MainWindow& mw = *app->pMainWindow;
  mw.main_window->resize(0, 0, size.w, size.h);
  app->PostCommand(CMD_EIGENVALUES);
  app.Passes(1);
  ASSERT_TRUE(app->StabilityTabShown());
  StabilityGroup& g = *mw.stability_group;
  tarn_app_test::analyse_closed_loop(app, g, c.v0, c.v1, c.dv, c.h0, c.h1, c.dh);
  ASSERT_NE(app->StabOut2, nullptr) << "no closed-loop set";
  ASSERT_EQ(mw.main_window->w(), size.w);
  int charts = 0, alike = 0, cap_checked = 0;
  const auto check = [&](int fitting) {
    app.Passes(2);
    tarn_gui_test::pump(3);
    const int index = g.ChartIndex();
    SCOPED_TRACE("chart " + std::to_string(index) + " (" + kChartTable[index].title + ")" +
                 (fitting ? ", fitted to the data" : ""));
    ++charts;
    const bool cap = index == 6 && size.w == 1920;
    if (alike_rows(*g.chart).empty() && !cap) return;
    alike += static_cast<int>(alike_rows(*g.chart).size());
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(g.chart);
    EXPECT_TRUE(tarn_gui_test::save_png(image, png_dir() + "/" + c.name + "_" + std::to_string(index) + "_" +
                                                   std::to_string(fitting) + ".png"));
    expect_told_apart(image, *g.chart);
    if (cap) {
      expect_cap_pieces_named(*g.chart, *app->pCharts->Chart(index));
      ++cap_checked;
    }
  };
  // Packed buttons are laid out when drawn: each list is drawn before its
  // buttons are clicked.
  const auto show_list = [&](Fl_Button* kind) {
    tarn_gui_test::click_widget(kind);
    app.Passes(1);
    tarn_gui_test::pump(3);
  };
  show_list(g.kind[1]);
  for (int k = 0; k < StabilityGroup::kCharacteristics; ++k) {
    tarn_gui_test::click_widget(g.characteristic[k]);
    check(0);
  }
  show_list(g.kind[2]);
  for (int k = 0; k < StabilityGroup::kTrimItems; ++k) {
    tarn_gui_test::click_widget(g.trim[k]);
    check(0);
  }
  show_list(g.kind[0]);
  for (int fitting : {0, 1}) {
    tarn_gui_test::click_widget(fitting ? g.fit_data : g.fit_default);
    ASSERT_EQ(g.Fitting(), fitting);
    for (int m = 0; m < StabilityGroup::kMotions; ++m) {
      tarn_gui_test::click_widget(g.motion[m]);
      for (int k = 0; k + 1 < g.criterion[m]->size(); ++k) {
        g.criterion[m]->value(k);
        g.criterion[m]->do_callback();
        check(fitting);
      }
    }
  }
  EXPECT_EQ(charts, StabilityGroup::kCharacteristics + StabilityGroup::kTrimItems + 2 * chart_group_first(CHART_TRIM));
  EXPECT_GT(alike, 0) << "no alike rows to tell apart";
  EXPECT_EQ(cap_checked, size.w == 1920 ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TarnLegendSamples,
                         testing::Values(&kTarnCases[0], &kTarnCases[1], &kTarnCases[2], &kTarnCases[3]),
                         [](const testing::TestParamInfo<const TARN_CASE*>& info) {
                           return std::string(info.param->name);
                         });

// ----------------------------------------------------------- Performance

using PerfLegendSamples = tarn_gui_test::PerfAppTest;

// Every chart of the three tabs of both samples' files at both sizes:
// alike rows told apart.
TEST_F(PerfLegendSamples, AlikeRowsAreToldApartInEveryChart) {
  int legends = 0;
  for (const char* sample : {"f16", "light"}) {
    SCOPED_TRACE(sample);
    Start(std::string(TARN_SOURCE_DIR) + "/data/perf/" + sample + ".txt");
    ASSERT_EQ(app_->iDataFileStat, 1);
    Fl_Double_Window* window = app_->ui->main_window;
    for (const WINDOW_SIZE& size : kSizes) {
      SCOPED_TRACE(size.name);
      window->resize(0, 0, size.w, size.h);
      tarn_gui_test::pump(3);
      ASSERT_EQ(window->w(), size.w);
      for (int code = 5; code <= 22; ++code) {
        SCOPED_TRACE("command " + std::to_string(code));
        Command(code);
        Plot2D* chart = VisibleChart();
        legends += chart->LegendNames().empty() ? 0 : 1;
        if (alike_rows(*chart).empty()) continue;
        const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
        EXPECT_TRUE(tarn_gui_test::save_png(image, png_dir() + "/perf_" + sample + "_" + size.name + "_" +
                                                       std::to_string(code) + ".png"));
        expect_told_apart(image, *chart);
      }
    }
    TearDown();
  }
  EXPECT_GT(legends, 30);
}

}  // namespace
