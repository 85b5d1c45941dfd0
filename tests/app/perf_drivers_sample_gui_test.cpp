// The envelope, turn and range drivers of the application on the light
// sample with the application's analysis engine: the refined ceiling is an
// altitude whose speed-limit search succeeded with a failing search at most
// 2 m above it, and the three tabs with their charts are saved as PNG
// (build folder, perf_drivers_png/).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light";

// A copy of the light sample: the engine writes its report into the data
// folder.
std::string light_copy() {
  const std::string dir = tarn_test::make_temp_dir("light_drivers") + "/light";
  std::filesystem::copy(kLight, dir, std::filesystem::copy_options::recursive);
  return dir + "/";
}

std::string png_dir() {
  const std::string dir = std::string(TARN_BINARY_DIR) + "/perf_drivers_png";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// The engine's operations, each search noted with its altitude and result.
class NOTING : public ENGINE_PERF_ANALYSES {
 public:
  using ENGINE_PERF_ANALYSES::ENGINE_PERF_ANALYSES;
  struct SEARCH {
    double H;
    int result;
    double row_H;  // altitude entry of the minimum row
  };
  std::vector<SEARCH> searches;
  int32_t FindSpeedLimits(const char* folder, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H, double start,
                          int set) override {
    const int32_t r = ENGINE_PERF_ANALYSES::FindSpeedLimits(folder, vmin, vmax, H, start, set);
    searches.push_back({H, r, r >= 0 ? vmin->dH : 0.0});
    return r;
  }
};

class PerfDriversSample : public tarn_gui_test::GuiTest {};

TEST_F(PerfDriversSample, EnvelopeTurnAndRangeOnTheLightSample) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  APP_RUN run({"Light", light_copy()});
  TARN_MAIN& app = *run;
  MainWindow& w = *app.pMainWindow;
  NOTING engine(*app.pAnalysis);
  app.pPerfAnalyses = &engine;
  app.Pass();
  ASSERT_EQ(app.iDataLoaded, 1);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));

  // Envelope with refinement.
  w.ShowTab(w.envelope_tab);
  EnvelopeGroup& env = *w.envelope_group;
  env.altitude_step->value(1000);
  env.refining->value(1);
  env.compute_envelope->value(1);
  app.Pass();
  ASSERT_GT(engine.searches.size(), 3u);
  const double ceiling = app.sEnvelopeResult.dHTeo1;
  EXPECT_GT(ceiling, 1000.0);
  EXPECT_DOUBLE_EQ(env.ceiling->value(), ceiling);
  // The ceiling is the row of the last search, which succeeded; a failing
  // search lies at most 2 m above that search's altitude.
  const NOTING::SEARCH& last = engine.searches.back();
  EXPECT_EQ(last.result, 1);
  EXPECT_DOUBLE_EQ(ceiling, last.row_H);
  double lowest_fail_above = 1e9;
  for (const NOTING::SEARCH& s : engine.searches)
    if (s.result != 1 && s.H > last.H) lowest_fail_above = std::min(lowest_fail_above, s.H);
  EXPECT_LE(lowest_fail_above - last.H, 2.0);
  EXPECT_GT(app.pEnvelopeGraph->n, 3);
  app.Pass();
  tarn_gui_test::pump(5);
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(w.main_window), png_dir() + "/envelope.png"));

  // Turns at three roll angles.
  w.ShowTab(w.turn_tab);
  TurnGroup& turn = *w.turn_group;
  turn.v_min->value(40);
  turn.v_max->value(60);
  turn.v_step->value(5);
  turn.fixed_altitude->value(1000);
  turn.compute_fixed->value(1);
  app.Pass();
  ASSERT_EQ(app.sTurnResult.FixedRoll[0].iDim2, 5);
  EXPECT_EQ(app.pTurnGraph->iCurves, 3);
  app.Pass();
  tarn_gui_test::pump(5);
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(w.main_window), png_dir() + "/turn.png"));

  // Range and endurance over the envelope's speeds.
  w.ShowTab(w.range_tab);
  RangeGroup& range = *w.range_group;
  range.h_min->value(0);
  range.h_max->value(2000);
  range.h_step->value(1000);
  range.from_envelope->value(1);
  range.compute->do_callback();
  app.Pass();
  ASSERT_NE(app.pRangeOut, nullptr);
  EXPECT_EQ(app.sRangeResult.iNoSpeeds, 31);
  for (int i = 0; i < 3 * 31; ++i) EXPECT_EQ(app.pRangeOut[i].iNoData, 0);
  EXPECT_EQ(app.pRangeGraph->iCurves, 3);
  app.Pass();
  tarn_gui_test::pump(5);
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(w.main_window), png_dir() + "/range.png"));
}

}  // namespace

namespace {

// A turn the light sample cannot fly: at 30 m/s and 60 deg of roll the
// angle of attack it needs lies beyond its aerodynamic data. The indicator
// says the turn did not trim, not that the thrust is too large, and the
// trim's own reason is shown; a turn it can fly clears the indicator.
TEST_F(PerfDriversSample, ASingleTurnRefusedByItsTrimShowsTheTrimsReason) {
  APP_RUN run({"Light", light_copy()});
  TARN_MAIN& app = *run;
  MainWindow& w = *app.pMainWindow;
  app.Pass();
  ASSERT_EQ(app.iDataLoaded, 1);
  w.ShowTab(w.turn_tab);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  TurnGroup& turn = *w.turn_group;
  app.Pass();
  turn.altitude->value(1000);
  turn.airspeed->value(30);
  turn.roll->value(60);
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(turn.compute_turn);
  app.Pass();
  EXPECT_TRUE(turn.thrust_too_large->active());
  EXPECT_EQ(turn.thrust_too_large->value(), 1);
  EXPECT_STREQ(turn.thrust_too_large->label(), "Turn not trimmed");
  ASSERT_NE(turn.thrust_too_large->tooltip(), nullptr);
  const std::string reason = turn.thrust_too_large->tooltip();
  EXPECT_EQ(reason.rfind("trim failed: angle of attack ", 0), 0u) << reason;
  EXPECT_NE(reason.find("outside the data's"), std::string::npos) << reason;
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "Regular turn refused: " + reason);
  EXPECT_EQ(turn.radius->value(), 0.0);

  turn.airspeed->value(60);
  turn.roll->value(30);
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(turn.compute_turn);
  app.Pass();
  EXPECT_FALSE(turn.thrust_too_large->active());
  EXPECT_EQ(turn.thrust_too_large->value(), 0);
  EXPECT_STREQ(turn.thrust_too_large->label(), "Required thrust too large");
  EXPECT_EQ(turn.thrust_too_large->tooltip(), nullptr);
  EXPECT_GT(turn.radius->value(), 0.0);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
}

}  // namespace
