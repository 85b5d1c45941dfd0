// The chart panel without a display: layout, default views from the curves
// and the buttons' effect on the view.
#include "foundation/gui/graph2d.h"

#include <gtest/gtest.h>

#include <FL/Fl_Group.H>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

TEST(Graph2DLayout, PanelOf925By659) {
  const GRAPH2D_LAYOUT l = graph2d_layout(7, 7, 925, 659);
  struct CASE {
    const char* what;
    GRAPH2D_RECT got, want;
  } cases[] = {
      {"frame", l.frame, {7, 7, 875, 609}},
      {"chart", l.chart, {9, 9, 871, 605}},
      {"pan left", l.pan_left, {12, 621, 30, 30}},
      {"x grid", l.x_grid, {62, 621, 108, 30}},
      {"zoom x in", l.zoom_x_in, {319, 621, 30, 30}},  // 7 + 825 / 2 - 100
      {"zoom x out", l.zoom_x_out, {379, 621, 30, 30}},
      {"y grid", l.y_grid, {551, 621, 108, 30}},
      {"pan right", l.pan_right, {679, 621, 30, 30}},
      {"legend", l.legend, {726, 621, 70, 30}},
      {"default", l.default_view, {809, 621, 108, 30}},
      {"pan up", l.pan_up, {887, 12, 30, 30}},
      {"zoom y in", l.zoom_y_in, {887, 282, 30, 30}},  // 621 - 304 - 35
      {"zoom y out", l.zoom_y_out, {887, 352, 30, 30}},
      {"pan down", l.pan_down, {887, 581, 30, 30}},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(c.got.x, c.want.x) << c.what;
    EXPECT_EQ(c.got.y, c.want.y) << c.what;
    EXPECT_EQ(c.got.w, c.want.w) << c.what;
    EXPECT_EQ(c.got.h, c.want.h) << c.what;
  }
}

TEST(Graph2DLayout, PanelBuiltAtItsPositionMovesEveryChild) {
  std::unique_ptr<Fl_Group> owner(new Fl_Group(0, 0, 1200, 800));
  GRAPH2D_CLASS* panel = new GRAPH2D_CLASS(100, 50, 925, 659);
  owner->end();
  EXPECT_EQ(panel->frame->x(), 107);
  EXPECT_EQ(panel->frame->y(), 57);
  EXPECT_EQ(panel->chart->x(), 112);
  EXPECT_EQ(panel->chart->y(), 61);
  EXPECT_EQ(panel->chart->w(), 849);
  EXPECT_EQ(panel->chart->h(), 488);
  EXPECT_EQ(panel->default_button->x(), 900);
  const GRAPH2D_LAYOUT l = graph2d_layout(panel->frame->x(), panel->frame->y(), panel->w(), panel->h());
  EXPECT_EQ(l.default_view.x, 100 + 809);
  EXPECT_EQ(l.pan_left.y, 50 + 621);
  // Toggles start on; the labels are the toolkit's symbols and texts.
  EXPECT_EQ(panel->legend_button->value(), 1);
  EXPECT_EQ(panel->x_grid_button->value(), 1);
  EXPECT_EQ(panel->y_grid_button->value(), 1);
  EXPECT_STREQ(panel->y_grid_button->label(), "Y axis grid");
  EXPECT_STREQ(panel->zoom_x_out->tooltip(), "Zoom X down");
  EXPECT_EQ(panel->data_present, 0);
}

class Graph2DData : public testing::Test {
 protected:
  void SetUp() override {
    owner.reset(new Fl_Group(0, 0, 925, 659));
    panel = new GRAPH2D_CLASS(0, 0, 925, 659);
    owner->end();
  }
  void Press(Fl_Button* button) {
    button->value(1);
    panel->ApplyButtons();
    button->value(0);
  }
  std::unique_ptr<Fl_Group> owner;
  GRAPH2D_CLASS* panel = nullptr;
};

TEST_F(Graph2DData, ViewFitsXAndGivesYFivePercentRoom) {
  const double x0[] = {0, 5, 10}, y0[] = {1, 3, 2};
  const double x1[] = {2, 4}, y1[] = {-1, 0};
  const double* xs[] = {x0, x1};
  const double* ys[] = {y0, y1};
  const int counts[] = {3, 2};
  panel->SetCurves(counts, 2, xs, ys, 0, 0, 0);
  EXPECT_EQ(panel->data_present, 1);
  EXPECT_DOUBLE_EQ(panel->x_min, 0);
  EXPECT_DOUBLE_EQ(panel->x_range, 10);
  EXPECT_DOUBLE_EQ(panel->data_y_min, -1);
  EXPECT_DOUBLE_EQ(panel->data_y_max, 3);
  EXPECT_DOUBLE_EQ(panel->y_min, -1.2);  // -1 - 0.05 x 4
  EXPECT_DOUBLE_EQ(panel->y_range, 4.4);
  EXPECT_DOUBLE_EQ(panel->stored_y_range, 4.4);
  EXPECT_DOUBLE_EQ(panel->x_step, 1);
  EXPECT_EQ(panel->axis_colour, 0);
  EXPECT_EQ(panel->text_colour, 0);
}

