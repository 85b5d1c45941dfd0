// The regulator's gain table in use, on the light sample:
// - designed over 500 .. 3500 m x 30 .. 80 m/s, where two low-speed points
//   do not trim: a batch run with the LQR flag over that grid and the
//   conditions half way between its points closes the loop at every
//   designed point with the point's own gains (the closed-loop roots are
//   those of A - B K of its design, to the printed digits), and every
//   condition that leans on an undesigned point is said to fly with the
//   loop open;
// - a flight with "ON" in a cell beside an undesigned point says in the
//   status bar that the loop is open, and stops saying it where the
//   designed points' gains act;
// - a gain file cut in half, read through "Read LQR matrix ...": an alert
//   with its line and field, and the designed table, its chart and the
//   "FCS file name: " as they were; named by the same aircraft read again,
//   the same; named by another aircraft, the alert and no gains.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis_engine.h"
#include "app/main_window.h"
#include "app/step_displays.h"
#include "app/tarn_main.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/lqr_group.h"
#include "panels/simulation_group.h"
#include "simulation/acf.h"
#include "simulation/lqr_control.h"
#include "simulation/stab_records.h"
#include "tests/app/app_test_support.h"
#include "tests/app/batch_process.h"
#include "tests/app/lqr_check.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_app_test::APP_RUN;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";

CHOOSER_ANSWER chosen(const std::string& path) {
  CHOOSER_ANSWER a;
  a.outcome = CHOOSER_ANSWER::CHOSEN;
  a.path = path;
  return a;
}

// Names the gain file in a copy of a text data folder's controls.
void name_gain_file(const std::string& data, const std::string& gains) {
  const std::string controls = data + "controls.cfg";
  std::string text = tarn_test::read_file(controls);
  const std::string head = "#  LQR FCS matrices filename\n#\n";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos);
  const size_t start = at + head.size();
  text.replace(start, text.find('\n', start) - start, gains);
  ASSERT_TRUE(tarn_test::write_file(controls, text));
}

// The roots of a part of a results file ("FCS results"): by condition
// (H, TAS as printed), each printed root (Re, Im).
using ROOTS = std::map<std::pair<double, double>, std::vector<std::complex<double>>>;

ROOTS printed_roots(const std::string& text, const std::string& from, const std::string& to) {
  static const std::set<std::string> kModes = {"PHUGOID", "SHORT PERIOD", "DUTCH ROLL", "ROLL", "SPIRAL",
                                               "ROLL - SPIRAL"};
  ROOTS roots;
  const size_t a = text.find(from);
  if (a == std::string::npos) return roots;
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
      roots[{h, tas}].emplace_back(re, im);
  }
  return roots;
}

