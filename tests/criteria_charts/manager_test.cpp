// The chart manager through a recording window, the result charts and the
// stability results report text.
#include "criteria_charts/criteria_charts_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/root_stability.h"
#include "criteria_charts/chart_table.h"
#include "criteria_charts/result_charts.h"
#include "tests/criteria_charts/recording_window.h"
#include "tests/criteria_charts/stab_fixture.h"

namespace {

using stab_fixture::point;

// The chart table: rows in index order, groups in one run each in the
// tab's order, and every builder makes a chart of its own.
TEST(ChartTable, RowsInIndexOrderGroupsContiguousBuildersMakeCharts) {
  int group = CHART_PHUGOID;
  for (int i = 0; i < kChartCount; ++i) {
    const CHART_ROW& r = kChartTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.index, i);
    EXPECT_TRUE(r.group == group || r.group == group + 1);
    group = r.group;
    EXPECT_GE(i, chart_group_first(r.group));
    EXPECT_LT(i, chart_group_first(r.group) + chart_group_size(r.group));
    EXPECT_NE(r.title[0], '\0');
    ASSERT_NE(r.make, nullptr);
    TARN_GRAPH* a = r.make();
    TARN_GRAPH* b = r.make();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    delete a;
    delete b;
  }
  EXPECT_EQ(group, CHART_CHARACTERISTIC);
  EXPECT_EQ(CRITERIA_CHARTS::kCriteria, chart_group_first(CHART_TRIM));
  // The manager's group sizes: all criteria, then group by group.
  CRITERIA_CHARTS m;
  EXPECT_EQ(m.iGroups[0], CRITERIA_CHARTS::kCriteria);
  int total = 0;
  for (int g = 0; g < CHART_GROUP_COUNT; ++g) {
    EXPECT_EQ(m.iGroups[g + 1], chart_group_size(static_cast<CHART_GROUP>(g))) << g;
    total += m.iGroups[g + 1];
  }
  EXPECT_EQ(total, CRITERIA_CHARTS::kCharts);
}

TEST(ChartManager, CompanionsBySecondSetAndClosedLoop) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(m.Chart(i)->pNext, m.Companion(i));
    EXPECT_EQ(m.Companion(i)->pNext, nullptr);
    EXPECT_EQ(m.Chart(i)->iWinSet, 1);
    EXPECT_EQ(m.Companion(i)->iWinSet, 0);
  }
  const std::vector<STAB_POINT> t1 = stab_fixture::grid(2, 3), t2 = stab_fixture::grid(1, 3, 70);
  struct CASE {
    const STAB_POINT* set2;
    int closed;
  } cases[] = {{nullptr, 0}, {t2.data(), 1}, {t2.data(), 0}, {nullptr, 1}};
  for (const CASE& c : cases) {
    m.SetData(t1.data(), 3, 2, c.set2, 3, 1, c.closed);
    EXPECT_EQ(m.iSecondSet, c.set2 ? 1 : 0);
    for (int i = 0; i < 40; ++i) {
      const int want = c.set2 && !(c.closed && kChartTable[i].open_loop_only) ? 1 : 0;
      EXPECT_EQ(m.Chart(i)->iSecond, want) << i << " closed " << c.closed;
      // A companion not handed this set holds nothing of an earlier one.
      if (!want) {
        EXPECT_EQ(m.Companion(i)->iData, 0) << i;
      }
    }
  }
  // A set 2 of zero size is ignored per chart.
  m.SetData(t1.data(), 3, 2, t2.data(), 0, 1, 0);
  EXPECT_EQ(m.Chart(0)->iSecond, 0);
}

TEST(ChartManager, StaleCompanionPointsNeverWidenTheAxes) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  const std::vector<STAB_POINT> t1 = stab_fixture::grid(1, 3), far = stab_fixture::grid(1, 3, 300);
  m.SetData(t1.data(), 3, 1, far.data(), 3, 1, 0);
  m.ShowResultChart(22);
  EXPECT_GE(w.x_hi, 340);
  m.SetData(t1.data(), 3, 1, nullptr, 0, 0, 0);
  m.ShowResultChart(22);
  EXPECT_LT(w.x_hi, 120);
}

