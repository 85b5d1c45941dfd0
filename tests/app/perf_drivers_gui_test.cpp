// The envelope, turn and range-and-endurance drivers of the application
// object, pass by pass, with a scripted speed-limit search and scripted
// turn operations: altitude levels and refinement of the envelope, refused
// altitude steps, result records and their set flags, the block indexing
// of the turn tables, the single turn's indicator, the range table's
// indexing, clamped and envelope airspeeds, failing altitudes, the chart's
// sets, refused grids and the data load's reset.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "analysis/tabs/envelope_graph.h"
#include "analysis/tabs/envelope_group.h"
#include "analysis/envelope_search.h"
#include "analysis/tabs/range_graph.h"
#include "analysis/tabs/range_group.h"
#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "analysis/tarn_output.h"
#include "app/main_window.h"
#include "app/perf_drivers.h"
#include "app/tarn_main.h"
#include "foundation/tarn_config.h"
#include "tests/app/app_test_support.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

using tarn_app_test::APP_RUN;
using tarn_app_test::user_file;

namespace {

// Loaded by every fixture below; the loaded sample is asserted in SetUp to have a second aero set
// (iAero2 == 1), which the set 1 and "both sets" cases need.
const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";

// A search whose aircraft flies up to a ceiling per aero set: below it the
// minimum speed is 30 + H/1000 m/s and the maximum 200 - H/200 m/s, Mach
// TAS/340, EAS and IAS fixed fractions of TAS. Above the ceiling: -1.
struct SEARCH {
  // One call to FindSpeedLimits: the altitude asked, the start speed the driver handed in, the
  // aero set index (0 or 1) and the result the script gave back.
  double H, start;
  int set;
  int result;
};

// Installed as the application's pPerfAnalyses before the first pass, so the drivers call these
// overrides and never the engine; each override records its arguments for the tests to inspect.
class SCRIPTED : public PERF_ANALYSES {
 public:
  // Per-set ceilings indexed by the set argument; 1e9 lies above every altitude used here, so a
  // set left at it never fails.
  double ceiling[2] = {1e9, 1e9};
  int max_fails_above = 0;     // 1: the maximum is not found above `max_ceiling`
  double max_ceiling = 1e9;
  std::vector<SEARCH> searches;

  // Worked numbers: at H = 2000 the minimum is 32 m/s and the maximum 190 m/s.
  static double VminAt(double H) { return 30.0 + H / 1000.0; }
  static double VmaxAt(double H) { return 200.0 - H / 200.0; }
  static ENVELOPE_POINT Row(double V, double H) {
    ENVELOPE_POINT p;
    p.dTAS = V;
    p.dEAS = 0.9 * V;
    p.dIAS = 0.8 * V;
    p.dMach = V / 340.0;
    p.dH = H;
    return p;
  }

  // Returns 1 with both rows filled, -1 above the set's ceiling with neither row written, or 0
  // above max_ceiling with the maximum made equal to the minimum. Every call is appended to
  // searches, whatever it returns.
  int32_t FindSpeedLimits(const char*, ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H, double start,
                          int set) override {
    int r = 1;
    if (H > ceiling[set]) {
      r = -1;
    } else {
      *vmin = Row(VminAt(H), H);
      *vmax = Row(VmaxAt(H), H);
      if (max_fails_above && H > max_ceiling) {
        *vmax = *vmin;
        r = 0;
      }
    }
    searches.push_back({H, start, set, r});
    return r;
  }

  // Turns.
  struct GRID {
    // One call to SetEnvelope; ComputeTurnTab and ComputeTurnTabFi size their tables from the last
    // one.
    double vmin, vmax, hmin, hmax;
    int nv, nh, set;
  };
  std::vector<GRID> grids;
  // Copied whole into the caller's point on each AnalyseTurnPoint, so a test sets it before
  // pressing the button.
  TURN_POINT turn;  // what the single turn gives
  int turns = 0;
  double turn_args[3] = {};
  int tab_calls = 0, fi_calls = 0;
  double nmax = 0.0, fi_H = 0.0, fi_phi[3] = {};
  int sets_asked = -1;

