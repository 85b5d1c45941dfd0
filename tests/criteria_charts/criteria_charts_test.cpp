// Every criterion chart through a recording window: texts, boundary curves,
// default and fitted ranges, labels, phase and class rules and the placing
// of computed points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "criteria_charts/dutch_roll_charts.h"
#include "criteria_charts/lateral_charts.h"
#include "criteria_charts/phugoid_charts.h"
#include "criteria_charts/short_period_charts.h"
#include "tests/criteria_charts/boundary_tables.h"
#include "tests/criteria_charts/recording_window.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

using stab_fixture::point;
// Knots per metre per second, so 50 m/s is about 97.19 knots.
constexpr double kKn = 1.94384449;

struct CHART_CASE {
  const char* name;
  std::function<TARN_GRAPH*()> make;
  const char* title;
  const char* xlabel;  // before the first drawing
  const char* ylabel;
  const char* dynres;
  // curves and points are the expected iNoCurves and iNoDTot, and speed_axis is what HasSpeedAxis
  // must return.
  int log_x, log_y, curves, points, speed_axis;
  double x0, x1, y0, y1;  // default ranges (m/s for speed axes)
  double note_x, note_y;  // not-identified note (m/s for speed axes)
  // This is the eigenmode the chart plots. MODE_ROLL without a speed axis marks the pilot-opinion
  // chart, which is given no data in the note test.
  int mode;
};

const std::vector<CHART_CASE>& cases() {
  // Built once, on the first call, and shared by every test that calls it.
  static const std::vector<CHART_CASE> c = {
      {"PH_ICAO", [] { return new SC_PH_ICAO; }, "ICAO Recommended Phugoid Characteristics",
       "2 x zeta x omega [rad/s]", "Phugoid Period [s]", "Not identified Phugoid", 0, 0, 2, 59, 0, -0.04, 0.08, 0,
       125, -0.01, 100, MODE_PHUGOID},
      {"PH_MIL_DR", [] { return new SC_PH_MIL_DR; },
       "Phugoid - Minimum damping ratio , MIL-F-8785C, Levels: 1 and 2", "V [m/s]", "Damping Ratio [-]",
       "Not identified Phugoid", 0, 0, 2, 4, 1, 50, 200, -0.01, 0.1, 90, 0.06, MODE_PHUGOID},
      {"PH_MIL_T2", [] { return new SC_PH_MIL_T2; }, "Phugoid - Minimum T2, MIL-F-8785C, Level 3", "V [m/s]",
       "T2 [s]", "Not identified Phugoid", 0, 0, 2, 4, 1, 50, 200, -20, 100, 90, 40, MODE_PHUGOID},
      {"SP_ESDU", [] { return new SC_SP_ESDU; }, "ESDU Short Period Opinion Contours, ESDU 92006",
       "Damping Ratio [-]", "Undamped Natural Frequency [rad/s]", "Not identified Short Period Mode", 1, 0, 11, 120,
       0, 0.1, 4, 0, 6, 0.3, 4, MODE_SHORT_PERIOD},
      {"SP_ICAO", [] { return new SC_SP_ICAO; }, "ICAO Criteria for Short Period Characteristics", "Period [s]",
       "Time to Half Amplitude [s]", "Not identified Short Period Mode", 0, 0, 3, 13, 0, 0.1, 10, 0, 2, 3, 1.5,
       MODE_SHORT_PERIOD},
      {"SP_CAP", [] { return new SC_SP_CAP; }, "Control Anticipation Parameter (CAP), Phase B",
       "Damping Ratio (SP)", "Control Anticipation Parameter (CAP)", "Not identified Short Period Mode", 1, 1, 3, 12,
       0, 0.1, 5, 0.01, 10, 0.3, 0.75, MODE_SHORT_PERIOD},
      {"SP_MIL_F_A", [] { return new SC_SP_MIL_F_A; }, "MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase A",
       "n/alpha [1/rad]", "Undamped Natural Frequency [rad/s]", "Not identified Short Period Mode", 1, 1, 3, 12, 0, 1,
       100, 0.1, 100, 3, 10, MODE_SHORT_PERIOD},
      {"SP_MIL_F_B", [] { return new SC_SP_MIL_F_B; }, "MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase B",
       "n/alpha [1/rad]", "Undamped Natural Frequency [rad/s]", "Not identified Short Period Mode", 1, 1, 2, 8, 0, 1,
       100, 0.1, 100, 3, 10, MODE_SHORT_PERIOD},
      {"SP_MIL_F_C", [] { return new SC_SP_MIL_F_C; }, "MIL-F-8785C Spec. Short Period C.A.P Evaluation, Phase C",
       "n/alpha [1/rad]", "Undamped Natural Frequency [rad/s]", "Not identified Short Period Mode", 1, 1, 2, 10, 0, 1,
       100, 0.1, 100, 3, 10, MODE_SHORT_PERIOD},
      {"SP_MIL_DR_AC", [] { return new SC_SP_MIL_DR_AC; },
       "Short Period - Damping ratio criteria, MIL-F-8785C, Phases: A and C", "V [m/s]", "Damping ratio [-]",
       "Not identified Short Period Mode", 0, 0, 5, 10, 1, 50, 200, 0, 2.5, 90, 1, MODE_SHORT_PERIOD},
      {"SP_MIL_DR_B", [] { return new SC_SP_MIL_DR_B; }, "Short Period - Damping ratio criteria, MIL-F-8785C, Phase B",
       "V [m/s]", "Damping ratio [-]", "Not identified Short Period Mode", 0, 0, 4, 8, 1, 50, 200, 0, 2.5, 90, 1,
       MODE_SHORT_PERIOD},
      {"DR_CS", [] { return new SC_DR_CS; }, "CS-23 ( JAR 23 ) Dutch Roll", "V [m/s]", "-xsi/eta",
       "Not identified Dutch Roll Mode", 0, 0, 1, 2, 1, 50, 200, 0, 0.5, 65, 0.3, MODE_DUTCH_ROLL},
      {"DR_MIL_A", [] { return new SC_DR_MIL_A; }, "Minimum Dutch Roll MIL-F-8785C, Phase A",
       "Undamped Natural Frequency [rad/s]", "Damping Ratio [-]", "Not identified Dutch Roll Mode", 0, 0, 3, 154, 0,
       0, 3, -0.02, 0.3, 0.6, 0.15, MODE_DUTCH_ROLL},
      {"DR_MIL_B", [] { return new SC_DR_MIL_B; }, "Minimum Dutch Roll MIL-F-8785C, Phase B",
       "Undamped Natural Frequency [rad/s]", "Damping Ratio [-]", "Not identified Dutch Roll Mode", 0, 0, 3, 154, 0,
       0, 3, -0.02, 0.2, 0.6, 0.1, MODE_DUTCH_ROLL},
      {"DR_MIL_C", [] { return new SC_DR_MIL_C; }, "Minimum Dutch Roll MIL-F-8785C, Phase C",
       "Undamped Natural Frequency [rad/s]", "Damping Ratio [-]", "Not identified Dutch Roll Mode", 0, 0, 3, 154, 0,
       0, 3, -0.02, 0.2, 0.6, 0.15, MODE_DUTCH_ROLL},
      {"R_PO", [] { return new SC_R_PO; }, "Pilot opinion Boundaries for Roll Rate Evaluation",
       "Roll Mode Time Constant [sec]", "Roll Acceleration [rad/s^2]", "Not identified Roll Mode", 1, 1, 12, 143, 0,
       0.1, 10, 0.1, 10, 0.4, 2.0, MODE_ROLL},
      {"R_MIL_A", [] { return new SC_R_MIL_A; }, "Roll mode time constant criteria, MIL-F-8785C, Phase A", "V [m/s]",
       "Time Constant [s]", "Not identified Roll mode", 0, 0, 3, 6, 1, 50, 200, 0, 13, 90, 5, MODE_ROLL},
      {"R_MIL_B", [] { return new SC_R_MIL_B; }, "Roll mode time constant criteria, MIL-F-8785C, Phase B", "V [m/s]",
       "Time Constant [s]", "Not identified Roll mode", 0, 0, 3, 6, 1, 50, 200, 0, 13, 90, 5, MODE_ROLL},
      {"R_MIL_C", [] { return new SC_R_MIL_C; }, "Roll mode time constant criteria, MIL-F-8785C, Phase C", "V [m/s]",
       "Time Constant [s]", "Not identified Roll mode", 0, 0, 3, 6, 1, 50, 200, 0, 13, 90, 5, MODE_ROLL},
      {"S_MIL_AC", [] { return new SC_S_MIL_AC; }, "Spiral - Minimum T2, MIL-F-8785C, Phases: A and C", "V [m/s]",
       "T2 [s]", "Not identified Spiral", 0, 0, 4, 8, 1, 50, 200, -10, 20, 90, 5, MODE_SPIRAL},
      {"S_MIL_B", [] { return new SC_S_MIL_B; }, "Spiral - Minimum T2, MIL-F-8785C, Phase B", "V [m/s]", "T2 [s]",
       "Not identified Spiral", 0, 0, 4, 8, 1, 50, 200, -10, 30, 90, 10, MODE_SPIRAL},
      {"RS_MIL_BC", [] { return new SC_RS_MIL_BC; }, "Roll-Spiral Criteria, MIL-F-8785C, Phases: B and C", "V [m/s]",
       "zeta x omega [rad/s]", "Not identified Roll-spiral", 0, 0, 3, 6, 1, 50, 200, 0, 1, 90, 0.6,
       MODE_ROLL_SPIRAL},
  };
  return c;
}