TEST(ChartManager, IndexRefusalStyleAndZoom) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  m.ShowResultChart(21);
  m.ShowCriterionChart(22, 0);
  m.ShowResultChart(40);
  m.ShowCriterionChart(-1, 0);
  EXPECT_EQ(w.clears, (std::vector<int>{7, 7, 7, 7}));
  EXPECT_EQ(w.draws, 0);
  EXPECT_EQ(m.iCurrent, -1);
  m.SetBackground(0);
  m.iXGrid = 1;
  m.iFitting = 1;
  m.ShowCriterionChart(13, 2);
  EXPECT_EQ(w.draws, 1);
  EXPECT_EQ(w.zoom_resets, 1);
  EXPECT_EQ(w.background, 0);
  EXPECT_EQ(w.line_colour, 15);
  EXPECT_EQ(w.grid_x, 1);
  EXPECT_EQ(w.grid_y, 0);
  EXPECT_EQ(m.Chart(13)->iClass, 2);
  EXPECT_EQ(m.Chart(13)->iShowData, 1);
  m.ShowCriterionChart(13, 2);
  EXPECT_EQ(w.zoom_resets, 1);  // same index keeps the zoom
  m.SetBackground(1);
  m.SetBackground(5);  // ignored
  m.iSpeedKind = 3;
  m.ShowResultChart(30);
  EXPECT_EQ(w.zoom_resets, 2);
  EXPECT_EQ(w.background, 15);
  EXPECT_EQ(w.line_colour, 0);
  EXPECT_EQ(m.Chart(30)->iSpeedKind, 3);
  EXPECT_EQ(m.Companion(30)->iSpeedKind, 3);
  EXPECT_EQ(w.x_caption, "Mach  [m/s]");  // the tab forces the unit, not the manager
}

TEST(ChartManager, CompanionPointsRaiseTheChartsData) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  // Set 1 has no phugoid, set 2 has: chart 0 shows set 2 and no note.
  std::vector<STAB_POINT> t1 = {point(60, 0, {{MODE_SHORT_PERIOD, -2, 3}})};
  std::vector<STAB_POINT> t2 = {point(60, 0, {{MODE_PHUGOID, -0.01, 0.2}})};
  m.SetData(t1.data(), 1, 1, t2.data(), 1, 1, 0);
  EXPECT_EQ(m.Chart(0)->iData, 1);
  m.ShowCriterionChart(0, 0);
  m.Chart(0)->ShowData();
  m.ShowCriterionChart(0, 0);
  m.Chart(0)->ShowData();
  EXPECT_EQ(w.FindText("Not identified Phugoid"), nullptr);
  ASSERT_EQ(w.curves.size(), 1u);
  EXPECT_EQ(w.curves[0].style, 1);  // set-2 discs
}

TEST(ChartManager, AChartSaysWhereItsModeIsMissingAndWhereARootIsUnstable) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  // Three conditions; the short period is not identified at the last two,
  // and every condition's spiral diverges (+0.01 s/100 per m/s).
  std::vector<STAB_POINT> t = stab_fixture::grid(1, 3);
  for (int k = 1; k < 3; ++k)
    for (int j = 0; j < 8; ++j)
      if (t[static_cast<size_t>(k)].Eigen.iMode[j] == MODE_SHORT_PERIOD) t[static_cast<size_t>(k)].Eigen.iMode[j] = 0;
  m.SetData(t.data(), 3, 1, nullptr, 0, 0, 0);
  m.ShowResultChart(30);  // short period characteristics
  m.Chart(30)->ShowData();
  // Its own lines, inside the frame at the top left.
  const double largest = 0.01 * 100.0 / 100.0;
  char unstable[120];
  std::snprintf(unstable, sizeof unstable,
                "unstable root at 3 of 3 conditions (largest %+.4f 1/s, spiral, doubles in 69 s)", largest);
  const REC_TEXT* note = w.FindText("short period not identified at 2 of 3 conditions");
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->lines.size(), 2u);
  EXPECT_EQ(note->lines[1], unstable);
  // A chart of a mode every condition holds notes only the unstable root.
  RECORDING_WINDOW w2;
  m.SetWindow(&w2);
  m.ShowResultChart(31);
  m.Chart(31)->ShowData();
  const REC_TEXT* other = w2.FindText(unstable);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->lines.size(), 1u);
}

