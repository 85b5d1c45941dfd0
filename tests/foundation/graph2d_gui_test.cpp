// The chart panel on a display: layout after the first paint, the legend
// with two curves and without it, held buttons changing the picture, and
// the empty frame of a panel whose curves are gone.
#include "foundation/gui/graph2d.h"

#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gui/picture_export.h"
#include "tests/support/gui_harness.h"

namespace {

using tarn_gui_test::pump;

// The chart's picture; (x, y) in logical units scaled to its pixels.
struct PICTURE {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* pixel(int px, int py) const {  // py counted from the bottom
    return &rgb[static_cast<size_t>(h - 1 - py) * rgb_row_length(w) + 3 * static_cast<size_t>(px)];
  }
  int px(double x) const { return static_cast<int>(x * w / 640); }
  int py(double y) const { return static_cast<int>(y * h / 480); }
};

PICTURE read_chart(WYKRES* chart) {
  PICTURE p;
  if (!chart->MakeCurrentTarget()) return p;
  unsigned char* pixels = read_gl_pixels(&p.w, &p.h);
  if (!pixels) return PICTURE{};
  p.rgb.assign(pixels, pixels + rgb_row_length(p.w) * p.h);
  std::free(pixels);
  return p;
}

bool dark_near(const PICTURE& p, double x, double y) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const unsigned char* c = p.pixel(p.px(x) + dx, p.py(y) + dy);
      if (c[0] < 160 && c[1] < 160 && c[2] < 160) return true;
    }
  }
  return false;
}

class PanelOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(925, 659, "panel"));
    panel = new GRAPH2D_CLASS(0, 0, 925, 659);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    pump(5);
    for (int i = 0; i < 40; ++i) {
      x0[i] = i;
      y0[i] = 0.1 * i;
      x1[i] = i;
      y1[i] = 0.05 * i;
    }
    panel->colours = colours;
    panel->stipples = stipples;
    panel->styles = styles;
    panel->names = names;
    panel->x_caption = "x";
    panel->y_caption = "y";
    panel->x_grid_button->value(0);
    panel->y_grid_button->value(0);
  }
  void TearDown() override { window.reset(); }
  void Show(int curves) {
    panel->SetCurves(counts, curves, xs, ys, 0, 0, 0);
    panel->Redraw();
    panel->chart->redraw();
    panel->redraw();
    pump(3);
  }
  std::unique_ptr<Fl_Window> window;
  GRAPH2D_CLASS* panel = nullptr;
  double x0[40], y0[40], x1[40], y1[40];
  const double* xs[2] = {x0, x1};
  const double* ys[2] = {y0, y1};
  int counts[2] = {40, 40};
  int colours[2] = {1, 4}, stipples[2] = {0xFFFF, 0xFFFF}, styles[2] = {0, 1};
  const char* names[2] = {"first", "second"};
};

// Pixels of two pictures of one size that differ.
int pixels_unlike(const PICTURE& a, const PICTURE& b) {
  if (a.w != b.w || a.h != b.h) return a.w * a.h + 1;
  int n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]) > 8) {
          ++n;
          break;
        }
  return n;
}

