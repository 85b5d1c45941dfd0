// The texts a person reads that once carried misspellings or wrong units,
// in one table: each row names where the text is shown, the corrected form
// that must be there and the old form that must be gone. The texts are
// taken from what the program shows - the labels, tooltips, menus and
// lists of every window and tab with the F-16 sample loaded, the captions,
// titles, region labels and legends every criteria chart hands to its
// window, the alerts of the first-start folder questions, the aero data
// report in the console, and the flight results and margin charts'
// captions. Texts written into files are not in this table: they keep
// their spelling.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tarn_main.h"
#include "criteria_charts/criteria_charts_manager.h"
#include "criteria_charts/tarn_graph.h"
#include "foundation/gui/out_window.h"
#include "foundation/paths.h"
#include "foundation/tarn_config.h"
#include "panels/data_view.h"
#include "panels/flight_record.h"
#include "tests/app/app_test_support.h"
#include "tests/criteria_charts/recording_window.h"
#include "tests/criteria_charts/stab_fixture.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

using TEXTS = std::vector<std::string>;

// Every text a widget shows: its label and tooltip, the items of a menu or
// choice, the lines of a list.
void widget_texts(Fl_Widget* w, TEXTS& out) {
  if (w->label()) out.push_back(w->label());
  if (w->tooltip()) out.push_back(w->tooltip());
  if (Fl_Menu_* menu = dynamic_cast<Fl_Menu_*>(w)) {
    for (int i = 0; i < menu->size(); ++i) {
      const Fl_Menu_Item& item = menu->menu()[i];
      if (item.label()) out.push_back(item.label());
    }
  }
  if (Fl_Browser* list = dynamic_cast<Fl_Browser*>(w)) {
    for (int i = 1; i <= list->size(); ++i)
      if (list->text(i)) out.push_back(list->text(i));
  }
  if (Fl_Group* g = w->as_group()) {
    for (int i = 0; i < g->children(); ++i) widget_texts(g->child(i), out);
  }
}

TEXTS window_texts(APP_RUN& app) {
  TEXTS out;
  MainWindow& mw = *app->pMainWindow;
  // Each tab shown once, as a user opens it (some fill their lists then).
  for (int i = 0; i < MainWindow::kTabCount; ++i) {
    mw.ShowTab(mw.Tabs()[i]);
    app.Passes(1);
  }
  std::vector<Fl_Window*> windows = mw.Windows();
  for (Fl_Window* w : {app->pSetupWindow ? app->pSetupWindow->window : nullptr,
                       app->pEnvWindow ? app->pEnvWindow->window : nullptr,
                       app->pControlWindow ? app->pControlWindow->window : nullptr,
                       app->pSimResults ? app->pSimResults->window : nullptr,
                       app->pCheckDataWindow ? app->pCheckDataWindow->window : nullptr,
                       app->pInterpWindow ? app->pInterpWindow->window : nullptr})
    windows.push_back(w);
  for (Fl_Window* w : windows)
    if (w) widget_texts(w, out);
  return out;
}

// What each criteria and result chart hands to its window: title, axis
// captions, region labels and legend names, for every aircraft class.
TEXTS chart_texts() {
  TEXTS out;
  CRITERIA_CHARTS charts;
  RECORDING_WINDOW window;
  charts.SetWindow(&window);
  const std::vector<STAB_POINT> points = stab_fixture::grid(2, 3);
  charts.SetData(points.data(), 3, 2, nullptr, 0, 0, 0);
  auto take = [&](int index) {
    out.push_back(charts.Chart(index)->cTitle);
    out.push_back(window.x_caption);
    out.push_back(window.y_caption);
    for (const REC_TEXT& t : window.texts) out.insert(out.end(), t.lines.begin(), t.lines.end());
    for (const auto& l : window.legend) out.push_back(l.name);
  };
  for (int index = 0; index < CRITERIA_CHARTS::kCharts; ++index) {
    for (int aircraft_class = 0; aircraft_class < 4; ++aircraft_class) {
      charts.ShowCriterionChart(index, aircraft_class);
      take(index);
    }
    charts.ShowResultChart(index);
    take(index);
  }
  return out;
}

// The alerts of the first-start folder questions, answered "Yes" and "No".
TEXTS folder_alerts() {
  TEXTS out;
  for (int answer : {1, 0}) {
    const std::string base = tarn_test::make_temp_dir("texts_folders");
    APP_RUN app({}, false);
    TARN_config& c = *app->pConfig;
    const std::string data = base + "/data/", output = base + "/out/", program = std::string(TARN_BINARY_DIR) + "/app/";
    copy_bounded(c.DATdir, data.c_str(), sizeof c.DATdir);
    copy_bounded(c.OUTdir, output.c_str(), sizeof c.OUTdir);
    copy_bounded(c.TARNdir, program.c_str(), sizeof c.TARNdir);
    copy_bounded(c.DataDir, (data + "f16/").c_str(), sizeof c.DataDir);
    char name[] = "TARN";
    char* argv[] = {name, nullptr};
    app->ReadCommandLine(1, argv);
    tarn_test::ui().Clear();
    tarn_test::ui().choice_answers = {answer, answer};
    app->Pass();
    for (const auto& e : tarn_test::ui().Of("alert")) out.push_back(e.text);
    for (const auto& e : tarn_test::ui().Of("choice")) out.push_back(e.text);
  }
  return out;
}

