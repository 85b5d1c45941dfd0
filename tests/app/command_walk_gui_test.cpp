// Every command and view that used to do nothing, walked the way a user
// does it: a real click (press and release delivered at once, so the press
// comes and goes between two passes) or a key on the shown main window,
// then the passes of the main loop, then what appears - the window shown,
// the console's text, the chart's pixels, the field contents, the file
// written or the message given. One table, one row per item.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/plot2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/gui/wykres.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/command_codes.h"
#include "panels/control_input.h"
#include "panels/engine_group.h"
#include "panels/flight_record.h"
#include "panels/flight_results.h"
#include "panels/interpolation_window.h"
#include "panels/lqr_group.h"
#include "panels/propulsion_group.h"
#include "panels/setup_window.h"
#include "panels/simulation_group.h"
#include "simulation/acf_buffer.h"
#include "simulation/acf_records.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using tarn_app_test::APP_RUN;

namespace {

// A copy of a sample folder (analyses write reports into the data folder).
std::string sample_copy(const std::string& sample) {
  const std::string dir = tarn_test::make_temp_dir("walk_data") + "/" + sample + "/";
  fs::copy(std::string(TARN_SOURCE_DIR) + "/data/" + sample, dir, fs::copy_options::recursive);
  return dir;
}

std::string console_text(TARN_MAIN& app) {
  char* text = app.pConsole->text_buffer->text();
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

bool console_shown(TARN_MAIN& app) { return app.pConsole->window->shown() != 0; }

// Messages and alerts of a kind whose text is exactly text.
size_t count_of(const std::string& kind, const std::string& text) {
  size_t n = 0;
  for (const auto& e : tarn_test::ui().Of(kind)) n += e.text == text ? 1 : 0;
  return n;
}

// Pixels of a chart that are clearly coloured (curves), not grey, black or
// white (frames, grids and texts).
int coloured_pixels(GRAPH2D_CLASS* graph) {
  const tarn_gui_test::IMAGE image = tarn_gui_test::read_widget(graph->chart);
  int n = 0;
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x) {
      const unsigned char* c = image.at(x, y);
      if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 60) ++n;
    }
  return n;
}

// The real parts of the eigenvalue lines that follow each "Eigenvalues of
// AF" heading of a printout.
std::vector<double> eigenvalue_real_parts(const std::string& text) {
  std::vector<double> re;
  std::istringstream in(text);
  std::string line;
  int left = 0;
  while (std::getline(in, line)) {
    if (line.find("Eigenvalues of AF") != std::string::npos) {
      std::getline(in, line);  // the column heading
      left = 8;
      continue;
    }
    if (left > 0) {
      re.push_back(std::strtod(line.c_str(), nullptr));
      --left;
    }
  }
  return re;
}

// Types the text into a value input that has the focus, one key at a
// time, calling after(i) after each key.
void type_into(Fl_Value_Input* input, const std::string& text, const std::function<void(size_t)>& after) {
  Fl::focus(input);
  for (size_t i = 0; i < text.size(); ++i) {
    char key[2] = {text[i], 0};
    Fl::e_keysym = text[i];
    Fl::e_text = key;
    Fl::e_length = 1;
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, input->window());
    after(i);
  }
}

void press_enter(Fl_Value_Input* input) {
  char key[2] = {'\r', 0};
  Fl::e_keysym = FL_Enter;
  Fl::e_text = key;
  Fl::e_length = 1;
  Fl::handle(FL_KEYBOARD, input->window());
}

class CommandWalk : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override {
    app_.reset();
    // The configuration a row saved does not carry into the next one.
    std::remove(tarn_app_test::user_file("tarn.ini").c_str());
    tarn_gui_test::GuiTest::TearDown();
  }
  // The sample loaded and the main window on screen.
  void Open(const std::string& sample) {
    app_.reset(new APP_RUN({"Walk", sample_copy(sample)}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  }
  void Show(Fl_Group* tab) {
    win().ShowTab(tab);
    tarn_gui_test::pump(3);
  }
  // A real click on the button, then one pass.
  void ClickAndPass(Fl_Widget* button) {
    tarn_gui_test::click_widget(button);
    app().Pass();
  }
  // A real click on a polled button: released before the pass that follows.
  void QuickClick(Fl_Button* button) {
    ASSERT_TRUE(button->visible_r() && button->active_r()) << button->label();
    tarn_gui_test::click_widget(button);
    EXPECT_EQ(button->value(), 0) << "released before the pass";
    app().Pass();
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) app().Pass();
  }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  std::unique_ptr<APP_RUN> app_;
};

