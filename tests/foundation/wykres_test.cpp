// Chart arithmetic of WYKRES without a display: palette, layout, axes, tick
// walk, labels, captions, clipping, markers and legend geometry.
#include "foundation/gui/wykres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Plot area of a 640 x 480 widget with y labels 3 characters wide:
// font 13 (480 / 35), left 30, right 640 - 250/13 = 621, bottom 68, top 454.
CHART_AREA standard_area() { return chart_plot_area(640, 480, 3, chart_font_size(640, 480)); }

TEST(ChartPalette, EntriesAndOutOfRangeIndices) {
  struct CASE {
    int index;
    float r, g, b;
  } cases[] = {{0, 0, 0, 0},          {1, 0, 0, 0.66f},      {6, 0.5f, 0.4f, 0},  {7, 0.66f, 0.66f, 0.66f},
               {8, 0.33f, 0.33f, 0.33f}, {12, 1, 0, 0},      {14, 1, 1, 0},      {15, 1, 1, 1}};
  for (const CASE& c : cases) {
    CHART_RGB rgb;
    ASSERT_TRUE(chart_palette(c.index, &rgb)) << c.index;
    EXPECT_FLOAT_EQ(rgb.r, c.r) << c.index;
    EXPECT_FLOAT_EQ(rgb.g, c.g) << c.index;
    EXPECT_FLOAT_EQ(rgb.b, c.b) << c.index;
  }
  for (int bad : {-1, 16, 1000}) {
    CHART_RGB rgb{0.25f, 0.5f, 0.75f};
    EXPECT_FALSE(chart_palette(bad, &rgb)) << bad;
    EXPECT_FLOAT_EQ(rgb.g, 0.5f) << "an index outside the palette keeps the colour";
  }
}

TEST(ChartLayout, FontSizeIsASmallSideOver35AtLeast12) {
  EXPECT_EQ(chart_font_size(700, 435), 12);   // 435 / 35 = 12
  EXPECT_EQ(chart_font_size(849, 488), 13);   // 488 / 35 = 13.9
  EXPECT_EQ(chart_font_size(200, 100), 12);   // floor of 12
  EXPECT_EQ(chart_font_size(1400, 1050), 30); // 1050 / 35
}

TEST(ChartLayout, PlotAreaFromLabelWidthAndFont) {
  // 700 x 435: font 12; the area runs from 10 x (label width) to 640 - 250/12 = 620.
  const CHART_AREA a = chart_plot_area(640, 480, 4, chart_font_size(700, 435));
  EXPECT_FLOAT_EQ(a.left, 40);
  EXPECT_FLOAT_EQ(a.right, 620);
  EXPECT_FLOAT_EQ(a.bottom, 67);  // 12 + 55
  EXPECT_FLOAT_EQ(a.top, 456);    // 480 - 2 x 12
  const CHART_AREA b = standard_area();
  EXPECT_FLOAT_EQ(b.left, 30);
  EXPECT_FLOAT_EQ(b.right, 621);
  EXPECT_FLOAT_EQ(b.bottom, 68);
  EXPECT_FLOAT_EQ(b.top, 454);
}

TEST(ChartAxis, LinearAndLogarithmicScales) {
  const CHART_AXIS lin = chart_axis(0, -5, 10, 20, 620);
  ASSERT_TRUE(lin.usable);
  EXPECT_DOUBLE_EQ(lin.scale, 60);
  EXPECT_DOUBLE_EQ(chart_position(lin, 0), 320);
  EXPECT_DOUBLE_EQ(chart_position(lin, 5), 620);

  const CHART_AXIS lg = chart_axis(1, 0.1, 99.9, 20, 620);  // 0.1 to 100: three decades
  ASSERT_TRUE(lg.usable);
  EXPECT_NEAR(lg.scale, 200, 1e-9);
  EXPECT_NEAR(chart_position(lg, 10), 420, 1e-9);
  EXPECT_FALSE(std::isfinite(chart_position(lg, 0)));
  EXPECT_FALSE(std::isfinite(chart_position(lg, -3)));

  const CHART_AXIS floor_origin = chart_axis(1, 0, 1, 0, 600);  // a log origin is at least 1e-6
  EXPECT_DOUBLE_EQ(floor_origin.origin, 1e-6);
  EXPECT_NEAR(floor_origin.scale, 100, 1e-4);  // 1e-6 to 1: six decades
}

TEST(ChartAxis, RangesThatCannotBeScaledLeaveTheAxisUnusable) {
  struct CASE {
    int log;
    double min, range;
  } cases[] = {{0, 0, 0}, {0, 0, -1}, {0, 0, kNaN}, {0, 0, kInf}, {0, kNaN, 1}, {1, 1, 0}, {1, 1, kInf}};
  for (const CASE& c : cases) {
    const CHART_AXIS a = chart_axis(c.log, c.min, c.range, 20, 620);
    EXPECT_FALSE(a.usable) << c.log << " " << c.min << " " << c.range;
    EXPECT_EQ(a.scale, 0);
    EXPECT_FALSE(std::isfinite(chart_position(a, 1)));
    int pos = 0;
    EXPECT_FALSE(chart_marker_position(a, 1, &pos));
  }
}

TEST(ChartAxis, TruncatedAndMarkerPositions) {
  CHART_AXIS a = chart_axis(0, 0, 3, 20.5, 620.5);  // scale 200
  EXPECT_DOUBLE_EQ(chart_position(a, 0.0123), 20.5 + 2.46);
  EXPECT_DOUBLE_EQ(chart_position_truncated(a, 0.0123), 22.5);
  int pos = 0;
  ASSERT_TRUE(chart_marker_position(a, 0.0123, &pos));
  EXPECT_EQ(pos, 22);  // trunc(20.5) + trunc(2.46)
  EXPECT_FALSE(chart_marker_position(a, kNaN, &pos));
  EXPECT_FALSE(chart_marker_position(a, 1e300, &pos));
  const CHART_AXIS lg = chart_axis(1, 1, 999, 0, 300);  // 100 units per decade
  EXPECT_FALSE(chart_marker_position(lg, 0, &pos));
  ASSERT_TRUE(chart_marker_position(lg, 20, &pos));
  EXPECT_EQ(pos, 130);  // 100 x log10(20) = 130.1
}

