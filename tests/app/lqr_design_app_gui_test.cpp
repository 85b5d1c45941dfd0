// The flight-control tabs inside the application on the F-16 sample: the
// regulator design over the starting grid through the analysis engine (the
// closed loops of the designed points are stable), the one-point design's
// printout, the order gain-file read / grid design / one-point design /
// chart redraw, a refused gain-file read that keeps the gains read before, "Save FCS" without a gain file name, the parameter tabs'
// passes, and screenshots of the four tabs.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/wykres.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/fcs_groups.h"
#include "panels/lqr_group.h"
#include "simulation/lqr_control.h"
#include "tests/app/app_test_support.h"
#include "tests/app/batch_process.h"
#include "tests/app/lqr_check.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A small gain file of 2 x 2 points written by a regulator of its own.
void write_gain_file(const std::string& dir, const std::string& path) {
  LQR_CONTROL design;
  design.Clear(2, 2);
  const double h[2] = {1000, 3000}, v[2] = {90, 140};
  for (int i = 0; i < 2; ++i) {
    design.H_env[i] = h[i];
    design.V_env[i] = v[i];
    for (int j = 0; j < 2; ++j) {
      FCS_OUT& out = design.Tab_Out[i * 2 + j];
      out.dH = h[i];
      out.dTAS = v[j];
      out.iFlagE = 1;
      out.iFlag = 1;
      for (int k = 0; k < kLqrGains; ++k) out.K[k] = 0.01 * (k + 1);
    }
  }
  design.H_min = h[0];
  design.H_max = h[1];
  design.V_min = v[0];
  design.V_max = v[1];
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int written = design.Fcs_Write(path.c_str());
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(written, 0);
}