class LqrGainsApp : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
  }
  void TearDown() override { app_.reset(); }
  void Open(const std::string& data) {
    app_.reset(new APP_RUN({"Light sample", data}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
  }
  // The LQR tab shown and a grid designed on it.
  void Design(double h_min, double h_max, double h_step, double v_min, double v_max, double v_step) {
    MainWindow& w = win();
    w.ShowTab(w.lqr_tab);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
    app().Pass();
    lqr().h_min->value(h_min);
    lqr().h_max->value(h_max);
    lqr().h_step->value(h_step);
    lqr().v_min->value(v_min);
    lqr().v_max->value(v_max);
    lqr().v_step->value(v_step);
    tarn_gui_test::click_widget(lqr().create_matrices);
    app().Pass();
  }
  // "Save FCS" into path (the writer puts its matrices file into the
  // current folder, here the path's).
  void Save(const std::string& path) {
    tarn_test::ui().chooser_answers.push_back(chosen(path));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(std::filesystem::path(path).parent_path().c_str()), 0);
    tarn_gui_test::click_widget(lqr().save_fcs);
    app().Pass();
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_FALSE(tarn_test::read_file(path).empty());
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  LQRgroup& lqr() { return *win().lqr_group; }
  SymulGroup& tab() { return *win().symul_group; }
  const ACF_OUTPUT& out() { return *app().pAcfOutput; }
  std::string Bar() { return win().status_bar->label(); }

  std::unique_ptr<APP_RUN> app_;
};

// The light sample's grid: three altitudes, four airspeeds as the engine
// spaces them.
const double kGridH[3] = {500, 2000, 3500};
const double kGridV[4] = {30, 30 + 50.0 / 3, 30 + 100.0 / 3, 80};

TEST_F(LqrGainsApp, EveryDesignedPointFliesItsOwnGainsAndEveryConditionWithoutGainsIsSaid) {
  const std::string work = tarn_test::make_temp_dir("own_gains");
  const std::string data = work + "/light/";
  std::filesystem::copy(kLight, data, std::filesystem::copy_options::recursive);
  ASSERT_EQ(mkdir((work + "/out").c_str(), 0755), 0);
  ASSERT_NO_FATAL_FAILURE(Open(data));
  ASSERT_NO_FATAL_FAILURE(Design(500, 3500, 1500, 30, 80, 15));
  ASSERT_EQ(app().nLqrGains, 12);
  ANALYSIS_ENGINE& e = *app().pAnalysis;
  // The design as it stands: the closed-loop roots of every designed point.
  std::map<std::pair<int, int>, std::vector<std::complex<double>>> designed;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      const int k = i * 4 + j;
      ASSERT_NEAR(e.EnvelTab[k].dTAS, kGridV[j], 1e-9);
      if (app().pLqrGains[k].iFlag != 1) continue;
      const auto roots = lqr_check::eigenvalues(lqr_check::closed_loop(e.EnvelTab[k], app().pLqrGains[k]), 8);
      ASSERT_EQ(roots.size(), 8u);
      designed[std::make_pair(i, j)] = roots;
    }
  // The two low-speed points above the first altitude do not trim.
  const std::set<std::pair<int, int>> undesigned = {{1, 0}, {2, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(designed.count(std::make_pair(i, j)) == 0, undesigned.count(std::make_pair(i, j)) == 1)
          << kGridH[i] << " m, " << kGridV[j];
  const std::string gains = work + "/designed.out";
  ASSERT_NO_FATAL_FAILURE(Save(gains));
  app_.reset();
  ASSERT_NO_FATAL_FAILURE(name_gain_file(data, gains));

  // The grid and the conditions half way between its points.
  const std::string home = tarn_test::make_temp_dir("own_gains_home");
  ASSERT_TRUE(tarn_test::write_file(work + "/run.txt",
                                    "# own gains\n500 3500 750\n30 80 8.3\n10\n0\n0\n1\n0 0 0\n0 0 0\n0 0 0\n"
                                    "out/res.txt\n"));
  const tarn_batch_test::RUN r = tarn_batch_test::run_batch({"Own gains", data, "1", work + "/run.txt"}, work, home);
  ASSERT_TRUE(r.ended);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = tarn_test::read_file(work + "/out/res.txt");
  const ROOTS open = printed_roots(text, "Main results", "FCS results");
  const ROOTS closed = printed_roots(text, "FCS results", "Trim results");

  int compared = 0, said = 0;
  for (int k = 0; k < 5; ++k) {
    for (int l = 0; l < 7; ++l) {
      const double h = 500 + 750 * k, v = 30 + 50.0 / 6 * l;
      char at[64];
      std::snprintf(at, sizeof at, "%.2f m, %.1f m/s", h, v);
      SCOPED_TRACE(at);
      // The condition as the results print it.
      char printed_h[32], printed_v[32];
      std::snprintf(printed_h, sizeof printed_h, "%.2f", h);
      std::snprintf(printed_v, sizeof printed_v, "%.1f", v);
      const std::pair<double, double> key = {std::atof(printed_h), std::atof(printed_v)};
      if (!open.count(key)) continue;  // not trimmed
      // The design points a bilinear interpolation leans on here.
      std::set<std::pair<int, int>> corners;
      for (int i : {k / 2, (k + 1) / 2})
        for (int j : {l / 2, (l + 1) / 2}) corners.insert({i, j});
      bool has_gains = true;
      for (const auto& c : corners) has_gains = has_gains && designed.count(c) == 1;
      const std::string note =
          std::string("\tH = ") + printed_h + " m, TAS = " + printed_v + " m/s: no gains in the gain table, regulator loop open\n";
      EXPECT_EQ(text.find(note) != std::string::npos, !has_gains) << text;
      if (!has_gains) ++said;
      if (k % 2 != 0 || l % 2 != 0 || !has_gains) continue;
      // A designed point: every printed closed-loop root is a root of its
      // design, to the printed digits (four decimals of each part; the
      // linearisation's own error is far below their rounding).
      const std::vector<std::complex<double>>& want = designed.at({k / 2, l / 2});
      ASSERT_TRUE(closed.count(key)) << text;
      for (const std::complex<double>& root : closed.at(key)) {
        double best = 1e9;
        for (const std::complex<double>& d : want)
          for (const std::complex<double>& c : {d, std::conj(d)})
            best = std::min(best, std::max(std::fabs(c.real() - root.real()), std::fabs(c.imag() - root.imag())));
        EXPECT_LE(best, 0.5e-4 + 1e-6) << root;
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 10 * 4);
  EXPECT_GE(said, 1);
}

// A gain table of the light sample's grid without the two low-speed points
// above the first altitude; the designed points carry zero gains (the law
// then holds the trimmed deflections).
void write_light_table(const std::string& dir, const std::string& path) {
  LQR_CONTROL table;
  table.Clear(3, 4);
  for (int i = 0; i < 3; ++i) table.H_env[i] = kGridH[i];
  for (int j = 0; j < 4; ++j) table.V_env[j] = kGridV[j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      FCS_OUT& o = table.Tab_Out[i * 4 + j];
      o.dH = kGridH[i];
      o.dTAS = kGridV[j];
      o.iFlagE = i > 0 && j == 0 ? -1 : 1;
      o.iFlag = o.iFlagE >= 0 ? 1 : 0;
    }
  table.H_min = kGridH[0];
  table.H_max = kGridH[2];
  table.V_min = kGridV[0];
  table.V_max = kGridV[3];
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int32_t written = table.Fcs_Write(path.c_str());
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(written, 0);
}

class LqrLoopFlight : public LqrGainsApp {
 protected:
  bool PassUntil(int phase) {
    for (int i = 0; i < 200 && out().iPhase != phase; ++i) app().Pass();
    return out().iPhase == phase;
  }
  void Press(int command) {
    tarn_gui_test::click_widget(tab().btnCommand[command]);
    tarn_gui_test::pump(2);
  }
  // Started at the condition with the regulator on; one model second flown.
  void Fly(double altitude, double airspeed) {
    tab().inpAltitude->value(altitude);
    tab().inpAirspeed->value(airspeed);
    if (!tab().btnLqrOn->value()) tarn_gui_test::click_widget(tab().btnLqrOn);
    ASSERT_EQ(tab().btnLqrOn->value(), 1);
    Press(CMD_START);
    ASSERT_TRUE(PassUntil(PHASE_INITIALIZE));
    (*app_).Passes(3);
    Press(CMD_RUN);
    ASSERT_TRUE(PassUntil(PHASE_FLY)) << Bar();
    const double t0 = out().dTime;
    while (out().dTime < t0 + 1.0) {
      app().Pass();
      ASSERT_GE(out().iStatus, 0) << out().cMessage;
    }
    tarn_gui_test::pump(2);
  }
  void Land() {
    Press(CMD_STOP);
    (*app_).Passes(3);
    if (tab().btnCommand[CMD_IDLE]->active()) Press(CMD_IDLE);
    ASSERT_TRUE(PassUntil(PHASE_IDLE));
  }
};

TEST_F(LqrLoopFlight, AFlightWhereNoGainsActSaysTheLoopIsOpen) {
  const std::string dir = tarn_test::make_temp_dir("light_gains");
  const std::string gains = dir + "/light.out";
  ASSERT_NO_FATAL_FAILURE(write_light_table(dir, gains));
  ASSERT_NO_FATAL_FAILURE(Open(kLight));
  TARN_config& c = *app().pConfig;
  c.GroundFlag = 0;
  c.TrimOnInit = 1;
  c.EngineON = 1;
  c.RecordFlag = 0;
  c.FreezeTime = 0;
  app().dFixedPassTime = TARN_MAIN::kPassSleep_ms * 0.001;
  tarn_test::ui().chooser_answers.push_back(chosen(gains));
  app().PostCommand(CMD_READ_LQR);
  app().Pass();
  ASSERT_EQ(app().iLqrLoaded, 1);
  app().PostCommand(CMD_RUN_SIMULATION);
  app().Pass();
  ASSERT_TRUE(tab().visible());
  ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));

  // 2000 m, 40 m/s: between the designed 46.7 m/s and the undesigned
  // 30 m/s at 2000 m. The law has no gains; the bar says so, the light is
  // off.
  ASSERT_NO_FATAL_FAILURE(Fly(2000, 40));
  EXPECT_NE(Bar().find(std::string("Flight OK. ! | ") + kLqrLoopOpenNote), std::string::npos) << Bar();
  EXPECT_EQ(tab().btnLqrState->value(), 0);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(win().main_window),
                                      std::string(TARN_BINARY_DIR) + "/lqr_loop_open_flight.png"));
  ASSERT_NO_FATAL_FAILURE(Land());

  // 1250 m, 55 m/s: inside a cell of designed points. Nothing to say.
  ASSERT_NO_FATAL_FAILURE(Fly(1250, 55));
  EXPECT_EQ(Bar().find(kLqrLoopOpenNote), std::string::npos) << Bar();
  EXPECT_EQ(Bar().rfind("Simulation status : Flight OK. !", 0), 0u) << Bar();
  EXPECT_EQ(tab().btnLqrState->value(), 1);
  ASSERT_NO_FATAL_FAILURE(Land());
}

