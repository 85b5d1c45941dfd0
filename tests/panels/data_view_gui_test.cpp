// The Data tab, the margins tab and the two option windows on a display:
// DATA_VIEW driven directly with the F-16 sample (curves seen in the chart's
// pixels, pictures saved), the margin averages against the tables' own
// slopes, every set choice and x mode of the margins, the item choice after
// the view is re-created, the check-data window's rows and pair rule, and
// the interpolation window's columns and refresh count.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/gui/graph2d.h"
#include "foundation/gui/widget_helpers.h"
#include "foundation/tarn_config.h"
#include "panels/check_data_window.h"
#include "panels/data_group.h"
#include "panels/data_view.h"
#include "panels/interpolation_window.h"
#include "panels/margin_group.h"
#include "simulation/aerodynamics.h"
#include "tests/support/gui_harness.h"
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

// Pixels of the chart that are neither its white background nor the black
// and grey of axes and text: the coloured curves.
int coloured_pixels(GRAPH2D_CLASS* graph) {
  const tarn_gui_test::IMAGE img = tarn_gui_test::read_widget(graph->chart);
  int n = 0;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const unsigned char* c = img.at(x, y);
      const int hi = std::max(c[0], std::max(c[1], c[2])), lo = std::min(c[0], std::min(c[1], c[2]));
      if (hi - lo > 60) ++n;
    }
  }
  return n;
}

std::string picture(const std::string& name) { return std::string(TARN_BINARY_DIR) + "/" + name + ".png"; }

// Mesa's shader cache writes from a thread of its own, on which
// LeakSanitizer's exit scan can crash; these charts need no cache.
void no_shader_cache() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }

template <class TAB>
class TabOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    no_shader_cache();
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    window.reset(new Fl_Double_Window(1024, 745, "tab"));
    tab = new TAB(1, 32, 1022, 711);
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    data = load_f16();
  }
  void TearDown() override {
    testing::internal::CaptureStderr();
    view.reset();
    window.reset();
    data.reset();
    testing::internal::GetCapturedStderr();
  }
  std::unique_ptr<Fl_Double_Window> window;
  TAB* tab = nullptr;
  std::unique_ptr<TARN_DATA> data;
  std::unique_ptr<DATA_VIEW> view;
};

using DataTab = TabOnScreen<DataGroup>;
using MarginTab = TabOnScreen<MarginGroup>;

TEST_F(DataTab, F16LiftCurvesAreDrawnAndTheItemChoiceKeepsTwentyItems) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {  // as after three loads: the old view goes first
    view.reset();
    view.reset(new DATA_VIEW(tab));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(tab->item_choice->size() - 1, 20);  // the size counts the terminator
  EXPECT_EQ(tab->x_choice->size() - 1, 20);

  // Lift over angle of attack and sideslip (set 1): 7 sampled curves.
  tab->x_choice->value(FV_ALPHA_DEG);
  tab->x_min->value(-10);
  tab->x_max->value(45);
  tab->y_min->value(-5);
  tab->y_max->value(20);
  testing::internal::CaptureStderr();
  view->Update(&data->Airplane);
  view->DrawData();
  testing::internal::GetCapturedStderr();
  pump(3);
  EXPECT_EQ(view->iCurves, 7);
  EXPECT_TRUE(tab->x_choice->active());
  EXPECT_STREQ(tab->graph->y_caption, "CL");
  const int curves = coloured_pixels(tab->graph);
  EXPECT_GT(curves, 500);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), picture("data_tab_f16_cl")));

  // Both sets of the pitching moment against Mach: set 2 with markers.
  tab->item_choice->value(2);
  radio_set_index(tab->set_pack, 2);
  tab->x_choice->value(FV_MACH);
  tab->x_min->value(0.1);
  tab->x_max->value(1.5);
  testing::internal::CaptureStderr();
  view->Update(&data->Airplane);
  view->DrawData();
  testing::internal::GetCapturedStderr();
  pump(3);
  EXPECT_GT(view->iCurves, 1);
  EXPECT_GT(coloured_pixels(tab->graph), 300);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), picture("data_tab_f16_cm_both")));

  // A one-variable table: both choices inactive, X shows its variable.
  tab->item_choice->value(8);  // dCm/dQ over angle of attack
  radio_set_index(tab->set_pack, 0);
  testing::internal::CaptureStderr();
  view->Update(&data->Airplane);
  view->DrawData();
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(tab->x_choice->active());
  EXPECT_FALSE(tab->y_choice->active());
  EXPECT_EQ(tab->x_choice->value(), FV_ALPHA_DEG);

  // The view lets go of the chart before it frees its curves.
  view.reset();
  EXPECT_EQ(tab->graph->curve_count, 0);
}

