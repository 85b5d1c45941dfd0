// The note of a chart whose mode is missing at some conditions, seen on a
// real window: the chart manager draws a characteristics chart and a
// criterion chart of a 1 x 3 grid into a shown chart widget, as the
// stability tab does (chart, then its points and note), and the test reads
// the window's pixels back and saves them as PNG (build folder,
// criteria_charts_png/). The note's red text must stand at the top of the
// frame, inside it, as wide as its longest line, also when the chart has no
// point at all (it moves sideways to keep clear of the criteria lines); a
// chart whose mode every condition holds shows no red there.
#include <gtest/gtest.h>

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "criteria_charts/criteria_charts_manager.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

constexpr int kShortPeriodCharacteristics = 30;
constexpr int kIcaoShortPeriod = 4;
constexpr int kNoteFont = FL_HELVETICA_BOLD;
constexpr int kNoteSize = 12;

struct NOTE_CASE {
  const char* name;
  int chart;
  bool criterion;
  int missing;    // conditions (of 3) without a short period, the last ones
  bool unstable;  // whether the spiral diverges at every condition
};
void PrintTo(const NOTE_CASE& c, std::ostream* os) { *os << c.name; }

// 1 altitude x 3 airspeeds with the usual modes; the short period taken out
// of the last conditions and the spiral made stable unless asked.
std::vector<STAB_POINT> table(const NOTE_CASE& c) {
  std::vector<STAB_POINT> t = stab_fixture::grid(1, 3);
  for (int k = 0; k < 3; ++k) {
    EIGEN_RESULT& e = t[static_cast<size_t>(k)].Eigen;
    for (int j = 0; j < 8; ++j) {
      if (k >= 3 - c.missing && e.iMode[j] == MODE_SHORT_PERIOD) e.iMode[j] = MODE_UNIDENTIFIED;
      if (!c.unstable && e.iMode[j] == MODE_SPIRAL) stab_fixture::set_root(e, j, MODE_SPIRAL, -std::fabs(e.dRe[j]), 0);
    }
  }
  return t;
}

// The note's lines as the analysis words them. The fixture's spiral root is
// +0.01 tas/100 [1/s], largest at the fastest condition.
std::vector<std::string> note_lines(const NOTE_CASE& c) {
  std::vector<std::string> lines;
  if (c.missing > 0) lines.push_back("short period not identified at " + std::to_string(c.missing) + " of 3 conditions");
  if (c.unstable) {
    const double largest = 0.01 * 100.0 / 100.0;
    char line[160];
    std::snprintf(line, sizeof line,
                  "unstable root at 3 of 3 conditions (largest %+.4f 1/s, spiral, doubles in 69 s)", largest);
    lines.push_back(line);
  }
  return lines;
}

// Horizontal extent [pixels] of the pure red pixels of the picture in the
// band between the logical heights y0 < y1, from logical x0 rightwards;
// their count. Logical units (kChartLogicalWidth x kChartLogicalHeight)
// stretch over the widget's pixels, bottom up.
struct RED {
  int count = 0;
  int left = 0, right = -1;
  int Width() const { return right >= left ? right - left + 1 : 0; }
};
RED red_in_band(const tarn_gui_test::IMAGE& image, double x0, double y0, double y1) {
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth;
  const double sy = static_cast<double>(image.h) / kChartLogicalHeight;
  RED r;
  r.left = image.w;
  for (int row = 0; row < image.h; ++row) {
    const double y = (image.h - 1 - row) / sy;
    if (y < y0 || y > y1) continue;
    for (int x = std::max(0, static_cast<int>(x0 * sx)); x < image.w; ++x) {
      const unsigned char* p = image.at(x, row);
      if (p[0] > 180 && p[1] < 80 && p[2] < 80) {
        ++r.count;
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x);
      }
    }
  }
  return r;
}

class ChartNoteOnScreen : public tarn_gui_test::GuiTest, public testing::WithParamInterface<NOTE_CASE> {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(660, 500, "chart note"));
    plot = new Plot2D(10, 10, 640, 480);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }

  // Shows the case's chart as the stability tab does and reads the widget.
  tarn_gui_test::IMAGE Show(CRITERIA_CHARTS& m, const NOTE_CASE& c, int fitting) {
    m.iFitting = fitting;
    if (c.criterion) {
      m.ShowCriterionChart(c.chart, 1);
    } else {
      m.ShowResultChart(c.chart);
    }
    m.Chart(c.chart)->ShowData();
    plot->redraw();
    tarn_gui_test::pump(10);
    return tarn_gui_test::read_widget(plot);
  }

  std::unique_ptr<Fl_Window> window;
  Plot2D* plot = nullptr;
};