// With two sets each note line says whose it is: by the set's name, and
// the open loop, whose name the program leaves empty beside the closed
// loop, as such; never a bare ": ".
TEST(ChartManager, NotesOfTwoSetsNameTheirSet) {
  std::vector<STAB_POINT> t1 = stab_fixture::grid(1, 3), t2 = stab_fixture::grid(1, 3, 70);
  for (std::vector<STAB_POINT>* t : {&t1, &t2})
    for (int j = 0; j < 8; ++j)
      if ((*t)[2].Eigen.iMode[j] == MODE_SHORT_PERIOD) (*t)[2].Eigen.iMode[j] = MODE_UNIDENTIFIED;
  struct CASE {
    const char *name1, *name2, *first, *second;
  } cases[] = {{"", " FCS", "open loop: ", "FCS: "}, {"first aero", "second aero", "first aero: ", "second aero: "}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.first);
    CRITERIA_CHARTS m;
    RECORDING_WINDOW w;
    m.SetWindow(&w);
    m.SetData(t1.data(), 3, 1, t2.data(), 3, 1, 1);
    m.SetSetNames(30, c.name1, c.name2);
    m.ShowResultChart(30);  // short period characteristics
    m.Chart(30)->ShowData();
    const std::string missing = "short period not identified at 1 of 3 conditions";
    const REC_TEXT* note = w.FindText(c.first + missing);
    ASSERT_NE(note, nullptr);
    bool second = false;
    for (const std::string& line : note->lines) {
      EXPECT_NE(line.rfind(": ", 0), 0u) << line;
      EXPECT_NE(line[0], ' ') << line;
      second = second || line == c.second + missing;
    }
    EXPECT_TRUE(second);
  }
}

// A chart that shows the open loop alone beside a closed loop (CAP,
// roll-rate, the first four trim charts) says its note counts the open
// loop; without a second set, or beside a second aero data set, which the
// chart shows, it says what it said before. Every line of the note is
// named.
TEST(ChartManager, OpenLoopOnlyChartsNameTheLoopTheirNoteCounts) {
  const std::vector<STAB_POINT> t1 = stab_fixture::grid(1, 3), t2 = stab_fixture::grid(1, 3, 70);
  const std::string unstable = "unstable root at 3 of 3 conditions (largest +0.0100 1/s, spiral, doubles in 69 s)";
  struct CASE {
    const char* name;
    bool second;
    int closed_loop;
    std::string first_line;  // the note's first line
  } const cases[] = {
      {"closed loop", true, 1, "open loop: " + unstable},
      {"second aero set", true, 0, "first aero: " + unstable},
      {"one set", false, 0, unstable},
  };
  for (const CASE& c : cases) {
    for (const int index : {5, 6, 8, 16, 18, 22, 25}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(index));
      ASSERT_TRUE(kChartTable[index].open_loop_only);
      CRITERIA_CHARTS m;
      RECORDING_WINDOW w;
      m.SetWindow(&w);
      m.SetData(t1.data(), 3, 1, c.second ? t2.data() : nullptr, 3, 1, c.closed_loop);
      if (c.closed_loop)
        m.SetSetNames(index, "", " FCS");
      else
        m.SetSetNames(index, "first aero", "second aero");
      if (index < CRITERIA_CHARTS::kCriteria)
        m.ShowCriterionChart(index, 0);
      else
        m.ShowResultChart(index);
      m.Chart(index)->ShowData();
      EXPECT_EQ(m.Chart(index)->iSecond, c.second && !c.closed_loop ? 1 : 0);
      const REC_TEXT* note = w.FindText(c.first_line);
      ASSERT_NE(note, nullptr);
      const std::string prefix = c.first_line.substr(0, c.first_line.size() - unstable.size());
      // Beside a second aero set its lines follow, named by it.
      for (const std::string& line : note->lines)
        EXPECT_TRUE(line.rfind(prefix, 0) == 0 || (c.second && !c.closed_loop && line.rfind("second aero: ", 0) == 0))
            << line;
    }
  }
  // Beside the closed loop a chart that shows both sets names both.
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  m.SetData(t1.data(), 3, 1, t2.data(), 3, 1, 1);
  m.SetSetNames(30, "", " FCS");
  m.ShowResultChart(30);
  m.Chart(30)->ShowData();
  const REC_TEXT* both = w.FindText("open loop: " + unstable);
  ASSERT_NE(both, nullptr);
  EXPECT_NE(std::find(both->lines.begin(), both->lines.end(),
                      "FCS: unstable root at 3 of 3 conditions (largest +0.0110 1/s, spiral, doubles in 63 s)"), both->lines.end());
}

