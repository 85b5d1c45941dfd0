// Plot2D without a display: stored ranges, tick formats, zoom and pan,
// captions, automatic ranges and the legend box.
#include "foundation/gui/plot2d.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

TEST(Plot2DRanges, StoredViewFromTwoEndsInEitherOrder) {
  struct CASE {
    double a, b, min, range;
  } cases[] = {
      {5, 1, 1, 4},      {1, 5, 1, 4},        // either order
      {2, 2, 1.8, 0.4},  {-2, -2, -2.2, 0.4},  // a flat view widened by 10 % of each end
      {0, 0, 0, 0},                            // nothing to widen
      {3, 3 + 5e-7, 2.7, 0.60000055},           // under 1e-6 counts as flat
      // Ends apart by rounding alone, 1e-14 of their size: flat at any size.
      {55 * (1 - 1e-14), 55 * (1 + 1e-14), 49.5, 11},
      {2e9 * (1 + 1e-14), 2e9 * (1 - 1e-14), 1.8e9, 4e8},
      {-7e12 * (1 - 1e-14), -7e12 * (1 + 1e-14), -7.7e12, 1.4e12},
      // A span its labels can show stays, small or large.
      {1000, 1000.001, 1000, 0.001},
      {2e9, 2e9 + 10, 2e9, 10},
  };
  for (const CASE& c : cases) {
    double min = -99, range = -99;
    chart_stored_range(c.a, c.b, &min, &range);
    const double tol = 1e-12 * std::max(1.0, std::fabs(c.min));
    EXPECT_NEAR(min, c.min, tol) << c.a << " " << c.b;
    EXPECT_NEAR(range, c.range, tol) << c.a << " " << c.b;
  }
}

TEST(Plot2DRanges, FlatSpansAreRoundingOrBelowTheFloor) {
  struct CASE {
    double a, b, floor;
    bool flat;
  } cases[] = {
      {55, 55, 0, true},
      {54.99999999999999289, 55.00000000000001421, 0, true},  // two trims' airspeeds
      {55.00000000000001421, 54.99999999999999289, 0, true},  // either order
      {1e5 * (1 - 1e-14), 1e5 * (1 + 1e-14), 0, true},
      {55, 55 * (1 + 1e-6), 0, false},  // a millionth: its labels show it
      {0, 0, 0, true},
      {0, 1e-12, 0, false},  // small values apart by their own size
      {0, 1e-12, 1e-10, true},  // but under a floor
      {3, 3 + 5e-7, 1e-6, true},
      {3, 3 + 2e-6, 1e-6, false},
  };
  for (const CASE& c : cases) EXPECT_EQ(chart_flat_span(c.a, c.b, c.floor), c.flat) << c.a << " " << c.b;
}

TEST(Plot2DTicks, StepsDecimalsAndWidths) {
  struct CASE {
    double min, range;
    bool x;
    double step;
    int decimals, width;
  } cases[] = {
      // 0.9 x 0.25 = 0.225: step 0.1, 1 decimal; 0.25 < 0.3: x step 0.02, 2 decimals.
      {0, 0.25, true, 0.02, 2, 4},
      {0, 0.25, false, 0.05, 2, 4},
      // 225: step 100; 250 < 300: x 20, y 50; 0 decimals; width 0 + 2 + 2.
      {0, 250, true, 20, 0, 4},
      {0, 250, false, 50, 0, 4},
      // 4.5: step 1, 5 >= 3 so it stays; width 0 + trunc(log10 5) + 2.
      {0, 5, true, 1, 0, 2},
      // 2.5 < 3: a fifth of 1 and one more decimal.
      {0, 2.5, true, 0.2, 1, 3},
      // Negative views: the width counts the digits of the larger magnitude.
      {-1000, 500, false, 100, 0, 5},
      // 1.35: step 1; 1.5 < 3: y step 0.5 and one decimal; width 1 + 0 + 2.
      {-0.5, 1.5, false, 0.5, 1, 3},
  };
  for (const CASE& c : cases) {
    const CHART_TICK_FORMAT f = chart_tick_format(c.min, c.range, c.x);
    EXPECT_NEAR(f.step, c.step, 1e-12) << c.min << " " << c.range << " " << c.x;
    EXPECT_EQ(f.decimals, c.decimals) << c.min << " " << c.range;
    EXPECT_EQ(f.width, c.width) << c.min << " " << c.range;
  }
}

TEST(Plot2DTicks, RangesWithoutExtentGiveNoStep) {
  for (double range : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    const CHART_TICK_FORMAT f = chart_tick_format(0, range, true);
    EXPECT_EQ(f.step, 0) << range;
    EXPECT_EQ(f.decimals, 0);
    EXPECT_EQ(f.width, 2);
  }
}