class FcsTabsApp : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  }
  void Start() {
    app_.reset(new APP_RUN({"Sample", kF16}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
  }
  // Results go into a temporary data folder from here on, not into the
  // sample's.
  std::string UseTemporaryDataDir() {
    const std::string dir = tarn_test::make_temp_dir("datadir") + "/";
    copy_bounded(app().pConfig->DataDir, dir.c_str(), sizeof app().pConfig->DataDir);
    return dir;
  }
  // The program started on a data folder, its LQR tab shown, the grid set
  // (an airspeed step of 0 leaves the tab's own) and "Create matrices"
  // clicked.
  void DesignOn(const std::string& name, const std::string& data, double h0, double h1, double dh, double v0,
                double v1, double dv) {
    app_.reset(new APP_RUN({name, data}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    MainWindow& w = win();
    w.ShowTab(w.lqr_tab);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
    app().Pass();
    lqr().h_min->value(h0);
    lqr().h_max->value(h1);
    lqr().h_step->value(dh);
    lqr().v_min->value(v0);
    lqr().v_max->value(v1);
    if (dv > 0) lqr().v_step->value(dv);
    tarn_gui_test::click_widget(lqr().create_matrices);
    app().Pass();
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  LQRgroup& lqr() { return *win().lqr_group; }
  std::unique_ptr<APP_RUN> app_;
};

TEST_F(FcsTabsApp, ReadGridPointAndRedrawInThisOrderWithStableClosedLoops) {
  Start();
  const std::string data_dir = UseTemporaryDataDir();
  MainWindow& w = win();

  // 1. Gain-file read (code 34).
  const std::string gains_dir = tarn_test::make_temp_dir("gains");
  const std::string gains = gains_dir + "/read.out";
  write_gain_file(gains_dir, gains);
  copy_bounded(app().pTarnData->Airplane.FCS.LQR_Martix, gains.c_str(),
               sizeof app().pTarnData->Airplane.FCS.LQR_Martix);
  tarn_test::ui().chooser_answers.push_back(chosen(gains));
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  ASSERT_EQ(app().iLqrLoaded, 1);
  ASSERT_EQ(app().nLqrGains, 4);
  EXPECT_TRUE(lqr().save_fcs->active());
  EXPECT_EQ(std::string(lqr().fcs_file->value()), gains);
  w.ShowTab(w.lqr_tab);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  app().Pass();  // the chart is built from the file's points
  ASSERT_NE(app().pLqrGraph, nullptr);
  EXPECT_EQ(app().pLqrGraph->iCount, 4);
  // The starting ranges reach the tab from the configuration.
  EXPECT_EQ(lqr().v_min->value(), 80);
  EXPECT_EQ(lqr().v_max->value(), 150);
  EXPECT_EQ(lqr().v_step->value(), 20);
  EXPECT_EQ(lqr().h_max->value(), 6000);
  EXPECT_EQ(lqr().x_var->value(), LQR_GRAPH::SPEED_TAS);

  // 2. Grid design.
  tarn_test::ui().Clear();
  lqr().create_matrices->value(1);
  app().Pass();
  EXPECT_EQ(lqr().create_matrices->value(), 0);
  ANALYSIS_ENGINE* e = app().pAnalysis;
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->nV, 4);
  ASSERT_EQ(e->nH, 7);
  ASSERT_EQ(app().nLqrGains, 28);
  EXPECT_EQ(app().iLqrLoaded, 1);
  ASSERT_EQ(tarn_test::ui().Of("message").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("message")[0].text, "LQR design over the envelope finished !");
  EXPECT_TRUE(lqr().save_fcs->active());
  EXPECT_TRUE(w.mi_save_lqr->active());
  const double analysed[4] = {80, 80 + 70.0 / 3, 80 + 140.0 / 3, 150};
  LQR_CONTROL& reg = *app().pLqr;
  int designed = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 7; ++i) {
      const int k = i * 4 + j;
      const TRIM_POINT& t = e->EnvelTab[k];
      EXPECT_NEAR(t.dTAS, analysed[j], 1e-6) << k;
      const FCS_OUT& g = app().pLqrGains[k];
      EXPECT_EQ(g.iFlagE, t.iStatus);
      EXPECT_DOUBLE_EQ(g.dH, t.dH);
      if (g.iFlag != 1) continue;
      ++designed;
      for (const auto& ev : lqr_check::eigenvalues(lqr_check::closed_loop(t, g), 8))
        EXPECT_LT(ev.real(), 0) << "point " << k << ": " << ev;
    }
    // The airspeed axis holds the airspeed the column was analysed at, as
    // the engine spaced it, designed or not.
    EXPECT_EQ(reg.V_env[j], e->dVmin + j * e->dDV) << j;
    EXPECT_NEAR(reg.V_env[j], analysed[j], 1e-9) << j;
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(reg.H_env[i], e->dHmin + i * e->dDH) << i;
  EXPECT_GT(designed, 0);
  EXPECT_EQ(reg.n_H, 7);
  EXPECT_DOUBLE_EQ(reg.V_min, reg.V_env[0]);
  EXPECT_DOUBLE_EQ(reg.H_max, reg.H_env[6]);

  // 3. One point: its printout in the redirected standard output.
  std::fflush(stdout);
  const size_t before = tarn_test::read_file(user_file("tarn_std.out")).size();
  lqr().compute_point->value(1);
  app().Pass();
  std::fflush(stdout);
  EXPECT_TRUE(exists(data_dir + "stab.out"));
  EXPECT_EQ(reg.n_H, 1);
  EXPECT_EQ(app().nLqrGains, 28);  // the chart keeps the grid
  const std::string printed = tarn_test::read_file(user_file("tarn_std.out")).substr(before);
  const lqr_check::PRINTOUT p = lqr_check::read_printout(printed);
  const auto* b = p.Find("Matrix B");
  const auto* bk = p.Find("Matrix B*K");
  const auto* af = p.Find("Matrix A-B*K");
  const auto* ev = p.Find("   Eigenvalues of AF");
  ASSERT_TRUE(b && bk && af && ev) << printed;
  ASSERT_EQ(b->size(), 8u);
  ASSERT_EQ(bk->size(), 8u);
  ASSERT_EQ(af->size(), 8u);
  ASSERT_EQ(ev->size(), 8u);
  const FCS_OUT& out = app().sLqrPointOut;
  std::vector<double> closed(64);
  for (int l = 0; l < 8; ++l) {
    ASSERT_EQ((*bk)[l].size(), 8u);
    for (int c = 0; c < 8; ++c) {
      double want = 0;
      for (int a = 0; a < 3; ++a) want += e->Trim.dB[l][a] * out.K[3 * c + a];
      EXPECT_NEAR((*bk)[l][c], want, 5e-5 + 1e-9 * std::fabs(want)) << l << "," << c;
      closed[l * 8 + c] = (*af)[l][c];
    }
  }
  // The printed eigenvalues against those of the printed matrix: rounding
  // to 4 decimals moves an eigenvalue by about the matrix's rounding error
  // times its condition; the bound allows for that.
  const auto mine = lqr_check::eigenvalues(closed, 8);
  ASSERT_EQ(mine.size(), 8u);
  std::vector<bool> used(8, false);
  for (const auto& row : *ev) {
    ASSERT_EQ(row.size(), 2u);
    const std::complex<double> value(row[0], row[1]);
    int best = -1;
    for (int i = 0; i < 8; ++i)
      if (!used[i] && (best < 0 || std::abs(mine[i] - value) < std::abs(mine[best] - value))) best = i;
    used[best] = true;
    EXPECT_LT(std::abs(mine[best] - value), 5e-3 * std::max(1.0, std::abs(value))) << value;
  }

  // 4. Chart redraw over the grid's points.
  app().Pass();
  tarn_gui_test::pump(5);
  EXPECT_EQ(app().pLqrGraph->iCount, 28);
  EXPECT_EQ(app().pLqrGraph->pTable, app().pLqrGains);
  EXPECT_STREQ(lqr().graph->upper_caption, "Envelope: H(TAS)");
  const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(lqr().graph->chart);
  EXPECT_GT(tarn_gui_test::count_unlike(chart, 255, 255, 255, 40), 500);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(w.main_window),
                                      std::string(TARN_BINARY_DIR) + "/lqr_tab_f16.png"));
}