// Speed value in the axis unit of (kind, unit).
double in_unit(double ms, double mach, int kind, int unit) {
  // For Mach (kind 3), the unit and the m/s value are both ignored.
  if (kind == 3) return mach;
  // Unit 1 is km/h and unit 2 is knots; any other unit is m/s. So 50 m/s gives 180 km/h or about
  // 97.19 knots.
  return unit == 1 ? ms * 3.6 : unit == 2 ? ms * kKn : ms;
}

TEST(CriteriaCharts, TextsAxesBoundaryCountsDefaultRangesAndNote) {
  // Results without any eigenvalue of the chart's mode (only unidentified
  // roots); the pilot-opinion chart plots every point and so never notes.
  std::vector<STAB_POINT> none = {point(80, 0, {{MODE_UNIDENTIFIED, -1, 0}})};
  // The single data point is at 80 m/s and zero altitude and has one unidentified root, so no
  // chart finds its mode in it.
  for (const CHART_CASE& c : cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TARN_GRAPH> chart(c.make());
    EXPECT_STREQ(chart->cTitle, c.title);
    EXPECT_STREQ(chart->cXlabel, c.xlabel);
    EXPECT_STREQ(chart->cYlabel, c.ylabel);
    EXPECT_STREQ(chart->cDynRes, c.dynres);
    EXPECT_EQ(chart->HasSpeedAxis(), c.speed_axis);
    EXPECT_EQ(chart->iLogX, c.log_x);
    EXPECT_EQ(chart->iLogY, c.log_y);
    EXPECT_EQ(chart->iNoCurves, c.curves);
    EXPECT_EQ(chart->iNoDTot, c.points);
    // Covers kind 0 (TAS) and kind 3 (Mach), each with all three units. For Mach the unit changes
    // no value but still appears in the caption.
    for (int kind : {0, 3}) {
      for (int unit : {0, 1, 2}) {
        RECORDING_WINDOW w;
        chart->SetWindow(&w);
        chart->iSpeedKind = kind;
        chart->iSpeedUnit = unit;
        // The pilot-opinion chart (roll mode, no speed axis) is not given data, yet iData must
        // still be 0.
        if (c.mode != MODE_ROLL || c.speed_axis) chart->SetData(none.data(), 1, 1);
        EXPECT_EQ(chart->iData, 0);
        // The chart is drawn, shown and drawn again. After that sequence the note and the default
        // ranges must still be in place.
        chart->Draw();
        chart->ShowData();
        chart->Draw();
        EXPECT_EQ(w.log_x, c.log_x);
        EXPECT_EQ(w.log_y, c.log_y);
        EXPECT_EQ(w.zero_lines, 0);
        EXPECT_EQ(w.y_caption, c.ylabel);
        const double sx = c.speed_axis ? (kind == 3 ? 0 : 1) : 1;
        // Speed ranges are converted from m/s. For Mach they run from 0 to 0.8.
        const double x0 = c.speed_axis ? in_unit(c.x0, 0, kind, unit) : c.x0;
        const double x1 = c.speed_axis ? in_unit(c.x1, 0.8, kind, unit) : c.x1;
        EXPECT_NEAR(w.x_lo, x0, 1e-9 + 0 * sx) << kind << unit;
        EXPECT_NEAR(w.x_hi, x1, 1e-9) << kind << unit;
        EXPECT_DOUBLE_EQ(w.y_lo, c.y0);
        EXPECT_DOUBLE_EQ(w.y_hi, c.y1);
        const REC_TEXT* note = w.FindText(c.dynres);
        ASSERT_NE(note, nullptr) << kind << unit;
        // The note's x is converted the same way. For Mach it stands at 0.2.
        const double nx = c.speed_axis ? in_unit(c.note_x, 0.2, kind, unit) : c.note_x;
        EXPECT_NEAR(note->x, nx, 1e-9) << kind << unit;
        EXPECT_DOUBLE_EQ(note->y, c.note_y);
        // The note style is the same on every chart: colour 12, font 13, size 16.
        EXPECT_EQ(note->colour, 12);
        EXPECT_EQ(note->font, 13);
        EXPECT_EQ(note->size, 16);
        if (c.speed_axis) {
          const char* kinds[] = {"TAS", "EAS", "CAS", "Mach"};
          const char* units[] = {" [m/s]", " [km/h]", " [knots]"};
          // Each unit string starts with a blank, so the caption has two blanks, as in "TAS
          // [m/s]". Mach captions still carry a unit string.
          EXPECT_EQ(w.x_caption, std::string(kinds[kind]) + " " + units[unit]);
        } else {
          EXPECT_EQ(w.x_caption, c.xlabel);
        }
        // The chart is detached before w goes out of scope at the end of this iteration.
        chart->pWin = nullptr;
        chart->iWinSet = 0;
      }
    }
  }
}