TEST_F(Graph2DData, FlatDataAreWidened) {
  struct CASE {
    const char* what;
    double x[3], y[3];
    double x_min, x_range, y_min, y_range;
    bool rounding = false;  // apart by rounding alone
  } cases[] = {
      // x all 2: 1.8 to 2.2. y 0..1: 5 % room.
      {"equal x", {2, 2, 2}, {0, 0.5, 1}, 1.8, 0.4, -0.05, 1.1},
      // y all 0: widened to +-0.01, then 5 % room: -0.011 to 0.011.
      {"all zeros", {0, 1, 2}, {0, 0, 0}, 0, 2, -0.011, 0.022},
      // Both flat: x 4.5..5.5 (10 % of 5), y 2.7..3.3 then 5 % room.
      {"all equal", {5, 5, 5}, {3, 3, 3}, 4.5, 1, 2.67, 0.66},
      // Apart by rounding alone (1e-14 of their size) is flat too: one
      // airspeed of three trims, 49.5 .. 60.5.
      {"x apart by rounding", {54.99999999999999289, 55, 55.00000000000001421}, {500, 1500, 2500}, 49.5, 11,
       400, 2200, true},
      // y of 1e5 and 1e-14 of it (more than 1e-10 apart): 9e4 .. 1.1e5,
      // then 5 % room.
      {"y apart by rounding", {80, 100, 120}, {1e5 * (1 - 1e-14), 1e5, 1e5 * (1 + 1e-14)}, 80, 40, 8.9e4, 2.2e4,
       true},
      {"both apart by rounding", {7e9 * (1 + 1e-14), 7e9, 7e9 * (1 - 1e-14)}, {-3 * (1 - 1e-14), -3, -3},
       6.3e9, 1.4e9, -3.33, 0.66, true},
  };
  for (const CASE& c : cases) {
    const double* xs[] = {c.x};
    const double* ys[] = {c.y};
    const int counts[] = {3};
    panel->SetCurves(counts, 1, xs, ys, 0, 0, 0);
    const double tx = 1e-12 * std::max(1.0, std::fabs(c.x_min)), ty = 1e-12 * std::max(1.0, std::fabs(c.y_min));
    EXPECT_NEAR(panel->x_min, c.x_min, tx) << c.what;
    EXPECT_NEAR(panel->x_range, c.x_range, tx) << c.what;
    EXPECT_NEAR(panel->y_min, c.y_min, ty) << c.what;
    EXPECT_NEAR(panel->y_range, c.y_range, ty) << c.what;
    // Labels of two decimals at most.
    if (!c.rounding) continue;
    EXPECT_LE(panel->x_decimals, 2) << c.what;
    EXPECT_LE(panel->y_decimals, 2) << c.what;
  }
  // The same with the x window of the fixed-x flag.
  const double x[] = {55, 55}, y[] = {1, 2};
  const double* xs[] = {x};
  const double* ys[] = {y};
  const int counts[] = {2};
  panel->SetCurves(counts, 1, xs, ys, 1, 54.99999999999999289, 55.00000000000001421);
  EXPECT_NEAR(panel->x_min, 49.5, 1e-12);
  EXPECT_NEAR(panel->x_range, 11, 1e-12);
}

TEST_F(Graph2DData, FixedXWindowTakesYFromPointsInsideIt) {
  // y = x^2 on 0..10; window [2, 4]: points 4, 9, 16 and the first point (0).
  double x[11], y[11];
  for (int i = 0; i <= 10; ++i) {
    x[i] = i;
    y[i] = i * i;
  }
  const double* xs[] = {x};
  const double* ys[] = {y};
  const int counts[] = {11};
  panel->SetCurves(counts, 1, xs, ys, 1, 2, 4);
  EXPECT_DOUBLE_EQ(panel->x_min, 2);
  EXPECT_DOUBLE_EQ(panel->x_range, 2);
  EXPECT_DOUBLE_EQ(panel->data_y_min, 0);
  EXPECT_DOUBLE_EQ(panel->data_y_max, 16);
  EXPECT_DOUBLE_EQ(panel->y_min, -0.8);
  EXPECT_DOUBLE_EQ(panel->y_range, 17.6);
}