// A panel whose curves are gone paints the empty frame - the picture of a
// panel never given data, every pixel light grey - not the curves it drew
// last; so does "Default" pressed then. Blank empties the picture and keeps
// the data, which the next Redraw draws again.
TEST_F(PanelOnScreen, APanelWithoutCurvesShowsTheEmptyFrame) {
  panel->Redraw();
  pump(3);
  const PICTURE never_fed = read_chart(panel->chart);
  ASSERT_GT(never_fed.w, 0);
  CHART_RGB grey;
  ASSERT_TRUE(chart_palette(7, &grey));
  for (int y = 0; y < never_fed.h; y += 7)
    for (int x = 0; x < never_fed.w; x += 7)
      ASSERT_NEAR(never_fed.pixel(x, y)[0], grey.r * 255, 2) << x << " " << y;

  const int none[2] = {0, 0};
  struct CASE {
    const char* what;
    std::function<void()> empty;
  };
  const CASE cases[] = {
      {"curves without points", [&] { panel->SetCurves(none, 2, xs, ys, 0, 0, 0); }},
      {"no curves at all", [&] { panel->SetCurves(nullptr, 0, nullptr, nullptr, 0, 0, 0); }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    Show(2);
    const PICTURE drawn = read_chart(panel->chart);
    ASSERT_GT(pixels_unlike(drawn, never_fed), 1000) << "the curves are drawn";
    c.empty();
    EXPECT_EQ(panel->data_present, 0);
    panel->Redraw();
    pump(3);
    PICTURE now = read_chart(panel->chart);
    EXPECT_EQ(pixels_unlike(now, never_fed), 0);
    EXPECT_GT(pixels_unlike(now, drawn), 1000);
    panel->default_button->value(1);
    panel->Redraw();
    panel->default_button->value(0);
    pump(3);
    now = read_chart(panel->chart);
    EXPECT_EQ(pixels_unlike(now, never_fed), 0) << "after Default";
  }

  Show(2);
  const PICTURE drawn = read_chart(panel->chart);
  panel->Blank();
  pump(3);
  EXPECT_EQ(pixels_unlike(read_chart(panel->chart), never_fed), 0);
  EXPECT_EQ(panel->data_present, 1);
  panel->Redraw();
  pump(3);
  EXPECT_EQ(pixels_unlike(read_chart(panel->chart), drawn), 0);
}

TEST_F(PanelOnScreen, ChildrenAreLaidOutForThePanelSize) {
  EXPECT_EQ(panel->default_button->x(), 809);
  EXPECT_EQ(panel->default_button->y(), 621);
  EXPECT_EQ(panel->legend_button->w(), 70);
  EXPECT_EQ(panel->chart->w(), 871);
  EXPECT_EQ(panel->chart->h(), 605);
  EXPECT_EQ(panel->pan_down->y(), 581);
}

TEST_F(PanelOnScreen, LegendWithTwoCurvesOnly) {
  Show(2);
  PICTURE p = read_chart(panel->chart);
  ASSERT_EQ(p.w, 871);
  // Where the legend was placed (clear of the curves).
  const CHART_LEGEND_BOX box = panel->chart->LegendLayout();
  ASSERT_GT(box.right, box.left);
  EXPECT_TRUE(dark_near(p, box.left, (box.top + box.bottom) / 2));
  EXPECT_TRUE(dark_near(p, (box.left + box.right) / 2, box.top));
  const unsigned char* sample = p.pixel(p.px(box.line_x0 + 8), p.py(box.first_row_y));
  EXPECT_GT(sample[2], sample[0] + 50) << "row 0 shows curve 0's blue";

  panel->legend_button->value(0);
  Show(2);
  p = read_chart(panel->chart);
  EXPECT_FALSE(dark_near(p, box.left, (box.top + box.bottom) / 2));

  panel->legend_button->value(1);
  Show(1);
  p = read_chart(panel->chart);
  EXPECT_FALSE(dark_near(p, box.left, (box.top + box.bottom) / 2)) << "one curve: no legend";
}

TEST_F(PanelOnScreen, LegendRowsShowTheCurvesAsDrawn) {
  styles[1] = 12;  // the second curve: squares without a line
  Show(2);
  const PICTURE p = read_chart(panel->chart);
  const CHART_LEGEND_BOX box = panel->chart->LegendLayout();
  ASSERT_GT(box.right, box.left);
  auto red_near = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const unsigned char* c = p.pixel(p.px(x) + dx, p.py(y) + dy);
        if (c[0] > c[1] + 50 && c[0] > c[2] + 50) return true;
      }
    }
    return false;
  };
  const double row = box.first_row_y - 15;
  EXPECT_TRUE(red_near(box.marker_x + 4, row)) << "the square's side";
  EXPECT_FALSE(red_near(box.line_x0 + 3, row)) << "no sample line for markers only";
  EXPECT_FALSE(red_near(box.line_x1 - 3, row)) << "no sample line for markers only";
  // The first curve (style 0) keeps its line.
  const unsigned char* sample = p.pixel(p.px(box.line_x0 + 3), p.py(box.first_row_y));
  EXPECT_GT(sample[2], sample[0] + 50);
}