void expect_curves(const RECORDING_WINDOW& w, const std::vector<chart_tables::CURVE_POINTS>& want) {
  // An ASSERT here ends only this helper, not the calling test. Counts are checked before any
  // points are compared.
  ASSERT_EQ(w.boundaries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(w.boundaries[i].x.size(), want[i].x.size()) << "curve " << i;
    for (size_t k = 0; k < want[i].x.size(); ++k) {
      // EXPECT_DOUBLE_EQ allows 4 ULPs, so the chart must produce these values almost bit for bit.
      EXPECT_DOUBLE_EQ(w.boundaries[i].x[k], want[i].x[k]) << "curve " << i << " point " << k;
      EXPECT_DOUBLE_EQ(w.boundaries[i].y[k], want[i].y[k]) << "curve " << i << " point " << k;
    }
  }
}

template <class CHART>
RECORDING_WINDOW drawn(CHART& chart) {
  RECORDING_WINDOW w;
  chart.SetWindow(&w);
  chart.Draw();
  // Detached so the chart keeps no pointer to the local recorder that is returned.
  chart.pWin = nullptr;
  chart.iWinSet = 0;
  return w;
}

TEST(CriteriaCharts, BoundaryCurvesAsPublished) {
  using chart_tables::CURVE_POINTS;
  {
    SC_PH_ICAO c;
    // The second curve starts empty and is filled from the period table in the loop below.
    std::vector<CURVE_POINTS> want = {{{-0.025, -0.025, 0, 0}, {125, 15, 15, 0}}, {{}, {}}};
    const std::vector<double> period = chart_tables::phugoid_icao_period();
    for (int k = 0; k < 55; ++k) {
      // The 55 x positions start at 0.0055 and step by 0.001, so k = 54 gives 0.0595. Each is
      // paired with the period of the same index.
      want[1].x.push_back(0.0055 + 0.001 * k);
      want[1].y.push_back(period[k]);
    }
    RECORDING_WINDOW w = drawn(c);
    expect_curves(w, want);
    EXPECT_EQ(w.boundaries[0].colour, 12);
    EXPECT_EQ(w.boundaries[1].colour, 2);
  }
  {
    SC_SP_ESDU c;
    RECORDING_WINDOW w = drawn(c);
    expect_curves(w, chart_tables::esdu());
    // These are the colours of the 11 ESDU contours, in drawing order.
    const int colours[] = {12, 12, 12, 2, 2, 2, 2, 10, 10, 10, 10};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(w.boundaries[i].colour, colours[i]);
  }
  {
    SC_R_PO c;
    RECORDING_WINDOW w = drawn(c);
    expect_curves(w, chart_tables::roll_opinion());
    for (int i = 0; i < 12; ++i) {
      // The first six curves are dashed (0xF00F), 1.5 wide and in colour 5. The other six are
      // solid, 2.5 wide and in colours 6, 6, 2, 2, 10, 10.
      EXPECT_EQ(w.boundaries[i].colour, i < 6 ? 5 : i < 8 ? 6 : i < 10 ? 2 : 10);
      EXPECT_FLOAT_EQ(w.boundaries[i].width, i < 6 ? 1.5f : 2.5f);
      EXPECT_EQ(w.boundaries[i].stipple, i < 6 ? 0xF00F : 0xFFFF);
    }
  }
  {
    SC_SP_ICAO c;
    // Each expected curve is written inline as {x values, y values}.
    expect_curves(drawn(c), {{{0, 2.5, 4, 8, 10}, {0, 1.8, 1.8, 1.0, 1.0}},
                             {{0, 2.75, 4, 7.5, 10}, {0, 1.2, 1.2, 0.5, 0.5}},
                             {{0, 2.75, 10}, {0, 0.15, 0.15}}});
  }
  {
    SC_SP_CAP c;
    expect_curves(drawn(c), {{{0.35, 0.35, 1.3, 1.3, 0.35}, {0.085, 3.6, 3.6, 0.085, 0.085}},
                             {{0.25, 0.25, 2.0, 2.0, 0.25}, {0.038, 10, 10, 0.038, 0.038}},
                             {{0.15, 0.15}, {0.01, 10}}});
  }
  {
    SC_SP_MIL_F_A a;
    RECORDING_WINDOW w = drawn(a);
    expect_curves(w, {{{100, 3.5, 1, 1, 100}, {5.5, 1.0, 1, 1.75, 18}},
                      {{100, 2.5, 1, 1, 100}, {4.0, 0.6, 0.6, 3.2, 32.5}},
                      {{2.5, 1}, {0.6, 0.38}}});
    // In Phase A the first curve is dashed and the second is solid.
    EXPECT_EQ(w.boundaries[0].stipple, 0xF00F);
    EXPECT_EQ(w.boundaries[1].stipple, 0xFFFF);
    SC_SP_MIL_F_B b;
    expect_curves(drawn(b), {{{100, 1, 1, 100}, {2.9, 0.3, 1.75, 18}}, {{100, 1, 1, 100}, {1.9, 0.2, 3.2, 32.5}}});
    SC_SP_MIL_F_C cc;
    // Rounded literals such as 2.68328 and 18.9737 are compared to within 4 ULPs, so the chart
    // must hold these very numbers.
    expect_curves(drawn(cc), {{{100, 3.0625, 2, 2, 100}, {4.0, 0.7, 0.7, 2.68328, 18.9737}},
                              {{100, 1.6667, 1, 1, 100}, {3.0984, 0.4, 0.4, 3.16228, 31.6228}}});
  }
}

TEST(CriteriaCharts, HorizontalLevelLines) {
  struct CASE {
    const char* name;
    std::function<TARN_GRAPH*()> make;
    std::vector<double> y;
    std::vector<int> colour;
  } lines[] = {
      {"PH_MIL_DR", [] { return new SC_PH_MIL_DR; }, {0, 0.04}, {12, 10}},
      {"PH_MIL_T2", [] { return new SC_PH_MIL_T2; }, {0, 55}, {10, 12}},
      {"SP_MIL_DR_AC", [] { return new SC_SP_MIL_DR_AC; }, {0.35, 1.3, 0.25, 2.0, 0.15}, {10, 10, 2, 2, 12}},
      {"SP_MIL_DR_B", [] { return new SC_SP_MIL_DR_B; }, {0.3, 2.0, 0.2, 0.15}, {10, 10, 2, 12}},
      {"DR_CS", [] { return new SC_DR_CS; }, {0.0523}, {12}},
      {"S_MIL_AC", [] { return new SC_S_MIL_AC; }, {12, 8, 4, 0}, {10, 2, 12, 10}},
      {"S_MIL_B", [] { return new SC_S_MIL_B; }, {20, 8, 4, 0}, {10, 2, 12, 10}},
      {"RS_MIL_BC", [] { return new SC_RS_MIL_BC; }, {0.5, 0.3, 0.15}, {10, 2, 12}},
      // Roll-mode lines of the default class (Class I).
      {"R_MIL_A", [] { return new SC_R_MIL_A; }, {1.0, 1.4, 10}, {10, 2, 12}},
      {"R_MIL_B", [] { return new SC_R_MIL_B; }, {1.4, 3.0, 10}, {10, 2, 12}},
      {"R_MIL_C", [] { return new SC_R_MIL_C; }, {1.0, 1.4, 10}, {10, 2, 12}},
  };
  for (const CASE& c : lines) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TARN_GRAPH> chart(c.make());
    RECORDING_WINDOW w;
    chart->SetWindow(&w);
    chart->Draw();
    // Each expected y is one horizontal boundary, in drawing order.
    ASSERT_EQ(w.boundaries.size(), c.y.size());
    for (size_t i = 0; i < c.y.size(); ++i) {
      // Every level line spans x from 0 to 1000 and is drawn solid at width 2.5.
      EXPECT_EQ(w.boundaries[i].x, (std::vector<double>{0, 1000}));
      EXPECT_EQ(w.boundaries[i].y, (std::vector<double>{c.y[i], c.y[i]}));
      EXPECT_EQ(w.boundaries[i].colour, c.colour[i]);
      EXPECT_FLOAT_EQ(w.boundaries[i].width, 2.5f);
      EXPECT_EQ(w.boundaries[i].stipple, 0xFFFF);
    }
  }
}