TEST_F(FcsTabsApp, AFailedGainReadKeepsTheGainsReadBeforeAndTheirChart) {
  Start();
  UseTemporaryDataDir();
  MainWindow& w = win();
  const std::string dir = tarn_test::make_temp_dir("gains");
  const std::string good = dir + "/good.out", bad = dir + "/bad.out";
  write_gain_file(dir, good);
  ASSERT_TRUE(tarn_test::write_file(bad, "Envelope points:  n_H = 2  n_Vel = lots\n"));
  copy_bounded(app().pTarnData->Airplane.FCS.LQR_Martix, good.c_str(),
               sizeof app().pTarnData->Airplane.FCS.LQR_Martix);
  tarn_test::ui().chooser_answers.push_back(chosen(good));
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  w.ShowTab(w.lqr_tab);
  app().Pass();
  ASSERT_EQ(app().pLqrGraph->iCount, 4);
  const FCS_OUT* copy = app().pLqrGains;

  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(chosen(bad));
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  // Refused with its line and field; the regulator keeps its table, the
  // chart its copy, the tab and the data the name they came from.
  ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("alert")[0].text,
            "The LQR gain file cannot be read:\n" + bad + ": line 1: n_Vel lots is not an integer\n"
            "The LQR gains held before stay.");
  EXPECT_TRUE(app().pLqr->HasGainTable());
  EXPECT_EQ(app().pLqr->n_Tab, 4);
  EXPECT_EQ(app().iLqrLoaded, 1);
  EXPECT_EQ(app().pLqrGains, copy);
  EXPECT_EQ(app().nLqrGains, 4);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), good);
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), good);
  app().Pass();
  EXPECT_EQ(app().pLqrGraph->iCount, 4);
  EXPECT_EQ(lqr().graph->data_present, 1);
}

TEST_F(FcsTabsApp, SaveFcsWithoutANameStartsAtTheDataFolderThenWritesThere) {
  Start();
  const std::string data_dir = UseTemporaryDataDir();
  app().pTarnData->Airplane.FCS.LQR_Martix[0] = '\0';
  app().pLqr->Clear(1, 1);  // a regulator holding tables
  const std::string work = tarn_test::make_temp_dir("work");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  MainWindow& w = win();
  w.ShowTab(w.lqr_tab);
  const std::string name = data_dir + "fcs/LQRmatrices.out";
  tarn_test::ui().chooser_answers.push_back(chosen(name));
  lqr().save_fcs->value(1);
  app().Pass();
  ASSERT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  const CHOOSER_REQUEST& r = tarn_test::ui().chooser_requests[0];
  EXPECT_EQ(r.title, "Save FCS matrices as:");
  EXPECT_EQ(r.folder + (r.folder.empty() || r.folder.back() == '/' ? "" : "/") + r.preset_file, name);
  EXPECT_TRUE(exists(data_dir + "fcs"));
  EXPECT_TRUE(exists(name));
  EXPECT_TRUE(exists(work + "/FcsMatrices.Inp"));
  EXPECT_EQ(std::string(lqr().fcs_file->value()), name);
  // The next save writes there without asking.
  ASSERT_EQ(unlink(name.c_str()), 0);
  lqr().save_fcs->value(1);
  app().Pass();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(tarn_test::ui().chooser_requests.size(), 1u);
  EXPECT_TRUE(exists(name));
}

