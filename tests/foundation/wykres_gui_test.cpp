// WYKRES and Plot2D on a display: what lands in the chart's picture, read
// back pixel by pixel. The charts are 640 x 480, so one logical unit is one
// pixel; a line on a whole coordinate covers the two pixels beside it.
#include "foundation/gui/wykres.h"

#include <gtest/gtest.h>

#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gui/picture_export.h"
#include "foundation/gui/plot2d.h"
#include "tests/support/gui_harness.h"
#include "tests/support/legend_check.h"

namespace {

using tarn_gui_test::pump;

// The chart's picture, addressed in logical units (origin bottom left).
struct PICTURE {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // padded rows, top first
  const unsigned char* at(int x, int y) const {
    return &rgb[static_cast<size_t>(h - 1 - y) * rgb_row_length(w) + 3 * static_cast<size_t>(x)];
  }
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

bool dark(const unsigned char* c) { return c[0] < 160 && c[1] < 160 && c[2] < 160; }
bool white(const unsigned char* c) { return c[0] > 245 && c[1] > 245 && c[2] > 245; }
bool reddish(const unsigned char* c) { return c[0] > c[1] + 50 && c[0] > c[2] + 50; }
bool greenish(const unsigned char* c) { return c[1] > c[0] + 50 && c[1] > c[2] + 50; }
bool bluish(const unsigned char* c) { return c[2] > c[0] + 50 && c[2] > c[1] + 50; }

// Whether a pixel within d of (x, y) passes the test.
bool near(const PICTURE& p, int x, int y, int d, const std::function<bool(const unsigned char*)>& test) {
  for (int yy = y - d; yy <= y + d; ++yy) {
    for (int xx = x - d; xx <= x + d; ++xx) {
      if (xx >= 0 && yy >= 0 && xx < p.w && yy < p.h && test(p.at(xx, yy))) return true;
    }
  }
  return false;
}

int count(const PICTURE& p, int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) n += test(p.at(x, y)) ? 1 : 0;
  }
  return n;
}

template <class CHART>
class ChartOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(660, 500, "chart"));
    chart = new CHART(10, 10, 640, 480);
    chart->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  // View 0..10 on both axes with y labels 3 wide: plot area 30..621 x 68..454.
  void Axes() {
    chart->BeginFrame(15);
    chart->DrawAxes(0, 0, 1, 1, 10, 10, "X", "Y", "", "", 0, 0, 2, 3, 0, 0);
  }
  std::unique_ptr<Fl_Window> window;
  CHART* chart = nullptr;
};

using WykresOnScreen = ChartOnScreen<WYKRES>;
using Plot2DOnScreen = ChartOnScreen<Plot2D>;

TEST_F(WykresOnScreen, NewPictureIsGreyThenTheBackgroundColour) {
  PICTURE p = read_chart(chart);
  ASSERT_EQ(p.w, 640);
  ASSERT_EQ(p.h, 480);
  EXPECT_EQ(p.at(5, 5)[0], 168);  // light grey 0.66
  EXPECT_EQ(p.at(600, 400)[2], 168);
  chart->BeginFrame(15);
  p = read_chart(chart);
  EXPECT_EQ(count(p, 0, 0, 639, 479, white), 640 * 480);
  chart->BeginFrame(1);
  p = read_chart(chart);
  EXPECT_EQ(p.at(320, 240)[0], 0);
  EXPECT_EQ(p.at(320, 240)[1], 0);
  EXPECT_EQ(p.at(320, 240)[2], 168);  // blue 0.66
}

TEST_F(WykresOnScreen, FrameAroundThePlotArea) {
  Axes();
  EXPECT_FLOAT_EQ(chart->plot_left, 30);
  EXPECT_FLOAT_EQ(chart->plot_right, 621);
  EXPECT_FLOAT_EQ(chart->plot_bottom, 68);
  EXPECT_FLOAT_EQ(chart->plot_top, 454);
  const PICTURE p = read_chart(chart);
  ASSERT_EQ(p.w, 640);
  EXPECT_TRUE(near(p, 30, 240, 1, dark));   // left
  EXPECT_TRUE(near(p, 621, 240, 1, dark));  // right
  EXPECT_TRUE(near(p, 300, 454, 1, dark));  // top
  EXPECT_TRUE(near(p, 300, 68, 1, dark));   // bottom
  // Inside (no grids) and around the frame all is background.
  EXPECT_EQ(count(p, 33, 71, 618, 451, white), (618 - 33 + 1) * (451 - 71 + 1));
  EXPECT_EQ(count(p, 0, 240, 20, 240, white), 21);
  EXPECT_EQ(count(p, 300, 460, 340, 460, white), 41);
  // With grids the plot holds dashed lines; a tick sits left of the frame.
  chart->x_grid = chart->y_grid = 1;
  Axes();
  const PICTURE g = read_chart(chart);
  EXPECT_LT(count(g, 33, 71, 618, 451, white), (618 - 33 + 1) * (451 - 71 + 1) - 1000);
  const int tick_y = static_cast<int>(68 + 386.0 / 10 * 5);  // the major of 5
  EXPECT_TRUE(near(g, 27, tick_y, 1, dark));
}

TEST_F(WykresOnScreen, CurveInItsColourAndRow) {
  Axes();
  const double x[] = {0, 10}, y[] = {5, 5};
  chart->DrawCurve(2, x, y, 4, 0xFFFF, 0, 1.0f);  // red at y 68 + 193 = 261
  const PICTURE p = read_chart(chart);
  EXPECT_TRUE(near(p, 300, 261, 1, reddish));
  EXPECT_TRUE(near(p, 100, 261, 1, reddish));
  EXPECT_TRUE(white(p.at(300, 255)));
  EXPECT_TRUE(white(p.at(300, 267)));
  // Palette index 16 keeps the colour chosen before: green.
  chart->SetColor(2);
  const double y2[] = {8, 8};
  chart->DrawCurve(2, x, y2, 16, 0xFFFF, 0, 1.0f);
  const PICTURE q = read_chart(chart);
  const int row = static_cast<int>(68 + 386.0 / 10 * 8);
  EXPECT_TRUE(near(q, 300, row, 1, greenish));
}

TEST_F(WykresOnScreen, CurveStopsAtTheTopEdge) {
  Axes();
  const double x[] = {2, 4, 6}, y[] = {5, 15, 20};
  chart->DrawCurve(3, x, y, 12, 0xFFFF, 0, 1.0f);
  const PICTURE p = read_chart(chart);
  const CHART_AXIS xa = chart->XAxis();
  // The segment from (2, 5) crosses the top (y = 10) half way, at x = 3.
  const int cross_x = static_cast<int>(chart_position(xa, 3));
  EXPECT_TRUE(near(p, cross_x, 452, 2, reddish));
  EXPECT_TRUE(near(p, static_cast<int>(chart_position(xa, 2.5)), 358, 2, reddish));
  // Nothing above the top edge.
  EXPECT_EQ(count(p, 31, 457, 620, 479, reddish), 0);
}

