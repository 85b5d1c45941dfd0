// The envelope, turn and range drivers of the application on the light
// sample with the application's analysis engine: the refined ceiling is an
// altitude whose speed-limit search succeeded with a failing search at most
// 2 m above it, and the three tabs with their charts are saved as PNG
// (build folder, perf_drivers_png/).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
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
#include "foundation/gui/graph2d.h"
#include "foundation/modal_ui.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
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

// The range saved as text by its menu command into path; the alerts of it.
std::vector<std::string> save_range_text(APP_RUN& run, const std::string& path) {
  tarn_test::ui().Clear();
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  answer.path = path;
  tarn_test::ui().chooser_answers.push_back(answer);
  run->PostCommand(CMD_SAVE_RANGE_TXT);
  run.Passes(1);
  std::vector<std::string> alerts;
  for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
  return alerts;
}

// A results file without its line of the time it was written.
std::string without_date(const std::string& text) {
  const size_t at = text.find("Created at: ");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(text.find('\n', at));
}

// The alerts of one press of the Range tab's "Compute".
std::vector<std::string> compute_range(APP_RUN& run, RangeGroup& range) {
  tarn_test::ui().Clear();
  range.compute->do_callback();
  run.Passes(1);
  std::vector<std::string> alerts;
  for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
  return alerts;
}

// The light sample's range at 4000 m over its envelope: one curve, named
// in a legend row. A fuel mass above the take-off mass is refused with an
// alert, and the table, the chart and the saved file stay as they were.
// The tab's default airspeeds, 100-200 m/s, lie above the aircraft's top
// speed: the tab says that no altitude gave a result, and the saved file
// writes each row as its altitude and "no result".
TEST_F(PerfDriversSample, ARefusedRangeKeepsItsResultsAndAnAltitudeWithoutOneIsSaid) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  APP_RUN run({"Light", light_copy()});
  TARN_MAIN& app = *run;
  MainWindow& w = *app.pMainWindow;
  app.Pass();
  ASSERT_EQ(app.iDataLoaded, 1);
  w.ShowTab(w.range_tab);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  RangeGroup& range = *w.range_group;
  app.Pass();
  range.h_min->value(4000);
  range.h_max->value(4000);
  range.from_envelope->value(1);
  EXPECT_TRUE(compute_range(run, range).empty());
  ASSERT_NE(app.pRangeOut, nullptr);
  const std::vector<RANGE_POINT> rows(app.pRangeOut, app.pRangeOut + 31);
  for (const RANGE_POINT& r : rows) ASSERT_EQ(r.iNoData, 0);
  ASSERT_EQ(app.pRangeGraph->iCurves, 1);
  EXPECT_STREQ(app.pRangeGraph->cTekst[0], "H =  4000 m");
  EXPECT_EQ(app.pRangeGraph->sNote, "");
  run.Passes(1);
  tarn_gui_test::pump(5);
  const tarn_gui_test::IMAGE before = tarn_gui_test::read_widget(range.graph->chart);
  EXPECT_TRUE(tarn_gui_test::save_png(before, png_dir() + "/range_one_altitude.png"));

  // The one curve's legend row: the chart drawn with the Legend toggle off
  // differs from it.
  range.graph->legend_button->value(0);
  run.Passes(1);
  tarn_gui_test::pump(5);
  const tarn_gui_test::IMAGE unnamed = tarn_gui_test::read_widget(range.graph->chart);
  range.graph->legend_button->value(1);
  run.Passes(1);
  tarn_gui_test::pump(5);
  ASSERT_EQ(unnamed.rgb.size(), before.rgb.size());
  int differ = 0;
  for (size_t i = 0; i < before.rgb.size(); ++i) differ += before.rgb[i] != unnamed.rgb[i];
  EXPECT_GT(differ, 100) << "no legend row for the one curve";

  const std::string dir = tarn_test::make_temp_dir("range_saves");
  ASSERT_TRUE(save_range_text(run, dir + "/first_range.txt").empty());
  const std::string first = tarn_test::read_file(dir + "/first_range.txt");
  ASSERT_NE(first.find("RANGE AND ENDURANCE"), std::string::npos);

  // Refused by its inputs: said, and nothing changes.
  const double fuel = range.fuel_mass->value();
  range.fuel_mass->value(2000);
  const std::vector<std::string> refused = compute_range(run, range);
  ASSERT_EQ(refused.size(), 1u);
  char mtow[32];
  std::snprintf(mtow, sizeof mtow, "%.10g", range.max_to_mass->value());
  EXPECT_EQ(refused[0], "Fuel mass (2000 kg) refused: it must be below the Max TO mass (" + std::string(mtow) + " kg)");
  for (int k = 0; k < 31; ++k) {
    EXPECT_EQ(app.pRangeOut[k].iNoData, 0) << k;
    EXPECT_EQ(app.pRangeOut[k].dRange[RANGE_V_CONST2], rows[k].dRange[RANGE_V_CONST2]) << k;
  }
  ASSERT_EQ(app.pRangeGraph->iCurves, 1);
  EXPECT_EQ(app.pRangeGraph->N[0], 31);
  run.Passes(1);
  tarn_gui_test::pump(5);
  const tarn_gui_test::IMAGE after = tarn_gui_test::read_widget(range.graph->chart);
  EXPECT_EQ(after.rgb, before.rgb) << "the chart changed";
  ASSERT_TRUE(save_range_text(run, dir + "/after_refusal.txt").empty());
  EXPECT_EQ(without_date(tarn_test::read_file(dir + "/after_refusal.txt")), without_date(first));

  // The default airspeeds: no altitude has level flight at them.
  range.fuel_mass->value(fuel);
  range.from_envelope->value(0);
  range.v_min->value(100);
  range.v_max->value(200);
  range.v_step->value(10);
  const std::vector<std::string> said = compute_range(run, range);
  const std::string gaps = "No range and endurance at any altitude: no level flight at 100-200 m/s at H = 4000 m";
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], gaps + ".");
  EXPECT_EQ(app.pRangeGraph->sNote, gaps);
  ASSERT_TRUE(save_range_text(run, dir + "/no_band.txt").empty());
  const std::string no_band = tarn_test::read_file(dir + "/no_band.txt");
  size_t rows_said = 0;
  for (size_t at = no_band.find("    4000.00   no result: "); at != std::string::npos;
       at = no_band.find("    4000.00   no result: ", at + 1))
    ++rows_said;
  EXPECT_EQ(rows_said, 11u) << no_band;
  EXPECT_EQ(no_band.find("0.000"), std::string::npos) << no_band;  // no row of zeros
}

