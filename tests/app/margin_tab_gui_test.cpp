// The Margins tab inside the application: its fields to and from the
// configuration, the data view bound to it, and a data load while it is
// shown rebuilding the view once.
#include <gtest/gtest.h>

#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Value_Input.H>

#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "panels/data_view.h"
#include "panels/margin_group.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"

using tarn_app_test::APP_RUN;

namespace {

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

class MarginTabTest : public tarn_gui_test::GuiTest {};

TEST_F(MarginTabTest, FieldsGoToTheConfigurationAndBack) {
  APP_RUN app({"Margins", kLight});
  MarginGroup& m = *app->pMainWindow->margin_group;
  TARN_config& c = *app->pConfig;
  struct FIELD {
    const char* key;
    Fl_Value_Input* widget;
    double* value;
  };
  const std::vector<FIELD> fields = {
      {"Marg_Alfa_min", m.alfa_min, &c.Marg_Alfa_min},     {"Marg_Alfa_max", m.alfa_max, &c.Marg_Alfa_max},
      {"Marg_Mach_min", m.mach_min, &c.Marg_Mach_min},     {"Marg_Mach_max", m.mach_max, &c.Marg_Mach_max},
      {"Marg_Alfa_min_a", m.alfa_min_a, &c.Marg_Alfa_min_a}, {"Marg_Alfa_max_a", m.alfa_max_a, &c.Marg_Alfa_max_a},
      {"Marg_Mach_min_a", m.mach_min_a, &c.Marg_Mach_min_a}, {"Marg_Mach_max_a", m.mach_max_a, &c.Marg_Mach_max_a},
  };
  for (size_t i = 0; i < fields.size(); ++i) fields[i].widget->value(1.5 + static_cast<double>(i));
  m.x_choice->value(1);
  for (int i = 0; i < 4; ++i) m.kind_buttons[i]->value(i == 2 ? 1 : 0);
  app->StoreMarginTab();
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(*fields[i].value, 1.5 + static_cast<double>(i)) << fields[i].key;
  EXPECT_EQ(c.Marg_Data_xvar, 1);
  EXPECT_EQ(c.Marg_Data_zvar, 2);

  for (size_t i = 0; i < fields.size(); ++i) *fields[i].value = -2.0 - static_cast<double>(i);
  c.Marg_Data_xvar = 0;
  c.Marg_Data_zvar = 0;
  app->LoadMarginTab();
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].widget->value(), -2.0 - static_cast<double>(i)) << fields[i].key;
  EXPECT_EQ(m.x_choice->value(), 0);
  EXPECT_EQ(m.kind_buttons[0]->value(), 1);
  EXPECT_EQ(m.kind_buttons[2]->value(), 0);
}

TEST_F(MarginTabTest, ShownTabIsBoundToTheDataAndALoadRebuildsTheViewOnce) {
  APP_RUN app({"Margins", kF16});
  MainWindow& w = *app->pMainWindow;
  MarginGroup& m = *w.margin_group;
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  w.ShowTab(w.margins_tab);
  app.Passes(1);
  EXPECT_EQ(std::string(m.view_frame->label()), std::string("Results for: ") + app->pConfig->DataDir);
  EXPECT_TRUE(m.set_pack->active());  // the F-16 has a second set
  ASSERT_NE(app->pDataView, nullptr);
  EXPECT_FALSE(m.x_choice->changed());
  // The margin curves drawn on the tab's chart.
  ASSERT_TRUE(tarn_gui_test::show_and_wait(w.main_window));
  app.Passes(1);
  tarn_gui_test::pump(5);
  const tarn_gui_test::IMAGE chart = tarn_gui_test::read_widget(reinterpret_cast<Fl_Widget*>(m.graph_group));
  EXPECT_TRUE(tarn_gui_test::save_png(chart, std::string(TARN_BINARY_DIR) + "/app_margin_tab.png"));
  int curve = 0;  // pixels of the blue margin curve
  for (int y = 0; y < chart.h; ++y) {
    for (int x = 0; x < chart.w; ++x) {
      const unsigned char* p = chart.at(x, y);
      if (p[2] > 100 && p[0] < 90 && p[1] < 90) ++curve;
    }
  }
  EXPECT_GT(curve, 100);

  // A load while the tab is shown: one new view, the check asked for, and
  // the handlers after the Margins tab see no load request.
  const DATA_VIEW* before = app->pDataView;
  std::vector<std::string> log;
  app->pHandlerLog = &log;
  app->iDataViewReset = 0;
  app->iReloadData = 1;
  app.Passes(1);
  app->pHandlerLog = nullptr;
  EXPECT_NE(app->pDataView, before);
  EXPECT_EQ(app->iDataViewReset, 1);
  EXPECT_EQ(app->iReloadData, 0);

  // The light sample has one set: "1st" and inactive.
  APP_RUN light({"Margins", kLight});
  MainWindow& lw = *light->pMainWindow;
  light.Passes(1);
  lw.ShowTab(lw.margins_tab);
  lw.margin_group->set_buttons[1]->value(1);
  lw.margin_group->set_buttons[0]->value(0);
  light.Passes(1);
  EXPECT_FALSE(lw.margin_group->set_pack->active());
  EXPECT_EQ(lw.margin_group->set_buttons[0]->value(), 1);
}

}  // namespace