// Pixels passing the test outside the frame (the frame line and the pixel
// beside it belong to the frame).
int outside_frame(const PICTURE& p, const CHART_AREA& a, const std::function<bool(const unsigned char*)>& test) {
  const int l = static_cast<int>(a.left) - 1, r = static_cast<int>(a.right) + 1;
  const int b = static_cast<int>(a.bottom) - 1, t = static_cast<int>(a.top) + 1;
  int n = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      if (x >= l && x <= r && y >= b && y <= t) continue;
      n += test(p.at(x, y)) ? 1 : 0;
    }
  }
  return n;
}

TEST_F(WykresOnScreen, PolylineFarOutsideLeavesNoPixelOutsideTheFrame) {
  Axes();
  // Out through the top right, back in from the right, out to the lower
  // left, with markers: every way a segment can cross the frame.
  const double x[] = {5, 60, 12, -40, 1e6, 5}, y[] = {5, 30, 4, -20, 3, 5};
  chart->DrawCurve(6, x, y, 12, 0xFFFF, 2, 3.0f);
  chart->FinishPicture();
  const PICTURE p = read_chart(chart);
  EXPECT_EQ(outside_frame(p, chart->PlotArea(), reddish), 0);
  EXPECT_GT(count(p, 31, 69, 620, 453, reddish), 200) << "the inside parts are drawn";
}

TEST_F(WykresOnScreen, PointsOutsideAreCountedNotedAndMarkedOnTheFrame) {
  Axes();
  // Two points inside; above, left, right and below the view.
  const double x[] = {5, 7, 5, -3, 25, 2}, y[] = {5, 5, 15, 5, 2, -8};
  chart->DrawCurve(6, x, y, 12, 0xFFFF, 12, 1.0f);  // squares only
  EXPECT_EQ(chart->OutsidePoints(), 4);
  chart->FinishPicture();
  const PICTURE p = read_chart(chart);
  const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
  const int x5 = static_cast<int>(chart_position(xa, 5)), y5 = static_cast<int>(chart_position(ya, 5));
  const int x2 = static_cast<int>(chart_position(xa, 2)), y2 = static_cast<int>(chart_position(ya, 2));
  // Edge marks just inside the frame where the points left it.
  EXPECT_TRUE(near(p, x5, 454 - 5, 2, reddish)) << "top";
  EXPECT_TRUE(near(p, 30 + 5, y5, 2, reddish)) << "left";
  EXPECT_TRUE(near(p, 621 - 5, y2, 2, reddish)) << "right";
  EXPECT_TRUE(near(p, x2, 68 + 5, 2, reddish)) << "bottom";
  EXPECT_EQ(outside_frame(p, chart->PlotArea(), reddish), 0);
  // The note, inside the frame at its bottom left.
  const CHART_BOX note = chart->OutsideNoteBox();
  EXPECT_TRUE(chart_box_inside(note, chart->PlotArea()));
  EXPECT_GT(note.right - note.left, 100) << "\"4 points outside the axes\"";
  EXPECT_GT(count(p, static_cast<int>(note.left) + 1, static_cast<int>(note.bottom) + 1,
                  static_cast<int>(note.right) - 1, static_cast<int>(note.top) - 1, dark),
            40);
  // A new picture starts counting again; the presented picture carries the note.
  Axes();
  EXPECT_EQ(chart->OutsidePoints(), 0);
  chart->DrawCurve(6, x, y, 12, 0xFFFF, 12, 1.0f);
  chart->redraw();
  pump(5);
  const PICTURE q = read_chart(chart);
  EXPECT_GT(count(q, static_cast<int>(note.left) + 1, static_cast<int>(note.bottom) + 1,
                  static_cast<int>(note.right) - 1, static_cast<int>(note.top) - 1, dark),
            40);
}

TEST_F(WykresOnScreen, RegionLabelsNeverMeetEachOtherThePointsOrTheLegend) {
  Axes();
  const double x[] = {2, 2.5, 3, 8}, y[] = {8, 8, 7.5, 9};
  chart->DrawCurve(4, x, y, 1, 0xFFFF, 12, 1.0f);
  const int colours[] = {1, 4}, stipples[] = {0xFFFF, 0xFFFF}, markers[] = {2, 0};
  const char* names[] = {"data", "boundary"};
  chart->DrawLegend(2, colours, stipples, markers, names);
  const char* lines[] = {"SATISFACTORY", "for normal", "operation"};
  for (int i = 0; i < 4; ++i) chart->LabelAt("UNACCEPTABLE", 2, 8, 12, 0, -1);
  chart->LabelLinesAt(3, lines, 2.2, 8.1, 2, 0, -1);
  chart->LabelAt("LEVEL 1", 9, 9.5, 10, 0, -1);
  chart->FinishPicture();
  const std::vector<CHART_BOX>& boxes = chart->LabelBoxes();
  ASSERT_EQ(boxes.size(), 6u);
  // The legend as placed (the curve passes through the top right).
  const CHART_BOX legend = chart->LegendBox();
  ASSERT_GT(legend.right, legend.left);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(chart_box_inside(boxes[i], chart->PlotArea())) << i;
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(chart_boxes_intersect(boxes[i], boxes[j])) << i << j;
    for (int k = 0; k < 4; ++k) {
      const double px = chart_position(chart->XAxis(), x[k]), py = chart_position(chart->YAxis(), y[k]);
      EXPECT_FALSE(chart_boxes_intersect(boxes[i], CHART_BOX{px - 3, py - 3, px + 3, py + 3})) << i << " point " << k;
    }
    EXPECT_FALSE(chart_boxes_intersect(boxes[i], CHART_BOX{legend.left, legend.bottom, legend.right, legend.top})) << i;
  }
  // The three lines are one box, taller than one line.
  EXPECT_GT(boxes[4].top - boxes[4].bottom, 2 * (boxes[0].top - boxes[0].bottom));
  const PICTURE p = read_chart(chart);
  EXPECT_GT(count(p, static_cast<int>(boxes[0].left), static_cast<int>(boxes[0].bottom),
                  static_cast<int>(boxes[0].right), static_cast<int>(boxes[0].top), reddish),
            20);
}

