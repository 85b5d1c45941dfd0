// The LQR tab's gain chart: one single-point curve per gain record, colour
// and marker by trim status, the horizontal axis by speed kind, the count
// taken from the table's own count, a missing table leaving no curves; on
// a display the three marker kinds drawn in their colours and read back.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "foundation/gui/graph2d.h"
#include "foundation/gui/wykres.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

// Three rows of points: trimmed, short of thrust, not trimmed.
std::unique_ptr<FCS_OUT[]> table_of_three_kinds(int per_kind) {
  std::unique_ptr<FCS_OUT[]> t(new FCS_OUT[3 * per_kind]);
  const int status[3] = {1, 0, -1};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < per_kind; ++j) {
      FCS_OUT& p = t[k * per_kind + j];
      p.dTAS = 100 + 20 * j;
      p.dEAS = 90 + 15 * j;
      p.dIAS = 91 + 15 * j;
      p.dMa = 0.3 + 0.05 * j;
      p.dH = 1000 + 2000 * k;
      p.iFlagE = status[k];
    }
  return t;
}

class GainChart : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
  }
};

TEST_F(GainChart, PointsStylesAndAxesFollowTheRecords) {
  LQRgroup tab(1, 32, 1022, 711);
  auto records = table_of_three_kinds(2);
  FCS_OUT* table = records.get();
  int count = 6;
  testing::internal::CaptureStderr();
  LQR_GRAPH graph(tab.graph, &table, &count);
  EXPECT_FALSE(tab.graph->legend_button->visible());
  EXPECT_EQ(tab.graph->legend_button->value(), 0);

  struct KIND {
    int kind;
    const double FCS_OUT::*field;
    const char* title;
    const char* axis;
  } kinds[] = {{0, &FCS_OUT::dMa, "Envelope: H(Ma)", "Mach"},
               {1, &FCS_OUT::dTAS, "Envelope: H(TAS)", "TAS [m/s]"},
               {2, &FCS_OUT::dEAS, "Envelope: H(EAS)", "EAS [m/s]"},
               {3, &FCS_OUT::dIAS, "Envelope: H(IAS)", "IAS [m/s]"},
               {7, &FCS_OUT::dTAS, "Envelope: H(TAS)", "TAS [m/s]"}};
  for (const KIND& k : kinds) {
    // The grid sizes given do not decide the count; the table's does.
    graph.SetPoints(5, 5, k.kind);
    ASSERT_EQ(graph.iCount, 6);
    EXPECT_EQ(tab.graph->curve_count, 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(graph.N[i], 1);
      EXPECT_EQ(graph.Xwyn[i], &(table[i].*k.field)) << k.kind;
      EXPECT_EQ(graph.Ywyn[i], &table[i].dH);
      EXPECT_EQ(graph.iStyl[i], 0xffff);
    }
    graph.Draw();
    EXPECT_STREQ(tab.graph->upper_caption, k.title);
    EXPECT_STREQ(tab.graph->x_caption, k.axis);
    EXPECT_STREQ(tab.graph->y_caption, "Altitude [m]");
    EXPECT_STREQ(tab.graph->lower_caption, " ");
  }
  // Trimmed: colour 0, circle; short of thrust: colour 2, triangle;
  // not trimmed: colour 4, cross.
  const int colour[3] = {0, 2, 4}, marker[3] = {1, 3, 4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(graph.iColor[i], colour[i / 2]);
    EXPECT_EQ(graph.iCentr[i], marker[i / 2]);
  }
  EXPECT_EQ(tab.graph->colours, graph.iColor);
  EXPECT_EQ(tab.graph->styles, graph.iCentr);

  // A status outside 1, 0, -1 counts as not trimmed.
  table[0].iFlagE = 7;
  graph.SetPoints(2, 3, 1);
  EXPECT_EQ(graph.iColor[0], 4);

  // No table: no curves, and the panel holds nothing of the old arrays.
  table = nullptr;
  graph.SetPoints(2, 3, 1);
  EXPECT_EQ(graph.iCount, 0);
  EXPECT_EQ(graph.N, nullptr);
  EXPECT_EQ(tab.graph->data_present, 0);
  EXPECT_EQ(tab.graph->counts, nullptr);
  table = records.get();
  count = 0;
  graph.SetPoints(2, 3, 1);
  EXPECT_EQ(graph.iCount, 0);

  // The arrays go with traced lines, in their order.
  count = 6;
  graph.SetPoints(2, 3, 1);
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  graph.ClearArrays();
  const std::string trace = testing::internal::GetCapturedStderr();
  const char* names[6] = {"N", "iColor", "iStyl", "iCentr", "Xwyn", "Ywyn"};
  size_t at = 0;
  for (const char* n : names) {
    const size_t next = trace.find(std::string(" Delete tab: ") + n + " address = ", at);
    ASSERT_NE(next, std::string::npos) << n;
    at = next + 1;
  }
  EXPECT_EQ(graph.iCount, 0);
}