TEST(ChartLabels, FormatsAreBoundedPrintfFields) {
  char buf[30];
  struct CASE {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {{1.5, 6, 2, "  1.50"}, {0.001, 1, 3, "0.001"}, {1000, 5, 0, " 1000"},
               {-2, 3, 0, " -2"},     {0.25, 4, 2, "0.25"},   {12.5, -6, 1, "12.5  "}};
  for (const CASE& c : cases) {
    EXPECT_STREQ(chart_format_label(buf, sizeof buf, c.value, c.width, c.decimals), c.text) << c.text;
  }
  // Widths, decimals and values far beyond a label stay inside the buffer.
  chart_format_label(buf, sizeof buf, 1.0, 100000, 100000);
  EXPECT_LT(std::strlen(buf), sizeof buf);
  chart_format_label(buf, sizeof buf, 1e300, 0, 0);
  EXPECT_EQ(std::strlen(buf), sizeof buf - 1);
  EXPECT_EQ(std::string(buf, 3), "100");
}

TEST(ChartTicks, LinearWalkFromZero) {
  const CHART_AREA area = chart_plot_area(640, 480, 2, 13);  // left 20, right 621
  const CHART_AXIS x = chart_axis(0, 0, 10, area.left, area.right);  // 60.1 units per step
  CHART_TICKS t;
  ASSERT_TRUE(chart_ticks(x, 0, 1, 10, 3, 1, &t));
  ASSERT_EQ(t.majors.size(), 11u);  // 0 to 10; the twelfth lies beyond the right edge
  for (int j = 0; j < 11; ++j) {
    EXPECT_EQ(t.majors[j].pos, static_cast<int>(std::trunc(j * 60.1 + 20))) << j;
    EXPECT_DOUBLE_EQ(t.majors[j].value, j);
    EXPECT_EQ(t.majors[j].width, 3);
    EXPECT_EQ(t.majors[j].decimals, 1);
  }
  // Four minors between majors: trunc(M + k x 60.1 / 5).
  ASSERT_EQ(t.minors.size(), 40u);
  EXPECT_EQ(t.minors[0], 32);
  EXPECT_EQ(t.minors[3], 68);
  EXPECT_EQ(t.minors[4], 92);  // after the major at 80
}

TEST(ChartTicks, NegativeMinimumStartsOneStepBelow) {
  // -2 to 2 with step 1: the walk starts at -3, outside the plot, not drawn.
  const CHART_AXIS y = chart_axis(0, -2, 4, 100, 500);  // 100 units per step
  CHART_TICKS t;
  ASSERT_TRUE(chart_ticks(y, -2, 1, 4, 2, 0, &t));
  ASSERT_EQ(t.majors.size(), 5u);
  EXPECT_DOUBLE_EQ(t.majors.front().value, -2);
  EXPECT_EQ(t.majors.front().pos, 100);
  EXPECT_DOUBLE_EQ(t.majors.back().value, 2);
  EXPECT_EQ(t.majors.back().pos, 500);
  // A minimum between ticks: -2.5 to 2.5, first drawn label -2 at 150.
  const CHART_AXIS z = chart_axis(0, -2.5, 5, 0, 500);
  ASSERT_TRUE(chart_ticks(z, -2.5, 1, 5, 2, 0, &t));
  EXPECT_DOUBLE_EQ(t.majors.front().value, -2);
  EXPECT_EQ(t.majors.front().pos, 50);
}

TEST(ChartTicks, LogarithmicDecadesWithTheirOwnLabelFormats) {
  const CHART_AXIS x = chart_axis(1, 0.1, 99.9, 20, 620);  // 200 units per decade
  CHART_TICKS t;
  ASSERT_TRUE(chart_ticks(x, 0.1, 1, 99.9, 4, 2, &t));
  ASSERT_EQ(t.majors.size(), 4u);
  const double values[] = {0.1, 1, 10, 100};
  const int widths[] = {1, 2, 3, 4}, decimals[] = {1, 0, 0, 0}, positions[] = {20, 220, 420, 620};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(t.majors[j].value, values[j], 1e-12) << j;
    EXPECT_EQ(t.majors[j].width, widths[j]) << j;
    EXPECT_EQ(t.majors[j].decimals, decimals[j]) << j;
    EXPECT_EQ(t.majors[j].pos, positions[j]) << j;
    // The width in force before a label: the caller's, then the previous label's.
    EXPECT_EQ(t.majors[j].prev_width, j == 0 ? 4 : widths[j - 1]) << j;
  }
  // Minors at M + trunc(200 log10 k): 2 -> 60, 5 -> 139, 9 -> 190 after the first decade.
  EXPECT_EQ(t.minors[0], 20);
  EXPECT_EQ(t.minors[1], 80);
  EXPECT_EQ(t.minors[4], 159);
  EXPECT_EQ(t.minors[8], 210);
}

TEST(ChartTicks, LogarithmicWalkStartsAtTheNearestDecade) {
  // 2 to 2000 (three decades, 100 units each): the nearest decade of 2 is 1,
  // 30 units left of the edge; the first drawn major is 10 at 70.
  const CHART_AXIS a = chart_axis(1, 2, 1998, 0, 300);
  CHART_TICKS t;
  ASSERT_TRUE(chart_ticks(a, 2, 1, 1998, 2, 0, &t));
  ASSERT_EQ(t.majors.size(), 3u);
  EXPECT_NEAR(t.majors.front().value, 10, 1e-9);
  EXPECT_EQ(t.majors.front().pos, 70);
  EXPECT_EQ(t.majors.back().pos, 270);
  // 5 to 5000: the nearest decade of 5 is 10, 30 units right of the edge.
  const CHART_AXIS b = chart_axis(1, 5, 4995, 0, 300);
  ASSERT_TRUE(chart_ticks(b, 5, 1, 4995, 2, 0, &t));
  EXPECT_NEAR(t.majors.front().value, 10, 1e-9);
  EXPECT_EQ(t.majors.front().pos, 30);
}

TEST(ChartTicks, DegenerateStepsAndRangesDrawNoTicks) {
  const CHART_AXIS x = chart_axis(0, 0, 10, 20, 620);
  CHART_TICKS t;
  for (double step : {0.0, -1.0, kNaN, kInf, 1e-6}) {
    t.majors.resize(3);
    EXPECT_FALSE(chart_ticks(x, 0, step, 10, 2, 0, &t)) << step;
    EXPECT_TRUE(t.majors.empty());
    EXPECT_TRUE(t.minors.empty());
  }
  for (double range : {0.0, kNaN, kInf}) {
    const CHART_AXIS bad = chart_axis(0, 0, range, 20, 620);
    EXPECT_FALSE(chart_ticks(bad, 0, 1, range, 2, 0, &t)) << range;
  }
  const CHART_AXIS flat_log = chart_axis(1, 5, 0, 20, 620);
  EXPECT_FALSE(chart_ticks(flat_log, 5, 1, 0, 2, 0, &t));
}

TEST(ChartLabels, XLabelPositionAndLogLabelWidth) {
  EXPECT_EQ(chart_x_label_x(100, 4, 4, 640), 86);   // 100 - trunc(14)
  EXPECT_EQ(chart_x_label_x(630, 4, 4, 640), 616);
  EXPECT_EQ(chart_x_label_x(639, 2, 6, 640), 610);  // kept 5 x 6 units from the right
  EXPECT_EQ(chart_x_label_x(50, 3, 3, 640), 40);    // 50 - trunc(10.5)
  // "0.001" is the longest label from 0.001 to 30; " 1000" from 1 to 1000.
  EXPECT_EQ(chart_log_label_width(0.001, 30), 5);
  EXPECT_EQ(chart_log_label_width(1, 999), 5);
  EXPECT_EQ(chart_log_label_width(1, 0), 0);
}