// The report writes the open loop beside a closed loop without a heading:
// its list of unidentified and unstable roots and each line of its notes
// say they are the open loop's. The closed loop, headed "Results for:
// FCS", and a report of one set or of two aero sets keep the plain list.
TEST(ChartManager, ReportNamesTheOpenLoopsRootsAndNotesBesideAClosedLoop) {
  std::vector<STAB_POINT> t1 = stab_fixture::grid(1, 3), t2 = stab_fixture::grid(1, 3, 70);
  t1[2].iTrimFail = 1;
  const std::string heading = "\n\n\tUnidentified and unstable roots:\n\n";
  const std::string open_heading = "\n\n\tUnidentified and unstable roots of the open loop:\n\n";
  CRITERIA_CHARTS m;
  m.SetData(t1.data(), 3, 1, t2.data(), 3, 1, 1);
  m.SetSetNames(0, "", " FCS");
  const std::string text = m.ReportText(1);
  const size_t fcs = text.find("\tResults for:  FCS");
  ASSERT_NE(fcs, std::string::npos) << text;
  const std::string open = text.substr(0, fcs), closed = text.substr(fcs);
  const size_t list = open.find(open_heading);
  ASSERT_NE(list, std::string::npos) << open;
  EXPECT_EQ(open.find(heading), std::string::npos) << open;
  const std::string notes = open.substr(list + open_heading.size(), open.find("\n\n", list + open_heading.size()) - list - open_heading.size());
  EXPECT_EQ(notes,
            "\topen loop: 1 of 3 conditions did not trim\n"
            "\topen loop: unstable root at 2 of 3 conditions (largest +0.0080 1/s, spiral, doubles in 87 s)");
  // The closed loop's part.
  EXPECT_NE(closed.find(heading + "\tunstable root at 3 of 3 conditions (largest +0.0110 1/s, spiral, doubles in 63 s)\n"),
            std::string::npos)
      << closed;
  EXPECT_EQ(closed.find("open loop"), std::string::npos) << closed;
  // Two aero sets, and one set: each headed by its name or alone.
  for (const STAB_POINT* second : {static_cast<const STAB_POINT*>(t2.data()), static_cast<const STAB_POINT*>(nullptr)}) {
    CRITERIA_CHARTS two;
    two.SetData(t1.data(), 3, 1, second, 3, 1, 0);
    two.SetSetNames(0, "first aero", "second aero");
    const std::string plain = two.ReportText(1);
    EXPECT_EQ(plain.find("open loop"), std::string::npos) << plain;
    EXPECT_NE(plain.find(heading), std::string::npos) << plain;
  }
}

// The trim charts count the conditions the engine cannot hold level
// against every condition asked, failed trims included: 1 of 5 failed, 2
// short of thrust gives "2 of 5".
TEST(ChartManager, TrimChartNoteCountsTheConditionsAsked) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  std::vector<STAB_POINT> t = stab_fixture::grid(1, 5);
  t[0].iTrimFail = 1;
  t[1].iThrustShort = 1;
  t[3].iThrustShort = 1;
  m.SetData(t.data(), 5, 1, nullptr, 0, 0, 0);
  const int first_trim = chart_group_first(CHART_TRIM);
  for (int index = first_trim; index < first_trim + chart_group_size(CHART_TRIM); ++index) {
    const std::string note = m.Chart(index)->sGridNote;
    EXPECT_NE(note.find("level flight not possible at 2 of 5 conditions"), std::string::npos) << index << ": " << note;
    EXPECT_EQ(note.find("trimmed conditions"), std::string::npos) << note;
  }
}

