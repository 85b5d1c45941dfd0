// The Stability tab inside the application: grid and one-point analyses of
// the sample aircraft handed to the charts and the results, the set names
// of the chart legends, the automatic save of command-line data, the
// proposed result file names, and a chart of the analysed grid on screen.
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "analysis/root_stability.h"
#include "analysis/stabil_access.h"
#include "analysis/tarn_out_data.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/chart_table.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/stability_group.h"
#include "criteria_charts/tarn_graph.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

// After the data headers: the drawing header brings X11 names with it.
#include <FL/fl_draw.H>

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

// A copy of a sample folder (the one-point analysis writes its report
// into the data folder) under the given folder name.
std::string sample_copy(const std::string& sample, const std::string& name) {
  const std::string dir = tarn_test::make_temp_dir("stab_data") + "/" + name + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
  return dir;
}

std::time_t fifth_of_march_2026() {
  std::tm t = {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 12;
  return timegm(&t);
}

class StabilityDriverTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    previous_ = fs::current_path();
    // The automatic save writes below the working folder.
    work_ = tarn_test::make_temp_dir("stab_work");
    fs::current_path(work_);
    // The configured data and output folders exist: no folder question.
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    fs::current_path(previous_);
    tarn_gui_test::GuiTest::TearDown();
  }
  // Loads the data (first pass) and shows the Stability tab (command 13).
  static void ShowTab(APP_RUN& app) {
    app.Passes(1);
    ASSERT_EQ(app->iDataLoaded, 1);
    app->PostCommand(CMD_EIGENVALUES);
    app.Passes(1);
    ASSERT_TRUE(app->StabilityTabShown());
  }
  static void Grid(StabilityGroup& g, double vmin, double vmax, double dv, double hmin, double hmax, double dh) {
    g.v_min->value(vmin);
    g.v_max->value(vmax);
    g.v_step->value(dv);
    g.h_min->value(hmin);
    g.h_max->value(hmax);
    g.h_step->value(dh);
  }
  fs::path previous_;
  std::string work_;
};

// Three airspeeds by two altitudes of the light sample, open loop.
TEST_F(StabilityDriverTest, GridOfTheLightSampleFillsTheFirstTableAltitudeMajor) {
  APP_RUN app({"Grid", sample_copy("light", "light")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 55, 65, 5, 1500, 2500, 1000);
  // The criterion chart before any analysis: boundaries only.
  app.Passes(1);
  tarn_gui_test::pump(5);
  const int empty_chart = tarn_gui_test::count_unlike(tarn_gui_test::read_widget(g.chart), 255, 255, 255);
  g.start->value(1);
  app.Passes(1);
  EXPECT_EQ(g.start->value(), 0);  // released
  ASSERT_NE(app->StabOut1, nullptr);
  EXPECT_EQ(app->StabOut2, nullptr);
  const double heights[2] = {1500, 2500};
  const double speeds[3] = {55, 60, 65};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) {
      const STAB_POINT& p = app->StabOut1[i * 3 + k];
      EXPECT_EQ(p.iTrimFail, 0) << i << k;
      EXPECT_DOUBLE_EQ(p.dH, heights[i]) << i << k;
      EXPECT_NEAR(p.dTAS, speeds[k], 1e-6) << i << k;
    }
  }
  EXPECT_STREQ(app->pSetName1, "");
  EXPECT_STREQ(app->pSetName2, "");
  EXPECT_EQ(app->pCharts->iNoV1, 3);
  EXPECT_EQ(app->pCharts->iNoH1, 2);
  EXPECT_TRUE(g.show_results->active());
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "Stability analysis finished !");
  // The progress bar keeps no text of the analysis that has ended (its
  // label would point into that analysis's stack frame).
  EXPECT_FALSE(app->pMainWindow->progress_window->shown());
  EXPECT_EQ(app->pMainWindow->progress_bar->label(), nullptr);

  // The chart of the shown criterion (phugoid) with the grid on it.
  app.Passes(2);
  tarn_gui_test::pump(5);
  const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(g.chart);
  const std::string png = std::string(TARN_BINARY_DIR) + "/app_stability_driver_chart.png";
  EXPECT_TRUE(tarn_gui_test::save_png(chart, png));
  EXPECT_GT(tarn_gui_test::count_unlike(chart, 255, 255, 255), empty_chart + 200);  // points and legend
  EXPECT_LT(tarn_gui_test::count_unlike(chart, 255, 255, 255), chart.w * chart.h / 2);
  EXPECT_STRNE(g.title_box->label(), "");
}