  void SetEnvelope(const char*, double vmin, double vmax, double hmin, double hmax, int nv, int nh,
                   int set) override {
    grids.push_back({vmin, vmax, hmin, hmax, nv, nh, set});
  }
  void AnalyseTurnPoint(const char*, double H, double V, double phi, TURN_POINT* point) override {
    ++turns;
    turn_args[0] = H;
    turn_args[1] = V;
    turn_args[2] = phi;
    *point = turn;
  }
  // Rows numbered in dH, so a test can tell which block a pointer names.
  static std::vector<TURN_POINT> Numbered(size_t n) {
    std::vector<TURN_POINT> rows(n);
    for (size_t i = 0; i < n; ++i) {
      rows[i].dH = static_cast<double>(i);
      rows[i].iStatus = 1;
      rows[i].dTAS = 100.0 + static_cast<double>(i % 7);
      rows[i].dRadius = 500.0 + static_cast<double>(i);
    }
    return rows;
  }
  // Needs a SetEnvelope before it, as it reads grids.back(); returns nh * nv rows for one set,
  // twice that when sets == 2.
  std::vector<TURN_POINT> ComputeTurnTab(double n, int sets, const TURN_PROGRESS&) override {
    ++tab_calls;
    nmax = n;
    sets_asked = sets;
    const GRID& g = grids.back();
    return Numbered(static_cast<size_t>(sets == 2 ? 2 : 1) * g.nh * g.nv);
  }
  // One block of nv rows per roll angle, three angles per set, doubled when sets == 2.
  std::vector<TURN_POINT> ComputeTurnTabFi(const double phi[3], double H, int sets,
                                           const TURN_PROGRESS&) override {
    ++fi_calls;
    for (int a = 0; a < 3; ++a) fi_phi[a] = phi[a];
    fi_H = H;
    sets_asked = sets;
    const GRID& g = grids.back();
    return Numbered(static_cast<size_t>(sets == 2 ? 2 : 1) * 3 * g.nv);
  }
};

// Clears the recorded UI messages after the data load, so alerts and messages counted by the tests
// come only from their own passes.
class PerfDriversTest : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    if (HasFatalFailure()) return;
    app_.reset(new APP_RUN({"Drivers", kF16}));
    app().pPerfAnalyses = &script_;
    app().Pass();  // loads the data
    ASSERT_EQ(app().iDataLoaded, 1);
    ASSERT_EQ(app().pTarnData->Airplane.iAero2, 1);
    tarn_test::ui().Clear();
  }
  void TearDown() override { app_.reset(); }
  TARN_MAIN& app() { return **app_; }
  MainWindow& win() { return *app().pMainWindow; }
  EnvelopeGroup& env() { return *win().envelope_group; }
  TurnGroup& turn() { return *win().turn_group; }
  RangeGroup& range() { return *win().range_group; }

  // The envelope with the step, refinement and set, in one pass.
  void Envelope(double step, int refine, int set = 0) {
    win().ShowTab(win().envelope_tab);
    env().altitude_step->value(step);
    env().refining->value(refine);
    env().aero[set]->setonly();
    script_.searches.clear();
    env().compute_envelope->value(1);
    app().Pass();
  }
  // Altitudes of the searches made.
  std::vector<double> Altitudes() const {
    std::vector<double> h;
    for (const SEARCH& s : script_.searches) h.push_back(s.H);
    return h;
  }
  std::vector<std::string> Alerts() {
    std::vector<std::string> a;
    for (const auto& r : tarn_test::ui().Of("alert")) a.push_back(r.text);
    return a;
  }

  std::unique_ptr<APP_RUN> app_;
  SCRIPTED script_;
};

// ------------------------------------------------------------ envelope

TEST_F(PerfDriversTest, EnvelopeLevelsFromSeaLevelInWholeSteps) {
  // The level count is 20000 divided by the integer part of the step, plus one, and the progress
  // is int(levels * 100 / that quotient): step 300 gives 20000 / 300 = 66, so 67 levels and
  // int(6700 / 66) = 101.
  struct CASE {
    double step;
    int levels;
    double top;
    int last_progress;
  } cases[] = {
      {1000.0, 21, 20000.0, 105},  // int(21 * 100 / 20)
      {500.0, 41, 20000.0, int(41 * 100.0 / 40)},  // 102
      {300.0, 67, 19800.0, 101},                   // 20000 div 300 = 66
      {333.7, 61, 60 * 333.7, 101},                // the integer part sets the count
  };
  // Each case recomputes the envelope in a fresh run of Envelope, replacing the records of the
  // case before.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.step);
    Envelope(c.step, 0);
    const std::vector<double> h = Altitudes();
    ASSERT_EQ(static_cast<int>(h.size()), c.levels);
    // Level i lies at exactly i * step, so with step 333.7 the top is 60 * 333.7 = 20022, above
    // 20000.
    for (int i = 0; i < c.levels; ++i) EXPECT_DOUBLE_EQ(h[i], i * c.step);
    EXPECT_DOUBLE_EQ(h.back(), c.top);
    // Each level starts from the minimum speed of the level below.
    EXPECT_EQ(script_.searches[0].start, 0.0);
    // Level 1 of step 1000 starts from VminAt(0) = 30 m/s, level 2 from VminAt(1000) = 31 m/s.
    for (int i = 1; i < c.levels; ++i) EXPECT_DOUBLE_EQ(script_.searches[i].start, SCRIPTED::VminAt(h[i - 1]));
    const int e = 20000 / static_cast<int>(c.step);
    // The bar keeps the progress of the last level, which may exceed 100, and the progress window
    // is hidden once the run ends.
    EXPECT_EQ(static_cast<int>(win().progress_bar->value()), int(c.levels * 100.0 / e));
    EXPECT_EQ(static_cast<int>(win().progress_bar->value()), c.last_progress);
    EXPECT_FALSE(win().progress_window->shown());
    // Record, ceiling and chart.
    const ENVELOPE_RESULTS& r = app().sEnvelopeResult;
    EXPECT_EQ(r.iSet1, 1);
    EXPECT_EQ(r.iSet2, 0);
    EXPECT_EQ(r.iNoAlt1, c.levels);
    EXPECT_DOUBLE_EQ(r.dHTeo1, c.top);
    EXPECT_DOUBLE_EQ(env().ceiling->value(), c.top);
    const ENVELOPE_GRAPH& g = *app().pEnvelopeGraph;
    ASSERT_EQ(g.n, c.levels);
    // The chart's columns hold n rows each: column 0 the altitude, column 6 the TAS of the maxima,
    // so the last maximum sits at 6 * n + n - 1.
    EXPECT_DOUBLE_EQ(g.XX[c.levels - 1], c.top);                                  // altitude column
    EXPECT_DOUBLE_EQ(g.XX[6 * c.levels + c.levels - 1], SCRIPTED::VmaxAt(c.top));  // TAS of the maxima
  }
}