TEST(ChartCaptions, PositionsFromMeasuredWidths) {
  const CHART_AREA area = standard_area();  // left 30, right 621
  const CHART_CAPTIONS c = chart_caption_positions(area, 640, 480, 56, 32, 80, 48);
  EXPECT_EQ(c.x_x, 579);  // 640 - 5 - 56
  EXPECT_EQ(c.x_y, 15);
  EXPECT_EQ(c.y_x, 5);
  EXPECT_EQ(c.y_y, 460);
  EXPECT_EQ(c.lower_x, 270);  // 30 + (579 - 30 - 20 - 48) / 2
  EXPECT_EQ(c.lower_y, 15);
  EXPECT_EQ(c.upper_x, 317);  // trunc((591 - 80) / 2 + 30) + 32
  EXPECT_EQ(c.upper_y, 460);
  // A fraction of a unit counts whole: the X caption ends inside the chart.
  EXPECT_EQ(chart_caption_positions(area, 640, 480, 55.2, 0, 0, 0).x_x, 579);
  EXPECT_EQ(chart_caption_positions(area, 640, 480, 0, 0, 0, 0).x_x, 635);
  // A lower caption too wide for its room: the halving truncates toward zero.
  EXPECT_EQ(chart_caption_positions(area, 640, 480, 56, 0, 0, 560).lower_x, 15);  // 30 + (-31 / 2)
  // Wider still: it starts at the chart's edge, where the y caption does.
  EXPECT_EQ(chart_caption_positions(area, 640, 480, 56, 0, 0, 792).lower_x, 5);  // not 30 + (-263 / 2)
}

TEST(ChartClipping, SegmentsAgainstThePlotArea) {
  const CHART_AREA a{30, 68, 621, 454};
  struct CASE {
    const char* what;
    CHART_POINT p, q;
    bool drawn;
    CHART_POINT p_out, q_out;
  } cases[] = {
      {"inside", {100, 100}, {200, 300}, true, {100, 100}, {200, 300}},
      {"up through the top", {100, 400}, {200, 500}, true, {100, 400}, {154, 454}},
      {"from the top edge further up", {154, 454}, {300, 600}, false, {154, 454}, {300, 600}},
      {"in from the left", {0, 200}, {60, 260}, true, {30, 230}, {60, 260}},
      {"out through the right", {600, 200}, {700, 300}, true, {600, 200}, {621, 221}},
      {"in from below", {100, 0}, {200, 136}, true, {150, 68}, {200, 136}},
      {"out through the bottom", {100, 200}, {200, 0}, true, {100, 200}, {166, 68}},
      {"in from above", {100, 500}, {200, 400}, true, {146, 454}, {200, 400}},
      {"above", {100, 500}, {200, 600}, false, {100, 500}, {200, 600}},
      {"left of the plot", {0, 100}, {20, 100}, false, {0, 100}, {20, 100}},
      // Segments running leftward or entering from beyond the right edge are
      // clipped like any other.
      {"leftward out", {100, 200}, {0, 200}, true, {100, 200}, {30, 200}},
      {"in from the right", {700, 300}, {600, 200}, true, {621, 221}, {600, 200}},
      {"across the whole area", {0, 0}, {651, 522}, true, {651.0 * 68 / 522, 68}, {651.0 * 454 / 522, 454}},
      {"right of the plot", {700, 100}, {650, 200}, false, {700, 100}, {650, 200}},
      {"corner cut outside", {0, 430}, {60, 500}, false, {0, 430}, {60, 500}},
  };
  for (const CASE& c : cases) {
    CHART_POINT p = c.p, q = c.q;
    EXPECT_EQ(chart_clip_segment(a, &p, &q), c.drawn) << c.what;
    EXPECT_NEAR(p.x, c.p_out.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.p_out.y, 1e-9) << c.what;
    EXPECT_NEAR(q.x, c.q_out.x, 1e-9) << c.what;
    EXPECT_NEAR(q.y, c.q_out.y, 1e-9) << c.what;
  }
  CHART_POINT p{kNaN, 100}, q{200, 200};
  EXPECT_FALSE(chart_clip_segment(a, &p, &q));
  p = {100, 100};
  q = {-kInf, 200};
  EXPECT_FALSE(chart_clip_segment(a, &p, &q));
}

TEST(ChartOutsidePoints, NoteAndEdgeMarks) {
  EXPECT_EQ(chart_outside_note(1), "1 point outside the axes");
  EXPECT_EQ(chart_outside_note(5), "5 points outside the axes");
  const CHART_AREA a{30, 68, 621, 454};
  struct CASE {
    const char* what;
    double x, y;
    CHART_POINT at, dir;
  } cases[] = {
      {"above", 300, 900, {300, 454}, {0, 1}},
      {"left", -50, 100, {30, 100}, {-1, 0}},
      {"right", 1e9, 200, {621, 200}, {1, 0}},
      {"below, no position on a log axis", 100, -HUGE_VAL, {100, 68}, {0, -1}},
      {"beyond the top right corner", 721, 554, {621, 454}, {0.7071067811865476, 0.7071067811865476}},
  };
  for (const CASE& c : cases) {
    CHART_POINT at, dir;
    ASSERT_TRUE(chart_edge_mark(a, c.x, c.y, &at, &dir)) << c.what;
    EXPECT_NEAR(at.x, c.at.x, 1e-9) << c.what;
    EXPECT_NEAR(at.y, c.at.y, 1e-9) << c.what;
    EXPECT_NEAR(dir.x, c.dir.x, 1e-12) << c.what;
    EXPECT_NEAR(dir.y, c.dir.y, 1e-12) << c.what;
    // The triangle lies inside the area, its apex towards the point.
    CHART_POINT tri[3];
    chart_edge_triangle(at, dir, 8, tri);
    for (const CHART_POINT& v : tri) {
      EXPECT_GE(v.x, a.left - 1e-9) << c.what;
      EXPECT_LE(v.x, a.right + 1e-9) << c.what;
      EXPECT_GE(v.y, a.bottom - 1e-9) << c.what;
      EXPECT_LE(v.y, a.top + 1e-9) << c.what;
    }
    const double apex_out = tri[0].x * dir.x + tri[0].y * dir.y;
    EXPECT_GT(apex_out, tri[1].x * dir.x + tri[1].y * dir.y) << c.what;
  }
  CHART_POINT at, dir;
  EXPECT_FALSE(chart_edge_mark(a, kNaN, 100, &at, &dir));
  EXPECT_FALSE(chart_edge_mark(a, 100, 100, &at, &dir)) << "inside: nothing to mark";
}