TEST_F(StabilityDriverTest, BothSetsOfTheF16NameTheLegendsAfterTheirAeroSets) {
  APP_RUN app({"Both", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 150, 200, 50, 3000, 3000, 0);
  radio_set_index(g.aero_pack, 2);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  ASSERT_NE(app->StabOut2, nullptr);
  const AIRPLANE_DATA& plane = app->pTarnData->Airplane;
  EXPECT_STREQ(app->pSetName1, plane.Aero[0].Info);
  EXPECT_STREQ(app->pSetName2, plane.Aero[1].Info);
  EXPECT_STRNE(app->pSetName1, app->pSetName2);
  // Both result sets hold the grid; the charts got the names.
  app.Passes(1);
  const int index = g.ChartIndex();
  ASSERT_NE(app->pCharts->Chart(index), nullptr);
  EXPECT_STREQ(app->pCharts->Chart(index)->cSetName1, plane.Aero[0].Info);
  EXPECT_STREQ(app->pCharts->Chart(index)->cSetName2, plane.Aero[1].Info);
  EXPECT_EQ(app->pCharts->iNoV2, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(app->StabOut2[k].dTAS, 150 + 50 * k, 1e-6);
    EXPECT_DOUBLE_EQ(app->StabOut2[k].dH, 3000);
  }
  SAVE_OPTIONS all;
  EXPECT_TRUE(app->pTarnOut->SaveTXT((work_ + "/both.txt").c_str(), all));
  const std::string text = tarn_test::read_file(work_ + "/both.txt");
  EXPECT_NE(text.find(plane.Aero[0].Info), std::string::npos);
  EXPECT_NE(text.find(plane.Aero[1].Info), std::string::npos);
}

// The ICAO short-period chart of an F-16 grid accounts for every point in
// both fittings: each is drawn inside the frame or counted in the note, and
// the region labels stay clear of each other.
TEST_F(StabilityDriverTest, IcaoShortPeriodChartOfTheF16AccountsForEveryPoint) {
  APP_RUN app({"ICAO", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 150, 250, 50, 1000, 7000, 3000);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  CRITERIA_CHARTS& m = *app->pCharts;
  constexpr int kIcaoShortPeriod = 4;
  Plot2D* plot = g.chart;
  for (int fitting : {0, 1}) {
    SCOPED_TRACE(fitting ? "fitted to the data" : "default axes");
    m.iFitting = fitting;
    m.ShowCriterionChart(kIcaoShortPeriod, g.AircraftClass());
    TARN_GRAPH& chart = *m.Chart(kIcaoShortPeriod);
    chart.ShowData();
    plot->FinishPicture();
    // Counted in data units against the view the chart shows.
    int inside = 0, outside = 0;
    for (int r = 0; r < chart.iNoRows; ++r) {
      for (int k = 0; k < chart.iNoRD[r]; ++k) {
        const double x = chart.dXR[r][k], y = chart.dYR[r][k];
        const bool in = x >= plot->x_min && x <= plot->x_min + plot->x_range && y >= plot->y_min &&
                        y <= plot->y_min + plot->y_range;
        (in ? inside : outside) += 1;
      }
    }
    EXPECT_GE(inside + outside, 1) << "the identified short-period points";
    EXPECT_EQ(plot->OutsidePoints(), outside);
    if (fitting) {
      EXPECT_EQ(outside, 0);
    }
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(plot);
    EXPECT_TRUE(tarn_gui_test::save_png(
        image, std::string(TARN_BINARY_DIR) + "/app_icao_short_period_" + std::to_string(fitting) + ".png"));
    const std::vector<CHART_BOX>& labels = plot->LabelBoxes();
    EXPECT_GE(labels.size(), 4u);
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(chart_boxes_intersect(labels[i], labels[j])) << i << " " << j;
  }
}

// Every chart of an F-16 grid from 80 to 150 m/s fitted to its data shows
// every point of it: none is counted outside, those on the grid's own
// airspeeds included. The trim angle of attack chart is saved as a picture
// ($TARN_SCREENSHOT_DIR when set, else the build folder).
TEST_F(StabilityDriverTest, ChartsFittedToTheGridShowEveryPoint) {
  APP_RUN app({"Fitted", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 80, 150, 35, 1000, 7000, 3000);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  CRITERIA_CHARTS& m = *app->pCharts;
  m.iFitting = 1;
  Plot2D* plot = g.chart;
  constexpr int kTrimAlpha = 23;
  for (int index = 0; index < kChartCount; ++index) {
    SCOPED_TRACE(std::to_string(index) + " " + kChartTable[index].title);
    if (index < CRITERIA_CHARTS::kCriteria) {
      m.ShowCriterionChart(index, g.AircraftClass());
    } else {
      m.ShowResultChart(index);
    }
    TARN_GRAPH* chart = m.Chart(index);
    ASSERT_NE(chart, nullptr);
    chart->ShowData();
    plot->FinishPicture();
    EXPECT_EQ(plot->OutsidePoints(), 0);
    if (index == kTrimAlpha) {
      EXPECT_GT(chart->iNoRows, 0);
      const char* dir = std::getenv("TARN_SCREENSHOT_DIR");
      const std::string path = (dir ? std::string(dir) : std::string(TARN_BINARY_DIR)) + "/trim_alpha_chart.png";
      EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_widget(plot), path));
    }
  }
}

TEST_F(StabilityDriverTest, ClosedLoopGivesTheFcsSetAndBothWithActuatorsStoresUnderSetOne) {
  APP_RUN app({"Closed", sample_copy("light", "light")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 60, 60, 0, 2000, 2000, 0);
  g.sas[0]->value(1);  // pitch damper in the loop
  g.start->value(1);
  app.Passes(1);
  EXPECT_STREQ(app->pSetName1, "");
  EXPECT_STREQ(app->pSetName2, " FCS");
  ASSERT_NE(app->StabOut2, nullptr);
  EXPECT_EQ(app->pCharts->iClosedLoop, 1);

  // "Both" while the actuators make a closed loop: the first set's closed
  // loop is stored as result set 1 (never a set 3).
  APP_RUN f16({"Closed both", sample_copy("f16", "f16")});
  ShowTab(f16);
  StabilityGroup& h = *f16->pMainWindow->stability_group;
  f16->pConfig->Act_on_h = 1;
  Grid(h, 180, 180, 0, 3000, 3000, 0);
  radio_set_index(h.aero_pack, 2);
  h.start->value(1);
  f16.Passes(1);
  EXPECT_STREQ(f16->pSetName2, " FCS");
  ASSERT_NE(f16->StabOut2, nullptr);
  EXPECT_NE(f16->pTarnOut->status, 0);
  // Result set 1 holds the grid with its closed loop; set 2 holds nothing.
  const TARN_OUT_STRUCT& results = *f16->pTarnOut->OutStruct;
  EXPECT_EQ(results.set1stat, 1);
  EXPECT_EQ(results.set2stat, 0);
  EXPECT_EQ(results.Out[0].Stabil.iFcs, 1);
  ASSERT_EQ(results.Out[0].Stabil.vTAS.size(), 1u);
  EXPECT_NEAR(results.Out[0].Stabil.vTAS[0], 180, 1e-6);
  EXPECT_FALSE(results.Out[0].Stabil.vFCS[0].empty());
  EXPECT_TRUE(results.Out[1].Stabil.vTAS.empty());
  EXPECT_EQ(results.Out[1].Stabil.iFcs, 0);
  const std::string err = tarn_test::read_file(tarn_app_test::user_file("TARN.err"));
  EXPECT_EQ(err.find("Wrong number of data set"), std::string::npos);
}

TEST_F(StabilityDriverTest, OnePointWritesItsReportInTheDataFolder) {
  const std::string data = sample_copy("light", "light");
  APP_RUN app({"Point", data});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  g.v_point->value(62);
  g.h_point->value(1200);
  g.compute_point->value(1);
  app.Passes(1);
  EXPECT_EQ(g.compute_point->value(), 0);
  EXPECT_EQ(access((data + "stab.out").c_str(), R_OK), 0);
  EXPECT_TRUE(g.show_point->active());
  EXPECT_STREQ(app->pSetName2, "");
  EXPECT_EQ(app->pCharts->iPoints1, 1);
  EXPECT_EQ(app->StabOut1, nullptr);  // one-point results are not grid results
  EXPECT_FALSE(tarn_test::ui().Of("alert").empty());
}

TEST_F(StabilityDriverTest, CommandLineDataAreSavedToTheFixedFilesInTheNextPass) {
  APP_RUN app({"Auto", sample_copy("light", "light")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 60, 65, 5, 1000, 1000, 0);
  g.start->value(1);
  // The analysis runs in the pass's handlers; the result saves of the
  // same pass follow them.
  EXPECT_NE(access((work_ + "/out").c_str(), F_OK), 0);
  app.Passes(1);
  EXPECT_EQ(app->iStabDone, 0);
  const std::string text = tarn_test::read_file(work_ + "/out/tarn_out.txt");
  const std::string xml = tarn_test::read_file(work_ + "/out/tarn_out.xml");
  EXPECT_NE(text.find("STABILITY"), std::string::npos);
  EXPECT_NE(xml.find("<"), std::string::npos);
}

TEST_F(StabilityDriverTest, AGridWithoutPointsIsRefusedWithAMessage) {
  APP_RUN app({"Refused", sample_copy("light", "light")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 80, 60, 10, 1000, 1000, 0);  // maximum two steps below the minimum
  g.start->value(1);
  app.Passes(1);
  EXPECT_EQ(app->StabOut1, nullptr);
  EXPECT_EQ(app->iStabDone, 0);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("holds no point"), std::string::npos);
}

TEST_F(StabilityDriverTest, SaveCommandsProposeTheDatedNameOfTheCase) {
  APP_RUN app({"Names", sample_copy("light", "Kestrel9")});
  app.Passes(1);
  app->pResultClock = [] { return fifth_of_march_2026(); };
  struct CASE {
    int code;
    const char* file;
    const char* title;
  };
  const CASE cases[] = {
      {70, "Kestrel9_05_03_2026_stab.xml", "Save stability analysis results as XML file:"},
      {75, "Kestrel9_05_03_2026.txt", "Save full analysis results as TXT file:"},
      {74, "Kestrel9_05_03_2026_selected.txt", "Save selected results as TXT file:"},
  };
  for (const CASE& c : cases) {
    tarn_test::ui().Clear();
    app->OnSaveCommand(c.code);  // the chooser is cancelled: nothing saved
    ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u) << c.code;
    const CHOOSER_REQUEST& r = tarn_test::ui().chooser_requests[0];
    EXPECT_EQ(r.preset_file, c.file) << c.code;
    EXPECT_EQ(r.title, c.title) << c.code;
    char stem[512];
    app->ResultFileName(stem, sizeof stem);
    EXPECT_EQ(r.folder + r.preset_file, std::string(stem) + (c.file + std::strlen("Kestrel9_05_03_2026")));
  }
  // With results, a chosen name is written.
  app->PostCommand(CMD_EIGENVALUES);
  app.Passes(1);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 60, 60, 0, 1000, 1000, 0);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  CHOOSER_ANSWER answer;
  answer.outcome = CHOOSER_ANSWER::CHOSEN;
  // The chooser keeps the extension its filter names.
  answer.path = work_ + "/chosen_stab.TXT";
  tarn_test::ui().chooser_answers.push_back(answer);
  app->OnSaveCommand(76);
  const std::string saved = tarn_test::read_file(work_ + "/chosen_stab.TXT");
  EXPECT_NE(saved.find("STABILITY"), std::string::npos);
}

// The F-16 sample at its c.g. has no short period above about 100 m/s (a
// divergent pitch root instead). After a grid from 100 to 250 m/s, a click
// on "Short period" shows that criterion chart with its note at the top
// left of the frame: red text as wide as the note's longest line.
TEST_F(StabilityDriverTest, ShortPeriodChartOfTheF16SaysOnScreenWhereTheModeIsMissing) {
  APP_RUN app({"Note", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 100, 250, 50, 1000, 1000, 0);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  // What the note must say: conditions without a short period, conditions
  // with a root in the right half-plane and the largest such root.
  int missing = 0, unstable = 0, largest_mode = 0;
  double largest = 0.0;
  for (int k = 0; k < 4; ++k) {
    const STAB_POINT& p = app->StabOut1[k];
    ASSERT_EQ(p.iTrimFail, 0) << k;
    bool has = false, diverges = false;
    for (int j = 0; j < 8; ++j) {
      has = has || p.Eigen.iMode[j] == MODE_SHORT_PERIOD;
      if (!root_unstable(p.Eigen, j)) continue;
      diverges = true;
      if (p.Eigen.dRe[j] > largest) {
        largest = p.Eigen.dRe[j];
        largest_mode = p.Eigen.iMode[j];
      }
    }
    missing += has ? 0 : 1;
    unstable += diverges ? 1 : 0;
  }
  ASSERT_GT(missing, 0);
  ASSERT_GT(unstable, 0);
  char lines[2][200];
  std::snprintf(lines[0], sizeof lines[0], "short period not identified at %d of 4 conditions", missing);
  std::snprintf(lines[1], sizeof lines[1],
                "unstable root at %d of 4 conditions (largest %+.4f 1/s, %s, doubles in %s s)", unstable, largest,
                mode_long_name(largest_mode), stab_doubling_time_text(std::log(2.0) / largest).c_str());

  tarn_gui_test::click_widget(g.motion[1]);
  app.Passes(2);
  tarn_gui_test::pump(5);
  ASSERT_EQ(g.Motion(), 1);
  ASSERT_EQ(g.ChartKind(), 0);
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(g.chart);
  EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/app_short_period_note.png"));

  // The note is placed inside the frame with every word of its two lines
  // (broken into shorter lines where the chart's labels leave no room for
  // whole ones), as wide as its longest placed line (logical units); in its
  // box the picture holds red text that wide (pixels: the text is drawn at
  // its size in pixels).
  fl_font(FL_HELVETICA_BOLD, 12);
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth;
  const double sy = static_cast<double>(image.h) / kChartLogicalHeight;
  const std::string want_words = std::string(lines[0]) + " " + lines[1];
  const CHART_BOX* note = nullptr;
  double widest = 0;
  for (const WYKRES::PLACED_TEXT& t : g.chart->PlacedTexts()) {
    if (!t.note || !t.shown) continue;
    std::string words;
    double w = 0;
    for (const std::string& l : t.lines) {
      words += (words.empty() ? "" : " ") + l;
      w = std::max(w, fl_width(l.c_str()));
    }
    if (words != want_words) continue;
    note = &t.box;
    widest = w;
    EXPECT_LT(std::fabs((t.box.right - t.box.left) * sx - widest), 0.1 * widest);
    EXPECT_GT(t.box.top - t.box.bottom, 1.5 * 12);
  }
  ASSERT_NE(note, nullptr) << "no note with the words " << want_words;
  EXPECT_TRUE(chart_box_inside(*note, g.chart->PlotArea()));
  int count = 0, left = image.w, right = -1;
  for (int row = 0; row < image.h; ++row) {
    const double y = (image.h - 1 - row) / sy;  // logical, bottom up
    if (y < note->bottom || y > note->top) continue;
    for (int x = static_cast<int>(note->left * sx); x <= static_cast<int>(note->right * sx) && x < image.w; ++x) {
      const unsigned char* p = image.at(x, row);
      if (p[0] > 180 && p[1] < 80 && p[2] < 80) {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_GT(count, 200);
  EXPECT_GT(right - left + 1, 0.8 * widest);
}

}  // namespace

namespace {

std::string console_text(TARN_MAIN& app) {
  char* text = app.pConsole->text_buffer->text();
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

// The lines of a text that hold every one of the given parts.
int lines_with(const std::string& text, const std::vector<std::string>& parts) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    bool all = true;
    for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
    n += all ? 1 : 0;
    at = end + 1;
  }
  return n;
}

}  // namespace

// The light sample from 0 to 3000 m and 30 to 90 m/s: the slowest airspeed
// does not trim at three altitudes (the angle of attack leaves the data).
// "Show results" gives those conditions no roots and no trim row, and lists
// each with the trim's reason.
TEST_F(StabilityDriverTest, ShowResultsListsTheConditionsThatDidNotTrimWithTheirReasons) {
  APP_RUN app({"Untrimmed", sample_copy("light", "light")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 30, 90, 20, 0, 3000, 1000);
  tarn_gui_test::click_widget(g.start);
  app.Passes(1);
  ASSERT_NE(app->StabOut1, nullptr);
  ASSERT_TRUE(g.show_results->active());
  std::vector<int> failed;
  for (int i = 0; i < 16; ++i) {
    const STAB_POINT& p = app->StabOut1[i];
    if (p.iTrimFail == 0) continue;
    failed.push_back(i);
    EXPECT_NEAR(p.dTAS, 30.0, 1e-6) << i;
    EXPECT_EQ(std::string(p.cTrimFailure).rfind("trim failed: angle of attack", 0), 0u) << p.cTrimFailure;
  }
  ASSERT_EQ(failed.size(), 3u);

  app->pConsole->Clear();
  tarn_gui_test::click_widget(g.show_results);
  app.Passes(1);
  const std::string report = console_text(*app);
  ASSERT_NE(report.find("Stability analysis - Results"), std::string::npos) << report;
  // 16 conditions asked; 13 with their roots, 13 trim rows.
  EXPECT_NE(report.find("Number of computing points : 16"), std::string::npos) << report;
  EXPECT_EQ(lines_with(report, {"Point "}) - lines_with(report, {"\tPoint "}), 13) << report;
  const size_t trim_at = report.find("Trim results:");
  const size_t list_at = report.find("Conditions that did not trim: 3 of 16");
  ASSERT_NE(trim_at, std::string::npos);
  ASSERT_NE(list_at, std::string::npos) << report;
  const size_t roots_at = report.find("Unidentified and unstable roots:", trim_at);
  const std::string trims = report.substr(trim_at, std::min(roots_at, list_at) - trim_at);
  EXPECT_EQ(lines_with(trims, {"    30.0 "}), 1) << trims;  // the one trimmed 30 m/s condition
  EXPECT_EQ(lines_with(trims, {"    90.0 "}), 4) << trims;
  const std::string list = report.substr(list_at);
  for (int i : failed) {
    const STAB_POINT& p = app->StabOut1[i];
    char header[64];
    std::snprintf(header, sizeof header, "\nPoint %d\n", i + 1);
    EXPECT_EQ(report.find(header), std::string::npos) << "no roots for point " << i + 1;
    char entry[160];
    std::snprintf(entry, sizeof entry, "\tPoint %d  H= %8.0f [m]  V= %8.1f [m/s]  %s\n", i + 1, p.dH, p.dTAS,
                  p.cTrimFailure);
    EXPECT_NE(list.find(entry), std::string::npos) << entry << "\n" << list;
  }
  EXPECT_EQ(lines_with(list, {"\tPoint ", "trim failed: angle of attack", "outside the data's"}), 3) << list;
  // The grid's notes count every condition asked.
  EXPECT_NE(report.find("3 of 16 conditions did not trim"), std::string::npos) << report;
  // Altitude 0 m lies below the lowest analysed altitude: said once.
  EXPECT_EQ(lines_with(report, {"Altitudes below 10 m are analysed at 10 m"}), 1) << report;
}

namespace {

// The F-16 sample over 100 .. 250 m/s at 1000 m, open loop and with every
// pilot (no damper; at 250 m/s the closed loop's pitch oscillation
// diverges): the short-period chart's note has lines of both sets, the open loop's named as such and the closed loop's by its set
// name, none beginning with a bare ": ". The picture is saved as
// app_closed_loop_note.png in the build folder.
TEST_F(StabilityDriverTest, ClosedLoopChartNotesNameTheOpenLoopAndTheFcsSet) {
  APP_RUN app({"Closed note", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  Grid(g, 100, 250, 50, 1000, 1000, 0);
  for (Fl_Button* pilot : g.pilot) pilot->value(1);
  g.start->value(1);
  app.Passes(1);
  ASSERT_NE(app->StabOut2, nullptr);
  EXPECT_STREQ(app->pSetName1, "");

  tarn_gui_test::click_widget(g.motion[1]);
  app.Passes(2);
  tarn_gui_test::pump(5);
  ASSERT_EQ(g.Motion(), 1);
  ASSERT_EQ(g.ChartKind(), 0);
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(g.chart);
  EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/app_closed_loop_note.png"));

  // The note's words, line by line as the analysis wrote them (a placed
  // line may be broken where the chart leaves no room): every line of the
  // open loop's notes begins "open loop: ", every one of the closed loop's
  // "FCS: ".
  std::string words;
  for (const WYKRES::PLACED_TEXT& t : g.chart->PlacedTexts()) {
    if (!t.note || !t.shown) continue;
    for (const std::string& l : t.lines) words += (words.empty() ? "" : " ") + l;
  }
  ASSERT_NE(words.find("open loop: short period not identified at "), std::string::npos) << words;
  EXPECT_NE(words.find("FCS: unstable root at "), std::string::npos) << words;
  EXPECT_EQ(words.find(": :"), std::string::npos) << words;
  EXPECT_NE(words.rfind("open loop: ", 0), std::string::npos) << words;
  EXPECT_EQ(words.find(" FCS: "), words.find("FCS: ") - 1) << words;  // after a line, not a blank name
  EXPECT_EQ(words.find(" : "), std::string::npos) << words;
}

}  // namespace

namespace {

// What a chart draws of one computed polyline: its legend name, colour,
// marker and points (data units).
struct DRAWN_ROW {
  std::string name;
  int colour = 0, marker = 0;
  std::vector<double> x, y;
};

// The polylines of a characteristics chart and of its companion, as the
// chart draws them: the first set's rows, then the second set's; a chart
// of two quantities draws each set's second quantity after its first.
std::vector<DRAWN_ROW> drawn_rows(const TARN_GRAPH& c) {
  std::vector<DRAWN_ROW> out;
  const TARN_GRAPH* other = c.iSecond == 1 ? c.pNext : nullptr;
  const auto add = [&](const TARN_GRAPH& g, bool second_y, int set, const char* set_name) {
    const std::vector<std::vector<double>>& ys = second_y ? g.dYR2 : g.dYR;
    for (int r = 0; r < g.iNoRows && r < static_cast<int>(ys.size()); ++r) {
      const int e = r % c.iNoStyles, legend = second_y ? g.iNoRows + r : r;
      DRAWN_ROW row;
      row.name = std::string(g.cLegend[legend].data()) + (set_name ? set_name : "");
      row.colour = c.iColR[set][e];
      row.marker = c.iCenR[set][e];
      for (int p = 0; p < g.iNoRD[r]; ++p) {
        row.x.push_back(g.dXR[r][p]);
        row.y.push_back(ys[r][p]);
      }
      out.push_back(row);
    }
  };
  const bool two = !c.dYR2.empty();
  add(c, false, 0, c.cSetName1);
  if (two) add(c, true, 1, c.cSetName1);
  if (other) {
    add(*other, false, 2, c.cSetName2);
    if (two) add(*other, true, 3, c.cSetName2);
  }
  return out;
}

// Pixels of a picture of the whole chart around a logical point (half a
// box each way) that show a palette colour.
int colour_around(const tarn_gui_test::IMAGE& image, double lx, double ly, double half, int palette) {
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return 0;
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth, sy = static_cast<double>(image.h) / kChartLogicalHeight;
  int n = 0;
  for (int y = static_cast<int>(std::floor((ly - half) * sy)); y <= static_cast<int>(std::ceil((ly + half) * sy)); ++y)
    for (int x = static_cast<int>(std::floor((lx - half) * sx)); x <= static_cast<int>(std::ceil((lx + half) * sx)); ++x) {
      if (x < 0 || y < 0 || x >= image.w || y >= image.h) continue;
      n += legend_check::shows_colour(image.at(x, image.h - 1 - y), c) ? 1 : 0;
    }
  return n;
}

// Whether a polyline of rows[from..] (points or the lines between them)
// passes within reach of a data point, in logical units of the chart.
bool passes_over(const WYKRES* chart, const std::vector<DRAWN_ROW>& rows, size_t from, double x, double y,
                 double reach) {
  const CHART_POINT q{chart_position(chart->XAxis(), x), chart_position(chart->YAxis(), y)};
  for (size_t r = from; r < rows.size(); ++r) {
    const std::vector<CHART_POINT> l = legend_check::logical_line(chart, rows[r].x, rows[r].y);
    for (size_t i = 0; i < l.size(); ++i) {
      const CHART_POINT b = i + 1 < l.size() ? l[i + 1] : l[i];
      const double dx = b.x - l[i].x, dy = b.y - l[i].y, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((q.x - l[i].x) * dx + (q.y - l[i].y) * dy) / len2, 0.0, 1.0) : 0.0;
      if (std::hypot(l[i].x + t * dx - q.x, l[i].y + t * dy - q.y) <= reach) return true;
    }
  }
  return false;
}

// The F-16 over 150 .. 250 m/s and 1000 .. 7000 m, every pilot and damper
// in the loop, analysed from the Stability tab.
void analyse_closed_loop_f16(APP_RUN& app, StabilityGroup& g) {
  g.v_min->value(150);
  g.v_max->value(250);
  g.v_step->value(50);
  g.h_min->value(1000);
  g.h_max->value(7000);
  g.h_step->value(3000);
  for (Fl_Button* b : g.pilot) tarn_gui_test::click_widget(b);
  for (Fl_Button* b : g.sas) tarn_gui_test::click_widget(b);
  tarn_gui_test::pump(2);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(g.pilot[i]->value(), 1);
    ASSERT_EQ(g.sas[i]->value(), 1);
  }
  tarn_gui_test::click_widget(g.start);
  app.Passes(1);
  ASSERT_NE(app->StabOut2, nullptr) << "no closed-loop set";
  ASSERT_STREQ(app->pSetName2, " FCS");
}

}  // namespace

// After a closed-loop run the CAP charts, the roll-rate charts and the
// thrust, angle-of-attack, elevator and path-angle trim charts still show
// the open loop alone: every line of their notes (missing modes, unstable
// roots) begins "open loop: ", none "FCS: ". Each chart is chosen through
// the tab's lists as a person does; the pictures are saved as
// app_open_loop_only_<index>.png in the build folder.
TEST_F(StabilityDriverTest, ChartsOfTheOpenLoopAloneSayTheirNotesCountTheOpenLoop) {
  APP_RUN app({"Open loop only", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  analyse_closed_loop_f16(app, g);
  if (HasFatalFailure()) return;
  CRITERIA_CHARTS& m = *app->pCharts;
  // The chart's placed notes, their words joined line by line (a placed
  // line may be broken where the chart leaves no room).
  const auto note_words = [&g] {
    std::vector<std::string> notes;
    for (const WYKRES::PLACED_TEXT& t : g.chart->PlacedTexts()) {
      if (!t.note || !t.shown) continue;
      std::string words;
      for (const std::string& l : t.lines) words += (words.empty() ? "" : " ") + l;
      notes.push_back(words);
    }
    return notes;
  };
  int noted = 0;
  const auto check = [&](int index) {
    ASSERT_EQ(g.ChartIndex(), index);
    SCOPED_TRACE(std::to_string(index) + " " + kChartTable[index].title);
    ASSERT_TRUE(kChartTable[index].open_loop_only);
    const TARN_GRAPH& chart = *m.Chart(index);
    EXPECT_EQ(chart.iSecond, 0);
    // The open loop of this grid diverges: every chart of roots has a note
    // (the pilot-opinion chart plots the roll response, not roots, and has
    // none).
    if (chart.sGridNote.empty() && index == chart_group_first(CHART_ROLL)) return;
    ASSERT_NE(chart.sGridNote.find("unstable root at "), std::string::npos) << chart.sGridNote;
    ++noted;
    EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_widget(g.chart), std::string(TARN_BINARY_DIR) +
                                                                                 "/app_open_loop_only_" +
                                                                                 std::to_string(index) + ".png"));
    const size_t want = static_cast<size_t>(std::count(chart.sGridNote.begin(), chart.sGridNote.end(), '\n'));
    size_t named = 0;
    bool unstable = false;
    for (const std::string& words : note_words()) {
      if (words.find(" conditions") == std::string::npos) continue;  // another chart text
      EXPECT_EQ(words.rfind("open loop: ", 0), 0u) << words;
      EXPECT_EQ(words.find("FCS"), std::string::npos) << words;
      for (size_t at = words.find("open loop: "); at != std::string::npos; at = words.find("open loop: ", at + 1))
        ++named;
      unstable = unstable || words.find("open loop: unstable root at ") != std::string::npos;
    }
    EXPECT_EQ(named, want);
    EXPECT_TRUE(unstable);
  };
  tarn_gui_test::click_widget(g.kind[0]);
  app.Passes(1);
  // CAP (Phase B) and the MIL CAP charts of Phases A, B and C; the roll-rate
  // charts.
  for (const CHART_GROUP group : {CHART_SHORT_PERIOD, CHART_ROLL}) {
    tarn_gui_test::click_widget(g.motion[group]);
    app.Passes(1);
    const int first = chart_group_first(group);
    for (int index = first; index < first + chart_group_size(group); ++index) {
      if (!kChartTable[index].open_loop_only) continue;
      Fl_Choice* choice = g.criterion[group];
      ASSERT_TRUE(tarn_gui_test::pick_menu(choice, choice->menu()[index - first].label()));
      app.Passes(2);
      tarn_gui_test::pump(5);
      check(index);
    }
  }
  // The first four trim charts; the F-16 trims for thrust, so its
  // path-angle item is inactive.
  tarn_gui_test::click_widget(g.kind[2]);
  app.Passes(1);
  const int first_trim = chart_group_first(CHART_TRIM);
  for (int k = 0; k < 4; ++k) {
    if (!g.trim[k]->active()) continue;
    tarn_gui_test::click_widget(g.trim[k]);
    app.Passes(2);
    tarn_gui_test::pump(5);
    check(first_trim + k);
  }
  EXPECT_EQ(g.trim[3]->active(), 0);
  // CAP and MIL CAP A, B, C; roll MIL A, B, C; thrust, angle of attack, elevator.
  EXPECT_EQ(noted, 10);
}

// The characteristics charts of the closed-loop F-16 grid: fitted exactly
// to the airspeeds, so the polylines of one point at 150 or 250 m/s stand
// on the frame's left or right line, where their markers are drawn in
// halves. Every polyline with a marker drawn (read back in its colour
// around the point) has a row of the legend, its sample in its colour and
// its name readable. The pictures are saved as app_characteristics_<n>.png
// in the build folder.
TEST_F(StabilityDriverTest, EveryCharacteristicsCurveMarkedInsideOrOnTheFrameHasItsLegendRow) {
  APP_RUN app({"Closed legend", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  analyse_closed_loop_f16(app, g);
  if (HasFatalFailure()) return;
  CRITERIA_CHARTS& m = *app->pCharts;
  Plot2D* plot = g.chart;
  tarn_gui_test::click_widget(g.kind[1]);
  app.Passes(1);
  int on_frame = 0;
  for (int k = 0; k < StabilityGroup::kCharacteristics; ++k) {
    tarn_gui_test::click_widget(g.characteristic[k]);
    app.Passes(2);
    tarn_gui_test::pump(5);
    const int index = g.ChartIndex();
    ASSERT_EQ(index, chart_group_first(CHART_CHARACTERISTIC) + k);
    SCOPED_TRACE(std::to_string(index) + " " + kChartTable[index].title);
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(plot);
    EXPECT_TRUE(tarn_gui_test::save_png(
        image, std::string(TARN_BINARY_DIR) + "/app_characteristics_" + std::to_string(index) + ".png"));
    const TARN_GRAPH& chart = *m.Chart(index);
    const CHART_AXIS xa = plot->XAxis(), ya = plot->YAxis();
    const std::vector<std::string>& names = plot->LegendNames();
    const CHART_LEGEND_BOX layout = plot->LegendLayout();
    const int rows_shown = layout.shown > 0 ? layout.shown : static_cast<int>(names.size());
    const std::vector<DRAWN_ROW> rows = drawn_rows(chart);
    for (size_t index_of_row = 0; index_of_row < rows.size(); ++index_of_row) {
      const DRAWN_ROW& row = rows[index_of_row];
      SCOPED_TRACE(row.name);
      // Its markers as the chart draws them: at whole logical units, where
      // that lies inside the frame or on its line.
      int marked = 0, read_back = 0;
      std::vector<size_t> drawn;
      for (size_t p = 0; p < row.x.size(); ++p) {
        int px, py;
        if (!std::isfinite(row.x[p]) || !std::isfinite(row.y[p]) || !chart_marker_position(xa, row.x[p], &px) ||
            !chart_marker_position(ya, row.y[p], &py) || px < plot->plot_left || px > plot->plot_right ||
            py < plot->plot_bottom || py > plot->plot_top) {
          continue;
        }
        if (px == plot->plot_left || px == plot->plot_right || py == plot->plot_bottom || py == plot->plot_top)
          ++on_frame;
        ++marked;
        drawn.push_back(p);
        if (colour_around(image, px, py, 0.5 * plot->marker_size + 1, row.colour) > 0) ++read_back;
      }
      // Drawn: read back in its colour, unless the polylines drawn after it
      // pass over all its markers.
      if (marked > 0 && read_back == 0) {
        bool covered = true;
        for (size_t p : drawn)
          covered = covered && passes_over(plot, rows, index_of_row + 1, row.x[p], row.y[p], 0.5 * plot->marker_size + 2);
        EXPECT_TRUE(covered) << "no marker read back";
      }
      if (marked == 0) continue;
      const auto at = std::find(names.begin(), names.end(), row.name);
      if (at == names.end()) {
        ADD_FAILURE() << "marked, with no legend row";
        continue;
      }
      const int i = static_cast<int>(at - names.begin());
      EXPECT_LT(i, rows_shown) << "named only on the legend's last line";
      // The row's sample line in the curve's colour.
      const float y = chart_legend_row_y(layout, i), x0 = chart_legend_row_x0(layout, i);
      EXPECT_GT(colour_around(image, x0 + 0.5 * (layout.line_x1 - layout.line_x0), y, 3, row.colour), 0)
          << "the row's sample";
    }
    EXPECT_EQ(legend_check::unreadable_names(image, layout, names), std::vector<std::string>{});
  }
  EXPECT_GT(on_frame, 0) << "no marker on the frame line";
}

// The MIL Dutch roll Phase A and C charts after the closed-loop analysis:
// the Level 1 zeta x omega curve and the 1 rad/s line of Level 1 are named,
// by their labels drawn or by legend rows of their own.
TEST_F(StabilityDriverTest, DutchRollLevelOneLinesAreNamedBesideTheClosedLoopLegend) {
  APP_RUN app({"Closed Dutch roll", sample_copy("f16", "f16")});
  ShowTab(app);
  StabilityGroup& g = *app->pMainWindow->stability_group;
  analyse_closed_loop_f16(app, g);
  if (HasFatalFailure()) return;
  Plot2D* plot = g.chart;
  tarn_gui_test::click_widget(g.kind[0]);
  app.Passes(1);
  tarn_gui_test::click_widget(g.motion[CHART_DUTCH_ROLL]);
  app.Passes(1);
  const int first = chart_group_first(CHART_DUTCH_ROLL);
  for (int index : {first + 1, first + 3}) {
    Fl_Choice* choice = g.criterion[CHART_DUTCH_ROLL];
    ASSERT_TRUE(tarn_gui_test::pick_menu(choice, choice->menu()[index - first].label()));
    app.Passes(2);
    tarn_gui_test::pump(5);
    ASSERT_EQ(g.ChartIndex(), index);
    SCOPED_TRACE(std::to_string(index) + " " + kChartTable[index].title);
    const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(plot);
    EXPECT_TRUE(tarn_gui_test::save_png(
        image, std::string(TARN_BINARY_DIR) + "/app_closed_loop_dutch_roll_" + std::to_string(index) + ".png"));
    const std::vector<std::string>& names = plot->LegendNames();
    const CHART_LEGEND_BOX layout = plot->LegendLayout();
    const int rows_shown = layout.shown > 0 ? layout.shown : static_cast<int>(names.size());
    EXPECT_EQ(legend_check::unreadable_names(image, layout, names), std::vector<std::string>{});
    int asked = 0;
    for (const WYKRES::PLACED_TEXT& t : plot->PlacedTexts()) {
      std::string text;
      for (const std::string& l : t.lines) text += (text.empty() ? "" : " ") + l;
      if (t.line < 0 || (text.rfind("Level 1 zeta x omega", 0) != 0 && text != "Min. Freq. Lev. 1")) continue;
      ++asked;
      SCOPED_TRACE(text);
      if (t.shown) {
        // Drawn: its letters in its box.
        EXPECT_GT(legend_check::colour_pixels_in(image, t.box, {2, 12}) + legend_check::dark_pixels_in(image, t.box),
                  20);
        continue;
      }
      const auto at = std::find(names.begin(), names.end(), text);
      if (at == names.end()) {
        ADD_FAILURE() << "its label left out and no legend row";
        continue;
      }
      EXPECT_LT(at - names.begin(), rows_shown) << "named only on the legend's last line";
    }
    EXPECT_EQ(asked, 2) << "the chart's Level 1 labels";
  }
}