// With steps of 500 the levels 0 .. 3500 are the first eight searches, s[0] .. s[7], and 4000
// (s[8]) is the first to fail.
TEST_F(PerfDriversTest, RefinementHalvesItsStepToAMetreBelowTheCeiling) {
  const double ceiling = 3876.3;  // levels 0 .. 3500 succeed, 4000 fails
  script_.ceiling[0] = ceiling;
  Envelope(500.0, 1);
  const std::vector<SEARCH>& s = script_.searches;
  ASSERT_GT(s.size(), 10u);
  EXPECT_EQ(s[8].H, 4000.0);
  EXPECT_EQ(s[8].result, -1);
  // The refinement starts half a step below the failing level, 4000 - 250, and halves its step
  // from there.
  EXPECT_DOUBLE_EQ(s[9].H, 3750.0);  // half a step below the failing level
  // The searches after the nine grid levels; the progress label reports this count as "Refining N
  // %".
  const size_t refine = s.size() - 9;
  EXPECT_LE(refine, 100u);
  // Every refinement search starts from the last level's minimum speed.
  for (size_t i = 9; i < s.size(); ++i) EXPECT_DOUBLE_EQ(s[i].start, SCRIPTED::VminAt(3500.0));
  // The last search succeeded, and a failure lies at most 2 m above it.
  const SEARCH& last = s.back();
  EXPECT_EQ(last.result, 1);
  double lowest_fail = 1e9;
  for (const SEARCH& x : s)
    if (x.result != 1 && x.H > last.H) lowest_fail = std::min(lowest_fail, x.H);
  EXPECT_LE(lowest_fail - last.H, 2.0);
  EXPECT_LE(ceiling - last.H, 2.0);
  // Rows: 8 levels, the last search's rows, then the closing row of means.
  const ENVELOPE_RESULTS& r = app().sEnvelopeResult;
  // Ten rows: the eight levels 0 .. 3500, the last refined altitude, and a closing row of means.
  EXPECT_EQ(r.iNoAlt1, 10);
  EXPECT_DOUBLE_EQ(r.dHTeo1, last.H);
  EXPECT_DOUBLE_EQ(env().ceiling->value(), last.H);
  const ENVELOPE_GRAPH& g = *app().pEnvelopeGraph;
  ASSERT_EQ(g.n, 10);
  // The closing row holds the mean of the last altitude's minimum and maximum TAS in both speed
  // columns, and that mean over 340 as Mach.
  const double mean = 0.5 * (SCRIPTED::VminAt(last.H) + SCRIPTED::VmaxAt(last.H));
  EXPECT_DOUBLE_EQ(g.XX[8], last.H);
  EXPECT_DOUBLE_EQ(g.XX[2 * 10 + 8], SCRIPTED::VminAt(last.H));  // minimum TAS of row 8
  EXPECT_DOUBLE_EQ(g.XX[2 * 10 + 9], mean);                      // closing row: the means
  EXPECT_DOUBLE_EQ(g.XX[6 * 10 + 9], mean);
  EXPECT_DOUBLE_EQ(g.XX[1 * 10 + 9], mean / 340.0);              // Mach likewise
  EXPECT_EQ(std::string(win().progress_bar->label()), "Refining " + std::to_string(refine) + " %");
}

