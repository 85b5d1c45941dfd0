// The flight record's curves on a chart panel under a display: three
// variables against time with their titles and legend, one curve with its
// own Y title, the rules that keep the old titles (10 rows or fewer, a
// hidden tab, samples since the set-up), the empty frame over too few rows,
// and choice indices outside the table. The picture goes to
// $TARN_SCREENSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/picture_export.h"
#include "foundation/gui/wykres.h"
#include "foundation/tarn_config.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "simulation/acf_records.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

enum { kTime = 0, kHagl = 6, kTheta = 9, kTas = 14, kMach = 19 };

class FlightPlot : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    config.MaxNumberOfRows = 1000;
    record.reset(new FLIGHT_RECORD(nullptr, &config));
    window.reset(new Fl_Window(700, 500, "flight results"));
    graph = new GRAPH2D_CLASS(0, 0, 700, 500);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    graph->x_grid_button->value(0);
    graph->y_grid_button->value(0);
  }
  void TearDown() override {
    window.reset();
    record.reset();
  }
  // A climbing, accelerating flight of n passes of 0.5 s.
  void Fly(int n) {
    for (int k = 0; k < n; ++k) {
      ACF_INPUT in;
      ACF_OUTPUT out;
      out.dTime = 0.5 * k;
      out.dTAS = 100 + 2.0 * k;
      out.dHeightAboveGround = 300 + 20.0 * k;
      out.dTheta = 0.002 * k;
      record->AddSample(in, out);
    }
  }
  std::unique_ptr<Fl_Window> window;
  GRAPH2D_CLASS* graph = nullptr;
  TARN_config config;
  std::unique_ptr<FLIGHT_RECORD> record;
};

// Pixels of the chart close to palette colour index.
int pixels_of(GRAPH2D_CLASS* graph, int index) {
  CHART_RGB c;
  if (!chart_palette(index, &c)) return -1;
  if (!graph->chart->MakeCurrentTarget()) return -1;
  int w = 0, h = 0;
  unsigned char* p = read_gl_pixels(&w, &h);
  if (!p) return -1;
  int n = 0;
  const size_t row = rgb_row_length(w);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* q = p + y * row + 3 * x;
      if (std::abs(q[0] - c.r * 255) < 40 && std::abs(q[1] - c.g * 255) < 40 && std::abs(q[2] - c.b * 255) < 40) ++n;
    }
  std::free(p);
  return n;
}

TEST_F(FlightPlot, ThreeVariablesAgainstTimeWithTitlesAndLegend) {
  Fly(40);
  const int ys[5] = {kTas, kHagl, kTheta, kMach, kMach};
  ASSERT_TRUE(record->PlotCurves(*graph, 3, kTime, ys, true, true));
  tarn_gui_test::pump(3);
  EXPECT_STREQ(graph->x_caption, "Time [s]");
  EXPECT_STREQ(graph->y_caption, " ");
  EXPECT_EQ(graph->curve_count, 3);
  EXPECT_STREQ(graph->names[0], "TAS");
  EXPECT_STREQ(graph->names[1], "Hagl");
  EXPECT_STREQ(graph->names[2], "theta");
  EXPECT_EQ(graph->counts[0], 40);
  EXPECT_EQ(graph->x_arrays[1][39], 19.5);  // time column
  EXPECT_DOUBLE_EQ(graph->y_arrays[0][39], (100 + 2.0 * 39) * 3.6);
  // Each curve in its own colour: blue, green, cyan.
  for (int colour : {1, 2, 3}) EXPECT_GT(pixels_of(graph, colour), 50) << colour;
  tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(window.get());
  const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : tarn_test::make_temp_dir("shots");
  EXPECT_TRUE(tarn_gui_test::save_png(shot, folder + "/flight_record_plot.png"));
}

TEST_F(FlightPlot, OneCurveTakesItsDisplayNameAsTheYTitle) {
  Fly(20);
  const int ys[5] = {kTas, 0, 0, 0, 0};
  ASSERT_TRUE(record->PlotCurves(*graph, 1, kTime, ys, true, true));
  EXPECT_STREQ(graph->y_caption, "True airspeed [km:h]");
  EXPECT_EQ(graph->curve_count, 1);
}