struct WALK_ROW {
  const char* item;
  std::function<void(class CommandWalkRow&)> walk;
};
void PrintTo(const WALK_ROW& row, std::ostream* os) { *os << row.item; }

class CommandWalkRow : public CommandWalk, public testing::WithParamInterface<WALK_ROW> {
 public:
  using CommandWalk::app;
  using CommandWalk::ClickAndPass;
  using CommandWalk::Open;
  using CommandWalk::Passes;
  using CommandWalk::QuickClick;
  using CommandWalk::Show;
  using CommandWalk::win;
};

TEST_P(CommandWalkRow, DoesWhatItsLabelSays) { GetParam().walk(*this); }

// ------------------------------------------------------------ the rows

void aero_data_report(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  tarn_gui_test::send_key(t.win().main_window, FL_F + 2, FL_SHIFT);  // "Aero data report ..."
  t.Passes(1);
  ASSERT_TRUE(console_shown(t.app()));
  const std::string first = console_text(t.app());
  EXPECT_EQ(first.rfind("\t\tData analysis report\n", 0), 0u) << first;
  // Limits changed since the load count at once: every range made empty
  // gives more findings than the configured ones.
  for (ANALYSER_RANGE& r : t.app().pConfig->Analyser) r.min = r.max = 1e9;
  t.app().pConsole->Hide();
  tarn_gui_test::send_key(t.win().main_window, FL_F + 2, FL_SHIFT);
  t.Passes(1);
  ASSERT_TRUE(console_shown(t.app()));
  const std::string second = console_text(t.app());
  EXPECT_GT(std::count(second.begin(), second.end(), '\n'), std::count(first.begin(), first.end(), '\n'));
}

void interpolation_second_set(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  TARN_config& c = *t.app().pConfig;
  for (int i = 0; i < kInterpolationRows; ++i) {
    c.DATA_degr[i] = 1;
    c.DATA_degr2[i] = 3;
  }
  t.app().PostCommand(CMD_INTERPOLATION_OPTIONS);  // "Data interpolation options ..."
  t.Passes(1);
  InterpolationWindow& iw = *t.app().pInterpWindow;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(iw.window));
  int shown[kInterpolationRows] = {};
  group_get_values_int(iw.degrees, shown, kInterpolationRows);
  EXPECT_EQ(shown[0], 1);

  // "2nd": the fields show the second set's options.
  t.ClickAndPass(iw.set_buttons[1]);
  t.Passes(1);
  group_get_values_int(iw.degrees, shown, kInterpolationRows);
  for (int i = 0; i < kInterpolationRows; ++i) EXPECT_EQ(shown[i], 3) << i;
  t.Passes(kInterpolationRefreshPasses);
  // An edit then "Apply" goes to the second set only.
  shown[0] = 2;
  group_set_values_int(iw.degrees, shown, kInterpolationRows);
  t.ClickAndPass(iw.apply_button);
  EXPECT_EQ(c.DATA_degr2[0], 2);
  for (int i = 0; i < kInterpolationRows; ++i) EXPECT_EQ(c.DATA_degr[i], 1) << i;

  // Back to "1st" and "Apply" before any pass refilled the fields (they
  // still show the second set's values): the first set keeps its own.
  tarn_gui_test::click_widget(iw.set_buttons[0]);
  t.ClickAndPass(iw.apply_button);
  for (int i = 0; i < kInterpolationRows; ++i) EXPECT_EQ(c.DATA_degr[i], 1) << i;
  EXPECT_EQ(c.DATA_degr2[0], 2);
}

void grid_show_results(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_EIGENVALUES);  // "Eigenvalues ..."
  t.Passes(1);
  StabilityGroup& g = *t.win().stability_group;
  ASSERT_TRUE(g.visible_r());
  g.v_min->value(60);
  g.v_max->value(60);
  g.h_min->value(1000);
  g.h_max->value(1000);
  t.ClickAndPass(g.start);
  ASSERT_EQ(count_of("alert", "Stability analysis finished !"), 1u);
  ASSERT_TRUE(g.show_results->active());
  ASSERT_FALSE(console_shown(t.app()));
  t.app().pConsole->Clear();
  t.ClickAndPass(g.show_results);
  ASSERT_TRUE(console_shown(t.app()));
  EXPECT_NE(console_text(t.app()).find("Stability analysis - Results"), std::string::npos) << console_text(t.app());
  // The quick clicks counted once: one analysis, no second alert.
  t.Passes(2);
  EXPECT_EQ(count_of("alert", "Stability analysis finished !"), 1u);
}

