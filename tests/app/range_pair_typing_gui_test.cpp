// Minimum and maximum pairs of every tab and window of both programs, typed
// into key by key through the X server as a person types: the pair is put in
// order only when the entry is committed (Tab or Enter), never while a
// number is typed, and the typed value is never lost (a value committed on
// the wrong side of the other end swaps the pair).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Input.H>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_tab.h"
#include "app/perf_drivers.h"
#include "analysis/tabs/turn_group.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/stability_group.h"
#include "foundation/gui/menu_bar.h"
#include "foundation/gui/out_window.h"
#include "foundation/tarn_config.h"
#include "panels/check_data_window.h"
#include "panels/data_group.h"
#include "panels/lqr_group.h"
#include "panels/margin_group.h"
#include "panels/propulsion_group.h"
#include "performance/gui/perf_main.h"
#include "performance/gui/perf_main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_gui_test::KEYBOARD;

namespace {

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// One pair of fields and where it lives. The values of its cases are the
// Turn tab's times scale (fields whose range is a Mach number or a
// derivative take smaller numbers).
struct PAIR {
  std::string name;
  Fl_Value_Input* min = nullptr;
  Fl_Value_Input* max = nullptr;
  Fl_Window* window = nullptr;
  double scale = 1;
};

// Clicks into the field, selects what it holds and types text key by key:
// while typing, the field shows what was typed and neither end of the pair
// changes its value. Then the entry is committed with the key commit.
void type_and_commit(KEYBOARD& keys, const PAIR& p, Fl_Value_Input* field, const std::string& text, int commit) {
  const double min_before = p.min->value(), max_before = p.max->value();
  tarn_gui_test::click_widget(field);
  keys.Run(1);
  ASSERT_EQ(Fl::focus(), &field->input) << p.name << " focus on "
                                         << (Fl::focus() ? typeid(*Fl::focus()).name() : "none") << " "
                                         << (Fl::focus() && Fl::focus()->label() ? Fl::focus()->label() : "") << " field at "
                                         << field->x() << "," << field->y() << " in window " << field->window()->w()
                                         << "x" << field->window()->h();
  ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));  // select all
  for (size_t i = 0; i < text.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(text[i])));
    EXPECT_EQ(std::string(field->input.value()), text.substr(0, i + 1)) << p.name << " key " << i;
    EXPECT_EQ(p.min->value(), min_before) << p.name << " after key " << i << " of \"" << text << "\"";
    EXPECT_EQ(p.max->value(), max_before) << p.name << " after key " << i << " of \"" << text << "\"";
  }
  ASSERT_NO_FATAL_FAILURE(keys.Press(commit));
}

// The three cases of a pair (values times the pair's scale):
// "200" into the maximum over 80 / 100 gives 80 / 200 (Enter);
// "50" into the maximum over 80 / 150 gives 50 / 80 (Tab): the typed value
// is kept, as the minimum;
// "300" into the minimum over 80 / 150 gives 150 / 300 (Tab).
void check_pair(KEYBOARD& keys, const PAIR& p) {
  ASSERT_NE(p.min, nullptr) << p.name;
  ASSERT_NE(p.max, nullptr) << p.name;
  ASSERT_TRUE(p.min->visible_r() && p.max->visible_r() && p.min->active_r()) << p.name << " is not usable";
  keys.FocusOn(p.window);
  const double s = p.scale;
  struct CASE {
    double min, max;
    bool into_max;
    double typed;
    int commit;
    double min_after, max_after;
  };
  const CASE cases[] = {
      {80, 100, true, 200, FL_Enter, 80, 200},
      {80, 150, true, 50, FL_Tab, 50, 80},
      {80, 150, false, 300, FL_Tab, 150, 300},
  };
  for (const CASE& c : cases) {
    p.min->value(c.min * s);
    p.max->value(c.max * s);
    keys.Run(1);
    const std::string typed = number_text(c.typed * s);
    ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, p, c.into_max ? p.max : p.min, typed, c.commit));
    keys.Run(2);
    EXPECT_DOUBLE_EQ(p.min->value(), c.min_after * s) << p.name << ": \"" << typed << "\" into the "
                                                       << (c.into_max ? "maximum" : "minimum");
    EXPECT_DOUBLE_EQ(p.max->value(), c.max_after * s) << p.name << ": \"" << typed << "\" into the "
                                                       << (c.into_max ? "maximum" : "minimum");
  }
}