// Dropped results (another aircraft loaded): no chart keeps a point, a
// legend or a note, and the report lists no condition.
TEST(ChartManager, ClearedDataLeavesNoPointLegendNoteOrReportRow) {
  CRITERIA_CHARTS m;
  std::vector<STAB_POINT> t = stab_fixture::grid(2, 3);
  std::vector<STAB_POINT> t2 = stab_fixture::grid(2, 3, 80);
  t[1].iThrustShort = 1;
  m.SetData(t.data(), 3, 2, t2.data(), 3, 2, 0);
  ASSERT_NE(m.ReportText(1).find("Point 6"), std::string::npos);
  m.ClearData();
  // The tables may go now: nothing reads them any more.
  t.clear();
  t2.clear();
  EXPECT_EQ(m.ReportText(1).find("Point 1"), std::string::npos) << m.ReportText(1);
  EXPECT_NE(m.ReportText(1).find("Number of computing points : 0"), std::string::npos) << m.ReportText(1);
  // Each chart draws what the chart of a manager that never held results
  // draws: its boundaries, no curve of points, no text, no legend.
  CRITERIA_CHARTS never;
  for (int index = 0; index < CRITERIA_CHARTS::kCharts; ++index) {
    SCOPED_TRACE(index);
    RECORDING_WINDOW w, w0;
    m.SetWindow(&w);
    never.SetWindow(&w0);
    for (CRITERIA_CHARTS* c : {&m, &never}) {
      if (index < CRITERIA_CHARTS::kCriteria)
        c->ShowCriterionChart(index, 0);
      else
        c->ShowResultChart(index);
      c->Chart(index)->ShowData();
    }
    EXPECT_EQ(m.Chart(index)->iData, 0);
    EXPECT_TRUE(m.Chart(index)->sGridNote.empty());
    EXPECT_EQ(w.curves.size(), w0.curves.size());
    EXPECT_EQ(w.texts.size(), w0.texts.size());
    EXPECT_EQ(w.legend.size(), w0.legend.size());
  }
}

TEST(ChartManager, StabilityChartOfTwoSetsShowsFourCurvesAndLegends) {
  CRITERIA_CHARTS m;
  RECORDING_WINDOW w;
  m.SetWindow(&w);
  const std::vector<STAB_POINT> t1 = stab_fixture::grid(1, 3), t2 = stab_fixture::grid(1, 3, 70);
  m.SetData(t1.data(), 3, 1, t2.data(), 3, 1, 1);
  m.SetSetNames(30, " A", " B");
  m.ShowResultChart(30);  // short period
  m.Chart(30)->ShowData();
  ASSERT_EQ(w.curves.size(), 4u);
  ASSERT_EQ(w.legend.size(), 4u);
  EXPECT_EQ(w.legend[0].name, "D.R. H= 0.0 [km] A");
  EXPECT_EQ(w.legend[1].name, "U.N.F H= 0.0 [km] A");
  EXPECT_EQ(w.legend[2].name, "D.R. H= 0.0 [km] B");
  EXPECT_EQ(w.legend[3].name, "U.N.F H= 0.0 [km] B");
  const int markers[] = {3, 2, 1, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.legend[i].marker, markers[i]);
  // Damping ratio and frequency of the first set's first point.
  const double re = -2.0 * 0.6, im = 3.0 * 0.6;
  EXPECT_NEAR(w.curves[0].y[0], -re / std::hypot(re, im), 1e-12);
  EXPECT_NEAR(w.curves[1].y[0], std::hypot(re, im), 1e-12);
}

TEST(ResultCharts, TitlesAndLabels) {
  struct CASE {
    TARN_GRAPH* chart;
    const char* title;
    const char* ylabel;
  } cases[] = {
      {new TRIM(0), "Required thrust", "Required thrust [N]"},
      {new TRIM(4), "Sideslip Angle", "Sideslip Angle [deg]"},
      {new TRIM(6), "Aileron deflection", "Aileron deflection [deg]"},
      {new STB_STAB(3), "Stability - Dutch Roll", "Undamped Nat. Freq. [rad/s] and Damping Ratio [-]"},
      {new STB_THALF(5), "Time to Half Amplitude - Spiral", "Time to Half Amplitude [s]"},
      {new STB_PERIOD(1), "Period - Phugoid", "Period [s]"},
  };
  for (const CASE& c : cases) {
    EXPECT_STREQ(c.chart->cTitle, c.title);
    EXPECT_STREQ(c.chart->cYlabel, c.ylabel);
    EXPECT_STREQ(c.chart->cXlabel, "V [m/s]");
    EXPECT_STREQ(c.chart->cDynRes, "Not identified");
    EXPECT_EQ(c.chart->HasSpeedAxis(), 1);
    delete c.chart;
  }
}

TEST(ResultCharts, ConstantValuesGetAVisibleRange) {
  struct CASE {
    double value;
    double lo, hi;  // expected Y range
  } cases[] = {{0, -1, 1}, {4, 3.6, 4.4}, {-3, -3.3, 0.3}};
  for (const CASE& c : cases) {
    std::vector<STAB_POINT> t = stab_fixture::grid(2, 3);
    for (STAB_POINT& p : t) p.dRud = c.value;
    TRIM chart(5);
    RECORDING_WINDOW w;
    chart.SetWindow(&w);
    chart.SetData(t.data(), 2, 3);
    chart.Draw();
    // Negative constants: the data maximum starts from 1e-6, so the range
    // reaches just above zero before the 10 % margin.
    EXPECT_NEAR(w.y_lo, c.lo, 1e-5) << c.value;
    EXPECT_NEAR(w.y_hi, c.hi, 1e-5) << c.value;
    EXPECT_LT(w.y_lo, w.y_hi);
    EXPECT_EQ(w.zero_lines, 1);
  }
}