// Region labels keep clear of the lines drawn: a curve and a dashed
// boundary through where they are wanted leave no line pixel inside a label;
// where lines leave no free place, the label is drawn on its own ground.
TEST_F(WykresOnScreen, RegionLabelsAreNotCrossedByLines) {
  struct CASE {
    const char* name;
    int lines;    // horizontal lines across the whole view, evenly spaced
  };
  for (const CASE& c : {CASE{"two lines", 0}, CASE{"no free place", 150}}) {
    SCOPED_TRACE(c.name);
    Axes();
    const double cx[] = {0, 2, 4, 6, 10}, cy[] = {7.9, 8.1, 7.7, 8.3, 8.0};
    chart->DrawCurve(5, cx, cy, 2, 0xFFFF, 0, 2.0f);
    const double bx[] = {2.3, 2.3}, by[] = {0, 10};
    chart->DrawCurve(2, bx, by, 2, 0xF0F0, 0, 1.0f);
    for (int k = 0; k < c.lines; ++k) {
      const double hx[] = {0, 10}, hy[] = {10.0 * (k + 0.5) / c.lines, 10.0 * (k + 0.5) / c.lines};
      chart->DrawCurve(2, hx, hy, 2, 0xFFFF, 0, 1.0f);
    }
    const char* lines[] = {"SATISFACTORY", "for normal", "operation"};
    chart->LabelLinesAt(3, lines, 2.2, 8.1, 0, 0, -1);
    chart->LabelAt("UNACCEPTABLE", 2.2, 8.0, 0, 0, -1);
    chart->FinishPicture();
    const PICTURE p = read_chart(chart);
    const std::vector<CHART_BOX>& boxes = chart->LabelBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const CHART_BOX& b : boxes) {
      const int x0 = static_cast<int>(std::ceil(b.left)), x1 = static_cast<int>(std::floor(b.right));
      const int y0 = static_cast<int>(std::ceil(b.bottom)), y1 = static_cast<int>(std::floor(b.top));
      EXPECT_EQ(count(p, x0, y0, x1, y1, greenish), 0) << b.left << " " << b.bottom;
      EXPECT_GT(count(p, x0, y0, x1, y1, dark), 20) << "the text";
    }
    // The lines of one label do not touch: a white row between them.
    const CHART_BOX& three = boxes[0];
    const int x0 = static_cast<int>(std::ceil(three.left)), x1 = static_cast<int>(std::floor(three.right));
    int blank_rows = 0;
    for (int y = static_cast<int>(std::ceil(three.bottom)) + 2; y < static_cast<int>(three.top) - 2; ++y)
      blank_rows += count(p, x0, y, x1, y, dark) == 0 ? 1 : 0;
    EXPECT_GE(blank_rows, 2);
  }
}

TEST_F(WykresOnScreen, TopTickLabelMovesBelowTheYCaption) {
  // A view whose top tick label would sit under the Y caption: it moves
  // down beside its tick (the plot top, 454) instead of being left out.
  chart->BeginFrame(15);
  chart->DrawAxes(0, 0, 1, 1, 10, 10, "X", "Time to Half Amplitude [s]", "", "", 0, 0, 2, 3, 0, 0);
  const PICTURE p = read_chart(chart);
  EXPECT_GT(count(p, 5, 458, 120, 479, dark), 30) << "the caption";
  EXPECT_GT(count(p, 0, 436, 22, 455, dark), 5) << "the label of 10";
  EXPECT_GT(count(p, 0, 405, 22, 430, dark), 5) << "the label of 9";
  // A blank row parts the label from the caption.
  int blank_rows = 0;
  for (int y = 450; y <= 460; ++y) blank_rows += count(p, 0, y, 22, y, dark) == 0 ? 1 : 0;
  EXPECT_GE(blank_rows, 1);
}

// On a chart small against its text the X caption reaches up to the tick
// labels' row: the caption goes down and the row rises clear of it, so the
// last tick, above the caption, keeps its label.
class WykresSmallChart : public tarn_gui_test::GuiTest {};

TEST_F(WykresSmallChart, EveryXTickKeepsItsLabelBesideTheCaption) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  Fl_Window window(420, 270, "small chart");
  WYKRES* chart = new WYKRES(10, 10, 400, 250);
  chart->end();
  window.end();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(&window));
  const auto draw = [&](const char* x_caption) {
    chart->BeginFrame(15);
    chart->DrawAxes(120, 0, 10, 1, 40, 10, x_caption, "Y", "", "", 0, 0, 3, 3, 0, 0);
    return read_chart(chart);
  };
  // Picture columns of the last tick's label ("160" ends near the plot's
  // right edge, 620 logical) and rows below the tick marks (logical 0..59).
  const int x0 = 400 * 560 / 640, x1 = 399, y_top = 250 * 59 / 480;
  // The runs of rows of that corner that hold a dark pixel, bottom up.
  const auto bands = [&](const PICTURE& p) {
    int n = 0;
    bool inside = false;
    for (int y = 0; y <= y_top; ++y) {
      const bool any = count(p, x0, y, x1, y, dark) > 0;
      if (any && !inside) ++n;
      inside = any;
    }
    return n;
  };
  EXPECT_EQ(bands(draw("")), 1) << "the label alone";
  const PICTURE captioned = draw("Airspeed TAS [m/s]");
  ASSERT_EQ(captioned.w, 400);
  EXPECT_EQ(bands(captioned), 2) << "the caption and, apart above it, the label";
  if (HasFailure()) {
    tarn_gui_test::IMAGE image;
    image.w = captioned.w;
    image.h = captioned.h;
    image.rgb.resize(static_cast<size_t>(image.w) * image.h * 3);
    for (int y = 0; y < image.h; ++y)
      for (int x = 0; x < image.w; ++x)
        for (int k = 0; k < 3; ++k)
          image.rgb[(static_cast<size_t>(y) * image.w + x) * 3 + k] = captioned.at(x, image.h - 1 - y)[k];
    tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/wykres_small_chart.png");
  }
}

// Columns of the band of rows y0..y1 that hold a dark pixel.
std::vector<int> dark_columns(const PICTURE& p, int y0, int y1) {
  std::vector<int> cols;
  for (int x = 0; x < p.w; ++x)
    if (count(p, x, y0, x, y1, dark) > 0) cols.push_back(x);
  return cols;
}