// Pixels within tol of the colour.
int count_like(const tarn_gui_test::IMAGE& image, const CHART_RGB& c, int tol) {
  const int r = static_cast<int>(std::lround(255 * c.r)), g = static_cast<int>(std::lround(255 * c.g)),
            b = static_cast<int>(std::lround(255 * c.b));
  int n = 0;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x) {
      const unsigned char* p = image.at(x, y);
      if (std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol) ++n;
    }
  return n;
}

TEST_F(GainChart, ThreeMarkerKindsDrawnInTheirColours) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  auto window = std::make_unique<Fl_Double_Window>(1024, 745, "LQR");
  LQRgroup* tab = new LQRgroup(1, 32, 1022, 711);
  window->end();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  auto records = table_of_three_kinds(4);
  FCS_OUT* table = records.get();
  int count = 12;
  testing::internal::CaptureStderr();
  {
    LQR_GRAPH graph(tab->graph, &table, &count);
    ASSERT_TRUE(tarn_gui_test::pump_until([&] { return tab->graph->chart->visible_r() != 0; }));
    tarn_gui_test::IMAGE before = tarn_gui_test::read_widget(tab->graph->chart);
    graph.SetPoints(4, 3, LQR_GRAPH::SPEED_TAS);
    graph.Draw();
    tarn_gui_test::pump(5);
    const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(tab->graph->chart);
    CHART_RGB green, red, black;
    ASSERT_TRUE(chart_palette(2, &green));
    ASSERT_TRUE(chart_palette(4, &red));
    ASSERT_TRUE(chart_palette(0, &black));
    // Four markers of each kind: a few pixels each, and none of these
    // colours before the chart was drawn (the axes are drawn in black).
    EXPECT_GT(count_like(chart, green, 60), 4 * 8);
    EXPECT_GT(count_like(chart, red, 60), 4 * 8);
    EXPECT_EQ(count_like(before, green, 60), 0);
    EXPECT_EQ(count_like(before, red, 60), 0);
    EXPECT_GT(count_like(chart, black, 40), count_like(before, black, 40));
    ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()),
                                        std::string(TARN_BINARY_DIR) + "/lqr_chart_kinds.png"));
    graph.ClearArrays();
  }
  window.reset();
  testing::internal::GetCapturedStderr();
}