TEST_F(PanelOnScreen, HeldButtonsChangeTheView) {
  Show(2);
  // The second curve has markers: 2 % of the span's room at each side.
  const double fitted = 39 * 1.04;
  EXPECT_NEAR(panel->x_range, fitted, 1e-9);
  panel->zoom_x_in->value(1);
  panel->Redraw();
  panel->Redraw();  // held over two redraws: two steps
  panel->zoom_x_in->value(0);
  EXPECT_NEAR(panel->x_range, fitted * 0.81, 1e-9);
  panel->default_button->value(1);
  panel->Redraw();
  panel->default_button->value(0);
  EXPECT_NEAR(panel->x_range, fitted, 1e-9);
  // The grid toggles reach the chart: dashed lines inside the plot.
  panel->x_grid_button->value(1);
  panel->Redraw();
  EXPECT_EQ(panel->chart->x_grid, 1);
}

// Pan buttons pressed as the owner polls them (one step a picture), at the
// default view, zoomed in and zoomed out: the view drawn moves the way the
// arrow points - up shows higher values, right larger x - or, at the limit,
// stays; it never moves the other way. The limit is the data with the room
// the default view leaves around them (5 % above and below): a view
// narrower than that stays inside it, one wider keeps it all in sight, and
// the default view itself, which fits it exactly, stays.
TEST_F(PanelOnScreen, PanMovesTheViewTheWayItsArrowPoints) {
  styles[1] = 0;  // lines only: the x view fits the data exactly
  Show(2);
  const double data_x0 = 0, data_x1 = 39, data_y0 = 0, data_y1 = 3.9;
  ASSERT_DOUBLE_EQ(panel->x_range, data_x1 - data_x0);
  ASSERT_NEAR(panel->y_range, 1.1 * (data_y1 - data_y0), 1e-12);
  auto press = [&](Fl_Button* b) {
    b->value(1);
    panel->Redraw();
    b->value(0);
  };
  struct ZOOM {
    const char* name;
    int x_in, y_in;  // zoom steps (negative: out)
    bool moves;      // whether the view has room to pan
  };
  const ZOOM zooms[] = {{"default view", 0, 0, false}, {"zoomed in", 3, 3, true}, {"zoomed out", -2, -2, true}};
  struct PAN {
    const char* name;
    Fl_Button* button;
    bool x;    // else y
    int sign;  // +1: toward larger values
  };
  const PAN pans[] = {{"up", panel->pan_up, false, +1},
                      {"down", panel->pan_down, false, -1},
                      {"left", panel->pan_left, true, -1},
                      {"right", panel->pan_right, true, +1}};
  for (const ZOOM& z : zooms) {
    for (const PAN& pan : pans) {
      SCOPED_TRACE(std::string(z.name) + ", " + pan.name);
      press(panel->default_button);
      for (int k = 0; k < std::abs(z.x_in); ++k) press(z.x_in > 0 ? panel->zoom_x_in : panel->zoom_x_out);
      for (int k = 0; k < std::abs(z.y_in); ++k) press(z.y_in > 0 ? panel->zoom_y_in : panel->zoom_y_out);
      // The view as drawn: the chart's axis origin.
      auto drawn_min = [&] { return pan.x ? panel->chart->XAxis().origin : panel->chart->YAxis().origin; };
      const double range = pan.x ? panel->x_range : panel->y_range;
      const double room_y = 0.05 * (data_y1 - data_y0);
      const double lo = pan.x ? data_x0 : data_y0 - room_y, hi = pan.x ? data_x1 : data_y1 + room_y;
      double before = drawn_min();
      press(pan.button);
      const double first = pan.sign * (drawn_min() - before);
      if (z.moves) {
        EXPECT_GT(first, 1e-9 * range) << "the first step moves the view the way the arrow points";
      } else {
        EXPECT_NEAR(first, 0, 1e-9 * range) << "the default view fits the data with their room: it stays";
      }
      // Held on: step by step the same way, up to the limit and no further.
      before = drawn_min();
      for (int k = 0; k < 60; ++k) {
        press(pan.button);
        const double now = drawn_min();
        EXPECT_GE(pan.sign * (now - before), 0) << "step " << k;
        before = now;
      }
      EXPECT_NEAR(pan.x ? panel->x_range : panel->y_range, range, 1e-9 * range) << "panning keeps the zoom";
      const double tol = 1e-9 * (hi - lo);
      if (range <= hi - lo) {
        EXPECT_GE(before, lo - tol);
        EXPECT_LE(before + range, hi + tol);
      } else {
        EXPECT_LE(before, lo + tol);
        EXPECT_GE(before + range, hi - tol);
      }
    }
  }
}