// A ceiling of 20437 lets all 41 levels 0 .. 20000 succeed, so no grid level fails and the
// refinement must climb past the top level.
TEST_F(PerfDriversTest, EveryLevelFoundAndRefinedFillsTheTableExactly) {
  script_.ceiling[0] = 20437.0;
  Envelope(500.0, 1);
  const std::vector<SEARCH>& s = script_.searches;
  ASSERT_GT(s.size(), 42u);
  EXPECT_DOUBLE_EQ(s[41].H, 19750.0);  // starts below the top level ...
  double highest = 0;
  for (const SEARCH& x : s) highest = std::max(highest, x.H);
  EXPECT_GT(highest, 20000.0);  // ... and climbs beyond it
  // 41 levels, one refined row and the row of means make 43.
  EXPECT_EQ(app().sEnvelopeResult.iNoAlt1, 43);
  EXPECT_EQ(app().pEnvelopeGraph->n, 43);
  EXPECT_LE(20437.0 - app().sEnvelopeResult.dHTeo1, 2.0);
}

TEST_F(PerfDriversTest, NoLimitsAtSeaLevelGiveNoRowsAndCeilingZero) {
  // Even sea level fails, so both modes give an empty record and a ceiling of 0.
  script_.ceiling[0] = -1e9;
  for (int refine : {0, 1}) {
    SCOPED_TRACE(refine);
    Envelope(1000.0, refine);
    EXPECT_EQ(app().sEnvelopeResult.iNoAlt1, 0);
    EXPECT_EQ(app().sEnvelopeResult.dHTeo1, 0.0);
    EXPECT_EQ(env().ceiling->value(), 0.0);
    EXPECT_EQ(app().pEnvelopeGraph->n, 0);
  }
}

// Set 0 reaches 0, 1000, 2000 (three levels); set 1 reaches 0 .. 5000 (six levels).
TEST_F(PerfDriversTest, SecondSetAfterTheFirstNamesOnlyTheSecond) {
  script_.ceiling[0] = 2500.0;
  script_.ceiling[1] = 5500.0;
  Envelope(1000.0, 0, 0);
  Envelope(1000.0, 0, 1);
  // Envelope clears the search list, so only the second run's searches remain, all of set 1.
  for (const SEARCH& s : script_.searches) EXPECT_EQ(s.set, 1);
  const ENVELOPE_RESULTS& r = app().sEnvelopeResult;
  // The second run clears set 1's flag but leaves its count and ceiling as they were.
  EXPECT_EQ(r.iSet1, 0);
  EXPECT_EQ(r.iSet2, 1);
  EXPECT_EQ(r.iNoAlt1, 3);  // set 1's fields stay
  EXPECT_EQ(r.dHTeo1, 2000.0);
  EXPECT_EQ(r.iNoAlt2, 6);
  EXPECT_EQ(r.dHTeo2, 5000.0);
}

TEST_F(PerfDriversTest, ARefusedAltitudeStepAlertsOnceAndSearchesNothing) {
  // Which steps are refused is the envelope's own rule (envelope_step_ok).
  const double step = 0.5;
  tarn_test::ui().Clear();
  app().pConfig->Alt_step = step;
  win().ShowTab(win().envelope_tab);
  env().altitude_step->value(step);
  script_.searches.clear();
  env().compute_envelope->value(1);
  app().Pass();
  // Refused before any search: the list stays empty and exactly one alert with the refusal text is
  // raised.
  EXPECT_TRUE(script_.searches.empty());
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], kAltitudeStepRefused);
  app().Pass();  // no press: no second alert
  EXPECT_EQ(Alerts().size(), 1u);
}

// Single-altitude limits shown in km/h: at 3000 m the minimum is 33 m/s, shown as 118.8, and the
// maximum 185 m/s, shown as 666.
TEST_F(PerfDriversTest, OneAltitudeShowsTheLimitsInKmPerHour) {
  script_.ceiling[0] = 6000.0;
  script_.max_fails_above = 1;
  script_.max_ceiling = 4000.0;
  struct CASE {
    double H;
    double vmin, vmax;  // [m/s] expected
    bool message;
  } cases[] = {
      {3000.0, SCRIPTED::VminAt(3000.0), SCRIPTED::VmaxAt(3000.0), false},
      {5000.0, SCRIPTED::VminAt(5000.0), SCRIPTED::VminAt(5000.0), true},  // maximum not found
      {7000.0, 0.0, 0.0, true},                                            // nothing found
  };
  win().ShowTab(win().envelope_tab);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.H);
    tarn_test::ui().Clear();
    env().altitude->value(c.H);
    env().compute->value(1);
    app().Pass();
    EXPECT_NEAR(env().tas_min->value(), c.vmin * 3.6, 1e-9);
    EXPECT_NEAR(env().tas_max->value(), c.vmax * 3.6, 1e-9);
    // The IAS column is 0.8 of TAS in the script, so its maximum is 0.8 * vmax, also in km/h; Mach
    // is shown as given, without conversion.
    EXPECT_NEAR(env().ias_max->value(), 0.8 * c.vmax * 3.6, 1e-9);
    EXPECT_NEAR(env().mach_max->value(), c.vmax / 340.0, 1e-12);
    const auto messages = tarn_test::ui().Of("message");
    // A message is raised only when a limit was not found, once per press.
    EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
    if (c.message && !messages.empty()) {
      EXPECT_EQ(messages[0].text, "Theoretical ceiling exceeded !");
    }
  }
}