struct LABEL {
  const char* first_line;
  // nth picks which text with this first line to check, counting from 0. It is needed for charts
  // that repeat a label.
  int nth;
  size_t lines;
  double x, y;
  int colour, font, size;
};

void expect_labels(const RECORDING_WINDOW& w, const std::vector<LABEL>& labels, size_t total) {
  // The total counts every recorded text, so an extra label fails the test even when every listed
  // one matches.
  EXPECT_EQ(w.texts.size(), total);
  for (const LABEL& l : labels) {
    const REC_TEXT* t = w.FindText(l.first_line, l.nth);
    ASSERT_NE(t, nullptr) << l.first_line;
    EXPECT_EQ(t->lines.size(), l.lines) << l.first_line;
    EXPECT_NEAR(t->x, l.x, 1e-9) << l.first_line;
    EXPECT_NEAR(t->y, l.y, 1e-9) << l.first_line;
    EXPECT_EQ(t->colour, l.colour) << l.first_line;
    EXPECT_EQ(t->font, l.font) << l.first_line;
    EXPECT_EQ(t->size, l.size) << l.first_line;
  }
}

TEST(CriteriaCharts, LabelsOfTheFixedAxisCharts) {
  {
    SC_PH_ICAO c;
    expect_labels(drawn(c),
                  {{"UNACCEPTABLE", 0, 1, -0.03, 5, 12, 0, -1},
                   {"ACCEPTABLE", 0, 3, -0.019, 42, 6, 0, -1},
                   {"SATISFACTORY", 0, 3, 0.025, 56, 2, 0, -1}},
                  3);
  }
  {
    SC_SP_ESDU c;
    expect_labels(drawn(c),
                  {{"Excessive", 0, 4, 0.12, 3.5, 6, 13, 12},
                   {"Response too", 0, 2, 2, 3.5, 6, 13, 12},
                   {"Excessive compensation", 0, 2, 0.45, 0.5, 6, 13, 12},
                   {"Too rapid an initial response -", 0, 2, 0.45, 5.6, 6, 13, 12},
                   {"UNACCEPTABLE", 0, 1, 0.4, 1, 12, 13, 15},
                   {"Poor", 0, 1, 0.32, 4.5, 6, 13, 14},
                   {"Satisfactory", 0, 1, 0.55, 3, 10, 13, 14},
                   {"Acceptable", 0, 1, 0.7, 4.3, 2, 13, 14}},
                  8);
  }
  {
    SC_SP_ICAO c;
    expect_labels(drawn(c),
                  {{"UNACCEPTABLE", 0, 1, 4, 0.06, 12, 0, -1},
                   {"Pilot Rating 3.5", 0, 1, 2.5, 1.22, 2, 0, -1},
                   {"Pilot Rating 6.5", 0, 1, 2.4, 1.82, 10, 0, -1},
                   {"SATISFACTORY", 0, 3, 6, 0.35, 2, 0, -1}},
                  4);
  }
  {
    SC_SP_CAP c;
    expect_labels(drawn(c),
                  {{"LEVEL 3", 0, 1, 0.16, 0.02, 12, 0, -1},
                   {"LEVEL 2", 0, 1, 1.2, 0.045, 2, 0, -1},
                   {"LEVEL 1", 0, 1, 0.37, 3.0, 10, 0, -1},
                   {"SATISFACTORY", 0, 3, 6, 0.35, 2, 0, -1}},
                  4);
  }
  {
    SC_SP_MIL_F_A a;
    expect_labels(drawn(a),
                  {{"Level 1", 0, 1, 15, 2.8, 2, 0, -1},
                   {"Level 1", 1, 1, 15, 5.5, 2, 0, -1},
                   {"Level 2", 0, 1, 15, 10, 10, 0, -1},
                   {"Level 2", 1, 1, 1.3, 0.65, 10, 0, -1},
                   {"Level 2 & 3", 0, 1, 15, 1.75, 10, 0, -1},
                   {"Level 3", 0, 1, 1.1, 0.47, 12, 0, -1}},
                  6);
    SC_SP_MIL_F_B b;
    expect_labels(drawn(b),
                  {{"Level 1", 0, 1, 15, 1.5, 2, 0, -1},
                   {"Level 2", 0, 1, 15, 10, 10, 0, -1},
                   {"Level 2 & 3", 0, 1, 15, 0.85, 10, 0, -1}},
                  3);
    SC_SP_MIL_F_C cc;
    const RECORDING_WINDOW w = drawn(cc);
    expect_labels(w,
                  {{"Level 1", 0, 1, 15, 2, 2, 0, -1},
                   {"Level 2", 0, 1, 15, 10, 10, 0, -1},
                   {"Level 1", 1, 2, 2.15, 1.5, 2, 0, -1},
                   {"Level 2", 1, 2, 1.05, 1.5, 10, 0, -1}},
                  4);
    // The second "Level 1" label of Phase C has "Class II-L" as its second line.
    EXPECT_EQ(w.FindText("Level 1", 1)->lines[1], "Class II-L");
  }
  {
    SC_R_PO c;
    expect_labels(drawn(c),
                  {{"Cooper-Harper", 0, 2, 0.6, 8.0, 6, 0, -1},
                   {"3.5", 0, 1, 0.5, 4.5, 6, 0, -1},
                   {"5.0", 0, 1, 1.5, 4.5, 2, 0, -1},
                   {"6.5", 0, 1, 2.2, 4.5, 10, 0, -1},
                   {"90 deg/s", 0, 1, 0.22, 8.0, 5, 13, 12},
                   {"60 deg/s", 0, 1, 0.11, 6.0, 5, 13, 12},
                   {"30 deg/s", 0, 1, 0.11, 3.0, 5, 13, 12},
                   {"10 deg/s", 0, 1, 0.11, 0.97, 5, 13, 12},
                   {"5.5 deg/s", 0, 1, 0.11, 0.55, 5, 13, 12},
                   {"3.0 deg/s", 0, 1, 0.11, 0.29, 5, 13, 12}},
                  10);
  }
}