// The words of a text (split at blanks).
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(WykresOnScreen, CaptionsAreMeasuredSoTheXCaptionEndsInsideTheChart) {
  // Wide and narrow letters: the X caption's last glyph ends just left of
  // the chart's right edge (5 units of room), whatever its letters; the
  // lower caption ends before the X caption starts, also one too long for
  // one line there (it goes on over a line above).
  const struct {
    const char* x_caption;
    const char* lower_caption;
  } cases[] = {{"Mach", ""},
               {"MWMWMWMW", ""},
               {"iiiiiiii", ""},
               {"Mach", "Range [km] at MMMM"},
               {"V[m/s], t[min]",
                "Theoretical ceiling: 12.345 [km]   Vmax beyond the data at H = 10.0 .. 20.0 km; left: minimum "
                "speed, right: maximum speed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_caption);
    chart->BeginFrame(15);
    chart->DrawAxes(0, 0, 1, 1, 10, 10, c.x_caption, "Y", "", c.lower_caption, 0, 0, 2, 3, 0, 0);
    const PICTURE p = read_chart(chart);
    ASSERT_EQ(p.w, 640);
    // The captions' band: baseline 15, below the tick labels' row.
    const std::vector<int> cols = dark_columns(p, 8, 30);
    ASSERT_FALSE(cols.empty());
    EXPECT_LE(cols.back(), 635) << "runs into the right edge";
    EXPECT_GE(cols.back(), 628) << "not right-aligned";
    if (*c.lower_caption) {
      // A gap of blank columns between the two captions.
      int widest_gap = 0;
      for (size_t i = 1; i < cols.size(); ++i) widest_gap = std::max(widest_gap, cols[i] - cols[i - 1] - 1);
      EXPECT_GE(widest_gap, 15);
      // Nothing of it in the 15 columns before the X caption.
      const CHART_BOX x_box = chart->XCaptionBox();
      int before_x = 0;
      for (int col : cols) before_x += col >= x_box.left - 15 && col < x_box.left ? 1 : 0;
      EXPECT_EQ(before_x, 0) << "the lower caption runs on under the X caption";
      // Every word of it on its lines, in its order.
      std::string lines;
      for (const std::string& line : chart->LowerCaption().lines) lines += line + " ";
      EXPECT_EQ(words_of(lines), words_of(c.lower_caption));
    }
  }
}

TEST_F(WykresOnScreen, MarkersOnlyLinesOnlyAndBoth) {
  const double x[] = {2, 5, 8}, y[] = {5, 5, 5};
  const CHART_AXIS xa = chart_axis(0, 0, 10, 30, 621);
  const int px = static_cast<int>(chart_position(xa, 5)), mid = static_cast<int>(chart_position(xa, 3.5));
  const int py = 261;
  struct CASE {
    int style;
    bool line, circle, stroke;
  } cases[] = {{0, true, false, false}, {11, false, true, false}, {15, false, false, true}, {1, true, true, false}};
  for (const CASE& c : cases) {
    Axes();
    chart->DrawCurve(3, x, y, 1, 0xFFFF, c.style, 1.0f);
    const PICTURE p = read_chart(chart);
    EXPECT_EQ(near(p, mid, py, 1, bluish), c.line) << c.style;
    // The circle's top (radius 4) lies off the line.
    EXPECT_EQ(near(p, px, py + 4, 0, bluish) || near(p, px, py + 3, 0, bluish), c.circle) << c.style;
    // A stroke covers the point itself but not the midpoint.
    if (c.stroke) {
      EXPECT_TRUE(near(p, px + 2, py, 1, bluish)) << c.style;
      EXPECT_FALSE(near(p, px + 8, py, 1, bluish)) << c.style;
    }
  }
}

// The legend is placed when the picture is finished, with every curve of
// the picture counted (also those drawn after it): at the top right where
// that is clear, else at the nearest clear place, else in columns, else
// with fewer rows and the rest named, else as one row where it covers
// least. Where it found
// room, no line or point passes under it, and the same picture drawn
// without the legend shows no curve's colour where it stood.
TEST_F(WykresOnScreen, TheLegendStandsWhereItCoversNoLineOrPoint) {
  enum WHERE { WANTED, MOVED, COLUMNS, FEWER, SMALLEST };
  struct CURVE {
    std::vector<double> x, y;
  };
  struct CASE {
    const char* name;
    bool legend_first;  // asked for before the curves are drawn
    int style;          // of every curve
    std::function<std::vector<CURVE>()> curves;
    WHERE where;
  };
  const auto horizontal = [](double from, double to, double step) {
    std::vector<CURVE> out;
    for (double y = from; y <= to + 1e-9; y += step) out.push_back(CURVE{{0, 10}, {y, y}});
    return out;
  };
  const CASE cases[] = {
      {"clear", true, 0, [] { return std::vector<CURVE>{{{0, 10}, {1, 1}}}; }, WANTED},
      {"diagonal drawn after", true, 0, [] { return std::vector<CURVE>{{{0, 10}, {0, 10}}}; }, MOVED},
      {"diagonal drawn before", false, 0, [] { return std::vector<CURVE>{{{0, 10}, {0, 10}}}; }, MOVED},
      {"points over the top right", true, 12,
       [] {
         std::vector<CURVE> out;
         for (double y = 5; y <= 10; y += 0.5) {
           CURVE c;
           for (double x = 4; x <= 10; x += 0.5) {
             c.x.push_back(x);
             c.y.push_back(y);
           }
           out.push_back(c);
         }
         return out;
       },
       MOVED},
      {"a strip at the top", true, 0, [&] { return horizontal(0.25, 7.5, 0.25); }, COLUMNS},
      {"a thin strip at the top right", true, 0,
       [&] {
         std::vector<CURVE> out = horizontal(0.25, 8.75, 0.25);
         for (double y = 9; y <= 10; y += 0.25) out.push_back(CURVE{{0, 3}, {y, y}});
         return out;
       },
       COLUMNS},
      {"a thin short strip at the top right", true, 0,
       [&] {
         std::vector<CURVE> out = horizontal(0.25, 8.75, 0.25);
         for (double y = 9; y <= 10; y += 0.25) out.push_back(CURVE{{0, 6}, {y, y}});
         return out;
       },
       FEWER},
      {"lines everywhere", true, 0, [&] { return horizontal(0, 10, 0.1); }, SMALLEST},
  };
  const int n = 10;
  std::vector<int> colours(n, 4), stipples(n, 0xFFFF), markers(n, 0);
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) texts.push_back("row " + std::to_string(i));
  std::vector<const char*> names;
  for (const std::string& t : texts) names.push_back(t.c_str());
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CURVE> curves = c.curves();
    const auto picture = [&](bool legend) {
      Axes();
      if (legend && c.legend_first) chart->DrawLegend(n, colours.data(), stipples.data(), markers.data(), names.data());
      for (const CURVE& k : curves)
        chart->DrawCurve(static_cast<int>(k.x.size()), k.x.data(), k.y.data(), 1, 0xFFFF, c.style, 1.0f);
      if (legend && !c.legend_first)
        chart->DrawLegend(n, colours.data(), stipples.data(), markers.data(), names.data());
      chart->FinishPicture();
      return tarn_gui_test::read_widget(chart);
    };
    const tarn_gui_test::IMAGE with = picture(true);
    ASSERT_EQ(with.w, 640);
    EXPECT_TRUE(tarn_gui_test::save_png(with, std::string(TARN_BINARY_DIR) + "/wykres_legend_" +
                                                  std::to_string(&c - cases) + ".png"));
    const CHART_AREA area = chart->PlotArea();
    const CHART_BOX legend = chart->LegendBox();
    const CHART_LEGEND_BOX layout = chart->LegendLayout();
    ASSERT_GT(legend.right, legend.left);
    EXPECT_EQ(chart->LegendNames(), texts);
    EXPECT_TRUE(chart_box_inside(legend, area));
    EXPECT_GE(legend.left, area.left + kChartLegendInset);
    EXPECT_LE(legend.right, area.right - kChartLegendInset);
    EXPECT_GE(legend.bottom, area.bottom + kChartLegendInset);
    EXPECT_LE(legend.top, area.top - kChartLegendInset);
    const CHART_LEGEND_BOX wanted = chart_legend_box(area, n, 5, 0);
    switch (c.where) {
      case WANTED:
        EXPECT_FLOAT_EQ(legend.left, wanted.left);
        EXPECT_FLOAT_EQ(legend.top, wanted.top);
        EXPECT_EQ(layout.shown, n);
        break;
      case MOVED:
        EXPECT_FALSE(legend.left == wanted.left && legend.top == wanted.top) << "left where it covers the curves";
        EXPECT_EQ(layout.shown, n);
        break;
      case COLUMNS:
        // Too tall for the strip in one column: every row in columns.
        EXPECT_EQ(layout.shown, n);
        EXPECT_GE(layout.columns, 2);
        break;
      case FEWER:
        EXPECT_LT(layout.shown, n);
        EXPECT_GE(layout.shown, 2);
        // The last line names the rows left out (the first and the last
        // where the box holds no more).
        EXPECT_EQ(layout.rest.substr(0, layout.rest.find(':')), "+" + std::to_string(n - layout.shown) + " more");
        EXPECT_NE(layout.rest.find("row 9"), std::string::npos) << layout.rest;
        break;
      case SMALLEST:
        EXPECT_EQ(layout.shown, 1);
        break;
    }
    if (c.where == SMALLEST) continue;  // no clear place: it covers the least it can
    for (const CURVE& k : curves) {
      const std::vector<CHART_POINT> line = legend_check::logical_line(chart, k.x, k.y);
      CHART_POINT at;
      if (c.style < 10) {
        EXPECT_FALSE(legend_check::line_under(line, legend, &at)) << "a line under it at " << at.x << ", " << at.y;
      }
      if (c.style % 10 == 0) continue;
      for (const CHART_POINT& q : line) {
        EXPECT_FALSE(legend_check::point_under(q, chart->marker_size / 2.0, legend)) << "a point under it";
      }
    }
    const tarn_gui_test::IMAGE without = picture(false);
    EXPECT_FALSE(chart->LegendBox().right > chart->LegendBox().left);
    EXPECT_EQ(legend_check::colour_pixels_in(without, legend, {1}), 0);
    EXPECT_GT(legend_check::colour_pixels_in(without, CHART_BOX{area.left, area.bottom, area.right, area.top}, {1}),
              100);
  }
}