TEST(ChartLabels, PlacedClearOfEachOtherAndInsideTheArea) {
  const CHART_AREA a{30, 68, 621, 454};
  std::vector<CHART_BOX> taken;
  CHART_BOX b;
  // A free spot is kept as wanted.
  ASSERT_TRUE(chart_place_label(a, 100, 100, 80, 14, taken, &b));
  EXPECT_DOUBLE_EQ(b.left, 100);
  EXPECT_DOUBLE_EQ(b.bottom, 100);
  EXPECT_DOUBLE_EQ(b.right, 180);
  EXPECT_DOUBLE_EQ(b.top, 114);
  // Wanted past the frame: moved inside it.
  ASSERT_TRUE(chart_place_label(a, 600, 460, 80, 14, taken, &b));
  EXPECT_TRUE(chart_box_inside(b, a));
  // Ten labels all wanted at one spot, among a few points: none meets another
  // or a point, and each stays near its wanted place.
  taken = {CHART_BOX{196, 196, 206, 206}, CHART_BOX{250, 190, 260, 200}};
  std::vector<CHART_BOX> placed;
  for (int i = 0; i < 10; ++i) {
    std::vector<CHART_BOX> all = taken;
    all.insert(all.end(), placed.begin(), placed.end());
    ASSERT_TRUE(chart_place_label(a, 200, 200, 90, 30, all, &b)) << i;
    EXPECT_TRUE(chart_box_inside(b, a)) << i;
    for (const CHART_BOX& t : all) EXPECT_FALSE(chart_boxes_intersect(b, t)) << i;
    EXPECT_LT(std::hypot(b.left - 200, b.bottom - 200), 200) << i;
    placed.push_back(b);
  }
  // Boxes that only touch do not intersect.
  EXPECT_FALSE(chart_boxes_intersect(CHART_BOX{0, 0, 10, 10}, CHART_BOX{10, 0, 20, 10}));
  EXPECT_TRUE(chart_boxes_intersect(CHART_BOX{0, 0, 10, 10}, CHART_BOX{9, 9, 20, 20}));
  // No room at all: the wanted place inside the area, reported.
  const CHART_AREA tiny{0, 0, 50, 20};
  EXPECT_FALSE(chart_place_label(tiny, 0, 0, 40, 10, {CHART_BOX{0, 0, 50, 20}}, &b));
  EXPECT_TRUE(chart_box_inside(b, tiny));
}

// Sides of region boundaries: a staircase like the ICAO phugoid chart's
// red line (down from the top, across, down to the axis) and a single
// horizontal level line, both run in the direction given.
TEST(ChartRegions, SideOfABoundaryIsThatOfItsNearestPiece) {
  const std::vector<CHART_POINT> stair = {{100, 400}, {100, 200}, {300, 200}, {300, 80}};
  const std::vector<CHART_POINT> level = {{0, 150}, {640, 150}};
  struct CASE {
    const char* what;
    const std::vector<CHART_POINT>* line;
    CHART_POINT p;
    int side;
  } cases[] = {
      // The staircase runs down, right, down: its left (+1) is east of the
      // risers and north of the tread, above-right of it.
      {"left of the upper riser", &stair, {60, 300}, -1},
      {"right of the upper riser", &stair, {140, 300}, 1},
      {"above the tread", &stair, {200, 260}, 1},
      {"below the tread", &stair, {200, 150}, -1},
      {"beyond the lower corner, above-right", &stair, {340, 240}, 1},
      {"inside the lower corner", &stair, {280, 180}, -1},
      {"off the upper corner, below-left", &stair, {80, 180}, -1},
      {"inside the upper corner", &stair, {120, 220}, 1},
      {"beyond the top end", &stair, {100, 460}, 0},
      {"beyond the bottom end", &stair, {300, 20}, 0},
      {"on the line", &stair, {200, 200}, 0},
      {"above a level line", &level, {320, 300}, 1},
      {"below a level line", &level, {320, 10}, -1},
      {"beyond a level line's end", &level, {700, 160}, 0},
  };
  for (const CASE& c : cases) EXPECT_EQ(chart_boundary_side(*c.line, c.p), c.side) << c.what;
  // Extended ends go on as rays: the upper riser on above the top, the
  // level line on to the right.
  EXPECT_EQ(chart_boundary_side(stair, CHART_POINT{60, 460}, true, true), -1);
  EXPECT_EQ(chart_boundary_side(stair, CHART_POINT{140, 460}, true, true), 1);
  EXPECT_EQ(chart_boundary_side(stair, CHART_POINT{340, 20}, true, true), 1);
  EXPECT_EQ(chart_boundary_side(stair, CHART_POINT{340, 20}, true, false), 0);
  EXPECT_EQ(chart_boundary_side(level, CHART_POINT{700, 160}, false, true), 1);
  EXPECT_EQ(chart_boundary_side(level, CHART_POINT{700, 140}, false, true), -1);
  // A closed line (counter-clockwise) has its inside on the left, also at
  // the corner where it closes.
  const std::vector<CHART_POINT> box = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  EXPECT_EQ(chart_boundary_side(box, CHART_POINT{50, 50}, true, true), 1);
  EXPECT_EQ(chart_boundary_side(box, CHART_POINT{5, 3}, true, true), 1);
  EXPECT_EQ(chart_boundary_side(box, CHART_POINT{-10, -10}, true, true), -1);
  EXPECT_EQ(chart_boundary_side(box, CHART_POINT{150, 50}), -1);
  // Repeated and unusable points are passed over; a line of one point has no side.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(chart_boundary_side({{0, 150}, {0, 150}, {nan, 3}, {640, 150}}, CHART_POINT{320, 300}), 1);
  EXPECT_EQ(chart_boundary_side({{0, 150}, {0, 150}}, CHART_POINT{320, 300}), 0);
  EXPECT_EQ(chart_boundary_side(level, CHART_POINT{nan, 300}), 0);
}

// Ends that meet another boundary close a region; the others are free.
TEST(ChartRegions, FreeEndsMeetNoOtherBoundary) {
  const std::vector<std::vector<CHART_POINT>> lines = {
      {{0, 0}, {100, 0}},                                  // ends on the riser's foot
      {{101, 1}, {100, 100}},                              // starts within reach of the tread
      {{300, 0}, {300, 100}},                              // alone
      {{0, 200}, {100, 200}, {100, 300}, {0, 300}, {0, 200}},  // closed
      {{50, 50}, {200, 50}},                               // ends on the middle of the next (a T)
      {{200, 60}, {200, 0}},                               // the T's bar: both ends free
  };
  const std::vector<CHART_FREE_ENDS> f = chart_boundary_free_ends(lines, 2);
  ASSERT_EQ(f.size(), lines.size());
  const bool want[][2] = {{true, false}, {false, true}, {true, true}, {false, false}, {true, false}, {true, true}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(f[i].start, want[i][0]) << i;
    EXPECT_EQ(f[i].end, want[i][1]) << i;
  }
}

