// Every criterion chart drawn on a real chart window from one synthetic
// table of 3 altitudes x 4 airspeeds, read back pixel by pixel and saved as
// PNG (build folder, criteria_charts_png/).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "criteria_charts/dutch_roll_charts.h"
#include "criteria_charts/lateral_charts.h"
#include "criteria_charts/phugoid_charts.h"
#include "criteria_charts/short_period_charts.h"
#include "tests/criteria_charts/chart_picture.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

using namespace chart_picture;

// The usual grid, with a roll-spiral oscillation in place of the roll and
// spiral roots at the highest altitude.
std::vector<STAB_POINT> table_3x4() {
  // Rows hold 4 points per altitude and are indexed row * 4 + column. Row 2 is the highest
  // altitude.
  std::vector<STAB_POINT> t = stab_fixture::grid(3, 4);
  for (int k = 0; k < 4; ++k) {
    STAB_POINT& p = t[2 * 4 + k];
    // Roots 6 and 7 are first marked unidentified, then filled with the conjugate pair -0.5 ±
    // 0.8i.
    for (int j = 6; j < 8; ++j) p.Eigen.iMode[j] = MODE_UNIDENTIFIED;
    stab_fixture::set_root(p.Eigen, 6, MODE_ROLL_SPIRAL, -0.5, 0.8);
    stab_fixture::set_root(p.Eigen, 7, MODE_ROLL_SPIRAL, -0.5, -0.8);
  }
  return t;
}

struct CHART_MAKER {
  const char* name;
  // Returns a new chart, and the caller takes ownership.
  std::function<TARN_GRAPH*()> make;
};

class CriteriaChartsOnScreen : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    // The plot sits at (10, 10) and is 640 x 480 pixels; the read-back width check in the test
    // depends on this.
    window.reset(new Fl_Window(660, 500, "criteria charts"));
    plot = new Plot2D(10, 10, 640, 480);
    // Closing the child lists of the plot and the window keeps later widgets out of them.
    plot->end();
    window->end();
    ASSERT_TRUE(tarn_gui_test::show_and_wait(window.get()));
  }
  // Destroying the window also destroys the plot, which is its FLTK child, so plot dangles after
  // this.
  void TearDown() override { window.reset(); }
  std::unique_ptr<Fl_Window> window;
  Plot2D* plot = nullptr;
};

TEST_F(CriteriaChartsOnScreen, EveryChartDrawsItsBoundariesAndPoints) {
  const std::vector<STAB_POINT> t = table_3x4();
  const CHART_MAKER makers[] = {
      {"sc_ph_icao", [] { return new SC_PH_ICAO; }},       {"sc_ph_mil_dr", [] { return new SC_PH_MIL_DR; }},
      {"sc_ph_mil_t2", [] { return new SC_PH_MIL_T2; }},   {"sc_sp_esdu", [] { return new SC_SP_ESDU; }},
      {"sc_sp_icao", [] { return new SC_SP_ICAO; }},       {"sc_sp_cap", [] { return new SC_SP_CAP; }},
      {"sc_sp_mil_f_a", [] { return new SC_SP_MIL_F_A; }}, {"sc_sp_mil_f_b", [] { return new SC_SP_MIL_F_B; }},
      {"sc_sp_mil_f_c", [] { return new SC_SP_MIL_F_C; }}, {"sc_sp_mil_dr_ac", [] { return new SC_SP_MIL_DR_AC; }},
      {"sc_sp_mil_dr_b", [] { return new SC_SP_MIL_DR_B; }}, {"sc_dr_cs", [] { return new SC_DR_CS; }},
      {"sc_dr_mil_a", [] { return new SC_DR_MIL_A; }},     {"sc_dr_mil_b", [] { return new SC_DR_MIL_B; }},
      {"sc_dr_mil_c", [] { return new SC_DR_MIL_C; }},     {"sc_r_po", [] { return new SC_R_PO; }},
      {"sc_r_mil_a", [] { return new SC_R_MIL_A; }},       {"sc_r_mil_b", [] { return new SC_R_MIL_B; }},
      {"sc_r_mil_c", [] { return new SC_R_MIL_C; }},       {"sc_s_mil_ac", [] { return new SC_S_MIL_AC; }},
      {"sc_s_mil_b", [] { return new SC_S_MIL_B; }},       {"sc_rs_mil_bc", [] { return new SC_RS_MIL_BC; }},
  };
  const std::string dir = png_dir();
  for (const CHART_MAKER& m : makers) {
    SCOPED_TRACE(m.name);
    std::unique_ptr<TARN_GRAPH> chart(m.make());
    // A fresh tee is made for each chart over the same Plot2D, so each chart's records start
    // empty.
    TEE_WINDOW w(plot);
    chart->SetWindow(&w);
    // Boundaries alone.
    chart->Draw();
    PICTURE bare = read_chart(plot);
    ASSERT_EQ(bare.w, 640);
    // Boundaries and plain curves are checked in the same way.
    std::vector<REC_CURVE> lines = w.boundaries;
    lines.insert(lines.end(), w.curves.begin(), w.curves.end());
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(curve_shown(bare, plot, lines[i])) << "boundary " << i;
    // With the points, fitted to the data; the legend box (which may cover
    // points) is left out for the check and drawn in the saved picture.
    chart->iShowData = 1;
    w.SetLegendOn(0);
    chart->SetData(t.data(), 3, 4);
    // The point check below is only meaningful if SetData accepted the table.
    ASSERT_EQ(chart->iData, 1);
    chart->Draw();
    // Curves recorded after this count are the data rows added by ShowData.
    const size_t level_curves = w.curves.size();
    chart->ShowData();
    const PICTURE full = read_chart(plot);
    ASSERT_GT(w.curves.size(), level_curves);
    const CHART_AXIS xa = plot->XAxis(), ya = plot->YAxis();
    for (size_t c = level_curves; c < w.curves.size(); ++c) {
      const REC_CURVE& row = w.curves[c];
      ASSERT_FALSE(row.x.empty());
      for (size_t k = 0; k < row.x.size(); ++k) {
        const double x = chart_position(xa, row.x[k]), y = chart_position(ya, row.y[k]);
        // A margin of -1 widens the area by one unit, so points exactly on the frame pass.
        EXPECT_TRUE(inside(plot->PlotArea(), x, y, -1)) << "row " << c << " point " << k;
        // Looks within a radius of 4 around each point, with the default tolerance of 90.
        EXPECT_TRUE(colour_near(full, x, y, 4, row.colour)) << "row " << c << " point " << k;
      }
    }
    w.SetLegendOn(1);
    // The chart is redrawn with the legend before saving, and the PNG is named after the chart.
    chart->Draw();
    chart->ShowData();
    EXPECT_TRUE(save(read_chart(plot), dir + "/" + m.name + ".png"));
  }
}

}  // namespace