void lqr_save_options(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_LQR);  // "Linear Quadratic Regulator ..."
  t.Passes(2);
  LQRgroup& tab = *t.win().lqr_group;
  ASSERT_TRUE(tab.visible_r());
  const std::string ini = tarn_app_test::user_file("tarn.ini");
  std::remove(ini.c_str());
  tab.rho->value(0.375);
  t.ClickAndPass(tab.save_options);
  const std::string text = tarn_test::read_file(ini);
  EXPECT_NE(text.find("LQR_Rho"), std::string::npos);
  EXPECT_NE(text.find("0.375"), std::string::npos) << text;
}

void lqr_one_point(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_LQR);
  t.Passes(2);
  LQRgroup& tab = *t.win().lqr_group;
  tab.point_v->value(60);
  tab.point_h->value(1000);
  EXPECT_FALSE(tab.point_results->active());  // nothing to show yet
  t.ClickAndPass(tab.compute_point);
  EXPECT_EQ(count_of("message", "LQR design of one point finished !"), 1u);
  EXPECT_EQ(count_of("message", "LQR design over the envelope finished !"), 0u);
  ASSERT_TRUE(tab.point_results->active());
  t.ClickAndPass(tab.point_results);
  ASSERT_TRUE(console_shown(t.app()));
  const std::string text = console_text(t.app());
  EXPECT_NE(text.find("Gains K"), std::string::npos) << text;
  EXPECT_NE(text.find("Matrix A-B*K"), std::string::npos) << text;
  // An LQR closed loop is stable: all eight roots in the left half-plane.
  const std::vector<double> re = eigenvalue_real_parts(text);
  ASSERT_EQ(re.size(), 8u) << text;
  for (double r : re) EXPECT_LT(r, 0.0) << text;
}

void lqr_grid(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_LQR);
  t.Passes(2);
  LQRgroup& tab = *t.win().lqr_group;
  tab.h_min->value(1000);
  tab.h_max->value(2000);
  tab.h_step->value(1000);
  tab.v_min->value(60);
  tab.v_max->value(60);
  tab.v_step->value(10);
  t.ClickAndPass(tab.create_matrices);
  EXPECT_EQ(count_of("message", "LQR design over the envelope finished !"), 1u);
  ASSERT_TRUE(tab.grid_results->active());
  t.ClickAndPass(tab.grid_results);
  ASSERT_TRUE(console_shown(t.app()));
  const std::string text = console_text(t.app());
  EXPECT_EQ(text.rfind("LQR design over the envelope: 2 points\n", 0), 0u) << text;
  const std::vector<double> re = eigenvalue_real_parts(text);
  ASSERT_EQ(re.size(), 16u) << text;  // both points designed
  for (double r : re) EXPECT_LT(r, 0.0) << text;
}

void range_chart_after_compute(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.Show(t.win().range_tab);
  t.Passes(1);
  RangeGroup& range = *t.win().range_group;
  range.from_envelope->value(0);
  range.ApplyEnvelopeRange();
  range.h_min->value(0);
  range.h_max->value(1000);
  range.h_step->value(1000);
  range.v_min->value(40);
  range.v_max->value(60);
  range.v_step->value(10);
  t.Passes(1);
  EXPECT_EQ(coloured_pixels(range.graph), 0);
  t.ClickAndPass(range.compute);
  ASSERT_NE(t.app().pRangeOut, nullptr);
  t.Passes(1);
  tarn_gui_test::pump(5);
  EXPECT_GT(coloured_pixels(range.graph), 100);
}