// The chart's picture once the passes have drawn it.
tarn_gui_test::IMAGE range_chart(APP_RUN& run, RangeGroup& range) {
  run.Passes(1);
  tarn_gui_test::pump(5);
  return tarn_gui_test::read_widget(range.graph->chart);
}

// The F-16 sample's range (a take-off mass of 9295.44 kg in its XML file,
// 9295.441 kg in its text folder, and a 10 % reserve) at 4000 m over
// 100-200 m/s, then fuel masses typed into the tab and "Compute" clicked
// as a person does: first the take-off mass as its field shows it, so the
// field must show the value it holds. The sample keeps a 10 % reserve, so
// the usable part of each of these fuel masses lies below the take-off
// mass: they are refused all the same, as Performance refuses them, with
// an alert naming the field, and the table, the chart and the saved file
// stay as they were. A fuel mass below the take-off mass is computed again.
class FuelMassRefusal : public tarn_gui_test::GuiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FuelMassRefusal, AFuelMassNotBelowTheTakeOffMassIsRefusedWhateverTheReserve) {
  ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  const std::string copy = tarn_test::make_temp_dir("f16_range") + "/f16";
  const std::string source = std::string(TARN_SOURCE_DIR) + "/data/" + GetParam();
  const bool xml = std::string(GetParam()).find(".xml") != std::string::npos;
  if (xml)
    std::filesystem::copy_file(source, copy + ".xml");
  else
    std::filesystem::copy(source, copy, std::filesystem::copy_options::recursive);
  APP_RUN run({"F16", xml ? copy + ".xml" : copy + "/"});
  TARN_MAIN& app = *run;
  MainWindow& w = *app.pMainWindow;
  app.Pass();
  ASSERT_EQ(app.iDataLoaded, 1);
  w.ShowTab(w.range_tab);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  RangeGroup& range = *w.range_group;
  app.Pass();
  ASSERT_EQ(range.max_to_mass->value(), xml ? 9295.44 : 9295.441);
  ASSERT_EQ(range.fuel_reserve->value(), 10.0);
  // What a person reads off the field.
  const std::string shown_mtow = range.max_to_mass->input.value();
  EXPECT_EQ(shown_mtow, xml ? "9295.44" : "9295.441");
  range.h_min->value(4000);
  range.h_max->value(4000);
  range.from_envelope->value(0);
  range.v_min->value(100);
  range.v_max->value(200);
  range.v_step->value(10);
  EXPECT_TRUE(compute_range(run, range).empty());
  ASSERT_NE(app.pRangeOut, nullptr);
  ASSERT_EQ(app.sRangeResult.iNoSpeeds, 11);
  const std::vector<RANGE_POINT> rows(app.pRangeOut, app.pRangeOut + 11);
  for (const RANGE_POINT& r : rows) ASSERT_EQ(r.iNoData, 0);
  // The sample's fuel flies some 2000 km at most.
  double longest = 0;
  for (const RANGE_POINT& r : rows) longest = std::max(longest, r.dRange[RANGE_V_CONST2]);
  EXPECT_GT(longest, 1000.0);
  EXPECT_LT(longest, 3000.0);
  const tarn_gui_test::IMAGE before = range_chart(run, range);
  EXPECT_TRUE(tarn_gui_test::save_png(before, png_dir() + "/f16_range.png"));
  const std::string dir = tarn_test::make_temp_dir("f16_range_saves");
  ASSERT_TRUE(save_range_text(run, dir + "/first.txt").empty());
  const std::string first = without_date(tarn_test::read_file(dir + "/first.txt"));
  ASSERT_NE(first.find("RANGE AND ENDURANCE"), std::string::npos);