// A label kept to a region: the nearest free place the region accepts.
TEST(ChartRegions, PlacementKeepsToTheAcceptedBoxes) {
  const CHART_AREA a{30, 68, 621, 454};
  CHART_BOX b;
  // Wanted below a line at y 200, accepted only above it.
  const auto above = [](const CHART_BOX& box) { return box.bottom > 200; };
  ASSERT_TRUE(chart_place_label(a, 100, 150, 80, 14, {}, &b, {CHART_SEGMENT{{30, 200}, {621, 200}}}, above));
  EXPECT_GT(b.bottom, 201);
  EXPECT_LT(b.bottom, 220) << "the nearest place above the line";
  // A region with no place: reported as not found.
  const auto nowhere = [](const CHART_BOX&) { return false; };
  EXPECT_FALSE(chart_place_label(a, 100, 150, 80, 14, {}, &b, {}, nowhere));
}

TEST(ChartNotes, LinesBrokenAtSpacesToAWidth) {
  const auto chars = [](const std::string& s) { return static_cast<double>(s.size()); };
  const std::vector<std::string> in = {"unstable root at 3 of 3 conditions", "short"};
  EXPECT_EQ(chart_wrap_lines(in, 100, chars), in);
  const std::vector<std::string> out = chart_wrap_lines(in, 16, chars);
  const std::vector<std::string> want = {"unstable root at", "3 of 3", "conditions", "short"};
  EXPECT_EQ(out, want);
  // A word wider than the width stays whole.
  EXPECT_EQ(chart_wrap_lines({"a (largest root)"}, 5, chars), (std::vector<std::string>{"a", "(largest", "root)"}));
  // Blanks stay as written within a line and go where it is broken.
  EXPECT_EQ(chart_wrap_lines({"a   b c d   e f"}, 7, chars), (std::vector<std::string>{"a   b c", "d   e f"}));
  EXPECT_EQ(chart_wrap_lines({"ceiling: 12 km   Vmax beyond"}, 20, chars),
            (std::vector<std::string>{"ceiling: 12 km", "Vmax beyond"}));
}

// A number and its unit stay on one line wherever the text is broken, and
// a name with its value.
TEST(ChartNotes, ANumberKeepsItsUnit) {
  const auto chars = [](const std::string& s) { return static_cast<double>(s.size()); };
  struct CASE {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"spiral, doubles in 25 s)", 21, {"spiral, doubles in", "25 s)"}},
      {"a (largest +0.0100 1/s)", 5, {"a", "(largest", "+0.0100 1/s)"}},
      {"at 1000 m, 140 m/s", 9, {"at", "1000 m,", "140 m/s"}},
      {"dives at 4.4e-06 1/s, spiral", 12, {"dives at", "4.4e-06 1/s,", "spiral"}},
      // A name keeps the value given it.
      {"no level flight at H = 17000 m, none", 20, {"no level flight at", "H = 17000 m, none"}},
      {"phi = 45 deg (1st) at 40-50 m/s; phi = 60 deg", 30, {"phi = 45 deg (1st) at", "40-50 m/s; phi = 60 deg"}},
      // A run of numbers keeps its unit too.
      {"no turn at 0-40 m/s", 12, {"no turn at", "0-40 m/s"}},
      {"none sought above (H = 18000-20000 m)", 18, {"none sought above", "(H = 18000-20000 m)"}},
      // A word after a number that is no unit may go to the next line.
      {"root at 3 of 3 conditions", 9, {"root at 3", "of 3", "conditions"}},
  };
  for (const CASE& c : cases) EXPECT_EQ(chart_wrap_lines({c.text}, c.width, chars), c.lines) << c.text;
}

// The note under a chart, measured as 6 units a character at 12 px (in
// proportion at other sizes), the font's ascent 0.8 and descent 0.25 of
// its size: one line where it fits beside the X caption, else lines that
// hold every word, start together left of the X caption, and stand under
// the tick labels' row (the plot rising where they need the room).
TEST(ChartNotes, TheNoteUnderThePlotIsWholeAndClearOfTheCaptions) {
  const auto measure = [](const std::string& text, int size) {
    CHART_TEXT_SIZE t;
    t.w = text.size() * 6.0 * size / 12;
    t.ascent = 0.8 * size;
    t.descent = 0.25 * size;
    return t;
  };
  const CHART_AREA area = standard_area();  // left 30, bottom 68, font 13
  const int x_caption = 579, end = 559;     // 20 units short of the X caption
  const std::string range_note =
      "No range and endurance: no level flight at H = 17000 m, none sought above (H = 18000-20000 m)";
  std::string turn_note = "No turn:";
  for (int h = 0; h <= 12000; h += 1000)
    turn_note += (h ? "; H = " : " H = ") + std::to_string(h) + " m at 0-" + std::to_string(40 + h / 1000) + " m/s";
  struct CASE {
    const char* what;
    std::string text;
    int font;
    size_t lines;  // 0: more than one
  } cases[] = {
      {"short", "Range [km] at MMMM", 13, 1},
      {"two lines", range_note, 13, 2},
      {"many lines", turn_note, 13, 0},
      {"many lines, large text", turn_note, 30, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const CHART_LOWER_CAPTION n = chart_lower_caption(c.text.c_str(), area, 480, x_caption, c.font, measure);
    std::string joined;
    for (const std::string& line : n.lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, c.text);
    if (c.lines) {
      EXPECT_EQ(n.lines.size(), c.lines);
    } else {
      EXPECT_GT(n.lines.size(), 2u);
    }
    double widest = 0;
    for (const std::string& line : n.lines) {
      widest = std::max(widest, measure(line, n.font_size).w);
      // "17000 m", "0-52 m/s": a number keeps its unit.
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(line.back()))) << line;
    }
    EXPECT_GE(n.x, 5);
    EXPECT_LE(n.x + widest, end + 1);
    EXPECT_GE(n.box.bottom, 0);
    EXPECT_EQ(n.first_y, static_cast<int>(n.box.top - 0.8 * n.font_size + 0.5));
    // Under the tick labels' row of the (raised) plot.
    const double row_bottom = std::trunc(n.plot_bottom) - 18 - c.font - 0.25 * c.font;
    EXPECT_LT(n.box.top, row_bottom);
    EXPECT_GE(n.plot_bottom, area.bottom);
    EXPECT_LT(n.plot_bottom, area.top - 100);
    // Written at the chart's size unless it would take a quarter of the
    // chart's height, never below 11 px.
    const double height = n.box.top - n.box.bottom;
    EXPECT_TRUE(height <= 120 || n.font_size == kChartNoteFloorFontSize) << height;
    EXPECT_GE(n.font_size, kChartNoteFloorFontSize);
    if (c.font == 13) {
      EXPECT_EQ(n.font_size, 13);
    } else {
      EXPECT_LT(n.font_size, c.font);
    }
  }
  // One short line stands where the captions put it: centred between the
  // plot's left edge and the X caption, on baseline 15, the plot as it was.
  const CHART_LOWER_CAPTION one = chart_lower_caption("Range [km] at MMMM", area, 480, x_caption, 13, measure);
  EXPECT_EQ(one.x, chart_caption_positions(area, 640, 480, 56, 0, 0, measure("Range [km] at MMMM", 13).w).lower_x);
  EXPECT_EQ(one.first_y, 15);
  EXPECT_EQ(one.font_size, 13);
  EXPECT_FLOAT_EQ(one.plot_bottom, area.bottom);
  // The many lines raise the plot.
  EXPECT_GT(chart_lower_caption(turn_note.c_str(), area, 480, x_caption, 13, measure).plot_bottom, area.bottom);
  // Nothing to write: no lines, the plot as it was.
  for (const char* blank : {static_cast<const char*>(nullptr), "", " ", "   "}) {
    const CHART_LOWER_CAPTION none = chart_lower_caption(blank, area, 480, x_caption, 13, measure);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_FLOAT_EQ(none.plot_bottom, area.bottom);
  }
}