// A flight of the F-16 sample with recording off, ended by "Idle" without
// "Stop": the results tab plots it.
void flight_results_after_idle(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  TARN_config& c = *t.app().pConfig;
  c.GroundFlag = 0;
  c.TrimOnInit = 1;
  c.EngineON = 1;
  c.RecordFlag = 0;
  c.StartRecordingTime = 0;
  c.EndRecordingTime = 500;
  t.app().PostCommand(CMD_RUN_SIMULATION);
  t.Passes(1);
  SymulGroup& sim = *t.win().symul_group;
  sim.inpAltitude->value(3000);
  sim.inpAirspeed->value(180);
  auto until = [&](int phase) {
    for (int i = 0; i < 80 && t.app().pAcfOutput->iPhase != phase; ++i) t.app().Pass();
    return t.app().pAcfOutput->iPhase == phase;
  };
  t.ClickAndPass(sim.btnCommand[CMD_START]);
  ASSERT_TRUE(until(PHASE_INITIALIZE)) << t.app().pCtrlInput->GetPhase() << " " << t.app().pAcfOutput->iPhase << " "
                                       << radio_get_index(sim.packCommand) << " " << t.app().pAcfOutput->cMessage;
  t.ClickAndPass(sim.btnCommand[CMD_RUN]);
  ASSERT_TRUE(until(PHASE_FLY));
  t.Passes(30);
  ASSERT_GT(t.app().pFlightRecord->iRows, 10);
  t.ClickAndPass(sim.btnCommand[CMD_IDLE]);
  t.Passes(2);
  t.Show(t.win().results_tab);
  t.Passes(2);
  tarn_gui_test::pump(5);
  ResultsGroup& results = *t.win().results_group;
  EXPECT_EQ(results.iReplotRequest, 0);
  EXPECT_EQ(t.app().pFlightRecord->iNewSamples, 0);
  EXPECT_GT(coloured_pixels(results.graph), 50);
}

// A flight that crashed (commanded phase still Run, the executive no longer
// flying) is plotted at once while the tab shows.
void flight_results_after_crash(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  FLIGHT_RECORD& record = *t.app().pFlightRecord;
  t.Show(t.win().results_tab);
  t.Passes(1);
  ACF_INPUT in;
  ACF_OUTPUT out;
  record.BeginFlight();
  for (int i = 0; i < 20; ++i) {
    out.dTime = 0.1 * i;
    out.dTAS = 100 + i;
    out.dAltitude = 3000 - 10 * i;
    record.AddSample(in, out);
    flight_results_pass(record, PHASE_FLY, true);  // flying: nothing drawn yet
  }
  ASSERT_EQ(record.iNewSamples, 1);
  flight_results_pass(record, PHASE_FLY, false);
  EXPECT_EQ(record.iNewSamples, 0);
  tarn_gui_test::pump(5);
  EXPECT_GT(coloured_pixels(t.win().results_group->graph), 50);
}

void help_missing_document(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  const std::string folder = tarn_test::make_temp_dir("no_help") + "/";
  TARN_config& c = *t.app().pConfig;
  c.iHelpDir = 0;
  copy_bounded(c.HelpDir, folder.c_str(), sizeof c.HelpDir);
  t.win().mi_pdf_system->setonly();
  tarn_gui_test::send_key(t.win().main_window, FL_F + 1, 0);  // "General Help Menu"
  t.Passes(1);
  EXPECT_EQ(count_of("alert", "Help document TARN_Help.pdf not found in " + folder + " !"), 1u);
}

// "No" to the missing output folder: no flight makes it behind the user's
// back, for the whole session.
void declined_output_folder(CommandWalkRow& t) {
  const std::string out = tarn_test::home() + "/TARNprojects/out";
  fs::remove_all(out);
  tarn_test::ui().choice_answers.push_back(0);  // "No"
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  EXPECT_EQ(count_of("alert", "Use option: Options->Files location ... to define output directory !"), 1u);
  t.app().pConfig->RecordFlag = 1;
  t.app().PostCommand(CMD_RUN_SIMULATION);
  t.Passes(1);
  SymulGroup& sim = *t.win().symul_group;
  t.ClickAndPass(sim.btnCommand[CMD_START]);
  t.Passes(5);
  t.ClickAndPass(sim.btnCommand[CMD_IDLE]);
  t.Passes(2);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(tarn_test::ui().Of("choice").size(), 1u);  // not asked again
  tarn_app_test::make_project_folders(tarn_test::home());
}

// What a crash leaves (the executive's message, readouts of the crashed
// state) is gone at the next Start.
void start_resets_the_status(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  t.app().PostCommand(CMD_RUN_SIMULATION);
  t.Passes(1);
  SymulGroup& sim = *t.win().symul_group;
  t.app().pAcfBuffer->SetMessage("CRASH - Ground impact !");
  t.app().pAcfOutput->dIAS = 64;
  t.app().pAcfOutput->dPath = 24;
  t.Passes(1);
  ASSERT_EQ(t.app().pAcfOutput->iPhase, PHASE_IDLE);
  t.ClickAndPass(sim.btnCommand[CMD_START]);
  t.Passes(1);
  EXPECT_NE(t.app().pCtrlInput->GetPhase(), PHASE_IDLE);
  const std::string status = t.win().status_bar->label();
  EXPECT_EQ(status.find("CRASH"), std::string::npos) << status;
  EXPECT_NE(sim.outIas->value(), 64);
  EXPECT_NE(sim.outPath->value(), 24);
}