TEST_F(FcsTabsApp, ParameterTabsMirrorApplyCancelAndFollowALoad) {
  Start();
  MainWindow& w = win();
  AIRPLANE_DATA* plane = &app().pTarnData->Airplane;
  // Hidden tabs mirror the data.
  plane->FCS.SAS.K_q = 0.33;
  plane->FCS.Pilot.Roll.Zeta = 2.5;
  plane->Rudder.Delay = 0.07;
  app().Pass();
  EXPECT_EQ(w.sas_group->k_q->value(), 0.33);
  EXPECT_EQ(w.pilot_group->roll.zeta->value(), 2.5);
  EXPECT_EQ(w.fcs_group->rudder.delay->value(), 0.07);

  struct CASE {
    Fl_Group* tab;
    Fl_Value_Input* input;
    Fl_Button* apply;
    Fl_Button* cancel;
    double* field;
  } cases[] = {
      {w.sas_tab, w.sas_group->k_q, w.sas_group->apply, w.sas_group->cancel, &plane->FCS.SAS.K_q},
      {w.pilot_tab, w.pilot_group->roll.zeta, w.pilot_group->apply, w.pilot_group->cancel,
       &plane->FCS.Pilot.Roll.Zeta},
      {w.fcs_tab, w.fcs_group->rudder.delay, w.fcs_group->apply, w.fcs_group->cancel, &plane->Rudder.Delay},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.input->label());
    const double stored = *c.field;
    w.ShowTab(c.tab);
    c.input->value(0.44);
    app().Pass();
    EXPECT_EQ(c.input->value(), 0.44);  // kept while shown
    EXPECT_EQ(*c.field, stored);
    w.ShowTab(w.lqr_tab);
    app().Pass();
    EXPECT_EQ(c.input->value(), stored);  // gone after switching away
    w.ShowTab(c.tab);
    c.input->value(0.44);
    c.apply->value(1);
    app().Pass();
    EXPECT_EQ(*c.field, 0.44);
    c.input->value(0.09);
    c.cancel->value(1);
    app().Pass();
    EXPECT_EQ(c.input->value(), 0.44);
  }

  // A data load while the pilot tab is shown refills it from the new data.
  w.ShowTab(w.pilot_tab);
  w.pilot_group->pitch.w->value(0.123);
  app().PostCommand(CMD_REFRESH_DATA);
  app().Pass();
  app().Pass();
  ASSERT_NE(&app().pTarnData->Airplane, nullptr);
  EXPECT_EQ(w.pilot_group->pitch.w->value(), app().pTarnData->Airplane.FCS.Pilot.Pitch.W);
  EXPECT_NE(w.pilot_group->pitch.w->value(), 0.123);
}

TEST_F(FcsTabsApp, ScreenshotsOfTheFourTabs) {
  Start();
  MainWindow& w = win();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  struct SHOT {
    Fl_Group* tab;
    const char* file;
  } shots[] = {{w.lqr_tab, "fcs_tab_lqr.png"},
               {w.sas_tab, "fcs_tab_sas.png"},
               {w.pilot_tab, "fcs_tab_pilot.png"},
               {w.fcs_tab, "fcs_tab_basic.png"}};
  for (const SHOT& s : shots) {
    w.ShowTab(s.tab);
    app().Pass();
    tarn_gui_test::pump(10);
    const tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(w.main_window);
    // A tab with its picture and widgets is far from a plain background.
    EXPECT_GT(tarn_gui_test::count_unlike(shot, 192, 192, 192, 24), 20000) << s.file;
    ASSERT_TRUE(tarn_gui_test::save_png(shot, std::string(TARN_BINARY_DIR) + "/" + s.file));
  }
}

}  // namespace