TEST(CriteriaCharts, SpeedAxisLabelsStandRightOfTheRangeStart) {
  // Labels at xmin + offset; offsets per speed unit and for Mach.
  struct UNIT {
    int kind, unit;
  } units[] = {{0, 0}, {0, 1}, {1, 2}, {3, 1}};
  for (const UNIT& u : units) {
    SCOPED_TRACE(std::to_string(u.kind) + "/" + std::to_string(u.unit));
    // The range start is 50 m/s in the chosen unit, or 0 for Mach; in km/h it is 180.
    const double xmin = in_unit(50, 0, u.kind, u.unit);
    // The offsets are 3 m/s and 1 m/s, or 0.02 and 0.01 for Mach. In km/h, a Level label stands at
    // 180 + 10.8 = 190.8.
    const double level = in_unit(3, 0.02, u.kind, u.unit), small = in_unit(1, 0.01, u.kind, u.unit);
    auto draw = [&](TARN_GRAPH& g) {
      RECORDING_WINDOW w;
      g.SetWindow(&w);
      g.iSpeedKind = u.kind;
      g.iSpeedUnit = u.unit;
      g.Draw();
      // Only iWinSet is reset, and the recorder is returned by value.
      g.iWinSet = 0;
      return w;
    };
    SC_PH_MIL_DR dr;
    expect_labels(draw(dr),
                  {{"LEVEL 2 - Min. Damp. Ratio", 0, 1, xmin + level, 0.001, 12, 0, -1},
                   {"LEVEL 1 - Min. Damp. Ratio", 0, 1, xmin + level, 0.041, 10, 0, -1}},
                  2);
    SC_PH_MIL_T2 t2;
    expect_labels(draw(t2),
                  {{"Min. time to double amplitude", 0, 1, xmin + level, 56, 12, 0, -1},
                   {"UNACCEPTABLE", 0, 1, xmin + small, 25, 12, 13, 16},
                   {"ACCEPTABLE", 0, 1, xmin + small, 70, 2, 13, 16},
                   {"STABLE", 0, 1, xmin + small, -10, 10, 13, 16}},
                  4);
    // This chart uses 0.01 for Mach instead of the 0.02 in level, and level for every other speed
    // kind.
    const double ac = u.kind == 3 ? 0.01 : level;
    SC_SP_MIL_DR_AC spac;
    expect_labels(draw(spac),
                  {{"Level 1", 0, 1, xmin + ac, 0.8, 10, 0, 14},
                   {"Level 2", 0, 1, xmin + ac, 0.27, 2, 0, 14},
                   {"Level 2", 1, 1, xmin + ac, 1.93, 2, 0, 14},
                   {"Level 3", 0, 1, xmin + ac, 0.17, 12, 0, 14},
                   {"UNACCEPTABLE", 0, 1, xmin + ac, 0.02, 12, 13, 16}},
                  5);
    SC_SP_MIL_DR_B spb;
    // The ", Level 2" piece sits 15 m/s (0.09 Mach) right of the start, at the same height as the
    // second "Level 1".
    const double side = in_unit(15, 0.09, u.kind, u.unit);
    // The UNACCEPTABLE offset is 3 in the axis unit, not converted from m/s, or 0.02 for Mach.
    expect_labels(draw(spb),
                  {{"Level 1", 0, 1, xmin + level, 0.32, 10, 0, 14},
                   {"Level 2", 0, 1, xmin + level, 0.22, 2, 0, 14},
                   {"Level 1", 1, 1, xmin + level, 1.93, 10, 0, 14},
                   {", Level 2", 0, 1, xmin + side, 1.93, 2, 0, 14},
                   {"Level 3", 0, 1, xmin + level, 0.17, 12, 0, 11},
                   {"UNACCEPTABLE", 0, 1, xmin + (u.kind == 3 ? 0.02 : 3), 0.02, 12, 13, 16}},
                  6);
    SC_DR_CS cs;
    expect_labels(draw(cs),
                  {{"-xsi/eta=0.0523", 0, 1, xmin + level, 0.06, 12, 0, -1},
                   {"UNACCEPTABLE", 0, 1, xmin + small, 0.02, 12, 13, 16}},
                  2);
    SC_R_MIL_B rb;
    // The UNACCEPTABLE offset here is 1.0 in the axis unit, not converted, or 0.01 for Mach.
    expect_labels(draw(rb),
                  {{"Level 1", 0, 1, xmin + level, 0.9, 10, 0, -1},
                   {"Level 2", 0, 1, xmin + level, 3.15, 2, 0, -1},  // 1.05 x the limit of 3.0
                   {"Level 3", 0, 1, xmin + level, 10.1, 12, 0, -1},  // 1.01 x the limit of 10
                   {"UNACCEPTABLE", 0, 1, xmin + (u.kind == 3 ? 0.01 : 1.0), 11.5, 12, 13, 16}},
                  4);
    SC_S_MIL_B sb;
    expect_labels(draw(sb),
                  {{"Level 1", 0, 1, xmin + level, 20.25, 10, 0, -1},
                   {"Level 2", 0, 1, xmin + level, 8.25, 2, 0, -1},
                   {"Level 3", 0, 1, xmin + level, 4.25, 12, 0, -1},
                   {"UNACCEPTABLE", 0, 1, xmin + small, 1.0, 12, 13, 16},
                   {"STABLE", 0, 1, xmin + small, -5.0, 10, 13, 16}},
                  5);
    SC_S_MIL_AC sac;
    // Only the first label is checked, against a total of five texts.
    expect_labels(draw(sac), {{"Level 1", 0, 1, xmin + level, 12.25, 10, 0, -1}}, 5);
    SC_RS_MIL_BC rs;
    expect_labels(draw(rs),
                  {{"Level 1", 0, 1, xmin + level, 0.51, 10, 0, -1},
                   {"Level 2", 0, 1, xmin + level, 0.31, 2, 0, -1},
                   {"Level 3", 0, 1, xmin + level, 0.16, 12, 0, -1},
                   {"UNACCEPTABLE", 0, 1, xmin + small, 0.05, 12, 13, 16}},
                  4);
  }
}