TEST_F(Graph2DData, CurvesWithoutPointsTakeNoPart) {
  const double x1[] = {1, 3}, y1[] = {10, 20};
  const double* xs[] = {nullptr, x1};  // the empty first curve has no arrays at all
  const double* ys[] = {nullptr, y1};
  const int counts[] = {0, 2};
  panel->SetCurves(counts, 2, xs, ys, 0, 0, 0);
  EXPECT_EQ(panel->data_present, 1);
  EXPECT_DOUBLE_EQ(panel->x_min, 1);
  EXPECT_DOUBLE_EQ(panel->x_range, 2);
  EXPECT_DOUBLE_EQ(panel->data_y_min, 10);
  const int none[] = {0, 0};
  panel->SetCurves(none, 2, xs, ys, 0, 0, 0);
  EXPECT_EQ(panel->data_present, 0);
  panel->Redraw();  // nothing to draw, nothing read
}

TEST_F(Graph2DData, ButtonsZoomPanAndRestore) {
  const double x[] = {0, 100}, y[] = {0, 10};
  const double* xs[] = {x};
  const double* ys[] = {y};
  const int counts[] = {2};
  panel->SetCurves(counts, 1, xs, ys, 0, 0, 0);  // y view -0.5 .. 10.5
  Press(panel->zoom_x_in);
  EXPECT_DOUBLE_EQ(panel->x_min, 5);
  EXPECT_DOUBLE_EQ(panel->x_range, 90);
  Press(panel->pan_right);  // min(5 + 4.5, 100 - 90)
  EXPECT_DOUBLE_EQ(panel->x_min, 9.5);
  Press(panel->pan_right);  // held at the data's end
  EXPECT_DOUBLE_EQ(panel->x_min, 10);
  Press(panel->pan_left);
  EXPECT_DOUBLE_EQ(panel->x_min, 5.5);
  Press(panel->zoom_x_out);
  EXPECT_NEAR(panel->x_range, 100, 1e-12);
  EXPECT_NEAR(panel->x_min, 0.5, 1e-12);
  Press(panel->zoom_y_in);
  EXPECT_NEAR(panel->y_min, 0.05, 1e-12);
  EXPECT_NEAR(panel->y_range, 9.9, 1e-12);
  Press(panel->default_button);
  EXPECT_DOUBLE_EQ(panel->x_min, 0);
  EXPECT_DOUBLE_EQ(panel->x_range, 100);
  EXPECT_DOUBLE_EQ(panel->y_min, -0.5);
  EXPECT_DOUBLE_EQ(panel->y_range, 11);
  // The default view shows the data with 5 % room above and below: a pan
  // keeps that room, so at the default zoom the view stays.
  Press(panel->pan_up);
  EXPECT_DOUBLE_EQ(panel->y_min, -0.5);
  Press(panel->pan_down);
  EXPECT_DOUBLE_EQ(panel->y_min, -0.5);
  // Zoomed in (0.05 .. 9.95): up by 5 % of the range until the view's top
  // reaches the room above the data (10.5), never further.
  Press(panel->zoom_y_in);
  Press(panel->pan_up);
  EXPECT_NEAR(panel->y_min, 0.545, 1e-12);
  Press(panel->pan_up);
  EXPECT_NEAR(panel->y_min, 0.6, 1e-12);
  Press(panel->pan_up);
  EXPECT_NEAR(panel->y_min, 0.6, 1e-12);
  // Down step by step until its bottom reaches the room below (-0.5).
  Press(panel->pan_down);
  EXPECT_NEAR(panel->y_min, 0.105, 1e-12);
  Press(panel->pan_down);
  EXPECT_NEAR(panel->y_min, -0.39, 1e-12);
  Press(panel->pan_down);
  EXPECT_NEAR(panel->y_min, -0.5, 1e-12);
  Press(panel->zoom_y_out);
  EXPECT_NEAR(panel->y_range, 11, 1e-12);
  // Nothing held: nothing moves; the grid toggles go to the chart.
  const double before = panel->x_min;
  panel->x_grid_button->value(0);
  panel->ApplyButtons();
  EXPECT_EQ(panel->x_min, before);
  EXPECT_EQ(panel->chart->x_grid, 0);
  EXPECT_EQ(panel->chart->y_grid, 1);
}

TEST_F(Graph2DData, SetRangeAndRestore) {
  panel->SetRange(1, 2, 30, 40);
  EXPECT_DOUBLE_EQ(panel->stored_x_range, 30);
  EXPECT_DOUBLE_EQ(panel->stored_y_min, 2);
  EXPECT_DOUBLE_EQ(panel->x_step, 10);  // 0.9 x 30 = 27: step 10, and 30 is three steps
  EXPECT_DOUBLE_EQ(panel->y_step, 10);
  panel->x_min = 7;
  panel->y_range = 1;
  panel->RestoreRange();
  EXPECT_DOUBLE_EQ(panel->x_min, 1);
  EXPECT_DOUBLE_EQ(panel->y_range, 40);
}

}  // namespace