namespace {

// The mode rows of one part of a stability results file: (mode, H, TAS) to
// the root (Re, Im).
using MODE_ROWS = std::map<std::tuple<std::string, double, double>, std::pair<double, double>>;

MODE_ROWS mode_rows(const std::string& text, const std::string& from, const std::string& to) {
  static const std::set<std::string> kModes = {"PHUGOID", "SHORT PERIOD", "DUTCH ROLL", "ROLL", "SPIRAL",
                                               "ROLL - SPIRAL"};
  MODE_ROWS rows;
  const size_t a = text.find(from);
  if (a == std::string::npos) return rows;
  const size_t b = text.find(to, a + from.size());
  std::istringstream in(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
  std::string line, mode;
  while (std::getline(in, line)) {
    std::string title = line;
    title.erase(0, title.find_first_not_of(" \t"));
    if (kModes.count(title)) mode = title;
    double h = 0, mach = 0, tas = 0, eas = 0, ias = 0, re = 0, im = 0;
    if (!mode.empty() &&
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &h, &mach, &tas, &eas, &ias, &re, &im) == 7)
      rows[{mode, h, tas}] = {re, im};
  }
  return rows;
}

std::set<std::pair<double, double>> conditions_of(const MODE_ROWS& rows) {
  std::set<std::pair<double, double>> c;
  for (const auto& r : rows) c.insert({std::get<1>(r.first), std::get<2>(r.first)});
  return c;
}

}  // namespace