// The X range starts as a Mach range; lift over the angle of attack in
// degrees takes the angle's own default range instead of 0.1 to 1.5 degrees,
// and a range the user then types is kept while the variable stays.
TEST_F(DataTab, TheDefaultRangeFollowsTheVariable) {
  testing::internal::CaptureStderr();
  view.reset(new DATA_VIEW(tab));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(tab->x_min->value(), 0.1);
  ASSERT_EQ(tab->x_max->value(), 1.5);
  auto update = [&] {
    testing::internal::CaptureStderr();
    view->Update(&data->Airplane);
    view->DrawData();
    testing::internal::GetCapturedStderr();
  };
  tab->item_choice->value(0);  // "Lift coefficient versus AoA"
  tab->x_choice->value(FV_MACH);
  update();
  ASSERT_EQ(tab->x_choice->value(), FV_ALPHA_DEG);
  EXPECT_EQ(tab->x_min->value(), -5);
  EXPECT_EQ(tab->x_max->value(), 20);
  EXPECT_DOUBLE_EQ(tab->graph->x_min, -5);
  EXPECT_DOUBLE_EQ(tab->graph->x_min + tab->graph->x_range, 20);

  tab->x_min->value(-10);
  tab->x_max->value(45);
  update();
  EXPECT_EQ(tab->x_min->value(), -10);
  EXPECT_EQ(tab->x_max->value(), 45);
  EXPECT_DOUBLE_EQ(tab->graph->x_min + tab->graph->x_range, 45);

}

TEST_F(DataTab, NothingToPlotShowsAnEmptyChartWithTheTitle) {
  testing::internal::CaptureStderr();
  view.reset(new DATA_VIEW(tab));
  data->Airplane.Aero[0].AeroData.AeroChar[AC_Cmda_prim]->DeleteTabs();
  tab->item_choice->value(9);  // alpha-dot
  view->Update(&data->Airplane);
  view->DrawData();
  testing::internal::GetCapturedStderr();
  pump(3);
  EXPECT_EQ(view->iEmpty, 1);
  EXPECT_STREQ(tab->graph->y_caption, "dCm/dAlpha_dot");
  EXPECT_EQ(coloured_pixels(tab->graph), 0);
  const tarn_gui_test::IMAGE img = tarn_gui_test::read_widget(tab->graph->chart);
  EXPECT_GT(tarn_gui_test::count_unlike(img, 255, 255, 255), 100) << "axes drawn";
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), picture("data_tab_empty")));
}

TEST_F(DataTab, RangePairsKeepTheMinimumBelowAndMarkTheXChoice) {
  tab->x_choice->clear_changed();
  tab->x_min->value(2);
  tab->x_min->do_callback();
  // The pair swapped: the typed 2 kept, as the maximum.
  EXPECT_DOUBLE_EQ(tab->x_min->value(), 1.5);
  EXPECT_DOUBLE_EQ(tab->x_max->value(), 2);
  EXPECT_TRUE(tab->x_choice->changed());
  tab->x_choice->clear_changed();
  tarn_gui_test::click_widget(tab->set_buttons[1]);
  EXPECT_TRUE(tab->x_choice->changed());
}

// Slope of a table between two angles of attack [deg], the rest 0.
double slope(TAB_DATA* t, double a0, double a1) {
  double v0[kFlightVarCount] = {}, v1[kFlightVarCount] = {};
  v0[FV_ALPHA_DEG] = a0;
  v1[FV_ALPHA_DEG] = a1;
  return (t->Value(v1) - t->Value(v0)) / (a1 - a0);
}

TEST_F(MarginTab, F16AveragesMatchTheTablesSlopes) {
  testing::internal::CaptureStderr();
  view.reset(new DATA_VIEW(nullptr));
  // Averages over 2 .. 3 deg: every coarse point lies in the tables' 0 .. 5
  // deg segment, where both tables are linear.
  tab->alfa_min_a->value(2);
  tab->alfa_max_a->value(3);
  view->BindMargins(tab, &data->Airplane);
  view->DrawMargins();
  testing::internal::GetCapturedStderr();
  pump(3);
  AERO_SET& set = data->Airplane.Aero[0];
  TAB_DATA** t = set.AeroData.AeroChar;
  const double x_cg = data->Airplane.Masses[0].x, mass = data->Airplane.Masses[0].M;
  const double hn = 100 * x_cg / set.MAC - 100 * slope(t[AC_Cm], 0, 5) / slope(t[AC_Cz], 0, 5);
  EXPECT_NEAR(tab->static_fixed[0]->value(), hn, 1e-6);
  double v[kFlightVarCount] = {};
  v[FV_ALPHA_DEG] = 2.5;  // the mean of a linear Cmq over 2 .. 3 deg
  const double k = 1.225 / 4 * set.S * set.MAC / mass;
  EXPECT_NEAR(tab->control_fixed[0]->value(), hn - 100 * k * t[AC_CmdQ]->Value(v), 1e-6);
  EXPECT_TRUE(tab->static_fixed[1]->active());
  EXPECT_TRUE(std::isfinite(tab->static_fixed[1]->value()));
  EXPECT_STREQ(tab->set1_name->value(), set.Info);
  EXPECT_TRUE(tab->set2_name->visible());
  EXPECT_FALSE(tab->static_free[0]->active());
  EXPECT_EQ(tab->static_free[0]->value(), 0.0);
  ASSERT_TRUE(tarn_gui_test::save_png(tarn_gui_test::read_window(window.get()), picture("margins_f16")));
}