TEST(CriteriaCharts, DutchRollLinesByPhaseAndClass) {
  struct CASE {
    int phase;  // 0 A, 1 B, 2 C
    int cls;
    // These are the Level 1 limits: minimum zeta, minimum omega, and the zeta x omega product of
    // the hyperbola.
    double zeta1, omega1, product1;
    double ymax;
    // Rows with omega1 of 1.0 expect 8 texts, and rows with 0.4 expect 7.
    size_t texts;
  } rows[] = {
      {0, 0, 0.19, 1.0, 0.35, 0.3, 8}, {0, 3, 0.19, 1.0, 0.35, 0.3, 8}, {0, 1, 0.19, 0.4, 0.35, 0.3, 7},
      {0, 2, 0.19, 0.4, 0.35, 0.3, 7}, {1, 0, 0.08, 0.4, 0.15, 0.2, 7}, {1, 2, 0.08, 0.4, 0.15, 0.2, 7},
      {2, 0, 0.08, 1.0, 0.15, 0.2, 8}, {2, 1, 0.08, 1.0, 0.15, 0.2, 8}, {2, 3, 0.08, 1.0, 0.15, 0.2, 8},
      {2, 2, 0.08, 0.4, 0.10, 0.2, 7},
  };
  for (const CASE& c : rows) {
    SCOPED_TRACE(std::to_string(c.phase) + " class " + std::to_string(c.cls));
    std::unique_ptr<SC_DR_MIL_MAIN> chart;
    if (c.phase == 0) chart.reset(new SC_DR_MIL_A);
    if (c.phase == 1) chart.reset(new SC_DR_MIL_B);
    if (c.phase == 2) chart.reset(new SC_DR_MIL_C);
    RECORDING_WINDOW w;
    chart->SetWindow(&w);
    chart->iClass = c.cls;
    chart->Draw();
    // Level 3 through the full picture, then Levels 1 and 2 curve by curve.
    ASSERT_EQ(w.boundaries.size(), 3u);
    ASSERT_EQ(w.curves.size(), 6u);
    // Curves 0 to 2 are Level 1 (damping, frequency, hyperbola), and curves 3 to 5 are Level 2 in
    // the same order.
    const REC_CURVE& damp1 = w.curves[0];
    const REC_CURVE& freq1 = w.curves[1];
    const REC_CURVE& hyp1 = w.curves[2];
    // The damping line spans x from -10 to 10 at height zeta1. The frequency line is vertical at
    // omega1 and spans y from -10 to 10.
    EXPECT_EQ(damp1.x, (std::vector<double>{-10, 10}));
    EXPECT_EQ(damp1.y, (std::vector<double>{c.zeta1, c.zeta1}));
    EXPECT_EQ(freq1.x, (std::vector<double>{c.omega1, c.omega1}));
    EXPECT_EQ(freq1.y, (std::vector<double>{-10, 10}));
    ASSERT_EQ(hyp1.x.size(), 150u);
    // Checks samples i = 0, 37, 74, 111 and 148. For example, i = 37 gives x = 37 x 10/150 + 0.01
    // ≈ 2.4767 and y = product1 / x.
    for (int i = 0; i < 150; i += 37) {
      const double x = i * (10.0 / 150) + 0.01;
      EXPECT_NEAR(hyp1.x[i], x, 1e-12);
      EXPECT_NEAR(hyp1.y[i], c.product1 / x, 1e-12);
    }
    EXPECT_EQ(damp1.colour, 12);
    EXPECT_EQ(freq1.stipple, 0xF00F);
    EXPECT_FLOAT_EQ(damp1.width, 1.0f);
    EXPECT_EQ(hyp1.colour, 2);
    EXPECT_FLOAT_EQ(hyp1.width, 2.5f);
    // Level 2: zeta 0.02, omega 0.4, product 0.05; Level 3 zero product.
    EXPECT_EQ(w.curves[3].y, (std::vector<double>{0.02, 0.02}));
    EXPECT_EQ(w.curves[4].x, (std::vector<double>{0.4, 0.4}));
    // The first point of the Level 2 hyperbola is at x = 0.01, so y = 0.05 / 0.01 = 5.
    EXPECT_NEAR(w.curves[5].y[0], 0.05 / 0.01, 1e-12);
    EXPECT_EQ(w.curves[5].colour, 10);
    // The Level 3 hyperbola has a zero product, so all 150 y values are 0.
    EXPECT_EQ(w.boundaries[2].y, std::vector<double>(150, 0.0));
    EXPECT_EQ(w.boundaries[2].colour, 12);
    EXPECT_EQ(w.boundaries[0].y, (std::vector<double>{0, 0}));
    // X runs from 0 to 3 for every row. Y runs from -0.02 up to 0.3 in Phase A and 0.2 in Phases B
    // and C.
    EXPECT_DOUBLE_EQ(w.x_lo, 0);
    EXPECT_DOUBLE_EQ(w.x_hi, 3);
    EXPECT_DOUBLE_EQ(w.y_lo, -0.02);
    EXPECT_DOUBLE_EQ(w.y_hi, c.ymax);
    EXPECT_EQ(w.texts.size(), c.texts);
  }
  // Texts of Phase A, Class I, and of Phase B.
  SC_DR_MIL_A a;
  expect_labels(drawn(a),
                {{"Min.", 0, 3, 1.03, 0.1, 12, 0, 14},
                 {"Min.", 1, 4, 0.43, 0.06, 12, 0, 14},
                 {"Level 1", 0, 2, 1.6, 0.24, 2, 1, 14},
                 {"Level 2", 0, 2, 1.1, 0.06, 10, 1, 14},
                 {"Level 3 zeta x omega = 0.00", 0, 1, 1.1, 0.002, 12, 1, 14},
                 {"Min. Damp. - Level 1", 0, 1, 2.2, 0.192, 12, 0, 14},
                 {"Min. Damp. - Level 2", 0, 1, 2.2, 0.022, 12, 0, 14},
                 {"Min. Damp. - Level 3", 0, 1, 2.2, 0.002, 12, 0, 14}},
                8);
  SC_DR_MIL_B b;
  expect_labels(drawn(b),
                {{"Level 1", 0, 2, 1.0, 0.16, 2, 1, 14},
                 {"Level 2", 0, 2, 1.0, 0.06, 10, 1, 14},
                 {"Min.", 0, 2, 0.43, 0.05, 12, 0, 14},
                 {"Level 3 zeta x omega = 0.00", 0, 1, 1.0, 0.002, 12, 1, 14},
                 {"Min. Damp. - Level 1", 0, 1, 2.2, 0.082, 12, 0, 14}},
                7);
  // Texts of Phase C, Class III.
  SC_DR_MIL_C c;
  c.iClass = 2;
  expect_labels(drawn(c),
                {{"Level 1", 0, 2, 1.1, 0.105, 2, 1, 14},
                 {"Min.", 0, 2, 0.43, 0.06, 12, 0, 14},
                 {"Level 2", 0, 2, 1.1, 0.06, 10, 1, 14},
                 {"Level 3 zeta x omega = 0.00", 0, 1, 1.1, 0.002, 12, 1, 14},
                 {"Min. Damp. - Level 1", 0, 1, 2.2, 0.082, 12, 0, 14}},
                7);
}

