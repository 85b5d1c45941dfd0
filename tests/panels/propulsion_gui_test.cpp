// The propulsion tab and the data-view refresh on a display: the F-16
// sample's thrust chart shown over the engine panels (picture saved and its
// curves seen in the pixels), and the Data tab's refresh pass by pass - one
// check per load whether the tab is shown or hidden, the report in the
// console, one rebuild per changed choice, the data label and the set
// choice's activity; the engine model's fields typed into key by key.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Value_Input.H>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "aircraft_data/data_analyzer.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/out_window.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/data_group.h"
#include "panels/data_view.h"
#include "panels/data_view_refresh.h"
#include "panels/engine_group.h"
#include "panels/propulsion_group.h"
#include "panels/propulsion_transfer.h"
#include "panels/thrust_graph.h"
#include "tests/support/gui_harness.h"
#include "tests/support/key_typing.h"
#include "tests/support/legend_check.h"
#include "tests/support/test_support.h"

namespace {

using tarn_gui_test::pump;

std::unique_ptr<TARN_DATA> load_f16() {
  auto d = std::make_unique<TARN_DATA>();
  testing::internal::CaptureStderr();
  const int r = d->ReadTxt((std::string(TARN_SOURCE_DIR) + "/data/f16/").c_str());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 0);
  return d;
}

class OnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    // Mesa's shader cache writes from a thread of its own, on which
    // LeakSanitizer's exit scan can crash; these charts need no cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    config->SetDefaults();
    data = load_f16();
  }
  // The propulsion tab in a window of its own, shown, its thrust chart
  // built from the F-16's table.
  void OpenTab() {
    window = std::make_unique<Fl_Double_Window>(1024, 745, "propulsion");
    tab = new PropulsionGroup(1, 32, 1022, 711);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    graph_ = std::make_unique<THRUST_GRAPH>(tab);
    state.iReloadData = 1;
    update_propulsion_tab(*tab, *config, data.get(), *graph_, state, none);
    state.iReloadData = 0;
  }
  std::unique_ptr<TARN_config> config = std::make_unique<TARN_config>();
  std::unique_ptr<TARN_DATA> data;
  std::unique_ptr<Fl_Double_Window> window;
  PropulsionGroup* tab = nullptr;  // owned by the window
  std::unique_ptr<THRUST_GRAPH> graph_;
  PROPULSION_STATE state;
  THRUST_BUILDER none;
};

TEST_F(OnScreen, F16ThrustChartCoversTheEnginePanels) {
  ASSERT_NO_FATAL_FAILURE(OpenTab());
  THRUST_GRAPH& graph = *graph_;
  EXPECT_EQ(tab->counter->value(), 1);
  EXPECT_EQ(radio_get_index(tab->data_pack), PropulsionGroup::DATA_EXTERNAL);
  ASSERT_EQ(graph.iCurves, data->Airplane.Thrust->NY);
  EXPECT_FALSE(tab->graph->visible());

  tarn_gui_test::click_widget(tab->show_button);
  EXPECT_TRUE(tab->graph->visible());
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return tab->graph->chart->visible_r() != 0; }));
  pump(5);
  for (int pass = 0; pass < 2; ++pass) {  // the chart is drawn on every pass while shown
    update_propulsion_tab(*tab, *config, data.get(), graph, state, none);
    pump(3);
  }
  const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(tab->graph->chart);
  int coloured = 0;
  for (int y = 0; y < chart.h; ++y)
    for (int x = 0; x < chart.w; ++x) {
      const unsigned char* c = chart.at(x, y);
      if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 60) ++coloured;
    }
  EXPECT_GT(coloured, 800);
  const tarn_gui_test::IMAGE shot = tarn_gui_test::read_window(window.get());
  ASSERT_TRUE(tarn_gui_test::save_png(shot, std::string(TARN_BINARY_DIR) + "/propulsion_f16.png"));
  // The engine panel under the chart is not seen: its labels are gone.
  EXPECT_TRUE(tab->engines[0]->visible());

  tarn_gui_test::click_widget(tab->show_button);
  EXPECT_FALSE(tab->graph->visible());
  testing::internal::CaptureStderr();
  graph.Clear();
  window.reset();
  testing::internal::GetCapturedStderr();
}