class RangePairTyping : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    tarn_app_test::make_project_folders(tarn_test::home());
  }
  void TearDown() override { app_.reset(); }
  void Open(const std::string& sample = "light") {
    app_.reset(new APP_RUN({"Typing", std::string(TARN_SOURCE_DIR) + "/data/" + sample + "/"}));
    app().Pass();
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_TRUE(tarn_gui_test::show_and_wait(win().main_window));
  }
  // The menu entry that shows a tab or window, then a few passes.
  void Menu(const char* path) { tarn_app_test::show_from_menu(app(), path); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  std::unique_ptr<APP_RUN> app_;
};

// The Turn tab's two pairs, and what the minimum-radius analysis is handed
// (the configuration the tab writes every pass).
TEST_F(RangePairTyping, TurnTabKeepsEveryTypedValue) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Manoeuvres ..."));
  ASSERT_TRUE(win().turn_tab->visible());
  TurnGroup& t = *win().turn_group;
  KEYBOARD keys([this] { app().Pass(); });
  const PAIR pairs[] = {{"Turn airspeed", t.v_min, t.v_max, win().main_window},
                        {"Turn altitude", t.h_min, t.h_max, win().main_window}};
  for (const PAIR& p : pairs) ASSERT_NO_FATAL_FAILURE(check_pair(keys, p));

  // "200" typed over Vmax 100 reaches the analysis as 80 .. 200.
  t.v_min->value(80);
  t.v_max->value(100);
  keys.Run(1);
  ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, pairs[0], t.v_max, "200", FL_Tab));
  keys.Run(2);
  EXPECT_EQ(app().pConfig->Turn_Vmin, 80);
  EXPECT_EQ(app().pConfig->Turn_Vmax, 200);
  const char* shots = std::getenv("TARN_SCREENSHOT_DIR");
  const std::string dir = shots ? shots : tarn_test::home();
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(win().main_window), dir + "/turn_typed_200.png"));
}