// ------------------------------------------------------------ turns

TEST_F(PerfDriversTest, TurnTablesBlocksForEachSetChoice) {
  win().ShowTab(win().turn_tab);
  turn().h_min->value(0);
  turn().h_max->value(2000);
  // 0 .. 2000 in steps of 1000 gives three altitudes; 100 .. 140 in steps of 10 gives five speeds.
  turn().h_step->value(1000);  // nH 3
  turn().v_min->value(100);
  turn().v_max->value(140);
  turn().v_step->value(10);  // nV 5
  const int nH = 3, nV = 5;
  struct CASE {
    int u;
    int set1, set2;
    int fixed_block1, fixed_block2;  // of angle a: block + a
    long min_row2;
  } cases[] = {{0, 1, 0, 0, -1, -1}, {1, 0, 1, -1, 0, 0}, {2, 1, 1, 0, 3, nH * nV}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.u);
    turn().aero[c.u]->setonly();
    turn().compute_fixed->value(1);
    turn().compute_min->value(1);
    app().Pass();
    EXPECT_EQ(script_.sets_asked, c.u);
    EXPECT_EQ(script_.grids.back().set, c.u % 2);
    EXPECT_EQ(script_.grids.back().nh, nH);
    EXPECT_EQ(script_.grids.back().nv, nV);
    const TURN_RESULTS& r = app().sTurnResult;
    for (int a = 0; a < 3; ++a) {
      const TURN_RESULTS_PART& p = r.FixedRoll[a];
      EXPECT_EQ(p.iSet1, c.set1);
      EXPECT_EQ(p.iSet2, c.set2);
      EXPECT_EQ(p.iDim1, 1);
      EXPECT_EQ(p.iDim2, nV);
      if (c.set1) {
        // Angle a's rows start at block + a: with u = 2 and a = 1, set 2's first row has dH (3 +
        // 1) * 5 = 20.
        EXPECT_EQ(p.pRows1->dH, (c.fixed_block1 + a) * nV);
      } else {
        EXPECT_EQ(p.pRows1, nullptr);
      }
      if (c.set2) {
        EXPECT_EQ(p.pRows2->dH, (c.fixed_block2 + a) * nV);
      } else {
        EXPECT_EQ(p.pRows2, nullptr);
      }
    }
    const TURN_RESULTS_PART& m = r.MinRadius;
    EXPECT_EQ(m.iSet1, c.set1);
    EXPECT_EQ(m.iSet2, c.set2);
    EXPECT_EQ(m.iDim1, nH);
    EXPECT_EQ(m.iDim2, nV);
    if (c.set1) {
      EXPECT_EQ(m.pRows1->dH, 0.0);
    }
    if (c.set2) {
      EXPECT_EQ(m.pRows2->dH, c.min_row2);
    }
    // The minimum-radius table ran last: its "Show" is on, the chart holds
    // one curve per altitude and set.
    EXPECT_TRUE(turn().show_min->value());
    EXPECT_FALSE(turn().show_fixed->value());
    // One curve per altitude of each set computed: 3 for one set, 6 for both.
    EXPECT_EQ(app().pTurnGraph->iCurves, nH * (c.u == 2 ? 2 : 1));
  }
}

TEST_F(PerfDriversTest, SingleTurnStatusDecidesTheIndicator) {
  win().ShowTab(win().turn_tab);
  turn().altitude->value(1500);
  turn().airspeed->value(80);
  turn().roll->value(45);
  // Only status 1 fills the load factor, radius and half-turn time; any other status zeroes them
  // and lights and activates the indicator, while EAS and Mach are shown in every case.
  for (int status : {1, 0, -1}) {
    SCOPED_TRACE(status);
    script_.turn = TURN_POINT();
    script_.turn.iStatus = status;
    script_.turn.dGz = 1.41;
    script_.turn.dRadius = 650.0;
    script_.turn.dHalfTurn = 25.0;
    script_.turn.dEAS = 270.0;
    script_.turn.dMach = 0.24;
    turn().compute_turn->value(1);
    app().Pass();
    EXPECT_EQ(script_.turn_args[0], 1500.0);
    EXPECT_EQ(script_.turn_args[1], 80.0);
    EXPECT_EQ(script_.turn_args[2], 45.0);
    const bool ok = status == 1;
    EXPECT_EQ(turn().thrust_too_large->value() != 0, !ok);
    EXPECT_EQ(turn().thrust_too_large->active() != 0, !ok);
    EXPECT_EQ(turn().gz->value(), ok ? 1.41 : 0.0);
    EXPECT_EQ(turn().radius->value(), ok ? 650.0 : 0.0);
    EXPECT_EQ(turn().half_turn->value(), ok ? 25.0 : 0.0);
    EXPECT_EQ(turn().eas->value(), 270.0);
    EXPECT_EQ(turn().mach->value(), 0.24);
  }
}