TEST_F(FlightPlot, TitlesStayUnlessTheCurvesCanBeDrawn) {
  struct Case {
    const char* name;
    int rows;
    bool shown;
    bool sample_after_set_up;
    bool drawn;
  };
  const Case cases[] = {
      {"10 rows", 10, true, false, false},
      {"11 rows", 11, true, false, true},
      {"hidden tab", 40, false, false, false},
      {"a sample since the set-up", 40, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.reset(new FLIGHT_RECORD(nullptr, &config));
    Fly(c.rows);
    graph->x_caption = "old x";
    graph->y_caption = "old y";
    const int ys[5] = {kTas, kHagl, 0, 0, 0};
    if (c.sample_after_set_up) {
      EXPECT_FALSE(record->PlotCurves(*graph, 2, kTime, ys, true, false));  // set up while hidden
      Fly(1);
      EXPECT_FALSE(record->PlotCurves(*graph, 2, kTime, ys, false, c.shown));
    } else {
      EXPECT_EQ(record->PlotCurves(*graph, 2, kTime, ys, true, c.shown), c.drawn);
    }
    EXPECT_STREQ(graph->x_caption, c.drawn ? "Time [s]" : "old x");
    EXPECT_STREQ(graph->y_caption, c.drawn ? " " : "old y");
    EXPECT_EQ(graph->counts[0], c.rows);  // the columns went to the graph all the same
  }
}

// A flight drawn, then the record set up over rows too few to draw (a new
// flight's first ten samples, another aircraft's empty record): the chart
// shows the empty frame, every pixel light grey, not the earlier curves.
TEST_F(FlightPlot, TooFewRowsLeaveAnEmptyFrameNotTheEarlierCurves) {
  const int ys[5] = {kTas, kHagl, kTheta, 0, 0};
  for (int rows : {10, 0}) {
    SCOPED_TRACE(rows);
    record.reset(new FLIGHT_RECORD(nullptr, &config));
    Fly(40);
    ASSERT_TRUE(record->PlotCurves(*graph, 3, kTime, ys, true, true));
    tarn_gui_test::pump(3);
    const int all = graph->chart->w() * graph->chart->h();
    ASSERT_LT(pixels_of(graph, 7), all / 2) << "the flight is drawn on white";
    record->BeginFlight();
    Fly(rows);
    EXPECT_FALSE(record->PlotCurves(*graph, 3, kTime, ys, true, true));
    tarn_gui_test::pump(3);
    EXPECT_EQ(pixels_of(graph, 7), all) << "the earlier curves stay";
    EXPECT_EQ(pixels_of(graph, 1), 0);
  }
}

TEST_F(FlightPlot, IndicesOutsideTheTableReadTheTimeColumn) {
  Fly(15);
  const int ys[5] = {-1, 35, 200, kTas, kTas};
  ASSERT_TRUE(record->PlotCurves(*graph, 9, -1, ys, true, true));  // 9 curves: five at most
  EXPECT_EQ(graph->curve_count, 5);
  EXPECT_STREQ(graph->x_caption, "Time [s]");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(graph->y_arrays[i], graph->x_arrays[0]) << i;
  EXPECT_STREQ(graph->names[3], "TAS");
  // A file without rows is refused: the flight held before stays plotted.
  const int rows = graph->counts[0];
  ASSERT_GT(rows, 0);
  const std::string empty = tarn_test::make_temp_dir("plot") + "/empty.txt";
  ASSERT_TRUE(tarn_test::write_file(empty, "T\tU\t\n"));
  ResultsGroup tab(0, 0, 1022, 711);
  record->pResults = &tab;
  tab.iReplotRequest = 1;  // a load acts on the tab's request
  EXPECT_FALSE(record->Load(empty.c_str()));
  record->pResults = nullptr;
  EXPECT_TRUE(record->PlotCurves(*graph, 2, kTime, ys, true, true));
  EXPECT_EQ(graph->counts[0], rows);
}

}  // namespace