TEST(CriteriaCharts, RollModeLinesByPhaseAndClass) {
  struct CASE {
    int phase, cls;
    double l1, l2, l3;
  } rows[] = {{0, 0, 1.0, 1.4, 10}, {0, 3, 1.0, 1.4, 10}, {0, 1, 1.4, 3.0, 10}, {0, 2, 1.4, 3.0, 10},
              {1, 0, 1.4, 3.0, 10}, {1, 3, 1.4, 3.0, 10}, {2, 1, 1.0, 1.4, 10}, {2, 2, 1.4, 3.0, 10}};
  for (const CASE& c : rows) {
    std::unique_ptr<TARN_GRAPH> chart;
    if (c.phase == 0) chart.reset(new SC_R_MIL_A);
    if (c.phase == 1) chart.reset(new SC_R_MIL_B);
    if (c.phase == 2) chart.reset(new SC_R_MIL_C);
    RECORDING_WINDOW w;
    chart->SetWindow(&w);
    chart->iClass = c.cls;
    chart->Draw();
    ASSERT_EQ(w.boundaries.size(), 3u);
    // Level 1 is read from the first point of boundary 0 and Level 2 from the second point of
    // boundary 1. Each line is horizontal, so either end holds the level.
    EXPECT_EQ(w.boundaries[0].y[0], c.l1) << c.phase << c.cls;
    EXPECT_EQ(w.boundaries[1].y[1], c.l2) << c.phase << c.cls;
    EXPECT_EQ(w.boundaries[2].y[0], c.l3) << c.phase << c.cls;
    // Level 1 is wanted below its limit, where the level's time constants
    // lie; Level 2 just above its own, at 1.05 times it (the Level 1 limit
    // lies close below), and Level 3 just above its own, at 1.01 times it.
    EXPECT_LT(w.FindText("Level 1")->y, c.l1) << c.phase << c.cls;
    // For example, l2 = 3.0 puts Level 2 at 3.15, and l3 = 10 puts Level 3 at 10.1.
    EXPECT_NEAR(w.FindText("Level 2")->y, 1.05 * c.l2, 1e-9) << c.phase << c.cls;
    EXPECT_NEAR(w.FindText("Level 3")->y, 1.01 * c.l3, 1e-9) << c.phase << c.cls;
  }
}

// Drawn with fitting to data and shown once.
RECORDING_WINDOW fitted(TARN_GRAPH& g, const std::vector<STAB_POINT>& t, int rows, int per_row, int fit = 1) {
  RECORDING_WINDOW w;
  g.SetWindow(&w);
  // fit is stored as iShowData: 1 fits the ranges to the data, and 0 keeps the default ranges
  // whatever the data.
  g.iShowData = fit;
  // SetData comes before Draw, so Draw can already fit the ranges.
  g.SetData(t.data(), rows, per_row);
  g.Draw();
  g.ShowData();
  // Only iWinSet is cleared, and the recorder is returned by value.
  g.iWinSet = 0;
  return w;
}

TEST(CriteriaCharts, PhugoidPointsPlacedAndRanges) {
  // Unstable phugoid: 2 zeta omega = -2 Re < 0, left of the X = 0 line.
  std::vector<STAB_POINT> t = {point(60, 0, {{MODE_PHUGOID, 0.004, 0.15}})};
  // The root 0.004 ± 0.15i gives x = -2 x 0.004 = -0.008 and a period of 2π / 0.15 ≈ 41.9 s.
  SC_PH_ICAO icao;
  RECORDING_WINDOW w = fitted(icao, t, 1, 1);
  ASSERT_EQ(w.curves.size(), 1u);
  EXPECT_NEAR(w.curves[0].x[0], -0.008, 1e-12);
  EXPECT_NEAR(w.curves[0].y[0], 2 * M_PI / 0.15, 1e-9);
  // The point lies inside the default box, so fitting leaves the default ranges in place.
  EXPECT_DOUBLE_EQ(w.x_lo, -0.04);
  EXPECT_DOUBLE_EQ(w.x_hi, 0.08);
  EXPECT_DOUBLE_EQ(w.y_hi, 125);
  // Stable phugoid with T1/2 = 30 s: -30 in the T2 chart, range down to -30.
  const double re = -std::log(2.0) / 30;
  std::vector<STAB_POINT> s = {point(60, 0, {{MODE_PHUGOID, re, 0.15}}), point(80, 0, {{MODE_PHUGOID, re, 0.1}})};
  SC_PH_MIL_T2 t2;
  w = fitted(t2, s, 1, 2);
  ASSERT_EQ(w.curves.size(), 1u);
  EXPECT_NEAR(w.curves[0].y[0], -30, 1e-9);
  // The data's ranges widened by 5 % of their spans, so no point sits on the
  // frame (the Y data run from -30 up to the range start 1e-6).
  EXPECT_NEAR(w.y_lo, -30 - 0.05 * 30, 1e-6);
  EXPECT_DOUBLE_EQ(w.y_hi, 100);
  EXPECT_DOUBLE_EQ(w.x_lo, 60 - 0.05 * 20);  // the data's X range, not the default
  EXPECT_DOUBLE_EQ(w.x_hi, 80 + 0.05 * 20);
  // The stable point is drawn below the STABLE label.
  EXPECT_LT(w.curves[0].y[0], w.FindText("STABLE")->y);
  // Default fitting keeps the default ranges whatever the data.
  w = fitted(t2, s, 1, 2, 0);
  EXPECT_DOUBLE_EQ(w.x_lo, 50);
  EXPECT_DOUBLE_EQ(w.y_lo, -20);
}