TEST(ChartMarkers, ShapesForMarkerSize8) {
  const CHART_MARKER_SHAPE circle = chart_marker_shape(1, 100, 100, 8);
  EXPECT_EQ(circle.kind, CHART_MARKER_SHAPE::LOOP);
  ASSERT_EQ(circle.count, 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NEAR(std::hypot(circle.vertex[i].x - 100, circle.vertex[i].y - 100), 4, 1e-9);
  }
  const CHART_MARKER_SHAPE square = chart_marker_shape(2, 100, 100, 8);
  ASSERT_EQ(square.count, 4);
  EXPECT_DOUBLE_EQ(square.vertex[0].x, 96);
  EXPECT_DOUBLE_EQ(square.vertex[2].y, 104);
  // t = 8 sqrt(3) / 6 = 2.31: apex 4 above, base 2 below, 4 to either side.
  const CHART_MARKER_SHAPE triangle = chart_marker_shape(3, 100, 100, 8);
  ASSERT_EQ(triangle.count, 3);
  EXPECT_DOUBLE_EQ(triangle.vertex[0].x, 100);
  EXPECT_DOUBLE_EQ(triangle.vertex[0].y, 104);
  EXPECT_DOUBLE_EQ(triangle.vertex[1].x, 96);
  EXPECT_DOUBLE_EQ(triangle.vertex[1].y, 98);
  EXPECT_DOUBLE_EQ(triangle.vertex[2].x, 104);
  const CHART_MARKER_SHAPE cross = chart_marker_shape(4, 100, 100, 8);
  EXPECT_EQ(cross.kind, CHART_MARKER_SHAPE::LINES);
  EXPECT_EQ(cross.count, 4);
  EXPECT_FLOAT_EQ(cross.line_width, 2);
  const CHART_MARKER_SHAPE stroke = chart_marker_shape(5, 100, 100, 8);
  ASSERT_EQ(stroke.count, 2);
  EXPECT_DOUBLE_EQ(stroke.vertex[0].y, 100);
  EXPECT_DOUBLE_EQ(stroke.vertex[1].x, 104);
  for (int none : {0, 6, 11, -1}) EXPECT_EQ(chart_marker_shape(none, 100, 100, 8).kind, CHART_MARKER_SHAPE::NONE);
}

TEST(ChartLegend, BoxAtTheTopRightOfThePlot) {
  const CHART_AREA area{30, 68, 620, 456};
  const char* names[] = {"climb", nullptr, "12345678"};
  EXPECT_EQ(chart_longest_name(3, names), 8);
  EXPECT_EQ(chart_longest_name(3, nullptr), 0);
  CHART_LEGEND_BOX b = chart_legend_box(area, 3, 8);
  EXPECT_FLOAT_EQ(b.left, 495);
  EXPECT_FLOAT_EQ(b.top, 436);
  EXPECT_FLOAT_EQ(b.bottom, 381);  // 436 - 10 - 45
  EXPECT_FLOAT_EQ(b.right, 615);   // 495 + 60 + 60
  EXPECT_FLOAT_EQ(b.first_row_y, 426);
  EXPECT_FLOAT_EQ(b.line_x0, 505);
  EXPECT_FLOAT_EQ(b.line_x1, 535);
  EXPECT_FLOAT_EQ(b.marker_x, 520);
  // Longer names move the box left so that it ends on the plot's right edge.
  b = chart_legend_box(area, 1, 12);
  EXPECT_FLOAT_EQ(b.right, 620);
  EXPECT_FLOAT_EQ(b.left, 470);
}

TEST(ChartLegend, BoxHoldsTheNamesAsDrawn) {
  const CHART_AREA area{30, 68, 620, 456};
  struct CASE {
    int longest;
    float text_width;  // widest name as drawn, logical units
    float left, right;
  } cases[] = {
      {8, 0, 495, 615},    // the box by the character count: 60 + 60
      {8, 65, 495, 615},   // names fit: 50 + 65 + 5 = 120
      {8, 75, 490, 620},   // 130 wide, moved left to end on the plot's edge
      {4, 90, 475, 620},   // 145 wide
      {20, 100, 410, 620}, // 60 + 150 by the count
  };
  for (const CASE& c : cases) {
    const CHART_LEGEND_BOX b = chart_legend_box(area, 2, c.longest, c.text_width);
    EXPECT_FLOAT_EQ(b.left, c.left) << c.longest << " " << c.text_width;
    EXPECT_FLOAT_EQ(b.right, c.right) << c.longest << " " << c.text_width;
    EXPECT_FLOAT_EQ(b.line_x1, b.left + 40);
    // The names start 10 units right of the sample line and end 5 before the frame.
    EXPECT_GE(b.right - (b.line_x1 + 10), c.text_width + 5);
  }
}