// The envelope of gains over 80 to 150 m/s at three altitudes: every
// marker stands whole inside the frame, the outer speeds' and altitudes'
// too, read back from the chart's picture (its colour on both sides of each
// centre and above and below it): at the default view, after one press of
// each pan arrow there (the view keeps the room it leaves the markers),
// and zoomed in on both axes and panned as far as each arrow goes (the
// outer markers in that direction whole).
TEST_F(GainChart, OuterMarkersStandWholeInsideTheFrame) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  auto window = std::make_unique<Fl_Double_Window>(1024, 745, "LQR");
  LQRgroup* tab = new LQRgroup(1, 32, 1022, 711);
  window->end();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  const double speeds[5] = {80, 97.5, 115, 132.5, 150};
  const int status[3] = {1, 0, -1};
  std::unique_ptr<FCS_OUT[]> records(new FCS_OUT[15]);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 5; ++j) {
      FCS_OUT& p = records[k * 5 + j];
      p.dTAS = speeds[j];
      p.dH = 500 + 1500 * k;
      p.iFlagE = status[k];
    }
  FCS_OUT* table = records.get();
  int count = 15;
  testing::internal::CaptureStderr();
  {
    LQR_GRAPH graph(tab->graph, &table, &count);
    GRAPH2D_CLASS* panel = tab->graph;
    ASSERT_TRUE(tarn_gui_test::pump_until([&] { return panel->chart->visible_r() != 0; }));
    graph.SetPoints(5, 3, LQR_GRAPH::SPEED_TAS);
    graph.Draw();
    WYKRES* chart = panel->chart;
    const int colour_of[3] = {0, 2, 4};
    // Presses a button as the tab's polling sees it: down for one picture.
    auto press = [&](Fl_Button* b) {
      b->value(1);
      graph.Draw();
      b->value(0);
    };
    // Reads the picture back and checks the markers of the records chosen
    // whole inside the frame, across (x) and up and down (y), or only one
    // way (for the records whose other coordinate lies well in the view);
    // the picture saved.
    enum WAY { BOTH, ACROSS, UP_DOWN };
    auto check = [&](const std::string& view, const std::function<bool(int)>& chosen, WAY way) {
      SCOPED_TRACE(view);
      graph.Draw();
      tarn_gui_test::pump(5);
      const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
      ASSERT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/lqr_chart_" + view + ".png"));
      const CHART_AREA area = chart->PlotArea();
      const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
      const double sx = static_cast<double>(image.w) / chart->logical_w;
      const double sy = static_cast<double>(image.h) / chart->logical_h;
      const double half = chart->marker_size / 2.0;
      // Whether the pixel at logical (x, y) has a marker's colour.
      auto marked = [&](const CHART_RGB& c, double x, double y) {
        const int px = static_cast<int>(x * sx), py = image.h - 1 - static_cast<int>(y * sy);
        if (px < 0 || py < 0 || px >= image.w || py >= image.h) return false;
        const unsigned char* q = image.at(px, py);
        return std::abs(q[0] - 255 * c.r) <= 70 && std::abs(q[1] - 255 * c.g) <= 70 &&
               std::abs(q[2] - 255 * c.b) <= 70;
      };
      int checked = 0;
      for (int i = 0; i < 15; ++i) {
        if (!chosen(i)) continue;
        SCOPED_TRACE("record " + std::to_string(i));
        CHART_RGB c;
        ASSERT_TRUE(chart_palette(colour_of[i / 5], &c));
        const double x = chart_position(xa, records[i].dTAS), y = chart_position(ya, records[i].dH);
        if (way == ACROSS && !(y - half > area.bottom + 1 && y + half < area.top - 1)) continue;
        if (way == UP_DOWN && !(x - half > area.left + 1 && x + half < area.right - 1)) continue;
        ++checked;
        if (way != UP_DOWN) {
          EXPECT_GE(x - half, area.left + 1);
          EXPECT_LE(x + half, area.right - 1);
        }
        if (way != ACROSS) {
          EXPECT_GE(y - half, area.bottom + 1);
          EXPECT_LE(y + half, area.top - 1);
        }
        // Read back for the coloured kinds (black is also the frame's and
        // the tick labels' colour).
        if (colour_of[i / 5] == 0) continue;
        int left = 0, right = 0, below = 0, above = 0;
        for (double d = -half - 1; d <= half + 1; d += 0.5)
          for (double e = 1; e <= half; e += 0.5) {
            left += marked(c, x - e, y + d) ? 1 : 0;
            right += marked(c, x + e, y + d) ? 1 : 0;
            below += marked(c, x + d, y - e) ? 1 : 0;
            above += marked(c, x + d, y + e) ? 1 : 0;
          }
        if (way != UP_DOWN) {
          EXPECT_GT(left, 3) << "its left half drawn";
          EXPECT_GT(right, 3) << "its right half drawn";
        }
        if (way != ACROSS) {
          EXPECT_GT(below, 3) << "its lower half drawn";
          EXPECT_GT(above, 3) << "its upper half drawn";
        }
      }
      EXPECT_GT(checked, 0);
    };
    const auto all = [](int) { return true; };
    check("outer_markers", all, BOTH);
    EXPECT_EQ(chart->OutsidePoints(), 0);
    struct PAN {
      const char* name;
      Fl_Button* button;
      std::function<bool(int)> outer;  // the records farthest that way
      WAY way;
    } pans[] = {{"right", panel->pan_right, [](int i) { return i % 5 == 4; }, ACROSS},
                {"left", panel->pan_left, [](int i) { return i % 5 == 0; }, ACROSS},
                {"up", panel->pan_up, [](int i) { return i / 5 == 2; }, UP_DOWN},
                {"down", panel->pan_down, [](int i) { return i / 5 == 0; }, UP_DOWN}};
    for (const PAN& pan : pans) {
      press(panel->default_button);
      press(pan.button);
      check(std::string("pan_") + pan.name, all, BOTH);
      EXPECT_EQ(chart->OutsidePoints(), 0);
    }
    for (const PAN& pan : pans) {
      press(panel->default_button);
      press(panel->zoom_x_in);
      press(panel->zoom_y_in);
      for (int k = 0; k < 40; ++k) press(pan.button);
      check(std::string("zoomed_pan_") + pan.name, pan.outer, pan.way);
    }
    graph.ClearArrays();
  }
  window.reset();
  testing::internal::GetCapturedStderr();
}

}  // namespace