// Whether a curve shows anything in the view (0..10 on both axes): a piece
// of its line off the frame line, a marker drawn (on the frame line too,
// where its inner half shows), or the mark on the frame of a point beyond
// it.
TEST_F(WykresOnScreen, CurveShowsOnlyWhatLiesInsideTheFrame) {
  Axes();
  struct CASE {
    const char* name;
    std::vector<double> x, y;
    int style;
    bool shows;
  } cases[] = {
      {"a line across", {0, 10}, {5, 5}, 0, true},
      {"a line on the bottom of the frame", {0, 5, 10}, {0, 0, 0}, 0, false},
      // Points beyond the frame are marked on it in the curve's colour.
      {"a line below the view", {0, 10}, {-1, -2}, 0, true},
      {"a line that rises into the view", {0, 5, 10}, {0, 0, 3}, 0, true},
      {"a line crossing with both ends outside", {-1, 11}, {-1, 11}, 0, true},
      {"one point as a line", {5}, {5}, 0, false},
      {"one point with a marker", {5}, {5}, 2, true},
      {"markers only, inside", {1, 2}, {1, 2}, 12, true},
      {"markers only, on the frame's sides", {0, 10}, {5, 5}, 12, true},
      {"markers only, in a corner of the frame", {10}, {10}, 11, true},
      {"a line with markers on the bottom of the frame", {0, 5, 10}, {0, 0, 0}, 3, true},
      {"one point of a marker with no shape", {5}, {5}, 17, false},
      {"markers only, beyond it", {11, 12}, {5, 5}, 12, true},
      {"points that are no numbers", {NAN, NAN}, {1, 2}, 2, false},
      {"no points", {}, {}, 0, false},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(chart->CurveShows(static_cast<int>(c.x.size()), c.x.data(), c.y.data(), c.style), c.shows) << c.name;
}

TEST_F(WykresOnScreen, LegendBoxAndText) {
  Axes();
  const int colours[] = {4, 2}, stipples[] = {0xFFFF, 0xFFFF}, markers[] = {0, 2};
  const char* names[] = {"alpha", "beta"};
  chart->DrawLegend(2, colours, stipples, markers, names);
  const CHART_LEGEND_BOX b = chart_legend_box(chart->PlotArea(), 2, 5);
  const PICTURE p = read_chart(chart);
  EXPECT_TRUE(near(p, static_cast<int>(b.left), static_cast<int>((b.top + b.bottom) / 2), 1, dark));
  EXPECT_TRUE(near(p, static_cast<int>(b.line_x0) + 5, static_cast<int>(b.first_row_y), 1, reddish));
  EXPECT_TRUE(near(p, static_cast<int>(b.line_x0) + 5, static_cast<int>(b.first_row_y - 15), 1, greenish));
  // The names are written right of the sample lines.
  EXPECT_GT(count(p, static_cast<int>(b.line_x1) + 10, static_cast<int>(b.bottom) + 2,
                  static_cast<int>(b.right) - 2, static_cast<int>(b.top) - 2, dark), 10);
  // Text at a data point.
  chart->TextAt("Level 1", 2, 8, 1, 0, -1);
  const PICTURE t = read_chart(chart);
  const CHART_AXIS ya = chart->YAxis();
  const int tx = static_cast<int>(chart_position(chart->XAxis(), 2)), ty = static_cast<int>(chart_position(ya, 8));
  EXPECT_GT(count(t, tx, ty - 2, tx + 60, ty + 12, bluish), 10);
}

// Dark pixels of a legend's rows right of the plot's right edge: names that
// run out of their box land there.
template <class CHART>
int ink_right_of_the_plot(CHART* chart, int rows) {
  const PICTURE p = read_chart(chart);
  const int right = static_cast<int>(chart->plot_right), top = static_cast<int>(chart->plot_top);
  return count(p, right + 2, top - 35 - 15 * rows, p.w - 1, top - 15, dark);
}

const int kLegendColours[] = {1, 4}, kLegendStipples[] = {0xFFFF, 0xFFFF}, kLegendMarkers[] = {0, 0};
const char* const kWideNames[] = {"WWWWWWWW", "gear down"};

TEST_F(WykresOnScreen, LegendNamesStayInsideTheirBox) {
  Axes();
  chart->DrawLegend(2, kLegendColours, kLegendStipples, kLegendMarkers, kWideNames);
  EXPECT_EQ(ink_right_of_the_plot(chart, 2), 0);
  const PICTURE p = read_chart(chart);
  const int row = static_cast<int>(chart->plot_top) - 30;
  EXPECT_GT(count(p, 300, row - 8, static_cast<int>(chart->plot_right) - 2, row + 8, dark), 30) << "names drawn";
}

TEST_F(WykresOnScreen, ResizeStartsAPictureOfTheNewSize) {
  Axes();
  chart->size(320, 240);
  pump(5);
  const PICTURE p = read_chart(chart);
  EXPECT_EQ(p.w, 320);
  EXPECT_EQ(p.h, 240);
  EXPECT_EQ(p.at(100, 100)[1], 168);
}

TEST_F(WykresOnScreen, NothingIsDrawnWhileHidden) {
  window->hide();
  pump(3);
  chart->BeginFrame(15);  // no context is made current on a hidden window
  EXPECT_FALSE(chart->MakeCurrentTarget());
}

// A region label stands in the region a point of its own names, whatever
// place it is wanted at, or is left out where that region has no room; a
// line's label stands beside its own line, on the side away from a curve
// drawn like it; a note takes no label's place.
TEST_F(Plot2DOnScreen, LabelsKeepToTheRegionOrLineTheyName) {
  chart->SetXRange(0, 10);
  chart->SetYRange(0, 10);
  chart->SetZeroLines(0);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  const double box_x[] = {3, 6, 6, 3, 3}, box_y[] = {3, 3, 6, 6, 3};
  chart->DrawBoundary(box_x, box_y, 5, 2, 2.5f, 0xFFFF, 0);  // boundary 0
  const double lx[] = {0, 10}, ly[] = {8, 8};
  chart->DrawBoundary(lx, ly, 2, 5, 1.5f, 0xF00F, 0);  // boundary 1
  const double tiny_x[] = {8, 8.3, 8.3, 8, 8}, tiny_y[] = {1, 1, 1.3, 1.3, 1};
  chart->DrawBoundary(tiny_x, tiny_y, 5, 12, 2.5f, 0xFFFF, 0);  // boundary 2
  // A data curve of the line's colour and dash, just above it.
  const double cy[] = {8.6, 8.6};
  chart->DrawCurve(lx, cy, 2, 5, 1.5f, 0xF00F, 0);
  const char* lines[] = {"SATISFACTORY", "for normal"};
  chart->RegionLabelLinesAt(2, lines, 9, 4.5, 4.5, 4.5, 2, 0, -1);
  const char* small[] = {"CRAMPED"};
  chart->RegionLabelLinesAt(1, small, 8.1, 1.1, 8.15, 1.15, 12, 0, -1);
  const char* limit[] = {"Limit"};
  chart->LineLabelLinesAt(1, limit, 2, 8.3, 1, 5, 0, -1);
  const char* floor[] = {"Floor"};
  chart->LineLabelLinesAt(1, floor, 2, 7.7, 1, 5, 0, -1);
  const char* note[] = {"a note wanted where the label stands"};
  chart->NoteLinesAt(1, note, 3.2, 5.5, 0, 0, -1);
  chart->FinishPicture();
  const PICTURE p = read_chart(chart);
  ASSERT_EQ(p.w, 640);
  const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
  const auto lx_of = [&xa](double v) { return chart_position(xa, v); };
  const auto ly_of = [&ya](double v) { return chart_position(ya, v); };
  const std::vector<WYKRES::PLACED_TEXT>& placed = chart->PlacedTexts();
  // The five texts, and the tag of the legend row that names the line where
  // "Limit" finds no room (the line carries "Floor" too).
  ASSERT_EQ(placed.size(), 6u);
  const WYKRES::PLACED_TEXT *region = nullptr, *cramped = nullptr, *above = nullptr, *line = nullptr,
                            *the_note = nullptr, *tag = nullptr;
  for (const WYKRES::PLACED_TEXT& t : placed) {
    if (t.tag) tag = &t;
    if (t.lines[0] == "SATISFACTORY") region = &t;
    if (t.lines[0] == "CRAMPED") cramped = &t;
    if (t.lines[0] == "Limit") above = &t;
    if (t.lines[0] == "Floor") line = &t;
    if (t.note) the_note = &t;
  }
  ASSERT_TRUE(region && cramped && above && line && the_note && tag);
  // Wanted above its line, where the curve just above leaves no room: left
  // out, not moved to the other side of the line; the legend names it in a
  // row tagged "A", and the letter stands on the line.
  EXPECT_FALSE(above->shown);
  const std::vector<std::string> rows = {"Limit"};
  EXPECT_EQ(chart->LegendNames(), rows);
  ASSERT_EQ(chart->LegendSamples().size(), 1u);
  EXPECT_EQ(chart->LegendSamples()[0].tag, "A");
  EXPECT_EQ(tag->lines, std::vector<std::string>{"A"});
  EXPECT_EQ(tag->line, 1);
  ASSERT_TRUE(tag->shown);
  EXPECT_LT(tag->box.bottom - 1, ly_of(8));
  EXPECT_GT(tag->box.top + 1, ly_of(8));
  // Inside the box, though wanted right of it.
  ASSERT_TRUE(region->shown);
  EXPECT_GT(region->box.left, lx_of(3));
  EXPECT_LT(region->box.right, lx_of(6));
  EXPECT_GT(region->box.bottom, ly_of(3));
  EXPECT_LT(region->box.top, ly_of(6));
  EXPECT_GT(count(p, static_cast<int>(region->box.left), static_cast<int>(region->box.bottom),
                  static_cast<int>(region->box.right), static_cast<int>(region->box.top), greenish),
            20)
      << "the label's text";
  EXPECT_FALSE(cramped->shown) << "a region with no room for its label";
  // Wanted below its line: below it, a few units off it, away from the
  // curve above.
  ASSERT_TRUE(line->shown);
  EXPECT_EQ(line->line, 1);
  EXPECT_LT(line->box.top, ly_of(8) - 1);
  EXPECT_GT(line->box.top, ly_of(8) - 6);
  // The note stands elsewhere.
  ASSERT_TRUE(the_note->shown);
  EXPECT_FALSE(chart_boxes_intersect(the_note->box, region->box));
}

// A legend takes the free room of the frame before it stands on a line:
// where it is wanted (the top right) two boundaries run across the frame
// just above and just below it, a few units off its frame, and the rest of
// the frame below them is empty. The legend stands in the empty room,
// every row shown, its frame at least 10 pixels from every line, not
// squeezed between the two.
TEST_F(Plot2DOnScreen, ALegendTakesFreeRoomBeforeStandingOnALine) {
  chart->SetXRange(0, 10);
  chart->SetYRange(0, 10);
  chart->SetZeroLines(0);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  const int colours[] = {1, 9, 3}, stipples[] = {0xFFFF, 0xFFFF, 0xFFFF}, markers[] = {0, 0, 0};
  const char* names[] = {"curve one", "curve two", "curve three"};
  chart->DrawLegend(3, colours, stipples, markers, names);
  const CHART_AXIS ya = chart->YAxis();
  // The legend is wanted 20 units under the frame's top, three rows tall:
  // the lines 6 units above and below it.
  const CHART_LEGEND_BOX wanted = plot2d_legend_box(chart->PlotArea(), 3, 11, 0);
  const double above = wanted.top + 6, below = wanted.bottom - 6;
  const double to_data = 10.0 / (chart->PlotArea().top - chart->PlotArea().bottom);
  for (double y : {above, below}) {
    const double x[] = {0, 10}, yy[] = {(y - ya.edge) * to_data, (y - ya.edge) * to_data};
    chart->DrawBoundary(x, yy, 2, 4, 1.5f, 0xFFFF, 0);
  }
  chart->FinishPicture();
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
  ASSERT_EQ(image.w, 640);
  EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/wykres_legend_free_room.png"));
  const CHART_BOX legend = chart->LegendBox();
  ASSERT_GT(legend.right, legend.left);
  EXPECT_TRUE(chart->LegendLayout().shown == 0 || chart->LegendLayout().shown == 3);
  // 10 pixels are 10 units on this chart.
  for (double y : {above, below}) {
    const double gap = y > legend.top ? y - legend.top : legend.bottom - y;
    EXPECT_GE(gap, 9.5) << "the legend's frame " << gap << " units from the line at " << y;
  }
  EXPECT_LT(legend.top, below);
}

// A note with no free place in the frame never covers the legend, another
// note or a label that stays shown: over a frame filled with labels it
// leaves out the fewest labels it must stand over; over a frame crossed by
// boundaries everywhere it stands over boundaries and keeps every label.
// The outside-points note does the same. The legend's rows stay whole on
// the picture.
TEST_F(Plot2DOnScreen, NotesCoverNoLabelNoteOrLegendRow) {
  struct CASE {
    const char* name;
    int label_rows;  // rows of region labels across the frame
    int boundaries;  // horizontal boundaries across the frame
    bool outside;    // points beyond the view (the outside-points note)
    bool labels_may_go;  // some labels are left out for the notes
  };
  const CASE cases[] = {
      {"labels fill the frame", 12, 0, false, true},
      {"boundaries everywhere", 0, 12, false, false},
      {"labels and the outside-points note", 12, 0, true, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    chart->SetXRange(0, 10);
    chart->SetYRange(0, 10);
    chart->SetZeroLines(0);
    chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    for (int k = 0; k < c.boundaries; ++k) {
      const double bx[] = {0, 10}, by[] = {10.0 * (k + 0.5) / c.boundaries, 10.0 * (k + 0.5) / c.boundaries};
      chart->DrawBoundary(bx, by, 2, 2, 1.0f, 0xFFFF, 0);
    }
    if (c.outside) {
      const double ox[] = {5, 12, 13}, oy[] = {5, 14, 15};
      chart->DrawCurve(ox, oy, 3, 1, 1.0f, 0xFFFF, 12);
    }
    const int colours[] = {1, 4, 9, 13}, stipples[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, markers[] = {2, 3, 1, 2};
    const char* names[] = {"H= 0.0 [km]", "H= 1.0 [km]", "H= 2.0 [km]", "H= 3.0 [km]"};
    chart->DrawLegend(4, colours, stipples, markers, names);
    // Labels a little apart over the whole frame, in every region.
    for (int r = 0; r < c.label_rows; ++r)
      for (int k = 0; k < 4; ++k) chart->LabelAt("REGION LABEL", 0.3f + 2.5f * k, 0.3f + 0.8f * r, 6, 0, -1);
    // Labels of the bands between boundaries, where they have room.
    for (int k = 0; k + 1 < c.boundaries; k += 3) chart->LabelAt("BAND", 4, 10.0f * (k + 0.8f) / c.boundaries, 2, 0, -1);
    const char* note[] = {"short period not identified at 31 of 40 conditions",
                          "unstable root at 34 of 40 conditions (largest +1.5904 1/s, unidentified, doubles in 0.44 s)"};
    chart->NoteLinesAt(2, note, 0.2f, 9.3f, 12, 1, 12);
    chart->FinishPicture();
    const PICTURE p = read_chart(chart);
    ASSERT_EQ(p.w, 640);
    std::vector<CHART_BOX> notes, labels;
    int left_out = 0;
    for (const WYKRES::PLACED_TEXT& t : chart->PlacedTexts()) {
      if (t.note) {
        ASSERT_TRUE(t.shown) << "the note is always shown";
        notes.push_back(t.box);
      } else if (t.shown) {
        labels.push_back(t.box);
      } else {
        ++left_out;
      }
    }
    ASSERT_EQ(notes.size(), 1u);
    if (c.boundaries > 0) {
      EXPECT_GE(labels.size(), 4u);
    }
    if (c.outside) {
      ASSERT_GT(chart->OutsidePoints(), 0);
      notes.push_back(chart->OutsideNoteBox());
    }
    const CHART_BOX legend = chart->LegendBox();
    ASSERT_GT(legend.right, legend.left);
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_TRUE(chart_box_inside(notes[i], chart->PlotArea())) << i;
      EXPECT_FALSE(chart_boxes_intersect(notes[i], legend)) << "note " << i << " over the legend";
      for (size_t k = i + 1; k < notes.size(); ++k) EXPECT_FALSE(chart_boxes_intersect(notes[i], notes[k]));
      for (const CHART_BOX& l : labels)
        EXPECT_FALSE(chart_boxes_intersect(notes[i], l)) << "note " << i << " over a label at " << l.left << ", "
                                                          << l.bottom;
    }
    if (c.labels_may_go) {
      EXPECT_GT(left_out, 0);
      EXPECT_GT(labels.size(), 30u) << "only the labels under the notes are left out";
    } else {
      EXPECT_EQ(left_out, 0);
    }
    // Every legend row shown: its marker in the row's colour and its dark
    // name; where the lines leave room for fewer rows, the rest named on
    // the last line.
    const CHART_LEGEND_BOX layout = chart->LegendLayout();
    ASSERT_GE(layout.shown, 1);
    ASSERT_LE(layout.shown, 4);
    for (int r = 0; r < layout.shown; ++r) {
      // Where the layout puts the row (in columns, at a smaller size, where
      // the room asks for it).
      const int row_y = static_cast<int>(chart_legend_row_y(layout, r));
      const float dx = chart_legend_row_x0(layout, r) - layout.line_x0;
      const float name_right = layout.columns > 1 ? layout.line_x0 + dx + layout.column_width - 6 : legend.right - 2;
      CHART_RGB rgb;
      ASSERT_TRUE(chart_palette(colours[r], &rgb));
      EXPECT_TRUE(near(p, static_cast<int>(layout.marker_x + dx), row_y, 3, [&rgb](const unsigned char* px) {
        return std::abs(px[0] - rgb.r * 255) < 70 && std::abs(px[1] - rgb.g * 255) < 70 &&
               std::abs(px[2] - rgb.b * 255) < 70;
      })) << names[r];
      EXPECT_GT(count(p, static_cast<int>(layout.line_x1 + dx + 8), row_y - 8, static_cast<int>(name_right), row_y + 6,
                      dark),
                12)
          << names[r];
    }
    if (layout.shown < 4) {
      const int rest_y = static_cast<int>(chart_legend_rest_y(layout));
      EXPECT_GT(count(p, static_cast<int>(layout.line_x0), rest_y - 8, static_cast<int>(legend.right - 2), rest_y + 6,
                      dark),
                12)
          << "the rest named";
    }
    // The note's red text is on the picture, inside its box.
    EXPECT_GT(count(p, static_cast<int>(notes[0].left), static_cast<int>(notes[0].bottom),
                    static_cast<int>(notes[0].right), static_cast<int>(notes[0].top), reddish),
              100);
  }
}

TEST_F(Plot2DOnScreen, ZeroLinesOnAndOff) {
  chart->SetStyle(0, 1.0f, 0, 15, 0xFFFF, 0);
  chart->SetXRange(-5, 5);
  chart->SetYRange(-5, 5);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  const int zx = static_cast<int>(chart_position(chart->XAxis(), 0));
  const int zy = static_cast<int>(chart_position(chart->YAxis(), 0));
  PICTURE p = read_chart(chart);
  EXPECT_TRUE(near(p, zx, 150, 1, dark));
  EXPECT_TRUE(near(p, 150, zy, 1, dark));
  chart->SetZeroLines(0);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  p = read_chart(chart);
  EXPECT_FALSE(near(p, zx, 150, 1, dark));
  EXPECT_FALSE(near(p, 150, zy, 1, dark));
  // A y view from 1 to 101: only the vertical zero line; y = 0 would fall
  // between the frame and the tick labels.
  chart->SetZeroLines(1);
  chart->SetYRange(1, 101);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  p = read_chart(chart);
  const int below = static_cast<int>(chart_position(chart->YAxis(), 0));
  const int zx2 = static_cast<int>(chart_position(chart->XAxis(), 0));
  EXPECT_LT(below, static_cast<int>(chart->plot_bottom));
  EXPECT_GT(below, static_cast<int>(chart->plot_bottom) - 6);
  EXPECT_TRUE(near(p, zx2, 250, 1, dark));
  // Only the tick marks cross that row; a zero line would cover all of it.
  EXPECT_LT(count(p, 45, below, 615, below, dark), 200);
}

TEST_F(Plot2DOnScreen, ViewsThatCannotBeScaledDrawTheFrameOnly) {
  const double x[] = {0, 1, 2}, y[] = {0, 1, 2};
  const int counts[] = {3}, colours[] = {4}, stipples[] = {0xFFFF};
  const float widths[] = {3};
  const double nan = std::nan("");
  const struct {
    double x0, x1, y0, y1;
  } views[] = {{0, 0, 0, 0}, {0, 10, 0, 0}, {nan, 1, 0, 1}, {0, 1, 0, HUGE_VAL}};
  for (const auto& v : views) {
    chart->SetXRange(v.x0, v.x1);
    chart->SetYRange(v.y0, v.y1);
    chart->Draw(x, y, 1, counts, colours, widths, stipples);  // returns: no tick walk, no curve
    const PICTURE p = read_chart(chart);
    ASSERT_EQ(p.w, 640);
    EXPECT_TRUE(near(p, static_cast<int>(chart->plot_left), 240, 2, dark)) << "frame " << v.x0 << " " << v.x1 << " " << v.y1;
    EXPECT_EQ(count(p, 0, 0, 639, 479, reddish), 0) << "curve " << v.x0 << " " << v.x1 << " " << v.y1;
  }
}

TEST_F(Plot2DOnScreen, LegendNamesStayInsideTheirBox) {
  chart->SetXRange(0, 10);
  chart->SetYRange(0, 10);
  chart->Draw(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  chart->DrawLegend(2, kLegendColours, kLegendStipples, kLegendMarkers, kWideNames);
  EXPECT_EQ(ink_right_of_the_plot(chart, 2), 0);
  const PICTURE p = read_chart(chart);
  const int row = static_cast<int>(chart->plot_top) - 37;
  EXPECT_GT(count(p, 300, row - 8, static_cast<int>(chart->plot_right) - 2, row + 8, dark), 30) << "names drawn";
}

TEST_F(Plot2DOnScreen, DrawPaintsCurvesAndRedrawPresentsThePicture) {
  const double x[] = {0, 10, 0, 10}, y[] = {2, 2, 8, 8};
  const int counts[] = {2, 2}, colours[] = {4, 2}, stipples[] = {0xFFFF, 0xFFFF};
  const float widths[] = {2, 2};
  chart->SetXRange(0, 10);
  chart->SetYRange(0, 10);
  chart->SetZeroLines(0);
  chart->Draw(x, y, 2, counts, colours, widths, stipples);
  const PICTURE p = read_chart(chart);
  EXPECT_TRUE(near(p, 300, static_cast<int>(chart_position(chart->YAxis(), 2)), 1, reddish));
  EXPECT_TRUE(near(p, 300, static_cast<int>(chart_position(chart->YAxis(), 8)), 1, greenish));
  // The toolkit's paint request shows exactly the off-screen picture (polled:
  // the server shows it once the paint request has run).
  auto differing = [&] {
    const tarn_gui_test::IMAGE shown = tarn_gui_test::read_widget(chart);
    if (shown.w != 640 || shown.h != 480) return -1;
    int differ = 0;
    for (int y0 = 0; y0 < 480; ++y0) {
      for (int x0 = 0; x0 < 640; ++x0) {
        const unsigned char* a = shown.at(x0, y0);
        const unsigned char* b = p.at(x0, 479 - y0);
        if (std::abs(a[0] - b[0]) > 8 || std::abs(a[1] - b[1]) > 8 || std::abs(a[2] - b[2]) > 8) ++differ;
      }
    }
    return differ;
  };
  int differ = -1;
  tarn_gui_test::pump_until([&] { return (differ = differing()) == 0; });
  EXPECT_EQ(differ, 0);
}

}  // namespace