// A turn refused for its angle of attack names the aircraft's largest at
// the turn's condition (the "Alfa_max" table of the set analysed).
TEST_F(PerfDriversTest, ATurnRefusedForItsAngleOfAttackNamesTheLimit) {
  win().ShowTab(win().turn_tab);
  app().Pass();
  script_.turn = TURN_POINT();
  script_.turn.iStatus = -1;
  // A refusal with the alpha-limit flag set, at 360 km/h, 1000 m and Mach 0.3.
  script_.turn.iAlphaLimit = 1;
  script_.turn.dAlpha = 35.1;
  script_.turn.dMach = 0.3;
  script_.turn.dTAS = 360.0;  // km/h
  script_.turn.dH = 1000.0;
  tarn_test::ui().Clear();
  turn().compute_turn->value(1);
  app().Pass();
  TAB_DATA* table = app().pTarnData->Airplane.Aero[0].AeroData.AeroChar[AC_Alfa_max];
  ASSERT_NE(table, nullptr);
  double v[kFlightVarCount] = {};
  v[FV_MACH] = 0.3;
  // The limit is read from the first set's table at 100 m/s, the turn's 360 km/h divided by 3.6,
  // and converted from radians to degrees with one decimal.
  v[FV_TAS] = 100.0;
  v[FV_ALT] = 1000.0;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.1f deg", table->Value(v) * 180.0 / 3.14159265358979323846);
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], std::string("Regular turn refused: angle of attack 35.1 deg above the aircraft's largest, ") +
                           limit);
  // The indicator's label changes to name an untrimmed turn rather than thrust.
  EXPECT_STREQ(turn().thrust_too_large->label(), "Turn not trimmed");
}

TEST_F(PerfDriversTest, TurnGridCountsAndRefusedGrids) {
  win().ShowTab(win().turn_tab);
  struct CASE {
    double h_step, v_step;
    int nh, nv;
  } cases[] = {{0.0, 0.0, 1, 1}, {1000.0, 0.0, 6, 1}, {2500.0, 30.0, 3, 4}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.h_step);
    turn().h_min->value(0);
    turn().h_max->value(5000);
    turn().h_step->value(c.h_step);
    turn().v_min->value(100);
    turn().v_max->value(200);
    turn().v_step->value(c.v_step);
    turn().compute_min->value(1);
    app().Pass();
    EXPECT_EQ(script_.grids.back().nh, c.nh);
    EXPECT_EQ(script_.grids.back().nv, c.nv);
    EXPECT_EQ(app().sTurnResult.MinRadius.iDim1, c.nh);
    EXPECT_EQ(app().sTurnResult.MinRadius.iDim2, c.nv);
  }
  // A grid too large: one alert on the press, nothing on the other passes,
  // the engine's grid untouched and nothing computed.
  tarn_test::ui().Clear();
  const size_t grids = script_.grids.size();
  const int calls = script_.tab_calls;
  // 0 .. 5000 in steps of 0.001 asks for 5000001 altitudes, beyond what the driver takes.
  turn().h_step->value(0.001);
  turn().compute_min->value(1);
  app().Pass();
  app().Pass();
  app().Pass();
  EXPECT_EQ(Alerts().size(), 1u);
  // Neither SetEnvelope nor the table computation is called, so the last grid and the call count
  // are unchanged.
  EXPECT_EQ(script_.grids.size(), grids);
  EXPECT_EQ(script_.tab_calls, calls);
}

// ------------------------------------------------------------ range

class RangeDriversTest : public PerfDriversTest {
 protected:
  // Fills the range tab's grid, the switch that takes the speeds from the envelope instead of the
  // speed grid, and the aero choice (0, 1 or 2 for both).
  void Setup(double hmin, double hmax, double dh, double vmin, double vmax, double dv, int envelope, int set) {
    win().ShowTab(win().range_tab);
    range().h_min->value(hmin);
    range().h_max->value(hmax);
    range().h_step->value(dh);
    range().v_min->value(vmin);
    range().v_max->value(vmax);
    range().v_step->value(dv);
    range().from_envelope->value(envelope);
    range().aero[set]->setonly();
  }
  void Compute() {
    script_.searches.clear();
    // The compute button's callback runs before the pass, and the pass then runs the driver.
    range().compute->do_callback();
    app().Pass();
  }
  // The "i = %d %f %f" lines the computations wrote so far.
  std::vector<std::string> Lines() {
    // Flushed first, so output still buffered in this process is in the file before it is read.
    std::fflush(stdout);
    std::istringstream in(tarn_test::read_file(user_file("tarn_std.out")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, 4, "i = ") == 0) lines.push_back(line);
    return lines;
  }
};