TEST(Plot2DZoom, ZoomAndPanSteps) {
  double min = 0, range = 0;
  // Two steps in on 0..100: 5 + 0.05 x 90 = 9.5, range 81; one pan: + 4.05.
  chart_zoom_pan(0, 100, 2, 0, &min, &range);
  EXPECT_NEAR(min, 9.5, 1e-12);
  EXPECT_NEAR(range, 81, 1e-12);
  chart_zoom_pan(0, 100, 2, 1, &min, &range);
  EXPECT_NEAR(min, 13.55, 1e-12);
  // One step out: range 100 / 0.9, min moved down by 5 % of the new range.
  chart_zoom_pan(0, 100, -1, 0, &min, &range);
  EXPECT_NEAR(range, 1000.0 / 9, 1e-9);
  EXPECT_NEAR(min, -50.0 / 9, 1e-9);
  // Negative pan moves down.
  chart_zoom_pan(10, 20, 0, -3, &min, &range);
  EXPECT_NEAR(min, 7, 1e-12);
  EXPECT_NEAR(range, 20, 1e-12);
  // One step in, then one step out from there, returns to the start.
  double min_in = 0, range_in = 0;
  chart_zoom_pan(-7, 31, 1, 0, &min_in, &range_in);
  chart_zoom_pan(min_in, range_in, -1, 0, &min, &range);
  EXPECT_NEAR(min, -7, 1e-12);
  EXPECT_NEAR(range, 31, 1e-12);
}

TEST(Plot2DZoom, HugeCountsFinish) {
  double min = 0, range = 0;
  chart_zoom_pan(0, 100, INT_MAX, INT_MIN, &min, &range);
  EXPECT_GE(range, 0);
  EXPECT_TRUE(std::isfinite(min));
}

TEST(Plot2DLegend, BoxEndsOnThePlotsRightEdge) {
  const CHART_AREA area{30, 68, 620, 456};
  const CHART_LEGEND_BOX b = plot2d_legend_box(area, 2, 8);  // 40 + 7.5 x 8 = 100 wide
  EXPECT_FLOAT_EQ(b.right, 620);
  EXPECT_FLOAT_EQ(b.right - b.left, 100);
  EXPECT_FLOAT_EQ(b.top, 436);
  EXPECT_FLOAT_EQ(b.bottom, 396);  // 456 - 30 - 30
  EXPECT_FLOAT_EQ(b.first_row_y, 426);
  EXPECT_FLOAT_EQ(b.line_x0, 530);
  EXPECT_FLOAT_EQ(b.line_x1, 560);
  EXPECT_FLOAT_EQ(b.marker_x, 545);
  // Names as drawn wider than the room (box width - 50 - 5) widen it to the left.
  struct CASE {
    int longest;
    float text_width, left;
  } cases[] = {{8, 0, 520}, {8, 45, 520}, {8, 62, 503}, {12, 70, 490}, {3, 40, 525}};
  for (const CASE& c : cases) {
    const CHART_LEGEND_BOX w = plot2d_legend_box(area, 2, c.longest, c.text_width);
    EXPECT_FLOAT_EQ(w.left, c.left) << c.longest << " " << c.text_width;
    EXPECT_FLOAT_EQ(w.right, 620);
    EXPECT_FLOAT_EQ(w.line_x0, c.left + 10);
    EXPECT_GE(w.right - (w.line_x1 + 10), c.text_width + 5);
  }
}

class Plot2DObject : public testing::Test {
 protected:
  std::unique_ptr<Plot2D> plot{new Plot2D(0, 0, 640, 480)};
};

TEST_F(Plot2DObject, StartsWithDefaults) {
  EXPECT_EQ(plot->plot_background, 15);
  EXPECT_EQ(plot->zero_line_stipple, 0xFFFF);
  EXPECT_EQ(plot->text_colour, 0);
  EXPECT_EQ(plot->plot_axis_colour, 0);
  EXPECT_EQ(plot->zero_line_style, 0);
  EXPECT_FLOAT_EQ(plot->zero_line_width, 1.0f);
  EXPECT_EQ(plot->zero_lines, 1);
  EXPECT_EQ(plot->stored_x_range, 0);
  EXPECT_STREQ(plot->cXcom, "");
  EXPECT_EQ(plot->marker_size, 8);
  EXPECT_EQ(plot->logical_w, 640);
  EXPECT_EQ(plot->logical_h, 480);
}

