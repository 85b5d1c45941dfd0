// The chart base: row tables, legends, styles, speed axes, ranges and the
// drawing sequence, seen through a recording window.
#include "criteria_charts/tarn_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "criteria_charts/phugoid_charts.h"
#include "criteria_charts/short_period_charts.h"
#include "tests/criteria_charts/recording_window.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

using stab_fixture::point;

// Rows of one airspeed each: row r holds a phugoid only where has[r].
std::vector<STAB_POINT> rows_with_phugoid(const std::vector<bool>& has, int per_row = 2) {
  std::vector<STAB_POINT> t;
  for (size_t r = 0; r < has.size(); ++r) {
    for (int k = 0; k < per_row; ++k) {
      const double v = 50 + 10 * k;
      if (has[r]) {
        t.push_back(point(v, 700.0 * (r + 1), {{MODE_PHUGOID, -0.01, 0.1 + 0.01 * k}}));
      } else {
        t.push_back(point(v, 700.0 * (r + 1), {{MODE_SHORT_PERIOD, -2, 3}}));
      }
    }
  }
  return t;
}

TEST(ChartBase, BaseTextsBoundaryAndStyles) {
  TARN_GRAPH g;
  EXPECT_STREQ(g.cTitle, " ");
  EXPECT_STREQ(g.cXlabel, " ");
  EXPECT_STREQ(g.cYlabel, " ");
  EXPECT_STREQ(g.cDynRes, " Not identified");
  ASSERT_EQ(g.iNoCurves, 1);
  EXPECT_EQ(g.iNoDTot, 1);
  EXPECT_EQ(g.iC[0], 9);
  EXPECT_FLOAT_EQ(g.fW[0], 1.5f);
  EXPECT_EQ(g.iS[0], 0xFFFF);
  EXPECT_EQ(g.iWinSet, 0);
  EXPECT_EQ(g.pNext, nullptr);
  EXPECT_EQ(g.iNoStyles, 28);
  // Style sets: entry e, k = e mod 14.
  struct CASE {
    int set, e, colour, marker, stipple;
  } cases[] = {{0, 0, 1, 3, 0x0FF0},  {0, 13, 14, 3, 0x0FF0}, {0, 14, 1, 3, 0xFFFF}, {1, 0, 13, 2, 0xFFFF},
               {1, 27, 0, 2, 0x0FF0}, {2, 5, 8, 1, 0xFFFF},   {2, 20, 7, 1, 0x0FF0}, {3, 3, 4, 4, 0x0FF0},
               {3, 16, 3, 4, 0xFFFF}};
  for (const CASE& c : cases) {
    EXPECT_EQ(g.iColR[c.set][c.e], c.colour) << c.set << " " << c.e;
    EXPECT_EQ(g.iCenR[c.set][c.e], c.marker) << c.set << " " << c.e;
    EXPECT_EQ(g.iStylR[c.set][c.e], c.stipple) << c.set << " " << c.e;
  }
}

TEST(ChartBase, RowsWithoutPointsLeaveNoGap) {
  std::vector<STAB_POINT> t = rows_with_phugoid({true, false, true});
  t[5].dH = 2500;  // second point of row 2: the first found point sets the altitude
  SC_PH_ICAO chart;
  chart.SetData(t.data(), 3, 2);
  ASSERT_EQ(chart.iNoRows, 2);
  EXPECT_EQ(chart.iData, 1);
  EXPECT_EQ(chart.iNoRD[0], 2);
  EXPECT_EQ(chart.iNoRD[1], 2);
  EXPECT_DOUBLE_EQ(chart.dAlt_km[0], 0.7);
  EXPECT_DOUBLE_EQ(chart.dAlt_km[1], 2.1);
  ASSERT_EQ(chart.iNoLegend, 2);
  EXPECT_STREQ(chart.cLegend[0].data(), "H= 0.7 [km]   ");
  EXPECT_STREQ(chart.cLegend[1].data(), "H= 2.1 [km]   ");
  // Failed trims drop out of the row; a row of failed points is not kept.
  for (int i = 0; i < 2; ++i) t[i].iTrimFail = 1;
  chart.SetData(t.data(), 3, 2);
  ASSERT_EQ(chart.iNoRows, 1);
  EXPECT_DOUBLE_EQ(chart.dAlt_km[0], 2.1);
}