// "Show thrust" for the F-16 sample: the legend lists the altitudes whose
// curves show in the view (or mark points beyond it), names each readably
// and covers none of them, at the default view and
// zoomed in on the thrust (the curves then fill the top of the frame): no
// curve passes under its box, and with the legend switched off no curve's
// colour shows where it stood.
TEST_F(OnScreen, F16ThrustChartsLegendCoversNoCurve) {
  ASSERT_NO_FATAL_FAILURE(OpenTab());
  THRUST_GRAPH& graph = *graph_;
  tarn_gui_test::click_widget(tab->show_button);
  ASSERT_TRUE(tarn_gui_test::pump_until([&] { return tab->graph->chart->visible_r() != 0; }));
  GRAPH2D_CLASS* panel = tab->graph;
  WYKRES* chart = panel->chart;
  const auto pass = [&] {
    update_propulsion_tab(*tab, *config, data.get(), graph, state, none);
    pump(3);
  };
  struct VIEW {
    const char* name;
    Fl_Button* held;  // held down for one pass before the picture
  };
  const VIEW views[] = {{"default", nullptr}, {"zoomed_y", panel->zoom_y_in}, {"zoomed_x", panel->zoom_x_in}};
  for (const VIEW& v : views) {
    SCOPED_TRACE(v.name);
    if (v.held) {
      v.held->value(1);
      pass();
      v.held->value(0);
    }
    pass();
    pass();
    const tarn_gui_test::IMAGE with = tarn_gui_test::read_widget(chart);
    EXPECT_TRUE(tarn_gui_test::save_png(with, std::string(TARN_BINARY_DIR) + "/propulsion_legend_" + v.name + ".png"));
    const CHART_AREA area = chart->PlotArea();
    std::vector<std::string> expected;
    std::vector<std::vector<CHART_POINT>> lines;
    std::vector<int> colours;
    for (int i = 0; i < panel->curve_count; ++i) {
      const int n = panel->counts[i];
      lines.push_back(legend_check::logical_line(
          chart, std::vector<double>(panel->x_arrays[i], panel->x_arrays[i] + n),
          std::vector<double>(panel->y_arrays[i], panel->y_arrays[i] + n)));
      if (legend_check::shows_or_marked(area, lines.back(), panel->styles[i])) expected.push_back(panel->names[i]);
      if (legend_check::chromatic(panel->colours[i])) colours.push_back(panel->colours[i]);
    }
    ASSERT_GE(expected.size(), 2u);
    EXPECT_GT(legend_check::colour_pixels_in(with, CHART_BOX{area.left, area.bottom, area.right, area.top}, colours), 200)
        << "the curves drawn";
    EXPECT_EQ(chart->LegendNames(), expected);
    const CHART_BOX legend = chart->LegendBox();
    ASSERT_GT(legend.right, legend.left);
    // Every altitude's name readable in the picture.
    EXPECT_EQ(legend_check::unreadable_names(with, chart->LegendLayout(), expected), std::vector<std::string>{});
    EXPECT_TRUE(chart_box_inside(legend, area));
    for (size_t i = 0; i < lines.size(); ++i) {
      CHART_POINT at;
      EXPECT_FALSE(legend_check::line_under(lines[i], legend, &at))
          << panel->names[i] << " under the legend at " << at.x << ", " << at.y;
      for (const CHART_POINT& q : lines[i]) {
        EXPECT_FALSE(legend_check::edge_mark_under(area, q, chart->marker_size, legend))
            << panel->names[i] << ": the mark of a point beyond the frame under the legend";
      }
    }
    panel->legend_button->value(0);
    pass();
    pass();
    const tarn_gui_test::IMAGE without = tarn_gui_test::read_widget(chart);
    panel->legend_button->value(1);
    EXPECT_FALSE(chart->LegendBox().right > chart->LegendBox().left);
    EXPECT_EQ(legend_check::colour_pixels_in(without, legend, colours), 0);
    EXPECT_GT(legend_check::colour_pixels_in(without, CHART_BOX{area.left, area.bottom, area.right, area.top}, colours),
              200);
  }
  tarn_gui_test::click_widget(tab->show_button);
  testing::internal::CaptureStderr();
  graph.Clear();
  window.reset();
  testing::internal::GetCapturedStderr();
}