TEST(ResultCharts, SingleAirspeedAndEmptyRanges) {
  struct CASE {
    int kind, unit;
    double v, widen;
  } cases[] = {{0, 0, 80, 10}, {0, 1, 80 * 3.6, 36}, {0, 2, 80 * 1.94384449, 19.4384449}, {3, 1, 80 / 340.0, 0.1}};
  std::vector<STAB_POINT> t = {point(80, 0, {{MODE_PHUGOID, -0.01, 0.1}}), point(80, 1000, {{MODE_PHUGOID, -0.02, 0.1}})};
  t[0].dThrust = 900;
  t[1].dThrust = 1100;
  for (const CASE& c : cases) {
    TRIM chart(0);
    RECORDING_WINDOW w;
    chart.SetWindow(&w);
    chart.iSpeedKind = c.kind;
    chart.iSpeedUnit = c.unit;
    chart.SetData(t.data(), 2, 1);
    chart.Draw();
    EXPECT_NEAR(w.x_lo, c.v - c.widen, 1e-9);
    EXPECT_NEAR(w.x_hi, c.v + c.widen, 1e-9);
    EXPECT_NEAR(w.y_lo, 900 - 20, 1e-9);
    EXPECT_NEAR(w.y_hi, 1100 + 20, 1e-9);
    // Without points: 0..100 m/s (0..0.8 Mach) by 0..50, note at 40 m/s.
    TRIM empty(1);
    RECORDING_WINDOW e;
    empty.SetWindow(&e);
    empty.iSpeedKind = c.kind;
    empty.iSpeedUnit = c.unit;
    empty.Draw();
    empty.ShowData();
    empty.Draw();
    const double f = c.unit == 1 ? 3.6 : c.unit == 2 ? 1.94384449 : 1;
    EXPECT_NEAR(e.x_hi, c.kind == 3 ? 0.8 : 100 * f, 1e-9);
    EXPECT_DOUBLE_EQ(e.y_hi, 50);
    ASSERT_NE(e.FindText("Not identified"), nullptr);
    EXPECT_NEAR(e.FindText("Not identified")->x, c.kind == 3 ? 0.2 : 40 * f, 1e-9);
    EXPECT_DOUBLE_EQ(e.FindText("Not identified")->y, 25);
  }
}

TEST(ResultCharts, CasAxisOfTrimAndModeCharts) {
  std::vector<STAB_POINT> t = {point(100, 0, {{MODE_PHUGOID, -0.01, 0.1}})};
  TRIM trim(1);
  STB_PERIOD period(1);
  RECORDING_WINDOW w1, w2;
  trim.SetWindow(&w1);
  period.SetWindow(&w2);
  for (TARN_GRAPH* g : {static_cast<TARN_GRAPH*>(&trim), static_cast<TARN_GRAPH*>(&period)}) {
    g->iSpeedKind = 2;
    g->SetData(t.data(), 1, 1);
    g->Draw();
  }
  EXPECT_DOUBLE_EQ(trim.dXR[0][0], 0.92 * 100);    // calibrated
  EXPECT_DOUBLE_EQ(period.dXR[0][0], 0.91 * 100);  // indicated
  EXPECT_NEAR(period.dYR[0][0], 2 * M_PI / 0.1, 1e-9);
}

// ---------------------------------------------------------------- report

// Three airspeeds x two altitudes; eigenvalue 1 a short period with round
// characteristics, the others zero.
std::vector<STAB_POINT> report_fixture() {
  std::vector<STAB_POINT> t;
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) {
      STAB_POINT p;
      p.dH = 1000.0 * (i + 1);
      p.dTAS = 60.0 + 20 * k;
      EIGEN_RESULT& e = p.Eigen;
      e.dRe[0] = -0.5;
      e.dIm[0] = 2;
      e.iMode[0] = MODE_SHORT_PERIOD;
      e.dPeriod[0] = 3.25;
      e.dTHalf[0] = 1.5;
      e.dUFreq[0] = 2.0625;
      e.dDampR[0] = 0.25;
      p.dAlpha = 5.5;
      p.dElev = -2.25;
      p.dThrust = 1500;
      p.dPath = 1.5;
      t.push_back(p);
    }
  }
  return t;
}