TEST(ChartBase, SetDataWithAnEmptySizeKeepsTheChart) {
  std::vector<STAB_POINT> t = rows_with_phugoid({true});
  SC_PH_ICAO chart;
  chart.SetData(t.data(), 1, 2);
  for (auto sizes : {std::pair<int, int>{0, 2}, {1, 0}, {-1, 2}, {1, -5}}) {
    chart.SetData(t.data(), sizes.first, sizes.second);
    EXPECT_EQ(chart.iNoRows, 1);
    EXPECT_EQ(chart.iData, 1);
  }
  chart.ClearData();
  EXPECT_EQ(chart.iData, 0);
  EXPECT_EQ(chart.iNoLegend, 0);
}

// Thirty altitudes on a chart of 28 styles: the last two rows take the
// colours and markers of the first two again, in dash patterns of their
// own, on the chart and in their legend rows; no two rows of different
// altitudes look alike. The same with the second set beside them.
TEST(ChartBase, ThirtyRowsReuseTheColoursInDashesOfTheirOwn) {
  for (const bool second_set : {false, true}) {
    SCOPED_TRACE(second_set ? "with a second set" : "one set");
    std::vector<STAB_POINT> t = rows_with_phugoid(std::vector<bool>(30, true), 1);
    SC_PH_ICAO chart, other;
    RECORDING_WINDOW w;
    chart.SetWindow(&w);
    chart.SetData(t.data(), 30, 1);
    if (second_set) {
      other.SetData(t.data(), 30, 1);
      chart.pNext = &other;
      chart.iSecond = 1;
    }
    chart.Draw();
    chart.ShowData();
    const size_t rows = second_set ? 60u : 30u;
    ASSERT_EQ(w.curves.size(), rows);
    ASSERT_EQ(w.legend.size(), rows);
    for (int r = 0; r < 28; ++r) {
      EXPECT_EQ(w.curves[r].colour, chart.iColR[0][r]);
      EXPECT_EQ(w.curves[r].stipple, chart.iStylR[0][r]);
      EXPECT_EQ(w.curves[r].style, 3);  // triangles on the line
      EXPECT_FLOAT_EQ(w.curves[r].width, 2.5f);
    }
    for (int r : {28, 29}) {
      EXPECT_EQ(w.curves[r].colour, w.curves[r - 28].colour);
      EXPECT_EQ(w.curves[r].style, 3);
      EXPECT_NE(w.curves[r].stipple, w.curves[r - 28].stipple);
      EXPECT_NE(w.curves[r].stipple, w.curves[r - 14].stipple);
    }
    for (size_t i = 0; i < rows; ++i) {
      EXPECT_EQ(w.legend[i].colour, w.curves[i].colour);
      EXPECT_EQ(w.legend[i].stipple, w.curves[i].stipple);
      EXPECT_EQ(w.legend[i].marker, w.curves[i].style);
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(w.legend[i].colour == w.legend[j].colour && w.legend[i].stipple == w.legend[j].stipple &&
                     w.legend[i].marker == w.legend[j].marker)
            << "rows '" << w.legend[j].name << "' and '" << w.legend[i].name << "' look alike";
    }
    EXPECT_EQ(w.marker_size, 10);
  }
}

TEST(ChartBase, SpeedLabelAndAxisByKindAndUnit) {
  std::vector<STAB_POINT> t = {point(100, 0, {{MODE_PHUGOID, -0.01, 0.1}})};
  struct CASE {
    int kind, unit;
    const char* label;
    double x;
  } cases[] = {{0, 0, "TAS  [m/s]", 100},          {0, 1, "TAS  [km/h]", 360},
               {1, 2, "EAS  [knots]", 90 * 1.94384449}, {2, 0, "CAS  [m/s]", 91},
               {3, 1, "Mach  [km/h]", 100 / 340.0}, {3, 3, "Mach  [-]", 100 / 340.0}};
  for (const CASE& c : cases) {
    SC_PH_MIL_DR chart;
    RECORDING_WINDOW w;
    chart.SetWindow(&w);
    chart.SetData(t.data(), 1, 1);
    chart.iSpeedKind = c.kind;
    chart.iSpeedUnit = c.unit;
    chart.Draw();
    EXPECT_EQ(w.x_caption, c.label);
    EXPECT_NEAR(chart.dXR[0][0], c.x, 1e-9) << c.label;
  }
}