// The outer markers of a chart of points stand whole inside the frame: the
// fitted view leaves them room, read back from the picture (every marker's
// colour on both sides of its centre).
TEST_F(PanelOnScreen, OuterMarkersStandWholeInsideTheFrame) {
  // One point a curve, as the gain chart shows its records: circles at the
  // outer speeds 80 and 150 and two between, at two altitudes.
  const double vx[4] = {80, 150, 97.5, 132.5}, vy[4] = {1000, 3000, 1000, 3000};
  const double* px[4] = {&vx[0], &vx[1], &vx[2], &vx[3]};
  const double* py[4] = {&vy[0], &vy[1], &vy[2], &vy[3]};
  int n[4] = {1, 1, 1, 1}, red[4] = {4, 4, 4, 4}, solid[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  int circles[4] = {1, 1, 1, 1}, crosses[4] = {4, 4, 4, 4};
  for (int* marker : {circles, crosses}) {
    SCOPED_TRACE(marker == circles ? "circles" : "crosses");
    panel->colours = red;
    panel->stipples = solid;
    panel->styles = nullptr;  // the owner hands its styles after the curves
    panel->legend_button->value(0);
    panel->SetCurves(n, 4, px, py, 0, 0, 0);
    panel->styles = marker;
    panel->Redraw();
    panel->chart->redraw();
    pump(3);
    const PICTURE p = read_chart(panel->chart);
    ASSERT_GT(p.w, 0);
    const CHART_AREA area = panel->chart->PlotArea();
    const CHART_AXIS xa = panel->chart->XAxis(), ya = panel->chart->YAxis();
    const double half = kChartMarkerSize / 2.0;
    auto red_at = [&](double x, double y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int ix = p.px(x) + dx, iy = p.py(y) + dy;
          if (ix < 0 || iy < 0 || ix >= p.w || iy >= p.h) continue;
          const unsigned char* c = p.pixel(ix, iy);
          if (c[0] > c[1] + 60 && c[0] > c[2] + 60) return true;
        }
      return false;
    };
    for (int i = 0; i < 4; ++i) {
      const double x = chart_position(xa, vx[i]), y = chart_position(ya, vy[i]);
      EXPECT_GE(x - half, area.left + 1) << "marker " << i << " inside the frame";
      EXPECT_LE(x + half, area.right - 1) << "marker " << i << " inside the frame";
      EXPECT_GE(y - half, area.bottom + 1) << "marker " << i;
      EXPECT_LE(y + half, area.top - 1) << "marker " << i;
      // Its outline drawn on both sides of the centre: not cut by the frame.
      int left = 0, right = 0;
      for (double d = -half - 1; d <= half + 1; d += 0.5) {
        for (double e = 1; e <= half + 1; e += 0.5) {
          left += red_at(x - e, y + d) ? 1 : 0;
          right += red_at(x + e, y + d) ? 1 : 0;
        }
      }
      EXPECT_GT(left, 3) << "marker " << i << " has its left half";
      EXPECT_GT(right, 3) << "marker " << i << " has its right half";
    }
    EXPECT_EQ(panel->chart->OutsidePoints(), 0);
  }
}