// The Turn tab's airspeed field refuses what the analysis cannot use: a
// typed "-50" and an emptied field keep the old value and say why. Then
// the F-16's minimum-radius turns over 0 .. 80 m/s, most of which it cannot
// trim at: the search ends with a bounded growth of "TARN.err" and says
// which speeds gave no turn, in an alert and under the chart.
TEST_F(RangePairTyping, TurnTabRefusesWhatItCannotUseAndNamesTheSpeedsWithoutATurn) {
  ASSERT_NO_FATAL_FAILURE(Open("f16"));
  ASSERT_NO_FATAL_FAILURE(Menu("Performance/Manoeuvres ..."));
  TurnGroup& t = *win().turn_group;
  KEYBOARD keys([this] { app().Pass(); });
  const PAIR speeds{"Turn airspeed", t.v_min, t.v_max, win().main_window};
  keys.FocusOn(win().main_window);
  t.v_min->value(100);
  t.v_max->value(200);
  keys.Run(1);

  struct REFUSAL {
    const char* typed;  // empty: the field's text is deleted
    const char* said;
  };
  const REFUSAL refusals[] = {{"-50", "Vmin [m/s]: \"-50\" is refused"},
                              {"", "Vmin [m/s]: an empty entry is refused"},
                              {"1200", "Vmin [m/s]: \"1200\" is refused"}};
  for (const REFUSAL& r : refusals) {
    SCOPED_TRACE(std::string("\"") + r.typed + "\"");
    tarn_test::ui().Clear();
    if (r.typed[0]) {
      ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, speeds, t.v_min, r.typed, FL_Tab));
    } else {
      tarn_gui_test::click_widget(t.v_min);
      keys.Run(1);
      ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_BackSpace));
      EXPECT_STREQ(t.v_min->input.value(), "");
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    }
    keys.Run(2);
    EXPECT_EQ(t.v_min->value(), 100);
    char shown[64];
    t.v_min->format(shown);
    EXPECT_EQ(std::string(t.v_min->input.value()), shown);  // the old value's text again
    EXPECT_EQ(std::string(shown), "100.0");
    EXPECT_EQ(t.v_max->value(), 200);
    EXPECT_EQ(app().pConfig->Turn_Vmin, 100);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find(r.said), std::string::npos) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find("from 0 to 1000 and keeps 100"), std::string::npos) << alerts[0].text;
  }

  // 0 .. 80 m/s, typed.
  ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, speeds, t.v_min, "0", FL_Tab));
  ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, speeds, t.v_max, "80", FL_Tab));
  keys.Run(2);
  ASSERT_EQ(app().pConfig->Turn_Vmin, 0);
  ASSERT_EQ(app().pConfig->Turn_Vmax, 80);
  ASSERT_EQ(app().pConfig->Turn_dV, 10);
  tarn_test::ui().Clear();
  std::fflush(stderr);
  const size_t err_before = tarn_test::read_file(tarn_app_test::user_file("TARN.err")).size();
  tarn_gui_test::click_widget(t.compute_min);
  for (int i = 0; i < 10 && app().PerfState().sTurnTables.min_radius.empty(); ++i) keys.Run(1);
  keys.Run(2);
  std::fflush(stderr);
  const TURN_TABLES& tables = app().PerfState().sTurnTables;
  ASSERT_EQ(tables.min_radius.size(), 6u * 9u);  // 0 .. 5000 m by 0 .. 80 m/s
  const size_t growth = tarn_test::read_file(tarn_app_test::user_file("TARN.err")).size() - err_before;
  std::printf("Turn tab, F-16 minimum radius over 0 .. 80 m/s: TARN.err grew by %zu bytes\n", growth);
  // About 3 MB (a search that never ends early at a speed without a turn
  // writes about 100 MB).
  EXPECT_LT(growth, 15u * 1000 * 1000);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text.rfind("Minimum radius turns: No turn", 0), 0u) << alerts[0].text;
  EXPECT_NE(alerts[0].text.find(" 0-"), std::string::npos) << alerts[0].text;  // from 0 m/s on
  EXPECT_EQ(tables.min_radius[0].iStatus, -1);  // 0 m/s at sea level
  // The chart shows the speeds with a turn and its note the others.
  ASSERT_NE(app().pTurnGraph, nullptr);
  EXPECT_EQ(app().pTurnGraph->sNote.rfind("No turn", 0), 0u) << app().pTurnGraph->sNote;
  const char* shots = std::getenv("TARN_SCREENSHOT_DIR");
  const std::string dir = shots ? shots : tarn_test::home();
  EXPECT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(win().main_window), dir + "/turn_no_turn_note.png"));
}

