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

}  // namespace