// Points whose airspeeds (or altitudes) differ by rounding alone, 1e-14 of
// their size, as three trims at one airspeed give them: the axis is flat,
// widened about them, so they stand at one place in the middle of it, under
// tick labels of a few digits that stand apart from each other. Read back
// from the picture: the markers' red and the labels' row.
TEST_F(PanelOnScreen, PointsApartByRoundingAloneStandAtOnePlaceUnderReadableLabels) {
  struct CASE {
    const char* name;
    double x[3], y[3];
    bool flat_x;  // else flat y
  } cases[] = {
      {"one airspeed", {54.99999999999999289, 55, 55.00000000000001421}, {500, 1500, 2500}, true},
      {"one altitude", {80, 100, 120}, {1e5 * (1 - 1e-14), 1e5, 1e5 * (1 + 1e-14)}, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const double* px[3] = {&c.x[0], &c.x[1], &c.x[2]};
    const double* py[3] = {&c.y[0], &c.y[1], &c.y[2]};
    int n[3] = {1, 1, 1}, red[3] = {4, 4, 4}, solid[3] = {0xFFFF, 0xFFFF, 0xFFFF}, circles[3] = {11, 11, 11};
    panel->colours = red;
    panel->stipples = solid;
    panel->styles = circles;
    panel->legend_button->value(0);
    panel->SetCurves(n, 3, px, py, 0, 0, 0);
    panel->Redraw();
    panel->chart->redraw();
    pump(3);
    const PICTURE p = read_chart(panel->chart);
    ASSERT_GT(p.w, 0);
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(panel->chart);
    ASSERT_EQ(image.w, p.w);
    ASSERT_EQ(image.h, p.h);
    ASSERT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/graph2d_rounding_" +
                                                   (c.flat_x ? "airspeed" : "altitude") + ".png"));
    const CHART_AREA area = panel->chart->PlotArea();
    const CHART_AXIS xa = panel->chart->XAxis(), ya = panel->chart->YAxis();
    // At one place, in the middle of the flat axis.
    const double middle = c.flat_x ? (area.left + area.right) / 2 : (area.bottom + area.top) / 2;
    for (int i = 0; i < 3; ++i) {
      const double at = c.flat_x ? chart_position(xa, c.x[i]) : chart_position(ya, c.y[i]);
      EXPECT_NEAR(at, middle, 0.5) << "point " << i;
    }
    // The markers' red lies in one column (row) of marker width.
    int lo = 1 << 30, hi = -1, reds = 0;
    for (int y = p.py(area.bottom) + 2; y < p.py(area.top) - 1; ++y)
      for (int x = p.px(area.left) + 2; x < p.px(area.right) - 1; ++x) {
        const unsigned char* q = p.pixel(x, y);
        if (!(q[0] > q[1] + 60 && q[0] > q[2] + 60)) continue;
        ++reds;
        const int along = c.flat_x ? x : y;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
      }
    ASSERT_GT(reds, 3 * 8) << "three circles drawn";
    const int mid_px = c.flat_x ? p.px(middle) : p.py(middle);
    EXPECT_GE(lo, mid_px - kChartMarkerSize) << "a marker left of (below) the middle";
    EXPECT_LE(hi, mid_px + kChartMarkerSize) << "a marker right of (above) the middle";
    // Labels of a few digits.
    EXPECT_LE(c.flat_x ? panel->x_decimals : panel->y_decimals, 2);
    EXPECT_LE(c.flat_x ? panel->x_label_width : panel->y_label_width, 8);
    // The X labels' row: separate labels, none wider than the distance
    // between two ticks (labels that run together make one wide run).
    const int fs = chart_font_size(panel->chart->w(), panel->chart->h());
    const double baseline = std::trunc(area.bottom) - 18 - fs;
    const int top_row = p.py(baseline + 0.7 * fs * 480.0 / p.h), bottom_row = p.py(baseline);
    // Runs of columns with a dark pixel, gaps under 4 pixels joined (the
    // picture's rows counted from the top).
    const std::vector<std::pair<int, int>> runs =
        tarn_gui_test::dark_column_runs(image, p.h - 1 - top_row, p.h - 1 - bottom_row);
    const double spacing_px = panel->x_step * xa.scale * p.w / 640;
    EXPECT_GE(runs.size(), 3u) << "the X labels stand apart";
    for (const auto& r : runs) EXPECT_LT(r.second - r.first + 1, spacing_px) << "labels run together at " << r.first;
  }
}