// The latch: a click far shorter than a pass on a polled button counts.
void quick_click_on_a_polled_button(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_RUN_SIMULATION);
  t.Passes(1);
  ASSERT_FALSE(t.app().pSetupWindow->window->shown());
  t.ClickAndPass(t.win().symul_group->btnMoreInit);
  EXPECT_TRUE(t.app().pSetupWindow->window->shown());
  // Without a click nothing more is posted.
  t.app().pSetupWindow->window->hide();
  t.Passes(2);
  EXPECT_FALSE(t.app().pSetupWindow->window->shown());
}

// Typing "250" into a maximum while its minimum is 100: nothing is
// reordered until the entry is finished; a finished value on the wrong side
// of the other swaps the pair.
void range_pair_typing(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.app().PostCommand(CMD_EIGENVALUES);
  t.Passes(1);
  StabilityGroup& g = *t.win().stability_group;
  RangeGroup& r = *t.win().range_group;
  struct PAIR {
    Fl_Group* tab;
    Fl_Value_Input *lo, *hi;
  };
  for (const PAIR& p : {PAIR{t.win().stability_tab, g.v_min, g.v_max}, PAIR{t.win().range_tab, r.v_min, r.v_max}}) {
    t.Show(p.tab);
    p.lo->value(100);
    p.hi->value(0);
    p.hi->input.value("");
    const char* typed[] = {"2", "25", "250"};
    type_into(p.hi, "250", [&](size_t i) {
      EXPECT_STREQ(p.hi->input.value(), typed[i]);
      EXPECT_EQ(p.lo->value(), 100);
    });
    press_enter(p.hi);
    EXPECT_EQ(p.hi->value(), 250);
    EXPECT_EQ(p.lo->value(), 100);
    // A maximum finished below its minimum swaps the pair: the typed value
    // is kept, as the minimum.
    p.hi->input.value("");
    type_into(p.hi, "50", [](size_t) {});
    press_enter(p.hi);
    EXPECT_EQ(p.lo->value(), 50);
    EXPECT_EQ(p.hi->value(), 100);
    // So does a minimum finished above its maximum.
    p.lo->input.value("");
    type_into(p.lo, "300", [](size_t) {});
    press_enter(p.lo);
    EXPECT_EQ(p.lo->value(), 100);
    EXPECT_EQ(p.hi->value(), 300);
  }
}

// Polled buttons clicked quickly (press and release in one batch): the
// pass after the click carries the button out once; later passes without
// a click do nothing more.

// The F-16's propulsion tab on screen.
void open_propulsion(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("f16"));
  t.Show(t.win().propulsion_tab);
  t.Passes(2);
}

// Propulsion "Apply": the first engine's position goes into the aircraft.
void propulsion_apply(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_propulsion(t));
  PropulsionGroup& p = *t.win().propulsion_group;
  AIRPLANE_DATA& airplane = t.app().pTarnData->Airplane;
  ASSERT_GE(airplane.NEng, 1);
  const double x = airplane.Engines[0].x;
  p.engines[0]->fields[0]->value(x - 1.25);
  t.Passes(1);
  ASSERT_EQ(airplane.Engines[0].x, x);
  t.QuickClick(p.apply_button);
  EXPECT_EQ(airplane.Engines[0].x, x - 1.25);
  p.engines[0]->fields[0]->value(x - 2.5);
  t.Passes(2);
  EXPECT_EQ(airplane.Engines[0].x, x - 1.25);
}

// Propulsion "Default": the engine model's settings go back to the
// configuration's defaults.
void propulsion_default(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_propulsion(t));
  PropulsionGroup& p = *t.win().propulsion_group;
  auto defaults = std::make_unique<TARN_config>();
  defaults->ResetPropulsion();
  const double other = defaults->MaxPower + 111;
  p.max_power->value(other);
  t.Passes(1);
  ASSERT_EQ(t.app().pConfig->MaxPower, other);
  t.QuickClick(p.default_button);
  EXPECT_EQ(t.app().pConfig->MaxPower, defaults->MaxPower);
  EXPECT_EQ(p.max_power->value(), defaults->MaxPower);
}