TEST_F(RangeDriversTest, RecordsByAltitudeAndSpeedWithClampedLimits) {
  // At 0, 1000, 2000 m the envelope spans 30 .. 200, 31 .. 195, 32 .. 190.
  Setup(0, 2000, 1000, 50, 192, 20, 0, 0);  // nV = int(142/20) + 1 = 8
  Compute();
  const int nH = 3, nV = 8;
  ASSERT_NE(app().pRangeOut, nullptr);
  const RANGE_RESULTS& r = app().sRangeResult;
  EXPECT_EQ(r.iSet1, 1);
  EXPECT_EQ(r.iSet2, 0);
  EXPECT_EQ(r.iNoAlt, nH);
  EXPECT_EQ(r.iNoSpeeds, nV);
  EXPECT_EQ(r.pRows1, app().pRangeOut);
  for (int j = 0; j < nH; ++j) {
    const double H = 1000.0 * j;
    const double v1 = std::max(50.0, SCRIPTED::VminAt(H)), v2 = std::min(192.0, SCRIPTED::VmaxAt(H));
    for (int k = 0; k < nV; ++k) {
      const RANGE_POINT& p = app().pRangeOut[j * nV + k];
      SCOPED_TRACE(std::to_string(j) + " " + std::to_string(k));
      EXPECT_EQ(p.iNoData, 0);
      EXPECT_DOUBLE_EQ(p.dH, H);
      EXPECT_NEAR(p.dTAS, v1 + k * (v2 - v1) / (nV - 1), 1e-9);
      EXPECT_GT(p.dRange[RANGE_CL_CONST], 0.0);
      EXPECT_GT(p.dEndur[RANGE_V_CONST2], 0.0);
    }
    // The set not computed stays flagged.
    for (int k = 0; k < nV; ++k) EXPECT_EQ(app().pRangeOut[nH * nV + j * nV + k].iNoData, 1);
  }
  // Searches start from the minimum speed of the altitude below.
  ASSERT_EQ(script_.searches.size(), 3u);
  EXPECT_EQ(script_.searches[0].start, 0.0);
  EXPECT_DOUBLE_EQ(script_.searches[2].start, SCRIPTED::VminAt(1000.0));
  // Progress of the last altitude: int(2 * 100 / 3).
  EXPECT_EQ(static_cast<int>(win().progress_bar->value()), 66);
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  char want[64];
  std::snprintf(want, sizeof want, "i = %d %f %f", 2, 50.0, 190.0);
  // The last line reports altitude index 2 with its clamped limits, 50 and 190.
  EXPECT_EQ(lines.back(), want);
}

TEST_F(RangeDriversTest, EnvelopeSpeedsAreThirtyOnePointsWhateverTheStep) {
  // A single altitude of 500 m, taken from the envelope, with the second set only.
  Setup(500, 500, 0, 50, 60, 5, 1, 1);
  Compute();
  const RANGE_RESULTS& r = app().sRangeResult;
  EXPECT_EQ(r.iSet1, 0);
  EXPECT_EQ(r.iSet2, 1);
  // The envelope spans 30.5 .. 197.5 m/s at 500 m, split into 30 equal steps of 5.5667 m/s; the
  // speed grid's 50 .. 60 in steps of 5 is ignored.
  EXPECT_EQ(r.iNoSpeeds, 31);
  // With one set its rows start at the table's beginning, even for set 2.
  EXPECT_EQ(r.pRows2, app().pRangeOut);  // one set: the first half
  for (int k = 0; k < 31; ++k)
    EXPECT_NEAR(app().pRangeOut[k].dTAS,
                SCRIPTED::VminAt(500) + k * (SCRIPTED::VmaxAt(500) - SCRIPTED::VminAt(500)) / 30.0, 1e-9);
  for (const SEARCH& s : script_.searches) EXPECT_EQ(s.set, 1);
}

TEST_F(RangeDriversTest, AFailingAltitudeEndsOnlyItsPass) {
  script_.ceiling[0] = 1500.0;  // set 1 fails at 2000 m
  // Both sets over four altitudes and twelve speeds, int(110 / 10) + 1; set 1 fails from 2000 m
  // on.
  Setup(0, 3000, 1000, 40, 150, 10, 0, 2);
  const size_t before = Lines().size();
  Compute();
  const int nH = 4, nV = 12;
  const RANGE_RESULTS& r = app().sRangeResult;
  EXPECT_EQ(r.iSet1, 1);
  EXPECT_EQ(r.iSet2, 1);
  EXPECT_EQ(r.pRows2, app().pRangeOut + nH * nV);
  for (int j = 0; j < nH; ++j)
    for (int k = 0; k < nV; ++k) {
      // Set 1's rows at 2000 and 3000 m keep their no-data flag, while set 2 fills every row.
      EXPECT_EQ(app().pRangeOut[j * nV + k].iNoData, j >= 2 ? 1 : 0);
      EXPECT_EQ(app().pRangeOut[nH * nV + j * nV + k].iNoData, 0);
    }
  // Pass 1 searches 0, 1000, 2000; pass 2 all four, the start speed carried
  // over from the first pass.
  ASSERT_EQ(script_.searches.size(), 7u);
  EXPECT_EQ(script_.searches[3].H, 0.0);
  EXPECT_EQ(script_.searches[3].set, 1);
  EXPECT_DOUBLE_EQ(script_.searches[3].start, SCRIPTED::VminAt(1000.0));
  std::vector<std::string> lines = Lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
  ASSERT_EQ(lines.size(), 6u);
  // Two lines from the first pass (indices 0 and 1), then four from the second (0 .. 3); the
  // failing altitude writes none.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i].substr(0, 6), "i = " + std::to_string(i < 2 ? i : i - 2) + " ");
}