// A designed table held; a gain file cut in half read through the menu:
// refused with its line and field in an alert, and the regulator's table,
// the chart, the names and the loaded state as they were.
TEST_F(LqrGainsApp, ACutGainFileReadThroughTheMenuKeepsTheDesignedTable) {
  const std::string work = tarn_test::make_temp_dir("cut_gains");
  const std::string data = work + "/light/";
  std::filesystem::copy(kLight, data, std::filesystem::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(Open(data));
  ASSERT_NO_FATAL_FAILURE(Design(500, 2000, 1500, 50, 80, 30));
  ASSERT_EQ(app().nLqrGains, 4);
  const std::string good = work + "/good.out";
  ASSERT_NO_FATAL_FAILURE(Save(good));
  const std::string name_before = app().pTarnData->Airplane.FCS.LQR_Martix;
  const std::string shown_before = lqr().fcs_file->value();
  app().Pass();
  tarn_gui_test::pump(3);
  const tarn_gui_test::IMAGE chart_before = tarn_gui_test::read_widget(lqr().graph->chart);
  ASSERT_GT(tarn_gui_test::count_unlike(chart_before, 255, 255, 255, 40), 500);
  LQR_CONTROL& reg = *app().pLqr;
  ASSERT_TRUE(reg.HasGainTable());
  std::vector<FCS_OUT> table_before(reg.Tab_Out, reg.Tab_Out + reg.n_Tab);
  const FCS_OUT* copy_before = app().pLqrGains;

  // Cut in the middle of a line of the third point.
  const std::string text = tarn_test::read_file(good);
  const std::string cut = work + "/cut.out";
  ASSERT_TRUE(tarn_test::write_file(cut, text.substr(0, text.size() / 2)));
  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(chosen(cut));
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "FCS/Read LQR matrix ..."));
  app().Pass();
  ASSERT_EQ(tarn_test::ui().Of("chooser").size(), 1u);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text.rfind("The LQR gain file cannot be read:\n" + cut + ": line ", 0), 0u) << alerts[0].text;
  EXPECT_NE(alerts[0].text.find("\nThe LQR gains held before stay."), std::string::npos) << alerts[0].text;

  EXPECT_EQ(app().iLqrLoaded, 1);
  ASSERT_TRUE(reg.HasGainTable());
  ASSERT_EQ(reg.n_Tab, static_cast<int32_t>(table_before.size()));
  for (int32_t p = 0; p < reg.n_Tab; ++p) {
    EXPECT_EQ(reg.Tab_Out[p].iFlag, table_before[p].iFlag) << p;
    for (int g = 0; g < kLqrGains; ++g) EXPECT_EQ(reg.Tab_Out[p].K[g], table_before[p].K[g]) << p;
  }
  EXPECT_EQ(app().pLqrGains, copy_before);
  EXPECT_EQ(app().nLqrGains, 4);
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), name_before);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), shown_before);
  app().Pass();
  tarn_gui_test::pump(3);
  EXPECT_EQ(app().pLqrGraph->iCount, 4);
  const tarn_gui_test::IMAGE chart_after = tarn_gui_test::read_widget(lqr().graph->chart);
  ASSERT_EQ(chart_after.w, chart_before.w);
  ASSERT_EQ(chart_after.h, chart_before.h);
  EXPECT_TRUE(chart_after.rgb == chart_before.rgb);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(win().main_window),
                                      std::string(TARN_BINARY_DIR) + "/lqr_cut_gain_file.png"));

  // The same aircraft read again while its controls name the cut file: the
  // alert again, and the gains held stay with their name.
  ASSERT_NO_FATAL_FAILURE(name_gain_file(data, cut));
  tarn_test::ui().Clear();
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Refresh data"));
  (*app_).Passes(3);
  ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("alert")[0].text.rfind("The LQR gain file cannot be read:\n" + cut + ": line ", 0), 0u)
      << tarn_test::ui().Of("alert")[0].text;
  EXPECT_EQ(app().iLqrLoaded, 1);
  ASSERT_TRUE(reg.HasGainTable());
  for (int32_t p = 0; p < reg.n_Tab; ++p)
    for (int g = 0; g < kLqrGains; ++g) EXPECT_EQ(reg.Tab_Out[p].K[g], table_before[p].K[g]) << p;
  EXPECT_EQ(std::string(lqr().fcs_file->value()), shown_before);
  EXPECT_EQ(std::string(app().pTarnData->Airplane.FCS.LQR_Martix), shown_before);
  EXPECT_EQ(app().nLqrGains, 4);

  // Another aircraft whose controls name the cut file: the alert, and no
  // gains of the light sample stay for it.
  const std::string f16 = work + "/f16/";
  std::filesystem::copy(std::string(TARN_SOURCE_DIR) + "/data/f16/", f16, std::filesystem::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(name_gain_file(f16, cut));
  tarn_test::ui().Clear();
  tarn_test::ui().chooser_answers.push_back(chosen(f16));
  ASSERT_TRUE(tarn_gui_test::pick_menu(win().menu_bar, "Aircraft/Open data from TXT files ..."));
  (*app_).Passes(3);
  ASSERT_EQ(std::string(app().pConfig->DataDir), f16);
  ASSERT_EQ(tarn_test::ui().Of("alert").size(), 1u);
  const std::string alert = tarn_test::ui().Of("alert")[0].text;
  EXPECT_EQ(alert.rfind("The LQR gain file cannot be read:\n" + cut + ": line ", 0), 0u) << alert;
  EXPECT_NE(alert.find("\nThe aircraft is loaded without LQR gains."), std::string::npos) << alert;
  EXPECT_EQ(app().iLqrLoaded, 0);
  EXPECT_FALSE(reg.HasGainTable());
  EXPECT_EQ(app().nLqrGains, 0);
  EXPECT_EQ(std::string(lqr().fcs_file->value()), "");
}

}  // namespace