// "Compute thrust" of user-defined propulsion: a table over the ranges set,
// Mach 0.1 .. 0.5 by 0.1 and 0 .. 9000 m by 1000 m.
void propulsion_compute(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_propulsion(t));
  PropulsionGroup& p = *t.win().propulsion_group;
  AIRPLANE_DATA& airplane = t.app().pTarnData->Airplane;
  radio_set_index(p.data_pack, PropulsionGroup::DATA_USER);
  p.data_buttons[PropulsionGroup::DATA_USER]->do_callback();
  t.Passes(1);
  p.h_min->value(0);
  p.h_max->value(9000);
  p.h_step->value(1000);
  p.ma_min->value(0.1);
  p.ma_max->value(0.5);
  p.ma_step->value(0.1);
  radio_set_index(p.type_pack, 1);
  t.Passes(1);
  const THRUST_DATA* before = airplane.Thrust;
  ASSERT_TRUE(!before || before->NX != 5 || before->NY != 10);
  t.QuickClick(p.compute_button);
  const THRUST_DATA* table = airplane.Thrust;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->iDim, 2);
  EXPECT_EQ(table->NX, 5);
  EXPECT_EQ(table->NY, 10);
  EXPECT_NEAR(table->dTab_Y[9], 9000, 1e-9);
}

// The thrust chart's "zoom x in": one step keeps 90 % of the range.
void thrust_chart_zoom(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(open_propulsion(t));
  PropulsionGroup& p = *t.win().propulsion_group;
  tarn_gui_test::click_widget(p.show_button);
  t.Passes(2);
  ASSERT_TRUE(p.graph->visible_r());
  ASSERT_TRUE(p.graph->data_present);
  const double range = p.graph->x_range;
  ASSERT_GT(range, 0);
  // The chart's lower buttons reach below the tab's group, which takes
  // clicks only above its lower edge: the click lands on the button's
  // upper half.
  Fl_Button* zoom = p.graph->zoom_x_in;
  tarn_gui_test::click(zoom->window(), zoom->x() + zoom->w() / 2, zoom->y() + zoom->h() / 4);
  EXPECT_EQ(zoom->value(), 0);
  t.Passes(1);
  EXPECT_NEAR(p.graph->x_range, 0.9 * range, 1e-9 * range);
  t.Passes(2);
  EXPECT_NEAR(p.graph->x_range, 0.9 * range, 1e-9 * range);
}

// The Stability tab's criteria chart: "pan up" moves the view one step.
void stability_chart_view(CommandWalkRow& t) {
  ASSERT_NO_FATAL_FAILURE(t.Open("light"));
  t.Show(t.win().stability_tab);
  t.Passes(2);
  StabilityGroup& g = *t.win().stability_group;
  const int pan = g.chart->pan_y;
  const int zoom = g.chart->zoom_x;
  t.QuickClick(g.pan_up);
  EXPECT_EQ(g.chart->pan_y, pan + 1);
  t.QuickClick(g.zoom_x_in);
  EXPECT_EQ(g.chart->zoom_x, zoom + 1);
  t.Passes(2);
  EXPECT_EQ(g.chart->pan_y, pan + 1);
  EXPECT_EQ(g.chart->zoom_x, zoom + 1);
}

const WALK_ROW kRows[] = {
    {"AeroDataReport", aero_data_report},
    {"InterpolationSecondSet", interpolation_second_set},
    {"GridShowResults", grid_show_results},
    {"LqrSaveOptions", lqr_save_options},
    {"LqrOnePointShowResults", lqr_one_point},
    {"LqrGridShowResults", lqr_grid},
    {"RangeChartAfterCompute", range_chart_after_compute},
    {"FlightResultsAfterIdle", flight_results_after_idle},
    {"FlightResultsAfterCrash", flight_results_after_crash},
    {"HelpMissingDocument", help_missing_document},
    {"DeclinedOutputFolder", declined_output_folder},
    {"StartResetsTheStatus", start_resets_the_status},
    {"QuickClickOnAPolledButton", quick_click_on_a_polled_button},
    {"RangePairTyping", range_pair_typing},
    {"QuickClickPropulsionApply", propulsion_apply},
    {"QuickClickPropulsionDefault", propulsion_default},
    {"QuickClickPropulsionCompute", propulsion_compute},
    {"QuickClickThrustChartZoom", thrust_chart_zoom},
    {"QuickClickStabilityChartView", stability_chart_view},
};

INSTANTIATE_TEST_SUITE_P(Items, CommandWalkRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<WALK_ROW>& info) { return std::string(info.param.item); });

}  // namespace