TEST_P(ChartNoteOnScreen, TheNoteStandsAtTheTopOfTheFrame) {
  const NOTE_CASE& c = GetParam();
  const std::vector<STAB_POINT> t = table(c);
  CRITERIA_CHARTS m;
  m.SetWindow(plot);
  m.SetBackground(0);  // the tab's default: white lines on black
  m.SetData(t.data(), 3, 1, nullptr, 0, 0, 0);
  const std::vector<std::string> lines = note_lines(c);
  fl_font(kNoteFont, kNoteSize);
  double widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, fl_width(l.c_str()));
  for (int fitting : {0, 1}) {
    SCOPED_TRACE(fitting ? "fitted to the data" : "default axes");
    const tarn_gui_test::IMAGE image = Show(m, c, fitting);
    ASSERT_EQ(image.w, 640);
    EXPECT_TRUE(tarn_gui_test::save_png(image, chart_picture::png_dir() + "/note_" + c.name + "_" +
                                                   std::to_string(fitting) + ".png"));
    // The upper part of the frame, where the note is wanted: from its top
    // down by two lines more than the note has.
    const CHART_AREA area = plot->PlotArea();
    const double band = (lines.size() + 2.0) * kNoteSize;
    const RED red = red_in_band(image, area.left, area.top - band, area.top);
    if (lines.empty()) {
      EXPECT_EQ(red.count, 0);
      continue;
    }
    // Text of the width of the longest line, wholly inside the frame.
    EXPECT_GT(red.count, 40 * static_cast<int>(lines.size()));
    EXPECT_GT(red.Width(), 0.8 * widest);
    EXPECT_LT(red.Width(), 1.3 * widest + 10);
    EXPECT_GE(red.left, area.left * image.w / kChartLogicalWidth);
    EXPECT_LE(red.right, area.right * image.w / kChartLogicalWidth);
  }
}

// A chart drawn once only (the stability tab's first showing of a fresh
// analysis) already carries its whole note: the picture of the first
// drawing is that of a second one, and a chart without any point shows its
// "not identified" text in red below the note's band too.
TEST_P(ChartNoteOnScreen, TheFirstDrawingAlreadyShowsTheNote) {
  const NOTE_CASE& c = GetParam();
  const std::vector<STAB_POINT> t = table(c);
  CRITERIA_CHARTS m;
  m.SetWindow(plot);
  m.SetBackground(0);
  m.SetData(t.data(), 3, 1, nullptr, 0, 0, 0);
  const tarn_gui_test::IMAGE first = Show(m, c, 0);
  ASSERT_EQ(first.w, 640);
  EXPECT_TRUE(tarn_gui_test::save_png(first, chart_picture::png_dir() + "/note_once_" + c.name + ".png"));
  const CHART_AREA area = plot->PlotArea();
  const double band = (note_lines(c).size() + 2.0) * kNoteSize;
  const RED note = red_in_band(first, area.left, area.top - band, area.top);
  const RED below = red_in_band(first, area.left, area.bottom, area.top - band);
  if (!note_lines(c).empty()) {
    EXPECT_GT(note.count, 40 * static_cast<int>(note_lines(c).size()));
  } else {
    EXPECT_EQ(note.count, 0);
  }
  if (c.missing == 3) {
    EXPECT_GT(below.count, 40);
  }
  const tarn_gui_test::IMAGE second = Show(m, c, 0);
  ASSERT_EQ(second.w, first.w);
  ASSERT_EQ(second.h, first.h);
  int differ = 0;
  for (int row = 0; row < first.h; ++row)
    for (int x = 0; x < first.w; ++x)
      if (std::memcmp(first.at(x, row), second.at(x, row), 3) != 0) ++differ;
  EXPECT_EQ(differ, 0);
}

const NOTE_CASE kNoteCases[] = {
    {"CharacteristicsMissingAtTwo", kShortPeriodCharacteristics, false, 2, false},
    {"CharacteristicsMissingEverywhere", kShortPeriodCharacteristics, false, 3, false},
    {"CharacteristicsMissingAndUnstable", kShortPeriodCharacteristics, false, 3, true},
    {"CriterionMissingAtTwo", kIcaoShortPeriod, true, 2, false},
    {"CriterionMissingEverywhere", kIcaoShortPeriod, true, 3, false},
    {"CharacteristicsComplete", kShortPeriodCharacteristics, false, 0, false},
    {"CriterionComplete", kIcaoShortPeriod, true, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Each, ChartNoteOnScreen, testing::ValuesIn(kNoteCases),
                         [](const testing::TestParamInfo<NOTE_CASE>& info) { return std::string(info.param.name); });

}  // namespace