// The aero data report of the F-16 sample as the console shows it.
TEXTS aero_report(APP_RUN& app) {
  app->PostCommand(7);  // "Aero data report ..."
  app.Passes(1);
  char* text = app->pConsole->text_buffer->text();
  TEXTS out{text ? text : ""};
  std::free(text);
  return out;
}

TEXTS other_captions() {
  TEXTS out;
  for (int i = 0; i < FLIGHT_RECORD::kVariables; ++i) out.push_back(kFlightDisplayNames[i]);
  for (int k = 0; k < 4; ++k) out.push_back(DATA_VIEW::MarginTitle(k));
  return out;
}

bool any_contains(const TEXTS& texts, const std::string& part, bool whole = false) {
  for (const std::string& t : texts)
    if (whole ? t == part : t.find(part) != std::string::npos) return true;
  return false;
}

struct CORRECTED {
  const char* where;  // "windows", "charts", "alerts", "report", "captions"
  const char* right;
  const char* wrong;
  bool whole = false;  // the old form is a whole text, not a part of one
};

const CORRECTED kCorrected[] = {
    {"windows", "derivative with respect to roll rate", "derivativee"},
    {"windows", "Rolling moment derivative with respect to aileron deflection", "ailerones deflection"},
    {"windows", "Rolling moment derivative with respect to ailerons deflection [1/rad]", "Roling"},
    {"windows", "Rolling moment derivative with respect to rudder deflection [1/rad]", "Rolling moment derivative with respect to rudder deflection [1/rad", true},
    {"windows", "Lift force derivative with respect to pitch rate [1/rad]", "Lift force derivative with respect to pitch rate [1/rad", true},
    {"windows", "Ailerons [deg]:", "Ailerones"},
    {"windows", "Propeller", "Propeler"},
    {"windows", "Stability Characteristics", "Characterstics"},
    {"windows", "no disturbance", "disturbation"},
    {"windows", "Velocity course [deg]", "Velocity course deg]"},
    {"windows", "Time constant [s]", "Time constant [ - ]"},
    {"windows", "damping [-]", "damping [1/s]"},
    {"windows", "Default PDF reader", "Deafult"},
    {"charts", "UNACCEPTABLE", "UNACCTEPTABLE"},
    {"charts", "ACCEPTABLE", "ACCTEPTABLE"},
    {"charts", "Spiral - Minimum T2", "Minimim"},
    {"charts", "Phugoid - Minimum damping ratio", "Minimim"},
    {"alerts", "The data directory was created successfully !", "successfuly"},
    {"alerts", "The output directory was created successfully !", "successfuly"},
    {"alerts", "The data directory was created", "The data directory created"},
    {"alerts", "The output directory was created", "The output directory created"},
    {"alerts", "Use option: Options->Files location ...", "Tools->Files location"},
    {"report", "sign should be positive", "singn"},
    {"captions", "Aileron deflection [deg]", "Ailerones"},
    {"captions", "Static margin Hn [% MAC]", "Hn [% MAC]", true},
    {"captions", "Controllability margin Hm [% MAC]", "controlability"},
};

class CorrectedTexts : public tarn_gui_test::GuiTest {};

TEST_F(CorrectedTexts, EachShownTextIsSpelledRightAndTheOldFormIsGone) {
  std::map<std::string, TEXTS> shown;
  {
    tarn_app_test::make_project_folders(tarn_test::home());
    APP_RUN app({"F-16 sample", kF16});
    app.Passes(1);
    ASSERT_EQ(app->iDataLoaded, 1);
    shown["windows"] = window_texts(app);
    shown["report"] = aero_report(app);
  }
  shown["charts"] = chart_texts();
  shown["alerts"] = folder_alerts();
  shown["captions"] = other_captions();
  for (const auto& [where, texts] : shown) EXPECT_FALSE(texts.empty()) << where << ": texts were collected";
  EXPECT_NE(shown["report"][0].find("Data analysis report"), std::string::npos);
  EXPECT_GT(shown["windows"].size(), 1000u);

  for (const CORRECTED& row : kCorrected) {
    SCOPED_TRACE(std::string(row.where) + ": " + row.right);
    const TEXTS& texts = shown[row.where];
    EXPECT_TRUE(any_contains(texts, row.right)) << "the corrected text is not shown";
    EXPECT_FALSE(any_contains(texts, row.wrong, row.whole)) << "the old form \"" << row.wrong << "\" is still shown";
  }
  // No old form anywhere a person looks.
  for (const auto& [where, texts] : shown)
    for (const CORRECTED& row : kCorrected)
      EXPECT_FALSE(any_contains(texts, row.wrong, row.whole)) << where << " still shows \"" << row.wrong << "\"";
}

}  // namespace