// The light sample's regulator designed at one airspeed, 55 m/s, over
// 500 .. 2500 m: the three trims' true airspeeds differ by rounding alone,
// and the chart's airspeed axis is flat: its three points stand at one
// place in the middle, under labels of a few digits each standing apart.
// Read back from the picture (the chart saved as lqr_one_airspeed.png).
TEST_F(FcsTabsApp, ADesignAtOneAirspeedStandsInTheMiddleOfAReadableAxis) {
  const std::string data = tarn_test::make_temp_dir("one_airspeed") + "/light/";
  std::filesystem::copy(std::string(TARN_SOURCE_DIR) + "/data/light", data,
                        std::filesystem::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(DesignOn("One airspeed", data, 500, 2500, 1000, 55, 55, 0));
  ASSERT_EQ(app().nLqrGains, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(app().pLqrGains[k].dTAS, 55, 1e-9) << k;
    EXPECT_EQ(app().pLqrGains[k].iFlagE, 1) << k;
  }
  for (int i = 0; i < 3; ++i) {
    app().Pass();
    tarn_gui_test::pump(3);
  }
  GRAPH2D_CLASS* panel = lqr().graph;
  WYKRES* chart = panel->chart;
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(chart);
  ASSERT_GT(image.w, 0);
  EXPECT_TRUE(tarn_gui_test::save_png(image, std::string(TARN_BINARY_DIR) + "/lqr_one_airspeed.png"));
  const CHART_AREA area = chart->PlotArea();
  const CHART_AXIS xa = chart->XAxis();
  const double middle = (area.left + area.right) / 2;
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(chart_position(xa, app().pLqrGains[k].dTAS), middle, 0.5) << "point " << k;
  EXPECT_LE(panel->x_decimals, 2);
  EXPECT_LE(panel->x_label_width, 6);
  // The X labels' row: runs of columns holding a dark pixel (gaps under 4
  // pixels joined); labels that run together make one run wider than the
  // distance between two ticks.
  const int fs = chart_font_size(chart->w(), chart->h());
  const double baseline = std::trunc(area.bottom) - 18 - fs;
  const auto row_of = [&](double y) { return image.h - 1 - static_cast<int>(y * image.h / chart->logical_h); };
  const int top = row_of(baseline + 0.7 * fs * chart->logical_h / image.h), bottom = row_of(baseline);
  const std::vector<std::pair<int, int>> runs = tarn_gui_test::dark_column_runs(image, top, bottom);
  const double spacing = panel->x_step * xa.scale * image.w / chart->logical_w;
  EXPECT_GE(runs.size(), 3u) << "the airspeed labels stand apart";
  for (const auto& r : runs) EXPECT_LT(r.second - r.first + 1, spacing) << "labels run together at " << r.first;
}

// A gain table designed on the LQR tab over 1000 .. 7000 m x 150 .. 250 m/s
// (3 x 3) and saved covers exactly its own grid: a batch run with the LQR
// flag on that grid is closed loop at every condition, each differing from
// its open loop, and none is marked outside the table; conditions beyond
// the grid fly on the edge gains and are marked.
TEST_F(FcsTabsApp, ADesignedTableCoversItsOwnGridInABatchRun) {
  const std::string work = tarn_test::make_temp_dir("own_grid");
  const std::string data = work + "/f16/";
  std::filesystem::copy(kF16, data, std::filesystem::copy_options::recursive);
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  ASSERT_NO_FATAL_FAILURE(DesignOn("Own grid", data, 1000, 7000, 3000, 150, 250, 50));
  ASSERT_EQ(app().nLqrGains, 9);
  for (int k = 0; k < 9; ++k) ASSERT_EQ(app().pLqrGains[k].iFlag, 1) << k;

  // Saved where the data's controls will name it (the writer puts its
  // matrices file into the current folder).
  const std::string gains = work + "/designed.out";
  tarn_test::ui().chooser_answers.push_back(chosen(gains));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  tarn_gui_test::click_widget(lqr().save_fcs);
  app().Pass();
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(exists(gains));
  app_.reset();

  const std::string controls = data + "controls.cfg";
  std::string text = tarn_test::read_file(controls);
  const std::string head = "#  LQR FCS matrices filename\n#\n";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos);
  const size_t start = at + head.size();
  text.replace(start, text.find('\n', start) - start, gains);
  ASSERT_TRUE(tarn_test::write_file(controls, text));

  const std::string home = tarn_test::make_temp_dir("own_grid_home");
  auto run = [&](const std::string& altitudes, const std::string& airspeeds, const std::string& out) {
    const std::string batch = "# own grid\n" + altitudes + "\n" + airspeeds + "\n10\n0\n0\n1\n0 0 0\n0 0 0\n0 0 0\nout/" +
                              out + "\n";
    EXPECT_TRUE(tarn_test::write_file(work + "/run.txt", batch));
    const tarn_batch_test::RUN r = tarn_batch_test::run_batch({"Own grid", data, "1", work + "/run.txt"}, work, home);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.code, 0) << r.err;
    return tarn_test::read_file(work + "/out/" + out);
  };

  const std::string own = run("1000 7000 3000", "150 250 50", "own.txt");
  const MODE_ROWS open = mode_rows(own, "Main results", "FCS results");
  const MODE_ROWS closed = mode_rows(own, "FCS results", "Trim results");
  std::set<std::pair<double, double>> grid;
  for (double h : {1000.0, 4000.0, 7000.0})
    for (double v : {150.0, 200.0, 250.0}) grid.insert({h, v});
  EXPECT_EQ(conditions_of(closed), grid) << own;
  int compared = 0;
  for (const auto& row : closed) {
    const auto same = open.find(row.first);
    if (same == open.end()) continue;
    ++compared;
    EXPECT_NE(row.second, same->second) << std::get<0>(row.first) << " at " << std::get<1>(row.first) << " m, "
                                        << std::get<2>(row.first) << " m/s";
  }
  EXPECT_GE(compared, 9);
  EXPECT_EQ(own.find("gain table"), std::string::npos) << own;

  // Beyond the grid: the corner it shares is on the table, the rest is not.
  const std::string beyond = run("7000 10000 3000", "250 300 50", "beyond.txt");
  EXPECT_EQ(conditions_of(mode_rows(beyond, "FCS results", "Trim results")),
            (std::set<std::pair<double, double>>{{7000, 250}, {7000, 300}, {10000, 250}, {10000, 300}}))
      << beyond;
  const char* kMark = " m/s: outside the gain table, gains of its nearest edge\n";
  for (const char* outside : {"H = 7000.00 m, TAS = 300.0", "H = 10000.00 m, TAS = 250.0", "H = 10000.00 m, TAS = 300.0"})
    EXPECT_NE(beyond.find(std::string("\t") + outside + kMark), std::string::npos) << outside << "\n" << beyond;
  EXPECT_EQ(beyond.find("H = 7000.00 m, TAS = 250.0 m/s: outside"), std::string::npos) << beyond;
}