TEST_F(MarginTab, EverySetChoiceAndModeDrawsCurves) {
  testing::internal::CaptureStderr();
  view.reset(new DATA_VIEW(nullptr));
  testing::internal::GetCapturedStderr();
  struct CASE {
    int set_choice, mode, kind;
  };
  // Set 1's Cm has no Mach axis, set 2's has one.
  const CASE cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 2}, {1, 1, 0}, {2, 0, 0}, {2, 1, 2}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.set_choice * 10 + c.mode);
    radio_set_index(tab->set_pack, c.set_choice);
    radio_set_index(tab->kind_group, c.kind);
    tab->x_choice->value(c.mode);
    tab->alfa_min->value(-5);
    tab->alfa_max->value(20);
    tarn_test::ui().Clear();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    view->BindMargins(tab, &data->Airplane);
    view->DrawMargins();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    pump(3);
    EXPECT_TRUE(tarn_test::ui().entries.empty());
    EXPECT_GE(view->iCurves, c.set_choice == 2 ? 2 : 1);
    for (int i = 0; i < view->iCurves; ++i) {
      ASSERT_GE(view->N[i], 2);
      for (int o = 0; o < view->N[i]; ++o) ASSERT_TRUE(std::isfinite(view->Ywyn[i][o]));
    }
    EXPECT_STREQ(tab->graph->x_caption, c.mode == 0 ? "Mach number" : "Angle of Attack [deg]");
    EXPECT_STREQ(tab->graph->y_caption, c.kind == 0 ? "Static margin Hn [% MAC]" : "Controllability margin Hm [% MAC]");
    EXPECT_GT(coloured_pixels(tab->graph), 200);
    ASSERT_TRUE(tarn_gui_test::save_png(
        tarn_gui_test::read_window(window.get()),
        picture("margins_set" + std::to_string(c.set_choice) + "_mode" + std::to_string(c.mode))));
  }
}

TEST_F(MarginTab, WithoutASecondSetColumnTwoIsZeroAndInactive) {
  testing::internal::CaptureStderr();
  view.reset(new DATA_VIEW(nullptr));
  data->Airplane.iAero2 = 0;
  view->BindMargins(tab, &data->Airplane);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(tab->static_fixed[1]->value(), 0.0);
  EXPECT_FALSE(tab->static_fixed[1]->active());
  EXPECT_FALSE(tab->control_fixed[1]->active());
  EXPECT_FALSE(tab->set2_name->visible());
}

TEST_F(MarginTab, EveryRangeAndButtonMarksTheXChoice) {
  Fl_Valuator* inputs[] = {tab->alfa_min, tab->alfa_max, tab->mach_min, tab->mach_max,
                           tab->alfa_min_a, tab->alfa_max_a, tab->mach_min_a, tab->mach_max_a};
  for (Fl_Valuator* in : inputs) {
    tab->x_choice->clear_changed();
    in->do_callback();
    EXPECT_TRUE(tab->x_choice->changed());
  }
  tab->x_choice->clear_changed();
  tarn_gui_test::click_widget(tab->kind_buttons[2]);
  EXPECT_TRUE(tab->x_choice->changed());
  EXPECT_EQ(radio_get_index(tab->kind_group), 2);
  EXPECT_FALSE(tab->kind_buttons[1]->active());
  EXPECT_FALSE(tab->kind_buttons[3]->active());
}

// ------------------------------------------------------------- the windows

// Types text into a value input of a shown window and presses Enter.
void type_into(Fl_Value_Input* field, const char* text) {
  tarn_gui_test::click_widget(field);
  field->input.position(0, field->input.size());
  Fl_Window* w = field->window();
  for (const char* c = text; *c; ++c) tarn_gui_test::send_key(w, *c);
  tarn_gui_test::send_key(w, FL_Enter);
}

class CheckWindow : public tarn_gui_test::GuiTest {};