// loop: the name the report gives the set's roots and notes when it heads
// the set with no name of its own ("open loop" beside a closed loop).
std::string expected_set(bool thrust, const std::string& loop = "") {
  const std::string stars(73, '*');
  const char* heights[] = {"    1000", "    2000"};
  const char* speeds[] = {"    60.0", "    80.0", "   100.0"};
  std::string s = "\n\tStability analysis - Results\n\tNumber of computing points : 6 \n\n";
  for (int n = 0; n < 6; ++n) {
    s += "\n" + stars + "\n\nPoint " + std::to_string(n + 1) + "\nH= " + heights[n / 3] + " [m]\tV= " + speeds[n % 3] +
         " [m/s]\n\n";
    s += "No.     Re         Im          Mode         Period  T1/2   UFreq   DampR\n\n";
    s += "1    -0.50000    2.00000 - (2) short period  3.250  1.500  2.0625  0.2500\n";
    // The roots at zero are neutral: no time to half, no time to double.
    for (int j = 2; j <= 8; ++j)
      s += std::to_string(j) + "     0.00000    0.00000 - (0) unidentified  0.000    inf  0.0000  0.0000 neutral\n";
  }
  s += "\n" + stars + "\n\n\n\tTrim results: \n\n";
  for (int a = 0; a < 2; ++a) {
    s += std::string("\n\nAltitude H[m] = ") + heights[a] + "\n\n";
    s += thrust ? "No.   V[m/s]   Alpha[deg]    Beta[deg]    dH[deg]   dV[deg]   dA[deg]    TR[N]\n"
                : "No.   V[m/s]   Alpha[deg]    Beta[deg]    dH[deg]   dV[deg]   dA[deg]   Path[deg]\n";
    for (int k = 0; k < 3; ++k) {
      s += std::string(" ") + std::to_string(k + 1) + "  " + speeds[k] +
           "      5.500      0.000     -2.250      0.000      0.000" + (thrust ? "       1500.0\n" : "          1.5\n");
    }
  }
  // Appended: every condition holds only the short period; the other seven
  // roots are unclaimed.
  const std::string named = loop.empty() ? "" : loop + ": ";
  s += loop.empty() ? "\n\n\tUnidentified and unstable roots:\n\n"
                    : "\n\n\tUnidentified and unstable roots of the " + loop + ":\n\n";
  for (const char* mode : {"phugoid", "Dutch roll", "roll", "spiral"})
    s += "\t" + named + mode + " not identified at 6 of 6 conditions\n";
  s += "\t" + named + "roots no mode claimed at 6 of 6 conditions\n";
  // Then every root no mode row shows, condition by condition.
  s += "\n";
  for (int n = 0; n < 6; ++n)
    for (int j = 2; j <= 8; ++j)
      s += "\tPoint " + std::to_string(n + 1) + "  H= " + heights[n / 3] + " [m]  V= " + speeds[n % 3] +
           " [m/s]    0.00000    0.00000 - (0) unidentified  neutral\n";
  return s;
}

TEST(StabilityReport, GoldenTextOfOneTwoAndClosedLoopSets) {
  const std::vector<STAB_POINT> t = report_fixture();
  const std::string stars(73, '*');
  CRITERIA_CHARTS m;
  m.SetData(t.data(), 3, 2, nullptr, 0, 0, 0);
  EXPECT_EQ(m.ReportText(1), "\n" + expected_set(true));
  EXPECT_EQ(m.ReportText(0), "\n" + expected_set(false));
  m.SetSetNames(0, "first aero", "second aero");
  m.SetData(t.data(), 3, 2, t.data(), 3, 2, 0);
  const std::string head1 = "\n" + stars + "\n\n\tResults for: first aero\n\n" + stars + "\n";
  const std::string head2 = "\n" + stars + "\n\n\tResults for: second aero\n\n" + stars + "\n";
  EXPECT_EQ(m.ReportText(1), head1 + expected_set(true) + head2 + expected_set(true));
  m.SetSetNames(0, "", " FCS");
  m.SetData(t.data(), 3, 2, t.data(), 3, 2, 1);
  const std::string fcs = "\n" + stars + "\n\n\tResults for:  FCS\n\n" + stars + "\n";
  // The open loop, without a heading, names its roots and notes.
  EXPECT_EQ(m.ReportText(0), expected_set(false, "open loop") + fcs + expected_set(false));
}