TEST_F(Plot2DObject, CaptionsAreCopiedAndCut) {
  std::string text = "Mach";
  plot->SetXCaption(text.c_str());
  text = "changed";  // the chart kept its own copy
  EXPECT_STREQ(plot->cXcom, "Mach");
  const std::string long_text(100, 'a');
  plot->SetUpperCaption(long_text.c_str());
  EXPECT_EQ(std::string(plot->cLUp), std::string(79, 'a'));
  plot->SetUpperCaption(nullptr);
  EXPECT_STREQ(plot->cLUp, "");
  const char* texts[4] = {"V [m/s]", "H [km]", "Climb rate", "Theoretical ceiling: 1.000 [km]"};
  plot->SetTexts(texts, 1, 2.0f, 3, 14, 0x0FF0, 5);
  EXPECT_STREQ(plot->cXcom, "V [m/s]");
  EXPECT_STREQ(plot->cYcom, "H [km]");
  EXPECT_STREQ(plot->cLUp, "Climb rate");
  EXPECT_EQ(plot->cLLo, "Theoretical ceiling: 1.000 [km]");
  EXPECT_EQ(plot->plot_axis_colour, 1);
  EXPECT_FLOAT_EQ(plot->zero_line_width, 2.0f);
  EXPECT_EQ(plot->text_colour, 3);
  EXPECT_EQ(plot->plot_background, 14);
  EXPECT_EQ(plot->zero_line_stipple, 0x0FF0);
  EXPECT_EQ(plot->zero_line_style, 5);
  plot->ResetBackground();
  EXPECT_EQ(plot->plot_background, 15);
  plot->SetZeroLines(7);
  EXPECT_EQ(plot->zero_lines, 1);
  plot->SetZeroLines(0);
  EXPECT_EQ(plot->zero_lines, 0);
}

TEST_F(Plot2DObject, ApplyZoomRebuildsTheCurrentViewFromTheStoredOne) {
  plot->SetXRange(100, 0);
  plot->SetYRange(-1, 1);
  EXPECT_EQ(plot->x_range, 0) << "setting a range leaves the current view";
  plot->zoom_x = 2;
  plot->pan_x = 1;
  plot->ApplyZoom();
  EXPECT_NEAR(plot->x_min, 13.55, 1e-12);
  EXPECT_NEAR(plot->x_range, 81, 1e-12);
  EXPECT_DOUBLE_EQ(plot->y_min, -1);
  EXPECT_DOUBLE_EQ(plot->y_range, 2);
  // Ticks follow the current view: 81 -> step 10; 2 -> 1, then 0.5 (y, under three steps).
  EXPECT_DOUBLE_EQ(plot->x_step, 10);
  EXPECT_DOUBLE_EQ(plot->y_step, 0.5);
  EXPECT_EQ(plot->y_decimals, 1);
  // The counters are absolute: drawing again gives the same view.
  plot->ApplyZoom();
  EXPECT_NEAR(plot->x_min, 13.55, 1e-12);
  plot->zoom_x = plot->pan_x = 0;
  plot->ResetView();
  EXPECT_DOUBLE_EQ(plot->x_min, 0);
  EXPECT_DOUBLE_EQ(plot->x_range, 100);
}

TEST_F(Plot2DObject, AutoRangeAddsFivePercentRoom) {
  const double x0[] = {0, 10}, y0[] = {2, 4};
  const double x1[] = {5}, y1[] = {-6};
  const double* xs[] = {x0, x1, nullptr};
  const double* ys[] = {y0, y1, nullptr};
  const int counts[] = {2, 1, 0};
  plot->AutoRange(xs, ys, 3, counts);
  EXPECT_DOUBLE_EQ(plot->stored_x_min, -0.5);
  EXPECT_DOUBLE_EQ(plot->stored_x_range, 11);
  EXPECT_DOUBLE_EQ(plot->stored_y_min, -6.5);
  EXPECT_DOUBLE_EQ(plot->stored_y_range, 11);
  EXPECT_DOUBLE_EQ(plot->x_range, 11);
  EXPECT_DOUBLE_EQ(plot->y_range, 11);
  // Joined arrays: the same points one curve after another; a flat y gets 0.05.
  const double jx[] = {0, 10, 5}, jy[] = {3, 3, 3};
  const int jc[] = {2, 1};
  plot->AutoRangeJoined(jx, jy, 2, jc);
  EXPECT_DOUBLE_EQ(plot->stored_x_min, -0.5);
  EXPECT_DOUBLE_EQ(plot->stored_y_min, 2.95);
  EXPECT_DOUBLE_EQ(plot->stored_y_range, 0.1);
}

TEST(Plot2DHelpers, LargestAndSmallest) {
  const double v[] = {3, -1, 7, 2};
  EXPECT_EQ(Plot2D::MaxOf(v, 4), 7);
  EXPECT_EQ(Plot2D::MinOf(v, 4), -1);
  EXPECT_EQ(Plot2D::MaxOf(v, 0), 0);
  EXPECT_EQ(Plot2D::MinOf(nullptr, 3), 0);
}

}  // namespace