// A legend of many rows stays inside the plot area: one column while its
// rows fit above the frame's bottom, then columns to the left, and where
// even those cannot hold every row, a last line names the rest. Every row
// shown and that line lie inside the box, the box inside the area.
TEST(ChartLegend, ManyRowsStayInsideThePlotInColumnsOrWithTheRestNamed) {
  // 120 units wide boxes; rows 15 apart from 426 down.
  struct CASE {
    CHART_AREA area;
    int n;
    int columns;  // expected, counted from the room: rows that fit in
                  // (426 - bottom - 4) / 15, columns in half the plot's width
    bool rest;    // a line names the rows left out
  } cases[] = {
      {{30, 68, 620, 456}, 3, 1, false},
      {{30, 68, 620, 456}, 23, 1, false},   // (426 - 72) / 15 = 23.6: 23 rows
      {{30, 68, 620, 456}, 24, 2, false},   // 295 units hold 2 columns
      {{30, 68, 620, 456}, 29, 2, false},
      {{30, 68, 620, 456}, 46, 2, false},   // 2 columns of 23
      {{30, 68, 620, 456}, 47, 2, true},    // 22 rows each and the rest named
      {{30, 68, 620, 456}, 200, 2, true},
      {{-300, 68, 620, 456}, 51, 3, false}, // a wide plot: 3 columns of 17
      {{300, 300, 620, 456}, 40, 1, true},  // 8 rows, one column of 160 units
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.n);
    const CHART_LEGEND_BOX one = chart_legend_box(c.area, c.n, 8);
    ASSERT_FLOAT_EQ(one.right - one.left, 120);
    const CHART_LEGEND_BOX b = chart_fit_legend(c.area, one, c.n);
    EXPECT_EQ(b.columns, c.columns);
    EXPECT_EQ(b.shown < c.n, c.rest);
    // Inside the area, a few units from its frame, ending where it did.
    EXPECT_GE(b.left, c.area.left + 4);
    EXPECT_GE(b.bottom, c.area.bottom + 4);
    EXPECT_FLOAT_EQ(b.right, one.right);
    EXPECT_FLOAT_EQ(b.top, one.top);
    EXPECT_FLOAT_EQ(b.right - b.left, 120.0f * c.columns);
    // Every row shown, and the line naming the rest, inside the box.
    EXPECT_LE(b.shown, b.rows * b.columns);
    EXPECT_GT(b.shown, (b.rows - 1) * b.columns - 1);
    const int lines = b.rows + (c.rest ? 1 : 0);
    EXPECT_GE(b.first_row_y - 15.0f * (lines - 1) - 5, b.bottom);  // a row's name reaches 7 below it
    for (int i = 0; i < b.shown; ++i) {
      const float x0 = b.line_x0 + b.column_width * static_cast<float>(i / b.rows);
      EXPECT_GE(x0, b.left);
      EXPECT_LE(x0 + 110, b.right);
    }
  }
  const char* names[] = {"H= 0.0 [km]", "H= 1.0 [km]", "H= 2.0 [km]", "H= 3.0 [km]"};
  EXPECT_EQ(chart_legend_rest(4, 2, names), "+2 more: H= 2.0 [km] ... H= 3.0 [km]");
  EXPECT_EQ(chart_legend_rest(4, 3, names), "+1 more: H= 3.0 [km]");
  EXPECT_EQ(chart_legend_rest(4, 3, nullptr), "+1 more");
  EXPECT_EQ(chart_legend_rest(4, 4, names), "");
}

// A legend cut down to fewer rows in one column keeps its top and width,
// ends one row below its last line (the rest's line when rows are left
// out), and moved as a whole keeps every position relative to its box.
TEST(ChartLegend, FewerRowsAndMovedBoxes) {
  const CHART_AREA area{30, 68, 620, 456};
  const CHART_LEGEND_BOX one = chart_legend_box(area, 10, 8);  // 495..615, top 436, rows from 426
  struct CASE {
    int shown;
    int rows;        // rows drawn
    float bottom;    // 426 - 15 x lines
  } cases[] = {
      {10, 10, 276},  // every row, no rest line
      {12, 10, 276},  // more than there are: every row
      {4, 4, 351},    // 4 rows and the rest
      {1, 1, 396},
      {0, 1, 396},    // at least one row
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.shown);
    const CHART_LEGEND_BOX b = chart_legend_rows(one, 10, c.shown);
    EXPECT_EQ(b.columns, 1);
    EXPECT_EQ(b.rows, c.rows);
    EXPECT_EQ(b.shown, c.rows);
    EXPECT_FLOAT_EQ(b.bottom, c.bottom);
    EXPECT_FLOAT_EQ(b.top, one.top);
    EXPECT_FLOAT_EQ(b.left, one.left);
    EXPECT_FLOAT_EQ(b.right, one.right);
    EXPECT_FLOAT_EQ(b.column_width, one.right - one.left);
  }
  const CHART_LEGEND_BOX cut = chart_legend_rows(one, 10, 4);
  const CHART_LEGEND_BOX m = chart_move_legend(cut, 100, 80);
  EXPECT_FLOAT_EQ(m.left, 100);
  EXPECT_FLOAT_EQ(m.bottom, 80);
  EXPECT_FLOAT_EQ(m.right - m.left, cut.right - cut.left);
  EXPECT_FLOAT_EQ(m.top - m.bottom, cut.top - cut.bottom);
  EXPECT_FLOAT_EQ(m.first_row_y - m.bottom, cut.first_row_y - cut.bottom);
  EXPECT_FLOAT_EQ(m.line_x0 - m.left, cut.line_x0 - cut.left);
  EXPECT_FLOAT_EQ(m.line_x1 - m.left, cut.line_x1 - cut.left);
  EXPECT_FLOAT_EQ(m.marker_x - m.left, cut.marker_x - cut.left);
  EXPECT_EQ(m.rows, cut.rows);
  EXPECT_EQ(m.shown, cut.shown);
  EXPECT_EQ(m.text_dy, cut.text_dy);
}