// The engine model's parameters of the "User defined" kind, typed into key
// by key: an entry beyond a field's bounds (the engine factor's hint gives
// "min 0.08 , max 0.25"), empty or not wholly a number is refused with one
// alert, the field and the configuration keep the previous value and the
// thrust model is handed that value; a good engine factor reaches both.
TEST_F(OnScreen, EngineModelParametersRefuseWhatTheirBoundsExclude) {
  auto window = std::make_unique<Fl_Double_Window>(1024, 745, "propulsion");
  PropulsionGroup* tab = new PropulsionGroup(1, 32, 1022, 711);
  window->end();
  ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  THRUST_GRAPH graph(tab);
  PROPULSION_STATE state;
  THRUST_BUILDER none;
  tarn_gui_test::KEYBOARD keys([&] {
    testing::internal::CaptureStderr();
    update_propulsion_tab(*tab, *config, data.get(), graph, state, none);
    testing::internal::GetCapturedStderr();
  });
  keys.FocusOn(window.get());
  tarn_gui_test::click_widget(tab->data_buttons[PropulsionGroup::DATA_USER]);
  keys.Run(2);
  ASSERT_TRUE(tab->power_factor->active_r());

  struct CASE {
    Fl_Value_Input* field;
    const char* name;
    double kept;
    const char* typed;  // empty: the field's text is deleted
    double* stored;     // where the configuration keeps the field
  };
  const CASE cases[] = {
      {tab->power_factor, "Altitude power factor", 0.12, "1e9", &config->PowerFactor},
      {tab->power_factor, "Altitude power factor", 0.12, "0.3", &config->PowerFactor},
      {tab->power_factor, "Altitude power factor", 0.12, "", &config->PowerFactor},
      {tab->power_factor, "Altitude power factor", 0.12, "1e", &config->PowerFactor},
      {tab->thrust_factor, "Altitude thrust factor", 0.85, "-1", &config->ThrustFactor},
      {tab->max_power, "Maximum power [kW]", 500, "-5", &config->MaxPower},
      {tab->max_thrust, "Maximum thrust (H=0, Ma=0) [N]", 10000, "2000000", &config->MaxThrust},
      {tab->bypass_a, "By-pass ratio", 2, "50", &config->ByPass2},
      {tab->bypass_b, "Second term of the by-pass ratio", 1, "0", &config->ByPass1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " typed \"" + c.typed + "\"");
    c.field->value(c.kept);
    keys.Run(1);
    ASSERT_EQ(*c.stored, c.kept);
    tarn_test::ui().Clear();
    tarn_gui_test::click_widget(c.field);
    keys.Run(1);
    ASSERT_EQ(Fl::focus(), &c.field->input);
    ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
    if (!*c.typed) {
      ASSERT_NO_FATAL_FAILURE(keys.Press(FL_BackSpace));
    }
    for (const char* k = c.typed; *k; ++k) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(*k)));
    ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Tab));
    keys.Run(2);
    EXPECT_EQ(c.field->value(), c.kept);
    EXPECT_EQ(*c.stored, c.kept);
    const auto alerts = tarn_test::ui().Of("alert");
    ASSERT_EQ(alerts.size(), 1u);
    const std::string what = *c.typed ? std::string(c.name) + ": \"" + c.typed + "\" is refused"
                                      : std::string(c.name) + ": an empty entry is refused";
    EXPECT_NE(alerts[0].text.find(what), std::string::npos) << alerts[0].text;
  }
  EXPECT_EQ(thrust_model_input(*tab).power_factor, 0.12);

  // A good engine factor is taken.
  tarn_test::ui().Clear();
  tarn_gui_test::click_widget(tab->power_factor);
  keys.Run(1);
  ASSERT_NO_FATAL_FAILURE(keys.Press('a', FL_Control_L));
  for (char k : std::string("0.15")) ASSERT_NO_FATAL_FAILURE(keys.Press(static_cast<unsigned char>(k)));
  ASSERT_NO_FATAL_FAILURE(keys.Press(FL_Enter));
  keys.Run(2);
  EXPECT_TRUE(tarn_test::ui().Of("alert").empty());
  EXPECT_EQ(tab->power_factor->value(), 0.15);
  EXPECT_EQ(config->PowerFactor, 0.15);
  EXPECT_EQ(thrust_model_input(*tab).power_factor, 0.15);
  testing::internal::CaptureStderr();
  graph.Clear();
  window.reset();
  testing::internal::GetCapturedStderr();
}

