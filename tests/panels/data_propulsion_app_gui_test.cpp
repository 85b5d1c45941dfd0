// The Data and propulsion tabs inside the application: after the sample
// F-16 is loaded, showing the Data tab builds its view and runs the data
// check once with its report in the console, "Aero data type" follows the
// sets' data types, and showing the propulsion tab computes the thrust
// curves of the loaded table.
#include <gtest/gtest.h>

#include <FL/Fl_Menu_Item.H>

#include <cstdlib>
#include <memory>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "app/main_window.h"
#include "app/tarn_main.h"
#include "panels/data_group.h"
#include "panels/data_view.h"
#include "panels/propulsion_group.h"
#include "panels/thrust_graph.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

using tarn_app_test::APP_RUN;

const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

class TabsInTheApplication : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    // No shader-cache thread under the leak scan.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    tarn_gui_test::GuiTest::SetUp();
  }
};

TEST_F(TabsInTheApplication, DataAndPropulsionTabsFollowTheLoadedSample) {
  APP_RUN app({"Sample", kF16});
  tarn_test::ui().Clear();
  app.Passes(1);
  ASSERT_EQ(app->iDataLoaded, 1);
  MainWindow& w = *app->pMainWindow;
  // Set 2 of the sample is made of compact matrices.
  EXPECT_TRUE(w.mi_aero_type->active());
  // Loaded while the Data tab was hidden: the check waits for the tab.
  EXPECT_TRUE(tarn_test::ui().Of("message").empty());

  w.ShowTab(w.data_tab);
  app.Passes(3);
  ASSERT_NE(app->pDataView, nullptr);
  EXPECT_GT(app->pDataView->iCurves, 0);
  EXPECT_EQ(tarn_test::ui().Of("message").size(), 1u);
  EXPECT_EQ(std::string(w.data_group->data_frame->label()).rfind("Review data from: ", 0), 0u);

  w.ShowTab(w.propulsion_tab);
  app.Passes(2);
  ASSERT_NE(app->pThrustGraph, nullptr);
  EXPECT_EQ(app->pThrustGraph->iCurves, app->pTarnData->Airplane.Thrust->NY);

  // The sample's first set alone is a set of tables: "Aero data type" goes.
  app->pTarnData->Airplane.iAero2 = 0;
  app.Passes(1);
  EXPECT_FALSE(w.mi_aero_type->active());
}

}  // namespace