// The points a chart cannot place are counted, and only those: whatever
// the view, the count is the number of points outside the view's ranges,
// counted here in data units. An auto-fitted view holds every point, its
// extremes on the frame included; a fixed view counts those beyond it, also
// when they lie beyond by a hair.
TEST_F(PanelOnScreen, OutsideCountIsThePointsBeyondTheViewInDataUnits) {
  struct CASE {
    const char* name;
    std::vector<double> x, y;
    bool fixed;  // else auto fit
    double x_min, y_min, x_range, y_range;
  };
  // Airspeeds on 80 and 150 m/s and values that binary fractions cannot
  // hold; offsets far from zero; a fixed view with points on its ends,
  // just beyond them and far beyond.
  const CASE cases[] = {
      {"airspeeds 80 to 150", {80, 80, 97.5, 115, 132.5, 150, 150}, {0.1, 0.3, 0.7, 1.1, 0.9, 0.3, 0.7},
       false, 0, 0, 0, 0},
      {"tenths", {0.1, 0.2, 0.3, 0.4, 0.7}, {-0.3, 0.1, 0.7, 2.3, 0.6}, false, 0, 0, 0, 0},
      {"far from zero", {100000.1, 100000.3, 100000.7}, {7000.01, 7000.02, 7000.03}, false, 0, 0, 0, 0},
      {"fixed view", {0.1, 0.7, 0.1, 0.4, 0.7 + 1e-5, -5, 0.4, 0.4},
       {0.25, 0.75, 0.75, 0.5, 0.5, 0.5, 0.75 + 1e-5, 0.25 - 3}, true, 0.1, 0.25, 0.6, 0.5},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    const double* xs1[1] = {c.x.data()};
    const double* ys1[1] = {c.y.data()};
    const int counts1[1] = {n};
    panel->SetCurves(counts1, 1, xs1, ys1, 0, 0, 0);
    if (c.fixed) panel->SetRange(c.x_min, c.y_min, c.x_range, c.y_range);
    panel->Redraw();
    int beyond = 0;
    for (int k = 0; k < n; ++k) {
      const bool in = c.x[k] >= panel->x_min && c.x[k] <= panel->x_min + panel->x_range &&
                      c.y[k] >= panel->y_min && c.y[k] <= panel->y_min + panel->y_range;
      beyond += in ? 0 : 1;
    }
    if (!c.fixed) {
      EXPECT_EQ(beyond, 0) << "an auto-fitted view holds every point";
    } else {
      EXPECT_EQ(beyond, 4) << "two just beyond, two far beyond";
    }
    EXPECT_EQ(panel->chart->OutsidePoints(), beyond);
  }
  // Points without finite coordinates take no part in the fitting.
  const double x[] = {1, NAN, 2, INFINITY, 3}, y[] = {5, 6, -INFINITY, 7, 4};
  const double* xs1[1] = {x};
  const double* ys1[1] = {y};
  const int counts1[1] = {5};
  panel->SetCurves(counts1, 1, xs1, ys1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(panel->x_min, 1);
  EXPECT_DOUBLE_EQ(panel->x_range, 2);
  EXPECT_DOUBLE_EQ(panel->y_min, 4 - 0.05);
  EXPECT_DOUBLE_EQ(panel->y_range, 1.1);
}

}  // namespace