TEST(ChartBase, DataRangeStartsFromItsStartValues) {
  // X all negative: the data's x-max stays at the start value 1e-6.
  std::vector<STAB_POINT> t = {point(100, 0, {{MODE_PHUGOID, 0.02, 0.1}}), point(100, 0, {{MODE_PHUGOID, 0.05, 0.2}})};
  SC_PH_ICAO chart;
  chart.SetData(t.data(), 1, 2);
  const double x0 = 2 * (-0.02), x1 = 2 * (-0.05);  // 2 zeta omega = -2 Re
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  chart.GetDataRange(xmin, xmax, ymin, ymax, 0);
  EXPECT_NEAR(xmin, std::min(x0, x1), 1e-12);
  EXPECT_DOUBLE_EQ(xmax, 1e-6);
  EXPECT_NEAR(ymin, 2 * M_PI / 0.2, 1e-9);
  EXPECT_NEAR(ymax, 2 * M_PI / 0.1, 1e-9);
  // Merge keeps the incoming ends where they are wider.
  xmin = -1;
  xmax = 5;
  ymin = 0;
  ymax = 10;
  chart.GetDataRange(xmin, xmax, ymin, ymax, 1);
  EXPECT_DOUBLE_EQ(xmin, -1);
  EXPECT_DOUBLE_EQ(xmax, 5);
  EXPECT_DOUBLE_EQ(ymin, 0);
  EXPECT_NEAR(ymax, 2 * M_PI / 0.1, 1e-9);
  // Without data nothing changes.
  chart.ClearData();
  double a = 3, b = 4, c = 5, d = 6;
  chart.GetDataRange(a, b, c, d, 0);
  EXPECT_EQ(a + b + c + d, 18);
}

TEST(ChartBase, ZeroSpanRangesAreWidened) {
  struct CASE {
    double lo, hi, want_lo, want_hi;
  } cases[] = {{0, 0, -1, 1},       {5, 5, 4.5, 5.5},   {-3, -3, -3.3, -2.7},
               {0, 1e-6, -1, 1},    {2, 4, 2, 4},       {0.3, 0.3 + 2e-6, 0.3 + 1e-6 - 0.0300001, 0.3 + 1e-6 + 0.0300001}};
  for (const CASE& c : cases) {
    double lo = c.lo, hi = c.hi;
    TARN_GRAPH::VisibleRange(lo, hi);
    EXPECT_NEAR(lo, c.want_lo, 1e-6) << c.lo << " " << c.hi;
    EXPECT_NEAR(hi, c.want_hi, 1e-6) << c.lo << " " << c.hi;
  }
}

TEST(ChartBase, NonPositiveValuesStayOffLogarithmicAxes) {
  // ESDU: log X of damping ratio. An unstable short period (zeta < 0) has no
  // position: left out of the polyline and of the range.
  std::vector<STAB_POINT> t = {point(50, 0, {{MODE_SHORT_PERIOD, -2, 3}}), point(60, 0, {{MODE_SHORT_PERIOD, 0.5, 3}}),
                               point(70, 0, {{MODE_SHORT_PERIOD, -6, 1}})};
  SC_SP_ESDU chart;
  RECORDING_WINDOW w;
  chart.SetWindow(&w);
  chart.iShowData = 1;
  chart.SetData(t.data(), 1, 3);
  chart.Draw();
  chart.ShowData();
  ASSERT_EQ(w.curves.size(), 1u);
  ASSERT_EQ(w.curves[0].x.size(), 2u);
  for (double x : w.curves[0].x) EXPECT_GT(x, 0);
  // The range: default [0.1, 4] x [0, 6] grown by the two placeable points
  // (zeta = 6/sqrt(37) < 4 stays inside; omega = sqrt(37) > 6 widens Y), the
  // data's omega span [sqrt(13), sqrt(37)] padded by 5 % so its ends are
  // drawn whole.
  EXPECT_DOUBLE_EQ(w.x_lo, 0.1);
  EXPECT_DOUBLE_EQ(w.x_hi, 4);
  EXPECT_DOUBLE_EQ(w.y_lo, 0);
  EXPECT_NEAR(w.y_hi, std::sqrt(37.0) + 0.05 * (std::sqrt(37.0) - std::sqrt(13.0)), 1e-12);
  double xmin = 1, xmax = 1, ymin = 5, ymax = 5;
  chart.GetDataRange(xmin, xmax, ymin, ymax, 0);
  EXPECT_NEAR(xmin, 2 / std::hypot(2.0, 3.0), 1e-12);
  EXPECT_NEAR(xmax, 6 / std::hypot(6.0, 1.0), 1e-12);
}