  tarn_gui_test::KEYBOARD keys([&app] { app.Pass(); });
  keys.FocusOn(w.main_window);
  // Typed key by key, committed with Tab; then "Compute" clicked.
  auto type_and_compute = [&](const std::string& text) {
    tarn_gui_test::click_widget(range.fuel_mass);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &range.fuel_mass->input);
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    for (char c : text) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(c)));
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    ASSERT_EQ(range.fuel_mass->value(), std::atof(text.c_str()));
    tarn_test::ui().Clear();
    tarn_gui_test::click_widget(range.compute);
    keys.Run(2);
  };
  // The take-off mass as shown, then more; 10328: 90 % of it is just
  // below the take-off mass.
  for (const std::string& typed : {shown_mtow, std::string("10000"), std::string("10328")}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(type_and_compute(typed));
    std::vector<std::string> alerts;
    for (const auto& e : tarn_test::ui().Of("alert")) alerts.push_back(e.text);
    EXPECT_EQ(alerts, std::vector<std::string>{"Fuel mass (" + typed +
                                               " kg) refused: it must be below the Max TO mass (" + shown_mtow +
                                               " kg)"});
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(app.pRangeOut[k].iNoData, 0) << k;
      EXPECT_EQ(app.pRangeOut[k].dRange[RANGE_V_CONST2], rows[k].dRange[RANGE_V_CONST2]) << k;
      EXPECT_EQ(app.pRangeOut[k].dEndur[RANGE_V_CONST2], rows[k].dEndur[RANGE_V_CONST2]) << k;
    }
    ASSERT_EQ(app.pRangeGraph->iCurves, 1);
    EXPECT_EQ(app.pRangeGraph->N[0], 11);
    const tarn_gui_test::IMAGE after = range_chart(run, range);
    ASSERT_EQ(after.rgb.size(), before.rgb.size());
    EXPECT_TRUE(after.rgb == before.rgb) << "the chart changed";
    ASSERT_TRUE(save_range_text(run, dir + "/after.txt").empty());
    EXPECT_EQ(without_date(tarn_test::read_file(dir + "/after.txt")), first);
  }

  // Below the take-off mass: computed, with more fuel a longer range.
  ASSERT_NO_FATAL_FAILURE(type_and_compute("5000"));
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(app.pRangeOut[k].iNoData, 0) << k;
    EXPECT_GT(app.pRangeOut[k].dRange[RANGE_V_CONST2], rows[k].dRange[RANGE_V_CONST2]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(F16Samples, FuelMassRefusal, ::testing::Values("xml/f16.xml", "f16"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "f16" ? std::string("TextFolder")
                                                                   : std::string("XmlFile");
                         });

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