class Refresh : public OnScreen {
 protected:
  void SetUp() override {
    OnScreen::SetUp();
    window.reset(new Fl_Double_Window(1024, 745, "data"));
    tab = new DataGroup(1, 32, 1022, 711);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    console.reset(new OUT_WINDOW);
  }
  void TearDown() override {
    testing::internal::CaptureStderr();
    delete state.view;
    console.reset();
    window.reset();
    testing::internal::GetCapturedStderr();
  }
  // One pass; returns how many times the view rebuilt its curves in it: a
  // rebuild releases the old curve arrays, traced as " Delete tab: N ...".
  int Pass() {
    testing::internal::CaptureStderr();
    refresh_data_view(*tab, *config, data.get(), state, console.get());
    const std::string err = testing::internal::GetCapturedStderr();
    state.iReloadData = 0;
    int rebuilds = 0;
    const std::string trace = " Delete tab: N address = ";
    for (size_t at = err.find(trace); at != std::string::npos; at = err.find(trace, at + 1)) ++rebuilds;
    return rebuilds;
  }
  size_t Checks() const { return tarn_test::ui().Of("message").size(); }

  std::unique_ptr<Fl_Double_Window> window;
  DataGroup* tab = nullptr;
  std::unique_ptr<OUT_WINDOW> console;
  DATA_VIEW_REFRESH state;
};

TEST_F(Refresh, OneCheckPerLoadShownOrHiddenWithItsReportInTheConsole) {
  tarn_test::ui().Clear();
  state.iReloadData = 1;
  Pass();
  ASSERT_EQ(Checks(), 1u);
  EXPECT_EQ(tarn_test::ui().Of("message")[0].text.rfind("Check data result: ", 0), 0u);
  char* copy = console->text_buffer->text();  // the caller frees the copy
  const std::string text = copy ? copy : "";
  std::free(copy);
  EXPECT_EQ(text, state.view->pAnalyzer->Report(3));
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(Checks(), 1u);

  // A load while the tab is hidden: the check comes when it is shown.
  tab->hide();
  state.iReloadData = 1;
  Pass();
  Pass();
  EXPECT_EQ(Checks(), 1u);
  tab->show();
  Pass();
  EXPECT_EQ(Checks(), 2u);
  Pass();
  EXPECT_EQ(Checks(), 2u);
}

TEST_F(Refresh, AChangedChoiceRebuildsOnceAndTheLabelNamesTheData) {
  snprintf(config->DataDir, sizeof config->DataDir, "/data/of/the/wren/");
  state.iReloadData = 1;
  Pass();
  EXPECT_STREQ(tab->data_frame->label(), "Review data from: /data/of/the/wren/");
  EXPECT_TRUE(tab->set_pack->active());
  ASSERT_NE(state.view->N, nullptr);
  EXPECT_EQ(Pass(), 0);  // nothing changed: no rebuild
  tab->y_choice->value(6);
  tab->y_choice->set_changed();
  EXPECT_EQ(Pass(), 1);  // the changed choice: exactly one rebuild
  EXPECT_EQ(Pass(), 0);  // and no more

  state.iXmlData = 1;
  state.cXmlFile = "/xml/of/the/wren.xml";
  Pass();
  EXPECT_STREQ(tab->data_frame->label(), "Review data from: /xml/of/the/wren.xml");

  data->Airplane.iAero2 = 0;
  radio_set_index(tab->set_pack, 2);
  Pass();
  EXPECT_FALSE(tab->set_pack->active());
  EXPECT_EQ(radio_get_index(tab->set_pack), 0);
}

TEST(AeroDataTypeItem, ActiveOnlyWithASetOfCompactMatrices) {
  struct CASE {
    int type1, aero2, type2;
    bool active;
  };
  const CASE cases[] = {{1, 0, 0, false}, {1, 1, 0, true}, {0, 0, 1, true}, {1, 1, 1, false}};
  for (const CASE& c : cases) {
    auto d = std::make_unique<TARN_DATA>();
    d->Airplane.Aero[0].AeroDataType = c.type1;
    d->Airplane.iAero2 = c.aero2;
    d->Airplane.Aero[1].AeroDataType = c.type2;
    EXPECT_EQ(aero_data_type_active(d->Airplane), c.active) << c.type1 << c.aero2 << c.type2;
  }
}

}  // namespace