TEST(CriteriaCharts, ShortPeriodPointsPlacedAndRanges) {
  // ICAO: period 3 s, T1/2 0.5 s between the green and light-red curves.
  const double re = -std::log(2.0) / 0.5, im = 2 * M_PI / 3;
  std::vector<STAB_POINT> t = {point(70, 0, {{MODE_SHORT_PERIOD, re, im}})};
  SC_SP_ICAO icao;
  RECORDING_WINDOW w = fitted(icao, t, 1, 1);
  EXPECT_NEAR(w.curves[0].x[0], 3, 1e-9);
  EXPECT_NEAR(w.curves[0].y[0], 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(w.x_lo, 0.1);
  EXPECT_DOUBLE_EQ(w.x_hi, 10);
  EXPECT_DOUBLE_EQ(w.y_hi, 2);
  // CAP: omega 3 rad/s, n/alpha 20 1/rad -> 0.45; zeta 0.6 inside Level 1.
  std::vector<STAB_POINT> cap = {point(70, 0, {{MODE_SHORT_PERIOD, -1.8, 2.4}})};
  // The root -1.8 ± 2.4i gives omega = hypot(1.8, 2.4) = 3 and zeta = 1.8 / 3 = 0.6, so CAP = 3^2
  // / 20 = 0.45.
  cap[0].dNAlpha = 20;
  SC_SP_CAP capc;
  w = fitted(capc, cap, 1, 1);
  EXPECT_NEAR(w.curves[0].x[0], 0.6, 1e-12);
  EXPECT_NEAR(w.curves[0].y[0], 9.0 / 20, 1e-12);
  // The same point in the Phase A CAP chart: (20, 3), default ranges kept.
  SC_SP_MIL_F_A fa;
  w = fitted(fa, cap, 1, 1);
  EXPECT_NEAR(w.curves[0].x[0], 20, 1e-12);
  EXPECT_NEAR(w.curves[0].y[0], 3, 1e-12);
  EXPECT_DOUBLE_EQ(w.x_lo, 1);
  EXPECT_DOUBLE_EQ(w.x_hi, 100);
  EXPECT_DOUBLE_EQ(w.y_lo, 0.1);
  EXPECT_DOUBLE_EQ(w.y_hi, 100);
  // n/alpha 150 widens the X range to 150; a damping ratio of 6 widens ESDU
  // and CAP to 6; each a little further on the logarithmic axis (x 1.15), so
  // the point is drawn whole.
  cap[0].dNAlpha = 150;
  w = fitted(fa, cap, 1, 1);
  // 150 x 1.15 = 172.5.
  EXPECT_DOUBLE_EQ(w.x_hi, 150 * 1.15);
  std::vector<STAB_POINT> over = {point(70, 0, {{MODE_SHORT_PERIOD, -6, 0}})};
  // The root -6 has no imaginary part, so the damping ratio of 6 is set on the record directly.
  over[0].Eigen.dDampR[0] = 6;
  over[0].dNAlpha = 5;
  SC_SP_ESDU esdu;
  w = fitted(esdu, over, 1, 1);
  // Only the top grows, and the bottom keeps the default of 0.1.
  EXPECT_DOUBLE_EQ(w.x_hi, 6 * 1.15);
  EXPECT_DOUBLE_EQ(w.x_lo, 0.1);
  w = fitted(capc, over, 1, 1);
  EXPECT_DOUBLE_EQ(w.x_hi, 6 * 1.15);
  // zeta 3 in the damping-ratio chart raises Y to 3; zeta < 0 lowers it.
  std::vector<STAB_POINT> dr = {point(70, 0, {{MODE_SHORT_PERIOD, -3, 0}}), point(90, 0, {{MODE_SHORT_PERIOD, 0.3, 2}})};
  dr[0].Eigen.dDampR[0] = 3;
  SC_SP_MIL_DR_AC drc;
  w = fitted(drc, dr, 1, 2);
  // The second point, root 0.3 ± 2i, has zeta = -0.3 / hypot(0.3, 2) ≈ -0.148. That makes the span
  // ≈ 3.148 and the pad ≈ 0.157 on each side.
  const double zeta_lo = -0.3 / std::hypot(0.3, 2.0), pad = 0.05 * (3 - zeta_lo);
  EXPECT_DOUBLE_EQ(w.y_hi, 3 + pad);
  EXPECT_NEAR(w.y_lo, zeta_lo - pad, 1e-12);
}

TEST(CriteriaCharts, LateralPointsPlacedAndRanges) {
  // CS-23: -xi/eta = -Re/|Im|.
  std::vector<STAB_POINT> t = {point(70, 0, {{MODE_DUTCH_ROLL, -0.2, 2.5}})};
  SC_DR_CS cs;
  RECORDING_WINDOW w = fitted(cs, t, 1, 1);
  // The root -0.2 ± 2.5i gives 0.2 / 2.5 = 0.08.
  EXPECT_NEAR(w.curves[0].y[0], 0.2 / 2.5, 1e-12);
  // Dutch roll MIL: (omega_n, zeta); fitting only grows the default box.
  SC_DR_MIL_B b;
  w = fitted(b, t, 1, 1);
  ASSERT_EQ(w.curves.size(), 7u);  // six level curves, then the points
  // omega_n = hypot(0.2, 2.5) ≈ 2.508 and zeta ≈ 0.0797. Both lie inside the default box (X 0 to
  // 3, Y -0.02 to 0.2), so the ranges stay as they are.
  EXPECT_NEAR(w.curves.back().x[0], std::hypot(0.2, 2.5), 1e-12);
  EXPECT_NEAR(w.curves.back().y[0], 0.2 / std::hypot(0.2, 2.5), 1e-12);
  EXPECT_DOUBLE_EQ(w.x_lo, 0);
  EXPECT_DOUBLE_EQ(w.x_hi, 3);
  EXPECT_DOUBLE_EQ(w.y_hi, 0.2);
  // Spiral: stable below zero, unstable above.
  std::vector<STAB_POINT> sp = {point(60, 0, {{MODE_SPIRAL, -0.05, 0}}), point(80, 0, {{MODE_SPIRAL, 0.1, 0}})};
  SC_S_MIL_AC s;
  w = fitted(s, sp, 1, 2);
  // T2 = ln 2 / Re: -0.05 gives about -13.86, drawn below zero, and 0.1 gives about 6.93.
  EXPECT_NEAR(w.curves[0].y[0], std::log(2.0) / -0.05, 1e-9);
  EXPECT_NEAR(w.curves[0].y[1], std::log(2.0) / 0.1, 1e-9);
  const double t2_lo = std::log(2.0) / -0.05, t2_hi = std::log(2.0) / 0.1;
  // The span is about 20.79, so y_lo ≈ -14.90. The top keeps the default 20 because both points
  // lie below it.
  EXPECT_NEAR(w.y_lo, t2_lo - 0.05 * (t2_hi - t2_lo), 1e-9);  // the data's span widened by 5 %
  EXPECT_DOUBLE_EQ(w.y_hi, 20);
  // Roll-spiral: zeta omega = -Re.
  std::vector<STAB_POINT> rs = {point(60, 0, {{MODE_ROLL_SPIRAL, -0.4, 0.9}})};
  SC_RS_MIL_BC rsc;
  w = fitted(rsc, rs, 1, 1);
  // The root -0.4 ± 0.9i gives zeta x omega = 0.4.
  EXPECT_NEAR(w.curves[0].y[0], 0.4, 1e-12);
  // Roll mode: the roll time constant of the point's roll response.
  std::vector<STAB_POINT> r = {point(60, 0, {{MODE_ROLL, -4, 0}})};
  r[0].Roll.dTR = 0.7;
  SC_R_MIL_C rc;
  w = fitted(rc, r, 1, 1);
  // The y value comes from Roll.dTR, not from the root -4.
  EXPECT_DOUBLE_EQ(w.curves[0].y[0], 0.7);
}

TEST(CriteriaCharts, PilotOpinionPlotsEveryConditionOfTheGrid) {
  // 3 altitudes x 5 airspeeds: 3 curves of 5 points, failed trims included.
  std::vector<STAB_POINT> t;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 5; ++k) {
      // Speeds run from 50 to 90 m/s in steps of 10, and the altitudes are 0, 1000 and 2000 m.
      STAB_POINT p = point(50 + 10 * k, 1000.0 * i, {});
      p.Roll.dTR = 0.5 + 0.1 * k;
      p.Roll.dOmxDotTR = 100 + 10 * i;
      // Every other condition is a failed trim, and the chart must still plot it.
      p.iTrimFail = (i + k) % 2;
      t.push_back(p);
    }
  }
  SC_R_PO chart;
  RECORDING_WINDOW w = fitted(chart, t, 3, 5);
  ASSERT_EQ(w.curves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(w.curves[i].x.size(), 5u);
    // x is dTR, so k = 4 gives 0.9.
    EXPECT_DOUBLE_EQ(w.curves[i].x[4], 0.5 + 0.4);
    // The roll acceleration is stored in deg/s^2 and plotted in rad/s^2, so 100 gives about 1.745.
    EXPECT_NEAR(w.curves[i].y[0], (100 + 10 * i) * M_PI / 180, 1e-12);
  }
  EXPECT_EQ(w.legend.size(), 3u);
  // The third row, at 2000 m, is named in km and ends with three blanks.
  EXPECT_EQ(w.legend[2].name, "H= 2.0 [km]   ");
  EXPECT_DOUBLE_EQ(w.x_lo, 0.1);
  EXPECT_DOUBLE_EQ(w.x_hi, 10);
  // Redrawing with data must not bring up the not-identified note.
  chart.Draw();
  EXPECT_EQ(w.FindText("Not identified Roll Mode"), nullptr);
}

}  // namespace