TEST_F(RangeDriversTest, BothChosenAfterOneSetDrawsOnlyTheComputedSet) {
  Setup(0, 2000, 1000, 40, 150, 10, 0, 0);
  Compute();
  // One set over three altitudes gives three curves.
  app().Pass();
  EXPECT_EQ(app().pRangeGraph->iCurves, 3);
  range().aero[2]->setonly();
  // Marked changed so the pass redraws the chart with the new aero choice.
  range().y_variable->set_changed();
  app().Pass();
  EXPECT_EQ(app().pRangeGraph->iCurves, 3);  // not 6: set 2's half was never filled
  Compute();
  // After a run with both sets, the chart holds three curves per set.
  EXPECT_EQ(app().pRangeGraph->iCurves, 6);
}

TEST_F(RangeDriversTest, TabInputsReachTheDataAndLargeGridsAreRefused) {
  Setup(0, 2000, 1000, 40, 150, 10, 0, 0);
  range().max_to_mass->value(1234.0);
  range().fuel_mass->value(210.0);
  range().fuel_reserve->value(12.0);
  range().engine_type->value(2);
  range().current_sfc->value(0.27);
  // One pass, without pressing compute, copies the tab's mass, fuel, engine and SFC fields into
  // the aircraft data.
  app().Pass();
  const AIRPLANE_DATA& a = app().pTarnData->Airplane;
  EXPECT_EQ(a.dMaxTOMass, 1234.0);
  EXPECT_EQ(a.dFuelMass, 210.0);
  EXPECT_EQ(a.dFuelReserve, 12.0);
  EXPECT_EQ(a.iEngineType, 2);
  EXPECT_EQ(a.dSFC, 0.27);

  // Compute clears the search list first, so the empty list shows the refused grid searched
  // nothing.
  range().h_step->value(0.01);  // 200001 altitudes
  Compute();
  app().Pass();
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_TRUE(script_.searches.empty());
}

// ------------------------------------------------------------ data load

// A data load drops every result of the earlier aircraft: the records,
// the range table and the turn tables, and the charts made from them.
TEST_F(RangeDriversTest, ADataLoadClearsTheRecordsAndTheTables) {
  // Range, minimum-radius turn and envelope results are made first, so that the reload has
  // something to drop.
  Setup(0, 1000, 1000, 40, 150, 10, 0, 0);
  Compute();
  win().ShowTab(win().turn_tab);
  turn().compute_min->value(1);
  app().Pass();
  Envelope(1000.0, 0);
  ASSERT_EQ(app().sRangeResult.iSet1, 1);
  ASSERT_EQ(app().sTurnResult.MinRadius.iSet1, 1);
  ASSERT_EQ(app().sEnvelopeResult.iSet1, 1);
  ASSERT_NE(app().pRangeOut, nullptr);
  ASSERT_FALSE(app().pPerfState->sTurnTables.min_radius.empty());

  // Setting the reload flag makes the next pass load the data again.
  app().iReloadData = 1;
  app().Pass();
  EXPECT_EQ(app().sRangeResult.iSet1, 0);
  EXPECT_EQ(app().sRangeResult.pRows1, nullptr);
  EXPECT_EQ(app().sTurnResult.MinRadius.iSet1, 0);
  EXPECT_EQ(app().sTurnResult.MinRadius.pRows1, nullptr);
  EXPECT_EQ(app().sEnvelopeResult.iSet1, 0);
  EXPECT_EQ(app().sEnvelopeResult.iNoAlt1, 0);
  EXPECT_EQ(app().pRangeOut, nullptr);
  EXPECT_TRUE(app().pPerfState->sTurnTables.min_radius.empty());
  EXPECT_EQ(app().pPerfState->iMinRadiusChoice, 0);
  // The charts are rebuilt after the reload, so they exist but hold no curves.
  ASSERT_NE(app().pRangeGraph, nullptr);  // made anew, without curves
  EXPECT_EQ(app().pRangeGraph->iCurves, 0);
  ASSERT_NE(app().pTurnGraph, nullptr);
  EXPECT_EQ(app().pTurnGraph->iCurves, 0);
}

}  // namespace