TEST(ChartBase, CompanionPointsAndLegendsFollowTheChart) {
  std::vector<STAB_POINT> t1 = rows_with_phugoid({true, true});
  std::vector<STAB_POINT> t2 = rows_with_phugoid({true});
  SC_PH_ICAO chart, companion;
  RECORDING_WINDOW w;
  chart.SetWindow(&w);
  chart.pNext = &companion;
  chart.SetData(t1.data(), 2, 2);
  companion.SetData(t2.data(), 1, 2);
  chart.iSecond = 1;
  const char* name1 = " open";
  const char* name2 = " FCS";
  chart.cSetName1 = name1;
  chart.cSetName2 = name2;
  chart.Draw();
  chart.ShowData();
  ASSERT_EQ(w.curves.size(), 3u);
  ASSERT_EQ(w.legend.size(), 3u);
  EXPECT_EQ(w.legend[0].name, "H= 0.7 [km]    open");
  EXPECT_EQ(w.legend[1].name, "H= 1.4 [km]    open");
  EXPECT_EQ(w.legend[2].name, "H= 0.7 [km]    FCS");
  EXPECT_EQ(w.legend[2].colour, chart.iColR[2][0]);
  EXPECT_EQ(w.legend[2].marker, 1);
  EXPECT_EQ(w.curves[2].style, 1);
  // Legend switch off: points but no legend.
  w.legend_on = 0;
  chart.Draw();
  chart.ShowData();
  EXPECT_EQ(w.curves.size(), 3u);
  EXPECT_TRUE(w.legend.empty());
}

TEST(ChartBase, LongSetNamesAreCutToTheLegendText) {
  std::vector<STAB_POINT> t = rows_with_phugoid({true});
  SC_PH_ICAO chart;
  RECORDING_WINDOW w;
  chart.SetWindow(&w);
  chart.SetData(t.data(), 1, 2);
  const std::string longname(300, 'q');
  chart.cSetName1 = longname.c_str();
  chart.Draw();
  chart.ShowData();
  ASSERT_EQ(w.legend.size(), 1u);
  EXPECT_EQ(w.legend[0].name.size(), 99u);
  EXPECT_EQ(w.legend[0].name.substr(0, 14), "H= 0.7 [km]   ");
}

// A chart never given results says nothing; given results without a point
// of its mode it says so from its first drawing on, before any ShowData.
TEST(ChartBase, NotIdentifiedFromTheFirstDrawingOfResults) {
  std::vector<STAB_POINT> t = rows_with_phugoid({false});
  SC_PH_ICAO chart;
  RECORDING_WINDOW w;
  chart.SetWindow(&w);
  chart.Draw();
  EXPECT_EQ(w.FindText("Not identified Phugoid"), nullptr);
  chart.SetData(t.data(), 1, 2);
  EXPECT_EQ(chart.iData, 0);
  chart.Draw();
  const REC_TEXT* note = w.FindText("Not identified Phugoid");
  ASSERT_NE(note, nullptr);
  EXPECT_DOUBLE_EQ(note->x, -0.01);
  EXPECT_DOUBLE_EQ(note->y, 100);
  EXPECT_EQ(note->colour, 12);
  EXPECT_EQ(note->font, 13);
  EXPECT_EQ(note->size, 16);
  chart.ShowData();
  EXPECT_TRUE(w.curves.empty());
}

}  // namespace