TEST(StabilityReport, UnstableRootsAreMarkedWithTheirTimeToDouble) {
  std::vector<STAB_POINT> t = report_fixture();
  // Point 2 gets a divergent real root of +0.25 1/s.
  EIGEN_RESULT& e = t[1].Eigen;
  e.dRe[1] = 0.25;
  e.dTHalf[1] = -0.6931471805599453 / 0.25;
  std::string text;
  write_stability_report(text, t.data(), 6, 3, 2, 1);
  char doubles[64];
  std::snprintf(doubles, sizeof doubles, " UNSTABLE, doubles in %.2f s\n", 0.6931471805599453 / 0.25);
  const size_t point2 = text.find("Point 2\n");
  const size_t marked = text.find(doubles);
  ASSERT_NE(marked, std::string::npos);
  EXPECT_GT(marked, point2);
  EXPECT_LT(marked, text.find("Point 3\n"));
  // Listed again, once, among the unidentified and unstable roots.
  const size_t section = text.find("\tUnidentified and unstable roots:\n");
  ASSERT_NE(section, std::string::npos);
  const size_t listed = text.find(doubles, marked + 1);
  ASSERT_NE(listed, std::string::npos);
  EXPECT_GT(listed, section);
  EXPECT_NE(text.rfind("\tPoint 2  H=     1000 [m]  V=     80.0 [m/s]    0.25000    0.00000 - (0) unidentified", listed),
            std::string::npos);
  EXPECT_EQ(text.find(doubles, listed + 1), std::string::npos);
  EXPECT_NE(text.find("\tunstable root at 1 of 6 conditions (largest +0.2500 1/s, unidentified, doubles in 2.8 s)\n"),
            std::string::npos);
}

// A root whose real part is zero within the analysis's rounding (here the
// few 1e-15 1/s a closed loop leaves of a zero root) is neutral: neither
// marked unstable nor counted; one just above the band is.
TEST(StabilityReport, RootAtZeroWithinRoundingIsNeutralNotUnstable) {
  struct CASE {
    double re;
    bool unstable;
  };
  // The largest root of the fixture is the short period, |-0.5 + 2i|.
  const double band = kNeutralRootTolerance * std::hypot(0.5, 2.0);
  for (const CASE& c : {CASE{3.7e-15, false}, CASE{0.5 * band, false}, CASE{2.0 * band, true}, CASE{0.01, true}}) {
    SCOPED_TRACE(c.re);
    std::vector<STAB_POINT> t = report_fixture();
    EIGEN_RESULT& e = t[1].Eigen;
    e.dRe[1] = c.re;
    e.dTHalf[1] = -0.6931471805599453 / c.re;
    std::string text;
    write_stability_report(text, t.data(), 6, 3, 2, 1);
    const size_t point2 = text.find("Point 2\n");
    const size_t line = text.find("\n2  ", point2);
    ASSERT_NE(line, std::string::npos);
    const std::string row = text.substr(line + 1, text.find('\n', line + 1) - line - 1);
    EXPECT_EQ(row.find("UNSTABLE") != std::string::npos, c.unstable) << row;
    EXPECT_EQ(row.find(" neutral") != std::string::npos, !c.unstable) << row;
    EXPECT_EQ(text.find("unstable root at") != std::string::npos, c.unstable) << text;
    EXPECT_EQ(text.find("UNSTABLE, doubles in") != std::string::npos, c.unstable) << text;
  }
}

TEST(StabilityReport, OnePointAndShortTables) {
  std::vector<STAB_POINT> t = report_fixture();
  std::string one;
  write_stability_report(one, t.data(), 1, 1, 1, 1);
  EXPECT_NE(one.find("Point 1\n"), std::string::npos);
  EXPECT_EQ(one.find("Point 2"), std::string::npos);
  EXPECT_EQ(one.find("Altitude H[m]", one.find("Altitude H[m]") + 1), std::string::npos);
  // Fewer records than the grid: the trim rows stop at the last record.
  std::string part;
  write_stability_report(part, t.data(), 4, 3, 2, 1);
  EXPECT_NE(part.find("\n 1      60.0"), part.rfind("\n 1      60.0"));
  EXPECT_EQ(part.find("\n 2      80.0", part.find("Altitude H[m] =     2000")), std::string::npos);
}

}  // namespace