// A legend laid out anew from the box it was wanted in: rows in columns
// (top to bottom, left to right) keeping the top and the right edge, the
// line naming the rest under them, rows nearer at a smaller font size, and
// long names broken over lines with every row as tall as its lines.
TEST(ChartLegend, LaidOutInColumnsSmallerOrWithNamesBroken) {
  const CHART_AREA area{30, 68, 620, 456};
  const CHART_LEGEND_BOX one = chart_legend_box(area, 10, 8);  // 495..615, top 436, rows from 426
  struct CASE {
    int shown, columns;
    float column_width, rest_width;
    int rows;
    float left, bottom;
  } cases[] = {
      {10, 1, 100, 0, 10, 515, 276},   // every row, 100 wide
      {10, 2, 100, 0, 5, 415, 351},    // two columns of five
      {10, 3, 100, 0, 4, 315, 366},    // three of four, four, two
      {4, 2, 100, 0, 2, 415, 381},     // four rows and the rest's line
      {4, 1, 100, 180, 4, 435, 351},   // that line wider than the rows
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " in " + std::to_string(c.columns));
    const CHART_LEGEND_BOX b = chart_legend_grid(one, 10, c.shown, c.columns, c.column_width, c.rest_width);
    EXPECT_EQ(b.rows, c.rows);
    EXPECT_EQ(b.shown, c.shown);
    EXPECT_FLOAT_EQ(b.right, one.right);
    EXPECT_FLOAT_EQ(b.top, one.top);
    EXPECT_FLOAT_EQ(b.left, c.left);
    EXPECT_FLOAT_EQ(b.bottom, c.bottom);
    EXPECT_FLOAT_EQ(b.line_x0 - b.left, one.line_x0 - one.left);
    // Row i at its column's place; the last row and the rest's line inside.
    const int last = c.shown - 1;
    EXPECT_FLOAT_EQ(chart_legend_row_x0(b, last), b.line_x0 + c.column_width * static_cast<float>(last / c.rows));
    EXPECT_FLOAT_EQ(chart_legend_row_y(b, last), one.first_row_y - 15.0f * static_cast<float>(last % c.rows));
    EXPECT_GT(chart_legend_row_y(b, last) - 12, b.bottom);
    if (c.shown < 10) {
      EXPECT_FLOAT_EQ(chart_legend_rest_y(b), one.first_row_y - 15.0f * c.rows);
    }
  }
  // At size 11 rows stand 12 apart (15 x 11 / 14) and names 4 below their
  // rows' lines (5 x 11 / 14).
  const CHART_LEGEND_BOX small = chart_legend_font(one, 11);
  EXPECT_EQ(small.font_size, 11);
  EXPECT_FLOAT_EQ(small.row_h, 12);
  EXPECT_EQ(small.text_dy, 4);
  EXPECT_FLOAT_EQ(chart_legend_grid(small, 10, 10, 1, 100, 0).bottom, 426 - 120);
  // Names on lines of their own (5 units a character).
  const auto width = [](const std::string& t) { return 5.0 * static_cast<double>(t.size()); };
  const CHART_LEGEND_BOX w =
      chart_legend_in_lines(one, {{"short"}, {"a much", "longer", "name"}, {"mid name"}}, width);
  ASSERT_EQ(w.name_lines.size(), 3u);
  EXPECT_EQ(w.name_lines[0], std::vector<std::string>{"short"});
  EXPECT_EQ(w.name_lines[1], (std::vector<std::string>{"a much", "longer", "name"}));
  EXPECT_EQ(w.name_lines[2], (std::vector<std::string>{"mid name"}));
  EXPECT_FLOAT_EQ(w.right - w.left, 50 + 5 + 40);  // the widest line, "mid name"
  EXPECT_FLOAT_EQ(chart_legend_row_y(w, 2), 426 - 15 * 4);
  EXPECT_FLOAT_EQ(w.bottom, 426 - 15 * 5);
}

// The line naming the rows left out: every name where the width holds
// them, else the first and last, else the count.
TEST(ChartLegend, TheRestNamedWhereItFits) {
  const char* names[] = {"H= 0.0 [km]", "H= 1.0 [km] ", "H= 2.0 [km]", "H= 3.0 [km]"};
  const auto width = [](const std::string& t) { return 6.0 * static_cast<double>(t.size()); };
  struct CASE {
    int shown;
    double max_width;
    const char* line;
  } cases[] = {
      {1, 1000, "+3 more: H= 1.0 [km], H= 2.0 [km], H= 3.0 [km]"},
      {1, 230, "+3 more: H= 1.0 [km] ... H= 3.0 [km]"},
      {1, 100, "+3 more"},
      {2, 1000, "+2 more: H= 2.0 [km], H= 3.0 [km]"},
      {2, 100, "+2 more"},
      {4, 1000, ""},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(chart_legend_rest_within(4, c.shown, names, c.max_width, width), c.line) << c.shown << " " << c.max_width;
  EXPECT_EQ(chart_legend_rest_within(4, 1, nullptr, 1000, width), "+3 more");
}

}  // namespace

// Curves whose colour, dash and marker repeat those of a curve of another
// name get patterns of their own; a curve of the same name, a markers-only
// curve and the curves before the repeat keep theirs.
TEST(ChartLegend, RepeatedSamplesOfOtherNamesTakeDashesOfTheirOwn) {
  struct CASE {
    const char* what;
    std::vector<int> colours, stipples, markers;
    std::vector<std::string> names;
    std::vector<int> kept;     // rows that keep their pattern
    std::vector<int> changed;  // rows that take another
  } cases[] = {
      {"a sixteenth curve in the first one's colour", {1, 2, 1}, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0},
       {"H = 0 m", "H = 500 m", "H = 7500 m"}, {0, 1}, {2}},
      {"one name twice (one altitude of two curves)", {1, 1}, {0xFFFF, 0xFFFF}, {0, 0}, {"H = 0 m", " H = 0 m "}, {0, 1},
       {}},
      {"another marker tells them apart", {1, 1}, {0xFFFF, 0xFFFF}, {0, 3}, {"one", "two"}, {0, 1}, {}},
      {"markers alone", {1, 1}, {0, 0}, {3, 3}, {"one", "two"}, {0, 1}, {}},
      {"a pattern turned is the same", {4, 4}, {0x0FF0, 0xF00F}, {0, 0}, {"one", "two"}, {0}, {1}},
      {"a later row's own pattern is not taken", {1, 1, 1}, {0xFFFF, 0xFFFF, 0x0FF0}, {0, 0, 0}, {"a", "b", "c"},
       {0, 2}, {1}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> out = chart_distinct_stipples(c.colours, c.stipples, c.markers, c.names);
    ASSERT_EQ(out.size(), c.colours.size());
    for (int i : c.kept) EXPECT_EQ(out[i], c.stipples[i]) << "row " << i;
    for (int i : c.changed) {
      EXPECT_NE(out[i], c.stipples[i]) << "row " << i;
      EXPECT_NE(out[i], 0);
    }
    // Drawn, no two rows of different names show one sample.
    const auto turned_same = [](int a, int b) {
      for (int s = 0; s < 16; ++s)
        if ((((a >> s) | (a << (16 - s))) & 0xFFFF) == b) return true;
      return false;
    };
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        std::string a = c.names[i], b = c.names[j];
        a.erase(0, a.find_first_not_of(' '));
        a.erase(a.find_last_not_of(' ') + 1);
        b.erase(0, b.find_first_not_of(' '));
        b.erase(b.find_last_not_of(' ') + 1);
        if (a == b || c.stipples[i] == 0) continue;
        EXPECT_FALSE(c.colours[i] == c.colours[j] && c.markers[i] == c.markers[j] && turned_same(out[i], out[j]))
            << "rows " << j << " and " << i;
      }
  }
  // Forty-two curves in fourteen colours: three rounds, each of its own
  // pattern.
  std::vector<int> colours, stipples, markers(42, 0);
  std::vector<std::string> names;
  for (int k = 0; k < 42; ++k) {
    colours.push_back(k % 14 + 1);
    stipples.push_back(0xFFFF);
    names.push_back("H = " + std::to_string(500 * k) + " m");
  }
  const std::vector<int> out = chart_distinct_stipples(colours, stipples, markers, names);
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(out[k], 0xFFFF);
    EXPECT_NE(out[k + 14], 0xFFFF);
    EXPECT_NE(out[k + 28], 0xFFFF);
    EXPECT_NE(out[k + 28], out[k + 14]);
  }
}