// The other tabs and windows of the main program.
TEST_F(RangePairTyping, EveryOtherPairOfTheMainProgram) {
  ASSERT_NO_FATAL_FAILURE(Open());
  KEYBOARD keys([this] { app().Pass(); });
  Fl_Window* main = win().main_window;
  struct ROW {
    const char* menu;
    std::function<std::vector<PAIR>()> pairs;
  };
  const ROW rows[] = {
      {"Performance/Range and Endurance ...",
       [&] {
         RangeGroup& r = *win().range_group;
         // The typed airspeed range, not the envelope's.
         if (r.from_envelope->value()) {
           tarn_gui_test::click_widget(r.from_envelope);
           keys.Run(1);
         }
         return std::vector<PAIR>{{"Range airspeed", r.v_min, r.v_max, main}, {"Range altitude", r.h_min, r.h_max, main}};
       }},
      {"Stability/Eigenvalues ...",
       [&] {
         StabilityGroup& g = *win().stability_group;
         return std::vector<PAIR>{{"Stability airspeed", g.v_min, g.v_max, main},
                                  {"Stability altitude", g.h_min, g.h_max, main}};
       }},
      {"FCS/Linear Quadratic Regulator ...",
       [&] {
         LQRgroup& g = *win().lqr_group;
         return std::vector<PAIR>{{"LQR airspeed", g.v_min, g.v_max, main}, {"LQR altitude", g.h_min, g.h_max, main}};
       }},
      {"Aircraft/Aerodynamic data ...",
       [&] {
         DataGroup& g = *win().data_group;
         return std::vector<PAIR>{{"Data X range", g.x_min, g.x_max, main, 0.01},
                                  {"Data Y range", g.y_min, g.y_max, main, 0.1}};
       }},
      {"Stability/Static margins ...",
       [&] {
         MarginGroup& g = *win().margin_group;
         return std::vector<PAIR>{{"Margins angle of attack", g.alfa_min, g.alfa_max, main, 0.1},
                                  {"Margins Mach", g.mach_min, g.mach_max, main, 0.01}};
       }},
      {"Aircraft/Propulsion data ...",
       [&] {
         PropulsionGroup& g = *win().propulsion_group;
         return std::vector<PAIR>{{"Propulsion Mach", g.ma_min, g.ma_max, main, 0.01},
                                  {"Propulsion altitude", g.h_min, g.h_max, main}};
       }},
      {"Aircraft/Check data options ...",
       [&] {
         CheckDataWindow& w = *app().pCheckDataWindow;
         return std::vector<PAIR>{{"Check data first row", w.Field(0, 0), w.Field(0, 1), w.window, 0.01}};
       }},
  };
  for (const ROW& row : rows) {
    ASSERT_NO_FATAL_FAILURE(Menu(row.menu));
    for (const PAIR& p : row.pairs()) {
      if (p.window != main) {
        ASSERT_TRUE(tarn_gui_test::show_and_wait(p.window)) << p.name;
      }
      ASSERT_NO_FATAL_FAILURE(check_pair(keys, p));
      if (p.window != main) p.window->hide();
    }
  }
}

// Performance: the trim speed range of the aero settings.
TEST(PerformanceRangePairTyping, TrimSpeedRangeKeepsEveryTypedValue) {
  ASSERT_TRUE(tarn_gui_test::display_ready());
  std::vector<std::string> args = {"Performance", std::string(TARN_SOURCE_DIR) + "/data/perf/light.txt"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::unique_ptr<PERF_MAIN> app(new PERF_MAIN(2, argv.data()));
  app->Start(2, argv.data());
  PerfMainWindow& ui = *app->ui;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui.main_window));
  // The program's pass, as its loop runs it.
  KEYBOARD keys([&] {
    app->Dispatch();
    app->AeroPass();
    app->PowerPass();
    app->PerformancePass();
  });
  keys.Run(1);
  app->ShowAeroSettings();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(ui.aero_window));
  ASSERT_NO_FATAL_FAILURE(check_pair(keys, {"Performance trim speeds", ui.vmin, ui.vmax, ui.aero_window}));
  // The computation is handed the typed range.
  ui.vmin->value(80);
  ui.vmax->value(150);
  keys.Run(1);
  ASSERT_NO_FATAL_FAILURE(type_and_commit(keys, {"Performance trim speeds", ui.vmin, ui.vmax, ui.aero_window},
                                          ui.vmax, "50", FL_Tab));
  keys.Run(2);
  EXPECT_EQ(app->data.dVminTrim, 50);
  EXPECT_EQ(app->data.dVmaxTrim, 80);
  ui.aero_window->hide();
  ui.main_window->hide();
  app.reset();
  tarn_gui_test::pump(2);
}

}  // namespace