TEST_F(CheckWindow, RowsMapToTheirConfigurationKeysByName) {
  CheckDataWindow w;
  auto config = std::make_unique<TARN_config>();
  config->SetDefaults();
  w.SetRanges(config->Analyser);
  struct ROW {
    const char* label;
    double min, max;
  };
  // The configuration's defaults as each row must show them.
  const ROW rows[] = {
      {"Side force derivative with respect to sideslip angle [1/rad]", -2, 0},
      {"Yawing moment derivative with respect to sideslip angle [1/rad]", 0, 0.5},
      {"Lift force derivative with respect to pitch rate [1/rad]", -5, -0.5},
      {"Pitching moment derivative with respect to pitch rate [1/rad]", -15, -0.5},
      {"Pitching moment derivative with respect to Alpha dot [1/rad]", -4, 0},
      {"Rolling moment derivative with respect to roll rate [1/rad]", -0.9, -0.1},
      {"Rolling moment derivative with respect to yaw rate [1/rad]", -0.5, 0.8},
      {"Yawing moment derivative with respect to yaw rate [1/rad]", -1, -0.005},
      {"Lift force derivative with respect to elevator deflection [1/rad]", 0, 4},
      {"Rolling moment derivative with respect to ailerons deflection [1/rad]", -1.5, 0},
      {"Side force derivative with respect to rudder deflection [1/rad]", 0, 1},
  };
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.label);
    Fl_Widget* lo = tarn_gui_test::find_by_label(w.window, r.label);
    ASSERT_NE(lo, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<Fl_Value_Input*>(lo)->value(), r.min);
    const int row = static_cast<int>(
        std::find_if(std::begin(kCheckDataRowTable), std::end(kCheckDataRowTable),
                     [&](const CHECK_DATA_ROW& x) { return std::string(x.label) == r.label; }) -
        kCheckDataRowTable);
    EXPECT_EQ(w.Field(row, 0), lo);
    EXPECT_DOUBLE_EQ(w.Field(row, 1)->value(), r.max);
  }
  EXPECT_EQ(w.state_group->children(), 22);
  EXPECT_EQ(w.control_group->children(), 12);
  // Back into the configuration's order unchanged.
  ANALYSER_RANGE back[kAnalyserRanges];
  w.GetRanges(back);
  for (int i = 0; i < kAnalyserRanges; ++i) {
    EXPECT_EQ(back[i].min, config->Analyser[i].min) << kAnalyserNames[i];
    EXPECT_EQ(back[i].max, config->Analyser[i].max) << kAnalyserNames[i];
  }
}

TEST_F(CheckWindow, TypedValuesKeepEachPairOrderedAndTheButtonsHide) {
  CheckDataWindow w;
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.window));
  const int lp = 7;  // "Rolling moment derivative with respect to roll rate [1/rad]"
  ASSERT_STREQ(kCheckDataRowTable[lp].name, "LP");
  w.Field(lp, 0)->value(0.5);
  w.Field(lp, 1)->value(0.6);
  type_into(w.Field(lp, 1), "0.2");
  EXPECT_DOUBLE_EQ(w.Field(lp, 1)->value(), 0.5);
  w.Field(lp, 1)->value(0.8);
  type_into(w.Field(lp, 0), "1");
  EXPECT_DOUBLE_EQ(w.Field(lp, 0)->value(), 0.8);
  tarn_gui_test::click_widget(w.apply_button);
  EXPECT_TRUE(w.window->shown());
  tarn_gui_test::click_widget(w.ok_button);
  EXPECT_FALSE(w.window->shown());
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.window));
  tarn_gui_test::click_widget(w.cancel_button);
  EXPECT_FALSE(w.window->shown());
}

class InterpWindow : public tarn_gui_test::GuiTest {};

TEST_F(InterpWindow, ElevenRowsPerColumnLinedUpAndASetSwitchAsksForTenRefills) {
  InterpolationWindow w;
  EXPECT_EQ(w.iRefresh, 0);
  ASSERT_EQ(w.extrapolation->children(), 11);
  ASSERT_EQ(w.degrees->children(), 11);
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.window));
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(w.extrapolation->child(i)->y(), 26 + 24 * i) << i;
    EXPECT_EQ(w.degrees->child(i)->y(), 26 + 24 * i) << i;
    EXPECT_STREQ(w.extrapolation->child(i)->label(), kInterpolationRowNames[i]);
  }
  int flags[11], degrees[11];
  group_get_buttons(w.extrapolation, flags, 11);
  group_get_values_int(w.degrees, degrees, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(flags[i], 1);
    EXPECT_EQ(degrees[i], 1);
  }
  EXPECT_EQ(radio_get_index(w.set_group), 0);
  tarn_gui_test::click_widget(w.set_buttons[1]);
  EXPECT_EQ(w.iRefresh, 10);
  EXPECT_EQ(radio_get_index(w.set_group), 1);
  tarn_gui_test::click_widget(w.apply_button);
  EXPECT_TRUE(w.window->shown());
  tarn_gui_test::click_widget(w.ok_button);
  EXPECT_FALSE(w.window->shown());
}

}  // namespace
