// End to end under a display: the analysis engine analyses a grid of
// 3 altitudes x 4 airspeeds of the light sample, the chart manager takes
// the open-loop table as result set 1, and every one of its 40 charts is
// drawn with its points on a real chart window, read back and saved as PNG
// (build folder, criteria_charts_png/analysed_NN.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "analysis/analysis_engine.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/simulation/sample_run.h"
#include "tests/support/test_support.h"

namespace {

using namespace chart_picture;

constexpr int kH = 3, kV = 4;

class AnalysedChartsOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Window(660, 500, "analysed charts"));
    plot = new Plot2D(10, 10, 640, 480);
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  void TearDown() override { window.reset(); }
  std::unique_ptr<Fl_Window> window;
  Plot2D* plot = nullptr;
};

// Pixels of the picture unlike its bottom-left corner (the background).
int drawn_pixels(const PICTURE& p) {
  const unsigned char* bg = p.at(0, 0);
  int n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char* c = p.at(x, y);
      n += (c[0] != bg[0] || c[1] != bg[1] || c[2] != bg[2]) ? 1 : 0;
    }
  return n;
}

bool png_file(const std::string& path) {
  const std::string bytes = tarn_test::read_file(path);
  return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST_F(AnalysedChartsOnScreen, EveryChartOfAnAnalysedGridDrawsAndIsSaved) {
  sample_run::AIRCRAFT light = sample_run::load("light/");
  ASSERT_TRUE(light);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::unique_ptr<ANALYSIS_ENGINE> engine(new ANALYSIS_ENGINE());
  engine->pAirplane = &light->Airplane;
  engine->iAnalysisKind = ANALYSIS_ENGINE::KIND_STABILITY;
  engine->SetEnvelope("", 45.0, 75.0, 500.0, 2500.0, kV, kH, 0);
  engine->AnalyseEnvelope(nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(engine->StabilOut, nullptr);
  for (int k = 0; k < kH * kV; ++k) ASSERT_EQ(engine->StabilOut[k].iTrimFail, 0) << k;

  testing::internal::CaptureStderr();
  CRITERIA_CHARTS charts;
  TEE_WINDOW w(plot);
  charts.SetWindow(&w);
  charts.SetBackground(1);  // white, black lines
  charts.SetData(engine->StabilOut, kV, kH, nullptr, 0, 0, 0);
  testing::internal::GetCapturedStderr();
  const std::string dir = png_dir();
  for (int i = 0; i < CRITERIA_CHARTS::kCharts; ++i) {
    SCOPED_TRACE("chart " + std::to_string(i));
    TARN_GRAPH* chart = charts.Chart(i);
    ASSERT_NE(chart, nullptr);
    testing::internal::CaptureStderr();
    const int draws = w.draws;
    if (i < CRITERIA_CHARTS::kCriteria)
      charts.ShowCriterionChart(i, 0);
    else
      charts.ShowResultChart(i);
    const size_t before = w.curves.size();
    chart->ShowData();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.draws, draws + 1);
    EXPECT_EQ(charts.iCurrent, i);
    // Every mode but the roll-spiral oscillation is found in this grid, so
    // every chart but the roll-spiral criterion has points: one row per
    // altitude (two on the charts of frequency and damping together) with
    // at most one point per airspeed.
    if (i != 21) {
      EXPECT_EQ(chart->iData, 1);
      const size_t rows = w.curves.size() - before;
      EXPECT_GE(rows, 1u);
      EXPECT_LE(rows, static_cast<size_t>(2 * kH));
      for (size_t r = before; r < w.curves.size(); ++r) {
        EXPECT_GE(w.curves[r].x.size(), 1u);
        EXPECT_LE(w.curves[r].x.size(), static_cast<size_t>(kV));
      }
    }
    const PICTURE picture = read_chart(plot);
    ASSERT_EQ(picture.w, 640);
    EXPECT_GT(drawn_pixels(picture), 2000);
    char name[32];
    std::snprintf(name, sizeof name, "/analysed_%02d.png", i);
    ASSERT_TRUE(save(picture, dir + name));
    EXPECT_TRUE(png_file(dir + name));
  }
  testing::internal::CaptureStderr();
  engine.reset();
  testing::internal::GetCapturedStderr();
}

}  // namespace
